// The copy of polyhedral solids, surfaces and frontier elements under a
// matrix (sotdpx): the copy's block holds the original's vertices, face
// normals and box moved by the matrix, and the original stays as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "evaluation_cube.h"
#include "kov/polyblock.h"
#include "kovcdbentity.h"
#include "kovconstructions.h"
#include "kovfixtures.h"
#include "kovtopology.h"
#include "toporecords.h"
#define KOV_TRACEHOOK_READER
#include "tracehook.h"

namespace {

using kov::fx::Rec;
using kov::fx::Son;

// A quarter turn about z then a shift by 10 along x: (x, y, z) -> (10 - y, x, z).
const double kTurn[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 10, 0, 0};
// Both matrices list the images of the x, y and z axes in elements 0 to 2, 3 to 5 and 6 to 8, then
// the shift in 9 to 11; here each axis keeps its place and the shift is zero.
const double kIdentity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

// Applies kTurn by hand, so the expected values do not come from the code under test. A normal is
// a direction and takes no shift: (1, 0, 0) becomes (0, 1, 0) as a normal but (10, 1, 0) as a
// corner.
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
  // The first face begins two units after the start of the first subvolume, and the length of each
  // face leads to the next one.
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
  // The box is not derived from s: the new x is 10 - y, from 9 to 10, and the new y is the old x,
  // from 0 to 1. A shape other than the unit cube needs other numbers here.
  t.box = {9, 10, 0, 1, 0, 1};  // the unit cube turned and shifted
  return t;
}

void expect_near(const Shape& got, const Shape& want, const char* what) {
  // A failed ASSERT leaves only this helper, which keeps the loops below from indexing past a
  // shorter list; the calling test goes on.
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

// The first son of that type.
int32_t block_of_type(int32_t solid, int32_t type) {
  int32_t n = 0;
  lectp0(&solid, &n);
  for (int32_t k = 1; k <= n; ++k) {
    int32_t son = 0, t = 0, s = 0;
    lecpa2(&solid, &k, &son);
    lectyp(&son, &t, &s);
    if (t == type) return son;
  }
  return 0;
}

// Takes the first son whatever its type, which suits the solids built here with a single son;
// block_of_type searches where other sons may come first.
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
    // A new model for each case keeps the copies of one case out of the next one's verify.
    kov::fx::Model m;
    m.tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 1e-6});
    const int32_t block = m.element(
        253, 0, {Rec{2, kov::fx::polyhedral_block(kov::fx::box_vertices({0, 0, 0}, {1, 1, 1}), kov::fx::box_faces())}});
    const int32_t element = m.tree(c.type, c.subtype, {Son{block}});
    const Shape before = shape_of(m.record(block, 2));
    const int32_t mode = 0;
    // Neither -1 is an expected result, so an output that the call leaves unwritten fails the
    // checks below.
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
    // With the sons logical false, or under the identity, a separate block is still expected, but
    // with the coordinates unchanged.
    expect_near(shape_of(m.record(copied, 2)), c.moved ? turned(before) : before, c.what);
    expect_near(shape_of(m.record(block, 2)), before, "the original");
    // Comparing with an empty list, instead of asking whether it is empty, makes a failure print
    // the entries.
    EXPECT_EQ(kov::fx::verify(), std::vector<std::string>{}) << c.what;
  }
}

TEST(PolyhedralCopy, AFrontierElementWithoutItsExactFormIsDefinedFromItsBlock) {
  kov::fx::Model m;
  m.tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 1e-6});
  const std::vector<double> units =
      kov::fx::polyhedral_block(kov::fx::box_vertices({0, 0, 0}, {1, 1, 1}), kov::fx::box_faces());
  // The block itself is the element copied, with no solid above it, so the copy's record 2 is read
  // directly and not through block_of.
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
  // All three copies come from one element in one model, so the comparison after the loop covers
  // the effect of every case on the original.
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
  // Both refusals return 1 with status 27; only the traced number tells them apart, 1027 for the
  // wrong type and 7027 for the absent record.
  const Case cases[] = {{"a surface (type 5)", surface, 1027}, {"a block without record 2", bare, 7027}};
  for (const Case& c : cases) {
    // Cleared for each case, so that a trace left by the previous one cannot satisfy the check.
    kov::test::traces().clear();
    int32_t copy = -1, status = -1;
    EXPECT_EQ(sotdpx(&c.element, kTurn, &yes, &yes, &mode, &copy, &status), 1) << c.what;
    EXPECT_EQ(status, 27) << c.what;
    EXPECT_EQ(copy, 0) << c.what;
    EXPECT_TRUE(kov::test::traced(c.diag, "SOTDPX;")) << c.what;
  }
  EXPECT_EQ(kov::fx::verify(), std::vector<std::string>{});
}

