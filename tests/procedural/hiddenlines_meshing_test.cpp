// Meshed elements into polyline tables: the faces' mesh structures become
// face blocks, the edges found along their discontinuity contours become
// polyline blocks, and the writer gathers both into the element's table.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <vector>

#include "kov/lxsyscomd.h"
#include "kov/polyblock.h"
#include "kovcdbentity.h"
#include "kovfixtures.h"
#include "kovgeometry_hiddenlines.h"
#include "kovhiddenlines.h"
#include "kovprocedural_testing.h"
#include "kovlxsystem.h"
#include "kovlxsystem_tables.h"
#include "kovmeshstructure.h"
#include "hlr_host.h"
#include "kovsolidtree.h"
#include "kovheap_testing.h"
#include "poolcount.h"
#define KOV_TRACEHOOK_READER
#include "tracehook.h"
#undef KOV_TRACEHOOK_READER

namespace pb = kov::pb;
using kov::fx::verify;

namespace {

struct P3 {
  double x, y, z;
};

// The mesh structure of a plane polygon: one block, one sub-block, one
// convex cell whose one domain runs through bars 1 to n (bar k from vertex
// k to vertex k + 1, the last back to 1), and contour records of the given
// bar lists, record r starting at word 40 (r - 1) + 1 of the contour table.
struct Polygon {
  int32_t header = 0, tables[6] = {};
  explicit Polygon(const std::vector<P3>& v, const std::vector<std::vector<int32_t>>& contours) {
    int32_t st = 0;
    const int32_t n = static_cast<int32_t>(v.size()), n36 = 36, v24 = 24, b12 = 12, r40 = 40, one = 1, c8 = 8,
                  first = 1;
    const int32_t ilong = 5 + (1 + n + 1) / 2, nc = 20 * static_cast<int32_t>(std::max<std::size_t>(contours.size(), 1));
    yutinis(&four_, &n36, &header, &st);
    int32_t& vt = tables[0];
    int32_t& bt = tables[1];
    int32_t& kt = tables[2];
    int32_t& ct = tables[3];
    yutini(&v24, &n, &vt, &st);
    yutini(&b12, &n, &bt, &st);
    yutinis(&r40, &one, &tables[4], &st);
    yutinis(&r40, &one, &tables[5], &st);
    yutini(&c8, &ilong, &ct, &st);
    yutini(&c8, &nc, &kt, &st);
    int32_t rows[36] = {};
    rows[2] = n, rows[3] = 1, rows[4] = rows[5] = n, rows[6] = 1, rows[8] = static_cast<int32_t>(contours.size());
    rows[9] = vt, rows[11] = bt, rows[13] = kt, rows[14] = tables[4], rows[15] = tables[5], rows[16] = ct;
    float box[6] = {1e30f, -1e30f, 1e30f, -1e30f, 1e30f, -1e30f};
    for (const P3& p : v) {
      const double c[3] = {p.x, p.y, p.z};
      for (int k = 0; k < 3; ++k) box[2 * k] = std::min(box[2 * k], float(c[k])), box[2 * k + 1] = std::max(box[2 * k + 1], float(c[k]));
    }
    std::memcpy(&rows[18], box, sizeof box);
    yutwri(&header, &first, &n36, rows, &st);
    for (int32_t k = 1; k <= n; ++k) {
      const double p[3] = {v[k - 1].x, v[k - 1].y, v[k - 1].z};
      yutwri(&vt, &k, &one, p, &st);
      const int32_t bar[3] = {k, k % n + 1, 0};
      yutwri(&bt, &k, &one, bar, &st);
    }
    int32_t rec[10] = {7, 1, 0, 1};
    std::memcpy(&rec[4], box, sizeof box);
    yutwri(&tables[4], &first, &one, rec, &st);
    yutwri(&tables[5], &first, &one, rec, &st);
    std::vector<int32_t> cell(2 * static_cast<std::size_t>(ilong), 0);
    cell[0] = 1, cell[1] = ilong, cell[3] = 1;
    const double z = 1.0;
    std::memcpy(&cell[8], &z, 8);
    cell[10] = n;
    for (int32_t k = 1; k <= n; ++k) cell[10 + static_cast<std::size_t>(k)] = k;
    yutwri(&ct, &first, &ilong, cell.data(), &st);
    std::vector<int32_t> words(2 * static_cast<std::size_t>(nc), 0);
    for (std::size_t r = 0; r < contours.size(); ++r) {
      int32_t* c = words.data() + 40 * r;
      c[0] = 20, c[1] = 1, c[4] = 6;
      c[32] = static_cast<int32_t>(contours[r].size());
      for (std::size_t k = 0; k < contours[r].size(); ++k) c[33 + k] = contours[r][k];
    }
    yutwri(&kt, &first, &nc, words.data(), &st);
    EXPECT_EQ(st, 0);
  }
  ~Polygon() {
    int32_t st = 0;
    yszend(&header, &st);
  }
  const int32_t four_ = 4;
};

class HiddenLineMeshing : public ::testing::Test {
 protected:
  void SetUp() override {
    // No model tolerance: the polyline blocks' boxes are their vertices'
    // own, whatever tolerances an earlier test left.
    model_.no_tolerances();
    int32_t st = 0;
    EXPECT_EQ(yszyui(&st), 0);
    blocks_ = kov::test::pool_blocks(1);
  }
  void TearDown() override {
    faces_.clear();
    int32_t st = 0;
    for (int32_t* d : {edges_, polyblocks_, tabpol_})
      if (d[0]) detes(&d[0]);
    for (int32_t k = 0; k < list_[0]; ++k)
      if (list_[3 + 6 * k]) detes(&list_[3 + 6 * k]);
    yszyuf(&st);
    EXPECT_EQ(kov::test::pool_blocks(1), blocks_) << "a work table was not given back";
    EXPECT_TRUE(verify().empty());
  }

