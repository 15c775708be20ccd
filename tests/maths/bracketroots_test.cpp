// Bracketed roots of a function and of its derivative, and the events of a
// function of one variable on an interval.
#include <cstdio>
#include <cstring>

#include "numeric_fixture.h"

namespace {
// Coefficients go in ascending powers, so {-2, 0, 0, 1} is x^3 - 2. The tests hand the resulting
// record to the solvers in two ways: directly with ynf1po as the function, or inside a Probe,
// whose callback forwards to ynf1po after counting the call and deciding whether to refuse it.
std::vector<double> poly(const std::vector<double>& c) { return ynf1po_record(c); }

// A function in the solvers' convention that counts its calls, can refuse
// derivatives and can fail at a given call.
struct Probe {
  std::vector<double> rec;
  bool values_only = false;
  // Zero-based index of the call that fails; -1 matches no call, because the count starts at 0.
  int fail_at = -1;
  int calls = 0;
};
int32_t probe(const void* ctx, const int32_t* m, const double* x, const int32_t* set, double* out, int32_t* status) {
  // The callback signature takes a const context, but the call count has to change. The tests pass
  // Probe objects that are not const, so the cast is valid.
  Probe* p = const_cast<Probe*>(static_cast<const Probe*>(ctx));
  *status = 0;
  if (p->calls++ == p->fail_at) {
    *status = 4713;
    return 1;
  }
  // Sets 1 and 2 are the ones root_of uses to get f alone and f' alone; with values_only every
  // other set is refused.
  if (p->values_only && (*set != 1 && *set != 2)) {
    *status = 4715;
    return 1;
  }
  return ynf1po(p->rec.data(), m, x, set, out, status);
}

// The end values come straight from ynf1po, not through probe, so p.calls and fail_at count only
// the calls the solver makes itself. With derivative set, v holds f' at both ends and ynzid1 looks
// for a zero of f'.
int32_t root_of(Probe& p, double a, double b, double* r, int32_t* st, bool derivative = false) {
  const int32_t one = 1, two = 2;
  double iv[2] = {a, b}, v[2];
  p.calls = 0;
  ynf1po(p.rec.data(), &one, &a, derivative ? &two : &one, &v[0], st);
  ynf1po(p.rec.data(), &one, &b, derivative ? &two : &one, &v[1], st);
  return derivative ? ynzid1(&p, probe, iv, v, r, st) : ynzif1(&p, probe, iv, v, r, st);
}
}  // namespace

TEST(BracketRoots, CubeRootOfTwoWithAndWithoutDerivatives) {
  for (bool values_only : {false, true}) {
    Probe p{poly({-2, 0, 0, 1}), values_only};
    double r = 0;
    int32_t st = -1;
    ASSERT_EQ(root_of(p, 0, 2, &r, &st), 0) << st;
    EXPECT_NEAR(r, std::cbrt(2.0), 1e-7) << values_only;
    EXPECT_EQ(st, 0);
  }
}

TEST(BracketRoots, ExtremumOfASquare) {
  Probe p{poly({1, -2, 1})};  // (x - 1)^2, f' = 2x - 2: (-2, 4) at (0, 3)
  double r = 0;
  int32_t st = 0;
  ASSERT_EQ(root_of(p, 0, 3, &r, &st, true), 0);
  EXPECT_NEAR(r, 1.0, 1e-9);
}

TEST(BracketRoots, ZeroEndIsTheRootWithoutACall) {
  // The end values are written by hand and need not match the polynomial: {0, 5} below is not the
  // derivative of x - 2. The answer must therefore come from v alone. The count is not reset
  // between the two solvers, so the final check covers both.
  Probe p{poly({-2, 1})};
  double iv[2] = {0, 2}, v[2] = {-2, 0}, r = 0;
  int32_t st = 0;
  ASSERT_EQ(ynzif1(&p, probe, iv, v, &r, &st), 0);
  EXPECT_EQ(r, 2.0);
  v[0] = 0, v[1] = 5;
  ASSERT_EQ(ynzid1(&p, probe, iv, v, &r, &st), 0);
  EXPECT_EQ(r, 0.0);
  EXPECT_EQ(p.calls, 0);
}

