// Blocks of polyhedral elements (access, totals, moves), frontier elements,
// curve sets, element boxes, validation, volume elements and the edge
// helpers of the solid node tree.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "cdbtable.h"
#include "kov/lxsyscomd.h"
#include "kov/polyblock.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovfixtures.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovsolidtree.h"
#include "poolcount.h"
#include "toposcript.h"

namespace {

using kov::fx::Rec;
using kov::fx::Son;
using kov::fx::Vec3;

// Counts the blocks the model's own elements account for: one for each record an element holds,
// plus one more when its unit handle is not 0. An element with three records and a handle adds 4,
// one with no record and no handle adds nothing. The fixture subtracts this figure from the pool's
// count, so it has to follow what an element stores; a new kind of per-element block would need to
// be counted here too.
int32_t model_tables() {
  int32_t n = 0;
  for (const auto& [number, e] : kov::cdb::table()) n += static_cast<int32_t>(e.records.size()) + (e.unit.handle != 0);
  return n;
}

// Base of the fixtures here. It fixes the tolerances, notes how many pool blocks are in use beyond
// those of the model's elements, and at the end asks for the same number again. A test may
// therefore add or erase elements freely, but a work table obtained from a call has to be given
// back before the test ends.
class Elements : public ::testing::Test {
 protected:
  // The tolerances are set first and the baseline is taken second, so whatever the setting itself
  // occupies is part of the baseline. The third value, 1e5, turns up again in the tests as the
  // bound of an empty box, and the first, 1e-3, as the widening of point-set boxes.
  void SetUp() override {
    m_.tolerance_set({1e-3, 1e-6, 1e5, 0, 1e-9, 0, 0, 0, 0, 1e-4});
    tables_ = kov::test::pool_blocks(1) - model_tables();
  }
  // Both checks use EXPECT, so a block that was not given back and a model that no longer verifies
  // are reported in the same run. The order does not matter to the code under test, but derived
  // fixtures must undo their own global changes before they call this.
  void TearDown() override {
    EXPECT_EQ(kov::test::pool_blocks(1) - model_tables(), tables_);
    EXPECT_EQ(kov::fx::verify(), std::vector<std::string>{});
  }
  kov::fx::Model m_;
  int32_t tables_ = 0;
};

}  // namespace
namespace kov {
// Element k (from 1) of a table of 4-byte words whose first element has
// the 1-based index `index` in the base array.
inline int32_t* solidtree_test_word(void* base, int32_t index, int32_t k) {
  // Both numbers count from 1, hence the 2 taken off: index 1 with k 1 is offset 0, and index 4
  // with k 3 is offset 5. Callers that hold a position counted from 0 pass it plus 1, so position
  // p with k lands on offset p + k - 1.
  return static_cast<int32_t*>(base) + (index + k - 2);
}
}  // namespace kov
namespace {

// Turns an address as the record calls return it, counted from 1 in 8-byte words, into a pointer.
// Address 1 is the word decale[8] places into data. The offset is read on each call and the sum is
// made in ptrdiff_t, so the result should be taken afresh after a call that may move records, not
// kept.
double* at(int32_t address) { return data + (static_cast<std::ptrdiff_t>(decale[8]) + address - 1); }

const std::vector<Vec3> kCube = kov::fx::box_vertices({0, 0, 0}, {1, 1, 1});
const std::vector<std::vector<int32_t>>& kCubeFaces = kov::fx::box_faces();

// Builds the unit cube as a block, displaced along x only. With shift 5 the x range is [5, 6]
// while y and z stay in [0, 1]. The displacement changes coordinates and not the vertex and face
// counts, which is why tests can use one length for the blocks of two different cubes.
std::vector<double> cube_block(double shift = 0.0) {
  std::vector<Vec3> v = kCube;
  for (auto& p : v) p[0] += shift;
  return kov::fx::polyhedral_block(v, kCubeFaces);
}

// The domains of every face of a block, in order, as read from the block.
std::vector<std::vector<int32_t>> domains_of(const double* block) {
  // Block takes a pointer to writable data, so the const is cast away here; this function only
  // reads through it. The result is one flat list: domains of face 1 first, then face 2, and so on
  // through the sub-volumes, without marks between faces.
  kov::pb::Block b(const_cast<double*>(block));
  std::vector<std::vector<int32_t>> out;
  int32_t p = b.first_subvolume_unit();
  for (int32_t s = 0; s < b.ns(); ++s) {
    // The first face starts two units after the start of its sub-volume. From there each face is
    // reached by adding the length of the one before, so one wrong face length spoils the position
    // of everything after it in the same sub-volume.
    int32_t f = p + 2;
    for (int32_t k = 0; k < b.sv_faces(p); ++k) {
      // A domain is stored as its count followed by that many words. The cursor starts at the
      // first count and moves n + 1 words for each domain, so for a domain of 4 words it goes from
      // w to w + 5.
      int32_t w = kov::pb::kFaFirstDomainWord;
      for (int32_t d = 0; d < b.fa_domains(f); ++d) {
        const int32_t n = b.word(f, w);
        std::vector<int32_t> dom;
        for (int32_t i = 1; i <= n; ++i) dom.push_back(b.word(f, w + i));
        out.push_back(dom);
        w += n + 1;
      }
      f += b.fa_length(f);
    }
    p += b.sv_length(p);
  }
  return out;
}

// Reads the normals of the first sub-volume only, one per face in stored order. That covers the
// cube blocks used here, whose six faces lie in a single sub-volume; a block with more would need
// the outer loop that domains_of has.
std::vector<Vec3> normals_of(const double* block) {
  kov::pb::Block b(const_cast<double*>(block));
  std::vector<Vec3> out;
  int32_t p = b.first_subvolume_unit();
  int32_t f = p + 2;
  for (int32_t k = 0; k < b.sv_faces(p); ++k) {
    out.push_back({b.fa_normal(f, 0), b.fa_normal(f, 1), b.fa_normal(f, 2)});
    f += b.fa_length(f);
  }
  return out;
}

// ---------------------------------------------------------------- blocks

// A solid of two blocks (x in [0, 1] and [5, 6]).
struct TwoBlocks {
  int32_t b1, b2, solid;
};
TwoBlocks two_blocks(kov::fx::Model& m) {
  TwoBlocks t;
  t.b1 = m.element(253, 0, {Rec{2, cube_block()}});
  t.b2 = m.element(253, 0, {Rec{2, cube_block(5.0)}});
  // The order of the sons is the order in which the blocks are numbered and walked: b1 is block 1
  // and b2 is block 2. The tests depend on it when they match a block number to an address.
  t.solid = m.tree(17, 0, {Son{t.b1}, Son{t.b2}});
  return t;
}

TEST_F(Elements, BlocksAreFoundByNumberAndWalkedOneAfterTheOther) {
  const TwoBlocks t = two_blocks(m_);
  const int32_t k2 = 2;
  int32_t a1 = 0, l1 = 0, a2 = 0, l2 = 0;
  ASSERT_EQ(adres1(&t.b1, &k2, &a1, &l1), 0);
  ASSERT_EQ(adres1(&t.b2, &k2, &a2, &l2), 0);
  struct Case {
    int32_t n, result, status, address;
  };
  // Block numbers 0 and 1 both give the first block, 2 the second, and 3 is past the end: result 0
  // with status 3. The expected addresses come from asking each son for its record 2, so the
  // lookup through the solid must hand out the stored block and not a copy.
  for (const Case& c : {Case{0, 1, 0, a1}, Case{1, 1, 0, a1}, Case{2, 1, 0, a2}, Case{3, 0, 3, 0}}) {
    int32_t address = 0, length = 0, status = -1, type = 0;
    EXPECT_EQ(adrpel(&t.solid, &c.n, &address, &length, &status), c.result) << c.n;
    EXPECT_EQ(status, c.status) << c.n;
    if (c.result == 1) {
      EXPECT_EQ(address, c.address);
      // One length serves both blocks because the two cubes differ only in their x coordinates.
      // The second call, adrpe1, must agree with adrpel and also name the type of the element that
      // holds the block, 253 here.
      EXPECT_EQ(length, l1);
      EXPECT_EQ(adrpe1(&t.solid, &c.n, &type, &address, &length, &status), 1);
      EXPECT_EQ(type, 253);
    }
  }
  // The walk: from 0 the first, then the second, then the end; an element
  // outside the walk is never found.
  const int32_t stranger = m_.point({0, 0, 0});
  struct Step {
    int32_t previous, result, next;
  };
  // Each step gives the previous element and expects the next. Both 0 and the solid itself start
  // the walk; after b2 the result is 3 with next 0. The outputs are preset to -1, so the zeros
  // expected for placed and status must have been written by the call.
  for (const Step& s : {Step{0, 1, t.b1}, Step{t.solid, 1, t.b1}, Step{t.b1, 1, t.b2}, Step{t.b2, 3, 0},
                        Step{stranger, 3, 0}}) {
    int32_t next = -1, placed = -1, visual = -1, status = -1;
    double matrix[12] = {};
    EXPECT_EQ(adrpe2(&t.solid, &s.previous, &next, &placed, matrix, &visual, &status), s.result);
    EXPECT_EQ(next, s.next);
    EXPECT_EQ(placed, 0);
    EXPECT_EQ(status, 0);
  }
  // Not a polyhedral element.
  int32_t address = 0, length = 0, status = 0;
  const int32_t one = 1;
  // The point is a valid element of the wrong kind: result 0 with status 1. This differs from
  // status 3, which a polyhedral solid gives when the block number is too high.
  EXPECT_EQ(adrpel(&stranger, &one, &address, &length, &status), 0);
  EXPECT_EQ(status, 1);
}

TEST_F(Elements, AReferenceHandsOutItsBlockMovedAndRecolouredInItsOwnRecord) {
  const int32_t solid = kov::fx::polyhedral_cube(m_);
  const std::vector<double> shift = {1, 0, 0, 0, 1, 0, 0, 0, 1, 10, 20, 30};
  int32_t one = 1, address = 0, length = 0, status = 0;
  ASSERT_EQ(adrpel(&solid, &one, &address, &length, &status), 1);
  const std::vector<double> before(at(address), at(address) + length);
  const int32_t look = m_.element(200);
  int32_t word = 0, colour = 9, yes = kov::kTrue;
  veecol(&colour, &word);
  veeopq(&yes, &word);
  kov::cdb::find(look)->visual = static_cast<uint32_t>(word);
  // The reference carries the placement in record 2 and a record 14 of exactly the block's length,
  // filled with zeros. The moved block is expected at the address of that record, so its content
  // must come from the call and the solid's own block must stay as it was.
  const int32_t ref = m_.tree(244, 17, {Son{look}}, {Rec{2, shift}, Rec{14, std::vector<double>(length, 0.0)}});
  ASSERT_TRUE(kov::cdb::set_reference(ref, solid));

  int32_t raddress = 0, rlength = 0;
  ASSERT_EQ(adrpel(&ref, &one, &raddress, &rlength, &status), 1);
  EXPECT_EQ(status, 0);
  const int32_t k14 = 14;
  int32_t a14 = 0, l14 = 0;
  adres1(&ref, &k14, &a14, &l14);
  EXPECT_EQ(raddress, a14);
  EXPECT_EQ(rlength, length);
  kov::pb::Block moved(at(raddress));
  // The placement adds (10, 20, 30), so vertex 1 goes from x 0 to 10 and vertex 7 from z 1 to 31.
  // The box is held in single precision and may be widened, which is why it is compared within
  // 1e-3 while the vertices are compared as doubles.
  EXPECT_DOUBLE_EQ(moved.vertex(1, 0), 10.0);
  EXPECT_DOUBLE_EQ(moved.vertex(7, 2), 31.0);
  EXPECT_NEAR(moved.box(0), 10.0f, 1e-3);
  EXPECT_NEAR(moved.box(5), 31.0f, 1e-3);
  // The colour is read back from the second 4-byte word of the sub-volume, 4 bytes past its first
  // unit. It must be the 9 put into the visual word of the reference's son, which shows that the
  // son's look replaces the one stored in the block.
  int32_t sv_word = moved.i32(kov::pb::unit_byte(moved.first_subvolume_unit()) + 4), got = 0;
  velcol(&sv_word, &got);
  EXPECT_EQ(got, 9);
  // The block itself is untouched.
  EXPECT_EQ(std::memcmp(before.data(), at(address), 8u * before.size()), 0);

  // adrpe2 gives the placement instead.
  int32_t zero = 0, next = 0, placed = 0, visual = 0;
  double matrix[12] = {};
  EXPECT_EQ(adrpe2(&ref, &zero, &next, &placed, matrix, &visual, &status), 1);
  EXPECT_EQ(placed, 1);
  // adrpe2 leaves the move to its caller: it reports placed as 1 and returns the twelve numbers of
  // record 2 unchanged. They are the images of the x, y and z axes followed by the translation,
  // the layout all the matrices of these tests use.
  EXPECT_EQ(std::vector<double>(matrix, matrix + 12), shift);
  EXPECT_EQ(visual, word);

  // A reference to a point, a reference without a placement.
  const int32_t point = m_.point({1, 2, 3});
  // The two refusals are told apart by status. A reference whose target is a point gives 8; a
  // reference to a proper solid that has a record 14 but no record 2, and so no placement, gives
  // 6.
  const int32_t to_point = m_.element(244, 17);
  ASSERT_TRUE(kov::cdb::set_reference(to_point, point));
  EXPECT_EQ(adrpel(&to_point, &one, &raddress, &rlength, &status), 0);
  EXPECT_EQ(status, 8);
  const int32_t bare = m_.element(244, 17, {Rec{14, {0.0}}});
  ASSERT_TRUE(kov::cdb::set_reference(bare, solid));
  EXPECT_EQ(adrpel(&bare, &one, &raddress, &rlength, &status), 0);
  EXPECT_EQ(status, 6);
}

TEST_F(Elements, AReferenceToAType24ElementReadsTheBlocksOfItsOwnRecord) {
  // Record 14: the block count, then per block two header words (the second
  // holding the length in its second half) and the block.
  const std::vector<double> b1 = cube_block(), b2 = cube_block(3.0);
  // The four words make two 8-byte words: the block count 2 first, the length of block 1 in the
  // last 4 bytes. The header before the second block has the same shape, but its first word is
  // left 0 because the count is given once.
  std::vector<double> r14 = kov::fx::words32({2, 0, 0, static_cast<int32_t>(b1.size())});
  r14.insert(r14.end(), b1.begin(), b1.end());
  const std::vector<double> h2 = kov::fx::words32({0, 0, 0, static_cast<int32_t>(b2.size())});
  r14.insert(r14.end(), h2.begin(), h2.end());
  r14.insert(r14.end(), b2.begin(), b2.end());
  const int32_t pipe = m_.element(24);
  const int32_t ref = m_.element(245, 24, {Rec{14, r14}});
  ASSERT_TRUE(kov::cdb::set_reference(ref, pipe));
  const int32_t k14 = 14;
  int32_t a14 = 0, l14 = 0;
  adres1(&ref, &k14, &a14, &l14);
  struct Case {
    int32_t n, result, status, address, length;
  };
  const int32_t n1 = static_cast<int32_t>(b1.size()), n2 = static_cast<int32_t>(b2.size());
  // With n1 the length of block 1, the first block starts 2 words into record 14, after the
  // header, and the second at 2 + n1 + 2. Number 3 exceeds the stored count and gives status 3, as
  // it does for a solid made of sons.
  for (const Case& c : {Case{1, 1, 0, a14 + 2, n1}, Case{2, 1, 0, a14 + 4 + n1, n2}, Case{3, 0, 3, 0, 0}}) {
    int32_t address = 0, length = 0, status = 0, type = 0;
    EXPECT_EQ(adrpe1(&ref, &c.n, &type, &address, &length, &status), c.result) << c.n;
    EXPECT_EQ(status, c.status);
    if (c.result != 1) continue;
    EXPECT_EQ(type, 254);
    EXPECT_EQ(address, c.address);
    EXPECT_EQ(length, c.length);
  }
  int32_t zero = 0, next = 0, placed = 0, visual = 0, status = 0;
  double matrix[12] = {};
  // The walk answers 2 here and not 1, although the blocks can be had by number through adrpe1. A
  // caller of adrpe2 therefore has to treat 2 as a case of its own, besides 1 for a next block and
  // 3 for the end.
  EXPECT_EQ(adrpe2(&ref, &zero, &next, &placed, matrix, &visual, &status), 2);
  // A type-18 element named directly whose chain holds no block element.
  const int32_t bare18 = m_.element(18);
  int32_t one = 1, address = 0, length = 0;
  // Status is set to -1 first because the expected outcome is result 0 with status 0: no block
  // found and no error reported. Without the preset, a status left over from the call before could
  // pass for the right answer.
  status = -1;
  EXPECT_EQ(adrpel(&bare18, &one, &address, &length, &status), 0);
  EXPECT_EQ(status, 0);
}

TEST_F(Elements, FacesAndSubVolumesAreLocatedInsideABlock) {
  const std::vector<double> block = cube_block();
  kov::pb::Block b(const_cast<double*>(block.data()));
  const int32_t sv = b.first_subvolume_unit();
  int32_t face = 0, subvolume = 0, status = 0;
  const int32_t one = 1, three = 3;
  ASSERT_EQ(pladfa(block.data(), &one, &three, &face, &subvolume, &status), 0);
  EXPECT_EQ(subvolume, sv);
  // Written out, the third face starts at the sub-volume, plus its two header units, plus the
  // lengths of faces 1 and 2. The position is a unit inside the block and not a pointer, so it can
  // be compared with Block's own numbering.
  EXPECT_EQ(face, sv + 2 + b.fa_length(sv + 2) + b.fa_length(sv + 2 + b.fa_length(sv + 2)));
  struct Case {
    int32_t n, m;
  };
  // The block has one sub-volume of six faces, so the cases step just outside each range:
  // sub-volume 0 and 2, face 0 and 7. Numbers below 1 and numbers above the count give the same
  // status, 89.
  for (const Case& c : {Case{0, 1}, Case{2, 1}, Case{1, 0}, Case{1, 7}}) {
    EXPECT_EQ(pladfa(block.data(), &c.n, &c.m, &face, &subvolume, &status), 1);
    EXPECT_EQ(status, 89);
  }
  EXPECT_EQ(ilnsol(block.data(), block.data()), static_cast<int32_t>(block.size()));
}

TEST_F(Elements, BlockTotalsAreTheLargestOrTheSums) {
  const TwoBlocks t = two_blocks(m_);
  int32_t address = 0, b = 0, c = 0, d = 0, st = 0;
  adrpso(&t.solid, &address, &b, &c, &d, &st);
  // The words needed ahead of the blocks are worked out from what adrpso returns. The integer
  // division drops an odd c to the even number below: c 5 adds 4, as c 4 does. The two totals use
  // this figure differently, lrall0 as a candidate for the largest and lrall3 as a term of the
  // sum.
  const int32_t start = b + 2 * (c / 2) + 4;
  const int32_t length = static_cast<int32_t>(cube_block().size());
  int32_t words = 0, vertices = 0, bars = 0, faces = 0, subvolumes = 0, blocks = 0, domains = 0, status = 0;
  // lrall0 answers for the largest single block: 8 vertices, 12 bars, 6 faces and 1 sub-volume,
  // although the solid has two cubes. Its word count is the larger of start and one block's
  // length, not their sum.
  ASSERT_EQ(lrall0(&t.solid, &words, &vertices, &bars, &faces, &subvolumes, &status), 0);
  EXPECT_EQ(std::vector<int32_t>({words, vertices, bars, faces, subvolumes}),
            std::vector<int32_t>({std::max(start, length), 8, 12, 6, 1}));
  // lrall3 adds up instead: two cubes give 16 vertices, 24 bars, 12 faces and 2 sub-volumes, and
  // the words are start plus both lengths. The 12 domains are one for each face. Mixing up the two
  // calls would give a table half the size needed here.
  ASSERT_EQ(lrall3(&t.solid, &words, &vertices, &bars, &faces, &subvolumes, &blocks, &domains, &status), 0);
  EXPECT_EQ(std::vector<int32_t>({words, vertices, bars, faces, subvolumes, blocks, domains}),
            std::vector<int32_t>({start + 2 * length, 16, 24, 12, 2, 2, 12}));
  // A block element that holds its own block counts as one block.
  int32_t one_words = 0;
  const int32_t own = m_.element(254, 0, {Rec{2, cube_block()}});
  ASSERT_EQ(lrall2(&own, &one_words, &vertices, &bars, &faces, &subvolumes, &blocks, &status), 0);
  EXPECT_EQ(blocks, 1);
  // For an element that holds its block itself the words are 4 plus the block's length: there are
  // no sons, so the rest of the start computed above falls away.
  EXPECT_EQ(one_words, 4 + length);
  const int32_t point = m_.point({0, 0, 0});
  EXPECT_EQ(lrall1(&point, &words, &vertices, &bars, &faces, &subvolumes, &status), 1);
  EXPECT_EQ(status, 186);
}

// ----------------------------------------------------------- block moves

TEST_F(Elements, AMirrorReversesEveryDomainAndAScaleKeepsUnitNormals) {
  // Moves one cube by three matrices and compares vertices, box, normals and domains with values
  // worked out by hand. A mirror turns the faces inside out, so the order of each domain has to be
  // reversed to go with the mirrored normals; a scale must not stretch the normals.
  const std::vector<double> source = cube_block();
  const auto loops = domains_of(source.data());
  struct Case {
    const char* what;
    std::vector<double> matrix;
    bool mirrored;
  };
  const std::vector<Case> cases = {
      {"mirror in x", {-1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, true},
      {"scale 2", {2, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0}, false},
      {"translation", {1, 0, 0, 0, 1, 0, 0, 0, 1, 5, -1, 2}, false},
  };
  for (const Case& c : cases) {
    std::vector<double> out(source.size(), 0.0);
    int32_t status = -1;
    EXPECT_EQ(trapol(const_cast<double*>(source.data()), nullptr, nullptr, c.matrix.data(), out.data(), nullptr,
                     nullptr, &status),
              0)
        << c.what;
    ASSERT_EQ(status, 0) << c.what;
    kov::pb::Block in(const_cast<double*>(source.data())), moved(out.data());
    for (int32_t v = 1; v <= 8; ++v) {
      double p[3] = {in.vertex(v, 0), in.vertex(v, 1), in.vertex(v, 2)};
      for (int k = 0; k < 3; ++k) {
        // The first three numbers of the matrix are the image of the x axis, so coordinate k of
        // the result takes entries k, 3 + k, 6 + k and 9 + k. For the translation, vertex (1, 0,
        // 0) becomes (6, -1, 2).
        const double expected = c.matrix[k] * p[0] + c.matrix[3 + k] * p[1] + c.matrix[6 + k] * p[2] + c.matrix[9 + k];
        EXPECT_DOUBLE_EQ(moved.vertex(v, k), expected) << c.what << " vertex " << v;
      }
    }
    for (int k = 0; k < 3; ++k) {
      // Entries 0, 4 and 8 are the diagonal. The cube spans 0 to 1 and the matrices of this table
      // have nothing off the diagonal, so an axis runs between 0 and its entry, plus the
      // translation. The mirror gives x from -1 to 0, which is why min and max are needed. A case
      // with a rotation could not be checked by this shortcut.
      const float lo = static_cast<float>(std::min(c.matrix[4 * k] * 0.0, c.matrix[4 * k]) + c.matrix[9 + k]);
      const float hi = static_cast<float>(std::max(c.matrix[4 * k] * 0.0, c.matrix[4 * k]) + c.matrix[9 + k]);
      EXPECT_NEAR(moved.box(2 * k), lo, 1e-3) << c.what;
      EXPECT_NEAR(moved.box(2 * k + 1), hi, 1e-3) << c.what;
    }
    const auto n_in = normals_of(source.data()), n_out = normals_of(out.data());
    for (std::size_t f = 0; f < n_in.size(); ++f) {
      const Vec3& a = n_out[f];
      // Scaling by 2 would leave normals of length 2 if they were moved like vertices; the squared
      // length must still be 1. Under the mirror only the x component changes sign, the other
      // components keep their values.
      EXPECT_NEAR(a[0] * a[0] + a[1] * a[1] + a[2] * a[2], 1.0, 1e-12) << c.what;
      EXPECT_NEAR(a[0], c.mirrored ? -n_in[f][0] : n_in[f][0], 1e-12) << c.what;
      EXPECT_NEAR(a[1], n_in[f][1], 1e-12) << c.what;
    }
    // Each domain is reversed as a whole and the domains keep their places, so faces and domains
    // are still found in the same order after a mirror. For the other two matrices the lists must
    // be identical to the source's.
    auto expected = loops;
    if (c.mirrored)
      for (auto& d : expected) std::reverse(d.begin(), d.end());
    EXPECT_EQ(domains_of(out.data()), expected) << c.what;
  }
}

TEST_F(Elements, ASingularMatrixOrADomainPastItsFaceFails) {
  std::vector<double> block = cube_block();
  const std::vector<double> before = block;
  const double flat[12] = {1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
  // The output is filled with 7.0 beforehand, so the comparison shows that a failed move writes
  // nothing at all, not even the vertices it might have computed before it came to the normals.
  // The matrix flattens z and has determinant 0.
  std::vector<double> out(block.size(), 7.0);
  int32_t status = 0;
  trapol(block.data(), nullptr, nullptr, flat, out.data(), nullptr, nullptr, &status);
  EXPECT_NE(status, 0);
  EXPECT_EQ(out, std::vector<double>(block.size(), 7.0));

  // invbar on one face: (3, 5, -7, 9) becomes (3, 9, -7, 5); a count that
  // runs past the face's length is refused.
  std::vector<double> face(6, 0.0);
  // The two helpers number the 2-byte values of the face from 1, so value k sits at byte 2 * (k -
  // 1). The face is six 8-byte words, which makes 24 such values.
  auto put = [&](int32_t k, int16_t v) { kov::store<int16_t>(face.data(), 2u * static_cast<unsigned>(k - 1), v); };
  auto get = [&](int32_t k) { return kov::load<int16_t>(face.data(), 2u * static_cast<unsigned>(k - 1)); };
  // Value 1 is the face's length in 8-byte words, 6, and value 2 its number of domains, 2. The
  // domains follow from value 17: count 3 with 5, -7, 9, then count 2 with 1, 2. The counts stay
  // in place when the values after them are reversed, and -7 keeps its sign.
  put(1, 6);
  put(2, 2);
  const int16_t dom[] = {3, 5, -7, 9, 2, 1, 2};
  for (int i = 0; i < 7; ++i) put(17 + i, dom[i]);
  ASSERT_EQ(invbar(reinterpret_cast<int16_t*>(face.data()), &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(std::vector<int32_t>({get(17), get(18), get(19), get(20), get(21), get(22), get(23)}),
            std::vector<int32_t>({3, 9, -7, 5, 2, 2, 1}));
  put(21, 9);  // the second domain now runs to value 30 of a 24-value face
  invbar(reinterpret_cast<int16_t*>(face.data()), &status);
  EXPECT_EQ(status, 1);
  // This compares the cube given to trapol at the top of the test, not the small face: the failed
  // move must leave its source as it was.
  EXPECT_EQ(block, before);
}

TEST_F(Elements, ABlockElementIsMovedInPlace) {
  const int32_t solid = kov::fx::polyhedral_cube(m_);
  int32_t n = 0;
  lectp0(&solid, &n);
  std::vector<int32_t> sons(static_cast<std::size_t>(n));
  lectp1(&solid, &n, sons.data());
  const int32_t block = sons[0];
  const int32_t k2 = 2;
  int32_t address = 0, length = 0;
  adres1(&block, &k2, &address, &length);
  const std::vector<double> before(at(address), at(address) + length);

  // The three matrices each have one purpose: a mirror in z, the identity, and one that flattens y
  // and cannot be inverted. The mirror comes last because it is the one that changes the stored
  // block, and the earlier comparisons need it untouched.
  const double mirror[12] = {1, 0, 0, 0, 1, 0, 0, 0, -1, 0, 0, 0};
  const double identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  const double flat[12] = {1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
  int32_t yes = kov::kTrue, no = kov::kFalse, o1 = -1, o2 = -1, status = -1;
  // With the check: the identity changes nothing, a singular matrix is
  // refused.
  EXPECT_EQ(sotrfr(&block, identity, &yes, &o1, &o2, &status), 0);
  EXPECT_EQ(std::memcmp(at(address), before.data(), 8u * before.size()), 0);
  EXPECT_EQ(sotrfr(&block, flat, &yes, &o1, &o2, &status), 1);
  EXPECT_EQ(status, 263);
  // Without the check the singular matrix fails in the move, and the block
  // is kept.
  EXPECT_EQ(sotrfr(&block, flat, &no, &o1, &o2, &status), 1);
  EXPECT_EQ(status, 263);
  // The address is asked for again after the calls, as the record of a moved element need not stay
  // where it was. The bytes are then compared with the copy taken at the start, which also shows
  // that a failed move left no partly moved block behind.
  adres1(&block, &k2, &address, &length);
  EXPECT_EQ(std::memcmp(at(address), before.data(), 8u * before.size()), 0);

  ASSERT_EQ(sotrfr(&block, mirror, &no, &o1, &o2, &status), 0);
  EXPECT_EQ(o1, 0);
  EXPECT_EQ(o2, 0);
  adres1(&block, &k2, &address, &length);
  kov::pb::Block moved(at(address));
  // Vertex 7 had z 1 and must now have -1. The domains are checked as well, because a move that
  // mirrored the vertices alone would give a block whose faces look inwards.
  EXPECT_DOUBLE_EQ(moved.vertex(7, 2), -1.0);
  auto expected = domains_of(before.data());
  for (auto& d : expected) std::reverse(d.begin(), d.end());
  EXPECT_EQ(domains_of(at(address)), expected);

  // An element with sons is only reported.
  kov::cdb::messages().clear();
  // The call succeeds with status 0 and the model's message list is the only sign that nothing was
  // moved. The list is cleared first so that the single message 799 must come from this call.
  EXPECT_EQ(sotrfr(&solid, mirror, &no, &o1, &o2, &status), 0);
  ASSERT_EQ(kov::cdb::messages().size(), 1u);
  EXPECT_EQ(kov::cdb::messages()[0].number, 799);
  // An element of the right type without a block record is an error, status 186, unlike the
  // element with sons, which is only reported.
  const int32_t bare = m_.element(253);
  EXPECT_EQ(sotrfr(&bare, mirror, &no, &o1, &o2, &status), 1);
  EXPECT_EQ(status, 186);
}

// ------------------------------------------------------ frontier elements

int32_t elements_in_model() { return static_cast<int32_t>(kov::cdb::table().size()); }

TEST_F(Elements, APointSetHoldsItsPointsAndTheirBoxWidenedByTheLengthTolerance) {
  const float t = 1e-3f;
  struct Case {
    const char* what;
    std::vector<Vec3> points;
  };
  std::vector<Vec3> many;
  // The eleven points all differ in x and z, from (0, 2, 0) to (10, 2, -10), and the second case
  // takes the first ten of them. The y range is a single value, so that axis shows the widening by
  // itself: 2 - t to 2 + t.
  for (int i = 0; i < 11; ++i) many.push_back({double(i), 2.0, -1.0 * i});
  const std::vector<Case> cases = {{"one point", {{1.5, -2, 3}}},
                                   {"ten points", std::vector<Vec3>(many.begin(), many.begin() + 10)},
                                   {"eleven points", many}};
  for (const Case& c : cases) {
    std::vector<int32_t> points;
    for (const Vec3& p : c.points) points.push_back(m_.point(p));
    const int32_t n = static_cast<int32_t>(points.size());
    int32_t set = 0, status = -1;
    ASSERT_EQ(crefr0(&n, points.data(), &set, &status), 0) << c.what;
    ASSERT_EQ(status, 0) << c.what;
    int32_t type = 0, subtype = 0;
    lectyp(&set, &type, &subtype);
    EXPECT_EQ(type, 253);
    EXPECT_EQ(subtype, 50);
    double box[6];
    ASSERT_EQ(blecfr(&set, box, &status), 0);
    for (int k = 0; k < 3; ++k) {
      // The bounds are formed in single precision: each coordinate is rounded to float first, then
      // compared, and the tolerance is added as a float. The results are compared for equality, so
      // doing the sum in double and rounding afterwards could differ in the last digit and fail.
      float lo = static_cast<float>(c.points[0][k]), hi = lo;
      for (const Vec3& p : c.points) {
        lo = std::min(lo, static_cast<float>(p[k]));
        hi = std::max(hi, static_cast<float>(p[k]));
      }
      EXPECT_EQ(box[2 * k], static_cast<double>(lo - t)) << c.what << " axis " << k;
      EXPECT_EQ(box[2 * k + 1], static_cast<double>(hi + t)) << c.what << " axis " << k;
    }
    const double* r = m_.record(set, 2);
    EXPECT_EQ(kov::load<int32_t>(r, 0), n);
    // Creation takes element numbers, but the two reading calls work with identifiers: the set is
    // passed by its identifier and the points come back as identifiers, in the order given. Mixing
    // the two kinds of number is easy, since both are plain int32_t.
    int32_t count = 0, id = m_.id(set);
    EXPECT_EQ(fr0cpt(&id, &count, &status), 0);
    EXPECT_EQ(count, n);
    std::vector<int32_t> got(static_cast<std::size_t>(n));
    fr0gpt(&id, &count, got.data(), &status);
    for (int32_t i = 0; i < n; ++i) EXPECT_EQ(got[static_cast<std::size_t>(i)], m_.id(points[static_cast<std::size_t>(i)]));
    EXPECT_EQ(sonkit(&set, &count, &status), 0);
    EXPECT_EQ(count, n);
  }
}

TEST_F(Elements, AFailedPointSetLeavesNothing) {
  const int32_t good = m_.point({0, 0, 0}), bare = m_.element(1);
  struct Case {
    std::vector<int32_t> points;
    int32_t count, status;
  };
  // The bare element has the type of a point but no coordinates. It is tried in first and in
  // second place, so the second case fails after a good point has been accepted. The calls return
  // 0 even then; only status, 27 or 202, and the set number 0 tell of the failure.
  for (const Case& c : {Case{{good}, 0, 27}, Case{{bare, good}, 2, 202}, Case{{good, bare}, 2, 202}}) {
    const int32_t before = elements_in_model();
    int32_t set = -1, status = 0;
    EXPECT_EQ(crefr0(&c.count, c.points.data(), &set, &status), 0);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(set, 0);
    EXPECT_EQ(elements_in_model(), before);
  }
}

// The model word handed to the definition is the current set (the word at
// byte 668 of the model's area): the new point set joins it.
TEST_F(Elements, APointSetIsDefinedInTheCurrentSet) {
  const int32_t home = m_.element(0, 32), point = m_.point({1, 2, 3});
  kov::shw::model_word_at_byte(kov::shw::kModelCurrentSetByte) = home;
  const int32_t one = 1;
  int32_t set = 0, status = -1;
  ASSERT_EQ(crefr0(&one, &point, &set, &status), 0);
  ASSERT_EQ(status, 0);
  // The word lives outside the model object, so the test sets it back to 0 itself, as soon as the
  // creation has succeeded. Left set, it would still name this test's element when another test
  // creates a set.
  kov::shw::model_word_at_byte(kov::shw::kModelCurrentSetByte) = 0;
  ASSERT_NE(kov::cdb::find(set), nullptr);
  EXPECT_EQ(kov::cdb::find(set)->owner, home);
}

TEST_F(Elements, BoxesAreReadFromTheWordTheSubtypeSays) {
  // A curve set carries its box one word later than the others.
  std::vector<double> r1(7, 0.0), r0(5, 0.0);
  const float box[6] = {1, 2, 3, 4, 5, 6};
  // The six floats fill three 8-byte words. In the subtype 51 record they start at byte 24, after
  // three words, and in the others at byte 16, after two. Reading the curve set from byte 16 would
  // give two zeros first and then 1 to 4.
  std::memcpy(r1.data() + 3, box, sizeof box);
  std::memcpy(r0.data() + 2, box, sizeof box);
  const int32_t fr1 = m_.element(253, 51, {Rec{2, r1}});
  const int32_t fr2 = m_.element(253, 52, {Rec{2, r0}});
  const int32_t b254 = m_.element(254, 0, {Rec{2, r0}});
  for (int32_t e : {fr1, fr2, b254}) {
    double got[6];
    int32_t status = -1;
    ASSERT_EQ(blecfr(&e, got, &status), 0);
    EXPECT_EQ(std::vector<double>(got, got + 6), std::vector<double>({1, 2, 3, 4, 5, 6}));
  }
  const int32_t node = m_.element(255, 4), bare = m_.element(253, 50);
  double got[6];
  int32_t status = 0;
  // The two calls report the same refusal differently. blecfr returns 1 with status 27, while
  // sonkit returns 0 and puts 27 in status, so a caller of sonkit has to look at status and not at
  // the result. Status 202 stands for an element of the right type with no record to read.
  EXPECT_EQ(blecfr(&node, got, &status), 1);
  EXPECT_EQ(status, 27);
  EXPECT_EQ(blecfr(&bare, got, &status), 1);
  EXPECT_EQ(status, 202);
  int32_t count = -1;
  EXPECT_EQ(sonkit(&node, &count, &status), 0);
  EXPECT_EQ(status, 27);
  // A subtype that sonkit has no count for is not an error: the count is 0 and the status is 0,
  // which a caller cannot tell from a set that is empty.
  const int32_t other = m_.element(253, 60);
  EXPECT_EQ(sonkit(&other, &count, &status), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(status, 0);
}

TEST_F(Elements, AFaceSetCountsItsFacesOrItsOnePlane) {
  // Three faces of a cube, walked by the topology library; a face set of
  // one plane counts 1 without a walk.
  const kov::fx::Solid cube = m_.cube();
  const int32_t three = m_.tree(253, 52, {Son{cube.faces[0]}, Son{cube.faces[1]}, Son{cube.faces[2]}});
  const int32_t plane = m_.tree(253, 52, {Son{m_.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0})}});
  struct Case {
    int32_t set, count;
  };
  for (const Case& c : {Case{three, 3}, Case{plane, 1}}) {
    int32_t count = -1, status = -1;
    EXPECT_EQ(sonkit(&c.set, &count, &status), 0);
    EXPECT_EQ(status, 0) << c.count;
    EXPECT_EQ(count, c.count);
  }
}

TEST_F(Elements, TheCheckSwitchesStayOffAndTheContextWordIsKeptInPairs) {
  // Each switch is called twice and must answer 0 both times. A real toggle would answer with the
  // changed state on the second call, so the pair of calls is what shows that nothing was
  // switched.
  for (auto toggle : {vadswi, vacswi, vorswi, vcxswi, vctare, vpdswi}) {
    int32_t a = -1, b = -1;
    toggle(&a);
    toggle(&b);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
  }
  int32_t old = -1, now = -1;
  const int32_t six = 6, minus = -1;
  // Each call hands back the word it found before. Setting 6 saves the former value in old, the
  // call with -1 is made for its answer, and the value saved is then put back. A caller that
  // changes the word has to restore it in the same way, or the change outlives it.
  fr2cxt(&six, &old);
  fr2cxt(&minus, &now);
  EXPECT_EQ(now, 6);
  fr2cxt(&old, &now);
  fr2cxt(&minus, &now);
  EXPECT_EQ(now, old);
}

// ---------------------------------------------------------- element boxes

TEST_F(Elements, TheBoxOfOneElementComesFromTheProviderOfItsType) {
  const int32_t context = 0, zero = 0;
  const int32_t solid = kov::fx::polyhedral_box(m_, {1, 2, 3}, {4, 6, 8});
  // The line starts at the origin, points along z and runs from parameter -1 to 2, so its box has
  // no width in x and y and spans -1 to 2 in z. The bounds must come from both parameters and not
  // from the line's origin.
  const int32_t line = m_.line({0, 0, 0}, {0, 0, 1}, -1.0, 2.0);
  struct Case {
    const char* what;
    int32_t element;
    Vec3 lo, hi;
  };
  for (const Case& c : {Case{"polyhedral solid", solid, {1, 2, 3}, {4, 6, 8}},
                        Case{"line", line, {0, 0, -1}, {0, 0, 2}}}) {
    int32_t id = m_.id(c.element), status = -1;
    double lo[3], hi[3];
    ASSERT_EQ(gcwbox(&context, &id, &zero, lo, hi, &status), 0) << c.what;
    EXPECT_EQ(status, 0);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(lo[k], c.lo[k], 1e-6) << c.what;
      EXPECT_NEAR(hi[k], c.hi[k], 1e-6) << c.what;
    }
  }
}

TEST_F(Elements, AnElementTypeOutsideTheBoxTableIsRefusedWith27) {
  const int32_t context = 0, zero = 0;
  double lo[3], hi[3];
  // Outside the interface table, and inside it but without a provider.
  const int32_t point = m_.point({1, 1, 1}), text = m_.element(20, 4);
  // The order of this list matters to the checks after it: gmacer keeps the last error, and those
  // checks expect the text's identifier and type 20. With the point last they would fail.
  for (int32_t e : {point, text}) {
    int32_t id = m_.id(e), status = 0;
    EXPECT_EQ(gcwbox(&context, &id, &zero, lo, hi, &status), 1);
    EXPECT_EQ(status, 27);
  }
  EXPECT_EQ(gmacer[4], 3);  // the element and its two types
  EXPECT_EQ(gmacer[5], m_.id(text));
  EXPECT_EQ(gmacer[6], 20);
  // A provider that fails: 3997 with its status in the error word.
  const int32_t unserved = m_.element(11);
  int32_t id = m_.id(unserved), status = 0;
  // Two numbers are involved in this failure. The caller gets 3997, which says that the provider
  // failed, and the provider's own status, 3999, stays in gmacer[3]. Looking at status alone loses
  // the reason.
  EXPECT_EQ(gcwbox(&context, &id, &zero, lo, hi, &status), 1);
  EXPECT_EQ(status, 3997);
  EXPECT_EQ(gmacer[3], 3999);
  // An item set without members has no box.
  const int32_t items = m_.element(35);
  id = m_.id(items);
  EXPECT_EQ(gcwbox(&context, &id, &zero, lo, hi, &status), 1);
  EXPECT_EQ(status, 1886);
  int32_t type = 0, sub = 0;
  const int32_t curve = m_.element(46);
  id = m_.id(curve);
  // A curve whose box the geometry library does not give: 23.
  double box[6];
  EXPECT_EQ(tpgbox(&curve, &zero, box, &status), 1);
  EXPECT_EQ(status, 23);
  (void)type;
  (void)sub;
}

TEST_F(Elements, ElementsWhoseBoxServiceIsAbsentGetAnEmptyBox) {
  // Meshes (41, 42), pipes (24) and structures (18): the service announces
  // itself, sets no box, and the box comes back all zero as a success.
  struct Case {
    int32_t type;
    const char* service;
  };
  const int32_t context = 0, zero = 0;
  for (const Case& c : {Case{41, "mshvol"}, Case{42, "mshvol"}, Case{24, "pipvol"}, Case{18, "strvol"}}) {
    const int32_t e = m_.element(c.type);
    int32_t id = m_.id(e), status = -1;
    // The corners start at 7 so that the zeros must have been written by the call. A caller cannot
    // tell this empty box from that of a point at the origin, as status is 0 in both cases; the
    // output captured here, naming the service, is the only other sign.
    double lo[3] = {7, 7, 7}, hi[3] = {7, 7, 7};
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(gcwbox(&context, &id, &zero, lo, hi, &status), 0) << c.type;
    EXPECT_NE(::testing::internal::GetCapturedStdout().find(c.service), std::string::npos) << c.type;
    EXPECT_EQ(status, 0) << c.type;
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(lo[k], 0.0) << c.type;
      EXPECT_EQ(hi[k], 0.0) << c.type;
    }
  }
}

// A group (type 28) placed by `placement` whose member set holds `members`.
int32_t group(kov::fx::Model& m, const std::vector<double>& placement, std::initializer_list<int32_t> members) {
  // The group does not hold its members directly. They join a set element, and the group refers to
  // that set and carries the placement in its record 2. The checks inside are EXPECT, so a member
  // that cannot join is reported but the group is still made.
  const int32_t set = m.element(200);
  for (int32_t e : members) EXPECT_TRUE(kov::cdb::join_set(e, set));
  const int32_t g = m.element(28, 0, {Rec{2, placement}});
  EXPECT_TRUE(kov::cdb::set_reference(g, set));
  return g;
}

TEST_F(Elements, NestedGroupsComposeTheirPlacementsInnerFirst) {
  const std::vector<double> up10 = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 10, 0};
  // The first three numbers send x to y and the next three send y to -x, a quarter turn about z.
  // The inner group moves (1, 0, 0) to (1, 10, 0) and the turn takes that to (-10, 1, 0). In the
  // opposite order the result would be (0, 11, 0), so the order of composition shows in the
  // numbers.
  const std::vector<double> quarter = {0, 1, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0};
  const int32_t point = m_.point({1, 0, 0});
  const int32_t inner = group(m_, up10, {point});
  const int32_t outer = group(m_, quarter, {inner});
  const int32_t context = 0;
  int32_t id = m_.id(outer), status = -1;
  double lo[3], hi[3];
  ASSERT_EQ(girenc(&context, &id, lo, hi, &status), 0);
  EXPECT_EQ(status, 0);
  const Vec3 expected = {-10, 1, 0};
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(lo[k], expected[k], 1e-12);
    EXPECT_NEAR(hi[k], expected[k], 1e-12);
  }
  // Hidden members count for nothing: 3999 and the empty box.
  int32_t word = 0;
  const int32_t hide = 0;
  veeshp(&hide, &word);
  const int32_t hidden = m_.point({5, 5, 5});
  kov::cdb::find(hidden)->visual = static_cast<uint32_t>(word);
  const int32_t lonely = group(m_, up10, {hidden});
  id = m_.id(lonely);
  EXPECT_EQ(girenc(&context, &id, lo, hi, &status), 1);
  EXPECT_EQ(status, 3999);
  EXPECT_EQ(gmacer[3], 262);
  // The empty box is turned inside out: the lower corner is at 1e5 and the upper at -1e5. Any
  // point put into it would set both bounds, so it works as the start value of a minimum and
  // maximum search, but it must not be used as a real box when the status is 3999.
  EXPECT_EQ(lo[0], 1e5);
  EXPECT_EQ(hi[0], -1e5);
}

TEST_F(Elements, TheOverallBoxOfATurnedBoxHoldsAllItsCorners) {
  // A box [0, 1] x [0, 2] x [0, 3] turned an eighth of a turn about z, by a
  // group's placement or by the model's local axis system: its box is the
  // box of its eight corners, which the group gives of the corners as
  // points, and the axis system of each corner point (volupt).
  const double r = std::sqrt(0.5);
  const std::vector<double> eighth = {r, r, 0, -r, r, 0, 0, 0, 1, 0, 0, 0};
  const std::vector<double> identity = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  // Each group holds its own members: an element is in one member set.
  auto box = [&]() { return kov::fx::polyhedral_box(m_, {0, 0, 0}, {1, 2, 3}); };
  auto corner_points = [&]() {
    std::vector<int32_t> p;
    // The three lowest bits of c choose the far side in x, y and z. For example c 5 has bits 1 and
    // 4 set and gives the corner (1, 0, 3). Together the eight values give each corner once.
    for (int c = 0; c < 8; ++c) p.push_back(m_.point({c & 1 ? 1.0 : 0.0, c & 2 ? 2.0 : 0.0, c & 4 ? 3.0 : 0.0}));
    return p;
  };
  const std::vector<int32_t> p = corner_points(), free_points = corner_points();
  const int32_t pointed = group(m_, eighth, {p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]});
  const int32_t solid = box(), boxed = group(m_, eighth, {box()}), plain = group(m_, identity, {box()});
  const int32_t axis = m_.element(8, 0, {Rec{2, eighth}});
  struct Case {
    const char* what;
    int32_t element;
    bool local_axes;
  };
  const int32_t context = 0;
  for (const Case& c : {Case{"a group turned", boxed, false}, Case{"the axis system turned", plain, true},
                        Case{"the solid itself in the turned axis system", solid, true}}) {
    // The local axis system takes effect through two settings: the environment word switches it on
    // and the model word names the axis element. Both are set on each pass, so the first case runs
    // with them off whatever the earlier state was.
    kov::cdb::context().environment[1] = c.local_axes ? 1 : 0;
    kov::shw::model_word_at_byte(kov::shw::kModelAxisSystemByte) = c.local_axes ? axis : 0;
    double lo[3], hi[3], want_lo[3], want_hi[3];
    int32_t id = m_.id(c.element), status = -1;
    ASSERT_EQ(girenc(&context, &id, lo, hi, &status), 0) << c.what << " status " << status << " error " << gmacer[3];
    EXPECT_EQ(status, 0) << c.what;
    if (!c.local_axes) {
      id = m_.id(pointed);
      ASSERT_EQ(girenc(&context, &id, want_lo, want_hi, &status), 0) << c.what;
    } else {
      // The expected box is built from the corners as volupt gives them in the axis system. The
      // first corner sets both bounds, so no start value is needed, and the others only widen it.
      // These points belong to no group, so only the axis system acts on them.
      for (std::size_t k = 0; k < free_points.size(); ++k) {
        double xyz[3], again[3];
        ASSERT_EQ(volupt(&free_points[k], xyz, again, &status), 0) << c.what;
        for (int q = 0; q < 3; ++q) {
          want_lo[q] = k == 0 ? xyz[q] : std::min(want_lo[q], xyz[q]);
          want_hi[q] = k == 0 ? xyz[q] : std::max(want_hi[q], xyz[q]);
        }
      }
    }
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(lo[k], want_lo[k], 1e-6) << c.what << " " << k;
      EXPECT_NEAR(hi[k], want_hi[k], 1e-6) << c.what << " " << k;
    }
    // An eighth of a turn widens the box in x beyond the box's own width.
    EXPECT_GT(want_hi[0] - want_lo[0], 1.5) << c.what;
  }
  kov::cdb::context().environment[1] = 0;
  kov::shw::model_word_at_byte(kov::shw::kModelAxisSystemByte) = 0;
}

