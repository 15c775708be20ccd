// The solid of a volume of faces, asked of the kernel as a host asks for
// it (gcwsvo), on nothing but what the kernel and the host's libraries make
// by themselves: the faces of a fixture solid, or of a solid the kernel
// generated from its node, gathered in a volume element of the model.
// Nothing is scripted: the topology library pairs the faces that meet along
// each edge and classes the edge (124 kept where the faces meet at an
// angle, 127 where they continue each other), the face check hands the
// classes back, and the result is a polyhedral solid whose mass properties
// are those of the solid the faces close. A volume whose faces do not close
// is refused and leaves the model as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cdbtable.h"
#include "kov/gmacer.h"
#include "kovcdbentity.h"
#include "kovchecking.h"
#include "kovfixtures.h"
#include "kovgeneration.h"
#include "kovgeometry.h"
#include "kovgeometry_preliminary.h"
#include "kovgeometry_surfacecurves.h"
#include "kovgeometry_sweeps.h"
#include "kovsolidtree.h"
#include "kovtopology.h"
#include "roads_volumes.h"
#include "toposcript.h"

namespace {

constexpr double kPi = 3.141592653589793;

// Answers queued in the scripts of the stand-ins, all of them.
std::size_t queued() {
  return kov::topo::queued_answers() + kov::geo::queued_answers();
}

std::vector<int32_t> sons_of(int32_t element) {
  int32_t n = 0;
  lectp0(&element, &n);
  std::vector<int32_t> sons(static_cast<std::size_t>(n > 0 ? n : 1));
  if (n > 0) lectp1(&element, &n, sons.data());
  sons.resize(static_cast<std::size_t>(n > 0 ? n : 0));
  return sons;
}

int32_t type_of(int32_t element, int32_t* subtype = nullptr) {
  int32_t type = 0, sub = 0;
  lectyp(&element, &type, &sub);
  if (subtype != nullptr) *subtype = sub;
  return type;
}

using kov::test::volume_of;

class RoadsVolumes : public ::testing::Test {
 protected:
  void SetUp() override {
    model.tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 1e-9});
    ASSERT_EQ(queued(), 0u) << "nothing is scripted";
  }
  void TearDown() override {
    EXPECT_EQ(queued(), 0u) << "nothing is scripted";
    EXPECT_EQ(kov::fx::verify(), std::vector<std::string>{});
  }

  // The faces of the solid the kernel generates from a node of this kind
  // with this data record: those of its polyhedral solid's block.
  std::vector<int32_t> generated(int32_t kind, const std::vector<double>& data) {
    const int32_t node = model.element(255, kind, {{14, data}}), option = -1;
    int32_t solid = 0, status = 0;
    EXPECT_EQ(sogenr(&node, prxcre, &option, &solid, &status), 0) << status;
    const std::vector<int32_t> sons = sons_of(solid);
    return sons.size() == 2 ? sons_of(sons[1]) : std::vector<int32_t>{};
  }

  int32_t solid_of(int32_t element, int32_t* result) {
    const int32_t context = 1, id = model.id(element), selector = 1, count = 1;
    int32_t status = -1;
    *result = -1;
    gcwsvo(&context, &id, &selector, &count, result, &status);
    return status;
  }

  kov::fx::Model model;
};

// A node's data record of so many reals, these (1-based) set, and the
// first word of unit 4 set to 1 where the kind reads it.
std::vector<double> node_data(std::size_t reals, std::initializer_list<std::pair<std::size_t, double>> set,
                              bool flagged = false) {
  std::vector<double> r(reals, 0.0);
  if (flagged) kov::store<int32_t>(r.data(), 24, 1);
  for (const auto& [unit, value] : set) r[unit - 1] = value;
  return r;
}

// A cube node of the unit cube at the origin (its edges along the axes); a
// cylinder node of radius 1 from the origin to (0, 0, 2); a frustum of
// radii 1 and 0.5 over the same axis; a sphere of radius 1 at the origin; a
// torus of radii 3 and 1 about the z axis.
std::vector<double> cube_node() { return node_data(16, {{7, 1.0}, {11, 1.0}, {15, 1.0}}); }
std::vector<double> cylinder_node() { return node_data(12, {{5, 1.0}, {12, 2.0}}, true); }
std::vector<double> cone_node() { return node_data(11, {{4, 1.0}, {5, 0.5}, {11, 2.0}}); }
std::vector<double> sphere_node() { return node_data(9, {{5, 1.0}}, true); }
std::vector<double> torus_node() { return node_data(11, {{4, 3.0}, {5, 1.0}, {11, 1.0}}); }

