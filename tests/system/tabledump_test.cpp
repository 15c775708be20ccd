// Structured-table dump: the boxed lines, word mode, format mode and the
// problem boxes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kov/lxsyscomd.h"
#include "kovlxsystem.h"

namespace {

// Runs the dump with standard output captured and returns its lines without their newlines. The
// last line must end with a newline too, because the next search starts just after the one found.
std::vector<std::string> dump(int32_t table, const char* title, const char* format) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(yudidt____no_exp_(&table, title, format, static_cast<int32_t>(std::strlen(title)),
                              static_cast<int32_t>(std::strlen(format))),
            0);
  const std::string s = testing::internal::GetCapturedStdout();
  std::vector<std::string> lines;
  std::size_t p = 0;
  while (p < s.size()) {
    std::size_t e = s.find('\n', p);
    lines.push_back(s.substr(p, e - p));
    p = e + 1;
  }
  // The tests read fields at fixed columns, up to column 59, and so depend on this width.
  for (const std::string& l : lines) EXPECT_EQ(l.size(), 80u) << l;
  return lines;
}

// Removes trailing blanks only, as the expected box lines begin with one. On an all-blank line the
// search gives npos, and npos + 1 wraps to 0, so the whole string is erased.
std::string trim(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// Counts whole lines equal to the text after trimming; a line that merely contains it does not
// count.
int32_t count(const std::vector<std::string>& lines, const std::string& what) {
  int32_t n = 0;
  for (const std::string& l : lines) n += trim(l) == what;
  return n;
}

TEST(TableDump, InvalidReferenceGivesTheProblemBox) {
  const auto lines = dump(0, "TITRE;ignored", "");
  // Stops the test here if the count is wrong, because the checks below index the lines directly.
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(trim(lines[0]), "");
  EXPECT_EQ(trim(lines[1]), " ===============================================================");
  // The title ends at its semicolon. The border closes the box at column 63: 8 characters up to
  // the end of TITRE, 55 blanks, then the bar.
  EXPECT_EQ(lines[2].substr(0, 64), " | TITRE" + std::string(55, ' ') + "|");
  EXPECT_EQ(trim(lines[4]), " | NUMERO DE PILE: ....          0                             |");
  EXPECT_EQ(trim(lines[5]), " | ******************** P R O B L E M E ********************** |");
  EXPECT_EQ(trim(lines[6]), " | *   ACCES AU TABLEAU IMPOSSIBLE                           * |");
  EXPECT_EQ(trim(lines[7]), " | *********************************************************** |");
  EXPECT_EQ(trim(lines[8]), " |                                                             |");
}

TEST(TableDump, WordModeShowsEveryWord) {
  // Two elements of 8 bytes make 16 bytes, which are the four 4-byte words of v.
  int32_t L = 8, C = 2, t = 0, s = 0;
  ASSERT_EQ(yutini(&L, &C, &t, &s), 0);
  const int32_t v[4] = {1, -2, 255, 7};
  int32_t one = 1;
  ASSERT_EQ(yutwri(&t, &one, &C, v, &s), 0);
  const std::string title(70, 'x');
  // Nothing stands before the semicolon, so no format is in force: the dump shows words and prints
  // no FORMAT DEMANDE line.
  const auto lines = dump(t, title.c_str(), ";");
  EXPECT_EQ(lines[2].substr(0, 64), " | " + std::string(59, 'x') + " |");  // cut to 59
  EXPECT_EQ(count(lines, " | LONGUEUR D'UN ELEMENT:    8 OCTETS                          |"), 1);
  EXPECT_EQ(count(lines, " | NOMBRE D'ELEMENTS: ....   2                                 |"), 1);
  EXPECT_EQ(count(lines, " | ELEMENT NO   2                                              |"), 1);
  for (const std::string& l : lines) EXPECT_EQ(l.find("FORMAT DEMANDE"), std::string::npos);
  // Two words per element: a value line and a hexadecimal line each.
  std::vector<std::string> values, hexes;
  for (const std::string& l : lines) {
    // The prefix picks out the value lines by their inner box and blank margin, and ": I4"
    // excludes the other lines of that box.
    if (l.substr(0, 16) == " | |            " && l.find(": I4") != std::string::npos) values.push_back(l);
    if (l.find("HEX |") != std::string::npos) hexes.push_back(l);
  }
  ASSERT_EQ(values.size(), 4u);
  ASSERT_EQ(hexes.size(), 4u);
  EXPECT_EQ(values[1].substr(16, 9), "NO 2: I4 ");
  // The value is right-aligned in 18 columns: 16 blanks, then the two characters of -2.
  EXPECT_EQ(values[1].substr(31, 18), std::string(16, ' ') + "-2");
  // The bytes appear in memory order, lowest first: -2 is 0xFFFFFFFE and prints as FEFFFFFF.
  // Likewise 255, the first word of element 2, prints as FF000000.
  EXPECT_EQ(hexes[1].substr(41, 8), "FEFFFFFF");
  EXPECT_EQ(hexes[2].substr(41, 8), "FF000000");
  int32_t a = 0, off = 0, cap = 0;
  // yuttab gives the offset of the first element counted in elements, so it is multiplied by the
  // 8-byte length to get the address that the dump printed from column 51.
  yuttab(&t, &L, &off, &cap, &s);
  std::string addr = values[0].substr(51, 9);
  EXPECT_EQ(std::stoll(addr), iaddr(dynar + static_cast<std::ptrdiff_t>(off) * 8));
  (void)a;
  yutend(&t, &s);
}

TEST(TableDump, FormatModeDecodesFields) {
  int32_t L = 12, C = 1, t = 0, s = 0;
  ASSERT_EQ(yutini(&L, &C, &t, &s), 0);
  unsigned char e[12];
  const int32_t i = 42;
  const double r = 1.5;
  // The fields are packed without padding, which puts the double at byte 4; memcpy avoids an
  // unaligned store.
  std::memcpy(e, &i, 4);
  std::memcpy(e + 4, &r, 8);
  int32_t one = 1;
  ASSERT_EQ(yutwri(&t, &one, &one, e, &s), 0);
  // The format, like the title, ends at its semicolon, so "more" must not appear in the box.
  const auto lines = dump(t, "T", "I4R8;more");
  EXPECT_EQ(count(lines, " |  FORMAT DEMANDE: I4R8                                       |"), 1);
  std::vector<std::string> values, hexes;
  for (const std::string& l : lines) {
    // Only field lines have "NO " at column 16; in an ELEMENT NO line it first occurs at column
    // 11.
    if (l.find("NO ") == 16) values.push_back(l);
    if (l.find("HEX |") != std::string::npos) hexes.push_back(l);
  }
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(values[0].substr(16, 9), "NO 1: I4 ");
  EXPECT_EQ(values[0].substr(31, 18), std::string(16, ' ') + "42");
  EXPECT_EQ(values[1].substr(16, 9), "NO 2: R8 ");
  // The mantissa is written below one, so 1.5 becomes 0.15 times ten to the power 1.
  EXPECT_EQ(values[1].substr(31, 18), " 0.1500000000E+001");
  EXPECT_EQ(hexes[0].substr(31, 18), std::string(10, ' ') + "2A000000");
  // 1.5 is 0x3FF8000000000000. Printed lowest byte first it gives 16 digits, which leaves two
  // blanks in the 18 columns.
  EXPECT_EQ(hexes[1].substr(31, 18), "  000000000000F83F");
  // The second field's address is 4 bytes after the first's.
  EXPECT_EQ(std::stoll(values[1].substr(51, 9)) - std::stoll(values[0].substr(51, 9)), 4);
  yutend(&t, &s);
}

TEST(TableDump, FormatErrorsFallBackToWords) {
  int32_t L = 4, C = 1, t = 0, s = 0;
  ASSERT_EQ(yutini(&L, &C, &t, &s), 0);
  const std::string many(40, 'I');
  struct Case {
    std::string format, box;
  };
  // The first format asks for forty fields, the second for a length beyond the range of a 32-bit
  // integer. They lead to different messages.
  const Case cases[] = {{many, " | *   TROP DE TYPES DE FORMATS                              * |"},
                        {"I99999999999", " | *   FORMAT DEMANDE EST INVALIDE                           * |"}};
  for (const Case& c : cases) {
    const auto lines = dump(t, "T", c.format.c_str());
    EXPECT_EQ(count(lines, c.box), 1) << c.format;
    EXPECT_EQ(count(lines, " | ******************** P R O B L E M E ********************** |"), 1);
    int words = 0;
    for (const std::string& l : lines) words += l.find(": I4") != std::string::npos;
    // The dump goes on after the problem box in word mode, and the table's single 4-byte element
    // gives one word line.
    EXPECT_EQ(words, 1);
  }
  yutend(&t, &s);
}

}  // namespace
