// Damped Newton iteration on caller-supplied systems, and the roots of the
// trigonometric and hyperbolic equations of the conic projections.
#include <cstdio>

#include "numeric_fixture.h"

namespace {
// x^2 + y^2 - 4 = 0, x - y = 0, counting calls.
int g_calls = 0;
// The callback contract: out receives the n residuals first, then the matrix of derivatives column
// by column. For n = 2 that makes six numbers.
int32_t circle_line(const void*, const int32_t*, const double* x, const int32_t*, double* out, int32_t* st) {
  *st = 0;
  ++g_calls;
  out[0] = x[0] * x[0] + x[1] * x[1] - 4;
  out[1] = x[0] - x[1];
  out[2] = 2 * x[0], out[3] = 1;  // column 1: d/dx
  out[4] = 2 * x[1], out[5] = -1;
  return 0;
}
// One equation from a table of (value, derivative) lambdas through the context.
struct One {
  // Plain function pointers, so only lambdas without captures can be stored here.
  double (*f)(double);
  double (*d)(double);
};
int32_t one(const void* ctx, const int32_t*, const double* x, const int32_t*, double* out, int32_t* st) {
  // The solver hands the context pointer through untouched, so the One object must stay alive
  // until ynzift returns.
  const One* o = static_cast<const One*>(ctx);
  *st = 0;
  out[0] = o->f(x[0]);
  out[1] = o->d(x[0]);
  return 0;
}
// Fails with a status of its own, to show that the solver passes a callback's status on to the
// caller.
int32_t failing(const void*, const int32_t*, const double*, const int32_t*, double*, int32_t* st) {
  *st = 4713;
  return 1;
}

// Returns the status instead of the return value, so each failure can be told apart. A root found
// gives 0.
int32_t solve1(const One& o, double x0, double lo, double hi, double* r, int32_t maxit = 100) {
  const int32_t n = 1, halv = 50;
  const double box[2] = {lo, hi};
  int32_t st = 0;
  ynzift(&o, &n, &maxit, &halv, one, &x0, box, r, &st);
  return st;
}

// The left side of the equation solved by ynzesc, or by ynzesh when h is true. The coefficients
// belong, in order, to sine, cosine, their product and the constant.
double trig(const double* c, double t, bool h) {
  return h ? c[0] * std::sinh(t) + c[1] * std::cosh(t) + c[2] * std::sinh(t) * std::cosh(t) + c[3]
           : c[0] * std::sin(t) + c[1] * std::cos(t) + c[2] * std::sin(t) * std::cos(t) + c[3];
}
}  // namespace

TEST(NumNewton, SystemAndStartAtRoot) {
  const int32_t n = 2;
  double start[2] = {1, 0.5}, box[4] = {0, 3, 0, 3}, r[2];
  int32_t st = -1;
  // On x = y the circle becomes 2x^2 = 4, so the only root inside the box is (sqrt 2, sqrt 2).
  ASSERT_EQ(ynzifo(nullptr, &n, circle_line, start, box, r, &st), 0);
  EXPECT_NEAR(r[0], std::sqrt(2.0), 1e-12);
  EXPECT_NEAR(r[1], std::sqrt(2.0), 1e-12);
  g_calls = 0;
  start[0] = start[1] = 0;
  // The residual is already zero at 0.25, so the start must come back exactly, not merely closely.
  const One lin{[](double x) { return x - 0.25; }, [](double) { return 1.0; }};
  double x = 0;
  EXPECT_EQ(solve1(lin, 0.25, 0, 1, &x), 0);
  EXPECT_EQ(x, 0.25);
}

