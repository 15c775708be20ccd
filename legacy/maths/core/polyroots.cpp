// Closed-form roots of real polynomials of degree 2 to 4 (coefficients
// highest degree first); roots are (real, imaginary) pairs.
#include <cmath>
#include <complex>

#include "kovlxmaths.h"

namespace {
using cplx = std::complex<double>;
const double kPi = 3.14159265358979323846;

cplx get(const double* z, int k) { return {z[2 * k], z[2 * k + 1]}; }
void put(double* z, int k, cplx v) {
  z[2 * k] = v.real();
  z[2 * k + 1] = v.imag();
}
void put(double* z, int k, double re, double im) {
  z[2 * k] = re;
  z[2 * k + 1] = im;
}
double cbrt_signed(double x) { return std::copysign(std::pow(std::fabs(x), 1.0 / 3.0), x); }

// The solvers pass coefficients to one another in these shared buffers. Nesting works because a
// solver reads what it needs into locals before a buffer is refilled: tresor, called with s_c4,
// copies it before it writes s_c3 for duos. Two threads must not run these solvers at once.
double s_c3[3], s_c4[4];  // coefficient copies of the solvers
double s_zq[4];                    // quadratic roots of the deflations
}  // namespace

// kind says how z was filled: 0 for two real roots, 4 for a conjugate pair, 3 for a linear
// equation whose one root is stored twice. With 1 (non-zero constant) and 2 (all coefficients
// zero) z keeps its old contents.
int32_t duos(const double* c, double* z, int32_t* kind) {
  const double a = c[0], b = c[1], cc = c[2];
  *kind = 0;
  if (a == 0) {
    if (b == 0) {
      *kind = (cc == 0) ? 2 : 1;
      return 0;
    }
    *kind = 3;
    put(z, 0, -cc / b, 0);
    put(z, 1, -cc / b, 0);
    return 0;
  }
  if (b * b < 4 * a * cc) {
    *kind = 4;
    double s = std::sqrt(4 * a * cc - b * b);
    put(z, 0, -b / (2 * a), s / (2 * a));
    put(z, 1, -b / (2 * a), -s / (2 * a));
    return 0;
  }
  // Giving q the sign of b makes b + q a sum of like signs, so no digits cancel; the other root
  // follows from the product cc / a. For x^2 - 5x + 6, q = -1, so z2 = 3 goes to slot 1 and 6 / 3
  // = 2 to slot 0.
  double q = std::copysign(std::sqrt(b * b - 4 * a * cc), b);
  cplx z2(-(b + q) / (2 * a), 0);
  put(z, 1, z2);
  if (z2 == cplx(0, 0)) {
    put(z, 0, z2);
  } else {
    put(z, 0, cplx(cc, 0) / (cplx(a, 0) * z2));
  }
  return 0;
}

// Newton steps from *x0 find one real root, and duos solves the quadratic left after dividing it
// out. kind 12 means the derivative became zero and z keeps its starting values; after kind 11 the
// last iterate is still used, though 29 steps did not settle.
int32_t itdeg3(const double* c, const double* x0, double* z, int32_t* kind) {
  const double a = c[0], b = c[1], cc = c[2], d = c[3];
  put(z, 0, 0, 0);
  put(z, 1, 0, 0);
  put(z, 2, 1, 0);
  *kind = 0;
  double x = *x0;
  bool met = false;
  for (int it = 0; it < 29; ++it) {
    double f = ((a * x + b) * x + cc) * x + d;
    double fp = (3 * a * x + 2 * b) * x + cc;
    if (fp == 0) {
      *kind = 12;
      return 0;
    }
    double xn = x - f / fp;
    bool stop = std::fabs(xn - x) < 1e-15 * std::fabs(xn);
    x = xn;
    if (stop) {
      met = true;
      break;
    }
  }
  if (!met) *kind = 11;
  put(z, 0, x, 0);
  // Dividing the cubic by (t - x) leaves t^2 + (x + b/a) t - d/(a x), which needs x non-zero. For
  // t^3 - 6t^2 + 11t - 6 and x = 1 that is t^2 - 5t + 6, with roots 2 and 3.
  s_c3[0] = 1;
  s_c3[1] = x + b / a;
  s_c3[2] = (cplx(-d, 0) / cplx(a * x, 0)).real();
  int32_t k2 = 0;
  duos(s_c3, s_zq, &k2);
  if (k2 == 1 || k2 == 2 || k2 == 3) *kind = 13;
  if (k2 == 0 || k2 == 3 || k2 == 4) {
    put(z, 1, get(s_zq, 0));
    put(z, 2, get(s_zq, 1));
  }
  return 0;
}

