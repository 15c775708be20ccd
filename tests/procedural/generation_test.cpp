// Exact generation of the primitive solid nodes: the creation callback,
// the dispatch by kind, the finishing step and the generators.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "cdbtable.h"
#include "kov/polyblock.h"
#include "kovcdbentity.h"
#include "kovchecking.h"
#include "kovevaluation.h"
#include "kovfixtures.h"
#include "kovgeneration.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovsolidtree.h"
#include "kovtopology.h"
#include "poolcount.h"
#include "tracehook.h"

using kov::test::traced;

namespace {

constexpr double kIdentity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
const int32_t kDescriptor[4] = {101, 4, 0, 1};

// 16-bit word w of unit u of a record, and its 32-bit half h.
int32_t word(const double* r, int u, int w) { return kov::load<int16_t>(r, 8u * (u - 1) + 2u * (w - 1)); }
int32_t half(const double* r, int u, int h) { return kov::load<int32_t>(r, 8u * (u - 1) + 4u * (h - 1)); }

// The group entries of a volume record: (K, flag, face number + 2,
// positions) per group.
struct Entry {
  int32_t k, flag, number;
  std::vector<int32_t> positions;
};
std::vector<Entry> entries(const double* r) {
  std::vector<Entry> out;
  int u = 6;
  for (int g = 0; g < word(r, 1, 2); ++g) {
    Entry e{word(r, u, 2), word(r, u + 1, 1), word(r, u + 1, 2), {}};
    EXPECT_EQ(word(r, u, 1), (e.k + 5) / 2);
    for (int m = 0; m < e.k; ++m) e.positions.push_back(half(r, u + 2 + m / 2, 1 + m % 2));
    out.push_back(e);
    u += (e.k + 1) / 2 + 2;
  }
  return out;
}

// The volume's box: six 4-byte reals in units 3 to 5 of its record.
std::vector<float> box(const double* r) {
  std::vector<float> b(6);
  for (int i = 0; i < 6; ++i) b[i] = kov::load<float>(r, 16u + 4u * i);
  return b;
}

class Generation : public ::testing::Test {
 protected:
  void SetUp() override {
    kov::test::traces().clear();
    model.tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 1e-9});
  }
  void TearDown() override { EXPECT_EQ(kov::fx::verify(), std::vector<std::string>{}); }

  int32_t elements() const { return static_cast<int32_t>(kov::cdb::table().size()); }

  // A cube node: reference point, edge vectors, wall thickness.
  int32_t cube(const kov::fx::Vec3& p, const std::vector<double>& edges, double h,
               const std::vector<double>* placement = nullptr) {
    std::vector<double> r(16, 0.0);
    for (int k = 0; k < 3; ++k) r[3 + k] = p[k];
    for (int k = 0; k < 9; ++k) r[6 + k] = edges[k];
    r[15] = h;
    if (placement != nullptr) return model.element(255, 3, {{14, r}, {2, *placement}});
    return model.element(255, 3, {{14, r}});
  }

  // The element prxcre makes of a node under the caller's placement.
  int32_t create(int32_t node, int32_t* status, const double* placement = kIdentity) {
    int32_t result = -1, auxiliary = -1;
    prxcre(&node, placement, prmvis, &result, &auxiliary, kDescriptor, status);
    EXPECT_EQ(auxiliary, 0);
    return result;
  }

  // A cylinder node: n cylinders of radii r1, r2 between centres p1, p2.
  int32_t cylinder(int32_t n, double r1, double r2, const kov::fx::Vec3& p1, const kov::fx::Vec3& p2) {
    std::vector<double> r(12, 0.0);
    kov::store<int32_t>(r.data(), 24, n);
    r[4] = r1;
    r[5] = r2;
    for (int k = 0; k < 3; ++k) {
      r[6 + k] = p1[k];
      r[9 + k] = p2[k];
    }
    return model.element(255, 7, {{14, r}});
  }
  // A cone node: radii r1, r2 at centres p1, p2.
  int32_t cone(double r1, double r2, const kov::fx::Vec3& p1, const kov::fx::Vec3& p2) {
    std::vector<double> r(11, 0.0);
    r[3] = r1;
    r[4] = r2;
    for (int k = 0; k < 3; ++k) {
      r[5 + k] = p1[k];
      r[8 + k] = p2[k];
    }
    return model.element(255, 9, {{14, r}});
  }
  // A sphere node: n spheres of radii r1, r2 around the centre.
  int32_t sphere(int32_t n, double r1, double r2, const kov::fx::Vec3& c) {
    std::vector<double> r(9, 0.0);
    kov::store<int32_t>(r.data(), 24, n);
    r[4] = r1;
    r[5] = r2;
    for (int k = 0; k < 3; ++k) r[6 + k] = c[k];
    return model.element(255, 5, {{14, r}});
  }
  // The loop count of a face (word 1 of its record 2).
  int32_t loops_of(int32_t face) { return word(model.record(face, 2), 1, 1); }

  kov::fx::Model model;
};

const std::vector<double> kUnit = {1, 0, 0, 0, 1, 0, 0, 0, 1};

TEST_F(Generation, CubeIsAVolumeOfSixFacesNumberedThreeToEight) {
  // H = 0 and H below the gap tolerance give one box.
  for (double h : {0.0, 1e-8}) {
    const int32_t node = cube({0, 0, 0}, kUnit, h);
    int32_t status = -1;
    const int32_t volume = create(node, &status);
    EXPECT_EQ(status, 0);
    int32_t type = 0, subtype = 0, faces = 0;
    lectyp(&volume, &type, &subtype);
    EXPECT_EQ(type, 254);
    lecnpa(&volume, &faces);
    EXPECT_EQ(faces, 6);
    const double* r = model.record(volume, 2);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(word(r, 1, 2), 6);
    const std::vector<Entry> e = entries(r);
    ASSERT_EQ(e.size(), 6u);
    for (int g = 0; g < 6; ++g) {
      EXPECT_EQ(e[g].k, 1);
      EXPECT_EQ(e[g].flag, 1);
      EXPECT_EQ(e[g].number, g + 3);
      EXPECT_EQ(e[g].positions, std::vector<int32_t>{g + 1});
    }
    EXPECT_EQ(box(r), (std::vector<float>{0, 1, 0, 1, 0, 1}));
  }
}

TEST_F(Generation, HollowCubeHasAnInvertedInnerBox) {
  // H > 0: the box grown by H on every side, then the box itself inverted;
  // H < 0: the box, then the box shrunk by |H| inverted.
  const struct {
    double h;
    std::vector<float> outer, inner;
  } cases[] = {{0.25, {-0.25f, 2.25f, -0.25f, 2.25f, -0.25f, 2.25f}, {0, 2, 0, 2, 0, 2}},
               {-0.25, {0, 2, 0, 2, 0, 2}, {0.25f, 1.75f, 0.25f, 1.75f, 0.25f, 1.75f}}};
  for (const auto& c : cases) {
    const int32_t node = cube({0, 0, 0}, {2, 0, 0, 0, 2, 0, 0, 0, 2}, c.h);
    int32_t status = -1;
    const int32_t volume = create(node, &status);
    ASSERT_EQ(status, 0);
    int32_t n = 0;
    lecnpa(&volume, &n);
    ASSERT_EQ(n, 12);
    const std::vector<Entry> e = entries(model.record(volume, 2));
    ASSERT_EQ(e.size(), 12u);
    // Faces 7-9 carry the references 10-12, faces 10-12 the references 7-9.
    const int32_t numbers[12] = {1, 2, 3, 4, 5, 6, 10, 11, 12, 7, 8, 9};
    for (int g = 0; g < 12; ++g) EXPECT_EQ(e[g].number, numbers[g] + 2) << g;
    EXPECT_EQ(box(model.record(volume, 2)), c.outer) << c.h;
    // The second box: the box of a volume of its six faces.
    std::vector<int32_t> faces(12);
    lectp1(&volume, &n, faces.data());
    const int32_t zero = 0, minus = -1, six = 6, words[6] = {};
    int32_t inner = 0, st = 0;
    ASSERT_EQ(defvel(&zero, &minus, nullptr, &zero, nullptr, &zero, &faces[6], words, &six, &inner, &st), 0);
    float lo[3], hi[3], b[6];
    ASSERT_EQ(volvol(&inner, b, &st), 0);
    for (int k = 0; k < 3; ++k) {
      lo[k] = b[2 * k];
      hi[k] = b[2 * k + 1];
    }
    mbueff(&inner, &st);
    EXPECT_EQ((std::vector<float>{lo[0], hi[0], lo[1], hi[1], lo[2], hi[2]}), c.inner) << c.h;
  }
}

