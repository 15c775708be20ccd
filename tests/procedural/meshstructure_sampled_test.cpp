// The structure writer on rational B-spline surfaces (type 47): the
// surface sampled patch by patch into one global grid whose points lie
// on the surface, the columns that two patches share sampled once.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "kov/meshheader.h"
#include "kovfixtures.h"
#include "kovmeshstructure.h"
#include "structure_tables.h"

using kov::fx::Model;
using kov::fx::verify;
using namespace kov::mesh;

namespace {

constexpr double kT = 1.0e-6;

class SampledSurface : public ::testing::Test {
 protected:
  void SetUp() override {
    // Value 6 of the tolerance set is 1.0: a first value of 1.0 keeps the
    // surface's own sample counts (density factor 1).
    m_.tolerance_set({kT, kT, 1.0e6, 1.0e-12, 0.0, 1.0});
    int32_t st = 0;
    yszyui(&st);
  }
  void TearDown() override {
    int32_t st = 0;
    yszyuf(&st);
  }
  int32_t cylinder(int quarters) { return m_.element(47, 0, {{2, kov::fx::spline_cylinder_record(2.0, 3.0, quarters)}}); }
  int32_t write(int32_t element, double a, int32_t normals, int32_t* structure, int32_t* status) {
    const int32_t id = m_.id(element), row2 = 0;
    const double b = 1.0;
    return yszbcv(&id, &row2, &a, &b, &a, &b, &normals, structure, status);
  }
  Model m_;
};

struct Row {
  double pu, pv;
  int16_t iu, iv, zero, one;
};
static_assert(sizeof(Row) == 24);

TEST_F(SampledSurface, AQuarterCylinderIsSampledOnTheCylinder) {
  // Degree 2 by 1: the patch asks 4 x 2 samples, 5 x 3 with factor 1.
  const int32_t s = cylinder(1);
  int32_t structure = 0, status = -1;
  ASSERT_EQ(write(s, 1.0, 1, &structure, &status), 0);
  EXPECT_EQ(status, 0);
  const auto rows = kov::test::rows_of(structure);
  auto row = [&](int r) { return rows[static_cast<std::size_t>(r - 1)]; };
  EXPECT_EQ(row(kType), 5);
  EXPECT_EQ(row(kVertices), 15);
  EXPECT_EQ(row(kCells), 8);
  EXPECT_EQ(row(kBars), 5 * 2 + 3 * 4);
  EXPECT_EQ(row(kNormals), 15);
  const auto v = kov::test::table_of<std::array<double, 3>>(row(kVertexTable));
  const auto n = kov::test::table_of<std::array<double, 3>>(row(kNormalTable));
  const auto uv = kov::test::table_of<Row>(row(kParamTable));
  ASSERT_GE(v.size(), 15u);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 5; ++c) {
      SCOPED_TRACE(testing::Message() << "column " << c + 1 << " row " << r + 1);
      const std::size_t p = static_cast<std::size_t>(r * 5 + c);
      EXPECT_NEAR(std::hypot(v[p][0], v[p][1]), 2.0, 1e-12);
      EXPECT_NEAR(v[p][2], 1.5 * r, 1e-12);
      EXPECT_GE(v[p][0], -1e-12);
      EXPECT_GE(v[p][1], -1e-12);
      // The outward radial normal.
      EXPECT_NEAR(n[p][0], v[p][0] / 2.0, 1e-12);
      EXPECT_NEAR(n[p][1], v[p][1] / 2.0, 1e-12);
      EXPECT_NEAR(n[p][2], 0.0, 1e-12);
      EXPECT_DOUBLE_EQ(uv[p].pu, 0.25 * c);
      EXPECT_DOUBLE_EQ(uv[p].pv, 0.5 * r);
      EXPECT_EQ(uv[p].iu, 1);
      EXPECT_EQ(uv[p].iv, 1);
      EXPECT_EQ(uv[p].one, 1);
    }
  // The middle of the arc is the point at 45 degrees.
  EXPECT_NEAR(v[2][0], std::sqrt(2.0), 1e-12);
  EXPECT_NEAR(v[2][1], std::sqrt(2.0), 1e-12);
  EXPECT_NEAR(v[4][0], 0.0, 1e-12);
  EXPECT_NEAR(v[4][1], 2.0, 1e-12);
  yszend(&structure, &status);
  EXPECT_TRUE(verify().empty());
}

TEST_F(SampledSurface, TwoPatchesShareTheirColumnAndTheDensityFollowsTheTolerance) {
  struct Case {
    int quarters;
    double a;  // first value: factor sqrt(1 / a)
    int nu, nv;
  };
  for (const Case& c : {Case{2, 1.0, 9, 3}, Case{1, 4.0, 3, 2}, Case{2, 4.0, 5, 2}}) {
    SCOPED_TRACE(testing::Message() << c.quarters << " quarters, value " << c.a);
    const int32_t s = cylinder(c.quarters);
    int32_t structure = 0, status = -1;
    ASSERT_EQ(write(s, c.a, 0, &structure, &status), 0);
    const auto rows = kov::test::rows_of(structure);
    auto row = [&](int r) { return rows[static_cast<std::size_t>(r - 1)]; };
    EXPECT_EQ(row(kVertices), c.nu * c.nv);
    EXPECT_EQ(row(kCells), (c.nu - 1) * (c.nv - 1));
    EXPECT_EQ(row(kNormals), 0);
    const auto v = kov::test::table_of<std::array<double, 3>>(row(kVertexTable));
    const auto uv = kov::test::table_of<Row>(row(kParamTable));
    for (int p = 0; p < c.nu * c.nv; ++p) EXPECT_NEAR(std::hypot(v[p][0], v[p][1]), 2.0, 1e-12) << p;
    // The last column ends the turn: (0, 2) after one quarter, (-2, 0)
    // after two; the middle column of two patches is the second's first.
    const auto& end = v[static_cast<std::size_t>(c.nu - 1)];
    EXPECT_NEAR(end[0], c.quarters == 1 ? 0.0 : -2.0, 1e-12);
    EXPECT_NEAR(end[1], c.quarters == 1 ? 2.0 : 0.0, 1e-12);
    if (c.quarters == 2) {
      const auto& mid = uv[static_cast<std::size_t>(c.nu / 2)];
      EXPECT_EQ(mid.iu, 2);
      EXPECT_DOUBLE_EQ(mid.pu, 1.0);
      EXPECT_EQ(uv[static_cast<std::size_t>(c.nu / 2 - 1)].iu, 1);
    }
    yszend(&structure, &status);
  }
  EXPECT_TRUE(verify().empty());
}

TEST_F(SampledSurface, AnUnsoundSplineRecordIsRefused) {
  // Knots that do not increase: the sampling refuses the record (186) and
  // the writer hands back no structure.
  kov::fx::SplineDirection u{1, {1.0, 0.0}, {2, 2}}, v{1, {0.0, 1.0}, {2, 2}};
  const int32_t s = m_.element(
      47, 0, {{2, kov::fx::spline_surface_record(u, v, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {1, 1, 1, 1})}});
  int32_t structure = -1, status = 0;
  EXPECT_EQ(write(s, 1.0, 0, &structure, &status), 1);
  EXPECT_EQ(status, 186);
  EXPECT_EQ(structure, 0);
  EXPECT_TRUE(verify().empty());
}

}  // namespace
