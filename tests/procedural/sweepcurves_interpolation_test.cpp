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

namespace {

// Entry (i, j) of the symmetric band built by latmat (0-based unknowns).
double band_entry(const std::vector<double>& a, int i, int j) {
  if (j < i) std::swap(i, j);
  return j - i < 6 ? a[6 * i + (j - i)] : 0.0;
}

// Solves the free unknowns of A V = 0, the imposed ones fixed, by dense
// elimination with partial pivoting: the answer the band solver must give.
std::vector<double> dense_solve(const std::vector<double>& a, const std::vector<int8_t>& mask, std::vector<double> v) {
  const int n = static_cast<int>(v.size());
  std::vector<int> free;
  for (int i = 0; i < n; ++i)
    if (!(mask[i] & 1)) free.push_back(i);
  const size_t m = free.size();
  std::vector<std::vector<double>> g(m, std::vector<double>(m + 1, 0.0));
  for (size_t r = 0; r < m; ++r) {
    for (size_t c = 0; c < m; ++c) g[r][c] = band_entry(a, free[r], free[c]);
    for (int j = 0; j < n; ++j)
      if (mask[j] & 1) g[r][m] -= band_entry(a, free[r], j) * v[j];
  }
  for (size_t k = 0; k < m; ++k) {
    size_t p = k;
    for (size_t r = k + 1; r < m; ++r)
      if (std::fabs(g[r][k]) > std::fabs(g[p][k])) p = r;
    std::swap(g[k], g[p]);
    for (size_t r = k + 1; r < m; ++r) {
      const double f = g[r][k] / g[k][k];
      for (size_t c = k; c <= m; ++c) g[r][c] -= f * g[k][c];
    }
  }
  for (size_t k = m; k-- > 0;) {
    double s = g[k][m];
    for (size_t c = k + 1; c < m; ++c) s -= g[k][c] * v[free[c]];
    v[free[k]] = s / g[k][k];
  }
  return v;
}

TEST_F(Interpolation, BandMatrixAddsEachIntervalsStiffness) {
  // Two intervals of lengths 2 and 1: the middle point's rows sum the end
  // rows of the first interval and the start rows of the second.
  const int32_t npt = 3;
  const std::vector<double> t = {0.0, 2.0, 3.0};
  std::vector<double> a(6 * 9, 99.0);
  ASSERT_EQ(latmat(&npt, t.data(), a.data()), 0);
  const double h = 2.0;
  const double first[6] = {240 / std::pow(h, 5), 120 / std::pow(h, 4), 20 / std::pow(h, 3),
                           -240 / std::pow(h, 5), 120 / std::pow(h, 4), -20 / std::pow(h, 3)};
  for (int k = 0; k < 6; ++k) EXPECT_DOUBLE_EQ(a[k], first[k]) << k;
  EXPECT_DOUBLE_EQ(a[6 * 1 + 4], -8 / (h * h));    // f0' with f1'
  EXPECT_DOUBLE_EQ(a[6 * 2 + 3], -1 / h);          // f0'' with f1''
  EXPECT_DOUBLE_EQ(a[6 * 3], 240 / std::pow(h, 5) + 240.0);  // f1 of both intervals
  EXPECT_DOUBLE_EQ(a[6 * 4 + 1], -12 / (h * h) + 12.0);
  EXPECT_DOUBLE_EQ(a[6 * 5], 3 / h + 3.0);
  EXPECT_DOUBLE_EQ(a[6 * 6 + 3], 0.0);             // the last point couples with no later one: cleared
  EXPECT_DOUBLE_EQ(a[6 * 8], 3.0);
}

TEST_F(Interpolation, BandSolverKeepsImposedUnknownsAndReusesItsFactor) {
  // Five points on uneven parameters; values imposed everywhere, a slope at
  // the first point and a second derivative at the fourth. The band solver
  // must agree with a dense solve of the same free unknowns, and a second
  // vector solved on the kept factor too.
  const int32_t npt = 5, n = 15;
  const std::vector<double> t = {0.0, 0.7, 2.0, 2.4, 4.0};
  std::vector<double> a(6 * n);
  latmat(&npt, t.data(), a.data());
  const std::vector<double> matrix = a;
  std::vector<int8_t> mask(n, 0);
  for (int c = 0; c < npt; ++c) mask[3 * c] = -1;
  mask[1] = -1;
  mask[3 * 3 + 2] = -1;
  const std::vector<std::vector<double>> values = {{1, 0.5, 0, -2, 0, 0, 0.5, 0, 0, 3, 0, 4, -1, 0, 0},
                                                   {0, -1, 0, 1, 0, 0, 1, 0, 0, 0, 0, -2, 2, 0, 0}};
  for (size_t k = 0; k < values.size(); ++k) {
    std::vector<double> v = values[k];
    for (int i = 0; i < n; ++i)
      if (!(mask[i] & 1)) v[i] = 123.0;  // free slots are overwritten
    const int8_t factor = k == 0 ? -1 : 0;
    ASSERT_EQ(latski(a.data(), &n, mask.data(), v.data(), &factor), 0);
    const std::vector<double> want = dense_solve(matrix, mask, values[k]);
    for (int i = 0; i < n; ++i) EXPECT_NEAR(v[i], want[i], 1e-9 * (1 + std::fabs(want[i]))) << k << " " << i;
  }
}

TEST_F(Interpolation, FunctionPreparationTurnsTangentsIntoSlopes) {
  struct Case {
    const char* what;
    double sign, tx, ty;
    int32_t result;
    double slope;
  };
  const Case cases[] = {
      {"increasing abscissae", 1.0, 2.0, 1.0, 0, 0.5},
      {"decreasing abscissae, tangent along them", -1.0, -2.0, 1.0, 0, 0.5},
      {"vertical tangent", 1.0, 0.0, 1.0, 1, 0.0},
      {"tangent against the abscissae", 1.0, -1.0, 1.0, 1, 0.0},
  };
  for (const auto& c : cases) {
    const int32_t npt = 2, ld = 2;
    const std::vector<double> y = {3.0, 4.0}, d1 = {0.0, c.tx, 0.0, c.ty}, w = {0.0, 0.25};
    const std::vector<int8_t> flags = {-1, 0, 0, -1, -1, -1};
    std::vector<double> yv(6, 0.0), wc(2, 9.0);
    std::vector<int8_t> fc(2, 9);
    EXPECT_EQ(latinp(y.data(), d1.data(), &ld, w.data(), flags.data(), &npt, &c.sign, yv.data(), wc.data(), fc.data()),
              c.result)
        << c.what;
    EXPECT_EQ(yv[0], 3.0) << c.what;
    if (c.result != 0) continue;
    EXPECT_EQ(yv[3], 4.0) << c.what;
    EXPECT_DOUBLE_EQ(yv[4], c.slope) << c.what;
    EXPECT_EQ(wc[1], 0.25) << c.what;
    EXPECT_EQ(fc[0], 0) << c.what;
    EXPECT_EQ(fc[1], -1) << c.what;
  }
}

TEST_F(Interpolation, ConversionWritesTheHermiteQuinticOfEachInterval) {
  // f(t) = ((t - 1) / 2)^5 on [1, 3]: on 0..1 the arc is u^5. A second
  // interval with equal slopes and no curvature keeps two coefficients.
  const std::vector<double> t = {1.0, 3.0, 4.0};
  std::vector<double> work(60, 0.0);
  const double x[9] = {0, 0, 0, 1, 2.5, 5, 1, 2.5, 5};
  const double y[9] = {0, 1, 0, 2, 1, 0, 3, 1, 0};
  std::copy(x, x + 9, work.begin() + 10);
  std::copy(y, y + 9, work.begin() + 30);
  const int32_t layout[6] = {3, 2, 205, 11, 31, 51};
  std::vector<double> out(1 + 22 * 2, 0.0);
  ASSERT_EQ(latcou(t.data(), work.data(), layout, out.data()), 0);
  EXPECT_EQ(cv::header(out.data(), 1).f1, 2);
  Request r(2, {});
  r.out = out;
  const double want[6] = {0, 0, 0, 0, 0, 1};
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(r.coef(1, 0, k), want[k], 1e-12) << k;
  // The second interval of x leaves (1, 2.5, 5) for (1, 2.5, 5): not straight.
  EXPECT_NE(r.coef(2, 0, 2), 0.0);
  EXPECT_DOUBLE_EQ(r.coef(1, 1, 0), 0.0);
  EXPECT_DOUBLE_EQ(r.coef(1, 1, 1), 2.0);
  for (int k = 2; k < 6; ++k) EXPECT_EQ(r.coef(1, 1, k), 0.0) << k;  // y straight on [1, 3]
  for (int k = 0; k < 6; ++k) EXPECT_EQ(r.coef(1, 2, k), 0.0) << k;  // no z
}

TEST_F(Interpolation, PlaneCurvatureTurnsTheUnitTangent) {
  // A tangent of length 2 with curvature 0.5 at the first point: the second
  // derivative there is 0.5 times the unit tangent turned a quarter turn,
  // whatever the tangent's length; a zero curvature at the last point gives
  // a zero second derivative.
  Request r(2, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}});
  r.tangent(0, {2, 0, 0});
  r.curvatures[0] = 0.5;
  r.flags[2] = -1;
  r.flags[8] = -1;
  ASSERT_EQ(r.run(), 0);
  ASSERT_EQ(r.mode, 1);
  const double h1 = r.t[1] - r.t[0], h2 = r.t[2] - r.t[1];
  EXPECT_NEAR(r.eval(1, 0, 0)[2] / (h1 * h1), 0.0, 1e-12);
  EXPECT_NEAR(r.eval(1, 1, 0)[2] / (h1 * h1), 0.5, 1e-12);
  EXPECT_NEAR(r.eval(2, 0, 1)[2] / (h2 * h2), 0.0, 1e-12);
  EXPECT_NEAR(r.eval(2, 1, 1)[2] / (h2 * h2), 0.0, 1e-12);
}

}  // namespace
