// The cross corner of a fillet band on the fixtures' exact cube loaded into
// the topological journal: the band crosses face z = 0 between its edges
// with x = 0 (a) and y = 0 (b). The corner face is made between x = 0 (F1)
// and y = 0 (F2), cut and linked into the band, the inner resolution makes
// a second corner face, the loops of F1 and F2 are reconnected around them
// with the queued boundary edges, and the corner faces are closed up to the
// crossed face. The host's computations are scripted; the records, rings
// and loops are the topology library's.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "feature_records.h"
#include "features_internal.h"
#include "kovfeatures.h"
#include "kovfixtures.h"
#include "kovtopology.h"
#include "poolcount.h"
#include "toposcript.h"

#define KOV_TRACEHOOK_READER
#include "tracehook.h"

namespace {

namespace feat = kov::feat;
namespace blk = kov::topo::block;
namespace edge_at = kov::topo::edge_at;
namespace face_at = kov::topo::face_at;
namespace vertex_at = kov::topo::vertex_at;
using kov::topo::Answer;
using kov::test::traced;
using Calls = std::vector<std::string>;
using Words = std::vector<std::vector<int32_t>>;

int32_t partner(int32_t e) { return feat::get(blk::kEdge, e, edge_at::kPartner); }
int32_t face_of(int32_t e) { return feat::get(blk::kEdge, e, edge_at::kFace); }
int32_t next_of(int32_t e) { return feat::get(blk::kEdge, e, edge_at::kNext); }
int32_t previous_of(int32_t e) { return feat::get(blk::kEdge, e, edge_at::kPrevious); }
int32_t loop_of(int32_t e) { return feat::get(blk::kEdge, e, edge_at::kLoop); }
int16_t mark(int32_t e) { return feat::get<int16_t>(blk::kEdge, e, edge_at::kMark); }
int32_t start_of(int32_t e) { return feat::get(blk::kEdge, e, edge_at::kStart); }
int32_t end_of(int32_t e) { return feat::get(blk::kEdge, e, edge_at::kEnd); }
int32_t value(int32_t v) { return feat::get(blk::kVertex, v, vertex_at::kPoint); }
int32_t ring(int32_t v) { return feat::get(blk::kVertex, v, vertex_at::kRing); }
int32_t first_edge(int32_t f) {
  return feat::get(blk::kLoop, feat::get(blk::kFace, f, face_at::kLoop), kov::topo::loop_at::kEdge);
}

class CrossCornerRoad : public ::testing::Test {
 public:
  kov::fx::Model m;
  kov::fx::Solid cube;
  int32_t journal = 0, tables_before = 0, candidate = 0, candidate_blocks = 0;
  int32_t f1 = 0, f2 = 0, crossed = 0, band = 1, orientation = 1, f1_next = 0;
  int32_t a = 0, b = 0, c = 0, d = 0, pa = 0, pb = 0, pc = 0, pd = 0, after_pa = 0, before_pb = 0;
  // Boundary edges the host's computation makes on F1 and F2: the contacts
  // of the first corner face (x1, y1) and of the second (x2, y2), and the
  // edge on F2 the second face's corner stops at (w2).
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0, w2 = 0;
  // The values where the curves of a and b meet, and on their partners.
  const int32_t va = 31, vb = 32, vpa = 41, vpb = 42;

