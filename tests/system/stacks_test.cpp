// Stacks: checked handles, growth by doubling, positions, comparisons.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <utility>

#include "fresh.h"
#include "kov/lxsyscomd.h"
#include "kovlxsystem.h"
#include "system_internal.h"

namespace {

struct Stacks : testing::Test {
  void TearDown() override {
    int32_t all = 0;
    finpil(&all);
  }
  int32_t make(int32_t len) {
    int32_t h = 0;
    EXPECT_EQ(inipil(&len, &h), 0);
    return h;
  }
};

TEST_F(Stacks, FirstHandleAndReuseWithANewGeneration) {
  // The first stack of a process is slot 1 at generation 0; what ran
  // before in this process has moved the generations on, so that is seen
  // in a process of its own.
  in_fresh_process([] {
    const int32_t four = 4;
    int32_t h = 0;
    KOV_EXPECT(inipil(&four, &h) == 0);
    KOV_EXPECT(h == 256);
  });
  int32_t a = make(4);
  int32_t keep = make(4);
  int32_t copy = a;
  ASSERT_EQ(finpil(&copy), 0);
  EXPECT_EQ(copy, 0);
  int32_t b = make(4);
  EXPECT_EQ(b, a + 1);  // the same slot, the next generation
  finpil(&keep);
  finpil(&b);
}

TEST_F(Stacks, ReleasedHandlesStayInvalid) {
  // Also once no stack is live and the slots are used afresh.
  int32_t a = make(4);
  int32_t stale = a;
  finpil(&a);
  int32_t b = make(4);
  EXPECT_NE(b, stale);
  int32_t v = 7, pos = 0, len = 0, count = 0;
  EXPECT_EQ(empile(&stale, &v, &pos), 1);
  EXPECT_EQ(depile(&stale, &v), 1);
  EXPECT_EQ(lecpil(&stale, &pos, &v), 1);
  EXPECT_EQ(modpil(&stale, &pos, &v), 1);
  EXPECT_EQ(infpil(&stale, &len, &count), 1);
  EXPECT_EQ(vidpil(&stale), 1);
  EXPECT_EQ(finpil(&stale), 1);
  // finpil of every stack also retires their handles.
  int32_t before = b, all = 0;
  finpil(&all);
  int32_t c = make(4);
  EXPECT_NE(c, before);
  EXPECT_EQ(infpil(&before, &len, &count), 1);
  for (int32_t bad : {0, -256, 255, 1 << 30}) EXPECT_EQ(infpil(&bad, &len, &count), 1);
}

TEST_F(Stacks, PushesGrowByDoublingAndPositionsStayDirect) {
  int32_t h = make(12);
  std::array<char, 16> e{};
  for (int i = 1; i <= 300; ++i) {
    std::snprintf(e.data(), e.size(), "e%09d", i);
    int32_t pos = 0;
    ASSERT_EQ(empile(&h, e.data(), &pos), 0);
    EXPECT_EQ(pos, i);
  }
  int32_t len = 0, count = 0, bi = 0;
  EXPECT_EQ(infpil(&h, &len, &count), 0);
  EXPECT_EQ(len, 12);
  EXPECT_EQ(count, 300);
  // The pool-0 listing shows capacity 512 (256, then doubled).
  const int32_t pool = 0;
  int32_t cursor = 0, length = 0, state = 0;
  char name[8];
  meminf(&pool, &cursor, name, &length, &state, 8);
  EXPECT_EQ(cursor, h);
  EXPECT_EQ(length, 512 * 12 + 32);
  EXPECT_EQ(state, 1);
  int32_t p = 300;
  ASSERT_EQ(lecpil(&h, &p, e.data()), 0);
  EXPECT_EQ(std::string(e.data(), 10), "e000000300");
  for (int32_t outside : {0, 301, -1}) EXPECT_EQ(lecpil(&h, &outside, e.data()), 2);
  // accpil gives the byte index of the data area from a base.
  ASSERT_EQ(accpil(&h, dynar, &len, &bi, &count), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(dynar) + bi - 1 + 12 * 4, 10), "e000000005");
  // Overwrite, pop, empty.
  std::memcpy(e.data(), "overwritten", 12);
  p = 2;
  EXPECT_EQ(modpil(&h, &p, e.data()), 0);
  ASSERT_EQ(lecpil(&h, &p, e.data()), 0);
  EXPECT_STREQ(e.data(), "overwritten");
  ASSERT_EQ(depile(&h, e.data()), 0);
  EXPECT_EQ(std::string(e.data(), 10), "e000000300");
  EXPECT_EQ(vidpil(&h), 0);
  EXPECT_EQ(depile(&h, e.data()), 2);
  int32_t pos = 0;
  ASSERT_EQ(empile(&h, e.data(), &pos), 0);
  EXPECT_EQ(pos, 1);
}

