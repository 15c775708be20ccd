// The tangent law of a guide curve tangent to a reference recorded in the
// guide saved pile: the directions along the guide, their turn between the
// prescribed end tangents, and the failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "kov/kovcurves.h"
#include "kov/lxsyscomd.h"
#include "kovfixtures.h"
#include "kovlxsystem.h"
#include "kovsweepsurfaces.h"
#include "poolcount.h"
#define KOV_TRACEHOOK_READER
#include "tracehook.h"

namespace {

namespace cv = kov::curves;
using kov::fx::Arc;
using V3 = std::array<double, 3>;

struct ReferenceTangentLaws : ::testing::Test {
  kov::fx::Model m;
  int32_t guide = 0;
  std::vector<double> record;
  void SetUp() override {
    inikovlx();
    m.tolerance_set({1e-3, 1e-3, 1e4, 1e-6, 1e-4, 1e-9, 0.1, 0, 0, 1e-3, 0, 1e-9, 1e-2});
    s2iraz();
    record = kov::fx::curve_record({Arc{{0, 10}, {0, 0}, {0, 0}}});
    guide = m.curve(record, kov::fx::range_record(1, 0.0, 1, 1.0));
    // The guide recorded with the plane z = 0 as its reference (entry 1).
    const int32_t plane = m.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), none = 0;
    double v[3] = {0, 0, 0};
    int32_t kind = -1, st = -1;
    ASSERT_EQ(s2xstg(&none, &guide, &plane, v, &kind, &st), 0);
    ASSERT_EQ(kind, 1);
  }
  void TearDown() override {
    s2mraz();
    EXPECT_EQ(kov::fx::verify(), std::vector<std::string>{});
  }
};

V3 law_at(const std::vector<double>& law, int ncl, double t) {
  V3 p{};
  for (int c = 0; c < 3; ++c) {
    double s = 0.0;
    for (int k = ncl - 1; k >= 0; --k) s = s * t + law[2 + c * ncl + k];
    p[c] = s;
  }
  return p;
}

TEST_F(ReferenceTangentLaws, TheDirectionsTurnFromTheStartTangentToTheEndTangent) {
  const int32_t entry = 1, ncl = 6, nbrk = 0, brk = 0;
  const double dir[3] = {0, 1, 0};
  std::vector<double> out(1 + 3 * ncl + 4, 0.0);
  const int32_t tables = kov::test::pool_blocks(1);
  // No prescription: the tangent plane's direction along the guide, the
  // same at every sample (the guide runs along an isoparametric line of
  // the plane, so the reference's first direction, the guide's own).
  {
    const int8_t ends[2] = {0, 0};
    const double pres[6] = {0, 0, 0, 0, 0, 0};
    int32_t st = -1;
    ASSERT_EQ(skitgt(&entry, record.data(), dir, &ncl, ends, &nbrk, &brk, pres, out.data(), &st), 0);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(cv::field(out.data(), 1, 1), 1);
    EXPECT_EQ(cv::field(out.data(), 2, 1), 3 * ncl + 4);
    EXPECT_EQ(cv::field(out.data(), 2, 2), ncl);
    for (double t : {0.0, 0.3, 1.0}) {
      const V3 d = law_at(out, ncl, t);
      EXPECT_NEAR(d[0], 1.0, 1e-9);
      EXPECT_NEAR(d[1], 0.0, 1e-9);
    }
  }
  // Both ends prescribed: (0, 1, 0) at the start, (1, 0, 0) at the end, the
  // turn about the plane's normal spread by (3 - 2s) s^2 along the length
  // (the law is a least-squares fit of the turned directions: within 1e-2).
  {
    const int8_t ends[2] = {-1, -1};
    const double pres[6] = {0, 1, 0, 1, 0, 0};
    int32_t st = -1;
    ASSERT_EQ(skitgt(&entry, record.data(), dir, &ncl, ends, &nbrk, &brk, pres, out.data(), &st), 0);
    const double pi = 3.14159265358979323846;
    for (double t : {0.0, 0.25, 0.5, 1.0}) {
      const double theta = (1.0 - (3.0 - 2.0 * t) * t * t) * pi / 2.0;
      const V3 d = law_at(out, ncl, t);
      EXPECT_NEAR(d[0], std::cos(theta), 1e-2) << t;
      EXPECT_NEAR(d[1], std::sin(theta), 1e-2) << t;
      EXPECT_NEAR(d[2], 0.0, 1e-9);
    }
  }
  EXPECT_EQ(kov::test::pool_blocks(1), tables);
  // A reference entry that the pile does not hold: 182, traced.
  kov::test::traces().clear();
  const int32_t missing = 5;
  const int8_t ends[2] = {0, 0};
  const double pres[6] = {};
  int32_t st = -1;
  EXPECT_EQ(skitgt(&missing, record.data(), dir, &ncl, ends, &nbrk, &brk, pres, out.data(), &st), 1);
  EXPECT_EQ(st, 182);
  EXPECT_NE(kov::test::trace_dump().find("SKITGT;"), std::string::npos);
  EXPECT_EQ(kov::test::pool_blocks(1), tables);
}

