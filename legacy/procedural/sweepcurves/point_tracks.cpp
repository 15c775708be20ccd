// Section placement from point tracks: at each station of a batch, every
// point of a section of k curves of m points is found on its track where
// the track's sweep coordinate reaches the station's sweep parameter, the
// section is adjusted in its plane (joins between curves, translation,
// turn and stretch onto the frame's chord, fixed end sections, end
// tangents) and placed in the station's frame.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "frame_tables.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"
#include "kovlxsystem_stubs.h"
#include "kovsweepcurves.h"

namespace fr = kov::frames;

namespace {

constexpr double kSolved = 1e-9;   // |w - L| accepted
constexpr double kFlat = 1e-9;     // derivative floor
constexpr double kNudge = 1e-6;    // step taken on a flat track
constexpr int32_t kSteps = 20;     // Newton steps a point, across arcs

using V3 = std::array<double, 3>;

V3 sub(const V3& a, const V3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
V3 add(const V3& a, const V3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
V3 mul(double s, const V3& a) { return {s * a[0], s * a[1], s * a[2]}; }
double dot(const V3& a, const V3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double norm(const V3& a) { return std::sqrt(dot(a, a)); }
V3 cross(const V3& a, const V3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
V3 unit(const V3& a) {
  const double n = norm(a);
  return n > 0.0 ? mul(1.0 / n, a) : a;
}

// The point tracks in `dynar` (8-byte words from the record's word 0).
struct Tracks {
  int32_t base, stride, first_arc, last_arc;
  // Coefficient block of arc a of track q: kind 0 u, 1 v, 2 w.
  const double* poly(int32_t q, int32_t a, int kind) const {
    const int32_t word = base + q * stride + 22 * (a - 1) + 2 + 6 * kind;  // 1-based
    return reinterpret_cast<const double*>(dynar) + (word - 1);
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
// lower bound) for w = L; false when it takes more than kSteps steps.
bool solve(const Tracks& tr, int32_t q, double L, int32_t* arc, double* param) {
  int32_t a = *arc;
  double t0 = *param, t = t0, lo = t0, hi = 1.0, last_slope = 0.0, dprev = 0.0;
  bool bracket = false, first = true;
  for (int32_t steps = 0;; ++steps) {
    const double e = tr.value(q, a, 2, t) - L;
    if (std::fabs(e) <= kSolved) break;
    if (steps >= kSteps) return false;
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

}  // namespace

int32_t repcr1(void* flags, void* tracks, double* context, int32_t* first, int32_t* count, int32_t* curves,
               int32_t* points, int32_t* status) {
  const auto* fb = static_cast<const unsigned char*>(flags);
  const auto* rec = static_cast<const int32_t*>(tracks);
  const auto* cb = reinterpret_cast<const unsigned char*>(context);
  const auto flag = [&](int b) { return (fb[b] & 1u) != 0; };
  const auto option = [&](int b) { return (cb[b] & 1u) != 0; };
  const int32_t n = *count, k = *curves, m = *points;
  *status = 36;
  const int32_t eight = 3, size = std::max(4 * m * k + 2 * k + 1, 1);
  int32_t index = 0, handle = 0;
  if (altes(dynar, &eight, &size, &index, &handle) != 0) return 0;
  *status = 0;
  double* work = reinterpret_cast<double*>(dynar) + (index - 1);
  std::fill(work, work + size, 0.0);
  const int32_t np = k * m;
  // The work table: u of every point, v, join ratios 1..k+1, join flags,
  // and the arc and parameter of each point's last solution.
  double* u = work;
  double* v = work + np;
  double* ratio = work + 2 * np;  // ratio[c], c = 1 .. k + 1
  double* joined = ratio + k + 1; // joined[c - 1], c = 1 .. k
  double* arc_of = joined + k;
  double* t_of = arc_of + np;
  const Tracks tr{rec[0], rec[1], rec[2], rec[3]};
  for (int32_t q = 0; q < np; ++q) arc_of[q] = tr.first_arc;

  const bool b11 = option(11), b12 = option(12), b13 = option(13), b14 = option(14);
  const int32_t frame_reals = 3 * (3 + b11 + b12 + b13), laws = 1 + b12 + b13 + b14;
  const int32_t s = fr::first_slot(first);
  for (int32_t i = s + 1; i <= n; ++i)
    if (fr::law_value(*first + i - 1, laws, 1) < fr::law_value(*first + i - 2, laws, 1)) {
      *status = 23;
      detes(&handle);
      return 0;
    }
  const auto at = [&](int32_t c, int32_t p) { return m * (c - 1) + (p - 1); };
  const double tol1 = kov::shw::tolerance(1);
  bool joins_measured = false;
  for (int32_t i = s; i <= n; ++i) {
    const int32_t j = *first + i - 1;
    const double L = fr::law_value(j, laws, 1);
    const bool first_slot = i == 1, last_slot = i == n, inner = !first_slot && !last_slot;
    // The current entry of the list of unsmoothed joins (0 past its end).
    int32_t list = 7, current = flag(1) ? rec[list] : 0;
    const auto entry = [&]() { return current; };
    for (int32_t c = 1; c <= k; ++c) {
      for (int32_t p = 1; p <= m; ++p) {
        const int32_t q = at(c, p);
        if (flag(0) && inner && c == k && p == m) {
          u[q] = u[at(1, 1)], v[q] = v[at(1, 1)];
        } else if (c > 1 && p == 1 && inner) {
          const int32_t r = at(c - 1, m);
          u[q] = u[r], v[q] = v[r], arc_of[q] = arc_of[r], t_of[q] = t_of[r];
        } else if (c > 1 && p == 2 && !last_slot && c != entry() && joined[c - 1] != 0.0) {
          const int32_t e1 = at(c - 1, m), e0 = at(c - 1, m - 1);
          u[q] = u[e1] + (u[e1] - u[e0]) * ratio[c];
          v[q] = v[e1] + (v[e1] - v[e0]) * ratio[c];
        } else if (c == k && p == m - 1 && inner && flag(2) && joined[0] != 0.0) {
          const int32_t p1 = at(1, 1), p2 = at(1, 2);
          u[q] = u[p1] + (u[p1] - u[p2]) * ratio[k + 1];
          v[q] = v[p1] + (v[p1] - v[p2]) * ratio[k + 1];
        } else {
          int32_t a = static_cast<int32_t>(arc_of[q]);
          double t = t_of[q];
          if (!solve(tr, q, L, &a, &t)) {
            *status = 23;
            detes(&handle);
            return 0;
          }
          arc_of[q] = a, t_of[q] = t;
          u[q] = tr.value(q, a, 0, t), v[q] = tr.value(q, a, 1, t);
        }
      }
      if (current != 0 && c == current) {
        const int32_t next = rec[++list];
        current = next > current ? next : 0;  // an entry not above the last ends the list
      }
    }
    const bool fixed = k > 1 && ((first_slot && flag(3)) || (last_slot && flag(4)));
    const auto dist = [&](int32_t a, int32_t b) { return std::hypot(u[a] - u[b], v[a] - v[b]); };
    if (k > 1 && !fixed && !joins_measured) {
      bool complete = true;
      for (int32_t c = 2; c <= k; ++c) {
        if (joined[c - 1] != 0.0) continue;
        const double den = dist(at(c - 1, m), at(c - 1, m - 1));
        if (den <= tol1) {
          complete = false;
          continue;
        }
        ratio[c] = dist(at(c, 2), at(c, 1)) / den;
        joined[c - 1] = 1.0;
      }
      // The closure's ratio; its join counts as measured when curve 1's
      // first segment has a length.
      const double den = dist(at(1, 1), at(1, 2));
      if (den > tol1) {
        ratio[k + 1] = dist(at(k, m - 1), at(k, m)) / den;
        joined[0] = 1.0;
      }
      joins_measured = complete;
    }
    // The station's frame.
    const auto vec = [&](int32_t r) {
      return V3{fr::frame_real(j, frame_reals, r), fr::frame_real(j, frame_reals, r + 1),
                fr::frame_real(j, frame_reals, r + 2)};
    };
    const V3 O = vec(1);
    V3 A = vec(4), B = vec(7);
    const auto put = [&](int32_t c, int32_t p, const V3& P) {
      const int32_t base = 3 * at(c, p);
      for (int d = 0; d < 3; ++d) fr::set_output(i, base + d + 1, n, P[d]);
    };
    if (fixed) {
      const V3 P = first_slot ? V3{context[6], context[7], context[8]} : V3{context[9], context[10], context[11]};
      for (int32_t c = 1; c <= k; ++c)
        for (int32_t p = 1; p <= m; ++p) put(c, p, P);
      if (i % 50 == 0) rescnt();
      continue;
    }
    // Placement in the section's plane.
    std::vector<double> pu(u, u + np), pv(v, v + np);
    if (option(8) || option(9)) {
      const double u0 = pu[at(1, 1)], v0 = pv[at(1, 1)];
      for (int32_t q = 0; q < np; ++q) pu[q] -= u0, pv[q] -= v0;
    }
    if (option(8)) {
      const double ul = pu[at(k, m)], vl = pv[at(k, m)], l = std::hypot(ul, vl);
      const double co = l > kFlat ? ul / l : 0.0, si = l > kFlat ? vl / l : 0.0;
      const double stretch = l > kFlat ? norm(A) / l : 0.0;
      for (int32_t q = 0; q < np; ++q) {
        const double x = co * pu[q] + si * pv[q], y = co * pv[q] - si * pu[q];
        pu[q] = x * stretch, pv[q] = y;
      }
      A = unit(A), B = unit(B);
    }
    std::vector<V3> P(static_cast<size_t>(np));
    for (int32_t q = 0; q < np; ++q) P[q] = add(O, add(mul(pu[q], A), mul(pv[q], B)));
    // End tangents.
    if (!flag(0) && !(k == 1 && m < 3) && inner && (b11 || b12 || b13)) {
      const V3 N = unit(cross(A, B));
      const auto by_angle = [&](int32_t vector_real, double theta, int32_t word) {
        const int16_t f1 = kov::load<int16_t>(context, 4u * word), f2 = kov::load<int16_t>(context, 4u * word + 2);
        const V3 e1 = unit(cross(vec(vector_real), N)), e2 = unit(cross(N, e1));
        return add(mul(std::cos(theta) * f1, e1), mul(std::sin(theta) * f2, e2));
      };
      V3 start{0, 0, 0};
      bool skip_end = false;
      if (b11 || b12) {
        const int32_t p2 = at(1, 2), p1 = at(1, 1);
        if (k == 1 && m == 3 && b11) {
          P[p2] = vec(10);
          skip_end = true;
        } else {
          start = b12 ? by_angle(10, fr::law_value(j, laws, 2), 4) : sub(vec(10), O);
          if (norm(start) > 0.0) P[p2] = add(P[p1], mul(norm(sub(P[p2], P[p1])) / norm(start), start));
        }
      }
      if (!skip_end && (b11 || b13)) {
        const V3 end = b13 ? by_angle(13, fr::law_value(j, laws, b12 ? 3 : 2), 5) : sub(vec(10), add(O, A));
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
    }
    for (int32_t c = 1; c <= k; ++c)
      for (int32_t p = 1; p <= m; ++p) put(c, p, P[at(c, p)]);
    if (i % 50 == 0) rescnt();
  }
  detes(&handle);
  return 0;
}
