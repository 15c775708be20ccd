// The intersection result table (creation, insertion with growth, reading
// back, removal) and the address of an arc or a patch of a model element
// or of a temporary record in the data area.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cdbtable.h"
#include "kov/kovcurves.h"
#include "kov/lxsyscomd.h"
#include "kovfixtures.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovsweepcurves.h"
#include "kovsweepsurfaces.h"

using kov::fx::Arc;
using kov::fx::Model;
using kov::fx::verify;

namespace {

struct Read {
  std::vector<int32_t> counts, kinds, refs;
  std::vector<double> values;
  int32_t rc = -1, st = -1;
};

// Points 1..n of a table read back in one call.
Read read_all(int32_t table, int32_t n, int32_t refs_per_point, int32_t values_per_point = 4) {
  Read r;
  std::vector<int32_t> sel(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) sel[static_cast<size_t>(i)] = i + 1;
  r.counts.assign(static_cast<size_t>(n), -1);
  r.kinds.assign(static_cast<size_t>(n), -1);
  r.refs.assign(static_cast<size_t>(n * refs_per_point + 1), -1);
  r.values.assign(static_cast<size_t>(n * values_per_point + 1), -1.0);
  r.rc = yscrip(&table, &n, sel.data(), r.counts.data(), r.kinds.data(), r.refs.data(), r.values.data(), &r.st);
  return r;
}

int32_t capacity_of(int32_t table) {
  int32_t length = 0, capacity = 0, st = 0;
  yutinf(&table, &length, &capacity, &st);
  return capacity;
}

class ResultTable : public ::testing::Test {
 protected:
  void TearDown() override {
    int32_t st = 0;
    if (table != 0) yutend(&table, &st);
    EXPECT_EQ(verify(), std::vector<std::string>{});
  }
  int32_t make(int32_t k, int32_t s, int32_t capacity) {
    const int32_t kind[2] = {k, s};
    int32_t st = -1;
    EXPECT_EQ(ysccer(kind, &capacity, &table, &st), 0);
    EXPECT_EQ(st, 0);
    return table;
  }
  // A record of n points, point i of kind 10 + i with i % 3 values
  // 100 i + j.
  void insert(int32_t n, int32_t ref1, int32_t ref2) {
    std::vector<int32_t> counts, kinds;
    std::vector<double> values;
    for (int32_t i = 1; i <= n; ++i) {
      counts.push_back(i % 3);
      kinds.push_back(10 + i);
      for (int32_t j = 0; j < i % 3; ++j) values.push_back(100.0 * i + j);
    }
    const int32_t ref[2] = {ref1, ref2};
    int32_t st = -1;
    ASSERT_EQ(yscisr(&table, &n, counts.data(), ref, kinds.data(), values.data(), &st), 0);
    ASSERT_EQ(st, 0);
  }
  Model m;
  int32_t table = 0;
};

TEST_F(ResultTable, TenPointsInATableOfSevenGrowByTwentyAndReadBackAsInserted) {
  make(5, 0, 7);
  const int32_t n = 10;
  std::vector<int32_t> counts(n, 1), kinds(n);
  std::vector<double> values(n);
  for (int32_t i = 0; i < n; ++i) {
    kinds[static_cast<size_t>(i)] = i % 4 + 1;
    values[static_cast<size_t>(i)] = 0.1 * i;
  }
  const int32_t ref[2] = {7, 0};
  int32_t st = -1;
  ASSERT_EQ(yscisr(&table, &n, counts.data(), ref, kinds.data(), values.data(), &st), 0);
  // 2 header elements + 2 for the record + 2 per point = 24 > 7.
  EXPECT_EQ(capacity_of(table), 27);
  Read r = read_all(table, n, 1);
  ASSERT_EQ(r.rc, 0);
  for (int32_t i = 0; i < n; ++i) {
    EXPECT_EQ(r.kinds[static_cast<size_t>(i)], i % 4 + 1);
    EXPECT_EQ(r.counts[static_cast<size_t>(i)], 1);
    EXPECT_EQ(r.refs[static_cast<size_t>(i)], 7);  // one reference integer per point for kind 5
    EXPECT_EQ(r.values[static_cast<size_t>(i)], 0.1 * i);
  }
  int32_t position = 0, length = 0, offset = 0, capacity = 0;
  ASSERT_EQ(yscrar(&table, &position, &st), 0);
  yuttab(&table, &length, &offset, &capacity, &st);
  EXPECT_EQ(position, offset + 3);
}

TEST_F(ResultTable, PointsAreNumberedAcrossRecordsWithTheReferencesOfTheKind) {
  struct Case {
    int32_t kind, per_point;
  };
  for (const Case& c : {Case{3, 2}, Case{5, 1}, Case{6, 3}, Case{7, 0}}) {
    SCOPED_TRACE(c.kind);
    make(c.kind, 0, 4);
    insert(2, 21, 22);
    insert(4, 41, 42);
    Read r = read_all(table, 6, c.per_point);
    ASSERT_EQ(r.rc, 0);
    EXPECT_EQ(r.kinds, (std::vector<int32_t>{11, 12, 11, 12, 13, 14}));
    EXPECT_EQ(r.counts, (std::vector<int32_t>{1, 2, 1, 2, 0, 1}));
    EXPECT_EQ(std::vector<double>(r.values.begin(), r.values.begin() + 7),
              (std::vector<double>{100, 200, 201, 100, 200, 201, 400}));
    // The references of the first point of each record.
    const std::vector<int32_t> first(r.refs.begin(), r.refs.begin() + c.per_point);
    const std::vector<int32_t> third(r.refs.begin() + 2 * c.per_point, r.refs.begin() + 3 * c.per_point);
    const std::vector<std::vector<int32_t>> expected[] = {
        {{21, 22}, {41, 42}}, {{21}, {41}}, {{21, 3, 1}, {41, 10, 1}}, {{}, {}}};
    const size_t which = c.kind == 3 ? 0 : c.kind == 5 ? 1 : c.kind == 6 ? 2 : 3;
    EXPECT_EQ(first, expected[which][0]);
    EXPECT_EQ(third, expected[which][1]);
    int32_t st = 0;
    yutend(&table, &st);
  }
}

TEST_F(ResultTable, RemovedPointsLeaveTheOthersInOrderAndEmptyRecordsAreSkipped) {
  make(5, 0, 40);
  insert(1, 1, 0);  // point 1
  insert(3, 2, 0);  // points 2..4
  insert(2, 3, 0);  // points 5, 6
  const int32_t n = 3, sel[3] = {1, 3, 6};
  int32_t st = -1;
  ASSERT_EQ(yscdep(&table, &n, sel, &st), 0);
  // Left: record 2's points 1 and 3, record 3's point 1; the capacity down
  // to what is in use: 2 + (2 + 0) + (2 + 2 + 1) + (2 + 2) = 13.
  EXPECT_EQ(capacity_of(table), 13);
  Read r = read_all(table, 3, 1);
  ASSERT_EQ(r.rc, 0);
  EXPECT_EQ(r.kinds, (std::vector<int32_t>{11, 13, 11}));
  EXPECT_EQ(r.refs[0], 2);
  EXPECT_EQ(r.refs[1], 2);
  EXPECT_EQ(r.refs[2], 3);
  EXPECT_EQ(r.values[0], 100.0);
  EXPECT_EQ(r.values[1], 100.0);  // the second point left has no value: the next is record 3's first
  // Exactly three points are left: a fourth does not exist.
  EXPECT_EQ(read_all(table, 4, 1).st, 4812);
  // An insertion after removal lands after the compacted records.
  insert(1, 9, 0);
  Read after = read_all(table, 4, 1);
  ASSERT_EQ(after.rc, 0);
  EXPECT_EQ(after.refs[3], 9);
}

TEST_F(ResultTable, ArgumentsOutsideTheirRangeAreRefused) {
  struct Case {
    int32_t k, s, capacity, status;
  };
  for (const Case& c : {Case{8, 0, 10, 4818}, Case{-1, 0, 10, 4818}, Case{5, 2, 10, 4818}, Case{5, 0, 1, 4812},
                        Case{1, 0, -1, 4812}}) {
    const int32_t kind[2] = {c.k, c.s};
    int32_t t = -1, st = 0;
    EXPECT_EQ(ysccer(kind, &c.capacity, &t, &st), 1);
    EXPECT_EQ(st, c.status) << c.k << " " << c.s << " " << c.capacity;
    EXPECT_EQ(t, 0);
  }
  // A small kind: capacity + 2 four-byte elements holding (k, s), no records.
  const int32_t small_kind[2] = {2, 5}, three = 3;
  int32_t small = 0, st = 0, length = 0, capacity = 0, position = 0;
  ASSERT_EQ(ysccer(small_kind, &three, &small, &st), 0);
  yutinf(&small, &length, &capacity, &st);
  EXPECT_EQ(length, 4);
  EXPECT_EQ(capacity, 5);
  EXPECT_EQ(yscrar(&small, &position, &st), 1);
  EXPECT_EQ(st, 4812);
  yutend(&small, &st);
  make(5, 0, 2);
  EXPECT_EQ(yscrar(&table, &position, &st), 1);
  EXPECT_EQ(st, 4813);
  insert(2, 1, 0);
  const int32_t zero = 0, one = 1, beyond[1] = {3};
  int32_t counts[2], kinds[2], refs[2];
  double values[4];
  EXPECT_EQ(yscrip(&table, &zero, beyond, counts, kinds, refs, values, &st), 1);
  EXPECT_EQ(st, 4812);
  EXPECT_EQ(yscrip(&table, &one, beyond, counts, kinds, refs, values, &st), 1);
  EXPECT_EQ(st, 4812);
  EXPECT_EQ(yscdep(&table, &one, beyond, &st), 1);
  EXPECT_EQ(st, 4812);
  EXPECT_EQ(read_all(table, 2, 1).rc, 0);  // nothing was removed
}

// ------------------------------------------------------ arc addresses
class ArcAddress : public ::testing::Test {
 protected:
  void SetUp() override { inikovlx(); }
  void TearDown() override {
    if (handle != 0) detes(&handle);
    EXPECT_EQ(verify(), std::vector<std::string>{});
  }
  // Two arcs: (0,0,0)-(1,0,0) then (1,0,0)-(1,2,0).
  int32_t two_arcs() {
    return m.curve(kov::fx::curve_record({Arc{{0, 1}, {0, 0}, {0, 0}}, Arc{{1, 0}, {0, 2}, {0, 0}}}),
                   kov::fx::range_record(1, 0.0, 2, 1.0));
  }
  // 2 x 2 flat patches, patch (i, j) at origin (j - 1, i - 1, 0).
  int32_t four_patches() {
    std::vector<kov::fx::Patch> p;
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j) p.push_back(kov::fx::flat_patch({1.0 * j, 1.0 * i, 0}, {1, 0, 0}, {0, 1, 0}));
    return m.surface(kov::fx::patchwork_record(2, 2, p));
  }
  // A temporary record of 16 elements in `data`: its 1-based position.
  int32_t temporary(int32_t type, int32_t source, int32_t i, int32_t j, int32_t word13, int32_t word15) {
    const int32_t eight = 3, count = 16;
    int32_t index = 0;
    EXPECT_EQ(altes(data, &eight, &count, &index, &handle), 0);
    double* t = data + (index - 1);
    std::fill(t, t + count, 0.0);
    kov::set_word(t, 1, type);
    kov::set_word(t, 3, source);
    kov::set_word(t, 11, i);
    kov::set_word(t, 12, j);
    kov::set_word(t, 13, word13);
    kov::set_word(t, 15, word15);
    return index;
  }
  // `data` position of the main record of a geometry element.
  int32_t record_position(int32_t element) { return static_cast<int32_t>(m.record(element, 2) - data) + 1; }

