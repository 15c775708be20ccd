// The verification driver: the steps run by level and mode, the status of
// the first failing step with its finding words, the mark and the trace.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cdbtable.h"
#include "checking_blocks.h"
#include "kov/polyblock.h"
#include "kovchecking.h"
#include "kovfixtures.h"
#include "tracehook.h"

namespace {

namespace pb = kov::pb;

// Counts the temporary entities with visual bit 13 set; a rise across a run shows that the driver
// has marked a defect.
int shown() {
  int n = 0;
  for (const auto& [number, e] : kov::cdb::table())
    if (e.temporary && (e.visual & (1u << 13)) != 0) ++n;
  return n;
}

struct Driver : ::testing::Test {
  kov::fx::Model m;
  void SetUp() override {
    m.tolerance_set({1e-6, 1e-6, 1e6, 1e-10, 0, 0, 0, 0, 0, 0, 0, 1e-12});
    kov::test::traces().clear();
  }
  void TearDown() override { EXPECT_TRUE(kov::fx::verify().empty()); }
  struct Outcome {
    int32_t status, face, valence, finding[5];
  };
  // The call itself returns 0 even when a defect is found; the verdict is in status. Every output
  // starts at -1, so a word the driver leaves unwritten shows up in the comparisons.
  static Outcome run(std::vector<double>& block, int32_t level, int32_t mode) {
    Outcome o{-1, -1, -1, {-1, -1, -1, -1, -1}};
    EXPECT_EQ(soveto(block.data(), &level, &mode, &o.face, &o.valence, o.finding, &o.status), 0);
    return o;
  }
};

// The cube with a ninth vertex inside that no bar reaches.
std::vector<double> cube_with_vertex(const kov::fx::Vec3& extra) {
  // The extra vertex goes last and becomes number 9, so the vertex numbers in the cube's faces
  // still hold.
  std::vector<kov::fx::Vec3> v = kov::test::kCubeVertices;
  v.push_back(extra);
  return kov::test::block_of(v, kov::test::kCubeFaces);
}

// Overwrites one limit of the box stored in the block, a 4-byte float at index k: 0 is xmin, 1 is
// xmax. The vertices stay as they are, so box and shape disagree.
void set_box(std::vector<double>& block, int k, float value) {
  std::memcpy(reinterpret_cast<unsigned char*>(block.data()) + pb::kBoxByte + 4u * static_cast<unsigned>(k), &value,
              4);
}

TEST_F(Driver, SoundCubePassesEveryLevelAndMode) {
  for (int32_t level : {1, 2, 3})
    for (int32_t mode : {1, 2}) {
      std::vector<double> block = kov::test::cube_block();
      const std::vector<double> copy = block;
      const Outcome o = run(block, level, mode);
      EXPECT_EQ(o.status, 0) << level << "/" << mode;
      EXPECT_EQ(o.face, 4);
      // Level 3 runs no vertex step, so the valence stays 0 there; a cube corner otherwise gives
      // 3.
      EXPECT_EQ(o.valence, level <= 2 ? 3 : 0);
      for (int32_t w : o.finding) EXPECT_EQ(w, 0);
      EXPECT_EQ(block, copy);  // the orientation signs are taken away again
    }
  EXPECT_TRUE(kov::test::traces().empty());
}

TEST_F(Driver, ControlsOutOfRange) {
  std::vector<double> block = kov::test::cube_block();
  EXPECT_EQ(run(block, 0, 1).status, 1);
  EXPECT_EQ(run(block, 4, 1).status, 1);
  EXPECT_EQ(run(block, 2, 3).status, 2);
  // With both controls wrong the level is reported, not the mode.
  EXPECT_EQ(run(block, 0, 3).status, 1);
  EXPECT_TRUE(kov::test::traces().empty());
}

TEST_F(Driver, FirstFailingStepNamesTheStatus) {
  struct Case {
    std::vector<double> block;
    int32_t level, mode, status;
    std::vector<int32_t> finding;
  };
  auto low_box = kov::test::cube_block();
  set_box(low_box, 0, 0.25f);  // a vertex below xmin
  auto wide_box = kov::test::cube_block();
  set_box(wide_box, 1, 2.0f);  // xmax beyond the vertices
  auto flat_box = kov::test::cube_block();
  set_box(flat_box, 1, 1e-7f);  // thinner than 3 tol2
  // Blocks recur with other controls to show which step runs when: the loose vertex passes at
  // level 3, the flat box at level 2, and a vertex outside the box is noticed in mode 2 but not in
  // mode 1.
  const std::vector<Case> cases = {
      {cube_with_vertex({0.5, 0.5, 0.5}), 1, 1, 255, {0, 9, 0, 0, 0}},
      {cube_with_vertex({0.5, 0.5, 0.5}), 2, 1, 255, {0, 9, 0, 0, 0}},
      {cube_with_vertex({0.5, 0.5, 0.5}), 3, 1, 0, {0, 0, 0, 0, 0}},
      {low_box, 1, 2, 54, {0, 0, 0, 0, 0}},
      {wide_box, 1, 2, 56, {0, 0, 0, 0, 0}},
      {low_box, 1, 1, 0, {0, 0, 0, 0, 0}},
      {flat_box, 1, 1, 55, {0, 0, 0, 0, 0}},
      {flat_box, 2, 1, 0, {0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    std::vector<double> block = c.block;
    kov::test::traces().clear();
    // Taken anew for each case, because the model lives through the whole loop and marks from
    // earlier cases may still be in the table.
    const int before = shown();
    const Outcome o = run(block, c.level, c.mode);
    EXPECT_EQ(o.status, c.status) << c.level << "/" << c.mode;
    EXPECT_EQ(std::vector<int32_t>(o.finding, o.finding + 5), c.finding) << c.status;
    if (c.status == 0) {
      EXPECT_TRUE(kov::test::traces().empty());
      continue;
    }
    // The prefix takes 6 characters, five numbers of width 6 take 30 and the spaces between them
    // 4: 40, plus the terminator.
    char text[41];
    std::snprintf(text, sizeof text, "INFO: %6d %6d %6d %6d %6d", c.finding[0], c.finding[1], c.finding[2],
                  c.finding[3], c.finding[4]);
    EXPECT_TRUE(kov::test::traced(c.status, text)) << c.status;
    EXPECT_GT(shown(), before) << c.status;  // the defect is marked
  }
}

TEST_F(Driver, CoincidentVerticesKeepTheirDistance) {
  // A ninth vertex 1e-6 above vertex 1: level 3 runs no vertex step, mode 2
  // finds the pair (1, 9) and keeps their distance in words 4 and 5.
  const kov::fx::Vec3 v1 = kov::test::kCubeVertices[0];
  std::vector<double> block = cube_with_vertex({v1[0], v1[1], v1[2] + 1e-6});
  const Outcome o = run(block, 3, 2);
  EXPECT_EQ(o.status, 351);
  EXPECT_EQ(o.finding[0], 0);
  EXPECT_EQ(o.finding[1], 1);
  EXPECT_EQ(o.finding[2], 9);
  // The distance is an 8-byte double laid over two 4-byte words, which need not be aligned for a
  // double, so it is copied out rather than read through a cast pointer.
  double d = 0.0;
  std::memcpy(&d, &o.finding[3], sizeof d);
  EXPECT_NEAR(d, 1e-6, 1e-12);
}

}  // namespace
