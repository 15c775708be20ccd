// Closed-form roots of real polynomials of degree 1 to 4 (coefficients
// highest first, roots as (real, imaginary) pairs), a complex quadratic, and
// the two helpers applied to coefficient lists: cleaning of negligible values
// and normalisation by a chosen norm.
#include <complex>

#include "numeric_internal.h"

using namespace kov::num;

namespace {
double s_quad[3];      // ynze3r: deflated quadratic
int32_t s_order[100];  // yntrzr: index list of the gap mode
double s_lin[2];       // ynzenr: cleaned linear coefficients

void put(double* z, int k, double re, double im) {
  z[2 * k] = re;
  z[2 * k + 1] = im;
}
}  // namespace

// Modes 0 and 2 compare each value with a fixed or a relative limit, and mode 1 cuts at the first
// large drop in magnitude. Each out[i] depends on values[i] only after all scanning is done, so
// out may be the same array as values.
int32_t yntrzr(const int32_t* n, const double* values, const double* tol, const int32_t* mode, double* out,
               int32_t* status) {
  *status = 0;
  const int32_t N = *n;
  const double t = *tol;
  if (N < 1) return fail_quietly(status, kBadArgument);
  switch (*mode) {
    case 0:
      for (int32_t i = 0; i < N; ++i) {
        const double x = values[i];
        // A value exactly equal to the tolerance is cleared as well.
        out[i] = (t < std::fabs(x)) ? x : 0.0;
      }
      return 0;
    case 2: {
      double big = 0;
      for (int32_t i = 0; i < N; ++i) big = std::max(big, std::fabs(values[i]));
      // The limit follows the largest magnitude, so scaling the whole list does not change which
      // values survive.
      const double limit = t * big;
      for (int32_t i = 0; i < N; ++i) {
        const double x = values[i];
        out[i] = (limit < std::fabs(x)) ? x : 0.0;
      }
      return 0;
    }
    case 1: {
      Scratch<int32_t, 100> order(s_order);
      if (!order.take(N)) return fail_quietly(status, kNoMemory);
      // Insertion sort by decreasing magnitude; equal magnitudes keep their order.
      for (int32_t i = 0; i < N; ++i) {
        int32_t j = i;
        const double m = std::fabs(values[i]);
        while (j > 0 && std::fabs(values[order[j - 1]]) < m) {
          order[j] = order[j - 1];
          --j;
        }
        order[j] = i;
      }
      int32_t gap = N;
      for (int32_t j = 1; j < N; ++j)
        if (std::fabs(values[order[j]]) < t * std::fabs(values[order[j - 1]])) {
          gap = j;
          break;
        }
      for (int32_t j = 0; j < N; ++j) {
        const int32_t i = order[j];
        out[i] = (j < gap) ? values[i] : 0.0;
      }
      return 0;
    }
    default:
      return fail_quietly(status, kTooLarge);
  }
}

int32_t yntrnr(const int32_t* n, const double* v, const int32_t* kind, double* out, double* norm, int32_t* status) {
  *status = 0;
  const int32_t N = *n;
  if (N < 1) return fail_quietly(status, kBadArgument);
  double r = 0;
  switch (*kind) {
    case 0:
      for (int32_t i = 0; i < N; ++i) r = std::max(r, std::fabs(v[i]));
      break;
    case 1:
      for (int32_t i = 0; i < N; ++i) r += std::fabs(v[i]);
      break;
    case 2:
      r = std::sqrt(norm2(N, v));
      break;
    default:
      *norm = 0.0;
      return fail_quietly(status, kTooLarge);
  }
  *norm = r;
  // The norm is already stored as 0 at this point, while out stays unwritten because there is
  // nothing to divide by.
  if (r == 0.0) return fail_quietly(status, kNullVector);
  for (int32_t i = 0; i < N; ++i) out[i] = v[i] / r;
  return 0;
}

