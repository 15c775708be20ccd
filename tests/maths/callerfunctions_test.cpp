/*
 * Evaluates polynomials and trigonometric or hyperbolic expressions through routines that share
 * one calling form, and compares the results with formulas written out by hand. A call passes a
 * coefficient record, a point count, the points and a bit set: bit 1 asks for the value, bit 2 for
 * first derivatives, bit 4 for second ones, and so on. What was asked for comes back packed in the
 * output array. Success returns 0 with status 0; a refused request returns 1 with a code in the
 * status.
 */
#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "numeric_fixture.h"

TEST(CallerFunctions, PolynomialOfOneVariable) {
  // P(t) = 1 + 2t + 3t^2 + 4t^3 + 5t^4.
  const auto rec = ynf1po_record({1, 2, 3, 4, 5}, 0);
  // Returns derivative d of P from a table of closed forms, so d must stay within 0 to 4.
  auto P = [](double t, int d) {
    const double v[5] = {1 + 2 * t + 3 * t * t + 4 * t * t * t + 5 * t * t * t * t,
                         2 + 6 * t + 12 * t * t + 20 * t * t * t, 6 + 24 * t + 60 * t * t, 24 + 120 * t, 120};
    return v[d];
  };
  const double pts[3] = {0.5, -1.0, 2.0};
  int32_t m = 3, set = 3, status = -1;
  double out[16];
  ASSERT_EQ(ynf1po(rec.data(), &m, pts, &set, out, &status), 0);
  EXPECT_EQ(status, 0);
  for (int p = 0; p < 3; ++p) {  // value, first derivative, point after point
    EXPECT_DOUBLE_EQ(out[2 * p], P(pts[p], 0));
    EXPECT_DOUBLE_EQ(out[2 * p + 1], P(pts[p], 1));
  }
  m = 1;
  // 31 = 1 + 2 + 4 + 8 + 16 asks for the value and four derivatives of one point.
  set = 31;
  ASSERT_EQ(ynf1po(rec.data(), &m, pts, &set, out, &status), 0);
  for (int d = 0; d <= 4; ++d) EXPECT_DOUBLE_EQ(out[d], P(0.5, d)) << d;
  set = 2;  // the first derivative alone
  // Output is packed without gaps, so the lone derivative lands in out[0]; the 99 shows that no
  // second number is written.
  out[1] = 99;
  ynf1po(rec.data(), &m, pts, &set, out, &status);
  EXPECT_DOUBLE_EQ(out[0], P(0.5, 1));
  EXPECT_EQ(out[1], 99.0);

  // Scaled: P(s x + o), s P'(t), s^2 P''(t).
  const double s = 3, o = -0.25;
  const auto scaled = ynf1po_record({1, 2, 3, 4, 5}, 1, s, o);
  set = 7;
  ynf1po(scaled.data(), &m, pts, &set, out, &status);
  // The inner variable is 3 * 0.5 - 0.25 = 1.25, and the chain rule adds one factor s per
  // derivative order.
  const double t = s * 0.5 + o;
  EXPECT_DOUBLE_EQ(out[0], P(t, 0));
  EXPECT_DOUBLE_EQ(out[1], s * P(t, 1));
  EXPECT_DOUBLE_EQ(out[2], s * s * P(t, 2));

  // A constant: every derivative is 0.
  const auto constant = ynf1po_record({7}, 0);
  set = 15;
  ynf1po(constant.data(), &m, pts, &set, out, &status);
  EXPECT_EQ(out[0], 7.0);
  EXPECT_EQ(out[1], 0.0);
  EXPECT_EQ(out[3], 0.0);
}

TEST(CallerFunctions, PolynomialOfTwoVariables) {
  // P(u, v) = 1 + 2u + 3v + 4uv + 5u^2 v (nu = 3, nv = 2), scaled.
  const double su = 2, ou = 1, sv = -1, ov = 0.5;
  // Two doubles hold the four header integers, then come six coefficients and the scale and offset
  // of each variable.
  std::vector<double> rec(2 + 6 + 4);
  const int32_t head[4] = {1, 0, 3, 2};
  std::memcpy(rec.data(), head, 16);
  const double c[6] = {1, 2, 0, 3, 4, 5};  // u^i v^j at i + 3 j
  for (int i = 0; i < 6; ++i) rec[2 + i] = c[i];
  rec[8] = su;
  rec[9] = ou;
  rec[10] = sv;
  rec[11] = ov;
  const double pts[2] = {0.3, -0.7};
  const double u = su * pts[0] + ou, v = sv * pts[1] + ov;
  int32_t m = 1, set = 7, status = -1;
  double out[6];
  ASSERT_EQ(ynf2po(rec.data(), &m, pts, &set, out, &status), 0);
  // Order of the six results: value, d/dx, d/dy, d2/dx2, d2/dxdy, d2/dy2. The last is 0 because v
  // occurs only to the first power.
  const double want[6] = {1 + 2 * u + 3 * v + 4 * u * v + 5 * u * u * v,
                          su * (2 + 4 * v + 10 * u * v),
                          sv * (3 + 4 * u + 5 * u * u),
                          su * su * (10 * v),
                          su * sv * (4 + 10 * u),
                          0};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(out[i], want[i], 1e-12) << i;
}