// A polyhedral solid in exact form: a volume of the topology library's
// faces (the unit cube) with its volume record (box in units 3 to 5) and
// its record of shells (one shell of six faces).
struct ExactCube {
  kov::fx::Solid cube;
  int32_t volume = 0, solid = 0;
};

ExactCube exact_cube(kov::fx::Model& m) {
  ExactCube x;
  x.cube = m.cube();
  // One double provides the eight bytes of the record: the 16-bit value at byte 0 is the number of
  // shells, 1, and the one at byte 2 the number of faces in that shell, 6.
  std::vector<double> shells(1, 0.0);
  kov::store<int16_t>(shells.data(), 0, 1);
  kov::store<int16_t>(shells.data(), 2, 6);
  std::initializer_list<Son> faces = {Son{x.cube.faces[0], 62}, Son{x.cube.faces[1], 62}, Son{x.cube.faces[2], 62},
                                      Son{x.cube.faces[3], 62}, Son{x.cube.faces[4], 62}, Son{x.cube.faces[5], 62}};
  // The five units of record 2 start as zeros, box included; the tests that compare shapes call
  // volvol on units 3 to 5 first.
  x.volume = m.tree(254, 0, faces, {Rec{2, std::vector<double>(5, 0.0)}, Rec{59, shells}});
  x.solid = m.tree(17, 0, {Son{x.volume}});
  return x;
}

std::vector<int32_t> sons_of(int32_t e) {
  int32_t n = 0;
  lectp0(&e, &n);
  std::vector<int32_t> out;
  for (int32_t k = 1; k <= n; ++k) {
    int32_t son = 0;
    lecpa2(&e, &k, &son);
    out.push_back(son);
  }
  return out;
}

// The corner points of a volume's faces and the normals of their planes.
Shape exact_shape(kov::fx::Model& m, int32_t volume) {
  Shape s;
  for (int32_t face : sons_of(volume)) {
    int32_t support = 0, kind = 0;
    recfon(&face, &support, &kind);
    const double* f = m.record(support, 2);
    // The support's two directions are stored interleaved, u at indices 1, 4, 7 and v at 2, 5, 8.
    // The normal is their cross product and is not scaled, so its length depends on theirs.
    const std::array<double, 3> u = {f[1], f[4], f[7]}, v = {f[2], f[5], f[8]};
    s.normals.push_back({u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]});
    // A corner is pushed again for each edge that ends in it, so corners repeat. Original and copy
    // are walked the same way, which makes the lists comparable by index as long as the copy keeps
    // the order of faces, edges and ends.
    for (int32_t edge : sons_of(face))
      for (const auto& l : kov::cdb::find(edge)->sons) {
        if (l.code != kov::topo::kVertexLink) continue;  // an edge's curves on its faces' supports
        const double* p = m.record(l.son, 2);
        s.vertices.push_back({p[0], p[1], p[2]});
      }
  }
  const double* r = m.record(volume, 2);
  // The box is six floats, 24 bytes from the third double on; memcpy takes them out without
  // reading doubles through a float pointer.
  std::memcpy(s.box.data(), r + 2, sizeof(float) * 6);
  return s;
}

TEST(PolyhedralCopy, ASolidInExactFormIsCopiedWithItsFacesAndTheCopyMoved) {
  kov::fx::Model m;
  m.tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 1e-6});
  const ExactCube x = exact_cube(m);
  int32_t st = 0, zero_volume = x.volume;
  // The box is computed before the shape is taken; in the other order, before would hold the zeros
  // that exact_cube stored.
  ASSERT_EQ(volvol(&zero_volume, m.record(x.volume, 2) + 2, &st), 0);
  const Shape before = exact_shape(m, x.volume);
  const int32_t yes = kov::kTrue, mode = 0;
  int32_t copy = -1, status = -1;
  ASSERT_EQ(sotdpx(&x.solid, kTurn, &yes, &yes, &mode, &copy, &status), 0);
  EXPECT_EQ(status, 0);
  ASSERT_GT(copy, 0);
  const int32_t volume = block_of(copy);
  ASSERT_NE(volume, x.volume);
  for (int32_t face : sons_of(volume)) {
    const std::vector<int32_t> originals = sons_of(x.volume);
    // A face held by both volumes would be moved along with the copy and so change the original.
    EXPECT_EQ(std::count(originals.begin(), originals.end(), face), 0) << "the copy's faces are its own";
  }
  expect_near(exact_shape(m, volume), turned(before), "the copy");
  expect_near(exact_shape(m, x.volume), before, "the original");
  EXPECT_EQ(kov::fx::verify(), std::vector<std::string>{});
}

