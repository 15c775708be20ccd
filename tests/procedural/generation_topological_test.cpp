// The solid of a face or a volume through the kernel's own road: the entry
// makes the face or volume node, the driver hands it to the creation
// callback, the topological generator makes the volume of its son's faces,
// the driver defines the polyhedral solid and the face check passes it.
// Nothing stands in for a kernel routine. The face check's pairing of the
// faces that meet is a host computation (ytlkf2): scripted, no pair.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovevaluation.h"
#include "kovfixtures.h"
#include "kovgeneration.h"
#include "kovgeometry.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovsolidtree.h"
#include "kovtopology.h"
#include "poolcount.h"
#include "solid_road_reset.h"
#include "toposcript.h"

namespace {

const int32_t kDescriptor[4] = {101, 4, 0, 1};
constexpr double kIdentity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

int32_t word(const double* r, int u, int w) { return kov::load<int16_t>(r, 8u * (u - 1) + 2u * (w - 1)); }
int32_t half(const double* r, int u, int h) { return kov::load<int32_t>(r, 8u * (u - 1) + 4u * (h - 1)); }

int32_t type_of(int32_t element, int32_t* subtype = nullptr) {
  int32_t type = 0, sub = 0;
  lectyp(&element, &type, &sub);
  if (subtype) *subtype = sub;
  return type;
}

std::vector<int32_t> sons_of(int32_t element) {
  int32_t n = 0;
  lectp0(&element, &n);
  std::vector<int32_t> sons(static_cast<std::size_t>(n > 0 ? n : 1));
  if (n > 0) lectp1(&element, &n, sons.data());
  sons.resize(static_cast<std::size_t>(n));
  return sons;
}

// The blocks (type 254) a polyhedral solid holds.
std::vector<int32_t> blocks_of(int32_t solid) {
  std::vector<int32_t> out;
  const int32_t mode = -1;
  int32_t previous = 0, next = 0, end = 0, st = 0;
  while (sofrsa(&solid, &mode, &previous, &next, &end, &st) == 0 && end == 0) {
    out.push_back(next);
    previous = next;
  }
  return out;
}

class TopologicalRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    kov::shw::clear_temporary_flag();
    kov::test::reset_solid_road();
    model.tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 1e-9});
  }
  void TearDown() override {
    kov::topo::clear_script();
    EXPECT_EQ(kov::fx::verify(), std::vector<std::string>{});
  }

  // The face check's pairing of the faces that meet, for each block: none.
  void no_pairs(int blocks = 1) {
    for (int b = 0; b < blocks; ++b) kov::topo::script("ytlkf2", {0, 0, {}, {}});
  }

  int32_t solid_of(int32_t element, int32_t* status, int32_t selector = 1, int32_t count = 1) {
    const int32_t context = 1, id = model.id(element);
    int32_t result = -1;
    if (gcwsvo(&context, &id, &selector, &count, &result, status) != 0) return 0;
    int32_t solid = 0, st = 0;
    giucnz(&result, &solid, &st);
    return solid;
  }

  kov::fx::Model model;
};

