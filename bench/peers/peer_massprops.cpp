// Mass properties side by side with the peer library, on the same shapes:
// a box, a cylinder of radius 1 and height 2 as n facets, and the exact
// cylinder, ours the patchwork of 21-term series integrated by the
// Newton-Cotes rule, compared twice:
// - PeerAnalytic/ExactCylinder: the peer's own analytic cylinder;
// - PeerPatches/ExactCylinder: the peer given our patches, each as the
//   Bezier surface of its series (the same polynomials in the Bernstein
//   basis), the discs bounded by the same series circles.
// In both the peer's integration tolerance is the largest for which its
// error comes within 10% of ours or below (its fixed rule when that one
// already does): the two sides at the accuracy our result reaches.
// Then the torus of radii 3 and 1 and the cylinder that the generation makes
// of a node (ours its patches of series, through sold13) against the peer's
// analytic torus and cylinder, the peer's tolerance matched alike.
// Counters: the relative errors of the volume ("error") and of Izz
// ("izz_error") against the closed forms, and the peer's tolerance ("eps",
// 0 for its fixed rule).
#include <benchmark/benchmark.h>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRep_Builder.hxx>
#include <Geom_BezierCurve.hxx>
#include <Geom_BezierSurface.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Pln.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <GProp_GProps.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "kovchecking.h"
#include "kovfixtures.h"
#include "kov/legacy.h"
#include "kovgeneration.h"
#include "kovgeometry_offsets.h"
#include "kovlxgutil.h"
#include "kovsolidtree.h"

