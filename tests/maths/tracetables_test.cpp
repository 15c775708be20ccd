// Result tables of the curve tracers, filled through the write buffer.
#include "numeric_fixture.h"

namespace {

// Descriptors and layout of n-dimensional points and directions, plus the
// three fields of an event family that no call fills.
struct Fields {
  std::vector<int32_t> desc, layout;
  explicit Fields(int n, bool directions, bool events) {
    desc = {0};
    auto add = [&](int32_t kind, int32_t type, int32_t values, int32_t words, int32_t index) {
      desc[0]++;
      desc.insert(desc.end(), {desc[0], kind, type, values});
      layout.insert(layout.end(), {words, index});
    };
    add(2, 2, n, 2 * n, 1);
    if (directions) add(4, 2, n, 2 * n, n + 1);
    if (events) add(8, 1, 2, 2, 0), add(16, 2, 1, 2, 0), add(32, 2, n, 2 * n, 0);
  }
};

std::vector<double> read_reals(int32_t table, int count, int per) {
  std::vector<double> v((size_t)count * per);
  int32_t first = 1, st = 0;
  EXPECT_EQ(yutrea(&table, &first, &count, v.data(), &st), 0);
  return v;
}

int32_t record(int32_t kind, int32_t add, Fields& f, const std::vector<double>& src, std::vector<int32_t>& buffer,
               int32_t* result) {
  int32_t st = 0;
  EXPECT_EQ(wncflu(&kind, &add, f.desc.data(), f.layout.data(), src.data(), buffer.data(), result, &st), 0) << st;
  return st;
}

TEST(TracedPointTables, ManyPointsThroughSeveralFlushes) {
  const int before = live_tables();
  Fields f(3, true, true);
  std::vector<int32_t> buffer(4000);
  int32_t result = 0, st = 0;
  const int total = 1500;
  for (int i = 0; i < total; ++i) {
    std::vector<double> src = {double(i), 1.0 * i, 2.0 * i, -1.0 * i, -2.0 * i, -3.0 * i};
    record(i == 0 ? 0 : (i + 1 == total ? 2 : 1), 1, f, src, buffer, &result);
  }
  int32_t kind = 2, table = 0, count = 0;
  ASSERT_EQ(yncrea(&result, &kind, &table, &count, &st), 0);
  ASSERT_EQ(count, total);
  std::vector<double> pts = read_reals(table, count, 3);
  for (int i = 0; i < total; ++i) ASSERT_EQ(pts[3 * i + 2], 2.0 * i) << i;
  kind = 4;
  ASSERT_EQ(yncrea(&result, &kind, &table, &count, &st), 0);
  EXPECT_EQ(count, total);
  EXPECT_EQ(read_reals(table, count, 3)[3 * 1499], -1499.0);
  // The event family got nothing: handle 0 and count 0. A copy of such a
  // field has no table to read its length from: refused as not a table.
  for (int32_t k : {8, 16, 32}) {
    ASSERT_EQ(yncrea(&result, &k, &table, &count, &st), 0);
    EXPECT_EQ(table, 0);
    EXPECT_EQ(count, 0);
    int32_t none = -7, n = -7;
    EXPECT_EQ(ynccre(&result, &k, &none, &n, &st), 1);
    EXPECT_EQ(st, 65);
    EXPECT_EQ(none, -7);
  }
  // A copy outlives the result.
  kind = 2;
  int32_t copy = 0;
  ASSERT_EQ(ynccre(&result, &kind, &copy, &count, &st), 0);
  EXPECT_EQ(count, total);
  ASSERT_EQ(yncend(&result, &st), 0);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(read_reals(copy, total, 3)[3 * 700 + 2], 1400.0);
  EXPECT_EQ(yutend(&copy, &st), 0);
  EXPECT_EQ(live_tables(), before);
}

TEST(TracedPointTables, ReplaceTheLastPoint) {
  Fields f(2, false, false);
  std::vector<int32_t> buffer(4000);
  int32_t result = 0, st = 0;
  record(0, 1, f, {0, 0}, buffer, &result);
  record(1, 1, f, {1, 1}, buffer, &result);
  record(2, 2, f, {2, 2}, buffer, &result);
  int32_t kind = 2, table = 0, count = 0;
  ASSERT_EQ(yncrea(&result, &kind, &table, &count, &st), 0);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(read_reals(table, 2, 2)[2], 2.0);
  // Only the start point: count 1.
  yncend(&result, &st);
  record(0, 1, f, {5, 5}, buffer, &result);
  record(2, 0, f, {0, 0}, buffer, &result);
  ASSERT_EQ(yncrea(&result, &kind, &table, &count, &st), 0);
  EXPECT_EQ(count, 1);
  kind = 4;
  EXPECT_EQ(yncrea(&result, &kind, &table, &count, &st), 1);
  EXPECT_EQ(st, kBadArgument);
  yncend(&result, &st);
  EXPECT_EQ(yncrea(&result, &kind, &table, &count, &st), 1);  // result 0
  EXPECT_EQ(st, kBadArgument);
}

TEST(TracedPointTables, AFullBufferIsFlushedBeforeTheLastPoint) {
  // One field of 40 words: 99 entries fill the buffer; the last point must
  // not be written past its end (the buffer is exactly 4000 words here).
  Fields f(20, false, false);
  std::vector<int32_t> buffer(4000);
  int32_t result = 0, st = 0;
  for (int i = 0; i < 100; ++i) record(i == 0 ? 0 : (i == 99 ? 2 : 1), 1, f, std::vector<double>(20, i), buffer, &result);
  int32_t kind = 2, table = 0, count = 0;
  ASSERT_EQ(yncrea(&result, &kind, &table, &count, &st), 0);
  ASSERT_EQ(count, 100);
  std::vector<double> pts = read_reals(table, 100, 20);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(pts[20 * i + 19], double(i));
  yncend(&result, &st);
}

}  // namespace
