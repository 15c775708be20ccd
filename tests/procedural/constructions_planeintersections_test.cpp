// The intersection of two plane elements through wdytm: the dispatch on
// the kinds, the limits of each element, and the pairs it computes itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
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

}

// The point of a circle (its angle) or of a conic (its canonical
// parameter): the eccentric angle of an ellipse, v / a of a parabola,
// asinh(v / b) of a hyperbola, in the conic's axes turned by phi.
std::vector<double> element_at(const double* e, int32_t kind, double t) {
  if (kind == 82) return {e[0] + e[2] * std::cos(t), e[1] + e[2] * std::sin(t)};
  const double ecc = e[0], a = e[3], phi = e[4];
  double u = 0, v = 0;
  if (kind == 86) u = a * std::cos(t), v = a * std::sqrt(1 - ecc * ecc) * std::sin(t);
  if (kind == 87) u = a * t * t, v = a * t;
  if (kind == 88) u = a * std::cosh(t), v = a * std::sqrt(ecc * ecc - 1) * std::sinh(t);
  return {e[1] + std::cos(phi) * u - std::sin(phi) * v, e[2] + std::sin(phi) * u + std::cos(phi) * v};
}

// Circles and conics met with curves, and conics with conics, through the
// polynomial curves that the host makes of them: each point found lies on
// both elements, the circle's or conic's parameter gives that point back,
// the curve's arc and local parameter too, and a conic's tangent is the
// derivative of its curve form (along the element's own tangent).
TEST(PlaneIntersection, CirclesAndConicsMeetCurvesThroughTheirCurveForms) {
  PlaneModel model;
  const std::vector<double> one = arc_range(1, 1, 0, 1);
  const double s3 = std::sqrt(3.0);
  const double circle[5] = {0, 0, 1, 0, 2 * kPi}, quarter[5] = {0, 0, 1, 0, kPi / 2};
  const double ellipse[7] = {s3 / 2, 0, 0, 2, 0, 0, 2 * kPi};
  const double parabola[7] = {1, 0, 0, 1, 0, -0.5, 0.5};
  const double hyperbola[7] = {std::sqrt(2.0), 0, 0, 1, 0, -0.5, 0.5};
  const std::vector<double> across = plane_curve({segment(-2, 0.5, 2, 0.5)});
  const std::vector<double> x1 = plane_curve({segment(1, -2, 1, 2)}), x2 = plane_curve({segment(2, -3, 2, 3)});
  struct Case {
    const char* what;
    const double* element;
    int32_t kind;
    bool limited;  // the element taken within its limits
    const std::vector<double>* curve;
    std::vector<std::vector<double>> points;  // sorted by y, then x
  };
  const double r = std::sqrt(0.75);
  const std::vector<Case> cases = {
      {"complete circle", circle, 82, false, &across, {{-r, 0.5}, {r, 0.5}}},
      {"quarter circle within its limits", quarter, 82, true, &across, {{r, 0.5}}},
      {"ellipse", ellipse, 86, true, &x1, {{1, -r}, {1, r}}},
      {"parabola extended beyond its limits", parabola, 87, false, &x1, {{1, -1}, {1, 1}}},
      {"parabola within its limits", parabola, 87, true, &x1, {}},
      {"hyperbola extended beyond its limits", hyperbola, 88, false, &x2, {{2, -s3}, {2, s3}}},
  };
  for (const Case& c : cases) {
    for (const bool element_first : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (element_first ? ", element first" : ", curve first"));
      const Meet m = element_first
                         ? meet(c.element, nullptr, c.kind, c.curve->data(), one.data(), 89, c.limited, true)
                         : meet(c.curve->data(), one.data(), 89, c.element, nullptr, c.kind, true, c.limited);
      ASSERT_EQ(m.n, static_cast<int32_t>(c.points.size()));
      EXPECT_EQ(m.status, c.points.empty() ? 6 : 0);
      const double* a = element_first ? m.a1 : m.a2;
      const double* t = element_first ? m.c1 : m.c2;
      const double* ac = element_first ? m.a2 : m.a1;
      const int32_t* bc = element_first ? m.b2 : m.b1;
      std::vector<std::vector<double>> got;
      for (int32_t k = 0; k < m.n; ++k) {
        const std::vector<double> p{m.res[2 * k], m.res[2 * k + 1]};
        got.push_back(p);
        // The parameter on the element and on the curve give the point.
        const std::vector<double> q = element_at(c.element, c.kind, a[k]);
        EXPECT_NEAR(q[0], p[0], 1e-6);
        EXPECT_NEAR(q[1], p[1], 1e-6);
        EXPECT_EQ(bc[k], 1);
        const double* cr = c.curve->data();
        EXPECT_NEAR(cr[2] + ac[k] * cr[3], p[0], 1e-6);
        EXPECT_NEAR(cr[4] + ac[k] * cr[5], p[1], 1e-6);
        // The tangent along the element: the circle's quarter-turned
        // radius vector, a conic's curve derivative (not unit).
        const std::vector<double> ahead = element_at(c.element, c.kind, a[k] + 1e-6);
        const double dx = ahead[0] - q[0], dy = ahead[1] - q[1];
        EXPECT_NEAR(t[2 * k] * dy - t[2 * k + 1] * dx, 0.0, 1e-5 * std::hypot(t[2 * k], t[2 * k + 1]));
        EXPECT_GT(t[2 * k] * dx + t[2 * k + 1] * dy, 0.0);
        if (c.kind == 82) {
          EXPECT_NEAR(std::hypot(t[2 * k], t[2 * k + 1]), 1.0, 1e-9);
        }
      }
      std::sort(got.begin(), got.end(), [](const auto& u, const auto& v) { return u[1] != v[1] ? u[1] < v[1] : u[0] < v[0]; });
      for (std::size_t k = 0; k < got.size(); ++k) {
        EXPECT_NEAR(got[k][0], c.points[k][0], 1e-6);
        EXPECT_NEAR(got[k][1], c.points[k][1], 1e-6);
      }
    }
  }

  // Two ellipses, one turned a quarter turn, cross four times; with NMAX 2
  // two of the points come back.
  const double turned[7] = {s3 / 2, 0, 0, 2, kPi / 2, 0, 2 * kPi};
  const double x = 2 / std::sqrt(5.0);
  for (const int32_t nmax : {10, 4, 2}) {
    SCOPED_TRACE(nmax);
    const Meet m = meet(ellipse, nullptr, 86, turned, nullptr, 86, true, true, nmax);
    EXPECT_EQ(m.status, 0);
    ASSERT_EQ(m.n, std::min(nmax, 4));
    for (int32_t k = 0; k < m.n; ++k) {
      EXPECT_NEAR(std::fabs(m.res[2 * k]), x, 1e-6);
      EXPECT_NEAR(std::fabs(m.res[2 * k + 1]), x, 1e-6);
      for (int e = 0; e < 2; ++e) {
        const std::vector<double> q = element_at(e == 0 ? ellipse : turned, 86, e == 0 ? m.a1[k] : m.a2[k]);
        EXPECT_NEAR(q[0], m.res[2 * k], 1e-6);
        EXPECT_NEAR(q[1], m.res[2 * k + 1], 1e-6);
      }
    }
  }
  // One ellipse against itself: its arcs meet at every junction, more
  // than ten points, which two conics only give when they overlap (8).
  const Meet same = meet(ellipse, nullptr, 86, ellipse, nullptr, 86, true, true);
  EXPECT_EQ(same.status, 8);
  EXPECT_EQ(same.n, 0);

  // A circle of no radius gives no curve form: the conversion's table is
  // not taken (36).
  const double nothing[5] = {0, 0, 0, 0, 2 * kPi};
  Meet m = meet(nothing, nullptr, 82, across.data(), one.data(), 89, false, true);
  EXPECT_EQ(m.status, 36);
  EXPECT_EQ(m.n, 0);
  EXPECT_TRUE(kov::fx::verify().empty());
}

}  // namespace
