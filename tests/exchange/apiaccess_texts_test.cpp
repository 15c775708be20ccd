// Drawing texts from legacy texts: text parameters, control codes, the
// drawing text of a whole legacy text, GD&T frames, composite boxes and the
// composite texts of notes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "kovdrafting.h"
#include "kovdrafting_texts.h"
#include "kovtrace.h"
#include "zylapiaccess.h"
#include "zylmodel.h"
#include "zyltext.h"

namespace {

// In the conversion cases below LB turns into a newline, or into character properties inside a
// sized section, and SEP into a vertical bar; the other four leave nothing in the text. DEND ends
// a FRAME and also the 0xF714 section.
constexpr uint16_t LB = 0xF700, SEP = 0xF702, BEND = 0xF703, B1 = 0xF704, FRAME = 0xF023,
                   DEND = 0xF715;

// Writes the units high byte first whatever the machine's byte order, so 0xF700 is stored as F7
// 00. The string's buffer must have room for 2 * (size + 1) bytes.
void put_raw(ZylString& s, const std::vector<uint16_t>& units) {
  unsigned char* b = reinterpret_cast<unsigned char*>(s.GetUCSTRING());
  for (std::size_t i = 0; i < units.size(); ++i) {
    b[2 * i] = static_cast<unsigned char>(units[i] >> 8);
    b[2 * i + 1] = static_cast<unsigned char>(units[i] & 0xFF);
  }
  // The end mark is a whole zero unit; a single zero byte would not do, since plain letters have a
  // zero high byte.
  b[2 * units.size()] = b[2 * units.size() + 1] = 0;
}

// Compares whole lines, so leading blanks and odd spellings in an expected trace text must match
// exactly.
bool has_line(const std::string& channel, const std::string& text) {
  for (const std::string& l : kovtrace::Lines(channel))
    if (l == text) return true;
  return false;
}

// A drawing with one view, current on its sheet, and a current wrapper
// object over a model of 25.4 units per inch.
class TextTest : public testing::Test {
 protected:
  // Traces and model state outlive a single test, so both are cleared first; otherwise a line
  // traced by an earlier test could satisfy has_line.
  void SetUp() override {
    zyl::Reset();
    kovtrace::ClearAll();
    Zylapi::CurAPI = &api_;
    drawing_ = std::make_unique<KovDrawing>();
    auto* m = dynamic_cast<KovDrwViewMakeUp*>(drawing_->CreateObject("IID_KovIDftViewMakeUp"));
    makeup_ = m;
    view_ = m->view;
    drawing_->current_sheet->SetCurrentView(view_);
  }
  // api_ dies with the fixture, so the global pointer to it is dropped here. The creation switch
  // is turned off here too, because GdtFrameParse turns it on and would otherwise spoil the tests
  // that follow, even when it stops early at a failed assertion.
  void TearDown() override {
    Zylapi::CurAPI = nullptr;
    KovTextFactory::FailCreations(false);
  }

  KovDrwText* Text(const KovUnicodeString& s, double x = 0, double y = 0) {
    return dynamic_cast<KovDrwText*>(view_->CreateText(x, y, s));
  }
  // A drawing text holding the whole converted text, size 2, converted.
  KovDrwText* Converted(const std::vector<uint16_t>& units) {
    // The drawing text is first filled with the codes still in it; the conversion then edits that
    // text in place. The size must be set before the conversion, because sized sections are
    // expected as multiples of it: 4.0, 1.0 and 1.5 from a base of 2.0.
    ZylString s;
    put_raw(s, units);
    KovDrwText* t = Text(s.GetKovUnicodeString());
    t->SetRealProperty(7, 0, 0, 2.0);
    s.ConvertZylControlChars(t);
    return t;
  }
  // HzSpace equals the height here, which the wrapping test relies on: changing it to 4.0 switches
  // wrapping off. VtSpace less the height, 3.75 - 2.5 = 1.25, is the line gap that the note tests
  // expect.
  static TextData Data() {
    TextData d{};
    d.ChrHeight = 2.5f, d.ChrWidth = 1.785715f, d.HzSpace = 2.5f, d.VtSpace = 3.75f;
    return d;
  }

