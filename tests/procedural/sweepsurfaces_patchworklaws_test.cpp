// The tangent laws of guide curves over patchwork surfaces (the walk of the
// samples from patch to patch, the direction rules, the turns between the
// prescribed tangents, a fixed normal, the Hermite blend of junction
// vectors) and the turns of the guides' tangency data into the frame of
// the spine.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "kov/kovcurves.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovfixtures.h"
#include "kovlxsystem.h"
#include "kovsweepsurfaces.h"
#include "poolcount.h"

namespace {

namespace cv = kov::curves;
using kov::fx::Arc;
using V3 = std::array<double, 3>;
constexpr double kPi = 3.14159265358979323846;

double norm(const V3& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }
V3 unit(const V3& v) {
  const double l = norm(v);
  return {v[0] / l, v[1] / l, v[2] / l};
}

// The value of arc a of a law record of ncl coefficients a coordinate.
V3 law_at(const std::vector<double>& law, int ncl, int a, double t) {
  const int w = cv::kCurveFirstArc + (a - 1) * (3 * ncl + 4);
  V3 p{};
  for (int c = 0; c < 3; ++c) {
    double s = 0.0;
    for (int k = ncl - 1; k >= 0; --k) s = s * t + law[w + c * ncl + k];
    p[c] = s;
  }
  return p;
}

void expect_near(const V3& a, const V3& b, double tol, const std::string& what) {
  for (int q = 0; q < 3; ++q) EXPECT_NEAR(a[q], b[q], tol) << what << " [" << q << "]";
}

// Tolerances: 1 coincidence, 2 length, 4 squared length, 5 angle (radians).
struct PatchworkLaws : ::testing::Test {
  kov::fx::Model m;
  static constexpr double kLength = 1e-3, kSquare = 1e-6;
  void SetUp() override {
    inikovlx();
    m.tolerance_set({1e-3, kLength, 1e4, kSquare, 1e-4, 1e-9, 0.1, 0, 0, 1e-3, 0, 1e-9, 1e-2});
  }
  void TearDown() override { EXPECT_EQ(kov::fx::verify(), std::vector<std::string>{}); }
  void expect_tolerances_kept() {
    EXPECT_EQ(kov::shw::tolerance(2), kLength);
    EXPECT_EQ(kov::shw::tolerance(4), kSquare);
  }
};

// The plane z = 0 over [0, 2] x [0, 2] as 2 x 2 flat patches, patch (i, j)
// over [i - 1, i] x [j - 1, j] (u along x).
std::vector<double> flat_patchwork() {
  using kov::fx::flat_patch;
  return kov::fx::patchwork_record(2, 2, {flat_patch({0, 0, 0}, {1, 0, 0}, {0, 1, 0}),
                                          flat_patch({0, 1, 0}, {1, 0, 0}, {0, 1, 0}),
                                          flat_patch({1, 0, 0}, {1, 0, 0}, {0, 1, 0}),
                                          flat_patch({1, 1, 0}, {1, 0, 0}, {0, 1, 0})});
}

struct Call {
  const double* surf = nullptr;
  int32_t pile = 0;
  int8_t nostep = 0, fixed = 0;
  double tol = 1e-3;
  V3 dir{0, 1, 1}, fixn{0, 0, 1};
  int8_t ends[2] = {0, 0};
  std::vector<int32_t> brk{0};
  std::vector<double> pres = std::vector<double>(9, 0.0);
  int32_t ncl = 6;
  int32_t run(const std::vector<double>& guide, std::vector<double>* out) {
    const int32_t na = cv::field(guide.data(), 1, 1), nbrk = static_cast<int32_t>(brk.size()) - 1;
    out->assign(1 + na * (3 * ncl + 4), 0.0);
    int32_t st = -1;
    EXPECT_EQ(suijbt(guide.data(), dir.data(), &ncl, surf, &pile, &nostep, &tol, &fixed, fixn.data(), ends, &nbrk,
                     brk.data() + 1, pres.data(), out->data(), &st),
              0);
    return st;
  }
};

TEST_F(PatchworkLaws, SamplesWalkAcrossPatchesAndTheRuleHoldsForTheWholeGuide) {
  const std::vector<double> plane = flat_patchwork();
  const int32_t tables = kov::test::pool_blocks(1);
  // A straight guide along y = 0.5 from x = 0.1 to 1.9 crosses from patch
  // (1, 1) to patch (2, 1): the second parameter stays on one isoparametric
  // line, so the direction is the surface's second direction (0, 1, 0),
  // walked or searched afresh at every sample alike.
  const std::vector<double> guide = kov::fx::curve_record({Arc{{0.1, 1.8}, {0.5, 0}, {0, 0}}});
  for (int8_t nostep : {int8_t(0), int8_t(-1)}) {
    Call c;
    c.surf = plane.data();
    c.nostep = nostep;
    std::vector<double> out;
    ASSERT_EQ(c.run(guide, &out), 0) << int(nostep);
    EXPECT_EQ(cv::field(out.data(), 1, 1), 1);
    EXPECT_EQ(cv::field(out.data(), 2, 1), 3 * c.ncl + 4);
    EXPECT_EQ(cv::field(out.data(), 2, 2), c.ncl);
    for (double t : {0.0, 0.4, 1.0}) expect_near(law_at(out, c.ncl, 1, t), {0, 1, 0}, 1e-9, "isoline");
    expect_tolerances_kept();
  }
  // On the paraboloid z = x^2 + y^2 (2 x 2 bi-quadratic patches) a guide
  // at y = 0.3 takes the unit second derivative (0, 1, 2y): its samples
  // leave patch (1, 1) for patch (2, 1) at x = 0.5.
  const std::vector<double> bowl = kov::fx::patchwork_record(2, 2, kov::fx::paraboloid_patches(2));
  {
    const std::vector<double> g =
        kov::fx::curve_record({Arc{{0.05, 0.9, 0}, {0.3, 0, 0}, {0.0025 + 0.09, 2 * 0.05 * 0.9, 0.81}}});
    Call c;
    c.surf = bowl.data();
    std::vector<double> out;
    ASSERT_EQ(c.run(g, &out), 0);
    for (double t : {0.0, 0.5, 1.0}) expect_near(law_at(out, c.ncl, 1, t), unit({0, 1, 0.6}), 1e-9, "bowl isoline");
  }
  // A diagonal guide on the paraboloid changes both parameters: DIR (0, 0,
  // 1) in the tangent plane, the steepest ascent e3 - (e3 . n) n.
  {
    const double x0 = 0.1, dx = 0.8, y0 = 0.1, dy = 0.7;
    const std::vector<double> g = kov::fx::curve_record(
        {Arc{{x0, dx, 0}, {y0, dy, 0}, {x0 * x0 + y0 * y0, 2 * (x0 * dx + y0 * dy), dx * dx + dy * dy}}});
    Call c;
    c.surf = bowl.data();
    c.dir = {0, 0, 1};
    std::vector<double> out;
    ASSERT_EQ(c.run(g, &out), 0);
    for (double t : {0.0, 0.5, 1.0}) {
      const double x = x0 + dx * t, y = y0 + dy * t;
      const V3 n = unit({-2 * x, -2 * y, 1});
      const V3 e = unit({-n[2] * n[0], -n[2] * n[1], 1 - n[2] * n[2]});
      expect_near(law_at(out, c.ncl, 1, t), e, 2e-3, "steepest ascent at " + std::to_string(t));
    }
  }
  EXPECT_EQ(kov::test::pool_blocks(1), tables);
  expect_tolerances_kept();
}

TEST_F(PatchworkLaws, DirectionsTurnBetweenThePrescribedJunctionTangents) {
  const std::vector<double> plane = flat_patchwork();
  const std::vector<double> guide = kov::fx::curve_record({Arc{{0.1, 1.8}, {0.5, 0}, {0, 0}}});
  // Both ends prescribed: (0, 1, 0) at the start, (1, 0, 0) at the end;
  // the turn about the normal runs by the weight (3 - 2s) s^2 of the arc
  // length (the fit of the turned directions: within 1e-2).
  {
    Call c;
    c.surf = plane.data();
    c.ends[0] = c.ends[1] = -1;
    c.pres = {0, 1, 0, 1, 0, 0};
    std::vector<double> out;
    ASSERT_EQ(c.run(guide, &out), 0);
    for (double t : {0.0, 0.25, 0.5, 0.75, 1.0}) {
      const double theta = (3.0 - 2.0 * t) * t * t * kPi / 2.0;
      expect_near(law_at(out, c.ncl, 1, t), {std::sin(theta), std::cos(theta), 0}, 1e-2, std::to_string(t));
    }
  }
  // Two segments (a break at arc 2), neither end prescribed: the inner
  // junction's tangent (1, 0, 0) is reached at the break and left again.
  {
    const std::vector<double> two = kov::fx::curve_record({Arc{{0.1, 0.9}, {0.5, 0}, {0, 0}},
                                                           Arc{{1.0, 0.9}, {0.5, 0}, {0, 0}}});
    Call c;
    c.surf = plane.data();
    c.brk = {0, 2};
    c.pres = {1, 0, 0};
    std::vector<double> out;
    ASSERT_EQ(c.run(two, &out), 0);
    EXPECT_EQ(cv::field(out.data(), 1, 1), 2);
    expect_near(law_at(out, c.ncl, 1, 0.0), {0, 1, 0}, 1e-2, "start");
    expect_near(law_at(out, c.ncl, 1, 1.0), {1, 0, 0}, 1e-2, "break, first arc");
    expect_near(law_at(out, c.ncl, 2, 0.0), {1, 0, 0}, 1e-2, "break, second arc");
    expect_near(law_at(out, c.ncl, 2, 1.0), {0, 1, 0}, 1e-2, "end");
  }
  expect_tolerances_kept();
}

TEST_F(PatchworkLaws, FixedNormalAndGuideSavedPile) {
  const std::vector<double> guide = kov::fx::curve_record({Arc{{0.1, 1.8}, {0.5, 0}, {0, 0}}});
  const int32_t tables = kov::test::pool_blocks(1);
  // A fixed normal: DIR in the plane across it, no surface read (none is
  // given), the tolerance words left alone even while they differ from
  // the search tolerance.
  {
    Call c;
    c.fixed = -1;
    c.fixn = {0, 0, 2};
    c.dir = {1, 0, 1};
    c.tol = 0.5;
    std::vector<double> out;
    ASSERT_EQ(c.run(guide, &out), 0);
    for (double t : {0.0, 1.0}) expect_near(law_at(out, c.ncl, 1, t), {1, 0, 0}, 1e-9, "fixed");
    expect_tolerances_kept();
    EXPECT_EQ(kov::test::pool_blocks(1), tables);
  }
  // The reference recorded in the guide saved pile (the plane z = 0).
  {
    s2iraz();
    const int32_t g = m.curve(guide, kov::fx::range_record(1, 0.0, 1, 1.0));
    const int32_t plane = m.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), none = 0;
    double v[3] = {0, 0, 0};
    int32_t kind = -1, st = -1;
    ASSERT_EQ(s2xstg(&none, &g, &plane, v, &kind, &st), 0);
    Call c;
    c.pile = 1;
    std::vector<double> out;
    const int32_t held = kov::test::pool_blocks(1);
    ASSERT_EQ(c.run(guide, &out), 0);
    EXPECT_EQ(kov::test::pool_blocks(1), held);
    for (double t : {0.0, 0.5, 1.0}) {
      const V3 d = law_at(out, c.ncl, 1, t);
      EXPECT_NEAR(d[2], 0.0, 1e-9);
      EXPECT_NEAR(norm(d), 1.0, 1e-9);
    }
    expect_tolerances_kept();
    s2mraz();
  }
}

