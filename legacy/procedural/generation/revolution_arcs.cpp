// The faces of a revolved circle arc or curve: a circle arc whose centre
// lies on the axis turns into sphere faces, one clear of the axis into
// torus faces; any other curve into the faces of a general surface of
// revolution (revolution_surface.cpp). The boundary curves the solid of
// revolution keeps (the copies at the end angles and the parallels of the
// element's ends).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "kov/fail.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeneration.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovmaths_core.h"
#include "kovtopology.h"
#include "primitive_records.h"
#include "profile_walk.h"

namespace {

constexpr double kPi = 3.141592653589793, kTwoPi = 6.283185307179586;
constexpr int32_t kSphereCode = 5, kTorusCode = 11;

using kov::gen::dot;
using kov::gen::V3;
V3 sub(const V3& a, const V3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
V3 add(const V3& a, const V3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
V3 mul(double s, const V3& a) { return {s * a[0], s * a[1], s * a[2]}; }
V3 cross(const V3& a, const V3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double length(const V3& a) { return std::sqrt(dot(a, a)); }
V3 unit(const V3& a) {
  const double n = length(a);
  return n > 0.0 ? mul(1.0 / n, a) : a;
}
// v turned about the unit axis k by the angle.
V3 turned(const V3& v, const V3& k, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  return add(add(mul(c, v), mul(s, cross(k, v))), mul((1.0 - c) * dot(k, v), k));
}

bool axis_of(int32_t line, double* axis) {
  int32_t geometry = 0, frame = 0, limits = 0, words = 0;
  if (adrlne(&line, &geometry, &frame, &limits, &words) != 1) return false;
  const double* f = kov::shw::record(frame);
  for (int k = 0; k < 6; ++k) axis[k] = f[k];
  return true;
}

// The revolved element: a type-3 wire gives way to its chained geometry.
// 0, 1 (a broken chain) or 2 (unknown).
int32_t profile_geometry(const int32_t* id, int32_t* geometry, int32_t* type) {
  int32_t element = 0, st = 0;
  if (giucnz(id, &element, &st) != 0) return 2;
  return kov::gen::curve_geometry(element, geometry, type) != 0 ? 1 : 0;
}

V3 foot_on(const double* axis, const V3& p) {
  double q[3];
  xptln(p.data(), axis, q);
  return {q[0], q[1], q[2]};
}

// The arc rotated about the axis to the start angle: its centre, unit
// turning normal, start, middle and end points, radius and span.
struct Arc {
  V3 centre, normal, start, middle, end;
  double radius = 0, span = 0;
};

bool arc_at_start(int32_t conic, const double* axis, double angle, Arc* a) {
  kov::gen::Circle c;
  if (!kov::gen::circle_of(conic, &c)) return false;
  double e[6];
  int32_t st = 0;
  if (tmnext(&conic, e, &st) != 0) return false;
  double rotation[12];
  matrot(axis, &angle, rotation);
  auto rotate = [&](const V3& p) {
    V3 q;
    fmat6(&p[0], &p[1], &p[2], rotation, &q[0], &q[1], &q[2]);
    return q;
  };
  const V3 n = unit(c.t2 < c.t1 ? mul(-1.0, c.normal) : c.normal);
  a->span = std::fabs(c.t2 - c.t1);
  a->radius = c.radius;
  const V3 s{e[0], e[1], e[2]}, f{e[3], e[4], e[5]};
  const V3 mid = add(c.centre, turned(sub(s, c.centre), n, 0.5 * a->span));
  a->centre = rotate(c.centre);
  a->start = rotate(s);
  a->end = rotate(f);
  a->middle = rotate(mid);
  a->normal = sub(rotate(add(c.centre, n)), a->centre);
  return true;
}

// The offset of a point from the axis in the profile plane (signed by the
// side of the plane's reference direction), 0 within the tolerance.
double offset(const double* axis, const V3& p, const V3& side, double t) {
  const V3 d = sub(p, foot_on(axis, p));
  const double s = dot(d, side) >= 0.0 ? length(d) : -length(d);
  return std::fabs(s) <= t ? 0.0 : s;
}

double snapped(double v, double r) {
  const double t = kov::gen::tolerance(1) / (kTwoPi * r);
  if (std::fabs(std::sin(v)) <= t) return kPi * std::round(v / kPi);
  return v;
}

}  // namespace

int32_t prfvac(const int32_t* surface, const int32_t* code, const int32_t* /*full*/, const int32_t* side,
               const double* placement, const int32_t* mclass, const int32_t* element, const int32_t* axis_id,
               const double* angles, const double* /*equation*/, int32_t* curves, int32_t* curve_count,
               int32_t* faces, int32_t* face_count, int32_t* status) {
  *status = 0;
  *curve_count = *face_count = 0;
  for (int32_t i = 0; i < 8; ++i) curves[i] = 0;
  for (int32_t i = 0; i < 4; ++i) faces[i] = 0;
  int32_t made_curves[8] = {}, made_faces[4] = {}, nc = 0, st = 0;
  auto failed = [&](int32_t c, int32_t step) {
    kov::gen::erase_sector_faces(made_faces, 4);
    kov::gen::erase_curves(made_curves, nc);
    for (int32_t i = 0; i < 8; ++i) curves[i] = 0;
    for (int32_t i = 0; i < 4; ++i) faces[i] = 0;
    *curve_count = *face_count = 0;
    return kov::gen::report(status, c, step, "PRFVAC; ");
  };
  int32_t line = 0;
  if (giucnz(axis_id, &line, &st) != 0) return failed(27, 1);
  double axis[6];
  if (!axis_of(line, axis)) return failed(27, 2);
  int32_t conic = 0, type = 0;
  const int32_t found = profile_geometry(element, &conic, &type);
  if (found == 2) return failed(27, 3);
  if (found == 1) return failed(202, 4);
  if (type != 248) return failed(27, 5);
  Arc a;
  int32_t kind = 0, frame = 0, record = 0, words = 0;
  if (adrcan(&conic, &kind, &frame, &record, &words) != 1 || std::abs(kind) != 1) return failed(27, 6);
  if (!arc_at_start(conic, axis, angles[0], &a)) return failed(27, 7);
  V3 k = unit({axis[0], axis[1], axis[2]});
  const V3 c = foot_on(axis, a.centre);
  V3 ref;
  double major = 0.0;
  if (*code == kSphereCode) {
    ref = unit(sub(a.middle, foot_on(axis, a.middle)));
  } else {
    major = length(sub(a.centre, c));
    if (!(major > a.radius)) return 0;  // no usable torus
    ref = unit(sub(a.centre, c));
  }
  const double delta = angles[1] - angles[0];
  double ru[2] = {0.0, delta};
  // The surface's second parameter must run the way the arc turns.
  V3 test_a = cross(ref, k), test_b = a.normal;
  if (*mclass != 1) {
    auto linear = [&](const V3& v) {
      return V3{placement[0] * v[0] + placement[3] * v[1] + placement[6] * v[2],
                placement[1] * v[0] + placement[4] * v[1] + placement[7] * v[2],
                placement[2] * v[0] + placement[5] * v[1] + placement[8] * v[2]};
    };
    test_a = linear(test_a);
    test_b = linear(test_b);
  }
  const double product = dot(test_a, test_b);
  const bool reversed = *code == kTorusCode ? product < 0.0 : product > 0.0;
  if (reversed) {
    k = mul(-1.0, k);
    ru[0] = kTwoPi - delta;
    ru[1] = kTwoPi;
  }
  const double axis_line[6] = {k[0], k[1], k[2], c[0], c[1], c[2]};
  int32_t k_faces = 0;
  if (*code == kTorusCode) {
    const V3 d = sub(a.start, a.centre);
    double v0 = std::atan2(dot(d, k), dot(d, ref));
    if (v0 < 0.0) v0 += kTwoPi;
    double rv[2] = {snapped(v0, a.radius), snapped(v0 + a.span, a.radius)};
    const V3 outer = add(c, mul(major + a.radius, ref));
    const double points[6] = {c[0], c[1], c[2], outer[0], outer[1], outer[2]};
    const double radii[2] = {a.radius, major};
    if (prftor(surface, placement, mclass, points, axis_line, radii, ru, rv, made_curves, &nc, made_faces, &k_faces,
               &st) != 0)
      return failed(st, 9);
  } else {
    // The polar angle from the axis of the arc's start.
    const V3 d = sub(a.start, c);
    const double r = length(d);
    double p0 = std::acos(std::clamp(dot(d, k) / (r > 0.0 ? r : 1.0), -1.0, 1.0));
    double polar[2] = {snapped(p0, r), snapped(p0 + a.span, r)};
    polar[1] = std::min(polar[1], kPi);
    const double axes[6] = {k[0], k[1], k[2], ref[0], ref[1], ref[2]};
    if (prfsph(surface, placement, mclass, c.data(), axes, &r, ru, polar, made_curves, &nc, made_faces, &k_faces,
               &st) != 0)
      return failed(st, 8);
  }
  if (reversed) {
    if (delta >= kTwoPi - kov::gen::tolerance(2) / std::max(major, a.radius)) {
      if (nc > 2 && nc <= 4) std::swap(made_curves[2], made_curves[3]);
      if (nc > 4) std::swap(made_curves[2], made_curves[3]), std::swap(made_curves[4], made_curves[5]);
    } else if (*side == 1) {
      std::swap(made_curves[0], made_curves[1]);
    } else {
      std::swap(made_curves[0], made_curves[2]);
      std::swap(made_curves[1], made_curves[3]);
    }
  }
  for (int32_t i = 0; i < 4; ++i)
    if (made_faces[i] != 0 && giurec(&made_faces[i], &faces[i], &st) != 0) return failed(27, 10);
  for (int32_t i = 0; i < nc && i < 8; ++i)
    if (made_curves[i] != 0 && giurec(&made_curves[i], &curves[i], &st) != 0) return failed(27, 11);
  *curve_count = nc;
  *face_count = 0;
  for (int32_t i = 0; i < 4; ++i)
    if (made_faces[i] != 0) ++*face_count;
  return 0;
}

int32_t prxvcv(const int32_t* surface, const int32_t* full, const int32_t* side, const double* placement,
               const int32_t* mclass, const int32_t* element, const int32_t* orient, const int32_t* axis_id,
               const double* angles, const double* equation, int32_t* out, int32_t* count, int32_t* faces,
               int32_t* face_count, int32_t* status) {
  *status = 0;
  *count = *face_count = 0;
  unsigned char g[2] = {0, 0};
  int32_t made[8] = {}, nc = 0, nf = 0, st = 0;
  auto failed = [&](int32_t c, int32_t step) {
    std::vector<int32_t> numbers;
    for (int32_t i = 0; i < 4; ++i) {
      int32_t f = 0;
      if (faces[i] > 0 && giucnz(&faces[i], &f, &st) == 0) numbers.push_back(f);
      faces[i] = 0;
    }
    kov::gen::erase_faces(numbers.data(), static_cast<int32_t>(numbers.size()));
    std::vector<int32_t> cs;
    for (int32_t i = 0; i < nc; ++i) {
      int32_t e = 0;
      if (made[i] > 0 && giucnz(&made[i], &e, &st) == 0) cs.push_back(e);
    }
    kov::gen::erase_curves(cs.data(), static_cast<int32_t>(cs.size()));
    *count = *face_count = 0;
    return kov::gen::report(status, c, step, "PRXVCV; ");
  };
  for (int32_t i = 0; i < 4; ++i) faces[i] = 0;
  int32_t line = 0;
  double axis[6];
  if (giucnz(axis_id, &line, &st) != 0 || !axis_of(line, axis)) return failed(27, 1);
  int32_t geometry = 0, type = 0;
  const int32_t found = profile_geometry(element, &geometry, &type);
  if (found == 2) return failed(27, 1);
  if (found == 1) return failed(202, 2);
  if (type != 247 && type != 248) return failed(27, 3);
  bool exact = false;
  int32_t code = 0;
  if (type == 248 && *mclass >= 1 && *mclass <= 4) {
    Arc a;
    int32_t kind = 0, frame = 0, record = 0, words = 0;
    if (adrcan(&geometry, &kind, &frame, &record, &words) == 1 && std::abs(kind) == 1 &&
        arc_at_start(geometry, axis, angles[0], &a)) {
      const double t = kov::gen::tolerance(2);
      const V3 k{axis[0], axis[1], axis[2]};
      // The profile plane's side of the axis: the direction from the axis
      // towards the arc's middle (or its centre when that lies off it).
      V3 side_dir = sub(a.centre, foot_on(axis, a.centre));
      if (length(side_dir) <= t) side_dir = sub(a.middle, foot_on(axis, a.middle));
      side_dir = unit(sub(side_dir, mul(dot(side_dir, k), k)));
      const double s = offset(axis, a.centre, side_dir, t), w = offset(axis, a.start, side_dir, t),
                   x = offset(axis, a.end, side_dir, t);
      code = s == 0.0 ? kSphereCode : kTorusCode;
      if (code == kSphereCode) {
        exact = (s >= 0 && w >= 0 && x >= 0) || (s <= 0 && w <= 0 && x <= 0);
        g[0] = w == 0.0 ? 1 : 0;
        g[1] = x == 0.0 ? 1 : 0;
      } else {
        exact = (w > 0 && x > 0) || (w < 0 && x < 0);
      }
    }
  }
  if (exact) {
    if (prfvac(surface, &code, full, side, placement, mclass, element, axis_id, angles, equation, made, &nc, faces,
               &nf, &st) != 0)
      return failed(st, 4);
  }
  if (!exact || nf == 0) {
    // The general surface's own parallels collapsed on the axis.
    if (prfvas(surface, full, side, placement, mclass, element, axis_id, angles, equation, made, &nc, faces, &nf, g,
               &st) != 0)
      return failed(st, 5);
  }
  *face_count = nf;
  if (*side == 2) {
    // The curves as made: eight at most (a whole torus).
    *count = std::min(nc, 8);
    for (int32_t i = 0; i < *count; ++i) out[i] = made[i];
    return 0;
  }
  // The boundary curves: the copies at the end angles, then the parallels
  // of the element's start and end (-1 for one collapsed on the axis).
  const bool g1 = g[0] != 0, g2 = g[1] != 0;
  const bool turn = *full == 1;
  out[0] = made[0];
  out[1] = made[1];
  *count = turn ? 6 : 4;
  auto c = [&](int i) { return made[i - 1]; };
  if (!g1 && !g2) {
    if (!turn) {
      out[2] = *orient == 1 ? c(3) : c(4);
      out[3] = *orient == 1 ? c(4) : c(3);
    } else {
      out[2] = *orient == 1 ? c(3) : c(5);
      out[3] = *orient == 1 ? c(4) : c(6);
      out[4] = *orient == 1 ? c(5) : c(3);
      out[5] = *orient == 1 ? c(6) : c(4);
    }
  } else if (g1 && g2) {
    for (int i = 2; i < *count; ++i) out[i] = -1;
  } else {
    // One end on the axis: the parallel of the other end is the one made.
    const bool first_free = (g1 && *orient == 1) || (g2 && *orient == -1);
    const bool second_free = (g1 && *orient == -1) || (g2 && *orient == 1);
    if (first_free || second_free) {
      if (!turn) {
        out[2] = first_free ? -1 : c(3);
        out[3] = first_free ? c(3) : -1;
      } else {
        out[2] = first_free ? -1 : c(3);
        out[3] = first_free ? -1 : c(4);
        out[4] = first_free ? c(3) : -1;
        out[5] = first_free ? c(4) : -1;
      }
    } else {
      for (int i = 2; i < *count; ++i) out[i] = -1;
    }
  }
  return 0;
}