  Zylapi api_;
  std::unique_ptr<KovDrawing> drawing_;
  KovDrwViewMakeUp* makeup_ = nullptr;
  KovDrwView* view_ = nullptr;
};

// ---------------------------------------------------------------------------

TEST_F(TextTest, ParametersSizeRatioAndTurnFollowTheScaleWord) {
  // SclTurn is read as two bits: bit 0 applies the scale argument, 2.0 here, to the size, and bit
  // 1 sets the turn. Value 3 does both, giving size 5.0 and turn 1.
  struct Case {
    int32_t scl_turn;
    double size, turn;
  } cases[] = {{0, 2.5, 0}, {1, 5.0, 0}, {2, 2.5, 1}, {3, 5.0, 1}};
  for (const Case& c : cases) {
    KovDrwText* t = Text(u"ABC");
    TextData d = Data();
    d.SclTurn = c.scl_turn;
    SetParametersFromZylString(t, d, 0, 2.0, 0);
    EXPECT_NEAR(t->At(1).size, c.size, 1e-6) << c.scl_turn;
    // The ratio is not simply width over height, which would be 1.785715 / 2.5 = 0.714, and it
    // stays 0.8 whether or not the size is scaled.
    EXPECT_NEAR(t->At(3).ratio, 0.8, 1e-6) << c.scl_turn;
    EXPECT_NEAR(t->real_parameters[4], 0.225, 1e-6) << "default spacing";
    // Line spacing follows the scaled size: -0.6875 at size 2.5 and -1.375 at size 5.0.
    EXPECT_NEAR(t->real_parameters[2], -0.275 * c.size, 1e-6) << "line spacing";
    EXPECT_EQ(t->turn, c.turn) << c.scl_turn;
  }
}

TEST_F(TextTest, ParametersAngleJustificationBoldSlantAndBorder) {
  // Angle and slant come in tenths of a degree and are brought into range: 2700 is 270 degrees and
  // is expected as -90, while slant 3700 is 370 degrees and leaves 10. Justifications 0 to 3 map
  // to 1, 2, 3 and 2, so two inputs share a result. Of the box values tried, only 3 takes the
  // border away.
  struct Case {
    int32_t angle, just, slant, box;
    float weight;
    double degrees;
    int justification, slant_degrees, border;
  } cases[] = {
      {2700, 0, 0, 0, 0, -90, 1, 0, 1},  {1800, 1, 3700, 1, 1, 180, 2, 10, 1},
      {0, 2, 0, 2, 0, 0, 3, 0, 1},       {0, 3, 0, 3, 0, 0, 2, 0, 0},
  };
  for (const Case& c : cases) {
    KovDrwText* t = Text(u"AB");
    TextData d = Data();
    d.Angle = c.angle, d.Just = c.just, d.Slant = c.slant, d.LineWt = c.weight;
    SetParametersFromZylString(t, d, 0, 1.0, c.box);
    EXPECT_DOUBLE_EQ(t->angle, c.degrees) << c.angle;
    EXPECT_EQ(t->At(1).ints[13], c.justification) << c.just;
    EXPECT_EQ(t->At(2).ints[0], c.weight != 0 ? 1 : 0) << "bold";
    EXPECT_NEAR(t->real_parameters[3], c.slant_degrees, 1e-9);
    EXPECT_EQ(t->int_parameters[0], c.border) << "box " << c.box;
    EXPECT_EQ(t->int_parameters[1], 0) << "no automatic flip";
  }
}

TEST_F(TextTest, ParametersAnchorAndShifts) {
  const double h = 2.5;
  // Anchors are numbered down the columns: 1 is top left, 3 bottom left, 5 the middle, 7 top right
  // and 9 bottom right. Shifts are fractions of the height, so 0.38 * 2.5 moves the text by 0.95.
  // In the corner rows the vertical shift is 0.125 of the height where the lines argument is 0,
  // and 0.9 where it is 1 or 2.
  struct Case {
    int32_t hz, v, lines;
    int anchor;
    double dx, dy;
  } cases[] = {
      {1, 0, 0, 3, -0.38 * h, -0.125 * h},  // single line, bottom left
      {0, 4, 0, 1, 0.12 * h, 0.125 * h},
      {3, 3, 2, 7, 0.38 * h, 0.9 * h},      // several lines, top right
      {4, 1, 1, 9, -0.12 * h, -0.9 * h},
      {2, 2, 0, 5, 0, 0},
      {1, 9, 0, 5, 0, 0},                   // out of range: middle centre, no shift
  };
  for (const Case& c : cases) {
    KovDrwText* t = Text(u"AB", 10, 20);
    TextData d = Data();
    d.HzPos = c.hz, d.VPos = c.v;
    SetParametersFromZylString(t, d, c.lines, 1.0, 0);
    EXPECT_EQ(t->anchor, c.anchor) << c.hz << "/" << c.v;
    EXPECT_NEAR(t->x, 10 + c.dx, 1e-6) << c.hz << "/" << c.v;
    EXPECT_NEAR(t->y, 20 + c.dy, 1e-6) << c.hz << "/" << c.v;
  }
}

TEST_F(TextTest, ParametersWrappingAndTracedRepairs) {
  KovDrwText* t = Text(u"AB");
  TextData d = Data();
  d.Just = 1, d.Span = 10;
  SetParametersFromZylString(t, d, 0, 2.0, 0);
  EXPECT_EQ(t->wrapping, 1);
  // The width is span times spacing times scale, 10 * 2.5 * 2.0 = 50. The scale counts here
  // although SclTurn is 0, which leaves the character size unscaled.
  EXPECT_NEAR(t->wrapping_width, 10 * 2.5 * 2.0, 1e-6) << "the view scale applies";

  kovtrace::ClearAll();
  t = Text(u"AB");
  // Just and Span are still set from the first part, so only the changed HzSpace can be what turns
  // wrapping off. The negative height is tested in the same call and is expected back as 2.5.
  d.HzSpace = 4.0f;
  d.ChrHeight = -2.5f;
  SetParametersFromZylString(t, d, 0, 1.0, 0);
  EXPECT_EQ(t->wrapping, 0);
  EXPECT_NEAR(t->At(1).size, 2.5, 1e-6);
  // The misspelt word belongs to the expected trace text; correcting it here alone would make the
  // comparison fail.
  EXPECT_TRUE(has_line("ZylAPIAccess3",
                       "     KovDrwFontSize: Zyl Char Height NEGATIVE... convert to POSITITVE value"));
  EXPECT_TRUE(has_line("ZylAPIAccess3",
                       "     KovDrwWrappingOn: NO Zyl Span applied to string - Non default HzSpace"));

  t = Text(u"AB");
  d = Data();
  d.ChrHeight = 0;
  SetParametersFromZylString(t, d, 0, 1.0, 0);
  EXPECT_NEAR(t->At(1).size, 0.1, 1e-9) << "a zero height becomes 0.1";
}

// ---------------------------------------------------------------------------

TEST_F(TextTest, ControlCodesBecomeTheDrawingText) {
  // In the fraction row 0xF70A becomes the slash and the codes around it vanish, so the whole
  // number and numerator end up side by side as 13/4. The 0xF70F row guards the opposite case, a
  // code in the same range that must survive.
  struct Case {
    const char* what;
    std::vector<uint16_t> units;
    KovUnicodeString text;
  } cases[] = {
      {"line break", {'A', 'B', LB, 'C', 'D'}, u"AB\nCD"},
      {"line break before a box", {LB, B1, '1', BEND}, u"\n1"},
      {"fraction", {'1', 0xF707, '3', 0xF70A, '4', 0xF70B, 0xF713}, u"13/4"},
      {"separator and symbol", {'A', SEP, 0xF038}, u"A|\u232D"},
      {"0xF70F is kept", {0xF70F, 'x'}, u"\uF70Fx"},
      {"removed codes", {0xF701, 'a', 0xF716, FRAME, 'b', DEND}, u"ab"},
  };
  for (const Case& c : cases) EXPECT_EQ(Converted(c.units)->Text(), c.text) << c.what;
}

TEST_F(TextTest, ControlCodesSizedSectionsAndFrames) {
  // Double size with one inner break: before it property 6, after it 5.
  KovDrwText* t = Converted({'a', 0xF714, 'b', LB, 'c', DEND});
  // The break inside the sized section is not kept as a newline. It is recorded on its neighbours
  // instead, as property 6 on the character before it and property 5 on the one after, so
  // positions 1 to 3 are a, b and c.
  ASSERT_EQ(t->Text(), u"abc");
  EXPECT_DOUBLE_EQ(t->At(1).size, 2.0);
  EXPECT_DOUBLE_EQ(t->At(2).size, 4.0);
  EXPECT_EQ(t->At(2).ints[6], 1);
  EXPECT_DOUBLE_EQ(t->At(3).size, 4.0);
  EXPECT_EQ(t->At(3).ints[5], 1);

  // Without an inner break 0xF714 leaves the base size 2.0 as it is, unlike the doubled section
  // above; 0xF710 halves the size and 0xF712 takes three quarters of it.
  struct Sized {
    uint16_t open, close;
    double size;
  } sized[] = {{0xF714, DEND, 2.0}, {0xF710, 0xF711, 1.0}, {0xF712, 0xF713, 1.5}};
  for (const Sized& s : sized) {
    t = Converted({s.open, 'x', s.close});
    ASSERT_EQ(t->Text(), u"x");
    EXPECT_DOUBLE_EQ(t->At(1).size, s.size) << std::hex << s.open << " without inner break";
  }

  // Three kinds of section side by side show that each marks its own character only: frame 1 on A,
  // frame 9 on B, and integer property 2 on C.
  t = Converted({B1, 'A', BEND, 0xF70C, 'B', 0xF70D, 0xF708, 'C', 0xF709});
  ASSERT_EQ(t->Text(), u"ABC");
  EXPECT_EQ(t->At(1).frame, 1);
  EXPECT_EQ(t->At(2).frame, 9);
  EXPECT_EQ(t->At(3).ints[2], 1);
  ASSERT_EQ(t->substrings.size(), 2u);
  EXPECT_EQ(t->substrings[0], (std::array<int, 4>{1, 2, 12, 1}));
}

TEST_F(TextTest, WholeTextElement) {
  ZylString s;
  put_raw(s, {'A', 'B', LB, 'C'});
  EXPECT_EQ(s.Drawing(), drawing_.get());
  KovBaseUnknown* made = s.MakeComplexTextElement(5, 6, Data());
  auto* t = dynamic_cast<KovDrwText*>(made);
  ASSERT_NE(t, nullptr);
  // The new element is expected as the last object of the current view, so the call both makes it
  // and adds it.
  EXPECT_EQ(view_->objects.back(), made);
  EXPECT_EQ(t->Text(), u"AB\nC");
  EXPECT_EQ(t->At(1).font, "SSS4");
  auto* frame = dynamic_cast<KovDrwAnnFrame*>(t->frame);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->setting, 0);
  ASSERT_FALSE(t->Notifications().empty());
  EXPECT_EQ(t->Notifications().back().kind, "KovModify");
  EXPECT_TRUE(has_line("ZylAPIAccess3", "*** COMPLEX TEXT CREATED :-) !!! ***"));

