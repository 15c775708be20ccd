// The cuts of a segment on their own: faces with holes and the boxes that
// let a walk pass a hole over, one segment against one other bar, and the
// work tables they are refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "kov/lxsyscomd.h"
#include "kov/polyblock.h"
#include "kovfixtures.h"
#include "kovhiddenlines.h"
#include "kovlxsystem.h"
#include "kovheap_testing.h"
#include "poolcount.h"
#include "tracehook.h"

extern "C" {
int32_t vshbnc(const double* line, const double* p1, const double* t1, const double* t2, const double* points,
               const float* seg_box, const int32_t* holes, const double* block, const int32_t* face,
               const double* ptol, double* base, int32_t* result, int32_t* status);
int32_t vshpnc(const double* point, const double* points, const int32_t* holes, const double* block,
               const int32_t* face, const double* tol, int32_t* visible, int32_t* status);
int32_t vshpcx(const double* point, const double* points, const double* block, const int32_t* face,
               const double* tol, int32_t* visible, int32_t* status);
int32_t vshbcb(const int32_t* bar, const int32_t* current, const double* p1, const double* p2, const double* line,
               const double* lower, const double* upper, const int32_t* own_present, const double* own_planes,
               const float* seg_box, const int32_t* coplanar, const int32_t* other, const int32_t* face,
               const double* q1, const double* q2, const double* tols, int32_t* all_covered, double* base,
               int32_t* pieces, int32_t* status);
int32_t vshbcf(const int32_t* bar, const int32_t* current, const double* p1, const double* p2,
               const int32_t* list_b, const int32_t* list_b2, const int32_t* hidden, int32_t* all_covered,
               int32_t* pieces, int32_t* status);
}

namespace {

using Point = std::array<double, 3>;

// A hole-box item: the hole's x and y ranges as single reals.
std::array<int32_t, 6> hole_box(float x0, float x1, float y0, float y1) {
  std::array<int32_t, 6> w{};
  const float v[4] = {x0, x1, y0, y1};
  std::memcpy(w.data(), v, sizeof v);
  return w;
}

// The square [0, 4]^2 in the plane z = 0 with the square hole [1, 3]^2:
// one face of two loops, its vertices standing for view points.
struct HoledSquare {
  std::vector<double> block, points;
  int32_t face = 0;
  HoledSquare() {
    const std::vector<kov::fx::Vec3> v = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0},
                                          {1, 1, 0}, {1, 3, 0}, {3, 3, 0}, {3, 1, 0}};
    for (const auto& p : v) points.insert(points.end(), p.begin(), p.end());
    block = kov::fx::polyhedral_block(v, {{1, 2, 3, 4}, {5, 6, 7, 8}});
    // The second face's loop becomes the first face's second loop; the
    // first face takes the room of both.
    kov::pb::Block b(block.data());
    const int32_t sv = b.first_subvolume_unit(), f1 = sv + 2, f2 = f1 + b.fa_length(f1);
    const int32_t n1 = b.word(f1, kov::pb::kFaFirstDomainWord), n2 = b.word(f2, kov::pb::kFaFirstDomainWord);
    std::vector<int32_t> hole(static_cast<std::size_t>(n2));
    for (int32_t k = 0; k < n2; ++k) hole[k] = b.word(f2, kov::pb::kFaFirstDomainWord + 1 + k);
    b.set_word(sv, 2, 1);
    b.set_word(f1, 1, b.fa_length(f1) + b.fa_length(f2));
    b.set_word(f1, 2, 2);
    const int32_t w = kov::pb::kFaFirstDomainWord + 1 + n1;
    b.set_word(f1, w, n2);
    for (int32_t k = 0; k < n2; ++k) b.set_word(f1, w + 1 + k, hole[k]);
    face = f1;
  }
  // Hidden intervals of the segment a b (at z = -1) over [0, 1].
  std::vector<double> cut(const Point& a, const Point& b, const int32_t* holes, int32_t* status,
                          double* base = data) const {
    const double dx = b[0] - a[0], dy = b[1] - a[1], l2 = dx * dx + dy * dy;
    const double line[3] = {dy / l2, -dx / l2, dx / l2 * a[1] - dy / l2 * a[0]};
    const double p1[2] = {a[0], a[1]}, t1 = 0.0, t2 = 1.0, ptol = 1.0e-12 / std::sqrt(l2);
    const float box[6] = {static_cast<float>(std::min(a[0], b[0])), static_cast<float>(std::max(a[0], b[0])),
                          static_cast<float>(std::min(a[1], b[1])), static_cast<float>(std::max(a[1], b[1])),
                          -1.0f, -1.0f};
    int32_t d[5] = {0, 0, 0, 0, 3};
    std::vector<double> out;
    if (vshbnc(line, p1, &t1, &t2, points.data(), box, holes, block.data(), &face, &ptol, base, d, status) == 0)
      for (int32_t e = 1; e <= d[3]; ++e) out.push_back(data[d[1] + e - 1]);
    if (d[0] != 0) detes(&d[0]);
    return out;
  }
};

