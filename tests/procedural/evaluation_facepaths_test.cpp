// The stacks of a pair of face entries and the face path records of the
// entries of a sub-volume: a polyhedral solid whose sub-volume holds four
// faces, three of them touching along edges and one alone.
#include <array>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "kov/lxsyscomd.h"
#include "kovevaluation.h"
#include "kovtopology.h"
#include "solidtree_paths_support.h"
#include "toposcript.h"
#define KOV_TRACEHOOK_READER
#include "tracehook.h"

namespace {

using kov::test::make_stack;
using kov::test::stack_values;
using kov::test::Words;
using V = std::vector<int32_t>;

int32_t counts(int32_t first, int32_t second) { return (second << 16) | (first & 0xFFFF); }

class FacePaths : public kov::test::NodeTest {
 protected:
  void SetUp() override {
    NodeTest::SetUp();
    kov::test::traces().clear();
    solid = make_solid(true);
  }
  // The solid over a new sub-volume of four faces whose entries' selectors
  // 1 to 3 name new nodes; the solid's parameters are those nodes, or the
  // first alone.
  int32_t make_solid(bool all_nodes) {
    // Faces 1 to 3 share the edges a, b, c pairwise; face 4 has its own.
    const int32_t a = model.element(2), b = model.element(2), c = model.element(2), d = model.element(2);
    faces[0] = model.tree(13, 0, {{a}, {b}});
    faces[1] = model.tree(13, 0, {{a}, {c}});
    faces[2] = model.tree(13, 0, {{b}, {c}});
    faces[3] = model.tree(13, 0, {{d}});
    // Entries: 1 = (selector 1, join 0: face 1), 2 = (2, 0: faces 2 and 3),
    // 3 = (3, 0: face 4).
    Words r;
    r.half(1, 2, 3);
    r.half(6, 1, 3).half(6, 2, 1).half(7, 1, 1).half(7, 2, 0).i32(8, 1, 1);
    r.half(9, 1, 3).half(9, 2, 2).half(10, 1, 2).half(10, 2, 0).i32(11, 1, 2).i32(11, 2, 3);
    r.half(12, 1, 3).half(12, 2, 1).half(13, 1, 3).half(13, 2, 0).i32(14, 1, 4);
    sub = model.tree(254, 0, {{faces[0]}, {faces[1]}, {faces[2]}, {faces[3]}}, {{2, r}});
    for (int32_t& n : nodes) n = model.element(255, 3, {{14, std::vector<double>(16, 0.0)}});
    const int32_t made = all_nodes ? model.tree(17, 0, {{nodes[0]}, {nodes[1]}, {nodes[2]}})
                                   : model.tree(17, 0, {{nodes[0]}});
    model.chain(159, made, {sub});
    return made;
  }
  int32_t solid = 0, sub = 0;
  int32_t faces[4] = {}, nodes[3] = {};
};

// Whether the node's history path is served: one face path record asked
// for selector 2, join 0 (status := its status, stack := its path stack).
bool path_served(int32_t solid, int32_t* status, int32_t* stack) {
  const int32_t two = 2, none = 0;
  int32_t record[4] = {}, history[5] = {0, 1, 0, 0, 3}, list[5] = {0, 1, 0, 0, 2};
  const bool served = soijwa(&solid, &two, &none, history, data, data, list, record, status) == 0;
  for (int32_t* h : {history, list})
    if (h[0] != 0) detes(&h[0]);
  *stack = record[0];
  return served;
}

// Record k of a face path table.
V record_of(const int32_t* d, int32_t k) {
  V out;
  for (int32_t w = 0; w < 4; ++w)
    out.push_back(kov::load<int32_t>(data, 4 * (static_cast<std::size_t>(d[1]) - 1 + 4 * (k - 1) + w)));
  return out;
}

// Frees a face path table and the stacks of its records.
void free_table(int32_t* d) {
  for (int32_t k = 1; d[0] != 0 && k <= d[3]; ++k) {
    int32_t h = kov::load<int32_t>(data, 4 * (static_cast<std::size_t>(d[1]) - 1 + 4 * (k - 1)));
    finpil(&h);
  }
  if (d[0] != 0) detes(&d[0]);
}

TEST_F(FacePaths, SideFacesAndTheEntriesHoldingThem) {
  int32_t status = -1;
  // The lone face has no neighbour: no record, a table of none.
  int32_t d[5] = {-1, -1, -1, -1, -1};
  const int32_t one = 1, three = 3;
  ASSERT_EQ(soifor(&solid, &one, &three, data, d, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(d[3], 0);
  EXPECT_EQ(d[4], 2);
  free_table(d);
  // Both entries of a pair without neighbours: an empty path stack and a
  // reference stack of one counts word of two zeros.
  const int32_t lone[2] = {3, 3};
  int32_t path = 0, refs = 0;
  ASSERT_EQ(socadj(&solid, &one, lone, &path, &refs, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(stack_values(path), V{});
  EXPECT_EQ(stack_values(refs), V{counts(0, 0)});
  finpil(&path);
  finpil(&refs);
  // A solid without that sub-volume: the topology library's refusal.
  ASSERT_EQ(soifor(&solid, &three, &one, data, d, &status), 0);
  EXPECT_EQ(status, 27);
  EXPECT_TRUE(kov::test::traced(1027, "SOIFOR ;"));
  EXPECT_EQ(d[0], 0);
}

TEST_F(FacePaths, RecordsGiveBackWhatTheyTookWhenThePathFails) {
  // Every record asks the node's history path; where it cannot be had,
  // each routine gives back its tables and the stacks it made.
  const int32_t one = 1, two = 2, none = 0;
  int32_t d1[5], d2[5], d3[5], status = 0;
  int32_t stack = 0;
  // A solid whose parameters stop before the node that selector 2 names.
  solid = make_solid(false);
  ASSERT_FALSE(path_served(solid, &status, &stack));
  EXPECT_EQ(stack, 0);
  EXPECT_EQ(status, 27);
  EXPECT_TRUE(kov::test::traced(1000 + status, "SOIJWA;"));
  const int32_t code = status;
  // Each fails at its first record, after its lists were made.
  ASSERT_EQ(soifor(&solid, &one, &one, data, d1, &status), 0);
  EXPECT_EQ(status, code);
  EXPECT_TRUE(kov::test::traced(10000 + code, "SOIFOR ;"));
  EXPECT_EQ(d1[0], 0);
  ASSERT_EQ(soijnx(&solid, &one, &two, data, d3, &status), 0);
  EXPECT_EQ(status, code);
  EXPECT_TRUE(kov::test::traced(14000 + code, "SOIJNX ;"));
  EXPECT_EQ(d3[0], 0);
  // The entry of each neighbour of face 1 (faces 2 and 3: entry 2).
  for (int k = 0; k < 2; ++k) kov::topo::script("sofaje", {0, 0, {2, 0, 2}, {}});
  ASSERT_EQ(soijnv(&solid, &one, &one, &none, nullptr, data, d3, data, d1, data, d2, &status), 0);
  EXPECT_EQ(status, code);
  EXPECT_TRUE(kov::test::traced(14000 + code, "SOIJNV ;"));
  EXPECT_EQ(d1[0] + d2[0] + d3[0], 0);
  const int32_t selectors[2] = {1, 2}, joins[2] = {0, 0}, entries[2] = {1, 2};
  int32_t pair[4] = {-1, -1, -1, -1};
  ASSERT_EQ(soijcx(&solid, selectors, joins, pair, &status), 0);
  EXPECT_EQ(status, code);
  EXPECT_TRUE(kov::test::traced(1000 + code, "SOIJCX ;"));
  EXPECT_EQ((V{pair[0], pair[2]}), (V{0, 0}));
  const int32_t orientation[2] = {1, 1};
  ASSERT_EQ(soijcr(&solid, &one, &none, nullptr, orientation, entries, selectors, joins, pair, data, d1, data, d2,
                   &status),
            0);
  EXPECT_EQ(status, code);
  EXPECT_EQ(d1[0] + d2[0] + pair[0] + pair[2], 0);
  // A pair whose paths are served, and a face appended on the first side
  // (face 2) whose entry's path is not: the record's refusal, then the
  // routine's at the record step.
  const int32_t served[2] = {1, 1}, lone[2] = {1, 3};
  kov::topo::script("ytfecv", {0, 0, {1, model.id(faces[1]), 1}, {}});
  kov::test::traces().clear();
  ASSERT_EQ(soijcr(&solid, &one, &none, nullptr, orientation, lone, served, joins, pair, data, d1, data, d2,
                   &status),
            0);
  EXPECT_EQ(status, code);
  const std::vector<std::pair<int32_t, std::string>>& t = kov::test::traces();
  ASSERT_GE(t.size(), 2u) << kov::test::trace_dump();
  EXPECT_EQ(t[t.size() - 2], (std::pair<int32_t, std::string>{1000 + code, "SOIJWA;"})) << kov::test::trace_dump();
  EXPECT_EQ(t.back(), (std::pair<int32_t, std::string>{17000 + code, "SOIJCR ;"}));
  EXPECT_EQ(d1[0] + d2[0] + pair[0] + pair[2], 0);
  kov::topo::clear_script();
}

TEST_F(FacePaths, RecordsOfTheEntriesNextToAFaceEntry) {
  // Join numbers 0: each record's path is the son its selector names.
  const int32_t one = 1, two = 2, none = 0;
  int32_t d1[5], d2[5], d3[5], status = 0;
  int32_t stack = 0;
  if (!path_served(solid, &status, &stack)) GTEST_SKIP() << "the history path is not served yet";
  EXPECT_EQ(stack_values(stack), V{nodes[1]});
  finpil(&stack);
  const auto check = [&](const int32_t* d, std::vector<V> selectors_and_joins) {
    ASSERT_EQ(d[3], static_cast<int32_t>(selectors_and_joins.size()));
    for (int32_t k = 1; k <= d[3]; ++k) {
      const V r = record_of(d, k);
      EXPECT_EQ((V{r[2], r[3]}), selectors_and_joins[static_cast<std::size_t>(k - 1)]) << k;
      EXPECT_EQ(stack_values(r[0]), V{nodes[r[2] - 1]}) << k;
    }
  };
  // The neighbours of face 1 lie both in entry 2: one record.
  ASSERT_EQ(soifor(&solid, &one, &one, data, d1, &status), 0);
  ASSERT_EQ(status, 0);
  check(d1, {{2, 0}});
  free_table(d1);
  // Table 3 takes the first entry holding a face of entry 2, and the walk
  // stops there.
  ASSERT_EQ(soijnx(&solid, &one, &two, data, d3, &status), 0);
  ASSERT_EQ(status, 0);
  check(d3, {{2, 0}});
  free_table(d3);
  // Without other entries table 1 stays empty and table 2 holds the entry
  // of the neighbours (met twice, listed once).
  for (int k = 0; k < 2; ++k) kov::topo::script("sofaje", {0, 0, {2, 0, 2}, {}});
  ASSERT_EQ(soijnv(&solid, &one, &one, &none, nullptr, data, d3, data, d1, data, d2, &status), 0);
  ASSERT_EQ(status, 0);
  check(d3, {{1, 0}});
  check(d1, {});
  check(d2, {{2, 0}});
  for (int32_t* d : {d1, d2, d3}) free_table(d);
  const int32_t selectors[2] = {1, 3}, joins[2] = {0, 0};
  int32_t pair[4] = {};
  ASSERT_EQ(soijcx(&solid, selectors, joins, pair, &status), 0);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(stack_values(pair[0]), V{nodes[0]});
  EXPECT_EQ(stack_values(pair[2]), V{nodes[2]});
  // The faces on either side of face 1 next to entries 1 and 3: faces 2
  // (flag 2) and 3 (flag 1). The first orientation word -1 puts flag 2 on
  // side 1: entry 2 gives a record to each table, then the walk ends.
  finpil(&pair[0]);
  finpil(&pair[2]);
  kov::topo::script("ytfecv", {0, 0, {2, model.id(faces[1]), model.id(faces[2]), 2, 1}, {}});
  const int32_t entries[2] = {1, 3}, orientation[2] = {-1, 1}, chain[1] = {faces[0]};
  ASSERT_EQ(soijcr(&solid, &one, &one, chain, orientation, entries, selectors, joins, pair, data, d1, data, d2,
                   &status),
            0);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(stack_values(pair[0]), V{nodes[0]});
  check(d1, {{2, 0}});
  check(d2, {{2, 0}});
  for (int32_t* d : {d1, d2}) free_table(d);
  finpil(&pair[0]);
  finpil(&pair[2]);
  // The topology library extends the faces of the two entries: face 1,
  // which it also finds around the chain, is one of them and is not
  // sought again; faces 2 and 3 are appended.
  kov::topo::script("ytfecv", {0, 0, {3, model.id(faces[0]), model.id(faces[1]), model.id(faces[2]), 1, 2, 1}, {}});
  ASSERT_EQ(soijcr(&solid, &one, &one, chain, orientation, entries, selectors, joins, pair, data, d1, data, d2,
                   &status),
            0);
  ASSERT_EQ(status, 0);
  check(d1, {{2, 0}});
  check(d2, {{2, 0}});
  for (int32_t* d : {d1, d2}) free_table(d);
  finpil(&pair[0]);
  finpil(&pair[2]);
  kov::topo::clear_script();
}

// The face entry of a neighbour refused: the neighbours of the entry's
// faces (faces 2 and 3, the first two asked) and those of the other
// entries' faces (face 1, the third) report their own steps.
TEST_F(FacePaths, EntryOfANeighbourRefused) {
  const int32_t one = 1, others[1] = {2};
  struct Case {
    int32_t served, step;
  } cases[] = {{0, 17}, {2, 20}};
  for (const Case& c : cases) {
    for (int32_t k = 0; k < c.served; ++k) kov::topo::script("sofaje", {0, 0, {2, 0, 2}, {}});
    kov::topo::script("sofaje", {1, 27, {}, {}});
    kov::test::traces().clear();
    int32_t d1[5], d2[5], d3[5], status = 0;
    ASSERT_EQ(soijnv(&solid, &one, &one, &one, others, data, d3, data, d1, data, d2, &status), 0);
    EXPECT_EQ(status, 27) << c.step;
    EXPECT_TRUE(kov::test::traced(27 + 1000 * c.step, "SOIJNV ;")) << kov::test::trace_dump();
    EXPECT_EQ(d1[0] + d2[0] + d3[0], 0);
    kov::topo::clear_script();
  }
}

TEST_F(FacePaths, StacksOfAPairOfEntriesWithNeighbours) {
  const int32_t one = 1;
  int32_t status = -1, stack = 0;
  if (!path_served(solid, &status, &stack)) GTEST_SKIP() << "the history path is not served yet";
  finpil(&stack);
  // Face 1 has its neighbours in entry 2, face 4 none: one record on the
  // first side, whichever way round the pair comes. Its node is pushed, but
  // the record's join 0 is no face of that node: no face reference, and
  // both stacks are given back with the records.
  for (const auto& pair : {std::array<int32_t, 2>{1, 3}, std::array<int32_t, 2>{3, 1}}) {
    kov::test::traces().clear();
    int32_t path = -1, refs = -1;
    ASSERT_EQ(socadj(&solid, &one, pair.data(), &path, &refs, &status), 0);
    EXPECT_EQ(status, 27);
    EXPECT_TRUE(kov::test::traced(7027, "SOSCJF ;"));
    EXPECT_TRUE(kov::test::traced(27 + 1000 * (pair[0] == 1 ? 12 : 13), "SOCADJ ;")) << pair[0];
    EXPECT_EQ(path, 0);
    EXPECT_EQ(refs, 0);
  }
}

TEST_F(FacePaths, TableSplitByKeysOfASecondTable) {
  // Rows of two words keyed on the second; table 2 in the reverse order.
  const int32_t t1[] = {1, 10, 2, 20, 3, 30, 4, 40}, t2[] = {30, 0, 10, 0};
  const int32_t w = 2, rows1 = 4, k1 = 2, rows2 = 2, k2 = 1;
  int32_t od1[5], od2[5], status = -1;
  ASSERT_EQ(soutas(t1, &w, &rows1, &k1, t2, &w, &rows2, &k2, data, od1, data, od2, &status), 0);
  ASSERT_EQ(status, 0);
  EXPECT_EQ((V{od1[3], od1[4], od2[3], od2[4]}), (V{2, 3, 2, 3}));
  const auto rows = [](const int32_t* d) {
    V out;
    for (int32_t k = 0; k < 2 * d[3]; ++k)
      out.push_back(kov::load<int32_t>(data, 8 * (static_cast<std::size_t>(d[1]) - 1) + 4 * static_cast<std::size_t>(k)));
    return out;
  };
  EXPECT_EQ(rows(od1), (V{1, 10, 3, 30}));
  EXPECT_EQ(rows(od2), (V{4, 40, 2, 20}));
  detes(&od1[0]);
  detes(&od2[0]);
  // No key in common: table 1 empty, table 2 all rows reversed; width 0: 256.
  const int32_t one = 1, three = 3, none = 0;
  const int32_t keys[] = {5, 6, 7};
  ASSERT_EQ(soutas(keys, &one, &three, &one, t2, &one, &none, &one, data, od1, data, od2, &status), 0);
  EXPECT_EQ(od1[3], 0);
  ASSERT_EQ(od2[3], 3);
  for (int32_t k = 0; k < 3; ++k)
    EXPECT_EQ(kov::load<int32_t>(data, 4 * (static_cast<std::size_t>(od2[1]) - 1 + k)), 7 - k);
  detes(&od2[0]);
  ASSERT_EQ(soutas(keys, &none, &three, &one, t2, &one, &none, &one, data, od1, data, od2, &status), 0);
  EXPECT_EQ(status, 256);
  EXPECT_EQ(od1[0] + od2[0], 0);
}

class PairStacks : public kov::test::NodeTest {
 protected:
  // A cube node: face j has the face reference (10, j).
  int32_t cube() {
    std::vector<double> r(16, 0.0);
    return model.element(255, 3, {{14, r}});
  }
};

TEST_F(PairStacks, DescriptionOfAPairInCanonicalOrder) {
  const int32_t solid = model.element(17, 0), x = model.element(1, 0);
  const int32_t move = model.tree(28, 0, {{x}});
  const int32_t n1 = cube(), n2 = cube(), n3 = cube();
  ASSERT_LT(model.id(n1), model.id(n2));
  // Stack 1 leads to n2 and stack 2 to n1 (the base turns over); one record
  // of list 1 leads to n3.
  int32_t stack0 = make_stack({model.id(move)}), s1 = make_stack({n2}), s2 = make_stack({n1}), s3 = make_stack({n3});
  const int32_t pair[4] = {s1, 2, s2, 3}, joins[2] = {5, 7}, list1[4] = {s3, 1, 1, 6}, four = 4, zero = 0;
  const int32_t node = model.id(solid);
  int32_t path = 0, refs = 0, swap = 0, status = -1;
  ASSERT_EQ(socpil(&node, &stack0, pair, joins, list1, &four, nullptr, &zero, &path, &refs, &swap, &status), 0);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(swap, -1);
  EXPECT_EQ(stack_values(path),
            (V{model.id(move), model.id(x), node, model.id(n1), model.id(n2), model.id(n3)}));
  EXPECT_EQ(stack_values(refs), (V{1, counts(1, 0), 10, 4, 10, 3, 10, 5}));
  finpil(&path);
  finpil(&refs);
  // Without stack 0 and records: the solid, the two paths, switch 1, two
  // zero counts and the two references.
  const int32_t none = 0;
  ASSERT_EQ(socpil(&node, &none, pair, joins, nullptr, &zero, nullptr, &zero, &path, &refs, &swap, &status), 0);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(swap, -1);
  EXPECT_EQ(stack_values(path), (V{node, model.id(n1), model.id(n2)}));
  EXPECT_EQ(stack_values(refs), (V{1, counts(0, 0), 10, 4, 10, 3}));
  finpil(&path);
  finpil(&refs);
  // A top that is no solid node, an entry of stack 0 that names nothing:
  // refused, both stacks freed.
  int32_t bad = make_stack({x}), unknown = make_stack({999999});
  const int32_t bad_pair[4] = {bad, 0, s2, 3};
  const int32_t before = kov::test::pool_blocks(0);
  ASSERT_EQ(socpil(&node, &none, bad_pair, joins, nullptr, &zero, nullptr, &zero, &path, &refs, &swap, &status), 0);
  EXPECT_EQ(status, 27);
  EXPECT_TRUE(kov::test::traced(12027, "SOCPIL ;"));
  EXPECT_EQ(path + refs, 0);
  ASSERT_EQ(socpil(&node, &unknown, pair, joins, nullptr, &zero, nullptr, &zero, &path, &refs, &swap, &status), 0);
  EXPECT_EQ(status, 27);
  EXPECT_TRUE(kov::test::traced(19027, "SOCPIL ;"));
  EXPECT_EQ(kov::test::pool_blocks(0), before);
  for (int32_t h : {stack0, s1, s2, s3, bad, unknown}) finpil(&h);
}

TEST_F(PairStacks, LookupOfADescriptionMadeBefore) {
  // The base array: a stored description at 1..7 (path 3 words, references
  // 4), the one at hand at 11..18.
  int32_t table[5] = {0, 0, 0, 0, -28};
  const int32_t kind = -28;
  int32_t room = 3, index = 0;
  ASSERT_EQ(altes(data, &kind, &room, &index, &table[0]), 0);
  table[1] = index;
  table[2] = room;
  const auto store = [&](int32_t k, std::initializer_list<int32_t> w) {
    int32_t i = 0;
    for (int32_t v : w)
      kov::store<int32_t>(data, 28 * (static_cast<std::size_t>(index) - 1 + k - 1) + 4 * static_cast<std::size_t>(i++), v);
  };
  struct Case {
    V base;
    int32_t key[4];
    int32_t found, result;
  };
  const Case cases[] = {
      // First reference word 2 (below 10): the stored description is a
      // beginning of the one at hand, its first reference word left out.
      {{5, 6, 7, 2, 1, 2, 3, 0, 0, 0, 5, 6, 7, 8, 9, 1, 2, 3, 4}, {11, 4, 15, 5}, -1, 77},
      // From 10 on both must be equal in full: one path entry more is none.
      {{5, 6, 7, 12, 1, 2, 3, 0, 0, 0, 5, 6, 7, 8, 12, 1, 2, 3}, {11, 4, 15, 4}, 0, 0},
      {{5, 6, 7, 12, 1, 2, 3, 0, 0, 0, 5, 6, 7, 12, 1, 2, 3}, {11, 3, 14, 4}, -1, 77},
      // A description at hand shorter than the stored one does not match.
      {{5, 6, 7, 2, 1, 2, 3, 0, 0, 0, 5, 6, 2, 1, 2, 3}, {11, 2, 13, 4}, 0, 0},
  };
  for (const Case& c : cases) {
    table[3] = 1;
    store(1, {77, 1, 3, 4, 4, 0, 0});
    int32_t found = 5, result = 5;
    ASSERT_EQ(sofrcp(c.base.data(), c.key, data, table, &found, &result), 0);
    EXPECT_EQ(found, c.found) << c.key[1];
    EXPECT_EQ(result, c.result) << c.key[1];
  }
  // An empty table: nothing found, the lookup traced all the same.
  table[3] = 0;
  int32_t found = 5, result = 5;
  const int32_t key[4] = {1, 1, 1, 1}, base[1] = {0};
  ASSERT_EQ(sofrcp(base, key, data, table, &found, &result), 0);
  EXPECT_EQ((V{found, result}), (V{0, 0}));
  EXPECT_TRUE(kov::test::traced(0, "SOFRCP ;"));
  detes(&table[0]);
}

}  // namespace
