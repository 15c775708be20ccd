// Legacy dimensions: kept as drawing dimensions with their values, formats,
// tolerances, texts and extension lines, or exploded into their members.
#include <cstring>

#include "import_fixture.h"
#include "kovdialog.h"
#include "kovdrafting_dimensions.h"
#include "zyldimensions.h"
#include "zylimport_dimensions.h"

namespace {

using namespace importfx;
namespace dim = zyl::dim;

// A member of a dimension: a component element, skipped by the walk.
ZylElmPtr member(zyl::Element e) {
  // Keeps the parts out of the walk: a kept dimension would otherwise bring its line in as loose
  // geometry too, and an exploded one would bring it in twice.
  e.component = true;
  return zyl::Add(std::move(e));
}
ZylElmPtr member_line(double x1, double y1, double x2, double y2, int32_t subtype = 0) {
  return member(element(2, subtype, {x1, y1, x2, y2}));
}
ZylElmPtr member_text(const std::u16string& text, double x = 0, double y = 0) {
  zyl::Element t = element(zyl::kTypeText, 0, {x, y});
  t.text = text;
  return member(std::move(t));
}

// A legacy dimension record with its parts; extension lines shown.
struct Dim {
  zyl::Element e;
  Dim(int32_t type, int32_t subtype) {
    e.type = type;
    e.subtype = subtype;
    // Both arrays get their full length at once, so i() and r() can index them unchecked and an
    // entry that a test does not set reads as 0.
    e.ints.assign(dim::kInts, 0);
    e.reals.assign(dim::kReals, 0);
    i(dim::kEs1g) = 1;
    i(dim::kEs2g) = 1;
    i(dim::kAssStatus) = 1;  // not associative
  }
  int32_t& i(int k) { return e.ints[static_cast<std::size_t>(k)]; }
  double& r(int k) { return e.reals[static_cast<std::size_t>(k)]; }
  // Offsets into the break values: 0 and 1 hold the position, 2 the value, 3 to 6 the two measured
  // points. For a radius, 5 and 6 are the centre and 7 the radius.
  double& brk(int k) { return r(dim::kBreak + k); }
  // Part numbers start at 1, so part 1 goes into the slot kParts + 0. A second call with the same
  // n overwrites the slot but appends another member; clear e.members before using a record again.
  Dim& part(int n, ZylElmPtr h) {
    i(dim::kParts + n - 1) = h.second;
    e.members.push_back(h);
    return *this;
  }
  Dim& orientation(int b) {
    i(dim::kOrientation) = b;
    return *this;
  }
  Dim& points(double x1, double y1, double x2, double y2) {
    brk(3) = x1, brk(4) = y1, brk(5) = x2, brk(6) = y2;
    return *this;
  }
  Dim& position(double x, double y) {
    brk(0) = x, brk(1) = y;
    return *this;
  }
  // Status 0 marks the dimension as associative. The two elements are named by their numbers only
  // and do not become members, so the walk imports them as ordinary geometry.
  Dim& associate(ZylElmPtr a, ZylElmPtr b) {
    i(dim::kAssStatus) = 0;
    i(dim::kAssociated) = a.second;
    i(dim::kAssociated + 1) = b.second;
    return *this;
  }
  ZylElmPtr add() { return zyl::Add(e); }
};

// A horizontal length dimension from (0, 0) to (50, 0), its line at y = 10.
Dim length_dimension(int32_t type = 3015) {
  Dim d(type, 1);
  d.orientation(1).points(0, 0, 50, 0).position(25, 10);
  d.part(1, member_line(0, 10, 50, 10));
  return d;
}

class DimensionImport : public ImportTest {
 protected:
  // The setting outlives the test that sets it; left at 1, it would explode the dimensions of the
  // tests that run afterwards.
  void TearDown() override {
    ZylSettings::Set("DimensionExplode", 0);
    ImportTest::TearDown();
  }
  std::vector<KovDrwDimension*> Dims(KovDrawing* d) {
    KovDrwView* v = View(d);
    return v ? of<KovDrwDimension>(v) : std::vector<KovDrwDimension*>{};
  }
  // EXPECT is used because a googletest ASSERT cannot return from a function with a result. An
  // empty list gives null, so callers assert on the pointer before they read it.
  KovDrwDimension* One(KovDrawing* d) {
    auto all = Dims(d);
    EXPECT_EQ(all.size(), 1u);
    return all.empty() ? nullptr : all[0];
  }
};

TEST_F(DimensionImport, KindsKeptOrExplodedByTypeAndSubtype) {
  struct Case {
    int32_t type, subtype;
    int kind;  // -1: exploded
  } cases[] = {
      {3015, 1, 2}, {3016, 7, 2}, {3015, 8, 4}, {3022, 4, -1}, {3020, 5, -1},
      {3021, 11, -1}, {3015, 12, -1}, {3022, 14, -1},
  };
  // The geometry is the same in each case, so type and subtype alone decide: 3015 is kept with
  // subtypes 1 and 8 and exploded with 12.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << "/" << c.subtype);
    zyl::Reset();
    view();
    Dim d = length_dimension(c.type);
    d.e.subtype = c.subtype;
    d.add();
    KovDrawing* dr = Import();
    auto dims = Dims(dr);
    if (c.kind < 0) {
      EXPECT_TRUE(dims.empty());
      // The members come in as plain geometry.
      EXPECT_EQ(lines(View(dr)).size(), 1u);
    } else {
      ASSERT_EQ(dims.size(), 1u);
      EXPECT_EQ(dims[0]->kind, c.kind);
      // Each kept dimension is finalised once, not again after later steps.
      EXPECT_EQ(dims[0]->finals, 1);
    }
  }
}

