// Conics in canonical form: placement matrix, reduction of implicit
// equations, points and derivatives, arc lengths, boxes of placed arcs, and
// the box and parameter limits of 2-D conic arc records.
#include <cstdio>

#include "maths_fixture.h"
#include "numeric_fixture.h"

namespace {
// Point of the record at t (the parametrisation of the record).
void at(const double* r, double t, double* x, double* y) {
  // Bit 1 asks for the point alone. The status is not passed on, so r must be a record that ynuk2d
  // accepts.
  const int32_t one = 1, point = 1;
  double out[2];
  int32_t st = 0;
  ynuk2d(r, &one, &t, &point, out, &st);
  *x = out[0];
  *y = out[1];
}
// Implicit coefficients (A, B, C, D, E, F) of the record: the local equation
// turned and moved.
std::vector<double> implicit_of(const double* r) {
  // Record layout: eccentricity e, size a, reference point (x0, y0) and turning angle theta in
  // radians.
  const double e = r[0], a = r[1], c = std::cos(r[4]), s = std::sin(r[4]), x0 = r[2], y0 = r[3];
  // Local: p X^2 + q Y^2 + u X + w = 0.
  double p, q, u = 0, w;
  // Ellipse or circle: X^2 / a^2 + Y^2 / b^2 = 1. With e = 0.6 and a = 2, b = 2 * 0.8 = 1.6.
  if (e < 1) {
    const double b = a * std::sqrt(1 - e * e);
    p = 1 / (a * a), q = 1 / (b * b), w = -1;
  } else if (e == 1) {
    // Parabola Y^2 = a X, with its vertex at the reference point and opening towards positive X.
    p = 0, q = 1, u = -a, w = 0;
  } else {
    // Hyperbola X^2 / a^2 - Y^2 / b^2 = 1; for e = sqrt(2), b equals a.
    const double b = a * std::sqrt(e * e - 1);
    p = 1 / (a * a), q = -1 / (b * b), w = -1;
  }
  // X = c (x - x0) + s (y - y0), Y = -s (x - x0) + c (y - y0).
  const double A = p * c * c + q * s * s, B = (p - q) * c * s, C = p * s * s + q * c * c;
  // B, D and E are half coefficients: the equation reads A x^2 + 2 B x y + C y^2 + 2 D x + 2 E y +
  // F = 0. The linear term u X is therefore split in halves.
  const double Dl = u * c / 2, El = u * s / 2;
  const double D = -(A * x0 + B * y0) + Dl, E = -(B * x0 + C * y0) + El;
  const double F = A * x0 * x0 + 2 * B * x0 * y0 + C * y0 * y0 - 2 * (Dl * x0 + El * y0) + w;
  return {A, B, C, D, E, F};
}
}  // namespace

