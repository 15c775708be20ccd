// Gauss-Legendre rules and arc lengths against closed forms: straight arcs,
// parabolas, circular arcs given as polynomials, and curves on patches.
// Worst errors against the closed forms are printed.
#include <cmath>
#include <cstdio>
#include <vector>

#include "kov/lxsyscomd.h"
#include "kov/kovcurves.h"
#include "maths_fixture.h"

namespace cv = kov::curves;

namespace {
// A one-arc space or plane record: blocks of NC coefficients per coordinate.
std::vector<double> arc_record(int dim, int nc, int ns, const std::vector<double>& blocks, int arcs = 1) {
  int len = cv::arc_length_words(dim, nc);
  std::vector<double> w(1 + (size_t)arcs * len, 0.0);
  cv::set_header(w.data(), 1, cv::HeaderWord{(int16_t)arcs, (int16_t)(dim == 3 ? 111 : 11), 0, 0});
  for (int a = 0; a < arcs; ++a) {
    cv::set_header(w.data(), 2 + a * len, cv::HeaderWord{(int16_t)len, (int16_t)nc, (int16_t)ns, 0});
    for (int i = 0; i < dim * nc; ++i) w[2 + a * len + i] = blocks[i];
  }
  return w;
}

// Length of (t, t**2) over [0, 1].
const double kParabola = (2 * std::sqrt(5.0) + std::asinh(2.0)) / 4;

double power(const double* x, int k) {
  double r = 1;
  for (int i = 0; i < k; ++i) r *= *x;
  return r;
}
template <int K>
double monomial(const double* x) {
  return power(x, K);
}
double xy(const double* x, const double* y) { return power(x, 5) * power(y, 3); }

TEST(Quadrature, RuleSelectionAndExactness) {
  const double a = 0, b = 1;
  // Each rule of n points integrates t**(2n-1) exactly.
  struct Case { int32_t n; double (*f)(const double*); int deg; } exact[] = {
      {0, monomial<3>, 3}, {3, monomial<7>, 7}, {6, monomial<11>, 11}, {10, monomial<19>, 19},
      {13, monomial<31>, 31}, {25, monomial<39>, 39}};
  for (auto c : exact) EXPECT_NEAR(gauleg(c.f, &a, &b, &c.n), 1.0 / (c.deg + 1), 1e-15) << c.n;
  // Counts that select one rule give the same value; the next count another.
  auto same = [&](int32_t p, int32_t q) {
    return gauleg(monomial<40>, &a, &b, &p) == gauleg(monomial<40>, &a, &b, &q);
  };
  EXPECT_TRUE(same(1, 2));
  EXPECT_TRUE(same(-4, 1));
  EXPECT_TRUE(same(3, 4));
  EXPECT_FALSE(same(2, 3));
  EXPECT_TRUE(same(13, 16));
  EXPECT_FALSE(same(16, 17));
  EXPECT_TRUE(same(17, 25));
  int32_t nx = 3, ny = 2;
  const double c = -1, d = 2;
  EXPECT_NEAR(dauleg(xy, &a, &b, &c, &d, &nx, &ny), (1.0 / 6) * (16.0 - 1) / 4, 1e-14);
}

class ArcLength : public Tolerances {};

TEST_F(ArcLength, ClosedForms) {
  double worst = 0;
  auto check = [&](double got, double want, double tol) {
    worst = std::max(worst, std::fabs(got - want) / want);
    EXPECT_NEAR(got, want, tol * want);
  };
  const int32_t three = 3, two = 2;
  const double t0 = 0, t1 = 1;
  // Straight arc of length 5, as a line and as a cubic in disguise.
  auto line = arc_record(3, 2, 2, {1, 3, 2, 4, 0, 0});
  check(puces(line.data() + 1, &three, &t0, &t1), 5.0, 1e-15);
  check(puqes(line.data() + 1, &three, &t0, &t1), 5.0, 1e-15);
  auto cubic = arc_record(2, 4, 12, {0, 3, 0, 0, 0, 4, 0, 0});
  check(puces(cubic.data() + 1, &two, &t0, &t1), 5.0, 1e-15);
  // Parabola.
  auto par = arc_record(2, 3, 12, {0, 1, 0, 0, 0, 1});
  check(puces(par.data() + 1, &two, &t0, &t1), kParabola, 1e-15);
  // Circular arcs of radius R and angle A as polynomials of 21 coefficients
  // (the cosine and sine series of A s, exact to rounding for A <= 2).
  for (double angle : {0.5, 1.5, 2.0}) {
    const double r = 2.5;
    std::vector<double> b(42, 0.0);
    double term = r;  // R (A s)**k / k! at s = 1
    for (int k = 0; k < 21; ++k) {
      if (k > 0) term *= angle / k;
      double sign = (k / 2) % 2 ? -1 : 1;
      if (k % 2 == 0) b[k] = sign * term;
      else b[21 + k] = sign * term;
    }
    auto circ = arc_record(2, 21, 60, b);
    check(puces(circ.data() + 1, &two, &t0, &t1), r * angle, 1e-14);
    // A window of a record of two such arcs.
    auto two_arcs = arc_record(2, 21, 60, b, 2);
    std::vector<double> range(3);
    kov::store(range.data(), 0, cv::ArcRange{1, 2, 0, 0.5, 0.25});
    double total;
    longa1(two_arcs.data(), range.data(), &total);
    check(total, r * angle * 0.75, 1e-14);
  }
  std::printf("arc lengths against closed forms: worst relative error %.3g\n", worst);
  // Degenerate and reversed spans.
  EXPECT_EQ(puces(par.data() + 1, &two, &t1, &t1), 0.0);
  auto point = arc_record(3, 1, 2, {1, 2, 3});
  EXPECT_EQ(puces(point.data() + 1, &three, &t0, &t1), 0.0);
  EXPECT_NEAR(puces(par.data() + 1, &two, &t1, &t0), -kParabola, 1e-15);
}

TEST_F(ArcLength, SubIntervalsAndTargets) {
  // A quartic with a sharp bend: NC 4 over [0, 1] uses NS div 6 sub-intervals
  // (5 for NS 30), at least 2, at most 10. A tiny target stops after the first.
  auto h_of = [&](int ns, double span) {
    auto w = arc_record(2, 4, ns, {0, 1, 0, 0, 0, 0, 0, 30});
    const int32_t two = 2;
    const double t0 = 0, t1 = span, tiny = 1e-300;
    double slen = -1, ta = -1, tb = -1;
    puces1(w.data() + 1, &two, &t0, &t1, &tiny, &slen, &ta, &tb);
    EXPECT_EQ(slen, 0.0);
    return span / (tb - ta);
  };
  EXPECT_NEAR(h_of(30, 1.0), 5, 1e-9);
  EXPECT_NEAR(h_of(0, 1.0), 2, 1e-9);
  EXPECT_NEAR(h_of(100, 1.0), 10, 1e-9);
  EXPECT_NEAR(h_of(12, 4.0), 8, 1e-9);  // (NC + 1) div 2 times the span
  // A target inside: the sub-interval that reaches it, and the length before it.
  auto par = arc_record(2, 3, 12, {0, 1, 0, 0, 0, 1});
  const int32_t two = 2;
  const double t0 = 0, t1 = 1, target = 1.0;
  double slen, ta, tb;
  double total = puces1(par.data() + 1, &two, &t0, &t1, &target, &slen, &ta, &tb);
  EXPECT_LE(slen, target);
  EXPECT_GE(total, target);
  EXPECT_NEAR(slen, puces(par.data() + 1, &two, &t0, &ta), 1e-15);
  EXPECT_NEAR(tb - ta, 0.5, 1e-15);
  // The root function between TA and TB: start 0 and target in utili2.
  utili2[68] = 0.0;
  utili2[75] = target;
  EXPECT_LT(pubis(&ta), 0.0);
  EXPECT_GT(pubis(&tb), 0.0);
  double mid = 0.5;
  EXPECT_NEAR(epices(&mid), std::sqrt(2.0), 1e-15);
  // The sub-intervals follow one another: each starts where the one before
  // ended (a start advanced by h, not T0 + k h). A straight arc of length 5
  // with NS 60 has ten sub-intervals of 0.1; a target of 3.9 is reached in
  // the eighth.
  {
    auto line = arc_record(2, 2, 60, {0, 5, 0, 0});
    const double reach = 3.9;
    double a = 0;
    for (int k = 0; k < 7; ++k) a += 0.1;
    puces1(line.data() + 1, &two, &t0, &t1, &reach, &slen, &ta, &tb);
    EXPECT_EQ(ta, a);  // 0.7, where 7 x 0.1 is 0.7000000000000001
    EXPECT_EQ(tb, a + 0.1);
    EXPECT_NEAR(slen, 3.5, 1e-14);
  }
  // A target beyond the whole length.
  const double far = 10;
  total = puces1(par.data() + 1, &two, &t0, &t1, &far, &slen, &ta, &tb);
  EXPECT_NEAR(total, kParabola, 1e-15);
  EXPECT_EQ(slen, 0.0);
  EXPECT_EQ(ta, 0.0);
  EXPECT_EQ(tb, 0.0);
}

// The plain-arc entries prepare the derivative polynomials of the arc in
// utili2, one column of 21 reals per coordinate from its first word, and
// write nothing else there.
TEST_F(ArcLength, DerivativeColumnsFromTheFirstWordOfTheWorkBlock) {
  auto w = arc_record(3, 4, 12, {1, 2, 3, 4, /* y */ 5, 6, 7, 8, /* z */ -1, 0.5, 0.25, 2});
  for (int i = 0; i < 400; ++i) utili2[i] = -7.5;
  const int32_t three = 3;
  const double t0 = 0, t1 = 1;
  EXPECT_GT(puces(w.data() + 1, &three, &t0, &t1), 0.0);
  const double want[3][3] = {{2, 6, 12}, {6, 14, 24}, {0.5, 0.5, 6}};
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < 3; ++i) EXPECT_EQ(utili2[21 * c + i], want[c][i]) << c << " " << i;
  for (int i = 63; i < 400; ++i) ASSERT_EQ(utili2[i], -7.5) << "word " << i + 1;
}

