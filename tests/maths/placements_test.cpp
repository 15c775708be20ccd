// 3-D placements, canonical surface records, sphere angles and the periodic
// parameter rectangle.
#include <cstring>

#include "numeric_fixture.h"

namespace {

// A surface record: the kind in its first 2-byte integer, reals R1.. from its second 8-byte word.
struct Record {
  // The kind shares words[0] with nothing else, so a record has room for 15 reals; the torus below
  // uses all of them, filling words[1] to words[15].
  double words[16] = {};
  Record(int16_t kind, std::vector<double> reals) {
    std::memcpy(words, &kind, sizeof kind);
    for (size_t i = 0; i < reals.size(); ++i) words[1 + i] = reals[i];
  }
};

TEST(NumPlacements, FramesAndAxes) {
  // Each row holds one coordinate of the origin, the first axis and the second axis, so the
  // columns are (1, 2, 3), (1, 0, 0) and (0, 1, 0), while ax keeps the axes one after the other.
  const double frame[9] = {1, 1, 0, 2, 0, 1, 3, 0, 0};
  double o[3], ax[6], back[9];
  int32_t st = -1;
  ASSERT_EQ(ynqpcm(frame, o, ax, &st), 0);
  EXPECT_EQ(o[0], 1.0);
  EXPECT_EQ(o[1], 2.0);
  EXPECT_EQ(o[2], 3.0);
  EXPECT_EQ(ax[0], 1.0);
  EXPECT_EQ(ax[4], 1.0);
  ASSERT_EQ(ynqpmc(o, ax, back, &st), 0);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(back[i], frame[i]);
  const double longer[9] = {1, 1, 0, 2, 0, 2, 3, 0, 0};  // second axis (0, 2, 0)
  EXPECT_EQ(ynqpcm(longer, o, ax, &st), 1);
  EXPECT_EQ(st, kNotOrthonormal);
  EXPECT_EQ(ax[4], 2.0);  // written all the same
  // The columns give the axes (1, 0, 0) and (2, 0, 0); being parallel they span no plane, which is
  // reported as a null vector and not as a lack of orthonormality.
  const double par[9] = {1, 1, 2, 2, 0, 0, 3, 0, 0};
  EXPECT_EQ(ynqpcm(par, o, ax, &st), 1);
  EXPECT_EQ(st, kNullVector);
  const double axes_bad[6] = {1, 0, 0, 0, 0, 0};
  EXPECT_EQ(ynqpmc(o, axes_bad, back, &st), 1);
  EXPECT_EQ(st, kNullVector);
}

TEST(NumPlacements, CanonicalRecords) {
  double o[3], f[9], p[3], more[4];
  int32_t st = -1;
  // A cone (kind 9): radii 1 and 2, axis points 1 apart.
  Record cone(9, {0, 0, 0, 0, 0, 1, 1, 2, 1, 0, 0, 7, 8});
  ASSERT_EQ(ynqccm(cone.words, o, f, p, more, &st), 0);
  EXPECT_EQ(p[0], 0.0);
  // The half angle comes from the change of radius over the axis length: atan((2 - 1) / 1) = pi /
  // 4.
  EXPECT_DOUBLE_EQ(p[1], kPi / 4);
  EXPECT_EQ(p[2], 2.0);
  EXPECT_EQ(more[0], 7.0);
  EXPECT_EQ(more[2], 1.0);
  EXPECT_EQ(f[4], 1.0);  // v = w x u = e2
  // A torus (kind 11): the first axis from a point, made perpendicular to w.
  Record torus(11, {1, 1, 1, 3, 0.5, 0, 0, 1, 4, 1, 9, 11, 12, 13, 14});
  ASSERT_EQ(ynqccm(torus.words, o, f, p, more, &st), 0);
  // The point (4, 1, 9) less the centre (1, 1, 1) is (3, 0, 8); dropping its part along w = (0, 0,
  // 1) leaves (3, 0, 0), which normalises to (1, 0, 0).
  EXPECT_EQ(f[0], 1.0);
  EXPECT_EQ(f[2], 0.0);
  EXPECT_EQ(p[1], 0.5);
  EXPECT_EQ(p[2], 3.0);
  EXPECT_EQ(more[3], 14.0);
  // A sphere (kind 5) and a cylinder (kind 7).
  Record sphere(5, {0, 0, 0, 2, 0, 0, 0, 1, 1, 0, 0});
  ASSERT_EQ(ynqccm(sphere.words, o, f, p, more, &st), 0);
  EXPECT_EQ(p[0], 1.0);
  EXPECT_EQ(p[1], 0.0);
  EXPECT_EQ(p[2], 2.0);
  Record cyl(7, {0, 0, 0, 0, 0, 5, 1.5, 0, 1, 0, 0});
  ASSERT_EQ(ynqccm(cyl.words, o, f, p, more, &st), 0);
  EXPECT_EQ(p[2], 1.5);
  // The third extra value is the distance between the two axis points, here from (0, 0, 0) to (0,
  // 0, 5).
  EXPECT_EQ(more[2], 5.0);
  // Refusals write nothing; other kinds write nothing and succeed.
  struct Bad {
    Record r;
    int32_t result, status;
  } bad[] = {
      {Record(5, {0, 0, 0, -1, 0, 0, 0, 1, 1, 0, 0}), 1, kBadArgument},
      {Record(7, {0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0}), 1, kNullVector},
      {Record(7, {0, 0, 0, 0, 0, 1, -1, 0, 1, 0, 0}), 1, kBadArgument},
      {Record(11, {0, 0, 0, 1, 1, 0, 0, 1, 0, 0, 5}), 1, kNullVector},  // the point lies on the axis
      {Record(3, {1, 2, 3}), 0, 0},
  };
  for (Bad& b : bad) {
    // The initialiser sets only element 0 to the marker and the rest to zero, so element 0 is the
    // one checked afterwards.
    double oo[3] = {kUntouched}, ff[9] = {kUntouched}, pp[3] = {kUntouched};
    EXPECT_EQ(ynqccm(b.r.words, oo, ff, pp, more, &st), b.result);
    EXPECT_EQ(st, b.status);
    EXPECT_EQ(oo[0], kUntouched);
    EXPECT_EQ(ff[0], kUntouched);
    EXPECT_EQ(pp[0], kUntouched);
  }
}

TEST(NumPlacements, SphereAnglesRoundTrip) {
  // The rows of f are u, v and w, so w is (1, 0, 0) here; sph has the parameter form that the
  // canonical sphere record gave above, with radius 2 last.
  const double o[3] = {1, 2, 3}, f[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0}, sph[3] = {1, 0, 2};
  int32_t st = -1;
  double pt[3], th = -1, ph = -1;
  // With the second angle zero the point is on the w axis, where every first angle gives the same
  // point; the inverse must then settle on 0 and not return 1.3.
  const double anyt = 1.3, zero = 0;
  ASSERT_EQ(wnusp1(&anyt, &zero, o, f, sph, pt, &st), 0);
  EXPECT_DOUBLE_EQ(pt[0], 3);  // origin + rho w
  ASSERT_EQ(wnusp2(pt, o, f, sph, &th, &ph, &st), 0);
  EXPECT_EQ(th, 0.0);
  EXPECT_EQ(ph, 0.0);
  std::mt19937_64 g(8001);
  // The second angle keeps 0.01 away from both poles, since near them a small error in the point
  // becomes a large error in the first angle.
  std::uniform_real_distribution<double> ut(0, 2 * kPi - 1e-9), up(0.01, kPi - 0.01);
  double worst = 0;
  for (int t = 0; t < 500; ++t) {
    double a = ut(g), b = up(g);
    ASSERT_EQ(wnusp1(&a, &b, o, f, sph, pt, &st), 0);
    ASSERT_EQ(wnusp2(pt, o, f, sph, &th, &ph, &st), 0);
    // The first angle is compared modulo a turn, so a result just above 0 for an input just below
    // 2 pi counts as a small error.
    worst = std::max({worst, std::fabs(std::remainder(th - a, 2 * kPi)), std::fabs(ph - b)});
  }
  EXPECT_LT(worst, 1e-12);
  // A first parameter of 0 marks a cone, as in the canonical records, and both sphere routines
  // must refuse it.
  const double cone[3] = {0, 0.5, 1};
  EXPECT_EQ(wnusp1(&anyt, &zero, o, f, cone, pt, &st), 1);
  EXPECT_EQ(st, kBadArgument);
  EXPECT_EQ(wnusp2(pt, o, f, cone, &th, &ph, &st), 1);
  EXPECT_EQ(st, kBadArgument);
}

TEST(NumPlacements, PeriodicRectangle) {
  // The first parameter is periodic, so outside [0, pi/2] it goes to the nearer end around the
  // circle: pi is pi/2 past b but pi short of 2 pi, giving b, while 1.5 pi is nearer 2 pi, giving
  // a.
  const double a = 0, b = kPi / 2, lo = 0, hi = 1;
  struct Case {
    double t, s;
    int32_t code;
    double tout, sout;
  } cases[] = {
      {kPi, 0.5, 3, kPi / 2, kUntouched},
      {1.5 * kPi, 0.5, 7, 0, kUntouched},
      {0.5, 0.5, 0, kUntouched, kUntouched},
      {0.5 - 2 * kPi, 0.5, 0, kUntouched, kUntouched},  // within one period below
      {0.5, 2, 1, kUntouched, 1},
      {kPi, 2, 2, kPi / 2, 1},
      {kPi, -1, 4, kPi / 2, 0},
      {0.5, -1, 5, kUntouched, 0},
      {1.5 * kPi, -1, 6, 0, 0},
      {1.5 * kPi, 2, 8, 0, 1},
  };
  for (const Case& c : cases) {
    int32_t code = -1, st = -1;
    // An output is written only for a coordinate that had to move, so the marker must survive in
    // the other one.
    double tout = kUntouched, sout = kUntouched;
    ASSERT_EQ(wnreca(&c.t, &c.s, &a, &b, &lo, &hi, &code, &tout, &sout, &st), 0);
    EXPECT_EQ(code, c.code) << c.t << " " << c.s;
    EXPECT_DOUBLE_EQ(tout, c.tout);
    EXPECT_DOUBLE_EQ(sout, c.sout);
  }
}

}  // namespace
