// The visual attributes of the faces and edges of a polyhedral solid made
// by the kernel's own road (the solid of a fixture volume).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "kov/lxsyscomd.h"
#include "kov/polyblock.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovevaluation.h"
#include "kovfixtures.h"
#include "kovgeneration.h"
#include "kovgeometry.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovsolidtree.h"
#include "kovtopology.h"
#include "poolcount.h"
#include "solid_road_reset.h"
#include "toposcript.h"
#include "tracehook.h"

namespace {

namespace pb = kov::pb;
using kov::test::traced;

constexpr int32_t kOpaque = 1 << 1, kLineMark = 0x4000, kShapeMark = 0x8000;
int32_t colour_word(int32_t colour) { return colour << 4; }

int32_t colour_of(int32_t w) {
  int32_t c = 0;
  velcol(&w, &c);
  return c;
}
bool shown(int32_t w) {
  int32_t s = 0;
  velshp(&w, &s);
  return s != 0;
}

class FaceAttributes : public ::testing::Test {
 protected:
  void SetUp() override {
    kov::test::traces().clear();
    kov::shw::clear_temporary_flag();
    kov::test::reset_solid_road();
    model.tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 1e-9});
  }
  void TearDown() override {
    kov::topo::clear_script();
    kov::lxg::reset_solid_states();
    EXPECT_EQ(kov::fx::verify(), std::vector<std::string>{});
  }
  // The polyhedral solid of the fixture cube's volume; its one block.
  int32_t cube_solid() {
    cube = model.cube();
    const int32_t volume = kov::fx::curve_volume(model, cube.faces);
    kov::topo::script("ytlkf2", {0, 0, {}, {}});
    const int32_t context = 1, id = model.id(volume), selector = 1, count = 1;
    int32_t result = -1, st = -1, solid = 0;
    if (gcwsvo(&context, &id, &selector, &count, &result, &st) != 0) return 0;
    giucnz(&result, &solid, &st);
    const int32_t parts = -1;
    int32_t previous = 0, end = 0;
    sofrsa(&solid, &parts, &previous, &block, &end, &st);
    // Its blocks are walked for their totals as those of a faceted solid.
    if (faceted) kov::lxg::set_representation_bit(solid, false);
    return solid;
  }
  // The flag word of sub-volume entry s (1-based) of the block's record.
  void set_flags(int32_t s, int32_t flags) {
    pb::Block b(model.record(block, 2));
    int32_t unit = b.first_subvolume_unit();
    for (int32_t k = 1; k < s; ++k) unit += b.sv_length(unit);
    b.set_i32(pb::unit_byte(unit) + 4, flags);
  }
  static std::vector<std::vector<int32_t>> rows(const int32_t* d, int32_t words) {
    std::vector<std::vector<int32_t>> out;
    const auto* base = static_cast<const int32_t*>(static_cast<const void*>(data));
    for (int32_t k = 0; k < d[3]; ++k) {
      const int32_t* r = base + static_cast<std::ptrdiff_t>(words) * (d[1] - 1 + k);
      out.emplace_back(r, r + words);
    }
    return out;
  }
  static void release(int32_t* d) {
    if (d[0]) detes(&d[0]);
  }
  kov::fx::Model model;
  kov::fx::Solid cube;
  int32_t block = 0;
  bool faceted = true;
};

