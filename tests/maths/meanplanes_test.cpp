// Scale of a linear part, and least-squares planes and lines of point sets
// (both families).
#include <algorithm>

#include "maths_fixture.h"
#include "numeric_fixture.h"
#include "tracehook.h"

namespace {

TEST(MatrixScale, Cases) {
  const double c = std::cos(0.3), s = std::sin(0.3);
  struct Case {
    const char* what;
    double m[12];
    bool iso;
    double scale;
  } cases[] = {
      {"rotation", {c, s, 0, -s, c, 0, 0, 0, 1, 5, 6, 7}, true, 1},
      {"homothety -2", {-2, 0, 0, 0, -2, 0, 0, 0, -2}, true, 2},
      {"nearly uniform", {1, 0, 0, 0, 1, 0, 0, 0, 1.00005}, true, 1.000025},
      {"not uniform", {1, 0, 0, 0, 1, 0, 0, 0, 1.001}, false, 1.001},
      {"axis stretch", {1, 0, 0, 0, 1.5, 0, 0, 0, 1}, false, 1.5},
      {"zero", {}, true, 0},
  };
  for (const Case& k : cases) {
    double scale = -1;
    int32_t iso = 7;
    EXPECT_EQ(trangc(k.m, &scale, &iso), 0);
    EXPECT_EQ(kov::is_true(iso), k.iso) << k.what;
    EXPECT_EQ(iso == kov::kTrue || iso == kov::kFalse, true);
    // A double eigenvalue costs the cubic about half the digits.
    EXPECT_NEAR(scale, k.scale, 1e-7) << k.what;
  }
  double re[3], im[3];
  const double tri[9] = {2, 0, 0, 1, 3, 0, 4, 5, 6};  // upper triangular: 2, 3, 6
  trdiag(tri, re, im);
  std::vector<double> got(re, re + 3);
  std::sort(got.begin(), got.end());
  EXPECT_NEAR(got[0], 2, 1e-12);
  EXPECT_NEAR(got[1], 3, 1e-12);
  EXPECT_NEAR(got[2], 6, 1e-12);
  for (double x : im) EXPECT_EQ(x, 0.0);
}

// Point tolerance 0.01 in slot 1, slot 4 for the root test.
class MeanPlanes : public Tolerances {
 protected:
  void SetUp() override {
    Tolerances::SetUp();
    kov_comd_set_tolerance(1, 0.01);
  }
};

TEST_F(MeanPlanes, SquareIsItsOwnPlane) {
  // A tilted unit square: z = x.
  const double p[12] = {0, 0, 0, 1, 0, 1, 1, 1, 1, 0, 1, 0};
  int32_t n = 4, st = -1;
  double a, b, c, d, dev = -1;
  ASSERT_EQ(plnmo2(p, &n, &a, &b, &c, &d, &dev, &st), 0);
  ASSERT_EQ(st, 0);
  EXPECT_NEAR(dev, 0, 1e-15);
  const double r = std::sqrt(0.5);
  EXPECT_NEAR(std::fabs(a), r, 1e-15);
  EXPECT_NEAR(b, 0, 1e-15);
  EXPECT_NEAR(a + c, 0, 1e-15);
  EXPECT_NEAR(d, 0, 1e-15);
  const int32_t ld = 3;
  const double eps = 0.01;
  double a2, b2, c2, d2, dev2 = -1;
  ASSERT_EQ(plmoyn(p, &ld, &n, &eps, &a2, &b2, &c2, &d2, &dev2), 0);
  EXPECT_NEAR(std::fabs(a2 * a + b2 * b + c2 * c), 1, 1e-15);
  EXPECT_NEAR(dev2, 0, 1e-15);
  // The frame of the same plane: origin on it, axes in it.
  double pl[9];
  ASSERT_EQ(plnmoy(p, &n, pl, &st), 0);
  ASSERT_EQ(st, 0);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(a * pl[k] + b * pl[3 + k] + c * pl[6 + k] + (k == 0 ? d : 0), 0, 1e-14);
}

TEST_F(MeanPlanes, DegenerateSets) {
  const double line3[9] = {0, 0, 0, 1, 1, 1, 2, 2, 2};
  const double two[6] = {0, 0, 0, 1, 2, 3};
  const double lump[9] = {0, 0, 0, 0.001, 0, 0, 0, 0.001, 0};
  struct Case {
    const char* what;
    const double* p;
    int32_t n;
    int32_t plane_status;
  } cases[] = {{"three on a line", line3, 3, 2}, {"two points", two, 2, 3}, {"within T/2 of a point", lump, 3, 1}};
  for (const Case& k : cases) {
    double pl[9] = {kUntouched}, a = kUntouched, b, c, d, dev;
    int32_t st = -1;
    plnmoy(k.p, &k.n, pl, &st);
    EXPECT_EQ(st, k.plane_status) << k.what;
    EXPECT_EQ(pl[0], kUntouched);
    plnmo2(k.p, &k.n, &a, &b, &c, &d, &dev, &st);
    EXPECT_EQ(st, k.plane_status) << k.what;
    EXPECT_EQ(a, kUntouched);
    const int32_t ld = 3;
    const double eps = 0.01;
    EXPECT_EQ(plmoyn(k.p, &ld, &k.n, &eps, &a, &b, &c, &d, &dev), 1) << k.what;
  }
  // The line routines fit the line through three or two points. Two points
  // give the cubic of the scatter (divided by its trace) an exact double
  // root 0.
  for (const double* p : {line3, two}) {
    int32_t n = p == line3 ? 3 : 2, st = -1;
    double l[6];
    ASSERT_EQ(drtmoy(p, &n, l, &st), 0);
    ASSERT_EQ(st, 0);
    const double* q = p + 3 * (n - 1);
    double dir[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]},
           len = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
    EXPECT_NEAR(std::fabs(l[0] * dir[0] + l[1] * dir[1] + l[2] * dir[2]), len, 1e-13);
    const int32_t ld = 3;
    const double eps = 0.01;
    double l2[6];
    ASSERT_EQ(drmoyn(p, &ld, &n, &eps, l2), 0);
    EXPECT_NEAR(std::fabs(l2[0] * l[0] + l2[1] * l[1] + l2[2] * l[2]), 1, 1e-13);
    EXPECT_NEAR(l2[3], l[3], 1e-15);
  }
}

