// Import of a legacy drawing of n lines and arcs through the document type:
// time of the Load, and the peak of the heap bytes in use during it (every
// allocation of the process goes through the counting operators below).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <new>
#include <string>
#include <unistd.h>

#include "kovdrafting.h"
#include "zylimport.h"
#include "zylmodel.h"

namespace {

std::size_t g_in_use = 0;
std::size_t g_peak = 0;

void* counted(std::size_t n) {
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  g_in_use += malloc_usable_size(p);
  if (g_in_use > g_peak) g_peak = g_in_use;
  return p;
}

void uncounted(void* p) {
  if (!p) return;
  g_in_use -= malloc_usable_size(p);
  std::free(p);
}

}  // namespace

void* operator new(std::size_t n) { return counted(n); }
void* operator new[](std::size_t n) { return counted(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return counted(n);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return counted(n);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept { uncounted(p); }
void operator delete[](void* p) noexcept { uncounted(p); }
void operator delete(void* p, std::size_t) noexcept { uncounted(p); }
void operator delete[](void* p, std::size_t) noexcept { uncounted(p); }

namespace {

// A legacy drawing of n elements, lines and arcs in turn, in one main view
// on an A3 sized extent.
std::string write_drawing(int n) {
  zyl::Reset();
  zyl::Current().upi = 25.4;
  zyl::AddView(zyl::kTypeMainView, u"MAIN", {0, 0, 1, 0, 1});
  for (int k = 0; k < n; ++k) {
    zyl::Element e;
    double x = (k % 400) * 1.0, y = (k / 400 % 280) * 1.0;
    if (k % 2 == 0) {
      e.type = 2;
      e.reals = {x, y, x + 5, y + 3};
    } else {
      e.type = 3;
      e.reals = {x, y, 2.5, 0.1, 1.2};
    }
    zyl::Add(std::move(e));
  }
  std::string path = "/tmp/kov_import_bench_" + std::to_string(getpid()) + "_" +
                     std::to_string(n) + ".zyd";
  zyl::WriteFile(zyl::Current(), path);
  zyl::Reset();
  return path;
}

void BM_ImportLinesAndArcs(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string path = write_drawing(n);
  zyl::SetCallLog(false);  // the stand-in's call log is a test aid
  double peak = 0;
  for (auto _ : state) {
    std::size_t base = g_in_use;
    g_peak = base;
    KovZylNxDocument* doc = KovZylNxDocument::CreateItself();
    HRESULT hr = doc->Load(path.c_str(), 0);
    benchmark::DoNotOptimize(hr);
    state.PauseTiming();
    if (hr != S_OK || doc->drafting_document->drawing.views.size() != 1)
      state.SkipWithError("import failed");
    peak = static_cast<double>(g_peak - base);
    delete doc;
    // The next Load starts with no model held: the model this one read is
    // released here, not inside the next measured Load, whose peak would
    // otherwise be counted from a base that held it.
    zyl::Reset();
    state.ResumeTiming();
  }
  zyl::SetCallLog(true);
  std::remove(path.c_str());
  state.SetComplexityN(n);
  state.counters["peak_MB"] = peak / (1024.0 * 1024.0);
  state.counters["peak_bytes_per_element"] = peak / n;
  state.counters["elements_per_s"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_ImportLinesAndArcs)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(10000)
    ->Arg(30000)
    ->Arg(100000)
    ->Arg(300000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->MinWarmUpTime(0.5)
    ->MinTime(1.0)
    ->Complexity(benchmark::oN);

}  // namespace
