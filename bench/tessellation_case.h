// The tessellation case shared by the benchmarks and the peer comparison:
// the paraboloid z = x^2 + y^2 over the unit square as a 20 x 20 patchwork,
// tessellated through gcwtri, counting the triangles and measuring the
// largest chord error at the triangles' centres; and the exact solids (the
// unit cube, a cylinder of radius 1 and height 2) meshed whole through
// gcwtrr, their chord error measured against the exact surfaces; and a
// sphere of radius 1 whose patches shrink to a point at the poles.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "kov/lxsyscomd.h"
#include "kovfixtures.h"
#include "kovlxsystem.h"
#include "kovtessellation.h"

namespace kov::bench {

// Patches per side of the paraboloid patchwork.
inline constexpr int kPatchworkSide = 20;

// The model's tolerances for the tessellation runs (the sag limits are the
// second and third reals).
inline void tessellation_tolerances(kov::fx::Model& m) {
  m.tolerance_set({0.1, 1e-6, 1e6, 1e-12, 0.0, 0.01, 0, 0, 0, 0, 0, 0});
}

// The paraboloid patchwork in m; answers its identifier.
inline int32_t paraboloid_patchwork(kov::fx::Model& m) {
  return m.id(m.surface(kov::fx::patchwork_record(kPatchworkSide, kPatchworkSide,
                                                  kov::fx::paraboloid_patches(kPatchworkSide))));
}

struct Tessellated {
  double triangles = 0;  // triangles of the strips and fans
  double chord = 0;      // largest |z - (x^2 + y^2)| at a triangle's centre
};

// Tessellates surface `id` once at `sag` (no step limit) and frees the
// tables. With `paraboloid`, measures the chord error against z = x^2 + y^2.
inline Tessellated tessellate(int32_t id, double sag, bool paraboloid) {
  const double step = 1e6;
  const int32_t context = 0;
  int32_t ph = 0, po = 0, pc = 0, nh = 0, no = 0, nc = 0, th = 0, to = 0, tc = 0, st = 0;
  int32_t* tb = reinterpret_cast<int32_t*>(utili3);
  gcwtri(&context, &id, &sag, &step, utili1, &ph, &po, &pc, utili2, &nh, &no, &nc, tb, &th, &to, &tc, &st);
  Tessellated out;
  // Strips: n entries give n - 2 triangles.
  for (int32_t w = 0; w < tc;) {
    const int32_t n = tb[to + w + 5];
    out.triangles += n - 2;
    if (paraboloid)
      for (int32_t k = 0; k + 2 < n; ++k) {
        const double* p[3];
        for (int q = 0; q < 3; ++q) p[q] = utili1 + po + 3 * (tb[to + w + 6 + k + q] - 1);
        const double x = (p[0][0] + p[1][0] + p[2][0]) / 3, y = (p[0][1] + p[1][1] + p[2][1]) / 3;
        const double z = (p[0][2] + p[1][2] + p[2][2]) / 3;
        out.chord = std::max(out.chord, std::fabs(z - (x * x + y * y)));
      }
    w += 6 + n;
  }
  for (int32_t* h : {&ph, &nh, &th})
    if (*h) detes(h);
  return out;
}

// The exact solids of the solid runs: a unit of size 1 (the cube's side, the
// cylinder's and the sphere's radius).
enum class Solid { cube, cylinder, sphere };
inline constexpr double kCylinderHeight = 2.0;

// The solid in m, with the curves of its edges in its faces' parameters;
// answers its identifier.
inline int32_t exact_solid(kov::fx::Model& m, Solid which) {
  if (which == Solid::cube) {
    const kov::fx::Solid s = m.cube();
    kov::fx::plane_parameter_curves(m, s);
    return m.id(s.volume);
  }
  if (which == Solid::sphere) return m.id(kov::fx::meshing_sphere(m, 1.0, 21).volume);
  return m.id(kov::fx::meshing_cylinder(m, 1.0, kCylinderHeight, 21).volume);
}

// Distance of a point from the solid's exact boundary near it (the cube's
// faces are flat: 0).
inline double off_surface(Solid which, const double* p) {
  if (which == Solid::cube) return 0.0;
  if (which == Solid::sphere) return std::fabs(std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]) - 1.0);
  if (std::fabs(p[2]) < 1e-9 || std::fabs(p[2] - kCylinderHeight) < 1e-9) return 0.0;
  return std::fabs(std::hypot(p[0], p[1]) - 1.0);
}

