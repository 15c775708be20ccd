// Working limits, canonical parameters and tangents of plane elements, and
// the crossings of plane curves, lines and circles.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kovconstructions.h"
#include "kovfixtures.h"
#include "planecurves.h"
#define KOV_TRACEHOOK_READER
#include "tracehook.h"
#include "poolcount.h"

using kov::fx::Model;
using kov::test::arc_range;
using kov::test::plane_curve;
using kov::test::PlaneArc;
using kov::test::segment;

namespace {

constexpr double kPi = 3.141592653589793;

// Tolerances: first 1e-3, second 1e-6, half-size 1000, squared 1e-10,
// seventh 1.0, fourteenth 1e-3.
struct PlaneModel : Model {
  PlaneModel() { tolerance_set({1e-3, 1e-6, 1000.0, 1e-10, 0, 0, 1.0, 0, 0, 0, 0, 0, 0, 1e-3}); }
};

TEST(PlaneLimits, WorkingRecordsByKindAndFlag) {
  PlaneModel m;
  const double arc[5] = {0, 0, 2, 1, 2};
  double w[7];
  const int32_t circle = 82, zero = 0, one = 1;
  lm2inf(arc, nullptr, &circle, w, &zero);
  EXPECT_EQ(w[3], 0.0);
  EXPECT_DOUBLE_EQ(w[4], 2 * kPi);
  EXPECT_EQ(w[2], 2.0);
  lm2inf(arc, nullptr, &circle, w, &one);
  EXPECT_EQ(w[3], 1.0);
  EXPECT_EQ(w[4], 2.0);

  // A five-arc curve taken whole whatever the caller's range.
  std::vector<PlaneArc> arcs;
  for (int k = 0; k < 5; ++k) arcs.push_back(segment(k, 0, k + 1, 0));
  const std::vector<double> curve = plane_curve(arcs), range = arc_range(2, 3, 0.25, 0.5);
  const int32_t kind = 89;
  double r[3];
  lm2inf(curve.data(), range.data(), &kind, r, &zero);
  const auto whole = kov::load<kov::curves::ArcRange>(r, 0);
  EXPECT_EQ(whole.a, 1);
  EXPECT_EQ(whole.b, 5);
  EXPECT_EQ(whole.t0, 0.0);
  EXPECT_EQ(whole.t1, 1.0);
  lm2inf(curve.data(), range.data(), &kind, r, &one);
  EXPECT_EQ(kov::load<kov::curves::ArcRange>(r, 0).a, 2);
  EXPECT_EQ(kov::load<kov::curves::ArcRange>(r, 0).t1, 0.5);

  // Conics: e, x0, y0, a, phi, start, end.
  const double ellipse[7] = {0.5, 0, 0, 2, 0, 1, 2};
  const int32_t k86 = 86, k87 = 87, k88 = 88;
  lm2inf(ellipse, nullptr, &k86, w, &zero);
  EXPECT_EQ(w[5], 0.0);
  EXPECT_DOUBLE_EQ(w[6], 2 * kPi);
  lm2inf(ellipse, nullptr, &k86, w, &one);
  EXPECT_EQ(w[5], 1.0);
  // Parabola of parameter 2: sqrt((1000 / 1e-3) / 4) = 500.
  const double parabola[7] = {1, 0, 0, 2, 0, -1, 1};
  lm2inf(parabola, nullptr, &k87, w, &zero);
  EXPECT_NEAR(w[5], -500.0, 1e-9);
  EXPECT_NEAR(w[6], 500.0, 1e-9);
  // A hyperbola arc starting at its vertex is extended past it.
  const double hyperbola[7] = {2, 0, 0, 1, 0, 0, 1};
  lm2inf(hyperbola, nullptr, &k88, w, &zero);
  EXPECT_LT(w[5], 0.0);
  EXPECT_GT(w[6], 1.0);
}

TEST(PlaneLimits, CanonicalParameters) {
  PlaneModel m;
  struct Case {
    int32_t kind;
    std::vector<double> element;
    double x, y;
    int32_t status;
    double parameter;
  };
  const double just_below = -1e-7;
  const std::vector<Case> cases = {
      {82, {0, 0, 1, 0, 6.3}, std::cos(just_below), std::sin(just_below), 0, 0.0},  // not just below 2 pi
      {82, {0, 0, 1, 0, 6.3}, 0, -1, 0, 1.5 * kPi},
      {82, {1, 1, 1, 0, 6.3}, 1, 1, 1, -9},                      // at the centre
      {86, {0.5, 0, 0, 2, 0, 0, 6.3}, 2, -1e-6, 0, 0.0},          // at the vertex, just below the axis
      {86, {0.5, 0, 0, 2, 0, 0, 6.3}, 0, -std::sqrt(3.0), 0, 1.5 * kPi},
      {86, {0.5, 0, 0, 2, kPi / 2, 0, 6.3}, 0, 2, 0, 0.0},        // turned axis
      {87, {1, 0, 0, 2, 0, -1, 1}, 0.5, 1, 0, 0.5},
      {88, {2, 0, 0, 1, 0, -1, 1}, 2, std::sqrt(3.0) * std::sinh(0.3), 0, 0.3},
      {81, {0, 1, 0, 0, 1}, 0, 0, 1, -9},
  };
  for (const Case& c : cases) {
    double p = -9, pt[2] = {c.x, c.y};
    int32_t st = -1;
    EXPECT_EQ(lm2can(&c.kind, c.element.data(), pt, &p, &st), 0);
    EXPECT_EQ(st, c.status) << c.kind << " " << c.x << " " << c.y;
    EXPECT_NEAR(p, c.parameter, 1e-9) << c.kind << " " << c.x << " " << c.y;
  }
}

TEST(PlaneLimits, TangentsOfArcs) {
  const std::vector<double> curve =
      plane_curve({segment(0, 0, 3, 4), PlaneArc{{0, 1, 1}, {0, 0, 2}, 20}});
  const int32_t first = 1, second = 2;
  const double half = 0.5;
  double u[2], d[2];
  tancv2(curve.data(), &first, &half, u);
  tancvn(curve.data(), &first, &half, d);
  EXPECT_DOUBLE_EQ(u[0], 0.6);
  EXPECT_DOUBLE_EQ(u[1], 0.8);
  EXPECT_DOUBLE_EQ(d[0], 3.0);
  EXPECT_DOUBLE_EQ(d[1], 4.0);
  // x = t + t^2, y = 2 t^2 at t = 0.5: (2, 2).
  tancvn(curve.data(), &second, &half, d);
  EXPECT_DOUBLE_EQ(d[0], 2.0);
  EXPECT_DOUBLE_EQ(d[1], 2.0);
  tancv2(curve.data(), &second, &half, u);
  EXPECT_NEAR(u[0], std::sqrt(0.5), 1e-15);
}

TEST(CircleCrossings, CountsAndPoints) {
  struct Case {
    double c1[3], c2[3];
    int32_t n;
    std::vector<double> points;
  };
  const std::vector<Case> cases = {
      {{0, 0, 1}, {2, 0, 1}, 1, {1, 0}},                   // touching from outside
      {{0, 0, 1}, {0, 0, 1}, 3, {}},                       // coincident
      {{0, 0, 1}, {0, 0, 1.5}, 0, {}},                     // concentric
      {{0, 0, 1}, {5, 0, 1}, 0, {}},                       // apart
      {{0, 0, 2}, {1, 0, 1}, 1, {2, 0}},                   // touching from inside
      {{0, 0, 1}, {1, 0, 1}, 2, {0.5, -std::sqrt(0.75), 0.5, std::sqrt(0.75)}},
  };
  const double tol = 1e-9;
  for (const Case& c : cases) {
    double p1[2] = {-9, -9}, p2[2] = {-9, -9};
    int32_t n = -1;
    ycrcit(c.c1, c.c2, &tol, p1, p2, &n);
    ASSERT_EQ(n, c.n) << c.c2[0] << " " << c.c2[2];
    if (n == 1 || n == 2) {
      EXPECT_NEAR(p1[0], c.points[0], 1e-12);
      EXPECT_NEAR(p1[1], c.points[1], 1e-12);
    }
    if (n == 2) {
      EXPECT_NEAR(p2[0], c.points[2], 1e-12);
      EXPECT_NEAR(p2[1], c.points[3], 1e-12);
    }
  }
  // ycrcir takes the second tolerance of the current set.
  PlaneModel m;
  const double a[3] = {0, 0, 1}, b[3] = {2 + 5e-7, 0, 1};
  double p1[2], p2[2];
  int32_t n = -1;
  ycrcir(a, b, p1, p2, &n);
  EXPECT_EQ(n, 1);
}

TEST(LineCurves, LineAsOneArcCurveAndArcPlaces) {
  PlaneModel m;
  // The line y = 1 from x = 0 to 10 (normal (0, 1), direction (1, 0)).
  const double line[5] = {0, 1, 1, 0, 10};
  double curve[8], range[3];
  dt2cv2(line, curve, range);
  const auto h = kov::curves::header(curve, 2);
  EXPECT_EQ(kov::curves::field(curve, 1, 1), 1);
  EXPECT_EQ(kov::curves::field(curve, 1, 2), 11);
  EXPECT_EQ(h.f1, 7);
  EXPECT_EQ(h.f2, 2);
  EXPECT_EQ(h.f3, 12);
  EXPECT_EQ(curve[2], 0.0);
  EXPECT_EQ(curve[3], 10.0);
  EXPECT_EQ(curve[4], 1.0);
  EXPECT_EQ(curve[5], 0.0);
  EXPECT_EQ(kov::curves::box(curve, 7).max, 10.0f);
  EXPECT_EQ(kov::curves::box(curve, 8).min, 1.0f);
  const auto r = kov::load<kov::curves::ArcRange>(range, 0);
  EXPECT_EQ(r.a, 1);
  EXPECT_EQ(r.b, 1);
  EXPECT_EQ(r.t1, 1.0);

  // Four arcs of 7, 9, 7, 9 words: arc k starts at word 2, 9, 18, 25.
  const std::vector<double> four = plane_curve(
      {segment(0, 0, 1, 0), PlaneArc{{0, 1, 0}, {0, 0, 1}, 20}, segment(0, 0, 1, 0), PlaneArc{{0, 1, 0}, {0, 0, 1}, 20}});
  const std::vector<std::pair<int32_t, int32_t>> places = {{1, 2}, {2, 9}, {4, 25}, {6, 9}, {9, 2}, {0, 2}, {-3, 2}};
  for (auto [arc, word] : places) {
    int32_t index = -1;
    ad2arc(four.data(), &arc, &index);
    EXPECT_EQ(index, word) << arc;
  }
}

struct LineCurveResult {
  int32_t n = -1, status = -1;
  int32_t arcs[10] = {};
  double params[10] = {}, points[20] = {};
};

LineCurveResult line_curve(const std::vector<double>& curve, const std::vector<double>& range, const double* line,
                           double tol, int32_t unlimited) {
  LineCurveResult r;
  ylncvi(curve.data(), range.data(), line, r.arcs, r.params, r.points, &r.n, &tol, &unlimited, &r.status);
  return r;
}

TEST(LineCurves, CrossingsAndTouchingInTheOrderOfTheCurve) {
  PlaneModel m;
  // Arc 1 crosses y = 0 at x = 0.5 and 1.5; arc 2 touches it at x = 3.
  const std::vector<double> fixed = plane_curve(
      {PlaneArc{{0, 2, 0}, {0.75, -4, 4}, 21}, PlaneArc{{2, 2, 0}, {0.75, -3, 3}, 21}});
  const std::vector<double> range = arc_range(1, 2, 0.0, 1.0);
  const double line[5] = {0, 1, 0, 0, 4};
  const LineCurveResult r = line_curve(fixed, range, line, 1e-4, 0);
  ASSERT_EQ(r.status, 0);
  ASSERT_EQ(r.n, 3);
  const double xs[3] = {0.5, 1.5, 3.0}, ts[3] = {0.25, 0.75, 0.5};
  const int32_t arcs[3] = {1, 1, 2};
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(r.points[2 * k], xs[k], 1e-4) << k;
    EXPECT_NEAR(r.points[2 * k + 1], 0.0, 1e-4) << k;
    EXPECT_NEAR(r.params[k], ts[k], 1e-4) << k;
    EXPECT_EQ(r.arcs[k], arcs[k]) << k;
  }
  // The line limited to x in [1, 4] keeps the last two; ylncvt says the same
  // without a status.
  const double short_line[5] = {0, 1, 0, 1, 4};
  EXPECT_EQ(line_curve(fixed, range, short_line, 1e-4, 0).n, 2);
  EXPECT_EQ(line_curve(fixed, range, short_line, 1e-4, 1).n, 3);
  int32_t n = -1, arcs2[10];
  double params[10], points[20], tol = 1e-4;
  const int32_t limited = 0;
  ylncvt(fixed.data(), range.data(), short_line, arcs2, params, points, &n, &tol, &limited);
  EXPECT_EQ(n, 2);
  // The range ending before the touching point drops it.
  EXPECT_EQ(line_curve(fixed, arc_range(1, 2, 0.0, 0.4), line, 1e-4, 0).n, 2);
}

