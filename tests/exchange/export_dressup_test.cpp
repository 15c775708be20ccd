// Section callouts and centre lines: the legacy lines, arrow annotations and
// texts they give.
#include <cmath>

#include "export_fixture.h"
#include "kovdrafting_texts.h"

namespace {

using exportfx::ExportTest;

// Runs the centre line and section callout exportables against a legacy model in memory and checks
// which elements stay and which calls made them. StartLegacy has to come first, since it installs
// the current wrapper, opens a model with an active view and empties the call record; SetView then
// precedes ProcessElement. Results are read back through Live, which leaves out erased elements,
// and through the recorded calls. The last test instead sends a drawing through the whole
// converter and counts the elements in the written file.
TEST_F(ExportTest, CentreLineGivesACrossOfTwoLines) {
  StartLegacy();
  KovDrwView* v = AddView();
  auto* c = drawing_->Make<KovDrwCenterLine>(10.0, 20.0, 5.0, 2.0);
  c->SetColor(0, 0, 255);
  ZylExportableCenterLine e(c);
  e.SetView(v);
  e.ProcessElement();
  auto lines = Live(2);
  ASSERT_EQ(lines.size(), 2u);
  // Each line reaches 5 + 2 = 7 to both sides of the centre (10, 20): x runs from 3 to 17 here,
  // and y from 13 to 27 on the second line. Only the end points are compared, not the reals after
  // them.
  EXPECT_EQ(std::vector<double>(lines[0].reals.begin(), lines[0].reals.begin() + 4),
            (std::vector<double>{3, 20, 17, 20}));
  EXPECT_EQ(std::vector<double>(lines[1].reals.begin(), lines[1].reals.begin() + 4),
            (std::vector<double>{10, 13, 10, 27}));
  for (const auto& l : lines) {
    EXPECT_EQ(l.style, 4);
    EXPECT_EQ(l.colour, 100);  // blue: 100 percent proposes 100
  }
  EXPECT_TRUE(Live(1).empty());  // the temporary points are erased
  // The colour is matched once the horizontal line's reals and width class
  // are known, before it is stored; the vertical line keeps that colour.
  std::vector<std::string> order;
  // One colour match may ask the table many times, so a run of pcclrt calls is folded into one
  // name and the expected order does not depend on how far the search went.
  for (const auto& k : calls_)
    if (k.name != "pcclrt" || order.empty() || order.back() != "pcclrt") order.push_back(k.name);
  const std::vector<std::string> expected = {"stoelm", "stoelm", "line",   "wdtmod", "pcclrt",
                                             "stoelm", "erasee", "erasee", "stoelm", "stoelm",
                                             "line",   "wdtmod", "stoelm", "erasee", "erasee"};
  EXPECT_EQ(order, expected);
  // A centre line whose lists are empty stores nothing.
  struct Empty : KovDrwObject, KovIDrwCenterLine {
    explicit Empty(KovDrawing* d) : KovDrwObject(d, "empty") {}
    // One value in one of the six lists is not enough for an end point, so not even the temporary
    // points may be stored.
    void GetFirstQuery(std::vector<double> lists[6]) const override { lists[0] = {1}; }
    void GetSecondQuery(std::vector<double>& l) const override { l.clear(); }
  };
  calls_.clear();
  ZylExportableCenterLine none(drawing_->Make<Empty>());
  none.SetView(v);
  none.ProcessElement();
  EXPECT_EQ(Count("stoelm"), 0u);
}

struct Callout {
  KovDrwSectionCallout* callout;
  KovDrwText* first;
};

// The arrow angle is in degrees, while AddView takes its angle in radians. Without second_text,
// texts[1] is left as the callout's constructor set it.
Callout MakeCallout(KovDrawing* d, double angle, bool second_text) {
  auto* c = d->Make<KovDrwSectionCallout>();
  c->arrows[0] = d->Make<KovDrwMarkupArrow>(0.0, 0.0, 10.0, angle);
  c->arrows[1] = d->Make<KovDrwMarkupArrow>(50.0, 0.0, 10.0, angle);
  auto* t1 = d->Make<KovDrwText>(1.0, 1.0, KovUnicodeString(u"A"));
  c->texts[0] = t1;
  if (second_text) c->texts[1] = d->Make<KovDrwText>(51.0, 1.0, KovUnicodeString(u"A"));
  return {c, t1};
}

TEST_F(ExportTest, SectionCalloutGivesLineArrowsAndTexts) {
  // The tail lies 10 back from the arrow's point, against its direction, and turns with the view.
  // In the second case an arrow at 0 degrees has its tail at (-10, 0) in the view, which the
  // quarter turn takes to (0, -10) on the sheet.
  struct Case {
    double view_angle, arrow_angle;
    double dx, dy;  // the tail T - S
  } cases[] = {{0, 90, 0, -10}, {M_PI / 2, 0, 0, -10}, {0, 0, -10, 0}};
  for (const Case& k : cases) {
    StartLegacy();
    KovDrwView* v = AddView(0, 0, 1, k.view_angle);
    Callout c = MakeCallout(drawing_.get(), k.arrow_angle, true);
    c.first->SetColor(255, 0, 0);
    ZylExportableSectionLine e(c.callout);
    e.SetView(v);
    e.ProcessElement();
    auto lines = Live(2);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].style, 4);
    // The line runs between the tails T1 and T2.
    double s1[2] = {0, 0}, s2[2], p2[2] = {50, 0};
    // The first arrow sits at the view origin, which stays at (0, 0) under any turn, so only the
    // second needs converting. With the quarter turn (50, 0) becomes (0, 50), and the line runs
    // from (0, -10) to (0, 40).
    KovDrwCoordConverter(v).ViewToSheet(p2, s2);
    EXPECT_NEAR(lines[0].reals[0], s1[0] + k.dx, 1e-11);
    EXPECT_NEAR(lines[0].reals[1], s1[1] + k.dy, 1e-11);
    EXPECT_NEAR(lines[0].reals[2], s2[0] + k.dx, 1e-11);
    EXPECT_NEAR(lines[0].reals[3], s2[1] + k.dy, 1e-11);
    EXPECT_EQ(lines[0].id.second, e.stored.second);
    EXPECT_TRUE(Live(1).empty());
    auto made = CallsOf("maktxt");
    ASSERT_EQ(made.size(), 4u);
    // Both arrows are made before the two texts, so entries 0 and 1 are arrows and 2 and 3 are
    // texts.
    EXPECT_EQ(made[0].ints[1], 3018);
    EXPECT_EQ(made[2].ints[0], 1);
    EXPECT_EQ(made[2].ints[1], 1002);
    auto headers = CallsOf("replch");
    ASSERT_EQ(headers.size(), 2u);
    // Only the first text was given a colour, so an equal, non-zero word in both headers shows
    // that the second text takes its value from the first.
    EXPECT_EQ(headers[0].ints[5], headers[1].ints[5]);
    EXPECT_NE(headers[0].ints[5], 0);
  }
}

