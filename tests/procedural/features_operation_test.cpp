// The fillet operation end to end on the fixtures' exact cube: the
// exported entries, the driver's passes inside the topological journal,
// the failures at each pass and what the driver leaves behind them (the
// journal closed, the follow-up tables as they were, every table freed).
// The host's surface computations are scripted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "features_internal.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovfeatures.h"
#include "kovfixtures.h"
#include "kovlxsystem.h"
#include "kovtopology.h"
#include "poolcount.h"
#include "toposcript.h"

#define KOV_TRACEHOOK_READER
#include "tracehook.h"

namespace {

namespace feat = kov::feat;
namespace blk = kov::topo::block;
using Calls = std::vector<std::string>;
using kov::test::traced;

class FilletOperation : public ::testing::Test {
 protected:
  kov::fx::Model m;
  kov::fx::Solid cube;
  int32_t solid = 0, fx0 = 0, fy0 = 0, fz0 = 0;  // identifiers
  int tables_before = 0;
  void SetUp() override {
    m.tolerance_set({1e-6, 1e-7, 1e6, 1e-6, 1e-3, 0, 0, 0, 0, 0, 0, 1e-12});
    kov::test::traces().clear();
    kov::topo::clear_script();
    kov::topo::fillet_calls().clear();
    cube = m.cube();
    solid = m.id(cube.volume);
    fx0 = m.id(cube.faces[0]), fy0 = m.id(cube.faces[2]), fz0 = m.id(cube.faces[4]);
    kov::topo::journal_counts() = {};
    tables_before = kov::test::pool_blocks(1);
  }
  void TearDown() override {
    EXPECT_EQ(kov::test::pool_blocks(1), tables_before) << "a work table was left";
    // No journal is left open.
    EXPECT_EQ(istini(), 0);
    EXPECT_EQ(istdel(), 0);
    EXPECT_TRUE(kov::fx::verify().empty());
  }
  static int32_t journal_code() {
    int32_t code = 0, value = 0, count = 0, list[16] = {}, status = 0;
    double reals[3] = {};
    char text[35];
    isterr(&code, text, &value, reals, &count, list, &status, 35);
    return code;
  }
  // The journal was opened as often as it was closed, `opens` times.
  static void journal_balanced(int32_t opens, const char* what) {
    const auto& c = kov::topo::journal_counts();
    EXPECT_EQ(c.opened, opens) << what;
    EXPECT_EQ(c.closed, opens) << what;
  }
  // The face-face band search of one pair of faces and one convexity that
  // finds nothing.
  static void script_no_band() {
    kov::topo::script("isfrct", {0, 0, {0}, {}});
    kov::topo::script("istvuv", {0, 0, {}, {0, 1, 0, 1}});
    kov::topo::script("istvuv", {0, 0, {}, {0, 1, 0, 1}});
    kov::topo::script("islt01", {0, 0, {0, 0}, {}});
    kov::topo::script("ytvalis", {0, 0, {0}, {}});
    kov::topo::script("ytvalis", {0, 0, {0}, {}});
    kov::topo::script("isgwbf", {0, 142, {0}, {}});
  }
};

// ------------------------------------------------ failures before the passes

TEST_F(FilletOperation, EarlyFailuresCloseTheJournalOnce) {
  struct Case {
    const char* what;
    int32_t item, word, value;  // descriptor word changed, or item 0: the solid is a plane
    int32_t step, status;
  };
  const Case cases[] = {
      {"a solid that cannot be loaded", 0, 0, 0, 15, 186},
      {"an unknown operation code", 4, 0, 999, 2, 14},
      {"an option word the set-up refuses", 4, 1, 203, 4, 14},
  };
  for (const Case& k : cases) {
    kov::topo::journal_counts() = {};
    kov::test::traces().clear();
    int32_t handle[4] = {}, status = 0;
    double* items = nullptr;
    const double radius = 0.25;
    ASSERT_EQ(ctffff(&fx0, &fy0, &radius, &items, handle, &status), 0);
    if (k.item != 0) kov::store<int32_t>(items + (k.item - 1), 4u * static_cast<std::size_t>(k.word), k.value);
    const int32_t target = k.item == 0 ? m.id(cube.surfaces[0]) : solid;
    int32_t result = -1;
    testing::internal::CaptureStdout();
    EXPECT_EQ(opfixc(&target, items, &result, &status), 1) << k.what;
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, k.status) << k.what;
    EXPECT_EQ(result, 0) << k.what;
    EXPECT_TRUE(traced(k.step, "OPFIXC  ")) << k.what;
    journal_balanced(1, k.what);
    EXPECT_EQ(kov::topo::journal_counts().committed, 0);
    detes(&handle[0]);
  }
  EXPECT_TRUE(kov::topo::scripted_calls().empty());
}

