// The curve beside a curve drawn on a plane at a distance: a straight curve
// stays one straight arc at the distance on the chosen side; a curved one
// (the parabola y = x^2 / 10, whose smallest radius of curvature is 5 at
// its vertex) is drawn again through points at the distance, refused
// beyond that radius on the side it bends to, any distance on the other.
// The plane's frame is skewed (U = (2, 0, 0), V = (1, 1, 0)) so that the
// curves' parameters are not the plane's orthonormal coordinates.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "cdbtable.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovfixtures.h"
#include "kovgeneration.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "poolcount.h"
#define KOV_TRACEHOOK_READER
#include "tracehook.h"

namespace {

class PlaneOffset : public ::testing::Test {
 protected:
  kov::fx::Model m;
  int32_t plane = 0, line = 0, parabola = 0;
  void SetUp() override {
    m.tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 1e-9});
    plane = m.plane({0, 0, 0}, {2, 0, 0}, {1, 1, 0});
    // Space (x, y) is (2u + v, v): u = (x - y) / 2, v = y.
    // The segment from (0, 0) to (4, 0).
    line = m.face_curve(plane, kov::fx::face_curve_record({{1, 1, {0, 2}, {0, 0}}}),
                        kov::fx::range_record(1, 0.0, 1, 1.0));
    // x = -1 + 2t, y = x^2 / 10.
    parabola = m.face_curve(plane, kov::fx::face_curve_record({{1, 1, {-0.55, 1.2, -0.2}, {0.1, -0.4, 0.4}}}),
                            kov::fx::range_record(1, 0.0, 1, 1.0));
    kov::test::traces().clear();
  }
  void TearDown() override { EXPECT_TRUE(kov::fx::verify().empty()); }

  // The space point of arc n of a curve on the plane at local t.
  std::array<double, 3> at(int32_t curve, int n, double t) {
    const double* r = m.record(curve, 2);
    int32_t w = 2;
    for (int k = 1; k < n; ++k) w += kov::load<int16_t>(r, 8u * static_cast<unsigned>(w - 1));
    const int nc = kov::load<int16_t>(r, 8u * static_cast<unsigned>(w - 1) + 2);
    double u = 0, v = 0;
    for (int k = nc - 1; k >= 0; --k) u = u * t + r[w + 1 + k], v = v * t + r[w + 1 + nc + k];
    return {2 * u + v, v, 0.0};
  }
  int arcs(int32_t curve) { return kov::load<int16_t>(m.record(curve, 2), 0); }
  void erase(int32_t curve) {
    int32_t st = 0;
    mbueff(&curve, &st);
  }
};

bool has_trace(int32_t code, const std::string& tag) {
  for (const auto& [c, n] : kov::test::traces())
    if (c == code && n.rfind(tag, 0) == 0) return true;
  return false;
}

TEST_F(PlaneOffset, ALineStaysOneStraightArcOnTheChosenSide) {
  const struct {
    double limit, y;
  } cases[] = {{1.0, 0.5}, {-1.0, -0.5}, {0.0, -0.5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limit);
    const int32_t before = kov::test::pool_blocks(1);
    const double d = 0.5;
    int32_t out = -1, status = -1;
    EXPECT_EQ(toofcr(&line, &d, &c.limit, &out, &status), 0);
    ASSERT_EQ(status, 0) << kov::test::trace_dump();
    ASSERT_NE(out, 0);
    int32_t type = 0, subtype = 0, support = 0, kind = 0;
    lectyp(&out, &type, &subtype);
    EXPECT_EQ(type, 249);
    ASSERT_EQ(recfon(&out, &support, &kind), 0);
    EXPECT_EQ(support, plane);
    ASSERT_EQ(arcs(out), 1);
    EXPECT_EQ(kov::load<int16_t>(m.record(out, 2), 8 + 2), 2) << "a straight arc";
    double ends[6];
    int32_t st = 0;
    ASSERT_EQ(tmnext(&out, ends, &st), 0);
    const double want[6] = {0, c.y, 0, 4, c.y, 0};
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(ends[k], want[k], 1e-12) << k;
    // Its range: arc 1 to its arc count, 0.0 to 1.0.
    const double* range = m.record(out, 3);
    EXPECT_EQ(kov::load<int16_t>(range, 0), 1);
    EXPECT_EQ(kov::load<int16_t>(range, 2), 1);
    EXPECT_EQ(range[1], 0.0);
    EXPECT_EQ(range[2], 1.0);
    erase(out);
    EXPECT_EQ(kov::test::pool_blocks(1), before) << "every work table given back";
  }
}

