// Import of legacy annotations: arrows, balloons, delta composites, text
// lines, delta symbols and the composites imported from their members.
#include <cmath>

#include "import_fixture.h"
#include "kovdrafting_texts.h"
#include "zylimport_texts.h"

namespace {

using namespace importfx;
constexpr double kPi = 3.14159265358979323846;

// Each test fills the legacy model with zyl::Add, calls Import() when the model is complete, and
// then reads the view of the drawing. Where the import rewrites legacy elements in place, the test
// looks them up again through the handles that zyl::Add returned.
class AnnotationImport : public ImportTest {};

// Value-initialised first, so a field not named here is zero and a test sets only those it is
// about, such as Just for the balloons.
TextData params() {
  TextData p{};
  p.ChrHeight = 2.5f, p.ChrWidth = 1.785715f, p.HzSpace = 2.5f, p.VtSpace = 3.75f;
  return p;
}

// A member of a composite: in the view, but not walked by itself.
ZylElmPtr member(zyl::Element e) {
  // Set before the element enters the model: walked by itself, a member would come in a second
  // time beside the import through its composite.
  e.component = true;
  return zyl::Add(std::move(e));
}

ZylElmPtr text_member(const std::u16string& text, double x = 0, double y = 0) {
  zyl::Element e = element(zyl::kTypeText, 0, {x, y});
  e.text = text;
  e.params = params();
  return member(e);
}

// Only handles are stored, so the members must be in the model first. The composite itself is not
// marked as a component and is reached by the walk.
ZylElmPtr composite(int32_t type, int32_t subtype, std::vector<ZylElmPtr> members) {
  zyl::Element e = element(type, subtype, {});
  e.members = std::move(members);
  return zyl::Add(e);
}

double length(const Kov2DLine* l) {
  auto a = xy(l->start), b = xy(l->end);
  return std::hypot(b[0] - a[0], b[1] - a[1]);
}

bool notified(const KovDrwObject* o, const std::string& kind) {
  for (const KovNotification& n : o->Notifications())
    if (n.kind == kind) return true;
  return false;
}

TEST_F(AnnotationImport, ArrowWithoutTextIsAnArrow) {
  view();
  // The first pair of reals is the head and the second the tail, the reverse of the order in which
  // a line runs towards its arrow head.
  zyl::Add(element(3018, 1, {1, 2, 3, 4, 0, 0}));
  KovDrawing* d = Import();
  auto arrows = of<KovDrwArrow>(View(d));
  ASSERT_EQ(arrows.size(), 1u);
  EXPECT_EQ(arrows[0]->symbol, 1);
  EXPECT_NEAR(arrows[0]->tail[0], 3, 1e-12);
  EXPECT_NEAR(arrows[0]->tail[1], 4, 1e-12);
  EXPECT_NEAR(arrows[0]->head[0], 1, 1e-12);
  EXPECT_NEAR(arrows[0]->head[1], 2, 1e-12);
}

TEST_F(AnnotationImport, ArrowTextGetsALeaderWithTheHeadOfItsEndCode) {
  // An ec1 inside the head table picks the head; with ec1 = -1 the second code does, and 2 gives
  // 17. Codes 70 and 80 lie past the last table index, 64, and still give 14, the entry of code 1.
  struct Case {
    int32_t ec1, ec2;
    int head;
  } cases[] = {{70, 80, 14}, {9, 0, 0}, {-1, 2, 17}, {13, 0, 18}, {11, 0, 19}, {17, 0, 15}};
  view();
  for (const Case& c : cases) {
    zyl::Element e = element(3018, 1, {1, 2, 3, 4, 5, 6});
    e.text = u"T";
    e.params = params();
    e.ec1 = c.ec1, e.ec2 = c.ec2;
    zyl::Add(e);
  }
  KovDrawing* d = Import();
  auto texts = of<KovDrwText>(View(d));
  // Texts come in the order of the cases, so the counts must agree before texts[k] is compared
  // with cases[k].
  ASSERT_EQ(texts.size(), std::size(cases));
  for (std::size_t k = 0; k < texts.size(); ++k) {
    ASSERT_EQ(texts[k]->leaders.size(), 1u) << k;
    auto* leader = dynamic_cast<KovDrwLeader*>(texts[k]->leaders[0]);
    ASSERT_NE(leader, nullptr);
    EXPECT_EQ(leader->head_symbol, cases[k].head) << cases[k].ec1 << "/" << cases[k].ec2;
    ASSERT_EQ(leader->points.size(), 1u);
    EXPECT_EQ(leader->points[0].x, 1);
    EXPECT_EQ(leader->points[0].y, 2);
    EXPECT_TRUE(notified(leader, "KovModify"));
  }
  // The leader takes the place of the arrow; an arrow object as well would draw it twice.
  EXPECT_TRUE(of<KovDrwArrow>(View(d)).empty());
}

TEST_F(AnnotationImport, ArrowTextSplitIntoThreeObjectsLeadsFromTheFirstOnly) {
  // The double product 100 x 2.55 falls just short of 255, so truncation gives 254 where rounding
  // would give 255.
  zyl::Current().colours[4][2] = 100;  // blue
  view();
  zyl::Element e = element(3018, 1, {1, 2, 3, 4, 5, 6});
  // The run from 0xF704 to 0xF703 comes in as the KovDrwGDT and cuts the string, which leaves one
  // text before it and one after it.
  e.text = std::u16string(u"AB") + std::u16string{0xF704, 0x2316, 0xF702, u'1', 0xF703} + u"CD";
  e.params = params();
  e.colour = 4;
  e.ec1 = 1;
  zyl::Add(e);
  KovDrawing* d = Import();
  auto texts = of<KovDrwText>(View(d));
  auto gdts = of<KovDrwGDT>(View(d));
  ASSERT_EQ(texts.size(), 2u);
  ASSERT_EQ(gdts.size(), 1u);
  EXPECT_EQ(texts[0]->leaders.size(), 1u);
  EXPECT_TRUE(texts[1]->leaders.empty());
  for (KovDrwObject* o : std::vector<KovDrwObject*>{texts[0], gdts[0], texts[1]})
    EXPECT_EQ(o->Graphics().blue, 254) << o->Kind();  // 100 x 2.55 truncated
}

TEST_F(AnnotationImport, BalloonPlacesItsTextInItsCircle) {
  // The radius is divided by the view scale: 10 / 2 = 5. A left or right text sits at the side of
  // the square inscribed in the circle, r / sqrt(2) from the centre, moved 1.25 inwards: 100 -
  // 7.071 + 1.25 = 94.179 for r = 10, and 100 + 3.536 - 1.25 = 102.286 for r = 5. The 1.25 is the
  // same at scale 1 and scale 2.
  struct Case {
    int32_t just;
    double scale, radius, x;
  } cases[] = {
      {1, 2, 5, 100},                                    // centred, radius halved
      {0, 1, 10, 100 - 10 / std::sqrt(2.0) + 1.25},      // left
      {2, 2, 5, 100 + 5 / std::sqrt(2.0) - 1.25},        // right
  };
  for (const Case& c : cases) {
    // Without a fresh model the balloons of the earlier cases would be counted again below.
    zyl::Reset();
    view(0, 0, c.scale);
    zyl::Element circle = element(3, 0, {100, 50, 10, 0, 2 * kPi});
    ZylElmPtr k = member(circle);
    zyl::Element t = element(zyl::kTypeText, 0, {0, 0});
    t.text = u"7";
    t.params = params();
    t.params.Just = c.just;
    ZylElmPtr tx = member(t);
    composite(3018, 2, {tx, k});
    KovDrawing* d = Import();
    ASSERT_NE(d, nullptr);
    // The import writes the new radius and text origin into the legacy members themselves, so they
    // are checked through the handles.
    EXPECT_DOUBLE_EQ(zyl::Find(k)->reals[2], c.radius) << c.just;
    EXPECT_NEAR(zyl::Find(tx)->reals[0], c.x, 1e-9) << c.just;
    EXPECT_DOUBLE_EQ(zyl::Find(tx)->reals[1], 50);
    EXPECT_EQ(of<KovDrwText>(View(d)).size(), 1u) << "members imported";
    EXPECT_EQ(of<Kov2DCircle>(View(d)).size(), 1u);
  }
}

TEST_F(AnnotationImport, DeltaCompositeMovesItsTextOntoTheDelta) {
  view();
  ZylElmPtr delta = member(element(2002, 2, {30, 40, 0, 0, 25.4}));
  ZylElmPtr tx = text_member(u"A");
  composite(3018, 3, {tx, delta});
  ZylElmPtr lone = text_member(u"B");
  composite(3018, 3, {lone});
  KovDrawing* d = Import();
  const zyl::Element* t = zyl::Find(tx);
  EXPECT_EQ(t->reals[0], 30);
  EXPECT_EQ(t->reals[1], 40);
  EXPECT_EQ(t->params.HzPos, 2);
  EXPECT_EQ(t->params.VPos, 2);
  auto texts = of<KovDrwText>(View(d));
  ASSERT_EQ(texts.size(), 1u) << "a composite without delta imports nothing";
  EXPECT_EQ(texts[0]->Text(), u"A");
  EXPECT_EQ(of<Kov2DCircle>(View(d)).size(), 5u) << "the delta's arcs";
}

TEST_F(AnnotationImport, TextLineTurnsItsTextsWithTheView) {
  view();
  ZylElmPtr a = text_member(u"A"), b = text_member(u"B");
  ZylElmPtr l = member(element(2, 0, {0, 0, 1, 1}));
  // The line stands between the texts: the turn has to go on past a member that is not a text, and
  // the line is still imported.
  composite(3018, 4, {a, l, b});
  KovDrawing* d = Import();
  EXPECT_EQ(zyl::Find(a)->params.SclTurn, 3);
  EXPECT_EQ(zyl::Find(b)->params.SclTurn, 3);
  auto texts = of<KovDrwText>(View(d));
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0]->turn, 1);
  EXPECT_EQ(lines(View(d)).size(), 1u);
}