// Tables of these sizes (8-byte reals, in this order) taken full of NaNs
// and given back, so that a routine that takes the same ones reads NaNs
// where it reads what it never wrote.
void poison(std::initializer_list<int32_t> sizes) {
  std::vector<int32_t> handles;
  for (int32_t size : sizes) {
    const int32_t reals = 3;
    int32_t h = 0, index = 0;
    ASSERT_EQ(altes(dynar, &reals, &size, &index, &h), 0);
    double* t = reinterpret_cast<double*>(dynar) + (index - 1);
    std::fill(t, t + size, std::nan(""));
    handles.push_back(h);
  }
  for (int32_t& h : handles) detes(&h);
}

TEST_F(PatchworkLaws, NothingReadIsWhatTheLawNeverWrote) {
  // One arc sampled 10 times fitted with NCL = 12: its fit makes 10
  // coefficients a coordinate and the two higher ones are 0. And a guide
  // whose reference is a plane of the guide saved pile, turned between
  // two prescribed ends: the pile gives the plane's normal and no second
  // direction, and the turn stays in the plane about that normal.
  {
    Call c;
    c.fixed = -1;
    c.fixn = {0, 0, 1};
    c.dir = {0, 1, 0};
    c.ncl = 12;
    std::vector<double> guide = kov::fx::curve_record({Arc{{0.1, 1.8, 0.0}, {0.5, 0.0, 0.3}, {0, 0, 0}}});
    cv::set_field(guide.data(), cv::kCurveFirstArc, 3, 3);  // 10 samples
    const int32_t s10 = 10, m10 = 10;
    poison({12 * s10 + 3 * m10, 4 * s10 + 3 * m10 + 3 * c.ncl + 3, m10});
    std::vector<double> out;
    ASSERT_EQ(c.run(guide, &out), 0);
    const int32_t a = cv::kCurveFirstArc;
    for (int q = 0; q < 3; ++q)
      for (int k = 10; k < c.ncl; ++k) EXPECT_EQ(out[a + q * c.ncl + k], 0.0) << q << " " << k;
    expect_near(law_at(out, c.ncl, 1, 0.5), {0, 1, 0}, 1e-6, "across the guide in the fixed normal's plane");
  }
  {
    s2iraz();
    // A straight arc of sample count 2: 40 samples.
    const std::vector<double> guide = kov::fx::curve_record({Arc{{0.1, 1.8}, {0.5, 0}, {0, 0}}});
    const int32_t S = 40, smax = 40;
    const int32_t g = m.curve(guide, kov::fx::range_record(1, 0.0, 1, 1.0));
    const int32_t plane = m.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), none = 0;
    double v[3] = {0, 0, 0};
    int32_t kind = -1, st = -1;
    ASSERT_EQ(s2xstg(&none, &g, &plane, v, &kind, &st), 0);
    ASSERT_EQ(kind, 1);
    Call c;
    c.pile = 1;
    c.dir = {0, 1, 0};
    c.ends[0] = c.ends[1] = -1;
    c.pres = {0, 1, 0, 1, 1, 0, 0, 0, 0};
    poison({21, 12 * S + 3 * smax, 4 * S + 3 * smax + 3 * c.ncl + 3, smax});
    std::vector<double> out;
    ASSERT_EQ(c.run(guide, &out), 0);
    for (double t : {0.0, 0.25, 0.5, 0.75, 1.0}) {
      const V3 d = law_at(out, c.ncl, 1, t);
      EXPECT_NEAR(d[2], 0.0, 1e-9) << t;
      EXPECT_NEAR(norm(d), 1.0, 1e-2) << t;
    }
    expect_tolerances_kept();
    s2mraz();
  }
}

