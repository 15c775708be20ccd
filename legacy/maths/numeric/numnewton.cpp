// Damped Newton iteration for square systems given by a caller-supplied
// function, and the roots of c1 sin t + c2 cos t + c3 sin t cos t + c4 = 0
// on [0, 2 pi) and of its hyperbolic counterpart: closed forms where they
// exist, otherwise the roots of a polynomial in e^(it) or e^t polished by
// Newton steps.
#include <complex>

#include "numeric_internal.h"

using namespace kov::num;
using cplx = std::complex<double>;

namespace {
// Newton iteration: current point, step, values and Jacobian.
double s_x[kMaxOrder], s_step[kMaxOrder], s_f[kMaxOrder + kMaxOrder * kMaxOrder];
double s_big[2 * kMaxOrder];  // enlarged box
}  // namespace

// s_x is the trial point, while result holds the last iterate stored inside the box. Iterates may
// wander into s_big, but a point accepted as converged must lie in box. Set 3 of the function
// delivers the N values followed by the Jacobian by columns. If the function fails, 1 is returned
// with the status as the function left it.
int32_t ynzift(const void* context, const int32_t* n, const int32_t* max_iterations, const int32_t* max_halvings,
               KovNumFunction function, const double* start, const double* box, double* result, int32_t* status) {
  *status = 0;
  const int32_t N = *n;
  if (N < 1) return fail_quietly(status, kBadArgument);
  if (N > kMaxOrder) return fail_quietly(status, kTooLarge);
  for (int32_t i = 0; i < N; ++i) s_x[i] = result[i] = start[i];
  for (int32_t i = 0; i < N; ++i)
    if (box[2 * i] > box[2 * i + 1]) return fail_quietly(status, kBadArgument);
  if (!in_box(N, s_x, box)) return fail_quietly(status, kBadArgument);
  // Adds half the width on each side: [0, 2] becomes [-1, 3].
  for (int32_t i = 0; i < N; ++i) {
    const double lo = box[2 * i], hi = box[2 * i + 1];
    s_big[2 * i] = (3 * lo - hi) / 2;
    s_big[2 * i + 1] = (3 * hi - lo) / 2;
  }
  const int32_t one = 1, set = 3;
  // h is the sum of the squared values, so the limits 1e-38 and 1e-15 below correspond to values
  // of about 1e-19 and 3e-8.
  auto evaluate = [&](double* h) {
    if (function(context, &one, s_x, &set, s_f, status) != 0) return false;
    *h = norm2(N, s_f);
    return true;
  };
  double best = 1e38;
  for (int32_t it = 0; it < *max_iterations; ++it) {
    if (!in_box(N, s_x, s_big)) return fail_quietly(status, kLeftBox);
    double h;
    if (!evaluate(&h)) return 1;
    if (h < 1e-38) {
      if (!in_box(N, s_x, box)) return fail_quietly(status, kLeftBox);
      for (int32_t i = 0; i < N; ++i) result[i] = s_x[i];
      return 0;
    }
    // The step made things worse: it is halved and retaken from result until h no longer exceeds
    // best or the halvings run out. A rise that stays within 1e-15 is not pursued.
    if (h > best && h > 1e-15) {
      double lambda = 1;
      for (int32_t k = 0; k < *max_halvings && h > best; ++k) {
        lambda /= 2;
        for (int32_t i = 0; i < N; ++i) s_x[i] = result[i] - lambda * s_step[i];
        if (!evaluate(&h)) return 1;
      }
    }
    // No further progress: the call succeeds with the point already in result.
    if (h >= best) return 0;
    best = h;
    const double* jac = s_f + N;
    if (N == 1) {
      if (jac[0] == 0.0) return fail_quietly(status, kSingularNewton);
      s_step[0] = s_f[0] / jac[0];
    } else {
      int32_t st = 0;
      if (ynsega(n, jac, s_f, s_step, &st) != 0) return fail_quietly(status, kSingularNewton);
    }
    // A step below about 1e-15 of the size of the point ends the iteration. Both sides carry the
    // same division by scale squared, which only holds down the squares of huge components. With
    // s_x at zero the right side is 0 and the test cannot pass, so the tests on h must end the
    // search.
    double scale = 1;
    for (int32_t i = 0; i < N; ++i)
      if (std::fabs(s_step[i]) > 1e35) scale = 1e35;
    double step2 = 0;
    for (int32_t i = 0; i < N; ++i) step2 += (s_step[i] / scale) * (s_step[i] / scale);
    if (step2 < 1e-30 * norm2(N, s_x) / (scale * scale)) {
      if (!in_box(N, s_x, box)) return fail_quietly(status, kLeftBox);
      for (int32_t i = 0; i < N; ++i) result[i] = s_x[i];
      return 0;
    }
    // Stored before the step is applied, because a halving in the next round starts from result.
    // Points outside the box are not stored.
    if (in_box(N, s_x, box))
      for (int32_t i = 0; i < N; ++i) result[i] = s_x[i];
    for (int32_t i = 0; i < N; ++i) s_x[i] -= s_step[i];
  }
  return fail_quietly(status, kNoConvergence);
}

