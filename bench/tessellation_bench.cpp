// Surface tessellation through the interface: triangles per second and the
// largest chord error (chord_error of tessellation_case.h, measured once
// after the timed runs); a series of patchworks of growing patch counts.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "kovlxsystem_tables.h"
#include "kovmeshstructure.h"
#include "tessellation_case.h"

namespace {

// z = u^2 + v^2 over the unit square: a curved bi-quadratic patch.
kov::fx::Patch curved() {
  kov::fx::Patch p{3, 3, std::vector<double>(9, 0.0), std::vector<double>(9, 0.0), std::vector<double>(9, 0.0)};
  p.x[1] = 1.0;      // x = u
  p.y[3] = 1.0;      // y = v
  p.z[2] = 1.0;      // u^2
  p.z[6] = 1.0;      // v^2
  return p;
}

enum class Shape { flat, curved, patchwork };

void run(benchmark::State& state, Shape shape) {
  const bool flat_grid = shape == Shape::flat;
  kov::fx::Model m;
  kov::bench::tessellation_tolerances(m);
  int32_t id;
  if (shape == Shape::patchwork) {
    id = kov::bench::paraboloid_patchwork(m);
  } else if (flat_grid) {
    // A flat 20 x 20 square as one patch.
    id = m.id(m.surface(kov::fx::patchwork_record(1, 1, {kov::fx::flat_patch({0, 0, 0}, {20, 0, 0}, {0, 20, 0})})));
  } else {
    id = m.id(m.surface(kov::fx::patchwork_record(1, 1, {curved()})));
  }
  const double sag = 1.0 / state.range(0);
  double triangles = 0;
  for (auto _ : state) triangles += kov::bench::tessellate(id, sag, kov::bench::Surface::none).triangles;
  const kov::bench::Surface which = flat_grid ? kov::bench::Surface::none : kov::bench::Surface::paraboloid;
  state.counters["triangles_per_s"] = benchmark::Counter(triangles, benchmark::Counter::kIsRate);
  state.counters["triangles"] = triangles / std::max<double>(1, state.iterations());
  state.counters["chord_error"] = kov::bench::tessellate(id, sag, which).chord;
}

void BM_FlatSquare20(benchmark::State& s) { run(s, Shape::flat); }
void BM_CurvedPatch(benchmark::State& s) { run(s, Shape::curved); }
void BM_Patchwork20x20(benchmark::State& s) { run(s, Shape::patchwork); }
BENCHMARK(BM_FlatSquare20)->Arg(100);
BENCHMARK(BM_CurvedPatch)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_Patchwork20x20)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000);

// The paraboloid as a patchwork of side x side patches at one sag: the
// growth with the patch count P = side^2.
void BM_PatchworkOfSide(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  kov::fx::Model m;
  kov::bench::tessellation_tolerances(m);
  const int32_t id = m.id(m.surface(kov::fx::patchwork_record(side, side, kov::fx::paraboloid_patches(side))));
  kov::bench::timed_runs(state, kov::bench::Surface::paraboloid,
                         [&](kov::bench::Surface s) { return kov::bench::tessellate(id, 1.0e-3, s); });
  state.counters["patches"] = static_cast<double>(side) * side;
}
BENCHMARK(BM_PatchworkOfSide)->Arg(10)->Arg(20)->Arg(40)->Arg(80)->Unit(benchmark::kMillisecond);

