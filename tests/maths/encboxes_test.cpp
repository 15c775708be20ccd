// Boxes around parallelograms and parallelepipeds, the box of a sphere patch,
// box position tests and the line through two points.
#include "numeric_fixture.h"

namespace {

// Coordinates of X in the box ORIGIN + EDGES [0, 1]^n (edges perpendicular).
std::vector<double> box_coords(int n, const double* origin, const double* edges, const double* x) {
  std::vector<double> c(n);
  for (int j = 0; j < n; ++j) {
    double d = 0, l = 0;
    for (int i = 0; i < n; ++i) d += (x[i] - origin[i]) * edges[j * n + i], l += edges[j * n + i] * edges[j * n + i];
    c[j] = d / l;
  }
  return c;
}

TEST(NumEnclosingBoxes, Parallelograms) {
  struct Case {
    double a[4], origin[2], e1[2], e2[2];
  } cases[] = {
      {{2, 0, 1, 1}, {0, 0}, {3, 0}, {0, 1}},
      {{2, 0, -1, 1}, {-1, 0}, {3, 0}, {0, 1}},
      {{0, 1, 2, 0}, {0, 0}, {2, 0}, {0, 1}},  // perpendicular: itself, longest first
  };
  const double p[2] = {0, 0};
  for (const Case& c : cases) {
    int32_t n = 2, st = -1, order[2];
    double o[2], e[4];
    ASSERT_EQ(wnadvp(&n, p, c.a, order, o, e, &st), 0);
    for (int i = 0; i < 2; ++i) {
      EXPECT_DOUBLE_EQ(o[i], c.origin[i]);
      EXPECT_DOUBLE_EQ(e[i], c.e1[i]);
      EXPECT_DOUBLE_EQ(e[2 + i], c.e2[i]);
    }
    ASSERT_EQ(ynadvp(&n, p, c.a, o, e, &st), 0);
    // Widened by about 1e-12 on every side.
    EXPECT_NEAR(std::hypot(e[0], e[1]), std::hypot(c.e1[0], c.e1[1]) + 2e-12, 1e-15);
    EXPECT_NEAR(std::hypot(e[2], e[3]), std::hypot(c.e2[0], c.e2[1]) + 2e-12, 1e-15);
    EXPECT_NEAR(o[0], c.origin[0] - 1e-12 * c.e1[0] / std::hypot(c.e1[0], c.e1[1]), 1e-15);
  }
  int32_t n = 2, st = -1, order[2];
  double o[2], e[4];
  const double par[4] = {1, 0, 2, 0}, tiny[4] = {1, 0, 1e-7, 0};
  EXPECT_EQ(ynadvp(&n, p, par, o, e, &st), 1);
  EXPECT_EQ(st, kBadArgument);
  EXPECT_EQ(wnadvp(&n, p, tiny, order, o, e, &st), 1);
  EXPECT_EQ(st, kNullVector);
  n = 4;
  EXPECT_EQ(ynadvp(&n, p, par, o, e, &st), 1);
  EXPECT_EQ(st, kTooLarge);
}

// Random parallelograms and parallelepipeds: every corner lies in the box,
// whose edges are perpendicular.
TEST(NumEnclosingBoxes, RandomShapesAreEnclosed) {
  std::mt19937_64 g(8101);
  double worst_out = 0;
  for (int t = 0; t < 2000; ++t) {
    int32_t n = 2 + t % 2, st = -1;
    std::vector<double> p = random_vector(g, n), a = random_vector(g, n * n);
    double o[3], e[9];
    if (ynadvp(&n, p.data(), a.data(), o, e, &st) != 0) continue;
    for (int j = 0; j < n; ++j)
      for (int l = 0; l < j; ++l) {
        double d = 0;
        for (int i = 0; i < n; ++i) d += e[j * n + i] * e[l * n + i];
        EXPECT_NEAR(d, 0, 1e-12);
      }
    for (int c = 0; c < (1 << n); ++c) {
      std::vector<double> x = p;
      for (int j = 0; j < n; ++j)
        if (c & (1 << j))
          for (int i = 0; i < n; ++i) x[i] += a[j * n + i];
      for (double s : box_coords(n, o, e, x.data())) worst_out = std::max({worst_out, -s, s - 1});
    }
  }
  EXPECT_LE(worst_out, 0.0);
}

TEST(NumEnclosingBoxes, SpherePatch) {
  const double c[3] = {1, 2, 3}, f[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, sph[3] = {1, 0, 2};
  double box[6];
  int32_t st = -1;
  // The whole sphere.
  const double all[4] = {0, 2 * kPi, 0, kPi};
  ASSERT_EQ(ynwvcv(c, f, sph, nullptr, all, box, &st), 0);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(box[i], c[i] - 2, 1e-12) << i;
    EXPECT_NEAR(box[3 + i], c[i] + 2, 1e-12) << i;
  }
  // The upper half: z from the centre up.
  const double upper[4] = {0, 2 * kPi, 0, kPi / 2};
  ASSERT_EQ(ynwvcv(c, f, sph, nullptr, upper, box, &st), 0);
  EXPECT_NEAR(box[2], 3, 1e-12);
  EXPECT_NEAR(box[5], 5, 1e-12);
  // A small patch: its sampled points lie inside.
  const double patch[4] = {0.3, 0.9, 0.4, 1.1};
  ASSERT_EQ(ynwvcv(c, f, sph, nullptr, patch, box, &st), 0);
  for (int a = 0; a <= 10; ++a)
    for (int b = 0; b <= 10; ++b) {
      const double th = 0.3 + 0.06 * a, ph = 0.4 + 0.07 * b;
      double pt[3];
      ASSERT_EQ(wnusp1(&th, &ph, c, f, sph, pt, &st), 0);
      for (int i = 0; i < 3; ++i) {
        EXPECT_GE(pt[i], box[i]);
        EXPECT_LE(pt[i], box[3 + i]);
      }
    }
  const double cone[3] = {0, 0.2, 2};
  EXPECT_EQ(ynwvcv(c, f, cone, nullptr, patch, box, &st), 1);
  EXPECT_EQ(st, kTooLarge);
}

TEST(NumEnclosingBoxes, BoxPositions) {
  struct Case1 {
    double c, d;
    int32_t relation;
  } one[] = {{0.2, 0.3, 3}, {-1, 3, 2}, {2, 1, 0}, {0.5, 1, 1}, {0.5, -1, 1}};
  const double a = 0, b = 1;
  for (const Case1& k : one) {
    int32_t n = 1, rel = -1, st = -1;
    ASSERT_EQ(wngppp(&n, &a, &b, &k.c, &k.d, &rel, &st), 0);
    EXPECT_EQ(rel, k.relation) << k.c;
  }
  // Squares against the box [0, 2] x [0, 1].
  const double a2[2] = {0, 0}, b2[4] = {2, 0, 0, 1};
  struct Case2 {
    double c[2], d[4];
    int32_t relation;
  } two[] = {
      {{0.5, 0.2}, {0.5, 0, 0, 0.5}, 3},
      {{1.5, 0.5}, {1, 0, 0, 1}, 1},   // a corner inside, one outside
      {{3, 0}, {1, 0, 0, 1}, 0},       // all beyond x = 2
      {{-1, 0.5}, {4, 0, 0, 0.1}, 1},  // a band crossing: no corner inside, an edge crosses
      {{-1, -1}, {4, 0, 0, 4}, 4},     // covers box 1: not decided by these tests
      {{1, -0.8}, {1.5, 1.5, -1.5, 1.5}, 1},
  };
  for (const Case2& k : two) {
    int32_t n = 2, rel = -1, st = -1;
    ASSERT_EQ(wngppp(&n, a2, b2, k.c, k.d, &rel, &st), 0);
    EXPECT_EQ(rel, k.relation) << k.c[0] << " " << k.c[1];
  }
  // A cube inside the unit cube and one apart.
  const double a3[3] = {0, 0, 0}, b3[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, d3[9] = {0.1, 0, 0, 0, 0.1, 0, 0, 0, 0.1};
  const double in3[3] = {0.4, 0.4, 0.4}, out3[3] = {0.4, 0.4, 1.5};
  int32_t n = 3, rel = -1, st = -1;
  ASSERT_EQ(wngppp(&n, a3, b3, in3, d3, &rel, &st), 0);
  EXPECT_EQ(rel, 3);
  ASSERT_EQ(wngppp(&n, a3, b3, out3, d3, &rel, &st), 0);
  EXPECT_EQ(rel, 0);
  n = 4;
  EXPECT_EQ(wngppp(&n, a3, b3, out3, d3, &rel, &st), 1);
  EXPECT_EQ(st, kTooLarge);
}

TEST(NumEnclosingBoxes, LineThroughTwoPoints) {
  const double p1[2] = {1, 1}, p2[2] = {3, 1};
  struct Case {
    int32_t choice;
    double origin[2];
  } cases[] = {{1, {1, 1}}, {2, {3, 1}}, {3, {2, 1}}, {4, {0, 1}}};
  for (const Case& c : cases) {
    int32_t n = 2, st = -1;
    double o[2], d[2];
    ASSERT_EQ(ynwlll(&n, p1, p2, &c.choice, o, d, &st), 0);
    EXPECT_EQ(d[0], 1.0);
    EXPECT_EQ(d[1], 0.0);
    EXPECT_EQ(o[0], c.origin[0]);
    EXPECT_EQ(o[1], c.origin[1]);
  }
  int32_t n = 2, st = -1, bad = 5;
  double o[2] = {kUntouched, kUntouched}, d[2];
  EXPECT_EQ(ynwlll(&n, p1, p2, &bad, o, d, &st), 1);
  EXPECT_EQ(st, kTooLarge);
  EXPECT_EQ(d[0], 1.0);  // the direction is written before the choice is examined
  EXPECT_EQ(o[0], kUntouched);
  int32_t one = 1;
  EXPECT_EQ(ynwlll(&n, p1, p1, &one, o, d, &st), 1);
  EXPECT_EQ(st, kNullVector);
  int32_t big = 21;
  EXPECT_EQ(ynwlll(&big, p1, p2, &one, o, d, &st), 1);
  EXPECT_EQ(st, kTooLarge);
}

}  // namespace
