// What the shell asks of the topology library on a generated cylinder,
// whose side is two half faces on one support: the simplification that
// merges them along the generator where they meet in the side's
// parameters (the other generator, on the seam of the side's full turn,
// stays the merged face's seam), the journal keeping the simplified
// topology, the edges' curves in their support's parameters, and the
// offset geometry the library computes on exact cylinders: a vertex
// placed on a work curve, a side prolonged along its axis with the curves
// on it, a generator lengthened to the whole axis, and the new data of a
// work curve that leaves its edge as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "cdbtable.h"
#include "features_internal.h"
#include "kov/kovcurves.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovfeatures.h"
#include "kovfixtures.h"
#include "kovgeneration.h"
#include "kovgeometry.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovmaths_tables.h"
#include "kovsolidtree.h"
#include "kovtopology.h"
#include "kovtopology_draft.h"
#include "kovtopology_shell.h"
#include "shell_request.h"
#include "toposcript.h"
#define KOV_TRACEHOOK_READER
#include "tracehook.h"

namespace {

namespace feat = kov::feat;
namespace blk = kov::feat::blk;
using P3 = std::array<double, 3>;

P3 point_of(int32_t vertex) {
  int32_t address = 0, length = 0;
  const int32_t two = 2;
  EXPECT_EQ(adres1(&vertex, &two, &address, &length), 0);
  const double* r = kov::shw::record(address);
  return {r[0], r[1], r[2]};
}

// The edge records of a face record's loops.
std::vector<int32_t> edges_of(int32_t f) {
  std::vector<int32_t> out;
  for (int32_t l = feat::get(blk::kFace, f, feat::face_at::kLoop); l != 0; l = feat::get(blk::kLoop, l, feat::loop_at::kNext)) {
    const int32_t first = feat::get(blk::kLoop, l, feat::loop_at::kEdge);
    for (int32_t e = first;;) {
      out.push_back(e);
      e = feat::get(blk::kEdge, e, feat::edge_at::kNext);
      if (e == first || out.size() > 100) break;
    }
  }
  return out;
}
class ShellSimplification : public ::testing::Test {
 protected:
  void SetUp() override {
    m.tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 1e-9, 0.01});
    kov::test::traces().clear();
    kov::topo::clear_script();
  }
  void TearDown() override {
    if (open) {
      EXPECT_EQ(istdel(), 0);
    }
    kov::topo::clear_script();
    EXPECT_EQ(kov::fx::verify(), std::vector<std::string>{});
  }
  // The cylinder of radius 1 on the z axis from z = 0 to 2, generated from
  // its node: its block (two caps of two half circles, two half sides on
  // one support meeting along two generators).
  int32_t generated_block() {
    std::vector<double> w(12, 0.0);
    kov::store<int32_t>(w.data(), 24, 1);
    w[4] = 1.0, w[11] = 2.0;
    const int32_t node = m.element(255, 7, {{14, w}}), option = -1;
    int32_t solid = 0, status = -1;
    EXPECT_EQ(sogenr(&node, prxcre, &option, &solid, &status), 0);
    EXPECT_EQ(status, 0);
    const int32_t parts = -1;
    int32_t block = 0, end = 0, previous = 0;
    EXPECT_EQ(sofrsa(&solid, &parts, &previous, &block, &end, &status), 0);
    return block;
  }
  // The block's faces: the two caps, then the two halves of the side.
  std::vector<int32_t> faces_of(int32_t volume) {
    std::vector<int32_t> out;
    for (const auto& l : kov::cdb::find(volume)->sons) out.push_back(l.son);
    return out;
  }
  static bool on_side(int32_t face) {
    int32_t support = 0, kind = 0;
    return recfon(&face, &support, &kind) == 0 && kind == 5;
  }
  // Loads the volume into a new journal (its number 1) and marks every face
  // as the shell does for its default simplification.
  void load(int32_t volume) {
    ASSERT_EQ(istini(), 0);
    open = true;
    int32_t number = 0, status = 0;
    const int32_t id = m.id(volume);
    ASSERT_EQ(istcha(&id, &number, &status), 0);
    ASSERT_EQ(number, 1);
    mark(1);
  }
  static void mark(int16_t value) {
    for (int32_t f = 1; f <= feat::count_of(blk::kFace); ++f) feat::put<int16_t>(blk::kFace, f, feat::face_at::kMark, value);
    for (int32_t e = 1; e <= feat::count_of(blk::kEdge); ++e) feat::put<int16_t>(blk::kEdge, e, feat::edge_at::kMark, 0);
  }
  // istsim with flag 1 and the default flags 2, 3 and 4 set.
  static int32_t simplify(int32_t c[3], int32_t* status, int32_t f1 = -1) {
    const int32_t zero = 0, set = -1;
    return istsim(&zero, &f1, &set, &set, &set, &c[0], &c[1], &c[2], status);
  }
  // The side's direction of angle 0 (its exact form, units 10 to 12).
  P3 angle_zero(int32_t face) {
    int32_t support = 0, kind = 0, address = 0, length = 0;
    const int32_t exact = 51;
    EXPECT_EQ(recfon(&face, &support, &kind), 0);
    EXPECT_EQ(adres1(&support, &exact, &address, &length), 0);
    const double* r = kov::shw::record(address);
    return {r[9], r[10], r[11]};
  }
  kov::fx::Model m;
  bool open = false;
};

