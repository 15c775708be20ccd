// The hidden lines of blocks (type 254: what the generation's creation
// callback makes of a node, as the sweeps and the shell make theirs) drawn
// as model elements, with nothing scripted: in a fresh process, where the
// host has been asked of no element yet, and after an element of a very
// different size was drawn. The block draws what its faces show: every
// segment on an edge or a silhouette of the exact solid, hidden exactly
// when the solid lies between it and the viewer, and the drawing the
// same, segment for segment and side for side, as that of the solid that
// holds the block.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "fresh.h"
#include "hlr_host.h"
#include "kov/legacy.h"
#include "kovcdbentity.h"
#include "kovfixtures.h"
#include "kovgeneration.h"
#include "kovlxgutil.h"
#include "roads_chain.h"
#include "roads_generated.h"
#define KOV_TRACEHOOK_READER
#include "tracehook.h"

namespace {

using namespace kov::roads;
using kov::test::Segment;

// The solid generated from a node and the block it holds.
struct Generated {
  int32_t solid = 0, block = 0;
};

Generated generate(int32_t node) {
  Generated g;
  const int32_t option = -1, parts = -1;
  int32_t status = -1, previous = 0, end = 0;
  kov::test::traces().clear();
  EXPECT_EQ(sogenr(&node, prxcre, &option, &g.solid, &status), 0) << kov::test::trace_dump();
  EXPECT_EQ(status, 0);
  EXPECT_EQ(sofrsa(&g.solid, &parts, &previous, &g.block, &end, &status), 0);
  int32_t type = 0, subtype = 0;
  lectyp(&g.block, &type, &subtype);
  EXPECT_EQ(type, 254);
  return g;
}

// Two drawings agree when they hold the same segments, each on the same
// side (the ends of a segment taken in either order).
void expect_same_drawing(const std::vector<Segment>& drawn, const std::vector<Segment>& own) {
  using Key = std::tuple<bool, std::array<double, 3>, std::array<double, 3>>;
  auto keys = [](const std::vector<Segment>& s) {
    std::vector<Key> k;
    for (const Segment& g : s) k.emplace_back(g.hidden, std::min(g.a, g.b), std::max(g.a, g.b));
    std::sort(k.begin(), k.end());
    return k;
  };
  const std::vector<Key> a = keys(drawn), b = keys(own);
  ASSERT_EQ(a.size(), b.size());
  int differ = 0;
  for (std::size_t k = 0; k < a.size(); ++k) {
    const auto& [ha, a0, a1] = a[k];
    const auto& [hb, b0, b1] = b[k];
    double d = 0;
    for (std::size_t c = 0; c < 3; ++c) d = std::max({d, std::fabs(a0[c] - b0[c]), std::fabs(a1[c] - b1[c])});
    differ += ha != hb || d > 1e-9 ? 1 : 0;
  }
  EXPECT_EQ(differ, 0);
}

class BlockDrawings : public ::testing::TestWithParam<const char*> {};

// The first element the process draws: the block goes through the whole
// chain (its mesh, the mass properties of the volume of its faces, its
// hidden lines, a mesh structure per face), then the solid that holds it
// is drawn, and the two drawings agree.
TEST_P(BlockDrawings, InAFreshProcessTheBlockDrawsWhatItsFacesShow) {
  const Road& road = road_named(GetParam());
  ASSERT_TRUE(road.node != nullptr);
  in_fresh_process([&] {
    kov::fx::Model m;
    // Lengths to 1e-6, a relative chord tolerance of 0.01.
    m.tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 1e-9, 0.01});
    KOV_EXPECT(nothing_scripted());
    const Generated g = generate(road.node(m));
    const Figures drawn = check_chain(m, g.block, road.exact, road.name);
    const Figures own = check_hidden_lines(g.solid, road.exact);
    EXPECT_GT(drawn.visible, 0);
    expect_same_drawing(drawn.segments, own.segments);
    EXPECT_EQ(kov::fx::verify(), std::vector<std::string>{});
    EXPECT_TRUE(nothing_scripted());
    std::exit(::testing::Test::HasFailure() ? 1 : 0);
  });
}

INSTANTIATE_TEST_SUITE_P(Generated, BlockDrawings,
                         ::testing::Values("cube", "prism", "pyramid", "cylinder", "sphere", "torus"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// A block drawn after the block of a box twenty times smaller or a hundred
// times larger: the block's drawing is that of its own size, whatever
// element came before.
TEST(BlockDrawingsAfterAnother, TheBlockIsDrawnAtItsOwnSize) {
  for (const char* name : {"cube", "cylinder"}) {
    for (double scale : {0.05, 100.0}) {
      SCOPED_TRACE(std::string(name) + " after a box of scale " + std::to_string(scale));
      kov::fx::Model m;
      m.tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 1e-9, 0.01});
      ASSERT_TRUE(nothing_scripted());
      // The other box: the cube road's box scaled about the origin.
      std::vector<double> r = reals(16);
      const Vec p{0.5, -1, 0.25}, e{2, 1, 0.5};
      for (int k = 0; k < 3; ++k) r[3 + k] = scale * p[k], r[6 + 4 * k] = scale * e[k];
      const Generated other = generate(m.element(255, 3, {{14, r}}));
      {
        kov::test::ModelElementHost host(other.solid);
        host.StartComputation();
        EXPECT_EQ(host.LastStatus(), 0);
        EXPECT_GT(host.visible, 0);
      }
      const Road& road = road_named(name);
      const Generated g = generate(road.node(m));
      const Figures drawn = check_hidden_lines(g.block, road.exact);
      const Figures own = check_hidden_lines(g.solid, road.exact);
      expect_same_drawing(drawn.segments, own.segments);
      EXPECT_EQ(kov::fx::verify(), std::vector<std::string>{});
      EXPECT_TRUE(nothing_scripted());
    }
  }
}

}  // namespace
