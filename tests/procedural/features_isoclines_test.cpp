// The isocline curves of the exact cylinder's side for a draft cone: the
// generators where the side's normal meets the cone, a generator on a
// patch boundary found in both patches and kept once, and the refusals of
// the options and the surface.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "cdbtable.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovfeatures.h"
#include "kovfixtures.h"
#include "kovgeometry.h"
#include "kovgeometry_isoclines.h"
#include "kovgeometry_surfacecurves.h"
#include "kovlxsystem.h"
#include "kovlxsystem_tables.h"
#include "kovtopology_relimitation.h"
#include "feature_records.h"
#include "worktables_count.h"

#define KOV_TRACEHOOK_READER
#include "tracehook.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

class Isoclines : public ::testing::Test {
 protected:
  kov::fx::Model m;
  kov::fx::Solid cylinder;
  int32_t side = 0;
  int tables_before = 0;
  void SetUp() override {
    kov::test::start_fillet_test(m);
    kov::test::traces().clear();
    cylinder = m.cylinder(1.0, 2.0);
    side = kov::cdb::find(cylinder.faces[2])->support;
    tables_before = kov::test::work_tables();
  }
  void TearDown() override {
    EXPECT_EQ(kov::test::work_tables(), tables_before) << "a work table was left";
    EXPECT_EQ(kov::geo::curve_sets_open(), 0);
    EXPECT_EQ(kov::geo::surface_curves_open(), 0);
    EXPECT_EQ(kov::geo::draft_cones_open(), 0);
    EXPECT_TRUE(kov::fx::verify().empty());
  }
  // The cone about (cos phi, sin phi, z) of half-angle b.
  int32_t cone(double phi, double b, double z = 0.0) {
    const double d[3] = {z == 0.0 ? std::cos(phi) : 0.0, z == 0.0 ? std::sin(phi) : 0.0, z};
    int32_t c = 0, st = 0;
    EXPECT_EQ(yscocy(d, &b, &c, &st), 0);
    return c;
  }
  void end(int32_t c) {
    int32_t st = 0;
    ysdout(&c, &st);
  }
  // The points of curve record k of an output table.
  std::vector<double> points(int32_t table, int32_t k) {
    int32_t ref[2] = {0, 0}, st = 0, at = 0, words = 0;
    const int32_t one = 1;
    EXPECT_EQ(yutrea(&table, &k, &one, ref, &st), 0);
    EXPECT_EQ(ypuade(ref, &at, &st), 0);
    EXPECT_EQ(ypulon(ref, &words, &st), 0);
    const double* p = kov::shw::record(at);
    std::vector<double> out(p, p + words);
    const int32_t zero = 0;
    ypudel(ref, &zero, &st);
    return out;
  }
};

// The side's normal points to the axis: for the cone about (1, 1, 0)/sqrt 2
// of half-angle 3 pi / 4 it meets the cone along the generators at angles
// pi / 2 and 0. The first lies on the boundary of patches 1 and 2, the
// second on the seam (patch 1 at its start, patch 4 at its end): each is
// found in both patches and kept once, and the two kept (in patches 2 and
// 4, which are no neighbours) are both curves. They run opposite ways
// along the axis (the first down, the second up), so that the part of the
// side whose normal comes nearer to the cone's axis lies on the same side
// of both.
TEST_F(Isoclines, TheGeneratorsOfTheCylindersSideWhereItsNormalMeetsTheCone) {
  const int32_t c = cone(kPi / 4, 3 * kPi / 4);
  const int32_t pair[2] = {side, 0}, options[2] = {1, 3}, word = 16384;
  const double tolerance = 0.001;
  int32_t count = -1, set = -1, table = -1, status = -1;
  ASSERT_EQ(ysrfsu(&c, pair, options, &tolerance, &word, &count, &set, &table, &status), 0)
      << status << kov::test::trace_dump();
  EXPECT_EQ(status, 0);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(set, 0) << "the curve set is ended";
  ASSERT_NE(table, 0);
  const double want[2][2] = {{0.0, 1.0}, {1.0, 0.0}};
  for (int32_t k = 1; k <= 2; ++k) {
    const std::vector<double> p = points(table, k);
    ASSERT_EQ(p.size(), 15u) << k;
    for (std::size_t q = 0; q < 5; ++q) {
      EXPECT_NEAR(p[3 * q], want[k - 1][0], 1e-12) << k;
      EXPECT_NEAR(p[3 * q + 1], want[k - 1][1], 1e-12) << k;
      EXPECT_NEAR(p[3 * q + 2], k == 1 ? 2.0 - 0.5 * static_cast<double>(q) : 0.5 * static_cast<double>(q), 1e-12) << k;
    }
  }
  int32_t st = 0;
  yutend(&table, &st);
  end(c);
}