int32_t tresor(const double* c, double* z, int32_t* kind) {
  const double a = c[0], b = c[1], cc = c[2], d = c[3];
  put(z, 0, 0, 0);
  put(z, 1, 0, 0);
  put(z, 2, 1, 0);
  *kind = 0;
  int path = 0;  // 1: a = 0, 2: d negligible
  int32_t k2 = 0;
  if (a == 0) {
    s_c3[0] = b;
    s_c3[1] = cc;
    s_c3[2] = d;
    duos(s_c3, z, &k2);
    path = 1;
  } else if (std::fabs(d) <= 1e-30) {
    s_c3[0] = a;
    s_c3[1] = b;
    s_c3[2] = cc;
    duos(s_c3, z + 2, &k2);
    path = 2;
  }
  if (path != 0) {
    *kind = (k2 == 1 || k2 == 2 || k2 == 3) ? 13 : 0;
    if (k2 == 1 || k2 == 3 || k2 == 4) return 0;
    if (k2 == 2) {
      for (int k = 0; k < 3; ++k) put(z, k, 1, 0);
      return 0;
    }
    if (path == 1) {
      if (z[2] > z[0]) {
        cplx t = get(z, 0);
        put(z, 0, get(z, 1));
        put(z, 1, t);
      }
    } else {
      double r[3] = {0, z[2], z[4]};
      for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j)
          if (r[j] > r[i]) std::swap(r[i], r[j]);
      for (int k = 0; k < 3; ++k) put(z, k, r[k], 0);
    }
    return 0;
  }
  // d is not zero here, since the branch above took sizes up to 1e-30. One root lies near -d / cc,
  // which is Newton's first step from 0; working in x avoids the final shift by s, where so small
  // a root would lose digits.
  if (cc != 0 && std::fabs(d) <= 1e-6 && std::fabs(d / cc) <= 1e-6) {
    const double zero = 0;
    itdeg3(c, &zero, z, kind);
    return 0;
  }
  // With x = y - s the square term vanishes and y^3 + 3p y + q = 0 remains. For x^3 - 6x^2 + 11x -
  // 6, s = -2, p = -1/3 and q = 0, so y is -1, 0 or 1 and x is 1, 2 or 3.
  const double s = b / (3 * a);
  const double p = cc / (3 * a) - s * s;
  const double q = d / a - s * (cc / (3 * a) + 2 * p);
  if (std::fabs(p) >= 1e25 || std::fabs(q) >= 1e38) {
    const double zero = 0;
    itdeg3(c, &zero, z, kind);
    *kind = 33;
    return 0;
  }
  const double p3 = 4 * p * p * p;
  // A positive D means one real root and a conjugate pair, zero a repeated real root, negative
  // three distinct real roots. Real triples are stored in descending order, so quadr finds the
  // largest in slot 0.
  const double D = q * q + p3;
  const double r3 = std::sqrt(3.0);
  if (std::fabs(p3) < 1e-11 * q * q || D > 0) {
    double y1, h;
    if (std::fabs(p3) < 1e-11 * q * q || D <= 1e10 * q * q) {
      double u, r = 0;
      if (std::fabs(p3) < 1e-11 * q * q) {
        u = cbrt_signed(-q);
        r = std::sqrt(std::fabs(D));
      } else {
        // u is the cube root of (r - q)/2. When q > 0 that difference cancels;
        // the other cube root of the pair, of (-q - r)/2, has no cancellation
        // and u follows from their product -p.
        r = std::sqrt(D);
        if (q > 0) {
          u = -p / cbrt_signed((-q - r) / 2);
        } else {
          u = cbrt_signed((r - q) / 2);
        }
      }
      y1 = u - p / u;
      if (D < 1e-10 * q * q) {
        // u and v = -p / u nearly agree when D is small, so their difference would lose its
        // digits. From u^3 - v^3 = r it is about r / (3u^2), and with u^3 near -q / 2 half of that
        // is this expression.
        h = (r / 3) / cbrt_signed(2 * q * q);
      } else {
        h = (u + p / u) / 2;
      }
    } else {
      y1 = -q / (3 * p);
      h = std::sqrt(p) + y1 / 2;
    }
    put(z, 0, y1, 0);
    put(z, 1, -y1 / 2, r3 * h);
    put(z, 2, -y1 / 2, -r3 * h);
  } else if (D == 0) {
    // y^3 + 3p y + q = (y - m)^2 (y + 2m) gives q = 2 m^3: m takes the sign
    // of q (the sign of -(q p) negated would put the double root on the
    // wrong side).
    double m = std::copysign(std::sqrt(-p), q);
    for (int k = 0; k < 3; ++k) put(z, k, m, 0);
    if (m >= 0) {
      put(z, 2, -2 * m, 0);
    } else {
      put(z, 0, -2 * m, 0);
    }
  } else {
    double rho = std::sqrt(-4 * p);
    // Setting y = rho sin t turns the cubic into rho p sin 3t = -q. D < 0 makes p negative and
    // keeps the asin argument between -1 and 1; the other roots lie a third of a turn, al, to
    // either side.
    double th = std::asin(-q / (rho * p)) / 3;
    double al = std::acos(-0.5);
    double v[3] = {rho * std::sin(th), rho * std::sin(al + th), rho * std::sin(th - al)};
    double mx = v[0], mn = v[0];
    for (double x : v) {
      mx = std::max(mx, x);
      mn = std::min(mn, x);
    }
    put(z, 0, mx, 0);
    put(z, 2, mn, 0);
    // The roots multiply to -q, which gives the middle one accurately even near 0. Distinct real
    // roots that sum to 0 have a positive largest and a negative smallest member, so the divisor
    // is not zero.
    put(z, 1, -(cplx(q, 0) / (cplx(mx, 0) * cplx(mn, 0))));
  }
  for (int k = 0; k < 3; ++k) z[2 * k] -= s;
  return 0;
}