TEST_F(ReferenceTangentLaws, AnArcOfFewerSamplesThanCoefficientsKeepsTheLawItWasFittedWith) {
  // A bent first arc sampled 12 times and a second sampled 10 times, both
  // fitted with NCL = 12: the second arc's fit makes 10 coefficients a
  // coordinate and its two higher ones are 0, not the first arc's.
  std::vector<double> bent = kov::fx::curve_record({Arc{{0, 5, 0}, {0, 0, 3}, {0, 0, 0}}, Arc{{5, 5, 0}, {3, 6, 0}, {0, 0, 0}}});
  const int32_t w2 = cv::kCurveFirstArc + cv::field(bent.data(), cv::kCurveFirstArc, 1);
  cv::set_field(bent.data(), cv::kCurveFirstArc, 3, 12);
  cv::set_field(bent.data(), w2, 3, 3);
  const int32_t entry = 1, ncl = 12, nbrk = 0, brk = 0;
  const double dir[3] = {0, 0, 1}, pres[6] = {};
  const int8_t ends[2] = {0, 0};
  std::vector<double> out(1 + 2 * (3 * ncl + 4), 0.0);
  int32_t st = -1;
  ASSERT_EQ(skitgt(&entry, bent.data(), dir, &ncl, ends, &nbrk, &brk, pres, out.data(), &st), 0);
  ASSERT_EQ(st, 0);
  const int32_t a1 = cv::kCurveFirstArc, a2 = a1 + 3 * ncl + 4;
  double high = 0.0;
  for (int c = 0; c < 2; ++c) high = std::max(high, std::fabs(out[a1 + c * ncl + 11]));
  EXPECT_GT(high, 0.0) << "the first arc's fit uses its twelfth coefficient";
  for (int c = 0; c < 3; ++c)
    for (int k = 10; k < ncl; ++k) EXPECT_EQ(out[a2 + c * ncl + k], 0.0) << c << " " << k;
  // The second arc is the unit tangent of its straight line, along (5, 6).
  for (double t : {0.0, 0.5, 1.0}) {
    V3 d{};
    for (int c = 0; c < 3; ++c) {
      double v = 0.0;
      for (int k = ncl - 1; k >= 0; --k) v = v * t + out[a2 + c * ncl + k];
      d[c] = v;
    }
    EXPECT_NEAR(d[0], 5.0 / std::sqrt(61.0), 1e-6) << t;
    EXPECT_NEAR(d[1], 6.0 / std::sqrt(61.0), 1e-6) << t;
  }
}

}  // namespace

