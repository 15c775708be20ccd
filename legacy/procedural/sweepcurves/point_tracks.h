// The point tracks of the section-placement callbacks: chains of
// polynomial arcs in (u, v, w), u and v a point's coordinates in the
// section plane and w running with the sweep, and the bracketed Newton
// search for the parameter where w reaches a station's sweep parameter.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "frame_tables.h"
#include "kovlxmaths.h"

namespace kov::tracks {

constexpr double kSolved = 1e-9;   // |w - L| accepted
constexpr double kFlat = 1e-9;     // derivative floor
constexpr double kNudge = 1e-6;    // step taken on a flat track

using V3 = std::array<double, 3>;

inline V3 sub(const V3& a, const V3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline V3 add(const V3& a, const V3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
inline V3 mul(double s, const V3& a) { return {s * a[0], s * a[1], s * a[2]}; }
inline double dot(const V3& a, const V3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline double norm(const V3& a) { return std::sqrt(dot(a, a)); }
inline V3 cross(const V3& a, const V3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline V3 unit(const V3& a) {
  const double n = norm(a);
  return n > 0.0 ? mul(1.0 / n, a) : a;
}

// The point tracks in `dynar` (8-byte words from the record's word 0).
struct Tracks {
  int32_t base, stride, first_arc, last_arc;
  // Coefficient block of arc a of track q: kind 0 u, 1 v, 2 w.
  const double* poly(int32_t q, int32_t a, int kind) const {
    const int32_t word = base + q * stride + 22 * (a - 1) + 2 + 6 * kind;  // 1-based
    return kov::legacy_elem(reinterpret_cast<const double*>(dynar), word);
  }
  double value(int32_t q, int32_t a, int kind, double t) const {
    const int32_t six = 6;
    double c[6];
    std::memcpy(c, poly(q, a, kind), sizeof c);
    return cor(c, &six, &t);
  }
  double slope(int32_t q, int32_t a, double t) const {
    double c[6];
    std::memcpy(c, poly(q, a, 2), sizeof c);
    double d = 0.0;
    for (int k = 5; k >= 1; --k) d = d * t + k * c[k];
    return d;
  }
};

// The bracketed Newton search of track q from arc a and parameter t (a
// lower bound) for w = L; false when it takes more than `limit` steps,
// counted across arcs.
inline bool solve(const Tracks& tr, int32_t q, double L, int32_t* arc, double* param, int32_t limit) {
  int32_t a = *arc;
  double t0 = *param, t = t0, lo = t0, hi = 1.0, last_slope = 0.0, dprev = 0.0;
  bool bracket = false, first = true;
  for (int32_t steps = 0;; ++steps) {
    const double e = tr.value(q, a, 2, t) - L;
    if (std::fabs(e) <= kSolved) break;
    if (steps >= limit) return false;
    const double d = tr.slope(q, a, t);
    if (d >= 0.0) last_slope = d;
    if (!bracket && ((first && d * e >= 0.0) || (!first && d * dprev < 0.0))) bracket = true;
    first = false;
    dprev = d;
    if (!bracket) {
      double next = std::fabs(d) <= kFlat ? (t == 0.0 ? t : t + kNudge) : t - e / d;
      if (next <= t0) {
        t = t0;
        break;
      }
      if (t >= 1.0 && next > t) {
        if (a >= tr.last_arc) {
          t = 1.0;
          break;
        }
        ++a;
        t = t0 = lo = 0.0;
        first = true;
        continue;
      }
      t = std::min(next, 1.0);
      continue;
    }
    // Inside the bracket: w above L is its upper end, below its lower end.
    if (e > 0.0)
      hi = t;
    else
      lo = t;
    const double slope = d >= 0.0 ? d : last_slope;
    double next = slope > kFlat ? t - e / slope : -1.0;
    if (!(next > lo && next < hi)) next = t + 0.5 * ((e > 0.0 ? lo : hi) - t);
    t = std::clamp(next, t0, 1.0);
  }
  *arc = a;
  *param = t;
  return true;
}

// The work of one section read off its tracks: (u, v) of every point
// (curve by curve), join ratios 1 .. k + 1 and join flags 1 .. k, and the
// arc and parameter of each point's last solution.
struct SectionWork {
  double *u, *v, *ratio, *joined, *arc_of, *t_of;
};

// The section of k curves of m points at sweep parameter L: the closure
// point and the first point of each later curve copied, the second point
// of a joined curve and the closure's last but one extrapolated by the
// join ratios, every other point solved on its track (at most `limit`
// steps). The list of unsmoothed joins is read from word `list` of the
// point-track record under flag byte 1. False when a track is not solved.
inline bool read_section(const Tracks& tr, const int32_t* rec, int32_t list, const unsigned char* flags, int32_t k,
                         int32_t m, double L, bool first_slot, bool last_slot, const SectionWork& w, int32_t limit) {
  const auto flag = [&](int b) { return (flags[b] & 1u) != 0; };
  const auto at = [&](int32_t c, int32_t p) { return m * (c - 1) + (p - 1); };
  const bool inner = !first_slot && !last_slot;
  double *u = w.u, *v = w.v;
  // The current entry of the list of unsmoothed joins (0 past its end).
  int32_t current = flag(1) ? rec[list] : 0;
  for (int32_t c = 1; c <= k; ++c) {
    for (int32_t p = 1; p <= m; ++p) {
      const int32_t q = at(c, p);
      if (flag(0) && inner && c == k && p == m) {
        u[q] = u[at(1, 1)], v[q] = v[at(1, 1)];
      } else if (c > 1 && p == 1 && inner) {
        const int32_t r = at(c - 1, m);
        u[q] = u[r], v[q] = v[r], w.arc_of[q] = w.arc_of[r], w.t_of[q] = w.t_of[r];
      } else if (c > 1 && p == 2 && !last_slot && c != current && w.joined[c - 1] != 0.0) {
        const int32_t e1 = at(c - 1, m), e0 = at(c - 1, m - 1);
        u[q] = u[e1] + (u[e1] - u[e0]) * w.ratio[c];
        v[q] = v[e1] + (v[e1] - v[e0]) * w.ratio[c];
      } else if (c == k && p == m - 1 && inner && flag(2) && w.joined[0] != 0.0) {
        const int32_t p1 = at(1, 1), p2 = at(1, 2);
        u[q] = u[p1] + (u[p1] - u[p2]) * w.ratio[k + 1];
        v[q] = v[p1] + (v[p1] - v[p2]) * w.ratio[k + 1];
      } else {
        int32_t a = static_cast<int32_t>(w.arc_of[q]);
        double t = w.t_of[q];
        if (!solve(tr, q, L, &a, &t, limit)) return false;
        w.arc_of[q] = a, w.t_of[q] = t;
        u[q] = tr.value(q, a, 0, t), v[q] = tr.value(q, a, 1, t);
      }
    }
    if (current != 0 && c == current) {
      const int32_t next = rec[++list];
      current = next > current ? next : 0;  // an entry not above the last ends the list
    }
  }
  return true;
}

// Vector r (its first real, 1-based) of station j's block of b reals.
inline V3 station_vector(int32_t j, int32_t b, int32_t r) {
  return V3{kov::frames::frame_real(j, b, r), kov::frames::frame_real(j, b, r + 1),
            kov::frames::frame_real(j, b, r + 2)};
}
// Point q (0-based, curve by curve) of slot i of an output area of n rows.
inline void put_point(int32_t i, int32_t n, int32_t q, const V3& P) {
  for (int d = 0; d < 3; ++d) kov::frames::set_output(i, 3 * q + d + 1, n, P[d]);
}
// The fixed start (reals 7-9) or end point (reals 10-12) of the context record.
inline V3 fixed_end(const double* context, bool start) {
  return start ? V3{context[6], context[7], context[8]} : V3{context[9], context[10], context[11]};
}

// What the end tangents of a placed section are built from: the section's
// start and end points in the frame, the plane's unit normal, the apex
// vector, the vectors the angle laws turn about, and the two angles.
struct TangentFrame {
  V3 start_point, end_point, normal, apex, start_vector, end_vector;
  double start_angle, end_angle;
};

// The end tangents of a placed section of k curves of m points P (curve
// by curve) under context bytes 11 (an apex), 12 (a start direction by
// angle) and 13 (an end direction by angle): the second point of the
// first curve and the last but one of the last curve are moved onto the
// tangent lines, keeping their distance from the ends; a one-curve
// section of three points gets its middle point at the apex, or where the
// two tangent lines meet.
inline void end_tangents(std::vector<V3>& P, int32_t k, int32_t m, const double* context, bool b11, bool b12, bool b13,
                         const TangentFrame& f) {
  const auto at = [&](int32_t c, int32_t p) { return m * (c - 1) + (p - 1); };
  const auto by_angle = [&](const V3& v, double theta, int32_t word) {
    const int16_t f1 = kov::load<int16_t>(context, 4u * word), f2 = kov::load<int16_t>(context, 4u * word + 2);
    const V3 e1 = unit(cross(v, f.normal)), e2 = unit(cross(f.normal, e1));
    return add(mul(std::cos(theta) * f1, e1), mul(std::sin(theta) * f2, e2));
  };
  V3 start{0, 0, 0};
  bool skip_end = false;
  if (b11 || b12) {
    const int32_t p2 = at(1, 2), p1 = at(1, 1);
    if (k == 1 && m == 3 && b11) {
      P[p2] = f.apex;
      skip_end = true;
    } else {
      start = b12 ? by_angle(f.start_vector, f.start_angle, 4) : sub(f.apex, f.start_point);
      if (norm(start) > 0.0) P[p2] = add(P[p1], mul(norm(sub(P[p2], P[p1])) / norm(start), start));
    }
  }
  if (skip_end || !(b11 || b13)) return;
  const V3 end = b13 ? by_angle(f.end_vector, f.end_angle, 5) : sub(f.apex, f.end_point);
  const int32_t pm = at(k, m), pm1 = at(k, m - 1);
  if (k == 1 && m == 3 && b12) {
    // The middle point: where the start and end tangents meet, in the
    // first coordinate plane where they are not parallel.
    const V3 ts = unit(start), te = unit(end);
    const int planes[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    for (const auto& pl : planes) {
      const int x = pl[0], y = pl[1];
      const double det = ts[x] * te[y] - ts[y] * te[x];
      if (std::fabs(det) < 1e-9) continue;
      const V3 w = sub(P[pm], P[at(1, 1)]);
      const double a = (w[x] * te[y] - w[y] * te[x]) / det;
      P[at(1, 2)] = add(P[at(1, 1)], mul(a, ts));
      break;
    }
  } else if (norm(end) > 0.0) {
    P[pm1] = add(P[pm], mul(norm(sub(P[pm1], P[pm])) / norm(end), end));
  }
}

}  // namespace kov::tracks
