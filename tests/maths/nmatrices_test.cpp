// Dense matrices of the numerical library: determinant, inverse, products,
// full-pivoting and tridiagonal solvers, their caps and statuses.
#include <algorithm>

#include "numeric_fixture.h"

namespace {

// Entry (row i, column j) is stored at j * n + i, the column-by-column layout used by all the
// matrix tests here.
std::vector<double> identity(int n) {
  std::vector<double> a((size_t)n * n, 0.0);
  for (int i = 0; i < n; ++i) a[(size_t)i * n + i] = 1;
  return a;
}

// Random matrix with a dominant diagonal.
std::vector<double> dominant(std::mt19937_64& g, int n) {
  std::vector<double> a = random_vector(g, n * n);
  // The other entries of a column add up to at most n - 1 in size, while the diagonal is at least
  // 2n - 1, so the matrix cannot be singular. For n = 3 that is 5 against 2. The alternating sign
  // gives diagonals of both signs.
  for (int i = 0; i < n; ++i) a[(size_t)i * n + i] += (i % 2 ? -1 : 1) * 2.0 * n;
  return a;
}

// Determinant by Laplace expansion along the first column (reference for small n).
double laplace(const std::vector<double>& a, int n) {
  // Ends the recursion, so n must be at least 1. The work grows like n!, which is why the caller
  // stays at n = 7 or below.
  if (n == 1) return a[0];
  double s = 0;
  for (int i = 0; i < n; ++i) {
    // The minor leaves out the first column and row i. Entries are pushed column by column, so it
    // has the same layout as a and can be passed straight back in.
    std::vector<double> m;
    for (int j = 1; j < n; ++j)
      for (int r = 0; r < n; ++r)
        if (r != i) m.push_back(a[(size_t)j * n + r]);
    s += (i % 2 ? -1 : 1) * a[i] * laplace(m, n - 1);
  }
  return s;
}

TEST(NumMatrices, Determinants) {
  int32_t n = 4, st = -1;
  double det = 0;
  std::vector<double> a = identity(4);
  // Exchanging two columns of the identity flips the sign of its determinant from 1 to -1.
  std::swap_ranges(a.begin(), a.begin() + 4, a.begin() + 4);  // columns 1 and 2 exchanged
  EXPECT_EQ(ynmxmr(&n, a.data(), &det, &st), 0);
  EXPECT_EQ(det, -1.0);
  EXPECT_EQ(st, 0);
  // A zero column: singular is not a failure.
  n = 5;
  std::vector<double> z = identity(5);
  std::fill(z.begin() + 10, z.begin() + 15, 0.0);
  EXPECT_EQ(ynmxmr(&n, z.data(), &det, &st), 0);
  EXPECT_EQ(det, 0.0);
  // The closed forms are used up to 3 whatever the entries; 21 is refused.
  double m3[9] = {2, 0, 0, 0, 3, 0, 1, 1, 4};
  n = 3;
  EXPECT_EQ(ynmxmr(&n, m3, &det, &st), 0);
  EXPECT_EQ(det, 24.0);
  std::vector<double> big((size_t)21 * 21, 1.0);
  n = 21;
  // The preset value shows that a refused size leaves the determinant alone.
  det = kUntouched;
  EXPECT_EQ(ynmxmr(&n, big.data(), &det, &st), 1);
  EXPECT_EQ(st, kTooLarge);
  EXPECT_EQ(det, kUntouched);
  n = 0;
  EXPECT_EQ(ynmxmr(&n, big.data(), &det, &st), 1);
  EXPECT_EQ(st, kBadArgument);
  // Random matrices against the expansion.
  std::mt19937_64 g(7101);
  for (int t = 0; t < 200; ++t) {
    // Sizes 1 to 7 cover both the closed forms and the general elimination used above 3.
    int32_t k = 1 + t % 7;
    std::vector<double> r = random_vector(g, k * k, -2, 2);
    ASSERT_EQ(ynmxmr(&k, r.data(), &det, &st), 0);
    // The tolerance grows with the determinant, so larger values are judged relatively and those
    // near zero absolutely.
    EXPECT_NEAR(det, laplace(r, k), 1e-11 * (1 + std::fabs(det)));
  }
}

TEST(NumMatrices, InverseTimesMatrixIsIdentity) {
  std::mt19937_64 g(7102);
  double worst = 0;
  for (int t = 0; t < 400; ++t) {
    // Sizes run from 1 to 20, the largest order accepted, since 21 is refused as too large.
    int32_t n = 1 + t % 20, st = -1;
    std::vector<double> a = dominant(g, n), b((size_t)n * n), c((size_t)n * n);
    // Shuffle the columns so that full pivoting has to exchange.
    for (int j = n - 1; j > 0; --j)
      std::swap_ranges(a.begin() + (size_t)j * n, a.begin() + (size_t)(j + 1) * n,
                       a.begin() + (size_t)(g() % (j + 1)) * n);
    ASSERT_EQ(ynmimr(&n, a.data(), b.data(), &st), 0);
    // Multiplying a by b after the inversion also requires that ynmimr left its input intact when
    // the output is a separate array.
    ASSERT_EQ(ynmpmm(&n, &n, &n, a.data(), b.data(), c.data(), &st), 0);
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) worst = std::max(worst, std::fabs(c[(size_t)j * n + i] - (i == j ? 1.0 : 0.0)));
  }
  EXPECT_LT(worst, 1e-13);
  // In place.
  int32_t n = 3, st = 0;
  // Input and output are the same array here. The diagonal holds powers of two, whose reciprocals
  // are exact in binary, so exact comparison is justified.
  double m[9] = {2, 0, 0, 0, 4, 0, 0, 0, 8};
  ASSERT_EQ(ynmimr(&n, m, m, &st), 0);
  EXPECT_EQ(m[0], 0.5);
  EXPECT_EQ(m[4], 0.25);
  EXPECT_EQ(m[8], 0.125);
}