TEST(NumNewton, Failures) {
  // The first step from 0 aims at the root 10, far outside [-1, 1], which has to end as kLeftBox.
  const One far{[](double x) { return x - 10; }, [](double) { return 1.0; }};
  // The derivative 2x vanishes at the start x = 0, so no Newton step exists.
  const One flat{[](double x) { return x * x + 1; }, [](double x) { return 2 * x; }};
  // A full step on x^3 only takes x to 2x / 3. From 1, three steps reach 8/27, about 0.3, so a
  // limit of three iterations runs out first.
  const One slow{[](double x) { return x * x * x; }, [](double x) { return 3 * x * x; }};
  double r = 0;
  EXPECT_EQ(solve1(far, 0, -1, 1, &r), kLeftBox);
  EXPECT_EQ(solve1(flat, 0, -1, 1, &r), kSingularNewton);
  EXPECT_EQ(solve1(slow, 1, -2, 2, &r, 3), kNoConvergence);
  // A start outside the box and a box with its bounds reversed are both rejected as bad arguments.
  EXPECT_EQ(solve1(far, 2, -1, 1, &r), kBadArgument);
  EXPECT_EQ(solve1(far, 0, 1, -1, &r), kBadArgument);
  // Sizes: nothing is written.
  double start[21] = {}, box[42] = {}, out[21];
  for (double& v : out) v = kUntouched;
  for (int32_t n : {0, 21}) {
    int32_t st = 0;
    EXPECT_EQ(ynzifo(nullptr, &n, circle_line, start, box, out, &st), 1);
    EXPECT_EQ(st, n == 0 ? kBadArgument : kTooLarge);
    EXPECT_EQ(out[0], kUntouched);
  }
  const int32_t two = 2;
  double s2[2] = {1, 1}, b2[4] = {0, 2, 0, 2};
  int32_t st = 0;
  EXPECT_EQ(ynzifo(nullptr, &two, failing, s2, b2, out, &st), 1);
  EXPECT_EQ(st, 4713);
}

TEST(NumNewton, TrigonometricEquationCases) {
  const double pi = kPi;
  // Roots are expected in ascending order within [0, 2 pi). A root where the curve only touches
  // zero is listed once: {0, 0, 1, -0.5} means sin 2t = 1, giving pi/4 and 5 pi/4. A nonzero
  // constant alone succeeds with no roots.
  struct Case {
    double c[4];
    std::vector<double> roots;
  } cases[] = {
      {{0, 0, 0, 1}, {}},
      {{1, 0, 0, 0}, {0, pi}},
      {{1, 0, 0, -0.5}, {pi / 6, 5 * pi / 6}},
      {{0, 0, 1, -0.5}, {pi / 4, 5 * pi / 4}},
      {{0, 0, 1, 0}, {0, pi / 2, pi, 1.5 * pi}},
      {{0, 1, 0, 0.5}, {2 * pi / 3, 4 * pi / 3}},
      {{1, 1, 0, 0}, {0.75 * pi, 1.75 * pi}},
      {{0, 1, 2, 0}, {pi / 2, 7 * pi / 6, 1.5 * pi, 11 * pi / 6}},
      {{0, 0, 1, 0.25}, {7 * pi / 12, 11 * pi / 12, 19 * pi / 12, 23 * pi / 12}},
  };
  for (const Case& c : cases) {
    double r[4];
    int32_t n = -1, st = -1;
    ASSERT_EQ(ynzesc(c.c, r, &n, &st), 0);
    // Stops the test on a wrong count, because the loop below indexes c.roots by n.
    ASSERT_EQ(n, (int32_t)c.roots.size()) << c.c[0] << " " << c.c[1] << " " << c.c[2] << " " << c.c[3];
    for (int32_t i = 0; i < n; ++i) EXPECT_NEAR(r[i], c.roots[i], 1e-12);
  }
  // A coefficient of 1e-16 counts as zero, which leaves 0 = 0. Every angle solves that, so the
  // call fails with kUndetermined.
  const double zero[4] = {0, 0, 1e-16, 0};
  double r[4];
  int32_t n = 0, st = 0;
  EXPECT_EQ(ynzesc(zero, r, &n, &st), 1);
  EXPECT_EQ(st, kUndetermined);
  // A product term below the cleaning threshold sends the equation down the
  // path without it, but the polished roots solve the equation as given.
  const double faint[4] = {1, 0.5, 5e-13, -0.3};
  ASSERT_EQ(ynzesc(faint, r, &n, &st), 0);
  ASSERT_EQ(n, 2);
  // Ignoring the faint term could leave a residual of up to 2.5e-13, since sin t cos t never
  // exceeds 0.5 in size. The bound of 1e-15 can therefore tell polished roots from unpolished
  // ones.
  for (int32_t i = 0; i < n; ++i) EXPECT_LT(std::fabs(trig(faint, r[i], false)), 1e-15) << r[i];
}

