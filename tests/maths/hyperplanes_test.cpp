// Hyperplanes and coordinates in affine subspaces.
#include "numeric_fixture.h"

namespace {

// ynrchh receives a point and n - 1 directions stored one after another, and returns a normal q
// and constant c with q·x + c = 0 on the hyperplane. In 4-space the directions are the first three
// axes and the point lies at 5 on the fourth, so q is plus or minus that axis. The sign is left
// open here, and q[3] * 5 + c checks that c follows it.
TEST(NumHyperplanes, EquationThroughAPoint) {
  int32_t n = 4, st = -1;
  const double p[4] = {0, 0, 0, 5}, v[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
  double c = 0, q[4];
  ASSERT_EQ(ynrchh(&n, p, v, &c, q, &st), 0);
  EXPECT_EQ(std::fabs(q[3]), 1.0);
  EXPECT_EQ(q[0], 0.0);
  EXPECT_EQ(q[3] * 5 + c, 0.0);
  n = 2;
  // In the plane the sign is pinned: the direction (1, 0) gives the normal (0, -1), and the point
  // (0, 1) then requires c = 1.
  const double p2[2] = {0, 1}, v2[2] = {1, 0};
  ASSERT_EQ(ynrchh(&n, p2, v2, &c, q, &st), 0);
  EXPECT_EQ(q[0], 0.0);
  EXPECT_EQ(q[1], -1.0);
  EXPECT_EQ(c, 1.0);
  n = 3;
  // The second direction is twice the first, so the two span only a line and no single normal
  // exists.
  const double par[6] = {1, 0, 0, 2, 0, 0};
  EXPECT_EQ(ynrchh(&n, p, par, &c, q, &st), 1);
  EXPECT_EQ(st, kNullVector);
  n = 1;
  EXPECT_EQ(ynrchh(&n, p, par, &c, q, &st), 1);
  EXPECT_EQ(st, kBadArgument);
  // Random hyperplanes of 2..8 dimensions hold their points and directions.
  std::mt19937_64 g(7901);
  for (int t = 0; t < 100; ++t) {
    int32_t k = 2 + t % 7;
    std::vector<double> pt = random_vector(g, k), dirs = random_vector(g, k * (k - 1)), nq(k);
    ASSERT_EQ(ynrchh(&k, pt.data(), dirs.data(), &c, nq.data(), &st), 0);
    // The sum starts from c, so it ends as the whole left side of the equation and must vanish;
    // len collects the squared length of the normal.
    double on = c, len = 0;
    for (int i = 0; i < k; ++i) on += nq[i] * pt[i], len += nq[i] * nq[i];
    EXPECT_NEAR(on, 0, 1e-13);
    EXPECT_NEAR(len, 1, 1e-14);
    for (int j = 0; j + 1 < k; ++j) {
      double d = 0;
      for (int i = 0; i < k; ++i) d += nq[i] * dirs[(size_t)j * k + i];
      EXPECT_NEAR(d, 0, 1e-12);
    }
  }
}

// ynrphh goes the other way, from an equation to a point and n - 1 basis vectors. The normal need
// not have length 1: 2z - 4 = 0 gives the point at z = 2.
TEST(NumHyperplanes, PointAndBasisOfAnEquation) {
  int32_t n = 3, st = -1;
  const double q[3] = {0, 0, 2}, c = -4;
  double p[3], b[6];
  ASSERT_EQ(ynrphh(&n, &c, q, p, b, &st), 0);
  EXPECT_EQ(p[2], 2.0);
  const double b1[3] = {1, 0, 0}, b2[3] = {0, 1, 0};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(b[i], b1[i]);
    EXPECT_EQ(b[3 + i], b2[i]);
  }
  // Random normals: orthonormal, right-handed with q.
  std::mt19937_64 g(7902);
  for (int t = 0; t < 100; ++t) {
    std::vector<double> nq = random_vector(g, 3);
    const double cc = 0.3;
    ASSERT_EQ(ynrphh(&n, &cc, nq.data(), p, b, &st), 0);
    double x[3];
    // The order of the basis vectors matters: swapping them would reverse the cross product, which
    // has to equal the normal scaled to length 1.
    kov_num_cross(b, b + 3, x);
    double r = std::sqrt(nq[0] * nq[0] + nq[1] * nq[1] + nq[2] * nq[2]);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(x[i], nq[i] / r, 1e-14);
    EXPECT_NEAR(nq[0] * p[0] + nq[1] * p[1] + nq[2] * p[2] + cc, 0, 1e-15);
  }
  n = 2;
  // The point is the foot of the perpendicular from the origin, -c q / |q|^2 = -5 (3, 4) / 25 =
  // (-0.6, -0.8). The basis vector is the unit normal (0.6, 0.8) turned a quarter
  // counter-clockwise.
  const double q2[2] = {3, 4}, c2 = 5;
  ASSERT_EQ(ynrphh(&n, &c2, q2, p, b, &st), 0);
  EXPECT_DOUBLE_EQ(p[0], -0.6);
  EXPECT_DOUBLE_EQ(b[0], -0.8);
  EXPECT_DOUBLE_EQ(b[1], 0.6);
  // A normal counts as null below a small length, not only when it is exactly zero.
  const double tiny[3] = {1e-16, 0, 0};
  n = 3;
  EXPECT_EQ(ynrphh(&n, &c, tiny, p, b, &st), 1);
  EXPECT_EQ(st, kNullVector);
  n = 4;
  EXPECT_EQ(ynrphh(&n, &c, q, p, b, &st), 1);
  EXPECT_EQ(st, kTooLarge);
}

TEST(NumHyperplanes, SubspaceCoordinates) {
  int32_t n = 2, st = -1;
  const double a[2] = {0, 0}, same[2] = {0, 0}, b[2] = {2, 0}, p[2] = {5, 1};
  double t = kUntouched;
  EXPECT_EQ(ynjool(&n, p, a, same, &t, &st), 1);
  EXPECT_EQ(st, kNullVector);
  EXPECT_EQ(t, kUntouched);
  // The parameter of the foot of p on the line from a to b: (p - a)·(b - a) / |b - a|^2 = 10 / 4.
  ASSERT_EQ(ynjool(&n, p, a, b, &t, &st), 0);
  EXPECT_EQ(t, 2.5);  // not clamped
  // Coordinates and back in a skew basis of 3-space, each mode.
  n = 3;
  int32_t k = 2, m = 2;
  const double o[3] = {1, 1, 1}, ortho[6] = {1, 0, 0, 0, 2, 0}, skew[6] = {1, 0, 0, 1, 1, 0};
  const double y[2] = {0.5, -2}, x[6] = {3, 5, 1, 0, 0, 1};
  double pt[3], coords[3];
  // o + 0.5 (1, 0, 0) - 2 (1, 1, 0) = (-0.5, -1, 1). Subtracting o gives the v used below, so the
  // general mode has to recover y from it.
  ASSERT_EQ(ynraoo(&n, &k, y, o, skew, pt, &st), 0);
  EXPECT_EQ(pt[0], -0.5);
  EXPECT_EQ(pt[1], -1.0);
  const int32_t general = 2, orthogonal = 1, orthonormal = 0;
  const double v[3] = {-1.5, -2, 0};
  ASSERT_EQ(ynjovv(&n, &k, v, skew, &general, coords, &st), 0);
  EXPECT_DOUBLE_EQ(coords[0], 0.5);
  EXPECT_DOUBLE_EQ(coords[1], -2);
  // The dot product of v with (0, 2, 0) is -4. The orthogonal mode divides it by the squared
  // length 4, while the orthonormal mode returns it as it is.
  ASSERT_EQ(ynjovv(&n, &k, v, ortho, &orthogonal, coords, &st), 0);
  EXPECT_DOUBLE_EQ(coords[1], -1);
  ASSERT_EQ(ynjovv(&n, &k, v, ortho, &orthonormal, coords, &st), 0);
  EXPECT_DOUBLE_EQ(coords[1], -4);
  int32_t three = 3;
  const double basis3[9] = {1, 0, 0, 1, 1, 0, 1, 1, 1};
  ASSERT_EQ(ynjovv(&n, &three, v, basis3, &general, coords, &st), 0);
  EXPECT_DOUBLE_EQ(coords[0], 0.5);
  EXPECT_DOUBLE_EQ(coords[1], -2);
  EXPECT_NEAR(coords[2], 0, 1e-15);
  // The modes fail differently: dependent vectors make the general system singular, while a zero
  // vector leaves the orthogonal mode no length to divide by.
  const double par[6] = {1, 0, 0, 2, 0, 0}, zero[6] = {1, 0, 0, 0, 0, 0};
  EXPECT_EQ(ynjovv(&n, &k, v, par, &general, coords, &st), 1);
  EXPECT_EQ(st, kSingularNewton);
  EXPECT_EQ(ynjovv(&n, &k, v, zero, &orthogonal, coords, &st), 1);
  EXPECT_EQ(st, kNullVector);
  int32_t eleven = 11;
  EXPECT_EQ(ynjovv(&eleven, &k, v, zero, &orthogonal, coords, &st), 1);
  EXPECT_EQ(st, kTooLarge);
  // Several points through an orthonormal frame and back.
  double c[4], back[6];
  // ynjont takes its frame as orthonormal and does not divide by lengths: x - o = (2, 4, 0)
  // against (0, 2, 0) gives 8, not 2.
  ASSERT_EQ(ynjont(&n, &m, x, &k, o, ortho, c, &st), 0);
  EXPECT_EQ(c[0], 2.0);
  EXPECT_EQ(c[1], 8.0);
  int32_t none = 0;
  double untouched[1] = {kUntouched};
  // A subspace of dimension 0 is valid and writes nothing, whereas a count of 0 points is refused
  // at the end of this test.
  ASSERT_EQ(ynjont(&n, &m, x, &none, o, ortho, untouched, &st), 0);
  EXPECT_EQ(untouched[0], kUntouched);
  const double unit[6] = {1, 0, 0, 0, 1, 0};
  ASSERT_EQ(ynjont(&n, &m, x, &k, o, unit, c, &st), 0);
  ASSERT_EQ(ynrann(&n, &k, &m, c, o, unit, back, &st), 0);
  EXPECT_EQ(back[0], 3.0);
  EXPECT_EQ(back[1], 5.0);
  EXPECT_EQ(back[2], 1.0);  // the z of the subspace
  // Projection with products of further vectors.
  int32_t one = 1;
  double proj[2], prod[2];
  // With a count of 1 only the first skew vector, (1, 0, 0), takes part: its products with the two
  // unit vectors are 1 and 0.
  ASSERT_EQ(ynjott(&n, &one, &k, x, skew, o, unit, proj, prod, &st), 0);
  EXPECT_EQ(proj[0], 2.0);
  EXPECT_EQ(prod[0], 1.0);
  EXPECT_EQ(prod[1], 0.0);
  int32_t four = 4;
  EXPECT_EQ(ynjott(&n, &four, &k, x, skew, o, unit, proj, prod, &st), 1);
  EXPECT_EQ(st, kBadArgument);
  EXPECT_EQ(ynrann(&n, &four, &m, c, o, unit, back, &st), 1);
  EXPECT_EQ(ynraoo(&n, &four, y, o, unit, back, &st), 1);
  EXPECT_EQ(ynjont(&n, &none, x, &k, o, unit, c, &st), 1);
  EXPECT_EQ(st, kBadArgument);
}

}  // namespace