void expect_intervals(const std::vector<double>& got, const std::vector<double>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], want[k], 1e-12) << k;
}

class SegmentCuts : public ::testing::Test {
 protected:
  void SetUp() override {
    kov::test::traces().clear();
    blocks_ = kov::test::pool_blocks(1);
  }
  void TearDown() override { EXPECT_EQ(kov::test::pool_blocks(1), blocks_) << "a work table was not given back"; }
  kov::fx::Model model_;
  int32_t blocks_ = 0;
  int32_t status = -1;
};

TEST_F(SegmentCuts, AHoleIsWalkedOnlyWhereItsBoxMeetsTheSegment) {
  const HoledSquare square;
  const auto true_box = hole_box(1, 3, 1, 3), far_box = hole_box(10, 11, 10, 11);
  struct Case {
    const char* what;
    Point a, b;
    const int32_t* holes;
    std::vector<double> hidden;
  };
  const double s = 1.0 / 6.0;
  const std::vector<Case> cases = {
      {"through the hole, its box given", {-1, 2, -1}, {5, 2, -1}, true_box.data(), {s, 2 * s, 4 * s, 5 * s}},
      {"through the hole, no boxes: every loop", {-1, 2, -1}, {5, 2, -1}, nullptr, {s, 2 * s, 4 * s, 5 * s}},
      // A box that misses the segment passes the hole over, even where the
      // hole itself would have been met.
      {"through the hole, a box elsewhere", {-1, 2, -1}, {5, 2, -1}, far_box.data(), {s, 5 * s}},
      {"below the hole, its box given", {-1, 0.5, -1}, {5, 0.5, -1}, true_box.data(), {s, 5 * s}},
      {"wholly in the hole", {1.5, 2, -1}, {2.5, 2, -1}, true_box.data(), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    expect_intervals(square.cut(c.a, c.b, c.holes, &status), c.hidden);
    EXPECT_EQ(status, 0);
  }

  // A point: hidden inside the outline, seen through the hole only when the
  // hole's box holds it.
  struct PointCase {
    const char* what;
    Point p;
    const int32_t* holes;
    int32_t visible;
  };
  const double tol = 1.0e-9;
  for (const PointCase& c : {PointCase{"in the hole, its box given", {2, 2, -1}, true_box.data(), -1},
                             PointCase{"in the hole, no boxes", {2, 2, -1}, nullptr, -1},
                             PointCase{"in the hole, a box elsewhere", {2, 2, -1}, far_box.data(), 0},
                             PointCase{"on the face", {0.5, 0.5, -1}, true_box.data(), 0},
                             PointCase{"outside", {5, 5, -1}, true_box.data(), -1}}) {
    int32_t visible = -1;
    EXPECT_EQ(vshpnc(c.p.data(), square.points.data(), c.holes, square.block.data(), &square.face, &tol, &visible,
                     &status),
              0);
    EXPECT_EQ(visible, c.visible) << c.what;
  }
}

TEST_F(SegmentCuts, APolygonTestWhoseLoopListsTheHeapRefusesAnswersOneWithItsTrace) {
  // A hiding face of 12000 sides, more than any other face of the program:
  // the loop lists of each polygon test grow for it. Refused by the heap at
  // each request in turn, a test answers 1 with its short trace and leaves
  // the point's flag alone; let through, it finds the centre inside.
  constexpr int kSides = 12000;
  std::vector<kov::fx::Vec3> v;
  std::vector<int32_t> loop;
  std::vector<double> points;
  for (int k = 0; k < kSides; ++k) {
    const double a = 2.0 * 3.14159265358979323846 * k / kSides;
    v.push_back({std::cos(a), std::sin(a), 0.0});
    points.insert(points.end(), {std::cos(a), std::sin(a), 0.0});
    loop.push_back(k + 1);
  }
  std::vector<double> block = kov::fx::polyhedral_block(v, {loop});
  const int32_t face = kov::pb::Block(block.data()).first_subvolume_unit() + 2;
  const Point centre = {0, 0, -1};
  const double tol = 1.0e-9;
  struct Case {
    const char* trace;
    std::function<int32_t(int32_t*, int32_t*)> run;
  };
  const Case cases[] = {
      {"VSHPNC; ",
       [&](int32_t* visible, int32_t* st) {
         return vshpnc(centre.data(), points.data(), nullptr, block.data(), &face, &tol, visible, st);
       }},
      {"VSHPCX; ",
       [&](int32_t* visible, int32_t* st) {
         return vshpcx(centre.data(), points.data(), block.data(), &face, &tol, visible, st);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trace);
    int refused = 0;
    for (long k = 0;; ++k) {
      ASSERT_LT(k, 100) << "the test never got through";
      kov::test::traces().clear();
      int32_t visible = -1, st = -1, r = -1;
      kov::testing::heap_fails_after(k);
      EXPECT_NO_THROW(r = c.run(&visible, &st));
      kov::testing::heap_fails_after(-1);
      if (r == 0) {
        EXPECT_EQ(visible, 0);
        break;
      }
      ++refused;
      EXPECT_EQ(r, 1);
      EXPECT_EQ(st, 36);
      EXPECT_EQ(visible, -1);
      EXPECT_TRUE(kov::test::traced(1, c.trace)) << kov::test::trace_dump();
    }
    EXPECT_GT(refused, 0);
  }
}

// The cuts keep their work lists from one face to the next: a face of one
// loop cut or tested after the holed one, and the holed one again after
// it, each answers as if alone (no loop, hole or crossing carried over).
TEST_F(SegmentCuts, AFaceCutAfterAnotherAnswersAsAlone) {
  const HoledSquare holed;
  HoledSquare plain;
  plain.block = kov::fx::polyhedral_block({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}, {{1, 2, 3, 4}});
  plain.face = kov::pb::Block(plain.block.data()).first_subvolume_unit() + 2;
  const double s = 1.0 / 6.0;
  const Point a = {-1, 2, -1}, b = {5, 2, -1}, centre = {2, 2, -1};
  const std::vector<double> through_hole = {s, 2 * s, 4 * s, 5 * s}, whole = {s, 5 * s};
  const double tol = 1.0e-9;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    expect_intervals(holed.cut(a, b, nullptr, &status), through_hole);
    expect_intervals(plain.cut(a, b, nullptr, &status), whole);
    int32_t in_hole = -1, on_plain = -1;
    EXPECT_EQ(vshpnc(centre.data(), holed.points.data(), nullptr, holed.block.data(), &holed.face, &tol, &in_hole,
                     &status),
              0);
    EXPECT_EQ(vshpnc(centre.data(), plain.points.data(), nullptr, plain.block.data(), &plain.face, &tol, &on_plain,
                     &status),
              0);
    EXPECT_EQ(in_hole, -1) << "seen through the hole";
    EXPECT_EQ(on_plain, 0) << "hidden by the plain square";
  }
}

// One segment from (0, 0) to (4, 0) at depth 0 and other bars along or
// across it; larger z lies in front.
class OtherBar : public SegmentCuts {
 protected:
  // Adds the pair (segment, bar q1 q2 of the candidate face) to the pieces.
  int32_t pair(const Point& q1, const Point& q2, int32_t candidate = 7, int32_t other = 2, int32_t coplanar = 0,
               double* base = data) {
    const double lower = 0.0, upper = 1.0, l = 4.0, t = 0.01;
    const double line[3] = {0.0, -1.0 / l, 0.0}, tols[5] = {1.0e-12, t, t / l, 1.0e-6, 1.0e-6};
    const float box[6] = {0, 4, 0, 0, 0, 0};
    const int32_t own[2] = {0, 0};
    const double planes[8] = {};
    return vshbcb(&bar, current, p1.data(), p2.data(), line, &lower, &upper, own, planes, box, &coplanar, &other,
                  &candidate, q1.data(), q2.data(), tols, &all, base, pieces, &status);
  }
  std::vector<double> stored() const {
    return std::vector<double>(data + pieces[1], data + pieces[1] + pieces[3]);
  }
  void TearDown() override {
    if (pieces[0] != 0) detes(&pieces[0]);
    SegmentCuts::TearDown();
  }
  const Point p1{0, 0, 0}, p2{4, 0, 0};
  const int32_t bar = 1, current[6] = {7, 0, 0, 0, 0, 0};
  int32_t pieces[5] = {0, 0, 0, 0, 3}, all = 0;
};

TEST_F(OtherBar, BarsAlongTheSegmentInFrontCoverItAndMerge) {
  ASSERT_EQ(pair({1, 0, 1}, {2, 0, 1}), 0);
  expect_intervals(stored(), {0.25, 0.5});
  // Touching the stored interval: it grows.
  ASSERT_EQ(pair({2, 0, 1}, {3, 0, 1}), 0);
  expect_intervals(stored(), {0.25, 0.75});
  // Passed over: a bar crossing the line, one behind, the segment's own
  // bar, one beside the line, one at the same depth under the coplanar flag.
  ASSERT_EQ(pair({0.5, -1, 1}, {0.5, 1, 1}), 0);
  ASSERT_EQ(pair({3.5, 0, -1}, {4, 0, -1}), 0);
  ASSERT_EQ(pair({3.5, 0, 1}, {4, 0, 1}, 7, 1), 0);
  ASSERT_EQ(pair({3.5, 0.5, 1}, {4, 0.5, 1}), 0);
  ASSERT_EQ(pair({3.5, 0, 0}, {4, 0, 0}, 7, 2, -1), 0);
  expect_intervals(stored(), {0.25, 0.75});
  EXPECT_EQ(all, 0);
  // The same bar from another face is not the segment's own.
  ASSERT_EQ(pair({3.5, 0, 1}, {4, 0, 1}, 8, 1), 0);
  expect_intervals(stored(), {0.25, 0.75, 0.875, 1.0});
  // Crossing the segment in depth: the part in front, from the crossing.
  ASSERT_EQ(pair({0, 0, 1}, {1, 0, -1}), 0);
  expect_intervals(stored(), {0.0, 0.125, 0.25, 0.75, 0.875, 1.0});
  EXPECT_EQ(all, 0);
  EXPECT_EQ(status, 0);
}

TEST_F(OtherBar, ABarCoveringTheWholeSegmentSaysSo) {
  ASSERT_EQ(pair({-1, 0, 1}, {5, 0, 1}), 0);
  EXPECT_NE(all, 0);
  EXPECT_EQ(pieces[3], 0);
}

TEST_F(SegmentCuts, RefusedWorkTablesGiveStatus36AndTheirTraces) {
  // A base outside the legacy window is refused by the work table service.
  std::vector<double> outside(64, 0.0);
  const HoledSquare square;
  EXPECT_TRUE(square.cut({-1, 2, -1}, {5, 2, -1}, nullptr, &status, outside.data()).empty());
  EXPECT_EQ(status, 36);
  EXPECT_TRUE(kov::test::traced(1036, "ICOD =           1( VSHBNC  );"));

  // A piece descriptor whose table is gone cannot grow.
  int32_t stale[5] = {0, 0, 0, 0, 3};
  const int32_t kind = 3, cap = 4;
  int32_t index = 0;
  ASSERT_EQ(altes(data, &kind, &cap, &index, &stale[0]), 0);
  const int32_t gone = stale[0];
  detes(&stale[0]);
  stale[0] = gone;

  // A segment too short to cut gets the pieces (0, 1): refused here.
  const double q[3] = {1, 1, 0};
  const int32_t bar = 1, current[6] = {}, none[1] = {0}, hidden = 0;
  int32_t all = 0;
  EXPECT_EQ(vshbcf(&bar, current, q, q, none, none, &hidden, &all, stale, &status), 1);
  EXPECT_EQ(status, 36);
  EXPECT_TRUE(kov::test::traced(1036, "ICOD =           1( VSHBCF  );"));

  const double p1[3] = {0, 0, 0}, p2[3] = {4, 0, 0}, q1[3] = {1, 0, 1}, q2[3] = {2, 0, 1};
  const double lower = 0.0, upper = 1.0, line[3] = {0.0, -0.25, 0.0}, tols[5] = {1.0e-12, 0.01, 0.0025, 0, 0};
  const float box[6] = {0, 4, 0, 0, 0, 0};
  const int32_t own[2] = {0, 0}, coplanar = 0, other = 2, face = 7;
  const double planes[8] = {};
  int32_t pieces[5] = {0, 0, 0, 0, 3};
  EXPECT_EQ(vshbcb(&bar, current, p1, p2, line, &lower, &upper, own, planes, box, &coplanar, &other, &face, q1, q2,
                   tols, &all, outside.data(), pieces, &status),
            1);
  EXPECT_EQ(status, 36);
  EXPECT_TRUE(kov::test::traced(2036, "ICOD =           2( VSHBCB  );"));
  EXPECT_EQ(pieces[0], 0);
}

// A host that answers its instances from a list and records what the
// output operations receive.
class ListHost : public KovLxHLRMotor {
 public:
  struct Answer {
    int answer, element;
  };
  explicit ListHost(std::vector<Answer> list) : KovLxHLRMotor(static_cast<int>(list.size())), list_(list) {}
  std::vector<std::array<int, 3>> headers;
  std::vector<std::array<int, 2>> outputs;  // hidden, point count
  int body_length = 0;

  int GetBlocEnc(int&, float*) override { return 0; }
  int GetNbFace(int&, int& faces) override { return faces = 2, 0; }
  int GetNbArete(int&, int& edges) override { return edges = 5, 0; }
  int GetPeauFerme(int&, int& closed) override { return closed = 1, 0; }
  int GetBodyPol(int&, int&, double*, int& length) override { return length = body_length, 0; }
  int GetTabPol(int&, int, double*) override { return 0; }
  int GetViewData(double*, double*, int&, double&) override { return 0; }
  int GetInstance(int index, int& answer, int& element, double*) override {
    answer = list_[static_cast<std::size_t>(index)].answer;
    element = list_[static_cast<std::size_t>(index)].element;
    return 0;
  }
  int CreateHeaderOutput(int instance, int item, int flag) override {
    headers.push_back({instance, item, flag});
    return 0;
  }
  int CreateOutput(int hidden, int count, double*, int*) override {
    outputs.push_back({hidden, count});
    return 0;
  }
  int SaveTabPol(int&, int&, double*) override { return 0; }
  int GetSavedTabPolSize(int&, int& length) override { return length = 0, 0; }
  int GetSavedTabPol(int&, int&, double*) override { return 0; }

 private:
  std::vector<Answer> list_;
};

struct Delivery {
  int element, index, last;
  bool operator==(const Delivery&) const = default;
};

TEST_F(SegmentCuts, ASetOfBlocksIsDeliveredMemberByMemberUnderOneIndex) {
  // The set's chain holds two blocks with an element of another kind
  // between them, which is passed over.
  const int32_t set = model_.element(254, 1), m1 = model_.element(254, 0), other = model_.element(253, 0),
                m2 = model_.element(254, 0), single = model_.element(254, 0);
  model_.chain(122, set, {m1, other, m2});
  ListHost host({{0, single}, {0, set}, {1, 42}});
  KovLxHLRMotor* word = &host;
  int32_t status = -1;
  ASSERT_EQ(vshvbi(&word, &status), 0);
  std::vector<Delivery> got;
  for (int k = 0; k < 8; ++k) {
    int answer = -1, element = -1, index = -1, attributes = -1, last = -1;
    double matrix[12] = {};
    host.CallBackInstance(answer, element, index, attributes, matrix, last);
    EXPECT_EQ(attributes, 255);
    got.push_back({element, index, last});
    if (last != 0) break;
  }
  const std::vector<Delivery> want = {{single, 0, 0}, {m1, 1, 0}, {m2, 1, 0}, {set, 1, 0}, {42, 2, 1}};
  EXPECT_EQ(got, want);
  EXPECT_TRUE(kov::fx::verify().empty());
}

TEST_F(SegmentCuts, BridgesForwardToTheMotorAndSetWhatTheyOwn) {
  ListHost host({{1, 42}});
  KovLxHLRMotor* word = &host;
  int32_t status = -1;
  // The header of a block of lines: no face gives (instance, 0, 0) even
  // with an edge, an edge gives it with flag 0, a face alone with flag 1.
  struct Head {
    int32_t face, edge;
    std::array<int, 3> header;
  };
  for (const Head& h : {Head{0, 9, {4, 0, 0}}, Head{5, 9, {4, 9, 0}}, Head{5, 0, {4, 5, 1}}}) {
    int32_t element = 42, instance = 4, attributes[2] = {}, face = h.face, other = 6, edge = h.edge;
    host.headers.clear();
    vshvsa(&word, &element, &instance, attributes, &face, &other, &edge, &status);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(host.headers.size(), 1u);
    EXPECT_EQ(host.headers[0], h.header) << h.face << " " << h.edge;
  }
  // Lines: channel 1 is visible, every other channel hidden; the engine's
  // point count is cleared after each.
  for (const int32_t channel : {1, 2, 3}) {
    int32_t ch = channel, count = 7, ints[4] = {};
    double points[21] = {};
    vshvso(&word, &ch, &count, points, ints, &status);
    EXPECT_EQ(count, 0);
  }
  EXPECT_EQ(host.outputs, (std::vector<std::array<int, 2>>{{0, 7}, {1, 7}, {1, 7}}));
  // Counts: edges are asked for only when wanted, and cleared otherwise.
  for (const int32_t wanted : {1, 0}) {
    int32_t element = 42, faces = -1, edges = -1;
    bnxxfa(&word, &element, &wanted, &faces, &edges, &status);
    EXPECT_EQ(faces, 2);
    EXPECT_EQ(edges, wanted != 0 ? 5 : 0);
  }
  // An empty polyline table is a failure of the bridge.
  int32_t element = 42, flag = -1, length = -1;
  double matrix[12] = {};
  EXPECT_EQ(bnxnfr(&word, "HLR     ", &element, &flag, matrix, &length, &status), 3999);
  EXPECT_EQ(status, 3999);
  host.body_length = 12;
  EXPECT_EQ(bnxnfr(&word, "HLR     ", &element, &flag, matrix, &length, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(length, 12);
}

}  // namespace
