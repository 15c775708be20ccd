// Statuses of the legacy calls that the export does not act on: a failed
// call changes nothing of what follows it, except where going on would
// store a wrong element (a line whose reals Line refused).
#include "export_fixture.h"
#include "kovdrafting_texts.h"

namespace {

using exportfx::ExportTest;
using exportfx::RefusingApi;

std::vector<int32_t> first_two(const exportfx::Call& c) { return {c.ints[0], c.ints[1]}; }

TEST_F(ExportTest, ConicsSplinesAndTextsRewriteTheirHeaderWhateverTheStoreAnswered) {
  struct Case {
    const char* refused;
    std::vector<int32_t> header;  // type and subtype rewritten by ReplcH
  };
  const Case cases[] = {{"Cvelrp", {12, 1}}, {"StoSpl", {12, 2}}, {"MakTxt", {1002, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refused);
    StartLegacy();
    KovDrwView* v = AddView();
    KovI2DWFFactory* f = Sketch(v);
    const double centre[2] = {0, 0}, axis[2] = {1, 0};
    std::unique_ptr<ZylExportableElement> e;
    const std::string which = c.refused;
    if (which == "Cvelrp") e = std::make_unique<ZylExportableEllipse>(f->CreateEllipseArc(centre, axis, 4, 1, 0, 1));
    if (which == "StoSpl")
      e = std::make_unique<ZylExportableCurveSpline>(
          f->CreateSpline({f->CreatePoint(0, 0), f->CreatePoint(5, 1), f->CreatePoint(9, 0)}, 0));
    if (which == "MakTxt") {
      auto* t = drawing_->Make<KovDrwText>(1.0, 2.0, KovUnicodeString(u"AB"));
      KovAddAnnotation(v, t);
      e = std::make_unique<ZylExportableText>(t);
    }
    RefusingApi& api = Refuse({c.refused});
    e->SetView(v);
    if (which == "MakTxt")
      e->ProcessElement();
    else
      e->Translate();
    EXPECT_EQ(api.seen, std::vector<std::string>{c.refused});
    ASSERT_EQ(Count("replch"), 1u);
    EXPECT_EQ(first_two(CallsOf("replch")[0]), c.header);
    // Nothing was stored instead, and nothing was stored at all.
    EXPECT_EQ(Count("stoelm"), 0u);
    EXPECT_TRUE(Live(12).empty());
    EXPECT_TRUE(Live(1002).empty());
    EXPECT_TRUE(Live(0).empty());
  }
}

TEST_F(ExportTest, SplineOfOnePointReachesStoSplAndIsNotStored) {
  StartLegacy();
  KovDrwView* v = AddView();
  KovI2DWFFactory* f = Sketch(v);
  ZylExportableCurveSpline e(f->CreateSpline({f->CreatePoint(3, 4)}, 0));
  Run(&e, v);
  ASSERT_EQ(Count("stospl"), 1u);
  EXPECT_EQ(CallsOf("stospl")[0].ints, std::vector<int32_t>{1});
  EXPECT_EQ(e.spline_stored, 1);
  EXPECT_EQ(Count("stoelm"), 0u);
  EXPECT_TRUE(Live(12).empty());
}

TEST_F(ExportTest, ViewIsMadeActiveWhateverStartVAnswered) {
  StartLegacy();
  KovDrwView* v = AddView(5, 6, 1, 0);
  ZylExportableView view(v);
  RefusingApi& api = Refuse({"StartV"});
  EXPECT_EQ(view.Translate(v, "02vu"), 0);
  EXPECT_EQ(api.seen, std::vector<std::string>{"StartV"});
  // ActivV gets the handle StartV left, which names no view.
  ASSERT_EQ(Count("activv"), 1u);
  EXPECT_FALSE(view.started);
  EXPECT_TRUE(exportfx::has_line("ZylAPI", "activv: refused"));
  EXPECT_TRUE(exportfx::has_line_starting("ZylExport3", "ZylExportableView: StartV of 02vu failed"));
}

TEST_F(ExportTest, LinesThatLineRefusedAreNotStored) {
  // The line, the section line and the centre line alike: their temporary
  // points are stored and erased, and no line without its reals is stored.
  for (int which = 0; which < 3; ++which) {
    SCOPED_TRACE(which);
    StartLegacy();
    KovDrwView* v = AddView();
    std::unique_ptr<ZylExportableElement> e;
    const double a[2] = {0, 0}, b[2] = {10, 0};
    if (which == 0) e = std::make_unique<ZylExportableLine>(Sketch(v)->CreateLine(a, b));
    if (which == 1) {
      auto* c = drawing_->Make<KovDrwSectionCallout>();
      c->arrows[0] = drawing_->Make<KovDrwMarkupArrow>(0.0, 0.0, 10.0, 90.0);
      c->arrows[1] = drawing_->Make<KovDrwMarkupArrow>(50.0, 0.0, 10.0, 90.0);
      e = std::make_unique<ZylExportableSectionLine>(c);
    }
    if (which == 2) e = std::make_unique<ZylExportableCenterLine>(drawing_->Make<KovDrwCenterLine>(10.0, 20.0, 5.0, 2.0));
    Refuse({"Line"});
    e->SetView(v);
    if (which == 0)
      e->Translate();
    else
      e->ProcessElement();
    EXPECT_GT(Count("stoelm"), 0u);
    EXPECT_TRUE(Live(2).empty());
    EXPECT_TRUE(Live(1).empty());
    EXPECT_TRUE(Live(0).empty());
  }
}

}  // namespace
