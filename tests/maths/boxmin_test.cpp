// Minimisation of caller functions in boxes (boxes as (lower, upper) pairs).
#include "curve_functions.h"
#include "numeric_fixture.h"

namespace {

// Scalar functions: value, gradient and second derivatives.
Implicit quadratic(std::vector<double> c, double scale = 1) {
  const int n = (int)c.size();
  return Implicit(n, 1, [=](const double* x, double* v, double* g, double* h) {
    v[0] = 0;
    std::fill(h, h + n * n, 0.0);
    for (int i = 0; i < n; ++i) {
      v[0] += scale * (x[i] - c[i]) * (x[i] - c[i]);
      g[i] = 2 * scale * (x[i] - c[i]);
      h[i + n * i] = 2 * scale;
    }
  });
}

struct Outcome {
  int32_t rc, status, reached;
  double minimum;
  std::vector<double> point;
};

Outcome minimise(Implicit& f, std::vector<double> start, std::vector<double> box, double threshold = -1,
             int32_t outer = 100, int32_t inner = 50) {
  int32_t n = (int32_t)start.size();
  Outcome r{0, -1, -1, kUntouched, std::vector<double>(n, kUntouched)};
  r.rc = ynolft(&f, &n, &outer, &inner, implicit_fn, &threshold, start.data(), box.data(), &r.reached, &r.minimum,
                r.point.data(), &r.status);
  return r;
}

TEST(BoxMinimisation, Quadratics) {
  struct Case {
    const char* what;
    std::vector<double> centre, start, box, point;
    double minimum;
  } cases[] = {
      {"minimum inside", {0.3, 0.6, 0.2}, {0.9, 0.1, 0.5}, {0, 1, 0, 1, 0, 1}, {0.3, 0.6, 0.2}, 0},
      {"minimum beyond a face", {2, 0.5}, {0.2, 0.2}, {0, 1, 0, 1}, {1, 0.5}, 1},
      {"start on a face, gradient out", {-1, 0.2}, {0, 0.7}, {0, 1, 0, 1}, {0, 0.2}, 1},
      {"beyond a corner", {-3, 4}, {0.5, 0.5}, {0, 1, 0, 1}, {0, 1}, 18},
      {"one variable", {0.25}, {0.75}, {0, 1}, {0.25}, 0},
  };
  for (const Case& c : cases) {
    Implicit f = quadratic(c.centre);
    Outcome r = minimise(f, c.start, c.box);
    EXPECT_EQ(r.rc, 0) << c.what;
    EXPECT_EQ(r.status, 0) << c.what;
    EXPECT_EQ(r.reached, 0) << c.what;
    EXPECT_NEAR(r.minimum, c.minimum, 1e-12) << c.what;
    for (size_t i = 0; i < c.point.size(); ++i) EXPECT_NEAR(r.point[i], c.point[i], 1e-12) << c.what << " " << i;
    EXPECT_EQ(f.sets[0], 7);
  }
}

TEST(BoxMinimisation, Threshold) {
  // Already below the threshold: one evaluation, the start point.
  Implicit f = quadratic({0.5, 0.5});
  Outcome r = minimise(f, {0.5, 0.5}, {0, 1, 0, 1}, 1e-3);
  EXPECT_EQ(r.rc, 0);
  EXPECT_EQ(r.reached, 1);
  EXPECT_EQ(f.calls, 1);
  EXPECT_EQ(r.point[0], 0.5);
  // Reached after a step: the point delivered is the one whose value met it.
  Implicit g = quadratic({0.5, 0.5});
  r = minimise(g, {0.9, 0.2}, {0, 1, 0, 1}, 1e-3);
  EXPECT_EQ(r.rc, 0);
  EXPECT_EQ(r.reached, 1);
  double fx = (r.point[0] - 0.5) * (r.point[0] - 0.5) + (r.point[1] - 0.5) * (r.point[1] - 0.5);
  EXPECT_NEAR(fx, r.minimum, 1e-15);
  EXPECT_LE(fx, 1e-3);
  // ynolfo never reports reaching -1e-15 on a non-negative function.
  Implicit h = quadratic({0.1, 0.4});
  int32_t n = 2, st = -1;
  double start[2] = {0.6, 0.6}, box[4] = {0, 1, 0, 1}, p[2];
  EXPECT_EQ(ynolfo(&h, &n, implicit_fn, start, box, p, &st), 0);
  EXPECT_NEAR(p[0], 0.1, 1e-12);
  EXPECT_NEAR(p[1], 0.4, 1e-12);
}

TEST(BoxMinimisation, HarderFunctions) {
  // A valley: damping and many Newton steps.
  Implicit valley(2, 1, [](const double* x, double* v, double* g, double* h) {
    const double a = 1 - x[0], b = x[1] - x[0] * x[0];
    v[0] = a * a + 10 * b * b;
    g[0] = -2 * a - 40 * b * x[0];
    g[1] = 20 * b;
    h[0] = 2 - 40 * (x[1] - 3 * x[0] * x[0]);
    h[1] = h[2] = -40 * x[0];
    h[3] = 20;
  });
  Outcome r = minimise(valley, {-1.2, 1}, {-2, 2, -2, 2});
  EXPECT_EQ(r.status, 0);
  EXPECT_NEAR(r.point[0], 1, 1e-6);
  EXPECT_NEAR(r.point[1], 1, 1e-6);
  // Concave in a box of negative coordinates: Newton climbs, the line and
  // gradient searches take over (their smallest cut must stay positive
  // although the first upper bound is negative) and the run ends in the box
  // below the start value.
  Implicit bowl = quadratic({-1.8, -1.7}, -1);
  r = minimise(bowl, {-1.9, -1.6}, {-3, -1, -3, -1});
  EXPECT_LE(r.rc, 1);
  EXPECT_LT(bowl.calls, 2000);
  const double fs = -(0.1 * 0.1 + 0.1 * 0.1);
  EXPECT_LT(r.minimum, fs);
  EXPECT_NEAR(r.minimum, -((r.point[0] + 1.8) * (r.point[0] + 1.8) + (r.point[1] + 1.7) * (r.point[1] + 1.7)), 1e-12);
  for (double x : r.point) EXPECT_TRUE(x >= -3 && x <= -1);
  // A singular Newton system: the coordinate descent finishes.
  Implicit ridge(2, 1, [](const double* x, double* v, double* g, double* h) {
    const double s = x[0] + x[1] - 1;
    v[0] = s * s, g[0] = g[1] = 2 * s, h[0] = h[1] = h[2] = h[3] = 2;
  });
  r = minimise(ridge, {0.9, 0.8}, {0, 1, 0, 1});
  EXPECT_EQ(r.rc, 0);
  EXPECT_LT(r.minimum, 1e-2);
  // A linear function: no usable diagonal, 4702 with the results written.
  Implicit line(1, 1, [](const double* x, double* v, double* g, double* h) { v[0] = x[0], g[0] = 1, h[0] = 0; });
  r = minimise(line, {0.5}, {0, 1});
  EXPECT_EQ(r.rc, 1);
  EXPECT_EQ(r.status, kSingularNewton);
  EXPECT_EQ(r.reached, 0);
  EXPECT_EQ(r.minimum, 0.5);
  EXPECT_EQ(r.point[0], 0.5);
  // The outer limit: 4701, results written.
  Implicit far = quadratic({0.9});
  r = minimise(far, {0.1}, {0, 1}, -1, 1);
  EXPECT_EQ(r.rc, 1);
  EXPECT_EQ(r.status, kNoConvergence);
  EXPECT_NE(r.minimum, kUntouched);
}

TEST(BoxMinimisation, Failures) {
  struct Case {
    std::vector<double> start, box;
  } cases[] = {{{0.5, 0.5}, {1, 0, 0, 1}}, {{1.5, 0.5}, {0, 1, 0, 1}}, {{}, {}}, {std::vector<double>(21, 0.0), {}}};
  for (Case& c : cases) {
    Implicit f = quadratic(std::vector<double>(std::max<size_t>(c.start.size(), 1), 0.0));
    if (c.box.empty()) c.box.assign(2 * std::max<size_t>(c.start.size(), 1), 0.0);
    Outcome r = minimise(f, c.start, c.box);
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.status, kBadArgument);
    EXPECT_EQ(f.calls, 0);
    EXPECT_EQ(r.minimum, kUntouched);
  }
  Implicit f = quadratic({0.5});
  f.fail_with = 99;
  Outcome r = minimise(f, {0.2}, {0, 1});
  EXPECT_EQ(r.rc, 1);
  EXPECT_EQ(r.status, 99);
  EXPECT_EQ(r.minimum, kUntouched);
}

