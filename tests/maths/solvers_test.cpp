// Linear systems and polynomial roots: the documented cases, and many random
// well-conditioned cases checked by back substitution.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <random>
#include <vector>

#include "maths_fixture.h"

namespace {
using cplx = std::complex<double>;

// Random matrix with a dominant diagonal (condition number of order 1..10).
std::vector<double> well_conditioned(std::mt19937_64& g, int n) {
  std::uniform_real_distribution<double> u(-1, 1);
  std::vector<double> a((size_t)n * n);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) a[(size_t)j * n + i] = u(g) + (i == j ? 2.0 * n * (u(g) < 0 ? -1 : 1) : 0.0);
  return a;
}

// Relative residual |A x - b| / (|A| |x| + |b|) in the max norm.
double residual(const std::vector<double>& a, const double* x, const std::vector<double>& b, int n) {
  double rmax = 0, amax = 0, xmax = 0, bmax = 0;
  for (int i = 0; i < n; ++i) {
    long double s = 0, row = 0;
    for (int j = 0; j < n; ++j) {
      s += (long double)a[(size_t)j * n + i] * x[j];
      row += std::fabs(a[(size_t)j * n + i]);
    }
    rmax = std::max(rmax, (double)std::fabs(s - b[i]));
    amax = std::max(amax, (double)row);
    xmax = std::max(xmax, std::fabs(x[i]));
    bmax = std::max(bmax, std::fabs(b[i]));
  }
  return rmax / (amax * xmax + bmax);
}