TEST(BracketRoots, RefusedArgumentsAndFailingFunction) {
  Probe p{poly({-2, 0, 0, 1})};
  struct Case {
    double a, b, ga, gb;
  } cases[] = {{1, 1, -1, 1}, {2, 0, -1, 1}, {0, 2, 1, 3}, {0, 2, -1, -3}};
  for (const Case& c : cases) {
    double iv[2] = {c.a, c.b}, v[2] = {c.ga, c.gb}, r = kUntouched;
    int32_t st = 0;
    EXPECT_EQ(ynzif1(&p, probe, iv, v, &r, &st), 1);
    EXPECT_EQ(st, kBadArgument);
    EXPECT_EQ(r, kUntouched);
  }
  // Index 3 is the fourth call, so this also requires the solver to need at least four calls on
  // [0, 2]. The function's own status must come back unchanged.
  for (int at : {0, 1, 3}) {
    p.fail_at = at;
    double r = kUntouched;
    int32_t st = 0;
    EXPECT_EQ(root_of(p, 0, 2, &r, &st), 1);
    EXPECT_EQ(st, 4713) << at;
  }
}

TEST(BracketRoots, RandomCubicsAccuracy) {
  std::mt19937_64 g(8123);
  std::uniform_real_distribution<double> u(-3, 3);
  double worst = 0;
  for (int trial = 0; trial < 300; ++trial) {
    // (x - r)(x^2 + p x + q) with no other real root near the bracket.
    const double r = u(g), pp = u(g), q = pp * pp / 4 + 0.5 + std::fabs(u(g));
    Probe p{poly({-r * q, q - r * pp, pp - r, 1}), trial % 3 == 0};
    const double a = r - 1 - std::fabs(u(g)), b = r + 0.5 + std::fabs(u(g));
    double x = 0;
    int32_t st = 0;
    ASSERT_EQ(root_of(p, a, b, &x, &st), 0);
    worst = std::max(worst, std::fabs(x - r));
  }
  std::printf("bracketed roots of random cubics: worst error %.3g\n", worst);
  EXPECT_LT(worst, 1e-7);
}

// ------------------------------------------------------------------ events
namespace {
struct Events {
  int32_t rc, st, count;
  std::vector<int32_t> kinds;
  std::vector<double> params;
};
// In select, bit 1 << k asks for events of kind k: 1 | 16 asks for kinds 0 and 4. The count goes
// in as the capacity of the two lists and comes back as the number of events found.
Events scan(const std::vector<double>& rec, double a, double b, int32_t select, int32_t n = 25, double tol = 1e-6,
            int32_t capacity = 50) {
  Events e{0, 0, capacity, std::vector<int32_t>(capacity, -1), std::vector<double>(capacity, kUntouched)};
  double iv[2] = {a, b};
  e.rc = ynozf1(rec.data(), ynf1po, &n, &tol, iv, &select, &e.count, e.kinds.data(), e.params.data(), &e.st);
  return e;
}
constexpr double kTol = 1e-6;
}  // namespace

TEST(Events, ExtremaNearZero) {
  // The minimum is 5e-7, within the tolerance but without a sign change: it is an event of kind 1,
  // not a zero.
  const auto above = poly({1 + 0.5 * kTol, -2, 1});  // (x - 1)^2 + tol/2
  Events e = scan(above, 0, 3, 2);
  ASSERT_EQ(e.rc, 0);
  ASSERT_EQ(e.count, 1);
  EXPECT_EQ(e.kinds[0], 1);
  EXPECT_NEAR(e.params[0], 1, 1e-7);
  EXPECT_EQ(scan(above, 0, 3, 1 | 64).count, 0);

  const auto below = poly({1 - 0.5 * kTol, -2, 1});  // (x - 1)^2 - tol/2
  // The two zeros lie at 1 - h and 1 + h with h about 7.1e-4, much closer together than a 25th of
  // [0, 3]. The list is not sorted by parameter: both zeros come before the minimum between them.
  const double h = std::sqrt(0.5 * kTol);
  e = scan(below, 0, 3, 1 | 16);
  ASSERT_EQ(e.rc, 0);
  ASSERT_EQ(e.count, 3);
  EXPECT_EQ(e.kinds[0], 0);
  EXPECT_EQ(e.kinds[1], 0);
  EXPECT_EQ(e.kinds[2], 4);
  EXPECT_NEAR(e.params[0], 1 - h, 1e-9);
  EXPECT_NEAR(e.params[1], 1 + h, 1e-9);
  EXPECT_NEAR(e.params[2], 1, 1e-7);
  // The maximum of the mirror image.
  const auto top = poly({-1 + 0.5 * kTol, 2, -1});  // -(x - 1)^2 + tol/2
  e = scan(top, 0, 3, 1 | 32);
  ASSERT_EQ(e.count, 3);
  EXPECT_EQ(e.kinds[2], 5);
  EXPECT_EQ(scan(poly({-1 - 0.5 * kTol, 2, -1}), 0, 3, 4).kinds[0], 2);
}

