// Face records of polyhedral elements and the small routines on their
// mathematical blocks.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "kov/lxsyscomd.h"
#include "kov/polyblock.h"
#include "kovcdbentity.h"
#include "kovchecking.h"
#include "kovevaluation.h"
#include "kovfixtures.h"
#include "kovlxsystem.h"
#define KOV_TRACEHOOK_READER
#include "tracehook.h"

using kov::fx::Vec3;
using kov::test::traced;

namespace {

namespace pb = kov::pb;

const std::vector<Vec3> kCube = kov::fx::box_vertices({0, 0, 0}, {1, 1, 1});
const std::vector<std::vector<int32_t>>& kCubeFaces = kov::fx::box_faces();

class FaceRecords : public ::testing::Test {
 protected:
  void SetUp() override {
    kov::test::traces().clear();
    model.tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 1e-9});
  }
  void TearDown() override { EXPECT_EQ(kov::fx::verify(), std::vector<std::string>{}); }

  // A polyhedral solid whose face elements are blocks of the given boxes.
  int32_t solid_of_boxes(const std::vector<std::array<Vec3, 2>>& boxes) {
    std::vector<int32_t> blocks;
    for (const auto& b : boxes) {
      const Vec3 &lo = b[0], &hi = b[1];
      const std::vector<Vec3> v = {{lo[0], lo[1], lo[2]}, {hi[0], lo[1], lo[2]}, {hi[0], hi[1], lo[2]},
                                   {lo[0], hi[1], lo[2]}, {lo[0], lo[1], hi[2]}, {hi[0], lo[1], hi[2]},
                                   {hi[0], hi[1], hi[2]}, {lo[0], hi[1], hi[2]}};
      blocks.push_back(model.element(253, 0, {kov::fx::Rec{2, kov::fx::polyhedral_block(v, kCubeFaces)}}));
    }
    if (blocks.size() == 3)
      return model.tree(17, 0, {kov::fx::Son{blocks[0]}, kov::fx::Son{blocks[1]}, kov::fx::Son{blocks[2]}});
    return model.tree(17, 0, {kov::fx::Son{blocks[0]}});
  }

  kov::fx::Model model;
};

TEST_F(FaceRecords, HeaderUnpacksCountsAndTheBarBlockUnitAcrossItsHalves) {
  std::vector<double> block = kov::fx::polyhedral_block(kCube, kCubeFaces);
  int32_t ns = 0, nsv = 0, nb = 0, ibar = 0;
  EXPECT_EQ(sofrlh(block.data(), &ns, &nsv, &nb, &ibar), 0);
  EXPECT_EQ(ns, 8);
  EXPECT_EQ(nsv, 1);
  EXPECT_EQ(nb, 12);
  EXPECT_EQ(ibar, pb::Block(block.data()).ibar());
  // A bar block past unit 65535 needs the high half.
  kov::store<int32_t>(block.data(), pb::kIbarByte, 70000);
  EXPECT_EQ(sofrlh(block.data(), &ns, &nsv, &nb, &ibar), 0);
  EXPECT_EQ(ibar, 70000);
}

TEST_F(FaceRecords, FaceCountsByChainOrByTheChainsFirstElement) {
  const int32_t solid = kov::fx::polyhedral_cube(model);
  int32_t mode = -1, count = 0, st = -1;
  // The face elements kept as sons: the count of the blocks.
  EXPECT_EQ(sofrna(&solid, &mode, &count, &st), 0);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(mode, 0);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(solnfr(&solid, &count, &st), 0);
  EXPECT_EQ(count, 1);

  // A chain 122 of its own: its length minus one; its first member's
  // sons for the other representation.
  const int32_t a = model.element(253), b = model.element(253), c = model.element(253);
  const int32_t list = model.tree(27, 0, {kov::fx::Son{a}, kov::fx::Son{b}, kov::fx::Son{c}});
  const int32_t chained = model.element(16);
  model.chain(122, chained, {list, model.element(253), model.element(253)});
  EXPECT_EQ(solnfr(&chained, &count, &st), 0);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(sofrnx(&chained, &count, &st), 0);
  EXPECT_EQ(count, 3);
  mode = 1;
  EXPECT_EQ(sofrna(&chained, &mode, &count, &st), 0);
  EXPECT_EQ(count, 3);

  // Nothing to count: mode -1 stays, count 0, no failure.
  const int32_t bare = model.element(17);
  mode = -1;
  EXPECT_EQ(sofrna(&bare, &mode, &count, &st), 0);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(mode, -1);
  EXPECT_EQ(count, 0);
}

