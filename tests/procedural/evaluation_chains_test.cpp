// Candidate groups of an application described by the faces around their
// chains, and the helpers around the history walk: item kinds, the
// selector and join number of face entries, node labels, the solid of a
// point path and the mode of its path record.
#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "kov/gmacer.h"
#include "kov/lxsyscomd.h"
#include "kovevaluation.h"
#include "kovgeneration.h"
#include "kovlxgutil.h"
#include "kovsolidtree.h"
#include "kovtopology.h"
#include "evaluation_cube.h"
#include "solidtree_paths_support.h"
#include "toposcript.h"
#include "tracehook.h"

namespace {

using kov::test::traced;
using kov::test::traces;
using kov::topo::Answer;
using kov::topo::script;

// A 12-byte record of a chain table whose index names its first element.
std::array<int32_t, 3> chain_record(const int32_t* d, int32_t r) {
  const unsigned char* p = reinterpret_cast<unsigned char*>(data) + 12 * (static_cast<std::ptrdiff_t>(d[1]) + r - 2);
  return {kov::load<int32_t>(p, 0), kov::load<int32_t>(p, 4), kov::load<int32_t>(p, 8)};
}

struct Table {
  int32_t d[5] = {0, 1, 1, 0, -16};
  ~Table() {
    if (d[0] != 0) detes(&d[0]);
  }
};

class Chains : public kov::test::NodeTest {
 protected:
  void SetUp() override {
    NodeTest::SetUp();
    model.tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 1e-9});
    kov::topo::clear_script();
    traces().clear();
  }
  void TearDown() override {
    kov::topo::clear_script();
    kov::lxg::reset_solid_states();
    NodeTest::TearDown();
  }
  // The polyhedral solid generated from a unit cube node: one block of six
  // face entries (joins 3 to 8).
  int32_t generated_cube() {
    std::vector<double> r(16, 0.0);
    const double unit[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int k = 0; k < 9; ++k) r[6 + k] = unit[k];
    node = model.element(255, 3, {{14, r}});
    solid = generate(node);
    const int32_t two = 2;
    lecpa2(&solid, &two, &block);
    model.chain(122, solid, {block});
    sid = model.id(solid);
    supdtb(&sid);
    return solid;
  }
  // The topology reads face k of the solid on its chain of code 159.
  void chain_faces() {
    std::vector<int32_t> faces;
    for (int32_t k = 1; k <= 6; ++k) {
      int32_t f = 0;
      lecpa2(&block, &k, &f);
      faces.push_back(f);
    }
    model.chain(159, solid, {faces[0], faces[1], faces[2], faces[3], faces[4], faces[5]});
  }
  int32_t face(int32_t k) const {
    int32_t f = 0;
    lecpa2(&block, &k, &f);
    return model.id(f);
  }
  int32_t line(double x0, double x1, double y = 0.0) {
    return model.id(model.line({x0, y, 0}, {x1 > x0 ? 1.0 : -1.0, 0, 0}, 0.0, x1 > x0 ? x1 - x0 : x0 - x1));
  }
  // The cube's element lists stored by hand: its six faces, and curves each
  // between two face ordinals.
  void store_lists(const std::vector<std::array<int32_t, 3>>& curves) {
    std::vector<std::array<int32_t, 2>> a, c;
    for (const auto& [curve, f1, f2] : curves) {
      a.push_back({curve, f1});
      a.push_back({curve, f2});
    }
    for (int32_t k = 1; k <= 6; ++k) c.push_back({face(k), k});
    kov::test::store_pairs(sid, 306, a);
    kov::test::store_pairs(sid, 308, a);
    kov::test::store_pairs(sid, 309, c);
  }
  // The chain table as groups of member records.
  static std::vector<std::vector<std::array<int32_t, 3>>> groups_of(const int32_t* w) {
    std::vector<std::vector<std::array<int32_t, 3>>> out;
    for (int32_t r = 1; r <= w[3];) {
      const int32_t m = chain_record(w, r)[0];
      std::vector<std::array<int32_t, 3>> g;
      for (int32_t k = 1; k <= m; ++k) g.push_back(chain_record(w, r + k));
      out.push_back(g);
      r += m + 1;
    }
    return out;
  }
  int32_t node = 0, solid = 0, block = 0, sid = 0;
};

