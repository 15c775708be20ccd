// Mass properties of polyhedral elements through the interface routine, the
// integration rules and the inertia tools.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "kov/gmacer.h"
#include "kov/lxsyscomd.h"
#include "kov/polyblock.h"
#include "kovcdbentity.h"
#include "kovchecking.h"
#include "kovfixtures.h"
#include "kovlxsystem.h"
#include "poolcount.h"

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
};

TEST_F(Checking, CubeSolidRecordAndReuse) {
  const int32_t cube = kov::fx::polyhedral_cube(m);
  int32_t status = -1;
  ASSERT_EQ(ask(cube, 7.5, &status), 0);
  EXPECT_EQ(status, 0);
  const std::vector<double> r = record13(cube);
  ASSERT_EQ(r.size(), 14u);
  const double want[14] = {0, 1, 0.5, 0.5, 0.5, 1.0 / 6, 1.0 / 6, 1.0 / 6, 0, 0, 0, 6, 7.5, 0};
  for (int i = 0; i < 14; ++i) EXPECT_NEAR(r[i], want[i], 1e-13) << "word " << i + 1;
  EXPECT_EQ(decalv[9] & 0xFF, 0xFF);  // byte 36 of the state area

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
  const int32_t two = kov::fx::polyhedron(m, 17, v, faces);
  int32_t status = -1;
  ASSERT_EQ(ask(two, 0.0, &status), 0);
  const std::vector<double> r = record13(two);
  EXPECT_NEAR(r[1], 2, 1e-13);
  EXPECT_NEAR(r[2], 3, 1e-13);
  EXPECT_NEAR(r[4], 1.5, 1e-13);
  EXPECT_NEAR(r[11], 6, 1e-13);
  // Labels written into the faces: 1 for the first cube, 2 for the second;
  // the sub-volume is not of one shell.
  int32_t address = 0, length = 0, st = 0;
  const int32_t one = 1;
  ASSERT_EQ(adrpel(&two, &one, &address, &length, &st), 1);
  kov::pb::Block b(data + decale[8] + address - 1);
  int32_t f = b.first_subvolume_unit() + 2;
  for (int k = 0; k < 12; ++k, f += b.fa_length(f)) EXPECT_EQ(b.word(f, 4), k < 6 ? 1 : 2);
  EXPECT_EQ(b.i32(kov::pb::unit_byte(b.first_subvolume_unit()) + kov::pb::kSvWord2Byte) & kov::pb::kSvOneShell, 0);
  // One cube: one label and the one-shell bit.
  const int32_t cube = kov::fx::polyhedral_cube(m);
  ASSERT_EQ(ask(cube, 0.0, &status), 0);
  ASSERT_EQ(adrpel(&cube, &one, &address, &length, &st), 1);
  kov::pb::Block c(data + decale[8] + address - 1);
  EXPECT_NE(c.i32(kov::pb::unit_byte(c.first_subvolume_unit()) + kov::pb::kSvWord2Byte) & kov::pb::kSvOneShell, 0);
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
  double r[2];
  const double ua = 0, ub = 1, va = -1, vb = 2;
  const int32_t n2 = 2;
  daims(plane_powers, &ua, &ub, &va, &vb, r, codes, &n2);
  EXPECT_NEAR(r[0], 3.0, 1e-9);
  EXPECT_NEAR(r[1], (1.0 / 6) * (64.0 - 1.0) / 6, 1e-8);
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