  // The view is looked up through the current sheet at call time. Without one the call answers
  // null and leaves a trace line instead of failing harder.
  drawing_->current_sheet->SetCurrentView(nullptr);
  ZylString none;
  put_raw(none, {'A'});
  EXPECT_EQ(none.MakeComplexTextElement(0, 0, Data()), nullptr);
  EXPECT_TRUE(has_line("ZylAPIAccess3", "*** COMPLEX TEXT NOT CREATED :-(  ***"));
}

TEST_F(TextTest, DrawingHandleIsNullOutsideAnyDrawing) {
  // The fixture's drawing has to go before the string is asked, since Drawing looks for an
  // existing drawing by itself. The last check shows the same from the other side: a drawing made
  // later is found without being handed over.
  drawing_.reset();
  ZylString s;
  put_raw(s, {'A'});
  EXPECT_EQ(s.Drawing(), nullptr);
  EXPECT_EQ(s.MakeComplexTextElement(0, 0, Data()), nullptr);
  KovDrawing other;
  EXPECT_EQ(ZylString().Drawing(), &other);
}

// ---------------------------------------------------------------------------

TEST_F(TextTest, GdtFrameParse) {
  // Kind 1 is the symbol box, 2 the value and 3 a datum letter. Rows count from 1 and go up at a
  // line break between frames. A modifier such as 0xF053 moves out of the text into the reference
  // number, and a diameter sign into the diameter field, which is -1 for a value without one.
  struct Box {
    int kind, row, symbol, diameter, reference;
    KovUnicodeString text;
  };
  struct Case {
    const char* what;
    std::vector<uint16_t> units;
    // On success end and error are both 0. On failure error is 1 and end is the index, counted
    // from the start of the text, of the unit where reading stopped: 1 for the FRAME unit after x,
    // 2 for the separator before an empty value. Width is not summed over rows; two rows of three
    // units each give 3.
    int32_t index, width, end, error;
    std::vector<Box> boxes;
  } cases[] = {
      {"value with modifier",
       {B1, 0x2316, SEP, '0', '.', '0', '5', 0xF053, BEND}, 0, 7, 0, 0,
       {{1, 1, 13, 0, 0, u""}, {2, 1, 0, -1, 30, u"0.05"}}},
      {"diameter and two datums",
       {B1, 0xF063, SEP, 0x2300, '0', '.', '1', SEP, 'A', SEP, 'B', BEND}, 0, 9, 0, 0,
       {{1, 1, 1, 0, 0, u""}, {2, 1, 0, 1, 0, u"0.1"}, {3, 1, 0, 0, 0, u"A"},
        {3, 1, 0, 0, 0, u"B"}}},
      {"two rows",
       {B1, 0xF038, SEP, '1', BEND, LB, B1, 0xF020, SEP, '2', BEND}, 0, 3, 0, 0,
       {{1, 1, 5, 0, 0, u""}, {2, 1, 0, -1, 0, u"1"}, {1, 2, 10, 0, 0, u""},
        {2, 2, 0, -1, 0, u"2"}}},
      {"symbol not in the table", {'x', FRAME, 'q', DEND}, 1, 0, 1, 1, {}},
      {"empty value", {B1, 0x2316, SEP, BEND}, 0, 2, 2, 1, {{1, 1, 13, 0, 0, u""}}},
  };
  for (const Case& c : cases) {
    ZylString s;
    put_raw(s, c.units);
    int32_t length = 0, kind = 0;
    int32_t index = s.GetNextGDT(0, length, kind);
    // The FRAME row does not use what GetNextGDT reports: its length is the rest of the text, 4 -
    // 1 = 3, and the assertion below accepts whatever index was found.
    if (c.units[c.index] == FRAME) length = static_cast<int32_t>(c.units.size()) - c.index;
    ASSERT_EQ(index == c.index || c.units[c.index] == FRAME, true) << c.what;
    // Starting at -1, a value no row expects, shows up an output the call forgot to write.
    int32_t width = -1, end = -1, error = -1;
    auto* g = dynamic_cast<KovDrwGDT*>(s.MakeGDTElement(3, 4, c.index, length, width, end, error));
    ASSERT_NE(g, nullptr) << c.what;
    EXPECT_EQ(width, c.width) << c.what;
    EXPECT_EQ(end, c.end) << c.what;
    EXPECT_EQ(error, c.error) << c.what;
    EXPECT_EQ(g->x, 3);
    // This holds for the two error rows as well: a frame that could not be read to its end is
    // still made, returned and added to the view with the boxes read so far.
    EXPECT_EQ(view_->objects.back(), static_cast<KovBaseUnknown*>(g)) << "added to the view";
    ASSERT_EQ(g->boxes.size(), c.boxes.size()) << c.what;
    for (std::size_t k = 0; k < c.boxes.size(); ++k) {
      const Box& e = c.boxes[k];
      const KovDrwGDTBox& b = g->boxes[k];
      EXPECT_EQ(b.kind, e.kind) << c.what << " box " << k;
      EXPECT_EQ(b.row, e.row) << c.what << " box " << k;
      EXPECT_EQ(b.symbol, e.symbol) << c.what << " box " << k;
      // The diameter is compared for value boxes only, so the zeros in the other rows are
      // placeholders and expect nothing.
      if (e.kind == 2) {
        EXPECT_EQ(b.diameter, e.diameter) << c.what << " box " << k;
      }
      EXPECT_EQ(b.reference, e.reference) << c.what << " box " << k;
      EXPECT_EQ(b.text, e.text) << c.what << " box " << k;
    }
  }
  {
    // A frame said to run past the text is read up to the text's end only.
    ZylString s;
    put_raw(s, {B1, 0x2316, SEP, '1'});
    int32_t width = -1, end = -1, error = -1;
    // The length says 1000 but only four units exist. Reading must stop at the last one, index 3,
    // and report the missing end as an error while keeping the symbol and value boxes.
    auto* g = dynamic_cast<KovDrwGDT*>(s.MakeGDTElement(0, 0, 0, 1000, width, end, error));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(error, 1);
    EXPECT_EQ(end, 3);
    EXPECT_EQ(g->boxes.size(), 2u);
  }
  // Stays on until TearDown. With creation refused the call returns null but still writes the
  // width, 0 in place of -1.
  KovTextFactory::FailCreations(true);
  ZylString s;
  put_raw(s, {B1, 0x2316, SEP, '1', BEND});
  int32_t width = -1, end = -1, error = -1;
  EXPECT_EQ(s.MakeGDTElement(0, 0, 0, 5, width, end, error), nullptr);
  EXPECT_EQ(width, 0);
  EXPECT_TRUE(has_line("ZylAPIAccess3", "*** GD&T NOT CREATED :-(  ***"));
}

