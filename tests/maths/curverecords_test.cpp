// Piecewise polynomial curve records: arc addresses, evaluation, boxes and
// the arc range and law records.
#include <cmath>
#include <vector>

#include "kov/kovcurves.h"
#include "maths_fixture.h"

namespace cv = kov::curves;

namespace {
// A curve record built arc by arc: coefficient blocks given per arc.
struct Curve {
  std::vector<double> w;
  int dim;
  explicit Curve(int dim_) : w(1, 0.0), dim(dim_) {
    cv::set_header(w.data(), 1, cv::HeaderWord{0, (int16_t)(dim == 3 ? 111 : 11), 0, 0});
  }
  // blocks: dim * nc coefficients, x block first.
  Curve& arc(int nc, int ns, const std::vector<double>& blocks) {
    size_t at = w.size();
    w.resize(at + cv::arc_length_words(dim, nc), 0.0);
    cv::set_header(w.data(), (int)at + 1, cv::HeaderWord{(int16_t)cv::arc_length_words(dim, nc), (int16_t)nc,
                                                        (int16_t)ns, 0});
    for (int i = 0; i < dim * nc; ++i) w[at + 1 + i] = blocks[i];
    cv::set_field(w.data(), 1, 1, (int16_t)(cv::field(w.data(), 1, 1) + 1));
    return *this;
  }
  const double* at(int word) const { return w.data() + word - 1; }
};

class CurveRecords : public Tolerances {
 protected:
  void SetUp() override {
    Tolerances::SetUp();
    kov_comd_set_tolerance(6, 0.125);
  }
  void TearDown() override { kov_comd_set_tolerance(6, 0.0); }
};

TEST_F(CurveRecords, ArcAddresses) {
  Curve c(3);
  c.arc(2, 2, {0, 1, 0, 0, 0, 0}).arc(3, 5, {1, 0, 0, 0, 1, 0, 0, 0, 1}).arc(1, 2, {4, 5, 6});
  // Arc lengths 10 and 13 from word 2.
  struct Case { int32_t n, adr; } cases[] = {{0, 2}, {1, 2}, {2, 12}, {3, 25}, {4, 2}, {5, 12}, {6, 25}, {7, 2}, {-1, 2}};
  for (auto k : cases) {
    int32_t adr = -1;
    adrarc(c.w.data(), &k.n, &adr);
    EXPECT_EQ(adr, k.adr) << k.n;
  }
  // A zero length met during the walk falls back to the first arc.
  cv::set_field(c.w.data(), 12, 1, 0);
  int32_t three = 3, adr = -1;
  adrarc(c.w.data(), &three, &adr);
  EXPECT_EQ(adr, 2);
}

TEST_F(CurveRecords, EvaluationOfArcs) {
  // Plane curve: arc 1 (t, t**2), arc 2 of 21 coefficients x = t**20, y = 1.
  std::vector<double> big(42, 0.0);
  big[20] = 1;
  big[21] = 1;
  Curve c(2);
  c.arc(3, 5, {0, 1, 0, 0, 0, 1}).arc(21, 5, big);
  const int32_t arcs[2] = {1, 2};
  const double t[2] = {0.5, 0.5};
  int32_t n = 2;
  double p[6] = {-1, -1, -7, -1, -1, -7}, d[6] = {-1, -1, -7, -1, -1, -7};
  eoptet(c.w.data(), arcs, t, &n, p, d);
  EXPECT_EQ(p[0], 0.5);
  EXPECT_EQ(p[1], 0.25);
  EXPECT_EQ(d[0], 1.0);
  EXPECT_EQ(d[1], 1.0);
  EXPECT_EQ(p[3], std::pow(0.5, 20));
  EXPECT_EQ(d[3], 20 * std::pow(0.5, 19));  // the 21-coefficient arc has a slope
  EXPECT_EQ(p[2], -7.0);                    // z rows untouched on a plane curve
  EXPECT_EQ(d[5], -7.0);
  // appor: values for K <= 0, derivatives, zeros from K = NC.
  double r[2];
  const double tt = 0.5;
  int32_t two = 2;
  for (int32_t k : {-1, 0, 1, 2, 3}) {
    appor(c.at(2), &tt, r, &two, &k);
    double wx = k <= 0 ? 0.5 : k == 1 ? 1 : 0, wy = k <= 0 ? 0.25 : k == 1 ? 1 : k == 2 ? 2 : 0;
    EXPECT_EQ(r[0], wx) << k;
    EXPECT_EQ(r[1], wy) << k;
  }
}

TEST_F(CurveRecords, ArcBoxes) {
  // Arc 1 a straight segment that claims 9 samples; arc 2 a parabola y =
  // 4 t (1 - t) sampled at 5 points; arc 3 with no sample count.
  Curve c(3);
  c.arc(2, 9, {0, 2, 1, -1, 5, 0})
      .arc(3, 5, {0, 1, 0, 0, 4, -4, 3, 0, 0})
      .arc(2, 0, {1, 1, 2, 2, 3, 3});
  voiles(c.w.data());
  // Box words: arc 1 at 9-11, arc 2 at 22-24, arc 3 at 32-34.
  struct Want { int word; float lo, hi; } boxes[] = {
      {9, -0.125f, 2.125f}, {10, -0.125f, 1.125f}, {11, 4.875f, 5.125f},   // segment
      {22, -0.125f, 1.125f}, {23, -0.125f, 1.125f}, {24, 2.875f, 3.125f},  // parabola peak at t = 0.5
      {32, 0.875f, 2.125f}, {33, 1.875f, 4.125f}, {34, 2.875f, 6.125f}};   // NS 0: its ends
  for (auto w : boxes) {
    EXPECT_EQ(cv::box(c.w.data(), w.word).min, w.lo) << w.word;
    EXPECT_EQ(cv::box(c.w.data(), w.word).max, w.hi) << w.word;
  }
  // volarc boxes only the arcs listed; a list longer than the arc count is cut.
  cv::set_box(c.w.data(), 22, cv::BoxWord{9, 9});
  cv::set_box(c.w.data(), 9, cv::BoxWord{9, 9});
  const int32_t list[5] = {2, 3, 3, 3, 3};
  int32_t n = 5;
  volarc(c.w.data(), &n, list);
  EXPECT_EQ(cv::box(c.w.data(), 22).min, -0.125f);
  EXPECT_EQ(cv::box(c.w.data(), 9).min, 9.0f);
  // voiler on a point array P(4, 3): columns are points.
  const double pts[12] = {1, 5, -2, 0, 3, 4, 6, 0, 2, 6, 0, 0};
  float b[4];
  int32_t ld = 4, ndim = 2, i1 = 1, i2 = 3;
  voiler(pts, b, &ld, &ndim, &i1, &i2);
  EXPECT_EQ(b[0], 0.875f);
  EXPECT_EQ(b[1], 3.125f);
  EXPECT_EQ(b[2], 3.875f);
  EXPECT_EQ(b[3], 6.125f);
}

TEST_F(CurveRecords, BoxesOfOddRecords) {
  // One sample: the start point, no undefined step. A zero length ends the
  // walk: nothing is written in front of the broken arc.
  Curve c(2);
  c.arc(3, 1, {2, 1, 1, -1, 0, 4}).arc(2, 2, {0, 1, 0, 1});
  cv::set_field(c.w.data(), 11, 1, 0);  // arc 2 (word 11) claims length 0
  std::vector<double> before = c.w;
  voiles(c.w.data());
  EXPECT_EQ(cv::box(c.w.data(), 9).min, 1.875f);  // arc 1 box words 9 and 10
  EXPECT_EQ(cv::box(c.w.data(), 9).max, 2.125f);
  EXPECT_EQ(cv::box(c.w.data(), 10).max, -0.875f);
  for (int w = 1; w <= 8; ++w) EXPECT_EQ(c.w[w - 1], before[w - 1]);
  for (size_t w = 11; w <= c.w.size(); ++w) EXPECT_EQ(c.w[w - 1], before[w - 1]) << w;
}

TEST_F(CurveRecords, RangesAndLaws) {
  auto range = [](int a, int b, double t0, double t1) {
    std::vector<double> r(3);
    kov::store(r.data(), 0, cv::ArcRange{(int16_t)a, (int16_t)b, 0, t0, t1});
    return r;
  };
  auto law_window = [](double g0, double g1) {
    std::vector<double> law(4, 0.0);
    cv::set_header(law.data(), 1, cv::HeaderWord{1, 1, 1, 0});
    law[1] = g0;
    law[2] = g1;
    return law;
  };
  struct Case { double g0, g1; int a, b; double t0, t1; } cases[] = {
      {2.0, 3.0, 2, 2, 0.0, 1.0},   {0.5, 2.5, 1, 2, 0.0, 0.5}, {2.25, 3.75, 2, 3, 0.25, 0.75},
      {1.9999999999, 2.5, 2, 2, 0.0, 0.5}, {2.5, 2.5, 2, 2, 0.5, 0.5}, {3.2, 3.0000000001, 3, 3, 0.2, 0.0}};
  for (auto k : cases) {
    auto law = law_window(k.g0, k.g1);
    std::vector<double> out(3, -1.0);
    lilom(law.data(), out.data());
    cv::ArcRange r = kov::load<cv::ArcRange>(out.data(), 0);
    EXPECT_EQ(r.a, k.a) << k.g0;
    EXPECT_EQ(r.b, k.b) << k.g0;
    EXPECT_EQ(r.spare, 0);
    EXPECT_NEAR(r.t0, k.t0, 1e-9) << k.g0;
    EXPECT_NEAR(r.t1, k.t1, 1e-9) << k.g1;
  }
  // colon then lilom.
  const double coef[3] = {1, 2, 3};
  int32_t n = 3;
  for (auto [in, want] : {std::pair{range(2, 3, 0.25, 0.75), range(2, 3, 0.25, 0.75)},
                          std::pair{range(2, 3, 0.25, 0.0), range(2, 2, 0.25, 1.0)}}) {
    std::vector<double> law(4 + n), out(3);
    colon(coef, in.data(), &n, law.data());
    EXPECT_EQ(cv::field(law.data(), 1, 1), 1);
    EXPECT_EQ(cv::field(law.data(), 1, 2), 3);
    EXPECT_EQ(cv::field(law.data(), 4, 1), 4);
    EXPECT_EQ(cv::field(law.data(), 4, 3), 2);
    EXPECT_EQ(law[6], 3.0);
    lilom(law.data(), out.data());
    cv::ArcRange g = kov::load<cv::ArcRange>(out.data(), 0), w = kov::load<cv::ArcRange>(want.data(), 0);
    EXPECT_EQ(g.a, w.a);
    EXPECT_EQ(g.b, w.b);
    EXPECT_NEAR(g.t0, w.t0, 1e-12);
    EXPECT_NEAR(g.t1, w.t1, 1e-12);
  }
}

}  // namespace