TEST_F(FilletOperation, NothingToFilletGivesTheSolidBack) {
  // The second face is no face of the solid: its face table stays empty and
  // no pass runs; the last journal is dropped.
  int32_t result = 0, status = -1;
  testing::internal::CaptureStdout();
  kov::topo::script("ytfcmm", {0, 0, {}, {}});
  AddFilletFace(solid, 0.25, fx0, 987654, &result, &status);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, 0);
  EXPECT_EQ(result, solid);
  journal_balanced(1, "no pass");
  EXPECT_EQ(kov::topo::journal_counts().dropped, 1);
  EXPECT_EQ(kov::topo::journal_counts().committed, 0);
  EXPECT_EQ(kov::topo::scripted_calls(), (Calls{"ytfcmm"}));
  EXPECT_EQ(kov::topo::fillet_calls()["ytfcmm"], (std::vector<std::vector<int32_t>>{{solid}}));
}

// ------------------------------------------------ a pass that fails

TEST_F(FilletOperation, AFailingPassRestoresTheFollowUpTables) {
  // A follow-up table with content: what it holds survives the failure.
  feat::FollowUpBlock& block = feat::follow_up_block();
  int32_t* t3 = block.tables[2];
  int32_t kind = t3[4], capacity = 2, index = 0, handle = 0;
  ASSERT_EQ(altes(data, &kind, &capacity, &index, &handle), 0);
  t3[0] = handle, t3[1] = index - 1, t3[2] = 2, t3[3] = 1;
  const double before[3] = {1.5, 2.5, 3.5};
  std::memcpy(&data[index - 1], before, sizeof before);
  tables_before = kov::test::pool_blocks(1);
  struct Case {
    const char* what;
    int32_t step, status;
    bool band_search;
  };
  const Case cases[] = {
      {"registering the group", 49, 5, false},
      {"no band between the faces", 21, 500, true},
  };
  for (const Case& k : cases) {
    kov::topo::clear_script();
    kov::topo::journal_counts() = {};
    kov::test::traces().clear();
    kov::topo::script("isfwct", {k.band_search ? 0 : 1, k.band_search ? 0 : 5, {}, {}});
    if (k.band_search) {
      script_no_band();
      script_no_band();
      kov::topo::script("ytkfco", {0, 0, {}, {}});
    }
    int32_t result = -1, status = 0;
    testing::internal::CaptureStdout();
    AddFilletFace(solid, 0.25, fx0, fy0, &result, &status);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, k.status) << k.what;
    EXPECT_EQ(result, 0) << k.what;
    EXPECT_TRUE(traced(k.step, "OPFIXC  ")) << k.what;
    journal_balanced(1, k.what);
    EXPECT_EQ(kov::topo::journal_counts().committed, 0) << k.what;
    EXPECT_EQ(kov::topo::journal_counts().dropped, 0) << k.what;
    // The follow-up table was restored from its copy: a new table with the
    // same records; the copies are freed.
    EXPECT_EQ(t3[2], 2);
    EXPECT_EQ(t3[3], 1);
    double after[3] = {};
    std::memcpy(after, &data[t3[1]], sizeof after);
    EXPECT_EQ(std::vector<double>(after, after + 3), std::vector<double>(before, before + 3)) << k.what;
    EXPECT_EQ(block.copies[2][0], 0);
    // The group registered as the face-face pass asks: (0, 1, 0).
    EXPECT_EQ(kov::topo::fillet_calls()["isfwct"].back(), (std::vector<int32_t>{1, 0, 0})) << k.what;
    kov::topo::fillet_calls().clear();
  }
  // The computation that found no band traced its steps on the way up.
  EXPECT_TRUE(traced(1 + 100 * 500, "ISFFIL  ") || traced(6 + 100 * 500, "ISFFIL  "));
  detes(&t3[0]);
  t3[1] = t3[2] = t3[3] = 0;
  tables_before = kov::test::pool_blocks(1);
}

}  // namespace
