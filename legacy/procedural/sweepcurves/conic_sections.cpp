// Conic sections: the control points (ends, apex, shoulder) of a conic
// section at a station for each of the thirteen cases, the analysis of the
// arc (shape value, end angles, frame and implicit equation) and the
// choice of the number of coefficients of the section arc.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "kov/sharedwords.h"
#include "kovlxmaths.h"
#include "kovpending.h"
#include "kovsweepcurves.h"
#include "section_area.h"

using namespace kov::section;

namespace {

// Each station goes through conus, which turns the input points and values of one case into points
// X1 to X8 in shared words, tangent_step and the four tails doing the parts that cases share.
// conus1 calls conus first, then measures those points in a frame on the chord, derives the shape
// value and end angles, and asks second_order and conde1 for the coefficient counts. Results and
// flags live in the shared words, so stations must run in order: kFirstStation starts the running
// values that later stations compare with and extend.
const int32_t kThree = 3;
constexpr double kPi = 3.141592653589793;

// Control points (eight of three words from kX1: 109, 112, ..., 130) and results.
constexpr int kX1 = 109;
// kRatio and kSecond change meaning on the way: tangent_step leaves the two end angles there, the
// tails a ratio and a length or complement, conus1 the shape value and first angle. tangent_step
// also relies on kSecond being kRatio + 1.
constexpr int kRatio = 199, kSecond = 200, kThird = 201, kLowest = 207, kHighest = 208;
// Flags.
constexpr int kOutside = 1665, kBefore = 1666, kChange = 1667, kHyperbolic = 1668, kParabola = 1669,
              kFirstStation = 1670, kSkip = 1671, kRemembered = 1672;

double* x(int k) { return vec(kX1 + 3 * (k - 1)); }
double len(const double* v) { return std::sqrt(dot(v, v)); }
// out may be the same vector as u or v, as several callers need: all three components are computed
// before set stores them.
void lin(double a, const double* u, double b, const double* v, double* out) {
  set(out, a * u[0] + b * v[0], a * u[1] + b * v[1], a * u[2] + b * v[2]);
}
// out = p1 + p2 - p
void mirror(const double* p1, const double* p2, const double* p, double* out) {
  set(out, p1[0] + p2[0] - p[0], p1[1] + p2[1] - p[1], p1[2] + p2[2] - p[2]);
}

void copy_points(int n) {
  for (int k = 1; k <= n; ++k) copy(x(k), vec(kP1 + 3 * (k - 1)));
}

// The tangent step of cases 9 to 13: ends, shoulder, the end tangents from
// the two angles and the apex where they meet. False when it fails.
bool tangent_step(int32_t kase, double m_first, double m_second) {
  copy_points(3);
  const double* p1 = vec(kP1);
  const double* p2 = vec(kP2);
  const double* t = vec(kT);
  const double* directions[2] = {vec(kN), vec(kN2)};
  const double angles[2] = {m_first, m_second};
  for (int k = 0; k < 2; ++k) {
    double e[3], f[3];
    parbis(directions[k], t, e, &kThree);
    parbis(t, e, f, &kThree);
    const double a = angles[k] * kDegree * real(kSense);
    real(kRatio + k) = a;
    lin(std::cos(a), e, std::sin(a), f, x(7 + k));
  }
  double g[3];
  cross(x(7), x(8), g);
  const double q = dot(g, g), c2 = cadis(p1, p2, &kThree);
  if (c2 == 0.0) return false;
  const double big = kov::shw::tolerance(3);
  double a1 = 0.0, a2 = 0.0;
  // A small cross product against the chord means nearly parallel tangents, whose meeting point
  // would come from a division by almost nothing.
  if (q / c2 > 1.0 / (big * big)) {
    const double d = dot(g, t);
    double s[3];
    cross(x(7), p1, s);
    // With the apex written as a2*X7 + a1*X8, crossing with either tangent removes one unknown.
    // For P1 = (0,0), P2 = (2,0) and tangents (1,1) and (1,-1), d = -2, a1 = 0, a2 = -2 / -2 = 1,
    // so the apex is (1,1).
    a1 = dot(s, t) / d;
    cross(p2, x(8), s);
    a2 = dot(s, t) / d;
  } else {
    if (kase != 9) return false;
    // Here the flag means parallel tangents. conus1 reads it in that sense before reusing it for
    // the apex position.
    set_flag(kOutside, true);
    double chord[3], u[3], w[3];
    sub(p2, p1, chord);
    parbis(chord, t, u, &kThree);
    sub(vec(kP3), p1, w);
    if (dot(u, u) == 0.0) return false;
    // Turns u to the side of the chord on which P3 lies, so that the angle below is measured on
    // the side of the arc.
    if (dot(w, u) < 0.0) lin(-1.0, u, 0.0, u, u);
    devor(x(7), &kThree);
    devor(x(8), &kThree);
    devor(chord, &kThree);
    double c1 = dot(x(7), chord);
    if (dot(x(7), u) < 0.0) c1 = -c1;
    const double angle = darcos(&c1);
    real(kRatio) = angle;
    real(kSecond) = kPi - angle;
    a1 = 0.0;
    // Puts the apex very far out along the first tangent in place of a point at infinity.
    a2 = big / (len(t) * std::sqrt(c2));
  }
  // The a1 and a2 terms only fix the position across t; this restores the component along t, taken
  // from P1.
  const double along = dot(p1, t) / dot(t, t);
  for (int i = 0; i < 3; ++i) x(4)[i] = along * t[i] + a2 * x(7)[i] + a1 * x(8)[i];
  return true;
}

// The tails of the cases, on X1 to X4 and the value in R.
bool tail_a() {
  // The input value is a fraction of the way from X3 to the apex. It is then re-expressed as the
  // fraction from the mirror point X5 to the apex, the scale conus1 uses: 0.5 is the chord
  // midpoint, and 0.75 lies halfway from there to the apex.
  real(kSecond) = 1.0 - real(kRatio);
  mirror(x(1), x(2), x(4), x(5));
  lin(1.0 - real(kRatio), x(3), real(kRatio), x(4), x(3));
  sub(x(3), x(5), x(6));
  sub(x(4), x(5), x(7));
  const double l7 = len(x(7));
  if (l7 == 0.0) return false;
  real(kRatio) = len(x(6)) / l7;
  real(kSecond) = l7;
  return true;
}
// Here the value is a distance from X3 towards the apex; dividing by the full length makes it a
// fraction, so 2 out of 10 gives 0.2. A zero length fails before the division.
bool tail_b() {
  sub(x(4), x(3), x(5));
  const double l = len(x(5));
  real(kSecond) = l;
  if (l == 0.0) return false;
  real(kRatio) /= l;
  lin(1.0, x(3), real(kRatio), x(5), x(3));
  mirror(x(1), x(2), x(4), x(5));
  return true;
}
// The value is already the fraction from mirror point to apex, so the shoulder follows directly.
// X5 is not written here.
bool tail_c() {
  real(kSecond) = 1.0 - real(kRatio);
  double m[3];
  mirror(x(1), x(2), x(4), m);
  lin(1.0 - real(kRatio), m, real(kRatio), x(4), x(3));
  return true;
}
// The value is a distance from the mirror point towards the apex. X5 points from apex to mirror
// point, hence the minus sign. It holds that difference, not the mirror point.
bool tail_d() {
  mirror(x(1), x(2), x(4), x(6));
  sub(x(6), x(4), x(5));
  const double l = len(x(5));
  real(kSecond) = l;
  if (l == 0.0) return false;
  real(kRatio) /= l;
  lin(1.0, x(6), -real(kRatio), x(5), x(3));
  return true;
}

}  // namespace