// The side's normal is square to a cone about the axis: a cone of
// half-angle 0.1 about it is met nowhere and gives no curve; the set kept
// for the caller (2048) is its to end.
TEST_F(Isoclines, NoGeneratorMeetsAConeAboutTheAxisAndTheCallerMayKeepTheSet) {
  const int32_t c = cone(0.0, 0.1, 1.0);
  const int32_t pair[2] = {side, 0}, options[2] = {0, 1}, word = 2048;
  const double tolerance = 0.001;
  int32_t count = -1, set = 0, table = -1, status = -1;
  ASSERT_EQ(ysrfsu(&c, pair, options, &tolerance, &word, &count, &set, &table, &status), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(table, 0);
  EXPECT_NE(set, 0);
  int32_t st = 0;
  yscend(&set, &st);
  end(c);
}

// Refusals: an options word or an option list outside those allowed (4818),
// a surface that is no patchwork or a cone that does not exist (4812);
// nothing is left.
TEST_F(Isoclines, OptionsSurfacesAndConesThatCannotBeHadAreRefused) {
  const int32_t c = cone(0.0, kPi / 2);
  const int32_t plane = kov::cdb::find(cylinder.faces[0])->support, none = 0x54FFFFFF;
  struct Case {
    const char* name;
    int32_t surface, cone, options[2], word, status;
  };
  for (const Case& k : {Case{"options word 0", side, c, {1, 1}, 0, 4818},
                        Case{"options word 4096", side, c, {1, 1}, 4096, 4818},
                        Case{"a second option 4", side, c, {1, 4}, 16384, 4818},
                        Case{"a plane", plane, c, {1, 1}, 16384, 4812},
                        Case{"no cone", side, none, {1, 1}, 16384, 4812}}) {
    kov::test::traces().clear();
    const int32_t pair[2] = {k.surface, 0};
    const double tolerance = 0.001;
    int32_t count = -1, set = -1, table = -1, status = -1;
    EXPECT_EQ(ysrfsu(&k.cone, pair, k.options, &tolerance, &k.word, &count, &set, &table, &status), 1) << k.name;
    EXPECT_EQ(status, k.status) << k.name;
    EXPECT_TRUE(kov::test::traced(k.status, "YSRFSU  ")) << k.name << kov::test::trace_dump();
    EXPECT_EQ(count, 0) << k.name;
    EXPECT_EQ(set, 0) << k.name;
    EXPECT_EQ(table, 0) << k.name;
  }
  end(c);
  // The duplicate test of two starting curves on a surface whose patches
  // cannot be had fails with the trace of its own name.
  kov::test::traces().clear();
  const int32_t pair[2] = {plane, 0}, first = 1, second = 2;
  int32_t flag = -1, status = 0;
  EXPECT_EQ(ysmebp2(pair, &first, &second, &kov::shw::tolerance_slot(1), &flag, &status), 1);
  EXPECT_NE(status, 0);
  EXPECT_EQ(flag, 0);
  EXPECT_TRUE(kov::test::traced(status, "YSMEBP2  ")) << kov::test::trace_dump();
}

}  // namespace
