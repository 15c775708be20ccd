// The exact-form test of any element and the marks on the sub-volumes of a
// polyhedral solid with the switch between its two representations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cdbtable.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/polyblock.h"
#include "kovcdbentity.h"
#include "kovevaluation.h"
#include "kovfixtures.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovmaths_tables.h"
#define KOV_TRACEHOOK_READER
#include "tracehook.h"

using kov::fx::Vec3;
using kov::test::traced;

namespace {

namespace pb = kov::pb;

const std::vector<Vec3> kCube = kov::fx::box_vertices({0, 0, 0}, {1, 1, 1});
const std::vector<std::vector<int32_t>>& kCubeFaces = kov::fx::box_faces();
constexpr std::size_t kMark = 4, kIdent = 8;  // flag word and identifier of a sub-volume

class Brep : public ::testing::Test {
 protected:
  void SetUp() override {
    kov::test::traces().clear();
    kov::lxg::reset_solid_states();
    model.tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 1e-9});
  }
  void TearDown() override {
    kov::lxg::reset_solid_states();
    EXPECT_EQ(kov::fx::verify(), std::vector<std::string>{});
  }

  // A cube block whose single sub-volume has that identifier and flag word.
  int32_t block(int32_t identifier, int32_t flags) {
    std::vector<double> b = kov::fx::polyhedral_block(kCube, kCubeFaces);
    pb::Block v(b.data());
    const std::size_t at = pb::unit_byte(v.first_subvolume_unit());
    v.set_i16(at + kIdent, static_cast<int16_t>(identifier));
    v.set_i32(at + kMark, flags);
    return model.element(253, 0, {kov::fx::Rec{2, b}});
  }
  // The flag word of the sub-volume of a block as the model now holds it.
  static int32_t flags_of(int32_t blk) {
    const int32_t two = 2;
    int32_t address = 0, length = 0;
    if (adres1(&blk, &two, &address, &length) != 0) return -1;
    pb::Block v(data + (static_cast<std::ptrdiff_t>(decale[8]) + address - 1));
    return v.i32(pb::unit_byte(v.first_subvolume_unit()) + kMark);
  }
  kov::fx::Model model;
};

TEST_F(Brep, ExactFormByTypeAndVersion) {
  const int32_t solid = kov::fx::polyhedral_cube(model);
  const int32_t volume = model.cube().volume;
  int32_t brep = -1, st = -1;
  // Volumes and their references are exact; a polyhedral solid of the
  // current version by its history's B-rep flag, none set yet.
  ASSERT_EQ(solbrp(&volume, &brep, &st), 0);
  EXPECT_EQ(brep, 1);
  const int32_t ref = model.element(244, 17);
  ASSERT_TRUE(kov::cdb::set_reference(ref, volume));
  ASSERT_EQ(solbrp(&ref, &brep, &st), 0);
  EXPECT_EQ(brep, 1);
  ASSERT_EQ(solbrp(&solid, &brep, &st), 0);
  EXPECT_EQ(brep, 0);
  // defsol's switch in mode 1 sets the flag; versions 1 to 5 never answer it.
  const int32_t one = 1, no = 0;
  ASSERT_EQ(sombrp(&solid, &one, &no, &st), 0);
  ASSERT_EQ(solbrp(&solid, &brep, &st), 0);
  EXPECT_EQ(brep, 1);
  kov::lxg::set_solid_version(solid, 3);
  ASSERT_EQ(solbrp(&solid, &brep, &st), 0);
  EXPECT_EQ(brep, 0);
  // Version 0: the representation bit, clear for a polyhedral block.
  kov::lxg::set_solid_version(solid, 0);
  ASSERT_EQ(solbrp(&solid, &brep, &st), 0);
  EXPECT_EQ(brep, 0);
  kov::lxg::set_solid_version(solid, 6);
  const int32_t zero = 0;
  ASSERT_EQ(sombrp(&solid, &zero, &no, &st), 0);
  ASSERT_EQ(solbrp(&solid, &brep, &st), 0);
  EXPECT_EQ(brep, 0);
  // A curve is no solid.
  const int32_t curve = model.element(3, 0, {});
  EXPECT_EQ(solbrp(&curve, &brep, &st), 1);
  EXPECT_EQ(st, 408);
  EXPECT_TRUE(traced(408 + 3000, "SOLBRP;"));
}