TEST_F(MeanPlanes, NearLineFallsBackToThePlane) {
  // Many points on the x axis and one 0.02 off it: the mean squared distance
  // from the axis stays below (T/2)^2 but that point lies beyond T/2, so the
  // plane through them is fitted.
  std::vector<double> p;
  for (int k = 0; k < 40; ++k) p.insert(p.end(), {k * 0.1, 0, 0});
  p.insert(p.end(), {2, 0.02, 0});
  int32_t n = (int32_t)p.size() / 3, st = -1;
  double a, b, c, d;
  ASSERT_EQ(plnmo1(p.data(), &n, &a, &b, &c, &d, &st), 0);
  ASSERT_EQ(st, 0);
  EXPECT_NEAR(std::fabs(c), 1, 1e-12);
  // The tested line refuses the off point.
  double l[6] = {kUntouched};
  drtmoi(p.data(), &n, l, &st);
  EXPECT_EQ(st, 4);
  EXPECT_EQ(l[0], kUntouched);
  // Without it every point is on the line: the tested line is written.
  n -= 1;
  st = -1;
  drtmoi(p.data(), &n, l, &st);
  EXPECT_EQ(st, 0);
  EXPECT_NEAR(std::fabs(l[0]), 1, 1e-15);
  EXPECT_NEAR(l[3], 1.95, 1e-13);
  EXPECT_EQ(l[4], 0.0);
}

TEST_F(MeanPlanes, TestedPlaneAgainstTheTolerance) {
  for (double f : {1.2, 0.8}) {
    std::vector<double> p;
    for (int i = 0; i < 6; ++i)
      for (int j = 0; j < 6; ++j) p.insert(p.end(), {(double)i, (double)j, ((i + j) % 2 ? 1 : -1) * f * 0.01 + 3});
    int32_t n = 36, st = -1;
    double pl[9] = {kUntouched};
    plnmoi(p.data(), &n, pl, &st);
    if (f > 1) {
      EXPECT_EQ(st, 4);
      EXPECT_EQ(pl[0], kUntouched);
    } else {
      ASSERT_EQ(st, 0);
      EXPECT_NEAR(pl[6], 3, 1e-12);  // origin z on the middle plane
    }
    const double tol = 0.05;
    double a, b, c, d, dev;
    ASSERT_EQ(plnmo4(p.data(), &n, &tol, &a, &b, &c, &d, &dev, &st), 0);
    EXPECT_EQ(st, 0);
    EXPECT_NEAR(dev, f * 0.01, 1e-12);
    EXPECT_NEAR(std::fabs(d), 3, 1e-12);
    plnmo3(p.data(), &n, &tol, &a, &b, &c, &d, &st);
    EXPECT_EQ(st, 0);
  }
}

