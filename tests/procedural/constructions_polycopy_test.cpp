// The copy of polyhedral solids, surfaces and frontier elements under a
// matrix (sotdpx): the copy's block holds the original's vertices, face
// normals and box moved by the matrix, and the original stays as it was.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "kov/polyblock.h"
#include "kovcdbentity.h"
#include "kovconstructions.h"
#include "kovfixtures.h"
#define KOV_TRACEHOOK_READER
#include "tracehook.h"

namespace {

using kov::fx::Rec;
using kov::fx::Son;

// A quarter turn about z then a shift by 10 along x: (x, y, z) -> (10 - y, x, z).
const double kTurn[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 10, 0, 0};
const double kIdentity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

std::array<double, 3> turned(const std::array<double, 3>& p, bool point) {
  return {(point ? 10.0 : 0.0) - p[1], p[0], p[2]};
}

// What the tests compare of a mathematical block.
struct Shape {
  std::vector<std::array<double, 3>> vertices, normals;
  std::array<float, 6> box;
};

Shape shape_of(const double* record) {
  const kov::pb::Block b(const_cast<double*>(record));
  Shape s;
  for (int32_t v = 1; v <= b.nv(); ++v) s.vertices.push_back({b.vertex(v, 0), b.vertex(v, 1), b.vertex(v, 2)});
  const int32_t p = b.first_subvolume_unit();
  int32_t f = p + 2;
  for (int32_t k = 0; k < b.sv_faces(p); ++k) {
    s.normals.push_back({b.fa_normal(f, 0), b.fa_normal(f, 1), b.fa_normal(f, 2)});
    f += b.fa_length(f);
  }
  for (int k = 0; k < 6; ++k) s.box[static_cast<std::size_t>(k)] = b.box(k);
  return s;
}

Shape turned(const Shape& s) {
  Shape t;
  for (const auto& v : s.vertices) t.vertices.push_back(turned(v, true));
  for (const auto& n : s.normals) t.normals.push_back(turned(n, false));
  t.box = {9, 10, 0, 1, 0, 1};  // the unit cube turned and shifted
  return t;
}

void expect_near(const Shape& got, const Shape& want, const char* what) {
  ASSERT_EQ(got.vertices.size(), want.vertices.size()) << what;
  ASSERT_EQ(got.normals.size(), want.normals.size()) << what;
  for (std::size_t i = 0; i < got.vertices.size(); ++i)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(got.vertices[i][c], want.vertices[i][c], 1e-12) << what << " vertex " << i;
  for (std::size_t i = 0; i < got.normals.size(); ++i)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(got.normals[i][c], want.normals[i][c], 1e-12) << what << " normal " << i;
  for (int k = 0; k < 6; ++k)
    EXPECT_NEAR(got.box[static_cast<std::size_t>(k)], want.box[static_cast<std::size_t>(k)], 1e-4)
        << what << " box (widened by rounding)";
}

int32_t block_of(int32_t solid) {
  int32_t one = 1, block = 0;
  lecpa2(&solid, &one, &block);
  return block;
}

TEST(PolyhedralCopy, ACopyUnderAMatrixHoldsTheMovedBlockAndLeavesTheOriginal) {
  struct Case {
    const char* what;
    int32_t type, subtype;  // the element copied: a polyhedral solid, surface, or 232 of one
    const double* matrix;
    int32_t sons;  // the sons logical
    bool moved;
  };
  const int32_t yes = kov::kTrue, no = kov::kFalse;
  const Case cases[] = {
      {"solid turned", 17, 0, kTurn, yes, true},
      {"surface turned", 16, 0, kTurn, yes, true},
      {"232 of a solid turned", 232, 17, kTurn, yes, true},
      {"sons logical false: only duplicated", 17, 0, kTurn, no, false},
      {"identity: copied in place", 17, 0, kIdentity, yes, false},
  };
  for (const Case& c : cases) {
    kov::fx::Model m;
    m.tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 1e-6});
    const int32_t block = m.element(
        253, 0, {Rec{2, kov::fx::polyhedral_block(kov::fx::box_vertices({0, 0, 0}, {1, 1, 1}), kov::fx::box_faces())}});
    const int32_t element = m.tree(c.type, c.subtype, {Son{block}});
    const Shape before = shape_of(m.record(block, 2));
    const int32_t mode = 0;
    int32_t copy = -1, status = -1;
    EXPECT_EQ(sotdpx(&element, c.matrix, &yes, &c.sons, &mode, &copy, &status), 0) << c.what;
    EXPECT_EQ(status, 0) << c.what;
    ASSERT_GT(copy, 0) << c.what;
    EXPECT_NE(copy, element) << c.what;
    int32_t type = 0, subtype = 0;
    lectyp(&copy, &type, &subtype);
    EXPECT_EQ(type, c.type) << c.what;
    const int32_t copied = block_of(copy);
    EXPECT_NE(copied, block) << c.what << ": the copy has a block of its own";
    expect_near(shape_of(m.record(copied, 2)), c.moved ? turned(before) : before, c.what);
    expect_near(shape_of(m.record(block, 2)), before, "the original");
    EXPECT_EQ(kov::fx::verify(), std::vector<std::string>{}) << c.what;
  }
}

