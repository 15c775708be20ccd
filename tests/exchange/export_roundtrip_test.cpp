// A drawing exported into a legacy model file and imported back: the same
// views, the same geometry in view coordinates within 1e-9 mm, and the same
// colours and line types where both roads carry them.
#include <cmath>

#include "export_fixture.h"
#include "kovdrafting_texts.h"
#include "zylimport.h"

namespace {

using exportfx::ExportTest;

std::array<double, 2> point_xy(const KovI2DPoint* p) {
  double c[2] = {0, 0};
  if (p) p->GetCoordinates(c);
  return {c[0], c[1]};
}

// The geometry of a drawing view in view coordinates, from its generated
// edges and its sketch alike.
struct Picture {
  std::vector<std::array<double, 2>> points;
  std::vector<std::array<double, 4>> lines;
  std::vector<std::array<double, 6>> circles;    // x, y, r, start, end, full
  std::vector<std::array<double, 8>> ellipses;   // x, y, ux, uy, a, b, start, end
  std::vector<std::array<double, 2>> spline;     // every spline point, joins once
  std::vector<KovGraphics> line_graphics;
};

void add_spline_point(Picture& p, double x, double y) {
  if (p.spline.empty() || p.spline.back()[0] != x || p.spline.back()[1] != y)
    p.spline.push_back({x, y});
}

Picture picture(KovDrwView* v) {
  Picture p;
  if (KovIHlrView* h = KovViewHlrView(v))
    for (KovBaseUnknown* item : h->GetDrawItems()) {
      KovBaseUnknown* g = item->QueryInterface<KovIDrawEdge>()->GetGeometry();
      if (auto* q = dynamic_cast<KovPPoint*>(g)) p.points.push_back({q->uv[0], q->uv[1]});
      if (auto* l = dynamic_cast<KovPLine*>(g)) {
        p.lines.push_back({l->start[0], l->start[1], l->end[0], l->end[1]});
        KovGraphics gr;
        KovQueryGraphics(item, gr);
        p.line_graphics.push_back(gr);
      }
      if (auto* c = dynamic_cast<KovPCircle*>(g))
        p.circles.push_back({c->centre[0], c->centre[1], c->radius, c->t0, c->t1,
                             double(c->t0 == 0 && c->t1 == Kov2PI)});
      if (auto* e = dynamic_cast<KovPEllipse*>(g))
        p.ellipses.push_back({e->centre[0], e->centre[1], std::cos(e->axis_angle),
                              std::sin(e->axis_angle), e->major, e->minor, e->t0, e->t1});
      if (auto* s = dynamic_cast<KovPSpline*>(g))
        for (const auto& q : s->points) add_spline_point(p, q[0], q[1]);
    }
  KovISketch* sketch = v->GetSketch();
  for (KovBaseUnknown* o : KovSketchChildren(sketch, "KovI2DPoint")) {
    double xy[2];
    o->QueryInterface<KovI2DPoint>()->GetCoordinates(xy);
    p.points.push_back({xy[0], xy[1]});
  }
  for (KovBaseUnknown* o : KovSketchChildren(sketch, "KovI2DCurve")) {
    if (auto* l = dynamic_cast<Kov2DLine*>(o)) {
      auto a = point_xy(l->start), b = point_xy(l->end);
      p.lines.push_back({a[0], a[1], b[0], b[1]});
      p.line_graphics.push_back(l->Graphics());
    } else if (auto* c = dynamic_cast<Kov2DCircle*>(o)) {
      p.circles.push_back({c->cx, c->cy, c->radius, c->start_angle, c->end_angle, double(c->full)});
    } else if (auto* e = dynamic_cast<Kov2DEllipse*>(o)) {
      double n = std::hypot(e->dx, e->dy);
      p.ellipses.push_back({e->cx, e->cy, e->dx / n, e->dy / n, e->major, e->minor, e->start_param,
                            e->end_param});
    } else if (auto* s = dynamic_cast<Kov2DSpline*>(o)) {
      for (KovI2DPoint* q : s->points) {
        auto xy = point_xy(q);
        add_spline_point(p, xy[0], xy[1]);
      }
    }
  }
  return p;
}

template <std::size_t N>
void expect_same(const std::vector<std::array<double, N>>& a, const std::vector<std::array<double, N>>& b,
                 const char* what, double tol = 1e-9) {
  ASSERT_EQ(a.size(), b.size()) << what;
  for (std::size_t i = 0; i < a.size(); ++i)
    for (std::size_t k = 0; k < N; ++k) EXPECT_NEAR(a[i][k], b[i][k], tol) << what << " " << i << "," << k;
}

class RoundTrip : public ExportTest {
 protected:
  // Exports the drawing, imports the file into a new drafting document.
  KovDrawing* RoundTripped() {
    EXPECT_EQ(Export(), S_OK);
    zyl::SetCallHook(nullptr);
    doc_.reset(KovZylNxDocument::CreateItself());
    EXPECT_EQ(doc_->Load(path_.c_str(), 0), S_OK);
    return doc_->drafting_document ? &doc_->drafting_document->drawing : nullptr;
  }
  void TearDown() override {
    doc_.reset();
    KovLayer::ClearGlobalList();
    ExportTest::TearDown();
  }
  std::unique_ptr<KovZylNxDocument> doc_;
};

TEST_F(RoundTrip, ViewsGeometryAndPropertiesComeBack) {
  // View 1: generated edges; views 2 and 3: sketch geometry, turned and
  // scaled views.
  KovDrwView* v1 = AddView(0, 0, 1, 0);
  AddEdge<KovPPoint>(v1, 1, 5.0, 5.0);
  KovDrwEdge* l1 = AddEdge<KovPLine>(v1, 2, 1.0, 2.0, 30.0, 40.0);
  l1->SetColor(51, 102, 153);
  l1->SetLineType(3);
  l1->SetThickness(1);
  AddEdge<KovPCircle>(v1, 3, 10.0, 10.0, 4.0, 0.0, Kov2PI);
  AddEdge<KovPCircle>(v1, 3, 20.0, 5.0, 3.0, 0.5, 2.0);
  AddEdge<KovPEllipse>(v1, 5, 15.0, 15.0, 6.0, 2.0, 0.4, 0.3, 2.9);
  KovPSpline* sp = drawing_->Make<KovPSpline>();
  for (int i = 0; i < 5; ++i) {
    sp->points.push_back({40.0 + i, std::cos(i * 0.7)});
    sp->tangents.push_back({1.0, 0.0});
  }
  KovGenerateView(v1)->items.push_back(drawing_->Make<KovDrwEdge>(4, sp));

  KovDrwView* v2 = AddView(150, 80, 0.5, 0.3);
  KovI2DWFFactory* f = Sketch(v2);
  f->CreatePoint(-3.25, 7.5);
  const double a[2] = {-10, 4}, b[2] = {12.5, -8}, c[2] = {3, 3}, d[2] = {0.6, 0.8};
  auto* l2 = dynamic_cast<Kov2DLine*>(f->CreateLine(a, b));
  l2->SetColor(204, 0, 102);
  l2->SetLineType(6);
  f->CreateCircle(c, 7.5);
  f->CreateArc(a, 2.25, -0.5, 1.75);
  f->CreateEllipseArc(c, d, 9, 4, 0.1, 3.0);
  f->CreateSpline({f->CreatePoint(0, 0), f->CreatePoint(5, 1), f->CreatePoint(9, -2), f->CreatePoint(14, 0)}, 0);

  KovDrwText* text = drawing_->Make<KovDrwText>(4.0, -6.0, KovUnicodeString(u"SECTION A-A"));
  KovAddAnnotation(v2, text);
  text->SetRealProperty(7, 0, 0, 5.0);
  text->SetAnchorPoint(3);

  KovDrwView* v3 = AddView(300, 200, 2, -1.0);
  KovI2DWFFactory* g = Sketch(v3);
  KovListValKovI2DPoint_var many;
  for (int i = 0; i < 450; ++i) many.push_back(g->CreatePoint(i * 0.5, std::sin(i * 0.05) * 10));
  g->CreateSpline(many, 0);
  g->CreateLine(a, c);

  const std::vector<KovDrwView*> before = {v1, v2, v3};
  std::vector<Picture> pictures;
  for (KovDrwView* v : before) pictures.push_back(picture(v));

  KovDrawing* back = RoundTripped();
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->current_sheet->makeups.size(), 3u);
  const KovDrwViewMakeUp* first = back->current_sheet->makeups[0];
  // The import centres the drawing on its sheet: every view moves by the
  // same offset.
  const double dx = first->origin[0] - before[0]->makeup->origin[0];
  const double dy = first->origin[1] - before[0]->makeup->origin[1];
  for (std::size_t k = 0; k < before.size(); ++k) {
    SCOPED_TRACE("view " + std::to_string(k + 1));
    const KovDrwViewMakeUp* m = back->current_sheet->makeups[k];
    const KovDrwViewMakeUp* o = before[k]->makeup;
    EXPECT_NEAR(m->origin[0] - dx, o->origin[0], 1e-9);
    EXPECT_NEAR(m->origin[1] - dy, o->origin[1], 1e-9);
    EXPECT_NEAR(m->scale, o->scale, 1e-12);
    EXPECT_NEAR(m->angle, o->angle, 1e-12);

    const Picture p = picture(m->view), q = pictures[k];
    expect_same(p.points, q.points, "points");
    expect_same(p.lines, q.lines, "lines");
    expect_same(p.circles, q.circles, "circles");
    expect_same(p.ellipses, q.ellipses, "ellipses");
    expect_same(p.spline, q.spline, "spline points");
    ASSERT_EQ(p.line_graphics.size(), q.line_graphics.size());
    for (std::size_t i = 0; i < p.line_graphics.size(); ++i) {
      const KovGraphics &was = q.line_graphics[i], &is = p.line_graphics[i];
      if (was.red >= 0) {
        EXPECT_EQ(is.red, was.red);
        EXPECT_EQ(is.green, was.green);
        EXPECT_EQ(is.blue, was.blue);
      }
      if (was.line_type >= 0) {
        EXPECT_EQ(is.line_type, was.line_type);
      }
      if (was.thickness == 1) {
        EXPECT_EQ(is.thickness, 1);
      }
    }
  }
  // The text comes back in its view with its string and height. (Its place
  // is not compared: the import places texts by their own rules.)
  std::vector<KovDrwText*> texts;
  for (KovBaseUnknown* o : back->current_sheet->makeups[1]->view->objects)
    if (auto* t = dynamic_cast<KovDrwText*>(o)) texts.push_back(t);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]->Text(), u"SECTION A-A");
  double size = 0;
  int flag = 0;
  texts[0]->GetRealProperty(7, 0, 0, size, flag);
  EXPECT_NEAR(size, 5.0, 1e-6);
  // The 450-point spline came back in three pieces.
  int splines = 0;
  for (KovBaseUnknown* o : back->current_sheet->makeups[2]->view->objects)
    splines += dynamic_cast<Kov2DSpline*>(o) ? 1 : 0;
  EXPECT_EQ(splines, 3);
}