TEST_F(MeanPlanes, RandomPlanesAreRecovered) {
  std::mt19937_64 g(7501);
  double worst = 0;
  for (int t = 0; t < 300; ++t) {
    std::vector<double> nrm = random_vector(g, 3), u = random_vector(g, 3), v(3), o = random_vector(g, 3, -5, 5);
    double r = std::sqrt(nrm[0] * nrm[0] + nrm[1] * nrm[1] + nrm[2] * nrm[2]);
    for (double& x : nrm) x /= r;
    double cu[3];
    kov_num_cross(nrm.data(), u.data(), cu);
    kov_num_cross(nrm.data(), cu, v.data());
    kov_num_cross(nrm.data(), v.data(), cu);
    int32_t n = 5 + t % 20, st = -1;
    std::vector<double> p;
    for (int k = 0; k < n; ++k) {
      std::vector<double> s = random_vector(g, 2, -3, 3);
      for (int i = 0; i < 3; ++i) p.push_back(o[i] + s[0] * v[i] + s[1] * cu[i]);
    }
    double a, b, c, d, dev;
    ASSERT_EQ(plnmo2(p.data(), &n, &a, &b, &c, &d, &dev, &st), 0);
    ASSERT_EQ(st, 0);
    worst = std::max(worst, 1 - std::fabs(a * nrm[0] + b * nrm[1] + c * nrm[2]));
    worst = std::max(worst, dev);
  }
  EXPECT_LT(worst, 1e-12);
}

// The helpers of the first family: the centroid, the unnormalised scatter
// and its eigenvalues ascending; an eigenvector, refused when the minors
// vanish (1) or are no numbers (2); the farthest point from a line. Each
// failure names its routine to the trace hook.
TEST_F(MeanPlanes, HelpersAndTheirTraces) {
  kov::test::traces().clear();
  const double p[12] = {0, 0, 0, 2, 0, 0, 0, 1, 0, 2, 1, 0};
  const int32_t ld = 3, n = 4;
  const double eps = 0.01;
  double c[3], s[6], ev[3];
  ASSERT_EQ(solmpr(p, &ld, &n, &eps, c, s, ev), 0);
  EXPECT_EQ(c[0], 1.0);
  EXPECT_EQ(c[1], 0.5);
  EXPECT_EQ(s[0], 4.0);
  EXPECT_EQ(s[1], 1.0);
  EXPECT_EQ(s[3], 0.0);
  EXPECT_NEAR(ev[0], 0, 1e-14);
  EXPECT_NEAR(ev[1], 1, 1e-14);
  EXPECT_NEAR(ev[2], 4, 1e-14);
  double v[3] = {9, 9, 9};
  const double four = 4;
  ASSERT_EQ(clvcpr(s, &four, v), 0);
  EXPECT_EQ(std::fabs(v[0]), 1.0);
  EXPECT_EQ(v[1], 0.0);
  EXPECT_TRUE(kov::test::traces().empty()) << kov::test::trace_dump();

  const double zero[6] = {}, none = 0, nan = std::nan("");
  v[0] = 9;
  EXPECT_EQ(clvcpr(zero, &none, v), 1);
  EXPECT_EQ(clvcpr(s, &nan, v), 1);
  EXPECT_EQ(v[0], 9.0);
  const double lump[6] = {0, 0, 0, 0.001, 0, 0};
  const int32_t two = 2;
  double l[6] = {kUntouched};
  EXPECT_EQ(solmpr(lump, &ld, &two, &eps, c, s, ev), 1);
  EXPECT_EQ(drmoyn(lump, &ld, &two, &eps, l), 1);
  EXPECT_EQ(l[0], kUntouched);
  const std::vector<std::pair<int32_t, std::string>> want = {
      {1, " CLVCPR;"}, {2, " CLVCPR;"}, {1, " SOLMPR;"}, {1, " SOLMPR;"}, {1, " DRMOYN;"}};
  EXPECT_EQ(kov::test::traces(), want) << kov::test::trace_dump();

  // Distances from the x axis: 1, 2, 2 (squared 1, 4, 4): the first of the
  // two farthest.
  const double q[9] = {0, 0, 1, 5, 2, 0, 1, 0, -2}, axis[6] = {1, 0, 0, 0, 0, 0};
  const int32_t three = 3;
  double dmax = -1;
  int32_t imax = -1;
  ecrdrt(q, &ld, &three, axis, &dmax, &imax);
  EXPECT_EQ(dmax, 4.0);
  EXPECT_EQ(imax, 2);
  const double on[6] = {1, 0, 0, 7, 0, 0};
  ecrdrt(on, &ld, &two, axis, &dmax, &imax);
  EXPECT_EQ(dmax, 0.0);
  EXPECT_EQ(imax, 1);
}

}  // namespace