TEST_F(PatchworkLaws, FailuresGiveTheirStatusAndTheToleranceWordsBack) {
  const std::vector<double> plane = flat_patchwork();
  const std::vector<double> guide = kov::fx::curve_record({Arc{{0.1, 1.8}, {0.5, 0}, {0, 0}}});
  const int32_t tables = kov::test::pool_blocks(1);
  // No foot point within TOL: the guide 5 above the surface.
  {
    const std::vector<double> high = kov::fx::curve_record({Arc{{0.1, 1.8}, {0.5, 0}, {5, 0}}});
    Call c;
    c.surf = plane.data();
    std::vector<double> out;
    EXPECT_EQ(c.run(high, &out), 182);
    expect_tolerances_kept();
  }
  // A break list that does not name an arc after the first.
  {
    Call c;
    c.surf = plane.data();
    c.brk = {0, 1};
    std::vector<double> out;
    EXPECT_EQ(c.run(guide, &out), 182);
  }
  EXPECT_EQ(kov::test::pool_blocks(1), tables);
  // No room for the tables: 36, nothing kept.
  std::vector<int32_t> fill;
  for (int32_t size = 1 << 24; size >= 1; size /= 4)
    for (;;) {
      const int32_t eight = 3;
      int32_t h = 0, index = 0;
      if (altes(dynar, &eight, &size, &index, &h) != 0) break;
      fill.push_back(h);
    }
  {
    Call c;
    c.surf = plane.data();
    c.ends[0] = -1;
    std::vector<double> out;
    EXPECT_EQ(c.run(guide, &out), 36);
    expect_tolerances_kept();
  }
  for (int32_t& h : fill) detes(&h);
  EXPECT_EQ(kov::test::pool_blocks(1), tables);
}