TEST_F(Stacks, LengthMustBePositive) {
  for (int32_t len : {0, -4}) {
    int32_t h = -1;
    EXPECT_EQ(inipil(&len, &h), 1);
    EXPECT_EQ(h, -1);
  }
}

TEST_F(Stacks, CompareAndCopyFourByteStacks) {
  int32_t a = make(4), b = make(4), wide = make(8);
  for (int32_t v : {3, 1, 4, 1, 5}) {
    int32_t pos;
    empile(&a, &v, &pos);
  }
  EXPECT_EQ(coppil(&a, &b), 0);
  EXPECT_EQ(cmppil(&a, &b), 1);
  int32_t extra = 9, pos;
  empile(&b, &extra, &pos);
  EXPECT_EQ(cmppil(&a, &b), 0);  // counts differ
  int32_t last;
  depile(&b, &last);
  int32_t p = 3, nine = 9;
  modpil(&b, &p, &nine);
  EXPECT_EQ(cmppil(&a, &b), 0);
  EXPECT_EQ(cmppil(&a, &wide), 2);
  int32_t stale = a;
  finpil(&a);
  EXPECT_EQ(cmppil(&stale, &b), 3);  // not "equal"
  EXPECT_EQ(coppil(&stale, &b), 1);
  EXPECT_EQ(coppil(&b, &wide), 1);  // each push would read 8 bytes from a word
  int32_t len, count;
  infpil(&wide, &len, &count);
  EXPECT_EQ(count, 0);
  // From a stack of longer elements: its first words, one per element.
  int32_t narrow = make(2), from_wide = make(4);
  for (int64_t v : {int64_t{0x0000000200000001}, int64_t{0x0000000400000003}, int64_t{0x0000000600000005}}) {
    int32_t p8;
    empile(&wide, &v, &p8);
  }
  ASSERT_EQ(coppil(&wide, &from_wide), 0);
  infpil(&from_wide, &len, &count);
  ASSERT_EQ(count, 3);
  for (int32_t k = 1; k <= 3; ++k) {
    int32_t w = 0;
    ASSERT_EQ(lecpil(&from_wide, &k, &w), 0);
    EXPECT_EQ(w, k);
  }
  EXPECT_EQ(coppil(&narrow, &from_wide), 1);  // words would run past its elements
  // A stack copied onto itself doubles.
  EXPECT_EQ(coppil(&b, &b), 0);
  infpil(&b, &len, &count);
  EXPECT_EQ(count, 10);
}

TEST_F(Stacks, CopyAnswersOneForAPushThatFails) {
  in_fresh_process([] {
    const int32_t four = 4;
    int32_t a = 0, b = 0, v = 7, pos = 0;
    KOV_EXPECT(inipil(&four, &a) == 0 && inipil(&four, &b) == 0);
    KOV_EXPECT(empile(&a, &v, &pos) == 0);
    // The legacy memory taken up to its last small block: stack 2's first
    // push finds none for its data.
    for (int32_t size = 1 << 29; size >= 16; size /= 2)
      while (kov::sys::alloc(size) != nullptr) {
      }
    KOV_EXPECT(empile(&b, &v, &pos) == 2);
    KOV_EXPECT(coppil(&a, &b) == 1);
  });
}

TEST_F(Stacks, PoolZeroListingWalksLiveStacksInSlotOrder) {
  int32_t a = make(4), b = make(8), c = make(16);
  finpil(&b);
  if (a / 256 > c / 256) std::swap(a, c);  // slot order, whatever slots were free
  const int32_t pool = 0;
  int32_t cursor = 0, length = 0, state = 0;
  char name[8];
  meminf(&pool, &cursor, name, &length, &state, 8);
  EXPECT_EQ(cursor, a);
  EXPECT_EQ(state, 0);
  EXPECT_EQ(std::string(name, 8), "UNKNOWN ");
  meminf(&pool, &cursor, name, &length, &state, 8);
  EXPECT_EQ(cursor, c);
  EXPECT_EQ(state, 1);
  meminf(&pool, &cursor, name, &length, &state, 8);
  EXPECT_EQ(state, 2);
}

}  // namespace
