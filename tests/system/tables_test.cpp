// Structured tables: header layout and placement, element access with its
// range checks, resize keeping contents, end, and the change notifications.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "system_internal.h"
#include "kov/lxsyscomd.h"
#include "kovlxsystem.h"
#include "kov/tables_notify.h"

namespace {

// Reads header word n, counted from 1. A reference is a byte position in dynar that also counts
// from 1, hence the - 1: word 5 lies 16 bytes after the table's start.
int32_t hw(int32_t ref, int n) { return kov::load<int32_t>(dynar, static_cast<std::ptrdiff_t>(ref) - 1 + 4 * (n - 1)); }

// The status starts at -1, so the 0 checked below must have been written by yutini.
int32_t make(int32_t length, int32_t capacity) {
  int32_t t = 0, s = -1;
  EXPECT_EQ(yutini(&length, &capacity, &t, &s), 0);
  EXPECT_EQ(s, 0);
  return t;
}

// Gives element k the value k * 1.5, which the tests use to recognise elements after a move. The
// table must have 8-byte elements; a count of 0 writes nothing.
void fill(int32_t t, int32_t count) {
  for (int32_t k = 1; k <= count; ++k) {
    double v = k * 1.5;
    int32_t one = 1, s = 0;
    ASSERT_EQ(yutwri(&t, &k, &one, &v, &s), 0);
  }
}

TEST(Tables, HeaderUnitsAndPlacement) {
  struct Case {
    int32_t length, capacity, unit, units, h;
  };
  // The last column, h, is the number of elements needed to cover the 24 header bytes. For length
  // 3 that is 8, so 10 elements end at byte (8 + 10) * 3 = 54, which takes 5 units of 12 bytes.
  // For length 5, h is 5 and (5 + 7) * 5 = 60 bytes fill 6 units of 10.
  const Case cases[] = {{3, 10, 12, 5, 8}, {8, 0, 8, 3, 3}, {8, 10, 8, 13, 3}, {1, 5, 8, 4, 24},
                        {24, 2, 24, 3, 1}, {5, 7, 10, 6, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length * 100 + c.capacity);
    int32_t t = make(c.length, c.capacity);
    ASSERT_NE(t, 0);
    // The unit is a multiple of the element length, so this alignment also makes the division by
    // the length below exact.
    EXPECT_EQ((t - 1) % c.unit, 0);
    EXPECT_EQ(hw(t, 2), c.unit);
    EXPECT_EQ(hw(t, 3), c.units);
    EXPECT_EQ(std::memcmp(dynar + t - 1 + 12, "YUTS", 4), 0);
    EXPECT_EQ(hw(t, 5), c.length);
    EXPECT_EQ(hw(t, 6), c.capacity);
    // Header word 1 is the handle of the table's storage, which here must belong to pool 1.
    EXPECT_NE(kov::sys::pool_block(1, hw(t, 1)), nullptr);
    int32_t L = 0, off = 0, C = 0, s = -1;
    ASSERT_EQ(yuttab(&t, &L, &off, &C, &s), 0);
    // The offset counts whole elements from the start of dynar, with the header skipped as h of
    // them.
    EXPECT_EQ(off, (t - 1) / c.length + c.h);
    EXPECT_EQ(C, c.capacity);
    if (c.capacity > 0) {
      // Element 1 written through yutwri lands at dynar element off + 1.
      std::vector<unsigned char> v(c.length, 0xA5);
      int32_t one = 1;
      ASSERT_EQ(yutwri(&t, &one, &one, v.data(), &s), 0);
      EXPECT_EQ(std::memcmp(dynar + static_cast<std::ptrdiff_t>(off) * c.length, v.data(), c.length), 0);
    }
    ASSERT_EQ(yutend(&t, &s), 0);
    EXPECT_EQ(t, 0);
  }
}

TEST(Tables, CreationRefusals) {
  struct Case {
    int32_t length, capacity;
  };
  // A capacity of 0 is missing from the refusals because an empty table is valid; a length of 0 is
  // not.
  for (Case c : {Case{0, 5}, Case{-4, 5}, Case{4, -1}}) {
    int32_t t = 99, s = 0;
    EXPECT_EQ(yutini(&c.length, &c.capacity, &t, &s), 1);
    EXPECT_EQ(s, 66);
    EXPECT_EQ(t, 0);
  }
}

TEST(Tables, ReadWriteRanges) {
  int32_t t = make(8, 10);
  fill(t, 10);
  struct Case {
    int32_t first, count, status;
  };
  // A count of 0 is accepted, but the first element is still checked: (1, 0) passes while (0, 0)
  // and (11, 0) are refused. (10, 2) fails because it would end at element 11.
  const Case cases[] = {{1, 0, 0}, {1, 10, 0}, {10, 1, 0}, {0, 1, 66}, {0, 0, 66},
                        {11, 0, 66}, {10, 2, 66}, {3, -1, 66}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first * 100 + c.count);
    double buf[12] = {};
    int32_t s = -1;
    EXPECT_EQ(yutrea(&t, &c.first, &c.count, buf, &s), c.status ? 1 : 0);
    EXPECT_EQ(s, c.status);
    if (c.status == 0 && c.count > 0) {
      EXPECT_EQ(buf[0], c.first * 1.5);
    }
    // Writes back what was just read, so an accepted case leaves the table unchanged for the cases
    // after it.
    EXPECT_EQ(yutwri(&t, &c.first, &c.count, buf, &s), c.status ? 1 : 0);
    EXPECT_EQ(s, c.status);
  }
  int32_t s = 0;
  yutend(&t, &s);
}

