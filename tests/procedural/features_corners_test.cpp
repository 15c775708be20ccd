// The corner resolution at the end of a fillet band, run on the fixtures'
// exact cube loaded into the topological journal: candidate lists and the
// reasons that stop a corner, the marks left on the edges, and the search
// that finds nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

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

using kov::test::traced;
std::vector<std::pair<int32_t, std::string>>& g_traces = kov::test::traces();

class CornerResolution : public ::testing::Test {
 protected:
  kov::fx::Model m;
  kov::fx::Solid cube;
  int32_t journal = 0, tables_before = 0;
  int32_t fx0 = 0, fy0 = 0, fz0 = 0;
  int32_t records[2 * 3 * 21] = {};
  int32_t law[8] = {1, 0, 0, 0, 0, 0, 0, 0};
  int32_t closed = 0, pair[2] = {0, 0}, done = -1, list1[4] = {}, list2[4] = {};
  void SetUp() override {
    m.tolerance_set({1e-6, 1e-7, 1e6, 1e-6, 0, 0, 0, 0, 0, 0, 0, 1e-12});
    g_traces.clear();
    kov::topo::clear_script();
    cube = m.cube();
    ASSERT_EQ(istini(), 0);
    int32_t status = 0;
    const int32_t id = m.id(cube.volume);
    ASSERT_EQ(istcha(&id, &journal, &status), 0);
    tables_before = kov::test::pool_blocks(1);
    fx0 = face_record(cube.faces[0]), fy0 = face_record(cube.faces[2]), fz0 = face_record(cube.faces[4]);
    // Every edge of the cube convex, none made by a fillet.
    for (int32_t e = 1; e <= feat::count_of(blk::kEdge); ++e) feat::put<int16_t>(blk::kEdge, e, 58, 1);
  }
  void TearDown() override {
    EXPECT_EQ(kov::test::pool_blocks(1), tables_before) << "a work table was left";
    EXPECT_EQ(istdel(), 0);
    EXPECT_TRUE(kov::fx::verify().empty());
  }
  int32_t face_record(int32_t face) {
    for (int32_t f = 1; f <= feat::count_of(blk::kFace); ++f)
      if (feat::get(blk::kFace, f, feat::face_at::kId) == m.id(face)) return f;
    return 0;
  }
  int32_t edge_between(int32_t f, int32_t g) {
    for (int32_t e = 1; e <= feat::count_of(blk::kEdge); ++e)
      if (feat::get(blk::kEdge, e, feat::edge_at::kFace) == f && face_of(partner(e)) == g) return e;
    return 0;
  }
  static int32_t partner(int32_t e) { return feat::get(blk::kEdge, e, feat::edge_at::kPartner); }
  static int32_t face_of(int32_t e) { return feat::get(blk::kEdge, e, feat::edge_at::kFace); }
  static int16_t mark(int32_t e) { return feat::get<int16_t>(blk::kEdge, e, 62); }
  static int32_t work(int32_t e) { return feat::get(blk::kEdge, e, 36); }
  // Word w (1-based) of the record of corner i on a side (n corners).
  int32_t& word(int32_t side, int32_t i, int32_t w, int32_t n = 2) { return records[((side - 1) * n + i - 1) * 21 + w - 1]; }
  // A record: corner edge and end, kind, element, and the edges of the
  // second and third sub-records with their vertex values and kinds.
  void corner(int32_t side, int32_t i, int32_t edge, int32_t end, int32_t kind, int32_t element, int32_t s2 = 0,
              int32_t t2 = 0, int32_t s3 = 0, int32_t t3 = 0, int32_t n = 2) {
    word(side, i, 1, n) = edge, word(side, i, 2, n) = end, word(side, i, 3, n) = kind, word(side, i, 4, n) = element;
    word(side, i, 8, n) = s2, word(side, i, 9, n) = t2, word(side, i, 15, n) = s3, word(side, i, 16, n) = t3;
  }
  int32_t run(int32_t n, int32_t mode, int32_t retry, int32_t* status, int32_t end_face = 0) {
    const int32_t unread = 0, s = 1, limit_index = 0;
    if (end_face == 0) end_face = fz0;
    return isfcru(&n, &unread, &end_face, &s, &closed, law, &mode, &retry, records, &limit_index, list1, list2, pair,
                  &unread, &done, status);
  }
  void clear_journal_error() {
    const int32_t zero = 0, list[1] = {};
    const double reals[3] = {};
    int32_t status = 0;
    isterw(&zero, &zero, &zero, reals, &zero, list, &status);
  }
  int32_t journal_code() {
    int32_t code = 0, value = 0, count = 0, list[16] = {}, status = 0;
    double reals[3] = {};
    char text[35];
    isterr(&code, text, &value, reals, &count, list, &status, 35);
    return code;
  }
};

