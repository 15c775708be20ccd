// Curves turned in place, polynomial curves copied under a matrix and the
// boxes of conics.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "kov/kovcurves.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovfixtures.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"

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
  // A quarter of the circle of radius 2 about (1, 1): it runs back round
  // the plane's normal once turned, over the same quarter.
  const int32_t plane = m.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const int32_t arc = m.circle(plane, 1, 1, 2, 0, kPi / 2);
  for (int32_t c : {line, curve, arc}) {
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
  int32_t kind = 0, frame = 0, record = 0, length = 0;
  ASSERT_EQ(adrcan(&arc, &kind, &frame, &record, &length), 1);
  EXPECT_EQ(kind, -1) << "a circle whose end bound lies below its start";
  // A wire of nothing is no curve.
  const int32_t none = 99999;
  int32_t status = 0;
  EXPECT_EQ(invccv(&none, &status), 1);
  EXPECT_EQ(status, 27);
}

// The polynomial form of a circle or ellipse arc lies on the conic to the
// rounding, between the arc's ends either way round: a quarter of the
// circle of radius 2 about (1, 1), that quarter run back, and a third of
// the ellipse of axes 3 and 1 about (1, 1), its major axis turned by 0.5.
TEST_F(CurveServices, ThePolynomialFormOfAConicLiesOnIt) {
  const int32_t plane = m.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  struct Case {
    const char* what;
    std::array<double, 7> conic;
  };
  const double e = std::sqrt(1.0 - 1.0 / 9.0);
  for (const Case& c : {Case{"a quarter circle", {0, 1, 1, 2, 0, 0, kPi / 2}},
                        Case{"the quarter run back", {0, 1, 1, 2, 0, kPi / 2, 0}},
                        Case{"a third of an ellipse", {e, 1, 1, 3, 0.5, -1.0, 2 * kPi / 3 - 1.0}}}) {
    SCOPED_TRACE(c.what);
    const int32_t conic = m.conic(plane, c.conic);
    // On the conic: the ellipse's own equation in its axes.
    const double a = c.conic[3], b = a * std::sqrt(1 - c.conic[0] * c.conic[0]), th = c.conic[4];
    auto off = [&](const double* p) {
      const double x = p[0] - 1, y = p[1] - 1, u = x * std::cos(th) + y * std::sin(th),
                   v = -x * std::sin(th) + y * std::cos(th);
      return std::hypot(u / a, v / b) - 1.0;
    };
    const std::vector<double> want = ends(conic);
    int32_t elrec = 0, form = 0, range = 0, status = -1;
    const int32_t option = 0;
    ASSERT_EQ(adrcrg(&conic, &option, &elrec, &form, &range, &status), 0);
    const double* f = kov::shw::record(form);
    const int32_t arcs = kov::curves::field(f, 1, 1);
    ASSERT_GE(arcs, 4) << "a sixteenth of a turn at most an arc";
    for (int32_t k = 1; k <= arcs; ++k)
      for (double t : {0.0, 0.25, 0.5, 0.75, 1.0}) {
        double p[3];
        ASSERT_EQ(coutap(f, &k, &t, p), 0);
        EXPECT_NEAR(off(p), 0.0, 1e-13) << k << " " << t;
        EXPECT_NEAR(p[2], 0.0, 1e-13);
        for (int q = 0; q < 3; ++q) {
          if (k == 1 && t == 0.0) {
            EXPECT_NEAR(p[q], want[static_cast<std::size_t>(q)], 1e-12) << "from its start";
          }
          if (k == arcs && t == 1.0) {
            EXPECT_NEAR(p[q], want[3u + q], 1e-12) << "to its end";
          }
        }
      }
  }
}

