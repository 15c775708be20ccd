// Affine maps of n-space, and boxes and parallelepipeds.
#include "numeric_fixture.h"

namespace {

// Computes y = t + A x with A stored by columns, so entry (row i, column l) is at a[l * n + i]. y
// must not be the same array as x, since each y[i] is written while later rows still read x. The
// tests use it as an independent reference for the library's maps.
void map_point(int n, const std::vector<double>& a, const std::vector<double>& t, const double* x, double* y) {
  for (int i = 0; i < n; ++i) {
    y[i] = t[i];
    for (int l = 0; l < n; ++l) y[i] += a[(size_t)l * n + i] * x[l];
  }
}

// Checks each routine through its effect on a random point instead of comparing matrix entries.
// The dimension runs through 1 to 6 with the trial number.
TEST(NumAffine, CompositionInverseAndFrames) {
  std::mt19937_64 g(7601);
  for (int trial = 0; trial < 100; ++trial) {
    int32_t n = 1 + trial % 6, st = -1, general = 1;
    std::vector<double> a1 = random_vector(g, n * n), t1 = random_vector(g, n), a2 = random_vector(g, n * n),
                        t2 = random_vector(g, n), s = random_vector(g, n * n), u = random_vector(g, n),
                        x = random_vector(g, n);
    // a1 and s are the matrices inverted below, so their diagonals are raised; a2 is only
    // multiplied and stays as drawn.
    for (int i = 0; i < n; ++i) a1[(size_t)i * n + i] += 3, s[(size_t)i * n + i] += 3;
    std::vector<double> a(n * n), t(n), y(n), y2(n), z(n);
    ASSERT_EQ(ynactt(&n, a1.data(), t1.data(), a2.data(), t2.data(), a.data(), t.data(), &st), 0);
    // The second map acts first: the composite must equal map 1 applied to the result of map 2.
    // Swapping these two calls would test the other product.
    map_point(n, a2, t2, x.data(), y.data());
    map_point(n, a1, t1, y.data(), y2.data());
    map_point(n, a, t, x.data(), z.data());
    for (int i = 0; i < n; ++i) EXPECT_NEAR(z[i], y2[i], 1e-13);
    // The inverse undoes the map.
    std::vector<double> ai(n * n), ti(n);
    ASSERT_EQ(ynaitt(&n, a1.data(), t1.data(), &general, ai.data(), ti.data(), &st), 0);
    map_point(n, a1, t1, x.data(), y.data());
    map_point(n, ai, ti, y.data(), z.data());
    for (int i = 0; i < n; ++i) EXPECT_NEAR(z[i], x[i], 1e-13);
    // In the frame (S, u): frame coordinates map as the point does.
    std::vector<double> af(n * n), tf(n), p(n), q(n), back(n);
    // A point is p = S x + u, so the map in frame coordinates has matrix S^-1 A1 S and translation
    // S^-1 (A1 u + t1 - u). The four calls below go round by points and never form these products.
    ASSERT_EQ(ynaatt(&n, a1.data(), t1.data(), s.data(), u.data(), &general, af.data(), tf.data(), &st), 0);
    map_point(n, s, u, x.data(), p.data());       // the point whose frame coordinates are x
    map_point(n, a1, t1, p.data(), q.data());     // its image
    map_point(n, af, tf, x.data(), back.data());  // the image's frame coordinates
    map_point(n, s, u, back.data(), z.data());
    for (int i = 0; i < n; ++i) EXPECT_NEAR(z[i], q[i], 1e-12);
  }
}

TEST(NumAffine, KindsAndFailures) {
  int32_t n = 2, kind0 = 0, kind1 = 1, kind2 = 2, st = -1;
  const double a[4] = {1, 2, 3, 4}, t[2] = {1, 1}, sing[4] = {1, 2, 2, 4}, id[4] = {1, 0, 0, 1}, zero[2] = {0, 0};
  double ai[4], ti[2];
  EXPECT_EQ(ynaitt(&n, a, t, &kind0, ai, ti, &st), 0);  // a transpose, asked for
  // By columns a is (1, 2), (3, 4). The transpose puts 3 at index 1, where the true inverse has 1,
  // and the translation follows it: -(1 * 1 + 2 * 1) = -3. Kind 0 thus takes the caller's word
  // that the matrix is orthogonal.
  EXPECT_EQ(ai[1], 3.0);
  EXPECT_EQ(ti[0], -3.0);
  EXPECT_EQ(ynaitt(&n, a, t, &kind2, ai, ti, &st), 1);
  EXPECT_EQ(st, kTooLarge);
  // The second column of sing is twice the first, so the determinant 1 * 4 - 2 * 2 is 0.
  EXPECT_EQ(ynaitt(&n, sing, t, &kind1, ai, ti, &st), 1);
  EXPECT_EQ(st, kSingular);
  // Kind 0 is right here because the identity is its own transpose and inverse.
  EXPECT_EQ(ynaatt(&n, a, t, id, zero, &kind0, ai, ti, &st), 0);  // identity frame: unchanged
  for (int i = 0; i < 4; ++i) EXPECT_EQ(ai[i], a[i]);
  EXPECT_EQ(ti[0], 1.0);
  EXPECT_EQ(ynaatt(&n, a, t, sing, zero, &kind1, ai, ti, &st), 1);
  EXPECT_EQ(st, kSingular);
  // The arrays hold data for two dimensions only, so the size of 21 has to be refused before they
  // are read.
  int32_t big = 21, none = 0;
  EXPECT_EQ(ynaatt(&big, a, t, id, zero, &kind0, ai, ti, &st), 1);
  EXPECT_EQ(st, kTooLarge);
  for (auto r : {ynactt(&none, a, t, a, t, ai, ti, &st), ynaitt(&none, a, t, &kind0, ai, ti, &st),
                 ynadpp(&none, a, ai, ti, &st), ynatpp(&none, a, a, a, t, ai, ti, &st)}) {
    EXPECT_EQ(r, 1);
    EXPECT_EQ(st, kBadArgument);
  }
}

TEST(NumAffine, RotationsAndCubeMap) {
  int32_t n = 2, st = -1;
  const double half = kPi / 2, p[3] = {1, 0, 0};
  double r[9], t[3];
  // A turn about p has the translation p - R p. With p = (1, 0) and a quarter turn, R p = (0, 1),
  // which gives (1, -1).
  ASSERT_EQ(ynawrt(&n, &half, p, nullptr, r, t, &st), 0);  // the axis is not read in 2-D
  EXPECT_NEAR(t[0], 1, 1e-15);                             // the origin goes to (1, -1)
  EXPECT_NEAR(t[1], -1, 1e-15);
  // 3-D: a quarter turn about the z axis through (1, 0, 0) maps (2, 0, 5) to (1, 1, 5).
  n = 3;
  const double ax[3] = {0, 0, 1}, x[3] = {2, 0, 5};
  ASSERT_EQ(ynawrt(&n, &half, p, ax, r, t, &st), 0);
  double y[3];
  for (int i = 0; i < 3; ++i) y[i] = t[i] + r[i] * x[0] + r[3 + i] * x[1] + r[6 + i] * x[2];
  EXPECT_NEAR(y[0], 1, 1e-15);
  EXPECT_NEAR(y[1], 1, 1e-15);
  EXPECT_NEAR(y[2], 5, 1e-15);
  // Only 2 and 3 dimensions have a rotation here, and the two sides of that range fail with
  // different statuses.
  int32_t one = 1, four = 4;
  EXPECT_EQ(ynawrt(&one, &half, p, ax, r, t, &st), 1);
  EXPECT_EQ(st, kBadArgument);
  EXPECT_EQ(ynawrt(&four, &half, p, ax, r, t, &st), 1);
  EXPECT_EQ(st, kTooLarge);
  n = 2;
  // A box is its lower corner followed by its upper corner, here (0, 0) and (2, 3). The map from
  // the unit cube is then the lower corner as origin and the side lengths 2 and 3 on the diagonal.
  const double box[4] = {0, 0, 2, 3};
  double o[2], m[4];
  ASSERT_EQ(ynadpp(&n, box, o, m, &st), 0);
  EXPECT_EQ(o[0], 0.0);
  EXPECT_EQ(m[0], 2.0);
  EXPECT_EQ(m[1], 0.0);
  EXPECT_EQ(m[3], 3.0);
  // The image of the corner (1, 1) under diag(2, 3) and translation (5, 6) is (2 + 5, 3 + 6) = (7,
  // 9). Edges are directions, so only the matrix acts on them.
  const double v[4] = {1, 0, 0, 1}, tt[2] = {5, 6};
  double xo[2], vo[4];
  const double pt[2] = {1, 1};
  ASSERT_EQ(ynatpp(&n, pt, v, m, tt, xo, vo, &st), 0);
  EXPECT_EQ(xo[0], 7.0);
  EXPECT_EQ(xo[1], 9.0);
  EXPECT_EQ(vo[3], 3.0);
}

TEST(NumBoxes, EnlargeAndDistances) {
  int32_t n = 1, st = -1;
  const double b[2] = {0, 4}, neg[1] = {-3}, pos[1] = {1};
  double out[2] = {kUntouched, kUntouched};
  // Moving both ends of [0, 4] inwards by 3 would give the inverted interval [3, 1]. The call
  // fails and leaves the output as it was.
  EXPECT_EQ(ynmtvv(&n, b, neg, out, &st), 1);
  EXPECT_EQ(st, kBadArgument);
  EXPECT_EQ(out[0], kUntouched);
  EXPECT_EQ(ynmtvv(&n, b, pos, out, &st), 0);
  EXPECT_EQ(out[0], -1.0);
  EXPECT_EQ(out[1], 5.0);
  double d2 = -1;
  // The greatest squared distance of a box to itself is its squared diagonal, not 0.
  const double u[2] = {0, 1};
  EXPECT_EQ(yneavv(&n, u, u, &d2, &st), 0);
  EXPECT_EQ(d2, 1.0);
  n = 2;
  // Between b1 and b2 the gaps are 2 - 1 = 1 and 3 - 1 = 2, so the least squared distance is 1 + 4
  // = 5, whichever box comes first. b3 overlaps b1 on both axes, which gives 0. The farthest
  // corners are 4 and 5 apart, hence 16 + 25.
  const double b1[4] = {0, 0, 1, 1}, b2[4] = {2, 3, 4, 5}, b3[4] = {0.5, -1, 3, 0.5};
  EXPECT_EQ(ynoavv(&n, b1, b2, &d2, &st), 0);
  EXPECT_EQ(d2, 5.0);
  EXPECT_EQ(ynoavv(&n, b2, b1, &d2, &st), 0);
  EXPECT_EQ(d2, 5.0);
  EXPECT_EQ(ynoavv(&n, b1, b3, &d2, &st), 0);
  EXPECT_EQ(d2, 0.0);
  EXPECT_EQ(yneavv(&n, b1, b2, &d2, &st), 0);
  EXPECT_EQ(d2, 16.0 + 25.0);
  int32_t zero = 0;
  EXPECT_EQ(ynoavv(&zero, b1, b2, &d2, &st), 1);
  EXPECT_EQ(st, kBadArgument);
  // Against brute force over the corners (the extremes of a box pair are at corners).
  std::mt19937_64 g(7602);
  for (int t = 0; t < 200; ++t) {
    int32_t k = 1 + t % 3;
    std::vector<double> p = random_vector(g, 2 * k, -2, 2), q = random_vector(g, 2 * k, -2, 2);
    // Random ends come in either order; the swaps restore lower <= upper on each axis.
    for (int i = 0; i < k; ++i) {
      if (p[i] > p[k + i]) std::swap(p[i], p[k + i]);
      if (q[i] > q[k + i]) std::swap(q[i], q[k + i]);
    }
    double far = 0, near = 0;
    ASSERT_EQ(yneavv(&k, p.data(), q.data(), &far, &st), 0);
    ASSERT_EQ(ynoavv(&k, p.data(), q.data(), &near, &st), 0);
    double fref = 0, nref = 0;
    for (int i = 0; i < k; ++i) {
      // Each axis contributes on its own: the farthest pair joins opposite ends of the two
      // intervals, and the gap is 0 where they overlap. The squares then add up over the axes.
      const double f = std::max(std::fabs(q[k + i] - p[i]), std::fabs(p[k + i] - q[i]));
      const double gap = std::max({0.0, q[i] - p[k + i], p[i] - q[k + i]});
      fref += f * f, nref += gap * gap;
    }
    EXPECT_NEAR(far, fref, 1e-14);
    EXPECT_NEAR(near, nref, 1e-14);
  }
}

TEST(NumBoxes, StepBoxesAndDirections) {
  int32_t n = 2, st = -1, mode = -1;
  const double box[4] = {0, 0, 1, 1};
  const double corner[2] = {0, 0}, d[2] = {0.5, 2};
  double out[4];
  // A start at a corner gives mode 1, and the step of 2 is cut to the box's side of 1. The inner
  // start below gives mode 2 and a box around the point: 0.5 - 0.2 = 0.3 at the low end, and 0.9 +
  // 0.2 cut to 1 at the high end.
  ASSERT_EQ(ynydoo(&n, corner, d, box, &mode, out, &st), 0);
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(out[0], 0.5);
  EXPECT_EQ(out[1], 1.0);
  const double inner[2] = {0.5, 0.9}, step[2] = {0.2, 0.2};
  ASSERT_EQ(ynydoo(&n, inner, step, box, &mode, out, &st), 0);
  EXPECT_EQ(mode, 2);
  EXPECT_DOUBLE_EQ(out[0], 0.3);
  EXPECT_EQ(out[3], 1.0);  // clamped
  int32_t zero = 0;
  EXPECT_EQ(ynydoo(&zero, inner, step, box, &mode, out, &st), 1);
  EXPECT_EQ(st, kBadArgument);
  // The kind is 2 for a point inside the box, 1 for a point on its boundary with a usable
  // direction, and 0 when the point is outside or neither V nor -V stays in the box. Only a
  // direction whose opposite enters is reversed; a zero direction at a corner counts as usable.
  struct Case {
    double x[2], v[2];
    int32_t kind;
    double w[2];
  } cases[] = {
      {{0, 0.5}, {-1, 0}, 1, {1, 0}},  // leaving through the lower face: turned round
      {{0, 0.5}, {1, 3}, 1, {1, 3}},   // entering
      {{0, 0}, {1, -1}, 0, {1, -1}},   // a corner, V and -V both leave
      {{0.5, 0.5}, {-1, 7}, 2, {-1, 7}}, {{2, 0.5}, {-1, 0}, 0, {-1, 0}}, {{1, 1}, {0, 0}, 1, {0, 0}},
  };
  for (const Case& c : cases) {
    int32_t kind = -1;
    double w[2];
    ASSERT_EQ(yngovv(&n, c.x, c.v, box, &kind, w, &st), 0);
    EXPECT_EQ(kind, c.kind) << c.x[0] << " " << c.x[1];
    EXPECT_EQ(w[0], c.w[0]);
    EXPECT_EQ(w[1], c.w[1]);
  }
}

TEST(NumBoxes, ParallelepipedSide) {
  // The side is that of c + q.x over the unit cube, whose values run from c to c + n. For n = 3, c
  // = 0.5 gives 0.5 to 3.5, all positive: side 2; c = -3.5 gives -3.5 to -0.5: side 0. c = -3 ends
  // exactly at 0, and touching counts as crossing: side 1.
  const double o[3] = {0, 0, 0}, e[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, q[3] = {1, 1, 1};
  struct Case {
    int32_t n;
    double c;
    int32_t side;
  } cases[] = {{3, 0.5, 2}, {3, -3.5, 0}, {3, -1.5, 1}, {3, -3, 1}, {2, 0, 1}, {1, -2, 0}, {1, 2, 2}};
  for (const Case& k : cases) {
    int32_t n = k.n, side = -1, st = -1;
    // The edges of an n-parallelepiped are the first n columns of an n x n array.
    std::vector<double> edges;
    for (int j = 0; j < k.n; ++j)
      for (int i = 0; i < k.n; ++i) edges.push_back(e[j * 3 + i]);
    ASSERT_EQ(yngphp(&n, &k.c, q, o, edges.data(), &side, &st), 0);
    EXPECT_EQ(side, k.side) << k.n << " " << k.c;
  }
  int32_t n = 4, side = -1, st = -1;
  const double c = 0;
  EXPECT_EQ(yngphp(&n, &c, q, o, e, &side, &st), 1);
  EXPECT_EQ(st, kTooLarge);
}

}  // namespace
