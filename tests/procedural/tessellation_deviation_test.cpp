// The patch deviation of a segment or triangle whose corners lie on one
// polynomial patch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "kov/lxsyscomd.h"
#include "kovfixtures.h"
#include "kovmaths_curves.h"
#include "kovtessellation.h"
#include "tess_fixture.h"

namespace {

class PatchDeviation : public kov::test::MesherTest {
 protected:
  // The 1-based index in `data` of the only patch of z = x^2 + y^2 over the
  // unit square (u along x, v along y).
  int32_t paraboloid() {
    const int32_t s = m.surface(kov::fx::patchwork_record(1, 1, kov::fx::paraboloid_patches(1)));
    const double* rec = m.record(s, 2);
    const int32_t one = 1;
    int32_t adr = 0;
    adrcar(rec, &one, &one, &adr);
    return static_cast<int32_t>(rec - data) + adr;
  }
  struct Result {
    int32_t answer, status, split = -1, side = -1;
    double deviation = -1.0, uv[2] = {-1, -1}, point[3] = {};
  };
  Result run(int32_t mode, int32_t patch, const std::vector<double>& corners, const std::vector<double>& params,
             double target) {
    Result r{};
    r.answer = wsflpo(&mode, corners.data(), &patch, params.data(), &target, nullptr, &r.split, &r.deviation,
                      &r.side, r.uv, r.point, &r.status);
    return r;
  }
};

TEST_F(PatchDeviation, OnlySegmentsAndTrianglesAreMeasured) {
  const int32_t patch = paraboloid();
  for (int32_t mode : {0, 1, 4}) {
    const Result r = run(mode, patch, std::vector<double>(9, 0.0), std::vector<double>(6, 0.0), 0.01);
    EXPECT_EQ(r.answer, 1) << mode;
    EXPECT_EQ(r.status, 4818) << mode;
    EXPECT_EQ(r.split, 0) << mode;
  }
  EXPECT_TRUE(kov::test::tess_traced(4818 + 1000, "( WSFLPO  );"));
}

TEST_F(PatchDeviation, ADeviatingChordIsSplitAtTheNearestPatchPoint) {
  const int32_t patch = paraboloid();
  // The chord from (0, 0, 0) to (1, 0.5, 1.25) passes above the surface:
  // the proposed point is the surface point under its midpoint along the
  // surface's normal there.
  const std::vector<double> corners = {0, 0, 0, 1, 0.5, 1.25, 0, 0, 0}, params = {0, 0, 1, 0.5, 0, 0};
  const Result r = run(2, patch, corners, params, 0.01);
  ASSERT_EQ(r.answer, 0) << r.status;
  EXPECT_EQ(r.side, 1);
  EXPECT_EQ(r.split, 1);
  const double q[3] = {0.5, 0.25, 0.625};
  const double x = r.uv[0], y = r.uv[1], d[3] = {r.point[0] - q[0], r.point[1] - q[1], r.point[2] - q[2]};
  EXPECT_NEAR(r.point[0], x, 1e-9);
  EXPECT_NEAR(r.point[1], y, 1e-9);
  EXPECT_NEAR(r.point[2], x * x + y * y, 1e-9);
  EXPECT_NEAR(d[0] + 2 * x * d[2], 0.0, 1e-6);  // along the normal: square to both tangents
  EXPECT_NEAR(d[1] + 2 * y * d[2], 0.0, 1e-6);
  EXPECT_NEAR(r.deviation, std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]), 1e-9);
  EXPECT_GT(r.deviation, 0.15);
  // Above the deviation nothing is proposed and the outputs stay.
  const Result calm = run(2, patch, corners, params, 1.0);
  EXPECT_EQ(calm.answer, 0);
  EXPECT_EQ(calm.side, 0);
  EXPECT_EQ(calm.split, 0);
  EXPECT_EQ(calm.deviation, -1.0);
}

TEST_F(PatchDeviation, TheLongestDeviatingSideOfATriangleIsChosen) {
  const int32_t patch = paraboloid();
  // Sides of squared length 2, 0.3125 and 2.8125: the third, the longest,
  // is split; the deviation reported is the largest of the three.
  const Result r = run(3, patch, {0, 0, 0, 1, 0, 1, 1, 0.5, 1.25}, {0, 0, 1, 0, 1, 0.5}, 0.01);
  ASSERT_EQ(r.answer, 0) << r.status;
  EXPECT_EQ(r.side, 3);
  EXPECT_EQ(r.split, 1);
  const Result first = run(2, patch, {0, 0, 0, 1, 0, 1, 0, 0, 0}, {0, 0, 1, 0, 0, 0}, 0.01);
  const Result third = run(2, patch, {0, 0, 0, 1, 0.5, 1.25, 0, 0, 0}, {0, 0, 1, 0.5, 0, 0}, 0.01);
  EXPECT_DOUBLE_EQ(r.deviation, std::max(first.deviation, third.deviation));
  EXPECT_EQ(r.uv[0], third.uv[0]);
  // A flat patch and a side shorter than the tolerance never deviate.
  const Result shortside = run(2, patch, {0.5, 0.5, 0.5, 0.5, 0.5, 0.5 + 1e-9, 0, 0, 0}, {0.5, 0.5, 0.5, 0.5, 0, 0}, 0.0);
  EXPECT_EQ(shortside.side, 0);
  const int32_t flat = [&] {
    const int32_t s = m.surface(kov::fx::patchwork_record(1, 1, {kov::fx::flat_patch({0, 0, 0}, {1, 0, 0}, {0, 1, 0})}));
    const double* rec = m.record(s, 2);
    const int32_t one = 1;
    int32_t adr = 0;
    adrcar(rec, &one, &one, &adr);
    return static_cast<int32_t>(rec - data) + adr;
  }();
  EXPECT_EQ(run(3, flat, {0, 0, 0, 1, 0, 0, 1, 1, 0}, {0, 0, 1, 0, 1, 1}, 1e-6).side, 0);
}

}  // namespace
