// Moments, areas and arc lengths of piecewise polynomial curve windows,
// and the copies of a curve record between power coefficients and Bezier
// control points.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "kov/kovcurves.h"
#include "kov/legacy.h"
#include "kovfixtures.h"
#include "kovlxmaths.h"
#include "kovsweepcurves.h"

namespace {

namespace cv = kov::curves;
using Coefficients = std::vector<std::array<double, 3>>;  // ascending powers of (x, y, z)

// A space curve record of the given arcs, boxes left 0.
std::vector<double> record(const std::vector<Coefficients>& arcs) {
  std::vector<double> r(1, 0.0);
  cv::set_header(r.data(), 1, {static_cast<int16_t>(arcs.size()), cv::kSpaceCurve, 0, 0});
  for (const auto& a : arcs) {
    const int nc = static_cast<int>(a.size());
    const size_t at = r.size();
    r.resize(at + cv::arc_length_words(3, nc), 0.0);
    cv::set_header(r.data(), static_cast<int>(at) + 1,
                   {static_cast<int16_t>(cv::arc_length_words(3, nc)), static_cast<int16_t>(nc), 0, 0});
    for (int k = 0; k < nc; ++k)
      for (int d = 0; d < 3; ++d) r[at + 1 + d * nc + k] = a[k][d];
  }
  return r;
}

Coefficients line(std::array<double, 3> p, std::array<double, 3> q) {
  return {p, {q[0] - p[0], q[1] - p[1], q[2] - p[2]}};
}

std::vector<double> polygon(const std::vector<std::array<double, 3>>& corners) {
  std::vector<Coefficients> arcs;
  for (size_t i = 0; i < corners.size(); ++i) arcs.push_back(line(corners[i], corners[(i + 1) % corners.size()]));
  return record(arcs);
}

cv::ArcRange window(int a, int b, double t0 = 0.0, double t1 = 1.0) {
  return {static_cast<int16_t>(a), static_cast<int16_t>(b), 0, t0, t1};
}
const double* words(const cv::ArcRange& w) { return reinterpret_cast<const double*>(&w); }

struct Moments : ::testing::Test {
  kov::fx::Model m;
  void SetUp() override { m.tolerance_set({1e-6, 1e-6, 1e-6, 1e-10}); }
  void TearDown() override { EXPECT_TRUE(kov::fx::verify().empty()); }
};

TEST_F(Moments, SignedAreaFollowsTheSenseAndTheWindow) {
  const auto ccw = polygon({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  const auto cw = polygon({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}});
  EXPECT_NEAR(supair(ccw.data(), words(window(1, 4))), 1.0, 1e-14);
  EXPECT_NEAR(supair(cw.data(), words(window(1, 4))), -1.0, 1e-14);
  // The segment (1, 0)-(0, 1) sweeps a triangle of area 1/2 from the
  // origin; its middle half only half of that.
  const auto diagonal = record({line({1, 0, 0}, {0, 1, 0})});
  EXPECT_NEAR(supair(diagonal.data(), words(window(1, 1))), 0.5, 1e-14);
  EXPECT_NEAR(supair(diagonal.data(), words(window(1, 1, 0.25, 0.75))), 0.25, 1e-14);
  // A closed parabolic arc and its chord: x = t, y = t (1 - t) and back,
  // area of the lens 1/6.
  const auto lens = record({{{0, 0, 0}, {1, 1, 0}, {0, -1, 0}}, line({1, 0, 0}, {0, 0, 0})});
  EXPECT_NEAR(supair(lens.data(), words(window(1, 2))), -1.0 / 6.0, 1e-14);
}

TEST_F(Moments, SegmentMassCentroidAndInertia) {
  const auto seg = record({line({-1, 0, 0}, {1, 0, 0})});
  const auto w = window(1, 1);
  struct Case {
    int32_t mode;
    double mass, i22;
  };
  // Along the parameter the density is per unit of t; along the length
  // per unit of length (the segment is 2 long).
  for (const Case c : {Case{1, 1.0, 1.0 / 3.0}, Case{2, 2.0, 2.0 / 3.0}}) {
    SCOPED_TRACE(c.mode);
    const int32_t n = 3;
    const double dens = 1.0;
    double mass = -1, centre[3] = {9, 9, 9}, inertia[9];
    int32_t status = 0;
    EXPECT_EQ(couin(seg.data(), words(w), &n, &dens, &c.mode, &mass, centre, inertia, &status), 0);
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(mass, c.mass, 1e-12);
    for (double x : centre) EXPECT_NEAR(x, 0.0, 1e-12);
    EXPECT_NEAR(inertia[0], 0.0, 1e-12);
    EXPECT_NEAR(inertia[4], c.i22, 1e-12);
    EXPECT_NEAR(inertia[8], c.i22, 1e-12);
    for (int k : {1, 2, 3, 5, 6, 7}) EXPECT_NEAR(inertia[k], 0.0, 1e-12);
  }
  // Another mode gives nothing.
  const int32_t n = 3, mode = 3;
  const double dens = 1.0;
  double mass = -1, centre[3] = {9, 9, 9}, inertia[9];
  int32_t status = 0;
  couin(seg.data(), words(w), &n, &dens, &mode, &mass, centre, inertia, &status);
  EXPECT_EQ(mass, 0.0);
  EXPECT_EQ(centre[0], 0.0);
}

TEST_F(Moments, InertiaIsTakenAboutTheCentroid) {
  // The square's outline, density 1 along the parameter: mass 4, centre
  // (0.5, 0.5), and in the plane I(1, 1) = I(2, 2) = 2 x 1/12 + 2 x 1/4,
  // the product term 0 by symmetry.
  const auto square = polygon({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  const int32_t n = 2, mode = 1;
  const double dens = 1.0;
  double mass, centre[2], inertia[4];
  int32_t status = 0;
  couin(square.data(), words(window(1, 4)), &n, &dens, &mode, &mass, centre, inertia, &status);
  EXPECT_NEAR(mass, 4.0, 1e-12);
  EXPECT_NEAR(centre[0], 0.5, 1e-12);
  EXPECT_NEAR(centre[1], 0.5, 1e-12);
  EXPECT_NEAR(inertia[0], 2.0 / 12.0 + 0.5, 1e-12);
  EXPECT_NEAR(inertia[3], 2.0 / 12.0 + 0.5, 1e-12);
  EXPECT_NEAR(inertia[1], 0.0, 1e-12);
  EXPECT_NEAR(inertia[2], 0.0, 1e-12);
}

TEST_F(Moments, EndArcsOfNoExtentAreLeftOut) {
  // A window that ends a hair into its second arc: that piece is left out
  // under a parameter density, so it cannot weigh on the centroid.
  const auto two = record({line({0, 0, 0}, {2, 0, 0}), line({2, 0, 0}, {2, 2, 0})});
  const int32_t n = 3, mode = 1;
  const double dens = 1.0;
  double mass, centre[3], inertia[9];
  int32_t status = 0;
  couin(two.data(), words(window(1, 2, 0.0, 1e-6)), &n, &dens, &mode, &mass, centre, inertia, &status);
  EXPECT_DOUBLE_EQ(mass, 1.0);
  EXPECT_NEAR(centre[0], 1.0, 1e-12);
  EXPECT_NEAR(centre[1], 0.0, 1e-12);
  // One arc of one coefficient is a point, always taken.
  const auto point = record({{{3, 4, 5}}});
  couin(point.data(), words(window(1, 1)), &n, &dens, &mode, &mass, centre, inertia, &status);
  EXPECT_DOUBLE_EQ(mass, 1.0);
  EXPECT_DOUBLE_EQ(centre[2], 5.0);
}

TEST_F(Moments, PolynomialIntegralsAndPrimitives) {
  const double c[3] = {1.0, 2.0, 3.0};  // 1 + 2t + 3t^2
  struct Case {
    int32_t n;
    double a, b, expected;
  };
  for (const Case k : {Case{3, 0.0, 1.0, 3.0}, Case{3, 0.5, 0.5, 0.0}, Case{3, 1.0, 0.0, -3.0},
                       Case{0, 0.0, 1.0, 0.0}, Case{1, 0.0, 2.0, 2.0}}) {
    double r = -1.0;
    intpol(c, &r, &k.n, &k.a, &k.b);
    EXPECT_DOUBLE_EQ(r, k.expected);
  }
  // Two polynomials of stride 2 integrated in place: one more coefficient
  // each, constant terms 0.
  double p[8] = {1.0, 4.0, 2.0, 6.0, 3.0, 9.0, -1, -1};
  const int32_t n = 3, m = 2;
  ipoves(p, p, &n, &m);
  const double expected[8] = {0.0, 0.0, 1.0, 4.0, 1.0, 3.0, 1.0, 3.0};
  for (int k = 0; k < 8; ++k) EXPECT_DOUBLE_EQ(p[k], expected[k]) << k;
}

TEST_F(Moments, ArcLengthsCountFromTheWindowStart) {
  // A line of length 5, then an arc whose speed is the polynomial 1 + t^2
  // (x = t - t^3 / 3, y = t^2): length 4/3.
  const auto curve = record({line({0, 0, 0}, {3, 4, 0}),
                             {{3, 4, 0}, {1, 0, 0}, {0, 1, 0}, {-1.0 / 3.0, 0, 0}}});
  const int32_t three = 3;
  double abs[21], length = 0;
  int32_t adr = 0;
  const int32_t second = 2;
  adrarc(curve.data(), &second, &adr);
  abscur(curve.data() + adr - 1, &three, abs, &length);
  EXPECT_NEAR(length, 4.0 / 3.0, 1e-9);
  EXPECT_NEAR(abs[0], 0.0, 1e-12);

  std::vector<double> table(42, 0.0);
  double total = 0.0;
  const auto w = window(1, 2, 0.5, 1.0);
  abscrb(words(w), curve.data(), &three, table.data(), &total);
  EXPECT_NEAR(total, 2.5 + 4.0 / 3.0, 1e-9);
  const int32_t two = 2, four = 4;
  const double t0 = 0.5, t1 = 1.0, zero = 0.0;
  EXPECT_NEAR(cor(table.data(), &two, &t0), 0.0, 1e-12);  // the row counts from t0
  EXPECT_NEAR(cor(table.data() + 21, &four, &zero), 2.5, 1e-12);
  EXPECT_NEAR(cor(table.data() + 21, &four, &t1), total, 1e-9);

  // A single-arc window: the length between its parameters.
  const auto inner = window(1, 1, 0.2, 0.6);
  abscrb(words(inner), curve.data(), &three, table.data(), &total);
  EXPECT_NEAR(total, 2.0, 1e-12);
  // A point has no length and a zero row.
  const auto point = record({{{3, 4, 5}}});
  abscur(point.data() + 1, &three, abs, &length);
  EXPECT_EQ(length, 0.0);
  for (double a : abs) EXPECT_EQ(a, 0.0);
}

TEST_F(Moments, BezierCopiesGoBothWays) {
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> coef(-2.0, 2.0);
  std::vector<Coefficients> arcs;
  for (int nc = 2; nc <= 21; ++nc) {
    Coefficients a(nc);
    for (auto& c : a)
      for (double& x : c) x = coef(gen);
    arcs.push_back(a);
  }
  const auto power = record(arcs);
  auto copy = power;
  copobe(copy.data(), copy.data());
  // The Bezier form of an arc starts and ends at the arc's end points.
  int32_t at = cv::kCurveFirstArc;
  for (const auto& a : arcs) {
    const int nc = static_cast<int>(a.size());
    double end[3] = {};
    for (const auto& c : a)
      for (int d = 0; d < 3; ++d) end[d] += c[d];
    for (int d = 0; d < 3; ++d) {
      EXPECT_NEAR(copy[at + d * nc], a[0][d], 1e-12);
      EXPECT_NEAR(copy[at + d * nc + nc - 1], end[d], 1e-9 * (1 << (nc / 2)));
    }
    at += cv::arc_length_words(3, nc);
  }
  std::vector<double> back(power.size(), 0.0);
  cobepo(copy.data(), back.data());
  EXPECT_EQ(cv::field(back.data(), 1, 1), 20);
  at = cv::kCurveFirstArc;
  for (const auto& a : arcs) {
    const int nc = static_cast<int>(a.size());
    EXPECT_EQ(cv::field(back.data(), at, 2), nc);
    for (int k = 0; k < 3 * nc; ++k) EXPECT_NEAR(back[at + k], power[at + k], 1e-6) << nc << " " << k;
    at += cv::arc_length_words(3, nc);
  }
}

TEST_F(Moments, ScalingAboutTheCentroidOrTheStart) {
  const auto square = polygon({{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}});
  struct Case {
    int32_t kind;
    double area;
    std::array<double, 3> start;
  };
  // About the centroid (0.5, 0.5) the start moves to (-0.5, -0.5); about
  // the start it stays; kind 3 scales the second coordinate only. The
  // third coordinate is kept.
  for (const Case c : {Case{1, 4.0, {-0.5, -0.5, 1}}, Case{2, 4.0, {0, 0, 1}}, Case{3, 2.0, {0, 0, 1}}}) {
    SCOPED_TRACE(c.kind);
    std::vector<double> out(square.size(), 0.0);
    const double s = 2.0;
    EXPECT_EQ(corair(square.data(), out.data(), &c.kind, &s), 0);
    EXPECT_NEAR(supair(out.data(), words(window(1, 4))), c.area, 1e-12);
    const int nc = 2;
    for (int d = 0; d < 3; ++d) EXPECT_NEAR(out[cv::kCurveFirstArc + d * nc], c.start[d], 1e-12);
    EXPECT_NEAR(out[cv::kCurveFirstArc + 2 * nc + 1], 0.0, 1e-12);  // z stays flat
  }
}

}  // namespace
