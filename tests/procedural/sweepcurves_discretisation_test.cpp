// The common discretisation of the guides: guides of one arc each copied
// into one common arc, guides of different arc structures sampled and
// fitted into common arcs that follow every guide, segments coupled at the
// guides' corners, pieces cut at stations, and the refusals.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "kov/kovcurves.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovfixtures.h"
#include "kovgeometry.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"
#include "kovsweepcurves.h"
#include "worktables_count.h"

namespace {

namespace cv = kov::curves;
using kov::fx::Arc;
using V3 = std::array<double, 3>;

Arc segment(V3 a, V3 b) { return Arc{{a[0], b[0] - a[0]}, {a[1], b[1] - a[1]}, {a[2], b[2] - a[2]}}; }

// p(a + s u) of ascending coefficients c.
std::vector<double> moved(const std::vector<double>& c, double a, double s) {
  std::vector<double> out(c.size(), 0.0);
  for (size_t i = 0; i < c.size(); ++i) {
    // (a + s u)^i expanded.
    double binom = 1.0;
    for (size_t j = 0; j <= i; ++j) {
      out[j] += c[i] * binom * std::pow(a, static_cast<double>(i - j)) * std::pow(s, static_cast<double>(j));
      binom = binom * static_cast<double>(i - j) / static_cast<double>(j + 1);
    }
  }
  return out;
}
Arc piece(const Arc& a, double from, double to) {
  return Arc{moved(a.x, from, to - from), moved(a.y, from, to - from), moved(a.z, from, to - from)};
}

double horner(const double* c, int n, double t) {
  double v = 0.0;
  for (int i = n - 1; i >= 0; --i) v = v * t + c[i];
  return v;
}

// Sample counts of every arc of a curve record raised to n.
std::vector<double> with_samples(std::vector<double> rec, int16_t n) {
  const int32_t na = cv::field(rec.data(), 1, 1);
  int w = 2;
  for (int32_t a = 0; a < na; ++a) {
    cv::set_field(rec.data(), w, 3, n);
    w += cv::field(rec.data(), w, 1);
  }
  return rec;
}

// A guide: its curve record and window, wherever they lie.
struct Guide {
  const double* curve;
  cv::ArcRange window;
  V3 at(int32_t arc, double t) const {
    V3 p{0, 0, 0};
    const int32_t one = 1;
    eopter(curve, &arc, &t, &one, p.data());
    return p;
  }
  V3 start() const { return at(window.a, window.t0); }
  V3 end() const { return at(window.b, window.t1); }
  // Distance from p to the window, measured on a fine polyline.
  double distance(const V3& p) const {
    double best = HUGE_VAL;
    V3 prev{};
    bool have = false;
    for (int32_t a = window.a; a <= window.b; ++a) {
      const double t0 = a == window.a ? window.t0 : 0.0, t1 = a == window.b ? window.t1 : 1.0;
      for (int s = 0; s <= 1000; ++s) {
        const V3 q = at(a, t0 + (t1 - t0) * s / 1000.0);
        if (have) {
          double d[3], e[3], dd = 0.0, de = 0.0;
          for (int k = 0; k < 3; ++k) {
            d[k] = q[k] - prev[k];
            e[k] = p[k] - prev[k];
            dd += d[k] * d[k];
            de += d[k] * e[k];
          }
          const double u = dd > 0.0 ? std::min(1.0, std::max(0.0, de / dd)) : 0.0;
          double r = 0.0;
          for (int k = 0; k < 3; ++k) r += (e[k] - u * d[k]) * (e[k] - u * d[k]);
          best = std::min(best, std::sqrt(r));
        }
        prev = q;
        have = true;
      }
    }
    return best;
  }
};

double gap(const V3& a, const V3& b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// The arcs of a common record: arcs[k][g] = word of the arc of guide g in
// common arc k.
struct CommonRecord {
  std::vector<double> words;
  int32_t na = 0;
  std::vector<std::vector<int>> arcs;
  cv::HeaderWord head(int k, int g) const { return cv::header(words.data(), arcs[k][g]); }
  const double* coefficients(int k, int g) const { return words.data() + arcs[k][g]; }
  // Point of a power-basis arc.
  V3 at(int k, int g, double u) const {
    const int n = head(k, g).f2;
    const double* c = coefficients(k, g);
    return {horner(c, n, u), horner(c + n, n, u), horner(c + 2 * n, n, u)};
  }
};

// Copies the common record of (index, handle) and frees it.
CommonRecord take_common(int32_t index, int32_t handle, int32_t ng) {
  CommonRecord r;
  const double* rec = reinterpret_cast<const double*>(dynar) + (index - 1);
  r.na = cv::field(rec, 1, 1);
  int w = 2;
  for (int32_t k = 0; k < r.na; ++k) {
    r.arcs.emplace_back();
    for (int32_t g = 0; g < ng; ++g) {
      r.arcs.back().push_back(w);
      w += cv::field(rec, w, 1);
    }
  }
  r.words.assign(rec, rec + (w - 1));
  detes(&handle);
  return r;
}

// Every common arc follows its guide within tol, the arcs of a guide join
// end to end from its start to its end, and one common arc's arcs share
// one length and coefficient count.
void expect_follows(const CommonRecord& r, const std::vector<Guide>& guides, double tol) {
  ASSERT_GT(r.na, 0);
  for (size_t g = 0; g < guides.size(); ++g) {
    EXPECT_LT(gap(r.at(0, static_cast<int>(g), 0.0), guides[g].start()), tol) << "guide " << g;
    EXPECT_LT(gap(r.at(r.na - 1, static_cast<int>(g), 1.0), guides[g].end()), tol) << "guide " << g;
    for (int k = 0; k < r.na; ++k) {
      const cv::HeaderWord h = r.head(k, static_cast<int>(g));
      EXPECT_EQ(h.f1, 3 * h.f2 + 4);
      EXPECT_EQ(h.f1, r.head(k, 0).f1);
      for (int s = 0; s <= 8; ++s) {
        EXPECT_LT(guides[g].distance(r.at(k, static_cast<int>(g), s / 8.0)), tol)
            << "guide " << g << " arc " << k << " u " << s / 8.0;
      }
      if (k + 1 < r.na) {
        EXPECT_LT(gap(r.at(k, static_cast<int>(g), 1.0), r.at(k + 1, static_cast<int>(g), 0.0)), 1e-9);
      }
      for (int b = 0; b < 3; ++b) EXPECT_EQ(r.coefficients(k, static_cast<int>(g))[3 * h.f2 + b], 0.0);
    }
  }
}

struct Result {
  int32_t status = -7, nc = 0, k = -7, index = 0, handle = 0;
  std::vector<int32_t> list = std::vector<int32_t>(40, -7), stations = std::vector<int32_t>(10, -7);
  std::vector<KovGuideDeviation> report =
      std::vector<KovGuideDeviation>(60, KovGuideDeviation{-5.0, -5, -5, -5.0, {-5.0, -5.0, -5.0}});
};

struct Discretisation : ::testing::Test {
  kov::fx::Model m;
  int tables = 0;
  std::vector<int32_t> curves, windows;
  std::vector<Guide> guides;
  void SetUp() override {
    m.tolerance_set({1e-3, 1e-3, 1e-3, 1e-6});
    tables = kov::test::work_tables();
  }
  void TearDown() override {
    EXPECT_EQ(kov::test::work_tables(), tables) << "a work table was left";
    EXPECT_TRUE(kov::fx::verify().empty());
  }
  void add(const std::vector<double>& rec, double t0 = 0.0, double t1 = 1.0, int first = 1, int last = 0) {
    if (last == 0) last = cv::field(rec.data(), 1, 1);
    const int32_t element = m.curve(rec, kov::fx::range_record(first, t0, last, t1));
    int32_t length = 0, record = 0, range = 0, third = 0, fourth = 0;
    adrcrb(&element, &length, &record, &range, &third, &fourth);
    curves.push_back(record);
    windows.push_back(range);
    guides.push_back(Guide{kov::shw::record(record), kov::load<cv::ArcRange>(kov::shw::record(range), 0)});
  }
  Result coupled(int32_t nc, int32_t sign = 1, int32_t form = 2, int32_t mode = 1) {
    Result r;
    r.nc = nc;
    const int32_t ng = static_cast<int32_t>(curves.size()), dim = 3, four = 4;
    double tol2 = 1e-6;
    int8_t options[4] = {0, 0, 0, 0};
    pagogo(data, curves.data(), windows.data(), &ng, &dim, &r.nc, &tol2, &four, &form, options, &sign, &r.k,
           r.list.data(), &mode, r.report.data(),
           &r.index, &r.handle, &r.status);
    return r;
  }
  Result stations(const std::vector<int32_t>& arcs, const std::vector<double>& ts, int32_t nst, int32_t k) {
    Result r;
    r.nc = 4;
    const int32_t ng = static_cast<int32_t>(curves.size()), dim = 3, four = 4, two = 2, sign = 1, mode = 1,
                  ns = static_cast<int32_t>(arcs.size()) / ng;
    double tol2 = 1e-6;
    int8_t options[4] = {0, 0, 0, 0};
    padodo(data, curves.data(), windows.data(), &ng, &dim, ts.data(), arcs.data(), &nst, &ns, &r.nc, &tol2, &four,
           &two, options, &sign, &k, &r.k, r.list.data(), r.stations.data(), &mode, r.report.data(), &r.index, &r.handle, &r.status);
    return r;
  }
};

TEST_F(Discretisation, SingleArcWindowsGiveOneCommonArc) {
  add(kov::fx::curve_record({segment({0, 0, 0}, {10, 0, 0})}));
  const Arc bow{{0, 10, 0}, {5, 0, 2}, {0, 0, 1}};
  add(kov::fx::curve_record({bow}), 0.25, 0.75);  // re-parameterised onto 0..1
  Result r = coupled(-4);
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.k, 0);
  EXPECT_EQ(r.nc, 3);  // the largest count found, the count being free
  CommonRecord c = take_common(r.index, r.handle, 2);
  EXPECT_EQ(c.words.size(), 1u + 2u * 13u);
  const cv::HeaderWord w1 = cv::header(c.words.data(), 1);
  EXPECT_EQ(w1.f1, 1);
  EXPECT_EQ(w1.f2, 0);
  EXPECT_EQ(w1.f3, 0);
  EXPECT_EQ(w1.f4, 0);
  const cv::HeaderWord h1 = c.head(0, 0), h2 = c.head(0, 1);
  EXPECT_EQ(h1.f1, 13);
  EXPECT_EQ(h1.f2, 3);
  EXPECT_EQ(h1.f3, 2);  // the guide arc's own sample count
  EXPECT_EQ(h2.f3, 3);
  // The line's two coefficients padded to three.
  const double* l = c.coefficients(0, 0);
  EXPECT_EQ(l[0], 0.0);
  EXPECT_EQ(l[1], 10.0);
  EXPECT_EQ(l[2], 0.0);
  for (double u : {0.0, 0.3, 1.0}) {
    const V3 p = c.at(0, 1, u), q = guides[1].at(1, 0.25 + 0.5 * u);
    EXPECT_LT(gap(p, q), 1e-12) << u;
  }
  expect_follows(c, guides, 1e-9);
  // One report for the set: guide 1's start.
  EXPECT_EQ(r.report[0].distance, 0.0);
  EXPECT_EQ(r.report[0].arc, 1);
  EXPECT_EQ(r.report[0].parameter, 0.0);
  EXPECT_EQ(r.report[0].guide, 1);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(r.report[0].point[k], 0.0);
  EXPECT_EQ(r.report[1].distance, -5.0);

  // Control points interleaved point by point, a report per guide, and a
  // fixed count of 4.
  r = coupled(4, 1, 1, 2);
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.nc, 4);
  c = take_common(r.index, r.handle, 2);
  EXPECT_EQ(c.head(0, 1).f1, 16);
  const double* b = c.coefficients(0, 1);
  const V3 s = guides[1].start(), e = guides[1].end();
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(b[k], s[k], 1e-12);
    EXPECT_NEAR(b[9 + k], e[k], 1e-12);
  }
  EXPECT_EQ(r.report[1].guide, 2);
  EXPECT_EQ(r.report[1].arc, 1);
  EXPECT_EQ(r.report[1].distance, 0.0);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(r.report[1].point[k], s[k], 1e-12);
}

