// The fillet operation end to end on the fixtures' exact cube: the
// exported entries, the driver's passes inside the topological journal,
// the failures at each pass and what the driver leaves behind them (the
// journal closed, the follow-up tables as they were, every table freed).
// The host's surface computations are scripted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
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
#include "feature_records.h"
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
    kov::test::start_fillet_test(m);
    kov::test::traces().clear();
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
  static int32_t journal_code() { return kov::test::journal_code(); }
  // The passes committed, each result loaded again in a journal of its
  // own, and the last reload dropped.
  static void passes_committed(int32_t opens, int32_t commits) {
    const auto& c = kov::topo::journal_counts();
    EXPECT_EQ(c.opened, opens);
    EXPECT_EQ(c.closed, opens);
    EXPECT_EQ(c.committed, commits);
    EXPECT_EQ(c.dropped, 1);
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
    script_no_candidate();
  }
  // The face-face computation between two supports that has no candidate.
  static void script_no_candidate() {
    kov::topo::script("istvuv", {0, 0, {}, {0, 1, 0, 1, 0, 0, 0, 0}});
    kov::topo::script("istvuv", {0, 0, {}, {0, 1, 0, 1, 0, 0, 0, 0}});
    kov::topo::script("islt01", {0, 0, {0, 0}, {}});
    kov::topo::script("ytvalis", {0, 0, {0, 0, 0}, {}});
    kov::topo::script("ytvalis", {0, 0, {0, 0, 0}, {}});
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

TEST_F(FilletOperation, ARadiusThatIsNoPositiveNumberIsRefusedBeforeAnyWork) {
  for (const double radius : {0.0, -0.25, std::nan(""), HUGE_VAL}) {
    int32_t result = -7, status = -1;
    AddFilletFace(solid, radius, fx0, fy0, &result, &status);
    EXPECT_EQ(status, 14) << radius;
    EXPECT_EQ(result, -7) << radius;
    EXPECT_EQ(kov::topo::journal_counts().opened, 0) << radius;
  }
  EXPECT_TRUE(kov::topo::scripted_calls().empty());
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

// ------------------------------------------------ a face-face fillet made

// The journal's records of the cube as opfixc will load them: face
// records of the face identifiers and the first edge of each.
struct Records {
  int32_t face[3] = {}, first_edge[3] = {}, partner[3] = {};
};

Records records_of(int32_t solid, const int32_t* ids) {
  Records r;
  int32_t journal = 0, status = 0;
  istini();
  istcha(&solid, &journal, &status);
  for (int i = 0; i < 3; ++i)
    for (int32_t f = 1; f <= feat::count_of(blk::kFace); ++f)
      if (feat::get(blk::kFace, f, feat::face_at::kId) == ids[i]) {
        r.face[i] = f;
        r.first_edge[i] = feat::get(blk::kLoop, feat::get(blk::kFace, f, feat::face_at::kLoop), feat::loop_at::kEdge);
        r.partner[i] = feat::get(blk::kEdge, r.first_edge[i], feat::edge_at::kPartner);
      }
  istdel();
  return r;
}

// The host's answers for one face-face pass between faces x = 0 and
// y = 0 of the cube: the band search of the pair finds a candidate at the
// first convexity and nothing at the second; at each end the corner is an
// edge corner whose vertex no fillet edge reaches (a corner reason: the end
// stays), the caps find no element, and the relimitation finishes each
// side at once. The pass writes `made` as its new solid.
class FaceFacePass : public FilletOperation {
 protected:
  Records r;
  int32_t candidate = 0, made = 0;
  std::vector<std::pair<std::string, kov::topo::Answer>> answers;
  void SetUp() override {
    FilletOperation::SetUp();
    const int32_t ids[3] = {fx0, fy0, fz0};
    r = records_of(solid, ids);
    kov::topo::journal_counts() = {};
    const int before = kov::test::pool_blocks(1);
    candidate = m.id(m.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 1}));
    made = m.id(m.cube().volume);
    tables_before += kov::test::pool_blocks(1) - before;
    kov::topo::solid_road_log().settings.clear();
    add("isfwct", {});
    add("isfrct", {0, 0, {0}, {}});
    add("istvuv", {0, 0, {}, {0, 1, 0, 1, 0, 0, 0, 0}});
    add("istvuv", {0, 0, {}, {0, 1, 0, 1, 0, 0, 0, 0}});
    add("islt01", {0, 0, {0, 0}, {}});
    add("ytvalis", {0, 0, {0, 0, 0}, {}});
    add("ytvalis", {0, 0, {0, 0, 0}, {}});
    add("isgwbf", {0, 0, {1, candidate, 0, 0, 0, 0, 0, 0, 0}, {}});
    add("istarn", {0, 0, {1, r.first_edge[0], r.first_edge[1]}, {}});
    add("isfrct", {0, 0, {0}, {}});
    add("istvuv", {0, 0, {}, {0, 1, 0, 1, 0, 0, 0, 0}});
    add("istvuv", {0, 0, {}, {0, 1, 0, 1, 0, 0, 0, 0}});
    add("islt01", {0, 0, {0, 0}, {}});
    add("ytvalis", {0, 0, {0, 0, 0}, {}});
    add("ytvalis", {0, 0, {0, 0, 0}, {}});
    add("isgwbf", {0, 142, {0}, {}});
    add("isfcbt", {0, 0, std::vector<int32_t>(63, 0), {}});
    add("isfcbt", {0, 0, std::vector<int32_t>(63, 0), {}});
    add("ytkfco", {});
    for (int side = 1; side <= 2; ++side) {
      add("ytkfco", {});
      for (int end = 1; end <= 2; ++end) {
        add("isfdaf", {0, 0, {r.first_edge[0], r.first_edge[1], 0, 0}, {}});
        std::vector<int32_t> w(42, 0);
        const int32_t a = r.first_edge[0];
        w[0] = a, w[1] = end, w[2] = 5, w[3] = a;
        w[21] = a, w[22] = end, w[23] = 2, w[24] = a, w[28] = r.first_edge[2], w[35] = r.partner[2];
        add("isfcbt", {0, 0, w, {}});
      }
      add("isffsr", {0, 0, {0}, {}});
      add("isffsr", {0, 0, {0}, {}});
      add("isfdaf", {0, 0, {0, 0, 0, 0}, {}});
      add("isfdaf", {0, 0, {0, 0, 0, 0}, {}});
      add("isfrel", {0, 0, {0, 0}, {}});
    }
    add("isfnet", {});
    add("isvvol", {0, 0, {0}, {}});
    add("isfmarq", {});
    add("isw000", {0, 0, {made}, {}});
    add("istenb", {0, 0, {0}, {}});
    add("ytfcmm", {});
  }
  void add(const std::string& name, const kov::topo::Answer& a) { answers.emplace_back(name, a); }
  // The answer of the k-th call (1-based) of a routine.
  kov::topo::Answer& answer(const std::string& name, int k = 1) {
    for (auto& [n, a] : answers)
      if (n == name && --k == 0) return a;
    throw std::runtime_error(name);
  }
  void run(int32_t* result, int32_t* status) {
    for (const auto& [n, a] : answers) kov::topo::script(n, a);
    testing::internal::CaptureStdout();
    AddFilletFace(solid, 0.25, fx0, fy0, result, status);
    testing::internal::GetCapturedStdout();
  }
  static std::vector<std::vector<int32_t>>& calls(const char* name) { return kov::topo::fillet_calls()[name]; }
};

