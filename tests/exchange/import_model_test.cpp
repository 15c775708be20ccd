// The element table, the model walk, the views, the document type and the
// file-import command.
#include <chrono>
#include <cmath>
#include <random>

#include "import_fixture.h"

namespace {

using namespace importfx;

// ---------------------------------------------------------------------------
// Element factory table.

class ElementTable : public ImportTest {};

TEST_F(ElementTable, DispatchesOnTypeAndSubtype) {
  view();
  struct Case {
    int32_t type, subtype;
    // A null here also covers types the table does know: 2001 is the type of its last row, yet an
    // element of 2001/0 makes no object.
    const char* made;  // class made, or null for no object
  };
  const Case cases[] = {
      {1, 7, "point"},       {2, 0, "line"},        {3, 2, "circle"},      {12, 1, "conic"},
      {12, 2, "spline"},     {12, 4, "spline"},     {12, 3, "polyline"},   {21, 5, "polyline"},
      {12, 5, nullptr},      {2001, 0, nullptr},    {3011, 1, "ignored"},  {3011, 2, nullptr},
      {2010, 0, nullptr},    {20600, 0, nullptr},   {20601, 0, nullptr},   {77, 0, nullptr},
  };
  std::vector<ZylElmPtr> ids;
  // Reals enough for every type: the dispatch is on type and subtype alone.
  for (const Case& c : cases) ids.push_back(zyl::Add(element(c.type, c.subtype, std::vector<double>(11, 1.0))));
  Write();
  Zylapi* api = new Zylapi;  // current from Init on, released by TearDown
  api->Init();
  char name[31] = "                              ";
  int32_t status = -1;
  api->RdMFil(17339, 0, name, path_.c_str(), &status);
  ASSERT_EQ(status, 0);
  for (std::size_t k = 0; k < ids.size(); ++k) {
    SCOPED_TRACE(k);
    // The caller owns what the factory returns, so each element is deleted at the end of its
    // round.
    std::unique_ptr<ZylImportableElement> e(CreateImportableElement(ids[k]));
    const char* made = !e                                                   ? nullptr
                       : dynamic_cast<ZylImportablePoint*>(e.get())         ? "point"
                       : dynamic_cast<ZylImportableLine*>(e.get())          ? "line"
                       : dynamic_cast<ZylImportableCircle*>(e.get())        ? "circle"
                       : dynamic_cast<ZylImportableConic*>(e.get())         ? "conic"
                       : dynamic_cast<ZylImportableSpline*>(e.get())        ? "spline"
                       : dynamic_cast<ZylImportablePolyline*>(e.get())      ? "polyline"
                       : dynamic_cast<ZylImportableIgnoredSymbol*>(e.get()) ? "ignored"
                                                                            : "other";
    // EXPECT_STREQ takes two null pointers as equal, so the rows expecting no object need no
    // branch of their own.
    EXPECT_STREQ(made, cases[k].made);
    if (e) {
      // A fresh element knows only its handle. The drawing object, the link to the next element
      // and the view stay null until the model walk fills them in.
      EXPECT_EQ(e->handle.second, ids[k].second);
      EXPECT_EQ(e->object, nullptr);
      EXPECT_EQ(e->next, nullptr);
      EXPECT_EQ(e->view, nullptr);
    }
  }
}

TEST(ImportTables, FactoryTableHasItsRowsInOrder) {
  // The table has no stored length: a row of type 0 ends it, and that row is not among the 95
  // counted. A new row changes this count and may shift the fixed indices checked below.
  const ZylFactoryRow* t = ZylImportFactoryTable();
  int n = 0;
  while (t[n].type != 0) ++n;
  EXPECT_EQ(n, 95);
  EXPECT_EQ(t[4].factory, fctZylImportableSpline);
  EXPECT_EQ(t[5].factory, fctZylImportableSpline2);  // 12/4: the second factory of the class
  EXPECT_EQ(t[6].factory, t[7].factory);             // 12/3 and 21 share one
  // Each dimension type ends with an any-subtype row (3020 subtype 14 lands there).
  for (int32_t type : {3015, 3016, 3022, 3020, 3021}) {
    // Finds the last row of the type. For these five types it must be the row with subtype -1,
    // with the row of subtype 1 exactly 13 places before it, so rows added or removed between them
    // break the check.
    int last = -1;
    for (int k = 0; k < n; ++k)
      if (t[k].type == type) last = k;
    // Keeps last - 13 from going below 0, which also covers a type with no row at all, where last
    // is still -1.
    ASSERT_GE(last, 13);
    EXPECT_EQ(t[last].subtype, -1);
    EXPECT_EQ(t[last - 13].subtype, 1);
  }
  EXPECT_EQ(t[n - 1].type, 2001);
}

// ---------------------------------------------------------------------------
// Model walk: standard, sheet format and centring.

class ModelWalk : public ImportTest {
 protected:
  // Only constructs the model and never calls Translate, so what the tests check (standard,
  // format, offsets, element lists) is already settled by the constructor.
  std::unique_ptr<ZylImportableModel> Read() {
    Write();
    return std::make_unique<ZylImportableModel>(path_.c_str(), 0);
  }
};

TEST_F(ModelWalk, StandardAndSheetFormatFromDimensionsUnitsAndExtent) {
  struct Case {
    // Units per inch: 25.4 makes one unit a millimetre, 1.0 makes it an inch. In the first row 10
    // x 5 units are therefore 254 x 127 mm, and centring on 279.4 x 215.9 gives the offsets 12.7
    // and 44.45.
    double upi;
    std::vector<int32_t> dimensions;  // types met, in order
    double w, h;                      // extent in legacy units from (0, 0)
    // Without a dimension the units decide: inches give standard 3, millimetres give 1. An extent
    // 0.01 mm wider than 297 already moves from format 6 to format 5.
    int standard, format;
    // Half the difference between sheet and extent, and negative when the drawing is wider than
    // the sheet: -92 for a width of 1200 means a sheet 1016 wide.
    double offset_x, offset_y;
  };
  const Case cases[] = {
      {1.0, {}, 10, 5, 3, 7, (279.4 - 254) / 2, (215.9 - 127) / 2},  // inches, no dimension: ANSI
      {25.4, {}, 297, 210, 1, 6, 0, 0},                               // exactly A4 landscape
      {25.4, {}, 297.01, 100, 1, 5, (420 - 297.01) / 2, 98.5},
      {25.4, {}, 900, 600, 1, 2, (1117.6 - 900) / 2, (863.6 - 600) / 2},
      {25.4, {3016}, 1200, 500, 3, 12, -92, 105.6},
      {25.4, {3020, 3015}, 10, 10, 2, 6, 143.5, 100},  // the first dimension decides
      {25.4, {3021}, 10, 10, 1, 6, 143.5, 100},
      {25.4, {3022}, 10, 10, 3, 7, 134.7, 102.95},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    zyl::Reset();
    // Has to follow the Reset above and come before Read(), which writes the current model to the
    // file.
    zyl::Current().upi = c.upi;
    view();
    // This diagonal alone sets the extent. The dimensions added next hold no reals and count only
    // through their type.
    line(0, 0, c.w, c.h);
    // The order of adding matters: with 3020 before 3015 the standard is 2.
    for (int32_t t : c.dimensions) zyl::Add(element(t, 1, {}));
    auto m = Read();
    EXPECT_EQ(m->ReadStatus(), 0);
    EXPECT_EQ(m->GetStandard(), c.standard);
    EXPECT_EQ(m->GetSheetFormat(), c.format);
    EXPECT_NEAR(m->offset_x, c.offset_x, 1e-9);
    EXPECT_NEAR(m->offset_y, c.offset_y, 1e-9);
    // Current() points at the model without owning it, so destroying the model has to clear it, or
    // the next import would find a dangling pointer.
    EXPECT_EQ(ZylImportableModel::Current(), m.get());
    m.reset();
    EXPECT_EQ(ZylImportableModel::Current(), nullptr);  // cleared with the model
  }
}

TEST_F(ModelWalk, ComponentsAreSkippedButStillFixTheStandard) {
  view();
  zyl::Element dim = element(3020, 3, {});
  // A component is left out of the view's list, but its type is still looked at: 3020 gives
  // standard 2 here although no dimension is kept.
  dim.component = true;
  zyl::Add(dim);
  zyl::Element member = element(2, 0, {0, 0, 5, 5});
  member.component = true;
  zyl::Add(member);
  ZylElmPtr kept = line(0, 0, 1, 1);
  auto m = Read();
  EXPECT_EQ(m->GetStandard(), 2);
  ASSERT_NE(m->main_views, nullptr);
  ZylImportableElement* only = m->main_views->head[0];
  ASSERT_NE(only, nullptr);
  EXPECT_EQ(only->handle.second, kept.second);
  // With no next element, the one kept line is the whole list, so neither the dimension nor the
  // component line got in.
  EXPECT_EQ(only->next, nullptr);
  EXPECT_EQ(only->view, m->main_views);
}

TEST_F(ModelWalk, LocationsOrderTheElementsAndFindThem) {
  ZylElmPtr v = view();
  // The x coordinate serves as the mark of the line: the order of the x values read back later
  // tells in which order the elements were imported.
  auto at = [](double x, int32_t location) {
    zyl::Element e = element(2, 0, {x, 0, x, 1});
    e.location = location;
    return zyl::Add(e);
  };
  ZylElmPtr l1 = at(1, 3), l2 = at(2, 1), l3 = at(3, 13), l4 = at(4, 7), l5 = at(5, 0);
  ZylElmPtr other = view(0, 0, 1, u"SIDE", zyl::kTypeOtherView);
  ZylElmPtr l6 = at(6, 1);
  // Two elements owning each other (a damaged model) lead to no view.
  zyl::Element a = element(2, 0, {0, 0, 1, 1}), b = a;
  // Element numbers start at 1 and follow the order of adding. Eight elements exist by now, so a
  // becomes 9 and names 10 as its owner, while b becomes 10 and names 9. Both owners must be
  // worked out before either element is added. A search for the owning view that only followed
  // owners upwards would never end here.
  a.owner = {1, static_cast<int32_t>(zyl::Current().elements.size()) + 2};
  b.owner = {1, static_cast<int32_t>(zyl::Current().elements.size()) + 1};
  ZylElmPtr looped = zyl::Add(a);
  zyl::Add(b);
  Write();
  // Declared before the model, so it is destroyed after it, and the drawing objects the model's
  // elements point to outlive those elements.
  KovDrwDocument target("ISO");
  // Tells the importer which drawing to fill, so it has to come before Translate().
  InitGlobals(target.Editor());
  ZylImportableModel m(path_.c_str(), 0);
  m.Translate();

  KovDrwView* dv = target.drawing.views.size() == 1 ? target.drawing.views[0] : nullptr;
  ASSERT_NE(dv, nullptr);  // the 20601 view makes no drawing view
  std::vector<double> order;
  // Rounded to nine decimals so that the exact comparison of the vectors does not fail on rounding
  // left by the coordinate transformation.
  for (auto* l : lines(dv)) order.push_back(std::round(xy(l->start)[0] * 1e9) / 1e9);
  EXPECT_EQ(order, (std::vector<double>{2, 1, 3}));  // location 1, then 3 (13 is 3)

  // l1 was added first but comes second among the lines, because l2 has the lower location.
  EXPECT_EQ(m.FindImportedObject(l1), static_cast<KovBaseUnknown*>(lines(dv)[1]));
  EXPECT_EQ(m.FindImportedObject(l3), static_cast<KovBaseUnknown*>(lines(dv)[2]));
  EXPECT_EQ(m.FindImportedObject(l4), nullptr);  // location 7: in no list
  EXPECT_EQ(m.FindImportedObject(l5), nullptr);
  EXPECT_EQ(m.FindImportedObject({1, 999}), nullptr);
  // The search covers the views themselves as well as the elements in them, and both lists of
  // views.
  EXPECT_EQ(m.FindElement(v), static_cast<ZylImportableElement*>(m.main_views));
  EXPECT_EQ(m.FindElement(other), static_cast<ZylImportableElement*>(m.other_views));
  // The other view collected its element but processed nothing.
  ASSERT_NE(m.FindElement(l6), nullptr);
  EXPECT_EQ(m.FindElement(l6)->object, nullptr);
  EXPECT_EQ(m.main_views->FindElement(l2, 0)->handle.second, l2.second);
  EXPECT_EQ(m.main_views->FindElement(l6, 0), nullptr);  // owned by the other view
  EXPECT_EQ(m.main_views->FindElement({1, 999}, 1), nullptr);
  EXPECT_EQ(m.FindImportedObject(looped), nullptr);
}

TEST_F(ModelWalk, DetailInstancesAreExpandedAndHiddenOnesHidden) {
  zyl::Element detail;
  detail.type = zyl::kTypeDetail;
  ZylElmPtr v = view();
  ZylElmPtr d = zyl::Add(detail);
  zyl::Element member = element(2, 0, {0, 0, 10, 0});
  // The owner puts the line into the detail and not into the view, so it reaches the drawing only
  // through the instances.
  member.owner = d;
  zyl::Add(member);
  for (int show : {1, 0}) {
    // The reals are origin, cosine, sine and scale. The shown instance sits at y = 50 and the
    // hidden one at y = 0, which tells their lines apart below.
    zyl::Element inst = element(zyl::kTypeDetailInstance, 0, {100, show * 50.0, 0, 1, 2});
    // Slot 5 of the ints is the number of the detail to expand.
    inst.ints = {0, 0, 0, 0, 0, d.second};
    inst.show = show;
    inst.owner = v;
    zyl::Add(inst);
  }
  KovDrawing* dr = Import();
  auto ls = lines(View(dr));
  ASSERT_EQ(ls.size(), 2u);  // the detail's own line is in no view
  // Placed by the instance axis: turned a quarter, doubled, moved.
  EXPECT_EQ(xy(ls[0]->start), (std::array<double, 2>{100, 50}));
  // The end (10, 0) is doubled to (20, 0), turned to (0, 20) and moved by (100, 50) to (100, 70).
  EXPECT_EQ(xy(ls[0]->end), (std::array<double, 2>{100, 70}));
  EXPECT_EQ(ls[0]->Graphics().show, 1);
  EXPECT_EQ(xy(ls[1]->start), (std::array<double, 2>{100, 0}));
  // The detail's line is itself shown; it is hidden here because its instance is.
  EXPECT_EQ(ls[1]->Graphics().show, 0);
}

// An element holding fewer reals than its type needs is not imported, with a
// trace line; the elements around it are. A spline with no reals alone in a
// main view reaches the view's transformation and the spline importer.
TEST_F(ModelWalk, ElementsTooShortForTheirTypeAreSkippedWithATrace) {
  // The two spline subtypes come from separate factory rows, 12/2 and 12/4, so both are tried.
  for (int32_t subtype : {2, 4}) {
    SCOPED_TRACE(subtype);
    zyl::Reset();
    kovtrace::ClearAll();
    view(5, 5, 2);
    zyl::Add(element(12, subtype, {}));
    KovDrawing* dr = Import();
    ASSERT_NE(View(dr), nullptr);
    // The view is still made, only empty: the short element is dropped without failing the load.
    EXPECT_TRUE(View(dr)->objects.empty());
    EXPECT_TRUE(has_line("ZylImport3", "Element 2 of type 12/" + std::to_string(subtype) +
                                           " holds 0 reals, fewer than the 11 of its type: not imported"));
  }
  // Every row of the factory table, its element one real short, between two
  // lines: both lines are imported whatever the row.
  for (const ZylFactoryRow* r = ZylImportFactoryTable(); r->type != 0; ++r) {
    // A row with subtype -1 takes any subtype, so an element of subtype 0 is used to try it.
    const int32_t subtype = r->subtype < 0 ? 0 : r->subtype;
    const int32_t needed = ZylImportRealsNeeded(r->type, subtype);
    SCOPED_TRACE(std::to_string(r->type) + "/" + std::to_string(subtype));
    zyl::Reset();
    view(5, 5, 2);
    line(0, 0, 1, 1);
    // One real fewer than needed. A row that needs none gets an empty element, which is not too
    // short.
    zyl::Element e = element(r->type, subtype, std::vector<double>(needed > 0 ? needed - 1 : 0, 1.0));
    e.ints.assign(needed > 0 ? 5 : 0, 1);
    zyl::Add(e);
    line(2, 2, 3, 3);
    KovDrawing* dr = Import();
    ASSERT_NE(View(dr), nullptr);
    // At least two and not exactly two, because a row that needs no reals does not make its
    // element too short, and that element may add lines of its own.
    EXPECT_GE(lines(View(dr)).size(), 2u);
  }
  // A detail instance without its axis or its detail is not expanded.
  zyl::Reset();
  kovtrace::ClearAll();
  ZylElmPtr v = view();
  zyl::Element detail;
  detail.type = zyl::kTypeDetail;
  ZylElmPtr d = zyl::Add(detail);
  zyl::Element member = element(2, 0, {0, 0, 10, 0});
  member.owner = d;
  zyl::Add(member);
  // Four reals lack the scale of the axis, while the detail is named properly. The second instance
  // has the full axis but no ints, so no detail. Each thus fails on one point alone.
  zyl::Element short_axis = element(zyl::kTypeDetailInstance, 0, {100, 50, 0, 1});
  short_axis.ints = {0, 0, 0, 0, 0, d.second};
  short_axis.owner = v;
  zyl::Add(short_axis);
  zyl::Element no_detail = element(zyl::kTypeDetailInstance, 0, {100, 50, 0, 1, 2});
  no_detail.owner = v;
  zyl::Add(no_detail);
  KovDrawing* dr = Import();
  EXPECT_TRUE(lines(View(dr)).empty());
  EXPECT_TRUE(has_line_starting("ZylImport3", "Element 4 of type 2001/0 holds 4 reals"));
  EXPECT_TRUE(has_line("ZylImport3", "Detail instance 5 names no detail: not expanded"));
}

// ---------------------------------------------------------------------------
// Views.

class ViewImport : public ImportTest {};

TEST_F(ViewImport, MainViewsArePlacedNamedAndAddedToTheSheet) {
  view(0, 0, 1, u"MAIN");
  line(0, 0, 100, 50);
  view(10, 20, 0.5, u"SIDEVIEW", zyl::kTypeMainView, 0, 1);
  line(10, 20, 10, 25);
  view(0, 0, 1, u"AUX", zyl::kTypeOtherView);
  line(0, 0, 5, 5);
  KovDrawing* d = Import();
  ASSERT_EQ(d->views.size(), 2u);
  // Two main views and one other view give two entries on the sheet; the other view leaves none.
  const KovDrwSheet* sheet = d->current_sheet;
  ASSERT_EQ(sheet->makeups.size(), 2u);
  // Each main view becomes current as it is added, so the last one stays so.
  EXPECT_EQ(sheet->current_view, d->views[1]);
  EXPECT_EQ(sheet->paper_format, 6);

  KovDrwView* pv = d->views[0];
  EXPECT_EQ(pv->kind, 1);
  EXPECT_EQ(pv->parameters.at("Ident"), u"PV");
  EXPECT_EQ(pv->parameters.at("Prefix"), u"    ");
  EXPECT_EQ(pv->plane, (std::array<double, 9>{0, 0, 0, 0, 0, 0.1, 0, 1, 0}));
  // Extent (0, 0)-(100, 50) on 297 x 210: offsets 98.5 and 80.
  EXPECT_DOUBLE_EQ(sheet->makeups[0]->origin[0], 98.5);
  EXPECT_DOUBLE_EQ(sheet->makeups[0]->origin[1], 80);

  KovDrwView* side = d->views[1];
  EXPECT_EQ(side->kind, 8);
  EXPECT_EQ(side->parameters.at("Ident"), u"SIDE");  // the legacy name holds four characters
  EXPECT_TRUE(has_line("ZylAPI", "vwid: view name cut to 4 characters"));
  // The view's own origin (10, 20) added to the centring offsets 98.5 and 80.
  EXPECT_DOUBLE_EQ(sheet->makeups[1]->origin[0], 108.5);
  EXPECT_DOUBLE_EQ(sheet->makeups[1]->origin[1], 100);
  EXPECT_EQ(sheet->makeups[1]->scale, 0.5);
  EXPECT_DOUBLE_EQ(sheet->makeups[1]->angle, std::atan2(1.0, 0.0));
  // The side view's line was moved out of its axis into the view's own
  // coordinates: moved, turned back, doubled.
  ASSERT_EQ(lines(side).size(), 1u);
  EXPECT_NEAR(xy(lines(side)[0]->start)[0], 0, 1e-12);
  EXPECT_NEAR(xy(lines(side)[0]->start)[1], 0, 1e-12);
  // The end (10, 25) less the origin is (0, 5); turned back a quarter it is (5, 0), and divided by
  // the scale 0.5 it is (10, 0).
  EXPECT_NEAR(xy(lines(side)[0]->end)[0], 10, 1e-12);
  EXPECT_NEAR(xy(lines(side)[0]->end)[1], 0, 1e-12);
  EXPECT_TRUE(has_line("ZylImport3", "Got factory !!!!!"));
}

TEST_F(ViewImport, LayersAreCreatedOnceAndMadeCurrent) {
  view();
  zyl::Element layer;
  layer.type = 0;
  layer.subtype = 7;
  layer.text = u"Seven";
  zyl::Add(layer);
  // Two lines on layer 7 must make one layer between them, and layer 0 must make none.
  for (int32_t n : {7, 7, 0}) {
    zyl::Element e = element(2, 0, {0, 0, 1, 1});
    e.layer = n;
    zyl::Add(e);
  }
  zyl::Element unnamed = element(2, 0, {0, 0, 1, 1});
  unnamed.layer = 9;  // no layer element: no name, no layer
  zyl::Add(unnamed);
  Import();
  auto layers = KovLayer::GlobalList();
  // Only layer 7 has a layer element to name it, so 9 is missing from the list.
  ASSERT_EQ(layers.size(), 1u);
  EXPECT_EQ(layers[0]->GetNumber(), 7);
  EXPECT_EQ(layers[0]->GetName(), u"Seven");
  // The current layer follows the number of the last element imported, even though no layer 9 was
  // created.
  EXPECT_EQ(doc_->drafting_document->current_layer, 9);
}

// ---------------------------------------------------------------------------
// Document type.

class DocumentImport : public ImportTest {};

TEST_F(DocumentImport, LoadChoosesTheStandardFileAndTraces) {
  struct Case {
    int32_t dimension;
    // Scripted results for reading the standard files. The name with the Zyl prefix is tried
    // first, and only E_FAIL leads on to the plain name; the rows without an answer show that an
    // unscripted prefixed file ends in that second try.
    std::vector<std::pair<std::string, HRESULT>> answers;
    std::string standard;
    std::vector<std::string> imported;
  };
  const Case cases[] = {
      {3020, {}, "JIS", {"JIS.KovDrwStandard"}},
      {3020, {{"ZylJIS.KovDrwStandard", S_OK}}, "JIS", {"ZylJIS.KovDrwStandard"}},
      {3015, {{"ZylISO.KovDrwStandard", E_INVALIDARG}}, "ISO", {}},  // not E_FAIL: no second try
      {3022, {}, "ANSI", {"ANSI.KovDrwStandard"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.standard);
    zyl::Reset();
    // Answers are kept outside the document, so those of the row before would otherwise still
    // apply.
    KovDrwSTDFileParse::ResetAnswers();
    for (auto& [file, hr] : c.answers) KovDrwSTDFileParse::SetAnswer(file, hr);
    kovtrace::ClearAll();
    view();
    zyl::Add(element(c.dimension, 1, {}));
    line(0, 0, 10, 10);
    // Expects S_OK inside, so the row answering E_INVALIDARG also shows that a standard that
    // cannot be read does not fail the load.
    Import();
    ASSERT_NE(doc_->drafting_document, nullptr);
    EXPECT_EQ(doc_->drafting_document->standard, c.standard);
    EXPECT_EQ(doc_->drafting_document->standards_imported, c.imported);
    EXPECT_EQ(doc_->read_only, 0);
    EXPECT_TRUE(has_line("ZylImport3", "Translation completed successfully"));
  }
  // The trace is cleared in each round, so from here on the lines are those of the last row only.
  EXPECT_EQ(kovtrace::Lines("ZylImport2").front(), "--> KovZylNxDocument::Load");
  EXPECT_FALSE(has_line("ZylImport2", "<00 KovZylNxDocument::Load"));  // Load has no exit line
  auto l3 = kovtrace::Lines("ZylImport3");
  ASSERT_GE(l3.size(), 5u);
  EXPECT_EQ(l3[0], "INPUT FILE NAME :");
  EXPECT_EQ(l3[1], path_);
  EXPECT_EQ(l3[2], "Stored as :");
  EXPECT_EQ(l3[4], "READ AND WRITE ---");
  EXPECT_EQ(KovUnicodeToUtf8(doc_->file_name), path_);

  // Read-only loads the same, with two more trace lines.
  kovtrace::ClearAll();
  KovZylNxDocument ro;
  EXPECT_EQ(ro.Load(path_.c_str(), 1), S_OK);
  EXPECT_EQ(ro.read_only, 1);
  EXPECT_TRUE(has_line("ZylImport3", "READ ONLY ---"));
  EXPECT_TRUE(has_line("ZylImport3", "IGNORE the flag for now "));
  ASSERT_NE(ro.drafting_document, nullptr);
  EXPECT_EQ(ro.drafting_document->drawing.views.size(), 1u);
}

TEST_F(DocumentImport, AFileThatCannotBeReadFailsTheLoad) {
  std::string missing = testing::TempDir() + "no_such_dir/none.zyd";
  KovZylNxDocument doc;
  EXPECT_EQ(doc.Load(missing.c_str(), 0), E_FAIL);
  EXPECT_TRUE(has_line_starting("ZylImport3", "Cannot read the Zyl model file"));
  EXPECT_TRUE(has_line_starting("ZylImport3", "Translation failed"));
  EXPECT_FALSE(has_line("ZylImport3", "Translation completed successfully"));
  EXPECT_EQ(ZylImportableModel::Current(), nullptr);
  // The blank drawing is made before the file is read, so the document has one after the failure,
  // with no views in it.
  ASSERT_NE(doc.drafting_document, nullptr);
  EXPECT_TRUE(doc.drafting_document->drawing.views.empty());

  // A damaged file: the same.
  view();
  line(0, 0, 1, 1);
  std::vector<uint8_t> bytes = zyl::Serialise(zyl::Current());
  // Three bytes cut from the end leave the last part of the file incomplete.
  bytes.resize(bytes.size() - 3);
  std::FILE* f = std::fopen(path_.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  // Without this the lines of the missing file would still be in the trace and could decide the
  // check below.
  kovtrace::ClearAll();
  KovZylNxDocument damaged;
  EXPECT_EQ(damaged.Load(path_.c_str(), 0), E_FAIL);
  EXPECT_FALSE(has_line("ZylImport3", "Translation completed successfully"));
}

TEST_F(DocumentImport, NoBlankDrawingFailsTheLoadAndDropsTheModel) {
  view();
  line(0, 0, 1, 1);
  Write();
  KovDrwImportDocument::FailBlankDrawings(true);
  KovZylNxDocument doc;
  EXPECT_EQ(doc.Load(path_.c_str(), 0), E_FAIL);
  // The switch is global, so it is put back at once; SetUp also clears it for the next test,
  // should this one stop early.
  KovDrwImportDocument::FailBlankDrawings(false);
  EXPECT_TRUE(has_line("ZylImport3", "cannot create blank drawing"));
  EXPECT_EQ(ZylImportableModel::Current(), nullptr);
  EXPECT_EQ(doc.drafting_document, nullptr);
  // Called directly with no model, the translation step has to refuse by itself and not rely on
  // Load.
  EXPECT_EQ(doc.TranslateZylToNx(nullptr), E_FAIL);
  EXPECT_TRUE(has_line("ZylImport3", "Create Zyl model pointer failed ***"));
}

TEST_F(DocumentImport, OtherOperationsTraceOrForward) {
  KovZylNxDocument doc;
  EXPECT_EQ(doc.GetEditor(), nullptr);  // before Load: no line on channel 3
  EXPECT_TRUE(kovtrace::Lines("ZylImport3").empty());
  EXPECT_EQ(doc.GetRootContainer("KovISpecObject"), nullptr);
  EXPECT_TRUE(has_line("ZylImport3", "null drawing document"));
  EXPECT_FALSE(doc.Dirty());
  KovByteSequence bytes;
  doc.Load_B(&bytes);
  EXPECT_TRUE(bytes.released);
  // With no current layout there is no window to give; once a layout is set, its window is passed
  // on.
  EXPECT_EQ(doc.CreateDefaultWindow(0), nullptr);
  KovFrmLayout layout;
  KovFrmWindow window;
  layout.window = &window;
  KovFrmLayout::SetCurrentLayout(&layout);
  EXPECT_EQ(doc.CreateDefaultWindow(0), &window);
  EXPECT_EQ(doc.GetActiveObject().Object(), nullptr);
  EXPECT_EQ(doc.MemoryDraw(nullptr, nullptr, nullptr), 0);
  for (const char* l : {"--> KovZylNxDocument::Dirty - NOT SUPPORTED",
                        "--> KovZylNxDocument::Load_B - NOT SUPPORTED",
                        "--> KovZylNxDocument::CreateDefaultWindow",
                        "--> KovZylNxDocument::MemoryDraw",
                        "--> KovZylNxDocument::GetActiveObject"})
    EXPECT_TRUE(has_line("ZylImport2", l)) << l;
  EXPECT_EQ(doc.DoRemovingOperations(), S_OK);
  EXPECT_TRUE(doc.Removed());

  // The host reaches the document through the adapters of its meta-class.
  const KovMetaObject* meta = KovZylNxDocument::MetaObject();
  EXPECT_EQ(meta->Extension(), "zyd");
  EXPECT_EQ(meta->Coupler(), "ZylNxCoupler");
  EXPECT_TRUE(doc.IsAKindOf("KovDrwImportDocument"));
  EXPECT_EQ(KovDictionaryInterfaces(meta),
            (std::vector<std::string>{"KovIPersistent", "KovIEditor", "KovInit",
                                      "KovIExchangeDocument", "KovIDrwImportDocument",
                                      "KovIDocumentEdit"}));
  view();
  line(0, 0, 3, 4);
  Write();
  // The adapter owns the interface taken from it, so it has to stay alive while persistent is
  // used. The load through it lands in doc itself, as the checks on doc show.
  std::unique_ptr<KovBaseUnknown> adapter(KovQueryAdapter(&doc, "KovIPersistent"));
  auto* persistent = adapter ? adapter->QueryInterface<KovIPersistent>() : nullptr;
  ASSERT_NE(persistent, nullptr);
  EXPECT_EQ(persistent->Load(path_.c_str(), 0), S_OK);
  ASSERT_NE(doc.GetEditor(), nullptr);
  EXPECT_EQ(doc.GetEditor()->GetDocument(), static_cast<KovBaseUnknown*>(doc.drafting_document));
  EXPECT_EQ(lines(doc.drafting_document->drawing.views.at(0)).size(), 1u);
}

// Mutated files through the whole import: each load either imports or
// fails with E_FAIL; nothing else happens. Bounded to about a second.
TEST_F(DocumentImport, RandomlyDamagedFilesNeverBreakTheImport) {
  zyl::Current().colours[1][0] = 40;
  view(5, 5, 2);
  line(0, 0, 10, 10);
  zyl::Add(element(3, 2, {0, 0, 5, 0, 1}));
  zyl::Add(element(21, 1, {0, 0, 0, 4, 0, 4, 4, 0, 0}));
  zyl::Add(element(12, 2, {0, 0, 1, 0, 0, 1, 0, 5, 5, 1, 0}));
  zyl::Add(element(12, 1, {0, 0, 3, 0, 0, 1, 0, 1}));
  const std::vector<uint8_t> good = zyl::Serialise(zyl::Current());
  // The fixed seed gives the same sequence of damage on each run; only how far it gets depends on
  // the speed of the machine.
  std::mt19937 rng(20261215);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  int runs = 0, imported = 0;
  while (std::chrono::steady_clock::now() < deadline && runs < 3000) {
    std::vector<uint8_t> b = good;
    // One to three bytes are overwritten. A place may be hit twice or get its old value back, so
    // some files stay good.
    for (int k = 1 + static_cast<int>(rng() % 3); k > 0 && !b.empty(); --k)
      b[rng() % b.size()] = static_cast<uint8_t>(rng());
    std::FILE* f = std::fopen(path_.c_str(), "wb");
    std::fwrite(b.data(), 1, b.size(), f);
    std::fclose(f);
    KovZylNxDocument doc;
    HRESULT hr = doc.Load(path_.c_str(), 0);
    // Stops at the first other result, leaving the failing file's round as the last one run.
    ASSERT_TRUE(hr == S_OK || hr == E_FAIL);
    imported += hr == S_OK;
    ++runs;
  }
  // Guards against an empty pass: a machine so slow that the loop hardly ran, or damage that made
  // each file unreadable, would otherwise prove nothing.
  EXPECT_GT(runs, 20);
  EXPECT_GT(imported, 0);
}

// ---------------------------------------------------------------------------
// File-import command.

class CommandImport : public ImportTest {};

TEST_F(CommandImport, OkImportsIntoTheCurrentDrawingCancelImportsNothing) {
  view();
  line(0, 0, 30, 40);
  Write();
  KovDrwDocument target("ISO");
  KovFrmLayout layout;
  // The command takes its target from the editor of the current layout, not from an argument.
  layout.editor = target.Editor();
  KovFrmLayout::SetCurrentLayout(&layout);

  KovFactory make = KovLookupDictionary("ZylImport");
  ASSERT_NE(make, nullptr);
  // OK comes last, so a view count of 0 in the first two rounds and 1 in the third shows that
  // neither refusal imported anything.
  for (KovDlgNotification n : {KovDlgNotification::Cancel, KovDlgNotification::WindowClose,
                               KovDlgNotification::OK}) {
    std::unique_ptr<KovZylNxFileCmd> cmd(static_cast<KovZylNxFileCmd*>(make()));
    ASSERT_NE(cmd->file_dialog, nullptr);
    EXPECT_EQ(cmd->file_dialog->name, "_pDlgFileView");
    EXPECT_EQ(cmd->file_dialog->style, 0x200);
    EXPECT_EQ(cmd->file_dialog->title, "Zyl Model File");
    EXPECT_EQ(cmd->file_dialog->filter, "*.zyd");
    EXPECT_EQ(cmd->file_dialog->directory, ".");
    EXPECT_EQ(cmd->file_dialog->visibility, 2);
    cmd->Start();
    EXPECT_FALSE(cmd->Ended());
    // The file is chosen before any button is sent, so Cancel and WindowClose have a valid name at
    // hand and still must not use it.
    cmd->file_dialog->Choose(KovUnicodeFromBytes(path_.c_str()));
    cmd->file_dialog->Send(n);
    cmd->Step();
    EXPECT_TRUE(cmd->Ended());
    EXPECT_EQ(target.drawing.views.size(), n == KovDlgNotification::OK ? 1u : 0u);
    EXPECT_STREQ(cmd->GetResourceFilename(0), "KovZylNxFileCmd");
    EXPECT_EQ(cmd->Activate(nullptr, nullptr), 0);
  }
  // Each command has been deleted at the end of its round, so both counters must be back at 0, or
  // a dialog or an agent has leaked.
  EXPECT_EQ(KovFrmFile::live, 0);
  EXPECT_EQ(KovDialogAgent::live, 0);
  ASSERT_EQ(lines(target.drawing.views[0]).size(), 1u);
  // Coordinates in the view are the legacy ones, without any centring offset added.
  EXPECT_EQ(xy(lines(target.drawing.views[0])[0]->end), (std::array<double, 2>{30, 40}));
  // This road leaves the sheet's format alone.
  EXPECT_EQ(target.drawing.current_sheet->paper_format, 0);

  // The command road without a layout after an import whose drawing is gone:
  // nothing of that drawing is reached.
  Import();
  doc_.reset();
  KovFrmLayout::SetCurrentLayout(nullptr);
  {
    KovZylNxFileCmd again;
    again.ReadZyl(KovUnicodeFromBytes(path_.c_str()));
  }
  // The one view is still that of the OK round, so the command did not fall back on the earlier
  // target either.
  EXPECT_EQ(target.drawing.views.size(), 1u);
  // Set again so that the failure below comes from the file name and not from a lack of a drawing.
  KovFrmLayout::SetCurrentLayout(&layout);

  // A name that cannot be read imports nothing and says so.
  KovZylNxFileCmd cmd;
  cmd.ReadZyl(u"/no/such/file.zyd");
  EXPECT_EQ(target.drawing.views.size(), 1u);
  EXPECT_TRUE(has_line_starting("ZylImport3", "Import of /no/such/file.zyd failed"));
  EXPECT_EQ(ZylImportableModel::Current(), nullptr);
}

}  // namespace