TEST_F(Discretisation, DifferentArcStructuresShareCommonArcs) {
  const Arc curve{{0, 10, 0, 0}, {0, 6, -4, 1}, {0, 0, 0, 0}};
  add(with_samples(kov::fx::curve_record({curve}), 12));
  // The same shape higher up, as two arcs that meet tangentially.
  Arc up = curve;
  up.z = {5, 0, 0, 0};
  add(with_samples(kov::fx::curve_record({piece(up, 0.0, 0.4), piece(up, 0.4, 1.0)}), 12));
  // A third guide that is a single point.
  add(kov::fx::curve_record({segment({0, 0, 9}, {10, 0, 9})}), 0.3, 0.3);
  const Result r = coupled(-4);
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.nc, 4);
  EXPECT_EQ(r.k, 0);
  const CommonRecord c = take_common(r.index, r.handle, 3);
  EXPECT_GE(c.na, 2);
  // Guide 3 stays at its point.
  for (int k = 0; k < c.na; ++k)
    for (double u : {0.0, 0.5, 1.0}) {
      EXPECT_LT(gap(c.at(k, 2, u), V3{3, 0, 9}), 1e-12);
    }
  guides.pop_back();
  expect_follows(c, guides, 1e-3);
}

TEST_F(Discretisation, CornersCoupleTheSegments) {
  // One corner on each guide, near the same relative abscissa: matched one
  // to one.
  add(kov::fx::curve_record({segment({0, 0, 0}, {5, 0, 0}), segment({5, 0, 0}, {10, 3, 0})}));
  add(kov::fx::curve_record(
      {segment({0, 0, 4}, {2.5, 0, 4}), segment({2.5, 0, 4}, {5.5, 0, 4}), segment({5.5, 0, 4}, {10, 3, 4})}));
  Result r = coupled(-4);
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.k, 1);
  EXPECT_EQ(r.nc, 4);
  CommonRecord c = take_common(r.index, r.handle, 2);
  ASSERT_GE(r.list[0], 2);
  ASSERT_LE(r.list[0], c.na);
  EXPECT_LT(gap(c.at(r.list[0] - 1, 0, 0.0), V3{5, 0, 0}), 1e-9);
  EXPECT_LT(gap(c.at(r.list[0] - 1, 1, 0.0), V3{5.5, 0, 4}), 1e-9);
  expect_follows(c, guides, 1e-6);

  // Corners at different places on the guides: grouped by abscissa, each
  // group a coupling point.
  curves.clear();
  windows.clear();
  guides.clear();
  add(kov::fx::curve_record({segment({0, 0, 0}, {5, 0, 0}), segment({5, 0, 0}, {10, 3, 0})}));
  add(kov::fx::curve_record({segment({0, 0, 4}, {2, 0, 4}), segment({2, 0, 4}, {8, 1, 4}),
                             segment({8, 1, 4}, {10, 3, 4})}));
  r = coupled(-4);
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.k, 3);
  c = take_common(r.index, r.handle, 2);
  EXPECT_LT(1, r.list[0]);
  EXPECT_LT(r.list[0], r.list[1]);
  EXPECT_LT(r.list[1], r.list[2]);
  EXPECT_LE(r.list[2], c.na);
  // Guide 2's corners start common arcs.
  EXPECT_LT(gap(c.at(r.list[0] - 1, 1, 0.0), V3{2, 0, 4}), 1e-3);
  EXPECT_LT(gap(c.at(r.list[2] - 1, 1, 0.0), V3{8, 1, 4}), 1e-3);
  expect_follows(c, guides, 1e-6);

  // Without the coupling analysis: no coupling point.
  r = coupled(-4, -1);
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.k, 0);
  EXPECT_EQ(r.list[0], -7);
  take_common(r.index, r.handle, 2);
}