TEST_F(Generation, CallersPlacementComesAfterTheNodesOwn) {
  const std::vector<double> shift = {1, 0, 0, 0, 1, 0, 0, 0, 1, 10, 0, 0};
  const int32_t node = cube({0, 0, 0}, kUnit, 0.0, &shift);
  const double quarter[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0};  // +90 degrees about z
  int32_t status = -1;
  const int32_t volume = create(node, &status, quarter);
  ASSERT_EQ(status, 0);
  const std::vector<float> b = box(model.record(volume, 2));
  EXPECT_NEAR(b[0], -1, 1e-6);
  EXPECT_NEAR(b[1], 0, 1e-6);
  EXPECT_NEAR(b[2], 10, 1e-6);
  EXPECT_NEAR(b[3], 11, 1e-6);
}

TEST_F(Generation, NodeStampGoesOntoTheResult) {
  std::vector<double> r(16, 0.0);
  for (int k = 0; k < 9; ++k) r[6 + k] = kUnit[k];
  kov::store<int32_t>(r.data(), 4, 0x123);
  const int32_t node = model.element(255, 3, {{14, r}});
  int32_t status = -1;
  const int32_t volume = create(node, &status);
  ASSERT_EQ(status, 0);
  int32_t visual = 0;
  lecivi(&volume, &visual);
  EXPECT_EQ(visual, 0x123);
}

TEST_F(Generation, DriverDefinesThePolyhedralSolidOfACubeNode) {
  const int32_t node = cube({0, 0, 0}, kUnit, 0.0);
  const int32_t option = -1;
  int32_t solid = 0, status = -1;
  ASSERT_EQ(sogenr(&node, prxcre, &option, &solid, &status), 0);
  EXPECT_EQ(status, 0);
  int32_t type = 0, subtype = 0;
  lectyp(&solid, &type, &subtype);
  EXPECT_EQ(type, 17);
  int32_t count = 0, st = 0;
  EXPECT_EQ(solnsu(&node, &count, &st), 0);
  EXPECT_EQ(count, 13);
}

// The mass properties of generated boxes through the driver: the exact
// integration over their faces gives the closed form. A turned box of
// 1 x 2 x 3, and hollow cubes of two shells (the inner box inverted, its
// faces against their planes): the wall's volume, its centre and the area
// of the outer shell; the one table left is the record kept.
TEST_F(Generation, MassPropertiesOfGeneratedBoxesAreTheirClosedForms) {
  const double c = std::cos(0.5), s = std::sin(0.5);
  const struct {
    std::vector<double> edges;
    double h, volume, area;
    kov::fx::Vec3 centre;
  } cases[] = {
      {{c, s, 0, -2 * s, 2 * c, 0, 0, 0, 3}, 0.0, 6.0, 22.0, {0.5 * c - s, 0.5 * s + c, 1.5}},
      {{2, 0, 0, 0, 2, 0, 0, 0, 2}, 0.25, 2.5 * 2.5 * 2.5 - 8, 6 * 2.5 * 2.5, {1, 1, 1}},
      {{2, 0, 0, 0, 2, 0, 0, 0, 2}, -0.25, 8 - 1.5 * 1.5 * 1.5, 24.0, {1, 1, 1}},
  };
  for (const auto& k : cases) {
    const int32_t node = cube({1, -1, 2}, k.edges, k.h);
    const int32_t option = -1;
    int32_t solid = 0, status = -1;
    ASSERT_EQ(sogenr(&node, prxcre, &option, &solid, &status), 0) << status;
    const int32_t context = 0, id = model.id(solid), tables = kov::test::pool_blocks(1);
    const double value = 2.0;
    ASSERT_EQ(gsdifv(&context, &id, &value, &status), 0) << status << kov::test::trace_dump();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(kov::test::pool_blocks(1), tables + 1);
    const double* r = model.record(solid, 13);
    ASSERT_NE(r, nullptr);
    EXPECT_NEAR(r[1], k.volume, 1e-9) << k.h;
    for (int a = 0; a < 3; ++a) EXPECT_NEAR(r[2 + a], (a == 0 ? 1 : a == 1 ? -1 : 2) + k.centre[a], 1e-9) << a;
    EXPECT_NEAR(r[11], k.area, 1e-9) << k.h;
    EXPECT_EQ(r[12], value);
  }
}

