// The table zone and the editing operations on structured tables.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fresh.h"
#include "system_internal.h"
#include "kov/lxsyscomd.h"
#include "kovlxsystem.h"
#include "tracehook.h"

namespace {

int32_t hw(int32_t ref, int n) { return kov::load<int32_t>(dynar, static_cast<std::ptrdiff_t>(ref) - 1 + 4 * (n - 1)); }

// A zone opened for one test and emptied at its end.
struct Zone : ::testing::Test {
  void SetUp() override {
    int32_t size = 1000, s = -1;
    ASSERT_EQ(yutres(&size, &s), 0);
  }
  void TearDown() override {
    int32_t s = -1;
    EXPECT_EQ(yutioss(&s), 0);
    EXPECT_EQ(s, 0);
  }
};

int32_t carve(int32_t length, int32_t capacity, int32_t expect = 0) {
  int32_t t = 0, s = -1;
  EXPECT_EQ(yutinis(&length, &capacity, &t, &s), expect ? 1 : 0);
  EXPECT_EQ(s, expect);
  return t;
}

TEST(TableZone, ClosedZoneAndOpenRefusals) {
  int32_t s = 0;
  yutioss(&s);
  carve(4, 4, 66);
  int32_t size = 0;
  EXPECT_EQ(yutres(&size, &s), 1);
  EXPECT_EQ(s, 66);
  size = 100;
  ASSERT_EQ(yutres(&size, &s), 0);
  EXPECT_EQ(yutres(&size, &s), 1);
  EXPECT_EQ(s, 66);
  yutioss(&s);
  carve(4, 4, 66);
}

TEST_F(Zone, TablesShareABlockOnUnitBoundaries) {
  int32_t a = carve(4, 10);  // u 8, h 6, 16 x 4 / 8 = 8 units
  int32_t b = carve(8, 3);   // u 8, 6 units
  ASSERT_NE(a, 0);
  EXPECT_EQ((a - 1) % 8, 0);
  EXPECT_EQ(b, a + 8 * 8);
  EXPECT_EQ(hw(b, 1), a + 64);  // the position the table was carved from
  EXPECT_EQ(std::memcmp(dynar + b - 1 + 12, "YUTS", 4), 0);
  int32_t c = carve(3, 2);  // u 12: starts on the next multiple of 12
  EXPECT_EQ((c - 1) % 12, 0);
  EXPECT_GE(c, b + 48);
  EXPECT_LT(c, b + 48 + 12);
  int32_t s = -1;
  EXPECT_EQ(yutends(&a, &s), 0);
  EXPECT_EQ(a, 0);
}

TEST_F(Zone, BlockGrowsByZoneSizeUpToTenTimes) {
  // 250 elements of 8 bytes: 253 units, needs 2032 bytes: a block of 3000.
  int32_t a = carve(8, 250);
  ASSERT_NE(a, 0);
  // 1300 elements need 10432 bytes: the block size passes 10,000.
  carve(8, 1300, 66);
  // 1240 elements need 9952 bytes: still allowed (blocks only grow).
  EXPECT_NE(carve(8, 1240), 0);
}

TEST_F(Zone, EditorsRefuseToResizeZoneTables) {
  int32_t t = carve(4, 10), s = 0;
  std::vector<int32_t> v(10);
  for (int32_t k = 0; k < 10; ++k) v[k] = k + 1;
  int32_t one = 1, ten = 10;
  ASSERT_EQ(yutwri(&t, &one, &ten, v.data(), &s), 0);
  int32_t neighbour = carve(4, 2);
  const int32_t tag = hw(neighbour, 4);
  int32_t c2 = 20, cap = 0, two = 2, three = 3;
  int32_t copy = t;
  EXPECT_EQ(yutmnc(&copy, &c2, &s), 1);
  EXPECT_EQ(s, 66);
  EXPECT_EQ(yutdel(&copy, &two, &three, &cap, &s), 1);
  EXPECT_EQ(s, 66);
  EXPECT_EQ(yutins(&copy, v.data(), &two, &three, &cap, &s), 1);
  EXPECT_EQ(s, 66);
  int32_t L = 0;
  EXPECT_EQ(yutmrg(&copy, &t, &L, &cap, &s), 1);
  EXPECT_EQ(s, 66);
  EXPECT_EQ(yutend(&copy, &s), 1);
  EXPECT_EQ(s, 66);
  // Nothing moved: the table and its neighbour are intact.
  EXPECT_EQ(copy, t);
  std::vector<int32_t> back(10);
  ASSERT_EQ(yutrea(&t, &one, &ten, back.data(), &s), 0);
  EXPECT_EQ(back, v);
  EXPECT_EQ(hw(neighbour, 4), tag);
  // Copies within and between zone tables are fine.
  int32_t four = 4;
  ASSERT_EQ(yutcop(&t, &one, &two, &neighbour, &one, &s), 0);
  EXPECT_EQ(yutcop(&t, &one, &four, &neighbour, &one, &s), 1);
  EXPECT_EQ(s, 66);
}

// ---------------------------------------------------------------- editing

int32_t table_of(std::vector<int32_t> v) {
  int32_t L = 4, n = static_cast<int32_t>(v.size()), t = 0, s = -1;
  EXPECT_EQ(yuttid(v.data(), &L, &n, &t, &s), 0);
  return t;
}

std::vector<int32_t> contents(int32_t t) {
  int32_t L = 0, C = 0, s = 0, one = 1;
  yutinf(&t, &L, &C, &s);
  std::vector<int32_t> v(C);
  if (C > 0) yutrea(&t, &one, &C, v.data(), &s);
  return v;
}

void end(int32_t t) {
  int32_t s = 0;
  yutend(&t, &s);
}

// The failing step a routine reported last, with its name.
bool last_trace(int32_t step, const char* name) {
  const auto& t = kov::test::traces();
  return !t.empty() && t.back().first == step && t.back().second == name;
}

TEST(TableEditing, Delete) {
  struct Case {
    int32_t count, first, status, step;
    std::vector<int32_t> after;
  };
  const Case cases[] = {
      {2, 3, 0, 0, {1, 2, 5, 6, 7, 8, 9, 10}},
      {0, 4, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {1, 10, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {10, 1, 0, 0, {}},
      {-1, 3, 4602, 1, {}},
      {1, 0, 66, 5, {}},  // the copy onto element 0 is refused
      {11, 0, 66, 6, {}},  // nothing to move, then a negative capacity
      {1, 11, 4603, 3, {}},
      {3, 9, 4603, 4, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count * 100 + c.first);
    int32_t t = table_of({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), cap = -5, s = -1;
    kov::test::traces().clear();
    EXPECT_EQ(yutdel(&t, &c.count, &c.first, &cap, &s), c.status ? 1 : 0);
    EXPECT_EQ(s, c.status);
    if (c.status == 0) {
      EXPECT_EQ(cap, static_cast<int32_t>(c.after.size()));
      EXPECT_EQ(contents(t), c.after);
      EXPECT_TRUE(kov::test::traces().empty());
    } else {
      EXPECT_TRUE(last_trace(c.step, "YUTDEL  ")) << kov::test::trace_dump();
      EXPECT_EQ(contents(t), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    }
    end(t);
  }
}

TEST(TableEditing, Insert) {
  struct Case {
    int32_t count, position, status, step;
    std::vector<int32_t> after;
  };
  const Case cases[] = {
      {2, 0, 0, 0, {91, 92, 1, 2, 3}},
      {2, 3, 0, 0, {1, 2, 3, 91, 92}},
      {1, 1, 0, 0, {1, 91, 2, 3}},
      {0, 1, 4602, 1, {}},
      {1, -1, 4603, 3, {}},
      {1, 4, 4603, 3, {}},
  };
  const int32_t buffer[] = {91, 92};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count * 100 + c.position);
    int32_t t = table_of({1, 2, 3}), cap = -5, s = -1;
    kov::test::traces().clear();
    EXPECT_EQ(yutins(&t, buffer, &c.count, &c.position, &cap, &s), c.status ? 1 : 0);
    EXPECT_EQ(s, c.status);
    if (c.status == 0) {
      EXPECT_EQ(cap, static_cast<int32_t>(c.after.size()));
      EXPECT_EQ(contents(t), c.after);
    } else {
      EXPECT_TRUE(last_trace(c.step, "YUTINS  ")) << kov::test::trace_dump();
      EXPECT_EQ(cap, -5);
    }
    end(t);
  }
}

TEST(TableEditing, AFailedResizeStillAnswersTheCapacityAskedFor) {
  // More elements than a table can hold: the resize fails (36) at step 4,
  // the table keeps its elements and the capacity answered is the one the
  // resize was asked for.
  int32_t t = table_of({1, 2, 3}), cap = -5, s = -1, position = 3;
  const int32_t huge = 0x3FFFFFF0;
  kov::test::traces().clear();
  EXPECT_EQ(yutins(&t, nullptr, &huge, &position, &cap, &s), 1);
  EXPECT_EQ(s, 36);
  EXPECT_TRUE(last_trace(4, "YUTINS  ")) << kov::test::trace_dump();
  EXPECT_EQ(cap, 3 + huge);
  EXPECT_EQ(contents(t), (std::vector<int32_t>{1, 2, 3}));
  end(t);
  // The merge of a table with itself, with no memory left for it.
  in_fresh_process([] {
    int32_t a = table_of({1, 2, 3, 4}), L = 0, c = -5, st = -1;
    for (int32_t size = 1 << 29; size >= 16; size /= 2)
      while (kov::sys::alloc(size) != nullptr) {
      }
    int32_t self = a;
    KOV_EXPECT(yutmrg(&a, &self, &L, &c, &st) == 1);
    KOV_EXPECT(st == 36 && last_trace(4, "YUTMRG  "));
    KOV_EXPECT(L == 4 && c == 8);
    KOV_EXPECT(contents(a) == (std::vector<int32_t>{1, 2, 3, 4}));
  });
}

TEST(TableEditing, Extract) {
  struct Case {
    int32_t first, count, status, length_out, count_out;
    std::vector<int32_t> got;
  };
  const Case cases[] = {
      {3, 0, 0, 4, 3, {3, 4, 5}},
      {2, 2, 0, 4, 2, {2, 3}},
      {5, 1, 0, 4, 1, {5}},
      {0, 1, 4603, 0, 0, {}},
      {6, 0, 4603, 0, 0, {}},
      {4, 3, 4603, 0, 0, {}},   // past the end: refused rather than over-read
      {2, -1, 66, 4, -1, {}},   // the new table's creation refuses the count
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first * 100 + c.count);
    int32_t t = table_of({1, 2, 3, 4, 5}), nt = 0, L = 0, n = 0, s = -1;
    kov::test::traces().clear();
    EXPECT_EQ(yutext(&t, &c.first, &c.count, &nt, &L, &n, &s), c.status ? 1 : 0);
    EXPECT_EQ(s, c.status);
    if (c.status != 0) {
      // The failing step, and what the steps before it answered.
      EXPECT_TRUE(last_trace(c.status == 66 ? 4 : 2, "YUTEXT  ")) << kov::test::trace_dump();
      EXPECT_EQ(L, c.length_out);
      EXPECT_EQ(n, c.count_out);
      EXPECT_EQ(nt, 0);
    }
    if (c.status == 0) {
      EXPECT_EQ(L, c.length_out);
      EXPECT_EQ(n, c.count_out);
      EXPECT_EQ(contents(nt), c.got);
      EXPECT_NE(nt, t);
      end(nt);
    }
    end(t);
  }
}

TEST(TableEditing, Merge) {
  int32_t a = table_of({1, 2, 3}), b = table_of({7, 8}), L = 0, cap = 0, s = -1;
  ASSERT_EQ(yutmrg(&a, &b, &L, &cap, &s), 0);
  EXPECT_EQ(L, 4);
  EXPECT_EQ(cap, 5);
  EXPECT_EQ(contents(a), (std::vector<int32_t>{1, 2, 3, 7, 8}));
  EXPECT_EQ(contents(b), (std::vector<int32_t>{7, 8}));
  // With itself: the copy reads the table where the resize put it.
  for (int32_t k = 0; k < 3; ++k) {
    int32_t self = a;
    ASSERT_EQ(yutmrg(&a, &self, &L, &cap, &s), 0);
  }
  std::vector<int32_t> want{1, 2, 3, 7, 8};
  for (int k = 0; k < 3; ++k) want.insert(want.end(), want.begin(), want.end());
  EXPECT_EQ(cap, 40);
  EXPECT_EQ(contents(a), want);
  // Different element lengths.
  int32_t len8 = 8, n = 1, c = 0;
  double x = 1;
  ASSERT_EQ(yuttid(&x, &len8, &n, &c, &s), 0);
  kov::test::traces().clear();
  EXPECT_EQ(yutmrg(&a, &c, &L, &cap, &s), 1);
  EXPECT_EQ(s, 4604);
  EXPECT_TRUE(last_trace(3, "YUTMRG  ")) << kov::test::trace_dump();
  EXPECT_EQ(L, 4);
  EXPECT_EQ(cap, 40);
  int32_t zero = 0;
  EXPECT_EQ(yutmrg(&a, &zero, &L, &cap, &s), 1);
  EXPECT_EQ(s, 65);
  end(a);
  end(b);
  end(c);
}

TEST(TableEditing, CopyChecks) {
  int32_t a = table_of({1, 2, 3, 4, 5}), s = -1;
  int32_t len8 = 8, n = 2, b = 0;
  double x[2] = {};
  ASSERT_EQ(yuttid(x, &len8, &n, &b, &s), 0);
  int32_t one = 1, two = 2, three = 3, four = 4, zero = 0, minus = -1;
  EXPECT_EQ(yutcop(&a, &one, &one, &b, &one, &s), 1);
  EXPECT_EQ(s, 65);
  EXPECT_EQ(yutcop(&a, &one, &one, &zero, &one, &s), 1);
  EXPECT_EQ(s, 65);
  EXPECT_EQ(yutcop(&a, &one, &minus, &a, &one, &s), 1);
  EXPECT_EQ(s, 66);
  EXPECT_EQ(yutcop(&a, &zero, &one, &a, &one, &s), 1);
  EXPECT_EQ(s, 66);
  int32_t five = 5;
  EXPECT_EQ(yutcop(&a, &one, &two, &a, &five, &s), 1);
  EXPECT_EQ(s, 66);
  // Overlapping copy within one table moves the way memmove does.
  ASSERT_EQ(yutcop(&a, &one, &four, &a, &two, &s), 0);
  EXPECT_EQ(contents(a), (std::vector<int32_t>{1, 1, 2, 3, 4}));
  ASSERT_EQ(yutcop(&a, &three, &three, &a, &one, &s), 0);
  EXPECT_EQ(contents(a), (std::vector<int32_t>{2, 3, 4, 3, 4}));
  end(a);
  end(b);
}

}  // namespace
