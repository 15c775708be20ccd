// Runs a scenario in a fresh process (the death-test machinery re-executes
// the test program), for behaviour that happens once per process.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#define KOV_EXPECT(cond)                                              \
  do {                                                                \
    if (!(cond)) {                                                    \
      std::fprintf(stderr, "failed: %s (line %d)\n", #cond, __LINE__); \
      std::exit(1);                                                   \
    }                                                                 \
  } while (0)

template <typename F>
void in_fresh_process(F scenario) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        scenario();
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
}
