// Hidden lines: time per run of the engine for a grid of 10 x 10 unit
// cubes and for a tessellated sphere of 2 n^2 facets (n = 8 to 64: the
// growth with the facets of one polyhedron), seen along (1, 1, 1); the
// counts of visible and hidden segments are reported beside the times.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "hlr_host.h"
#include "kovfixtures.h"

namespace {

std::vector<double> cube_block() {
  const std::vector<kov::fx::Vec3> v = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                        {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  return kov::fx::polyhedral_block(
      v, {{1, 4, 3, 2}, {5, 6, 7, 8}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}});
}

std::vector<double> sphere_block(int n) {
  const kov::test::FacetedSphere s = kov::test::faceted_sphere(n);
  return kov::fx::polyhedral_block(s.vertices, s.faces);
}

void run(benchmark::State& state, kov::test::PolyhedraHost& host) {
  host.keep = false;
  for (auto _ : state) {
    host.clear_output();
    host.StartComputation();
    const std::string failure = host.run_failure();
    if (!failure.empty()) {
      state.SkipWithError(failure.c_str());
      break;
    }
  }
  state.counters["visible"] = host.visible;
  state.counters["hidden"] = host.hidden;
}

void BM_GridOfCubes(benchmark::State& state) {
  kov::fx::Model model;
  std::vector<kov::test::PolyhedraHost::Instance> in;
  for (int i = 0; i < 10; ++i)
    for (int j = 0; j < 10; ++j) in.push_back({0, {1.5 * i, 1.5 * j, 0.0}});
  kov::test::PolyhedraHost host({kov::test::polyline_table(cube_block())}, in);
  run(state, host);
}
BENCHMARK(BM_GridOfCubes)->Unit(benchmark::kMillisecond);

void BM_TessellatedSphere(benchmark::State& state) {
  kov::fx::Model model;
  kov::test::PolyhedraHost host({kov::test::polyline_table(sphere_block(static_cast<int>(state.range(0))))},
                                {{0, {0, 0, 0}}});
  run(state, host);
  state.counters["faces"] = 2.0 * state.range(0) * state.range(0);
}
BENCHMARK(BM_TessellatedSphere)->RangeMultiplier(2)->Range(8, 64)->Unit(benchmark::kMillisecond);

}  // namespace
