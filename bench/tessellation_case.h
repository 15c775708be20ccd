// The tessellation case shared by the benchmarks and the peer comparison:
// the paraboloid z = x^2 + y^2 over the unit square as a 20 x 20 patchwork,
// tessellated through gcwtri; the exact solids (the unit cube, a cylinder of
// radius 1 and height 2, a sphere of radius 1 whose patches shrink to a
// point at the poles) meshed whole through gcwtrr. Both sides of a
// comparison are measured by one rule, chord_error: the largest distance
// between a triangle and the exact surface, taken where it is largest (the
// triangle's point nearest the sphere's centre or the cylinder's axis; on
// the paraboloid, the point of largest height above the surface, which is
// the centre of the triangle's circle seen from above, kept inside the
// triangle). The measure runs outside the timed loops.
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

// The exact surface a mesh is measured against (none: not measured).
enum class Surface { none, paraboloid, cube, cylinder, sphere };
inline constexpr double kCylinderHeight = 2.0;

using Point = std::array<double, 3>;

inline Point sub(const Point& a, const Point& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline double dot(const Point& a, const Point& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline Point cross(const Point& a, const Point& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline double norm(const Point& a) { return std::sqrt(dot(a, a)); }
// a + t (b - a)
inline Point along(const Point& a, const Point& b, double t) {
  return {a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1]), a[2] + t * (b[2] - a[2])};
}

// The point of segment ab nearest to p.
inline Point nearest_on_segment(const Point& a, const Point& b, const Point& p) {
  const Point d = sub(b, a);
  const double l = dot(d, d);
  return l > 0 ? along(a, b, std::clamp(dot(sub(p, a), d) / l, 0.0, 1.0)) : a;
}

// The point of triangle abc nearest to p; a triangle flattened to a segment
// (as a wall of the cylinder seen along its axis) is taken as its sides.
inline Point nearest_on_triangle(const Point& a, const Point& b, const Point& c, const Point& p) {
  Point best = nearest_on_segment(a, b, p);
  for (const Point& q : {nearest_on_segment(b, c, p), nearest_on_segment(c, a, p)})
    if (dot(sub(q, p), sub(q, p)) < dot(sub(best, p), sub(best, p))) best = q;
  const Point n = cross(sub(b, a), sub(c, a));
  const double nn = dot(n, n), size = std::max({dot(sub(b, a), sub(b, a)), dot(sub(c, a), sub(c, a)), 1e-300});
  if (nn <= 1e-24 * size * size) return best;
  const Point q = along(p, sub(p, n), dot(sub(p, a), n) / nn);  // p projected on the plane
  if (dot(cross(sub(b, a), sub(q, a)), n) >= 0 && dot(cross(sub(c, b), sub(q, b)), n) >= 0 &&
      dot(cross(sub(a, c), sub(q, c)), n) >= 0)
    return q;
  return best;
}

// Distance of p from the paraboloid z = x^2 + y^2: the nearest point lies
// in the plane through the axis and p, at the radius rho solving
// 2 rho^3 + (1 - 2 z) rho = r (Newton's rule from rho = r).
inline double off_paraboloid(const Point& p) {
  const double r = std::hypot(p[0], p[1]);
  double rho = r;
  for (int k = 0; k < 50; ++k) {
    const double g = 2 * rho * rho * rho + (1 - 2 * p[2]) * rho - r, dg = 6 * rho * rho + 1 - 2 * p[2];
    if (dg <= 0) break;
    const double step = g / dg;
    rho -= step;
    if (std::fabs(step) <= 1e-16 * (1 + rho)) break;
  }
  return std::hypot(rho - r, rho * rho - p[2]);
}

// The largest distance between triangle abc and the exact surface.
inline double chord_error(Surface which, const Point& a, const Point& b, const Point& c) {
  switch (which) {
    case Surface::none:
    case Surface::cube:  // flat faces
      return 0.0;
    case Surface::sphere: {
      // |p| is convex: its least value is at the triangle's point nearest
      // the centre, its largest at a corner.
      const Point o{0, 0, 0};
      const double inner = 1.0 - norm(nearest_on_triangle(a, b, c, o));
      return std::max({inner, norm(a) - 1.0, norm(b) - 1.0, norm(c) - 1.0});
    }
    case Surface::cylinder: {
      // The discs are flat; on the side the distance from the axis is
      // convex and least at the point nearest the axis.
      const auto on = [](const Point& p, double z) { return std::fabs(p[2] - z) < 1e-9; };
      if ((on(a, 0) && on(b, 0) && on(c, 0)) || (on(a, kCylinderHeight) && on(b, kCylinderHeight) &&
                                                 on(c, kCylinderHeight)))
        return 0.0;
      const Point o{0, 0, 0}, a2{a[0], a[1], 0}, b2{b[0], b[1], 0}, c2{c[0], c[1], 0};
      const double inner = 1.0 - norm(nearest_on_triangle(a2, b2, c2, o));
      return std::max({inner, norm(a2) - 1.0, norm(b2) - 1.0, norm(c2) - 1.0});
    }
    case Surface::paraboloid: {
      // The plane's height above z = x^2 + y^2 is R^2 - |p - f|^2 in the
      // plan, f and R the centre and radius of the circle through the
      // corners' plan positions: largest at the triangle's point nearest f.
      const Point a2{a[0], a[1], 0}, b2{b[0], b[1], 0}, c2{c[0], c[1], 0};
      const Point u = sub(b2, a2), v = sub(c2, a2);
      const double d = 2 * (u[0] * v[1] - u[1] * v[0]);
      Point probe = {(a[0] + b[0] + c[0]) / 3, (a[1] + b[1] + c[1]) / 3, (a[2] + b[2] + c[2]) / 3};
      double worst = off_paraboloid(probe);
      for (const Point& m : {along(a, b, 0.5), along(b, c, 0.5), along(c, a, 0.5)})
        worst = std::max(worst, off_paraboloid(m));
      if (std::fabs(d) > 1e-300) {
        const double uu = dot(u, u), vv = dot(v, v);
        const Point f{a2[0] + (v[1] * uu - u[1] * vv) / d, a2[1] + (u[0] * vv - v[0] * uu) / d, 0};
        const Point q = nearest_on_triangle(a2, b2, c2, f);
        // Back onto the triangle's plane: q's barycentric weights in the plan.
        const double area = u[0] * v[1] - u[1] * v[0];
        const Point w = sub(q, a2);
        const double wb = (w[0] * v[1] - w[1] * v[0]) / area, wc = (u[0] * w[1] - u[1] * w[0]) / area;
        probe = {a[0] + wb * (b[0] - a[0]) + wc * (c[0] - a[0]), a[1] + wb * (b[1] - a[1]) + wc * (c[1] - a[1]),
                 a[2] + wb * (b[2] - a[2]) + wc * (c[2] - a[2])};
        worst = std::max(worst, off_paraboloid(probe));
      }
      return worst;
    }
  }
  return 0.0;
}

struct Tessellated {
  double triangles = 0;  // triangles of the strips, separate triangles and fans
  double chord = 0;      // largest chord_error of a triangle
};

// Calls visit(a, b, c) with the point numbers of every triangle of the
// primitives in tb[to .. to + tc): six header words, then n point numbers
// (type 1 a strip, 2 separate triangles, 3 a fan).
template <class Visit>
void for_each_triangle(const int32_t* tb, int32_t to, int32_t tc, Visit visit) {
  for (int32_t w = 0; w + 6 <= tc;) {
    const int32_t type = tb[to + w + 4], n = tb[to + w + 5];
    const int32_t* v = tb + to + w + 6;
    if (type == 1)
      for (int32_t i = 0; i + 2 < n; ++i) visit(v[i], v[i + 1], v[i + 2]);
    if (type == 2)
      for (int32_t i = 0; i + 2 < n; i += 3) visit(v[i], v[i + 1], v[i + 2]);
    if (type == 3)
      for (int32_t i = 1; i + 1 < n; ++i) visit(v[0], v[i], v[i + 1]);
    w += 6 + n;
  }
}

// Counts the triangles of the output tables (points from utili1 + po) and,
// unless `which` is none, measures their chord error.
inline Tessellated measure_tables(Surface which, int32_t po, const int32_t* tb, int32_t to, int32_t tc) {
  Tessellated out;
  auto point = [&](int32_t k) {
    const double* p = utili1 + po + 3 * (k - 1);
    return Point{p[0], p[1], p[2]};
  };
  for_each_triangle(tb, to, tc, [&](int32_t a, int32_t b, int32_t c) {
    out.triangles += 1;
    if (which != Surface::none) out.chord = std::max(out.chord, chord_error(which, point(a), point(b), point(c)));
  });
  return out;
}

// Tessellates surface `id` once at `sag` (no step limit), counts and
// measures against `which`, and frees the tables.
inline Tessellated tessellate(int32_t id, double sag, Surface which) {
  const double step = 1e6;
  const int32_t context = 0;
  int32_t ph = 0, po = 0, pc = 0, nh = 0, no = 0, nc = 0, th = 0, to = 0, tc = 0, st = 0;
  int32_t* tb = reinterpret_cast<int32_t*>(utili3);
  gcwtri(&context, &id, &sag, &step, utili1, &ph, &po, &pc, utili2, &nh, &no, &nc, tb, &th, &to, &tc, &st);
  const Tessellated out = measure_tables(which, po, tb, to, tc);
  for (int32_t* h : {&ph, &nh, &th})
    if (*h) detes(h);
  return out;
}

// The exact solids of the solid runs: a unit of size 1 (the cube's side, the
// cylinder's and the sphere's radius).
enum class Solid { cube, cylinder, sphere };

inline Surface surface_of(Solid which) {
  return which == Solid::cube ? Surface::cube : which == Solid::sphere ? Surface::sphere : Surface::cylinder;
}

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

// Meshes the solid `id` once at `sag` and `step` (by default no step limit)
// through gcwtrr, counts and measures against `which`, and frees the tables.
inline Tessellated tessellate_solid(int32_t id, Surface which, double sag, double step = 1e6) {
  const int32_t context = 0, none = 0;
  int32_t ph = 0, po = 0, pc = 0, nh = 0, no = 0, nc = 0, th = 0, to = 0, tc = 0, ch = 0, co = 0, cc = 0, rh = 0,
          ro = 0, rc = 0, st = 0;
  int32_t* tb = reinterpret_cast<int32_t*>(utili3);
  gcwtrr(&context, &id, &none, &id, &sag, &step, utili1, &ph, &po, &pc, utili2, &nh, &no, &nc, tb, &th, &to, &tc,
         reinterpret_cast<int32_t*>(utili4), &ch, &co, &cc, reinterpret_cast<int32_t*>(utili5), &rh, &ro, &rc, &st);
  const Tessellated out = measure_tables(which, po, tb, to, tc);
  for (int32_t* h : {&ph, &nh, &th, &ch, &rh})
    if (*h) detes(h);
  return out;
}

// Times run(Surface::none) (a tessellation answering a Tessellated, counted
// but not measured), then runs it once more measured against `which` for
// the counters: triangles and chord error.
template <class Run>
void timed_runs(benchmark::State& state, Surface which, Run run) {
  for (auto _ : state) benchmark::DoNotOptimize(run(Surface::none));
  const Tessellated t = run(which);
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
  timed_runs(state, surface_of(which), [&](Surface s) { return tessellate_solid(id, s, sag); });
}

}  // namespace kov::bench
