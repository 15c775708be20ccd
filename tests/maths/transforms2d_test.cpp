#include <cmath>
#include <cstring>

#include "maths_fixture.h"

namespace {
const double kPi = 3.14159265358979323846;
const double kIdentity[6] = {1, 0, 0, 1, 0, 0};
const double kMirrorX[6] = {1, 0, 0, -1, 0, 0};  // mirror about the x axis

using Transforms2d = Tolerances;

TEST_F(Transforms2d, InverseCompositionAndAngles) {
  const double m[6] = {2, 1, -1, 3, 4, -5};
  double r[6], c[6];
  int32_t ierr = -1;
  inmat2(m, r, &ierr);
  EXPECT_EQ(ierr, 0);
  fmat2(m, r, c);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(c[i], kIdentity[i], 1e-15);
  const double tiny[6] = {5e-7, 0, 0, 1, 0, 0};
  double keep[6] = {7, 7, 7, 7, 7, 7};
  inmat2(tiny, keep, &ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(keep[0], 7.0);
  double a = -kPi / 2;
  EXPECT_DOUBLE_EQ(tr2ang(&a, kIdentity), 1.5 * kPi);
  a = kPi / 2;
  EXPECT_DOUBLE_EQ(tr2ang(&a, kMirrorX), 1.5 * kPi);
}

TEST_F(Transforms2d, CircleArcsUnderAMirror) {
  double arc[5] = {1, 2, 3, 0, kPi / 2}, out[5];
  tr2cir(arc, kMirrorX, out);
  EXPECT_EQ(out[1], -2.0);
  EXPECT_EQ(out[2], 3.0);
  EXPECT_DOUBLE_EQ(out[3], 1.5 * kPi);
  EXPECT_DOUBLE_EQ(out[4], 2 * kPi);
  double full[5] = {0, 0, 1, 0, 2 * kPi};
  tr2cir(full, kMirrorX, full);
  EXPECT_NEAR(full[4] - full[3], 2 * kPi, 1e-15);
  double conic[7] = {2, 0, 0, 1, 0, 0.5, 1.5}, cout[7];
  tr2can(conic, kMirrorX, cout);
  EXPECT_EQ(cout[5], -1.5);
  EXPECT_EQ(cout[6], -0.5);
}

TEST_F(Transforms2d, LineRecords) {
  const double l[5] = {1, 0, 0, -1, 2};  // x = 0, s from -1 to 2
  double out[5];
  int32_t ok = 0;
  tr2ln(l, kIdentity, out, &ok);
  EXPECT_TRUE(kov::is_true(ok));
  EXPECT_EQ(out[0], -1.0);
  EXPECT_EQ(out[1] + 0.0, 0.0);
  EXPECT_EQ(out[2] + 0.0, 0.0);
  EXPECT_DOUBLE_EQ(out[3], -2.0);
  EXPECT_DOUBLE_EQ(out[4], 1.0);
  const double collapse[6] = {1, 0, 0, 0, 3, 4};  // kills the y direction
  tr2ln(l, collapse, out, &ok);
  EXPECT_FALSE(kov::is_true(ok));
  EXPECT_EQ(out[0], 3.0);
  EXPECT_EQ(out[1], 4.0);
}

TEST_F(Transforms2d, StrokeRecordKeepsItsTrailingSlots) {
  double s[9] = {};  // header, 3 points, 2 trailing slots
  kov::store<int16_t>(s, 0, 3);
  const double pts[6] = {1, 2, 3, 4, 5, 6};
  std::memcpy(&s[1], pts, sizeof pts);
  s[7] = 42;
  s[8] = 43;
  double out[9] = {};
  const double shift[6] = {1, 0, 0, 1, 10, 20};
  stltrf(s, shift, out);
  EXPECT_EQ(out[1], 11.0);
  EXPECT_EQ(out[6], 26.0);
  EXPECT_EQ(out[7], 42.0);
  EXPECT_EQ(out[8], 43.0);
  double one[4] = {}, one_out[4] = {9, 9, 9, 9};
  kov::store<int16_t>(one, 0, 1);
  one[1] = 1;
  one[2] = 1;
  one[3] = 5;
  stltrf(one, shift, one_out);
  EXPECT_EQ(one_out[1], 11.0);
  EXPECT_EQ(one_out[3], 9.0);
}
// Points and vectors in place; an axis system whose second direction the map
// collapses keeps that direction of the output as it was.
TEST_F(Transforms2d, PointsVectorsAndAxes) {
  const double t[6] = {2, 1, -1, 3, 4, -5};
  double p[2] = {1, 2};
  tr2pt(p, t, p);
  EXPECT_EQ(p[0], 4.0);
  EXPECT_EQ(p[1], 2.0);
  double v[2] = {1, 2};
  tr2vec(v, t, v);
  EXPECT_EQ(v[0], 0.0);
  EXPECT_EQ(v[1], 7.0);
  const double ax[6] = {3, 0, 0, 1, 2, 3}, collapse[6] = {1, 0, 0, 0, 3, 4};
  double out[6] = {9, 9, 9, 9, 9, 9};
  tr2axs(ax, collapse, out);
  EXPECT_EQ(out[0], 1.0);
  EXPECT_EQ(out[1], 0.0);
  EXPECT_EQ(out[2], 9.0);
  EXPECT_EQ(out[3], 9.0);
  EXPECT_EQ(out[4], 5.0);
  EXPECT_EQ(out[5], 4.0);
}

// A shape of one loop of two points under a mirror: the loop's orientation
// value f becomes 1 - f, its last two bytes kept; the tail block copies n + 1
// slots for a kind code of 0 and n slots for kind 5.
TEST_F(Transforms2d, ShapeRecordUnderAMirror) {
  for (int16_t kind : {0, 5}) {
    double s[12] = {}, out[12];
    for (double& x : out) x = -9;
    kov::store<int16_t>(s, 0, 1);
    kov::store<int16_t>(s, 2, kind);
    s[1] = 1;
    s[2] = 2;
    s[3] = 33;
    kov::store<int16_t>(&s[4], 0, 2);
    kov::store<int16_t>(&s[4], 4, 1);
    kov::store<int16_t>(&s[4], 6, 99);
    const double pts[4] = {1, 1, 2, -3};
    std::memcpy(&s[5], pts, sizeof pts);
    kov::store<int32_t>(&s[9], 4, 1);
    s[10] = 44;
    tr2sha(s, kMirrorX, out);
    EXPECT_EQ(out[2], -2.0) << kind;
    EXPECT_EQ(out[3], 33.0);
    EXPECT_EQ(kov::load<int16_t>(&out[4], 0), 2);
    EXPECT_EQ(kov::load<int16_t>(&out[4], 4), 0);
    EXPECT_EQ(kov::load<int16_t>(&out[4], 6), 99);
    EXPECT_EQ(out[6], -1.0);
    EXPECT_EQ(out[8], 3.0);
    EXPECT_EQ(kov::load<int32_t>(&out[9], 4), 1);
    EXPECT_EQ(out[10], kind == 0 ? 44.0 : -9.0) << kind;
    EXPECT_EQ(out[11], -9.0);
  }
}
}  // namespace