TEST(LineCurves, StraightCurvesAndTooManyPoints) {
  PlaneModel m;
  const double x_axis[5] = {0, 1, 0, 0, 4};
  const std::vector<double> one = arc_range(1, 1, 0.0, 1.0);
  // A vertical segment crosses once: solved as two lines.
  LineCurveResult r = line_curve(plane_curve({segment(1, -1, 1, 1)}), one, x_axis, 1e-6, 0);
  EXPECT_EQ(r.status, 0);
  ASSERT_EQ(r.n, 1);
  EXPECT_NEAR(r.points[0], 1.0, 1e-12);
  EXPECT_NEAR(r.params[0], 0.5, 1e-12);
  EXPECT_EQ(r.arcs[0], 1);
  // Beyond the limited line, parallel to it: no point.
  const double far_line[5] = {0, 1, 0, 2, 4};
  EXPECT_EQ(line_curve(plane_curve({segment(1, -1, 1, 1)}), one, far_line, 1e-6, 0).status, 6);
  r = line_curve(plane_curve({segment(0, 1, 4, 1), segment(4, 1, 8, 1)}), arc_range(1, 2, 0.0, 1.0), x_axis, 1e-6, 1);
  EXPECT_EQ(r.n, 0);
  EXPECT_EQ(r.status, 6);
  // Twelve crossings of a zigzag: ten kept, status 50.
  std::vector<PlaneArc> zig;
  for (int k = 0; k < 12; ++k) zig.push_back(segment(k, k % 2 ? 1 : -1, k + 1, k % 2 ? -1 : 1));
  r = line_curve(plane_curve(zig), arc_range(1, 12, 0.0, 1.0), x_axis, 1e-6, 1);
  EXPECT_EQ(r.status, 50);
  EXPECT_EQ(r.n, 10);
  EXPECT_NEAR(r.points[18], 9.5, 1e-9);
}

