// Point-to-conic questions on the canonical conic record: feet of the
// normals from a point, the nearest point of a conic or an arc, the points
// where the tangent is parallel to a direction, and the largest distance
// between an elliptic arc and its chord.
#include "numeric_internal.h"

using namespace kov::num;

namespace {
constexpr double kTwoPi = 2 * kPi;
// ynoaok has ynjook write its feet straight into this array and then appends the two arc ends, so
// it must hold the feet plus two.
double s_cand[8];             // candidate parameters
// The cubic solver returns three roots as pairs of real and imaginary part, which takes all six
// slots.
double s_coef[4], s_roots[6];  // equations of the feet of the normals
double s_local[5];            // ynehlk: the record in its own frame

// Record checks; `open_top` refuses theta = 2 pi.
bool record_ok(const double* r, bool open_top) {
  // r[0] is the eccentricity, r[1] the scale, r[2] and r[3] the position and r[4] the rotation.
  // The negated comparisons refuse NaN.
  if (!(r[0] >= 0) || !(r[1] > 0)) return false;
  return r[4] >= 0 && (open_top ? r[4] < kTwoPi : r[4] <= kTwoPi);
}

// Arc checks; `closed_start` accepts t0 = 2 pi.
bool arc_ok(double e, const double* iv, bool closed_start) {
  const double t0 = iv[0], t1 = iv[1];
  if (!(t0 < t1)) return false;
  if (e < 1) {
    if (!(t0 >= 0) || !(closed_start ? t0 <= kTwoPi : t0 < kTwoPi)) return false;
    // An ellipse arc starts within the first turn and spans at most one turn, so t1 may lie beyond
    // 2 pi. Parabola and hyperbola arcs just need t0 < t1.
    if (!(t1 <= t0 + kTwoPi)) return false;
  }
  return true;
}

// Point of the conic at t in the plane.
void point_at(const double* r, double t, double* x, double* y) {
  const double e = r[0], a = r[1];
  double X, Y;
  if (e == 1) {
    X = a * t * t;
    Y = a * t;
  } else if (e < 1) {
    X = a * std::cos(t);
    Y = a * std::sqrt(1 - e * e) * std::sin(t);
  } else {
    // cosh is at least 1, so this covers the one branch with X >= a.
    X = a * std::cosh(t);
    Y = a * std::sqrt(e * e - 1) * std::sinh(t);
  }
  const double c = std::cos(r[4]), s = std::sin(r[4]);
  *x = r[2] + X * c - Y * s;
  *y = r[3] + X * s + Y * c;
}

// Undoes the rotation alone. Callers with a point subtract the position first; callers with a
// direction pass it as it is.
void to_local(const double* r, double dx, double dy, double* u, double* v) {
  const double c = std::cos(r[4]), s = std::sin(r[4]);
  *u = dx * c + dy * s;
  *v = -dx * s + dy * c;
}
}  // namespace

int32_t ynjook(const double* p, const double* record, const int32_t* option, const double* interval, int32_t* count,
               double* params, int32_t* status) {
  *status = 0;
  *count = 0;
  if (*option != 0 && *option != 1) return fail_quietly(status, kTooLarge);
  if (!record_ok(record, true)) return fail_quietly(status, kBadArgument);
  const double e = record[0], a = record[1];
  if (*option == 1 && !arc_ok(e, interval, false)) return fail_quietly(status, kBadArgument);
  double x, y;
  to_local(record, p[0] - record[2], p[1] - record[3], &x, &y);
  int32_t n = 0;
  if (e < 1) {
    // A foot has its offset from the point perpendicular to the tangent. Divided by a, this reads
    // x sin t - sqrt(1 - e^2) y cos t - a e^2 sin t cos t = 0, with x and y in the conic's frame.
    s_coef[0] = x;
    s_coef[1] = e == 0 ? -y : -std::sqrt(1 - e * e) * y;
    s_coef[2] = e == 0 ? 0 : -a * e * e;
    s_coef[3] = 0;
    int32_t k = 0;
    // Any solver failure becomes kUndetermined, the status ynoaok looks for to fall back on a
    // single parameter.
    if (ynzesc(s_coef, s_roots, &k, status) != 0) return fail_quietly(status, kUndetermined);
    for (int32_t i = 0; i < k; ++i) s_cand[n++] = s_roots[i];
  } else if (e == 1) {
    // The same condition on (a t^2, a t) gives t^3 + (1/2 - x/a) t - y/(2a) = 0.
    s_coef[0] = 1;
    s_coef[1] = 0;
    s_coef[2] = 0.5 - x / a;
    s_coef[3] = -y / (2 * a);
    if (ynze3r(s_coef, s_roots, status) != 0) return 1;
    // Complex roots are dropped by an exact test of the imaginary part; a repeated real root stays
    // repeated.
    for (int i = 0; i < 3; ++i)
      if (s_roots[2 * i + 1] == 0.0) s_cand[n++] = s_roots[2 * i];
  } else {
    // Hyperbolic form of the ellipse equation: x sinh t + sqrt(e^2 - 1) y cosh t - a e^2 sinh t
    // cosh t = 0.
    s_coef[0] = x;
    s_coef[1] = std::sqrt(e * e - 1) * y;
    s_coef[2] = -a * e * e;
    s_coef[3] = 0;
    int32_t k = 0;
    if (ynzesh(s_coef, s_roots, &k, status) != 0) return 1;
    for (int32_t i = 0; i < k; ++i) s_cand[n++] = s_roots[i];
  }
  int32_t kept = 0;
  for (int32_t i = 0; i < n; ++i) {
    double t = s_cand[i];
    if (*option == 1) {
      const double t0 = interval[0], t1 = interval[1];
      if (e < 1) {
        // Moves the root by whole turns towards the arc. For the arc [5, 7] a root 0.5 becomes
        // 6.78 and is kept; for [1, 2] it also becomes 6.78 and is dropped.
        if (t > t1) t -= kTwoPi * std::ceil((t - t1) / kTwoPi);
        if (t < t0) t += kTwoPi * std::ceil((t0 - t) / kTwoPi);
      }
      if (t < t0 || t > t1) continue;
    }
    // Compacting in place works because kept never passes i.
    s_cand[kept++] = t;
  }
  // Insertion sort into ascending order, needed since the shifts above can reorder the roots.
  for (int32_t i = 1; i < kept; ++i) {
    const double t = s_cand[i];
    int32_t j = i;
    while (j > 0 && s_cand[j - 1] > t) {
      s_cand[j] = s_cand[j - 1];
      --j;
    }
    s_cand[j] = t;
  }
  for (int32_t i = 0; i < kept; ++i) params[i] = s_cand[i];
  *count = kept;
  return 0;
}