TEST_F(PatchworkLaws, HermiteBlendOfJunctionVectors) {
  // Without the surface: the cubic Hermite blend from (1, 0, 0) to (0, 1,
  // 0) along the arc length of a straight guide, derivative (0, 0, 3)
  // imposed at the start; the caller's MAXANG untouched.
  const std::vector<double> guide = kov::fx::curve_record({Arc{{0, 2}, {0, 0}, {0, 0}}});
  const int8_t off = 0, nlaw = 0;
  const int32_t nj = 2, ncl = 6, brk = 0;
  const double pres[6] = {1, 0, 0, 0, 1, 0}, dvec[6] = {0, 0, 3, 0, 0, 0}, ev[2] = {1, 1}, mid[1] = {1},
               slope[2] = {0, 0}, scale = 1.0, tol = 1e-3;
  const int8_t dflag[2] = {-1, 0};
  std::vector<double> out(1 + 3 * ncl + 4, 0.0);
  double maxang = -7.0, maxpt[3] = {-1, -1, -1};
  int32_t st = -1;
  const int32_t tables = kov::test::pool_blocks(1);
  ASSERT_EQ(suijb1(&off, nullptr, guide.data(), nullptr, &nj, &brk, pres, &nlaw, ev, mid, dflag, dvec, nullptr, slope,
                   &scale, &ncl, &tol, out.data(), &maxang, maxpt, &st),
            0);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(maxang, -7.0);
  // The junction vectors and the start derivative are imposed; between
  // them the smoothed fit follows the blend within 2e-2.
  expect_near(law_at(out, ncl, 1, 0.0), {1, 0, 0}, 1e-9, "start");
  expect_near(law_at(out, ncl, 1, 1.0), {0, 1, 0}, 1e-9, "end");
  expect_near({out[3], out[3 + ncl], out[3 + 2 * ncl]}, {0, 0, 3}, 1e-9, "start derivative");
  for (double t : {0.3, 0.5, 0.7}) {
    const double h00 = 1 - 3 * t * t + 2 * t * t * t, h01 = 3 * t * t - 2 * t * t * t, h10 = t - 2 * t * t + t * t * t;
    expect_near(law_at(out, ncl, 1, t), {h00, h01, 3 * h10}, 2e-2, std::to_string(t));
  }
  EXPECT_EQ(kov::test::pool_blocks(1), tables);
}