TEST_F(AnnotationImport, CompositeTextsImportTheirShownMembers) {
  view();
  // Of the three members only the shown line may arrive, so three composites give three lines. The
  // hidden line and the handle {1, 0} add nothing and must not stop the import.
  for (int32_t sub : {1, 2, 3}) {
    ZylElmPtr l = member(element(2, 0, {0, 0, 10.0 * sub, 0}));
    zyl::Element hidden = element(2, 0, {0, 0, 1, 1});
    hidden.show = 0;
    ZylElmPtr h = member(hidden);
    composite(3014, sub, {l, h, ZylElmPtr{1, 0}});
  }
  KovDrawing* d = Import();
  auto ls = lines(View(d));
  ASSERT_EQ(ls.size(), 3u);
  EXPECT_TRUE(has_line("ZylImport2", "--> ZylImportableCSL::ProcessElement"));
  EXPECT_TRUE(has_line("ZylImport2", "--> ZylImportableTOAC::ProcessElement"));
  EXPECT_TRUE(has_line("ZylImport2", "--> ZylImportableTextTable::ProcessElement"));
}

TEST_F(AnnotationImport, DeltaSymbolOfOneLineAndFiveArcs) {
  view();
  // The figures are shares of the last real, 25.4: the line is 0.37 x 25.4 = 9.398 long, starts
  // half of that, 4.699, left of the origin and lies 0.13 x 25.4 = 3.302 below it.
  zyl::Add(element(2002, 2, {50, 60, 0, 0, 25.4}));
  KovDrawing* d = Import();
  auto ls = lines(View(d));
  auto arcs = of<Kov2DCircle>(View(d));
  ASSERT_EQ(ls.size(), 1u);
  ASSERT_EQ(arcs.size(), 5u);
  EXPECT_NEAR(length(ls[0]), 9.398, 1e-9);
  EXPECT_NEAR(xy(ls[0]->start)[1], 60 - 3.302, 1e-9);
  EXPECT_NEAR(xy(ls[0]->start)[0], 50 - 4.699, 1e-9);
  EXPECT_NEAR(arcs[1]->radius, 25.4, 1e-9);
  EXPECT_NEAR(arcs[2]->cy, 60 + 2.032, 1e-9);
  // The rounded literal matters: 4.71239 is about 1e-6 above 3 pi / 2, so 1.5 * kPi would fail at
  // this tolerance.
  EXPECT_NEAR(arcs[4]->end_angle, 4.71239, 1e-12);
}