int32_t ynoaok(const double* p, const double* record, const int32_t* option, const double* interval, double* d2,
               double* t, int32_t* status) {
  *status = 0;
  *d2 = 1e38;
  if (*option != 0 && *option != 1) return fail_quietly(status, kTooLarge);
  if (!record_ok(record, false)) return fail_quietly(status, kBadArgument);
  const double e = record[0], a = record[1];
  if (*option == 1 && !arc_ok(e, interval, false)) return fail_quietly(status, kBadArgument);
  if (e == 0) {
    const double vx = p[0] - record[2], vy = p[1] - record[3], len = std::hypot(vx, vy);
    // From the centre all points of the circle are equally far.
    if (len <= 1e-15) return fail_quietly(status, kUndetermined);
    double ang = std::atan2(vy, vx);
    if (ang < 0) ang += kTwoPi;
    // A tiny negative angle plus 2 pi can round to 2 pi itself.
    if (ang >= kTwoPi) ang = 0;
    // Read before the option is tested, so interval must be readable even with option 0.
    const double t0 = interval[0], t1 = interval[1];
    // The second range test serves arcs running past 2 pi; the angle reported stays the one in the
    // first turn.
    if (*option == 0 || (ang >= t0 && ang <= t1) || (ang + kTwoPi >= t0 && ang + kTwoPi <= t1)) {
      *t = ang;
      *d2 = (len - a) * (len - a);
      return 0;
    }
    auto end_d2 = [&](double u) {
      const double x = record[2] + a * std::cos(u) - p[0], y = record[3] + a * std::sin(u) - p[1];
      return x * x + y * y;
    };
    const double d0 = end_d2(t0), d1 = end_d2(t1);
    // The foot is off the arc, so the nearer end wins; a tie goes to the start.
    if (d1 < d0) {
      *t = t1;
      *d2 = d1;
    } else {
      *t = t0;
      *d2 = d0;
    }
    return 0;
  }
  int32_t n = 0;
  if (ynjook(p, record, option, interval, &n, s_cand, status) == 0) {
    if (*option == 1) {
      // On an arc the nearest point may be an end where the normal misses p, so both ends compete
      // with the feet.
      s_cand[n++] = interval[0];
      s_cand[n++] = interval[1];
    }
  } else if (*status == kUndetermined) {
    // The status stays kUndetermined: the loop still fills d2 and t for this one parameter, and
    // the final return reports 1.
    n = 1;
    s_cand[0] = *option == 1 ? interval[0] : 0.0;
  } else {
    return 1;
  }
  for (int32_t i = 0; i < n; ++i) {
    double x, y;
    point_at(record, s_cand[i], &x, &y);
    const double d = (x - p[0]) * (x - p[0]) + (y - p[1]) * (y - p[1]);
    // Strict comparison keeps the first of equal distances, which prefers feet to ends and smaller
    // parameters among feet.
    if (d < *d2) {
      *d2 = d;
      *t = s_cand[i];
    }
  }
  return *status != 0 ? 1 : 0;
}

