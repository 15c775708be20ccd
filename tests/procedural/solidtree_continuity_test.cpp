// Continuity analysis of chains of curves: gaps, tangent breaks and
// straight-arc marks, curves run backwards, records across chains, and
// refusals that leave no curve object behind.
#include <gtest/gtest.h>

#include <cmath>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "cdbtable.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovfixtures.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kov/gmacer.h"
#include "kovsolidtree.h"
#include "poolcount.h"
#include "toposcript.h"

namespace {

using kov::fx::Arc;

int32_t model_tables() {
  int32_t n = 0;
  for (const auto& [number, e] : kov::cdb::table()) n += static_cast<int32_t>(e.records.size()) + (e.unit.handle != 0);
  return n;
}

// Powers of two for the position tolerance so that gaps of exactly the
// tolerance are exact.
const double kP = std::ldexp(1.0, -20);

class Continuity : public ::testing::Test {
 protected:
  void SetUp() override {
    m_.tolerance_set({1e-3, kP, 1e5, 0, 1e-9, 0, 0, 0, 0, 1e-4});
    kov::topo::clear_script();  // no answers or calls of an earlier test
    elements_ = static_cast<int32_t>(kov::cdb::table().size());
    tables_ = kov::test::pool_blocks(1) - model_tables();
  }
  void TearDown() override {
    EXPECT_EQ(static_cast<int32_t>(kov::cdb::table().size()), elements_ + made_) << "curve objects left behind";
    EXPECT_EQ(kov::test::pool_blocks(1) - model_tables(), tables_);
    EXPECT_EQ(kov::fx::verify(), std::vector<std::string>{});
  }
  // The identifier of the geometry of a polynomial curve of these arcs
  // over its whole range.
  int32_t curve(std::initializer_list<Arc> arcs) {
    const int32_t wire = m_.curve(kov::fx::curve_record(arcs), kov::fx::range_record(1, 0, int(arcs.size()), 1));
    made_ += 2;
    return m_.id(m_.geometry(wire));
  }
  int32_t line(const kov::fx::Vec3& p, const kov::fx::Vec3& d, double length) {
    const int32_t wire = m_.line(p, d, 0, length);
    made_ += 2;
    return m_.id(m_.geometry(wire));
  }
  struct Result {
    int32_t rc, status;
    std::vector<int32_t> counts, per_chain, records;
  };
  Result analyse(std::vector<int32_t> sizes, std::vector<int32_t> curves, std::vector<int32_t> senses,
                 int32_t mode = 1) {
    const int32_t n = static_cast<int32_t>(sizes.size());
    Result r;
    r.counts.assign(3, -1);
    r.per_chain.assign(sizes.size(), -1);
    std::vector<int32_t> records(3 * 64, -7);
    r.status = -1;
    r.rc = fr1vco(&n, sizes.data(), curves.data(), senses.data(), &mode, r.counts.data(), r.per_chain.data(),
                  records.data(), &r.status);
    int32_t total = 0;
    for (int32_t c : r.per_chain) total += c > 0 ? c : 0;
    r.records.assign(records.begin(), records.begin() + 3 * total);
    return r;
  }
  kov::fx::Model m_;
  int32_t elements_ = 0, tables_ = 0, made_ = 0;
};

// Three linear arcs: (0,0)-(1,0), a corner, (1,0)-(1,1), then a gap of
// exactly the position tolerance, (1,1+p)-(1,2).
std::initializer_list<Arc> corner_and_gap() {
  static const double p = std::ldexp(1.0, -20);
  static const std::initializer_list<Arc> arcs = {
      {{0, 1}, {0, 0}, {0, 0}}, {{1, 0}, {0, 1}, {0, 0}}, {{1, 0}, {1 + p, 1 - p}, {0, 0}}};
  return arcs;
}

TEST_F(Continuity, GapsOfExactlyTheToleranceAndCornersBetweenArcsAreCounted) {
  const int32_t c = curve(corner_and_gap());
  const Result forward = analyse({1}, {c}, {1});
  ASSERT_EQ(forward.rc, 0);
  EXPECT_EQ(forward.status, 0);
  EXPECT_EQ(forward.counts, std::vector<int32_t>({1, 1, 0}));
  EXPECT_EQ(forward.per_chain, std::vector<int32_t>({2}));
  EXPECT_EQ(forward.records, std::vector<int32_t>({1, 2, 2, 1, 3, 1}));

  // Run backwards the same defects are found on the reversed copy, and the
  // marks are renumbered on the stored curve's three arcs.
  const Result backward = analyse({1}, {c}, {-1});
  ASSERT_EQ(backward.rc, 0);
  EXPECT_EQ(backward.counts, std::vector<int32_t>({1, 1, 0}));
  EXPECT_EQ(backward.records, std::vector<int32_t>({1, 0, 2, 1, 1, 1}));

  // A gap just below the tolerance is none.
  const double q = std::ldexp(1.0, -21);
  const int32_t close = curve({{{0, 1}, {0, 0}, {0, 0}}, {{1 + q, 1}, {0, 0}, {0, 0}}});
  const Result inside = analyse({1}, {close}, {1});
  ASSERT_EQ(inside.rc, 0);
  EXPECT_EQ(inside.counts, std::vector<int32_t>({0, 0, 0}));
  EXPECT_EQ(inside.per_chain, std::vector<int32_t>({0}));
}

TEST_F(Continuity, StraightArcsOfHigherDegreeAreMarkedUnlessAnEndStandsStill) {
  struct Case {
    const char* what;
    Arc middle;
    std::vector<int32_t> counts;
  };
  const std::vector<Case> cases = {
      {"straight, quadratic form", {{1, 1, 0}, {0, 0, 0}, {0, 0, 0}}, {0, 0, 1}},
      {"straight, linear form", {{1, 1}, {0, 0}, {0, 0}}, {0, 0, 0}},
      {"curved", {{1, 1, 0}, {0, 1, -1}, {0, 0, 0}}, {0, 2, 0}},
      {"straight with a stationary start", {{1, 0, 1}, {0, 0, 0}, {0, 0, 0}}, {0, 1, 0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const int32_t c = curve({{{0, 1}, {0, 0}, {0, 0}}, k.middle, {{2, 1}, {0, 0}, {0, 0}}});
    const Result r = analyse({1}, {c}, {1});
    ASSERT_EQ(r.rc, 0);
    EXPECT_EQ(r.counts, k.counts);
  }
  // The straight mark of a lone one-arc curve run backwards is the single
  // record (curve, 1, 4).
  const int32_t one = curve({{{0, 2, 0}, {0, 0, 0}, {0, 0, 0}}});
  const Result r = analyse({1}, {one}, {-1});
  ASSERT_EQ(r.rc, 0);
  EXPECT_EQ(r.counts, std::vector<int32_t>({0, 0, 1}));
  EXPECT_EQ(r.records, std::vector<int32_t>({1, 1, 4}));
}

TEST_F(Continuity, RecordsOfLaterChainsNumberTheirCurvesWithinTheSet) {
  const int32_t straight = curve({{{0, 2, 0}, {0, 0, 0}, {0, 0, 0}}});
  const int32_t lead = curve({{{5, -1}, {0, 0}, {0, 0}}});
  const int32_t defects = curve(corner_and_gap());
  const Result r = analyse({1, 2}, {straight, lead, defects}, {1, 1, 1});
  ASSERT_EQ(r.rc, 0);
  EXPECT_EQ(r.counts, std::vector<int32_t>({1, 1, 1}));
  EXPECT_EQ(r.per_chain, std::vector<int32_t>({1, 2}));
  EXPECT_EQ(r.records, std::vector<int32_t>({1, 1, 4, 3, 2, 2, 3, 3, 1}));
}

TEST_F(Continuity, LonelyLinesAndConicsGiveNothingAndRefusalsLeaveNoObject) {
  const int32_t l = line({0, 0, 0}, {1, 0, 0}, 1);
  const int32_t plane = m_.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const int32_t circle = m_.id(m_.geometry(m_.circle(plane, 0, 0, 1)));
  made_ += 3;
  for (int32_t alone : {l, circle}) {
    const Result r = analyse({1}, {alone}, {1});
    ASSERT_EQ(r.rc, 0);
    EXPECT_EQ(r.counts, std::vector<int32_t>({0, 0, 0}));
    EXPECT_EQ(r.per_chain, std::vector<int32_t>({0}));
  }
  // Lines in a chain are analysed in counting mode, refused in record mode.
  const int32_t next = line({1, 0, 0}, {0, 1, 0}, 1);
  const Result counted = analyse({2}, {l, next}, {1, 1}, 0);
  ASSERT_EQ(counted.rc, 0);
  EXPECT_EQ(counted.counts, std::vector<int32_t>({0, 0, 0}));

  const int32_t c = curve(corner_and_gap());
  struct Case {
    const char* what;
    std::vector<int32_t> sizes, curves, senses;
    int32_t status;
  };
  const std::vector<Case> cases = {
      {"a line in record mode", {2}, {c, next}, {1, 1}, 27},
      {"a conic beside another curve", {2}, {c, circle}, {1, 1}, 27},
      {"an unknown identifier in the second chain", {1, 1}, {c, 900000}, {1, 1}, 14},
      {"a plane among the curves", {2}, {c, m_.id(plane)}, {1, 1}, 27},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const Result r = analyse(k.sizes, k.curves, k.senses);
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.status, k.status);
  }
}

TEST_F(Continuity, MarksOfACurveRunBackwardsMoveToTheStoredNumbering) {
  // Marks on 4 arcs: a gap at 2, a break and a straight arc at 3, a
  // straight arc at 4; from the last: 4 -> straight at 1, 3 -> break at 1
  // (merged) and straight at 2, 2 -> gap at 2 (merged).
  const int32_t marks[] = {5, 2, 1, 5, 3, 6, 5, 4, 4};
  const int32_t count = 3, arcs = 4;
  int32_t out[12], written = -1;
  EXPECT_EQ(ytrepi(&count, marks, &arcs, &written, out), 0);
  EXPECT_EQ(std::vector<int32_t>(out, out + 3 * written), std::vector<int32_t>({5, 1, 6, 5, 2, 5}));
}

// The curve objects of the geometry library: reversal keeps the points, the
// derivative follows the curve and a reversed range swaps its arcs.
TEST_F(Continuity, ReversedCurveObjectsRunTheSameGeometryBackwards) {
  const std::vector<double> rec = kov::fx::curve_record(
      {{{0, 1}, {0, 0}, {0, 0}}, {{1, 0, 0}, {0, 1, 1}, {0, 0, 0}}});
  const std::vector<double> range = kov::fx::range_record(1, 0.25, 2, 0.5);
  std::vector<double> back(rec.size());
  double back_range[3];
  int32_t length = static_cast<int32_t>(rec.size()), status = -1;
  ASSERT_EQ(parvo(rec.data(), &length, range.data(), back.data(), back_range, &status), 0);
  const int32_t code = 247;
  int32_t object[2] = {0, 0};
  ASSERT_EQ(ypxbmc(&code, back.data(), &length, back_range, object, &status), 0);
  int32_t first = 0, last = 0, arcs = 0;
  double t0 = 0, t1 = 0;
  ASSERT_EQ(yprlel(object, &first, &last, &t0, &t1, &status), 0);
  EXPECT_EQ(std::vector<double>({double(first), double(last), t0, t1}), std::vector<double>({1, 2, 0.5, 0.75}));
  ASSERT_EQ(ysrnar(object, &arcs, &status), 0);
  EXPECT_EQ(arcs, 2);
  // Old arc 2 at t = 0.25 is new arc 1 at 0.75: (1, 0.3125), derivative
  // (0, -(1 + 2 * 0.25)).
  const int32_t arc = 1;
  const double t = 0.75;
  double pd[6];
  ASSERT_EQ(ypredv(object, &arc, &t, pd, &status), 0);
  EXPECT_EQ(std::vector<double>(pd, pd + 6), std::vector<double>({1, 0.3125, 0, 0, -1.5, 0}));
  const int32_t zero = 0;
  EXPECT_EQ(ypudel(object, &zero, &status), 0);
  // A bad record is refused before anything is made.
  const int32_t short_length = 1;
  EXPECT_EQ(ypxbmc(&code, back.data(), &short_length, back_range, object, &status), 1);
  EXPECT_EQ(status, 186);
}


// Each group of a face set is compared on its own: all faces agreeing or
// all differing is a consistent group.
TEST_F(Continuity, FaceSetGroupsAreOrientedGroupByGroup) {
  // Faces of a cube, two groups of two neighbours each, all oriented alike
  // by the library; the stored senses (1: +1) are compared group by group.
  const kov::fx::Solid cube = m_.cube();
  const int32_t x0 = cube.faces[0], x1 = cube.faces[1], y0 = cube.faces[2], y1 = cube.faces[3];
  const int32_t point = m_.point({0, 0, 0});
  struct Case {
    const char* what;
    std::array<int32_t, 4> faces;
    std::array<unsigned char, 4> stored;
    int32_t rc, answer, status;
  };
  const std::vector<Case> cases = {
      {"one group agrees, the other is all opposite", {x0, y0, x1, y1}, {1, 1, 0, 0}, 0, 0, 0},
      {"the first group half wrong", {x0, y0, x1, y1}, {1, 0, 1, 1}, 0, 2, 0},
      {"the second group half wrong", {x0, y0, x1, y1}, {1, 1, 0, 1}, 0, 2, 0},
      {"a group the library cannot orient (a face twice)", {x0, x0, x1, y1}, {1, 1, 1, 1}, 0, 1, 0},
      {"a group the library refuses (no face)", {point, y0, x1, y1}, {1, 1, 1, 1}, 1, 0, 186},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    std::vector<double> r59(2, 0.0);
    const int16_t halves[3] = {2, 2, 2};
    std::memcpy(r59.data(), halves, sizeof halves);
    std::memcpy(r59.data() + 1, k.stored.data(), 4);
    const int32_t set = m_.tree(253, 52,
                                {kov::fx::Son{k.faces[0]}, kov::fx::Son{k.faces[1]}, kov::fx::Son{k.faces[2]},
                                 kov::fx::Son{k.faces[3]}},
                                {kov::fx::Rec{59, r59}});
    const int32_t mode = 2, id = m_.id(set);
    int32_t answer = -9, status = -1;
    EXPECT_EQ(vorski(&mode, &id, &answer, &status), k.rc);
    EXPECT_EQ(status, k.status);
    if (k.rc == 0) {
      EXPECT_EQ(answer, k.answer);
    }
  }
  EXPECT_EQ(kov::topo::scripted_calls(), std::vector<std::string>{});
  made_ = static_cast<int32_t>(kov::cdb::table().size()) - elements_;
}


// Faces whose support the topology library splits into several pieces are
// counted; planes are passed over and scope 0 stops at the first face
// examined.
TEST_F(Continuity, FacesOnDiscontinuousSupportsAreCounted) {
  const int32_t surface = m_.surface(kov::fx::patchwork_record(1, 1, {kov::fx::flat_patch({0, 0, 0}, {1, 0, 0}, {0, 1, 0})}));
  const int32_t plane = m_.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  std::vector<int32_t> faces;
  for (int32_t support : {plane, surface, surface}) {
    faces.push_back(m_.element(6));
    ASSERT_TRUE(kov::cdb::set_support(faces.back(), support));
  }
  const int32_t volume = m_.tree(7, 0, {kov::fx::Son{faces[0]}, kov::fx::Son{faces[1]}, kov::fx::Son{faces[2]}});
  std::vector<double> r2(1, 0.0), r59(2, 0.0);
  const int16_t header[4] = {0, 0, 1, 0}, groups[2] = {1, 2};
  std::memcpy(r2.data(), header, sizeof header);
  std::memcpy(r59.data(), groups, sizeof groups);
  const unsigned char senses[2] = {1, 1};
  std::memcpy(r59.data() + 1, senses, sizeof senses);
  const int32_t set = m_.tree(253, 52, {kov::fx::Son{faces[1]}, kov::fx::Son{faces[2]}},
                              {kov::fx::Rec{2, r2}, kov::fx::Rec{59, r59}});
  const int32_t curve_set = m_.element(253, 51), point = m_.point({0, 0, 0});
  made_ = static_cast<int32_t>(kov::cdb::table().size()) - elements_;
  using kov::topo::Answer;
  struct Case {
    const char* what;
    int32_t element, scope;
    std::vector<Answer> pieces;
    int32_t count, calls, status;
  };
  const Answer two{0, 0, {11, 12}, {}}, one{0, 0, {11}, {}};
  const std::vector<Case> cases = {
      {"a volume, all faces", volume, 1, {two, one}, 1, 2, 0},
      {"a volume, the first face off a plane", volume, 0, {one}, 0, 1, 0},
      {"a face set of class 1", set, 1, {one, two}, 1, 2, 0},
      {"a surface", surface, 1, {two}, 1, 1, 0},
      {"a face on a plane", faces[0], 1, {}, 0, 0, 0},
      {"a failing split", surface, 1, {{1, 9, {}, {}}}, 0, 1, 4},
      {"a curve set", curve_set, 1, {}, 0, 0, 27},
      {"a point", point, 1, {}, 0, 0, 27},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    kov::topo::clear_script();
    for (const Answer& a : k.pieces) kov::topo::script("surlis", a);
    int32_t d[5] = {0, 0, 0, 0, 2}, count = -1, status = -1;
    const int32_t id = m_.id(k.element);
    EXPECT_EQ(fr2vco(&k.scope, &id, &count, nullptr, d, &status), 0);
    EXPECT_EQ(status, k.status);
    EXPECT_EQ(count, k.count);
    EXPECT_EQ(static_cast<int32_t>(kov::topo::scripted_calls().size()), k.calls);
    EXPECT_EQ(d[4], 3);
    if (k.element == curve_set) {
      EXPECT_EQ(kov::gm::get(kov::gm::kIntCount), 3);
      EXPECT_EQ(kov::gm::get(kov::gm::kIntFirst), id);
      EXPECT_EQ(kov::gm::get(kov::gm::kIntFirst + 2), 51);
    }
    if (d[0] != 0) detes(&d[0]);
  }
  kov::topo::clear_script();
}

}  // namespace