// ------------------------------------------------ volume elements, records

TEST_F(Elements, AVolumeElementGetsTheRecordItsFacesAndSensesGive) {
  const kov::fx::Solid cube = m_.cube();
  struct Case {
    std::vector<int32_t> sizes;
    int32_t words, tail, first_sense;
  };
  // The sizes are the numbers of faces in each group: one group of one face, then groups of two
  // and three, five faces in all. The record is expected to be 8 and then 10 words long.
  for (const Case& c : {Case{{1}, 8, 9, 10}, Case{{2, 3}, 10, 11, 12}}) {
    int32_t f = 0;
    for (int32_t s : c.sizes) f += s;
    std::vector<int32_t> faces(cube.faces.begin(), cube.faces.begin() + f), senses;
    // Senses alternate from face to face: 1, -1, 1, -1, 1. The faces are passed as one flat list
    // with a sense for each, and the sizes alone say where one group stops and the next begins.
    for (int32_t k = 0; k < f; ++k) senses.push_back(k % 2 == 0 ? 1 : -1);
    const int32_t n = static_cast<int32_t>(c.sizes.size()), v = 77;
    int32_t volume = 0, status = -1;
    ASSERT_EQ(crevel(&v, "F", &n, c.sizes.data(), faces.data(), senses.data(), &volume, &status, 1), 0);
    ASSERT_EQ(status, 0);
    ASSERT_NE(volume, 0);
    const int32_t k2 = 2;
    int32_t address = 0, length = 0;
    ASSERT_EQ(adres1(&volume, &k2, &address, &length), 0);
    EXPECT_EQ(length, c.words);
    const double* r = at(address);
    EXPECT_EQ(kov::load<int16_t>(r, 2), 1);
    // Byte 40 begins the sixth 8-byte word, and the value there counts the words from that one to
    // the end: 8 - 5 = 3 for one face and 10 - 5 = 5 for five faces. It must follow any change in
    // the length of the record.
    EXPECT_EQ(kov::load<int16_t>(r, 40), c.words - 5);
    EXPECT_EQ(kov::load<int16_t>(r, 42), f);
    EXPECT_EQ(kov::load<int32_t>(r, 44), v);
    // The record refers to faces by their place in the list, 1 to f, in 4-byte words from byte 56,
    // and does not store the element numbers given to crevel. A reader has to go through the
    // volume's faces in the same order to know which one is meant.
    for (int32_t k = 1; k <= f; ++k) EXPECT_EQ(kov::load<int32_t>(r, 56 + 4 * (k - 1)), k);
    int32_t scratch = 0;
    mbueff(&volume, &scratch);
  }
  const int32_t none = 0, v = 0;
  int32_t volume = -1, status = 0;
  // With no group at all the three lists may be null, which shows that the count is checked before
  // they are read. The result of the call is 0 as on success; the status 89 and the volume number
  // 0 carry the refusal.
  EXPECT_EQ(crevel(&v, "F", &none, nullptr, nullptr, nullptr, &volume, &status, 1), 0);
  EXPECT_EQ(status, 89);
  EXPECT_EQ(volume, 0);
}