TEST_F(DimensionImport, TheExplodeSettingExplodesEveryDimension) {
  ZylSettings::Set("DimensionExplode", 1);
  view();
  length_dimension().add();
  KovDrawing* d = Import();
  EXPECT_TRUE(Dims(d).empty());
  auto ls = lines(View(d));
  // The single line is the member, so the setting takes effect before any substitute geometry is
  // created.
  ASSERT_EQ(ls.size(), 1u);
  EXPECT_EQ(xy(ls[0]->start), (std::array<double, 2>{0, 10}));
}

TEST_F(DimensionImport, NonAssociativeLengthDimensionOnAHiddenSubstituteLine) {
  // The factor is 25.4 / 1000 = 0.0254, so the position (500, 400) becomes (12.7, 10.16) and the
  // far point 1000 becomes 25.4.
  zyl::Current().upi = 1000;  // 1000 units are 25.4 mm
  view();
  Dim d(3015, 1);
  d.orientation(1).points(0, 0, 1000, 0).position(500, 400);
  d.part(1, member_line(0, 400, 1000, 400));
  d.add();
  KovDrwDimension* m = One(Import());
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->kind, 2);
  EXPECT_EQ(m->orientation, 1);
  EXPECT_DOUBLE_EQ(m->position[0], 12.7);
  EXPECT_DOUBLE_EQ(m->position[1], 10.16);
  // One selection serves both ends, because the substitute line runs from the first measured point
  // to the second.
  ASSERT_EQ(m->selections.size(), 1u);
  const KovAnnSelection& s = m->selections[0];
  EXPECT_EQ(s.info, 2);
  EXPECT_TRUE(s.has_point);
  EXPECT_EQ(s.point[0], 0);
  auto* g = dynamic_cast<Kov2DLine*>(s.geometry);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(xy(g->end), (std::array<double, 2>{25.4, 0}));
  EXPECT_EQ(g->Graphics().show, 0);
  // Placed at the first end of the dimension line.
  ASSERT_FALSE(m->placed.empty());
  EXPECT_EQ(m->placed[0], (std::array<double, 3>{0, 10.16, 2}));
}

