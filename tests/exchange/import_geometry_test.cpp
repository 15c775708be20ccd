// Geometry importers and the graphic properties of what they make.
#include <cmath>
#include <cstring>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "import_fixture.h"
#include "kovdrafting_texts.h"
#include "zylimport_interfaces.h"

namespace {

using namespace importfx;
constexpr double kPi = 3.14159265358979323846;

class GeometryImport : public ImportTest {};

TEST_F(GeometryImport, PointsLinesCirclesAndConicsInMillimetres) {
  zyl::Current().upi = 1000;  // 1000 units per inch: 1000 units are 25.4 mm
  view();
  zyl::Add(element(1, 0, {1000, 2000}));
  line(0, 0, 1000, 500);
  zyl::Add(element(3, 0, {1000, 0, 500, 0.0005, 2 * kPi - 0.0005}));  // full circle
  zyl::Add(element(3, 0, {0, 0, 100, 0.002, 1.5}));                   // arc
  zyl::Add(element(12, 1, {0, 0, 1000, 0, 0, -500, 0.1, 0.2}));       // minor axis clockwise
  zyl::Add(element(12, 1, {0, 0, 1000, 0, 0, 500, 0.1, 0.2}));
  KovDrawing* d = Import();
  KovDrwView* v = View(d);
  ASSERT_NE(v, nullptr);

  auto points = of<Kov2DPoint>(v);
  ASSERT_FALSE(points.empty());
  EXPECT_DOUBLE_EQ(points[0]->x, 25.4);
  EXPECT_DOUBLE_EQ(points[0]->y, 50.8);

  auto ls = lines(v);
  ASSERT_EQ(ls.size(), 1u);
  EXPECT_EQ(xy(ls[0]->start), (std::array<double, 2>{0, 0}));
  EXPECT_EQ(xy(ls[0]->end), (std::array<double, 2>{25.4, 12.7}));

  auto circles = of<Kov2DCircle>(v);
  ASSERT_EQ(circles.size(), 2u);
  EXPECT_TRUE(circles[0]->full);
  EXPECT_DOUBLE_EQ(circles[0]->cx, 25.4);
  EXPECT_DOUBLE_EQ(circles[0]->radius, 12.7);
  EXPECT_FALSE(circles[1]->full);
  EXPECT_EQ(circles[1]->start_angle, 0.002);
  EXPECT_EQ(circles[1]->end_angle, 1.5);

  auto ellipses = of<Kov2DEllipse>(v);
  ASSERT_EQ(ellipses.size(), 2u);
  EXPECT_DOUBLE_EQ(ellipses[0]->major, 25.4);
  EXPECT_DOUBLE_EQ(ellipses[0]->minor, 12.7);
  EXPECT_EQ(ellipses[0]->start_param, 0.2);  // swapped
  EXPECT_EQ(ellipses[0]->end_param, 0.1);
  EXPECT_EQ(ellipses[1]->start_param, 0.1);
  EXPECT_EQ(ellipses[1]->end_param, 0.2);
}

TEST_F(GeometryImport, SolidFillOfACircleOnlyWhenShownWithStyleMinusOne) {
  zyl::Current().colours[3][0] = 50;  // 50 % red: 127
  view();
  for (int show : {1, 0}) {
    zyl::Element c = element(3, 2, {0, 0, 10, 0, 2 * kPi});
    c.style = -1;
    c.colour = 3;
    c.show = show;
    zyl::Add(c);
  }
  KovDrawing* d = Import();
  ASSERT_EQ(d->fills.size(), 1u);
  int packed = 0;
  EncodeRGB(127, 0, 0, 255, packed);
  EXPECT_EQ(d->fills[0]->pattern->packed, packed);
  ASSERT_EQ(d->fills[0]->boundary.size(), 1u);
  EXPECT_EQ(d->fills[0]->boundary[0], static_cast<KovBaseUnknown*>(of<Kov2DCircle>(View(d))[0]));
}

TEST_F(GeometryImport, LineEndsMakeArrowsOrShortenCentreLines) {
  // A half-scale view: its elements, stored on the sheet, are twice as long
  // in the view's own coordinates.
  view(0, 0, 0.5);
  zyl::Element centre = element(2, 2, {0, 0, 50, 0});
  centre.ec1 = 10;
  zyl::Add(centre);
  zyl::Element outside = element(2, 0, {0, 10, 50, 10});
  outside.ec1 = 3;
  zyl::Add(outside);
  zyl::Element both = element(2, 0, {0, 20, 50, 20});
  both.ec1 = 1, both.ec2 = 2;  // class 1 at both ends
  zyl::Add(both);
  zyl::Element hidden = element(2, 0, {0, 30, 50, 30});
  hidden.show = 0;
  zyl::Add(hidden);
  KovDrawing* d = Import();
  KovDrwView* v = View(d);
  ASSERT_NE(v, nullptr);

  auto ls = lines(v);
  ASSERT_EQ(ls.size(), 2u);  // the centre line and the hidden line; arrows have no body
  // (0,0)-(100,0) in the view, then 3 / 0.5 = 6 mm off its first end.
  EXPECT_EQ(xy(ls[0]->start), (std::array<double, 2>{6, 0}));
  EXPECT_EQ(xy(ls[0]->end), (std::array<double, 2>{100, 0}));
  for (auto* l : ls) {
    EXPECT_EQ(dynamic_cast<Kov2DPoint*>(l->start)->Graphics().display, 0);
    EXPECT_EQ(dynamic_cast<Kov2DPoint*>(l->end)->Graphics().display, 0);
  }
  EXPECT_EQ(ls[1]->Graphics().show, 0);

  auto arrows = of<KovDrwArrow>(v);
  ASSERT_EQ(arrows.size(), 3u);
  EXPECT_EQ(arrows[0]->symbol, 1);  // end code 3, outside the line, 3.8 mm long
  EXPECT_DOUBLE_EQ(arrows[0]->tail[0], -3.8);
  EXPECT_DOUBLE_EQ(arrows[0]->tail[1], 20);
  EXPECT_DOUBLE_EQ(arrows[0]->head[0], 0);
  for (int k : {1, 2}) {
    EXPECT_EQ(arrows[k]->symbol, 1);
    EXPECT_DOUBLE_EQ(arrows[k]->tail[0], 50);  // the midpoint
    EXPECT_DOUBLE_EQ(arrows[k]->tail[1], 40);
  }
  EXPECT_DOUBLE_EQ(arrows[1]->head[0], 0);
  EXPECT_DOUBLE_EQ(arrows[2]->head[0], 100);
  // Every arrow got its graphic properties.
  for (auto* a : arrows) EXPECT_EQ(a->Graphics().thickness, 2);
}

TEST_F(GeometryImport, ClosedPointSetWithStyleMinusOneIsFilled) {
  zyl::Current().colours[2][1] = 100;
  view();
  for (int style : {-1, 0}) {
    zyl::Element p = element(21, 1, {0, 0, 0, 10, 0, 10, 10, 0, 10, 0, 0});
    p.style = style;
    p.colour = 2;
    zyl::Add(p);
  }
  zyl::Add(element(21, 0, {0, 100, 0, 110, 0, 120, 0, 999}));  // word count 8: three points
  zyl::Add(element(12, 3, {9, 9, 9, 9, 200, 0, 210, 0}));     // two points after four words
  zyl::Add(element(21, 0, {0, 300, 0}));                       // one point: no line
  zyl::Add(element(12, 3, {9, 9, 9}));                         // no point at all
  KovDrawing* d = Import();
  KovDrwView* v = View(d);
  auto ls = lines(v);
  ASSERT_EQ(ls.size(), 4u + 4u + 2u + 1u);
  // Consecutive segments share their vertex; the outline closes on its start.
  EXPECT_EQ(ls[1]->start, ls[0]->end);
  EXPECT_EQ(ls[0]->start, ls[3]->end);
  EXPECT_EQ(dynamic_cast<Kov2DPoint*>(ls[0]->end)->Graphics().display, 0);
  ASSERT_EQ(d->fills.size(), 1u);
  EXPECT_EQ(d->fills[0]->boundary.size(), 4u);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(d->fills[0]->boundary[k], static_cast<KovBaseUnknown*>(ls[k]));
  int packed = 0;
  EncodeRGB(0, 255 - 1, 0, 255, packed);  // 100 x 2.55 truncates to 254
  EXPECT_EQ(d->fills[0]->pattern->packed, packed);
  EXPECT_EQ(xy(ls[9]->end), (std::array<double, 2>{120, 0}));
  EXPECT_EQ(xy(ls[10]->start), (std::array<double, 2>{200, 0}));
}

TEST_F(GeometryImport, OversizedPolylinesAndSplinesAreCutToTheirBuffers) {
  view();
  zyl::Element p = element(21, 0, {0});
  for (int k = 0; k < 500; ++k) p.reals.insert(p.reals.end(), {double(k), 0});
  zyl::Add(p);  // 1000 reals after the header
  zyl::Element s = element(12, 2, {0, 0, 1});
  for (int k = 0; k < 250; ++k) s.reals.insert(s.reals.end(), {double(k), 1, 1, 0});
  zyl::Add(s);
  KovDrawing* d = Import();
  KovDrwView* v = View(d);
  EXPECT_EQ(lines(v).size(), 399u);  // 800 reals, 400 points
  EXPECT_TRUE(has_line("ZylImport3", "Polyline of 1000 reals cut to 800"));
  auto splines = of<Kov2DSpline>(v);
  ASSERT_EQ(splines.size(), 1u);
  // First pole, poles 1 to 199 of the 200 read, last pole.
  EXPECT_EQ(splines[0]->points.size(), 201u);
  EXPECT_EQ(xy(splines[0]->points.back())[0], 249);
  EXPECT_TRUE(has_line("ZylImport3", "Spline of 250 poles cut to 200"));
}

TEST_F(GeometryImport, SplinesThroughPolesOrSampledBays) {
  view();
  // Kind 0: through the poles.
  zyl::Add(element(12, 2, {0, 0, 1, 0, 0, 1, 0, 10, 10, 1, 0, 20, 0, 1, 0, 30, 10, 1, 0}));
  // Kind 1 over two bays: ends, then seven points of the last bay per bay.
  zyl::Element k1 = element(12, 4, {0, 0, 1, 0, 0, 1, 0, 10, 0, 1, 0, 20, 10, 0, 1});
  k1.ints = {1};
  zyl::Add(k1);
  // Kind 0 with an offset: the poles moved along their normals.
  zyl::Add(element(12, 2, {2, 0, 1, 0, 0, 1, 0, 10, 0, 1, 0, 20, 0, 1, 0}));
  KovDrawing* d = Import();
  auto splines = of<Kov2DSpline>(View(d));
  ASSERT_EQ(splines.size(), 3u);

  std::vector<std::array<double, 2>> got;
  for (auto* p : splines[0]->points) got.push_back(xy(p));
  EXPECT_EQ(got, (std::vector<std::array<double, 2>>{{0, 0}, {10, 10}, {20, 0}, {30, 10}}));

  ASSERT_EQ(splines[1]->points.size(), 16u);
  EXPECT_EQ(xy(splines[1]->points.front()), (std::array<double, 2>{0, 0}));
  EXPECT_EQ(xy(splines[1]->points.back()), (std::array<double, 2>{20, 10}));
  // Hermite bay (10,0) t(1,0) -> (20,10) t(0,1) at t = 1/8, repeated for bay 1.
  auto h = [](double p0, double t0, double p1, double t1, double t) {
    return p0 + t * (t0 + t * ((3 * (p1 - p0) - 2 * t0 - t1) + t * (2 * (p0 - p1) + t0 + t1)));
  };
  for (std::size_t at : {1u, 8u}) {
    EXPECT_NEAR(xy(splines[1]->points[at])[0], h(10, 1, 20, 0, 0.125), 1e-12);
    EXPECT_NEAR(xy(splines[1]->points[at])[1], h(0, 0, 10, 1, 0.125), 1e-12);
  }

  ASSERT_EQ(splines[2]->points.size(), 3u);
  EXPECT_EQ(xy(splines[2]->points[0]), (std::array<double, 2>{0, 2}));
  EXPECT_EQ(xy(splines[2]->points[1]), (std::array<double, 2>{10, 2}));
  EXPECT_EQ(xy(splines[2]->points[2]), (std::array<double, 2>{20, 2}));
}

TEST_F(GeometryImport, GraphicPropertiesFromStyleColourWidthAndShow) {
  auto& col = zyl::Current().colours;
  col[1][0] = 94, col[1][1] = 100, col[1][2] = 100;
  col[2][0] = 96, col[2][1] = 97, col[2][2] = 99;
  col[4][0] = 2000000000;  // a damaged table entry
  view();
  struct Case {
    int32_t style, colour, width, weight, show;
    int line_type, red, green, blue, thickness;
  };
  const Case cases[] = {
      {3, 1, 3, 0, 1, 2, 239, 254, 254, 1},    // 0.15 mm exactly: thickness 1
      {1, 2, 5, 0, 1, -1, 0, 0, 0, 2},         // style 1 keeps the default; near white is black
      {38, 0, 17, 0, 1, 6, 0, 0, 0, 5},        // 0.85 mm
      {24, 0, 18, 0, 1, 3, 0, 0, 0, 6},        // 0.90 mm
      {5, 0, 0, 2, 0, 4, 0, 0, 0, 4},          // weight 2, hidden
      {8, 0, 0, 1, 1, 0, 0, 0, 0, 3},          // weight 1
      {0, 300, 0, 0, 1, -1, -1, -1, -1, 2},    // colour the table lacks: none applied
      {0, 4, 0, 0, 1, -1, -1, -1, -1, 2},      // out of range: none applied
  };
  for (const Case& c : cases) {
    zyl::Element e = element(2, 0, {0, 0, 10, 0});
    e.style = c.style, e.colour = c.colour, e.width = c.width, e.weight = c.weight, e.show = c.show;
    zyl::Add(e);
  }
  KovDrawing* d = Import();
  auto ls = lines(View(d));
  ASSERT_EQ(ls.size(), std::size(cases));
  for (std::size_t k = 0; k < ls.size(); ++k) {
    SCOPED_TRACE(k);
    const KovGraphics& g = ls[k]->Graphics();
    EXPECT_EQ(g.line_type, cases[k].line_type);
    EXPECT_EQ(g.red, cases[k].red);
    EXPECT_EQ(g.green, cases[k].green);
    EXPECT_EQ(g.blue, cases[k].blue);
    EXPECT_EQ(g.thickness, cases[k].thickness);
    EXPECT_EQ(g.show, cases[k].show);
    bool shown_note = false, attr_note = false;
    for (const KovNotification& n : ls[k]->Notifications()) {
      shown_note = shown_note || n.kind == "KovModifyShowAttribut";
      attr_note = attr_note || (n.kind == "KovModifyAttribut" &&
                                n.interface_name == "KovILineicGraphicProperties");
    }
    EXPECT_TRUE(attr_note);
    EXPECT_EQ(shown_note, cases[k].show == 0);
  }
}

TEST(ImportTables, LineTypesEndSymbolsAndEndClasses) {
  const std::pair<int, int> types[] = {{3, 2}, {4, 2}, {5, 4}, {6, 5}, {9, 5}, {8, 0}, {21, 2},
                                       {23, 2}, {24, 3}, {26, 3}, {27, 5}, {29, 5}, {30, 4},
                                       {34, 4}, {35, 5}, {37, 5}, {38, 6}, {0, -99}, {1, -99},
                                       {2, -99}, {7, -99}, {10, -99}, {20, -99}, {39, -99},
                                       {-1, -99}};
  for (auto [style, type] : types) EXPECT_EQ(ZylImportLineType(style), type) << style;

  ZylImportableIgnoredSymbol e(1, 1);
  struct Row {
    int code, symbol, a1, a2, a3, a4, a5;
  };
  const Row rows[] = {{0, 0, 0, 0, 0, 0, 1},  {4, 2, 1, 1, 0, 1, 1},  {19, 2, 1, 0, 1, 1, 1},
                      {38, 0, 0, 0, 0, 0, 0}, {47, 0, 0, 0, 0, 1, 0}, {58, 2, 1, 1, 1, 0, 0},
                      {60, 0, 0, 0, 0, 0, 1}, {64, 1, 1, 1, 0, 1, 0}, {65, 0, 0, 0, 0, 0, 0},
                      {-1, 0, 0, 0, 0, 0, 0}};
  for (const Row& r : rows) {
    int a[5] = {9, 9, 9, 9, 9};
    EXPECT_EQ(e.GetEndSymbol(r.code, a[0], a[1], a[2], a[3], a[4]), r.symbol) << r.code;
    EXPECT_EQ((std::vector<int>(a, a + 5)), (std::vector<int>{r.a1, r.a2, r.a3, r.a4, r.a5})) << r.code;
  }
  const std::pair<int, int> classes[] = {{1, 1}, {2, 1}, {5, 1}, {18, 1}, {23, 1}, {34, 1},
                                         {3, 2}, {8, 2}, {20, 2}, {26, 2}, {41, 2}, {42, 2},
                                         {0, 0}, {9, 0}, {10, 0}, {21, 0}, {43, 0}, {64, 0},
                                         {65, 0}, {-1, 0}};
  for (auto [code, cls] : classes) EXPECT_EQ(GetEndClass(code), cls) << code;
}

}  // namespace