int32_t ynze2r(const double* c, double* roots, int32_t* status) {
  *status = 0;
  const double a = c[0], b = c[1], cc = c[2];
  if (a == 0.0) return fail_quietly(status, kZeroLeading);
  // With h as half of b, the roots are (-h ± sqrt(d)) / a, without the factors 4 and 2.
  const double h = b / 2, ac = a * cc;
  const double d = h * h - ac, scale = std::max(h * h, std::fabs(ac));
  // The tolerance is relative to the terms of d, so rounding does not split a double root. The <=
  // also catches b = c = 0, where scale is 0.
  if (std::fabs(d) <= 1e-15 * scale) {
    put(roots, 0, -h / a, 0.0);
    put(roots, 1, -h / a, 0.0);
  } else if (d > 0) {
    // h and the square root are added with equal signs, which avoids cancellation; the other root
    // follows from the product c/a. Example: 1, -3, 2 gives h = -1.5, d = 0.25, q = 2 and the
    // roots 2 and 1.
    const double q = -(h + std::copysign(std::sqrt(d), h));
    put(roots, 0, q / a, 0.0);
    put(roots, 1, cc / q, 0.0);
  } else {
    // The imaginary part takes the sign of a, so the first root of the pair has the positive one
    // only when a is positive.
    const double re = -h / a, im = std::sqrt(-d) / a;
    put(roots, 0, re, im);
    put(roots, 1, re, -im);
  }
  return 0;
}

// Finds one real root in closed form, polishes it, divides it out and leaves the other two to
// ynze2r. Example: 1, 0, -7, 6 gives p = -7, q = 6, a negative delta and the root -3; the
// remaining quadratic 1, -3, 2 yields 2 and 1.
int32_t ynze3r(const double* c, double* roots, int32_t* status) {
  *status = 0;
  const double a = c[0], b = c[1], cc = c[2], dd = c[3];
  if (a == 0.0) return fail_quietly(status, kZeroLeading);
  const double B = b / a, C = cc / a, D = dd / a, s = B / 3;
  // Substituting x = t - s removes the square term and leaves t^3 + p*t + q = 0. Values of p, q
  // and delta that are mere rounding residue are set to exactly 0, because the choice of branch
  // depends on them.
  double p = C - s * B;
  if (std::fabs(p) <= 1e-15 * std::max(std::fabs(C), std::fabs(s * B))) p = 0;
  const double p3 = p / 3, P3 = (p == 0) ? 0.0 : p3 * p3 * p3;
  const double s3 = 2 * s * s * s;
  double q = s3 - s * C + D;
  if (std::fabs(q) <= 1e-15 * std::max({std::fabs(s3), std::fabs(s * C), std::fabs(D)})) q = 0;
  const double Q2 = (q == 0) ? 0.0 : (q / 2) * (q / 2);
  double delta = Q2 + P3;
  if (std::fabs(delta) < 1e-15 * std::max(Q2, std::fabs(P3))) delta = 0;
  double t;
  if (delta == 0) {
    // With delta at 0 this is the simple root, the other two being equal; for p = q = 0 it gives
    // 0, the triple root.
    t = 2 * std::cbrt(-q / 2);
  } else if (delta < 0) {
    double r = std::sqrt(std::fabs(p3));
    // Three distinct real roots: the angle lies between 0 and 30 degrees, so the cosine is near 1
    // and the root picked is the one of largest magnitude.
    const double phi = std::acos((std::fabs(q) / 2) / (r * std::fabs(p3))) / 3;
    if (q < 0) r = -r;
    t = -2 * r * std::cos(phi);
  } else if (Q2 < 3.16e-8 * std::fabs(P3)) {
    t = -q / p;
  } else if (std::fabs(P3) < 3.16e-8 * Q2) {
    const double w = std::cbrt(std::fabs(q));
    t = p / (3 * w) - (1 + P3 / (12 * Q2)) * w;
    if (q < 0) t = -t;
  } else {
    const double S = std::sqrt(delta);
    t = std::cbrt(-q / 2 + S) + std::cbrt(-q / 2 - S);
  }
  double x = t - s;
  auto f = [&](double z) { return ((z + B) * z + C) * z + D; };
  double fx = f(x);
  for (int it = 0; it < 100; ++it) {
    const double fp = (3 * x + 2 * B) * x + C;
    // At a multiple root the slope vanishes, so the Newton refinement stops before dividing by it.
    if (std::fabs(fp) <= 1e-15) break;
    const double xn = x - fx / fp, fn = f(xn);
    // A step is kept only if it strictly reduces the residual, so refinement cannot worsen the
    // root and ends once rounding takes over.
    if (!(std::fabs(fn) < std::fabs(fx))) break;
    x = xn;
    fx = fn;
  }
  put(roots, 0, x, 0.0);
  s_quad[0] = a;
  s_quad[1] = x * a + b;
  // Coefficients of the quotient after dividing by the root. The last one comes from the product
  // of the roots, unless x is too close to 0 to divide by.
  s_quad[2] = (std::fabs(x) > 1e-15) ? -dd / x : (x * a + b) * x + cc;
  return ynze2r(s_quad, roots + 2, status);
}

