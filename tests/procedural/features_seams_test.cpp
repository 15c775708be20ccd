// The seams between fillet bands, on the fixtures' exact cube loaded into
// the topological journal: an outline of four edges of one face whose two
// middle edges lie on one ring, the order of their points checked, the
// seam split, relinked and reversed; each refusal with its status and
// step; the calls on the topology library in order with their arguments.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "feature_records.h"
#include "features_internal.h"
#include "kov/lxsyscomd.h"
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
namespace edge_at = kov::topo::edge_at;
namespace vertex_at = kov::topo::vertex_at;
using kov::topo::Answer;
using kov::topo::script;
using Words = std::vector<std::vector<int32_t>>;

constexpr int32_t kRing = 52;  // edge byte 52: the ring edge of an outline edge
constexpr int32_t kBand = 1;

class Seams : public ::testing::Test {
 protected:
  kov::fx::Model m;
  kov::fx::Solid cube;
  int32_t journal = 0, tables_before = 0;
  int32_t e[5] = {};  // the outline, e[1] .. e[4], one face's loop from e[1]
  int32_t ring = 0;   // the ring edge of e[2] and e[3]
  void SetUp() override {
    m.tolerance_set({1e-6, 1e-7, 1e6, 1e-6, 0, 0, 0, 0, 0, 0, 0, 1e-12});
    kov::test::traces().clear();
    kov::topo::clear_script();
    kov::topo::fillet_calls().clear();
    cube = m.cube();
    ASSERT_EQ(istini(), 0);
    int32_t status = 0;
    const int32_t id = m.id(cube.volume);
    ASSERT_EQ(istcha(&id, &journal, &status), 0);
    kov::test::clear_journal_error();
    tables_before = kov::test::pool_blocks(1);
    for (int32_t k = 1; k <= feat::count_of(blk::kEdge); ++k) feat::put<int16_t>(blk::kEdge, k, 58, 1);
    // Four consecutive edges of the loop of face record 1.
    const int32_t loop = feat::get(blk::kFace, 1, kov::topo::face_at::kLoop);
    e[1] = feat::get(blk::kLoop, loop, kov::topo::loop_at::kEdge);
    for (int k = 2; k <= 4; ++k) e[k] = feat::get(blk::kEdge, e[k - 1], edge_at::kNext);
    ASSERT_NE(e[4], e[1]);
    // The ring edge: an edge of another face, concave.
    for (int32_t k = 1; k <= feat::count_of(blk::kEdge) && ring == 0; ++k)
      if (feat::get(blk::kEdge, k, edge_at::kFace) != 1) ring = k;
    feat::put<int16_t>(blk::kEdge, ring, 58, -1);
    feat::put(blk::kEdge, ring, edge_at::kCurve, 40);
    for (int k = 1; k <= 4; ++k) feat::put(blk::kEdge, e[k], edge_at::kCurve, 10 + k);
    feat::put(blk::kEdge, e[2], kRing, ring);
    feat::put(blk::kEdge, e[3], kRing, ring);
  }
  void TearDown() override {
    EXPECT_EQ(kov::test::pool_blocks(1), tables_before) << "a work table was left";
    EXPECT_EQ(istdel(), 0);
    EXPECT_TRUE(kov::fx::verify().empty());
  }
  static int32_t word(int32_t k, int32_t at) { return feat::get(blk::kEdge, k, at); }
  static int16_t half(int32_t k, int32_t at) { return feat::get<int16_t>(blk::kEdge, k, at); }
  static int32_t point(int32_t v) { return feat::get(blk::kVertex, v, vertex_at::kPoint); }
  // The vertex records of an edge in its own direction.
  static std::pair<int32_t, int32_t> own(int32_t k) {
    const int32_t a = word(k, edge_at::kStart), b = word(k, edge_at::kEnd);
    return half(k, edge_at::kSense) == 1 ? std::make_pair(a, b) : std::make_pair(b, a);
  }
  static bool one_ring(int32_t v, int32_t w) {
    int32_t u = v;
    for (int32_t n = 0; n <= feat::count_of(blk::kVertex); ++n) {
      if (u == w) return true;
      u = feat::get(blk::kVertex, u, vertex_at::kRing);
      if (u == v) return false;
    }
    return false;
  }
  // The outline e[first] .. e[first + n - 1] of three-word records, from
  // word `start` of the table (words before it are padding).
  void script_outline(int32_t n = 4, int32_t start = 1, int32_t first = 1) {
    std::vector<int32_t> words = {start, n};
    for (int32_t k = 1; k < start; ++k) words.push_back(0);
    for (int32_t k = 0; k < n; ++k) words.insert(words.end(), {e[first + k], 7, 8});
    script("istrsk", {0, 0, words, {}});
  }
  // istseq answering each vertex record itself, for the vertices of the
  // given edges in their own directions.
  void script_sequence(std::initializer_list<int32_t> edges) {
    for (int32_t k : edges)
      for (int32_t v : {own(k).first, own(k).second}) script("istseq", {0, 0, {ring, v}, {}});
  }
  // The whole seam repair answered, with the split edge e[2].
  void script_repair() {
    script_outline();
    script_sequence({e[2], e[3]});
    script("isgtri", {0, 0, {1, 2, 3, 4}, {}});  // the run of two: not checked
    script_sequence({e[2], e[3]});
    script("isgtri", {0, 0, {1, 3, 4, 2}, {}});
    script("istdso", {0, 0, {1}, {0.5}});
    script("istdea", {0, 0, {99}, {}});
    script("isgeva", {0, 0, {}, {1, 2, 3}});
    script("isgwpc", {0, 0, {}, {0.25}});
    script("isgwpc", {0, 0, {}, {0.75}});
    script("istge2", {0, 0, {}, {}});
    script("istge2", {0, 0, {}, {}});
    script("isglcz", {0, 0, {77, 0}, {0.0, 1.0}});
    script("parva", {0, 0, {78}, {-1.0, 0.0}});
    script("isgwre", {0, 0, {501, 502}, {}});
  }
  int32_t run(int32_t* status) {
    const int32_t orientation = 1, band = kBand;
    return isfrec(&orientation, &journal, &band, status);
  }
};