// A switched record of named entries: name, its two values and one data word.
std::vector<double> switched_record(std::initializer_list<std::pair<std::string, int32_t>> entries) {
  std::vector<double> r(1, 0.0);
  // The record opens with a word whose first 2 bytes hold the number of entries. Each entry is
  // then two header words, the name padded to whole words, and one data word.
  kov::store<int16_t>(r.data(), 0, static_cast<int16_t>(entries.size()));
  for (const auto& [name, value] : entries) {
    // The entry is kept as an index and not as a pointer, because the resize below may move the
    // vector's storage. The new words are zero, which pads the name.
    const std::size_t p = r.size();
    // Rounds the name up to whole 8-byte words: 5 letters take 1 word, 8 take 1, and 9 take 2.
    const int32_t nw = static_cast<int32_t>((name.size() + 7) / 8);
    r.resize(p + 2 + static_cast<std::size_t>(nw) + 1, 0.0);
    kov::store<int16_t>(r.data(), 8 * p, 3);
    kov::store<int16_t>(r.data(), 8 * p + 2, 4);
    // The distance from this entry to the next, in words: two for the header, nw for the name and
    // one for the data. For BIDON it is 4. Readers step by this number, so it has to equal what
    // the resize added.
    kov::store<int32_t>(r.data(), 8 * p + 4, 3 + nw);
    kov::store<int16_t>(r.data(), 8 * (p + 1) + 6, static_cast<int16_t>(name.size()));
    std::memcpy(reinterpret_cast<char*>(r.data() + p + 2), name.data(), name.size());
    r[p + 2 + static_cast<std::size_t>(nw)] = value;
  }
  return r;
}

