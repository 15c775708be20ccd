// The text exportable: text parameters, anchor table, colour and the walk
// that starts a view for texts.
#include "export_fixture.h"
#include "kovdrafting_texts.h"

namespace {

using exportfx::ExportTest;

// Adds the text to the view as an annotation, which is how KovViewTexts and the export's walk find
// it.
KovDrwText* AddText(KovDrawing* d, KovDrwView* v, double x, double y, const KovUnicodeString& s) {
  KovDrwText* t = d->Make<KovDrwText>(x, y, s);
  KovAddAnnotation(v, t);
  return t;
}

TEST_F(ExportTest, TextIsMadeWithItsHeightAnchorAndColour) {
  StartLegacy();
  // With a pure red already at index 30, the export reuses that index, and 30 turns up in the
  // rewritten header below. Components run to 100, so 255 corresponds to 100.
  zyl::Current().colours[30][0] = 100;  // pure red
  KovDrwView* v = AddView(10, 20, 2, 0);
  KovDrwText* t = AddText(drawing_.get(), v, 1, 2, u"AB");
  t->SetRealProperty(7, 0, 0, 3.5);
  t->SetAnchorPoint(5);
  int red = 0;
  EncodeRGB(255, 0, 0, 255, red);
  t->SetParameter(10, red);
  ZylExportableText e(t);
  e.SetView(v);
  e.ProcessElement();
  ASSERT_EQ(Count("maktxt"), 1u);
  const exportfx::Call m = CallsOf("maktxt")[0];
  EXPECT_EQ(std::vector<int32_t>(m.ints.begin(), m.ints.begin() + 3), (std::vector<int32_t>{3, 1002, 0}));
  // The position is in sheet coordinates: origin plus scale times the view position, 10 + 2 * 1 =
  // 12 and 20 + 2 * 2 = 24. The height of 3.5 is not multiplied by the view scale.
  EXPECT_EQ(m.reals[0], 12);
  EXPECT_EQ(m.reals[1], 24);
  EXPECT_EQ(m.reals[2], 3.5f);
  // The remaining sizes follow from the height, 0.7 and 1.5 times it among them. The product is
  // formed in single precision because the comparison is exact.
  EXPECT_EQ(m.reals[3], 0.7f * 3.5f);
  EXPECT_EQ(m.reals[4], 3.5f);
  EXPECT_EQ(m.reals[5], 5.25f);
  EXPECT_EQ(m.ints[3], 2);  // HzPos
  EXPECT_EQ(m.ints[4], 2);  // VPos
  ASSERT_EQ(Count("replch"), 1u);
  EXPECT_EQ(CallsOf("replch")[0].ints, (std::vector<int32_t>{1002, 0, 1, 1, 1, 30, 0, 0}));
  auto texts = Live(1002);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, u"AB");
  EXPECT_EQ(texts[0].colour, 30);
  EXPECT_TRUE(exportfx::has_line("ZylExport2", "--> ZylExportableText::ProcessElement"));
}

TEST(ExportText, AnchorTable) {
  const int32_t expected[11][2] = {{0, 0}, {0, 6}, {0, 2}, {0, 0}, {2, 6}, {2, 2},
                                   {2, 0}, {4, 4}, {4, 2}, {4, 0}, {0, 0}};
  for (int a = 0; a <= 10; ++a) {
    // Starting from -1, a value no anchor yields, shows that both outputs are written even for 0
    // and 10, which lie outside the anchors 1 to 9 and give (0, 0).
    int32_t hz = -1, vp = -1;
    ZylExportAnchor(a, hz, vp);
    EXPECT_EQ(hz, expected[a][0]) << a;
    EXPECT_EQ(vp, expected[a][1]) << a;
  }
}

TEST_F(ExportTest, RedTextProposesIndex53AndEmptyTextIsStillMade) {
  StartLegacy();
  KovDrwView* v = AddView();
  KovDrwText* t = AddText(drawing_.get(), v, 0, 0, u"");
  int red = 0;
  EncodeRGB(255, 0, 0, 255, red);
  t->SetParameter(10, red);
  ZylExportableText e(t);
  e.SetView(v);
  e.ProcessElement();
  // The last pcclrt call is the one that defines the colour. No red was set up in the table here,
  // so index 53 is proposed with red at 100 and the others at 0.
  auto define = CallsOf("pcclrt").back();
  EXPECT_EQ(define.ints, (std::vector<int32_t>{8, 53, 100, 0, 0, 50}));
  auto texts = Live(1002);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_TRUE(texts[0].text.empty());
}

TEST_F(ExportTest, LongTextIsCutNotWrittenPastTheBuffer) {
  StartLegacy();
  KovDrwView* v = AddView();
  AddText(drawing_.get(), v, 0, 0, KovUnicodeString(1000, u'x'));
  ZylExportableText e(KovViewTexts(v)[0]);
  e.SetView(v);
  e.ProcessElement();
  auto texts = Live(1002);
  ASSERT_EQ(texts.size(), 1u);
  // Of the 1000 characters the first 256 are kept, and the text is still stored as one element.
  EXPECT_EQ(texts[0].text.size(), 256u);
}

TEST_F(ExportTest, TextOnlyViewIsStartedAtItsPosition) {
  KovDrwView* v1 = AddView();
  AddEdge<KovPLine>(v1, 2, 0.0, 0.0, 1.0, 0.0);
  // The empty view starts no legacy view but still counts as a position, so the text's view is
  // named 03vu and not 02vu.
  AddView();  // nothing in view 2
  AddText(drawing_.get(), AddView(5, 5), 0, 0, u"N");
  EXPECT_EQ(Export(), S_OK);
  std::vector<std::string> names;
  for (const auto& c : CallsOf("startv")) names.push_back(c.text);
  EXPECT_EQ(names, (std::vector<std::string>{"01vu", "03vu"}));
  EXPECT_EQ(Count("maktxt"), 1u);
}

}  // namespace