TEST_F(Seams, AnOutOfOrderSeamIsSplitRelinkedAndReversed) {
  const auto [a2, b2] = own(e[2]);
  const auto [a3, b3] = own(e[3]);
  const int32_t p2 = word(e[2], edge_at::kPartner), sense = half(e[2], edge_at::kSense);
  const int32_t start = word(e[2], edge_at::kStart), end = word(e[2], edge_at::kEnd);
  const int32_t pa2 = point(a2), pb2 = point(b2);
  script_repair();
  int32_t status = -1;
  ASSERT_EQ(run(&status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(kov::topo::scripted_calls(),
            (std::vector<std::string>{"istrsk", "istseq", "istseq", "istseq", "istseq", "isgtri", "istseq", "istseq",
                                      "istseq", "istseq", "isgtri", "istdso", "istdea", "isgeva", "isgwpc", "isgwpc",
                                      "istge2", "istge2", "isglcz", "parva", "isgwre"}));
  auto& calls = kov::topo::fillet_calls();
  EXPECT_EQ(calls["istrsk"], (Words{{3, kBand, journal}}));
  EXPECT_EQ(calls["istseq"].size(), 8u);
  EXPECT_EQ(calls["istseq"][4], (std::vector<int32_t>{a2, ring}));
  EXPECT_EQ(calls["istseq"][7], (std::vector<int32_t>{b3, ring}));
  EXPECT_EQ(calls["isgtri"], (Words{{4, 40}, {4, 40}}));  // along the ring edge's curve
  EXPECT_EQ(calls["istdso"], (Words{{a2, a2}}));          // the four vertices and their records
  EXPECT_EQ(calls["istdea"], (Words{{e[2]}}));             // the first point out of place: e[2]
  EXPECT_EQ(calls["istge2"], (Words{{e[2]}, {p2}}));
  EXPECT_EQ(calls["isglcz"], (Words{{12, pa2, pb2}}));
  EXPECT_EQ(calls["parva"], (Words{{77}}));
  EXPECT_EQ(calls["isgwre"], (Words{{78}}));
  // Partners of each other, their old partners set free.
  EXPECT_EQ(word(e[2], edge_at::kPartner), e[3]);
  EXPECT_EQ(word(e[3], edge_at::kPartner), e[2]);
  EXPECT_EQ(word(p2, edge_at::kPartner), p2);
  // The vertex records meet at both ends.
  EXPECT_TRUE(one_ring(a2, b3));
  EXPECT_TRUE(one_ring(b2, a3));
  // The split edge runs the other way, with the points of the reversed
  // parameters.
  EXPECT_EQ(half(e[2], edge_at::kSense), -sense);
  EXPECT_EQ(word(e[2], edge_at::kStart), end);
  EXPECT_EQ(word(e[2], edge_at::kEnd), start);
  EXPECT_EQ(point(end), 501);
  EXPECT_EQ(point(start), 502);
  // Both middle edges take the ring edge's convexity; the others keep theirs.
  EXPECT_EQ(half(e[2], edge_at::kConvexity), -1);
  EXPECT_EQ(half(e[3], edge_at::kConvexity), -1);
  EXPECT_EQ(half(e[1], edge_at::kConvexity), 1);
  EXPECT_EQ(half(e[4], edge_at::kConvexity), 1);
}

// The seams the repair leaves as they are.
TEST_F(Seams, SeamsInOrderOrWithoutASplitAndOutlinesWithoutRingsAreLeft) {
  struct Case {
    const char* name;
    bool rings;
    std::vector<int32_t> order;  // isgtri's answer for the seam
    std::size_t measured;        // istdso calls: the seam's vertices measured
    std::vector<std::string> calls;
  };
  const std::vector<std::string> head = {"istrsk", "istseq", "istseq", "istseq", "istseq", "isgtri",
                                         "istseq", "istseq", "istseq", "istseq", "isgtri"};
  auto with = [&](std::vector<std::string> tail) {
    std::vector<std::string> c = head;
    c.insert(c.end(), tail.begin(), tail.end());
    return c;
  };
  const std::vector<Case> cases = {
      {"in order", true, {1, 2, 3, 4}, 0, with({})},
      {"in reverse order", true, {4, 3, 2, 1}, 0, with({})},
      // The vertex records the sequence gives are the seam's own: one
      // vertex, no split.
      {"one point", true, {2, 1, 4, 3}, 1, with({})},
      {"no ring", false, {}, 0, {"istrsk"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kov::topo::clear_script();
    const int32_t p2 = word(e[2], edge_at::kPartner), p3 = word(e[3], edge_at::kPartner);
    if (!c.rings) {
      feat::put(blk::kEdge, e[2], kRing, 0);
      feat::put(blk::kEdge, e[3], kRing, 0);
    }
    script_outline();
    if (c.rings) {
      script_sequence({e[2], e[3]});
      script("isgtri", {0, 0, {1, 2, 3, 4}, {}});
      script_sequence({e[2], e[3]});
      script("isgtri", {0, 0, c.order, {}});
    }
    kov::topo::fillet_calls().clear();
    int32_t status = -1;
    EXPECT_EQ(run(&status), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(kov::topo::scripted_calls(), c.calls);
    EXPECT_EQ(kov::topo::fillet_calls()["istdso"].size(), c.measured);
    EXPECT_EQ(word(e[2], edge_at::kPartner), p2);
    EXPECT_EQ(word(e[3], edge_at::kPartner), p3);
    EXPECT_EQ(half(e[2], edge_at::kConvexity), 1);
  }
}

// A run of three edges on one ring: its six points must come back first
// to last (or last to first).
TEST_F(Seams, ARunOfThreeOutOfOrderSetsJournalError24) {
  feat::put(blk::kEdge, e[4], kRing, ring);
  for (const auto& [order, result] : std::vector<std::pair<std::vector<int32_t>, int32_t>>{
           {{6, 2, 3, 4, 5, 1}, 0}, {{1, 2, 3, 4, 5, 6}, 0}, {{2, 1, 3, 4, 5, 6}, 1}}) {
    kov::topo::clear_script();
    kov::test::traces().clear();
    kov::test::clear_journal_error();
    script_outline();
    script_sequence({e[2], e[3], e[4]});
    script("isgtri", {0, 0, order, {}});
    int32_t status = -1;
    EXPECT_EQ(run(&status), result);
    EXPECT_EQ(kov::topo::fillet_calls()["isgtri"].back(), (std::vector<int32_t>{6, 40}));
    if (result == 1) {
      EXPECT_EQ(status, 23);
      EXPECT_EQ(kov::test::journal_code(), 24);
      EXPECT_TRUE(kov::test::traced(23 + 5000, "ISFREC  "));
    } else {
      // No seam: the ring runs over three edges up to the outline's first.
      EXPECT_EQ(status, 0);
      EXPECT_EQ(kov::test::journal_code(), 0);
    }
  }
}

// A point without a record in sequence, or a library that cannot walk the
// ring, ends the walk without error and changes nothing.
TEST_F(Seams, APointWithoutARecordInSequenceEndsTheWalkQuietly) {
  for (const Answer& missing : {Answer{0, 4, {ring, 0}, {}}, Answer{1, 186, {}, {}}}) {
    kov::topo::clear_script();
    script_outline();
    script("istseq", {0, 0, {ring, own(e[2]).first}, {}});
    script("istseq", missing);
    int32_t status = -1;
    EXPECT_EQ(run(&status), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(kov::topo::scripted_calls(), (std::vector<std::string>{"istrsk", "istseq", "istseq"}));
  }
}

// Each failing step: its status (the callee's, or the routine's own), the
// trace status + 1000 * step, and every table given back.
struct Failure {
  const char* routine;  // the call that fails
  int occurrence;       // which call of it (1-based)
  Answer answer;        // what it answers
  int32_t step, status;
  const char* last;     // the last call made
};
void PrintTo(const Failure& f, std::ostream* os) { *os << f.routine << " #" << f.occurrence << " step " << f.step; }

class SeamFailures : public Seams, public ::testing::WithParamInterface<Failure> {};

TEST_P(SeamFailures, AnswerTheirStatusAndStep) {
  const Failure& c = GetParam();
  // The full repair, with the failing answer put in its place.
  script_repair();
  std::map<std::string, std::vector<Answer>> queued;
  for (const char* r : {"istrsk", "istseq", "isgtri", "istdso", "istdea", "isgeva", "isgwpc", "istge2", "isglcz",
                        "parva", "isgwre"}) {
    Answer a;
    while (kov::topo::next_answer(r, &a)) queued[r].push_back(a);
  }
  kov::topo::clear_script();
  queued[c.routine].at(static_cast<std::size_t>(c.occurrence - 1)) = c.answer;
  for (const auto& [r, answers] : queued)
    for (const Answer& a : answers) script(r, a);
  int32_t status = 0;
  EXPECT_EQ(run(&status), 1);
  EXPECT_EQ(status, c.status);
  EXPECT_TRUE(kov::test::traced(c.status + 1000 * c.step, "ISFREC  "));
  EXPECT_EQ(kov::topo::scripted_calls().back(), c.last);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, SeamFailures,
    ::testing::Values(Failure{"istrsk", 1, {1, 27, {}, {}}, 1, 27, "istrsk"},
                      Failure{"isgtri", 1, {1, 186, {}, {}}, 4, 186, "isgtri"},
                      Failure{"istseq", 5, {1, 186, {}, {}}, 6, 186, "istseq"},
                      // an empty answer inside a seam
                      Failure{"istseq", 6, {0, 0, {0, 0}, {}}, 7, 161, "istseq"},
                      Failure{"isgtri", 2, {1, 186, {}, {}}, 8, 186, "isgtri"},
                      Failure{"istdso", 1, {1, 186, {}, {}}, 9, 186, "istdso"},
                      // neither end of the seam out of place
                      Failure{"isgtri", 2, {0, 0, {2, 1, 4, 3}, {}}, 10, 475, "istdso"},
                      Failure{"istdea", 1, {1, 27, {}, {}}, 11, 27, "istdea"},
                      Failure{"isgeva", 1, {1, 186, {}, {}}, 12, 186, "isgeva"},
                      Failure{"isgwpc", 1, {1, 186, {}, {}}, 13, 186, "isgwpc"},
                      Failure{"isgwpc", 2, {1, 186, {}, {}}, 14, 186, "isgwpc"},
                      Failure{"istge2", 1, {1, 186, {}, {}}, 15, 186, "istge2"},
                      Failure{"istge2", 2, {1, 186, {}, {}}, 16, 186, "istge2"},
                      Failure{"isglcz", 1, {1, 186, {}, {}}, 19, 186, "isglcz"},
                      Failure{"parva", 1, {1, 186, {}, {}}, 20, 186, "parva"},
                      // a failure that leaves no status
                      Failure{"isgwre", 1, {1, 0, {}, {}}, 21, 161, "isgwre"}));

// An outline whose records lie beyond the table the library filled, or
// that names no edge record, is refused before any record is read.
TEST_F(Seams, AnOutlineBeyondItsTableOrNamingNoEdgeIsRefused) {
  const std::vector<std::vector<int32_t>> outlines = {
      {1, 5, e[1], 7, 8, e[2], 7, 8, e[3], 7, 8, e[4], 7, 8},  // five records announced, four given
      {0, 1, e[1], 7, 8},                                     // no start
      {1, 2, e[1], 7, 8, 9999, 7, 8},                         // not an edge record
  };
  for (const auto& words : outlines) {
    kov::topo::clear_script();
    kov::test::traces().clear();
    script("istrsk", {0, 0, words, {}});
    int32_t status = 0;
    EXPECT_EQ(run(&status), 1);
    EXPECT_EQ(status, 161);
    EXPECT_TRUE(kov::test::traced(161 + 1000, "ISFREC  "));
    EXPECT_EQ(kov::topo::scripted_calls(), (std::vector<std::string>{"istrsk"}));
  }
}

// The outline read from its start index, cyclically: a seam across the
// outline's end is found as well.
TEST_F(Seams, TheOutlineIsReadFromItsStartIndexAndAroundItsEnd) {
  // Records from word 4; the outline starts at e[3], so the seam e[2], e[3]
  // lies across its end.
  std::vector<int32_t> words = {4, 4, 0, 0, 0};
  for (int k : {3, 4, 1, 2}) words.insert(words.end(), {e[k], 7, 8});
  script("istrsk", {0, 0, words, {}});
  // The run begins at e[2] (position 4) and goes on around the end.
  script_sequence({e[2], e[3]});
  script("isgtri", {0, 0, {1, 2, 3, 4}, {}});
  script_sequence({e[2], e[3]});
  script("isgtri", {0, 0, {4, 3, 2, 1}, {}});
  int32_t status = -1;
  EXPECT_EQ(run(&status), 0);
  EXPECT_EQ(status, 0);
  auto& seq = kov::topo::fillet_calls()["istseq"];
  ASSERT_EQ(seq.size(), 8u);
  EXPECT_EQ(seq[0][0], own(e[2]).first);
  EXPECT_EQ(seq[3][0], own(e[3]).second);
  EXPECT_EQ(seq[4][0], own(e[2]).first);
}

}  // namespace
