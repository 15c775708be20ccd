// Defect marks: the room of the marker record, the marks that a
// verification status chooses, and their display as temporary elements.
#include <gtest/gtest.h>

#include <vector>

#include "cdbtable.h"
#include "checking_blocks.h"
#include "kov/polyblock.h"
#include "kovchecking.h"
#include "kovfixtures.h"
#define KOV_TRACEHOOK_READER
#include "tracehook.h"
#undef KOV_TRACEHOOK_READER

namespace {

namespace pb = kov::pb;

// Temporary elements shown as marks.
int shown() {
  int n = 0;
  for (const auto& [number, e] : kov::cdb::table())
    if (e.temporary && (e.visual & (1u << 13)) != 0) ++n;
  return n;
}

struct Marking : ::testing::Test {
  kov::fx::Model m;
  std::vector<double> block = kov::test::cube_block();
  void SetUp() override {
    m.tolerance_set({1e-6, 1e-6, 1e6, 1e-10, 0, 0, 0, 0, 0, 0, 0, 1e-12});
    solr00();
  }
  void TearDown() override { EXPECT_TRUE(kov::fx::verify().empty()); }
  const void* bars() { return block.data() + (pb::Block(block.data()).ibar() - 1); }
  const double* vertices() { return block.data() + 5; }
  int mark(int32_t status, std::vector<int32_t> finding) {
    finding.resize(5, 0);
    const int before = shown();
    const int32_t one = 1;
    EXPECT_EQ(solpat(block.data(), &status, finding.data(), &one), 0) << status;
    return shown() - before;
  }
};

TEST_F(Marking, RoomOfTheRecord) {
  // 59 lines fit after the header words; the 60th does not.
  const int32_t b = 1;
  for (int k = 0; k < 59; ++k) ASSERT_EQ(solr02(&b, bars(), vertices()), 0) << k;
  EXPECT_EQ(solr02(&b, bars(), vertices()), 1);
  solr00();
  // The box needs 120 free words at once: after 48 lines (483 words), no box.
  for (int k = 0; k < 48; ++k) ASSERT_EQ(solr02(&b, bars(), vertices()), 0);
  const float box[6] = {0, 1, 0, 1, 0, 1};
  EXPECT_EQ(solr04(box), 1);
  solr00();
  EXPECT_EQ(solr04(box), 0);
  // A bar of one point makes no line: nothing appended.
  std::vector<double> degenerate = block;
  pb::Block d(degenerate.data());
  d.set_i16(pb::unit_byte(d.ibar()) + 2, d.bar(1, 0));
  solr00();
  EXPECT_EQ(solr02(&b, degenerate.data() + (d.ibar() - 1), degenerate.data() + 5), 1);
  int32_t owner = -1;
  const int before = shown();
  EXPECT_EQ(solr99(&owner), 0);
  EXPECT_EQ(shown(), before);
  // A marking starts on an empty record only.
  const int32_t seven = 7;
  EXPECT_EQ(solten(&seven, &b, bars(), vertices()), 0);
  EXPECT_EQ(solten(&seven, &b, bars(), vertices()), 1);
  EXPECT_EQ(solr99(&owner), 0);
  EXPECT_EQ(owner, 7);
  EXPECT_EQ(shown(), before + 3);
}

TEST_F(Marking, MarksChosenByTheStatus) {
  struct Case {
    int32_t status;
    std::vector<int32_t> finding;
    int elements;
  };
  const std::vector<Case> cases = {
      {55, {}, 12},                  // the box
      {152, {0, 3}, 3},              // a bar: two points and a line
      {153, {0, 3, 5}, 6},           // two bars
      {202, {0, 1, 2}, 4},           // the four bars of a face
      {302, {0, 1, 2}, 5},           // and its normal
      {256, {0, 7}, 1},              // a vertex
      {351, {0, 2, 8}, 2},           // two vertices
      {102, {0, 1}, 0},              // nothing
      {253, {0, 1}, 0},
      {152, {0, 99}, 0},             // a bar the block does not have: nothing
  };
  for (const Case& c : cases) EXPECT_EQ(mark(c.status, c.finding), c.elements) << c.status;
  // A face holding a bar number the block does not have: the lines of the
  // bars it has, and no normal from a centre that cannot be found.
  {
    pb::Block b(block.data());
    const int32_t f = b.first_subvolume_unit() + 2;
    b.set_word(f, pb::kFaFirstDomainWord + 1, 999);
    EXPECT_EQ(mark(302, {0, 1, 1}), 3);
    block = kov::test::cube_block();
  }
  // A face that is not there.
  const int32_t status = 202, one = 1, finding[5] = {0, 1, 9, 0, 0};
  EXPECT_EQ(solpat(block.data(), &status, finding, &one), 1);
}

TEST_F(Marking, FaceMarkingRefusalsAreTracedWithTheirStatus) {
  // A record that already holds an item refuses with 1; a bar of the face
  // that makes no line stops the marking with 2.
  pb::Block b(block.data());
  const int32_t f = b.first_subvolume_unit() + 2, zero = 0, one = 1;
  const double* face = block.data() + (f - 1);
  const int32_t first_bar = b.word(f, pb::kFaFirstDomainWord + 1);
  ASSERT_EQ(solr01(&one, vertices()), 0);
  kov::test::traces().clear();
  EXPECT_EQ(solfc0(&zero, face, block.data()), 1);
  EXPECT_TRUE(kov::test::traced(1, "SOLFC0;")) << kov::test::trace_dump();
  solr00();
  b.set_i16(pb::unit_byte(b.ibar()) + 6u * static_cast<std::size_t>(first_bar - 1) + 2, b.bar(first_bar, 0));
  kov::test::traces().clear();
  EXPECT_EQ(solfc0(&zero, face, block.data()), 1);
  EXPECT_TRUE(kov::test::traced(2, "SOLFC0;")) << kov::test::trace_dump();
}

TEST_F(Marking, ShortNormalIsAPoint) {
  pb::Block b(block.data());
  const int32_t f = b.first_subvolume_unit() + 2;
  const double none[3] = {0, 0, 0};
  EXPECT_EQ(solr03(block.data() + (f - 1), none, bars(), vertices()), 0);
  int32_t owner = 0, length = -1;
  char text[35];
  const int before = shown();
  EXPECT_EQ(solr9b(&owner, &length, text), 0);
  EXPECT_EQ(shown(), before + 1);
  EXPECT_EQ(length, -1);  // no message item
}

}  // namespace
