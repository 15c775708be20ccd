// Characteristic points of entities and the in-place moves of solid
// records, on fixture models.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>

#include "kov/gmacer.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovfixtures.h"
#include "kov/kovcurves.h"
#include "cdbtable.h"
#include "cdbmoves.h"
#include "kovgeometry.h"
#include "geomoves.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovtopology.h"
#include "kovtransforms.h"
#include "toporecords.h"
#include "poolcount.h"
#include "tracehook.h"

using kov::fx::Model;
using kov::fx::verify;

namespace {

// The address is worked out afresh at each call: base decalv[3] inside ensor, then byte 34. Only
// bit 0 matters to the tests, so they mask with 1. Several set the whole byte to 1 before a call,
// so that finding the bit clear afterwards shows that the call itself cleared it.
unsigned char* temporary_flag() {
  return reinterpret_cast<unsigned char*>(ensor) + static_cast<std::ptrdiff_t>(decalv[3]) + 34;
}

// A model whose tolerance set keeps points up to 1e6 finite.
struct PointsModel : Model {
  // The third value is the one the range test leans on: a line end at x = -2e6 falls outside 1e6
  // and gives no point, while an end at x = 5 does.
  PointsModel() { tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 1e-6}); }
};

// Lists the entity identifiers held by a stack, in stack order. The statuses of the two readers
// are not looked at, so a caller compares the size of the list with the count gsoiet gave. The
// stack stays allocated: the caller frees it with gusend.
std::vector<int32_t> entries(int32_t stack) {
  int32_t length = 0, count = 0, status = 0;
  gusinf(&stack, &length, &count, &status);
  std::vector<int32_t> out;
  // Ranks in the stack start at 1, so the last entry is read at rank count itself.
  for (int32_t k = 1; k <= count; ++k) {
    int32_t e = 0;
    gusrea(&stack, &k, &e, &status);
    out.push_back(e);
  }
  return out;
}

// Goes from the identifier to the element number, then to the address of record 2. A missing
// record gives an empty vector, which compares unequal to any expected triple instead of reading
// stray memory. Three reals are read without a look at the length, so this is for entities whose
// record 2 starts with x, y, z.
std::vector<double> coordinates(int32_t entity) {
  int32_t element = 0, status = 0;
  giucnz(&entity, &element, &status);
  int32_t address = 0, length = 0;
  if (adres1(&element, std::array<int32_t, 1>{2}.data(), &address, &length) != 0) return {};
  // The address counts from 1 relative to the base decale[8], hence the -1. The base is read again
  // at each call instead of being kept, because making elements between two calls could change it.
  const double* w = data + decale[8] + address - 1;
  return {w[0], w[1], w[2]};
}

// The ends are origin + t * direction at the two limits: t = 0 gives (0, 0, 0) and t = 10 gives
// (10, 0, 0). The comparison is exact, since these values have no rounding.
TEST(CharacteristicPoints, LineGivesItsTwoEndsInOrder) {
  PointsModel m;
  const int32_t line = m.line({0, 0, 0}, {1, 0, 0}, 0.0, 10.0);
  const int32_t entity = m.id(line), context = 0, option = 0;
  int32_t count = -1, stack = 0, status = -1;
  EXPECT_EQ(gsoiet(&context, &entity, &option, &count, &stack, &status), 0);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(count, 2);
  const auto points = entries(stack);
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(coordinates(points[0]), (std::vector<double>{0, 0, 0}));
  EXPECT_EQ(coordinates(points[1]), (std::vector<double>{10, 0, 0}));
  EXPECT_EQ(*temporary_flag() & 1, 0);
  // The points are new elements of the model, so each is erased here. mbueff takes an element
  // number while the stack holds identifiers, hence the giucnz step in between. This has to happen
  // before gusend, or at least from the copy in points, because the identifiers are reached
  // through the stack.
  for (int32_t p : points) {
    int32_t e = 0, s = 0;
    giucnz(&p, &e, &s);
    mbueff(&e, &s);
  }
  gusend(&stack, &status);
  EXPECT_TRUE(verify().empty());
}

TEST(CharacteristicPoints, EndsBeyondTheModelRangeGiveNoPoint) {
  PointsModel m;
  // The start at t = -2e6 would lie at x = -2e6, beyond the 1e6 of PointsModel, so it is left out
  // and the count drops to 1. The other end, t = 5, still comes out as (5, 0, 0).
  const int32_t line = m.line({0, 0, 0}, {1, 0, 0}, -2e6, 5.0);
  const int32_t entity = m.id(line), context = 0, option = 1;
  int32_t count = -1, stack = 0, status = -1;
  EXPECT_EQ(gsoiet(&context, &entity, &option, &count, &stack, &status), 0);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(coordinates(entries(stack)[0]), (std::vector<double>{5, 0, 0}));
  gusend(&stack, &status);
  EXPECT_TRUE(verify().empty());
}

TEST(CharacteristicPoints, TypesWithoutPointsAreRefusedWithTheirTypeReported) {
  // 98 and 99 take their points from readers that write nothing: they are
  // refused like the types that have no points at all.
  for (int32_t type : {28, 98, 99, 150}) {
    PointsModel m;
    // The subtype 3 differs from the usual 0, so the third reported integer shows that the subtype
    // of this very element was read and not a default.
    const int32_t e = m.element(type, 3);
    const int32_t entity = m.id(e), context = 0, option = 0;
    int32_t count = -1, stack = 0, status = 0;
    *temporary_flag() = 1;
    // The answer 1 signals failure while the status word tells which one. The parameter area then
    // has to hold the routine's name padded with blanks to 8 bytes and three integers: identifier,
    // type, subtype.
    EXPECT_EQ(gsoiet(&context, &entity, &option, &count, &stack, &status), 1) << type;
    EXPECT_EQ(status, 27) << type;
    EXPECT_EQ(count, 0);
    EXPECT_EQ(std::memcmp(kov::gm::bytes(), "GSOIET  ", 8), 0);
    EXPECT_EQ(kov::gm::get(kov::gm::kIntCount), 3);
    EXPECT_EQ(kov::gm::get(kov::gm::kIntFirst), entity);
    EXPECT_EQ(kov::gm::get(kov::gm::kIntFirst + 1), type);
    EXPECT_EQ(kov::gm::get(kov::gm::kIntFirst + 2), 3);
    EXPECT_EQ(*temporary_flag() & 1, 0) << type;
    // A refusal can still leave a stack with the caller, so the handle is freed when it is not
    // zero.
    if (stack != 0) gusend(&stack, &status);
    EXPECT_TRUE(verify().empty());
  }
}

// 8-byte word of two 16-bit values in its first half.
double two_halves(int16_t a, int16_t b) {
  // Starting from 0.0 leaves the last four bytes zero, so two words built from the same values are
  // equal bit for bit and whole records can be compared.
  double w = 0.0;
  std::memcpy(&w, &a, 2);
  // memcpy at byte 2 places the second 16-bit value without an aliased or misaligned store.
  std::memcpy(reinterpret_cast<unsigned char*>(&w) + 2, &b, 2);
  return w;
}

// A grid record of rows x columns cells of 17 words, cell (i, j) at the
// point (10 i + j, 0, -1).
std::vector<double> grid_record(int16_t rows, int16_t columns) {
  // Four leading words come before the cells, with the two sizes in the halves of the first. A
  // grid of 2 x 2 cells is therefore 4 + 4 * 17 = 72 words long, and the cell with index k,
  // counted from 0 row by row, starts at word 4 + 17 k.
  std::vector<double> r = {two_halves(rows, columns), 0, 0, 0};
  for (int i = 1; i <= rows; ++i)
    for (int j = 1; j <= columns; ++j) {
      std::vector<double> cell(17, 0.0);
      // Each cell opens with its own length. Another test puts 200 in this half to make a cell
      // claim words beyond its record, so the value has to agree with the 17 words really added.
      cell[0] = two_halves(17, 0);
      // The coordinates sit six words apart, at 4, 10 and 16 of the cell. The x value names the
      // cell: row 1, column 3 gives 13, so a wrong order or a wrong cell shows at once in the
      // expected lists.
      cell[4] = 10.0 * i + j;
      cell[10] = 0.0;
      cell[16] = -1.0;
      r.insert(r.end(), cell.begin(), cell.end());
    }
  return r;
}

// The points of gsoiet as coordinates; the points are erased and the
// stack freed.
std::vector<std::vector<double>> points_of(int32_t entity, int32_t option, int32_t* status) {
  const int32_t context = 0;
  int32_t count = -1, stack = 0;
  // The answer is not kept; failures reach the caller through status, which this helper passes on
  // untouched.
  gsoiet(&context, &entity, &option, &count, &stack, status);
  std::vector<std::vector<double>> out;
  const std::vector<int32_t> listed = stack != 0 ? entries(stack) : std::vector<int32_t>{};
  // Without a stack the list is empty, so this also requires a count of 0 from a call that made no
  // stack.
  EXPECT_EQ(static_cast<int32_t>(listed.size()), count);
  for (int32_t p : listed) {
    out.push_back(coordinates(p));
    int32_t e = 0, s = 0;
    giucnz(&p, &e, &s);
    mbueff(&e, &s);
  }
  // A status of its own for the clean-up: passing the caller's status to gusend would overwrite
  // the result of gsoiet that the test is about to check.
  int32_t s = 0;
  if (stack != 0) gusend(&stack, &s);
  return out;
}

TEST(CharacteristicPoints, FramesItemListsAndGridsGiveTheirPointsInOrder) {
  using P = std::vector<std::vector<double>>;
  PointsModel m;
  const int32_t plane = m.plane({1, 2, 3}, {1, 0, 0}, {0, 1, 0});
  // Record 2 of an axis system is three directions followed by the translation, and only the last
  // triple, (4, 5, 6), is the characteristic point.
  const int32_t axes = m.element(8, 0, {{2, {1, 0, 0, 0, 1, 0, 0, 0, 1, 4, 5, 6}}});
  // The header's second half announces two items. Each item begins with a word whose first half
  // carries the item's length in its upper byte: 4 * 256 for a header and three reals, 5 * 256 for
  // the same plus a trailing 99. The second point is found only by stepping by that length, and
  // the 99 must not turn up as a coordinate.
  const int32_t items = m.element(14, 0, {{2, {two_halves(0, 2), two_halves(4 * 256, 0), 1, 1, 1,
                                              two_halves(5 * 256, 0), 2, 2, 2, 99}}});
  const int32_t row = m.element(25, 0, {{2, grid_record(1, 3)}});
  const int32_t square = m.element(25, 0, {{2, grid_record(3, 3)}});
  struct Case {
    const char* what;
    int32_t element, option;
    P want;
  };
  const Case cases[] = {
      {"a plane: its origin", plane, 0, {{1, 2, 3}}},
      {"an axis system: its translation", axes, 0, {{4, 5, 6}}},
      {"an item list: each item's point", items, 0, {{1, 1, 1}, {2, 2, 2}}},
      {"a one-row grid, corners only", row, 0, {{11, 0, -1}, {13, 0, -1}}},
      {"a one-row grid, every cell, corners last", row, 1, {{12, 0, -1}, {11, 0, -1}, {13, 0, -1}}},
      {"a 3 x 3 grid, corners only", square, 0, {{11, 0, -1}, {13, 0, -1}, {31, 0, -1}, {33, 0, -1}}},
  };
  for (const Case& c : cases) {
    int32_t status = -1;
    EXPECT_EQ(points_of(m.id(c.element), c.option, &status), c.want) << c.what;
    EXPECT_EQ(status, 0) << c.what;
  }
  // The model's axis correction moves the chosen coordinate of an axis
  // system whose third code is 3.
  const int32_t placed = m.element(8, 3, {{2, {1, 0, 0, 0, 1, 0, 0, 0, 1, 4, 5, 6}}});
  // The correction lives in the shared ges area, not in the element: bit 0 of byte 867 switches it
  // on, the integer at 868 picks the coordinate and the real at 872 is the amount. With axis 2 and
  // 0.5 the translation (4, 5, 6) is reported as (4, 5.5, 6).
  unsigned char* area = reinterpret_cast<unsigned char*>(&ges[decale[1]]);
  area[867] |= 1u;
  kov::store<int32_t>(area, 868, 2);
  kov::store<double>(area, 872, 0.5);
  int32_t status = -1;
  EXPECT_EQ(points_of(m.id(placed), 0, &status), (P{{4, 5.5, 6}}));
  EXPECT_EQ(points_of(m.id(axes), 0, &status), (P{{4, 5, 6}})) << "third code 0: no correction";
  // Only bit 0 is cleared, so the other bits of the byte survive. The cases below run without the
  // correction.
  area[867] &= static_cast<unsigned char>(~1u);

  // Records that do not hold what they announce, a grid without record.
  std::vector<double> short_grid = grid_record(2, 2);
  // The header still announces 2 x 2 cells, but 72 words shrink to 69. The last cell starts at
  // word 55 and its z would be at word 71, which is gone.
  short_grid.resize(short_grid.size() - 3);
  const int32_t bad_grid = m.element(25, 0, {{2, short_grid}});
  // Two items are announced and the first has length 0, with which a walk by length could not
  // advance. The expected answer is 110, the same as for the shortened grid.
  const int32_t bad_items = m.element(14, 0, {{2, {two_halves(0, 2), two_halves(0, 0), 1, 1, 1}}});
  const int32_t bare_grid = m.element(25);
  // The two malformed records share status 110, whereas the grid with no record at all gives 4, so
  // a caller can tell an absent record from a damaged one.
  for (const auto& [e, want] : std::vector<std::pair<int32_t, int32_t>>{{bad_grid, 110}, {bad_items, 110},
                                                                        {bare_grid, 4}}) {
    status = 0;
    points_of(m.id(e), 1, &status);
    EXPECT_EQ(status, want) << e;
  }
  EXPECT_TRUE(verify().empty());
}

// The plane points of an entity: its type-80 points' two coordinates; the
// points are erased and the stack freed.
std::vector<std::vector<double>> plane_points_of(int32_t entity, int32_t* status) {
  const int32_t context = 0, option = 0;
  int32_t count = -1, stack = 0;
  gsoiet(&context, &entity, &option, &count, &stack, status);
  std::vector<std::vector<double>> out;
  const std::vector<int32_t> listed = stack != 0 ? entries(stack) : std::vector<int32_t>{};
  EXPECT_EQ(static_cast<int32_t>(listed.size()), count);
  for (int32_t p : listed) {
    int32_t e = 0, s = 0, address = 0, length = 0;
    giucnz(&p, &e, &s);
    EXPECT_EQ(kov::cdb::find(e)->type, 80);
    // A plane point is kept only if its record is exactly two reals long. One of another length is
    // left out of the result, which then differs from the expected list.
    if (adres1(&e, std::array<int32_t, 1>{2}.data(), &address, &length) == 0 && length == 2) {
      const double* w = data + decale[8] + address - 1;
      out.push_back({w[0], w[1]});
    }
    // The erase comes after the coordinates have been copied out, since w points into the
    // element's own record.
    mbueff(&e, &s);
  }
  int32_t s = 0;
  if (stack != 0) gusend(&stack, &s);
  return out;
}

TEST(CharacteristicPoints, PlaneRecordsGiveTheirPlanePoints) {
  using P = std::vector<std::vector<double>>;
  PointsModel m;
  // Groups from word 5: two points, then one.
  const std::vector<double> groups = {two_halves(2, 0), 0, 0, 0, two_halves(2, 0), 1, 2, 3, 4,
                                      two_halves(1, 0), 5, 6};
  // The six reals make 5 and 6 the last two, counted from 1: 7.5 and -1. The shorter record used
  // further down has five and so lacks the second coordinate.
  const int32_t marked = m.element(83, 0, {{2, {0, 0, 0, 0, 7.5, -1}}});
  const int32_t hatch = m.element(93, 0, {{2, groups}});
  const int32_t profile = m.element(102, 0, {{2, groups}});
  const P want = {{1, 2}, {3, 4}, {5, 6}};
  struct Case {
    const char* what;
    int32_t element;
    P want;
  };
  for (const Case& c : {Case{"a marked point: reals 5 and 6", marked, {{7.5, -1}}},
                        Case{"a hatch: every group's points", hatch, want},
                        Case{"a plane profile: every group's points", profile, want}}) {
    int32_t status = -1;
    // Block counts are taken around each call, so a work table that a case fails to give back is
    // charged to that case and not to a later one. The erased points and the freed stack have to
    // bring the count back too.
    const int32_t before = kov::test::pool_blocks(1);
    EXPECT_EQ(plane_points_of(m.id(c.element), &status), c.want) << c.what;
    EXPECT_EQ(status, 0) << c.what;
    EXPECT_EQ(kov::test::pool_blocks(1), before) << c.what;
  }
  // A group running past its record, a record too short for its reals and
  // an element without record: refused, no point, the work table given back.
  std::vector<double> cut = groups;
  // Without its last word the second group still announces one point but has a single coordinate
  // left. The first group is complete, yet its two points must not come out either: the refusal is
  // for the whole element.
  cut.pop_back();
  const int32_t bad_groups = m.element(93, 0, {{2, cut}});
  const int32_t short_mark = m.element(83, 0, {{2, {0, 0, 0, 0, 7.5}}});
  const int32_t bare = m.element(102);
  for (const auto& [e, want_status] : std::vector<std::pair<int32_t, int32_t>>{
           {bad_groups, 110}, {short_mark, 27}, {bare, 27}}) {
    int32_t status = 0;
    const int32_t before = kov::test::pool_blocks(1);
    EXPECT_TRUE(plane_points_of(m.id(e), &status).empty()) << e;
    EXPECT_EQ(kov::test::pool_blocks(1), before) << e;
    EXPECT_EQ(status, want_status) << e;
    EXPECT_EQ(*temporary_flag() & 1, 0);
  }
  EXPECT_TRUE(verify().empty());
}

TEST(CharacteristicPoints, PointPathAndUnknownEntity) {
  PointsModel m;
  const int32_t path = m.element(36);
  int32_t entity = m.id(path), context = 0, option = 0, count = -1, stack = 0, status = 0;
  // An element of type 36 is accepted with nothing to give: success, count 0, and a stack that
  // exists and is empty, hence the gusend that follows.
  EXPECT_EQ(gsoiet(&context, &entity, &option, &count, &stack, &status), 0);
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(entries(stack).empty());
  gusend(&stack, &status);
  int32_t s = 0;
  // Erasing the element while keeping its identifier is how the unknown entity is made: the second
  // call is given an identifier that was valid a moment ago and answers 6.
  mbueff(&path, &s);
  // The handle was freed above, so it is set back to 0 before it is handed to gsoiet again.
  stack = 0;
  EXPECT_EQ(gsoiet(&context, &entity, &option, &count, &stack, &status), 1);
  EXPECT_EQ(status, 6);
  EXPECT_EQ(kov::gm::get(kov::gm::kIntFirst), entity);
  EXPECT_TRUE(verify().empty());
}

// leltem works on the element number, so the identifier is resolved first. Bit 0 of its answer is
// the temporary mark; the other bits are ignored.
bool is_temporary(int32_t entity) {
  int32_t e = 0, s = 0;
  giucnz(&entity, &e, &s);
  return (leltem(&e) & 1) != 0;
}