TEST_F(Elements, SwitchedRecordsAreReadOnlyWhileTheSwitchIsOn) {
  const int32_t with = m_.element(255, 46, {Rec{14384, switched_record({{"OTHER", 1}, {"BIDON", 2}})}});
  const int32_t without_entry = m_.element(255, 46, {Rec{14384, switched_record({{"OTHER", 1}})}});
  const int32_t plain = m_.element(255, 46);
  struct Case {
    bool on;
    int32_t node, answer;
  };
  // The answer depends on the record and the switch, not on the names inside: the node whose
  // record has only OTHER still answers yes, the node without a record answers no, and with the
  // switch off even the full record counts as absent.
  for (const Case& c : {Case{false, with, 0}, Case{true, with, 1}, Case{true, without_entry, 1},
                        Case{true, plain, 0}}) {
    m_.set_switch("KOV_SDM_MDL_FR7", c.on);
    int32_t id = m_.id(c.node), answer = -1, status = -1;
    EXPECT_EQ(solext(&id, &answer, &status), 0);
    EXPECT_EQ(status, 0);
    // Only whether the answer is zero is compared, as yes need not be given as 1.
    EXPECT_EQ(answer != 0, c.answer != 0) << c.on << " " << c.node;
  }
  // The entry's data and values; a name of another length never matches.
  int32_t id = m_.id(with), address = 0, length = 0, position = 0, a = 0, b = 0, status = 0;
  const int32_t five = 5, four = 4, one = 1;
  ASSERT_EQ(ckmread("BIDON", &five, &one, &id, &address, &length, &position, &a, &b, &status, 5), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 4);
  // BIDON is the second entry. Word 0 is the head of the record and OTHER takes words 1 to 4, so
  // BIDON starts at word 5, its name is word 7 and its data word 8. The position returned is that
  // of the data, not of the entry's header.
  EXPECT_EQ(position, iaddr(at(address) + 8));
  EXPECT_EQ(ckmread("BIDO", &four, &one, &id, &address, &length, &position, &a, &b, &status, 4), 1);
  EXPECT_EQ(status, 2);
  const int32_t point = m_.point({0, 0, 0});
  id = m_.id(point);
  int32_t answer = 0;
  EXPECT_EQ(solext(&id, &answer, &status), 1);
  EXPECT_EQ(status, 27);
  m_.set_switch("KOV_SDM_MDL_FR7", false);
}

