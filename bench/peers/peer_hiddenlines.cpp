// Hidden lines side by side with the peer's polyhedral hidden-line
// algorithm, on the same polyhedra seen along (1, 1, 1): a grid of 10 x 10
// unit cubes and a sphere of planar facets. Each pair prints the ratio of
// the times with the visible and hidden segment counts of both sides.
#include <benchmark/benchmark.h>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Builder.hxx>
#include <HLRAlgo_Projector.hxx>
#include <HLRBRep_PolyAlgo.hxx>
#include <HLRBRep_PolyHLRToShape.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Ax2.hxx>
#include <gp_Trsf.hxx>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "hlr_host.h"
#include "kovfixtures.h"

namespace {

using Loops = std::vector<std::vector<int32_t>>;
// Loops in f hold vertex numbers that start at 1, as the corners of the cube show; number k is v[k
// - 1].
struct Poly {
  std::vector<kov::fx::Vec3> v;
  Loops f;
};

Poly cube() {
  return {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
          {{1, 4, 3, 2}, {5, 6, 7, 8}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}}};
}

// The poles are joined by n - 1 rings of 2n vertices. Two caps of 2n triangles and n - 2 bands of
// 2n quadrangles make 2n^2 facets: 2,048 for n = 32. A quadrangle lies between parallel circles at
// equal angles, so it is planar, as peer_shape requires of its faces.
Poly sphere(int n) {
  Poly p;
  const double pi = std::acos(-1.0);
  p.v.push_back({0, 0, 1});
  for (int i = 1; i < n; ++i)
    for (int j = 0; j < 2 * n; ++j) {
      const double t = pi * i / n, a = pi * j / n;
      p.v.push_back({std::sin(t) * std::cos(a), std::sin(t) * std::sin(a), std::cos(t)});
    }
  p.v.push_back({0, 0, -1});
  // The south pole was pushed last, so the size of the list is its number: 2 + 31 x 64 = 1,986 for
  // n = 32.
  const int m = 2 * n, south = static_cast<int>(p.v.size());
  // The north pole is number 1, so ring 1 starts at 2. The remainder brings j + 1 = m back to the
  // ring's first vertex and closes the seam; without it the last facet of a band would reach into
  // the next ring.
  auto at = [&](int i, int j) { return 2 + (i - 1) * m + (j % m); };
  for (int j = 0; j < m; ++j) p.f.push_back({1, at(1, j), at(1, j + 1)});
  for (int i = 1; i + 1 < n; ++i)
    for (int j = 0; j < m; ++j) p.f.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)});
  for (int j = 0; j < m; ++j) p.f.push_back({at(n - 1, j), south, at(n - 1, j + 1)});
  return p;
}

// The peer's shape of the same polyhedron: planar faces sewn together.
TopoDS_Shape peer_shape(const Poly& p) {
  BRepBuilderAPI_Sewing sew;
  for (const auto& loop : p.f) {
    BRepBuilderAPI_MakePolygon poly;
    for (int32_t k : loop) {
      const auto& q = p.v[static_cast<std::size_t>(k - 1)];
      poly.Add(gp_Pnt(q[0], q[1], q[2]));
    }
    poly.Close();
    // The argument true accepts planar wires only. Each face is made with edges of its own; the
    // sewing then lets neighbouring faces share them, so that the shape is one connected surface
    // and not a set of loose polygons.
    sew.Add(BRepBuilderAPI_MakeFace(poly.Wire(), true).Face());
  }
  sew.Perform();
  return sew.SewedShape();
}

struct Counts {
  int visible = 0, hidden = 0;
};
// Filled under "kov " or "peer " and the case, such as "peer sphere/32", and read by main under
// the same keys. The library may call a benchmark function more than once; the last call's counts
// stay.
std::map<std::string, Counts> g_counts;

// Counts the edges met in walking the shape, and 0 for a null shape, which stands for a class of
// lines with nothing in it.
int edges_of(const TopoDS_Shape& s) {
  int n = 0;
  if (s.IsNull()) return 0;
  for (TopExp_Explorer e(s, TopAbs_EDGE); e.More(); e.Next()) ++n;
  return n;
}

void peer(benchmark::State& state, const TopoDS_Shape& shape, const char* name) {
  // The peer's algorithm works on the triangulation stored in the shape, so the mesh must come
  // before Load. It is made once, outside the timed loop; the facets are planar with straight
  // edges, so the deflection does not alter their form.
  BRepMesh_IncrementalMesh mesh(shape, 0.01);
  // The view direction comes first, then the x axis of the view, which is square to it: 1 - 1 + 0
  // = 0.
  const HLRAlgo_Projector projector(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(1, 1, 1), gp_Dir(1, -1, 0)));
  Counts c;
  for (auto _ : state) {
    // A new algorithm for each run keeps results of the last one from being reused. The time
    // covers loading, the hiding, and the extraction and counting of the edges.
    Handle(HLRBRep_PolyAlgo) algo = new HLRBRep_PolyAlgo();
    algo->Load(shape);
    algo->Projector(projector);
    algo->Update();
    HLRBRep_PolyHLRToShape out;
    out.Update(algo);
    c.visible = edges_of(out.VCompound()) + edges_of(out.OutLineVCompound());
    c.hidden = edges_of(out.HCompound()) + edges_of(out.OutLineHCompound());
  }
  g_counts[std::string("peer ") + name] = c;
  state.counters["visible"] = c.visible;
  state.counters["hidden"] = c.hidden;
}

// A run that fails (a status, or an instance skipped with nothing drawn)
// fails the case: its counts are not a result.
std::map<std::string, std::string> g_failures;