TEST_F(PatchworkLaws, JunctionVectorsScaledByTheScalarLaw) {
  // Two straight arcs along x (lengths 2 and 1), one segment each; every
  // junction vector points along +x with a length the scalar law replaces.
  // Values 2, 3, 1.5 at the junctions, 2.8 and 2 at the middles, scale
  // 0.5. Junctions 1 and 2 carry derivatives, so the first segment uses
  // the end slopes 1 and -2.5 (its law is of degree four); junction 3 has
  // none, so the second segment's law is the quadratic one and its slope 9
  // is not read. The derivatives given are the law's own slopes times the
  // scale, so the blend, the law and the fit's end conditions agree.
  const std::vector<double> guide =
      kov::fx::curve_record({Arc{{0, 2}, {0, 0}, {0, 0}}, Arc{{2, 1}, {0, 0}, {0, 0}}});
  const int8_t off = 0, nlaw = -1;
  const int32_t nj = 3, ncl = 6, brk = 2;
  const double pres[9] = {2, 0, 0, 0.4, 0, 0, 5, 0, 0}, dvec[9] = {0.5, 0, 0, -1.25, 0, 0, 0, 0, 0},
               ev[3] = {2, 3, 1.5}, mid[2] = {2.8, 2}, slope[3] = {1, -2.5, 9}, scale = 0.5, tol = 1e-3;
  const int8_t dflag[3] = {-1, -1, 0};
  const int32_t arc = 3 * ncl + 4;
  std::vector<double> out(1 + 2 * arc, 0.0);
  double maxang = -7.0, maxpt[3] = {-1, -1, -1};
  int32_t st = -1;
  const int32_t tables = kov::test::pool_blocks(1);
  ASSERT_EQ(suijb1(&off, nullptr, guide.data(), nullptr, &nj, &brk, pres, &nlaw, ev, mid, dflag, dvec, nullptr, slope,
                   &scale, &ncl, &tol, out.data(), &maxang, maxpt, &st),
            0);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(maxang, -7.0);
  // Segment 1: C = (2, 3, 0.3, -1.2, -2.3); segment 2: C = (3, 1.5, -0.25).
  // The lengths 0.5 f(t): imposed at the junctions; through the arcs the
  // smoothed fit (its targets free to stretch by a tenth) follows the law
  // within 2e-2, well inside what a wrong shape, value or slope would move.
  struct Case {
    int a;
    double t, length, tol;
  };
  const Case cases[] = {
      {1, 0.0, 1.0, 1e-9},        {1, 0.25, 1.16835938, 2e-2}, {1, 0.5, 1.4, 2e-2},
      {1, 0.75, 1.58242188, 2e-2}, {1, 1.0, 1.5, 1e-9},        {2, 0.0, 1.5, 1e-9},
      {2, 0.25, 1.21875, 2e-2},   {2, 0.5, 1.0, 2e-2},         {2, 0.75, 0.84375, 2e-2},
      {2, 1.0, 0.75, 1e-9},
  };
  for (const Case& c : cases)
    expect_near(law_at(out, ncl, c.a, c.t), {c.length, 0, 0}, c.tol,
                "arc " + std::to_string(c.a) + " at " + std::to_string(c.t));
  // The derivatives imposed at junctions 1 and 2 (first power coefficient
  // of each arc, and the sum k c_k at the end of the first arc).
  EXPECT_NEAR(out[cv::kCurveFirstArc + 1], 0.5, 1e-9);
  EXPECT_NEAR(out[cv::kCurveFirstArc + arc + 1], -1.25, 1e-9);
  double end_slope = 0.0;
  for (int k = 1; k < ncl; ++k) end_slope += k * out[cv::kCurveFirstArc + k];
  EXPECT_NEAR(end_slope, -1.25, 1e-9);
  EXPECT_EQ(kov::test::pool_blocks(1), tables);
}