TEST_F(DimensionImport, OrientationDecidedFromTheDimensionLine) {
  // Code 7 accepts a line that is level or upright within a small tolerance: 0.005 across gives 2,
  // 0.009 up gives 1, and (30, 20) is neither. Code 3 compares the line with the slope of the
  // points: 10.05 / 10 = 1.005 passes for 1, while 1.02 does not. An upright line gives 2 under
  // code 3 as well, whatever the slope of the points.
  struct Case {
    int b;
    double x2, y2;   // dimension line from (0, 0)
    double slope;    // of P1 -> P2 for code 3
    int expected;    // -1: exploded
  } cases[] = {
      {7, 0.005, 30, 0, 2}, {7, 30, 0.009, 0, 1}, {7, 30, 20, 0, -1},
      {3, 10, 10.05, 1, 3}, {3, 10, 10.2, 1, -1}, {3, 0.001, 40, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.b << " " << c.x2 << " " << c.y2);
    zyl::Reset();
    view();
    Dim d(3015, 1);
    d.orientation(c.b).points(0, 0, 20, 20 * c.slope).position(5, 5);
    d.part(1, member_line(0, 0, c.x2, c.y2));
    d.add();
    auto dims = Dims(Import());
    if (c.expected < 0) {
      EXPECT_TRUE(dims.empty());
    } else {
      ASSERT_EQ(dims.size(), 1u);
      EXPECT_EQ(dims[0]->orientation, c.expected);
    }
  }
}

TEST_F(DimensionImport, AssociationsOnImportedElements) {
  for (bool same : {false, true}) {
    SCOPED_TRACE(same);
    zyl::Reset();
    view();
    // Both lines are added before the dimension and so come first among the imported lines; ls[0]
    // and ls[1] below rely on that order.
    ZylElmPtr a = line(0, 0, 0, 20);
    ZylElmPtr b = line(50, 0, 50, 20);
    Dim d = length_dimension();
    d.associate(a, same ? a : b);
    d.add();
    KovDrawing* dr = Import();
    KovDrwDimension* m = One(dr);
    ASSERT_NE(m, nullptr);
    auto ls = lines(View(dr));
    ASSERT_GE(ls.size(), 2u);
    // The same element named twice is measured as one, with a single selection and no point. Two
    // different elements give kind 0 and a selection with a point on each.
    if (same) {
      EXPECT_EQ(m->kind, 2);
      ASSERT_EQ(m->selections.size(), 1u);
      EXPECT_FALSE(m->selections[0].has_point);
    } else {
      EXPECT_EQ(m->kind, 0);
      ASSERT_EQ(m->selections.size(), 2u);
      // The cast brings both sides to the same base pointer type, so the comparison is one of
      // object identity.
      EXPECT_EQ(m->selections[0].geometry, static_cast<KovBaseUnknown*>(ls[0]));
      EXPECT_EQ(m->selections[1].geometry, static_cast<KovBaseUnknown*>(ls[1]));
      EXPECT_EQ(m->selections[1].point[0], 50);
    }
  }
}

