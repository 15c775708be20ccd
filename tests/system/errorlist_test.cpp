// Error-stack listing: the unit-10 lines of every item of the current
// error, and the setting that names the listing's file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fresh.h"
#include "kovlxsystem.h"

namespace {

// Cuts text at each newline and keeps empty lines, since a listing puts one before every heading.
// A final newline adds no extra entry: "\nA\n" gives {"", "A"}, and empty input gives no lines.
std::vector<std::string> split(const std::string& s) {
  std::vector<std::string> lines;
  std::size_t p = 0;
  while (p < s.size()) {
    std::size_t e = s.find('\n', p);
    if (e == std::string::npos) e = s.size();
    lines.push_back(s.substr(p, e - p));
    p = e + 1;
  }
  return lines;
}

// Pushes with mode 2, which adds a new error without replacing the newest, and makes it current,
// so that later add calls attach to it. The name's length travels as the last argument, by value.
int32_t push(const char* name) {
  int32_t mode = 2, code = 1;
  return gecrerf(&mode, name, &code, static_cast<int32_t>(std::strlen(name)));
}

// Attaches one item to the current error. An empty label or id goes in as length 0, and the
// listing then has no PARAMETER or DATA IDENTIFIER part for it. The numeric tests pass size 0
// because the type alone fixes the element size.
int32_t add(int32_t type, int32_t size, int32_t count, const void* values, const std::string& label = "",
            const std::string& id = "") {
  const int32_t ll = static_cast<int32_t>(label.size()), il = static_cast<int32_t>(id.size());
  return gecrdof(&type, &size, &count, values, &ll, label.data(), &il, id.data());
}

// The lines that listing the current error writes on standard output.
std::vector<std::string> listing(int32_t* result = nullptr) {
  // Capture has to start before the call and end after it, or the lines would reach the test's own
  // output.
  testing::internal::CaptureStdout();
  const int32_t r = gerecef____no_exp_(nullptr, nullptr);
  if (result) *result = r;
  return split(testing::internal::GetCapturedStdout());
}

using Lines = std::vector<std::string>;

struct ErrorListing : testing::Test {
  void SetUp() override {
    unsetenv("KOV_ERRSTACK_LISTING");  // standard output, whatever the caller's environment
    gecrplf____no_exp_();
    // Empties the stack, so the error pushed next is the only one.
    geinplf____no_exp_();
    ASSERT_EQ(push("LISTED"), 0);
  }
  void TearDown() override { geinplf____no_exp_(); }
};

TEST_F(ErrorListing, NoCurrentErrorListsNothing) {
  // Mode 2 moves to the next older error. SetUp pushed just one, so this leaves no error current.
  const int32_t next = 2;
  gemjerf(&next);
  // Cleared first, so that the 6 checked below can only come from the listing call.
  errnoh = 0;
  int32_t r = 0;
  EXPECT_TRUE(listing(&r).empty());
  EXPECT_EQ(r, -1);
  EXPECT_EQ(errnoh, 6);
}

TEST_F(ErrorListing, NumbersOnePerLine) {
  const int16_t h[2] = {-7, 12345};
  const int32_t w[2] = {1, -2};
  const float f = -0.25f;
  const double d[2] = {1.5, -1234.5};
  // Each of the four types gets a list of its own, and the newest list comes first, so the output
  // order is the reverse of these calls.
  ASSERT_EQ(add(3, 0, 2, h), 0);
  ASSERT_EQ(add(4, 0, 2, w, "PARAM", "IDENT"), 0);
  ASSERT_EQ(add(6, 0, 1, &f), 0);
  ASSERT_EQ(add(7, 0, 2, d), 0);
  // Starts at a value other than the expected 0, so the check shows that the result was really
  // stored.
  int32_t r = -1;
  // Lists newest first: 7, 6, 4, 3.
  EXPECT_EQ(listing(&r), (Lines{"", "REEL*8 : ", " 0.1500000000E+01", "-0.1234500000E+04",  //
                                "", "REEL*4 : ", "-0.2500000000E+00",                         //
                                "", "DATA IDENTIFIER : ", "IDENT", "", "PARAMETER : ", "PARAM",  //
                                "", "INTEGER*4 : ", "          1", "         -2",               //
                                "", "INTEGER*2 : ", "    -7", " 12345"}));
  EXPECT_EQ(r, 0);
  EXPECT_TRUE(kov::is_true(gefncef____no_exp_()));  // the list cursor walked to the end
}

TEST_F(ErrorListing, TextsInLinesOf80) {
  // Items of one list newest first; a remainder line only when there is one.
  const std::string a80(80, 'a'), b85 = std::string(80, 'b') + "BBBBB";
  // 180 bytes that serve both items: the first takes 100 of them as one text, the second all 180
  // as two texts of 90. The second text is therefore 10 x and 80 y, listed as 10 x with 70 y, then
  // 10 y.
  const std::string strings = std::string(100, 'x') + std::string(80, 'y');
  // The 85-character label needs a second line for its last five characters, while the
  // 80-character identifier fills one line exactly and must not be followed by an empty one.
  ASSERT_EQ(add(2, 100, 1, strings.data(), b85, a80), 0);
  ASSERT_EQ(add(2, 90, 2, strings.data()), 0);
  const int32_t none = 0;
  ASSERT_EQ(add(5, 4, 1, &none, "", "P"), 0);  // a parameter: no values are listed
  EXPECT_EQ(listing(), (Lines{"", "DATA IDENTIFIER : ", "P",  //
                              "", "STRING : ", std::string(80, 'x'), std::string(10, 'x'),
                              std::string(10, 'x') + std::string(70, 'y'), std::string(10, 'y'),  //
                              "", "DATA IDENTIFIER : ", a80, "", "PARAMETER : ", std::string(80, 'b'), "BBBBB",
                              "", "STRING : ", std::string(80, 'x'), std::string(20, 'x')}));
}

TEST_F(ErrorListing, BytesInHexadecimalLinesOf40) {
  unsigned char b[90];
  // Products above 255 wrap to their low byte: index 86 gives 258, stored as 02.
  for (int i = 0; i < 90; ++i) b[i] = static_cast<unsigned char>(i * 3);
  ASSERT_EQ(add(1, 45, 2, b), 0);
  auto hex = [&](int from, int n) {
    std::string s;
    // Two hex digits and the terminating null.
    char two[3];
    for (int i = from; i < from + n; ++i) {
      std::snprintf(two, sizeof two, "%02X", b[i]);
      s += two;
    }
    return s;
  };
  // Each element on its own lines, bytes in storage order.
  EXPECT_EQ(listing(), (Lines{"", "BYTES : ", hex(0, 40), hex(40, 5), hex(45, 40), hex(85, 5)}));
  // Checks the helper itself against a literal, because the expected listing above is built with
  // it.
  EXPECT_EQ(hex(0, 3), "000306");
}

// A data block: {unused, units, description count in bytes 10-11, unused}
// and then the descriptions, each {unused, number, rows} and its rows.
std::vector<unsigned char> block(int16_t descriptions, const std::vector<std::pair<int16_t, int32_t>>& heads,
                                 const std::vector<std::string>& rows, int32_t units) {
  // The 16-byte header; descriptions and rows are appended behind it.
  std::vector<unsigned char> v(16, 0);
  std::memcpy(&v[4], &units, 4);
  std::memcpy(&v[10], &descriptions, 2);
  std::size_t next_row = 0;
  for (const auto& [number, count] : heads) {
    unsigned char h[8] = {};
    std::memcpy(h + 2, &number, 2);
    std::memcpy(h + 4, &count, 4);
    v.insert(v.end(), h, h + 8);
    // next_row runs on from one description to the next. The loop also ends when the rows run out,
    // so a head can announce more rows than the block holds.
    for (int32_t r = 0; r < count && next_row < rows.size(); ++r, ++next_row)
      v.insert(v.end(), rows[next_row].begin(), rows[next_row].end());
  }
  // The units field counts 8-byte pieces after the header, and it decides the final size: 4 units
  // give 48 bytes, whatever was appended.
  v.resize(16 + 8 * static_cast<std::size_t>(units), 0);
  return v;
}

// The double's eight bytes in storage order, zero bytes included, as a row's raw content.
std::string bytes_of(double d) {
  std::string s(8, '\0');
  std::memcpy(s.data(), &d, 8);
  return s;
}

TEST_F(ErrorListing, BlockTable) {
  const std::string rule(80, '-');
  // Each 8-byte row is shown as one double, two 4-byte integers, four 2-byte integers and text.
  // "ABCD" read as a little-endian integer is 0x44434241, or 1145258561. The upper half of -1.5 is
  // -1074266112, too wide for ten columns, so stars are printed. Description 12 has no rows but
  // still gets both rules.
  const auto v = block(2, {{7, 2}, {12, 0}}, {"ABCDEFGH", bytes_of(-1.5)}, 4);
  ASSERT_EQ(add(8, 0, 1, v.data()), 0);
  const Lines lines = listing();
  EXPECT_EQ(lines, (Lines{"", "BLOC_DATA : ", "DESCRIPTION     7 : ", rule,
                          "||0.158398E+41||1145258561 |1212630597 ||16961 |17475 |17989 |18503 ||ABCDEFGH||",
                          "||-1.50000    ||         0 |********** ||    0 |    0 |    0 |***** ||" +
                              bytes_of(-1.5) + "||",
                          rule, "DESCRIPTION    12 : ", rule, rule}));
  // Entries 4 and 5 are the two data rows, which must be as wide as the rule.
  for (std::size_t k = 4; k < 6; ++k) EXPECT_EQ(lines[k].size(), 80u);
}

TEST_F(ErrorListing, BlockCountsNeverReadPastTheItem) {
  // Three descriptions and ten rows announced, room for one row.
  const std::string rule(80, '-');
  const auto v = block(3, {{1, 10}}, {"ABCDEFGH"}, 2);
  // 16 header bytes, one 8-byte head and one 8-byte row: nothing is left for the other nine rows
  // or two descriptions.
  ASSERT_EQ(v.size(), 32u);
  ASSERT_EQ(add(8, 0, 1, v.data()), 0);
  EXPECT_EQ(listing(), (Lines{"", "BLOC_DATA : ", "DESCRIPTION     1 : ", rule,
                              "||0.158398E+41||1145258561 |1212630597 ||16961 |17475 |17989 |18503 ||ABCDEFGH||",
                              rule}));
}

TEST_F(ErrorListing, OneItemThroughTheLowerRoutines) {
  const int32_t w = 5;
  ASSERT_EQ(add(4, 0, 1, &w, "L", "I"), 0);
  ASSERT_EQ(add(4, 0, 1, &w), 0);
  // The current item alone: no label, no identifier.
  testing::internal::CaptureStdout();
  // The item added last is current, so only the one without label and identifier is listed.
  EXPECT_EQ(geredtf____no_exp_(nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(split(testing::internal::GetCapturedStdout()), (Lines{"", "INTEGER*4 : ", "          5"}));
  // The whole current list.
  testing::internal::CaptureStdout();
  EXPECT_EQ(gereltf____no_exp_(nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(split(testing::internal::GetCapturedStdout()),
            (Lines{"", "INTEGER*4 : ", "          5", "", "DATA IDENTIFIER : ", "I", "", "PARAMETER : ", "L", "",
                   "INTEGER*4 : ", "          5"}));
  // Listing the whole list leaves the item cursor past its last item.
  EXPECT_TRUE(kov::is_true(gefnltf____no_exp_()));
}

TEST(ErrorListingSetting, ListingGoesToTheNamedFileAppended) {
  in_fresh_process([] {
    // A writable array, because mkstemp replaces the X characters in place.
    char path[] = "/tmp/errlistXXXXXX";
    const int fd = mkstemp(path);
    KOV_EXPECT(fd >= 0);
    // Earlier content that must survive, which shows that the listing appends.
    KOV_EXPECT(write(fd, "KEPT\n", 5) == 5);
    close(fd);
    setenv("KOV_ERRSTACK_LISTING", path, 1);
    KOV_EXPECT(push("TOFILE") == 0);
    const int32_t w = 42;
    KOV_EXPECT(add(4, 0, 1, &w) == 0);
    testing::internal::CaptureStdout();
    KOV_EXPECT(gerecef____no_exp_(nullptr, nullptr) == 0);
    // The second call lists the same item again, although the first has already walked the lists
    // to their end.
    KOV_EXPECT(gerecef____no_exp_(nullptr, nullptr) == 0);
    KOV_EXPECT(testing::internal::GetCapturedStdout().empty());
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    KOV_EXPECT(text.str() == "KEPT\n\nINTEGER*4 : \n         42\n\nINTEGER*4 : \n         42\n");
    std::remove(path);
  });
}

TEST(ErrorListingSetting, AFileThatCannotBeOpenedFallsBackToStandardOutput) {
  in_fresh_process([] {
    // The directory does not exist, so the file cannot be created either.
    setenv("KOV_ERRSTACK_LISTING", "/nonexistent-directory/listing", 1);
    KOV_EXPECT(push("TOSTDOUT") == 0);
    const int32_t w = 42;
    KOV_EXPECT(add(4, 0, 1, &w) == 0);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // The fallback still counts as success: the result is 0, standard output holds just the
    // listing, and the message naming the path goes to standard error.
    KOV_EXPECT(gerecef____no_exp_(nullptr, nullptr) == 0);
    const std::string err = testing::internal::GetCapturedStderr();
    KOV_EXPECT(testing::internal::GetCapturedStdout() == "\nINTEGER*4 : \n         42\n");
    KOV_EXPECT(err.find("/nonexistent-directory/listing") != std::string::npos);
  });
}

}  // namespace
