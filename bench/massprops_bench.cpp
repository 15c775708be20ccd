// Exact mass properties of polyhedral solids: a box, and a cylinder of
// radius 1 and height 2 approximated by n facets (n = 16 to 4,096). Time per
// computation of the 14-word record; the counter "error" is the relative
// error of the volume against the closed form of the shape it stands for
// (the box exactly, the round cylinder pi r^2 h for the faceted one).
// The same cylinder as an exact volume, its side a patchwork whose x and y
// are nc terms of the series of the cosine and sine (nc = 5 to 21: the
// tolerance of the surface), integrated by the Newton-Cotes rule: time per
// record, relative errors of the volume ("error") and of Izz ("izz_error"),
// and the surface's own deviation from the circle ("surface_error").
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "kovchecking.h"
#include "kovfixtures.h"

namespace {

void run(benchmark::State& state, kov::fx::Model& m, int32_t solid, double exact) {
  const int32_t one = 1, kind = 1;
  double record[14];
  unsigned char existed = 0;
  int32_t status = 0;
  for (auto _ : state) {
    sold13(&solid, &one, &kind, record, &existed, &status);
    benchmark::DoNotOptimize(record);
  }
  state.counters["error"] = std::fabs(record[1] - exact) / exact;
  state.counters["status"] = status;
  (void)m;
}

void Box(benchmark::State& state) {
  kov::fx::Model m;
  m.tolerance_set({1e-6, 1e-6, 1e6, 1e-10, 0, 0, 0, 0, 0, 0, 0, 1e-12});
  const int32_t box = kov::fx::polyhedral_box(m, {1, 2, 3}, {4, 6, 8});
  run(state, m, box, 3.0 * 4.0 * 5.0);
}
BENCHMARK(Box);

void FacetedCylinder(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  kov::fx::Model m;
  m.tolerance_set({1e-6, 1e-6, 1e6, 1e-10, 0, 0, 0, 0, 0, 0, 0, 1e-12});
  const int32_t solid = kov::fx::polyhedral_cylinder(m, n, 1.0, 2.0);
  run(state, m, solid, std::acos(-1.0) * 2.0);
}
BENCHMARK(FacetedCylinder)->RangeMultiplier(4)->Range(16, 4096);

void ExactCylinder(benchmark::State& state) {
  const int nc = static_cast<int>(state.range(0));
  kov::fx::Model m;
  m.tolerance_set({1e-6, 1e-6, 1e6, 1e-10, 0, 0, 0, 0, 0, 0, 0, 1e-12});
  const int32_t volume = kov::fx::curve_cylinder(m, 1.0, 2.0, nc);
  const double pi = std::acos(-1.0), value = 0.0;
  double record[15];
  int32_t n = 0, status = 0;
  for (auto _ : state) {
    ansvo(&volume, &n, &value, record, &status);
    benchmark::DoNotOptimize(record);
  }
  const double vol = pi * 2.0, izz = vol / 2;
  state.counters["error"] = std::fabs(record[1] - vol) / vol;
  state.counters["izz_error"] = std::fabs(record[7] - izz) / izz;
  // The radius of the series at the end of a quarter (its worst place).
  double x = 0.0, y = 0.0, f = 1.0;
  for (int i = 0; i < nc; ++i) {
    x += f * std::cos(i * pi / 2);
    y += f * std::sin(i * pi / 2);
    f *= (pi / 2) / (i + 1);
  }
  state.counters["surface_error"] = std::fabs(std::hypot(x, y) - 1.0);
  state.counters["status"] = status;
}
BENCHMARK(ExactCylinder)->DenseRange(5, 21, 4);

}  // namespace