TEST_F(DimensionImport, AngleDimensionLegsAndEndSelectors) {
  // The dimension line is a curve from A (10, 0) to B (0, 10) whose first
  // two reals give the vertex (0, 0).
  view();
  // After the vertex and one more real come A (10, 0) with direction (0, 1) and B (0, 10) with
  // direction (-1, 0).
  ZylElmPtr arc = member(element(12, 2, {0, 0, 1, 10, 0, 0, 1, 0, 10, -1, 0}));
  Dim d(3015, 8);
  d.orientation(3).points(0.05, 0, 0, 30).position(5, 5);
  d.i(dim::kLfgg) = 1;  // keeps code 3
  d.part(1, arc);
  d.add();
  KovDrwDimension* m = One(Import());
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->kind, 4);
  ASSERT_EQ(m->selections.size(), 2u);
  // P1 is 0.05 mm from the vertex: a 0.1 mm leg towards the first end A.
  auto* leg1 = dynamic_cast<Kov2DLine*>(m->selections[0].geometry);
  ASSERT_NE(leg1, nullptr);
  EXPECT_EQ(xy(leg1->start), (std::array<double, 2>{0, 0}));
  auto e1 = xy(leg1->end);
  EXPECT_NEAR(e1[0], 0.1, 1e-12);
  EXPECT_NEAR(e1[1], 0.0, 1e-12);
  // The selection point is the end of the leg and not P1, which lies at 0.05.
  EXPECT_NEAR(m->selections[0].point[0], 0.1, 1e-12);
  // P2 (0, 30) lies 20 mm from B, beyond r = |V - B| = 10: a leg to B.
  auto* leg2 = dynamic_cast<Kov2DLine*>(m->selections[1].geometry);
  ASSERT_NE(leg2, nullptr);
  EXPECT_NEAR(xy(leg2->end)[0], 0.0, 1e-12);
  EXPECT_NEAR(xy(leg2->end)[1], 0.1, 1e-12);
  EXPECT_EQ(m->main_format.code, 10);

  // Associated on two lines: the end selectors pick their ends.
  zyl::Reset();
  view();
  ZylElmPtr a = line(1, 2, 3, 4);
  ZylElmPtr b = line(5, 6, 7, 8);
  Dim e(3015, 8);
  e.orientation(1).position(5, 5).associate(a, b);
  e.part(1, member_line(0, 0, 10, 0));
  // The selectors are crossed: the first belongs to the second element. So a1 is taken at its
  // second end, x = 3, and a2 at its first, x = 5.
  e.i(dim::kSelectors) = 1;      // w0: first end of a2
  e.i(dim::kSelectors + 1) = 2;  // w1: second end of a1
  e.add();
  m = One(Import());
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->selections.size(), 2u);
  EXPECT_DOUBLE_EQ(m->selections[0].point[0], 3);
  EXPECT_DOUBLE_EQ(m->selections[1].point[0], 5);
}

TEST_F(DimensionImport, RadiusPlacedAwayFromTheCentreAndFakeZeroRadiusExploded) {
  view();
  Dim d(3015, 9);
  d.orientation(3).position(5, 5);
  d.i(dim::kLfgg) = 1;
  d.brk(5) = 10, d.brk(6) = 10, d.brk(7) = 4;  // centre and radius
  // The first end is only 0.005 from the centre, so the dimension is placed at the other end, x =
  // 14.
  d.part(1, member_line(10.005, 10, 14, 10));  // first end on the centre
  d.add();
  KovDrwDimension* m = One(Import());
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->kind, 5);
  ASSERT_FALSE(m->placed.empty());
  EXPECT_EQ(m->placed[0][0], 14);
  auto* c = dynamic_cast<Kov2DCircle*>(m->selections.at(0).geometry);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->radius, 4);
  // The record asks for extension lines by default, and a radius drops them all the same.
  EXPECT_TRUE(m->extension_removed);

  zyl::Reset();
  view();
  d.i(dim::kSclg) = 1;  // a fake value ...
  // The same radius of 4 was kept above; only the fake value near zero makes the difference.
  d.brk(2) = 0.00005;   // ... of about 0
  // The old handles belong to the model that Reset() emptied, and part() would append to them.
  d.e.members.clear();
  d.part(1, member_line(10, 10, 14, 10));
  d.add();
  EXPECT_TRUE(Dims(Import()).empty());
}

