// Circle sections: the two ends, the radius and the arc flags of a circle
// section at a station, and the section order chosen from the arc's
// opening angle and the ratio of its radius to the tolerance.
#include <algorithm>
#include <cmath>

#include "kov/sharedwords.h"
#include "kovlxmaths.h"
#include "kovpending.h"
#include "kovsweepcurves.h"
#include "section_area.h"

using namespace kov::section;

namespace {

// Builds the geometry of a circle section in slots shared with the other section code, then picks
// the section's order. cerus chooses a construction by data[0], writes ends, radius and flags, and
// returns 1 when the input gives no circle. cerus1 must run it first, because it then replaces the
// two ends by the chord's middle and half chord. The order goes to data[2], bounded by data[1].
const int32_t kThree = 3;

// The short-arc test of a centre c: set, then clear when
// ((c - M) x (B - A)) . T is above 0.
void short_arc_test(const double* c) {
  double mid[3], cm[3], ba[3], x[3];
  for (int i = 0; i < 3; ++i) mid[i] = 0.5 * (vec(kA)[i] + vec(kB)[i]);
  sub(c, mid, cm);
  sub(vec(kB), vec(kA), ba);
  cross(cm, ba, x);
  // A centre on the chord gives 0 and leaves the flag set, so a half circle counts as short. With
  // T = (0,0,1), A = (1,0,0), B = (0,1,0) and c at the origin the product is -1: a short arc.
  set_flag(kShortArc, !(dot(x, vec(kT)) > 0.0));
}

// W and W2 of the sense flags, as the segment sections take them.
void directions(double* w, double* w2) {
  // The two flags only change the order of the arguments given to parbis; w must exist before w2,
  // which is built from it.
  if (flag(kF1) == flag(kF2)) parbis(vec(kN), vec(kT), w, &kThree);
  else parbis(vec(kT), vec(kN), w, &kThree);
  if (flag(kF2)) parbis(vec(kT), w, w2, &kThree);
  else parbis(w, vec(kT), w2, &kThree);
}

int32_t three_points() {
  const double* p1 = vec(kP1);
  const double* p2 = vec(kP2);
  const double* p3 = vec(kP3);
  double seg[6], d2 = 0.0, t = 0.0;
  copy(seg, p1);
  copy(seg + 3, p2);
  int32_t st = 0;
  ynoapl(&kThree, p3, seg, &d2, &t, &st);
  if (st != 0 && st != 4717) return 1;
  // Both conditions must hold: P3 close to the chord and closer than half its length. A tiny
  // section is therefore not refused merely because its distances are small.
  if (4.0 * d2 < cadis(p1, p2, &kThree) && d2 < kov::shw::tolerance(4)) return 1;
  double a1[3], a2[3];
  sub(p1, p3, a1);
  sub(p2, p3, a2);
  // Rows P1 - P3, P2 - P3, T; stored by columns.
  double a[9], x[3] = {0.5 * dot(a1, a1), 0.5 * dot(a2, a2), 0.0};
  // The rows state that x is equally far from P3, P1 and P2 and lies normal to T. With P3 at the
  // origin, P1 = (2,0,0), P2 = (0,2,0) and T along z, the right sides 2, 2, 0 give x = (1,1,0).
  for (int j = 0; j < 3; ++j) {
    a[3 * j] = a1[j];
    a[3 * j + 1] = a2[j];
    a[3 * j + 2] = vec(kT)[j];
  }
  int32_t singular = 0;
  dslin(a, x, &kThree, &singular);
  if (singular != 0) return 1;
  copy(vec(kQ), x);
  double c[3];
  axpy(p3, 1.0, x, c);
  // P3 lies on the circle, so the length of the centre's offset from it is the radius.
  const double r = std::sqrt(dot(x, x));
  real(kR) = r;
  double chord[3], sum[3], w3[3];
  sub(p2, p1, chord);
  axpy(a1, 1.0, a2, sum);
  cross(chord, sum, w3);
  // The ends are swapped when needed so that (B - A) x (middle - P3) never points against T.
  const bool exchange = dot(w3, vec(kT)) < 0.0;
  double ends[6];
  copy(ends, exchange ? p2 : p1);
  copy(ends + 3, exchange ? p1 : p2);
  copy(vec(kA), ends);
  copy(vec(kB), ends + 3);
  set_flag(kExchange, exchange);
  set_flag(kShortArc, true);
  // Only a radius below 100 tolerance(3) can clear the short-arc flag here.
  if (std::fabs(r) < 100.0 * kov::shw::tolerance(3)) {
    double ca[3], cb[3], n[3];
    sub(c, vec(kA), ca);
    sub(c, vec(kB), cb);
    cross(ca, cb, n);
    if (dot(n, vec(kT)) < 0.0) set_flag(kShortArc, false);
  }
  return 0;
}

}  // namespace

