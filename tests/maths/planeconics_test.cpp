// Nearest points of conics and arcs, feet of normals, tangents parallel to a
// direction, and the deviation of an elliptic arc from its chord.
#include <cstdio>

#include "numeric_fixture.h"

namespace {
// Evaluates the conic at a single parameter, giving the tests a curve point that does not come
// from the search being tested.
void at(const double* r, double t, double* x, double* y) {
  const int32_t one = 1, point = 1;
  double out[2];
  int32_t st = 0;
  ynuk2d(r, &one, &t, &point, out, &st);
  *x = out[0], *y = out[1];
}
// Holds the return code, the status, the squared distance and the curve parameter of one search.
struct Near {
  int32_t rc, st;
  double d2, t;
};
// Option 0 searches the whole conic and 1 only the arc from t0 to t1; the interval is passed in
// both cases.
Near nearest(const double* r, double px, double py, int32_t option = 0, double t0 = 0, double t1 = 0) {
  const double p[2] = {px, py}, iv[2] = {t0, t1};
  Near n{0, 0, 0, kUntouched};
  n.rc = ynoaok(p, r, &option, iv, &n.d2, &n.t, &n.st);
  return n;
}
}  // namespace

TEST(ConicNearest, CircleAndParabola) {
  // Eccentricity 0, radius 2, centre (1, 1), no rotation: the nearest point to (4, 1) is (3, 1) at
  // parameter 0, with squared distance 1.
  const double circle[5] = {0, 2, 1, 1, 0};
  Near n = nearest(circle, 4, 1);
  ASSERT_EQ(n.rc, 0);
  EXPECT_NEAR(n.t, 0, 1e-15);
  EXPECT_NEAR(n.d2, 1, 1e-15);
  // The arc leaves out parameter 0, so an end wins: (1, 3) at pi/2 has squared distance 9 + 4 =
  // 13, against 25 for (-1, 1) at pi.
  n = nearest(circle, 4, 1, 1, kPi / 2, kPi);
  ASSERT_EQ(n.rc, 0);
  EXPECT_NEAR(n.t, kPi / 2, 1e-15);
  EXPECT_NEAR(n.d2, 13, 1e-12);
  // From the centre every point of the circle is equally far, so there is no single answer to
  // return.
  n = nearest(circle, 1, 1);
  EXPECT_EQ(n.rc, 1);
  EXPECT_EQ(n.st, kUndetermined);
  const double parab[5] = {1, 1, 0, 0, 0};
  n = nearest(parab, 0, 0);
  ASSERT_EQ(n.rc, 0);
  EXPECT_NEAR(n.t, 0, 1e-12);
  EXPECT_NEAR(n.d2, 0, 1e-24);
  // Refusals: option, record, arc.
  EXPECT_EQ(nearest(circle, 4, 1, 2).st, kTooLarge);
  // The eccentricity is valid here; the negative size is what gets refused.
  const double bad[5] = {0.5, -1, 0, 0, 0};
  EXPECT_EQ(nearest(bad, 4, 1).st, kBadArgument);
  EXPECT_EQ(nearest(circle, 4, 1, 1, 2, 1).st, kBadArgument);
  // The arc would be 7 long, more than the 2 pi allowed for a closed conic.
  EXPECT_EQ(nearest(circle, 4, 1, 1, 1, 1 + 7).st, kBadArgument);
}

