// The chain the roads run on every solid they make: the solid meshed through
// the triangle-table interface (closed, on the exact boundary), integrated
// for its mass properties, drawn with its hidden lines along (1, 1, 1) as a
// model element, and given a mesh structure for each of its faces, every
// figure checked against the exact solid: its boundary as an implicit
// function, its edges as curves, its area, volume, centre and moments in
// closed form. The shapes of the common exact solids are here too. The
// program's trace hook is defined with the chain (roads_chain.cpp): the
// other sources define KOV_TRACEHOOK_READER before including tracehook.h.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "hlr_host.h"
#include "kovcdbentity.h"
#include "kovfixtures.h"
#include "kovgeometry.h"
#include "kovlxgutil.h"
#include "kovlxgutil_hiddenlines.h"
#include "kovsolidtree.h"
#include "roads_volumes.h"
#include "toposcript.h"

namespace kov::roads {

using Vec = std::array<double, 3>;
constexpr double kPi = 3.141592653589793;

inline Vec add(const Vec& a, const Vec& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
inline Vec sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline Vec mul(double s, const Vec& a) { return {s * a[0], s * a[1], s * a[2]}; }
inline double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline double norm(const Vec& a) { return std::sqrt(dot(a, a)); }
inline Vec cross(const Vec& a, const Vec& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// A piece of an edge of the exact solid: a segment from a to b, or an arc
// of the circle of centre c, radius r in the plane spanned by the unit
// vectors x and y, from angle a0 to a1.
struct Piece {
  bool arc = false;
  Vec a{}, b{}, c{}, x{}, y{};
  double r = 0, a0 = 0, a1 = 0;
  static Piece segment(const Vec& a, const Vec& b) {
    Piece p;
    p.a = a, p.b = b;
    return p;
  }
  static Piece circle(const Vec& c, const Vec& x, const Vec& y, double r, double a0 = 0, double a1 = 2 * kPi) {
    Piece p;
    p.arc = true, p.c = c, p.x = x, p.y = y, p.r = r, p.a0 = a0, p.a1 = a1;
    return p;
  }
  double distance(const Vec& q) const {
    if (!arc) {
      const Vec d = sub(b, a);
      const double t = std::clamp(dot(sub(q, a), d) / dot(d, d), 0.0, 1.0);
      return norm(sub(q, add(a, mul(t, d))));
    }
    const Vec d = sub(q, c);
    double t = std::atan2(dot(d, y), dot(d, x));
    while (t < a0) t += 2 * kPi;
    double best = HUGE_VAL;
    for (double s : {std::min(t, a1), a0, a1}) {
      const Vec on = add(c, add(mul(r * std::cos(s), x), mul(r * std::sin(s), y)));
      best = std::min(best, norm(sub(q, on)));
    }
    return best;
  }
};

// The exact solid of a road: its boundary as the zero set of a function
// negative inside (the distance to the boundary near it), its edges, and
// its area, volume and centre in closed form. `fitted` when a support
// holds its surface within a fit rather than exactly; `radius` the
// smallest radius of curvature of its curved faces (0: all faces planar).
struct Exact {
  std::function<double(const Vec&)> f;
  std::vector<Piece> edges;
  double area = 0, volume = 0, radius = 0;
  Vec centre{};
  // The moments of inertia about the centre along the axes, of a density
  // of 1 (0: not given).
  Vec inertia{};
  bool fitted = false;
  // The bound on the centre's error relative to the size where the
  // integration's rules reach no closer (0: that of the volume).
  double centre_bound = 0;
  double edge_distance(const Vec& q) const {
    double d = HUGE_VAL;
    for (const Piece& p : edges) d = std::min(d, p.distance(q));
    return d;
  }
  Vec gradient(const Vec& q) const {
    const double h = 1e-6;
    Vec g{};
    for (int k = 0; k < 3; ++k) {
      Vec a = q, b = q;
      a[k] -= h, b[k] += h;
      g[k] = (f(b) - f(a)) / (2 * h);
    }
    return g;
  }
};

// Signed distance to the planes' intersection of half spaces n.p <= d (n
// unit): the largest of n.p - d.
inline double halves(const Vec& p, const std::vector<std::pair<Vec, double>>& planes) {
  double s = -HUGE_VAL;
  for (const auto& [n, d] : planes) s = std::max(s, dot(n, p) - d);
  return s;
}

// The records of a generation node.
inline std::vector<double> reals(std::size_t n) { return std::vector<double>(n, 0.0); }
inline void hang(int32_t node, const std::vector<int32_t>& sons) {
  for (int32_t c : sons) {
    const int32_t one = 1, code = 0;
    int32_t first = 0, count = 0, st = 0;
    ajopar(&node, &one, &code, &c, &first, &count, &st);
  }
}

constexpr Vec X{1, 0, 0}, Y{0, 1, 0}, Z{0, 0, 1};

// The box of edges e from its corner p.
inline Exact box(const Vec& p, const Vec& e) {
  Exact x;
  x.f = [=](const Vec& q) {
    return halves(q, {{X, p[0] + e[0]}, {mul(-1, X), -p[0]}, {Y, p[1] + e[1]}, {mul(-1, Y), -p[1]},
                      {Z, p[2] + e[2]}, {mul(-1, Z), -p[2]}});
  };
  for (int k = 0; k < 3; ++k)
    for (int a = 0; a < 2; ++a)
      for (int b = 0; b < 2; ++b) {
        Vec s = p;
        s[(k + 1) % 3] += a * e[(k + 1) % 3];
        s[(k + 2) % 3] += b * e[(k + 2) % 3];
        Vec t = s;
        t[k] += e[k];
        x.edges.push_back(Piece::segment(s, t));
      }
  x.area = 2 * (e[0] * e[1] + e[1] * e[2] + e[0] * e[2]);
  x.volume = e[0] * e[1] * e[2];
  x.centre = add(p, mul(0.5, e));
  for (int k = 0; k < 3; ++k) {
    const double a = e[(k + 1) % 3], b = e[(k + 2) % 3];
    x.inertia[static_cast<std::size_t>(k)] = x.volume * (a * a + b * b) / 12;
  }
  return x;
}

// The cylinder of radius r on the z axis from z = 0 to z = h, its side's
// faces meeting along the lines over these points of its bottom circle.
inline Exact cylinder(double r, double h, const std::vector<Vec>& seams) {
  Exact x;
  x.f = [=](const Vec& q) { return std::max({std::hypot(q[0], q[1]) - r, -q[2], q[2] - h}); };
  x.edges = {Piece::circle({0, 0, 0}, X, Y, r), Piece::circle({0, 0, h}, X, Y, r)};
  for (const Vec& s : seams) x.edges.push_back(Piece::segment(s, add(s, {0, 0, h})));
  x.area = 2 * kPi * r * h + 2 * kPi * r * r, x.volume = kPi * r * r * h, x.centre = {0, 0, h / 2}, x.radius = r;
  const double across = x.volume * (3 * r * r + h * h) / 12;
  x.inertia = {across, across, x.volume * r * r / 2};
  return x;
}

// The sphere of radius r about c, its faces meeting along the meridian
// circle in the plane y = c[1].
inline Exact sphere(const Vec& c, double r) {
  Exact x;
  x.f = [=](const Vec& q) { return norm(sub(q, c)) - r; };
  x.edges = {Piece::circle(c, X, Z, r)};
  x.area = 4 * kPi * r * r, x.volume = 4 * kPi * r * r * r / 3, x.centre = c, x.radius = r;
  x.inertia = {0.4 * x.volume * r * r, 0.4 * x.volume * r * r, 0.4 * x.volume * r * r};
  return x;
}

// The frustum of radius r1 at z = 0 and r2 at z = h about the z axis, its
// side's faces meeting along the lines over these directions (unit, in
// the plane z = 0).
inline Exact frustum(double r1, double r2, double h, const std::vector<std::array<double, 2>>& seams) {
  const double s = std::hypot(h, r1 - r2);
  Exact x;
  x.f = [=](const Vec& q) {
    const double side = (std::hypot(q[0], q[1]) - (r1 + (r2 - r1) * q[2] / h)) * h / s;
    return std::max({side, -q[2], q[2] - h});
  };
  x.edges = {Piece::circle({0, 0, 0}, X, Y, r1), Piece::circle({0, 0, h}, X, Y, r2)};
  for (const auto& d : seams) x.edges.push_back(Piece::segment({r1 * d[0], r1 * d[1], 0}, {r2 * d[0], r2 * d[1], h}));
  x.area = kPi * (r1 + r2) * s + kPi * (r1 * r1 + r2 * r2);
  x.volume = kPi * h * (r1 * r1 + r1 * r2 + r2 * r2) / 3;
  x.centre = {0, 0, h * (r1 * r1 + 2 * r1 * r2 + 3 * r2 * r2) / (4 * (r1 * r1 + r1 * r2 + r2 * r2))};
  x.radius = r2;
  // The integrals of r^4, r^2 and r^2 z^2 over the height (Simpson's rule
  // on polynomials of degree 6 at most, to the rounding).
  double r4 = 0, r2z2 = 0;
  const int n = 2000;
  for (int k = 0; k <= n; ++k) {
    const double z = h * k / n, w = (k == 0 || k == n) ? 1 : (k % 2 ? 4 : 2), rr = r1 + (r2 - r1) * z / h;
    r4 += w * rr * rr * rr * rr, r2z2 += w * rr * rr * z * z;
  }
  r4 *= h / (3 * n), r2z2 *= h / (3 * n);
  const double zc = x.centre[2], across = kPi / 4 * r4 + kPi * r2z2 - x.volume * zc * zc;
  x.inertia = {across, across, kPi / 2 * r4};
  return x;
}

// The torus of radii R and r about the z axis, its faces meeting along the
// circles of the plane z = 0 and along these.
inline Exact torus(double R, double r, std::vector<Piece> edges) {
  Exact x;
  x.f = [=](const Vec& q) { return std::hypot(std::hypot(q[0], q[1]) - R, q[2]) - r; };
  x.edges = std::move(edges);
  x.edges.push_back(Piece::circle({0, 0, 0}, X, Y, R - r));
  x.edges.push_back(Piece::circle({0, 0, 0}, X, Y, R + r));
  x.area = 4 * kPi * kPi * R * r, x.volume = 2 * kPi * kPi * R * r * r, x.centre = {0, 0, 0}, x.radius = r;
  x.inertia = {x.volume * (R * R / 2 + 5 * r * r / 8), x.volume * (R * R / 2 + 5 * r * r / 8),
               x.volume * (R * R + 0.75 * r * r)};
  return x;
}

// The solid a host asks of a volume element of these faces (`gcwsvo`).
inline int32_t solid_of_volume(kov::fx::Model& m, const std::vector<int32_t>& faces) {
  const int32_t v = kov::test::volume_of(faces), context = 1, id = m.id(v), selector = 1, count = 1;
  int32_t result = 0, status = 0, solid = 0;
  if (gcwsvo(&context, &id, &selector, &count, &result, &status) != 0 || status != 0 ||
      giucnz(&result, &solid, &status) != 0)
    return 0;
  return solid;
}

// A line as a wire of the model from a to b.
inline int32_t segment(kov::fx::Model& m, const Vec& a, const Vec& b) {
  const Vec d = sub(b, a);
  const double l = norm(d);
  return m.line(a, mul(1.0 / l, d), 0.0, l);
}

// A point of the view's coordinates back in the model's.
inline Vec from_view(const Vec& q) {
  const double s2 = std::sqrt(2.0), s3 = std::sqrt(3.0), s6 = std::sqrt(6.0);
  const Vec ex{1 / s2, -1 / s2, 0}, ey{1 / s6, 1 / s6, -2 / s6}, ez{1 / s3, 1 / s3, 1 / s3};
  return add(add(mul(q[0], ex), mul(q[1], ey)), mul(q[2], ez));
}

// What each road measured, for the report.
struct Figures {
  std::size_t triangles = 0, faces = 0;
  std::size_t on_chords = 0, open_sides = 0;
  double area = 0, mesh_volume = 0, worst_off = 0, worst_chord = 0, volume_error = 0, centre_error = 0;
  double inertia_error = -1;  // -1: no closed form
  int visible = 0, hidden = 0, stray = 0, wrong_side = 0, grazing = 0;
  // The segments of the drawing, in view coordinates.
  std::vector<kov::test::Segment> segments;
};

// The faces of a solid in boundary form, through its face block.
inline std::vector<int32_t> faces_of_solid(int32_t solid) {
  const int32_t parts = -1;
  int32_t block = 0, end = 0, previous = 0, n = 0, status = 0;
  EXPECT_EQ(sofrsa(&solid, &parts, &previous, &block, &end, &status), 0);
  lectp0(&block, &n);
  std::vector<int32_t> faces(static_cast<std::size_t>(n));
  lectp1(&block, &n, faces.data());
  return faces;
}

// The face of a solid (or block) whose plane is n.p = d (n unit, either
// way round); 0 and a failure when there is none.
int32_t face_on_plane(kov::fx::Model& m, int32_t solid, const Vec& n, double d);

// No answer queued in the stand-ins' scripts, no display attribute a test
// set in the utilities stand-in.
inline bool nothing_scripted() {
  return kov::topo::queued_answers() == 0 && kov::geo::queued_answers() == 0 &&
         kov::lxg::hidden_line_display().by_element.empty() && kov::lxg::hidden_line_display().by_type.empty();
}

// Runs the chain on `solid` (a model element of `m`) and checks every
// figure against `x`; `name` labels the report that KOV_ROADS_REPORT asks
// for. Checks only: the caller ends with the model's integrity check.
Figures check_chain(kov::fx::Model& m, int32_t solid, const Exact& x, const char* name);

// The chain's drawing alone: `element` (a model element: a solid, or a
// block as the generation, the sweeps and the shell make) drawn with its
// hidden lines along (1, 1, 1), every segment checked against `x` as the
// chain checks it.
Figures check_hidden_lines(int32_t element, const Exact& x);

}  // namespace kov::roads
