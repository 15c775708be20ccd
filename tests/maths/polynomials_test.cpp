// Polynomials of one parameter: evaluation and derivatives against a plain
// reference, coefficient transforms, products and division, the vector
// cross product, the bracketed root, sampled extremes and interpolation.
#include <cmath>
#include <random>
#include <vector>

#include "maths_fixture.h"

namespace {
// K-th derivative of sum c[i] t**i by the definition, in long double.
double ref(const std::vector<double>& c, double t, int k = 0) {
  long double s = 0;
  for (size_t i = k; i < c.size(); ++i) {
    long double f = 1;
    for (int p = 0; p < k; ++p) f *= (long double)(i - p);
    s += f * c[i] * std::pow((long double)t, (long double)(i - k));
  }
  return (double)s;
}

std::vector<double> random_poly(std::mt19937_64& g, int n) {
  std::uniform_real_distribution<double> u(-1, 1);
  std::vector<double> c(n);
  for (auto& x : c) x = u(g);
  return c;
}

TEST(Polynomials, EvaluatorsAgreeWithTheDefinitionAndStopAtTheirCounts) {
  std::mt19937_64 g(7);
  for (int32_t n = 1; n <= 21; ++n) {
    auto c = random_poly(g, n);
    for (double t : {-1.5, 0.0, 0.3, 1.0}) {
      EXPECT_NEAR(cor(c.data(), &n, &t), ref(c, t), 1e-13) << n;
      double d1 = (n >= 2 && n <= 20) ? ref(c, t, 1) : 0.0;
      EXPECT_NEAR(deriv(c.data(), &n, &t), d1, 1e-12) << n;
      EXPECT_NEAR(dersec(c.data(), &n, &t), n > 2 ? ref(c, t, 2) : 0.0, 1e-10 * (1 + std::fabs(ref(c, t, 2))));
      EXPECT_NEAR(derter(c.data(), &n, &t), n > 3 ? ref(c, t, 3) : 0.0, 1e-9 * (1 + std::fabs(ref(c, t, 3))));
    }
  }
  int32_t zero = 0;
  double t = 2, any = 5;
  EXPECT_EQ(cor(&any, &zero, &t), 0.0);
}

TEST(Polynomials, StridedDerivativesOfEveryOrder) {
  // Three interleaved polynomials of 21 coefficients; orders up to 20, where
  // the factors pass 2**31.
  std::mt19937_64 g(11);
  const int32_t n = 21, m = 3, inc = 3;
  std::vector<std::vector<double>> comp(3);
  std::vector<double> c(3 * n);
  for (int j = 0; j < 3; ++j) {
    comp[j] = random_poly(g, n);
    for (int i = 0; i < n; ++i) c[3 * i + j] = comp[j][i];
  }
  double t = 0.7;
  for (int32_t k = 0; k <= n; ++k) {
    double r[3];
    ygones(c.data(), r, &n, &t, &k, &m, &inc);
    for (int j = 0; j < 3; ++j) {
      double want = k >= n ? 0.0 : ref(comp[j], t, k);
      EXPECT_NEAR(r[j], want, 1e-13 * (1 + std::fabs(want))) << k;
    }
  }
  double p[3], dp[3];
  ygone2(c.data(), p, dp, &n, &t, &m, &inc);
  for (int j = 0; j < 3; ++j) {
    EXPECT_NEAR(p[j], ref(comp[j], t), 1e-13);
    EXPECT_NEAR(dp[j], ref(comp[j], t, 1), 1e-12);
  }
  double u, du, v, dv, x, dx, y, dy, z, dz;
  corde2(&t, &n, comp[0].data(), &u, &du, comp[1].data(), &v, &dv);
  corde3(&t, &n, comp[0].data(), &x, &dx, comp[1].data(), &y, &dy, comp[2].data(), &z, &dz);
  EXPECT_EQ(u, x);
  EXPECT_EQ(dv, dy);
  EXPECT_NEAR(dz, ref(comp[2], t, 1), 1e-12);
  const int32_t one = 1;
  corde2(&t, &one, comp[0].data(), &u, &du, comp[1].data(), &v, &dv);
  EXPECT_EQ(u, comp[0][0]);
  EXPECT_EQ(du, 0.0);
}

TEST(Polynomials, DerivativeCoefficientsAndTheirGuards) {
  const double c[8] = {1, 2, 3, 4, /* column 2 */ 5, 6, 7, 8};
  const int32_t n = 4, m = 2, ldc = 4, ldd = 5;
  double d[10];
  for (int32_t k : {1, 2, 3}) {
    std::fill(d, d + 10, -9.0);
    derpol(c, &n, &m, &ldc, &k, &ldd, d);
    for (int j = 0; j < 2; ++j) {
      std::vector<double> col(c + 4 * j, c + 4 * j + 4);
      for (int i = 0; i < 5; ++i) {
        double want = 0.0;
        if (i < n - k) {
          long double f = 1;
          for (int p = 0; p < k; ++p) f *= (i + 1 + p);
          want = (double)(f * col[i + k]);
        }
        EXPECT_EQ(d[5 * j + i], want) << k << " " << i;
      }
    }
  }
  // Left untouched: K >= N, LDD < N, K = 1 with N = 1, K = 0.
  struct Case { int32_t n, k, ldd; } untouched[] = {{4, 4, 5}, {4, 1, 3}, {1, 1, 5}, {4, 0, 5}};
  for (auto u : untouched) {
    std::fill(d, d + 10, -9.0);
    derpol(c, &u.n, &m, &ldc, &u.k, &u.ldd, d);
    for (double x : d) EXPECT_EQ(x, -9.0);
  }
  // ois on interleaved pairs, in place.
  double e[8] = {1, 5, 2, 6, 3, 7, 4, 8};  // two components of four coefficients
  const int32_t two = 2, k2 = 2;
  ois(e, &two, &n, &k2, e);
  const double want[8] = {6, 14, 24, 48, 0, 0, 0, 0};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(e[i], want[i]);
}

TEST(Polynomials, ChangeOfVariable) {
  std::mt19937_64 g(3);
  auto c = random_poly(g, 9);
  int32_t n = 9;
  double d[9], w;
  const double one = 1, zero = 0;
  fosfor(c.data(), d, &n, &one, &zero, &w);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(d[i], c[i]);
  EXPECT_EQ(w, 1.0);
  // [0, 1] onto [T0, T1]: Q(x) = P(T0 + (T1 - T0) x); in place.
  double s = 1.75, t = -0.5;
  std::vector<double> q = c;
  fosfor(q.data(), q.data(), &n, &s, &t, &w);
  EXPECT_NEAR(w, std::pow(s, 9), 1e-12);
  for (double x : {0.0, 0.25, 1.0}) EXPECT_NEAR(ref(q, x), ref(c, t + s * x), 1e-12);
}

TEST(Polynomials, ProductsDivisionAndInterpolation) {
  const double a[3] = {1, -3, 2}, b[2] = {4, 1};  // (1 - t)(1 - 2t) and 4 + t
  double c[4];
  int32_t na = 3, nb = 2, nc;
  mulets(a, b, c, &na, &nb, &nc);
  ASSERT_EQ(nc, 4);
  const double want[4] = {4, -11, 5, 2};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(c[i], want[i]);
  double mb[4], s = 4;
  int32_t nm;
  meluns(a, &s, mb, &na, &nm);
  ASSERT_EQ(nm, 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(mb[i], want[i]);
  // Division by (t - 0.5): root, remainder 0 and a quotient of degree one less.
  double q[2], r, half = 0.5;
  dipols(a, q, &na, &half, &r);
  EXPECT_EQ(r, 0.0);
  EXPECT_EQ(q[0], -2.0);
  EXPECT_EQ(q[1], 2.0);
  // Interpolation reproduces a polynomial of degree below the node count.
  struct F {
    static double f(const double* x) { return 1 - 2 * *x + 0.5 * *x * *x * *x; }
  };
  const double iv[2] = {-1, 3};
  double ci[6];
  int32_t n6 = 6;
  grands(F::f, &n6, ci, iv);
  const double wc[6] = {1, -2, 0, 0.5, 0, 0};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(ci[i], wc[i], 1e-12);
}

TEST(Polynomials, CrossProductOfVectorPolynomials) {
  // A(t) = (1, t, 0), B(t) = (0, 1, t): A x B = (t**2, -t, 1).
  const double a[6] = {1, 0, 0, 0, 1, 0}, b[6] = {0, 1, 0, 0, 0, 1};
  int32_t na = 2, nb = 2, nc = 3;
  double c[12];
  potens(a, b, c, &na, &nb, &nc);
  const double want[9] = {0, 0, 1, 0, -1, 0, 1, 0, 0};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(c[i], want[i]);
  nc = 4;
  std::fill(c, c + 12, 7.0);
  potens(a, b, c, &na, &nb, &nc);
  for (int i = 9; i < 12; ++i) EXPECT_EQ(c[i], 0.0);
  // Lowered to two coefficients: the ends are kept.
  nc = 2;
  potens(a, b, c, &na, &nb, &nc);
  EXPECT_NEAR(c[0], 0.0, 1e-15);  // x at 0
  EXPECT_NEAR(c[0] + c[3], 1.0, 1e-15);
  EXPECT_NEAR(c[1] + c[4], -1.0, 1e-15);
  EXPECT_NEAR(c[2] + c[5], 1.0, 1e-15);
  // A product of more than 41 coefficients does not fit the work area: C untouched.
  std::vector<double> big(3 * 30, 1.0), out(3 * 50, 7.0);
  int32_t n30 = 30, n20 = 20, n50 = 50;
  potens(big.data(), big.data(), out.data(), &n30, &n20, &n50);
  for (double x : out) EXPECT_EQ(x, 7.0);
}

TEST(Polynomials, BracketedRoot) {
  const double c[3] = {-2, 0, 1};  // t**2 - 2
  int32_t n = 3, fail = -1;
  double y = 0, t0 = 1, t1 = 2, f0 = -1, f1 = 2, eps = 1e-12, t = 0;
  coupla(c, &n, &y, &t0, &t1, &f0, &f1, &eps, &fail, &t);
  EXPECT_EQ(fail, 0);
  EXPECT_NEAR(t, std::sqrt(2.0), 1e-14);
  // P(t) = Y with Y inside the values.
  y = 1;
  f0 = -2;
  f1 = 1;
  coupla(c, &n, &y, &t0, &t1, &f0, &f1, &eps, &fail, &t);
  EXPECT_EQ(fail, 0);
  EXPECT_NEAR(t, std::sqrt(3.0), 1e-14);
  // Equal residuals at both ends: no evaluation; the answer is an end and its
  // residual decides, whatever an earlier call left behind.
  y = 0;
  f0 = f1 = 0.5;
  t = -7;
  eps = 1.0;
  coupla(c, &n, &y, &t0, &t1, &f0, &f1, &eps, &fail, &t);
  EXPECT_EQ(fail, 0);
  EXPECT_EQ(t, 1.0);
  eps = 0.1;
  coupla(c, &n, &y, &t0, &t1, &f0, &f1, &eps, &fail, &t);
  EXPECT_EQ(fail, 1);
}

TEST(Polynomials, SampledExtremes) {
  const double k12 = 12, par[3] = {0, -4, 4};  // 4 t (t - 1): least -1 at 1/2
  int32_t one = 1, three = 3, ns = 10, m0 = 0, m1 = 1, m2 = 2;
  EXPECT_EQ(wmimax(&k12, &one, &ns, &m0), 10.0);
  EXPECT_EQ(wmimax(&k12, &one, &ns, &m1), 12.0);
  EXPECT_EQ(wmimax(&k12, &one, &ns, &m2), -10.0);
  EXPECT_NEAR(wmimax(par, &three, &ns, &m0), -1.0, 1e-15);
  const double lin[2] = {0, 1};
  int32_t two = 2, n3 = 3;
  EXPECT_EQ(wmimax(lin, &two, &n3, &m1), 1.0);  // t = 1 itself is sampled
  // A count below 1 samples t = 0 and ends.
  int32_t neg = -3;
  EXPECT_EQ(wmimax(lin, &two, &neg, &m1), 0.0);
}

TEST(Polynomials, PatchReparametrisation) {
  std::mt19937_64 g(5);
  const int32_t nu = 3, nv = 4;
  auto c = random_poly(g, 3 * nu * nv);
  std::vector<double> d(c.size());
  double s = 0.5, t = 0.25;
  for (int32_t mode : {1, 2, 0}) {
    vouinv(&mode, c.data(), &nu, &nv, &s, &t, d.data());
    for (double u : {0.0, 0.4, 1.0})
      for (double v : {0.0, 0.6, 1.0}) {
        double uo = mode == 1 ? u : t + s * u, vo = mode == 2 ? v : t + s * v;
        for (int e = 0; e < 3; ++e)
          EXPECT_NEAR(surf(d.data() + e * nu * nv, &nu, &nv, &u, &v), surf(c.data() + e * nu * nv, &nu, &nv, &uo, &vo),
                      1e-14);
      }
  }
}

}  // namespace
