// Run-time loading: lmcall, lmcalc and lmdel over the test module
// "KOVLMTST" (libKOVLMTST.so on this program's library path).
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kovlxsystem.h"

namespace kov::sys {
void loader_escape();
}

namespace {

namespace fs = std::filesystem;

using Hook = void (*)(void);
using LmcallFn = int32_t (*)(const char*, int32_t*, const char*, const char*, const int32_t*, ...);

const int32_t kZero = 0;
const int32_t kOne = 1;
const int32_t kTwo = 2;

// True when the dynamic loader holds the object named `name` (a file name
// searched as dlopen searches, or a path); loads nothing.
bool loaded(const char* name) {
  void* h = dlopen(name, RTLD_LAZY | RTLD_NOLOAD);
  if (!h) return false;
  dlclose(h);
  return true;
}

bool module_loaded() { return loaded("libKOVLMTST.so"); }

class Lmcall : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("LD_LIBRARY_PATH"), nullptr) << "the test module directory must be on LD_LIBRARY_PATH";
    ASSERT_FALSE(module_loaded());
  }
  // Unlists (and unloads) every node of the test module.
  void TearDown() override {
    int32_t status;
    while (lmdel("KOVLMTST", &status) == 0) {
    }
    EXPECT_FALSE(module_loaded());
  }

  // One call with no argument.
  int32_t call0(const char* module, const char* routine, int32_t* status) {
    return lmcall(module, status, "STEPLIB ", routine, &kZero);
  }
  // The words the module's lmt_echo last received, and its call count.
  int32_t last_words(void* words[64]) {
    int32_t calls = -1, status = -1;
    EXPECT_EQ(lmcall("KOVLMTST", &status, "", "LMT_LAST", &kTwo, words, &calls), 0);
    EXPECT_EQ(status, 0);
    return calls;
  }
};

