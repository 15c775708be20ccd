// Surface tessellation side by side with the peer's incremental mesher, on
// the same surfaces: the paraboloid z = x^2 + y^2 over the unit square, ours
// the 20 x 20 patchwork of bi-quadratic patches through gcwtri, the peer's a
// bi-quadratic B-spline face with the same 20 x 20 spans; the exact unit
// cube, the cylinder of radius 1 and height 2 and the sphere of radius 1
// meshed whole, ours through gcwtrr, the peer's from its primitives. Both at
// the same chord tolerance (the largest distance allowed between the
// triangles and the surface), 1/10 to 1/10000; the peer's angular limit is
// set out of the way so that the chord alone decides, as it does in ours.
// Counters: the triangles of one run and the chord error, both sides
// measured by the one rule of tessellation_case.h (chord_error: the largest
// distance between a triangle and the exact surface), after the timed runs.
//
// Each case is compared twice more, each side timed at a tolerance found by
// bisection (on a log scale) of one side's tolerance, ours the sag given to
// gcwtri / gcwtrr, the peer's its deflection:
// - at equal accuracy (OursAcc/<case>, PeerAcc/<case>): until the two chord
//   errors are within 10% of each other;
// - at equal triangles (OursTri/<case>, PeerTri/<case>): until the triangle
//   counts are within 5%.
// The side whose error is larger (whose triangles are fewer) is tightened
// first; when that cannot meet the other within the margin, the other side
// is loosened instead, and the closer of the two is kept. The label of each
// line says which side was moved, from what to what.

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
#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <utility>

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

using kov::bench::Point;
using kov::bench::Surface;
using kov::bench::Tessellated;

enum class Subject { paraboloid, cube, cylinder, sphere };

Surface surface_of(Subject s) {
  return s == Subject::paraboloid ? Surface::paraboloid
         : s == Subject::cube     ? Surface::cube
         : s == Subject::sphere   ? Surface::sphere
                                  : Surface::cylinder;
}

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

// Our side: the subject in a model of its own (a new model clears the one
// before it: one at a time).
struct OursSide {
  explicit OursSide(Subject s) : subject(s) {
    kov::bench::tessellation_tolerances(model);
    id = s == Subject::paraboloid ? kov::bench::paraboloid_patchwork(model)
                                  : kov::bench::exact_solid(model, solid_of(s));
  }
  Tessellated run(double sag, Surface which) const {
    return subject == Subject::paraboloid ? kov::bench::tessellate(id, sag, which)
                                          : kov::bench::tessellate_solid(id, which, sag);
  }
  kov::fx::Model model;
  Subject subject;
  int32_t id = 0;
};

IMeshTools_Parameters peer_parameters(double deflection) {
  IMeshTools_Parameters params;
  params.Deflection = params.DeflectionInterior = deflection;
  params.Angle = params.AngleInterior = kPeerAngle;
  return params;
}

// The peer's mesh of the shape at `deflection`, counted and measured as
// ours (the mesher keeps a triangulation already fine enough: dropped first).
Tessellated peer_mesh(const TopoDS_Shape& shape, double deflection, Surface which) {
  BRepTools::Clean(shape);
  BRepMesh_IncrementalMesh mesh(shape, peer_parameters(deflection));
  Tessellated out;
  for (TopExp_Explorer f(shape, TopAbs_FACE); f.More(); f.Next()) {
    TopLoc_Location where;
    const Handle(Poly_Triangulation) tri = BRep_Tool::Triangulation(TopoDS::Face(f.Current()), where);
    if (tri.IsNull()) continue;
    const gp_Trsf move = where.Transformation();
    auto point = [&](int k) {
      const gp_XYZ x = tri->Node(k).Transformed(move).XYZ();
      return Point{x.X(), x.Y(), x.Z()};
    };
    for (int k = 1; k <= tri->NbTriangles(); ++k) {
      int a, b, c;
      tri->Triangle(k).Get(a, b, c);
      out.triangles += 1;
      if (which != Surface::none)
        out.chord = std::max(out.chord, kov::bench::chord_error(which, point(a), point(b), point(c)));
    }
  }
  return out;
}

