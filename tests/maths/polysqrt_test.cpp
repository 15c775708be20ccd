// Chebyshev truncation with imposed ends, polynomial reciprocals and square
// roots, speeds and unit vectors of vector polynomials.
#include <cmath>
#include <vector>

#include "kov/lxsyscomd.h"
#include "maths_fixture.h"

namespace {
double horner(const double* c, int n, double t, int stride = 1) {
  long double s = 0;
  for (int i = n - 1; i >= 0; --i) s = s * t + c[(size_t)i * stride];
  return (double)s;
}

// Largest |P - f| over a fine grid of [a, b].
template <typename F>
double deviation(const double* c, int n, F f, double a, double b, int stride = 1) {
  double worst = 0;
  for (int k = 0; k <= 200; ++k) {
    double x = a + (b - a) * k / 200;
    worst = std::max(worst, std::fabs(horner(c, n, x, stride) - f(x)));
  }
  return worst;
}

const double kEnds[2] = {-1, 1};

class PolySqrt : public Tolerances {};

TEST_F(PolySqrt, TruncationWithImposedEnds) {
  // Two columns of 6 coefficients: exp-like and a cubic.
  double a[12] = {1, 1, 0.5, 1.0 / 6, 1.0 / 24, 1.0 / 120, 0, 1, 0, -0.5, 0, 0};
  double orig[12];
  std::copy(a, a + 12, orig);
  double e[6] = {horner(orig, 6, -1), horner(orig + 6, 6, -1), 0, horner(orig, 6, 1), horner(orig + 6, 6, 1), 0};
  double b[3 * 6], err = -1;
  int32_t na = 6, nb = 4, m = 2, ldb = 3, no = kov::kFalse, yes = kov::kTrue;
  reves(a, b, &na, &nb, &m, &ldb, &err, e, kEnds, &no);
  for (int j = 0; j < 2; ++j) {
    EXPECT_NEAR(horner(b + j, 4, -1, 3), e[j], 1e-15);
    EXPECT_NEAR(horner(b + j, 4, 1, 3), e[3 + j], 1e-15);
    EXPECT_LE(deviation(b + j, 4, [&](double x) { return horner(orig + 6 * j, 6, x); }, -1, 1, 3), err);
  }
  EXPECT_GT(err, 0.0);
  EXPECT_LT(err, 2e-2);
  // Equal counts: copied, no correction, no error.
  std::copy(orig, orig + 12, a);
  double e0[6] = {};
  reves(a, b, &na, &na, &m, &ldb, &err, e0, kEnds, &no);
  EXPECT_EQ(err, 0.0);
  EXPECT_EQ(b[3 * 3], orig[3]);
  EXPECT_EQ(b[3 * 3 + 1], orig[9]);
  // Without the end correction the truncation error is still reported.
  std::copy(orig, orig + 12, a);
  reves(a, b, &na, &nb, &m, &ldb, &err, e0, kEnds, &yes);
  EXPECT_GT(err, 0.0);
  // Fewer coefficients than asked for: padded with zeros, the ends still
  // moved to E, the move counted in the error.
  double line[2] = {1, 2}, widened[4] = {9, 9, 9, 9};
  const double ends[6] = {0, 0, 0, 4, 0, 0};
  int32_t two = 2, four = 4, one = 1;
  reves(line, widened, &two, &four, &one, &one, &err, ends, kEnds, &no);
  EXPECT_NEAR(horner(widened, 4, -1), 0.0, 1e-15);
  EXPECT_NEAR(horner(widened, 4, 1), 4.0, 1e-15);
  EXPECT_EQ(widened[2], 0.0);
  EXPECT_EQ(widened[3], 0.0);
  EXPECT_NEAR(err, 1.0, 1e-15);
}

TEST_F(PolySqrt, Reciprocals) {
  // 1 / (2 + x) and 1 / (3 - x**2) together, stride 2.
  const double a[6] = {2, 3, 1, 0, 0, -1};
  double r[2 * 12], err;
  int32_t na = 3, nr = 12, m = 2, ld = 2;
  piver(a, r, &na, &nr, &m, &ld, &err);
  ASSERT_EQ(m, 2);
  auto f0 = [](double x) { return 1 / (2 + x); };
  auto f1 = [](double x) { return 1 / (3 - x * x); };
  EXPECT_NEAR(horner(r, 12, -1, 2), 1.0, 1e-15);
  EXPECT_NEAR(horner(r, 12, 1, 2), 1 / 3.0, 1e-15);
  EXPECT_NEAR(horner(r + 1, 12, 1, 2), 0.5, 1e-15);
  EXPECT_LE(deviation(r, 12, f0, -1, 1, 2), err + 1e-14);
  EXPECT_LE(deviation(r + 1, 12, f1, -1, 1, 2), err + 1e-14);
  EXPECT_LT(err, 1e-5);
  // No reciprocal at an end, or of the zero polynomial: M = 0.
  const double z[2] = {1, 1};  // 1 + x vanishes at -1
  int32_t two = 2, one = 1;
  m = 1;
  piver(z, r, &two, &nr, &m, &one, &err);
  EXPECT_EQ(m, 0);
  double mat[21 * 41 + 441], g[21], zero[21] = {};
  int32_t n21 = 21, k41 = 41, ok = 1;
  pives(mat, g, zero, &n21, &k41, &ok);
  EXPECT_EQ(ok, 0);
}

TEST_F(PolySqrt, SquareRoots) {
  const double four = 4;
  double r[21], err;
  int32_t one = 1, m = 1, nr = 6;
  picar(&four, r, &one, &nr, &m, &one, &err);
  ASSERT_EQ(m, 1);
  EXPECT_NEAR(r[0], 2.0, 1e-15);
  for (int i = 1; i < 6; ++i) EXPECT_NEAR(r[i], 0.0, 1e-14);
  // sqrt(2 + 2x + x**2) and sqrt(5 - 4x), two components of stride 2.
  const double a[6] = {2, 5, 2, -4, 1, 0};
  double rr[2 * 15];
  int32_t na = 3, n15 = 15, two = 2;
  m = 2;
  picar(a, rr, &na, &n15, &m, &two, &err);
  ASSERT_EQ(m, 2);
  auto f0 = [](double x) { return std::sqrt(2 + 2 * x + x * x); };
  auto f1 = [](double x) { return std::sqrt(5 - 4 * x); };
  EXPECT_NEAR(horner(rr, 15, -1, 2), 1.0, 1e-15);
  EXPECT_NEAR(horner(rr + 1, 15, 1, 2), 1.0, 1e-14);
  EXPECT_NEAR(horner(rr + 1, 15, -1, 2), 3.0, 1e-14);
  EXPECT_LE(deviation(rr, 15, f0, -1, 1, 2), err + 1e-12);
  EXPECT_LE(deviation(rr + 1, 15, f1, -1, 1, 2), err + 1e-12);
  EXPECT_LT(err, 1e-4);
  double x = 0.5;
  EXPECT_NEAR(picor(&x), f1(0.5), 1e-15);  // the last component rooted
}

// The error of a square root counts the last residual of Heron's iteration.
// With 21 coefficients kept nothing is truncated, so the error is that
// residual alone: the residual of the root given back when the last step is
// kept, and the larger one of the step refused when the iteration stops on a
// residual that rose (x**2, whose root |x| no polynomial reaches).
TEST_F(PolySqrt, SquareRootErrorCountsTheLastResidual) {
  auto residual_of = [](const double* r, const double* a, int32_t na) {
    double sq[41], ch[41];
    int32_t n21 = 21, n41 = 41, nsq = 0;
    mulets(r, r, sq, &n21, &n21, &nsq);
    for (int32_t i = 0; i < na; ++i) sq[i] -= a[i];
    cherus(sq, ch, &n41);
    long double s = 0;
    for (double c : ch) s += std::fabs(c);
    return (double)s;
  };
  struct Case {
    double a[3];
    bool rose;  // the iteration stops on a rising residual
  } cases[] = {{{2, 2, 1}, false}, {{0, 0, 1}, true}};
  for (const Case& c : cases) {
    double r[21], err = -1;
    int32_t na = 3, nr = 21, m = 1, one = 1;
    picar(c.a, r, &na, &nr, &m, &one, &err);
    ASSERT_EQ(m, 1);
    const double kept = residual_of(r, c.a, na);
    if (c.rose)
      EXPECT_GT(err, kept * (1 + 1e-3)) << c.a[0];
    else
      EXPECT_NEAR(err, kept, 1e-15 + 1e-12 * kept) << c.a[0];
  }
}

TEST_F(PolySqrt, SpeedsAndUnitVectors) {
  // V(t) = (1, t): |V| = sqrt(1 + t**2).
  const double v[2 * 8] = {1, 0, 0, 1};
  double s[8], err;
  int32_t n = 8, m = 2, ld = 2;
  notais(v, &n, &m, &ld, s, &err);
  ASSERT_EQ(m, 2);
  EXPECT_NEAR(horner(s, 8, 0), 1.0, 1e-15);
  EXPECT_NEAR(horner(s, 8, 1), std::sqrt(2.0), 1e-15);
  EXPECT_LE(deviation(s, 8, [](double t) { return std::sqrt(1 + t * t); }, 0, 1), err + 1e-12);
  EXPECT_LT(err, 1e-5);
  // The unit vector, written over V (N coefficients, stride LD).
  double u[2 * 8] = {1, 0, 0, 1};
  n = 8;
  m = 2;
  notair(u, &n, &m, &ld, &err);
  ASSERT_EQ(m, 2);
  EXPECT_NEAR(horner(u, 8, 0, 2), 1.0, 1e-15);
  EXPECT_NEAR(horner(u + 1, 8, 1, 2), std::sqrt(0.5), 1e-15);
  EXPECT_LE(deviation(u, 8, [](double t) { return 1 / std::sqrt(1 + t * t); }, 0, 1, 2), err + 1e-12);
  EXPECT_LE(deviation(u + 1, 8, [](double t) { return t / std::sqrt(1 + t * t); }, 0, 1, 2), err + 1e-12);
  // A zero end vector: failure, V untouched.
  double w[4] = {0, 0, 1, 1};  // V(t) = (t, t)
  const double kept[4] = {0, 0, 1, 1};
  n = 2;
  m = 2;
  notair(w, &n, &m, &ld, &err);
  EXPECT_EQ(m, 0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(w[i], kept[i]);
}

}  // namespace
