// The nearest places of a point on one block of a polyhedral solid or
// surface: a face, a bar or a vertex of the unit cube, what a solid hides
// from the point, and the refusals.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "checking_blocks.h"
#include "kov/lxsyscomd.h"
#include "kovchecking.h"
#include "kovfixtures.h"
#include "kovlxsystem.h"

namespace {

struct Found {
  int32_t kind, index;
  double d2;
  std::array<double, 3> foot;
};

struct Projection : ::testing::Test {
  kov::fx::Model m;
  void SetUp() override { m.tolerance_set({1e-6, 1e-6, 1e6, 1e-10}); }
  void TearDown() override { EXPECT_TRUE(kov::fx::verify().empty()); }
  // solpsl on a copy of the cube; the results read back and their table freed.
  static int32_t project(int32_t type, const std::array<double, 3>& p, std::vector<Found>* out) {
    std::vector<double> copy = kov::test::cube_block();
    const double eps = 1e-6;
    int32_t capacity = 0, index = 0, handle = 0, count = 0, status = -1;
    int16_t descriptor[64] = {};
    solpsl(copy.data(), &type, p.data(), &eps, data, &capacity, &index, &handle, &count, descriptor, &status);
    for (int32_t k = 0; k < count; ++k) {
      Found f;
      const unsigned char* r = reinterpret_cast<const unsigned char*>(data) + 40u * static_cast<size_t>(index - 1 + k);
      std::memcpy(&f.kind, r, 4);
      std::memcpy(&f.index, r + 4, 4);
      std::memcpy(&f.d2, r + 8, 8);
      std::memcpy(f.foot.data(), r + 16, 24);
      out->push_back(f);
    }
    detes(&handle);
    return status;
  }
};

TEST_F(Projection, NearestFaceBarOrVertexOfASolid) {
  struct Case {
    std::array<double, 3> point;
    int32_t kind;
    double d2;
    std::array<double, 3> foot;
  };
  const Case cases[] = {
      {{0.5, 0.5, 2.0}, 3, 1.0, {0.5, 0.5, 1.0}},  // above the top face
      {{2.0, 2.0, 0.5}, 2, 2.0, {1.0, 1.0, 0.5}},  // beside a vertical edge
      {{2.0, 2.0, 2.0}, 1, 3.0, {1.0, 1.0, 1.0}},  // beyond a corner
      {{0.5, 1.0, 3.0}, 2, 4.0, {0.5, 1.0, 1.0}},  // a foot on the top face's edge: its bar
  };
  for (const Case& c : cases) {
    std::vector<Found> found;
    EXPECT_EQ(project(17, c.point, &found), 0);
    ASSERT_FALSE(found.empty()) << c.point[0];
    EXPECT_EQ(found[0].kind, c.kind) << c.point[0];
    EXPECT_NEAR(found[0].d2, c.d2, 1e-12);
    for (int d = 0; d < 3; ++d) EXPECT_NEAR(found[0].foot[d], c.foot[d], 1e-12);
    EXPECT_EQ(found.size(), 1u) << c.point[0];
  }
}

TEST_F(Projection, SurfaceFacesAreAllSeenAndEqualDistancesAllKept) {
  std::vector<Found> found;
  EXPECT_EQ(project(16, {0.5, 0.5, 0.5}, &found), 0);
  ASSERT_EQ(found.size(), 6u);
  for (const Found& f : found) {
    EXPECT_EQ(f.kind, 3);
    EXPECT_NEAR(f.d2, 0.25, 1e-12);
  }
  // Off centre: the nearest face first, the others dropped.
  found.clear();
  EXPECT_EQ(project(16, {0.5, 0.5, 0.9}, &found), 0);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_NEAR(found[0].foot[2], 1.0, 1e-12);
}

TEST_F(Projection, Refusals) {
  std::vector<Found> found;
  // Inside a solid the point sees no face: no visible bar.
  EXPECT_EQ(project(17, {0.5, 0.5, 0.5}, &found), 23);
  EXPECT_EQ(project(5, {0.5, 0.5, 2.0}, &found), 89);
  EXPECT_TRUE(found.empty());
  // The block's sizes.
  const std::vector<double> cube = kov::test::cube_block();
  int32_t face = 0, faces = 0;
  sogrfc(cube.data(), &face, &faces);
  EXPECT_EQ(face, 6);
  EXPECT_EQ(faces, 6);
}

}  // namespace
