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
  EXPECT_TRUE(traced(408 + 3000, "SOLBRP; "));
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
    EXPECT_TRUE(traced(c.status + 1000 * c.step, "SOMBRP; ")) << c.status;
  }
}

TEST_F(Brep, MarksOfSubvolumes) {
  const int32_t a = block(7, 0), b = block(9, 0x8001);
  const int32_t solid = model.tree(17, 0, {kov::fx::Son{a}, kov::fx::Son{b}});
  int32_t result[4] = {0, 0, 0, 0}, used = -1, st = -1;
  const int32_t all = 0, cap = 4, none = 0;
  // Mode 15 on every sub-volume: the second already has bit 15, so only
  // the first record changes and is listed; the other bits are kept.
  const int32_t m15 = 15;
  ASSERT_EQ(sofrv0(&solid, &all, &m15, nullptr, &none, result, &cap, &used, &st), 0);
  EXPECT_EQ(used, 1);
  EXPECT_EQ(result[0], 1);
  EXPECT_EQ(flags_of(a), 0x8000);
  EXPECT_EQ(flags_of(b), 0x8001);
  // Mode 14 on the identifier 9 only: its running number is 2.
  const int32_t m14 = 14, nine = 9, one = 1;
  ASSERT_EQ(sofrv0(&solid, &all, &m14, &nine, &one, result, &cap, &used, &st), 0);
  EXPECT_EQ(used, 1);
  EXPECT_EQ(result[0], 2);
  EXPECT_EQ(flags_of(a), 0x8000);
  EXPECT_EQ(flags_of(b), 0xC001);
  // Mode 99 on the second record alone clears both bits and always counts.
  const int32_t m99 = 99;
  ASSERT_EQ(sofrv0(&solid, &b, &m99, nullptr, &none, result, &cap, &used, &st), 0);
  EXPECT_EQ(used, 1);
  EXPECT_EQ(result[0], 2);
  EXPECT_EQ(flags_of(b), 0x0001);
  EXPECT_EQ(flags_of(a), 0x8000);
  // A full table: 27 at step 7.
  const int32_t small = 0;
  EXPECT_EQ(sofrv0(&solid, &all, &m99, nullptr, &none, result, &small, &used, &st), 1);
  EXPECT_EQ(st, 27);
  EXPECT_TRUE(traced(27 + 7000, "SOFRV0; "));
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

}  // namespace