  // The face blocks of the polygons, their edge polylines and link values.
  void blocks(std::vector<Polygon*> faces, const std::vector<std::vector<int32_t>>& records) {
    const int32_t first = 1, last = static_cast<int32_t>(faces.size());
    structures_.clear();
    for (Polygon* p : faces) structures_.push_back(p->header);
    flags_.assign(faces.size(), 1);
    int32_t dropped = 0, st = -1;
    ASSERT_EQ(vshtmp(&first, &last, elements_, structures_.data(), &request_, attr_a_, attr_b_, data, list_,
                     flags_.data(), nullptr, &dropped, &st), 0);
    ASSERT_EQ(list_[0], last);
    adjacency_.assign(5, 0);
    adjacency_[0] = static_cast<int32_t>(records.size());
    for (const auto& r : records) adjacency_.insert(adjacency_.end(), r.begin(), r.end());
    for (int32_t k = 1; k <= last; ++k) numbers_[k - 1] = k, positions_[k - 1] = k;
    ASSERT_EQ(vshpll(nullptr, structures_.data(), flags_.data(), adjacency_.data(), numbers_, edges_, data, &st), 0);
    ASSERT_NE(edges_[0], 0);
    ASSERT_EQ(yszfap(list_, data, polylines(), &free_, &st), 0);
  }
  double* polylines() { return data + edges_[1]; }
  int32_t field(const double* t, int f) const {
    int32_t v;
    std::memcpy(&v, reinterpret_cast<const unsigned char*>(t) + 4 * (f - 1), 4);
    return v;
  }
  // Face block k of the list.
  pb::Block face_block(int32_t k) {
    int32_t handle = list_[3], index = 0;
    const int32_t kind = 3;
    int32_t used = list_[1];
    EXPECT_EQ(altes(data, &kind, &used, &index, &handle), 0);
    return pb::Block(data + (index - 1) + (list_[4 + 6 * (k - 1)] - 1));
  }
  int32_t attr(pb::Block b, int32_t bar) { return b.bar(bar, 2); }
  // The polyline block of entry e (1-based) of a polyline-block table.
  const double* entry(const double* table, int32_t e) {
    const double* at = table + 1;
    for (int32_t k = 1; k < e; ++k) at += 3 + field(at, 2);
    return at;
  }
  int32_t run(int32_t* st) {
    return yszpll(list_, polylines(), data, nullptr, data, nullptr, polyblocks_, &request_, attr_b_, positions_,
                  elements_, &free_, st);
  }