TEST_F(DimensionImport, ValueFormatsPrecisionsAndTolerances) {
  // A dpcg of 100 or 200 is refused, even for an angle, whose precision comes from dpag: 2 gives
  // 0.01 under code 10. Negative dpag values choose other codes, -2 giving 101 with precision 1
  // and -5 giving 102 with 0.01. A dpcg of 7 under format 12 gives 0.0001.
  struct Case {
    int32_t subtype, pung, dpcg, dpag;
    int code;          // -1: exploded
    double precision;
  } cases[] = {
      {1, 12, 7, 0, 255, 0.0001}, {1, 1, -1, 0, 0, 0.01}, {1, 5, 100, 0, -1, 0},
      {8, 0, 0, 2, 10, 0.01},     {8, 0, 0, -2, 101, 1.0}, {8, 0, 0, -5, 102, 0.01},
      {8, 0, 200, 2, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.subtype << " " << c.pung << " " << c.dpcg << " " << c.dpag);
    zyl::Reset();
    view();
    Dim d = length_dimension();
    d.e.subtype = c.subtype;
    d.i(dim::kPung) = c.pung, d.i(dim::kDpcg) = c.dpcg, d.i(dim::kDpag) = c.dpag;
    d.add();
    auto dims = Dims(Import());
    if (c.code < 0) {
      EXPECT_TRUE(dims.empty());
      continue;
    }
    ASSERT_EQ(dims.size(), 1u);
    EXPECT_EQ(dims[0]->main_format.code, c.code);
    EXPECT_EQ(dims[0]->main_format.precision, c.precision);
    EXPECT_EQ(dims[0]->font, "SSS4.font");
  }

  // Tolerance type 2 under format 5: inch values in millimetres, both kept.
  zyl::Reset();
  view();
  Dim d = length_dimension();
  // Inch values are multiplied by 25.4: 0.1 becomes 2.54 and the height 0.125 becomes 3.175.
  d.i(dim::kPung) = 5, d.i(dim::kPttg) = 2;
  d.r(dim::kPutg) = 0.1, d.r(dim::kPltg) = -0.1;
  d.r(dim::kHgtg) = 0.125;
  d.add();
  KovDrwDimension* m = One(Import());
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->tolerance_set);
  EXPECT_DOUBLE_EQ(m->tolerance[0], 2.54);
  EXPECT_EQ(m->tolerance[1], 1);
  EXPECT_DOUBLE_EQ(m->tolerance[2], -2.54);
  EXPECT_EQ(m->tolerance[3], 1);
  EXPECT_DOUBLE_EQ(m->height, 3.175);
  EXPECT_EQ(m->value_first, 2);  // ISO file

  // Type 3: a basic (boxed) value, no tolerance; a dual value in inches.
  zyl::Reset();
  view();
  Dim b = length_dimension(3016);  // ANSI
  // The dual precision follows from kSftg = 3 as 10^-3 = 0.001.
  b.i(dim::kPttg) = 3, b.i(dim::kSung) = 5, b.i(dim::kSftg) = 3;
  b.add();
  m = One(Import());
  ASSERT_NE(m, nullptr);
  EXPECT_FALSE(m->tolerance_set);
  EXPECT_EQ(m->frame[0], 5);
  EXPECT_EQ(m->frame[2], 2);
  EXPECT_EQ(m->dual, 1);
  EXPECT_EQ(m->dual_format.code, 1);
  EXPECT_EQ(m->dual_format.precision, 0.001);
  EXPECT_EQ(m->value_first, 0);
}