// At most 100 rounds with up to 50 halvings each, the smallest fraction of a step being 2^-50,
// about 9e-16.
int32_t ynzifo(const void* context, const int32_t* n, KovNumFunction function, const double* start, const double* box,
               double* result, int32_t* status) {
  const int32_t iterations = 100, halvings = 50;
  return ynzift(context, n, &iterations, &halvings, function, start, box, result, status);
}

// ------------------------------------------- trigonometric and hyperbolic
namespace {
double s_c[4];           // cleaned coefficients
double s_scaled[4];      // scaled coefficients (not cleaned), the context of the refinement
double s_cand[8];        // candidate roots
double s_quad[6], s_zr[4], s_poly[5], s_roots[8], s_cubic[4], s_w[6];

double trig_value(const double* c, double t, bool hyperbolic) {
  if (hyperbolic) return c[0] * std::sinh(t) + c[1] * std::cosh(t) + c[2] * std::sinh(t) * std::cosh(t) + c[3];
  return c[0] * std::sin(t) + c[1] * std::cos(t) + c[2] * std::sin(t) * std::cos(t) + c[3];
}

// Sorts the list ascending (insertion sort) and merges near-equal neighbours,
// keeping the one of smaller |f| with the coefficients as given.
int32_t sort_merge(double* t, int32_t count, const double* c, bool hyperbolic) {
  for (int32_t i = 1; i < count; ++i) {
    const double x = t[i];
    int32_t j = i;
    while (j > 0 && t[j - 1] > x) {
      t[j] = t[j - 1];
      --j;
    }
    t[j] = x;
  }
  int32_t out = 0;
  for (int32_t i = 0; i < count; ++i) {
    if (out > 0) {
      const double p = t[out - 1], q = t[i];
      // Neighbours merge when they differ by at most 1e-12 of their mean magnitude. Near 0 that
      // relative margin vanishes, so the hyperbolic case adds an absolute one of 1e-15. The
      // comparison is with the last root kept.
      const bool close = 2 * std::fabs(q - p) <= 1e-12 * (std::fabs(p) + std::fabs(q)) ||
                         (hyperbolic && std::fabs(q - p) <= 1e-15);
      if (close) {
        if (std::fabs(trig_value(c, q, hyperbolic)) < std::fabs(trig_value(c, p, hyperbolic))) t[out - 1] = q;
        continue;
      }
    }
    t[out++] = t[i];
  }
  return out;
}

// The order of the list is the order of the output. An empty list reports no real root with count
// 0 and still returns 0.
int32_t put(double* roots, int32_t* count, std::initializer_list<double> list) {
  int32_t k = 0;
  for (double x : list) roots[k++] = x;
  *count = k;
  return 0;
}

// Cleans and scales the coefficients; false (status set) when all are negligible.
bool prepare(const double* c, double tol, int32_t* status) {
  double big = 0;
  for (int i = 0; i < 4; ++i) big = std::max(big, std::fabs(c[i]));
  if (big < 1e-15) {
    *status = kUndetermined;
    return false;
  }
  // Scaling to a largest magnitude of 1 makes tol relative. The exact comparisons with 0 in ynzesc
  // and ynzesh rely on the cleaned copy s_c.
  for (int i = 0; i < 4; ++i) s_scaled[i] = c[i] / big;
  // The cleaned copy chooses the closed form or the polynomial; the Newton
  // polish works on the scaled coefficients themselves, so that a refined
  // root solves the equation as given.
  const int32_t four = 4, mode = 2;
  if (yntrzr(&four, s_scaled, &tol, &mode, s_c, status) != 0) return false;
  return true;
}

// Newton polish of the candidates; keeps those that stay in their box.
// False (status 4712) when the refinement refused its arguments.
bool refine(int32_t ncand, int32_t* kept, KovNumFunction f, bool hyperbolic, int32_t* status) {
  *kept = 0;
  const int32_t one = 1;
  for (int32_t i = 0; i < ncand; ++i) {
    double t = s_cand[i];
    if (hyperbolic && std::fabs(t) > 40) continue;
    // The angles come from atan2, within [-pi, pi], so this box leaves pi / 2 on either side. A
    // hyperbolic candidate may move by one unit either way.
    double box[2] = {-1.5 * kPi, 1.5 * kPi};
    if (hyperbolic) box[0] = t - 1, box[1] = t + 1;
    double r = t;
    int32_t st = 0;
    ynzifo(s_scaled, &one, f, &t, box, &r, &st);
    if (st == kBadArgument) {
      *status = kBadArgument;
      return false;
    }
    // Other outcomes, such as a lack of convergence, keep the candidate with the value reached.
    // Storing in place is possible because kept does not pass i.
    if (st == kLeftBox) continue;
    s_cand[(*kept)++] = r;
  }
  return true;
}
}  // namespace