void around(std::initializer_list<int32_t> faces, std::initializer_list<int32_t> codes) {
  Answer a;
  a.integers.push_back(static_cast<int32_t>(faces.size()));
  a.integers.insert(a.integers.end(), faces);
  a.integers.insert(a.integers.end(), codes);
  script("ytfecv", a);
}
void reference(int32_t r1, int32_t r2) { script("sofaje", Answer{0, 0, {r1, r2, 0}, {}}); }

TEST_F(Chains, FacesAroundAGroupNotNamedByThePath) {
  generated_cube();
  const int32_t p = line(0, 1), q = line(1, 2);
  store_lists({{p, 2, 5}, {q, 2, 5}});
  Table items;
  // The path names faces 1 and 3 (ordinals given twice and with a 0): face
  // 1 around the chain adds nothing; faces 4 and 6 are described by their
  // reference pairs turned round.
  const int32_t ordinals[] = {3, 1, 0, 3}, nordinals = 4, groups[] = {2, p, q}, ngroups = 3;
  around({face(4), face(1), face(6)}, {1, 2, 2});
  reference(40, 7);
  reference(60, 9);
  int32_t w[5] = {0, 1, 1, 0, -12}, status = -1;
  const int32_t mode = 1;
  ASSERT_EQ(sochli(&mode, &sid, data, items.d, ordinals, &nordinals, groups, &ngroups, data, w, &status), 0)
      << status;
  EXPECT_EQ(groups_of(w), (std::vector<std::vector<std::array<int32_t, 3>>>{{{7, 40, 1}, {9, 60, 2}}}));
  EXPECT_EQ(w[4], -12);
  detes(&w[0]);
  // An empty group list: an empty table, success.
  const int32_t none = 0;
  ASSERT_EQ(sochli(&mode, &sid, data, items.d, ordinals, &nordinals, groups, &none, data, w, &status), 0);
  EXPECT_EQ(w[0], 0);
  EXPECT_EQ(w[3], 0);
}

TEST_F(Chains, RepeatedFacesByModeAndAReversedSmallestMember) {
  generated_cube();
  // p runs from x = 1 to 0 and is made first (the smallest member): in the
  // chain (q, p) it runs reversed, so every code is swapped.
  const int32_t p = line(1, 0), q = line(1, 2), r = line(5, 6);
  store_lists({{p, 2, 5}, {q, 2, 5}, {r, 3, 4}});
  struct Case {
    int32_t mode;
    std::vector<std::vector<std::array<int32_t, 3>>> expected;
  } cases[] = {
      // Mode 1 tells the two faces apart by their second word, mode 2 does
      // not; the second group keeps its own records.
      {1, {{{7, 40, 2}, {7, 41, 2}, {7, 42, 1}}, {{5, 50, 2}}}},
      {2, {{{7, 40, 2}, {7, 42, 1}}, {{5, 50, 2}}}},
  };
  for (const Case& c : cases) {
    Table items;
    const int32_t ordinals[] = {1, 2}, nordinals = 2, groups[] = {2, q, p, 1, r}, ngroups = 5;
    around({face(4), face(5), face(6)}, {1, 1, 2});
    reference(40, 7);
    reference(41, 7);
    reference(42, 7);
    around({face(1), face(6)}, {1, 2});
    reference(50, 5);
    int32_t w[5] = {0, 1, 1, 0, -12}, status = -1;
    ASSERT_EQ(sochli(&c.mode, &sid, data, items.d, ordinals, &nordinals, groups, &ngroups, data, w, &status), 0)
        << status;
    EXPECT_EQ(groups_of(w), c.expected) << c.mode;
    detes(&w[0]);
  }
}

