// The structure check of mathematical blocks: each failure code with the
// position and findings it leaves, the findings recorded without a status,
// and a sound block.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "kov/polyblock.h"
#include "kovchecking.h"
#include "checking_blocks.h"
#include "kovfixtures.h"

namespace {

namespace pb = kov::pb;

using kov::test::cube_block;
using kov::test::tetra_block;

// Outputs of one sovec2 call. The scalars start at -1, which no test here expects, so an output
// the routine leaves unwritten shows up as a mismatch.
struct Result {
  int32_t status = -1, position = -1, flag = -1;
  // No starting value: the tests compare all eight words, so they rely on sovec2 writing zeros
  // where it has nothing to report.
  int32_t findings[8];
};

// Runs both entry points on an integer copy of the block, so the caller's block stays as it was
// and can still be used to work out the expected position.
Result check(const std::vector<double>& block) {
  std::vector<int32_t> words = kov::test::words_of(block);
  Result r;
  sovec2(words.data(), nullptr, &r.position, r.findings, &r.status, &r.flag);
  int32_t alone = -1;
  soveco(words.data(), nullptr, &alone);
  EXPECT_EQ(alone, r.status) << "soveco and sovec2 differ";
  return r;
}

// Units of the cube block's records.
int32_t first_face(const pb::Block& b) { return b.first_subvolume_unit() + pb::kSvFirstFaceUnit - 1; }
// Steps over the lengths of all faces but the last: in the cube, five lengths of 6 units. The last
// face's own length is not read, so a case may spoil it and still find the face afterwards.
int32_t last_face(const pb::Block& b) {
  int32_t f = first_face(b);
  for (int32_t m = 1; m < b.sv_faces(b.first_subvolume_unit()); ++m) f += b.fa_length(f);
  return f;
}

TEST(CheckingStructure, SoundBlocks) {
  for (auto make : {cube_block, tetra_block}) {
    std::vector<double> block = make();
    const pb::Block b(block.data());
    const Result r = check(block);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.flag, 0);
    // The integer division matters: the cube's 12 bars take 36 words, exactly 9 units, giving the
    // unit after the table; the tetrahedron's 6 bars take 18 words, 4.5 units, giving the unit
    // where the last bar ends.
    EXPECT_EQ(r.position, b.ibar() + 3 * b.nb() / 4);
    for (int32_t w : r.findings) EXPECT_EQ(w, 0);
  }
}

TEST(CheckingStructure, FailureCodesPositionsAndFindings) {
  struct Case {
    const char* what;
    std::function<void(pb::Block&)> spoil;
    int32_t code;
    // Called after spoil, so it reads the changed counts and addresses.
    std::function<int32_t(const pb::Block&)> position;
    std::vector<int32_t> words;  // findings words 1..n
  };
  constexpr int32_t sv = 3 * 8 + 6;  // the one sub-volume of the cube
  // The findings give sub-volume, face and domain numbers down to the level that failed; a level
  // already finished reads 0 again. Hence code 13 leaves {1, 6} without a domain, and code 15
  // leaves no sub-volume.
  const std::vector<Case> cases = {
      {"no vertex", [](pb::Block& b) { b.set_i16(pb::kNvByte, 0); }, 1, [](const pb::Block&) { return 1; }, {0}},
      {"no sub-volume", [](pb::Block& b) { b.set_i16(pb::kNsByte, 0); }, 2, [](const pb::Block&) { return 1; }, {0}},
      {"no bar", [](pb::Block& b) { b.set_i16(pb::kNbByte, -1); }, 3, [](const pb::Block&) { return 1; }, {0}},
      {"bars inside the vertices", [](pb::Block& b) { b.set_i32(pb::kIbarByte, 3 * 8 + 12); }, 4,
       [](const pb::Block&) { return 2; }, {0}},
      {"sub-volume of one unit", [](pb::Block& b) { b.set_word(sv, 1, 1); }, 5, [](const pb::Block&) { return sv; },
       {1}},
      {"sub-volume past the bars", [](pb::Block& b) { b.set_word(sv, 1, b.ibar() - sv + 1); }, 6,
       [](const pb::Block&) { return sv; }, {1}},
      {"negative face count", [](pb::Block& b) { b.set_word(sv, 2, -1); }, 7, [](const pb::Block&) { return sv; },
       {1}},
      {"face count 32767", [](pb::Block& b) { b.set_word(sv, 2, 32767); }, 7, [](const pb::Block&) { return sv; },
       {1}},
      {"face of three units", [](pb::Block& b) { b.set_word(first_face(b), 1, 3); }, 8, first_face, {1, 1}},
      {"face past its sub-volume", [](pb::Block& b) { b.set_word(last_face(b), 1, 7); }, 9, last_face, {1, 6}},
      {"negative domain count", [](pb::Block& b) { b.set_word(first_face(b), 2, -2); }, 10, first_face, {1, 1}},
      {"negative bar count", [](pb::Block& b) { b.set_word(first_face(b), 17, -1); }, 11,
       [](const pb::Block& b) { return first_face(b) + 4; }, {1, 1, 1}},
      {"domain past its face", [](pb::Block& b) { b.set_word(first_face(b), 17, 8); }, 12,
       [](const pb::Block& b) { return first_face(b) + 4; }, {1, 1, 1}},
      // Domains 2 to 4 read the blank words as empty; the count of the fifth
      // would lie past the face.
      {"domain count past the face", [](pb::Block& b) { b.set_word(first_face(b), 2, 5); }, 12,
       [](const pb::Block& b) { return first_face(b) + 6; }, {1, 1, 5}},
      {"face longer than its domains",
       [](pb::Block& b) {
         // The sub-volume and the bar address grow along with the face, so the outer lengths still
         // agree and only the spare seventh unit of the face is wrong.
         b.set_word(last_face(b), 1, 7);
         b.set_word(sv, 1, b.sv_length(sv) + 1);
         b.set_i32(pb::kIbarByte, b.ibar() + 1);
       },
       13, [](const pb::Block& b) { return last_face(b) + 5; }, {1, 6}},
      {"sub-volume longer than its faces",
       [](pb::Block& b) {
         // Moving the bars by the same unit keeps the chain ending at them; the surplus lies
         // between the last face and the bars.
         b.set_word(sv, 1, b.sv_length(sv) + 1);
         b.set_i32(pb::kIbarByte, b.ibar() + 1);
       },
       14, [](const pb::Block& b) { return b.ibar() - 1; }, {1}},
      {"chain short of the bars", [](pb::Block& b) { b.set_i32(pb::kIbarByte, b.ibar() + 1); }, 15,
       [](const pb::Block& b) { return b.ibar() - 1; }, {0}},
  };
  for (const Case& c : cases) {
    // A fresh cube for each case, so that damage does not add up. The Block writes straight into
    // this vector, which check then reads.
    std::vector<double> block = cube_block();
    pb::Block b(block.data());
    c.spoil(b);
    const Result r = check(block);
    EXPECT_EQ(r.status, c.code) << c.what;
    EXPECT_EQ(r.position, c.position(b)) << c.what;
    EXPECT_EQ(r.flag, 0) << c.what;
    for (std::size_t w = 0; w < 8; ++w)
      EXPECT_EQ(r.findings[w], w < c.words.size() ? c.words[w] : 0) << c.what << ", word " << w + 1;
  }
}

