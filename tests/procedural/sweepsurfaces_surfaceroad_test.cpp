// Requests of the surface road through the entry on fixture models: the
// start sections searched on the spine, marched along it against the
// reference surface, the segment bands turned into ruled surfaces and
// handed back.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "cdbtable.h"
#include "kov/kovcurves.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovfixtures.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovsweepstarts.h"
#include "kovsweepsurfaces.h"
#include "poolcount.h"
#include "sweep_testing.h"
#define KOV_TRACEHOOK_READER
#include "tracehook.h"

using kov::fx::Arc;
using kov::fx::Model;
using kov::fx::verify;
namespace cv = kov::curves;

namespace {

int32_t live(int32_t pool) { return kov::test::pool_blocks(pool); }

using kov::test::Pile;

// The surface record of element `position` of a result stack.
std::vector<double> surface_at(int32_t result, int32_t position) {
  int32_t id = 0;
  lecpil(&result, &position, &id);
  int32_t element = 0, st = 0;
  giucnz(&id, &element, &st);
  int32_t word = 0, address = 0, nu = 0, nv = 0;
  if (adrsur(&element, &word, &address, &nu, &nv) != 1) return {};
  const double* rec = kov::shw::record(address);
  return std::vector<double>(rec, rec + word);
}

using kov::test::patch_point;

class SurfaceRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    inikovlx();
    m.tolerance_set({1e-3, 1e-3, 1e4, 1e-6, 1e-4, 1e-9, 0.1, 0, 0, 1e-3, 0, 1e-9, 1e-2, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                     0, 0, 0, 0, 0});
    // The integers 47 to 49 of the set: 4, 4 and 8.
    const int32_t integers[4] = {4, 4, 8, 0};
    std::memcpy(&kov::shw::tolerance_slot(24), integers, sizeof integers);
  }
  void TearDown() override { EXPECT_EQ(verify(), std::vector<std::string>{}); }
  // A law of one constant value carried by `curve` (subtype: law kind - 1).
  int32_t law(int32_t curve, int32_t subtype, double value) {
    std::vector<double> w(5 + 14, 0.0);
    cv::set_header(w.data(), 1, cv::HeaderWord{1, 1, 1, 1});
    w[1] = 1.0;
    w[2] = 2.0;
    cv::set_header(w.data(), 4, cv::HeaderWord{2, 1, 2, 0});
    w[4] = value;
    return m.tree(15, static_cast<int16_t>(subtype), {kov::fx::Son{curve}}, {kov::fx::Rec{2, w}});
  }
  // The request swept in mode 2: its one surface record, or nothing (the
  // failure reported) when the road gives no single surface; the secondary
  // status. The context stack it makes is given back.
  std::vector<double> one_surface(const Pile& profile, const Pile& reference, int32_t* secondary) {
    const int32_t mode = 2;
    kov::test::traces().clear();
    int32_t handle = 0, result = -1, flag = -1, st = -1;
    EXPECT_EQ(gsscc2(&ctx, &profile.handle, &reference.handle, &handle, &mode, &result, &flag, secondary, &st), 0);
    EXPECT_EQ(st, 0) << kov::test::trace_dump();
    if (handle != 0) Pile::adopt(handle);
    EXPECT_NE(result, 0);
    if (result == 0) return {};
    Pile results = Pile::adopt(result);
    EXPECT_EQ(results.count(), 1);
    if (results.count() != 1) return {};
    return surface_at(results.handle, 1);
  }
  Model m;
  int32_t ctx = 0;
};

TEST_F(SurfaceRoad, TangentSegmentsFromAGuideToACylinderGiveTwoRuledBands) {
  // SEGMENT class 11: the spine along z, the guide the line (2, 0, z) off
  // the unit cylinder of height 2. At every spine point two tangents reach
  // the cylinder, at (0.5, +-sqrt(3)/2, z): two bands from the guide to
  // the cylinder, each a ruled surface whose far side lies on it.
  const int32_t spine = m.curve(kov::fx::curve_record({Arc{{0, 0}, {0, 0}, {0, 2}}}), kov::fx::range_record(1, 0, 1, 1));
  const int32_t guide = m.curve(kov::fx::curve_record({Arc{{2, 0}, {0, 0}, {0, 2}}}), kov::fx::range_record(1, 0, 1, 1));
  const int32_t cylinder = m.surface(kov::fx::cylinder_patchwork(1.0, 2.0, 14));
  Pile profile(8), reference(12);
  const int32_t kind[2] = {1, 0};
  profile.push(kind);
  reference.ref(m.id(spine), 1);
  reference.ref(m.id(guide), 2);
  reference.ref(m.id(cylinder), 6);
  const int32_t tables = live(1);
  const int32_t mode = 2;
  kov::test::traces().clear();
  int32_t handle = 0, result = -1, flag = -1, secondary = -1, st = -1;
  EXPECT_EQ(gsscc2(&ctx, &profile.handle, &reference.handle, &handle, &mode, &result, &flag, &secondary, &st), 0);
  EXPECT_EQ(st, 0) << kov::test::trace_dump();
  EXPECT_EQ(flag & 1, 0);  // the guide is off the surface
  ASSERT_NE(result, 0);
  Pile results = Pile::adopt(result);
  ASSERT_EQ(results.count(), 2);
  const double h = std::sqrt(3.0) / 2;
  std::vector<double> sides;
  for (int32_t k = 1; k <= 2; ++k) {
    const std::vector<double> s = surface_at(results.handle, k);
    ASSERT_FALSE(s.empty());
    const int rows = cv::field(s.data(), 1, 1);
    ASSERT_GE(rows, 1);
    EXPECT_EQ(cv::field(s.data(), 1, 2), 1);
    // v = 0 on the guide, v = 1 on the cylinder's tangent line.
    for (int i = 1; i <= rows; ++i)
      for (double u : {0.0, 0.5, 1.0}) {
        const auto g = patch_point(s.data(), i, 1, u, 0), c = patch_point(s.data(), i, 1, u, 1);
        EXPECT_NEAR(g[0], 2.0, 1e-6);
        EXPECT_NEAR(g[1], 0.0, 1e-6);
        EXPECT_NEAR(c[0], 0.5, 1e-4);
        EXPECT_NEAR(std::fabs(c[1]), h, 1e-4);
        EXPECT_NEAR(std::hypot(c[0], c[1]), 1.0, 1e-4);
      }
    const auto start = patch_point(s.data(), 1, 1, 0, 0), end = patch_point(s.data(), rows, 1, 1, 0);
    EXPECT_NEAR(std::min(start[2], end[2]), 0.0, 1e-6);
    EXPECT_NEAR(std::max(start[2], end[2]), 2.0, 1e-6);
    sides.push_back(patch_point(s.data(), 1, 1, 0.5, 1)[1]);
  }
  EXPECT_LT(sides[0] * sides[1], 0.0);  // one band each side
  if (handle != 0) Pile::adopt(handle);
  EXPECT_LE(live(1), tables + 4);
}

