// The intersection of two plane elements through wdytm: the dispatch on
// the kinds, the limits of each element, and the pairs it computes itself.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kovconstructions.h"
#include "kovfixtures.h"
#include "planecurves.h"
#define KOV_TRACEHOOK_READER
#include "tracehook.h"

using kov::fx::Model;
using kov::test::arc_range;
using kov::test::plane_curve;
using kov::test::PlaneArc;
using kov::test::segment;

namespace {

constexpr double kPi = 3.141592653589793;

struct PlaneModel : Model {
  PlaneModel() { tolerance_set({1e-3, 1e-6, 1000.0, 1e-10, 0, 0, 1.0, 0, 0, 0, 0, 0, 0, 1e-3}); }
};

// One call of wdytm with its outputs, the untouched ones still -7.
struct Meet {
  int32_t n = -7, status = -7;
  double res[20], a1[10], c1[20], a2[10], c2[20];
  int32_t b1[10], b2[10];
  Meet() {
    for (double* v : {res, c1, c2}) std::fill(v, v + 20, -7.0);
    std::fill(a1, a1 + 10, -7.0);
    std::fill(a2, a2 + 10, -7.0);
    std::fill(b1, b1 + 10, -7);
    std::fill(b2, b2 + 10, -7);
  }
};

// Flags: points, parameters, tangents, then the two limit flags.
Meet meet(const double* e1, const double* x1, int32_t k1, const double* e2, const double* x2, int32_t k2, bool lim1,
          bool lim2, int32_t nmax = 10, double tol = 1e-6) {
  Meet m;
  const char opts[5] = {1, 1, 1, static_cast<char>(lim1 ? 1 : 0), static_cast<char>(lim2 ? 1 : 0)};
  EXPECT_EQ(wdytm(e1, x1, &k1, e2, x2, &k2, opts, &tol, &nmax, &m.n, &m.status, m.res, m.a1, m.b1, m.c1, m.a2, m.b2,
                  m.c2),
            0);
  return m;
}

TEST(PlaneIntersection, DispatchOnKindsAndCounts) {
  PlaneModel model;
  const double p[2] = {0, 0}, q[2] = {2, 2};
  Meet m = meet(p, nullptr, 80, q, nullptr, 80, false, false, 1, 0.0);
  EXPECT_EQ(m.n, 1);
  EXPECT_EQ(m.status, 0);
  EXPECT_EQ(m.res[0], 1.0);
  EXPECT_EQ(m.res[1], 1.0);

  const double line[5] = {0, 1, 0, -5, 5}, circle[5] = {0, 0, 1, 0, 2 * kPi};
  struct Case {
    int32_t k1, k2, nmax, n, status;
  };
  // A zero count: 26 when a point is involved, 6 otherwise (kinds not yet
  // looked at); kind 102 leaves everything untouched; kind 83 gives 27.
  const std::vector<Case> cases = {{80, 81, 0, 0, 26}, {82, 82, 0, 0, 6}, {81, 102, 0, 0, 6},
                                   {102, 82, 5, -7, -7}, {82, 102, 5, -7, -7}, {83, 82, 5, -7, 27},
                                   {82, 83, 5, -7, 27}};
  for (const Case& c : cases) {
    const double* e1 = c.k1 == 80 ? p : (c.k1 == 81 ? line : circle);
    const double* e2 = c.k2 == 81 ? line : circle;
    m = meet(e1, nullptr, c.k1, e2, nullptr, c.k2, false, false, c.nmax);
    EXPECT_EQ(m.n, c.n) << c.k1 << " " << c.k2;
    EXPECT_EQ(m.status, c.status) << c.k1 << " " << c.k2;
    EXPECT_EQ(m.res[0], -7.0);
  }

  // NMAX 25 acts as 10: twelve crossings of a zigzag with a straight curve.
  std::vector<PlaneArc> zig;
  for (int k = 0; k < 12; ++k) zig.push_back(segment(k, k % 2 ? 1 : -1, k + 1, k % 2 ? -1 : 1));
  const std::vector<double> z = plane_curve(zig), r = arc_range(1, 12, 0, 1);
  const std::vector<double> s = plane_curve({segment(-1, 0, 13, 0)}), rs = arc_range(1, 1, 0, 1);
  m = meet(z.data(), r.data(), 89, s.data(), rs.data(), 89, true, true, 25);
  EXPECT_EQ(m.n, 10);
  EXPECT_EQ(m.status, 50);
  EXPECT_EQ(m.b1[9], 10);
  EXPECT_NEAR(m.res[18], 9.5, 1e-9);
}

TEST(PlaneIntersection, CirclesAndArcsOfOneCircle) {
  PlaneModel model;
  const double a[5] = {0, 0, 1, 0, 2 * kPi}, b[5] = {1, 0, 1, 0, 2 * kPi};
  Meet m = meet(a, nullptr, 82, b, nullptr, 82, false, false);
  EXPECT_EQ(m.status, 0);
  ASSERT_EQ(m.n, 2);
  EXPECT_NEAR(m.res[0], 0.5, 1e-12);
  EXPECT_NEAR(m.a1[0], 5 * kPi / 3, 1e-12);  // below the axis, raised into [0, 2 pi)
  EXPECT_NEAR(m.a2[0], 4 * kPi / 3, 1e-12);
  EXPECT_NEAR(m.c1[0], -m.res[1], 1e-12);    // radius vector turned a quarter
  EXPECT_NEAR(m.c1[1], m.res[0], 1e-12);
  // Circle 1 limited to its upper half: only the upper point, moved first.
  const double upper[5] = {0, 0, 1, 0, kPi};
  m = meet(upper, nullptr, 82, b, nullptr, 82, true, false);
  ASSERT_EQ(m.n, 1);
  EXPECT_GT(m.res[1], 0.0);
  EXPECT_NEAR(m.a1[0], kPi / 3, 1e-12);
  // Limited to the lower half of circle 2 as well: nothing.
  const double lower2[5] = {1, 0, 1, 0, kPi};
  const double below[5] = {0, 0, 1, kPi, 2 * kPi};
  m = meet(below, nullptr, 82, lower2, nullptr, 82, true, true);
  EXPECT_EQ(m.n, 0);
  EXPECT_EQ(m.status, 6);

  // Two arcs of one circle meeting end to start.
  const double q1[5] = {0, 0, 1, 0, kPi / 2}, q2[5] = {0, 0, 1, kPi / 2, kPi};
  m = meet(q1, nullptr, 82, q2, nullptr, 82, true, true);
  EXPECT_EQ(m.status, 0);
  ASSERT_EQ(m.n, 1);
  EXPECT_NEAR(m.res[0], 0.0, 1e-12);
  EXPECT_NEAR(m.res[1], 1.0, 1e-12);
  EXPECT_DOUBLE_EQ(m.a1[0], kPi / 2);
  EXPECT_DOUBLE_EQ(m.a2[0], kPi / 2);
  m = meet(q1, nullptr, 82, q2, nullptr, 82, true, false);
  EXPECT_EQ(m.status, 8);
  EXPECT_EQ(m.n, 0);
  m = meet(q1, nullptr, 82, a, nullptr, 82, true, true);
  EXPECT_EQ(m.status, 8);
}

TEST(PlaneIntersection, PointsOnCirclesLinesAndCurves) {
  PlaneModel model;
  // An arc from 350 to 370 degrees and a point on it at 5 degrees.
  const double deg = kPi / 180;
  const double arc[5] = {0, 0, 2, 350 * deg, 370 * deg};
  const double p[2] = {2 * std::cos(5 * deg), 2 * std::sin(5 * deg)};
  Meet m = meet(p, nullptr, 80, arc, nullptr, 82, false, true);
  EXPECT_EQ(m.status, 0);
  ASSERT_EQ(m.n, 1);
  EXPECT_NEAR(m.a2[0], 365 * deg, 1e-12);
  EXPECT_NEAR(m.c2[0], -p[1], 1e-12);
  // The same point as element 2: the circle's flag is then flag 4.
  m = meet(arc, nullptr, 82, p, nullptr, 80, true, false);
  ASSERT_EQ(m.n, 1);
  EXPECT_NEAR(m.a1[0], 365 * deg, 1e-12);
  EXPECT_EQ(m.a2[0], -7.0);
  // Off the arc when it is limited; on the complete circle when not.
  const double off[2] = {0, 2};
  EXPECT_EQ(meet(off, nullptr, 80, arc, nullptr, 82, false, true).status, 26);
  EXPECT_EQ(meet(off, nullptr, 80, arc, nullptr, 82, false, false).n, 1);

  // A point on a line within its limits or beyond them.
  const double line[5] = {0, 1, 0, 0, 4};
  const double on_line[2] = {3, 0}, beyond[2] = {6, 0};
  m = meet(on_line, nullptr, 80, line, nullptr, 81, false, true);
  ASSERT_EQ(m.n, 1);
  EXPECT_EQ(m.a2[0], 3.0);
  EXPECT_EQ(meet(beyond, nullptr, 80, line, nullptr, 81, false, true).status, 26);
  EXPECT_EQ(meet(beyond, nullptr, 80, line, nullptr, 81, false, false).n, 1);

  // A point on the second arc of a curve.
  const std::vector<double> curve = plane_curve({segment(0, 0, 1, 0), segment(1, 0, 1, 1)});
  const std::vector<double> range = arc_range(1, 2, 0, 1);
  const double up[2] = {1, 0.25};
  m = meet(up, nullptr, 80, curve.data(), range.data(), 89, false, true);
  EXPECT_EQ(m.status, 0);
  ASSERT_EQ(m.n, 1);
  EXPECT_EQ(m.b2[0], 2);
  EXPECT_NEAR(m.a2[0], 0.25, 1e-9);
  EXPECT_NEAR(m.c2[1], 1.0, 1e-12);
  const double away[2] = {5, 5};
  EXPECT_EQ(meet(away, nullptr, 80, curve.data(), range.data(), 89, false, true).status, 26);
}

TEST(PlaneIntersection, LinesWithCirclesEachWithinItsOwnLimits) {
  PlaneModel model;
  const double circle[5] = {0, 0, 1, 0, 2 * kPi};
  // y = 0 from x = -5 to 5; circle first, line second: the line's results
  // land in A2 and C2.
  const double line[5] = {0, 1, 0, -5, 5};
  Meet m = meet(circle, nullptr, 82, line, nullptr, 81, false, true);
  EXPECT_EQ(m.status, 0);
  ASSERT_EQ(m.n, 2);
  EXPECT_NEAR(std::fabs(m.a2[0]), 1.0, 1e-12);
  EXPECT_EQ(m.c2[0], 1.0);
  EXPECT_EQ(m.c2[1], 0.0);
  EXPECT_NEAR(m.a1[0], m.a2[0] > 0 ? 0.0 : kPi, 1e-12);
  // The line limited to x in [0.5, 5] (its own flag, now flag 5) keeps the
  // crossing at x = 1 only.
  const double half[5] = {0, 1, 0, 0.5, 5};
  m = meet(circle, nullptr, 82, half, nullptr, 81, false, true);
  ASSERT_EQ(m.n, 1);
  EXPECT_NEAR(m.res[0], 1.0, 1e-12);
  EXPECT_NEAR(m.a2[0], 1.0, 1e-12);
  EXPECT_EQ(meet(circle, nullptr, 82, half, nullptr, 81, true, false).n, 2);
  // Two crossings of the line y = x of which only the second, (-s, -s),
  // lies on the limited lower arc: it takes the first place.
  const double lower[5] = {0, 0, 1, kPi, 2 * kPi};
  const double s = std::sqrt(0.5);
  const double diagonal[5] = {s, -s, 0, -5, 5};
  m = meet(diagonal, nullptr, 81, lower, nullptr, 82, false, true);
  EXPECT_EQ(m.status, 0);
  ASSERT_EQ(m.n, 1);
  EXPECT_NEAR(m.res[0], -s, 1e-12);
  EXPECT_NEAR(m.res[1], -s, 1e-12);
  EXPECT_NEAR(m.a2[0], 5 * kPi / 4, 1e-12);
  // Tangent within the tolerance: the foot of the centre.
  const double tangent[5] = {0, 1, 1 + 1e-7, -5, 5};
  m = meet(tangent, nullptr, 81, circle, nullptr, 82, true, true);
  EXPECT_EQ(m.status, 0);
  ASSERT_EQ(m.n, 1);
  EXPECT_NEAR(m.res[0], 0.0, 1e-9);
  EXPECT_NEAR(m.a2[0], kPi / 2, 1e-6);
  // Apart.
  const double far_line[5] = {0, 1, 3, -5, 5};
  EXPECT_EQ(meet(far_line, nullptr, 81, circle, nullptr, 82, true, true).status, 6);
}

TEST(PlaneIntersection, LinesAndCurves) {
  PlaneModel model;
  const std::vector<double> parabola = plane_curve({PlaneArc{{0, 2, 0}, {0.5, -4, 4}, 20}});
  const std::vector<double> one = arc_range(1, 1, 0, 1);
  const double line[5] = {0, 1, 0, 0, 2};
  Meet m = meet(parabola.data(), one.data(), 89, line, nullptr, 81, true, true);
  EXPECT_EQ(m.status, 0);
  ASSERT_EQ(m.n, 2);
  const double root = 0.5 - std::sqrt(0.125);
  EXPECT_NEAR(m.a1[0], root, 1e-6);
  EXPECT_EQ(m.b1[0], 1);
  EXPECT_NEAR(m.a2[0], 2 * root, 1e-6);  // the position on the line
  EXPECT_NEAR(m.c1[0], 2.0, 1e-9);       // derivative of the arc, not unit
  EXPECT_NEAR(m.c1[1], 8 * root - 4, 1e-5);
  // The curve limited to its first quarter keeps no crossing... beyond it
  // the whole curve is taken.
  const std::vector<double> quarter = arc_range(1, 1, 0, 0.1);
  EXPECT_EQ(meet(parabola.data(), quarter.data(), 89, line, nullptr, 81, true, true).status, 6);
  EXPECT_EQ(meet(parabola.data(), quarter.data(), 89, line, nullptr, 81, false, true).n, 2);
}

TEST(PlaneIntersection, TwoCurvesAndConversions) {
  PlaneModel model;
  const std::vector<double> one = arc_range(1, 1, 0, 1);
  // Two curves that do not cross but whose ranges end within TOL: curve
  // 1's end, with the range ends on both; the status stays 6.
  const double tol = 1e-4;
  const std::vector<double> c1 = plane_curve({segment(0, 0, 1, 0)});
  const std::vector<double> c2 = plane_curve({segment(1, tol / 2, 2, tol / 2 + 1e-3)});
  Meet m = meet(c1.data(), one.data(), 89, c2.data(), one.data(), 89, true, true, 10, tol);
  EXPECT_EQ(m.status, 6);
  ASSERT_EQ(m.n, 1);
  EXPECT_EQ(m.res[0], 1.0);
  EXPECT_EQ(m.res[1], 0.0);
  EXPECT_EQ(m.a1[0], 1.0);
  EXPECT_EQ(m.a2[0], 0.0);
  EXPECT_EQ(m.b1[0], 1);
  EXPECT_EQ(m.b2[0], 1);

  const std::vector<double> x = plane_curve({segment(0, 0, 2, 2)}), y = plane_curve({segment(0, 2, 2, 0)});
  m = meet(x.data(), one.data(), 89, y.data(), one.data(), 89, true, true);
  ASSERT_EQ(m.n, 1);
  EXPECT_NEAR(m.res[0], 1.0, 1e-9);
  EXPECT_NEAR(m.c2[0], 2.0, 1e-12);
  EXPECT_NEAR(m.c2[1], -2.0, 1e-12);

  // Circles and conics are crossed with curves through their conversion
  // into curves, which the host here refuses: status 36.
  const double circle[5] = {0, 0, 1, 0, 2 * kPi};
  kov::test::traces().clear();
  m = meet(x.data(), one.data(), 89, circle, nullptr, 82, true, true);
  EXPECT_EQ(m.status, 36);
  EXPECT_EQ(m.n, 0);
  EXPECT_TRUE(kov::test::traced(3999, "CANCV2  "));
}

}  // namespace
