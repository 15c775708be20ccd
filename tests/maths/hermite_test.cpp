// Hermite interpolation: quintic pieces, spline second derivatives, cubic
// pieces with unit tangents, parametrisations, and their statuses.
#include <cmath>
#include <vector>

#include "maths_fixture.h"

namespace {
double horner(const double* c, int n, double t) {
  long double s = 0;
  for (int i = n - 1; i >= 0; --i) s = s * t + c[i];
  return (double)s;
}

TEST(Hermite, QuinticPieces) {
  // p0 = 0, p1 = 1, d0 = d1 = 1, s0 = s1 = 0 over (0, 1): the polynomial t.
  const double t[2] = {0, 1}, p[2] = {0, 1}, d[2] = {1, 1}, s[2] = {0, 0};
  double c[6];
  int32_t n = 1, status = -1;
  EXPECT_EQ(ynlh5a(&n, t, p, d, s, c, &status), 0);
  EXPECT_EQ(status, 0);
  const double want[6] = {0, 1, 0, 0, 0, 0};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(c[i], want[i], 1e-15);
  // Two components over (1, 3): values, slopes and curvatures met at both ends.
  const double t2[2] = {1, 3}, p2[4] = {1, -2, 4, 0}, d2[4] = {0.5, 1, -1, 2}, s2[4] = {3, 0, -2, 1};
  double c2[12];
  n = 2;
  ASSERT_EQ(ynlh5a(&n, t2, p2, d2, s2, c2, &status), 0);
  for (int k = 0; k < 2; ++k)
    for (int e = 0; e < 2; ++e) {
      const double* q = c2 + 6 * k;
      double x = t2[e], dq[5], ddq[4];
      for (int i = 0; i < 5; ++i) dq[i] = (i + 1) * q[i + 1];
      for (int i = 0; i < 4; ++i) ddq[i] = (i + 1) * dq[i + 1];
      EXPECT_NEAR(horner(q, 6, x), p2[2 * e + k], 1e-12);
      EXPECT_NEAR(horner(dq, 5, x), d2[2 * e + k], 1e-11);
      EXPECT_NEAR(horner(ddq, 4, x), s2[2 * e + k], 1e-10);
    }
  const double flat[2] = {1, 1};
  EXPECT_EQ(ynlh5a(&n, flat, p2, d2, s2, c2, &status), 1);
  EXPECT_EQ(status, 4712);
  n = 0;
  EXPECT_EQ(ynlh5a(&n, t2, p2, d2, s2, c2, &status), 1);
  EXPECT_EQ(status, 4712);
}

TEST(Hermite, SecondDerivativesOfOneInterval) {
  // The data of t**2 over (0, 2): every option and kind gives 2 at both ends.
  const double t[2] = {0, 2}, p[2] = {0, 4}, d[2] = {0, 4}, s0[1] = {2};
  int32_t n = 1, status;
  for (int32_t kind : {0, 1})
    for (int32_t option : {2, 3}) {
      double s[2] = {-1, -1};
      ASSERT_EQ(ynlh5b(&n, t, p, d, &kind, s0, &option, nullptr, s, &status), 0);
      EXPECT_NEAR(s[0], 2.0, 1e-14) << kind << option;
      EXPECT_NEAR(s[1], 2.0, 1e-14) << kind << option;
    }
  struct Bad { int32_t kind, option, status; } bad[] = {{2, 2, 4718}, {0, 4, 4718}, {1, 1, 4718}};
  for (auto b : bad) {
    double s[2];
    EXPECT_EQ(ynlh5b(&n, t, p, d, &b.kind, s0, &b.option, nullptr, s, &status), 1);
    EXPECT_EQ(status, b.status);
  }
  const double tiny[2] = {0, 1e-8};
  int32_t k0 = 0, o2 = 2;
  double s[2];
  EXPECT_EQ(ynlh5b(&n, tiny, p, d, &k0, s0, &o2, nullptr, s, &status), 1);
  EXPECT_EQ(status, 4712);
}

TEST(Hermite, SplineSecondDerivatives) {
  // t**2 at nodes 0, 1, 2 with end values 2: the interior value is 2.
  const double t[3] = {0, 1, 2}, p[3] = {0, 1, 4}, d[3] = {0, 2, 4}, se[2] = {2, 2};
  int32_t n = 1, m = 3, kind = 1, status;
  for (int32_t option : {2, 3}) {
    double s[3] = {-1, -1, -1};
    ASSERT_EQ(ynlh5c(&n, &m, t, p, d, &kind, se, &option, nullptr, s, &status), 0);
    EXPECT_NEAR(s[1], 2.0, 1e-14) << option;
    EXPECT_EQ(s[0], 2.0);
    EXPECT_EQ(s[2], 2.0);
  }
  // A cubic at many uneven nodes (more than the static storage holds): the
  // continuous-third-derivative condition reproduces its second derivative.
  const int32_t many = 40;
  std::vector<double> tt(many), pp(2 * many), dd(2 * many), ss(2 * many), ends(4);
  auto f = [](double x) { return x * x * x - 2 * x; };
  for (int i = 0; i < many; ++i) {
    tt[i] = i + 0.3 * std::sin(i);
    pp[2 * i] = f(tt[i]);
    dd[2 * i] = 3 * tt[i] * tt[i] - 2;
    pp[2 * i + 1] = 5 - tt[i];
    dd[2 * i + 1] = -1;
  }
  ends = {6 * tt[0], 0, 6 * tt[many - 1], 0};
  int32_t two = 2, three = 3, mm = many;
  ASSERT_EQ(ynlh5c(&two, &mm, tt.data(), pp.data(), dd.data(), &kind, ends.data(), &three, nullptr, ss.data(), &status),
            0);
  for (int i = 0; i < many; ++i) {
    EXPECT_NEAR(ss[2 * i], 6 * tt[i], 1e-9 * (1 + 6 * tt[i])) << i;
    EXPECT_NEAR(ss[2 * i + 1], 0.0, 1e-9) << i;
  }
  // Two nodes: kind 0 solves the interval, kind 1 copies the ends.
  int32_t m2 = 2, k0 = 0, o2 = 2;
  double s2[2];
  ASSERT_EQ(ynlh5c(&n, &m2, t + 1, p + 1, d + 1, &k0, se, &o2, nullptr, s2, &status), 0);
  EXPECT_NEAR(s2[0], 2.0, 1e-14);
  ASSERT_EQ(ynlh5c(&n, &m2, t, p, d, &kind, se, &o2, nullptr, s2, &status), 0);
  EXPECT_EQ(s2[1], 2.0);
  int32_t o5 = 5, one = 1;
  EXPECT_EQ(ynlh5c(&n, &m, t, p, d, &kind, se, &o5, nullptr, s2, &status), 1);
  EXPECT_EQ(status, 4718);
  EXPECT_EQ(ynlh5c(&n, &one, t, p, d, &kind, se, &o2, nullptr, s2, &status), 1);
  EXPECT_EQ(status, 4712);
  // Nodes that coincide make the system singular; so do nodes so close that
  // a diagonal of the system falls below 1e-15 (6 h1 h2 (h1 + h2) = 1.2e-17
  // here), which the tridiagonal solver refuses.
  const double tc[3] = {0, 0, 0}, close[3] = {0, 1e-6, 2e-6};
  double s3[3];
  for (const double* nodes : {tc, close}) {
    status = -1;
    EXPECT_EQ(ynlh5c(&n, &m, nodes, p, d, &k0, se, &o2, nullptr, s3, &status), 1) << nodes[1];
    EXPECT_EQ(status, 4703) << nodes[1];
  }
}

TEST(Hermite, CubicPiecesAndParametrisations) {
  // A straight line with tangents along it: A = B = the distance, a linear piece.
  const double p[6] = {1, 1, 1, 4, 5, 1}, u[6] = {0.6, 0.8, 0, 0.6, 0.8, 0};
  double c[12];
  int32_t n = 3, m = 2, status;
  ASSERT_EQ(ynlher(&n, &m, p, u, c, &status), 0);
  const double want[12] = {1, 3, 0, 0, 1, 4, 0, 0, 1, 0, 0, 0};
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(c[i], want[i], 1e-15) << i;
  // Quarter circle of radius 2 between (2, 0) and (0, 2): the cubic meets the
  // points and the tangent directions.
  const double q[4] = {2, 0, 0, 2}, uq[4] = {0, 1, -1, 0};
  double cq[8];
  n = 2;
  ASSERT_EQ(ynlher(&n, &m, q, uq, cq, &status), 0);
  for (int k = 0; k < 2; ++k) {
    EXPECT_NEAR(horner(cq + 4 * k, 4, 1), q[2 + k], 1e-15);
    EXPECT_NEAR(cq[4 * k + 1] / cq[1 + 4 * 1], uq[k] / uq[1], 1e-15);
  }
  m = 1;
  EXPECT_EQ(ynlher(&n, &m, q, uq, cq, &status), 1);
  EXPECT_EQ(status, 4712);
  // Parametrisations.
  const double pts[6] = {0, 0, 4, 0, 4, 9};
  double t[3];
  int32_t k0 = 0, k1 = 1, k3 = 3, three = 3;
  n = 2;
  ASSERT_EQ(ynlhpa(&n, &three, pts, nullptr, &k1, t, &status), 0);
  EXPECT_EQ(t[0], 0.0);
  EXPECT_EQ(t[1], 2.0);
  EXPECT_EQ(t[2], 5.0);
  ASSERT_EQ(ynlhpa(&n, &three, pts, nullptr, &k0, t, &status), 0);
  EXPECT_EQ(t[2], 13.0);
  // Tangent-based on points of a circle with their tangents: equal arcs, equal steps.
  double cp[8], ct[8];
  for (int i = 0; i < 4; ++i) {
    double a = 0.4 * i;
    cp[2 * i] = 3 * std::cos(a);
    cp[2 * i + 1] = 3 * std::sin(a);
    ct[2 * i] = -std::sin(a);
    ct[2 * i + 1] = std::cos(a);
  }
  int32_t four = 4;
  double tc[4];
  ASSERT_EQ(ynlhpa(&n, &four, cp, ct, &k3, tc, &status), 0);
  EXPECT_EQ(tc[1], 1.0);
  EXPECT_NEAR(tc[2], 2.0, 1e-14);
  EXPECT_NEAR(tc[3], 3.0, 1e-14);
  struct Bad { int32_t n, m, kind, status; } bad[] = {{2, 1, 0, 4712}, {0, 3, 0, 4712}, {2, 3, 2, 4718},
                                                      {2, 3, 4, 4718}, {3, 3, 3, 4718}};
  for (auto b : bad) {
    EXPECT_EQ(ynlhpa(&b.n, &b.m, cp, ct, &b.kind, tc, &status), 1);
    EXPECT_EQ(status, b.status);
  }
}

}  // namespace