TEST_F(SurfaceRoad, AFilletOfRadiusOneBetweenTwoPerpendicularPlanesIsAQuarterCylinder) {
  // FILLET class 1: the planes z = 0 and x = 0 (their normals towards the
  // fillet), the spine along y, radius 1 from a role-9 law: the fillet is
  // the quarter of the cylinder of axis (1, y, 1) between its contact lines
  // (1, y, 0) and (0, y, 1).
  const int32_t spine = m.curve(kov::fx::curve_record({Arc{{0, 0}, {0, 4}, {0, 0}}}), kov::fx::range_record(1, 0, 1, 1));
  const int32_t floor = m.surface(
      kov::fx::patchwork_record(1, 1, {kov::fx::flat_patch({-1, -1, 0}, {5, 0, 0}, {0, 6, 0})}));
  const int32_t wall = m.surface(
      kov::fx::patchwork_record(1, 1, {kov::fx::flat_patch({0, -1, -1}, {0, 6, 0}, {0, 0, 5})}));
  const int32_t radius = law(spine, 1, 1.0);
  Pile profile(8), reference(12);
  const int32_t kind[2] = {8, 0};
  profile.push(kind);
  reference.ref(m.id(spine), 1);
  reference.ref(m.id(floor), 6);
  reference.ref(m.id(wall), 6);
  reference.ref(m.id(radius), 9);
  int32_t secondary = -1;
  const std::vector<double> s = one_surface(profile, reference, &secondary);
  ASSERT_FALSE(s.empty());
  const int rows = cv::field(s.data(), 1, 1), columns = cv::field(s.data(), 1, 2);
  double ymin = 1e9, ymax = -1e9;
  for (int i = 1; i <= rows; ++i)
    for (int j = 1; j <= columns; ++j)
      for (double u : {0.0, 0.3, 0.5, 1.0})
        for (double v : {0.0, 0.4, 1.0}) {
          const auto p = patch_point(s.data(), i, j, u, v);
          EXPECT_NEAR(std::hypot(p[0] - 1, p[2] - 1), 1.0, 1e-3) << i << " " << j;  // on the cylinder
          EXPECT_LE(p[0], 1.0 + 1e-6);  // the quarter towards the corner
          EXPECT_LE(p[2], 1.0 + 1e-6);
          ymin = std::min(ymin, p[1]), ymax = std::max(ymax, p[1]);
        }
  EXPECT_NEAR(ymin, 0.0, 1e-6);
  EXPECT_NEAR(ymax, 4.0, 1e-6);
  // Its sides are the contact lines on the two planes, where it is tangent
  // to them: along x on the floor, along z on the wall.
  ASSERT_GE(rows, 1);
  ASSERT_GE(columns, 1);
  const std::array<double, 3> ends[2] = {patch_point(s.data(), 1, 1, 0.5, 0), patch_point(s.data(), 1, columns, 0.5, 1)};
  const std::array<double, 3> near_ends[2] = {patch_point(s.data(), 1, 1, 0.5, 1e-4),
                                              patch_point(s.data(), 1, columns, 0.5, 1 - 1e-4)};
  bool floor_seen = false, wall_seen = false;
  for (int e = 0; e < 2; ++e) {
    const auto& q = ends[e];
    const double dx = near_ends[e][0] - q[0], dz = near_ends[e][2] - q[2];
    if (std::fabs(q[2]) < 1e-6) {
      floor_seen = true;
      EXPECT_NEAR(q[0], 1.0, 1e-6);
      EXPECT_LT(std::fabs(dz), 1e-3 * std::fabs(dx) + 1e-9);  // tangent to the floor
    } else {
      wall_seen = std::fabs(q[0]) < 1e-6;
      EXPECT_NEAR(q[2], 1.0, 1e-6);
      EXPECT_LT(std::fabs(dx), 1e-3 * std::fabs(dz) + 1e-9);  // tangent to the wall
    }
  }
  EXPECT_TRUE(floor_seen);
  EXPECT_TRUE(wall_seen);
}

