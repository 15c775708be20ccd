// Surface tessellation side by side with the peer's incremental mesher, on
// the same surface: the paraboloid z = x^2 + y^2 over the unit square, ours
// the 20 x 20 patchwork of bi-quadratic patches through gcwtri, the peer's a
// bi-quadratic B-spline face with the same 20 x 20 spans. Both at the same
// chord tolerance (the largest distance allowed between the triangles and
// the surface), 1/10 to 1/10000; the peer's angular limit is set out of the
// way so that the chord alone decides, as it does in ours. Counters: the
// triangles of one run and the largest chord error, both measured the same
// way (|z - (x^2 + y^2)| at the triangles' centres). Then the exact unit
// cube and the cylinder of radius 1 and height 2 meshed whole, ours through
// gcwtrr, the peer's from its primitives, at the same chord tolerances
// relative to the size (1), the error measured against the exact surfaces
// at the triangles' centres and side midpoints. Last the sphere of radius
// 1, ours the patchwork whose pole sides shrink to a point, the peer's its
// sphere primitive. Each case is run a second time at equal accuracy
// (PeerEqual/<case>): the peer's deflection tightened until its chord error
// is no larger than ours at that tolerance.
#include <benchmark/benchmark.h>

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shape.hxx>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <Geom_BSplineSurface.hxx>
#include <IMeshTools_Parameters.hxx>
#include <Poly_Triangulation.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS_Face.hxx>

#include <algorithm>
#include <cmath>

#include "tessellation_case.h"

namespace {

// The angular limit given to the peer: wider than any turn of the
// paraboloid's normal over the square, so that it never decides.
const double kPeerAngle = 1.5;

// z = x^2 + y^2 over [0, 1]^2 as one bi-quadratic piece (control values
// 0, 1/2, 1 for x = u; 0, 0, 1 for u^2), then the knots i/20 inserted in
// both directions: the same shape cut into the same spans as ours.
TopoDS_Face peer_face() {
  TColgp_Array2OfPnt poles(1, 3, 1, 3);
  const double c[3] = {0.0, 0.5, 1.0}, sq[3] = {0.0, 0.0, 1.0};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) poles(i + 1, j + 1) = gp_Pnt(c[i], c[j], sq[i] + sq[j]);
  TColStd_Array1OfReal knots(1, 2);
  TColStd_Array1OfInteger mults(1, 2);
  knots(1) = 0.0, knots(2) = 1.0, mults(1) = mults(2) = 3;
  Handle(Geom_BSplineSurface) s = new Geom_BSplineSurface(poles, knots, knots, mults, mults, 2, 2);
  const int n = kov::bench::kPatchworkSide;
  TColStd_Array1OfReal inner(1, n - 1);
  TColStd_Array1OfInteger ones(1, n - 1);
  for (int i = 1; i < n; ++i) inner(i) = static_cast<double>(i) / n, ones(i) = 1;
  s->InsertUKnots(inner, ones);
  s->InsertVKnots(inner, ones);
  return BRepBuilderAPI_MakeFace(s, 1e-7).Face();
}

void Ours(benchmark::State& state) {
  kov::fx::Model m;
  kov::bench::tessellation_tolerances(m);
  const int32_t id = kov::bench::paraboloid_patchwork(m);
  const double sag = 1.0 / state.range(0);
  kov::bench::timed_runs(state, [&] { return kov::bench::tessellate(id, sag, true); });
}

// Times the peer's mesher on the shape at the state's chord tolerance.
void peer_runs(benchmark::State& state, const TopoDS_Shape& shape) {
  IMeshTools_Parameters params;
  params.Deflection = params.DeflectionInterior = 1.0 / state.range(0);
  params.Angle = params.AngleInterior = kPeerAngle;
  for (auto _ : state) {
    // The mesher keeps a triangulation already fine enough: drop it first.
    state.PauseTiming();
    BRepTools::Clean(shape);
    state.ResumeTiming();
    BRepMesh_IncrementalMesh mesh(shape, params);
    benchmark::DoNotOptimize(mesh.IsDone());
  }
}

