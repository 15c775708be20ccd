// Projection solids: a planar face projected along a direction onto a
// plane, through the solid generation driver, and the lateral faces of its
// edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "cdbtable.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovfixtures.h"
#include "kovgeneration.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovmaths_core.h"
#include "kovsolidtree.h"
#include "kovtopology.h"
#include "poolcount.h"
#include "toposcript.h"
#include "tracehook.h"
#include "volume_record_view.h"

using kov::test::traced;

namespace {

constexpr double kIdentity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
const int32_t kDescriptor[4] = {101, 4, 0, 1};

int32_t type_of(int32_t element) {
  int32_t type = 0, sub = 0;
  lectyp(&element, &type, &sub);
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

class Projection : public ::testing::Test {
 protected:
  void SetUp() override {
    kov::test::traces().clear();
    kov::topo::clear_script();
    kov::topo::reset_solid_road_log();
    model.tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 1e-9});
  }
  void TearDown() override {
    kov::topo::clear_script();
    EXPECT_EQ(kov::fx::verify(), std::vector<std::string>{});
  }

  int32_t elements() const { return static_cast<int32_t>(kov::cdb::table().size()); }

  // The planar face of the polygon (counter-clockwise seen from +z) at
  // height z, bounded by lines.
  int32_t polygon_face(const std::vector<std::array<double, 2>>& p, double z = 0.0) {
    const int32_t plane = model.plane({0, 0, z}, {1, 0, 0}, {0, 1, 0});
    std::vector<int32_t> lines;
    for (std::size_t i = 0; i < p.size(); ++i) {
      const auto& a = p[i];
      const auto& b = p[(i + 1) % p.size()];
      const double dx = b[0] - a[0], dy = b[1] - a[1], l = std::hypot(dx, dy);
      lines.push_back(model.line({a[0], a[1], z}, {dx / l, dy / l, 0}, 0.0, l));
    }
    const int32_t n = static_cast<int32_t>(lines.size()), one = 1;
    int32_t face = 0, st = 0;
    EXPECT_EQ(prfpln(lines.data(), &n, &n, &one, &plane, &face, &st), 0) << st;
    return face;
  }

  // A projection node of the support along the direction onto the plane
  // through `origin` spanned by u and v, placed by the identity.
  int32_t projection_node(int32_t support, const kov::fx::Vec3& direction, const kov::fx::Vec3& origin,
                          const kov::fx::Vec3& u, const kov::fx::Vec3& v) {
    std::vector<double> r(16, 0.0);
    for (int k = 0; k < 3; ++k) {
      r[3 + k] = direction[k];
      r[6 + 3 * k] = origin[k];
      r[7 + 3 * k] = u[k];
      r[8 + 3 * k] = v[k];
    }
    const std::vector<double> placement(kIdentity, kIdentity + 12);
    return model.tree(255, 14, {kov::fx::Son{support}}, {{14, r}, {34, placement}});
  }

  kov::fx::Model model;
};

