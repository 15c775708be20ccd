// Geometry exportables: what each class stores for generated edges and for
// sketch elements, in sheet coordinates.
#include <cmath>

#include "export_fixture.h"

namespace {

using exportfx::ExportTest;

// Runs one geometry exportable at a time, built from a sketch curve or a generated edge, and
// checks what reaches the legacy model. Each test calls StartLegacy before anything else, because
// the exportables work through the current wrapper and the counts rely on an empty call record.
// Run then sets the view and translates the item, so the expected values are the curve's own
// values scaled, turned and shifted by that view. Calls show how an element was stored, Live what
// remained.
TEST_F(ExportTest, LineStoresTwoTemporaryPointsThenTheLine) {
  StartLegacy();
  KovDrwView* v = AddView();
  const double a[2] = {0, 0}, b[2] = {10, 0};
  ZylExportableLine line(Sketch(v)->CreateLine(a, b));
  Run(&line, v);
  std::vector<std::string> names;
  for (const auto& c : calls_)
    if (c.name == "stoelm" || c.name == "line" || c.name == "erasee") names.push_back(c.name);
  EXPECT_EQ(names, (std::vector<std::string>{"stoelm", "stoelm", "line", "erasee", "erasee", "stoelm"}));
  auto st = CallsOf("stoelm");
  // The record holds the eight header words followed by the count of reals, so this is type 1 with
  // two reals, and index 8 below is the count of the line.
  EXPECT_EQ(st[0].ints, (std::vector<int32_t>{1, 0, 0, 0, 0, 0, 0, 0, 2}));
  EXPECT_EQ(st[0].reals, (std::vector<double>{0, 0}));
  EXPECT_EQ(st[1].reals, (std::vector<double>{10, 0}));
  EXPECT_EQ(st[2].ints[0], 2);
  EXPECT_EQ(st[2].ints[8], 5);
  // The two end points are followed by the length of the line, 10.
  EXPECT_EQ(st[2].reals, (std::vector<double>{0, 0, 10, 0, 10}));
  EXPECT_TRUE(Live(1).empty());
  ASSERT_EQ(Live(2).size(), 1u);
  EXPECT_TRUE(exportfx::has_line("ZylExport2", "--> ZylExportableLine::ProcessElement"));
  EXPECT_TRUE(exportfx::has_line("ZylExport2", "<-- ZylExportableLine::ProcessElement"));
}

TEST_F(ExportTest, CircleTakesTheViewScaleAndAngle) {
  StartLegacy();
  KovDrwView* v = AddView(100, 50, 0.5, 0.1);
  const double c[2] = {2, 0};
  // Generated and sketch circles alike.
  ZylExportableCircle sketch(Sketch(v)->CreateArc(c, 5, 0.2, 1.2));
  Run(&sketch, v);
  ZylExportableCircle generated(AddEdge<KovPCircle>(v, 3, 2.0, 0.0, 5.0, 0.2, 1.2));
  Run(&generated, v);
  // The centre (2, 0) is scaled to (1, 0), turned by 0.1 and moved by (100, 50), which gives about
  // (100.995, 50.0998). The radius becomes 5 * 0.5 = 2.5, and both arc angles grow by the view
  // angle, to 0.3 and 1.3.
  const double x = 100 + 0.5 * 2 * std::cos(0.1), y = 50 + 0.5 * 2 * std::sin(0.1);
  auto circles = Live(3);
  ASSERT_EQ(circles.size(), 2u);
  for (const auto& e : circles) {
    ASSERT_EQ(e.reals.size(), 5u);
    EXPECT_NEAR(e.reals[0], x, 1e-12);
    EXPECT_NEAR(e.reals[1], y, 1e-12);
    EXPECT_DOUBLE_EQ(e.reals[2], 2.5);
    EXPECT_DOUBLE_EQ(e.reals[3], 0.1 + 0.2);
    EXPECT_DOUBLE_EQ(e.reals[4], 0.1 + 1.2);
  }
}

TEST_F(ExportTest, EllipseIsStoredAsConicWithItsAxisTurned) {
  StartLegacy();
  KovDrwView* v = AddView(0, 0, 2, 0.25);
  const double c[2] = {0, 0}, minus_x[2] = {-1, 0};
  ZylExportableEllipse e(Sketch(v)->CreateEllipseArc(c, minus_x, 4, 1, 0.5, 2.5));
  Run(&e, v);
  ASSERT_EQ(Count("cvelrp"), 1u);
  const auto r = CallsOf("cvelrp")[0].reals;
  // The major axis points along minus x, an angle of pi, to which the view adds 0.25. The scale of
  // 2 turns the half axes 4 and 1 into 8 and 2. The limits 0.5 and 2.5 stay unchanged, unlike a
  // circle's, since they are measured from the axis that has already been turned.
  const double phi = M_PI + 0.25;
  const double expected[8] = {0, 0, 8 * std::cos(phi), 8 * std::sin(phi), -2 * std::sin(phi),
                              2 * std::cos(phi), 0.5, 2.5};
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(r[i], expected[i], 1e-12) << i;
  // The conic is stored by cvelrp itself, so a stoelm call would store it twice.
  EXPECT_EQ(Count("stoelm"), 0u);
  auto conics = Live(12);
  ASSERT_EQ(conics.size(), 1u);
  EXPECT_EQ(conics[0].subtype, 1);
}

TEST_F(ExportTest, SplineChordLengthsAndTangents) {
  StartLegacy();
  KovDrwView* v = AddView(0, 0, 1, M_PI / 2);
  KovI2DWFFactory* f = Sketch(v);
  KovListValKovI2DPoint_var pts = {f->CreatePoint(0, 0), f->CreatePoint(3, 4), f->CreatePoint(3, 5)};
  ZylExportableCurveSpline s(f->CreateSpline(pts, 0));
  Run(&s, v);
  ASSERT_EQ(Count("stospl"), 1u);
  const auto call = CallsOf("stospl")[0];
  ASSERT_EQ(call.ints[0], 3);
  const auto& r = call.reals;  // x, y, tx, ty, d per point
  // The fifth value of each point is the distance to the next one: 5 from (0, 0) to (3, 4), then 1
  // to (3, 5), and 0 for the last point, which has no successor.
  EXPECT_NEAR(r[4], 5, 1e-12);
  EXPECT_NEAR(r[9], 1, 1e-12);
  EXPECT_EQ(r[14], 0);
  // Points turned by the view's 90 degrees; tangent 0 along (3, 4) turned.
  EXPECT_NEAR(r[5], -4, 1e-12);
  EXPECT_NEAR(r[6], 3, 1e-12);
  EXPECT_NEAR(r[2], -0.8, 1e-12);
  EXPECT_NEAR(r[3], 0.6, 1e-12);
  ASSERT_EQ(Count("replch"), 1u);
  EXPECT_EQ(CallsOf("replch")[0].ints[1], 2);
}

TEST_F(ExportTest, SplinesBeyondTwoHundredPointsAreStoredInPieces) {
  struct Case {
    int n;
    std::vector<int32_t> pieces;
  } cases[] = {{2, {2}}, {200, {200}}, {201, {200, 2}}, {450, {200, 200, 52}}};
  for (const Case& c : cases) {
    StartLegacy();
    KovDrwView* v = AddView();
    KovPSpline* g = drawing_->Make<KovPSpline>();
    for (int i = 0; i < c.n; ++i) {
      // With x equal to the index and the view at identity, each stored pole tells which point it
      // came from, and exact comparison works.
      g->points.push_back({double(i), std::sin(i * 0.1)});
      g->tangents.push_back({1.0, 0.0});
    }
    KovDrwEdge* edge = drawing_->Make<KovDrwEdge>(4, g);
    std::unique_ptr<ZylExportableElement> e(ZylExportableElement::CreateElement(edge));
    Run(e.get(), v);
    std::vector<int32_t> counts;
    for (const auto& call : CallsOf("stospl")) counts.push_back(call.ints[0]);
    EXPECT_EQ(counts, c.pieces) << c.n;
    // Every piece is a spline with its header rewritten; together they pass
    // through every point once, each piece starting where the last ended.
    auto splines = Live(12);
    ASSERT_EQ(splines.size(), c.pieces.size());
    std::vector<double> xs;
    for (const auto& s : splines) {
      EXPECT_EQ(s.subtype, 2);
      for (std::size_t p = 0; p < zyl::SplinePoles(s); ++p) {
        double x = s.reals[zyl::kSplineHeader + 4 * p];
        // The point shared by two pieces shows up twice in a row and is counted once; a gap or a
        // wrong order would still fail below.
        if (xs.empty() || xs.back() != x) xs.push_back(x);
      }
    }
    ASSERT_EQ(xs.size(), std::size_t(c.n)) << c.n;
    for (int i = 0; i < c.n; ++i) EXPECT_EQ(xs[i], i);
  }
}

TEST_F(ExportTest, GeneratedEdgesOfTheWrongCurveFillNothing) {
  StartLegacy();
  KovDrwView* v = AddView();
  KovDrwEdge* wrong = AddEdge<KovPCircle>(v, 2, 0.0, 0.0, 1.0, 0.0, 1.0);
  // The exportables are built directly, without CreateElement, so each class meets a circle it
  // cannot use whatever the edge type says. The casts give the list a single element type, and the
  // loop deletes each object.
  for (ZylExportableElement* e : {static_cast<ZylExportableElement*>(new ZylExportableLine(wrong)),
                                  static_cast<ZylExportableElement*>(new ZylExportableEllipse(wrong)),
                                  static_cast<ZylExportableElement*>(new ZylExportableCurveSpline(wrong)),
                                  static_cast<ZylExportableElement*>(new ZylExportablePoint(wrong))}) {
    Run(e, v);
    delete e;
  }
  EXPECT_EQ(Count("stoelm"), 0u);
  EXPECT_EQ(Count("cvelrp"), 0u);
  EXPECT_EQ(Count("stospl"), 0u);
  // The spline class rewrites its header after storing, so with nothing stored there must be no
  // replch either.
  EXPECT_EQ(Count("replch"), 0u);
}

}  // namespace
