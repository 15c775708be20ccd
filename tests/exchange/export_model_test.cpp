// The converter and the export model: the walk over the current sheet, the
// legacy view names, refused sheets and the statuses of starting and
// writing the legacy model.
#include <cmath>

#include "export_fixture.h"
#include "zylapi.h"

namespace {

using exportfx::ExportTest;
using exportfx::has_line;

TEST_F(ExportTest, SheetWithoutViewsGivesAnEmptyFile) {
  EXPECT_EQ(Export(), S_OK);
  zyl::Model m;
  ASSERT_EQ(zyl::ReadFile(path_, m), 0);
  EXPECT_TRUE(m.elements.empty());
  EXPECT_EQ(m.upi, 25.4);
  std::vector<std::string> order;
  // The initialisation calls are filtered out, so the comparison covers the export's own sequence:
  // start the model, set its unit, write the file. An empty sheet still goes through all three and
  // gives a file that reads back.
  for (const auto& c : calls_)
    if (c.name != "zylblkinit" && c.name != "miappl") order.push_back(c.name);
  EXPECT_EQ(order, (std::vector<std::string>{"startm", "chunit", "wrmfil"}));
  EXPECT_TRUE(has_line("ZylExport3", "*************** Output to file = ***************** "));
  EXPECT_TRUE(has_line("ZylExport3", path_));
  EXPECT_TRUE(has_line("ZylExport2", "<-- KovZylNxDrwConvert::Transcript"));
}

// Transcript traces its entry before it looks at the stream, then returns at once: the closing
// "<--" line of a normal run is missing, and no legacy call is recorded.
TEST_F(ExportTest, NullStreamDoesNothingButTheEntryLine) {
  KovZylNxDrwConvert converter;
  converter.Transcript(nullptr, nullptr);
  EXPECT_EQ(kovtrace::Lines("ZylExport2"), (std::vector<std::string>{"--> KovZylNxDrwConvert::Transcript"}));
  EXPECT_TRUE(calls_.empty());
}

TEST_F(ExportTest, DetailSheetIsRefusedWithTheCatalogueMessage) {
  KovMsgCatalog::DefineMsgCatalog("ZylNxCoupler", {{"ZylNxCoupler.Detail", "Detail sheet"},
                                                   {"ZylNxCoupler.DoNotTransfer", "Not transferred"}});
  KovDrwView* v = AddView();
  const double a[2] = {0, 0}, b[2] = {1, 1};
  // This line would be stored if the sheet were walked, even though sketch geometry of the first
  // view starts no legacy view. The zero count of stoelm below therefore shows that the walk never
  // began, not that there was nothing to export.
  Sketch(v)->CreateLine(a, b);
  KovSetDetailSheet(drawing_->current_sheet, true);
  EXPECT_EQ(Export(), S_FALSE);
  // The refusal comes after the model is started but before the first view: one startm, then
  // neither a view, an element nor a file. The result is S_FALSE, which sets a refused sheet apart
  // from the E_FAIL of a real failure.
  EXPECT_EQ(Count("startm"), 1u);
  EXPECT_EQ(Count("startv"), 0u);
  EXPECT_EQ(Count("stoelm"), 0u);
  EXPECT_EQ(Count("wrmfil"), 0u);
  EXPECT_EQ(access(path_.c_str(), F_OK), -1);
  ASSERT_EQ(KovDlgNotify::Shown().size(), 1u);
  const KovShownNotice& n = KovDlgNotify::Shown()[0];
  EXPECT_EQ(n.window, "dummy");
  EXPECT_EQ(n.style, 0x4100000);
  EXPECT_EQ(n.message, u"Not transferred");
  EXPECT_EQ(n.title, u"Detail sheet");
}

TEST_F(ExportTest, FileThatCannotBeWrittenIsAFailureTheHostSees) {
  KovDrwView* v = AddView();
  AddEdge<KovPLine>(v, 2, 0.0, 0.0, 1.0, 1.0);
  for (const std::string& bad : {std::string("/nonexistent-dir/x/drawing.zyd"), std::string()}) {
    // Each path needs a fresh trace. The second path is empty, so its expected prefix ends at
    // "failed for " and would also match the line left by the first path.
    kovtrace::ClearAll();
    EXPECT_EQ(Export(bad), E_FAIL) << bad;
    EXPECT_TRUE(exportfx::has_line_starting("ZylExport3", "ZylExportableModel: WrmFil failed for " + bad))
        << bad;
  }
}

TEST_F(ExportTest, ModelThatCannotBeStartedIsAFailureTheHostSees) {
  KovDrwView* v = AddView();
  // A generated line in view 1 normally starts a legacy view, so the zero count of startv below
  // proves that the export stops at the failed StartM instead of walking the sheet.
  AddEdge<KovPLine>(v, 2, 0.0, 0.0, 1.0, 1.0);
  zyl::RefuseNextStart(kZylNoModel);
  EXPECT_EQ(Export(), E_FAIL);
  EXPECT_TRUE(exportfx::has_line_starting("ZylExport3", "ZylExportableModel: StartM failed for " + path_));
  EXPECT_EQ(Count("startv"), 0u);
  EXPECT_EQ(Count("wrmfil"), 0u);
  EXPECT_EQ(access(path_.c_str(), F_OK), -1);
}

TEST_F(ExportTest, NoDrawingIsAFailure) {
  drawing_.reset();
  // A missing drawing is reported as E_FAIL, unlike the detail sheet, which gives S_FALSE. The
  // export gives up before it writes.
  EXPECT_EQ(Export(), E_FAIL);
  EXPECT_TRUE(has_line("ZylExport3", "ZylExportableModel: no current drawing or sheet to export"));
  EXPECT_EQ(Count("wrmfil"), 0u);
}

TEST_F(ExportTest, ViewsAreNamedInOrderAndPositionsOneAndTwoKeepTheirRule) {
  // View 1: generated geometry starts a view, its sketch geometry would not.
  // View 2: generated geometry does not start a view, sketch geometry does.
  // View 3: sketch geometry only.
  const double a[2] = {0, 0}, b[2] = {1, 0};
  KovDrwView* v1 = AddView(10, 10);
  AddEdge<KovPLine>(v1, 2, 0.0, 0.0, 5.0, 0.0);
  KovDrwView* v2 = AddView(20, 20);
  AddEdge<KovPLine>(v2, 2, 0.0, 0.0, 6.0, 0.0);
  Sketch(v2)->CreateLine(a, b);
  KovDrwView* v3 = AddView(30, 30);
  Sketch(v3)->CreatePoint(1, 2);
  EXPECT_EQ(Export(), S_OK);
  std::vector<std::string> names;
  for (const auto& c : CallsOf("startv")) names.push_back(c.text);
  EXPECT_EQ(names, (std::vector<std::string>{"01vu", "02vu", "03vu"}));

  // View 2's generated line is stored before its view starts: it belongs to
  // view 1, the one active then.
  zyl::Model m;
  ASSERT_EQ(zyl::ReadFile(path_, m), 0);
  std::vector<std::pair<std::u16string, int32_t>> owned;  // view name, element type
  // An element's owner holds the one-based number of its view in the file, hence the minus one:
  // owner 1 is elements[0], the view 01vu. Views themselves are skipped, because only the geometry
  // inside them is compared.
  for (const auto& e : m.elements)
    if (e.type != zyl::kTypeMainView)
      owned.push_back({m.elements[e.owner.second - 1].text, e.type});
  // In file order these are view 1's generated line, view 2's generated line (still under 01vu),
  // view 2's sketch line, which is the first element under 02vu, and view 3's point, type 1.
  EXPECT_EQ(owned, (std::vector<std::pair<std::u16string, int32_t>>{
                       {u"01vu", 2}, {u"01vu", 2}, {u"02vu", 2}, {u"03vu", 1}}));
}

TEST_F(ExportTest, SketchGeometryOfTheFirstViewIsTraced) {
  const double a[2] = {0, 0}, b[2] = {1, 0};
  Sketch(AddView())->CreateLine(a, b);
  // A view that starts no legacy view does not fail the export: the result stays S_OK, and the
  // trace line checked below is what tells the host about it.
  EXPECT_EQ(Export(), S_OK);
  EXPECT_EQ(Count("startv"), 0u);
  EXPECT_TRUE(exportfx::has_line_starting("ZylExport3", "ZylExportableModel: view 1 starts no legacy view"));
}

// Sketch conics of a host whose sketch makes them.
struct SketchParabola : Kov2DCurve, KovI2DParabola {
  explicit SketchParabola(KovDrawing* d) : Kov2DCurve(d, "parabola") {}
};
struct SketchHyperbola : Kov2DCurve, KovI2DHyperbola {
  explicit SketchHyperbola(KovDrawing* d) : Kov2DCurve(d, "hyperbola") {}
};

TEST_F(ExportTest, SketchChildrenGoToTheirClassesParabolasAndHyperbolasIncluded) {
  // The empty first view only takes up position 1, where sketch geometry starts no legacy view.
  // The sketch under test is thus in position 2, where it does.
  AddView();
  KovDrwView* v = AddView(20, 20);
  const double a[2] = {0, 0}, b[2] = {1, 0};
  Sketch(v)->CreateLine(a, b);
  // The conics go straight into the view's object list, the same list in which the sketch children
  // are looked up, so no factory call is needed for them.
  v->objects.push_back(drawing_->Make<SketchParabola>());
  v->objects.push_back(drawing_->Make<SketchHyperbola>());
  EXPECT_EQ(Export(), S_OK);
  for (const char* cls : {"ZylExportableLine", "ZylExportableParaSpline", "ZylExportableHyperSpline"})
    EXPECT_TRUE(has_line("ZylExport2", std::string("--> ") + cls + "::ProcessElement")) << cls;
  // Neither conic is the spline class's, and neither stores an element.
  EXPECT_FALSE(has_line("ZylExport2", "--> ZylExportableCurveSpline::ProcessElement"));
  EXPECT_EQ(Count("stospl"), 0u);
  zyl::Model m;
  ASSERT_EQ(zyl::ReadFile(path_, m), 0);
  std::vector<int32_t> types;
  for (const auto& e : m.elements) types.push_back(e.type);
  // Only the view and the sketch line reach the file; the two conics are processed, as their trace
  // lines show, but leave no element.
  EXPECT_EQ(types, (std::vector<int32_t>{zyl::kTypeMainView, 2}));
}

TEST(ExportNames, TableHoldsNinetyEightNamesAndClampsOutside) {
  ZylExportableModel::ZylViews names;
  struct Case {
    int32_t index;
    const char* name;
  } cases[] = {{1, "01vu"}, {2, "02vu"}, {42, "42vu"}, {98, "98vu"}, {99, "98vu"}, {0, "01vu"}, {-3, "01vu"}};
  for (const Case& c : cases) {
    // The index counts from one and is clamped at both ends: 42 gives "42vu", 99 falls back to the
    // last name, "98vu", and 0 and -3 give the first, "01vu".
    names.SetIndex(c.index);
    EXPECT_STREQ(names.GetName(), c.name) << c.index;
  }
}

TEST(ExportConverter, MetaClassAndInterfaceFactory) {
  const KovMetaObject* meta = KovZylNxDrwConvert::MetaObject();
  EXPECT_EQ(meta->ClassName(), "KovZylNxDrwConvert");
  EXPECT_EQ(meta->Version(), 2);
  EXPECT_EQ(meta->Extension(), "zyd");
  EXPECT_EQ(meta->Coupler(), "ZylNxCoupler");
  ASSERT_NE(meta->Base(), nullptr);
  EXPECT_EQ(meta->Base()->ClassName(), "KovBaseUnknown");
  std::unique_ptr<KovZylNxDrwConvert> c(KovZylNxDrwConvert::CreateItself());
  EXPECT_TRUE(c->IsA("KovZylNxDrwConvert"));
  EXPECT_TRUE(c->IsAKindOf("KovBaseUnknown"));
  // The dictionary entry is the factory function itself, found by class and interface name;
  // KovQueryAdapter below must then yield an adapter for the same pair.
  EXPECT_EQ(KovLookupDictionary(meta, "KovIConvert"), &CreateTIEKovIConvertKovZylNxDrwConvert);
  // The test owns the adapter, while the interface pointer taken from it is only borrowed. The
  // converter is declared first and so is destroyed after the adapter made from it.
  std::unique_ptr<KovBaseUnknown> adapter(KovQueryAdapter(c.get(), "KovIConvert"));
  ASSERT_NE(adapter, nullptr);
  auto* convert = adapter->QueryInterface<KovIConvert>();
  ASSERT_NE(convert, nullptr);
  // With the trace emptied here, the entry line can only come from the call made through the
  // adapter, which shows that it reaches the converter. The null stream keeps that call free of
  // any export work.
  kovtrace::ClearAll();
  convert->Transcript(nullptr, nullptr);
  EXPECT_TRUE(has_line("ZylExport2", "--> KovZylNxDrwConvert::Transcript"));
  EXPECT_EQ(CreateTIEKovIConvertKovZylNxDrwConvert(nullptr), nullptr);
}

}  // namespace

