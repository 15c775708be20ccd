// Segment and box, crossing lines and planes, line and hyperplane, relative
// positions, turn-backs of sampled implicit curves.
#include "curve_functions.h"
#include "numeric_fixture.h"

namespace {

// The box is the lower corner followed by the upper corner, so {0, 0, 1, 1} is the unit square.
const double kUnit[4] = {0, 0, 1, 1};

// The two routines differ in the bound they measure to. From (-1, 0.5) to (0.5, 0.5) the x step is
// 1.5, so ynxxl2 reports the entry at x = 0 as t = 1 / 1.5 = 2/3. For the same segment ynxxlv
// reports x = 1, t = 2 / 1.5 = 4/3, which lies past the end of the segment.
TEST(SegmentBox, Cases) {
  struct Case {
    const char* what;
    bool upper;  // ynxxlv
    // Start point, then end point.
    double seg[4];
    int32_t count;
    // Fractions of the way from start to end. Without a hit the first one is expected to be -1.
    double t[2];
    // One pair per hit: the coordinate number, then 1 for its lower face or 2 for its upper face.
    // {2, 1, 2, 2} means in through y = 0 and out through y = 1.
    int32_t faces[4];
  } cases[] = {
      {"entry from the left", false, {-1, 0.5, 0.5, 0.5}, 1, {2.0 / 3}, {1, 1}},
      {"measured to the upper bound", true, {-1, 0.5, 0.5, 0.5}, 1, {4.0 / 3}, {1, 1}},
      {"start on a face", false, {0, 0.5, 0.5, 0.5}, 1, {0.0}, {1, 1}},
      {"through the box", false, {0.5, -1, 0.5, 2}, 2, {1.0 / 3, 2.0 / 3}, {2, 1, 2, 2}},
      {"end on a face", false, {0.5, 0.5, 1, 0.5}, 1, {1.0}, {1, 2}},
      {"exit seen from the end", false, {0.5, 0.5, 0.5, 3}, 1, {0.2}, {2, 2}},
      {"inside", false, {0.2, 0.2, 0.7, 0.6}, 0, {-1.0}, {0, 0}},
      {"outside, missing the box", false, {2, 2, 3, 3}, 0, {-1.0}, {0, 0}},
  };
  for (const Case& c : cases) {
    int32_t n = 2, count = -1, faces[4] = {0, 0, 0, 0}, st = -1;
    double t[2] = {kUntouched, kUntouched};
    EXPECT_EQ((c.upper ? ynxxlv : ynxxl2)(&n, c.seg, kUnit, &count, t, faces, &st), 0) << c.what;
    EXPECT_EQ(st, 0);
    // Fatal on mismatch, because count bounds the loop below and t has room for two values.
    ASSERT_EQ(count, c.count) << c.what;
    // Compared for a count of 0 too, which proves that -1 was written over the kUntouched marker.
    EXPECT_NEAR(t[0], c.t[0], 1e-15) << c.what;
    for (int i = 0; i < count; ++i) {
      EXPECT_NEAR(t[i], c.t[i], 1e-15) << c.what;
      EXPECT_EQ(faces[2 * i], c.faces[2 * i]) << c.what;
      EXPECT_EQ(faces[2 * i + 1], c.faces[2 * i + 1]) << c.what;
    }
  }
  // The lower y of 1 exceeds the upper y of 0, so the box is refused with kBadArgument.
  const double inverted[4] = {0, 1, 1, 0}, seg[4] = {0, 0, 1, 1};
  int32_t n = 2, count = 0, faces[4], st = 0;
  double t[2];
  EXPECT_EQ(ynxxl2(&n, seg, inverted, &count, t, faces, &st), 1);
  EXPECT_EQ(st, kBadArgument);
  n = 0;
  EXPECT_EQ(ynxxlv(&n, seg, kUnit, &count, t, faces, &st), 1);
  EXPECT_EQ(st, kBadArgument);
}

TEST(LinesAndPlanes, Crossings) {
  int32_t n = 2, st = -1;
  // In two dimensions each object is a point and a direction. (0, 1) + 4 (1, 1) = (4, 5) lies on
  // the vertical line x = 4.
  double p1[2] = {0, 1}, v1[2] = {1, 1}, p2[2] = {4, 0}, v2[2] = {0, 1}, x[3], d[3];
  ASSERT_EQ(ynxxhh(&n, p1, v1, p2, v2, x, d, &st), 0);
  EXPECT_NEAR(x[0], 4, 1e-14);
  EXPECT_NEAR(x[1], 5, 1e-14);
  // Twice v1, so the lines are parallel and there is no single crossing point.
  double v3[2] = {2, 2};
  EXPECT_EQ(ynxxhh(&n, p1, v1, p2, v3, x, d, &st), 1);
  EXPECT_EQ(st, kTooLarge);
  // Planes z = 1 and x = 2 meet on the line (2, s, 1).
  n = 3;
  // In three dimensions w1 and w2 hold two spanning vectors each, stored one after the other.
  double q1[3] = {5, 7, 1}, w1[6] = {1, 0, 0, 0, 1, 0}, q2[3] = {2, -3, 9}, w2[6] = {0, 1, 0, 0, 0, 1};
  ASSERT_EQ(ynxxhh(&n, q1, w1, q2, w2, x, d, &st), 0);
  EXPECT_NEAR(x[0], 2, 1e-14);
  // The y of the returned point is free, since the common line runs along y. The test pins it to
  // 0, the point of that line nearest the origin, although the given points have y = 7 and y = -3.
  EXPECT_NEAR(x[1], 0, 1e-14);
  EXPECT_NEAR(x[2], 1, 1e-14);
  // The direction must have unit length, but its sign is left open.
  EXPECT_NEAR(std::fabs(d[1]), 1, 1e-15);
  EXPECT_EQ(ynxxhh(&n, q1, w1, q2, w1, x, d, &st), 1);  // parallel planes
  EXPECT_EQ(st, kTooLarge);
  // The arrays are sized for three dimensions, so a refusal has to come before they are read with
  // n = 4.
  n = 4;
  EXPECT_EQ(ynxxhh(&n, q1, w1, q2, w2, x, d, &st), 1);
  EXPECT_EQ(st, kTooLarge);
  n = 1;
  EXPECT_EQ(ynxxhh(&n, q1, w1, q2, w2, x, d, &st), 1);
  EXPECT_EQ(st, kBadArgument);
}

TEST(LineHyperplane, PointAndCoordinates) {
  int32_t n = 3, st = -1;
  // The hyperplane is a point q and n - 1 spanning vectors in w. Starting at height 5 and moving
  // down by 1 per unit of t, the line reaches z = 0 at t = 5.
  double p[3] = {0, 0, 5}, u[3] = {0, 0, -1}, q[3] = {0, 0, 0}, w[6] = {1, 0, 0, 0, 1, 0}, t = 0, y[2];
  ASSERT_EQ(ynxxlh(&n, p, u, q, w, &t, y, &st), 0);
  EXPECT_NEAR(t, 5, 1e-14);
  EXPECT_NEAR(y[0], 0, 1e-14);
  EXPECT_NEAR(y[1], 0, 1e-14);
  // Random cases: P + t U = Q + sum y_j W_j.
  std::mt19937_64 g(112);
  for (int32_t dim : {2, 5, 12}) {
    std::vector<double> P = random_vector(g, dim), U = random_vector(g, dim), Q = random_vector(g, dim),
                        W = random_vector(g, dim * (dim - 1)), Y(dim);
    n = dim;
    ASSERT_EQ(ynxxlh(&n, P.data(), U.data(), Q.data(), W.data(), &t, Y.data(), &st), 0);
    for (int i = 0; i < dim; ++i) {
      // This is the difference between the point on the hyperplane and the point on the line in
      // coordinate i, so it vanishes when t and Y describe the same point.
      double r = Q[i] - P[i] - t * U[i];
      // W_j starts at offset j * dim, and there are dim - 1 of them, hence the bound j + 1 < dim.
      for (int j = 0; j + 1 < dim; ++j) r += Y[j] * W[j * dim + i];
      EXPECT_NEAR(r, 0, 1e-11) << dim;
    }
  }
  // A line in the plane: 4718.
  double par[3] = {1, 1, 0};
  n = 3;
  EXPECT_EQ(ynxxlh(&n, p, par, q, w, &t, y, &st), 1);
  EXPECT_EQ(st, kTooLarge);
  // Beyond 20 the system goes to a work table, freed again.
  const int before = live_tables();
  n = 22;
  // An all-zero system is singular, so the call fails. The table count below therefore checks the
  // failing path, where a forgotten release would go unnoticed by the status alone.
  std::vector<double> big(22 * 23, 0.0);
  EXPECT_EQ(ynxxlh(&n, big.data(), big.data(), big.data(), big.data(), &t, y, &st), 1);
  EXPECT_EQ(st, kTooLarge);
  EXPECT_EQ(live_tables(), before);
  n = 1;
  EXPECT_EQ(ynxxlh(&n, p, u, q, w, &t, y, &st), 1);
  EXPECT_EQ(st, kBadArgument);
}

TEST(Parallelepipeds, Relations) {
  // A box is a corner point plus n edge vectors. e1 has edges of length 1 and e4 of length 4, so
  // e4 placed at (-1, -1) reaches to (3, 3) and encloses the unit square.
  const double e1[4] = {1, 0, 0, 1}, e4[4] = {4, 0, 0, 4};
  const double o0[2] = {0, 0}, om[2] = {-1, -1}, of[2] = {5, 5};
  int32_t n = 2, rel = -1, st = -1;
  ASSERT_EQ(yngppp(&n, o0, e1, om, e4, &rel, &st), 0);
  EXPECT_EQ(rel, 2);  // box 1 inside box 2
  ASSERT_EQ(yngppp(&n, om, e4, o0, e1, &rel, &st), 0);
  EXPECT_EQ(rel, 3);  // box 2 inside box 1
  // The second square starts at (5, 5), so the two are disjoint and the relation is 0.
  ASSERT_EQ(yngppp(&n, o0, e1, of, e1, &rel, &st), 0);
  EXPECT_EQ(rel, 0);
  n = 0;
  EXPECT_EQ(yngppp(&n, o0, e1, of, e1, &rel, &st), 1);
  EXPECT_EQ(st, kBadArgument);
}

TEST(TurnBacks, SampledTangents) {
  Implicit c = circle();
  auto at = [](std::vector<double>& p, double deg) {
    p.push_back(std::cos(deg * kPi / 180)), p.push_back(std::sin(deg * kPi / 180));
  };
  // Points every 50 degrees, every second one sampled: 0, 100, 200, 300.
  std::vector<double> p;
  for (int i = 0; i < 7; ++i) at(p, 50.0 * i);
  int32_t n = 2, m = 7, k = 2, count = -1, idx[4] = {0, 0, 0, 0}, st = -1;
  ASSERT_EQ(yngtos(&c, &n, implicit_fn, &m, p.data(), nullptr, &k, &count, idx, &st), 0);
  // The gradient callback saw the four sampled points, not the seven given.
  EXPECT_EQ(c.last_m, 4);
  // On a circle the tangent turns by the same angle as the point. Samples 100 degrees apart give a
  // dot product of about -0.17, so the three neighbouring pairs count as three turn-backs.
  ASSERT_EQ(count, 3);
  EXPECT_EQ(idx[0], 2);
  EXPECT_EQ(idx[1], 4);
  EXPECT_EQ(idx[2], 6);
  // Close samples do not turn back.
  p.clear();
  // With k still 2 the samples are 20 degrees apart and the tangents keep a positive dot product.
  for (int i = 0; i < 7; ++i) at(p, 10.0 * i);
  ASSERT_EQ(yngtos(&c, &n, implicit_fn, &m, p.data(), nullptr, &k, &count, idx, &st), 0);
  EXPECT_EQ(count, 0);
  // Eleven points 100 degrees apart: more than four, 4720 and count 0.
  p.clear();
  for (int i = 0; i < 11; ++i) at(p, 100.0 * i);
  m = 11, k = 1;
  EXPECT_EQ(yngtos(&c, &n, implicit_fn, &m, p.data(), nullptr, &k, &count, idx, &st), 1);
  EXPECT_EQ(st, kListFull);
  // An overflowing list reports no turn-backs at all, not the first four.
  EXPECT_EQ(count, 0);
  // A sample where the gradient vanishes (the centre) is not a failure and
  // the samples after it are not compared with stale tangents.
  p.clear();
  at(p, 0), at(p, 120);
  p.push_back(0), p.push_back(0);
  at(p, 240);
  m = 4;
  ASSERT_EQ(yngtos(&c, &n, implicit_fn, &m, p.data(), nullptr, &k, &count, idx, &st), 0);
  EXPECT_EQ(st, 0);
  // The step from 0 to 120 degrees turns back. Had the sample at 240 been compared with the
  // tangent kept from 120, the count would be 2.
  ASSERT_EQ(count, 1);
  EXPECT_EQ(idx[0], 1);
}

}  // namespace
