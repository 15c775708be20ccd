// The frame callback and its copying cases, the turning radius at the end
// of a point chain, and the small helpers of the section kernels.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "kov/kovcurves.h"
#include "kov/lxsyscomd.h"
#include "kovfixtures.h"
#include "kovsweepcurves.h"
#include "kovsweepsurfaces.h"
#define KOV_TRACEHOOK_READER
#include "tracehook.h"

namespace {

namespace cv = kov::curves;
using V3 = std::array<double, 3>;

// Stored frames at element 1001 of `dynar`, the output area at 5001.
constexpr int32_t kFrames = 1001, kOut = 5001;
constexpr double kUnset = -777.0;

double* reals() { return reinterpret_cast<double*>(dynar); }
double out(int32_t i, int32_t r, int32_t n) { return reals()[kOut - 1 + (i - 1) + (r - 1) * n]; }

class Frames : public ::testing::Test {
 protected:
  void SetUp() override {
    kov::store<int32_t>(utili5, 1672, kFrames);
    kov::store<int32_t>(utili5, 1684, kOut);
    stations(12);
    for (int32_t e = 0; e < 40; ++e) reals()[kOut - 1 + e] = kUnset;
    kov::test::traces().clear();
  }
  // Station j's block of b reals: real r = 100 j + r.
  static void stations(int32_t b) {
    for (int32_t j = 1; j <= 6; ++j)
      for (int32_t r = 1; r <= b; ++r) reals()[kFrames - 1 + b * (j - 1) + (r - 1)] = 100.0 * j + r;
  }
  // Runs reper0 on a section of that kind with the flag bytes 1 and 2.
  int32_t run(int32_t kind, bool stored, int32_t first, int32_t count, int32_t* status, double* data) {
    unsigned char flags[8] = {0xFF, static_cast<unsigned char>(stored ? 0xFF : 0), 0, 0, 0xFF, 0, 0, 0};
    int32_t section[4] = {kind, 0, 0, 0}, curves = 3, orders = 4;
    return reper0(flags, section, data, &first, &count, &curves, &orders, status);
  }
};

TEST_F(Frames, SegmentFramesFillEverySlotAndClearTheTolerance) {
  stations(6);
  double data[2] = {0.5, 9.0};
  int32_t status = 77;
  EXPECT_EQ(run(1, false, 3, 2, &status, data), 0);
  EXPECT_EQ(data[0], 0.0);
  EXPECT_EQ(data[1], 9.0);
  EXPECT_EQ(status, 77);
  for (int32_t i = 1; i <= 2; ++i)
    for (int32_t r = 1; r <= 6; ++r) EXPECT_EQ(out(i, r, 2), 100.0 * (2 + i) + r) << i << "," << r;
  EXPECT_EQ(out(1, 7, 2), kUnset);
}

TEST_F(Frames, StoredConicFramesSkipTheSharedSlot) {
  struct Case {
    int32_t first, count, from_slot;
  };
  for (const Case& c : {Case{1, 2, 1}, Case{4, 3, 2}, Case{4, 1, 2}}) {
    SetUp();
    double data[1] = {0.5};
    int32_t status = 77;
    run(3, true, c.first, c.count, &status, data);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(data[0], 0.5);
    for (int32_t i = 1; i <= c.count; ++i) {
      const double j = c.first + i - 1;
      for (int32_t r = 1; r <= 9; ++r) {
        // G1, then G4 (reals 10-12), then G2 (reals 4-6).
        const int32_t from = r <= 3 ? r : r <= 6 ? r + 6 : r - 3;
        EXPECT_EQ(out(i, r, c.count), i < c.from_slot ? kUnset : 100.0 * j + from) << c.first << ":" << i << "," << r;
      }
    }
  }
}

TEST_F(Frames, OtherKindsAreTracedAndWriteNothing) {
  for (int32_t kind : {0, 4}) {
    double data[1] = {0.5};
    int32_t status = 77;
    EXPECT_EQ(run(kind, false, 1, 2, &status, data), 0);
    EXPECT_TRUE(kov::test::traced(-kind, "SORTIE ANORMALE;")) << kind;
    EXPECT_EQ(status, 77);
    EXPECT_EQ(data[0], 0.5);
    EXPECT_EQ(out(1, 1, 2), kUnset);
  }
}

// ------------------------------------------------------------ chain ends

// A chain of points with four reals a point (the fourth unused).
struct Chain {
  std::vector<double> x;
  int32_t n, d = 3, ld = 4;
  explicit Chain(const std::vector<V3>& p) : n(static_cast<int32_t>(p.size())) {
    for (const V3& q : p) x.insert(x.end(), {q[0], q[1], q[2], -1.0});
  }
  V3 at(int32_t i) const { return {x[4 * (i - 1)], x[4 * (i - 1) + 1], x[4 * (i - 1) + 2]}; }
  double radius(int32_t end) { return rexas(&n, x.data(), &d, &ld, &end); }
  bool impose(int32_t end, double r) {
    int32_t ok = 0;
    rexy2(&n, x.data(), &d, &ld, &end, &r, &ok);
    return kov::is_true(ok);
  }
};

std::vector<V3> reversed(std::vector<V3> p) { return {p.rbegin(), p.rend()}; }

TEST(ChainEnds, RadiusEstimateAtEitherEnd) {
  const std::vector<V3> corner = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {3, 5, 0}, {7, 1, 2}};
  struct Case {
    std::vector<V3> p;
    double radius;
  };
  const Case cases[] = {
      {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, 2.0},              // (n - 1) / (n - 2) |D1|^3 / |C|
      {corner, 4.0 / 3.0},                                    // n = 5
      {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 4, 0}}, 0.0},   // collinear start
      {{{0, 0, 0}, {1, 0, 0}}, 0.0},                          // n < 3
  };
  for (const Case& c : cases) {
    Chain a(c.p), b(reversed(c.p));
    EXPECT_NEAR(a.radius(1), c.radius, 1e-12);
    EXPECT_NEAR(b.radius(2), c.radius, 1e-12);
    EXPECT_EQ(a.x, Chain(c.p).x);  // nothing moved
  }
}

