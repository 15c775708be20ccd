// Sorts and reorderings: orders, duplicate removal, index sorts on one and
// several keys, row filtering, reversals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "kovlxsystem.h"

namespace {

// Records of 3 integers: key in column 2, a tag in column 3.
std::vector<int32_t> records(const std::vector<int32_t>& keys) {
  std::vector<int32_t> t;
  for (std::size_t i = 0; i < keys.size(); ++i) t.insert(t.end(), {7, keys[i], static_cast<int32_t>(i)});
  return t;
}

TEST(Sorts, Sori4SortsWholeRecords) {
  std::mt19937 rng(5);
  for (int32_t n : {0, 1, 2, 3, 15, 16, 17, 100, 1000}) {
    for (int range : {3, 1000000}) {
      SCOPED_TRACE(n * 10 + (range == 3));
      std::vector<int32_t> keys(n);
      for (auto& k : keys) k = static_cast<int32_t>(rng() % range) - range / 2;
      std::vector<int32_t> t = records(keys), scratch(3);
      int32_t L = 3, key = 2;
      sori4(t.data(), &L, &n, &key, scratch.data());
      std::vector<int32_t> got, tags;
      for (int32_t i = 0; i < n; ++i) {
        got.push_back(t[3 * i + 1]);
        tags.push_back(t[3 * i + 2]);
        EXPECT_EQ(t[3 * i], 7);
        EXPECT_EQ(keys[t[3 * i + 2]], t[3 * i + 1]);  // records stay whole
      }
      std::vector<int32_t> want = keys;
      std::sort(want.begin(), want.end());
      EXPECT_EQ(got, want);
      std::sort(tags.begin(), tags.end());
      for (int32_t i = 0; i < n; ++i) EXPECT_EQ(tags[i], i);
      // Equal keys end in the same order on every run.
      std::vector<int32_t> again = records(keys);
      sori4(again.data(), &L, &n, &key, scratch.data());
      EXPECT_EQ(again, t);
    }
  }
}

TEST(Sorts, Sori4EqualKeysFollowThePartitionScheme) {
  // Pivot record 1 (key 1, tag 1): the left scan stops at tag 0 (key 2),
  // which takes the pivot's slot; the right scan stops at tag 2 (key 0).
  std::vector<int32_t> t = records({2, 1, 0});
  int32_t L = 3, n = 3, key = 2;
  std::vector<int32_t> scratch(3);
  sori4(t.data(), &L, &n, &key, scratch.data());
  EXPECT_EQ(t, (std::vector<int32_t>{7, 0, 2, 7, 1, 1, 7, 2, 0}));
  // Already sorted input is unchanged, equal keys included.
  std::vector<int32_t> s = records({1, 1, 2, 2, 3}), before = s;
  n = 5;
  sori4(s.data(), &L, &n, &key, scratch.data());
  EXPECT_EQ(s, before);
}

TEST(Sorts, QsortBasedSorts) {
  std::vector<double> r{1, 5.5, 2, -1, 3, 0.5, 4, 5.5};  // records of 2, key column 2
  int32_t L = 2, n = 4, key = 2;
  sorr8(r.data(), &L, &n, &key);
  EXPECT_EQ(r[1], -1);
  EXPECT_EQ(r[3], 0.5);
  EXPECT_EQ(r[0], 2);
  EXPECT_EQ(r[2], 3);
  std::vector<int16_t> s{5, -3, 1, 32767, -32768, 0};  // records of 1
  L = 1;
  n = 6;
  key = 1;
  sori2(s.data(), &L, &n, &key);
  EXPECT_EQ(s, (std::vector<int16_t>{-32768, -3, 0, 1, 5, 32767}));
  // Records of 4 bytes, key bytes 2-3 compared unsigned.
  unsigned char c[] = {'a', 0xFF, 0x00, 'x', 'b', 0x10, 0x01, 'y', 'c', 0x10, 0x00, 'z'};
  int32_t size = 4, pos = 2, klen = 2;
  n = 3;
  sorchn(c, &size, &n, &pos, &klen);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(c), 12),
            std::string("c\x10\x00z" "b\x10\x01y" "a\xFF\x00x", 12));
  // Counts of 0 or less change nothing.
  std::vector<double> keep{2, 1};
  n = 0;
  L = 1;
  sorr8(keep.data(), &L, &n, &key);
  EXPECT_EQ(keep, (std::vector<double>{2, 1}));
}