  Model m;
  int32_t handle = 0;
};

TEST_F(ArcAddress, ArcsOfCurvesAndPatchesOfSurfacesOfTheModel) {
  const int32_t wire = two_arcs(), surface = four_patches();
  const int32_t two = 2;
  int32_t address = 0, st = -1;
  // The wire stands for its curve: arc 2 begins with its header, then the
  // x coefficients (1, 0).
  const int32_t ref[2] = {m.id(wire), 0}, arc2[1] = {2};
  ASSERT_EQ(ypuads(ref, arc2, &two, &address, &st), 0);
  EXPECT_EQ(st, 0);
  const double* curve = m.record(m.geometry(wire), 2);
  int32_t expected = 0;
  adrarc(curve, arc2, &expected);
  EXPECT_EQ(address, record_position(m.geometry(wire)) + expected - 1);
  EXPECT_EQ(kov::curves::field(data + address - 1, 1, 2), 2);  // two coefficients a coordinate
  EXPECT_EQ(data[address], 1.0);
  // Patch (2, 1) of the surface: its first x coefficient is its origin's x (0),
  // its first y coefficient its origin's y (1).
  const int32_t sref[2] = {m.id(surface), 0}, patch21[2] = {2, 1};
  ASSERT_EQ(ypuads(sref, patch21, &two, &address, &st), 0);
  const double* p = data + address - 1;
  const int nu = kov::curves::field(p, 1, 2), nv = kov::curves::field(p, 1, 3);
  EXPECT_EQ(p[kov::curves::kPatchCoefficients - 1], 0.0);
  EXPECT_EQ(p[kov::curves::kPatchCoefficients - 1 + nu * nv], 1.0);
}