TEST(CharacteristicPoints, CurvesGiveTheirEndsAndWithOption1TheirJoints) {
  using P = std::vector<std::vector<double>>;
  PointsModel m;
  // Two arcs: (0, 0, 0) to (1, 0, 0), then up to (1, 2, 0).
  const auto two_arcs = kov::fx::curve_record({{{0, 1}, {0, 0}, {0, 0}}, {{1, 0}, {0, 2}, {0, 0}}});
  // The range record names an arc and a parameter for each end: here arc 1 at 0 to arc 2 at 1,
  // which is the whole curve.
  const int32_t whole = m.curve(two_arcs, kov::fx::range_record(1, 0.0, 2, 1.0));
  // The ends are evaluated at their own parameters, not at the ends of the arcs. Arc 1 is (t, 0,
  // 0), so 0.5 gives (0.5, 0, 0); arc 2 is (1, 2t, 0), so 0.5 gives (1, 1, 0). The joint (1, 0, 0)
  // is inside the range and stays.
  const int32_t part = m.curve(two_arcs, kov::fx::range_record(1, 0.5, 2, 0.5));
  const int32_t one_arc = m.curve(kov::fx::curve_record({{{0, 3}, {1, 0}, {0, 4}}}), kov::fx::range_record(1, 0, 1, 1));
  const int32_t plane = m.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  // Radius 2 over a quarter turn: the ends are (2, 0, 0) and (0, 2, 0). They come from a cosine
  // and a sine, so they are compared within 1e-12 below and not exactly like the polynomial
  // curves.
  const int32_t quarter = m.circle(plane, 0.0, 0.0, 2.0, 0.0, 1.5707963267948966);
  struct Case {
    const char* what;
    int32_t element, option;
    P want;
  };
  const Case cases[] = {
      {"two arcs: the ends", whole, 0, {{0, 0, 0}, {1, 2, 0}}},
      {"two arcs: the ends and the joint", whole, 1, {{0, 0, 0}, {1, 0, 0}, {1, 2, 0}}},
      {"a part range: its own end parameters", part, 1, {{0.5, 0, 0}, {1, 0, 0}, {1, 1, 0}}},
      {"one arc with option 1: its two ends only", one_arc, 1, {{0, 1, 0}, {3, 1, 4}}},
  };
  for (const Case& c : cases) {
    int32_t status = -1;
    EXPECT_EQ(points_of(m.id(c.element), c.option, &status), c.want) << c.what;
    EXPECT_EQ(status, 0) << c.what;
    EXPECT_EQ(*temporary_flag() & 1, 0) << c.what;
  }
  int32_t status = -1;
  const P arc = points_of(m.id(quarter), 1, &status);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(arc.size(), 2u) << "a circle is one arc";
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(arc[0][k], (std::vector<double>{2, 0, 0})[k], 1e-12);
    EXPECT_NEAR(arc[1][k], (std::vector<double>{0, 2, 0})[k], 1e-12);
  }
  EXPECT_TRUE(verify().empty());
}

TEST(CharacteristicPoints, PointsOfATemporaryCurveAreTemporary) {
  PointsModel m;
  const auto record = kov::fx::curve_record({{{0, 1}, {0, 0}, {0, 0}}});
  // The same curve is made once permanent and once temporary, and the points must carry the mark
  // of their curve in both cases; a fixed mark would fail one of the two.
  for (bool temporary : {false, true}) {
    const int32_t curve = m.curve(record, kov::fx::range_record(1, 0, 1, 1), temporary);
    const int32_t entity = m.id(curve), context = 0, option = 0;
    int32_t count = 0, stack = 0, status = -1;
    EXPECT_EQ(gsoiet(&context, &entity, &option, &count, &stack, &status), 0);
    ASSERT_EQ(count, 2);
    for (int32_t p : entries(stack)) {
      EXPECT_EQ(is_temporary(p), temporary) << temporary;
      int32_t e = 0, s = 0;
      giucnz(&p, &e, &s);
      mbueff(&e, &s);
    }
    gusend(&stack, &status);
  }
  EXPECT_TRUE(verify().empty());
}

TEST(CharacteristicPoints, SurfacesGiveTheirDistinctCorners) {
  using P = std::vector<std::vector<double>>;
  using kov::fx::flat_patch;
  PointsModel m;
  // 2 rows (u along x) by 3 columns (v along y) of unit patches.
  std::vector<kov::fx::Patch> patches;
  // The row index moves a patch along x and the column index along y, so the patch for i = 2, j =
  // 3 covers x from 1 to 2 and y from 2 to 3. Its far corner (2, 3, 0) is the last of the four
  // expected points.
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 3; ++j) patches.push_back(flat_patch({i - 1.0, j - 1.0, 0}, {1, 0, 0}, {0, 1, 0}));
  const int32_t sheet = m.surface(kov::fx::patchwork_record(2, 3, patches));
  // Every patch collapsed onto one point.
  const int32_t dot = m.surface(kov::fx::patchwork_record(1, 2, {flat_patch({5, 5, 5}, {0, 0, 0}, {0, 0, 0}),
                                                               flat_patch({5, 5, 5}, {0, 0, 0}, {0, 0, 0})}));
  // One patch whose v = 1 side lies within the corner bound of its v = 0 side.
  const int32_t strip = m.surface(kov::fx::patchwork_record(1, 1, {flat_patch({0, 0, 0}, {4, 0, 0}, {0, 1e-7, 0})}));
  struct Case {
    const char* what;
    int32_t element;
    P want;
  };
  const Case cases[] = {
      {"the corners of the corner patches, in order", sheet, {{0, 0, 0}, {2, 0, 0}, {0, 3, 0}, {2, 3, 0}}},
      {"four coincident corners: one point", dot, {{5, 5, 5}}},
      {"two corners within the bound of the first two", strip, {{0, 0, 0}, {4, 0, 0}}},
  };
  for (const Case& c : cases) {
    int32_t status = -1;
    EXPECT_EQ(points_of(m.id(c.element), 0, &status), c.want) << c.what;
    EXPECT_EQ(status, 0) << c.what;
  }
  EXPECT_TRUE(verify().empty());
}

TEST(CharacteristicPoints, ACompositeCurveWithoutItsTemporaryCurveFails) {
  // The geometry library here makes no temporary curve of a composite: the
  // call fails with its status, the stack stays with the caller, empty,
  // and the temporary-result flag is clear.
  PointsModel m;
  const int32_t composite = m.element(24);
  const int32_t entity = m.id(composite), context = 0, option = 0;
  int32_t count = -1, stack = 0, status = 0;
  *temporary_flag() = 1;
  // On this failure the stack handle is still valid and holds nothing, so the caller reads it and
  // frees it as after a success.
  EXPECT_EQ(gsoiet(&context, &entity, &option, &count, &stack, &status), 1);
  EXPECT_EQ(status, 3999);
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(entries(stack).empty());
  EXPECT_EQ(*temporary_flag() & 1, 0);
  gusend(&stack, &status);
  EXPECT_TRUE(verify().empty());
}

TEST(CharacteristicPoints, FacesSkinsAndVolumesGiveTheirDistinctCorners) {
  using P = std::vector<std::vector<double>>;
  PointsModel m;
  const kov::fx::Solid cube = m.cube();
  const int32_t skin = m.tree(13, 0, {{cube.faces[0], 62}, {cube.faces[1], 62}});
  // The volume is put together from the six faces of the fixture cube, so each corner of the cube
  // is met on three faces: 24 corners are listed and must be merged into 8.
  const int32_t volume = m.tree(7, 0, {{cube.faces[0], 62}, {cube.faces[1], 62}, {cube.faces[2], 62},
                                       {cube.faces[3], 62}, {cube.faces[4], 62}, {cube.faces[5], 62}});
  // Accepts a list only if each coordinate is exactly 0 or 1 and no two points are equal. There is
  // no tolerance in it: corners that were moved or averaged while being merged would fail here.
  auto on_cube = [](const P& points) {
    for (const auto& p : points)
      for (double c : p)
        if (c != 0.0 && c != 1.0) return false;
    for (std::size_t i = 0; i < points.size(); ++i)
      for (std::size_t j = 0; j < i; ++j)
        if (points[i] == points[j]) return false;
    return true;
  };
  int32_t status = -1;
  const int32_t before = kov::test::pool_blocks(1);
  const P face = points_of(m.id(cube.faces[0]), 0, &status);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(face.size(), 4u) << "a face: its four corners";
  EXPECT_TRUE(on_cube(face));
  // Four distinct corners of one cube face share a single coordinate, that of the face's plane. A
  // result of 0 would mean corners taken from different faces.
  int same = 0;  // the coordinate the four corners share
  for (int c = 0; c < 3; ++c)
    if (face[0][c] == face[1][c] && face[0][c] == face[2][c] && face[0][c] == face[3][c]) ++same;
  EXPECT_EQ(same, 1);
  const P both = points_of(m.id(skin), 0, &status);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(on_cube(both));
  // Neighbouring faces share two corners, 4 + 4 - 2 = 6, while opposite ones share none, 8. Both
  // are accepted because the test does not fix which two faces the fixture lists first.
  EXPECT_TRUE(both.size() == 6u || both.size() == 8u) << "two faces share an edge or none";
  const P corners = points_of(m.id(volume), 0, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(corners.size(), 8u) << "a volume: the cube's eight corners once each";
  EXPECT_TRUE(on_cube(corners));
  EXPECT_EQ(kov::test::pool_blocks(1), before) << "the listing table is given back";
  // A volume without faces: the lister refuses it and its status is the
  // error word of 3999.
  const int32_t empty = m.element(7);
  const int32_t entity = m.id(empty), context = 0, option = 0;
  int32_t count = -1, stack = 0;
  // The caller sees 3999 in the status and finds the deeper reason, 27, in the error word.
  EXPECT_EQ(gsoiet(&context, &entity, &option, &count, &stack, &status), 1);
  EXPECT_EQ(status, 3999);
  EXPECT_EQ(kov::gm::get(kov::gm::kErrorWord), 27);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(kov::test::pool_blocks(1), before);
  gusend(&stack, &status);
  EXPECT_TRUE(verify().empty());
}

TEST(CharacteristicPoints, APolyhedralSolidInPlainFormGivesItsVertexRecord) {
  using P = std::vector<std::vector<double>>;
  PointsModel m;
  // The first half of the header is the vertex count, followed by three reals for each vertex: 2
  // vertices make a record of 7 words.
  const int32_t solid = m.element(17, 0, {{2, {two_halves(2, 0), 1, 2, 3, 4, 5, 6}}});
  const int32_t surface = m.element(16, 0, {{2, {two_halves(1, 0), -1, 0, 1}}});
  // Three vertices would need 9 reals after the header and the record has 6. The answer is 110
  // with no point at all, not the two vertices that are there.
  const int32_t short_record = m.element(17, 0, {{2, {two_halves(3, 0), 1, 2, 3, 4, 5, 6}}});
  const int32_t bare = m.element(17);
  struct Case {
    const char* what;
    int32_t element, status;
    P want;
  };
  const Case cases[] = {
      {"a solid: its vertices in order", solid, 0, {{1, 2, 3}, {4, 5, 6}}},
      {"a surface the same way", surface, 0, {{-1, 0, 1}}},
      {"more vertices than the record holds", short_record, 110, {}},
      {"no vertex record", bare, 27, {}},
  };
  for (const Case& c : cases) {
    int32_t status = -1;
    const int32_t before = kov::test::pool_blocks(1);
    EXPECT_EQ(points_of(m.id(c.element), 0, &status), c.want) << c.what;
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_EQ(kov::test::pool_blocks(1), before) << c.what;
    EXPECT_EQ(*temporary_flag() & 1, 0) << c.what;
  }
  EXPECT_TRUE(verify().empty());
}

TEST(CharacteristicPoints, AReferenceGivesNoPointUnlessItsPlacementIsKnown) {
  // A reference to a polyhedral surface has no points; a reference to a
  // polyhedral solid needs the reference's matrix, which the reader of this
  // system leaves unwritten: it is refused, no point made from a matrix
  // that nobody wrote. A reference to a point is no entity of this kind.
  PointsModel m;
  const std::vector<double> shift = {1, 0, 0, 0, 1, 0, 0, 0, 1, 10, 20, 30};
  const int32_t solid = m.element(17, 0, {{2, {two_halves(2, 0), 1, 2, 3, 4, 5, 6}}});
  const int32_t surface = m.element(16, 0, {{2, {two_halves(1, 0), -1, 0, 1}}});
  const int32_t point = m.point({1, 2, 3});
  // Makes a type-244 element with a matrix in its record 2 and links it to its target. The link is
  // kept by the element table, separately from the records, which is why it takes a call of its
  // own.
  auto reference = [&](int32_t target) {
    const int32_t r = m.element(244, 17, {{2, shift}});
    EXPECT_TRUE(kov::cdb::set_reference(r, target));
    return r;
  };
  const int32_t to_surface = reference(surface), to_solid = reference(solid), to_point = reference(point);
  struct Case {
    const char* what;
    int32_t element, status;
    std::vector<int32_t> params;
  };
  const Case cases[] = {
      {"a polyhedral surface: success, no point", to_surface, 0, {}},
      {"a polyhedral solid: its placement unknown", to_solid, 27, {m.id(to_solid), 244, 17}},
      {"a point", to_point, 27, {}},
  };
  for (const Case& c : cases) {
    // Elements and work tables are counted before the call. The refused solid must add nothing to
    // either, even though its vertices could be read through the reference.
    const std::size_t elements = kov::cdb::table().size();
    const int32_t tables = kov::test::pool_blocks(1);
    *temporary_flag() = 1;
    const int32_t entity = m.id(c.element), context = 0, option = 0;
    int32_t count = -1, stack = 0, status = -1;
    EXPECT_EQ(gsoiet(&context, &entity, &option, &count, &stack, &status), c.status == 0 ? 0 : 1) << c.what;
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_EQ(count, 0) << c.what;
    if (!c.params.empty()) {
      EXPECT_EQ(std::memcmp(kov::gm::bytes(), "GSOIET  ", 8), 0) << c.what;
      ASSERT_EQ(kov::gm::get(kov::gm::kIntCount), 3) << c.what;
      for (int k = 0; k < 3; ++k) EXPECT_EQ(kov::gm::get(kov::gm::kIntFirst + k), c.params[k]) << c.what;
    }
    EXPECT_EQ(*temporary_flag() & 1, 0) << c.what;
    if (stack != 0) gusend(&stack, &status);
    EXPECT_EQ(kov::cdb::table().size(), elements) << c.what << ": no point made";
    EXPECT_EQ(kov::test::pool_blocks(1), tables) << c.what;
  }
  // The reference readers themselves: the element named, its type and its
  // record through the reference.
  const int32_t context = 0, ref = m.id(to_solid);
  int32_t w1 = -1, w2 = -1, target = 0, type = 0, size = 0, status = -1;
  EXPECT_EQ(giriti(&context, &ref, &w1, &target, &type, &w2, &status), 0);
  EXPECT_EQ(target, m.id(solid));
  EXPECT_EQ(type, 17);
  // The size and the record are those of the element referred to: one header word and 2 * 3 reals
  // give 7, while the reference's own record has 12 words. The last of the seven, index 6, is the
  // z of the second vertex.
  EXPECT_EQ(girsi2(&context, &ref, &size, &status), 0);
  EXPECT_EQ(size, 7);
  std::vector<double> got(7, 0.0);
  EXPECT_EQ(girma2(&context, &ref, &size, got.data(), &status), 0);
  EXPECT_EQ(got[6], 6.0);
  // The same reader given an ordinary element has to fail with 27 and set the target to 0, so that
  // the identifier left from the call before cannot be taken for an answer.
  const int32_t not_a_reference = m.id(solid);
  EXPECT_EQ(giriti(&context, &not_a_reference, &w1, &target, &type, &w2, &status), 1);
  EXPECT_EQ(status, 27);
  EXPECT_EQ(target, 0);
  // The size passed in is a request. One word more than the 7 stored is refused outright instead
  // of being filled as far as the record goes.
  size = 8;
  EXPECT_EQ(girma2(&context, &ref, &size, got.data(), &status), 1) << "more than the record holds";
  EXPECT_TRUE(verify().empty());
}

TEST(CharacteristicPoints, AConicWhoseLimitsCannotBeReadFailsAtItsEnds) {
  // No conic element of these types is kept by the geometry library: the
  // limit reader refuses it (1997, error word 27) before any point is made.
  PointsModel m;
  const int32_t conic = m.element(20);
  const int32_t entity = m.id(conic), context = 0, option = 0;
  int32_t count = -1, stack = 0, status = 0;
  *temporary_flag() = 1;
  // The limits are read before any point is made, so the element count cannot change, not even for
  // one end.
  const int32_t elements = static_cast<int32_t>(kov::cdb::table().size());
  EXPECT_EQ(gsoiet(&context, &entity, &option, &count, &stack, &status), 1);
  EXPECT_EQ(status, 1997);
  EXPECT_EQ(kov::gm::get(kov::gm::kErrorWord), 27);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(static_cast<int32_t>(kov::cdb::table().size()), elements) << "no point made";
  EXPECT_EQ(*temporary_flag() & 1, 0);
  gusend(&stack, &status);
  EXPECT_TRUE(verify().empty());
}

TEST(LineEnds, OptionOutOfRangeIsRefused) {
  PointsModel m;
  const int32_t line = m.line({0, 0, 0}, {0, 1, 0}, 1.0, 2.0);
  const int32_t entity = m.id(line), context = 0, option = 2;
  int32_t flags[2], points[2] = {0, 0}, infinite[2];
  double parameters[2];
  int32_t status = 0;
  // Option 2 is refused with 500, and the parameter text names the argument at fault, ICODE.
  EXPECT_EQ(gslimp(&context, &entity, &option, flags, parameters, points, infinite, &status), 1);
  EXPECT_EQ(status, 500);
  EXPECT_EQ(std::memcmp(kov::gm::text(1), "ICODE ", 6), 0);
  const int32_t answers = 0;
  // With option 0 the routine answers with the limits alone: parameters 1 and 2, and no point
  // made, so both entries of points stay 0. The two flags are checked by their sum, 2.
  EXPECT_EQ(gslimp(&context, &entity, &answers, flags, parameters, points, infinite, &status), 0);
  EXPECT_EQ(parameters[0], 1.0);
  EXPECT_EQ(parameters[1], 2.0);
  EXPECT_EQ(flags[0] + flags[1], 2);
  EXPECT_EQ(points[0] + points[1], 0);
  EXPECT_TRUE(verify().empty());
}

TEST(SolidRecords, TrapllLeavesAnotherTypeUnchanged) {
  Model m;
  const int32_t solid = m.element(17, 0, {{2, {1.0, 2.0, 3.0}}});
  // The matrix would visibly change a record that was moved as a point: x = 1 would become -1 + 5
  // = 4. The element has type 17, and the call succeeds while its record stays (1, 2, 3).
  const double mirror[12] = {-1, 0, 0, 0, 1, 0, 0, 0, 1, 5, 6, 7};
  int32_t status = -1;
  EXPECT_EQ(trapll(&solid, mirror, &status), 0);
  EXPECT_EQ(status, 0);
  const double* r = m.record(solid, 2);
  EXPECT_EQ(r[0], 1.0);
  EXPECT_EQ(r[2], 3.0);
  EXPECT_TRUE(verify().empty());
}

// Closed forms of the four moves on a point and on a vector.
struct Move {
  const char* name;
  // The twelve reals are the images of the x, y and z axes followed by the translation: component
  // k of the image of p is m[k] p0 + m[3 + k] p1 + m[6 + k] p2 + m[9 + k].
  double m[12];
};
// The entries cover the classes the movers treat differently: lengths kept, lengths doubled, and
// orientation reversed. Their names are keys: closed_point and closed_vector choose their formula
// by them, so a new entry needs a branch in both.
const Move kMoves[] = {
    {"translation", {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, -2, 3}},
    {"rotation", {0, 1, 0, -1, 0, 0, 0, 0, 1, 0, 0, 5}},  // a quarter turn about z, then up 5
    {"scale", {2, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0}},
    {"mirror", {-1, 0, 0, 0, 1, 0, 0, 0, 1, 4, 0, 0}},  // x -> 4 - x
};
// Written out by hand and not computed from the matrix, so a mistake in the order of the matrix
// elements cannot hide in the expected values. The rotation takes (1, 2, 3) to (-2, 1, 8). A name
// that matches none of the three tests is treated as the mirror.
std::array<double, 3> closed_point(const char* name, const double* p) {
  const std::string n = name;
  if (n == "translation") return {p[0] + 1, p[1] - 2, p[2] + 3};
  if (n == "rotation") return {-p[1], p[0], p[2] + 5};
  if (n == "scale") return {2 * p[0], 2 * p[1], 2 * p[2]};
  return {4 - p[0], p[1], p[2]};
}
// The same moves without their translation, for directions: the rotation takes (1, 2, 3) to (-2,
// 1, 3), without the shift by 5. Lengths are not restored, so the scale doubles a unit vector.
std::array<double, 3> closed_vector(const char* name, const double* v) {
  const std::string n = name;
  if (n == "translation") return {v[0], v[1], v[2]};
  if (n == "rotation") return {-v[1], v[0], v[2]};
  if (n == "scale") return {2 * v[0], 2 * v[1], 2 * v[2]};
  return {-v[0], v[1], v[2]};
}

TEST(GeometryMoves, EveryTypeFollowsTheClosedForms) {
  for (const Move& mv : kMoves) {
    Model m;
    const int32_t point = m.point({1, 2, 3});
    // The moved record belongs to the line's geometry element, type 246, which holds the direction
    // first and the point after it. That order decides which half is checked as a vector and which
    // as a point.
    const int32_t line = m.geometry(m.line({1, 1, 0}, {0, 0.6, 0.8}, 0, 1));
    const int32_t plane = m.plane({1, 0, 2}, {1, 0, 0}, {0, 1, 1});
    const int32_t axes = m.element(8, 0, {{2, {1, 0, 0, 0, 1, 0, 0, 0, 1, 3, 4, 5}}});
    const double scale = 1.0;
    double work[12];
    struct Case {
      int32_t element, type, length;
    };
    for (const Case c : {Case{point, 1, 3}, Case{line, 246, 6}, Case{plane, 4, 9}, Case{axes, 8, 12}}) {
      double* r = m.record(c.element, 2);
      ASSERT_NE(r, nullptr);
      // The record is moved in place, with r as both source and target, so the old values have to
      // be copied before the call.
      std::vector<double> before(r, r + c.length);
      EXPECT_EQ(traels(&c.type, mv.m, &c.length, r, r, &scale, work, work), 0) << mv.name << " " << c.type;
      auto near = [&](std::array<double, 3> want, std::array<double, 3> got) {
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], 1e-12) << mv.name << " " << c.type;
      };
      const double* b = before.data();
      switch (c.type) {
        case 1: near(closed_point(mv.name, b), {r[0], r[1], r[2]}); break;
        case 246:
          near(closed_vector(mv.name, b), {r[0], r[1], r[2]});
          near(closed_point(mv.name, b + 3), {r[3], r[4], r[5]});
          break;
        case 4:
          // A plane's nine reals are stored by rows: the origin is at 0, 3, 6 and the two
          // directions at 1, 4, 7 and 2, 5, 8. Each column is gathered into a vector before it is
          // compared, and only column 0 feels the translation.
          for (int col = 0; col < 3; ++col) {
            const double v[3] = {b[col], b[3 + col], b[6 + col]};
            near(col == 0 ? closed_point(mv.name, v) : closed_vector(mv.name, v), {r[col], r[3 + col], r[6 + col]});
          }
          break;
        case 8:
          for (int col = 0; col < 3; ++col) near(closed_vector(mv.name, b + 3 * col), {r[3 * col], r[3 * col + 1], r[3 * col + 2]});
          near(closed_point(mv.name, b + 9), {r[9], r[10], r[11]});
          break;
      }
    }
    // A polynomial curve: every point of it, the bow between its ends too.
    const int32_t curve = m.geometry(m.curve(kov::fx::curve_record({{{1, 2, -1}, {0, 1, 0}, {2, 0, 3}}}),
                                             kov::fx::range_record(1, 0, 1, 1)));
    const int32_t arc = 1, one = 1;
    double on[3], moved[3];
    int32_t st = 0;
    // The middle parameter tells a moved curve from one whose ends alone were moved. The curve is
    // (1 + 2t - t², t, 2 + 3t²), so t = 0.5 gives (1.75, 0.5, 2.75), which the translation takes
    // to (2.75, -1.5, 5.75).
    for (double t : {0.0, 0.5, 1.0}) {
      ypreva(&curve, &arc, &one, &t, &one, on, &st);
      int32_t work_word = 0, homothety = 0;
      const double det = 0.0;
      double* rec = m.record(curve, 2);
      // The copy covers the word before the first arc and the f1 words of that arc.
      std::vector<double> saved(rec, rec + kov::curves::header(rec, 2).f1 + 1);
      EXPECT_EQ(trcour(&work_word, &homothety, &det, mv.m, rec, rec), 0) << mv.name;
      ypreva(&curve, &arc, &one, &t, &one, moved, &st);
      // The record goes back to its unmoved form before the next parameter. Otherwise the matrix
      // would be applied a second time at t = 0.5 and a third time at t = 1.
      std::copy(saved.begin(), saved.end(), rec);
      const auto want = closed_point(mv.name, on);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(moved[k], want[k], 1e-12) << mv.name << " curve at " << t;
    }
    double p[3] = {1, 2, 3};
    // Source and target are the same array, which a routine writing x before it has read x for the
    // other components would get wrong; the rotation, which swaps x and y, is the move that shows
    // it.
    EXPECT_EQ(trcpf2(mv.m, p, p), 0);
    const double q[3] = {1, 2, 3};
    const auto want = closed_point(mv.name, q);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], want[k], 1e-12);
    EXPECT_TRUE(verify().empty());
  }
}