// ---------------------------------------------------------------------------

TEST_F(TextTest, CompositeBoxOfTwoBoxesSideBySide) {
  // With properties 7 and 15 at 1.0 each character counts as one unit wide and high, so AB covers
  // 0 to 2 and ABC, placed at 2, ends at 5. That gives the common box of 5 by 1 expected below.
  KovDrwText* a = Text(u"AB", 0, 0);
  KovDrwText* b = Text(u"ABC", 2, 0);
  for (KovDrwText* t : {a, b}) {
    t->SetAnchorPoint(3);  // bottom left
    t->SetRealProperty(7, 0, 0, 1.0);
    t->SetRealProperty(15, 0, 0, 1.0);
  }
  KovMathPoint2D bl, br, tl, tr;
  ASSERT_EQ(GetCompositeTextBox({a, b}, bl, br, tl, tr), 0);
  EXPECT_NEAR(bl.x, 0, 1e-9);
  EXPECT_NEAR(bl.y, 0, 1e-9);
  EXPECT_NEAR(tl.x, 0, 1e-9);
  EXPECT_NEAR(tl.y, 1, 1e-9);
  EXPECT_NEAR(br.x, 5, 1e-9);
  EXPECT_NEAR(br.y, 0, 1e-9);
  EXPECT_NEAR(tr.x, 5, 1e-9);
  EXPECT_NEAR(tr.y, 1, 1e-9);

  // Answer 2 is kept for an empty list; 1 means an element that has no text box, be it an arrow or
  // a null entry, and its place in the list does not matter.
  EXPECT_EQ(GetCompositeTextBox({}, bl, br, tl, tr), 2);
  EXPECT_TRUE(has_line("ZylAPIAccess3", " GetCompositeTextBox - Invalid element list -> size = 0"));
  const double p[2] = {0, 0};
  KovBaseUnknown* arrow = view_->CreateArrow(1, p, p);
  EXPECT_EQ(GetCompositeTextBox({a, arrow}, bl, br, tl, tr), 1);
  EXPECT_EQ(GetCompositeTextBox({nullptr, a}, bl, br, tl, tr), 1);
  EXPECT_TRUE(has_line("ZylAPIAccess3", " GetCompositeTextBox - Invalid element in list"));
}