// Random points against random conics and arcs: the answer matches a dense
// sampling of the curve.
TEST(ConicNearest, RandomAgainstSampling) {
  std::mt19937_64 g(1234);
  std::uniform_real_distribution<double> u(-1, 1);
  double worst = 0;
  for (int trial = 0; trial < 120; ++trial) {
    // Kinds 0, 1 and 2 are ellipse, parabola and hyperbola; with the arc flag alternating every
    // trial, all six combinations come up.
    const int kind = trial % 3;
    const double r[5] = {kind == 0 ? 0.1 + 0.8 * std::fabs(u(g)) : kind == 1 ? 1.0 : 1.2 + std::fabs(u(g)),
                         0.5 + std::fabs(u(g)), u(g), u(g), kPi * (1 + u(g))};
    const bool arc = trial % 2 == 1;
    double t0 = kind == 0 ? kPi * (1 + u(g)) : 2 * u(g), t1 = t0 + (kind == 0 ? kPi * (1 + u(g)) : 1 + std::fabs(u(g)));
    if (t0 >= 2 * kPi) t0 = 0;
    // Parabolas and hyperbolas have no end, so their whole-curve sampling is cut to [-3, 3]. That
    // can only make the sampled minimum larger, never smaller than the true one.
    const double lo = arc ? t0 : kind == 0 ? 0 : -3, hi = arc ? t1 : kind == 0 ? 2 * kPi : 3;
    const double px = 3 * u(g), py = 3 * u(g);
    Near n = nearest(r, px, py, arc, t0, t1);
    // The only refusal accepted for these inputs is an undetermined answer, and such a trial is
    // skipped.
    if (n.rc != 0) {
      ASSERT_EQ(n.st, kUndetermined);
      continue;
    }
    double best = 1e300;
    for (int k = 0; k <= 10000; ++k) {
      double x, y;
      at(r, lo + (hi - lo) * k / 10000, &x, &y);
      best = std::min(best, (x - px) * (x - px) + (y - py) * (y - py));
    }
    if (arc) {
      EXPECT_GE(n.t, t0 - 1e-12);
      EXPECT_LE(n.t, t1 + 1e-12);
    }
    double x, y;
    at(r, n.t, &x, &y);
    EXPECT_NEAR((x - px) * (x - px) + (y - py) * (y - py), n.d2, 1e-12);
    // Only a positive excess matters: it means that the sampling found a nearer point than the
    // search did. A correct answer is normally slightly below the sampled minimum.
    worst = std::max(worst, n.d2 - best);
  }
  std::printf("nearest points of conics: worst excess over a dense sampling %.3g\n", worst);
  EXPECT_LT(worst, 1e-7);
}

TEST(ConicTangents, ParallelToADirection) {
  // Semi-axes are 5 and 5 * sqrt(1 - 0.36) = 4. Tangents along x touch at the ends of the minor
  // axis, pi/2 and 3 pi/2.
  const double ellipse[5] = {0.6, 5, 0, 0, 0}, d[2] = {1, 0}, iv[2] = {0, 0};
  double t[2];
  int32_t n = 0, st = 0, whole = 0, arc = 1;
  ASSERT_EQ(ynjdvk(d, ellipse, &whole, iv, &n, t, &st), 0);
  ASSERT_EQ(n, 2);
  EXPECT_NEAR(t[0], kPi / 2, 1e-15);
  EXPECT_NEAR(t[1], 1.5 * kPi, 1e-15);
  // Of the two parameters, pi/2 (about 1.57) is before 2 and 3 pi/2 (about 4.71) is inside the
  // arc.
  const double part[2] = {2, 5};
  ASSERT_EQ(ynjdvk(d, ellipse, &arc, part, &n, t, &st), 0);
  ASSERT_EQ(n, 1);
  EXPECT_NEAR(t[0], 1.5 * kPi, 1e-15);
  // Hyperbola b = a: asymptote directions give nothing; others one point.
  const double hyp[5] = {std::sqrt(2.0), 1, 0, 0, 0}, asym[2] = {1, 1}, steep[2] = {1, 2};
  ASSERT_EQ(ynjdvk(asym, hyp, &whole, iv, &n, t, &st), 0);
  EXPECT_EQ(n, 0);
  ASSERT_EQ(ynjdvk(steep, hyp, &whole, iv, &n, t, &st), 0);
  ASSERT_EQ(n, 1);
  // The tangent of (cosh t, sinh t) is (sinh t, cosh t), so direction (1, 2) needs tanh t = 1/2;
  // the asymptote (1, 1) would need tanh t = 1, which no finite t reaches.
  EXPECT_NEAR(std::tanh(t[0]), 0.5, 1e-15);
  const double parab[5] = {1, 1, 0, 0, 0};
  ASSERT_EQ(ynjdvk(steep, parab, &whole, iv, &n, t, &st), 0);
  ASSERT_EQ(n, 1);
  // This fits a tangent along (2t, 1): at t = 0.25 it is (0.5, 1), parallel to (1, 2).
  EXPECT_NEAR(t[0], 0.25, 1e-15);
  const double zero[2] = {0, 0};
  EXPECT_EQ(ynjdvk(zero, ellipse, &whole, iv, &n, t, &st), 1);
  EXPECT_EQ(st, kNullVector);
  // Arcs of an ellipse: the start in [0, 2 pi), the end after it and at most a
  // turn later.
  struct Arc {
    double t0, t1;
    int32_t status;
  } arcs[] = {
      {0, 2 * kPi, 0},      {2 * kPi - 0.5, 2 * kPi, 0}, {2 * kPi, 2 * kPi + 1, kBadArgument},
      {-0.1, 1, kBadArgument}, {1, 1, kBadArgument},     {1, 1 + 2 * kPi + 1e-9, kBadArgument},
  };
  for (const Arc& c : arcs) {
    const double range[2] = {c.t0, c.t1};
    // Resetting the status shows that a successful call writes 0 itself. The second arc holds no
    // tangent point, and that still counts as success.
    st = -1;
    EXPECT_EQ(ynjdvk(d, ellipse, &arc, range, &n, t, &st), c.status != 0 ? 1 : 0) << c.t0 << " " << c.t1;
    EXPECT_EQ(st, c.status) << c.t0 << " " << c.t1;
  }
}