namespace {

const double kPi = std::acos(-1.0);

void tolerances(kov::fx::Model& m) { m.tolerance_set({1e-6, 1e-6, 1e6, 1e-10, 0, 0, 0, 0, 0, 0, 0, 1e-12}); }

// A computation of ours that answers a status fails its case: the record
// is then no result.
bool failed(benchmark::State& state, int32_t status) {
  if (status == 0) return false;
  state.SkipWithError(("status " + std::to_string(status)).c_str());
  return true;
}

void counters(benchmark::State& state, double vol, double izz, double want_vol, double want_izz) {
  state.counters["error"] = std::fabs(vol - want_vol) / want_vol;
  state.counters["izz_error"] = std::fabs(izz - want_izz) / want_izz;
}

void peer(benchmark::State& state, const TopoDS_Shape& shape, double want_vol, double want_izz) {
  GProp_GProps props;
  for (auto _ : state) {
    props = GProp_GProps();
    BRepGProp::VolumeProperties(shape, props);
    benchmark::DoNotOptimize(props);
  }
  counters(state, props.Mass(), props.MatrixOfInertia()(3, 3), want_vol, want_izz);
}

void polyhedral(benchmark::State& state, int32_t solid, double want_vol, double want_izz) {
  const int32_t one = 1, kind = 1;
  double record[14];
  unsigned char existed = 0;
  int32_t status = 0;
  for (auto _ : state) {
    sold13(&solid, &one, &kind, record, &existed, &status);
    benchmark::DoNotOptimize(record);
    if (failed(state, status)) return;
  }
  counters(state, record[1], record[7], want_vol, want_izz);
}

// The box [1, 4] x [2, 6] x [3, 8].
const double kBoxVol = 60.0, kBoxIzz = 60.0 * (9.0 + 16.0) / 12;

void OursBox(benchmark::State& state) {
  kov::fx::Model m;
  tolerances(m);
  polyhedral(state, kov::fx::polyhedral_box(m, {1, 2, 3}, {4, 6, 8}), kBoxVol, kBoxIzz);
}
void PeerBox(benchmark::State& state) {
  peer(state, BRepPrimAPI_MakeBox(gp_Pnt(1, 2, 3), gp_Pnt(4, 6, 8)).Shape(), kBoxVol, kBoxIzz);
}
BENCHMARK(OursBox)->Name("Ours/Box");
BENCHMARK(PeerBox)->Name("Peer/Box");

// The n-gon prism inscribed in the cylinder: its own closed forms.
double prism_vol(int n) { return 0.5 * n * std::sin(2 * kPi / n) * 2.0; }
double prism_izz(int n) { return prism_vol(n) * (2 + std::cos(2 * kPi / n)) / 6.0; }

void OursFacetedCylinder(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  kov::fx::Model m;
  tolerances(m);
  polyhedral(state, kov::fx::polyhedral_cylinder(m, n, 1.0, 2.0), prism_vol(n), prism_izz(n));
}
void PeerFacetedCylinder(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  BRepBuilderAPI_MakePolygon polygon;
  for (int k = 0; k < n; ++k) polygon.Add(gp_Pnt(std::cos(2 * kPi * k / n), std::sin(2 * kPi * k / n), 0.0));
  polygon.Close();
  const TopoDS_Shape face = BRepBuilderAPI_MakeFace(polygon.Wire()).Shape();
  peer(state, BRepPrimAPI_MakePrism(face, gp_Vec(0, 0, 2)).Shape(), prism_vol(n), prism_izz(n));
}
BENCHMARK(OursFacetedCylinder)->Name("Ours/FacetedCylinder")->Arg(64)->Arg(1024);
BENCHMARK(PeerFacetedCylinder)->Name("Peer/FacetedCylinder")->Arg(64)->Arg(1024);

const double kCylVol = 2 * kPi, kCylIzz = kPi;

// The larger of the relative errors of the volume and of Izz.
double worst_error(double vol, double izz, double want_vol = kCylVol, double want_izz = kCylIzz) {
  return std::max(std::fabs(vol - want_vol) / want_vol, std::fabs(izz - want_izz) / want_izz);
}

void OursExactCylinder(benchmark::State& state) {
  kov::fx::Model m;
  tolerances(m);
  const int32_t volume = kov::fx::curve_cylinder(m, 1.0, 2.0, 21);
  const double value = 0.0;
  double record[15];
  int32_t n = 0, status = 0;
  for (auto _ : state) {
    ansvo(&volume, &n, &value, record, &status);
    benchmark::DoNotOptimize(record);
    if (failed(state, status)) return;
  }
  counters(state, record[1], record[7], kCylVol, kCylIzz);
}

// Our exact cylinder's larger relative error (volume or Izz).
double ours_cylinder_error() {
  kov::fx::Model m;
  tolerances(m);
  const int32_t volume = kov::fx::curve_cylinder(m, 1.0, 2.0, 21);
  const double value = 0.0;
  double record[15];
  int32_t n = 0, status = 0;
  ansvo(&volume, &n, &value, record, &status);
  return worst_error(record[1], record[7]);
}

// The peer's properties of the shape: its fixed rule for eps 0, else its
// adaptive rule to the relative accuracy eps.
GProp_GProps peer_properties(const TopoDS_Shape& shape, double eps) {
  GProp_GProps props;
  if (eps > 0)
    BRepGProp::VolumeProperties(shape, props, eps);
  else
    BRepGProp::VolumeProperties(shape, props);
  return props;
}

// An exact solid's closed forms.
struct Exact {
  double vol, izz;
};
const Exact kCylinder{kCylVol, kCylIzz};

double peer_error(const TopoDS_Shape& shape, double eps, const Exact& want) {
  const GProp_GProps props = peer_properties(shape, eps);
  return worst_error(props.Mass(), props.MatrixOfInertia()(3, 3), want.vol, want.izz);
}

// The peer's tolerance at our accuracy `want`: its fixed rule when that
// comes within 10% of it or below, else the largest eps (adaptive below
// 1e-3) that does, found by steps of sqrt(10) from 1e-3 down to 1e-15, then
// bisection on a log scale between the last step that did not and the
// first that did.
double matching_eps(const TopoDS_Shape& shape, const Exact& exact, double want) {
  const double limit = 1.1 * want;
  auto error = [&](double eps) { return peer_error(shape, eps, exact); };
  if (error(0) <= limit) return 0;
  double above = 0, eps = 1e-3;
  for (; eps > 1e-15 && error(eps) > limit; eps /= std::sqrt(10.0)) above = eps;
  if (eps <= 1e-15 || above == 0) return std::max(eps, 1e-15);
  for (int k = 0; k < 8; ++k) {
    const double mid = std::sqrt(above * eps);
    (error(mid) <= limit ? eps : above) = mid;
  }
  return eps;
}

// The peer timed on the shape at the tolerance matching our accuracy.
// The search runs once per shape (`kind`) in a process; ours_error
// answers our larger relative error on the same solid.
template <class OursError>
void peer_matched(benchmark::State& state, const char* kind, const TopoDS_Shape& shape, const Exact& exact,
                  OursError ours_error) {
  static std::map<std::string, double> found;
  auto it = found.find(kind);
  if (it == found.end()) it = found.emplace(kind, matching_eps(shape, exact, ours_error())).first;
  const double eps = it->second;
  GProp_GProps props;
  for (auto _ : state) {
    props = peer_properties(shape, eps);
    benchmark::DoNotOptimize(props);
  }
  counters(state, props.Mass(), props.MatrixOfInertia()(3, 3), exact.vol, exact.izz);
  state.counters["eps"] = eps;
}

// Power coefficients a_0 .. a_n of a polynomial on [0, 1] as its Bernstein
// coefficients: b_j = sum over i <= j of C(j, i) / C(n, i) a_i.
std::vector<double> bernstein(const std::vector<double>& a) {
  const int n = static_cast<int>(a.size()) - 1;
  std::vector<double> b(a.size(), 0.0);
  for (int j = 0; j <= n; ++j) {
    double cji = 1.0, cni = 1.0;  // C(j, i), C(n, i) for i = 0
    for (int i = 0; i <= j; ++i) {
      b[j] += cji / cni * a[i];
      cji = cji * (j - i) / (i + 1);
      cni = cni * (n - i) / (i + 1);
    }
  }
  return b;
}

// Our exact cylinder of radius 1 and height 2 for the peer: its four side
// patches (the series of the cosine and sine over each quarter turn in u,
// z = 2 v) as Bezier surfaces, and the two discs bounded by the same four
// series arcs, as faces of one shell.
TopoDS_Shape patch_cylinder() {
  const int nc = 21;
  const double h = 2.0;
  BRep_Builder builder;
  TopoDS_Compound shell;
  builder.MakeCompound(shell);
  BRepBuilderAPI_MakeWire bottom, top;
  for (int k = 0; k < 4; ++k) {
    std::vector<double> c, s;
    kov::geo::angle_series(1.0, k * kPi / 2, kPi / 2, nc, &c, &s);
    const std::vector<double> bc = bernstein(c), bs = bernstein(s);
    TColgp_Array2OfPnt poles(1, nc, 1, 2);
    TColgp_Array1OfPnt low(1, nc), high(1, nc);
    for (int i = 0; i < nc; ++i) {
      poles(i + 1, 1) = low(i + 1) = gp_Pnt(bc[i], bs[i], 0.0);
      poles(i + 1, 2) = high(i + 1) = gp_Pnt(bc[i], bs[i], h);
    }
    builder.Add(shell, BRepBuilderAPI_MakeFace(new Geom_BezierSurface(poles), 1e-9).Face());
    bottom.Add(BRepBuilderAPI_MakeEdge(Handle(Geom_Curve)(new Geom_BezierCurve(low))).Edge());
    top.Add(BRepBuilderAPI_MakeEdge(Handle(Geom_Curve)(new Geom_BezierCurve(high))).Edge());
  }
  // Both wires turn counter-clockwise about +z: the bottom disc is reversed
  // to face outward.
  builder.Add(shell, BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), bottom.Wire()).Face().Reversed());
  builder.Add(shell, BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, h), gp_Dir(0, 0, 1)), top.Wire()).Face());
  return shell;
}

