// The groups of a set's elements across its limits (itmlim, ytgrel): the
// faces around a limiting face of the cube, the faces beyond each end of a
// limiting edge, the curves beyond each end of a limiting curve.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "cdbtable.h"
#include "kov/lxsyscomd.h"
#include "kovconstructions.h"
#include "kovfixtures.h"
#include "kovlxsystem.h"
#include "poolcount.h"
#include "toporecords.h"
#define KOV_TRACEHOOK_READER
#include "tracehook.h"

using kov::fx::Model;
using kov::fx::verify;

namespace {

using Ids = std::vector<int32_t>;

int32_t* groups_base() { return static_cast<int32_t*>(static_cast<void*>(data)); }

struct Result {
  int32_t result = -1, status = -1;
  int32_t d[5] = {-1, -1, -1, -1, -1};
  std::vector<Ids> groups;  // each sorted
};

// itmlim on (identifier, side) limits; the groups read and the table freed.
Result limits(int32_t set, const std::vector<std::pair<int32_t, int32_t>>& lim, int32_t* set_out = nullptr) {
  Result r;
  std::vector<int32_t> matrix;
  for (auto [id, side] : lim) matrix.insert(matrix.end(), {id, side});
  const int32_t n = static_cast<int32_t>(lim.size());
  r.result = itmlim(&set, matrix.data(), &n, groups_base(), r.d, &r.status);
  if (set_out) *set_out = set;
  if (r.result == 0) {
    const int32_t* t = groups_base() + (r.d[1] - 1);
    int32_t at = 1;
    for (int32_t g = 0; g < t[0]; ++g) {
      Ids ids(t + at + 1, t + at + 1 + t[at]);
      std::sort(ids.begin(), ids.end());
      r.groups.push_back(ids);
      at += 1 + t[at];
    }
    EXPECT_EQ(at, r.d[3]);
    detes(&r.d[0]);
  }
  return r;
}

std::vector<int32_t> sons(int32_t e, int32_t code) {
  std::vector<int32_t> out;
  for (const auto& l : kov::cdb::find(e)->sons)
    if (l.code == code) out.push_back(l.son);
  return out;
}

bool has(const std::vector<int32_t>& v, int32_t x) { return std::find(v.begin(), v.end(), x) != v.end(); }

struct CubeModel : Model {
  kov::fx::Solid cube;
  int32_t volume = 0;
  CubeModel() {
    tolerance_set({1e-6, 1e-9, 1000.0, 1e-12, 1e-6});
    cube = Model::cube();
    volume = id(cube.volume);
  }
  // The identifiers of the cube's faces through a vertex that do not use
  // the edge, sorted.
  Ids faces_at(int32_t vertex, int32_t edge) {
    Ids out;
    for (int32_t f : cube.faces) {
      const std::vector<int32_t> es = sons(f, kov::topo::kEdgeLink);
      if (has(es, edge)) continue;
      for (int32_t e : es)
        if (has(sons(e, kov::topo::kVertexLink), vertex) && !has(out, id(f))) out.push_back(id(f));
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  // The faces sharing an edge with a face, sorted.
  Ids across(int32_t face) {
    Ids out;
    for (int32_t f : cube.faces) {
      if (f == face) continue;
      for (int32_t e : sons(f, kov::topo::kEdgeLink))
        if (has(sons(face, kov::topo::kEdgeLink), e) && !has(out, id(f))) out.push_back(id(f));
    }
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST(ItemLimits, AroundALimitingFaceLieTheFacesAcrossItsEdges) {
  CubeModel m;
  const int32_t tables = kov::test::pool_blocks(1);
  const int32_t bottom = m.cube.faces[0], top = m.cube.faces[1];
  Result r = limits(m.volume, {{m.id(bottom), 1}});
  ASSERT_EQ(r.result, 0) << kov::test::trace_dump();
  EXPECT_EQ(r.status, 0);
  ASSERT_EQ(r.groups.size(), 1u);
  EXPECT_EQ(r.groups[0], m.across(bottom));
  EXPECT_EQ(r.groups[0].size(), 4u);
  // One group a limit, in the limits' order; the groups of the top face
  // are those of the bottom one (the four sides).
  r = limits(m.volume, {{m.id(top), 1}, {m.id(bottom), 1}});
  ASSERT_EQ(r.groups.size(), 2u);
  EXPECT_EQ(r.groups[0], m.across(top));
  EXPECT_EQ(r.groups[1], m.across(bottom));
  // A face named as six limits: six groups, more than the room first
  // taken for the table (the table grows).
  r = limits(m.volume, std::vector<std::pair<int32_t, int32_t>>(6, {m.id(bottom), 1}));
  ASSERT_EQ(r.result, 0) << kov::test::trace_dump();
  ASSERT_EQ(r.groups.size(), 6u);
  for (const Ids& g : r.groups) EXPECT_EQ(g, m.across(bottom));
  // A set of two faces: the bottom's free edges come as their curves.
  const int32_t side = m.cube.faces[2];
  ASSERT_FALSE(m.across(side).empty());
  const int32_t skin = m.id(m.tree(13, 0, {kov::fx::Son{bottom, 0}, kov::fx::Son{side, 0}}));
  r = limits(skin, {{m.id(bottom), 1}});
  ASSERT_EQ(r.result, 0) << kov::test::trace_dump();
  ASSERT_EQ(r.groups.size(), 1u);
  Ids expected{m.id(side)};
  for (int32_t e : sons(bottom, kov::topo::kEdgeLink))
    if (!has(sons(side, kov::topo::kEdgeLink), e)) expected.push_back(m.id(e));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(r.groups[0], expected);
  EXPECT_EQ(kov::test::pool_blocks(1), tables);
  EXPECT_TRUE(verify().empty());
}

TEST(ItemLimits, BeyondEachEndOfALimitingEdgeLieTheFacesThere) {
  CubeModel m;
  const int32_t loose[2] = {m.id(m.line({5, 5, 5}, {1, 0, 0}, 0, 1)), 1};
  const int32_t tables = kov::test::pool_blocks(1);
  const int32_t edge = m.cube.edges[0];
  const std::vector<int32_t> ends = sons(edge, kov::topo::kVertexLink);
  ASSERT_EQ(ends.size(), 2u);
  const Ids at_start = m.faces_at(ends[0], edge), at_end = m.faces_at(ends[1], edge);
  ASSERT_EQ(at_start.size(), 1u);
  ASSERT_EQ(at_end.size(), 1u);
  ASSERT_NE(at_start, at_end);
  struct Case {
    int32_t side;
    Ids first, second;
  };
  for (const Case& c : {Case{1, at_start, at_end}, Case{2, at_end, at_start}}) {
    Result r = limits(m.volume, {{m.id(edge), c.side}});
    ASSERT_EQ(r.result, 0) << c.side << kov::test::trace_dump();
    ASSERT_EQ(r.groups.size(), 2u) << c.side;
    EXPECT_EQ(r.groups[0], c.first) << c.side;
    EXPECT_EQ(r.groups[1], c.second) << c.side;
  }
  // ytgrel with set 0 finds the set from the limit's one holder: a curve
  // that is no one's son has none (86).
  const int32_t rows = 2, id_row = 1, side_row = 2, one = 1, zero = 0;
  int32_t d[5] = {0, 0, 0, 0, 2}, status = -1;
  kov::test::traces().clear();
  EXPECT_EQ(ytgrel(&zero, &rows, &one, &id_row, &side_row, loose, groups_base(), d, &status), 1);
  EXPECT_EQ(status, 86);
  EXPECT_TRUE(kov::test::traced(100 * 86 + 11, "YTGREL;"));
  EXPECT_EQ(kov::test::pool_blocks(1), tables);
  EXPECT_TRUE(verify().empty());
}

TEST(ItemLimits, LimitsPartlyFacesAndPartlyEdgesOrMatchingNothing) {
  CubeModel m;
  const int32_t stranger = m.id(m.line({5, 5, 5}, {1, 0, 0}, 0, 1));
  const int32_t plane = m.id(m.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
  const int32_t tables = kov::test::pool_blocks(1);
  const int32_t bottom = m.id(m.cube.faces[0]), edge = m.id(m.cube.edges[5]);
  // ytgrel: no groups and no status.
  const int32_t rows = 2, id_row = 1, side_row = 2, two = 2;
  const int32_t mixed[4] = {bottom, 1, edge, 1};
  int32_t d[5] = {0, 0, 0, 0, 2}, status = -1;
  EXPECT_EQ(ytgrel(&m.volume, &rows, &two, &id_row, &side_row, mixed, groups_base(), d, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(std::vector<int32_t>(d, d + 5), (std::vector<int32_t>{0, 0, 0, 0, 2}));
  // itmlim refuses them rather than fail without a status.
  Result r = limits(m.volume, {{bottom, 1}, {edge, 1}});
  EXPECT_EQ(r.result, 1);
  EXPECT_EQ(r.status, 86);
  EXPECT_EQ(std::vector<int32_t>(r.d, r.d + 5), (std::vector<int32_t>{0, 0, 0, 0, 2}));
  // A limit that is nothing of the set, a set that is no set, a set that
  // cannot be found.
  kov::test::traces().clear();
  r = limits(m.volume, {{stranger, 1}});
  EXPECT_EQ(r.status, 86);
  EXPECT_TRUE(kov::test::traced(1000 + 86, "ITMLIM;"));
  r = limits(plane, {{bottom, 1}});
  EXPECT_EQ(r.status, 27);
  r = limits(999999, {{bottom, 1}});
  EXPECT_EQ(r.status, 27);
  EXPECT_TRUE(kov::test::traced(2000 + 27, "ITMLIM;"));
  EXPECT_EQ(kov::test::pool_blocks(1), tables);
  EXPECT_TRUE(verify().empty());
}

TEST(ItemLimits, ABlockGivesTheMemberHoldingTheFirstLimit) {
  CubeModel m;
  const int32_t top = m.cube.faces[1];
  const int32_t other = m.tree(13, 0, {kov::fx::Son{m.cube.faces[0], 0}});
  const int32_t block = m.element(254, 1);
  m.chain(122, block, {other, m.cube.volume});
  int32_t set = 0;
  Result r = limits(m.id(block), {{m.id(top), 1}}, &set);
  ASSERT_EQ(r.result, 0) << kov::test::trace_dump();
  EXPECT_EQ(set, m.volume);
  ASSERT_EQ(r.groups.size(), 1u);
  EXPECT_EQ(r.groups[0], m.across(top));
  // No member holds a face of another solid.
  const kov::fx::Solid second = m.Model::cube();
  r = limits(m.id(block), {{m.id(second.faces[0]), 1}});
  EXPECT_EQ(r.status, 27);
  EXPECT_TRUE(kov::test::traced(4000 + 27, "ITMLIM;"));
  EXPECT_TRUE(verify().empty());
}

TEST(ItemLimits, BeyondEachEndOfALimitingCurveLieTheOtherCurvesThere) {
  Model m;
  m.tolerance_set({1e-6, 1e-9, 1000.0, 1e-12, 1e-6});
  // A chain a, b, c of three lines and a loose one d: the set's stored
  // ordering.
  const int32_t a = m.line({0, 0, 0}, {1, 0, 0}, 0, 1), b = m.line({1, 0, 0}, {1, 0, 0}, 0, 1);
  const int32_t c = m.line({2, 0, 0}, {1, 0, 0}, 0, 1), dd = m.line({9, 9, 0}, {0, 1, 0}, 0, 1);
  std::vector<int32_t> ids{m.id(a), m.id(b), m.id(c), m.id(dd)};
  const int32_t n = 4, no = 0;
  const double tol = 1e-6;
  std::vector<double> record(5 + 3 * n + 5, 0.0);
  std::vector<int32_t> per_chain(n + 1), per_run(n + 1);
  int32_t chains = 0, runs = 0, kept = 0, valence = 0, ambiguity = 0, st = 0;
  ASSERT_EQ(ordfr1(&n, ids.data(), &tol, &no, record.data(), &chains, per_chain.data(), &runs, per_run.data(), &kept,
                   &valence, &ambiguity, &st),
            0);
  ASSERT_EQ(ambiguity, 0);
  const int32_t set = m.id(m.tree(253, 51, {kov::fx::Son{a, 0}, kov::fx::Son{b, 0}, kov::fx::Son{c, 0},
                                             kov::fx::Son{dd, 0}},
                                  {kov::fx::Rec{2, record}}));
  const int32_t stranger = m.id(m.line({5, 5, 5}, {1, 0, 0}, 0, 1));
  const int32_t tables = kov::test::pool_blocks(1);
  Result r = limits(set, {{ids[1], 1}});
  ASSERT_EQ(r.result, 0) << kov::test::trace_dump();
  ASSERT_EQ(r.groups.size(), 2u);
  EXPECT_EQ(r.groups[0].size(), 1u);
  EXPECT_EQ(r.groups[1].size(), 1u);
  Ids both{r.groups[0][0], r.groups[1][0]};
  std::sort(both.begin(), both.end());
  Ids ac{ids[0], ids[2]};
  std::sort(ac.begin(), ac.end());
  EXPECT_EQ(both, ac);
  // A side other than 1: end 2 alone.
  const Ids end2 = r.groups[1];
  r = limits(set, {{ids[1], 2}});
  ASSERT_EQ(r.groups.size(), 1u);
  EXPECT_EQ(r.groups[0], end2);
  // The loose curve: an empty group at each end.
  r = limits(set, {{ids[3], 1}});
  ASSERT_EQ(r.groups.size(), 2u);
  EXPECT_TRUE(r.groups[0].empty() && r.groups[1].empty());
  // A curve that is not in the set.
  r = limits(set, {{stranger, 1}});
  EXPECT_EQ(r.status, 86);
  EXPECT_EQ(kov::test::pool_blocks(1), tables);
  EXPECT_TRUE(verify().empty());
}

}  // namespace