TEST(ChainEnds, ImposedRadiusMovesTheThirdPoint) {
  struct Case {
    std::vector<V3> p;
    double r;
    bool ok;
    V3 third;  // the new P3
  };
  const Case cases[] = {
      // n = 3: the second segment scaled by f |D1|^3 / |C| = 0.5.
      {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, 4.0, true, {1, 0.5, 0}},
      // n = 3, scale 4 above 3: nothing moves, still a success.
      {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, 0.5, true, {1, 1, 0}},
      // n = 5: scale 4/3.
      {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 2, 0}, {0, 3, 0}}, 1.0, true, {1, 4.0 / 3.0, 0}},
      // n = 5, both scales above 3: nothing moves and rexy2 fails.
      {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 2, 0}, {0, 3, 0}}, 0.3, false, {1, 1, 0}},
      // n = 4: the new P3 on the line from P4 through the old P3.
      {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 0, 0}}, 1.0, true, {0.5, 1.5, 0}},
      // R = 0: a straight end, P3 onto P2.
      {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 2, 0}, {0, 3, 0}}, 0.0, true, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    for (int32_t end : {1, 2}) {
      Chain a(end == 1 ? c.p : reversed(c.p));
      const int32_t i3 = end == 1 ? 3 : a.n - 2;
      EXPECT_EQ(a.impose(end, c.r), c.ok) << c.r;
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(a.at(i3)[k], c.third[k], 1e-12) << c.r << " end " << end;
      EXPECT_EQ(a.x[4 * (i3 - 1) + 3], -1.0);
      if (c.ok && c.r != 0.0 && a.at(i3) != c.p[2]) {
        EXPECT_NEAR(a.radius(end), c.r, 1e-12);
      }
      if (c.r == 0.0) {
        EXPECT_EQ(a.radius(end), 0.0);
      }
    }
  }
  Chain plain({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  int32_t end = 1;
  const double r = 4.0;
  rexys(&plain.n, plain.x.data(), &plain.d, &plain.ld, &end, &r);
  EXPECT_NEAR(plain.radius(1), 4.0, 1e-12);
  EXPECT_EQ(texas(), 0.0);
}

// ------------------------------------------------------- section helpers

TEST(SectionHelpers, MixedProduct) {
  const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 2};
  EXPECT_EQ(promis(x, y, z), 2.0);
  EXPECT_EQ(promis(y, x, z), -2.0);
  EXPECT_EQ(promis(x, x, z), 0.0);
}