TEST(Events, ZerosAtSamplesAndEnds) {
  Events e = scan(poly({-1, 1}), 0, 2, 1, 4);  // zero at the sample x = 1
  ASSERT_EQ(e.count, 1);
  EXPECT_NEAR(e.params[0], 1, 1e-12);
  // The same zero at b is kind 0 or kind 6 depending on the bit that asks for it.
  for (int32_t bit : {1, 64}) {
    e = scan(poly({-2, 1}), 0, 2, bit, 4);  // zero at b
    ASSERT_EQ(e.count, 1);
    EXPECT_EQ(e.kinds[0], bit == 1 ? 0 : 6);
    EXPECT_EQ(e.params[0], 2);
  }
  e = scan(poly({0, 1}), 0, 2, 64);  // zero at a
  ASSERT_EQ(e.count, 1);
  EXPECT_EQ(e.kinds[0], 6);
  EXPECT_EQ(e.params[0], 0);
}

TEST(Events, EndsWithinTheTolerance) {
  // Steep end: kind 3 under bit 8 only.
  const auto steep = poly({0.5 * kTol, 1});
  Events e = scan(steep, 0, 1, 8);
  ASSERT_EQ(e.count, 1);
  EXPECT_EQ(e.kinds[0], 3);
  EXPECT_EQ(scan(steep, 0, 1, 127 & ~8).count, 0);
  // Flat starts: the slope just before the start tells the kind.
  struct Case {
    double c0, c2;
    int32_t bit, kind;
  } cases[] = {{0.5 * kTol, 1, 2, 1}, {0.5 * kTol, -1, 32, 5}, {-0.5 * kTol, -1, 4, 2}, {-0.5 * kTol, 1, 16, 4}};
  for (const Case& c : cases) {
    e = scan(poly({c.c0, 0, c.c2}), 0, 1, c.bit);
    ASSERT_EQ(e.rc, 0);
    ASSERT_EQ(e.count, 1) << c.kind;
    EXPECT_EQ(e.kinds[0], c.kind);
    EXPECT_EQ(e.params[0], 0);
    // The same at the end of [-1, 0].
    e = scan(poly({c.c0, 0, c.c2}), -1, 0, c.bit);
    ASSERT_EQ(e.count, 1) << c.kind;
    EXPECT_EQ(e.kinds[0], c.kind);
  }
}

TEST(Events, FullListAndRefusals) {
  const auto three = poly({-6, 11, -6, 1});  // zeros 1, 2, 3
  // Room for two of the three zeros: the call fails, yet the first two are delivered.
  Events e = scan(three, 0, 4, 1, 25, kTol, 2);
  EXPECT_EQ(e.rc, 1);
  EXPECT_EQ(e.st, kListFull);
  EXPECT_EQ(e.count, 2);
  EXPECT_NEAR(e.params[0], 1, 1e-9);
  EXPECT_NEAR(e.params[1], 2, 1e-9);
  e = scan(three, 0, 4, 1);
  ASSERT_EQ(e.count, 3);
  EXPECT_NEAR(e.params[2], 3, 1e-9);

  // Kinds 0 to 6 use bits 1 to 64, so 128 is the first selection out of range.
  EXPECT_EQ(scan(three, 0, 4, 128).st, kTooLarge);
  // An empty interval, a sample count of 0 and a capacity of 0.
  for (Events f : {scan(three, 1, 1, 1), scan(three, 0, 4, 1, 0), scan(three, 0, 4, 1, 25, kTol, 0)}) {
    EXPECT_EQ(f.rc, 1);
    EXPECT_EQ(f.st, kBadArgument);
    EXPECT_EQ(f.count, f.kinds.size());  // the count is written only on success
  }
  // A failure of the function ends the scan with its status.
  Probe p{three, false, 3};
  int32_t n = 25, sel = 1, count = 10, kinds[10], st = 0;
  double tol = kTol, iv[2] = {0, 4}, params[10];
  EXPECT_EQ(ynozf1(&p, probe, &n, &tol, iv, &sel, &count, kinds, params, &st), 1);
  EXPECT_EQ(st, 4713);
  EXPECT_EQ(count, 10);
}