// The arc range of a curve, as the continuity checks ask it: a line's
// arc 1 between its limits, a polynomial curve's range, a conic's arc 1
// between its bounds (either way round); the arc count of a conic is not
// served.
TEST_F(CurveServices, TheArcRangeOfALineACurveAndAConic) {
  const int32_t plane = m.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  struct Case {
    const char* what;
    int32_t curve;
    std::vector<double> range;
  };
  const std::vector<Case> cases = {
      {"a line", m.line({0, 0, 0}, {1, 0, 0}, 0.5, 2.0), {1, 1, 0.5, 2.0}},
      {"a polynomial curve",
       m.curve(kov::fx::curve_record({Arc{{0, 1}, {0, 0}, {0, 0}}, Arc{{1, 1}, {0, 1}, {0, 0}}}),
               kov::fx::range_record(1, 0.5, 2, 1.0)),
       {1, 2, 0.5, 1.0}},
      {"a circle arc", m.circle(plane, 1, 1, 2, 0, kPi / 2), {1, 1, 0, kPi / 2}},
      {"an arc running back", m.circle(plane, 1, 1, 2, kPi, kPi / 4), {1, 1, kPi, kPi / 4}},
      {"a whole circle", m.circle(plane, 0, 0, 1), {1, 1, 0, 2 * kPi}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int32_t object : {c.curve, m.id(c.curve)}) {
      int32_t first = 0, last = 0, status = -1;
      double t0 = 0, t1 = 0;
      ASSERT_EQ(yprlel(&object, &first, &last, &t0, &t1, &status), 0);
      EXPECT_EQ(status, 0);
      EXPECT_EQ(std::vector<double>({double(first), double(last), t0, t1}), c.range);
    }
  }
  int32_t arcs = 0, status = 0;
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(ysrnar(&cases[2].curve, &arcs, &status), 1);
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, 3999);
  const int32_t none = 99999;
  int32_t first = 0, last = 0;
  double t0 = 0, t1 = 0;
  EXPECT_EQ(yprlel(&none, &first, &last, &t0, &t1, &status), 1);
  EXPECT_EQ(status, 27);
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

// The iso-curves of a patchwork record held in a work table, in the
// record's own parameters, and the (u, v) that uvare reads back from such
// a table, which no element holds.
TEST(IsoCurves, APatchworkRecordsIsoCurveInItsOwnParametersIsReadBackFromItsTable) {
  Model m;
  std::vector<kov::fx::Patch> patches;
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 3; ++j) patches.push_back(kov::fx::flat_patch({1.0 * j, 1.0 * i, 0}, {1, 0, 0}, {0, 1, 0}));
  const std::vector<double> record = kov::fx::patchwork_record(2, 3, patches);
  const int32_t real = 3, words = static_cast<int32_t>(record.size()), side_words = 1 + 6 * 3;
  int32_t handle = 0, index = 0, side_handle = 0, side_index = 0;
  ASSERT_EQ(altes(data, &real, &words, &index, &handle), 0);
  ASSERT_EQ(altes(data, &real, &side_words, &side_index, &side_handle), 0);
  double* held = kov::legacy_elem(data, index);
  std::memcpy(held, record.data(), record.size() * sizeof(double));
  double* side = kov::legacy_elem(data, side_index);
  const int32_t address = side_index - kov::shw::records_offset();
  struct Case {
    const char* name;
    int32_t direction, patch;
    double value;
    int32_t length, arcs, arc;
    double t, uv[2];
    int32_t ij[2];
  };
  const Case cases[] = {
      {"direction 0: u fixed across the columns of row 2", 0, 2, 0.25, 19, 3, 2, 0.5, {0.25, 0.5}, {2, 2}},
      {"direction 1: v fixed along the rows of column 3", 1, 3, 0.75, 13, 2, 2, 0.4, {0.4, 0.75}, {2, 3}},
  };
  for (const Case& c : cases) {
    int32_t length = 0, arcs = 0;
    ASSERT_EQ(areiso(reinterpret_cast<const int32_t*>(held), &c.direction, &c.value, &c.patch, side, &length, &arcs),
              0)
        << c.name;
    EXPECT_EQ(length, c.length) << c.name;
    EXPECT_EQ(arcs, c.arcs) << c.name;
    double u = -9, v = -9;
    int32_t i = 0, j = 0;
    ASSERT_EQ(uvare(&address, &c.t, &c.arc, &u, &v, &i, &j), 0) << c.name;
    EXPECT_DOUBLE_EQ(u, c.uv[0]) << c.name;
    EXPECT_DOUBLE_EQ(v, c.uv[1]) << c.name;
    EXPECT_EQ(i, c.ij[0]) << c.name;
    EXPECT_EQ(j, c.ij[1]) << c.name;
  }
  // A patch outside the record, and a table without a curve's layout.
  int32_t length = 0, arcs = 0;
  const int32_t across = 0, third_row = 3;
  const double at = 0.5;
  EXPECT_EQ(areiso(reinterpret_cast<const int32_t*>(held), &across, &at, &third_row, side, &length, &arcs), 1);
  // A number that names no element, passed from the caller's own storage,
  // is refused as an element and never read past: its value read as a
  // record's counts would be one row and one column.
  const int32_t no_element = 65537;
  EXPECT_EQ(areiso(&no_element, &across, &at, &third_row, side, &length, &arcs), 1);
  std::memset(side, 0, side_words * sizeof(double));
  const int32_t arc = 1;
  double u = 0, v = 0;
  int32_t i = 0, j = 0;
  EXPECT_EQ(uvare(&address, &at, &arc, &u, &v, &i, &j), 1);
  detes(&side_handle);
  detes(&handle);
}

}  // namespace