std::vector<double> polyline(std::initializer_list<V3> points) {
  std::vector<Arc> arcs;
  const V3* p = points.begin();
  for (size_t i = 1; i < points.size(); ++i) arcs.push_back(segment(p[i - 1], p[i]));
  if (arcs.size() == 1) return kov::fx::curve_record({arcs[0]});
  if (arcs.size() == 2) return kov::fx::curve_record({arcs[0], arcs[1]});
  return kov::fx::curve_record({arcs[0], arcs[1], arcs[2]});
}

TEST_F(Discretisation, CouplingPointsByCase) {
  struct Case {
    const char* what;
    std::vector<double> first, second;
    int32_t k;
  };
  const Case cases[] = {
      // One corner each, at 0.19 and 0.60 of their lengths: too far apart
      // to match, two coupling points.
      {"corners apart", polyline({{0, 0, 0}, {2, 0, 0}, {10, 3, 0}}), polyline({{0, 0, 4}, {6, 0, 4}, {10, 3, 4}}), 2},
      // A shared start: no coupling point, corners or not.
      {"shared start", polyline({{0, 0, 0}, {5, 0, 0}, {10, 3, 0}}), polyline({{0, 0, 0}, {5.5, 0, 4}, {10, 3, 4}}), 0},
  };
  for (const Case& c : cases) {
    curves.clear();
    windows.clear();
    guides.clear();
    add(c.first);
    add(c.second);
    const Result r = coupled(-4);
    ASSERT_EQ(r.status, 0) << c.what;
    EXPECT_EQ(r.k, c.k) << c.what;
    const CommonRecord rec = take_common(r.index, r.handle, 2);
    for (int32_t e = 0; e < c.k; ++e) {
      EXPECT_LT(e == 0 ? 1 : r.list[e - 1], r.list[e]) << c.what;
      EXPECT_LE(r.list[e], rec.na) << c.what;
    }
    if (c.k > 0) expect_follows(rec, guides, 1e-6);
  }
}