  void SetUp() override {
    m.tolerance_set({1e-6, 1e-7, 1e6, 1e-6, 0, 0, 0, 0, 0, 0, 0, 1e-12});
    kov::test::traces().clear();
    kov::topo::clear_script();
    kov::topo::fillet_calls().clear();
    cube = m.cube();
    const int32_t before = kov::test::pool_blocks(1);
    candidate = m.id(m.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 1}));
    candidate_blocks = kov::test::pool_blocks(1) - before;
    ASSERT_EQ(istini(), 0);
    int32_t status = 0;
    const int32_t id = m.id(cube.volume);
    ASSERT_EQ(istcha(&id, &journal, &status), 0);
    tables_before = kov::test::pool_blocks(1);
    f1 = face_record(cube.faces[0]), f2 = face_record(cube.faces[2]), crossed = face_record(cube.faces[4]);
    a = edge_between(crossed, f1), b = edge_between(crossed, f2);
    ASSERT_NE(a, 0);
    ASSERT_NE(b, 0);
    pa = partner(a), pb = partner(b);
    // c and d: the edges across the side of F1 opposite a and the side of
    // F2 opposite b; the edge after pa and the edge before pb are cut off.
    after_pa = next_of(pa), pc = next_of(after_pa), c = partner(pc);
    before_pb = previous_of(pb), pd = previous_of(before_pb), d = partner(pd);
    // a and b run the same way; the band's faces F1 and F2 follow each
    // other in the volume's chain.
    feat::put<int16_t>(blk::kEdge, b, edge_at::kSense, feat::get<int16_t>(blk::kEdge, a, edge_at::kSense));
    f1_next = feat::get(blk::kFace, f1, face_at::kNext);
    feat::put(blk::kFace, f1, face_at::kNext, f2);
    x1 = boundary_edge(f1), y1 = boundary_edge(f2), x2 = boundary_edge(f1), y2 = boundary_edge(f2);
    w2 = boundary_edge(f2);
    // The ends of the cross corner the host marked: the first face's side
    // on F1, the second face's side on F2.
    feat::put<int16_t>(blk::kEdge, x1, edge_at::kMark, 401);
    feat::put<int16_t>(blk::kEdge, y2, edge_at::kMark, 401);
    // The values at the running edges' junction ends.
    feat::put(blk::kVertex, end_of(x1), vertex_at::kPoint, 51);
    feat::put(blk::kVertex, start_of(w2), vertex_at::kPoint, 52);
    const int32_t v = start_of(a);
    ASSERT_EQ(isfctce(&a, &b, &crossed, &c, &d, &v, &v, &v, &v, &status), 0);
  }
  void TearDown() override {
    int32_t count = 0, status = 0;
    const int32_t free_it = 9;
    isfctc(&free_it, &count, &status);
    EXPECT_EQ(kov::test::pool_blocks(1), tables_before) << "a work table was left";
    EXPECT_EQ(istdel(), 0);
    EXPECT_TRUE(kov::fx::verify().empty());
  }
  int32_t face_record(int32_t face) { return kov::test::face_record_of(m.id(face)); }
  static int32_t edge_between(int32_t f, int32_t g) { return kov::test::edge_between(f, g); }
  // A new boundary edge of a face's loop, not yet in its chain, with two
  // vertex records of its own.
  static int32_t boundary_edge(int32_t face) {
    const int32_t n = 2, kinds[2] = {blk::kEdge, blk::kVertex}, extra[2] = {1, 2};
    int32_t status = 0;
    EXPECT_EQ(istall(&n, kinds, extra, &status), 0);
    const int32_t e = feat::count_of(blk::kEdge) + 1, v = feat::count_of(blk::kVertex) + 1;
    feat::set_descriptor_word(blk::kEdge, 3, e);
    feat::set_descriptor_word(blk::kVertex, 3, v + 1);
    std::fill(feat::record(blk::kEdge, e), feat::record(blk::kEdge, e) + blk::kRecordBytes[blk::kEdge - 1], 0);
    feat::put(blk::kEdge, e, edge_at::kPartner, e);
    feat::put(blk::kEdge, e, edge_at::kFace, face);
    feat::put(blk::kEdge, e, edge_at::kLoop, feat::get(blk::kFace, face, 24));
    feat::put(blk::kEdge, e, edge_at::kStart, v);
    feat::put(blk::kEdge, e, edge_at::kEnd, v + 1);
    feat::put<int16_t>(blk::kEdge, e, edge_at::kSense, 1);
    for (int32_t r : {v, v + 1}) {
      feat::put(blk::kVertex, r, vertex_at::kEdge, e);
      feat::put(blk::kVertex, r, vertex_at::kRing, r);
      feat::put(blk::kVertex, r, vertex_at::kPoint, 0);
    }
    return e;
  }

  // ---------------------------------------------------------- the script
  // The host's answers for one try of the face builder between F1 and F2:
  // their domains, the law's values, and one candidate plane or none.
  void builder_try(bool found) {
    add("istvuv", {0, 0, {}, {0, 1, 0, 1, 0, 0, 0, 0}});
    add("istvuv", {0, 0, {}, {0, 1, 0, 1, 0, 0, 0, 0}});
    add("islt01", {0, 0, {0, 0}, {}});
    add("ytvalis", {0, 0, {0, 0, 0}, {}});
    add("ytvalis", {0, 0, {0, 0, 0}, {}});
    add("isgwbf", found ? Answer{0, 0, {1, candidate, 0, 0, 0, 0, 0, 0, 0}, {}} : Answer{0, 0, {0}, {}});
  }
  // One corner face on the candidate plane, its side on F1 `e1` and on F2
  // `e2`, the imposed vertices measured (one for the first face, two for
  // the inner resolution's), its four boundary curves from the host.
  void script_corner_face(int32_t e1, int32_t e2, int imposed, int32_t curves_from) {
    builder_try(true);
    add("istarn", {0, 0, {1, e1, e2}, {}});
    for (int k = 0; k < imposed; ++k) add("istdso", {0, 0, {1}, {0.0}});
    add("isfcft", {0, 0, {curves_from, curves_from + 1, curves_from + 2, curves_from + 3}, {}});
  }
  std::vector<std::pair<std::string, Answer>> answers;
  void add(const std::string& name, const Answer& a) { answers.emplace_back(name, a); }
  // The answer of the k-th call (1-based) of a routine.
  Answer& answer(const std::string& name, int k = 1) {
    for (auto& [n, a] : answers)
      if (n == name && --k == 0) return a;
    throw std::runtime_error(name);
  }
  void drop(const std::string& name) {
    std::erase_if(answers, [&](const auto& a) { return a.first == name; });
  }
  void queue() {
    for (const auto& [n, a] : answers) kov::topo::script(n, a);
  }
  // The corner records of one resolution: two corners a side, 21 words
  // each, face corners standing for F1 and F2; on side 1 corner 1 on
  // `edge1` (end 1) with its second sub-record on `s21` of kind `kind2`,
  // corner 2 likewise.
  static std::vector<int32_t> records(int32_t edge1, int32_t s21, int32_t edge2, int32_t s22, int32_t f1,
                                      int32_t f2, int32_t kind2 = 0) {
    std::vector<int32_t> w(84, 0);
    const int32_t edges[2] = {edge1, edge2}, s2[2] = {s21, s22}, faces[2] = {f1, f2};
    for (int side = 0; side < 2; ++side)
      for (int i = 0; i < 2; ++i) {
        int32_t* r = &w[static_cast<std::size_t>(21 * (2 * side + i))];
        r[0] = edges[i], r[1] = 1, r[2] = 3, r[3] = faces[i];
        if (side == 0) r[7] = s2[i], r[8] = 0, r[11] = kind2;
      }
    return w;
  }
  int32_t first_face() const { return feat::count_of(blk::kFace) + 1; }
  // The sides of the first corner face along F1 and F2 (its loop's first
  // and third edges).
  int32_t ea1 = 0, ea2 = 0;
  // The whole road: the cut, the corner face, its side records, the inner
  // resolution with its second corner face, the queued edges moved, the
  // junctions and the closing of the corner faces.
  void script_road() {
    ea1 = feat::count_of(blk::kEdge) + 1, ea2 = ea1 + 2;
    const int32_t face_orientation = feat::get<int16_t>(blk::kFace, crossed, face_at::kOrientation);
    add("istvuv", {0, 0, {}, {0, 1, 0, 1, 0, 0, 0, 0}});
    add("ysizs1", {0, 0, {1, orientation * face_orientation}, {}});
    add("isgwxa", {0, 0, {1, va, vb}, {}});
    add("isgmto", {0, 0, {vpa}, {0, 0, 0}});
    add("isgmto", {0, 0, {vpb}, {0, 0, 0}});
    add("isfcfh", {0, 0, {0, 0}, {}});
    script_corner_face(x1, y1, 1, 701);
    // Inner resolution: corner 1 on the face's side along F1, corner 2 on
    // w2; then the sides stop at the partners of c and d.
    add("isfcbt", {0, 0, records(ea1, ea1, w2, ea2, f1, f2), {}});
    script_corner_face(x2, y2, 2, 711);
    add("isfcbt", {0, 0, records(ea1, pc, w2, pd, f1, f2, 1), {}});
    for (int k = 0; k < 6; ++k) add("isfre9", {});
    // The junctions: from the end of x1 along pc, then c; from the start of
    // w2 along pd, then d.
    add("istseq", {0, 0, {pc, start_of(pc)}, {}});
    add("istseq", {0, 0, {c, end_of(c)}, {}});
    add("istseq", {0, 0, {pd, end_of(pd)}, {}});
    add("istseq", {0, 0, {d, start_of(d)}, {}});
    // The closing: a line through two neighbour points for each of the
    // three corner-face sides, then the cap's check.
    for (int k = 0; k < 3; ++k) {
      add("isgeva", {0, 0, {}, {0, 0, 0}});
      add("isgeva", {0, 0, {}, {0, 0, 1}});
      add("isgwal", {0, 0, {801 + k}, {}});
      add("isglcz", {0, 0, {0, 0}, {0.0, 0.0}});
    }
    add("istge1", {});
  }
  int32_t run(int32_t* status) {
    const int32_t position = 1;
    return isfcrc(&position, &band, &orientation, status);
  }
  // The first element the journal's error record names.
  static int32_t journal_element() {
    int32_t code = 0, v = 0, count = 0, list[16] = {}, status = 0;
    double reals[3] = {};
    char text[35];
    isterr(&code, text, &v, reals, &count, list, &status, 35);
    return count > 0 ? list[0] : 0;
  }
};