TEST_F(Lmcall, SpellingsOfOneModuleLoadItOnceUnderOneNode) {
  // Cut at the first blank or zero byte, or after 8 characters.
  const char* spellings[] = {"KOVLMTST", "KOVLMTST  ", "KOVLMTST\0ignored", "KOVLMTSTEXTRA", "KOVLMTST"};
  for (const char* module : spellings) {
    int32_t status = -1;
    EXPECT_EQ(call0(module, "LMT_LOWER", &status), 0) << module;
    EXPECT_EQ(status, 0) << module;
  }
  EXPECT_TRUE(module_loaded());
  int32_t status = -1;
  // One node, holding the only reference: its removal unloads the library.
  EXPECT_EQ(lmdel("KOVLMTST", &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(module_loaded());
  EXPECT_EQ(lmdel("KOVLMTST", &status), 1);
  EXPECT_EQ(status, 4);
}

TEST_F(Lmcall, RoutineFoundUnderLowerCaseFirstThenAsGiven) {
  struct Case {
    const char* routine;
    int32_t result, status;
  } cases[] = {
      {"LMT_LOWER", 0, 0},        // exported in lower case only
      {"lmt_lower", 0, 0},
      {"LMT_UPPER       ", 1, 4}, // exported in upper case only: second lookup
      {"Lmt_Upper", 0, 8},        // neither lower case nor as given
      {"LMT_NONE", 0, 8},
  };
  for (const Case& c : cases) {
    int32_t status = -1;
    EXPECT_EQ(call0("KOVLMTST", c.routine, &status), c.result) << c.routine;
    EXPECT_EQ(status, c.status) << c.routine;
  }
}

TEST_F(Lmcall, ResultIsCappedAtTwoAndStatusIsFourTimesTheAnswer) {
  struct Case {
    int32_t answer, result, status;
  } cases[] = {
      {0, 0, 0},
      {1, 1, 4},
      {2, 2, 8},
      {3, 2, 12},
      {7, 2, 28},
      {-1, 2, -4},                  // compared as unsigned
      {0x20000000, 2, INT32_MIN},   // the shift wraps around
      {0x40000000, 2, 0},
      {INT32_MIN, 2, 0},
  };
  for (const Case& c : cases) {
    int32_t status = -1;
    EXPECT_EQ(lmcall("KOVLMTST", &status, "", "LMT_VALUE", &kOne, &c.answer), c.result) << c.answer;
    EXPECT_EQ(status, c.status) << c.answer;
  }
}

TEST_F(Lmcall, RoutineReceivesTheCallersAddressesThenZeroWords) {
  void* sent[64];
  int32_t cells[64];
  for (int i = 0; i < 64; ++i) sent[i] = &cells[i];
  int32_t status = -1;
  // 64 arguments written out: the loader reads exactly the count given.
#define KOV_S8(k) sent[k], sent[k + 1], sent[k + 2], sent[k + 3], sent[k + 4], sent[k + 5], sent[k + 6], sent[k + 7]
  const int32_t n64 = 64;
  EXPECT_EQ(lmcall("KOVLMTST", &status, "", "LMT_ECHO", &n64, KOV_S8(0), KOV_S8(8), KOV_S8(16), KOV_S8(24),
                   KOV_S8(32), KOV_S8(40), KOV_S8(48), KOV_S8(56)),
            0);
#undef KOV_S8
  EXPECT_EQ(status, 0);
  void* got[64];
  EXPECT_EQ(last_words(got), 1);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(got[i], sent[i]) << "word " << i;

  const int32_t n3 = 3;
  EXPECT_EQ(lmcall("KOVLMTST", &status, "", "LMT_ECHO", &n3, sent[0], sent[1], sent[2]), 0);
  EXPECT_EQ(last_words(got), 2);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(got[i], i < 3 ? sent[i] : nullptr) << "word " << i;

  EXPECT_EQ(call0("KOVLMTST", "LMT_ECHO", &status), 0);
  EXPECT_EQ(last_words(got), 3);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(got[i], nullptr) << "word " << i;

  // lmcalc passes a prepared block as it is.
  const int32_t ignored = 0;
  EXPECT_EQ(lmcalc("KOVLMTST", &status, "", "LMT_ECHO", &ignored, sent), 0);
  EXPECT_EQ(last_words(got), 4);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(got[i], sent[i]) << "word " << i;
}

TEST_F(Lmcall, RefusedCallsLoadAndCallNothing) {
  const char unset[] = "\xff\xff\xff\xff\xff\xff\xff\xff";
  struct Case {
    const char* what;
    const char* module;
    const char* routine;
    int32_t count;
    int32_t status;
  } cases[] = {
      {"routine name not set", "KOVLMTST", unset, 1, 28},
      {"name not set is checked before the count", "KOVLMTST", unset, 65, 28},
      {"more than 64 arguments", "KOVLMTST", "LMT_ECHO", 65, 16},
      {"negative count", "KOVLMTST", "LMT_ECHO", -1, 16},
      {"module not on the library path", "KOVNONE", "LMT_ECHO", 0, 4},
      {"routine absent", "KOVLMTST", "LMT_NONE", 0, 8},
  };
  void* arg = nullptr;
  for (const Case& c : cases) {
    int32_t status = -1;
    EXPECT_EQ(lmcall(c.module, &status, "", c.routine, &c.count, &arg), 0) << c.what;
    EXPECT_EQ(status, c.status) << c.what;
    // A library loaded only to look for a missing routine is unloaded again.
    EXPECT_FALSE(module_loaded()) << c.what;
  }

  // With the module listed: 65 arguments still call nothing, a missing
  // routine leaves it listed.
  int32_t status = -1;
  EXPECT_EQ(call0("KOVLMTST", "LMT_ECHO", &status), 0);
  const int32_t n65 = 65;
  EXPECT_EQ(lmcall("KOVLMTST", &status, "", "LMT_ECHO", &n65, &arg), 0);
  EXPECT_EQ(status, 16);
  void* got[64];
  EXPECT_EQ(last_words(got), 1);
  EXPECT_EQ(call0("KOVLMTST", "LMT_NONE", &status), 0);
  EXPECT_EQ(status, 8);
  EXPECT_TRUE(module_loaded());
  EXPECT_EQ(lmdel("KOVLMTST", &status), 0);
}

TEST_F(Lmcall, OnlyPlainModuleNamesAreLoaded) {
  const char* names[] = {"",        "   ",       ".",         "..",        "../KOVLM", "./KOVLMT",
                         "sub/KOVL", "KOV\\LMTS", "KOV.LMTS",  "KOV-LMTS",  "\tKOVLMTS", "KOV\xc3\xa9LMT"};
  for (const char* module : names) {
    int32_t status = -1;
    EXPECT_EQ(call0(module, "LMT_LOWER", &status), 0) << module;
    EXPECT_EQ(status, 4) << module;
    EXPECT_EQ(lmdel(module, &status), 1) << module;
  }
  EXPECT_FALSE(module_loaded());
}

// Copies of the test module planted where a careless loader would find
// them: in the working directory (as plain names and under a path) and on
// the library path under names that are not plain module names.
class LmcallPlanted : public Lmcall {
 protected:
  void SetUp() override {
    Lmcall::SetUp();
    dir_ = fs::path(::testing::TempDir()) / ("kov_lmcall_plant_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "sub");
    for (const char* f : {"libPLANT.so", "sub/libPLANT.so", "libKOVLMTST.so"})
      fs::copy_file(KOV_LMCALL_MODULE_FILE, dir_ / f);
    const fs::path module_dir = fs::path(KOV_LMCALL_MODULE_FILE).parent_path();
    for (const char* f : {"libKOV-LMT.so", "libKOV.LMT.so"}) {
      on_path_.push_back(module_dir / f);
      fs::copy_file(KOV_LMCALL_MODULE_FILE, on_path_.back(), fs::copy_options::overwrite_existing);
    }
    old_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(old_);
    fs::remove_all(dir_);
    for (const fs::path& p : on_path_) fs::remove(p);
    Lmcall::TearDown();
  }
  bool planted_loaded(const fs::path& f) { return loaded(f.c_str()); }

  fs::path dir_, old_;
  std::vector<fs::path> on_path_;
};

TEST_F(LmcallPlanted, NeitherTheWorkingDirectoryNorOddNamesAreLoaded) {
  for (const char* module : {"PLANT", "./PLANT", "sub/PLANT", "../PLANT", "PLANT.so", "KOV-LMT", "KOV.LMT"}) {
    int32_t status = -1;
    EXPECT_EQ(call0(module, "LMT_LOWER", &status), 0) << module;
    EXPECT_EQ(status, 4) << module;
  }
  EXPECT_FALSE(planted_loaded(dir_ / "libPLANT.so"));
  EXPECT_FALSE(planted_loaded(dir_ / "sub/libPLANT.so"));
  for (const fs::path& p : on_path_) EXPECT_FALSE(planted_loaded(p)) << p;

  // The module of the library path is loaded, not its copy here.
  int32_t status = -1;
  EXPECT_EQ(call0("KOVLMTST", "LMT_LOWER", &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(loaded(KOV_LMCALL_MODULE_FILE));
  EXPECT_FALSE(planted_loaded(dir_ / "libKOVLMTST.so"));

  // The odd names were refused by their spelling: the loader's own search
  // does reach them.
  void* h = dlopen("libKOV-LMT.so", RTLD_NOW | RTLD_LOCAL);
  EXPECT_NE(h, nullptr);
  if (h) dlclose(h);
}

TEST_F(Lmcall, LmdelUnloadsAndTheNextCallLoadsAgain) {
  int32_t status = -1;
  EXPECT_EQ(lmdel("KOVLMTST", &status), 1);
  EXPECT_EQ(status, 4);

  EXPECT_EQ(call0("KOVLMTST", "LMT_COUNT", &status), 1);
  EXPECT_EQ(call0("KOVLMTST", "LMT_COUNT", &status), 2);
  EXPECT_EQ(status, 8);
  // The name is cut as lmcall cuts it.
  EXPECT_EQ(lmdel("KOVLMTST  ", &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(module_loaded());

  // Loaded afresh: its static data starts again.
  EXPECT_EQ(call0("KOVLMTSTEXTRA", "LMT_COUNT", &status), 1);
  EXPECT_EQ(status, 4);
  EXPECT_EQ(lmdel("KOVLMTSTEXTRA", &status), 0);
  EXPECT_FALSE(module_loaded());
}

TEST_F(Lmcall, EscapeReturnsToTheNewestProtectedCall) {
  const Hook hook = kov::sys::loader_escape;
  int32_t status = -1;
  // The routine would answer 5 (status 20) had the hook returned.
  EXPECT_EQ(lmcall("KOVLMTST", &status, "", "LMT_ESCAPE", &kOne, &hook), 2);
  EXPECT_EQ(status, 0);

  // A nested call escapes to its own frame; the outer call goes on.
  const LmcallFn loader = lmcall;
  int32_t inner_result = -1, inner_status = -1;
  const int32_t n4 = 4;
  EXPECT_EQ(lmcall("KOVLMTST", &status, "", "LMT_NEST", &n4, &loader, &hook, &inner_result, &inner_status), 1);
  EXPECT_EQ(status, 4);
  EXPECT_EQ(inner_result, 2);
  EXPECT_EQ(inner_status, 0);

  // With no protected call active the escape does nothing.
  kov::sys::loader_escape();
  const int32_t seven = 7;
  EXPECT_EQ(lmcall("KOVLMTST", &status, "", "LMT_VALUE", &kOne, &seven), 2);
  EXPECT_EQ(status, 28);
}

}  // namespace
