// A solid rebuilt from a branch of its tree, the records copied between
// elements, the marks of a tree's top-level nodes, and the lookup of a
// point path equal to one about to be made.
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "cdbtable.h"
#include "kov/lxsyscomd.h"
#include "kovevaluation.h"
#include "kovlxgutil.h"
#include "evaluation_cube.h"
#include "solidtree_paths_support.h"
#define KOV_TRACEHOOK_READER
#include "tracehook.h"

namespace {

using kov::fx::Rec;
using kov::test::Words;

// A tree record of entries (subtree size, node word, mark).
struct Entry {
  int32_t size, word, mark;
};
std::vector<double> tree_of(const std::vector<Entry>& entries) {
  Words w(3 * entries.size());
  size_t u = 1;
  for (const Entry& e : entries) {
    w.half(u, 1, e.size).half(u, 3, e.word).half(u, 4, e.mark);
    u += 3;
  }
  return w;
}
std::vector<int32_t> marks_of(const std::vector<double>& tree) {
  std::vector<int32_t> out;
  for (size_t u = 0; u < tree.size(); u += 3) out.push_back(kov::load<int16_t>(&tree[u], 6));
  return out;
}

class Rebuild : public kov::test::CubeTest {
 protected:
  // The records of an element by kind.
  static std::map<int32_t, std::vector<double>> records(int32_t element) {
    std::map<int32_t, std::vector<double>> out;
    for (const auto& r : kov::cdb::table().at(element).records) {
      int32_t address = 0, length = 0;
      const int32_t kind = r.kind;
      adres1(&element, &kind, &address, &length);
      const double* first = data + (decale[8] + address - 1);
      out[kind] = std::vector<double>(first, first + length);
    }
    return out;
  }
  static size_t elements() { return kov::cdb::table().size(); }
  // A solid generated from a unit cube node, its block chained (122) with
  // the key of tree position 1, and the mark of a solid with blocks made
  // for its branches.
  int32_t cube() {
    const int32_t solid = unit_cube(), two = 2;
    lecpa2(&solid, &two, &block);
    model.chain(122, solid, {block});
    int32_t address = 0, st = 0;
    const Words key = Words(1).half(1, 1, 2).half(1, 2, 1);
    const int32_t eleven = 11, one = 1, flag = 0, k195 = 195, k224 = 224;
    const std::vector<double> key_words = key;
    ajodes(&block, &eleven, &one, key_words.data(), &flag, &address, &st);
    const double mark = 1.0, counts[2] = {3.5, -1.25};
    ajodes(&solid, &k195, &one, &mark, &flag, &address, &st);
    ajodes(&solid, &k224, &two, counts, &flag, &address, &st);
    return solid;
  }
  int32_t block = 0;
};

TEST_F(Rebuild, TopLevelNodesMarked) {
  struct Case {
    const char* what;
    std::vector<Entry> tree;
    std::vector<int32_t> marks;
  } cases[] = {
      {"one entry: nothing but the root's test", {{1, 0x11, 9}}, {9}},
      {"a set root: marked 1, entry 2 left", {{3, 0x2, 9}, {1, 0x11, 9}, {1, 0x11, 9}}, {1, 9, 2}},
      // Children of sizes 3 and 1: entries 2 and 5 marked, the subtree of
      // entry 2 numbered again from its old marks (1, 1 + 2, 3 + 9).
      {"children of sizes 3 and 1",
       {{5, 0x11, 7}, {3, 0x11, 8}, {1, 0x11, 9}, {1, 0x11, 10}, {1, 0x11, 11}},
       {7, 2, 3, 12, 2}},
  };
  for (const Case& c : cases) {
    std::vector<double> tree = tree_of(c.tree);
    int32_t status = -1;
    EXPECT_EQ(sojar0(tree.data(), &status), 0) << c.what;
    EXPECT_EQ(status, 0) << c.what;
    EXPECT_EQ(marks_of(tree), c.marks) << c.what;
  }
}

TEST_F(Rebuild, OneRecordCopied) {
  const std::vector<double> a{1.0, 2.0}, b{7.0, 8.0, 9.0};
  const int32_t with_a = model.element(18, 0, {Rec{224, a}}), with_b = model.element(18, 0, {Rec{224, b}});
  const int32_t bare = model.element(18), bare2 = model.element(18), target = model.element(18);
  const int32_t kind = 224;
  struct Case {
    const char* what;
    int32_t target, source;
    bool present;
    std::vector<double> words;
  } cases[] = {
      {"onto an element without it", target, with_a, true, a},
      {"over a longer record", with_b, with_a, true, a},
      {"from a source without it: deleted", target, bare, false, {}},
      {"neither has it", bare2, bare, false, {}},
  };
  for (const Case& c : cases) {
    int32_t status = -1;
    EXPECT_EQ(pucrep2(&c.target, &c.source, &kind, &status), 0) << c.what;
    EXPECT_EQ(status, 0) << c.what;
    const auto got = records(c.target);
    ASSERT_EQ(got.count(224) == 1, c.present) << c.what;
    if (c.present) {
      EXPECT_EQ(got.at(224), c.words) << c.what;
    }
  }
  EXPECT_EQ(records(with_a).at(224), a) << "the source keeps its record";
}

TEST_F(Rebuild, RebuiltSolidHoldsTheBlockOfItsBranch) {
  const int32_t solid = cube();
  const auto before = records(block);
  int32_t rebuilt = 0, status = -1;
  const int32_t branch = 1;
  ASSERT_EQ(soloso(&solid, &branch, &rebuilt, &status), 0);
  EXPECT_EQ(status, 0);
  ASSERT_NE(rebuilt, 0);
  int32_t type = 0, subtype = 0;
  lectyp(&rebuilt, &type, &subtype);
  EXPECT_EQ(type, 17);
  // The solid's record 224 came along; its block chain holds one block
  // equal to the generated one but for the key.
  EXPECT_EQ(records(rebuilt).at(224), records(solid).at(224));
  const int32_t code = 122, zero = 0;
  int32_t copy = 0, next = 0;
  ASSERT_EQ(lecchn(&code, &rebuilt, &zero, &copy), 0);
  EXPECT_NE(lecchn(&code, &rebuilt, &copy, &next), 0) << "one block";
  lectyp(&copy, &type, &subtype);
  EXPECT_EQ(type, 254);
  auto expected = before;
  expected.erase(11);
  EXPECT_EQ(records(copy), expected);
  int32_t n = 0, m = 0;
  lectp0(&block, &n);
  lectp0(&copy, &m);
  EXPECT_EQ(m, n);
  for (int32_t k = 1; k <= n; ++k) {
    int32_t a = 0, b = 0;
    lecpa2(&block, &k, &a);
    lecpa2(&copy, &k, &b);
    EXPECT_EQ(a, b) << k;
  }
  // The new solid holds the solid's construction, its sons but its block,
  // with their codes and in their order, so that the selectors of the
  // block's face entries name the same nodes on it.
  const auto sons_of = [](int32_t element) {
    int32_t n = 0, count = 0;
    lectp0(&element, &n);
    std::vector<int32_t> codes(static_cast<size_t>(n)), sons(static_cast<size_t>(n));
    if (n > 0) lectp2(&element, &count, codes.data(), sons.data());
    std::vector<std::pair<int32_t, int32_t>> out;
    for (size_t k = 0; k < sons.size(); ++k) out.emplace_back(codes[k], sons[k]);
    return out;
  };
  std::vector<std::pair<int32_t, int32_t>> construction;
  for (const auto& [link, son] : sons_of(solid))
    if (son != block) construction.emplace_back(link, son);
  ASSERT_EQ(construction.size(), 1u);
  EXPECT_EQ(construction[0].second, node);
  EXPECT_EQ(sons_of(rebuilt), construction);
  // Its one block is the duplicate.
  const int32_t blocks = -1, first_block = 0;
  int32_t walked = 0, end = 0, st = 0;
  ASSERT_EQ(sofrsa(&rebuilt, &blocks, &first_block, &walked, &end, &st), 0);
  EXPECT_EQ(walked, copy);
  ASSERT_EQ(sofrsa(&rebuilt, &blocks, &walked, &walked, &end, &st), 0);
  EXPECT_EQ(end, 1);
  // The solid's tree is the current tree, its top-level node marked 2.
  int32_t current[5] = {};
  const int32_t out = 1, in = 2;
  soqarb(&out, current);
  ASSERT_NE(current[0], 0);
  const unsigned char* first = reinterpret_cast<unsigned char*>(data) + 8 * static_cast<std::ptrdiff_t>(current[1]);
  const int32_t entries = kov::load<int16_t>(first, 0);
  EXPECT_EQ(current[3], 3 * entries);
  ASSERT_GE(entries, 2);
  EXPECT_EQ(kov::load<int16_t>(first, 24 + 6), 2);
  detes(&current[0]);
  int32_t none[5] = {0, 0, 0, 0, 3};
  soqarb(&in, none);
}

// The tree of a solid laid out for a rebuild: the marks of its plain
// nodes cleared, unless they lie in the subtree of a hidden polyhedral
// solid, which is skipped.
TEST_F(Rebuild, TreeLaidOutWithTheMarksOfItsNodesCleared) {
  // Word 4 of each tree record of the element.
  const auto laid = [](int32_t element, bool rebuild) {
    int32_t tree[5] = {0, 0, 0, 0, 3}, matrices[5] = {0, 0, 0, 0, 3}, st = -1;
    const int32_t levels[8] = {}, off = kov::kFalse, mask = 7;
    double unused[12];
    const int32_t answer = rebuild ? souarb(&element, nullptr, data, tree, levels, unused, matrices, &off, &off,
                                            &mask, &off, &st)
                                   : sogarb(&element, nullptr, data, tree, levels, unused, matrices, &off, &off,
                                            &mask, &off, &st);
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(st, 0);
    const unsigned char* first = reinterpret_cast<unsigned char*>(data) + 8 * static_cast<std::ptrdiff_t>(tree[1]);
    std::vector<int32_t> words;
    for (int32_t r = 0; r < kov::load<int16_t>(first, 0); ++r) words.push_back(kov::load<int16_t>(first, 24u * r + 6));
    if (tree[0] != 0) detes(&tree[0]);
    if (matrices[0] != 0) detes(&matrices[0]);
    return words;
  };
  // The generated cube holds its block: the solid is hidden, its subtree
  // skipped. A solid over the same node alone is shown: the node's mark
  // (its face count) is cleared.
  const int32_t hidden = unit_cube(), shown = model.element(17);
  const int32_t one = 1, code = 6;
  int32_t first = 0, count = 0, st = 0;
  ASSERT_EQ(ajopar(&shown, &one, &code, &node, &first, &count, &st), 0);
  struct Case {
    const char* what;
    int32_t solid;
    bool cleared;
  } cases[] = {{"hidden", hidden, false}, {"shown", shown, true}};
  for (const Case& c : cases) {
    const std::vector<int32_t> built = laid(c.solid, false), rebuilt = laid(c.solid, true);
    ASSERT_EQ(built.size(), 2u) << c.what;
    EXPECT_NE(built[1], 0) << c.what;
    EXPECT_EQ(rebuilt, c.cleared ? (std::vector<int32_t>{built[0], 0}) : built) << c.what;
  }
}

TEST_F(Rebuild, BranchesWithoutABlockOrAKey) {
  const int32_t solid = cube();
  const size_t count = elements();
  // The branch's block carries the key of another position: no block was
  // made for the branch; success, nothing made.
  const Words key = Words(1).half(1, 1, 2).half(1, 2, 5);
  const std::vector<double> key_words = key;
  const int32_t k11 = 11, one = 1, flag = 0;
  int32_t address = 0, rebuilt = -1, status = -1, found = -1;
  ASSERT_EQ(moddes(&block, &k11, &one, key_words.data(), &flag, &address, &status), 0);
  EXPECT_EQ(soupfd(&solid, &one, &found, &status), 0);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(soloso(&solid, &one, &rebuilt, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(rebuilt, 0);
  EXPECT_EQ(elements(), count);
  // A position the solid's history does not hold.
  const int32_t absent = 2;
  kov::test::traces().clear();
  EXPECT_EQ(soupfd(&solid, &absent, &found, &status), 1);
  EXPECT_EQ(status, 186);
  EXPECT_TRUE(kov::test::traced(4186, "SOUPFD ;"));
  // A solid without the mark has no earlier blocks at all.
  const int32_t k195 = 195;
  ASSERT_EQ(supdes(&solid, &k195, &flag, &status), 0);
  EXPECT_EQ(soupfd(&solid, &one, &found, &status), 0);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(status, 0);
  // A marked solid without its key record: any failure is 27, and what
  // was made is gone.
  double mark = 1.0;
  ajodes(&solid, &k195, &one, &mark, &flag, &address, &status);
  ASSERT_EQ(supdes(&solid, &k11, &flag, &status), 0);
  kov::test::traces().clear();
  EXPECT_EQ(soloso(&solid, &one, &rebuilt, &status), 1);
  EXPECT_EQ(status, 27);
  EXPECT_EQ(rebuilt, 0);
  EXPECT_TRUE(kov::test::traced(1027, "SOLOSO;"));
  EXPECT_EQ(elements(), count);
}

class PointPaths : public kov::test::NodeTest {
 protected:
  void TearDown() override {
    kov::cdb::set_ges_word(kov::cdb::ges_at::kCurrentSet, 0);
    NodeTest::TearDown();
  }
  // A point path over the elements with its record 190: K, the path kind
  // and the reference entries; a member of the set.
  int32_t path(int32_t set, const std::vector<int32_t>& elements, int32_t kind, const std::vector<int32_t>& refs) {
    Words r(1 + elements.size() + refs.size());
    r.half(1, 2, static_cast<int32_t>(elements.size() + refs.size())).i32(1, 2, kind);
    for (size_t k = 0; k < refs.size(); ++k) r.i32(elements.size() + k + 2, 2, refs[k]);
    const int32_t p = model.element(36, 0, {Rec{190, r}});
    for (int32_t e : elements) {
      const int32_t n = 1, code = 0;
      int32_t first = 0, count = 0, status = 0;
      ajopar(&p, &n, &code, &e, &first, &count, &status);
    }
    kov::cdb::join_set(p, set);
    return model.id(p);
  }
};

TEST_F(PointPaths, AnEqualPathFound) {
  const int32_t set = model.element(0, 32), solid = model.element(17), node = model.element(255, 3);
  kov::cdb::join_set(solid, set);
  kov::cdb::join_set(node, set);
  const int32_t s = model.id(solid), n = model.id(node);
  const int32_t other_kind = path(set, {solid, node}, -6, {10, 1});
  const int32_t more_refs = path(set, {solid, node}, -5, {10, 1, 4});
  const int32_t no_refs = path(set, {solid, node}, -5, {});
  const int32_t other_node = path(set, {solid, solid}, -5, {10, 1});
  const int32_t equal = path(set, {solid, node}, -5, {10, 1});
  (void)other_kind, (void)more_refs, (void)other_node;
  const int32_t stack = kov::test::make_stack({s, n}), refs = kov::test::make_stack({10, 1});
  const int32_t none = 0, five = -5, three = -3;
  struct Case {
    const char* what;
    const int32_t* refs;
    const int32_t* kind;
    int32_t found;
  } cases[] = {
      {"same elements, kind and references", &refs, &five, equal},
      {"no reference stack: a path without references", &none, &five, no_refs},
      {"no reference stack given at all", nullptr, &five, no_refs},
      {"a kind no path has", &refs, &three, 0},
  };
  for (const Case& c : cases) {
    int32_t found = -1, status = -1;
    EXPECT_EQ(recpt1(&stack, c.refs, c.kind, &found, &status), 0) << c.what;
    EXPECT_EQ(status, 0) << c.what;
    EXPECT_EQ(found, c.found) << c.what;
  }
  // Found through the model's current set when the solid is in none.
  kov::cdb::join_set(solid, 0);
  kov::cdb::set_ges_word(kov::cdb::ges_at::kCurrentSet, set);
  int32_t found = -1, status = -1;
  EXPECT_EQ(recpt1(&stack, &refs, &five, &found, &status), 0);
  EXPECT_EQ(found, equal);
  int32_t stacks[2] = {stack, refs};
  for (int32_t& h : stacks) finpil(&h);
}

TEST_F(PointPaths, NoPathsOrBadStacks) {
  const int32_t solid = model.element(17), s = model.id(solid);
  const int32_t stack = kov::test::make_stack({s}), five = -5;
  int32_t found = -1, status = -1;
  EXPECT_EQ(recpt1(&stack, nullptr, &five, &found, &status), 0);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(status, 0);
  const int32_t unknown = kov::test::make_stack({s + 1000}), no_stack = 0;
  EXPECT_EQ(recpt1(&unknown, nullptr, &five, &found, &status), 1);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(recpt1(&no_stack, nullptr, &five, &found, &status), 1);
  EXPECT_EQ(status, 344);
  int32_t stacks[2] = {stack, unknown};
  for (int32_t& h : stacks) finpil(&h);
}

}  // namespace

namespace {

// A solid whose operation node lost the element made for its position on
// the solid's chain 122, with what it is rebuilt from: an element R of an
// accepted key class whose last key word is that position, and its parent
// P, whose key is R's without its first and last words.
class Repair : public kov::test::NodeTest {
 protected:
  void SetUp() override {
    NodeTest::SetUp();
    cube = model.cube();
    solid = model.element(17);
    for (int32_t son : {model.element(255, 3), model.element(255, 26)}) {
      const int32_t n = 1, code = 0;
      int32_t first = 0, count = 0, status = 0;
      ajopar(&solid, &n, &code, &son, &first, &count, &status);
    }
  }
  // An element with a key record of these 16-bit words (the length first).
  int32_t keyed(int32_t type, int32_t subtype, const std::vector<int32_t>& key) {
    Words w;
    for (size_t k = 0; k < key.size(); ++k) w.half(k / 4 + 1, static_cast<int>(k % 4) + 1, key[k]);
    return model.element(type, subtype, {Rec{11, w}});
  }
  static void add_sons(int32_t element, const std::vector<int32_t>& sons, int32_t code = 0) {
    for (int32_t s : sons) {
      const int32_t n = 1;
      int32_t first = 0, count = 0, status = 0;
      ajopar(&element, &n, &code, &s, &first, &count, &status);
    }
  }
  // R: one sub-volume of the cube's six faces in two entries of selector 2
  // (or without its sub-volume record).
  int32_t element_r(int32_t klass, bool with_record = true) {
    Words w;
    w.half(1, 1, 9).half(1, 2, 2);
    const std::vector<std::vector<int32_t>> entries = {{1}, {2, 3, 4, 5, 6}};
    size_t word = 6;
    for (const auto& e : entries) {
      const int32_t g = static_cast<int32_t>(e.size()), length = 2 + (g + 1) / 2;
      w.half(word, 1, length).half(word, 2, g).i32(word, 2, 0x10).half(word + 1, 1, 2).half(word + 1, 2, 4);
      for (int32_t k = 0; k < g; ++k) w.i32(word + 2 + static_cast<size_t>(k / 2), 1 + k % 2, e[static_cast<size_t>(k)]);
      word += static_cast<size_t>(length);
    }
    const int32_t z = with_record ? model.element(254, 0, {Rec{2, w}}) : model.element(254, 0);
    add_sons(z, cube.faces, 62);
    const int32_t r = keyed(254, 2, {5, klass, 7, 9, 2});
    add_sons(r, {z});
    return r;
  }
  // P: one block holding all the cube's faces but the first.
  int32_t element_p() {
    const int32_t w = model.element(254, 5);
    add_sons(w, {cube.faces.begin() + 1, cube.faces.end()});
    const int32_t p = keyed(254, 2, {3, 7, 9});
    add_sons(p, {w});
    return p;
  }
  std::vector<int32_t> chained() const {
    std::vector<int32_t> out;
    const int32_t code = 122;
    int32_t at = 0, next = 0;
    while (lecchn(&code, &solid, &at, &next) == 0 && next != 0) out.push_back(at = next);
    return out;
  }
  kov::fx::Solid cube;
  int32_t solid = 0;
};

TEST_F(Repair, LostElementRebuiltFromItsPairAndChained) {
  enum Chain { kRP, kPR, kR, kFoundRP, kOtherClassRP };
  struct Case {
    const char* what;
    Chain chain;
    int32_t klass;
    bool repaired;
  } cases[] = {
      {"the parent after R", kRP, 28, true},
      {"the parent before R, bit 15 of the class set", kPR, 28 | 0x8000, true},
      {"another accepted class", kRP, 12, true},
      {"no parent: left as it is", kR, 28, false},
      {"the position has its element", kFoundRP, 28, false},
      {"a class not accepted", kOtherClassRP, 20, false},
  };
  for (const Case& c : cases) {
    SetUp();
    const int32_t r = element_r(c.klass), p = element_p();
    std::vector<int32_t> members;
    switch (c.chain) {
      case kRP: case kOtherClassRP: members = {r, p}; break;
      case kPR: members = {p, r}; break;
      case kR: members = {r}; break;
      case kFoundRP: members = {keyed(254, 2, {2, 2}), r, p}; break;
    }
    model.chain(122, solid, {});
    for (int32_t m : members) {
      const int32_t code = 122;
      ajochn(&code, &m, &solid);
    }
    int32_t status = -1;
    const int32_t id = model.id(solid);
    kov::test::traces().clear();
    EXPECT_EQ(soupr3(&id, &status), 0) << c.what;
    EXPECT_EQ(status, 0) << c.what;
    EXPECT_TRUE(kov::test::traces().empty()) << c.what;
    const std::vector<int32_t> after = chained();
    ASSERT_EQ(after.size(), members.size() + (c.repaired ? 1 : 0)) << c.what;
    if (c.repaired) {
      // The new block for position 2, of the one face of R's sub-volume
      // that P does not hold, is chained last.
      const int32_t made = after.back();
      int32_t type = 0, subtype = 0;
      lectyp(&made, &type, &subtype);
      EXPECT_EQ((std::vector<int32_t>{type, subtype}), (std::vector<int32_t>{254, 2})) << c.what;
      const double* key = model.record(made, 11);
      ASSERT_NE(key, nullptr) << c.what;
      EXPECT_EQ((std::vector<int32_t>{kov::load<int16_t>(key, 0), kov::load<int16_t>(key, 2)}),
                (std::vector<int32_t>{2, 2}))
          << c.what;
      int32_t n = 0, sv = 0, face = 0;
      const int32_t one = 1;
      lecnpa(&made, &n);
      ASSERT_EQ(n, 1) << c.what;
      lecpa2(&made, &one, &sv);
      lecnpa(&sv, &n);
      ASSERT_EQ(n, 1) << c.what;
      lecpa2(&sv, &one, &face);
      EXPECT_EQ(face, cube.faces[0]) << c.what;
      // Given back so that its open sub-volume does not count against the
      // model.
      int32_t st = 0;
      supall(&made);
      mbueff(&sv, &st);
      mbueff(&made, &st);
    }
    TearDown();
  }
  SetUp();
}

TEST_F(Repair, NothingToRepairAndFailingSteps) {
  // A solid without operation nodes: its chain is not even read.
  const int32_t plain = model.element(17);
  add_sons(plain, {model.element(255, 3)});
  int32_t status = -1;
  const int32_t pid = model.id(plain);
  EXPECT_EQ(soupr3(&pid, &status), 0);
  EXPECT_EQ(status, 0);
  // An unknown solid; R's sub-volume without its record (the block
  // difference's status).
  const int32_t r = element_r(28, false), p = element_p();
  model.chain(122, solid, {r, p});
  struct Case {
    const char* what;
    int32_t solid, status, diag;
  } cases[] = {
      {"no such solid", 987654, 27, 1027},
      {"a sub-volume without its record", model.id(solid), 202, 4202},
  };
  for (const Case& c : cases) {
    kov::test::traces().clear();
    EXPECT_EQ(soupr3(&c.solid, &status), 0) << c.what;
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_TRUE(kov::test::traced(c.diag, "SOUPR3 ;")) << c.what;
  }
  EXPECT_EQ(chained().size(), 2u);
}

}  // namespace