TEST_F(FaceRecords, FaceCountRefusals) {
  const int32_t solid = kov::fx::polyhedral_cube(model), face = model.element(6), bare = model.element(17);
  int32_t count = 7, st = 0, mode = 0;
  EXPECT_EQ(sofrna(&face, &mode, &count, &st), 1);
  EXPECT_EQ(st, 27);
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(traced(1027, "SOFRNA ;"));
  mode = 5;
  EXPECT_EQ(sofrna(&solid, &mode, &count, &st), 1);
  EXPECT_EQ(st, 405);
  EXPECT_TRUE(traced(4405, "SOFRNA ;"));
  EXPECT_EQ(solnfr(&face, &count, &st), 1);
  EXPECT_EQ(st, 27);
  EXPECT_EQ(sofrnx(&bare, &count, &st), 1);
  EXPECT_EQ(st, 90);
  EXPECT_TRUE(traced(2090, "SOFRNX ;"));
  // The chosen mode 1 on an element without chain: its failure is step 3.
  mode = 1;
  EXPECT_EQ(sofrna(&solid, &mode, &count, &st), 1);
  EXPECT_EQ(st, 90);
  EXPECT_TRUE(traced(3090, "SOFRNA ;"));
}

TEST_F(FaceRecords, BoxOfOneFaceOrOfAllAndItsRefusals) {
  const int32_t solid = solid_of_boxes({{{{0, 0, 0}, {1, 1, 1}}}, {{{-2, 3, 0}, {-1, 4, 5}}}, {{{0, -6, -1}, {9, 0, 0}}}});
  float box[6];
  int32_t st = -1;
  const int32_t all = 0, second = 2;
  ASSERT_EQ(solen2(&solid, &all, box, &st), 0);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(std::vector<float>(box, box + 6), (std::vector<float>{-2, 9, -6, 4, -1, 5}));
  ASSERT_EQ(solen2(&solid, &second, box, &st), 0);
  EXPECT_EQ(std::vector<float>(box, box + 6), (std::vector<float>{-2, -1, 3, 4, 0, 5}));
  struct Case {
    int32_t face, status, step;
  };
  for (const Case c : {Case{4, 27, 2}, Case{-1, 89, 3}}) {
    kov::test::traces().clear();
    for (float& x : box) x = 3.0f;
    EXPECT_EQ(solen2(&solid, &c.face, box, &st), 1) << c.face;
    EXPECT_EQ(st, c.status) << c.face;
    EXPECT_EQ(std::vector<float>(box, box + 6), std::vector<float>(6, 0.0f)) << c.face;
    EXPECT_TRUE(traced(c.step, "CODE ERREUR SOLEN2;")) << c.face;
    EXPECT_TRUE(traced(c.status, "SOLEN2;")) << c.face;
  }
  const int32_t face = model.element(6);
  EXPECT_EQ(solen2(&face, &all, box, &st), 1);
  EXPECT_EQ(st, 27);
  EXPECT_TRUE(traced(1, "CODE ERREUR SOLEN2;"));
}

TEST_F(FaceRecords, FaceTotalAndThePlacesOfABar) {
  std::vector<double> block = kov::fx::polyhedral_block(kCube, kCubeFaces);
  int32_t total = 0;
  sonbfc(block.data(), &total);
  EXPECT_EQ(total, 6);
  // Bar 1 (vertices 1 and 4) bounds faces 1 and 6 of the one sub-volume.
  pb::Block b(block.data());
  const int32_t bar = 1;
  int32_t n = 0, pairs[8] = {}, at[16] = {};
  sofapr(&bar, block.data(), &n, pairs, at);
  ASSERT_EQ(n, 2);
  const int32_t sv = b.first_subvolume_unit(), f1 = sv + 2;
  EXPECT_EQ((std::vector<int32_t>(pairs, pairs + 4)), (std::vector<int32_t>{1, 1, 1, 6}));
  EXPECT_EQ((std::vector<int32_t>(at, at + 4)), (std::vector<int32_t>{sv, f1, 17, 18}));
  EXPECT_EQ(at[4], sv);
  EXPECT_EQ(at[5], f1 + 5 * b.fa_length(f1));
  EXPECT_EQ(at[6], 17);
  EXPECT_EQ(at[7], 18);
  // A value left after the last domain of a face counts, at domain 0.
  b.set_word(f1, 4 * b.fa_length(f1), -1);
  sofapr(&bar, block.data(), &n, pairs, at);
  ASSERT_EQ(n, 3);
  EXPECT_EQ(at[4 + 2], 0);
  EXPECT_EQ(at[4 + 3], 4 * b.fa_length(f1));
}

