// The shell: its request record read into the per-face and thickness
// tables and its refusals, the layer correspondence and the copies of the
// solid's topology, on the exact unit cube.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "cdbtable.h"
#include "enclosed_volume.h"
#include "feature_records.h"
#include "features_internal.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovchecking.h"
#include "kovevaluation.h"
#include "kovfeatures.h"
#include "kovfixtures.h"
#include "kovlxsystem.h"
#include "kovmaths_core.h"
#include "kovmaths_tables.h"
#include "kovtopology.h"
#include "kovtopology_draft.h"
#include "kovtopology_shell.h"
#include "poolcount.h"
#include "shell_request.h"
#include "shell_internal.h"
#include "worktables_count.h"
#include "toposcript.h"
#define KOV_TRACEHOOK_READER
#include "tracehook.h"

namespace {

using Request = kov::test::ShellRequest;

using kov::test::work_tables;

class Shell : public ::testing::Test {
 protected:
  kov::fx::Model m;
  kov::fx::Solid cube;
  int32_t solid = 0;
  std::vector<int32_t> faces;  // identifiers
  int tables_before = 0;
  int32_t tables[15] = {};
  // The result table: identifiers in `data`, freed by TearDown.
  int32_t result_desc[5] = {0, 0, 0, 0, 2};
  void SetUp() override {
    kov::test::start_fillet_test(m);
    kov::test::traces().clear();
    cube = m.cube();
    solid = m.id(cube.volume);
    for (int32_t f : cube.faces) faces.push_back(m.id(f));
    kov::topo::journal_counts() = {};
    tables_before = work_tables();
  }
  void TearDown() override {
    if (result_desc[0] != 0) detes(&result_desc[0]);
    EXPECT_EQ(work_tables(), tables_before) << "a work table was left";
    EXPECT_EQ(istini(), 0) << "a journal was left open";
    EXPECT_EQ(istdel(), 0);
    EXPECT_TRUE(kov::fx::verify().empty());
  }
  int32_t run(const Request& r, int32_t commit, int32_t* status) {
    const int32_t edge_option = 0, pass = -1;
    return yshell(r.w.data(), &solid, &commit, &edge_option, &pass, tables, data, result_desc, status);
  }
  // The request run to its end uncommitted, nothing scripted, the journal
  // opened and closed once: the one volume of the result (its element),
  // of that many faces, closed, consistent and outward; 0 and a failure
  // otherwise.
  int32_t shelled(const Request& r, std::size_t faces) {
    kov::topo::clear_script();
    kov::topo::journal_counts() = {};
    int32_t status = 0, answer = -1;
    const int32_t mode = 0;
    EXPECT_EQ(run(r, 0, &status), 0) << status << kov::test::trace_dump();
    EXPECT_EQ(kov::topo::scripted_calls(), std::vector<std::string>{}) << "nothing is answered from a script";
    EXPECT_EQ(kov::topo::journal_counts().opened, 1);
    EXPECT_EQ(kov::topo::journal_counts().closed, 1);
    EXPECT_EQ(result_desc[3], 1);
    if (result_desc[3] != 1) return 0;
    const int32_t v = kov::cdb::number_of(kov::load<int32_t>(data, 4u * static_cast<std::size_t>(result_desc[1] - 1)));
    EXPECT_NE(v, 0);
    if (v == 0) return 0;
    EXPECT_EQ(kov::cdb::find(v)->sons.size(), faces);
    EXPECT_EQ(tstvol(&v, &mode, &answer, &status), 0) << status;
    EXPECT_EQ(answer, 0) << "closed, consistent and outward";
    return v;
  }
};

TEST_F(Shell, AModeOutsideZeroToThreeIsRefusedBeforeAnyJournal) {
  for (int32_t mode : {4, -1}) {
    kov::test::traces().clear();
    int32_t status = 0;
    EXPECT_EQ(run(Request(mode, {}, {{1, 0.1, 0.0, faces}}), 0, &status), 1);
    EXPECT_EQ(status, 161);
    EXPECT_TRUE(kov::test::traced(26, "YSHELL  "));
  }
  EXPECT_EQ(kov::topo::journal_counts().opened, 0);
}

TEST_F(Shell, RequestRefusalsCloseTheJournalOnceAndFreeTheTables) {
  struct Case {
    const char* what;
    Request request;
    int32_t status, step;
  };
  std::vector<int32_t> five(faces.begin(), faces.begin() + 5);
  const Case cases[] = {
      {"equal values of two layers", Request(0, {}, {{3, 2.0, 2.0, faces}}), 257, 5},
      {"a face in no group", Request(3, {}, {{1, 0.1, 0.0, five}}), 89, 6},
      {"every face removed", Request(3, faces, {{1, 0.1, 0.0, {}}}), 262, 25},
  };
  for (const Case& c : cases) {
    kov::test::traces().clear();
    kov::topo::journal_counts() = {};
    int32_t status = 0;
    EXPECT_EQ(run(c.request, -1, &status), 1) << c.what;
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_TRUE(kov::test::traced(c.step, "YSHELL  ")) << c.what;
    EXPECT_EQ(kov::topo::journal_counts().opened, 1) << c.what;
    EXPECT_EQ(kov::topo::journal_counts().closed, 1) << c.what;
    EXPECT_EQ(kov::topo::journal_counts().committed, 0) << c.what;
    EXPECT_EQ(work_tables(), tables_before) << c.what;
  }
}

TEST_F(Shell, TwoLayerValuesInEitherOrderAreAcceptedWhenTheyDiffer) {
  int32_t status = 0;
  // 3.0 then 1.0: taken as 1.0 and 3.0; the request goes past its checks
  // and through the offset topology and geometry (the faces' boxes on their
  // planes computed by the topology library) to its result.
  EXPECT_EQ(run(Request(0, {}, {{3, 3.0, 1.0, faces}}), 0, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(kov::test::traced(5, "YSHELL  "));
  EXPECT_FALSE(kov::test::traced(6, "YSHELL  "));
  EXPECT_EQ(kov::topo::journal_counts().opened, 1);
  EXPECT_EQ(kov::topo::journal_counts().closed, 1);
}

TEST_F(Shell, TheCallerTablesOfTheSkinModeAreClearedAndFreedOnFailure) {
  for (int32_t& w : tables) w = 7;
  int32_t status = 0;
  EXPECT_EQ(run(Request(2, {}, {{1, 0.1, 0.0, {faces[0]}}}), 0, &status), 1);
  EXPECT_EQ(status, 89);
  for (int32_t w : tables) EXPECT_EQ(w, 0);
}

namespace feat = kov::feat;
namespace blk = kov::feat::blk;

// The cube loaded into an open journal, with a per-face table giving every
// face thickness index 1 in each layer.
class ShellCopies : public Shell {
 protected:
  std::vector<int32_t> per_face;
  // The fixture cylinder, whose edges carry their curves in the side's
  // parameters as the topology library gives them, loaded and copied into
  // one layer (thickness index 1 for
  // every face); its edge count before the copy and the signed-thickness
  // rows of the copies (index 1, the first edge's support, side code 2, no
  // group).
  void copy_cylinder(int32_t* E0, std::vector<int32_t>* signs) {
    const kov::fx::Solid cyl = m.cylinder(1.0, 2.0);
    solid = m.id(cyl.volume);
    ASSERT_EQ(istini(), 0);
    int32_t number = 0, status = 0;
    ASSERT_EQ(istcha(&solid, &number, &status), 0);
    *E0 = feat::count_of(blk::kEdge);
    const int32_t F0 = 3, one = 1, none = 0;
    for (int32_t f = 1; f <= F0; ++f) per_face.insert(per_face.end(), {1, 0, f});
    const int32_t sides[1] = {1};
    const double thickness[2] = {0.1, 0.1};
    ASSERT_EQ(shltop(&one, sides, &none, &none, thickness, &F0, per_face.data(), &status), 0) << status;
    ASSERT_EQ(feat::count_of(blk::kFace), 2 * F0);
    for (int32_t f = F0 + 1; f <= 2 * F0; ++f) {
      const int32_t e = feat::get(blk::kLoop, feat::get(blk::kFace, f, feat::face_at::kLoop), feat::loop_at::kEdge);
      signs->insert(signs->end(), {1, feat::get(blk::kEdge, e, feat::edge_at::kSupport), 2, 0});
    }
  }
  void load(int32_t layers) {
    ASSERT_EQ(istini(), 0);
    int32_t number = 0, status = 0;
    ASSERT_EQ(istcha(&solid, &number, &status), 0);
    for (int32_t l = 1; l <= layers; ++l)
      for (int32_t f = 1; f <= 6; ++f) per_face.insert(per_face.end(), {1, 0, f});
  }
  void TearDown() override {
    EXPECT_EQ(istdel(), 0);
    Shell::TearDown();
  }
  int32_t shltop_(int32_t layers, const int32_t* sides, int32_t* status) {
    const double thickness[2] = {0.1, 0.1};
    const int32_t none = 0, F = 6;
    return shltop(&layers, sides, &none, &none, thickness, &F, per_face.data(), status);
  }
  static std::vector<unsigned char> bytes(int32_t kind) {
    const int32_t n = feat::count_of(kind);
    const auto* a = feat::record(kind, 1);
    return std::vector<unsigned char>(a, a + static_cast<std::size_t>(n * blk::kRecordBytes[kind - 1]));
  }
};

TEST_F(ShellCopies, OneLayerCopiesTheCubeIntoASecondVolumeOfSixNewFaces) {
  load(1);
  const int32_t sides[1] = {1};
  int32_t status = 0;
  ASSERT_EQ(shltop_(1, sides, &status), 0) << status;
  EXPECT_EQ(feat::count_of(blk::kFace), 12);
  EXPECT_EQ(feat::count_of(blk::kVolume), 2);
  EXPECT_EQ(feat::count_of(blk::kEdge), 48);
  EXPECT_EQ(feat::count_of(blk::kVertex), 96);
  for (int32_t f = 7; f <= 12; ++f) {
    EXPECT_EQ(feat::get<int16_t>(blk::kFace, f, feat::face_at::kMark), 2) << f;
    EXPECT_EQ(feat::get<int16_t>(blk::kFace, f, feat::face_at::kState), 7) << f;
    // Every face moves: the copy is new and remembers its base face.
    EXPECT_EQ(feat::get(blk::kFace, f, feat::face_at::kId), 0) << f;
    EXPECT_EQ(feat::get(blk::kFace, f, feat::face_at::kOldId), feat::get(blk::kFace, f - 6, feat::face_at::kId));
    EXPECT_EQ(feat::get(blk::kFace, f, feat::face_at::kShell), 2) << f;
  }
  // The new volume's shell holds the copies in order; it derives from the cube.
  EXPECT_EQ(feat::get(blk::kVolume, 2, feat::volume_at::kId), 0);
  EXPECT_EQ(feat::get(blk::kVolume, 2, feat::volume_at::kOldId), solid);
  EXPECT_EQ(feat::get(blk::kVolume, 2, feat::volume_at::kShell), 2);
  EXPECT_EQ(feat::get(blk::kShell, 2, feat::shell_at::kFace), 7);
  // Every copied edge is recomputed, its curve cleared (sharp) and its
  // sense doubled; every copied vertex lost its point.
  for (int32_t e = 25; e <= 48; ++e) {
    EXPECT_EQ(feat::get<int16_t>(blk::kEdge, e, feat::edge_at::kState), 2) << e;
    EXPECT_EQ(feat::get(blk::kEdge, e, feat::edge_at::kCurve), 0) << e;
    EXPECT_EQ(std::abs(feat::get<int16_t>(blk::kEdge, e, feat::edge_at::kSense)), 2) << e;
    EXPECT_EQ(feat::get(blk::kEdge, e, feat::edge_at::kPartner), feat::get(blk::kEdge, e - 24, feat::edge_at::kPartner) + 24);
  }
  for (int32_t v = 49; v <= 96; ++v) EXPECT_EQ(feat::get(blk::kVertex, v, feat::vertex_at::kPoint), 0) << v;
  // The layer correspondence.
  struct Q {
    int32_t kind, record, wanted, answer;
  };
  for (const Q& q : {Q{6, 8, 0, 2}, Q{6, 2, 1, 8}, Q{6, 3, 0, 3}, Q{3, 30, 0, 6}, Q{3, 6, 1, 30}, Q{1, 50, 0, 2},
                     Q{7, 2, 1, 2}, Q{4, 1, 0, 0}}) {
    const int32_t zero = 0;
    int32_t unique = 0;
    EXPECT_EQ(shlcnv(&q.kind, &q.record, &q.wanted, &zero, &unique), q.answer) << q.kind << " " << q.record;
    EXPECT_EQ(unique, 1);
  }
}

TEST_F(ShellCopies, TwoLayersTurnTheInnerCopyAndGiveOneVolumeOfTwoShells) {
  load(2);
  const int32_t sides[2] = {-1, 1};
  int32_t status = 0;
  ASSERT_EQ(shltop_(2, sides, &status), 0) << status;
  EXPECT_EQ(feat::count_of(blk::kFace), 18);
  EXPECT_EQ(feat::count_of(blk::kVolume), 2);
  EXPECT_EQ(feat::get<int16_t>(blk::kVolume, 2, feat::volume_at::kShells), 2);
  for (int32_t f = 7; f <= 18; ++f) {
    EXPECT_EQ(feat::get<int16_t>(blk::kFace, f, feat::face_at::kMark), f <= 12 ? 1 : 2) << f;
    EXPECT_EQ(feat::get<int16_t>(blk::kFace, f, feat::face_at::kOrientation),
              (f <= 12 ? -1 : 1) * feat::get<int16_t>(blk::kFace, (f - 1) % 6 + 1, feat::face_at::kOrientation))
        << f;
  }
  // The outer copy (layer 2) fills the volume's first shell, the inner one its second.
  const int32_t s = feat::get(blk::kVolume, 2, feat::volume_at::kShell);
  EXPECT_EQ(feat::get(blk::kShell, s, feat::shell_at::kFace), 13);
  EXPECT_EQ(feat::get(blk::kShell, feat::get(blk::kShell, s, feat::shell_at::kNext), feat::shell_at::kFace), 7);
  // Turning a copy inside out negates its loop and edge senses together:
  // a vertex still stands for the base vertex at the same end of its edge.
  const int32_t kind = 1, v = 24 * 2 + 1, zero = 0, base = feat::get(blk::kEdge, 1, feat::edge_at::kStart);
  int32_t unique = 0;
  EXPECT_EQ(shlcnv(&kind, &v, &zero, &zero, &unique), base);
}

TEST_F(ShellCopies, TurningARangeInsideOutTwiceRestoresIt) {
  load(1);
  const int32_t sides[1] = {1};
  int32_t status = 0;
  ASSERT_EQ(shltop_(1, sides, &status), 0);
  const auto faces0 = bytes(blk::kFace), loops0 = bytes(blk::kLoop), edges0 = bytes(blk::kEdge);
  const int32_t a = 7, b = 12;
  ASSERT_EQ(shlipi(&a, &b, &status), 0);
  EXPECT_NE(bytes(blk::kEdge), edges0);
  EXPECT_EQ(feat::get<int16_t>(blk::kFace, 7, feat::face_at::kOrientation),
            -feat::get<int16_t>(blk::kFace, 1, feat::face_at::kOrientation));
  ASSERT_EQ(shlipi(&a, &b, &status), 0);
  EXPECT_EQ(bytes(blk::kFace), faces0);
  EXPECT_EQ(bytes(blk::kLoop), loops0);
  EXPECT_EQ(bytes(blk::kEdge), edges0);
  const int32_t beyond = 13;
  EXPECT_EQ(shlipi(&a, &beyond, &status), 1);
  EXPECT_EQ(status, 161);
}

TEST_F(ShellCopies, AFaceTurnedAgainstItsSideTakesTheOppositeThicknessMadeOnce) {
  load(1);
  const int32_t sides[1] = {1};
  int32_t status = 0;
  ASSERT_EQ(shltop_(1, sides, &status), 0);
  // Two copies turned against the layer's side, the others along it.
  for (int32_t f = 7; f <= 12; ++f)
    feat::put<int16_t>(blk::kFace, f, feat::face_at::kOrientation, static_cast<int16_t>(f == 7 || f == 9 ? -1 : 1));
  int32_t thickness[5] = {0, 0, 0, 0, 3};
  const int32_t one = 1, zero = 0;
  ASSERT_EQ(sorall(data, thickness, &one, &zero, &status), 0);
  feat::set_item_at(data, thickness, 1, 0.1);
  thickness[3] = 1;
  std::vector<int32_t> signs(4 * 6, 99);
  const int32_t layers = 1, F0 = 6;
  EXPECT_EQ(shlipf(&layers, &F0, sides, per_face.data(), signs.data(), data, thickness, &status), 0);
  ASSERT_EQ(thickness[3], 2);
  EXPECT_EQ(feat::item_at(data, thickness, 2), -0.1);
  for (int32_t f = 7; f <= 12; ++f) {
    const int32_t* w = &signs[4 * (f - 7)];
    EXPECT_EQ(w[0], f == 7 || f == 9 ? 2 : 1) << f;
    EXPECT_EQ(w[1], feat::get(blk::kEdge, feat::get(blk::kLoop, feat::get(blk::kFace, f, feat::face_at::kLoop),
                                                     feat::loop_at::kEdge),
                              feat::edge_at::kSupport));
    EXPECT_EQ(w[2], 2) << f;
    EXPECT_EQ(w[3], 0) << f;
  }
  detes(&thickness[0]);
}

// A work table in `data` of elements of `per` 4-byte integers (kind 2 for
// one, -12 for three) holding these values.
struct IntTable {
  int32_t d[5] = {0, 0, 0, 0, 2};
  IntTable(std::initializer_list<int32_t> values, int32_t per = 1) {
    d[4] = per == 1 ? 2 : -4 * per;
    const int32_t n = std::max<int32_t>(1, static_cast<int32_t>(values.size()) / per), zero = 0;
    int32_t status = 0;
    EXPECT_EQ(sorall(data, d, &n, &zero, &status), 0);
    int32_t k = 0;
    for (int32_t v : values) kov::store<int32_t>(data, 4u * static_cast<std::size_t>(per * d[1] + k++), v);
    d[3] = static_cast<int32_t>(values.size()) / per;
  }
  ~IntTable() {
    if (d[0] != 0) detes(&d[0]);
  }
};

TEST_F(ShellCopies, ARefusedNewVolumeIsReportedByWhereItsFirstNewEdgeMeetsTheReports) {
  load(1);
  const int32_t sides[1] = {1};
  int32_t status = 0;
  ASSERT_EQ(shltop_(1, sides, &status), 0);
  // The first new edge of volume 2 is edge 25, the copy of edge 1; its
  // start stands for the base vertex 1.
  const int32_t vertex = feat::get(blk::kEdge, 1, feat::edge_at::kStart);
  const int32_t edge1 = kov::cdb::number_of(feat::get(blk::kEdge, 1, feat::edge_at::kId));
  struct Case {
    const char* what;
    bool in1, in4, in5;
    int32_t message;
  };
  for (const Case& c : {Case{"in no report", false, false, false, 4932}, Case{"among the vertices of table 1", true, false, false, 1018},
                        Case{"not found (table 4)", false, true, false, 4925},
                        Case{"solved (table 5) before table 1", true, false, true, 4930}}) {
    IntTable r1(c.in1 ? std::initializer_list<int32_t>{vertex} : std::initializer_list<int32_t>{}), r2({}), r3({}),
        r4(c.in4 ? std::initializer_list<int32_t>{vertex} : std::initializer_list<int32_t>{}),
        r5(c.in5 ? std::initializer_list<int32_t>{vertex} : std::initializer_list<int32_t>{});
    kov::topo::fillet_calls().clear();
    kov::test::traces().clear();
    const int32_t v = 2;
    status = 3999;
    EXPECT_EQ(shleet(&v, r1.d, r2.d, r3.d, r4.d, r5.d, &status), 1) << c.what;
    EXPECT_EQ(status, 161) << c.what;
    EXPECT_TRUE(kov::test::traced(161004, "SHLEET  ")) << c.what;
    const auto& calls = kov::topo::fillet_calls()["torgrz"];
    ASSERT_EQ(calls.size(), 1u) << c.what;
    EXPECT_EQ(calls[0][0], c.message) << c.what;
    ASSERT_GE(calls[0].size(), 4u);
    EXPECT_EQ(calls[0][2], 1);
    EXPECT_EQ(calls[0][3], edge1) << c.what;
  }
  // A volume whose entities all have their elements keeps the incoming status.
  const int32_t v = 1;
  IntTable r({});
  status = 3999;
  EXPECT_EQ(shleet(&v, r.d, r.d, r.d, r.d, r.d, &status), 0);
  EXPECT_EQ(status, 3999);
}

TEST_F(Shell, BorderEdgesWithoutInitialEdgeAreOnlyTracedNotFollowed) {
  IntTable borders({2});
  IntTable pairs({-3, 9, 1, 5, 6, 1}, 3);
  kov::topo::clear_follow_ups();
  int32_t status = 0;
  EXPECT_EQ(istblo(borders.d, pairs.d, &status), 0);
  EXPECT_TRUE(kov::test::traced(-9, "NEW-EGDE-BORD NON SUIVIE DANS GSSOSK;"));
  ASSERT_EQ(kov::topo::follow_ups().size(), 1u);
  const auto& f = kov::topo::follow_ups()[0];
  EXPECT_EQ(std::vector<int32_t>(f.begin(), f.begin() + 6), (std::vector<int32_t>{0, 32, 0, 11, 1, 3}));
  EXPECT_EQ(f[6], 6);
  EXPECT_EQ(f.back(), 5);
}

TEST_F(ShellCopies, TheThickenedFaceCheckMarksMovedFacesAndTheirNeighboursOnce) {
  load(1);
  const int32_t sides[1] = {1};
  int32_t status = 0;
  ASSERT_EQ(shltop_(1, sides, &status), 0);
  const int32_t F = 6, layers = 1;
  struct Case {
    std::vector<int32_t> moved;  // base faces of positive thickness
    int32_t marked;
  };
  for (const Case& c : {Case{{}, 0}, Case{{1}, 5}, Case{{1, 2}, 6}, Case{{1, 2, 3, 4, 5, 6}, 6}}) {
    for (int32_t f = 1; f <= 6; ++f)
      per_face[3 * (f - 1)] = std::find(c.moved.begin(), c.moved.end(), f) != c.moved.end() ? 1 : 0;
    int32_t marked = -1;
    EXPECT_EQ(isthkv(&F, &layers, per_face.data(), &marked, &status), 0);
    EXPECT_EQ(marked, c.marked) << c.moved.size();
    int32_t on = 0;
    for (int32_t f = 1; f <= 12; ++f) on += feat::get<int16_t>(blk::kFace, f, feat::face_at::kMark);
    EXPECT_EQ(on, c.marked);
  }
  // The check of a one-layer shell, code -28 as 28; other codes do nothing.
  for (int32_t f = 1; f <= 12; ++f) feat::put<int16_t>(blk::kFace, f, feat::face_at::kMark, 9);
  const int32_t other = 1014, one_layer = -28;
  EXPECT_EQ(shlvfd(&other, &F, &layers, per_face.data(), &status), 0);
  EXPECT_EQ(feat::get<int16_t>(blk::kFace, 7, feat::face_at::kMark), 9);
  EXPECT_EQ(shlvfd(&one_layer, &F, &layers, per_face.data(), &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(feat::get<int16_t>(blk::kFace, 7, feat::face_at::kMark), 1);
  const int32_t two = 2;
  int32_t marked = 0;
  EXPECT_EQ(isthkv(&F, &two, per_face.data(), &marked, &status), 1);
  EXPECT_EQ(status, 161);
}

TEST_F(Shell, TheSkinShellRefusesCallerTablesInUseBeforeReadingTheSkin) {
  int32_t t1[5] = {0, 0, 0, 1, 2}, t2[5] = {0, 0, 0, 0, -12}, t3[5] = {0, 0, 0, 0, -24};
  const int32_t nothing = 0, option = 0;
  const double thickness = 0.1;
  int32_t result = -5, status = 0;
  EXPECT_EQ(shlski(&nothing, &thickness, &option, &result, t1, t2, t3, &status), 0);
  EXPECT_EQ(status, 89);
  EXPECT_TRUE(kov::test::traced(1, "SHLSKI; "));
  EXPECT_EQ(result, -5);
}

TEST_F(Shell, TheSkinShellRunsAnUncommittedShellOfEveryFaceAndFreesItsTables) {
  int32_t skin = 0, status = 0;
  const int32_t n = static_cast<int32_t>(cube.faces.size());
  ASSERT_EQ(defski(&n, cube.faces.data(), &skin, &status), 0);
  tables_before = work_tables();
  const int32_t id = m.id(skin), option = 1;
  int32_t t1[5] = {0, 0, 0, 0, 2}, t2[5] = {0, 0, 0, 0, -12}, t3[5] = {0, 0, 0, 0, -24};
  const double thickness = 0.1;
  int32_t result = -5;
  EXPECT_EQ(shlski(&id, &thickness, &option, &result, t1, t2, t3, &status), 0);
  // Every face found in the one group: the request passes its checks and
  // the offset geometry to the shell's volume; a closed skin leaves no
  // boundary loop, edge or corner.
  EXPECT_EQ(status, 0);
  int32_t volume = 0, st = 0;
  ASSERT_EQ(giucnz(&result, &volume, &st), 0);
  EXPECT_EQ(kov::cdb::find(volume)->type, kov::topo::kVolume);
  EXPECT_EQ(t1[3], 0);
  EXPECT_EQ(t2[3], 0);
  EXPECT_EQ(t3[3], 0);
  EXPECT_EQ(kov::topo::journal_counts().committed, 0);
  EXPECT_EQ(kov::topo::journal_counts().closed, 1);
  for (int32_t w : t1) EXPECT_EQ(w, w == 2 ? 2 : 0);
}

TEST_F(Shell, AFaceBothRemovedAndInAGroupIsRemoved) {
  int32_t status = 0;
  // The top face is listed among the removed faces and in the group: it
  // is removed, so the layer copies go on to the side faces along it.
  EXPECT_EQ(run(Request(3, {faces[5]}, {{1, 0.1, 0.0, faces}}), 0, &status), 1);
  EXPECT_TRUE(kov::test::traced(8, "SHLTOP; "));
  EXPECT_TRUE(kov::test::traced(9, "YSHELL  "));
  EXPECT_EQ(kov::topo::journal_counts().closed, 1);
}

}  // namespace

namespace {

TEST_F(Shell, AOneLayerShellOfTheCubeGivesTheCubeGrownByTheWall) {
  // Each copied face is its own offset group on its plane; the topology
  // library gives the boxes of the faces on their planes.
  int32_t status = 0;
  ASSERT_EQ(run(Request(3, {}, {{1, 0.1, 0.0, faces}}), 0, &status), 0) << status << kov::test::trace_dump();
  EXPECT_EQ(kov::topo::scripted_calls(), std::vector<std::string>{}) << "nothing is answered from a script";
  // The new volume alone, which supersedes the loaded cube; nothing
  // committed, the journal opened and closed once.
  ASSERT_EQ(result_desc[3], 1);
  const int32_t second = kov::load<int32_t>(data, 4u * static_cast<std::size_t>(result_desc[1] - 1));
  EXPECT_NE(second, solid);
  const int32_t grown = kov::cdb::number_of(second), mode = 0;
  ASSERT_NE(grown, 0);
  EXPECT_EQ(static_cast<int32_t>(kov::cdb::find(grown)->sons.size()), 6);
  int32_t answer = -1;
  ASSERT_EQ(tstvol(&grown, &mode, &answer, &status), 0);
  EXPECT_EQ(answer, 0);
  float box[6] = {};
  ASSERT_EQ(volvol(&grown, box, &status), 0);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(box[2 * k], -0.1f, 1e-6) << k;
    EXPECT_NEAR(box[2 * k + 1], 1.1f, 1e-6) << k;
  }
  EXPECT_EQ(kov::topo::journal_counts().opened, 1);
  EXPECT_EQ(kov::topo::journal_counts().closed, 1);
  EXPECT_EQ(kov::topo::journal_counts().committed, 0);
}

}  // namespace

namespace {

// The face of the cube on the plane z = 1.
int32_t top_face(const kov::fx::Solid& cube) {
  for (std::size_t k = 0; k < cube.faces.size(); ++k) {
    int32_t address = 0, length = 0;
    const int32_t two = 2, plane = cube.surfaces[k];
    if (adres1(&plane, &two, &address, &length) != 0) continue;
    double a = 0, b = 0, c = 0, d = 0;
    eqcarp(kov::shw::record(address), &a, &b, &c, &d);
    if (std::fabs(a) < 1e-12 && std::fabs(b) < 1e-12 && std::fabs(c + d) < 1e-12) return cube.faces[k];
  }
  return 0;
}

// The cube shelled with a wall of 0.1 and its top face removed: the two
// layers (the cube itself and its offset) joined by one side face on the
// top's plane, a ring between the two copies of the top's loop. Inside,
// the box of the cube less a hole of 0.8 by 0.8 by 0.9; outside, the box
// of 1.2 by 1.2 by 1.1 less the cube.
TEST_F(Shell, AnOpenBoxIsTheCubeAndItsOffsetJoinedAlongTheRemovedTop) {
  struct Case {
    double first, second, volume, low, high;
  } cases[] = {{-0.1, 0.0, 1 - 0.8 * 0.8 * 0.9, 0.0, 1.0}, {0.0, 0.1, 1.2 * 1.2 * 1.1 - 1, -0.1, 1.1}};
  for (const Case& c : cases) {
    // A cube of its own for each case.
    if (c.first != cases[0].first) {
      cube = m.cube();
      solid = m.id(cube.volume);
      faces.clear();
      for (int32_t f : cube.faces) faces.push_back(m.id(f));
    }
    const int32_t top = m.id(top_face(cube));
    ASSERT_NE(top, 0);
    std::vector<int32_t> kept;
    for (int32_t f : faces)
      if (f != top) kept.push_back(f);
    // The topology library gives the boxes of the faces on their planes
    // (five walls in each layer and the side face). The volume is measured
    // over the faces and by the volume integration.
    kov::topo::clear_script();
    kov::topo::journal_counts() = {};
    int32_t status = 0;
    ASSERT_EQ(run(Request(0, {top}, {{3, c.first, c.second, kept}}), 0, &status), 0) << status << kov::test::trace_dump();
    EXPECT_EQ(kov::topo::scripted_calls(), std::vector<std::string>{}) << "nothing is answered from a script";
    // The shell alone, which supersedes the loaded cube.
    ASSERT_EQ(result_desc[3], 1);
    const int32_t id = kov::load<int32_t>(data, 4u * static_cast<std::size_t>(result_desc[1] - 1));
    const int32_t box_solid = kov::cdb::number_of(id), mode = 0;
    ASSERT_NE(box_solid, 0);
    EXPECT_EQ(static_cast<int32_t>(kov::cdb::find(box_solid)->sons.size()), 11);
    int32_t answer = -1;
    ASSERT_EQ(tstvol(&box_solid, &mode, &answer, &status), 0);
    EXPECT_EQ(answer, 0) << "closed, consistent and outward";
    EXPECT_NEAR(kov::test::enclosed_volume(box_solid), c.volume, 1e-12) << c.first;
    {
      // Its record of shells and its edges' curves on the faces' planes:
      // the volume integration measures it, centred on the cube's axis.
      int32_t shells = 0, st = -1;
      const double value = 0.0;
      double r[20] = {};
      ASSERT_EQ(ansvo(&box_solid, &shells, &value, r, &st), 0) << st << kov::test::trace_dump();
      EXPECT_EQ(shells, 1);
      EXPECT_NEAR(r[1], c.volume, 1e-9) << c.first;
      EXPECT_NEAR(r[2], 0.5, 1e-9);
      EXPECT_NEAR(r[3], 0.5, 1e-9);
    }
    {
      // Held in boundary form as the one sub-volume of a solid, it gives
      // the solid's mass properties through the interface routine.
      const int32_t holder = kov::fx::polyhedral_box(m, {0, 0, 0}, {1, 1, 1});
      m.chain(kov::topo::kSubvolumeChain, holder, {box_solid});
      const int32_t one = 1, no = 0, context = 0, holder_id = m.id(holder);
      int32_t st = -1;
      ASSERT_EQ(sombrp(&holder, &one, &no, &st), 0);
      const double value = 1.0;
      ASSERT_EQ(gsdifv(&context, &holder_id, &value, &st), 0) << st << kov::test::trace_dump();
      EXPECT_EQ(st, 0);
      const double* mass = m.record(holder, 13);
      ASSERT_NE(mass, nullptr);
      EXPECT_NEAR(mass[1], c.volume, 1e-9) << c.first;
      EXPECT_NEAR(mass[2], 0.5, 1e-9);
      EXPECT_NEAR(mass[3], 0.5, 1e-9);
    }
    float box[6] = {};
    ASSERT_EQ(volvol(&box_solid, box, &status), 0);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(box[2 * k], c.low, 1e-6) << k;
    EXPECT_NEAR(box[1], c.high, 1e-6);
    EXPECT_NEAR(box[3], c.high, 1e-6);
    EXPECT_NEAR(box[5], 1.0, 1e-6);
    EXPECT_EQ(kov::topo::journal_counts().opened, 1);
    EXPECT_EQ(kov::topo::journal_counts().closed, 1);
    EXPECT_TRUE(kov::fx::verify().empty());
    detes(&result_desc[0]);
    result_desc[0] = result_desc[1] = result_desc[2] = result_desc[3] = 0;
  }
}

}  // namespace

namespace {

// A new volume whose vertices are left without point: the vertex records
// of the one ring still without point are reported, by the most serious
// kind met: a base vertex in report table 1 gives message 1018 with the
// elements of the ring's sharp edges and the ring's points (the points at
// the base edges' ends are the host's, scripted); the volume fails with
// 161.
TEST_F(ShellCopies, AVertexLeftWithoutPointIsReportedByItsMostSeriousKind) {
  load(1);
  const int32_t sides[1] = {1};
  int32_t status = 0;
  ASSERT_EQ(shltop_(1, sides, &status), 0);
  // Every vertex record of volume 2 takes a point but those of the copy of
  // vertex ring of edge 1's start.
  const int32_t vertex = feat::get(blk::kEdge, 1, feat::edge_at::kStart);
  const int32_t point = feat::get(blk::kVertex, vertex, feat::vertex_at::kPoint);
  std::vector<int32_t> ring;
  const int32_t copy = feat::get(blk::kEdge, 25, feat::edge_at::kStart);
  for (int32_t w = copy;;) {
    ring.push_back(w);
    w = feat::get(blk::kVertex, w, feat::vertex_at::kRing);
    if (w == copy) break;
  }
  for (int32_t w = 49; w <= 96; ++w)
    if (std::find(ring.begin(), ring.end(), w) == ring.end()) feat::put(blk::kVertex, w, feat::vertex_at::kPoint, point);
  for (std::size_t k = 0; k < ring.size(); ++k) kov::topo::script("isgeva", {0, 0, {}, {1.0, 2.0, 3.0}});
  std::vector<int32_t> classes(3 * 24, 1);
  struct Case {
    const char* what;
    bool in1;
    int32_t message, edges;
  };
  for (const Case& c : {Case{"a sharp corner of one layer", false, 1020, 3}, Case{"in table 1", true, 1018, 3}}) {
    IntTable r1(c.in1 ? std::initializer_list<int32_t>{vertex} : std::initializer_list<int32_t>{}), r2({}), r3({}),
        r4({}), r5({});
    for (std::size_t k = 0; !c.in1 && k < ring.size(); ++k) kov::topo::script("isgeva", {0, 0, {}, {1.0, 2.0, 3.0}});
    kov::topo::fillet_calls().clear();
    const int32_t v = 2;
    EXPECT_EQ(shleig(&v, r1.d, r2.d, r3.d, r4.d, r5.d, classes.data(), &status), 1) << c.what;
    EXPECT_EQ(status, 161) << c.what;
    const auto& calls = kov::topo::fillet_calls()["torgrz"];
    ASSERT_EQ(calls.size(), 1u) << c.what;
    EXPECT_EQ(calls[0][0], c.message) << c.what;
    EXPECT_EQ(calls[0][2], c.edges) << c.what;
  }
  kov::topo::Answer left;
  EXPECT_FALSE(kov::topo::next_answer("isgeva", &left)) << "a point was not asked for";
  // A volume record out of the table.
  IntTable r({});
  const int32_t none = 0;
  EXPECT_EQ(shleig(&none, r.d, r.d, r.d, r.d, r.d, classes.data(), &status), 1);
  EXPECT_EQ(status, 161);
  EXPECT_TRUE(kov::test::traced(1, "SHLEIG  "));
}

}  // namespace

namespace {

// Removed faces whose boundary mixes convex and concave edges cannot be
// joined by side faces: the boundary edges go to the journal's error
// words and the copies stop with 4929; two removed faces that share an
// edge are one group, their shared edge no boundary.
TEST_F(ShellCopies, ARemovedGroupWhoseBoundaryMixesConvexitiesIsRefused) {
  load(2);
  // Faces 1 and 2 share an edge of the cube.
  int32_t a = 1, b = 0;
  for (int32_t e = 1; e <= 24 && b == 0; ++e)
    if (feat::get(blk::kEdge, e, feat::edge_at::kFace) == a)
      b = feat::get(blk::kEdge, feat::get(blk::kEdge, e, feat::edge_at::kPartner), feat::edge_at::kFace);
  const int32_t pair[2] = {std::min(a, b), std::max(a, b)}, two = 2;
  int32_t status = 0;
  EXPECT_EQ(shlvvf(pair, &two, &status), 0);
  EXPECT_EQ(status, 0);
  // One boundary edge of face 1 turned concave.
  int32_t boundary = 0;
  for (int32_t e = 1; e <= 24 && boundary == 0; ++e)
    if (feat::get(blk::kEdge, e, feat::edge_at::kFace) == a &&
        feat::get(blk::kEdge, feat::get(blk::kEdge, e, feat::edge_at::kPartner), feat::edge_at::kFace) != b)
      boundary = e;
  ASSERT_NE(boundary, 0);
  feat::put<int16_t>(blk::kEdge, boundary, feat::edge_at::kConvexity, -1);
  EXPECT_EQ(shlvvf(pair, &two, &status), 1);
  EXPECT_EQ(status, 4);
  const int32_t one = 1, E0 = 24;
  EXPECT_EQ(shlbas(&a, &one, &E0, &status), 1);
  EXPECT_EQ(status, 4929);
  EXPECT_TRUE(kov::test::traced(4, "SHLVVF  "));
  EXPECT_TRUE(kov::test::traced(1, "SHLBAS  "));
  int32_t code = 0, value = 0, count = 0, list[16] = {}, st = 0;
  double reals[3] = {};
  char text[35];
  ASSERT_EQ(isterr(&code, text, &value, reals, &count, list, &st, 35), 0);
  EXPECT_EQ(code, 16);
  EXPECT_EQ(count, 4) << "the four boundary edges of face 1";
  feat::put<int16_t>(blk::kEdge, boundary, feat::edge_at::kConvexity, 1);
}

}  // namespace

namespace {

// The angle along the edges of the fixture cylinder between the outward
// normals of their faces, each taken with its sign: a quarter turn between
// the side and either disc, none across the seam, where the side meets
// itself (its offsets continue each other), a half turn when one use is
// turned; the distance changes nothing on these supports.
TEST_F(Shell, TheAngleAlongACylindersEdgesIsThatOfItsFacesOutwardNormals) {
  const kov::fx::Solid cyl = m.cylinder(1.0, 2.0);
  const auto& sons = kov::cdb::find(cyl.faces[2])->sons;
  ASSERT_EQ(sons.size(), 4u);
  const int32_t bottom = m.id(sons[0].son), seam = m.id(sons[1].son), top = m.id(sons[2].son);
  constexpr double kPi = 3.14159265358979323846;
  struct Case {
    const char* what;
    int32_t edge, sign1, sign2;
    double distance, angle;
    int32_t code;
  };
  for (const Case& c : {Case{"bottom circle", bottom, 1, 1, 0.0, kPi / 2, 1}, Case{"top circle", top, 1, 1, 0.1, kPi / 2, 1},
                        Case{"top circle, one use turned", top, -1, 1, 0.1, kPi / 2, 1},
                        Case{"seam", seam, 1, 1, 0.1, 0.0, 0}, Case{"seam, both turned", seam, -1, -1, 0.1, 0.0, 0},
                        Case{"seam, one use turned", seam, 1, -1, 0.0, kPi, 1}}) {
    double angle = -1.0;
    int32_t code = -1, status = -1;
    const double tol = 1e-3;
    ASSERT_EQ(shlmvi(&c.edge, &c.edge, &c.distance, &c.sign1, &c.sign2, &tol, &angle, &code, &status), 0) << c.what;
    EXPECT_EQ(status, 0) << c.what;
    EXPECT_NEAR(angle, c.angle, 1e-12) << c.what;
    EXPECT_EQ(code, c.code) << c.what;
  }
  EXPECT_EQ(kov::topo::scripted_calls(), std::vector<std::string>{}) << "nothing is answered from a script";
}

// The one-layer copy of the fixture cylinder classified: the copies of
// the two circles are sharp (class 1) with a quarter turn between the
// side and the disc, the seam's two uses smooth with offsets that continue
// each other (class 2, no angle); the curve codes follow from the curves
// the edges carry in the side's parameters.
TEST_F(ShellCopies, TheCopyOfACylinderIsClassifiedByTheAnglesOfItsFaces) {
  const kov::fx::Solid cyl = m.cylinder(1.0, 2.0);
  solid = m.id(cyl.volume);
  ASSERT_EQ(istini(), 0);
  int32_t number = 0, status = 0;
  ASSERT_EQ(istcha(&solid, &number, &status), 0);
  ASSERT_EQ(feat::count_of(blk::kFace), 3);
  const int32_t E0 = feat::count_of(blk::kEdge), F0 = 3, one = 1, none = 0;
  ASSERT_EQ(E0, 6);
  for (int32_t f = 1; f <= 3; ++f) per_face.insert(per_face.end(), {1, 0, f});
  const int32_t sides[1] = {1};
  const double thickness[2] = {0.1, 0.1};
  ASSERT_EQ(shltop(&one, sides, &none, &none, thickness, &F0, per_face.data(), &status), 0) << status;
  ASSERT_EQ(feat::count_of(blk::kEdge), 12);
  std::vector<int32_t> signs(4 * 3, 0), classes(3 * 6, 0);
  for (int32_t f = 0; f < 3; ++f) signs[4 * f] = 1;
  EXPECT_EQ(shlvif(&F0, &E0, signs.data(), thickness, classes.data(), &status), 0) << kov::test::trace_dump();
  EXPECT_EQ(status, 0);
  constexpr double kPi = 3.14159265358979323846;
  int smooth = 0, sharp = 0;
  for (int32_t e = 7; e <= 12; ++e) {
    // The seam: both uses on the one side face.
    const int32_t partner = feat::get(blk::kEdge, e, feat::edge_at::kPartner);
    const bool is_seam = feat::get(blk::kEdge, e, feat::edge_at::kFace) == feat::get(blk::kEdge, partner, feat::edge_at::kFace);
    const double angle = feat::get<double>(blk::kEdge, e, feat::edge_at::kAngle);
    if (is_seam) {
      ++smooth;
      EXPECT_EQ(classes[3 * (e - 7)], 2) << e;
      EXPECT_EQ(angle, 0.0) << e;
    } else {
      ++sharp;
      EXPECT_EQ(classes[3 * (e - 7)], 1) << e;
      EXPECT_NEAR(std::fabs(angle), kPi / 2, 1e-12) << e;
    }
  }
  EXPECT_EQ(smooth, 2);
  EXPECT_EQ(sharp, 4);
  EXPECT_EQ(kov::topo::scripted_calls(), std::vector<std::string>{}) << "nothing is answered from a script";
}

// The fixture cylinder of radius 1 and height 2 shelled with a wall of 0.1
// outside and its top disc removed: the cup around it, one volume of five
// faces (the cylinder's bottom and side turned inward, the outer bottom at
// -0.1, the outer side of radius 1.1 and the ring on the top's plane), of
// volume pi (1.21 x 2.1 - 2), nothing scripted, the journal opened and
// closed once.
TEST_F(Shell, ACylinderShelledOutwardWithItsTopRemovedIsTheCupAroundIt) {
  const kov::fx::Solid cyl = m.cylinder(1.0, 2.0);
  solid = m.id(cyl.volume);
  const int32_t top = m.id(cyl.faces[1]);
  const std::vector<int32_t> kept{m.id(cyl.faces[0]), m.id(cyl.faces[2])};
  const int32_t cup = shelled(Request(0, {top}, {{3, 0.0, 0.1, kept}}), 5);
  ASSERT_NE(cup, 0);
  const double pi = 3.14159265358979323846;
  int32_t shells = 0, st = -1;
  const double value = 0.0;
  double r[20] = {};
  ASSERT_EQ(ansvo(&cup, &shells, &value, r, &st), 0) << st << kov::test::trace_dump();
  EXPECT_NEAR(r[1], pi * (1.21 * 2.1 - 2.0), 1e-9);
  EXPECT_NEAR(r[2], 0.0, 1e-9);
  EXPECT_NEAR(r[3], 0.0, 1e-9);
  // Its centre on the axis: the moment of the outer cylinder less the
  // inner one's, over the volume.
  EXPECT_NEAR(r[4], (1.21 * 2.1 * 0.95 - 2.0) / (1.21 * 2.1 - 2.0), 1e-9);
  EXPECT_TRUE(kov::fx::verify().empty());
}

}  // namespace

namespace {

// A vertex of the shell's copy where exactly four new edges meet: the copy
// of the cube's edge 1 (k, class 1) and the edge beside it at its end (a)
// in one face, their partners in the other face, made partners of each
// other, the corner's ring cut down to their four records. The base
// curves' points and tangents, the meetings of the curves with the plane
// and the new points are the host's (scripted).
class ShellFourEdges : public ShellCopies {
 protected:
  int32_t k = 25, kp = 0, a = 0, b = 0;
  std::array<int32_t, 4> ring{};
  std::vector<int32_t> classes;
  void SetUp() override {
    ShellCopies::SetUp();
    load(1);
    const int32_t sides[1] = {1};
    int32_t status = 0;
    ASSERT_EQ(shltop_(1, sides, &status), 0);
    kp = feat::get(blk::kEdge, k, feat::edge_at::kPartner);
    const int16_t s = feat::get<int16_t>(blk::kEdge, k, feat::edge_at::kSense);
    // Where k runs into its end vertex, the edge after it starts there.
    const bool into_end = s > 0;
    a = feat::get(blk::kEdge, k, into_end ? feat::edge_at::kNext : feat::edge_at::kPrevious);
    b = feat::get(blk::kEdge, kp, into_end ? feat::edge_at::kPrevious : feat::edge_at::kNext);
    feat::put(blk::kEdge, a, feat::edge_at::kPartner, b);
    feat::put(blk::kEdge, b, feat::edge_at::kPartner, a);
    // The records of the four edges in the ring at k's end.
    const int32_t p = feat::get(blk::kEdge, k, feat::edge_at::kEnd);
    std::vector<int32_t> corner;
    for (int32_t x = p;;) {
      corner.push_back(x);
      x = feat::get(blk::kVertex, x, feat::vertex_at::kRing);
      if (x == p) break;
    }
    ASSERT_EQ(corner.size(), 6u);
    ring[0] = p;
    for (int i = 1; i < 4; ++i) {
      const int32_t e = std::array<int32_t, 4>{k, kp, a, b}[i];
      for (int32_t x : corner)
        if (feat::get(blk::kVertex, x, feat::vertex_at::kEdge) == e) ring[i] = x;
      ASSERT_NE(ring[i], 0) << i;
    }
    for (int i = 0; i < 4; ++i) feat::put(blk::kVertex, ring[i], feat::vertex_at::kRing, ring[(i + 1) % 4]);
    // The four edges have their elements (those of their base edges).
    for (int32_t e : {k, kp, a, b}) feat::put(blk::kEdge, e, feat::edge_at::kId, feat::get(blk::kEdge, e - 24, feat::edge_at::kId));
    classes.assign(3 * 24, 0);
    classes[3 * (k - 25)] = 1;
    kov::store<double>(topolo, static_cast<std::size_t>(blk::kAngle), 1e-9);
    kov::topo::clear_script();
    kov::test::traces().clear();
  }
  // The base tangents: k's and its partner's along x, a's and b's along
  // `turn` (negated where a's base edge meets the vertex at the same end
  // as k's, so that they continue each other when `turn` is x).
  void script_tangents(const std::array<double, 3>& turn) {
    auto end_of = [](int32_t e, int32_t v) {
      return feat::get(blk::kEdge, e - 24, feat::edge_at::kStart) == v - 48 ? 1 : 2;
    };
    const double flip = end_of(k, ring[0]) == end_of(a, ring[2]) ? -1.0 : 1.0;
    for (int i = 0; i < 4; ++i) {
      const double f = i < 2 ? 1.0 : flip;
      const std::array<double, 3> t = i < 2 ? std::array<double, 3>{1, 0, 0} : turn;
      kov::topo::script("isgeva", {0, 0, {}, {1, 0, 0, 2 * f * t[0], 2 * f * t[1], 2 * f * t[2]}});
    }
  }
  std::array<int32_t, 4> points() const {
    std::array<int32_t, 4> out{};
    for (int i = 0; i < 4; ++i) out[i] = feat::get(blk::kVertex, ring[i], feat::vertex_at::kPoint);
    return out;
  }
};

TEST_F(ShellFourEdges, PairsContinuingInTangentTakeTheirMeetingsWithTheMeanPlane) {
  script_tangents({1, 0, 0});
  std::array<int32_t, 4> made{};
  for (int i = 0; i < 4; ++i) {
    kov::topo::script("isglcz", {0, 0, {1, m.id(cube.surfaces[0])}, {0.0, 1.0}});
    // Two meetings: the far one first.
    kov::topo::script("wxplar", {0, 0, {2}, {0.2, 9, 9, 9, 0.5, 1, 0, 0}});
    made[i] = m.id(m.point({1, 0, 0}));
    kov::topo::script("isgwre", {0, 0, {made[i], 0}, {}});
    kov::topo::script("isgwla", {0, 0, {0}, {}});
  }
  int32_t status = -1;
  const int32_t B0 = 24;
  ASSERT_EQ(shlsv2(&B0, classes.data(), &status), 0) << kov::test::trace_dump();
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(kov::test::traced(0, "CONTINUITE EN TANGENCE;"));
  EXPECT_EQ(points(), made);
  EXPECT_EQ(kov::topo::fillet_calls()["istdso"].size(), 6u) << "every pair compared";
  EXPECT_FALSE(kov::topo::has_answer("wxplar"));
}

TEST_F(ShellFourEdges, AVertexIsLeftWithoutPointWhenItsEdgesDoNotContinueOrTheirMeetingsFail) {
  struct Case {
    const char* what;
    std::array<double, 3> turn;
    int edges_met;    // meetings answered before the failing one
    int32_t meetings; // of the failing edge
    int32_t arc;      // isgwla's answer on the last edge met
    bool far_apart;   // istdso finds a pair apart
    const char* trace;
  };
  for (const Case& c : {Case{"tangents across each other", {0, 1, 0}, 0, 0, 0, false, "DISCONTINUITE EN TANGENCE;"},
                        Case{"a curve missing the plane", {1, 0, 0}, 1, 0, 0, false, "NO INTERSECTION;"},
                        Case{"an arc refused", {1, 0, 0}, 2, 1, 1, false, "ARC KO"},
                        Case{"two points apart", {1, 0, 0}, 4, -1, 0, true, "ECART SUP A TOL1;"}}) {
    SCOPED_TRACE(c.what);
    kov::topo::clear_script();
    kov::test::traces().clear();
    for (int32_t v : ring) feat::put(blk::kVertex, v, feat::vertex_at::kPoint, 0);
    script_tangents(c.turn);
    const int n = c.edges_met + (c.meetings >= 0 && c.edges_met < 4 ? 1 : 0);
    for (int i = 0; i < n && std::string(c.trace) != "DISCONTINUITE EN TANGENCE;"; ++i) {
      const bool failing = i == c.edges_met;
      kov::topo::script("isglcz", {0, 0, {1, m.id(cube.surfaces[0])}, {0.0, 1.0}});
      kov::topo::script("wxplar", {0, 0, {failing ? c.meetings : 1}, {0.5, 1, 0, 0, 0.5, 1, 0, 0}});
      if (failing && c.meetings == 0) break;
      kov::topo::script("isgwre", {0, 0, {m.id(m.point({1, 0, 0})), 0}, {}});
      kov::topo::script("isgwla", {0, 0, {failing ? c.arc : 0}, {}});
    }
    if (c.far_apart) kov::topo::script("istdso", {0, 0, {2}, {1.0}});
    int32_t status = -1;
    const int32_t B0 = 24;
    ASSERT_EQ(shlsv2(&B0, classes.data(), &status), 0) << kov::test::trace_dump();
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(kov::test::traced(0, c.trace)) << kov::test::trace_dump();
    EXPECT_EQ(points(), (std::array<int32_t, 4>{})) << "the four points stay unset";
  }
}

TEST_F(ShellFourEdges, MoreThanTenMeetingsOrABrokenPairStopTheVertex) {
  script_tangents({1, 0, 0});
  kov::topo::script("isglcz", {0, 0, {1, m.id(cube.surfaces[0])}, {0.0, 1.0}});
  kov::topo::script("wxplar", {0, 0, {11}, std::vector<double>(40, 0.5)});
  int32_t status = 0;
  const int32_t B0 = 24;
  EXPECT_EQ(shlsv2(&B0, classes.data(), &status), 1);
  EXPECT_EQ(status, 161);
  EXPECT_TRUE(kov::test::traced(14, "SHLSV2; "));
  // a's partner is no longer the edge beside k's partner.
  kov::test::traces().clear();
  feat::put(blk::kEdge, a, feat::edge_at::kPartner, k);
  EXPECT_EQ(shlsv2(&B0, classes.data(), &status), 1);
  EXPECT_EQ(status, 161);
  EXPECT_TRUE(kov::test::traced(4, "SHLSV2; "));
  feat::put(blk::kEdge, a, feat::edge_at::kPartner, b);
}

}  // namespace

namespace {

// The fixture cylinder, whose edges carry their curves in the side's
// parameters as the topology library gives them (radius 1, height 2),
// shelled with a wall of 0.1 inside and its top removed: the open cup. The extension amounts across the circles and
// around the vertices, their limits and the side's box, the offsets, the
// work curves carried onto the offset side and the closing of the
// geometry phase are the stand-ins' (nothing scripted); the vertices where
// only a disc and the side meet have no three independent directions and
// are listed as not found, which is no failure. The result is one volume
// of five faces: the cylinder's bottom and side, the inner bottom at 0.1,
// the inner side of radius 0.9 and the ring on the top's plane; its volume
// is pi (2 - 0.81 x 1.9).
TEST_F(Shell, ACylinderWhoseEdgesCarryTheirSideCurvesIsShelledIntoAnOpenCup) {
  const kov::fx::Solid cyl = m.cylinder(1.0, 2.0);
  solid = m.id(cyl.volume);
  const int32_t top = m.id(cyl.faces[1]);
  const std::vector<int32_t> kept{m.id(cyl.faces[0]), m.id(cyl.faces[2])};
  const int32_t cup = shelled(Request(0, {top}, {{3, -0.1, 0.0, kept}}), 5);
  ASSERT_NE(cup, 0);
  for (const auto& w : kov::fx::verify()) ADD_FAILURE() << w;
  int32_t status = 0;
  float box[6] = {};
  ASSERT_EQ(volvol(&cup, box, &status), 0);
  EXPECT_NEAR(box[0], -1.0f, 1e-5);
  EXPECT_NEAR(box[1], 1.0f, 1e-5);
  EXPECT_NEAR(box[4], 0.0f, 1e-5);
  EXPECT_NEAR(box[5], 2.0f, 1e-5);
  // The faces' supports: the sides' radii and the planes' heights, and the
  // volume they bound.
  std::vector<double> radii, heights;
  for (const auto& son : kov::cdb::find(cup)->sons) {
    const int32_t support = kov::cdb::find(son.son)->support;
    int32_t address = 0, length = 0;
    const int32_t exact = 51, two = 2;
    if (adres1(&support, &exact, &address, &length) == 0) {
      const double* w = kov::shw::record(address);
      EXPECT_NEAR(w[7], w[8], 1e-12) << "a cylinder";
      radii.push_back(w[7]);
      continue;
    }
    ASSERT_EQ(adres1(&support, &two, &address, &length), 0);
    double a = 0, b = 0, c = 0, d = 0;
    eqcarp(kov::shw::record(address), &a, &b, &c, &d);
    EXPECT_NEAR(std::fabs(c), 1.0, 1e-12) << "a plane across the axis";
    heights.push_back(-d / c);
  }
  std::sort(radii.begin(), radii.end());
  std::sort(heights.begin(), heights.end());
  ASSERT_EQ(radii.size(), 2u);
  ASSERT_EQ(heights.size(), 3u);
  EXPECT_NEAR(radii[0], 0.9, 1e-12);
  EXPECT_NEAR(radii[1], 1.0, 1e-12);
  EXPECT_NEAR(heights[0], 0.0, 1e-12);
  EXPECT_NEAR(heights[1], 0.1, 1e-12);
  EXPECT_NEAR(heights[2], 2.0, 1e-12);
  const double pi = 3.14159265358979323846;
  const double volume = pi * radii[1] * radii[1] * (heights[2] - heights[0]) - pi * radii[0] * radii[0] * (heights[2] - heights[1]);
  EXPECT_NEAR(volume, pi * (2.0 - 0.81 * 1.9), 1e-9);
  // The volume integration reads the faces through their edges' curves on
  // the cylinders and planes: the same volume, its centre on the axis at
  // the height of the solid cylinder's moment less the hole's.
  const double centre = (2.0 - 0.81 * 1.9 * 1.05) / (2.0 - 0.81 * 1.9);
  {
    int32_t shells = 0, st = -1;
    const double value = 0.0;
    double r[20] = {};
    ASSERT_EQ(ansvo(&cup, &shells, &value, r, &st), 0) << st << kov::test::trace_dump();
    EXPECT_EQ(shells, 1);
    EXPECT_NEAR(r[1], volume, 1e-9);
    EXPECT_NEAR(r[2], 0.0, 1e-9);
    EXPECT_NEAR(r[3], 0.0, 1e-9);
    EXPECT_NEAR(r[4], centre, 1e-9);
  }
  {
    // Held in boundary form as a solid's one sub-volume: through the
    // interface routine.
    const int32_t holder = kov::fx::polyhedral_box(m, {-1, -1, 0}, {1, 1, 2});
    m.chain(kov::topo::kSubvolumeChain, holder, {cup});
    const int32_t one = 1, no = 0, context = 0, holder_id = m.id(holder);
    int32_t st = -1;
    ASSERT_EQ(sombrp(&holder, &one, &no, &st), 0);
    const double value = 1.0;
    ASSERT_EQ(gsdifv(&context, &holder_id, &value, &st), 0) << st << kov::test::trace_dump();
    const double* mass = m.record(holder, 13);
    ASSERT_NE(mass, nullptr);
    EXPECT_NEAR(mass[1], volume, 1e-9);
    EXPECT_NEAR(mass[4], centre, 1e-9);
  }
  EXPECT_TRUE(kov::fx::verify().empty());
}

}  // namespace

namespace {

// The one-layer copy of the cylinder whose edges carry their side curves:
// the copies of the circles run along the side's v at one u (curve code
// 1), the seam's two uses along u at one v (code 2); the two discs are
// groups on their planes (kind 4), the side a group known by its exact
// form (code 7) of radius 1 whose box covers the four patches, all from
// the stand-ins.
TEST_F(ShellCopies, TheCopyOfACylinderCarryingItsSideCurvesHasCurveCodesAndACylinderGroup) {
  int32_t E0 = 0, status = 0;
  const int32_t F0 = 3;
  const double thickness[2] = {0.1, 0.1};
  std::vector<int32_t> signs;
  ASSERT_NO_FATAL_FAILURE(copy_cylinder(&E0, &signs));
  std::vector<int32_t> classes(3 * 6, 0);
  ASSERT_EQ(shlvif(&F0, &E0, signs.data(), thickness, classes.data(), &status), 0) << status << kov::test::trace_dump();
  int seams = 0, circles = 0;
  for (int32_t e = E0 + 1; e <= E0 + 6; ++e) {
    const int32_t partner = feat::get(blk::kEdge, e, feat::edge_at::kPartner);
    const bool is_seam = feat::get(blk::kEdge, e, feat::edge_at::kFace) == feat::get(blk::kEdge, partner, feat::edge_at::kFace);
    (is_seam ? seams : circles) += 1;
    EXPECT_EQ(classes[3 * (e - E0 - 1) + 1], is_seam ? 2 : 1) << e;
  }
  EXPECT_EQ(seams, 2);
  EXPECT_EQ(circles, 4);
  std::vector<int32_t> groups(5 * 3, -9);
  int32_t characteristic[5] = {0, 0, 0, 0, 3}, N = 0;
  ASSERT_EQ(shliop(&F0, thickness, signs.data(), groups.data(), reinterpret_cast<int16_t*>(groups.data()), &N, data,
                   characteristic, &status),
            0)
      << status << kov::test::trace_dump();
  ASSERT_EQ(N, 3);
  int planes = 0;
  for (int32_t g = 1; g <= 3; ++g) {
    const int32_t* G = &groups[5 * (g - 1)];
    if (G[3] == 4) {
      ++planes;
      continue;
    }
    EXPECT_EQ(G[3], 7) << g;
    int16_t halves[2];
    std::memcpy(halves, &G[4], 4);
    ASSERT_GE(halves[0], 1);
    EXPECT_EQ(halves[1], 0);
    const double radius = kov::load<double>(data, 8u * static_cast<std::size_t>(characteristic[feat::wt::kPosition] + halves[0] - 1));
    EXPECT_NEAR(radius, 1.0, 1e-12);
    unsigned char box[40];
    ASSERT_EQ(isgluv(&G[2], box, &status), 0);
    int16_t patches[4];
    double params[4];
    std::memcpy(patches, box, 8);
    std::memcpy(params, box + 8, 32);
    EXPECT_EQ(patches[0], 1);
    EXPECT_EQ(patches[1], 1);
    EXPECT_EQ(patches[2], 1);
    EXPECT_EQ(patches[3], 4);
    // From the bottom of patch 1 to the top, round from the start of
    // patch 1 to the end of patch 4.
    EXPECT_NEAR(params[0], 0.0, 1e-12);
    EXPECT_NEAR(params[1], 1.0, 1e-12);
    EXPECT_NEAR(params[2], 0.0, 1e-12);
    EXPECT_NEAR(params[3], 1.0, 1e-12);
  }
  EXPECT_EQ(planes, 2);
  int32_t handle = characteristic[feat::wt::kHandle];
  if (handle != 0) detes(&handle);
  EXPECT_EQ(kov::topo::scripted_calls(), std::vector<std::string>{}) << "nothing is answered from a script";
}

// The curve code of curves on the fixture cylinder's side: a curve
// across both parameters has none (0); the seam, which carries its curve
// in the side's parameters as the library makes its edges, runs along u at
// one v (2); a line carrying no curve in the side's parameters is the
// host's, unscripted 3999.
TEST_F(Shell, TheCurveCodeOfACurveAcrossTheSidesParametersIsNone) {
  const kov::fx::Solid cyl = m.cylinder(1.0, 2.0);
  const int32_t side = cyl.surfaces[2];
  const int32_t helix = m.face_curve(side, kov::fx::face_curve_record({kov::fx::FaceArc{1, 1, {0, 0.5}, {0, 1}}}),
                                     kov::fx::range_record(1, 0.0, 1, 1.0));
  double value = -1.0;
  int32_t status = -1;
  ASSERT_EQ(teta1(&helix, &side, &value, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(value, 0.0);
  const int32_t seam = kov::cdb::find(cyl.faces[2])->sons[1].son;
  kov::topo::clear_script();
  ASSERT_EQ(teta1(&seam, &side, &value, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(value, 2.0);
  const int32_t line = m.line({1, 0, 0}, {0, 0, 1}, 0.0, 2.0);
  EXPECT_EQ(teta1(&line, &side, &value, &status), 1);
  EXPECT_EQ(status, 3999);
  EXPECT_TRUE(kov::test::traced(1, "TETA1   "));
}

}  // namespace

namespace {

// The extension amounts of the fixture cylinder's side (radius 1, axis 2
// long, one row of four patches, its box the whole side): across its
// bottom circle to the offset of the bottom's plane (normal +z), the
// length along the axis from the box's lower u side to the offset plane,
// positive beyond it; to a vertex moved along the axis; the v sides of the
// whole turn and the far u side ask nothing, or their distance. A plane
// not across the axis is the host's.
TEST_F(Shell, TheAmountsOfACylindersSideReachTheOffsetPlaneAndTheMovedVertex) {
  const kov::fx::Solid cyl = m.cylinder(1.0, 2.0);
  const int32_t side = m.id(cyl.surfaces[2]), bottom = kov::cdb::find(cyl.faces[2])->sons[0].son;
  const double tol3 = feat::tolerance(3), own = 0.1;
  unsigned char box[40] = {};
  int32_t status = 0;
  ASSERT_EQ(isgluv(&side, box, &status), 0);
  const int32_t edge = m.id(bottom), three = 3;
  const double angle = 0.0;
  struct Case {
    double other, lower;
  };
  for (const Case& c : {Case{0.1, -0.1}, Case{-0.25, 0.25}, Case{0.0, 0.0}}) {
    double amounts[4] = {};
    ASSERT_EQ(woleea(&edge, &own, &c.other, &three, &angle, box, amounts, &status), 0) << status;
    EXPECT_NEAR(amounts[0], c.lower, 1e-12) << c.other;
    for (int k : {1, 2, 3}) EXPECT_EQ(amounts[k], -tol3) << k;
  }
  const double point[3] = {1.0, 0.0, 0.0}, moved[3] = {0.0, 0.0, -0.2};
  double amounts[4] = {};
  ASSERT_EQ(wolexs(&side, box, &point[0], &point[1], moved, amounts, &status), 0) << status;
  EXPECT_NEAR(amounts[0], 0.2, 1e-12);
  EXPECT_NEAR(amounts[2], -2.2, 1e-12);
  EXPECT_EQ(amounts[1], -tol3);
  EXPECT_EQ(amounts[3], -tol3);
  EXPECT_EQ(kov::topo::scripted_calls(), std::vector<std::string>{});
  // The seam runs along the axis between the side and itself: no plane.
  const int32_t seam = m.id(kov::cdb::find(cyl.faces[2])->sons[1].son);
  double none[4] = {};
  EXPECT_EQ(woleea(&seam, &own, &own, &three, &angle, box, none, &status), 1);
  EXPECT_EQ(status, 3999);
}

// The face mesher's cylinder (its side a patchwork cut in two halves, the
// edges' curves in each face's parameters kept by the faces) loads into
// the shell and its two halves on the one side are merged by the library's
// simplification; its side is no exact cylinder, so the side faces stop at
// the host's reading of a work curve on it (3999), the journal opened and
// closed once.
TEST_F(Shell, TheMeshersCylinderMergesItsHalvesAndStopsAtAWorkCurveOnItsPatchwork) {
  const kov::fx::Solid cyl = kov::fx::meshing_cylinder(m, 1.0, 2.0, 21);
  solid = m.id(cyl.volume);
  const int32_t top = m.id(cyl.faces[1]);
  const std::vector<int32_t> kept{m.id(cyl.faces[0]), m.id(cyl.faces[2]), m.id(cyl.faces[3])};
  kov::topo::clear_script();
  kov::topo::journal_counts() = {};
  int32_t status = 0;
  EXPECT_EQ(run(Request(0, {top}, {{3, -0.1, 0.0, kept}}), 0, &status), 1);
  EXPECT_EQ(status, 3999) << kov::test::trace_dump();
  EXPECT_FALSE(kov::test::traced(2, "ISTSIM  ")) << kov::test::trace_dump();
  EXPECT_TRUE(kov::test::traced(1, "ISGLCZ  ")) << kov::test::trace_dump();
  EXPECT_TRUE(kov::test::traced(9, "YSHELL  "));
  EXPECT_EQ(kov::topo::scripted_calls(), std::vector<std::string>{"isglcz"});
  EXPECT_EQ(kov::topo::journal_counts().opened, 1);
  EXPECT_EQ(kov::topo::journal_counts().closed, 1);
  EXPECT_EQ(result_desc[3], 0);
}

}  // namespace

namespace {

// A fresh cube for the next case of a table.
void fresh_cube(kov::fx::Model& m, kov::fx::Solid* cube, int32_t* solid, std::vector<int32_t>* faces) {
  *cube = m.cube();
  *solid = m.id(cube->volume);
  faces->clear();
  for (int32_t f : cube->faces) faces->push_back(m.id(f));
}

// A request record is read only within its own length (word 0, in
// units): a count, a removed-face count or a group that does not fit is
// refused with 161 before any journal, whatever lies beyond the record.
TEST_F(Shell, ARequestThatDoesNotFitItsOwnLengthIsRefusedBeforeAnyJournal) {
  struct Case {
    const char* what;
    int32_t word, value;
  };
  // Mode 3, one group of the six faces: words 0 to 3, the group at unit 3
  // (words 4 and 5: its length and face count).
  const Case cases[] = {
      {"p of 1e8", 2, 100000000},         {"p of -100", 2, -100},         {"p of 0", 2, 0},
      {"length of 1 unit", 0, 1},         {"length short of the group", 0, 9},
      {"length of -5", 0, -5},            {"no group", 1, 0},             {"1e8 groups", 1, 100000000},
      {"-3 removed faces", 3, -3},        {"more removed faces than p holds", 3, 1},
      {"a group of -1 faces", 5, -1},     {"a group longer than its faces' units", 5, 7},
      {"a group's length below its faces", 4, 3},
  };
  for (const Case& c : cases) {
    Request r(3, {}, {{1, 0.1, 0.0, faces}});
    ASSERT_EQ(r.w[0], 12);
    r.w[static_cast<std::size_t>(c.word)] = c.value;
    kov::test::traces().clear();
    kov::topo::journal_counts() = {};
    for (int32_t& w : tables) w = 7;
    int32_t status = 0;
    EXPECT_EQ(run(r, -1, &status), 1) << c.what;
    EXPECT_EQ(status, 161) << c.what;
    EXPECT_TRUE(kov::test::traced(26, "YSHELL  ")) << c.what;
    EXPECT_EQ(kov::topo::journal_counts().opened, 0) << c.what;
    EXPECT_EQ(result_desc[3], 0) << c.what;
    for (int32_t w : tables) EXPECT_EQ(w, 7) << c.what;
  }
  for (int32_t& w : tables) w = 0;
}

// Layer values that are no numbers are refused before any journal (161);
// a wall thinner than the first tolerance (1e-6 here) and not exactly 0
// cannot be told from none (257, step 5); a single layer of a solid whose
// faces all stay in place would be the solid again (257, step 5, once the
// faces are read). The model stays as it was.
TEST_F(Shell, LayerValuesThatAreNoNumbersOrNoWallAreRefused) {
  const double nan = std::nan(""), inf = HUGE_VAL, denormal = 4.9e-320;
  struct Case {
    const char* what;
    int32_t mode, kind;
    double first, second;
    int32_t status;
    bool journal;
  };
  const Case cases[] = {
      {"NaN", 3, 1, nan, 0.0, 161, false},
      {"infinite", 3, 1, inf, 0.0, 161, false},
      {"minus infinite", 3, 1, -inf, 0.0, 161, false},
      {"NaN in the second value of two layers", 0, 3, 0.1, nan, 161, false},
      {"a denormal", 3, 1, denormal, 0.0, 257, false},
      {"below the tolerance", 3, 1, -1e-9, 0.0, 257, false},
      {"0 for every face", 3, 1, 0.0, 0.0, 257, true},
      {"0 for every face of the interface's shell", 1, 1, 0.0, 0.0, 257, true},
  };
  const int32_t check = kov::feat::shell::settings().check;
  for (const Case& c : cases) {
    const std::size_t before = kov::cdb::table().size();
    kov::test::traces().clear();
    kov::topo::journal_counts() = {};
    int32_t status = 0;
    EXPECT_EQ(run(Request(c.mode, {}, {{c.kind, c.first, c.second, faces}}), -1, &status), 1) << c.what;
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_TRUE(kov::test::traced(c.status == 161 ? 26 : 5, "YSHELL  ")) << c.what;
    EXPECT_EQ(kov::topo::journal_counts().opened, c.journal ? 1 : 0) << c.what;
    EXPECT_EQ(kov::topo::journal_counts().committed, 0) << c.what;
    EXPECT_EQ(result_desc[3], 0) << c.what;
    EXPECT_EQ(kov::cdb::table().size(), before) << c.what;
  }
  kov::feat::shell::settings().check = check;
}

// A wall that crosses itself (the open box of the cube with walls of 0.6,
// 2 and 1e6 inside, more than half the cube) or that turns the solid
// inside out (the cube's one layer at -0.6 or -1) gives a result that is
// not closed, consistent and outward: it is refused with 463 at the check
// of the result volumes, nothing is committed, and the model is as it was
// (the cube and its faces, nothing more). A wall of -0.5 that squeezes
// the cube to a point fails in the offset geometry (161) and leaves
// nothing either.
TEST_F(Shell, AWallThatCrossesItselfOrTurnsTheSolidInsideOutIsRefusedAndLeavesTheModel) {
  struct Case {
    int32_t mode;
    double wall;
    int32_t status, step;
  };
  const Case cases[] = {{0, -0.6, 463, 16}, {0, -2.0, 463, 16}, {0, -1e6, 463, 16},
                        {3, -0.6, 463, 16}, {3, -1.0, 463, 16}, {3, -0.5, 161, 9}};
  for (const Case& c : cases)
    for (int32_t commit : {0, -1}) {
      fresh_cube(m, &cube, &solid, &faces);
      const int32_t top = m.id(top_face(cube));
      std::vector<int32_t> kept, removed;
      for (int32_t f : faces)
        if (c.mode == 3 || f != top) kept.push_back(f);
      if (c.mode == 0) removed.push_back(top);
      const std::size_t before = kov::cdb::table().size();
      const auto sons = kov::cdb::find(cube.volume)->sons;
      kov::test::traces().clear();
      kov::topo::journal_counts() = {};
      int32_t status = 0;
      const Request r(c.mode, removed, {{c.mode == 0 ? 3 : 1, c.wall, 0.0, kept}});
      EXPECT_EQ(run(r, commit, &status), 1) << c.mode << " " << c.wall;
      EXPECT_EQ(status, c.status) << c.mode << " " << c.wall;
      EXPECT_TRUE(kov::test::traced(c.step, "YSHELL  ")) << c.wall << kov::test::trace_dump();
      EXPECT_EQ(kov::topo::journal_counts().committed, 0);
      EXPECT_EQ(kov::topo::journal_counts().closed, 1);
      EXPECT_EQ(result_desc[3], 0);
      EXPECT_EQ(kov::cdb::table().size(), before) << c.mode << " " << c.wall;
      ASSERT_NE(kov::cdb::find(cube.volume), nullptr);
      EXPECT_EQ(kov::cdb::find(cube.volume)->sons.size(), sons.size());
      const int32_t mode = 0;
      int32_t answer = -1;
      ASSERT_EQ(tstvol(&cube.volume, &mode, &answer, &status), 0);
      EXPECT_EQ(answer, 0);
      for (const auto& w : kov::fx::verify()) ADD_FAILURE() << c.wall << ": " << w;
    }
}

// Under the simplification selector 0 the requests of modes 1 and 2 mark
// nothing (kind 0): the marks of the loaded records reach the
// simplification as they were; mode 3 (kind 2) clears every edge mark and
// marks every face.
TEST_F(Shell, TheSimplificationOfKindZeroLeavesTheMarksAsTheyAre) {
  kov::feat::shell::Settings& set = kov::feat::shell::settings();
  const kov::feat::shell::Settings kept = set;
  set.simplification = 0;
  struct Seen {
    std::vector<int16_t> faces, edges;
  } seen;
  kov::topo::journal_observer() = [&](const std::string& routine) {
    const int32_t nf = feat::count_of(blk::kFace), ne = feat::count_of(blk::kEdge);
    if (routine == "istozj") {
      for (int32_t f = 1; f <= nf; ++f) feat::put<int16_t>(blk::kFace, f, feat::face_at::kMark, 5);
      for (int32_t e = 1; e <= ne; ++e) feat::put<int16_t>(blk::kEdge, e, feat::edge_at::kMark, 7);
    } else if (routine == "istsim" && seen.faces.empty()) {
      for (int32_t f = 1; f <= nf; ++f) seen.faces.push_back(feat::get<int16_t>(blk::kFace, f, feat::face_at::kMark));
      for (int32_t e = 1; e <= ne; ++e) seen.edges.push_back(feat::get<int16_t>(blk::kEdge, e, feat::edge_at::kMark));
    }
  };
  struct Case {
    int32_t mode;
    int16_t face, edge;
  };
  for (const Case& c : {Case{1, 5, 7}, Case{2, 5, 7}, Case{3, 1, 0}}) {
    fresh_cube(m, &cube, &solid, &faces);
    seen = {};
    int32_t status = 0;
    run(Request(c.mode, {}, {{1, 0.1, 0.0, faces}}), 0, &status);
    ASSERT_EQ(seen.faces.size(), 6u) << c.mode;
    ASSERT_EQ(seen.edges.size(), 24u) << c.mode;
    for (int16_t v : seen.faces) EXPECT_EQ(v, c.face) << c.mode;
    for (int16_t v : seen.edges) EXPECT_EQ(v, c.edge) << c.mode;
    if (result_desc[0] != 0) detes(&result_desc[0]);
    result_desc[0] = result_desc[1] = result_desc[2] = result_desc[3] = 0;
  }
  kov::topo::journal_observer() = nullptr;
  set = kept;
}

}  // namespace

namespace {

// A table of `n` points (three reals each) in `data`.
struct PointTable {
  int32_t d[5] = {0, 0, 0, 0, -24};
  explicit PointTable(const std::vector<std::array<double, 3>>& xyz) {
    const int32_t n = std::max<int32_t>(1, static_cast<int32_t>(xyz.size())), zero = 0;
    int32_t status = 0;
    EXPECT_EQ(sorall(data, d, &n, &zero, &status), 0);
    for (std::size_t k = 0; k < xyz.size(); ++k)
      for (std::size_t c = 0; c < 3; ++c)
        kov::store<double>(data, 8u * (3 * (static_cast<std::size_t>(d[1]) + k) + c), xyz[k][c]);
    d[3] = static_cast<int32_t>(xyz.size());
  }
  ~PointTable() {
    if (d[0] != 0) detes(&d[0]);
  }
};

// The print of the border tables: the borders with their counts, the
// correspondences (a negative word a point), then the points, or the line
// that says no border shrank to a point.
TEST_F(Shell, TheBorderTablesArePrintedAsFramedTables) {
  IntTable borders({2, 1});
  IntTable pairs({100012, 100045, 1, 100013, -1, -1, 100020, 100050, 1}, 3);
  PointTable one({{0.5, -1.25, 2.0}}), none({});
  int32_t status = -1;
  testing::internal::CaptureStdout();
  EXPECT_EQ(shlic2(borders.d, pairs.d, one.d, &status), 0);
  const std::string with = testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, 0);
  EXPECT_EQ(with,
            " +=======+================+\n"
            " | IBOR (NBORDS = 2)      |\n"
            " +=======+================+\n"
            " |     1 |              2 |\n"
            " +-------+----------------+\n"
            " |     2 |              1 |\n"
            " +=======+================+\n"
            " +=======+================+================+========+\n"
            " | ICORR( NB CORRESPONDANCES = 3)                   |\n"
            " +=======+================+================+========+\n"
            " |       |  SKIN INITIALE |    SKIN OFFSET |   SENS |\n"
            " |       | INDARE / -NUPT | JELARE / -NUPT |        |\n"
            " +=======+================+================+========+\n"
            " |     1 |         100012 |         100045 |      1 |\n"
            " +-------+----------------+----------------+--------+\n"
            " |     2 |         100013 |             -1 |     -1 |\n"
            " +-------+----------------+----------------+--------+\n"
            " |     3 |         100020 |         100050 |      1 |\n"
            " +=======+================+================+========+\n"
            " +=======+==================+==================+==================+\n"
            " | XPT ( 3 , NBPT = 1)                                            |\n"
            " +=======+==================+==================+==================+\n"
            " |       |                X |                Y |                Z |\n"
            " +=======+==================+==================+==================+\n"
            " |     1 |  5.000000000E-01 | -1.250000000E+00 |  2.000000000E+00 |\n"
            " +=======+==================+==================+==================+\n");
  testing::internal::CaptureStdout();
  EXPECT_EQ(shlic2(borders.d, pairs.d, none.d, &status), 0);
  const std::string without = testing::internal::GetCapturedStdout();
  const std::string tail = " XPT EST VIDE  (AUCUN BORD DEGENERE)\n";
  ASSERT_GE(without.size(), tail.size());
  EXPECT_EQ(without.substr(without.size() - tail.size()), tail);
  EXPECT_EQ(without.substr(0, without.size() - tail.size()), with.substr(0, without.size() - tail.size()));
}

}  // namespace

namespace {

// The solution at the bottom vertex of the one-layer copy of the cylinder
// whose edges carry their curves in the side's parameters, the copy's
// edges given their base edges' curves as work curves: the ring of six
// uses (the bottom disc's corner and the side's two along the seam) is
// placed on the supports of the work curves, here the side for every edge
// (the vertex placed on each work curve is the host's, scripted: the start
// of the curves' first arc), sectored and given its mean normals; the
// bottom disc's group gets, at side 1 of its box, the direction away from
// the axis at the vertex (proposed) and the vertex itself as its point, in
// one solution record (code 3, the point first). The candidate is marked
// solved and the temporary curves are gone.
TEST_F(ShellCopies, TheSolutionAtTheCylindersSeamIsTheVertexAndTheDirectionAwayFromTheAxis) {
  int32_t E0 = 0, status = 0;
  const int32_t F0 = 3;
  const double thickness[2] = {0.1, 0.1};
  std::vector<int32_t> signs;
  ASSERT_NO_FATAL_FAILURE(copy_cylinder(&E0, &signs));
  // Each copied face its own group.
  for (int32_t f = 1; f <= F0; ++f) signs[4 * static_cast<std::size_t>(f - 1) + 3] = f;
  std::vector<int32_t> classes(3 * static_cast<std::size_t>(E0), 0);
  ASSERT_EQ(shlvif(&F0, &E0, signs.data(), thickness, classes.data(), &status), 0) << status;
  for (int32_t e = E0 + 1; e <= 2 * E0; ++e)
    feat::put(blk::kEdge, e, feat::edge_at::kCurve, feat::get(blk::kEdge, e - E0, feat::edge_at::kCurve));
  // The bottom disc's copy and its circle, which ends at the bottom vertex.
  const int32_t disc_copy = F0 + 1, group = signs[4 * (disc_copy - F0 - 1) + 3];
  auto point_of = [&](int32_t vertex) {
    const int32_t zero = 0, kind = 1;
    int32_t unique = 0;
    const int32_t base = shlcnv(&kind, &vertex, &zero, &zero, &unique);
    const int32_t id = feat::get(blk::kVertex, base, feat::vertex_at::kPoint);
    int32_t point = 0, st = 0, address = 0, length = 0;
    const int32_t two = 2;
    EXPECT_EQ(giucnz(&id, &point, &st), 0);
    EXPECT_EQ(adres1(&point, &two, &address, &length), 0);
    const double* w = kov::shw::record(address);
    return std::array<double, 3>{w[0], w[1], w[2]};
  };
  int32_t e1 = 0;
  for (int32_t e = E0 + 1; e <= 2 * E0 && e1 == 0; ++e)
    if (feat::get(blk::kEdge, e, feat::edge_at::kFace) == disc_copy &&
        point_of(feat::get(blk::kEdge, e, feat::edge_at::kEnd))[2] < 1e-12)
      e1 = e;
  ASSERT_NE(e1, 0);
  const int32_t v = feat::get(blk::kEdge, e1, feat::edge_at::kEnd);
  const std::array<double, 3> corner = point_of(v);
  IntTable candidates({group, e1, -feat::get(blk::kEdge, e1, feat::edge_at::kNext), 1, 0}, 1);
  int32_t solution[5] = {0, 0, 0, 0, 2};
  kov::topo::clear_script();
  for (int k = 0; k < 8; ++k) kov::topo::script("isgrex", {0, 0, {1}, {0.0}});
  const std::size_t before = kov::cdb::table().size();
  kov::test::traces().clear();
  const int32_t j = 1;
  EXPECT_EQ(shlsob(&j, candidates.d, signs.data(), nullptr, classes.data(), data, solution, &status), 0);
  ASSERT_EQ(status, 0) << kov::test::trace_dump();
  EXPECT_FALSE(kov::topo::has_answer("isgrex")) << "six uses placed, the disc's corner again for its point";
  EXPECT_EQ(kov::cdb::table().size(), before) << "the temporary curves are gone";
  EXPECT_EQ(feat::int_at(data, candidates.d, 5), -v);
  ASSERT_EQ(solution[3], 3);
  // The disc's corner is the one the candidate names (its uses flagged):
  // its sector is of kind 1, so the direction is only proposed.
  EXPECT_EQ(feat::int_at(data, solution, 1), -group);
  const int32_t index = feat::int_at(data, solution, 2);
  int32_t handle = feat::int_at(data, solution, 3);
  EXPECT_EQ(kov::load<int32_t>(data, 8u * static_cast<std::size_t>(index)), 8);
  int16_t codes[4];
  std::memcpy(codes, data + index + 1, sizeof codes);
  EXPECT_EQ(std::vector<int16_t>(codes, codes + 4), (std::vector<int16_t>{3, 0, 0, 0}));
  const double* slot = data + index + 2;
  const double r = std::hypot(corner[0], corner[1]);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(slot[c], corner[static_cast<std::size_t>(c)], 1e-12) << c;
  EXPECT_NEAR(std::fabs(slot[3] * corner[0] + slot[4] * corner[1]) / r, 1.0, 1e-12) << "along the radius";
  EXPECT_NEAR(slot[5], 0.0, 1e-12);
  detes(&handle);
  detes(&solution[0]);
}

// Writing a solution record: the record is made at the group's first
// slot; a direction added to a side that holds a point goes after it, a
// point added to one that holds a direction before it (code 3 both ways);
// a kind the side holds already, a side that holds both, a group of 0 or a
// side outside 1 to 4 are 161 at their steps, the record as it was.
TEST_F(Shell, ASolutionRecordTakesAPointAndADirectionPerSideThePointFirst) {
  int32_t solution[5] = {0, 0, 0, 0, 2}, status = 0;
  const double p[3] = {1, 2, 3}, d[3] = {0, 0, 1}, q[3] = {7, 8, 9};
  const int32_t point = 1, direction = 2, g = 4, proposed = -4;
  auto add = [&](int32_t code, const double* v, int32_t group, int32_t side) {
    return shlso6(&code, v, &group, &side, data, solution, &status);
  };
  ASSERT_EQ(add(point, p, g, 2), 0) << status;
  ASSERT_EQ(add(direction, d, g, 2), 0) << status;
  ASSERT_EQ(add(direction, d, proposed, 4), 0) << status;
  ASSERT_EQ(add(point, q, g, 4), 0) << status;
  ASSERT_EQ(solution[3], 3) << "one triple for the group";
  EXPECT_EQ(feat::int_at(data, solution, 1), -4) << "a proposed direction marks the group";
  const int32_t index = feat::int_at(data, solution, 2);
  auto record = [&]() {
    std::vector<double> r(data + index + 2, data + index + 2 + 12);
    return r;
  };
  int16_t codes[4];
  std::memcpy(codes, data + index + 1, sizeof codes);
  EXPECT_EQ(std::vector<int16_t>(codes, codes + 4), (std::vector<int16_t>{0, 3, 0, 3}));
  EXPECT_EQ(kov::load<int32_t>(data, 8u * static_cast<std::size_t>(index)), 14);
  EXPECT_EQ(record(), (std::vector<double>{1, 2, 3, 0, 0, 1, 7, 8, 9, 0, 0, 1}));
  struct Refused {
    int32_t code, group, side, step;
  };
  for (const Refused& x : {Refused{point, g, 2, 7}, Refused{direction, g, 4, 7}, Refused{point, 0, 1, 1},
                           Refused{point, g, 5, 2}, Refused{point, g, 0, 2}}) {
    kov::test::traces().clear();
    EXPECT_EQ(add(x.code, p, x.group, x.side), 1);
    EXPECT_EQ(status, 161);
    EXPECT_TRUE(kov::test::traced(x.step + 16100, "SHLSO6; ")) << x.step;
  }
  // The same kind twice: a second point (step 8), a second direction (9).
  ASSERT_EQ(add(point, p, g, 1), 0);
  ASSERT_EQ(add(direction, d, g, 3), 0);
  for (const Refused& x : {Refused{point, g, 1, 8}, Refused{direction, g, 3, 9}}) {
    kov::test::traces().clear();
    EXPECT_EQ(add(x.code, q, x.group, x.side), 1);
    EXPECT_TRUE(kov::test::traced(x.step + 16100, "SHLSO6; ")) << x.step;
  }
  EXPECT_EQ(kov::load<int32_t>(data, 8u * static_cast<std::size_t>(feat::int_at(data, solution, 2))), 20);
  int32_t handle = feat::int_at(data, solution, 3);
  detes(&handle);
  detes(&solution[0]);
}

}  // namespace