TEST(GeometryMoves, AMatrixThatIsNotFiniteIsRefusedAndNothingMoves) {
  Model m;
  const int32_t point = m.point({1, 2, 3});
  double bad[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  // The bad value sits in the y of the translation, so a point moved anyway would show it in r[1],
  // the word checked after the call.
  bad[10] = std::nan("");
  const int32_t type = 1, length = 3;
  const double scale = 1.0;
  double work[12];
  double* r = m.record(point, 2);
  EXPECT_EQ(traels(&type, bad, &length, r, r, &scale, work, work), 1);
  EXPECT_EQ(r[1], 2.0);
  bad[10] = 0.0;
  bad[0] = HUGE_VAL;
  // The target is filled with 7 to show that a refused call writes nothing to it, not even a
  // partial result.
  double out[3] = {7, 7, 7};
  EXPECT_EQ(trcpf2(bad, r, out), 1);
  EXPECT_EQ(out[0], 7.0);
  const int32_t surface = 5;
  // With this the matrix is the identity again, so the refusal that follows is due to type 5 alone
  // and not to the numbers.
  bad[0] = 1.0;
  EXPECT_EQ(traels(&surface, bad, &length, r, r, &scale, work, work), 1);  // not served: refused
  EXPECT_EQ(r[0], 1.0);
  EXPECT_TRUE(verify().empty());
}

// ------------------------------------------------- moves of polyhedral solids

const double kShift[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 10, 20, 30};
const double kIdentity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

// Record 3 of a node: the header (0, 1, 1, 3) then a point and three axes
// as 12 single-precision reals.
std::vector<double> axis_record(const std::array<float, 12>& f) {
  // One word for the four 16-bit header values and six for the 12 floats, two to a word: 7 in all.
  // Floats left out of a caller's list are zero.
  std::vector<double> w(7, 0.0);
  const int16_t header[4] = {0, 1, 1, 3};
  std::memcpy(w.data(), header, sizeof header);
  std::memcpy(w.data() + 1, f.data(), sizeof(float) * 12);
  return w;
}
std::array<float, 12> axis_floats(const double* record) {
  std::array<float, 12> f{};
  std::memcpy(f.data(), record + 1, sizeof(float) * 12);
  return f;
}
std::vector<double> placement(const double* m) { return std::vector<double>(m, m + 12); }

// Asks for the number of sons first and sizes the buffer by it. With no sons the second call is
// skipped, because there is then no buffer to hand over.
std::vector<int32_t> sons_of(int32_t element) {
  int32_t n = 0;
  lectp0(&element, &n);
  std::vector<int32_t> out(static_cast<std::size_t>(n));
  if (n > 0) lectp1(&element, &n, out.data());
  return out;
}
// Appends the sons to those already there; the same element may be given twice, and several tests
// depend on that. The ASSERT inside leaves only this helper when it fails, and the calling test
// goes on.
void add_sons(int32_t element, std::initializer_list<int32_t> sons) {
  std::vector<int32_t> list(sons);
  const int32_t n = static_cast<int32_t>(list.size()), code = 0;
  int32_t first = 0, count = 0, status = 0;
  ASSERT_EQ(ajopar(&element, &n, &code, list.data(), &first, &count, &status), 0);
}

// A polyhedral unit cube in a set of its own, with the current set another
// one: the move works in the solid's set and gives the current set back.
struct SolidModel : Model {
  // home is the set that is current when a test starts and other is the one that holds the cube.
  // Keeping them apart makes a move that forgets to switch, or to switch back, visible.
  int32_t home = 0, other = 0, cube = 0;
  SolidModel() {
    tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 1e-6});
    home = element(100);
    other = element(100);
    cube = kov::fx::polyhedral_cube(*this);
    kov::cdb::join_set(cube, other);
    kov::cdb::set_ges_word(kov::cdb::ges_at::kCurrentSet, home);
    // The value 255 is a mark on the home set which expect_sets_given_back looks for again: the
    // move may change the flags while it works but has to restore them.
    int32_t f = 255;
    modfla(&home, &f);
  }
  // The vertices are not in the solid but in its block, the son of type 253 or 254, so the sons
  // are searched at each call. A block without its record gives NaN, which compares unequal to
  // everything and fails the test.
  double vertex_x() const {
    int32_t block = 0;
    for (int32_t s : sons_of(cube)) {
      int32_t t = 0, st = 0;
      lectyp(&s, &t, &st);
      if (t == 253 || t == 254) block = s;
    }
    const double* b = record(block, 2);
    return b ? b[kVertexOneUnit - 1] : std::nan("");
  }
  // The unit counts from 1: vertex 1 starts at 3 * 1 + 3 = 6, which is index 5 of the record.
  static constexpr int kVertexOneUnit = 6;  // x of vertex 1 (units 3v + 3 .. 3v + 5)
  // To be called after a refused move as well as after a successful one: the current set, its mark
  // of 255 and the untouched flag of the other set have to be as the constructor left them.
  void expect_sets_given_back() {
    EXPECT_EQ(kov::cdb::ges_word(kov::cdb::ges_at::kCurrentSet), home);
    EXPECT_EQ(kov::cdb::find(home)->set_flag, 255);
    EXPECT_EQ(kov::cdb::find(other)->set_flag, 0);
  }
};

TEST(SolidMoves, ASharedParameterIsCopiedOnceAndBothOccurrencesRepointed) {
  SolidModel m;
  const std::array<float, 12> axes = {1, 2, 3, 1, 0, 0, 0, 1, 0, 0, 0, 1};
  const int32_t p = m.element(255, 1, {{2, placement(kIdentity)}, {3, axis_record(axes)}});
  // The parameter appears twice under the cube and once under a second solid. The second owner is
  // what forces a copy, and the double entry is what could wrongly lead to two copies.
  add_sons(m.cube, {p, p});
  const int32_t other_solid = m.tree(17, 0, {{p}});
  const double x0 = m.vertex_x();
  int32_t cube = m.cube, status = -1;
  ASSERT_EQ(trasol(&cube, kShift, &status), 0);
  EXPECT_EQ(status, 0);
  // Gathers the type-255 sons after the move. Both entries have to be there still, in number 2,
  // and name the same new element.
  std::vector<int32_t> copies;
  for (int32_t s : sons_of(cube)) {
    int32_t t = 0, st = 0;
    lectyp(&s, &t, &st);
    if (t == 255) copies.push_back(s);
  }
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_EQ(copies[0], copies[1]) << "one copy for both occurrences";
  EXPECT_NE(copies[0], p);
  EXPECT_EQ(sons_of(other_solid), (std::vector<int32_t>{p})) << "the other owner keeps the parameter";
  int32_t fathers = 0;
  // Once the cube points to its copy, the original keeps one father, the other solid.
  lecnfi(&p, &fathers);
  EXPECT_EQ(fathers, 1);
  EXPECT_EQ(placement(m.record(p, 2)), placement(kIdentity)) << "the shared parameter is not moved";
  EXPECT_EQ(placement(m.record(copies[0], 2)), placement(kShift));
  EXPECT_EQ(axis_floats(m.record(p, 3)), axes);
  // The translation is added to the first triple: (1, 2, 3) + (10, 20, 30) = (11, 22, 33). The
  // three axes are directions, and a pure shift leaves them as they are.
  const std::array<float, 12> moved = {11, 22, 33, 1, 0, 0, 0, 1, 0, 0, 0, 1};
  EXPECT_EQ(axis_floats(m.record(copies[0], 3)), moved) << "the origin moves, the axes only turn";
  EXPECT_DOUBLE_EQ(m.vertex_x(), x0 + 10);
  m.expect_sets_given_back();
  EXPECT_TRUE(verify().empty());
}

TEST(SolidMoves, AParameterUsedOnlyByTheSolidMovesInPlaceOnce) {
  SolidModel m;
  const int32_t p = m.element(255, 1, {{2, placement(kIdentity)}});
  // The cube is the sole owner, so no copy is needed, but the parameter is still met twice in the
  // list of sons. A move per entry would put the placement at (20, 40, 60) instead of (10, 20,
  // 30).
  add_sons(m.cube, {p, p});
  const std::size_t before = kov::cdb::table().size();
  int32_t cube = m.cube, status = 0;
  ASSERT_EQ(trasol(&cube, kShift, &status), 0);
  EXPECT_EQ(kov::cdb::table().size(), before) << "no copy";
  EXPECT_EQ(placement(m.record(p, 2)), placement(kShift)) << "moved once, not once per occurrence";
  EXPECT_TRUE(verify().empty());
}

TEST(SolidMoves, FathersPlacementsAndPointItemsFollow) {
  SolidModel m;
  // The node stands above the cube, as its father, and its placement is in record 34. The move has
  // to go up to it as well as down to the cube's own records.
  const int32_t node = m.tree(255, 1, {{m.cube}}, {{34, placement(kIdentity)}});
  // Two point items in record 4: header words with the item length (4
  // words) as their second 16-bit value.
  std::vector<double> items(8, 0.0);
  const int16_t header[4] = {0, 4, 0, 0};
  std::memcpy(&items[0], header, sizeof header);
  std::memcpy(&items[4], header, sizeof header);
  // The first point is (1, 2, 3) and the second (-1, 0, 5), each behind its header word. After the
  // shift they are (11, 22, 33) and (9, 20, 35); the second is reached by stepping over the 4
  // words given in the first header.
  items[1] = 1, items[2] = 2, items[3] = 3, items[5] = -1, items[6] = 0, items[7] = 5;
  int32_t address = 0, status = 0;
  const int32_t kind = 4, length = 8, flag = 1;
  ASSERT_EQ(moddes(&m.cube, &kind, &length, items.data(), &flag, &address, &status), 0);
  int32_t cube = m.cube;
  ASSERT_EQ(trasol(&cube, kShift, &status), 0) << status;
  EXPECT_EQ(placement(m.record(node, 34)), placement(kShift));
  const double* r = m.record(cube, 4);
  EXPECT_EQ((std::vector<double>{r[1], r[2], r[3], r[5], r[6], r[7]}),
            (std::vector<double>{11, 22, 33, 9, 20, 35}));
  EXPECT_TRUE(verify().empty());
}

TEST(SolidMoves, RefusalsGiveTheCurrentSetBackAndMoveNothing) {
  struct Case {
    const char* what;
    double matrix[12];
    // The two switches add the one thing that makes the case fail: a son of type 255 and subtype
    // 20, or a point record whose item has length 0. In the first two cases both are off and the
    // matrix alone is at fault.
    bool ditt, empty_item;
    int32_t status;
  };
  const double nan = std::nan("");
  const Case cases[] = {
      {"not finite", {1, 0, 0, 0, 1, 0, 0, 0, 1, nan, 0, 0}, false, false, 140},
      {"singular", {1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}, false, false, 140},
      {"uneven scale over a DITT node", {2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, true, false, 263},
      {"point item that would not advance", {1, 0, 0, 0, 1, 0, 0, 0, 1, 10, 20, 30}, false, true, 110},
  };
  for (const Case& c : cases) {
    // A fresh model for each case, so that a refused move is judged against untouched data.
    SolidModel m;
    const int32_t p = m.element(255, 1, {{2, placement(kIdentity)}});
    add_sons(m.cube, {p});
    // The nodes of a polyhedral solid's construction are all its sons.
    if (c.ditt) add_sons(m.cube, {m.element(255, 20)});
    if (c.empty_item) {
      // An item of length 0 would keep a walk by length on the same word for ever. It is refused
      // with 110, and the record's coordinates have to stay 0 instead of taking the shift.
      std::vector<double> items(4, 0.0);  // length 0 in its header
      int32_t address = 0, status = 0;
      const int32_t kind = 4, length = 4, flag = 1;
      ASSERT_EQ(moddes(&m.cube, &kind, &length, items.data(), &flag, &address, &status), 0);
    }
    const double x0 = m.vertex_x();
    int32_t cube = m.cube, status = 0;
    EXPECT_EQ(trasol(&cube, c.matrix, &status), 1) << c.what;
    EXPECT_EQ(status, c.status) << c.what;
    // The set is checked for each refusal, because these moves fail at different depths and each
    // way out has to restore it.
    m.expect_sets_given_back();
    if (!c.empty_item) {
      EXPECT_EQ(m.vertex_x(), x0) << c.what;
      EXPECT_EQ(placement(m.record(p, 2)), placement(kIdentity)) << c.what;
    } else {
      EXPECT_EQ(m.record(cube, 4)[1], 0.0) << "the record stays as it was";
    }
    EXPECT_TRUE(verify().empty()) << c.what;
  }
  // The same uneven scale is accepted without a DITT node.
  SolidModel m;
  int32_t cube = m.cube, status = 0;
  // The same matrix as in the third case above, doubling x alone. It goes through here, so the
  // refusal with 263 came from the added son and not from the matrix.
  const double stretch[12] = {2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  EXPECT_EQ(trasol(&cube, stretch, &status), 0) << status;
  EXPECT_TRUE(verify().empty());
}

// ------------------------------------------------- moves by type class

std::vector<int16_t> orientations(const std::vector<int32_t>& faces) {
  // Unpacks record 2 of each face and keeps its orientation, in the order of the faces given, so
  // two calls around a move can be compared entry by entry.
  std::vector<int16_t> out;
  for (int32_t f : faces) {
    int32_t address = 0, length = 0;
    const int32_t kind = 2;
    adres1(&f, &kind, &address, &length);
    kov::topo::FaceRecord rec;
    EXPECT_TRUE(rec.unpack(data + decale[8] + address - 1, length));
    out.push_back(rec.orientation);
  }
  return out;
}

// The volume's record 2 as the host keeps it: two header words, then its
// box as six single-precision reals.
bool give_volume_record(int32_t volume) {
  // Five words are the two header words and three more for six floats. The box starts as zeros, so
  // a box found filled afterwards was worked out by the move.
  const std::vector<double> header(5, 0.0);
  int32_t address = 0, status = 0;
  const int32_t kind = 2, length = 5, flag = 1;
  return moddes(&volume, &kind, &length, header.data(), &flag, &address, &status) == 0;
}

TEST(MovesByClass, AVolumeIsTurnedOverUnderAMirrorOnlyAndOnce) {
  for (const Move& mv : kMoves) {
    Model m;
    const kov::fx::Solid s = m.cube();
    ASSERT_TRUE(give_volume_record(s.volume));
    int32_t status = 0;
    const std::vector<int16_t> before = orientations(s.faces);
    const int32_t list[1] = {s.volume}, count = 1;
    status = -1;
    EXPECT_EQ(dupob3(list, &count, mv.m, &status), 0) << mv.name;
    EXPECT_EQ(status, 0) << mv.name;
    const std::vector<int16_t> after = orientations(s.faces);
    // Only the mirror has a negative determinant, and it must flip the sign of each face's
    // orientation exactly once: flipped twice, the values would look untouched.
    for (std::size_t k = 0; k < before.size(); ++k)
      EXPECT_EQ(after[k], std::string(mv.name) == "mirror" ? -before[k] : before[k]) << mv.name;
    float box[6];
    // The box follows two header words and is stored as minimum and maximum for x, then y, then z.
    // The list names the volume alone, so its edges do not move and the box is that of the unit
    // cube under all four matrices.
    std::memcpy(box, m.record(s.volume, 2) + 2, sizeof box);
    EXPECT_EQ((std::vector<float>(box, box + 6)), (std::vector<float>{0, 1, 0, 1, 0, 1}))
        << "the box of the volume's edges";
    EXPECT_TRUE(verify().empty()) << mv.name;
  }
}

TEST(MovesByClass, PointLikeRecordsFollowTheClosedForms) {
  for (const Move& mv : kMoves) {
    Model m;
    // The message list is shared between runs, and it is emptied here so that the single expected
    // message is the one of this move.
    kov::cdb::messages().clear();
    const int32_t point = m.point({1, 2, 3});
    const int32_t line = m.geometry(m.line({1, 1, 0}, {0, 0.6, 0.8}, 0, 1));
    // A plane whose frame is not orthonormal: reported, and moved all the same.
    const int32_t plane = m.plane({1, 0, 2}, {2, 0, 0}, {0, 1, 1});
    const int32_t axes = m.element(8, 0, {{2, {1, 0, 0, 0, 1, 0, 0, 0, 1, 3, 4, 5}}});
    const int32_t passive = m.element(200, 0, {{2, {7, 8, 9}}});
    const std::vector<double> g0 = grid_record(1, 2);
    const int32_t grid = m.element(25, 0, {{2, g0}});
    // Copies of the records as they were, taken before dupob3 moves them in place; the expected
    // values are worked out from these.
    const std::vector<double> p0(m.record(point, 2), m.record(point, 2) + 3);
    const std::vector<double> l0(m.record(line, 2), m.record(line, 2) + 6);
    const std::vector<double> f0(m.record(plane, 2), m.record(plane, 2) + 9);
    const std::vector<double> a0(m.record(axes, 2), m.record(axes, 2) + 12);
    const int32_t list[6] = {point, line, plane, axes, passive, grid}, count = 6;
    int32_t status = 0;
    EXPECT_EQ(dupob3(list, &count, mv.m, &status), 0) << mv.name << " " << status;
    for (int cell = 0; cell < 2; ++cell) {
      const double* c = m.record(grid, 2) + 4 + 17 * cell;
      // Words 4, 10 and 16 of the old cell are its point. For the second cell they are (12, 0,
      // -1), which the translation takes to (13, -2, 2).
      const double was[3] = {g0[4 + 17 * cell + 4], g0[4 + 17 * cell + 10], g0[4 + 17 * cell + 16]};
      const auto want = closed_point(mv.name, was);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(c[4 + 6 * k], want[k], 1e-12) << mv.name << " grid cell " << cell;
    }
    auto near = [&](std::array<double, 3> want, const double* got) {
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], 1e-12) << mv.name;
    };
    near(closed_point(mv.name, p0.data()), m.record(point, 2));
    near(closed_vector(mv.name, l0.data()), m.record(line, 2));
    near(closed_point(mv.name, l0.data() + 3), m.record(line, 2) + 3);
    const double* f = m.record(plane, 2);
    for (int col = 0; col < 3; ++col) {
      const double v[3] = {f0[col], f0[3 + col], f0[6 + col]};
      const auto want = col == 0 ? closed_point(mv.name, v) : closed_vector(mv.name, v);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(f[3 * k + col], want[k], 1e-12) << mv.name;
    }
    for (int col = 0; col < 3; ++col) near(closed_vector(mv.name, a0.data() + 3 * col), m.record(axes, 2) + 3 * col);
    near(closed_point(mv.name, a0.data() + 9), m.record(axes, 2) + 9);
    EXPECT_EQ(m.record(passive, 2)[0], 7.0) << "a type-200 element keeps its records";
    // The first direction of the plane has length 2 and the second the square root of 2. The move
    // reports this once, naming the plane, and still returns success and moves it.
    ASSERT_EQ(kov::cdb::messages().size(), 1u) << mv.name;
    EXPECT_EQ(kov::cdb::messages()[0].text, "PLAN NON NORMALISE;");
    EXPECT_EQ(kov::cdb::messages()[0].element, plane);
    EXPECT_EQ(kov::cdb::messages()[0].number, 746);
    EXPECT_TRUE(verify().empty()) << mv.name;
  }
}

