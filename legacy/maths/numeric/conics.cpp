// Plane conics in canonical form (eccentricity, size, reference point, axis
// angle): reduction of an implicit equation, points and derivatives of the
// parametrisation, arc length, and the box of an arc placed in space.
#include "numeric_internal.h"

using namespace kov::num;

namespace {
constexpr double kTwoPi = 2 * kPi;
double s_coef[6];              // cleaned and normalised implicit coefficients
double s_alt[5];               // ynadcg: the record on the opposite branch
// s_arc holds u, v and origin (0 to 8), then the five record values (9 to 13); wsmtkb reads the
// reference point and angle at 11 to 13, so this order must stay.
double s_arc[14], s_mat[12];   // ynwvkv: placed arc and its matrix
double s_ends[6];              // ynwvkv: the end points

bool bad_record(const double* r) {
  // The tests are negated so that a NaN in eccentricity, size or angle is refused too, as its
  // comparisons are all false.
  return !(r[0] >= 0) || !(r[1] > 0) || !(r[4] >= 0 && r[4] <= kTwoPi);
}

// Local point (X, Y) of the parametrisation at t.
void local(const double* r, double t, double* X, double* Y) {
  // Y^2 = a X holds for the parabola. The hyperbola covers only the branch with X >= a; the other
  // one needs the axis angle turned by pi, as ynadcg does.
  const double e = r[0], a = r[1];
  if (e < 1) {
    *X = a * std::cos(t);
    *Y = a * std::sqrt(1 - e * e) * std::sin(t);
  } else if (e == 1) {
    *X = a * t * t;
    *Y = a * t;
  } else {
    *X = a * std::cosh(t);
    *Y = a * std::sqrt(e * e - 1) * std::sinh(t);
  }
}
}  // namespace

