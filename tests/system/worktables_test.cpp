// Work tables: placement against the base, resize keeping contents, release,
// grouped tables and the refusal of requests that would corrupt memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "system_internal.h"
#include "kov/blockheader.h"
#include "kov/lxsyscomd.h"
#include "kov/poison.h"
#include "kovlxsystem.h"

namespace {

unsigned char* header(int32_t handle) { return kov::from_legacy(handle); }
unsigned char* elem(void* base, int32_t size, int32_t index) {
  return static_cast<unsigned char*>(base) + static_cast<std::ptrdiff_t>(size) * (index - 1);
}

struct Case {
  int32_t type, size;
};

TEST(WorkTables, PlacementAndEndMarkerForEveryElementKind) {
  // Each request twice in a row: the second of a small table is served from
  // the block the first gave back, against a base already checked.
  const Case cases[] = {{0, 1}, {2, 4}, {3, 8}, {4, 16}, {-12, 12}, {-20, 20}, {-40, 40}, {-96, 96}};
  for (int offset : {0, 1, 4}) {
    void* base = dynar + offset;
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "offset " << offset << " type " << c.type);
      for (int32_t count : {0, 1, 10, 333})
        for (int again = 0; again < 2; ++again) {
          int32_t type = c.type, n = count, index = 0, handle = 0;
          ASSERT_EQ(altes(base, &type, &n, &index, &handle), 0);
          unsigned char* h = header(handle);
          unsigned char* first = elem(base, c.size, index);
          // First element just after the header and slack, whole elements
          // from the base, end marker right behind the last element.
          EXPECT_GE(first, h + kov::block::kHeaderBytes);
          EXPECT_LT(first, h + kov::block::kHeaderBytes + c.size);
          EXPECT_EQ(kov::word(h, kov::block::kSlack), first - (h + kov::block::kHeaderBytes));
          EXPECT_TRUE(kov::block::has_end_marker(elem(base, c.size, index + count)));
          const int32_t block = ((count + 1) * c.size + 63) & ~7;
          EXPECT_EQ(kov::word(h, kov::block::kSize), block);
          EXPECT_EQ(kov::word(h, kov::block::kPool), 1);
          EXPECT_EQ(kov::word(h, kov::block::kSelf), handle);
          EXPECT_EQ(kov::word(h, kov::block::kEnd), kov::addr(elem(base, c.size, index + count)));
          EXPECT_EQ(std::memcmp(h + 16, "UNKNOWN\0", 8), 0);
          EXPECT_EQ(detes(&handle), 0);
          EXPECT_EQ(handle, 0);
        }
    }
  }
}

TEST(WorkTables, TablesChainNewestFirstAndLeaveTheChainWhole) {
  // Small tables taken and given back one after the other (the short roads)
  // among larger ones (the long roads): one chain, newest first.
  int32_t type = 2, small = 6, large = 5000, index = 0;
  int32_t warm = 0;
  ASSERT_EQ(altes(data, &type, &small, &index, &warm), 0);
  ASSERT_EQ(detes(&warm), 0);
  int32_t t[5] = {};
  for (int k = 0; k < 5; ++k) ASSERT_EQ(altes(data, &type, k % 2 ? &large : &small, &index, &t[k]), 0);
  auto next = [](int32_t h) { return kov::word(header(h), kov::block::kNext); };
  auto prev = [](int32_t h) { return kov::word(header(h), kov::block::kPrev); };
  EXPECT_EQ(prev(t[4]), 0);
  for (int k = 4; k > 0; --k) {
    EXPECT_EQ(next(t[k]), t[k - 1]) << k;
    EXPECT_EQ(prev(t[k - 1]), t[k]) << k;
  }
  // Out of the middle, the newest and the oldest.
  for (int k : {2, 4, 0}) ASSERT_EQ(detes(&t[k]), 0) << k;
  EXPECT_EQ(prev(t[3]), 0);
  EXPECT_EQ(next(t[3]), t[1]);
  EXPECT_EQ(prev(t[1]), t[3]);
  for (int k : {1, 3}) ASSERT_EQ(detes(&t[k]), 0) << k;
}

