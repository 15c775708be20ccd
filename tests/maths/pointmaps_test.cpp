// The point maps of a transformation matrix: A p + t, A p, and their
// inverses for a rotation, Aᵀ (p - t) and Aᵀ p.
#include <gtest/gtest.h>

#include "kovlxmaths.h"

namespace {

// A rotation (columns) of a quarter turn about z, then the translation.
const double kM[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 10, 20, 30};

using Map = int32_t (*)(const double*, const double*, const double*, const double*, double*, double*, double*);

TEST(PointMaps, EachMapAndItsInverse) {
  struct Case {
    const char* name;
    Map map;
    double out[3];
  } cases[] = {
      {"fmat6", fmat6, {8, 21, 33}},    // (-2, 1, 3) + t
      {"fmat61", fmat61, {-2, 1, 3}},   // A (1, 2, 3)
      {"fmat8", fmat8, {-18, 9, -27}},  // Aᵀ ((1, 2, 3) - t)
      {"fmat81", fmat81, {2, -1, 3}},   // Aᵀ (1, 2, 3)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double x = 1, y = 2, z = 3;
    double o[3];
    EXPECT_EQ(c.map(&x, &y, &z, kM, &o[0], &o[1], &o[2]), 0);
    for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(o[k], c.out[k]);
  }
  // In place, and back again.
  double p[3] = {1, 2, 3};
  fmat6(&p[0], &p[1], &p[2], kM, &p[0], &p[1], &p[2]);
  fmat8(&p[0], &p[1], &p[2], kM, &p[0], &p[1], &p[2]);
  EXPECT_DOUBLE_EQ(p[0], 1);
  EXPECT_DOUBLE_EQ(p[1], 2);
  EXPECT_DOUBLE_EQ(p[2], 3);
}

}  // namespace