TEST_F(FaceFacePass, OnePassCommittedAndItsResultLoadedAgain) {
  int32_t result = 0, status = -1;
  run(&result, &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(result, made);
  // One commit; the journal reloaded with the new solid and dropped at the
  // end; opened and closed once for the operation and once for the reload.
  passes_committed(2, 1);
  EXPECT_EQ(kov::topo::scripted_calls(),
            (Calls{"isfwct", "ytkfco", "isfrct", "istvuv", "istvuv", "islt01", "ytvalis", "ytvalis", "isgwbf",
                   "istarn", "isfcbt", "isfcbt", "isfrct", "istvuv", "istvuv", "islt01", "ytvalis", "ytvalis",
                   "isgwbf", "ytkfco", "isfdaf", "isfcbt", "isfdaf", "isfcbt", "isffsr", "isffsr", "isfdaf", "isfdaf",
                   "isfrel", "ytkfco", "isfdaf", "isfcbt", "isfdaf", "isfcbt", "isffsr", "isffsr", "isfdaf", "isfdaf",
                   "isfrel", "isfnet", "isvvol", "isfmarq", "isw000", "istenb", "ytfcmm"}));
  // The group of a face-face pass, the relimitation of side 1 then side 2
  // (chain of the one edge between the faces, open limits, the first-call
  // flag on the first only), the band checked with the geometry mode on.
  EXPECT_EQ(calls("isfwct"), (std::vector<std::vector<int32_t>>{{1, 0, 0}}));
  ASSERT_EQ(calls("isfrel").size(), 2u);
  const std::vector<int32_t>& rel1 = calls("isfrel")[0];
  const std::vector<int32_t>& rel2 = calls("isfrel")[1];
  const int32_t band = rel1[8];
  EXPECT_EQ(std::vector<int32_t>(rel1.begin(), rel1.begin() + 7), (std::vector<int32_t>{1, -1, -1, 0, 0, 0, 1}));
  EXPECT_EQ(rel2[6], 0);
  EXPECT_EQ((std::vector<int32_t>{rel1[9], rel1[10], rel2[9], rel2[10]}), (std::vector<int32_t>{1, 0, 0, 1}));
  EXPECT_TRUE(rel1[7] == 1 || rel1[7] == -1) << "the orientation the branch found";
  EXPECT_GT(band, 0);
  EXPECT_EQ(calls("isfnet"), (std::vector<std::vector<int32_t>>{{band, 0}}));
  EXPECT_EQ(calls("isvvol"), (std::vector<std::vector<int32_t>>{{band, 1}}));
  EXPECT_EQ(calls("xarmcd"), (std::vector<std::vector<int32_t>>{{2}}));
  EXPECT_EQ(calls("xarmcf"), (std::vector<std::vector<int32_t>>{{2}}));
  EXPECT_EQ(calls("isfmarq"), (std::vector<std::vector<int32_t>>{{band}}));
  EXPECT_EQ(calls("isw000"), (std::vector<std::vector<int32_t>>{{0, band, 1}}));
  EXPECT_EQ(calls("ytfcmm"), (std::vector<std::vector<int32_t>>{{made}}));
  // The topology library's mode bracketed the computation.
  const auto& settings = kov::topo::solid_road_log().settings;
  ASSERT_EQ(settings.size(), 3u);
  EXPECT_EQ((std::vector<int32_t>{settings[0][0], settings[1][0], settings[1][1], settings[1][2], settings[2][0]}),
            (std::vector<int32_t>{0, 1, 1, solid, 3}));
  EXPECT_EQ(journal_code(), 0);
  EXPECT_EQ(feat::follow_up_block().copies[0][0], 0);
}

TEST_F(FaceFacePass, AFailureAtEachStepOfThePass) {
  struct Case {
    const char* what;
    const char* routine;
    int k;
    kov::topo::Answer a;
    int32_t step, status, journal_error;
  };
  const std::vector<Case> cases = {
      {"the band's check answers 1", "isvvol", 1, {0, 0, {1}, {}}, 21, 23, 37},
      {"both ends stop without an error", "isfrel", 1, {0, 0, {2, 0}, {}}, 21, 518, 37},
      {"the result cannot be written", "isw000", 1, {1, 57, {0}, {}}, 21, 57, 37},
      {"a catch-up that finds the band unfinished", "isfrel", 1, {0, 0, {5, 0}, {}}, 21, 161, 37},
      {"the pass's faces cannot be finished", "istenb", 1, {1, 9, {0}, {}}, 32, 256, 0},
      {"the last step on the result", "ytfcmm", 1, {1, 12, {}, {}}, 61, 12, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    kov::topo::clear_script();
    kov::topo::fillet_calls().clear();
    kov::topo::journal_counts() = {};
    kov::test::traces().clear();
    const auto saved = answers;
    answer(k.routine, k.k) = k.a;
    if (std::string(k.routine) == "isfrel" && k.status == 518) answer("isfrel", 2) = {0, 0, {0, 2}, {}};
    // The final recovery caps the band again and walks its edges.
    add("isffsr", {0, 0, {0}, {}});
    add("isffsr", {0, 0, {0}, {}});
    add("isfdaf", {0, 0, {0, 0, 0, 0}, {}});
    add("isfdaf", {0, 0, {0, 0, 0, 0}, {}});
    add("ytkfco", {});
    int32_t result = -1, status = 0;
    run(&result, &status);
    answers = saved;
    EXPECT_EQ(status, k.status);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(traced(k.step, "OPFIXC  "));
    // The journal opened and closed as often, every table freed (TearDown),
    // the follow-up copies freed.
    const auto& c = kov::topo::journal_counts();
    EXPECT_EQ(c.opened, c.closed);
    EXPECT_EQ(c.committed, k.step == 61 ? 1 : 0);
    EXPECT_EQ(feat::follow_up_block().copies[0][0], 0);
    EXPECT_EQ(journal_code(), k.journal_error);
    // A failed computation was reported by the final recovery with the
    // band's status.
    if (k.journal_error == 37) {
      EXPECT_TRUE(traced(-k.status, "ISTERK_ERREUR_FINALE;"));
      EXPECT_EQ(calls("torgrz").size(), 1u);
    }
  }
  // The new solid the last case's pass made was erased with it.
  int32_t element = 0, st = 0;
  EXPECT_NE(giucnz(&made, &element, &st), 0);
}

// The host's answers at one side's corner: the end edges and the corner
// side records of both ends (n corners: corner 2 an edge corner on `edge`
// whose vertex no fillet edge reaches, the others none) and caps that
// find nothing.
void script_corner_side(const Records& r, int32_t edge, int32_t n) {
  kov::topo::script("ytkfco", {});
  for (int end = 1; end <= 2; ++end) {
    kov::topo::script("isfdaf", {0, 0, {r.first_edge[0], r.first_edge[1], 0, 0}, {}});
    std::vector<int32_t> w(static_cast<std::size_t>(21 * n), 0);
    for (int32_t i = 0; i < n; ++i) {
      int32_t* c = &w[static_cast<std::size_t>(21 * i)];
      c[0] = edge, c[1] = end, c[2] = i == 1 ? 2 : 5, c[3] = edge;
    }
    w[28] = r.first_edge[2], w[35] = r.partner[2];
    kov::topo::script("isfcbt", {0, 0, w, {}});
  }
  for (int k = 0; k < 2; ++k) kov::topo::script("isffsr", {0, 0, {0}, {}});
  for (int k = 0; k < 2; ++k) kov::topo::script("isfdaf", {0, 0, {0, 0, 0, 0}, {}});
}

// The host's answers from the band's corners to the pass's result: each
// side's corner and a relimitation that finishes the side; then the
// band's checks, the result solid `made` and the pass's faces (none to
// finish).
void script_corners_to_result(const Records& r, int32_t edge, int32_t n, int32_t made) {
  for (int side = 1; side <= 2; ++side) {
    script_corner_side(r, edge, n);
    kov::topo::script("isfrel", {0, 0, {0, 0}, {}});
  }
  kov::topo::script("isfnet", {});
  kov::topo::script("isvvol", {0, 0, {0}, {}});
  kov::topo::script("isfmarq", {});
  kov::topo::script("isw000", {0, 0, {made}, {}});
  kov::topo::script("istenb", {0, 0, {0}, {}});
}

// The host's answers for the pass of one edge e of an open chain: the
// limiting faces merged, the chain's ends, the caps at both ends and its
// own, the band search finding the candidate on e and the edge `across`
// it, then the corners and the result `made` as above.
void script_edge_pass(const Records& r, int32_t e, int32_t across, int32_t candidate, int32_t made) {
  kov::topo::script("istsf3", {});
  kov::topo::script("istsf3", {});
  kov::topo::script("istf19", {});
  kov::topo::script("istf19", {});
  kov::topo::script("isgrof", {0, 0, {}, {0.25}});
  kov::topo::script("isfrolx", {});
  for (int k = 0; k < 3; ++k) kov::topo::script("isfcfh", {0, 0, {0, 0}, {}});
  kov::topo::script("isfrct", {0, 0, {77}, {}});
  kov::topo::script("istvuv", {0, 0, {}, {0, 1, 0, 1, 0, 0, 0, 0}});
  kov::topo::script("istvuv", {0, 0, {}, {0, 1, 0, 1, 0, 0, 0, 0}});
  kov::topo::script("islt01", {0, 0, {0, 0}, {}});
  kov::topo::script("ytvalis", {0, 0, {0, 0, 0}, {}});
  kov::topo::script("ytvalis", {0, 0, {0, 0, 0}, {}});
  kov::topo::script("isgwbf", {0, 0, {1, candidate, 0, 0, 0, 0, 0, 0, 0}, {}});
  kov::topo::script("istarn", {0, 0, {1, e, across}, {}});
  kov::topo::script("isfcbt", {0, 0, std::vector<int32_t>(63, 0), {}});
  kov::topo::script("isfcbt", {0, 0, std::vector<int32_t>(63, 0), {}});
  kov::topo::script("ytkfco", {});
  script_corners_to_result(r, e, 2, made);
}

// A constant-radius (0.25) fillet of the edges, asked as an edge fillet
// of kind 2 (operation code 100) through opfixc.
void edge_fillet(int32_t solid, const int32_t* edges, int32_t n, int32_t* result, int32_t* status) {
  int32_t handle[4] = {};
  double* items = nullptr;
  const int32_t none = 0, option = 201;
  const double radius = 0.25;
  ASSERT_EQ(ctffec(edges, &n, nullptr, &none, &radius, &option, &items, handle, status), 0);
  kov::store<int32_t>(items + 3, 0, 100);
  testing::internal::CaptureStdout();
  opfixc(&solid, items, result, status);
  testing::internal::GetCapturedStdout();
  detes(&handle[0]);
}

TEST_F(FilletOperation, TritangentFilletEndToEnd) {
  const int32_t ids[3] = {fx0, fy0, fz0};
  const Records r = records_of(solid, ids);
  kov::topo::journal_counts() = {};
  const int before = kov::test::pool_blocks(1);
  const int32_t candidate = m.id(m.plane({0, 0, 0}, {1, 1, 0}, {0, 1, 1}));
  const int32_t made = m.id(m.cube().volume);
  tables_before += kov::test::pool_blocks(1) - before;
  // The walk's one triple finds the candidate with the first convexity.
  kov::topo::script("isfwct", {});
  kov::topo::script("isfrct", {0, 0, {0}, {}});
  for (int k = 0; k < 3; ++k) kov::topo::script("istvuv", {0, 0, {}, {0, 1, 0, 1, 0, 0, 0, 0}});
  kov::topo::script("isgwtg", {0, 0, {1, 1, 2, 3, 4, 5, 6, candidate, 0}, {}});
  kov::topo::script("istarn", {0, 0, {1, r.first_edge[0], r.first_edge[1], r.first_edge[2]}, {}});
  kov::topo::script("isfcbt", {0, 0, std::vector<int32_t>(63, 0), {}});
  kov::topo::script("isfcbt", {0, 0, std::vector<int32_t>(63, 0), {}});
  kov::topo::script("ytkfco", {});
  script_corners_to_result(r, r.first_edge[0], 3, made);
  kov::topo::script("ytfcmm", {});
  int32_t result = 0, status = -1;
  testing::internal::CaptureStdout();
  AddFilletTriTangent(solid, fx0, fy0, fz0, &result, &status);
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(status, 0);
  EXPECT_EQ(result, made);
  // One pass committed, its result loaded again and that reload dropped;
  // the follow-up copies freed.
  passes_committed(2, 1);
  for (const auto& copy : feat::follow_up_block().copies) EXPECT_EQ(copy[0], 0);
  EXPECT_EQ(journal_code(), 0);
  EXPECT_EQ(kov::topo::scripted_calls(),
            (Calls{"isfwct", "ytkfco", "isfrct", "istvuv", "istvuv", "istvuv", "isgwtg", "istarn", "isfcbt", "isfcbt",
                   "ytkfco", "isfdaf", "isfcbt", "isfdaf", "isfcbt", "isffsr", "isffsr", "isfdaf", "isfdaf", "isfrel",
                   "ytkfco", "isfdaf", "isfcbt", "isfdaf", "isfcbt", "isffsr", "isffsr", "isfdaf", "isfdaf", "isfrel",
                   "isfnet", "isvvol", "isfmarq", "isw000", "istenb", "ytfcmm"}));
  // One pass of the three faces: the group (0, 1, 0); a walk of three
  // faces has no chain and its limits are -999 at both ends.
  auto& calls = kov::topo::fillet_calls();
  EXPECT_EQ(calls["isfwct"], (std::vector<std::vector<int32_t>>{{1, 0, 0}}));
  ASSERT_EQ(calls["isfrel"].size(), 2u);
  for (const auto& rel : calls["isfrel"])
    EXPECT_EQ(std::vector<int32_t>(rel.begin(), rel.begin() + 4), (std::vector<int32_t>{0, -999, -999, 0}));
  EXPECT_EQ(calls["isw000"][0][0], 0);
}

TEST_F(FilletOperation, EdgeFilletOfOneEdgeEndToEnd) {
  const int32_t ids[3] = {fx0, fy0, fz0};
  const Records r = records_of(solid, ids);
  // The edge between x = 0 and y = 0: the edge record of x = 0's first
  // edge is taken, and the band search finds the candidate on it.
  int32_t journal = 0, st = 0, edge_id = 0, e = 0, pe = 0;
  istini();
  istcha(&solid, &journal, &st);
  e = r.first_edge[0];
  pe = feat::get(blk::kEdge, e, feat::edge_at::kPartner);
  edge_id = feat::get(blk::kEdge, e, feat::edge_at::kId);
  const int32_t across = feat::get(blk::kEdge, pe, feat::edge_at::kFace);
  const int32_t across_edge = feat::get(blk::kLoop, feat::get(blk::kFace, across, feat::face_at::kLoop), feat::loop_at::kEdge);
  istdel();
  kov::topo::journal_counts() = {};
  const int before = kov::test::pool_blocks(1);
  const int32_t candidate = m.id(m.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 1}));
  const int32_t made = m.id(m.cube().volume);
  tables_before += kov::test::pool_blocks(1) - before;
  kov::topo::script("isfwct", {});
  script_edge_pass(r, e, across_edge, candidate, made);
  for (int k = 0; k < 2; ++k) kov::topo::script("istesc0", {0, 0, {0}, {}});
  kov::topo::script("ytfcmm", {});
  int32_t result = 0, status = 0;
  edge_fillet(solid, &edge_id, 1, &result, &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(result, made);
  EXPECT_EQ(kov::topo::journal_counts().committed, 1);
  EXPECT_EQ(kov::topo::journal_counts().dropped, 1);
  EXPECT_EQ(kov::topo::scripted_calls(),
            (Calls{"isfwct", "istsf3", "istsf3", "istf19", "istf19", "isgrof", "isfrolx", "ytkfco", "isfcfh", "isfcfh",
                   "isfcfh", "isfrct", "istvuv", "istvuv", "islt01", "ytvalis", "ytvalis", "isgwbf", "istarn", "isfcbt",
                   "isfcbt", "ytkfco", "isfdaf", "isfcbt", "isfdaf", "isfcbt", "isffsr", "isffsr", "isfdaf", "isfdaf",
                   "isfrel", "ytkfco", "isfdaf", "isfcbt", "isfdaf", "isfcbt", "isffsr", "isffsr", "isfdaf", "isfdaf",
                   "isfrel", "isfnet", "isvvol", "isfmarq", "isw000", "istenb", "istesc0", "istesc0", "ytfcmm"}));
  // The range of the group (its one edge and its fourth array), the ends of
  // the open chain, the relimitation of each side along the chain.
  auto& calls = kov::topo::fillet_calls();
  EXPECT_EQ(calls["isfwct"], (std::vector<std::vector<int32_t>>{{1, e, 0}}));
  EXPECT_EQ(calls["istf19"], (std::vector<std::vector<int32_t>>{{e, pe, 1, 0}, {e, pe, 2, 0}}));
  ASSERT_EQ(calls["isfrel"].size(), 2u);
  const auto& rel1 = calls["isfrel"][0];
  const auto& rel2 = calls["isfrel"][1];
  EXPECT_EQ(std::vector<int32_t>(rel1.begin(), rel1.begin() + 4), (std::vector<int32_t>{1, 0, 0, 0}));
  EXPECT_EQ((std::vector<int32_t>{rel1[6], rel2[6], rel1[9], rel1[10], rel2[9], rel2[10]}),
            (std::vector<int32_t>{1, 0, 1, 0, 0, 1}));
  EXPECT_EQ(calls["isw000"], (std::vector<std::vector<int32_t>>{{0, rel1[8], 1}}));
  journal_balanced(2, "one pass");
}

// The three edges that meet at the cube's corner (0, 0, 0), filleted in
// one operation: each edge is a group of its own (three edges meet at the
// corner point, so no two chain), one pass a group, each committed and
// its solid loaded again; the host's answers are those of one edge each
// time, the pass writing the solid it was given.
class ThreeEdges : public FilletOperation {
 protected:
  Records r;
  int32_t edges[3] = {}, ids_of[3] = {}, across[3] = {}, partners[3] = {}, candidate = 0;
  void SetUp() override {
    FilletOperation::SetUp();
    const int32_t ids[3] = {fx0, fy0, fz0};
    r = records_of(solid, ids);
    int32_t journal = 0, st = 0;
    istini();
    istcha(&solid, &journal, &st);
    const int32_t fx = kov::test::face_record_of(fx0), fy = kov::test::face_record_of(fy0),
                  fz = kov::test::face_record_of(fz0);
    const int32_t found[3] = {kov::test::edge_between(fx, fy), kov::test::edge_between(fx, fz),
                              kov::test::edge_between(fy, fz)};
    std::copy(found, found + 3, edges);
    for (int k = 0; k < 3; ++k) {
      ASSERT_NE(edges[k], 0);
      EXPECT_EQ(feat::get<int16_t>(blk::kEdge, edges[k], feat::edge_at::kConvexity), 1) << "a convex edge";
      ids_of[k] = feat::get(blk::kEdge, edges[k], feat::edge_at::kId);
      partners[k] = feat::get(blk::kEdge, edges[k], feat::edge_at::kPartner);
      const int32_t face = feat::get(blk::kEdge, partners[k], feat::edge_at::kFace);
      across[k] = feat::get(blk::kLoop, feat::get(blk::kFace, face, feat::face_at::kLoop), feat::loop_at::kEdge);
    }
    istdel();
    kov::topo::journal_counts() = {};
    const int before = kov::test::pool_blocks(1);
    candidate = m.id(m.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 1}));
    tables_before += kov::test::pool_blocks(1) - before;
    kov::topo::script("isfwct", {});
    for (int k = 0; k < 3; ++k) {
      const int32_t e = edges[k];
      if (k > 0) {
        // The two ends of the group done before: no edge to register again.
        for (int c = 0; c < (k == 1 ? 2 : 1); ++c) kov::topo::script("istfse", {0, 0, {0, 0, 0}, {}});
        kov::topo::script("isfwct", {});
      }
      script_edge_pass(r, e, across[k], candidate, solid);
      // The followers of the edges saved before the pass: the filleted edge
      // is gone, the others are themselves.
      for (int g = k; g < 3; ++g)
        for (int c = 0; c < 2; ++c) {
          kov::topo::script("istesc0", {0, 0, {g == k ? 0 : 1}, {}});
          if (g != k) kov::topo::script("istesc1", {0, 0, {1, ids_of[g]}, {}});
        }
    }
    kov::topo::script("ytfcmm", {});
  }
};