void Peer(benchmark::State& state) {
  const TopoDS_Face face = peer_face();
  peer_runs(state, face);
  TopLoc_Location where;
  const Handle(Poly_Triangulation) tri = BRep_Tool::Triangulation(face, where);
  double chord = 0;
  const int count = tri.IsNull() ? 0 : tri->NbTriangles();
  for (int k = 1; k <= count; ++k) {
    int a, b, c;
    tri->Triangle(k).Get(a, b, c);
    const gp_XYZ g = (tri->Node(a).XYZ() + tri->Node(b).XYZ() + tri->Node(c).XYZ()) / 3.0;
    chord = std::max(chord, std::fabs(g.Z() - (g.X() * g.X() + g.Y() * g.Y())));
  }
  state.counters["triangles"] = count;
  state.counters["chord_error"] = chord;
}

// Named Ours/<case> and Peer/<case>, as bench/peers.sh pairs them; the
// argument is the inverse of the chord tolerance.
BENCHMARK(Ours)->Name("Ours/Paraboloid20x20")->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(Peer)->Name("Peer/Paraboloid20x20")->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void PeerSolid(benchmark::State& state, kov::bench::Solid which) {
  TopoDS_Shape shape;
  if (which == kov::bench::Solid::cube)
    shape = BRepPrimAPI_MakeBox(1.0, 1.0, 1.0).Shape();
  else if (which == kov::bench::Solid::sphere)
    shape = BRepPrimAPI_MakeSphere(1.0).Shape();
  else
    shape = BRepPrimAPI_MakeCylinder(1.0, kov::bench::kCylinderHeight).Shape();
  peer_runs(state, shape);
  double chord = 0;
  int count = 0;
  for (TopExp_Explorer f(shape, TopAbs_FACE); f.More(); f.Next()) {
    TopLoc_Location where;
    const Handle(Poly_Triangulation) tri = BRep_Tool::Triangulation(TopoDS::Face(f.Current()), where);
    if (tri.IsNull()) continue;
    const gp_Trsf move = where.Transformation();
    for (int k = 1; k <= tri->NbTriangles(); ++k) {
      int a, b, c;
      tri->Triangle(k).Get(a, b, c);
      gp_XYZ p[3] = {tri->Node(a).Transformed(move).XYZ(), tri->Node(b).Transformed(move).XYZ(),
                     tri->Node(c).Transformed(move).XYZ()};
      const gp_XYZ probes[4] = {(p[0] + p[1] + p[2]) / 3.0, (p[0] + p[1]) / 2.0, (p[1] + p[2]) / 2.0,
                                (p[2] + p[0]) / 2.0};
      for (const gp_XYZ& x : probes) {
        const double q[3] = {x.X(), x.Y(), x.Z()};
        chord = std::max(chord, kov::bench::off_surface(which, q));
      }
      ++count;
    }
  }
  state.counters["triangles"] = count;
  state.counters["chord_error"] = chord;
}

// ------------------------------------------------------ equal accuracy

enum class Subject { paraboloid, cube, cylinder, sphere };

kov::bench::Solid solid_of(Subject s) {
  return s == Subject::cube ? kov::bench::Solid::cube
         : s == Subject::sphere ? kov::bench::Solid::sphere
                                : kov::bench::Solid::cylinder;
}

TopoDS_Shape peer_subject(Subject s) {
  if (s == Subject::paraboloid) return peer_face();
  if (s == Subject::cube) return BRepPrimAPI_MakeBox(1.0, 1.0, 1.0).Shape();
  if (s == Subject::sphere) return BRepPrimAPI_MakeSphere(1.0).Shape();
  return BRepPrimAPI_MakeCylinder(1.0, kov::bench::kCylinderHeight).Shape();
}

// Our chord error at `sag`, as the Ours runs measure it.
double our_chord(Subject s, double sag) {
  kov::fx::Model m;
  kov::bench::tessellation_tolerances(m);
  if (s == Subject::paraboloid) return kov::bench::tessellate(kov::bench::paraboloid_patchwork(m), sag, true).chord;
  const int32_t id = kov::bench::exact_solid(m, solid_of(s));
  return kov::bench::tessellate_solid(id, solid_of(s), sag).chord;
}

