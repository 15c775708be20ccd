/*
 * Checks the system library's small utility routines: date texts, timing, bit fields, index
 * arithmetic, the checked copy and text helpers. Many tests prefill an output with '#' or an
 * impossible number, call the routine, then check both the result and what had to stay untouched,
 * so an overrun fails as surely as a wrong value. Two fixtures deal with state that outlives a
 * test: Dates sets the local time the library sees, and CheckedCopy prepares the shared error
 * record gmacer. The other tests build their own data and can run in any order.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <utility>

#include "clock.h"
#include "kov/gmacer.h"
#include "kov/window.h"
#include "kovlxsystem.h"

namespace {

// ------------------------------------------------------------------ dates

class Dates : public ::testing::Test {
 protected:
  // The fixed time is held outside the fixture, so it is reset here, even after a failed
  // assertion; otherwise one test's date would carry into the next.
  void TearDown() override { kov::sys::fix_local_time(nullptr); }
  void at(int year, int month, int day, int hour = 14, int minute = 5, int second = 9) {
    const kov::sys::LocalTime t{year, month, day, hour, minute, second};
    kov::sys::fix_local_time(&t);
  }
  // dater into a 40-character date text and a 10-character time text, each
  // passed with the length the caller gives.
  void call(int32_t* kind, int32_t date_len = 40) {
    // Refilling on each call keeps text from an earlier call from passing as the new result, and a
    // surviving '#' marks where writing stopped.
    std::memset(date, '#', sizeof date);
    std::memset(time, '#', sizeof time);
    // The time text gets length 8 although the buffer holds 10, so time[8] must stay '#'. A failed
    // ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(dater(date, time, kind, date_len, 8), 0);
  }
  // The texts carry no terminating zero, so the caller says how many bytes to take; n may not
  // exceed the 40 of the buffer.
  std::string date_text(std::size_t n) const { return std::string(date, n); }
  std::string time_text() const { return std::string(time, 8); }

  char date[40];
  char time[10];
};

TEST_F(Dates, YearAndDayOfYear) {
  at(2026, 2, 3);
  int32_t kind = 0;
  call(&kind);
  // 3 February is day 31 + 3 = 34, written with three digits. The ninth character is still '#':
  // kind 0 writes eight characters and does not blank the rest of the 40.
  EXPECT_EQ(date_text(9), "2026.034#");
  EXPECT_EQ(time_text(), "14.05.09");
  EXPECT_EQ(time[8], '#');

  std::memset(date, '#', sizeof date);
  ASSERT_EQ(dater0____no_exp_(date, time, 40, 10), 0);
  EXPECT_EQ(date_text(9), "  26.034#");
  EXPECT_EQ(time_text(), "14.05.09");

  // The last day of a leap year gives the highest day number, 366; midnight checks that zeros keep
  // both digits.
  at(2024, 12, 31, 0, 0, 0);
  call(&kind);
  EXPECT_EQ(date_text(8), "2024.366");
  EXPECT_EQ(time_text(), "00.00.00");
}

// Kinds 1 and 3 are French, 2 and 4 English. The first two are padded with blanks to 20
// characters, the last two to 28, which "WEDNESDAY SEPTEMBER 30, 2026" fills exactly.
TEST_F(Dates, NamedForms) {
  struct {
    int y, m, d;
    int32_t kind;
    const char* text;
  } cases[] = {
      {2026, 3, 3, 1, "3 MARS 2026         "},
      {2026, 3, 3, 2, "MARCH 3, 2026       "},
      {2026, 3, 3, 3, "MARDI 3 MARS 2026           "},
      {2026, 9, 30, 4, "WEDNESDAY SEPTEMBER 30, 2026"},
      {2026, 9, 30, 3, "MERCREDI 30 SEPTEMBRE 2026  "},
      {2026, 3, 2, 4, "MONDAY  MARCH 2, 2026       "},  // the English Monday keeps its blank
      {2026, 1, 4, 3, "DIMANCHE 4 JANVIER 2026     "},
      {2026, 1, 4, 7, "2026"},                          // any other kind: the year only
      {2026, 1, 4, -1, "2026"},
  };
  for (const auto& c : cases) {
    at(c.y, c.m, c.d);
    int32_t kind = c.kind;
    call(&kind);
    // The expected text includes its padding, so its length is also the width written, and the
    // character right after it must still be '#'.
    const std::size_t n = std::strlen(c.text);
    EXPECT_EQ(date_text(n), c.text) << c.kind;
    EXPECT_EQ(date[n], '#') << c.kind;
  }
}

TEST_F(Dates, KindAboveTenReusesThePreviousInstant) {
  at(2026, 9, 30, 8, 0, 1);
  int32_t kind = 4;
  call(&kind);
  EXPECT_EQ(date_text(28), "WEDNESDAY SEPTEMBER 30, 2026");
  at(2027, 1, 1, 23, 59, 59);
  // 12 asks for form 2 at the instant of the previous call: the text shows 2026 and 08.00.01
  // although the clock now stands in 2027. The routine also takes the ten off the caller's kind,
  // which comes back as 2.
  kind = 12;
  call(&kind);
  EXPECT_EQ(kind, 2);
  EXPECT_EQ(date_text(20), "SEPTEMBER 30, 2026  ");
  EXPECT_EQ(time_text(), "08.00.01");
  // A kind of ten or less reads the clock again, so the 2027 date set above appears only now.
  kind = 0;
  call(&kind);
  EXPECT_EQ(date_text(8), "2027.001");
}

TEST_F(Dates, TextsAreNotWrittenBeyondTheirLengths) {
  at(2026, 9, 30);
  int32_t kind = 4;
  // The form needs 28 characters; with a length of 10 it is cut after "WEDNESDAY " and the
  // eleventh byte stays.
  call(&kind, 10);
  EXPECT_EQ(date_text(11), "WEDNESDAY #");
}

TEST(Utilities, FixedAnswers) {
  int32_t kind = 0;
  EXPECT_EQ(extvs(&kind), 0);
  EXPECT_EQ(kind, 5);
  EXPECT_EQ(dat2000(), 0);
  EXPECT_EQ(intaut(), 0);
  // Set to 1 first, so that the 0 found afterwards must have been written by the call.
  char flag = 1;
  EXPECT_EQ(intajo____no_exp_(nullptr, &flag), 0);
  EXPECT_EQ(flag, 0);
  flag = 1;
  EXPECT_EQ(intsup____no_exp_(nullptr, &flag), 0);
  EXPECT_EQ(flag, 0);

  char names[16] = "###############";
  int32_t max = 2, count = 7, pair[2] = {3, 4};
  EXPECT_EQ(incal(names, &max, &count, nullptr, nullptr), 0);
  // The count is overwritten with 0 while the names stay as they were: a caller looping up to
  // count reads none of them.
  EXPECT_EQ(count, 0);
  EXPECT_STREQ(names, "###############");
  EXPECT_EQ(sincal____no_exp_(), 0);
  EXPECT_EQ(incal2____no_exp_(nullptr, nullptr, nullptr, nullptr, nullptr, pair), 0);
}

TEST(Utilities, VersionTexts) {
  char t1[24], t2[24], t3[40];
  std::memset(t1, '#', sizeof t1);
  std::memset(t2, '#', sizeof t2);
  std::memset(t3, '#', sizeof t3);
  EXPECT_EQ(mntver____no_exp_(t1, t2, t3, 24, 24, 40), 0);
  // Explicit lengths make the comparison cover the zero bytes; a C string comparison would stop at
  // the first. Only 20 of the 24 bytes offered are written.
  EXPECT_EQ(std::string(t1, 21), std::string(20, '\0') + "#");  // the stub leaves the version as it is
  EXPECT_EQ(std::string(t2, 21), std::string(20, '\0') + "#");
  EXPECT_NE(t3[0], '#');
  EXPECT_NE(t3[31], '#');
  EXPECT_EQ(t3[32], '#');
}

TEST(Utilities, ElapsedTimeIsAtLeastOneHundred) {
  EXPECT_EQ(temini(), 0);
  int32_t cpu = -1, elapsed = -1;
  EXPECT_EQ(temps(&cpu, &elapsed), 0);
  // 100 units are 10 ms, the least value reported, so a call made straight after temini gives
  // exactly 100. The 30 ms sleep below then gives at least 300.
  EXPECT_EQ(elapsed, 100);
  EXPECT_GE(cpu, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(temps(&cpu, &elapsed), 0);
  EXPECT_GE(elapsed, 300);  // 0.1 ms units
  EXPECT_LT(elapsed, 300000);
}

// ------------------------------------------------------------- bit fields

TEST(Utilities, BitFieldsAreCountedFromTheMostSignificantBit) {
  // Field k of width w starts at bit (k - 1) * w, counted from 0 at the top of the first byte.
  // Field 2 of width 3 is bits 3 to 5, so 5 (101) gives 0001 0100, or 0x14.
  unsigned char b[2] = {0, 0};
  int32_t width = 3, second = 2, third = 3;
  int16_t five = 5, seven = 7;
  flaecr(b, &width, &second, &five);  // bits 3 to 5
  EXPECT_EQ(b[0], 0x14);
  flaecr(b, &width, &third, &seven);  // bits 6 to 8: across the two bytes
  EXPECT_EQ(b[0], 0x17);
  EXPECT_EQ(b[1], 0x80);
  int16_t v = -1;
  flalec(b, &width, &second, &v);
  EXPECT_EQ(v, 5);
  flalec(b, &width, &third, &v);
  EXPECT_EQ(v, 7);
  // The low three bits of 0x7FFB are 011. They replace the 101 in bits 3 to 5, and with the two
  // bits of the next field the byte becomes 0000 1111.
  const int16_t wide = 0x7FFB;  // only its low three bits are written
  flaecr(b, &width, &second, &wide);
  EXPECT_EQ(b[0], 0x0F);
  EXPECT_EQ(b[1], 0x80);
}

TEST(Utilities, BitFieldsRoundTripAndLeaveTheirNeighbours) {
  for (int32_t width = 1; width <= 8; ++width) {
    unsigned char b[10];
    std::memset(b, 0xA5, sizeof b);
    unsigned char before[10];
    std::memcpy(before, b, sizeof b);
    // Ten bytes hold 80 bits: width 3 gives 26 whole fields and leaves 2 bits over.
    const int32_t fields = 80 / width;
    for (int32_t k = 1; k <= fields; ++k) {
      // 37 is odd, so two neighbouring fields get different values at every width tried. All
      // fields are written before the first is read back, which exposes a write that spills into
      // its neighbour.
      const int16_t v = static_cast<int16_t>((k * 37) & ((1 << width) - 1));
      flaecr(b, &width, &k, &v);
    }
    for (int32_t k = 1; k <= fields; ++k) {
      int16_t v = -1;
      flalec(b, &width, &k, &v);
      EXPECT_EQ(v, (k * 37) & ((1 << width) - 1)) << "width " << width << " field " << k;
    }
    if (80 % width != 0) {
      // The bits after the last whole field are those it had before.
      const int tail = 80 % width;
      EXPECT_EQ(b[9] & ((1 << tail) - 1), before[9] & ((1 << tail) - 1)) << width;
    }
  }
}

TEST(Utilities, BitFieldsOutsideTheInterfaceAreIgnored) {
  unsigned char one[1] = {0xC3};  // exactly the bytes of the fields read
  int32_t eight = 8, nine = 9, zero = 0, minus = -1, first = 1, width1 = 1, field8 = 8;
  int16_t v = 99;
  flalec(one, &eight, &first, &v);
  EXPECT_EQ(v, 0xC3);
  flalec(one, &width1, &field8, &v);
  EXPECT_EQ(v, 1);
  v = 99;
  // A width of 9 or -1 and a field number of 0 or -1 leave the output alone, so v keeps its 99.
  flalec(one, &nine, &first, &v);
  flalec(one, &eight, &zero, &v);
  flalec(one, &eight, &minus, &v);
  flalec(one, &minus, &first, &v);
  EXPECT_EQ(v, 99);
  const int16_t w = 0;
  flaecr(one, &eight, &zero, &w);
  flaecr(one, &nine, &first, &w);
  EXPECT_EQ(one[0], 0xC3);
  // Width 0 is not treated like the bad widths above: the read does store a value, 0.
  flalec(one, &zero, &first, &v);
  EXPECT_EQ(v, 0);
}

// ------------------------------------------------------- index arithmetic

TEST(Utilities, IndicesFromABase) {
  alignas(8) static unsigned char base[64];
  // The index is the byte offset divided by the element size, rounded down, plus 1. For size 8,
  // offset 20 gives 2 + 1 = 3 and -12 gives -2 + 1 = -1; rounding toward zero would wrongly give 0
  // there.
  struct {
    int32_t (*routine)(const void*, const void*);
    int offset;
    int32_t index;
  } cases[] = {
      {ideca1, 20, 21}, {ideca2____no_exp_, 20, 11}, {ideca4, 20, 6}, {ideca8, 20, 3},  // 20 is not whole for 8
      {ideca8, 0, 1},   {ideca8, 8, 2},              {ideca8, -8, 0}, {ideca8, -4, 0},
      {ideca8, -12, -1}, {ideca4, -4, 0},            {ideca1, -1, 0},
  };
  for (const auto& c : cases) {
    // Computed on integers because some offsets lie before the array, where pointer arithmetic is
    // undefined.
    const void* element = reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(base) + c.offset);
    EXPECT_EQ(c.routine(base, element), c.index) << c.offset;
  }
}

TEST(Utilities, IndicesThatDoNotFitAreZero) {
  static double base[1];
  // 2^36 bytes are 2^33 elements of 8, too many for a 32-bit index, so the answer is 0. The last
  // check uses 2^33 bytes, which is 2^30 elements and still fits.
  const uintptr_t far = reinterpret_cast<uintptr_t>(base) + (uintptr_t{1} << 36);
  const void* element = reinterpret_cast<const void*>(far);
  EXPECT_EQ(ideca8(base, element), 0);
  EXPECT_EQ(ideca1(base, element), 0);
  EXPECT_EQ(ideca1(element, base), 0);
  EXPECT_EQ(ideca8(base, reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(base) + (uintptr_t{1} << 33))),
            (1 << 30) + 1);
}

TEST(Utilities, AddressesAreLegacyAddresses) {
  int32_t expected = 0;
  ASSERT_TRUE(kov::to_legacy(&ensor[3], &expected));
  EXPECT_EQ(iaddr(&ensor[3]), expected);
  EXPECT_NE(expected, 0);
  EXPECT_EQ(iaddr(&ensor[4]) - iaddr(&ensor[3]), 8);
  const void* outside =
      reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(kov_window_origin()) + (uintptr_t{1} << 33));
  EXPECT_EQ(iaddr(outside), 0);
}

TEST(Utilities, AbsoluteValueOfAShort) {
  // 32768 does not fit in 16 bits, so the result has to be the wider type.
  const std::pair<int16_t, int32_t> cases[] = {{-32768, 32768}, {-5, 5}, {7, 7}, {0, 0}};
  for (auto [v, a] : cases) EXPECT_EQ(i2abs(&v), a);
}

// ---------------------------------------------------------- checked copy

class CheckedCopy : public ::testing::Test {
 protected:
  // The record is zeroed first, then four words get 77; in the other order the marks would be lost
  // and a routine that clears nothing would still pass.
  void SetUp() override {
    std::memset(gmacer, 0, sizeof(int32_t) * kov::comd::kGmacerWords);
    for (int w : {kov::gm::kErrorWord, kov::gm::kIntCount, kov::gm::kRealCount, kov::gm::kTextCount})
      kov::gm::set(w, 77);
  }
  std::string name() const { return std::string(reinterpret_cast<const char*>(kov::gm::bytes()), 8); }
};

TEST_F(CheckedCopy, CopiesAndClearsTheErrorRecord) {
  char dst[4] = "###";
  int32_t three = 3, status = 99;
  EXPECT_EQ(gumcop("abc", &three, dst, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_STREQ(dst, "abc");
  EXPECT_EQ(name(), "GUMCOP  ");
  for (int w : {kov::gm::kErrorWord, kov::gm::kIntCount, kov::gm::kRealCount, kov::gm::kTextCount})
    EXPECT_EQ(kov::gm::get(w), 0) << w;
  // A count of zero is a success that copies nothing, not an error like a negative one.
  int32_t zero = 0;
  EXPECT_EQ(gumcop("xyz", &zero, dst, &status), 0);
  EXPECT_STREQ(dst, "abc");
}

TEST_F(CheckedCopy, NegativeCountIsReported) {
  char dst[4] = "###";
  int32_t minus = -1, status = 0;
  EXPECT_EQ(gumcop("abc", &minus, dst, &status), 1);
  EXPECT_EQ(status, 126);
  EXPECT_EQ(kov::gm::get(kov::gm::kIntCount), 1);
  // The refused count itself is stored as the record's first integer, and the integer count of 1
  // says that one is present.
  EXPECT_EQ(kov::gm::get(kov::gm::kIntFirst), -1);
  EXPECT_EQ(name(), "GUMCOP  ");
  EXPECT_STREQ(dst, "###");
}

// ------------------------------------------------------ texts and numbers

TEST(Utilities, AxisMnemonics) {
  // The number after '=' does not show in the code: "X=12" gives 12 and "Y=5" gives 22. Two
  // letters set equal may come in either order, but two assignments must follow axis order, so
  // "Z=1,X=2" gives 0.
  struct {
    const char* text;
    int32_t code;
  } cases[] = {
      {"", 0},         {"X", 11},        {"Y", 21},        {"Z", 31},        {"XY", 13},      {"XZ", 14},
      {"YZ", 24},      {"XYZ", 40},      {"X=Y", 41},      {"Y=X", 41},      {"X=Z", 42},     {"Z=X", 42},
      {"Y=Z", 43},     {"Z=Y", 43},      {"X=12", 12},     {"Y=5", 22},      {"Z=-1", 32},    {"X=1,Z=2", 16},
      {"X=1,Y=2", 15}, {"Y=1,Z=2", 26},  {"Z=1,X=2", 0},   {"X=1,X=2", 0},   {"X=,Z=1", 0},   {"X=1,Z", 0},
      {"X=1,Z=", 0},   {"X=1,2=3", 0},   {"X=1,ZZ3", 0},   {"A=1", 0},       {"XX", 0},       {"x", 0},
  };
  for (const auto& c : cases) {
    const int32_t n = static_cast<int32_t>(std::strlen(c.text));
    EXPECT_EQ(imnidt(&n, c.text), c.code) << c.text;
  }
  const int32_t minus = -1;
  EXPECT_EQ(imnidt(&minus, "X"), 0);
}

TEST(Utilities, PatternSearch) {
  // Positions count from 1 and 0 means not found. The length limits the search: "CAB" starts at 3
  // and would end at 5, so within 4 characters it is not found.
  struct {
    const char* text;
    int32_t length;
    const char* pattern;
    int32_t pattern_length, position;
  } cases[] = {{"ABCABC", 6, "CA", 2, 3}, {"ABCABC", 6, "BC", 2, 2}, {"ABCABC", 5, "BC", 2, 2},
               {"ABCABC", 4, "CAB", 3, 0}, {"ABC", 3, "ABCD", 4, 0}, {"ABC", 3, "", 0, 0},
               {"ABC", 3, "A", -1, 0}};
  for (const auto& c : cases) EXPECT_EQ(indec(c.text, &c.length, c.pattern, &c.pattern_length), c.position);
}

TEST(Utilities, RandomSequence) {
  int32_t seed = 1, next = 0;
  double value = -1;
  EXPECT_EQ(randu(&seed, &next, &value), 0);
  EXPECT_EQ(next, 65539);
  EXPECT_EQ(value, 65539 * 4.656612873077393e-10);
  // The results match seed * 65539 modulo 2^31. Here that is 2^31 - 65539 = 2147418109, and for -5
  // it is 2^31 - 327695 = 2147155953, so the next seed is not negative.
  seed = 2147483647;
  randu(&seed, &next, &value);
  EXPECT_EQ(next, 2147418109);
  seed = -5;
  randu(&seed, &next, &value);
  EXPECT_EQ(next, 2147155953);
  seed = 12345;
  for (int k = 0; k < 1000; ++k) {
    randu(&seed, &next, &value);
    ASSERT_GE(next, 0);
    ASSERT_GE(value, 0.0);
    ASSERT_LT(value, 1.0);
    // Scaling by 2^-31 is exact in a double, so strict equality holds, and next below 2^31 keeps
    // the value below 1.
    EXPECT_EQ(value, std::ldexp(next, -31));
    seed = next;
  }
}

TEST(Utilities, ClearReals) {
  for (int32_t count : {0, -1, 5, 20, 21, 25}) {
    // One element more than the largest count, so that clearing too far shows at every count.
    double a[26];
    for (double& x : a) x = 1.5;
    EXPECT_EQ(raztr8(&count, a), 0);
    for (int k = 0; k < 26; ++k) EXPECT_EQ(a[k], k < count ? 0.0 : 1.5) << count << " " << k;
  }
}

TEST(Utilities, UpperCaseWithoutATranslationModule) {
  // '{' comes right after 'z' in ASCII and tests the upper end of the letter range; the byte above
  // 127 must pass through unchanged.
  const char text[] = "abz{AZ09\xE9";
  char out[10] = "#########";
  int32_t n = 9;
  EXPECT_EQ(tramin(text, &n, out), 0);
  EXPECT_EQ(std::string(out, 9), "ABZ{AZ09\xE9");
  int32_t minus = -1;
  std::memcpy(out, "#########", 9);
  EXPECT_EQ(tramin(text, &minus, out), 1);
  EXPECT_EQ(std::string(out, 9), "#########");
}

TEST(Utilities, BytesAsHexadecimalText) {
  // Each byte becomes two upper-case digits, 60 giving "3C", and no terminator follows: the '#'
  // after the last digit survives.
  const unsigned char bytes[] = {60, 0x00, 0xFF, 0xA5};
  char out[10] = "#########";
  int32_t one = 1, four = 4, zero = 0;
  EXPECT_EQ(writez(bytes, &one, out), 0);
  EXPECT_EQ(std::string(out, 3), "3C#");
  EXPECT_EQ(writez(bytes, &four, out), 0);
  EXPECT_EQ(std::string(out, 9), "3C00FFA5#");
  EXPECT_EQ(writez(bytes, &zero, out + 8), 0);
  EXPECT_EQ(out[8], '#');
}

}  // namespace