// One record per face with the solid's word, an entry's own colour and its
// marks overriding it; the edges once per face, each curve numbered once
// after the faces, a curve between a hidden and a shown face numbered on
// the shown side.
TEST_F(FaceAttributes, FacesTakeTheirEntriesMarksAndEdgesAreNumberedOnce) {
  const int32_t solid = cube_solid();
  ASSERT_NE(solid, 0);
  set_flags(2, kOpaque | colour_word(9));
  set_flags(3, kLineMark);
  set_flags(4, kShapeMark);
  const int32_t caller = colour_word(5), edges = 2;
  const int before = kov::test::pool_blocks(1);
  int32_t f[5] = {0, 0, 0, 0, 0}, e[5] = {0, 0, 0, 0, 0}, st = -1;
  ASSERT_EQ(sorfcb(&solid, &caller, &edges, data, f, data, e, &st), 0) << st;
  EXPECT_EQ(st, 0);
  const auto faces = rows(f, 4);
  ASSERT_EQ(faces.size(), 6u);
  for (int32_t k = 0; k < 6; ++k) {
    const auto& r = faces[static_cast<std::size_t>(k)];
    EXPECT_EQ(r[0], k + 1);
    EXPECT_EQ(r[1], cube.faces[static_cast<std::size_t>(k)]) << k;
    EXPECT_EQ(r[3], 0);
    EXPECT_EQ(colour_of(r[2]), k == 1 ? 9 : 5) << k;
    EXPECT_EQ(shown(r[2]), k != 3) << k;
  }
  EXPECT_NE(faces[2][2], caller);  // the line type of the marked entry
  EXPECT_EQ(faces[0][2], caller);
  EXPECT_EQ(faces[4][2], caller);

  // Four curves around each face, each of the twelve on two faces.
  const auto recs = rows(e, 5);
  ASSERT_EQ(recs.size(), 24u);
  std::map<int32_t, std::vector<std::vector<int32_t>>> by_curve;
  std::vector<int32_t> numbers;
  for (const auto& r : recs) {
    by_curve[r[0]].push_back(r);
    if (r[3] != 0) numbers.push_back(r[3]);
  }
  EXPECT_EQ(by_curve.size(), 12u);
  std::sort(numbers.begin(), numbers.end());
  std::vector<int32_t> expected(12);
  for (int32_t k = 0; k < 12; ++k) expected[static_cast<std::size_t>(k)] = 7 + k;
  EXPECT_EQ(numbers, expected);
  for (const auto& [curve, two] : by_curve) {
    ASSERT_EQ(two.size(), 2u) << curve;
    const auto& numbered = two[0][3] != 0 ? two[0] : two[1];
    // Its attribute word is the one of the face it was numbered on.
    EXPECT_EQ(numbered[2], faces[static_cast<std::size_t>(numbered[1] - 1)][2]);
    if (two[0][1] == 4 || two[1][1] == 4) {
      EXPECT_NE(numbered[1], 4) << curve;
    }
  }
  release(f);
  release(e);
  EXPECT_EQ(kov::test::pool_blocks(1), before);
}

// The options: bit 2 keeps the caller's word, no edges without bit 1; an
// opaque caller's word keeps its colour; bit 0 checks each face's boundary.
TEST_F(FaceAttributes, OptionsKeepTheWordAndLeaveTheEdges) {
  const int32_t solid = cube_solid();
  ASSERT_NE(solid, 0);
  set_flags(1, kOpaque | colour_word(9) | kShapeMark);
  struct Case {
    int32_t options, caller;
    int32_t colour;
    bool shown;
  };
  for (const Case& c : {Case{4, colour_word(5), 5, true}, Case{5, colour_word(5), 5, true},
                        Case{0, kOpaque | colour_word(5), 5, false}, Case{1, colour_word(5), 9, false}}) {
    int32_t f[5] = {0, 0, 0, 0, 0}, e[5] = {0, 0, 0, 0, 0}, st = -1;
    ASSERT_EQ(sorfcb(&solid, &c.caller, &c.options, data, f, data, e, &st), 0) << c.options << " " << st;
    const auto faces = rows(f, 4);
    ASSERT_EQ(faces.size(), 6u);
    if (c.options & 4) {
      for (const auto& r : faces) EXPECT_EQ(r[2], c.caller) << c.options;
    }
    EXPECT_EQ(colour_of(faces[0][2]), c.colour) << c.options;
    EXPECT_EQ(shown(faces[0][2]), c.shown) << c.options;
    EXPECT_EQ(e[3], 0) << c.options;
    release(f);
    release(e);
  }
}