TEST(LinearSystems, DocumentedCases) {
  double a[4] = {0, 1, 1, 0}, b[2] = {2, 3};
  int32_t n = 2, ierr = -1;
  dslin(a, b, &n, &ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(b[0], 3.0);
  EXPECT_EQ(b[1], 2.0);
  double tiny[4] = {1e-39, 0, 0, 1e-39}, bt[2] = {1, 1};
  dslin(tiny, bt, &n, &ierr);
  EXPECT_EQ(ierr, 1);
  double s[4] = {1, 2, 2, 4}, bs[2] = {5, 6};
  EXPECT_TRUE(kov::is_true(lalyr(s, bs, &n, &n)));
  EXPECT_EQ(bs[0], 5.0);
  EXPECT_EQ(bs[1], 6.0);
  double id[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, r[9];
  int32_t three = 3;
  EXPECT_EQ(invys(id, r, &three, &ierr), 0);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(r[i], id[i]);
  double sing[9] = {1, 2, 3, 2, 4, 6, 1, 0, 1};
  EXPECT_EQ(invys(sing, r, &three, &ierr), 1);
  EXPECT_EQ(ierr, 1);
  // An order below 1 is refused the same way, R untouched.
  int32_t none = 0;
  r[0] = 7;
  ierr = 0;
  EXPECT_EQ(invys(id, r, &none, &ierr), 1);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(r[0], 7.0);
}

// The overflow guards of the elimination: with a pivot below 1 a row entry
// of at least pivot x 1e38 fails; with a pivot of at most 1 the right side
// entry must stay below pivot x 1e38.
TEST(LinearSystems, EliminationRefusesEntriesThatWouldOverflow) {
  struct Case {
    double a[4];  // by columns
    double b[2];
    int32_t ierr;
  } cases[] = {
      {{1e-30, 0, 1e10, 1}, {1, 1}, 1},   // 1e10 >= 1e-30 x 1e38
      {{1e-30, 0, 1e7, 1}, {1, 1}, 0},    // below the bound
      {{1e-30, 0, 1e7, 1}, {1e9, 1}, 1},  // right side 1e9 >= 1e8
      {{1, 0, 1e39, 1}, {1, 1}, 0},       // pivot 1: the row guard is off
      {{1, 0, 0, 1}, {1e39, 0}, 1},       // pivot 1: the right-side guard is on
      {{2, 0, 0, 1}, {1e300, 0}, 0},      // pivot above 1: no guard
  };
  int32_t n = 2;
  for (const Case& c : cases) {
    double a[4], b[2];
    std::copy(c.a, c.a + 4, a);
    std::copy(c.b, c.b + 2, b);
    int32_t ierr = -1;
    dslin(a, b, &n, &ierr);
    EXPECT_EQ(ierr, c.ierr) << c.a[0] << " " << c.a[2] << " " << c.b[0];
  }
}

TEST(LinearSystems, RandomSystemsByBackSubstitution) {
  std::mt19937_64 g(20260415);
  std::uniform_real_distribution<double> u(-10, 10);
  double worst_dslin = 0, worst_lalyr = 0, worst_invys = 0;
  for (int trial = 0; trial < 3000; ++trial) {
    int n = 1 + trial % 12;
    std::vector<double> a = well_conditioned(g, n), b(n);
    for (double& x : b) x = u(g);
    std::vector<double> w = a, x = b;
    int32_t nn = n, ierr = -1;
    dslin(w.data(), x.data(), &nn, &ierr);
    ASSERT_EQ(ierr, 0);
    worst_dslin = std::max(worst_dslin, residual(a, x.data(), b, n));
    // lalyr with a leading dimension larger than N.
    int32_t lda = n + 3;
    std::vector<double> wl((size_t)lda * n, 7.0);
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) wl[(size_t)j * lda + i] = a[(size_t)j * n + i];
    x = b;
    ASSERT_FALSE(kov::is_true(lalyr(wl.data(), x.data(), &nn, &lda)));
    worst_lalyr = std::max(worst_lalyr, residual(a, x.data(), b, n));
    if (trial % 10 == 0) {
      std::vector<double> r((size_t)n * n);
      ASSERT_EQ(invys(a.data(), r.data(), &nn, &ierr), 0);
      for (int j = 0; j < n; ++j) {
        std::vector<double> e(n, 0.0);
        e[j] = 1;
        worst_invys = std::max(worst_invys, residual(a, &r[(size_t)j * n], e, n));
      }
    }
  }
  std::printf("worst relative residual: dslin %.3g, lalyr %.3g, invys %.3g\n", worst_dslin, worst_lalyr,
              worst_invys);
  EXPECT_LT(worst_dslin, 1e-9);
  EXPECT_LT(worst_lalyr, 1e-9);
  EXPECT_LT(worst_invys, 1e-9);
}

// Symmetric positive definite band matrix in band storage (NB = N, as the
// kernel passes it), with its dense copy.
struct Spd {
  int n;
  std::vector<double> dense, band;
};
Spd random_spd(std::mt19937_64& g, int n) {
  std::uniform_real_distribution<double> u(-1, 1);
  Spd s{n, std::vector<double>((size_t)n * n), std::vector<double>((size_t)n * n)};
  for (int i = 0; i < n; ++i)
    for (int j = i; j < n; ++j) {
      double v = (i == j) ? n + 1 + std::fabs(u(g)) : u(g);
      s.dense[(size_t)j * n + i] = s.dense[(size_t)i * n + j] = v;
    }
  for (int j = 0; j < n; ++j)
    for (int sl = 0; sl < n && j + sl < n; ++sl) s.band[(size_t)j * n + sl] = s.dense[(size_t)(j + sl) * n + j];
  return s;
}

TEST(LinearSystems, CholeskyWithAndWithoutImposedUnknowns) {
  std::mt19937_64 g(77);
  std::uniform_real_distribution<double> u(-5, 5);
  double worst = 0, worst_fixed = 0;
  const double eps = 1e-30;
  const int32_t cyclic = 0, one = 1;
  for (int trial = 0; trial < 500; ++trial) {
    int n = 2 + trial % 9;
    Spd s = random_spd(g, n);
    std::vector<double> b(n);
    for (double& x : b) x = u(g);
    std::vector<int32_t> fixed(n, 0);
    int32_t nn = n, nb = n;
    std::vector<double> f = s.band, x = b;
    chofac(f.data(), &nn, &nb, fixed.data(), &cyclic, &eps);
    chores(f.data(), &nn, &nb, fixed.data(), &cyclic, &one, &nn, x.data());
    worst = std::max(worst, residual(s.dense, x.data(), b, n));

    // Unknown k imposed: the free unknowns solve the reduced system.
    int k = trial % n;
    fixed[k] = -1;
    x = b;
    x[k] = 2.5;
    chocon(s.band.data(), &nn, &nb, fixed.data(), &cyclic, &one, &nn, x.data());
    f = s.band;
    chofac(f.data(), &nn, &nb, fixed.data(), &cyclic, &eps);
    chores(f.data(), &nn, &nb, fixed.data(), &cyclic, &one, &nn, x.data());
    ASSERT_EQ(x[k], 2.5);
    double rmax = 0;
    for (int i = 0; i < n; ++i) {
      if (i == k) continue;
      double r = -b[i];
      for (int j = 0; j < n; ++j) r += s.dense[(size_t)j * n + i] * x[j];
      rmax = std::max(rmax, std::fabs(r) / (n + 2.0) / 10);
    }
    worst_fixed = std::max(worst_fixed, rmax);
  }
  std::printf("worst relative residual: cholesky %.3g, with an imposed unknown %.3g\n", worst, worst_fixed);
  EXPECT_LT(worst, 1e-9);
  EXPECT_LT(worst_fixed, 1e-9);
}

TEST(LinearSystems, CholeskyNeverLeavesANotANumberPivot) {
  // Indefinite matrix: the second pivot is negative; it becomes EPS.
  double band[4] = {1, 2, 1, 0};  // [[1, 2], [2, 1]]
  int32_t n = 2, nb = 2, fixed[2] = {0, 0}, cyclic = 0;
  double eps = 1e-8;
  chofac(band, &n, &nb, fixed, &cyclic, &eps);
  EXPECT_EQ(band[2], 1e-8);
  EXPECT_FALSE(std::isnan(band[2]));
}

// Evaluates the polynomial at a complex root, relative to the size of its terms.
double poly_residual(const double* c, int degree, cplx z) {
  cplx s = 0;
  double scale = 0;
  for (int k = 0; k <= degree; ++k) {
    s = s * z + c[k];
    scale += std::fabs(c[k]) * std::pow(std::abs(z), degree - k);
  }
  return std::abs(s) / scale;
}

TEST(PolynomialRoots, DocumentedCases) {
  double z[8];
  int32_t kind = -1;
  const double q1[3] = {1, -3, 2};
  duos(q1, z, &kind);
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(z[0], 1.0);
  EXPECT_EQ(z[2], 2.0);
  const double q2[3] = {1, 0, 1};
  duos(q2, z, &kind);
  EXPECT_EQ(kind, 4);
  EXPECT_EQ(z[1], 1.0);
  EXPECT_EQ(z[3], -1.0);
  const double q3[3] = {0, 2, -4};
  duos(q3, z, &kind);
  EXPECT_EQ(kind, 3);
  EXPECT_EQ(z[0], 2.0);
  EXPECT_EQ(z[2], 2.0);

  const double c1[4] = {1, -6, 11, -6};
  tresor(c1, z, &kind);
  EXPECT_EQ(kind, 0);
  EXPECT_NEAR(z[0], 3, 1e-12);
  EXPECT_NEAR(z[2], 2, 1e-12);
  EXPECT_NEAR(z[4], 1, 1e-12);
  const double c2[4] = {1, 0, 0, -1};
  tresor(c2, z, &kind);
  EXPECT_NEAR(z[0], 1, 1e-15);
  EXPECT_NEAR(z[2], -0.5, 1e-15);
  EXPECT_NEAR(std::fabs(z[3]), std::sqrt(3.0) / 2, 1e-15);
  const double c3[4] = {0, 1, -3, 2};
  tresor(c3, z, &kind);
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(z[0], 2.0);
  EXPECT_EQ(z[2], 1.0);
  EXPECT_EQ(z[4], 1.0);
  const double c4[4] = {1, 3, 2, 1e-40};
  tresor(c4, z, &kind);
  EXPECT_EQ(z[0], 0.0);
  EXPECT_DOUBLE_EQ(z[2], -1.0);
  EXPECT_DOUBLE_EQ(z[4], -2.0);
  const double c5[4] = {1, 0, 0, 1}, x0 = -0.9;
  itdeg3(c5, &x0, z, &kind);
  EXPECT_EQ(kind, 0);
  EXPECT_DOUBLE_EQ(z[0], -1.0);
  const double c6[4] = {1, 0, -7, 6};
  const int32_t two = 2;
  cardan(c6, &two, z, &kind);
  EXPECT_EQ(kind, 3);
  EXPECT_NEAR(z[0], 2, 1e-14);
  EXPECT_EQ(z[2], 0.0);
  EXPECT_EQ(z[4], 0.0);

  const double f1[5] = {1, 0, -5, 0, 4};
  ferari(f1, z, &kind);
  std::vector<double> re = {z[0], z[2], z[4], z[6]};
  std::sort(re.begin(), re.end());
  const double expected[4] = {-2, -1, 1, 2};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(re[i], expected[i], 1e-14);
  const double f2[5] = {1e-16, 1, 1, 1, 1};
  ferari(f2, z, &kind);
  EXPECT_EQ(kind, 3);
  quadr(f1, z, &kind);
  re = {z[0], z[2], z[4], z[6]};
  std::sort(re.begin(), re.end());
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(re[i], expected[i], 1e-14);
}

// Worst relative residual of each solver over random polynomials whose roots
// are drawn well separated in [-4, 4] (real) or as pairs of modulus 0.5..4.
TEST(PolynomialRoots, RandomPolynomialsByBackSubstitution) {
  std::mt19937_64 g(4242);
  std::uniform_real_distribution<double> u(-4, 4);
  double worst[5] = {0, 0, 0, 0, 0};  // duos, tresor, cardan, ferari, quadr
  double worst_quadr_near = 0;
  auto separated = [&](int count) {
    std::vector<double> r;
    while ((int)r.size() < count) {
      double x = u(g);
      bool ok = std::fabs(x) > 0.25;
      for (double y : r) ok = ok && std::fabs(x - y) > 0.25;
      if (ok) r.push_back(x);
    }
    return r;
  };
  for (int trial = 0; trial < 20000; ++trial) {
    double scale = std::pow(10.0, (trial % 7) - 3);
    bool pair = trial % 2 == 1;
    // Quadratic.
    {
      std::vector<double> r = separated(2);
      double c[3] = {scale, -scale * (r[0] + r[1]), scale * r[0] * r[1]};
      if (pair) {
        double re = u(g) / 2, im = 0.5 + std::fabs(u(g)) / 2;
        c[1] = -2 * re * scale;
        c[2] = (re * re + im * im) * scale;
      }
      double z[4];
      int32_t kind;
      duos(c, z, &kind);
      for (int k = 0; k < 2; ++k) worst[0] = std::max(worst[0], poly_residual(c, 2, {z[2 * k], z[2 * k + 1]}));
    }
    // Cubic: three real roots, or one real root and a pair.
    {
      std::vector<double> r = separated(3);
      cplx roots[3] = {r[0], r[1], r[2]};
      if (pair) {
        double re = u(g) / 2, im = 0.5 + std::fabs(u(g)) / 2;
        roots[1] = {re, im};
        roots[2] = {re, -im};
      }
      cplx p1 = roots[0] + roots[1] + roots[2];
      cplx p2 = roots[0] * roots[1] + roots[0] * roots[2] + roots[1] * roots[2];
      cplx p3 = roots[0] * roots[1] * roots[2];
      double c[4] = {scale, -scale * p1.real(), scale * p2.real(), -scale * p3.real()};
      double z[6];
      int32_t kind, mode = 1;
      tresor(c, z, &kind);
      for (int k = 0; k < 3; ++k) worst[1] = std::max(worst[1], poly_residual(c, 3, {z[2 * k], z[2 * k + 1]}));
      cardan(c, &mode, z, &kind);
      for (int k = 0; k < 3; ++k) worst[2] = std::max(worst[2], poly_residual(c, 3, {z[2 * k], z[2 * k + 1]}));
    }
    // Quartic: four real roots, or two real and a pair, or two pairs.
    {
      std::vector<double> r = separated(4);
      cplx roots[4] = {r[0], r[1], r[2], r[3]};
      int pairs = trial % 3;
      for (int p = 0; p < pairs; ++p) {
        double re = u(g) / 2, im = 0.5 + std::fabs(u(g)) / 2;
        roots[2 * p] = {re, im};
        roots[2 * p + 1] = {re, -im};
      }
      cplx c4[5] = {1, 0, 0, 0, 0};
      for (int k = 0; k < 4; ++k)
        for (int j = k + 1; j >= 1; --j) c4[j] -= roots[k] * c4[j - 1];
      double c[5];
      for (int k = 0; k < 5; ++k) c[k] = scale * c4[k].real();
      double z[8];
      int32_t kind;
      ferari(c, z, &kind);
      for (int k = 0; k < 4; ++k) worst[3] = std::max(worst[3], poly_residual(c, 4, {z[2 * k], z[2 * k + 1]}));
      quadr(c, z, &kind);
      // quadr takes the resolvent root as the cubic solver gives it, with no
      // refinement: on nearly biquadratic quartics (small q of the depressed
      // form) that root is small and carries the rounding of the shift, and
      // the factors lose digits. Those cases are measured apart.
      double bb = c[1] / c[0], cn = c[2] / c[0], dn = c[3] / c[0];
      double pp = cn - 3 * bb * bb / 8, qq = dn - bb * cn / 2 + bb * bb * bb / 8;
      bool near_biquadratic = std::fabs(qq) < 1e-2 * std::pow(std::max(1.0, std::fabs(pp)), 1.5);
      for (int k = 0; k < 4; ++k) {
        double w = poly_residual(c, 4, {z[2 * k], z[2 * k + 1]});
        if (near_biquadratic) worst_quadr_near = std::max(worst_quadr_near, w);
        else worst[4] = std::max(worst[4], w);
      }
    }
  }
  std::printf("worst relative residual: duos %.3g, tresor %.3g, cardan %.3g, ferari %.3g, quadr %.3g\n",
              worst[0], worst[1], worst[2], worst[3], worst[4]);
  std::printf("worst relative residual of quadr on nearly biquadratic quartics: %.3g\n", worst_quadr_near);
  for (double w : worst) EXPECT_LT(w, 1e-9);
  EXPECT_LT(worst_quadr_near, 1e-6);
}
}  // namespace

