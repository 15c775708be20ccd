// Tangent-law segments: the Hermite blend of junction vectors, the scalar
// law of their lengths and the fit of one arc to sampled directions.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "kovfixtures.h"
#include "kovsweepcurves.h"

namespace {

using Vec = std::array<double, 3>;

struct TangentLaws : ::testing::Test {
  kov::fx::Model m;
  void SetUp() override { m.tolerance_set({1e-6, 1e-6, 1e-6, 1e-10}); }
  void TearDown() override { EXPECT_TRUE(kov::fx::verify().empty()); }
};

Vec blend(double t, std::array<int8_t, 2> flags, bool proj = false) {
  const double a[6] = {1, 0, 0, 0, 1, 0}, b[6] = {0, 3, 0, -3, 0, 0}, n[3] = {0, 0, 1};
  const int8_t p = proj ? -1 : 0;
  Vec out{9, 9, 9};
  int32_t status = 5;
  echpgn(&t, a, flags.data(), b, nullptr, &p, n, out.data(), &status);
  EXPECT_EQ(status, 0);
  return out;
}

TEST_F(TangentLaws, BlendMeetsTheEndVectorsAndTheirDerivatives) {
  EXPECT_EQ(blend(0.0, {-1, -1}), (Vec{1, 0, 0}));
  EXPECT_EQ(blend(1.0, {-1, -1}), (Vec{0, 1, 0}));
  // Without derivatives the ends have zero slope; with them the slope is B.
  const double h = 1e-6;
  const Vec a = blend(h, {0, 0}), b = blend(h, {-1, 0});
  EXPECT_NEAR((a[0] - 1.0) / h, 0.0, 1e-5);
  EXPECT_NEAR(b[1] / h, 3.0, 1e-5);
  const Vec mid = blend(0.5, {0, 0});
  EXPECT_DOUBLE_EQ(mid[0], 0.5);
  EXPECT_DOUBLE_EQ(mid[1], 0.5);
  // Kept in the plane normal to N: the derivative out of it is removed.
  const double t = 0.3, a3[6] = {1, 0, 1, 0, 1, 1}, b3[6] = {0, 0, 0, 0, 0, 0}, n[3] = {0, 0, 1};
  const int8_t none[2] = {0, 0}, proj = -1;
  Vec out{};
  int32_t status = 0;
  echpgn(&t, a3, none, b3, nullptr, &proj, n, out.data(), &status);
  EXPECT_NEAR(out[2], 0.0, 1e-15);
  EXPECT_GT(out[0], 0.0);
}

TEST_F(TangentLaws, ScalarLawMeetsItsValuesAndSlopesAndRatesItsShape) {
  const double e[2] = {2.0, 4.0}, mid = 3.5, d[2] = {1.0, -2.0};
  const int8_t with = -1, without = 0;
  double c[5] = {7, 7, 7, 7, 7};
  int32_t kind = 0;
  appnrm(e, &mid, &without, d, &kind, c);
  EXPECT_EQ(kind, 3);
  EXPECT_EQ(c[3], 7.0);  // the slope coefficients are left alone
  EXPECT_EQ(c[4], 7.0);
  appnrm(e, &mid, &with, d, &kind, c);
  EXPECT_EQ(kind, 5);
  // The law through its values, with the slopes at its ends.
  auto f = [&](double t) {
    const double v[3] = {1, 0, 0}, one = 1.0;
    double out[3] = {0, 0, 0};
    nrmpgn(v, &t, &kind, c, &one, out);
    return out[0];
  };
  EXPECT_NEAR(f(0.0), 2.0, 1e-14);
  EXPECT_NEAR(f(1.0), 4.0, 1e-14);
  EXPECT_NEAR(f(0.5), 3.5, 1e-14);
  const double h = 1e-6;
  EXPECT_NEAR((f(h) - f(0.0)) / h, 1.0, 1e-4);
  EXPECT_NEAR((f(1.0) - f(1.0 - h)) / h, -2.0, 1e-4);

  // A middle value far above both ends: the quadratic law's extreme leaves
  // the bounds, so only the plain shape 2 is safe.
  const double high = 30.0;
  appnrm(e, &high, &with, d, &kind, c);
  EXPECT_EQ(kind, 2);

  // Scaling a short vector leaves the output alone.
  const double tiny[3] = {1e-9, 0, 0}, t = 0.5, two = 2.0;
  double out[3] = {5, 5, 5};
  nrmpgn(tiny, &t, &kind, c, &two, out);
  EXPECT_EQ(out[0], 5.0);
}

// A fit request: NP samples of a direction field at parameters T.
struct Fit {
  int32_t n = 4, np = 0, form = 2, status = -1;
  Vec p0{}, p1{}, d0{}, d1{};
  int8_t fix0 = 0, fix1 = 0, fixd0 = 0, fixd1 = 0, usew = 0, anglim = 0, lenlim = 0;
  double angle = 0.05, stretch = 0.1, smooth = 0.05, dev = -1, tdev = -1;
  std::vector<double> t, r, w;
  std::vector<double> c = std::vector<double>(63, 0.0);

