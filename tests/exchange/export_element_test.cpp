// The attribute record, colour matching, header words from graphic
// properties, storing, and the choice of class by edge type.
#include "export_fixture.h"

namespace {

using exportfx::ExportTest;
using exportfx::GeneralItem;

TEST(ExportAttributes, SettersKeepTheirRanges) {
  ZylElementAttributes a;
  EXPECT_EQ(a.GetCount(), 1);
  a.SetType(101);
  a.SetSubtype(101);
  EXPECT_EQ(a.GetType(), 0);
  EXPECT_EQ(a.GetSubtype(), 0);
  a.SetType(100);
  EXPECT_EQ(a.GetType(), 100);
  a.SetWidthClass(9);
  EXPECT_EQ(a.GetWidthClass(), 1);
  a.SetWidthClass(6);
  EXPECT_EQ(a.GetWidthClass(), 6);
  a.ClearSeventhWord(7);
  a.ClearEighthWord(8);
  EXPECT_EQ(a.GetSeventhWord(), 0);
  EXPECT_EQ(a.GetEighthWord(), 0);
  // Every real is set, even those never filled.
  for (int i = 0; i < ZylElementAttributes::kMaxReals; ++i) EXPECT_EQ(a.GetReals()[i], 0.0);
}

TEST(ExportAttributes, CountAboveTheRecordIsRefusedAndNothingIsWrittenPastIt) {
  kovtrace::ClearAll();
  ZylElementAttributes a;
  EXPECT_EQ(a.SetCount(3), 0);
  for (int32_t bad : {11, 1000, -1}) {
    EXPECT_EQ(a.SetCount(bad), 1) << bad;
    EXPECT_EQ(a.GetCount(), 3) << bad;
  }
  EXPECT_TRUE(exportfx::has_line_starting("ZylExport3", "ZylElementAttributes: count 11 refused"));
  // Only the count kept is copied from a longer array.
  std::vector<double> big(50, 7.0);
  a.SetReals(big.data());
  EXPECT_EQ(a.GetReals()[2], 7.0);
  EXPECT_EQ(a.GetReals()[3], 0.0);
  a.SetCount(10);
  a.SetReals(big.data());
  EXPECT_EQ(a.GetReals()[9], 7.0);
}

TEST_F(ExportTest, BlackMakesNoColourTableCall) {
  StartLegacy();
  ZylElementAttributes a;
  a.SetColour(0, 0, 0, 42);
  EXPECT_EQ(a.GetColour(), 0);
  EXPECT_EQ(Count("pcclrt"), 0u);
}

TEST_F(ExportTest, ColourMatchesTheFirstEntryWithinFourPercent) {
  StartLegacy();
  auto& table = zyl::Current().colours;
  for (int k = 0; k < 100; ++k) table[k][0] = table[k][1] = table[k][2] = 100;  // all white
  table[7][0] = 54, table[7][1] = 26, table[7][2] = 30;
  table[9][0] = 50, table[9][1] = 30, table[9][2] = 30;
  struct Case {
    int32_t r, g, b, expected;
    bool defined;
  } cases[] = {
      {50, 30, 30, 7, false},   // (4, -4, 0) from entry 7, which comes first
      {46, 30, 30, 9, false},   // 8 off entry 7 in red, 4 off entry 9
      {55, 30, 35, 60, true},   // 5 off in blue from entry 9: no match
  };
  for (const Case& c : cases) {
    calls_.clear();
    ZylElementAttributes a;
    a.SetColour(c.r, c.g, c.b, 60);
    EXPECT_EQ(a.GetColour(), c.expected) << c.r << " " << c.g << " " << c.b;
    auto define = CallsOf("pcclrt");
    ASSERT_FALSE(define.empty());
    if (c.defined) {
      EXPECT_EQ(define.size(), 101u);
      EXPECT_EQ(define.back().ints, (std::vector<int32_t>{8, 60, c.r, c.g, c.b, 50}));
      EXPECT_EQ(table[60][0], c.r);
    } else {
      EXPECT_EQ(define.back().ints[0], 6);
    }
  }
}

TEST_F(ExportTest, NewColourNeverRedefinesAnEntryInUse) {
  StartLegacy();
  auto& table = zyl::Current().colours;
  // (20, 40, 60) and (80, 0, 40) both propose 120 mod 101 = 19; a sum of 101
  // proposes 0, the index of black.
  ZylElementAttributes first, second, zero;
  first.SetColour(20, 40, 60, 19);
  EXPECT_EQ(first.GetColour(), 19);
  calls_.clear();
  second.SetColour(80, 0, 40, 19);
  EXPECT_NE(second.GetColour(), 19);
  // The colour is asked at the proposed index; the library leaves the entry
  // it took in the index word.
  EXPECT_EQ(CallsOf("pcclrt").back().ints, (std::vector<int32_t>{8, 19, 80, 0, 40, 50}));
  EXPECT_EQ(table[19][0], 20);
  EXPECT_EQ(table[19][2], 60);
  EXPECT_EQ(table[second.GetColour()][0], 80);
  zero.SetColour(40, 40, 21, 0);
  EXPECT_NE(zero.GetColour(), 0);
  EXPECT_EQ(table[0][0], 0);
  // An entry that already holds the colour is matched, not defined again.
  ZylElementAttributes again;
  calls_.clear();
  again.SetColour(80, 0, 40, 19);
  EXPECT_EQ(again.GetColour(), second.GetColour());
  EXPECT_EQ(CallsOf("pcclrt").back().ints[0], 6);
}

TEST_F(ExportTest, LineTypesBecomeLegacyStyles) {
  StartLegacy();
  struct Case {
    int type;
    int32_t lineic, general;
  } cases[] = {{0, 8, -99}, {1, 0, -99}, {2, 3, 3},  {3, 24, 24}, {4, 5, 5},
               {5, 6, 6},   {6, 38, 38}, {7, 30, -99}, {9, 3, -99}, {-1, 0, -99}};
  for (const Case& c : cases) {
    auto* curve = drawing_->Make<Kov2DLine>();
    curve->SetLineType(c.type);
    ZylExportableLine lineic(curve);
    lineic.ProcessHeader();
    EXPECT_EQ(lineic.attributes.GetLineStyle(), c.lineic) << c.type;
    ZylExportableLine general(drawing_->Make<GeneralItem>(c.type, 1));
    general.ProcessHeader();
    EXPECT_EQ(general.attributes.GetLineStyle(), c.general) << c.type;
  }
}

TEST_F(ExportTest, ThicknessesBecomeWidthClassesThroughWdtMod) {
  StartLegacy();
  // Lineic thickness 3..6 gives 2.5..8.5 mm, general 0.25..0.85 mm; the
  // legacy classes are 0.05 mm apart, and a class above 6 is stored as 1.
  struct Case {
    int thickness;
    int32_t lineic, general;
  } cases[] = {{1, 1, 1}, {2, 1, 1}, {3, 1, 5}, {4, 1, 1}, {6, 1, 1}};
  for (const Case& c : cases) {
    auto* curve = drawing_->Make<Kov2DLine>();
    curve->SetThickness(c.thickness);
    ZylExportableLine lineic(curve);
    lineic.ProcessHeader();
    EXPECT_EQ(lineic.attributes.GetWidthClass(), c.lineic) << c.thickness;
    ZylExportableLine general(drawing_->Make<GeneralItem>(2, c.thickness));
    general.ProcessHeader();
    EXPECT_EQ(general.attributes.GetWidthClass(), c.general) << c.thickness;
  }
}

TEST_F(ExportTest, ProposedColourIndexDependsOnTheProperties) {
  StartLegacy();
  // All table entries black: every colour is defined at its proposed index.
  // Pure red, green and blue as percents sum to 300.
  auto* curve = drawing_->Make<Kov2DLine>();
  curve->SetColor(255, 255, 255);
  ZylExportableLine lineic(curve);
  lineic.ProcessHeader();
  EXPECT_EQ(lineic.attributes.GetColour(), 300 % 101);

  StartLegacy();  // forget the colour defined
  auto* point = drawing_->Make<Kov2DPoint>(0.0, 0.0);
  point->SetColor(255, 255, 255);
  ZylExportablePoint p(point);
  p.ProcessHeader();
  EXPECT_EQ(p.attributes.GetColour(), 300 - 101);

  StartLegacy();
  auto* general = drawing_->Make<GeneralItem>(2, 1);
  general->SetColor(255, 255, 255);
  ZylExportableLine g(general);
  g.ProcessHeader();
  EXPECT_EQ(g.attributes.GetColour(), 300 - 100);
}

TEST_F(ExportTest, StoredSplineOnlyGetsItsHeaderRewritten) {
  StartLegacy();
  ZylExportableCurveSpline s(nullptr);
  Point2D p[2] = {{0, 0}, {1, 1}};
  Vector2D v[2] = {{1, 0}, {1, 0}};
  double d[2] = {1.4, 0};
  int32_t n = 2, status = 0;
  Zylapi::CurAPI->StoSpl(&n, p, v, d, &s.legacy, &status);
  s.spline_stored = 1;
  s.attributes.SetType(2);
  s.attributes.SetColour(0, 0, 0, 0);
  calls_.clear();
  s.StoreZylElement();
  EXPECT_EQ(Count("stoelm"), 0u);
  ASSERT_EQ(Count("replch"), 1u);
  EXPECT_EQ(CallsOf("replch")[0].ints[0], 12);
  EXPECT_EQ(CallsOf("replch")[0].ints[1], 2);
  EXPECT_EQ(Live(12)[0].subtype, 2);
}

TEST_F(ExportTest, RecordNeverFilledIsNotStored) {
  StartLegacy();
  // A parabola fills nothing: a type-0 element with an unset real would read
  // back as a layer name.
  ZylExportableParaSpline parabola(nullptr);
  parabola.Translate();
  EXPECT_EQ(Count("stoelm"), 0u);
  EXPECT_TRUE(Live(0).empty());
  EXPECT_TRUE(exportfx::has_line("ZylExport3", "ZylExportableElement: nothing to store for this item"));
  // The same for a line item without end points.
  ZylExportableLine line(drawing_->Make<Kov2DLine>());
  line.Translate();
  EXPECT_EQ(Count("stoelm"), 0u);
}

TEST_F(ExportTest, EdgeTypeChoosesTheClass) {
  auto* g = drawing_->Make<KovPLine>(0.0, 0.0, 1.0, 1.0);
  struct Case {
    int type;
    const char* cls;  // null: no exportable
  } cases[] = {{1, "ZylExportablePoint"},       {2, "ZylExportableLine"},
               {3, "ZylExportableCircle"},      {4, "ZylExportableCurveSpline"},
               {5, "ZylExportableEllipse"},     {6, "ZylExportableParaSpline"},
               {7, "ZylExportableHyperSpline"}, {8, "ZylExportableCurveSpline"},
               {9, nullptr},                    {0, nullptr}};
  for (const Case& c : cases) {
    std::unique_ptr<ZylExportableElement> e(
        ZylExportableElement::CreateElement(drawing_->Make<KovDrwEdge>(c.type, g)));
    if (!c.cls) {
      EXPECT_EQ(e, nullptr) << c.type;
      continue;
    }
    ASSERT_NE(e, nullptr) << c.type;
    const ZylExportableElement& made = *e;
    const std::string name = typeid(made).name();
    EXPECT_NE(name.find(c.cls), std::string::npos) << c.type << " " << name;
  }
  // A sketch element has no drawn edge.
  EXPECT_EQ(ZylExportableElement::CreateElement(drawing_->Make<Kov2DLine>()), nullptr);
  EXPECT_EQ(ZylExportableElement::CreateElement(nullptr), nullptr);
  EXPECT_TRUE(exportfx::has_line("ZylExport2", "--> ZylExportableElement::CreateElement"));
}

}  // namespace
