// Mass properties side by side with the peer library, on the same shapes:
// a box, a cylinder of radius 1 and height 2 as n facets, and the exact
// cylinder (ours: the patchwork of 21-term series integrated by the
// Newton-Cotes rule; the peer: its own analytic cylinder, then the same
// cylinder in its B-spline form integrated by its adaptive rule at a
// relative accuracy of 1e-6, and at equal accuracy: that accuracy tightened
// until its errors are no larger than ours). Counters: the relative errors
// of the volume ("error") and of Izz ("izz_error") against the closed
// forms.
#include <benchmark/benchmark.h>

#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_NurbsConvert.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <GProp_GProps.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include <cmath>
#include <vector>

#include "kovchecking.h"
#include "kovfixtures.h"

namespace {

const double kPi = std::acos(-1.0);

void tolerances(kov::fx::Model& m) { m.tolerance_set({1e-6, 1e-6, 1e6, 1e-10, 0, 0, 0, 0, 0, 0, 0, 1e-12}); }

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
  }
  counters(state, record[1], record[7], kCylVol, kCylIzz);
}
void PeerExactCylinder(benchmark::State& state) {
  peer(state, BRepPrimAPI_MakeCylinder(1.0, 2.0).Shape(), kCylVol, kCylIzz);
}
BENCHMARK(OursExactCylinder)->Name("Ours/ExactCylinder");
BENCHMARK(PeerExactCylinder)->Name("Peer/ExactCylinder");

// Our exact cylinder's relative errors of the volume and of Izz.
void ours_cylinder_errors(double& vol_error, double& izz_error) {
  kov::fx::Model m;
  tolerances(m);
  const int32_t volume = kov::fx::curve_cylinder(m, 1.0, 2.0, 21);
  const double value = 0.0;
  double record[15];
  int32_t n = 0, status = 0;
  ansvo(&volume, &n, &value, record, &status);
  vol_error = std::fabs(record[1] - kCylVol) / kCylVol;
  izz_error = std::fabs(record[7] - kCylIzz) / kCylIzz;
}

// The peer's cylinder in its B-spline form, integrated adaptively to the
// relative accuracy eps.
void peer_bspline(benchmark::State& state, const TopoDS_Shape& shape, double eps) {
  GProp_GProps props;
  for (auto _ : state) {
    props = GProp_GProps();
    BRepGProp::VolumeProperties(shape, props, eps);
    benchmark::DoNotOptimize(props);
  }
  counters(state, props.Mass(), props.MatrixOfInertia()(3, 3), kCylVol, kCylIzz);
  state.counters["eps"] = eps;
}

TopoDS_Shape bspline_cylinder() {
  return BRepBuilderAPI_NurbsConvert(BRepPrimAPI_MakeCylinder(1.0, 2.0).Shape()).Shape();
}

void OursExactCylinderBSpline(benchmark::State& state) { OursExactCylinder(state); }
void PeerExactCylinderBSpline(benchmark::State& state) { peer_bspline(state, bspline_cylinder(), 1e-6); }
// The accuracy asked of the peer tightened tenfold (to 1e-15 at most) until
// both its errors are no larger than ours.
void PeerEqualExactCylinderBSpline(benchmark::State& state) {
  double want_vol = 0, want_izz = 0;
  ours_cylinder_errors(want_vol, want_izz);
  const TopoDS_Shape shape = bspline_cylinder();
  double eps = 1e-2;
  for (; eps > 1e-15; eps /= 10) {
    GProp_GProps props;
    BRepGProp::VolumeProperties(shape, props, eps);
    if (std::fabs(props.Mass() - kCylVol) / kCylVol <= want_vol &&
        std::fabs(props.MatrixOfInertia()(3, 3) - kCylIzz) / kCylIzz <= want_izz)
      break;
  }
  peer_bspline(state, shape, eps);
}
BENCHMARK(OursExactCylinderBSpline)->Name("Ours/ExactCylinderBSpline");
BENCHMARK(PeerExactCylinderBSpline)->Name("Peer/ExactCylinderBSpline");
BENCHMARK(PeerEqualExactCylinderBSpline)->Name("PeerEqual/ExactCylinderBSpline");

}  // namespace