  void samples(int count, Vec (*field)(double)) {
    np = count;
    t.resize(np);
    r.assign(3 * np, 0.0);
    w.assign(3 * np, 0.0);
    for (int i = 0; i < np; ++i) {
      t[i] = double(i) / (np - 1);
      const Vec v = field(t[i]);
      for (int k = 0; k < 3; ++k) r[k * np + i] = v[k];
    }
  }
  int32_t run() {
    return apptgt(&n, p0.data(), p1.data(), d0.data(), d1.data(), &fix0, &fix1, &fixd0, &fixd1, &np, &np, t.data(),
                  r.data(), &usew, w.data(), &angle, &stretch, &smooth, &form, c.data(), &dev, &tdev, &anglim,
                  &lenlim, &status);
  }
  Vec point(int j) const { return {c[j], c[n + j], c[2 * n + j]}; }
};

TEST_F(TangentLaws, FitFollowsSampledDirectionsWithinItsLimits) {
  // A turning unit direction, its ends imposed.
  Fit f;
  f.samples(21, [](double t) { return Vec{std::cos(t), std::sin(t), 0.0}; });
  f.fix0 = f.fix1 = -1;
  f.p0 = {1, 0, 0};
  f.p1 = {std::cos(1.0), std::sin(1.0), 0};
  ASSERT_EQ(f.run(), 0);
  EXPECT_EQ(f.status, 0);
  EXPECT_EQ(f.point(0), f.p0);
  EXPECT_EQ(f.point(3), f.p1);
  EXPECT_LT(f.dev, 0.05);
  EXPECT_GE(f.tdev, 0.0);
  EXPECT_LE(f.tdev, 1.0);
  for (int j = 0; j < 4; ++j) EXPECT_NEAR(f.point(j)[2], 0.0, 1e-12);

  // Power coefficients of the same fit: the constant term is P0 and they
  // sum to P1.
  Fit g = f;
  g.form = 1;
  ASSERT_EQ(g.run(), 0);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(g.c[k * 4], f.p0[k], 1e-12);
    double s = 0.0;
    for (int j = 0; j < 4; ++j) s += g.c[k * 4 + j];
    EXPECT_NEAR(s, f.p1[k], 1e-12);
  }

  // A derivative imposed at the start places the second control point.
  Fit h = f;
  h.fixd0 = -1;
  h.d0 = {0, 3, 0};
  ASSERT_EQ(h.run(), 0);
  EXPECT_NEAR(h.point(1)[0], 1.0, 1e-12);
  EXPECT_NEAR(h.point(1)[1], 1.0, 1e-12);
}

TEST_F(TangentLaws, FitRefusesInconsistentRequestsAndDegenerateLaws) {
  struct Case {
    const char* what;
    void (*edit)(Fit&);
    int32_t status;
  };
  const std::vector<Case> cases = {
      {"derivative without its value", [](Fit& f) { f.fixd0 = -1; }, 228},
      {"too few control points", [](Fit& f) { f.n = 3, f.fix0 = f.fix1 = f.fixd0 = f.fixd1 = -1; }, 228},
      {"angle out of range", [](Fit& f) { f.angle = 0.95; }, 228},
      {"stretch out of range", [](Fit& f) { f.stretch = 0.9; }, 228},
      {"smoothing out of range", [](Fit& f) { f.smooth = 1.5; }, 228},
      {"law against its samples", [](Fit& f) {
         f.fix0 = f.fix1 = -1;
         f.p0 = {-1, 0, 0};
         f.p1 = {-1, 0, 0};
         f.n = 3;
       }, 81},
  };
  for (const auto& c : cases) {
    Fit f;
    f.samples(5, [](double) { return Vec{1, 0, 0}; });
    c.edit(f);
    EXPECT_EQ(f.run(), 1) << c.what;
    EXPECT_EQ(f.status, c.status) << c.what;
  }
  // Every control point fixed: no fit, the deviation from the samples.
  Fit all;
  all.samples(5, [](double) { return Vec{1, 0, 0}; });
  all.n = 2;
  all.fix0 = all.fix1 = -1;
  all.p0 = {1, 0, 0};
  all.p1 = {1, 1, 0};
  ASSERT_EQ(all.run(), 0);
  EXPECT_NEAR(all.dev, std::asin(1.0), 1e-12);  // at t = 1 the law is (1, 1, 0)
  EXPECT_EQ(all.tdev, 1.0);
  EXPECT_EQ(all.point(1), (Vec{1, 1, 0}));
}

TEST_F(TangentLaws, FitTargetsKeepTheirSampleDirectionOrLength) {
  // Samples of length 2 along x, a law forced shorter at its ends: with
  // STRETCH 0 the targets keep the sample length, with ANGLE 0 their
  // direction, so the free control points are pulled towards (2, 0, 0).
  Fit f;
  f.samples(11, [](double) { return Vec{2, 0, 0}; });
  f.n = 4;
  f.fix0 = f.fix1 = -1;
  f.p0 = {1, 0.2, 0};
  f.p1 = {1, -0.2, 0};
  f.angle = 0.0;
  f.stretch = 0.0;
  f.smooth = 0.0;
  ASSERT_EQ(f.run(), 0);
  EXPECT_EQ(f.anglim & 1, 0);
  EXPECT_GT(f.point(1)[0], 2.0);
  EXPECT_GT(f.point(2)[0], 2.0);
}

}  // namespace