// The volumes of planar, cylindrical, conical, spherical and toroidal
// faces: each becomes a polyhedral solid on a volume node whose block holds
// its faces; every edge two faces meet along is classed, the class kept
// for the edge (a seam, which one face meets twice, has none); the solid
// measures its closed form where its supports' rules reach it.
TEST_F(RoadsVolumes, AClosedVolumeOfFacesBecomesItsSolid) {
  const double frustum = kPi * 2.0 / 3.0 * (1.0 + 0.5 + 0.25);
  const double frustum_z = 2.0 * (1.0 + 2 * 0.5 + 3 * 0.25) / (4 * (1.0 + 0.5 + 0.25));
  // The frustum's moments: its radius r(z) = 1 - z / 4 over 0 <= z <= 2,
  // the integrals of r^2, r^2 z, r^2 z^2 and r^4 in closed form.
  auto power = [](int k, int j) {  // the integral of r^k z^j over 0 <= z <= 2
    double sum = 0.0, binomial = 1.0;
    for (int i = 0; i <= k; ++i) {
      sum += binomial * std::pow(-0.25, i) * std::pow(2.0, i + j + 1) / (i + j + 1);
      binomial = binomial * (k - i) / (i + 1);
    }
    return sum;
  };
  const double frustum_axis = kPi / 2 * power(4, 0);
  const double frustum_x = kPi / 4 * power(4, 0) + kPi * (power(2, 2) - frustum_z * power(2, 1));
  // The unit sphere.
  const double sphere = 4 * kPi / 3;
  // The torus of radii 3 and 1.
  const double torus = 2 * kPi * kPi * 3.0;
  const struct {
    const char* what;
    std::function<std::vector<int32_t>()> faces;
    int kept, smooth;
    double volume;  // 0: not measured
    kov::fx::Vec3 centre;
    double off;  // how far the centre may lie from its closed form
    kov::fx::Vec3 inertia;  // about the centre, along the axes
    double share;  // how far the moments may lie from theirs, relatively
  } cases[] = {
      {"the fixture's cube", [&] { return model.cube().faces; }, 12, 0, 1.0, {0.5, 0.5, 0.5}, 1e-9,
       {1.0 / 6, 1.0 / 6, 1.0 / 6}, 1e-12},
      {"the fixture's cylinder", [&] { return model.cylinder(1.0, 2.0).faces; }, 2, 0, 2 * kPi, {0, 0, 1}, 1e-9,
       {7 * kPi / 6, 7 * kPi / 6, kPi}, 1e-12},
      // Its two halves meet along the three pieces of the great circle
      // they both walk. (Its halves' rules across the poles leave some 3e-6
      // of its volume: it is not measured here.)
      {"the fixture's sphere", [&] { return model.sphere(1.0).faces; }, 0, 3, 0.0, {0, 0, 0}, 0.0, {0, 0, 0}, 0.0},
      {"a generated cube", [&] { return generated(3, cube_node()); }, 12, 0, 1.0, {0.5, 0.5, 0.5}, 1e-9,
       {1.0 / 6, 1.0 / 6, 1.0 / 6}, 1e-12},
      {"a generated cylinder", [&] { return generated(7, cylinder_node()); }, 4, 2, 2 * kPi, {0, 0, 1}, 1e-9,
       {7 * kPi / 6, 7 * kPi / 6, kPi}, 1e-12},
      {"a generated frustum", [&] { return generated(9, cone_node()); }, 4, 2, frustum, {0, 0, frustum_z}, 1e-9,
       {frustum_x, frustum_x, frustum_axis}, 1e-12},
      {"a generated sphere", [&] { return generated(5, sphere_node()); }, 0, 2, sphere, {0, 0, 0}, 1e-9,
       {2 * sphere / 5, 2 * sphere / 5, 2 * sphere / 5}, 1e-9},
      // The torus's centre and moments as the rules over its patches reach
      // them: the eleven-point rule across a whole band of a patch leaves
      // some 1e-7 of the moments, and some 2e-8 off the centre.
      {"a generated torus", [&] { return generated(11, torus_node()); }, 0, 8, torus, {0, 0, 0}, 1e-7,
       {torus * (4.5 + 5.0 / 8), torus * (4.5 + 5.0 / 8), torus * (9.0 + 0.75)}, 1e-6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<int32_t> faces = c.faces();
    ASSERT_FALSE(faces.empty());
    const int32_t v = volume_of(faces);
    kov::topo::reset_solid_road_log();
    int32_t result = 0;
    ASSERT_EQ(solid_of(v, &result), 0);
    ASSERT_NE(result, 0);
    int32_t solid = 0, st = 0, kind = 0;
    ASSERT_EQ(giucnz(&result, &solid, &st), 0);
    EXPECT_EQ(type_of(solid), 17);
    const std::vector<int32_t> sons = sons_of(solid);
    ASSERT_EQ(sons.size(), 2u);
    EXPECT_EQ(type_of(sons[0], &kind), 255);
    EXPECT_EQ(kind, 16);
    EXPECT_EQ(sons_of(sons[0]), std::vector<int32_t>{v});
    EXPECT_EQ(sons_of(sons[1]), faces);

    // The classes handed back, and kept for the edges.
    const std::vector<int32_t>& handed = kov::topo::solid_road_log().classified;
    EXPECT_EQ(std::count(handed.begin(), handed.end(), 124), c.kept);
    EXPECT_EQ(std::count(handed.begin(), handed.end(), 127), c.smooth);
    EXPECT_EQ(handed.size(), static_cast<std::size_t>(c.kept + c.smooth));
    std::set<int32_t> edges;
    for (int32_t f : faces)
      for (int32_t e : sons_of(f)) edges.insert(e);
    int kept = 0, smooth = 0;
    for (int32_t e : edges) {
      const int32_t one = 1, read = 4;
      int32_t code = 0;
      ASSERT_EQ(soacvf(&e, &one, &read, &code, &st), 0);
      kept += code == 124;
      smooth += code == 127;
      EXPECT_TRUE(code == 124 || code == 127 || code == 126) << code;
    }
    EXPECT_EQ(kept, c.kept);
    EXPECT_EQ(smooth, c.smooth);

    if (c.volume != 0.0) {
      const int32_t context = 0;
      const double density = 1.0;
      ASSERT_EQ(gsdifv(&context, &result, &density, &st), 0) << st;
      const double* r = model.record(solid, 13);
      ASSERT_NE(r, nullptr);
      EXPECT_NEAR(r[1], c.volume, 1e-9 * c.volume);
      for (int a = 0; a < 3; ++a) EXPECT_NEAR(r[2 + a], c.centre[static_cast<std::size_t>(a)], c.off) << a;
      for (int a = 0; a < 3; ++a) {
        const double moment = c.inertia[static_cast<std::size_t>(a)];
        EXPECT_NEAR(r[5 + a], moment, c.share * moment) << a;
        // The products vanish about the centre of these solids.
        EXPECT_NEAR(r[8 + a], 0.0, c.share * c.inertia[2]) << a;
      }
    }
  }
}

// Volumes whose faces do not close: one or two faces of the cube, five
// faces, one face listed twice (its edges used twice, but the same way by
// the one face). The topology library does not define a closed volume of
// them: the solid is refused (the generation's status 186 from the volume
// becomes 469, message 3999). Volumes whose item counts other faces than
// it holds (two faces counted as six, the cube's six counted as 101 or as
// none) are refused by the volume node (27, the volume named in gmacer).
// Nothing the request made stays.
TEST_F(RoadsVolumes, AVolumeWhoseFacesDoNotCloseIsRefused) {
  const std::vector<int32_t> cube = model.cube().faces;
  // A face that meets the first along an edge, and one that does not.
  int32_t beside = 0, opposite = 0;
  for (std::size_t k = 1; k < cube.size(); ++k) {
    bool meets = false;
    for (int32_t e : sons_of(cube[0]))
      for (int32_t g : sons_of(cube[k])) meets = meets || e == g;
    (meets ? beside : opposite) = cube[k];
  }
  ASSERT_NE(beside, 0);
  ASSERT_NE(opposite, 0);
  const struct {
    const char* what;
    std::vector<int32_t> faces;
    int16_t count;
    int32_t message;
  } cases[] = {
      {"one face", {cube[0]}, 1, 3999},
      {"two faces that meet", {cube[0], beside}, 2, 3999},
      {"two faces that do not meet", {cube[0], opposite}, 2, 3999},
      {"five faces", {cube.begin(), cube.end() - 1}, 5, 3999},
      {"one face listed twice", {cube[0], cube[0]}, 2, 3999},
      {"two faces counted as six", {cube[0], beside}, 6, 27},
      {"six faces counted as 101", cube, 101, 27},
      {"six faces counted as none", cube, 0, 27},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t v = volume_of(c.faces, c.count);
    const std::size_t elements = kov::cdb::table().size();
    int32_t result = 0;
    EXPECT_EQ(solid_of(v, &result), c.message);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(kov::cdb::table().size(), elements);
    EXPECT_EQ(sons_of(v), c.faces);
    if (c.message == 27) {
      EXPECT_EQ(kov::gm::get(kov::gm::kIntCount), 3);
      EXPECT_EQ(kov::gm::get(kov::gm::kIntFirst), model.id(v));
    }
  }
}

}  // namespace