TEST_F(Generation, KindsWithoutGeneratorAndOperationNodes) {
  // An operation node is its own result.
  const int32_t fill = model.element(255, 26, {{14, std::vector<double>(4, 0.0)}});
  int32_t id = model.id(fill), result = 0, status = -1;
  const int32_t flag = 1, spare = 0;
  EXPECT_EQ(soxcre(&id, kIdentity, &flag, &spare, &result, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(result, id);
  // Kinds that no generator serves: 100, nothing made.
  for (int32_t kind : {20, 21, 34}) {
    const int32_t n = model.element(255, kind, {{14, std::vector<double>(4, 0.0)}});
    const int32_t before = elements();
    int32_t nid = model.id(n), made = 0;
    kov::test::traces().clear();
    EXPECT_EQ(soxcre(&nid, kIdentity, &flag, &spare, &made, &status), 0);
    EXPECT_EQ(status, 100) << kind;
    EXPECT_EQ(made, 0);
    EXPECT_TRUE(traced(100 + 14000, "SOXCRE  ")) << kind;
    EXPECT_EQ(elements(), before);
  }
  // An unknown node, and a node without its data record.
  int32_t nobody = 999999, made = 0;
  soxcre(&nobody, kIdentity, &flag, &spare, &made, &status);
  EXPECT_EQ(status, 27);
  const int32_t bare = model.element(255, 3);
  int32_t bid = model.id(bare);
  soxcre(&bid, kIdentity, &flag, &spare, &made, &status);
  EXPECT_EQ(status, 27);
  EXPECT_TRUE(traced(27 + 3000, "SOXCRE  "));
  int32_t result2 = -1, aux = -1;
  EXPECT_EQ(prxcre(&bare, kIdentity, prmvis, &result2, &aux, kDescriptor, &status), 1);
  EXPECT_EQ(status, 27);
  EXPECT_EQ(result2, 0);
  EXPECT_TRUE(traced(27 + 2000, "PRXCRE ;"));
}

TEST_F(Generation, RefusedCubeLeavesNothingBehind) {
  // A flat box (A along B) and a node without its data record.
  const int32_t flat = cube({0, 0, 0}, {1, 0, 0, 2, 0, 0, 0, 0, 1}, 0.0);
  const int32_t flat_hollow = cube({0, 0, 0}, {1, 0, 0, 0, 1, 0, 0, 0, 1e-12}, 0.1);
  for (int32_t node : {flat, flat_hollow}) {
    const int32_t before = elements(), tables = kov::test::pool_blocks(1);
    int32_t status = 0;
    EXPECT_EQ(create(node, &status), 0);
    EXPECT_NE(status, 0);
    EXPECT_EQ(elements(), before);
    EXPECT_EQ(kov::test::pool_blocks(1), tables);
  }
  // A data record too short for the box is read as a null box, never past
  // its end.
  const int32_t short_record = model.element(255, 3, {{14, std::vector<double>(3, 1.0)}});
  {
    const int32_t before = elements();
    int32_t status = 0;
    EXPECT_EQ(create(short_record, &status), 0);
    EXPECT_EQ(status, 186);
    EXPECT_EQ(elements(), before);
  }
  const int32_t bare = model.element(255, 3);
  int32_t id = model.id(bare), result = -1, status = 0;
  const double* p = kIdentity;
  const int32_t mclass = 1;
  EXPECT_EQ(prxcub(&id, kDescriptor, p, &mclass, &result, &status), 0);
  EXPECT_EQ(status, 202);
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(traced(202 + 2000, "PRXCUB; "));
}

TEST_F(Generation, FinishingGroupsFacesAndRefusesFacesThatDoNotClose) {
  const double point[3] = {0, 0, 0};
  const int32_t one = 1;
  int32_t made[6] = {}, st = 0;
  ASSERT_EQ(prfcub(kIdentity, &one, point, kUnit.data(), made, &st), 0);
  std::vector<int32_t> ids;
  for (int32_t f : made) ids.push_back(model.id(f));
  // The six faces in three groups of 1, 2 and 3 faces, in that order
  // of group numbers though not of faces.
  const int32_t groups[6] = {3, 1, 2, 3, 2, 3};
  const int32_t kinds[6] = {10, 10, 10, 10, 10, 10};
  const int32_t index[6] = {5, 1, 2, 5, 2, 5};
  const int32_t words[1] = {0x10006};
  const int32_t kind = 3, flag = 7, nf = 6, ng = 3, nw = 1;
  int32_t result = -1, status = -1;
  EXPECT_EQ(prxfin(&kind, &one, &flag, &nf, &ng, ids.data(), groups, kinds, index, &nw, words, &result, &status), 0);
  ASSERT_EQ(status, 0);
  int32_t volume = 0;
  giucnz(&result, &volume, &st);
  const double* r = model.record(volume, 2);
  ASSERT_NE(r, nullptr);
  const std::vector<Entry> e = entries(r);
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[0].positions, std::vector<int32_t>{2});
  EXPECT_EQ(e[1].positions, (std::vector<int32_t>{3, 5}));
  EXPECT_EQ(e[2].positions, (std::vector<int32_t>{1, 4, 6}));
  EXPECT_EQ(word(r, 6 + 3, 1), 3);  // a group of two faces: three units
  EXPECT_EQ(word(r, 6 + 6, 1), 4);  // of three faces: four
  for (const Entry& x : e) EXPECT_EQ(x.flag, 7);
  EXPECT_EQ(e[0].number, 3);
  EXPECT_EQ(e[2].number, 7);
  mbueff(&volume, &st);

  const int32_t tables = kov::test::pool_blocks(1);
  // An empty group, a reference beyond the kind's count: no volume.
  const int32_t seven = 7, thirteen[6] = {1, 2, 3, 4, 5, 13};
  const int32_t plain[6] = {1, 2, 3, 4, 5, 6};
  const struct {
    const char* what;
    const int32_t* ng;
    const int32_t* index;
    int32_t status, diag;
  } cases[] = {{"empty group", &seven, plain, 27, 27 + 4000}, {"index beyond 12", &nf, thirteen, 3, 3 + 5000}};
  for (const auto& c : cases) {
    const int32_t before = elements();
    kov::test::traces().clear();
    prxfin(&kind, &one, &flag, &nf, c.ng, ids.data(), plain, kinds, c.index, &nw, words, &result, &status);
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_EQ(result, 0) << c.what;
    EXPECT_EQ(elements(), before) << c.what;
    EXPECT_TRUE(traced(c.diag, "PRXFIN; ")) << c.what;
    EXPECT_EQ(kov::test::pool_blocks(1), tables) << c.what;
  }
  // Five faces of the cube do not close: the volume is refused where it is
  // defined over them (step 7), and nothing is left of it.
  {
    const int32_t five = 5, before = elements(), tables = kov::test::pool_blocks(1);
    kov::test::traces().clear();
    result = -1;
    prxfin(&kind, &one, &flag, &five, &five, ids.data(), plain, kinds, plain, &nw, words, &result, &status);
    EXPECT_NE(status, 0);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(traced(status + 7000, "PRXFIN; ")) << kov::test::trace_dump();
    EXPECT_EQ(elements(), before) << "no volume over faces that do not close";
    EXPECT_EQ(kov::test::pool_blocks(1), tables) << "the work tables given back";
  }
  // The faces are the test's to erase.
  const int32_t six = 6;
  prxeff(ids.data(), &six, &st);
}

TEST_F(Generation, CylindersTubesAndCones) {
  const struct {
    const char* what;
    int32_t node;
    int32_t faces;
    std::vector<int32_t> numbers;  // face number + 2 of each group
    std::vector<int32_t> sizes;    // faces of each group
    std::vector<int32_t> end_loops;
  } cases[] = {
      {"cylinder", cylinder(1, 1.0, 0.0, {0, 0, 0}, {0, 0, 2}), 4, {3, 4, 5}, {1, 1, 2}, {1, 1}},
      {"tube", cylinder(2, 2.0, 1.0, {0, 0, 0}, {0, 0, 2}), 6, {3, 4, 5, 6}, {1, 1, 2, 2}, {2, 2}},
      {"truncated cone", cone(2.0, 1.0, {0, 0, 0}, {0, 0, 3}), 4, {3, 4, 5}, {1, 1, 2}, {1, 1}},
      {"cone, apex first", cone(0.0, 1.0, {0, 0, 0}, {0, 0, 3}), 3, {4, 5}, {1, 2}, {1}},
      {"cone, apex last", cone(1.0, 0.0, {1, 1, 1}, {1, 1, 4}), 3, {3, 5}, {1, 2}, {1}},
  };
  for (const auto& c : cases) {
    int32_t status = -1;
    const int32_t volume = create(c.node, &status);
    ASSERT_EQ(status, 0) << c.what;
    int32_t n = 0;
    lecnpa(&volume, &n);
    EXPECT_EQ(n, c.faces) << c.what;
    const std::vector<Entry> e = entries(model.record(volume, 2));
    std::vector<int32_t> numbers, sizes;
    for (const Entry& x : e) {
      numbers.push_back(x.number);
      sizes.push_back(x.k);
    }
    EXPECT_EQ(numbers, c.numbers) << c.what;
    EXPECT_EQ(sizes, c.sizes) << c.what;
    std::vector<int32_t> faces(static_cast<size_t>(n)), loops;
    lectp1(&volume, &n, faces.data());
    for (size_t i = 0; i < c.end_loops.size(); ++i) loops.push_back(loops_of(faces[i]));
    EXPECT_EQ(loops, c.end_loops) << c.what;
  }
}

// The end faces of a cylinder or cone lie on planes that the model holds
// already on their plane (the test's own, either way round, or the plane
// of one of their boundary circles): no plane is made for them.
TEST_F(Generation, EndFacesTakeUpThePlanesOfTheModel) {
  model.plane({5, 5, 0}, {0, 1, 0}, {1, 0, 0});  // normal -z
  model.plane({0, 0, 2}, {1, 0, 0}, {0, 1, 0});
  const auto planes = [] {
    std::vector<int32_t> out;
    for (const auto& [number, e] : kov::cdb::table())
      if (e.defined && e.type == 4) out.push_back(number);
    return out;
  };
  const int32_t nodes[] = {cylinder(1, 1.0, 0.0, {0, 0, 0}, {0, 0, 2}), cylinder(2, 2.0, 1.0, {0, 0, 0}, {0, 0, 2}),
                           cone(1.0, 0.0, {0, 0, 0}, {0, 0, 3}), cone(1.0, 2.0, {0, 0, 4}, {0, 0, 5})};
  for (const int32_t node : nodes) {
    const std::vector<int32_t> before = planes();
    int32_t status = -1;
    const int32_t volume = create(node, &status);
    ASSERT_EQ(status, 0) << node;
    int32_t n = 0;
    lecnpa(&volume, &n);
    std::vector<int32_t> faces(static_cast<size_t>(n));
    lectp1(&volume, &n, faces.data());
    for (int32_t f : faces) {
      int32_t support = 0, kind = 0;
      ASSERT_EQ(recfon(&f, &support, &kind), 0) << node;
      if (kind != 4) continue;
      std::vector<int32_t> known = before;
      int32_t m = 0;
      lecnpa(&f, &m);
      std::vector<int32_t> edges(static_cast<size_t>(m));
      lectp1(&f, &m, edges.data());
      for (int32_t e : edges) {
        const int32_t first = 1, g = model.geometry(e);
        int32_t plane = 0;
        if (g != 0 && lecpa2(&g, &first, &plane) == 0) known.push_back(plane);
      }
      EXPECT_NE(std::find(known.begin(), known.end(), support), known.end()) << node << " face " << f;
    }
  }
}

TEST_F(Generation, CylinderBoxFollowsThePlacement) {
  const int32_t node = cylinder(1, 1.0, 0.0, {0, 0, 0}, {0, 0, 2});
  const double shift[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 5, 0, 0};
  int32_t status = -1;
  const int32_t volume = create(node, &status, shift);
  ASSERT_EQ(status, 0);
  const std::vector<float> b = box(model.record(volume, 2));
  EXPECT_NEAR(b[0], 4, 1e-6);
  EXPECT_NEAR(b[1], 6, 1e-6);
  EXPECT_NEAR(b[4], 0, 1e-6);
  EXPECT_NEAR(b[5], 2, 1e-6);
}

TEST_F(Generation, RefusedCylindersAndConesLeaveNothing) {
  const struct {
    const char* what;
    int32_t node, status, diag;
    const char* name;
  } cases[] = {
      {"coincident centres", cylinder(1, 1.0, 0.0, {1, 1, 1}, {1, 1, 1 + 1e-9}), 23, 23 + 14000, "PRXCYL; "},
      {"three cylinders", cylinder(3, 1.0, 0.5, {0, 0, 0}, {0, 0, 1}), 23, 23 + 3000, "PRXCYL; "},
      {"null cylinder", cylinder(1, 0.0, 0.0, {0, 0, 0}, {0, 0, 1}), 292, 292 + 4000, "PRXCYL; "},
      {"cone without radius", cone(0.0, 1e-9, {0, 0, 0}, {0, 0, 1}), 23, 23 + 3000, "PRXCON; "},
  };
  for (const auto& c : cases) {
    const int32_t before = elements(), tables = kov::test::pool_blocks(1);
    kov::test::traces().clear();
    int32_t status = 0;
    EXPECT_EQ(create(c.node, &status), 0) << c.what;
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_TRUE(traced(c.diag, c.name)) << c.what;
    EXPECT_EQ(elements(), before) << c.what;
    EXPECT_EQ(kov::test::pool_blocks(1), tables) << c.what;
  }
}

TEST_F(Generation, ConeSurfaceFacesBySector) {
  const double centres[6] = {0, 0, 0, 0, 0, 2}, reference[3] = {1, 0, 0};
  const int32_t given = 0, one = 1;
  const struct {
    const char* what;
    double r1, r2, a0, a1;
    int32_t status, curves, faces, loop;
    double out0, out1;
  } cases[] = {
      {"half turn", 1, 1, 0, 3.14159265358979, 0, 4, 1, 4, 0, 3.14159265358979},
      {"full turn", 1, 2, 0, 6.283185307179586, 0, 6, 2, 4, 0, 6.283185307179586},
      {"a gap below the tolerance", 1, 1, 1e-3, 1e-3 + 6.283185307179586 - 1e-8, 0, 6, 2, 4, 0,
       6.283185307179586},
      {"full turn with an apex", 0, 1, 0, 6.283185307179586, 0, 4, 2, 3, 0, 6.283185307179586},
      {"angles reversed", 1, 1, 1.0, 0.5, 290, 0, 0, 0, 1.0, 0.5},
      {"no radius", 0, 0, 0, 1, 292, 0, 0, 0, 0, 1},
  };
  for (const auto& c : cases) {
    const int32_t before = elements();
    const double radii[2] = {c.r1, c.r2};
    double angles[2] = {c.a0, c.a1};
    int32_t curves[8] = {}, nc = -1, faces[2] = {}, nf = -1, status = -1;
    prfcon(&given, kIdentity, &one, centres, reference, radii, angles, curves, &nc, faces, &nf, &status);
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_EQ(nc, c.curves) << c.what;
    EXPECT_EQ(nf, c.faces) << c.what;
    EXPECT_DOUBLE_EQ(angles[0], c.out0) << c.what;
    EXPECT_DOUBLE_EQ(angles[1], c.out1) << c.what;
    if (c.status != 0) {
      EXPECT_EQ(elements(), before) << c.what;
      continue;
    }
    for (int32_t f = 0; f < nf; ++f) {
      int32_t edges = 0;
      lecnpa(&faces[f], &edges);
      EXPECT_EQ(edges, c.loop) << c.what;
    }
    // The faces are the test's to erase.
    std::vector<int32_t> ids;
    for (int32_t f = 0; f < nf; ++f) ids.push_back(model.id(faces[f]));
    int32_t st = 0;
    prxeff(ids.data(), &nf, &st);
  }
}

TEST_F(Generation, SpheresAndHollowSpheres) {
  const struct {
    const char* what;
    int32_t node, faces;
    std::vector<int32_t> numbers, sizes;
  } cases[] = {
      {"sphere", sphere(1, 2.0, 0.0, {1, 2, 3}), 2, {3}, {2}},
      {"hollow sphere", sphere(2, 2.0, 1.0, {0, 0, 0}), 4, {3, 4}, {2, 2}},
  };
  for (const auto& c : cases) {
    int32_t status = -1;
    const int32_t volume = create(c.node, &status);
    ASSERT_EQ(status, 0) << c.what;
    int32_t n = 0;
    lecnpa(&volume, &n);
    EXPECT_EQ(n, c.faces) << c.what;
    std::vector<int32_t> numbers, sizes;
    for (const Entry& x : entries(model.record(volume, 2))) {
      numbers.push_back(x.number);
      sizes.push_back(x.k);
    }
    EXPECT_EQ(numbers, c.numbers) << c.what;
    EXPECT_EQ(sizes, c.sizes) << c.what;
  }
  // A sphere count outside 1..2 is refused before anything is built.
  for (int32_t count : {0, 3}) {
    const int32_t node = sphere(count, 1.0, 0.5, {0, 0, 0});
    const int32_t before = elements();
    kov::test::traces().clear();
    int32_t status = 0;
    EXPECT_EQ(create(node, &status), 0);
    EXPECT_EQ(status, 23) << count;
    EXPECT_TRUE(traced(23 + 3000, "PRXSPH; ")) << count;
    EXPECT_EQ(elements(), before);
  }
}

TEST_F(Generation, SphereSurfaceFacesByRange) {
  const double centre[3] = {0, 0, 0}, axes[6] = {0, 0, 1, 1, 0, 0}, radius = 1.0;
  const int32_t given = 0, one = 1;
  const struct {
    const char* what;
    double l0, l1, p0, p1;
    int32_t status, sectors, curves, loop;
  } cases[] = {
      {"full sphere", 0, 6.283185307179586, 0, 3.141592653589793, 0, 2, 2, 2},
      {"zone, full turn", 0, 6.283185307179586, 0.5, 2.5, 0, 2, 6, 4},
      {"cap, full turn", 0, 6.283185307179586, 0, 1.0, 0, 2, 4, 3},
      {"half sphere", 0, 3.141592653589793, 0, 3.141592653589793, 0, 1, 2, 2},
      {"partial zone", 0, 2.0, 0.5, 2.5, 0, 1, 4, 4},
      {"longitudes reversed", 2.0, 1.0, 0, 1, 27, 0, 0, 0},
  };
  for (const auto& c : cases) {
    const int32_t before = elements();
    const double lon[2] = {c.l0, c.l1}, pol[2] = {c.p0, c.p1};
    int32_t curves[6] = {}, nc = -1, faces[2] = {}, sectors = -1, status = -1;
    prfsph(&given, kIdentity, &one, centre, axes, &radius, lon, pol, curves, &nc, faces, &sectors, &status);
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_EQ(sectors, c.sectors) << c.what;
    EXPECT_EQ(nc, c.curves) << c.what;
    if (c.status != 0) {
      EXPECT_EQ(elements(), before) << c.what;
      continue;
    }
    std::vector<int32_t> ids;
    for (int32_t f = 0; f < sectors; ++f) {
      int32_t edges = 0;
      lecnpa(&faces[f], &edges);
      EXPECT_EQ(edges, c.loop) << c.what;
      ids.push_back(model.id(faces[f]));
    }
    int32_t st = 0;
    prxeff(ids.data(), &sectors, &st);
  }
  // A spherical surface without its patch blocks cannot tell its poles:
  // refused, the surface that was given kept.
  int32_t surface = 0, st = 0;
  const double lon[2] = {0.0, 6.283185307179586}, pol[2] = {0.0, 3.141592653589793};
  ASSERT_EQ(prssph(kIdentity, &one, centre, axes, &radius, lon, pol, &surface, &st), 0);
  const int32_t blocks = 45, zero = 0;
  ASSERT_EQ(supdes(&surface, &blocks, &zero, &st), 0);
  const int32_t id = model.id(surface), before = elements();
  kov::test::traces().clear();
  int32_t curves[6] = {}, nc = -1, faces[2] = {}, sectors = -1, status = -1;
  prfsph(&id, kIdentity, &one, centre, axes, &radius, lon, pol, curves, &nc, faces, &sectors, &status);
  EXPECT_EQ(status, 202);
  EXPECT_TRUE(traced(202 + 2000, "PRFSP1; "));
  EXPECT_TRUE(traced(202 + 3000, "PRFSPH; "));
  EXPECT_EQ(elements(), before);
  EXPECT_NE(kov::cdb::look(surface), nullptr);
}

// A torus node: major radius R, minor radius r, centre, axis of any
// length.
int32_t torus_node(kov::fx::Model& model, double major, double minor, const kov::fx::Vec3& c,
                   const kov::fx::Vec3& axis) {
  std::vector<double> r(11, 0.0);
  r[3] = major;
  r[4] = minor;
  for (int k = 0; k < 3; ++k) {
    r[5 + k] = c[k];
    r[8 + k] = axis[k];
  }
  return model.element(255, 11, {{14, r}});
}

// The torus node always gives the four quarter faces of the full torus in
// one group, numbered 3, whatever the length of its axis; the faces lie on
// the torus.
TEST_F(Generation, TorusNodeIsFourFacesInOneGroup) {
  for (const kov::fx::Vec3& axis : {kov::fx::Vec3{0, 0, 1}, kov::fx::Vec3{0, 0, 5}, kov::fx::Vec3{1, 1, 0}}) {
    const int32_t node = torus_node(model, 3.0, 1.0, {1, 2, 3}, axis);
    int32_t status = -1;
    const int32_t volume = create(node, &status);
    ASSERT_EQ(status, 0);
    int32_t n = 0;
    lecnpa(&volume, &n);
    EXPECT_EQ(n, 4);
    const std::vector<Entry> groups = entries(model.record(volume, 2));
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].k, 4);
    EXPECT_EQ(groups[0].number, 3);
    EXPECT_EQ(groups[0].positions, (std::vector<int32_t>{1, 2, 3, 4}));
    // Its record of shells: one shell of the four faces.
    const double* shells = model.record(volume, 59);
    ASSERT_NE(shells, nullptr);
    EXPECT_EQ(kov::load<int16_t>(shells, 0), 1);
    EXPECT_EQ(kov::load<int16_t>(shells, 2), 4);
    std::vector<int32_t> faces(4);
    lectp1(&volume, &n, faces.data());
    for (int32_t f : faces) {
      EXPECT_EQ(loops_of(f), 1);
      int32_t edges = 0;
      lecnpa(&f, &edges);
      EXPECT_EQ(edges, 4);
    }
  }
  // A kept surface that is not a surface is refused before a face is built.
  const int32_t point = model.point({0, 0, 0});
  const int32_t node = torus_node(model, 3.0, 1.0, {0, 0, 0}, {0, 0, 1});
  // The descriptor keeps it under the key of face number 1 (1 + 2).
  const int32_t descriptor[6] = {101, 6, 0, 1, 3, model.id(point)};
  const int32_t before = elements(), id = model.id(node), one = 1;
  int32_t result = -1, status = 0;
  prxtor(&id, descriptor, kIdentity, &one, &result, &status);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(traced(2 + 9000, "PRXTOR; "));
  EXPECT_EQ(elements(), before);
}

