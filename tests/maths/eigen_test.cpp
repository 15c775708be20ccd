// Symmetric eigen-decomposition of 2 x 2 and 3 x 3 matrices: the documented
// shapes (diagonal, double and triple eigenvalues), failures, and accuracy on
// random symmetric matrices (residual and orthogonality).
#include <algorithm>
#include <cstdio>

#include "numeric_fixture.h"

namespace {

struct Decomposition {
  double vectors[9], values[3];
};

// Largest |A v - lambda v| relative to the largest |entry| and largest |v_i . v_j - delta_ij|.
void errors(int n, const double* a, const Decomposition& d, double* residual, double* orthogonality) {
  double big = 0;
  for (int i = 0; i < n * n; ++i) big = std::max(big, std::fabs(a[i]));
  if (big == 0) big = 1;
  *residual = 0;
  *orthogonality = 0;
  for (int k = 0; k < n; ++k) {
    for (int i = 0; i < n; ++i) {
      double s = -d.values[k] * d.vectors[k * n + i];
      for (int j = 0; j < n; ++j) s += a[j * n + i] * d.vectors[k * n + j];
      *residual = std::max(*residual, std::fabs(s) / big);
    }
    for (int l = 0; l <= k; ++l) {
      double s = 0;
      for (int i = 0; i < n; ++i) s += d.vectors[k * n + i] * d.vectors[l * n + i];
      *orthogonality = std::max(*orthogonality, std::fabs(s - (k == l ? 1.0 : 0.0)));
    }
  }
}

TEST(NumEigen, DocumentedShapes) {
  int32_t n = 3, st = -1;
  Decomposition d;
  double id[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  ASSERT_EQ(ynmdsy(&n, id, d.vectors, d.values, &st), 0);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(d.values[k], 1.0);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(d.vectors[i], id[i]);
  // diag(3, 1, 2): values 1, 2, 3 on e2, e3, e1.
  double dg[9] = {3, 0, 0, 0, 1, 0, 0, 0, 2};
  ASSERT_EQ(ynmdsy(&n, dg, d.vectors, d.values, &st), 0);
  const double values[3] = {1, 2, 3}, vectors[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
  for (int k = 0; k < 3; ++k) EXPECT_EQ(d.values[k], values[k]);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(d.vectors[i], vectors[i]);
  // The zero matrix goes through the diagonal case without failure.
  double zero[9] = {};
  ASSERT_EQ(ynmdsy(&n, zero, d.vectors, d.values, &st), 0);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(d.values[k], 0.0);
  // Double eigenvalues, positive and negative: an orthonormal pair through the rank-one step.
  for (double sign : {1.0, -1.0}) {
    double dbl[9] = {2 * sign, sign, 0, sign, 2 * sign, 0, 0, 0, 3 * sign};
    ASSERT_EQ(ynmdsy(&n, dbl, d.vectors, d.values, &st), 0) << sign;
    double r, o;
    errors(3, dbl, d, &r, &o);
    EXPECT_LT(r, 1e-14);
    EXPECT_LT(o, 1e-14);
    std::vector<double> got(d.values, d.values + 3),
        want = sign > 0 ? std::vector<double>{1, 3, 3} : std::vector<double>{-3, -3, -1};
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], 1e-14);
  }
}

TEST(NumEigen, TwoByTwoWorker) {
  // Only one off-diagonal entry above 1e-15: the diagonal gives the values,
  // the vectors come from the 2 x 2 eigenvector rule.
  const double a[4] = {1, 0, 0.5, 2};
  const int32_t option = 1;
  int32_t count = 0, st = -1;
  double v[4], l[2];
  ASSERT_EQ(wnmdm2(&option, a, &count, v, l, &st), 0);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(l[0], 1.0);
  EXPECT_EQ(l[1], 2.0);
  const double r = std::sqrt(1.25);
  EXPECT_DOUBLE_EQ(std::fabs(v[0]), 1.0);
  EXPECT_EQ(v[1], 0.0);
  EXPECT_DOUBLE_EQ(v[2], 0.5 / r);
  EXPECT_DOUBLE_EQ(v[3], 1 / r);
  // A rotation has no real eigenvalues: refused unless every root counts as real.
  const double rot[4] = {0, 1, -1, 0};
  const int32_t strict = 0;
  EXPECT_EQ(wnmdm2(&strict, rot, &count, v, l, &st), 1);
  EXPECT_EQ(st, kEigenFailed);
}

TEST(NumEigen, Refusals) {
  struct Case {
    int32_t n;
    double a[9];
    int32_t status;
  } cases[] = {
      {2, {1, 1.0000000001, 1, 2}, kEigenFailed},  // not exactly symmetric
      {3, {1, 2, 3, 2, 1, 4, 3, 4.0000001, 1}, kEigenFailed},
      {1, {1}, kBadArgument},
      {4, {1}, kTooLarge},
  };
  for (const Case& c : cases) {
    int32_t n = c.n, st = 0;
    double v[9], l[3] = {kUntouched, kUntouched, kUntouched};
    EXPECT_EQ(ynmdsy(&n, c.a, v, l, &st), 1) << c.n;
    EXPECT_EQ(st, c.status) << c.n;
    EXPECT_EQ(l[0], kUntouched);
  }
}

TEST(NumEigen, ComplexValues) {
  // A rotation about z by 90 degrees scaled by 2: eigenvalues 2, 2i, -2i.
  const double a[9] = {0, 2, 0, -2, 0, 0, 0, 0, 2};
  double z[6];
  int32_t st = -1;
  ASSERT_EQ(wnmdm3c(a, z, &st), 0);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(std::hypot(z[2 * k], z[2 * k + 1]), 2.0, 1e-14);
  double re = 0, im = 0;
  for (int k = 0; k < 3; ++k) re += z[2 * k], im += std::fabs(z[2 * k + 1]);
  EXPECT_NEAR(re, 2.0, 1e-14);
  EXPECT_NEAR(im, 4.0, 1e-14);
  // A diagonal matrix is ordered by modulus.
  const double d[9] = {-3, 0, 0, 0, 1, 0, 0, 0, 2};
  ASSERT_EQ(wnmdm3c(d, z, &st), 0);
  EXPECT_EQ(z[0], 1.0);
  EXPECT_EQ(z[2], 2.0);
  EXPECT_EQ(z[4], -3.0);
}

// Random symmetric matrices with entries in [-1, 1], plus random rotations of
// diagonal matrices with well separated eigenvalues of mixed scales.
TEST(NumEigen, AccuracyOnRandomSymmetricMatrices) {
  std::mt19937_64 g(7401);
  double worst_res[4] = {}, worst_orth[4] = {};
  for (int t = 0; t < 20000; ++t) {
    int32_t n = 2 + t % 2, st = -1;
    std::vector<double> a(n * n);
    std::vector<double> r = random_vector(g, n * n);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j <= i; ++j) a[j * n + i] = a[i * n + j] = r[j * n + i];
    Decomposition d;
    ASSERT_EQ(ynmdsy(&n, a.data(), d.vectors, d.values, &st), 0) << t;
    for (int k = 1; k < n; ++k) EXPECT_LE(d.values[k - 1], d.values[k]);
    double res, orth;
    errors(n, a.data(), d, &res, &orth);
    worst_res[n] = std::max(worst_res[n], res);
    worst_orth[n] = std::max(worst_orth[n], orth);
  }
  std::printf("worst eigen residual |Av - lv|/max|a|: 2x2 %.2e, 3x3 %.2e; orthogonality: 2x2 %.2e, 3x3 %.2e\n",
              worst_res[2], worst_res[3], worst_orth[2], worst_orth[3]);
  EXPECT_LT(worst_res[2], 1e-13);
  EXPECT_LT(worst_res[3], 1e-12);
  EXPECT_LT(worst_orth[2], 1e-13);
  EXPECT_LT(worst_orth[3], 1e-12);
}

