// The reference direction across a spine: the normal of a plane curve's
// plane, a fixed perpendicular of a straight one, whatever the curve's
// sense, and refusals of records that give no direction.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kovfixtures.h"
#include "kovgeometry.h"

using kov::fx::Arc;

namespace {

struct Case {
  const char* name;
  std::vector<double> record;
  double n[3];
};

TEST(SpineNormal, PlaneAndStraightCurvesGiveTheirNormal) {
  const double r3 = 1.0 / std::sqrt(3.0);
  // (1, 0, 0) without its part along (1, 2, 3)/sqrt 14, made unit.
  const double a = 13.0 / 14.0, b = -2.0 / 14.0, c = -3.0 / 14.0, l = std::sqrt(a * a + b * b + c * c);
  const Case cases[] = {
      {"straight along z", kov::fx::curve_record({Arc{{0, 0}, {0, 0}, {0, 4}}}), {1, 0, 0}},
      {"straight along -x", kov::fx::curve_record({Arc{{4, -4}, {0, 0}, {0, 0}}}), {0, 1, 0}},
      {"straight along x + y, two arcs",
       kov::fx::curve_record({Arc{{0, 1}, {0, 1}, {0, 0}}, Arc{{1, 2, 0}, {1, 2, 0}, {0, 0, 0}}}),
       {0, 0, 1}},
      {"straight along (1, 2, 3)", kov::fx::curve_record({Arc{{1, 1}, {0, 2}, {5, 3}}}), {a / l, b / l, c / l}},
      // x = 2t - t^2, y = t^2 then on along a line: the plane z = 0.
      {"bent in the xy plane",
       kov::fx::curve_record({Arc{{0, 2, -1}, {0, 0, 1}, {0, 0, 0}}, Arc{{1, 0}, {1, 2}, {0, 0}}}),
       {0, 0, 1}},
      {"the same bent curve run backwards",
       kov::fx::curve_record({Arc{{1, 0}, {3, -2}, {0, 0}}, Arc{{1, 0, -1}, {1, -2, 1}, {0, 0, 0}}}),
       {0, 0, 1}},
      // O + t (1, -1, 0) + t^2 (1, 1, -2): the plane of normal (1, 1, 1).
      {"bent in a slanted plane", kov::fx::curve_record({Arc{{1, 1, 1}, {2, -1, 1}, {3, 0, -2}}}), {r3, r3, r3}},
      {"a plane curve record", kov::fx::curve_record({Arc{{0, 1, 0}, {0, 0, 1}, {}}}), {0, 0, 1}},
  };
  for (const Case& k : cases) {
    double n[3] = {7, 7, 7};
    int32_t status = -1;
    const int32_t deg1 = 4, deg2 = 6;
    EXPECT_EQ(pipe3(k.record.data(), &deg1, &deg2, n, &status), 0) << k.name;
    EXPECT_EQ(status, 0) << k.name;
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(n[i], k.n[i], 1e-9) << k.name << " " << i;
  }
}

TEST(SpineNormal, ASpaceCurveGivesTheDirectionMostAcrossItsTangents) {
  // A flat S in the xz plane lifted a little along y at its middle: the
  // tangents stay close to the xz plane, so the direction stays close to y,
  // and it is never along the curve.
  const std::vector<double> rec =
      kov::fx::curve_record({Arc{{0, 4, 0, 0}, {0, 0, 0.3, -0.2}, {0, 0, 3, -2}},
                             Arc{{4, 4, 0, 0}, {0.1, 0, -0.3, 0}, {1, 0, -3, 2}}});
  double n[3] = {0, 0, 0};
  int32_t status = -1;
  const int32_t zero = 0;
  ASSERT_EQ(pipe3(rec.data(), &zero, &zero, n, &status), 0);
  EXPECT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1.0, 1e-12);
  EXPECT_GT(std::fabs(n[1]), 0.9);
}

TEST(SpineNormal, RecordsWithoutADirectionAreRefused) {
  std::vector<double> point = kov::fx::curve_record({Arc{{1, 0}, {2, 0}, {3, 0}}});
  std::vector<double> empty(8, 0.0);
  std::vector<double> broken = kov::fx::curve_record({Arc{{0, 1}, {0, 0}, {0, 0}}});
  broken[2] = std::nan("");
  for (std::vector<double>* rec : {&point, &empty, &broken}) {
    double n[3] = {7, 7, 7};
    int32_t status = 0;
    const int32_t zero = 0;
    EXPECT_EQ(pipe3(rec->data(), &zero, &zero, n, &status), 1);
    EXPECT_EQ(status, 186);
    EXPECT_EQ(n[0], 7.0);  // nothing written
    EXPECT_EQ(n[2], 7.0);
  }
}

}  // namespace