// Under AddressSanitizer a table's end marker and the bytes behind it are
// poisoned, and a released table wholly: the first byte written past the last
// element, or into a released table, is reported at once.
TEST(WorkTables, OneBytePastTheElementsIsReportedByAddressSanitizer) {
  if (!kov::kAddressSanitizer) GTEST_SKIP() << "needs a build with AddressSanitizer";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const struct {
    int32_t type, size, count, grown;
  } cases[] = {{0, 1, 5, 4000}, {3, 8, 10, 11}, {-12, 12, 3, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    int32_t type = c.type, n = c.count, index = 0, handle = 0;
    ASSERT_EQ(altes(dynar, &type, &n, &index, &handle), 0);
    volatile unsigned char* first = elem(dynar, c.size, index);
    volatile unsigned char* past = first + c.size * c.count;
    EXPECT_FALSE(kov::poisoned(const_cast<unsigned char*>(first), static_cast<std::size_t>(c.size * c.count)));
    first[c.size * c.count - 1] = 7;  // the last element's last byte is the table's
    EXPECT_DEATH(past[0] = 1, "AddressSanitizer: use-after-poison");
    // Resized (in place, moved or cut), the closed bytes follow the marker.
    n = c.grown;
    ASSERT_EQ(altes(dynar, &type, &n, &index, &handle), 0);
    first = elem(dynar, c.size, index);
    past = first + c.size * c.grown;
    EXPECT_TRUE(kov::block::has_end_marker(const_cast<unsigned char*>(past)));
    EXPECT_DEATH(past[0] = 1, "AddressSanitizer: use-after-poison");
    ASSERT_EQ(detes(&handle), 0);
    EXPECT_DEATH(first[0] = 1, "AddressSanitizer: use-after-poison");
  }
}

TEST(WorkTables, ResizeKeepsTheLeadingElements) {
  int32_t type = 3, n = 10, index = 0, handle = 0;
  ASSERT_EQ(altes(data, &type, &n, &index, &handle), 0);
  for (int k = 0; k < 10; ++k) data[index - 1 + k] = 100 + k;
  // A second table behind it forces the grown block to move.
  int32_t other = 0, oi = 0;
  ASSERT_EQ(altes(data, &type, &n, &oi, &other), 0);
  n = 1000;
  ASSERT_EQ(altes(data, &type, &n, &index, &handle), 0);
  for (int k = 0; k < 10; ++k) EXPECT_EQ(data[index - 1 + k], 100 + k);
  EXPECT_TRUE(kov::block::has_end_marker(&data[index - 1 + 1000]));
  n = 5;
  ASSERT_EQ(altes(data, &type, &n, &index, &handle), 0);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(data[index - 1 + k], 100 + k);
  EXPECT_TRUE(kov::block::has_end_marker(&data[index - 1 + 5]));
  EXPECT_EQ(detes(&handle), 0);
  EXPECT_EQ(detes(&other), 0);
}

TEST(WorkTables, ResizeAgainstAnotherBaseMovesTheContentsToTheNewSlack) {
  // 12-byte elements: the slack depends on the base; the contents follow.
  int32_t type = -12, n = 4, index = 0, handle = 0;
  ASSERT_EQ(altes(dynar, &type, &n, &index, &handle), 0);
  for (int k = 0; k < 4; ++k) std::memset(elem(dynar, 12, index + k), 'a' + k, 12);
  ASSERT_EQ(altes(dynar + 4, &type, &n, &index, &handle), 0);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(*elem(dynar + 4, 12, index + k), 'a' + k);
  detes(&handle);
}

// The blocks of a pool, newest first.
std::vector<int32_t> pool_blocks(int32_t pool) {
  std::vector<int32_t> blocks;
  int32_t cursor = 0, length = 0, state = 0;
  char name[8];
  for (;;) {
    meminf(&pool, &cursor, name, &length, &state, 8);
    if (state == 2) break;
    blocks.push_back(cursor);
    if (state == 1) break;
  }
  return blocks;
}

TEST(WorkTables, ReleaseAndPools) {
  int32_t zero = 0;
  EXPECT_EQ(detes(&zero), 0);
  int32_t type = 3, n = 2, index = 0, system_area = 0, work = 0, wi = 0;
  ASSERT_EQ(alpatt(ensor, &type, &n, &index, &system_area), 0);
  ASSERT_EQ(altes(data, &type, &n, &wi, &work), 0);
  EXPECT_EQ(kov::word(header(system_area), kov::block::kPool), 3);
  const std::vector<int32_t> pool1 = pool_blocks(1), pool3 = pool_blocks(3);
  // A pool-3 table resized through the pool-1 routine stays in pool 3.
  n = 5000;
  ensor[index - 1] = 42;
  ASSERT_EQ(altes(ensor, &type, &n, &index, &system_area), 0);
  EXPECT_EQ(ensor[index - 1], 42);
  EXPECT_EQ(kov::word(header(system_area), kov::block::kPool), 3);
  std::vector<int32_t> moved3 = pool3;
  std::replace(moved3.begin(), moved3.end(), pool3.front(), system_area);
  EXPECT_EQ(pool_blocks(3), moved3);
  EXPECT_EQ(pool_blocks(1), pool1);
  // Given to the pool-1 release, it is released all the same, out of its
  // own chain; pool 1 keeps its own blocks.
  EXPECT_EQ(detes(&system_area), 0);
  EXPECT_EQ(system_area, 0);
  EXPECT_EQ(pool_blocks(3), std::vector<int32_t>(pool3.begin() + 1, pool3.end()));
  EXPECT_EQ(pool_blocks(1), pool1);
  // And a pool-1 table through the pool-3 release.
  EXPECT_EQ(depatt(&work), 0);
  EXPECT_EQ(work, 0);
  EXPECT_EQ(pool_blocks(1), std::vector<int32_t>(pool1.begin() + 1, pool1.end()));
  altver();
}

TEST(WorkTables, HandlesThatNameNoLiveTableAreRefused) {
  int32_t type = 2, n = 8, index = 0, handle = 0;
  ASSERT_EQ(altes(data, &type, &n, &index, &handle), 0);
  int32_t stale = handle;
  ASSERT_EQ(detes(&handle), 0);
  int32_t inside = stale + 48;                 // points into a block, not at one
  int32_t wild = 12345;                        // not even in the arena
  for (int32_t bad : {stale, inside, wild}) {
    SCOPED_TRACE(bad);
    int32_t h = bad, idx = -1;
    EXPECT_EQ(detes(&h), 1);
    EXPECT_EQ(h, bad);
    EXPECT_EQ(altes(data, &type, &n, &idx, &h), 1);
    EXPECT_EQ(idx, -1);
  }
}

TEST(WorkTables, BadRequestsAreRefused) {
  const int32_t bad[][2] = {{3, -1}, {31, 1}, {INT32_MIN, 1}, {3, INT32_MAX / 4}};
  for (const auto& b : bad) {
    int32_t type = b[0], n = b[1], index = -1, handle = 0;
    EXPECT_EQ(altes(data, &type, &n, &index, &handle), 1);
    EXPECT_EQ(handle, 0);
    EXPECT_EQ(index, -1);
  }
}

TEST(WorkTables, OverwrittenEndMarkerIsReportedAndReleaseCompletes) {
  int32_t type = 0, n = 16, index = 0, handle = 0;
  ASSERT_EQ(altes(dynar, &type, &n, &index, &handle), 0);
  std::memset(&dynar[index - 1], 'x', 16);
  kov::poke(&dynar[index - 1 + 16], static_cast<unsigned char>('x'));  // one byte too many
  int32_t h = handle;
  EXPECT_EQ(detes(&h), 0);
  EXPECT_EQ(h, 0);
}

TEST(WorkTables, GiaresReleasesOneTableOrThePool) {
  int32_t type = 3, n = 3, i = 0, a = 0, b = 0, status = 9;
  ASSERT_EQ(altes(data, &type, &n, &i, &a), 0);
  ASSERT_EQ(altes(data, &type, &n, &i, &b), 0);
  EXPECT_EQ(giares(&a, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(std::memcmp(gmacer, "GIARES  ", 8), 0);
  int32_t end = 0;
  EXPECT_EQ(giares(&end, &status), 0);
  int32_t copy = b;
  EXPECT_EQ(detes(&copy), 1);  // the end of the run released it
  const int32_t pool = 1;
  int32_t cursor = 0, length = 0, state = 0;
  char name[8];
  meminf(&pool, &cursor, name, &length, &state, 8);
  EXPECT_EQ(state, 2);
}

// ---- grouped tables

TEST(GroupedTables, ArraysFollowEachOtherOnTheirOwnElementSize) {
  int32_t m = 3, c = 5, size[3] = {4, 8, 12}, per[3] = {1, 2, 1}, kept = 0, c_old = 0;
  int32_t handle = 0, units = 0, index[3] = {}, status = -1;
  ASSERT_EQ(alogen(dynar, &m, &c, size, per, &kept, &c_old, &handle, &units, index, &status), 0);
  EXPECT_EQ(status, 0);
  // Array k is index(k) elements of size(k) into the base, exactly.
  unsigned char* a1 = elem(dynar, 4, index[0]);
  unsigned char* a2 = elem(dynar, 8, index[1]);
  unsigned char* a3 = elem(dynar, 12, index[2]);
  EXPECT_EQ(a2 - a1, 24);  // 5 x 4 bytes rounded up to 8
  EXPECT_EQ(a3 - a2, 84);  // 80 bytes rounded up to 12
  // Every array lies inside the table.
  unsigned char* h = kov::from_legacy(handle);
  EXPECT_GE(a1, h + kov::block::kHeaderBytes);
  EXPECT_LE(a3 + 60, h + kov::word(h, kov::block::kSize) - 8);
  EXPECT_GE(units * 8, 24 + 84 + 60);
  detes(&handle);
}

TEST(GroupedTables, GrowthAndShrinkKeepTheKeptArrays) {
  int32_t m = 3, size[3] = {4, 8, 4}, per[3] = {1, 1, 2}, kept = 2;
  int32_t handle = 0, units = 0, index[3] = {}, status = 0;
  int32_t c = 4, c_old = 0, zero = 0;
  ASSERT_EQ(alogen(dynar, &m, &c, size, per, &zero, &c_old, &handle, &units, index, &status), 0);
  auto fill = [&](int32_t items) {
    for (int i = 0; i < items; ++i) {
      int32_t v = 10 + i;
      double d = 0.5 + i;
      std::memcpy(elem(dynar, 4, index[0] + i), &v, 4);
      std::memcpy(elem(dynar, 8, index[1] + i), &d, 8);
    }
  };
  auto check = [&](int32_t items) {
    for (int i = 0; i < items; ++i) {
      int32_t v;
      double d;
      std::memcpy(&v, elem(dynar, 4, index[0] + i), 4);
      std::memcpy(&d, elem(dynar, 8, index[1] + i), 8);
      EXPECT_EQ(v, 10 + i);
      EXPECT_EQ(d, 0.5 + i);
    }
  };
  fill(4);
  c_old = 4;
  c = 40;
  ASSERT_EQ(alogen(dynar, &m, &c, size, per, &kept, &c_old, &handle, &units, index, &status), 0);
  check(4);
  fill(40);
  c_old = 40;
  c = 3;
  ASSERT_EQ(alogen(dynar, &m, &c, size, per, &kept, &c_old, &handle, &units, index, &status), 0);
  check(3);
  detes(&handle);
}

TEST(GroupedTables, RefusedRequestsAllocateNothing) {
  int32_t size[21], per[21], index[21];
  for (int k = 0; k < 21; ++k) size[k] = 8, per[k] = 1;
  struct {
    int32_t m, kept, c;
  } bad[] = {{21, 0, 1}, {2, 3, 1}, {0, 0, 1}, {2, 0, -1}};
  for (auto b : bad) {
    int32_t handle = 0, units = 0, status = 0, c_old = 0;
    EXPECT_EQ(alogen(data, &b.m, &b.c, size, per, &b.kept, &c_old, &handle, &units, index, &status), 1);
    EXPECT_EQ(status, 36);
    EXPECT_EQ(handle, 0);
  }
}

// aloge2: r x q cells column by column; every reshaping keeps the leading
// min(r) x min(q) block of each kept array.
TEST(GroupedTables, RowsAndColumnsKeepTheLeadingBlock) {
  struct Shape {
    int32_t r, q;
  };
  const Shape from[] = {{3, 4}, {5, 2}, {2, 6}, {4, 4}};
  const Shape to[] = {{3, 2}, {2, 3}, {2, 9}, {5, 2}, {6, 6}, {3, 4}, {1, 1}};
  for (const Shape& f : from)
    for (const Shape& t : to) {
      SCOPED_TRACE(testing::Message() << f.r << "x" << f.q << " -> " << t.r << "x" << t.q);
      int32_t m = 2, size[2] = {4, 8}, per[2] = {1, 1}, zero = 0, kept = 2;
      int32_t handle = 0, units = 0, index[2] = {}, status = 0;
      int32_t r = f.r, q = f.q;
      ASSERT_EQ(aloge2(dynar, &m, &r, &q, size, per, &zero, &zero, &zero, &handle, &units, index, &status), 0);
      for (int j = 0; j < f.q; ++j)
        for (int i = 0; i < f.r; ++i) {
          int32_t v = 1000 * j + i;
          double d = v + 0.25;
          std::memcpy(elem(dynar, 4, index[0] + j * f.r + i), &v, 4);
          std::memcpy(elem(dynar, 8, index[1] + j * f.r + i), &d, 8);
        }
      int32_t r_old = f.r, q_old = f.q;
      r = t.r;
      q = t.q;
      ASSERT_EQ(aloge2(dynar, &m, &r, &q, size, per, &kept, &r_old, &q_old, &handle, &units, index, &status), 0);
      for (int j = 0; j < std::min(f.q, t.q); ++j)
        for (int i = 0; i < std::min(f.r, t.r); ++i) {
          int32_t v;
          double d;
          std::memcpy(&v, elem(dynar, 4, index[0] + j * t.r + i), 4);
          std::memcpy(&d, elem(dynar, 8, index[1] + j * t.r + i), 8);
          EXPECT_EQ(v, 1000 * j + i);
          EXPECT_EQ(d, 1000 * j + i + 0.25);
        }
      detes(&handle);
    }
}

}  // namespace
