// tramin with its translation module on the library path: the table that
// the module fills replaces the upper-case translation.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "kovlxsystem.h"

namespace {

TEST(TranslationModule, LoadedTableTranslatesEveryByte) {
  const char text[] = "abz\xE1 A";
  char out[7] = "######";
  int32_t n = 6;
  EXPECT_EQ(tramin(text, &n, out), 0);
  EXPECT_EQ(std::string(out, 6), "#bz\xE1 A");
  // The module is loaded once; the table stays in use.
  n = 2;
  EXPECT_EQ(tramin("ba", &n, out), 0);
  EXPECT_EQ(std::string(out, 2), "b#");
}

}  // namespace