TEST(Tables, InvalidReferences) {
  int32_t zero = 0, L = 7, C = 7, off = 7, s = 0, one = 1;
  double b = 0;
  EXPECT_EQ(yutinf(&zero, &L, &C, &s), 1);
  EXPECT_EQ(s, 65);
  EXPECT_EQ(yuttab(&zero, &L, &off, &C, &s), 1);
  EXPECT_EQ(s, 65);
  EXPECT_EQ(L + off + C, 0);
  EXPECT_EQ(yutrea(&zero, &one, &one, &b, &s), 1);
  EXPECT_EQ(s, 65);
  s = 9;
  // Ending a zero reference succeeds and sets the status to 0, unlike ending a stale one below.
  EXPECT_EQ(yutend(&zero, &s), 0);
  EXPECT_EQ(s, 0);
  // An ended table's copy of the reference is refused.
  int32_t t = make(8, 4), copy = t;
  // yutend clears only the variable it is given, so copy still holds the old position.
  ASSERT_EQ(yutend(&t, &s), 0);
  EXPECT_EQ(yutinf(&copy, &L, &C, &s), 1);
  EXPECT_EQ(s, 65);
  EXPECT_EQ(yutend(&copy, &s), 1);
  EXPECT_EQ(s, 65);
}

TEST(Tables, ResizeKeepsElements) {
  int32_t t = make(8, 10), s = -1;
  fill(t, 10);
  EXPECT_EQ(hw(t, 3), 13);
  for (int32_t c2 : {12, 11, 40, 3, 0}) {
    SCOPED_TRACE(c2);
    // Has to be read before the resize, which changes this header word and may change t.
    int32_t old_c = hw(t, 6);
    ASSERT_EQ(yutmnc(&t, &c2, &s), 0);
    ASSERT_EQ(s, 0);
    EXPECT_EQ(hw(t, 6), c2);
    // For 8-byte elements the header takes 3 units and an element one, so capacity 40 gives 43
    // units.
    EXPECT_EQ(hw(t, 3), 3 + c2);
    EXPECT_EQ((t - 1) % 8, 0);
    // Only elements that fit both capacities must survive: going from 40 to 3 checks three of
    // them.
    for (int32_t k = 1; k <= std::min(old_c, c2); ++k) {
      double v = 0;
      int32_t one = 1;
      ASSERT_EQ(yutrea(&t, &k, &one, &v, &s), 0);
      EXPECT_EQ(v, k * 1.5);
    }
    // Growth adds elements with no known value, so the table is refilled before the next pass
    // compares them.
    fill(t, c2);
  }
  int32_t bad = -1, before = t;
  EXPECT_EQ(yutmnc(&t, &bad, &s), 1);
  EXPECT_EQ(s, 66);
  // A refused resize must leave the caller's reference as it was.
  EXPECT_EQ(t, before);
  yutend(&t, &s);
}