// What the utilities keep of a solid (its version, history flags and
// representation bit) is kept by identifier for the model as it is: a
// model that is reset hands its identifiers out again, and the solid that
// gets an old solid's identifier inherits nothing of it.
TEST_F(Brep, ASolidOfAResetModelInheritsNothingFromTheOldSolidOfItsIdentifier) {
  const int32_t old_solid = kov::fx::polyhedral_cube(model);
  int32_t old_id = 0, st = 0, brep = -1;
  ASSERT_EQ(giurec(&old_solid, &old_id, &st), 0);
  kov::lxg::set_solid_version(old_solid, 0);
  kov::lxg::set_representation_bit(old_solid, true);
  ASSERT_EQ(solbrp(&old_solid, &brep, &st), 0);
  EXPECT_EQ(brep, 1);
  kov::fx::Model fresh;
  fresh.tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 1e-9});
  const int32_t solid = kov::fx::polyhedral_cube(fresh);
  int32_t id = 0;
  ASSERT_EQ(giurec(&solid, &id, &st), 0);
  ASSERT_EQ(id, old_id) << "the identifier is handed out again";
  kov::lxg::set_solid_version(solid, 0);
  ASSERT_EQ(solbrp(&solid, &brep, &st), 0);
  EXPECT_EQ(brep, 0) << "the bit of a polyhedral block, not the old solid's";
}

TEST_F(Brep, SwitchRefusals) {
  const int32_t solid = kov::fx::polyhedral_cube(model);
  const int32_t face = model.cube().faces[0];
  const int32_t curve = model.element(3, 0, {});
  struct Case {
    int32_t element, mode, status, step;
  } cases[] = {{solid, 2, 405, 1}, {face, 0, 407, 3}, {curve, 1, 408, 2}};
  for (const Case& c : cases) {
    kov::test::traces().clear();
    const int32_t no = 0;
    int32_t st = -1;
    EXPECT_EQ(sombrp(&c.element, &c.mode, &no, &st), 1);
    EXPECT_EQ(st, c.status);
    EXPECT_TRUE(traced(c.status + 1000 * c.step, "SOMBRP;")) << c.status;
  }
}

TEST_F(Brep, MarksOfSubvolumes) {
  const int32_t a = block(7, 0), b = block(9, 0x8001);
  const int32_t solid = model.tree(17, 0, {kov::fx::Son{a}, kov::fx::Son{b}});
  int32_t st = -1;
  const int32_t all = 0, none = 0;
  // The running numbers listed in the caller's result table (a work table
  // of `data`, taken and grown as needed).
  const auto listed = [&](int32_t filter, int32_t mode, const int32_t* ids, int32_t n) {
    int32_t d[5] = {0, 1, 0, 0, 2};
    EXPECT_EQ(sofrv0(&solid, &filter, &mode, ids, &n, d, data, &st), 0);
    std::vector<int32_t> v;
    for (int32_t k = 1; k <= d[3]; ++k) v.push_back(reinterpret_cast<const int32_t*>(data)[d[1] + k - 2]);
    if (d[0] != 0) detes(&d[0]);
    return v;
  };
  // Mode 15 on every sub-volume: the second already has bit 15, so only
  // the first record changes and is listed; the other bits are kept.
  EXPECT_EQ(listed(all, 15, nullptr, none), std::vector<int32_t>{1});
  EXPECT_EQ(flags_of(a), 0x8000);
  EXPECT_EQ(flags_of(b), 0x8001);
  // Mode 14 on the identifier 9 only: its running number is 2.
  const int32_t nine = 9;
  EXPECT_EQ(listed(all, 14, &nine, 1), std::vector<int32_t>{2});
  EXPECT_EQ(flags_of(a), 0x8000);
  EXPECT_EQ(flags_of(b), 0xC001);
  // Mode 99 on the second record alone clears both bits and always counts.
  EXPECT_EQ(listed(b, 99, nullptr, none), std::vector<int32_t>{2});
  EXPECT_EQ(flags_of(b), 0x0001);
  EXPECT_EQ(flags_of(a), 0x8000);
}