TEST_F(SurfaceRoad, TwoStartSectionsWhereOneSurfaceIsAllowedEndWith4162) {
  // The request of the two tangent bands with result mode 1: nothing made.
  const int32_t spine = m.curve(kov::fx::curve_record({Arc{{0, 0}, {0, 0}, {0, 2}}}), kov::fx::range_record(1, 0, 1, 1));
  const int32_t guide = m.curve(kov::fx::curve_record({Arc{{2, 0}, {0, 0}, {0, 2}}}), kov::fx::range_record(1, 0, 1, 1));
  const int32_t cylinder = m.surface(kov::fx::cylinder_patchwork(1.0, 2.0, 14));
  Pile profile(8), reference(12);
  const int32_t kind[2] = {1, 0};
  profile.push(kind);
  reference.ref(m.id(spine), 1);
  reference.ref(m.id(guide), 2);
  reference.ref(m.id(cylinder), 6);
  // The driver as the entry calls it, with the class the analyses give;
  // twice, the second leaving as many tables as the first (the curves'
  // kind caches stay with them).
  int32_t tables = 0;
  for (int round = 0; round < 2; ++round) {
    const int32_t mode = 1, piece = 1, cls = 11;
    const int8_t off = 0;
    double tolerance = 0.0;
    int32_t result = -1, st = -1;
    EXPECT_EQ(s2hcal(&ctx, &mode, &profile.handle, &reference.handle, &piece, &cls, &off, &tolerance, &result, &st),
              1);
    EXPECT_EQ(st, 4162);
    if (result != 0) {
      Pile results = Pile::adopt(result);
      EXPECT_EQ(results.count(), 0);
    }
    if (round == 0) tables = live(1);
  }
  EXPECT_EQ(live(1), tables);
}

TEST_F(SurfaceRoad, AFilletBetweenAPlaneAndACylinderRollsAlongBoth) {
  // FILLET class 1 between the wall x = 1.8 (its normal towards the unit
  // cylinder) and the cylinder, radius 0.5: the circle's centre keeps 0.5
  // from the wall and 1.5 from the axis, at (1.3, sqrt(1.5^2 - 1.3^2), z).
  const double yc = std::sqrt(1.5 * 1.5 - 1.3 * 1.3);
  const int32_t spine =
      m.curve(kov::fx::curve_record({Arc{{1.3, 0}, {yc, 0}, {0, 2}}}), kov::fx::range_record(1, 0, 1, 1));
  const int32_t wall = m.surface(
      kov::fx::patchwork_record(1, 1, {kov::fx::flat_patch({1.8, -3, -1}, {0, 0, 4}, {0, 6, 0})}));
  const int32_t cylinder = m.surface(kov::fx::cylinder_patchwork(1.0, 2.0, 14));
  const int32_t radius = law(spine, 1, 0.5);
  Pile profile(8), reference(12);
  const int32_t kind[2] = {8, 0};
  profile.push(kind);
  reference.ref(m.id(spine), 1);
  reference.ref(m.id(wall), 6);
  reference.ref(m.id(cylinder), 6);
  reference.ref(m.id(radius), 9);
  int32_t secondary = -1;
  const std::vector<double> s = one_surface(profile, reference, &secondary);
  ASSERT_FALSE(s.empty());
  const int rows = cv::field(s.data(), 1, 1), columns = cv::field(s.data(), 1, 2);
  for (int i = 1; i <= rows; ++i)
    for (int j = 1; j <= columns; ++j)
      for (double u : {0.0, 0.5, 1.0})
        for (double v : {0.0, 0.5, 1.0}) {
          const auto p = patch_point(s.data(), i, j, u, v);
          EXPECT_NEAR(std::hypot(p[0] - 1.3, p[1] - yc), 0.5, 1e-3) << i << " " << j;
          EXPECT_LE(p[0], 1.8 + 1e-6);                       // not beyond the wall
          EXPECT_GE(std::hypot(p[0], p[1]), 1.0 - 1e-4);    // nor inside the cylinder
        }
  // The contact lines: on the wall and on the cylinder.
  const auto a = patch_point(s.data(), 1, 1, 0.5, 0), b = patch_point(s.data(), 1, columns, 0.5, 1);
  const bool wall_first = std::fabs(a[0] - 1.8) < 1e-6;
  const auto& on_wall = wall_first ? a : b;
  const auto& on_cylinder = wall_first ? b : a;
  EXPECT_NEAR(on_wall[0], 1.8, 1e-6);
  EXPECT_NEAR(on_wall[1], yc, 1e-6);
  EXPECT_NEAR(std::hypot(on_cylinder[0], on_cylinder[1]), 1.0, 1e-5);
  EXPECT_NEAR(on_cylinder[1] / on_cylinder[0], yc / 1.3, 1e-5);
}

TEST_F(SurfaceRoad, SegmentsOfALawsLengthTowardsTheSurface) {
  // SEGMENT class 12: the tangent segments of the class-11 request cut to
  // the length 0.5 of a role-9 law, one band each side of the cylinder.
  const int32_t spine = m.curve(kov::fx::curve_record({Arc{{0, 0}, {0, 0}, {0, 2}}}), kov::fx::range_record(1, 0, 1, 1));
  const int32_t guide = m.curve(kov::fx::curve_record({Arc{{2, 0}, {0, 0}, {0, 2}}}), kov::fx::range_record(1, 0, 1, 1));
  const int32_t cylinder = m.surface(kov::fx::cylinder_patchwork(1.0, 2.0, 14));
  const int32_t length = law(spine, 1, 0.5);
  Pile profile(8), reference(12);
  const int32_t kind[2] = {1, 0};
  profile.push(kind);
  reference.ref(m.id(spine), 1);
  reference.ref(m.id(guide), 2);
  reference.ref(m.id(cylinder), 6);
  reference.ref(m.id(length), 9);
  const int32_t mode = 2;
  kov::test::traces().clear();
  int32_t handle = 0, result = -1, flag = -1, secondary = -1, st = -1;
  EXPECT_EQ(gsscc2(&ctx, &profile.handle, &reference.handle, &handle, &mode, &result, &flag, &secondary, &st), 0);
  EXPECT_EQ(st, 0) << kov::test::trace_dump();
  ASSERT_NE(result, 0);
  Pile results = Pile::adopt(result);
  ASSERT_EQ(results.count(), 2);
  for (int32_t k = 1; k <= 2; ++k) {
    const std::vector<double> s = surface_at(results.handle, k);
    ASSERT_FALSE(s.empty());
    const int rows = cv::field(s.data(), 1, 1);
    for (int i = 1; i <= rows; ++i)
      for (double u : {0.0, 0.5, 1.0}) {
        const auto a = patch_point(s.data(), i, 1, u, 0), b = patch_point(s.data(), i, 1, u, 1);
        EXPECT_NEAR(std::hypot(b[0] - a[0], b[1] - a[1], b[2] - a[2]), 0.5, 1e-4);  // the law's length
        EXPECT_NEAR(a[0], 2.0, 1e-6);
        // Along the tangent from the guide to the cylinder.
        EXPECT_NEAR(std::fabs(b[1] - a[1]) / std::fabs(b[0] - a[0]), std::sqrt(3.0) / 3.0, 1e-3);
      }
  }
  if (handle != 0) Pile::adopt(handle);
}