  int32_t blocks_ = 0;
  kov::fx::Model model_;
  std::vector<int32_t> faces_, structures_, flags_, adjacency_;
  int32_t elements_[3] = {501, 502, 503}, attr_a_[3] = {7, 8, 9}, attr_b_[3] = {0x00020001, 0x00040003, 0};
  int32_t request_ = 1, numbers_[3] = {}, positions_[3] = {}, free_ = 0;
  int32_t list_[2 + 6 * 3] = {};
  int32_t edges_[5] = {0, 0, 0, 0, 3}, polyblocks_[5] = {0, 0, 0, 0, 3}, tabpol_[5] = {0, 0, 0, 0, 3};
};

const std::vector<P3> kSquareA = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
const std::vector<P3> kSquareB = {{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}};

// The step (1 or 2) at which a routine's refusal of a heap request was
// traced with 36, 0 when neither was.
int32_t step_of_36(const char* name) {
  int32_t step = 0;
  for (int32_t c : {1, 2}) {
    char text[31];
    std::snprintf(text, sizeof text, "ICOD =%12d( %s);", c, name);
    if (kov::test::traced(36 + 1000 * c, text)) step = c;
  }
  return step;
}

TEST_F(HiddenLineMeshing, EdgeBetweenTwoFacesAndAFreeEdgeBecomePolylineBlocksOfTheTable) {
  // Bar 2 of A and bar 4 of B are the shared edge 900; bar 1 of A alone
  // the free edge 901.
  Polygon a(kSquareA, {{2}, {1}}), b(kSquareB, {{4}});
  blocks({&a, &b}, {{1, 2, 1, 1, 900}, {1, 0, 41, 0, 901}});
  const double* t = polylines();
  EXPECT_EQ(field(t, 1), 2);
  EXPECT_EQ(field(t, 2), 2);
  // Header (edge, length, faces, counts) and the segment with the bar
  // sides of each face block: sub-volume 1, face 1.
  const int32_t first[12] = {900, 6, 1, 2, 1, 1, 2, 1, 1, 4, 1, 1};
  for (int f = 0; f < 12; ++f) EXPECT_EQ(field(t + 1, f + 1), first[f]) << f;
  EXPECT_EQ(field(t + 7, 1), 901);
  EXPECT_EQ(field(t + 7, 4), 0);
  EXPECT_EQ(free_, -1);

  int32_t st = -1;
  ASSERT_EQ(run(&st), 0);
  int32_t counters[2] = {};
  ASSERT_EQ(yszpl1(list_, polylines(), data, nullptr, data, nullptr, polyblocks_, &request_, attr_b_, positions_,
                   counters, elements_, &st), 0);
  EXPECT_EQ(counters[0], 1);
  EXPECT_EQ(counters[1], 0);
  const double* pt = data + polyblocks_[1];
  ASSERT_EQ(field(pt, 1), 2);
  // The polyline between the faces: its two vertices, bar 1 (attribute 1),
  // one face whose fields are the faces' numbers and both sides' links.
  using Head = std::array<int32_t, 4>;
  auto head = [&](const double* e) { return Head{field(e, 1), field(e, 2), field(e, 5), field(e, 6)}; };
  const double* e1 = entry(pt, 1);
  EXPECT_EQ(head(e1), (Head{900, 5 + 3 * 2 + 8, 501, 502}));
  pb::Block p1(const_cast<double*>(e1 + 3));
  EXPECT_EQ(p1.nv(), 2);
  EXPECT_EQ(p1.ns(), 1);
  EXPECT_EQ(p1.nb(), 1);
  EXPECT_EQ(p1.ibar(), 5 + 3 * 2 + 8);
  EXPECT_DOUBLE_EQ(p1.vertex(1, 0), 1.0);
  EXPECT_DOUBLE_EQ(p1.vertex(2, 1), 1.0);
  EXPECT_FLOAT_EQ(p1.box(3), 1.0f);
  const int32_t sv = p1.first_subvolume_unit();
  EXPECT_EQ(p1.sv_length(sv), 7);
  EXPECT_EQ(p1.word(sv, 4), 65);
  EXPECT_EQ(p1.word(sv, 5), 1);  // attribute B of the reference face
  EXPECT_EQ(p1.word(sv, 6), 2);
  EXPECT_EQ(p1.word(sv, 7), 3);  // and of the other face
  const int32_t links[6] = {1, 2, 1, 1, 1, 1};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(p1.i32(pb::unit_byte(sv + 2) + 8 + 4u * k), links[k]);
  EXPECT_EQ(p1.word(sv + 2, 17), 1);
  EXPECT_EQ(p1.word(sv + 2, 18), 1);
  EXPECT_EQ(p1.bar(1, 2), 1);
  // The free edge: no vertex and no bar of its own; its face names bar 1
  // of the face block.
  const double* e2 = entry(pt, 2);
  EXPECT_EQ(head(e2), (Head{901, 12, 501, 0}));
  pb::Block p2(const_cast<double*>(e2 + 3));
  EXPECT_EQ(p2.nv(), 0);
  EXPECT_EQ(p2.nb(), 0);
  EXPECT_FLOAT_EQ(p2.box(1), 1.0f);
  EXPECT_EQ(p2.word(8, 18), 1);
  // Face bars: 4 along the polyline between the faces, 6 on the free edge.
  EXPECT_EQ(attr(face_block(1), 2), 4);
  EXPECT_EQ(attr(face_block(2), 4), 4);
  EXPECT_EQ(attr(face_block(1), 1), 6);
  EXPECT_EQ(attr(face_block(1), 3), 0);

  // The table: two face entries (the free-edge count of each), then the
  // polyline part as the polyline-block table holds it.
  ASSERT_EQ(yszplf(list_, data, polyblocks_, data, &free_, counters, tabpol_, data, &st), 0);
  const double* tp = data + tabpol_[1];
  EXPECT_EQ(field(tp, 1), 2);
  const double* f1 = tp + 1;
  EXPECT_EQ(field(f1, 1), 501);
  EXPECT_EQ(field(f1, 4), 1);
  const double* f2 = f1 + 3 + field(f1, 2);
  EXPECT_EQ(field(f2, 1), 502);
  EXPECT_EQ(field(f2, 4), 0);
  const int32_t part = field(tp, 2);
  EXPECT_EQ(tp + (part - 1), f2 + 3 + field(f2, 2));
  EXPECT_EQ(field(tp + (part - 1), 1), 2);
  EXPECT_EQ(tabpol_[3], part - 1 + polyblocks_[3]);
  EXPECT_EQ(std::memcmp(tp + (part - 1), pt, 8u * polyblocks_[3]), 0);
  int32_t level = 1;
  EXPECT_EQ(vshdtp(&level, data + tabpol_[1], &st), 0) << st;
}

TEST_F(HiddenLineMeshing, AHeapThatRunsOutWhileLinkingTheSegmentsAnswers36AtTheTableItRefused) {
  // The link values of the segments, run with the heap refusing each of its
  // requests in turn: the links of a whole run, or 36 at the step of the
  // table refused (1 the numbering of the blocks' bars, 2 their side
  // records), traced, and no exception out of the routine.
  Polygon a(kSquareA, {{2}, {1}}), b(kSquareB, {{4}});
  blocks({&a, &b}, {{1, 2, 1, 1, 900}, {1, 0, 41, 0, 901}});
  const std::vector<double> whole(polylines(), polylines() + edges_[3]);
  int32_t st = -1, flag = 0;
  kov::testing::heap_fails_after(-1);
  ASSERT_EQ(yszfap(list_, data, polylines(), &flag, &st), 0);
  const long served = kov::testing::heap_fails_after(-1);
  ASSERT_GT(served, 0);
  std::set<int32_t> steps;
  for (long k = 0; k < served; ++k) {
    SCOPED_TRACE(k);
    // The two polylines of one segment each, their link values cleared.
    for (const int32_t at : {1, 7})
      for (const int f : {8, 9, 11, 12}) {
        const int32_t zero = 0;
        std::memcpy(reinterpret_cast<unsigned char*>(polylines() + at) + 4 * (f - 1), &zero, 4);
      }
    kov::test::traces().clear();
    kov::testing::heap_fails_after(k);
    int32_t r = -1;
    EXPECT_NO_THROW(r = yszfap(list_, data, polylines(), &flag, &st));
    kov::testing::heap_fails_after(-1);
    if (r == 0) {
      EXPECT_EQ(std::vector<double>(polylines(), polylines() + edges_[3]), whole);
      continue;
    }
    EXPECT_EQ(st, 36);
    const int32_t step = step_of_36("YSZFAP  ");
    EXPECT_NE(step, 0) << kov::test::trace_dump();
    steps.insert(step);
  }
  EXPECT_EQ(steps, (std::set<int32_t>{1, 2}));
}

TEST_F(HiddenLineMeshing, FreeEdgeMarkIsNotOverwrittenByAPolylineBetweenFaces) {
  // A face dropped beside A made A's side one-sided first.
  Polygon a(kSquareA, {{2}}), b(kSquareB, {{4}});
  blocks({&a, &b}, {{1, 2, 1, 1, 900}, {1, 0, 1, 0, 902}});
  int32_t st = -1;
  ASSERT_EQ(yszcbb(list_, data, polylines(), &st), 0);
  EXPECT_EQ(attr(face_block(1), 2), 6);
  free_ = 0;  // every polyline through the block writer
  ASSERT_EQ(run(&st), 0);
  EXPECT_EQ(attr(face_block(1), 2), 6);
  EXPECT_EQ(attr(face_block(2), 4), 4);
  EXPECT_EQ(field(data + polyblocks_[1], 1), 2);
}

TEST_F(HiddenLineMeshing, AHeapThatRunsOutWhileMarkingOneSidedBarsAnswers36AtTheListItRefused) {
  // The one-sided bars' marking, run with the heap refusing each of its
  // requests in turn: A's bar 2 marked 6 by a whole run, or 36 at the step
  // of the list refused (1 the face blocks, 2 the polylines), traced, no
  // exception out of the routine and no bar marked.
  Polygon a(kSquareA, {{2}}), b(kSquareB, {{4}});
  blocks({&a, &b}, {{1, 2, 1, 1, 900}, {1, 0, 1, 0, 902}});
  const int32_t before = attr(face_block(1), 2);
  ASSERT_NE(before, 6);
  auto unmark = [&] {
    pb::Block blk = face_block(1);
    blk.set_i16(pb::unit_byte(blk.ibar()) + pb::kBarBytes + 4u, static_cast<int16_t>(before));
  };
  int32_t st = -1;
  kov::testing::heap_fails_after(-1);
  ASSERT_EQ(yszcbb(list_, data, polylines(), &st), 0);
  const long served = kov::testing::heap_fails_after(-1);
  ASSERT_EQ(attr(face_block(1), 2), 6);
  ASSERT_GT(served, 0);
  std::set<int32_t> steps;
  for (long k = 0; k < served; ++k) {
    SCOPED_TRACE(k);
    unmark();
    kov::test::traces().clear();
    kov::testing::heap_fails_after(k);
    int32_t r = -1;
    EXPECT_NO_THROW(r = yszcbb(list_, data, polylines(), &st));
    kov::testing::heap_fails_after(-1);
    if (r == 0) {
      EXPECT_EQ(attr(face_block(1), 2), 6);
      continue;
    }
    EXPECT_EQ(st, 36);
    EXPECT_EQ(attr(face_block(1), 2), before);
    const int32_t step = step_of_36("YSZCBB  ");
    EXPECT_NE(step, 0) << kov::test::trace_dump();
    steps.insert(step);
  }
  EXPECT_EQ(steps, (std::set<int32_t>{1, 2}));
}

TEST_F(HiddenLineMeshing, ShorterSideIsPlacedAlongTheLongerByExactEndPoints) {
  // B's edge runs in two bars through (1, 0.5), A's contour has one bar
  // from (1, 0) to a point that is (1, 0.5) exactly or one bit above it.
  struct Case {
    double y;
    int32_t blocks;
  };
  for (const Case c : {Case{0.5, 1}, Case{std::nextafter(0.5, 1.0), 0}}) {
    SCOPED_TRACE(c.y);
    Polygon a({{0, 0, 0}, {1, 0, 0}, {1, c.y, 0}, {1, 1, 0}, {0, 1, 0}}, {{2}});
    Polygon b({{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 0.5, 0}}, {{4, 5}});
    blocks({&a, &b}, {{1, 2, 1, 1, 900}});
    int32_t st = -1;
    ASSERT_EQ(run(&st), 0);
    const double* pt = data + polyblocks_[1];
    ASSERT_EQ(field(pt, 1), c.blocks);
    if (c.blocks == 1) {
      // B is the reference: its first segment (bar 5, stored against the
      // contour) faces A's bar, its second faces nothing.
      const double* e = entry(pt, 1);
      EXPECT_EQ(field(e, 5), 502);
      EXPECT_EQ(field(e, 6), 501);
      pb::Block p(const_cast<double*>(e + 3));
      EXPECT_EQ(p.nv(), 3);
      EXPECT_EQ(p.nb(), 2);
      const int32_t sv = p.first_subvolume_unit();
      const int32_t f1[6] = {2, 1, 1, 1, 1, 1}, f2[6] = {2, 1, 1, 0, 1, 0};
      for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(p.i32(pb::unit_byte(sv + 2) + 8 + 4u * k), f1[k]) << k;
        EXPECT_EQ(p.i32(pb::unit_byte(sv + 7) + 8 + 4u * k), f2[k]) << k;
      }
      EXPECT_EQ(attr(face_block(1), 2), 4);
      EXPECT_EQ(attr(face_block(2), 4), 4);
      EXPECT_EQ(attr(face_block(2), 5), 4);
    } else {
      EXPECT_EQ(attr(face_block(1), 2), 0);
    }
    for (int32_t* d : {edges_, polyblocks_})
      if (d[0]) detes(&d[0]), d[1] = d[2] = d[3] = 0;
    if (list_[3]) detes(&list_[3]);
    std::memset(list_, 0, sizeof list_);
  }
}

