// Law records: their layout, their sampled value range and the class of a
// one-component law.
#include <gtest/gtest.h>

#include <vector>

#include "kov/kovcurves.h"
#include "kovfixtures.h"
#include "kovsweepcurves.h"

namespace {

namespace cv = kov::curves;

// A one-component law of arcs given by their coefficients and sample counts.
std::vector<double> law(const std::vector<std::pair<std::vector<double>, int>>& arcs) {
  const int n = static_cast<int>(arcs.size());
  // One slot for the header and n + 1 for the breakpoints; the arcs are appended behind them.
  std::vector<double> w(static_cast<size_t>(n + 2), 0.0);
  cv::set_header(w.data(), 1, cv::HeaderWord{static_cast<int16_t>(n), 1, 1, 0});
  for (int k = 0; k <= n; ++k) w[1 + k] = 1.0 + k;  // breakpoints 1, 2, ..., n + 1
  for (const auto& [c, ns] : arcs) {
    double h;
    // The arc's length counts its own header word, so two coefficients give 3.
    cv::set_header(&h, 1, cv::HeaderWord{static_cast<int16_t>(1 + c.size()), static_cast<int16_t>(c.size()),
                                         static_cast<int16_t>(ns), 0});
    w.push_back(h);
    w.insert(w.end(), c.begin(), c.end());
  }
  return w;
}

TEST(LawRecords, LayoutAndSampleCount) {
  const auto w = law({{{0.0, 1.0}, 3}, {{1.0, 1.0, -1.0}, 4}});
  int32_t last = 0, count = 0;
  loladi(w.data(), &last, &count);
  // Header and three breakpoints take 4 words, the arcs 1 + 2 and 1 + 3: the last word is 11.
  EXPECT_EQ(last, 4 + 3 + 4);
  // One less than 3 + 4, which fits the sample at the common breakpoint counting once.
  EXPECT_EQ(count, 6);
  int32_t arcs = 0, ncomp = 0, third = 0, fourth = 0, constant = -1;
  lwvlcs(w.data(), &arcs, &ncomp, &third, &fourth, &constant);
  EXPECT_EQ(arcs, 2);
  EXPECT_EQ(constant, 0);
  double mx = 0, mn = 0;
  // Takes the component count that lwvlcs has just stored, so the order of the two calls matters.
  violon(w.data(), &ncomp, &mx, &mn);
  EXPECT_DOUBLE_EQ(mn, 0.0);
  // The true maximum, 1.25 at t = 1/2, falls between samples and must not be reported.
  EXPECT_NEAR(mx, 1.0 + 1.0 / 3 - 1.0 / 9, 1e-12);  // 1 + t - t^2 sampled at t = 0, 1/3, 2/3, 1
}

TEST(LawRecords, ConstantLawsAndTheirClass) {
  kov::fx::Model m;
  m.tolerance_set({1e-3, 1e-3});
  struct Case {
    double value;
    int32_t kind;
  };
  // The class does not grow with the value: 0.2 and 0.7994 share class 1 although 0.75 between
  // them has class 2, and 1e-4 more than 0.7994 gives class 3.
  for (const Case& c : {Case{0.75, 2}, Case{0.7994, 1}, Case{0.7995, 3}, Case{0.2, 1}}) {
    const auto w = law({{{c.value}, 2}});
    int32_t arcs = 0, ncomp = 0, third = 0, fourth = 0, constant = 0;
    lwvlcs(w.data(), &arcs, &ncomp, &third, &fourth, &constant);
    EXPECT_EQ(constant, 1);
    EXPECT_EQ(third, 1);
    double mx = 0, mn = 0;
    violon(w.data(), &ncomp, &mx, &mn);
    // Compared exactly, since both samples of a single coefficient are that coefficient.
    EXPECT_EQ(mx, c.value);
    EXPECT_EQ(mn, c.value);
    int32_t kind = 0;
    lwconi(w.data(), &kind);
    EXPECT_EQ(kind, c.kind) << c.value;
  }
  EXPECT_TRUE(kov::fx::verify().empty());
}

}  // namespace