// The exact cube, cylinder and sphere meshed whole; the argument is the
// inverse of the chord tolerance relative to the size (1).
void BM_ExactCube(benchmark::State& s) { kov::bench::solid_runs(s, kov::bench::Solid::cube); }
void BM_Cylinder(benchmark::State& s) { kov::bench::solid_runs(s, kov::bench::Solid::cylinder); }
BENCHMARK(BM_ExactCube)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Cylinder)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
void BM_Sphere(benchmark::State& s) { kov::bench::solid_runs(s, kov::bench::Solid::sphere); }
BENCHMARK(BM_Sphere)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The exact cube at chord 1/10 (12 triangles) meshed after one meshing of
// the sphere at chord 1/N (none for 0), made once before the timed runs in
// the same process: a meshing's cost should be its own, whatever meshings
// the process made before. ExactCube/10 run alone in a process of its own
// is the fresh figure.
void BM_ExactCubeAfterSphere(benchmark::State& state) {
  kov::fx::Model m;
  kov::bench::tessellation_tolerances(m);
  const int32_t cube = kov::bench::exact_solid(m, kov::bench::Solid::cube);
  double before = 0;
  if (state.range(0) > 0) {
    const int32_t sphere = kov::bench::exact_solid(m, kov::bench::Solid::sphere);
    before = kov::bench::tessellate_solid(sphere, kov::bench::Surface::none, 1.0 / state.range(0)).triangles;
  }
  kov::bench::timed_runs(state, kov::bench::Surface::cube,
                         [&](kov::bench::Surface s) { return kov::bench::tessellate_solid(cube, s, 0.1); });
  state.counters["triangles_before"] = before;
}
BENCHMARK(BM_ExactCubeAfterSphere)->Arg(0)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The exact unit cube at a step of 1/N: the triangles grow as N^2, and the
// merging of the short bars the grid leaves along the edges must grow with
// them, not with their square.
void BM_CubeOfStep(benchmark::State& state) {
  kov::fx::Model m;
  kov::bench::tessellation_tolerances(m);
  const int32_t id = kov::bench::exact_solid(m, kov::bench::Solid::cube);
  const double step = 1.0 / static_cast<double>(state.range(0));
  kov::bench::timed_runs(state, kov::bench::Surface::cube,
                         [&](kov::bench::Surface s) { return kov::bench::tessellate_solid(id, s, 0.1, step); });
  state.SetComplexityN(state.range(0) * state.range(0));
}
BENCHMARK(BM_CubeOfStep)->Arg(10)->Arg(20)->Arg(40)->Arg(80)->Unit(benchmark::kMillisecond)->Complexity();

// A model of N unit cubes, each meshed once per run at chord 1/10: the work
// of one cube's meshing should not grow with the rest of the model.
void BM_CubesOfAModel(benchmark::State& state) {
  kov::fx::Model m;
  kov::bench::tessellation_tolerances(m);
  std::vector<int32_t> ids;
  for (int64_t k = 0; k < state.range(0); ++k) ids.push_back(kov::bench::exact_solid(m, kov::bench::Solid::cube));
  double triangles = 0;
  for (auto _ : state) {
    triangles = 0;
    for (int32_t id : ids) triangles += kov::bench::tessellate_solid(id, kov::bench::Surface::none, 0.1).triangles;
  }
  state.counters["triangles"] = triangles;
  state.counters["seconds_per_cube"] = benchmark::Counter(
      static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CubesOfAModel)->Arg(10)->Arg(30)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond)->Complexity();

// The mesh structure of the half side of a cylinder of radius 1 and
// height 2 (two patches) at a step of 1/N: its grid nodes grow as N^2, and
// the insertion of the grid nodes along the grid bars and the links of the
// bars to their vertices must grow with them, not with their square.
void BM_CylinderFaceStructure(benchmark::State& state) {
  kov::fx::Model m;
  m.tolerance_set({1e-6, 1e-6, 1.0e6, 1.0e-12, 0.0, 1.0});
  const kov::fx::Solid c = kov::fx::meshing_cylinder(m, 1.0, 2.0, 21);
  int32_t st = 0;
  yszyui(&st);
  const int32_t id = m.id(c.faces[2]), row2 = 0, normals = 0;
  const double sag = 0.5, step = 1.0 / static_cast<double>(state.range(0)), v4 = std::min(step, 1e-3);
  double vertices = 0;
  for (auto _ : state) {
    int32_t structure = 0, status = 0;
    if (yszbcv(&id, &row2, &sag, &step, &sag, &v4, &normals, &structure, &status) != 0) {
      state.SkipWithError("the structure was refused");
      break;
    }
    int32_t rows[36] = {};
    const int32_t first = 1, n = 36;
    yutrea(&structure, &first, &n, rows, &st);
    vertices = rows[2];
    yszend(&structure, &st);
  }
  yszyuf(&st);
  state.counters["vertices"] = vertices;
  state.SetComplexityN(state.range(0) * state.range(0));
}
BENCHMARK(BM_CylinderFaceStructure)->Arg(25)->Arg(50)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
