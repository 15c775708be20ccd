// Mass properties of exact volumes: boxes of planar faces, placed and turned,
// and a cylinder on a polynomial patchwork, against closed forms.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "kov/legacy.h"
#include "kovcdbentity.h"
#include "kovchecking.h"
#include "kovfixtures.h"
#include "poolcount.h"

namespace {

using kov::fx::Vec3;
constexpr double kPi = 3.14159265358979323846;

Vec3 add(const Vec3& a, const Vec3& b, double s) { return {a[0] + s * b[0], a[1] + s * b[1], a[2] + s * b[2]}; }

struct Volumes : ::testing::Test {
  kov::fx::Model m;
  void SetUp() override { m.tolerance_set({1e-6, 1e-6, 1e6, 1e-10, 0, 0, 0, 0, 0, 0, 0, 1e-12}); }
  void TearDown() override { EXPECT_TRUE(kov::fx::verify().empty()); }

  std::vector<double> record(int32_t v, int32_t n) {
    std::vector<double> r(static_cast<std::size_t>(n) + 14, -1.0);
    int32_t nn = 0, status = -1;
    const double value = 8.0;
    const int before = kov::test::pool_blocks(1);
    EXPECT_EQ(ansvo(&v, &nn, &value, r.data(), &status), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(nn, n);
    EXPECT_EQ(kov::test::pool_blocks(1), before);
    return r;
  }
};

TEST_F(Volumes, UnitCube) {
  const int32_t v = kov::fx::curve_box(m, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 1, 1, 1);
  const std::vector<double> r = record(v, 1);
  const double want[15] = {0, 1, 0.5, 0.5, 0.5, 1.0 / 6, 1.0 / 6, 1.0 / 6, 0, 0, 0, 6, 1, 8, 0};
  for (int i = 1; i < 15; ++i) EXPECT_NEAR(r[static_cast<std::size_t>(i)], want[i], 1e-9) << "word " << i + 1;
  EXPECT_EQ(kov::load<int16_t>(r.data(), 0), 1);
}

TEST_F(Volumes, PlacedAndTurnedBox) {
  // A 1 x 2 x 3 box turned by 30 degrees about z and moved: its volume and
  // area stay, its centre moves and its inertia turns with it.
  const double c30 = std::cos(kPi / 6), s30 = std::sin(kPi / 6);
  const Vec3 X = {c30, s30, 0}, Y = {-s30, c30, 0}, Z = {0, 0, 1}, p = {5, -2, 1};
  const double a = 1, b = 2, c = 3, vol = a * b * c;
  const int32_t v = kov::fx::curve_box(m, p, X, Y, Z, a, b, c);
  const std::vector<double> r = record(v, 1);
  EXPECT_NEAR(r[1], vol, 1e-9);
  const Vec3 centre = add(add(add(p, X, a / 2), Y, b / 2), Z, c / 2);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(r[static_cast<std::size_t>(2 + k)], centre[k], 1e-9);
  // Inertia tensor R diag R^T; the record's products are the plain integrals.
  const double d[3] = {vol * (b * b + c * c) / 12, vol * (a * a + c * c) / 12, vol * (a * a + b * b) / 12};
  const Vec3 axes[3] = {X, Y, Z};
  double t[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      t[i][j] = 0.0;
      for (int k = 0; k < 3; ++k) t[i][j] += axes[k][i] * d[k] * axes[k][j];
    }
  const double want[6] = {t[0][0], t[1][1], t[2][2], -t[1][2], -t[2][0], -t[0][1]};
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(r[static_cast<std::size_t>(5 + k)], want[k], 1e-8) << "inertia " << k;
  EXPECT_NEAR(r[11], 2 * (a * b + b * c + c * a), 1e-9);
  EXPECT_NEAR(r[12], vol, 1e-9);
}

TEST_F(Volumes, InterfaceRoutineKeepsAndReusesTheVolumeRecord) {
  const int32_t v = kov::fx::curve_box(m, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 2, 1, 1);
  const int32_t context = 0, id = m.id(v);
  double value = 1.0;
  int32_t status = -1;
  ASSERT_EQ(gsdifv(&context, &id, &value, &status), 0);
  EXPECT_EQ(status, 0);
  const double* r = m.record(v, 13);
  ASSERT_NE(r, nullptr);
  EXPECT_NEAR(r[1], 2.0, 1e-9);
  EXPECT_NEAR(r[2], 1.0, 1e-9);
  EXPECT_EQ(r[13], 1.0);
  // Asked again with another value: the stored numbers stay, the value
  // changes, nothing is integrated (a changed face would not show).
  const std::vector<double> before(r, r + 15);
  value = 3.0;
  ASSERT_EQ(gsdifv(&context, &id, &value, &status), 0);
  r = m.record(v, 13);
  for (int k = 0; k < 13; ++k) EXPECT_EQ(r[k], before[static_cast<std::size_t>(k)]) << k;
  EXPECT_EQ(r[13], 3.0);
}

TEST_F(Volumes, ExactSolidsWithoutCurvesOnTheirSupportsAreRefused) {
  // The topology library's solids bound their faces with plain curves:
  // the face integration finds no curve on a support and gives 142.
  const kov::fx::Solid cube = m.cube();
  int32_t n = 0, status = 0;
  const double value = 0.0;
  double r[20];
  for (double& w : r) w = 7.0;
  EXPECT_EQ(ansfak(&cube.faces[0], &n, &value, r, &status), 1);
  EXPECT_EQ(status, 142);
  EXPECT_EQ(r[1], 7.0);  // nothing written
}

TEST_F(Volumes, RefusedVolumes) {
  int32_t n = 0, status = 0;
  const double value = 0.0;
  double r[20];
  // No record of its shells; a shell of no face.
  const int32_t bare = m.element(7);
  EXPECT_EQ(ansvo(&bare, &n, &value, r, &status), 1);
  EXPECT_EQ(status, 142);
  const int32_t empty = kov::fx::curve_volume(m, {});
  EXPECT_EQ(ansvo(&empty, &n, &value, r, &status), 1);
  EXPECT_EQ(status, 142);
}

TEST_F(Volumes, CylinderAgainstClosedForms) {
  const double rad = 1.0, h = 2.0;
  const int32_t v = kov::fx::curve_cylinder(m, rad, h, 21);
  const std::vector<double> r = record(v, 1);
  const double vol = kPi * rad * rad * h;
  EXPECT_NEAR(r[1], vol, 1e-9 * vol);
  EXPECT_NEAR(r[2], 0.0, 1e-9);
  EXPECT_NEAR(r[3], 0.0, 1e-9);
  EXPECT_NEAR(r[4], h / 2, 1e-9);
  const double ixx = vol * (3 * rad * rad + h * h) / 12, izz = vol * rad * rad / 2;
  EXPECT_NEAR(r[5], ixx, 1e-8 * ixx);
  EXPECT_NEAR(r[6], ixx, 1e-8 * ixx);
  EXPECT_NEAR(r[7], izz, 1e-8 * izz);
  for (int k = 8; k < 11; ++k) EXPECT_NEAR(r[static_cast<std::size_t>(k)], 0.0, 1e-8) << "product " << k - 7;
  const double area = 2 * kPi * rad * (rad + h);
  EXPECT_NEAR(r[11], area, 1e-8 * area);
  std::printf("cylinder: volume error %.3g, Ixx error %.3g, Izz error %.3g, area error %.3g\n", r[1] - vol,
              r[5] - ixx, r[7] - izz, r[11] - area);
}

}  // namespace