// The solid of a torus node through the driver: its polyhedral solid holds
// the volume, whose record of shells the mass properties read; the volume
// integration reads its faces' edges through their curves on the torus:
// the volume 2 pi^2 R r^2 and the area 4 pi^2 R r, the record kept and the
// one table left.
TEST_F(Generation, MassPropertiesOfAGeneratedTorusAreItsClosedForm) {
  const int32_t node = torus_node(model, 3.0, 1.0, {0, 0, 0}, {0, 0, 1});
  const int32_t option = -1;
  int32_t solid = 0, status = -1;
  ASSERT_EQ(sogenr(&node, prxcre, &option, &solid, &status), 0) << status;
  const int32_t context = 0, id = model.id(solid), tables = kov::test::pool_blocks(1);
  const double value = 1.0;
  ASSERT_EQ(gsdifv(&context, &id, &value, &status), 0) << status << kov::test::trace_dump();
  EXPECT_EQ(status, 0);
  const double* r = model.record(solid, 13);
  ASSERT_NE(r, nullptr);
  const double pi = 3.141592653589793, volume = 2 * pi * pi * 3.0, area = 4 * pi * pi * 3.0;
  EXPECT_NEAR(r[1], volume, 1e-9 * volume);
  for (int a = 0; a < 3; ++a) EXPECT_NEAR(r[2 + a], 0.0, 1e-7) << a;
  EXPECT_NEAR(r[11], area, 1e-9 * area);
  EXPECT_EQ(kov::test::pool_blocks(1), tables + 1);
}