TEST_F(HiddenLineMeshing, ElementWithoutAdjacencyEndsItsTableWithAnEmptyPolylinePart) {
  Polygon a(kSquareA, {}), b(kSquareB, {});
  const int32_t first = 1, last = 2, attr_none[2] = {};
  int32_t flags[2] = {1, 1}, dropped = 0, st = -1, structures[2] = {a.header, b.header};
  ASSERT_EQ(vshtmp(&first, &last, elements_, structures, &request_, attr_a_, attr_none, data, list_, flags, nullptr,
                   &dropped, &st), 0);
  // A stale free-edge mark goes.
  pb::Block fb = face_block(1);
  fb.set_i16(pb::unit_byte(fb.ibar()) + 4, 6);
  ASSERT_EQ(yszpl2(list_, data, &st), 0);
  EXPECT_EQ(attr(face_block(1), 1), 0);
  const int32_t none = 0;
  ASSERT_EQ(yszplf(list_, data, polyblocks_, data, &none, nullptr, tabpol_, data, &st), 0);
  const double* tp = data + tabpol_[1];
  EXPECT_EQ(field(tp, 1), 2);
  const int32_t part = field(tp, 2);
  EXPECT_EQ(part, tabpol_[3]);
  EXPECT_EQ(field(tp + (part - 1), 1), 0);
  EXPECT_EQ(field(tp + (part - 1), 2), 0);
  // A negative block count is refused.
  int32_t bad[2 + 6] = {-1};
  EXPECT_EQ(yszpl2(bad, data, &st), 1);
  EXPECT_EQ(st, 3999);
}