TEST(Sorts, Sori4OrderDoesNotDependOnTheRecordLength) {
  // The same keys and tags in records of 2, 3, 4 and 6 integers end in one
  // order of tags (equal keys included); records of one integer sorted.
  std::mt19937 rng(9);
  for (int32_t n : {2, 17, 500}) {
    std::vector<int32_t> keys(n);
    for (auto& k : keys) k = static_cast<int32_t>(rng() % 7);
    std::vector<int32_t> first;
    for (int32_t L : {2, 3, 4, 6}) {
      SCOPED_TRACE(testing::Message() << n << " " << L);
      std::vector<int32_t> t(static_cast<std::size_t>(n) * L, -1), scratch(L);
      for (int32_t i = 0; i < n; ++i) t[i * L] = keys[i], t[i * L + 1] = i;
      int32_t key = 1, len = L, count = n;
      sori4(t.data(), &len, &count, &key, scratch.data());
      std::vector<int32_t> tags;
      for (int32_t i = 0; i < n; ++i) {
        tags.push_back(t[i * L + 1]);
        EXPECT_EQ(keys[t[i * L + 1]], t[i * L]);
        for (int32_t j = 2; j < L; ++j) EXPECT_EQ(t[i * L + j], -1);
      }
      if (first.empty()) first = tags;
      EXPECT_EQ(tags, first);
    }
    std::vector<int32_t> one = keys, scratch(1);
    int32_t key = 1, len = 1, count = n;
    sori4(one.data(), &len, &count, &key, scratch.data());
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(one, keys);
  }
}

TEST(Sorts, Sorr8KeepsEqualKeysInTheirOrder) {
  // Against a stable sort of the same records on the key, -0 and +0 one
  // key; short and long tables, one real a record or three (key in the
  // middle, a tag behind it).
  std::mt19937 rng(8);
  for (int32_t L : {1, 3})
    for (int32_t n : {2, 5, 16, 17, 32, 33, 1000, 20000})
      for (int range : {4, 1000000}) {
        SCOPED_TRACE(testing::Message() << L << " " << n << " " << range);
        std::vector<double> t;
        for (int32_t i = 0; i < n; ++i) {
          double k = static_cast<double>(static_cast<int>(rng() % range) - range / 2) * 0.25;
          if (k == 0.0 && rng() % 2) k = -0.0;
          if (L == 1)
            t.push_back(k);
          else
            t.insert(t.end(), {7.0, k, static_cast<double>(i)});
        }
        std::vector<std::vector<double>> want;
        for (int32_t i = 0; i < n; ++i) want.emplace_back(t.begin() + i * L, t.begin() + (i + 1) * L);
        const std::size_t kc = L == 1 ? 0 : 1;
        std::stable_sort(want.begin(), want.end(),
                         [&](const std::vector<double>& a, const std::vector<double>& b) { return a[kc] < b[kc]; });
        int32_t key = static_cast<int32_t>(kc) + 1;
        sorr8(t.data(), &L, &n, &key);
        for (int32_t i = 0; i < n; ++i)
          for (int32_t j = 0; j < L; ++j) {
            const double got = t[i * L + j], exp = want[i][j];
            ASSERT_TRUE(got == exp && std::signbit(got) == std::signbit(exp)) << "record " << i << " word " << j;
          }
      }
}

TEST(Sorts, KictriSortsAndRemovesDuplicates) {
  struct Case {
    std::vector<int32_t> in, out;
  };
  const Case cases[] = {{{5, 3, 5, 1, 3}, {1, 3, 5}},
                        {{4}, {4}},
                        {{2, 2, 2}, {2}},
                        {{9, -1, 8, 7, 6, 5, 4, 3, 2, 1}, {-1, 1, 2, 3, 4, 5, 6, 7, 8, 9}}};
  for (const Case& c : cases) {
    std::vector<int32_t> v = c.in;
    int32_t n = static_cast<int32_t>(v.size());
    kictri(v.data(), &n);
    v.resize(n);
    EXPECT_EQ(v, c.out);
  }
  int32_t n = 0, x = 3;
  kictri(&x, &n);
  EXPECT_EQ(n, 0);
}

