// Plane frames through rotation matrices: trcpf1 against a plain loop of the
// same arithmetic (origin by the whole map, both directions by the linear
// part, first direction reversed for a mirror), over 1,000,000 frames.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "kovlxmaths.h"

namespace {
constexpr int kFrames = 1000000;

struct Data {
  double m[12];
  std::vector<double> in, out;
  // Both arrays hold nine doubles a frame, 9,000,000 in all. They are filled here, outside the
  // timed loops, from a fixed rotation and a sine, so that runs repeat on the same numbers.
  Data() : in(9 * (size_t)kFrames), out(9 * (size_t)kFrames) {
    double ax[6] = {1, 2, 3, 0.5, -1, 2}, ang = 0.7;
    matrot(ax, &ang, m);
    for (size_t i = 0; i < in.size(); ++i) in[i] = std::sin(0.001 * (double)i);
  }
};
// Built on the first call and then shared, so both benchmarks read the same matrix and frames and
// write to the same output.
Data& data() {
  static Data d;
  return d;
}

void BM_trcpf1(benchmark::State& state) {
  Data& d = data();
  for (auto _ : state) {
    for (int k = 0; k < kFrames; ++k) trcpf1(d.m, &d.in[9 * (size_t)k], &d.out[9 * (size_t)k]);
    benchmark::DoNotOptimize(d.out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
}

void BM_plain_loop(benchmark::State& state) {
  Data& d = data();
  const double* m = d.m;
  for (auto _ : state) {
    // The matrix is stored by columns, with the translation in m[9] to m[11]. The determinant of
    // its linear part is negative for a mirror; it is the same for all frames, so it is worked out
    // once per pass.
    double det = m[0] * (m[4] * m[8] - m[5] * m[7]) + m[3] * (m[7] * m[2] - m[8] * m[1]) +
                 m[6] * (m[5] * m[1] - m[4] * m[2]);
    double sign = det < 0 ? -1.0 : 1.0;
    for (int k = 0; k < kFrames; ++k) {
      const double* p = &d.in[9 * (size_t)k];
      double* q = &d.out[9 * (size_t)k];
      // A frame is stored by coordinate: three x, three y, three z, each in the order origin,
      // first direction, second direction. So r = 0 takes p[0], p[3], p[6], the origin, and alone
      // gets the translation (t = 1); r = 1 alone takes the mirror's sign.
      for (int r = 0; r < 3; ++r) {
        double x = p[r], y = p[3 + r], z = p[6 + r];
        double t = (r == 0) ? 1.0 : 0.0;
        double f = (r == 1) ? sign : 1.0;
        q[r] = f * (m[0] * x + m[3] * y + m[6] * z + t * m[9]);
        q[3 + r] = f * (m[1] * x + m[4] * y + m[7] * z + t * m[10]);
        q[6 + r] = f * (m[2] * x + m[5] * y + m[8] * z + t * m[11]);
      }
    }
    benchmark::DoNotOptimize(d.out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
}
}  // namespace

BENCHMARK(BM_trcpf1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_plain_loop)->Unit(benchmark::kMillisecond);
