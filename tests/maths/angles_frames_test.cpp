/*
 * Checks angles, plane frames, rotations and projections against values worked out by hand. A
 * plane frame is nine reals in three rows, one per coordinate, each holding the origin, u and v
 * components in that order. Outputs are often preset to an odd value, so that a test can tell a
 * result that was written from one a failing call left alone. Degenerate input, such as zero
 * normals and parallel axes, is tested beside the regular cases, because the routines answer it
 * with fixed values or an error code.
 */
#include <cmath>

#include "maths_fixture.h"

namespace {
const double kPi = 3.14159265358979323846;

TEST(Angles, UnorientedAndOrientedAngles) {
  double a[3] = {1, 0, 0}, b[3] = {0, 2, 0}, ang = -1;
  // anang1 leaves its vectors alone while anang normalises them in place, so b[1] goes from 2 to
  // 1. The order of the two calls matters for the first check of b[1].
  anang1(a, b, &ang);
  EXPECT_DOUBLE_EQ(ang, 90.0);
  EXPECT_EQ(b[1], 2.0);
  anang(a, b, &ang);
  EXPECT_DOUBLE_EQ(ang, 90.0);
  EXPECT_EQ(b[1], 1.0);
  // The third axis orients the plane, and angles run from 0 to 360 degrees about it. From x to -y
  // is therefore 270, where an unoriented angle would be 90.
  int32_t k = 3;
  double down[3] = {0, -1, 0}, up[3] = {0, 1, 0};
  anang3(a, down, &k, &ang);
  EXPECT_DOUBLE_EQ(ang, 270.0);
  anang3(a, up, &k, &ang);
  EXPECT_DOUBLE_EQ(ang, 90.0);
  double a2[3] = {2, 0, 0}, b2[3] = {0, -3, 0};
  anang2(a2, b2, &k, &ang);
  EXPECT_DOUBLE_EQ(ang, 270.0);
  EXPECT_EQ(a2[0], 1.0);
  EXPECT_EQ(b2[1], -1.0);
  const double half = 0.5;
  EXPECT_DOUBLE_EQ(darsin(&half), kPi / 6);
  EXPECT_DOUBLE_EQ(darcos(&half), kPi / 3);
  double z[3] = {0, 0, 0};
  ang = 5;
  anang1(z, a, &ang);
  EXPECT_EQ(ang, 0.0);
  // The cosine of this tilt is about 1 - 5e-17, which rounds to 1 in double precision, so the
  // angle comes out as exactly 0.
  double near[3] = {1, 1e-8, 0};
  anang1(a, near, &ang);
  EXPECT_EQ(ang, 0.0);
}

TEST(Angles, PseudoAngleQuadrants) {
  // The pseudo-angle grows by 1 per quadrant and runs from 0 up to 4 without trigonometry: within
  // a quadrant it is a ratio of coordinate differences, so (1, 1) gives 1 / (1 + 1) = 0.5 and (-1,
  // 1) gives 1.5.
  struct Case {
    double b[2], theta;
  } cases[] = {{{1, 1}, 0.5}, {{-1, 1}, 1.5}, {{0, -1}, 3.0}, {{1, 0}, 0.0}, {{-1, -1}, 2.5}, {{1, -1}, 3.5}};
  double a[2] = {0, 0}, eps = 0, th = -1;
  int32_t i = 1, j = 2, ierr = 7;
  for (const Case& c : cases) {
    ftheta(a, c.b, &i, &j, &eps, &th, &ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_DOUBLE_EQ(th, c.theta);
  }
  // Coincident points have no direction: the error is set and the angle keeps its old value.
  th = 9;
  ftheta(a, a, &i, &j, &eps, &th, &ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(th, 9.0);
}

TEST(Angles, TolerantArcCosineAndHalfPlaneRotation) {
  int32_t kind = -1;
  // An argument outside [-1, 1] is answered with the angle of the nearer end instead of NaN, and
  // the kind reports it. The first one is 1e-7 too large, within d; -2 is far outside.
  double c = 1.0000001, d = 1e-6;
  EXPECT_EQ(parcos(&c, &d, &kind), 0.0);
  EXPECT_EQ(kind, 1);
  c = -2;
  EXPECT_DOUBLE_EQ(parcos(&c, &d, &kind), kPi);
  EXPECT_EQ(kind, 2);
  c = 0.5;
  EXPECT_DOUBLE_EQ(parcos(&c, &d, &kind), kPi / 3);
  EXPECT_EQ(kind, 0);

  // The turn about z that takes the half-plane of a to that of b is a quarter turn. It moves (1,
  // 0) to (0, 1) and keeps the height 5.
  double ax[3] = {0, 0, 1}, a[3] = {1, 0, 0}, b[3] = {0, 1, 0}, v[3] = {1, 0, 5}, r[3] = {9, 9, 9};
  int32_t ierr = -1;
  verole(ax, a, b, v, r, &ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_NEAR(r[0], 0, 1e-15);
  EXPECT_NEAR(r[1], 1, 1e-15);
  EXPECT_NEAR(r[2], 5, 1e-15);
  double r2[3] = {9, 9, 9};
  // A vector along the axis defines no half-plane, so the call fails and r2 stays as it was.
  verole(ax, ax, b, v, r2, &ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(r2[0], 9.0);
}

using Frames = Tolerances;

TEST_F(Frames, FrameOfPlaneEquationAndBack) {
  double a = 0, b = 0, c = 1, d = -5, pl[9];
  eparmp(&a, &b, &c, &d, pl);
  // Origin (0, 0, 5), u = (0, 1, 0), v = (-1, 0, 0) by columns.
  const double expected[9] = {0, 0, -1, 0, 1, 0, 5, 0, 0};
  for (int i = 0; i < 9; ++i) EXPECT_DOUBLE_EQ(pl[i] + 0.0, expected[i]) << i;
  double e[4];
  eqcarp(pl, &e[0], &e[1], &e[2], &e[3]);
  EXPECT_EQ(e[2], 1.0);
  EXPECT_EQ(e[3], -5.0);
  double n[3], off;
  // provec gives the offset of n.x = off, the opposite sign to the d of the plane equation: 5
  // against -5.
  provec(pl, n, &off);
  EXPECT_EQ(n[2], 1.0);
  EXPECT_EQ(off, 5.0);
  double scaled[9] = {0, 2, 0, 0, 0, 3, 0, 0, 0};
  provec(scaled, n, &off);
  EXPECT_DOUBLE_EQ(n[2], 1.0);
  // Here u = (1, 1, 1) and v = (2, 2, 2) are parallel, so there is no normal and both results are
  // set to zero.
  double flat[9] = {1, 1, 2, 1, 1, 2, 1, 1, 2};
  n[0] = 7;
  provec(flat, n, &off);
  EXPECT_EQ(n[0], 0.0);
  EXPECT_EQ(off, 0.0);
}

TEST_F(Frames, NormalisationAndOrthonormalityTest) {
  // u = (2, 0, 0) and v = (1, 1, 0) become the x and y directions. x holds the old axes in terms
  // of the new ones: u is 2 times the first, and v is 1 of each, in x[2] and x[3].
  double pl[9] = {0, 2, 1, 0, 0, 1, 0, 0, 0}, out[9], x[4];
  int32_t ierr = 5;
  norpl1(pl, out, x, &ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_DOUBLE_EQ(out[1], 1.0);
  EXPECT_DOUBLE_EQ(out[5], 1.0);
  EXPECT_DOUBLE_EQ(x[0], 2.0);
  EXPECT_DOUBLE_EQ(x[2], 1.0);
  EXPECT_DOUBLE_EQ(x[3], 1.0);
  EXPECT_TRUE(kov::is_true(lplnor(out)));
  EXPECT_FALSE(kov::is_true(lplnor(pl)));
  double par[9] = {0, 1, 2, 0, 0, 0, 0, 0, 0}, keep[9] = {4, 4, 4, 4, 4, 4, 4, 4, 4};
  normpl(par, keep, &ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(keep[0], 4.0);
}

TEST_F(Frames, PlaneRotationAndProjections) {
  // The normal is used at its own length 2: the second direction is N x (1, 1, 0) / sqrt(2) =
  // (-sqrt(2), sqrt(2), 0), and d is 4, not 4 / 2.
  double p[4] = {0, 0, 2, -4}, d = 0, m[9];
  chappe(p, &d, m);
  EXPECT_EQ(d, 4.0);
  EXPECT_DOUBLE_EQ(m[0], 1 / std::sqrt(2.0));
  EXPECT_DOUBLE_EQ(m[1], 1 / std::sqrt(2.0));
  EXPECT_DOUBLE_EQ(m[3], -std::sqrt(2.0));
  EXPECT_DOUBLE_EQ(m[4], std::sqrt(2.0));
  EXPECT_EQ(m[8], 2.0);

  double p0[3] = {0, 0, 0}, p1[3] = {1, 0, 0}, p2[3] = {0, 1, 0}, q[3] = {0.25, 0.5, 7}, u, v, area;
  patris(p0, p1, p2, q, &u, &v, &area);
  EXPECT_DOUBLE_EQ(u, 0.25);
  EXPECT_DOUBLE_EQ(v, 0.5);
  EXPECT_DOUBLE_EQ(area, 1.0);
  // With the three points in line the plane is lost. Each parameter is then the projection on its
  // own edge: 0.25 / 1 for u and 0.25 * 3 / 9 = 0.25 / 3 for v.
  double p3[3] = {3, 0, 0};
  patris(p0, p1, p3, q, &u, &v, &area);
  EXPECT_EQ(area, 0.0);
  EXPECT_DOUBLE_EQ(u, 0.25);
  EXPECT_DOUBLE_EQ(v, 0.25 / 3);
  // The same feet from the edge vectors.
  for (const double* e2 : {p2, p3}) {
    double ue = -1, ve = -1, uf, vf;
    // patres takes edge vectors and patris takes points; p0 is the origin, so the same arrays
    // serve as both.
    patres(p0, p1, e2, q, &ue, &ve);
    patris(p0, p1, e2, q, &uf, &vf, &area);
    EXPECT_EQ(ue, uf);
    EXPECT_EQ(ve, vf);
  }
  // The rotation of the plane through the origin with normal N is that of
  // the plane (N, 0).
  const double nz[3] = {0, 0, 2}, pz[4] = {0, 0, 2, 0};
  double mc[9], mp[9], dz = 9;
  chante(nz, mc);
  chappe(pz, &dz, mp);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(mc[i], mp[i]) << i;
  // A frame as a matrix: columns u, v, u x v, then the origin.
  const double fr[9] = {1, 1, 0, 2, 0, 2, 3, 0, 0};  // origin (1,2,3), u = x, v = 2y
  double t[12];
  plnmat(fr, t);
  const double want[12] = {1, 0, 0, 0, 2, 0, 0, 0, 2, 1, 2, 3};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(t[i], want[i]) << i;

  double pl[9] = {1, 1, 0, 2, 0, 1, 3, 0, 0};  // origin (1,2,3), u = x, v = y
  double pt[3] = {4, 5, 9}, foot[3], uv[2];
  xptpl1(pt, pl, foot, uv);
  EXPECT_DOUBLE_EQ(foot[2], 3.0);
  EXPECT_DOUBLE_EQ(uv[0], 3.0);
  EXPECT_DOUBLE_EQ(uv[1], 3.0);
  // The line is stored direction first, then a point: along z through (1, 1, 0). The foot of (4,
  // 5, 9) is (1, 1, 9).
  double line[6] = {0, 0, 1, 1, 1, 0}, lq[3];
  xptln(pt, line, lq);
  EXPECT_EQ(lq[0], 1.0);
  EXPECT_EQ(lq[2], 9.0);
}

TEST_F(Frames, FlatnessScanStopsAtFirstFarPoint) {
  // The points lie 0.1, 0.5, 0.9 and 0 from the plane z = 0. The second is the first beyond 0.3,
  // so dmax is its 0.5 and not the larger 0.9 that follows.
  double pts[12] = {0, 0, 0.1, 1, 0, 0.5, 2, 0, 0.9, 3, 0, 0};
  double q[3] = {0, 0, 0}, ax[6] = {1, 0, 0, 0, 1, 0}, tol = 0.3, dmax = -1;
  int32_t n = 4, flag = -1, status = -1;
  ytsptpl(nullptr, &tol, &n, pts, q, ax, &dmax, &flag, &status);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(status, 0);
  EXPECT_DOUBLE_EQ(dmax, 0.5);
}
}  // namespace

namespace {
TEST(Directions, FarDirection) {
  double d[3], cmax = -1;
  const double one[3] = {0, 1, 0};
  int32_t n1 = 1;
  pipe1(one, &n1, d, &cmax);
  EXPECT_EQ(cmax, 0.0);
  EXPECT_EQ(d[0], 1.0);
  const double axes[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  n1 = 3;
  pipe1(axes, &n1, d, &cmax);
  // No direction can have all three cosines below 1 / sqrt(3) in size, since their squares add up
  // to 1. Each of the eight cube diagonals reaches this bound, so the signs are left open.
  EXPECT_NEAR(cmax, 1 / std::sqrt(3.0), 1e-15);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(std::fabs(d[i]), 1 / std::sqrt(3.0), 1e-15);
}
}  // namespace

// A zero normal or a degenerate frame gives finite, fixed answers.
TEST_F(Frames, DegenerateNormalsGiveFiniteFrames) {
  double z = 0, d = 3, pl[9];
  eparmp(&z, &z, &z, &d, pl);
  // The fallback is the xy plane through the origin; the given d = 3 has no effect on it.
  const double xy[9] = {0, 1, 0, 0, 0, 1, 0, 0, 0};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(pl[i], xy[i]) << i;

  double p[4] = {0, 0, 0, -4}, dd = 0, m[9];
  chappe(p, &dd, m);
  EXPECT_EQ(dd, 4.0);
  // The last three entries carry the normal itself, so they stay zero while the first two
  // directions fall back to x and y.
  const double rot[9] = {1, 0, 0, 0, 1, 0, 0, 0, 0};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(m[i], rot[i]) << i;
  double n0[3] = {0, 0, 0};
  chante(n0, m);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(m[i], rot[i]) << i;

  double flat[9] = {1, 1, 2, 1, 1, 2, 1, 1, 2}, q[3], uv[2];
  double pt[3] = {4, 5, 6};
  // A frame with parallel axes has no plane to project on, and the point itself is returned. Its
  // parameters are not unique, so they only have to be finite.
  xptpln(pt, flat, q);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(q[i], pt[i]);
  xptpl1(pt, flat, q, uv);
  EXPECT_TRUE(std::isfinite(uv[0]) && std::isfinite(uv[1]));
}
