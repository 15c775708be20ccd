// The meetings, lengths and points of curves on one plane (xararp, xarapa,
// longa2, arives) and the crossings of a contour that tovfc1 counts when
// no answer is scripted.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kovcdbentity.h"
#include "kovfixtures.h"
#include "kovgeometry_sections.h"
#include "kovtopology.h"

using kov::fx::Model;

namespace {

// Checks where curves in the plane z = 0 meet each other or themselves, how long they are, and
// whether the sides of a contour cross. Meeting points come back as packed coordinate triples, up
// to a capacity the caller states. A refused request returns 1 with the reason in the status: 50
// for lack of room, 27 for an unknown element.
struct SectionArcs : ::testing::Test {
  Model m;
  void SetUp() override { m.tolerance_set({1e-6, 1e-6, 1e6, 1e-12}); }
  void TearDown() override { EXPECT_TRUE(kov::fx::verify().empty()); }
};

TEST_F(SectionArcs, MeetingsOfTwoLines) {
  const int32_t base = m.line({0, 0, 0}, {1, 0, 0}, 0.0, 2.0);
  struct Case {
    const char* what;
    int32_t other;
    int32_t count;
    std::vector<double> points;
  };
  // The base covers x = 0 to 2. The overlapping line covers 1 to 4, so the shared stretch is 1 to
  // 2 and its two ends are the points; the count of 200 marks this case and is no number of
  // points, as p has room for 10. The last line shares only x = 2 and counts as a plain meeting.
  const std::vector<Case> cases = {
      {"crossing", m.line({1, -1, 0}, {0, 1, 0}, 0.0, 2.0), 1, {1, 0, 0}},
      {"meeting at an end", m.line({2, 0, 0}, {0, 1, 0}, 0.0, 1.0), 1, {2, 0, 0}},
      {"apart", m.line({0, 1, 0}, {1, 0, 0}, 0.0, 2.0), 0, {}},
      {"overlapping", m.line({1, 0, 0}, {1, 0, 0}, 0.0, 3.0), 200, {1, 0, 0, 2, 0, 0}},
      {"touching end to end along one line", m.line({2, 0, 0}, {1, 0, 0}, 0.0, 1.0), 1, {2, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const double tol = 1e-6;
    const int32_t capacity = 10;
    int32_t count = -1, st = -1;
    double p[30] = {};
    EXPECT_EQ(xararp(&base, &c.other, &tol, &capacity, &count, p, &st), 0);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(count, c.count);
    for (std::size_t k = 0; k < c.points.size(); ++k) EXPECT_NEAR(p[k], c.points[k], 1e-9) << k;
  }
  // More points than room: 50.
  const int32_t other = cases[0].other, none = 0;
  const double tol = 1e-6;
  int32_t count = 0, st = 0;
  double p[3];
  // The crossing pair has one point to report, so a capacity of 0 is already too small.
  EXPECT_EQ(xararp(&base, &other, &tol, &none, &count, p, &st), 1);
  EXPECT_EQ(st, 50);
}

TEST_F(SectionArcs, ACircleMeetsItselfOnlyWhereItCloses) {
  const int32_t plane = m.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const int32_t circle = m.circle(plane, 0.0, 0.0, 1.0);
  const double tol = 1e-6;
  const int32_t capacity = 10;
  int32_t count = -1, st = -1;
  double p[30];
  // The full circle starts and ends at (1, 0, 0), and that closing point is reported once.
  EXPECT_EQ(xarapa(&circle, &tol, &capacity, &count, p, &st), 0);
  EXPECT_EQ(count, 1);
  EXPECT_NEAR(p[0], 1.0, 1e-9);
  double length = 0.0;
  EXPECT_EQ(longa2(&circle, &length, &st), 0);
  // 32 chords give 64 sin(pi / 32), about 6.273 against 6.283, hence the margin of 0.02.
  EXPECT_NEAR(length, 2.0 * M_PI, 0.02) << "32 chords";
  const int32_t line = m.line({0, 0, 0}, {0, 1, 0}, -1.0, 2.0);
  EXPECT_EQ(longa2(&line, &length, &st), 0);
  EXPECT_DOUBLE_EQ(length, 3.0);
  const int32_t nothing = 987654;
  EXPECT_EQ(longa2(&nothing, &length, &st), 1);
  EXPECT_EQ(st, 27);
}

TEST_F(SectionArcs, UnscriptedContourCheckCountsCrossings) {
  // The direction is divided by the length l, so the range 0 to l ends exactly on b; a and b must
  // differ. The side is returned as an id, which is what tovfc1 is given.
  auto side = [&](kov::fx::Vec3 a, kov::fx::Vec3 b) {
    const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    return m.id(m.line(a, {d[0] / l, d[1] / l, d[2] / l}, 0.0, l));
  };
  // Neighbouring sides share corners, and the flag of 0 shows that these do not count as
  // crossings. In the bowtie, the second and fourth sides cross at (0.5, 0.5).
  const std::vector<int32_t> square = {side({0, 0, 0}, {1, 0, 0}), side({1, 0, 0}, {1, 1, 0}),
                                       side({1, 1, 0}, {0, 1, 0}), side({0, 1, 0}, {0, 0, 0})};
  const std::vector<int32_t> bowtie = {side({0, 0, 0}, {1, 0, 0}), side({1, 0, 0}, {0, 1, 0}),
                                       side({0, 1, 0}, {1, 1, 0}), side({1, 1, 0}, {0, 0, 0})};
  const double tol = 1e-6;
  const int32_t four = 4;
  int32_t flag = -1, st = -1;
  EXPECT_EQ(tovfc1(&four, square.data(), &tol, &flag, &st), 0);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(tovfc1(&four, bowtie.data(), &tol, &flag, &st), 0);
  EXPECT_EQ(flag, 1) << "the two diagonals cross once";
  const int32_t bad[1] = {987654}, one = 1;
  EXPECT_EQ(tovfc1(&one, bad, &tol, &flag, &st), 1);
  EXPECT_EQ(st, 27);
}

}  // namespace