TEST_F(PatchworkLaws, HermiteBlendKeptInTheSurfacesTangentPlane) {
  // The plane z = 0 and a guide along x: the blend from (0, 1, 1) to (1, 1,
  // -1) loses its z component, and the law's surface (along the guide and
  // the law) is the plane itself: the worst angle 0, below the angle
  // tolerance, reported at the middle sample of the guide.
  const std::vector<double> plane = flat_patchwork();
  const std::vector<double> guide = kov::fx::curve_record({Arc{{0.1, 1.8}, {0.5, 0}, {0, 0}}});
  const int8_t on = -1, nlaw = 0;
  const int32_t nj = 2, ncl = 6, brk = 0;
  const double pres[6] = {0, 1, 1, 1, 1, -1}, dvec[6] = {}, ev[2] = {1, 1}, mid[1] = {1}, slope[2] = {0, 0},
               scale = 1.0, tol = 1e-3;
  const int8_t dflag[2] = {0, 0};
  std::vector<double> out(1 + 3 * ncl + 4, 0.0);
  double maxang = -7.0, maxpt[3] = {-1, -1, -1};
  int32_t st = -1;
  const int32_t tables = kov::test::pool_blocks(1);
  ASSERT_EQ(suijb1(&on, nullptr, guide.data(), plane.data(), &nj, &brk, pres, &nlaw, ev, mid, dflag, dvec, nullptr,
                   slope, &scale, &ncl, &tol, out.data(), &maxang, maxpt, &st),
            0);
  EXPECT_EQ(st, 0);
  for (double t : {0.0, 0.5, 1.0}) EXPECT_NEAR(law_at(out, ncl, 1, t)[2], 0.0, 1e-9) << t;
  expect_near(law_at(out, ncl, 1, 0.0), {0, 1, 0}, 1e-9, "start");
  EXPECT_NEAR(maxang, 0.0, 1e-6);
  // Sample 20 of the 40 (counted from 1), at parameter 19 / 39.
  expect_near({maxpt[0], maxpt[1], maxpt[2]}, {0.1 + 1.8 * 19.0 / 39.0, 0.5, 0}, 1e-9, "middle sample");
  EXPECT_EQ(kov::test::pool_blocks(1), tables);
  // A guide off the surface by more than TOL: 182.
  const std::vector<double> high = kov::fx::curve_record({Arc{{0.1, 1.8}, {0.5, 0}, {1, 0}}});
  ASSERT_EQ(suijb1(&on, nullptr, high.data(), plane.data(), &nj, &brk, pres, &nlaw, ev, mid, dflag, dvec, nullptr,
                   slope, &scale, &ncl, &tol, out.data(), &maxang, maxpt, &st),
            0);
  EXPECT_EQ(st, 182);
  EXPECT_EQ(kov::test::pool_blocks(1), tables);
}