TEST(NumNewton, HyperbolicEquationCases) {
  // The fourth row reduces to tanh t = -1/2, so t = 0.5 ln(1/3). The last one factors into sinh t
  // (cosh t - 2) = 0, which gives 0 and the pair at plus and minus acosh 2.
  struct Case {
    double c[4];
    std::vector<double> roots;
  } cases[] = {
      {{1, 0, 0, -1}, {std::asinh(1.0)}},
      {{0, 1, 0, -1}, {}},
      {{0, 1, 0, -2}, {-std::acosh(2.0), std::acosh(2.0)}},
      {{2, 1, 0, 0}, {0.5 * std::log(1.0 / 3)}},
      {{1, 0, 0, 0}, {0}},
      {{-2, 0, 1, 0}, {-std::acosh(2.0), 0, std::acosh(2.0)}},
  };
  for (const Case& c : cases) {
    double r[4];
    int32_t n = -1, st = -1;
    ASSERT_EQ(ynzesh(c.c, r, &n, &st), 0);
    ASSERT_EQ(n, (int32_t)c.roots.size());
    for (int32_t i = 0; i < n; ++i) EXPECT_NEAR(r[i], c.roots[i], 1e-12);
  }
}

// Random equations: every root found satisfies the equation, and the count
// matches the sign changes seen on a fine sampling.
TEST(NumNewton, RandomEquationsAgainstSampling) {
  std::mt19937_64 g(4242);
  std::uniform_real_distribution<double> u(-2, 2);
  double worst[2] = {0, 0};
  int missed[2] = {0, 0};
  for (int h = 0; h < 2; ++h)
    for (int trial = 0; trial < 200; ++trial) {
      double c[4];
      for (double& x : c) x = u(g);
      if (trial % 4 == 1) c[2] = 0;  // the quadratic case
      double r[4];
      int32_t n = 0, st = 0;
      ASSERT_EQ(h ? ynzesh(c, r, &n, &st) : ynzesc(c, r, &n, &st), 0) << st;
      double big = 0;
      for (double x : c) big = std::max(big, std::fabs(x));
      for (int32_t i = 0; i < n; ++i) {
        // Relative to the size of the terms at the root.
        const double scale = h ? big * std::cosh(r[i]) * std::cosh(r[i]) : big;
        worst[h] = std::max(worst[h], std::fabs(trig(c, r[i], h)) / scale);
        if (i > 0) {
          // The strict inequality demands ascending order and also rules out a root reported
          // twice.
          EXPECT_LT(r[i - 1], r[i]);
        }
        if (!h) {
          EXPECT_TRUE(r[i] >= 0 && r[i] < 2 * kPi);
        }
      }
      const double lo = h ? -12 : 0, hi = h ? 12 : 2 * kPi;
      int changes = 0;
      const int steps = 20000;
      double prev = trig(c, lo, h);
      for (int k = 1; k <= steps; ++k) {
        const double v = trig(c, lo + (hi - lo) * k / steps, h);
        // Counts crossings between neighbouring samples, spaced about 3.1e-4 apart for the
        // trigonometric equation and 1.2e-3 for the hyperbolic one on [-12, 12].
        if ((prev < 0) != (v < 0)) ++changes;
        prev = v;
      }
      // Only more crossings than roots counts as a miss. Fewer is legitimate: a touching root, two
      // roots within one step, or a hyperbolic root outside the window shows no sign change here.
      if (changes > n) ++missed[h];
    }
  std::printf("trigonometric equation: worst relative residual %.3g, %d missed; hyperbolic: %.3g, %d missed\n",
              worst[0], missed[0], worst[1], missed[1]);
  EXPECT_LT(worst[0], 1e-12);
  EXPECT_LT(worst[1], 1e-12);
  EXPECT_EQ(missed[0], 0);
  EXPECT_EQ(missed[1], 0);
}