TEST_F(ThreeEdges, ThreeEdgesAtACornerEndToEnd) {
  int32_t result = 0, status = 0;
  edge_fillet(solid, ids_of, 3, &result, &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(result, solid);
  // Three passes, each committed and its solid loaded again.
  passes_committed(4, 3);
  // Group after group, each the range of its one edge, its chain's two
  // ends, both sides relimited, the result written.
  auto& calls = kov::topo::fillet_calls();
  using Words = std::vector<std::vector<int32_t>>;
  EXPECT_EQ(calls["isfwct"], (Words{{1, edges[0], 0}, {1, edges[1], 0}, {1, edges[2], 0}}));
  Words ends;
  for (int k = 0; k < 3; ++k)
    for (int32_t end : {1, 2}) ends.push_back({edges[k], partners[k], end, 0});
  EXPECT_EQ(calls["istf19"], ends);
  EXPECT_EQ(calls["isfrel"].size(), 6u);
  EXPECT_EQ(calls["isw000"].size(), 3u);
  // Every answer given was asked for: no group ran short or long.
  kov::topo::Answer left;
  for (const char* routine : {"isfwct", "istfse", "istesc0", "istesc1", "isfrel", "isw000", "ytfcmm"})
    EXPECT_FALSE(kov::topo::next_answer(routine, &left)) << routine;
  EXPECT_EQ(journal_code(), 0);
  // The follow-up tables were saved before the journal was opened and
  // their copies freed at the end.
  for (const auto& copy : feat::follow_up_block().copies) EXPECT_EQ(copy[0], 0);
}

// One pass fails where its result is written (the first, second or
// third): the passes committed before stay committed, nothing is dropped,
// the journal is closed as often as it was opened, the follow-up table
// holds what it held before the call and its copies are freed, the status
// is the failing write's at the computation's step; the result is the
// solid the earlier passes answered (here the input solid, which is not
// erased), 0 when the first pass fails.
class ThreeEdgesFailing : public ThreeEdges, public ::testing::WithParamInterface<int> {};

TEST_P(ThreeEdgesFailing, AFailingPassEndsTheOperation) {
  const int failing = GetParam();
  std::vector<kov::topo::Answer> written;
  kov::topo::Answer a;
  while (kov::topo::next_answer("isw000", &a)) written.push_back(a);
  ASSERT_EQ(written.size(), 3u);
  written[static_cast<std::size_t>(failing - 1)] = {1, 256, {}, {}};
  for (const auto& w : written) kov::topo::script("isw000", w);
  // A follow-up table with content.
  feat::FollowUpBlock& block = feat::follow_up_block();
  int32_t* t1 = block.tables[0];
  const int before = kov::test::pool_blocks(1);
  int32_t kind = t1[4], capacity = 3, index = 0, handle = 0;
  ASSERT_EQ(altes(data, &kind, &capacity, &index, &handle), 0);
  t1[0] = handle, t1[1] = index - 1, t1[2] = capacity, t1[3] = 2;
  const double held[6] = {1, 2, 3, 4, 5, 6};
  std::memcpy(&data[index - 1], held, sizeof held);
  const int table_blocks = kov::test::pool_blocks(1) - before;
  tables_before += table_blocks;
  int32_t result = -1, status = 0;
  kov::test::traces().clear();
  edge_fillet(solid, ids_of, 3, &result, &status);
  EXPECT_EQ(status, 256);
  EXPECT_TRUE(traced(21, "OPFIXC  "));
  EXPECT_EQ(result, failing == 1 ? 0 : solid);
  const auto& c = kov::topo::journal_counts();
  EXPECT_EQ(c.committed, failing - 1);
  EXPECT_EQ(c.dropped, 0);
  journal_balanced(failing, "the passes before reloaded");
  for (const auto& copy : block.copies) EXPECT_EQ(copy[0], 0);
  EXPECT_EQ(t1[2], capacity);
  EXPECT_EQ(t1[3], 2);
  double after[6] = {};
  std::memcpy(after, &data[t1[1]], sizeof after);
  EXPECT_EQ(std::vector<double>(after, after + 6), std::vector<double>(held, held + 6));
  EXPECT_EQ(kov::topo::fillet_calls()["isfwct"].size(), static_cast<std::size_t>(failing));
  detes(&t1[0]);
  t1[1] = t1[2] = t1[3] = 0;
  tables_before -= table_blocks;
}

INSTANTIATE_TEST_SUITE_P(EachPass, ThreeEdgesFailing, ::testing::Values(1, 2, 3));

// The relaxation loop run by itself in the journal for a face-face band
// between x = 0 and y = 0.
class RelaxationLoop : public FilletOperation {
 protected:
  Records r;
  int32_t candidate = 0, journal = 0;
  int inside = 0;  // the work tables live while the journal is open
  void SetUp() override {
    FilletOperation::SetUp();
    const int32_t ids[3] = {fx0, fy0, fz0};
    r = records_of(solid, ids);
    const int before = kov::test::pool_blocks(1);
    candidate = m.id(m.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 1}));
    tables_before += kov::test::pool_blocks(1) - before;
    int32_t status = 0;
    ASSERT_EQ(istini(), 0);
    ASSERT_EQ(istcha(&solid, &journal, &status), 0);
    inside = kov::test::pool_blocks(1);
    kov::topo::finish_log() = {};
  }
  void TearDown() override {
    EXPECT_EQ(kov::test::pool_blocks(1), inside) << "the loop's tables freed";
    EXPECT_EQ(istdel(), 0);
    FilletOperation::TearDown();
  }
  // The branch's full search: a candidate at the first convexity, none at
  // the second.
  void script_band_found() const {
    using kov::topo::script;
    script("ytkfco", {});
    script("isfrct", {0, 0, {0}, {}});
    for (int c = 0; c < 2; ++c) script("istvuv", {0, 0, {}, {0, 1, 0, 1, 0, 0, 0, 0}});
    script("islt01", {0, 0, {0, 0}, {}});
    for (int c = 0; c < 2; ++c) script("ytvalis", {0, 0, {0, 0, 0}, {}});
    script("isgwbf", {0, 0, {1, candidate, 0, 0, 0, 0, 0, 0, 0}, {}});
    script("istarn", {0, 0, {1, r.first_edge[0], r.first_edge[1]}, {}});
    script("isfcbt", {0, 0, std::vector<int32_t>(63, 0), {}});
    script("isfcbt", {0, 0, std::vector<int32_t>(63, 0), {}});
    script_no_band();
  }
  int32_t run(int32_t* status) {
    const int32_t n1 = 1, n2 = 1, n3 = 0, chain = 0;
    const int32_t faces1[1] = {kov::test::face_record_of(fx0)}, faces2[1] = {kov::test::face_record_of(fy0)};
    const int32_t faces3[1] = {0}, c1[1] = {0}, c2[1] = {0};
    int32_t start = 0, end = 0, closed = 0, orientation = 2, band = 0, seed = 0;
    int32_t law[8] = {1, 0, 0, 0, 0, 0, 0, 0};
    return isfrlx(&n1, faces1, &n2, faces2, &n3, faces3, &chain, c1, c2, &start, &end, &closed, law, &orientation,
                  &band, &seed, status);
  }
};

