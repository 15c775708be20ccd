// The section procedure and the segment, curve and circle sections on
// stations written into the section work area.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "kov/lxsyscomd.h"
#include "kovfixtures.h"
#include "kovlxsystem.h"
#include "kovsweepcurves.h"
#include "tracehook.h"

namespace {

using V3 = std::array<double, 3>;

double& real(int k) { return utili5[k - 1]; }
void put(int k, const V3& v) { std::memcpy(&utili5[k - 1], v.data(), sizeof v); }
V3 get(int k) { return {real(k), real(k + 1), real(k + 2)}; }
void set_byte(int b, bool v) { reinterpret_cast<unsigned char*>(utili5)[b - 1] = v ? 0xFF : 0; }
bool byte_set(int b) { return (reinterpret_cast<unsigned char*>(utili5)[b - 1] & 1u) != 0; }
void set_factor(float f) { std::memcpy(reinterpret_cast<unsigned char*>(utili5) + 852, &f, 4); }

#define EXPECT_V3(a, b)                                    \
  do {                                                     \
    const V3 x_ = (a), y_ = (b);                           \
    for (int i_ = 0; i_ < 3; ++i_) EXPECT_NEAR(x_[i_], y_[i_], 1e-9) << #a << "[" << i_ << "]"; \
  } while (0)

constexpr double kPi = 3.141592653589793;

class Sections : public ::testing::Test {
 protected:
  void SetUp() override {
    inikovlx();
    m.tolerance_set({1e-3, 1e-3, 1e4, 1e-6, 1e-4, 1e-9, 0.1, 0, 0, 1e-3, 0, 1e-9, 1e-2});
    std::memset(utili5, 0, 2000 * sizeof(double));
    kov::test::traces().clear();
    // The section plane z = 0 with normal T, the reference direction N = x.
    put(6, {0, 0, 1});
    put(93, {1, 0, 0});
    put(9, {1, 2, 0});
    put(12, {1, 6, 0});
    set_factor(1.0f);
    real(108) = 1.0;
  }
  void TearDown() override { EXPECT_EQ(kov::fx::verify(), std::vector<std::string>{}); }
  void params(std::initializer_list<double> v) {
    int j = 99;
    for (double x : v) real(j++) = x;
  }
  kov::fx::Model m;
};

TEST_F(Sections, SegmentCasesAndTheMirrorsOfTheSenseFlags) {
  // With both flags clear W = unit(N x T) = -y and W2 = unit(W x T) = -x.
  struct Case {
    int32_t number;
    bool f1, f2;
    V3 p1, p2;
    std::vector<double> m;
    int32_t result;
    V3 a, b;
  };
  const V3 p1{1, 2, 0}, p2{1, 6, 0};
  const Case cases[] = {
      {1, false, false, p1, p2, {}, 0, p1, p2},
      {2, false, false, p1, p2, {1, 3, 90}, 0, {0, 2, 0}, {-2, 2, 0}},
      {2, true, true, p1, p2, {1, 3, 90}, 0, {2, 2, 0}, {4, 2, 0}},  // W2 reversed
      {3, false, false, p1, p2, {5, 0}, 0, {1, -3, 0}, {1, 7, 0}},
      {3, true, false, p1, p2, {5, 0}, 0, {1, 7, 0}, {1, -3, 0}},    // W reversed
      {4, false, false, p1, p2, {2, 180}, 0, p1, {1, 4, 0}},
      {5, false, false, p1, p2, {2}, 0, p1, {1, 4, 0}},
      {5, true, false, p1, p2, {2}, 0, p1, {1, 0, 0}},
      {5, false, false, p1, p1, {2}, 0, p1, p1},  // a zero direction stays zero
      {6, false, false, p1, p2, {}, 0, p1, {1, 10, 0}},
      {7, false, false, p1, p2, {2}, 0, {1, 4, 0}, {1, 8, 0}},
      {8, false, false, p1, p2, {2, 90}, 0, p1, {3, 2, 0}},
      {9, false, false, p1, p2, {2}, 0, {1, 0, 0}, p2},
      {10, false, false, p1, p2, {2, 1}, 0, {1, 0, 0}, {1, 7, 0}},
      {8, false, false, p1, p1, {2, 90}, 1, p1, {9, 9, 9}},  // case 8 sets A before it finds P1 = P2
      {9, false, false, p1, p1, {2}, 1, {9, 9, 9}, {9, 9, 9}},
      {10, false, false, p1, p1, {2, 1}, 1, {9, 9, 9}, {9, 9, 9}},
      {11, false, false, p1, p2, {}, 1, {9, 9, 9}, {9, 9, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    set_byte(850, c.f1);
    set_byte(851, c.f2);
    put(9, c.p1);
    put(12, c.p2);
    put(109, {9, 9, 9});
    put(112, {9, 9, 9});
    for (size_t j = 0; j < 7; ++j) real(99 + static_cast<int>(j)) = j < c.m.size() ? c.m[j] : 0.0;
    int32_t data[1] = {c.number};
    EXPECT_EQ(drus(data), c.result);
    EXPECT_V3(get(109), c.a);
    EXPECT_V3(get(112), c.b);
  }
  // The rotated cases keep their lengths and the angle in both units.
  int32_t data[1] = {2};
  params({1, 3, 90});
  set_byte(850, false);
  set_byte(851, false);
  drus(data);
  EXPECT_EQ(real(199), 1.0);
  EXPECT_EQ(real(200), 3.0);
  EXPECT_EQ(real(201), 90.0);
  EXPECT_NEAR(real(202), kPi / 2, 1e-15);
}

TEST_F(Sections, CurveSectionEndData) {
  int32_t data[1] = {1};
  // Case 1: chord and its normal B x T (F2 clear), T x B (F2 set).
  ASSERT_EQ(crus(data), 0);
  EXPECT_V3(get(109), (V3{1, 2, 0}));
  EXPECT_V3(get(112), (V3{0, 4, 0}));
  EXPECT_V3(get(115), (V3{4, 0, 0}));
  set_byte(851, true);
  crus(data);
  EXPECT_V3(get(115), (V3{-4, 0, 0}));
  set_byte(851, false);
  // Case 2 makes the chord a unit vector, and fails on a chord below the
  // squared-length tolerance after writing A and B.
  data[0] = 2;
  ASSERT_EQ(crus(data), 0);
  EXPECT_V3(get(112), (V3{0, 1, 0}));
  put(12, {1, 2.0005, 0});
  EXPECT_EQ(crus(data), 1);
  EXPECT_V3(get(112), (V3{0, 0.0005, 0}));
  // Case 3: U = N x T = -y, V = unit(U x T) = -x; angle m1 m5 = 30 degrees,
  // lengths m2 m4 = 2 and m3 m4 = 3, weights m6 = m7 = 1.
  data[0] = 3;
  params({30, 2, 3, 1, 1, 1, 1});
  ASSERT_EQ(crus(data), 0);
  const double c = std::cos(kPi / 6), s = 0.5;
  EXPECT_V3(get(133), (V3{0, -1, 0}));
  EXPECT_V3(get(136), (V3{-1, 0, 0}));
  EXPECT_V3(get(112), (V3{-2 * s, -2 * c, 0}));
  EXPECT_V3(get(115), (V3{-3 * c, 3 * s, 0}));
  EXPECT_V3(get(118), (V3{0, 0, -1}));
  EXPECT_NEAR(real(108), kPi / 6, 1e-15);
  EXPECT_EQ(real(199), 2.0);
  EXPECT_EQ(real(200), 3.0);
  put(93, {0, 0, 2});  // N along T: no plane direction
  EXPECT_EQ(crus(data), 1);
  put(93, {1, 0, 0});
  // Case 4: B = m1 unit(T x N), Q = T x B.
  data[0] = 4;
  params({3});
  ASSERT_EQ(crus(data), 0);
  EXPECT_V3(get(112), (V3{0, 3, 0}));
  EXPECT_V3(get(115), (V3{-3, 0, 0}));
  data[0] = 5;
  EXPECT_EQ(crus(data), 1);
  EXPECT_TRUE(kov::test::traced(0, "CRUS;"));
  EXPECT_TRUE(kov::test::traced(-1, "CRUS;"));
}

TEST_F(Sections, TheProcedureHandsEachKindToItsRoutine) {
  double p = 0.01;
  // A circle of class 6 (case 1) and one of class 7 (case 4) are curve sections.
  int32_t circle6[7] = {2, 6, 1, 8, 3, 0, 0};
  ASSERT_EQ(omnus1(&p, circle6), 0);
  EXPECT_V3(get(112), (V3{0, 4, 0}));
  EXPECT_V3(get(115), (V3{4, 0, 0}));
  int32_t circle7[7] = {2, 7, 4, 8, 3, 0, 0};
  params({3});
  ASSERT_EQ(omnus1(&p, circle7), 0);
  EXPECT_V3(get(112), (V3{0, 3, 0}));
  // A segment of class 3 reads its case from word 3.
  int32_t segment[7] = {1, 3, 3, 0, 0, 0, 0};
  params({5, 0});
  ASSERT_EQ(omnus1(&p, segment), 0);
  EXPECT_V3(get(109), (V3{1, -3, 0}));
  // A failing routine and an unknown kind.
  kov::test::traces().clear();
  int32_t bad_segment[7] = {1, 1, 12, 0, 0, 0, 0};
  EXPECT_EQ(omnus1(&p, bad_segment), 1);
  EXPECT_TRUE(kov::test::traced(1, " ERREUR OMNUS1;"));
  int32_t fillet[7] = {7, 1, 1, 0, 0, 0, 0};
  EXPECT_EQ(omnus1(&p, fillet), 1);
  EXPECT_TRUE(kov::test::traced(-10, " SORTIE ANORMALE;"));
  EXPECT_TRUE(kov::test::traced(7, " ERREUR OMNUS1;"));
}

TEST_F(Sections, CircleArcsOfTheFiveCases) {
  int32_t data[3] = {3, 8, 3};
  // Case 3: the chord may equal the diameter, not exceed it.
  put(9, {0, 0, 0});
  put(12, {2, 0, 0});
  params({-1});
  EXPECT_EQ(cerus(data), 0);
  EXPECT_EQ(real(199), 1.0);
  put(12, {2.0001, 0, 0});
  EXPECT_EQ(cerus(data), 1);
  // Case 1: centre P3; the quarter from x to y is the short arc (flag
  // set), the other way round it is not.
  data[0] = 1;
  put(9, {1, 0, 0});
  put(12, {0, 1, 0});
  put(15, {0, 0, 0});
  ASSERT_EQ(cerus(data), 0);
  EXPECT_EQ(real(199), 1.0);
  EXPECT_TRUE(byte_set(1665));
  put(9, {0, 1, 0});
  put(12, {1, 0, 0});
  cerus(data);
  EXPECT_FALSE(byte_set(1665));
  // Case 2: through three points; the ends are exchanged when they run
  // against T; collinear points fail.
  data[0] = 2;
  put(9, {1, 0, 0});
  put(12, {0, 1, 0});
  put(15, {0.6, 0.8, 0});
  ASSERT_EQ(cerus(data), 0);
  EXPECT_NEAR(real(199), 1.0, 1e-12);
  EXPECT_V3(get(115), (V3{-0.6, -0.8, 0}));  // centre - P3
  EXPECT_FALSE(byte_set(1667));
  put(9, {0, 1, 0});
  put(12, {1, 0, 0});
  ASSERT_EQ(cerus(data), 0);
  EXPECT_TRUE(byte_set(1667));
  EXPECT_V3(get(109), (V3{1, 0, 0}));
  put(15, {0.5, 0.5, 0});
  EXPECT_EQ(cerus(data), 1);
  // Case 4: centre P1, end angles m2, m3 (degrees) from W = -y towards
  // W2 = -x, radius m1 times the factor.
  data[0] = 4;
  put(9, {1, 1, 0});
  params({2, 0, 90});
  set_factor(1.5f);
  ASSERT_EQ(cerus(data), 0);
  EXPECT_V3(get(109), (V3{1, -2, 0}));
  EXPECT_V3(get(112), (V3{-2, 1, 0}));
  EXPECT_V3(get(15), (V3{1, 1, 0}));
  EXPECT_EQ(real(199), 2.0);
  // Case 10: the chord P1 P2 of length 2 with the centre line across it.
  data[0] = 10;
  set_factor(1.0f);
  put(9, {1, 0, 0});
  put(12, {-1, 0, 0});
  params({0});
  ASSERT_EQ(cerus(data), 0);  // D = -W2 = -x along the chord: R = |c.c / dd| / 2 = 1
  EXPECT_NEAR(real(199), 1.0, 1e-12);
  params({90});  // D across the chord
  EXPECT_EQ(cerus(data), 1);
  for (int32_t c : {0, 6, 9, 11}) {
    data[0] = c;
    EXPECT_EQ(cerus(data), 1) << c;
  }
}

TEST_F(Sections, SectionOrderFromTheOpeningAngleAndTheRatioOfRadiusToTolerance) {
  // Case 3 keeps the flags: the short-arc flag is set by the test. R = 1e6
  // and p = 1, so R/p lands on the bounds exactly.
  struct Case {
    double half;  // half chord over R
    bool short_arc;
    int32_t limit, previous, order;
  };
  const double above_quarter = std::sin(kPi / 4 + 1e-3);
  const Case cases[] = {
      {above_quarter, true, 8, 5, 7},  // R/p = 1e6 in the band above pi/2
      {above_quarter, true, 6, 5, 6},  // the order limit cuts it
      {above_quarter, true, 10, 9, 9}, // the order never decreases
      {0.1, true, 8, 3, 4},            // first band: exactly 1e6 gives 4
      {0.1, false, 8, 3, 8},           // a long arc takes the order limit
  };
  double p = 1.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit * 100 + c.previous);
    put(9, {0, 0, 0});
    put(12, {2e6 * c.half, 0, 0});
    params({1e6});
    set_byte(1665, c.short_arc);
    int32_t data[3] = {3, c.limit, c.previous};
    ASSERT_EQ(cerus1(&p, data), 0);
    EXPECT_EQ(data[2], c.order);
    // The ends became the chord midpoint and the half chord, Q = H x T.
    EXPECT_V3(get(109), (V3{1e6 * c.half, 0, 0}));
    EXPECT_V3(get(112), (V3{1e6 * c.half, 0, 0}));
    EXPECT_V3(get(115), (V3{0, -1e6 * c.half, 0}));
  }
  // Through three points with the ends exchanged, the half chord is
  // turned back and the exchange flag cleared.
  put(9, {0, 1, 0});
  put(12, {1, 0, 0});
  put(15, {0.6, 0.8, 0});
  int32_t data[3] = {2, 8, 3};
  ASSERT_EQ(cerus1(&p, data), 0);
  EXPECT_FALSE(byte_set(1667));
  EXPECT_V3(get(112), (V3{0.5, -0.5, 0}));
}


// ------------------------------------------------------ spine planes
TEST(SpinePlanes, NormalPlaneAndNewtonCrossings) {
  kov::test::traces().clear();
  // x = 10 t along a space arc; a bent plane arc y = t^2, x = t.
  const auto line = kov::fx::curve_record({kov::fx::Arc{{0, 10}, {0, 0}, {0, 0}}});
  const auto bent = kov::fx::curve_record({kov::fx::Arc{{0, 1, 0}, {0, 0, 1}, {}}});
  const double* arc = line.data() + 1;
  double plane[4], t = 0.3;
  ASSERT_EQ(plnnor(arc, &t, plane), 0);
  EXPECT_V3((V3{plane[0], plane[1], plane[2]}), (V3{1, 0, 0}));
  EXPECT_NEAR(plane[3], -3.0, 1e-12);
  struct Case {
    const double* arc;
    std::array<double, 4> plane;
    double t;
    int32_t flag;
    V3 point;
  };
  const double n = std::sqrt(1.0 + 1e-6);
  const Case cases[] = {
      {arc, {1, 0, 0, -7}, 0.7, 0, {7, 0, 0}},
      {arc, {1, 0, 0, -10}, 1.0, 0, {10, 0, 0}},
      // A plane almost along the arc: found, but grazing.
      {arc, {0.001 / n, 1 / n, 0, -0.005 / n}, 0.5, 1, {5, 0, 0}},
      // The arc never reaches y = -1: its best point stays off the plane.
      {bent.data() + 1, {0, 1, 0, 1}, 0.0, 2, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plane[3]);
    double tt = 0.0, point[3] = {9, 9, 9};
    int32_t flag = -1;
    const double costol = 0.01, distol = 1e-6;
    ASSERT_EQ(crbplm(c.plane.data(), c.arc, &tt, point, &costol, &distol, &flag), 0);
    EXPECT_EQ(flag, c.flag);
    EXPECT_NEAR(tt, c.t, 1e-9);
    EXPECT_V3((V3{point[0], point[1], point[2]}), c.point);
  }
  EXPECT_TRUE(kov::test::traced(1, "CRBPLM;"));
  EXPECT_TRUE(kov::test::traced(2, "CRBPLM;"));
  // x = t^5 met by the plane x = 0.1 from t = 0.5: the first Newton step
  // overshoots to a point farther off the plane, and the search backs off
  // between its best point and that one until it is nearer again, then
  // goes on to the crossing. (Backing off by more than the way between the
  // two would leave the interval and never come nearer.)
  const auto quintic = kov::fx::curve_record({kov::fx::Arc{{0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}}});
  const double plane5[4] = {1, 0, 0, -0.1}, costol = 0.01, distol = 1e-6;
  double tt = 0.5, point[3];
  int32_t flag = -1;
  ASSERT_EQ(crbplm(plane5, quintic.data() + 1, &tt, point, &costol, &distol, &flag), 0);
  EXPECT_EQ(flag, 0);
  EXPECT_NEAR(tt, std::pow(0.1, 0.2), 1e-9);
  EXPECT_NEAR(point[0], 0.1, 1e-9);
}


// ------------------------------------------------------ conic sections
TEST_F(Sections, ConicControlPointsOfTheCases) {
  put(9, {0, 0, 0});
  put(12, {2, 0, 0});
  put(96, {1, 0, 0});
  // Case 1: shoulder P3, apex P4, the mirror of the apex through the chord
  // midpoint; case 7: the shoulder from a ratio between mirror and apex.
  put(15, {1, 1, 0});
  put(18, {1, 2, 0});
  int32_t data[5] = {1, 8, 5, 5, 1};
  ASSERT_EQ(conus(data), 0);
  EXPECT_V3(get(121), (V3{1, -2, 0}));
  put(15, {1, 2, 0});
  data[0] = 7;
  params({0.75});
  ASSERT_EQ(conus(data), 0);
  EXPECT_V3(get(115), (V3{1, 1, 0}));
  EXPECT_V3(get(118), (V3{1, 2, 0}));
  // Case 9: end tangents at 135 and 45 degrees from W = -y meet at (1, 1).
  data[0] = 9;
  put(15, {1, 0.5, 0});
  params({135, 45});
  ASSERT_EQ(conus(data), 0);
  EXPECT_V3(get(118), (V3{1, 1, 0}));
  EXPECT_V3(get(121), (V3{1, -1, 0}));
  EXPECT_FALSE(byte_set(1665));
  // Parallel end tangents: case 9 goes on with its apex far out along the
  // first tangent; case 10 fails.
  params({135, 135, 0.6});
  ASSERT_EQ(conus(data), 0);
  EXPECT_TRUE(byte_set(1665));
  EXPECT_GT(get(118)[0], 1e3);
  data[0] = 10;
  EXPECT_EQ(conus(data), 1);
  // Case 6 with the apex at the chord midpoint: no distance to the mirror.
  data[0] = 6;
  put(15, {1, 0, 0});
  EXPECT_EQ(conus(data), 1);
  for (int32_t c : {0, 14}) {
    data[0] = c;
    EXPECT_EQ(conus(data), 1);
  }
}

TEST_F(Sections, ConicAnalysisOfAParabolaADegenerateArcAndAFailure) {
  put(9, {0, 0, 0});
  put(12, {2, 0, 0});
  put(15, {1, 1, 0});
  put(18, {1, 2, 0});
  set_byte(1669, true);
  set_byte(1670, true);
  double p = 1e-3;
  int32_t data[5] = {1, 8, 5, 5, 1};
  ASSERT_EQ(conus1(&p, data), 0);
  // The shoulder halfway between the chord midpoint and the apex: R = 0.75.
  EXPECT_NEAR(real(199), 0.75, 1e-12);
  EXPECT_TRUE(byte_set(1668));
  EXPECT_TRUE(byte_set(1669));
  // The frame and equation u (1 - u) - (k2 - k1) u v - k1 v - Psi v^2 = 0.
  EXPECT_V3(get(124), (V3{1, 2, 0}));
  EXPECT_V3(get(112), (V3{2, 0, 0}));
  EXPECT_V3(get(115), (V3{0, 2, 0}));
  EXPECT_V3(get(118), (V3{0, 0, 0.5}));
  EXPECT_NEAR(real(207), 0.75, 1e-12);
  // An apex on the first end: the section is the straight chord.
  put(18, {0, 0, 0});
  data[0] = 1;
  ASSERT_EQ(conus1(&p, data), 0);
  EXPECT_EQ(real(199), 0.0);
  EXPECT_V3(get(112), (V3{2, 0, 0}));
  // A failing case puts the eight flag bytes back.
  const unsigned char pattern[8] = {0xFF, 0, 0xFF, 0, 0, 0xFF, 0, 0xFF};
  std::memcpy(reinterpret_cast<unsigned char*>(utili5) + 1664, pattern, 8);
  put(15, {1, 0, 0});
  data[0] = 6;
  EXPECT_EQ(conus1(&p, data), 1);
  EXPECT_EQ(std::memcmp(reinterpret_cast<unsigned char*>(utili5) + 1664, pattern, 8), 0);
}

TEST(ConicOrder, OutsideTheGridsTheLimitAndTheSecondTableAreTaken) {
  const double p = 1e-3, c = 10.0, limit_r = 0.7, small = 0.05, wide = 0.5, a2 = 1.0;
  const int32_t limit = 9;
  int32_t n = 5, mode = 1;
  conde1(&p, &c, &limit_r, &small, &a2, &limit, &n, &mode);  // an end angle below 5 degrees
  EXPECT_EQ(n, 9);
  EXPECT_EQ(mode, 3);
  // A generous tolerance keeps the order; a tight one raises it to the limit.
  const double loose = 1e3, tight = 1e-12;
  n = 5;
  mode = 1;
  conde1(&loose, &c, &limit_r, &wide, &a2, &limit, &n, &mode);
  EXPECT_EQ(n, 5);
  EXPECT_EQ(mode, 1);
  conde1(&tight, &c, &limit_r, &wide, &a2, &limit, &n, &mode);
  EXPECT_EQ(n, 9);
  EXPECT_EQ(mode, 3);
}

}  // namespace
