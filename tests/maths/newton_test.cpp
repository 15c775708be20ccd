#include <cmath>

#include "maths_fixture.h"

namespace {
double g_target = 0;
int g_calls = 0;

// f(x) = (x - target)**2 / 2 + x**4 / 4 in one variable, without E.
int32_t quadratic(double* x, double* g, double* d, double* h, const int32_t*, int32_t*) {
  ++g_calls;
  g[0] = (x[0] - g_target) + x[0] * x[0] * x[0];
  d[0] = 1;
  h[0] = 1 + 3 * x[0] * x[0];
  return 0;
}

// A gradient with a zero second derivative.
int g_flat_calls = 0;
int32_t flat_curvature(double*, double* g, double* d, double* h, const int32_t*, int32_t*) {
  ++g_flat_calls;
  g[0] = 1;
  d[0] = 1;
  h[0] = 0;
  return 0;
}

// Two variables with the extra vector (zero: plain Newton).
int32_t bowl(double* x, double* g, double* d, double* h, double* e, const int32_t*, int32_t*) {
  g[0] = 4 * (x[0] - 0.25) + (x[1] - 0.5);
  g[1] = (x[0] - 0.25) + 2 * (x[1] - 0.5);
  d[0] = d[1] = 1;
  h[0] = 4;
  h[2] = 1;  // upper triangle only
  h[3] = 2;
  for (int i = 0; i < 4; ++i) e[i] = 0;
  return 0;
}

TEST(Newton, ClampedAtABoundFailsAfterFourSteps) {
  g_target = 1.5 + 1.5 * 1.5 * 1.5;  // minimum at x = 1.5
  double x = 0.5, lo = 0, hi = 1, eps = 1e-20;
  int32_t n = 1, mode = 2, ier = 0;
  g_calls = 0;
  dextes(reinterpret_cast<kov_dextes_function>(&quadratic), &x, &lo, &hi, &n, &mode, &eps, &ier);
  EXPECT_EQ(ier, 1);
  EXPECT_EQ(x, 1.0);
  EXPECT_EQ(g_calls, 4);
}

TEST(Newton, ConvergesInsideTheBounds) {
  g_target = 0.3 + 0.3 * 0.3 * 0.3;
  double x = 0.9, lo = 0, hi = 1, eps = 1e-24;
  int32_t n = 1, mode = 2, ier = 0;
  dextes(reinterpret_cast<kov_dextes_function>(&quadratic), &x, &lo, &hi, &n, &mode, &eps, &ier);
  EXPECT_EQ(ier, 0);
  EXPECT_NEAR(x, 0.3, 1e-12);

  double xy[2] = {0, 0}, lo2[2] = {-1, -1}, hi2[2] = {1, 1};
  int32_t n2 = 2, mode1 = 1;
  dextes(reinterpret_cast<kov_dextes_function>(&bowl), xy, lo2, hi2, &n2, &mode1, &eps, &ier);
  EXPECT_EQ(ier, 0);
  EXPECT_NEAR(xy[0], 0.25, 1e-12);
  EXPECT_NEAR(xy[1], 0.5, 1e-12);

  // A Newton matrix with no inverse gives no step: the iteration ends there
  // with IER 1 and X at its starting point.
  double flat = 0.4;
  g_flat_calls = 0;
  dextes(reinterpret_cast<kov_dextes_function>(&flat_curvature), &flat, &lo, &hi, &n, &mode, &eps, &ier);
  EXPECT_EQ(ier, 1);
  EXPECT_EQ(flat, 0.4);
  EXPECT_EQ(g_flat_calls, 1);

  int32_t eleven = 11;
  double big[11] = {};
  dextes(reinterpret_cast<kov_dextes_function>(&quadratic), big, big, big, &eleven, &mode, &eps, &ier);
  EXPECT_EQ(ier, 1);
}
}  // namespace
