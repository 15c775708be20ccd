// The polynomial least-squares fit with its cached work table, and the
// limits of a straight spine from a box.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "kov/kovcurves.h"
#include "kov/legacy.h"
#include "kovfixtures.h"
#include "kovlxsystem.h"
#include "kovsweepfit.h"
#define KOV_TRACEHOOK_READER
#include "tracehook.h"

namespace {

namespace cv = kov::curves;

struct Fit : ::testing::Test {
  kov::fx::Model m;
  void SetUp() override { m.tolerance_set({1e-6, 1e-6, 1e-6, 1e-10, 1e-6, 1e-6, 1e-6, 1e-6, 1e-6, 1e-6, 1e-6, 1e-10}); }
  void TearDown() override {
    // Every test leaves the cached fit table freed.
    int32_t s[12];
    alolir(s);
    EXPECT_EQ(s[0], 0);
    EXPECT_TRUE(kov::fx::verify().empty());
  }
  static void release() {
    int32_t s[12];
    alolir(s);
    if (s[0] != 0) detes(&s[0]);
    s[1] = s[2] = 0;
    aloliw(s);
  }
};

int32_t run(std::vector<double> t, std::vector<double> v, int32_t ndim, int32_t& nc, int32_t ldc,
            std::vector<double>& c, double smooth = 0.0) {
  const int32_t np = static_cast<int32_t>(t.size());
  std::vector<double> w(t.size(), 1.0);
  const int32_t ldv = std::max(np, 1);
  int32_t status = -1;
  c.assign(static_cast<size_t>(std::max(ldc, 1)) * std::max(ndim, 1), -7.0);
  cocas(&smooth, t.data(), w.data(), v.data(), &np, &ldv, &ndim, &nc, &ldc, c.data(), &status);
  return status;
}

TEST_F(Fit, ChecksAndClosedForms) {
  std::vector<double> c;
  int32_t nc = 2;
  EXPECT_EQ(run({0, 2}, {1, 5}, 0, nc, 2, c), 23);
  nc = 3;
  EXPECT_EQ(run({0, 2}, {1, 5}, 1, nc, 2, c), 66);
  nc = 2;
  EXPECT_EQ(run({}, {0}, 1, nc, 2, c), 79);
  // Two points: the straight line through them.
  nc = 4;
  EXPECT_EQ(run({0, 2}, {1, 5}, 1, nc, 4, c), 0);
  EXPECT_EQ(nc, 2);
  EXPECT_DOUBLE_EQ(c[0], 1.0);
  EXPECT_DOUBLE_EQ(c[1], 2.0);
  // One point: the constant, for every coordinate.
  nc = 3;
  EXPECT_EQ(run({0.5}, {4, -3}, 2, nc, 3, c), 0);
  EXPECT_EQ(nc, 1);
  EXPECT_DOUBLE_EQ(c[0], 4.0);
  EXPECT_DOUBLE_EQ(c[3], -3.0);
  // Two points at one parameter: success, nothing written.
  nc = 2;
  EXPECT_EQ(run({1, 1}, {1, 5}, 1, nc, 2, c), 0);
  EXPECT_EQ(nc, 2);
  EXPECT_EQ(c[0], -7.0);
  EXPECT_EQ(c[1], -7.0);
}

// The general solver called directly with no coefficient (or a negative
// count) refuses with 65 and writes nothing; it used to size its tables by
// the count and throw.
TEST_F(Fit, GeneralSolverRefusesNoCoefficient) {
  const std::vector<double> t{0, 1, 2, 3}, w(4, 1.0), v{1, 2, 3, 4};
  std::vector<double> work(64, -7.0), c(4, -7.0);
  const double smooth = 0.0;
  const int32_t np = 4, ldv = 4, ndim = 3, ldc = 4;
  for (const int32_t count : {0, -1, -3}) {
    int32_t nc = count, status = -1;
    EXPECT_EQ(casac(&smooth, t.data(), w.data(), v.data(), &np, &ldv, &ndim, &nc, &ldc, work.data(), work.data() + 16,
                    work.data() + 32, c.data(), &status),
              0);
    EXPECT_EQ(status, 65) << count;
    EXPECT_EQ(nc, count);
    for (const double x : c) EXPECT_EQ(x, -7.0);
    for (const double x : work) EXPECT_EQ(x, -7.0);
  }
}

TEST_F(Fit, LeastSquaresAndInterpolation) {
  // A cubic sampled at 7 points is fitted exactly with 4 coefficients, in
  // each of two coordinates; with 6 coefficients requested of 3 points the
  // count comes back as 3 and the fit interpolates.
  std::vector<double> t, v(14);
  for (int i = 0; i < 7; ++i) {
    const double s = i / 6.0;
    t.push_back(s);
    v[i] = 1 - 2 * s + 3 * s * s * s;
    v[7 + i] = 0.5 + s * s;
  }
  std::vector<double> c;
  int32_t nc = 4;
  ASSERT_EQ(run(t, v, 2, nc, 5, c), 0);
  EXPECT_EQ(nc, 4);
  const double want[2][4] = {{1, -2, 0, 3}, {0.5, 0, 1, 0}};
  for (int d = 0; d < 2; ++d)
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(c[d * 5 + k], want[d][k], 1e-9) << d << " " << k;
  int32_t s[12];
  alolir(s);
  EXPECT_NE(s[0], 0);  // the table is kept for the next fit
  EXPECT_EQ(s[1], 2 * 16 + 7 * 7);
  nc = 6;
  ASSERT_EQ(run({0, 0.5, 1}, {2, 0, 2}, 1, nc, 6, c), 0);
  EXPECT_EQ(nc, 3);
  EXPECT_NEAR(c[0], 2, 1e-9);
  EXPECT_NEAR(c[1], -8, 1e-9);
  EXPECT_NEAR(c[2], 8, 1e-9);
  // More coordinates than coefficients go through the inverse.
  nc = 2;
  ASSERT_EQ(run({0, 0.5, 1}, {0, 1, 2, 1, 1, 1, 3, 2, 1}, 3, nc, 2, c), 0);
  EXPECT_NEAR(c[0], 0, 1e-9);
  EXPECT_NEAR(c[1], 2, 1e-9);
  EXPECT_NEAR(c[2], 1, 1e-9);
  EXPECT_NEAR(c[3], 0, 1e-9);
  EXPECT_NEAR(c[4], 3, 1e-9);
  EXPECT_NEAR(c[5], -2, 1e-9);
  release();
}

TEST_F(Fit, EndSlopeTermPullsTheLineToTheEndChords) {
  // A line fitted to a bent polyline: the end-slope term moves the slope
  // toward that of the first and last chords (both 2 here, the fit's own
  // slope being lower).
  const std::vector<double> t = {0, 0.1, 0.9, 1}, v = {0, 0.2, 0.3, 0.5};
  std::vector<double> plain, smoothed;
  int32_t nc = 2;
  ASSERT_EQ(run(t, v, 1, nc, 2, plain, 0.0), 0);
  nc = 2;
  ASSERT_EQ(run(t, v, 1, nc, 2, smoothed, 100.0), 0);
  EXPECT_GT(smoothed[1], plain[1]);
  EXPECT_LT(smoothed[1], 2.0);
  release();
}

TEST_F(Fit, SingularFitFreesTheCachedTable) {
  // Three points at one parameter, two coefficients: the normal matrix is
  // singular; the table goes and a later fit takes a new one.
  std::vector<double> c;
  int32_t nc = 2;
  EXPECT_EQ(run({0.5, 0.5, 0.5}, {1, 2, 3}, 1, nc, 2, c), 54);
  int32_t s[12];
  alolir(s);
  EXPECT_EQ(s[0], 0);
  nc = 2;
  EXPECT_EQ(run({0, 0.5, 1}, {1, 2, 3}, 1, nc, 2, c), 0);
  EXPECT_NEAR(c[1], 2, 1e-9);
  release();
}

// A one-arc straight spine from p to q, or a spine of the given arcs.
std::vector<double> spine(const std::vector<std::array<double, 6>>& arcs, int nc = 2) {
  std::vector<double> r(1, 0.0);
  cv::set_header(r.data(), 1, {static_cast<int16_t>(arcs.size()), cv::kSpaceCurve, 0, 0});
  for (const auto& a : arcs) {
    const size_t at = r.size();
    r.resize(at + cv::arc_length_words(3, nc), 0.0);
    cv::set_header(r.data(), static_cast<int>(at) + 1,
                   {static_cast<int16_t>(cv::arc_length_words(3, nc)), static_cast<int16_t>(nc), 0, 0});
    for (int d = 0; d < 3; ++d) {
      r[at + 1 + d * nc] = a[d];
      r[at + 2 + d * nc] = a[3 + d] - a[d];
    }
  }
  return r;
}

cv::ArcRange range(double t0, double t1) { return {1, 1, 0, t0, t1}; }

struct Limits : Fit {};

TEST_F(Limits, BoxLimitsAStraightSpine) {
  // Spine from (0,0,0) to (10,0,0); box x in [2, 6]: the range becomes
  // 0.2 .. 0.6, the start parameter 0.4, the flag 1.
  auto s = spine({{0, 0, 0, 10, 0, 0}});
  const float box[6] = {2, 6, -1, 1, -1, 1};
  cv::ArcRange in = range(0, 1), out{};
  int32_t flag = 0;
  double t = -1;
  kov::test::traces().clear();
  EXPECT_EQ(surspn(box, s.data(), reinterpret_cast<double*>(&in), reinterpret_cast<double*>(&out), &flag, &t), 0);
  EXPECT_EQ(flag, 1);
  EXPECT_NEAR(t, 0.4, 1e-12);
  EXPECT_EQ(out.a, 1);
  EXPECT_EQ(out.b, 1);
  EXPECT_NEAR(out.t0, 0.2, 1e-12);
  EXPECT_NEAR(out.t1, 0.6, 1e-12);
  EXPECT_TRUE(kov::test::traced(0, "SURSPN;")) << kov::test::trace_dump();
  // In place on a part of the arc, and with a box covering it all: the
  // range stays as it was, still with result 0.
  cv::ArcRange part = range(0.5, 0.1);
  const float big[6] = {-5, 20, -1, 1, -1, 1};
  flag = 0;
  EXPECT_EQ(surspn(box, s.data(), reinterpret_cast<double*>(&part), reinterpret_cast<double*>(&part), &flag, &t), 0);
  EXPECT_NEAR(part.t0, 0.2, 1e-12);
  EXPECT_NEAR(part.t1, 0.5, 1e-12);
  cv::ArcRange whole = range(0, 1);
  flag = 0;
  EXPECT_EQ(surspn(big, s.data(), reinterpret_cast<double*>(&whole), reinterpret_cast<double*>(&whole), &flag, &t), 0);
  EXPECT_EQ(flag, 1);
  EXPECT_NEAR(whole.t0, 0.0, 1e-12);
  EXPECT_NEAR(whole.t1, 1.0, 1e-12);
  EXPECT_NEAR(t, 0.5, 1e-12);
}

TEST_F(Limits, OtherSpinesAndFarBoxesLeaveTheRange) {
  struct Case {
    std::vector<double> spine;
    float box[6];
    int32_t code;
  };
  std::vector<Case> cases = {
      {spine({{0, 0, 0, 5, 0, 0}, {5, 0, 0, 10, 0, 0}}), {2, 6, -1, 1, -1, 1}, -4},  // two arcs
      {spine({{0, 0, 0, 10, 0, 0}}, 3), {2, 6, -1, 1, -1, 1}, -5},                  // a curved arc
      {spine({{0, 0, 0, 10, 0, 0}}), {12, 15, -1, 1, -1, 1}, -1},                   // beyond the end
      {spine({{0, 0, 0, 0, 0, 0}}), {2, 6, -1, 1, -1, 1}, -11},                     // no direction
  };
  for (auto& k : cases) {
    cv::ArcRange in = range(0.1, 0.9), out{};
    int32_t flag = 0;
    double t = -1;
    kov::test::traces().clear();
    EXPECT_EQ(surspn(k.box, k.spine.data(), reinterpret_cast<double*>(&in), reinterpret_cast<double*>(&out), &flag,
                     &t),
              1);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(t, -1);
    EXPECT_EQ(std::memcmp(&in, &out, sizeof in), 0);
    EXPECT_TRUE(kov::test::traced(k.code, "SURSPN;")) << k.code << kov::test::trace_dump();
  }
}

TEST_F(Limits, ExtentsOfSeveralBoxes) {
  // Line along x through the origin; boxes [0,4], [2,6], [3,8] overlap on
  // [3,4]; with a far box added they do not all overlap.
  const double line[6] = {1, 0, 0, 0, 0, 0};
  std::vector<float> boxes = {0, 4, 0, 1, 0, 1, 2, 6, 0, 1, 0, 1, 3, 8, 0, 1, 0, 1};
  struct Case {
    int32_t nb;
    double s[2];
    int32_t kind;
    double lo, hi;
  };
  for (int extra = 0; extra < 5; ++extra) {  // 6 boxes and more take a work table
    boxes.insert(boxes.end(), {1, 3.5, 0, 1, 0, 1});
  }
  const Case cases[] = {
      {3, {-10, 10}, 0, 3, 4}, {3, {3.5, 10}, 0, 3.5, 4}, {3, {5, 10}, 1, 3, 4}, {8, {-10, 10}, 0, 3, 3.5},
  };
  for (const auto& k : cases) {
    double out[3] = {-1, -1, -1}, t = 0;
    int32_t kind = -1, st = -1;
    inispn(boxes.data(), &k.nb, line, k.s, &t, out, &kind, &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(kind, k.kind) << k.nb << " " << k.s[0];
    EXPECT_DOUBLE_EQ(out[0], k.lo);
    EXPECT_DOUBLE_EQ(out[1], k.hi);
    EXPECT_EQ(out[2], 0.0);
    EXPECT_DOUBLE_EQ(t, (k.lo + k.hi) / 2);
  }
  // Disjoint boxes [0,1] and [5,6]: kinds 2 and 3.
  const float apart[12] = {0, 1, 0, 1, 0, 1, 5, 6, 0, 1, 0, 1};
  const int32_t two = 2;
  double out[3], t;
  int32_t kind, st;
  const double s1[2] = {0.5, 10}, s2[2] = {7, 10};
  inispn(apart, &two, line, s1, &t, out, &kind, &st);
  EXPECT_EQ(kind, 2);
  EXPECT_DOUBLE_EQ(out[0], 0.5);
  EXPECT_DOUBLE_EQ(out[1], 6);
  inispn(apart, &two, line, s2, &t, out, &kind, &st);
  EXPECT_EQ(kind, 3);
  EXPECT_DOUBLE_EQ(out[0], 0);
  EXPECT_DOUBLE_EQ(out[1], 6);
}

}  // namespace

namespace {

// Samples of a curve given by its coefficient blocks, at parameters s.
std::vector<double> samples(const std::vector<std::vector<double>>& blocks, const std::vector<double>& s) {
  const size_t n = s.size();
  std::vector<double> p(n * blocks.size());
  for (size_t comp = 0; comp < blocks.size(); ++comp)
    for (size_t i = 0; i < n; ++i) {
      double v = 0, x = 1;
      for (double k : blocks[comp]) v += k * x, x *= s[i];
      p[comp * n + i] = v;
    }
  return p;
}

struct Smoothing : Fit {
  static void release_all() {
    int32_t s[12];
    alolir(s);
    if (s[0] != 0) detes(&s[0]);
    if (s[3] != 0) detes(&s[3]);
    std::fill(s, s + 12, 0);
    aloliw(s);
  }
  void TearDown() override {
    release_all();
    Fit::TearDown();
  }
};

TEST_F(Smoothing, ParameterCorrectionLowersTheDeviation) {
  // A quadratic space curve whose speed varies: chord-length parameters
  // are not its own; the corrected fit deviates less than the fit at the
  // chord-length parameters, measured the same way.
  std::vector<double> s;
  for (int i = 0; i <= 20; ++i) s.push_back(i / 20.0);
  const std::vector<double> p = samples({{0, 4, 0.4}, {1, 1, 0}, {0, 0, 0.2}}, s);
  const int32_t np = 21, ld = 21, ncomp = 3, nc = 3, ldc = 3, iw = 21;
  std::vector<double> t(21), u(21), r(3), d(3), c0(9, 0.0);
  const int32_t zero = 0, one = 1;
  int32_t worst = 0, k = nc, st = -1;
  double chord = 1e-7;
  ASSERT_EQ(sacco(&zero, t.data(), u.data(), p.data(), &np, &ld, &ncomp, &nc, &ldc, c0.data(), &chord, r.data(),
                  d.data(), &worst),
            0);
  const double smooth = 0.0;
  cocas(&smooth, t.data(), u.data(), p.data(), &np, &ld, &ncomp, &k, &ldc, c0.data(), &st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(sacco(&one, t.data(), u.data(), p.data(), &np, &ld, &ncomp, &nc, &ldc, c0.data(), &chord, r.data(),
                  d.data(), &worst),
            0);
  EXPECT_GT(chord, 1e-7);
  std::vector<double> c(9, 0.0);
  double e = 1e-7, x = -1;
  int32_t status = -1;
  cosac(p.data(), &np, &ld, &ncomp, &nc, &ldc, c.data(), &e, &iw, &x, &status);
  EXPECT_EQ(status, 0);
  EXPECT_GT(e, 0.0);
  EXPECT_LT(e, 0.75 * chord);
  EXPECT_DOUBLE_EQ(x, 1.0);  // the last sample keeps parameter 1
  EXPECT_NEAR(c[0], 0, 1e-3);
  EXPECT_NEAR(c[3], 1, 1e-3);
  int32_t state[12];
  alolir(state);
  EXPECT_NE(state[3], 0);  // the table is kept for the next run
}

TEST_F(Smoothing, FewSamplesAreInterpolated) {
  // Three samples, four coefficients asked: the fit goes through them.
  const std::vector<double> p = {0, 1, 4, 0, 0, 0};
  const int32_t np = 3, ld = 3, ncomp = 2, nc = 4, ldc = 4, iw = 2;
  std::vector<double> c(8, 0.0);
  double e = 1e-9, x = -1;
  int32_t status = -1;
  cosac(p.data(), &np, &ld, &ncomp, &nc, &ldc, c.data(), &e, &iw, &x, &status);
  EXPECT_EQ(status, 0);
  EXPECT_LE(e, 1e-9);
  EXPECT_DOUBLE_EQ(x, 0.25);  // chord lengths 1 and 3
}

TEST_F(Smoothing, RefusedSamples) {
  std::vector<double> c(9, 0.0);
  const std::vector<double> same = {2, 2, 2, 5, 5, 5};
  struct Case {
    int32_t np, ncomp, status;
  };
  for (const Case k : {Case{0, 2, 79}, Case{3, 0, 23}, Case{3, 2, 8}}) {
    const int32_t ld = 3, nc = 2, ldc = 3, iw = 1;
    double e = 1e-7, x = -1;
    int32_t status = -1;
    cosac(same.data(), &k.np, &ld, &k.ncomp, &nc, &ldc, c.data(), &e, &iw, &x, &status);
    EXPECT_EQ(status, k.status);
    int32_t state[12];
    alolir(state);
    EXPECT_EQ(state[0], 0);
    EXPECT_EQ(state[3], 0);  // a zero chord length gives both tables back
  }
}

}  // namespace