// Returns 0 on success and 1 for an unknown case or a geometry that fails; only data[0] is read. X
// words written before a failure keep their new contents.
int32_t conus(int32_t* data) {
  const int32_t kase = data[0];
  if (kase == 9 || kase == 10 || kase == 12) set_flag(kOutside, false);
  bool ok = true;
  switch (kase) {
    case 1:
      copy_points(4);
      mirror(vec(kP1), vec(kP2), vec(kP4), x(5));
      break;
    case 2: {
      copy_points(3);
      double p4[3];
      copy(p4, vec(kP4));
      // P4 is the mirror point in this case, so the apex is its reflection through the chord
      // midpoint.
      mirror(vec(kP1), vec(kP2), p4, x(4));
      copy(x(5), p4);
      break;
    }
    case 3:
    case 4:
      copy_points(4);
      real(kRatio) = m(1);
      ok = kase == 3 ? tail_a() : tail_b();
      break;
    case 5:
      copy_points(3);
      real(kRatio) = m(1);
      // This overwrites the second input value with the complement of the first.
      real(kM1 + 1) = 1.0 - m(1);
      mirror(vec(kP1), vec(kP2), vec(kP3), x(4));
      lin(1.0 - m(1), vec(kP3), m(1), x(4), x(3));
      break;
    case 6: {
      copy_points(3);
      mirror(vec(kP1), vec(kP2), vec(kP3), x(4));
      sub(x(4), vec(kP3), x(5));
      const double l = len(x(5));
      real(kSecond) = l;
      if (l == 0.0) return 1;
      real(kRatio) = m(1) / l;
      lin(1.0, vec(kP3), real(kRatio), x(5), x(3));
      break;
    }
    case 7:
    case 8:
      copy_points(2);
      // The third input point is the apex here, so it goes to X4; the tail computes the shoulder
      // X3.
      copy(x(4), vec(kP3));
      real(kRatio) = m(1);
      ok = kase == 7 ? tail_c() : tail_d();
      break;
    case 9:
      ok = tangent_step(kase, m(1), m(2));
      if (ok) mirror(x(1), x(2), x(4), x(5));
      break;
    case 10:
    case 12:
      ok = tangent_step(kase, m(1), m(2));
      if (ok) {
        // Must follow tangent_step, which has put an angle in this word.
        real(kRatio) = m(3);
        ok = kase == 10 ? tail_a() : tail_c();
      }
      break;
    case 11:
    case 13:
      // In these two cases the shoulder value comes first and the angles second and third, unlike
      // cases 10 and 12.
      ok = tangent_step(kase, m(2), m(3));
      if (ok) {
        real(kRatio) = m(1);
        ok = kase == 11 ? tail_b() : tail_d();
      }
      break;
    default:
      return 1;
  }
  return ok ? 0 : 1;
}