TEST_F(AnnotationImport, DeltaSymbolStaysUprightInATurnedView) {
  view(0, 0, 1, u"V1", zyl::kTypeMainView, 0, 1);  // view turned by 90 degrees
  zyl::Add(element(2002, 2, {50, 60, 0, 0, 25.4}));
  KovDrawing* d = Import();
  auto ls = lines(View(d));
  auto arcs = of<Kov2DCircle>(View(d));
  ASSERT_EQ(ls.size(), 1u);
  ASSERT_EQ(arcs.size(), 5u);
  auto a = xy(ls[0]->start), b = xy(ls[0]->end);
  // In the coordinates of the turned view the line runs along y, which the turn of the view makes
  // level again.
  EXPECT_NEAR(b[0] - a[0], 0, 1e-9);
  EXPECT_NEAR(std::abs(b[1] - a[1]), 9.398, 1e-9);
  EXPECT_NEAR(arcs[0]->start_angle, -1.5708 - kPi / 2, 1e-9);
}

TEST_F(AnnotationImport, DeltaCrossOfTwoLinesUnderTheViewScale) {
  view(0, 0, 2);
  // Size 10 under scale 2 gives strokes of 10 / 2 = 5.
  zyl::Add(element(2002, 3, {10, 10, 1, 0, 10}));
  KovDrawing* d = Import();
  auto ls = lines(View(d));
  ASSERT_EQ(ls.size(), 2u);
  auto a = xy(ls[0]->start), b = xy(ls[0]->end);
  EXPECT_NEAR(a[0], b[0], 1e-12) << "vertical";
  EXPECT_NEAR(length(ls[0]), 5, 1e-12);
  a = xy(ls[1]->start), b = xy(ls[1]->end);
  EXPECT_NEAR(a[1], b[1], 1e-12) << "horizontal";
  EXPECT_NEAR(length(ls[1]), 5, 1e-12);
}

