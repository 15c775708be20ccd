/*
 * Checks fixed-width editing of numbers, text and raw bytes in the manner of Fortran format
 * descriptors, comparing whole fields character by character. The put functions append to the
 * caller's string, so a test takes a fresh string, clears it, or expects the fields joined. Line
 * chains such fields on one record and can move its current column. A number too wide for its
 * field fills it with stars instead of being cut.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "legacyfmt.h"

namespace {

namespace fmt = kov::fmt;

struct RealCase {
  char descriptor;  // F, E or G
  double value;
  int w, d;
  const char* expected;
};

// An unknown descriptor matches no branch and leaves the string empty, so a mistyped row fails its
// comparison.
std::string edit(const RealCase& c) {
  std::string s;
  if (c.descriptor == 'F') fmt::put_f(s, c.value, c.w, c.d);
  if (c.descriptor == 'E') fmt::put_e(s, c.value, c.w, c.d);
  if (c.descriptor == 'G') fmt::put_g(s, c.value, c.w, c.d);
  return s;
}

TEST(LegacyFormat, IntegerFieldsAreRightJustifiedOrStars) {
  // The sign takes a column: -12 just fills three, while -123 needs four and turns to stars.
  struct {
    int64_t v;
    int w;
    const char* expected;
  } cases[] = {
      {12, 5, "   12"},    {-12, 3, "-12"}, {-123, 3, "***"}, {0, 1, "0"},
      {INT32_MIN, 11, "-2147483648"},     {7, 0, ""},
  };
  for (const auto& c : cases) {
    std::string s;
    fmt::put_i(s, c.v, c.w);
    EXPECT_EQ(s, c.expected) << c.v << " I" << c.w;
  }
}

TEST(LegacyFormat, RealDescriptors) {
  const double inf = std::numeric_limits<double>::infinity();
  // Rounding comes before the choice of form: under G12.6, 0.09999996 rounds to 0.100000 and keeps
  // the F form, while 999999.5 rounds to 10^6 and moves to the E form. In E12.5, 9.9999999 carries
  // into the exponent and gives 0.10000E+02.
  const RealCase cases[] = {
      // F: the point always, the leading zero only when it fits.
      {'F', 12.5, 8, 3, "  12.500"},
      {'F', 0.5, 5, 3, "0.500"},
      {'F', 0.5, 4, 3, ".500"},
      {'F', -0.5, 5, 3, "-.500"},
      {'F', 12.0, 4, 0, " 12."},
      {'F', 2.675, 5, 2, " 2.67"},  // the double lies below 2.675
      {'F', -0.0001, 6, 2, "  0.00"},
      {'F', 123.456, 5, 2, "*****"},
      {'F', 1e20, 25, 2, " 100000000000000000000.00"},
      {'F', 1.0, 3, -1, "***"},
      // E: 0.ddddE+dd, the letter dropped for three-digit exponents.
      {'E', 12.5, 12, 5, " 0.12500E+02"},
      {'E', -12.5, 12, 5, "-0.12500E+02"},
      {'E', 0.0, 12, 5, " 0.00000E+00"},
      {'E', 1e-5, 12, 5, " 0.10000E-04"},
      {'E', 9.9999999, 12, 5, " 0.10000E+02"},
      {'E', 1.5e100, 12, 5, " 0.15000+101"},
      {'E', 12.5, 10, 5, ".12500E+02"},
      {'E', -12.5, 10, 5, "**********"},
      {'E', 12.5, 8, 0, "********"},
      // G: F form and four blanks for 0.1 <= |x| < 10^d after rounding.
      {'G', 0.5, 12, 6, "0.500000    "},
      {'G', 12.5, 12, 6, " 12.5000    "},
      {'G', 123456.0, 12, 6, " 123456.    "},
      {'G', 0.0, 12, 6, " 0.00000    "},
      {'G', 0.09999996, 12, 6, "0.100000    "},
      {'G', 999999.5, 12, 6, "0.100000E+07"},
      {'G', 1234567.0, 12, 6, "0.123457E+07"},
      {'G', 0.01, 12, 6, "0.100000E-01"},
      {'G', -0.5, 12, 6, "-.500000    "},
      // Values that are not numbers.
      {'F', std::nan(""), 5, 2, "  NaN"},
      {'E', inf, 12, 5, "    Infinity"},
      {'E', -inf, 6, 2, "  -Inf"},
      {'F', inf, 2, 0, "**"},
  };
  for (const RealCase& c : cases)
    EXPECT_EQ(edit(c), c.expected) << c.descriptor << c.w << "." << c.d << " of " << c.value;
}

TEST(LegacyFormat, ExponentDigitsCanBeFixed) {
  std::string s;
  fmt::put_e(s, 12.5, 18, 10, 3);
  EXPECT_EQ(s, " 0.1250000000E+002");
  s.clear();
  fmt::put_e(s, 1e-200, 18, 10, 3);
  EXPECT_EQ(s, " 0.1000000000E-199");
  s.clear();
  // 1e200 is 0.1E+201, and 201 does not fit the two exponent digits asked for; with the digits
  // fixed, the letter is not dropped to make room.
  fmt::put_e(s, 1e200, 12, 4, 2);
  EXPECT_EQ(s, "************");
}

TEST(LegacyFormat, TextAndHexadecimalFields) {
  std::string s;
  // Text is padded on the left, and too long a text keeps its first characters instead of turning
  // to stars.
  fmt::put_a(s, "AB");
  fmt::put_a(s, "AB", 4);
  fmt::put_a(s, "ABCDEF", 3);
  EXPECT_EQ(s, "AB  ABABC");

  const int32_t v = 12;
  const unsigned char two[2] = {0x01, 0xA2};
  s.clear();
  // Bytes print from the highest address down, as a little-endian integer reads: 01 A2 gives A201.
  fmt::put_z(s, &v, 4, 8);
  fmt::put_z(s, &v, 4, 10);
  fmt::put_z(s, two, 2, 4);
  fmt::put_z(s, &v, 4, 6);
  EXPECT_EQ(s, "0000000C  0000000CA201******");
}

TEST(LegacyFormat, TabsAndSkipsPlaceFieldsInTheRecord) {
  // Columns count from 1, and moving back overwrites only what is written next. Skipped columns
  // become blanks only once something follows them.
  EXPECT_EQ(fmt::Line().lit("ABCDEF").t(3).lit("x").str(), "ABxDEF");
  EXPECT_EQ(fmt::Line().lit("A").x(2).lit("B").str(), "A  B");
  EXPECT_EQ(fmt::Line().lit("A").x(3).str(), "A");
  EXPECT_EQ(fmt::Line().t(5).lit("Z").t(1).i(7, 2).str(), " 7  Z");
}

// The row line of the block table of the error-stack listing: one 8-byte
// row shown as a real, two 4-byte and four 2-byte integers and 8 characters.
TEST(LegacyFormat, BlockTableRowPutsItsBarsInTheirColumns) {
  fmt::Line row;
  row.lit("||").g(0.5, 12, 6).t(15).lit("||").i(1, 10).t(28).lit("|").i(-2, 10).t(40).lit("||").i(3, 5);
  row.t(48).lit("|").i(4, 5).t(55).lit("|").i(5, 5).t(62).lit("|").i(-6, 5).t(69).lit("||").a("ABCDEFGH", 8);
  row.lit("||");
  const std::string& s = row.str();
  ASSERT_EQ(s.size(), 80u);
  EXPECT_EQ(s,
            "||0.500000    ||         1 |        -2 ||    3 |    4 |    5 |   -6 ||ABCDEFGH||");
  // Columns are 1-based, hence the minus 1; for a double bar this checks the left one.
  for (int column : {1, 15, 28, 40, 48, 55, 62, 69, 79}) EXPECT_EQ(s[column - 1], '|') << column;
}

}  // namespace
