// Section placement from point tracks under an area law: as the plain
// placement, each station's section is read off its point tracks, joined,
// turned onto its chord and placed in the station's frame, and between the
// first and the last slot it is scaled in its plane so that the area it
// encloses follows the station's last law value.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "frame_tables.h"
#include "kov/kovcurves.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"
#include "kovlxsystem_stubs.h"
#include "kovsweepcurves.h"
#include "real_table.h"
#include "point_tracks.h"

namespace fr = kov::frames;
namespace cv = kov::curves;
using namespace kov::tracks;

namespace {

constexpr double kSolved = 1e-4;  // |w - L| accepted
constexpr double kFlat = 1e-4;    // below it the second derivative steps
constexpr int32_t kSteps = 20;    // Newton steps a point, across arcs

// The join ratios, kept from the call that measured them to the later
// batches of the same sweep.
std::vector<double> s_ratio;

// Newton on w(t) = L from (arc, t), stepping on the second derivative
// where the first is flat; a solution past the end of an arc goes on at
// the next arc from 0. False when the search does not settle.
bool solve(const Tracks& tr, int32_t q, double L, int32_t* arc, double* param) {
  int32_t a = *arc;
  double t = *param;
  for (int32_t steps = 0;; ++steps) {
    const double e = tr.value(q, a, 2, t) - L;
    if (std::fabs(e) <= kSolved) {
      if (t > 1.0 && a < tr.last_arc) {
        ++a;
        t = 0.0;
        continue;
      }
      break;
    }
    if (steps >= kSteps) return false;
    const int32_t six = 6;
    const double d = tr.slope(q, a, t);
    const double d2 = dersec(tr.poly(q, a, 2), &six, &t);
    const double slope = std::fabs(d) < kFlat ? d2 : d;
    if (slope == 0.0) return false;
    t -= e / slope;
  }
  *arc = a;
  *param = t;
  return true;
}

}  // namespace

