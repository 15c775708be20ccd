// Fatal stop: the printing stop and the host's handler.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "kovlxsystem.h"

namespace {

// The stop hands its handler only the code's address, so the handlers below leave their results in
// file-level variables that SetUp resets before each test.
int g_calls = 0;
int32_t* g_code_seen = nullptr;
int g_other_calls = 0;

void record(int32_t* code) {
  ++g_calls;
  // The pointer itself is kept, not the value, so that a test can tell the caller's own word from
  // a copy.
  g_code_seen = code;
}
void other(int32_t*) { ++g_other_calls; }

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class Abend : public ::testing::Test {
 protected:
  void SetUp() override {
    g_calls = 0;
    g_other_calls = 0;
    g_code_seen = nullptr;
  }
  // The registered handler outlives the test that set it, so it is dropped here and the next test
  // starts from the printing stop.
  void TearDown() override { abexit____no_exp_(nullptr); }

  // Runs abend(code) in a child process with both streams sent to files;
  // expects exit status 200 and returns what each stream received.
  void stop_in_child(int32_t code, bool handler_then_null, std::string* err, std::string* out) {
    // The test's name and the code are both part of the path, so the cases of one test do not
    // share files.
    const std::string base = ::testing::TempDir() + "kov_abend_" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                             std::to_string(code);
    const std::string err_path = base + ".err", out_path = base + ".out";
    // Anything still buffered would be copied into the forked child and written a second time when
    // freopen flushes the stream there.
    std::fflush(stdout);
    std::fflush(stderr);
    // The matcher of EXPECT_EXIT sees standard error only, so both streams go to files and the
    // empty pattern accepts whatever is left. A failed redirection ends the child with status 1,
    // which fails the expectation of 200.
    EXPECT_EXIT(
        {
          if (handler_then_null) {
            abexit____no_exp_(record);
            abexit____no_exp_(nullptr);
          }
          if (!std::freopen(err_path.c_str(), "w", stderr) || !std::freopen(out_path.c_str(), "w", stdout))
            std::_Exit(1);
          int32_t c = code;
          abend(&c);
        },
        ::testing::ExitedWithCode(200), "");
    *err = read_file(err_path);
    *out = read_file(out_path);
    std::remove(err_path.c_str());
    std::remove(out_path.c_str());
  }
};

using AbendDeathTest = Abend;

TEST_F(AbendDeathTest, WithoutHandlerPrintsTheCodeOnBothStreamsAndExits200) {
  struct Case {
    int32_t code;
    const char* text;
  } cases[] = {
      {12, "\n\n ABEND NUMBER U12 \n\n"},
      {0, "\n\n ABEND NUMBER U0 \n\n"},
      {-3, "\n\n ABEND NUMBER U-3 \n\n"},
  };
  for (const Case& c : cases) {
    std::string err, out;
    stop_in_child(c.code, false, &err, &out);
    EXPECT_EQ(err, c.text) << c.code;
    EXPECT_EQ(out, c.text) << c.code;
  }
}

TEST_F(AbendDeathTest, NullHandlerRestoresThePrintingStop) {
  std::string err, out;
  // The child registers `record` and then null. If null did not remove the handler, abend would
  // return and the child would not exit with 200.
  stop_in_child(7, true, &err, &out);
  EXPECT_EQ(err, "\n\n ABEND NUMBER U7 \n\n");
  EXPECT_EQ(out, "\n\n ABEND NUMBER U7 \n\n");
}

TEST_F(Abend, HandlerGetsTheCodeAddressAndAbendReturnsSilently) {
  abexit____no_exp_(record);
  int32_t code = 12;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  abend(&code);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(g_calls, 1);
  EXPECT_EQ(g_code_seen, &code);
  EXPECT_EQ(code, 12);

  // A later registration replaces the handler.
  abexit____no_exp_(other);
  // The first count stays at 1 and only the second handler's rises: handlers are replaced, not
  // chained.
  abend(&code);
  EXPECT_EQ(g_calls, 1);
  EXPECT_EQ(g_other_calls, 1);
}

}  // namespace