TEST(SectionHelpers, PointAsOneArcCurve) {
  struct Case {
    int32_t n;
    int16_t type;
    int32_t length;
  };
  for (const Case& c : {Case{2, 11, 6}, Case{3, 111, 8}, Case{1, 0, 4}}) {
    const double p[3] = {1.25, -2.5, 4.0};
    std::vector<double> curve(10, kUnset), range(3, kUnset);
    int32_t length = 0;
    EXPECT_EQ(ptcrv(p, &c.n, &length, curve.data(), range.data()), 0);
    EXPECT_EQ(length, c.length);
    const cv::HeaderWord h = cv::header(curve.data(), 1), a = cv::header(curve.data(), 2);
    EXPECT_EQ(h.f1, 1);
    EXPECT_EQ(h.f2, c.type);
    EXPECT_EQ(a.f1, 2 * c.n + 1);
    EXPECT_EQ(a.f2, 1);
    EXPECT_EQ(a.f3, 2);
    for (int32_t k = 0; k < c.n; ++k) {
      EXPECT_EQ(curve[2 + k], p[k]);
      const cv::BoxWord b = cv::box(curve.data(), 3 + c.n + k);
      EXPECT_EQ(b.min, static_cast<float>(p[k]));
      EXPECT_EQ(b.max, static_cast<float>(p[k]));
    }
    EXPECT_EQ(curve[static_cast<size_t>(length)], kUnset);
    const auto w = kov::load<cv::ArcRange>(range.data(), 0);
    EXPECT_EQ(w.a, 1);
    EXPECT_EQ(w.b, 1);
    EXPECT_EQ(w.t0, 0.0);
    EXPECT_EQ(w.t1, 1.0);
  }
}

// A patch of orders nu x nv whose first coefficients of x, y, z are given
// (u fastest), the others 0.
std::vector<double> patch(int16_t nu, int16_t nv, const std::vector<std::array<double, 3>>& first) {
  std::vector<double> s(static_cast<size_t>(cv::patch_length_words(nu, nv)), 0.0);
  cv::set_header(s.data(), 1, cv::HeaderWord{static_cast<int16_t>(s.size()), nu, nv, 0});
  for (size_t i = 0; i < first.size(); ++i)
    for (int c = 0; c < 3; ++c) s[cv::kPatchCoefficients - 1 + c * nu * nv + i] = first[i][c];
  return s;
}

TEST(SectionHelpers, PointOnAFlatPatch) {
  // x = 2u, y = 3v, z = 1.
  const auto flat = patch(2, 2, {{0, 0, 1}, {2, 0, 0}, {0, 3, 0}, {0, 0, 0}});
  struct Case {
    std::vector<double> s;
    V3 p;
    int32_t code;
    double u, v;
  };
  const Case cases[] = {
      {flat, {1, 1.5, 1}, 0, 0.5, 0.5},
      {flat, {2, 0, 1}, 0, 1.0, 0.0},
      {flat, {3, 0, 1}, 1, 0, 0},   // u = 1.5
      {flat, {1, 1, 2}, 1, 0, 0},   // off the plane
      {patch(2, 2, {{0, 0, 1}, {2, 0, 0}, {0, 3, 0}, {0, 0, 1e-9}}), {1, 1.5, 1}, 2, 0, 0},
      {patch(3, 3, {{0, 0, 1}, {2, 0, 0}, {0, 3, 0}}), {1, 1.5, 1}, 3, 0, 0},
      {patch(3, 2, {{0, 0, 1}, {2, 0, 0}, {0, 3, 0}}), {1, 1.5, 1}, 0, 0.5, 0.5},
  };
  for (const Case& c : cases) {
    double u = kUnset, v = kUnset;
    int32_t code = -1;
    EXPECT_EQ(ptcapl(c.p.data(), c.s.data(), &u, &v, &code), 0);
    EXPECT_EQ(code, c.code) << c.p[0] << "," << c.p[1] << "," << c.p[2];
    EXPECT_NEAR(u, c.code == 0 ? c.u : kUnset, 1e-12);
    EXPECT_NEAR(v, c.code == 0 ? c.v : kUnset, 1e-12);
  }
}

