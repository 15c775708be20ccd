// Curves turned in place, polynomial curves copied under a matrix and the
// boxes of conics.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovfixtures.h"
#include "kovgeometry.h"

using kov::fx::Arc;
using kov::fx::Model;

namespace {

constexpr double kPi = 3.141592653589793;

class CurveServices : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_EQ(kov::fx::verify(), std::vector<std::string>{}); }
  std::vector<double> ends(int32_t curve) {
    std::vector<double> e(6);
    int32_t status = 0;
    EXPECT_EQ(tmnext(&curve, e.data(), &status), 0);
    return e;
  }
  Model m;
};

TEST_F(CurveServices, ACurveTurnedRunsFromItsEndToItsStart) {
  const int32_t line = m.line({0, 0, 0}, {1, 0, 0}, 0.5, 2.0);
  const int32_t curve = m.curve(kov::fx::curve_record({Arc{{0, 1}, {0, 0}, {0, 0}}, Arc{{1, 1}, {0, 1}, {0, 0}}}),
                                kov::fx::range_record(1, 0.5, 2, 1.0));
  for (int32_t c : {line, curve}) {
    const std::vector<double> before = ends(c);
    int32_t status = -1;
    ASSERT_EQ(invccv(&c, &status), 0);
    EXPECT_EQ(status, 0);
    const std::vector<double> after = ends(c);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(after[k], before[3 + k], 1e-12);
      EXPECT_NEAR(after[3 + k], before[k], 1e-12);
    }
  }
  const int32_t plane = m.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const int32_t circle = m.circle(plane, 0, 0, 1);
  int32_t status = 0;
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(invccv(&circle, &status), 1);
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, 3999);
}

TEST_F(CurveServices, APolynomialCurveIsCopiedUnderTheMatrix) {
  const int32_t curve = m.curve(kov::fx::curve_record({Arc{{0, 1}, {0, 0}, {0, 1}}}), kov::fx::range_record(1, 0.0, 1, 1.0));
  // A quarter turn about z, then a shift of (0, 0, 5).
  const double matrix[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 0, 0, 5};
  int32_t copy = 0, status = -1;
  ASSERT_EQ(dplccv(&curve, matrix, &copy, &status), 0);
  EXPECT_EQ(status, 0);
  ASSERT_NE(copy, curve);
  const std::vector<double> e = ends(copy);
  const std::vector<double> want = {0, 0, 5, 0, 1, 6};
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(e[static_cast<std::size_t>(k)], want[static_cast<std::size_t>(k)], 1e-12);
}

TEST_F(CurveServices, AConicsBoxReachesItsExtremes) {
  const int32_t plane = m.plane({1, 2, 3}, {1, 0, 0}, {0, 1, 0});
  struct Case {
    const char* what;
    double a1, a2;
    std::vector<double> low, high;
  };
  for (const Case& c : {Case{"a whole circle", 0.0, 2 * kPi, {-1, 0, 3}, {3, 4, 3}},
                        Case{"a half from the top", kPi / 2, 3 * kPi / 2, {-1, 0, 3}, {1, 4, 3}},
                        Case{"a small arc inside a quadrant", 0.1, 0.2, {1 + 2 * std::cos(0.2), 2 + 2 * std::sin(0.1), 3},
                             {1 + 2 * std::cos(0.1), 2 + 2 * std::sin(0.2), 3}}}) {
    const int32_t circle = m.circle(plane, 0, 0, 2, c.a1, c.a2);
    int32_t id = m.id(circle), status = -1;
    double low[3], high[3];
    ASSERT_EQ(ysrxyz(&id, low, high, &status), 0) << c.what;
    EXPECT_EQ(status, 0) << c.what;
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(low[k], c.low[static_cast<std::size_t>(k)], 1e-12) << c.what;
      EXPECT_NEAR(high[k], c.high[static_cast<std::size_t>(k)], 1e-12) << c.what;
    }
  }
}

}  // namespace

namespace {

// The refit's form of the arc lengths: the length of each arc over its
// whole interval and the arcs' breakpoints; curves of different arc
// counts are refused.
TEST(CurveArcLengths, EachArcsLengthAndItsBreakpoints) {
  Model m;
  // A straight arc of length 2, then the parabola (t, t^2) from the origin
  // to (1, 1).
  const std::vector<double> curve =
      kov::fx::curve_record({Arc{{0, 2, 0}, {0, 0, 0}, {0, 0, 0}}, Arc{{2, 1, 0}, {0, 0, 1}, {0, 0, 0}}});
  const double tolerance = 1e-6;
  double part16[2 * 24] = {}, lengths[24] = {};
  int32_t count = -1, status = -1;
  ASSERT_EQ(wocpar(&tolerance, curve.data(), curve.data(), &count, part16, lengths, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(count, 2);
  EXPECT_NEAR(lengths[0], 2.0, 1e-12);
  EXPECT_NEAR(lengths[1], (2.0 * std::sqrt(5.0) + std::asinh(2.0)) / 4.0, 1e-9);
  int16_t arcs[3] = {};
  for (int k = 0; k < 3; ++k) std::memcpy(&arcs[k], &part16[2 * k + 1], sizeof(int16_t));
  EXPECT_EQ(std::vector<int16_t>(arcs, arcs + 3), (std::vector<int16_t>{1, 2, 2}));
  EXPECT_EQ(part16[4], 1.0);

  const std::vector<double> one = kov::fx::curve_record({Arc{{0, 1}, {0, 0}, {0, 0}}});
  EXPECT_EQ(wocpar(&tolerance, curve.data(), one.data(), &count, part16, lengths, &status), 1);
  EXPECT_EQ(status, 186);
  EXPECT_EQ(count, 0);
}

TEST_F(CurveServices, TheRecordsOfACurveDrawnOnASupportAndOfTheSupport) {
  // A face curve itself, and a wire whose geometry holds it on chain 124,
  // give its records 2 and 3 and the support's record 2; a wire without
  // one, or with one that names no support, answers 2 with 0s.
  const int32_t surface = m.surface(
      kov::fx::patchwork_record(1, 1, {kov::fx::flat_patch({0, 0, 0}, {1, 0, 0}, {0, 1, 0})}));
  const int32_t face = m.face_curve(surface, kov::fx::face_curve_record({kov::fx::FaceArc{1, 1, {0.5, 0}, {0, 1}}}),
                                    kov::fx::range_record(1, 0.0, 1, 1.0));
  const int32_t wire = m.curve(kov::fx::curve_record({Arc{{0.5, 0}, {0, 1}, {0, 0}}}), kov::fx::range_record(1, 0, 1, 1));
  const int32_t bare = m.curve(kov::fx::curve_record({Arc{{0.5, 0}, {0, 1}, {0, 0}}}), kov::fx::range_record(1, 0, 1, 1));
  m.chain(124, m.geometry(wire), {face});
  for (int32_t element : {face, wire}) {
    int32_t records[3] = {-1, -1, -1}, status = -1;
    ASSERT_EQ(adrcrv(&element, records, &status), 1);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(kov::shw::record(records[0]), m.record(face, 2));
    EXPECT_EQ(kov::shw::record(records[1]), m.record(face, 3));
    EXPECT_EQ(kov::shw::record(records[2]), m.record(surface, 2));
  }
  for (int32_t element : {bare, surface}) {
    int32_t records[3] = {-1, -1, -1}, status = -1;
    EXPECT_EQ(adrcrv(&element, records, &status), 2);
    EXPECT_EQ(records[0], 0);
    EXPECT_EQ(records[1], 0);
    EXPECT_EQ(records[2], 0);
  }
}

}  // namespace