TEST_F(SurfaceRoad, SegmentsOfALawsLengthFromTheSurfaceOrAboutTheGuide) {
  // Class 13 (a role-3 curve) and 14 (a role-4 curve) against the cylinder
  // with the length 0.5 of a role-9 law, along the tangents from the guide
  // (2, 0, z) to the cylinder: class 13 lays the length off from the
  // tangent point, class 14 on both sides of the guide. Without the law
  // neither class is named (4151).
  struct Case {
    int32_t role;
    bool with_law;
    int32_t status;
    double width;  // of each band
    bool from_surface;
  };
  for (const Case& c : {Case{3, true, 0, 0.5, true}, Case{4, true, 0, 1.0, false}, Case{3, false, 4151, 0, false},
                        Case{4, false, 4151, 0, false}}) {
    SCOPED_TRACE(c.role);
    const int32_t spine =
        m.curve(kov::fx::curve_record({Arc{{0, 0}, {0, 0}, {0, 2}}}), kov::fx::range_record(1, 0, 1, 1));
    const int32_t guide =
        m.curve(kov::fx::curve_record({Arc{{2, 0}, {0, 0}, {0, 2}}}), kov::fx::range_record(1, 0, 1, 1));
    const int32_t cylinder = m.surface(kov::fx::cylinder_patchwork(1.0, 2.0, 14));
    Pile profile(8), reference(12);
    const int32_t kind[2] = {1, 0};
    profile.push(kind);
    reference.ref(m.id(spine), 1);
    reference.ref(m.id(guide), c.role);
    reference.ref(m.id(cylinder), 6);
    if (c.with_law) reference.ref(m.id(law(spine, 1, 0.5)), 9);
    const int32_t mode = 2;
    kov::test::traces().clear();
    int32_t handle = 0, result = -1, flag = -1, secondary = -1, st = -1;
    EXPECT_EQ(gsscc2(&ctx, &profile.handle, &reference.handle, &handle, &mode, &result, &flag, &secondary, &st),
              c.status == 0 ? 0 : 1);
    EXPECT_EQ(st, c.status) << kov::test::trace_dump();
    if (handle != 0) Pile::adopt(handle);
    if (result == 0) continue;
    Pile results = Pile::adopt(result);
    if (c.status != 0) {
      EXPECT_EQ(results.count(), 0);
      continue;
    }
    ASSERT_EQ(results.count(), 2);
    std::vector<double> sides;
    for (int32_t k = 1; k <= 2; ++k) {
      const std::vector<double> s = surface_at(results.handle, k);
      ASSERT_FALSE(s.empty());
      const int rows = cv::field(s.data(), 1, 1);
      ASSERT_GE(rows, 1);
      for (int i = 1; i <= rows; ++i)
        for (double u : {0.0, 0.5, 1.0}) {
          const auto a = patch_point(s.data(), i, 1, u, 0), b = patch_point(s.data(), i, 1, u, 1);
          EXPECT_NEAR(std::hypot(b[0] - a[0], b[1] - a[1], b[2] - a[2]), c.width, 1e-4);
          EXPECT_NEAR(a[2], b[2], 1e-6);
          // Along the tangent from the guide to the cylinder.
          EXPECT_NEAR(std::fabs(b[1] - a[1]) / std::fabs(b[0] - a[0]), std::sqrt(3.0) / 3.0, 1e-3);
          if (c.from_surface) {
            EXPECT_NEAR(std::hypot(a[0], a[1]), 1.0, 1e-4);  // from the tangent point
          } else {
            EXPECT_NEAR((a[0] + b[0]) / 2, 2.0, 1e-6);  // about the guide
            EXPECT_NEAR((a[1] + b[1]) / 2, 0.0, 1e-6);
          }
        }
      sides.push_back(patch_point(s.data(), 1, 1, 0.5, 1)[1]);
    }
    EXPECT_LT(sides[0] * sides[1], 0.0);  // one band each side
  }
}