TEST_F(RoundTrip, ViewsAtSeveralOriginsComeBackCentredTogetherWithTheirLines) {
  // The sheet's first view holds the sheet's own sketch: its sketch lines
  // start no legacy view and, none being active, belong to no view, so they
  // do not come back. The other views come back moved by the one offset
  // that centres the whole drawing on its sheet; the view at (0, 0) and
  // scale 1 as the main view, the others under their legacy names.
  struct Sheet {
    std::vector<std::array<double, 2>> origins;
  };
  const Sheet sheets[] = {{{{0, 0}, {100, 100}, {200, 150}, {50, 20}}}, {{{200, 150}}}, {{{50, 20}}}};
  for (const Sheet& sheet : sheets) {
    SCOPED_TRACE(sheet.origins.size());
    drawing_ = std::make_unique<KovDrawing>();
    KovSheetSettingsReset();
    const double a[2] = {-5, -5}, b[2] = {5, 5};
    Sketch(AddView())->CreateLine(a, b);
    std::vector<std::vector<std::array<double, 4>>> written;
    // The line of no view is still in the model, and in its extent.
    double xmin = -5, ymin = -5, xmax = 5, ymax = 5;
    for (std::size_t k = 0; k < sheet.origins.size(); ++k) {
      const auto& o = sheet.origins[k];
      KovI2DWFFactory* f = Sketch(AddView(o[0], o[1]));
      std::vector<std::array<double, 4>> lines;
      for (int i = 0; i < 3; ++i) {
        const double p[2] = {double(i), -2.0 * double(k)}, q[2] = {10.0 + i, 7.0 + double(k)};
        f->CreateLine(p, q);
        lines.push_back({p[0], p[1], q[0], q[1]});
        for (const double* r : {p, q}) {
          xmin = std::min(xmin, o[0] + r[0]), xmax = std::max(xmax, o[0] + r[0]);
          ymin = std::min(ymin, o[1] + r[1]), ymax = std::max(ymax, o[1] + r[1]);
        }
      }
      written.push_back(lines);
    }
    KovDrawing* back = RoundTripped();
    ASSERT_NE(back, nullptr);
    const auto& makeups = back->current_sheet->makeups;
    ASSERT_EQ(makeups.size(), sheet.origins.size());
    // The first metric sheet that holds the extent, centred.
    double width = 1117.6, height = 863.6;
    for (auto [w, h] : {std::pair{297.0, 210.0}, {420.0, 297.0}, {594.0, 420.0}, {841.0, 594.0}})
      if (xmax - xmin <= w && ymax - ymin <= h) {
        width = w, height = h;
        break;
      }
    const double dx = (width - (xmin + xmax)) / 2, dy = (height - (ymin + ymax)) / 2;
    for (std::size_t k = 0; k < makeups.size(); ++k) {
      SCOPED_TRACE(k);
      const auto& o = sheet.origins[k];
      EXPECT_NEAR(makeups[k]->origin[0], o[0] + dx, 1e-9);
      EXPECT_NEAR(makeups[k]->origin[1], o[1] + dy, 1e-9);
      KovDrwView* v = makeups[k]->view;
      const bool main = o[0] == 0 && o[1] == 0;
      EXPECT_EQ(v->kind, main ? 1 : 8);
      const std::string name = "0" + std::to_string(k + 1) + "vu";
      EXPECT_EQ(v->parameters.at("Ident"), main ? KovUnicodeString(u"PV") : KovUnicodeFromBytes(name.c_str()));
      expect_same(picture(v).lines, written[k], "lines");
    }
  }
}

