// Hidden lines: time per run of the engine for a grid of 10 x 10 unit
// cubes (its faces unmarked, then marked convex) and for a tessellated sphere of 2 n^2 facets (n = 8 to 64: the
// growth with the facets of one polyhedron), seen along (1, 1, 1); the
// counts of visible and hidden segments are reported beside the times.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "hlr_host.h"
#include "kov/polyblock.h"
#include "kovfixtures.h"

namespace {

std::vector<double> cube_block() {
  const std::vector<kov::fx::Vec3> v = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                        {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  return kov::fx::polyhedral_block(
      v, {{1, 4, 3, 2}, {5, 6, 7, 8}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}});
}

// The block with its faces marked convex, as a host that knows them so
// marks them (and as the mesher marks its convex facets): bit value 2 of
// the block's 32-bit word at byte 12, and 0xFF in byte 5 of every face
// record. Its faces are then cut by the walk of one convex loop instead of
// the general polygon cut.
std::vector<double> convex_marked(std::vector<double> units) {
  namespace pb = kov::pb;
  pb::Block b(units.data());
  b.set_i32(pb::kWordByte, b.i32(pb::kWordByte) | 2);
  int32_t p = b.first_subvolume_unit();
  for (int32_t sv = 0; sv < b.ns(); ++sv) {
    int32_t f = p + pb::kSvFirstFaceUnit - 1;
    for (int32_t i = 0; i < b.sv_faces(p); ++i) {
      b.b[pb::unit_byte(f) + pb::kFaConvexByte] = 0xFF;
      f += b.fa_length(f);
    }
    p += b.sv_length(p);
  }
  return units;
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

std::vector<kov::test::PolyhedraHost::Instance> grid() {
  std::vector<kov::test::PolyhedraHost::Instance> in;
  for (int i = 0; i < 10; ++i)
    for (int j = 0; j < 10; ++j) in.push_back({0, {1.5 * i, 1.5 * j, 0.0}});
  return in;
}

void BM_GridOfCubes(benchmark::State& state) {
  kov::fx::Model model;
  kov::test::PolyhedraHost host({kov::test::polyline_table(cube_block())}, grid());
  run(state, host);
}
BENCHMARK(BM_GridOfCubes)->Unit(benchmark::kMillisecond);

// The same grid, its cube's faces marked convex.
void BM_GridOfConvexCubes(benchmark::State& state) {
  kov::fx::Model model;
  kov::test::PolyhedraHost host({kov::test::polyline_table(convex_marked(cube_block()))}, grid());
  run(state, host);
}
BENCHMARK(BM_GridOfConvexCubes)->Unit(benchmark::kMillisecond);

void BM_TessellatedSphere(benchmark::State& state) {
  kov::fx::Model model;
  kov::test::PolyhedraHost host({kov::test::polyline_table(sphere_block(static_cast<int>(state.range(0))))},
                                {{0, {0, 0, 0}}});
  run(state, host);
  state.counters["faces"] = 2.0 * state.range(0) * state.range(0);
}
BENCHMARK(BM_TessellatedSphere)->RangeMultiplier(2)->Range(8, 64)->Unit(benchmark::kMillisecond);

}  // namespace