TEST(Sorts, IndexSortsOnOneAndSeveralKeys) {
  std::mt19937 rng(9);
  for (int32_t n : {1, 5, 14, 15, 60, 500}) {
    SCOPED_TRACE(n);
    // Rows: {key a, key b, index}; records numbered from 101.
    std::vector<int32_t> rows;
    for (int32_t i = 0; i < n; ++i)
      rows.insert(rows.end(), {static_cast<int32_t>(rng() % 4), static_cast<int32_t>(rng() % 5), 101 + i});
    std::vector<int32_t> keyed = rows;
    int32_t L = 3, key = 1, index = 3, ctx[1] = {101};
    suri4(keyed.data(), &L, &n, &key, &index, ctx);
    std::vector<int32_t> want(n);
    for (int32_t i = 0; i < n; ++i) want[i] = 101 + i;
    auto a = [&](int32_t v) { return rows[3 * (v - 101)]; };
    auto b = [&](int32_t v) { return rows[3 * (v - 101) + 1]; };
    std::vector<int32_t> got;
    for (int32_t i = 0; i < n; ++i) got.push_back(keyed[3 * i + 2]);
    // Only index values move; keys stay in their rows.
    for (int32_t i = 0; i < n; ++i) EXPECT_EQ(keyed[3 * i], rows[3 * i]);
    std::vector<int32_t> by_a = want;
    std::stable_sort(by_a.begin(), by_a.end(), [&](int32_t x, int32_t y) { return a(x) < a(y); });
    for (int32_t i = 1; i < n; ++i) EXPECT_LE(a(got[i - 1]), a(got[i]));
    if (n <= 14) {
      EXPECT_EQ(got, by_a);  // insertion keeps equal keys in order
    }
    std::vector<int32_t> multi = rows;
    int32_t keys[2] = {1, 2}, m = 2, first = 101;
    multur(multi.data(), &n, &L, &m, keys, &index, &first);
    got.clear();
    for (int32_t i = 0; i < n; ++i) got.push_back(multi[3 * i + 2]);
    for (int32_t i = 1; i < n; ++i) {
      const int32_t x = got[i - 1], y = got[i];
      EXPECT_TRUE(a(x) < a(y) || (a(x) == a(y) && b(x) <= b(y))) << i;
    }
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, want);
  }
}

TEST(Sorts, TassinKeepsRowsNotEqualToTheKey) {
  const int32_t rows[] = {0, 0, 0, 1, 0, 0, 5, 0};
  int32_t out[8] = {}, key = 0, L = 2, n = 4, kept = -1;
  tassin(&key, rows, &L, &n, out, &kept);
  EXPECT_EQ(kept, 2);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 1);
  EXPECT_EQ(out[2], 5);
  EXPECT_EQ(out[3], 0);
  // No rows, or rows of no length: nothing at all, kept unwritten.
  for (int32_t bad : {0, -1}) {
    int32_t rows_n = bad, len = 2;
    kept = -1;
    out[0] = 77;
    tassin(&key, rows, &len, &rows_n, out, &kept);
    EXPECT_EQ(kept, -1);
    rows_n = 4, len = bad;
    tassin(&key, rows, &len, &rows_n, out, &kept);
    EXPECT_EQ(kept, -1);
    EXPECT_EQ(out[0], 77);
  }
}

TEST(Sorts, Reversals) {
  double v[] = {1, 2, 3, 4};
  invtab(&v[0], &v[3]);
  EXPECT_EQ(std::vector<double>(v, v + 4), (std::vector<double>{4, 3, 2, 1}));
  invtab(&v[1], &v[1]);
  EXPECT_EQ(v[1], 3);
  invtab(&v[0], &v[2]);
  EXPECT_EQ(std::vector<double>(v, v + 4), (std::vector<double>{2, 3, 4, 1}));
  struct Case {
    std::vector<unsigned char> in;
    int32_t bits;
    std::vector<unsigned char> out;
  };
  const Case cases[] = {{{0xB3, 0x50}, 16, {0xF5, 0x32}},
                        {{0x0F, 0x12, 0x34}, 8, {0x0F, 0x12, 0x34}},
                        {{0x01, 0xAA, 0xFF}, 24, {0x00, 0xAA, 0x7F}},
                        {{0x80, 0x55}, 4, {0xE0, 0x55}},
                        {{0x12}, 0, {0x12}}};
  for (const Case& c : cases) {
    std::vector<unsigned char> b = c.in;
    invbi2(b.data(), &c.bits);
    EXPECT_EQ(b, c.out) << c.bits;
  }
}

}  // namespace