TEST_F(Discretisation, GuidesThatAreAllPointsGiveNoRecord) {
  add(kov::fx::curve_record({segment({0, 0, 0}, {10, 0, 0})}), 0.5, 0.5);
  add(kov::fx::curve_record({segment({0, 0, 1}, {10, 0, 1})}), 0.7, 0.2);  // ends before it starts
  Result r = coupled(-4);
  EXPECT_EQ(r.status, -1);
  EXPECT_EQ(r.handle, 0);
  // The segment routine itself, with the window list of the guides.
  const int32_t ng = 2, dim = 3, four = 4, two = 2, mode = 1;
  double tol2 = 1e-6;
  int8_t flag = 0;
  int32_t nc = 4, index = 0, handle = 0, status = 0;
  pacoco(data, curves.data(), windows.data(), &ng, &dim, &nc, &tol2, &four, &two, &flag, &mode, r.report.data(), &index, &handle, &status);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(handle, 0);
}

TEST_F(Discretisation, TheFirstSampleAdvancesByTheFirstStepEvenBelowTheRecomputeLimit) {
  // Guides of length 1 in two straight arcs of 500 samples each: the first
  // step is 1 / 1000 of the length, below 10 x tolerance 2 / length (0.01),
  // the smallest step a recomputed sample is given. The first sample stands
  // at that step, so the first common arc ends 0.001 along each guide.
  add(with_samples(kov::fx::curve_record({segment({0, 0, 0}, {0.4, 0, 0}), segment({0.4, 0, 0}, {1, 0, 0})}), 50));
  add(with_samples(kov::fx::curve_record({segment({0, 0, 1}, {0.5, 0, 1}), segment({0.5, 0, 1}, {1, 0, 1})}), 50));
  const int32_t ng = 2, dim = 3, four = 4, two = 2, mode = 1;
  double tol2 = 1e-6;
  int8_t flag = 0;
  Result r;
  int32_t nc = 4;
  pacoco(data, curves.data(), windows.data(), &ng, &dim, &nc, &tol2, &four, &two, &flag, &mode, r.report.data(),
         &r.index, &r.handle, &r.status);
  ASSERT_EQ(r.status, 0);
  const CommonRecord c = take_common(r.index, r.handle, 2);
  EXPECT_LT(gap(c.at(0, 0, 1.0), V3{0.001, 0, 0}), 1e-9);
  EXPECT_LT(gap(c.at(0, 1, 1.0), V3{0.001, 0, 1}), 1e-9);
  // The last common arc still ends at the guides' ends.
  EXPECT_LT(gap(c.at(c.na - 1, 0, 1.0), V3{1, 0, 0}), 1e-9);
  EXPECT_LT(gap(c.at(c.na - 1, 1, 1.0), V3{1, 0, 1}), 1e-9);
}