TEST_F(SurfaceRoad, CirclesOfTheirLawsRadiusFromAGuideToTheFloor) {
  // CIRCLE class 9: the spine (x, 0, 0), the guide (x, 0, 1) above the
  // floor z = 0 (a patchwork or a plane element), radius 1 from a role-9
  // law: at every station two circles through the guide touch the floor at
  // (x, +-1, 0) about (x, +-1, 1), one surface each. Without the law no
  // class is named (4151).
  const int32_t patchwork =
      m.surface(kov::fx::patchwork_record(1, 1, {kov::fx::flat_patch({-1, -3, 0}, {5, 0, 0}, {0, 6, 0})}));
  const int32_t plane = m.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  struct Case {
    const char* what;
    int32_t floor;
    bool with_law;
    int32_t status;
  };
  for (const Case& c : {Case{"patchwork floor", patchwork, true, 0}, Case{"plane floor", plane, true, 0},
                        Case{"no radius law", patchwork, false, 4151}}) {
    SCOPED_TRACE(c.what);
    const int32_t spine =
        m.curve(kov::fx::curve_record({Arc{{0, 3}, {0, 0}, {0, 0}}}), kov::fx::range_record(1, 0, 1, 1));
    const int32_t guide =
        m.curve(kov::fx::curve_record({Arc{{0, 3}, {0, 0}, {1, 0}}}), kov::fx::range_record(1, 0, 1, 1));
    Pile profile(8), reference(12);
    const int32_t kind[2] = {2, 0};
    profile.push(kind);
    reference.ref(m.id(spine), 1);
    reference.ref(m.id(guide), 2);
    reference.ref(m.id(c.floor), 6);
    if (c.with_law) reference.ref(m.id(law(spine, 1, 1.0)), 9);
    const int32_t mode = 2;
    kov::test::traces().clear();
    int32_t handle = 0, result = -1, flag = -1, secondary = -1, st = -1;
    EXPECT_EQ(gsscc2(&ctx, &profile.handle, &reference.handle, &handle, &mode, &result, &flag, &secondary, &st),
              c.status == 0 ? 0 : 1);
    EXPECT_EQ(st, c.status) << kov::test::trace_dump();
    if (handle != 0) Pile::adopt(handle);
    if (result == 0) continue;
    Pile results = Pile::adopt(result);
    if (c.status != 0) {
      EXPECT_EQ(results.count(), 0);
      continue;
    }
    ASSERT_EQ(results.count(), 2);
    std::vector<double> sides;
    for (int32_t k = 1; k <= 2; ++k) {
      const std::vector<double> s = surface_at(results.handle, k);
      ASSERT_FALSE(s.empty());
      const int rows = cv::field(s.data(), 1, 1), columns = cv::field(s.data(), 1, 2);
      ASSERT_GE(rows, 1);
      ASSERT_GE(columns, 1);
      const double side = patch_point(s.data(), 1, columns, 0.5, 1)[1] > 0 ? 1.0 : -1.0;
      double xmin = 1e9, xmax = -1e9;
      for (int i = 1; i <= rows; ++i)
        for (int j = 1; j <= columns; ++j)
          for (double u : {0.0, 0.5, 1.0})
            for (double v : {0.0, 0.3, 0.7, 1.0}) {
              const auto p = patch_point(s.data(), i, j, u, v);
              EXPECT_NEAR(std::hypot(p[1] - side, p[2] - 1), 1.0, 1e-3) << i << " " << j;  // at the radius
              xmin = std::min(xmin, p[0]), xmax = std::max(xmax, p[0]);
            }
      EXPECT_NEAR(xmin, 0.0, 1e-6);
      EXPECT_NEAR(xmax, 3.0, 1e-6);
      // From the guide to the floor's contact line.
      for (int i = 1; i <= rows; ++i) {
        const auto g = patch_point(s.data(), i, 1, 0.5, 0), f = patch_point(s.data(), i, columns, 0.5, 1);
        EXPECT_NEAR(g[1], 0.0, 1e-6);
        EXPECT_NEAR(g[2], 1.0, 1e-6);
        EXPECT_NEAR(f[1], side, 1e-4);
        EXPECT_NEAR(f[2], 0.0, 1e-4);
      }
      sides.push_back(side);
    }
    EXPECT_LT(sides[0] * sides[1], 0.0);  // one each side
  }
}

TEST_F(SurfaceRoad, TwoStartSectionsOfWhichOneCannotBeMarchedGiveOneBandAndAWarning) {
  // The class-11 request against a cylinder whose last quarter is only a
  // sliver at mid height: the tangent on that side is found at the start
  // but cannot be marched (one station), the other side gives its band.
  const std::vector<double> whole = kov::fx::cylinder_patchwork(1.0, 2.0, 14);
  std::vector<kov::fx::Patch> quarters;
  int w = cv::kSurfaceFirstPatch;
  for (int k = 0; k < 4; ++k) {
    const double* p = whole.data() + (w - 1);
    const int nu = cv::field(p, 1, 2), nv = cv::field(p, 1, 3), n = nu * nv;
    const double* x = p + (cv::kPatchCoefficients - 1);
    kov::fx::Patch q{nu, nv, std::vector<double>(x, x + n), std::vector<double>(x + n, x + 2 * n),
                     std::vector<double>(x + 2 * n, x + 3 * n)};
    if (k == 3) q.z[0] = 0.9995, q.z[nu] = 0.001;  // z from 0.9995 to 1.0005
    quarters.push_back(q);
    w += cv::field(p, 1, 1);
  }
  const int32_t spine = m.curve(kov::fx::curve_record({Arc{{0, 0}, {0, 0}, {0, 2}}}), kov::fx::range_record(1, 0, 1, 1));
  const int32_t guide = m.curve(kov::fx::curve_record({Arc{{2, 0}, {0, 0}, {0, 2}}}), kov::fx::range_record(1, 0, 1, 1));
  const int32_t cylinder = m.surface(kov::fx::patchwork_record(4, 1, quarters));
  Pile profile(8), reference(12);
  const int32_t kind[2] = {1, 0};
  profile.push(kind);
  reference.ref(m.id(spine), 1);
  reference.ref(m.id(guide), 2);
  reference.ref(m.id(cylinder), 6);
  int32_t secondary = -1;
  const std::vector<double> s = one_surface(profile, reference, &secondary);
  ASSERT_FALSE(s.empty());
  EXPECT_EQ(secondary, 4159);
  EXPECT_GT(patch_point(s.data(), 1, 1, 0.5, 1)[1], 0.0);  // the side of the whole quarter
}