// ------------------------------------------------------------ edge helpers

TEST_F(Elements, BarsAreOrderedIntoChainsWithTheirDirections) {
  struct Case {
    const char* what;
    // The expected chain numbers are signed: the size is the number of the chain and a minus sign
    // means that the bar is run from its second vertex to its first. In the case of two chains,
    // bar 4 goes from 7 to 6 and follows bar 2, which ends at 6, so it gets -2.
    std::vector<int16_t> bars;  // vertex pairs of bars 1, 2, ...
    std::vector<int32_t> order, chains;
  };
  // A chain starts with the first bar not yet placed and can grow at either end. In the closed
  // loop, bar 1 goes from 1 to 2 and bar 2, from 3 to 1, is put before it; bar 3, from 2 to 3,
  // then closes the ring. This gives the order 2, 1, 3 although the input began with bar 1.
  const std::vector<Case> cases = {
      {"head extensions", {1, 2, 3, 4, 2, 3}, {1, 3, 2}, {1, 1, 1}},
      {"tail extension to the front", {2, 3, 1, 2}, {2, 1}, {1, 1}},
      {"a bar run backwards", {1, 2, 3, 2}, {1, 2}, {1, -1}},
      {"a closed loop, its second bar at the tail", {1, 2, 3, 1, 2, 3}, {2, 1, 3}, {1, 1, 1}},
      {"two chains", {1, 2, 5, 6, 2, 3, 7, 6}, {1, 3, 2, 4}, {1, 1, 2, -2}},
      {"a later chain grown at its tail", {1, 2, 6, 7, 5, 6}, {1, 3, 2}, {1, 2, 2}},
      {"one bar", {4, 9}, {1}, {1}},
  };
  for (const Case& c : cases) {
    std::vector<int16_t> table;
    // A bar takes three values in the table, its two vertices and a third left 0 here. The list
    // has two words for each bar, its number and a place for the chain, and sorbo2 rewrites the
    // list in place, so it must hold the bar numbers on entry.
    for (std::size_t i = 0; i < c.bars.size(); i += 2) table.insert(table.end(), {c.bars[i], c.bars[i + 1], 0});
    const int32_t n = static_cast<int32_t>(c.bars.size() / 2);
    std::vector<int32_t> list;
    for (int32_t b = 1; b <= n; ++b) list.insert(list.end(), {b, 0});
    int32_t status = -1;
    ASSERT_EQ(sorbo2(table.data(), &n, list.data(), &status), 0) << c.what;
    EXPECT_EQ(status, 0);
    std::vector<int32_t> order, chains;
    for (int32_t i = 0; i < n; ++i) order.push_back(list[2 * i]), chains.push_back(list[2 * i + 1]);
    EXPECT_EQ(order, c.order) << c.what;
    EXPECT_EQ(chains, c.chains) << c.what;
  }
  const int16_t bar[3] = {1, 2, 0};
  int32_t list[2] = {1, 0}, status = 0;
  const int32_t none = 0;
  EXPECT_EQ(sorbo2(bar, &none, list, &status), 1);
  EXPECT_EQ(status, 3999);
}

// ------------------------------------------------------------- curve sets

struct CurveWord {
  // One curve of a set as its record keeps it: four 2-byte values in one 8-byte word. The number
  // counts from 1 in the order given, and from and to are the vertices in the direction in which
  // the chain runs, so a curve with sense -1 still has them in walking order.
  int32_t number, sense, from, to;
  bool operator==(const CurveWord& o) const {
    return number == o.number && sense == o.sense && from == o.from && to == o.to;
  }
};
std::ostream& operator<<(std::ostream& os, const CurveWord& w) {
  return os << "(" << w.number << ", " << w.sense << ", " << w.from << ", " << w.to << ")";
}

class CurveSets : public Elements {
 protected:
  // A closed triangle of three lines and an open chain of two.
  void SetUp() override {
    // The triangle runs (0, 0), (1, 0), (0, 1) and back to the origin; its slanted side has length
    // sqrt(2) along a unit direction. The chain runs from (5, 0) to (6, 0) and then to (6, 1).
    // Each wire starts where the one before ends, so all senses are 1, and the two chains share no
    // point.
    Elements::SetUp();
    const double r2 = std::sqrt(0.5);
    wires_ = {m_.line({0, 0, 0}, {1, 0, 0}, 0, 1), m_.line({1, 0, 0}, {-r2, r2, 0}, 0, std::sqrt(2.0)),
              m_.line({0, 1, 0}, {0, -1, 0}, 0, 1), m_.line({5, 0, 0}, {1, 0, 0}, 0, 1),
              m_.line({6, 0, 0}, {0, 1, 0}, 0, 1)};
    for (int32_t w : wires_) ids_.push_back(m_.id(w));
  }
  std::vector<CurveWord> words(int32_t set_id, int32_t* k = nullptr, int32_t* chains = nullptr) {
    // The creation calls give an identifier, and the record is reached through the element, so the
    // identifier is turned into an element first. The pointers for the vertex count and the chain
    // count may be left null.
    int32_t element = 0, st = 0;
    giucnz(&set_id, &element, &st);
    const double* r = m_.record(element, 2);
    const int32_t m = kov::load<int32_t>(r, 4);
    if (k) *k = kov::load<int32_t>(r, 12);
    if (chains) *chains = kov::load<int32_t>(r, 16);
    std::vector<CurveWord> out;
    // The curve words start after six 8-byte words of head and box, one for each curve.
    for (int32_t i = 0; i < m; ++i) {
      const double* w = r + 6 + i;
      out.push_back({kov::load<int16_t>(w, 0), kov::load<int16_t>(w, 2), kov::load<int16_t>(w, 4),
                     kov::load<int16_t>(w, 6)});
    }
    return out;
  }
  std::vector<int32_t> wires_, ids_;
};

TEST_F(CurveSets, ChainsGetTheirVertexNumbersAndClosure) {
  const int32_t n = 2, m = 5, given = 1;
  const int32_t sizes[2] = {3, 2};
  const int32_t senses[5] = {1, 1, 1, 1, 1};
  int32_t set = 0, status = -1;
  ASSERT_EQ(ytcfr1(&n, sizes, &m, ids_.data(), &given, senses, &set, &status), 0);
  ASSERT_EQ(status, 0);
  int32_t k = 0, chains = 0;
  // Vertices are numbered through the whole set. The triangle uses 1 to 3 and its last curve ends
  // at 1 again, which marks the chain as closed; the open chain continues with 4, 5 and 6. Three
  // curves thus give three vertices when closed, and two curves give three when open, so k is 6.
  EXPECT_EQ(words(set, &k, &chains), (std::vector<CurveWord>{{1, 1, 1, 2}, {2, 1, 2, 3}, {3, 1, 3, 1},
                                                              {4, 1, 4, 5}, {5, 1, 5, 6}}));
  EXPECT_EQ(k, 6);
  EXPECT_EQ(chains, 2);
  int32_t element = 0, st = 0;
  giucnz(&set, &element, &st);
  const double* r = m_.record(element, 2);
  // The length is six words of head, one for each of the five curves and one for each of the two
  // chains, 13 in all.
  EXPECT_EQ(kov::load<int32_t>(r, 0), 6 + 5 + 2);  // the record's length
  EXPECT_EQ(kov::load<int32_t>(r, 8), 1);
  double box[6];
  ASSERT_EQ(blecfr(&element, box, &st), 0);
  // The box of a curve set is not widened by the length tolerance of 1e-3, unlike the box of a
  // point set: the bounds must match the end points to 1e-12.
  const double expected_box[6] = {0, 6, 0, 1, 0, 0};
  for (int q = 0; q < 6; ++q) EXPECT_NEAR(box[q], expected_box[q], 1e-12);
  int32_t count = 0;
  sonkit(&element, &count, &st);
  EXPECT_EQ(count, 5);

  // Senses computed: the second chain given with its second line reversed.
  const int32_t reversed = m_.line({6, 1, 0}, {0, -1, 0}, 0, 1);
  std::vector<int32_t> open = {ids_[3], m_.id(reversed)};
  const int32_t one = 1, two = 2, computed = 0;
  int32_t dummy[2] = {0, 0};
  ASSERT_EQ(ytcfr1(&one, &two, &two, open.data(), &computed, dummy, &set, &status), 0);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(words(set), (std::vector<CurveWord>{{1, 1, 1, 2}, {2, -1, 2, 3}}));
  // One closed curve, one open curve.
  // (a polynomial curve of three straight arcs round a triangle)
  const int32_t loop = m_.curve(kov::fx::curve_record({kov::fx::Arc{{0, 1}, {0, 0}, {}}, kov::fx::Arc{{1, -1}, {0, 1}, {}},
                                                       kov::fx::Arc{{0, 0}, {1, -1}, {}}}),
                                kov::fx::range_record(1, 0.0, 3, 1.0));
  // The loop starts and ends at one point, so a single curve makes a closed chain with both
  // vertices 1. The straight line needs vertices 1 and 2. In both cases the vertex count equals
  // the last vertex number, which is what the check of k relies on.
  for (const auto& [wire, expected] : {std::pair<int32_t, CurveWord>{loop, {1, 1, 1, 1}},
                                       std::pair<int32_t, CurveWord>{wires_[0], {1, 1, 1, 2}}}) {
    int32_t id = m_.id(wire);
    const int32_t plus = 1;
    ASSERT_EQ(ytcfr1(&one, &one, &one, &id, &given, &plus, &set, &status), 0);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(words(set, &k), std::vector<CurveWord>{expected});
    EXPECT_EQ(k, expected.to);
  }
}

