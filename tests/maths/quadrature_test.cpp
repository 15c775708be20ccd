// Elliptic integrals against reference values, and the integral of a
// caller-supplied function by its antiderivative or a Gauss-Legendre rule.
#include <cstdio>
#include <cstring>

#include "numeric_fixture.h"

namespace {
// Reference integrals by composite Simpson in long double.
long double simpson(double k, double phi, bool second) {
  // The count must be even for the 1, 4, 2, ..., 4, 1 weights below to close properly. A negative
  // phi makes h negative, so the integral comes out with the right sign without a special case.
  const int n = 16000;
  const long double h = (long double)phi / n;
  long double s = 0;
  for (int i = 0; i <= n; ++i) {
    const long double t = i * h, q = std::sqrt(1 - (long double)k * k * std::sin(t) * std::sin(t));
    const long double f = second ? q : 1 / q;
    s += f * (i == 0 || i == n ? 1 : (i % 2 ? 4 : 2));
  }
  return s * h / 3;
}

std::vector<double> poly(const std::vector<double>& c) { return ynf1po_record(c); }

// exp(x), with its antiderivative on request; records the point counts.
struct Exp {
  bool antiderivative;
  std::vector<int32_t> counts;
};
// SET selects what is asked for: -1 the antiderivative, 1 the values. Since exp is its own
// antiderivative, one loop answers both.
int32_t exp_fn(const void* ctx, const int32_t* m, const double* x, const int32_t* set, double* out, int32_t* st) {
  Exp* e = const_cast<Exp*>(static_cast<const Exp*>(ctx));
  *st = 0;
  // Counted before any refusal, so a refused antiderivative request also leaves an entry.
  e->counts.push_back(*m);
  if (*set == -1 && !e->antiderivative) {
    *st = 4715;
    return 1;
  }
  if (*set != -1 && *set != 1) {
    *st = 4712;
    return 1;
  }
  for (int32_t i = 0; i < *m; ++i) out[i] = std::exp(x[i]);
  return 0;
}
int32_t failing(const void*, const int32_t*, const double*, const int32_t*, double*, int32_t* st) {
  *st = 4713;
  return 1;
}
}  // namespace

TEST(Elliptic, SpecialValues) {
  double e = 0, f = 0;
  int32_t st = -1;
  const double k0 = 0, phi = 1.3, half = kPi / 2, k5 = 0.5;
  ASSERT_EQ(wnisel(&k0, &phi, &e, &f, &st), 0);
  EXPECT_NEAR(e, phi, 1e-15);
  EXPECT_NEAR(f, phi, 1e-15);
  ASSERT_EQ(wnisel(&k5, &half, &e, &f, &st), 0);
  // The complete integrals for modulus 0.5; the modulus is squared in the integrand, as in
  // simpson().
  EXPECT_NEAR(f, 1.685750354812596, 1e-13);
  EXPECT_NEAR(e, 1.467462209339427, 1e-13);
  const double zero = 0;
  ASSERT_EQ(wnisel(&k5, &zero, &e, &f, &st), 0);
  EXPECT_EQ(e, 0);
  EXPECT_EQ(f, 0);

  double r[2];
  const double sym[2] = {-half, half}, three[2] = {0, 3 * kPi};
  ASSERT_EQ(ynise2(&k5, sym, r, &st), 0);
  // Both integrands are even in the angle, so [-pi/2, pi/2] gives twice the complete integral.
  // Here F comes first and E second, the reverse of the wnisel arguments.
  EXPECT_NEAR(r[0], 2 * 1.685750354812596, 1e-12);
  EXPECT_NEAR(r[1], 2 * 1.467462209339427, 1e-12);
  ASSERT_EQ(ynise2(&k5, three, r, &st), 0);
  // 3 pi spans six quarter periods, each adding one complete integral.
  EXPECT_NEAR(r[0], 6 * 1.685750354812596, 1e-12);
  EXPECT_NEAR(r[1], 6 * 1.467462209339427, 1e-12);
  const double same[2] = {2, 2};
  ASSERT_EQ(ynise2(&k5, same, r, &st), 0);
  EXPECT_EQ(r[0], 0);
  ASSERT_EQ(ynise2(&k0, three, r, &st), 0);
  // With k = 0 the integrand is 1 and the result is the interval length.
  EXPECT_EQ(r[1], 3 * kPi);
  // Huge amplitudes end, in half-turns taken at once.
  const double huge = 1e300, far[2] = {0, 1e300};
  wnisel(&k5, &huge, &e, &f, &st);
  ynise2(&k5, far, r, &st);
  EXPECT_TRUE(std::isfinite(r[0]));
}

