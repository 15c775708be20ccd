// Correction of predicted points onto implicit curves.
#include "curve_functions.h"
#include "numeric_fixture.h"

namespace {

double residual(Implicit& f, const double* x) {
  std::vector<double> v(f.k), g(f.k * f.n), h(f.k * f.n * f.n);
  f.eval(x, v.data(), g.data(), h.data());
  double s = 0;
  for (double a : v) s += a * a;
  return s;
}

TEST(PointCorrection, PlaneCircle) {
  Implicit c = circle();
  int32_t n = 2, method = 1, st = -1;
  const double tol = 1e-24;
  double d[2] = {0, 1}, cur[2] = {1, 0}, p[2] = {1.1, 0.05}, w[2] = {0.3, 0.3}, out[2];
  ASSERT_EQ(wncgcv(&c, &n, implicit_fn, &tol, &method, d, cur, p, w, out, &st), 0);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(out[1], 0.05);  // moved along the normal of D only
  EXPECT_NEAR(out[0], std::sqrt(1 - 0.0025), 1e-15);
  // Already on the curve: accepted after the second evaluation.
  Implicit on = circle();
  double q[2] = {0.6, 0.8};
  ASSERT_EQ(wncgcv(&on, &n, implicit_fn, &tol, &method, d, cur, q, w, out, &st), 0);
  EXPECT_EQ(on.calls, 2);
  EXPECT_EQ(out[0], 0.6);
  // D along the gradient: phi = 0 at once, the prediction is delivered
  // (4702) and accepted when it is on the curve, not when it is off.
  double dn[2] = {1, 0}, on_curve[2] = {1, 0}, off[2] = {1.1, 0};
  ASSERT_EQ(wncgcv(&on, &n, implicit_fn, &tol, &method, dn, cur, on_curve, w, out, &st), 0);
  EXPECT_EQ(out[0], 1.0);
  EXPECT_EQ(wncgcv(&on, &n, implicit_fn, &tol, &method, dn, cur, off, w, out, &st), 1);
  EXPECT_EQ(st, kNoSolution);
  double r2 = 0, box[4] = {0.8, 1.4, -0.3, 0.3};
  EXPECT_EQ(wncgf2(&on, implicit_fn, dn, off, box, out, &r2, &st), 1);
  EXPECT_EQ(st, kSingularNewton);
  EXPECT_NEAR(r2, 0.21 * 0.21, 1e-15);
  // Too far: an iterate leaves the box.
  double far[2] = {3, 0}, small[2] = {0.1, 0.1};
  EXPECT_EQ(wncgcv(&on, &n, implicit_fn, &tol, &method, d, cur, far, small, out, &st), 1);
  EXPECT_EQ(st, kNoSolution);
  // A failing function keeps its status.
  on.fail_with = 55;
  EXPECT_EQ(wncgcv(&on, &n, implicit_fn, &tol, &method, d, cur, p, w, out, &st), 1);
  EXPECT_EQ(st, 55);
}

TEST(PointCorrection, SpaceCircleBothMethods) {
  const double tol = 1e-24;
  for (int32_t method : {0, 1}) {
    Implicit c = circle3();
    int32_t n = 3, st = -1;
    const double a = 0.3;
    double cur[3] = {std::cos(a), std::sin(a), 0}, d[3] = {-std::sin(a), std::cos(a), 0};
    double p[3] = {cur[0] + 0.1 * d[0] + 0.01, cur[1] + 0.1 * d[1] - 0.02, 0.015};
    double w[3] = {0.2, 0.2, 0.2}, out[3];
    ASSERT_EQ(wncgcv(&c, &n, implicit_fn, &tol, &method, d, cur, p, w, out, &st), 0) << method;
    EXPECT_LE(residual(c, out), tol);
    if (method == 0) {
      // On the hyperplane through P normal to D.
      EXPECT_NEAR((out[0] - p[0]) * d[0] + (out[1] - p[1]) * d[1], 0, 1e-15);
      EXPECT_EQ(c.sets[0], 3);
    } else {
      EXPECT_EQ(c.sets[0], 2);  // the Jacobian at C
    }
  }
}

TEST(PointCorrection, OnTwoZeroSets) {
  // The unit circle and the line x = y: (1/sqrt 2, 1/sqrt 2).
  Implicit c = circle();
  auto line = [](const void*, const int32_t*, const double* x, const int32_t* one, const void*, const int32_t* set,
                 double* out, int32_t*) -> int32_t {
    EXPECT_EQ(*one, 1);
    EXPECT_EQ(*set, 3);
    out[0] = x[0] - x[1], out[1] = 1, out[2] = -1;
    return 0;
  };
  int32_t n = 2, st = -1;
  double p[2] = {0.8, 0.6}, box[4] = {0, 1, 0, 1}, out[2];
  ASSERT_EQ(wnccne(&n, &c, implicit_fn, nullptr, line, nullptr, nullptr, p, box, out, &st), 0);
  EXPECT_NEAR(out[0], std::sqrt(0.5), 1e-15);
  EXPECT_NEAR(out[1], std::sqrt(0.5), 1e-15);
  double tight[4] = {0.75, 0.85, 0.55, 0.65};
  EXPECT_EQ(wnccne(&n, &c, implicit_fn, nullptr, line, nullptr, nullptr, p, tight, out, &st), 1);
  EXPECT_EQ(st, kLeftBox);
  n = 21;
  EXPECT_EQ(wnccne(&n, &c, implicit_fn, nullptr, line, nullptr, nullptr, p, box, out, &st), 1);
  EXPECT_EQ(st, kTooLarge);
}

}  // namespace