// The peer's mesh of the shape at `deflection`: triangles and chord error,
// measured as the Peer runs measure them.
kov::bench::Tessellated peer_mesh(Subject s, const TopoDS_Shape& shape, double deflection) {
  IMeshTools_Parameters params;
  params.Deflection = params.DeflectionInterior = deflection;
  params.Angle = params.AngleInterior = kPeerAngle;
  BRepTools::Clean(shape);
  BRepMesh_IncrementalMesh mesh(shape, params);
  kov::bench::Tessellated out;
  for (TopExp_Explorer f(shape, TopAbs_FACE); f.More(); f.Next()) {
    TopLoc_Location where;
    const Handle(Poly_Triangulation) tri = BRep_Tool::Triangulation(TopoDS::Face(f.Current()), where);
    if (tri.IsNull()) continue;
    const gp_Trsf move = where.Transformation();
    for (int k = 1; k <= tri->NbTriangles(); ++k) {
      int a, b, c;
      tri->Triangle(k).Get(a, b, c);
      gp_XYZ p[3] = {tri->Node(a).Transformed(move).XYZ(), tri->Node(b).Transformed(move).XYZ(),
                     tri->Node(c).Transformed(move).XYZ()};
      out.triangles += 1;
      const gp_XYZ g = (p[0] + p[1] + p[2]) / 3.0;
      if (s == Subject::paraboloid) {
        out.chord = std::max(out.chord, std::fabs(g.Z() - (g.X() * g.X() + g.Y() * g.Y())));
        continue;
      }
      const gp_XYZ probes[4] = {g, (p[0] + p[1]) / 2.0, (p[1] + p[2]) / 2.0, (p[2] + p[0]) / 2.0};
      for (const gp_XYZ& x : probes) {
        const double q[3] = {x.X(), x.Y(), x.Z()};
        out.chord = std::max(out.chord, kov::bench::off_surface(solid_of(s), q));
      }
    }
  }
  return out;
}

// The peer at the deflection that brings its chord error down to ours at
// the state's tolerance (at most 40 tightenings), timed there.
void peer_equal(benchmark::State& state, Subject s) {
  const double sag = 1.0 / state.range(0), target = our_chord(s, sag);
  const TopoDS_Shape shape = peer_subject(s);
  double deflection = sag;
  kov::bench::Tessellated t = peer_mesh(s, shape, deflection);
  for (int k = 0; k < 40 && t.chord > target; ++k) {
    deflection *= std::clamp(target / t.chord, 0.5, 0.9);
    t = peer_mesh(s, shape, deflection);
  }
  for (auto _ : state) {
    state.PauseTiming();
    BRepTools::Clean(shape);
    state.ResumeTiming();
    IMeshTools_Parameters params;
    params.Deflection = params.DeflectionInterior = deflection;
    params.Angle = params.AngleInterior = kPeerAngle;
    BRepMesh_IncrementalMesh mesh(shape, params);
    benchmark::DoNotOptimize(mesh.IsDone());
  }
  state.counters["triangles"] = t.triangles;
  state.counters["chord_error"] = t.chord;
  state.counters["deflection"] = deflection;
}

#define KOV_PEER_EQUAL(fn, subject, name)                                            \
  void fn(benchmark::State& s) { peer_equal(s, subject); }                           \
  BENCHMARK(fn)->Name("PeerEqual/" name)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)-> \
      Unit(benchmark::kMicrosecond);
KOV_PEER_EQUAL(PeerEqualParaboloid, Subject::paraboloid, "Paraboloid20x20")
KOV_PEER_EQUAL(PeerEqualCube, Subject::cube, "ExactCube")
KOV_PEER_EQUAL(PeerEqualCylinder, Subject::cylinder, "Cylinder")
KOV_PEER_EQUAL(PeerEqualSphere, Subject::sphere, "Sphere")
#undef KOV_PEER_EQUAL

void OursCube(benchmark::State& s) { kov::bench::solid_runs(s, kov::bench::Solid::cube); }
void PeerCube(benchmark::State& s) { PeerSolid(s, kov::bench::Solid::cube); }
void OursCylinder(benchmark::State& s) { kov::bench::solid_runs(s, kov::bench::Solid::cylinder); }
void PeerCylinder(benchmark::State& s) { PeerSolid(s, kov::bench::Solid::cylinder); }
BENCHMARK(OursCube)->Name("Ours/ExactCube")->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(PeerCube)->Name("Peer/ExactCube")->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(OursCylinder)->Name("Ours/Cylinder")->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(PeerCylinder)->Name("Peer/Cylinder")->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
void OursSphere(benchmark::State& s) { kov::bench::solid_runs(s, kov::bench::Solid::sphere); }
void PeerSphere(benchmark::State& s) { PeerSolid(s, kov::bench::Solid::sphere); }
BENCHMARK(OursSphere)->Name("Ours/Sphere")->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(PeerSphere)->Name("Peer/Sphere")->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