TEST_F(DimensionImport, TextsAroundTheValue) {
  // 0xF701 sets the value off from the text before and after it, and 0xF700 ends a line. In the
  // second case TOP is a line of its own above the value, < and > stand around it, and the 2
  // between the marks is dropped because the dimension shows its own value.
  struct Case {
    std::u16string text;
    bool exploded;
    std::vector<std::u16string> texts;  // before, after, above, below
    std::u16string after_dual;          // with a dual value only
  } cases[] = {
      {u"A\uF701" u"25\uF701" u"B", false, {u"A", u"B", u"", u""}, u""},
      {u"TOP\uF700<\uF701" u"2\uF701>", false, {u"<", u">", u"TOP", u""}, u""},
      {u"A\uF701" u"1\uF701" u"BB\uF700" u"below", false, {u"A", u"BB", u"", u"below"}, u""},
      {u"A\uF701" u"1\uF701" u"BB\uF700" u"C\uF701" u"2\uF701" u"D", false, {u"A", u"BB", u"", u""}, u"D"},
      {u"X\uF700\uF700", true, {}, u""},
      {u"_\uF701" u"2\uF701", true, {}, u""},
      {u"A\uF701" u"1\uF701" u"BB\uF700" u"C\uF700", true, {}, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(KovUnicodeToUtf8(c.text));
    zyl::Reset();
    view();
    Dim d = length_dimension();
    // A second line with marks of its own is read as the dual value only when the dimension has
    // one; its trailing D then goes to the dual text.
    if (!c.after_dual.empty()) d.i(dim::kSung) = 1;
    d.part(6, member_text(c.text, 20, 12));
    d.add();
    auto dims = Dims(Import());
    if (c.exploded) {
      EXPECT_TRUE(dims.empty());
      continue;
    }
    ASSERT_EQ(dims.size(), 1u);
    EXPECT_EQ(dims[0]->text.texts, c.texts);
    if (!c.after_dual.empty()) {
      EXPECT_EQ(dims[0]->dual_text.texts, (std::vector<std::u16string>{u"", c.after_dual, u"", u""}));
    }
    // The text origin places the value.
    ASSERT_EQ(dims[0]->placed.size(), 2u);
    EXPECT_DOUBLE_EQ(dims[0]->placed[1][0], 20);
    EXPECT_DOUBLE_EQ(dims[0]->placed[1][1], 12);
    EXPECT_EQ(dims[0]->placed[1][2], 1);
  }
}

TEST_F(DimensionImport, ExtensionLinesGapOverrunAndRefusals) {
  for (double upi : {25.4, 1000.0}) {
    zyl::Reset();
    zyl::Current().upi = upi;
    view();
    Dim d = length_dimension();
    d.i(dim::kEe1g) = 10;
    // The gap is a paper size in inches, 0.05 x 25.4 = 1.27 mm. Scaling it by the units per inch
    // would give another result in the second round.
    d.r(dim::kOe1g) = 0.05;
    d.add();
    KovDrwDimension* m = One(Import());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->overrun, 2.286);  // whatever the units per inch
    EXPECT_DOUBLE_EQ(m->gap, 0.05 * 25.4);
  }
  // The order matters: the trace is cleared at the start of each round, and the check after the
  // loop reads what the last case left.
  struct Case {
    const char* what;
    int es1;
    double angle;
    int extension_lines;  // members that are lines of subtype 2
    int extra_members;
  } refused[] = {
      {"suppressed", 0, 0, 0, 0},
      {"oblique", 1, 0.2, 0, 0},
      {"three extension lines", 1, 0, 3, 0},
      {"more members than the table holds", 1, 0, 0, 15},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    zyl::Reset();
    kovtrace::ClearAll();
    view();
    Dim d = length_dimension();
    d.i(dim::kEs1g) = c.es1;
    d.r(dim::kOang) = c.angle;
    // Added to the members directly, without a part number, so that the import has to recognise
    // them by their subtype.
    for (int k = 0; k < c.extension_lines; ++k) d.e.members.push_back(member_line(k, 0, k, 5, 2));
    for (int k = 0; k < c.extra_members; ++k) d.e.members.push_back(member_line(k, 1, k, 2));
    d.add();
    KovDrawing* dr = Import();
    EXPECT_TRUE(Dims(dr).empty());
    // Exploded: every member is imported as a line; the substitute line
    // of the dimension stays, hidden.
    auto ls = lines(View(dr));
    // The 2 stands for the dimension line and the hidden substitute, which was made first and is
    // therefore ls[0]. The case with 15 extra members gives 17 lines.
    ASSERT_EQ(ls.size(), static_cast<std::size_t>(2 + c.extension_lines + c.extra_members));
    EXPECT_EQ(ls[0]->Graphics().show, 0);
  }
  EXPECT_TRUE(has_line("ZylImport3", "Dimension of 16 members refused: room for 15"));
}

