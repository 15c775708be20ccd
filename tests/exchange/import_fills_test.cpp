// Legacy area fills: boundary polygons as joined drawing lines, filled with
// a solid colour or hatched.
#include <cmath>

#include "import_fixture.h"
#include "kovdrafting_dimensions.h"
#include "zyldimensions.h"
#include "zylimport_dimensions.h"

namespace {

using namespace importfx;
constexpr double kPi = 3.14159265358979323846;

// A fill boundary: FillIntOut and FillDouble, then its polygons.
struct Fill {
  zyl::Element boundary;
  std::vector<std::vector<double>> polygons;
  int32_t show = 1, colour = 0, members = 1;
  bool damaged = false;  // words missing from the boundary record
  // Slots 2 to 4 of ints hold colour, visibility and pattern; reals 3 to 5 hold angle, scale and
  // ratio. Slot 6, the polygon count, stays 0 here and is set by add().
  Fill(int32_t fill_colour, int32_t visibility, int32_t pattern, double angle = 0, double scale = 1,
       double ratio = 1) {
    boundary.type = 2010;
    boundary.component = true;
    boundary.ints = {0, 0, fill_colour, visibility, pattern, 0, 0};
    boundary.reals = {0, 0, 0, angle, scale, ratio};
  }
  Fill& polygon(std::vector<double> xy) {
    polygons.push_back(std::move(xy));
    return *this;
  }
  // Works on a copy of the boundary, so the builder keeps its state. The boundary enters the model
  // before the fill, because the fill refers to it by the pointer zyl::Add returns.
  ZylElmPtr add() {
    zyl::Element b = boundary;
    b.ints[6] = static_cast<int32_t>(polygons.size());
    for (auto& p : polygons) {
      // The length counts reals, not points: kSquare gives 8 for its four corners. The lengths
      // follow the seven fixed ints, and the coordinates follow the six fixed reals in the same
      // polygon order.
      b.ints.push_back(static_cast<int32_t>(p.size()));
      b.reals.insert(b.reals.end(), p.begin(), p.end());
    }
    b.colour = colour;
    // Five ints keep colour, visibility and pattern but lose slot 6, the polygon count, and the
    // lengths after it.
    if (damaged) b.ints.resize(5);
    zyl::Element f = element(3025, 0, {});
    f.show = show;
    // Each pass adds another copy of the same boundary: members = 3 gives the fill three equal
    // members, 0 gives it none.
    for (int k = 0; k < members; ++k) f.members.push_back(zyl::Add(b));
    return zyl::Add(std::move(f));
  }
};

const std::vector<double> kSquare = {0, 0, 10, 0, 10, 10, 0, 10};

class FillImport : public ImportTest {
 protected:
  std::vector<KovDrwAreaFill*> Fills(KovDrawing* d) { return d ? d->fills : std::vector<KovDrwAreaFill*>{}; }
};

TEST_F(FillImport, SquareOfFourPointsClosedByAFifthLine) {
  zyl::Current().colours[3][0] = 50;  // red 127
  view();
  Fill(3, 1, 0).polygon(kSquare).add();
  KovDrawing* d = Import();
  auto ls = lines(View(d));
  // Four points give four lines, the last running from (0, 10) back to (0, 0).
  ASSERT_EQ(ls.size(), 4u);
  EXPECT_EQ(xy(ls[3]->start), (std::array<double, 2>{0, 10}));
  EXPECT_EQ(xy(ls[3]->end), (std::array<double, 2>{0, 0}));
  // Each line starts at the end of the one before; the shared points hidden.
  EXPECT_EQ(ls[1]->start, ls[0]->end);
  EXPECT_EQ(ls[3]->start, ls[2]->end);
  EXPECT_EQ(dynamic_cast<Kov2DPoint*>(ls[0]->end)->Graphics().display, 0);
  // The first point is not a repeated last one: the first line keeps its start.
  EXPECT_NE(ls[0]->start, ls[3]->end);
  EXPECT_EQ(ls[0]->Graphics().show, 1);
  auto fills = Fills(d);
  ASSERT_EQ(fills.size(), 1u);
  ASSERT_EQ(fills[0]->boundary.size(), 4u);
  EXPECT_EQ(fills[0]->boundary[0], static_cast<KovBaseUnknown*>(ls[0]));
  EXPECT_TRUE(fills[0]->pattern->colour_set);
  // 50 x 2.55 is 127.5, cut to 127, which is 0x7F in the top byte; green and blue are 0 and the
  // lowest byte is 255.
  EXPECT_EQ(fills[0]->pattern->packed, static_cast<int>(0x7F0000FFu));
  EXPECT_EQ(fills[0]->pattern->hatching, nullptr);
}

TEST_F(FillImport, FivePointsWithTheFirstRepeatedJoinTheEnds) {
  view();
  std::vector<double> square = kSquare;
  square.insert(square.end(), {0, 0});
  Fill(3, 1, 0).polygon(square).add();
  auto ls = lines(View(Import()));
  ASSERT_EQ(ls.size(), 5u);
  // The fifth point repeats (0, 0), so the closing line from it to the first point has no length.
  // The next check compares pointers: the first line starts on the same point object the last one
  // ends on.
  EXPECT_EQ(xy(ls[4]->start), xy(ls[4]->end));  // of zero length
  EXPECT_EQ(ls[0]->start, ls[4]->end);
}

TEST_F(FillImport, VisibilityAndShow) {
  struct Case {
    // Visibility 0 hides the lines but keeps the fill; show 0 on the fill element hides the lines
    // and drops the fill as well.
    int32_t visibility, show;
    int line_show;
    std::size_t fills;
  } cases[] = {{1, 1, 1, 1}, {0, 1, 0, 1}, {1, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.visibility << " " << c.show);
    zyl::Reset();
    view();
    Fill f(3, c.visibility, 0);
    f.show = c.show;
    f.polygon(kSquare).add();
    KovDrawing* d = Import();
    auto ls = lines(View(d));
    ASSERT_EQ(ls.size(), 4u);
    for (auto* l : ls) EXPECT_EQ(l->Graphics().show, c.line_show);
    EXPECT_EQ(Fills(d).size(), c.fills);
  }
}

TEST_F(FillImport, SolidColours) {
  // The factor 2.55 turns 96, 97 and 99 into 244, 247 and 252. That counts as near white and
  // becomes black, so the packed value is just the 255 of its lowest byte.
  zyl::Current().colours[5][0] = 96;
  zyl::Current().colours[5][1] = 97;
  zyl::Current().colours[5][2] = 99;
  view();
  Fill(0, 1, 0).polygon(kSquare).add();  // colour index 0: no fill
  Fill(5, 1, 0).polygon(kSquare).add();  // near white: black
  KovDrawing* d = Import();
  // Both squares draw their four lines, although only the second is filled.
  EXPECT_EQ(lines(View(d)).size(), 8u);
  auto fills = Fills(d);
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0]->pattern->packed, 0xFF);
}