TEST(CallerFunctions, TrigonometricAndHyperbolicExpressions) {
  const double c[4] = {1.5, -0.5, 2, 0.25}, t = 0.7;
  double pts[5] = {t, 9, 9, 9, 9}, out[6] = {0, 0, 0, 77, 77, 77};
  int32_t m = 5, set = 7, status = -1;
  ASSERT_EQ(wnf1sc(c, &m, pts, &set, out, &status), 0);
  EXPECT_DOUBLE_EQ(out[0], c[0] * std::sin(t) + c[1] * std::cos(t) + c[2] * std::sin(t) * std::cos(t) + c[3]);
  // The product sin t cos t is sin(2t) / 2, hence cos(2t) here and -2 sin(2t) in the next
  // derivative.
  EXPECT_DOUBLE_EQ(out[1], c[0] * std::cos(t) - c[1] * std::sin(t) + c[2] * std::cos(2 * t));
  EXPECT_DOUBLE_EQ(out[2], -c[0] * std::sin(t) - c[1] * std::cos(t) - 2 * c[2] * std::sin(2 * t));
  EXPECT_EQ(out[3], 77.0);  // the first point only, whatever m is
  ASSERT_EQ(wnf1sh(c, &m, pts, &set, out, &status), 0);
  EXPECT_DOUBLE_EQ(out[1], c[0] * std::cosh(t) + c[1] * std::sinh(t) + c[2] * std::cosh(2 * t));
  EXPECT_DOUBLE_EQ(out[2], c[0] * std::sinh(t) + c[1] * std::cosh(t) + 2 * c[2] * std::sinh(2 * t));
}

// Refused calls set their status and write nothing.
TEST(CallerFunctions, RefusedSetsAndCountsWriteNothing) {
  const auto rec = [] {
    std::vector<double> r(4);
    const int32_t head[2] = {1, 0};
    std::memcpy(r.data(), head, 8);
    r[1] = 3;
    return r;
  }();
  std::vector<double> rec2(2 + 1 + 4, 0);
  const int32_t head2[4] = {0, 0, 1, 1};
  std::memcpy(rec2.data(), head2, 16);
  const double c[4] = {1, 1, 1, 1}, pt[2] = {0.5, 0.5};
  struct Case {
    const char* what;
    KovNumFunction f;
    const void* record;
    int32_t m, set, status;
  };
  // One unsupported bit refuses the whole call, even beside a valid one (33 = 32 + 1, 9 = 8 + 1).
  // Sets 2 and 6 fail because they lack bit 1, the value.
  const Case cases[] = {
      {"ynf1po m 0", ynf1po, rec.data(), 0, 1, 4712},   {"ynf1po bit 32", ynf1po, rec.data(), 1, 33, 4715},
      {"ynf2po m 0", ynf2po, rec2.data(), 0, 1, 4712},  {"ynf2po bit 8", ynf2po, rec2.data(), 1, 9, 4715},
      {"wnf1sc set 2", wnf1sc, c, 1, 2, 4715},          {"wnf1sh set 6", wnf1sh, c, 1, 6, 4715},
  };
  for (const Case& k : cases) {
    double out[4] = {5, 5, 5, 5};
    int32_t status = 0;
    EXPECT_EQ(k.f(k.record, &k.m, pt, &k.set, out, &status), 1) << k.what;
    EXPECT_EQ(status, k.status) << k.what;
    EXPECT_EQ(out[0], 5.0) << k.what;
  }
  double out[2] = {5, 5};
  // An empty set is no error: the call succeeds, resets the status from 3 to 0 and writes no
  // value.
  int32_t m = 1, set = 0, status = 3;
  EXPECT_EQ(ynf1po(rec.data(), &m, pt, &set, out, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out[0], 5.0);
}