TEST_F(SurfaceRoad, TwelveStartSectionsGiveEightBands) {
  // Six thin cylinders of radius 0.2 along y = -5, -3, ..., 5, the guide
  // (5, 0, z) far from them: twelve tangent segments at a spine point, of
  // which the first eight are marched into bands.
  std::vector<kov::fx::Patch> patches;
  for (int c = 0; c < 6; ++c) {
    const std::vector<double> one = kov::fx::cylinder_patchwork(0.2, 2.0, 14);
    int w = cv::kSurfaceFirstPatch;
    for (int k = 0; k < 4; ++k) {
      const double* p = one.data() + (w - 1);
      const int nu = cv::field(p, 1, 2), nv = cv::field(p, 1, 3), n = nu * nv;
      const double* x = p + (cv::kPatchCoefficients - 1);
      kov::fx::Patch q{nu, nv, std::vector<double>(x, x + n), std::vector<double>(x + n, x + 2 * n),
                       std::vector<double>(x + 2 * n, x + 3 * n)};
      q.y[0] += -5.0 + 2.0 * c;
      patches.push_back(q);
      w += cv::field(p, 1, 1);
    }
  }
  const int32_t spine = m.curve(kov::fx::curve_record({Arc{{0, 0}, {0, 0}, {0, 2}}}), kov::fx::range_record(1, 0, 1, 1));
  const int32_t guide = m.curve(kov::fx::curve_record({Arc{{5, 0}, {0, 0}, {0, 2}}}), kov::fx::range_record(1, 0, 1, 1));
  const int32_t posts = m.surface(kov::fx::patchwork_record(24, 1, patches));
  Pile profile(8), reference(12);
  const int32_t kind[2] = {1, 0};
  profile.push(kind);
  reference.ref(m.id(spine), 1);
  reference.ref(m.id(guide), 2);
  reference.ref(m.id(posts), 6);
  {
    // Twelve sections at the spine's middle, given room for them (with the
    // driver's 16 the solver's candidates fill the lists first).
    const std::vector<double> g = kov::fx::curve_record({Arc{{5, 0}, {0, 0}, {0, 2}}});
    const std::vector<double> w = kov::fx::range_record(1, 0, 1, 1), sp = kov::fx::curve_record({Arc{{0, 0}, {0, 0}, {0, 2}}});
    const int32_t type = 3, size = static_cast<int32_t>(g.size());
    int32_t index = 0, table = 0;
    ASSERT_EQ(altes(dynar, &type, &size, &index, &table), 0);
    std::copy(g.begin(), g.end(), reinterpret_cast<double*>(dynar) + (index - 1));
    const int32_t arc = 1, plane_flag = 0, section = 1, capacity = 40;
    const double at = 0.5;
    int32_t count = 0, arcs[40], rows[40], columns[40], status = -1;
    double params[40], points[120], u[40], v[40], feet[120], second[120];
    EXPECT_EQ(stimit(sp.data(), &arc, &at, reinterpret_cast<double*>(dynar) + (index - 1), w.data(),
                     m.record(posts, 2), nullptr, nullptr, &plane_flag, &section, &capacity, &count, arcs, params,
                     points, rows, columns, u, v, feet, second, &status),
              1);
    EXPECT_EQ(count, 12);
    detes(&table);
  }
  const int32_t mode = 2;
  kov::test::traces().clear();
  int32_t handle = 0, result = -1, flag = -1, secondary = -1, st = -1;
  EXPECT_EQ(gsscc2(&ctx, &profile.handle, &reference.handle, &handle, &mode, &result, &flag, &secondary, &st), 0);
  EXPECT_EQ(st, 0) << kov::test::trace_dump();
  ASSERT_NE(result, 0);
  Pile results = Pile::adopt(result);
  EXPECT_EQ(results.count(), 8);  // at most eight solutions are marched
  for (int32_t k = 1; k <= results.count(); ++k) {
    const std::vector<double> s = surface_at(results.handle, k);
    ASSERT_FALSE(s.empty());
    const auto g = patch_point(s.data(), 1, 1, 0.5, 0), t = patch_point(s.data(), 1, 1, 0.5, 1);
    EXPECT_NEAR(g[0], 5.0, 1e-6);
    // The far end on one of the posts.
    const double post = std::round((t[1] + 5.0) / 2.0) * 2.0 - 5.0;
    EXPECT_NEAR(std::hypot(t[0], t[1] - post), 0.2, 1e-4) << k;
  }
  if (handle != 0) Pile::adopt(handle);
}

}  // namespace

TEST_F(SurfaceRoad, AFilletAlongAGuideDrawnOnACylinderRollsAgainstAWall) {
  // FILLET class 2: the guide the vertical line at 45 degrees on the unit
  // cylinder, an edge of a face of the cylinder; the spine the z axis; the
  // wall x = 1.5 c + 0.5 (c = sqrt(1/2)); radius 0.5 from a role-9 law. The
  // ball touching the cylinder along the guide and the wall has its centre
  // at 1.5 (c, c, 0) + (0, 0, z): its circles run from the guide to the wall.
  const double c = std::sqrt(0.5), wall_x = 1.5 * c + 0.5;
  const int32_t spine = m.curve(kov::fx::curve_record({Arc{{0, 0}, {0, 0}, {0, 2}}}), kov::fx::range_record(1, 0, 1, 1));
  const int32_t cylinder = m.surface(kov::fx::cylinder_patchwork(1.0, 2.0, 14));
  const int32_t wall = m.surface(
      kov::fx::patchwork_record(1, 1, {kov::fx::flat_patch({wall_x, -1, -1}, {0, 4, 0}, {0, 0, 4})}));
  const int32_t guide = m.curve(kov::fx::curve_record({Arc{{c, 0}, {c, 0}, {0, 2}}}), kov::fx::range_record(1, 0, 1, 1));
  const int32_t face = m.face_curve(cylinder, kov::fx::face_curve_record({kov::fx::FaceArc{1, 1, {0.5, 0}, {0, 1}}}),
                                    kov::fx::range_record(1, 0.0, 1, 1.0));
  m.chain(124, m.geometry(guide), {face});
  const int32_t radius = law(spine, 1, 0.5);
  Pile profile(8), reference(12);
  const int32_t kind[2] = {8, 0};
  profile.push(kind);
  reference.ref(m.id(spine), 1);
  reference.ref(m.id(cylinder), 6);
  reference.ref(m.id(wall), 6);
  reference.ref(m.id(guide), 2);
  reference.ref(m.id(radius), 9);
  int32_t secondary = -1;
  const std::vector<double> s = one_surface(profile, reference, &secondary);
  ASSERT_FALSE(s.empty());
  const int rows = cv::field(s.data(), 1, 1), columns = cv::field(s.data(), 1, 2);
  ASSERT_GE(rows, 1);
  ASSERT_GE(columns, 1);
  double zmin = 1e9, zmax = -1e9;
  for (int i = 1; i <= rows; ++i)
    for (int j = 1; j <= columns; ++j)
      for (double u : {0.0, 0.3, 0.5, 1.0})
        for (double v : {0.0, 0.4, 1.0}) {
          const auto p = patch_point(s.data(), i, j, u, v);
          EXPECT_NEAR(std::hypot(p[0] - 1.5 * c, p[1] - 1.5 * c), 0.5, 1e-3) << i << " " << j;  // on the ball
          EXPECT_GE(std::hypot(p[0], p[1]), 1.0 - 1e-6);  // outside the cylinder
          EXPECT_LE(p[0], wall_x + 1e-6);                  // before the wall
          zmin = std::min(zmin, p[2]), zmax = std::max(zmax, p[2]);
        }
  EXPECT_NEAR(zmin, 0.0, 1e-6);
  EXPECT_NEAR(zmax, 2.0, 1e-6);
  // One side on the guide, the other the contact line on the wall.
  for (int i = 1; i <= rows; ++i)
    for (double u : {0.0, 0.5, 1.0}) {
      const auto g = patch_point(s.data(), i, 1, u, 0), w = patch_point(s.data(), i, columns, u, 1);
      EXPECT_NEAR(g[0], c, 1e-6);
      EXPECT_NEAR(g[1], c, 1e-6);
      EXPECT_NEAR(w[0], wall_x, 1e-6);
      EXPECT_NEAR(w[1], 1.5 * c, 1e-4);
    }
}