TEST_F(Brep, ItemAttributesByMode) {
  const int32_t solid = kov::fx::polyhedral_cube(model);
  const int32_t item[4] = {solid, 0, 3, 0};
  const kov::cdb::Element* e = kov::cdb::find(solid);
  const int32_t m15 = 15, m14 = 14, m99 = 99;
  sofrv2(item, &m15);
  EXPECT_EQ(e->item_shape.at(3), 0);
  sofrv2(item, &m14);
  EXPECT_EQ(e->item_line_type.at(3), 3);
  sofrv2(item, &m99);
  EXPECT_EQ(e->item_shape.at(3), 255);
  EXPECT_EQ(e->item_line_type.at(3), 1);
}

// The block of the unit cube with each face its own sub-volume (identifier
// k for face k), as a solid in faceted form holds its faces.
std::vector<double> split_cube_block() {
  const std::vector<double> one = kov::fx::polyhedral_block(kCube, kCubeFaces);
  pb::Block src(const_cast<double*>(one.data()));
  const int32_t p = src.first_subvolume_unit(), nf = src.sv_faces(p), ibar = src.ibar();
  std::vector<double> out(one.begin(), one.begin() + (p - 1));
  int32_t f = p + 2;
  for (int32_t k = 1; k <= nf; ++k) {
    const int32_t length = src.fa_length(f);
    std::vector<double> head(2, 0.0);
    pb::Block h(head.data());
    h.set_word(1, 1, 2 + length);
    h.set_word(1, 2, 1);
    h.set_i16(kIdent, static_cast<int16_t>(k));
    out.insert(out.end(), head.begin(), head.end());
    out.insert(out.end(), one.begin() + (f - 1), one.begin() + (f - 1 + length));
    f += length;
  }
  out.insert(out.end(), one.begin() + (ibar - 1), one.end());
  pb::Block(out.data()).set_i16(pb::kNsByte, static_cast<int16_t>(nf));
  pb::Block(out.data()).set_i32(pb::kIbarByte, ibar + 2 * (nf - 1));
  return out;
}

// The entries of a descriptor's table of 4-byte integers in `data`.
std::vector<int32_t> entries(const int32_t* desc) {
  const auto* base = static_cast<const int32_t*>(static_cast<const void*>(data));
  return std::vector<int32_t>(base + desc[1] - 1, base + desc[1] - 1 + desc[3]);
}

class Items : public Brep {
 protected:
  int32_t split_block() { return model.element(253, 0, {kov::fx::Rec{2, split_cube_block()}}); }
  int32_t* base() { return static_cast<int32_t*>(static_cast<void*>(data)); }
  void release(int32_t* desc) {
    if (desc[0] != 0) detes(&desc[0]);
  }
};

TEST_F(Items, BarsAroundSubvolumesAcrossRecords) {
  // Two cubes of six sub-volumes: twelve bar records each, one per pair of
  // neighbouring faces, numbered after the record's sub-volumes.
  const int32_t solid = model.tree(17, 0, {kov::fx::Son{split_block()}, kov::fx::Son{split_block()}});
  int32_t items[2] = {7, 2}, desc[5] = {0, 0, 0, 0, 2}, st = -1;
  const int32_t two = 2;
  EXPECT_EQ(sosvkp(&solid, &two, items, desc, base(), &st), 0);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(items[0], 2);  // sorted in place
  // Face 2 (the top) of the first cube and its bars to faces 3 to 6; face 1
  // of the second cube, after the 6 + 12 items of the first, and its bars.
  EXPECT_EQ(entries(desc), (std::vector<int32_t>{2, 11, 12, 13, 14, 19, 25, 26, 27, 28}));
  release(desc);
  // sosvkg gives the same for a solid in faceted form.
  const int32_t one = 1, first[1] = {1};
  int32_t g[5] = {0, 0, 0, 0, 2};
  EXPECT_EQ(sosvkg(&solid, &one, first, g, base(), &st), 0);
  EXPECT_EQ(entries(g), (std::vector<int32_t>{1, 7, 8, 9, 10}));
  release(g);
  // A cube of one sub-volume has no bar between sub-volumes.
  const int32_t plain = kov::fx::polyhedral_cube(model);
  int32_t p[5] = {0, 0, 0, 0, 2};
  EXPECT_EQ(sosvkg(&plain, &one, first, p, base(), &st), 0);
  EXPECT_EQ(entries(p), std::vector<int32_t>{1});
  release(p);
  // A table of 8-byte elements is refused.
  int32_t wide[5] = {0, 0, 0, 0, 3};
  EXPECT_EQ(sosvkg(&solid, &one, first, wide, base(), &st), 1);
  EXPECT_EQ(st, 27);
  EXPECT_TRUE(traced(27 + 1000, "SOSVKG;"));
}