TEST_F(FaceRecords, UnusedBarsAndVerticesAreCompacted) {
  std::vector<double> block = kov::fx::polyhedral_block(kCube, kCubeFaces);
  std::vector<int32_t> flags(16);
  // Every bar used: the block does not change.
  const std::vector<double> before = block;
  soelba(flags.data(), nullptr, block.data());
  EXPECT_EQ(std::memcmp(before.data(), block.data(), 8 * block.size()), 0);
  std::vector<int32_t> vflags(16);
  soelpt(vflags.data(), nullptr, nullptr, block.data());
  EXPECT_EQ(std::memcmp(before.data(), block.data(), 8 * block.size()), 0);

  // Two triangles; the first made to run through bar 4 (backwards)
  // instead of bar 2: bar 2 goes, the later bars move down one place.
  std::vector<double> pair =
      kov::fx::polyhedral_block({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{1, 2, 3}, {1, 3, 4}});
  pb::Block b(pair.data());
  ASSERT_EQ(b.nb(), 5);
  const int32_t f1 = b.first_subvolume_unit() + 2, f2 = f1 + b.fa_length(f1);
  b.set_word(f1, 19, -4);
  std::vector<std::array<int32_t, 2>> ends;
  for (int32_t k : {1, 3, 4, 5}) ends.push_back({b.bar(k, 0), b.bar(k, 1)});
  soelba(flags.data(), nullptr, pair.data());
  EXPECT_EQ(b.nb(), 4);
  for (int32_t k = 1; k <= 4; ++k) EXPECT_EQ((std::array<int32_t, 2>{b.bar(k, 0), b.bar(k, 1)}), ends[k - 1]) << k;
  for (int e = 0; e < 3; ++e) EXPECT_EQ(b.bar(5, e), 0) << e;
  EXPECT_EQ((std::vector<int32_t>{b.word(f1, 18), b.word(f1, 19), b.word(f1, 20)}), (std::vector<int32_t>{1, -3, 2}));
  EXPECT_EQ((std::vector<int32_t>{b.word(f2, 18), b.word(f2, 19), b.word(f2, 20)}), (std::vector<int32_t>{2, 3, 4}));

  // The top vertices 5 to 8 are still used by the side bars; an extra
  // unused vertex is dropped and the bar block moves down 3 units.
  std::vector<Vec3> v = kCube;
  v.insert(v.begin() + 2, Vec3{7, 7, 7});
  std::vector<std::vector<int32_t>> faces = kCubeFaces;
  for (auto& f : faces)
    for (auto& x : f)
      if (x >= 3) ++x;
  std::vector<double> extra = kov::fx::polyhedral_block(v, faces);
  pb::Block e(extra.data());
  const int32_t ibar = e.ibar();
  soelpt(vflags.data(), nullptr, nullptr, extra.data());
  EXPECT_EQ(e.nv(), 8);
  EXPECT_EQ(e.ibar(), ibar - 3);
  // The same block as one made without the vertex, but for its box.
  std::vector<double> plain = kov::fx::polyhedral_block(kCube, kCubeFaces);
  std::memset(plain.data() + 2, 0, 24);
  std::memset(extra.data() + 2, 0, 24);
  EXPECT_EQ(std::memcmp(plain.data(), extra.data(), 8 * plain.size()), 0);
}