TEST_F(CurveSets, BadListsRepeatedCurvesAndGapsAreRefused) {
  const int32_t given = 1;
  struct Case {
    const char* what;
    int32_t n, m;
    std::vector<int32_t> sizes, curves, senses;
    int32_t status;
  };
  // Status 27 covers a list that is wrong in itself: counts, sizes, a repeated curve or a sense
  // other than 1 and -1. Status 15 is a geometric refusal: the first wire ends at (1, 0) and the
  // next starts at (5, 0). Status 14 is an identifier that names no element. In each case the
  // number of elements must not change.
  const std::vector<Case> cases = {
      {"no chain", 0, 1, {1}, {ids_[0]}, {1}, 27},
      {"more chains than curves", 2, 1, {1, 1}, {ids_[0]}, {1}, 27},
      {"a size above m", 1, 2, {3}, {ids_[0], ids_[1]}, {1, 1}, 27},
      {"a curve given twice", 2, 2, {1, 1}, {ids_[0], ids_[0]}, {1, 1}, 27},
      {"a gap between given senses", 1, 2, {2}, {ids_[0], ids_[3]}, {1, 1}, 15},
      {"a bad sense", 1, 2, {2}, {ids_[0], ids_[1]}, {1, 0}, 27},
      {"an unknown identifier", 1, 1, {1}, {987654}, {1}, 14},
  };
  for (const Case& c : cases) {
    const int32_t before = elements_in_model();
    int32_t set = -1, status = 0;
    EXPECT_EQ(ytcfr1(&c.n, c.sizes.data(), &c.m, c.curves.data(), &given, c.senses.data(), &set, &status), 0)
        << c.what;
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_EQ(elements_in_model(), before) << c.what;
  }
  // The front end checks the same and computes the senses into the list.
  std::vector<int32_t> open = {ids_[3], ids_[4]};
  int32_t senses[2] = {0, 0}, set = 0, status = -1;
  const int32_t one = 1, two = 2, computed = 0;
  ASSERT_EQ(crefr1(&one, &two, &two, open.data(), &computed, senses, &set, &status), 0);
  EXPECT_EQ(status, 0);
  // The senses computed are written over the caller's list, which was 0, 0 on entry. The caller's
  // array must therefore be writable and long enough for all the curves when the senses are to be
  // computed.
  EXPECT_EQ(std::vector<int32_t>(senses, senses + 2), std::vector<int32_t>({1, 1}));
  std::vector<int32_t> twice = {ids_[3], ids_[3]};
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(crefr1(&one, &two, &two, twice.data(), &computed, senses, &set, &status), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "------------CREFR1 KO-----------7\n");
  EXPECT_EQ(status, 27);
}

// ------------------------------------------------------------- validation

class Validation : public Elements {
 protected:
  // Tolerances of powers of two, so that gaps of exactly t2, 3 t2, 10 t2
  // and t1 are measured exactly: a face of five straight curves on the
  // plane z = 0 whose junctions leave those gaps and one of 2 t1.
  void SetUp() override {
    // The base runs first because the baseline of blocks is taken there; the tolerances are then
    // replaced by the powers of two. What is created after this belongs to the model's elements
    // and is counted with them.
    Elements::SetUp();
    m_.tolerance_set({t1_, t2_, 1e5, 0, 1e-9, 0, 0, 0, 0, 1e-4});
    kov::topo::clear_script();
    plane_ = m_.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    // Gap k is added to the x of the starting corner of edge k, while the edge before it still
    // ends at the corner itself, so the junction into edge k is open by exactly that amount. The
    // values are sums of powers of two, and so are the corners, which keeps the differences exact.
    const double gaps[5] = {2 * t1_, t2_, 3 * t2_, 10 * t2_, t1_};  // into edges 1..5
    const double corner[5][2] = {{0, 0}, {0.5, 0}, {0.5, 0.5}, {0.25, 0.75}, {0, 0.5}};
    for (int k = 0; k < 5; ++k) {
      const double* to = corner[(k + 1) % 5];
      const double from[2] = {corner[k][0] + gaps[k], corner[k][1]};
      // The third edge is stored backwards and run with sense -1.
      if (k == 2)
        edges_.push_back(segment(to[0], to[1], from[0], from[1]));
      else
        edges_.push_back(segment(from[0], from[1], to[0], to[1]));
    }
    // The third edge is stored from its end to its start, so its sense must be -1 for the contour
    // to run round in one direction. With 1 there, the gaps at both its ends would be measured
    // between the wrong points.
    face_ = kov::fx::curve_face(m_, edges_, {1, 1, -1, 1, 1});
  }
  void TearDown() override {
    kov::topo::clear_script();
    Elements::TearDown();
  }
  int32_t segment(double u0, double v0, double u1, double v1) {
    // The arc is linear in its parameter: u is u0 + (u1 - u0) t and v likewise, for t from 0 to 1.
    // On the plane z = 0 with unit axes, u and v are simply x and y.
    return m_.face_curve(plane_,
                         kov::fx::face_curve_record({kov::fx::FaceArc{1, 1, {u0, u1 - u0}, {v0, v1 - v0}}}),
                         kov::fx::range_record(1, 0.0, 1, 1.0));
  }
  static constexpr double t1_ = 1.0 / 1024, t2_ = 1.0 / (1024 * 1024);
  int32_t plane_ = 0, face_ = 0;
  std::vector<int32_t> edges_;
};

TEST_F(Validation, JunctionGapsAreClassedByTheTolerances) {
  int32_t id = m_.id(face_), classes[5], status = -1;
  // Each of the five gaps falls in a class of its own: t2 in the first, 3 t2, 10 t2 and t1 in the
  // next three, 2 t1 in the last. The gaps equal to a limit belong to the lower class, so a strict
  // comparison would move four of them up by one.
  ASSERT_EQ(yttrouf(&id, classes, &status), 0);
  EXPECT_EQ(status, 0);
  // t2 and below, up to 3 t2, up to 10 t2, up to t1, above t1.
  EXPECT_EQ(std::vector<int32_t>(classes, classes + 5), std::vector<int32_t>({1, 1, 1, 1, 1}));
  int32_t none = 987654;
  EXPECT_EQ(yttrouf(&none, classes, &status), 1);
  EXPECT_EQ(status, 14);
}

TEST_F(Validation, AVolumeOfOneFaceIsGradedWithoutOrientationCheck) {
  // Its five edges link to nothing (merged as a defect of its geometry);
  // an orientation check of the open volume would have added code 2.
  const int32_t volume = kov::fx::curve_volume(m_, {face_});
  int32_t id = m_.id(volume), junctions[5], gaps[5], defect = -1, status = -1;
  const int32_t unread = 0;
  ASSERT_EQ(valvom(&id, &unread, junctions, gaps, &defect, &status), 0);
  EXPECT_EQ(status, 0);
  // The junction gaps alone are not what sets this code: they are only counted, one in each class.
  // The gap counts for shared edges are all 0, since a single face shares no edge, and the
  // topology library is not called at all.
  EXPECT_EQ(defect, 1);
  EXPECT_EQ(std::vector<int32_t>(junctions, junctions + 5), std::vector<int32_t>({1, 1, 1, 1, 1}));
  EXPECT_EQ(std::vector<int32_t>(gaps, gaps + 5), std::vector<int32_t>({0, 0, 0, 0, 0}));
  EXPECT_EQ(kov::topo::scripted_calls(), std::vector<std::string>{});
  // Another element, and an unknown identifier.
  const int32_t point = m_.point({0, 0, 0});
  id = m_.id(point);
  EXPECT_EQ(valvom(&id, &unread, junctions, gaps, &defect, &status), 1);
  EXPECT_EQ(status, 27);
}

TEST_F(Validation, TheEdgeTwoFacesShareIsGradedByItsGapAndTheMergeOfTheLibrary) {
  // A triangle below the first edge of the face, sharing it through an edge
  // of its own between the same two points that bulges by g halfway and
  // that it walks backwards. The two faces make an open volume: its
  // orientation check adds code 2.
  const double a0 = 2 * t1_;
  struct Case {
    const char* what;
    double bulge;
    int32_t merged;  // the merge the library answers, -1: not asked
    int32_t defect;
    std::vector<int32_t> edge_classes;
  };
  // The defect is a sum of two codes: 2 for the open volume, in all three cases, and 1 when the
  // shared edge is too far apart and the library does not merge it. So 2, 2 + 1 = 3, and 2 again
  // when the merge is accepted. The gap stays in class 5 in the last case, merged or not.
  for (const Case& c : {Case{"a shared edge that runs along", 0.0, -1, 2, {1, 0, 0, 0, 0}},
                        Case{"a gap of 2 t1 the library does not merge", 2 * t1_, 0, 3, {0, 0, 0, 0, 1}},
                        Case{"a gap of 2 t1 the library merges", 2 * t1_, 1, 2, {0, 0, 0, 0, 1}}}) {
    kov::topo::clear_script();
    // The second coordinate is 4g t - 4g t * t, which is 0 at both ends and g at t = 0.5. Only the
    // middle of the edge leaves the line, so comparing end points would not find the gap. The edge
    // starts at 2 t1 because the face's first edge does.
    const int32_t shared = m_.face_curve(
        plane_,
        kov::fx::face_curve_record({kov::fx::FaceArc{1, 1, {a0, 0.5 - a0, 0.0}, {0.0, 4 * c.bulge, -4 * c.bulge}}}),
        kov::fx::range_record(1, 0.0, 1, 1.0));
    const int32_t triangle = kov::fx::curve_face(m_, {shared, segment(a0, 0.0, 0.25, -0.5), segment(0.25, -0.5, 0.5, 0.0)},
                                                 {-1, 1, 1});
    const int32_t volume = kov::fx::curve_volume(m_, {face_, triangle});
    // An answer is scripted only where the library should be asked. In the case without a gap the
    // count of calls must stay 0, which shows that a small gap is settled without the library.
    if (c.merged >= 0) kov::topo::script("klumer", {0, 0, {c.merged}, {}});
    int32_t id = m_.id(volume), junctions[5], gaps[5], defect = -1, status = -1;
    const int32_t unread = 0;
    ASSERT_EQ(valvom(&id, &unread, junctions, gaps, &defect, &status), 0) << c.what;
    EXPECT_EQ(status, 0) << c.what;
    EXPECT_EQ(defect, c.defect) << c.what;
    // The triangle closes exactly: its three junctions in class 0.
    EXPECT_EQ(std::vector<int32_t>(junctions, junctions + 5), std::vector<int32_t>({4, 1, 1, 1, 1})) << c.what;
    EXPECT_EQ(std::vector<int32_t>(gaps, gaps + 5), c.edge_classes) << c.what;
    EXPECT_EQ(kov::topo::scripted_calls().size(), c.merged >= 0 ? 1u : 0u) << c.what;
  }
}

TEST_F(Validation, AFreeEdgeIsComparedWithItsSynonym) {
  // The face and the triangle below its first edge (an open volume: code 2
  // from its orientation); the triangle's other two edges are free. One of
  // them is given a synonym: running along it adds nothing, running
  // elsewhere is a defect of the geometry (code 1 merged into 3).
  const double a0 = 2 * t1_;
  struct Case {
    const char* what;
    double shift;
    int32_t defect;
  };
  for (const Case& c : {Case{"a synonym that runs along the free edge", 0.0, 2},
                        Case{"a synonym that runs elsewhere", 0.25, 3}}) {
    const int32_t shared = segment(a0, 0.0, 0.5, 0.0);
    const int32_t free_edge = segment(a0, 0.0, 0.25, -0.5);
    const int32_t triangle = kov::fx::curve_face(m_, {shared, free_edge, segment(0.25, -0.5, 0.5, 0.0)}, {-1, 1, 1});
    const int32_t volume = kov::fx::curve_volume(m_, {face_, triangle});
    // The synonym starts at the free edge's start moved by shift and has the same direction. With
    // shift 0 it lies on the edge; with 0.25 it is parallel to it and a quarter away in x, far
    // above t1.
    ASSERT_TRUE(kov::cdb::set_synonym(free_edge, m_.line({a0 + c.shift, 0, 0}, {0.25 - a0, -0.5, 0}, 0, 1)));
    int32_t id = m_.id(volume), junctions[5], gaps[5], defect = -1, status = -1;
    const int32_t unread = 0;
    ASSERT_EQ(valvom(&id, &unread, junctions, gaps, &defect, &status), 0) << c.what << " " << status;
    EXPECT_EQ(status, 0) << c.what;
    EXPECT_EQ(defect, c.defect) << c.what;
  }
}