// A group's placement (type 28) and an axis record (203): 12 reals, a
// matrix; a scaled instance (29): a scale s, then a matrix A, the instance
// s A (all twelve reals scaled).
const std::vector<double> kPlacement = {0, 1, 0, -1, 0, 0, 0, 0, 1, 3, 4, 5};
const std::vector<double> kScaled = {2, 1, 0, 0, 0, 0, 1, 0, -1, 0, 1, -2, 0.5};
// The origin shows the translation by itself, and the other two points mix all three coordinates
// with different signs, so swapped or transposed axes do not cancel out.
const std::array<double, 3> kProbes[] = {{0, 0, 0}, {1, -2, 0.5}, {-3, 1, 2}};
// The image of a point under such a record.
std::array<double, 3> image(const double* r, bool with_scale, const std::array<double, 3>& p) {
  // With a scale the first real multiplies everything, the translation included. At the origin
  // kScaled gives 2 * (1, -2, 0.5) = (2, -4, 1), not (1, -2, 0.5).
  const double s = with_scale ? r[0] : 1.0;
  const double* a = with_scale ? r + 1 : r;
  std::array<double, 3> out{};
  for (int k = 0; k < 3; ++k) out[k] = s * (a[k] * p[0] + a[3 + k] * p[1] + a[6 + k] * p[2] + a[9 + k]);
  return out;
}

// These records are composed with the move: what they map a point to is
// then moved by the matrix.
TEST(MovesByClass, PlacementsAndScaledInstancesAreComposedWithTheMove) {
  for (const Move& mv : kMoves) {
    Model m;
    const int32_t group = m.element(28, 0, {{2, kPlacement}});
    const int32_t axes = m.element(203, 0, {{2, kPlacement}});
    const int32_t instance = m.element(29, 0, {{2, kScaled}});
    const int32_t list[3] = {group, axes, instance}, count = 3;
    int32_t status = -1;
    EXPECT_EQ(dupob3(list, &count, mv.m, &status), 0) << mv.name << " " << status;
    EXPECT_EQ(status, 0) << mv.name;
    // The records are compared by what they do to points and not word by word. Under the
    // translation the scaled instance takes the origin to (2, -4, 1) + (1, -2, 3) = (3, -6, 4).
    // With the scale kept at 2, the stored translation has to become (1.5, -3, 2).
    for (const auto& p : kProbes) {
      const auto before = image(kPlacement.data(), false, p), moved = closed_point(mv.name, before.data());
      const auto in_group = image(m.record(group, 2), false, p), in_axes = image(m.record(axes, 2), false, p);
      const auto was = image(kScaled.data(), true, p), want = closed_point(mv.name, was.data());
      const auto in_instance = image(m.record(instance, 2), true, p);
      for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(in_group[k], moved[k], 1e-12) << mv.name << " group";
        EXPECT_NEAR(in_axes[k], moved[k], 1e-12) << mv.name << " axis record";
        EXPECT_NEAR(in_instance[k], want[k], 1e-12) << mv.name << " scaled instance";
      }
    }
    EXPECT_EQ(m.record(instance, 2)[0], 2.0) << mv.name << ": the scale is kept";
    EXPECT_TRUE(verify().empty()) << mv.name;
  }
}

TEST(MovesByClass, CurvesAndPatchworksFollowTheClosedForms) {
  for (const Move& mv : kMoves) {
    Model m;
    const int32_t curve = m.geometry(m.curve(kov::fx::curve_record({{{1, 2, -1}, {0, 1, 0}, {2, 0, 3}}}),
                                             kov::fx::range_record(1, 0, 1, 1)));
    const int32_t sheet =
        m.surface(kov::fx::patchwork_record(1, 1, {kov::fx::flat_patch({1, 2, 3}, {1, 0, 0}, {0, 1, 1})}));
    const int32_t one = 1, arc = 1, patch[2] = {1, 1};
    // Evaluates the curve as it stands at the moment of the call. The same lambda serves before
    // and after the move, since the element number does not change when the record is moved in
    // place.
    auto curve_at = [&](double t) {
      std::array<double, 3> p{};
      int32_t st = 0;
      ypreva(&curve, &arc, &one, &t, &one, p.data(), &st);
      return p;
    };
    auto sheet_at = [&](double u, double v) {
      std::array<double, 3> p{};
      const double uv[2] = {u, v};
      int32_t st = 0;
      ypreva(&sheet, patch, &one, uv, &one, p.data(), &st);
      return p;
    };
    // Evaluated before the move. The point at t = 0.5 and the one at (1, 0.5) lie away from the
    // first corner, so they follow only if the higher coefficients were moved with the constant
    // ones.
    const std::array<double, 3> c0 = curve_at(0.0), c1 = curve_at(0.5), s0 = sheet_at(0.0, 0.0),
                                s1 = sheet_at(1.0, 0.5);
    const int32_t list[2] = {curve, sheet}, count = 2;
    int32_t status = -1;
    EXPECT_EQ(dupob3(list, &count, mv.m, &status), 0) << mv.name << " " << status;
    auto near = [&](const std::array<double, 3>& before, const std::array<double, 3>& got) {
      const auto want = closed_point(mv.name, before.data());
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], 1e-12) << mv.name;
    };
    near(c0, curve_at(0.0));
    near(c1, curve_at(0.5));
    near(s0, sheet_at(0.0, 0.0));
    near(s1, sheet_at(1.0, 0.5));
    EXPECT_TRUE(verify().empty()) << mv.name;
  }
}

// A conic moves with its plane: its records stay as they are. One that
// holds the polynomial form of its curve (record 24) is that form from then
// on: the form moves as a polynomial curve's own record does, and the
// conic records 2 and 3 go.
TEST(MovesByClass, AConicHoldingItsCurveFormIsThatFormFromNowOn) {
  for (const Move& mv : kMoves) {
    Model m;
    const std::vector<double> form = kov::fx::curve_record({{{0, 1}, {0, 2}, {0, 3}}});
    const std::vector<double> range = kov::fx::range_record(1, 0, 1, 1);
    const std::vector<double> conic_rec = {1, 0, 0, 0, 0, 1, 1}, limits = {0, 1};
    const int32_t formed = m.element(248, 0, {{2, conic_rec}, {3, limits}, {24, form}});
    const int32_t plain = m.element(248, 0, {{2, conic_rec}, {3, limits}});
    // A polynomial curve with the same coefficients goes through the same call. Its moved record 2
    // is the reference for the conic's record 24, so the two movers have to agree bit for bit.
    const int32_t polynomial = m.geometry(m.curve(form, range));
    const int32_t list[3] = {formed, plain, polynomial}, count = 3;
    int32_t status = -1;
    EXPECT_EQ(dupob3(list, &count, mv.m, &status), 0) << mv.name << " " << status;
    // A record that is absent comes back as an empty vector instead of a null pointer, so the
    // comparisons below can be made without a check of their own.
    auto words = [&](int32_t e, int32_t kind) {
      int32_t address = 0, length = 0;
      if (adres1(&e, &kind, &address, &length) != 0) return std::vector<double>{};
      const double* w = m.record(e, kind);
      return std::vector<double>(w, w + length);
    };
    EXPECT_EQ(words(formed, 24), words(polynomial, 2)) << mv.name;
    EXPECT_EQ(m.record(formed, 2), nullptr) << mv.name;
    EXPECT_EQ(m.record(formed, 3), nullptr) << mv.name;
    EXPECT_EQ(words(plain, 2), conic_rec) << mv.name;
    EXPECT_EQ(words(plain, 3), limits) << mv.name;
    EXPECT_TRUE(verify().empty()) << mv.name;
  }
}

TEST(MovesByClass, AFailingElementEndsTheRunAndTheOnesAfterItStay) {
  Model m;
  const int32_t first = m.point({1, 2, 3});
  const int32_t grid = m.element(25);  // a grid without its record
  const int32_t last = m.point({4, 5, 6});
  // The list is worked through in order and earlier moves are not undone: the first point is at x
  // = 1 + 1 = 2 when the grid fails with 110, and the last one keeps its 4.
  const int32_t list[3] = {first, grid, last}, count = 3;
  int32_t status = 0;
  EXPECT_EQ(dupob3(list, &count, kMoves[0].m, &status), 1);
  EXPECT_EQ(status, 110);
  EXPECT_EQ(m.record(first, 2)[0], 2.0) << "moved before the failure";
  EXPECT_EQ(m.record(last, 2)[0], 4.0) << "not touched after it";

  // A matrix that is not finite moves nothing; an empty list succeeds
  // whatever the status held before.
  double bad[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  // The point's y would be the first coordinate to feel this value, so its 5 is what is checked
  // after the refusal.
  bad[4] = HUGE_VAL;
  const int32_t one = 1;
  EXPECT_EQ(dupob3(&last, &one, bad, &status), 1);
  EXPECT_EQ(status, 140);
  EXPECT_EQ(m.record(last, 2)[1], 5.0);
  const int32_t none = 0;
  // A leftover 36 is put into the status to show that the call writes 0 itself when there is
  // nothing to do.
  status = 36;
  EXPECT_EQ(dupob3(&last, &none, kMoves[0].m, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(verify().empty());
}

TEST(MovesByClass, NodesComposeTheirPlacementsAndFacesDropTheirDerivedRecords) {
  Model m;
  const int32_t node =
      m.element(255, 1, {{2, placement(kIdentity)}, {34, placement(kIdentity)}, {3, axis_record({1, 2, 3})}});
  const int32_t face = m.element(6, 0, {{180, {1.0}}, {181, {2.0}}});
  // The last argument makes the element temporary, the one difference from the face above that
  // matters for record 180.
  const int32_t kept = m.element(6, 0, {{180, {1.0}}}, true);
  const int32_t list[3] = {node, face, kept}, count = 3;
  int32_t status = 0;
  EXPECT_EQ(dupob3(list, &count, kShift, &status), 0) << status;
  EXPECT_EQ(placement(m.record(node, 2)), placement(kShift));
  EXPECT_EQ(placement(m.record(node, 34)), placement(kShift));
  // The node's integer is below 5 (never set here): its axes stay.
  EXPECT_EQ(axis_floats(m.record(node, 3))[0], 1.0f);
  EXPECT_EQ(m.record(face, 180), nullptr);
  EXPECT_EQ(m.record(face, 181), nullptr);
  EXPECT_NE(m.record(kept, 180), nullptr) << "a temporary face keeps them";
  EXPECT_TRUE(verify().empty());
}

TEST(MovesByClass, EachNodeUnderAPolyhedralSolidRecordsItsOwnVersionWords) {
  // Two nodes, the second met as a type 232 standing for a node: the
  // polyhedral solid that keeps its face record records each node's change
  // with that node's own words, the first node's left as they were.
  Model m;
  const int32_t cube = kov::fx::polyhedral_cube(m);
  const int32_t one = 1, k195 = 195, flag = 0;
  const double mark = 1.0;
  int32_t address = 0, st = 0;
  // The solid needs record 195 for the changes to be noted. Its contents do not matter to the
  // test, so a single word is enough.
  ASSERT_EQ(ajodes(&cube, &k195, &one, &mark, &flag, &address, &st), 0);
  const int32_t first = m.element(255, 1, {{2, placement(kIdentity)}});
  // Its attribute record gives the node's integer (0) that a type 232 has no
  // kind for.
  const int32_t second = m.element(232, 255, {{2, placement(kIdentity)}, {172, {0.0, 0.0}}});
  // Each node gets version words of its own, 11 and 12 against 21 and 22. If the words of the
  // first node were reused for the second, the expected 21 and 22 would not be found.
  kov::cdb::find(first)->version[0] = 11, kov::cdb::find(first)->version[1] = 12;
  kov::cdb::find(second)->version[0] = 21, kov::cdb::find(second)->version[1] = 22;
  // The list of changes outlives a model, so it is emptied before the move, and again at the end
  // for the tests that follow.
  kov::lxg::reset_node_changes();
  const int32_t list[3] = {cube, first, second}, count = 3;
  int32_t status = 0;
  EXPECT_EQ(dupob3(list, &count, kShift, &status), 0) << status;
  const auto& changes = kov::lxg::node_changes();
  EXPECT_EQ(changes.size(), 2u);
  // The size was checked without stopping the test, so the loop is bounded by what is really there
  // and does not read past the end when an entry is missing.
  for (size_t k = 0; k < std::min<size_t>(changes.size(), 2); ++k) {
    const int32_t node = k == 0 ? first : second, v = k == 0 ? 11 : 21;
    EXPECT_EQ(changes[k].solid, cube);
    EXPECT_EQ(changes[k].node, node) << k;
    EXPECT_EQ(std::vector<int32_t>(changes[k].before, changes[k].before + 2), (std::vector<int32_t>{v, v + 1})) << k;
    EXPECT_EQ(std::vector<int32_t>(changes[k].after, changes[k].after + 2), (std::vector<int32_t>{v, v + 1})) << k;
  }
  EXPECT_EQ(placement(m.record(second, 2)), placement(kShift));
  kov::lxg::reset_node_changes();
  EXPECT_TRUE(verify().empty());
}

// ------------------------------------------------- construction elements

TEST(ConstructionMoves, CopiesFollowTheListInOrderAndStopAtATypeNotServed) {
  Model m;
  const int32_t path = m.element(36);
  const int32_t plane = m.plane({1, 0, 2}, {1, 0, 0}, {0, 1, 0});
  const int32_t axes = m.element(8, 0, {{2, placement(kIdentity)}});
  const int32_t line = m.line({1, 1, 0}, {0, 0, 1}, 0, 2);
  const int32_t cube = kov::fx::polyhedral_cube(m);
  const int32_t other = m.element(9);
  const int32_t after = m.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const int32_t list[7] = {path, plane, axes, line, cube, other, after}, n = 7;
  int32_t copies[7] = {0, 0, 0, 0, 0, 0, 0}, status = 0;
  // The answer is 0 although the walk failed: traver reports through the status, so a caller that
  // looks at the returned value alone would miss the 27.
  EXPECT_EQ(traver(&n, list, kShift, copies, &status), 0);
  EXPECT_EQ(status, 27) << "type 9 is not served";
  EXPECT_EQ(copies[0], path) << "a point path is its own copy";
  const double* f = m.record(copies[1], 2);
  // The origin (1, 0, 2) plus (10, 20, 30) is (11, 20, 32). It is read at 0, 3 and 6 because a
  // plane is stored by rows.
  EXPECT_EQ((std::vector<double>{f[0], f[3], f[6]}), (std::vector<double>{11, 20, 32}));
  EXPECT_EQ(placement(m.record(copies[2], 2)), placement(kShift));
  EXPECT_EQ(placement(m.record(axes, 2)), placement(kIdentity)) << "the original stays";
  const double* l = m.record(m.geometry(copies[3]), 2);
  // The record of the line's geometry has the direction first, unchanged by a shift, and then the
  // point (1, 1, 0) + (10, 20, 30) = (11, 21, 30).
  EXPECT_EQ((std::vector<double>{l[0], l[1], l[2], l[3], l[4], l[5]}), (std::vector<double>{0, 0, 1, 11, 21, 30}));
  ASSERT_NE(copies[4], 0);
  EXPECT_NE(copies[4], cube);
  EXPECT_EQ(copies[5], 0);
  EXPECT_EQ(copies[6], 0) << "the walk stops at the failing element";
  const int32_t none = 0;
  status = 5;
  EXPECT_EQ(traver(&none, list, kShift, copies, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(verify().empty());
}

TEST(ConstructionMoves, ASweepFrameIsMadeDirectAgain) {
  struct Case {
    const char* what;
    int32_t first_type;  // 4 plane, 5 surface, other
    std::vector<double> frame, want;
    int32_t status;
  };
  const std::vector<double> direct = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const std::vector<double> flipped = {1, 0, 0, 0, 1, 0, 0, 0, -1};
  const std::vector<double> flat = {1, 0, 0, 0, 1, 0, 1, 0, 0};  // mixed product 0
  // In the corrected frames the second and third axes stay and the first is their cross product.
  // For the flipped frame (0, 1, 0) x (0, 0, -1) = (-1, 0, 0); for the flat one (0, 1, 0) x (1, 0,
  // 0) = (0, 0, -1). A frame whose product is 0 is thus treated like a left-handed one.
  const Case cases[] = {
      {"direct already", 4, direct, direct, 0},
      {"plane", 4, flipped, {-1, 0, 0, 0, 1, 0, 0, 0, -1}, 0},
      {"plane, product 0", 4, flat, {0, 0, -1, 0, 1, 0, 1, 0, 0}, 0},
      {"surface", 5, flipped, {-1, 0, 0, 0, 1, 0, 0, 0, -1}, 0},
      {"neither", 2, flipped, flipped, 63},
  };
  for (const Case& c : cases) {
    Model m;
    m.tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 1e-6});
    const int32_t first = c.first_type == 4   ? m.plane({0, 0, 0}, {0, 0, 1}, {1, 0, 0})  // normal +y
                          : c.first_type == 5 ? m.element(5, 0, {{2, {0.0}}})
                                              : m.element(2);
    const int32_t frame = m.element(8, 0, {{2, c.frame}});
    // The first element and the frame are what the routine works on here. The two points after
    // them are there to make up the four parameters it asks for, as the last call of this test
    // shows with three.
    const int32_t params[4] = {first, frame, m.element(1), m.element(1)}, n = 4, node = 0;
    int32_t status = -1;
    // The answer is 0 in each case, the refused one included; 63 is given through the status, with
    // the frame left as it was.
    EXPECT_EQ(travsw(&node, &n, params, &status), 0);
    EXPECT_EQ(status, c.status) << c.what;
    const double* r = m.record(frame, 2);
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(r[k], c.want[k], 1e-12) << c.what << " " << k;
    EXPECT_TRUE(verify().empty());
  }
  Model m;
  const int32_t params[3] = {m.element(4), m.element(8), m.element(1)}, three = 3, node = 0;
  int32_t status = 0;
  travsw(&node, &three, params, &status);
  EXPECT_EQ(status, 186) << "fewer than four parameters";
}

// ------------------------------------------------- placed solid nodes

std::size_t model_size() { return kov::cdb::table().size(); }

// A node of `kind` placed by `where`, with node data and the parameters.
int32_t placed_node(Model& m, int32_t kind, const double* where, std::initializer_list<int32_t> params) {
  // Record 14 carries data that has to follow into a copy, and 34 carries the placement whose
  // inverse takes the parameters into the node's own frame. The parameters are added afterwards,
  // in the order given, when there are any.
  const int32_t node = m.element(255, kind, {{14, {7.0, 8.0}}, {34, placement(where)}});
  if (params.size() > 0) add_sons(node, params);
  return node;
}

TEST(PlacedNodes, TheParametersAreCopiedIntoTheNodesOwnFrame) {
  for (const bool always : {false, true}) {
    Model m;
    m.tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 1e-6});
    // The parameters are written in model coordinates and the placement is a shift by (10, 20,
    // 30), so in the node's frame the plane's origin is (11, 20, 32) - (10, 20, 30) = (1, 0, 2).
    // The line's point becomes (1, 1, 0) in the same way.
    const int32_t plane = m.plane({11, 20, 32}, {1, 0, 0}, {0, 1, 0});
    const int32_t line = m.line({11, 21, 30}, {0, 0, 1}, 0, 2);
    const int32_t path = m.element(36);
    const int32_t node = placed_node(m, 1, kShift, {plane, line, path});
    int32_t result = -1, status = -1;
    // Both entries must give the same outcome for a placement that is not the identity. Both
    // return 0, so the status is what counts.
    EXPECT_EQ((always ? travob : travo1)(&node, &result, &status), 0);
    ASSERT_EQ(status, 0);
    ASSERT_NE(result, node);
    int32_t type = 0, kind = 0;
    lectyp(&result, &type, &kind);
    EXPECT_EQ(type, 255);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(m.record(result, 14)[1], 8.0) << "the node data is copied";
    const auto params = sons_of(result);
    ASSERT_EQ(params.size(), 3u);
    const double* f = m.record(params[0], 2);
    EXPECT_EQ((std::vector<double>{f[0], f[3], f[6]}), (std::vector<double>{1, 0, 2}));
    const double* l = m.record(m.geometry(params[1]), 2);
    EXPECT_EQ((std::vector<double>{l[3], l[4], l[5]}), (std::vector<double>{1, 1, 0}));
    EXPECT_EQ(params[2], path) << "a point path is not copied";
    EXPECT_EQ(m.record(plane, 2)[0], 11.0) << "the node's own parameters stay";
    // The node keeps its three sons: the copies hang under the new node and the original is not
    // repointed.
    EXPECT_EQ(sons_of(node).size(), 3u);
    EXPECT_TRUE(verify().empty());
  }
}

TEST(PlacedNodes, WhatNeedsNoMoveIsTheNodeItself) {
  struct Case {
    const char* what;
    int32_t kind;
    const double* where;
    bool overlaid, always;
    // Tells whether the node's own number is expected back. The two flags before it choose the
    // entry and mark the node as overlaid, and either of them is enough to get a copy even under
    // the identity.
    bool itself;
  };
  const double quarter[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0};
  const Case cases[] = {
      {"identity placement", 1, kIdentity, false, false, true},
      {"identity placement, travob", 1, kIdentity, false, true, false},
      {"identity placement, overlaid", 1, kIdentity, true, false, false},
      {"kind 26", 26, quarter, false, false, true},
      {"kind 34, travob", 34, quarter, false, true, true},
      {"kind 46", 46, quarter, false, false, true},
      {"single element, none", 18, quarter, false, false, true},
  };
  for (const Case& c : cases) {
    Model m;
    m.tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 1e-6});
    const int32_t plane = m.plane({1, 0, 0}, {1, 0, 0}, {0, 1, 0});
    // Kind 18 gets no parameter here, the one case in which such a node needs no move. The next
    // test gives it one and expects a copy.
    const int32_t node = c.kind == 18 ? placed_node(m, c.kind, c.where, {}) : placed_node(m, c.kind, c.where, {plane});
    if (c.overlaid) kov::cdb::find(node)->overlaid = true;
    const std::size_t before = model_size();
    int32_t result = 0, status = -1;
    EXPECT_EQ((c.always ? travob : travo1)(&node, &result, &status), 0);
    EXPECT_EQ(status, 0) << c.what;
    if (c.itself) {
      EXPECT_EQ(result, node) << c.what;
      // When the node itself is the answer, nothing may have been made on the way, not even a
      // temporary element.
      EXPECT_EQ(model_size(), before) << c.what << ": nothing copied";
    } else {
      EXPECT_NE(result, node) << c.what;
      ASSERT_EQ(sons_of(result).size(), 1u) << c.what;
      EXPECT_NE(sons_of(result)[0], plane) << c.what;
      EXPECT_EQ(m.record(sons_of(result)[0], 2)[0], 1.0) << c.what << ": moved by the identity";
    }
    EXPECT_TRUE(verify().empty());
  }
}