// The host is built once by the caller and run again for each iteration. A failure is kept under
// the bare case name, without "kov ", because main looks it up by that name.
void ours(benchmark::State& state, kov::test::PolyhedraHost& host, const char* name) {
  host.keep = false;
  for (auto _ : state) {
    host.clear_output();
    host.StartComputation();
    const std::string failure = host.run_failure();
    if (!failure.empty()) {
      g_failures[name] = failure;
      state.SkipWithError(failure.c_str());
      break;
    }
  }
  // The break above leaves only the loop; without this return the counts of a failed run would be
  // stored as a result.
  if (state.error_occurred()) return;
  g_counts[std::string("kov ") + name] = {host.visible, host.hidden};
  state.counters["visible"] = host.visible;
  state.counters["hidden"] = host.hidden;
}

// A step of 1.5 leaves a gap of 0.5 between the unit cubes. Both sides place their cubes from this
// list, so the scenes stay equal; each instance refers to table 0, the one cube.
std::vector<kov::test::PolyhedraHost::Instance> grid_instances() {
  std::vector<kov::test::PolyhedraHost::Instance> in;
  for (int i = 0; i < 10; ++i)
    for (int j = 0; j < 10; ++j) in.push_back({0, {1.5 * i, 1.5 * j, 0.0}});
  return in;
}

void BM_kov_grid(benchmark::State& state) {
  kov::fx::Model model;
  const Poly c = cube();
  kov::test::PolyhedraHost host({kov::test::polyline_table(kov::fx::polyhedral_block(c.v, c.f))}, grid_instances());
  ours(state, host, "grid");
}
void BM_peer_grid(benchmark::State& state) {
  const TopoDS_Shape c = peer_shape(cube());
  TopoDS_Compound all;
  BRep_Builder b;
  b.MakeCompound(all);
  for (const auto& in : grid_instances()) {
    // Every cube is a moved copy with its own geometry (the argument true), gathered in one
    // compound that the peer loads as a single shape.
    gp_Trsf t;
    t.SetTranslation(gp_Vec(in.shift[0], in.shift[1], in.shift[2]));
    b.Add(all, BRepBuilderAPI_Transform(c, t, true).Shape());
  }
  peer(state, all, "grid");
}
// The sphere of 2 n^2 facets, n the argument.
void BM_kov_sphere(benchmark::State& state) {
  kov::fx::Model model;
  const Poly s = sphere(static_cast<int>(state.range(0)));
  kov::test::PolyhedraHost host({kov::test::polyline_table(kov::fx::polyhedral_block(s.v, s.f))}, {{0, {0, 0, 0}}});
  // The temporary string lives until the call returns, so the pointer to its characters holds for
  // the whole run.
  ours(state, host, ("sphere/" + std::to_string(state.range(0))).c_str());
}
void BM_peer_sphere(benchmark::State& state) {
  peer(state, peer_shape(sphere(static_cast<int>(state.range(0)))), ("sphere/" + std::to_string(state.range(0))).c_str());
}

// Named Ours/<case> and Peer/<case>, as bench/peers.sh pairs them.
BENCHMARK(BM_kov_grid)->Name("Ours/grid")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_peer_grid)->Name("Peer/grid")->Unit(benchmark::kMillisecond);
// The argument is added to the name, giving "Ours/sphere/32", the key main builds. An option that
// also extends the name, such as a minimum time, would make that lookup miss.
BENCHMARK(BM_kov_sphere)->Name("Ours/sphere")->Arg(32)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_peer_sphere)->Name("Peer/sphere")->Arg(32)->Arg(64)->Unit(benchmark::kMillisecond);

// Keeps each run's time per iteration for the ratios.
class Collect : public benchmark::ConsoleReporter {
 public:
  // Times by full benchmark name, in the unit each benchmark was registered with; they are
  // milliseconds because every one sets that unit.
  std::map<std::string, double> ms;
  void ReportRuns(const std::vector<Run>& runs) override {
    // A later run of the same name replaces the earlier one. The call to the base class below
    // keeps the usual table on the console.
    for (const Run& r : runs) ms[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Collect report;
  benchmark::RunSpecifiedBenchmarks(&report);
  // The first text is the key shared by the benchmark names, g_counts and g_failures, the second
  // is what is printed. The three must be changed together with the registrations above.
  const char* subjects[3][2] = {{"grid", "grid of 10 x 10 unit cubes (600 faces)"},
                                {"sphere/32", "sphere of 2048 planar facets"},
                                {"sphere/64", "sphere of 8192 planar facets"}};
  for (const auto& s : subjects) {
    if (g_failures.count(s[0])) {
      std::printf("hidden lines, %s: kov failed (%s)\n", s[1], g_failures[s[0]].c_str());
      continue;
    }
    // A case left out by a filter is not in the map, and the lookup then gives 0. The ratio is
    // printed as 0.00 when the peer has no time, which avoids a division by zero; 3 ms against 6
    // ms prints 0.50.
    const double k = report.ms["Ours/" + std::string(s[0])], p = report.ms["Peer/" + std::string(s[0])];
    const Counts kc = g_counts["kov " + std::string(s[0])], pc = g_counts["peer " + std::string(s[0])];
    std::printf("hidden lines, %s: kov %.3f ms, peer %.3f ms, ratio kov/peer %.2f; segments visible/hidden: kov %d/%d, peer %d/%d\n",
                s[1], k, p, p > 0 ? k / p : 0.0, kc.visible, kc.hidden, pc.visible, pc.hidden);
  }
  benchmark::Shutdown();
  return 0;
}