TEST_F(Validation, AnElementStandingForAVolumeIsValidatedAsOne) {
  // Type 232 carries its real type in its subtype: 7 is a volume, whose
  // face is graded; 2 (a point) is refused.
  const int32_t volume = kov::fx::curve_volume(m_, {face_});
  // The entry is changed in the table directly, so the same volume is seen first as type 232 with
  // subtype 7, then with subtype 2. Its records and faces stay as they were, and only the two
  // numbers decide the outcome.
  kov::cdb::table()[volume].type = 232;
  kov::cdb::table()[volume].subtype = 7;
  int32_t id = m_.id(volume), junctions[5], gaps[5], defect = -1, status = -1;
  const int32_t unread = 0;
  ASSERT_EQ(valvom(&id, &unread, junctions, gaps, &defect, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(defect, 1) << "its edges link to nothing";
  EXPECT_EQ(std::vector<int32_t>(junctions, junctions + 5), std::vector<int32_t>({1, 1, 1, 1, 1}));
  kov::cdb::table()[volume].subtype = 2;
  EXPECT_EQ(valvom(&id, &unread, junctions, gaps, &defect, &status), 1);
  EXPECT_EQ(status, 27);
  // The real type is put back before the test ends, as TearDown still verifies the model and
  // should find a volume again.
  kov::cdb::table()[volume].type = 7;
  kov::cdb::table()[volume].subtype = 0;
}

// ------------------------------------------------- face-operation hook

class FaceOperations : public Elements {
 protected:
  void SetUp() override {
    Elements::SetUp();
    // The hook records only while the operation context starts with this marker. Eight characters
    // are copied without a closing zero, so the area is a fixed field and not a string. The tables
    // are shared by the whole process and are emptied here and again at the end.
    std::memcpy(kov::st::operation_context(), "PEDOUBLE", 8);
    kov::st::face_operation_tables() = {};
  }
  void TearDown() override {
    std::memset(kov::st::operation_context(), 0, 8);
    kov::st::face_operation_tables() = {};
    Elements::TearDown();
  }
  // Reports one face operation and returns only its status. The items are taken by value because
  // sofoto wants a writable list, so each call works on its own copy; the number of faces is taken
  // from the list, which makes the case of no faces possible with an empty one.
  static int32_t report(int32_t code, std::vector<int32_t> items, std::vector<int32_t> faces, int32_t element) {
    const int32_t n = static_cast<int32_t>(faces.size());
    int32_t status = -1;
    sofoto(&code, items.data(), &n, faces.data(), &element, &status);
    return status;
  }
  using Record = std::array<int32_t, 6>;
  static const std::vector<Record>& records() { return kov::st::face_operation_tables().records; }
};

TEST_F(FaceOperations, ReportsAreRecordedWithMappedCodesAndTheirItems) {
  EXPECT_EQ(report(8, {0, 0}, {10}, 20), 0);           // a replacement: code 12
  EXPECT_EQ(report(12, {1, 5}, {30}, 30), 0);          // a face that is its own replacement
  // The items are pairs. The first, (4, 2), says that two more pairs follow, (1, 7) and (2, 8),
  // and all three are stored. Both faces get a record of their own, and both point to the same
  // items.
  EXPECT_EQ(report(3, {4, 2, 1, 7, 2, 8}, {11, 12}, 40), 0);  // two faces, a counted item block
  EXPECT_EQ(report(13, {3, 20}, {50}, 60), 0);         // an item naming the replacing face
  // The second number of a record is the place of its first item, counted from 1, with 0 for none:
  // the two faces of the third report share 1, and the last report has 4, after the three items
  // before it. The second report, whose face replaces itself, leaves no record. The first number
  // is the mapped code: 8 became 12, 3 became 11, and 13 stayed.
  EXPECT_EQ(records(), (std::vector<Record>{{12, 0, 10, 0, 20, 0}, {11, 1, 11, 0, 40, 0}, {11, 1, 12, 0, 40, 0},
                                            {13, 4, 50, 0, 60, 0}}));
  const auto& items = kov::st::face_operation_tables().items;
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0], (std::array<int32_t, 2>{4, 2}));
  EXPECT_EQ(items[3], (std::array<int32_t, 2>{3, 10}));  // 20 stands for the face 10 it replaced
  // A split of face 20 copies the record that made it.
  EXPECT_EQ(report(9, {0, 0}, {20}, 70), 0);
  // The new record repeats the one that made face 20, code 12 with origin 10, and only the result
  // changes to 70. The history thus leads back to face 10 directly and not through the
  // intermediate face.
  EXPECT_EQ(records().back(), (Record{12, 0, 10, 0, 70, 0}));
  // Refusals: a code out of range, no face, a bad item count or kind.
  const std::size_t kept = records().size();
  for (const auto& [code, items2, faces] :
       {std::tuple<int32_t, std::vector<int32_t>, std::vector<int32_t>>{15, {0, 0}, {1}},
        {12, {0, 0}, {}}, {12, {4, 0}, {1}}, {12, {5, 1}, {1}}}) {
    // The four refusals are a code of 15, an empty face list, a counted block of 0 items and an
    // item kind of 5. None of them may leave a record, not even a partial one, as the count taken
    // before shows.
    EXPECT_NE(report(code, items2, faces, 2), 0);
  }
  EXPECT_EQ(records().size(), kept);
  // Without the marker nothing is recorded.
  std::memset(kov::st::operation_context(), 0, 8);
  // The same report as the first of the test is accepted with status 0 and changes nothing, so a
  // caller may report always and leave it to the marker whether it is kept.
  EXPECT_EQ(report(8, {0, 0}, {10}, 20), 0);
  EXPECT_EQ(records().size(), kept);
}

TEST_F(FaceOperations, TheBlockLinkedToAnElementIsFoundOnItsChain) {
  const int32_t owner = m_.element(200);
  const int32_t other = m_.element(254, 1), block = m_.element(254, 2);
  m_.chain(122, owner, {other, block});
  int32_t result = 0, missing = -1, status = -1;
  const int32_t zero = 0;
  // The chain holds two elements of type 254, and the one with subtype 2 is returned although it
  // comes second. When that block itself is passed as the second argument, missing turns from 0 to
  // 1.
  sofrbi(&owner, &zero, &result, &missing, &status);
  EXPECT_EQ(result, block);
  EXPECT_EQ(missing, 0);
  sofrbi(&owner, &block, &result, &missing, &status);
  EXPECT_EQ(missing, 1);
  EXPECT_EQ(status, 0);
}

// ---------------------------------------------------------- maintenance