TEST_F(RoundTrip, SectionCalloutComesBackAsItsLineItsArrowsAndItsTexts) {
  AddView();
  KovDrwView* v = AddView(40, 30, 1, 0);
  const double a[2] = {0, -20}, b[2] = {1, -20};
  Sketch(v)->CreateLine(a, b);  // starts the legacy view
  auto* c = drawing_->Make<KovDrwSectionCallout>();
  c->arrows[0] = drawing_->Make<KovDrwMarkupArrow>(0.0, 0.0, 10.0, 90.0);
  c->arrows[1] = drawing_->Make<KovDrwMarkupArrow>(50.0, 0.0, 10.0, 90.0);
  c->texts[0] = drawing_->Make<KovDrwText>(1.0, 1.0, KovUnicodeString(u"A"));
  c->texts[1] = drawing_->Make<KovDrwText>(51.0, 1.0, KovUnicodeString(u"A"));
  KovAddCallout(v, c);
  KovDrawing* back = RoundTripped();
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->current_sheet->makeups.size(), 1u);
  KovDrwView* w = back->current_sheet->makeups[0]->view;
  // Each arrow runs from its tail, 10 below its point, up to the point.
  std::vector<std::array<double, 4>> arrows;
  std::vector<std::array<double, 2>> texts;
  for (KovBaseUnknown* o : w->objects) {
    if (auto* r = dynamic_cast<KovDrwArrow*>(o)) arrows.push_back({r->tail[0], r->tail[1], r->head[0], r->head[1]});
    if (auto* t = dynamic_cast<KovDrwText*>(o)) texts.push_back({t->x, t->y});
  }
  expect_same(arrows, std::vector<std::array<double, 4>>{{0, -10, 0, 0}, {50, -10, 50, 0}}, "arrows", 1e-9);
  // The texts at their places in the view, give or take the small shifts of
  // their anchor (their legacy height is 0, taken as 0.1 mm).
  expect_same(texts, std::vector<std::array<double, 2>>{{1, 1}, {51, 1}}, "texts", 0.05);
  // The section line between the tails, beside the sketch line.
  const Picture p = picture(w);
  expect_same(p.lines, std::vector<std::array<double, 4>>{{0, -20, 1, -20}, {0, -10, 50, -10}}, "lines", 1e-9);
}

}  // namespace