// The two halves of the side merge along the generator where their uses
// meet in the side's parameters: the merged face (new, its identifier moved
// to byte 4) has one loop of the six other edges, which walks the other
// generator, on the seam of the side's turn (at its angle 0), both ways;
// the other half leaves its shell (next-face link -1); the two edge records
// and their four vertex records leave their tables, every link renumbered;
// the caps stay; the model is not changed.
void expect_merged(int32_t block, const P3& zero) {
  ASSERT_EQ(feat::count_of(blk::kFace), 4);
  EXPECT_EQ(feat::count_of(blk::kEdge), 10);
  EXPECT_EQ(feat::count_of(blk::kVertex), 20);
  EXPECT_EQ(feat::count_of(blk::kLoop), 3);
  int dead = 0, merged = 0;
  for (int32_t f = 1; f <= 4; ++f) {
    if (feat::get(blk::kFace, f, feat::face_at::kNext) < 0) {
      ++dead;
      EXPECT_EQ(feat::get(blk::kFace, f, feat::face_at::kLoop), 0);
      continue;
    }
    if (feat::get(blk::kFace, f, feat::face_at::kId) != 0) continue;
    ++merged;
    EXPECT_NE(feat::get(blk::kFace, f, feat::face_at::kOldId), 0);
    const std::vector<int32_t> edges = edges_of(f);
    ASSERT_EQ(edges.size(), 6u);
    std::vector<int32_t> elements;
    for (int32_t e : edges) {
      EXPECT_EQ(feat::get(blk::kEdge, e, feat::edge_at::kFace), f);
      elements.push_back(feat::get(blk::kEdge, e, feat::edge_at::kId));
    }
    // The seam: one edge element used twice, along the side's angle 0.
    int32_t seam = 0;
    for (int32_t id : elements)
      if (std::count(elements.begin(), elements.end(), id) == 2) seam = id;
    ASSERT_NE(seam, 0);
    std::vector<int32_t> ends;
    for (const auto& l : kov::cdb::find(kov::cdb::number_of(seam))->sons)
      if (l.code == 31) ends.push_back(l.son);
    ASSERT_EQ(ends.size(), 2u);
    for (int32_t v : ends) {
      const P3 p = point_of(v);
      EXPECT_NEAR(p[0] * zero[0] + p[1] * zero[1] + p[2] * zero[2], 1.0, 1e-12) << "on the generator at angle 0";
    }
  }
  EXPECT_EQ(dead, 1);
  EXPECT_EQ(merged, 1);
  // The shell's face chain: the three live faces.
  int walked = 0;
  for (int32_t f = feat::get(blk::kShell, 1, 4); f > 0; f = feat::get(blk::kFace, f, feat::face_at::kNext)) ++walked;
  EXPECT_EQ(walked, 3);
  // Every live edge has a live partner naming it back; rings are even.
  int32_t flag = -1, status = -1;
  const int32_t code = 14;
  ASSERT_EQ(istver(&code, &flag, &status), 0);
  EXPECT_EQ(flag, 0);
  for (int32_t v = 1; v <= feat::count_of(blk::kVertex); ++v) {
    int n = 1;
    for (int32_t w = feat::get(blk::kVertex, v, feat::vertex_at::kRing); w != v && n < 50; w = feat::get(blk::kVertex, w, feat::vertex_at::kRing))
      ++n;
    EXPECT_EQ(n % 2, 0) << v;
    EXPECT_TRUE(feat::in_table(blk::kEdge, feat::get(blk::kVertex, v, feat::vertex_at::kEdge))) << v;
  }
  EXPECT_EQ(kov::cdb::find(block)->sons.size(), 4u) << "the model keeps its faces";
}