TEST_F(Discretisation, DivisionPointsSplitEveryGuide) {
  // Guide 1 is divided at its junction (4 of 10); guide 2 has none and
  // takes the same relative position from it.
  add(kov::fx::curve_record({segment({0, 0, 0}, {4, 0, 0}), segment({4, 0, 0}, {10, 0, 0})}));
  add(kov::fx::curve_record({segment({0, 0, 2}, {20, 0, 2})}));
  Result r;
  r.nc = 4;
  const int32_t ng = 2, dim = 3, four = 4, two = 2, sign = 1, mode = 1, k = 1;
  double tol2 = 1e-6;
  int8_t options[4] = {0, 0, 0, 0};
  pakoko(data, curves.data(), windows.data(), &ng, &dim, &r.nc, &tol2, &four, &two, options, &sign, &k, &r.k,
         r.list.data(), &mode, r.report.data(),
         &r.index, &r.handle, &r.status);
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.nc, 4);
  const CommonRecord c = take_common(r.index, r.handle, 2);
  ASSERT_EQ(c.na, 2);
  EXPECT_EQ(r.k, 1);
  EXPECT_EQ(r.list[0], 2);  // the second part's first common arc
  EXPECT_LT(gap(c.at(0, 0, 1.0), V3{4, 0, 0}), 1e-12);
  EXPECT_LT(gap(c.at(0, 1, 1.0), V3{8, 0, 2}), 1e-6);
  expect_follows(c, guides, 1e-6);

  // The same guides laid one after another (the second entry) give the same record.
  const auto g1 = kov::fx::curve_record({segment({0, 0, 0}, {4, 0, 0}), segment({4, 0, 0}, {10, 0, 0})});
  auto g2 = kov::fx::curve_record({segment({0, 0, 2}, {20, 0, 2})});
  g2.resize(g1.size(), 0.0);
  std::vector<double> base = g1, ranges = kov::fx::range_record(1, 0.0, 2, 1.0);
  base.insert(base.end(), g2.begin(), g2.end());
  const auto w2 = kov::fx::range_record(1, 0.0, 1, 1.0);
  ranges.insert(ranges.end(), w2.begin(), w2.end());
  const int32_t length = static_cast<int32_t>(g1.size());
  Result s;
  s.nc = 4;
  pakok1(base.data(), &length, ranges.data(), &ng, &dim, &s.nc, &tol2, &four, &two, options, &sign, &k, &s.k,
         s.list.data(), &mode, s.report.data(), &s.index, &s.handle, &s.status);
  ASSERT_EQ(s.status, 0);
  EXPECT_EQ(s.k, 1);
  EXPECT_EQ(s.list[0], 2);
  EXPECT_EQ(take_common(s.index, s.handle, 2).words, c.words);
}