// The square [0, 2]^2 at z = 0 projected onto a parallel plane is a prism
// of six faces: the base, four lateral faces and the cap, each a group of
// its own; straight along the normal a box, along an oblique direction a
// slanted prism whose cap is the square moved along the direction. The
// whole road: the driver makes the polyhedral solid of the node.
TEST_F(Projection, SquareOntoAParallelPlaneGivesAPrismOfSixFaces) {
  const double s = 1.0 / std::sqrt(2.0);
  const double moved[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0.5};
  const struct {
    const char* what;
    kov::fx::Vec3 direction, origin;
    const double* placement;
    std::vector<float> box;
  } cases[] = {
      {"along the normal", {0, 0, 1}, {0, 0, 3}, kIdentity, {0, 2, 0, 2, 0, 3}},
      {"oblique", {s, 0, s}, {0, 0, 3}, kIdentity, {0, 5, 0, 2, 0, 3}},
      {"below, against the normal", {0, 0, -1}, {5, 5, -1.5}, kIdentity, {0, 2, 0, 2, -1.5, 0}},
      // The base, the plane and the direction all moved by the placement.
      {"moved", {0, 0, 1}, {0, 0, 3}, moved, {1, 3, 0, 2, 0.5, 3.5}},
  };
  for (const auto& c : cases) {
    const int32_t face = polygon_face({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
    const int32_t node = projection_node(face, c.direction, c.origin, {1, 0, 0}, {0, 1, 0});
    // The generator itself through the creation callback.
    int32_t volume = -1, auxiliary = -1, status = -1;
    prxcre(&node, c.placement, prmvis, &volume, &auxiliary, kDescriptor, &status);
    ASSERT_EQ(status, 0) << c.what;
    ASSERT_NE(volume, 0) << c.what;
    const double* r = model.record(volume, 2);
    ASSERT_NE(r, nullptr) << c.what;
    EXPECT_EQ(kov::test::group_sizes(r), (std::vector<int32_t>{1, 1, 1, 1, 1, 1})) << c.what;
    const std::vector<int32_t> faces = sons_of(volume);
    ASSERT_EQ(faces.size(), 6u) << c.what;
    for (int32_t f : faces) {
      EXPECT_EQ(sons_of(f).size(), 4u) << c.what;  // every face a quadrilateral of lines
      int32_t support = 0, kind = 0;
      recfon(&f, &support, &kind);
      EXPECT_EQ(kind, 4) << c.what;
    }
    const std::vector<float> b = kov::test::volume_box(r);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(b[static_cast<std::size_t>(i)], c.box[static_cast<std::size_t>(i)], 1e-5)
        << c.what << " box " << i;
    int32_t answer = -1, st = 0;
    const int32_t check = 1;
    vorvol(&check, &volume, &answer, &st);
    EXPECT_EQ(answer, 0) << c.what;  // closed, consistent and outward

    // The driver's road on a fresh node of the same support.
    const int32_t again = projection_node(face, c.direction, c.origin, {1, 0, 0}, {0, 1, 0});
    const int32_t option = -1;
    int32_t solid = 0;
    status = -1;
    ASSERT_EQ(sogenr(&again, prxcre, &option, &solid, &status), 0) << c.what << " " << status;
    EXPECT_EQ(status, 0) << c.what;
    EXPECT_EQ(type_of(solid), 17) << c.what;
  }
}

// Each planar lateral face lies on a plane of its own, also where the
// model holds a plane there already; that plane is left as it was.
TEST_F(Projection, PlanarLateralFacesLieOnPlanesOfTheirOwn) {
  const int32_t held = model.plane({0, 0, 0}, {0, 1, 0}, {0, 0, 1});  // x = 0
  const int32_t face = polygon_face({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
  const int32_t node = projection_node(face, {0, 0, 1}, {0, 0, 3}, {1, 0, 0}, {0, 1, 0});
  int32_t volume = -1, auxiliary = -1, status = -1;
  prxcre(&node, kIdentity, prmvis, &volume, &auxiliary, kDescriptor, &status);
  ASSERT_EQ(status, 0);
  std::vector<int32_t> supports;
  for (int32_t f : sons_of(volume)) {
    int32_t support = 0, kind = 0;
    recfon(&f, &support, &kind);
    EXPECT_NE(support, held);
    supports.push_back(support);
  }
  std::sort(supports.begin(), supports.end());
  EXPECT_EQ(std::unique(supports.begin(), supports.end()), supports.end()) << "one plane a face";
  EXPECT_NE(kov::cdb::look(held), nullptr);
}

}  // namespace

namespace {

// An edge lying in the projection plane is its own projection and makes no
// lateral face: the square projected onto the plane z = y through its edge
// on the x axis is a wedge of five faces, the two faces beside that edge
// triangles, the cap bounded by the edge itself.
TEST_F(Projection, AnEdgeInThePlaneMakesNoLateralFace) {
  const int32_t face = polygon_face({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
  const double s = 1.0 / std::sqrt(2.0);
  const int32_t node = projection_node(face, {0, 0, 1}, {0, 0, 0}, {1, 0, 0}, {0, s, s});
  int32_t volume = -1, auxiliary = -1, status = -1;
  prxcre(&node, kIdentity, prmvis, &volume, &auxiliary, kDescriptor, &status);
  ASSERT_EQ(status, 0);
  const double* r = model.record(volume, 2);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(kov::test::group_sizes(r), (std::vector<int32_t>{1, 1, 1, 1, 1}));
  std::vector<std::size_t> sides;
  for (int32_t f : sons_of(volume)) sides.push_back(sons_of(f).size());
  // The base, the triangle, the quadrilateral and the triangle along the
  // other three edges, then the cap.
  EXPECT_EQ(sides, (std::vector<std::size_t>{4, 3, 4, 3, 4}));
  const std::vector<float> b = kov::test::volume_box(r);
  const std::vector<float> want = {0, 2, 0, 2, 0, 2};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(b[static_cast<std::size_t>(i)], want[static_cast<std::size_t>(i)], 1e-5) << i;
  int32_t answer = -1, st = 0;
  const int32_t check = 1;
  vorvol(&check, &volume, &answer, &st);
  EXPECT_EQ(answer, 0);
}

// Refused projections leave no element and no work table behind.
TEST_F(Projection, RefusalsLeaveNothing) {
  const int32_t face = polygon_face({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
  const int32_t line = model.line({0, 0, 0}, {1, 0, 0}, 0.0, 1.0);
  const int32_t skin = model.tree(13, 0, {{face, 62}});
  const kov::fx::Solid cylinder = model.cylinder();
  const int32_t round = model.tree(13, 0, {{cylinder.faces[2], 62}});
  const int32_t bow = polygon_face({{0, 0}, {2, 2}, {2, 0}, {0, 2}});
  const struct {
    const char* what;
    int32_t support;
    kov::fx::Vec3 direction, origin, u, v;
    int32_t status, step;
  } cases[] = {
      {"the plane cuts the base's boundary", face, {1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 467, 49},
      {"a direction along the plane", face, {1, 0, 0}, {0, 0, 3}, {1, 0, 0}, {0, 1, 0}, 23, 15},
      {"a support of another type", line, {0, 0, 1}, {0, 0, 3}, {1, 0, 0}, {0, 1, 0}, 23, 2},
      {"a base crossing itself", bow, {0, 0, 1}, {0, 0, 3}, {1, 0, 0}, {0, 1, 0}, 467, 47},
      {"a skin whose copy the plane cuts", skin, {1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 467, 49},
      {"a skin of a curved face without its placed copy (unscripted)", round, {0, 0, 1}, {0, 0, 3}, {1, 0, 0},
       {0, 1, 0}, 3999, 29},
  };
  for (const auto& c : cases) {
    const int32_t node = projection_node(c.support, c.direction, c.origin, c.u, c.v);
    const int32_t before = elements(), tables = kov::test::pool_blocks(1);
    kov::test::traces().clear();
    const int32_t id = model.id(node), one = 1;
    int32_t result = -1, status = -1;
    EXPECT_EQ(prxprj(&id, kDescriptor, kIdentity, &one, &result, &status), 0) << c.what;
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_EQ(result, 0) << c.what;
    EXPECT_TRUE(traced(c.status + 1000 * c.step, "PRXPRJ;")) << c.what;
    EXPECT_EQ(elements(), before) << c.what;
    EXPECT_EQ(kov::test::pool_blocks(1), tables) << c.what;
  }
  // The crossing face was reported to the user.
  const std::vector<int32_t>& messages = kov::topo::solid_road_log().messages;
  EXPECT_EQ(std::count(messages.begin(), messages.end(), 1003), 1);
}

}  // namespace

namespace {

// A skin of two squares side by side that share their common edge,
// projected along z onto z = 3, through its placed copy (the topology
// library copies a skin of planar faces bounded by lines, the common edge
// one in the copy too): the copy's two faces are the base, each a group
// of its own, its boundary of six edges gives six lateral faces, the cap
// is the last group. The copy itself (the skin element) goes; its faces
// stay in the solid.
TEST_F(Projection, SkinIsProjectedThroughItsPlacedCopy) {
  const int32_t plane = model.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  auto line = [&](double x0, double y0, double x1, double y1) {
    const double l = std::hypot(x1 - x0, y1 - y0);
    return model.line({x0, y0, 0}, {(x1 - x0) / l, (y1 - y0) / l, 0}, 0.0, l);
  };
  const int32_t common = line(2, 0, 2, 2);
  const int32_t loops[2][4] = {{line(0, 0, 2, 0), common, line(2, 2, 0, 2), line(0, 2, 0, 0)},
                               {line(2, 0, 4, 0), line(4, 0, 4, 2), line(4, 2, 2, 2), common}};
  int32_t squares[2] = {0, 0};
  for (int k = 0; k < 2; ++k) {
    const int32_t n = 4, one = 1;
    int32_t st = 0;
    ASSERT_EQ(prfpln(loops[k], &n, &n, &one, &plane, &squares[k], &st), 0) << st;
  }
  const int32_t left = squares[0], right = squares[1];
  const int32_t skin = model.tree(13, 0, {{left, 62}, {right, 62}});
  const int32_t node = projection_node(skin, {0, 0, 1}, {0, 0, 3}, {1, 0, 0}, {0, 1, 0});
  int32_t volume = -1, auxiliary = -1, status = -1;
  prxcre(&node, kIdentity, prmvis, &volume, &auxiliary, kDescriptor, &status);
  ASSERT_EQ(status, 0) << kov::test::trace_dump();
  EXPECT_EQ(kov::topo::scripted_calls(), std::vector<std::string>{}) << "nothing is answered from a script";
  for (const auto& [n, e] : kov::cdb::table())
    EXPECT_FALSE(e.defined && e.type == 13 && n != skin) << "the copy is erased";
  const double* r = model.record(volume, 2);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(kov::test::group_sizes(r), std::vector<int32_t>(9, 1));
  const std::vector<int32_t> faces = sons_of(volume);
  ASSERT_EQ(faces.size(), 9u);
  // The base faces are copies of the skin's, left and right as they were.
  for (int k = 0; k < 2; ++k) {
    EXPECT_NE(faces[static_cast<std::size_t>(k)], k == 0 ? left : right);
    EXPECT_EQ(sons_of(faces[static_cast<std::size_t>(k)]).size(), 4u);
  }
  EXPECT_EQ(sons_of(faces[8]).size(), 6u);  // the cap
  const std::vector<float> b = kov::test::volume_box(r);
  const std::vector<float> want = {0, 4, 0, 2, 0, 3};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(b[static_cast<std::size_t>(i)], want[static_cast<std::size_t>(i)], 1e-5) << i;
  int32_t answer = -1, st = 0;
  const int32_t check = 1;
  vorvol(&check, &volume, &answer, &st);
  EXPECT_EQ(answer, 0);
}

}  // namespace

namespace {

// The lateral face builder refuses an imposed support below 1 and an edge
// that is no wire, making nothing.
TEST_F(Projection, LateralFaceRefusals) {
  const int32_t face = polygon_face({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
  const int32_t plane = model.id(model.plane({0, 0, 3}, {1, 0, 0}, {0, 1, 0}));
  const int32_t edge = model.id(sons_of(face)[0]), not_a_wire = model.id(face);
  const double direction[3] = {0, 0, 1};
  const struct {
    const char* what;
    int32_t imposed, edge, status, step;
  } cases[] = {
      {"an imposed support below 1", -1, edge, 2, 7},
      {"a face for an edge", 0, not_a_wire, 27, 2},
  };
  for (const auto& c : cases) {
    const int32_t before = elements(), orientation = 1;
    kov::test::traces().clear();
    int32_t side1 = -1, side2 = -1, projected = -1, made = -1, faces[1] = {0}, status = -1;
    EXPECT_EQ(prflap(&c.imposed, &c.edge, &orientation, &plane, direction, &side1, &side2, &projected, &made, faces,
                     &status),
              0)
        << c.what;
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_TRUE(traced(c.status + 1000 * c.step, "PRFLAP;")) << c.what;
    EXPECT_EQ(made, 0) << c.what;
    EXPECT_EQ(projected, 0) << c.what;
    EXPECT_EQ(elements(), before) << c.what;
  }
}

}  // namespace