TEST_F(SurfaceRoad, AFilletAlongAGuideDrawnOnAFlatFloorIsAQuarterCylinderToTheWall) {
  // FILLET class 2: the guide the line x = 1 drawn on the floor z = 0, the
  // wall x = 0 above the floor, radius 1: the ball's centre runs along (1, y, 1) and its
  // circles go from the guide to the wall's contact line (0, y, 1).
  const int32_t spine = m.curve(kov::fx::curve_record({Arc{{0, 0}, {0, 4}, {0, 0}}}), kov::fx::range_record(1, 0, 1, 1));
  const int32_t floor = m.surface(
      kov::fx::patchwork_record(1, 1, {kov::fx::flat_patch({-1, -1, 0}, {5, 0, 0}, {0, 6, 0})}));
  const int32_t wall = m.surface(
      kov::fx::patchwork_record(1, 1, {kov::fx::flat_patch({0, -1, 0}, {0, 6, 0}, {0, 0, 5})}));
  const int32_t guide = m.curve(kov::fx::curve_record({Arc{{1, 0}, {0, 4}, {0, 0}}}), kov::fx::range_record(1, 0, 1, 1));
  const int32_t face = m.face_curve(floor, kov::fx::face_curve_record({kov::fx::FaceArc{1, 1, {0.4, 0}, {1.0 / 6, 4.0 / 6}}}),
                                    kov::fx::range_record(1, 0.0, 1, 1.0));
  m.chain(124, m.geometry(guide), {face});
  const int32_t radius = law(spine, 1, 1.0);
  Pile profile(8), reference(12);
  const int32_t kind[2] = {8, 0};
  profile.push(kind);
  reference.ref(m.id(spine), 1);
  reference.ref(m.id(floor), 6);
  reference.ref(m.id(wall), 6);
  reference.ref(m.id(guide), 2);
  reference.ref(m.id(radius), 9);
  int32_t secondary = -1;
  const std::vector<double> s = one_surface(profile, reference, &secondary);
  ASSERT_FALSE(s.empty());
  const int rows = cv::field(s.data(), 1, 1), columns = cv::field(s.data(), 1, 2);
  ASSERT_GE(rows, 1);
  ASSERT_GE(columns, 1);
  double ymin = 1e9, ymax = -1e9;
  for (int i = 1; i <= rows; ++i)
    for (int j = 1; j <= columns; ++j)
      for (double u : {0.0, 0.3, 0.5, 1.0})
        for (double v : {0.0, 0.4, 1.0}) {
          const auto p = patch_point(s.data(), i, j, u, v);
          EXPECT_NEAR(std::hypot(p[0] - 1, p[2] - 1), 1.0, 1e-3) << i << " " << j;
          EXPECT_LE(p[0], 1.0 + 1e-6);
          EXPECT_LE(p[2], 1.0 + 1e-6);
          ymin = std::min(ymin, p[1]), ymax = std::max(ymax, p[1]);
        }
  EXPECT_NEAR(ymin, 0.0, 1e-6);
  EXPECT_NEAR(ymax, 4.0, 1e-6);
  for (int i = 1; i <= rows; ++i) {
    const auto g = patch_point(s.data(), i, 1, 0.5, 0), w = patch_point(s.data(), i, columns, 0.5, 1);
    EXPECT_NEAR(g[0], 1.0, 1e-6);
    EXPECT_NEAR(g[2], 0.0, 1e-6);
    EXPECT_NEAR(w[0], 0.0, 1e-6);
    EXPECT_NEAR(w[2], 1.0, 1e-4);
  }
}

