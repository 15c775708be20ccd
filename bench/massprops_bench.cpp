// Exact mass properties of polyhedral solids: a box, and a cylinder of
// radius 1 and height 2 approximated by n facets (n = 16 to 4,096). Time per
// computation of the 14-word record; the counter "error" is the relative
// error of the volume against the closed form of the shape it stands for
// (the box exactly, the round cylinder pi r^2 h for the faceted one).
// The same cylinder as an exact volume, its side a patchwork whose x and y
// are nc terms of the series of the cosine and sine (nc = 5 to 21: the
// tolerance of the surface, and the model's length tolerances no finer than
// the gap its quarters leave), integrated by the Newton-Cotes rule: time per
// record, relative errors of the volume ("error") and of Izz ("izz_error"),
// the surface's own deviation from the circle ("surface_error") and the
// length tolerance ("tolerance"). A case whose computation answers a status
// fails with it. That
// cylinder cut finer, its side a patchwork of around x rows patches: the
// growth with the number of patches. The solids the generation makes of a
// torus node (radii 3 and 1: its 4 x 4 patches of 21 x 21 terms) and of a
// cylinder node (radius 1, height 2), integrated exactly over their faces.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "kovchecking.h"
#include "kovfixtures.h"
#include "kovgeneration.h"
#include "kovgeometry_offsets.h"
#include "kovlxgutil.h"
#include "kovsolidtree.h"
#include "kov/legacy.h"