TEST(Tables, PoolSixTablesAndForeignHandles) {
  int32_t L = 8, C = 6, t = 0, s = -1;
  ASSERT_EQ(yutinid____no_exp_(&L, &C, &t, &s), 0);
  EXPECT_NE(kov::sys::pool_block(6, hw(t, 1)), nullptr);
  fill(t, 3);
  // The pool-1 routines resize and end a pool-6 table all the same, its
  // storage staying in pool 6 until it goes.
  int32_t c2 = 200;
  ASSERT_EQ(yutmnc(&t, &c2, &s), 0);
  EXPECT_EQ(hw(t, 6), 200);
  EXPECT_NE(kov::sys::pool_block(6, hw(t, 1)), nullptr);
  for (int32_t k = 1; k <= 3; ++k) {
    double v = 0;
    int32_t one = 1;
    ASSERT_EQ(yutrea(&t, &k, &one, &v, &s), 0);
    EXPECT_EQ(v, k * 1.5);
  }
  // The storage handle lives in the header, so it is saved before yutend clears the reference.
  int32_t storage = hw(t, 1), other = 0, L8 = 8, C2 = 2;
  ASSERT_EQ(yutend(&t, &s), 0);
  EXPECT_EQ(t, 0);
  EXPECT_EQ(kov::sys::pool_block(6, storage), nullptr);
  // And the other way round.
  ASSERT_EQ(yutini(&L8, &C2, &other, &s), 0);
  c2 = 20;
  ASSERT_EQ(yutmncd____no_exp_(&other, &c2, &s), 0);
  EXPECT_EQ(hw(other, 6), 20);
  EXPECT_NE(kov::sys::pool_block(1, hw(other, 1)), nullptr);
  ASSERT_EQ(yutendd____no_exp_(&other, &s), 0);
  EXPECT_EQ(other, 0);
  // yutiosd releases every pool-6 table at once.
  int32_t a = 0, b = 0;
  yutinid____no_exp_(&L, &C, &a, &s);
  yutinid____no_exp_(&L, &C, &b, &s);
  // Read before the release for the same reason; afterwards the header is no longer there to ask.
  int32_t ha = hw(a, 1);
  ASSERT_EQ(yutiosd____no_exp_(&s), 0);
  EXPECT_EQ(kov::sys::pool_block(6, ha), nullptr);
}

// The observers below are lambdas without captures, so they record through these variables. The
// test clears both first, which lets it run repeatedly in one process.
std::vector<int32_t> changed;
int emptied = 0;

TEST(Tables, EndAndResizeNotifyObservers) {
  changed.clear();
  emptied = 0;
  kov::sys::set_table_observers([](int32_t t) { changed.push_back(t); }, [] { ++emptied; });
  int32_t t = make(8, 2), s = 0, c2 = 100;
  // The resize may replace t, and observers are told the reference from before it, so both values
  // are kept for the comparison.
  const int32_t first = t;
  ASSERT_EQ(yutmnc(&t, &c2, &s), 0);
  const int32_t second = t;
  ASSERT_EQ(yutend(&t, &s), 0);
  ASSERT_EQ(yutioss(&s), 0);
  // Removes the observers, so that later tests in the process do not record here.
  kov::sys::set_table_observers(nullptr, nullptr);
  // The resize reports the old reference and the end reports the new one, in that order.
  EXPECT_EQ(changed, (std::vector<int32_t>{first, second}));
  EXPECT_EQ(emptied, 1);
}

}  // namespace