int32_t cerus(int32_t* data) {
  const double sa = real(kSense);
  const double f = static_cast<double>(factor());
  switch (data[0]) {
    case 1: {
      const double d1 = cadis(vec(kP1), vec(kP3), &kThree), d2 = cadis(vec(kP2), vec(kP3), &kThree);
      // Root mean square of the two distances from the centre P3, so ends at slightly unequal
      // distances share one radius.
      real(kR) = std::sqrt((d1 + d2) / 2.0);
      copy(vec(kA), vec(kP1));
      copy(vec(kB), vec(kP2));
      short_arc_test(vec(kP3));
      return 0;
    }
    case 2:
      return three_points();
    case 3:
      copy(vec(kA), vec(kP1));
      copy(vec(kB), vec(kP2));
      // A chord longer than the diameter fits no circle; with m(1) = -5 the limit is 10. The ends
      // are already overwritten when this refuses.
      if (cadis(vec(kP1), vec(kP2), &kThree) > 4.0 * m(1) * m(1)) return 1;
      real(kR) = std::fabs(m(1));
      return 0;
    case 4: {
      double w[3], w2[3], c[3], ends[6];
      directions(w, w2);
      copy(c, vec(kP1));
      copy(vec(kP3), c);
      for (int k = 0; k < 2; ++k) {
        const double a = m(k + 2) * sa * kDegree;
        real(kAngle102) = a;
        for (int i = 0; i < 3; ++i) ends[3 * k + i] = c[i] + m(1) * f * (std::cos(a) * w[i] + std::sin(a) * w2[i]);
      }
      copy(vec(kA), ends);
      copy(vec(kB), ends + 3);
      // The sign of m(1) has served to place the ends; the stored radius drops it.
      real(kR) = std::fabs(m(1));
      short_arc_test(c);
      return 0;
    }
    case 5: {
      double u[3], w[3], d[3], ends[6];
      sub(vec(kP1), vec(kP2), d);
      copy(u, d);
      devor(u, &kThree);
      parbis(vec(kT), d, w, &kThree);
      const double r = f * std::sqrt(dot(d, d));
      real(kR) = r;
      for (int k = 1; k <= 2; ++k) {
        const int j = flag(kOrderFlag) ? 3 - k : k;
        const double a = m(j) * sa * kDegree;
        real(kRadians) = a;
        for (int i = 0; i < 3; ++i) ends[3 * (k - 1) + i] = vec(kP2)[i] + r * (std::cos(a) * u[i] + std::sin(a) * w[i]);
      }
      copy(vec(kA), ends);
      copy(vec(kB), ends + 3);
      double mid[3], pm[3], ba[3], x[3];
      for (int i = 0; i < 3; ++i) mid[i] = 0.5 * (ends[i] + ends[3 + i]);
      sub(vec(kP2), mid, pm);
      sub(ends + 3, ends, ba);
      cross(pm, ba, x);
      // Unlike short_arc_test, a product of exactly 0 clears the flag here.
      set_flag(kShortArc, dot(x, vec(kT)) < 0.0);
      return 0;
    }
    case 10: {
      double w1[3], w2[3], d[3], c[3], e[3];
      parbis(vec(kN), vec(kT), w1, &kThree);
      parbis(vec(kT), w1, w2, &kThree);
      const double a = m(1) * sa * kDegree;
      real(kAngle102) = a;
      for (int i = 0; i < 3; ++i) d[i] = std::sin(a) * w1[i] - std::cos(a) * w2[i];
      sub(vec(kP1), vec(kP2), c);
      parbis(c, vec(kT), e, &kThree);
      const double dd = dot(d, c);
      if (std::fabs(dd) < kov::shw::tolerance(2)) return 1;
      // The circle passes P2 with its normal along d and must also pass P1. For c = (2,2) and d =
      // (1,0), 8 / 2 / 2 gives radius 2.
      real(kR) = std::fabs(dot(c, c) / dd) / 2.0;
      copy(vec(kA), vec(kP1));
      copy(vec(kB), vec(kP2));
      set_flag(kOrderFlag, dot(d, e) * dd < 0.0);
      return 0;
    }
    default:
      return 1;
  }
}