TEST(PolyhedralCopy, AMoveOfAnotherModeGoesToTheLibrarysScriptedMove) {
  kov::fx::Model m;
  m.tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 1e-6});
  const ExactCube x = exact_cube(m);
  const int32_t yes = kov::kTrue, mode = 1;
  kov::test::traces().clear();
  int32_t copy = -1, status = -1;
  // The call differs from the one in the previous test only in its mode, 1 instead of 0. The
  // failure's 3999 comes back as the status and is traced with 5000 added, as 8999.
  EXPECT_EQ(sotdpx(&x.solid, kTurn, &yes, &yes, &mode, &copy, &status), 1);
  EXPECT_EQ(status, 3999);
  EXPECT_TRUE(kov::test::traced(5000 + 3999, "SOTDPX;"));
  EXPECT_GT(copy, 0) << "the copy made stays";
  EXPECT_EQ(kov::fx::verify(), std::vector<std::string>{});
}

TEST(PolyhedralCopy, ABlockInExactFormIsDefinedFromItsRecordsOnTheSameFaces) {
  kov::fx::Model m;
  m.tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 1e-6});
  const ExactCube x = exact_cube(m);
  int32_t st = 0, v = x.volume;
  ASSERT_EQ(volvol(&v, m.record(x.volume, 2) + 2, &st), 0);
  const Shape before = exact_shape(m, x.volume);
  const int32_t yes = kov::kTrue, no = kov::kFalse, mode = 0;
  // Without the sons logical: a new block on the same faces, with both records.
  int32_t copy = -1, status = -1;
  ASSERT_EQ(sotdpx(&x.volume, kTurn, &yes, &no, &mode, &copy, &status), 0);
  EXPECT_EQ(status, 0);
  ASSERT_GT(copy, 0);
  EXPECT_NE(copy, x.volume);
  // Equal numbers in equal order mean that the new block refers to the original's own faces, not
  // to copies of them.
  EXPECT_EQ(sons_of(copy), sons_of(x.volume));
  EXPECT_EQ(std::memcmp(m.record(copy, 59), m.record(x.volume, 59), 8), 0);
  // With it, the move would carry the faces the original holds too: the
  // topology stand-in refuses it and nothing moves.
  kov::test::traces().clear();
  int32_t moved = -1;
  // The status is again 3999, but the trace is 14999, from 11000 + 3999, which tells this failure
  // from the 8999 traced for a solid moved in another mode.
  EXPECT_EQ(sotdpx(&x.volume, kTurn, &yes, &yes, &mode, &moved, &status), 1);
  EXPECT_EQ(status, 3999);
  EXPECT_TRUE(kov::test::traced(11000 + 3999, "SOTDPX;"));
  expect_near(exact_shape(m, x.volume), before, "the original");
  EXPECT_EQ(kov::fx::verify(), std::vector<std::string>{});
}

// The copy in place that the moves of construction elements ask for: a
// solid the kernel generated (its volume in exact form) is copied with a
// volume and faces of its own.
class GeneratedCopy : public kov::test::CubeTest {};

TEST_F(GeneratedCopy, AGeneratedSolidIsCopiedInPlace) {
  const int32_t solid = generated_cube();
  const int32_t yes = kov::kTrue, mode = -1;
  int32_t copy = 0, status = -1;
  // soldpx is given no matrix, so the test looks at ownership alone: as many faces as the original
  // has, and none in common.
  ASSERT_EQ(soldpx(&solid, &mode, &yes, &copy, &status), 0);
  EXPECT_EQ(status, 0);
  ASSERT_NE(copy, solid);
  const std::vector<int32_t> mine = sons_of(block_of_type(copy, 254)), theirs = sons_of(block_of_type(solid, 254));
  ASSERT_EQ(mine.size(), theirs.size());
  for (int32_t f : mine) EXPECT_EQ(std::count(theirs.begin(), theirs.end(), f), 0);
  int32_t st = 0;
  mbueff(&copy, &st);
}

// Turned, the generated solid's volume keeps its record of shells, which
// the exact move reads: the copy's volume is the turned cube.
TEST_F(GeneratedCopy, AGeneratedSolidIsTurned) {
  const int32_t solid = generated_cube();
  const int32_t yes = kov::kTrue, mode = 0;
  int32_t copy = 0, status = -1;
  ASSERT_EQ(sotdpx(&solid, kTurn, &yes, &yes, &mode, &copy, &status), 0);
  EXPECT_EQ(status, 0);
  const int32_t volume = block_of_type(copy, 254);
  ASSERT_NE(volume, block_of_type(solid, 254));
  EXPECT_EQ(sons_of(volume).size(), 6u);
  const float want[6] = {9, 10, 0, 1, 0, 1};
  // Byte 16 is where the third double starts, so i from 0 to 5 reads the floats at bytes 16 to 36,
  // the same box that exact_shape copies out.
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(kov::load<float>(model.record(volume, 2), 16u + 4u * i), want[i], 1e-6) << i;
  int32_t st = 0;
  mbueff(&copy, &st);
}

}  // namespace
