// The shell a host runs on the solids the kernel generates: the cube and
// the cylinder made from their nodes, their block shelled with a wall of
// 0.1 inward or outward and the top face removed (the open box, the cup),
// each result through the roads' chain (meshed closed on the exact
// surfaces, measured against the closed form, drawn, a structure per
// face) and the model's integrity check, with nothing scripted. The
// cylinder's side is two faces on one support: the topology library
// merges them before the copies.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovfeatures.h"
#include "kovfixtures.h"
#include "kovgeneration.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovsolidtree.h"
#include "roads_chain.h"
#include "roads_generated.h"
#include "shell_request.h"
#include "toposcript.h"
#define KOV_TRACEHOOK_READER
#include "tracehook.h"

namespace {

using namespace kov::roads;

// A solid with an opening: the outer solid less the hole (open where it
// reaches the outer solid's boundary, across `opening`, the area the two
// share there), from their closed forms. `edges` are those of the result.
Exact less(const Exact& outer, const Exact& hole, double opening, std::vector<Piece> edges) {
  Exact x;
  x.f = [fo = outer.f, fh = hole.f](const Vec& q) { return std::max(fo(q), -fh(q)); };
  x.edges = std::move(edges);
  x.area = outer.area + hole.area - 2 * opening;
  x.volume = outer.volume - hole.volume;
  x.centre = mul(1.0 / x.volume, sub(mul(outer.volume, outer.centre), mul(hole.volume, hole.centre)));
  // The moments about the result's centre along the axes: each part's
  // about its own centre, moved by the parallel axes.
  auto about = [&](const Exact& p) {
    const Vec d = sub(p.centre, x.centre);
    return Vec{p.inertia[0] + p.volume * (d[1] * d[1] + d[2] * d[2]),
               p.inertia[1] + p.volume * (d[0] * d[0] + d[2] * d[2]),
               p.inertia[2] + p.volume * (d[0] * d[0] + d[1] * d[1])};
  };
  x.inertia = sub(about(outer), about(hole));
  x.radius = outer.radius > 0 && hole.radius > 0 ? std::min(outer.radius, hole.radius)
                                                  : std::max(outer.radius, hole.radius);
  return x;
}

// The open box: the box from corner p, edges e, less the box from q, edges
// g, which reaches the top plane of the first.
Exact open_box(const Vec& p, const Vec& e, const Vec& q, const Vec& g) {
  const Exact outer = box(p, e), hole = box(q, g);
  std::vector<Piece> edges = outer.edges;
  edges.insert(edges.end(), hole.edges.begin(), hole.edges.end());
  return less(outer, hole, g[0] * g[1], edges);
}

// The cup: the cylinder of radius r1 about the z axis from z1 to h less the
// one of radius r2 < r1 from z2 > z1 to h; each side is one face meeting
// itself along its seam over (0, r).
Exact cup(double r1, double z1, double r2, double z2, double h) {
  auto solid = [](double r, double a, double b) {
    Exact c = cylinder(r, b - a, {});
    c.f = [r, a, b](const Vec& q) { return std::max({std::hypot(q[0], q[1]) - r, a - q[2], q[2] - b}); };
    c.centre = {0, 0, (a + b) / 2};
    return c;
  };
  const Exact outer = solid(r1, z1, h), hole = solid(r2, z2, h);
  std::vector<Piece> edges;
  for (const auto& [r, z] : {std::pair{r1, z1}, std::pair{r1, h}, std::pair{r2, z2}, std::pair{r2, h}})
    edges.push_back(Piece::circle({0, 0, z}, X, Y, r));
  edges.push_back(Piece::segment({0, r1, z1}, {0, r1, h}));
  edges.push_back(Piece::segment({0, r2, z2}, {0, r2, h}));
  return less(outer, hole, kPi * r2 * r2, edges);
}

// A shell road: the generated solid (its node in the roads' table, or one
// of its own), the wall (the request's two values, inner layer first), the
// exact result and the plane of the removed top face (n.p = d).
struct ShellRoad {
  const char* name;
  std::function<int32_t(kov::fx::Model&)> node;
  double first, second;
  Exact exact;
  Vec top_normal;
  double top;
};

// The cube of side 2 at the origin (the figures: the open boxes
// of 1.844 and 2.164).
int32_t cube_of_two(kov::fx::Model& m) {
  std::vector<double> r = reals(16);
  r[6] = r[10] = r[14] = 2.0;
  return m.element(255, 3, {{14, r}});
}

std::vector<ShellRoad> shell_roads() {
  // The roads' cube: 2 x 1 x 0.5 from (0.5, -1, 0.25), its top on z = 0.75;
  // the roads' cylinder: radius 1, from z = 0 to 2.
  const Vec p{0.5, -1, 0.25}, e{2, 1, 0.5};
  const auto cube = road_named("cube").node, cylinder_node = road_named("cylinder").node;
  const double t = 0.1;
  return {
      {"cube_inward", cube, -t, 0.0, open_box(p, e, add(p, {t, t, t}), sub(e, {2 * t, 2 * t, t})), Z, 0.75},
      {"cube_outward", cube, 0.0, t, open_box(sub(p, {t, t, t}), add(e, {2 * t, 2 * t, t}), p, e), Z, 0.75},
      {"cube2_inward", cube_of_two, -t, 0.0, open_box({0, 0, 0}, {2, 2, 2}, {t, t, t}, {2 - 2 * t, 2 - 2 * t, 2 - t}),
       Z, 2.0},
      {"cube2_outward", cube_of_two, 0.0, t,
       open_box({-t, -t, -t}, {2 + 2 * t, 2 + 2 * t, 2 + t}, {0, 0, 0}, {2, 2, 2}), Z, 2.0},
      {"cylinder_inward", cylinder_node, -t, 0.0, cup(1.0, 0.0, 1.0 - t, t, 2.0), Z, 2.0},
      {"cylinder_outward", cylinder_node, 0.0, t, cup(1.0 + t, -t, 1.0, 0.0, 2.0), Z, 2.0},
  };
}

const ShellRoad& shell_road_named(const std::string& name) {
  static const std::vector<ShellRoad> all = shell_roads();
  for (const ShellRoad& r : all)
    if (name == r.name) return r;
  static const ShellRoad none{"", nullptr, 0, 0, {}, {}, 0};
  return none;
}

// The block a generated solid holds its faces in.
int32_t block_of(int32_t solid) {
  const int32_t parts = -1;
  int32_t block = 0, end = 0, previous = 0, status = 0;
  EXPECT_EQ(sofrsa(&solid, &parts, &previous, &block, &end, &status), 0);
  return block;
}

class RoadsShell : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    m.tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 1e-9, 0.01});
    kov::test::traces().clear();
    kov::topo::clear_script();  // no calls an earlier road logged
  }
  kov::fx::Model m;
};