// Times the peer's mesher on the shape at `deflection`.
void peer_runs(benchmark::State& state, const TopoDS_Shape& shape, double deflection) {
  for (auto _ : state) {
    state.PauseTiming();
    BRepTools::Clean(shape);
    state.ResumeTiming();
    BRepMesh_IncrementalMesh mesh(shape, peer_parameters(deflection));
    benchmark::DoNotOptimize(mesh.IsDone());
  }
}

void counters(benchmark::State& state, const Tessellated& t, double tolerance) {
  state.counters["triangles"] = t.triangles;
  state.counters["chord_error"] = t.chord;
  state.counters["tolerance"] = tolerance;
}

// ------------------------------------------------------------ equal work

// What a line compares equal: the chord errors or the triangle counts.
enum class Equal { accuracy, triangles };

// The two sides' tolerances for a line, and what was moved.
struct Match {
  double ours = 0, peer = 0;
  std::string label;
};

// Relative gap between two values: |a - b| / max(a, b).
double gap(double a, double b) {
  const double m = std::max(std::fabs(a), std::fabs(b));
  return m > 0 ? std::fabs(a - b) / m : 0.0;
}

// Searches the tolerance t of one side on a log scale, from `start`, for
// value(t) within `margin` of `target`; `rising` says whether value grows
// with t (a chord error) or falls (a triangle count). Brackets the target by
// steps of 2 (at most 24), then halves the bracket (at most 30 times).
// Answers the tolerance whose value came closest.
template <class Value>
std::pair<double, double> bisect(Value value, double start, double target, bool rising, double margin) {
  // f(t) > 0: t too large.
  auto sign = [&](double v) { return rising ? v - target : target - v; };
  double best = start, best_value = value(start);
  auto keep = [&](double t, double v) {
    if (gap(v, target) < gap(best_value, target)) best = t, best_value = v;
  };
  if (gap(best_value, target) <= margin) return {best, best_value};
  const bool down = sign(best_value) > 0;
  double near = start, far = start;
  bool bracketed = false;
  for (int k = 0; k < 24 && !bracketed; ++k) {
    near = far;
    far = down ? far / 2 : far * 2;
    const double v = value(far);
    keep(far, v);
    if (gap(v, target) <= margin) return {best, best_value};
    bracketed = down ? sign(v) <= 0 : sign(v) >= 0;
  }
  if (!bracketed) return {best, best_value};
  double lo = std::min(near, far), hi = std::max(near, far);  // sign(lo) <= 0 < sign(hi) when rising
  for (int k = 0; k < 30; ++k) {
    const double mid = std::sqrt(lo * hi), v = value(mid);
    keep(mid, v);
    if (gap(v, target) <= margin) break;
    (sign(v) > 0 ? hi : lo) = mid;
  }
  return {best, best_value};
}

std::string describe(const char* what, const char* side, const char* name, double from, double to, double ours,
                     double peer, bool met, double margin) {
  char text[200];
  if (side == nullptr)
    std::snprintf(text, sizeof text, "%s: none moved (within %.0f%%)", what, 100 * margin);
  else
    std::snprintf(text, sizeof text, "%s: %s moved, %s %.3g -> %.3g (ours %.3g, peer %.3g%s)", what, side, name, from,
                  to, ours, peer, met ? "" : ", margin not met");
  return text;
}