namespace {

// The error coefficient of a conic arc of shape value r and end angles a1,
// a2 (radians) approximated by a polynomial of n coefficients, per unit of
// chord: it grows with the opening of the arc and towards the hyperbolic
// end of the shape values, and falls by the order.
double error_coefficient(double r, double a1, double a2, int32_t n) {
  const double opening = a1 + a2, shape = 1.0 / (1.0 - r);
  double e = 0.25 * shape;
  // Builds a power of the opening over a factorial. With r = 0.75 the start is 1, and an opening
  // of 2 with n = 5 gives 1 * 1/2 * 1/3 * 1/4 = 1/24.
  for (int32_t k = 1; k < n; ++k) e *= opening / (2.0 * k);
  return e;
}

}  // namespace

// Raises *n by two until the estimated error on chord *c is within *p. The caller passes the
// smaller angle as a1, and *n and *mode are both input and output.
int32_t conde1(const double* p, const double* c, const double* r, const double* a1, const double* a2,
               const int32_t* limit, int32_t* n, int32_t* mode) {
  const double low = 5.0 * kDegree, high = 85.0 * kDegree;
  if (*a1 < low || *a1 > high || *r < 0.525 || *r > 0.975) {
    *n = *limit;
    *mode = 3;
    return 0;
  }
  for (;;) {
    const int32_t k = (*n + 1) / 2 - 2;
    // From n = 11 on k exceeds 3 and the error counts as zero, which ends the loop for a
    // nonnegative *p. Only a1 was range-checked, so a2 is capped here.
    const double e = k > 3 ? 0.0 : error_coefficient(*r, *a1, std::min(*a2, high), *n);
    if (e * *c <= *p) return 0;
    *n += 2;
    // Passing the limit in another mode switches to mode 3 and restarts at 5; in mode 3 the limit
    // itself is accepted without an error test. With limit 9 and a start at 5, a failing search
    // runs 5, 7, 9, then 5, 7, 9.
    if (*mode == 3) {
      if (*n >= *limit) {
        *n = *limit;
        return 0;
      }
    } else if (*n > *limit) {
      *mode = 3;
      *n = 5;
    }
  }
}

namespace {

// The second order of step 7 of the analysis: 0 when none is needed.
int32_t second_order(double sigma, double r, double ratio) {
  const double p8 = kPi / 8, p4 = kPi / 4, p38 = 3 * kPi / 8, p2 = kPi / 2, p34 = 3 * kPi / 4;
  auto raised = [&](int32_t base, double t1, double t2, double t3) {
    // Adds one for each threshold reached: base 5 with ratio 2e5 against 1e4, 1e5 and 1e6 gives 7.
    return base + (ratio >= t1) + (ratio >= t2) + (ratio >= t3);
  };
  if ((sigma <= p4 && r <= 0.6) || (sigma <= p2 && r <= 0.55) || sigma > p34) return raised(5, 1e4, 1e5, 1e6);
  if ((sigma <= p4 && r <= 0.65) || (sigma <= p2 && r <= 0.6) || (sigma > p2 && sigma <= p34))
    return raised(4, 5e3, 5e4, 5e5);
  // The order of tests matters: from here sigma is at most a right angle and the low shape values
  // are already handled.
  if (sigma <= p8) return ratio > 1e6 ? 4 : 0;
  if (sigma <= p4) return ratio > 3e6 ? 5 : ratio > 1e5 ? 4 : 0;
  if (sigma <= p38) return ratio > 1e7 ? 6 : ratio > 3e5 ? 5 : ratio > 1e4 ? 4 : 0;
  return ratio > 1e6 ? 6 : ratio >= 5e4 ? 5 : 4;
}

}  // namespace