struct CurveCurve {
  int32_t n = -1, status = -1;
  int32_t arcs1[10] = {}, arcs2[10] = {};
  double params1[10] = {}, params2[10] = {}, points[20] = {};
};

CurveCurve crossings(const std::vector<double>& c1, const std::vector<double>& r1, const std::vector<double>& c2,
                     const std::vector<double>& r2, double tol) {
  CurveCurve r;
  xcrcr0(c1.data(), r1.data(), c2.data(), r2.data(), &tol, r.arcs1, r.arcs2, r.params1, r.params2, r.points, &r.n,
         &r.status);
  return r;
}

TEST(CurveCrossings, StraightAndCurvedArcs) {
  PlaneModel m;
  const int32_t tables = kov::test::pool_blocks(1);
  const std::vector<double> one = arc_range(1, 1, 0.0, 1.0);
  CurveCurve r = crossings(plane_curve({segment(0, 0, 2, 2)}), one, plane_curve({segment(0, 2, 2, 0)}), one, 1e-6);
  EXPECT_EQ(r.status, 0);
  ASSERT_EQ(r.n, 1);
  EXPECT_NEAR(r.points[0], 1.0, 1e-9);
  EXPECT_NEAR(r.points[1], 1.0, 1e-9);
  EXPECT_NEAR(r.params1[0], 0.5, 1e-9);
  EXPECT_NEAR(r.params2[0], 0.5, 1e-9);

  // A parabola y = 4 (t - 0.5)^2 - 0.5 over x = 2 t crossing the segment
  // y = 0 from x = 0 to 2 twice.
  const std::vector<double> parabola = plane_curve({PlaneArc{{0, 2, 0}, {0.5, -4, 4}, 20}});
  r = crossings(parabola, one, plane_curve({segment(0, 0, 2, 0)}), one, 1e-6);
  EXPECT_EQ(r.status, 0);
  ASSERT_EQ(r.n, 2);
  const double root = 0.5 - std::sqrt(0.125);
  EXPECT_NEAR(std::fmin(r.params1[0], r.params1[1]), root, 1e-6);
  EXPECT_NEAR(std::fmax(r.params1[0], r.params1[1]), 1.0 - root, 1e-6);
  EXPECT_NEAR(r.points[1], 0.0, 1e-6);

  // Apart: status 6.
  r = crossings(parabola, one, plane_curve({segment(0, 5, 2, 5)}), one, 1e-6);
  EXPECT_EQ(r.status, 6);
  EXPECT_EQ(r.n, 0);
  EXPECT_EQ(kov::test::pool_blocks(1), tables);
}

