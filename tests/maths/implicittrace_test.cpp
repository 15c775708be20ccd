// Tracing implicit curves in boxes.
#include <cstdio>

#include "curve_functions.h"
#include "numeric_fixture.h"

namespace {

// Points and directions are flat, n values per entry. Both stay empty when the trace is refused.
struct Traced {
  int32_t rc, status;
  std::vector<double> points, directions;
};

// Runs ynchem and copies its recorded result out, so that the tests work on plain vectors. start
// holds a point followed by a direction, and box the lower bounds followed by the upper ones.
Traced trace(Implicit& f, std::vector<double> start, std::vector<double> box, int32_t options, double s0,
             double min_step = 1e-6, double max_step = 0.5, int32_t record = 2 | 4, double tol = 1e-20) {
  const int n = f.n;
  std::vector<double> bounds(2 * n);
  // The first n entries are the minimal steps and the next n the maximal ones, one per coordinate.
  for (int i = 0; i < n; ++i) bounds[i] = min_step, bounds[n + i] = max_step;
  int32_t nn = n, result = -1, st = -1;
  Traced t;
  std::vector<double> steps(n, s0);  // one step, or one per coordinate
  t.rc = ynchem(&f, &nn, implicit_fn, &tol, start.data(), box.data(), bounds.data(), &options, steps.data(),
                &record, &result, &st);
  t.status = st;
  if (t.rc != 0) {
    // A refused trace must hand back no result, so there is nothing to release on this path.
    EXPECT_EQ(result, 0);
    return t;
  }
  // The kinds are the same bits as in record, so a kind that was not recorded is skipped. yncrea
  // gives the table and entry count of a kind, and yutrea copies the entries, counting from 1.
  for (int32_t kind : {2, 4}) {
    int32_t table = 0, count = 0, first = 1;
    if (!(record & kind)) continue;
    // These checks are EXPECT_EQ because the fatal ASSERT_ macros cannot be used in a function
    // that returns a value.
    EXPECT_EQ(yncrea(&result, &kind, &table, &count, &st), 0);
    std::vector<double>& v = kind == 2 ? t.points : t.directions;
    v.resize((size_t)count * n);
    EXPECT_EQ(yutrea(&table, &first, &count, v.data(), &st), 0);
  }
  // Releases the result. The tests that compare live_tables() before and after depend on this
  // call.
  EXPECT_EQ(yncend(&result, &st), 0);
  return t;
}

TEST(ImplicitTrace, UnitCircleClosesInEveryStepMode) {
  const int before = live_tables();
  // The meaning of s0 changes with the options: a step length for 2, a chord deviation for 4, a
  // turning angle for 8. The bit 32768 is added to a step mode and does not replace it.
  struct Mode {
    const char* what;
    int32_t options;
    double s0;
  } modes[] = {{"constant step", 2, 0.05},
               {"chord deviation", 4, 1e-4},
               {"turning angle", 8, 50},
               {"chord deviation, tangent differences", 4 | 32768, 1e-4}};
  for (const Mode& m : modes) {
    Implicit c = circle();
    Traced t = trace(c, {1, 0, 0, 1}, {-2, -2, 2, 2}, m.options, m.s0);
    ASSERT_EQ(t.rc, 0) << m.what << " " << t.status;
    const size_t count = t.points.size() / 2;
    // The test stops here on a short trace, as the indices 2 * count - 2 and the loops below need
    // points to work on.
    ASSERT_GT(count, 10u) << m.what;
    // The trace closes: the last point is the start point.
    EXPECT_EQ(t.points[2 * count - 2], 1.0) << m.what;
    EXPECT_EQ(t.points[2 * count - 1], 0.0) << m.what;
    double worst = 0, worst_dir = 0, longest = 0;
    for (size_t i = 0; i < count; ++i) {
      const double x = t.points[2 * i], y = t.points[2 * i + 1];
      worst = std::max(worst, std::fabs(std::hypot(x, y) - 1));
      // Chords need a following point, so the last point is left out; its direction is not
      // compared either.
      if (i + 1 < count) {
        longest = std::max(longest, std::hypot(t.points[2 * i + 2] - x, t.points[2 * i + 3] - y));
        // Counter-clockwise unit directions along the curve.
        worst_dir = std::max(worst_dir, std::fabs(t.directions[2 * i] + y) + std::fabs(t.directions[2 * i + 1] - x));
      }
    }
    // The angle covered: one full turn.
    double turn = 0;
    // atan2 of the cross and dot products is the signed angle between successive radius vectors.
    // The sum is 2 pi only for a single counter-clockwise turn: a second lap would give 4 pi, and
    // a reversed trace a negative sum.
    for (size_t i = 0; i + 1 < count; ++i)
      turn += std::atan2(t.points[2 * i] * t.points[2 * i + 3] - t.points[2 * i + 1] * t.points[2 * i + 2],
                         t.points[2 * i] * t.points[2 * i + 2] + t.points[2 * i + 1] * t.points[2 * i + 3]);
    EXPECT_NEAR(turn, 2 * kPi, 1e-9) << m.what;
    std::printf("implicit circle, %s: %zu points, worst |r - 1| %.3g, worst direction %.3g, longest chord %.3g\n",
                m.what, count, worst, worst_dir, longest);
    EXPECT_LT(worst, 1e-10) << m.what;
    EXPECT_LT(worst_dir, 1e-6) << m.what;
    // The limit is the default max_step of trace(), which binds the modes that choose their own
    // step length too.
    EXPECT_LE(longest, 0.5) << m.what;
  }
  EXPECT_EQ(live_tables(), before);
}

TEST(ImplicitTrace, LeavesTheBoxExactlyOnAFace) {
  // Each box cuts the circle once on the way from (1, 0): x >= 0 ends the trace at (0, 1), and y
  // <= 0.5 ends it at x = sqrt(1 - 0.25).
  struct Case {
    std::vector<double> box;
    double x, y;  // the exit point
    int axis;     // coordinate lying exactly on its bound
  } cases[] = {{{0, -2, 2, 2}, 0, 1, 0}, {{-2, -2, 2, 0.5}, std::sqrt(0.75), 0.5, 1}};
  for (const Case& c : cases) {
    Implicit f = circle();
    Traced t = trace(f, {1, 0, 0, 1}, c.box, 2, 0.07);
    ASSERT_EQ(t.rc, 0) << t.status;
    const size_t count = t.points.size() / 2;
    const double* last = t.points.data() + 2 * count - 2;
    // The coordinate on the face must equal the bound exactly, without tolerance; only the other
    // coordinate is subject to the accuracy of the correction.
    EXPECT_EQ(last[c.axis], c.axis == 0 ? c.x : c.y);
    EXPECT_NEAR(last[0], c.x, 1e-9);
    EXPECT_NEAR(last[1], c.y, 1e-9);
    for (size_t i = 0; i < count; ++i) {
      EXPECT_GE(t.points[2 * i], c.box[0]);
      EXPECT_LE(t.points[2 * i + 1], c.box[3]);
    }
  }
  // A circle in 3-D leaving through the face y = 0.5.
  Implicit c3 = circle3();
  Traced t = trace(c3, {1, 0, 0, 0, 1, 0}, {-2, -2, -1, 2, 0.5, 1}, 2, 0.05);
  ASSERT_EQ(t.rc, 0) << t.status;
  // With three coordinates per point, the last y is two places before the end and the last x
  // three.
  EXPECT_EQ(t.points[t.points.size() - 2], 0.5);
  EXPECT_NEAR(t.points[t.points.size() - 3], std::sqrt(0.75), 1e-9);
}

// The circle's function, failing (status 77) on the face x = 0 itself.
int32_t failing_on_face(const void* context, const int32_t* m, const double* x, const int32_t* set, double* out,
                        int32_t* status) {
  for (int32_t p = 0; p < *m; ++p)
    if (x[2 * p] == 0.0) {
      *status = 77;
      return 1;
    }
  return implicit_fn(context, m, x, set, out, status);
}

TEST(ImplicitTrace, AFailedCorrectionOnAFaceFindsNoBoundaryPoint) {
  // The boundary search cannot correct onto the face x = 0: it finds no
  // point there, the steps shrink and the trace stops before the face.
  Implicit f = circle();
  const int32_t n = 2, options = 2, record = 2;
  const double tol = 1e-20, start[4] = {1, 0, 0, 1}, box[4] = {0, -2, 2, 2}, bounds[4] = {1e-6, 1e-6, 0.5, 0.5},
               step = 0.07;
  int32_t result = -1, st = -1;
  // ynchem is called directly because trace() always passes implicit_fn. The call succeeds: status
  // 77 from the boundary search ends the trace but is not handed to the caller.
  ASSERT_EQ(ynchem(&f, &n, failing_on_face, &tol, start, box, bounds, &options, &step, &record, &result, &st), 0)
      << st;
  int32_t kind = 2, table = 0, count = 0, first = 1;
  ASSERT_EQ(yncrea(&result, &kind, &table, &count, &st), 0);
  std::vector<double> points((size_t)count * 2);
  ASSERT_EQ(yutrea(&table, &first, &count, points.data(), &st), 0);
  const double* last = points.data() + 2 * count - 2;
  // The last point lies strictly inside the box but close to the face, because the steps were
  // reduced before the trace gave up.
  EXPECT_GT(last[0], 0.0);
  EXPECT_LT(last[0], 1e-3);
  EXPECT_NEAR(std::hypot(last[0], last[1]), 1, 1e-9);
  EXPECT_EQ(yncend(&result, &st), 0);
}

TEST(ImplicitTrace, StepsShrinkWhereTheCurveEnds) {
  // y^2 = x^3 traced towards its cusp: the tangent turns back there.
  Implicit cusp(2, 1, [](const double* x, double* v, double* g, double* h) {
    v[0] = x[1] * x[1] - x[0] * x[0] * x[0];
    g[0] = -3 * x[0] * x[0], g[1] = 2 * x[1];
    h[0] = -6 * x[0], h[1] = h[2] = 0, h[3] = 2;
  });
  // At (1, 1) the gradient is (-3, 2), so the tangent is along (2, 3), of length sqrt(13). The
  // minus signs below send the trace towards the origin.
  const double d = std::sqrt(13.0);
  Traced t = trace(cusp, {1, 1, -2 / d, -3 / d}, {-2, -2, 2, 2}, 2, 0.05, 1e-4);
  ASSERT_EQ(t.rc, 0) << t.status;
  const size_t count = t.points.size() / 2;
  EXPECT_GT(count, 5u);
  const double* last = t.points.data() + 2 * count - 2;
  EXPECT_GE(last[0], -1e-3);  // within the residual tolerance of the cusp
  // The trace has to come within one step length, 0.05, of the cusp before it stops.
  EXPECT_LT(std::hypot(last[0], last[1]), 0.05);
}

TEST(ImplicitTrace, Refusals) {
  const int before = live_tables();
  // The statuses fall into three groups: kNoPath for valid input that yields no second point,
  // kTooLarge for option or record bits that are not accepted, and kBadArgument for steps, start
  // or box that do not fit. In the second case the minimal step of 0.2 already leaves a box
  // reaching only 0.05 from the start.
  struct Case {
    const char* what;
    std::vector<double> start, box;
    int32_t options, record;
    double min_step, s0;
    int32_t status;
  } cases[] = {
      {"start on a face heading out", {0, 1, -1, 0}, {0, -2, 2, 2}, 2, 2, 1e-6, 0.1, kNoPath},
      {"only the start traced", {1, 0, 0, 1}, {0.95, -0.05, 1.05, 0.05}, 2, 2, 0.2, 0.1, kNoPath},
      {"constant step mode of the parametric tracer", {1, 0, 0, 1}, {-2, -2, 2, 2}, 1, 2, 1e-6, 0.1, kTooLarge},
      {"curve parameter recorded", {1, 0, 0, 1}, {-2, -2, 2, 2}, 2, 3, 1e-6, 0.1, kTooLarge},
      {"points not recorded", {1, 0, 0, 1}, {-2, -2, 2, 2}, 2, 4, 1e-6, 0.1, kTooLarge},
      {"two step modes", {1, 0, 0, 1}, {-2, -2, 2, 2}, 6, 2, 1e-6, 0.1, kTooLarge},
      {"a refused option bit", {1, 0, 0, 1}, {-2, -2, 2, 2}, 2 | 64, 2, 1e-6, 0.1, kTooLarge},
      {"tangent differences in mode 2", {1, 0, 0, 1}, {-2, -2, 2, 2}, 2 | 32768, 2, 1e-6, 0.1, kTooLarge},
      {"a refused record bit", {1, 0, 0, 1}, {-2, -2, 2, 2}, 2, 2 | 65536, 1e-6, 0.1, kTooLarge},
      {"a step of 0", {1, 0, 0, 1}, {-2, -2, 2, 2}, 2, 2, 1e-6, 0, kBadArgument},
      {"a minimal step of 0", {1, 0, 0, 1}, {-2, -2, 2, 2}, 2, 2, 0, 0.1, kBadArgument},
      {"start off the curve", {1.1, 0, 0, 1}, {-2, -2, 2, 2}, 2, 2, 1e-6, 0.1, kBadArgument},
      {"start outside the box", {1, 0, 0, 1}, {-2, -2, 0.5, 2}, 2, 2, 1e-6, 0.1, kBadArgument},
      {"inverted box", {1, 0, 0, 1}, {-2, 2, 2, -2}, 2, 2, 1e-6, 0.1, kBadArgument},
  };
  for (const Case& c : cases) {
    Implicit f = circle();
    Traced t = trace(f, c.start, c.box, c.options, c.s0, c.min_step, 0.5, c.record);
    EXPECT_EQ(t.rc, 1) << c.what;
    EXPECT_EQ(t.status, c.status) << c.what;
  }
  Implicit f = circle();
  // A failure of the function at the start is passed on with its own status, unlike one met during
  // the boundary search.
  f.fail_with = 123;
  Traced t = trace(f, {1, 0, 0, 1}, {-2, -2, 2, 2}, 2, 0.1);
  EXPECT_EQ(t.status, 123);
  // Dimensions.
  std::vector<double> big(42, 1.0);
  int32_t n = 21, options = 2, record = 2, result = 0, st = 0;
  double tol = 1, s0 = 0.1;
  EXPECT_EQ(ynchem(&f, &n, implicit_fn, &tol, big.data(), big.data(), big.data(), &options, &s0, &record, &result,
                   &st), 1);
  EXPECT_EQ(st, kTooLarge);
  n = 1;
  EXPECT_EQ(ynchem(&f, &n, implicit_fn, &tol, big.data(), big.data(), big.data(), &options, &s0, &record, &result,
                   &st), 1);
  EXPECT_EQ(st, kBadArgument);
  EXPECT_EQ(live_tables(), before);
}

}  // namespace
