/*
 * Checks the builders of affine maps, their composition, inversion and application to points,
 * lines, plane frames and grids. A map is twelve words: nine for the linear part, column by
 * column, then the translation. Most tests build a map, apply it to simple coordinates and compare
 * with values worked out by hand. The checked entry points also leave a record in `gmacer`, which
 * their fixture fills with a pattern before each test so that stale words cannot pass for results.
 */
#include <cmath>
#include <cstring>

#include "kov/gmacer.h"
#include "maths_fixture.h"

namespace {
const double kPi = 3.14159265358979323846;

// A tolerance of 0 asks for equal values, which the callers use where two routes must give the
// same result.
void expect_matrix_near(const double* a, const double* b, double tol) {
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(a[i], b[i], tol) << "word " << i + 1;
}

TEST(Matrices, RotationAboutAnAxisThroughAPoint) {
  // The axis is stored as direction, then point: along z through (1, 0, 0). The point (2, 0, 0)
  // lies 1 away from it in x, and the quarter turn moves that offset to y, giving (1, 1, 0).
  double ax[6] = {0, 0, 2, 1, 0, 0}, ang = kPi / 2, m[12];
  matrot(ax, &ang, m);
  double p[3] = {2, 0, 0}, q[3];
  trpt(m, p, q);
  EXPECT_NEAR(q[0], 1, 1e-15);
  EXPECT_NEAR(q[1], 1, 1e-15);
  EXPECT_NEAR(q[2], 0, 1e-15);
  double unit[6] = {0, 0, 1, 1, 0, 0}, m1[12];
  matrot(unit, &ang, m1);
  // The direction had length 2 in the first call and 1 here; the length must not change the map.
  expect_matrix_near(m, m1, 0);
}

TEST(Matrices, CompositionInverseAndInPlaceUse) {
  double ax[6] = {1, 2, 3, 0.5, -1, 2}, ang = 0.7, r[12], t[12], c[12];
  matrot(ax, &ang, r);
  double v[3] = {3, -2, 1};
  matran(v, t);
  // The first argument is applied first: c rotates, then translates.
  fmat4(r, t, c);
  double inv[12];
  int32_t ierr = 5;
  inmat3(c, inv, &ierr);
  EXPECT_EQ(ierr, 0);
  double id[12];
  fmat4(c, inv, id);
  const double identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  expect_matrix_near(id, identity, 1e-14);
  // The orthonormal inverse agrees with the general one.
  double inv3[12];
  fmat3(c, inv3);
  expect_matrix_near(inv3, inv, 1e-14);
  // In place: C := C^-1, A := B after A.
  inmat3(c, c, &ierr);
  expect_matrix_near(c, inv, 0);
  double a[12];
  std::memcpy(a, r, sizeof a);
  // The output overlaps an input, so the product must not read words it has already replaced. The
  // separate call below supplies the reference.
  fmat4(a, t, a);
  double expect[12];
  fmat4(r, t, expect);
  expect_matrix_near(a, expect, 0);
  fmat4(identity, t, a);
  expect_matrix_near(a, t, 0);
}

TEST(Matrices, SingularMatricesLeaveTheResultAlone) {
  struct Case {
    double det;
    int32_t ierr;
  } cases[] = {{1e-10, 1}, {-2e-9, 0}, {0, 1}, {NAN, 1}};
  // The other diagonal entries are 1, so the determinant is k.det itself. Its size counts and not
  // its sign: -2e-9 is inverted while 1e-10 is refused. NaN must be refused too.
  for (const Case& k : cases) {
    double m[12] = {k.det, 0, 0, 0, 1, 0, 0, 0, 1, 1, 2, 3}, r[12];
    for (double& x : r) x = 42;
    int32_t ierr = -1;
    inmat3(m, r, &ierr);
    EXPECT_EQ(ierr, k.ierr) << k.det;
    if (k.ierr == 1) {
      EXPECT_EQ(r[0], 42.0);
    } else {
      EXPECT_DOUBLE_EQ(r[0], 1 / k.det);
    }
  }
  // The second triple is twice the first, so the determinant is 0.
  double a[9] = {1, 2, 3, 2, 4, 6, 0, 0, 1}, b[9] = {7, 7, 7, 7, 7, 7, 7, 7, 7};
  int32_t ierr = 0;
  fmat1(a, b, &ierr);
  EXPECT_EQ(ierr, 1);
  // Inverse transpose of diag(2, 4, 5) plus an off-diagonal term.
  double g[9] = {2, 0, 0, 1, 4, 0, 0, 0, 5}, gi[9];
  fmat1(g, gi, &ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_DOUBLE_EQ(gi[0], 0.5);
  // The term is -1 / (2 * 4). A plain inverse would hold it in gi[3], the place of the 1 in g;
  // finding it in gi[1] shows the transposition.
  EXPECT_DOUBLE_EQ(gi[1], -0.125);
  EXPECT_DOUBLE_EQ(gi[4], 0.25);
}

TEST(Matrices, AffinitiesProjectWithRatioZero) {
  double ax[6] = {0, 0, 1, 1, 1, 0}, k = 0, m[12];
  matafd(ax, &k, m);
  double p[3] = {5, -3, 4}, q[3];
  trpt(m, p, q);
  // Ratio 0 drops the offset from the axis, so x and y become those of the axis point (1, 1, 0)
  // while z, measured along it, stays 4.
  EXPECT_NEAR(q[0], 1, 1e-15);
  EXPECT_NEAR(q[1], 1, 1e-15);
  EXPECT_NEAR(q[2], 4, 1e-15);
  double pl[9] = {0, 1, 0, 0, 0, 1, 2, 0, 0};  // plane z = 2
  matafp(pl, &k, m);
  trpt(m, p, q);
  EXPECT_NEAR(q[0], 5, 1e-15);
  EXPECT_NEAR(q[2], 2, 1e-15);
  double c[3] = {1, 1, 1}, s = 3;
  mathom(c, &s, m);
  trpt(m, p, q);
  // Scaling by 3 about (1, 1, 1): 1 + 3 * (5 - 1) = 13, and 1 + 3 * (-3 - 1) = -11 for y.
  EXPECT_DOUBLE_EQ(q[0], 13.0);
  EXPECT_DOUBLE_EQ(q[1], -11.0);
}

TEST(Matrices, FramesLinesAndGrids) {
  // The map sends z to 1 - z. A plane frame is stored by coordinate: each triple holds the origin,
  // first direction and second direction for x, then y, then z.
  const double mirror[12] = {1, 0, 0, 0, 1, 0, 0, 0, -1, 0, 0, 1};
  double pl[9] = {0, 1, 0, 0, 0, 1, 3, 0, 0}, out[9];
  trcpf1(mirror, pl, out);
  EXPECT_EQ(out[6], -2.0);  // origin z: -3 + 1
  // The mirror turns the normal to -z. Reversing one direction makes the cross product of the
  // frame follow it; with both kept it would still point to +z.
  EXPECT_EQ(out[1], -1.0);  // first direction reversed
  EXPECT_EQ(out[5], 1.0);   // second direction kept
  double line[6] = {0, 0, 1, 1, 2, 3}, lo[6];
  isoln(mirror, line, lo);
  // The direction takes only the linear part, so 1 becomes -1; the point also takes the
  // translation, 1 - 3 = -2.
  EXPECT_EQ(lo[2], -1.0);
  EXPECT_EQ(lo[5], -2.0);
  double grid[18] = {1, 1, 1, 2, 2, 2, 9, 9, 9, 3, 3, 3, 4, 4, 4, 9, 9, 9};
  int32_t three = 3, two = 2, ld = 3;
  trapnt(mirror, &three, &two, &ld, &two, &ld, grid, grid);
  EXPECT_EQ(grid[2], 0.0);
  EXPECT_EQ(grid[14], -3.0);
  EXPECT_EQ(grid[8], 9.0);  // outside the N1 x N2 points
  trapnt(mirror, &two, &two, &ld, &two, &ld, grid, grid);
  // A second reflection would have brought this z back to 1; with 2 as the first size it stays 0.
  EXPECT_EQ(grid[2], 0.0);
}

class Interface : public ::testing::Test {
 protected:
  // The fill is nonzero, so a word read as 0 afterwards was cleared by the call under test.
  void SetUp() override { std::memset(gmacer, 0x5a, 200); }
};

TEST_F(Interface, CheckedApplicationClearsTheErrorRecord) {
  const double m[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 2, 3};
  double x = 1, y = 1, z = 1;
  // The coordinates are both input and output, so this also covers use in place.
  EXPECT_EQ(gumat6(&x, &y, &z, m, &x, &y, &z), 0);
  EXPECT_EQ(z, 4.0);
  EXPECT_EQ(std::memcmp(gmacer, "GUMAT6  ", 8), 0);
  for (int w : {4, 5, 18, 43}) EXPECT_EQ(kov::gm::get(w), 0) << w;
}

TEST_F(Interface, CheckedInversionByKind) {
  double ax[6] = {1, 1, 0, 2, 0, 1}, ang = 1.1, m[12];
  matrot(ax, &ang, m);
  double r[12], ref[12];
  int32_t ierr = 0;
  inmat3(m, ref, &ierr);
  // The map is a rotation about an axis, so its linear part is orthonormal and the three kinds
  // must agree. The 99s reveal a word left unwritten.
  for (int32_t kind : {0, 1, 2}) {
    for (double& v : r) v = 99;
    int32_t status = -1;
    EXPECT_EQ(gumin3(m, &kind, r, &status), 0) << kind;
    EXPECT_EQ(status, 0);
    EXPECT_EQ(std::memcmp(gmacer, "GUMIN3  ", 8), 0);
    expect_matrix_near(r, ref, 1e-14);  // kind 2 writes the translation too
  }
  int32_t bad = 5, status = -1;
  for (double& v : r) v = 99;
  EXPECT_EQ(gumin3(m, &bad, r, &status), 1);
  EXPECT_EQ(status, 103);
  EXPECT_EQ(kov::gm::get(5), 1);
  // The record keeps the refused kind, 5, beside the error, and the result stays untouched.
  EXPECT_EQ(kov::gm::get(6), 5);
  EXPECT_EQ(r[0], 99.0);

  double sing[12] = {1, 2, 3, 2, 4, 6, 0, 0, 1, 7, 8, 9};
  for (int32_t kind : {0, 2}) {
    EXPECT_EQ(gumin3(sing, &kind, r, &status), 1);
    EXPECT_EQ(status, 104);
    EXPECT_EQ(kov::gm::get(18), 12);
    // The record holds the twelve matrix words as reals; the last is the translation entry 9.
    EXPECT_EQ(kov::gm::real(12), 9.0);
    EXPECT_EQ(kov::gm::get(4), 1);
    for (double v : r) EXPECT_EQ(v, 99.0) << "kind " << kind;
  }
}
}  // namespace

// A zero axis direction or a flat plane frame defines no map: each builder
// gives the identity instead of a matrix of NaNs.
TEST(Matrices, ZeroDirectionsGiveTheIdentity) {
  const double ax[6] = {0, 0, 0, 1, 2, 3};
  // Read by coordinate, the directions are (1, 1, 1) and (2, 2, 2), which are parallel and give no
  // normal.
  const double flat[9] = {1, 1, 2, 1, 1, 2, 1, 1, 2};
  const double ang = 0.7, k = 3;
  double m[3][12];
  matrot(ax, &ang, m[0]);
  matafd(ax, &k, m[1]);
  matafp(flat, &k, m[2]);
  // Words 0, 4 and 8 are the diagonal. The translation must be zero as well, although the axis
  // passes through (1, 2, 3).
  for (auto& r : m)
    for (int i = 0; i < 12; ++i) EXPECT_EQ(r[i], (i < 9 && i % 4 == 0) ? 1.0 : 0.0) << i;
}