TEST(ConicPlacement, IdentityAndQuarterTurn) {
  // The arc holds the plane's two axes, its origin, then the five conic values. The matrix holds
  // the images of the three local axes, followed by that of the local origin.
  double arc[14] = {1, 0, 0, 0, 1, 0, 0, 0, 0, 0.5, 1, 0, 0, 0}, m[12];
  ASSERT_EQ(wsmtkb(arc, m), 0);
  const double id[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(m[i], id[i], 1e-15);
  // Turned plane, offset origin and reference point, theta = pi/2.
  const double arc2[14] = {0, 1, 0, 0, 0, 1, 1, 2, 3, 0.5, 1, 4, 5, kPi / 2};
  wsmtkb(arc2, m);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(m[i], arc2[3 + i], 1e-15);  // xi axis -> v
  // (0, 0, 0) -> O + 4 u + 5 v.
  EXPECT_NEAR(m[9], 1, 1e-15);
  EXPECT_NEAR(m[10], 2 + 4, 1e-15);
  EXPECT_NEAR(m[11], 3 + 5, 1e-15);
}

TEST(ConicReduction, CasesOfTheEquation) {
  struct Case {
    double c[6];
    double e, a, x0, y0, theta;
  } cases[] = {
      {{1, 0, 1, 0, 0, -1}, 0, 1, 0, 0, 0},
      {{0.25, 0, 1, 0, 0, -1}, std::sqrt(0.75), 2, 0, 0, 0},
      {{1, 0, 0.25, 0, 0, -1}, std::sqrt(0.75), 2, 0, 0, kPi / 2},
      {{1, 0, 0, 0, -0.5, 0}, 1, 1, 0, 0, kPi / 2},
      {{1, 0, -1, 0, 0, -1}, std::sqrt(2.0), 1, 0, 0, 0},
  };
  // The third case, x^2 + y^2 / 4 = 1, has its long axis along y, so a = 2 and theta = pi/2. The
  // fourth, with E = -0.5, is the parabola y = x^2, which opens upwards.
  for (const Case& c : cases) {
    double r[5];
    int32_t st = -1;
    const double t1 = 1e-15, t2 = 1e-12;
    ASSERT_EQ(wnadcg(c.c, &t1, &t2, r, &st), 0) << c.e;
    const double want[5] = {c.e, c.a, c.x0, c.y0, c.theta};
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(r[i], want[i], 1e-12) << c.e << " " << i;
  }
  // Equations without a proper conic: the crossing lines x^2 = y^2, x^2 + y^2 = -1 without real
  // points, a single line, and the parallel lines x = 1 and x = -1.
  const double bad[][6] = {{1, 0, -1, 0, 0, 0}, {1, 0, 1, 0, 0, 1}, {0, 0, 0, 1, 1, 1}, {1, 0, 0, 0, 0, -1}};
  for (const auto& c : bad) {
    double r[5] = {kUntouched};
    // Option 0 reduces the equation only, so the end points and the interval may be null. Option 1
    // also computes the arc's interval, and 2 is refused below.
    int32_t st = 0, opt = 0;
    EXPECT_EQ(ynadcg(c, &opt, nullptr, nullptr, r, nullptr, &st), 1);
    EXPECT_EQ(st, kZeroLeading);
    EXPECT_EQ(r[0], kUntouched);
  }
  int32_t st = 0, opt = 2;
  double r[5];
  EXPECT_EQ(ynadcg(cases[0].c, &opt, nullptr, nullptr, r, nullptr, &st), 1);
  EXPECT_EQ(st, kBadArgument);
}

// Random conics: the reduced record describes the same curve.
TEST(ConicReduction, RandomRoundTrip) {
  // A fixed seed repeats the same 300 conics on each run.
  std::mt19937_64 g(31);
  std::uniform_real_distribution<double> u(-1, 1);
  double worst = 0;
  for (int trial = 0; trial < 300; ++trial) {
    const int kind = trial % 4;  // circle, ellipse, parabola, hyperbola
    double r[5] = {kind == 0 ? 0.0 : kind == 1 ? 0.2 + 0.7 * std::fabs(u(g)) : kind == 2 ? 1.0 : 1.1 + std::fabs(u(g)),
                   0.5 + std::fabs(u(g)), 3 * u(g), 3 * u(g), kPi * (1 + u(g))};
    auto c = implicit_of(r);
    double got[5];
    const int32_t opt = 0;
    int32_t st = 0;
    ASSERT_EQ(ynadcg(c.data(), &opt, nullptr, nullptr, got, nullptr, &st), 0) << trial;
    // Only e and a are compared directly. Theta is arbitrary for a circle, and an ellipse turned
    // by pi is the same curve, so placement is judged through points instead.
    EXPECT_NEAR(got[0], r[0], 1e-9);
    EXPECT_NEAR(got[1], r[1], 1e-9);
    // Points of the reduced record satisfy the equation scaled to unit quadratic part.
    const double M = std::max({std::fabs(c[0]), std::fabs(c[1]), std::fabs(c[2])});
    for (double t : {-0.7, 0.1, 0.9, 2.5}) {
      double x, y;
      at(got, t, &x, &y);
      // The residual is divided by the largest quadratic coefficient and by the squared distance
      // from the origin, if above 1, so that neither the equation's scale nor far points distort
      // the bound.
      const double v = c[0] * x * x + 2 * c[1] * x * y + c[2] * y * y + 2 * c[3] * x + 2 * c[4] * y + c[5];
      worst = std::max(worst, std::fabs(v) / M / std::max(1.0, x * x + y * y));
    }
  }
  std::printf("conic reduction: worst residual of reduced points %.3g\n", worst);
  EXPECT_LT(worst, 1e-10);
}

TEST(ConicReduction, ArcBetweenTwoPoints) {
  // Unit circle, points at angles 3 and 1: the arc runs from 3 to 1 + 2 pi.
  const double c[6] = {1, 0, 1, 0, 0, -1};
  const double p1[2] = {std::cos(3.0), std::sin(3.0)}, p2[2] = {std::cos(1.0), std::sin(1.0)};
  double r[5], iv[2];
  const int32_t opt = 1;
  int32_t st = 0;
  ASSERT_EQ(ynadcg(c, &opt, p1, p2, r, iv, &st), 0);
  EXPECT_NEAR(iv[0], 3, 1e-12);
  // The end parameter must lie beyond the start: 1 is less than 3, so a full turn is added, giving
  // about 7.283.
  EXPECT_NEAR(iv[1], 1 + 2 * kPi, 1e-12);
  // x^2 - y^2 = 1 with points on the left branch: the record turns to it.
  const double h[6] = {1, 0, -1, 0, 0, -1};
  const double q1[2] = {-std::cosh(0.5), std::sinh(0.5)}, q2[2] = {-std::cosh(1.0), -std::sinh(1.0)};
  ASSERT_EQ(ynadcg(h, &opt, q1, q2, r, iv, &st), 0);
  // A record describes the branch with positive local X. The half turn takes q1 to (cosh 0.5,
  // -sinh 0.5), hence parameter -0.5, and q2 to (cosh 1, sinh 1), hence 1.
  EXPECT_NEAR(r[4], kPi, 1e-12);
  EXPECT_NEAR(iv[0], -0.5, 1e-9);
  EXPECT_NEAR(iv[1], 1.0, 1e-9);
  double x, y;
  at(r, iv[1], &x, &y);
  EXPECT_NEAR(std::hypot(x - q2[0], y - q2[1]), 0, 1e-9);
}

TEST(ConicPoints, DerivativesAgainstDifferences) {
  const double recs[3][5] = {{0.6, 2, 1, -1, 0.7}, {1, 1.5, 0, 2, 2}, {1.8, 0.8, -1, 0, 5}};
  const int32_t all = 31, m = 1;
  double worst = 0;
  for (const auto& r : recs)
    for (double t : {-1.1, 0.3, 1.7}) {
      double out[10], lo[10], hi[10];
      int32_t st = 0;
      // Central differences: the change of derivative d across 2h must match derivative d + 1. The
      // method's own error shrinks with h^2, while rounding grows as h gets smaller.
      const double h = 1e-5, tl = t - h, th = t + h;
      ASSERT_EQ(ynuk2d(r, &m, &t, &all, out, &st), 0);
      ynuk2d(r, &m, &tl, &all, lo, &st);
      ynuk2d(r, &m, &th, &all, hi, &st);
      // Set 31 gives five rows of x and y, orders 0 to 4. Stopping at 3 keeps row d + 1 inside the
      // array.
      for (int d = 0; d < 4; ++d)
        for (int i = 0; i < 2; ++i)
          worst = std::max(worst, std::fabs((hi[2 * d + i] - lo[2 * d + i]) / (2 * h) - out[2 * (d + 1) + i]));
    }
  EXPECT_LT(worst, 1e-8);
  // Two parameters with bits 1 and 4: (point, second derivative) per parameter.
  const double ts[2] = {0.2, 0.4};
  const int32_t two = 2, bits = 5;
  double out[8], one[10];
  int32_t st = 0;
  ASSERT_EQ(ynuk2d(recs[0], &two, ts, &bits, out, &st), 0);
  ynuk2d(recs[0], &m, &ts[1], &all, one, &st);
  // Each parameter takes four numbers, so the second one starts at out[4]. Its second derivative
  // ends at out[7], which is one[5] in the full list.
  EXPECT_EQ(out[4], one[0]);
  EXPECT_EQ(out[7], one[5]);
  const double bad[3][5] = {{-0.1, 1, 0, 0, 0}, {0.5, 0, 0, 0, 0}, {0.5, 1, 0, 0, 7}};
  // The comma operator makes the call first and then yields the status it set. The records fail on
  // a negative e, a zero size and an angle of 7, beyond 2 pi.
  for (const auto& r : bad) EXPECT_EQ((ynuk2d(r, &m, ts, &all, out, &st), st), kBadArgument);
  const int32_t none = 32;
  EXPECT_EQ((ynuk2d(recs[0], &m, ts, &none, out, &st), st), kNotDeliverable);
}

TEST(ConicLength, AgainstQuadrature) {
  const int32_t whole = 0, arc = 1;
  double len = 0;
  int32_t st = 0;
  const double circle[5] = {0, 2, 0, 0, 0}, parab[5] = {1, 1, 0, 0, 0}, iv0[2] = {0, 0};
  ASSERT_EQ(ynuklo(circle, &whole, iv0, &len, &st), 0);
  EXPECT_NEAR(len, 4 * kPi, 1e-14);
  // A whole parabola has no finite length, so only an arc of it can be measured.
  EXPECT_EQ(ynuklo(parab, &whole, iv0, &len, &st), 1);
  EXPECT_EQ(st, kNoPath);
  const int32_t bad = 2;
  EXPECT_EQ((ynuklo(circle, &bad, iv0, &len, &st), st), kTooLarge);
  const double neg[5] = {-1, 1, 0, 0, 0};
  EXPECT_EQ((ynuklo(neg, &arc, iv0, &len, &st), st), kBadArgument);

  // Arc lengths of ellipses, parabolas and hyperbolas against Simpson's rule.
  std::mt19937_64 g(5);
  std::uniform_real_distribution<double> u(-2, 2);
  double worst = 0;
  for (int trial = 0; trial < 45; ++trial) {
    const int kind = trial % 3;
    const double r[5] = {kind == 0 ? 0.05 + 0.9 * std::fabs(u(g)) / 2 : kind == 1 ? 1.0 : 1.05 + std::fabs(u(g)),
                         0.5 + std::fabs(u(g)), 0, 0, 0};
    double iv[2] = {u(g), u(g)};
    // Ellipse arcs run forwards and span at most 6, less than a full turn. The other kinds keep
    // their ends in random order, so their length can come out negative.
    if (kind == 0) iv[1] = iv[0] + 3 * std::fabs(u(g));
    ASSERT_EQ(ynuklo(r, &arc, iv, &len, &st), 0) << kind;
    // Simpson's rule on the speed |dP/dt| (signed by the interval).
    long double ref = 0;
    // Simpson's rule needs an even number of steps; the weights run 1, 4, 2, 4, ..., 4, 1.
    const int n = 4000;
    const int32_t one = 1, first = 2;
    // A reversed interval makes h negative, which gives the reference the same sign as the
    // computed length.
    const long double h = ((long double)iv[1] - iv[0]) / n;
    for (int i = 0; i <= n; ++i) {
      const double t = (double)(iv[0] + i * h);
      double d[2];
      ynuk2d(r, &one, &t, &first, d, &st);
      ref += std::hypot(d[0], d[1]) * (i == 0 || i == n ? 1 : (i % 2 ? 4 : 2));
    }
    ref *= h / 3;
    worst = std::max(worst, std::fabs(len - (double)ref) / std::max(1.0, std::fabs((double)ref)));
    if (kind == 0) {
      // The whole ellipse.
      double whole_len = 0;
      ASSERT_EQ(ynuklo(r, &whole, iv, &whole_len, &st), 0);
      // The length of the whole ellipse must agree with that of the arc from 0 to 2 pi.
      const double full[2] = {0, 2 * kPi};
      ynuklo(r, &arc, full, &len, &st);
      EXPECT_NEAR(whole_len, len, 1e-12);
    }
  }
  std::printf("conic arc lengths against Simpson's rule: worst relative error %.3g\n", worst);
  EXPECT_LT(worst, 1e-11);
}

TEST(ConicBox, PlacedArcsAgainstSampling) {
  const double o[3] = {0, 0, 0}, ax[6] = {1, 0, 0, 0, 1, 0}, circle[5] = {0, 1, 0, 0, 0};
  const int32_t whole = 0, arc = 1;
  double box[6];
  int32_t st = 0;
  ASSERT_EQ(ynwvkv(o, ax, circle, &whole, nullptr, box, &st), 0);
  const double want[6] = {-1, -1, 0, 1, 1, 0};
  // The box is widened by 1e-12 on each side, even in z, where the circle is flat.
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(box[i], want[i] + (i < 3 ? -1e-12 : 1e-12), 1e-15);

  std::mt19937_64 g(77);
  std::uniform_real_distribution<double> u(-1, 1);
  double worst = 0;
  for (int trial = 0; trial < 120; ++trial) {
    const int kind = trial % 3;
    double r[5] = {kind == 0 ? 0.8 * std::fabs(u(g)) : kind == 1 ? 1.0 : 1.2 + std::fabs(u(g)), 0.5 + std::fabs(u(g)),
                   u(g), u(g), kPi * (1 + u(g))};
    double axes[6], origin[3] = {u(g), u(g), u(g)};
    // An orthonormal pair.
    double p[3] = {u(g), u(g), u(g)}, q[3] = {u(g), u(g), u(g)};
    const double lp = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    for (double& x : p) x /= lp;
    // Gram-Schmidt step: taking away q's part along p leaves q perpendicular to it. This works
    // because p already has unit length.
    const double d = p[0] * q[0] + p[1] * q[1] + p[2] * q[2];
    for (int i = 0; i < 3; ++i) q[i] -= d * p[i];
    const double lq = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
    for (int i = 0; i < 3; ++i) axes[i] = p[i], axes[3 + i] = q[i] / lq;
    double iv[2];
    if (kind == 0) {
      iv[0] = kPi * (1 + u(g));
      iv[1] = iv[0] + kPi * (1 + u(g));  // may wrap past 2 pi
    } else {
      iv[0] = 2 * u(g);
      iv[1] = iv[0] + 2 * std::fabs(u(g)) + 0.1;
    }
    ASSERT_EQ(ynwvkv(origin, axes, r, &arc, iv, box, &st), 0) << trial;
    double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
    for (int k = 0; k <= 4000; ++k) {
      double x, y;
      at(r, iv[0] + (iv[1] - iv[0]) * k / 4000, &x, &y);
      for (int i = 0; i < 3; ++i) {
        const double c = origin[i] + x * axes[i] + y * axes[3 + i];
        lo[i] = std::min(lo[i], c), hi[i] = std::max(hi[i], c);
      }
    }
    for (int i = 0; i < 3; ++i) {
      // No sampled point may lie outside the box. The converse holds only roughly: over a full
      // turn in 4000 steps, a sample misses an extreme by up to half a step, 7.9e-4, which costs
      // about 3e-7 of the radius.
      EXPECT_LE(box[i], lo[i]);
      EXPECT_GE(box[3 + i], hi[i]);
      worst = std::max({worst, lo[i] - box[i], box[3 + i] - hi[i]});
    }
  }
  std::printf("boxes of placed conic arcs: worst excess over sampling %.3g\n", worst);
  EXPECT_LT(worst, 1e-6);

  struct Bad {
    double r[5];
    int32_t kind;
    double iv[2];
    int32_t status;
  } bad[] = {{{1, 1, 0, 0, 0}, 0, {0, 1}, kTooLarge},  {{0.5, 1, 0, 0, 0}, 2, {0, 1}, kTooLarge},
             {{0.5, 0, 0, 0, 0}, 1, {0, 1}, kBadArgument}, {{0.5, 1, 0, 0, 7}, 1, {0, 1}, kBadArgument},
             {{2, 1, 0, 0, 0}, 1, {1, 1}, kBadArgument},   {{0.5, 1, 0, 0, 0}, 1, {-0.1, 1}, kBadArgument},
             {{0.5, 1, 0, 0, 0}, 1, {1, 1 + 7}, kBadArgument}};
  // Refused in turn: a whole parabola, an unknown kind, size 0, angle 7, an interval of no length,
  // an ellipse start below 0, and an ellipse arc of length 7, more than 2 pi.
  for (const Bad& b : bad) {
    double out[6] = {kUntouched};
    EXPECT_EQ(ynwvkv(o, ax, b.r, &b.kind, b.iv, out, &st), 1);
    EXPECT_EQ(st, b.status);
    EXPECT_EQ(out[0], kUntouched);
  }
}

// ------------------------------------------------------ 2-D conic arc records
class ConicArcs : public Tolerances {
 protected:
  void SetUp() override {
    // The base set-up runs first so that the tolerance set next is the one in force during the
    // test.
    Tolerances::SetUp();
    kov_comd_set_tolerance(1, 0.0);
  }
};

TEST_F(ConicArcs, BoxOfAnArcInAPlaneFrame) {
  // Frame with origin (0, 0, 5), u = x, v = y: x coordinates, then y, then z.
  const double pl[9] = {0, 1, 0, 0, 0, 1, 5, 0, 0};
  // These arc records carry e first, the size fourth and the two end parameters last. The second
  // arc is the first one moved by 2 pi, so both must give identical boxes.
  const double half[7] = {0, 0, 0, 1, 0, 0, kPi}, later[7] = {0, 0, 0, 1, 0, 2 * kPi, 3 * kPi};
  float box[6], box2[6];
  ASSERT_EQ(canenc(half, pl, box), 0);
  const float want[6] = {-1, 1, 0, 1, 5, 5};
  // The box alternates minimum and maximum for each coordinate, so even entries are pushed down
  // and odd ones up.
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(box[i], want[i] + (i % 2 ? 1e-6 : -1e-6), 1e-6);
  canenc(later, pl, box2);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(box[i], box2[i]);
  // A refused arc does not hand back the previous box.
  const double bad[7] = {0, 0, 0, -1, 0, 0, kPi};
  // box2 still equals box from the call before, so a differing entry proves that the refused arc
  // wrote its own result.
  canenc(bad, pl, box2);
  EXPECT_NE(box2[1], box[1]);
  EXPECT_NEAR(box2[4], 5 - 1e-6, 1e-6);
}

TEST_F(ConicArcs, ParameterLimits) {
  double t[2] = {kUntouched, kUntouched};
  const double ellipse[7] = {0.5, 0, 0, 1, 0, 0, 1};
  // An ellipse is turned down with result 1, and the limits stay as they were.
  EXPECT_EQ(canlim(ellipse, t), 1);
  EXPECT_EQ(t[0], kUntouched);
  const double parab[7] = {1, 0, 0, 1, 0, 3, -2};
  ASSERT_EQ(canlim(parab, t), 0);
  // The limits come back in ascending order, although the record gives 3 before -2.
  EXPECT_EQ(t[0], -2);
  EXPECT_EQ(t[1], 3);
  // x^2 - y^2 = 1 to t = 20: cut where x = 1e6.
  const double hyp[7] = {std::sqrt(2.0), 0, 0, 1, 0, 0, 20};
  // cosh(20) is about 2.4e8, far beyond the limit of 1e6, so only the upper end moves, to about
  // 14.5.
  ASSERT_EQ(canlim(hyp, t), 0);
  EXPECT_EQ(t[0], 0);
  EXPECT_NEAR(t[1], std::acosh(1e6), 1e-9);
  // Both ends out on a parabola through the square: the inside part.
  const double wide[7] = {1, 0, 0, 1, 0, -5000, 5000};
  // Here x = t^2, so the ends lie at x = 2.5e7; x = 1e6 is reached at t = -1000 and t = 1000.
  ASSERT_EQ(canlim(wide, t), 0);
  EXPECT_NEAR(t[0], -1000, 1e-9);
  EXPECT_NEAR(t[1], 1000, 1e-9);
}