TEST_F(HiddenLineMeshing, SoelpOneCompactsTheVerticesOfARunOfBars) {
  const double source[5 * 3] = {0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4};
  int16_t bars[3 * 2] = {4, 2, 1, 2, 5, 1};
  int32_t renumber[5] = {}, nv = 0;
  double out[4 * 3] = {};
  const int32_t n = 2;
  EXPECT_EQ(soelp1(renumber, source, &n, bars, &nv, out), 0);
  EXPECT_EQ(nv, 3);
  const int16_t want[6] = {1, 2, 1, 2, 3, 1};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(bars[k], want[k]);
  EXPECT_DOUBLE_EQ(out[0], 3.0);
  EXPECT_DOUBLE_EQ(out[3], 1.0);
  EXPECT_DOUBLE_EQ(out[6], 4.0);
}

}  // namespace

namespace {

// Meshing that the mesher refuses, or of elements the model does not know,
// fails with the callee's status, gives back every table and leaves the
// polyline table as it was.
TEST(HiddenLineElementMeshing, RefusedMeshingLeavesThePolylineTableAndNoTable) {
  kov::fx::Model model;
  const int32_t cube = kov::fx::polyhedral_cube(model);
  int32_t faces[6] = {};
  int32_t count = 6;
  lectp1(&cube, &count, faces);
  const int32_t blocks = kov::test::pool_blocks(1);
  struct Case {
    int32_t element;
    int32_t n;
  };
  for (const Case c : {Case{cube, 6}, Case{999999, 1}}) {
    SCOPED_TRACE(c.element);
    const int32_t one = 1, request = 0, attr[6] = {};
    int32_t flags[6] = {1, 1, 1, 1, 1, 1}, tabpol[5] = {0, 0, 0, 0, 3}, status = 0;
    const double reals[2] = {0.1, 0.5};
    EXPECT_EQ(yszhlr(&one, &c.element, &c.n, faces, &request, attr, attr, flags, reals, data, tabpol, &status), 1);
    EXPECT_NE(status, 0);
    if (c.element != cube) {
      EXPECT_EQ(status, 27);
    }
    const int32_t untouched[5] = {0, 0, 0, 0, 3};
    EXPECT_EQ(std::memcmp(tabpol, untouched, sizeof tabpol), 0);
    EXPECT_EQ(kov::test::pool_blocks(1), blocks);
  }
  EXPECT_TRUE(verify().empty());
}

}  // namespace

