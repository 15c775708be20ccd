#include <cmath>

#include "maths_fixture.h"

namespace {
double linear(const double* x) { return *x - 2; }
double one(const double*) { return 1; }
double cubic(const double* x) { return *x * *x * *x - 2; }
double cubic_slope(const double* x) { return 3 * *x * *x; }
double shifted(const double* x, void* p) { return std::exp(*x) - *static_cast<double*>(p); }
double shifted_slope(const double* x, void*) { return std::exp(*x); }
double square(const double* x) { return *x * *x - 2; }
double square_slope(const double* x) { return 2 * *x; }
int g_evaluations = 0;
double counted(const double* x) {
  ++g_evaluations;
  return std::exp(*x) - 3 - *x;
}
double counted_slope(const double* x) { return std::exp(*x) - 1; }
double counted_linear(const double* x) {
  ++g_evaluations;
  return *x - 2;
}
double no_root(const double* x) { return *x * *x + 1; }
double square_w(const double* x, double* w) {
  *w = 4;
  return square(x);
}
double scaled(const double* x, void* p, double* w) {
  *w = 1e6;
  return shifted(x, p);
}

TEST(RootFinders, BracketingSolver) {
  double x0 = 0, x1 = 3, tol = 1e-12;
  int32_t status = -1;
  EXPECT_EQ(panter(&linear, &one, &x0, &x1, &tol, &status), 2.0);
  EXPECT_EQ(status, 0);
  double a = 0, b = 2;
  EXPECT_NEAR(panter(&cubic, &cubic_slope, &a, &b, &tol, &status), std::cbrt(2.0), 1e-12);
  EXPECT_EQ(status, 0);
  double f0 = 1, f1 = 2;
  status = 0;
  pantes(&linear, &one, &x0, &x1, &f0, &f1, &tol, &status);
  EXPECT_EQ(status, 2);
  // No sign change from 3 to 4: F is looked at on both points, nothing more
  // is done, and the answer is the first point.
  double above0 = 3, above1 = 4;
  g_evaluations = 0;
  status = 0;
  EXPECT_EQ(panter(&counted_linear, &one, &above0, &above1, &tol, &status), 3.0);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(g_evaluations, 2);
  // Through the caller's argument, with and without the scale value.
  double target = 5, w = 0, lo = 0, hi = 3, flo = 1 - target, fhi = std::exp(3.0) - target;
  int32_t no = 0, yes = kov::kTrue;
  status = 0;
  double r = pantet(reinterpret_cast<kov_root_function>(&shifted), &shifted_slope, &target, &no, &lo, &hi, &flo,
                    &fhi, &w, &tol, &status);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(r, std::log(5.0), 1e-12);
  status = 0;
  r = pantet(reinterpret_cast<kov_root_function>(&scaled), &shifted_slope, &target, &yes, &lo, &hi, &flo, &fhi, &w,
             &tol, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(w, 1e6);
  EXPECT_NEAR(r, std::log(5.0), 1e-6);
  // The scale value alone: F**2 <= |W| TOL ends the search.
  double s0 = 1, s1 = 2, g0 = -1, g1 = 2, ws = 0, tw = 1e-20;
  status = 0;
  r = pantis(&square_w, &square_slope, &s0, &s1, &g0, &g1, &ws, &tw, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ws, 4.0);
  EXPECT_LE((r * r - 2) * (r * r - 2), 4 * tw);
}

TEST(RootFinders, IntervalSolver) {
  double a = 0, b = 2, x = 1, tol = 1e-13;
  int32_t status = 0;
  EXPECT_NEAR(exter(&square, &square_slope, &a, &b, &x, &tol, &status), std::sqrt(2.0), 1e-12);
  EXPECT_EQ(status, 0);
  // No root: the end with the smaller |F| (both 2 here).
  double lo = -1, hi = 1, x0 = 0.3;
  status = 0;
  const double end = exter(&no_root, &square_slope, &lo, &hi, &x0, &tol, &status);
  // The iterate ends just left of 0, so -1 is tried first; the tie goes to
  // the second end tried.
  EXPECT_EQ(end, 1.0);
  // First-step mode stops early, short of the root.
  // First-step mode stops after one step: fewer evaluations than a full solve.
  double c0 = 0.2, c1 = 3;
  g_evaluations = 0;
  status = 0;
  const double full = exter(&counted, &counted_slope, &a, &c1, &c0, &tol, &status);
  EXPECT_NEAR(std::exp(full) - 3 - full, 0, 1e-12);
  const int full_count = g_evaluations;
  g_evaluations = 0;
  status = 1;
  exter(&counted, &counted_slope, &a, &c1, &c0, &tol, &status);
  EXPECT_LT(g_evaluations, full_count);
  // Through the caller's argument.
  double target = 5, s0 = 1;
  int32_t no = 0, first = 0;
  status = 0;
  double l0 = 0, l3 = 3;
  const double r = extet(reinterpret_cast<kov_root_function>(&shifted), &shifted_slope, &target, &no, &l0, &l3, &s0,
                         &tol, nullptr, &first, &status);
  EXPECT_NEAR(r, std::log(5.0), 1e-12);
  // With the solver's own scale value.
  double tw = 1e-24;
  status = 0;
  const double rw = extes(&square_w, &square_slope, &a, &b, &x, &tw, &status);
  EXPECT_EQ(status, 0);
  EXPECT_LE((rw * rw - 2) * (rw * rw - 2), 4 * tw);
}
}  // namespace