TEST_F(ArcLength, WindowsOfCurveRecords) {
  // Three straight arcs of length 5 each.
  auto rec = arc_record(3, 2, 2, {0, 3, 0, 4, 0, 0}, 3);
  struct Case { int a, b; double t0, t1, total; std::vector<double> cum; } cases[] = {
      {2, 2, 0.25, 0.75, 2.5, {2.5}},
      {1, 3, 0.5, 0.2, 2.5 + 5 + 1, {2.5, 7.5, 8.5}},
      {3, 3, 0.0, 1.0, 5, {5}}};
  for (auto& k : cases) {
    std::vector<double> range(3);
    kov::store(range.data(), 0, cv::ArcRange{(int16_t)k.a, (int16_t)k.b, 0, k.t0, k.t1});
    double total = 99, cum[3] = {-1, -1, -1};
    longa(rec.data(), range.data(), cum, &total);
    EXPECT_NEAR(total, k.total, 1e-14);
    for (size_t i = 0; i < k.cum.size(); ++i) EXPECT_NEAR(cum[i], k.cum[i], 1e-14);
    total = 99;  // the total starts from 0, whatever the caller held
    longa1(rec.data(), range.data(), &total);
    EXPECT_NEAR(total, k.total, 1e-14);
  }
}

TEST_F(ArcLength, CurvesOnPatches) {
  // Patch P(u, v) = (3u, 2v, u**2) of 3 x 2 coefficients, in a 1 x 2 record
  // whose second patch is used.
  const int nu = 3, nv = 2, len = cv::patch_length_words(nu, nv);
  std::vector<double> s(4 + 2 * len, 0.0);
  cv::set_header(s.data(), 1, cv::HeaderWord{1, 2, 0, 0});
  for (int k = 0; k < 2; ++k) {
    int adr = 5 + k * len;
    cv::set_header(s.data(), adr, cv::HeaderWord{(int16_t)len, nu, nv, 0});
    double* c = s.data() + adr + 4;
    c[1] = 3;           // x = 3u
    c[6 + 3] = 2;       // y = 2v
    c[12 + 2] = 1;      // z = u**2
  }
  // Curve u = t, v = 0: (3t, 0, t**2); and u = 0, v = t: (0, 2t, 0).
  double crec[2 + 4] = {};
  cv::set_header(crec, 1, cv::HeaderWord{0, 2, 12, 0});
  cv::set_header(crec, 2, cv::HeaderWord{1, 2, 0, 0});
  crec[3] = 1;
  const double t0 = 0, t1 = 1;
  // Closed form of (3t, t**2): integral of sqrt(9 + 4 t**2).
  auto closed = [](double t) { return t / 2 * std::sqrt(9 + 4 * t * t) + 9.0 / 4 * std::asinh(2 * t / 3); };
  double want = closed(1.0) - closed(0.0);
  EXPECT_NEAR(pouces(s.data(), crec, &t0, &t1), want, 1e-14);
  EXPECT_NEAR(pouqes(s.data(), crec, &t0, &t1), want, 1e-12);
  std::printf("curve on a patch against its closed form: error %.3g\n",
              std::fabs(pouces(s.data(), crec, &t0, &t1) - want));
  crec[3] = 0;
  crec[5] = 1;
  EXPECT_NEAR(pouces(s.data(), crec, &t0, &t1), 2.0, 1e-15);
  // Stopping at a target, and the functions for a root finder.
  crec[3] = 1;
  crec[5] = 0;
  const double target = 2.0;
  double slen, ta, tb;
  pouce1(s.data(), crec, &t0, &t1, &target, &slen, &ta, &tb);
  EXPECT_LE(slen, target);
  EXPECT_GT(tb, ta);
  utili2[68] = 0.0;
  utili2[75] = target;
  EXPECT_LT(pubos(&ta), 0.0);
  EXPECT_GT(pubos(&tb), 0.0);
  double half = 0.5;
  EXPECT_NEAR(epoces(&half), std::sqrt(10.0), 1e-15);
}

}  // namespace