// The tolerances of a line at asked tolerance `sag`: found once per
// process (the bisection makes a model of its own, so it runs before the
// benchmark's own model is made).
const Match& match(Subject s, double sag, Equal equal) {
  static std::map<std::tuple<int, double, int>, Match> found;
  const auto key = std::make_tuple(static_cast<int>(s), sag, static_cast<int>(equal));
  if (auto it = found.find(key); it != found.end()) return it->second;
  const Surface which = surface_of(s);
  const TopoDS_Shape shape = peer_subject(s);
  Match out{sag, sag, {}};
  const bool accuracy = equal == Equal::accuracy;
  const double margin = accuracy ? 0.10 : 0.05;
  const char* what = accuracy ? "equal accuracy" : "equal triangles";
  {
    const OursSide ours(s);
    auto of = [&](const Tessellated& t) { return accuracy ? t.chord : t.triangles; };
    auto ours_value = [&](double t) { return of(ours.run(t, which)); };
    auto peer_value = [&](double t) { return of(peer_mesh(shape, t, which)); };
    const double o = ours_value(sag), p = peer_value(sag);
    if (gap(o, p) <= margin) {
      out.label = describe(what, nullptr, nullptr, 0, 0, o, p, true, margin);
    } else {
      // Tighten first the side that is behind (the larger error, the fewer
      // triangles); the value rises with the tolerance for an error.
      const bool peer_first = accuracy ? p > o : p < o, rising = accuracy;
      std::pair<double, double> peer_move{sag, p}, ours_move{sag, o};
      double peer_gap = 1, ours_gap = 1;
      for (int k = 0; k < 2; ++k) {
        if ((k == 0) == peer_first) {
          peer_move = bisect(peer_value, sag, o, rising, margin);
          peer_gap = gap(peer_move.second, o);
        } else {
          ours_move = bisect(ours_value, sag, p, rising, margin);
          ours_gap = gap(ours_move.second, p);
        }
        if (std::min(peer_gap, ours_gap) <= margin) break;
      }
      if (peer_gap <= ours_gap) {
        out.peer = peer_move.first;
        out.label = describe(what, "peer", "deflection", sag, out.peer, o, peer_move.second, peer_gap <= margin, margin);
      } else {
        out.ours = ours_move.first;
        out.label = describe(what, "ours", "sag", sag, out.ours, ours_move.second, p, ours_gap <= margin, margin);
      }
    }
  }
  return found.emplace(key, out).first->second;
}

// ------------------------------------------------------------ benchmarks

void ours_at(benchmark::State& state, Subject s, double sag, const std::string& label) {
  const OursSide ours(s);
  kov::bench::timed_runs(state, surface_of(s), [&](Surface which) { return ours.run(sag, which); });
  state.counters["tolerance"] = sag;
  if (!label.empty()) state.SetLabel(label);
}

void peer_at(benchmark::State& state, Subject s, double deflection, const std::string& label) {
  const TopoDS_Shape shape = peer_subject(s);
  peer_runs(state, shape, deflection);
  counters(state, peer_mesh(shape, deflection, surface_of(s)), deflection);
  if (!label.empty()) state.SetLabel(label);
}

// Asked tolerance: the inverse of the state's argument.
double asked(const benchmark::State& state) { return 1.0 / static_cast<double>(state.range(0)); }

void Ours(benchmark::State& state, Subject s) { ours_at(state, s, asked(state), ""); }
void Peer(benchmark::State& state, Subject s) { peer_at(state, s, asked(state), ""); }
void OursEqual(benchmark::State& state, Subject s, Equal e) {
  const Match& m = match(s, asked(state), e);
  ours_at(state, s, m.ours, m.label);
}
void PeerEqual(benchmark::State& state, Subject s, Equal e) {
  const Match& m = match(s, asked(state), e);
  peer_at(state, s, m.peer, m.label);
}

// Named <Side><Line>/<case>/<inverse tolerance>, as bench/peers.sh pairs them.
void register_all() {
  const std::pair<Subject, const char*> cases[] = {{Subject::paraboloid, "Paraboloid20x20"},
                                                   {Subject::cube, "ExactCube"},
                                                   {Subject::cylinder, "Cylinder"},
                                                   {Subject::sphere, "Sphere"}};
  auto args = [](benchmark::internal::Benchmark* b) {
    b->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
  };
  for (const auto& [s, name] : cases) {
    const std::string n = name;
    const Subject subject = s;
    args(benchmark::RegisterBenchmark(("Ours/" + n).c_str(), [subject](benchmark::State& st) { Ours(st, subject); }));
    args(benchmark::RegisterBenchmark(("Peer/" + n).c_str(), [subject](benchmark::State& st) { Peer(st, subject); }));
    for (const auto& [e, tag] : {std::pair{Equal::accuracy, "Acc"}, std::pair{Equal::triangles, "Tri"}}) {
      const Equal equal = e;
      args(benchmark::RegisterBenchmark(("Ours" + std::string(tag) + "/" + n).c_str(),
                                        [subject, equal](benchmark::State& st) { OursEqual(st, subject, equal); }));
      args(benchmark::RegisterBenchmark(("Peer" + std::string(tag) + "/" + n).c_str(),
                                        [subject, equal](benchmark::State& st) { PeerEqual(st, subject, equal); }));
    }
  }
}

const int registered = (register_all(), 0);

}  // namespace