TEST_F(PlaneOffset, ACurveIsRefusedBeyondItsSmallestRadiusOnTheSideItBendsTo) {
  // The parabola bends to its left (towards (0, 5)): up to 5 there, any
  // distance on its right.
  const struct {
    double d, limit;
    int32_t status;
  } cases[] = {{5.0, 1.0, 0}, {5.1, 1.0, 23}, {1.0, 1.0, 0}, {100.0, -1.0, 0}, {1.0, 0.0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.d) + " " + std::to_string(c.limit));
    kov::test::traces().clear();
    const int32_t before = kov::test::pool_blocks(1), elements = static_cast<int32_t>(kov::cdb::table().size());
    int32_t out = -1, status = -1;
    EXPECT_EQ(toofcr(&parabola, &c.d, &c.limit, &out, &status), 0);
    EXPECT_EQ(status, c.status) << kov::test::trace_dump();
    if (c.status != 0) {
      EXPECT_EQ(kov::test::pool_blocks(1), before) << "every work table given back";
      EXPECT_EQ(out, 0);
      EXPECT_TRUE(has_trace(7000 + c.status, "TOOFCR")) << kov::test::trace_dump();
      EXPECT_EQ(static_cast<int32_t>(kov::cdb::table().size()), elements) << "nothing made";
      continue;
    }
    ASSERT_NE(out, 0);
    ASSERT_EQ(arcs(out), 16);
    // Each arc starts at the point of the parabola moved by d along its
    // normal on that side: x = s, normal (-s / 5, 1) / |.|.
    const double side = c.limit > 0.0 ? 1.0 : -1.0;
    for (int n = 1; n <= 17; ++n) {
      const double s = -1.0 + 2.0 * (n - 1) / 16.0, len = std::hypot(s / 5.0, 1.0);
      const double want[2] = {s - side * c.d * s / 5.0 / len, s * s / 10.0 + side * c.d / len};
      const auto p = n <= 16 ? at(out, n, 0.0) : at(out, 16, 1.0);
      EXPECT_NEAR(p[0], want[0], 1e-12) << n;
      EXPECT_NEAR(p[1], want[1], 1e-12) << n;
    }
    // Between the samples the arcs stay near the distance.
    const auto mid = at(out, 4, 0.5);
    const double s = -1.0 + 2.0 * 3.5 / 16.0, len = std::hypot(s / 5.0, 1.0);
    EXPECT_NEAR(mid[0], s - side * c.d * s / 5.0 / len, 1e-3 * c.d);
    EXPECT_NEAR(mid[1], s * s / 10.0 + side * c.d / len, 1e-3 * c.d);
    erase(out);
    EXPECT_EQ(kov::test::pool_blocks(1), before) << "every work table given back";
  }
}

TEST_F(PlaneOffset, ACurveNotDrawnOnAPlaneIsRefused) {
  // A line element has no curve on a support: step 1 with 27.
  const int32_t wire = m.line({0, 0, 0}, {1, 0, 0}, 0.0, 1.0);
  const double d = 1.0, limit = 1.0;
  int32_t out = -1, status = -1;
  EXPECT_EQ(toofcr(&wire, &d, &limit, &out, &status), 0);
  EXPECT_EQ(status, 27);
  EXPECT_EQ(out, 0);
  EXPECT_TRUE(has_trace(1027, "TOOFCR")) << kov::test::trace_dump();
}

}  // namespace