// The journals say where each face and edge came from; the sub-volume
// entry lists its face through its record.
TEST_F(FaceAttributes, JournalsAndEntryFaces) {
  const int32_t solid = cube_solid();
  ASSERT_NE(solid, 0);
  const int32_t caller = colour_word(5), edges = 2;
  int32_t f[5] = {0}, e[5] = {0}, jf[5] = {0}, je[5] = {0}, st = -1;
  ASSERT_EQ(sorfjb(&solid, &caller, &edges, data, f, data, e, data, jf, data, je, &st), 0) << st;
  const auto fj = rows(jf, 2), ej = rows(je, 3), er = rows(e, 5);
  ASSERT_EQ(fj.size(), 6u);
  for (int32_t k = 0; k < 6; ++k) EXPECT_EQ(fj[static_cast<std::size_t>(k)], (std::vector<int32_t>{block, k + 1}));
  ASSERT_EQ(ej.size(), er.size());
  for (std::size_t k = 0; k < ej.size(); ++k) {
    EXPECT_EQ(ej[k][0], er[k][0]) << k;
    EXPECT_EQ(ej[k][1], block);
  }
  for (int32_t* d : {f, e, jf, je}) release(d);

  pb::Block b(model.record(block, 2));
  int32_t unit = b.first_subvolume_unit();
  unit += b.sv_length(unit);  // entry 2
  int32_t el[5] = {0}, it[5] = {0};
  ASSERT_EQ(sossvf(&block, model.record(block, 2) + (unit - 1), data, el, data, it, &st), 0);
  EXPECT_EQ(rows(el, 1), (std::vector<std::vector<int32_t>>{{cube.faces[1]}}));
  EXPECT_EQ(rows(it, 1), (std::vector<std::vector<int32_t>>{{2}}));
  release(el);
  release(it);
}

// What is no polyhedral solid is refused with the totals' status, traced,
// and no table is left behind.
TEST_F(FaceAttributes, Refusals) {
  const int32_t solid = cube_solid();
  ASSERT_NE(solid, 0);
  const int before = kov::test::pool_blocks(1);
  const int32_t caller = 0, edges = 2;
  for (int32_t element : {cube.faces[0], 0}) {
    int32_t f[5] = {0}, e[5] = {0}, st = 0;
    EXPECT_EQ(sorfcb(&element, &caller, &edges, data, f, data, e, &st), 1) << element;
    EXPECT_NE(st, 0);
    EXPECT_TRUE(traced(st + 17000, "SORFCB; ")) << st;
    EXPECT_EQ(f[3], 0);
    release(f);
    release(e);
  }
  EXPECT_EQ(kov::test::pool_blocks(1), before);
}

// A solid in exact form gives its faces as a faceted one does: its totals
// are read from its blocks, not through its face walk.
TEST_F(FaceAttributes, ASolidInExactFormListsItsFaces) {
  faceted = false;
  const int32_t solid = cube_solid();
  ASSERT_NE(solid, 0);
  ASSERT_TRUE(kov::is_true(lvisvl(&solid)));
  const int32_t caller = colour_word(5), edges = 2;
  int32_t f[5] = {0, 0, 0, 0, 0}, e[5] = {0, 0, 0, 0, 0}, st = -1;
  ASSERT_EQ(sorfcb(&solid, &caller, &edges, data, f, data, e, &st), 0) << st;
  EXPECT_EQ(st, 0);
  const auto faces = rows(f, 4);
  ASSERT_EQ(faces.size(), 6u);
  for (int32_t k = 0; k < 6; ++k)
    EXPECT_EQ(faces[static_cast<std::size_t>(k)], (std::vector<int32_t>{k + 1, cube.faces[static_cast<std::size_t>(k)], caller, 0}));
  EXPECT_EQ(e[3], 24);
  int32_t words = 0, vertices = 0, bars = 0, total = 0, subvolumes = 0;
  ASSERT_EQ(lrall0(&solid, &words, &vertices, &bars, &total, &subvolumes, &st), 0) << st;
  EXPECT_EQ(total, 6);
  release(f);
  release(e);
}

}  // namespace