// These faults do not stop the walk: status stays 0, the flag becomes 1 and the position is that
// of a sound block.
TEST(CheckingStructure, FindingsWithoutStatus) {
  struct Case {
    const char* what;
    std::function<void(pb::Block&)> spoil;
    std::vector<int32_t> words;
  };
  const std::vector<Case> cases = {
      // Bar numbers 0 and NB + 1: the last one is named.
      {"bar numbers out of range",
       [](pb::Block& b) {
         // Word 17 holds the domain's bar count and its bars follow, so word 18 is the first bar
         // and word 20 the third. The later fault overwrites the earlier: face 6, domain 1, bar 3.
         b.set_word(first_face(b), 18, 0);
         b.set_word(last_face(b), 20, 13);
       },
       {1, 6, 1, 3}},
      {"face end not blank", [](pb::Block& b) { b.set_word(first_face(b), 24, 5); }, {0, 0, 0, 0, 1, 1}},
      {"bar records out of range",
       [](pb::Block& b) {
         // A bar record is three 16-bit words, two vertices and an attribute, so bar 5 starts 6 *
         // 4 = 24 bytes into the table.
         b.set_i16(pb::unit_byte(b.ibar()) + 4, 7);        // attribute of bar 1
         b.set_i16(pb::unit_byte(b.ibar()) + 6 * 4, 9);    // first vertex of bar 5
       },
       {0, 0, 0, 0, 0, 0, 5}},
  };
  for (const Case& c : cases) {
    std::vector<double> block = cube_block();
    pb::Block b(block.data());
    c.spoil(b);
    const Result r = check(block);
    EXPECT_EQ(r.status, 0) << c.what;
    EXPECT_EQ(r.flag, 1) << c.what;
    EXPECT_EQ(r.position, b.ibar() + 3 * b.nb() / 4) << c.what;
    for (std::size_t w = 0; w < 8; ++w)
      EXPECT_EQ(r.findings[w], w < c.words.size() ? c.words[w] : 0) << c.what << ", word " << w + 1;
  }
  // Six bars end in the third word of a unit: the fourth must be 0.
  std::vector<double> block = tetra_block();
  pb::Block b(block.data());
  // Byte 36 is the first one after the 18 words of the six records, inside the unit they only
  // partly fill. The cube's table fills its units and has no such rest.
  b.set_i16(pb::unit_byte(b.ibar()) + 2 * 18, 1);
  const Result r = check(block);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.flag, 1);
  EXPECT_EQ(r.findings[7], 1);
}

}  // namespace