TEST(PlacedNodes, ASingleElementNodeMovesItsOneParameter) {
  Model m;
  m.tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 1e-6});
  const int32_t plane = m.plane({11, 20, 30}, {1, 0, 0}, {0, 1, 0});
  // The same kind as the case without parameters above, now with one plane. Its origin x goes from
  // 11 to 11 - 10 = 1 in the copy.
  const int32_t node = placed_node(m, 18, kShift, {plane});
  int32_t result = 0, status = -1;
  EXPECT_EQ(travo1(&node, &result, &status), 0);
  EXPECT_EQ(status, 0);
  ASSERT_NE(result, node);
  ASSERT_EQ(sons_of(result).size(), 1u);
  EXPECT_EQ(m.record(sons_of(result)[0], 2)[0], 1.0);
  EXPECT_TRUE(verify().empty());
}

TEST(PlacedNodes, ManyParametersTakeATableThatIsGivenBack) {
  Model m;
  m.tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 1e-6});
  std::vector<int32_t> planes;
  // The origins run from x = 10 to 20, so after the inverse shift parameter k lies at x = k. This
  // checks the order of the eleven copies along with their position.
  for (int k = 0; k < 11; ++k) planes.push_back(m.plane({10.0 + k, 20, 30}, {1, 0, 0}, {0, 1, 0}));
  const int32_t node = m.element(255, 1, {{14, {7.0}}, {34, placement(kShift)}});
  const int32_t n = 11, code = 0;
  int32_t first = 0, count = 0, status = 0;
  ASSERT_EQ(ajopar(&node, &n, &code, planes.data(), &first, &count, &status), 0);
  // Counted after the node and its parameters are in place, so the difference at the end is due to
  // travo1 and the elements it made.
  const int32_t tables = kov::test::pool_blocks(1);
  int32_t result = 0;
  EXPECT_EQ(travo1(&node, &result, &status), 0);
  EXPECT_EQ(status, 0);
  const auto params = sons_of(result);
  ASSERT_EQ(params.size(), 11u);
  for (int k = 0; k < 11; ++k) EXPECT_EQ(m.record(params[static_cast<std::size_t>(k)], 2)[0], k);
  // The records of the new elements are work tables too: once they are
  // erased, the count is back.
  for (int32_t p : params) mbueff(&p, &status);
  mbueff(&result, &status);
  EXPECT_EQ(kov::test::pool_blocks(1), tables);
  EXPECT_TRUE(verify().empty());
}

TEST(PlacedNodes, AFailureLeavesNoResultAndErasesWhatWasMade) {
  struct Case {
    const char* what;
    int32_t kind;
    bool singular, data14, bad_parameter;
    int32_t status;
    bool path = false;  // a point path first: its copy is itself, and it stays
  };
  const Case cases[] = {
      {"singular placement", 1, true, true, false, 186},
      {"no node data", 1, false, false, false, 202},
      {"a parameter that cannot be moved", 1, false, true, true, 27},
      {"a sweep whose profile cannot be rebuilt", 24, false, true, false, 63},
      {"a point path before a parameter that cannot be moved", 1, false, true, true, 27, true},
      {"a point path and no node data", 1, false, false, false, 202, true},
  };
  for (const Case& c : cases) {
    Model m;
    m.tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 1e-6});
    // The third direction is zero, so the matrix has no inverse and the parameters cannot be taken
    // into the node's frame.
    const double flat[12] = {1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
    const int32_t plane = m.plane({11, 20, 32}, {1, 0, 0}, {0, 1, 0});
    const int32_t frame = m.element(8, 0, {{2, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}}});
    // The parameter of type 9 comes last, after elements that can be copied, so copies exist by
    // the time the failure happens and have to be erased again.
    const int32_t other = c.bad_parameter ? m.element(9) : m.plane({1, 2, 3}, {1, 0, 0}, {0, 1, 0});
    const int32_t node = m.element(255, c.kind, {{34, placement(c.singular ? flat : kShift)}});
    // Record 14 is added only where the case asks for it. Its absence leads to 202.
    if (c.data14) {
      const int32_t kind = 14, len = 1, flag = 1;
      const double w = 7.0;
      int32_t address = 0, st = 0;
      ajodes(&node, &kind, &len, &w, &flag, &address, &st);
    }
    const int32_t path = c.path ? m.element(36) : 0;
    if (c.path)
      add_sons(node, {path, plane, frame, other});
    else
      add_sons(node, {plane, frame, other});
    // Counted once the node is complete. The equal count after the call covers both sides: no copy
    // is left behind and no parameter of the node was erased by mistake.
    const std::size_t before = model_size();
    const int32_t tables = kov::test::pool_blocks(1);
    int32_t result = -1, status = 0;
    EXPECT_EQ(travob(&node, &result, &status), 0);
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_EQ(result, 0) << c.what;
    EXPECT_EQ(model_size(), before) << c.what << ": the copies are erased, the node's own parameters stay";
    EXPECT_EQ(kov::test::pool_blocks(1), tables) << c.what;
    EXPECT_EQ(sons_of(node).size(), c.path ? 4u : 3u) << c.what;
    if (c.path) {
      int32_t type = 0, subtype = 0;
      lectyp(&path, &type, &subtype);
      EXPECT_EQ(type, 36) << c.what << ": the point path is the node's, not a copy";
    }
    EXPECT_TRUE(verify().empty()) << c.what;
  }
}

// ------------------------------------------------- moves under a general matrix

const double kDouble[12] = {2, 0, 0, 0, 2, 0, 0, 0, 2, 1, 0, 0};
// The determinant is -2 * 2 * 2 = -8: a mirror and a scale together, so orientation is reversed
// while lengths double.
const double kDoubleMirror[12] = {-2, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0};
// The z direction is mapped to zero, which makes the determinant 0, neither positive nor negative.
const double kFlat[12] = {1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};

// Runs dupob4 on a list and returns its status; the answer itself is dropped. The list is handed
// over writable, so it is compared with a copy afterwards. The determinant passed in is 0, so what
// these tests see of a mirror comes from the matrix.
int32_t general_move(std::vector<int32_t> list, const double* m, int32_t* failing, bool homothety = false) {
  const int32_t n = static_cast<int32_t>(list.size()), h = homothety ? 1 : 0;
  const std::vector<int32_t> given = list;
  double det = 0.0;
  int32_t status = -1;
  dupob4(list.data(), &n, m, &h, &det, failing, &status);
  EXPECT_EQ(list, given) << "every entry given back";
  return status;
}

// The host's movers of item lists (type 11) and point sets (type 14) are
// taken over here to see the scale they are given.
double g_item_scale = 0.0;
int g_item_calls = 0;

}  // namespace

// These two are defined outside the unnamed namespace, because a name inside it has internal
// linkage and calls from other source files would not reach it. They note the scale and count the
// call without touching the record. The 1 they return is not taken as a failure: the test below
// gets 0 from dupob4.
KOV_EXTERN_C int32_t trcpt(const double* scale, const double*, const int32_t*) {
  g_item_scale = *scale;
  ++g_item_calls;
  return 1;
}
KOV_EXTERN_C int32_t trcst(const double* scale, const double*, const int32_t*) {
  g_item_scale = *scale;
  ++g_item_calls;
  return 1;
}

namespace {

TEST(GeneralMoves, ItemListsAndPointSetsAreGivenTheCallersDeterminant) {
  for (const int32_t type : {11, 14}) {
    Model m;
    const int32_t items = m.element(type, 0, {{2, {1.0, 2.0, 3.0}}});
    std::vector<int32_t> list = {items};
    const int32_t n = 1, h = 0;
    // The matrix doubles all three axes and so has determinant 8. Passing 5 shows which of the two
    // values reaches the mover.
    const double det = 5.0;  // the caller's, not the matrix's own 8
    int32_t failing = -1, status = -1;
    // Reset for each type, so the count of 1 means that this type was handed over once.
    g_item_calls = 0;
    EXPECT_EQ(dupob4(list.data(), &n, kDouble, &h, &det, &failing, &status), 0) << type;
    EXPECT_EQ(g_item_calls, 1) << type;
    EXPECT_EQ(g_item_scale, 5.0) << type;
  }
}

TEST(GeneralMoves, AVolumeIsTurnedOverForANegativeDeterminantOnly) {
  struct Case {
    const char* what;
    const double* m;
    bool turned;
  };
  // The three matrices have determinants 8, -8 and 0. Only the negative one may flip the faces'
  // orientations; the flat one counts as not turned.
  for (const Case& c : {Case{"scale by 2", kDouble, false}, Case{"mirror and scale", kDoubleMirror, true},
                        Case{"determinant 0", kFlat, false}}) {
    Model m;
    const kov::fx::Solid s = m.cube();
    ASSERT_TRUE(give_volume_record(s.volume));
    const std::vector<int16_t> before = orientations(s.faces);
    int32_t failing = 0;
    EXPECT_EQ(general_move({s.volume}, c.m, &failing), 0) << c.what;
    const std::vector<int16_t> after = orientations(s.faces);
    for (std::size_t k = 0; k < before.size(); ++k) EXPECT_EQ(after[k], c.turned ? -before[k] : before[k]) << c.what;
    EXPECT_TRUE(verify().empty()) << c.what;
  }
}

TEST(GeneralMoves, RecordsFollowTheMatrixAndUnboundedLineEndsStayAtTheBound) {
  Model m;
  m.tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 1e-6});
  const int32_t point = m.point({1, 2, 3});
  const int32_t plane = m.plane({1, 0, 2}, {1, 0, 0}, {0, 1, 0});
  const int32_t axes = m.element(8, 0, {{2, {1, 0, 0, 0, 1, 0, 0, 0, 1, 3, 4, 5}}});
  const int32_t bounded = m.geometry(m.line({1, 1, 0}, {0, 0, 1}, 0, 1));
  // Its limits lie beyond the model bound of 1e6 on both sides and are brought back to -1e6 and
  // 1e6. The bounded line keeps 0 and 1, since its direction now has length 2 and carries the
  // scale.
  const int32_t unbounded = m.geometry(m.line({0, 0, 0}, {1, 0, 0}, -3e6, 3e6));
  const int32_t zero = 0, mark = 77;
  // A mark of 77 is put into the plane's transient word, so that the test can see that the call
  // put the word back if it used it.
  modiztr(&plane, &zero, &mark);
  int32_t failing = -1;
  EXPECT_EQ(general_move({point, plane, axes, bounded, unbounded}, kDouble, &failing), 0);
  EXPECT_EQ(failing, 0);
  auto first = [&](int32_t e, int n) {
    const double* r = m.record(e, 2);
    return std::vector<double>(r, r + n);
  };
  // The matrix is p to 2p + (1, 0, 0): (1, 2, 3) goes to (3, 4, 6). The axis system's translation
  // follows as a point, (3, 4, 5) to (7, 8, 10), while its directions are only doubled.
  EXPECT_EQ(first(point, 3), (std::vector<double>{3, 4, 6}));
  const double* f = m.record(plane, 2);
  EXPECT_EQ((std::vector<double>{f[0], f[3], f[6]}), (std::vector<double>{3, 0, 4})) << "origin";
  EXPECT_EQ((std::vector<double>{f[1], f[4], f[7]}), (std::vector<double>{2, 0, 0})) << "first direction";
  int32_t word = 0;
  lecztr(&plane, &zero, &word);
  EXPECT_EQ(word, 77) << "the plane's transient word is given back";
  EXPECT_EQ(first(axes, 12), (std::vector<double>{2, 0, 0, 0, 2, 0, 0, 0, 2, 7, 8, 10}));
  EXPECT_EQ(first(bounded, 6), (std::vector<double>{0, 0, 2, 3, 2, 0}));
  const double* b = m.record(bounded, 3);
  EXPECT_EQ((std::vector<double>{b[0], b[1]}), (std::vector<double>{0, 1}));
  const double* u = m.record(unbounded, 3);
  EXPECT_EQ((std::vector<double>{u[0], u[1]}), (std::vector<double>{-1e6, 1e6})) << "ends at the model bound";
  EXPECT_TRUE(verify().empty());
}