TEST_F(DimensionImport, DimensionLineSymbolsAndTwoPartForm) {
  view();
  Dim d = length_dimension();
  d.i(dim::kWe1g) = 3;  // symbol 1, a1 = 1
  // Part 3 runs from B (50, 10) to (80, 10), so the extension is 80 - 50 = 30.
  d.part(3, member_line(50, 10, 80, 10));
  d.add();
  KovDrwDimension* m = One(Import());
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->line.symbol1, 1);
  EXPECT_EQ(m->line.symbol2, 1);
  EXPECT_EQ(m->line.placement, 2);
  EXPECT_EQ(m->line.representation, 1);
  EXPECT_EQ(m->line.first, 2);
  // The far end of part 3 is (80, 10): beyond A, 30 mm from B.
  EXPECT_TRUE(m->line.extended);
  EXPECT_EQ(m->line.side, 2);
  EXPECT_DOUBLE_EQ(m->line.extension, 30);

  // Under ANSI, orientation code 9 with a leader piece places the second
  // point at the first end of part 8 and keeps the representation 1.
  zyl::Reset();
  view();
  Dim f = length_dimension(3016);
  f.orientation(9);
  f.part(7, member_line(50, 10, 60, 20)).part(8, member_line(70, 30, 80, 30));
  f.add();
  m = One(Import());
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->orientation, 3);
  EXPECT_TRUE(m->second_placed);
  EXPECT_DOUBLE_EQ(m->second_point[0], 70);
  // The leader piece alone would give representation 2, as the ISO dimension below shows.
  EXPECT_EQ(m->line.representation, 1);
  EXPECT_EQ(m->line.first, 0);
  EXPECT_FALSE(m->line.extended);

  // A leader piece (part 7) turns the line into representation 2.
  zyl::Reset();
  view();
  Dim e = length_dimension();
  e.part(7, member_line(50, 10, 60, 20));
  e.add();
  m = One(Import());
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->line.representation, 2);
  EXPECT_EQ(m->line.placement, 1);
}

// The dress-up steps called on their own, over a wrapper whose text reads are
// given by the test.
class ScriptedApi : public Zylapi {
 public:
  std::u16string text;
  int32_t count = 1;
  int32_t open_status = 0;
  void DMbrak(ZylElmPtr*, int32_t* status) override { *status = open_status; }
  void BrkTxt(int32_t, ZylElmPtr*, int32_t*, double* origin, TextData*, int32_t* found,
              ZylString* out, int32_t* status) override {
    origin[0] = origin[1] = 0;
    *found = count;
    unsigned char* b = reinterpret_cast<unsigned char*>(out->GetUCSTRING());
    // Units are written high byte first: 'R' becomes 00 52 and 0xF705 becomes F7 05. The loop runs
    // one step past the text to write the closing zero unit, so REF takes 8 bytes.
    for (std::size_t i = 0; i <= text.size(); ++i) {
      char16_t u = i < text.size() ? text[i] : 0;
      b[2 * i] = static_cast<unsigned char>(u >> 8);
      b[2 * i + 1] = static_cast<unsigned char>(u & 0xFF);
    }
    *status = 0;
  }
};

// Runs single steps of the importable without a model or a walk, so it does its own reset instead
// of deriving from ImportTest.
class DimensionSteps : public testing::Test {
 protected:
  void SetUp() override {
    zyl::Reset();
    // CurAPI is shared by the whole program. TearDown() has to put it back, or it would point at
    // api_ after the fixture is gone.
    saved_ = Zylapi::CurAPI;
    Zylapi::CurAPI = &api_;
    view_ = drawing_.Make<KovDrwView>(true);
    const double pos[2] = {0, 0};
    dim_.dimension = KovCreateDimension(view_, nullptr, 0, 2, pos, 1, 0);
    dim_.object = dim_.dimension;
    // Kept apart from dim_.dimension, which the import sets to null when it removes the dimension;
    // the test still has to look at the removed object.
    made_ = dynamic_cast<KovDrwDimension*>(dim_.dimension);
  }
  void TearDown() override { Zylapi::CurAPI = saved_; }
  KovDrwDimension* Made() { return made_; }

