// Stubs of absent services: their fixed answers and outputs, and that the
// named stubs touch nothing.
#include <csignal>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kovlxsystem.h"

namespace {

// The highest argument number used below is 14, in the valvom call, so sixteen words leave spare
// ones after it that must also stay unchanged.
constexpr int kWords = 16;
// Argument n starts as 0x5A5A0000 + n - 1, so argument 3 holds 0x5A5A0002. As the values differ, a
// stub that copied one argument into another would show up too.
constexpr int32_t kSentinel = 0x5A5A0000;

// A row of argument variables, each holding its own sentinel value.
struct Words {
  int32_t w[kWords];
  Words() {
    for (int i = 0; i < kWords; ++i) w[i] = kSentinel + i;
  }
  // Gives an address because the stubs take their arguments by pointer. There is no range check: n
  // must lie between 1 and kWords.
  int32_t* operator[](int n) { return &w[n - 1]; }  // argument n, from 1
};

// The lambdas capture nothing and so convert to the plain pointer in call, which gives stubs with
// different argument lists one signature. Arguments not listed in writes must keep their
// sentinels; an empty list means no argument may change.
struct FixedCase {
  const char* name;
  int32_t (*call)(Words&);
  int32_t result;
  std::vector<std::pair<int, int32_t>> writes;  // argument number, value
};

TEST(StubsFixedValue, AnswerAndWriteExactlyTheirOutputs) {
  const FixedCase cases[] = {
      {"dcload", [](Words& a) { return dcload(a[1], a[2]); }, 1, {{2, 9940}}},
      {"dclple", [](Words& a) { return dclple(a[1], a[2], a[3]); }, 1, {{2, 0}, {3, 775}}},
      {"dclqry",
       [](Words& a) { return dclqry(a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11]); }, 1,
       {{11, 1}}},
      {"dclquv", [](Words& a) { return dclquv(a[1], a[2], a[3], a[4], a[5], a[6], a[7]); }, 1, {{7, 769}}},
      {"g7aqry",
       [](Words& a) { return g7aqry(a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11]); }, 1,
       {{11, 7800}}},
      {"gmawmp", [](Words& a) { return gmawmp(a[1], a[2], a[3], a[4]); }, 0, {{4, 0}}},
      {"gmatmp", [](Words& a) { return gmatmp(a[1], a[2], a[3], a[4], a[5]); }, 0, {{4, 1}, {5, 0}}},
      {"vipmdv", [](Words& a) { return vipmdv(a[1], a[2], a[3]); }, 0, {{2, 1}, {3, 0}}},
      {"mntpl", [](Words&) { return mntpl(); }, -1, {}},
      {"inidcl", [](Words& a) { return inidcl(a[1]); }, 0, {}},
      {"errmsg", [](Words& a) { return errmsg(a[1], a[2]); }, 0, {}},
      {"giutrs", [](Words&) { return giutrs(); }, 0, {}},
      {"bftier", [](Words& a) { return bftier(a[1], "SORALL  ", 8); }, 0, {}},
      {"bftiget", [](Words&) { return bftiget(); }, 0, {}},
      {"giuope", [](Words&) { return giuope(); }, 0, {}},
      {"giuclo", [](Words&) { return giuclo("GIARES  ", 8); }, 0, {}},
  };
  for (const FixedCase& c : cases) {
    // A new row for each case keeps one stub's outputs from being taken for the next one's.
    Words a;
    EXPECT_EQ(c.call(a), c.result) << c.name;
    // The expected row starts from the same sentinels and is then patched. For dclple, word 2
    // becomes 0 and word 3 becomes 775, while the other fourteen stay as they were.
    Words expected;
    for (auto [n, v] : c.writes) *expected[n] = v;
    // Comparing the whole row, not just the listed outputs, also finds writes beyond the stub's
    // own arguments.
    for (int n = 1; n <= kWords; ++n) EXPECT_EQ(*a[n], *expected[n]) << c.name << " argument " << n;
  }
}