TEST(NumMatrices, SingularInversesAndSizes) {
  // Singularity is judged against a threshold rather than exact zero: 1e-16 is refused as a 1 by 1
  // matrix. In the 3 by 3 case the second column is twice the first.
  struct Case {
    int32_t n;
    std::vector<double> a;
    int32_t status;
  } cases[] = {
      {1, {1e-16}, kSingular},
      {2, {1e-16, 0, 0, 1e-15}, kSingular},  // determinant 1e-31
      {3, {1, 2, 3, 2, 4, 6, 0, 0, 1}, kSingular},
      {0, {1}, kBadArgument},
      {21, std::vector<double>(441, 1.0), kTooLarge},
  };
  for (const Case& c : cases) {
    int32_t n = c.n, st = 0;
    std::vector<double> b(std::max<size_t>(c.a.size(), 1), kUntouched);
    EXPECT_EQ(ynmimr(&n, c.a.data(), b.data(), &st), 1) << c.n;
    EXPECT_EQ(st, c.status) << c.n;
    // For these sizes a failing call must leave the output alone. The larger cases check only the
    // return value and the status.
    if (c.n <= 2) {
      EXPECT_EQ(b[0], kUntouched);
    }
  }
}

TEST(NumMatrices, ProductsAndTranspose) {
  int32_t m = 2, k = 3, n = 1, st = -1;
  double a[6] = {1, 4, 2, 5, 3, 6};  // [1 2 3; 4 5 6]
  // A vector of ones turns the product into row sums: 1 + 2 + 3 = 6 and 4 + 5 + 6 = 15. The same
  // vector then serves as a 3 by 1 matrix for ynmpmm.
  double x[3] = {1, 1, 1}, y[2], c[2], at[6];
  EXPECT_EQ(ynmpmv(&m, &k, a, x, y, &st), 0);
  EXPECT_EQ(y[0], 6.0);
  EXPECT_EQ(y[1], 15.0);
  EXPECT_EQ(ynmpmm(&m, &k, &n, a, x, c, &st), 0);
  EXPECT_EQ(c[1], 15.0);
  EXPECT_EQ(ynmrmm(&m, &k, a, at, &st), 0);
  // Stored by columns, the 3 by 2 transpose lists the rows of a one after the other.
  const double expect[6] = {1, 2, 3, 4, 5, 6};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(at[i], expect[i]);
  int32_t zero = 0;
  EXPECT_EQ(ynmpmm(&m, &zero, &n, a, x, c, &st), 1);
  EXPECT_EQ(st, kBadArgument);
  EXPECT_EQ(ynmpmv(&zero, &k, a, x, y, &st), 1);
  EXPECT_EQ(ynmrmm(&m, &zero, a, at, &st), 1);
  EXPECT_EQ(st, kBadArgument);
}