// Closed forms serve the cases where enough coefficients vanish, and list their roots in ascending
// order; the rest goes through a polynomial and refine. roots needs room for four values.
int32_t ynzesc(const double* coefficients, double* roots, int32_t* count, int32_t* status) {
  *status = 0;
  if (!prepare(coefficients, 1e-12, status)) return 1;
  const double c1 = s_c[0], c2 = s_c[1], c3 = s_c[2], c4 = s_c[3];
  const double pi = kPi;
  if (c4 == 0) {
    if (c1 == 0 && c2 == 0) return put(roots, count, {0, pi / 2, pi, 1.5 * pi});
    if (c1 == 0 && c3 == 0) return put(roots, count, {pi / 2, 1.5 * pi});
    if (c2 == 0 && c3 == 0) return put(roots, count, {0, pi});
    if (c1 == 0) {
      // cos t (c2 + c3 sin t) = 0 gives the zeros of the cosine and those of sin t = r. At |r| = 1
      // the latter coincide with pi / 2 or 1.5 pi and are not repeated. For r = -0.5, s = -pi / 6
      // and the roots are pi / 2, 7 pi / 6, 1.5 pi and 11 pi / 6.
      const double r = -c2 / c3;
      if (std::fabs(r) >= 1) return put(roots, count, {pi / 2, 1.5 * pi});
      const double s = std::asin(r);
      if (s < 0) return put(roots, count, {pi / 2, pi - s, 1.5 * pi, s + 2 * pi});
      return put(roots, count, {s, pi / 2, pi - s, 1.5 * pi});
    }
    if (c2 == 0) {
      const double r = -c1 / c3;
      if (std::fabs(r) >= 1) return put(roots, count, {0, pi});
      const double a = std::acos(r);
      return put(roots, count, {0, a, pi, 2 * pi - a});
    }
    if (c3 == 0) {
      double t0 = std::atan2(-c2, c1);
      if (t0 < 0) t0 += pi;
      return put(roots, count, {t0, t0 + pi});
    }
  } else {
    if (c1 == 0 && c2 == 0 && c3 == 0) return put(roots, count, {});
    if (c1 == 0 && c2 == 0) {
      // The equation is sin 2t = r, with four solutions in a turn. At |r| = 1 they coincide in
      // pairs, which sort_merge joins.
      const double r = -2 * c4 / c3;
      if (std::fabs(r) > 1) return put(roots, count, {});
      const double s = std::asin(r) / 2;
      double t[4] = {s, s + pi, pi / 2 - s, 1.5 * pi - s};
      for (double& x : t)
        if (x < 0) x += 2 * pi;
      *count = sort_merge(t, 4, coefficients, false);
      for (int32_t i = 0; i < *count; ++i) roots[i] = t[i];
      return 0;
    }
    if (c1 == 0 && c3 == 0) {
      const double r = -c4 / c2;
      if (std::fabs(r) > 1) return put(roots, count, {});
      const double a = std::acos(r);
      return put(roots, count, {a, 2 * pi - a});
    }
    if (c2 == 0 && c3 == 0) {
      const double r = -c4 / c1;
      if (std::fabs(r) > 1) return put(roots, count, {});
      const double s = std::asin(r);
      if (s < 0) return put(roots, count, {pi - s, s + 2 * pi});
      return put(roots, count, {s, pi - s});
    }
  }
  // Candidates as roots z of a polynomial in z = e^(it).
  int32_t nz = 0;
  cplx z[4];
  auto quadratic = [&](cplx A, cplx B, cplx C) {
    s_quad[0] = A.real(), s_quad[1] = A.imag(), s_quad[2] = B.real(), s_quad[3] = B.imag();
    s_quad[4] = C.real(), s_quad[5] = C.imag();
    int32_t k = 0;
    ynze2c(s_quad, s_zr, &k);
    if (k == 3) return false;
    for (int32_t i = 0; i < k; ++i) z[nz++] = cplx(s_zr[2 * i], s_zr[2 * i + 1]);
    return true;
  };
  const cplx I(0, 1);
  if (c3 == 0) {
    // With sin t = (z - 1/z) / 2i and cos t = (z + 1/z) / 2, multiplying the equation by 2iz gives
    // this quadratic.
    if (!quadratic(cplx(c1, c2), 2.0 * I * c4, cplx(-c1, c2))) return fail_quietly(status, kUndetermined);
  } else {
    // Multiplying by 4i z^2 / c3 gives z^4 + p z^3 + q z^2 + r z + s = 0, solved as two
    // quadratics. The resolvent cubic in y has complex coefficients; putting y = i w makes them
    // real, which is the form stored in s_cubic.
    const double A = c1 / c3, B = c2 / c3, D = 4 * c4 / c3;
    const cplx p = 2.0 * cplx(A, B), q = I * D, r = 2.0 * cplx(-A, B), s = -1.0;
    s_cubic[0] = 1, s_cubic[1] = -D, s_cubic[2] = 4 * (A * A + B * B - 1), s_cubic[3] = 4 * D - 16 * A * B;
    if (ynze3r(s_cubic, s_w, status) != 0) return 1;
    const cplx y = I * s_w[0];
    const cplx alpha = std::sqrt(p * p - 4.0 * q + 4.0 * y);
    cplx beta = std::sqrt(y * y - 4.0 * s);
    // The two quadratics multiply back to the quartic only if alpha beta = p y - 2 r. The square
    // roots leave the sign open, so it is settled here.
    if (std::abs(alpha) > 1e-15 && std::abs(beta) > 1e-15 && ((p * y - 2.0 * r) / (alpha * beta)).real() < 0)
      beta = -beta;
    if (!quadratic(1.0, (p + alpha) / 2.0, (y + beta) / 2.0)) return fail_quietly(status, kUndetermined);
    if (!quadratic(1.0, (p - alpha) / 2.0, (y - beta) / 2.0)) return fail_quietly(status, kUndetermined);
  }
  int32_t nc = 0;
  // A real angle needs |z| = 1. The margin of 0.1 admits roots displaced by rounding, and refine
  // then works on the angle itself.
  for (int32_t i = 0; i < nz; ++i)
    if (std::fabs(std::abs(z[i]) - 1) < 0.1) s_cand[nc++] = std::atan2(z[i].imag(), z[i].real());
  int32_t kept = 0;
  if (!refine(nc, &kept, wnf1sc, false, status)) return 1;
  for (int32_t i = 0; i < kept; ++i)
    if (s_cand[i] < 0) s_cand[i] += 2 * pi;
  *count = sort_merge(s_cand, kept, coefficients, false);
  for (int32_t i = 0; i < *count; ++i) roots[i] = s_cand[i];
  return 0;
}

