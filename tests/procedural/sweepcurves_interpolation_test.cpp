// Interpolation through points: straight pieces, curves through several
// points with and without tangents, functions over abscissae and the
// refused requests.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "kov/kovcurves.h"
#include "kovfixtures.h"
#include "kovlxmaths.h"
#include "kovsweepcurves.h"

namespace {

namespace cv = kov::curves;
using Point = std::array<double, 3>;

// One interpolation request: points by columns, three flag bytes a point.
struct Request {
  int32_t d = 3, mode = 1;
  std::vector<Point> points, tangents;
  std::vector<double> curvatures;
  std::vector<int8_t> flags;
  std::vector<double> out, t, work;

  Request(int32_t dim, std::vector<Point> pts) : d(dim), points(std::move(pts)) {
    const size_t n = points.size();
    tangents.assign(n, {0, 0, 0});
    curvatures.assign(n, 0.0);
    flags.assign(3 * n, 0);
    for (size_t i = 0; i < n; ++i) flags[3 * i] = -1;
  }
  void tangent(size_t i, Point v) {
    tangents[i] = v;
    flags[3 * i + 1] = -1;
  }
  int32_t run() {
    const int32_t n = static_cast<int32_t>(points.size());
    std::vector<double> p(3 * n), d1(3 * n), d2(3 * n, 0.0);
    for (int32_t i = 0; i < n; ++i)
      for (int k = 0; k < 3; ++k) {
        p[k * n + i] = points[i][k];
        d1[k * n + i] = tangents[i][k];
      }
    out.assign(1 + 22 * n, -7.0);  // garbage where the record goes
    t.assign(n, 0.0);
    work.assign(27 * n + 205, 0.0);
    return latini(&d, &n, &n, p.data(), flags.data(), d1.data(), d2.data(), curvatures.data(), &mode, out.data(),
                  t.data(), work.data());
  }
  // Coefficient k (0-based) of coordinate c of arc a (1-based).
  double coef(int a, int c, int k) const { return out[1 + 22 * (a - 1) + 1 + 6 * c + k]; }
  // Position, first and second derivative of coordinate c of arc a at u.
  std::array<double, 3> eval(int a, int c, double u) const {
    double v = 0, dv = 0, ddv = 0;
    for (int k = 0; k < 6; ++k) {
      v += coef(a, c, k) * std::pow(u, k);
      if (k >= 1) dv += k * coef(a, c, k) * std::pow(u, k - 1);
      if (k >= 2) ddv += k * (k - 1) * coef(a, c, k) * std::pow(u, k - 2);
    }
    return {v, dv, ddv};
  }
};

struct Interpolation : ::testing::Test {
  kov::fx::Model m;
  void SetUp() override { m.tolerance_set({1e-6, 1e-6, 1e-6, 1e-10}); }
  void TearDown() override { EXPECT_TRUE(kov::fx::verify().empty()); }
};

TEST_F(Interpolation, TwoPointsWithoutTangentsGiveOneStraightArc) {
  Request r(3, {{0, 0, 0}, {3, 4, 0}});
  ASSERT_EQ(r.run(), 0);
  EXPECT_EQ(r.mode, 1);
  EXPECT_EQ(cv::header(r.out.data(), 1).f1, 1);
  EXPECT_EQ(cv::header(r.out.data(), 1).f2, 111);
  EXPECT_EQ(cv::header(r.out.data(), 2).f1, 22);
  EXPECT_EQ(cv::header(r.out.data(), 2).f2, 6);
  const Point c1 = {3, 4, 0};
  for (int c = 0; c < 3; ++c) {
    EXPECT_DOUBLE_EQ(r.coef(1, c, 0), 0.0);
    EXPECT_DOUBLE_EQ(r.coef(1, c, 1), c1[c]);
    for (int k = 2; k < 6; ++k) EXPECT_EQ(r.coef(1, c, k), 0.0) << c << " " << k;
  }
  EXPECT_DOUBLE_EQ(r.t[1], 5.0);
}

TEST_F(Interpolation, SpaceCurveThroughPointsIsSmoothAtTheJoins) {
  Request r(3, {{0, 0, 0}, {1, 1, 0.5}, {2, 0, 1}, {3, -1, 0.5}, {4, 0, 0}});
  ASSERT_EQ(r.run(), 0);
  ASSERT_EQ(r.mode, 1);
  ASSERT_EQ(cv::header(r.out.data(), 1).f1, 4);
  for (int a = 1; a <= 4; ++a)
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(r.eval(a, c, 0)[0], r.points[a - 1][c], 1e-12);
      EXPECT_NEAR(r.eval(a, c, 1)[0], r.points[a][c], 1e-12);
    }
  // Arc parameters are scaled by their own intervals: the derivatives meet
  // once divided by the interval lengths.
  for (int a = 1; a < 4; ++a) {
    const double h0 = r.t[a] - r.t[a - 1], h1 = r.t[a + 1] - r.t[a];
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(r.eval(a, c, 1)[1] / h0, r.eval(a + 1, c, 0)[1] / h1, 1e-9);
      EXPECT_NEAR(r.eval(a, c, 1)[2] / (h0 * h0), r.eval(a + 1, c, 0)[2] / (h1 * h1), 1e-9);
    }
  }
  for (int i = 1; i < 5; ++i) EXPECT_GT(r.t[i], r.t[i - 1]);
}

