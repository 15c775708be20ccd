// Stacks pushed and popped through the header's inline road (this file is
// compiled with optimisation, so that the pushes and pops below are the ones
// compiled into a caller): the same answers as the routines, with every
// check kept.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "kov/lxsyscomd.h"
#include "kovlxsystem.h"

namespace {

struct InlineStacks : testing::Test {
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

TEST_F(InlineStacks, RunsOnOneStackGrowAndComeBackInOrder) {
  // 8-byte and 4-byte elements past two growths (256, 512, 1024), and a
  // 12-byte stack beside them that always takes the routine.
  int32_t h8 = make(8), h4 = make(4), h12 = make(12);
  for (int64_t i = 1; i <= 700; ++i) {
    int32_t pos = 0;
    ASSERT_EQ(empile(&h8, &i, &pos), 0);
    ASSERT_EQ(pos, i);
  }
  for (int32_t i = 1; i <= 300; ++i) {
    int32_t pos = 0, w = 3 * i, t[3] = {i, -i, 2 * i};
    ASSERT_EQ(empile(&h4, &w, &pos), 0);
    ASSERT_EQ(pos, i);
    ASSERT_EQ(empile(&h12, t, &pos), 0);
    ASSERT_EQ(pos, i);
  }
  int32_t len = 0, count = 0;
  ASSERT_EQ(infpil(&h8, &len, &count), 0);
  EXPECT_EQ(len, 8);
  EXPECT_EQ(count, 700);
  int32_t at = 456;
  int64_t v = 0;
  ASSERT_EQ(lecpil(&h8, &at, &v), 0);
  EXPECT_EQ(v, 456);
  for (int64_t i = 700; i >= 1; --i) {
    ASSERT_EQ(depile(&h8, &v), 0);
    ASSERT_EQ(v, i);
  }
  EXPECT_EQ(depile(&h8, &v), 2);  // empty
  for (int32_t i = 300; i >= 1; --i) {
    int32_t w = 0, t[3] = {};
    ASSERT_EQ(depile(&h4, &w), 0);
    ASSERT_EQ(w, 3 * i);
    ASSERT_EQ(depile(&h12, t), 0);
    ASSERT_EQ(t[0], i);
    ASSERT_EQ(t[2], 2 * i);
  }
  int32_t w = 0;
  EXPECT_EQ(depile(&h4, &w), 2);
}

TEST_F(InlineStacks, AlternatingStacksEachKeepTheirOwn) {
  int32_t a = make(4), b = make(4);
  for (int32_t i = 1; i <= 600; ++i) {
    int32_t pos = 0, wa = i, wb = -i;
    ASSERT_EQ(empile(&a, &wa, &pos), 0);
    ASSERT_EQ(empile(&b, &wb, &pos), 0);
    ASSERT_EQ(pos, i);
  }
  for (int32_t i = 600; i >= 1; --i) {
    int32_t wa = 0, wb = 0;
    ASSERT_EQ(depile(&b, &wb), 0);
    ASSERT_EQ(depile(&a, &wa), 0);
    ASSERT_EQ(wa, i);
    ASSERT_EQ(wb, -i);
  }
}

TEST_F(InlineStacks, ReleasedEmptiedAndBadHandlesAreRefused) {
  int32_t a = make(8);
  int64_t v = 5, got = 0;
  int32_t pos = 0;
  ASSERT_EQ(empile(&a, &v, &pos), 0);
  ASSERT_EQ(empile(&a, &v, &pos), 0);
  // Emptied: the next pop finds nothing, the next push starts at 1.
  ASSERT_EQ(vidpil(&a), 0);
  EXPECT_EQ(depile(&a, &got), 2);
  ASSERT_EQ(empile(&a, &v, &pos), 0);
  EXPECT_EQ(pos, 1);
  // Released while it is the stack last used: its handle is refused, also
  // once its slot holds a new stack.
  int32_t stale = a;
  ASSERT_EQ(finpil(&a), 0);
  EXPECT_EQ(empile(&stale, &v, &pos), 1);
  EXPECT_EQ(depile(&stale, &got), 1);
  int32_t b = make(8);
  ASSERT_NE(b, stale);
  ASSERT_EQ(empile(&b, &v, &pos), 0);
  EXPECT_EQ(empile(&stale, &v, &pos), 1);
  EXPECT_EQ(depile(&stale, &got), 1);
  for (int32_t bad : {0, -256, b + 256, b ^ 1}) {
    EXPECT_EQ(empile(&bad, &v, &pos), 1) << bad;
    EXPECT_EQ(depile(&bad, &got), 1) << bad;
  }
  // b itself is untouched by the refusals.
  int32_t len = 0, count = 0;
  ASSERT_EQ(infpil(&b, &len, &count), 0);
  EXPECT_EQ(count, 1);
  ASSERT_EQ(depile(&b, &got), 0);
  EXPECT_EQ(got, 5);
}

TEST_F(InlineStacks, RoutinesBetweenInlineCallsSeeTheStateOfTheStackLastUsed) {
  // The count and next of the stack last used are carried by the inline
  // road; every routine must read them as they are, and every change a
  // routine makes must reach the inline road.
  int32_t a = make(4), b = make(4), wide = make(8);
  int32_t pos = 0;
  for (int32_t i = 1; i <= 10; ++i) ASSERT_EQ(empile(&a, &i, &pos), 0);
  int32_t len = 0, count = 0, bi = 0;
  ASSERT_EQ(accpil(&a, dynar, &len, &bi, &count), 0);
  EXPECT_EQ(count, 10);
  const auto* words = reinterpret_cast<const int32_t*>(reinterpret_cast<const unsigned char*>(dynar) + bi - 1);
  EXPECT_EQ(words[9], 10);
  // Through the routine's own entry, then inline again: one sequence.
  int32_t eleven = 11, twelve = 12;
  ASSERT_EQ(kov_empile_routine(&a, &eleven, &pos), 0);
  EXPECT_EQ(pos, 11);
  ASSERT_EQ(empile(&a, &twelve, &pos), 0);
  EXPECT_EQ(pos, 12);
  int32_t at = 12, w = 0, minus = -7;
  ASSERT_EQ(modpil(&a, &at, &minus), 0);
  ASSERT_EQ(depile(&a, &w), 0);
  EXPECT_EQ(w, -7);
  ASSERT_EQ(kov_depile_routine(&a, &w), 0);
  EXPECT_EQ(w, 11);
  at = 10;
  EXPECT_EQ(lecpil(&a, &at, &w), 0);
  at = 11;
  EXPECT_EQ(lecpil(&a, &at, &w), 2);  // popped
  // Copied and compared by the routines while a is the stack last used.
  ASSERT_EQ(coppil(&a, &b), 0);
  EXPECT_EQ(cmppil(&a, &b), 1);
  ASSERT_EQ(depile(&b, &w), 0);
  EXPECT_EQ(w, 10);
  EXPECT_EQ(cmppil(&a, &b), 0);
  ASSERT_EQ(empile(&b, &w, &pos), 0);
  EXPECT_EQ(pos, 10);
  EXPECT_EQ(cmppil(&a, &b), 1);
  // Emptied by the routine: the inline road starts again at 1.
  ASSERT_EQ(vidpil(&b), 0);
  EXPECT_EQ(depile(&b, &w), 2);
  ASSERT_EQ(empile(&b, &w, &pos), 0);
  EXPECT_EQ(pos, 1);
  // An 8-byte stack between them leaves both as they were.
  int64_t big = int64_t{1} << 40, got = 0;
  ASSERT_EQ(empile(&wide, &big, &pos), 0);
  ASSERT_EQ(infpil(&a, &len, &count), 0);
  EXPECT_EQ(count, 10);
  ASSERT_EQ(infpil(&b, &len, &count), 0);
  EXPECT_EQ(count, 1);
  ASSERT_EQ(depile(&wide, &got), 0);
  EXPECT_EQ(got, big);
  EXPECT_EQ(depile(&wide, &got), 2);
  // Once the stack last used is released no stack is held: handle 0 and the
  // released handle go to the routine and are refused, with nothing written.
  ASSERT_EQ(empile(&a, &w, &pos), 0);
  int32_t stale = a;
  ASSERT_EQ(finpil(&a), 0);
  for (int32_t bad : {0, stale}) {
    pos = -1;
    EXPECT_EQ(empile(&bad, &w, &pos), 1) << bad;
    EXPECT_EQ(pos, -1);
    EXPECT_EQ(depile(&bad, &w), 1) << bad;
  }
  ASSERT_EQ(infpil(&b, &len, &count), 0);
  EXPECT_EQ(count, 1);
}

}  // namespace