TEST_F(ShellSimplification, TheHalvesOfTheSideMergeAlongTheGeneratorWhereTheyMeetInItsParameters) {
  const int32_t block = generated_block();
  const std::vector<int32_t> faces = faces_of(block);
  ASSERT_EQ(faces.size(), 4u);
  ASSERT_TRUE(on_side(faces[2]) && on_side(faces[3]));
  const P3 zero = angle_zero(faces[2]);
  // The block as generated, and a volume of the same faces listing the
  // second half of the side first: its first edge shared with the other
  // half is then the generator on the seam of the turn, where the halves
  // do not meet in the side's parameters.
  const int32_t order[4] = {faces[3], faces[2], faces[0], faces[1]}, mode = 0, four = 4;
  int32_t reordered = 0, st = -1;
  ASSERT_EQ(crevol(&mode, &four, order, &reordered, &st), 0) << st;
  for (int32_t volume : {block, reordered}) {
    SCOPED_TRACE(volume == block ? "generated" : "second half first");
    ASSERT_NO_FATAL_FAILURE(load(volume));
    int32_t c[3] = {-1, -1, -1}, status = -1;
    ASSERT_EQ(simplify(c, &status), 0) << kov::test::trace_dump();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(c[0], 1);
    EXPECT_EQ(c[1], 0);
    EXPECT_EQ(c[2], 0);
    expect_merged(volume, zero);
    // The merged face's box in the side's patches: the whole turn (four
    // patches round the axis), the whole axis.
    for (int32_t f = 1; f <= 4; ++f) {
      if (feat::get(blk::kFace, f, feat::face_at::kNext) < 0 || feat::get(blk::kFace, f, feat::face_at::kId) != 0) continue;
      double domain[kov::topo::kDomainReals] = {};
      const int32_t option = 0;
      ASSERT_EQ(istvuv(&f, &option, domain, &status), 0) << kov::test::trace_dump();
      int16_t patches[4];
      std::memcpy(patches, domain, sizeof patches);
      EXPECT_EQ((std::vector<int16_t>(patches, patches + 4)), (std::vector<int16_t>{1, 1, 1, 4}));
      EXPECT_EQ((std::vector<double>(domain + 1, domain + 5)), (std::vector<double>{0.0, 1.0, 0.0, 1.0}));
    }
    // Made current again, the loaded element keeps the simplified tables;
    // a load of the element again ends that.
    const int32_t one = 1;
    EXPECT_EQ(istch2(&one), 0);
    EXPECT_EQ(feat::count_of(blk::kEdge), 10);
    int32_t number = 0;
    const int32_t id = m.id(volume);
    ASSERT_EQ(istcha(&id, &number, &status), 0);
    EXPECT_EQ(feat::count_of(blk::kEdge), 12);
    EXPECT_EQ(istch2(&one), 0);
    EXPECT_EQ(feat::count_of(blk::kEdge), 12);
    EXPECT_EQ(istdel(), 0);
    open = false;
  }
  EXPECT_EQ(kov::topo::scripted_calls(), std::vector<std::string>{}) << "nothing is answered from a script";
}

// Nothing is merged without flag 1, between faces left unmarked, or where
// the simplification's faces do not share a support; a queued answer
// stands in for the simplification (a test that makes it fail).
TEST_F(ShellSimplification, OnlyMarkedFacesOnOneSupportMergeWhenFlagOneIsSet) {
  const int32_t block = generated_block();
  ASSERT_NO_FATAL_FAILURE(load(block));
  const int32_t edges = feat::count_of(blk::kEdge);
  int32_t c[3] = {-1, -1, -1}, status = -1;
  ASSERT_EQ(simplify(c, &status, 0), 0);
  EXPECT_EQ(c[0], 0);
  mark(0);
  ASSERT_EQ(simplify(c, &status), 0);
  EXPECT_EQ(c[0], 0);
  EXPECT_EQ(feat::count_of(blk::kEdge), edges);
  for (int32_t f = 1; f <= 4; ++f) EXPECT_GE(feat::get(blk::kFace, f, feat::face_at::kNext), 0);
  mark(1);
  kov::topo::script("istsim", {1, 36, {}, {}});
  EXPECT_EQ(simplify(c, &status), 1);
  EXPECT_EQ(status, 36);
  EXPECT_EQ(feat::count_of(blk::kEdge), edges) << "nothing changed";
  kov::topo::script("istsim", {0, 0, {2, 1, 0}, {}});
  ASSERT_EQ(simplify(c, &status), 0);
  EXPECT_EQ((std::vector<int32_t>{c[0], c[1], c[2]}), (std::vector<int32_t>{2, 1, 0}));
  EXPECT_EQ(feat::count_of(blk::kEdge), edges);
}

