// Solid trees and the paths of solid nodes: the records of a generated
// cube's tree and of a placed copy of it, the path block kept on the solid
// and read back, the subtree of a node in the tree of the solid being
// evaluated, the re-attachment of a stored tree through version numbers,
// and the refusals with their statuses. Every test gives back its tables.
#include <cstring>
#include <vector>

#include "cdbtable.h"
#include "kov/lxsyscomd.h"
#include "kovevaluation.h"
#include "kovgeneration.h"
#include "kovsolidtree.h"
#include "solidtree_paths_support.h"
#define KOV_TRACEHOOK_READER
#include "tracehook.h"

namespace {

using kov::fx::Rec;

// Record i (from 1) of a tree of `units`-unit records at `first`.
struct View {
  const unsigned char* first;
  int units = 3;
  const unsigned char* rec(int i) const { return first + 8 * units * (i - 1); }
  int word(int i, int w) const { return kov::load<int16_t>(rec(i), 2u * (w - 1)); }
  int32_t half(int i, int u, int h) const { return kov::load<int32_t>(rec(i), 8u * (u - 1) + 4u * (h - 1)); }
  int32_t element(int i) const { return half(i, 3, 1); }
  int32_t matrix(int i) const { return half(i, 3, 2); }
};

// A tree descriptor (handle, index, capacity, count, kind) over dynar.
struct Tree {
  int32_t desc[5] = {0, 0, 0, 0, 3};
  View view() const { return View{dynar + 8 * desc[1], 3}; }
  int records() const { return desc[3] / 3; }
  ~Tree() {
    if (desc[0] != 0) detes(&desc[0]);
  }
};

// A table of `units`-unit records written word by word.
struct Table {
  std::vector<double> w;
  int units;
  Table(int n, int u = 3) : w(static_cast<size_t>(n * u), 0.0), units(u) {}
  unsigned char* rec(int i) { return reinterpret_cast<unsigned char*>(w.data()) + 8 * units * (i - 1); }
  Table& word(int i, int k, int v) {
    kov::store<int16_t>(rec(i), 2u * (k - 1), static_cast<int16_t>(v));
    return *this;
  }
  Table& half(int i, int u, int h, int32_t v) {
    kov::store<int32_t>(rec(i), 8u * (u - 1) + 4u * (h - 1), v);
    return *this;
  }
  int word_of(int i, int k) { return kov::load<int16_t>(rec(i), 2u * (k - 1)); }
  int32_t half_of(int i, int u, int h) { return kov::load<int32_t>(rec(i), 8u * (u - 1) + 4u * (h - 1)); }
};

const std::vector<double> kIdentity = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

class SolidTree : public kov::test::NodeTest {
 protected:
  void SetUp() override {
    NodeTest::SetUp();
    model.tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 1e-9});
  }
  void TearDown() override {
    int32_t none[5] = {0, 0, 0, 0, 3};
    const int32_t in = 2;
    soqarb(&in, none);
    NodeTest::TearDown();
  }
  // A CUBE node, placed by the identity.
  int32_t cube_node() { return kov::test::placed_cube_node(model); }
  static void version(int32_t element, int32_t first, int32_t second = 0) {
    kov::cdb::table()[element].version[0] = first;
    kov::cdb::table()[element].version[1] = second;
  }
  static int32_t build(int32_t element, Tree& tree, int32_t* matrices, bool with_matrices, int32_t* status) {
    const int32_t levels[8] = {};
    const int32_t with = with_matrices ? kov::kTrue : kov::kFalse, all = kov::kFalse, mask = 7,
                  expand = kov::kTrue;
    return sogarb(&element, nullptr, dynar, tree.desc, levels, dynar, matrices, &with, &all, &mask, &expand,
                  status);
  }
};