  Zylapi* saved_ = nullptr;
  ScriptedApi api_;
  KovDrawing drawing_;
  KovDrwView* view_ = nullptr;
  KovDrwDimension* made_ = nullptr;
  // Declared last and so destroyed first, while the drawing and the view it points into still
  // exist.
  ZylImportableDimension2 dim_{1, 99};
};

// The found count decides: with 7 the text is the value itself, with 10 the value becomes a blank
// and REF moves to the text before it. Both calls work on the same dimension, so the second also
// shows that the first result is replaced.
TEST_F(DimensionSteps, FakeValueAsTheValueOrAsTheTextBeforeIt) {
  dim_.fake_value = 1;
  api_.text = u"REF";
  api_.count = 7;
  ASSERT_EQ(dim_.SetDimensionValue({1, 5}), 0);
  EXPECT_EQ(Made()->fake_mode, 2);
  EXPECT_EQ(Made()->fake_value, u"REF");
  EXPECT_EQ(Made()->text.texts, (std::vector<std::u16string>{u"", u"", u"", u""}));

  api_.count = 10;
  ASSERT_EQ(dim_.SetDimensionValue({1, 5}), 0);
  EXPECT_EQ(Made()->fake_value, u" ");
  EXPECT_EQ(Made()->text.texts, (std::vector<std::u16string>{u"REF", u"", u"", u""}));

  api_.text = u"R\uF705";  // a value-like code in a fake value
  EXPECT_EQ(dim_.SetDimensionValue({1, 5}), 1);
  // The texts step leaves a fake value alone.
  EXPECT_EQ(dim_.SetDimensionTexts({1, 5}), 0);
  // Two entries instead of the four that the accepted calls leave, and REF is gone.
  EXPECT_EQ(Made()->text.texts, (std::vector<std::u16string>{u"", u""}));
}

TEST_F(DimensionSteps, ADimensionThatCannotBeOpenedIsExplodedAndItsDimensionRemoved) {
  // Makes sure that the dimension is in the view at the start; otherwise the empty list at the end
  // would prove nothing.
  ASSERT_EQ(of<KovDrwDimension>(view_).size(), 1u);
  api_.open_status = 2;
  EXPECT_EQ(dim_.ProcessElement(), 1);
  EXPECT_EQ(dim_.dimension, nullptr);
  EXPECT_EQ(dim_.object, nullptr);
  ASSERT_NE(Made(), nullptr);
  EXPECT_TRUE(Made()->removed);
  EXPECT_TRUE(of<KovDrwDimension>(view_).empty());
}

TEST_F(DimensionSteps, ScanStopsAtTheEndOfTheText) {
  // Units past the end are not part of the text, whatever they hold.
  const uint16_t units[] = {'A', 'B', 0xF701, 0xF700};
  // The 9s are none of the expected results, so a result that the scan fails to write shows up.
  int found = 9, end = 9, code = 9;
  dim_.ScanDimensionText(units, 2, 0, found, end, code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(end, 1);
  EXPECT_EQ(found, 0);
  // One unit more brings the mark at index 2 into the text: code 1, ending on the mark itself.
  // Without a code the end is the last index, 2 - 1 = 1 above.
  dim_.ScanDimensionText(units, 3, 0, found, end, code);
  EXPECT_EQ(code, 1);
  EXPECT_EQ(end, 2);
  // An anchor takes the blanks after it, up to the end of the text.
  const uint16_t anchored[] = {'_', 0xF70E, ' ', ' ', ' '};
  // The anchor is found at index 1 and takes the blanks at 2 and 3; the one at 4 lies beyond the
  // length of 4.
  dim_.ScanDimensionText(anchored, 4, 0, found, end, code);
  EXPECT_EQ(code, 3);
  EXPECT_EQ(end, 3);
  EXPECT_EQ(found, 1);
  // A start of 3 in a text of length 1 reads nothing and ends at the last index, 0.
  dim_.ScanDimensionText(anchored, 1, 3, found, end, code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(end, 0);
}

}  // namespace
