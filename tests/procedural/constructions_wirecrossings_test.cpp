// The points where two wires meet (gsoxm2, gsoxm22): lines and circles as
// the geometry computes them, conics and special answers from the script,
// the relation codes, the refusals and the stack the caller owns.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "cdbtable.h"
#include "kovcdbentity.h"
#include "kovconstructions.h"
#include "kovfixtures.h"
#include "kovlxgutil_results.h"
#include "kovlxsystem.h"
#include "poolcount.h"
#include "toposcript.h"

using kov::fx::Model;
using kov::fx::verify;

namespace {

using P = std::array<double, 3>;

// Clears the script on entry and again on exit, so an answer that one test leaves unused cannot be
// taken by a call in the next.
struct WireModel : Model {
  WireModel() {
    tolerance_set({1e-7, 1e-6, 1000.0, 1e-12, 1e-6});
    kov::topo::clear_script();
  }
  ~WireModel() { kov::topo::clear_script(); }
  // This initializer runs after the base Model is built but before the constructor's body, so the
  // plane is made before the tolerances are set.
  int32_t plane_z0 = plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
};

// The -1 values show an output that the routine did not write. The relation keeps its -1 after
// gsoxm2, which has no such output. The stack must be written as 0 when none is returned, since a
// leftover -1 would count as a stack.
struct Meeting {
  int32_t result = -1, status = -1, count = -1, relation = -1, stack = -1;
  bool kept = false;  // a stack came back
  std::vector<P> points;  // bottom of the stack first
};

// gsoxm22 (or gsoxm2 when `relation` is false); the stack read, its points
// erased and the stack freed.
Meeting meet(WireModel& m, int32_t a, int32_t b, bool relation = true) {
  Meeting r;
  const int32_t context = 0, ia = m.id(a), ib = m.id(b);
  r.result = relation ? gsoxm22(&context, &ia, &ib, &r.count, &r.stack, &r.relation, &r.status)
                      : gsoxm2(&context, &ia, &ib, &r.count, &r.stack, &r.status);
  r.kept = r.stack != 0;
  if (r.stack != 0) {
    int32_t length = 0, n = 0, st = 0;
    gusinf(&r.stack, &length, &n, &st);
    // The count handed back and the length of the stack must agree, or the points read below would
    // not be the ones reported.
    EXPECT_EQ(n, r.count);
    // Stack positions count from 1, the bottom, so points[0] is the entry that was pushed first.
    for (int32_t k = 1; k <= n; ++k) {
      int32_t entity = 0, element = 0;
      gusrea(&r.stack, &k, &entity, &st);
      EXPECT_EQ(giucnz(&entity, &element, &st), 0);
      const double* x = m.record(element, 2);
      r.points.push_back({x[0], x[1], x[2]});
    }
    const int32_t zero = 0;
    // The points are erased through the stack, so this comes before the stack is freed. Their
    // coordinates were copied in the loop, and what a test compares later does not depend on the
    // erased elements.
    gisras(&context, &r.stack, &zero, &st);
    gusend(&r.stack, &st);
  }
  return r;
}

// The bound applies to each coordinate separately and is a hundred times tighter than the model's
// first tolerance, 1e-7. A NaN coordinate makes the comparison false, so it never passes as near.
bool near(const P& a, const P& b) {
  return std::fabs(a[0] - b[0]) < 1e-9 && std::fabs(a[1] - b[1]) < 1e-9 && std::fabs(a[2] - b[2]) < 1e-9;
}

TEST(WireCrossings, TwoLinesAndTheirRelations) {
  WireModel m;
  // The reference line covers x from 0 to 2 on the x axis; whether a crossing lies within its
  // limits is judged against that span.
  const int32_t x = m.line({0, 0, 0}, {1, 0, 0}, 0, 2);
  struct Case {
    const char* what;
    int32_t other;
    int32_t relation;
    std::vector<P> points;
  };
  // With r the direction (r, r, 0) has unit length. From (-1, -1, 0) the line reaches the origin
  // at about 1.414, inside its limits 0 to 2, and there meets the start of the reference line.
  const double r = std::sqrt(0.5);
  // Each relation has its own geometry. The line at x = 5 would cross the axis at (5, 0, 0), past
  // the end at 2, which gives 11 and not 0; the skew line passes over (1, 0, 0) at height 1.
  const Case cases[] = {
      {"crossing within both limits", m.line({1, -1, 0}, {0, 1, 0}, 0, 2), 0, {{1, 0, 0}}},
      {"slanted, crossing at the start", m.line({-1, -1, 0}, {r, r, 0}, 0, 2), 0, {{0, 0, 0}}},
      {"crossing beyond the limits: no point", m.line({5, -1, 0}, {0, 1, 0}, 0, 2), 11, {}},
      {"parallel", m.line({0, 1, 0}, {1, 0, 0}, 0, 2), 12, {}},
      {"on one line", m.line({1, 0, 0}, {-1, 0, 0}, 0, 3), 13, {}},
      {"skew", m.line({1, -1, 1}, {0, 1, 0}, 0, 2), 14, {}},
  };
  // Both totals are taken after the case lines are built, so a later difference can only come from
  // the crossings themselves.
  const std::size_t elements = kov::cdb::table().size();
  const int32_t stacks = kov::test::pool_blocks(0);
  for (const Case& c : cases) {
    Meeting got = meet(m, x, c.other);
    EXPECT_EQ(got.result, 0) << c.what;
    EXPECT_EQ(got.status, 0) << c.what;
    EXPECT_EQ(got.relation, c.relation) << c.what;
    // This has to stop the test on a mismatch, because the next loop uses one index for both
    // lists.
    ASSERT_EQ(got.points.size(), c.points.size()) << c.what;
    for (std::size_t k = 0; k < c.points.size(); ++k) EXPECT_TRUE(near(got.points[k], c.points[k])) << c.what;
  }
  EXPECT_EQ(kov::test::pool_blocks(0), stacks);
  EXPECT_EQ(kov::cdb::table().size(), elements) << "the point beyond the limits is erased";
  // gsoxm2 has no relation: the lines that do not cross give no point.
  Meeting got = meet(m, x, cases[3].other, false);
  // Parallel lines are a success here too: the result is 0 and only the count tells that there is
  // no point.
  EXPECT_EQ(got.result, 0);
  EXPECT_EQ(got.count, 0);
  EXPECT_TRUE(verify().empty());
}

TEST(WireCrossings, LinesAndCirclesInEitherOrder) {
  WireModel m;
  const int32_t unit = m.circle(m.plane_z0, 0, 0, 1);
  const int32_t through = m.line({-2, 0, 0}, {1, 0, 0}, 0, 4);
  const int32_t tangent = m.line({-2, 1, 0}, {1, 0, 0}, 0, 4);
  // It pierces the plane at (0.5, 0, 0), half a radius from the centre, so it touches the disc but
  // not the curve.
  const int32_t across = m.line({0.5, 0, -1}, {0, 0, 1}, 0, 2);  // meets the plane inside the circle
  // The arc runs from (1, 0, 0) to (-1, 0, 0). The line through the centre meets it exactly at its
  // two limits, so the case requires that end points count as on the arc.
  const int32_t half = m.circle(m.plane_z0, 0, 0, 1, 0, 3.141592653589793);  // the upper half
  // Both circles have radius 1 and centres 1 apart, so they meet at x = 0.5 and y = ±sqrt(1 -
  // 0.25) = ±h. The upper half keeps only the point with +h.
  const int32_t shifted = m.circle(m.plane_z0, 1, 0, 1);
  const int32_t upright = m.circle(m.plane({0, 0, 0}, {1, 0, 0}, {0, 0, 1}), 0, 0, 1);
  const double h = std::sqrt(3.0) / 2;
  struct Case {
    const char* what;
    int32_t a, b;
    std::vector<P> points;  // in any order
  };
  const Case cases[] = {
      {"a line through the centre", through, unit, {{-1, 0, 0}, {1, 0, 0}}},
      {"the circle first: swapped", unit, through, {{-1, 0, 0}, {1, 0, 0}}},
      {"a tangent line", tangent, unit, {{0, 1, 0}}},
      {"a line across the plane inside the circle", across, unit, {}},
      {"a line through the ends of the upper half", through, half, {{-1, 0, 0}, {1, 0, 0}}},
      {"two circles one radius apart", unit, shifted, {{0.5, h, 0}, {0.5, -h, 0}}},
      {"the upper half and the shifted circle", half, shifted, {{0.5, h, 0}}},
      {"a circle across the other's plane", unit, upright, {{1, 0, 0}, {-1, 0, 0}}},
  };
  const std::size_t elements = kov::cdb::table().size();
  for (const Case& c : cases) {
    Meeting got = meet(m, c.a, c.b);
    EXPECT_EQ(got.result, 0) << c.what;
    EXPECT_EQ(got.status, 0) << c.what;
    EXPECT_EQ(got.relation, 0) << c.what;
    // Equal sizes together with every wanted point being found make the two sets the same, since
    // the wanted points of a case are distinct.
    ASSERT_EQ(got.points.size(), c.points.size()) << c.what;
    for (const P& want : c.points)
      EXPECT_TRUE(std::any_of(got.points.begin(), got.points.end(), [&](const P& q) { return near(q, want); }))
          << c.what;
  }
  // Coincident circles: the special answer 2361 (relation 20), the stack
  // left with the caller.
  const int32_t again = m.circle(m.plane_z0, 0, 0, 1);
  Meeting got = meet(m, unit, again);
  EXPECT_EQ(got.result, 1);
  EXPECT_EQ(got.status, 2361);
  EXPECT_EQ(got.relation, 20);
  // Here a result of 1 does not mean that there is no stack: a caller must still free it, as meet
  // does.
  EXPECT_TRUE(got.kept);
  EXPECT_EQ(got.count, 0);
  EXPECT_EQ(kov::cdb::table().size(), elements + 2) << "the second circle (wire and geometry)";
  EXPECT_TRUE(verify().empty());
}

TEST(WireCrossings, ScriptedConicsAndLineFailures) {
  WireModel m;
  // These lines are parallel, which computed geometry reports as relation 12, so the 15 expected
  // below can only come from the scripted answer.
  const int32_t line = m.line({0, 0, 0}, {1, 0, 0}, 0, 2), other = m.line({0, 1, 0}, {1, 0, 0}, 0, 2);
  const int32_t conic = m.element(20), conic2 = m.element(21);
  const int32_t stacks = kov::test::pool_blocks(0);
  // A line and a conic that do not meet: success with an empty stack.
  kov::topo::script("gsoxlk", {1, 2393, {}, {}});
  Meeting got = meet(m, conic, line);
  EXPECT_EQ(got.result, 0);
  EXPECT_EQ(got.status, 0);
  EXPECT_EQ(got.count, 0);
  // Two conics meeting at two points: pushed last first.
  kov::topo::script("gsoxkk", {0, 0, {}, {1, 2, 3, 4, 5, 6}});
  got = meet(m, conic, conic2);
  EXPECT_EQ(got.result, 0);
  ASSERT_EQ(got.points.size(), 2u);
  // The six scripted numbers are the points (1, 2, 3) and (4, 5, 6); read from the bottom, the
  // second comes first.
  EXPECT_TRUE(near(got.points[0], {4, 5, 6}));
  EXPECT_TRUE(near(got.points[1], {1, 2, 3}));
  // Unscripted, the host computation fails: its status, the stack freed.
  got = meet(m, line, conic);
  // The gsoxlk answer scripted at the start served a single call, so this line and conic find none
  // left.
  EXPECT_EQ(got.result, 1);
  EXPECT_EQ(got.status, 3999);
  EXPECT_FALSE(got.kept);
  // Two lines failing with 2359 after the code 2: gsoxm22 says relation 15
  // and clears the status; gsoxm2 gives the status.
  kov::topo::script("gsoxll", {1, 2359, {2}, {}});
  got = meet(m, line, other);
  // The result stays 1 although the status is cleared, so a caller of gsoxm22 cannot tell success
  // from the status alone.
  EXPECT_EQ(got.result, 1);
  EXPECT_EQ(got.status, 0);
  EXPECT_EQ(got.relation, 15);
  EXPECT_FALSE(got.kept);
  kov::topo::script("gsoxll", {1, 2359, {2}, {}});
  got = meet(m, line, other, false);
  EXPECT_EQ(got.result, 1);
  EXPECT_EQ(got.status, 2359);
  EXPECT_EQ(kov::test::pool_blocks(0), stacks);
  EXPECT_TRUE(verify().empty());
}

TEST(WireCrossings, PairsRefused) {
  WireModel m;
  const int32_t line = m.line({0, 0, 0}, {1, 0, 0}, 0, 2);
  const int32_t plane_line = m.element(81), plane_circle = m.element(82), plane_curve = m.element(89);
  const int32_t composite = m.element(12), point = m.point({0, 0, 0});
  const int32_t stacks = kov::test::pool_blocks(0);
  struct Case {
    const char* what;
    int32_t a, b, status;
  };
  // The expected status separates the refusals: 27 for a space line with a plane line in either
  // order and for a point, 4 for two plane curves, 3999 for the composite.
  const Case cases[] = {
      {"a space line with a plane line", line, plane_line, 27},
      {"a plane line with a space line", plane_line, line, 27},
      {"a point", point, line, 27},
      {"a plane circle and a plane line (ordered, then refused)", plane_circle, plane_line, 4},
      {"two plane curves", plane_curve, plane_curve, 4},
      {"a composite: its temporary curve is not made here", line, composite, 3999},
  };
  for (const Case& c : cases) {
    Meeting got = meet(m, c.a, c.b);
    EXPECT_EQ(got.result, 1) << c.what;
    EXPECT_EQ(got.status, c.status) << c.what;
    // Meeting starts with -1 in both fields, so these checks also require a refusal to write 0 to
    // the stack and to the count.
    EXPECT_FALSE(got.kept) << c.what;
    EXPECT_EQ(got.count, 0) << c.what;
  }
  EXPECT_EQ(kov::test::pool_blocks(0), stacks);
  EXPECT_TRUE(verify().empty());
}

}  // namespace
