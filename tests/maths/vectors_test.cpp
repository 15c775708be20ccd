/*
 * Exercises small vector, matrix and integer routines on inputs whose results can be worked out by
 * hand. Each test fills its own arrays, calls the routines and checks return values, output arrays
 * and error words. Sizes, steps and tolerances go in by address, so even a constant such as 3
 * needs a named variable. Matrix products store their operands by columns.
 */
#include <cmath>

#include "maths_fixture.h"

namespace {
const int32_t kThree = 3;

TEST(Vectors, NormalisationReturnsSquaredNormAndKeepsZeroVector) {
  double v[3] = {3, 4, 0};
  EXPECT_EQ(devor(v, &kThree), 25.0);
  EXPECT_DOUBLE_EQ(v[0], 0.6);
  EXPECT_DOUBLE_EQ(v[1], 0.8);
  double z[3] = {0, 0, 0};
  EXPECT_EQ(devor(z, &kThree), 0.0);
  EXPECT_EQ(z[0], 0.0);
  // v is (0.6, 0.8, 0) by now, so the 0 from vor comes from the count, not from the data.
  const int32_t zero = 0;
  EXPECT_EQ(cadis(v, z, &zero), 0.0);
  EXPECT_EQ(vor(v, &zero), 0.0);
}

TEST(Vectors, CrossProductsInSpaceAndInThePlane) {
  // With a count of 2 the third components must stay out: the full product would be (-7, -9, 1).
  double a[3] = {1, 0, 7}, b[3] = {0, 1, 9}, c[3];
  const int32_t two = 2;
  parvis(a, b, c, &two);
  EXPECT_EQ(c[0], 0.0);
  EXPECT_EQ(c[1], 0.0);
  EXPECT_EQ(c[2], 1.0);
  double p[3] = {1, 2, 3}, q[3] = {2, 4, 6}, r[3] = {9, 9, 9};
  parbis(p, q, r, &kThree);
  EXPECT_EQ(r[0], 0.0);
  EXPECT_EQ(r[1], 0.0);
  EXPECT_EQ(r[2], 0.0);
  // The raw product is (0, 0, 6); parbis returns it at unit length, while promix below keeps the
  // 6.
  double x[3] = {2, 0, 0}, y[3] = {0, 3, 0};
  parbis(x, y, r, &kThree);
  EXPECT_EQ(r[2], 1.0);
  double w[3] = {0, 0, 1};
  EXPECT_EQ(promix(x, y, w), 6.0);
}

TEST(Vectors, ParallelismTestKeepsItsThreeAnswers) {
  // Answer 1 is parallel in either sense, 2 perpendicular or a zero vector, 0 neither. With eps
  // 1e-3 a slope of 2e-3 gives 0 and one of 0.5e-3 gives 1.
  struct Case {
    double a[3], b[3], eps;
    int32_t expected;
  } cases[] = {
      {{1, 0, 0}, {-1, 0, 0}, 1e-6, 1},
      {{1, 0, 0}, {0, 1, 0}, 1e-6, 2},
      {{0, 0, 0}, {1, 0, 0}, 1e-6, 2},
      {{1, 0, 0}, {1, 2e-3, 0}, 1e-3, 0},
      {{1, 0, 0}, {1, 0.5e-3, 0}, 1e-3, 1},
      {{1, 1, 0}, {2, 2, 0}, 1e-9, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(neslin(c.a, c.b, &c.eps), c.expected) << c.b[0] << "," << c.b[1];
    EXPECT_EQ(nesliq(&kThree, c.a, c.b, &c.eps), c.expected);
  }
}

TEST(Vectors, ProjectionsRefuseANullReference) {
  double a[3] = {1, 2, 3}, b[3] = {0, 0, 0}, p[3] = {7, 7, 7}, q[3] = {8, 8, 8};
  int32_t ierr = 0;
  foucos(a, b, p, q, &ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(p[0], 7.0);
  EXPECT_EQ(q[0], 8.0);
  // p is the part of a along e and q the rest, (1, 0, 0) and (0, 2, 3); the length 2 of e cancels
  // out.
  double e[3] = {2, 0, 0};
  foucos(a, e, p, q, &ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(p[0], 1.0);
  EXPECT_EQ(p[1], 0.0);
  EXPECT_EQ(q[0], 0.0);
  EXPECT_EQ(q[2], 3.0);
  const int32_t zero = 0;
  prives(a, e, p, &zero, &ierr);
  EXPECT_EQ(ierr, 1);
}

TEST(Vectors, DerivativeOfUnitVector) {
  double v[3] = {2, 0, 0}, dv[3] = {1, 1, 0}, out[3];
  int32_t ierr = 5;
  deven3(v, dv, out, &ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_DOUBLE_EQ(out[1], 0.5);
  EXPECT_EQ(out[0], 0.0);
  // r equals 1 / |v|: dv without its part along v is (0, 1, 0), and times 0.5 that gives 0.5.
  double r = 0.5, out2[3];
  deveno(v, dv, &r, &kThree, out2);
  EXPECT_DOUBLE_EQ(out2[1], 0.5);
  double z[3] = {0, 0, 0};
  deven3(z, dv, out, &ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(out[1], 0.0);
}

TEST(Vectors, EigenvectorCofactorAndProducts) {
  double a[4] = {2, 0, 0, 3}, x = 3, v[2];
  vectp2(a, &x, v);
  // An eigenvector's sign is free, hence the absolute value.
  EXPECT_EQ(std::fabs(v[1]), 1.0);
  EXPECT_EQ(v[0], 0.0);
  // Twice the identity less 2 is the zero matrix, which singles out no direction: the result is
  // the zero vector.
  double s[4] = {2, 0, 0, 2}, x2 = 2;
  vectp2(s, &x2, v);
  EXPECT_EQ(v[0], 0.0);
  EXPECT_EQ(v[1], 0.0);

  double id[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};  // leading dimension 4
  // ld, i and j are rewritten by the call, so ld no longer holds 4 afterwards.
  int32_t ld = 4, i = 0, j = 0;
  double det = 0;
  extdet(id, &ld, &i, &j, &det);
  EXPECT_EQ(ld, 3);
  EXPECT_EQ(det, 1.0);
  EXPECT_EQ(i, 1);
  EXPECT_EQ(j, 1);

  // [1 2; 3 4] (by columns 1,3,2,4) times [5; 6].
  double m[4] = {1, 3, 2, 4}, b[2] = {5, 6}, c[2];
  int32_t two = 2, one = 1;
  prmato(&two, &two, &one, m, b, c);
  EXPECT_EQ(c[0], 17.0);
  EXPECT_EQ(c[1], 39.0);
  // The general product of the matrix library gives the same, and a 2 x 3
  // by 3 x 2 product; nothing is written for no rows.
  double c23[4] = {9, 9, 9, 9};
  fmat23(&two, &two, &one, m, b, c23);
  EXPECT_EQ(c23[0], 17.0);
  EXPECT_EQ(c23[1], 39.0);
  const double r23[6] = {1, 4, 2, 5, 3, 6}, s32[6] = {1, 0, 1, 0, 1, 1};  // [1 2 3; 4 5 6], [1 0; 0 1; 1 1]
  int32_t three3 = 3;
  // Sizes go in as rows, shared size, columns; the result [4 5; 10 11] is read back by columns.
  fmat23(&two, &three3, &two, r23, s32, c23);
  EXPECT_EQ(c23[0], 4.0);
  EXPECT_EQ(c23[1], 10.0);
  EXPECT_EQ(c23[2], 5.0);
  EXPECT_EQ(c23[3], 11.0);
  int32_t none = 0;
  c23[0] = 9;
  fmat23(&none, &three3, &two, r23, s32, c23);
  EXPECT_EQ(c23[0], 9.0);

  double sa[5] = {1, 9, 2, 9, 3}, sb[3] = {4, 5, 6};
  int32_t inca = 2, incb = 1;
  // Step 2 skips the nines: 1*4 + 2*5 + 3*6 = 32.
  EXPECT_EQ(tamul(sa, &inca, sb, &incb, &kThree), 32.0);
  int32_t back = -1;
  EXPECT_EQ(tamul(sa + 4, &inca, sb + 2, &back, &one), 18.0);
}

TEST(Vectors, TensorMixedDerivativeGcdAndFilter) {
  double c[4] = {0, 0, 0, 1};  // P = u v
  int32_t two = 2;
  double u = 0.3, w = -7;
  EXPECT_EQ(duvet(c, &two, &two, &u, &w), 1.0);
  // P = u^2 v^2: d2P/du dv = 4 u v.
  double c3[9] = {0, 0, 0, 0, 0, 0, 0, 0, 1};
  int32_t three = 3;
  double uu = 2, vv = 3;
  EXPECT_DOUBLE_EQ(duvet(c3, &three, &three, &uu, &vv), 24.0);

  struct G {
    int32_t a, b, g;
  } gcds[] = {{21, 13, 1}, {12, 8, 4}, {34, 21, 1}, {1000, 618, 2}, {610, 377, 1}, {96, 60, 12}};
  for (const G& g : gcds) EXPECT_EQ(ipegas(&g.a, &g.b), g.g) << g.a << " " << g.b;

  // Pairs with a key below the limit stay, in their order; key 5 equals the limit and is dropped.
  int32_t n = 4, key[4] = {5, 1, 7, 2}, val[4] = {50, 10, 70, 20}, limit = 5, m = -1, ko[4], vo[4];
  filcou(&n, key, val, &limit, &m, ko, vo);
  ASSERT_EQ(m, 2);
  EXPECT_EQ(ko[0], 1);
  EXPECT_EQ(ko[1], 2);
  EXPECT_EQ(vo[1], 20);
}
}  // namespace