namespace {

// A point set (frontier element) whose record gives the box lo .. hi.
int32_t point_set(kov::fx::Model& m, const std::array<float, 6>& box) {
  std::vector<double> rec(5, 0.0);
  std::memcpy(rec.data() + 2, box.data(), sizeof(float) * 6);
  return m.element(253, 50, {kov::fx::Rec{2, rec}});
}

TEST(HiddenLineProviders, ItemSetBoxEnclosesItsMembersOrOneOfThem) {
  kov::fx::Model m;
  m.tolerance_set({1e-3, 1e-6, 1e6});  // model size limit 1e6
  const int32_t a = point_set(m, {0, 1, 0, 1, 0, 1}), b = point_set(m, {2, 3, -1, 0, 5, 6});
  const int32_t set = m.tree(35, 0, {{a}, {b}}), empty_set = m.element(35);
  const int32_t blocks = kov::test::pool_blocks(1);
  const double limit = toler[decale[4] + 2];
  struct Case {
    int32_t element, index, result, status, empty;
    std::array<float, 6> box;
  };
  const float l = static_cast<float>(limit);
  for (const Case& c : {Case{set, 0, 0, 0, 0, {0, 3, -1, 1, 0, 6}}, Case{set, 2, 0, 0, 0, {2, 3, -1, 0, 5, 6}},
                        Case{a, 0, 0, 0, 0, {0, 1, 0, 1, 0, 1}}, Case{empty_set, 0, 0, 0, 1, {l, -l, l, -l, l, -l}},
                        Case{set, 3, 1, 256, 0, {}}}) {
    SCOPED_TRACE(testing::Message() << c.element << " " << c.index);
    float box[6] = {};
    int32_t empty = -1, status = -1;
    EXPECT_EQ(itmbel(&c.element, &c.index, box, &empty, &status), c.result);
    EXPECT_EQ(status, c.status);
    if (c.result == 0) {
      EXPECT_EQ(empty, c.empty);
      for (int k = 0; k < 6; ++k) EXPECT_FLOAT_EQ(box[k], c.box[static_cast<std::size_t>(k)]) << k;
    }
  }
  // The element box dispatch: the empty set has no box.
  const int32_t t35 = 35;
  float box[6];
  int32_t nobox = 0, status = 0;
  EXPECT_EQ(vshbel(&empty_set, &t35, box, &nobox, &status), 0);
  EXPECT_EQ(nobox, -1);
  EXPECT_EQ(vshbel(&set, &t35, box, &nobox, &status), 0);
  EXPECT_EQ(nobox, 0);
  EXPECT_FLOAT_EQ(box[5], 6.0f);
  EXPECT_EQ(kov::test::pool_blocks(1), blocks);
  EXPECT_TRUE(verify().empty());
}

int g_item_meshings = 0;
int32_t count_item_meshing(const int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*,
                           const int32_t*, const int32_t*, int32_t*, const double*, double*, int32_t*,
                           int32_t* status) {
  ++g_item_meshings;
  *status = 0;
  return 0;
}

TEST(HiddenLineProviders, ItemSetTableHoldsOnlyFaceSetsNotDrawnAsPlainFaces) {
  kov::fx::Model m;
  m.tolerance_set({1e-3, 1e-6, 1e6});
  const int32_t a = point_set(m, {0, 1, 0, 1, 0, 1}), b = point_set(m, {2, 3, -1, 0, 5, 6});
  const int32_t plane = m.element(4), other = m.element(4);
  const int32_t one_plane = m.tree(253, 52, {{plane}});
  const int32_t two_planes = m.tree(253, 52, {{plane}, {other}});
  const int32_t cube = m.cube().volume;
  const int32_t plain_set = m.tree(35, 0, {{a}, {one_plane}, {b}});
  const int32_t mixed_set = m.tree(35, 0, {{a}, {two_planes}});
  const int32_t odd_set = m.tree(35, 0, {{a}, {cube}});
  const int32_t blocks = kov::test::pool_blocks(1);
  g_item_meshings = 0;
  kov::hl::set_meshing_stand_in(count_item_meshing);
  const double matrix[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  struct Case {
    int32_t element, result;
    bool failed;  // a callee's failure passed up
  };
  // Point sets and a face set of one plane are drawn as plain faces: no
  // item reaches the meshing, no table. A face set of two planes needs its
  // faces listed, which the topology refuses for a frontier element; a
  // member that is no frontier element has no plain face count.
  for (const Case& c : {Case{plain_set, 0, false}, Case{one_plane, 0, false}, Case{a, 0, false},
                        Case{mixed_set, 1, true}, Case{two_planes, 1, true}, Case{odd_set, 1, true}}) {
    SCOPED_TRACE(c.element);
    int32_t coords = 0, faces = -1, status = -1, tabpol[5] = {0, 0, 0, 0, 3};
    EXPECT_EQ(itmnfr("HLR     ", &c.element, &coords, matrix, &faces, tabpol, &status, 8), c.result);
    EXPECT_EQ(status != 0, c.failed);
    EXPECT_EQ(coords, -1);
    EXPECT_EQ(faces, 0);
    EXPECT_EQ(tabpol[0], 0);
    EXPECT_EQ(tabpol[4], 3);
  }
  EXPECT_EQ(g_item_meshings, 0);
  kov::hl::set_meshing_stand_in(nullptr);
  EXPECT_EQ(kov::test::pool_blocks(1), blocks);
}

TEST(HiddenLineProviders, HostElementBoxIsTheHostsOrNone) {
  kov::fx::Model m;
  const int32_t known = m.element(11), unknown = m.element(11), t11 = 11;
  kov::geo::set_element_box(known, {-1, 2, 0, 3, 4, 5});
  float box[6] = {};
  int32_t nobox = 0, status = -1;
  EXPECT_EQ(vshbel(&known, &t11, box, &nobox, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(nobox, 0);
  const float want[6] = {-1, 2, 0, 3, 4, 5};
  for (int k = 0; k < 6; ++k) EXPECT_FLOAT_EQ(box[k], want[k]) << k;
  // No box known: the element has none, and the host's status is passed up.
  EXPECT_EQ(vshbel(&unknown, &t11, box, &nobox, &status), 1);
  EXPECT_EQ(status, 3999);
  EXPECT_EQ(nobox, -1);
  kov::geo::clear_element_boxes();
  EXPECT_EQ(vshbel(&known, &t11, box, &nobox, &status), 1);
}

TEST(HiddenLineProviders, ElementsWithoutAPolylineTableGiveNoFaceAndNoFailure) {
  // A type-11 element has a box but no faces; types no provider serves
  // give nothing either: no table, no face, status 0.
  kov::fx::Model m;
  const double matrix[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  for (const int32_t type : {11, 3, 999}) {
    SCOPED_TRACE(type);
    int32_t rec[32] = {};
    rec[0] = m.element(type == 999 ? 11 : type);
    int32_t coords = -1, faces = -1, status = -1, tabpol[5] = {7, 7, 7, 7, 7};
    EXPECT_EQ(vshnfr("HLR     ", rec, &type, &coords, matrix, &faces, tabpol, &status, 8), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(faces, 0);
    EXPECT_EQ(tabpol[0], 0);
    EXPECT_EQ(tabpol[4], 3);
  }
}

TEST(HiddenLineProviders, SurfaceCursorNamesItsOneFaceBlockAndItsKind) {
  kov::fx::Model m;
  const int32_t surface = m.element(5), volume = m.element(7);
  // A polyline table of one face entry of a 4-word block, then (0, 0).
  int32_t tabpol[5] = {0, 0, 0, 0, 3};
  const int32_t kind3 = 3, length = 9;
  int32_t index = 0;
  ASSERT_EQ(altes(data, &kind3, &length, &index, &tabpol[0]), 0);
  tabpol[1] = index - 1, tabpol[2] = length, tabpol[3] = length;
  double* t = data + tabpol[1];
  std::fill(t, t + length, 0.0);
  const std::vector<double> w1 = kov::fx::words32({1, 9}), h = kov::fx::words32({601, 4, 0, 2, 0, 0});
  t[0] = w1[0];
  std::copy(h.begin(), h.end(), t + 1);
  struct Case {
    int32_t element, free_edges, kind;
  };
  for (const Case& c : {Case{surface, 2, 5}, Case{surface, 0, 4}, Case{volume, 0, 3}}) {
    const std::vector<double> hh = kov::fx::words32({601, 4, 0, c.free_edges, 0, 0});
    t[2] = hh[1];
    const int32_t face = 1;
    int32_t kind = 0, cursor[5] = {}, label = 0, status = -1;
    EXPECT_EQ(bipcfr("STANDARD", &c.element, &face, tabpol, &kind, cursor, &label, nullptr, &status, 8), 0);
    EXPECT_EQ(kind, c.kind);
    EXPECT_EQ(cursor[0], tabpol[0]);
    EXPECT_EQ(cursor[1], tabpol[1] + 4);
    EXPECT_EQ(cursor[3], 4);
  }
  // An entry longer than its table is refused.
  const std::vector<double> bad = kov::fx::words32({601, 40, 0, 0, 0, 0});
  t[1] = bad[0];
  const int32_t face = 1;
  int32_t kind = 0, cursor[5] = {}, label = 0, status = 0;
  EXPECT_EQ(bipcfr("STANDARD", &surface, &face, tabpol, &kind, cursor, &label, nullptr, &status, 8), 1);
  EXPECT_EQ(status, 27);
  detes(&tabpol[0]);
  EXPECT_TRUE(verify().empty());
}

}  // namespace

namespace {

using kov::test::Vec;

// A host that places its own unit cube (optionally) and a face of the
// model whose polyline table it kept from an earlier run.
class SavedFaceHost : public kov::test::PolyhedraHost {
 public:
  SavedFaceHost(int32_t face, Vec shift, std::vector<double> table, bool cube)
      : PolyhedraHost({cube_table()}, cube ? std::vector<Instance>{{0, {0, 0, 0}}, {0, {0, 0, 0}}}
                                           : std::vector<Instance>{{0, {0, 0, 0}}}),
        face_(face), shift_(shift), saved_(std::move(table)), cube_(cube) {}
  static std::vector<double> cube_table() {
    const std::vector<kov::fx::Vec3> v = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                          {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    return kov::test::polyline_table(kov::fx::polyhedral_block(
        v, {{1, 4, 3, 2}, {5, 6, 7, 8}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}}));
  }
  int GetInstance(int index, int& answer, int& element, double* matrix) override {
    if (cube_ && index == 0) return PolyhedraHost::GetInstance(index, answer, element, matrix);
    const double m[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, shift_[0], shift_[1], shift_[2]};
    std::memcpy(matrix, m, sizeof m);
    answer = 0;
    element = face_;
    return 0;
  }
  int GetSavedTabPolSize(int& element, int& length) override {
    length = element == face_ ? static_cast<int>(saved_.size()) : 0;
    ++asked;
    return 0;
  }
  int GetSavedTabPol(int& element, int& length, double* t) override {
    if (element == face_) std::memcpy(t, saved_.data(), sizeof(double) * std::min<std::size_t>(length, saved_.size()));
    return 0;
  }
  int asked = 0;

 private:
  int32_t face_;
  Vec shift_;
  std::vector<double> saved_;
  bool cube_;
};

double length(const kov::test::Segment& s) { return std::hypot(s.b[0] - s.a[0], s.b[1] - s.a[1], s.b[2] - s.a[2]); }

TEST_F(HiddenLineMeshing, FaceOfTheModelWithFreeEdgesIsDrawnFromItsPolylineTable) {
  // The bottom face of the model's unit cube, meshed as one square whose
  // four bars are its free edges.
  const kov::fx::Solid solid = model_.cube();
  int32_t face = 0;
  for (int32_t f : solid.faces) {
    double box[6] = {};
    const int32_t all = 0;
    int32_t st = 0;
    if (tpgbox(&f, &all, box, &st) == 0 && box[5] < 0.5) face = f;
  }
  ASSERT_NE(face, 0);
  blocks_ = kov::test::pool_blocks(1);  // the model's tables grew with the cube
  elements_[0] = face;
  std::vector<double> table;
  {
  Polygon a(kSquareA, {{1}, {2}, {3}, {4}});
  blocks({&a}, {{1, 0, 1, 0, 911}, {1, 0, 41, 0, 912}, {1, 0, 81, 0, 913}, {1, 0, 121, 0, 914}});
  ASSERT_EQ(free_, -1);
  int32_t st = -1, counters[1] = {};
  ASSERT_EQ(run(&st), 0);
  ASSERT_EQ(yszpl1(list_, polylines(), data, nullptr, data, nullptr, polyblocks_, &request_, attr_b_, positions_,
                   counters, elements_, &st), 0);
  ASSERT_EQ(yszplf(list_, data, polyblocks_, data, &free_, counters, tabpol_, data, &st), 0);
  table.assign(data + tabpol_[1], data + tabpol_[1] + tabpol_[3]);
  EXPECT_EQ(counters[0], 4);
  }
  // The run opens the mesher's table zone itself.
  for (int32_t* d : {edges_, polyblocks_, tabpol_})
    if (d[0]) detes(&d[0]);
  if (list_[3]) detes(&list_[3]);
  std::memset(list_, 0, sizeof list_);
  int32_t zone = 0;
  yszyuf(&zone);

  // Alone it is seen whole. Behind the cube and aside (its projection a
  // rhombus about (0.5, 0.41) against the cube's hexagon about the origin):
  // the far edge is covered whole, the two edges meeting it in part
  // (1 - 1 / sqrt 2 and 1 - 1 / (2 sqrt 2) of their lengths), the fourth
  // not at all.
  struct Case {
    bool cube;
    Vec shift;
    int visible, hidden;
    double hidden_length;
  };
  const double s2 = std::sqrt(2.0);
  const Vec aside = {-2.0 + 0.5 / s2, -2.0 - 0.5 / s2, -2.0};
  for (const Case& c : {Case{false, {0, 0, 0}, 4, 0, 0.0}, Case{true, aside, 3, 3, 3.0 - 3.0 / (2.0 * s2)}}) {
    SCOPED_TRACE(c.cube);
    SavedFaceHost host(face, c.shift, table, c.cube);
    host.StartComputation();
    ASSERT_EQ(host.LastStatus(), 0);
    EXPECT_GE(host.asked, 1);
    double total = 0, hidden = 0;
    int nv = 0, nh = 0;
    for (const auto& s : host.out) {
      if (s.instance != (c.cube ? 1 : 0)) continue;
      total += length(s);
      if (s.hidden) hidden += length(s);
      (s.hidden ? nh : nv) += 1;
    }
    EXPECT_NEAR(total, 4.0, 1e-6);
    EXPECT_NEAR(hidden, c.hidden_length, 1e-6);
    EXPECT_EQ(nv, c.visible);
    EXPECT_EQ(nh, c.hidden);
  }
  yszyui(&zone);
}

}  // namespace

namespace {

TEST_F(HiddenLineMeshing, PolylineBlockBoxIsWrittenAlsoBeyondTheModelSizeLimit) {
  // Within the limit the box is widened by the model tolerance; beyond it
  // the plain box of the vertices is written instead of leaving the words.
  model_.tolerance_set({1e-3, 1e-3, 10.0});
  struct Case {
    double dx;
    float xmin, xmax;
  };
  for (const Case& c : {Case{0.0, 1.0f - 1e-3f, 1.0f + 1e-3f}, Case{20.0, 21.0f, 21.0f}}) {
    SCOPED_TRACE(c.dx);
    auto moved = [&](std::vector<P3> v) {
      for (P3& p : v) p.x += c.dx;
      return v;
    };
    Polygon a(moved(kSquareA), {{2}}), b(moved(kSquareB), {{4}});
    blocks({&a, &b}, {{1, 2, 1, 1, 900}});
    int32_t st = -1;
    ASSERT_EQ(run(&st), 0);
    pb::Block p(const_cast<double*>(entry(data + polyblocks_[1], 1) + 3));
    EXPECT_FLOAT_EQ(p.box(0), c.xmin);
    EXPECT_FLOAT_EQ(p.box(1), c.xmax);
    for (int32_t* d : {edges_, polyblocks_})
      if (d[0]) detes(&d[0]), d[1] = d[2] = d[3] = 0;
    if (list_[3]) detes(&list_[3]);
    std::memset(list_, 0, sizeof list_);
  }
}

}  // namespace
