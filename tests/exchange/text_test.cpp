/*
 * Checks the conversion of text between legacy units, stored high byte first, and the drawing's
 * characters. One string class is filled with raw bytes and then counted, searched, edited and
 * scanned for GD&T frames; the other goes the opposite way, from native units to legacy bytes.
 * Both cut text at 256 units. The trace channels are shared between tests, so each one is cleared
 * just before the call whose lines are compared.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "kovtrace.h"
#include "zyltext.h"

namespace {

// Writes units into a legacy buffer, high byte first, as the drafting API does.
void put_raw(ZylString& s, const std::vector<uint16_t>& units) {
  // Writing single bytes gives the same layout whatever the byte order of the machine. The buffer
  // must have room for the units and the closing zero unit, as the size is not checked here.
  unsigned char* b = reinterpret_cast<unsigned char*>(s.GetUCSTRING());
  for (std::size_t i = 0; i < units.size(); ++i) {
    b[2 * i] = static_cast<unsigned char>(units[i] >> 8);
    b[2 * i + 1] = static_cast<unsigned char>(units[i] & 0xFF);
  }
  b[2 * units.size()] = b[2 * units.size() + 1] = 0;
}

std::vector<uint16_t> ascii(const char* t) { return std::vector<uint16_t>(t, t + std::strlen(t)); }

TEST(EngineeringSymbols, EveryListedCodeMapsOneToOneAndOthersDoNot) {
  std::set<uint16_t> drawing;
  int listed = 0, standard = 0;
  for (uint32_t c = 0xF000; c <= 0xF0FF; ++c) {
    // The start value 7 is neither 0 nor 1. A call that left it alone for an unlisted code would
    // count as listed and upset the totals.
    int32_t found = 7;
    uint16_t d = Zyl2NxEngCodePt(static_cast<uint16_t>(c), found);
    if (!found) {
      EXPECT_EQ(d, 0) << std::hex << c;
      continue;
    }
    ++listed;
    EXPECT_TRUE(drawing.insert(d).second) << "drawing code used twice: " << std::hex << d;
    // Targets in this range are private codes and the others are standard characters. Of the 45
    // listed codes 23 are standard, which leaves 22 here.
    if (d >= 0xF000 && d <= 0xF034) continue;
    ++standard;
  }
  EXPECT_EQ(listed, 45);
  EXPECT_EQ(standard, 23);
  struct {
    uint16_t legacy, drawing;
  } samples[] = {{0xF020, 0x2220}, {0xF038, 0x232D}, {0xF048, 0x00B7},
                 {0xF049, 0xF000}, {0xF073, 0xF034}, {0xF025, 0xF010}};
  for (auto s : samples) {
    int32_t found = 0;
    EXPECT_EQ(Zyl2NxEngCodePt(s.legacy, found), s.drawing);
    EXPECT_EQ(found, 1);
  }
  int32_t found = 1;
  EXPECT_EQ(Zyl2NxEngCodePt(0xF023, found), 0);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(Zyl2NxEngCodePt(0x0041, found), 0);
}

TEST(EngineeringSymbols, StringReplacesOnlyTheCountedUnits) {
  uint16_t units[] = {0x0041, 0xF038, 0xF023, 0xF061};
  EXPECT_EQ(Zyl2NxEngCodePtString(units, -5), 0);
  EXPECT_EQ(units[1], 0xF038);
  EXPECT_EQ(Zyl2NxEngCodePtString(units, 1), 0);
  // Three units are looked at, but only 0xF038 is listed, so the result counts replacements and
  // not units read.
  EXPECT_EQ(Zyl2NxEngCodePtString(units, 3), 1);
  EXPECT_EQ(units[1], 0x232D);
  EXPECT_EQ(units[2], 0xF023);
  EXPECT_EQ(units[3], 0xF061);  // beyond the count
  kovtrace::Clear("ZylAPIAccess2");
  Zyl2NxEngCodePtString(units, 0);
  EXPECT_EQ(kovtrace::Lines("ZylAPIAccess2"),
            (std::vector<std::string>{"--> Zyl2NxEngCodePtString", "<-- Zyl2NxEngCodePtString"}));
}

TEST(ZylStringTest, ConvertsFromLegacyByteOrderAndStopsAt256) {
  ZylString s;
  const unsigned char ab[] = {0x00, 0x41, 0x00, 0x42, 0x00, 0x00};
  std::memcpy(s.GetUCSTRING(), ab, sizeof ab);
  EXPECT_EQ(s.GetKovUnicodeString(), u"AB");
  EXPECT_EQ(s.GetLength(), 2);

  ZylString full;
  std::vector<uint16_t> many(300, 0x0061);
  put_raw(full, many);
  EXPECT_EQ(full.GetKovUnicodeString().size(), 256u);
  EXPECT_EQ(full.GetLength(), 256);

  // A raw buffer with no zero anywhere still converts only 256 units.
  ZylString unterminated;
  // Equal bytes make every unit 0x4141 in either byte order, so the count depends only on where
  // the conversion stops.
  std::memset(unterminated.GetUCSTRING(), 0x41, ZylString::kRawUnits * 2);
  EXPECT_EQ(unterminated.CharCount(0x4141), 256);
}

TEST(ZylStringTest, SearchesAndEditsStayWithinTheCount) {
  ZylString s;
  put_raw(s, ascii("abcabcabca"));
  // An end past the text is pulled back to the last unit, index 9, which gives seven units. A
  // negative start is not pulled up in the same way but gives an empty string.
  EXPECT_EQ(s.GetKovUnicodeString(3, 100), u"abcabca");
  EXPECT_EQ(s.GetKovUnicodeString(5, 4), u"");
  EXPECT_EQ(s.GetKovUnicodeString(-1, 3), u"");
  EXPECT_EQ(s.CharCount('a'), 4);
  EXPECT_EQ(s.GetIndex('c'), 2);
  EXPECT_EQ(s.GetNext(3, 'c'), 5);
  EXPECT_EQ(s.GetNext(9, 'c'), -1);
  // Here a negative start does count as 0, so the b at index 1 is found.
  EXPECT_EQ(s.GetNext(-4, 'b'), 1);
  s.ConvertCharAt(10, 'z');
  s.ConvertCharAt(-1, 'z');
  EXPECT_EQ(s.GetKovUnicodeString(), u"abcabcabca");
  s.ConvertCharAt(9, 'z');
  s.ConvertChar('b', 'B');
  EXPECT_EQ(s.GetKovUnicodeString(), u"aBcaBcaBcz");
  // The raw buffer holds a unit 0 after the text; searches never see it.
  EXPECT_EQ(s.CharCount(0), 0);
}

TEST(ZylStringTest, AnchorsAndSymbolsAreConvertedInPlace) {
  ZylString s;
  put_raw(s, {0x0041, zylcode::kAnchor, 0xF038, 0xF023});
  kovtrace::Clear("ZylAPIAccess2");
  s.ConvertZylAnchors();
  EXPECT_EQ(kovtrace::Lines("ZylAPIAccess2").front(), "--> ZylString::ConvertZylAnchors");
  EXPECT_EQ(s.ConvertKovTextEngSymbols(), 1);
  EXPECT_EQ(s.GetKovUnicodeString(), (std::u16string{u'A', 0xF700, 0x232D, 0xF023}));
  // A second pass changes nothing, because 0x232D is no longer a legacy code and 0xF023 has no
  // mapping.
  EXPECT_EQ(s.ConvertKovTextEngSymbols(), 0);
}

TEST(ZylStringTest, VisibilityIsReadFromTheRawUnit) {
  ZylString s;
  put_raw(s, {0xF700, 0x0041, 0xF70F, 0xF023, 0xF716, 0xF702});
  // The high codes are not all alike: 0xF702 and 0xF70F are visible, while 0xF700, 0xF716 and
  // 0xF023 are not.
  const bool expected[] = {false, true, true, false, false, true};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(s.VisibleZylChar(i), expected[i]) << i;
  EXPECT_FALSE(s.VisibleZylChar(-1));
  EXPECT_FALSE(s.VisibleZylChar(ZylString::kRawUnits));
}

TEST(ZylStringTest, GdtFrames) {
  const uint16_t b1 = zylcode::kBoxStart1, e = zylcode::kBoxEnd;
  // The length covers the start and end marks. In the two-row case three units, a blank and four
  // units give 8, with kind 2. If the second box has no symbol, only the first counts, with length
  // 3 and kind 1. Kind 2 also stands for a frame opened by kFrameStart, so it does not by itself
  // mean two rows.
  struct Case {
    const char* what;
    std::vector<uint16_t> units;
    int32_t start, index, length, kind;
  } cases[] = {
      {"one row at the end", {b1, 0x2316, 'A', 'B', e}, 0, 0, 5, 1},
      {"one row, blanks before the symbol", {'x', b1, ' ', 0x2316, e, 'y'}, 0, 1, 4, 1},
      {"two rows", {b1, 0xF038, e, ' ', b1, 0xF020, '1', e}, 0, 0, 8, 1 + 1},
      {"second box without symbol", {b1, 0xF038, e, ' ', b1, 'q', e}, 0, 0, 3, 1},
      {"box without symbol", {b1, 'A', e}, 0, -1, 0, 0},
      {"unclosed box", {b1, 0x2316, 'A'}, 0, -1, 0, 0},
      {"0xF023 frame", {'a', zylcode::kFrameStart, 'b', zylcode::kDoubleEnd}, 0, 1, 3, 2},
      {"0xF023 without an end is passed over",
       {zylcode::kFrameStart, 'b', b1, 0x2316, e}, 0, 2, 3, 1},
      {"start past the count", {b1, 0x2316, e}, 3, -1, 0, 0},
  };
  for (const Case& c : cases) {
    ZylString s;
    put_raw(s, c.units);
    // The value 99 shows that a failed search sets both outputs to 0 and does not leave them
    // untouched.
    int32_t length = 99, kind = 99;
    EXPECT_EQ(s.GetNextGDT(c.start, length, kind), c.index) << c.what;
    EXPECT_EQ(length, c.length) << c.what;
    EXPECT_EQ(kind, c.kind) << c.what;
  }
}

TEST(ZylStringTest, GdtSearchTracesItsResult) {
  ZylString s;
  put_raw(s, {'a', zylcode::kBoxStart1, 0x2316, zylcode::kBoxEnd});
  kovtrace::Clear("ZylAPIAccess2");
  int32_t length = 0, kind = 0;
  s.GetNextGDT(0, length, kind);
  EXPECT_EQ(kovtrace::Lines("ZylAPIAccess2"),
            (std::vector<std::string>{"--> ZylString::GetNextGDT",
                                      "<-- ZylString::GetNextGDT - GD&T FOUND, index = 1"}));
  kovtrace::Clear("ZylAPIAccess2");
  // Index 2 lies behind the start mark at 1, so the rest of the frame is not recognised.
  s.GetNextGDT(2, length, kind);
  EXPECT_EQ(kovtrace::Lines("ZylAPIAccess2").back(), "<-- ZylString::GetNextGDT - NO GD&T FOUND");
}

std::vector<unsigned char> bytes_of(VexioString& v, int units) {
  const unsigned char* b = reinterpret_cast<const unsigned char*>(v.GetUCSTRING());
  return std::vector<unsigned char>(b, b + 2 * units);
}

TEST(VexioStringTest, StoresLegacyByteOrderWithLineBreaks) {
  VexioString v;
  const uint16_t text[] = {0x0061, 0x000A, 0x0062};
  // The line feed 0x000A is stored as 0xF700, and the fourth unit read back is the terminator.
  v.ConvertToUniCode(3, text);
  EXPECT_EQ(bytes_of(v, 4), (std::vector<unsigned char>{0x00, 0x61, 0xF7, 0x00, 0x00, 0x62, 0, 0}));
  // A shorter text afterwards is still ended by a unit 0.
  v.ConvertToUniCode(1, text + 2);
  EXPECT_EQ(bytes_of(v, 2), (std::vector<unsigned char>{0x00, 0x62, 0, 0}));
  // A count of zero or less keeps the previous text; it does not empty the buffer.
  v.ConvertToUniCode(0, text);
  v.ConvertToUniCode(-3, text);
  EXPECT_EQ(bytes_of(v, 2), (std::vector<unsigned char>{0x00, 0x62, 0, 0}));
}

TEST(VexioStringTest, LongTextIsCutWithATraceAndStaysTerminated) {
  std::vector<uint16_t> text(1000, 0x0041);
  VexioString v;
  kovtrace::Clear("ZylAPIAccess3");
  v.ConvertToUniCode(static_cast<int32_t>(text.size()), text.data());
  auto b = bytes_of(v, kZylTextUnits);
  // Index 255 is the last unit kept, so the terminator takes index 256, outside the 256 units of
  // text.
  EXPECT_EQ(b[2 * 255 + 1], 0x41);
  EXPECT_EQ(b[2 * 256], 0);
  EXPECT_EQ(b[2 * 256 + 1], 0);
  for (std::size_t i = 2 * 257; i < b.size(); ++i) ASSERT_EQ(b[i], 0) << i;
  EXPECT_EQ(kovtrace::Lines("ZylAPIAccess3"),
            (std::vector<std::string>{"VexioString::ConvertToUniCode: text of 1000 units cut to 256"}));
}

// Code that is handed the object's address can use it as the buffer only while the buffer is the
// first member. A member placed before it would break the address checks, and a virtual function
// would break the standard layout.
TEST(TextObjects, BufferIsAtTheObjectsAddress) {
  ZylString s;
  VexioString v;
  EXPECT_EQ(static_cast<void*>(s.GetUCSTRING()), static_cast<void*>(&s));
  EXPECT_EQ(static_cast<void*>(v.GetUCSTRING()), static_cast<void*>(&v));
  static_assert(std::is_standard_layout_v<ZylString> && std::is_standard_layout_v<VexioString>);
}

}  // namespace
