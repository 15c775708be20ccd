// Work tables and stacks against the C run time and the standard library.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "kov/lxsyscomd.h"
#include "kovlxsystem.h"

namespace {

// One request and one release are timed together. The index and handle are zeroed on each pass, so
// every altes call starts from a zero handle and detes gives back what that pass took.
void BM_AltesDetes(benchmark::State& state) {
  int32_t type = 3, count = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    int32_t index = 0, handle = 0;
    altes(data, &type, &count, &index, &handle);
    benchmark::DoNotOptimize(index);
    detes(&handle);
  }
}

// A count of 10 gives (11 * 8 + 63) & ~7 = 151 & ~7 = 144 bytes.
void BM_MallocFree(benchmark::State& state) {
  // The same bytes as the work table's block.
  const std::size_t bytes = ((state.range(0) + 1) * 8 + 63) & ~std::size_t{7};
  for (auto _ : state) {
    void* p = std::malloc(bytes);
    benchmark::DoNotOptimize(p);
    std::free(p);
  }
}

// The stack is made and ended inside the timed loop, as the vector below is; the pops run until
// depile answers non-zero.
void BM_StackPushPop(benchmark::State& state) {
  int32_t len = 8;
  for (auto _ : state) {
    int32_t h = 0, pos = 0;
    inipil(&len, &h);
    for (int64_t i = 0; i < 1000; ++i) empile(&h, &i, &pos);
    int64_t v = 0, sum = 0;
    while (depile(&h, &v) == 0) sum += v;
    benchmark::DoNotOptimize(sum);
    finpil(&h);
  }
}

// Nothing is reserved, so the vector's regrowth is part of the time.
void BM_VectorPushPop(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<int64_t> s;
    for (int64_t i = 0; i < 1000; ++i) s.push_back(i);
    int64_t sum = 0;
    while (!s.empty()) {
      sum += s.back();
      s.pop_back();
    }
    benchmark::DoNotOptimize(sum);
  }
}

}  // namespace

BENCHMARK(BM_AltesDetes)->Arg(10)->Arg(10000)->Arg(1000000);
BENCHMARK(BM_MallocFree)->Arg(10)->Arg(10000)->Arg(1000000);
BENCHMARK(BM_StackPushPop);
BENCHMARK(BM_VectorPushPop);
