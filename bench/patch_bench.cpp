// Patch evaluation with first derivatives at 1,000,000 parameter pairs: a
// bicubic patch sub-record through colt (point, DU and DV arrays, 1,000
// pairs per call as the tessellation calls it), and through surder one pair
// at a time. Items are evaluations (a point with both partials).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "kov/kovcurves.h"
#include "kovlxmaths.h"

namespace {
constexpr int kPairs = 1000000;
constexpr int kChunk = 1000;

struct Data {
  std::vector<double> patch, u, v, p, du, dv;
  Data() : u(kPairs), v(kPairs), p(3 * kChunk), du(3 * kChunk), dv(3 * kChunk) {
    const int nu = 4, nv = 4;
    patch.assign(kov::curves::patch_length_words(nu, nv), 0.0);
    kov::curves::set_header(patch.data(), 1,
                            kov::curves::HeaderWord{(int16_t)kov::curves::patch_length_words(nu, nv), nu, nv, 0});
    for (int i = 0; i < 3 * nu * nv; ++i) patch[5 + i] = std::sin(1.0 + i);
    for (int k = 0; k < kPairs; ++k) {
      u[k] = std::fmod(k * 0.618033988749895, 1.0);
      v[k] = std::fmod(k * 0.414213562373095, 1.0);
    }
  }
};
Data& data() {
  static Data d;
  return d;
}

void BM_colt_point_and_first_derivatives(benchmark::State& state) {
  Data& d = data();
  const int32_t ld = kChunk, npt = kChunk, one = 1, zero = 0;
  for (auto _ : state) {
    for (int k = 0; k < kPairs; k += kChunk) {
      colt(d.patch.data(), &d.u[k], &d.v[k], &ld, &npt, &one, &one, &one, &zero, &zero, &zero, &zero, d.p.data(),
           d.du.data(), d.dv.data(), nullptr, nullptr, nullptr, nullptr);
      benchmark::DoNotOptimize(d.p.data());
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kPairs);
}

void BM_surder_one_pair_at_a_time(benchmark::State& state) {
  Data& d = data();
  const int32_t nu = 4, nv = 4;
  const double* cx = d.patch.data() + 5;
  double p[3], pu[3], pv[3];
  for (auto _ : state) {
    for (int k = 0; k < kPairs; ++k) {
      surder(cx, cx + 16, cx + 32, &nu, &nv, &d.u[k], &d.v[k], p, pu, pv);
      benchmark::DoNotOptimize(p);
      benchmark::DoNotOptimize(pu);
      benchmark::DoNotOptimize(pv);
    }
  }
  state.SetItemsProcessed(state.iterations() * kPairs);
}

BENCHMARK(BM_colt_point_and_first_derivatives)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_surder_one_pair_at_a_time)->Unit(benchmark::kMillisecond);
}  // namespace