// The relimitation asks, turn after turn, for the end of side 1 to be
// extended: the corner is resolved again after each extension, and the
// fifth request fails with status 23 (step 25).
TEST_F(RelaxationLoop, AFifthExtensionOfASideFails) {
  using kov::topo::script;
  script_band_found();
  const int kTurns = 5;
  for (int t = 1; t <= kTurns; ++t) {
    // The corner of side 1: an edge corner whose vertex no fillet edge
    // reaches, at both ends of the member.
    script_corner_side(r, r.first_edge[0], 2);
    // The relimitation of side 1 asks for an extension.
    script("isfrel", {0, 0, {1, 0}, {}});
    if (t < kTurns) {
      // The extension at the side's end face: no boundary edge to carry on.
      script("isfdaf", {0, 0, {0, 0, 0, 0}, {}});
      script("isfrad", {0, 0, {}, {0.25}});
    }
  }
  int32_t status = 0;
  EXPECT_EQ(run(&status), 1);
  EXPECT_EQ(status, 23);
  EXPECT_TRUE(traced(25 + 100 * 23, "ISFRLX  "));
  // Five relimitations of side 1 alone, four extensions between them.
  auto& calls = kov::topo::fillet_calls();
  ASSERT_EQ(calls["isfrel"].size(), static_cast<std::size_t>(kTurns));
  for (const auto& rel : calls["isfrel"]) EXPECT_EQ((std::vector<int32_t>{rel[9], rel[10]}), (std::vector<int32_t>{1, 0}));
  const auto& made = kov::topo::scripted_calls();
  EXPECT_EQ(std::count(made.begin(), made.end(), "isfrad"), kTurns - 1);
  kov::topo::Answer left;
  for (const char* routine : {"isfrel", "isfrad", "isfdaf", "isfcbt", "ytkfco"})
    EXPECT_FALSE(kov::topo::next_answer(routine, &left)) << routine;
}