TEST_F(Discretisation, StationsCutThePieces) {
  add(kov::fx::curve_record({segment({0, 0, 0}, {10, 0, 0})}));
  add(kov::fx::curve_record({segment({0, 0, 2}, {10, 0, 2})}));
  // Guide 1 cut at 4, guide 2 at 6.
  Result r = stations({1, 1}, {0.4, 0.6}, 1, 0);
  ASSERT_EQ(r.status, 0);
  CommonRecord c = take_common(r.index, r.handle, 2);
  EXPECT_EQ(c.na, 2);
  EXPECT_EQ(r.stations[0], 2);
  EXPECT_EQ(r.k, 0);
  EXPECT_LT(gap(c.at(0, 0, 1.0), V3{4, 0, 0}), 1e-12);
  EXPECT_LT(gap(c.at(1, 1, 0.0), V3{6, 0, 2}), 1e-12);
  expect_follows(c, guides, 1e-9);

  // The same guides laid one after another give the same record.
  std::vector<double> base, ranges;
  for (int g = 0; g < 2; ++g) {
    const auto rec = kov::fx::curve_record({segment({0, 0, 2.0 * g}, {10, 0, 2.0 * g})});
    base.insert(base.end(), rec.begin(), rec.end());
    const auto w = kov::fx::range_record(1, 0.0, 1, 1.0);
    ranges.insert(ranges.end(), w.begin(), w.end());
  }
  const int32_t ng = 2, dim = 3, four = 4, two = 2, sign = 1, mode = 1, nst = 1, ns = 1, k = 0,
                length = static_cast<int32_t>(base.size()) / 2;
  const std::vector<int32_t> arcs = {1, 1};
  const std::vector<double> ts = {0.4, 0.6};
  double tol2 = 1e-6;
  int8_t options[4] = {0, 0, 0, 0};
  Result s;
  s.nc = 4;
  padod1(base.data(), &length, ranges.data(), &ng, &dim, ts.data(), arcs.data(), &nst, &ns, &s.nc, &tol2, &four, &two,
         options, &sign, &k, &s.k, s.list.data(), s.stations.data(), &mode, s.report.data(), &s.index, &s.handle,
         &s.status);
  ASSERT_EQ(s.status, 0);
  EXPECT_EQ(s.stations[0], 2);
  EXPECT_EQ(take_common(s.index, s.handle, 2).words, c.words);
}

