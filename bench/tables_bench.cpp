// Sorts of 100,000 keys against std::sort: records of one 4-byte integer
// (sori4) and of one 8-byte real (sorr8).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "kovlxsystem.h"

namespace {

constexpr int32_t kKeys = 100000;

// The seed is fixed, so each call yields the same sequence and both sorts of a pair get identical
// keys. The remainder keeps keys below 1,000,000,000, which fits int32_t and is exact in a double.
template <typename T>
std::vector<T> keys() {
  std::mt19937 rng(12345);
  std::vector<T> v(kKeys);
  for (auto& x : v) x = static_cast<T>(rng() % 1000000000u);
  return v;
}

void BM_Sori4(benchmark::State& state) {
  const std::vector<int32_t> in = keys<int32_t>();
  int32_t L = 1, n = kKeys, key = 1, scratch = 0;
  for (auto _ : state) {
    // The sort works in place, so each pass needs a fresh unsorted copy; the clock is stopped so
    // that the copying is not counted.
    state.PauseTiming();
    std::vector<int32_t> v = in;
    state.ResumeTiming();
    sori4(v.data(), &L, &n, &key, &scratch);
    benchmark::DoNotOptimize(v.data());
  }
}

void BM_StdSortInt(benchmark::State& state) {
  const std::vector<int32_t> in = keys<int32_t>();
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<int32_t> v = in;
    state.ResumeTiming();
    std::sort(v.begin(), v.end());
    benchmark::DoNotOptimize(v.data());
  }
}

// The keys are the integer sorts' values converted to double, so none has a fractional part.
void BM_Sorr8(benchmark::State& state) {
  const std::vector<double> in = keys<double>();
  int32_t L = 1, n = kKeys, key = 1;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<double> v = in;
    state.ResumeTiming();
    sorr8(v.data(), &L, &n, &key);
    benchmark::DoNotOptimize(v.data());
  }
}

void BM_StdSortReal(benchmark::State& state) {
  const std::vector<double> in = keys<double>();
  for (auto _ : state) {
    // Paused for the copy as in the sorr8 run, which keeps the two times comparable.
    state.PauseTiming();
    std::vector<double> v = in;
    state.ResumeTiming();
    std::sort(v.begin(), v.end());
    benchmark::DoNotOptimize(v.data());
  }
}

}  // namespace

BENCHMARK(BM_Sori4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdSortInt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sorr8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdSortReal)->Unit(benchmark::kMillisecond);