int32_t ynzesh(const double* coefficients, double* roots, int32_t* count, int32_t* status) {
  *status = 0;
  if (!prepare(coefficients, 1e-15, status)) return 1;
  const double c1 = s_c[0], c2 = s_c[1], c3 = s_c[2], c4 = s_c[3];
  // Taking the logarithm for |r| and copying the sign avoids the cancellation that a large
  // negative r would cause.
  auto asinh_ = [](double r) { return std::copysign(std::log(std::fabs(r) + std::sqrt(r * r + 1)), r); };
  auto acosh_ = [](double r) { return std::log(r + std::sqrt(r * r - 1)); };
  if (c4 == 0) {
    if (c2 == 0 && (c3 == 0 || c1 == 0)) return put(roots, count, {0.0});
    if (c1 == 0 && c3 == 0) return put(roots, count, {});
    if (c1 == 0) return put(roots, count, {asinh_(-c2 / c3)});
    if (c2 == 0) {
      const double r = -c1 / c3;
      if (r > 1) return put(roots, count, {-acosh_(r), 0.0, acosh_(r)});
      return put(roots, count, {0.0});
    }
    if (c3 == 0) {
      // tanh t = -c2 / c1 has a solution only for |c1| > |c2|. For c1 = 2 and c2 = 1 the result is
      // 0.5 log(1/3) = -0.549, whose tanh is -0.5.
      if (std::fabs(c1) <= std::fabs(c2)) return put(roots, count, {});
      return put(roots, count, {0.5 * std::log((c1 - c2) / (c1 + c2))});
    }
  } else {
    if (c1 == 0 && c2 == 0 && c3 == 0) return put(roots, count, {});
    if (c1 == 0 && c2 == 0) return put(roots, count, {0.5 * asinh_(-2 * c4 / c3)});
    if (c1 == 0 && c3 == 0) {
      const double r = -c4 / c2;
      if (r > 1) return put(roots, count, {-acosh_(r), acosh_(r)});
      return put(roots, count, {});
    }
    if (c2 == 0 && c3 == 0) return put(roots, count, {asinh_(-c4 / c1)});
  }
  int32_t k = 0;
  if (c3 == 0) {
    // (c1 + c2) u^2 + 2 c4 u + (c2 - c1) = 0 in u = e^t, no refinement.
    const int32_t two = 2;
    s_poly[0] = c1 + c2, s_poly[1] = 2 * c4, s_poly[2] = c2 - c1;
    if (ynzenr(&two, s_poly, &k, s_roots, status) != 0) return 1;
    // t is real only for a real u > 0; two roots are swapped if needed to leave them ascending.
    int32_t n = 0;
    for (int32_t i = 0; i < k; ++i)
      if (s_roots[2 * i] > 0 && s_roots[2 * i + 1] == 0.0) s_cand[n++] = std::log(s_roots[2 * i]);
    if (n == 2 && s_cand[1] < s_cand[0]) std::swap(s_cand[0], s_cand[1]);
    *count = n;
    for (int32_t i = 0; i < n; ++i) roots[i] = s_cand[i];
    return 0;
  }
  const double* g = coefficients;
  const int32_t four = 4;
  // The equation times 4 u^2 with u = e^t, from sinh t = (u - 1/u) / 2 and cosh t = (u + 1/u) / 2.
  // It is built from the coefficients passed in, not from the cleaned copy.
  s_poly[0] = g[2], s_poly[1] = 2 * (g[0] + g[1]), s_poly[2] = 4 * g[3], s_poly[3] = 2 * (g[1] - g[0]);
  s_poly[4] = -g[2];
  if (ynzenr(&four, s_poly, &k, s_roots, status) != 0) return 1;
  int32_t nc = 0;
  for (int32_t i = 0; i < k; ++i) {
    const double re = s_roots[2 * i], im = std::fabs(s_roots[2 * i + 1]);
    // A double root may come back as a pair with small imaginary parts, about the square root of
    // the rounding error. The margin, absolute or relative to re, lets both through, and
    // sort_merge can join them after refine.
    if (re > 0 && (im <= 3.16e-8 || im <= 3.16e-8 * re)) s_cand[nc++] = std::log(re);
  }
  int32_t kept = 0;
  if (!refine(nc, &kept, wnf1sh, true, status)) return 1;
  *count = sort_merge(s_cand, kept, coefficients, true);
  for (int32_t i = 0; i < *count; ++i) roots[i] = s_cand[i];
  return 0;
}
