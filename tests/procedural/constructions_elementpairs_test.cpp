// Whether one entity lies on another within a mode's tolerance (gsdie2,
// gsdif2): points, lines and composites, the plane and dimension refusals,
// the face curve linked to a wire's geometry.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cdbtable.h"
#include "kov/gmacer.h"
#include "kovcdbentity.h"
#include "kovconstructions.h"
#include "kovfixtures.h"
#include "poolcount.h"

using kov::fx::Model;
using kov::fx::verify;

namespace {

// Tolerance 1 is 0.25, tolerance 2 is 0.5.
struct PairModel : Model {
  // Both tolerances are exact binary fractions, so a point at 0.5 or 0.25 sits precisely on the
  // limit. The cases below depend on this: the limit itself counts as lying on the entity, and the
  // least shrinking of it turns the answer round.
  PairModel() { tolerance_set({0.25, 0.5, 1000.0, 1e-12, 1e-6}); }
};

// Collects the integer parameters a refused call leaves in the shared gm words: the count is read
// first, then that many words from kIntFirst on. Read them right after the call under test,
// because the words are shared state.
std::vector<int32_t> int_params() {
  std::vector<int32_t> got;
  for (int k = 0; k < kov::gm::get(kov::gm::kIntCount); ++k) got.push_back(kov::gm::get(kov::gm::kIntFirst + k));
  return got;
}

TEST(ElementPairs, PointsCurvesAndTheModesTolerances) {
  PairModel m;
  const int32_t origin = m.point({0, 0, 0}), half = m.point({0.5, 0, 0}), quarter = m.point({0.25, 0, 0});
  const int32_t above = m.point({0.5, 0.3, 0});
  // x2 starts at x = 1 and runs back to 0, so it covers the same segment as x with the ends
  // exchanged.
  const int32_t x = m.line({0, 0, 0}, {1, 0, 0}, 0, 1), x2 = m.line({1, 0, 0}, {-1, 0, 0}, 0, 1);
  // longer covers 0 to 3, so x lies on it while its own far end is 2 away from x; the pair gives
  // different answers depending on which line is asked about.
  const int32_t y1 = m.line({0, 1, 0}, {1, 0, 0}, 0, 1), longer = m.line({0, 0, 0}, {1, 0, 0}, 0, 3);
  // A composite of two lines along x from 0 to 2.
  const int32_t a = m.line({0, 0, 0}, {1, 0, 0}, 0, 1), b = m.line({1, 0, 0}, {1, 0, 0}, 0, 1);
  // Duplicates a line's geometry, so that the composite is chained to elements of its own and a
  // and b keep theirs.
  auto copy = [&](int32_t wire) {
    const int32_t g = m.geometry(wire), yes = -1;
    int32_t c = 0, st = 0;
    EXPECT_EQ(dupels(&g, &yes, &c, &st), 0);
    return c;
  };
  const int32_t composite = m.element(12);
  m.chain(122, composite, {copy(a), copy(b)});
  // Its x of 1.5 falls in the second piece, which spans 1 to 2, and its offset of 0.1 is inside
  // the 0.5 of mode 1. A search that stopped at the first piece would find the nearest end more
  // than 0.5 away and answer 0.
  const int32_t on_second_piece = m.point({1.5, 0.1, 0});
  struct Case {
    const char* what;
    bool shrink;
    int32_t e1, e2, mode, answer;
  };
  const Case cases[] = {
      {"points the second tolerance apart, mode 1", false, origin, half, 1, 1},
      {"the same, shrunk by 1e-15", true, origin, half, 1, 0},
      {"points the second tolerance apart, mode 2 (first tolerance)", false, origin, half, 2, 0},
      {"points the first tolerance apart, mode 2", false, origin, quarter, 2, 1},
      {"the same, shrunk", true, origin, quarter, 2, 0},
      {"one point twice, mode 3", false, origin, origin, 3, 1},
      {"points apart, mode 4", false, origin, half, 4, 0},
      {"a point 0.3 off a line, mode 1", false, above, x, 1, 1},
      {"the same, mode 2", false, above, x, 2, 0},
      {"a line on a line run the other way, mode 3", false, x, x2, 3, 1},
      {"a line on a longer one, mode 1", false, x, longer, 1, 1},
      {"the longer one on the shorter: pass 2 fails, mode 3", false, x, longer, 3, 0},
      {"a line 1 away, mode 1", false, x, y1, 1, 0},
      {"a point on a composite's second piece", false, on_second_piece, composite, 1, 1},
  };
  const int32_t context = 0;
  // The baselines are taken after all fixtures exist, so any later difference comes from the calls
  // in the loop.
  const std::size_t elements = kov::cdb::table().size();
  const int32_t tables = kov::test::pool_blocks(1);
  for (const Case& c : cases) {
    // The calls take identifiers, whereas the case table holds element numbers.
    const int32_t i1 = m.id(c.e1), i2 = m.id(c.e2);
    int32_t answer = -1, status = -1;
    // Both variants share one argument list. With a distance of 0.5 against 0.5 less 1e-15 the
    // answer drops from 1 to 0, a step that doubles still resolve at this size.
    const int32_t r = c.shrink ? gsdif2(&context, &i1, &i2, &c.mode, &answer, &status)
                               : gsdie2(&context, &i1, &i2, &c.mode, &answer, &status);
    EXPECT_EQ(r, 0) << c.what;
    EXPECT_EQ(status, 0) << c.what;
    EXPECT_EQ(answer, c.answer) << c.what;
  }
  // The composite's temporary curve is erased with the geometry it owns:
  // nothing is left.
  EXPECT_EQ(kov::cdb::table().size(), elements);
  EXPECT_EQ(kov::test::pool_blocks(1), tables);
  EXPECT_TRUE(verify().empty());
}

TEST(ElementPairs, RefusalsOfKindsDimensionsAndModes) {
  PairModel m;
  const int32_t p = m.point({0, 0, 0}), q = m.point({1, 0, 0});
  // Two coordinates make this a point of a plane, the partner needed for the dimension refusal.
  const int32_t flat = m.element(80, 0, {{2, {1.0, 2.0}}});
  const int32_t line = m.line({0, 0, 0}, {1, 0, 0}, 0, 1);
  const int32_t volume = m.element(7);
  // The identifier has to be saved before mbueff erases the element, since it is what the refused
  // call is given later.
  const int32_t gone = m.point({2, 0, 0}), gone_id = m.id(gone);
  int32_t est = 0;
  ASSERT_EQ(mbueff(&gone, &est), 0);
  int32_t vt = 0, vs = 0;
  // The type and subtype are asked of the database, so the expected parameters of the refused kind
  // follow the fixture.
  giuuty(&volume, &vt, &vs);
  struct Case {
    const char* what;
    int32_t e1, e2, mode, status;
    std::vector<int32_t> params;
  };
  // For the curve and point refusals the parameters flag which entity is a curve: {1, 0} for curve
  // then point, {0, 1} for the reverse. For a bad mode the second parameter repeats the mode, and
  // 0 and 5 are the values just outside the accepted 1 to 4.
  const Case cases[] = {
      {"a curve on a point, mode 1", line, p, 1, 4911, {1, 0}},
      {"a curve and a point, mode 3", line, p, 3, 4912, {1, 0}},
      {"a point and a curve, mode 4", p, line, 4, 4912, {0, 1}},
      {"mode 0", p, q, 0, 8120, {4, 0, 0, 5}},
      {"mode 5", p, q, 5, 8120, {4, 5, 0, 5}},
      {"a plane point with a space point", flat, p, 1, 4607, {}},
      {"a kind not taken", volume, p, 1, 27, {m.id(volume), vt, vs}},
  };
  // An entity whose element is gone: not found (6).
  {
    const int32_t context = 0, one = 1, ip = m.id(p);
    int32_t answer = -1, status = -1;
    EXPECT_EQ(gsdie2(&context, &ip, &gone_id, &one, &answer, &status), 1);
    EXPECT_EQ(status, 6);
    EXPECT_EQ(int_params(), std::vector<int32_t>{gone_id});
  }
  const int32_t context = 0;
  for (const Case& c : cases) {
    const int32_t i1 = m.id(c.e1), i2 = m.id(c.e2);
    // Starting from -1 shows that a refusal writes the answer as 0 and does not leave it
    // untouched.
    int32_t answer = -1, status = -1;
    EXPECT_EQ(gsdie2(&context, &i1, &i2, &c.mode, &answer, &status), 1) << c.what;
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_EQ(answer, 0) << c.what;
    // An empty list means that the case makes no claim about the parameters.
    if (!c.params.empty()) {
      EXPECT_EQ(int_params(), c.params) << c.what;
    }
  }
  EXPECT_TRUE(verify().empty());
}

TEST(ElementPairs, AFaceCurveLinkedToAWiresGeometryLiesOnIt) {
  PairModel m;
  const int32_t line = m.line({0, 0, 0}, {1, 0, 0}, 0, 1);
  const int32_t plane = m.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const int32_t curve = m.element(249);
  kov::cdb::set_support(curve, plane);
  // The curve is chained to the line's geometry, not to the wire itself, so the relation has to be
  // found by going down from the wire.
  m.chain(124, m.geometry(line), {curve});
  const int32_t context = 0, il = m.id(line), ic = m.id(curve);
  // These two modes can answer from the link alone, which is why a curve without records still
  // gives 1 here.
  for (int32_t mode : {2, 4}) {
    int32_t answer = -1, status = -1;
    EXPECT_EQ(gsdie2(&context, &il, &ic, &mode, &answer, &status), 0) << mode;
    EXPECT_EQ(status, 0) << mode;
    EXPECT_EQ(answer, 1) << mode;
  }
  // Mode 1 asks the geometry: a face curve without records cannot be
  // sampled, and the geometry's refusal is passed up.
  const int32_t one = 1;
  int32_t answer = -1, status = -1;
  EXPECT_EQ(gsdie2(&context, &il, &ic, &one, &answer, &status), 1);
  EXPECT_NE(status, 0);
  EXPECT_EQ(answer, 0);
  // A line wire without its geometry: no first son (1997, error word 27).
  const int32_t bare = m.element(2), ib = m.id(bare), two = 2;
  EXPECT_EQ(gsdie2(&context, &ib, &ic, &two, &answer, &status), 1);
  EXPECT_EQ(status, 1997);
  EXPECT_EQ(kov::gm::get(kov::gm::kErrorWord), 27);
  EXPECT_TRUE(verify().empty());
}

}  // namespace