TEST_F(PatchworkLaws, SurfaceReferenceThroughTheSurfacesOwnSearch) {
  // The same roads through the temporary elements of the surface: the
  // guide along an isoparametric line of the plane, and the diagonal on
  // the paraboloid, whose samples are searched on the block of patches
  // they lie on.
  const int32_t ncl = 6, nbrk = 0, brk = 0;
  const int8_t ends[2] = {0, 0};
  const double pres[6] = {};
  const int32_t tables = kov::test::pool_blocks(1);
  {
    const std::vector<double> plane = flat_patchwork();
    const std::vector<double> guide = kov::fx::curve_record({Arc{{0.1, 1.8}, {0.5, 0}, {0, 0}}});
    const double dir[3] = {0, 1, 1};
    std::vector<double> out(1 + 3 * ncl + 4, 0.0);
    int32_t st = -1;
    ASSERT_EQ(surtgt(plane.data(), guide.data(), dir, &ncl, ends, &nbrk, &brk, pres, out.data(), &st), 0);
    EXPECT_EQ(st, 0);
    for (double t : {0.0, 0.5, 1.0}) expect_near(law_at(out, ncl, 1, t), {0, 1, 0}, 1e-9, "isoline");
  }
  {
    const std::vector<double> bowl = kov::fx::patchwork_record(2, 2, kov::fx::paraboloid_patches(2));
    const double x0 = 0.1, dx = 0.8, y0 = 0.1, dy = 0.7;
    const std::vector<double> g = kov::fx::curve_record(
        {Arc{{x0, dx, 0}, {y0, dy, 0}, {x0 * x0 + y0 * y0, 2 * (x0 * dx + y0 * dy), dx * dx + dy * dy}}});
    const double dir[3] = {0, 0, 1};
    std::vector<double> out(1 + 3 * ncl + 4, 0.0);
    int32_t st = -1;
    ASSERT_EQ(surtgt(bowl.data(), g.data(), dir, &ncl, ends, &nbrk, &brk, pres, out.data(), &st), 0);
    EXPECT_EQ(st, 0);
    for (double t : {0.0, 0.5, 1.0}) {
      const double x = x0 + dx * t, y = y0 + dy * t;
      const V3 n = unit({-2 * x, -2 * y, 1});
      expect_near(law_at(out, ncl, 1, t), unit({-n[2] * n[0], -n[2] * n[1], 1 - n[2] * n[2]}), 2e-3,
                  "steepest ascent at " + std::to_string(t));
    }
    // A guide along y at x = 0.7 keeps to the second patch row: searched on
    // the block of that row, its patches still counted in the whole
    // surface's numbering, so the first parameter stays put and the law is
    // the surface's first direction (1, 0, 2x).
    const std::vector<double> across = kov::fx::curve_record({Arc{{0.7, 0, 0}, {0.1, 0.8, 0}, {0.5, 0.16, 0.64}}});
    const double along[3] = {1, 0, 0};
    ASSERT_EQ(surtgt(bowl.data(), across.data(), along, &ncl, ends, &nbrk, &brk, pres, out.data(), &st), 0);
    EXPECT_EQ(st, 0);
    for (double t : {0.0, 0.5, 1.0}) expect_near(law_at(out, ncl, 1, t), unit({1, 0, 1.4}), 1e-9, "first direction");
  }
  EXPECT_EQ(kov::test::pool_blocks(1), tables);
}