TEST_F(CrossCornerRoad, TheCornerFacesAreCutLinkedReconnectedAndClosed) {
  script_road();
  queue();
  const int32_t fa = first_face(), fb = fa + 1;
  const int32_t cut = ea1 + 1, sa = ea1 + 3;
  const int32_t eb1 = ea1 + 4, mb = eb1 + 1, eb2 = eb1 + 2, sb = eb1 + 3;
  const int16_t sense = feat::get<int16_t>(blk::kEdge, a, edge_at::kSense);
  // The curves of a and b between their end values, capacity 10.
  const std::vector<int32_t> meet = {feat::get(blk::kEdge, a, edge_at::kCurve), value(start_of(a)), value(end_of(a)),
                                     feat::get(blk::kEdge, b, edge_at::kCurve), value(start_of(b)), value(end_of(b)),
                                     10};
  int32_t status = 0;
  ASSERT_EQ(run(&status), 0) << status;
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(kov::test::traces().empty()) << kov::test::traces().front().second;

  // The host was asked in this order.
  EXPECT_EQ(kov::topo::scripted_calls(),
            (Calls{"istvuv", "ysizs1", "isgwxa", "isgmto", "isgmto", "isfcfh",
                   // the first corner face
                   "istvuv", "istvuv", "islt01", "ytvalis", "ytvalis", "isgwbf", "istarn", "istdso", "isfcft",
                   "isfcbt",
                   // the inner resolution's corner face
                   "istvuv", "istvuv", "islt01", "ytvalis", "ytvalis", "isgwbf", "istarn", "istdso", "istdso",
                   "isfcft", "isfcbt",
                   // the queued edges moved, the junctions
                   "isfre9", "isfre9", "isfre9", "isfre9", "isfre9", "isfre9", "istseq", "istseq", "istseq",
                   "istseq",
                   // the corner faces closed
                   "isgeva", "isgeva", "isgwal", "isglcz", "isgeva", "isgeva", "isgwal", "isglcz", "isgeva",
                   "isgeva", "isgwal", "isglcz", "istge1"}));
  auto& calls = kov::topo::fillet_calls();
  // The curves of a and b met, their values carried to the partners (the
  // flag of a value -2 is not set here).
  EXPECT_EQ(calls["isgwxa"], (Words{meet}));
  EXPECT_EQ(calls["isgmto"], (Words{{feat::get(blk::kEdge, a, edge_at::kCurve), feat::get(blk::kEdge, pa, edge_at::kCurve), va, 0},
                                     {feat::get(blk::kEdge, b, edge_at::kCurve), feat::get(blk::kEdge, pb, edge_at::kCurve), vb, 0}}));
  // The first face is limited at a new vertex record on the partner of a
  // (the value carried there); the inner resolution's at its corners'
  // vertices.
  const auto& measured = calls["istdso"];
  ASSERT_EQ(measured.size(), 3u);
  const int32_t nv = measured[0][0];
  EXPECT_EQ(feat::get(blk::kVertex, nv, vertex_at::kEdge), pa);
  EXPECT_EQ(ring(nv), nv);
  EXPECT_EQ(value(nv), vpa);
  EXPECT_EQ(measured[1][0], start_of(ea1));
  EXPECT_EQ(measured[2][0], start_of(w2));
  // Side records of F1 and F2 for side 2, then the inner resolution's
  // recomputation on the corners' edges.
  ASSERT_EQ(calls["isfcbt"].size(), 2u);
  EXPECT_EQ(calls["isfcbt"][0], (std::vector<int32_t>{2, 2, 3, f1, x1, 3, f2, y1}));
  EXPECT_EQ(calls["isfcbt"][1], (std::vector<int32_t>{2, 2, 3, f1, ea1, 3, f2, w2}));
  // The moved edges' ends: x1 after the partner of a, y1 and w2 before the
  // partner of b.
  EXPECT_EQ(calls["isfre9"], (Words{{x1, 1}, {x1, 2}, {y1, 1}, {y1, 2}, {w2, 1}, {w2, 2}}));
  EXPECT_EQ(calls["istseq"],
            (Words{{value(end_of(x1)), pc}, {value(end_of(x1)), c}, {value(start_of(w2)), pd}, {value(start_of(w2)), d}}));

  // The corner faces: marked, linked F1, Fa, Fb, F2 in the band's chain.
  for (int32_t f : {fa, fb}) EXPECT_EQ(feat::get<int16_t>(blk::kFace, f, face_at::kMark), -19) << f;
  EXPECT_EQ(feat::get(blk::kFace, f1, face_at::kNext), fa);
  EXPECT_EQ(feat::get(blk::kFace, fa, face_at::kNext), fb);
  EXPECT_EQ(feat::get(blk::kFace, fb, face_at::kNext), f2);
  EXPECT_EQ(feat::get(blk::kFace, fa, face_at::kShell), feat::get(blk::kFace, f1, face_at::kShell));
  // The cut is out of the first face's loop.
  EXPECT_EQ(first_edge(fa), ea1);
  EXPECT_EQ(next_of(ea1), ea2);
  EXPECT_EQ(partner(cut), cut);
  EXPECT_EQ(next_of(cut), 0);

  // The old connections given up, the loops reconnected through the queued
  // edges: pa, x1, pc on F1; pd, w2, y1, pb on F2.
  for (int32_t e : {after_pa, before_pb}) {
    EXPECT_EQ(feat::get(blk::kEdge, e, edge_at::kCurve), 0) << e;
    EXPECT_EQ(next_of(e), -1) << e;
    for (int32_t v : {start_of(e), end_of(e)}) EXPECT_EQ(ring(v), v) << e;
  }
  EXPECT_EQ(std::vector<int32_t>({next_of(pa), next_of(x1), previous_of(pc), previous_of(x1)}),
            std::vector<int32_t>({x1, pc, x1, pa}));
  EXPECT_EQ(std::vector<int32_t>({next_of(pd), next_of(w2), next_of(y1), previous_of(pb), previous_of(y1)}),
            std::vector<int32_t>({w2, y1, pb, y1, w2}));
  EXPECT_EQ(loop_of(x1), loop_of(pa));
  EXPECT_EQ(loop_of(w2), loop_of(pb));
  // x2 was queued by nobody: it stays out of the chain.
  EXPECT_EQ(next_of(x2), 0);

  // The corner vertices take the values where the curves meet.
  const int32_t a_end = sense < 1 ? edge_at::kEnd : edge_at::kStart, b_end = sense < 1 ? edge_at::kStart : edge_at::kEnd;
  EXPECT_EQ(value(feat::get(blk::kEdge, a, a_end)), va);
  EXPECT_EQ(value(feat::get(blk::kEdge, pa, a_end)), vpa);
  EXPECT_EQ(value(feat::get(blk::kEdge, b, b_end)), vb);
  EXPECT_EQ(value(feat::get(blk::kEdge, pb, b_end)), vpb);
  // At the junctions the neighbours' vertices took the running edges'.
  EXPECT_EQ(value(start_of(pc)), value(end_of(x1)));
  EXPECT_EQ(value(end_of(c)), value(end_of(x1)));
  EXPECT_EQ(value(end_of(pd)), value(start_of(w2)));
  EXPECT_EQ(value(start_of(d)), value(start_of(w2)));

  // The held corner marks came back; F1 and F2 are filleted.
  EXPECT_EQ(mark(x1), 401);
  EXPECT_EQ(mark(ea1), 0);
  EXPECT_EQ(mark(y1), 0);
  for (int32_t f : {f1, f2}) EXPECT_EQ(feat::get<int16_t>(blk::kFace, f, face_at::kState), 4) << f;

  // The corner faces closed: the first face's side and the second face's
  // cut made partners with curves, the last side capped in a new loop of
  // the crossed face.
  EXPECT_EQ(partner(sa), mb);
  EXPECT_EQ(partner(mb), sa);
  EXPECT_EQ(feat::get(blk::kEdge, sa, edge_at::kCurve), 801);
  EXPECT_EQ(feat::get(blk::kEdge, mb, edge_at::kCurve), 802);
  EXPECT_EQ(feat::get(blk::kEdge, sb, edge_at::kCurve), 803);
  const int32_t cap = partner(sb);
  EXPECT_EQ(cap, feat::count_of(blk::kEdge));
  EXPECT_EQ(face_of(cap), crossed);
  EXPECT_NE(loop_of(cap), feat::get(blk::kFace, crossed, face_at::kLoop));
  EXPECT_EQ(feat::get(blk::kLoop, loop_of(cap), kov::topo::loop_at::kEdge), cap);
  EXPECT_EQ(mark(sb), 0);
  for (int32_t e : {sa, mb}) EXPECT_EQ(feat::get<int16_t>(blk::kEdge, e, 66), 9) << e;
  EXPECT_EQ(partner(eb2), y2);

  // The edge pair stack is gone.
  const int32_t count_it = 2;
  int32_t count = -1;
  EXPECT_EQ(isfcta(&count_it, &count, &status), 0);
  EXPECT_EQ(count, 0);
}