TEST_F(Chains, Refusals) {
  generated_cube();
  const int32_t p = line(0, 1), q = line(1, 2);
  store_lists({{p, 2, 5}});
  Table items;
  const int32_t mode = 1, ordinals[] = {1, 2}, two = 2, one = 3, groups[] = {1, p, 0};
  int32_t w[5] = {0, 1, 1, 0, -12}, status = 0;
  // The faces around the chain refused (a failure injected): 27 at step
  // 21, the header-less table kept and every stack given back (the fixture
  // counts them).
  script("ytfecv", {1, 27, {}, {}});
  ASSERT_EQ(sochli(&mode, &sid, data, items.d, ordinals, &two, groups, &two, data, w, &status), 1);
  EXPECT_EQ(status, 27);
  EXPECT_TRUE(traced(27 + 21000, "SOCHLI"));
  EXPECT_EQ(w[3], 0);
  // A group whose count runs past the list.
  const int32_t long_group[] = {4, p, q};
  EXPECT_EQ(sochli(&mode, &sid, data, items.d, ordinals, &two, long_group, &one, data, w, &status), 1);
  EXPECT_EQ(status, 27);
  // A face ordinal the solid does not have.
  const int32_t far[] = {9, 1};
  EXPECT_EQ(sochli(&mode, &sid, data, items.d, far, &two, groups, &two, data, w, &status), 1);
  EXPECT_EQ(status, 256);
  // A member that is no item of the solid.
  const int32_t stray[] = {1, q};
  EXPECT_EQ(sochli(&mode, &sid, data, items.d, ordinals, &two, stray, &two, data, w, &status), 1);
  EXPECT_EQ(status, 256);
  if (w[0] != 0) detes(&w[0]);
  // Not a solid.
  const int32_t nothing = 999999;
  EXPECT_EQ(sochli(&mode, &nothing, data, items.d, ordinals, &two, groups, &two, data, w, &status), 1);
  EXPECT_EQ(status, 27);
  if (w[0] != 0) detes(&w[0]);
}

TEST_F(Chains, TheSelectionPicksTheGroupThatFitsThePathsPairs) {
  generated_cube();
  const int32_t p = line(0, 1), r = line(5, 6);
  store_lists({{p, 2, 5}, {r, 3, 4}});
  Table items;
  // Face pairs (1, 2) on the path; two candidate groups; the path recorded
  // the pair (7, 40) that only the group of r has around it.
  const int32_t t1[] = {1, 2}, n1 = 1, t2[] = {1, p, 1, r}, n2 = 4, t3[] = {7, 40}, n3 = 1, diff = 0;
  around({face(6)}, {1});
  reference(41, 7);
  around({face(4)}, {1});
  reference(40, 7);
  int32_t cd[5] = {0, 1, 0, 0, 2}, pd[5] = {0, 1, 0, 0, 2}, md[5] = {0, 1, 0, 0, 2}, rd[5] = {0, 1, 0, 0, 2};
  int32_t found = 0, code = 0, status = -1;
  ASSERT_EQ(soapp3(&solid, &sid, &diff, data, items.d, t1, &n1, t2, &n2, t3, &n3, data, cd, data, pd, data, md, data,
                   rd, &found, &code, &status),
            0)
      << status;
  EXPECT_EQ(found, 1);
  EXPECT_EQ(code, 1);
  ASSERT_EQ(rd[3], 1);
  EXPECT_EQ(kov::load<int32_t>(reinterpret_cast<unsigned char*>(data) + 4 * (static_cast<std::ptrdiff_t>(rd[1]) - 1), 0),
            r);
  // In chain mode 2 the second word is not compared: both groups fit.
  around({face(6)}, {1});
  reference(41, 7);
  around({face(4)}, {1});
  reference(40, 7);
  found = 0;
  ASSERT_EQ(soapp32(&solid, &sid, &diff, data, items.d, t1, &n1, t2, &n2, t3, &n3, data, cd, data, pd, data, md, data,
                    rd, &found, &code, &status),
            0)
      << status;
  EXPECT_EQ(found, 2);
  for (int32_t* d : {cd, pd, md, rd})
    if (d[0] != 0) detes(&d[0]);
}