TEST(NumMatrices, FullPivotingSolver) {
  std::mt19937_64 g(7103);
  double worst = 0;
  for (int t = 0; t < 400; ++t) {
    int32_t n = 1 + t % 20, st = -1;
    std::vector<double> a = random_vector(g, n * n), xs = random_vector(g, n), b(n), x(n);
    int32_t one = 1;
    // b is built from a known xs, so the system is sure to have a solution.
    ynmpmm(&n, &n, &one, a.data(), xs.data(), b.data(), &st);
    ASSERT_EQ(ynsega(&n, a.data(), b.data(), x.data(), &st), 0);
    std::vector<double> r(n);
    ynmpmv(&n, &n, a.data(), x.data(), r.data(), &st);
    // The residual is compared rather than x with xs, because a badly conditioned random matrix
    // may move x noticeably while a * x still matches b. It also relies on a and b being unchanged
    // by the solver.
    for (int i = 0; i < n; ++i) worst = std::max(worst, std::fabs(r[i] - b[i]));
  }
  EXPECT_LT(worst, 1e-12);
  // One unknown: only the diagonal is checked.
  int32_t n = 1, st = 0;
  double a1 = 4, b1 = 2, x1 = 0, tiny = 1e-39;
  EXPECT_EQ(ynsega(&n, &a1, &b1, &x1, &st), 0);
  EXPECT_EQ(x1, 0.5);
  x1 = kUntouched;
  EXPECT_EQ(ynsega(&n, &tiny, &b1, &x1, &st), 1);
  EXPECT_EQ(st, kSingular);
  EXPECT_EQ(x1, kUntouched);
  n = 2;
  double sing[4] = {1, 2, 2, 4}, b2[2] = {1, 1}, x2[2];
  EXPECT_EQ(ynsega(&n, sing, b2, x2, &st), 1);
  EXPECT_EQ(st, kSingular);
  // sing holds only four numbers, so the size has to be refused before the matrix is read.
  n = 21;
  EXPECT_EQ(ynsega(&n, sing, b2, x2, &st), 1);
  EXPECT_EQ(st, kTooLarge);
}

TEST(NumMatrices, TridiagonalInPlaceAndAboveTheStaticSize) {
  for (int32_t n : {1, 5, 20, 64}) {
    std::vector<double> d(n, 4.0), a(n, 1.0), c(n, -1.0), xs(n), r(n);
    for (int i = 0; i < n; ++i) xs[i] = std::sin(i + 1.0);
    // Row i reads a[i] * x[i-1] + d[i] * x[i] + c[i] * x[i+1], with a = 1, d = 4 and c = -1. The
    // first row has no left neighbour and the last no right one.
    for (int i = 0; i < n; ++i) r[i] = 4 * xs[i] + (i > 0 ? xs[i - 1] : 0) - (i + 1 < n ? xs[i + 1] : 0);
    int32_t st = -1;
    const int before = live_tables();
    // r is both right-hand side and result, so the solver must cope with overwriting its input.
    // The count of live tables checks that any work table taken for the larger sizes is given
    // back.
    ASSERT_EQ(ynsetr(&n, d.data(), a.data(), c.data(), r.data(), r.data(), &st), 0) << n;
    EXPECT_EQ(live_tables(), before);
    for (int i = 0; i < n; ++i) EXPECT_NEAR(r[i], xs[i], 1e-14) << n;
  }
  int32_t n = 3, st = 0;
  double d[3] = {1e-16, 1, 1}, a[3] = {0, 1, 1}, c[3] = {1, 1, 0}, r[3] = {1, 1, 1}, x[3];
  EXPECT_EQ(ynsetr(&n, d, a, c, r, x, &st), 1);
  EXPECT_EQ(st, kSingular);
  double d2[3] = {1, 1, 1};  // the second eliminated diagonal is 1 - 1 = 0
  // The failure comes partway through the elimination, and this exit must release its work table
  // as well.
  const int before = live_tables();
  EXPECT_EQ(ynsetr(&n, d2, a, c, r, x, &st), 1);
  EXPECT_EQ(st, kSingular);
  EXPECT_EQ(live_tables(), before);
  n = 0;
  EXPECT_EQ(ynsetr(&n, d, a, c, r, x, &st), 1);
  EXPECT_EQ(st, kBadArgument);
}

TEST(NumMatrices, RefusedWorkTableGivesNoMemory) {
  // Far more unknowns than the arena can hold: the table is refused before
  // anything is read.
  int32_t n = 250000000, st = 0;
  // The product is formed in double because 8 * 250000000 bytes is close to the top of the int32_t
  // range. If the arena could serve that much, the refusal cannot be provoked and the test is
  // skipped.
  if (!beyond_arena(8.0 * n)) GTEST_SKIP() << "the arena could serve the request";
  double one = 1;
  const int before = live_tables();
  // One double stands in for all five arrays, which is valid only because the call must fail
  // before it touches them.
  EXPECT_EQ(ynsetr(&n, &one, &one, &one, &one, &one, &st), 1);
  EXPECT_EQ(st, kNoMemory);
  EXPECT_EQ(live_tables(), before);
}

}  // namespace