TEST_F(AnnotationImport, DeltaTriangleIsFilledOnlyWhenShownWithStyleMinusOne) {
  zyl::Current().colours[2][1] = 100;  // green
  // The fill needs both style -1 and show 1; the three outline lines are expected in every case,
  // the hidden one included.
  struct Case {
    int32_t style, show;
    bool filled;
  } cases[] = {{-1, 1, true}, {0, 1, false}, {-1, 0, false}};
  for (const Case& c : cases) {
    zyl::Reset();
    zyl::Current().colours[2][1] = 100;
    view();
    zyl::Element e = element(2002, 4, {0, 0, 1, 0, 10});
    e.style = c.style, e.show = c.show, e.colour = 2;
    zyl::Add(e);
    KovDrawing* d = Import();
    auto ls = lines(View(d));
    ASSERT_EQ(ls.size(), 3u);
    // The apex of an equilateral triangle of side 10 with a corner at the origin: (5, 8.660).
    EXPECT_NEAR(xy(ls[1]->end)[0], 5, 1e-12);
    EXPECT_NEAR(xy(ls[1]->end)[1], 10 * std::sqrt(3.0) / 2, 1e-12);
    ASSERT_EQ(d->fills.size(), c.filled ? 1u : 0u) << c.style << "/" << c.show;
    if (!c.filled) continue;
    EXPECT_EQ(d->fills[0]->boundary.size(), 3u);
    int r, g, b, a;
    DecodeRGB(d->fills[0]->pattern->packed, r, g, b, a);
    EXPECT_EQ(g, 254);  // 100 x 2.55 truncated
    EXPECT_EQ(a, 255);
  }
}

TEST(LeaderHeads, TableByEndCode) {
  // Only 35 values are listed; the language sets the other 30 to zero, so codes 35 to 64 are
  // expected to give 0.
  const int expected[65] = {0,  14, 17, 14, 17, 14, 17, 14, 17, 0,  0,  19, 20, 18, 20, 14, 14,
                            15, 17, 15, 17, 0,  0,  14, 17, 14, 17, 0,  0,  0,  0,  0,  0,  14,
                            17};
  for (int c = 0; c <= 64; ++c) EXPECT_EQ(ZylLeaderHeadSymbol(c), expected[c]) << c;
  EXPECT_EQ(ZylLeaderHeadSymbol(65), 0);
  EXPECT_EQ(ZylLeaderHeadSymbol(-1), 0);
}

}  // namespace

namespace {

using namespace importfx;

TEST_F(AnnotationImport, DeltaSymbolsUnderAZeroViewScaleStayFinite) {
  view(0, 0, 0);
  zyl::Add(element(2002, 2, {50, 60, 0, 0, 25.4}));
  zyl::Add(element(2002, 3, {10, 10, 1, 0, 10}));
  KovDrawing* d = Import();
  auto ls = lines(View(d));
  // One line from the delta symbol and two from the cross. Dividing a size by the zero scale would
  // give infinities or NaN.
  ASSERT_EQ(ls.size(), 3u);
  for (const Kov2DLine* l : ls) {
    EXPECT_TRUE(std::isfinite(xy(l->start)[0]) && std::isfinite(xy(l->start)[1]));
    EXPECT_TRUE(std::isfinite(xy(l->end)[0]) && std::isfinite(xy(l->end)[1]));
  }
  EXPECT_NEAR(length(ls[0]), 9.398, 1e-9) << "drawn unscaled";
}

}  // namespace

// A damaged file whose composite lists itself, or its owner, among its
// members: the cycle is skipped with a trace, the rest imports.
TEST_F(AnnotationImport, MembersThatContainTheirOwnerAreSkipped) {
  view();
  ZylElmPtr l = member(element(2, 0, {0, 0, 10, 0}));
  ZylElmPtr outer = composite(3014, 1, {l});
  // The cycles are closed after zyl::Add, since a composite has no handle to list before it is in
  // the model.
  zyl::Find(outer)->members.push_back(outer);  // contains itself
  ZylElmPtr inner = composite(3014, 2, {outer});
  // Walked by itself, inner would reach the line again through outer, and the count below would be
  // 2.
  zyl::Find(inner)->component = true;
  zyl::Find(outer)->members.push_back(inner);  // and its owner through a member
  KovDrawing* d = Import();
  EXPECT_EQ(lines(View(d)).size(), 1u);
  EXPECT_TRUE(has_line("ZylImport1", "Member 1 contains its owner: skipped"));
}