TEST_F(SolidTree, RecordsOfAGeneratedCube) {
  const int32_t node = cube_node();
  const int32_t solid = generate(node);
  version(solid, 41, 1);
  version(node, 42, 2);
  Tree tree;
  int32_t matrices[5] = {0, 0, 0, 0, 3}, status = -1;
  ASSERT_EQ(build(solid, tree, matrices, false, &status), 0);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(tree.records(), 2);
  const View t = tree.view();
  // The solid: two records in its subtree, one son added, class 0 and
  // hidden (it holds its block); the node: a leaf, a solid node of
  // placement class 3 (identity), its face count.
  EXPECT_EQ(t.word(1, 1), 2);
  EXPECT_EQ(t.word(1, 2), 1);
  EXPECT_EQ(t.word(1, 3) & 0x10F, 0x100);
  EXPECT_EQ(t.word(2, 1), 1);
  EXPECT_EQ(t.word(2, 3) & 0x7F, 3);
  EXPECT_EQ((t.word(2, 3) >> 12) & 3, 3);
  int32_t faces = 0, st = 0;
  solnsu(&node, &faces, &st);
  EXPECT_EQ(t.word(2, 4), faces);
  EXPECT_EQ(t.half(1, 2, 1), 41);
  EXPECT_EQ(t.half(2, 2, 1), 42);
  EXPECT_EQ(t.half(2, 2, 2), 2);
  EXPECT_EQ(t.element(1), solid);
  EXPECT_EQ(t.element(2), node);
  EXPECT_EQ(matrices[0], 0) << "no matrix table without matrices";
}

TEST_F(SolidTree, PlacedCopyCarriesItsMatrix) {
  const int32_t node = cube_node();
  const int32_t solid = generate(node);
  std::vector<double> placement = {1, 0, 0, 0, 1, 0, 0, 0, 1, 5, 0, 0};
  placement.resize(16, 0.0);
  const int32_t copy = model.element(28, 0, {Rec{2, placement}});
  ASSERT_TRUE(kov::cdb::set_reference(copy, solid));
  Tree tree;
  int32_t matrices[5] = {0, 0, 0, 0, 3}, status = -1;
  ASSERT_EQ(build(copy, tree, matrices, true, &status), 0);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(tree.records(), 3);
  const View t = tree.view();
  EXPECT_EQ(t.word(1, 1), 3);
  EXPECT_EQ(t.word(1, 3) & 15, 10);
  EXPECT_EQ(t.element(2), solid);
  EXPECT_EQ(t.element(3), node);
  // The copy's own record carries no matrix; what lies below it carries its
  // placement, stored once.
  EXPECT_EQ(t.matrix(1), 0);
  EXPECT_EQ(t.matrix(2), 1);
  EXPECT_EQ(t.matrix(3), 1);
  ASSERT_EQ(matrices[3], 12);
  const double* m = reinterpret_cast<const double*>(dynar) + matrices[1];
  EXPECT_EQ(std::vector<double>(m, m + 12), std::vector<double>(placement.begin(), placement.begin() + 12));
  detes(&matrices[0]);
}

