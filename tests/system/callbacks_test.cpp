// Callback registry: calls by key in registration order, registrations made
// during a dispatch deferred to the next one, and the 64 argument words.
// The registry has no removal, so every test uses keys of its own.
#include <gtest/gtest.h>

#include <vector>

#include "callbacks.h"

namespace {

using kov::sys::callback_dispatch;
using kov::sys::callback_dispatch_ref;
using kov::sys::callback_register;
using kov::sys::callback_register_ref;

// A registered routine receives 64 pointer arguments whatever count the caller gave. Only the
// first two and the last have names, because the tests look at no others.
#define ARGS64                                                                                                      \
  void *a0, void *a1, void *, void *, void *, void *, void *, void *, void *, void *, void *, void *, void *,       \
      void *, void *, void *, void *, void *, void *, void *, void *, void *, void *, void *, void *, void *, void *, \
      void *, void *, void *, void *, void *, void *, void *, void *, void *, void *, void *, void *, void *, void *, \
      void *, void *, void *, void *, void *, void *, void *, void *, void *, void *, void *, void *, void *, void *, \
      void *, void *, void *, void *, void *, void *, void *, void *, void *a63

// The routines append their own digit here, so the vector shows both which of them ran and in what
// order. Tests clear it after registering and before the dispatch they check.
std::vector<int> calls;
std::vector<void*> seen;

int32_t first(ARGS64) {
  calls.push_back(1);
  // The addresses are kept, not the values, so a test can check that the caller's own words were
  // passed on. No other routine sets `seen`.
  seen = {a0, a1, a63};
  return 0;
}
int32_t second(ARGS64) {
  (void)a0, (void)a1, (void)a63;
  calls.push_back(2);
  return 0;
}
int32_t third(ARGS64) {
  (void)a0, (void)a1, (void)a63;
  calls.push_back(3);
  return 0;
}
int32_t late(ARGS64) {
  (void)a0, (void)a1, (void)a63;
  calls.push_back(9);
  return 0;
}
// Registers `late` under key 105 on its first call, and dispatches key 106
// from inside the dispatch.
int32_t registrar(ARGS64) {
  (void)a0, (void)a1, (void)a63;
  // The digit is recorded before the nested dispatch, so 8 comes ahead of whatever key 106 adds.
  calls.push_back(8);
  // The registrar runs again on every dispatch of key 105. Without this flag it would register
  // `late` a second time and repeat the nested dispatch, and the last expectation below would not
  // hold.
  static bool done = false;
  if (!done) {
    done = true;
    EXPECT_GT(callback_register(105, late), 0);
    int32_t zero = 0;
    callback_dispatch(106, &zero);
  }
  return 0;
}

TEST(Callbacks, DispatchByKeyInRegistrationOrder) {
  const int32_t id1 = callback_register(101, first);
  const int32_t id2 = callback_register(102, third);
  int32_t key = 101, id3 = 0;
  callback_register_ref(&key, second, &id3);
  callback_register_ref(&key, third, nullptr);  // no identifier address: nothing registered
  // Identifiers keep rising across different keys and across both ways of registering.
  EXPECT_GT(id2, id1);
  EXPECT_GT(id3, id2);
  calls.clear();
  int32_t x = 4, y = 5, two = 2;
  EXPECT_EQ(callback_dispatch(101, &two, &x, &y), 0);
  // A 3 here would mean that the registration without an identifier address had taken effect.
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], &x);
  EXPECT_EQ(seen[1], &y);
  ASSERT_NE(seen[2], nullptr);
  EXPECT_EQ(*static_cast<int32_t*>(seen[2]), 0);  // padding: the address of a zero word
  calls.clear();
  int32_t key2 = 102;
  EXPECT_EQ(callback_dispatch_ref(&key2, &two, &x, &y), 0);
  EXPECT_EQ(calls, (std::vector<int>{3}));
}

TEST(Callbacks, CountLimits) {
  callback_register(103, first);
  calls.clear();
  int32_t x = 1, minus = -1, big = 65;
  // A negative count gives status 2, but the routine is still called, with padding in place of
  // every argument.
  EXPECT_EQ(callback_dispatch(103, &minus), 2);
  EXPECT_EQ(*static_cast<int32_t*>(seen[0]), 0);
  std::vector<int32_t> v(65);
  void* p[65];
  for (int i = 0; i < 65; ++i) p[i] = &v[i];
  // One argument more than the limit gives status 1. The routine still runs with the first 64, so
  // the last one it sees is number 63 counted from zero, and the 65th is dropped.
  EXPECT_EQ(callback_dispatch(103, &big, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9], p[10], p[11],
                              p[12], p[13], p[14], p[15], p[16], p[17], p[18], p[19], p[20], p[21], p[22], p[23],
                              p[24], p[25], p[26], p[27], p[28], p[29], p[30], p[31], p[32], p[33], p[34], p[35],
                              p[36], p[37], p[38], p[39], p[40], p[41], p[42], p[43], p[44], p[45], p[46], p[47],
                              p[48], p[49], p[50], p[51], p[52], p[53], p[54], p[55], p[56], p[57], p[58], p[59],
                              p[60], p[61], p[62], p[63], p[64]),
            1);
  EXPECT_EQ(seen[2], p[63]);
  EXPECT_EQ(calls.size(), 2u);
  (void)x;
}

TEST(Callbacks, RegistrationDuringDispatchWaitsForTheNext) {
  callback_register(105, registrar);
  callback_register(106, second);
  calls.clear();
  int32_t zero = 0;
  callback_dispatch(105, &zero);
  EXPECT_EQ(calls, (std::vector<int>{8, 2}));  // the nested dispatch ran; late did not
  calls.clear();
  callback_dispatch(105, &zero);
  // `late` now runs after the registrar, in registration order. There is no 2, because the
  // registrar skips its nested dispatch from the second call on.
  EXPECT_EQ(calls, (std::vector<int>{8, 9}));
}

}  // namespace
