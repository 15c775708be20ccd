// The geometry stand-in's checks of edges and curves for the validation of
// volumes: the gap between two curves, the face curve on its support and
// the defects of a polynomial curve.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kovfixtures.h"
#include "kovgeometry.h"

using kov::fx::Arc;
using kov::fx::FaceArc;
using kov::fx::Model;

namespace {

// Runs three curve checks on small elements built in a model and compares the answers with known
// values. The return value and the status tell whether a check could be carried out; a separate
// output holds what it found. A defect is thus a finding with return 0 and status 0, while an
// element that cannot be checked gives 1 and 27. After each test, verify must have nothing to
// report.
class EdgeChecks : public ::testing::Test {
 protected:
  void SetUp() override { m.tolerance_set({1e-6, 1e-9}); }
  void TearDown() override { EXPECT_EQ(kov::fx::verify(), std::vector<std::string>{}); }
  Model m;
};

TEST_F(EdgeChecks, TheGapIsTheGreatestDistanceBetweenTwoCurves) {
  const int32_t plane = m.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const int32_t along = m.line({0, 0, 0}, {1, 0, 0}, 0.0, 2.0);
  struct Case {
    const char* what;
    int32_t other;
    double gap, within;
  };
  // The first case runs from x = 2 back to 0, so direction alone makes no gap. In the third, the
  // end at x = 2 is 0.5 from the nearest point, x = 1.5. The half circle about (1, 0) reaches (1,
  // 1), 1 from the segment.
  for (const Case& c : {
           Case{"the same segment", m.line({2, 0, 0}, {-1, 0, 0}, 0.0, 2.0), 0.0, 1e-12},
           Case{"a parallel segment 0.5 away", m.line({0, 0.5, 0}, {1, 0, 0}, 0.0, 2.0), 0.5, 1e-12},
           Case{"a shorter segment: the uncovered end counts", m.line({0, 0, 0}, {1, 0, 0}, 0.0, 1.5), 0.5, 1e-12},
           // The half circle over the segment bulges by its radius.
           Case{"a half circle on the same ends", m.circle(plane, 1.0, 0.0, 1.0, 0.0, 3.141592653589793), 1.0, 1e-3},
       }) {
    double gap = -1.0;
    int32_t status = -1;
    ASSERT_EQ(wsdass(&along, &c.other, &gap, &status), 0) << c.what;
    EXPECT_EQ(status, 0) << c.what;
    EXPECT_NEAR(gap, c.gap, c.within) << c.what;
    // The swapped call is compared with the first result, not the table, so even the half circle
    // is held to 1e-12 here.
    double back = -1.0;
    ASSERT_EQ(wsdass(&c.other, &along, &back, &status), 0) << c.what;
    EXPECT_NEAR(back, gap, 1e-12) << c.what << ": the gap does not depend on the order";
  }
  const int32_t point = m.point({0, 0, 0});
  double gap = -1.0;
  int32_t status = 0;
  // A point is not a curve: the call is refused and gap keeps its starting -1.
  EXPECT_EQ(wsdass(&along, &point, &gap, &status), 1);
  EXPECT_EQ(status, 27);
  EXPECT_EQ(gap, -1.0);
}

TEST_F(EdgeChecks, AFaceCurveIsSoundWhenItEvaluatesOnItsSupportFromEndToEnd) {
  const int32_t plane = m.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const auto arc = kov::fx::face_curve_record({FaceArc{1, 1, {0.0, 1.0}, {0.0, 0.5}}});
  // The record holds one arc, u = t and v = t / 2. This range stays on it; the next one ends on
  // arc 2.
  const int32_t sound = m.face_curve(plane, arc, kov::fx::range_record(1, 0.0, 1, 1.0));
  // A range on an arc the record lacks.
  const int32_t past = m.face_curve(plane, arc, kov::fx::range_record(1, 0.0, 2, 1.0));
  const int32_t line = m.line({0, 0, 0}, {0, 0, 1}, 0.0, 1.0);
  struct Case {
    const char* what;
    int32_t edge, code;
  };
  for (const Case& c : {Case{"a face curve on its plane", sound, 0}, Case{"a line edge", line, 0},
                        Case{"a range past the arcs", past, 186}}) {
    int32_t code = -1, status = -1;
    ASSERT_EQ(tstla2(&c.edge, &code, &status), 0) << c.what;
    EXPECT_EQ(status, 0) << c.what;
    EXPECT_EQ(code, c.code) << c.what;
  }
  const int32_t none = 987654;
  int32_t code = -1, status = 0;
  EXPECT_EQ(tstla2(&none, &code, &status), 1);
  EXPECT_EQ(status, 27);
}

TEST_F(EdgeChecks, APolynomialCurveIsCheckedForBreaksAndDegenerateArcs) {
  const auto two = [&](const Arc& a, const Arc& b) {
    // The range spans both arcs, and vercou is given the geometry element under the curve, not the
    // curve itself.
    return m.geometry(m.curve(kov::fx::curve_record({a, b}), kov::fx::range_record(1, 0.0, 2, 1.0)));
  };
  const Arc first{{0, 1}, {0, 0}, {0, 0}};  // (0,0,0) to (1,0,0)
  struct Case {
    const char* what;
    int32_t curve, code;
  };
  // The first arc ends at (1, 0, 0). A second one from x = 1.1 leaves a break, code 88; one with
  // only constant terms joins up but has no length, code 27. That 27 is a finding, unlike the
  // status 27 of a refused call.
  for (const Case& c : {
           Case{"two arcs that meet", two(first, Arc{{1, 1}, {0, 1}, {0, 0}}), 0},
           Case{"a second arc that starts 0.1 away", two(first, Arc{{1.1, 1}, {0, 1}, {0, 0}}), 88},
           Case{"a second arc that stays at one point", two(first, Arc{{1, 0}, {0, 0}, {0, 0}}), 27},
       }) {
    int32_t code = -1, status = -1;
    ASSERT_EQ(vercou(&c.curve, &code, &status), 0) << c.what;
    EXPECT_EQ(status, 0) << c.what;
    EXPECT_EQ(code, c.code) << c.what;
  }
  const int32_t line = m.line({0, 0, 0}, {1, 0, 0}, 0.0, 1.0);
  int32_t code = -1, status = -1;
  ASSERT_EQ(vercou(&line, &code, &status), 0);
  EXPECT_EQ(code, 186) << "not a polynomial curve";
  const int32_t none = 987654;
  EXPECT_EQ(vercou(&none, &code, &status), 1);
  EXPECT_EQ(status, 27);
}

}  // namespace
