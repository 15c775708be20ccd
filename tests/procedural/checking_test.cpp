// Mass properties of polyhedral elements through the interface routine, the
// integration rules and the inertia tools.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "kov/gmacer.h"
#include "kov/lxsyscomd.h"
#include "kov/polyblock.h"
#include "kov/sharedwords.h"
#include "checking_blocks.h"
#include "kovcdbentity.h"
#include "kovchecking.h"
#include "kovfixtures.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "toporecords.h"
#include "poolcount.h"

extern "C" int32_t sofapr(const int32_t* bar, const double* block, int32_t* count, int32_t* pairs,
                          int32_t* positions);
extern "C" int32_t solbrp(const int32_t* element, int32_t* brep, int32_t* status);
extern "C" int32_t sombrp(const int32_t* element, const int32_t* mode, const int32_t* apply, int32_t* status);
extern "C" int32_t adrpel(const int32_t* element, const int32_t* n, int32_t* address, int32_t* length,
                          int32_t* status);

namespace {

// Number of live work tables of pool 1.
int pool_tables() { return kov::test::pool_blocks(1); }

struct Checking : ::testing::Test {
  kov::fx::Model m;
  void SetUp() override {
    // Slot 12: the smallest mass accepted.
    m.tolerance_set({1e-6, 1e-6, 1e6, 1e-10, 0, 0, 0, 0, 0, 0, 0, 1e-12});
    // The solids' history flags are kept by identifier beside the model: an
    // earlier test's solid of the same identifier held in boundary form
    // would make a new one so.
    kov::lxg::reset_solid_states();
  }
  void TearDown() override {
    EXPECT_TRUE(kov::fx::verify().empty());
  }
  // Asks for the mass properties of an element; answers the function result.
  int32_t ask(int32_t element, double value, int32_t* status) {
    const int32_t context = 0, id = m.id(element);
    // Work tables: none left behind but a newly added record.
    const bool had = m.record(element, 13) != nullptr;
    const int before = pool_tables();
    const int32_t answer = gsdifv(&context, &id, &value, status);
    const bool added = !had && m.record(element, 13) != nullptr;
    EXPECT_EQ(pool_tables() - before, added ? 1 : 0);
    return answer;
  }
  std::vector<double> record13(int32_t element) {
    const double* r = m.record(element, 13);
    return r ? std::vector<double>(r, r + 14) : std::vector<double>();
  }
  // Two unit cubes in one sub-volume, the first lowest: volume 2 about the
  // centre, the boundary area of the first cube's shell only, labels 1 for
  // the first cube's faces and 2 for the second's, and the sub-volume not
  // of one shell.
  void two_shells(int32_t two, const kov::fx::Vec3& centre) {
    int32_t status = -1;
    ASSERT_EQ(ask(two, 0.0, &status), 0);
    const std::vector<double> r = record13(two);
    ASSERT_EQ(r.size(), 14u);
    EXPECT_NEAR(r[1], 2, 1e-13);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(r[static_cast<std::size_t>(2 + c)], centre[c], 1e-13) << c;
    EXPECT_NEAR(r[11], 6, 1e-13);
    int32_t address = 0, length = 0, st = 0;
    const int32_t one = 1;
    ASSERT_EQ(adrpel(&two, &one, &address, &length, &st), 1);
    kov::pb::Block b(data + decale[8] + address - 1);
    int32_t f = b.first_subvolume_unit() + 2;
    for (int k = 0; k < 12; ++k, f += b.fa_length(f)) EXPECT_EQ(b.word(f, 4), k < 6 ? 1 : 2) << "face " << k + 1;
    EXPECT_EQ(b.i32(kov::pb::unit_byte(b.first_subvolume_unit()) + kov::pb::kSvWord2Byte) & kov::pb::kSvOneShell, 0);
  }
};

TEST_F(Checking, CubeSolidRecordAndReuse) {
  const int32_t cube = kov::fx::polyhedral_cube(m);
  int32_t status = -1;
  gesvir0();
  kov::shw::state_byte(kov::shw::kStateDoneByte) = 0;
  int32_t placed[kov::comd::kDecalvWords];
  std::memcpy(placed, decalv, sizeof placed);
  ASSERT_EQ(ask(cube, 7.5, &status), 0);
  EXPECT_EQ(status, 0);
  const std::vector<double> r = record13(cube);
  ASSERT_EQ(r.size(), 14u);
  const double want[14] = {0, 1, 0.5, 0.5, 0.5, 1.0 / 6, 1.0 / 6, 1.0 / 6, 0, 0, 0, 6, 7.5, 0};
  for (int i = 0; i < 14; ++i) EXPECT_NEAR(r[i], want[i], 1e-13) << "word " << i + 1;
  // The done byte of the system state area is set where callers read it,
  // and the area's placement is left alone.
  EXPECT_EQ(kov::shw::state_byte(kov::shw::kStateDoneByte), 0xFF);
  EXPECT_EQ(std::memcmp(placed, decalv, sizeof placed), 0);

  // A stored record is read back, never recomputed: a mark in word 2 stays.
  double* stored = m.record(cube, 13);
  stored[1] = 42.0;
  ASSERT_EQ(ask(cube, 7.5, &status), 0);
  EXPECT_EQ(m.record(cube, 13)[1], 42.0);
  // Another caller value rewrites only that word.
  ASSERT_EQ(ask(cube, -1.0, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(m.record(cube, 13)[1], 42.0);
  EXPECT_EQ(m.record(cube, 13)[12], -1.0);
  EXPECT_NEAR(m.record(cube, 13)[2], 0.5, 1e-15);
}

TEST_F(Checking, BoxesAndSurfacesTable) {
  struct Case {
    kov::fx::Vec3 lo, hi;
    int32_t type;
    double mass, cx, cy, cz, ixx, iyy, izz, word12;
  };
  // Solids: volume and the box's inertia m(b^2 + c^2)/12 ...; surfaces: area
  // and the thin-shell inertia of the six faces.
  const Case cases[] = {
      {{1, 0, 0}, {3, 1, 2}, 17, 4, 2, 0.5, 1, 5.0 / 3, 8.0 / 3, 5.0 / 3, 16},
      {{-1, -1, -1}, {1, 1, 1}, 17, 8, 0, 0, 0, 16.0 / 3, 16.0 / 3, 16.0 / 3, 24},
      {{0, 0, 0}, {1, 1, 1}, 16, 6, 0.5, 0.5, 0.5, 5.0 / 3, 5.0 / 3, 5.0 / 3, 0},
  };
  for (const Case& c : cases) {
    const int32_t e = kov::fx::polyhedral_box(m, c.lo, c.hi, c.type);
    int32_t status = -1;
    ASSERT_EQ(ask(e, 0.0, &status), 0);
    const std::vector<double> r = record13(e);
    ASSERT_EQ(r.size(), 14u);
    const double want[12] = {0, c.mass, c.cx, c.cy, c.cz, c.ixx, c.iyy, c.izz, 0, 0, 0, c.word12};
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(r[i], want[i], 1e-12) << "type " << c.type << " word " << i + 1;
  }
}

TEST_F(Checking, SquareSurfaceAndTilt) {
  // One square face of side 2 in the plane z = 3: area 4, centre (1, 1, 3),
  // Ixx = Iyy = A a^2 / 12, Izz = A a^2 / 6, products 0.
  const int32_t sq = kov::fx::polyhedron(m, 16, {{0, 0, 3}, {2, 0, 3}, {2, 2, 3}, {0, 2, 3}}, {{1, 2, 3, 4}});
  int32_t status = -1;
  ASSERT_EQ(ask(sq, 0.0, &status), 0);
  const std::vector<double> r = record13(sq);
  EXPECT_NEAR(r[1], 4, 1e-13);
  EXPECT_NEAR(r[2], 1, 1e-13);
  EXPECT_NEAR(r[4], 3, 1e-13);
  EXPECT_NEAR(r[5], 4.0 / 3, 1e-12);
  EXPECT_NEAR(r[7], 8.0 / 3, 1e-12);
  EXPECT_NEAR(r[10], 0, 1e-12);
}

TEST_F(Checking, ShellLabelsAndOuterShellArea) {
  // Two unit cubes in one sub-volume, the second higher: two shells; the
  // boundary area counts the shell of the lowest vertex only.
  std::vector<kov::fx::Vec3> v;
  std::vector<std::vector<int32_t>> faces;
  const std::vector<std::vector<int32_t>> quads = {{1, 4, 3, 2}, {5, 6, 7, 8}, {1, 2, 6, 5},
                                                   {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}};
  for (const kov::fx::Vec3& o : {kov::fx::Vec3{0, 0, 0}, kov::fx::Vec3{5, 0, 2}}) {
    const int32_t base = static_cast<int32_t>(v.size());
    for (int z = 0; z < 2; ++z)
      for (const auto& xy : {std::array<double, 2>{0, 0}, {1, 0}, {1, 1}, {0, 1}})
        v.push_back({o[0] + xy[0], o[1] + xy[1], o[2] + z});
    for (auto q : quads) {
      for (auto& k : q) k += base;
      faces.push_back(q);
    }
  }
  two_shells(kov::fx::polyhedron(m, 17, v, faces), {3, 0.5, 1.5});
  int32_t status = -1, address = 0, length = 0, st = 0;
  const int32_t one = 1;
  // One cube: one label and the one-shell bit.
  const int32_t cube = kov::fx::polyhedral_cube(m);
  ASSERT_EQ(ask(cube, 0.0, &status), 0);
  ASSERT_EQ(adrpel(&cube, &one, &address, &length, &st), 1);
  kov::pb::Block c(data + decale[8] + address - 1);
  EXPECT_NE(c.i32(kov::pb::unit_byte(c.first_subvolume_unit()) + kov::pb::kSvWord2Byte) & kov::pb::kSvOneShell, 0);
}

// Two unit cubes touching along one edge, A = [0, 1]^3 and B = [1, 2] x
// [0, 1] x [1, 2], in one sub-volume: the bar from vertex 6 to vertex 7 lies
// on four faces, A's top (face 2) and side (face 4), B's bottom (face 7)
// and side (face 12).
struct EdgeCubes {
  std::vector<kov::fx::Vec3> v = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1},
                                  {0, 1, 1}, {2, 0, 1}, {2, 1, 1}, {1, 0, 2}, {2, 0, 2}, {2, 1, 2}, {1, 1, 2}};
  std::vector<std::vector<int32_t>> faces;
  EdgeCubes() {
    const std::vector<std::vector<int32_t>> quads = {{1, 4, 3, 2}, {5, 6, 7, 8}, {1, 2, 6, 5},
                                                     {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}};
    const int32_t b[8] = {6, 9, 10, 7, 11, 12, 13, 14};
    faces = quads;
    for (auto q : quads) {
      for (auto& k : q) k = b[k - 1];
      faces.push_back(q);
    }
  }
};

// The labelling table of a block as solmcx builds it: per bar its face
// count and up to four face numbers (block order).
std::vector<int32_t> bar_table(std::vector<double>& block) {
  kov::pb::Block b(block.data());
  std::vector<int32_t> units;
  int32_t f = b.first_subvolume_unit() + 2;
  for (int32_t k = 0; k < b.sv_faces(b.first_subvolume_unit()); ++k, f += b.fa_length(f)) units.push_back(f);
  std::vector<int32_t> table(5u * static_cast<std::size_t>(b.nb()), 0);
  for (int32_t bar = 1; bar <= b.nb(); ++bar) {
    int32_t n = 0, pairs[40], positions[80];
    sofapr(&bar, block.data(), &n, pairs, positions);
    table[5u * (bar - 1)] = n;
    for (int32_t q = 0; q < n && q < 4; ++q)
      for (std::size_t i = 0; i < units.size(); ++i)
        if (units[i] == positions[4 * q + 1]) table[5u * (bar - 1) + 1 + q] = static_cast<int32_t>(i) + 1;
  }
  return table;
}

int32_t bar_between(std::vector<double>& block, int32_t v1, int32_t v2) {
  kov::pb::Block b(block.data());
  for (int32_t k = 1; k <= b.nb(); ++k)
    if ((b.bar(k, 0) == v1 && b.bar(k, 1) == v2) || (b.bar(k, 0) == v2 && b.bar(k, 1) == v1)) return k;
  return 0;
}

TEST_F(Checking, ShellsTouchingAtAnEdge) {
  // Through the interface routine: two shells, A outer (its lowest vertex),
  // the area of A's faces only; each cube keeps its own label.
  const EdgeCubes ec;
  two_shells(kov::fx::polyhedron(m, 17, ec.v, ec.faces), {1, 0.5, 1});
}

TEST_F(Checking, FacesAroundABar) {
  const EdgeCubes ec;
  std::vector<double> block = kov::test::block_of(ec.v, ec.faces);
  const int32_t shared = bar_between(block, 6, 7), plain = bar_between(block, 1, 2);
  ASSERT_NE(shared, 0);
  double around[8];
  int32_t status = 0;
  const int32_t two = 2, four = 4;
  ASSERT_EQ(flfc01(&two, &shared, &four, block.data(), nullptr, nullptr, around, nullptr, &status), kov::kFalse);
  // Sorted by pseudo-angle the senses alternate and the faces are the four
  // on the bar.
  const int32_t l2 = 2;
  const int32_t key = 1;
  sorr8(around, &l2, &four, &key);
  std::vector<int32_t> faces;
  int32_t sign[4];
  for (int k = 0; k < 4; ++k) {
    faces.push_back(kov::load<int32_t>(around + 2 * k, 8));
    sign[k] = kov::load<int32_t>(around + 2 * k, 12);
  }
  for (int k = 0; k < 3; ++k) EXPECT_EQ(sign[k], -sign[k + 1]);
  std::sort(faces.begin(), faces.end());
  EXPECT_EQ(faces, (std::vector<int32_t>{2, 4, 7, 12}));
  // Another mode; a count other than the bar's.
  const int32_t three = 3, one = 1;
  EXPECT_EQ(flfc01(&three, &shared, &four, block.data(), nullptr, nullptr, around, nullptr, &status), kov::kTrue);
  EXPECT_EQ(status, 89);
  EXPECT_EQ(flfc01(&one, &plain, &four, block.data(), nullptr, nullptr, around, nullptr, &status), kov::kTrue);
  EXPECT_EQ(status, 89);
}

TEST_F(Checking, LabelsMergedAcrossAFourFaceBar) {
  const EdgeCubes ec;
  struct Case {
    const char* what;
    std::vector<int32_t> labels;  // faces 1..12
    int32_t count, result, status;
    std::vector<int32_t> after;
  };
  const std::vector<int32_t> sound = {1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2};
  const Case cases[] = {
      {"two shells", sound, 2, 0, 0, sound},
      {"A's top apart", {1, 2, 1, 1, 1, 1, 3, 3, 3, 3, 3, 3}, 3, 0, 0, sound},
      {"four labels", {1, 2, 1, 1, 1, 1, 3, 3, 3, 3, 3, 4}, 4, 0, 0, sound},
      {"one label", std::vector<int32_t>(12, 1), 1, 1, 257, {}},
      {"three faces of one", {1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2}, 2, 1, 257, {}},
      {"pairs across the shells", {1, 1, 1, 2, 1, 1, 1, 2, 2, 2, 2, 2}, 2, 1, 257, {}},
  };
  for (const Case& c : cases) {
    std::vector<double> block = kov::test::block_of(ec.v, ec.faces);
    std::vector<int32_t> table = bar_table(block), labels = c.labels;
    int32_t count = c.count, status = -1;
    const int32_t faces = 12;
    solr00();
    EXPECT_EQ(flafc1(block.data(), nullptr, &faces, table.data(), labels.data(), &count, block.data() + 5, nullptr,
                     &status),
              c.result)
        << c.what;
    EXPECT_EQ(status, c.status) << c.what;
    if (c.result == 0) {
      EXPECT_EQ(labels, c.after) << c.what;
      EXPECT_EQ(count, 2) << c.what;
    } else {
      // The bar is marked for display under the owner code 257.
      int32_t owner = 0;
      EXPECT_EQ(solr99(&owner), 0);
      EXPECT_EQ(owner, 257) << c.what;
    }
  }
}

// A block whose sub-volumes have no face, which the structure walk
// accepts: nothing is labelled, no label is read, and each sub-volume is of
// one shell.
TEST_F(Checking, ShellLabelsOfSubVolumesWithoutFaces) {
  namespace pb = kov::pb;
  // Four vertices, four sub-volumes of two units each, one bar.
  std::vector<double> block(26, 0.0);
  pb::Block b(block.data());
  kov::store<int16_t>(block.data(), 0, int16_t{4});
  kov::store<int16_t>(block.data(), 2, int16_t{4});
  kov::store<int16_t>(block.data(), 4, int16_t{1});
  b.set_i32(pb::kIbarByte, 26);
  for (int32_t v = 1; v <= 4; ++v) block[static_cast<std::size_t>(3 * v + 2 + (v - 1) % 3)] = 1.0;
  ASSERT_EQ(b.first_subvolume_unit(), 18);
  for (int32_t sv = 18; sv < 26; sv += 2) b.set_word(sv, 1, 2);
  kov::store<int16_t>(block.data(), pb::unit_byte(26), int16_t{1});
  kov::store<int16_t>(block.data(), pb::unit_byte(26) + 2, int16_t{2});
  int32_t status = -1;
  ASSERT_EQ(soveco(reinterpret_cast<int32_t*>(block.data()), reinterpret_cast<int16_t*>(block.data()), &status), 0);
  ASSERT_EQ(status, 0);
  status = -1;
  EXPECT_EQ(solmcx(block.data(), nullptr, &status), kov::kFalse);
  EXPECT_EQ(status, 0);
  for (int32_t sv = 18; sv < 26; sv += 2)
    EXPECT_NE(b.i32(pb::unit_byte(sv) + pb::kSvWord2Byte) & pb::kSvOneShell, 0) << sv;
}

// The box lo + [0, size] as an element of one shell (record 59) of planar
// faces, as the topology holds a sub-volume of a solid in boundary form (a
// type of its own: the topology's volumes are checked by verify()).
int32_t boundary_volume(kov::fx::Model& m, const kov::fx::Vec3& lo, const kov::fx::Vec3& size) {
  const int32_t box = kov::fx::curve_box(m, lo, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, size[0], size[1], size[2]);
  int32_t f[6], n = 6;
  lectp1(&box, &n, f);
  std::vector<double> shells(1, 0.0);
  kov::store<int16_t>(shells.data(), 0, 1);
  kov::store<int16_t>(shells.data(), 2, 6);
  using kov::fx::Son;
  return m.tree(13, 0, {Son{f[0], 62}, Son{f[1], 62}, Son{f[2], 62}, Son{f[3], 62}, Son{f[4], 62}, Son{f[5], 62}},
                {kov::fx::Rec{59, shells}});
}

TEST_F(Checking, SolidHeldInBoundaryForm) {
  // Two sub-volumes, a unit cube and a 1 x 2 x 3 box away from it: held in
  // boundary form they are integrated as volumes and moved to the common
  // reference point; the record matches that of their blocks.
  const kov::fx::Vec3 lo[2] = {{0, 0, 0}, {3, -1, 2}}, size[2] = {{1, 1, 1}, {1, 2, 3}};
  const int32_t e = kov::fx::polyhedral_box(m, lo[0], {1, 1, 1});
  const int32_t other = kov::fx::polyhedral_box(m, lo[1], {4, 1, 5});
  int32_t second_block = 0, first = 0, added = 0, st = 0;
  const int32_t one = 1, code = 0, two = 2, solid = 1;
  ASSERT_EQ(lecpa2(&other, &one, &second_block), 0);
  ASSERT_EQ(ajopar(&e, &one, &code, &second_block, &first, &added, &st), 0);
  double plain[14], held[14];
  unsigned char existed = 1;
  int32_t status = -1;
  ASSERT_EQ(sold13(&e, &two, &solid, plain, &existed, &status), kov::kFalse);
  m.chain(kov::topo::kSubvolumeChain, e,
          {boundary_volume(m, lo[0], size[0]), boundary_volume(m, lo[1], size[1])});
  // Defined in boundary form: its history's B-rep flag is set.
  const int32_t no = 0;
  ASSERT_EQ(sombrp(&e, &one, &no, &st), 0);
  int32_t brep = 0;
  ASSERT_EQ(solbrp(&e, &brep, &st), 0);
  EXPECT_TRUE(kov::is_true(brep));
  const int before = pool_tables();
  ASSERT_EQ(sold13(&e, &two, &solid, held, &existed, &status), kov::kFalse);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(existed, 0);
  EXPECT_EQ(pool_tables(), before);
  EXPECT_NEAR(held[1], 7.0, 1e-9);
  for (int i = 0; i < 14; ++i) EXPECT_NEAR(held[i], plain[i], 1e-8) << "word " << i + 1;
}

TEST_F(Checking, BoundaryFormFailures) {
  struct Case {
    const char* what;
    int32_t count;
    bool with_shells, with_faces;
    int32_t status;
  };
  const Case cases[] = {
      {"more sub-volumes than volumes", 2, true, true, 27},
      {"a volume without its record of shells", 1, false, true, 202},
      {"a volume whose shell has no faces", 1, true, false, 142},
  };
  for (const Case& c : cases) {
    const int32_t e = kov::fx::polyhedral_cube(m);
    int32_t v = 0;
    if (c.with_faces && c.with_shells) {
      v = boundary_volume(m, {0, 0, 0}, {1, 1, 1});
    } else {
      std::vector<double> shells(1, 0.0);
      kov::store<int16_t>(shells.data(), 0, 1);
      kov::store<int16_t>(shells.data(), 2, 6);
      v = c.with_shells ? m.element(13, 0, {kov::fx::Rec{59, shells}}) : m.element(13);
    }
    m.chain(kov::topo::kSubvolumeChain, e, {v});
    const int32_t brep_mode = 1, no = 0;
    int32_t set = 0;
    ASSERT_EQ(sombrp(&e, &brep_mode, &no, &set), 0) << c.what;
    double r[14];
    unsigned char existed = 0;
    int32_t status = 0;
    const int32_t solid = 1;
    const int before = pool_tables();
    EXPECT_EQ(sold13(&e, &c.count, &solid, r, &existed, &status), kov::kTrue) << c.what;
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_EQ(pool_tables(), before) << c.what;
  }
}

TEST_F(Checking, BrokenBlockGivesNoRecord) {
  const int32_t cube = kov::fx::polyhedral_cube(m);
  int32_t address = 0, length = 0, st = 0;
  const int32_t one = 1;
  ASSERT_EQ(adrpel(&cube, &one, &address, &length, &st), 1);
  kov::pb::Block b(data + decale[8] + address - 1);
  // The first face's second bar is replaced by a bar of the opposite face:
  // its domain no longer chains.
  const int32_t f = b.first_subvolume_unit() + 2;
  const int32_t far_bar = b.word(f + b.fa_length(f), kov::pb::kFaFirstDomainWord + 1);
  b.set_word(f, kov::pb::kFaFirstDomainWord + 2, far_bar);
  int32_t status = 0;
  EXPECT_EQ(ask(cube, 0.0, &status), 1);
  EXPECT_EQ(status, 1997);
  EXPECT_EQ(m.record(cube, 13), nullptr);
}

TEST_F(Checking, AnOpenOrMisturnedSolidIsRefused) {
  // A box without its top face, and a box with one face turned inside out:
  // each walks some bar of its faces more often one way than the other, and
  // its sums would be a number that is no volume. Refused as a domain that
  // does not chain is (1997, with 186 as the error word), no record made.
  std::vector<std::vector<int32_t>> open = kov::fx::box_faces(), turned = kov::fx::box_faces();
  open.erase(open.begin() + 1);
  std::reverse(turned[2].begin(), turned[2].end());
  for (const auto& faces : {open, turned}) {
    SCOPED_TRACE(faces.size());
    const int32_t e = kov::fx::polyhedron(m, 17, kov::fx::box_vertices({0, 0, 0}, {1, 1, 1}), faces);
    int32_t status = 0;
    EXPECT_EQ(ask(e, 0.0, &status), 1);
    EXPECT_EQ(status, 1997);
    EXPECT_EQ(kov::gm::get(kov::gm::kErrorWord), 186);
    EXPECT_EQ(m.record(e, 13), nullptr);
  }
  // The whole box beside them still gets its volume.
  const int32_t box = kov::fx::polyhedral_cube(m);
  int32_t status = -1;
  ASSERT_EQ(ask(box, 0.0, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(record13(box)[1], 1.0, 1e-13);
}

TEST_F(Checking, RefusedElementsReportInGmacer) {
  const int32_t line = m.element(5, 3);
  int32_t status = 0;
  EXPECT_EQ(ask(line, 0.0, &status), 1);
  EXPECT_EQ(status, 27);
  EXPECT_EQ(kov::gm::get(kov::gm::kIntCount), 3);
  EXPECT_EQ(kov::gm::get(kov::gm::kIntFirst), m.id(line));
  EXPECT_EQ(kov::gm::get(kov::gm::kIntFirst + 1), 5);
  EXPECT_EQ(kov::gm::get(kov::gm::kIntFirst + 2), 3);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(kov::gm::bytes()), 8), "GSDIFV  ");
  // A face without its loop record: the computation fails, nothing stored.
  const int32_t face = m.element(6);
  EXPECT_EQ(ask(face, 0.0, &status), 1);
  EXPECT_EQ(status, 1997);
  EXPECT_EQ(m.record(face, 13), nullptr);
}

// Integrand of the rules: values 1, t^10, t^11 (three codes read as one list).
int32_t calls = 0;
int32_t powers(const double* t, double* v, const int32_t*, const int32_t*) {
  ++calls;
  v[0] = 1.0;
  v[1] = std::pow(*t, 10);
  v[2] = std::pow(*t, 11);
  return 0;
}
int32_t plane_powers(const double* u, const double* v, double* out, const int32_t*, const int32_t*) {
  out[0] = 1.0;
  out[1] = std::pow(*u, 5) * std::pow(*v, 5);
  out[2] = std::pow(*u, 4) * std::pow(*v, 2);
  return 0;
}

TEST(CheckingRules, NewtonCotesAndGauss) {
  const int32_t codes[3] = {1, 1, 1}, n = 3;
  for (auto rule : {gabis, gains}) {
    double r[3];
    const double a = 0.0, b = 2.0;
    calls = 0;
    rule(powers, &a, &b, r, codes, &n);
    EXPECT_EQ(calls, 11);
    EXPECT_NEAR(r[0], 2.0, 1e-13);
    EXPECT_NEAR(r[1], std::pow(2.0, 11) / 11, 1e-9);
    EXPECT_NEAR(r[2], std::pow(2.0, 12) / 12, 1e-9);
    calls = 0;
    rule(powers, &b, &b, r, codes, &n);
    EXPECT_EQ(calls, 11);
    EXPECT_EQ(r[0], 0.0);
  }
  // The three-point product rule is exact up to degree 5 in each
  // parameter: to rounding, its abscissae being sqrt(0.15) of the side off
  // the middle and its weights 25, 40 and 64 over 324.
  double r[3];
  const double ua = 0, ub = 1, va = -1, vb = 2;
  daims(plane_powers, &ua, &ub, &va, &vb, r, codes, &n);
  EXPECT_NEAR(r[0], 3.0, 4e-16 * 3.0);
  const double fifth = (1.0 / 6) * (64.0 - 1.0) / 6, fourth = (1.0 / 5) * (8.0 + 1.0) / 3;
  EXPECT_NEAR(r[1], fifth, 1e-15 * fifth);
  EXPECT_NEAR(r[2], fourth, 1e-15 * fourth);
}

TEST(CheckingRules, InertiaMoves) {
  const double in[6] = {2, 3, 4, 0.5, -0.25, 0.125}, p1[3] = {1, 2, 3}, p2[3] = {-1, 0.5, 4}, m = 2.5;
  double moved[6], back[6];
  modixs(in, p1, &m, p2, moved);
  const double d[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
  modies(moved, d, &m, back);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(back[i], in[i], 1e-12);
  const double axes[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, moments[3] = {5, 6, 7}, u[3] = {0, 1, 0};
  double r = 0;
  momies(axes, moments, u, &r);
  EXPECT_EQ(r, 6.0);
}

}  // namespace
