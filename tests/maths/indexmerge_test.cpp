#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "kovlxmaths.h"

namespace {

constexpr int32_t kBase = 10;

// Records of three slots: keys in slots 1 and 2, slot 3 holds the index word
// (word 5) and the link word (word 6).
struct Table {
  static constexpr int32_t ld = 3, iw = 5, lw = 6;
  std::vector<double> slots;
  explicit Table(const std::vector<std::vector<double>>& recs) : slots(recs.size() * ld, 0.0) {
    for (size_t r = 0; r < recs.size(); ++r)
      for (size_t s = 0; s < recs[r].size(); ++s) slots[r * ld + s] = recs[r][s];
  }
  int32_t n() const { return (int32_t)(slots.size() / ld); }
  void set_index(int32_t pos, int32_t value) { kov::store<int32_t>(slots.data(), word(pos, iw), value); }
  int32_t index(int32_t pos) const { return kov::load<int32_t>(slots.data(), word(pos, iw)); }
  // Index naming records `order` (1-based) at positions 1, 2, ...
  void set_order(const std::vector<int32_t>& order) {
    for (size_t p = 0; p < order.size(); ++p) set_index((int32_t)p + 1, order[p] + kBase - 1);
  }
  double* r() { return slots.data(); }
  int32_t* t() { return reinterpret_cast<int32_t*>(slots.data()); }  // passed on, never dereferenced here
  static size_t word(int32_t rec, int32_t w) { return (size_t)(rec - 1) * ld * 8 + 4 * (size_t)(w - 1); }
};

// Answers of the three real searches for one probe: macfus, macfur low end, macfur high end.
std::vector<int32_t> real_searches(Table& tb, const std::vector<double>& probe, const std::vector<int32_t>& keys) {
  double p[Table::ld] = {0, 0, 0};
  std::copy(probe.begin(), probe.end(), p);
  const int32_t ld = Table::ld, n = tb.n(), nk = (int32_t)keys.size(), iw = Table::iw, base = kBase;
  std::vector<int32_t> out;
  out.push_back(macfus(tb.r(), tb.t(), &ld, &n, p, &nk, keys.data(), &iw, &base));
  for (int32_t mode : {1, 2}) out.push_back(macfur(tb.r(), tb.t(), &ld, &n, p, &nk, keys.data(), &iw, &base, &mode));
  return out;
}

TEST(IndexSearch, RealKeysThroughAnIndex) {
  // Records stored out of order; the index gives keys 1..5 in order.
  Table one({{4}, {1}, {5}, {2}, {3}});
  one.set_order({2, 4, 5, 1, 3});
  Table two({{2, 1}, {1, 2}, {1, 1}});
  two.set_order({3, 2, 1});
  struct Case {
    Table* table;
    std::vector<double> probe;
    std::vector<int32_t> keys;
    int32_t expected;
  } cases[] = {
      {&one, {3}, {1}, 3},          {&one, {0.5}, {1}, 0},       {&one, {9}, {1}, 5},
      {&one, {1}, {1}, 1},          {&one, {4.999}, {1}, 4},     {&two, {1, 1.5}, {1, 2}, 1},
      {&two, {1, 7}, {1, 2}, 2},    {&two, {3, 0}, {1, 2}, 3},   {&two, {1, 1}, {1, 2}, 1},
      {&two, {1, 0}, {1, 2}, 0},    {&two, {2, 0}, {1, 2}, 2},   {&two, {0, 9}, {1, 2}, 0},
      {&two, {1.5, 0}, {1, 2}, 2},
  };
  for (const Case& c : cases) {
    const std::vector<int32_t> got = real_searches(*c.table, c.probe, c.keys);
    for (size_t v = 0; v < got.size(); ++v) EXPECT_EQ(got[v], c.expected) << "probe " << c.probe[0] << " variant " << v;
  }
}

TEST(IndexSearch, LongTableAgreesWithOrderedCount) {
  // 2000 records with runs of equal first keys and a second key; long enough
  // for the interpolation steps.
  std::vector<std::vector<double>> recs;
  for (int p = 0; p < 2000; ++p) recs.push_back({(double)(p / 3) * 0.5 + (p > 1500 ? 1000 : 0), (double)(p % 3)});
  Table tb(recs);
  std::vector<int32_t> order(2000);
  for (int p = 0; p < 2000; ++p) order[p] = 2000 - p;  // records stored in reverse
  std::reverse(recs.begin(), recs.end());
  tb = Table(recs);
  tb.set_order(order);
  std::reverse(recs.begin(), recs.end());
  for (double k1 : {-1.0, 0.0, 0.25, 7.5, 123.0, 249.75, 250.0, 1250.0, 1250.5, 1333.0, 5000.0}) {
    for (double k2 : {-0.5, 0.0, 1.0, 1.5, 2.0, 9.0}) {
      const std::vector<double> probe{k1, k2};
      const int32_t want = (int32_t)std::count_if(recs.begin(), recs.end(), [&](const std::vector<double>& r) {
        return r[0] < k1 || (r[0] == k1 && r[1] <= k2);
      });
      for (int32_t got : real_searches(tb, probe, {1, 2})) EXPECT_EQ(got, want) << k1 << " " << k2;
      const int32_t want1 = (int32_t)std::count_if(recs.begin(), recs.end(),
                                                   [&](const std::vector<double>& r) { return r[0] <= k1; });
      for (int32_t got : real_searches(tb, probe, {1})) EXPECT_EQ(got, want1) << k1;
    }
  }
}

// 16-bit table: records of two words, the key in word 1, the index in word 2.
std::vector<int32_t> word_searches(const std::vector<int16_t>& t, int16_t key) {
  const int16_t probe[2] = {key, 0};
  const int32_t l = 2, n = (int32_t)t.size() / 2, nk = 1, keys[1] = {1}, iw = 2, base = kBase;
  std::vector<int32_t> out{macius(t.data(), &l, &n, probe, &nk, keys, &iw, &base)};
  for (int32_t mode : {1, 0}) out.push_back(maciur(t.data(), &l, &n, probe, &nk, keys, &iw, &base, &mode));
  return out;
}

TEST(IndexSearch, SixteenBitKeys) {
  // Keys 30, 10, 20, 20 stored; the index orders them 10, 20, 20, 30.
  const std::vector<int16_t> t{30, 2 + kBase - 1, 10, 3 + kBase - 1, 20, 4 + kBase - 1, 20, 1 + kBase - 1};
  const struct {
    int16_t probe;
    int32_t expected;
  } cases[] = {{20, 3}, {19, 1}, {5, 0}, {10, 1}, {25, 3}, {30, 4}, {-32768, 0}, {32767, 4}};
  for (const auto& c : cases)
    for (int32_t got : word_searches(t, c.probe)) EXPECT_EQ(got, c.expected) << c.probe;

  std::vector<int16_t> big;
  for (int p = 0; p < 500; ++p) big.insert(big.end(), {(int16_t)(p / 2 * 7 - 1000), (int16_t)(p + kBase)});
  for (int16_t probe : {-2000, -1000, -994, 0, 3, 742, 1000}) {
    int32_t want = 0;
    for (int p = 0; p < 500; ++p) want += big[2 * p] <= probe;
    for (int32_t got : word_searches(big, probe)) EXPECT_EQ(got, want) << probe;
  }
}

TEST(IndexSearch, IndexNamingNoRecordFindsNothing) {
  for (int32_t bad : {0, 6, -3}) {
    Table tb({{1}, {2}, {3}, {4}, {5}});
    tb.set_order({1, 2, 3, 4, 5});
    tb.set_index(3, bad + kBase - 1);  // every search for 2.5 passes position 3
    for (int32_t got : real_searches(tb, {2.5}, {1})) EXPECT_EQ(got, 0) << bad;
    std::vector<int16_t> t{10, 1 + kBase - 1, 20, (int16_t)(bad + kBase - 1)};
    for (int32_t got : word_searches(t, 20)) EXPECT_EQ(got, 0) << bad;
  }
  // Key slots outside the record are refused as well.
  Table tb({{1}, {2}});
  tb.set_order({1, 2});
  for (int32_t key : {0, 4}) EXPECT_EQ(real_searches(tb, {2}, {key}), (std::vector<int32_t>{0, 0, 0})) << key;
}

struct Merged {
  int32_t pos;
  std::vector<int32_t> order;  // record numbers named by positions 1..pos
};

Merged merge(Table& tb, int32_t n1, int32_t n2, int32_t k2) {
  const int32_t ld = Table::ld, nk = 1, keys[1] = {1}, iw = Table::iw, lw = Table::lw, base = kBase, off = 3;
  int32_t pos = -1;
  EXPECT_EQ(mufus(tb.r(), tb.t(), &ld, &n1, &n2, keys, &nk, &k2, &iw, &base, &off, &lw, &pos), 0);
  Merged m{pos, {}};
  for (int32_t p = 1; p <= pos; ++p) m.order.push_back(tb.index(p) - (kBase - 1));
  return m;
}

TEST(IndexMerge, TwoRuns) {
  // Keys in slot 1, the duplicate-deciding value in slot 2.
  Table tb({{1}, {3}, {5}, {2}, {4}});
  tb.set_order({1, 2, 3, 4, 5});
  const Merged m = merge(tb, 3, 2, 0);
  EXPECT_EQ(m.pos, 5);
  EXPECT_EQ(m.order, (std::vector<int32_t>{1, 4, 2, 5, 3}));
}

TEST(IndexMerge, DuplicateKeys) {
  struct Case {
    double k2_first, k2_second;
    int32_t k2;
    int32_t pos;
    std::vector<double> keys, deciders;  // in merged order
  } cases[] = {
      // The second run's 3 wins; record 2 is refilled with the record of key 4.
      {0.5, 0.9, 2, 4, {1, 3, 4, 5}, {0, 0.9, 0, 0}},
      {0.9, 0.5, 2, 4, {1, 3, 4, 5}, {0, 0.9, 0, 0}},
      {0.7, 0.7, 2, 4, {1, 3, 4, 5}, {0, 0.7, 0, 0}},
      // Without a deciding slot both are kept, the first run's first.
      {0.5, 0.9, 0, 5, {1, 3, 3, 4, 5}, {0, 0.5, 0.9, 0, 0}},
  };
  for (const Case& c : cases) {
    Table tb({{1}, {3, c.k2_first}, {5}, {3, c.k2_second}, {4}});
    tb.set_order({1, 2, 3, 4, 5});
    const Merged m = merge(tb, 3, 2, c.k2);
    ASSERT_EQ(m.pos, c.pos);
    std::vector<double> keys, deciders;
    for (int32_t rec : m.order) {
      ASSERT_GE(rec, 1);
      ASSERT_LE(rec, m.pos);  // the merged records fill the table from the front
      keys.push_back(tb.slots[(rec - 1) * Table::ld]);
      deciders.push_back(tb.slots[(rec - 1) * Table::ld + 1]);
    }
    EXPECT_EQ(keys, c.keys);
    EXPECT_EQ(deciders, c.deciders);
    std::vector<int32_t> sorted = m.order;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
  }
  // As the first row: record 2 of the table now holds key 4.
  Table tb({{1}, {3, 0.5}, {5}, {3, 0.9}, {4}});
  tb.set_order({1, 2, 3, 4, 5});
  EXPECT_EQ(merge(tb, 3, 2, 2).order, (std::vector<int32_t>{1, 4, 2, 3}));
  EXPECT_EQ(tb.slots[Table::ld], 4.0);
}

TEST(IndexMerge, IndexNamingNoRecordWritesNothing) {
  for (int32_t bad : {0, 6}) {
    Table tb({{1}, {3}, {5}, {2}, {4}});
    tb.set_order({1, 2, 3, 4, 5});
    tb.set_index(4, bad + kBase - 1);
    const std::vector<double> before = tb.slots;
    const Merged m = merge(tb, 3, 2, 0);
    EXPECT_EQ(m.pos, 0);
    EXPECT_EQ(std::memcmp(before.data(), tb.slots.data(), before.size() * sizeof(double)), 0);
  }
}

}  // namespace