int32_t wnadcg(const double* coefficients, const double* tol1, const double* tol2, double* record, int32_t* status) {
  *status = 0;
  const double tau = *tol2;
  const int32_t six = 6, gap = 1;
  if (yntrzr(&six, coefficients, tol1, &gap, s_coef, status) != 0) return 1;
  {
    // The equation is A x^2 + 2B xy + C y^2 + 2D x + 2E y + F = 0, so the mixed and linear
    // coefficients are halves. A vanishing determinant of its symmetric 3x3 matrix means a
    // degenerate conic such as a pair of lines. The caller's own coefficients are tested here, not
    // the cleaned ones.
    const double* g = coefficients;
    const double A = g[0], B = g[1], C = g[2], D = g[3], E = g[4], F = g[5];
    const double det = A * (C * F - E * E) - B * (B * F - E * D) + D * (B * E - C * D);
    if (std::fabs(det) <= 1e-15) return fail_quietly(status, kZeroLeading);
  }
  const double M = std::max({std::fabs(s_coef[0]), std::fabs(s_coef[1]), std::fabs(s_coef[2])});
  if (M <= 1e-15) return fail_quietly(status, kZeroLeading);
  // Dividing by the largest quadratic coefficient leaves the conic unchanged and makes the later
  // comparisons with tau independent of the scale of the equation.
  for (double& c : s_coef) c /= M;
  const double A = s_coef[0], B = s_coef[1], C = s_coef[2], D = s_coef[3], E = s_coef[4], F = s_coef[5];
  const double delta = A * C - B * B;
  double l1, l2, cf, sf;
  if (std::fabs(B) > 1e-15) {
    // Giving the root the sign of A + C avoids cancellation and makes l1 the eigenvalue of larger
    // magnitude; l2 follows from the product delta. For A = C = 1, B = 0.5: l1 = 1.5, l2 = 0.75 /
    // 1.5 = 0.5.
    l1 = ((A + C) + std::copysign(std::sqrt((C - A) * (C - A) + 4 * B * B), A + C)) / 2;
    if (std::fabs(l1) <= tau) return fail_quietly(status, kZeroLeading);
    l2 = delta / l1;
    double vx, vy;
    // Both forms are eigenvectors for l1; the one with the larger difference is taken so that it
    // does not cancel. The example above gives (0.5, 0.5), an axis at 45 degrees.
    if (std::fabs(A - l1) < std::fabs(C - l1)) {
      vx = l1 - C;
      vy = B;
    } else {
      vx = B;
      vy = l1 - A;
    }
    const double len = std::hypot(vx, vy);
    if (!(len > tau)) return fail_quietly(status, kZeroLeading);
    cf = vx / len;
    sf = vy / len;
  } else {
    // Without a mixed term the axes are already aligned, but l1 may now be the smaller eigenvalue,
    // so the code below compares magnitudes instead of assuming an order.
    l1 = A;
    l2 = C;
    cf = 1;
    sf = 0;
  }
  const double Dp = D * cf + E * sf, Ep = E * cf - D * sf;
  if (std::fabs(l1) <= tau && std::fabs(l2) <= tau) return fail_quietly(status, kZeroLeading);
  double e, a, x0, y0, theta;
  if (std::fabs(delta) <= tau) {
    // Parabola.
    double X0, Y0, p, ax, ay;
    // The axis of the parabola runs along the direction whose eigenvalue is nearly zero.
    // Completing the square in the other direction gives the vertex (X0, Y0) and the signed size
    // p. For y^2 - 4x = 0, l2 = 1 and Dp = -2, so p = 4 with the vertex at the origin.
    if (std::fabs(l2) < std::fabs(l1)) {
      const double G = l1 * F - Dp * Dp;
      if (std::fabs(Ep) <= tau) return fail_quietly(status, kZeroLeading);
      p = -2 * Ep / l1;
      X0 = -Dp / l1;
      Y0 = -G / (2 * l1 * Ep);
      ax = -sf;
      ay = cf;
    } else {
      const double G = l2 * F - Ep * Ep;
      if (std::fabs(Dp) <= tau) return fail_quietly(status, kZeroLeading);
      p = -2 * Dp / l2;
      X0 = -G / (2 * l2 * Dp);
      Y0 = -Ep / l2;
      ax = cf;
      ay = sf;
    }
    // The size must be positive, so a parabola opening backwards gets its axis reversed instead.
    if (p < 0) {
      ax = -ax;
      ay = -ay;
      a = -p;
    } else {
      a = p;
    }
    e = 1;
    theta = std::atan2(ay, ax);
    x0 = X0 * cf - Y0 * sf;
    y0 = X0 * sf + Y0 * cf;
  } else {
    x0 = (B * E - C * D) / delta;
    y0 = (D * B - E * A) / delta;
    // About the centre the equation reads l1 X^2 + l2 Y^2 = K, so K near zero leaves only a point
    // or a pair of lines.
    const double K = Dp * Dp / l1 + Ep * Ep / l2 - F;
    if (std::fabs(K) <= tau) return fail_quietly(status, kZeroLeading);
    double r;
    // The main axis of an ellipse belongs to the smaller eigenvalue, that of a hyperbola to the
    // one with the sign of K. For x^2/4 + y^2 = 1, l1 = 0.25 gives r = 4, a = 2 and e =
    // sqrt(0.75).
    const bool first = delta > 0 ? std::fabs(l1) < std::fabs(l2) : K * l1 > 0;
    if (delta > 0 && std::fabs(l1) == std::fabs(l2)) {
      e = 0;
      theta = 0;
      r = K / l2;
    } else if (first) {
      r = K / l1;
      e = std::sqrt(std::fabs((l2 - l1) / l2));
      theta = std::atan2(sf, cf);
    } else {
      r = K / l2;
      e = std::sqrt(std::fabs((l1 - l2) / l1));
      theta = std::atan2(cf, -sf);
    }
    // Only an ellipse can get here with a negative r: x^2 + y^2 + 1 = 0 has K = -1 and no real
    // points.
    if (r < 0) return fail_quietly(status, kZeroLeading);
    a = std::sqrt(r);
  }
  // atan2 can return negative angles, while bad_record accepts only 0 to 2 pi.
  if (theta < 0) theta += kTwoPi;
  record[0] = e;
  record[1] = a;
  record[2] = x0;
  record[3] = y0;
  record[4] = theta;
  return 0;
}

