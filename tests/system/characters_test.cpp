/*
 * Checks the character routines with tables of cases: moving and filling bytes, searching and
 * trimming, reading numbers, angles and lengths from text, and writing numbers into fixed-width
 * fields. Lengths and kinds go in by address and results come back the same way, so result
 * variables are often preset to values such as 99 or -7 that the call has to replace. Buffers
 * filled with '#' show that nothing is written past the field. The cases stand alone except for
 * the extraction reports at the end, where crksup leaves an error behind that crkgeo turns into a
 * message number and parameters in gmacer.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

#include "kov/gmacer.h"
#include "kovlxsystem.h"

namespace {

// The routines take 32-bit lengths by address. The narrowing loses nothing here, as the texts of
// these tests are a few characters long.
int32_t n32(std::size_t n) { return static_cast<int32_t>(n); }

// ------------------------------------------------------------- byte moves

TEST(Characters, CopyAllowsOverlapAndRefusesNegativeCounts) {
  char buf[] = "ABCDEF";
  int32_t four = 4, minus = -1;
  // The target lies two bytes inside the source. A plain forward byte loop would read bytes it had
  // just written and leave "ABABAB".
  EXPECT_EQ(crccop(buf, &four, buf + 2), 0);
  EXPECT_STREQ(buf, "ABABCD");
  // The opposite overlap: here a loop running backwards would go wrong and give "CDCDCD".
  EXPECT_EQ(crccop(buf + 2, &four, buf), 0);
  EXPECT_STREQ(buf, "ABCDCD");
  EXPECT_EQ(crccop(buf, &minus, buf + 1), 1);
  EXPECT_STREQ(buf, "ABCDCD");
  EXPECT_EQ(crccop(buf, &four, buf), 0);
}

TEST(Characters, FillUsesTheFirstByteAndIgnoresNegativeCounts) {
  char buf[] = "abcdef";
  int32_t three = 3, minus = -3;
  crcmac(buf, &three, "*x");
  EXPECT_STREQ(buf, "***def");
  const int32_t blank_word = 32;  // an integer as the character: its low byte
  // The routine reads the byte at the lowest address, which on a little-endian machine is the low
  // byte of the integer, 32, a blank.
  crcmac(buf, &three, &blank_word);
  EXPECT_STREQ(buf, "   def");
  crcmac(buf + 3, &minus, "z");
  EXPECT_STREQ(buf, "   def");
}

TEST(Characters, ReverseCopiesThenReversesElements) {
  // The scratch area needs room for one element only, here two bytes; the third is the literal's
  // terminator.
  char src[] = "ABCDEF", dst[] = "......", scratch[3] = "__";
  int32_t len = 2, count = 3;
  // Three elements of two bytes, AB CD EF, become EF CD AB: the elements change places, but the
  // bytes inside each keep their order.
  crcinv(src, &len, &count, scratch, dst);
  EXPECT_STREQ(dst, "EFCDAB");
  EXPECT_STREQ(src, "ABCDEF");
  crcinv(dst, &len, &count, scratch, dst);  // in place
  EXPECT_STREQ(dst, "ABCDEF");
  int32_t minus = -1;
  // A negative count and then a negative length must both do nothing. The target is shifted by one
  // byte so that a stray copy would show up in the text.
  crcinv(src, &len, &minus, scratch, dst + 1);
  crcinv(src, &minus, &count, scratch, dst + 1);
  EXPECT_STREQ(dst, "ABCDEF");
}

// -------------------------------------------------- comparison and search

TEST(Characters, CompareGivesStatusAndMatchedLength) {
  // The matched length is that of the common beginning, so "ABCD" and "ABXD" give 2. Status 0
  // means equal over the given length, 8 different, and 4 a length of zero or less. Over a length
  // of 2 the same pair is equal, because the X is never reached.
  struct {
    const char *a, *b;
    int32_t length, status, matched;
  } cases[] = {{"ABCD", "ABXD", 4, 8, 2}, {"ABCD", "ABCD", 4, 0, 4}, {"XBCD", "ABCD", 4, 8, 0},
               {"ABCD", "ABXD", 2, 0, 2}, {"ABCD", "ABCD", 0, 4, 0}, {"ABCD", "ABCD", -1, 4, 0}};
  for (const auto& c : cases) {
    int32_t status = -7, matched = -7;
    crcomp(c.a, &c.length, c.b, &status, &matched);
    EXPECT_EQ(status, c.status) << c.a << " " << c.b << " " << c.length;
    EXPECT_EQ(matched, c.matched) << c.a << " " << c.b << " " << c.length;
  }
}

// Positions count from 1, so "WORLD" at offset 6 gives 7, and 0 means not found. Not finding the
// pattern is still result 0. Result 1 is kept for lengths that cannot work, a pattern longer than
// the text or a negative length, while an empty pattern in a non-empty text is accepted and simply
// not found.
TEST(Characters, IndexFindsThePatternOrRefusesBadLengths) {
  struct {
    const char* text;
    int32_t text_length;
    const char* pattern;
    int32_t pattern_length, result, position;
  } cases[] = {
      {"HELLO WORLD", 11, "WORLD", 5, 0, 7}, {"HELLO WORLD", 10, "WORLD", 5, 0, 0},  // must lie within the text
      {"ABAB", 4, "AB", 2, 0, 1},            {"HELLO", 5, "XY", 2, 0, 0},
      {"HELLO", 5, "", 0, 0, 0},             {"", 0, "A", 1, 1, 0},
      {"AB", 2, "ABC", 3, 1, 0},             {"AB", 2, "A", -1, 1, 0},
  };
  for (const auto& c : cases) {
    int32_t position = -7;
    EXPECT_EQ(crcind(c.text, &c.text_length, c.pattern, &c.pattern_length, &position), c.result) << c.text;
    EXPECT_EQ(position, c.position) << c.text << " / " << c.pattern;
  }
}

// The sign of the length selects the search. A positive one asks for the first word, its start
// counted from 1 and its length, and treats tabs as blanks. A negative one asks for the last
// non-blank within that many characters and gives 0 as the word length; there a tab counts as
// text, so "ab", a tab and two blanks give 3.
TEST(Characters, FirstWordOrLastNonBlank) {
  struct {
    const char* text;
    int32_t length, start, word_length;
  } cases[] = {{"  ab c", 6, 3, 2}, {"  ab c", -6, 6, 0}, {"\t x", 3, 3, 1}, {"ab\tc", 4, 1, 2},
               {" \t ", 3, 0, 0},   {"abc", 0, 0, 0},     {"ab\t  ", -5, 3, 0}, {"   ", -3, 0, 0}};
  for (const auto& c : cases) {
    int32_t start = -7, word = -7;
    EXPECT_EQ(crcchn(c.text, &c.length, &start, &word), 0);
    EXPECT_EQ(start, c.start) << '"' << c.text << "\" " << c.length;
    EXPECT_EQ(word, c.word_length) << '"' << c.text << "\" " << c.length;
  }
}

// ----------------------------------------------------- trimming and removal

TEST(Characters, LeftJustifyMovesTheTextAndCountsIt) {
  // The text moves to the left in place and the freed end is filled with blanks; the count runs to
  // the last non-blank, so the inner blank of "AB C" makes it 4. With a length of zero or less the
  // text stays as it is and the length itself comes back as the count, even when it is -3.
  struct {
    const char* text;
    int32_t length;
    const char* after;
    int32_t trimmed;
  } cases[] = {{"  AB C  ", 8, "AB C    ", 4}, {"AB  ", 4, "AB  ", 2}, {"    ", 4, "    ", 0},
               {"  X", 0, "  X", 0},         {"  X", -3, "  X", -3}};
  for (const auto& c : cases) {
    // The routine edits its argument, so each case works on a copy and not on the literal.
    std::string s = c.text;
    int32_t trimmed = -7;
    crcsup(s.data(), &c.length, &trimmed);
    EXPECT_EQ(s, c.after) << '"' << c.text << '"';
    EXPECT_EQ(trimmed, c.trimmed) << '"' << c.text << '"';
  }
}

// The last argument works both ways: it brings in the room of the destination and takes back the
// number of characters kept. The rest of the room is blanked, so "1-2" with room 5 gives "12" and
// three blanks, and a length of 2. Result 1 means that a character to be kept was left over.
TEST(Characters, RemoveACharacterWhileTheDestinationHasRoom) {
  struct {
    char character;
    const char* source;
    int32_t room;
    const char* destination;
    int32_t length_after, result;
  } cases[] = {
      {' ', "A B C", 5, "ABC  ", 3, 0},
      {'-', "1-2", 5, "12---", 2, 0},
      {' ', "A B C", 2, "AB", 2, 1},  // C does not fit
      {' ', "AB  ", 2, "AB", 2, 0},   // only the removed character is left
      {' ', "A B", 3, "AB ", 2, 0},
  };
  for (const auto& c : cases) {
    char dst[8] = "#######";
    int32_t n = n32(std::strlen(c.source)), room = c.room;
    EXPECT_EQ(crctas(&c.character, c.source, &n, dst, &room), c.result) << c.source;
    EXPECT_EQ(std::string(dst, static_cast<std::size_t>(c.room)), c.destination) << c.source;
    // The byte just past the room must keep its filler, which also holds for the case that runs
    // out of room.
    EXPECT_EQ(dst[c.room], '#') << c.source;
    EXPECT_EQ(room, c.length_after) << c.source;
  }
  char dst[4] = "###";
  int32_t minus = -1, room = 3;
  // A negative source length is refused with the kept length set to 0 and the destination not even
  // blanked.
  EXPECT_EQ(crctas(" ", "A", &minus, dst, &room), 1);
  EXPECT_EQ(room, 0);
  EXPECT_STREQ(dst, "###");
}

// ------------------------------------------------------ text to number

TEST(Characters, StrictIntegerReading) {
  // Blanks may stand before, after and next to the sign, but not between digits. Status 1 is a
  // malformed text, 2 a number outside 32 bits, and 8 a text without any digit or stray character.
  // Both ends of the range are tried, with the first value beyond each.
  struct {
    const char* text;
    int32_t value, status;
  } cases[] = {
      {" - 12 ", -12, 0}, {"+7", 7, 0},          {"2147483647", 2147483647, 0}, {"-2147483648", INT32_MIN, 0},
      {"1 2", 0, 1},      {"++1", 0, 1},         {"12a", 0, 1},                 {"12-", 0, 1},
      {"2147483648", 0, 2}, {"-2147483649", 0, 2}, {"99999999999999999999", 0, 2},
      {"   ", 0, 8},      {" - ", 0, 8},
  };
  for (const auto& c : cases) {
    int32_t n = n32(std::strlen(c.text)), value = 99, status = 99;
    // The return value only tells success from failure; the reason is in the status, and a failed
    // reading sets the value to 0.
    EXPECT_EQ(crcent(&n, c.text, &value, &status), c.status == 0 ? 0 : 1) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
    EXPECT_EQ(status, c.status) << c.text;
  }
  int32_t zero = 0, value = 99, status = 99;
  // A length of zero is a status of its own, 3, and not the 8 of a blank text.
  crcent(&zero, "5", &value, &status);
  EXPECT_EQ(status, 3);
  EXPECT_EQ(value, 0);
}

// The count tells how many characters were used before the first one that does not fit. In "- 1
// 2x" blanks are skipped even between digits, so five characters give -12 and the x stops the
// reading. A second sign stops it too, after one character and with value 0. The literal holding a
// zero byte is split in two so that the 3 after it is not taken into the octal escape.
TEST(Characters, LenientIntegerReadingStopsAtTheFirstStranger) {
  struct {
    const char* text;
    int32_t length, count, value;
  } cases[] = {
      {"- 1 2x", 6, 5, -12}, {"12", 2, 2, 12},  {"--1", 3, 1, 0}, {"12\0" "3", 4, 2, 12},
      {"+ 4", 3, 3, 4},      {"x", 1, 0, 0},    {"7", -2, 0, 0},
      {"4294967297", 10, 10, 1},  // no overflow check: the value wraps around
  };
  for (const auto& c : cases) {
    int32_t count = -7, value = -7;
    // Nothing is reported as an error: even a negative length returns 0, with a count and value of
    // 0.
    EXPECT_EQ(crci4(c.text, &c.length, &count, &value), 0);
    EXPECT_EQ(count, c.count) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
}

// D and q are accepted as exponent letters, so "2q-1" is 0.2, and a zero byte ends the number. A
// decimal comma is refused. Unlike the strict integer reading, a length of zero is no error here
// and gives 0 with status 0; a negative length gives status 3.
TEST(Characters, RealReading) {
  struct {
    const char* text;
    int32_t length;
    double value;
    int32_t status;
  } cases[] = {
      {"1.5D3", 5, 1500, 0}, {" 2 ", 3, 2, 0},  {"2q-1", 4, 0.2, 0}, {"-.5E1", 5, -5, 0},
      {"7\0x", 3, 7, 0},      {"1,5", 3, 0, 1},  {"   ", 3, 0, 8},   {"", 0, 0, 0},
      {"1", -1, 0, 3},
  };
  for (const auto& c : cases) {
    double value = 99;
    int32_t status = 99;
    // The return value is 0 even for refused texts, so a caller has to look at the status.
    EXPECT_EQ(crcflt(&c.length, c.text, &value, &status), 0);
    EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    EXPECT_EQ(status, c.status) << c.text;
  }
}

TEST(Characters, RealReadingIgnoresTheProcessLocale) {
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  // The string from setlocale may be overwritten by the next call, so the old name is copied
  // before the locale changes.
  std::string saved = old ? old : "C";
  if (!std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") && !std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
    GTEST_SKIP() << "no locale with a decimal comma";
  double value = 0;
  int32_t status = 99, n = 4;
  crcflt(&n, "2.25", &value, &status);
  // The locale belongs to the whole process, so it is put back before the checks and later tests
  // do not run under a decimal comma.
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_EQ(status, 0);
  EXPECT_DOUBLE_EQ(value, 2.25);
}

// ------------------------------------------------------ number to text

struct ConvertCase {
  // The kind also decides which value is read: 1, 2 and 5 take the float, 3 the integer, and the
  // others are given the double. Adding 100 to a kind asks for the same form at the right end of
  // the field.
  int32_t kind, length, decimals;
  float f;
  double d;
  int32_t i;
  // 0 is success, 1 a kind or number of decimals without a form, and 2 a number that does not fit;
  // in the last two cases the field is expected blank.
  int32_t result;
  const char* text;
};

// The E form keeps its mantissa below one, so 12.5 is .125 times ten squared, with three exponent
// digits for a float and four for a double. "-.125e-001" takes ten characters, so a field of nine
// is refused. The F form writes no zero before the point, so 0.3 with no decimals has no digit
// left to show and is refused as well.
TEST(Characters, NumberToText) {
  const ConvertCase cases[] = {
      // E: ".digits" "e" exponent, at the first byte or right-justified.
      {1, 10, 3, 12.5f, 0, 0, 0, ".125e002  "},
      {101, 10, 3, 12.5f, 0, 0, 0, "  .125e002"},
      {1, 10, 3, -0.0125f, 0, 0, 0, "-.125e-001"},
      {1, 9, 3, -0.0125f, 0, 0, 2, "         "},
      {6, 10, 3, 0, 12.5, 0, 0, ".125e0002 "},
      {6, 10, 2, 0, -0.00125, 0, 0, "-.13e-0002"},
      {6, 10, 3, 0, 0.0, 0, 0, ".000e0000 "},
      // F: the digits before the point (none below 1), the point, the decimals.
      {7, 8, 2, 0, 12.5, 0, 0, "12.50   "},
      {107, 8, 2, 0, 12.5, 0, 0, "   12.50"},
      {7, 6, 3, 0, 0.05, 0, 0, ".050  "},
      {7, 6, 1, 0, -1.5, 0, 0, "-1.5  "},
      {2, 4, 0, 12.0f, 0, 0, 0, "12. "},
      {7, 4, 0, 0, 0.3, 0, 2, "    "},  // nothing left to write
      {7, 4, 2, 0, 123.0, 0, 2, "    "},
      // I and G.
      {3, 6, 0, 0, 0, -42, 0, "-42   "},
      {103, 6, 0, 0, 0, -42, 0, "   -42"},
      {3, 5, 0, 0, 0, 123456, 2, "     "},
      {8, 6, 3, 0, 12.5, 0, 0, "12.5  "},
      {8, 6, 3, 0, 1e10, 0, 0, "1e+10 "},
      {5, 4, 4, 0.5f, 0, 0, 0, "0.5 "},
      {8, 4, 40, 0, 5.0, 0, 0, "5   "},
      // Kinds and decimals that have no form.
      {4, 4, 2, 0, 1.0, 0, 1, "    "},
      {9, 4, 2, 0, 1.0, 0, 1, "    "},
      {0, 4, 2, 0, 1.0, 0, 1, "    "},
      {-1, 4, 2, 0, 1.0, 0, 1, "    "},
      {104, 4, 2, 0, 1.0, 0, 1, "    "},
      {6, 8, 0, 0, 1.0, 0, 1, "        "},
      {7, 8, -1, 0, 1.0, 0, 1, "        "},
  };
  for (const ConvertCase& c : cases) {
    char text[16];
    std::memset(text, '#', sizeof text);
    // Dropping the hundred lets a right-justified kind pick the same value as its left-justified
    // partner: 103 becomes 3.
    const int32_t k = c.kind % 100;
    // The routine gets an untyped address and reads it as its kind demands, so the address must be
    // that of the matching type or the bytes would be misread.
    const void* value = (k == 1 || k == 2 || k == 5) ? static_cast<const void*>(&c.f)
                        : k == 3                     ? static_cast<const void*>(&c.i)
                                                     : static_cast<const void*>(&c.d);
    EXPECT_EQ(crccnv(value, text, &c.kind, &c.length, &c.decimals), c.result) << c.kind << " " << c.text;
    EXPECT_EQ(std::string(text, static_cast<std::size_t>(c.length)), c.text) << "kind " << c.kind;
    EXPECT_EQ(text[c.length], '#') << "kind " << c.kind;
  }
}

TEST(Characters, NumberToTextRefusesEmptyTextsAndNonNumbers) {
  char text[8] = "#######";
  int32_t kind = 7, zero = 0, four = 4, two = 2;
  double v = 1.0;
  // With a length of zero there is no field to blank, so the text stays untouched, whereas
  // infinity is handled like a number that does not fit: result 2 and a blank field.
  EXPECT_EQ(crccnv(&v, text, &kind, &zero, &two), 1);
  EXPECT_STREQ(text, "#######");
  v = std::numeric_limits<double>::infinity();
  EXPECT_EQ(crccnv(&v, text, &kind, &four, &two), 2);
  EXPECT_EQ(std::string(text, 4), "    ");
}

// These kinds follow Fortran edit descriptors. A number too wide for its field fills it with
// asterisks, as 420 does in two characters, and an unknown kind leaves blanks. Kind 104 writes two
// hexadecimal digits for each byte in storage order, so on a little-endian machine 0x0A0B0C0D
// starts with 0D; a width of 7 holds three whole pairs and a blank, never half a pair.
TEST(Characters, EditDescriptorConversion) {
  struct {
    int32_t kind, width, decimals;
    double d;
    int32_t i;
    const char* text;
  } cases[] = {
      {101, 12, 5, 12.5, 0, " 0.12500E+02"},
      {102, 8, 3, -12.5, 0, " -12.500"},
      {105, 12, 6, 0.5, 0, "0.500000    "},
      {103, 5, 0, 0, 42, "   42"},
      {103, 2, 0, 0, 420, "**"},
      {104, 8, 0, 0, 0x0A0B0C0D, "0D0C0B0A"},  // the bytes in storage order
      {104, 7, 0, 0, 0x0A0B0C0D, "0D0C0B "},
      {999, 4, 0, 0, 0, "    "},
      {103, 0, 0, 0, 42, ""},
  };
  for (const auto& c : cases) {
    char text[80];
    std::memset(text, '#', sizeof text);
    const void* value = c.kind == 103 || c.kind == 104 ? static_cast<const void*>(&c.i)
                                                       : static_cast<const void*>(&c.d);
    // The return value stays 0 for asterisks and for an unknown kind, so only the text shows that
    // the conversion did not work.
    EXPECT_EQ(bcnv(value, text, &c.kind, &c.width, &c.decimals), 0);
    EXPECT_EQ(std::string(text, static_cast<std::size_t>(c.width)), c.text) << c.kind;
    EXPECT_EQ(text[c.width], '#') << c.kind;
  }
}

TEST(Characters, EditDescriptorConversionRefusesWidthsBeyondItsWorkArea) {
  char text[80];
  std::memset(text, '#', sizeof text);
  // The widest accepted field, 70 characters, reads 35 bytes at two digits each, so 40 bytes leave
  // the source large enough.
  unsigned char value[40] = {};
  int32_t kind = 104, decimals = 0;
  // One character past the limit and a negative width are both refused with 1, and not a byte of
  // the text changes.
  for (int32_t width : {71, -1}) {
    EXPECT_EQ(bcnv(value, text, &kind, &width, &decimals), 1) << width;
    EXPECT_EQ(std::string(text, sizeof text), std::string(sizeof text, '#'));
  }
  int32_t width = 70;
  // Byte 34 is the last one a width of 70 reaches, and its digits must land in the last two
  // characters of the field.
  value[34] = 0xAB;
  EXPECT_EQ(bcnv(value, text, &kind, &width, &decimals), 0);
  EXPECT_EQ(std::string(text + 66, 4), "00AB");
  EXPECT_EQ(text[70], '#');
}

// ----------------------------------------------------- angles and lengths

std::string deg(const char* s) {
  // The tables write the degree mark as '@' to stay readable; here it becomes the single byte 239.
  // The routine takes byte 213 as a degree mark as well, which one case spells out.
  std::string t(s);
  for (char& c : t)
    if (c == '@') c = static_cast<char>(239);
  return t;
}

// The parts add up as sixtieths: 12 degrees, 30 minutes and 36 seconds are 12 + 0.5 + 0.01 =
// 12.51. A leading minus applies to the whole, so -10 degrees 30 minutes is -10.5. Minutes or
// seconds may also stand alone.
TEST(Characters, DegreesMinutesSeconds) {
  struct {
    std::string text;
    double value;
    int32_t status;
  } cases[] = {
      {deg("12@30'36\""), 12.51, 0},
      {std::string("12") + static_cast<char>(213) + "30'", 12.5, 0},
      {deg("-10@30'"), -10.5, 0},
      {"45", 45, 0},
      {"30'", 0.5, 0},
      {"18\"", 0.005, 0},
      {"12x", 0, 1},
      {std::string(20, '1') + "'", 0, 1},  // a part longer than 19 characters
  };
  for (const auto& c : cases) {
    int32_t n = n32(c.text.size()), status = 99;
    double value = 99;
    crcdeg____no_exp_(&n, c.text.c_str(), &value, &status);
    // Sixtieths have no exact binary form in general, so the sum is compared with a tolerance.
    EXPECT_NEAR(value, c.value, 1e-12) << c.text;
    EXPECT_EQ(status, c.status) << c.text;
  }
  int32_t minus = -1, status = 99;
  double value = 99;
  crcdeg____no_exp_(&minus, "1", &value, &status);
  EXPECT_EQ(status, 3);
  EXPECT_EQ(value, 0);
}

TEST(Characters, DegreesAreReadWithinTheLengthWithoutAZeroByte) {
  const char text[3] = {'4', '5', '9'};  // no terminating zero
  // The length stops before the '9'. A routine that looked for a terminator instead would take in
  // the 9 and whatever follows the array.
  int32_t n = 2, status = 99;
  double value = 0;
  crcdeg____no_exp_(&n, text, &value, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(value, 45);
}

// The factor is the value of one foot, and an inch is a twelfth of it. With 12, 5 feet 6 1/2
// inches give 60 + 6 + 0.5 = 66.5; with 1, 5 feet 6 inches give 5.5.
TEST(Characters, FeetInchesAndFraction) {
  struct {
    const char* text;
    double factor, value;
    int32_t status;
  } cases[] = {
      {"5'6\"1/2", 12, 66.5, 99},  // a good text leaves the status as it was
      {"-5'", 1, -5, 99},
      {"5'6\"", 1, 5.5, 99},
      {"5'6\"1/0", 1, 5.5, 1},  // a zero denominator: no fraction
      {"5x'", 1, 5, 1},         // computed all the same
      {"56", 1, 0, 1},          // no mark at all
      {" 5'", 1, 5, 8},
  };
  for (const auto& c : cases) {
    // The preset 99 is also the expected status of a good text. Callers must therefore set the
    // status themselves before the call, or they may take an old error for a new one.
    int32_t n = n32(std::strlen(c.text)), status = 99;
    double value = 99;
    crcpou____no_exp_(&n, c.text, &value, &status, c.factor);
    EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    EXPECT_EQ(status, c.status) << c.text;
  }
  int32_t minus = -1, status = 99;
  double value = 99;
  crcpou____no_exp_(&minus, "5'", &value, &status, 1);
  EXPECT_EQ(status, 3);
  EXPECT_EQ(value, 0);
}

// -------------------------------------------------- extraction and report

TEST(Characters, ExtractPartsOfAText) {
  const char* text = "  ab c  ";
  struct {
    int32_t kind;
    const char* part;
  } cases[] = {{1, "ab c  "}, {2, "  ab c"}, {3, "ab c"}};
  // Kind 1 drops the blanks in front, 2 those at the end, and 3 both; the blank between the words
  // stays in each case.
  for (const auto& c : cases) {
    char dst[10] = "#########";
    int32_t n = 8, got = -1, status = 99;
    EXPECT_EQ(crksup(&c.kind, text, &n, dst, &got, &status), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(std::string(dst, static_cast<std::size_t>(got)), c.part) << c.kind;
    // No terminating zero is written after the part, so a caller has to go by the returned length.
    EXPECT_EQ(dst[got], '#');
  }
  char dst[4] = "###";
  int32_t kind = 3, n = 3, got = -1, status = 99;
  // A text of blanks only is not an error: the part is empty and the status 0.
  EXPECT_EQ(crksup(&kind, "   ", &n, dst, &got, &status), 0);
  EXPECT_EQ(got, 0);
  EXPECT_EQ(status, 0);
}

// Tests the two halves of an extraction error together: a failing crksup saves a value, and crkgeo
// later turns a status code into a message number and puts that value in gmacer as an integer or
// text parameter. The order matters, since crkgeo uses whatever the last failure saved.
class ExtractionReport : public ::testing::Test {
 protected:
  void SetUp() override { std::memset(gmacer, 0, sizeof(int32_t) * kov::comd::kGmacerWords); }
  // Leaves `saved` as the last extraction error's saved value.
  void fail_with_kind(int32_t kind) {
    char dst[4];
    int32_t n = 3, got = -1, status = 0;
    // Kinds other than 1 to 3 fail with status 10 and become the saved value, which lets a test
    // choose that value freely. A failed ASSERT leaves only this helper, not the test that called
    // it.
    ASSERT_EQ(crksup(&kind, "abc", &n, dst, &got, &status), 1);
    ASSERT_EQ(status, 10);
    ASSERT_EQ(got, 0);
  }
  int32_t report(int32_t code) {
    int32_t message = -1;
    EXPECT_EQ(crkgeo(&code, &message), 0);
    return message;
  }
  std::string text1() {
    // The text is taken by its stored length and not up to a zero byte, so its trailing blanks
    // count in the comparison.
    return std::string(reinterpret_cast<const char*>(kov::gm::text(1)),
                       static_cast<std::size_t>(kov::gm::get(kov::gm::kTextLenFirst)));
  }
};

TEST_F(ExtractionReport, MessagesAndIntegerParameters) {
  // One failure serves all the reports that follow: reading the saved value does not use it up.
  // Codes outside the known ones give message 735 with the code itself as parameter in place of
  // 57.
  fail_with_kind(57);
  struct {
    int32_t code, message, count, p1, p2;
  } cases[] = {{1, 736, 1, 57, 0},   {10, 733, 1, 57, 0}, {11, 734, 1, 57, 0}, {14, 0, 1, 57, 0},
               {8, 127, 2, 57, 0},   {9, 133, 2, 57, 0},  {99, 735, 1, 99, 0}, {-3, 735, 1, -3, 0}};
  for (const auto& c : cases) {
    std::memset(gmacer, 0, sizeof(int32_t) * kov::comd::kGmacerWords);
    // The second parameter word is marked with -9 after the clearing, so a code with only one
    // parameter can be seen to leave it alone.
    kov::gm::set(kov::gm::kIntFirst + 1, -9);
    EXPECT_EQ(report(c.code), c.message) << c.code;
    EXPECT_EQ(kov::gm::get(kov::gm::kIntCount), c.count) << c.code;
    EXPECT_EQ(kov::gm::get(kov::gm::kIntFirst), c.p1) << c.code;
    EXPECT_EQ(kov::gm::get(kov::gm::kIntFirst + 1), c.count == 2 ? c.p2 : -9) << c.code;
  }
  // These codes carry no parameters at all, so both counts must stay at 0. Code 16 has no message
  // either, which crkgeo reports as 0.
  const std::pair<int32_t, int32_t> plain[] = {{2, 737}, {3, 732}, {5, 730}, {6, 731}, {7, 740}, {16, 0}};
  for (auto [code, message] : plain) {
    std::memset(gmacer, 0, sizeof(int32_t) * kov::comd::kGmacerWords);
    EXPECT_EQ(report(code), message) << code;
    EXPECT_EQ(kov::gm::get(kov::gm::kIntCount), 0) << code;
    EXPECT_EQ(kov::gm::get(kov::gm::kTextCount), 0) << code;
  }

  char dst[4];
  int32_t kind = 1, zero = 0, got, status;
  // A source length of zero fails with status 1 and replaces the saved 57, so the report for code
  // 1 now carries 0.
  EXPECT_EQ(crksup(&kind, "abc", &zero, dst, &got, &status), 1);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(report(1), 736);
  EXPECT_EQ(kov::gm::get(kov::gm::kIntFirst), 0);
}

// Code 4 uses the saved value as the length of the text to show. Up to the limit it is shown
// whole, so 50 gives 50 blanks, and a negative length gives a single blank. For 100 the result is
// three dots and the last 67 characters, 70 in all.
TEST_F(ExtractionReport, TextParameterIsCutToSeventyCharacters) {
  struct {
    int32_t saved;
    std::string text;
  } cases[] = {
      {50, std::string(50, ' ')},
      {-5, " "},
      {100, "..." + std::string(67, ' ')},
      {2147483647, "..." + std::string(67, ' ')},  // beyond the saved text: its last characters
  };
  for (const auto& c : cases) {
    fail_with_kind(c.saved);
    EXPECT_EQ(report(4), 739);
    EXPECT_EQ(kov::gm::get(kov::gm::kTextCount), 1);
    EXPECT_EQ(text1(), c.text) << c.saved;
  }
}

}  // namespace