TEST(SectionHelpers, SmallLinearSystems) {
  struct Case {
    int32_t n, k;
    std::vector<double> a, b;
    int32_t code;
    std::vector<double> x;
  };
  const Case cases[] = {
      {2, 2, {1, 3, 2, 4}, {5, 11}, 0, {1, 2}},                 // x + 2y = 5, 3x + 4y = 11
      {3, 2, {1, 0, 1, 0, 1, 1}, {1, 2, 3}, 0, {1, 2}},         // surplus equation satisfied
      {3, 2, {1, 0, 1, 0, 1, 1}, {1, 2, 4}, 2, {}},             // surplus equation not satisfied
      {2, 2, {1, 2, 2, 4}, {1, 2}, 1, {}},                      // singular
      {2, 1, {2, 4}, {3, 6}, 0, {1.5}},
      {2, 1, {0, 4}, {3, 6}, 1, {}},
      {1, 2, {1, 1}, {1}, 3, {}},
      {3, 3, {0, 0, 1, 0, 2, 0, 4, 0, 0}, {8, 4, 3}, 0, {3, 2, 2}},  // pivots off the diagonal
  };
  for (const Case& c : cases) {
    std::vector<double> b = c.b;
    std::vector<int32_t> order(static_cast<size_t>(c.k), 0);
    int32_t code = -1;
    EXPECT_EQ(sygat(c.a.data(), b.data(), order.data(), &c.n, &c.k, &code), 0);
    EXPECT_EQ(code, c.code);
    for (size_t i = 0; i < c.x.size(); ++i) EXPECT_NEAR(b[i], c.x[i], 1e-12) << i;
  }
}

// A space curve of straight arcs between consecutive points, each arc with
// its sample count.
std::vector<double> polyline(const std::vector<V3>& p, const std::vector<int16_t>& samples) {
  const int16_t na = static_cast<int16_t>(samples.size());
  std::vector<double> w(1, 0.0);
  cv::set_header(w.data(), 1, cv::HeaderWord{na, cv::kSpaceCurve, 0, 0});
  for (int16_t a = 0; a < na; ++a) {
    double h;
    cv::set_header(&h, 1, cv::HeaderWord{static_cast<int16_t>(cv::arc_length_words(3, 2)), 2, samples[a], 0});
    w.push_back(h);
    for (int c = 0; c < 3; ++c) w.insert(w.end(), {p[a][c], p[a + 1][c] - p[a][c]});
    for (int c = 0; c < 3; ++c) w.push_back(0.0);
  }
  return w;
}

TEST(SectionHelpers, StepCoefficientsOfArcs) {
  const std::vector<double> nan3(9, kUnset);
  const auto triangle = polyline({{0, 0, 0}, {1, 0, 0}, {1, 0.1, 0}, {0, 0, 0}}, {3, 3, 21});
  const double t1 = std::sqrt(0.05 * 0.05 + 0.005 * 0.005);  // h / (0.5 / |B - A|)
  struct Case {
    std::vector<double> curve;
    int32_t arc, closed;
    std::vector<double> steps;
    int32_t count;
  };
  const Case cases[] = {
      // One arc: (h, 0, 0) with h from max(samples, 3), count 1.
      {polyline({{0, 0, 0}, {1, 0, 0}}, {5}), 0, 0, {0.25, 0, 0}, 1},
      {polyline({{0, 0, 0}, {1, 0, 0}}, {1}), 1, 0, {0.5, 0, 0}, 1},
      // The second arc's first step (0.05) is ten times shorter than the
      // first arc's last (0.5): the first arc's end is shortened; on an open
      // curve the ends compare with their own arc.
      {polyline({{0, 0, 0}, {1, 0, 0}, {1.1, 0, 0}}, {3, 3}), 0, 0, {0.5, 0, 0.05 - 0.5, 0.5, 0, 0}, -9},
      // Closed, the first arc follows the third: both of its ends are
      // shortened (t1 from the third arc's last step, t2 = 0.05).
      {triangle, 1, -1, {t1, 4 * 0.5 - 0.05 - 3 * t1, 2 * (0.05 - 1.0 + t1)}, -9},
      {triangle, 1, 0, {0.5, 0, 0.05 - 0.5}, -9},
      // A ratio of exactly 1.5 does not shorten.
      {polyline({{0, 0, 0}, {3, 0, 0}, {5, 0, 0}}, {3, 3}), 1, 0, {0.5, 0, 0}, -9},
      // The shorter steps of the previous arc shorten the start.
      {polyline({{0, 0, 0}, {0.1, 0, 0}, {1.1, 0, 0}}, {3, 3}), 2, 0, {0.05, 2 * (0.5 - 0.05), 0.05 - 0.5}, -9},
  };
  for (const Case& c : cases) {
    std::vector<double> steps = nan3;
    int32_t count = -9;
    EXPECT_EQ(redisk(c.curve.data(), &c.arc, &c.closed, steps.data(), &count), 0);
    EXPECT_EQ(count, c.count);
    for (size_t i = 0; i < c.steps.size(); ++i) EXPECT_NEAR(steps[i], c.steps[i], 1e-12) << i;
    EXPECT_EQ(steps[c.steps.size()], kUnset);
  }
  EXPECT_TRUE(kov::fx::verify().empty());
}

}  // namespace
