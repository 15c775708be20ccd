// Named areas: the list of allowed names, creation and re-shaping keeping
// the contents, type conflicts, release and inquiry.
#include <gtest/gtest.h>

#include <cstring>

#include "system_internal.h"
#include "kov/lxsyscomd.h"
#include "kovlxsystem.h"

namespace {

// The name's length travels as the last argument, so the name needs no padding. The status starts
// at -1, which no test expects, so a call that fails to set it is noticed.
int32_t get(const char* name, int32_t type, int32_t count, int32_t* index) {
  int32_t s = -1;
  envget(&type, &count, index, name, &s, static_cast<int32_t>(std::strlen(name)));
  return s;
}
int32_t fre(const char* name) {
  int32_t s = -1;
  envfre(name, &s, static_cast<int32_t>(std::strlen(name)));
  return s;
}

// Live blocks of pool 2, where the areas live.
int pool2_blocks() {
  // The cursor starts at 0 and carries the position from call to call. State 2 ends the walk with
  // nothing to count; state 1 marks a block that still counts but is the last.
  int32_t pool = 2, cursor = 0, length = 0, state = 0;
  char name[8];
  int n = 0;
  while (meminf(&pool, &cursor, name, &length, &state, 8), state != 2) {
    ++n;
    if (state == 1) break;
  }
  return n;
}

TEST(NamedAreas, AllowedNames) {
  struct Case {
    const char* name;
    int32_t answer;
  };
  // Names match in full and in upper case, except that 22197 admits any ending: 22197XYZ passes,
  // 2219 does not.
  const Case cases[] = {{"LAYER   ", 0}, {"LAYER", 0},    {"ENVLDM1 ", 0}, {"MAJINDEX", 0}, {"22197", 0},
                        {"22197XYZ", 0}, {"22197   ", 0}, {"22198XYZ", 1}, {"2219", 1},     {"layer   ", 1},
                        {"LAYERS  ", 1}, {"        ", 1}};
  for (const Case& c : cases) {
    int32_t a = -1;
    EXPECT_EQ(envaut____no_exp_(c.name, &a, static_cast<int32_t>(std::strlen(c.name))), 0);
    EXPECT_EQ(a, c.answer) << c.name;
  }
}

TEST(NamedAreas, CreateReshapeAndConflicts) {
  int32_t index = 0;
  ASSERT_EQ(get("LAYER   ", 2, 10, &index), 0);
  // Integer k (1-based) of ensor seen as 4-byte integers; areas may lie
  // before ensor in the legacy window.
  auto at = [](int32_t k) { return reinterpret_cast<unsigned char*>(ensor) + 4 * (static_cast<std::ptrdiff_t>(k) - 1); };
  // Distinct values let the check after growing from 10 to 20 integers prove that the contents
  // were kept, read through the new index because the area may have moved.
  for (int32_t k = 0; k < 10; ++k) kov::store<int32_t>(at(index + k), 0, 100 + k);
  int32_t index2 = 0;
  ASSERT_EQ(get("LAYER", 2, 20, &index2), 0);  // the same name, blank-padded
  for (int32_t k = 0; k < 10; ++k) EXPECT_EQ(kov::load<int32_t>(at(index2 + k), 0), 100 + k);
  int32_t t = 0, c = 0, i = 0, s = -1;
  ASSERT_EQ(envinq("LAYER   ", &t, &c, &i, &s, 8), 0);
  EXPECT_EQ(t, 2);
  EXPECT_EQ(c, 20);
  EXPECT_EQ(i, index2);
  // The marker 77 shows that a refused request leaves the caller's index alone.
  int32_t untouched = 77;
  EXPECT_EQ(get("LAYER   ", 3, 5, &untouched), 3);
  EXPECT_EQ(untouched, 77);
  EXPECT_EQ(get("LAYER   ", 2, -1, &untouched), 2);
  // Compared as a difference, since the pool may hold other blocks.
  const int live = pool2_blocks();
  EXPECT_EQ(fre("LAYER   "), 0);
  EXPECT_EQ(pool2_blocks(), live - 1);  // the area itself is given back to its pool
  EXPECT_EQ(envinq("LAYER   ", &t, &c, &i, &s, 8), 1);
  EXPECT_EQ(s, 1);
  EXPECT_EQ(fre("LAYER   "), 1);
}

TEST(NamedAreas, TypeAndNameRefusals) {
  int32_t index = 0;
  EXPECT_EQ(get("NOTALIST", 2, 10, &index), 2);
  int32_t t = 0, c = 0, i = 0, s = -1;
  EXPECT_EQ(envinq("NOTALIST", &t, &c, &i, &s, 8), 1);
  // A listed name with a refused type answers 1, an unlisted name 2; neither leaves an entry
  // behind.
  EXPECT_EQ(get("PLOT    ", -3, 1, &index), 1);
  EXPECT_EQ(envinq("PLOT    ", &t, &c, &i, &s, 8), 1);
  ASSERT_EQ(get("PLOT    ", -8, 3, &index), 0);
  ASSERT_EQ(envinq("PLOT    ", &t, &c, &i, &s, 8), 0);
  EXPECT_EQ(t, -8);
  EXPECT_EQ(c, 3);
  EXPECT_EQ(fre("PLOT    "), 0);
}

TEST(NamedAreas, MemoryFailureRemovesANewEntry) {
  int32_t index = 0;
  EXPECT_EQ(get("MESHTAB ", 3, 0x7FFFFFF0, &index), 4);
  int32_t t = 0, c = 0, i = 0, s = -1;
  EXPECT_EQ(envinq("MESHTAB ", &t, &c, &i, &s, 8), 1);
  ASSERT_EQ(get("MESHTAB ", 3, 4, &index), 0);
  // The failing request writes to i, so index still holds the good position for the comparison
  // below: a failed growth must keep the old count and place.
  EXPECT_EQ(get("MESHTAB ", 3, 0x7FFFFFF0, &i), 4);
  ASSERT_EQ(envinq("MESHTAB ", &t, &c, &i, &s, 8), 0);
  EXPECT_EQ(c, 4);
  EXPECT_EQ(i, index);
  EXPECT_EQ(fre("MESHTAB "), 0);
}

}  // namespace