TEST_F(Items, SwitchWithApplyMarksAndShowsEveryItem) {
  const int32_t solid = model.tree(17, 0, {kov::fx::Son{split_block()}});
  const kov::cdb::Element* e = kov::cdb::find(solid);
  const int32_t refreshed = e->refreshed;
  const int32_t one = 1, yes = kov::kTrue;
  int32_t st = -1;
  ASSERT_EQ(sombrp(&solid, &one, &yes, &st), 0) << st << [] {
    std::string all;
    for (const auto& t : kov::test::traces()) all += std::to_string(t.first) + " " + t.second + "; ";
    return all;
  }();
  // Every sub-volume carries mark 14; the six faces and their twelve bar
  // records get line type 3.
  const int32_t two = 2, blk = e->sons[0].son;
  int32_t address = 0, length = 0;
  ASSERT_EQ(adres1(&blk, &two, &address, &length), 0);
  pb::Block v(data + (static_cast<std::ptrdiff_t>(decale[8]) + address - 1));
  int32_t unit = v.first_subvolume_unit();
  for (int32_t s = 0; s < 6; ++s) {
    EXPECT_EQ(v.i32(pb::unit_byte(unit) + kMark) & 0xC000, 0x4000) << s;
    unit += v.sv_length(unit);
  }
  EXPECT_EQ(e->item_line_type.size(), 18u);
  for (int32_t item = 1; item <= 18; ++item) EXPECT_EQ(e->item_line_type.count(item), 1u) << item;
  EXPECT_EQ(e->refreshed, refreshed + 1);
  int32_t brep = 0;
  ASSERT_EQ(solbrp(&solid, &brep, &st), 0);
  EXPECT_EQ(brep, 1);
  // A second switch finds every mark set: nothing more is listed.
  ASSERT_EQ(sombrp(&solid, &one, &yes, &st), 0);
  EXPECT_EQ(e->refreshed, refreshed + 2);
  EXPECT_EQ(e->item_line_type.size(), 18u);
}

// A polyhedral solid held in exact form: one block whose six sub-volumes
// list the faces of the model's cube (its sons), one each.
class ExactItems : public Items {
 protected:
  int32_t exact_solid() {
    cube = model.cube();
    std::vector<double> b(27, 0.0);
    pb::Block v(b.data());
    v.set_i16(pb::kNvByte, 1);
    v.set_i16(pb::kNsByte, 6);
    v.set_i16(pb::kNbByte, 1);
    v.set_i32(pb::kIbarByte, 27);
    for (int32_t k = 0; k < 6; ++k) {
      const int32_t at = 9 + 3 * k;
      v.set_word(at, 1, 3);
      v.set_word(at, 2, 1);
      v.set_i16(pb::unit_byte(at) + kIdent, static_cast<int16_t>(k + 1));
      v.set_i32(pb::unit_byte(at + 2), k + 1);
    }
    const auto& f = cube.faces;
    block = model.tree(254, 0,
                       {kov::fx::Son{f[0]}, kov::fx::Son{f[1]}, kov::fx::Son{f[2]}, kov::fx::Son{f[3]},
                        kov::fx::Son{f[4]}, kov::fx::Son{f[5]}},
                       {kov::fx::Rec{2, b}});
    const int32_t solid = model.tree(17, 0, {kov::fx::Son{block}});
    kov::lxg::set_representation_bit(solid, true);
    return solid;
  }
  // Item k of sub-volume s (both 1-based) in the block as the model holds it.
  void set_item(int32_t s, int32_t item) {
    const int32_t two = 2;
    int32_t address = 0, length = 0;
    ASSERT_EQ(adres1(&block, &two, &address, &length), 0);
    pb::Block v(data + (static_cast<std::ptrdiff_t>(decale[8]) + address - 1));
    v.set_i32(pb::unit_byte(9 + 3 * (s - 1) + 2), item);
  }
  kov::fx::Solid cube;
  int32_t block = 0;
};