// The shell marks every face for its default simplification, but not two
// faces on one support that its request treats otherwise: the halves of
// the side given two walls, or one of them removed, stay apart (the
// simplification would make one face of them, and the first one's wall
// would be the other's); the halves given one wall are merged as before.
TEST_F(ShellSimplification, HalvesOfTheSideThatTheRequestTreatsOtherwiseAreNotMerged) {
  struct Case {
    const char* what;
    double other;  // the second half's wall (0.0 with `removed`)
    bool removed, merged;
  };
  for (const Case& c : {Case{"one wall", -0.1, false, true}, Case{"two walls", -0.2, false, false},
                        Case{"one half removed", 0.0, true, false}}) {
    SCOPED_TRACE(c.what);
    const int32_t block = generated_block();
    const std::vector<int32_t> faces = faces_of(block);
    ASSERT_TRUE(on_side(faces[2]) && on_side(faces[3]));
    // The marks and the counts the simplification finds, when it is asked.
    std::vector<int16_t> marks;
    int32_t faces_before = 0;
    kov::topo::journal_observer() = [&](const std::string& routine) {
      if (routine != "istsim") return;
      faces_before = feat::count_of(blk::kFace);
      for (int32_t f = 1; f <= faces_before; ++f) marks.push_back(feat::get<int16_t>(blk::kFace, f, feat::face_at::kMark));
    };
    std::vector<int32_t> removed, first{m.id(faces[0]), m.id(faces[1]), m.id(faces[2])}, second;
    (c.removed ? removed : second).push_back(m.id(faces[3]));
    std::vector<kov::test::ShellRequest::Group> groups{{3, -0.1, 0.0, first}};
    if (!second.empty()) groups.push_back({3, c.other, 0.0, second});
    const kov::test::ShellRequest request(0, removed, groups);
    kov::topo::journal_counts() = {};
    const int32_t id = m.id(block), commit = 0, edge_option = 0, pass = -1;
    int32_t tables[15] = {}, result[5] = {0, 0, 0, 0, 2}, status = -1;
    yshell(request.w.data(), &id, &commit, &edge_option, &pass, tables, data, result, &status);
    kov::topo::journal_observer() = nullptr;
    if (result[0] != 0) detes(&result[0]);
    ASSERT_EQ(faces_before, 4);
    // The loaded faces in the block's order: the caps, then the halves.
    EXPECT_EQ(marks, (std::vector<int16_t>{1, 1, int16_t(c.merged ? 1 : 0), int16_t(c.merged ? 1 : 0)}))
        << "status " << status << kov::test::trace_dump();
    EXPECT_EQ(kov::topo::journal_counts().committed, 0);
  }
}

