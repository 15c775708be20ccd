// Normals and curvatures of surfaces, derivatives of normalised vectors,
// arc-length derivatives of curve tangents, angular steps.
#include "numeric_fixture.h"

namespace {

double dot3(const double* a, const double* b, int n = 3) {
  double s = 0;
  for (int i = 0; i < n; ++i) s += a[i] * b[i];
  return s;
}

// Sphere of radius R: S(u, v) = R (cos u cos v, sin u cos v, sin v).
void sphere(double R, double u, double v, double* d1, double* d2) {
  const double cu = std::cos(u), su = std::sin(u), cv = std::cos(v), sv = std::sin(v);
  const double Su[3] = {-R * su * cv, R * cu * cv, 0}, Sv[3] = {-R * cu * sv, -R * su * sv, R * cv};
  const double Suu[3] = {-R * cu * cv, -R * su * cv, 0}, Suv[3] = {R * su * sv, -R * cu * sv, 0},
               Svv[3] = {-R * cu * cv, -R * su * cv, -R * sv};
  std::copy(Su, Su + 3, d1), std::copy(Sv, Sv + 3, d1 + 3);
  std::copy(Suu, Suu + 3, d2), std::copy(Suv, Suv + 3, d2 + 3), std::copy(Svv, Svv + 3, d2 + 6);
}

TEST(SurfaceCurvatures, SphereCylinderAndDegenerate) {
  // Two sphere points and a cylinder point, then a degenerate one.
  double d1[24], d2[36], dirs[8] = {1, 0, 0.3, 0.7, 1, 1, 1, 0}, tol[2] = {1e-9, 1e-9};
  sphere(2, 0.4, 0.3, d1, d2);
  sphere(2, -1.2, -0.8, d1 + 6, d2 + 9);
  const double cyl1[6] = {0, 1, 0, 0, 0, 1}, cyl2[9] = {-1, 0, 0, 0, 0, 0, 0, 0, 0};
  std::copy(cyl1, cyl1 + 6, d1 + 12), std::copy(cyl2, cyl2 + 9, d2 + 18);
  const double deg1[6] = {1, 0, 0, 2, 0, 0};
  std::copy(deg1, deg1 + 6, d1 + 18), std::fill(d2 + 27, d2 + 36, 0.0);
  int32_t m = 4, opt = 15, flags[4], st = -1;
  double nrm[12], kap[8], pd[24], kn[4];
  std::fill(kap, kap + 8, kUntouched);
  EXPECT_EQ(ynucvc(&m, d1, d2, dirs, tol, &opt, flags, nrm, kap, pd, kn, &st), 1);
  EXPECT_EQ(st, kNullVector);
  for (int p = 0; p < 2; ++p) {
    EXPECT_EQ(flags[p], 0);
    EXPECT_NEAR(kap[2 * p], -0.5, 1e-14);  // inward second derivatives, outward normal
    EXPECT_NEAR(kap[2 * p + 1], -0.5, 1e-14);
    EXPECT_NEAR(kn[p], -0.5, 1e-14);
    const double lu = std::sqrt(dot3(d1 + 6 * p, d1 + 6 * p));
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(pd[6 * p + i], d1[6 * p + i] / lu, 1e-14);  // umbilic: Su / |Su|
    // The normal is the outward radius.
    double x[3];
    kov_num_cross(d1 + 6 * p, d1 + 6 * p + 3, x);
    EXPECT_NEAR(dot3(nrm + 3 * p, x) / std::sqrt(dot3(x, x)), 1, 1e-14);
  }
  EXPECT_EQ(flags[2], 0);
  EXPECT_NEAR(nrm[6], 1, 1e-15);
  EXPECT_NEAR(kap[4], -1, 1e-15);
  EXPECT_NEAR(kap[5], 0, 1e-15);
  EXPECT_NEAR(std::fabs(pd[13]), 1, 1e-15);  // curvature -1 along Su = y
  EXPECT_NEAR(std::fabs(pd[17]), 1, 1e-15);  // 0 along Sv = z
  EXPECT_NEAR(kn[2], -0.5, 1e-15);           // direction (1, 1): half way
  EXPECT_EQ(flags[3], 1);
  EXPECT_EQ(kap[6], 0.0);
  // A zero direction with bit 8 stops at once with 4712.
  double zero[2] = {0, 0};
  m = 1, opt = 8;
  EXPECT_EQ(ynucvc(&m, d1, d2, zero, tol, &opt, flags, nrm, kap, pd, kn, &st), 1);
  EXPECT_EQ(st, kBadArgument);
  m = 0;
  EXPECT_EQ(ynucvc(&m, d1, d2, dirs, tol, &opt, flags, nrm, kap, pd, kn, &st), 1);
  EXPECT_EQ(st, kBadArgument);
}

TEST(NormalisedDerivatives, AgainstFiniteDifferences) {
  // V(u, v) = (1 + u, 2 u v, 3 + v^2, u - v) near (u, v) = (0.3, -0.2).
  auto V = [](double u, double v, double* x) { x[0] = 1 + u, x[1] = 2 * u * v, x[2] = 3 + v * v, x[3] = u - v; };
  auto unit = [&](double u, double v, double* x) {
    V(u, v, x);
    const double l = std::sqrt(dot3(x, x, 4));
    for (int i = 0; i < 4; ++i) x[i] /= l;
  };
  const double u = 0.3, v = -0.2, h = 1e-4;
  double x[4], d[12];
  V(u, v, x);
  const double vu[4] = {1, 2 * v, 0, 1}, vv[4] = {0, 2 * u, 2 * v, -1}, vuv[4] = {0, 2, 0, 0};
  std::copy(vu, vu + 4, d), std::copy(vv, vv + 4, d + 4), std::copy(vuv, vuv + 4, d + 8);
  int32_t n = 4, m = 1, opt = 6, st = -1;
  double out[8];
  ASSERT_EQ(ynunvv(&n, &m, x, d, &opt, out, &st), 0);
  double a[4], b[4], c[4], e[4];
  unit(u + h, v, a), unit(u - h, v, b);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(out[i], (a[i] - b[i]) / (2 * h), 1e-7);
  unit(u + h, v + h, a), unit(u + h, v - h, b), unit(u - h, v + h, c), unit(u - h, v - h, e);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(out[4 + i], (a[i] - b[i] - c[i] + e[i]) / (4 * h * h), 1e-6);
  struct Case {
    int32_t n, opt, status;
  } cases[] = {{0, 2, kBadArgument}, {21, 2, kTooLarge}, {4, 3, kNotDeliverable}};
  for (const Case& k : cases) {
    n = k.n, opt = k.opt;
    EXPECT_EQ(ynunvv(&n, &m, x, d, &opt, out, &st), 1);
    EXPECT_EQ(st, k.status);
  }
  double z[4] = {0, 0, 0, 0};
  n = 4, opt = 2;
  EXPECT_EQ(ynunvv(&n, &m, z, d, &opt, out, &st), 1);
  EXPECT_EQ(st, kNullVector);
}

// C(t) = (cos t, sin t) with its first three derivatives; a stop at t = 9.
int32_t circle_derivatives(const void*, const int32_t* m, const double* t, const int32_t* set, double* out,
                           int32_t*) {
  for (int p = 0; p < *m; ++p) {
    const double c = std::cos(t[p]), s = std::sin(t[p]);
    const bool stop = t[p] == 9;
    if (*set & 2) *out++ = stop ? 0 : -s, *out++ = stop ? 0 : c;
    if (*set & 4) *out++ = -c, *out++ = -s;
    if (*set & 8) *out++ = s, *out++ = -c;
  }
  return 0;
}

TEST(CurveTangents, CircleAndErrors) {
  double t[3] = {0.7, -2.1, 9};
  int32_t n = 2, m = 2, opt = 14, st = -1;
  double out[18];
  ASSERT_EQ(ynuxde(nullptr, &n, circle_derivatives, &m, t, &opt, out, &st), 0);
  for (int p = 0; p < 2; ++p) {
    const double c = std::cos(t[p]), s = std::sin(t[p]), want[6] = {-s, c, -c, -s, s, -c};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(out[6 * p + i], want[i], 1e-15);
  }
  // Option 4 alone asks derivatives 1 and 2 and writes dT/ds only.
  opt = 4;
  ASSERT_EQ(ynuxde(nullptr, &n, circle_derivatives, &m, t, &opt, out, &st), 0);
  EXPECT_NEAR(out[2], -std::cos(t[1]), 1e-15);
  // A stationary point: zeros there, 4710, the others computed.
  m = 3, opt = 2;
  std::fill(out, out + 6, kUntouched);
  EXPECT_EQ(ynuxde(nullptr, &n, circle_derivatives, &m, t, &opt, out, &st), 1);
  EXPECT_EQ(st, kNullVector);
  EXPECT_NE(out[0], kUntouched);
  EXPECT_EQ(out[4], 0.0);
  // Many points: a work table, freed.
  const int before = live_tables();
  std::vector<double> many(300, 0.5), res(1800);
  m = 300, opt = 14;
  ASSERT_EQ(ynuxde(nullptr, &n, circle_derivatives, &m, many.data(), &opt, res.data(), &st), 0);
  EXPECT_EQ(live_tables(), before);
  for (int32_t bad : {0, 1, 3, 16}) {
    opt = bad;
    EXPECT_EQ(ynuxde(nullptr, &n, circle_derivatives, &m, t, &opt, out, &st), 1);
    EXPECT_EQ(st, kNotDeliverable);
  }
  n = 0, opt = 2;
  EXPECT_EQ(ynuxde(nullptr, &n, circle_derivatives, &m, t, &opt, out, &st), 1);
  EXPECT_EQ(st, kBadArgument);
}

TEST(AngularSteps, Kinds) {
  struct Case {
    double surface[3], l, f, step1, step2;
    int32_t rc, status;
  } cases[] = {
      {{0, 0, 10}, 1, 0.001, 2 * std::acos(0.9999), 1, 0, 0},
      {{0, 0.5, 10}, 1, 1, 0.1, std::cos(0.5), 0, 0},
      {{1, 0, 4}, 1, 10, 0.25, 0.25, 0, 0},  // sag beyond the diameter: L / R
      {{1, 3, 1}, 0.1, 0.01, std::min(0.025, 2 * std::acos(3.99 / 4)), std::min(0.1, 2 * std::acos(0.99)), 0, 0},
      {{0, 0, 0}, 1, 0.1, 0, 0, 1, kBadArgument},
      {{1, -1, 0.5}, 1, 0.1, 0, 0, 1, kBadArgument},
      {{2, 0, 1}, 1, 0.1, 0, 0, 1, kTooLarge},
  };
  for (const Case& c : cases) {
    double s1 = kUntouched, s2 = kUntouched;
    int32_t st = -1;
    EXPECT_EQ(ynusca(c.surface, &c.l, &c.f, &s1, &s2, &st), c.rc);
    EXPECT_EQ(st, c.status);
    if (c.rc == 0) {
      EXPECT_NEAR(s1, c.step1, 1e-15);
      EXPECT_NEAR(s2, c.step2, 1e-15);
    }
  }
  // The first step of a torus is taken on R1 = r2 + r3 before the tube
  // radius r3 is checked: a tube radius of 0 is refused with the first step
  // written and the second left.
  const double torus[3] = {1, 2, 0}, l = 1, f = 0.1;
  double s1 = kUntouched, s2 = kUntouched;
  int32_t st = -1;
  EXPECT_EQ(ynusca(torus, &l, &f, &s1, &s2, &st), 1);
  EXPECT_EQ(st, kBadArgument);
  EXPECT_NEAR(s1, std::min(0.5, 2 * std::acos(0.95)), 1e-15);
  EXPECT_EQ(s2, kUntouched);
}

}  // namespace
