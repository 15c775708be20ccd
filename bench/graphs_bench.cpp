// Graphs in structured tables: building a grid graph of 100 x 100 vertices
// edge by edge (lists move as they fill) against all edges at once, and
// walking every vertex's neighbours, which goes through the verification
// of the graph on every call.
#include <benchmark/benchmark.h>

#include <vector>

#include "kovlxmaths.h"
#include "kovlxsystem.h"

namespace {

constexpr int32_t kSide = 100;

// The vertices are made in a run and the numbers handed back in v are dropped: grid_edges and
// BM_Neighbours count on them being 1 to 10,000 in order of creation.
int32_t empty_grid() {
  int32_t kind = 0, orientation = 0, user = 0, g = 0, s = 0;
  ygwgra(&kind, &orientation, &user, &g, &s);
  for (int32_t i = 0; i < kSide * kSide; ++i) {
    int32_t v = 0;
    ygwsom(&g, &i, &v, &s);
  }
  return g;
}

// Lists the two end vertices of each edge one after the other, so edge i sits at 2i and 2i + 1. A
// vertex is joined only to its right and lower neighbour, which gives each edge once: 2 x 100 x 99
// = 19,800 edges, 39,600 numbers.
std::vector<int32_t> grid_edges() {
  std::vector<int32_t> ends;
  for (int32_t r = 0; r < kSide; ++r)
    for (int32_t c = 0; c < kSide; ++c) {
      // Numbers run from 1 along the rows: r = 1, c = 0 gives 101. The test on c below keeps 100,
      // the end of row 0, from being joined to 101.
      const int32_t v = r * kSide + c + 1;
      if (c + 1 < kSide) ends.insert(ends.end(), {v, v + 1});
      if (r + 1 < kSide) ends.insert(ends.end(), {v, v + kSide});
    }
  return ends;
}

void drop(int32_t g) {
  int32_t user = 0, s = 0;
  ygdgra(&g, &user, &s);
}

void BM_EdgeByEdge(benchmark::State& state) {
  const std::vector<int32_t> ends = grid_edges();
  for (auto _ : state) {
    // The graph must be new for each run, so making its vertices and dropping it are timed here
    // and in BM_AllEdgesAtOnce alike; the two differ by how the edges go in.
    const int32_t g = empty_grid();
    for (std::size_t i = 0; i < ends.size(); i += 2) {
      int32_t flag = 0, attribute = 0, e = 0, s = 0;
      double real = 0;
      ygware(&g, &ends[i], &ends[i + 1], &flag, &attribute, &real, &e, &s);
    }
    drop(g);
  }
}
BENCHMARK(BM_EdgeByEdge)->Unit(benchmark::kMillisecond);

void BM_AllEdgesAtOnce(benchmark::State& state) {
  const std::vector<int32_t> ends = grid_edges();
  const int32_t count = static_cast<int32_t>(ends.size() / 2);
  const std::vector<int32_t> data(ends.size(), 0);
  for (auto _ : state) {
    const int32_t g = empty_grid();
    int32_t s = 0;
    ygwgr0(&g, &count, ends.data(), data.data(), &s);
    drop(g);
  }
}
BENCHMARK(BM_AllEdgesAtOnce)->Unit(benchmark::kMillisecond);

void BM_Neighbours(benchmark::State& state) {
  const std::vector<int32_t> ends = grid_edges();
  const int32_t count = static_cast<int32_t>(ends.size() / 2);
  const std::vector<int32_t> data(ends.size(), 0);
  const int32_t g = empty_grid();
  int32_t s = 0;
  ygwgr0(&g, &count, ends.data(), data.data(), &s);
  for (auto _ : state) {
    int64_t sum = 0;
    for (int32_t v = 1; v <= kSide * kSide; ++v) {
      int32_t nb = 0, attribute = 0;
      // k counts neighbours from 1, and the walk of a vertex ends at the first nonzero answer, so
      // each vertex costs one call more than the neighbours it yields.
      for (int32_t k = 1; ygrsvs(&g, &v, &k, &nb, &attribute, &s) == 0; ++k) sum += nb;
    }
    benchmark::DoNotOptimize(sum);
  }
  drop(g);
}
BENCHMARK(BM_Neighbours)->Unit(benchmark::kMillisecond);

}  // namespace