TEST(GeneralMoves, CurvesPatchworksAndExactSurfacesFollowADirectSimilarity) {
  Model m;
  m.tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 1e-6});
  const int32_t curve = m.geometry(
      m.curve(kov::fx::curve_record({{{0, 1}, {0, 2}, {0, 3}}, {{1, 1, -1}, {2, 0, 0}, {3, 0, 1}}}),
              kov::fx::range_record(1, 0, 2, 1)));
  const int32_t sheet = m.surface(kov::fx::patchwork_record(1, 1, {kov::fx::flat_patch({0, 0, 0}, {1, 0, 0}, {0, 1, 0})}));
  const double identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  const double centres[6] = {0, 0, 0, 0, 0, 2}, reference[3] = {1, 0, 0}, radii[2] = {1, 1},
               angles[2] = {0, 6.283185307179586};
  const int32_t keep = 1;
  int32_t cylinder = 0, status = -1;
  // Builds a cylinder between the centres (0, 0, 0) and (0, 0, 2) with radius 1 at both ends. It
  // is asserted because the element's record 51 is read further down.
  ASSERT_EQ(prscon(identity, &keep, centres, reference, radii, angles, &cylinder, &status), 0);
  int32_t failing = -1;
  EXPECT_EQ(general_move({curve, sheet, cylinder}, kDouble, &failing), 0);
  EXPECT_EQ(failing, 0);
  // The curve: every point p goes to 2 p + (1, 0, 0), joint and bow included.
  auto at = [](int32_t e, int32_t arc, double t) {
    const int32_t one = 1;
    double p[3];
    int32_t st = 0;
    ypreva(&e, &arc, &one, &t, &one, p, &st);
    return std::vector<double>{p[0], p[1], p[2]};
  };
  EXPECT_EQ(at(curve, 1, 0.0), (std::vector<double>{1, 0, 0}));
  EXPECT_EQ(at(curve, 1, 1.0), (std::vector<double>{3, 4, 6}));
  // The second arc is (1 + t - t², 2, 3 + t²). At t = 0.5 it gives (1.25, 2, 3.25), and doubling
  // with the shift makes (3.5, 4, 6.5).
  EXPECT_EQ(at(curve, 2, 0.5), (std::vector<double>{1 + 2 * 1.25, 4, 2 * 3.25}));
  // The moved arcs' boxes hold the arcs.
  const double* r = m.record(curve, 2);
  // The first arc's header is at word 2 and its f1 is the distance to the next one, so the second
  // arc's header is found without knowing the degree.
  const int32_t second = 2 + kov::curves::header(r, 2).f1;
  for (int32_t word : {2, second}) {
    const auto arc = kov::curves::header(r, word);
    const int arc_no = word == 2 ? 1 : 2;
    for (int d = 0; d < 3; ++d) {
      // The boxes of an arc come after its header word and three rows of f2 coefficients, one box
      // for each coordinate d.
      const auto box = kov::curves::box(r, word + 1 + 3 * arc.f2 + d);
      // The inner parameters matter, since a box taken from the two ends alone could miss a bow of
      // the arc between them. The bounds may be wider than the curve, but not narrower.
      for (double t : {0.0, 0.25, 0.5, 0.75, 1.0}) {
        const double v = at(curve, arc_no, t)[static_cast<std::size_t>(d)];
        EXPECT_LE(box.min, v) << word << " " << d;
        EXPECT_GE(box.max, v) << word << " " << d;
      }
    }
  }
  // The patchwork's corner, and the cylinder's exact form: centres as
  // points, radii doubled, the direction of angle 0 still a unit vector.
  const int32_t patch[2] = {1, 1}, one = 1;
  const double uv[2] = {1, 1};
  double p[3];
  ypreva(&sheet, patch, &one, uv, &one, p, &status);
  EXPECT_EQ((std::vector<double>{p[0], p[1], p[2]}), (std::vector<double>{3, 2, 0}));
  // Taking one off the pointer lets u be indexed from 1, as records are counted. The centres (0,
  // 0, 0) and (0, 0, 2) go to (1, 0, 0) and (1, 0, 4).
  const double* u = m.record(cylinder, 51) - 1;
  EXPECT_EQ((std::vector<double>{u[2], u[3], u[4], u[5], u[6], u[7]}), (std::vector<double>{1, 0, 0, 1, 0, 4}));
  EXPECT_EQ((std::vector<double>{u[8], u[9]}), (std::vector<double>{2, 2}));
  EXPECT_EQ((std::vector<double>{u[10], u[11], u[12]}), (std::vector<double>{1, 0, 0}));
  EXPECT_TRUE(verify().empty());
}

TEST(GeneralMoves, AnExactSurfaceUnderAShearStopsTheLoopAtIt) {
  Model m;
  const double identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  // The y axis goes to (1, 1, 0), so x becomes x + y: the point (1, 1, 1) moves to (2, 1, 1). A
  // circular section would not stay a circle under this, and the exact form of the cylinder is
  // refused with 3999.
  const double shear[12] = {1, 0, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0};
  const double centres[6] = {0, 0, 0, 0, 0, 2}, reference[3] = {1, 0, 0}, radii[2] = {1, 1},
               angles[2] = {0, 6.283185307179586};
  const int32_t keep = 1;
  int32_t cylinder = 0, status = -1;
  ASSERT_EQ(prscon(identity, &keep, centres, reference, radii, angles, &cylinder, &status), 0);
  // All fourteen words are kept for the comparison, so a form written in part before the refusal
  // would show.
  const std::vector<double> exact(m.record(cylinder, 51), m.record(cylinder, 51) + 14);
  const int32_t point = m.point({1, 1, 1});
  int32_t failing = -1;
  EXPECT_EQ(general_move({point, cylinder}, shear, &failing), 3999);
  EXPECT_EQ(std::vector<double>(m.record(cylinder, 51), m.record(cylinder, 51) + 14), exact)
      << "the exact form is not written";
  EXPECT_EQ(m.record(point, 2)[0], 2.0) << "the element before it moved";
  EXPECT_TRUE(verify().empty());
}

// The general moves take groups and scaled instances the same way; a
// scaled instance of scale 0 maps nothing and is refused at its position.
TEST(GeneralMoves, GroupsAndScaledInstancesAreComposedWithTheMatrix) {
  Model m;
  const int32_t group = m.element(28, 0, {{2, kPlacement}});
  const int32_t instance = m.element(29, 0, {{2, kScaled}});
  // Thirteen reals with a scale of 0 in front and an ordinary matrix behind it. The record has the
  // right length, so it is the scale that leads to the refusal with 142.
  const int32_t flat = m.element(29, 0, {{2, {0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}}});
  int32_t failing = -1;
  EXPECT_EQ(general_move({group, instance}, kDouble, &failing), 0);
  for (const auto& p : kProbes) {
    const auto in_group = image(m.record(group, 2), false, p), in_instance = image(m.record(instance, 2), true, p);
    const auto before = image(kPlacement.data(), false, p), was = image(kScaled.data(), true, p);
    for (int k = 0; k < 3; ++k) {
      // For each probe the image under the old record is doubled and 1 added to its x. At the
      // origin the group gives (3, 4, 5) before and (7, 8, 10) after.
      EXPECT_NEAR(in_group[k], 2 * before[k] + (k == 0 ? 1 : 0), 1e-12) << "group";
      EXPECT_NEAR(in_instance[k], 2 * was[k] + (k == 0 ? 1 : 0), 1e-12) << "scaled instance";
    }
  }
  EXPECT_EQ(general_move({flat}, kDouble, &failing), 142);
  EXPECT_EQ(failing, 1);
  EXPECT_EQ(m.record(flat, 2)[1], 1.0) << "left as it was";
  EXPECT_TRUE(verify().empty());
}

TEST(GeneralMoves, RefusalsStopTheLoopWithTheirPositionAndGiveEveryWordBack) {
  struct Case {
    const char* what;
    int32_t type;
    bool temporary;
    // The failing position counts from 1 in the list, and the odd element is the third. The
    // user-parameter element stops the loop as well, but it gives status 263 and leaves the
    // position at 0.
    int32_t status, failing;
    bool last_moved;
  };
  const Case cases[] = {
      {"a sweep node's record kind", 24, false, 142, 3, false},
      {"a temporary element of that type", 24, true, 0, 0, true},
      {"a user-parameter element", 137, false, 263, 0, false},
      {"a grid without its record", 25, false, 142, 3, false},
  };
  for (const Case& c : cases) {
    Model m;
    // Two points come before the odd element, so its position 3 cannot be confused with a plain 0
    // or 1.
    const int32_t a = m.point({1, 2, 3}), b = m.point({0, 0, 0});
    const int32_t odd = m.element(c.type, 0, {}, c.temporary);
    const int32_t plane = m.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    const int32_t last = m.point({4, 5, 6});
    // The marked plane comes after the odd element. In the failing cases the loop does not reach
    // it, and its transient word still has to hold 5 at the end.
    const int32_t zero = 0, mark = 5;
    modiztr(&plane, &zero, &mark);
    int32_t failing = -1;
    EXPECT_EQ(general_move({a, b, odd, plane, last}, kDouble, &failing), c.status) << c.what;
    EXPECT_EQ(failing, c.failing) << c.what;
    EXPECT_EQ(m.record(a, 2)[0], 3.0) << c.what << ": moved before the failure";
    // Moved, the x of 4 becomes 2 * 4 + 1 = 9; that is expected only for the temporary element,
    // over which the loop goes on.
    EXPECT_EQ(m.record(last, 2)[0], c.last_moved ? 9.0 : 4.0) << c.what;
    int32_t word = 0;
    lecztr(&plane, &zero, &word);
    EXPECT_EQ(word, 5) << c.what << ": the plane's transient word";
    EXPECT_TRUE(verify().empty()) << c.what;
  }
  {
    // A plane without its frame is not moved and still gets its transient
    // word back.
    Model m;
    const int32_t bare = m.element(4);
    const int32_t zero = 0, mark = 9;
    modiztr(&bare, &zero, &mark);
    int32_t failing = -1, word = 0;
    // A plane with no record 2 is passed over without an error, so the status is 0.
    EXPECT_EQ(general_move({bare, m.point({1, 2, 3})}, kDouble, &failing), 0);
    lecztr(&bare, &zero, &word);
    EXPECT_EQ(word, 9);
    EXPECT_TRUE(verify().empty());
  }
  {
    // A record that its transformer cannot move is a failure at its
    // position, not a record left where it was.
    Model m;
    // A scaled instance needs 13 reals, a scale and a matrix, and this one has 3. The record is
    // refused as a whole and its first real stays 1.
    const int32_t scaled = m.element(29, 0, {{2, {1.0, 2.0, 3.0}}});
    int32_t failing = 0;
    EXPECT_EQ(general_move({scaled}, kDouble, &failing), 142);
    EXPECT_EQ(failing, 1);
    EXPECT_EQ(m.record(scaled, 2)[0], 1.0);
    EXPECT_TRUE(verify().empty());
  }
  Model m;
  std::vector<int32_t> list = {m.point({1, 2, 3})};
  const int32_t none = 0, h = 0;
  double det = 0, bad[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  int32_t failing = -1, status = 0;
  // For an empty list dupob4 fails with 208, unlike dupob3, which succeeds on one. A caller moving
  // from one to the other has to allow for this.
  EXPECT_EQ(dupob4(list.data(), &none, kDouble, &h, &det, &failing, &status), 1);
  EXPECT_EQ(status, 208);
  EXPECT_EQ(failing, -1) << "an empty list leaves the failing position";
  // The NaN is in the translation, so the directions alone would look valid. The check covers all
  // twelve reals and comes before the point is touched.
  bad[9] = std::nan("");
  const int32_t one = 1;
  EXPECT_EQ(dupob4(list.data(), &one, bad, &h, &det, &failing, &status), 1);
  EXPECT_EQ(status, 140);
  EXPECT_EQ(m.record(list[0], 2)[0], 1.0);
}

// A polyhedral solid built on a solid node of kind 20 (a construction
// whose shape only a homothety keeps), with another point in the list.
struct BuiltOnNode : Model {
  // block is found among the cube's sons after the node has been added, and loose is a point with
  // no link to the solid, which has to move whatever happens to the others.
  int32_t cube = 0, node = 0, inner = 0, block = 0, loose = 0;
  BuiltOnNode() {
    tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 1e-6});
    cube = kov::fx::polyhedral_cube(*this);
    inner = point({1, 1, 1});
    node = tree(255, 20, {{inner}}, {{2, placement(kIdentity)}});
    const int32_t one = 1, code = 6;
    int32_t first = 0, count = 0, status = 0;
    // Links the node under the cube as part of its construction; this is what ties the node and
    // its inner point to the solid when the solid is left out.
    ajopar(&cube, &one, &code, &node, &first, &count, &status);
    for (int32_t s : sons_of(cube)) {
      int32_t t = 0, st = 0;
      lectyp(&s, &t, &st);
      if (t == 253 || t == 254) block = s;
    }
    loose = point({0, 0, 0});
  }
  double vertex_x() const { return record(block, 2)[SolidModel::kVertexOneUnit - 1]; }
};

TEST(GeneralMoves, ASolidBuiltOnANodeOfKind20IsLeftOutUnlessTheMatrixIsAHomothety) {
  for (const bool homothety : {false, true}) {
    BuiltOnNode m;
    const double x0 = m.vertex_x();
    int32_t failing = 0;
    // The same matrix is used both times and only the flag differs. The call does not decide from
    // the numbers that a uniform scale is a homothety; the caller has to say so.
    EXPECT_EQ(general_move({m.cube, m.node, m.inner, m.block, m.loose}, kDouble, &failing, homothety), 0);
    EXPECT_EQ(m.record(m.loose, 2)[0], 1.0);
    if (homothety) {
      // Vertex, inner point and node placement all follow p to 2p + (1, 0, 0) together: the inner
      // x goes from 1 to 3. Moving one without the others would part the solid from its
      // construction.
      EXPECT_EQ(m.vertex_x(), 2 * x0 + 1);
      EXPECT_EQ(m.record(m.inner, 2)[0], 3.0);
      EXPECT_EQ(placement(m.record(m.node, 2)), placement(kDouble));
    } else {
      EXPECT_EQ(m.vertex_x(), x0) << "the solid's block is left out";
      EXPECT_EQ(m.record(m.inner, 2)[0], 1.0) << "so is the node's own parameter";
      EXPECT_EQ(placement(m.record(m.node, 2)), placement(kIdentity));
    }
    EXPECT_TRUE(verify().empty());
  }
}

TEST(GeneralMoves, ASolidSharingAConstructionWithOneLeftOutStopsBeforeAnyMove) {
  BuiltOnNode m;
  // The second solid's node uses the same inner point as the node of kind 20. The first solid has
  // to be left out and the second moved, which cannot both hold for the shared point, so the call
  // ends with 55.
  const int32_t other_node = m.tree(255, 1, {{m.inner}}, {{2, placement(kIdentity)}});
  const int32_t other = m.element(17);
  const int32_t one = 1, code = 6;
  int32_t first = 0, count = 0, status = 0;
  ajopar(&other, &one, &code, &other_node, &first, &count, &status);
  const double x0 = m.vertex_x();
  int32_t failing = 0;
  // The loose point is first in the list and would be moved before anything else. It is still at
  // 0, so the conflict is found before the loop starts.
  EXPECT_EQ(general_move({m.loose, m.cube, m.node, m.inner, other}, kDouble, &failing), 55);
  EXPECT_EQ(m.record(m.loose, 2)[0], 0.0) << "nothing moved";
  EXPECT_EQ(m.vertex_x(), x0);
  EXPECT_TRUE(verify().empty());
}

TEST(GeneralMoves, PointInterfacesFailSoftlyAndNodesRebuildTheirBoxes) {
  // Point interfaces of types 46 and 47 without their record: each gives
  // 23 and the loop goes on to the next element.
  {
    Model m;
    const int32_t curve_points = m.element(46), grid_points = m.element(47);
    const int32_t point = m.point({1, 2, 3});
    int32_t failing = -1;
    // The status keeps the 23 although a point moved without error afterwards, and the failing
    // position stays 0 because the loop was not stopped.
    EXPECT_EQ(general_move({curve_points, grid_points, point}, kDouble, &failing), 23);
    EXPECT_EQ(failing, 0);
    EXPECT_EQ(m.record(point, 2)[0], 3.0) << "the loop went on";
    EXPECT_TRUE(verify().empty());
  }
  // A node whose property is 5 has its box records rebuilt around the
  // moved axes; with kind 97, or without record 202, only its placements
  // follow.
  struct Case {
    const char* what;
    int32_t kind;
    bool with_202, with_203;
    int boxes;
  };
  const Case cases[] = {
      {"one box", 5, true, false, 1},
      {"two boxes", 5, true, true, 2},
      {"kind 97", 97, true, true, 0},
      {"no record 202", 5, false, true, 0},
  };
  for (const Case& c : cases) {
    Model m;
    std::vector<double> state(2, 0.0);
    const int16_t property = 5;
    // The property is the fourth 16-bit value of the record's first word, at byte 6. memcpy stores
    // it there while the rest of the record stays zero.
    std::memcpy(reinterpret_cast<unsigned char*>(state.data()) + 6, &property, sizeof property);
    const auto axes = axis_record({1, 2, 3, 1, 0, 0, 0, 1, 0, 0, 0, 1});
    const int32_t node = m.element(255, c.kind, {{2, placement(kIdentity)}, {34, placement(kIdentity)}, {3, axes},
                                                 {172, state}});
    const int32_t zero = 0, flag = 1;
    int32_t address = 0, status = 0;
    const int32_t twelve = 12, k202 = 202, k203 = 203, seven = 7;
    // Records 202 and 203 are added one by one, so that a case can have either without the other.
    if (c.with_202) ajodes(&node, &k202, &twelve, kIdentity, &flag, &address, &status);
    if (c.with_203) ajodes(&node, &k203, &seven, axes.data(), &flag, &address, &status);
    (void)zero;
    int32_t failing = 0;
    EXPECT_EQ(general_move({node}, kDouble, &failing), 0) << c.what;
    EXPECT_EQ(placement(m.record(node, 2)), placement(kDouble)) << c.what;
    EXPECT_EQ(placement(m.record(node, 34)), placement(kDouble)) << c.what;
    for (int b = 0; b < 2; ++b) {
      const double* r = m.record(node, b == 0 ? 3 : 203);
      // A node without record 203 has no second box to look at, so the loop goes on.
      if (r == nullptr) continue;
      const auto f = axis_floats(r);
      const bool rebuilt = b < c.boxes;
      // A rebuilt box has its origin x at 2 * 1 + 1 = 3 and a first axis whose components add up
      // to 2 in absolute value; an untouched one keeps 1 for both. The bound is 1e-5 because these
      // are single-precision values.
      EXPECT_NEAR(f[0], rebuilt ? 3.0f : 1.0f, 1e-5) << c.what << " box " << b;
      EXPECT_NEAR(std::fabs(f[3]) + std::fabs(f[4]) + std::fabs(f[5]), rebuilt ? 2.0f : 1.0f, 1e-5)
          << c.what << " box " << b;
    }
    EXPECT_TRUE(verify().empty()) << c.what;
  }
}

// A rational B-spline record: the header words as 4-byte pairs, then the
// points, the weights, and per direction the knots and their cumulative
// multiplicities.
struct SplineDirection {
  std::vector<double> knots;
  // Cumulative: entry k is the sum of the multiplicities up to knot k. Multiplicities 2, 1, 2 are
  // written 2, 3, 5, and the last entry has to equal the number of points plus the order.
  std::vector<int32_t> counts;
};
std::vector<double> spline_record(const std::vector<int32_t>& header, const std::vector<double>& points,
                                  const std::vector<double>& weights, const std::vector<SplineDirection>& dirs) {
  // Two 4-byte integers go into each word, so the header must have an even number of entries; the
  // callers pad theirs with a zero where needed.
  std::vector<double> r(header.size() / 2, 0.0);
  std::memcpy(r.data(), header.data(), header.size() * sizeof(int32_t));
  r.insert(r.end(), points.begin(), points.end());
  r.insert(r.end(), weights.begin(), weights.end());
  for (const SplineDirection& d : dirs) {
    r.insert(r.end(), d.knots.begin(), d.knots.end());
    // Rounded up to whole words: three counts take two words, and the unused half stays zero so
    // that records compare equal. The three-point curve takes 2 + 9 + 3 + 3 + 2 = 19 words.
    std::vector<double> counts((d.counts.size() + 1) / 2, 0.0);
    std::memcpy(counts.data(), d.counts.data(), d.counts.size() * sizeof(int32_t));
    r.insert(r.end(), counts.begin(), counts.end());
  }
  return r;
}

// The points listed three by three in p under one of the closed-form moves.
std::vector<double> moved_points(const Move& mv, std::vector<double> p) {
  // The bound k + 2 keeps the step inside the vector if its length is not a multiple of three; the
  // remaining values are returned unchanged.
  for (std::size_t k = 0; k + 2 < p.size(); k += 3) {
    const auto q = closed_point(mv.name, &p[k]);
    std::copy(q.begin(), q.end(), p.begin() + static_cast<std::ptrdiff_t>(k));
  }
  return p;
}