// The first search with the previous result keeps answering that there is
// no band: each time the full search finds it again, its side 1 is
// extended and the band is complete, so the loop looks for it once more.
// The ninth such answer ends the loop with status 500 (step 13); every
// band found on the way keeps its volume and shell records in the tables.
TEST_F(RelaxationLoop, NineRetriesOfTheBandSearchEndTheLoop) {
  const int32_t volumes_before = feat::count_of(blk::kVolume);
  using kov::topo::script;
  constexpr int kFinds = 9;  // full searches that find the band
  for (int cycle = 0; cycle <= kFinds; ++cycle) {
    if (cycle > 0) {
      // The search with the previous result: no candidate at either
      // convexity.
      script("ytkfco", {});
      for (int c = 0; c < 2; ++c) script_no_band();
    }
    if (cycle == kFinds) break;
    script_band_found();
    // Side 1: its corner, a relimitation asking for an extension, the
    // extension along one boundary edge, then the end test, which takes
    // the band's face off it: the band is complete.
    script_corner_side(r, r.first_edge[0], 2);
    script("isfrel", {0, 0, {1, 0}, {}});
    script("isfdaf", {0, 0, {r.first_edge[0], 0, 0, 0}, {}});
    script("isfrad", {0, 0, {}, {0.25}});
    script("isgeva", {0, 0, {}, {0, 0, 0, 0, 0, 1}});
    script("isgeva", {0, 0, {}, {0, 0, 0}});
    script("istf20", {});
    script("isfdaf", {0, 0, {0, 0, 0, 0}, {}});
  }
  kov::test::traces().clear();
  int32_t status = 0;
  EXPECT_EQ(run(&status), 1);
  EXPECT_EQ(status, 500);
  EXPECT_TRUE(traced(13 + 100 * 500, "ISFRLX  "));
  // Nine searches answered that there was no band, nine full searches
  // found it and the loop went no further.
  const auto& t = kov::test::traces();
  EXPECT_EQ(std::count(t.begin(), t.end(), std::make_pair(8 + 100 * 500, std::string("ISFC00;"))), kFinds);
  auto& calls = kov::topo::fillet_calls();
  EXPECT_EQ(calls["isfrel"].size(), static_cast<std::size_t>(kFinds));
  EXPECT_EQ(kov::topo::finish_log().extensions.size(), static_cast<std::size_t>(kFinds));
  kov::topo::Answer left;
  for (const char* routine : {"ytkfco", "isfrct", "isgwbf", "istarn", "isfcbt", "isfrel", "isfdaf", "isfrad",
                              "isgeva", "istf20"})
    EXPECT_FALSE(kov::topo::next_answer(routine, &left)) << routine;
  // More bands than the fixed volume area holds, each with its volume and
  // shell records.
  EXPECT_GE(feat::count_of(blk::kVolume), volumes_before + kFinds);
  EXPECT_GE(feat::count_of(blk::kShell), 1 + kFinds);
  for (int32_t v = volumes_before + 1; v <= feat::count_of(blk::kVolume); ++v)
    EXPECT_NE(feat::get(blk::kVolume, v, feat::volume_at::kShell), 0) << "volume " << v;
  EXPECT_EQ(feat::get(blk::kVolume, 1, feat::volume_at::kId), solid) << "the solid's own volume record kept";
}