TEST(ConicTangents, FeetOfNormals) {
  // From the centre of an ellipse: the four vertices.
  const double ellipse[5] = {0.6, 5, 0, 0, 0}, p[2] = {0, 0}, iv[2] = {1, 4};
  double t[6];
  int32_t n = 0, st = 0, whole = 0, arc = 1;
  ASSERT_EQ(ynjook(p, ellipse, &whole, iv, &n, t, &st), 0);
  ASSERT_EQ(n, 4);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(t[i], i * kPi / 2, 1e-12);
  // The same interval was ignored in the whole-curve call; now [1, 4] keeps pi/2 and pi and drops
  // 0 and 3 pi/2.
  ASSERT_EQ(ynjook(p, ellipse, &arc, iv, &n, t, &st), 0);
  ASSERT_EQ(n, 2);
  EXPECT_NEAR(t[0], kPi / 2, 1e-12);
  EXPECT_NEAR(t[1], kPi, 1e-12);
  // The rotation angle must stay below a full turn, so exactly 2 pi is refused.
  const double full_turn[5] = {0.6, 5, 0, 0, 2 * kPi};
  EXPECT_EQ(ynjook(p, full_turn, &whole, iv, &n, t, &st), 1);
  EXPECT_EQ(st, kBadArgument);
}

TEST(ConicChord, DeviationOfAnEllipticArc) {
  const double ellipse[5] = {0.6, 5, 0, 0, 0}, half[2] = {0, kPi};
  double dev = kUntouched, t[2];
  int32_t st = 0;
  ASSERT_EQ(ynehlk(ellipse, half, &dev, t, &st), 0);
  // The chord joins (5, 0) to (-5, 0), and the farthest arc point is (0, 4), where the tangent is
  // parallel to the chord.
  EXPECT_NEAR(dev, 4, 1e-12);
  EXPECT_NEAR(t[0], kPi / 2, 1e-12);
  // A turned and moved ellipse has the same deviation on the same arc.
  const double turned[5] = {0.6, 5, 3, -2, 1.1}, quarter[2] = {0.3, 1.9};
  double dev2 = 0;
  ASSERT_EQ(ynehlk(turned, quarter, &dev2, t, &st), 0);
  const double plain[5] = {0.6, 5, 0, 0, 0};
  ASSERT_EQ(ynehlk(plain, quarter, &dev, t, &st), 0);
  EXPECT_NEAR(dev2, dev, 1e-12);
  const double circle[5] = {0, 1, 0, 0, 0}, parab[5] = {1, 1, 0, 0, 0};
  // The comma makes the call run first and then compares the status it left. Eccentricities 0 and
  // 1 are both refused, so a circle does not pass as an ellipse.
  EXPECT_EQ((ynehlk(circle, half, &dev, t, &st), st), kTooLarge);
  EXPECT_EQ((ynehlk(parab, half, &dev, t, &st), st), kTooLarge);
  // Both ends of a full turn are the same point, so the chord has no direction.
  const double full[2] = {0, 2 * kPi};
  EXPECT_EQ((ynehlk(ellipse, full, &dev, t, &st), st), kNullVector);
  // An arc starting at 2 pi passes this routine's check but not the tangent
  // search's.
  const double late[2] = {2 * kPi, 2 * kPi + kPi};
  EXPECT_EQ((ynehlk(ellipse, late, &dev, t, &st), st), kBadArgument);
}