TEST_F(ArcAddress, TemporaryRecordsArePreparedOnlyWhenTheirCurrentArcOrPatchDiffers) {
  const int32_t wire = two_arcs(), surface = four_patches();
  const int32_t curve = record_position(m.geometry(wire)), patches = record_position(surface);
  const int32_t two = 2;
  int32_t address = 0, st = -1;
  // Arc 2 already prepared: integer 13 comes back as it is.
  const int32_t t = temporary(-3, curve, 2, 0, 12345, 0);
  const int32_t ref[2] = {0, t}, arc2[1] = {2}, arc1[1] = {1};
  ASSERT_EQ(ypuads(ref, arc2, &two, &address, &st), 0);
  EXPECT_EQ(address, 12345);
  // Arc 1 is prepared first: the first arc's header is word 2 of the record.
  ASSERT_EQ(ypuads(ref, arc1, &two, &address, &st), 0) << st;
  EXPECT_EQ(address, curve + 1);
  EXPECT_EQ(kov::word(data + t - 1, 11), 1);
  detes(&handle);
  // A surface whose current patch differs in its column only.
  const int32_t s = temporary(4, patches, 1, 1, 0, 999);
  const int32_t sref[2] = {0, s}, patch11[2] = {1, 1}, patch12[2] = {1, 2};
  ASSERT_EQ(ypuads(sref, patch11, &two, &address, &st), 0);
  EXPECT_EQ(address, 994);
  ASSERT_EQ(ypuads(sref, patch12, &two, &address, &st), 0);
  int32_t word = 0;
  adrcar(m.record(surface, 2), &patch12[0], &patch12[1], &word);
  EXPECT_EQ(address, patches + word - 1);
  EXPECT_EQ(kov::word(data + s - 1, 12), 2);
}

