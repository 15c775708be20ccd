// Connected parts of item sets: faces that share edges and curves that
// meet at their ends, in the parts table itmcxp gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "kov/lxsyscomd.h"
#include "kovconstructions.h"
#include "kovfixtures.h"
#include "kovlxsystem.h"
#include "poolcount.h"

using kov::fx::Model;
using kov::fx::verify;

namespace {

struct SetModel : Model {
  SetModel() { tolerance_set({1e-6, 1e-9, 1000.0, 1e-12, 1e-6}); }
};

// The parts tables live in a shared block of the window.
int32_t* parts_base() { return static_cast<int32_t*>(static_cast<void*>(data)); }

// itmcxp's parts, each a list of identifiers; the table freed.
struct Split {
  int32_t result = -1, status = -1;
  int32_t descriptor[5] = {-1, -1, -1, -1, -1};
  std::vector<std::vector<int32_t>> parts;
};

Split split(int32_t set, std::vector<int32_t> items) {
  Split s;
  const int32_t n = static_cast<int32_t>(items.size());
  s.result = itmcxp(&set, &n, items.data(), parts_base(), s.descriptor, &s.status);
  if (s.result == 0) {
    const int32_t* t = parts_base() + (s.descriptor[1] - 1);
    int32_t at = 1;
    for (int32_t p = 0; p < t[0]; ++p) {
      s.parts.emplace_back(t + at + 1, t + at + 1 + t[at]);
      at += 1 + t[at];
    }
    EXPECT_EQ(at, s.descriptor[3]);
    detes(&s.descriptor[0]);
  }
  return s;
}

TEST(ItemSets, FacesSplitWhereTheyShareNoEdge) {
  SetModel m;
  const kov::fx::Solid cube = m.cube();
  const int32_t tables = kov::test::pool_blocks(1);
  // The cube's faces in the fixture's order: bottom, top, then the sides.
  const int32_t volume = m.id(cube.volume);
  const int32_t bottom = m.id(cube.faces[0]), top = m.id(cube.faces[1]), side = m.id(cube.faces[2]);
  Split s = split(volume, {bottom, top});
  EXPECT_EQ(s.result, 0);
  ASSERT_EQ(s.parts.size(), 2u);
  EXPECT_EQ(s.parts[0], std::vector<int32_t>{top});  // the last face's part first
  EXPECT_EQ(s.parts[1], std::vector<int32_t>{bottom});
  s = split(volume, {bottom, top, side});
  ASSERT_EQ(s.parts.size(), 1u);
  EXPECT_EQ(s.parts[0], (std::vector<int32_t>{bottom, top, side}));
  EXPECT_EQ(kov::test::pool_blocks(1), tables);
  EXPECT_TRUE(verify().empty());
}

TEST(ItemSets, CurvesSplitWhereTheirEndsAreApart) {
  SetModel m;
  const int32_t a = m.id(m.line({0, 0, 0}, {1, 0, 0}, 0, 1));
  const int32_t b = m.id(m.line({1, 0, 0}, {1, 0, 0}, 0, 1));
  const int32_t c = m.id(m.line({5, 5, 0}, {1, 0, 0}, 0, 1));
  const int32_t set = m.id(m.element(253, 51));
  Split s = split(set, {a, c, b});
  EXPECT_EQ(s.result, 0);
  ASSERT_EQ(s.parts.size(), 2u);
  std::vector<int32_t> joined = s.parts[0].size() == 2 ? s.parts[0] : s.parts[1];
  std::sort(joined.begin(), joined.end());
  EXPECT_EQ(joined, (std::vector<int32_t>{std::min(a, b), std::max(a, b)}));
  EXPECT_EQ((s.parts[0].size() == 1 ? s.parts[0] : s.parts[1]), std::vector<int32_t>{c});
  EXPECT_TRUE(verify().empty());
}

TEST(ItemSets, NoItemsAndItemsOfOtherKinds) {
  SetModel m;
  const kov::fx::Solid cube = m.cube();
  const int32_t volume = m.id(cube.volume);
  Split s = split(volume, {});
  EXPECT_EQ(s.result, 1);
  EXPECT_EQ(s.status, 256);
  // A failure leaves an empty descriptor: no room, no element.
  EXPECT_EQ(std::vector<int32_t>(s.descriptor, s.descriptor + 5), (std::vector<int32_t>{0, 1, 0, 0, 2}));
  // A plane is neither a face nor a curve: a table without parts.
  const int32_t plane = m.id(m.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
  s = split(volume, {plane});
  EXPECT_EQ(s.result, 0);
  EXPECT_TRUE(s.parts.empty());
  // A set that names nothing, and an item that names nothing (its parts
  // cannot be made): empty descriptors, the tables given back.
  const int32_t nothing = 999999, tables = kov::test::pool_blocks(1);
  s = split(nothing, {plane});
  EXPECT_EQ(s.status, 27);
  EXPECT_EQ(std::vector<int32_t>(s.descriptor, s.descriptor + 5), (std::vector<int32_t>{0, 1, 0, 0, 2}));
  s = split(volume, {nothing});
  EXPECT_EQ(s.result, 1);
  EXPECT_EQ(s.status, 27);
  EXPECT_EQ(std::vector<int32_t>(s.descriptor, s.descriptor + 5), (std::vector<int32_t>{0, 1, 0, 0, 2}));
  EXPECT_EQ(kov::test::pool_blocks(1), tables);
  EXPECT_TRUE(verify().empty());
}

}  // namespace