// Passing one address for two outputs reveals the order of the writes, which the case table above
// cannot show. A stub that swapped its two assignments would pass there and fail here.
TEST(StubsFixedValue, OneVariablePassedTwiceKeepsTheLastValueWritten) {
  int32_t x = 99;
  int32_t other = 99;
  // With separate variables gmatmp gives 1 in argument 4 and 0 in argument 5. The shared variable
  // ends as 1, so argument 4 has to be written last.
  EXPECT_EQ(gmatmp(&other, &other, &other, &x, &x), 0);
  EXPECT_EQ(x, 1);
  x = 99;
  // Here the later argument wins: 0 goes to argument 2 first, then 775 to argument 3.
  EXPECT_EQ(dclple(&other, &x, &x), 1);
  EXPECT_EQ(x, 775);
  x = 99;
  // Argument 3 is again written last, so its 0 replaces the 1 of argument 2.
  EXPECT_EQ(vipmdv(&other, &x, &x), 0);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(other, 99);
}

TEST(StubsInterfaceHooks, GiufinAlwaysAsksForTheReport) {
  for (int32_t status : {0, 1, 36, -1, INT32_MIN}) {
    // giufin gets a copy, so the loop value stays available for checking that the status was not
    // changed.
    int32_t s = status;
    EXPECT_TRUE(kov::is_true(giufin(&s))) << status;
    EXPECT_EQ(s, status);
  }
}

TEST(StubsNamed, AnswerZeroAndLeaveEveryArgumentAsItWas) {
  // One row serves all the calls and is compared once at the end, so a failure there names the
  // argument but not the stub that wrote to it.
  Words a;
  char text[80];
  std::memset(text, 0, sizeof text);  // mntver relies on piflev leaving it so
  double reals[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

  EXPECT_EQ(abevt("d", a[1], 1), 0);
  EXPECT_EQ(abevtp("h", a[1], a[2], 1), 0);
  EXPECT_EQ(abendc(a[1]), 0);
  EXPECT_EQ(piflev(text, 80), 0);
  EXPECT_EQ(lbatch(a[1]), 0);
  EXPECT_EQ(prgini(a[1]), 0);
  EXPECT_EQ(gueact(a[1], a[2]), 0);
  EXPECT_EQ(guedis(a[1], a[2]), 0);
  EXPECT_EQ(guepar(a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], 8), 0);
  EXPECT_EQ(girdtg(a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], a[12], a[13]), 0);
  EXPECT_EQ(girdti(a[1], a[2], a[3], reals, a[4]), 0);
  EXPECT_EQ(gyrptx(a[1], a[2], reals, a[3]), 0);
  EXPECT_EQ(lecdpr(a[1], a[2], a[3], a[4]), 0);
  EXPECT_EQ(tcrcot(a[1], a[2], a[3], a[4], reals, a[5]), 0);
  EXPECT_EQ(fr2vcx(a[1], a[2], a[3], a[4], a[5], a[6]), 0);
  EXPECT_EQ(valvom(a[1], a[2], a[3], a[8], a[13], a[14]), 0);
  EXPECT_EQ(solfc4(a[1], a[2], a[3]), 0);
  EXPECT_EQ(soupin(a[1], a[2]), 0);
  EXPECT_EQ(visreg(a[1]), 0);
  // A text's length travels as a separate last argument and leaves out the terminator: this one
  // has 32 characters. Keep the number in step when changing a text.
  EXPECT_EQ(solfct(a[1], "LIMITING FACES HAVE BEEN MERGED;", a[2], 32), 0);
  EXPECT_EQ(msgerf(text, 36), 0);
  EXPECT_EQ(msgl3(" ENTER TO CONTINUE", 18), 0);
  EXPECT_EQ(bftival(a[1], "CODE GSSCC1: SURF2", 18), 0);
  EXPECT_EQ(bftigra(a[1], "CRT MODIFIEE DANS TPAR FC", 25), 0);
  EXPECT_EQ(tolivis(a[1], a[2], "SPINE SURF2", 11), 0);
  // The braced list compiles only while these functions share one type, so a stub that gained a
  // parameter would have to move out of it.
  for (auto f : {ldasys, rescnt, aixio, giucal, msgnet, oper, oper1, satur, kovgeo, mdlomap})
    EXPECT_EQ(f(), 0);

  Words untouched;
  for (int n = 1; n <= kWords; ++n) EXPECT_EQ(*a[n], *untouched[n]) << "argument " << n;
  for (char c : text) EXPECT_EQ(c, 0);
  EXPECT_EQ(reals[0], 1.0);
  EXPECT_EQ(reals[1], 0.0);
}