// What the road makes of a face or volume: the solid of type 17 on its node
// of type 255, whose one parameter is the input; one block of the input's
// faces, one group a face in its record 2, each group naming its face's
// position, the creation flag of the descriptor and face number 1 + 2 for a
// face, i + 2 for face i of a volume.
TEST_F(TopologicalRoad, FacesAndVolumesOfTheFixturesBecomeSolids) {
  const kov::fx::Solid cube = model.cube(), cylinder = model.cylinder(), sphere = model.sphere();
  struct Case {
    const char* what;
    int32_t element;
    int32_t kind;
    std::vector<int32_t> faces;
  };
  const std::vector<Case> cases = {
      {"planar face", cube.faces[2], 104, {cube.faces[2]}},
      {"cube", kov::fx::curve_volume(model, cube.faces), 16, cube.faces},
      {"cylinder", kov::fx::curve_volume(model, cylinder.faces), 16, cylinder.faces},
      {"sphere", kov::fx::curve_volume(model, sphere.faces), 16, sphere.faces},
  };
  for (const Case& c : cases) {
    const int32_t tables = kov::test::pool_blocks(1);
    no_pairs();
    int32_t status = -1;
    const int32_t solid = solid_of(c.element, &status);
    ASSERT_NE(solid, 0) << c.what << " " << status;
    EXPECT_EQ(status, 0) << c.what;
    EXPECT_EQ(type_of(solid), 17) << c.what;
    const double* history = model.record(solid, 11);
    ASSERT_NE(history, nullptr) << c.what;
    EXPECT_EQ(kov::load<int16_t>(history, 0), 2) << c.what;
    EXPECT_EQ(kov::load<int16_t>(history, 2), 1) << c.what;

    // The node: its kind and the input as its one parameter.
    const std::vector<int32_t> sons = sons_of(solid);
    ASSERT_FALSE(sons.empty()) << c.what;
    const int32_t node = sons[0];
    int32_t kind = 0;
    EXPECT_EQ(type_of(node, &kind), 255) << c.what;
    EXPECT_EQ(kind, c.kind) << c.what;
    EXPECT_EQ(sons_of(node), std::vector<int32_t>{c.element}) << c.what;

    const std::vector<int32_t> blocks = blocks_of(solid);
    ASSERT_EQ(blocks.size(), 1u) << c.what;
    EXPECT_EQ(type_of(blocks[0]), 254) << c.what;
    EXPECT_EQ(sons_of(blocks[0]), c.faces) << c.what;
    const double* r = model.record(blocks[0], 2);
    ASSERT_NE(r, nullptr) << c.what;
    const int32_t n = static_cast<int32_t>(c.faces.size());
    EXPECT_EQ(word(r, 1, 2), n) << c.what;
    for (int32_t i = 1; i <= n; ++i) {
      const int u = 6 + 3 * (i - 1);
      EXPECT_EQ(word(r, u, 1), 3) << c.what << " " << i;
      EXPECT_EQ(word(r, u, 2), 1) << c.what << " " << i;
      EXPECT_EQ(word(r, u + 1, 1), kDescriptor[3]) << c.what << " " << i;
      EXPECT_EQ(word(r, u + 1, 2), (c.kind == 104 ? 1 : i) + 2) << c.what << " " << i;
      EXPECT_EQ(half(r, u + 2, 1), i) << c.what << " " << i;
    }
    // The face-origin pairs the face check read: the node for every face.
    int32_t pairs[5] = {0, 0, 0, 0, 0};
    sorfcf(&solid, data, pairs, &status);
    EXPECT_EQ(status, 0) << c.what;
    EXPECT_EQ(pairs[3], n) << c.what;
    detes(&pairs[0]);
    EXPECT_EQ(kov::topo::solid_road_log().published.size(), 1u) << c.what;
    kov::topo::reset_solid_road_log();
    (void)tables;
  }
}

// The kernel's own cube: its solid passes the face check, which pairs each
// face with the node.
TEST_F(TopologicalRoad, GeneratedCubePassesTheFaceCheck) {
  // The node as the kernel makes it, with its state record.
  std::vector<double> r(16, 0.0);
  r[6] = r[10] = r[14] = 1.0;
  const int32_t kind = 3, length = 16, none = 0;
  int32_t node = 0;
  {
    int32_t st = 0;
    ASSERT_EQ(defpca(&kind, r.data(), &length, nullptr, &none, &node, &st), 0) << st;
  }
  const int32_t option = -1;
  int32_t solid = 0, status = -1;
  ASSERT_EQ(sogenr(&node, prxcre, &option, &solid, &status), 0) << status;
  no_pairs();
  EXPECT_EQ(sohafa(&solid, &status), 0) << status;
  int32_t pairs[5] = {0, 0, 0, 0, 0};
  sorfcf(&solid, data, pairs, &status);
  ASSERT_EQ(pairs[3], 6);
  for (int32_t k = 1; k <= 6; ++k)
    EXPECT_EQ(kov::load<int32_t>(data + (pairs[1] - 1 + k - 1), 0), model.id(node)) << k;
  detes(&pairs[0]);
}

// The refusals of the topological generator: nothing it made is left.
TEST_F(TopologicalRoad, RefusedSonsLeaveNothing) {
  const kov::fx::Solid cube = model.cube();
  const int32_t point = model.point({0, 0, 0});
  const int32_t bare = model.element(7);  // a volume without its record
  for (int32_t f : cube.faces) {
    const int32_t n = 1, code = 62;
    int32_t first = 0, count = 0, st = 0;
    ajopar(&bare, &n, &code, &f, &first, &count, &st);
  }
  struct Case {
    const char* what;
    std::vector<int32_t> sons;
    int32_t status, diagnostic;
  };
  const Case cases[] = {
      {"no son", {}, 186, 2186},
      {"a point", {point}, 186, 3186},
      {"volume without its record", {bare}, 202, 5202},
  };
  for (const Case& c : cases) {
    const int32_t node = model.element(255, 16, {{14, std::vector<double>(4, 0.0)}});
    for (int32_t son : c.sons) {
      const int32_t n = 1, code = 0;
      int32_t first = 0, count = 0, st = 0;
      ajopar(&node, &n, &code, &son, &first, &count, &st);
    }
    const std::size_t elements = kov::cdb::table().size();
    const int32_t tables = kov::test::pool_blocks(1);
    int32_t id = model.id(node), result = -1, status = 0;
    EXPECT_EQ(prxtop(&id, kDescriptor, kIdentity, &result, &status), 1) << c.what;
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_EQ(result, 0) << c.what;
    EXPECT_EQ(kov::cdb::table().size(), elements) << c.what;
    EXPECT_EQ(kov::test::pool_blocks(1), tables) << c.what;
  }
  // An unknown node.
  int32_t nobody = 999999, result = -1, status = 0;
  EXPECT_EQ(prxtop(&nobody, kDescriptor, kIdentity, &result, &status), 1);
  EXPECT_EQ(status, 27);
}

