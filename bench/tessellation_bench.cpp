// Surface tessellation through the interface: triangles per second and the
// largest chord error measured at the triangles' centres.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "kov/lxsyscomd.h"
#include "kovfixtures.h"
#include "kovlxsystem.h"
#include "kovtessellation.h"

namespace {

// z = u^2 + v^2 over the unit square: a curved bi-quadratic patch.
kov::fx::Patch curved() {
  kov::fx::Patch p{3, 3, std::vector<double>(9, 0.0), std::vector<double>(9, 0.0), std::vector<double>(9, 0.0)};
  p.x[1] = 1.0;      // x = u
  p.y[3] = 1.0;      // y = v
  p.z[2] = 1.0;      // u^2
  p.z[6] = 1.0;      // v^2
  return p;
}

enum class Shape { flat, curved, patchwork };

void run(benchmark::State& state, Shape shape) {
  const bool flat_grid = shape == Shape::flat;
  kov::fx::Model m;
  m.tolerance_set({0.1, 1e-6, 1e6, 1e-12, 0.0, 0.01, 0, 0, 0, 0, 0, 0});
  int32_t id;
  if (shape == Shape::patchwork) {
    id = m.id(m.surface(kov::fx::patchwork_record(20, 20, kov::fx::paraboloid_patches(20))));
  } else if (flat_grid) {
    // A flat 20 x 20 square as one patch.
    id = m.id(m.surface(kov::fx::patchwork_record(1, 1, {kov::fx::flat_patch({0, 0, 0}, {20, 0, 0}, {0, 20, 0})})));
  } else {
    id = m.id(m.surface(kov::fx::patchwork_record(1, 1, {curved()})));
  }
  const double sag = 1.0 / state.range(0), step = 1e6;
  const int32_t context = 0;
  double triangles = 0, worst = 0;
  for (auto _ : state) {
    int32_t ph = 0, po = 0, pc = 0, nh = 0, no = 0, nc = 0, th = 0, to = 0, tc = 0, st = 0;
    int32_t* tb = reinterpret_cast<int32_t*>(utili3);
    gcwtri(&context, &id, &sag, &step, utili1, &ph, &po, &pc, utili2, &nh, &no, &nc, tb, &th, &to, &tc, &st);
    // Strips: n entries give n - 2 triangles.
    double tri = 0;
    for (int32_t w = 0; w < tc;) {
      const int32_t n = tb[to + w + 5];
      tri += n - 2;
      if (!flat_grid)
        for (int32_t k = 0; k + 2 < n; ++k) {
          const double* p[3];
          for (int q = 0; q < 3; ++q) p[q] = utili1 + po + 3 * (tb[to + w + 6 + k + q] - 1);
          const double x = (p[0][0] + p[1][0] + p[2][0]) / 3, y = (p[0][1] + p[1][1] + p[2][1]) / 3;
          const double z = (p[0][2] + p[1][2] + p[2][2]) / 3;
          worst = std::max(worst, std::fabs(z - (x * x + y * y)));
        }
      w += 6 + n;
    }
    triangles += tri;
    for (int32_t* h : {&ph, &nh, &th})
      if (*h) detes(h);
  }
  state.counters["triangles_per_s"] = benchmark::Counter(triangles, benchmark::Counter::kIsRate);
  state.counters["triangles"] = triangles / std::max<double>(1, state.iterations());
  state.counters["chord_error"] = worst;
}

void BM_FlatSquare20(benchmark::State& s) { run(s, Shape::flat); }
void BM_CurvedPatch(benchmark::State& s) { run(s, Shape::curved); }
void BM_Patchwork20x20(benchmark::State& s) { run(s, Shape::patchwork); }
BENCHMARK(BM_FlatSquare20)->Arg(100);
BENCHMARK(BM_CurvedPatch)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_Patchwork20x20)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000);

}  // namespace