TEST(Elliptic, AgainstReferenceIntegrals) {
  std::mt19937_64 g(97);
  std::uniform_real_distribution<double> uk(0, 0.99), up(-7, 7);
  double worst_f = 0, worst_e = 0;
  for (int trial = 0; trial < 20; ++trial) {
    // The first trial pins k at 0.99, where 1/q peaks near 7.1 at odd multiples of pi/2; the
    // others draw k at random.
    const double k = trial == 0 ? 0.99 : uk(g);
    // The amplitudes are not sorted, so reversed intervals with negative results are covered too.
    const double amp[2] = {up(g), up(g)};
    double r[2];
    int32_t st = 0;
    ASSERT_EQ(ynise2(&k, amp, r, &st), 0);
    const double rf = (double)(simpson(k, amp[1], false) - simpson(k, amp[0], false));
    const double re = (double)(simpson(k, amp[1], true) - simpson(k, amp[0], true));
    // Relative error above 1 and absolute below, so integrals near zero do not inflate the ratio.
    worst_f = std::max(worst_f, std::fabs(r[0] - rf) / std::max(1.0, std::fabs(rf)));
    worst_e = std::max(worst_e, std::fabs(r[1] - re) / std::max(1.0, std::fabs(re)));
  }
  std::printf("elliptic integrals against Simpson references: worst F error %.3g, E error %.3g\n", worst_f, worst_e);
  EXPECT_LT(worst_f, 1e-10);
  EXPECT_LT(worst_e, 1e-10);
}

TEST(Gauss, RulesAndAntiderivative) {
  // A cubic is exact with the two-point rule of order 1; the library's own
  // polynomial function is asked for values.
  const auto cubic = poly({1, -2, 0, 4});  // 1 - 2x + 4x^3 on [0, 2]: 2 - 4 + 16
  const double iv[2] = {0, 2};
  double s = 0;
  int32_t st = -1;
  for (int32_t order : {1, 2, 7, 20}) {
    ASSERT_EQ(ynisga(cubic.data(), &order, ynf1po, iv, &s, &st), 0) << st;
    EXPECT_NEAR(s, 14.0, 1e-12) << order;
  }
  // The order asked for and the points of the rule that serves it: 13 is rounded up to 16 points,
  // 17 to 20.
  struct Case {
    int32_t order, points;
  } cases[] = {{1, 2}, {3, 4}, {12, 12}, {13, 16}, {16, 16}, {17, 20}};
  double worst = 0;
  for (const Case& c : cases) {
    Exp e{false, {}};
    ASSERT_EQ(ynisga(&e, &c.order, exp_fn, iv, &s, &st), 0);
    // Two calls: the refused antiderivative request, then the rule's points in a single batch.
    ASSERT_EQ(e.counts.size(), 2u);
    EXPECT_EQ(e.counts[1], c.points);
    // Lower orders are checked for their point count only, as few points cannot reach 1e-13 on
    // exp.
    if (c.order >= 12) worst = std::max(worst, std::fabs(s - (std::exp(2.0) - 1)));
  }
  EXPECT_LT(worst, 1e-13);
  Exp anti{true, {}};
  const int32_t order = 5;
  ASSERT_EQ(ynisga(&anti, &order, exp_fn, iv, &s, &st), 0);
  // The antiderivative was granted, so one call suffices and s is exp(2) - exp(0).
  EXPECT_EQ(anti.counts.size(), 1u);
  EXPECT_NEAR(s, std::exp(2.0) - 1, 1e-14);
}

TEST(Gauss, Refusals) {
  const double iv[2] = {0, 1};
  // The values just outside the range; order 20 is accepted above.
  for (int32_t order : {0, 21}) {
    double s = kUntouched;
    int32_t st = 0;
    Exp e{false, {}};
    EXPECT_EQ(ynisga(&e, &order, exp_fn, iv, &s, &st), 1);
    EXPECT_EQ(st, order == 0 ? kBadArgument : kTooLarge);
    // The order is refused before the function is called, and the result is left alone.
    EXPECT_TRUE(e.counts.empty());
    EXPECT_EQ(s, kUntouched);
  }
  const int32_t order = 4;
  double s = kUntouched;
  int32_t st = 0;
  // Unlike 4715, which leads on to the rule, this status ends the integration and reaches the
  // caller.
  EXPECT_EQ(ynisga(nullptr, &order, failing, iv, &s, &st), 1);
  EXPECT_EQ(st, 4713);
}