TEST_F(CrossCornerRoad, FacesApartInTheBandFollowItsSideTwoFace) {
  // F1 and F2 are not neighbours in the chain; the band's last face is F2.
  feat::put(blk::kFace, f1, face_at::kNext, f1_next);
  feat::put(blk::kFace, f2, face_at::kNext, 0);
  script_road();
  queue();
  const int32_t fa = first_face(), fb = fa + 1;
  int32_t status = 0;
  ASSERT_EQ(run(&status), 0) << status;
  EXPECT_EQ(feat::get(blk::kFace, f1, face_at::kNext), f1_next);
  EXPECT_EQ(feat::get(blk::kFace, f2, face_at::kNext), fa);
  EXPECT_EQ(feat::get(blk::kFace, fa, face_at::kNext), fb);
  EXPECT_EQ(feat::get(blk::kFace, fb, face_at::kNext), 0);
}

TEST_F(CrossCornerRoad, AJunctionBackAtTheRunningEdgesVertexStepsOnceMore) {
  script_road();
  // Along pc the sequence first answers x1's own end, then pc's start.
  answer("istseq", 1).integers = {pc, end_of(x1)};
  answer("istseq", 2).integers = {pc, start_of(pc)};
  answer("istseq", 3).integers = {c, end_of(c)};
  answer("istseq", 4).integers = {pd, end_of(pd)};
  add("istseq", {0, 0, {d, start_of(d)}, {}});
  queue();
  int32_t status = 0;
  ASSERT_EQ(run(&status), 0) << status;
  EXPECT_EQ(kov::topo::fillet_calls()["istseq"],
            (Words{{51, pc}, {51, pc}, {51, c}, {52, pd}, {52, d}}));
  EXPECT_EQ(value(start_of(pc)), 51);
  EXPECT_EQ(value(end_of(x1)), 51);
}