// ------------------------------------------------ the cross corner

class CrossCorner : public FilletOperation {
 protected:
  int32_t journal = 0, crossed = 0, a = 0, b = 0, c = 0, d = 0;
  const int32_t orientation = 1;
  void SetUp() override {
    FilletOperation::SetUp();
    ASSERT_EQ(istini(), 0);
    int32_t status = 0;
    ASSERT_EQ(istcha(&solid, &journal, &status), 0);
    crossed = face_record(fz0);
    // Two boundary edges of the crossed face meeting at a vertex, and the
    // neighbours the corner face would join.
    a = edge_between(crossed, face_record(fx0));
    b = edge_between(crossed, face_record(fy0));
    c = edge_between(face_record(fx0), face_record(fy0));
    d = feat::get(blk::kEdge, c, feat::edge_at::kPartner);
    ASSERT_TRUE(a && b && c && d);
    const int32_t v = feat::get(blk::kEdge, a, feat::edge_at::kStart);
    ASSERT_EQ(isfctce(&a, &b, &crossed, &c, &d, &v, &v, &v, &v, &status), 0);
  }
  void TearDown() override {
    const int32_t free_it = 9;
    int32_t count = 0, status = 0;
    isfctc(&free_it, &count, &status);
    EXPECT_EQ(istdel(), 0);
    FilletOperation::TearDown();
  }
  static int32_t face_record(int32_t id) { return kov::test::face_record_of(id); }
  static int32_t edge_between(int32_t f, int32_t g) { return kov::test::edge_between(f, g); }
  int32_t run(int32_t* status) {
    const int32_t position = 1;
    int32_t band = 1;
    return isfcrc(&position, &band, &orientation, status);
  }
};

