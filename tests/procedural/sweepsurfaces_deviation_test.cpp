// The deviation of a surface from the curves that defined it: the windows
// normalised, the boundary curves matched with the surface's boundaries
// (crosswise when given the other way round, a boundary that is a point),
// the guides against the isoparametric curves or by projection.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "kov/kovcurves.h"
#include "kov/lxsyscomd.h"
#include "kovgeometry.h"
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

struct SurfaceDeviation : ::testing::Test {
  kov::fx::Model m;
  void SetUp() override {
    inikovlx();
    m.tolerance_set({1e-3, 1e-3, 1e4, 1e-6, 1e-4, 1e-9, 0.1, 0, 0, 1e-3, 0, 1e-9, 1e-2});
  }
  void TearDown() override { EXPECT_EQ(kov::fx::verify(), std::vector<std::string>{}); }
  // The model address of a curve record.
  int32_t address(const std::vector<double>& record) {
    const int32_t e = m.curve(record, kov::fx::range_record(1, 0.0, cv::field(record.data(), 1, 1), 1.0));
    int32_t elrec = 0, a = 0, range = 0;
    EXPECT_EQ(recdst(&e, &elrec, &a, &range), 1);
    return a;
  }
};

// The plane z = 0 over [0, 2] x [0, 2]: 2 x 2 flat patches, patch (i, j)
// over [i - 1, i] x [j - 1, j]; its isoparametric curves across the first
// count run along x at y = 0 (column 1 at 0), y = 1 (column 2 at 0) and
// y = 2 (column 2 at 1).
std::vector<double> flat_patchwork() {
  using kov::fx::flat_patch;
  return kov::fx::patchwork_record(2, 2, {flat_patch({0, 0, 0}, {1, 0, 0}, {0, 1, 0}),
                                          flat_patch({0, 1, 0}, {1, 0, 0}, {0, 1, 0}),
                                          flat_patch({1, 0, 0}, {1, 0, 0}, {0, 1, 0}),
                                          flat_patch({1, 1, 0}, {1, 0, 0}, {0, 1, 0})});
}

// A curve along x from 0 to 2 at height y, lifted by a bump of height h at
// x = 1 (z = 4 h t (1 - t)), sampled 11 times.
std::vector<double> bump(double y, double h) {
  std::vector<double> r = kov::fx::curve_record({Arc{{0, 2, 0}, {y, 0, 0}, {0, 4 * h, -4 * h}}});
  cv::set_field(r.data(), 2, 3, 11);
  return r;
}

struct Measure {
  std::vector<int32_t> crvs;
  std::vector<double> ranges;
  std::vector<int8_t> dirs;
  int32_t nb = 0, kex = 0, ng = 0, flag = 0;
  std::vector<int32_t> gidx{1};
  int8_t proj = 0;
  std::vector<double> result;
  void add(int32_t address, const std::vector<double>& window, bool forward = true) {
    crvs.push_back(address);
    ranges.insert(ranges.end(), window.begin(), window.end());
    dirs.push_back(forward ? -1 : 0);
  }
  int32_t go(const std::vector<double>& surf) {
    const int32_t n = static_cast<int32_t>(crvs.size());
    result.assign(4 * (n + 1), -1.0);
    int32_t st = -1;
    EXPECT_EQ(su2err(crvs.data(), ranges.data(), surf.data(), &n, &nb, &kex, &ng, gidx.data(), &flag, &proj,
                     dirs.data(), result.data(), &st),
              0);
    return st;
  }
  V3 point(int k) const { return {result[4 * k], result[4 * k + 1], result[4 * k + 2]}; }
  double deviation(int k) const { return result[4 * k + 3]; }
};

void expect_near(const V3& a, const V3& b, double tol, const std::string& what) {
  for (int q = 0; q < 3; ++q) EXPECT_NEAR(a[q], b[q], tol) << what << " [" << q << "]";
}

TEST_F(SurfaceDeviation, BoundariesMatchedCrosswiseAndGuidesAgainstTheirIsoparametricCurves) {
  const std::vector<double> surf = flat_patchwork();
  const std::vector<double> whole = kov::fx::range_record(1, 0.0, 1, 1.0);
  // The boundary at y = 2 given first, the one at y = 0 (bumped by 0.1)
  // second; a guide at y = 1 bumped by 0.05, on the surface's column 2.
  const int32_t far_side = address(bump(2, 0)), near_side = address(bump(0, 0.1)), middle = address(bump(1, 0.05));
  const int32_t tables = kov::test::pool_blocks(1);
  for (int8_t proj : {int8_t(0), int8_t(-1)}) {
    Measure r;
    r.add(far_side, whole);
    r.add(near_side, whole);
    r.add(middle, whole);
    r.nb = 2, r.ng = 1, r.gidx = {2}, r.proj = proj;
    kov::test::traces().clear();
    ASSERT_EQ(r.go(surf), 0) << int(proj);
    EXPECT_NEAR(r.deviation(0), 0.0, 1e-9);
    EXPECT_NEAR(r.deviation(1), 0.1, 1e-6);
    expect_near(r.point(1), {1, 0, 0.1}, 1e-6, "near side");
    EXPECT_NEAR(r.deviation(2), 0.05, 1e-6);
    expect_near(r.point(2), {1, 1, 0.05}, 1e-6, "guide");
    EXPECT_NE(kov::test::trace_dump().find("SU2ERR;"), std::string::npos);
  }
  // A station index beyond the surface's last column takes its far
  // boundary (column 2 at 1): the guide at y = 1 lies 1 away from it.
  {
    Measure r;
    r.add(middle, whole);
    r.ng = 1, r.gidx = {3};
    ASSERT_EQ(r.go(surf), 0);
    EXPECT_NEAR(r.deviation(0), std::hypot(1.0, 0.05), 1e-6);
  }
  EXPECT_EQ(kov::test::pool_blocks(1), tables);
}