TEST_F(TextTest, CompositeBoxOfAPointSizedElementStaysFinite) {
  auto* g = dynamic_cast<KovDrwGDT*>(KovTextFactory::CreateGDT(nullptr));
  const double flat[5] = {0, 0, 0, 0, 0};
  g->SetTextStyle("f", flat);  // a box of zero size: its edges have no direction
  KovDrwText* t = Text(u"AB", 1, 1);
  KovMathPoint2D bl, br, tl, tr;
  ASSERT_EQ(GetCompositeTextBox({g, t}, bl, br, tl, tr), 0);
  // isfinite turns down NaN as well as infinity, the two results a division by a zero edge length
  // would give.
  for (const KovMathPoint2D& p : {bl, br, tl, tr}) {
    EXPECT_TRUE(std::isfinite(p.x));
    EXPECT_TRUE(std::isfinite(p.y));
  }
}

// ---------------------------------------------------------------------------

TEST_F(TextTest, NotesAreCutAtTheirFrames) {
  // Four corners as x, y pairs, counterclockwise from the lower left; the upper-left one, (0, 5),
  // is where the layout starts.
  const double box[8] = {0, 0, 10, 0, 10, 5, 0, 5};
  const std::vector<uint16_t> frame = {B1, 0x2316, SEP, '1', BEND};
  auto note = [&](std::vector<uint16_t> before, std::vector<uint16_t> after) {
    std::vector<uint16_t> u = before;
    u.insert(u.end(), frame.begin(), frame.end());
    u.insert(u.end(), after.begin(), after.end());
    ZylString s;
    put_raw(s, u);
    return s.MakeComplexText(1, 2, Data(), box);
  };

  ZylString plain;
  put_raw(plain, {'A', 'B'});
  auto one = plain.MakeComplexText(1, 2, Data(), box);
  ASSERT_EQ(one.size(), 1u);
  ASSERT_NE(dynamic_cast<KovDrwText*>(one[0]), nullptr);
  EXPECT_EQ(dynamic_cast<KovDrwText*>(one[0])->Text(), u"AB");

  auto two = note({'A', 'B'}, {});
  ASSERT_EQ(two.size(), 2u);
  auto* t = dynamic_cast<KovDrwText*>(two[0]);
  auto* g = dynamic_cast<KovDrwGDT*>(two[1]);
  ASSERT_NE(t, nullptr);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(t->Text(), u"AB");
  // A note that ends with its frame gets no links at all; the three-piece note below shows that
  // they appear once text follows the frame.
  EXPECT_TRUE(t->links.empty());
  EXPECT_TRUE(g->links.empty());
  EXPECT_EQ(g->font, "SSS4.font");
  EXPECT_NEAR(g->style[0], 2.5 * 1.01, 1e-6);
  EXPECT_EQ(g->anchor_h, 0);
  EXPECT_EQ(g->anchor_v, 1);
  // The line's box starts at the reference point below the note box's
  // upper-left corner: gap 3.75 - 2.5.
  KovMathPoint2D bl, br, tl, tr;
  ASSERT_EQ(GetCompositeTextBox(two, bl, br, tl, tr), 0);
  // The layout takes its place from the note box, not from the point 1, 2 given to
  // MakeComplexText: the next test passes 0, 0 and expects the same 0.625. The top is 5 - 1.25 =
  // 3.75.
  EXPECT_NEAR(tl.x, 0.625, 1e-6);
  EXPECT_NEAR(tl.y, 5 - 1.25, 1e-6);

  auto three = note({'A', 'B'}, {'C', 'D'});
  ASSERT_EQ(three.size(), 3u);
  auto* last = dynamic_cast<KovDrwText*>(three[2]);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->Text(), u"CD");
  // Links run backwards, each piece pointing to the one before it, so the first text has none.
  ASSERT_EQ(last->links.size(), 1u);
  EXPECT_EQ(last->links[0].to, three[1]);
  ASSERT_EQ(dynamic_cast<KovDrwGDT*>(three[1])->links.size(), 1u);
  EXPECT_EQ(dynamic_cast<KovDrwGDT*>(three[1])->links[0].to, three[0]);
  EXPECT_TRUE(dynamic_cast<KovDrwText*>(three[0])->links.empty());
}