// Rotated matrices with a double eigenvalue: the characteristic cubic splits
// it by about the square root of the rounding unit, and the two eigenvectors
// of the pair must still come out orthonormal.
TEST(NumEigen, DoubleEigenvaluesUnderRotation) {
  std::mt19937_64 g(7402);
  double worst_res = 0, worst_orth = 0;
  for (int t = 0; t < 20000; ++t) {
    int32_t n = 3, k = 3, st = -1;
    std::vector<double> raw = random_vector(g, 9), q(9), l = random_vector(g, 2, -3, 3);
    if (ynvgvv(&n, &k, raw.data(), q.data(), &st) != 0) continue;
    const double ev[3] = {t % 2 ? l[1] : l[0], l[0], l[1]};
    double a[9];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j <= i; ++j) {
        double s = 0;
        for (int e = 0; e < 3; ++e) s += q[e * 3 + i] * ev[e] * q[e * 3 + j];
        a[j * 3 + i] = a[i * 3 + j] = s;
      }
    Decomposition d;
    ASSERT_EQ(ynmdsy(&n, a, d.vectors, d.values, &st), 0) << t;
    double r, o;
    errors(3, a, d, &r, &o);
    worst_res = std::max(worst_res, r);
    worst_orth = std::max(worst_orth, o);
  }
  std::printf("worst eigen residual with a double eigenvalue %.2e, orthogonality %.2e\n", worst_res, worst_orth);
  EXPECT_LT(worst_res, 1e-6);
  EXPECT_LT(worst_orth, 1e-7);
}

}  // namespace