TEST_F(ArcAddress, RequestsWithoutArcsOrPatchesAreRefused) {
  const int32_t wire = two_arcs();
  const int32_t line = m.line({0, 0, 0}, {1, 0, 0}, 0.0, 1.0);
  const int32_t point = m.point({1, 2, 3});
  const int32_t other = temporary(7, 1, 0, 0, 0, 0);
  struct Case {
    int32_t ref1, ref2, index, dimension, status;
  };
  const Case cases[] = {
      {m.id(wire), 0, 1, 3, 4510},  // the dimension must be 2
      {0, 0, 1, 2, 4501},           // no element and no temporary record
      {m.id(wire), 0, 3, 2, 4510},  // the curve has two arcs
      {m.id(line), 0, 1, 2, 4505},  // a line carries no arcs
      {m.id(point), 0, 1, 2, 4501}, // not a curve or surface: the classification's own status
      {0, other, 1, 2, 4505},       // a temporary record of another type
  };
  for (const Case& c : cases) {
    const int32_t ref[2] = {c.ref1, c.ref2}, index[2] = {c.index, 1};
    int32_t address = -1, st = 0;
    EXPECT_EQ(ypuads(ref, index, &c.dimension, &address, &st), 1);
    EXPECT_EQ(st, c.status) << c.ref1 << " " << c.ref2 << " " << c.index;
    EXPECT_EQ(address, 0);
  }
}