// The torus faces by the ranges of their two parameters: a full range is
// cut at its middle, so 1, 2 or 4 faces, each bounded by four circle arcs
// of the surface; the curves made (meridians and parallels) are reused
// where a full range closes. The same faces on a patchwork of the torus
// (no exact form) have polynomial curves through its iso-curves.
TEST_F(Generation, TorusFacesByRange) {
  constexpr double kTwo = 6.283185307179586, kHalf = 3.141592653589793;
  const double points[9] = {0, 0, 0, 4, 0, 0, 0, 0, 1}, axis[3] = {0, 0, 1}, radii[2] = {1, 3};
  const int32_t one = 1;
  const struct {
    const char* what;
    double u0, u1, v0, v1;
    bool patchwork;
    int32_t status, k, curves;
  } cases[] = {
      {"full torus", 0, kTwo, 0, kTwo, false, 0, 4, 8},
      {"a patch", 0, kHalf, 0, kHalf, false, 0, 1, 4},
      {"a closed tube over a partial turn", 0, kHalf, 0, kTwo, false, 0, 2, 6},
      {"a full turn of a partial tube", 0, kTwo, 0, kHalf, false, 0, 2, 6},
      {"full torus on its patchwork", 0, kTwo, 0, kTwo, true, 0, 4, 8},
      {"a patch of a patchwork", 0, kHalf, 0, kHalf, true, 0, 1, 4},
      {"first range reversed", 1.0, 0.5, 0, kTwo, false, 27, 0, 0},
      {"second range reversed", 0, kTwo, 1.0, 0.5, false, 27, 0, 0},
  };
  for (const auto& c : cases) {
    const double ru[2] = {c.u0, c.u1}, rv[2] = {c.v0, c.v1};
    int32_t given = 0, surface = 0, st = 0;
    if (c.patchwork) {
      int32_t exact = 0;
      ASSERT_EQ(prstor(kIdentity, &one, points, axis, radii, ru, rv, &exact, &st), 0) << c.what;
      const double* r = model.record(exact, 2);
      int32_t length = 0;
      lonsrf(r, &length);
      surface = model.surface(std::vector<double>(r, r + length));
      std::vector<double> blocks(8 * 4 * 4, 1.0);  // no degenerate end
      const int32_t kind = 45, n = static_cast<int32_t>(blocks.size()), flag = 0;
      int32_t address = 0;
      ASSERT_EQ(ajodes(&surface, &kind, &n, blocks.data(), &flag, &address, &st), 0);
      mbueff(&exact, &st);
      given = model.id(surface);
    }
    const int32_t before = elements(), tables = kov::test::pool_blocks(1);
    int32_t curves[8] = {}, nc = -1, faces[4] = {}, k = -1, status = -1;
    prftor(&given, kIdentity, &one, points, axis, radii, ru, rv, curves, &nc, faces, &k, &status);
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_EQ(k, c.k) << c.what;
    EXPECT_EQ(nc, c.curves) << c.what;
    if (c.status != 0) {
      EXPECT_EQ(elements(), before) << c.what;
      EXPECT_EQ(kov::test::pool_blocks(1), tables) << c.what;
      continue;
    }
    for (int32_t i = 0; i < k; ++i) {
      int32_t edges = 0;
      lecnpa(&faces[i], &edges);
      EXPECT_EQ(edges, 4) << c.what;
    }
    // Every curve's ends lie on the torus: (sqrt(x^2 + y^2) - R)^2 + z^2 = r^2.
    for (int32_t i = 0; i < nc; ++i) {
      double e[6] = {};
      ASSERT_EQ(tmnext(&curves[i], e, &st), 0) << c.what;
      for (int end = 0; end < 2; ++end) {
        const double* p = e + 3 * end;
        const double rho = std::hypot(p[0], p[1]) - 3.0;
        EXPECT_NEAR(rho * rho + p[2] * p[2], 1.0, 1e-12) << c.what << " curve " << i;
      }
      int32_t length = 0, record = 0, range = 0, third = 0, fourth = 0;
      EXPECT_EQ(adrcrb(&curves[i], &length, &record, &range, &third, &fourth) == 1, c.patchwork) << c.what;
    }
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < k; ++i) ids.push_back(model.id(faces[i]));
    prxeff(ids.data(), &k, &st);
    if (surface != 0) mbueff(&surface, &st);
  }
  // A surface to reuse that is given by a negative or an unknown
  // identifier: refused before anything is made.
  const double full[2] = {0, kTwo};
  for (const auto& [given, code] : {std::pair<int32_t, int32_t>{-3, 12}, {999999, 14}}) {
    const int32_t before = elements();
    int32_t curves[8] = {}, nc = -1, faces[4] = {}, k = -1, status = -1;
    prftor(&given, kIdentity, &one, points, axis, radii, full, full, curves, &nc, faces, &k, &status);
    EXPECT_EQ(status, code);
    EXPECT_EQ(k, 0);
    EXPECT_EQ(elements(), before);
  }
}