TEST_F(FillImport, HatchPatterns) {
  struct Hatch {
    float offset, angle, pitch;
    int i1;
  };
  struct Case {
    int32_t code;
    // The angle goes in as radians and comes out in degrees: kPi / 2 in the row of code 1 gives
    // 90. In the row of code 2, ratio 0.5 makes the second pitch 3 against 6 for the first.
    double angle, scale, ratio;
    std::vector<Hatch> hatchings;
  } cases[] = {
      {7, 0, 2, 1, {{2, 45, 3, 1}}},
      {1, kPi / 2, 2, 1, {{2, 90, 6, 1}}},
      {2, 0, 2, 0.5, {{0, 90, 6, 1}, {0, 0, 3, 1}}},
      {9, 0, 2, 1, {{0, 0, 11.2f, 1}, {2.8f, 0, 11.2f, 2}}},
      {11, 0, 2, 1, {{2.1f, 0, 6, 1}, {1, 90, 6, 3}}},
      {14, 0, 1, 1, {{0, 60, 7.6f, 1}, {0.86f, 60, 7.6f, 1}, {3.8f, 60, 7.6f, 1}, {1, 0, 0.75f, 1}}},
      {16, 0, 2, 0.5, {{2, 0, 50.8f, 1}, {1, 90, 25.4f, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    zyl::Reset();
    zyl::Current().colours[4][1] = 100;  // green 254: 100 x 2.55 truncated
    view();
    // Fill colour 0 leaves a solid pattern unfilled, but a hatching is still made. It takes the
    // element's own colour, index 4 here, whose green 254 is the 0xFE of the packed value.
    Fill f(0, 1, c.code, c.angle, c.scale, c.ratio);
    f.colour = 4;
    f.polygon(kSquare).add();
    auto fills = Fills(Import());
    ASSERT_EQ(fills.size(), 1u);
    const KovHatchingPattern* h = fills[0]->pattern->hatching.get();
    ASSERT_NE(h, nullptr);
    // Has to stop the test on a mismatch, since the loop below indexes the hatching's arrays by
    // the expected count.
    ASSERT_EQ(h->Size(), static_cast<int>(c.hatchings.size()));
    EXPECT_EQ(h->count, h->Size());
    EXPECT_EQ(h->inits, h->Size());  // sized once per count 1 .. n
    for (std::size_t k = 0; k < c.hatchings.size(); ++k) {
      EXPECT_FLOAT_EQ(h->offset[k], c.hatchings[k].offset);
      EXPECT_FLOAT_EQ(h->angle[k], c.hatchings[k].angle);
      EXPECT_FLOAT_EQ(h->pitch[k], c.hatchings[k].pitch);
      EXPECT_EQ(h->i1[k], c.hatchings[k].i1);
      EXPECT_EQ(h->i2[k], 1);
      EXPECT_EQ(h->colour[k], static_cast<int>(0x00FE00FFu));
    }
  }
}

TEST_F(FillImport, LaterHatchedPolygonsAreAddedToTheFirstFill) {
  view();
  Fill(0, 1, 1)
      .polygon(kSquare)
      .polygon({20, 0, 30, 0, 30, 10})
      .polygon({40, 0, 50, 0, 50, 10})
      .add();
  KovDrawing* d = Import();
  // Four lines for the square and three for each triangle.
  EXPECT_EQ(lines(View(d)).size(), 10u);
  auto fills = Fills(d);
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0]->boundary.size(), 4u);
  ASSERT_EQ(fills[0]->added.size(), 2u);
  EXPECT_EQ(fills[0]->added[1].size(), 3u);
}

TEST_F(FillImport, FillsRefusedOrLeftUnfilled) {
  struct Case {
    const char* what;
    // Lines expected from the fill alone; the extra line each round adds is counted separately in
    // the check.
    std::size_t lines;
  } cases[] = {
      {"three members", 0},         {"no boundary", 0},     {"damaged boundary", 0},
      {"pattern above 16", 4},      {"empty polygon", 4},  {"polygon longer than the buffer", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zyl::Reset();
    kovtrace::ClearAll();
    view();
    std::string what = c.what;
    Fill f(3, 1, what == "pattern above 16" ? 17 : 0);
    f.polygon(kSquare);
    if (what == "three members") f.members = 3;
    if (what == "no boundary") f.members = 0;
    if (what == "damaged boundary") f.damaged = true;
    if (what == "empty polygon") f.polygons.insert(f.polygons.begin(), std::vector<double>{});
    // A second polygon of 2002 reals refuses the whole fill, the good square before it included,
    // hence 0 lines. This case must stay last: each round clears the trace, and the check after
    // the loop reads what the last one left.
    if (what == "polygon longer than the buffer")
      f.polygon(std::vector<double>(ZylImportableAreaFill::kMaxPolygonReals + 2, 1.0));
    f.add();
    line(0, 0, 1, 1);  // the rest of the drawing still imports
    KovDrawing* d = Import();
    EXPECT_EQ(lines(View(d)).size(), c.lines + 1);
    EXPECT_EQ(Fills(d).size(), what == "empty polygon" ? 1u : 0u);
  }
  EXPECT_TRUE(has_line("ZylImport3", "Area fill refused: polygon 2 of 2002 reals, room for 2000"));
}

}  // namespace