TEST_F(TextTest, NoteLinesAreCutAtLineBreaksAroundFrames) {
  const double box[8] = {0, 0, 20, 0, 20, 10, 0, 10};
  const std::vector<uint16_t> frame = {B1, 0x2316, SEP, '1', BEND};
  // Gives the text of each piece and a # for anything that is not a drawing text, so one
  // comparison checks order, kind and wording together.
  auto texts_of = [](const KovListValKovBaseUnknown_var& l) {
    std::vector<KovUnicodeString> out;
    for (KovBaseUnknown* o : l)
      out.push_back(dynamic_cast<KovDrwText*>(o) ? dynamic_cast<KovDrwText*>(o)->Text() : u"#");
    return out;
  };

  // Before the first frame a break stays in the piece; after the last
  // frame the rest is cut at its first break and starts a new line.
  std::vector<uint16_t> u = {'A', 'B', LB, 'C', 'D'};
  u.insert(u.end(), frame.begin(), frame.end());
  u.insert(u.end(), {'E', 'F', LB, 'G', 'H'});
  ZylString s;
  put_raw(s, u);
  auto list = s.MakeComplexText(0, 0, Data(), box);
  ASSERT_EQ(texts_of(list), (std::vector<KovUnicodeString>{u"AB\nCD", u"#", u"EF", u"GH"}));
  KovMathPoint2D bl, br, tl, tr, gbl, gbr, gtl, gtr;
  // The first three pieces form one line, so their common box is what the next line must hang
  // from: its upper-left corner has to meet the lower-left corner of that box.
  ASSERT_EQ(GetCompositeTextBox({list[0], list[1], list[2]}, bl, br, tl, tr), 0);
  ASSERT_EQ(GetCompositeTextBox({list[3]}, gbl, gbr, gtl, gtr), 0);
  EXPECT_NEAR(gtl.x, bl.x, 1e-9) << "the new line starts below the first one";
  EXPECT_NEAR(gtl.y, bl.y, 1e-9);
  EXPECT_NEAR(tl.x, 0.625, 1e-9);
  EXPECT_NEAR(tl.y, 10 - 1.25, 1e-9);

  // Between two frames a break cuts the piece and closes the line.
  u = {'A'};
  u.insert(u.end(), frame.begin(), frame.end());
  u.insert(u.end(), {'B', LB, 'C'});
  u.insert(u.end(), frame.begin(), frame.end());
  ZylString t;
  put_raw(t, u);
  list = t.MakeComplexText(0, 0, Data(), box);
  ASSERT_EQ(texts_of(list), (std::vector<KovUnicodeString>{u"A", u"#", u"B", u"C", u"#"}));
  // The chain is not broken by the new line: C links back to B although they stand on different
  // lines. Each entry is either a text or a frame, so the links are read from whichever cast
  // succeeded.
  for (std::size_t k = 1; k < list.size(); ++k) {
    auto* e = dynamic_cast<KovDrwText*>(list[k]);
    auto* g = dynamic_cast<KovDrwGDT*>(list[k]);
    const auto& links = e ? e->links : g->links;
    ASSERT_EQ(links.size(), 1u) << k;
    EXPECT_EQ(links[0].to, list[k - 1]) << k;
  }
}