TEST_F(FaceRecords, AngleWeightedNormalAtAVertex) {
  std::vector<double> block = kov::fx::polyhedral_block(kCube, kCubeFaces);
  double normal[3];
  int32_t st = -1;
  const int32_t corner = 7;
  ASSERT_EQ(sonopt(&corner, nullptr, nullptr, nullptr, block.data(), nullptr, normal, nullptr, &st), 0);
  EXPECT_EQ(st, 0);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(normal[c], 90.0, 1e-9) << c;

  // An open box (no top): the corner's two side faces, from both sides of
  // the border.
  std::vector<std::vector<int32_t>> open = kCubeFaces;
  open.erase(open.begin() + 1);
  std::vector<double> skin = kov::fx::polyhedral_block(kCube, open);
  ASSERT_EQ(sonopt(&corner, nullptr, nullptr, nullptr, skin.data(), nullptr, normal, nullptr, &st), 0);
  EXPECT_NEAR(normal[0], 90.0, 1e-9);
  EXPECT_NEAR(normal[1], 90.0, 1e-9);
  EXPECT_NEAR(normal[2], 0.0, 1e-9);

  // Three faces on one bar: not a surface at the vertex.
  std::vector<double> fan = kov::fx::polyhedral_block({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, -1, 0}},
                                                      {{1, 2, 3}, {1, 2, 4}, {1, 2, 5}});
  const int32_t first = 1;
  EXPECT_EQ(sonopt(&first, nullptr, nullptr, nullptr, fan.data(), nullptr, normal, nullptr, &st), 1);
  EXPECT_EQ(st, 2);
  EXPECT_TRUE(traced(2002, "SONOPT;"));
  // A vertex on no bar.
  std::vector<double> lone = kov::fx::polyhedral_block({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}}, {{1, 2, 3}});
  const int32_t fourth = 4;
  EXPECT_EQ(sonopt(&fourth, nullptr, nullptr, nullptr, lone.data(), nullptr, normal, nullptr, &st), 1);
  EXPECT_EQ(st, 186);
}

}  // namespace

namespace {

TEST_F(FaceRecords, BlockElementOnItsOwnersChain) {
  const int32_t owner = kov::fx::polyhedral_cube(model);
  std::vector<double> block = kov::fx::polyhedral_block(kCube, kCubeFaces);
  const int32_t length = static_cast<int32_t>(block.size()), longer = length + 1;
  const int32_t type = 253, no = kov::kFalse, none = 0;
  int32_t element = -1, st = -1, count = 0;
  const auto* words = reinterpret_cast<const int32_t*>(block.data());
  ASSERT_EQ(soldfr(&owner, &type, &no, &no, &no, words, &length, &element, &st), 0);
  EXPECT_EQ(st, 0);
  int32_t t = 0, sub = 0;
  lectyp(&element, &t, &sub);
  EXPECT_EQ(t, 253);
  ASSERT_NE(model.record(element, 2), nullptr);
  EXPECT_EQ(std::memcmp(model.record(element, 2), block.data(), 8 * block.size()), 0);
  EXPECT_EQ(solnfr(&owner, &count, &st), 0);
  EXPECT_EQ(count, 2);  // the block element joined the fixture's one

  // Refusals leave nothing behind and keep the owner.
  const int32_t face = model.element(6), wrong = 6;
  struct Case {
    const int32_t *owner, *type, *length;
    int32_t status, diag;
  };
  for (const Case c : {Case{&owner, &type, &longer, 14, 13014}, Case{&owner, &wrong, &length, 88, 2088},
                       Case{&face, &type, &length, 88, 1088}}) {
    kov::test::traces().clear();
    // The words given are as many as the length says.
    std::vector<double> given = block;
    given.resize(static_cast<std::size_t>(*c.length), 0.0);
    EXPECT_EQ(soldfr(c.owner, c.type, &no, &no, &no, reinterpret_cast<const int32_t*>(given.data()), c.length,
                     &element, &st),
              1)
        << c.diag;
    EXPECT_EQ(st, c.status) << c.diag;
    EXPECT_EQ(element, 0) << c.diag;
    EXPECT_TRUE(traced(c.diag, "SOLDFR;")) << c.diag;
  }
  EXPECT_EQ(solnfr(&owner, &count, &st), 0);
  EXPECT_EQ(count, 2);
  // A broken header is a check finding.
  std::vector<double> bad = block;
  kov::store<int16_t>(bad.data(), pb::kNbByte, 0);
  EXPECT_EQ(soldfr(&none, &type, &no, &no, &no, reinterpret_cast<const int32_t*>(bad.data()), &length, &element, &st),
            1);
  EXPECT_EQ(st, 23);
}

}  // namespace