TEST_F(Discretisation, StationsWithUnequalDivisionPointsAreRefused) {
  add(kov::fx::curve_record(
      {segment({0, 0, 0}, {1, 0, 0}), segment({1, 0, 0}, {2, 0, 0}), segment({2, 0, 0}, {10, 0, 0})}));
  add(kov::fx::curve_record(
      {segment({0, 0, 2}, {1, 0, 2}), segment({1, 0, 2}, {2, 0, 2}), segment({2, 0, 2}, {10, 0, 2})}));
  // Both guides divided at the ends of arcs 1 and 2; the station keeps
  // both points in guide 1's first piece but only one in guide 2's.
  const Result r = stations({3, 2}, {0.5, 0.5}, 1, 2);
  EXPECT_EQ(r.status, 179);
  EXPECT_EQ(r.handle, 0);
}

TEST_F(Discretisation, UnequalDivisionPointsInALaterPieceGiveTheCommonRecordBack) {
  // Guides of four arcs, divided at the ends of arcs 1 to 3. The first
  // piece (to the middle of arc 1) holds no division point and goes into
  // the common record; the second holds three on guide 1 and two on guide
  // 2: refused, and the common record made so far is given back.
  for (double z : {0.0, 2.0})
    add(kov::fx::curve_record({segment({0, 0, z}, {1, 0, z}), segment({1, 0, z}, {2, 0, z}),
                               segment({2, 0, z}, {3, 0, z}), segment({3, 0, z}, {10, 0, z})}));
  const Result r = stations({1, 4, 1, 3}, {0.5, 0.5, 0.5, 0.5}, 2, 3);
  EXPECT_EQ(r.status, 179);
  EXPECT_EQ(r.handle, 0);
  EXPECT_EQ(kov::test::work_tables(), tables);
}

TEST_F(Discretisation, FiftyOneGuidesLaidOneAfterAnother) {
  // 51 guides of two arcs each: the sampling state no longer fits the
  // static room.
  std::vector<double> base, ranges;
  for (int g = 0; g < 51; ++g) {
    const double z = g, split = 3.0 + 0.05 * g;
    const auto rec = kov::fx::curve_record({segment({0, 0, z}, {split, 0, z}), segment({split, 0, z}, {10, 0, z})});
    base.insert(base.end(), rec.begin(), rec.end());
    auto w = kov::fx::range_record(1, 0.0, 2, 1.0);
    ranges.insert(ranges.end(), w.begin(), w.end());
  }
  const int32_t ng = 51, dim = 3, four = 4, two = 2, mode = 1, sign = -1;
  const int32_t length = static_cast<int32_t>(base.size()) / ng;
  double tol2 = 1e-6;
  int8_t options[4] = {0, 0, 0, 0};
  Result r;
  r.nc = -4;
  pagog1(base.data(), &length, ranges.data(), &ng, &dim, &r.nc, &tol2, &four, &two, options, &sign, &r.k,
         r.list.data(), &mode, r.report.data(),
         &r.index, &r.handle, &r.status);
  ASSERT_EQ(r.status, 0);
  const CommonRecord c = take_common(r.index, r.handle, ng);
  std::vector<Guide> laid;
  for (int g = 0; g < ng; g += 10)
    laid.push_back(Guide{base.data() + static_cast<size_t>(length) * g, kov::load<cv::ArcRange>(ranges.data() + 3 * g, 0)});
  CommonRecord some = c;
  for (auto& row : some.arcs) {
    std::vector<int> kept;
    for (int g = 0; g < ng; g += 10) kept.push_back(row[static_cast<size_t>(g)]);
    row = kept;
  }
  expect_follows(some, laid, 1e-6);
}

}  // namespace