// ------------------------------------------------------ tangency turns

struct TangentTurns : ::testing::Test {
  kov::fx::Model m;
  void SetUp() override {
    inikovlx();
    m.tolerance_set({1e-3, 1e-3, 1e4, 1e-6, 1e-4, 1e-9, 0.1, 0, 0, 1e-3, 0, 1e-9, 1e-2});
  }
  void TearDown() override { EXPECT_EQ(kov::fx::verify(), std::vector<std::string>{}); }
};

TEST_F(TangentTurns, TheSpineTangentIsCarriedOntoTheFramesThirdAxis) {
  // A spine leaning by a about the x axis, (0, sin a, cos a); frames of the
  // guides at its two ends with the world's axes. The turn about x carries
  // the spine's tangent onto z: a turn by a, so (0, 1, 0) becomes (0, cos a, sin a).
  const double a = 0.3, s = std::sin(a), c = std::cos(a);
  const std::vector<double> spine = kov::fx::curve_record({Arc{{0, 0}, {0, 2 * s}, {0, 2 * c}}});
  const std::vector<double> window = kov::fx::range_record(1, 0.0, 1, 1.0);
  const double frames[36] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1,                  //
                             0, s, c, 1, 0, 0, 0, 1, 0, 0, 0, 1,                  //
                             0, 2 * s, 2 * c, 1, 0, 0, 0, 1, 0, 0, 0, 1};
  // Guide 1 fixed vector, guide 2 none, guide 3 a law of one arc: the
  // constant (0, s, c) and the slope (0, 1, 0).
  const int32_t kind[3] = {1, 0, 2}, ncrv = 3;
  const double vec[9] = {0, 1, 0, 5, 5, 5, 0, 0, 0};
  const std::vector<double> law = kov::fx::curve_record({Arc{{0, 0}, {s, 1}, {c, 0}}});
  const int32_t len = static_cast<int32_t>(law.size());
  // A spine through guide positions 0, 1 and 2 (two arcs) for mode 2.
  const std::vector<double> spine2 =
      kov::fx::curve_record({Arc{{0, 0}, {0, s}, {0, c}}, Arc{{0, 0}, {s, s}, {c, c}}});
  for (int32_t mode : {2, 1}) {
    double out[9] = {9, 9, 9, 9, 9, 9, 9, 9, 9};
    std::vector<double> laws_out(law.size(), 0.0);
    ASSERT_EQ(splsu1(mode == 2 ? spine2.data() : spine.data(), window.data(), &mode, &ncrv, kind, frames, vec,
                     law.data(), &len, out, laws_out.data()),
              0);
    expect_near({out[0], out[1], out[2]}, {0, c, s}, 1e-9, "vector, mode " + std::to_string(mode));
    expect_near({out[3], out[4], out[5]}, {9, 9, 9}, 0.0, "no tangency, untouched");
    // The law's power coefficients turned alike: (0, s, c) onto (0, 0, 1).
    expect_near(law_at(laws_out, 2, 1, 0.0), {0, 0, 1}, 1e-9, "law at 0");
    expect_near(law_at(laws_out, 2, 1, 1.0), {0, c, 1 + s}, 1e-9, "law at 1");
    EXPECT_EQ(cv::field(laws_out.data(), 1, 1), 1);
  }
}

}  // namespace