// The supports a descriptor imposes on the faces of a volume node's son:
// the value of face i's key (its face number i plus 2); a plane counts as
// none, and an element that is neither plane nor surface is refused.
TEST_F(TopologicalRoad, ImposedSupportsOfTheSonsFaces) {
  const kov::fx::Solid cylinder = model.cylinder();
  const int32_t v = kov::fx::curve_volume(model, cylinder.faces);
  const int32_t node = model.element(255, 16, {{14, std::vector<double>(4, 0.0)}});
  {
    const int32_t n = 1, code = 0;
    int32_t first = 0, count = 0, st = 0;
    ajopar(&node, &n, &code, &v, &first, &count, &st);
  }
  const int32_t plane = cylinder.surfaces[0], side = cylinder.surfaces[2];
  const int32_t point = model.point({0, 0, 0});
  const int32_t id = model.id(node);
  const int32_t descriptor[8] = {101, 8, 0, 1, 3, model.id(plane), 5, model.id(side)};
  int32_t count = 0, imposed[3] = {-1, -1, -1}, status = -1;
  EXPECT_EQ(ytitop(&id, descriptor, &count, imposed, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(std::vector<int32_t>(imposed, imposed + 3), (std::vector<int32_t>{0, 0, model.id(side)}));
  const int32_t wrong[6] = {101, 6, 0, 1, 4, model.id(point)};
  EXPECT_EQ(ytitop(&id, wrong, &count, imposed, &status), 0);
  EXPECT_EQ(status, 27);
  // The son must be a volume or a skin.
  const int32_t face_node = model.element(255, 104, {{14, std::vector<double>(4, 0.0)}});
  {
    const int32_t n = 1, code = 0;
    int32_t first = 0, count2 = 0, st = 0;
    ajopar(&face_node, &n, &code, &cylinder.faces[0], &first, &count2, &st);
  }
  const int32_t fid = model.id(face_node);
  EXPECT_EQ(ytitop(&fid, kDescriptor, &count, imposed, &status), 0);
  EXPECT_EQ(status, 27);
}

// Whether the boundary of a face or skin crosses a plane: its points are
// taken along the curves its edges run along in the parameters of their
// support (each edge's son the face names), and a point within the length tolerance
// of the plane counts on neither side. The skin made for a face is gone
// after the call.
TEST_F(TopologicalRoad, BoundaryOnBothSidesOfAPlane) {
  const kov::fx::Solid cube = model.cube();
  // The face x = 0 of the unit cube.
  int32_t side = 0;
  for (int32_t f : cube.faces) {
    const std::vector<int32_t> edges = sons_of(f);
    bool all = true;
    for (int32_t e : edges) {
      double ends[6] = {};
      int32_t st = 0;
      tmnext(&e, ends, &st);
      all = all && std::fabs(ends[0]) < 1e-12 && std::fabs(ends[3]) < 1e-12;
    }
    if (all) side = f;
  }
  ASSERT_NE(side, 0);
  const int32_t face_id = model.id(side);
  auto plane_at = [&](double z) { return model.id(model.plane({0, 0, z}, {1, 0, 0}, {0, 1, 0})); };
  int32_t crossing = -1, status = -1;
  // The edges are walked along the curves the face keeps for them on its
  // plane.
  const int32_t middle = plane_at(0.5);
  const int32_t skin = model.tree(13, 0, {{side, 62}});
  const struct {
    const char* what;
    int32_t element;
    double z;
    int32_t crossing;
  } cases[] = {
      {"a face across the plane", face_id, 0.5, 1},
      {"a face touching the plane", face_id, 0.0, 0},
      {"a face within the tolerance of the plane", face_id, 1.0 + 1e-8, 0},
      {"a face on one side", face_id, 2.0, 0},
      {"a skin across the plane", model.id(skin), 0.25, 1},
  };
  for (const auto& c : cases) {
    const int32_t plane = plane_at(c.z);
    const std::size_t elements = kov::cdb::table().size();
    const int32_t tables = kov::test::pool_blocks(1);
    EXPECT_EQ(ytplcp(&c.element, &plane, &crossing, &status), 0) << c.what;
    EXPECT_EQ(status, 0) << c.what;
    EXPECT_EQ(crossing, c.crossing) << c.what;
    EXPECT_EQ(kov::cdb::table().size(), elements) << c.what;
    EXPECT_EQ(kov::test::pool_blocks(1), tables) << c.what;
  }
  // Refusals: an element of another kind, a plane that is no element.
  const int32_t point = model.id(model.point({0, 0, 0})), nothing = 999999;
  EXPECT_EQ(ytplcp(&point, &middle, &crossing, &status), 0);
  EXPECT_EQ(status, 27);
  EXPECT_EQ(ytplcp(&face_id, &nothing, &crossing, &status), 0);
  EXPECT_EQ(status, 14);
}

}  // namespace