// The work curves of the side's edges answer isglcz with the address of
// their record (as adres1 gives it), then their surface: the vertex
// solution search reads the spans of two consecutive edges from that
// record. From its start vertex to its end vertex one generator of a half
// side runs up the axis and the other down, and one half circle runs round
// the axis one way and the other the other way; the half side runs one of
// each pair against that way (its sense -1). On a copy of the cylinder
// whose half side is made to run from one edge of a pair straight into the
// other (its loop skips the edge between them, in the solid and in the
// copy alike) and whose second edge's sense is made +1, the two run in
// opposite senses along their parameter (u along the axis for the
// generators, curve code 2; v round it over two patches for the half
// circles, code 1) and the face turns back there: one candidate, at the
// maximum side of the box in that parameter, where the first edge, read
// along its range, ends.
TEST_F(ShellSimplification, TwoEdgesRunningBackAlongTheSidesParametersAreAVertexSolutionCandidate) {
  for (const int32_t code : {2, 1}) {
    SCOPED_TRACE(code == 2 ? "generators" : "half circles");
    const int32_t block = generated_block();
    ASSERT_NO_FATAL_FAILURE(load(block));
    // The first half side and its pair of edges: its generators (lines) or
    // its half circles.
    int32_t e1 = 0, e2 = 0, face = 0;
    for (int32_t f = 1; f <= feat::count_of(blk::kFace) && face == 0; ++f) {
      const int32_t element = kov::cdb::number_of(feat::get(blk::kFace, f, feat::face_at::kId));
      if (!on_side(element)) continue;
      face = f;
      for (int32_t e : edges_of(f)) {
        const int32_t curve = kov::cdb::number_of(feat::get(blk::kEdge, e, feat::edge_at::kCurve));
        if ((kov::cdb::find(curve)->type == 2) == (code == 2)) (e1 == 0 ? e1 : e2) = e;
      }
    }
    ASSERT_NE(face, 0);
    ASSERT_NE(e2, 0);
    const int32_t support = kov::cdb::find(kov::cdb::number_of(feat::get(blk::kFace, face, feat::face_at::kId)))->support;
    {
      const int32_t curve = feat::get(blk::kEdge, e1, feat::edge_at::kCurve), element = kov::cdb::number_of(curve);
      const int32_t m1 = -1, m2 = -2, two = 2;
      int32_t words[2] = {}, st = -1, address = 0, length = 0;
      double range[2] = {};
      ASSERT_EQ(isglcz(&curve, &m1, &m2, words, range, &st), 0);
      ASSERT_EQ(adres1(&element, &two, &address, &length), 0);
      EXPECT_EQ(words[0], address);
      EXPECT_EQ(words[1], m.id(support));
      EXPECT_EQ(range[1] - range[0], code == 2 ? 1.0 : 2.0) << "over one arc, or two";
    }
    // One layer copied (every face moved by 0.1).
    const int32_t F = feat::count_of(blk::kFace), E0 = feat::count_of(blk::kEdge);
    std::vector<int32_t> per_face;
    for (int32_t f = 1; f <= F; ++f) per_face.insert(per_face.end(), {1, 0, f});
    const int32_t layers = 1, sides[1] = {1}, none = 0;
    const double thickness[1] = {0.1};
    int32_t status = -1;
    ASSERT_EQ(shltop(&layers, sides, &none, &none, thickness, &F, per_face.data(), &status), 0) << status;
    for (int32_t layer : {0, 1}) {
      const int32_t a = e1 + layer * E0, b = e2 + layer * E0, f = face + layer * F;
      feat::put(blk::kEdge, a, feat::edge_at::kNext, b);
      feat::put(blk::kLoop, feat::get(blk::kFace, f, feat::face_at::kLoop), feat::loop_at::kEdge, a);
    }
    for (int32_t e : {e1, e2})
      if (feat::get<int16_t>(blk::kEdge, e, feat::edge_at::kSense) < 0) feat::put<int16_t>(blk::kEdge, e, feat::edge_at::kSense, 1);
    // The copy's edges of no class, the pair with its curve code; the
    // face's group offset.
    const int32_t ne = feat::count_of(blk::kEdge);
    std::vector<int32_t> classes(3 * static_cast<std::size_t>(ne - E0), 0);
    classes[3 * (e1 - 1) + 1] = classes[3 * (e2 - 1) + 1] = code;
    std::vector<int32_t> groups{1, 0, 0, 7, 0};
    int32_t candidates[5] = {0, 0, 0, 0, 2};
    const int32_t copy = face + F, g = 1;
    ASSERT_EQ(shlsdf(&copy, &thickness[0], classes.data(), &g, groups.data(), data, candidates, &status), 0);
    EXPECT_EQ(status, 0) << kov::test::trace_dump();
    ASSERT_EQ(candidates[3], 5) << "one candidate";
    std::vector<int32_t> words;
    for (int32_t k = 1; k <= 5; ++k) words.push_back(feat::int_at(data, candidates, k));
    EXPECT_EQ(words, (std::vector<int32_t>{1, e1 + E0, -(e2 + E0), 5 - code, 0}));
    EXPECT_EQ(kov::topo::scripted_calls(), std::vector<std::string>{}) << "nothing is answered from a script";
    // A work curve whose record gives no surface coordinates (the host names
    // no record) is refused rather than read as a span of 0.
    candidates[3] = 0;
    const int32_t plain = m.id(m.line({0, 0, 0}, {0, 0, 1}, 0.0, 1.0));
    feat::put(blk::kEdge, e1, feat::edge_at::kCurve, plain);
    kov::topo::script("isglcz", {0, 0, {0, m.id(support)}, {0.0, 1.0}});
    kov::topo::script("isgrex", {0, 0, {1}, {0.0}});
    kov::test::traces().clear();
    EXPECT_EQ(shlsdf(&copy, &thickness[0], classes.data(), &g, groups.data(), data, candidates, &status), 0);
    EXPECT_EQ(status, 161);
    EXPECT_TRUE(kov::test::traced(6 + 161000, "SHLSDF; ")) << kov::test::trace_dump();
    EXPECT_EQ(candidates[3], 0);
    if (candidates[0] != 0) detes(&candidates[0]);
    kov::topo::clear_script();
    EXPECT_EQ(istdel(), 0);
    open = false;
  }
}