TEST_F(CornerResolution, SetUpMarksTheSubRecordEdgesAndRefusesAnUnknownKind) {
  const int32_t a = edge_between(fx0, fy0), b = edge_between(fx0, fz0), c = edge_between(fy0, fz0);
  const int32_t stale = edge_between(fz0, face_record(cube.faces[1]));
  const int32_t fixed = edge_between(fy0, face_record(cube.faces[1]));
  ASSERT_NE(stale, 0);
  ASSERT_NE(fixed, 0);
  // Marks of an earlier resolution are cleared; a fixed edge keeps its own.
  feat::put<int16_t>(blk::kEdge, stale, 62, 302);
  feat::put(blk::kEdge, stale, 36, 77);
  feat::put<int16_t>(blk::kEdge, fixed, 62, 5);
  feat::put<int16_t>(blk::kEdge, partner(fixed), 62, 5);
  corner(1, 1, a, 1, 4, a, b, 41, fixed, 42);
  corner(2, 1, a, 2, 3, fx0, c, 43);
  corner(1, 2, a, 2, 5, a);
  corner(2, 2, a, 2, 5, a);
  int32_t status = 0;
  EXPECT_EQ(run(2, 1, 0, &status), 1);
  EXPECT_EQ(status, 27);
  EXPECT_TRUE(traced(27 + 100 * 27, "ISFCRU  "));
  EXPECT_EQ(journal_code(), 18);
  EXPECT_EQ(mark(stale), 0);
  EXPECT_EQ(work(stale), 0);
  EXPECT_EQ(mark(fixed), 5);
  EXPECT_EQ(work(fixed), 42);
  // Side 1's sub-record edges carry its vertex values, side 2's none.
  for (int32_t e : {b, partner(b), c, partner(c)}) EXPECT_EQ(mark(e), 201) << e;
  EXPECT_EQ(work(b), 41);
  EXPECT_EQ(work(partner(b)), 0);
  EXPECT_EQ(work(c), 0);
}

TEST_F(CornerResolution, CornerReasonsEndTheCallWithoutFailure) {
  const int32_t a = edge_between(fx0, fy0), b = edge_between(fx0, fz0), c = edge_between(fy0, fz0);
  const int32_t d = edge_between(fz0, face_record(cube.faces[1]));
  // Corner 1: a face corner on sharp edges that no fillet made (reason 52:
  // both edges marked 101, the side's limit word asks again). Corner 2: an
  // edge corner around whose vertex no fillet edge is found (reason 62).
  corner(1, 1, a, 1, 3, fx0, b, 0, c, 0);
  corner(1, 2, a, 1, 2, a, d, 0, partner(d), 0);
  corner(2, 1, a, 2, 5, a);
  corner(2, 2, a, 2, 5, a);
  int32_t status = 0;
  EXPECT_EQ(run(2, 1, 0, &status), 0);
  EXPECT_EQ(status, 0);
  for (int32_t e : {b, partner(b), c, partner(c)}) EXPECT_EQ(mark(e), 101) << e;
  for (int32_t e : {d, partner(d)}) EXPECT_EQ(mark(e), 102) << e;
  EXPECT_EQ(pair[0], -999);
  EXPECT_EQ(pair[1], 0);
  EXPECT_TRUE(traced(1, "ISFCRU_N;"));
  EXPECT_FALSE(traced(2, "ISFCRU_N;"));
  EXPECT_TRUE(kov::topo::scripted_calls().empty());
  // A closed band is opened again with both limits reset, which is no
  // longer "no limit": the limit word stays.
  closed = 1;
  pair[0] = pair[1] = 0;
  g_traces.clear();
  EXPECT_EQ(run(2, 1, 0, &status), 0);
  EXPECT_EQ(closed, 0);
  EXPECT_EQ(pair[0], -1);
  EXPECT_EQ(pair[1], -1);
  EXPECT_FALSE(traced(1, "ISFCRU_N;"));
}

TEST_F(CornerResolution, FirstAttemptOffersTheOtherCandidates) {
  // An edge corner lists its edge and two faces: on a first attempt the
  // other faces are offered back (done), on a repeated one they are tried.
  const int32_t a = edge_between(fx0, fy0), b = edge_between(fx0, fz0);
  corner(1, 1, a, 1, 2, a);
  corner(1, 2, b, 1, 5, b);
  corner(2, 1, a, 2, 5, a);
  corner(2, 2, b, 2, 5, b);
  int32_t status = 0;
  EXPECT_EQ(run(2, 12, 0, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(kov::topo::scripted_calls().empty());
}

TEST_F(CornerResolution, NothingFoundIsReportedToTheJournal) {
  // Two corners that stand for themselves: one combination (the absent
  // third corner gives one value), no builder, no face.
  const int32_t a = edge_between(fx0, fy0), b = edge_between(fx0, fz0);
  corner(1, 1, 0, 0, 5, a);
  corner(1, 2, 0, 0, 5, b);
  corner(2, 1, 0, 0, 5, a);
  corner(2, 2, 0, 0, 5, b);
  kov::topo::script("ytkfco", {0, 0, {}, {}});
  int32_t status = 0;
  EXPECT_EQ(run(2, 12, 1, &status), 1);
  EXPECT_EQ(status, 499);
  EXPECT_TRUE(traced(6 + 100 * 499, "ISFCRU  "));
  EXPECT_EQ(journal_code(), 18);
  EXPECT_EQ(kov::topo::scripted_calls(), (std::vector<std::string>{"ytkfco"}));
  // A rolling type of the chamfer family reports its own code; a conflict
  // query that fails ends the call at its step.
  law[0] = 31;
  g_traces.clear();
  clear_journal_error();
  EXPECT_EQ(run(2, 12, 1, &status), 1);
  EXPECT_TRUE(traced(2 + 100 * 3999, "ISFCRU  "));
  EXPECT_EQ(journal_code(), 28);
}

}  // namespace