namespace {

using exportfx::ExportTest;

TEST_F(ExportTest, FileWithErasedTemporaryPointsReadsBackWhole) {
  // Every exported line leaves two erased points behind it in the model:
  // the file must still be one the legacy library reads, with each element
  // in its view.
  KovDrwView* v = AddView(10, 0);
  AddEdge<KovPLine>(v, 2, 0.0, 0.0, 4.0, 0.0);
  AddEdge<KovPPoint>(v, 1, 1.0, 1.0);
  EXPECT_EQ(Export(), S_OK);
  int32_t status = -1;
  char name[31] = {};
  // The file is read through the legacy call, not zyl::ReadFile, and the result is taken from the
  // current model, as a legacy program would get it.
  Zylapi::CurAPI->RdMFil(17339, 0, name, path_.c_str(), &status);
  EXPECT_EQ(status, 0);
  const zyl::Model& m = zyl::Current();
  ASSERT_EQ(m.elements.size(), 3u);
  // The view, the line and the point are numbered 1, 2 and 3 without a gap, although the line's
  // two temporary points were erased between them. Owner numbers depend on this, since they refer
  // to views by number.
  for (std::size_t i = 0; i < m.elements.size(); ++i) EXPECT_EQ(m.elements[i].id.second, int32_t(i) + 1);
  EXPECT_EQ(m.elements[0].type, zyl::kTypeMainView);
  EXPECT_EQ(m.elements[1].type, 2);
  EXPECT_EQ(m.elements[1].owner.second, 1);
  EXPECT_EQ(m.elements[2].type, 1);
  EXPECT_EQ(m.elements[2].owner.second, 1);
}

}  // namespace