// ---------------------------------------------- curve-plane intersection
class CurvePlane : public ::testing::Test {
 protected:
  void SetUp() override {
    inikovlx();
    m.tolerance_set({1e-6, 1e-6, 1e4, 1e-12, 1e-4, 1e-9, 0.1, 0, 0, 1e-3, 0, 1e-9, 1e-2});
  }
  void TearDown() override {
    int32_t st = 0;
    yutend(&table, &st);
    yutend(&ptable, &st);
    EXPECT_EQ(verify(), std::vector<std::string>{});
  }
  // Straight arcs through the points, one arc between two.
  int32_t polyline(const std::vector<kov::fx::Vec3>& p) {
    std::vector<Arc> arcs;
    for (size_t i = 0; i + 1 < p.size(); ++i)
      arcs.push_back(Arc{{p[i][0], p[i + 1][0] - p[i][0]}, {p[i][1], p[i + 1][1] - p[i][1]},
                         {p[i][2], p[i + 1][2] - p[i][2]}});
    std::vector<double> record;
    if (arcs.size() == 1) record = kov::fx::curve_record({arcs[0]});
    else if (arcs.size() == 2) record = kov::fx::curve_record({arcs[0], arcs[1]});
    else record = kov::fx::curve_record({arcs[0], arcs[1], arcs[2]});
    return m.curve(record, kov::fx::range_record(1, 0.0, static_cast<int>(arcs.size()), 1.0));
  }
  // Runs the intersection; answers its result.
  int32_t cut(int32_t curve, int32_t plane, std::initializer_list<int> option_words,
              std::initializer_list<int> command_words = {}) {
    int32_t options[11] = {}, commands[7] = {};
    for (int w : option_words) options[w - 1] = 1;
    for (int w : command_words) commands[w - 1] = 1;
    const double tolerances[5] = {1e-9, 1e-6, 1e-6, 1e-6, 1e-6};
    const int32_t c[2] = {m.id(curve), 0}, p[2] = {m.id(plane), 0};
    int32_t st = 0;
    yutend(&table, &st);
    yutend(&ptable, &st);
    npts = -1;
    return ysxxmp(c, p, options, tolerances, commands, &npts, &table, &ptable, &status);
  }
  struct Point {
    int32_t arc, kind;
    double t;
  };
  std::vector<Point> points() {
    std::vector<Point> out;
    for (int32_t i = 1; i <= npts; ++i) {
      const int32_t one = 1;
      int32_t count = 0, kind = 0, ref = 0, st = 0;
      double t = 0.0;
      EXPECT_EQ(yscrip(&table, &one, &i, &count, &kind, &ref, &t, &st), 0);
      out.push_back({ref, kind, t});
    }
    return out;
  }
  Model m;
  int32_t table = 0, ptable = 0, npts = 0, status = 0;
};

TEST_F(CurvePlane, TwoPointsAreOneNearEachOtherAndInTheSecondModeAlsoAlongTheCurve) {
  // A curve that comes back to within 5e-7 of its start: its start and
  // its end are one point in space (mode 1) but 10 apart along the curve
  // (mode 2); two points 1e-8 apart along its first arc are one in both.
  const int32_t u = polyline({{0, 0, 0}, {5, 0, 0}, {5, 5e-7, 0}, {0, 5e-7, 0}});
  const int32_t x1[2] = {m.id(u), 0};
  const double tol = 1e-6;
  struct Case {
    int32_t arcs[2];
    double t1, t2;
    int32_t mode, same;
  };
  for (const Case& c : {Case{{1, 3}, 0.0, 1.0, 1, 1}, Case{{1, 3}, 0.0, 1.0, 2, 0}, Case{{1, 1}, 0.5, 0.5 + 2e-9, 1, 1},
                        Case{{1, 1}, 0.5, 0.5 + 2e-9, 2, 1}, Case{{3, 1}, 1.0, 0.0, 2, 0}}) {
    int32_t same = -1, st = -1;
    EXPECT_EQ(wsiioe(x1, c.arcs, &c.t1, &c.t2, &c.mode, &tol, &same, &st), 0);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(same, c.same) << c.mode << " " << c.arcs[0] << " " << c.arcs[1];
  }
  double length = 0.0;
  int32_t st = -1;
  const int32_t arcs[2] = {1, 3};
  const double a = 0.0, b = 1.0;
  EXPECT_EQ(wsisar(&x1[0], arcs, &a, &b, &length, &st), 0);
  EXPECT_NEAR(length, 10.0 + 5e-7, 1e-9);
}