namespace {

struct GuideInterpolation : ::testing::Test {
  kov::fx::Model m;
  void SetUp() override {
    inikovlx();
    m.tolerance_set({1e-3, 1e-3, 1e4, 1e-6, 1e-4, 1e-9, 0.1, 0, 0, 1e-3, 0, 1e-9, 1e-2});
  }
  void TearDown() override { EXPECT_EQ(kov::fx::verify(), std::vector<std::string>{}); }
};

// Point of the interpolating record r (one arc of six coefficients, or
// arcs of six) at arc a, local t.
V3 at(const double* r, int a, double t) {
  int w = cv::kCurveFirstArc;
  for (int k = 1; k < a; ++k) w += cv::field(r, w, 1);
  const int nc = cv::field(r, w, 2);
  V3 p{};
  for (int c = 0; c < 3; ++c) {
    double s = 0.0;
    for (int k = nc - 1; k >= 0; --k) s = s * t + r[w + c * nc + k];
    p[c] = s;
  }
  return p;
}

TEST_F(GuideInterpolation, CoefficientsOfTheGuidesAreInterpolatedAcrossThem) {
  // Guides: straight segments at z = 0, 1 and 3 (one arc of two
  // coefficients, the same layout each).
  const std::vector<double> g0 = kov::fx::curve_record({Arc{{0, 10}, {0, 0}, {0, 0}}});
  const std::vector<double> g1 = kov::fx::curve_record({Arc{{0, 10}, {0, 1}, {1, 1}}});
  const std::vector<double> g2 = kov::fx::curve_record({Arc{{0, 10}, {1, 2}, {3, 0}}});
  const int32_t len = static_cast<int32_t>(g0.size()), mode = 2, nlaw = 0;
  const int32_t tables = kov::test::pool_blocks(1);
  // Two free guides: for each of the two powers a straight record from
  // the first guide's coefficients to the second's.
  {
    std::vector<double> guides(g0);
    guides.insert(guides.end(), g2.begin(), g2.end());
    const int32_t n = 2, flags[1] = {0}, kind[2] = {0, 0};
    const double vec[6] = {};
    int32_t index = 0, handle = 0, size = 0, st = 0;
    ASSERT_EQ(splsur(guides.data(), &len, &n, &mode, flags, vec, kind, nullptr, &nlaw, &index, &handle, &size, &st), 0);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(size, 22 * 2 - 21);
    const double* out = reinterpret_cast<double*>(dynar) + (index - 1);
    // Power 1 (the start points) runs from (0, 0, 0) to (0, 1, 3); power 2
    // (the directions) from (10, 0, 0) to (10, 2, 0).
    EXPECT_EQ(cv::field(out, 1, 1), 1);
    EXPECT_EQ(cv::field(out, 2, 2), 6);
    const V3 a = at(out, 1, 0.0), b = at(out, 1, 1.0), c = at(out + size, 1, 0.5);
    EXPECT_EQ(a, (V3{0, 0, 0}));
    EXPECT_EQ(b, (V3{0, 1, 3}));
    EXPECT_EQ(c, (V3{10, 1, 0}));
    detes(&handle);
  }
  // Three guides, an extra point between the first two (weight 5: the
  // mean z), a tangent (0, 0, 2) imposed at the middle guide: the curves
  // pass through every point, and leave the middle one along the tangent.
  {
    std::vector<double> guides(g0);
    guides.insert(guides.end(), g1.begin(), g1.end());
    guides.insert(guides.end(), g2.begin(), g2.end());
    const int32_t n = 3, flags[2] = {5, 0}, kind[3] = {0, 1, 0};
    const double vec[9] = {0, 0, 0, 0, 0, 2, 0, 0, 0};
    int32_t index = 0, handle = 0, size = 0, st = 0;
    ASSERT_EQ(splsur(guides.data(), &len, &n, &mode, flags, vec, kind, nullptr, &nlaw, &index, &handle, &size, &st), 0);
    EXPECT_EQ(size, 22 * 4 - 21);
    const double* out = reinterpret_cast<double*>(dynar) + (index - 1);
    EXPECT_EQ(cv::field(out, 1, 1), 3);  // four points, three arcs
    const V3 p0 = at(out, 1, 0.0), p1 = at(out, 2, 0.0), p2 = at(out, 3, 0.0), p3 = at(out, 3, 1.0);
    for (int q = 0; q < 3; ++q) {
      EXPECT_NEAR(p0[q], (V3{0, 0, 0})[q], 1e-9);
      EXPECT_NEAR(p1[q], (V3{0, 0, 0.5})[q], 1e-9);  // the extra point
      EXPECT_NEAR(p2[q], (V3{0, 0, 1})[q], 1e-9);
      EXPECT_NEAR(p3[q], (V3{0, 1, 3})[q], 1e-9);
    }
    // The derivative at the middle guide lies along (0, 0, 1).
    const V3 e = at(out, 3, 1e-6);
    EXPECT_NEAR(e[0] - p2[0], 0.0, 1e-9);
    EXPECT_NEAR(e[1] - p2[1], 0.0, 1e-9);
    EXPECT_GT(e[2] - p2[2], 0.0);
    detes(&handle);
  }
  EXPECT_EQ(kov::test::pool_blocks(1), tables);
}

}  // namespace