namespace {

// A drawing object with coloured sub-strings and general graphic
// properties, as texts and annotations have.
class TextLike : public KovDrwObject, public KovIDrwSubString, public KovIGraphicProperties {
 public:
  TextLike() : KovDrwObject(nullptr, "text") { EncodeRGB(1, 2, 3, 77, colour); }
  int GetParameter(int which) const override { return which == 10 ? colour : 0; }
  void SetParameter(int which, int value) override {
    if (which == 10) colour = value;
  }
  void SetColor(int r, int g, int b) override { graphics_.red = r, graphics_.green = g, graphics_.blue = b; }
  void SetShow(int s) override { graphics_.show = s; }
  int colour = 0;
};

class PropertyTest : public ImportTest {
 protected:
  // Reads the model built so far through a current wrapper object.
  void Open() {
    Write();
    auto* api = new Zylapi;  // released by TearDown
    api->Init();
    char name[31] = "                              ";
    int32_t status = -1;
    api->RdMFil(17339, 0, name, path_.c_str(), &status);
    ASSERT_EQ(status, 0);
  }
};

TEST_F(PropertyTest, TextsKeepTheFourthColourComponentAnnotationsGetBoth) {
  auto& col = zyl::Current().colours;
  col[1][0] = 94, col[1][1] = 100, col[1][2] = 100;
  view();
  zyl::Element t = element(1002, 0, {0, 0});
  t.colour = 1;
  ZylElmPtr text = zyl::Add(t);
  t.show = 0;
  ZylElmPtr hidden = zyl::Add(t);
  Open();
  int expected = 0;
  EncodeRGB(239, 254, 254, 77, expected);

  TextLike a;
  ZylImportableIgnoredSymbol e(text.first, text.second);
  e.object = &a;
  e.SetGraphicProperties();
  EXPECT_EQ(a.colour, expected);
  EXPECT_EQ(a.Graphics().red, -1);  // a text with sub-strings is coloured through them only
  EXPECT_TRUE(a.Notifications().empty());

  TextLike b;
  ZylImportableIgnoredSymbol h(hidden.first, hidden.second);
  h.object = &b;
  h.SetAnnotationProperties();
  EXPECT_EQ(b.colour, expected);
  EXPECT_EQ(b.Graphics().red, 239);
  EXPECT_EQ(b.Graphics().show, 0);
  ASSERT_EQ(b.Notifications().size(), 2u);
  EXPECT_EQ(b.Notifications()[0].kind, "KovModifyAttribut");
  EXPECT_EQ(b.Notifications()[1].kind, "KovModifyShowAttribut");

  TextLike c;
  h.HideObject(&c);
  EXPECT_EQ(c.Graphics().show, 0);
  EXPECT_EQ(c.Notifications().size(), 1u);
  e.object = h.object = nullptr;
}

// The interfaces the importer asks of the drawing's objects, answered from
// what the first object of each class gave, are those QueryInterface gives,
// for more classes than the record of each interface holds, asked in turn.
TEST(ImportInterfaces, EveryObjectAnswersAsItsOwnCastWould) {
  KovDrawing d;
  const double a[2] = {0, 0}, b[2] = {1, 1};
  std::vector<KovBaseUnknown*> objects = {
      d.Make<Kov2DPoint>(1.0, 2.0), d.Make<Kov2DLine>(), d.Make<Kov2DCircle>(true),
      d.Make<Kov2DEllipse>(), d.Make<Kov2DSpline>(), d.Make<KovDrwArrow>(1, a, b),
      d.Make<KovDrwPattern>(), d.Make<KovDrwAreaFill>(), d.Make<KovDrwView>(true),
      d.Make<KovDrwSheet>(), d.Make<KovDrwText>(0.0, 0.0, KovUnicodeString(u"T")),
      &d, d.Make<Kov2DPoint>(3.0, 4.0), d.Make<Kov2DLine>(), nullptr};
  auto check = [&](auto* none) {
    using I = std::remove_pointer_t<decltype(none)>;
    for (int pass = 0; pass < 3; ++pass)
      for (KovBaseUnknown* o : objects)
        EXPECT_EQ(ZylInterfaceOf<I>(o), o ? o->QueryInterface<I>() : nullptr)
            << typeid(I).name() << " of " << (o ? typeid(*o).name() : "null") << ", pass " << pass;
  };
  check(static_cast<KovIModelEvents*>(nullptr));
  check(static_cast<KovIGraphicProperties*>(nullptr));
  check(static_cast<KovILineicGraphicProperties*>(nullptr));
  check(static_cast<KovIPointGraphicProperties*>(nullptr));
  check(static_cast<KovI2DCurve*>(nullptr));
  check(static_cast<KovIDrwSubString*>(nullptr));
}

// A notification keeps its own lasting copy of the interface name it is
// given, whatever becomes of the caller's text afterwards: a buffer asked
// twice with other texts in it gives each its own copy, and a text asked
// again gives the copy kept the first time.
TEST(ImportInterfaces, NotificationTextsAreKeptByTheirContent) {
  char name[32] = "KovIFirstNoticeName";
  const KovNoticeText first = KovNotificationText(name);
  std::strcpy(name, "KovISecondNoticeName");
  const KovNoticeText second = KovNotificationText(name);
  std::strcpy(name, "KovIFirstNoticeName");
  const KovNoticeText again = KovNotificationText(name);
  EXPECT_EQ(first, "KovIFirstNoticeName");
  EXPECT_EQ(second, "KovISecondNoticeName");
  EXPECT_EQ(again.view().data(), first.view().data());
  EXPECT_EQ(KovNotificationText("KovISecondNoticeName").view().data(), second.view().data());
  std::strcpy(name, "gone");
  EXPECT_EQ(first, "KovIFirstNoticeName");
  EXPECT_EQ(second, "KovISecondNoticeName");
}

}  // namespace