// The element a node refers to: its reference record (kind 999) in modes 1
// and 3, the reference lookup in mode 2 and in mode 3 without that record
// (which names nothing in this system); an identifier that names no
// element fails at step 1.
TEST_F(Generation, ElementANodeRefersTo) {
  const int32_t point = model.point({1, 2, 3});
  auto node_with = [&](int32_t id) {
    std::vector<double> reference(1, 0.0);
    kov::store<int32_t>(reference.data(), 0, id);
    return model.element(255, 46, {{14, std::vector<double>(4, 0.0)}, {999, reference}});
  };
  const int32_t referring = node_with(model.id(point)), dangling = node_with(999999);
  const int32_t plain = model.element(255, 46, {{14, std::vector<double>(4, 0.0)}});
  const struct {
    const char* what;
    int32_t mode, node, result, element, status;
  } cases[] = {
      {"mode 1, recorded", 1, referring, 0, point, 0},
      {"mode 3, recorded", 3, referring, 0, point, 0},
      {"mode 2 asks the lookup", 2, referring, 0, 0, 0},
      {"mode 3 without a record asks the lookup", 3, plain, 0, 0, 0},
      {"mode 1 without a record", 1, plain, 0, 0, 0},
      {"recorded identifier of nothing", 1, dangling, 1, 0, 27},
  };
  for (const auto& c : cases) {
    kov::test::traces().clear();
    int32_t element = -1, status = -1;
    EXPECT_EQ(sot245(&c.mode, &c.node, &element, &status), c.result) << c.what;
    EXPECT_EQ(element, c.element) << c.what;
    EXPECT_EQ(status, c.status) << c.what;
    if (c.status != 0) {
      EXPECT_TRUE(traced(c.status + 10000, "SOT245 ;")) << c.what;
    }
  }
}