// Every edge the generation made on the side carries its curve in the
// side's parameters as its own records 2 and 3 (those of the curve of its
// first use there): the half circles run along v at one u (curve code 1),
// the generators along u at one v (2). The feature journal names that curve
// (the edge) for every use of such an edge; the mesher's session names
// each use's own curve, so the generator on the seam of the side's turn
// answers a curve at each end of the turn for its two uses.
TEST_F(ShellSimplification, EdgesOnTheSideCarryTheirCurveInItsParameters) {
  const int32_t block = generated_block();
  const std::vector<int32_t> faces = faces_of(block);
  int32_t side = 0, kind = 0;
  ASSERT_EQ(recfon(&faces[2], &side, &kind), 0);
  int circles = 0, lines = 0;
  std::vector<int32_t> seen;
  for (int32_t f : faces)
    for (const auto& l : kov::cdb::find(f)->sons) {
      int32_t e = l.son;
      if (std::find(seen.begin(), seen.end(), e) != seen.end()) continue;
      seen.push_back(e);
      int32_t support = 0, k = 0;
      ASSERT_EQ(recfon(&e, &support, &k), 0);
      ASSERT_EQ(support, side);
      // Its records are those of one of its curves of type 249 on the side.
      const int32_t two = 2;
      int32_t address = 0, length = 0;
      ASSERT_EQ(adres1(&e, &two, &address, &length), 0) << e;
      const std::vector<double> own(kov::shw::record(address), kov::shw::record(address) + length);
      bool found = false;
      for (const auto& c : kov::cdb::find(e)->sons) {
        int32_t n = c.son, a = 0, words = 0;
        if (kov::cdb::find(n)->type != 249 || kov::cdb::find(n)->support != side || adres1(&n, &two, &a, &words) != 0) continue;
        found = found || std::vector<double>(kov::shw::record(a), kov::shw::record(a) + words) == own;
      }
      EXPECT_TRUE(found) << e;
      double code = -1.0;
      int32_t st = -1;
      ASSERT_EQ(teta1(&e, &side, &code, &st), 0);
      (kov::cdb::find(e)->type == 2 ? lines : circles) += 1;
      EXPECT_EQ(code, kov::cdb::find(e)->type == 2 ? 2.0 : 1.0) << e;
    }
  EXPECT_EQ(circles, 4);
  EXPECT_EQ(lines, 2);
  // The curves the uses of the two generators name, by load.
  auto names = [&](bool meshed) {
    EXPECT_EQ(istini(), 0);
    int32_t number = 0, status = 0, handle = 0;
    const int32_t id = m.id(block), none = 0, zero = 0;
    const double tolerances[2] = {1e-6, 1e-6};
    if (meshed) {
      EXPECT_EQ(istchv(&id, &none, &none, &handle, &zero, tolerances, &status), 0);
    } else {
      EXPECT_EQ(istcha(&id, &number, &status), 0);
    }
    std::vector<std::pair<int32_t, int32_t>> uses;  // (edge element, curve) of the generators' uses
    for (int32_t e = 1; e <= feat::count_of(blk::kEdge); ++e) {
      const int32_t element = kov::cdb::number_of(feat::get(blk::kEdge, e, feat::edge_at::kId));
      if (kov::cdb::find(element)->type == 2) uses.push_back({element, feat::get(blk::kEdge, e, feat::edge_at::kCurve)});
    }
    EXPECT_EQ(istdel(), 0);
    return uses;
  };
  int distinct = 0;
  for (const auto& [edge, curve] : names(false)) EXPECT_EQ(curve, m.id(edge)) << "the edge's own curve";
  const auto meshed = names(true);
  ASSERT_EQ(meshed.size(), 4u);
  for (std::size_t a = 0; a < meshed.size(); ++a)
    for (std::size_t b = a + 1; b < meshed.size(); ++b)
      if (meshed[a].first == meshed[b].first) distinct += meshed[a].second != meshed[b].second ? 1 : 0;
  EXPECT_EQ(distinct, 2) << "each generator's two uses name two curves of type 249";
  for (const auto& [edge, curve] : meshed) EXPECT_NE(curve, m.id(edge));
}

