// Unit tangents and curvature vectors of implicit curves.
#include "curve_functions.h"
#include "numeric_fixture.h"

namespace {

// Checks ynumde on many points in one request. At (x, y) on the unit circle the counter-clockwise
// unit tangent is (-y, x), and the curvature vector (-x, -y) points to the centre with length 1.
TEST(ImplicitTangent, CircleAtRandomPoints) {
  Implicit f = circle();
  std::mt19937_64 g(81);
  std::uniform_real_distribution<double> a(-kPi, kPi);
  std::vector<double> pts;
  for (int i = 0; i < 10; ++i) {
    const double t = a(g);
    pts.push_back(std::cos(t)), pts.push_back(std::sin(t));
  }
  // The option is a sum of bits: 2 asks for the tangent, 4 for the curvature vector. With both,
  // each point takes 2n values, tangent first, hence the stride of 4 below.
  int32_t n = 2, m = 10, opt = 6, st = -1;
  std::vector<double> out(40);
  ASSERT_EQ(ynumde(&f, &n, implicit_fn, &m, pts.data(), &opt, out.data(), &st), 0);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(f.calls, 1);  // one call for all the points
  EXPECT_EQ(f.sets[0], 6);
  for (int i = 0; i < 10; ++i) {
    const double x = pts[2 * i], y = pts[2 * i + 1];
    const double* r = out.data() + 4 * i;
    EXPECT_NEAR(r[0], -y, 1e-14);
    EXPECT_NEAR(r[1], x, 1e-14);
    EXPECT_NEAR(r[2], -x, 1e-14);
    EXPECT_NEAR(r[3], -y, 1e-14);
  }
}

TEST(ImplicitTangent, OptionsAndDimensions) {
  // n = 3: (z, x^2 + y^2 - 1) at (1, 0, 0).
  Implicit c3 = circle3();
  double p3[3] = {1, 0, 0}, out[6];
  int32_t n = 3, m = 1, opt = 6, st = 0;
  ASSERT_EQ(ynumde(&c3, &n, implicit_fn, &m, p3, &opt, out, &st), 0);
  // The tangent follows the cross product of the gradients in the order of the functions: (0, 0,
  // 1) x (2, 0, 0) = (0, 2, 0), scaled to (0, 1, 0). Exchanging the functions would reverse it.
  const double want[6] = {0, 1, 0, -1, 0, 0};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(out[i], want[i], 1e-15) << i;
  // Option 4: the curvature vector alone; option 2 asks only first derivatives.
  opt = 4;
  // Without bit 2 no room is kept for the tangent, so the curvature vector starts at out[0].
  ASSERT_EQ(ynumde(&c3, &n, implicit_fn, &m, p3, &opt, out, &st), 0);
  EXPECT_NEAR(out[0], -1, 1e-15);
  opt = 2;
  // Emptying the log makes sets[0] the derivative request of the next call rather than that of the
  // first.
  c3.sets.clear();
  ASSERT_EQ(ynumde(&c3, &n, implicit_fn, &m, p3, &opt, out, &st), 0);
  EXPECT_EQ(c3.sets[0], 2);
  EXPECT_NEAR(out[1], 1, 1e-15);
  // n = 4 (general product): a circle of radius 2 in the plane z = w = 0.
  Implicit c4{4, 3, [](const double* x, double* v, double* g, double* h) {
                v[0] = x[2], v[1] = x[3], v[2] = x[0] * x[0] + x[1] * x[1] - 4;
                std::fill(g, g + 12, 0.0);
                std::fill(h, h + 48, 0.0);
                // Derivatives are stored with the function index running fastest: g[c + 3 * i] is
                // the derivative of function c by x[i], and h[c + 3 * i + 12 * j] the second one
                // by x[i] and x[j].
                g[0 + 3 * 2] = 1, g[1 + 3 * 3] = 1, g[2 + 0] = 2 * x[0], g[2 + 3] = 2 * x[1];
                h[2 + 0 + 0] = 2, h[2 + 3 + 12] = 2;
              }};
  double p4[4] = {std::sqrt(2.0), std::sqrt(2.0), 0, 0}, o4[8];
  n = 4, opt = 6;
  ASSERT_EQ(ynumde(&c4, &n, implicit_fn, &m, p4, &opt, o4, &st), 0);
  // For a unit tangent at right angles to a radius of length 2 this product is 2 in size; fabs
  // accepts either direction along the curve.
  EXPECT_NEAR(std::fabs(o4[0] * p4[1] - o4[1] * p4[0]), 2, 1e-14);  // tangent perpendicular to the radius
  EXPECT_NEAR(o4[0] * p4[0] + o4[1] * p4[1], 0, 1e-14);
  EXPECT_NEAR(o4[4], -p4[0] / 4, 1e-14);  // curvature 1/2 towards the centre
  EXPECT_NEAR(o4[5], -p4[1] / 4, 1e-14);
}

TEST(ImplicitTangent, Failures) {
  Implicit c = circle();
  double p[4] = {1, 0, 0, 0}, out[8];
  // Unsupported dimensions and options are refused with a status of ynumde's own. From the
  // function, kNotDeliverable is turned into kTooLarge, but another code such as 77 reaches the
  // caller unchanged.
  struct Case {
    int32_t n, opt, fail_with, status;
  } cases[] = {
      {1, 2, 0, kBadArgument}, {21, 2, 0, kTooLarge},       {2, 3, 0, kTooLarge},
      {2, 8, 0, kTooLarge},    {2, 6, kNotDeliverable, kTooLarge}, {2, 6, 77, 77},
  };
  for (const Case& k : cases) {
    c.fail_with = k.fail_with;
    int32_t n = k.n, m = 1, opt = k.opt, st = 0;
    // The marker is set again for each case, so every failure has to show that it wrote no output.
    out[0] = kUntouched;
    EXPECT_EQ(ynumde(&c, &n, implicit_fn, &m, p, &opt, out, &st), 1) << k.n << " " << k.opt;
    EXPECT_EQ(st, k.status) << k.n << " " << k.opt;
    EXPECT_EQ(out[0], kUntouched);
  }
  // Parallel gradients at the second point: the first point is written.
  Implicit twice{3, 2, [](const double* x, double* v, double* g, double* h) {
                   v[0] = x[0] * x[0] - 1, v[1] = x[0] + x[1] * x[1] - 1;
                   std::fill(g, g + 6, 0.0);
                   std::fill(h, h + 18, 0.0);
                   g[0] = 2 * x[0], g[1] = 1, g[3] = 2 * x[1];
                 }};
  // At (1, 1, 0) the gradients are independent; at (1, 0, 0) they are
  // (2, 0, 0) and (1, 0, 0).
  double q[6] = {1, 1, 0, 1, 0, 0};
  int32_t n = 3, m = 2, opt = 2, st = 0;
  double o[6] = {kUntouched, kUntouched, kUntouched, kUntouched, kUntouched, kUntouched};
  // Points are handled in order and finished results stay in place: o[0..2] holds the first
  // tangent and o[3] is where the second would begin. The second function is 1 at (1, 1, 0), so a
  // point need not lie on the curve to get a tangent.
  EXPECT_EQ(ynumde(&twice, &n, implicit_fn, &m, q, &opt, o, &st), 1);
  EXPECT_EQ(st, kNullVector);
  EXPECT_NE(o[0], kUntouched);
  EXPECT_EQ(o[3], kUntouched);
}

TEST(ImplicitTangent, LargeRequestsUseAWorkTable) {
  // n = 20: F_c = x_(c+1), c = 1..19; the curve is the first axis.
  static int tables_during_call;
  Implicit axis{20, 19, [](const double*, double* v, double* g, double* h) {
                  std::fill(v, v + 19, 0.0);
                  std::fill(g, g + 380, 0.0);
                  std::fill(h, h + 7600, 0.0);
                  for (int c = 0; c < 19; ++c) g[c + 19 * (c + 1)] = 1;
                  tables_during_call = live_tables();
                }};
  std::vector<double> p(20, 0.0), out(20);
  const int before = live_tables();
  int32_t n = 20, m = 1, opt = 2, st = 0;
  ASSERT_EQ(ynumde(&axis, &n, implicit_fn, &m, p.data(), &opt, out.data(), &st), 0);
  // The function itself counts the tables, since the work table exists only while ynumde runs and
  // is gone on return.
  EXPECT_EQ(tables_during_call, before + 1);
  EXPECT_EQ(live_tables(), before);
  EXPECT_DOUBLE_EQ(out[0], 1);
  for (int i = 1; i < 20; ++i) EXPECT_EQ(out[i], 0);
  // A request no work table can hold: 36, the function is not called.
  opt = 6;
  m = 20000;
  // Eight bytes for each of 19 * (20 + 20 * 20) = 19 * 21 * 20 derivatives at 20000 points, about
  // 1.28e9 bytes. The vector p holds one point only, so the refusal must come before the points
  // are read.
  ASSERT_TRUE(beyond_arena(8.0 * m * 21 * 19 * 20));
  axis.calls = 0;
  EXPECT_EQ(ynumde(&axis, &n, implicit_fn, &m, p.data(), &opt, out.data(), &st), 1);
  EXPECT_EQ(st, kNoMemory);
  EXPECT_EQ(axis.calls, 0);
  EXPECT_EQ(live_tables(), before);
}

}  // namespace