TEST_F(CurvePlane, CrossingsJunctionsEndsAndArcsInThePlane) {
  const int32_t line2 = polyline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  const int32_t across = m.plane({0.5, 0, 0}, {0, 1, 0}, {0, 0, 1});
  ASSERT_EQ(cut(line2, across, {8}), 0);
  auto p = points();
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].arc, 1);
  EXPECT_EQ(p[0].kind, 1);
  EXPECT_NEAR(p[0].t, 0.5, 1e-9);
  // A plane beyond the curve's box: no point, no table.
  const int32_t far = m.plane({5, 0, 0}, {0, 1, 0}, {0, 0, 1});
  ASSERT_EQ(cut(line2, far, {1, 8, 10}), 0);
  EXPECT_EQ(npts, 0);
  EXPECT_EQ(table, 0);
  // A crossing exactly at the junction of the two arcs is one point.
  const int32_t at_junction = m.plane({1, 0, 0}, {0, 1, 0}, {0, 0, 1});
  ASSERT_EQ(cut(line2, at_junction, {1, 8}), 0);
  p = points();
  ASSERT_EQ(p.size(), 1u);
  EXPECT_NEAR(p[0].arc + p[0].t, 2.0, 1e-9);
  // The curve's end on the plane.
  const int32_t at_end = m.plane({2, 0, 0}, {0, 1, 0}, {0, 0, 1});
  ASSERT_EQ(cut(line2, at_end, {10}), 0);
  p = points();
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].kind, 3);
  EXPECT_EQ(p[0].arc, 2);
  EXPECT_EQ(p[0].t, 1.0);
  // A straight arc lying in the plane gives its two ends, kind 4.
  const int32_t line1 = polyline({{0, 0, 0}, {3, 0, 0}});
  const int32_t ground = m.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  ASSERT_EQ(cut(line1, ground, {8, 11}), 0);
  p = points();
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].kind, 4);
  EXPECT_EQ(p[1].kind, 4);
  EXPECT_EQ(p[0].t, 0.0);
  EXPECT_EQ(p[1].t, 1.0);
}

TEST_F(CurvePlane, FirstPointOnlyPlaneCoordinatesAndWrongTypes) {
  const int32_t vee = polyline({{0, 0, 0}, {1, 2, 0}, {2, 0, 0}});
  const int32_t level = m.plane({0, 1, 0}, {1, 0, 0}, {0, 0, 1});
  ASSERT_EQ(cut(vee, level, {8}), 0);
  EXPECT_EQ(npts, 2);
  ASSERT_EQ(cut(vee, level, {8}, {7}), 0);
  EXPECT_EQ(npts, 1);
  EXPECT_EQ(capacity_of(table), 7);
  // The plane coordinates: (kind, u, v) per point in one record of a (3, 0) table.
  ASSERT_EQ(cut(vee, level, {8}, {2}), 0);
  ASSERT_NE(ptable, 0);
  const int32_t n = 2, sel[2] = {1, 2};
  int32_t counts[2], kinds[2], refs[4], st = 0;
  double uv[4];
  ASSERT_EQ(yscrip(&ptable, &n, sel, counts, kinds, refs, uv, &st), 0);
  EXPECT_EQ(counts[0], 2);
  EXPECT_EQ(kinds[1], 1);
  EXPECT_EQ(refs[0], 1);
  // The two crossings (0.5, 1) and (1.5, 1) lie 1 apart in the plane.
  EXPECT_NEAR(std::hypot(uv[2] - uv[0], uv[3] - uv[1]), 1.0, 1e-9);
  // A curve given as the plane, a plane given as the curve.
  EXPECT_EQ(cut(vee, vee, {8}), 1);
  EXPECT_EQ(status, 4812);
  EXPECT_EQ(cut(level, level, {8}), 1);
  EXPECT_EQ(status, 4812);
}

TEST_F(CurvePlane, APointOfTheTableIsEvaluatedByItsBits) {
  const int32_t vee = polyline({{0, 0, 0}, {1, 2, 0}, {2, 0, 0}});
  const int32_t level = m.plane({0, 1, 0}, {1, 0, 0}, {0, 0, 1});
  ASSERT_EQ(cut(vee, level, {8}), 0);
  const int32_t c[2] = {m.id(vee), 0}, second = 2;
  struct Case {
    int32_t bits, result, status, values;
  };
  // Bit 6 the stored parameter, bit 0 the point; the evaluation's own
  // boundary for a derivative set it does not evaluate; no bit at all.
  const Case cases[] = {{65, 0, 0, 4}, {1, 0, 0, 3}, {3, 1, 3999, 0}, {0, 1, 4818, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.bits);
    double out[8];
    std::fill(out, out + 8, -7.0);
    int32_t arc = 0, kind = 0, st = -1;
    EXPECT_EQ(ysreva(c, &table, &second, &k.bits, &arc, out, &kind, &st), k.result);
    EXPECT_EQ(st, k.status);
    if (k.values == 0) continue;
    EXPECT_EQ(arc, 2);
    const double* p = out + (k.values - 3);
    if (k.values == 4) {
      EXPECT_NEAR(out[0], 0.5, 1e-9);
    }
    EXPECT_NEAR(p[0], 1.5, 1e-9);
    EXPECT_NEAR(p[1], 1.0, 1e-9);
    EXPECT_NEAR(p[2], 0.0, 1e-9);
    EXPECT_EQ(out[k.values], -7.0) << "nothing written past the values asked";
  }
}