namespace {

// A face record in item-list form: one vertex, the entries (value, item
// numbers) from unit 9 on.
std::vector<double> item_record(const std::vector<std::pair<int32_t, std::vector<int32_t>>>& entries) {
  std::vector<double> r(8, 0.0);
  for (const auto& e : entries) {
    const std::size_t at = r.size(), units = 2 + (e.second.size() + 1) / 2;
    r.resize(at + units, 0.0);
    kov::store<int16_t>(r.data(), 8 * at, static_cast<int16_t>(units));
    kov::store<int16_t>(r.data(), 8 * at + 2, static_cast<int16_t>(e.second.size()));
    kov::store<int32_t>(r.data(), 8 * (at + 1), e.first);
    for (std::size_t i = 0; i < e.second.size(); ++i) kov::store<int32_t>(r.data(), 8 * (at + 2) + 4 * i, e.second[i]);
  }
  kov::store<int16_t>(r.data(), pb::kNvByte, 1);
  kov::store<int16_t>(r.data(), pb::kNsByte, static_cast<int16_t>(entries.size()));
  kov::store<int16_t>(r.data(), pb::kNbByte, 1);
  kov::store<int32_t>(r.data(), pb::kIbarByte, static_cast<int32_t>(r.size()) + 1);
  return r;
}

TEST_F(FaceRecords, EntryValuesGatheredByItem) {
  const int32_t s1 = model.element(6), s2 = model.element(6), s3 = model.element(6), s4 = model.element(6);
  const int32_t element =
      model.tree(253, 0, {kov::fx::Son{s1}, kov::fx::Son{s2}, kov::fx::Son{s3}, kov::fx::Son{s4}},
                 {kov::fx::Rec{2, item_record({{0x1111, {2, 4}}, {0x2222, {3}}})}});
  int32_t desc[5] = {0, 0, 0, 0, 2}, st = -1;
  auto* base = reinterpret_cast<int32_t*>(data);
  const auto slot = [&](int32_t s) { return base[desc[1] - 1 + s - 1]; };
  int32_t blank = 0;
  std::memcpy(&blank, "    ", 4);
  const int32_t one = 1, three = 3;
  // Items s3, s4, s1 are the element's parameters 3, 4 and 1.
  const int32_t items[3] = {s3, s4, s1};
  ASSERT_EQ(solfej(&one, &three, &element, items, base, desc, &st), 0);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(desc[3], 3);
  EXPECT_EQ((std::vector<int32_t>{slot(1), slot(2), slot(3)}), (std::vector<int32_t>{0x2222, 0x1111, blank}));
  // By item number, after the three in use: item 4 lies past the list's
  // count of 3 and is not placed.
  ASSERT_EQ(solfej1(&one, &three, &element, items, base, desc, &st), 0);
  EXPECT_EQ(desc[3], 6);
  EXPECT_GE(desc[2], 6);
  EXPECT_EQ((std::vector<int32_t>{slot(5), slot(6)}), (std::vector<int32_t>{0x1111, 0x2222}));
  // Nothing listed changes nothing; an item not of the element and an
  // element without data record are refused.
  const int32_t zero = 0;
  ASSERT_EQ(solfej(&one, &zero, &element, items, base, desc, &st), 0);
  EXPECT_EQ(desc[3], 6);
  const int32_t stranger = model.element(6), bare = model.tree(253, 0, {kov::fx::Son{stranger}});
  EXPECT_EQ(solfej(&one, &one, &element, &stranger, base, desc, &st), 1);
  EXPECT_EQ(st, 27);
  EXPECT_EQ(solfej(&one, &one, &bare, &stranger, base, desc, &st), 1);
  EXPECT_EQ(st, 202);
  EXPECT_EQ(desc[3], 6);
  detes(&desc[0]);
}

TEST_F(FaceRecords, BarRecordsReduceToOneAKeyWithoutTheSentinel) {
  // Keys 7, 7, 9, 12, 12, 12 and the sentinel: three kept, the first of
  // each key with its other columns.
  const int32_t keys[7] = {7, 7, 9, 12, 12, 12, 1100000000};
  std::vector<int32_t> records;
  for (int32_t i = 0; i < 7; ++i)
    for (int32_t v : {100 + i, keys[i], 1, i, 1, 0}) records.push_back(v);
  int32_t count = 7, distinct = -1, status = -1;
  EXPECT_EQ(sornco(records.data(), &count, &distinct, &status), 0);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(distinct, 3);
  EXPECT_EQ((std::vector<int32_t>{records[0], records[6], records[12]}), (std::vector<int32_t>{100, 102, 103}));
  EXPECT_EQ((std::vector<int32_t>{records[1], records[7], records[13]}), (std::vector<int32_t>{7, 9, 12}));
  // Only the sentinel, and nothing at all.
  std::vector<int32_t> alone = {1, 1100000000, 0, 0, 0, 0};
  count = 1;
  sornco(alone.data(), &count, &distinct, &status);
  EXPECT_EQ(distinct, 0);
  count = 0;
  sornco(alone.data(), &count, &distinct, &status);
  EXPECT_EQ(distinct, 0);
  EXPECT_EQ(status, 0);
}

}  // namespace