// The face-count record a derived node keeps: the short form with the
// profile's curve count (a prism) or the two counts of the supporting
// element (a skin node on a face); a record already there is kept. The
// long form is for a node without parameters, whose counts are those of
// what it refers to: a node that refers to nothing is refused with the
// count's own status and keeps no record (the result's header is not read
// before), and one that already has its record is left as it is.
TEST_F(Generation, FaceCountRecordsOfDerivedNodes) {
  const kov::fx::Solid cube = model.cube();
  const int32_t l1 = model.line({0, 0, 0}, {1, 0, 0}, 0.0, 1.0), l2 = model.line({1, 0, 0}, {0, 1, 0}, 0.0, 1.0),
                l3 = model.line({1, 1, 0}, {-1, -1, 0}, 0.0, 1.0);
  const std::vector<double> data(4, 0.0);
  const int32_t prism = model.tree(255, 4, {{l1}, {l2}, {l3}}, {{14, data}});
  const int32_t skin = model.tree(255, 106, {{cube.faces[0]}}, {{14, data}});
  int32_t edges = 0;
  lecnpa(&cube.faces[0], &edges);
  ASSERT_GT(edges, 0);
  std::vector<double> header(2, 0.0);
  kov::store<int16_t>(header.data(), kov::pb::kNsByte, 5);
  const int32_t result = model.element(17, 0, {{2, header}});
  const struct {
    const char* what;
    int32_t node;
    int32_t first, second;
  } cases[] = {
      {"prism", prism, 3, 0},
      {"skin on a face", skin, edges, 1},
  };
  for (const auto& c : cases) {
    int32_t status = -1;
    ASSERT_EQ(somapj(&c.node, &status), 0) << c.what;
    ASSERT_EQ(status, 0) << c.what;
    const double* r = model.record(c.node, 224);
    ASSERT_NE(r, nullptr) << c.what;
    EXPECT_EQ(half(r, 1, 1), 1) << c.what;
    EXPECT_EQ(word(r, 1, 3), c.first) << c.what;
    EXPECT_EQ(word(r, 1, 4), c.second) << c.what;
    int32_t value = -1;
    sonapk(&c.node, &value, &status);
    EXPECT_EQ(value, 0) << c.what;
    // Written once: a second call keeps the record.
    kov::store<int16_t>(const_cast<double*>(r), 4, 77);
    somapj(&c.node, &status);
    EXPECT_EQ(word(model.record(c.node, 224), 1, 3), 77) << c.what;
  }
  // A node with parameters takes the short form through the long form's
  // entry.
  const int32_t other = model.tree(255, 4, {{l1}, {l2}}, {{14, data}});
  int32_t status = -1;
  ASSERT_EQ(somapk(&other, &result, &status), 0);
  EXPECT_EQ(half(model.record(other, 224), 1, 1), 1);
  EXPECT_EQ(word(model.record(other, 224), 1, 3), 2);
  // Without parameters: a node that refers to nothing has no counts (90),
  // refused at the counts' step whatever the result holds.
  const int32_t headless = model.element(17, 0);
  for (const int32_t r : {result, headless}) {
    const int32_t bare = model.element(255, 12, {{14, data}});
    kov::test::traces().clear();
    status = -1;
    EXPECT_EQ(somapk(&bare, &r, &status), 1);
    EXPECT_EQ(status, 90);
    EXPECT_TRUE(traced(90 + 3000, "SOMAPK ;"));
    EXPECT_EQ(model.record(bare, 224), nullptr);
  }
  // One that has its record already is left as it is.
  std::vector<double> kept(2, 0.0);
  kov::store<int32_t>(kept.data(), 0, 3);
  kov::store<int16_t>(kept.data(), 4, 9);
  const int32_t recorded = model.element(255, 12, {{14, data}, {224, kept}});
  status = -1;
  EXPECT_EQ(somapk(&recorded, &headless, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(word(model.record(recorded, 224), 1, 3), 9);
}

// A surface without its exact form (only its patchwork) gives the same
// faces as the exact one, each boundary that is not a line written as a
// polynomial curve through the points of its iso-curve: the end circles
// of a cone, the meridians and limit circles of a sphere (whose poles come
// from the patch blocks), halved at their middle in a full turn. The
// curves' ends lie where the exact boundaries end.
TEST_F(Generation, SurfacesWithoutExactFormGetCurvesThroughTheirIsoCurves) {
  constexpr double kPi = 3.141592653589793;
  const int32_t one = 1;
  // The patchwork of an exact surface as a surface of its own, with the
  // patch blocks of a sphere when given.
  auto bare = [&](int32_t exact, const std::vector<double>* blocks) {
    const double* r = model.record(exact, 2);
    int32_t length = 0;
    lonsrf(r, &length);
    const int32_t s = model.surface(std::vector<double>(r, r + length));
    if (blocks != nullptr) {
      const int32_t kind = 45, n = static_cast<int32_t>(blocks->size()), flag = 0;
      int32_t address = 0, st = 0;
      EXPECT_EQ(ajodes(&s, &kind, &n, blocks->data(), &flag, &address, &st), 0);
    }
    return s;
  };
  // The ends of a curve and their distance from the z axis and from the
  // origin.
  auto ends = [](int32_t curve) {
    double e[6] = {};
    int32_t st = 0;
    EXPECT_EQ(tmnext(&curve, e, &st), 0);
    return std::vector<double>(e, e + 6);
  };
  struct Case {
    const char* what;
    bool sphere;
    double a0, a1, p0, p1;  // angles (longitudes), polar angles for a sphere
    double r1, r2;          // cone radii
    int32_t sectors, curves, loop, polynomial;
  };
  const Case cases[] = {
      {"cone, full turn", false, 0, 2 * kPi, 0, 0, 1, 2, 2, 6, 4, 4},
      {"cone, half turn", false, 0, kPi, 0, 0, 1, 2, 1, 4, 4, 2},
      {"cone with an apex, full turn", false, 0, 2 * kPi, 0, 0, 0, 2, 2, 4, 3, 2},
      {"full sphere", true, 0, 2 * kPi, 0, kPi, 0, 0, 2, 2, 2, 2},
      {"zone, full turn", true, 0, 2 * kPi, 0.5, 2.5, 0, 0, 2, 6, 4, 6},
      {"partial zone", true, 0, 2.0, 0.5, 2.5, 0, 0, 1, 4, 4, 4},
  };
  for (const Case& c : cases) {
    int32_t exact = 0, st = 0;
    const double longitudes[2] = {c.a0, c.a1}, polar[2] = {c.p0, c.p1};
    const double centre[3] = {0, 0, 0}, axes[6] = {0, 0, 1, 1, 0, 0}, radius = 1.0;
    const double centres[6] = {0, 0, 0, 0, 0, 2}, reference[3] = {1, 0, 0}, radii[2] = {c.r1, c.r2};
    int32_t surface = 0;
    if (c.sphere) {
      ASSERT_EQ(prssph(kIdentity, &one, centre, axes, &radius, longitudes, polar, &exact, &st), 0) << c.what;
      // Four rows of four patches: the first limit is a pole when its
      // blocks (unit 7 of each row's first block) sum to nothing, the
      // second when the last units of the rows do.
      std::vector<double> blocks(8 * 4 * 4, 0.0);
      for (int i = 0; i < 4; ++i) {
        blocks[6 + 8 * 4 * i] = c.p0 > 0 ? 1.0 : 0.0;
        blocks[8 * 4 * (i + 1) - 1] = c.p1 < kPi ? 1.0 : 0.0;
      }
      surface = bare(exact, &blocks);
    } else {
      ASSERT_EQ(prscon(kIdentity, &one, centres, reference, radii, longitudes, &exact, &st), 0) << c.what;
      surface = bare(exact, nullptr);
    }
    const int32_t given = model.id(surface), before = elements();
    int32_t curves[8] = {}, nc = -1, faces[2] = {}, nf = -1, status = -1;
    if (c.sphere) {
      prfsph(&given, kIdentity, &one, centre, axes, &radius, longitudes, polar, curves, &nc, faces, &nf, &status);
    } else {
      double angles[2] = {c.a0, c.a1};
      prfcon(&given, kIdentity, &one, centres, reference, radii, angles, curves, &nc, faces, &nf, &status);
    }
    ASSERT_EQ(status, 0) << c.what;
    EXPECT_GT(elements(), before) << c.what;
    EXPECT_EQ(nf, c.sectors) << c.what;
    EXPECT_EQ(nc, c.curves) << c.what;
    for (int32_t f = 0; f < nf; ++f) {
      int32_t edges = 0;
      lecnpa(&faces[f], &edges);
      EXPECT_EQ(edges, c.loop) << c.what;
    }
    int32_t polynomial = 0;
    for (int32_t k = 0; k < nc; ++k) {
      int32_t length = 0, record = 0, range = 0, third = 0, fourth = 0;
      if (adrcrb(&curves[k], &length, &record, &range, &third, &fourth) != 1) continue;
      ++polynomial;
      const std::vector<double> e = ends(curves[k]);
      for (int end = 0; end < 2; ++end) {
        const double* p = e.data() + 3 * end;
        if (c.sphere) {
          EXPECT_NEAR(std::hypot(p[0], p[1], p[2]), 1.0, 1e-12) << c.what;
        } else {
          // An end circle: at z 0 (radius r1) or 2 (radius r2), its ends
          // at angles 0 and pi (the half) or the sector's limits.
          EXPECT_NEAR(std::hypot(p[0], p[1]), p[2] < 1 ? c.r1 : c.r2, 1e-12) << c.what;
          EXPECT_NEAR(std::fabs(p[1]), 0.0, 1e-12) << c.what;
        }
      }
    }
    EXPECT_EQ(polynomial, c.polynomial) << c.what;
    std::vector<int32_t> ids;
    for (int32_t f = 0; f < nf; ++f) ids.push_back(model.id(faces[f]));
    prxeff(ids.data(), &nf, &st);
    int32_t gone = 0;
    mbueff(&surface, &gone);
    mbueff(&exact, &gone);
  }
}

}  // namespace

namespace {

// A sweep node whose spine is to be built (spine kind 2) from its centre
// lines and the plane z = 0 as the reference (first of its spine list):
// sons (plane, frame plane, reference, centres...).
class SweepSpine : public Generation {
 protected:
  int32_t sweep(const std::vector<int32_t>& centres) {
    ground = model.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    std::vector<double> r(8, 0.0);
    kov::store<int16_t>(r.data(), 8u * 2 + 4u, 2);  // spine kind
    const int16_t counts[4] = {1, 1, 1, static_cast<int16_t>(centres.size())};
    for (int k = 0; k < 4; ++k) kov::store<int16_t>(r.data(), 8u * 3 + 2u * k, counts[k]);
    first = model.plane({0, 0, 5}, {1, 0, 0}, {0, 1, 0});
    std::vector<kov::fx::Son> sons{kov::fx::Son{first}, kov::fx::Son{first}, kov::fx::Son{ground}};
    for (int32_t c : centres) sons.push_back(kov::fx::Son{c});
    const int32_t n = model.element(255, 24, {{14, r}});
    for (const auto& s : sons) {
      const int32_t one = 1, code = 0;
      int32_t first = 0, count = 0, st = 0;
      ajopar(&n, &one, &code, &s.element, &first, &count, &st);
    }
    return n;
  }
  int32_t spine_kind(int32_t node) { return word(model.record(node, 14), 3, 3); }
  std::vector<int32_t> sons(int32_t node) {
    int32_t n = 0;
    lectp0(&node, &n);
    std::vector<int32_t> out(static_cast<std::size_t>(n));
    lectp1(&node, &n, out.data());
    return out;
  }
  int32_t ground = 0, first = 0;
};

TEST_F(SweepSpine, SpineOfALineReplacesTheReference) {
  const int32_t centre = model.line({0, 0, 0}, {std::sqrt(0.5), 0, std::sqrt(0.5)}, 0.0, std::sqrt(2.0));
  const int32_t node = sweep({centre});
  const int32_t id = model.id(node), ref = model.id(ground), cid = model.id(centre), one = 1;
  int32_t mode = 0, spine = 0, renewed = 0, status = -1;
  ASSERT_EQ(soctsp(&id, &mode, &ref, &cid, &one, &spine, &renewed, &status), 0);
  ASSERT_EQ(status, 0);
  // A new node of spine kind 1 names the spine, seen in z = 0, in the
  // reference's place; the node itself is as it was.
  EXPECT_EQ(mode, -1);
  ASSERT_NE(renewed, id);
  int32_t fresh = 0, line = 0, st = 0;
  ASSERT_EQ(giucnz(&renewed, &fresh, &st), 0);
  ASSERT_EQ(giucnz(&spine, &line, &st), 0);
  EXPECT_EQ(sons(fresh), (std::vector<int32_t>{first, first, line, centre}));
  EXPECT_EQ(spine_kind(fresh), 1);
  EXPECT_EQ(spine_kind(node), 2);
  EXPECT_EQ(sons(node), (std::vector<int32_t>{first, first, ground, centre}));
  double ends[6];
  ASSERT_EQ(tmnext(&line, ends, &st), 0);
  const double expected[6] = {0, 0, 0, 1, 0, 0};
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(ends[k], expected[k], 1e-12) << k;
  int32_t e = fresh;
  mbueff(&e, &st);
  mbueff(&line, &st);
  // Mode bit 0: the node itself is rewritten.
  mode = 1;
  ASSERT_EQ(soctsp(&id, &mode, &ref, &cid, &one, &spine, &renewed, &status), 0);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(renewed, id);
  EXPECT_EQ(mode, 1);
  ASSERT_EQ(giucnz(&spine, &line, &st), 0);
  EXPECT_EQ(sons(node), (std::vector<int32_t>{first, first, line, centre}));
  EXPECT_EQ(spine_kind(node), 1);
}

TEST_F(SweepSpine, RefusedSpineLeavesTheNodeNamed) {
  // A chain of two centre curves needs their joining, not served here:
  // the node itself stays named and nothing is left.
  const int32_t a = model.line({0, 0, 0}, {1, 0, 0}, 0.0, 1.0), b = model.line({1, 0, 0}, {0, 1, 0}, 0.0, 1.0);
  const int32_t node = sweep({a, b});
  const int32_t id = model.id(node), ref = model.id(ground), two = 2, before = elements();
  const int32_t centres[2] = {model.id(a), model.id(b)};
  int32_t mode = 0, spine = -1, renewed = 0, status = 0;
  EXPECT_EQ(soctsp(&id, &mode, &ref, centres, &two, &spine, &renewed, &status), 0);
  EXPECT_EQ(status, 3999);
  EXPECT_TRUE(traced(3999 + 5000, "YTCRSP  "));
  EXPECT_TRUE(traced(3999 + 7000, "SOCTSP ;"));
  EXPECT_EQ(renewed, id);
  EXPECT_EQ(spine, 0);
  EXPECT_EQ(mode, 0);
  EXPECT_EQ(elements(), before);
  // An unknown reference: step 1.
  const int32_t nobody = 999999, one = 1;
  EXPECT_EQ(soctsp(&id, &mode, &nobody, centres, &one, &spine, &renewed, &status), 0);
  EXPECT_EQ(status, 27);
  EXPECT_EQ(renewed, id);
}

TEST_F(SweepSpine, DispatchBuildsTheSpineOnAPassingNode) {
  // Through the dispatch: the node rebuilt around the spine is what gets
  // moved (it has no profile, so the move refuses it here), and the node
  // and the spine are gone again; the node itself is untouched.
  const int32_t centre = model.line({0, 0, 0}, {1, 0, 0}, 0.0, 1.0);
  const int32_t node = sweep({centre});
  const int32_t before = elements();
  int32_t id = model.id(node), result = 0, status = 0;
  const int32_t flag = 1, spare = 0;
  soxcre(&id, kIdentity, &flag, &spare, &result, &status);
  EXPECT_NE(status, 0);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(elements(), before) << [&] {
    std::string all = std::to_string(status) + ": ";
    for (const auto& t : kov::test::traces()) all += std::to_string(t.first) + " " + t.second + "; ";
    for (const auto& [n, e] : kov::cdb::table()) all += " [" + std::to_string(n) + " " + std::to_string(e.type) + "]";
    return all;
  }();
  EXPECT_EQ(spine_kind(node), 2);
}

}  // namespace