// ---- Item kinds and face entries

TEST_F(Chains, ItemNumbersUpToTheFaceCountNameTheFacesOfTheGeneratedBlock) {
  // The cube as generated: its block on its chain 122 and no other chain.
  // Items 1 to 6 (the face count) are the block's faces in order, for the
  // item kinds and for the elements an item stands for; 7 is past them.
  generated_cube();
  Table items;
  for (int32_t k = 1; k <= 6; ++k) {
    int32_t kind = 0, element = 0, status = -1, stack = 0;
    EXPECT_EQ(soityp(&sid, &k, &kind, &element, &status), 0);
    EXPECT_EQ(status, 0) << k;
    EXPECT_EQ(kind, 1) << k;
    EXPECT_EQ(element, face(k)) << k;
    ASSERT_EQ(soitbr(&sid, &k, data, items.d, &stack, &status), 0) << k << " " << status;
    EXPECT_EQ(kov::test::stack_values(stack), (std::vector<int32_t>{face(k)})) << k;
    if (stack) finpil(&stack);
  }
}


TEST_F(Chains, ItemKindsAndTheFaceEntriesOfTheCube) {
  generated_cube();
  chain_faces();
  const int32_t p = line(0, 1);
  int32_t kind = 0, element = 0, status = -1;
  struct Case {
    int32_t item, kind, element;
  } cases[] = {{3, 1, face(3)}, {6 + face(2), 2, face(2)}, {6 + p, 3, p}};
  for (const Case& c : cases) {
    EXPECT_EQ(soityp(&sid, &c.item, &kind, &element, &status), 0);
    EXPECT_EQ(status, 0) << c.item;
    EXPECT_EQ(kind, c.kind) << c.item;
    EXPECT_EQ(element, c.element) << c.item;
  }
  // An element that is not there: kind 3 with the conversion's status.
  const int32_t gone = 6 + 999999;
  EXPECT_EQ(soityp(&sid, &gone, &kind, &element, &status), 0);
  EXPECT_EQ(kind, 3);
  EXPECT_NE(status, 0);
  EXPECT_EQ(soityp(&p, &gone, &kind, &element, &status), 0);
  EXPECT_EQ(status, 27);
  // Only a polyhedral solid (type 17) numbers items: type 27 is refused
  // before its faces are counted.
  const int32_t other = model.id(model.element(27));
  traces().clear();
  EXPECT_EQ(soityp(&other, &gone, &kind, &element, &status), 0);
  EXPECT_EQ(status, 27);
  EXPECT_EQ(kind, 0);
  EXPECT_TRUE(traced(2027, "SOITYP")) << kov::test::trace_dump();

  // Selectors and join numbers: one run reads the block once.
  const int32_t positions[] = {1, 1, 1}, entries[] = {2, 6, 1}, three = 3;
  int32_t selectors[3] = {}, joins[3] = {};
  EXPECT_EQ(sofrij(&solid, &three, positions, entries, selectors, joins, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ((std::vector<int32_t>(joins, joins + 3)), (std::vector<int32_t>{4, 8, 3}));
  EXPECT_EQ(selectors[0], selectors[1]);
  // The same from the record's first word.
  int32_t address = 0, words = 0;
  const int32_t two = 2;
  ASSERT_EQ(adres1(&block, &two, &address, &words), 0);
  const double* first = data + (static_cast<std::ptrdiff_t>(decale[8]) + address - 1);
  int32_t s = 0, j = 0;
  const int32_t one = 1, fifth = 5, seventh = 7;
  EXPECT_EQ(sofrel(first, &one, &fifth, &s, &j, &status), 0);
  EXPECT_EQ(j, 7);
  EXPECT_EQ(sofrel(first, &one, &seventh, &s, &j, &status), 1);
  EXPECT_EQ(status, 27);
  // An entry or a position beyond the solid's.
  // The run of one sub-volume is read by the record reader, whose refusal
  // is passed on.
  const int32_t beyond[] = {7}, second[] = {2};
  traces().clear();
  EXPECT_EQ(sofrij(&solid, &one, positions, beyond, selectors, joins, &status), 0);
  EXPECT_EQ(status, 27);
  EXPECT_EQ(traces(), (std::vector<std::pair<int32_t, std::string>>{{1027, "SOFREL"}, {4027, "SOFRIJ"}}));
  EXPECT_EQ(sofrij(&solid, &one, second, entries, selectors, joins, &status), 0);
  EXPECT_EQ(status, 27);
  // A copy of the block's record in a second block of the solid: two
  // sub-volumes. The positions are served in ascending runs; one the walk
  // has passed is not met again (27, step 2).
  int32_t block_type = 0, block_subtype = 0;
  lectyp(&block, &block_type, &block_subtype);
  const std::vector<double> record(first, first + words);
  const int32_t copy = model.element(block_type, block_subtype, {kov::fx::Rec{2, record}}), code = 0;
  int32_t first_son = 0, sons = 0;
  ASSERT_EQ(ajopar(&solid, &one, &code, &copy, &first_son, &sons, &status), 0);
  const int32_t ascending[] = {1, 2}, descending[] = {2, 1}, firsts[] = {1, 1};
  EXPECT_EQ(sofrij(&solid, &two, ascending, firsts, selectors, joins, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ((std::vector<int32_t>(joins, joins + 2)), (std::vector<int32_t>{3, 3}));
  traces().clear();
  EXPECT_EQ(sofrij(&solid, &two, descending, firsts, selectors, joins, &status), 0);
  EXPECT_EQ(status, 27);
  EXPECT_TRUE(traced(27 + 2000, "SOFRIJ")) << kov::test::trace_dump();
}

TEST_F(Chains, RecomputationSortsItemsAndRefusesWhatItCannotServe) {
  generated_cube();
  chain_faces();
  const int32_t p = line(0, 1);
  store_lists({{p, 2, 5}});
  Table items;
  const int32_t option = 0;
  int32_t results[2] = {-1, -1}, status = 0;
  // An item up to the face count is no face item.
  const int32_t low[] = {2}, one = 1;
  EXPECT_EQ(rsksol(&sid, low, &one, &option, data, items.d, results, &status), 1);
  EXPECT_EQ(status, 256);
  EXPECT_TRUE(traced(256 + 5000, "RSKSOL"));
  // Face items go to the face recomputation only, curve items to the curve
  // recomputation only (the cube's sub-volumes are not on their chain, so
  // each refuses: its refusal is the answer).
  struct Case {
    int32_t item, step;
    const char* called;
    const char* not_called;
  } cases[] = {{6 + face(4), 17, "SOSVRS ;", "SOSVRE ;"}, {6 + p, 19, "SOSVRE ;", "SOSVRS ;"}};
  for (const Case& c : cases) {
    traces().clear();
    EXPECT_EQ(rsksol(&sid, &c.item, &one, &option, data, items.d, results, &status), 1);
    ASSERT_NE(status, 0);
    EXPECT_TRUE(traced(status + 1000 * c.step, "RSKSOL")) << c.item;
    const auto by = [](const char* name) {
      for (const auto& t : traces())
        if (t.second == name) return true;
      return false;
    };
    EXPECT_TRUE(by(c.called)) << c.item;
    EXPECT_FALSE(by(c.not_called)) << c.item;
  }
}

// ---- Node labels, the solid of a path, the mode of a path record

TEST_F(Chains, NodeLabelsInTheSolidsHistory) {
  generated_cube();
  int32_t label = -1, status = -1;
  // The cube's node is the solid's only leaf: no step uses it.
  const int32_t nid = model.id(node);
  ASSERT_EQ(sofibr(&sid, &nid, &label, &status), 0) << status;
  EXPECT_EQ(label, 0);
  // Through a point path whose stack holds the solid.
  const int32_t path = point_path({solid, node}, {-5, 1, 3});
  ASSERT_EQ(sofibr(&path, &nid, &label, &status), 0) << status;
  EXPECT_EQ(label, 0);
  // A path without a polyhedral solid answers 1 without a status, its
  // step traced.
  const int32_t bare = point_path({node}, {-5, 1, 3});
  traces().clear();
  EXPECT_EQ(sofibr(&bare, &nid, &label, &status), 1);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(traced(9000, "SOFIBR")) << kov::test::trace_dump();
  // The solid of a path.
  int32_t found = 0;
  ASSERT_EQ(sofigr(&path, &found, &status), 0);
  EXPECT_EQ(found, sid);
  EXPECT_EQ(sofigr(&bare, &found, &status), 1);
  EXPECT_EQ(status, 27);
  EXPECT_TRUE(traced(27 + 6000, "SOFIGR"));
  const int32_t empty = point_path({}, {-5});
  EXPECT_EQ(sofigr(&empty, &found, &status), 1);
  EXPECT_TRUE(traced(27 + 2000, "SOFIGR"));
}

TEST_F(Chains, ModeOfAPathRecordKeepsTheRestAndTheElementsOwnWord) {
  kov::test::Words record;
  record.half(1, 1, 0).half(1, 2, 3).i32(1, 2, -6).i32(2, 1, 11).i32(3, 2, 22);
  const int32_t path = model.element(36, 0, {kov::fx::Rec{190, record.v()}});
  const int32_t id = model.id(path);
  int32_t own = 0;
  ASSERT_EQ(lecila(&path, &own), 0);
  kov::store<int32_t>(data + (static_cast<std::ptrdiff_t>(decale[8]) + own - 1), 0, 12345);
  const auto record_now = [&] {
    int32_t address = 0, words = 0;
    const int32_t kind = 190;
    adres1(&path, &kind, &address, &words);
    const double* p = data + (static_cast<std::ptrdiff_t>(decale[8]) + address - 1);
    std::vector<unsigned char> bytes(8 * static_cast<std::size_t>(words));
    std::memcpy(bytes.data(), p, bytes.size());
    return bytes;
  };
  int32_t status = -1;
  const int32_t two = 2;
  ASSERT_EQ(modefp(&id, &two, &status), 0);
  EXPECT_EQ(status, 0);
  const std::vector<double> changed = record.half(1, 1, 2).v();
  std::vector<unsigned char> expected(8 * changed.size());
  std::memcpy(expected.data(), changed.data(), expected.size());
  EXPECT_EQ(record_now(), expected);
  ASSERT_EQ(lecila(&path, &own), 0);
  EXPECT_EQ(kov::load<int32_t>(data + (static_cast<std::ptrdiff_t>(decale[8]) + own - 1), 0), 12345);
  // Mode 3, a path without record, an unknown identifier: 262, nothing
  // changed.
  const int32_t three = 3, bare = point_path({}, {-5}), nothing = 999999;
  for (const auto& [p, m] : {std::pair{id, three}, std::pair{bare, two}, std::pair{nothing, two}}) {
    EXPECT_EQ(modefp(&p, &m, &status), 1);
    EXPECT_EQ(status, 262);
  }
  EXPECT_EQ(record_now(), expected);
}

}  // namespace