int32_t ynadcg(const double* coefficients, const int32_t* option, const double* p1, const double* p2, double* record,
               double* interval, int32_t* status) {
  *status = 0;
  if (*option != 0 && *option != 1) return fail_quietly(status, kBadArgument);
  const double t1 = 1e-15, t2 = 1e-12;
  if (wnadcg(coefficients, &t1, &t2, record, status) != 0) return 1;
  if (*option == 0) return 0;
  const int32_t whole = 0;
  const double none[2] = {0, 0};
  double d1, d2, u1, u2;
  if (ynoaok(p1, record, &whole, none, &d1, &u1, status) != 0) return 1;
  if (ynoaok(p2, record, &whole, none, &d2, &u2, status) != 0) return 1;
  if (record[0] > 1) {
    // The equation describes both branches but the record only one, so both points are also tried
    // with the axis turned by half a turn about the centre, and the branch with the smaller sum is
    // kept.
    for (int i = 0; i < 5; ++i) s_alt[i] = record[i];
    s_alt[4] = record[4] >= kPi ? record[4] - kPi : record[4] + kPi;
    double e1, e2, v1, v2;
    if (ynoaok(p1, s_alt, &whole, none, &e1, &v1, status) != 0) return 1;
    if (ynoaok(p2, s_alt, &whole, none, &e2, &v2, status) != 0) return 1;
    if (e1 + e2 < d1 + d2) {
      record[4] = s_alt[4];
      u1 = v1;
      u2 = v2;
    }
  }
  // An open arc just has its ends exchanged, whereas a closed one runs on past 2 pi: u1 = 6, u2 =
  // 1 becomes 6 to about 7.28. Equal parameters on an ellipse give the full turn.
  if (u2 <= u1) {
    if (record[0] >= 1)
      std::swap(u1, u2);
    else
      u2 += kTwoPi;
  }
  interval[0] = u1;
  interval[1] = u2;
  return 0;
}

int32_t ynuk2d(const double* record, const int32_t* m, const double* params, const int32_t* option, double* output,
               int32_t* status) {
  *status = 0;
  if (bad_record(record)) return fail_quietly(status, kBadArgument);
  // Bits above the fourth derivative are dropped. Each remaining bit d writes one x, y pair per
  // parameter, so option 3 yields point and tangent, four doubles each time.
  const int32_t bits = *option & 31;
  if (bits == 0) return fail_quietly(status, kNotDeliverable);
  const double e = record[0], a = record[1], x0 = record[2], y0 = record[3];
  const double ct = std::cos(record[4]), st = std::sin(record[4]);
  const double b = e < 1 ? a * std::sqrt(1 - e * e) : e > 1 ? a * std::sqrt(e * e - 1) : 0;
  int64_t out = 0;
  for (int32_t i = 0; i < *m; ++i) {
    const double t = params[i];
    for (int d = 0; d <= 4; ++d) {
      if (!(bits & (1 << d))) continue;
      double X, Y;
      if (e < 1) {
        const double c = std::cos(t), s = std::sin(t);
        // Derivatives of sine and cosine repeat after four steps, so d = 4 uses entry 0 again.
        const double xs[4] = {c, -s, -c, s}, ys[4] = {s, c, -s, -c};
        X = a * xs[d % 4];
        Y = b * ys[d % 4];
      } else if (e == 1) {
        const double xs[5] = {t * t, 2 * t, 2, 0, 0}, ys[5] = {t, 1, 0, 0, 0};
        X = a * xs[d];
        Y = a * ys[d];
      } else {
        const bool even = d % 2 == 0;
        X = a * (even ? std::cosh(t) : std::sinh(t));
        Y = b * (even ? std::sinh(t) : std::cosh(t));
      }
      double x = X * ct - Y * st, y = X * st + Y * ct;
      // The reference point is a constant and drops out of every derivative; only the rotation
      // applies to those.
      if (d == 0) {
        x += x0;
        y += y0;
      }
      output[out++] = x;
      output[out++] = y;
    }
  }
  return 0;
}