TEST_F(ExportTest, CalloutTextWithoutColourAndCalloutWithOneText) {
  StartLegacy();
  KovDrwView* v = AddView();
  Callout c = MakeCallout(drawing_.get(), 90, false);
  // A text that has no graphic properties.
  struct Bare : KovDrwObject, KovIDrwText {
    Bare(KovDrawing* d) : KovDrwObject(d, "bare") {}
    void GetBox(KovMathPoint2D&, KovMathPoint2D&, KovMathPoint2D&, KovMathPoint2D&) override {}
    void Move(double, double) override {}
    void SetLink(KovBaseUnknown*, double, int, int, int) override {}
    void SetString(const KovUnicodeString&, int, int) override {}
    void GetString(KovUnicodeString& s) const override { s.assign(1, u'B'); }
    void SetIntegerProperty(int, int, int, int) override {}
    void GetRealProperty(int, int, int, double& v, int& f) const override { v = 0, f = 0; }
    void SetRealProperty(int, int, int, double) override {}
    void SetStringProperty(int, int, int, const std::string&) override {}
    void SetRealParameter(int, double) override {}
    void SetIntegerParameter(int, int) override {}
    void SetTurn(int) override {}
    void SetAngle(double) override {}
    void SetAnchorPoint(int) override {}
    void SetWrapping(int, double) override {}
    void SetFrame(KovIDrwAnnFrame*) override {}
  };
  c.callout->texts[0] = drawing_->Make<Bare>();
  ZylExportableSectionLine e(c.callout);
  e.SetView(v);
  testing::internal::CaptureStdout();
  e.ProcessElement();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "NO COLOR IN FIRST ARROW\n");
  // The bare text gives no position: only the two arrows are made.
  EXPECT_EQ(Count("maktxt"), 2u);

  // Starting again empties the call record, so the counts below belong to this callout alone; the
  // view is part of the drawing and stays usable.
  StartLegacy();
  Callout one = MakeCallout(drawing_.get(), 90, false);
  ZylExportableSectionLine f(one.callout);
  f.SetView(v);
  f.ProcessElement();
  EXPECT_EQ(Count("maktxt"), 3u);
  EXPECT_EQ(Count("replch"), 1u);
}

TEST_F(ExportTest, WalkExportsCalloutsAndCentreLinesOfAView) {
  KovDrwView* v = AddView(5, 5);
  AddEdge<KovPLine>(v, 2, 0.0, 0.0, 1.0, 0.0);
  KovAddCallout(v, MakeCallout(drawing_.get(), 90, true).callout);
  KovAddDressUp(v, drawing_->Make<KovDrwCenterLine>(0.0, 0.0, 1.0, 1.0));
  KovAddDressUp(v, drawing_->Make<Kov2DLine>());  // not a centre line: ignored
  EXPECT_EQ(Export(), S_OK);
  zyl::Model m;
  ASSERT_EQ(zyl::ReadFile(path_, m), 0);
  int lines = 0, texts = 0, arrows = 0;
  for (const auto& e : m.elements) lines += e.type == 2, texts += e.type == 1002, arrows += e.type == 3018;
  // One line from the edge, one from the callout and two from the centre line; the ignored sketch
  // line would make it five.
  EXPECT_EQ(lines, 1 + 1 + 2);
  EXPECT_EQ(texts, 2);
  EXPECT_EQ(arrows, 2);
}

}  // namespace
