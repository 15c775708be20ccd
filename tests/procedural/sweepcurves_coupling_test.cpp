// Coupling of the guides: one-to-one matching of characteristic points,
// best runs of abscissae and their grouping into ranges, and the refused
// arguments with their traces.
#include <gtest/gtest.h>

#include <vector>

#include "kovfixtures.h"
#include "kovsweepcurves.h"
#define KOV_TRACEHOOK_READER
#include "tracehook.h"

namespace {

// Each test runs with a live model and an empty trace list, so a trace found by a test comes from
// that test's own calls. Teardown then expects the model's verification to report nothing, also
// after refused calls.
struct Coupling : ::testing::Test {
  kov::fx::Model m;
  void SetUp() override { kov::test::traces().clear(); }
  void TearDown() override { EXPECT_TRUE(kov::fx::verify().empty()); }
};

// Guides given as lists of (class, abscissa), blocks of STRIDE entries.
std::vector<KovCouplingPoint> blocks(const std::vector<std::vector<std::pair<int, double>>>& guides, int stride) {
  // Every guide owns stride entries, the first being a header whose arc field holds the point
  // count. A guide can therefore have at most stride - 1 points; one more would overwrite the next
  // guide's header. Unused entries stay zero.
  std::vector<KovCouplingPoint> e(guides.size() * stride, KovCouplingPoint{0, 0, 0.0, 0.0});
  for (size_t g = 0; g < guides.size(); ++g) {
    e[g * stride].arc = static_cast<int32_t>(guides[g].size());
    // Points follow the header in the order given, and their arc numbers are simply 1, 2, 3 and so
    // on. Parameter 1.0 puts each at the end of its arc.
    for (size_t j = 0; j < guides[g].size(); ++j)
      e[g * stride + 1 + j] = {static_cast<int32_t>(j + 1), guides[g][j].first, 1.0, guides[g][j].second};
  }
  return e;
}

TEST_F(Coupling, PointsMatchOneToOneByClassAndAbscissa) {
  struct Case {
    std::vector<std::vector<std::pair<int, double>>> guides;
    int32_t mode, match, k;
  };
  // In the first case the pairs have means 0.325 and 0.61, so the points lie 0.025 and 0.01 away,
  // inside the tolerance of 0.1, and k is 2. A failed match expects k to be 0.
  const Case cases[] = {
      {{{{1, 0.3}, {1, 0.6}}, {{1, 0.35}, {1, 0.62}}}, 3, 1, 2},
      {{{{1, 0.3}, {0, 0.6}}, {{1, 0.35}, {1, 0.62}}}, 3, 0, 0},  // classes differ
      {{{{1, 0.3}, {0, 0.6}}, {{1, 0.35}, {1, 0.62}}}, 1, 1, 2},  // classes not compared
      {{{{1, 0.3}}, {{1, 0.6}}}, 3, 0, 0},                         // 0.15 from the mean
      {{{{1, 0.3}}, {{1, 0.6}}}, 2, 1, 1},                         // abscissae not compared
      {{{{1, 0.3}}, {{1, 0.3}, {1, 0.5}}}, 3, 0, 0},               // counts differ
  };
  for (const auto& c : cases) {
    const int32_t ng = static_cast<int32_t>(c.guides.size()), stride = 4;
    const double tola = 0.1;
    auto e = blocks(c.guides, stride);
    // The outputs start at -1, which no case expects, so a value left unwritten fails the checks.
    int32_t match = -1, k = -1, st = -1;
    anacpl(&ng, e.data(), &stride, &tola, &c.mode, &match, &k, &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(match, c.match) << c.mode;
    EXPECT_EQ(k, c.k) << c.mode;
  }
}

TEST_F(Coupling, BadArgumentsAreRefusedAndTraced) {
  const int32_t one = 1, two = 2, stride = 2, mode3 = 3, zero = 0, minus = -1;
  const double tol = 0.1, negative = -0.1;
  auto e = blocks({{{1, 0.5}}, {{1, 0.5}}}, stride);
  int32_t match = 0, k = 0, st = 0;
  // A single guide is refused although its block is well formed: coupling needs at least two.
  anacpl(&one, e.data(), &stride, &tol, &mode3, &match, &k, &st);
  EXPECT_EQ(st, 4812);
  anacpl(&two, e.data(), &stride, &negative, &mode3, &match, &k, &st);
  EXPECT_EQ(st, 4812);
  // Routine names in traces are padded with blanks to eight characters, and the lookup text has to
  // carry that padding.
  EXPECT_TRUE(kov::test::traced(4812, "ANACPL  ")) << kov::test::trace_dump();

  const double down[] = {0.0, 0.5, 0.4}, equal[] = {0.0, 0.5, 0.5};
  const int32_t three = 3, keys[] = {1, 2, 3};
  int32_t f = 0, l = 0, count = 0;
  double ranges[6];
  delbox(&zero, down, &tol, &zero, keys, &f, &l, &st);
  EXPECT_EQ(st, 4812);
  delbox(&three, down, &tol, &zero, keys, &f, &l, &st);
  EXPECT_EQ(st, 4812);
  delbox(&three, equal, &tol, &minus, keys, &f, &l, &st);
  EXPECT_EQ(st, 4812);
  delbox(&three, equal, &negative, &zero, keys, &f, &l, &st);
  EXPECT_EQ(st, 4812);
  EXPECT_TRUE(kov::test::traced(4812, "DELBOX  "));
  valbox(&three, equal, &tol, &zero, keys, &count, ranges, &st);  // equal values are not increasing
  EXPECT_EQ(st, 4812);
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(kov::test::traced(4812, "VALBOX  "));
}

TEST_F(Coupling, BestRunEndsWhereTheValuesOpenAGap) {
  struct Case {
    std::vector<double> v;
    std::vector<int32_t> keys;
    // A nonzero keyed switches on the rule that a key may occur once in a run. The expected first
    // and last are positions counted from 1, both inclusive.
    int32_t keyed, first, last;
  };
  const Case cases[] = {
      {{0.0, 0.05, 0.08, 0.5, 0.52}, {1, 2, 3, 4, 5}, 0, 1, 3},
      // From 0.0 the run would stop inside 0.09, 0.11, 0.13: the cluster wins.
      {{0.0, 0.02, 0.09, 0.11, 0.13}, {1, 2, 3, 4, 5}, 0, 3, 5},
      // A key already in the run stops it.
      {{0.0, 0.01, 0.02}, {1, 1, 2}, 1, 2, 3},
      {{0.7}, {1}, 0, 1, 1},
  };
  const double tol = 0.1;
  for (const auto& c : cases) {
    const int32_t n = static_cast<int32_t>(c.v.size());
    int32_t f = 0, l = 0, st = -1;
    delbox(&n, c.v.data(), &tol, &c.keyed, c.keys.data(), &f, &l, &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(f, c.first) << c.v[1];
    EXPECT_EQ(l, c.last) << c.v[1];
  }
}

TEST_F(Coupling, AbscissaeAreGroupedIntoRangesInOrder) {
  const double tol = 0.1;
  {
    // The step from 0.12 to 0.5 exceeds 0.1, as does that from 0.52 to 0.9, giving three ranges.
    // The last holds one value, so its low and high ends are both 0.9.
    const std::vector<double> v = {0.1, 0.12, 0.5, 0.52, 0.9};
    const std::vector<int32_t> keys = {1, 2, 1, 2, 1};
    const int32_t n = 5, keyed = 1;
    int32_t count = 0, st = -1;
    // Each range takes a low and a high end, so two entries per value suffice even if every value
    // stands alone.
    double r[10] = {0};
    valbox(&n, v.data(), &tol, &keyed, keys.data(), &count, r, &st);
    ASSERT_EQ(st, 0);
    ASSERT_EQ(count, 3);
    const double want[6] = {0.1, 0.12, 0.5, 0.52, 0.9, 0.9};
    for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(r[i], want[i]) << i;
  }
  {
    // Two points of one guide never share a range once a split is needed.
    const std::vector<double> v = {0.1, 0.15, 0.18, 0.6};
    // The first three values span only 0.08 and would fit one range by tolerance, but key 1 occurs
    // twice. The longer run 0.15 to 0.18 with keys 1 and 2 is kept whole, which leaves 0.1 alone.
    const std::vector<int32_t> keys = {1, 1, 2, 1};
    const int32_t n = 4, keyed = 1;
    int32_t count = 0, st = -1;
    double r[8] = {0};
    valbox(&n, v.data(), &tol, &keyed, keys.data(), &count, r, &st);
    ASSERT_EQ(st, 0);
    ASSERT_EQ(count, 3);
    const double want[6] = {0.1, 0.1, 0.15, 0.18, 0.6, 0.6};
    for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(r[i], want[i]) << i;
  }
  {
    const std::vector<double> v = {0.1, 0.15};
    const int32_t n = 2, keyed = 0;
    int32_t count = 0, st = -1;
    double r[4] = {0};
    // With keyed at 0 the keys are not needed, so a null pointer is accepted.
    valbox(&n, v.data(), &tol, &keyed, nullptr, &count, r, &st);
    EXPECT_EQ(count, 1);
    EXPECT_DOUBLE_EQ(r[1], 0.15);
  }
}

}  // namespace