TEST_F(CurvePlane, TheEventsOfOneArcAreAppendedToThoseBefore) {
  const int32_t vee = polyline({{0, 0, 0}, {1, 2, 0}, {2, 0, 0}});
  const int32_t x1[2] = {m.id(vee), 0}, first = 1;
  int32_t options[121] = {}, commands[11] = {};
  options[7] = 1;  // crossings
  const double tolerances[5] = {1e-9, 1e-6, 1e-6, 1e-6, 1e-6};
  const double level[4] = {-1.0, 0.0, 1.0, 0.0}, ground[4] = {0.0, 0.0, 1.0, 0.0};
  const int8_t middle[2] = {0, 0}, start[2] = {-1, 0};
  double t[50] = {0.25}, dev[50] = {0.125};
  int32_t kind[50] = {9}, count = 1, st = -1;
  // y = 1 crosses the first arc at its middle.
  ASSERT_EQ(wsxxap(x1, &first, level, options, tolerances, commands, middle, &count, t, dev, kind, &st), 0);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(t[0], 0.25);
  EXPECT_EQ(kind[0], 9);
  EXPECT_NEAR(t[1], 0.5, 1e-9);
  EXPECT_EQ(kind[1], 1);
  // y = 0 holds the curve's start: an end on the plane (kind 3) when the
  // arc is the first, without crossings asked.
  options[7] = 0;
  count = 0;
  ASSERT_EQ(wsxxap(x1, &first, ground, options, tolerances, commands, start, &count, t, dev, kind, &st), 0);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(kind[0], 3);
  EXPECT_EQ(t[0], 0.0);
  count = 0;
  ASSERT_EQ(wsxxap(x1, &first, ground, options, tolerances, commands, middle, &count, t, dev, kind, &st), 0);
  EXPECT_EQ(count, 0);
}

TEST_F(CurvePlane, TheCrossingOfAWindowNearestToAReference) {
  const int32_t vee = polyline({{0, 0, 0}, {1, 2, 0}, {2, 0, 0}});
  const int32_t g = m.geometry(vee);
  // Plane frames hold the origin in reals 1, 4, 7, the directions in 2, 5, 8 and 3, 6, 9.
  const double frame[9] = {0, 1, 0, 1, 0, 0, 0, 0, 1};  // origin (0, 1, 0): the plane y = 1
  const size_t elements = kov::cdb::table().size();
  const double near_second[3] = {1.6, 1, 0};
  int32_t arc = 0, st = -1;
  double t = 0.0, point[3] = {0, 0, 0};
  ASSERT_EQ(xplcr2(frame, m.record(g, 2), m.record(g, 3), near_second, &arc, &t, point, &st), 0);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(arc, 2);
  EXPECT_NEAR(t, 0.5, 1e-9);
  EXPECT_NEAR(point[0], 1.5, 1e-9);
  // A window of the first arc only sees the first crossing.
  const auto first_arc = kov::fx::range_record(1, 0.0, 1, 1.0);
  ASSERT_EQ(xplcr2(frame, m.record(g, 2), first_arc.data(), near_second, &arc, &t, point, &st), 0);
  EXPECT_EQ(arc, 1);
  EXPECT_NEAR(point[0], 0.5, 1e-9);
  // No crossing: status 1; nothing is left behind on either path.
  const double high[9] = {0, 1, 0, 5, 0, 0, 0, 0, 1};  // y = 5
  EXPECT_EQ(xplcr2(high, m.record(g, 2), m.record(g, 3), near_second, &arc, &t, point, &st), 1);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(kov::cdb::table().size(), elements);
}

}  // namespace