// Meshes the solid `id` once at `sag` and `step` (by default no step limit)
// through gcwtrr and frees the tables; the chord error is the largest
// distance from the exact surface at the triangles' centres and side
// midpoints.
inline Tessellated tessellate_solid(int32_t id, Solid which, double sag, double step = 1e6) {
  const int32_t context = 0, none = 0;
  int32_t ph = 0, po = 0, pc = 0, nh = 0, no = 0, nc = 0, th = 0, to = 0, tc = 0, ch = 0, co = 0, cc = 0, rh = 0,
          ro = 0, rc = 0, st = 0;
  int32_t* tb = reinterpret_cast<int32_t*>(utili3);
  gcwtrr(&context, &id, &none, &id, &sag, &step, utili1, &ph, &po, &pc, utili2, &nh, &no, &nc, tb, &th, &to, &tc,
         reinterpret_cast<int32_t*>(utili4), &ch, &co, &cc, reinterpret_cast<int32_t*>(utili5), &rh, &ro, &rc, &st);
  Tessellated out;
  auto point = [&](int32_t k) { return utili1 + po + 3 * (k - 1); };
  auto measure = [&](int32_t a, int32_t b, int32_t c) {
    out.triangles += 1;
    const double *p = point(a), *q = point(b), *r = point(c);
    double probes[4][3];
    for (int k = 0; k < 3; ++k) {
      probes[0][k] = (p[k] + q[k] + r[k]) / 3;
      probes[1][k] = (p[k] + q[k]) / 2;
      probes[2][k] = (q[k] + r[k]) / 2;
      probes[3][k] = (r[k] + p[k]) / 2;
    }
    for (const auto& x : probes) out.chord = std::max(out.chord, off_surface(which, x));
  };
  // Primitives: six header words, then n point numbers (1 a strip, 2
  // separate triangles, 3 a fan).
  for (int32_t w = 0; w + 6 <= tc;) {
    const int32_t type = tb[to + w + 4], n = tb[to + w + 5];
    const int32_t* v = tb + to + w + 6;
    if (type == 1)
      for (int32_t i = 0; i + 2 < n; ++i) measure(v[i], v[i + 1], v[i + 2]);
    if (type == 2)
      for (int32_t i = 0; i + 2 < n; i += 3) measure(v[i], v[i + 1], v[i + 2]);
    if (type == 3)
      for (int32_t i = 1; i + 1 < n; ++i) measure(v[0], v[i], v[i + 1]);
    w += 6 + n;
  }
  for (int32_t* h : {&ph, &nh, &th, &ch, &rh})
    if (*h) detes(h);
  return out;
}

// Times `run` (answering a Tessellated) and reports the triangles and the
// chord error of the last run.
template <class Run>
void timed_runs(benchmark::State& state, Run run) {
  Tessellated t;
  for (auto _ : state) {
    t = run();
    benchmark::DoNotOptimize(t);
  }
  state.counters["triangles"] = t.triangles;
  state.counters["chord_error"] = t.chord;
}

// The solid meshed whole; the state's argument is the inverse of the chord
// tolerance relative to the size.
inline void solid_runs(benchmark::State& state, Solid which) {
  kov::fx::Model m;
  tessellation_tolerances(m);
  const int32_t id = exact_solid(m, which);
  const double sag = 1.0 / state.range(0);
  timed_runs(state, [&] { return tessellate_solid(id, which, sag); });
}

}  // namespace kov::bench
