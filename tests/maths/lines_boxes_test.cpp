/*
 * Checks plane and box geometry against cases worked by hand: lines through points and against
 * circles, widened boxes, points against polygons, and crossings and distances of polylines. Lines
 * and Boxes are two names for the same Tolerances fixture, so those tests share its setup, while
 * the polyline tests run without it. Several outputs are filled with marker values such as 9 or 7
 * before a call, which shows whether a refused call wrote to them. Where traces are checked, the
 * shared trace list is cleared first and then compared as a whole.
 */
#include <cmath>

#include "maths_fixture.h"
#define KOV_TRACEHOOK_READER
#include "tracehook.h"
#undef KOV_TRACEHOOK_READER

namespace {
using Lines = Tolerances;

TEST_F(Lines, LineThroughTwoPoints) {
  struct Case {
    double x1, y1, x2, y2;
    int32_t seg;
    // Unit normal (a, b), constant c, then a parameter range along the direction (b, -a). From (2,
    // 0) to (0, 0) the result is still 0 to 2, so the range ascends even though the points were
    // given in falling x. Without the segment flag the range becomes -1e6 to 1e6.
    double l[5];
  } cases[] = {
      {2, 0, 0, 0, kov::kTrue, {0, 1, 0, 0, 2}},
      {0, 0, 0, 3, kov::kTrue, {-1, 0, 0, 0, 3}},
      {0, 0, 0, 3, kov::kFalse, {-1, 0, 0, -1e6, 1e6}},
  };
  for (const Case& c : cases) {
    double l[5];
    int32_t status = -1;
    ln2pt1(&c.x1, &c.y1, &c.x2, &c.y2, &c.seg, l, &status);
    EXPECT_EQ(status, 0);
    // Adding 0.0 turns a negative zero into a plain one. The comparison treats both alike, so this
    // only affects how a failure prints.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(l[i] + 0.0, c.l[i]) << i;
  }
  // Coincident points define no line: the call reports 4812 and leaves the 9s in place.
  double l[5] = {9, 9, 9, 9, 9}, x = 1, y = 1;
  int32_t seg = kov::kTrue, status = 0;
  ln2pt1(&x, &y, &x, &y, &seg, l, &status);
  EXPECT_EQ(status, 4812);
  EXPECT_EQ(l[0], 9.0);
}

TEST_F(Lines, LineAndCircle) {
  const double l[3] = {0, 1, 0}, eps = 1e-6;
  struct Case {
    // Centre and radius, against the line y = 0. In the last row the radius 4e-7 is below eps, so
    // the two crossings, at most 8e-7 apart, collapse into one at the centre.
    double c[3];
    int32_t n;
    double p1[2];
  } cases[] = {{{0, 0, 1}, 2, {1, 0}}, {{0, 1, 1}, 1, {0, 0}}, {{0, 2, 1}, 0, {9, 9}}, {{3, 1e-13, 4e-7}, 1, {3, 0}}};
  for (const Case& c : cases) {
    double p1[2] = {9, 9}, p2[2] = {9, 9};
    int32_t n = -1;
    ylncit(l, c.c, &eps, p1, p2, &n);
    EXPECT_EQ(n, c.n);
    // For the row without a crossing the expected 9 shows that p1 was not written.
    EXPECT_NEAR(p1[0], c.p1[0], 1e-12);
    EXPECT_NEAR(p1[1], c.p1[1], 1e-12);
    if (c.n == 2) {
      EXPECT_NEAR(p2[0], -1, 1e-15);
    }
  }
  double p1[2], p2[2];
  int32_t n = 0;
  // The line misses this circle by 5e-7. ylncir takes no eps argument, yet the gap still counts as
  // a touch.
  const double near[3] = {0, 1 + 5e-7, 1};
  ylncir(l, near, p1, p2, &n);
  EXPECT_EQ(n, 1);
}

using Boxes = Tolerances;

TEST_F(Boxes, WidenedBoxAndModelRange) {
  double p[3] = {1, -2, 0};
  float box[6];
  int32_t n = 1, status = -1;
  xyzvol(p, &n, box, &status);
  EXPECT_EQ(status, 0);
  // Lower and upper bound for each coordinate in turn. The margin is 1e-6 times the larger of 1
  // and the coordinate's size, so -2 is widened by 2e-6 and 0 by 1e-6.
  const double expected[6] = {1 - 1e-6, 1 + 1e-6, -2 - 2e-6, -2 + 2e-6, -1e-6, 1e-6};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(box[i], (float)expected[i]) << i;
  // The second point has x = 2e6. xyzvol then returns 250 and keeps the old box, while xyzvo2
  // returns 250 but still fills it.
  double far[6] = {0, 0, 0, 2e6, 0, 0};
  float keep[6] = {7, 7, 7, 7, 7, 7};
  n = 2;
  kov::test::traces().clear();
  xyzvol(far, &n, keep, &status);
  EXPECT_EQ(status, 250);
  EXPECT_EQ(keep[1], 7.0f);
  const std::vector<std::pair<int32_t, std::string>> traced = {{250, "XYZVOL;"}};
  EXPECT_EQ(kov::test::traces(), traced) << kov::test::trace_dump();
  xyzvo2(far, &n, keep, &status);
  EXPECT_EQ(status, 250);
  EXPECT_GT(keep[1], 1.9e6f);
  // The list was not cleared in between, so an unchanged single entry means xyzvo2 added no trace.
  EXPECT_EQ(kov::test::traces(), traced) << kov::test::trace_dump();
}

TEST_F(Boxes, PlaneAgainstBox) {
  const float cube[6] = {0, 1, 0, 1, 0, 1};
  // Planes are a, b, c, d with ax + by + cz + d = 0. The last one is x = 1.005, outside the cube
  // by 0.005, and still counts as meeting it.
  const double inside[4] = {1, 0, 0, -0.5}, beyond[4] = {1, 0, 0, -2}, close[4] = {1, 0, 0, -1.005};
  EXPECT_TRUE(kov::is_true(lovset(cube, inside)));
  EXPECT_FALSE(kov::is_true(lovset(cube, beyond)));
  EXPECT_TRUE(kov::is_true(lovset(cube, close)));
}

TEST_F(Boxes, PointAgainstPolygon) {
  const double v[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
  const int16_t ind[4] = {1, 2, 3, 4};
  const int32_t n = 4, k = 3;
  const double eps = 1e-9;
  struct Case {
    double p[3];
    // Result is -1 inside, 1 outside and 0 on the boundary. On the boundary info is the vertex
    // number, or minus the number of the vertex that ends the edge: the edge from 1 to 2 gives -2,
    // the closing edge from 4 to 1 gives -1. A 99 here means info is not compared.
    int32_t result, info;
  } cases[] = {
      {{0.5, 0.5, 0}, -1, 99}, {{2, 0.5, 0}, 1, 99}, {{0.5, 0, 0}, 0, -2},
      {{1, 1, 0}, 0, 3},       {{0.5, 0.5, 5}, -1, 99}, {{0, 0.5, 0}, 0, -1},
  };
  for (const Case& c : cases) {
    int32_t info = 0;
    EXPECT_EQ(plcopt(c.p, ind, &n, &k, v, &info, &eps), c.result) << c.p[0] << "," << c.p[1];
    if (c.info != 99) {
      EXPECT_EQ(info, c.info);
    }
  }
  // Columns: the square in coordinates 1 and K = 2.
  const double cols[8] = {0, 0, 1, 0, 1, 1, 0, 1};
  const double p[2] = {0.5, 0};
  int32_t info = 0, ld = 2, k2 = 2;
  double w = 0;
  EXPECT_EQ(kpolpt(p, cols, &ld, &k2, &n, &info, &w, &eps), 0);
  EXPECT_EQ(info, -2);
  // The point lies halfway along its edge.
  EXPECT_DOUBLE_EQ(w, 0.5);
  const double q[2] = {0.25, 0.75};
  EXPECT_EQ(kpolpt(q, cols, &ld, &k2, &n, &info, &w, &eps), -1);
}

TEST_F(Boxes, CoincidentPoints) {
  // The first two points coincide, so the third moves up into the second slot and n drops to 2.
  double p[9] = {0, 0, 0, 0, 0, 0, 1, 0, 0};
  int32_t n = 3, ierr = -1;
  ordpt(&n, p, &ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(p[3], 1.0);
  // Eleven equal points are refused with ierr 1, and n stays 11 although they coincide.
  double many[33] = {};
  n = 11;
  ordpt(&n, many, &ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(n, 11);
}
}  // namespace

namespace {
TEST(Polylines, CrossingsMergeAndCapacity) {
  const double x1[2] = {0, 2}, y1[2] = {0, 2}, x2[2] = {0, 2}, y2[2] = {2, 0}, eps = 1e-6;
  int32_t n = 2, i1[4], i2[4], ni = -1, nmax = 4, status = -1;
  double xi[4], yi[4];
  cegceg(x1, y1, &n, x2, y2, &n, i1, i2, &ni, xi, yi, &eps, &nmax, &status);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(ni, 1);
  EXPECT_DOUBLE_EQ(xi[0], 1.0);
  EXPECT_DOUBLE_EQ(yi[0], 1.0);
  EXPECT_EQ(i1[0], 1);
  EXPECT_EQ(i2[0], 1);
  // Polyline 2 passes through a vertex of polyline 1: one point, not two.
  const double px[3] = {0, 1, 2}, py[3] = {0, 1, 0}, qx[2] = {1, 1}, qy[2] = {-1, 3};
  int32_t n3 = 3;
  segseg(px, py, &n3, qx, qy, &n, i1, i2, &ni, xi, yi, &nmax, &status);
  // The vertex (1, 1) belongs to both segments of the first polyline, so without merging it would
  // be reported twice.
  EXPECT_EQ(ni, 1);
  // Two distinct crossings and room for one.
  const double zx[3] = {0, 1, 2}, zy[3] = {0, 2, 0}, hx[2] = {-1, 3}, hy[2] = {1, 1};
  // The crossings are at x = 0.5 and x = 1.5. The one that fits is kept, and status 50 tells that
  // the list was too short.
  int32_t one = 1;
  cegceg(zx, zy, &n3, hx, hy, &n, i1, i2, &ni, xi, yi, &eps, &one, &status);
  EXPECT_EQ(ni, 1);
  EXPECT_EQ(status, 50);
}

TEST(Polylines, NearestSegment) {
  const double x[3] = {0, 1, 1}, y[3] = {0, 0, 1}, px = 2, py = 0.5;
  int32_t n = 3, iseg = -1;
  double t = -1, d2 = -1;
  proseg(&n, x, y, &px, &py, &iseg, &t, &d2);
  // The second segment runs up x = 1, so (2, 0.5) projects onto its middle at squared distance 1.
  EXPECT_EQ(iseg, 2);
  EXPECT_DOUBLE_EQ(t, 0.5);
  EXPECT_DOUBLE_EQ(d2, 1.0);
  const double zx[2] = {1, 1}, zy[2] = {1, 1};
  int32_t two = 2;
  proseg(&two, zx, zy, &px, &py, &iseg, &t, &d2);
  // A polyline of zero length has no nearest segment, and t still holds the 0.5 of the previous
  // call.
  EXPECT_EQ(iseg, 0);
  EXPECT_DOUBLE_EQ(t, 0.5);
}
}  // namespace
