// Import of legacy notes: drawing texts and GD&T annotations with the
// note's colour and show flag.
#include "import_fixture.h"
#include "kovdrafting_texts.h"

namespace {

using namespace importfx;

class TextImport : public ImportTest {};

// The character height is fixed at 2.5 because the anchor offsets expected after an import are
// multiples of it. The pair x, y is the note's whole coordinate list.
zyl::Element note(int32_t subtype, const std::u16string& text, double x = 10, double y = 20) {
  zyl::Element e = element(zyl::kTypeText, subtype, {x, y});
  e.text = text;
  e.params.ChrHeight = 2.5f, e.params.ChrWidth = 1.785715f;
  e.params.HzSpace = 2.5f, e.params.VtSpace = 3.75f;
  return e;
}

// A note holding one GD&T frame between two texts.
const std::u16string kFramed = std::u16string(u"AB") +
                               std::u16string{0xF704, 0x2316, 0xF702, u'1', 0xF703} + u"CD";

TEST_F(TextImport, EverySubtypeOfANoteMakesItsText) {
  view();
  // The last digit of the subtype goes into the text, so 10 gives N0 and 11 gives N1. N0 therefore
  // occurs twice, and the checks below rely on the texts coming back in the order the notes were
  // added.
  for (int32_t sub : {0, 2, 10, 11}) {
    std::u16string text(1, u'N');
    text += static_cast<char16_t>(u'0' + sub % 10);
    zyl::Add(note(sub, text));
  }
  zyl::Add(note(1, u"not a note subtype"));
  KovDrawing* d = Import();
  auto texts = of<KovDrwText>(View(d));
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[0]->Text(), u"N0");
  EXPECT_EQ(texts[1]->Text(), u"N2");
  EXPECT_EQ(texts[2]->Text(), u"N0");
  EXPECT_EQ(texts[3]->Text(), u"N1");
  // Origin in mm, moved by the anchor shifts of a bottom-left single line.
  EXPECT_NEAR(texts[0]->x, 10 + 0.12 * 2.5, 1e-6);
  EXPECT_NEAR(texts[0]->y, 20 - 0.125 * 2.5, 1e-6);
  EXPECT_EQ(texts[0]->anchor, 3);
  EXPECT_NEAR(texts[0]->At(1).size, 2.5, 1e-6);
}

TEST_F(TextImport, ANoteWithAFrameGivesThreeObjectsInTheNotesColour) {
  // Half of 255 is 127.5, and the expected 127 means the fraction is dropped. The index 3 has to
  // match the note's colour below.
  zyl::Current().colours[3][0] = 50;  // 50 % red: 127
  view();
  zyl::Element e = note(0, kFramed);
  e.colour = 3;
  zyl::Add(e);
  KovDrawing* d = Import();
  KovDrwView* v = View(d);
  auto texts = of<KovDrwText>(v);
  auto gdts = of<KovDrwGDT>(v);
  ASSERT_EQ(texts.size(), 2u);
  ASSERT_EQ(gdts.size(), 1u);
  EXPECT_EQ(texts[0]->Text(), u"AB");
  EXPECT_EQ(texts[1]->Text(), u"CD");
  // The 0xF702 inside the frame splits it into a box with the symbol 0x2316 and a box with the 1.
  ASSERT_EQ(gdts[0]->boxes.size(), 2u);
  EXPECT_EQ(gdts[0]->boxes[0].symbol, 13);
  for (KovDrwObject* o : std::vector<KovDrwObject*>{texts[0], gdts[0], texts[1]})
    EXPECT_EQ(o->Graphics().red, 127) << o->Kind();
  // A text also holds its colour in packed form, so checking Graphics() alone would miss a wrong
  // value there.
  for (KovDrwText* t : texts) {
    int r, g, b, a;
    DecodeRGB(t->colour, r, g, b, a);
    EXPECT_EQ(r, 127);
    EXPECT_EQ(a, 255) << "the fourth component is kept";
  }
}

TEST_F(TextImport, AHiddenNoteHidesEveryObjectMade) {
  view();
  zyl::Element e = note(0, kFramed);
  e.show = 0;
  zyl::Add(e);
  KovDrawing* d = Import();
  KovDrwView* v = View(d);
  std::vector<KovDrwObject*> made;
  for (auto* t : of<KovDrwText>(v)) made.push_back(t);
  for (auto* g : of<KovDrwGDT>(v)) made.push_back(g);
  ASSERT_EQ(made.size(), 3u);
  for (KovDrwObject* o : made) {
    bool hidden = false;
    // The notification may stand anywhere among the object's others, so the whole list is
    // searched.
    for (const KovNotification& n : o->Notifications())
      hidden = hidden || n.kind == "KovModifyShowAttribut";
    EXPECT_TRUE(hidden) << o->Kind();
    EXPECT_EQ(o->Graphics().show, 0) << o->Kind();
  }
}

TEST_F(TextImport, ANoteTheLibraryGivesNoTextForMakesNothing) {
  view();
  zyl::Add(element(zyl::kTypeText, 0, {}));  // no origin: the library refuses it
  KovDrawing* d = Import();
  EXPECT_TRUE(of<KovDrwText>(View(d)).empty());
  // An empty view could also mean the note was never reached. The two trace lines show that
  // processing was entered and left.
  EXPECT_TRUE(has_line("ZylImport2", "--> ZylImportableText::ProcessElement"));
  EXPECT_TRUE(has_line("ZylImport2", "<-- ZylImportableText::ProcessElement"));
}

TEST_F(TextImport, AnOverlongNoteIsCutAtTheBuffer) {
  view();
  zyl::Add(note(0, std::u16string(400, u'x')));
  KovDrawing* d = Import();
  auto texts = of<KovDrwText>(View(d));
  // A single text also shows that the 144 units over the limit are dropped, not carried into a
  // second one.
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]->Text(), std::u16string(256, u'x')) << "the converted text holds 256 units";
}

}  // namespace
