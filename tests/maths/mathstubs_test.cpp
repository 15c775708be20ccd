/*
 * Calls placeholder math routines and checks the little they do: some print a line on standard
 * output, others silently set a status. Output is captured around each group of calls, so a silent
 * stub that prints, or a changed message, fails the test.
 */
#include <gtest/gtest.h>

#include <string>

#include "kovlxmaths.h"

namespace {
TEST(MathStubs, AnnouncingStubPrintsOneLineAndAnswersItsLength) {
  testing::internal::CaptureStdout();
  int32_t n = gdoxcc();
  int32_t m = soimut();
  std::string out = testing::internal::GetCapturedStdout();
  // The returned 31 is the length of one line with its newline: 7 + 1 + 6 + 3 + 6 + 1 + 6 + 1.
  EXPECT_EQ(out, "Bouchon NxSolB   gdoxcc appele\nBouchon NxSolB   soimut appele\n");
  EXPECT_EQ(n, 31);
  EXPECT_EQ(m, 31);
}

TEST(MathStubs, OneOutputAndFixedStatusStubs) {
  int32_t v[10];
  // The 77s show whether a stub writes its output, and v[1] whether a neighbour is hit.
  for (int32_t& x : v) x = 77;
  testing::internal::CaptureStdout();
  EXPECT_EQ(istorp(&v[0]), 0);
  EXPECT_EQ(istfp1(nullptr, nullptr, &v[2]), 0);
  EXPECT_EQ(isfmjh(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &v[9]), 0);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "Bouchon istorp appele\nBouchon istfp1 appele\nBouchon isfmjh appele\n");
  EXPECT_EQ(v[0], 0);
  EXPECT_EQ(v[2], 0);
  EXPECT_EQ(v[9], 0);
  EXPECT_EQ(v[1], 77);

  testing::internal::CaptureStdout();
  int32_t s7 = 0, s9 = 0, s4 = 0;
  adrsug(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &s7);
  yszso1(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &s9);
  yszcrv(nullptr, nullptr, nullptr, &s4);
  int32_t l7 = 0;
  litsexp(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &l7);
  int32_t same = 5;
  sovepl(nullptr, &same, &same);
  colhfr();
  visms2();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(s7, 27);
  EXPECT_EQ(s9, 3999);
  EXPECT_EQ(s4, 3999);
  EXPECT_EQ(l7, 3999);
  EXPECT_EQ(same, 0);
}
}  // namespace