int32_t repcr2(void* flags, void* tracks, double* context, int32_t* first, int32_t* count, int32_t* curves,
               int32_t* points, int32_t* status) {
  const auto* fb = static_cast<const unsigned char*>(flags);
  const auto* rec = static_cast<const int32_t*>(tracks);
  const auto* cb = reinterpret_cast<const unsigned char*>(context);
  const auto flag = [&](int b) { return (fb[b] & 1u) != 0; };
  const auto option = [&](int b) { return (cb[b] & 1u) != 0; };
  const int32_t n = *count, k = *curves, m = *points, np = k * m;
  *status = 36;
  if (k < 1 || m < 1) return 0;
  // Room for ratios 1 .. k + 1; those measured for the sweep are kept.
  if (s_ratio.size() < static_cast<std::size_t>(k) + 2) s_ratio.resize(static_cast<std::size_t>(k) + 2, 0.0);
  const int32_t words = k * (3 * m + 4) + 1;
  kov::sweep::RealTable uv, section;
  if (!uv.take(2 * np) || !section.take(words)) return 0;
  *status = 0;
  double* u = uv.data();
  double* v = u + np;
  const Tracks tr{rec[0], rec[1], rec[2], rec[3]};
  // One search state for every point, kept through the call.
  int32_t arc = tr.first_arc;
  double t = 0.0;

  const bool b8 = option(8), b9 = option(9), b11 = option(11), b12 = option(12), b13 = option(13), b14 = option(14);
  const int32_t frame_reals = 3 * (3 + b11 + b12 + b13), laws = 1 + b12 + b13 + b14;
  const auto at = [&](int32_t c, int32_t p) { return m * (c - 1) + (p - 1); };
  const auto dist = [&](int32_t a, int32_t b) { return std::hypot(u[a] - u[b], v[a] - v[b]); };
  const auto ratio_of = [](double num, double den) { return den > 0.0 ? num / den : 0.0; };
  const int32_t s = fr::first_slot(first);
  for (int32_t i = s; i <= n; ++i) {
    const int32_t j = *first + i - 1;
    const double L = fr::law_value(j, laws, 1);
    const bool first_slot = i == 1, last_slot = i == n, inner = !first_slot && !last_slot;
    // The joins are measured once, in the first slot that is not a fixed
    // start. That slot reads its second points and the closure's last but
    // one off their tracks: extrapolated there, they would give back the
    // ratios they were extrapolated with.
    const bool measure = *first == 1 && (i == 1 ? !(k > 1 && flag(3)) : i == 2 && k > 1 && flag(3));
    int32_t list = 7, current = flag(1) ? rec[list] : 0;
    for (int32_t c = 1; c <= k; ++c) {
      for (int32_t p = 1; p <= m; ++p) {
        const int32_t q = at(c, p);
        if (flag(0) && inner && c == k && p == m) {
          u[q] = u[at(1, 1)], v[q] = v[at(1, 1)];
        } else if (c > 1 && p == 1 && inner) {
          u[q] = u[at(c - 1, m)], v[q] = v[at(c - 1, m)];
        } else if (c > 1 && p == 2 && inner && c != current && !measure) {
          const int32_t e1 = at(c - 1, m), e0 = at(c - 1, m - 1);
          u[q] = u[e1] + (u[e1] - u[e0]) * s_ratio[c];
          v[q] = v[e1] + (v[e1] - v[e0]) * s_ratio[c];
        } else if (c == k && p == m - 1 && inner && flag(2) && !measure) {
          const int32_t p1 = at(1, 1), p2 = at(1, 2);
          u[q] = u[p1] + (u[p1] - u[p2]) * s_ratio[k + 1];
          v[q] = v[p1] + (v[p1] - v[p2]) * s_ratio[k + 1];
        } else {
          if (!solve(tr, q, L, &arc, &t)) {
            *status = 23;
            return 0;
          }
          u[q] = tr.value(q, arc, 0, t), v[q] = tr.value(q, arc, 1, t);
        }
      }
      if (current != 0 && c == current) {
        const int32_t next = rec[++list];
        current = next > current ? next : 0;
      }
    }
    const bool fixed = k > 1 && ((first_slot && flag(3)) || (last_slot && flag(4)));
    if (measure) {
      for (int32_t c = 2; c <= k; ++c) s_ratio[c] = ratio_of(dist(at(c, 2), at(c, 1)), dist(at(c - 1, m), at(c - 1, m - 1)));
      s_ratio[k + 1] = ratio_of(dist(at(k, m - 1), at(k, m)), dist(at(1, 1), at(1, 2)));
    }
    const auto vec = [&](int32_t r) { return station_vector(j, frame_reals, r); };
    const V3 O = vec(1), A = vec(4), B = vec(7);
    const auto put = [&](int32_t c, int32_t p, const V3& P) { put_point(i, n, at(c, p), P); };
    if (fixed) {
      for (int32_t q = 0; q < np; ++q) put_point(i, n, q, fixed_end(context, first_slot));
      if (i % 50 == 0) rescnt();
      continue;
    }
    // In the section's plane: to the first point, and under byte 8 turned
    // so that the last point lies on the u axis at 1.
    std::vector<double> pu(u, u + np), pv(v, v + np);
    if (b8 || b9) {
      const double u0 = pu[at(1, 1)], v0 = pv[at(1, 1)];
      for (int32_t q = 0; q < np; ++q) pu[q] -= u0, pv[q] -= v0;
    }
    if (b8) {
      const double ul = pu[at(k, m)], vl = pv[at(k, m)], l = std::hypot(ul, vl);
      const bool chord = l > 1e-9;
      const double co = chord ? ul / l : 0.0, si = chord ? vl / l : 0.0, inv = chord ? 1.0 / l : 0.0;
      for (int32_t q = 0; q < np; ++q) {
        const double x = co * pu[q] + si * pv[q], y = co * pv[q] - si * pu[q];
        pu[q] = x * inv, pv[q] = y * inv;
      }
    }
    // The start tangent, brought into the section's coordinates.
    const double la = norm(A);
    if (b12 && !flag(0) && inner && m >= 2 && la > 0.0) {
      const V3 N = unit(cross(A, B));
      const double theta = fr::law_value(j, laws, 2);
      const int16_t f1 = kov::load<int16_t>(context, 16), f2 = kov::load<int16_t>(context, 18);
      const V3 e1 = unit(cross(vec(10), N)), e2 = unit(cross(N, e1));
      V3 T = add(mul(std::cos(theta) * f1, e1), mul(std::sin(theta) * f2, e2));
      double frame[12], inverse[12];
      for (int d = 0; d < 3; ++d) {
        frame[d] = A[d] / la, frame[3 + d] = B[d] / la, frame[6 + d] = N[d] / la, frame[9 + d] = O[d];
      }
      fmat3(frame, inverse);
      for (int r = 0; r < 9; ++r) inverse[r] /= la;
      fmat61(&T[0], &T[1], &T[2], inverse, &T[0], &T[1], &T[2]);
      T = unit(T);
      const int32_t p1 = at(1, 1), p2 = at(1, 2);
      const double d = std::hypot(pu[p2] - pu[p1], pv[p2] - pv[p1]);
      pu[p2] = pu[p1] + d * T[0];
      pv[p2] = pv[p1] + d * T[1];
    }
    // The section as a curve record of one arc of Bezier points a curve.
    double* r = section.data();
    std::fill(r, r + words, 0.0);
    cv::set_header(r, 1, {static_cast<int16_t>(k), cv::kSpaceCurve, 0, 0});
    const int32_t arc_words = 3 * m + 4;
    for (int32_t c = 1; c <= k; ++c) {
      const int32_t w = cv::kCurveFirstArc + (c - 1) * arc_words;
      cv::set_header(r, w, {static_cast<int16_t>(arc_words), static_cast<int16_t>(m), 0, 0});
      for (int32_t p = 1; p <= m; ++p) r[w + p - 1] = pu[at(c, p)], r[w + m + p - 1] = pv[at(c, p)];
    }
    if (inner) {
      cobepo(r, r);
      const cv::ArcRange all{1, static_cast<int16_t>(k), 0, 0.0, 1.0};
      const double area = supair(r, reinterpret_cast<const double*>(&all)) * la * la;
      const double lambda = std::fabs(fr::law_value(j, laws, laws)), mag = std::fabs(area);
      // A section of almost no area, or none, is left as it is.
      double f = mag >= 1e-6 ? lambda / mag : 1.0;
      if (!b8) f = std::sqrt(f);
      const int32_t mode = b8 ? 3 : b9 ? 2 : 1;
      corair(r, r, &mode, &f);
      copobe(r, r);
    }
    for (int32_t c = 1; c <= k; ++c) {
      const int32_t w = cv::kCurveFirstArc + (c - 1) * arc_words;
      for (int32_t p = 1; p <= m; ++p) put(c, p, add(O, add(mul(r[w + p - 1], A), mul(r[w + m + p - 1], B))));
    }
    if (i % 50 == 0) rescnt();
  }
  return 0;
}