int32_t cardan(const double* c, const int32_t* mode, double* z, int32_t* kind) {
  const double eps = 1e-15;
  // Mode 2 skips the quadratic for the second and third roots; ferari uses it because it reads
  // only slot 0 of its resolvent.
  const int32_t M = *mode;
  for (int k = 0; k < 3; ++k) put(z, k, 0, 0);
  if (std::fabs(c[0]) < eps) {
    duos(c + 1, z, kind);
    *kind = 2;
    return 0;
  }
  const double b = c[1] / c[0], cc = c[2] / c[0], d = c[3] / c[0];
  int32_t k2 = 0;
  // Quadratic of the remaining roots into Z(2), Z(3), the kind from it.
  auto rest = [&](double q1, double q2) {
    s_c3[0] = 1;
    s_c3[1] = q1;
    s_c3[2] = q2;
    duos(s_c3, z + 2, &k2);
    *kind = (k2 == 0) ? 3 : 1;
  };
  double s = 0;
  if (d == 0) {
    *kind = 1;
    if (M != 2) rest(b, cc);
  } else {
    s = b / 3;
    double P = cc - s * b;
    double Q = (2 * s * b / 3 - cc) * s + d;
    if (std::fabs(P) < eps) P = 0;
    if (std::fabs(Q) < eps) Q = 0;
    if (P == 0 && Q == 0) {
      *kind = 3;
    } else if (Q == 0) {
      *kind = 1;
      if (M != 2) rest(0, P);
    } else if (P == 0) {
      double z1 = cbrt_signed(-Q);
      put(z, 0, z1, 0);
      *kind = 1;
      if (M != 2) rest(z1, -Q / z1);
    } else {
      double D = 27 * Q * Q + 4 * P * P * P;
      if (D > eps) {
        *kind = 1;
        double r = std::sqrt(D / 108);
        double y1;
        if (4 * std::fabs(P * P * P) <= 3e-8 * 27 * Q * Q) {
          // Both terms under the chosen cube root have the same sign, so nothing cancels. The
          // smaller cube root is -P / (3 big), because the two multiply to -P / 3.
          double big = (Q < 0) ? cbrt_signed(r - Q / 2) : cbrt_signed(-Q / 2 - r);
          y1 = big - P / (3 * big);
        } else {
          y1 = cbrt_signed(r - Q / 2) + cbrt_signed(-Q / 2 - r);
        }
        put(z, 0, y1, 0);
        if (M == 1) rest(y1, -Q / y1);
      } else if (D >= -eps) {
        *kind = 3;
        double z1 = 2 * cbrt_signed(-Q / 2);
        put(z, 0, z1, 0);
        if (M != 2) {
          put(z, 1, -z1 / 2, 0);
          put(z, 2, -z1 / 2, 0);
        }
      } else {
        *kind = 3;
        double rho = 2 * std::sqrt(-P / 3);
        // P is negative here, and y = rho cos t gives cos 3t = 3Q / (rho P). For th between 0 and
        // pi, th / 3 gives the largest root and (th + 2 pi) / 3 the smallest; the third follows
        // from the product -Q.
        double arg = 3 * Q / (rho * P);
        int32_t pk = 0;
        double th = parcos(&arg, &eps, &pk);
        double z1 = rho * std::cos(th / 3);
        put(z, 0, z1, 0);
        if (M != 2) {
          double z2 = rho * std::cos((th + 2 * kPi) / 3);
          put(z, 1, z2, 0);
          put(z, 2, -(cplx(Q, 0) / (cplx(z1, 0) * cplx(z2, 0))));
        }
      }
    }
  }
  for (int k = 0; k < 3; ++k) z[2 * k] -= s;
  // Only real triples are sorted, since exchanging slots by real part could separate a conjugate
  // pair. Two passes over neighbours are enough for three entries.
  if (*kind == 3)
    for (int pass = 0; pass < 2; ++pass)
      for (int k = 0; k < 2; ++k)
        if (z[2 * k + 2] > z[2 * k]) {
          cplx t = get(z, k);
          put(z, k, get(z, k + 1));
          put(z, k + 1, t);
        }
  return 0;
}