TEST_F(SurfaceRoad, AFilletAlongAGuideOnAFloorToAPlaneElementTakesTheCirclesOfTheTwoLines) {
  // The request above with the wall a plane element x = 0: in each section
  // plane the circles tangent to the floor's line at the guide and to the
  // wall's line are built from the two lines, the one above the floor about
  // (1, y, 1) and the one below it about (1, y, -1) (the plane has no
  // edge): two surfaces, each from the guide to the wall's line.
  const int32_t spine = m.curve(kov::fx::curve_record({Arc{{0, 0}, {0, 4}, {0, 0}}}), kov::fx::range_record(1, 0, 1, 1));
  const int32_t floor = m.surface(
      kov::fx::patchwork_record(1, 1, {kov::fx::flat_patch({-1, -1, 0}, {5, 0, 0}, {0, 6, 0})}));
  const int32_t wall = m.plane({0, -1, 0}, {0, 1, 0}, {0, 0, 1});
  const int32_t guide = m.curve(kov::fx::curve_record({Arc{{1, 0}, {0, 4}, {0, 0}}}), kov::fx::range_record(1, 0, 1, 1));
  const int32_t face = m.face_curve(floor, kov::fx::face_curve_record({kov::fx::FaceArc{1, 1, {0.4, 0}, {1.0 / 6, 4.0 / 6}}}),
                                    kov::fx::range_record(1, 0.0, 1, 1.0));
  m.chain(124, m.geometry(guide), {face});
  Pile profile(8), reference(12);
  const int32_t kind[2] = {8, 0};
  profile.push(kind);
  reference.ref(m.id(spine), 1);
  reference.ref(m.id(floor), 6);
  reference.ref(m.id(wall), 6);
  reference.ref(m.id(guide), 2);
  reference.ref(m.id(law(spine, 1, 1.0)), 9);
  const int32_t mode = 2;
  kov::test::traces().clear();
  int32_t handle = 0, result = -1, flag = -1, secondary = -1, st = -1;
  EXPECT_EQ(gsscc2(&ctx, &profile.handle, &reference.handle, &handle, &mode, &result, &flag, &secondary, &st), 0);
  EXPECT_EQ(st, 0) << kov::test::trace_dump();
  if (handle != 0) Pile::adopt(handle);
  ASSERT_NE(result, 0);
  Pile results = Pile::adopt(result);
  ASSERT_EQ(results.count(), 2);
  std::vector<double> sides;
  for (int32_t k = 1; k <= 2; ++k) {
    const std::vector<double> s = surface_at(results.handle, k);
    ASSERT_FALSE(s.empty());
    const int rows = cv::field(s.data(), 1, 1), columns = cv::field(s.data(), 1, 2);
    ASSERT_GE(rows, 1);
    ASSERT_GE(columns, 1);
    const double zc = patch_point(s.data(), 1, columns, 0.5, 1)[2] > 0 ? 1.0 : -1.0;
    double ymin = 1e9, ymax = -1e9;
    for (int i = 1; i <= rows; ++i)
      for (int j = 1; j <= columns; ++j)
        for (double u : {0.0, 0.5, 1.0})
          for (double v : {0.0, 0.4, 1.0}) {
            const auto p = patch_point(s.data(), i, j, u, v);
            EXPECT_NEAR(std::hypot(p[0] - 1, p[2] - zc), 1.0, 1e-3) << i << " " << j;
            EXPECT_LE(p[0], 1.0 + 1e-6);
            ymin = std::min(ymin, p[1]), ymax = std::max(ymax, p[1]);
          }
    EXPECT_NEAR(ymin, 0.0, 1e-6);
    EXPECT_NEAR(ymax, 4.0, 1e-6);
    for (int i = 1; i <= rows; ++i) {
      const auto g = patch_point(s.data(), i, 1, 0.5, 0), w = patch_point(s.data(), i, columns, 0.5, 1);
      EXPECT_NEAR(g[0], 1.0, 1e-6);
      EXPECT_NEAR(g[2], 0.0, 1e-6);
      EXPECT_NEAR(w[0], 0.0, 1e-4);
      EXPECT_NEAR(w[2], zc, 1e-4);
    }
    sides.push_back(zc);
  }
  EXPECT_LT(sides[0] * sides[1], 0.0);  // one above the floor, one below
}

TEST_F(SurfaceRoad, AFilletGuideThatIsNoEdgeOfTheFirstSurfaceIsRefused) {
  // The guide's face lies on the wall, not on the first surface (4116 with
  // the surface and the guide); with no face at all the same. Nothing made.
  const int32_t spine = m.curve(kov::fx::curve_record({Arc{{0, 0}, {0, 4}, {0, 0}}}), kov::fx::range_record(1, 0, 1, 1));
  const int32_t floor = m.surface(
      kov::fx::patchwork_record(1, 1, {kov::fx::flat_patch({-1, -1, 0}, {5, 0, 0}, {0, 6, 0})}));
  const int32_t wall = m.surface(
      kov::fx::patchwork_record(1, 1, {kov::fx::flat_patch({0, -1, -1}, {0, 6, 0}, {0, 0, 5})}));
  const int32_t radius = law(spine, 1, 1.0);
  for (bool on_wall : {true, false}) {
    const int32_t guide = m.curve(kov::fx::curve_record({Arc{{1, 0}, {0, 4}, {0, 0}}}), kov::fx::range_record(1, 0, 1, 1));
    if (on_wall) {
      const int32_t face = m.face_curve(wall, kov::fx::face_curve_record({kov::fx::FaceArc{1, 1, {1.0 / 6, 4.0 / 6}, {0.2, 0}}}),
                                        kov::fx::range_record(1, 0.0, 1, 1.0));
      m.chain(124, m.geometry(guide), {face});
    }
    Pile profile(8), reference(12);
    const int32_t kind[2] = {8, 0};
    profile.push(kind);
    reference.ref(m.id(spine), 1);
    reference.ref(m.id(floor), 6);
    reference.ref(m.id(wall), 6);
    reference.ref(m.id(guide), 2);
    reference.ref(m.id(radius), 9);
    const int32_t mode = 2;
    int32_t handle = 0, result = -1, flag = -1, secondary = -1, st = -1;
    gsscc2(&ctx, &profile.handle, &reference.handle, &handle, &mode, &result, &flag, &secondary, &st);
    EXPECT_EQ(st, 4116) << on_wall << " " << kov::test::trace_dump();
    if (result != 0) {
      Pile results = Pile::adopt(result);
      EXPECT_EQ(results.count(), 0);
    }
    if (handle != 0) Pile::adopt(handle);
  }
}
