// Basis conversions: Bezier and power round trips for every count, the
// Bernstein function, Chebyshev round trips, economisation keeping the ends,
// and the cosine and sine polynomials. Worst round-trip errors are printed.
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "kov/lxsyscomd.h"
#include "maths_fixture.h"

namespace {
double horner(const double* c, int n, double t) {
  long double s = 0;
  for (int i = n - 1; i >= 0; --i) s = s * t + c[i];
  return (double)s;
}

// de Casteljau on control points P(3, N), component c.
double casteljau(const double* p, int n, int c, double t) {
  std::vector<long double> b(n);
  for (int i = 0; i < n; ++i) b[i] = p[3 * i + c];
  for (int r = 1; r < n; ++r)
    for (int i = 0; i < n - r; ++i) b[i] = (1 - t) * b[i] + t * b[i + 1];
  return (double)b[0];
}

TEST(BasisConversions, BezierAndPowerForEveryCount) {
  std::mt19937_64 g(1);
  std::uniform_real_distribution<double> u(-1, 1);
  double worst = 0, worst_eval = 0, worst12 = 0;
  for (int32_t n = 2; n <= 21; ++n) {
    std::vector<double> p(3 * n), c(3 * n), back(3 * n);
    for (auto& x : p) x = u(g);
    int32_t m = 3;
    gonoms(p.data(), c.data(), &n, &m);
    nomgor(back.data(), c.data(), &n, &m);
    double here = 0;
    for (int i = 0; i < 3 * n; ++i) here = std::max(here, std::fabs(back[i] - p[i]));
    if (n <= 12) {
      EXPECT_LT(here, 1e-11) << n;
      worst12 = std::max(worst12, here);
    }
    worst = std::max(worst, here);
    for (double t : {0.0, 0.3, 1.0})
      for (int e = 0; e < 3; ++e) {
        std::vector<double> col(n);
        for (int i = 0; i < n; ++i) col[i] = c[3 * i + e];
        worst_eval = std::max(worst_eval, std::fabs(horner(col.data(), n, t) - casteljau(p.data(), n, e, t)));
      }
    // Columns of 21 reals give the same coefficients.
    std::vector<double> pc(63, 0.0), cc(63, 0.0);
    for (int e = 0; e < 3; ++e)
      for (int i = 0; i < n; ++i) pc[21 * e + i] = p[3 * i + e];
    godoms(pc.data(), cc.data(), &n, &m);
    for (int e = 0; e < 3; ++e)
      for (int i = 0; i < n; ++i) EXPECT_EQ(cc[21 * e + i], c[3 * i + e]);
    domgor(pc.data(), cc.data(), &n, &m);
    for (int e = 0; e < 3; ++e)
      for (int i = 0; i < n; ++i) EXPECT_EQ(pc[21 * e + i], back[3 * i + e]);
  }
  std::printf("Bezier/power round trip: counts 2..12 worst %.3g, 2..21 worst %.3g; power against de Casteljau: "
              "worst %.3g\n",
              worst12, worst, worst_eval);
  // The power basis of degree 20 has coefficients near 5e7 for control points
  // of size 1: the round trip loses what their last bits carry.
  EXPECT_LT(worst, 1e-7);
  EXPECT_LT(worst_eval, 1e-7);
}

TEST(BasisConversions, BlockAndTensorLayouts) {
  // gonor on two blocks of P(2, 3, 2) into C(4, 3, 2); nogor back from the
  // coefficient-first layout C(3, 2, 2).
  const double p[12] = {0, 1, 1, 2, 3, 0, /* block 2 */ 5, 5, 5, 5, 5, 5};
  double c[24] = {};
  int32_t n = 3, m = 2, l = 2, lp1 = 2, lp2 = 3, lc1 = 4, lc2 = 3;
  gonor(p, c, &n, &m, &l, &lp1, &lp2, &lc1, &lc2);
  // Component 1 of block 1: control points 0, 1, 3 -> 2t + t**2.
  EXPECT_EQ(c[0], 0.0);
  EXPECT_EQ(c[4], 2.0);
  EXPECT_EQ(c[8], 1.0);
  EXPECT_EQ(c[12], 5.0);  // block 2 is constant
  EXPECT_EQ(c[16], 0.0);
  double cf[12], back[12];
  for (int g = 0; g < 2; ++g)
    for (int h = 0; h < 2; ++h)
      for (int k = 0; k < 3; ++k) cf[k + 3 * h + 6 * g] = c[h + 4 * k + 12 * g];
  int32_t c1 = 3, c2 = 2;
  nogor(back, cf, &n, &m, &l, &lp1, &lp2, &c1, &c2);
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(back[i], p[i], 1e-15);
  // Tensor patch: calins then evaluation against the tensor de Casteljau.
  std::mt19937_64 g(2);
  std::uniform_real_distribution<double> u(-1, 1);
  std::vector<double> cp(3 * 441, 0.0), pw(3 * 441, 0.0), cb(3 * 441, 0.0);
  const int32_t nu = 4, nv = 3, k = 3;
  for (int e = 0; e < 3; ++e)
    for (int j = 0; j < nv; ++j)
      for (int i = 0; i < nu; ++i) cp[441 * e + 21 * j + i] = u(g);
  calins(cp.data(), pw.data(), &nu, &nv, &k);
  for (double uu : {0.0, 0.35, 1.0})
    for (double vv : {0.0, 0.8}) {
      for (int e = 0; e < 3; ++e) {
        std::vector<double> rowpts(3 * nv);
        for (int j = 0; j < nv; ++j) {
          std::vector<double> cu(3 * nu);
          for (int i = 0; i < nu; ++i) cu[3 * i] = cp[441 * e + 21 * j + i];
          rowpts[3 * j] = casteljau(cu.data(), nu, 0, uu);
        }
        double want = casteljau(rowpts.data(), nv, 0, vv);
        long double s = 0;
        for (int j = nv - 1; j >= 0; --j) s = s * vv + horner(&pw[441 * e + 21 * j], nu, uu);
        EXPECT_NEAR((double)s, want, 1e-13);
      }
    }
  mayar(cb.data(), pw.data(), &nu, &nv, &k);
  for (int e = 0; e < 3; ++e)
    for (int j = 0; j < nv; ++j)
      for (int i = 0; i < nu; ++i) EXPECT_NEAR(cb[441 * e + 21 * j + i], cp[441 * e + 21 * j + i], 1e-13);
}

TEST(BasisConversions, BernsteinFunctions) {
  for (int32_t n = 1; n <= 19; ++n)
    for (double t : {0.0, 0.2, 0.5, 0.9, 1.0}) {
      double s = 0;
      for (int32_t i = 0; i <= n; ++i) s += bernst(&i, &n, &t);
      EXPECT_NEAR(s, 1.0, 1e-14) << n;
    }
  int32_t i = 2, n = 4, big = 5, zero = 0, neg = -1;
  double t = 0.5;
  EXPECT_NEAR(bernst(&i, &n, &t), 6.0 / 16, 1e-16);
  EXPECT_EQ(bernst(&big, &n, &t), 0.0);
  EXPECT_EQ(bernst(&zero, &zero, &t), 1.0);
  EXPECT_EQ(bernst(&neg, &zero, &t), 1.0);
}

TEST(BasisConversions, ChebyshevRoundTripsAndKnownSeries) {
  // t**2 = 1/2 T0 + 1/2 T2; t**4 = 3/8 T0 + 1/2 T2 + 1/8 T4.
  const double t4[5] = {0, 0, 0, 0, 1};
  double b[5];
  int32_t n5 = 5;
  cherus(t4, b, &n5);
  const double want[5] = {0.375, 0, 0.5, 0, 0.125};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(b[i], want[i]);
  std::mt19937_64 g(4);
  std::uniform_real_distribution<double> u(-1, 1);
  double worst = 0;
  for (int32_t n = 1; n <= 41; ++n) {
    std::vector<double> a(n), c(n), back(n);
    for (auto& x : a) x = u(g);
    cherus(a.data(), c.data(), &n);
    charus(back.data(), c.data(), &n);
    for (int i = 0; i < n; ++i) worst = std::max(worst, std::fabs(back[i] - a[i]));
    // The series sums to the polynomial (Clenshaw).
    for (double x : {-0.9, 0.2, 1.0}) {
      long double b1 = 0, b2 = 0;
      for (int k = n - 1; k >= 1; --k) {
        long double t = 2 * x * b1 - b2 + c[k];
        b2 = b1;
        b1 = t;
      }
      double sum = (double)(x * b1 - b2 + c[0]);
      EXPECT_NEAR(sum, horner(a.data(), n, x), 1e-12 * n);
    }
  }
  std::printf("power/Chebyshev round trip, counts 1..41: worst %.3g\n", worst);
  EXPECT_LT(worst, 1e-6);
}

class Economisation : public Tolerances {};

TEST_F(Economisation, KeepsTheEndsAndStaysWithinItsError) {
  // A curve of 9 coefficients with a fast-decaying tail (cos and sin of t).
  double x[9], y[9], z[9];
  double f = 1;
  for (int i = 0; i < 9; ++i) {
    if (i > 0) f *= i;
    x[i] = (i % 2 == 0 ? (i % 4 == 0 ? 1 : -1) : 0) / f;
    y[i] = (i % 2 == 1 ? (i % 4 == 1 ? 1 : -1) : 0) / f;
    z[i] = i < 2 ? 1.0 : 0.0;
  }
  double x0[9], y0[9], z0[9];
  std::copy(x, x + 9, x0);
  std::copy(y, y + 9, y0);
  std::copy(z, z + 9, z0);
  int32_t dim = 3, n = 9;
  double eps = 1e-6;
  couis(x, y, z, &dim, &n, &eps);
  EXPECT_LT(n, 9);
  EXPECT_GT(n, 2);
  for (double t : {0.0, 1.0}) {
    EXPECT_NEAR(horner(x, n, t), horner(x0, 9, t), 1e-15);
    EXPECT_NEAR(horner(y, n, t), horner(y0, 9, t), 1e-15);
    EXPECT_NEAR(horner(z, n, t), horner(z0, 9, t), 1e-15);
  }
  for (double t = 0; t <= 1; t += 0.05) EXPECT_NEAR(horner(x, n, t), std::cos(t), 3e-6);
  // To a count: error estimate bounds the true error.
  std::copy(x0, x0 + 9, x);
  std::copy(y0, y0 + 9, y);
  n = 9;
  int32_t m = 4, two = 2;
  double err = -1;
  couir(x, y, z, &two, &n, &m, &err);
  EXPECT_EQ(n, 4);
  double worst = 0;
  for (double t = 0; t <= 1; t += 0.01)
    worst = std::max(worst, std::hypot(horner(x, 4, t) - std::cos(t), horner(y, 4, t) - std::sin(t)));
  EXPECT_LE(worst, err);
  EXPECT_NEAR(horner(x, 4, 1.0), horner(x0, 9, 1.0), 1e-15);
  // A tail above EPS from the very last coefficient: nothing changes.
  std::copy(x0, x0 + 9, x);
  n = 9;
  int32_t one = 1;
  double tiny = 1e-12;
  couis(x, y, z, &one, &n, &tiny);
  EXPECT_EQ(n, 9);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(x[i], x0[i]);
}

TEST_F(Economisation, IntervalsAndJointReduction) {
  // enduir of exp-like polynomial on [1, 3] back in the input's variable.
  double a[8], orig[8], b[8], err;
  double f = 1;
  for (int i = 0; i < 8; ++i) {
    if (i > 0) f *= i;
    orig[i] = a[i] = 1 / f;
  }
  const int32_t n = 8, m = 5, one = 1, zero = 0;
  const double t0 = 1, t1 = 3;
  enduir(a, &n, &m, &err, &t0, &t1, b, &one);
  for (double t = 1; t <= 3; t += 0.1) EXPECT_LE(std::fabs(horner(a, 5, t) - horner(orig, 8, t)), err * 1.0001);
  // MODE 0: the same economised polynomial in s of [0, 1].
  std::copy(orig, orig + 8, a);
  enduir(a, &n, &m, &err, &t0, &t1, b, &zero);
  for (double s = 0; s <= 1; s += 0.1) EXPECT_LE(std::fabs(horner(a, 5, s) - horner(orig, 8, 1 + 2 * s)), err * 1.0001);
  // More coefficients asked than given: the polynomial itself, nothing
  // written past its N coefficients.
  double a3[5] = {1, 2, 3, -7, -7}, b3[5] = {0, 0, 0, -7, -7};
  const int32_t n3c = 3, m5 = 5;
  enduir(a3, &n3c, &m5, &err, &t0, &t1, b3, &zero);
  EXPECT_EQ(err, 0.0);
  EXPECT_NEAR(horner(a3, 3, 0.5), 1 + 2 * 2 + 3 * 4, 1e-13);
  EXPECT_EQ(a3[3], -7.0);
  EXPECT_EQ(b3[3], -7.0);
  // reduir refuses when the last term is large.
  double big[3] = {0, 0, 1}, cb[3], eps = 1e-3;
  int32_t n3 = 3;
  EXPECT_EQ(reduir(big, &n3, cb, &eps), 1);
  eps = 1;
  EXPECT_EQ(reduir(big, &n3, cb, &eps), 0);
  // t**2 = (0.5 + 0.5x)**2 = 3/8 T0 + 1/2 T1 + 1/8 T2; a last term equal to
  // EPS is accepted.
  EXPECT_EQ(cb[0], 0.375);
  EXPECT_EQ(cb[1], 0.5);
  EXPECT_EQ(cb[2], 0.125);
  eps = 0.125;
  EXPECT_EQ(reduir(big, &n3, cb, &eps), 0);
  // redols: two columns on [-1, 1] with imposed ends, above-N terms clear.
  double cols[2 * 6] = {1, 0.5, 1e-9, 1e-10, 0, 0, /* */ 0, 1, 0, 0.25, 1e-9, 0};
  double e[4] = {0.5, -0.75, 1.5, 0.75};  // E(LDE=2, 2)
  const double x[2] = {-1, 1};
  int32_t n6 = 6, lda = 6, nlim = 4, lde = 2, fixed = kov::kFalse, m2 = 2, nc = 0, ldc = 21, ok = 0;
  double c[42];
  double tol = 1e-6;
  redols(cols, &n6, &lda, &nlim, e, &lde, x, &tol, &fixed, &m2, c, &nc, &ldc, &ok);
  EXPECT_TRUE(kov::is_true(ok));
  EXPECT_EQ(nc, 4);
  EXPECT_NEAR(horner(c, nc, -1), 0.5, 1e-15);
  EXPECT_NEAR(horner(c, nc, 1), 1.5, 1e-15);
  EXPECT_NEAR(horner(c + 21, nc, -1), -0.75, 1e-15);
  // FIXED with a limit the tail exceeds: refused.
  fixed = kov::kTrue;
  nlim = 1;
  redols(cols, &n6, &lda, &nlim, e, &lde, x, &tol, &fixed, &m2, c, &nc, &ldc, &ok);
  EXPECT_FALSE(kov::is_true(ok));
  // Without FIXED a count above NLIM becomes 21: the terms above N are zero.
  fixed = kov::kFalse;
  std::fill(c, c + 42, 9.0);
  redols(cols, &n6, &lda, &nlim, e, &lde, x, &tol, &fixed, &m2, c, &nc, &ldc, &ok);
  EXPECT_EQ(nc, 21);
  for (int i = 6; i < 21; ++i) EXPECT_EQ(c[i], 0.0);
}

TEST(BasisConversions, CosineAndSinePolynomials) {
  const double c6[6] = {1.0, -0.4999999963, 0.0416666418, -0.0013888397, 2.47609e-05, -2.605e-07};
  double c[14], err;
  int32_t n12 = 12, kind = 1;
  double t0 = 0, t1 = 1;
  hellas(c, &n12, &err, &t0, &t1, &kind);
  EXPECT_EQ(err, 2e-9);
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(c[2 * k], c6[k]);
    EXPECT_EQ(c[2 * k + 1], 0.0);
  }
  // Fewer coefficients on an interval: exact ends, error within ERR.
  struct Case { int32_t kind, n; double t0, t1; bool longer; } cases[] = {
      {1, 6, 0.2, 1.4, false}, {2, 7, -1.0, 0.5, false}, {2, 5, 0.0, 0.8, true}, {1, 16, 0.1, 0.9, true}};
  for (auto cs : cases) {
    double out[16];
    if (cs.longer)
      hellos(out, &cs.n, &err, &cs.t0, &cs.t1, &cs.kind);
    else
      hellas(out, &cs.n, &err, &cs.t0, &cs.t1, &cs.kind);
    auto fn = [&](double a) { return cs.kind == 1 ? std::cos(a) : std::sin(a); };
    for (double s = 0; s <= 1.0001; s += 0.05)
      // The 14 built-in terms themselves are good to 1e-8 only.
      EXPECT_LE(std::fabs(horner(out, cs.n, s) - fn(cs.t0 + s * (cs.t1 - cs.t0))),
                cs.longer ? 1e-8 + err : err * 1.01 + 1e-15)
          << cs.n;
    if (cs.n < 12) {
      EXPECT_NEAR(horner(out, cs.n, 0), fn(cs.t0), 1e-15);
      EXPECT_NEAR(horner(out, cs.n, 1), fn(cs.t1), 1e-15);
    }
  }
  // Another kind writes nothing.
  int32_t bad = 3;
  std::fill(c, c + 14, 4.0);
  hellas(c, &n12, &err, &t0, &t1, &bad);
  EXPECT_EQ(c[0], 4.0);
  EXPECT_GT(err, 1.0);
}

}  // namespace