struct Failure {
  const char* what;
  int32_t step, status;
  std::function<void(class CrossCornerFailure&)> change;
};

class CrossCornerFailure : public CrossCornerRoad, public ::testing::WithParamInterface<Failure> {};

TEST_P(CrossCornerFailure, StopsAtItsStepFreesTheStackAndReportsTheCrossedFace) {
  const Failure& k = GetParam();
  script_road();
  k.change(*this);
  queue();
  int32_t status = 0;
  EXPECT_EQ(run(&status), 1);
  EXPECT_EQ(status, k.status);
  EXPECT_TRUE(traced(k.step + 100 * k.status, "ISFCRC  "));
  EXPECT_EQ(kov::test::journal_code(), 38);
  EXPECT_EQ(journal_element(), feat::get(blk::kFace, crossed, face_at::kOldId));
  const int32_t count_it = 2;
  int32_t count = -1;
  EXPECT_EQ(isfcta(&count_it, &count, &status), 0);
  EXPECT_EQ(count, 0);
}

using F = CrossCornerFailure;
INSTANTIATE_TEST_SUITE_P(
    Steps, CrossCornerFailure,
    ::testing::Values(
        Failure{"the host refuses the corner face", 11, 36,
                [](F& t) {
                  t.answer("isfcft").status = 36;
                  // No face lies on the candidate: the builder erases it.
                  t.tables_before -= t.candidate_blocks;
                }},
        Failure{"no candidate surface", 34, 499, [](F& t) { t.answer("isgwbf") = {0, 0, {0}, {}}; }},
        Failure{"a corner face without its cut", 39, 161, [](F& t) { t.drop("isfcft"); }},
        Failure{"the side records refused", 12, 5, [](F& t) { t.answer("isfcbt").status = 5; }},
        Failure{"the inner resolution finds no face", 13, 499,
                [](F& t) {
                  // Each corner lists its face twice: four combinations.
                  t.answer("isgwbf", 2) = {0, 0, {0}, {}};
                  for (int k = 0; k < 3; ++k) t.builder_try(false);
                  t.add("ytkfco", {});
                }},
        Failure{"a and b run apart", 18, 57,
                [](F& t) {
                  const int16_t s = feat::get<int16_t>(blk::kEdge, t.a, edge_at::kSense);
                  feat::put<int16_t>(blk::kEdge, t.b, edge_at::kSense, static_cast<int16_t>(-s));
                }},
        Failure{"both faces' pairs start on F1", 29, 161,
                [](F& t) { t.answer("isfcbt").integers = t.records(t.x2, t.ea1, t.w2, t.ea2, t.f1, t.f2); }},
        Failure{"a queued edge outside F2's loop", 24, 57, [](F& t) { feat::put(blk::kEdge, t.w2, edge_at::kLoop, 0); }},
        Failure{"the first end of x1 refused", 22, 9, [](F& t) { t.answer("isfre9").status = 9; }},
        Failure{"the last end of w2 refused", 26, 9, [](F& t) { t.answer("isfre9", 6).status = 9; }},
        Failure{"no sequence along the partner of c", 30, 4, [](F& t) { t.answer("istseq").status = 4; }},
        Failure{"a sequence along the partner of c without a vertex", 30, 161,
                [](F& t) { t.answer("istseq").integers = {t.pc, 0}; }},
        Failure{"no sequence along d", 33, 4, [](F& t) { t.answer("istseq", 4).status = 4; }},
        Failure{"the sequence along pc comes back to x1's end and stops there", 30, 4,
                [](F& t) {
                  t.answer("istseq").integers = {t.pc, end_of(t.x1)};
                  t.answer("istseq", 2) = {0, 4, {}, {}};
                }},
        Failure{"the cap's check fails", 35, 7, [](F& t) { t.answer("istge1") = {1, 7, {}, {}}; }},
        Failure{"the cap's check answers a status only", 35, 7, [](F& t) { t.answer("istge1") = {0, 7, {}, {}}; }},
        Failure{"the cap's check answers a negative status", 35, 161,
                [](F& t) { t.answer("istge1") = {0, -3, {}, {}}; }},
        Failure{"a broken ring where the old connection is cut", 16, 186,
                [](F& t) { feat::put(blk::kVertex, start_of(t.after_pa), vertex_at::kRing, 99999); }},
        Failure{"the band's side-2 face is neither F1 nor F2", 36, 161,
                [](F& t) { feat::put(blk::kFace, t.f1, face_at::kNext, t.f1_next); }},
        Failure{"the band is no volume record", 41, 27,
                [](F& t) {
                  feat::put(blk::kFace, t.f1, face_at::kNext, t.f1_next);
                  t.band = 99;
                }}),
    [](const ::testing::TestParamInfo<Failure>& info) { return "Step" + std::to_string(info.param.step) + "_" + std::to_string(info.index); });

}  // namespace