// A double root (discriminant exactly 0) lies on the side the cubic puts it:
// (x - 1)^2 (x + 2), (x + 1)^2 (x - 2), and x^3 - x^2 with tiny c and d.
TEST(Solvers, CubicWithADoubleRoot) {
  struct Case {
    double c[4];
    double roots[3];  // decreasing
  };
  const Case cases[] = {
      {{1, 0, -3, 2}, {1, 1, -2}},
      {{1, 0, -3, -2}, {2, -1, -1}},
      {{1, -1, 1e-17, 1e-18}, {1, 0, 0}},
  };
  for (const Case& k : cases) {
    double z[6];
    int32_t kind = -1;
    tresor(k.c, z, &kind);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(z[2 * i], k.roots[i], 1e-9) << k.c[2] << " root " << i;
      EXPECT_EQ(z[2 * i + 1], 0.0);
    }
  }
}

// Cases where the closed forms as first written lose their digits. A cubic
// y^3 + 3p y + q whose term 4p^3 is just above 1e-11 q^2: the cube root of
// (r - q)/2 cancels when q > 0, so it is taken from the other root of the
// pair. A quartic whose resolvent's first root (by Newton from 0) is a small
// negative one while another is positive: the positive one gives the factors.
TEST(PolynomialRoots, CancellingCasesKeepTheirDigits) {
  const double p = std::cbrt(2.5e-11);  // 4 p^3 = 1e-10
  for (double q : {1.0, -1.0}) {
    const double c[4] = {1, 0, 3 * p, q};
    double z[6];
    int32_t kind = -1;
    tresor(c, z, &kind);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(z[1], 0.0);
    EXPECT_LT(poly_residual(c, 3, {z[0], z[1]}), 1e-15) << "q " << q;
    for (int k = 1; k < 3; ++k) EXPECT_LT(poly_residual(c, 3, {z[2 * k], z[2 * k + 1]}), 1e-15) << "q " << q;
  }
  // x^4 + x^2 + 1e-4 x + 1: resolvent z^3 + 2 z^2 - 3 z - 1e-8, roots about
  // -3.3e-9, 1 and -3.
  const double c[5] = {1, 0, 1, 1e-4, 1};
  double z[8];
  int32_t kind = -1;
  quadr(c, z, &kind);
  EXPECT_EQ(kind, 0);
  for (int k = 0; k < 4; ++k) EXPECT_LT(poly_residual(c, 4, {z[2 * k], z[2 * k + 1]}), 1e-14) << k;
}
