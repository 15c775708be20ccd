// Hidden lines: time per run of the engine for a grid of 10 x 10 unit
// cubes and for a tessellated sphere, seen along (1, 1, 1); the counts of
// visible and hidden segments are reported beside the times.
#include <benchmark/benchmark.h>

#include <cmath>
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

// A sphere of radius 1 cut into `n` parallels and 2n meridians: quads, and
// triangles at the poles, counter-clockwise seen from outside.
std::vector<double> sphere_block(int n) {
  std::vector<kov::fx::Vec3> v;
  const double pi = std::acos(-1.0);
  v.push_back({0, 0, 1});
  for (int i = 1; i < n; ++i)
    for (int j = 0; j < 2 * n; ++j) {
      const double t = pi * i / n, p = pi * j / n;
      v.push_back({std::sin(t) * std::cos(p), std::sin(t) * std::sin(p), std::cos(t)});
    }
  v.push_back({0, 0, -1});
  const int m = 2 * n, south = static_cast<int>(v.size());
  auto at = [&](int i, int j) { return 2 + (i - 1) * m + (j % m); };
  std::vector<std::vector<int32_t>> faces;
  for (int j = 0; j < m; ++j) faces.push_back({1, at(1, j), at(1, j + 1)});
  for (int i = 1; i + 1 < n; ++i)
    for (int j = 0; j < m; ++j) faces.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)});
  for (int j = 0; j < m; ++j) faces.push_back({at(n - 1, j), south, at(n - 1, j + 1)});
  return kov::fx::polyhedral_block(v, faces);
}

void run(benchmark::State& state, kov::test::PolyhedraHost& host) {
  host.keep = false;
  for (auto _ : state) {
    host.visible = host.hidden = host.headers = 0;
    host.StartComputation();
    if (host.LastStatus() != 0) state.SkipWithError("the run failed");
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
BENCHMARK(BM_TessellatedSphere)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);

}  // namespace