TEST(PolyhedralCopy, AFrontierElementWithoutItsExactFormIsDefinedFromItsBlock) {
  kov::fx::Model m;
  m.tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 1e-6});
  const std::vector<double> units =
      kov::fx::polyhedral_block(kov::fx::box_vertices({0, 0, 0}, {1, 1, 1}), kov::fx::box_faces());
  const int32_t frontier = m.element(253, 0, {Rec{2, units}});
  const Shape before = shape_of(units.data());
  const int32_t yes = kov::kTrue, no = kov::kFalse, mode = 0;
  struct Case {
    const char* what;
    const double* matrix;
    int32_t sons;
    bool moved;
  };
  const Case cases[] = {
      {"turned", kTurn, yes, true}, {"sons logical false", kTurn, no, false}, {"identity", kIdentity, yes, false}};
  for (const Case& c : cases) {
    int32_t copy = -1, status = -1;
    EXPECT_EQ(sotdpx(&frontier, c.matrix, &yes, &c.sons, &mode, &copy, &status), 0) << c.what;
    EXPECT_EQ(status, 0) << c.what;
    ASSERT_GT(copy, 0) << c.what;
    ASSERT_NE(copy, frontier) << c.what;
    int32_t type = 0, subtype = 0;
    lectyp(&copy, &type, &subtype);
    EXPECT_EQ(type, 253) << c.what;
    expect_near(shape_of(m.record(copy, 2)), c.moved ? turned(before) : before, c.what);
  }
  expect_near(shape_of(m.record(frontier, 2)), before, "the original");
  EXPECT_EQ(kov::fx::verify(), std::vector<std::string>{});
}

TEST(PolyhedralCopy, OtherElementsAndMissingRecordsAreRefused) {
  kov::fx::Model m;
  m.tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 1e-6});
  const int32_t surface = m.element(5, 0, {{2, {0.0}}});
  const int32_t bare = m.element(254);  // a block without its record 2
  const int32_t yes = kov::kTrue, mode = 0;
  struct Case {
    const char* what;
    int32_t element, diag;
  };
  const Case cases[] = {{"a surface (type 5)", surface, 1027}, {"a block without record 2", bare, 7027}};
  for (const Case& c : cases) {
    kov::test::traces().clear();
    int32_t copy = -1, status = -1;
    EXPECT_EQ(sotdpx(&c.element, kTurn, &yes, &yes, &mode, &copy, &status), 1) << c.what;
    EXPECT_EQ(status, 27) << c.what;
    EXPECT_EQ(copy, 0) << c.what;
    EXPECT_TRUE(kov::test::traced(c.diag, "SOTDPX;")) << c.what;
  }
  EXPECT_EQ(kov::fx::verify(), std::vector<std::string>{});
}

}  // namespace
