// Record edits of the evaluation engine: triples added to a node's
// face-number record (read back through the lookups), and a polyhedral
// block made ready and chained to its element.
#include <array>
#include <cstring>
#include <vector>

#include "kovevaluation.h"
#include "solidtree_paths_support.h"
#define KOV_TRACEHOOK_READER
#include "tracehook.h"

namespace {

using kov::fx::Rec;
using kov::test::Words;

class BlockEdits : public kov::test::NodeTest {
 protected:
  int32_t words_of(int32_t element, int32_t kind) {
    int32_t address = 0, length = 0;
    return adres1(&element, &kind, &address, &length) == 0 ? length : -1;
  }
  std::vector<int32_t> halves(int32_t element, int32_t kind) {
    const int32_t n = words_of(element, kind);
    const double* r = model.record(element, kind);
    std::vector<int32_t> out;
    for (int32_t h = 0; h < 4 * n; ++h) out.push_back(kov::load<int16_t>(r, 2u * static_cast<unsigned>(h)));
    return out;
  }
};

TEST_F(BlockEdits, TriplesAppendedToTheFaceNumberRecord) {
  Words empty;
  empty.half(1, 1, 7).half(1, 2, 0);
  const int32_t node = model.element(255, 3, {Rec{206, empty}});
  int32_t status = -1;
  const int32_t join = 12, reference = 10, index = 3;
  ASSERT_EQ(sodiaj(&node, &join, &reference, &index, &status), 0);
  EXPECT_EQ(status, 0);
  // The first triple fills the first three halves of word 2; two words.
  EXPECT_EQ(halves(node, 206), (std::vector<int32_t>{7, 1, 0, 0, 10, 3, 12, 0}));
  const int32_t join2 = 15, reference2 = 11, index2 = 4;
  ASSERT_EQ(sodiaj(&node, &join2, &reference2, &index2, &status), 0);
  EXPECT_EQ(words_of(node, 206), 3);
  const int32_t join3 = 16, reference3 = 13, index3 = -2;
  ASSERT_EQ(sodiaj(&node, &join3, &reference3, &index3, &status), 0);
  EXPECT_EQ(words_of(node, 206), 4);
  // Every triple is found both ways, the one straddling words 3 and 4 too.
  const std::array<std::array<int32_t, 3>, 3> triples{{{10, 3, 12}, {11, 4, 15}, {13, -2, 16}}};
  for (const auto& t : triples) {
    int32_t r = 0, i = 0, j = 0, found = -1;
    EXPECT_EQ(sodili(&node, &t[2], &r, &i, &found, &status), 0);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(r, t[0]);
    EXPECT_EQ(i, t[1]);
    EXPECT_EQ(sodilj(&node, &t[0], &t[1], &j, &found, &status), 0);
    EXPECT_EQ(j, t[2]);
  }
}

TEST_F(BlockEdits, NodesWithoutOrWithAnOverstatedRecord) {
  // No face-number record: nothing made, success.
  const int32_t bare = model.element(255, 3);
  const int32_t join = 5, reference = 10, index = 1;
  int32_t status = -1;
  EXPECT_EQ(sodiaj(&bare, &join, &reference, &index, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(words_of(bare, 206), -1);
  // A count claiming more triples than one word holds: the triple goes
  // behind those the record really holds, and stays inside the record.
  Words liar;
  liar.half(1, 2, 900);
  const int32_t node = model.element(255, 3, {Rec{206, liar}});
  EXPECT_EQ(sodiaj(&node, &join, &reference, &index, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(halves(node, 206), (std::vector<int32_t>{0, 1, 0, 0, 10, 1, 5, 0}));
}

TEST_F(BlockEdits, BlockChainedToItsElement) {
  const int32_t solid = model.element(17);
  model.chain(122, solid, {});
  const int32_t block = model.element(254, 1);
  const int32_t one = 1;
  int32_t status = -1;
  ASSERT_EQ(modhea(&one, &block, &status), 0);
  ASSERT_EQ(sobrlx(&solid, &block, &status), 0);
  EXPECT_EQ(status, 0);
  int32_t type = 0, subtype = 0, head = 0;
  lectyp(&block, &type, &subtype);
  EXPECT_EQ(subtype, 2);
  EXPECT_EQ(lelacc(&block), 0) << "header reset";
  const int32_t code = 122;
  EXPECT_EQ(recbig(&code, &block, &head, &status), 0);
  EXPECT_EQ(head, solid);

  // Failures: not a block; an element heading no chain 122.
  const int32_t other = model.element(17), block2 = model.element(254, 2), face = model.element(16);
  struct Case {
    int32_t element, block, status, diag;
  } cases[] = {{solid, face, 27, 1027}, {other, block2, 186, 2186}};
  for (const Case& c : cases) {
    kov::test::traces().clear();
    EXPECT_EQ(sobrlx(&c.element, &c.block, &status), 1);
    EXPECT_EQ(status, c.status);
    EXPECT_TRUE(kov::test::traced(c.diag, " SOBRLX;"));
  }
  EXPECT_NE(recbig(&code, &block2, &head, &status), 0);
}

}  // namespace

namespace {

// A sub-volume (type 254) of the six cube faces whose record holds these
// face entries (selector, join, parameter indexes).
struct Entry {
  int32_t selector, join;
  std::vector<int32_t> indexes;
};

class BlockDifference : public BlockEdits {
 protected:
  void SetUp() override {
    BlockEdits::SetUp();
    cube = model.cube();
  }
  int32_t sub_volume(const std::vector<Entry>& entries) {
    Words w;
    w.half(1, 1, 9).half(1, 2, static_cast<int32_t>(entries.size())).i32(2, 1, 77);
    size_t word = 6;
    for (const Entry& e : entries) {
      const int32_t g = static_cast<int32_t>(e.indexes.size()), length = 2 + (g + 1) / 2;
      w.half(word, 1, length).half(word, 2, g).i32(word, 2, 0x10).half(word + 1, 1, e.selector).half(word + 1, 2, e.join);
      for (int32_t k = 0; k < g; ++k) w.i32(word + 2 + k / 2, 1 + k % 2, e.indexes[static_cast<size_t>(k)]);
      word += static_cast<size_t>(length);
    }
    return add_sons(model.element(254, 0, {Rec{2, w}}), cube.faces);
  }
  static int32_t add_sons(int32_t element, const std::vector<int32_t>& sons) {
    for (int32_t s : sons) {
      const int32_t n = 1, code = 62;
      int32_t first = 0, count = 0, status = 0;
      ajopar(&element, &n, &code, &s, &first, &count, &status);
    }
    return element;
  }
  int32_t holder(std::initializer_list<std::vector<int32_t>> groups) {
    const int32_t x = model.element(17);
    for (const auto& g : groups) {
      const int32_t w = model.element(254, 5);
      for (int32_t f : g) {
        const int32_t n = 1, code = 0;
        int32_t first = 0, count = 0, status = 0;
        ajopar(&w, &n, &code, &f, &first, &count, &status);
      }
      const int32_t n = 1, code = 0;
      int32_t first = 0, count = 0, status = 0;
      ajopar(&x, &n, &code, &w, &first, &count, &status);
    }
    return x;
  }
  int32_t owner(std::initializer_list<int32_t> sons) {
    const int32_t y = model.element(17);
    for (int32_t s : sons) {
      const int32_t n = 1, code = 0;
      int32_t first = 0, count = 0, status = 0;
      ajopar(&y, &n, &code, &s, &first, &count, &status);
    }
    return y;
  }
  // The new block's description and its sub-volumes, which are erased so
  // that the open ones do not count against the model.
  std::vector<int32_t> take(int32_t block) {
    std::vector<int32_t> svs;
    int32_t n = 0;
    lecnpa(&block, &n);
    for (int32_t k = 1; k <= n; ++k) {
      int32_t sv = 0;
      lecpa2(&block, &k, &sv);
      svs.push_back(sv);
    }
    return svs;
  }
  void erase(int32_t block, const std::vector<int32_t>& svs) {
    int32_t status = 0;
    supall(&block);
    for (int32_t sv : svs) {
      int32_t e = sv;
      mbueff(&e, &status);
    }
    int32_t b = block;
    mbueff(&b, &status);
  }
  kov::fx::Solid cube;
};

TEST_F(BlockDifference, FacesNotHeldMakeTheNewSubVolume) {
  const auto& f = cube.faces;
  // Entries: faces 1, 2 (selector 1); 3, 4, 5 (selector 2); 6 (selector 3).
  const int32_t z = sub_volume({{1, 4, {1, 2}}, {2, 7, {3, 4, 5}}, {3, 9, {6}}});
  const int32_t z2 = sub_volume({{1, 3, {2}}});
  const int32_t x = holder({{f[1]}, {f[2], f[3], f[4]}});
  const int32_t y = owner({z, z2});
  const int32_t options = 1, selector = 1, spare = 0, offsets[3] = {2, 5, 1};
  int32_t block = 0, status = -1;
  EXPECT_EQ(socmpb(&options, &x, &y, &selector, &spare, offsets, &block, &status), 0);
  ASSERT_EQ(status, 0);
  int32_t type = 0, subtype = 0;
  lectyp(&block, &type, &subtype);
  EXPECT_EQ(type, 254);
  EXPECT_EQ(subtype, 2);
  EXPECT_EQ(halves(block, 11), (std::vector<int32_t>{2, 1, 0, 0}));
  const std::vector<int32_t> svs = take(block);
  ASSERT_EQ(svs.size(), 1u) << "z2 keeps no face";
  const int32_t sv = svs[0];
  std::vector<int32_t> kept(2);
  int32_t n = 0;
  lectp1(&sv, &n, kept.data());
  EXPECT_EQ(kept, (std::vector<int32_t>{f[0], f[5]}));
  // Header words kept, two entries of one renumbered face each: the join
  // lowered by the selector's offset (the table's values are those of
  // selectors 2, 3, ...; selector 1 has none), bit 15 on the other
  // selector's entry.
  ASSERT_EQ(words_of(sv, 2), 11);
  const double* r = model.record(sv, 2);
  EXPECT_EQ(kov::load<int16_t>(r, 0), 9);
  EXPECT_EQ(kov::load<int16_t>(r, 2), 2);
  float box[6];
  std::memcpy(box, r + 2, sizeof box);
  for (int k = 0; k < 3; ++k) EXPECT_LE(box[2 * k], box[2 * k + 1]);
  struct Copy {
    int32_t word, flags, selector, join, index;
  } copies[] = {{6, 0x10, 1, 4, 1}, {9, 0x8010, 3, 4, 2}};
  for (const Copy& c : copies) {
    const double* e = r + (c.word - 1);
    EXPECT_EQ(kov::load<int16_t>(e, 0), 3);
    EXPECT_EQ(kov::load<int16_t>(e, 2), 1);
    EXPECT_EQ(kov::load<int32_t>(e, 4), c.flags);
    EXPECT_EQ(kov::load<int16_t>(e, 8), c.selector);
    EXPECT_EQ(kov::load<int16_t>(e, 10), c.join);
    EXPECT_EQ(kov::load<int32_t>(e, 16), c.index);
    EXPECT_EQ(kov::load<int32_t>(e, 20), 0);
  }
  erase(block, svs);
}

TEST_F(BlockDifference, AllFacesHeldOrARecordMissing) {
  // One son of X holding every face (found in its sorted list), one son of
  // Y read through its parameter list: nothing kept, an empty block.
  const int32_t z = sub_volume({{1, 4, {1, 2, 3}}, {2, 7, {4, 5, 6}}});
  const int32_t x = holder({{cube.faces[5], cube.faces[0], cube.faces[3], cube.faces[1], cube.faces[4],
                             cube.faces[2]}});
  const int32_t y = owner({z});
  const int32_t options = 0, selector = 2, spare = 0, offsets[2] = {0, 0};
  int32_t block = 0, status = -1;
  EXPECT_EQ(socmpb(&options, &x, &y, &selector, &spare, offsets, &block, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(halves(block, 11), (std::vector<int32_t>{2, 2, 0, 0}));
  EXPECT_TRUE(take(block).empty());
  erase(block, {});

  // A son of Y without its sub-volume record.
  const int32_t bare = owner({model.element(254, 0)});
  kov::test::traces().clear();
  EXPECT_EQ(socmpb(&options, &x, &bare, &selector, &spare, offsets, &block, &status), 0);
  EXPECT_EQ(status, 202);
  EXPECT_TRUE(kov::test::traced(3202, "SOCMPB ;"));
  erase(block, {});
}

}  // namespace