TEST(GeneralMoves, SplinesGridsAndConicCurveFormsFollowTheClosedForms) {
  for (const Move& mv : kMoves) {
    Model m;
    m.tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 1e-6});
    // A degree-1 curve through three points (knots 0, 1, 2 of multiplicities
    // 2, 1, 2), weights 1, 2, 1, further word 7; a 2 x 2 surface of degree 1
    // in each direction, further word 9.
    const std::vector<double> cp = {0, 0, 0, 1, 2, 0, 3, 0, 1}, sp = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 1};
    const SplineDirection three = {{0, 1, 2}, {2, 3, 5}}, two = {{0, 1}, {2, 4}};
    const std::vector<double> curve_rec = spline_record({3, 1, 3, 7}, cp, {1, 2, 1}, {three});
    // Four points, four weights and two identical directions. With degree 1 and two points each
    // way the counts end at 2 + 2 = 4.
    const std::vector<double> surface_rec = spline_record({2, 2, 1, 2, 1, 2, 9, 0}, sp, {1, 1, 1, 1}, {two, two});
    const int32_t curve = m.element(46, 0, {{2, curve_rec}});
    const int32_t surface = m.element(47, 0, {{2, surface_rec}});
    // The same curve whose knot counts do not end at points + order: the
    // interface refuses it, 23, and the loop goes on.
    std::vector<double> bad_rec = spline_record({3, 1, 3, 7}, cp, {1, 2, 1}, {{{0, 1, 2}, {2, 3, 4}}});
    const int32_t bad = m.element(46, 0, {{2, bad_rec}});
    // A surface whose grid sizes claim far more points than its record
    // holds (their product does not fit in 32 bits): refused the same way.
    const std::vector<double> huge_rec = spline_record({100000, 100000, 1, 2, 1, 2, 0, 0}, {}, {}, {});
    const int32_t huge = m.element(47, 0, {{2, huge_rec}});
    // A grid of 2 x 2 cells, a word beside each point marked.
    std::vector<double> grid = grid_record(2, 2);
    // Word 5 lies right after the x of each cell. A mover that took the coordinates as three words
    // in a row would overwrite the 42.
    for (int k = 0; k < 4; ++k) grid[4 + 17 * k + 5] = 42.0;
    const int32_t cells = m.element(25, 0, {{2, grid}});
    // Conics holding the polynomial form of their curve in records 24 and
    // 25; the form moves as a polynomial curve's own record does, and is
    // the conic's curve from then on: its conic records 2 and 3 go. Without
    // record 25 the conic is left as it is.
    const std::vector<double> form =
        kov::fx::curve_record({{{0, 1}, {0, 2}, {0, 3}}, {{1, 1, -1}, {2, 0, 0}, {3, 0, 1}}});
    const std::vector<double> range = kov::fx::range_record(1, 0, 2, 1);
    const std::vector<double> conic_rec = {1, 0, 0, 0, 0, 1, 1}, conic_limits = {0, 1};
    const int32_t conic = m.element(248, 0, {{2, conic_rec}, {3, conic_limits}, {24, form}, {25, range}});
    const int32_t half = m.element(248, 0, {{2, conic_rec}, {3, conic_limits}, {24, form}});
    // The same form and range as in the conic, held by an ordinary polynomial curve. It is moved
    // by the same call and serves as the reference for the conic's record 24.
    const int32_t polynomial = m.geometry(m.curve(form, range));
    const int32_t point = m.point({1, 2, 3});

    // The refused curve comes before elements whose steps clear the status
    // word again: the call still answers its 23.
    int32_t failing = -1;
    // Status 23 comes from the two refused splines, which are left as they were while the loop
    // goes on to the last point. The failing position is 0 accordingly.
    EXPECT_EQ(general_move({curve, surface, bad, huge, cells, conic, half, polynomial, point}, mv.m, &failing), 23)
        << mv.name;
    EXPECT_EQ(failing, 0);
    auto words = [&](int32_t e, int32_t kind) {
      const int32_t k = kind;
      int32_t address = 0, length = 0;
      if (adres1(&e, &k, &address, &length) != 0) return std::vector<double>{};
      const double* w = data + decale[8] + address - 1;
      return std::vector<double>(w, w + length);
    };
    EXPECT_EQ(words(curve, 2), spline_record({3, 1, 3, 7}, moved_points(mv, cp), {1, 2, 1}, {three}))
        << mv.name << ": points moved; weights, knots and the further word kept";
    EXPECT_EQ(words(surface, 2),
              spline_record({2, 2, 1, 2, 1, 2, 9, 0}, moved_points(mv, sp), {1, 1, 1, 1}, {two, two}))
        << mv.name;
    EXPECT_EQ(words(bad, 2), bad_rec) << mv.name;
    EXPECT_EQ(words(huge, 2), huge_rec) << mv.name;
    const std::vector<double> moved = words(cells, 2);
    for (int k = 0; k < 4; ++k) {
      const double* c = moved.data() + 4 + 17 * k;
      EXPECT_EQ((std::vector<double>{c[4], c[10], c[16]}), moved_points(mv, {grid[4 + 17 * k + 4], 0, -1}))
          << mv.name << " " << k;
      EXPECT_EQ(c[5], 42.0) << mv.name << ": the cell's other words are kept";
    }
    EXPECT_EQ(words(conic, 24), words(polynomial, 2)) << mv.name;
    EXPECT_NE(words(conic, 24), form) << mv.name;
    EXPECT_EQ(m.record(conic, 2), nullptr) << mv.name;
    EXPECT_EQ(m.record(conic, 3), nullptr) << mv.name;
    EXPECT_EQ(words(half, 24), form) << mv.name;
    EXPECT_EQ(words(half, 2), conic_rec) << mv.name;
    EXPECT_EQ(words(half, 3), conic_limits) << mv.name;
    EXPECT_EQ(std::vector<double>(m.record(point, 2), m.record(point, 2) + 3), moved_points(mv, {1, 2, 3}));
    // What follows uses the spline interface directly and does not depend on the matrix, so it
    // runs for one move only, the translation, instead of four times.
    if (std::string(mv.name) != "translation") {
      EXPECT_TRUE(verify().empty()) << mv.name;
      continue;
    }

    // The interface on its own: what it reads, and a curve written back with
    // another point count answers a change.
    const int32_t mode = 1, one = 1, entity = m.id(curve);
    int32_t count = 0, n = 0, word = 0, degree = 0, knots = 0, s = -1, status = -1;
    ASSERT_EQ(gslnbc(&mode, &entity, &count, &n, &word, &degree, &knots, &s, &status), 0);
    EXPECT_EQ((std::vector<int32_t>{count, n, word, degree, knots, s}), (std::vector<int32_t>{3, 3, 7, 1, 3, 0}));
    const int32_t two_points = 2, deg = 1, two_knots = 2, zero = 0;
    const double line[6] = {0, 0, 0, 1, 0, 0}, weights[2] = {1, 1}, values[2] = {0, 1};
    double counts = 0.0;
    // The two cumulative counts 2 and 4, for two knots of multiplicity 2 each, are packed into one
    // 8-byte word, the form in which the writer takes them.
    const int32_t c24[2] = {2, 4};
    std::memcpy(&counts, c24, sizeof c24);
    int32_t change = -1;
    EXPECT_EQ(gcwnbc(&mode, &one, &two_points, line, &word, weights, &deg, &two_knots, &zero, &one, &counts, values,
                     &zero, &zero, &entity, &change, &status),
              0);
    // The curve had three points and now has two, which the routine reports as a change. The
    // further word 7 read above is passed back in and is found again in the record.
    EXPECT_EQ(change, 1);
    EXPECT_EQ(words(curve, 2), spline_record({2, 1, 2, 7}, {0, 0, 0, 1, 0, 0}, {1, 1}, {two}));
    // One negative weight is enough for a refusal with 186. The record written by the call before
    // has to survive, so the weights are judged before anything is stored.
    const double negative[2] = {1, -1};
    EXPECT_EQ(gcwnbc(&mode, &one, &two_points, line, &word, negative, &deg, &two_knots, &zero, &one, &counts, values,
                     &zero, &zero, &entity, &change, &status),
              1);
    EXPECT_EQ(status, 186) << "a weight that is not positive";
    EXPECT_EQ(words(curve, 2), spline_record({2, 1, 2, 7}, {0, 0, 0, 1, 0, 0}, {1, 1}, {two})) << "nothing written";
    EXPECT_TRUE(verify().empty());
  }
}

TEST(GeneralMoves, AGridWhoseCellsLeaveItsRecordStopsTheLoop) {
  Model m;
  std::vector<double> grid = grid_record(2, 2);
  grid[4 + 17] = two_halves(200, 0);  // the second cell claims 200 words
  const int32_t cells = m.element(25, 0, {{2, grid}});
  const int32_t point = m.point({1, 2, 3});
  int32_t failing = -1;
  // The first cell is sound and could have been moved. The whole record is compared below, and not
  // even that cell may have changed: the lengths of the cells are checked before any coordinate is
  // written.
  EXPECT_EQ(general_move({cells, point}, kDouble, &failing), 142);
  EXPECT_EQ(failing, 1);
  const double* r = m.record(cells, 2);
  EXPECT_EQ(std::vector<double>(r, r + grid.size()), grid) << "nothing moved";
  EXPECT_EQ(m.record(point, 2)[0], 1.0);
  EXPECT_TRUE(verify().empty());
}

// ------------------------------------------------- copies with the family

unsigned char* family_flag() { return reinterpret_cast<unsigned char*>(&ges[decale[1]]) + 857; }

TEST(FamilyCopies, CopiesAreMovedByTheirChainAndTheOriginalStays) {
  struct Case {
    const char* what;
    // Each entry has its own argument list, so a number selects the call. Routes 1 and 3 take no
    // matrix and give a copy in place; 0 and 2 use the shift, 4 and 5 the scale with the extra
    // shift of 1 in x.
    int route;  // 0 dupfel, 1 dupele, 2 dupfa1, 3 dupfam, 4 dupcel, 5 dupfa2
    std::vector<double> want;
    int32_t isolation;  // after the call; -1 not written
  };
  const Case cases[] = {
      {"dupfel", 0, {11, 22, 33}, kov::kFalse}, {"dupele", 1, {1, 2, 3}, kov::kFalse},
      {"dupfa1", 2, {11, 22, 33}, -1},         {"dupfam", 3, {1, 2, 3}, -1},
      {"dupcel", 4, {3, 4, 6}, kov::kFalse},   {"dupfa2", 5, {3, 4, 6}, -1},
  };
  for (const Case& c : cases) {
    Model m;
    const int32_t point = m.point({1, 2, 3});
    const int32_t flag = kov::kTrue, h = 0;
    const double det = 8.0;
    // Set to -1 so that the entries which return these values can be told from those without such
    // an argument: routes 2, 3 and 5 leave isolation alone, and concerned is given by routes 4 and
    // 5.
    int32_t isolation = -1, result = 0, concerned = -1, status = -1;
    const std::size_t before = model_size();
    int32_t answer = 1;
    switch (c.route) {
      case 0: answer = dupfel(&isolation, kShift, &point, &flag, &result, &status); break;
      case 1: answer = dupele(&isolation, &point, &flag, &result, &status); break;
      case 2: answer = dupfa1(kShift, &point, &flag, &result, &status); break;
      case 3: answer = dupfam(&point, &flag, &result, &status); break;
      case 4: answer = dupcel(&isolation, &h, &det, kDouble, &point, &flag, &result, &concerned, &status); break;
      case 5: answer = dupfa2(&h, &det, kDouble, &point, &flag, &result, &concerned, &status); break;
    }
    EXPECT_EQ(answer, 0) << c.what;
    EXPECT_EQ(status, 0) << c.what;
    ASSERT_NE(result, 0) << c.what;
    EXPECT_NE(result, point) << c.what;
    // One more element than before: the copy, with no helper element left over.
    EXPECT_EQ(model_size(), before + 1) << c.what;
    const double* r = m.record(result, 2);
    EXPECT_EQ(std::vector<double>(r, r + 3), c.want) << c.what;
    EXPECT_EQ(m.record(point, 2)[0], 1.0) << c.what;
    if (c.isolation >= 0) {
      EXPECT_EQ(isolation, c.isolation) << c.what;
    }
    if (c.route >= 4) {
      EXPECT_EQ(concerned, 0) << c.what;
    }
    EXPECT_TRUE(verify().empty()) << c.what;
  }
}

TEST(FamilyCopies, CopiesOfTubesInATubeWorkspaceAreHandedToTheHostsHook) {
  // Elements of types 21 and 22 copied in a workspace of subtype 36 or 37
  // pass through the host's hook (announced on standard output here); in
  // another workspace, or of another type, they do not.
  struct Case {
    const char* what;
    int32_t type, workspace_subtype;
    bool handed;
  };
  const Case cases[] = {
      {"a tube in workspace 36", 21, 36, true},
      {"a tube part in workspace 37", 22, 37, true},
      {"a tube in another workspace", 21, 5, false},
      {"a point in workspace 36", 1, 36, false},
  };
  for (const Case& c : cases) {
    Model m;
    const int32_t set = m.element(300, c.workspace_subtype);
    const int32_t tube = m.element(c.type, 0, {{2, {1, 2, 3}}});
    // The workspace is the set the element belongs to, so the tube has to be joined to it before
    // the copy.
    ASSERT_TRUE(kov::cdb::join_set(tube, set));
    const int32_t flag = kov::kTrue;
    int32_t result = 0, status = -1;
    // The hook prints its name, and capturing standard output is how the test knows whether it was
    // called. The capture is ended right after the copy, so later output is not swallowed.
    testing::internal::CaptureStdout();
    const int32_t answer = dupfam(&tube, &flag, &result, &status);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(answer, 0) << c.what;
    EXPECT_EQ(status, 0) << c.what;
    EXPECT_NE(result, 0) << c.what;
    EXPECT_EQ(out.find("pipkuc") != std::string::npos, c.handed) << c.what << ": " << out;
    EXPECT_TRUE(verify().empty()) << c.what;
  }
}

TEST(FamilyCopies, RefusalsAndTheSourceOfAFailedCopy) {
  Model m;
  const int32_t flag = kov::kTrue, h = 0;
  const double det = 8.0;
  int32_t isolation = 0, result = 0, concerned = 0, status = 0;
  const int32_t parameter = m.element(137, 0, {{2, placement(kIdentity)}});
  EXPECT_EQ(dupele(&isolation, &parameter, &flag, &result, &status), 1);
  EXPECT_EQ(status, 27) << "a user-parameter element is not copied this way";
  EXPECT_EQ(dupcel(&isolation, &h, &det, kDouble, &parameter, &flag, &result, &concerned, &status), 1);
  EXPECT_EQ(status, 27);
  EXPECT_EQ(result, 0);

  // The copy of a sweep record cannot be moved under a general matrix: the
  // copy stays with the caller, and the failure names its source.
  const int32_t sweep = m.element(24);
  // The copy is made first and moved afterwards. When the move fails with 142 the result is still
  // set, so the caller has an element to erase.
  EXPECT_EQ(dupcel(&isolation, &h, &det, kDouble, &sweep, &flag, &result, &concerned, &status), 1);
  EXPECT_EQ(status, 142);
  EXPECT_NE(result, 0);
  EXPECT_EQ(concerned, sweep);

  // With the families not built, the plain family table still copies after
  // its report.
  kov::cdb::messages().clear();
  *family_flag() = static_cast<unsigned char>(*family_flag() & ~1u);
  const int32_t point = m.point({1, 2, 3});
  // Set back to 0, because the failed call above left the number of its copy here and the check
  // for a new result would pass on it.
  result = 0;
  EXPECT_EQ(dupfa2(&h, &det, kDouble, &point, &flag, &result, &concerned, &status), 0);
  EXPECT_NE(result, 0);
  ASSERT_EQ(kov::cdb::messages().size(), 1u);
  EXPECT_EQ(kov::cdb::messages()[0].text, "FAMILLE NON CONSTITUEE;");
  EXPECT_EQ(kov::cdb::messages()[0].number, 739);

  // User parameters of copies: none among the sources is nothing to do; a
  // user-parameter source whose links cannot be given gives 27.
  const int32_t sources[2] = {point, parameter}, copies[2] = {result, result};
  const int32_t one = 1, two = 2;
  // With a count of 1 only the point is looked at and there is nothing to do. A count of 2 brings
  // in the second source, the user-parameter element, and gives 27.
  EXPECT_EQ(pudupf(sources, copies, &one, &status), 0);
  EXPECT_EQ(pudupf(sources, copies, &two, &status), 1);
  EXPECT_EQ(status, 27);
  EXPECT_TRUE(verify().empty());
}

// ------------------------------------------------- applying a transformation