// An exact cylinder of radius 1 on the z axis from z = 0 to 2 (one row of
// four patches round the axis) and curves drawn in its parameters.
class ShellRevolvedGeometry : public ShellSimplification {
 protected:
  int32_t side(double turn = 2 * 3.141592653589793) {
    const double placement[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, centres[6] = {0, 0, 0, 0, 0, 2},
                 reference[3] = {1, 0, 0}, radii[2] = {1, 1}, angles[2] = {0, turn};
    const int32_t fixed = 1;
    int32_t s = 0, st = -1;
    EXPECT_EQ(prscon(placement, &fixed, centres, reference, radii, angles, &s, &st), 0);
    return s;
  }
  // A straight curve in the side's patch (1, 1) from (u0, v0) to (u1, v1).
  int32_t line_on(int32_t s, double u0, double v0, double u1, double v1) {
    return m.face_curve(s, kov::fx::face_curve_record({kov::fx::FaceArc{1, 1, {u0, u1 - u0}, {v0, v1 - v0}}}),
                        kov::fx::range_record(1, 0.0, 1, 1.0));
  }
  // The point of a curve in its support's parameters at (arc, t).
  static P3 at(int32_t curve, int32_t arc, double t) {
    int32_t address = 0, length = 0, patch[2] = {}, st = 0, support = 0, kind = 0;
    const int32_t two = 2, one = 1;
    EXPECT_EQ(adres1(&curve, &two, &address, &length), 0);
    EXPECT_EQ(recfon(&curve, &support, &kind), 0);
    double uv[2], p[3] = {};
    EXPECT_EQ(uvare(&address, &t, &arc, &uv[0], &uv[1], &patch[0], &patch[1]), 0);
    EXPECT_EQ(ypreva(&support, patch, &one, uv, &one, p, &st), 0);
    return {p[0], p[1], p[2]};
  }
};

// A vertex is placed on a work curve in the side's parameters: the arc and
// the parameter where the curve passes through its point; a point off the
// curve is the host's (unscripted, 3999).
TEST_F(ShellRevolvedGeometry, AVertexIsPlacedOnAWorkCurveWhereTheCurvePassesThroughIt) {
  const int32_t s = side();
  const int32_t generator = line_on(s, 0.25, 0.5, 0.75, 0.5);
  const P3 q = at(generator, 1, 0.3);
  struct Case {
    P3 point;
    bool on;
  };
  for (const Case& c : {Case{q, true}, Case{at(generator, 1, 1.0), true}, Case{{q[0], q[1], 5.0}, false}}) {
    const int32_t point = m.id(m.point(c.point)), curve = m.id(generator);
    int32_t arc = -1, st = -1;
    double t = -1.0;
    kov::test::traces().clear();
    EXPECT_EQ(isgrex(&point, &curve, &arc, &t, &st), c.on ? 0 : 1);
    if (!c.on) {
      EXPECT_EQ(st, 3999);
      EXPECT_TRUE(kov::test::traced(1, "ISGREX  "));
      continue;
    }
    EXPECT_EQ(st, 0);
    EXPECT_EQ(arc, 1);
    const P3 p = at(generator, arc, t);
    EXPECT_LT(std::hypot(p[0] - c.point[0], p[1] - c.point[1], p[2] - c.point[2]), 1e-9);
  }
}

// The offset side prolonged along its axis by 0.5 below: a new exact
// cylinder from z = -0.5 to 2 of the same radius and turn, the box moved
// onto it (the extended side at its new end), and the curves drawn on the
// former side carried onto the new one where they stood. An extension
// round the axis of a part of a turn is the host's.
TEST_F(ShellRevolvedGeometry, ASideIsProlongedAlongItsAxisWithTheCurvesOnIt) {
  const int32_t s = side(), sid = m.id(s);
  const int32_t curve = line_on(s, 0.25, 0.0, 0.75, 0.0);
  const P3 a = at(curve, 1, 0.0), b = at(curve, 1, 1.0);
  const int32_t flags[4] = {-1, 0, 0, 0}, whole = 1, kind = 7;
  const double amounts[4] = {0.5, 0.0, 0.0, 0.0};
  // The box of the side's upper half.
  unsigned char box[40] = {}, moved[40] = {};
  const int16_t patches[4] = {1, 1, 1, 4};
  const double params[4] = {0.5, 1.0, 0.0, 1.0};
  std::memcpy(box, patches, 8);
  std::memcpy(box + 8, params, 32);
  int32_t canonical = -1, extended = 0, further = -1, st = -1;
  ASSERT_EQ(isgexf(&sid, flags, amounts, &whole, box, &canonical, &kind, &extended, moved, &further, &st), 0);
  EXPECT_EQ(st, 0);
  const int32_t n = kov::cdb::number_of(extended), exact = 51;
  ASSERT_NE(n, 0);
  ASSERT_NE(n, s);
  int32_t address = 0, length = 0;
  ASSERT_EQ(adres1(&n, &exact, &address, &length), 0);
  const double* r = kov::shw::record(address);
  EXPECT_EQ((std::vector<double>(r + 1, r + 9)), (std::vector<double>{0, 0, -0.5, 0, 0, 2, 1, 1}));
  int16_t out_patches[4];
  double out_params[4];
  std::memcpy(out_patches, moved, 8);
  std::memcpy(out_params, moved + 8, 32);
  EXPECT_EQ((std::vector<int16_t>(out_patches, out_patches + 4)), (std::vector<int16_t>{1, 1, 1, 4}));
  EXPECT_EQ(out_params[0], 0.0) << "the extended side at the new end";
  EXPECT_NEAR(out_params[1], 1.0, 1e-15);
  int32_t support = 0, k = 0;
  ASSERT_EQ(recfon(&curve, &support, &k), 0);
  EXPECT_EQ(support, n);
  for (const auto& [p, t] : {std::pair{a, 0.0}, std::pair{b, 1.0}}) {
    const P3 q = at(curve, 1, t);
    EXPECT_LT(std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]), 1e-12);
  }
  // Round the axis of a half turn: the host's.
  const int32_t half = m.id(side(3.141592653589793)), round[4] = {0, -1, 0, 0};
  const double by[4] = {0.0, 0.5, 0.0, 0.0};
  kov::test::traces().clear();
  EXPECT_EQ(isgexf(&half, round, by, &whole, box, &canonical, &kind, &extended, moved, &further, &st), 1);
  EXPECT_EQ(st, 3999);
  EXPECT_TRUE(kov::test::traced(1, "ISGEXF  "));
}