TEST(StubsNamed, CallbackStubsBuildAndShowNothing) {
  // Going through the callback type makes the compiler check that prmcre still fits the signature
  // its callers use.
  kov_creation_callback create = prmcre;
  const double placement[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  const int32_t node = 7, descriptor[4] = {101, 4, 0, 1};
  int32_t result = 0, auxiliary = 0, status = 0;
  EXPECT_EQ(create(&node, placement, prmvis, &result, &auxiliary, descriptor, &status), 0);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(auxiliary, 0);
  EXPECT_EQ(status, 0);
  // prmvis was only handed over as an argument above; here it is called itself.
  for (kov_visual_callback show : {prmvis, sobr14}) EXPECT_EQ(show(), 0);
}

// These calls return nothing to compare, so the one written argument, numbered from 1, is the
// whole expected result.
struct FileCase {
  const char* name;
  void (*call)(Words&);
  int argument;
  int32_t value;
};

TEST(StubsFile, WriteOnlyTheirOneOutput) {
  const FileCase cases[] = {
      {"itmope", [](Words& a) { itmope(a[1], a[2], a[3], a[4], a[5], a[6]); }, 6, 20},
      {"itmop3", [](Words& a) { itmop3(a[1], a[2], a[3], a[4], a[5], a[6]); }, 6, 20},
      {"itmclo", [](Words& a) { itmclo(a[1], a[2], a[3], a[4]); }, 4, 1},
      {"itmecr", [](Words& a) { itmecr(a[1], a[2], a[3], a[4], a[5]); }, 5, 1},
      {"itmlec", [](Words& a) { itmlec(a[1], a[2], a[3], a[4], a[5]); }, 5, 1},
      {"filclo", [](Words& a) { filclo(a[1], a[2]); }, 2, 1},
      {"filope", [](Words& a) { filope(a[1], a[2], a[3]); }, 3, 10},
  };
  for (const FileCase& c : cases) {
    Words a;
    c.call(a);
    Words expected;
    *expected[c.argument] = c.value;
    for (int n = 1; n <= kWords; ++n) EXPECT_EQ(*a[n], *expected[n]) << c.name << " argument " << n;
  }
}

TEST(StubsFile, NameStubsOverwriteExactlyEightBytes) {
  // The three stubs share a signature and go into call directly, without lambdas. Each text is
  // padded with blanks to exactly eight characters.
  struct Case {
    const char* name;
    void (*call)(char*, int32_t*, int32_t);
    const char* text;
    int32_t value;
  } cases[] = {
      {"fsferm", fsferm, "FBFERM  ", 1},
      {"fslect", fslect, "FIND    ", 1},
      {"fsouvr", fsouvr, "FIND    ", 4},
  };
  for (const Case& c : cases) {
    // Twice the eight bytes the stubs write, so the second half shows any write past the name.
    char field[16];
    std::memset(field, '#', sizeof field);
    int32_t out = -1;
    c.call(field, &out, 3);  // the length passed does not limit the copy
    // For fsouvr the field must read "FIND", four blanks, then eight untouched marks. A terminator
    // written after the name would fail this comparison.
    EXPECT_EQ(std::string(field, 16), std::string(c.text) + "########") << c.name;
    EXPECT_EQ(out, c.value) << c.name;
  }
}

TEST(StubsPrinting, GiuexiAndDatgetPrintTheirLine) {
  // Reading the captured text also ends the capture, so it has to be started again before datget.
  testing::internal::CaptureStdout();
  EXPECT_EQ(giuexi(), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "MODULE BSUP - BOUCHON DE giuexi \n");
  testing::internal::CaptureStdout();
  EXPECT_EQ(datget(), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "bouchon de datgetix sous NT...\n");
}

// EXPECT_EXIT runs the call in a child process, so the abort does not end the test program. A
// normal return or a different signal fails the test.
TEST(StubsAbortingDeathTest, VefcolAndFtacs2AbortTheProcess) {
  EXPECT_EXIT(vefcol(), testing::KilledBySignal(SIGABRT), "");
  EXPECT_EXIT(ftacs2(), testing::KilledBySignal(SIGABRT), "");
}

}  // namespace