void PeerAnalyticExactCylinder(benchmark::State& state) {
  peer_matched(state, "analytic", BRepPrimAPI_MakeCylinder(1.0, 2.0).Shape(), kCylinder, ours_cylinder_error);
}
void PeerPatchesExactCylinder(benchmark::State& state) {
  peer_matched(state, "patches", patch_cylinder(), kCylinder, ours_cylinder_error);
}
BENCHMARK(OursExactCylinder)->Name("Ours/ExactCylinder");
BENCHMARK(PeerAnalyticExactCylinder)->Name("PeerAnalytic/ExactCylinder");
BENCHMARK(PeerPatchesExactCylinder)->Name("PeerPatches/ExactCylinder");

// Solids the generation makes of a node (ours its patches of series,
// integrated through sold13) against the peer's analytic primitives.
struct Generated {
  kov::fx::Model model;
  int32_t solid = 0, blocks = 0;
  bool made = false;
};

// The torus of radii 3 and 1 about z, or the cylinder of radius 1 from
// z = 0 to 2, generated in g's model.
void generate(Generated& g, bool torus) {
  g.model.tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 1e-9});
  std::vector<double> r(torus ? 11 : 12, 0.0);
  if (torus) {
    r[3] = 3.0, r[4] = 1.0, r[10] = 1.0;  // radii, centre 0, axis z
  } else {
    kov::store<int32_t>(r.data(), 24, 1);  // one cylinder
    r[4] = 1.0, r[11] = 2.0;               // radius, centres 0 and (0, 0, 2)
  }
  int32_t node = g.model.element(255, torus ? 11 : 7, {{14, r}});
  const int32_t option = -1;
  int32_t status = 0, a = 0, b = 0, c = 0;
  if (sogenr(&node, prxcre, &option, &g.solid, &status) != 0 || status != 0) return;
  adrpso(&g.solid, &a, &b, &c, &g.blocks, &status);
  g.made = status == 0;
}