int32_t ynuklo(const double* record, const int32_t* option, const double* interval, double* length, int32_t* status) {
  *status = 0;
  if (*option != 0 && *option != 1) return fail_quietly(status, kTooLarge);
  const double e = record[0], a = record[1];
  if (!(e >= 0) || !(a > 0)) return fail_quietly(status, kBadArgument);
  if (*option == 0 && e >= 1) return fail_quietly(status, kNoPath);
  const double t1 = interval[0], t2 = interval[1];
  if (e == 0) {
    *length = *option == 1 ? (t2 - t1) * a : kTwoPi * a;
    return 0;
  }
  double r[2];
  int32_t st = 0;
  auto pass = [&](double value) {
    *length = value;
    // The length is stored before the status is looked at, so after kNoConvergence the caller has
    // both the value reached and the failure.
    if (st == 0) return 0;
    return fail_quietly(status, st == kNoConvergence ? kNoConvergence : kBadArgument);
  };
  if (e < 1) {
    double amp[2] = {0, kPi / 2};
    // The speed is a sqrt(1 - e^2 cos^2 t), which takes the standard elliptic form in pi/2 - t.
    // This reverses direction, so the ends are swapped to keep the length positive. The whole
    // ellipse is four times the quarter 0 to pi/2.
    if (*option == 1) amp[0] = kPi / 2 - t2, amp[1] = kPi / 2 - t1;
    ynise2(&e, amp, r, &st);
    if (st != 0 && st != kNoConvergence) return fail_quietly(status, kBadArgument);
    return pass(*option == 1 ? r[1] * a : 4 * a * r[1]);
  }
  if (e == 1) {
    // Closed integral of a sqrt(4t^2 + 1); for a = 1 from 0 to 1 it gives about 1.479.
    const double s1 = std::sqrt(4 * t1 * t1 + 1), s2 = std::sqrt(4 * t2 * t2 + 1);
    *length = (a / 4) * (2 * (t2 * s2 - t1 * s1) + std::log((2 * t2 + s2) / (2 * t1 + s1)));
    return 0;
  }
  // Substituting tan(phi) = c sinh(t) turns the hyperbola's arc length into elliptic integrals of
  // modulus 1/e, plus the boundary term w = tan(phi) sqrt(1 - k^2 sin^2(phi)).
  const double k = 1 / e, c = std::sqrt(e * e / (e * e - 1));
  double phi[2], w[2];
  for (int i = 0; i < 2; ++i) {
    const double sh = c * std::sinh(interval[i]);
    phi[i] = std::atan(sh);
    w[i] = sh * std::sqrt(1 - k * k * std::sin(phi[i]) * std::sin(phi[i]));
  }
  ynise2(&k, phi, r, &st);
  if (st != 0 && st != kNoConvergence) return fail_quietly(status, kBadArgument);
  return pass(a * std::sqrt(e * e - 1) * (r[0] / c - c * (w[0] - w[1]) - c * r[1]));
}

