// Polynomials of several variables in the tensor layout: derivatives,
// evaluation with fixed variables, weighted sums and restriction to a line,
// checked against direct evaluation.
#include "numeric_fixture.h"

namespace {

// Value of component j of a polynomial of two variables at (x, y).
double eval2(const std::vector<double>& a, int c1, int c2, int j, double x, double y) {
  // The power of x varies fastest, then the power of y, then the component. With counts 4 and 3,
  // the coefficient of x^2 y in component 1 is at 12 + 4 + 2 = 18.
  double s = 0;
  for (int r = 0; r < c2; ++r)
    for (int p = 0; p < c1; ++p) s += a[(size_t)j * c1 * c2 + (size_t)r * c1 + p] * std::pow(x, p) * std::pow(y, r);
  return s;
}

TEST(NumMultiPoly, Derivatives) {
  int32_t n = 1, k = 1, st = -1, counts = 4, order = 2, out = 0;
  const double cubic[4] = {0, 0, 0, 1};
  double d[4];
  // The second derivative of x^3 is 6x, so two coefficients remain: 0 and 6.
  ASSERT_EQ(ynudpp(&n, &k, &counts, cubic, &order, &out, d, &st), 0);
  EXPECT_EQ(out, 2);
  EXPECT_EQ(d[0], 0.0);
  EXPECT_EQ(d[1], 6.0);
  order = 4;  // the order reaches the count: the zero polynomial
  ASSERT_EQ(ynudpp(&n, &k, &counts, cubic, &order, &out, d, &st), 0);
  EXPECT_EQ(out, 0);
  EXPECT_EQ(d[0], 0.0);
  // Two components of two variables: every path against finite differences of the values.
  std::mt19937_64 g(8201);
  n = 2, k = 2;
  const int32_t c[2] = {4, 3};
  std::vector<double> a = random_vector(g, 2 * 12);
  // The pairs cover each variable alone, both together, and order zero, which must hand back the
  // input.
  const int32_t orders[][2] = {{1, 0}, {0, 1}, {0, 0}, {2, 1}, {1, 2}};
  for (const auto& o : orders) {
    int32_t co[2];
    std::vector<double> r(24);
    ASSERT_EQ(ynudpp(&n, &k, c, a.data(), o, co, r.data(), &st), 0);
    // Each count shrinks by the order taken in that variable, so the result is packed with smaller
    // strides than the input.
    EXPECT_EQ(co[0], c[0] - o[0]);
    EXPECT_EQ(co[1], c[1] - o[1]);
    // Exact coefficients: d^o/dx^o1 dy^o2 of x^p y^q.
    for (int j = 0; j < 2; ++j)
      for (int q = o[1]; q < c[1]; ++q)
        for (int p = o[0]; p < c[0]; ++p) {
          // f is the product of the factors that differentiation brings down: for p = 3 and order
          // 2 in x it is 3 * 2 = 6. The loops start at the orders because lower powers vanish.
          double f = 1;
          for (int i = 0; i < o[0]; ++i) f *= p - i;
          for (int i = 0; i < o[1]; ++i) f *= q - i;
          // The term x^p y^q moves to x^(p - o1) y^(q - o2), hence the shifted indices on the left
          // and the original ones on the right.
          EXPECT_EQ(r[(size_t)j * co[0] * co[1] + (size_t)(q - o[1]) * co[0] + (p - o[0])],
                    f * a[(size_t)j * 12 + (size_t)q * 4 + p]);
        }
  }
  // Only the constant in x is present, so one derivative in x gives zero. Both counts become 1,
  // including the 3 of y, and each component keeps a single zero coefficient.
  const int32_t cx[2] = {1, 3}, o10[2] = {1, 0};
  int32_t co[2];
  ASSERT_EQ(ynudpp(&n, &k, cx, a.data(), o10, co, d, &st), 0);
  EXPECT_EQ(co[0], 1);
  EXPECT_EQ(co[1], 1);
  EXPECT_EQ(d[0], 0.0);
  EXPECT_EQ(d[1], 0.0);
  // High orders stay exact (no 4-byte overflow of the factors).
  n = 1, k = 1, counts = 16, order = 14;
  std::vector<double> x15(16, 0.0), r15(2);
  x15[15] = 1;
  ASSERT_EQ(ynudpp(&n, &k, &counts, x15.data(), &order, &out, r15.data(), &st), 0);
  // Fourteen derivatives of x^15 leave 15! times x, or 1307674368000, far above the 4-byte range
  // and still exact in a double.
  EXPECT_EQ(r15[1], 15.0 * 14 * 13 * 12 * 11 * 10 * 9 * 8 * 7 * 6 * 5 * 4 * 3 * 2);
  struct Bad {
    int32_t n, k, count, order, status;
  } bad[] = {{0, 1, 2, 0, kBadArgument},
             {1, 0, 2, 0, kBadArgument},
             {1, 1, -1, 0, kBadArgument},
             {1, 1, 2, -1, kBadArgument},
             {1, 21, 2, 0, kTooLarge}};
  for (const Bad& b : bad) {
    // At least one entry is allocated, so the case with k = 0 still passes usable pointers. The
    // case with 21 variables has far fewer coefficients behind it than its counts claim, so it
    // must be refused before they are read.
    std::vector<int32_t> cs(std::max(b.k, 1), b.count), os(std::max(b.k, 1), b.order), outc(std::max(b.k, 1));
    EXPECT_EQ(ynudpp(&b.n, &b.k, cs.data(), cubic, os.data(), outc.data(), d, &st), 1);
    EXPECT_EQ(st, b.status);
  }
}

TEST(NumMultiPoly, FixingVariables) {
  std::mt19937_64 g(8202);
  const int32_t n = 2, k = 2, c[2] = {3, 4};
  std::vector<double> a = random_vector(g, 24);
  const double x = 0.7, y = -1.3;
  int32_t free_count = -1, count = -1, st = -1;
  std::vector<double> r(8);
  const int32_t both = 2, idx[2] = {2, 1};
  // The values are not paired with idx: v[0] is x although idx[0] names the second variable.
  // Pairing them would evaluate at (y, x).
  const double v[2] = {x, y};
  ASSERT_EQ(ynuepp(&n, &k, c, a.data(), &both, idx, v, &free_count, &count, r.data(), &st), 0);
  // With no variable left free the result is one value per component, and the count keeps its -1.
  EXPECT_EQ(free_count, 0);
  EXPECT_EQ(count, -1);                                                           // not written
  for (int j = 0; j < 2; ++j) EXPECT_NEAR(r[j], eval2(a, 3, 4, j, x, y), 1e-13);  // values by variable order
  const int32_t one = 1, first = 1, second = 2;
  ASSERT_EQ(ynuepp(&n, &k, c, a.data(), &one, &first, &x, &free_count, &count, r.data(), &st), 0);
  EXPECT_EQ(free_count, 1);
  EXPECT_EQ(count, 4);
  for (int j = 0; j < 2; ++j) {
    double s = 0;
    // Fixing x leaves four coefficients in y per component. Horner's scheme evaluates them from
    // the highest power down, and the value must match the full polynomial.
    for (int q = 3; q >= 0; --q) s = s * y + r[(size_t)j * 4 + q];
    EXPECT_NEAR(s, eval2(a, 3, 4, j, x, y), 1e-13);
  }
  ASSERT_EQ(ynuepp(&n, &k, c, a.data(), &one, &second, &y, &free_count, &count, r.data(), &st), 0);
  // Fixing y instead leaves the three powers of x, so the stride between components changes from 4
  // to 3.
  EXPECT_EQ(count, 3);
  for (int j = 0; j < 2; ++j) {
    double s = 0;
    for (int p = 2; p >= 0; --p) s = s * x + r[(size_t)j * 3 + p];
    EXPECT_NEAR(s, eval2(a, 3, 4, j, x, y), 1e-13);
  }
  const int32_t k1 = 1, c1 = 3;
  ASSERT_EQ(ynuepp(&n, &k1, &c1, a.data(), &one, &first, &x, &free_count, &count, r.data(), &st), 0);
  // With one variable of three coefficients, component 1 starts at a[3], and fixing that variable
  // leaves one value per component.
  EXPECT_NEAR(r[1], a[3] + a[4] * x + a[5] * x * x, 1e-15);
  const int32_t three = 3, bad_index = 3;
  EXPECT_EQ(ynuepp(&n, &three, c, a.data(), &one, &first, &x, &free_count, &count, r.data(), &st), 1);
  EXPECT_EQ(st, kTooLarge);
  EXPECT_EQ(ynuepp(&n, &k, c, a.data(), &one, &bad_index, &x, &free_count, &count, r.data(), &st), 1);
  EXPECT_EQ(st, kBadArgument);
  // Two variables are to be fixed but the polynomial has only one.
  EXPECT_EQ(ynuepp(&n, &k1, c, a.data(), &both, idx, v, &free_count, &count, r.data(), &st), 1);
  EXPECT_EQ(st, kBadArgument);
}

TEST(NumMultiPoly, WeightedSums) {
  const int32_t n = 2, k = 2, m = 3, c[2] = {2, 2};
  std::vector<double> blocks(2 * 3 * 4);
  // Each coefficient equals its own index, so a block taken from the wrong place changes the sum.
  for (size_t i = 0; i < blocks.size(); ++i) blocks[i] = (double)i;
  const double w[3] = {1, -1, 0.5};
  int32_t co[2], st = -1;
  double r[8];
  // Blocks are grouped by component: block b of component j starts at (j * 3 + b) * 4. For j = 0
  // and t = 1 the sum is 1 - 5 + 0.5 * 9 = 0.5.
  ASSERT_EQ(ynucpp(&n, &k, &m, c, blocks.data(), w, co, r, &st), 0);
  EXPECT_EQ(co[0], 2);
  for (int j = 0; j < 2; ++j)
    for (int t = 0; t < 4; ++t)
      EXPECT_EQ(r[j * 4 + t],
                blocks[(j * 3 + 0) * 4 + t] - blocks[(j * 3 + 1) * 4 + t] + 0.5 * blocks[(j * 3 + 2) * 4 + t]);
  // An empty sum and a variable with no coefficients are both refused.
  const int32_t zero = 0, cz[2] = {2, 0};
  EXPECT_EQ(ynucpp(&n, &k, &zero, c, blocks.data(), w, co, r, &st), 1);
  EXPECT_EQ(st, kBadArgument);
  EXPECT_EQ(ynucpp(&n, &k, &m, cz, blocks.data(), w, co, r, &st), 1);
  EXPECT_EQ(st, kBadArgument);
}

TEST(NumMultiPoly, RestrictionToALine) {
  int32_t n = 1, k = 2, st = -1, co[2] = {-1, -1};
  const int32_t c[2] = {1, 2}, elim_y = 2, elim_x = 1;
  const double y_poly[2] = {0, 1}, diag[3] = {1, -1, 0};
  double r[8];
  // The line is x - y = 0, so replacing y by x turns the polynomial y into x, with coefficients 0
  // and 1. The eliminated variable reports a count of 0.
  ASSERT_EQ(ynurpp(&n, &k, c, y_poly, &elim_y, diag, co, r, &st), 0);
  EXPECT_EQ(co[0], 2);
  EXPECT_EQ(co[1], 0);
  EXPECT_EQ(r[0], 0.0);
  EXPECT_EQ(r[1], 1.0);
  // Random polynomials and lines in every case of the substitution.
  std::mt19937_64 g(8203);
  const int32_t c2[2] = {3, 4};
  n = 2;
  std::vector<double> a = random_vector(g, 24);
  // A triple (a, b, c) stands for a x + b y + c = 0. The zeros among them give lines parallel to
  // an axis, through the origin, or both.
  const double lines[][3] = {{0.5, 2, 1}, {0.5, 2, 0}, {0, 2, 1}, {0, 2, 0}, {3, 0.5, -1}, {1, 0, 0}};
  for (const auto& l : lines)
    for (int32_t ix : {elim_x, elim_y}) {
      // Eliminating a variable divides by its coefficient in the line, so a pair where that
      // coefficient is zero has no substitution to test.
      if (std::fabs(ix == 2 ? l[1] : l[0]) < 1e-15) continue;
      // The degrees 2 and 3 add up to 5 after substitution, so each component needs six
      // coefficients.
      std::vector<double> out(2 * 6);
      ASSERT_EQ(ynurpp(&n, &k, c2, a.data(), &ix, l, co, out.data(), &st), 0);
      EXPECT_EQ(co[ix == 2 ? 0 : 1], 6);
      for (double u : {-0.8, 0.3, 1.1}) {
        // u is the variable that stays, and the other is solved from the line. For (0.5, 2, 1)
        // with y eliminated, u = 0.3 gives y = -(0.15 + 1) / 2 = -0.575.
        const double x = ix == 2 ? u : -(l[1] * u + l[2]) / l[0], y = ix == 2 ? -(l[0] * u + l[2]) / l[1] : u;
        for (int j = 0; j < 2; ++j) {
          double s = 0;
          for (int p = 5; p >= 0; --p) s = s * u + out[(size_t)j * 6 + p];
          EXPECT_NEAR(s, eval2(a, 3, 4, j, x, y), 1e-12) << l[0] << " " << l[1] << " " << l[2] << " " << ix;
        }
      }
    }
  // The coefficient of y is not exactly zero, but 1e-16 is already too small to divide by.
  const double flat[3] = {1, 1e-16, 0};
  EXPECT_EQ(ynurpp(&n, &k, c2, a.data(), &elim_y, flat, co, r, &st), 1);
  EXPECT_EQ(st, kBadArgument);
  // These calls pass arguments that must be refused: an index beyond the two variables, a count of
  // 22, and a third variable. `a` holds only 24 values and c2 only two counts, so the checks must
  // come before either is read that far.
  const int32_t bad_index = 3, big[2] = {22, 1}, k3 = 3;
  EXPECT_EQ(ynurpp(&n, &k, c2, a.data(), &bad_index, diag, co, r, &st), 1);
  EXPECT_EQ(st, kBadArgument);
  EXPECT_EQ(ynurpp(&n, &k, big, a.data(), &elim_y, diag, co, r, &st), 1);
  EXPECT_EQ(st, kTooLarge);
  EXPECT_EQ(ynurpp(&n, &k3, c2, a.data(), &elim_y, diag, co, r, &st), 1);
  EXPECT_EQ(st, kTooLarge);
}

}  // namespace
