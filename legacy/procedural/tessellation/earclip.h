// What the two planar triangulations share: the test of an ear tip under an
// edge and a height tolerance, and the order in which hole-join candidates
// are tried (the nearest first).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "kovlxsystem.h"
#include "kovtessellation.h"
#include "tess_internal.h"

namespace kov::tess {

inline double cross2(double pu, double pv, double qu, double qv) { return pu * qv - pv * qu; }

// The projection of vertex v (1-based, sign ignored) of three-real points.
struct Axes {
  int32_t first, second;
  double u(const double* xyz, int32_t v) const { return xyz[3 * (std::abs(v) - 1) + first - 1]; }
  double v(const double* xyz, int32_t v) const { return xyz[3 * (std::abs(v) - 1) + second - 1]; }
};

// A bridge from a hole vertex A to a polygon vertex B, tested against
// segments of the hole rings (A exempt) and of the polygon (B exempt).
struct Bridge {
  const double* xyz;
  Axes ax;
  double au, av, bu, bv;
  const double* tolerance;
  Bridge(const double* points, Axes axes, int32_t hole_vertex, int32_t polygon_vertex, const double* tol)
      : xyz(points), ax(axes), au(axes.u(points, hole_vertex)), av(axes.v(points, hole_vertex)),
        bu(axes.u(points, polygon_vertex)), bv(axes.v(points, polygon_vertex)), tolerance(tol) {}
  // True when the segment c-d crosses the bridge or cannot be tested
  // (status -3, traced).
  bool crosses(int32_t c, int32_t d, bool at_hole, int32_t* crossing, int32_t* status) const {
    const double cu = ax.u(xyz, c), cv = ax.v(xyz, c), du = ax.u(xyz, d), dv = ax.v(xyz, d);
    const double eu = at_hole ? au : bu, ev = at_hole ? av : bv;
    if (calint(&au, &av, &bu, &bv, &cu, &cv, &du, &dv, &eu, &ev, tolerance, crossing, status) != 0) {
      *status = -3;
      trace_icod20(1, -3 + 1000);
      return true;
    }
    return *crossing != 0;
  }
};

// Tolerances in use (E, H) and the smallest values suggested by near
// misses (lowered here), with the sign of the projected winding.
struct EarTolerances {
  double E, H;
  double* suggested_edge;
  double* suggested_height;
  int32_t sign;
};

// The part of the plane where the emptiness test of an ear looks for the
// polygon's other entries: the ear's box widened by the height tolerance,
// and the signed distance to each side as a linear function of the point
// (positive on the inner side).
struct EarRegion {
  double lo_u, hi_u, lo_v, hi_v;
  double nu[3] = {}, nv[3] = {}, c[3] = {}, reach[3] = {};
  // Whether an entry outside a side may be left out: such an entry lowers
  // the suggested height only to a value not below the height in use, so it
  // changes nothing once the suggestion is at or below that height.
  bool sides;
  // Side k from origin (ou, ov) along (eu, ev) of length len; `outside` is
  // the larger tolerance.
  void side(int k, double ou, double ov, double eu, double ev, double len, int32_t sign, double outside) {
    nu[k] = -sign * ev / len, nv[k] = sign * eu / len;
    c[k] = -(nu[k] * ou + nv[k] * ov);
    reach[k] = -outside - 1e-9 * (std::fabs(ou) + std::fabs(ov));
  }
  // Whether no entry whose point lies in [u0, u1] x [v0, v1] can change the
  // test: the box is outside the ear's box, or (when `sides`) every point of
  // it lies beyond one side by more than both tolerances, with a margin far
  // above the rounding of the distances here and in the test itself.
  bool clear_of(double u0, double u1, double v0, double v1) const {
    if (u1 < lo_u || u0 > hi_u || v1 < lo_v || v0 > hi_v) return true;
    if (!sides) return false;
    // The margin is not negative, so a distance not below the reach is not
    // below the reach less the margin either: the margin is worked out only
    // for a side the box may lie beyond.
    for (int k = 0; k < 3; ++k) {
      // The corner of the box farthest to the inner side of side k.
      const double d = nu[k] * (nu[k] > 0.0 ? u1 : u0) + nv[k] * (nv[k] > 0.0 ? v1 : v0) + c[k];
      if (d < reach[k]) {
        const double margin =
            1e-9 * (std::max(std::fabs(u0), std::fabs(u1)) + std::max(std::fabs(v0), std::fabs(v1)));
        if (d < reach[k] - margin) return true;
      }
    }
    return false;
  }
};

// Whether B is an ear tip of the polygon at A, B, C (projected points).
// `each(region, visit)` calls visit with (u, v, vertex number) for the
// entries of the polygon in their order around it; it may leave out the
// entries of any box the region is clear of, and stop at an entry for which
// visit answers false: the ear is blocked and no later entry changes
// anything. The emptiness test is made with four entries or more. A vertex
// number equal to one of the ear's corners never blocks it.
template <class Each>
bool ear_tip(const double* a, const double* b, const double* c, int32_t va, int32_t vb, int32_t vc, int32_t entries,
             EarTolerances& t, Each&& each) {
  const double abu = b[0] - a[0], abv = b[1] - a[1], bcu = c[0] - b[0], bcv = c[1] - b[1];
  const double cau = a[0] - c[0], cav = a[1] - c[1];
  const double lab = std::hypot(abu, abv), lbc = std::hypot(bcu, bcv), lca = std::hypot(cau, cav);
  for (double len : {lab, lbc, lca})
    if (!(len > t.E)) {
      *t.suggested_edge = std::min(*t.suggested_edge, 0.8 * len);
      return false;
    }
  const double h1 = cross2(abu, abv, c[0] - a[0], c[1] - a[1]) / lab;
  const double h2 = cross2(cau, cav, b[0] - c[0], b[1] - c[1]) / lca;
  if (std::fabs(h1) <= t.H || std::fabs(h2) <= t.H) {
    *t.suggested_height = std::min({*t.suggested_height, std::fabs(h1), std::fabs(h2)});
    return false;
  }
  if (!(t.sign < 0 ? (h1 < 0.0 && h2 < 0.0) : (h1 > 0.0 && h2 > 0.0))) return false;
  if (entries < 4) return true;
  const double lo_u = std::min({a[0], b[0], c[0]}) - t.H, hi_u = std::max({a[0], b[0], c[0]}) + t.H;
  const double lo_v = std::min({a[1], b[1], c[1]}) - t.H, hi_v = std::max({a[1], b[1], c[1]}) + t.H;
  EarRegion region{.lo_u = lo_u, .hi_u = hi_u, .lo_v = lo_v, .hi_v = hi_v, .sides = *t.suggested_height <= t.H};
  const double outside = std::max(t.H, t.E);
  region.side(0, a[0], a[1], abu, abv, lab, t.sign, outside);
  region.side(1, b[0], b[1], bcu, bcv, lbc, t.sign, outside);
  region.side(2, c[0], c[1], cau, cav, lca, t.sign, outside);
  bool ear = true;
  each(region, [&](double pu, double pv, int32_t vp) {
    if (!ear || pu < lo_u || pu > hi_u || pv < lo_v || pv > hi_v) return ear;
    const double d[3] = {t.sign * cross2(abu, abv, pu - a[0], pv - a[1]) / lab,
                         t.sign * cross2(bcu, bcv, pu - b[0], pv - b[1]) / lbc,
                         t.sign * cross2(cau, cav, pu - c[0], pv - c[1]) / lca};
    for (double dk : d)
      if (!(dk > -t.H || std::fabs(dk) < t.E)) {
        *t.suggested_height = std::min(*t.suggested_height, std::fabs(dk));
        return true;
      }
    if (vp != va && vp != vb && vp != vc) ear = false;
    return ear;
  });
  return ear;
}

// Join candidates (first position, second position, squared distance) in
// 16-byte records, handed out nearest first: the first 20 by a scan that
// keeps the first of equal distances (the one taken is replaced by the
// last left), the rest sorted once.
class NearestFirst {
 public:
  NearestFirst(double* records, int32_t count) : r_(records), left_(count) {}
  static void put(double* records, int32_t at, int32_t j, int32_t k, double d2) {
    const int32_t pair[2] = {j, k};
    std::memcpy(records + 2 * at, pair, 8);
    records[2 * at + 1] = d2;
  }
  bool next(int32_t* j, int32_t* k, double* d2) {
    if (left_ <= 0) return false;
    double* taken;
    if (tries_ < 20) {
      int32_t best = 0;
      for (int32_t q = 1; q < left_; ++q)
        if (r_[2 * q + 1] < r_[2 * best + 1]) best = q;
      read(r_ + 2 * best, j, k, d2);
      std::memcpy(r_ + 2 * best, r_ + 2 * (left_ - 1), 16);
      taken = nullptr;
    } else {
      if (!sorted_) {
        const int32_t length = 2, key = 2;
        sorr8(r_, &length, &left_, &key);
        sorted_ = true;
      }
      taken = r_ + 2 * cursor_++;
      read(taken, j, k, d2);
    }
    --left_;
    ++tries_;
    return true;
  }

 private:
  static void read(const double* rec, int32_t* j, int32_t* k, double* d2) {
    int32_t pair[2];
    std::memcpy(pair, rec, 8);
    *j = pair[0], *k = pair[1], *d2 = rec[1];
  }
  double* r_;
  int32_t left_, tries_ = 0, cursor_ = 0;
  bool sorted_ = false;
};

}  // namespace kov::tess