TEST_P(RoadsShell, TheShelledSolidMeshesIntegratesDrawsItsHiddenLinesAndGivesFaceStructures) {
  ASSERT_TRUE(nothing_scripted());
  const ShellRoad& road = shell_road_named(GetParam());
  ASSERT_TRUE(road.node != nullptr);
  const int32_t node = road.node(m), option = -1;
  int32_t solid = 0, status = -1;
  ASSERT_EQ(sogenr(&node, prxcre, &option, &solid, &status), 0) << kov::test::trace_dump();
  ASSERT_EQ(status, 0);
  const int32_t top = face_on_plane(m, solid, road.top_normal, road.top);
  ASSERT_NE(top, 0);
  std::vector<int32_t> kept;
  for (int32_t f : faces_of_solid(solid))
    if (f != top) kept.push_back(m.id(f));
  // The host's shell of the block: two layers (mode 0), the top removed,
  // the other faces in one group of both values; nothing committed.
  const kov::test::ShellRequest request(0, {m.id(top)}, {{3, road.first, road.second, kept}});
  const int32_t block = m.id(block_of(solid)), commit = 0, edge_option = 0, pass = -1;
  int32_t tables[15] = {}, result[5] = {0, 0, 0, 0, 2};
  kov::test::traces().clear();
  ASSERT_EQ(yshell(request.w.data(), &block, &commit, &edge_option, &pass, tables, data, result, &status), 0)
      << status << kov::test::trace_dump();
  EXPECT_EQ(status, 0);
  ASSERT_EQ(result[3], 1);
  const int32_t id = kov::load<int32_t>(data, 4u * static_cast<std::size_t>(result[1] - 1));
  detes(&result[0]);
  int32_t shelled = 0;
  ASSERT_EQ(giucnz(&id, &shelled, &status), 0);
  check_chain(m, shelled, road.exact, road.name);
  EXPECT_EQ(kov::fx::verify(), std::vector<std::string>{});
  EXPECT_TRUE(nothing_scripted());
  EXPECT_EQ(kov::topo::scripted_calls(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Generated, RoadsShell,
                         ::testing::Values("cube_inward", "cube_outward", "cube2_inward", "cube2_outward",
                                           "cylinder_inward", "cylinder_outward"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