// Lowers the degree each time the leading coefficient proves to be zero, moving top forward and
// updating count. Example: degree 3 with 0, 0, 2, -4 falls through to the linear case and returns
// count 1 and the root 2.
int32_t ynzenr(const int32_t* degree, const double* c, int32_t* count, double* roots, int32_t* status) {
  *status = 0;
  int32_t g = *degree;
  if (g < 1) return fail_quietly(status, kBadArgument);
  if (g > 4) return fail_quietly(status, kTooLarge);
  *count = g;
  const double* top = c;
  if (g == 4) {
    int32_t kind = 0;
    ferari(top, roots, &kind);
    // Only kind 3 continues, as a cubic without the first coefficient; otherwise the roots from
    // ferari stand with count 4.
    if (kind != 3) return 0;
    g = 3;
    ++top;
    *count = g;
  }
  if (g == 3) {
    if (ynze3r(top, roots, status) == 0) return 0;
    if (*status != kZeroLeading) return 1;
    *status = 0;
    g = 2;
    ++top;
    *count = g;
  }
  if (g == 2) {
    if (ynze2r(top, roots, status) == 0) return 0;
    if (*status != kZeroLeading) return 1;
    *status = 0;
    g = 1;
    ++top;
    *count = g;
  }
  const int32_t two = 2, gapmode = 1;
  const double tol = 1e-15;
  // The gap mode clears whichever coefficient is negligible beside the other: a cleared v gives
  // the root 0, a cleared u leaves a constant.
  if (yntrzr(&two, top, &tol, &gapmode, s_lin, status) != 0) return 1;
  const double u = s_lin[0], v = s_lin[1];
  if (u != 0.0) {
    put(roots, 0, -v / u, 0.0);
    return 0;
  }
  // A nonzero constant has no root, which is a successful result with count 0; only when both are
  // zero is the equation undetermined.
  if (v != 0.0) {
    *count = 0;
    return 0;
  }
  return fail_quietly(status, kUndetermined);
}

int32_t ynze2c(const double* c, double* roots, int32_t* count) {
  using cplx = std::complex<double>;
  const double eps = 1e-15;
  cplx A(c[0], c[1]), B(c[2], c[3]), C(c[4], c[5]);
  const double a = std::abs(A), b = std::abs(B), cm = std::abs(C);
  const double M = std::max({a, b, cm});
  auto out = [roots](int k, cplx z) {
    roots[2 * k] = z.real();
    roots[2 * k + 1] = z.imag();
  };
  // Count 3 is a marker, not a number of roots: all coefficients are negligible and roots is left
  // unwritten.
  if (M < eps) {
    *count = 3;
    return 0;
  }
  // The cases with two negligible coefficients must come before those with one. With A = B = 0,
  // the test on a alone would also succeed and divide by B.
  if (std::min({a, b, cm}) / M < eps) {
    if (std::max(a, b) < eps * cm) {
      *count = 0;
      return 0;
    }
    if (std::max(a, cm) < eps * b) {
      *count = 1;
      out(0, 0.0);
      return 0;
    }
    if (std::max(b, cm) < eps * a) {
      *count = 2;
      out(0, 0.0);
      out(1, 0.0);
      return 0;
    }
    if (a < eps * std::max(b, cm)) {
      *count = 1;
      out(0, -C / B);
      return 0;
    }
    if (b < eps * std::max(a, cm)) {
      const cplx w = std::sqrt(-C / A);
      *count = 2;
      out(0, w);
      out(1, -w);
      return 0;
    }
    if (cm < eps * std::max(a, b)) {
      *count = 2;
      out(0, -B / A);
      out(1, 0.0);
      return 0;
    }
  }
  // Dividing by the largest modulus leaves the roots unchanged and keeps the products under the
  // square root in range.
  A /= M;
  B /= M;
  C /= M;
  const cplx S = std::sqrt(B * B - 4.0 * A * C);
  const cplx z1 = (-B + S) / (2.0 * A), z2 = (-B - S) / (2.0 * A);
  cplx first = z1, second = z2;
  if (!(std::abs(z1) > std::abs(z2))) std::swap(first, second);
  // The root of smaller modulus may have lost digits to cancellation, so it is recomputed from the
  // product C/A and the larger one.
  if (std::abs(first) >= eps || std::abs(second) >= eps) second = C / (A * first);
  out(0, first);
  out(1, second);
  *count = 2;
  return 0;
}