const Exact kTorus{2 * kPi * kPi * 3.0, 2 * kPi * kPi * 3.0 * (9.0 + 0.75)};

void ours_generated(benchmark::State& state, bool torus) {
  Generated g;
  generate(g, torus);
  if (!g.made) return state.SkipWithError("generation");
  const int32_t kind = 1;
  double record[14] = {0.0};
  unsigned char existed = 0;
  int32_t status = 0;
  for (auto _ : state) {
    sold13(&g.solid, &g.blocks, &kind, record, &existed, &status);
    benchmark::DoNotOptimize(record);
    if (failed(state, status)) return;
  }
  const Exact& want = torus ? kTorus : kCylinder;
  counters(state, record[1], record[7], want.vol, want.izz);
}

double ours_generated_error(bool torus) {
  Generated g;
  generate(g, torus);
  const int32_t kind = 1;
  double record[14] = {0.0};
  unsigned char existed = 0;
  int32_t status = 0;
  if (g.made) sold13(&g.solid, &g.blocks, &kind, record, &existed, &status);
  const Exact& want = torus ? kTorus : kCylinder;
  return worst_error(record[1], record[7], want.vol, want.izz);
}

void OursGeneratedTorus(benchmark::State& state) { ours_generated(state, true); }
void PeerAnalyticGeneratedTorus(benchmark::State& state) {
  peer_matched(state, "torus", BRepPrimAPI_MakeTorus(3.0, 1.0).Shape(), kTorus, [] { return ours_generated_error(true); });
}
void OursGeneratedCylinder(benchmark::State& state) { ours_generated(state, false); }
void PeerAnalyticGeneratedCylinder(benchmark::State& state) {
  peer_matched(state, "generated cylinder", BRepPrimAPI_MakeCylinder(1.0, 2.0).Shape(), kCylinder,
               [] { return ours_generated_error(false); });
}
BENCHMARK(OursGeneratedTorus)->Name("Ours/GeneratedTorus")->Unit(benchmark::kMillisecond);
BENCHMARK(PeerAnalyticGeneratedTorus)->Name("PeerAnalytic/GeneratedTorus")->Unit(benchmark::kMillisecond);
BENCHMARK(OursGeneratedCylinder)->Name("Ours/GeneratedCylinder")->Unit(benchmark::kMillisecond);
BENCHMARK(PeerAnalyticGeneratedCylinder)->Name("PeerAnalytic/GeneratedCylinder")->Unit(benchmark::kMillisecond);

}  // namespace