namespace {
// Roots of the two quadratic factors x**2 -/+ 2w x + ... given by h and the
// centre: (centre, +-sqrt(-h)/2) or (centre +- sqrt(h)/2, 0).
void pair_roots(double h, double centre, double* z, int k) {
  if (h < 0) {
    put(z, k, centre, std::sqrt(-h) / 2);
    put(z, k + 1, centre, -std::sqrt(-h) / 2);
  } else {
    put(z, k, centre + std::sqrt(h) / 2, 0);
    put(z, k + 1, centre - std::sqrt(h) / 2, 0);
  }
}
}  // namespace

int32_t ferari(const double* c, double* z, int32_t* kind) {
  const double eps = 1e-15;
  *kind = 0;
  if (std::fabs(c[0]) < eps) {
    *kind = 3;
    return 0;
  }
  const double b = c[1] / c[0], cc = c[2] / c[0], d = c[3] / c[0], e = c[4] / c[0];
  if (e == 0) {
    put(z, 0, 0, 0);
    s_c4[0] = 1;
    s_c4[1] = b;
    s_c4[2] = cc;
    s_c4[3] = d;
    const int32_t one = 1;
    int32_t k3 = 0;
    cardan(s_c4, &one, z + 2, &k3);
    return 0;
  }
  const double s = b / 4;
  const double p = cc - 3 * b * b / 8;
  const double q = d - b * cc / 2 + b * b * b / 8;
  // With x = y - s the quartic is y^4 + p y^2 + q y + r, and its resolvent is t^3 + 2p t^2 + (p^2
  // - 4r) t - q^2. A positive root t is the squared sum of two of the y roots, so w = sqrt(t) / 2
  // is their mean.
  double R2 = 2 * p;
  double R3 = b * d + (cc - b * b) * cc + 3 * (b * b / 4) * (b * b / 4) - 4 * e;
  double R4 = -q * q;
  if (std::fabs(R4) < eps * std::fabs(R2) && std::fabs(R4) < eps * std::fabs(R3)) {
    R4 = 0;
  } else if (std::fabs(R3) < eps * std::fabs(R2) && std::fabs(R3) < eps * std::fabs(R4)) {
    R3 = 0;
  } else if (std::fabs(R2) < eps * std::fabs(R3) && std::fabs(R2) < eps * std::fabs(R4)) {
    R2 = 0;
  }
  s_c4[0] = 1;
  s_c4[1] = R2;
  s_c4[2] = R3;
  s_c4[3] = R4;
  const int32_t two = 2;
  double zr[6];
  int32_t k3 = 0;
  cardan(s_c4, &two, zr, &k3);
  double zz = zr[0];
  auto f = [&](double x) { return ((x + R2) * x + R3) * x + R4; };
  double fp = (3 * zz + 2 * R2) * zz + R3;
  if (fp != 0) {
    double z2 = zz - f(zz) / fp;
    if (std::fabs(f(z2)) < std::fabs(f(zz))) zz = z2;
  }
  double w = 0;
  if (zz > 0) {
    w = std::sqrt(zz) / 2;
  } else {
    zz = 0;
  }
  double v;
  if (zz >= 1e-30) {
    v = q / w;
  } else if (R3 > 0) {
    // With zz = 0 the quartic is a quadratic in y^2 whose discriminant is R3. For y^4 - 5y^2 + 4,
    // R3 = 9 and v = 6, so h is 4 and 16 and the roots are +-1 and +-2.
    v = 2 * std::sqrt(R3);
  } else {
    v = 0;
  }
  pair_roots(-v - zz - R2, w, z, 0);
  pair_roots(v - zz - R2, -w, z, 2);
  for (int k = 0; k < 4; ++k) z[2 * k] -= s;
  return 0;
}