TEST_F(CrossCorner, TheCrossedFaceAndTheCurvesMustAllowTheCorner) {
  const int16_t turned = feat::get<int16_t>(blk::kFace, crossed, feat::face_at::kOrientation);
  struct Case {
    const char* what;
    int32_t kind, sign;
    std::vector<int32_t> meet;  // the intersections' answer; empty: not reached
    int32_t step, status;
  };
  const std::vector<Case> cases = {
      {"a support the corner cannot cut", 2, turned, {}, 4, 57},
      {"the support turned against the band", 1, -turned, {}, 5, 57},
      {"curves that do not meet", 3, turned, {0}, 7, 57},
      {"a hundred and no intersection", 1, turned, {100}, 7, 57},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    kov::topo::clear_script();
    kov::topo::fillet_calls().clear();
    kov::test::traces().clear();
    kov::topo::script("istvuv", {0, 0, {}, {0, 1, 0, 1, 0, 0, 0, 0}});
    kov::topo::script("ysizs1", {0, 0, {k.kind, k.sign}, {}});
    if (!k.meet.empty()) kov::topo::script("isgwxa", {0, 0, k.meet, {}});
    int32_t status = 0;
    EXPECT_EQ(run(&status), 1);
    EXPECT_EQ(status, k.status);
    EXPECT_TRUE(traced(k.step + 100 * k.status, "ISFCRC  "));
    // The journal's error names the crossed face.
    int32_t code = 0, value = 0, count = 0, list[16] = {}, st = 0;
    double reals[3] = {};
    char text[35];
    ASSERT_EQ(isterr(&code, text, &value, reals, &count, list, &st, 35), 0);
    EXPECT_EQ(code, 38);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(list[0], fz0);
  }
  // The curves of a and b were intersected between their end values.
  const auto& x = kov::topo::fillet_calls()["isgwxa"];
  ASSERT_EQ(x.size(), 1u);
  EXPECT_EQ(x[0][0], feat::get(blk::kEdge, a, feat::edge_at::kCurve));
  EXPECT_EQ(x[0][3], feat::get(blk::kEdge, b, feat::edge_at::kCurve));
  EXPECT_EQ(x[0][6], 10);
}