TEST_F(TextTest, ARefusedFrameDoesNotStopTheNote) {
  // The frame's first unit is refused: the note goes on after it.
  ZylString s;
  // Only the FRAME unit is used up by the refused frame. Reading resumes at q, and the conversion
  // later drops DEND, which leaves qB as the last text.
  put_raw(s, {'A', FRAME, 'q', DEND, 'B'});
  const double box[8] = {};
  auto list = s.MakeComplexText(0, 0, Data(), box);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(dynamic_cast<KovDrwText*>(list[0])->Text(), u"A");
  EXPECT_NE(dynamic_cast<KovDrwGDT*>(list[1]), nullptr);
  EXPECT_EQ(dynamic_cast<KovDrwText*>(list[2])->Text(), u"qB");
}

TEST_F(TextTest, NotePiecesThePlatformDidNotMakeAreNotRead) {
  // With no current view the texts are not made; their entries stay null
  // and the layout goes on without their boxes.
  drawing_->current_sheet->SetCurrentView(nullptr);
  ZylString s;
  put_raw(s, {'A', B1, 0x2316, SEP, '1', BEND, 'B'});
  const double box[8] = {};
  auto list = s.MakeComplexText(0, 0, Data(), box);
  // Null entries keep their places in the list, so the frame is still found at index 1 between the
  // two missing texts.
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0], nullptr);
  EXPECT_NE(dynamic_cast<KovDrwGDT*>(list[1]), nullptr);
  EXPECT_EQ(list[2], nullptr);
  EXPECT_TRUE(has_line("ZylAPIAccess3", " MakeComplexText - Invalid element in list"));
}

}  // namespace