TEST_F(SolidTree, NodeWordsOfSolidNodes) {
  const double c = 0.6, s = 0.8;
  struct Case {
    const char* what;
    int32_t kind;
    std::vector<double> placement;  // empty: no placement record
    int32_t low7, placement_class;
  } cases[] = {
      {"cube placed by the identity", 3, kIdentity, 3, 3},
      // Made without parameters: no placement record, the identity.
      {"cube without placement", 3, {}, 3, 3},
      {"rotated cylinder", 7, {c, s, 0, -s, c, 0, 0, 0, 1, 1, 2, 3}, 3, 1},
      {"cube scaled by 2", 3, {2, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0}, 3, 2},
      {"cube scaled unevenly", 3, {2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, 3, 0},
      {"fillet", 26, kIdentity, 3, 3},
  };
  for (const Case& k : cases) {
    // The data record carries the visual word that gives the opacity.
    const Rec data_record{14, {0.0, 0.0}};
    const int32_t node = k.placement.empty() ? model.element(255, k.kind, {data_record})
                                             : model.element(255, k.kind, {data_record, Rec{2, k.placement}});
    int32_t word = 0, status = -1;
    EXPECT_EQ(sotypp(&node, &word, &status), 0) << k.what;
    EXPECT_EQ(sotytf(&node, &word, &status), 0) << k.what;
    EXPECT_EQ(status, 0) << k.what;
    EXPECT_EQ(word & 0x7F, k.low7) << k.what;
    EXPECT_EQ((word >> 7) & 1, k.kind == 26 ? 1 : 0) << k.what;
    EXPECT_EQ((word >> 12) & 3, k.placement_class) << k.what;
  }
  // A fillet's low byte, a copy node's kind bits and its level 255.
  const int32_t fillet = model.element(255, 26, {Rec{14, {0.0}}}), copy = model.element(255, 20, {Rec{14, {0.0}}});
  kov::cdb::table()[copy].level = 255;
  int32_t word = 0, status = 0;
  sotypp(&fillet, &word, &status);
  EXPECT_EQ(word & 0xFF, 131);
  word = 0;
  sotypp(&copy, &word, &status);
  EXPECT_EQ(word & 0x7F, 19);
  EXPECT_EQ((word >> 14) & 1, 1);
  // A placement record too short to be one is refused.
  const int32_t broken = model.element(255, 3, {Rec{2, {1, 0, 0}}});
  EXPECT_EQ(sotytf(&broken, &word, &status), 1);
  EXPECT_EQ(status, 100);
}

TEST_F(SolidTree, CopyNodeExpandsItsStoredTree) {
  // A copy node whose stored list holds a tree of two records: their sizes
  // (2, 1) and version pairs; the copy's own record above them.
  kov::test::Words stored;
  stored.half(1, 1, 2);
  stored.half(2, 1, 2).i32(3, 1, 31).i32(3, 2, 1);
  stored.half(5, 1, 1).i32(6, 1, 32).i32(6, 2, 2);
  const int32_t copy = model.element(255, 20, {Rec{14, {0.0, 0.0}}, Rec{11, stored}});
  Tree tree;
  int32_t matrices[5] = {0, 0, 0, 0, 3}, status = -1;
  ASSERT_EQ(build(copy, tree, matrices, false, &status), 0);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(tree.records(), 3);
  const View t = tree.view();
  EXPECT_EQ((std::vector<int>{t.word(1, 1), t.word(2, 1), t.word(3, 1)}), (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(t.word(1, 3) & 0x7F, 19);
  EXPECT_EQ((std::vector<int32_t>{t.half(2, 2, 1), t.half(3, 2, 1)}), (std::vector<int32_t>{31, 32}));
  // Not re-attached: the stored records name no element yet.
  EXPECT_EQ(t.element(1), copy);
  EXPECT_EQ(t.element(2), 0);
  EXPECT_EQ(t.element(3), 0);
  // Without its stored list the copy cannot be expanded.
  const int32_t bare = model.element(255, 20, {Rec{14, {0.0, 0.0}}});
  Tree none;
  EXPECT_EQ(build(bare, none, matrices, false, &status), 1);
  EXPECT_EQ(status, 186);
}

TEST_F(SolidTree, TableOperations) {
  // Face numbering: counts (13, 1, 5) give first numbers (1, 14, 15).
  Table numbered(3);
  numbered.word(1, 1, 3).word(1, 4, 13).word(2, 1, 1).word(2, 4, 1).word(3, 1, 1).word(3, 4, 5);
  int32_t status = -1;
  EXPECT_EQ(sojarb(numbered.w.data(), &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ((std::vector<int>{numbered.word_of(1, 4), numbered.word_of(2, 4), numbered.word_of(3, 4)}),
            (std::vector<int>{1, 14, 15}));

  // Parents in a preorder tree of subtree sizes (4, 2, 1, 1); a record past
  // the tree is refused.
  Table sizes(4);
  const int s[4] = {4, 2, 1, 1};
  for (int i = 1; i <= 4; ++i) sizes.word(i, 1, s[i - 1]);
  std::vector<int32_t> parents;
  for (int32_t r = 1; r <= 4; ++r) {
    int32_t p = -1;
    EXPECT_EQ(soadfi(&r, sizes.w.data(), &p, &status), 0);
    parents.push_back(p);
  }
  EXPECT_EQ(parents, (std::vector<int32_t>{0, 1, 2, 1}));
  const int32_t past = 5;
  int32_t p = 0;
  EXPECT_EQ(soadfi(&past, sizes.w.data(), &p, &status), 1);
  EXPECT_EQ(status, 100);

  // A son table of 3 records spliced at record 2 of a 4-record working
  // tree: 6 records, the root's size 4 -> 6, the records after it moved.
  int32_t handle = 0, index = 0, capacity = 28;
  const int32_t kind = 3;
  ASSERT_EQ(altes(dynar, &kind, &capacity, &index, &handle), 0);
  Table main(4, 7);
  for (int i = 1; i <= 4; ++i) main.word(i, 1, s[i - 1]).half(i, 3, 1, 100 + i);
  std::memcpy(dynar + 8 * (index - 1), main.w.data(), 8 * main.w.size());
  Table sons(3, 7);
  sons.word(1, 1, 3).word(2, 1, 1).word(3, 1, 1).half(1, 3, 1, 102).half(2, 3, 1, 201).half(3, 3, 1, 202);
  const int32_t at = 2;
  EXPECT_EQ(sogref(dynar, &index, &handle, &capacity, &at, sons.w.data(), &status), 0);
  const View spliced{dynar + 8 * (index - 1), 7};
  EXPECT_EQ(spliced.word(1, 1), 6);
  std::vector<int32_t> elements;
  for (int i = 1; i <= 6; ++i) elements.push_back(spliced.element(i));
  EXPECT_EQ(elements, (std::vector<int32_t>{101, 102, 201, 202, 103, 104}));
  EXPECT_EQ(spliced.word(2, 1), 3);
  // Past the tree: refused.
  const int32_t beyond = 7;
  EXPECT_EQ(sogref(dynar, &index, &handle, &capacity, &beyond, sons.w.data(), &status), 1);
  EXPECT_EQ(status, 186);
  detes(&handle);
}

TEST_F(SolidTree, PathBlockStoredAndReadBack) {
  const int32_t node = cube_node();
  const int32_t solid = generate(node);
  const int32_t id = model.id(solid), one = 1;
  Tree first;
  int32_t status = -1;
  EXPECT_EQ(sogpth(&one, &solid, dynar, dynar, first.desc, &status), 0);
  ASSERT_EQ(status, 0);
  ASSERT_GE(first.records(), 2);
  const int n = first.records();
  EXPECT_EQ(first.view().element(1), solid);
  EXPECT_EQ(first.view().word(1, 4), 1) << "numbered by faces";
  // The block holds the tree with the first records' elements as
  // identifiers.
  const int32_t kind = 307;
  int32_t address = 0, length = 0, st = 0;
  ASSERT_EQ(adresb(&id, &kind, &address, &length, &st), 0);
  EXPECT_EQ(length, 3 * n);
  const View stored{decldm + 8 * (address - 1), 3};
  EXPECT_EQ(stored.element(1), id);
  EXPECT_EQ(stored.element(2), model.id(node));
  // Read again: the stored tree comes back, not a new build (a mark put in
  // the block shows through).
  kov::store<int16_t>(decldm + 8 * (address - 1) + 24, 6, static_cast<int16_t>(99));
  Tree again;
  EXPECT_EQ(sogpth(&one, &solid, dynar, dynar, again.desc, &status), 0);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(again.records(), n);
  EXPECT_EQ(again.view().word(2, 4), 99);
  EXPECT_EQ(again.view().element(1), solid);
  EXPECT_EQ(again.view().element(2), node);

  // The transfer's own refusals.
  const int32_t bad = 3, write = 2, unknown = 987654;
  Tree none;
  EXPECT_EQ(sogdab(&id, &bad, dynar, dynar, none.desc, &status), 0);
  EXPECT_EQ(status, 1);
  const int32_t bare = model.id(model.element(255, 3));
  EXPECT_EQ(sogdab(&bare, &one, dynar, dynar, none.desc, &status), 0);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(none.desc[0], 0);
  EXPECT_EQ(sogdab(&unknown, &write, dynar, dynar, first.desc, &status), 0);
  EXPECT_EQ(status, 5);
}

TEST_F(SolidTree, SubtreeOfTheSolidBeingEvaluated) {
  // The tree of the evaluated solid in `data`, by identifiers: five
  // records, the node at record 4 with first face 20 and a subtree of 2.
  const int32_t e[5] = {model.element(17), model.element(255, 3), model.element(255, 3), model.element(255, 3),
                        model.element(255, 3)};
  int32_t current[5] = {0, 0, 0, 0, 3};
  int32_t units = 15, index = 0;
  ASSERT_EQ(altes(data, &current[4], &units, &index, &current[0]), 0);
  current[1] = index - 1;
  current[2] = current[3] = 15;
  Table t(5);
  const int sizes[5] = {5, 1, 1, 2, 1}, first_faces[5] = {1, 7, 13, 20, 26};
  for (int i = 1; i <= 5; ++i) t.word(i, 1, sizes[i - 1]).word(i, 4, first_faces[i - 1]).half(i, 3, 1, model.id(e[i - 1]));
  std::memcpy(data + current[1], t.w.data(), 8 * t.w.size());
  const int32_t in = 2;
  soqarb(&in, current);
  int32_t copy[5];
  const int32_t out = 1;
  soqarb(&out, copy);
  EXPECT_EQ(std::vector<int32_t>(copy, copy + 5), std::vector<int32_t>(current, current + 5));

  Tree sub;
  int32_t status = -1;
  const int32_t two = 2;
  EXPECT_EQ(sogpth(&two, &e[3], dynar, dynar, sub.desc, &status), 0);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(sub.records(), 2);
  EXPECT_EQ(sub.view().word(1, 4), 1);
  EXPECT_EQ(sub.view().word(2, 4), 7);
  EXPECT_EQ(sub.view().element(1), e[3]);
  EXPECT_EQ(sub.view().element(2), e[4]);
  // A node the tree does not hold: 186, no table.
  const int32_t stranger = model.element(255, 3);
  Tree missing;
  EXPECT_EQ(sovarb(&stranger, dynar, nullptr, missing.desc, &status), 1);
  EXPECT_EQ(status, 186);
  EXPECT_EQ(missing.desc[0], 0);
  EXPECT_EQ(sogpth(&two, &stranger, dynar, dynar, missing.desc, &status), 0);
  EXPECT_EQ(status, 186);
  EXPECT_EQ(missing.desc[0], 0);
  detes(&current[0]);
}

TEST_F(SolidTree, RefusedBuilds) {
  const int32_t volm = model.element(255, 22, {Rec{2, kIdentity}});
  const int32_t text = model.element(9);
  struct Case {
    const char* what;
    int32_t element, status;
  } cases[] = {
      // A kind without face count: no tree, and the failure says so.
      {"VOLM node", volm, 186},
      {"no node class", text, 27},
      {"node kind outside the table", model.element(255, 555), 186},
  };
  for (const Case& c : cases) {
    Tree tree;
    int32_t matrices[5] = {0, 0, 0, 0, 3}, status = 0;
    EXPECT_EQ(build(c.element, tree, matrices, false, &status), 1) << c.what;
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_EQ(tree.desc[0], 0) << c.what;
    // The path: the same status, nothing stored, no table left.
    const int32_t one = 1;
    Tree path;
    EXPECT_EQ(sogpth(&one, &c.element, dynar, dynar, path.desc, &status), 0) << c.what;
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_EQ(path.desc[0], 0) << c.what;
    const int32_t id = model.id(c.element), kind = 307;
    int32_t address = 0, length = 0, st = 0;
    EXPECT_EQ(adresb(&id, &kind, &address, &length, &st), 1) << c.what;
  }
  // A VOLM node with its records: it has no face count, and its record
  // fails without a status of its own (the step alone is reported); the
  // path then says 186.
  const int32_t counted = model.element(255, 22, {Rec{2, kIdentity}, Rec{14, std::vector<double>(4, 0.0)}});
  std::vector<int16_t> record(4 * 7, 0);
  int32_t status = -1;
  kov::test::traces().clear();
  EXPECT_EQ(soinod(&counted, record.data(), nullptr, &status), 1);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(kov::test::traced(1, "SOINOD  "));
  Tree tree, path;
  int32_t matrices[5] = {0, 0, 0, 0, 3};
  EXPECT_EQ(build(counted, tree, matrices, false, &status), 1);
  EXPECT_EQ(status, 0);
  const int32_t one = 1;
  EXPECT_EQ(sogpth(&one, &counted, dynar, dynar, path.desc, &status), 0);
  EXPECT_EQ(status, 186);
  EXPECT_EQ(path.desc[0], 0);
}

TEST_F(SolidTree, VersionDictionaryAndNumbering) {
  // numdic on nothing.
  const int32_t key = 5, zero = 0;
  EXPECT_EQ(numdic(&key, nullptr, &zero), 0);
  // A set of four members, one temporary: the dictionary of the others,
  // sorted by version.
  const int32_t set = model.element(0, 32);
  const int32_t a = model.element(17), b = model.element(17), c = model.element(17), t = model.element(17, 0, {}, true);
  for (int32_t m : {a, b, c, t}) ASSERT_TRUE(kov::cdb::join_set(m, set));
  version(a, 12);
  version(b, 5);
  version(c, 9);
  version(t, 1);
  int32_t index = 0, capacity = 0, handle = 0, count = 0, status = -1;
  ASSERT_EQ(nummel(&set, dynar, &index, &capacity, &handle, &count, &status), 0);
  ASSERT_EQ(count, 3);
  const int32_t* pairs = reinterpret_cast<const int32_t*>(dynar) + (index - 1);
  EXPECT_EQ(std::vector<int32_t>(pairs, pairs + 6), (std::vector<int32_t>{5, b, 9, c, 12, a}));
  const int32_t nine = 9, ten = 10;
  EXPECT_EQ(numdic(&nine, pairs, &count), c);
  EXPECT_EQ(numdic(&ten, pairs, &count), 0);
  detes(&handle);
  EXPECT_EQ(nummel(&a, dynar, &index, &capacity, &handle, &count, &status), 1);
  EXPECT_EQ(status, 256);

  // A stored tree of three records re-attached under the set's key: the
  // members by their versions, an unknown version left at 0.
  int32_t address = 0;
  ASSERT_EQ(lecila(&set, &address), 0);
  kov::store<int32_t>(data + (decale[8] + address - 1), 4, 77);
  Table tree(3);
  tree.word(1, 1, 3).word(2, 1, 1).word(3, 1, 1);
  tree.half(1, 2, 1, 12).half(2, 2, 1, 5).half(3, 2, 1, 31);
  tree.half(1, 3, 1, 999).half(2, 3, 2, 4);
  const int32_t root = 77, units = 3;
  EXPECT_EQ(sorarb(&zero, &root, &units, reinterpret_cast<int32_t*>(tree.w.data()), nullptr, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ((std::vector<int32_t>{tree.half_of(1, 3, 1), tree.half_of(2, 3, 1), tree.half_of(3, 3, 1)}),
            (std::vector<int32_t>{a, b, 0}));
  EXPECT_EQ((std::vector<int32_t>{tree.half_of(1, 3, 2), tree.half_of(2, 3, 2), tree.half_of(3, 3, 2)}),
            (std::vector<int32_t>{0, 0, 0}));
}

}  // namespace