TEST_F(Elements, AnElementIsErasedWithTheSonsNothingElseUses) {
  const int32_t own = m_.point({0, 0, 0}), shared = m_.point({1, 0, 0});
  const int32_t keeper = m_.tree(200, 0, {Son{shared}});
  // The element to be erased has one son of its own and one that the keeper also uses. Only the
  // first may go with it; erasing the shared point as well would leave the keeper with a son that
  // no longer exists.
  const int32_t doomed = m_.tree(200, 0, {Son{own}, Son{shared}});
  const int32_t alone = m_.element(200);
  int32_t status = -1;
  EXPECT_EQ(soeffc(&doomed, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(kov::cdb::find(doomed), nullptr);
  EXPECT_EQ(kov::cdb::find(own), nullptr);
  EXPECT_NE(kov::cdb::find(shared), nullptr);
  EXPECT_NE(kov::cdb::find(keeper), nullptr);
  EXPECT_EQ(soeffc(&alone, &status), 0);
  EXPECT_EQ(kov::cdb::find(alone), nullptr);
}

TEST_F(Elements, ANewPointPathIsNamedWithThePrefix) {
  const int32_t path = m_.element(36, 0, {Rec{2, kov::fx::words32({-6, 0})}});
  const int32_t other_kind = m_.element(36, 0, {Rec{2, kov::fx::words32({-5, 0})}});
  int32_t id = m_.id(path), status = -1;
  ASSERT_EQ(sopaid(&id, "RSU", &status, 3), 0);
  char name[72];
  int32_t length = 0;
  lecide(&path, &length, name, 72);
  ASSERT_GE(length, 4);
  // The prefix is compared from the second character, as the name has one character ahead of it.
  // This is also why the length must be at least 4: one character and the three of RSU.
  EXPECT_EQ(std::string(name + 1, 3), "RSU");
  // A named path is left as it is.
  const std::string first(name, static_cast<std::size_t>(length));
  // The second call has another prefix and still succeeds, so naming twice is harmless and the
  // first name wins. A path whose record starts with -5 in place of -6 is refused with status 27.
  ASSERT_EQ(sopaid(&id, "XYZ", &status, 3), 0);
  lecide(&path, &length, name, 72);
  EXPECT_EQ(std::string(name, static_cast<std::size_t>(length)), first);
  id = m_.id(other_kind);
  EXPECT_EQ(sopaid(&id, "RSU", &status, 3), 1);
  EXPECT_EQ(status, 27);
  // The reference lookup of an import node finds nothing.
  const int32_t node = m_.element(255, 46);
  int32_t element = -1, mode = -1, pair[2] = {1, 1}, date[2] = {1, 1};
  EXPECT_EQ(sol245(&node, &element, &mode, pair, date, &status), 0);
  EXPECT_EQ(element, 0);
  EXPECT_EQ(status, 0);
}

// -------------------------------------------------------------- expansion

TEST_F(CurveSets, ACurveSetIsReadBackChainByChain) {
  const int32_t n = 2, m = 5, given = 1;
  const int32_t sizes[2] = {3, 2};
  const int32_t senses[5] = {1, 1, 1, 1, 1};
  int32_t set = 0, status = -1;
  ASSERT_EQ(ytcfr1(&n, sizes, &m, ids_.data(), &given, senses, &set, &status), 0);
  double box[6];
  // The local at is a position and hides the function of the same name above, so records cannot be
  // reached by address inside this test. The three positions count 4-byte words from dynar,
  // starting at 0, and are valid as long as the table behind the handle is held.
  int32_t chains = 0, at = 0, curves = 0, ids_at = 0, senses_at = 0, handle = 0;
  ASSERT_EQ(expfr1(&set, box, dynar, &chains, &at, &curves, &ids_at, &senses_at, &handle, &status), 0);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(chains, 2);
  EXPECT_EQ(curves, 5);
  auto word = [&](int32_t position, int32_t k) { return *kov::solidtree_test_word(dynar, position + 1, k); };
  EXPECT_EQ(std::vector<int32_t>({word(at, 1), word(at, 2)}), std::vector<int32_t>({3, 2}));
  for (int32_t k = 1; k <= 5; ++k) {
    EXPECT_EQ(word(ids_at, k), ids_[static_cast<std::size_t>(k - 1)]);
    EXPECT_EQ(word(senses_at, k), 1);
  }
  EXPECT_NEAR(box[1], 6.0, 1e-12);
  // The lists lie in the table that the handle stands for, so it is released only after the last
  // of them has been read. When the call fails the handle comes back 0 and there is nothing to
  // release.
  detes(&handle);
  // Not a curve set: 27; an unknown identifier: 14.
  int32_t point_id = m_.id(m_.point({0, 0, 0}));
  expfr1(&point_id, box, dynar, &chains, &at, &curves, &ids_at, &senses_at, &handle, &status);
  EXPECT_EQ(status, 27);
  EXPECT_EQ(handle, 0);
}

TEST_F(Elements, FaceGroupsAndSensesAreReadFromTheGroupRecord) {
  // Five groups of one face each: the sense bytes start in word 3.
  std::vector<int32_t> faces;
  for (int k = 0; k < 5; ++k) faces.push_back(m_.point({double(k), 0, 0}));
  std::vector<double> r59(3, 0.0);
  // The record starts with 2-byte values: the number of groups, 5, and then the size of each, all
  // 1. These six values take 12 bytes, and the sense bytes start at the next whole 8-byte word,
  // byte 16. With another number of groups that place would shift.
  const int16_t halves[6] = {5, 1, 1, 1, 1, 1};
  std::memcpy(r59.data(), halves, sizeof halves);
  // The lowest bit of each byte decides the sense: 1 and 3 are odd and give 1, 0 and 2 are even
  // and give -1. The values 3 and 2 are there to show that the other bits do not count.
  const unsigned char bytes[5] = {1, 0, 3, 2, 1};
  std::memcpy(r59.data() + 2, bytes, sizeof bytes);
  const int32_t set = m_.tree(253, 52, {Son{faces[0]}, Son{faces[1]}, Son{faces[2]}, Son{faces[3]}, Son{faces[4]}},
                              {Rec{59, r59}});
  int32_t groups = 0, sizes_d[5], faces_d[5], senses_d[5], status = -1;
  ASSERT_EQ(expfr2(&set, &groups, dynar, sizes_d, dynar, faces_d, dynar, senses_d, &status), 0);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(groups, 5);
  std::vector<int32_t> senses, sizes, got;
  for (int32_t k = 1; k <= 5; ++k) {
    senses.push_back(*kov::solidtree_test_word(dynar, senses_d[1] + 1, k));
    // Each of the three results is a pair of words: the handle first, used for the release below,
    // and then the position of the list in 4-byte words from dynar. The position counts from 0, so
    // 1 is added for the helper.
    sizes.push_back(*kov::solidtree_test_word(dynar, sizes_d[1] + 1, k));
    got.push_back(*kov::solidtree_test_word(dynar, faces_d[1] + 1, k));
  }
  EXPECT_EQ(senses, std::vector<int32_t>({1, -1, 1, -1, 1}));
  EXPECT_EQ(sizes, std::vector<int32_t>({1, 1, 1, 1, 1}));
  EXPECT_EQ(got, faces);
  for (int32_t* d : {sizes_d, faces_d, senses_d}) detes(&d[0]);
  const int32_t curve_set = m_.element(253, 51), none = 0;
  expfr2(&curve_set, &groups, dynar, sizes_d, dynar, faces_d, dynar, senses_d, &status);
  EXPECT_EQ(status, 27);
  // An element number of 0 has its own status, 88, while an existing element of the wrong subtype
  // gives 27.
  expfr2(&none, &groups, dynar, sizes_d, dynar, faces_d, dynar, senses_d, &status);
  EXPECT_EQ(status, 88);

  // A skin's senses follow the sign bits of its reals: 0.0, -0.0, 2.5.
  std::vector<double> r31(3, 0.0);
  // The middle value is the reason for this test: -0.0 equals 0.0 in a comparison, so a check for
  // less than zero would give it the flag 1. Only its sign bit tells them apart. The flags here
  // are 1 and 0, not 1 and -1 as for the face set.
  const float reals[3] = {0.0f, -0.0f, 2.5f};
  std::memcpy(reinterpret_cast<unsigned char*>(r31.data()) + 8, reals, sizeof reals);
  const int32_t skin = m_.tree(13, 0, {Son{faces[0]}, Son{faces[1]}, Son{faces[2]}}, {Rec{31, r31}});
  int32_t count = 0, list[3], flags[3];
  ASSERT_EQ(skiori(&skin, &count, list, flags, &status), 0);
  EXPECT_EQ(std::vector<int32_t>(flags, flags + 3), std::vector<int32_t>({1, 0, 1}));
  // Continuity class without a lookup, and a point in the model's axis
  // system (named by the word at byte 640 of the model's area): the
  // identity leaves it, a shift takes it back.
  int32_t minus2 = -2, minus3 = -3, cls = -1;
  fr2ver(&minus2, &cls, &status);
  EXPECT_EQ(cls, 3);
  fr2ver(&minus3, &cls, &status);
  EXPECT_EQ(status, 27);
  const int32_t point = m_.point({1.5, -2, 3});
  const std::vector<double> shift = {1, 0, 0, 0, 1, 0, 0, 0, 1, 10, 20, 30};
  const std::vector<double> identity = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  for (const auto& [matrix, want] : {std::pair{identity, std::vector<double>{1.5, -2, 3}},
                                     std::pair{shift, std::vector<double>{-8.5, -22, -27}}}) {
    const int32_t axis = m_.element(8, 0, {Rec{2, matrix}});
    kov::shw::model_word_at_byte(kov::shw::kModelAxisSystemByte) = axis;
    double xyz[3], again[3];
    // The axis system is applied backwards: the point is expressed in axes whose origin is (10,
    // 20, 30), so 1.5 becomes 1.5 - 10 = -8.5, -2 becomes -22 and 3 becomes -27. Both output
    // triples must hold the same result.
    ASSERT_EQ(volupt(&point, xyz, again, &status), 0);
    EXPECT_EQ(std::vector<double>(xyz, xyz + 3), want);
    EXPECT_EQ(std::vector<double>(again, again + 3), want);
  }
  kov::shw::model_word_at_byte(kov::shw::kModelAxisSystemByte) = 0;
}

// -------------------------------------------------------------- face sets

TEST_F(Elements, AFaceSetIsDecomposedButNeverDefined) {
  kov::topo::clear_script();
  const kov::fx::Solid cube = m_.cube();
  kov::topo::script("fr2dcp", {0, 0, {1, 1, 1, cube.faces[0], 0}, {}});
  const int32_t mode = 0, n = 1, size = 1, sense = 1;
  int32_t result = 12345, status = -1;
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(crefr2(&mode, &n, &size, &cube.faces[0], &sense, &result, &status), 0);
  EXPECT_NE(::testing::internal::GetCapturedStdout().find("ytcfr2"), std::string::npos);
  EXPECT_EQ(status, 0);
  // The result keeps the 12345 it had on entry although the status is 0, so a caller cannot learn
  // from the status that a set was made. The name ytcfr2 in the output shows that the definition
  // was reached after the decomposition.
  EXPECT_EQ(result, 12345);
  // A failed decomposition stops it with its status.
  kov::topo::script("fr2dcp", {1, 186, {0, 0, 0}, {}});
  EXPECT_EQ(crefr2(&mode, &n, &size, &cube.faces[0], &sense, &result, &status), 0);
  EXPECT_EQ(status, 186);
  // The edge check alone opens no face marking and records nothing: the
  // cube's twelve edges link its faces, and the curve the library gives
  // for each (a line) is passed over.
  kov::topo::clear_script();
  std::vector<int32_t> ids;
  for (int32_t f : cube.faces) ids.push_back(m_.id(f));
  // One answer is prepared for each of the twelve edges, and each of them names a line. The list
  // of calls checked below must hold exactly twelve, so an edge shared by two faces is asked about
  // once and not once for each face.
  for (int k = 0; k < 12; ++k) kov::topo::script("cresyn", {0, 0, {m_.id(cube.edges[0]), 0}, {}});
  int32_t defects = -1;
  const int32_t check = 0, six = 6;
  EXPECT_EQ(fr2darb(&check, &six, ids.data(), &defects, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(defects, 0);
  EXPECT_EQ(kov::topo::scripted_calls(), std::vector<std::string>(12, "cresyn"));
  // One face alone links nothing: the check fails with the library's 90.
  const int32_t one = 1;
  EXPECT_EQ(fr2darb(&check, &one, ids.data(), &defects, &status), 1);
  EXPECT_EQ(status, 90);
  kov::topo::clear_script();
}

// ------------------------------------------------------ exact-form moves

TEST_F(Elements, AnExactElementIsMovedByTheLibraryAndItsKeptCopyErased) {
  kov::topo::clear_script();
  const kov::fx::Solid cube = m_.cube();
  const int32_t volume = m_.tree(254, 0,
                                 {Son{cube.faces[0], 62}, Son{cube.faces[1], 62}, Son{cube.faces[2], 62},
                                  Son{cube.faces[3], 62}, Son{cube.faces[4], 62}, Son{cube.faces[5], 62}},
                                 {Rec{2, {1.0, 2.0}}, Rec{59, {3.0}}});
  const double shift[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 5};
  const int32_t no = kov::kFalse, yes = kov::kTrue, zero = 0, one = 1;
  const int32_t before = elements_in_model();
  // The last two numbers of the scripted answer must come out as o1 and o2. The element count is
  // compared after this and each later call, because the copy kept during the move is an element
  // too and would show as one more.
  kov::topo::script("ytelf3", {0, 0, {0, 0, 7, 8}, {}});
  int32_t o1 = -1, o2 = -1, status = -1;
  ASSERT_EQ(sotrfx(&volume, shift, &no, &zero, &o1, &o2, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(o1, 7);
  EXPECT_EQ(o2, 8);
  EXPECT_EQ(elements_in_model(), before);
  // With the check, a matrix of unit scale needs no sense review.
  kov::topo::script("ytelf3", {0, 0, {}, {}});
  ASSERT_EQ(sotrfx(&volume, shift, &yes, &zero, &o1, &o2, &status), 0);
  EXPECT_EQ(elements_in_model(), before);
  // A list under the check is refused after the move, and a failing move
  // leaves no kept copy either.
  kov::topo::script("ytelf3", {0, 0, {}, {}});
  // An answer is scripted for this call as well, although it ends with 256: the refusal comes
  // after the library has done its move, so the answer is used up. The copy must be gone in this
  // case too.
  EXPECT_EQ(sotrf2(&one, &volume, shift, &yes, &zero, &o1, &o2, &status), 1);
  EXPECT_EQ(status, 256);
  EXPECT_EQ(elements_in_model(), before);
  // The mode before the outputs is 1 in this call where it was 0, and the answer is prepared for
  // ytelf4 and not ytelf3. The library's own status, 186, is passed on unchanged.
  kov::topo::script("ytelf4", {1, 186, {}, {}});
  EXPECT_EQ(sotrfx(&volume, shift, &no, &one, &o1, &o2, &status), 1);
  EXPECT_EQ(status, 186);
  EXPECT_EQ(elements_in_model(), before);
  // The same move inside the library's form mode, and its failure.
  kov::topo::script("ytelf3", {0, 0, {0, 0, 3, 4}, {}});
  ASSERT_EQ(sotrxs(&volume, shift, &no, &o1, &o2, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(o1, 3);
  EXPECT_EQ(elements_in_model(), before);
  kov::topo::script("ytelf3", {1, 186, {}, {}});
  EXPECT_EQ(sotrxs(&volume, shift, &no, &o1, &o2, &status), 1);
  EXPECT_EQ(status, 186);
  EXPECT_EQ(elements_in_model(), before);
  // A singular matrix is refused before anything is copied.
  const double flat[12] = {1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
  // No answer is scripted here, since the check on the matrix must stop the call before the
  // library is reached.
  EXPECT_EQ(sotrfx(&volume, flat, &yes, &zero, &o1, &o2, &status), 1);
  EXPECT_EQ(status, 263);
  int32_t scratch = 0;
  mbueff(&volume, &scratch);
  kov::topo::clear_script();
}

// ------------------------------------------------ walks that must end

int32_t abend_code = 0;
void keep_abend(int32_t* code) { abend_code = *code; }

TEST_F(Elements, WalksStopOnDeepGroupsCyclicReplacementsAndBrokenEntries) {
  // Groups nested 33 deep: the stop is asked for and the walk ends there.
  const std::vector<double> id12 = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  int32_t inner = group(m_, id12, {m_.point({0, 0, 0})});
  // The loop wraps 33 further groups round the first one. The placements are all the identity, so
  // only the depth can stop the walk. The exit routine returns, and girenc must then end by itself
  // with result 1 and not go on into the deeper groups.
  for (int k = 0; k < 33; ++k) inner = group(m_, id12, {inner});
  abexit____no_exp_(keep_abend);
  const int32_t context = 0;
  int32_t id = m_.id(inner), status = 0;
  double lo[3], hi[3];
  EXPECT_EQ(girenc(&context, &id, lo, hi, &status), 1);
  EXPECT_EQ(abend_code, 400);
  // The routine is taken out again at once, so that a stop asked for by later code does not end in
  // this test's function.
  abexit____no_exp_(nullptr);

  // Two replacement records naming each other: an item still resolves.
  std::memcpy(kov::st::operation_context(), "PEDOUBLE", 8);
  kov::st::face_operation_tables() = {};
  // The first record says that 20 replaced 10 and the second that 10 replaced 20. Looking up the
  // origin of item 20 goes to 10, from there back to 20, and so on, so the search needs a limit.
  // The report itself must still be accepted and become the third record.
  kov::st::face_operation_tables().records = {{12, 0, 10, 0, 20, 0}, {12, 0, 20, 0, 10, 0}};
  int32_t items[2] = {3, 20}, face = 5, element = 6;
  const int32_t code = 13, one = 1;
  EXPECT_EQ(sofoto(&code, items, &one, &face, &element, &status), 0);
  EXPECT_EQ(kov::st::face_operation_tables().records.size(), 3u);
  std::memset(kov::st::operation_context(), 0, 8);
  kov::st::face_operation_tables() = {};

  // A switched record whose entry claims a distance of 0 and more entries
  // than it holds: no such entry, and the walk ends.
  std::vector<double> r = switched_record({{"OTHER", 1}});
  // The count is raised to 5 while the record holds one entry, and the distance at byte 12 is set
  // to 0. A reader that trusted the distance would stay on the same entry, and one that trusted
  // the count would run past the record. The answer has to be the ordinary one for a missing name,
  // status 2.
  kov::store<int16_t>(r.data(), 0, 5);
  kov::store<int32_t>(r.data(), 8 + 4, 0);
  const int32_t node = m_.element(255, 46, {Rec{14384, r}});
  m_.set_switch("KOV_SDM_MDL_FR7", true);
  int32_t nid = m_.id(node), address = 0, length = 0, position = 0, a = 0, b = 0;
  const int32_t five = 5;
  EXPECT_EQ(ckmread("BIDON", &five, &one, &nid, &address, &length, &position, &a, &b, &status, 5), 1);
  EXPECT_EQ(status, 2);
  m_.set_switch("KOV_SDM_MDL_FR7", false);
}

TEST_F(Elements, ABlockWhoseRecordsRunPastItsRecordIsNotMoved) {
  std::vector<double> block = cube_block();
  kov::pb::Block b(block.data());
  const int32_t first_face = b.first_subvolume_unit() + 2;
  // The length is changed before the element is made, so the record already holds the wrong value
  // when the move starts. The matrix is a valid mirror, which leaves the face's length as the only
  // cause of the status 263.
  b.set_word(first_face, 1, 500);  // a face longer than the whole block
  const int32_t element = m_.element(253, 0, {Rec{2, block}});
  const double mirror[12] = {-1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  const int32_t no = kov::kFalse;
  int32_t o1 = 0, o2 = 0, status = 0;
  EXPECT_EQ(sotrfr(&element, mirror, &no, &o1, &o2, &status), 1);
  EXPECT_EQ(status, 263);
  // The record is compared with the altered block, 500 included: a refused move neither changes
  // nor corrects what is stored. Faces that could have been moved before the bad one was noticed
  // must be unchanged too.
  const double* kept = m_.record(element, 2);
  EXPECT_EQ(std::memcmp(kept, block.data(), 8u * block.size()), 0);
}

}  // namespace
