// The verification steps of mathematical blocks: a sound solid passes them
// all; each step's findings on a block spoilt for it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "checking_blocks.h"
#include "kov/polyblock.h"
#include "kovchecking.h"
#include "kovfixtures.h"

namespace {

namespace pb = kov::pb;
using kov::test::cube_block;
using kov::test::tetra_block;

struct Verify : ::testing::Test {
  kov::fx::Model m;  // current tolerance set
  void SetUp() override { m.tolerance_set({1e-6, 1e-6, 1e6, 1e-10, 0, 0, 0, 0, 0, 0, 0, 1e-12}); }

  static int32_t step3(std::vector<double>& block, int32_t level, int32_t* result, int32_t* largest = nullptr,
                       int32_t* position = nullptr) {
    pb::Block b(block.data());
    std::vector<int16_t> work(4u * static_cast<std::size_t>(b.nb()), -1);
    int32_t big = -1, pos = 0, status = -1;
    sovet3(block.data(), nullptr, &level, work.data(), &big, &pos, result, &status);
    if (largest) *largest = big;
    if (position) *position = pos;
    return status;
  }
  static int32_t step8(std::vector<double>& block, int32_t* result) {
    std::vector<int32_t> w = kov::test::words_of(block);
    solpsb(w.data(), nullptr);
    kov::test::back_to(w, &block);
    pb::Block b(block.data());
    const int16_t ns = static_cast<int16_t>(b.ns());
    int32_t status = -1;
    sovet8(block.data() + (b.first_subvolume_unit() - 1), &ns, block.data() + (b.ibar() - 1), block.data() + 5,
           result, &status);
    soldpb(block.data());
    return status;
  }
  static int32_t step5(std::vector<double>& block, int32_t kind, int32_t* result, int32_t* valence) {
    pb::Block b(block.data());
    std::vector<double> work(static_cast<std::size_t>(b.nv()), 7.0);
    const std::vector<int32_t> w = kov::test::words_of(block);
    int32_t status = -1;
    sovet5(w.data(), nullptr, work.data(), work.data(), &kind, valence, result, &status);
    return status;
  }
};

TEST_F(Verify, SoundSolidPassesEveryStep) {
  for (auto make : {cube_block, tetra_block}) {
    std::vector<double> block = make();
    const std::vector<double> copy = block;
    int32_t status = -1, r[10];
    const double t2 = 1e-6;
    for (int32_t mode : {1, 2}) {
      const int32_t level = 1;
      sovet1(block.data(), &mode, &level, &status);
      EXPECT_EQ(status, 0) << "step 1, mode " << mode;
      double worst = -1;
      sovet6(block.data(), nullptr, &mode, &t2, r, &worst, &status);
      EXPECT_EQ(status, 0) << "step 6, mode " << mode;
    }
    const int32_t one = 1, three = 3;
    sovet2(block.data(), &one, r, &status);
    EXPECT_EQ(status, 0);
    int32_t largest = 0;
    EXPECT_EQ(step3(block, 1, r, &largest), 0);
    EXPECT_EQ(largest, pb::Block(block.data()).nv() == 8 ? 4 : 3);
    sovet4(block.data(), &three, r, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(r[0], 1);  // every group of one
    int32_t valence = 0;
    EXPECT_EQ(step5(block, 1, r, &valence), 0);
    EXPECT_EQ(valence, 3);
    double smallest = 0;
    sovet7(block.data(), &smallest, r, &status);
    EXPECT_EQ(status, 0);
    EXPECT_DOUBLE_EQ(smallest, pb::Block(block.data()).nv() == 8 ? 1.0 : 1.0);
    EXPECT_EQ(step8(block, r), 0);
    // The signs given and taken away: the block is as it was.
    EXPECT_EQ(std::memcmp(block.data(), copy.data(), copy.size() * sizeof(double)), 0);
  }
}

TEST_F(Verify, ControlsOutOfRange) {
  std::vector<double> block = cube_block();
  int32_t status = 0, r[10];
  const int32_t bad = 4, zero = 0, one = 1, level = 1;
  double worst = 0;
  const double t = 1e-6;
  sovet1(block.data(), &bad, &level, &status);
  EXPECT_EQ(status, 1);
  sovet1(block.data(), &one, &bad, &status);
  EXPECT_EQ(status, 1);
  sovet2(block.data(), &zero, r, &status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(step3(block, 4, r), 1);
  sovet4(block.data(), &bad, r, &status);
  EXPECT_EQ(status, 1);
  int32_t valence = 0;
  EXPECT_EQ(step5(block, 3, r, &valence), 1);
  sovet6(block.data(), nullptr, &bad, &t, r, &worst, &status);
  EXPECT_EQ(status, 1);
}

TEST_F(Verify, BoxAndCounts) {
  const int32_t one = 1, two = 2;
  int32_t status = 0, r[3];
  struct Case {
    float xmin, xmax;
    int32_t mode, want;
  };
  for (const Case& c : {Case{0.5f, 0.4f, 1, 2}, Case{0.0f, 2e-6f, 1, 5}, Case{0.1f, 1.0f, 2, 4},
                        Case{-0.1f, 1.0f, 2, 6}, Case{0.0f, 0.9f, 2, 4}, Case{0.0f, 1.1f, 2, 6}}) {
    std::vector<double> block = cube_block();
    pb::Block b(block.data());
    kov::store<float>(block.data(), pb::kBoxByte, c.xmin);
    kov::store<float>(block.data(), pb::kBoxByte + 4, c.xmax);
    sovet1(block.data(), &c.mode, &one, &status);
    EXPECT_EQ(status, c.want) << c.xmin << " " << c.xmax;
  }
  // One triangle: too few vertices for a solid, enough for a surface.
  std::vector<double> tri = kov::test::block_of({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{1, 2, 3}});
  sovet2(tri.data(), &one, r, &status);
  EXPECT_EQ(status, 2);
  sovet2(tri.data(), &two, r, &status);
  EXPECT_EQ(status, 0);
  // The bar walked once: refused for a solid only.
  EXPECT_EQ(step3(tri, 1, r), 5);
  EXPECT_EQ(r[0], 1);
  EXPECT_EQ(step3(tri, 2, r), 0);
}

TEST_F(Verify, ClosureAndSharingOfBars) {
  // The first face walked the other way: its bars go the same way as in
  // their other faces.
  std::vector<std::vector<int32_t>> faces = kov::test::kCubeFaces;
  faces[0] = {1, 2, 3, 4};
  std::vector<double> block = kov::test::block_of(kov::test::kCubeVertices, faces);
  int32_t r[5] = {0, 0, 0, 0, 0}, position = 0;
  // The side face x = 0 .. of bars 1 2 (the third face) walks bar 1 as the
  // first face now does.
  EXPECT_EQ(step3(block, 1, r, nullptr, &position), 7);
  const pb::Block b(block.data());
  const int32_t first = b.first_subvolume_unit() + 2, second = first + b.fa_length(first);
  EXPECT_EQ(position, second + b.fa_length(second));
  // A domain whose first and last bars do not meet.
  block = cube_block();
  pb::Block c(block.data());
  const int32_t f1 = c.first_subvolume_unit() + 2;
  c.set_word(f1, 21, 7);  // the last bar of the bottom replaced by one of the top
  int32_t largest = -1;
  const int32_t status = step3(block, 1, r, &largest);
  EXPECT_EQ(status, 3);
  const int32_t want[5] = {1, 1, 1, 1, 7};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(r[k], want[k]) << k;
  // The walk stopped inside the first face: no face was finished.
  EXPECT_EQ(largest, 0);
  // A bar number out of range is reported, not used.
  block = cube_block();
  pb::Block e(block.data());
  e.set_word(e.first_subvolume_unit() + 2, 19, 99);
  EXPECT_EQ(step3(block, 1, r), 8);
  EXPECT_EQ(r[3], 99);
}

TEST_F(Verify, BarRecords) {
  int32_t status = 0, r[10];
  const int32_t one = 1, two = 2, three = 3;
  std::vector<double> block = cube_block();
  pb::Block b(block.data());
  const std::size_t bars = pb::unit_byte(b.ibar());
  // Bar 2 the reverse of bar 1, bar 3 degenerate.
  b.set_i16(bars + 6, b.bar(1, 1));
  b.set_i16(bars + 8, b.bar(1, 0));
  b.set_i16(bars + 14, b.bar(3, 0));
  sovet4(block.data(), &one, r, &status);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(r[0], 1);
  EXPECT_EQ(r[1], 3);
  sovet4(block.data(), &two, r, &status);
  EXPECT_EQ(status, 3);
  EXPECT_EQ(r[0], 2);
  EXPECT_EQ(r[1], 1);
  EXPECT_EQ(r[2], 2);
  // Ten bars naming vertex 0: counted, the first eight listed.
  for (int32_t k = 1; k <= 10; ++k) b.set_i16(bars + 6u * static_cast<std::size_t>(k - 1), 0);
  sovet4(block.data(), &three, r, &status);
  EXPECT_EQ(status, 4);
  EXPECT_EQ(r[0], 10);
  for (int k = 1; k <= 8; ++k) EXPECT_EQ(r[k], k);
  EXPECT_EQ(r[9], 0);
}

TEST_F(Verify, Vertices) {
  int32_t r[10], valence = 0;
  // A square surface with a fifth vertex on one side: superfluous for kind 1.
  std::vector<double> five = kov::test::block_of({{0, 0, 0}, {0.5, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
                                                 {{1, 2, 3, 4, 5}});
  EXPECT_EQ(step5(five, 1, r, &valence), 7);
  EXPECT_EQ(r[4], 1);  // vertex 2 only lies on the line of its neighbours
  EXPECT_EQ(r[5], 2);
  EXPECT_EQ(step5(five, 2, r, &valence), 0);
  EXPECT_EQ(valence, 2);
  // An unused vertex.
  std::vector<double> extra = kov::test::block_of({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {5, 5, 5}},
                                                  {{1, 3, 2}, {1, 2, 4}, {2, 3, 4}, {3, 1, 4}});
  EXPECT_EQ(step5(extra, 1, r, &valence), 5);
  EXPECT_EQ(r[0], 1);
  EXPECT_EQ(r[1], 5);
}

TEST_F(Verify, NormalsFlatnessAndCoincidentVertices) {
  int32_t status = 0, r[10];
  double worst = 0;
  const int32_t one = 1, two = 2;
  const double t2 = 1e-6;
  for (double extra : {2e-8, 4e-8}) {
    std::vector<double> block = cube_block();
    pb::Block b(block.data());
    const int32_t f = b.first_subvolume_unit() + 2;
    b.set_r8(pb::unit_byte(f) + pb::kFaNormalByte + 16, -(1.0 + extra));
    sovet6(block.data(), nullptr, &one, &t2, r, &worst, &status);
    EXPECT_EQ(status, extra < 3e-8 ? 0 : 2);
    if (status == 2) {
      EXPECT_DOUBLE_EQ(worst, 1.0 + extra);
    }
  }
  // A corner lifted off its faces.
  std::vector<double> block = cube_block();
  pb::Block b(block.data());
  b.set_r8(pb::unit_byte(3 * 7 + 3) + 16, 1.01);
  sovet6(block.data(), nullptr, &two, &t2, r, &worst, &status);
  EXPECT_EQ(status, 3);
  EXPECT_EQ(r[2], 1);  // the top: the sides at vertex 7 keep their n . P
  EXPECT_NEAR(worst, 0.01, 1e-9);
  // Vertex 2 moved onto vertex 1.
  block = cube_block();
  pb::Block c(block.data());
  c.set_r8(pb::unit_byte(3 * 2 + 3), 0.0);
  double smallest = 1;
  sovet7(block.data(), &smallest, r, &status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(r[0], 1);
  EXPECT_EQ(r[1], 1);
  EXPECT_EQ(r[2], 2);
  EXPECT_EQ(smallest, 0.0);
  // One vertex: no pair to read.
  std::vector<double> lone = tetra_block();
  pb::Block l(lone.data());
  l.set_i16(pb::kNvByte, 1);
  sovet7(lone.data(), &smallest, r, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(smallest, 0.0);
}

TEST_F(Verify, OrientationOfDomains) {
  int32_t r[9];
  // A stored normal turned over: the face's loop runs clockwise about it.
  std::vector<double> block = cube_block();
  pb::Block b(block.data());
  const int32_t f = b.first_subvolume_unit() + 2;
  for (int c = 0; c < 3; ++c)
    b.set_r8(pb::unit_byte(f) + pb::kFaNormalByte + 8u * c, -b.fa_normal(f, c));
  EXPECT_EQ(step8(block, r), 1);
  EXPECT_EQ(r[0], 1);
  EXPECT_EQ(r[1], 1);
  EXPECT_EQ(r[2], 1);
}

}  // namespace