TEST(BoxMinimisation, StepShortening) {
  int32_t n = 2;
  double p[2] = {0.5, 0.5}, w[2] = {1, 0.25}, box[4] = {0, 1, 0, 1}, q[2];
  EXPECT_EQ(wpondv(&n, p, w, box, q), 0);
  EXPECT_EQ(q[0], 0.0);  // put exactly on its bound
  EXPECT_DOUBLE_EQ(q[1], 0.375);
  double inside[2] = {0.1, -0.1};
  wpondv(&n, p, inside, box, q);
  EXPECT_DOUBLE_EQ(q[0], 0.4);
  EXPECT_DOUBLE_EQ(q[1], 0.6);
  // Coordinates already beyond their bound in the step's direction stay.
  double out[2] = {-0.5, 0.5}, up[2] = {1, 0};
  wpondv(&n, out, up, box, q);
  EXPECT_EQ(q[0], -0.5);
}

TEST(BoxMinimisation, CoordinateDescent) {
  Implicit f = quadratic({0.2, 0.7});
  int32_t n = 2, st = -1;
  double x[2] = {0.9, 0.1}, box[4] = {0, 1, 0, 1}, p[2];
  ASSERT_EQ(wnolfo(&f, &n, implicit_fn, x, box, p, &st), 0);
  EXPECT_NEAR(p[0], 0.2, 1e-12);
  EXPECT_NEAR(p[1], 0.7, 1e-12);
  Implicit flat(1, 1, [](const double* x, double* v, double* g, double* h) { v[0] = x[0], g[0] = 1, h[0] = 0; });
  n = 1;
  EXPECT_EQ(wnolfo(&flat, &n, implicit_fn, x, box, p, &st), 1);
  EXPECT_EQ(st, kNoDiagonal);
  // A step that crosses the middle of the interval to the far bound leaves
  // the coordinate on that bound, the constrained minimum.
  Implicit beyond = quadratic({-0.5});
  double from[1] = {0.9}, unit[2] = {0, 1};
  ASSERT_EQ(wnolfo(&beyond, &n, implicit_fn, from, unit, p, &st), 0);
  EXPECT_EQ(p[0], 0.0);
  // A start outside the box is not refused: the pass brings it in.
  Implicit g = quadratic({0.2, 0.7});
  n = 2;
  double outside[2] = {1.5, 0.5};
  ASSERT_EQ(wnolfo(&g, &n, implicit_fn, outside, box, p, &st), 0);
  EXPECT_EQ(st, 0);
  EXPECT_NEAR(p[0], 0.2, 1e-12);
  EXPECT_NEAR(p[1], 0.7, 1e-12);
  // More variables than the state holds is refused.
  n = 21;
  EXPECT_EQ(wnolfo(&g, &n, implicit_fn, outside, box, p, &st), 1);
  EXPECT_EQ(st, kBadArgument);
}

}  // namespace