TEST_F(CrossCorner, TheChosenIntersectionIsCarriedToThePartners) {
  const int16_t turned = feat::get<int16_t>(blk::kFace, crossed, feat::face_at::kOrientation);
  const int32_t pa = feat::get(blk::kEdge, a, feat::edge_at::kPartner);
  const int32_t pb = feat::get(blk::kEdge, b, feat::edge_at::kPartner);
  // Two intersections, the library chooses the second; its value on a is
  // -2 (carried with the flag); no corner face comes of it.
  kov::topo::script("istvuv", {0, 0, {}, {0, 1, 0, 1, 0, 0, 0, 0}});
  kov::topo::script("ysizs1", {0, 0, {1, turned}, {}});
  kov::topo::script("isgwxa", {0, 0, {102, 11, 21, -2, 22}, {}});
  kov::topo::script("istbry", {0, 0, {2}, {}});
  kov::topo::script("isgmto", {0, 0, {31}, {0, 0, 0}});
  kov::topo::script("isgmto", {0, 0, {32}, {0, 0, 0}});
  kov::topo::script("isfcfh", {0, 0, {0, 0}, {}});
  script_no_candidate();
  const int32_t vertices = feat::count_of(blk::kVertex);
  int32_t status = 0;
  EXPECT_EQ(run(&status), 1);
  const auto& to = kov::topo::fillet_calls()["isgmto"];
  ASSERT_EQ(to.size(), 2u);
  EXPECT_EQ(to[0], (std::vector<int32_t>{feat::get(blk::kEdge, a, feat::edge_at::kCurve),
                                         feat::get(blk::kEdge, pa, feat::edge_at::kCurve), -2, 1}));
  EXPECT_EQ(to[1], (std::vector<int32_t>{feat::get(blk::kEdge, b, feat::edge_at::kCurve),
                                         feat::get(blk::kEdge, pb, feat::edge_at::kCurve), 22, 0}));
  // The limit vertex of the corner: on the partner of a, at the carried
  // value, a ring of one.
  ASSERT_EQ(feat::count_of(blk::kVertex), vertices + 1);
  EXPECT_EQ(feat::get(blk::kVertex, vertices + 1, feat::vertex_at::kEdge), pa);
  EXPECT_EQ(feat::get(blk::kVertex, vertices + 1, feat::vertex_at::kRing), vertices + 1);
  EXPECT_EQ(feat::get(blk::kVertex, vertices + 1, feat::vertex_at::kPoint), 31);
  // No corner face between the faces across a and b.
  EXPECT_TRUE(status == 499 || status == 57) << status;
}

TEST_F(CrossCorner, ABandMeetingAnEdgeWithoutItsBoundaryEdgeFails) {
  // The band's boundaries are edges (kind 2) but the end has no boundary
  // edge: no corner can be resolved there, which is a failure with a status.
  kov::topo::script("ytkfco", {});
  kov::topo::script("isfdaf", {0, 0, {0, 0, 0, 0}, {}});
  const int32_t band = 1, seed = 0, side = 1, retry = 0, end_mode = 2, unread = 0;
  const int32_t R[3] = {2, 2, 0}, P[3] = {a, b, 0};
  int32_t law[8] = {1, 0, 0, 0, 0, 0, 0, 0}, lists[2] = {0, 0};
  int32_t start = 7, end = 8, closed = 0, done = -1, words[4] = {-1, -1, -1, -1}, status = 0;
  EXPECT_EQ(isfchd(&band, &seed, &side, &retry, &orientation, R, P, &unread, law, &end_mode, &unread, &unread, &unread,
                   &unread, &lists[0], &lists[1], &start, &end, &closed, &done, &words[0], &words[1], &words[2],
                   &words[3], &status),
            1);
  EXPECT_EQ(status, 161);
  EXPECT_TRUE(traced(16 + 100 * 161, "ISFCHD;"));
  EXPECT_EQ(std::vector<int32_t>(words, words + 4), (std::vector<int32_t>{0, 0, 0, 0}));
  EXPECT_EQ((std::vector<int32_t>{start, end}), (std::vector<int32_t>{7, 8}));
}

// End mode 4: three boundaries of which the third is absent. Both sides'
// corner records are asked for three boundaries, the third of kind 5 with
// value 1 and no edge; the first two are the partners of the band's
// boundary edges with the kinds and values the branch left.
TEST_F(CrossCorner, EndMode4AsksForAnAbsentThirdBoundary) {
  kov::topo::script("ytkfco", {});
  for (int k = 1; k <= 2; ++k) kov::topo::script("isfdaf", {0, 0, {a, b, 0, 0}, {}});
  kov::topo::script("isfcbt", {0, 0, std::vector<int32_t>(63, 0), {}});
  kov::topo::script("isfcbt", {1, 186, {}, {}});  // the second side's records refused
  const int32_t band = 1, seed = 0, side = 1, retry = 0, end_mode = 4, unread = 0;
  const int32_t R[3] = {2, 2, 0}, P[3] = {41, 42, 0};
  int32_t law[8] = {1, 0, 0, 0, 0, 0, 0, 0}, lists[2] = {0, 0};
  int32_t start = 0, end = 0, closed = 0, done = -1, words[4] = {}, status = 0;
  EXPECT_EQ(isfchd(&band, &seed, &side, &retry, &orientation, R, P, &unread, law, &end_mode, &unread, &unread, &unread,
                   &unread, &lists[0], &lists[1], &start, &end, &closed, &done, &words[0], &words[1], &words[2],
                   &words[3], &status),
            1);
  EXPECT_EQ(status, 186);
  EXPECT_TRUE(traced(6 + 100 * 186, "ISFCHD;"));
  const int32_t pa = feat::get(blk::kEdge, a, feat::edge_at::kPartner);
  const int32_t pb = feat::get(blk::kEdge, b, feat::edge_at::kPartner);
  EXPECT_EQ(kov::topo::fillet_calls()["isfcbt"],
            (std::vector<std::vector<int32_t>>{{3, 1, 2, 41, pa, 2, 42, pb, 5, 1, 0},
                                               {3, 2, 2, 41, pa, 2, 42, pb, 5, 1, 0}}));
}

}  // namespace