TEST(CurveCrossings, OverlapsRangeEndsAndTooManyPoints) {
  PlaneModel m;
  const std::vector<double> one = arc_range(1, 1, 0.0, 1.0);
  const std::vector<double> arc = plane_curve({PlaneArc{{0, 2, 0}, {0.5, -4, 4}, 20}});
  // One arc against itself, and two straight arcs on one line.
  CurveCurve r = crossings(arc, one, arc, arc_range(1, 1, 0.5, 1.0), 1e-6);
  EXPECT_EQ(r.status, 381);
  EXPECT_EQ(r.n, 0);
  r = crossings(plane_curve({segment(0, 0, 2, 0)}), one, plane_curve({segment(1, 0, 3, 0)}), one, 1e-6);
  EXPECT_EQ(r.status, 381);
  // Windows that only meet end to end on the same arc are examined as usual.
  r = crossings(arc, arc_range(1, 1, 0.0, 0.5), arc, arc_range(1, 1, 0.5, 1.0), 1e-6);
  EXPECT_NE(r.status, 381);

  // A crossing half a tolerance beyond the end of range 1: kept at the end.
  const double tol = 1e-4;
  r = crossings(plane_curve({segment(0, 0, 2, 0)}), arc_range(1, 1, 0.0, 0.5),
                plane_curve({segment(1 + tol / 2, -1, 1 + tol / 2, 1)}), one, tol);
  ASSERT_EQ(r.n, 1);
  EXPECT_EQ(r.params1[0], 0.5);
  EXPECT_NEAR(r.points[0], 1.0, tol);

  // Twelve crossings of a zigzag and a straight curve: ten, status 50.
  std::vector<PlaneArc> zig;
  for (int k = 0; k < 12; ++k) zig.push_back(segment(k, k % 2 ? 1 : -1, k + 1, k % 2 ? -1 : 1));
  r = crossings(plane_curve(zig), arc_range(1, 12, 0.0, 1.0), plane_curve({segment(-1, 0, 13, 0)}), one, 1e-6);
  EXPECT_EQ(r.status, 50);
  EXPECT_EQ(r.n, 10);
  EXPECT_EQ(r.arcs1[9], 10);
}

}  // namespace