int32_t ynwvkv(const double* origin, const double* axes, const double* record, const int32_t* kind,
               const double* interval, double* box, int32_t* status) {
  *status = 0;
  const double e = record[0], a = record[1];
  if ((*kind != 0 && *kind != 1) || (*kind == 0 && e >= 1)) return fail_quietly(status, kTooLarge);
  if (bad_record(record)) return fail_quietly(status, kBadArgument);
  double t1 = 0, t2 = kTwoPi;
  bool wrap = false;
  if (*kind == 1) {
    t1 = interval[0];
    t2 = interval[1];
    if (e >= 1) {
      if (!(t1 < t2)) return fail_quietly(status, kBadArgument);
    } else {
      if (!(t1 >= 0 && t1 < kTwoPi) || !(t2 > t1 - 1e-6 && t2 <= t1 + kTwoPi + 1e-6))
        return fail_quietly(status, kBadArgument);
      // An end within 1e-6 of 2 pi is snapped to it. A later end is brought back and marked as
      // wrapped: 5 to 7 becomes t >= 5 or t <= 0.717, the test made by inside.
      if (std::fabs(t2 - kTwoPi) < 1e-6) {
        t2 = kTwoPi;
      } else if (t2 > kTwoPi) {
        t2 -= kTwoPi;
        wrap = true;
      }
    }
  }
  for (int i = 0; i < 6; ++i) s_arc[i] = axes[i];
  for (int i = 0; i < 3; ++i) s_arc[6 + i] = origin[i];
  for (int i = 0; i < 5; ++i) s_arc[9 + i] = record[i];
  wsmtkb(s_arc, s_mat);
  auto place = [](double t, double* p) {
    double X, Y;
    local(s_arc + 9, t, &X, &Y);
    // The third matrix column is left out because the conic lies in its plane, where the local Z
    // is 0.
    for (int i = 0; i < 3; ++i) p[i] = s_mat[i] * X + s_mat[3 + i] * Y + s_mat[9 + i];
  };
  auto inside = [&](double t) { return wrap ? (t >= t1 || t <= t2) : (t >= t1 && t <= t2); };
  place(t1, s_ends);
  place(t2, s_ends + 3);
  double lo[3], hi[3];
  for (int i = 0; i < 3; ++i) {
    lo[i] = std::min(s_ends[i], s_ends[3 + i]);
    hi[i] = std::max(s_ends[i], s_ends[3 + i]);
  }
  const double b = e < 1 ? a * std::sqrt(1 - e * e) : e > 1 ? a * std::sqrt(e * e - 1) : 0;
  for (int i = 0; i < 3; ++i) {
    const double m1 = s_mat[i], m2 = s_mat[3 + i];
    double cand[2];
    int nc = 0;
    bool constant = false;
    // Besides the ends, a coordinate can be extreme only where its derivative in t vanishes. An
    // ellipse has two such parameters, pi apart, both brought into 0 to 2 pi.
    if (e != 1) {
      if (std::max(std::fabs(a * m1), std::fabs(b * m2)) < 1e-15) {
        constant = true;
      } else if (e < 1) {
        double t = std::atan2(b * m2, a * m1);
        if (t < 0) t += kPi;
        cand[nc++] = t;
        cand[nc++] = t + kPi;
      } else if (std::fabs(a * m1) >= 1e-15) {
        // The condition is tanh(t) = r, solvable only for |r| < 1; r = 0.5 gives t = 0.549.
        // Otherwise the coordinate is monotone and the ends suffice.
        const double r = -(b * m2) / (a * m1);
        if (std::fabs(r) < 1) cand[nc++] = 0.5 * std::log((1 + r) / (1 - r));
      }
    } else {
      if (std::fabs(2 * m1) <= 1e-15 && std::fabs(m2) <= 1e-15)
        constant = true;
      else if (std::fabs(2 * m1) > 1e-15)
        cand[nc++] = -m2 / (2 * m1);
    }
    if (constant) {
      // The plane is perpendicular to this coordinate axis, so the translation alone gives the
      // value.
      lo[i] = hi[i] = s_mat[9 + i];
      continue;
    }
    for (int c = 0; c < nc; ++c) {
      if (!inside(cand[c])) continue;
      double p[3];
      place(cand[c], p);
      lo[i] = std::min(lo[i], p[i]);
      hi[i] = std::max(hi[i], p[i]);
    }
  }
  for (int i = 0; i < 3; ++i) {
    // The box is written only after every check has passed; canenc relies on a refused arc leaving
    // its prefilled box alone.
    box[i] = lo[i] - 1e-12;
    box[3 + i] = hi[i] + 1e-12;
  }
  return 0;
}