// Two work curves along the side's generators are lengthened to run from
// one end of its axis to the other, the way they ran; a curve round the
// axis is the host's.
TEST_F(ShellRevolvedGeometry, GeneratorsAreLengthenedToTheWholeAxis) {
  const int32_t s = side();
  const int32_t up = m.id(line_on(s, 0.25, 0.5, 0.75, 0.5)), down = m.id(line_on(s, 0.75, 1.5, 0.25, 1.5));
  const int32_t mark = 1;
  const double codes[2] = {2.0, 2.0};
  int32_t n1 = 0, n2 = 0, flags[2] = {-1, -1}, st = -1;
  ASSERT_EQ(shleam(&mark, &up, &down, &codes[0], &codes[1], &n1, &n2, flags, &st), 0);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(flags[0], 0);
  EXPECT_EQ(flags[1], 0);
  for (const auto& [curve, z0, z1] : {std::tuple{n1, 0.0, 2.0}, std::tuple{n2, 2.0, 0.0}}) {
    const int32_t c = kov::cdb::number_of(curve);
    ASSERT_NE(c, 0);
    EXPECT_NEAR(at(c, 1, 0.0)[2], z0, 1e-12);
    EXPECT_NEAR(at(c, 1, 1.0)[2], z1, 1e-12);
  }
  // Lengthened once, they span the axis: their own extensions.
  int32_t again1 = 0, again2 = 0;
  ASSERT_EQ(shleam(&mark, &n1, &n2, &codes[0], &codes[1], &again1, &again2, flags, &st), 0);
  EXPECT_EQ(again1, n1);
  EXPECT_EQ(again2, n2);
  const int32_t round = m.id(line_on(s, 0.5, 0.0, 0.5, 1.0));
  kov::test::traces().clear();
  EXPECT_EQ(shleam(&mark, &round, &round, &codes[0], &codes[1], &n1, &n2, flags, &st), 1);
  EXPECT_EQ(st, 3999);
}

// New data for the work curve of an edge's use on a cap's plane that is the
// edge's own curve on the side leaves the edge (and the work curve) as
// they are; other data would be a new geometry, not served (3999). The
// table is taken over either way.
TEST_F(ShellRevolvedGeometry, NewDataThatIsTheEdgesOwnCurveKeepsTheWorkCurve) {
  const int32_t block = generated_block();
  const int32_t cap = faces_of(block)[0];
  const int32_t edge = kov::cdb::find(cap)->sons[0].son;
  int32_t plane = 0, kind = 0;
  ASSERT_EQ(recfon(&cap, &plane, &kind), 0);
  int32_t use = 0;
  for (const auto& c : kov::cdb::find(edge)->sons)
    if (kov::cdb::find(c.son)->type == 249 && kov::cdb::find(c.son)->support == plane) use = c.son;
  ASSERT_NE(use, 0);
  const int32_t two = 2;
  int32_t address = 0, length = 0;
  ASSERT_EQ(adres1(&edge, &two, &address, &length), 0);
  const std::vector<double> own(kov::shw::record(address), kov::shw::record(address) + length);
  for (bool same : {true, false}) {
    int32_t table[5] = {0, 0, 0, 0, 3}, st = -1;
    const int32_t n = length, zero = 0, one = 1, first = 1, id = m.id(use);
    ASSERT_EQ(sorall(data, table, &n, &zero, &st), 0);
    std::copy(own.begin(), own.end(), data + table[1]);
    if (!same) data[table[1] + length - 1] += 0.5;
    table[3] = length;
    kov::test::traces().clear();
    EXPECT_EQ(isgmdz(&id, &one, &zero, &first, table, &st), same ? 0 : 1);
    EXPECT_EQ(st, same ? 0 : 3999);
    EXPECT_EQ(table[0], 0) << "the table is taken over";
  }
}

}  // namespace