TEST_F(ExactItems, CurvesAroundSubvolumesAndTheirCache) {
  const int32_t solid = exact_solid();
  ASSERT_NE(lvisvl(&solid) & 1, 0);
  int32_t pairs[5] = {0, 0, 0, 0, 3}, st = -1;
  ASSERT_EQ(solcrv(&solid, pairs, data, &st), 0) << st;
  // Four edges around each face; each of the twelve edges on two faces.
  ASSERT_EQ(pairs[3], 24);
  const auto* base = static_cast<const int32_t*>(static_cast<const void*>(data));
  const int32_t* p = base + 2 * (pairs[1] - 1);
  std::vector<int32_t> curves;
  for (int32_t k = 0; k < 24; ++k) {
    if (k > 0) {
      EXPECT_LE(p[2 * (k - 1)], p[2 * k]);
    }
    int32_t n = kov::cdb::number_of(p[2 * k]), type = 0, sub = 0;
    lectyp(&n, &type, &sub);
    EXPECT_TRUE(type == 2 || type == 3) << type;
    EXPECT_GE(p[2 * k + 1], 1);
    EXPECT_LE(p[2 * k + 1], 6);
    if (curves.empty() || curves.back() != p[2 * k]) curves.push_back(p[2 * k]);
  }
  EXPECT_EQ(curves.size(), 12u);
  release(pairs);
  // The pairs are cached on the solid: with the sub-volumes naming no face,
  // the walk would find nothing, but the cache still answers.
  for (int32_t s = 1; s <= 6; ++s) set_item(s, 0);
  int32_t again[5] = {0, 0, 0, 0, 3};
  ASSERT_EQ(solcrv(&solid, again, data, &st), 0);
  EXPECT_EQ(again[3], 24);
  release(again);
  for (int32_t s = 1; s <= 6; ++s) set_item(s, s);
  // sosvkg: face 1 and the four curves around it, numbered after the six
  // sub-volumes by their order in the cache.
  const int32_t one = 1, first[1] = {1};
  int32_t g[5] = {0, 0, 0, 0, 2};
  ASSERT_EQ(sosvkg(&solid, &one, first, g, this->base(), &st), 0) << st;
  const std::vector<int32_t> got = entries(g);
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[0], 1);
  for (std::size_t k = 1; k < got.size(); ++k) {
    EXPECT_GE(got[k], 7);
    EXPECT_LE(got[k], 18);
    if (k > 1) {
      EXPECT_NE(got[k], got[k - 1]);
    }
  }
  release(g);
}

TEST_F(Items, DeclaredBlockRoundTrip) {
  const int32_t solid = kov::fx::polyhedral_cube(model);
  int32_t desc[5] = {0, 0, 0, 0, 3}, st = -1;
  const int32_t read = 1, add = 2, other = 3, key = 306;
  // None yet: status 2; another mode: 1.
  EXPECT_EQ(soldab(&solid, &read, &key, desc, data, &st), 0);
  EXPECT_EQ(st, 2);
  EXPECT_EQ(soldab(&solid, &other, &key, desc, data, &st), 0);
  EXPECT_EQ(st, 1);
  const int32_t three = 3, none = 0;
  ASSERT_FALSE(kov::is_true(soral2(data, desc, &three, &none, &st)));
  auto* base = static_cast<int32_t*>(static_cast<void*>(data));
  for (int32_t k = 0; k < 6; ++k) base[2 * (desc[1] - 1) + k] = 100 + k;
  desc[3] = 3;
  ASSERT_EQ(soldab(&solid, &add, &key, desc, data, &st), 0);
  EXPECT_EQ(st, 0);
  int32_t back[5] = {0, 0, 0, 0, 3};
  ASSERT_EQ(soldab(&solid, &read, &key, back, data, &st), 0);
  EXPECT_EQ(st, 0);
  ASSERT_EQ(back[3], 3);
  for (int32_t k = 0; k < 6; ++k) EXPECT_EQ(base[2 * (back[1] - 1) + k], 100 + k);
  release(desc);
  release(back);
}

}  // namespace