int32_t quadr(const double* c, double* z, int32_t* kind) {
  *kind = 0;
  if (c[0] == 0) {
    *kind = 3;
    return 0;
  }
  const double b = c[1] / c[0], cc = c[2] / c[0], d = c[3] / c[0], e = c[4] / c[0];
  const double s = b / 4;
  const double p = cc - 3 * b * b / 8;
  const double q = d - b * cc / 2 + b * b * b / 8;
  const double R3 = b * d + (cc - b * b) * cc + 3 * (b * b / 4) * (b * b / 4) - 4 * e;
  s_c4[0] = 1;
  s_c4[1] = 2 * p;
  s_c4[2] = R3;
  s_c4[3] = -q * q;
  double zr[6];
  tresor(s_c4, zr, kind);
  double zz = zr[0];
  if (zz < 0) {
    // The first root of the resolvent can be a small negative one (the path
    // of a nearly vanishing constant term); a non-negative real root of the
    // resolvent, when there is one, gives the right factors.
    for (int k = 1; k < 3; ++k)
      if (zr[2 * k + 1] == 0 && zr[2 * k] > zz) zz = zr[2 * k];
  }
  if (zz < 0) {
    zz = -zz;
    *kind = 1;
  }
  double w = std::sqrt(zz) / 2;
  if (zz >= 1e-30) {
    double v = q / w;
    double h1 = v - zz - 2 * p, h0 = h1 - 2 * v;
    pair_roots(h0, w, z, 0);
    pair_roots(h1, -w, z, 2);
  } else {
    s_c3[0] = 1;
    s_c3[1] = p;
    s_c3[2] = (p * p - R3) / 4;
    duos(s_c3, s_zq, kind);
    // s_zq holds values of y^2, which may be negative or complex, hence the complex square root.
    // y^4 + 5y^2 + 4 gives -1 and -4, so the roots are +-i and +-2i.
    cplx u1 = std::sqrt(get(s_zq, 0)), u2 = std::sqrt(get(s_zq, 1));
    put(z, 0, u1);
    put(z, 1, u2);
    put(z, 2, -u1);
    put(z, 3, -u2);
  }
  for (int k = 0; k < 4; ++k) z[2 * k] -= s;
  return 0;
}