TEST_F(SurfaceDeviation, WindowsAreNormalisedInPlace) {
  const std::vector<double> surf = flat_patchwork();
  // A closed square of four arcs on the surface, around [0.5, 1.5]^2.
  const std::vector<double> square = kov::fx::curve_record({Arc{{0.5, 1}, {0.5, 0}, {0, 0}}, Arc{{1.5, 0}, {0.5, 1}, {0, 0}},
                                                             Arc{{1.5, -1}, {1.5, 0}, {0, 0}}, Arc{{0.5, 0}, {1.5, -1}, {0, 0}}});
  const int32_t a = address(square);
  struct Case {
    std::vector<double> in;
    bool forward;
    int first, last;
    double t0, t1;
  };
  for (const Case& c : {
           // Over the closing point forwards: the end's arcs numbered above 4.
           Case{kov::fx::range_record(3, 0.5, 1, 0.5), true, 3, 5, 0.5, 0.5},
           // A start at the end of arc 4 moves to arc 1 at 0: no wrap left.
           Case{kov::fx::range_record(4, 1.0, 2, 0.5), true, 1, 2, 0.0, 0.5},
           // Backwards over the closing point: the start's arc raised.
           Case{kov::fx::range_record(2, 0.5, 3, 0.5), false, 6, 3, 0.5, 0.5},
           // End pieces shorter than the tolerance are dropped.
           Case{kov::fx::range_record(1, 0.9999999, 3, 1e-7), true, 2, 2, 0.0, 1.0},
       }) {
    Measure r;
    r.add(a, c.in, c.forward);
    r.ng = 1, r.proj = -1;
    ASSERT_EQ(r.go(surf), 0);
    const cv::ArcRange w = kov::load<cv::ArcRange>(r.ranges.data(), 0);
    EXPECT_EQ(w.a, c.first);
    EXPECT_EQ(w.b, c.last);
    EXPECT_DOUBLE_EQ(w.t0, c.t0);
    EXPECT_DOUBLE_EQ(w.t1, c.t1);
    EXPECT_NEAR(r.deviation(0), 0.0, 1e-9);
  }
  // A window naming no arc of its curve: 186.
  Measure r;
  r.add(a, kov::fx::range_record(9, 0.0, 9, 1.0));
  r.ng = 1, r.proj = -1;
  EXPECT_EQ(r.go(surf), 186);
}

TEST_F(SurfaceDeviation, ABoundaryThatIsAPointIsComparedWithThatPoint) {
  // One patch (u (1 - v), v, 0): its far boundary (v = 1) is the point (0, 1, 0).
  kov::fx::Patch p{2, 2, {0, 1, 0, -1}, {0, 0, 1, 0}, {0, 0, 0, 0}};
  const std::vector<double> surf = kov::fx::patchwork_record(1, 1, {p});
  const std::vector<double> whole = kov::fx::range_record(1, 0.0, 1, 1.0);
  const int32_t base = address(kov::fx::curve_record({Arc{{0, 1}, {0, 0}, {0, 0}}}));
  const int32_t apex = address(kov::fx::curve_record({Arc{{0}, {1}, {0.02}}}));
  const int32_t sampled = address(bump(1, 0));
  const int32_t tables = kov::test::pool_blocks(1);
  {
    Measure r;
    r.add(base, whole);
    r.add(apex, whole);
    r.nb = 2;
    ASSERT_EQ(r.go(surf), 0);
    EXPECT_NEAR(r.deviation(0), 0.0, 1e-9);
    EXPECT_NEAR(r.deviation(1), 0.02, 1e-9);
    expect_near(r.point(1), {0, 1, 0.02}, 1e-9, "apex");
  }
  // A boundary curve of more than two samples there: the point boundary
  // cannot be built, 186.
  {
    Measure r;
    r.add(base, whole);
    r.add(sampled, whole);
    r.nb = 2;
    EXPECT_EQ(r.go(surf), 186);
  }
  EXPECT_EQ(kov::test::pool_blocks(1), tables);
}

}  // namespace