namespace {

// A computation that answers a status fails its case: the record is then
// no result, and the time is not that of a computation.
bool failed(benchmark::State& state, int32_t status) {
  if (status == 0) return false;
  state.SkipWithError(("status " + std::to_string(status)).c_str());
  return true;
}

void run(benchmark::State& state, kov::fx::Model& m, int32_t solid, double exact) {
  const int32_t one = 1, kind = 1;
  double record[14];
  unsigned char existed = 0;
  int32_t status = 0;
  for (auto _ : state) {
    sold13(&solid, &one, &kind, record, &existed, &status);
    benchmark::DoNotOptimize(record);
    if (failed(state, status)) return;
  }
  state.counters["error"] = std::fabs(record[1] - exact) / exact;
  state.counters["status"] = status;
  (void)m;
}

void Box(benchmark::State& state) {
  kov::fx::Model m;
  m.tolerance_set({1e-6, 1e-6, 1e6, 1e-10, 0, 0, 0, 0, 0, 0, 0, 1e-12});
  const int32_t box = kov::fx::polyhedral_box(m, {1, 2, 3}, {4, 6, 8});
  run(state, m, box, 3.0 * 4.0 * 5.0);
}
BENCHMARK(Box);

void FacetedCylinder(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  kov::fx::Model m;
  m.tolerance_set({1e-6, 1e-6, 1e6, 1e-10, 0, 0, 0, 0, 0, 0, 0, 1e-12});
  const int32_t solid = kov::fx::polyhedral_cylinder(m, n, 1.0, 2.0);
  run(state, m, solid, std::acos(-1.0) * 2.0);
}
BENCHMARK(FacetedCylinder)->RangeMultiplier(4)->Range(16, 4096);

void ExactCylinder(benchmark::State& state) {
  const int nc = static_cast<int>(state.range(0));
  const double pi = std::acos(-1.0), value = 0.0;
  // The end of a quarter: the radius of the series there (its worst place)
  // and how far it is from the start of the next quarter, where the
  // series of that one starts on the circle.
  double x = 0.0, y = 0.0, f = 1.0;
  for (int i = 0; i < nc; ++i) {
    x += f * std::cos(i * pi / 2);
    y += f * std::sin(i * pi / 2);
    f *= (pi / 2) / (i + 1);
  }
  const double surface_error = std::fabs(std::hypot(x, y) - 1.0), gap = std::hypot(x, y - 1.0);
  // The model's lengths are only as close as its surface: with fewer
  // terms the quarters end further from one another than 1e-6, the seam
  // of the side does not close at that tolerance and the volume is
  // refused as open. The length tolerances are then the gap's (the
  // closing of the shells allows ten times the second).
  const double length = std::fmax(1e-6, gap);
  kov::fx::Model m;
  m.tolerance_set({length, length, 1e6, 1e-10, 0, 0, 0, 0, 0, 0, 0, 1e-12});
  const int32_t volume = kov::fx::curve_cylinder(m, 1.0, 2.0, nc);
  double record[15];
  int32_t n = 0, status = 0;
  for (auto _ : state) {
    ansvo(&volume, &n, &value, record, &status);
    benchmark::DoNotOptimize(record);
    if (failed(state, status)) return;
  }
  const double vol = pi * 2.0, izz = vol / 2;
  state.counters["error"] = std::fabs(record[1] - vol) / vol;
  state.counters["izz_error"] = std::fabs(record[7] - izz) / izz;
  state.counters["surface_error"] = surface_error;
  state.counters["tolerance"] = length;
  state.counters["status"] = status;
}
BENCHMARK(ExactCylinder)->DenseRange(5, 21, 4);

const double kPi = std::acos(-1.0);

// The cylinder x^2 + y^2 = 1, 0 <= z <= 2 as an exact volume: its side a
// patchwork of `around` patches about the axis (21 terms of the series of
// the cosine and sine over each one's part of the turn) by `rows` along the
// height, its discs bounded by circles of `around` arcs.
int32_t patch_cylinder(kov::fx::Model& m, int around, int rows) {
  const int nc = 21;
  const double h = 2.0;
  std::vector<std::vector<double>> c(static_cast<std::size_t>(around)), s(c.size());
  for (int i = 0; i < around; ++i) kov::geo::angle_series(1.0, 2 * kPi * i / around, 2 * kPi / around, nc, &c[i], &s[i]);
  std::vector<kov::fx::Patch> patches;
  for (int i = 0; i < around; ++i)
    for (int j = 0; j < rows; ++j) {
      kov::fx::Patch p{nc, 2, std::vector<double>(2 * nc, 0.0), std::vector<double>(2 * nc, 0.0),
                       std::vector<double>(2 * nc, 0.0)};
      for (int k = 0; k < nc; ++k) p.x[k] = c[i][k], p.y[k] = s[i][k];
      p.z[0] = h * j / rows;
      p.z[nc] = h / rows;
      patches.push_back(p);
    }
  const int32_t side = m.surface(kov::fx::patchwork_record(around, rows, patches));
  const int32_t bottom_plane = m.plane({0, 0, 0}, {0, 1, 0}, {1, 0, 0}), top_plane = m.plane({0, 0, h}, {1, 0, 0}, {0, 1, 0});
  std::vector<kov::fx::FaceArc> bottom, top, low, high, seam_end, seam_start;
  for (int i = 0; i < around; ++i) {
    // The bottom circle runs the other way round in its plane's (u, v).
    bottom.push_back({1, 1, s[i], c[i]});
    top.push_back({1, 1, c[i], s[i]});
    low.push_back({i + 1, 1, {0.0, 1.0}, {0.0, 0.0}});
    high.push_back({i + 1, rows, {0.0, 1.0}, {1.0, 0.0}});
  }
  for (int j = 1; j <= rows; ++j) {
    seam_end.push_back({around, j, {1.0, 0.0}, {0.0, 1.0}});
    seam_start.push_back({1, j, {0.0, 0.0}, {0.0, 1.0}});
  }
  auto curve = [&](int32_t support, const std::vector<kov::fx::FaceArc>& arcs) {
    const int n = static_cast<int>(arcs.size());
    return m.face_curve(support, kov::fx::face_curve_record(arcs), kov::fx::range_record(1, 0.0, n, 1.0));
  };
  const int32_t lower = kov::fx::curve_face(m, {curve(bottom_plane, bottom)}, {-1});
  const int32_t upper = kov::fx::curve_face(m, {curve(top_plane, top)}, {1});
  const int32_t lateral = kov::fx::curve_face(
      m, {curve(side, low), curve(side, seam_end), curve(side, high), curve(side, seam_start)}, {1, 1, -1, -1});
  return kov::fx::curve_volume(m, {lower, upper, lateral});
}

// The relative errors of a record's volume and Izz against their closed
// forms, and the status it came with.
void record_counters(benchmark::State& state, const double* record, double want_vol, double want_izz,
                     int32_t status) {
  state.counters["error"] = std::fabs(record[1] - want_vol) / want_vol;
  state.counters["izz_error"] = std::fabs(record[7] - want_izz) / want_izz;
  state.counters["status"] = status;
}

// Exact volumes: time per record through ansvo.
void exact_runs(benchmark::State& state, int32_t volume, double want_vol, double want_izz) {
  const double value = 0.0;
  double record[15];
  int32_t n = 0, status = 0;
  for (auto _ : state) {
    ansvo(&volume, &n, &value, record, &status);
    benchmark::DoNotOptimize(record);
    if (failed(state, status)) return;
  }
  record_counters(state, record, want_vol, want_izz, status);
}

void CylinderOfPatches(benchmark::State& state) {
  kov::fx::Model m;
  m.tolerance_set({1e-6, 1e-6, 1e6, 1e-10, 0, 0, 0, 0, 0, 0, 0, 1e-12});
  const int around = static_cast<int>(state.range(0)), rows = static_cast<int>(state.range(1));
  exact_runs(state, patch_cylinder(m, around, rows), 2 * kPi, kPi);
  state.counters["patches"] = around * rows;
  state.SetComplexityN(around * rows);
}
BENCHMARK(CylinderOfPatches)->Args({4, 1})->Args({8, 2})->Args({16, 4})->Args({32, 8})->Complexity();

// The solid the generation makes of a node, integrated through sold13.
void generated_runs(benchmark::State& state, int32_t node, double want_vol, double want_izz) {
  const int32_t option = -1;
  int32_t solid = 0, status = 0;
  if (sogenr(&node, prxcre, &option, &solid, &status) != 0 || status != 0) {
    state.SkipWithError("generation");
    return;
  }
  int32_t a = 0, b = 0, c = 0, blocks = 0;
  adrpso(&solid, &a, &b, &c, &blocks, &status);
  const int32_t kind = 1;
  double record[14] = {0.0};
  unsigned char existed = 0;
  for (auto _ : state) {
    sold13(&solid, &blocks, &kind, record, &existed, &status);
    benchmark::DoNotOptimize(record);
    if (failed(state, status)) return;
  }
  record_counters(state, record, want_vol, want_izz, status);
}

void GeneratedTorus(benchmark::State& state) {
  kov::fx::Model m;
  m.tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 1e-9});
  std::vector<double> r(11, 0.0);
  r[3] = 3.0, r[4] = 1.0, r[10] = 1.0;  // radii, centre 0, axis z
  const double vol = 2 * kPi * kPi * 3.0, izz = vol * (9.0 + 0.75);
  generated_runs(state, m.element(255, 11, {{14, r}}), vol, izz);
}
BENCHMARK(GeneratedTorus)->Unit(benchmark::kMillisecond);

void GeneratedCylinder(benchmark::State& state) {
  kov::fx::Model m;
  m.tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 1e-9});
  std::vector<double> r(12, 0.0);
  kov::store<int32_t>(r.data(), 24, 1);  // one cylinder
  r[4] = 1.0, r[11] = 2.0;               // radius, centres 0 and (0, 0, 2)
  generated_runs(state, m.element(255, 7, {{14, r}}), 2 * kPi, kPi);
}
BENCHMARK(GeneratedCylinder)->Unit(benchmark::kMillisecond);

}  // namespace