int32_t conus1(double* tolerance, int32_t* data) {
  unsigned char saved[8];
  // Covers the eight consecutive flag bytes from kOutside to kRemembered. A failing return puts
  // back these flags only, not the points or values.
  std::memcpy(saved, bytes() + kOutside - 1, sizeof saved);
  auto restore = [&]() {
    std::memcpy(bytes() + kOutside - 1, saved, sizeof saved);
    return 1;
  };
  int32_t record[5];
  std::memcpy(record, data, sizeof record);
  set_flag(kOutside, false);
  if (conus(data) == 1) return restore();
  if (!flag(kSkip)) {
    const double tol = kov::shw::tolerance(4);
    const double* t = vec(kT);
    double chord[3], normal[3], apex[3], shoulder[3], mirror_point[3];
    sub(x(2), x(1), chord);
    const double c = len(chord);
    cross(chord, t, normal);
    sub(x(4), x(1), apex);
    sub(x(3), x(1), shoulder);
    sub(x(5), x(1), mirror_point);
    // Makes the normal point to the shoulder's side, so an apex with negative va lies across the
    // chord and is rejected.
    if (dot(shoulder, normal) < 0.0) lin(-1.0, normal, 0.0, normal, normal);
    bool degenerate = dot(apex, apex) < tol || c * c < tol;
    const bool parallel = flag(kOutside);
    double ua = 0, va = 0, us = 0, vs = 0, um = 0, vm = 0, alpha1 = 0, alpha2 = 0;
    if (!degenerate) {
      // Dividing by the squared chord puts P1 at (0,0) and P2 at (1,0), making the later tests
      // independent of the section's size.
      const double c2 = c * c;
      ua = dot(apex, chord) / c2;
      va = dot(apex, normal) / c2;
      us = dot(shoulder, chord) / c2;
      vs = dot(shoulder, normal) / c2;
      um = dot(mirror_point, chord) / c2;
      vm = dot(mirror_point, normal) / c2;
      if (parallel) {
        ua = 0.5;
        va = 1e20;
      }
      // Snaps round-off at the ends, so an apex just above an end does not count as outside.
      if (ua < 0.0 && ua >= -tol) ua = 0.0;
      if (std::fabs(ua) > 1.0 && std::fabs(ua) <= 1.0 + tol) ua = ua > 0 ? 1.0 : -1.0;
      if (parallel) {
        alpha1 = real(kRatio);
        alpha2 = real(kSecond);
      } else {
        double back[3];
        sub(x(2), x(4), back);
        const double cos1 = dot(chord, apex) / (c * len(apex));
        const double lb = len(back);
        const double cos2 = lb > 0.0 ? dot(chord, back) / (c * lb) : 1.0;
        alpha1 = darcos(&cos1);
        alpha2 = darcos(&cos2);
        const double small = kov::shw::tolerance(12) * kov::shw::tolerance(12);
        if (1.0 - cos1 * cos1 < small || 1.0 - cos2 * cos2 < small) degenerate = true;
      }
    }
    if (!degenerate) {
      set_flag(kOutside, ua > 1.0 || ua < 0.0);
      set_flag(kBefore, ua < 0.0);
      if (flag(kFirstStation)) {
        set_flag(kChange, false);
        set_flag(kRemembered, flag(kOutside));
      } else if (flag(kOutside) != flag(kRemembered)) {
        set_flag(kChange, true);
        // Only a change to outside is remembered; once true, the value stays true until the next
        // first station.
        if (flag(kOutside)) set_flag(kRemembered, true);
      }
      if (va < 0.0) return restore();
      // The shoulder inside the triangle of the ends and the apex.
      auto side = [](double ax, double ay, double bx, double by, double px, double py) {
        return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
      };
      const bool inside = us >= std::min(ua, 0.0) - tol && us <= std::max(ua, 1.0) + tol && vs >= -tol &&
                          (parallel || (side(1, 0, ua, va, us, vs) >= -tol && side(ua, va, 0, 0, us, vs) >= -tol));
      if (!inside) return restore();
      if (vs * c <= 1e-15) degenerate = true;
    }
    if (degenerate) {
      copy(x(2), chord);
      copy(x(3), normal);
      real(kRatio) = 0.0;
    } else {
      const double k1 = std::cos(alpha1) / std::sin(alpha1), k2 = std::cos(alpha2) / std::sin(alpha2);
      // Solves u*u + psi*v*v + (k2-k1)*u*v - u + k1*v = 0 for psi at the shoulder; this conic
      // passes through both ends with the given tangents. At 45 degrees and shoulder (0.5, 0.25),
      // psi = (0.25 - 0.25) / 0.0625 = 0, a parabola.
      const double psi = (us * (1.0 - us) - (k2 - k1) * us * vs - k1 * vs) / (vs * vs);
      // The apex must move to X6 first, because X4 then receives the equation coefficients.
      copy(x(6), x(4));
      copy(x(2), chord);
      copy(x(3), normal);
      set(x(4), psi, k2 - k1, k1);
      double r = real(kRatio);
      if (parallel) {
        r = 0.6;
      } else if (record[0] == 1 || record[0] == 2 || record[0] == 9) {
        // Intersects the conic with the line u = -(g*v + h) through mirror point and apex. In the
        // 45 degree example qa = 0, qb = 1 and qc = -0.25, so v = 0.25 and t = (0.25 + 0.5) / 1 =
        // 0.75.
        const double g = -(ua - um) / (va - vm), h = -g * vm - um;
        const double qa = g * g + psi - g * (k2 - k1), qb = 2 * g * h - h * (k2 - k1) + g + k1;
        double qc = h * h + h;
        double v1 = 0, v2 = 0;
        int roots = 0;
        if (std::fabs(qa) >= 1e-15) {
          double disc = qb * qb - 4 * qa * qc;
          if (std::fabs(disc) < 1e-15) disc = 0.0;
          if (disc < 0.0) return restore();
          v1 = (-qb + std::sqrt(disc)) / (2 * qa);
          v2 = (-qb - std::sqrt(disc)) / (2 * qa);
          roots = 2;
        } else if (std::fabs(qb) >= 1e-15) {
          if (std::fabs(qc) < 1e-15) qc = 0.0;
          v1 = v2 = -qc / qb;
          roots = 1;
        } else {
          return restore();
        }
        const double t1 = (v1 - vm) / (va - vm), t2 = (v2 - vm) / (va - vm);
        real(kSecond) = t1;
        real(kThird) = t2;
        // With both crossings on the arc's side the one nearer the mirror point counts; otherwise
        // the larger value does, leaving out a crossing beyond the chord.
        r = roots == 2 && v1 >= 0.0 && v2 >= 0.0 ? std::min(t1, t2) : std::max(t1, t2);
      }
      if (!(r > 0.5 && r < 1.0)) return restore();
      real(kRatio) = r;
      // The small margin makes a parabola count here too. The flag is not cleared in this
      // function, so later stations skip the second order.
      if (r + 1e-6 >= 0.75) set_flag(kHyperbolic, true);
      if (!flag(kHyperbolic)) {
        const int32_t needed = second_order(alpha1 + alpha2, r, 3.0 * c / *tolerance);
        if (needed > record[1]) set_flag(kHyperbolic, true);
        else record[3] = std::max(record[3], needed);
      }
      const double low = std::min(alpha1, alpha2), high = std::max(alpha1, alpha2);
      real(kSecond) = alpha1;
      real(kThird) = alpha2;
      // In mode 3 with the count already at the limit, another search could not raise it.
      if (!(record[4] == 3 && record[2] == record[1])) conde1(tolerance, &c, &r, &low, &high, &record[1], &record[2], &record[4]);
      data[2] = record[2];
      data[3] = record[3];
      data[4] = record[4];
      if (flag(kFirstStation)) {
        real(kLowest) = r;
        real(kHighest) = r;
      } else {
        real(kLowest) = std::min(real(kLowest), r);
        real(kHighest) = std::max(real(kHighest), r);
      }
      if (r != 0.75) set_flag(kParabola, false);
    }
  }
  // Also reached by skipped and degenerate stations, since both flags can carry over from earlier
  // ones.
  if (flag(kChange) && flag(kHyperbolic)) return restore();
  return 0;
}