TEST_F(Interpolation, PointsOnALineGiveStraightArcsAndAGivenTangentIsKept) {
  Request line(3, {{0, 0, 0}, {1, 2, 2}, {3, 6, 6}});
  ASSERT_EQ(line.run(), 0);
  for (int a = 1; a <= 2; ++a)
    for (int c = 0; c < 3; ++c)
      for (int k = 2; k < 6; ++k) EXPECT_NEAR(line.coef(a, c, k), 0.0, 1e-9);

  // A quarter circle from (1, 0) to (0, 1) with the circle's tangents: the
  // arc starts and ends along them and bulges outwards.
  Request arc(2, {{1, 0, 0}, {0, 1, 0}});
  arc.tangent(0, {0, 1, 0});
  arc.tangent(1, {-1, 0, 0});
  ASSERT_EQ(arc.run(), 0);
  ASSERT_EQ(arc.mode, 1);
  EXPECT_EQ(cv::header(arc.out.data(), 1).f2, 11);
  const auto x0 = arc.eval(1, 0, 0), y0 = arc.eval(1, 1, 0), x1 = arc.eval(1, 0, 1), y1 = arc.eval(1, 1, 1);
  EXPECT_NEAR(x0[1], 0.0, 1e-12);
  EXPECT_GT(y0[1], 0.0);
  EXPECT_LT(x1[1], 0.0);
  EXPECT_NEAR(y1[1], 0.0, 1e-12);
  const auto xm = arc.eval(1, 0, 0.5), ym = arc.eval(1, 1, 0.5);
  EXPECT_GT(std::hypot(xm[0], ym[0]), 0.9);
  EXPECT_LT(std::hypot(xm[0], ym[0]), 1.1);
  EXPECT_EQ(arc.coef(1, 2, 0), 0.0);  // the plane curve's z stays 0
}

TEST_F(Interpolation, FunctionOverAbscissae) {
  // y = x^2 sampled on decreasing abscissae: the arcs' first coordinate is
  // the abscissa, the second passes through the values.
  Request f(2, {{2, 4, 0}, {1, 1, 0}, {0, 0, 0}, {-1, 1, 0}});
  f.mode = 0;
  ASSERT_EQ(f.run(), 0);
  ASSERT_EQ(f.mode, 0);
  ASSERT_EQ(cv::header(f.out.data(), 1).f1, 3);
  for (int a = 1; a <= 3; ++a) {
    EXPECT_DOUBLE_EQ(f.coef(a, 0, 0), f.points[a - 1][0]);
    EXPECT_DOUBLE_EQ(f.coef(a, 0, 1), f.points[a][0] - f.points[a - 1][0]);
    EXPECT_NEAR(f.eval(a, 1, 0)[0], f.points[a - 1][1], 1e-12);
    EXPECT_NEAR(f.eval(a, 1, 1)[0], f.points[a][1], 1e-12);
  }
  Request two(2, {{1, 1, 0}, {0, 3, 0}});
  two.mode = 0;
  ASSERT_EQ(two.run(), 0);
  EXPECT_DOUBLE_EQ(two.coef(1, 1, 0), 1.0);
  EXPECT_DOUBLE_EQ(two.coef(1, 1, 1), 2.0);  // y goes from 1 to 3 along the arc
}

TEST_F(Interpolation, RefusedRequestsLeaveTheRecordUnwritten) {
  struct Case {
    const char* what;
    int32_t d, mode;
    std::vector<Point> points;
    bool steep = false;
  };
  const std::vector<Case> cases = {
      {"abscissae with three columns", 3, 0, {{0, 0, 0}, {1, 1, 0}}},
      {"repeated abscissa", 2, 0, {{0, 0, 0}, {1, 1, 0}, {1, 2, 0}, {2, 0, 0}}},
      {"abscissae turning back", 2, 0, {{0, 0, 0}, {1, 1, 0}, {0.5, 2, 0}}},
      {"vertical tangent", 2, 0, {{0, 0, 0}, {1, 1, 0}}, true},
      {"one point", 3, 1, {{0, 0, 0}}},
      {"coincident points", 3, 1, {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}}},
      {"a plane curve asked of one column", 1, 2, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}},
  };
  for (const auto& c : cases) {
    Request r(c.d, c.points);
    r.mode = c.mode;
    if (c.steep) r.tangent(0, {0, 1, 0});
    ASSERT_EQ(r.run(), 0) << c.what;
    EXPECT_EQ(r.mode, 1) << c.what;
    EXPECT_EQ(r.out[0], -7.0) << c.what;
  }
  // With MODE 1 a repeated first coordinate is not an abscissa: accepted.
  Request r(2, {{0, 0, 0}, {1, 1, 0}, {1, 2, 0}, {2, 0, 0}});
  ASSERT_EQ(r.run(), 0);
  EXPECT_EQ(cv::header(r.out.data(), 1).f1, 3);
}

}  // namespace