int32_t ynjdvk(const double* d, const double* record, const int32_t* option, const double* interval, int32_t* count,
               double* params, int32_t* status) {
  *status = 0;
  if (*option != 0 && *option != 1) return fail_quietly(status, kTooLarge);
  const double e = record[0];
  // The scale record[1] goes unchecked because it cancels out of a tangent's direction.
  if (!(e >= 0) || !(record[4] >= 0 && record[4] < kTwoPi)) return fail_quietly(status, kBadArgument);
  if (*option == 1 && !arc_ok(e, interval, false)) return fail_quietly(status, kBadArgument);
  if (std::fabs(d[0]) < 1e-15 && std::fabs(d[1]) < 1e-15) return fail_quietly(status, kNullVector);
  double u, v;
  to_local(record, d[0], d[1], &u, &v);
  const double t0 = interval[0], t1 = interval[1];
  if (e < 1) {
    // The tangent (-a sin t, b cos t) is parallel to (u, v) when tan t = -(b/a) u/v. The solutions
    // lie pi apart, so one in [0, pi] is enough to give the other.
    double t = std::atan2(std::sqrt(1 - e * e) * u, -v);
    if (t < 0) t += kPi;
    if (*option == 0) {
      params[0] = t;
      params[1] = t + kPi;
      *count = 2;
      return 0;
    }
    // Lifts t by half turns to reach t0; the loop after it mends rounding. With t = 0.5 and the
    // arc [4, 7], two half turns give 6.78, the next solution 9.92 is past the end, and count is
    // 1. Both slots of params are written whatever the count.
    if (t < t0) t += kPi * std::ceil((t0 - t) / kPi);
    for (int k = 0; k < 4 && t < t0; ++k) t += kPi;
    const double t2 = t + kPi;
    params[0] = t;
    params[1] = t2;
    *count = t > t1 ? 0 : t2 > t1 ? 1 : 2;
    return 0;
  }
  double t;
  if (e == 1) {
    const double w = 2 * v;
    // The tangent (2at, a) is never parallel to the parabola's axis, so a direction with v near 0
    // has no solution.
    if (std::fabs(w) < std::fabs(u) * 1e-15) {
      *count = 0;
      return 0;
    }
    t = u / w;
  } else {
    const double w = std::sqrt(e * e - 1) * u;
    // Here tanh t = w/v, solvable just for |w| < |v|. The factor also refuses directions almost
    // along an asymptote, where the logarithm would blow up.
    if (std::fabs(v) * 0.999999999999999 <= std::fabs(w)) {
      *count = 0;
      return 0;
    }
    t = 0.5 * std::log((v + w) / (v - w));
  }
  params[0] = t;
  *count = (*option == 0 || (t0 <= t && t <= t1)) ? 1 : 0;
  return 0;
}

int32_t ynehlk(const double* record, const double* interval, double* deviation, double* params, int32_t* status) {
  *status = 0;
  if (!record_ok(record, false) || !arc_ok(record[0], interval, true)) return fail_quietly(status, kBadArgument);
  const double e = record[0], a = record[1];
  if (!(e > 0 && e < 1)) return fail_quietly(status, kTooLarge);
  const double b = a * std::sqrt(1 - e * e), t0 = interval[0], t1 = interval[1];
  double chord[2] = {a * std::cos(t1) - a * std::cos(t0), b * std::sin(t1) - b * std::sin(t0)};
  const double len = std::hypot(chord[0], chord[1]);
  // An arc whose ends coincide, such as a full turn, has no chord to measure from.
  if (len < 1e-15) return fail_quietly(status, kNullVector);
  // The chord is in the conic's own frame: ask in that frame. The tangent
  // search refuses an arc that starts at 2 pi, which this routine's own check
  // lets through; that refusal is passed on.
  for (int i = 0; i < 4; ++i) s_local[i] = record[i];
  s_local[2] = s_local[3] = 0;
  s_local[4] = 0;
  const int32_t arc = 1;
  int32_t n = 0;
  double found[2];
  // The distance from the chord peaks where the tangent is parallel to it. For t0 = 0 and t1 =
  // pi/2 the chord is (-a, b), atan2(-b, -b) = -3pi/4, and adding pi gives t = pi/4, halfway along
  // the arc.
  if (ynjdvk(chord, s_local, &arc, interval, &n, found, status) != 0) return 1;
  if (n != 1) return fail_quietly(status, kNoSolution);
  const double t = found[0];
  const double q[2] = {a * std::cos(t), b * std::sin(t)}, o[2] = {a * std::cos(t0), b * std::sin(t0)};
  const double unit[2] = {chord[0] / len, chord[1] / len};
  const int32_t two = 2, one = 1;
  double d2 = 0, coord = 0;
  if (ynoaot(&two, &one, q, o, unit, &d2, &coord, status) != 0) return 1;
  *deviation = std::sqrt(d2);
  params[0] = t;
  return 0;
}