TEST(ApplyTransformation, TheMatrixClassChoosesTheCopyChain) {
  struct Case {
    const char* what;
    std::array<double, 12> m;
    // Used for the projections: with the same flat matrix the answer is 27 for type code 5 and
    // 3999 for 6. The element handed over is a point in both cases, so the code and not the
    // element decides.
    int32_t type_code;
    int32_t status;
    std::vector<double> want;  // the copy's point; empty: no copy
  };
  const Case cases[] = {
      {"translation", {1, 0, 0, 0, 1, 0, 0, 0, 1, 10, 20, 30}, 1, 0, {11, 22, 33}},
      {"mirror", {-1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, 1, 0, {-1, 2, 3}},
      {"homothety", {2, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0}, 1, 0, {2, 4, 6}},
      {"shear", {1, 0, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0}, 1, 0, {3, 2, 3}},
      {"projection, a surface's type code", {1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}, 5, 27, {}},
      {"projection, a face's type code", {1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}, 6, 3999, {}},
      {"not finite", {1, 0, 0, 0, 1, 0, 0, 0, HUGE_VAL, 0, 0, 0}, 1, 140, {}},
  };
  for (const Case& c : cases) {
    // Both entries are run on each case and have to agree on the status, the answer and the copy,
    // with the original left alone.
    for (const bool duplicate : {true, false}) {
      Model m;
      const int32_t point = m.point({1, 2, 3});
      const std::size_t before = model_size();
      int32_t result = 0, status = -1;
      const int32_t answer = (duplicate ? giuap1 : giuaps)(&point, &c.type_code, c.m.data(), &result, &status);
      EXPECT_EQ(status, c.status) << c.what;
      EXPECT_EQ(answer, c.status == 0 ? 0 : 1) << c.what;
      EXPECT_EQ(m.record(point, 2)[0], 1.0) << c.what << ": the original stays";
      if (c.want.empty()) {
        // A refusal leaves the model at its old size, so no half-made copy remains.
        EXPECT_EQ(model_size(), before) << c.what;
      } else {
        ASSERT_NE(result, 0) << c.what;
        const double* r = m.record(result, 2);
        EXPECT_EQ(std::vector<double>(r, r + 3), c.want) << c.what;
      }
      EXPECT_TRUE(verify().empty()) << c.what;
    }
  }
  int32_t status = -1;
  // The first three arguments may be null: the routine answers 0 and sets the status to 0 all the
  // same.
  EXPECT_EQ(grimaj(nullptr, nullptr, nullptr, &status), 0);
  EXPECT_EQ(status, 0);
}

TEST(ApplyTransformation, AnElementIsMovedInPlaceAndItsClassRecorded) {
  struct Case {
    const char* what;
    std::array<double, 12> m;
    // The class of the matrix, as eight characters padded with blanks, which the call writes to
    // the moved element. The shear, which keeps neither lengths nor angles, is recorded as
    // NOERASE.
    const char* keyword;
    std::vector<double> want;
  };
  const Case cases[] = {
      {"translation", {1, 0, 0, 0, 1, 0, 0, 0, 1, 10, 20, 30}, "TRANSLAT", {11, 22, 33}},
      {"rotation", {0, 1, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0}, "MOVE    ", {-2, 1, 3}},
      {"mirror", {-1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, "ISOMETRI", {-1, 2, 3}},
      {"homothety", {2, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0}, "SIMILITU", {2, 4, 6}},
      {"similarity", {0, 2, 0, -2, 0, 0, 0, 0, 2, 0, 0, 0}, "SIMILITU", {-4, 2, 6}},
      {"shear", {1, 0, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0}, "NOERASE ", {3, 2, 3}},
  };
  for (const Case& c : cases) {
    Model m;
    const int32_t point = m.point({1, 2, 3});
    // The transformation is itself an element, of type 9, with the twelve reals in record 2.
    // gtsrp1 takes the identifiers of both, while gtsrp2 further down takes element numbers.
    const int32_t move = m.element(9, 0, {{2, std::vector<double>(c.m.begin(), c.m.end())}});
    const int32_t context = 0, entity = m.id(point), by = m.id(move);
    int32_t status = -1;
    EXPECT_EQ(gtsrp1(&context, &entity, &by, &status), 0) << c.what;
    EXPECT_EQ(status, 0) << c.what;
    const double* r = m.record(point, 2);
    EXPECT_EQ(std::vector<double>(r, r + 3), c.want) << c.what;
    // The length 8 is given because the blanks at the end belong to the comparison.
    EXPECT_EQ(std::string(kov::cdb::find(point)->keyword, 8), c.keyword) << c.what;
    EXPECT_TRUE(verify().empty()) << c.what;
  }
  // A polyhedral solid takes the solid-record route; a transformation
  // without its matrix is refused; a move that fails gives 2995.
  SolidModel sm;
  const double x0 = sm.vertex_x();
  const int32_t move = sm.element(9, 0, {{2, placement(kShift)}});
  int32_t status = -1;
  EXPECT_EQ(gtsrp2(&sm.cube, &move, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(sm.vertex_x(), x0 + 10);
  const int32_t empty = sm.element(9);
  // The solid is the one moved successfully just before, so 1726 is about the transformation
  // element that has no record 2.
  EXPECT_EQ(gtsrp2(&sm.cube, &empty, &status), 1);
  EXPECT_EQ(status, 1726);
  const int32_t grid = sm.element(25);
  const int32_t context = 0, entity = sm.id(grid), by = sm.id(move);
  // A grid without its record makes the inner move fail. The entry turns this into its own 2995
  // and leaves the inner 110 in the error word.
  EXPECT_EQ(gtsrp1(&context, &entity, &by, &status), 1);
  EXPECT_EQ(status, 2995);
  EXPECT_EQ(kov::gm::get(kov::gm::kErrorWord), 110) << "the move's own status is kept";
  EXPECT_TRUE(verify().empty());
}

TEST(Repositioning, AnElementAndTheNodesLinkedToItFollowTheMatrix) {
  for (const bool general : {false, true}) {
    Model m;
    const int32_t point = m.point({1, 2, 3});
    // The node is made as a father of the point, which is the link that the repositioning has to
    // follow, and it has a placement in record 34.
    const int32_t node = m.tree(255, 1, {{point}}, {{34, placement(kIdentity)}, {2, placement(kIdentity)}});
    const int32_t isolated = kov::kTrue, h = 0;
    const double det = 1.0;
    int32_t failing = -1, status = -1;
    const int32_t answer = general ? repcel(&h, &det, kShift, &point, &isolated, &failing, &status)
                                   : repfel(kShift, &point, &isolated, &status);
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(m.record(point, 2)[0], 11.0);
    EXPECT_EQ(placement(m.record(node, 34)), placement(kShift)) << "the linked node's placement";
    EXPECT_TRUE(verify().empty());
  }
  // A linked node without its placement; a family move that cannot be made.
  Model m;
  const int32_t point = m.point({1, 2, 3});
  // This node has no record 34, so the move of the linked nodes fails with 142. The point itself
  // has been moved by then, from x = 1 to 11.
  m.tree(255, 1, {{point}});
  const int32_t isolated = kov::kTrue, h = 0;
  const double det = 8.0;
  int32_t failing = 0, status = 0;
  EXPECT_EQ(repfel(kShift, &point, &isolated, &status), 1);
  EXPECT_EQ(status, 142);
  const int32_t sweep = m.element(24);
  EXPECT_EQ(rpcfam(&h, &det, kDouble, &sweep, &failing, &status), 1);
  EXPECT_EQ(status, 142);
  EXPECT_EQ(failing, sweep) << "the element at which the move stopped";
  EXPECT_EQ(rpffam(kShift, &point, &status), 0);
  // The shift was applied twice in all, 1 + 10 + 10 = 21. The failed repfel therefore did not take
  // its own move of the point back.
  EXPECT_EQ(m.record(point, 2)[0], 21.0) << "moved by repfel, then by its family move";
  EXPECT_TRUE(verify().empty());
}

// A sweep node: profile parameters (a plane and a line), one spine line
// (group 3, read as the spine variant `variant`), no group-2 curve, and a
// square of four lines as the profile (group 1); record 14 lays the
// counts out as the profile readers take them.
struct SweepModel : Model {
  int32_t plane = 0, p2 = 0, spine = 0;
  std::vector<int32_t> square;
  int32_t sweep(int variant) {
    std::vector<double> r(8, 0.0);
    // Writes a 16-bit value at word u, half w, both counted from 1: word(3, 3, v) goes to byte 8 *
    // 2 + 2 * 2 = 20.
    auto word = [&](int u, int w, int v) {
      kov::store<int16_t>(r.data(), 8u * (u - 1) + 2u * (w - 1), static_cast<int16_t>(v));
    };
    word(3, 3, variant);
    // Without a spine variant the group 3 counts stay zero and the spine line is left out of the
    // sons below. Counts and sons have to agree, since the readers use the counts to tell which
    // son is which.
    if (variant != 0) {
      word(4, 1, 1);  // group 3: one contour of one curve, the spine
      word(4, 2, 1);
    }
    word(6, 1, 1);  // group 1: one contour of four curves
    word(6, 2, 4);
    const int32_t node = element(255, 24, {{14, r}});
    plane = this->plane_at(0);
    p2 = line({0, 0, 0}, {1, 0, 0}, 0, 1);
    spine = line({0, 0, 0}, {0, 0, 1}, 0, 5);
    // Each side ends at parameter 1 where the next begins: (0, 0), (1, 0), (1, 1), (0, 1) and back
    // to (0, 0). The decode needs this closed contour, and a test below breaks it on purpose.
    square = {line({0, 0, 0}, {1, 0, 0}, 0, 1), line({1, 0, 0}, {0, 1, 0}, 0, 1), line({1, 1, 0}, {-1, 0, 0}, 0, 1),
              line({0, 1, 0}, {0, -1, 0}, 0, 1)};
    if (variant != 0)
      add_sons(node, {plane, p2, spine, square[0], square[1], square[2], square[3]});
    else
      add_sons(node, {plane, p2, square[0], square[1], square[2], square[3]});
    return node;
  }
  int32_t plane_at(double z) { return Model::plane({0, 0, z}, {1, 0, 0}, {0, 1, 0}); }
};

TEST(SweepRebuild, TheRoadStopsAtTheSweepGenerationsStepsWithTheirStatusAndLeavesNothing) {
  // The node's curve groups decode and the profile reader gives the spine
  // variant; the node has no group-2 curve, so the spine check (variant 1)
  // has no centre curve to compare the spine with (27) and the profile
  // positioning (other variants) none to place the profile at (14). The
  // rebuild stops there with that status, its trace naming the step, the
  // decoded copies erased, every table given back, the state word and the
  // journal switch as they were, the node and the result untouched.
  struct Case {
    const char* what;
    int variant;
    bool update;
    // Step 24 is expected with code 27 and step 9 with code 14. Both numbers come back in the
    // trace checked below.
    int32_t step;
  };
  const Case cases[] = {
      {"spine variant 1: the spine check", 1, false, 24},
      {"spine variant 2: the profile positioning", 2, false, 9},
      {"no spine: the profile positioning", 0, false, 9},
      {"a working node in update mode", 2, true, 9},
  };
  for (const Case& c : cases) {
    SweepModel m;
    const int32_t node = m.sweep(c.variant);
    const int32_t working = c.update ? m.sweep(c.variant) : 0;
    const std::vector<int32_t> sons = sons_of(node), working_sons = c.update ? sons_of(working) : std::vector<int32_t>{};
    // The state word is an integer at byte 16 of the same area as the temporary flag. It is given
    // the value 5 here, and the call has to leave it at that.
    int32_t* word = reinterpret_cast<int32_t*>(reinterpret_cast<unsigned char*>(ensor) +
                                               static_cast<std::ptrdiff_t>(decalv[3]) + 16);
    *word = 5;
    const int32_t set = 1, read = 2, on = 1;
    swcrep(&set, &on);
    kov::test::traces().clear();
    const std::size_t before = model_size();
    std::set<int32_t> existing;
    // Remembers which elements existed before the call, so that the clean-up below can tell
    // leftovers of the call from the model's own geometry.
    for (const auto& entry : kov::cdb::table()) existing.insert(entry.first);
    const int32_t tables = kov::test::pool_blocks(1), index = 1;
    // The result is also an input: a node number asks for an update of that node, and 0 for a new
    // one. It must come back unchanged when the rebuild stops.
    int32_t result = working, status = -1;
    EXPECT_EQ(travlo(&node, &index, &result, &status), 0) << c.what;
    const int32_t code = c.step == 24 ? 27 : 14;
    EXPECT_EQ(status, code) << c.what;
    // The trace number is 1000 times the step plus the code: 24027 for the spine check and 9014
    // for the profile positioning.
    EXPECT_TRUE(kov::test::traced(1000 * c.step + code, "TRAVLO ;")) << c.what;
    // The inner step leaves a trace of its own, with the code times 100 plus a small number: 2703
    // or 1401.
    EXPECT_TRUE(c.step == 24 ? kov::test::traced(3 + 100 * 27, "INVERSION SPINE ")
                             : kov::test::traced(1 + 100 * 14, "YTSWD1"))
        << c.what;
    EXPECT_EQ(result, working) << c.what;
    // The decoded copies of the profile's lines are erased; the model
    // database's erase of a line leaves its geometry element, which has no
    // father left and is dropped here before the model is counted.
    std::vector<int32_t> orphans;
    // The numbers are collected first and erased in a second loop, because erasing while going
    // through the table would disturb the iteration.
    for (const auto& [number, e] : kov::cdb::table())
      if (!existing.count(number) && e.type == 246 && e.fathers.empty()) orphans.push_back(number);
    for (int32_t g : orphans) {
      int32_t st = 0;
      mbueff(&g, &st);
    }
    EXPECT_EQ(model_size(), before) << c.what << ": the decoded copies are erased";
    EXPECT_EQ(kov::test::pool_blocks(1), tables) << c.what;
    EXPECT_EQ(*word, 5) << c.what;
    EXPECT_EQ(swcrep(&read, &on) & 1, 1) << c.what << ": the journal switch as it was";
    EXPECT_EQ(sons_of(node), sons) << c.what;
    if (c.update) {
      EXPECT_EQ(sons_of(working), working_sons) << c.what;
    }
    const int32_t off = 0;
    // The switch and the state word are put back to 0 for the tests after this one; both live
    // outside the model.
    swcrep(&set, &off);
    *word = 0;
    EXPECT_TRUE(verify().empty()) << c.what;
  }
  {
    // A profile that does not close is refused by its decode (step 2), a
    // working node that does not exist has no identifier (27, step 1).
    SweepModel m;
    const int32_t node = m.sweep(2);
    // The fourth side starts at (0, 1, 0). Its geometry record has the direction in the first
    // three reals, so index 3 is the x of its point: with 7 the side runs from (7, 1, 0) to (7, 0,
    // 0) and misses (0, 0, 0).
    double* r = m.record(m.geometry(m.square[3]), 2);
    r[3] = 7.0;  // the last side no longer ends where the first begins
    const std::size_t before = model_size();
    const int32_t index = 1;
    int32_t result = 0, status = -1;
    kov::test::traces().clear();
    EXPECT_EQ(travlo(&node, &index, &result, &status), 0);
    EXPECT_NE(status, 0);
    // The code itself is not fixed by the test, so the trace number is formed from the status
    // received: step 2 plus that status.
    EXPECT_TRUE(kov::test::traced(2000 + status, "TRAVLO ;"));
    EXPECT_EQ(model_size(), before);
    // No element has this number, so the update mode asked for by a non-zero result fails at step
    // 1, before the open profile of the node is looked at.
    result = 999999;
    EXPECT_EQ(travlo(&node, &index, &result, &status), 0);
    EXPECT_EQ(status, 27);
    EXPECT_TRUE(kov::test::traced(1027, "TRAVLO ;"));
    EXPECT_TRUE(verify().empty());
  }
}

}  // namespace


// gscgcv takes a curve and a transformation by their identifiers and answers the identifier of a
// moved copy. The test checks the successful copy first, then the refusals in one table with the
// result cleared and the model's size kept, and last a workspace that refuses changes.
TEST(ApplyTransformation, ACurveIsCopiedUnderATransformationEntity) {
  Model m;
  const int32_t curve = m.curve(kov::fx::curve_record({kov::fx::Arc{{0, 1}, {0, 0}, {0, 0}}}),
                                kov::fx::range_record(1, 0.0, 1, 1.0));
  const int32_t line = m.line({0, 0, 0}, {1, 0, 0}, 0.0, 1.0);
  const int32_t turn = m.element(9, 0, {{2, {0, 1, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0}}});
  // The z direction is zero, a projection. The matrix can be read, so the refusal comes only when
  // the copy is tried: 2995, with 3999 in the error word.
  const int32_t flat = m.element(9, 0, {{2, {1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}}});
  const int32_t bare = m.element(9);
  const int32_t context = 0, entity = m.id(curve);
  int32_t result = 0, status = -1;
  const int32_t by = m.id(turn);
  *family_flag() |= 1u;
  EXPECT_EQ(gscgcv(&context, &entity, &by, &result, &status), 0);
  EXPECT_EQ(status, 0);
  int32_t copy = 0, scratch = 0;
  ASSERT_EQ(giucnz(&result, &copy, &scratch), 0);
  EXPECT_NE(copy, curve);
  int32_t type = 0, subtype = 0;
  lectyp(&copy, &type, &subtype);
  EXPECT_EQ(type, 3);
  EXPECT_EQ(*family_flag() & 1u, 0u) << "the family flag is cleared after the copy";
  int32_t scratch2 = 0;
  // The copy is erased so that the line and the refusals below start from the model as it was
  // built.
  mbueff(&copy, &scratch2);

  struct Case {
    const char* what;
    int32_t entity, by, status;
    std::vector<int32_t> params;
  };
  const std::vector<Case> refusals = {
      {"a line is no curve", m.id(line), by, 27, {m.id(line), 2, 0}},
      {"a point is no transformation", entity, m.id(line), 27, {m.id(line), 2, 0}},
      {"a transformation without its matrix", entity, m.id(bare), 1726, {}},
      {"a projection the copy cannot make", entity, m.id(flat), 2995, {}},
  };
  for (const Case& c : refusals) {
    const std::size_t before = model_size();
    // Set to -1 so that the 0 found afterwards is known to have been written by the refused call.
    result = -1;
    EXPECT_EQ(gscgcv(&context, &c.entity, &c.by, &result, &status), 1) << c.what;
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_EQ(result, 0) << c.what;
    EXPECT_EQ(model_size(), before) << c.what;
    if (!c.params.empty()) {
      ASSERT_EQ(kov::gm::get(kov::gm::kIntCount), 3) << c.what;
      for (int k = 0; k < 3; ++k) EXPECT_EQ(kov::gm::get(kov::gm::kIntFirst + k), c.params[k]) << c.what;
    }
  }
  // This relies on the projection being the last entry of the table: the error word is shared and
  // holds what the latest failure left in it.
  EXPECT_EQ(kov::gm::get(kov::gm::kErrorWord), 3999) << "the projection's own status is kept";
  // The workspace now refuses changes. The arguments are those of the successful call at the top,
  // so the 2002 can only come from the workspace.
  m.answers().workspace_answer = 1;
  EXPECT_EQ(gscgcv(&context, &entity, &by, &result, &status), 1);
  EXPECT_EQ(status, 2002);
  EXPECT_TRUE(verify().empty());
}

TEST(SweepRebuild, AFailedDecodeChangesNothingAndGivesTheStateWordBack) {
  for (const bool update : {false, true}) {
    Model m;
    const int32_t plane = m.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    const int32_t line = m.line({0, 0, 0}, {0, 0, 1}, 0, 2);
    const int32_t node = m.element(255, 24, {{14, {7.0, 8.0}}});
    add_sons(node, {plane, line});
    // The working node has node data but no sons at all. In update mode it is decoded too and
    // refused with 27, before the positioning step at which the other case stops.
    const int32_t working = m.element(255, 24, {{14, {7.0, 8.0}}});
    int32_t* word = reinterpret_cast<int32_t*>(reinterpret_cast<unsigned char*>(ensor) +
                                               static_cast<std::ptrdiff_t>(decalv[3]) + 16);
    *word = 77;
    const int32_t on = 1, read = 2;
    swcrep(&on, &on);
    const std::size_t before = model_size();
    const int32_t tables = kov::test::pool_blocks(1), index = 1;
    // With 0 the call is to make a new node, with a number it is to update that one. In both cases
    // the value has to come back as it was given.
    int32_t result = update ? working : 0, status = -1;
    EXPECT_EQ(travlo(&node, &index, &result, &status), 0);
    // The node's own contours decode and the road stops at the profile
    // positioning, which finds no centre curve to place the profile at
    // (14); the working node has no contour curves, so its decode is
    // refused.
    EXPECT_EQ(status, update ? 27 : 14) << update;
    EXPECT_EQ(result, update ? working : 0);
    EXPECT_EQ(*word, 77);
    EXPECT_EQ(swcrep(&read, &on) & 1, 1) << "the journal switch as it was";
    EXPECT_EQ(model_size(), before);
    // The contours decoded before the stop use work tables, so the equal count shows that the way
    // out through the failure frees them.
    EXPECT_EQ(kov::test::pool_blocks(1), tables);
    EXPECT_EQ(sons_of(node), (std::vector<int32_t>{plane, line}));
    const int32_t off = 0;
    swcrep(&on, &off);
    *word = 0;
    EXPECT_TRUE(verify().empty());
  }
}

// Each entity's kind is judged before whether it was found: an entity whose
// element is gone is a kind not accepted (27, with type and subtype 0); a
// found flag of 0 on an element of the right kind gives 6.
TEST(ApplyTransformation, AnEntityIsJudgedByItsKindBeforeItIsLookedFor) {
  // Tells which of the two entities loses its element, and with that which identifier the failure
  // has to report.
  enum Which { kMoved, kBy };
  struct Case {
    const char* what;
    Which gone;       // whose element is erased
    bool unfound;     // found flag 0 for every existing element instead
    int32_t status;
  };
  const Case cases[] = {
      {"the element is gone", kMoved, false, 27},
      {"the transformation is gone", kBy, false, 27},
      {"neither is found", kMoved, true, 6},
  };
  for (const bool move : {false, true}) {
    for (const Case& c : cases) {
      Model m;
      const int32_t curve = m.curve(kov::fx::curve_record({kov::fx::Arc{{0, 1}, {0, 0}, {0, 0}}}),
                                    kov::fx::range_record(1, 0.0, 1, 1.0));
      const int32_t turn = m.element(9, 0, {{2, {0, 1, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0}}});
      const int32_t context = 0, entity = m.id(curve), by = m.id(turn);
      int32_t gone = c.gone == kMoved ? curve : turn, scratch = 0;
      // The identifier was taken before the erase, so it is well formed but leads to no element.
      // The type and subtype reported for it are then both 0.
      if (!c.unfound) mbueff(&gone, &scratch);
      // Here both elements exist and have the right types, and the fixture's access answer of 0
      // makes them count as not found. The check of the kind passes, so 6 is reached, and the
      // moved entity is the one named.
      if (c.unfound) m.answers().access = 0;
      int32_t result = -1, status = -1;
      const int32_t answer =
          move ? gtsrp1(&context, &entity, &by, &status) : gscgcv(&context, &entity, &by, &result, &status);
      // Put back to 1 before the checks, since verify and the rest of the model's life depend on
      // elements being found.
      m.answers().access = 1;
      EXPECT_EQ(answer, 1) << c.what << move;
      EXPECT_EQ(status, c.status) << c.what << move;
      const int32_t named = c.gone == kMoved ? entity : by;
      if (c.status == 27) {
        ASSERT_EQ(kov::gm::get(kov::gm::kIntCount), 3) << c.what << move;
        EXPECT_EQ(kov::gm::get(kov::gm::kIntFirst), named) << c.what << move;
        EXPECT_EQ(kov::gm::get(kov::gm::kIntFirst + 1), 0) << c.what << move;
        EXPECT_EQ(kov::gm::get(kov::gm::kIntFirst + 2), 0) << c.what << move;
      } else {
        // A status of 6 comes with the identifier alone, whereas 27 comes with three integers.
        ASSERT_EQ(kov::gm::get(kov::gm::kIntCount), 1) << c.what << move;
        EXPECT_EQ(kov::gm::get(kov::gm::kIntFirst), named) << c.what << move;
      }
      EXPECT_TRUE(verify().empty()) << c.what;
    }
  }
}
