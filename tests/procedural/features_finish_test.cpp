// The end of the fillet computation on the fixtures' exact cube loaded
// into the topological journal: the extension of a band at its ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "features_internal.h"
#include "kovfeatures.h"
#include "kovfixtures.h"
#include "kovtopology.h"
#include "poolcount.h"
#include "toposcript.h"

namespace {

namespace feat = kov::feat;
namespace blk = kov::topo::block;
using Calls = std::vector<std::string>;

// Runs isfxtr, which prolongs a fillet band past its end, against a real cube journal while the
// geometry calls beneath it answer from a script. SetUp loads the cube and each test queues
// answers in the order isfxtr will ask for them. The checks then read the returned flags, the list
// of calls made and the finish log, which holds the arguments of the radius and extension steps.
// Script and log are shared state, so they are cleared before each scenario.
class FilletFinish : public ::testing::Test {
 protected:
  kov::fx::Model m;
  kov::fx::Solid cube;
  int32_t journal = 0, tables_before = 0;
  void SetUp() override {
    m.tolerance_set({1e-6, 1e-7, 1e6, 1e-6, 1e-3, 0, 0, 0, 0, 0, 0, 1e-12});
    kov::topo::clear_script();
    kov::topo::finish_log() = {};
    cube = m.cube();
    ASSERT_EQ(istini(), 0);
    int32_t status = 0;
    const int32_t id = m.id(cube.volume);
    ASSERT_EQ(istcha(&id, &journal, &status), 0);
    // A cube has 12 edges and the journal keeps two records for each, one per adjoining face,
    // linked through kPartner: 24 in all.
    ASSERT_EQ(feat::count_of(blk::kEdge), 24);
    // Counted after the load, so the journal's own tables are part of the baseline; TearDown must
    // therefore compare before istdel frees them.
    tables_before = kov::test::pool_blocks(1);
  }
  void TearDown() override {
    EXPECT_EQ(kov::test::pool_blocks(1), tables_before) << "a work table was left";
    EXPECT_EQ(istdel(), 0);
    EXPECT_TRUE(kov::fx::verify().empty());
  }
  static int32_t edge(int32_t e, int32_t at) { return feat::get(blk::kEdge, e, at); }
  static int32_t partner(int32_t e) { return edge(e, feat::edge_at::kPartner); }
};

// ------------------------------------------------ band extension

TEST_F(FilletFinish, BandExtendedFromTheEndOfItsBoundaryEdges) {
  const int32_t band = 1, law2[4] = {1, 0, 0, 0};
  const int32_t e1 = 3, e2 = 7;
  struct Case {
    const char* what;
    int32_t side, orientation, end;  // end: the end of the partner edges prolonged
  };
  // The end flips when either side or orientation changes: side 1 with -1 and side 2 with +1 give
  // end 1, the other two give end 2.
  const Case cases[] = {
      {"side 1, orientation -1: its own end", 1, -1, 1},
      {"side 1, orientation +1: the other end", 1, 1, 2},
      {"side 2, orientation +1", 2, 1, 1},
      {"side 2, orientation -1", 2, -1, 2},
  };
  for (const Case& k : cases) {
    kov::topo::clear_script();
    kov::topo::finish_log() = {};
    // Four edge places are answered; a 0 marks a place without an edge, so only e1 and e2 are
    // prolonged.
    kov::topo::script("isfdaf", {0, 0, {e1, e2, 0, 0}, {}});
    kov::topo::script("isfrad", {0, 0, {}, {2.5}});
    for (int n = 0; n < 2; ++n) {
      // The tangent (0, 0, 4) after the point; then the point itself.
      kov::topo::script("isgeva", {0, 0, {}, {9, 9, 9, 0, 0, 4}});
      // The x value differs per edge (0, then 1), so a swapped or repeated extension would show in
      // the log.
      kov::topo::script("isgeva", {0, 0, {}, {1.0 * n, 2, 3}});
      kov::topo::script("istf20", {0, 0, {}, {}});
    }
    int32_t extended = -1, status = -1;
    ASSERT_EQ(isfxtr(&band, &k.side, law2, &k.orientation, &extended, &status), 0) << k.what;
    EXPECT_EQ(status, 0);
    EXPECT_EQ(extended, 1);
    EXPECT_EQ(kov::topo::scripted_calls(),
              (Calls{"isfdaf", "isfrad", "isgeva", "isgeva", "istf20", "isgeva", "isgeva", "istf20"}))
        << k.what;
    const auto& log = kov::topo::finish_log();
    ASSERT_EQ(log.radii.size(), 1u);
    // Logged as side, number of edge places, then the partner edge for each place.
    EXPECT_EQ(log.radii[0], (std::vector<int32_t>{k.side, 2, partner(e1), partner(e2)})) << k.what;
    ASSERT_EQ(log.extensions.size(), 2u);
    const int32_t at = k.end == 1 ? feat::edge_at::kStart : feat::edge_at::kEnd;
    const int32_t edges[2] = {partner(e1), partner(e2)};
    for (int n = 0; n < 2; ++n) {
      const auto& x = log.extensions[static_cast<size_t>(n)];
      EXPECT_EQ(x.vertex, edge(edges[n], at)) << k.what;
      EXPECT_EQ(x.point[0], 1.0 * n);
      EXPECT_EQ(x.point[2], 3.0);
      // A unit tangent scaled by the radius, reversed at end 1.
      EXPECT_DOUBLE_EQ(x.tangent[2], k.end == 1 ? -2.5 : 2.5) << k.what;
      EXPECT_EQ(x.tangent[0], 0.0);
      // With radius 2.5 the tangent (0, 0, 4) becomes (0, 0, 2.5) in length; near is the radius
      // and far ten times it, 25.
      EXPECT_DOUBLE_EQ(x.near, 2.5);
      EXPECT_DOUBLE_EQ(x.far, 25.0);
    }
  }
}

TEST_F(FilletFinish, TritangentBandAndFailuresOfTheExtension) {
  const int32_t band = 1, side = 1, orientation = 1, tritangent[4] = {5, 0, 0, 0}, law2[4] = {1, 0, 0, 0};
  int32_t extended = -1, status = 0;
  // A tritangent law asks for the radius over three edge places; edges
  // not given are passed over, and no edge at all extends nothing.
  kov::topo::script("isfdaf", {0, 0, {0, 0, 0, 0}, {}});
  kov::topo::script("isfrad", {0, 0, {}, {1.0}});
  ASSERT_EQ(isfxtr(&band, &side, tritangent, &orientation, &extended, &status), 0);
  EXPECT_EQ(extended, 0);
  EXPECT_EQ(kov::topo::finish_log().radii[0], (std::vector<int32_t>{1, 3, 0, 0, 0}));
  EXPECT_TRUE(kov::topo::finish_log().extensions.empty());
  // Each failing call ends at its step with its status.
  struct Case {
    const char* what;
    int fail_at;  // 0 isfdaf, 1 isfrad, 2 first evaluation, 3 second, 4 istf20
    int32_t status;
  };
  // Each status is distinct, so a value left by the previous case cannot satisfy the next one.
  const Case cases[] = {
      {"the end edges", 0, 41}, {"the radius", 1, 42}, {"the tangent", 2, 43}, {"the point", 3, 44}, {"the extension", 4, 45}};
  for (const Case& k : cases) {
    kov::topo::clear_script();
    kov::topo::finish_log() = {};
    const std::vector<std::string> order = {"isfdaf", "isfrad", "isgeva", "isgeva", "istf20"};
    // Answers are queued only up to the failing call.
    for (int n = 0; n <= k.fail_at; ++n) {
      kov::topo::Answer a;
      if (n == 0) a.integers = {3, 0, 0, 0};
      // One list serves three readers: the radius is its first value, the tangent its last three
      // (0, 0, 1), the point its first three.
      if (n == 1 || n >= 2) a.reals = {1, 0, 0, 0, 0, 1};
      if (n == k.fail_at) a.result = 1, a.status = k.status;
      kov::topo::script(order[static_cast<size_t>(n)], a);
    }
    extended = 0;
    EXPECT_EQ(isfxtr(&band, &side, law2, &orientation, &extended, &status), 1) << k.what;
    EXPECT_EQ(status, k.status) << k.what;
    // The flag is raised once an edge is found, before its first evaluation, so failures from
    // there on still return 1.
    EXPECT_EQ(extended, k.fail_at >= 2 ? 1 : 0) << k.what;
  }
}

}  // namespace
