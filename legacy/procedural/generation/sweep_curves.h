// Readings of the curves of a sweep shared by the moving frame and the
// spine's orientation: geometry elements, end locations, points and
// derivatives, the foot of a point on a curve.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovmaths_numeric.h"
#include "primitive_records.h"

namespace kov::gen::swc {

inline constexpr int32_t kLineWire = 2, kCurveWire = 3, kPlane = 4, kSurface = 5, kSkin = 13;
inline constexpr int32_t kLine = 246, kPolynomial = 247, kConic = 248;
inline constexpr int32_t kGeometryChain = 122;

inline int32_t real_type(int32_t element) {
  int32_t type = 0, subtype = 0;
  lectyp(&element, &type, &subtype);
  return type == 232 ? subtype : type;
}

// The geometry element of a curve: its chained element for a wire (types
// 2 and 3), the element itself for a line, polynomial or conic geometry;
// 0 when there is none.
inline int32_t geometry_of(int32_t element) {
  const int32_t type = real_type(element);
  if (type == kLine || type == kPolynomial || type == kConic) return element;
  if (type != kLineWire && type != kCurveWire) return 0;
  const int32_t code = kGeometryChain;
  int32_t previous = 0, g = 0;
  if (lecchn(&code, &element, &previous, &g) != 0) return 0;
  return g;
}

// The arc and parameter of one end (start when side is 1) of a curve
// geometry; 0, or the failing step (4 to 6) with 202.
inline int32_t end_location(int32_t g, int32_t side, int32_t* arc, double* t) {
  const bool start = side == 1;
  *arc = 0;
  const int32_t type = real_type(g);
  const int32_t kind = type == kConic ? 2 : 3;
  int32_t address = 0, length = 0;
  if (adres1(&g, &kind, &address, &length) != 0) return type == kPolynomial ? 4 : type == kConic ? 5 : 6;
  const double* r = kov::shw::record(address);
  if (type == kPolynomial) {
    if (length < 3) return 4;
    *arc = kov::load<int16_t>(r, start ? 0 : 2);
    *t = kov::load<double>(r, start ? 8 : 16);
  } else if (type == kConic) {
    if (length < 7) return 5;
    *t = r[start ? 5 : 6];
  } else {
    if (length < 2) return 6;
    *t = r[start ? 0 : 1];
  }
  return 0;
}

inline bool unit(double* v) {
  const int32_t three = 3, euclid = 2;
  double norm = 0.0;
  int32_t st = 0;
  return yntrnr(&three, v, &euclid, v, &norm, &st) == 0 && st == 0 && norm > 0.0;
}

inline void cross(const double* a, const double* b, double* c) {
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}

inline double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The point and the derivative of a curve at (arc, t); false when the
// curve cannot be evaluated there.
inline bool point_and_derivative(int32_t curve, int32_t arc, double t, double* p, double* d) {
  const int32_t one = 1, point = 1, derivative = 2;
  int32_t st = 0;
  return ypreva(&curve, &arc, &one, &t, &point, p, &st) == 0 && ypreva(&curve, &arc, &one, &t, &derivative, d, &st) == 0;
}

// The foot of a point on a curve within its limits: the arc, the
// parameter, the foot and the unit tangent there. The nearest of samples
// along each arc, refined along the tangent. False when the curve gives no
// limits or cannot be evaluated.
inline bool foot_on_curve(int32_t curve, const double* p, int32_t* arc, double* t, double* foot, double* tangent) {
  const int32_t g = geometry_of(curve);
  if (g == 0) return false;
  int32_t a0 = 0, a1 = 0;
  double t0 = 0.0, t1 = 0.0;
  if (end_location(g, 1, &a0, &t0) != 0 || end_location(g, 2, &a1, &t1) != 0) return false;
  const bool arcs = real_type(g) == kPolynomial;
  if (!arcs) a0 = a1 = 0;
  double best = INFINITY;
  bool found = false;
  for (int32_t k = a0; k <= a1; ++k) {
    const double lo = !arcs || k == a0 ? t0 : 0.0, hi = !arcs || k == a1 ? t1 : 1.0;
    constexpr int kSamples = 64;
    double bt = lo, bd = INFINITY;
    for (int s = 0; s <= kSamples; ++s) {
      const double u = lo + (hi - lo) * s / kSamples;
      double q[3], d[3];
      if (!point_and_derivative(curve, k, u, q, d)) return false;
      const double e[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]}, dist = dot(e, e);
      if (dist < bd) bd = dist, bt = u;
    }
    // Refinement: the foot moves along the tangent until the offset is
    // normal to it.
    for (int it = 0; it < 30; ++it) {
      double q[3], d[3];
      if (!point_and_derivative(curve, k, bt, q, d)) return false;
      const double dd = dot(d, d);
      if (!(dd > 0.0)) break;
      const double e[3] = {p[0] - q[0], p[1] - q[1], p[2] - q[2]};
      double next = bt + dot(e, d) / dd;
      next = next < std::fmin(lo, hi) ? std::fmin(lo, hi) : next > std::fmax(lo, hi) ? std::fmax(lo, hi) : next;
      const bool done = std::fabs(next - bt) < 1e-14 * (1.0 + std::fabs(bt));
      bt = next;
      if (done) break;
    }
    double q[3], d[3];
    if (!point_and_derivative(curve, k, bt, q, d)) return false;
    const double e[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]}, dist = dot(e, e);
    if (dist < best) {
      best = dist;
      found = true;
      *arc = k;
      *t = bt;
      std::memcpy(foot, q, sizeof q);
      std::memcpy(tangent, d, sizeof d);
    }
  }
  return found && unit(tangent);
}

// Erases an element (identifier) that nothing uses, a curve with its
// geometry.
inline void erase_id(int32_t id) {
  int32_t e = 0, st = 0;
  if (id == 0 || giucnz(&id, &e, &st) != 0 || e == 0 || kov::is_true(lecefa(&e))) return;
  const int32_t type = real_type(e);
  if (type == kLineWire || type == kCurveWire) kov::gen::erase_curves(&e, 1);
  else mbueff(&e, &st);
}

}  // namespace kov::gen::swc