namespace {

// One count of a band and the range of R/p that asks for it.
struct Count {
  int32_t n;
  double low, high;  // R/p in [low, high]; low excluded when `above`
  bool above;
};
struct Band {
  double phi;  // upper bound of the band (radians)
  int size;
  Count counts[5];
};
constexpr double kHuge = 1e300;
const Band kBands[] = {
    {0.39269908169872414, 2, {{3, 0, 1e6, false}, {4, 1e6, kHuge, false}}},
    {0.7853981633974483, 3, {{3, 0, 1e5, false}, {4, 1e5, 3e6, false}, {5, 3e6, kHuge, false}}},
    {1.1780972450961724, 4,
     {{3, 0, 1e4, false}, {4, 1e4, 3e5, false}, {5, 3e5, 1e7, false}, {6, 1e7, kHuge, false}}},
    {1.5707963267948966, 3, {{4, 0, 5e4, false}, {5, 5e4, 1e6, false}, {6, 1e6, kHuge, false}}},
    {2.356194490192345, 5,
     {{4, 0, 5e3, false},
      {5, 5e3, 5e4, false},
      {6, 5e4, 5e5, false},
      {7, 5e5, 1e6, false},
      {8, 1e6, kHuge, true}}},
    {kHuge, 4, {{6, 0, 1e3, false}, {7, 1e3, 1e4, false}, {8, 1e4, 2e5, false}, {9, 2e5, kHuge, true}}},
};

}  // namespace

int32_t cerus1(double* tolerance, int32_t* data) {
  if (cerus(data) == 1) return 1;
  double h[3], mid[3];
  for (int i = 0; i < 3; ++i) {
    mid[i] = 0.5 * (vec(kA)[i] + vec(kB)[i]);
    h[i] = vec(kB)[i] - mid[i];
  }
  copy(vec(kA), mid);
  cross(h, vec(kT), vec(kQ));
  // Q was formed before this reversal and keeps the direction of the unreversed half chord.
  if (data[0] == 2 && flag(kExchange)) {
    set_flag(kExchange, false);
    for (double& x : h) x = -x;
  }
  copy(vec(kB), h);
  const int32_t limit = data[1];
  if (!flag(kShortArc)) {
    data[2] = limit;
    return 0;
  }
  std::memcpy(utili1, h, sizeof h);
  const double r = real(kR), p = *tolerance;
  const double half = std::sqrt(dot(h, h));
  // Rounding can push the ratio past 1, outside the range of the arc cosine.
  const double ratio = std::min(half / r, 1.0);
  // Half chord 1 and radius 2 give 60 degrees, 1.047 radians, hence the third band; R/p = 2e4 then
  // asks for 4.
  const double phi = 2.0 * (1.5707963267948966 - darcos(&ratio));
  int32_t n = data[2];
  for (const Band& band : kBands) {
    if (phi > band.phi) continue;
    for (int i = 0; i < band.size; ++i) {
      const Count& c = band.counts[i];
      // A limit below one of the band's later counts ends the scan with the limit itself.
      if (i > 0 && limit < c.n) {
        n = limit;
        break;
      }
      const bool low_ok = c.above ? r > p * c.low : r >= p * c.low;
      // Shared bounds satisfy both neighbours, and the maximum takes the larger count.
      if (low_ok && r <= p * c.high) n = std::max(n, c.n);
    }
    break;
  }
  data[2] = n;
  return 0;
}
