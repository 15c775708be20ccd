// Hidden lines: the covered range of the coincident-edge cut and its pair
// step on their own, the first-element mask of projection mode, the byte
// that marks a face convex, the way a run ends when the host's motor
// answers a failure, and the binding of the outside modeller once all its
// routines are found.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "kov/lxsyscomd.h"
#include "kov/polyblock.h"
#include "kovfixtures.h"
#include "kovhiddenlines.h"
#include "kovlxsystem.h"
#include "kovsysgroup_entry.h"
#include "hlr_host.h"
#include "poolcount.h"

extern "C" {
int32_t vshcbb(const double* p1, const double* p2, const double* line, const double* lower, const double* upper,
               const double* q1, const double* q2, const double* tol, const int32_t* coplanar, int32_t* found,
               double* range, int32_t* status);
int32_t vshbcb(const int32_t* bar, const int32_t* current, const double* p1, const double* p2, const double* line,
               const double* lower, const double* upper, const int32_t* own_present, const double* own_planes,
               const float* seg_box, const int32_t* coplanar, const int32_t* other, const int32_t* face,
               const double* q1, const double* q2, const double* tols, int32_t* all_covered, double* base,
               int32_t* pieces, int32_t* status);
int32_t vshmer(double* list1, int32_t* n1, const double* list2, const int32_t* n2, const double* tol,
               const double* lower, const double* upper, int32_t* visible);
int32_t vshibp(const double* plane, const double* p1, const double* p2, const double* t1, const double* t2,
               const double* tol1, const double* tol2, const int32_t* coplanar, double* nt1, double* nt2,
               int32_t* in_front, int32_t* status);
}

using kov::fx::verify;
using kov::test::Segment;
using kov::test::Vec;
using kov::test::inside_unit_cube_outline;
using kov::test::unit_cube_table;

namespace {

class HiddenLinesClosing : public ::testing::Test {
 protected:
  void SetUp() override { blocks_ = kov::test::pool_blocks(1); }
  void TearDown() override {
    EXPECT_EQ(kov::test::pool_blocks(1), blocks_) << "a work table was not given back";
    EXPECT_TRUE(verify().empty());
  }
  kov::fx::Model model_;
  int32_t blocks_ = 0;
};

// The segment of every pair case: from (0, 0, 0) to (1, 0, 0) in the view,
// so that the parameter of a point is its x and its distance to the line
// minus its y.
const double kP1[3] = {0, 0, 0}, kP2[3] = {1, 0, 0};
const double kLine[3] = {0.0, -1.0, 0.0};

TEST(HiddenLinesCoincident, CoveredRangeOfAnotherBarAlongTheSegment) {
  struct Case {
    const char* what;
    Vec q1, q2;
    int32_t coplanar, found;
    double s, e;
  } cases[] = {
      {"beside the line", {0.2, 0.5, 1}, {0.8, 0.5, 1}, 0, 0, 0, 0},
      {"crossing the line at a point", {0.5, -0.5, 1}, {0.5, 0.5, 1}, 0, 0, 0, 0},
      {"along it, in front", {0.2, 0, 1}, {0.6, 0, 1}, 0, 1, 0.2, 0.6},
      {"along it, reversed and past the end", {1.5, 0, 1}, {0.5, 0, 1}, 0, 1, 0.5, 1.0},
      {"along the line beyond the segment", {1.0, 0, 1}, {2.0, 0, 1}, 0, 0, 0, 0},
      {"along it, behind", {0.2, 0, -1}, {0.6, 0, -1}, 0, 0, 0, 0},
      {"same depth, coplanar", {0.2, 0, 0}, {0.6, 0, 0}, -1, 2, 0, 0},
      {"same depth, not coplanar", {0.2, 0, 0}, {0.6, 0, 0}, 0, 1, 0.2, 0.6},
      {"crossing in depth at 0.4", {0.2, 0, 1}, {0.6, 0, -1}, 0, 1, 0.2, 0.4},
      {"crossing in depth, the other way", {0.2, 0, -1}, {0.6, 0, 1}, 0, 1, 0.4, 0.6},
      {"an overlap shorter than 1e-12", {-1.0, 0, 1}, {5.0e-13, 0, 1}, 0, 0, 0, 0},
  };
  const double lower = 0.0, upper = 1.0, tol = 1.0e-6;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int32_t found = -1, status = -1;
    double range[2] = {-1, -1};
    EXPECT_EQ(vshcbb(kP1, kP2, kLine, &lower, &upper, c.q1.data(), c.q2.data(), &tol, &c.coplanar, &found, range,
                     &status),
              0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(found, c.found);
    if (c.found == 1) {
      EXPECT_NEAR(range[0], c.s, 1e-12);
      EXPECT_NEAR(range[1], c.e, 1e-12);
    }
  }
}

TEST_F(HiddenLinesClosing, PairStepAddsCoveredRangesToTheSecondPieceTable) {
  // One piece table filled pair after pair: a range, one that touches it,
  // one apart; the segment's own bar and a bar behind the segment's own
  // hiding face add nothing; a bar covering everything marks it all covered.
  const int32_t bar = 3, current[8] = {5, 0, 0, 0, 0, 0, 0, 0}, coplanar = -1;
  const double lower = 0.0, upper = 1.0, tols[5] = {1.0e-12, 1.0e-6, 1.0e-6, 1.0e-6, 1.0e-6};
  const float seg_box[6] = {0, 1, 0, 0, 0, 0};
  const int32_t own_present[2] = {-1, 0};
  const double own_planes[8] = {0, 0, 1, -0.5, 0, 0, 0, 0};  // in front where z > 0.5
  int32_t pieces[5] = {0, 0, 0, 0, 3};
  struct Step {
    const char* what;
    int32_t face, other;
    Vec q1, q2;
    std::vector<double> after;
    int32_t covered;
  } steps[] = {
      {"a first range", 7, 4, {0.2, 0, 1}, {0.6, 0, 1}, {0.2, 0.6}, 0},
      {"a range touching it extends it", 7, 4, {0.6, 0, 1}, {0.8, 0, 1}, {0.2, 0.8}, 0},
      {"a range apart is merged beside it", 7, 4, {0.9, 0, 1}, {0.95, 0, 1}, {0.2, 0.8, 0.9, 0.95}, 0},
      {"the segment's own bar", 5, 3, {0.0, 0, 1}, {0.1, 0, 1}, {0.2, 0.8, 0.9, 0.95}, 0},
      {"behind the own hiding face", 7, 4, {0.0, 0, 0.3}, {0.1, 0, 0.3}, {0.2, 0.8, 0.9, 0.95}, 0},
      {"covering the whole segment", 7, 4, {-1, 0, 1}, {2, 0, 1}, {0.2, 0.8, 0.9, 0.95}, -1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    int32_t covered = 0, status = -1;
    EXPECT_EQ(vshbcb(&bar, current, kP1, kP2, kLine, &lower, &upper, own_present, own_planes, seg_box, &coplanar,
                     &s.other, &s.face, s.q1.data(), s.q2.data(), tols, &covered, data, pieces, &status),
              0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(covered, s.covered);
    ASSERT_EQ(pieces[3], static_cast<int32_t>(s.after.size()));
    for (std::size_t k = 0; k < s.after.size(); ++k)
      EXPECT_NEAR(data[pieces[1] + static_cast<int32_t>(k)], s.after[k], 1e-12) << k;
  }
  ASSERT_NE(pieces[0], 0);
  detes(&pieces[0]);
}

TEST(HiddenLinesDepthSort, RecordsGoInAscendingOrderOfTheSingleRealOfTheirKeyColumn) {
  // Records of three words: an integer tag, the key (a single real, key
  // column 2) and a word that must travel with its record.
  struct Rec {
    int32_t tag;
    float key;
    int32_t other;
  };
  std::vector<Rec> r = {{1, 3.5f, 10}, {2, -1.0f, 20}, {3, 1e30f, 30}, {4, -1e30f, 40}, {5, 0.0f, 50}};
  const int32_t length = 3, count = static_cast<int32_t>(r.size()), key = 2;
  vshsrt(reinterpret_cast<int32_t*>(r.data()), &length, &count, &key);
  std::vector<int32_t> tags, others;
  for (const Rec& x : r) tags.push_back(x.tag), others.push_back(x.other);
  EXPECT_EQ(tags, (std::vector<int32_t>{4, 2, 5, 1, 3}));
  EXPECT_EQ(others, (std::vector<int32_t>{40, 20, 50, 10, 30}));
  // The comparison answers the sign of the difference of the keys only;
  // equal keys, and keys that have no order, compare equal.
  struct Case {
    float a, b;
    int answer;
  };
  const float nan = std::nanf("");
  for (const Case& c : {Case{1.0f, 2.0f, -1}, Case{2.0f, 1.0f, 1}, Case{-3e38f, 3e38f, -1}, Case{0.5f, 0.5f, 0},
                        Case{nan, 1.0f, 0}, Case{1.0f, nan, 0}}) {
    const Rec a{0, c.a, 0}, b{0, c.b, 0};
    EXPECT_EQ(vshcmp(&a, &b), c.answer) << c.a << " " << c.b;
  }
}

TEST(HiddenLinesCuts, WindowClippingKeepsRejectsOrCutsEachSegment) {
  // Window [0, 1] x [0, 1], depth [0, 1].
  const double window[6] = {0, 1, 0, 1, 0, 1};
  struct Case {
    const char* what;
    Vec a, b;
    int32_t depth, kept, any;
    Vec ca, cb;
  } cases[] = {
      {"wholly inside", {0.2, 0.2, 0.5}, {0.8, 0.8, 0.5}, 0, 1, -1, {0.2, 0.2, 0.5}, {0.8, 0.8, 0.5}},
      {"leaving through x max", {0.5, 0.5, 0.5}, {1.5, 0.5, 0.5}, 0, 1, 0, {0.5, 0.5, 0.5}, {1.0, 0.5, 0.5}},
      {"across both x sides", {-1, 0.5, 0.5}, {2, 0.5, 0.5}, 0, 1, 0, {0, 0.5, 0.5}, {1, 0.5, 0.5}},
      {"beyond y max at both ends", {0.2, 1.5, 0.5}, {0.8, 2.5, 0.5}, 0, 0, 0, {}, {}},
      {"missing the window's corner", {0.8, 1.5, 0.5}, {1.5, 0.8, 0.5}, 0, 0, 0, {}, {}},
      {"parallel to x, cut by x only", {-0.5, 0.3, 0.5}, {0.5, 0.3, 0.5}, 0, 1, 0, {0, 0.3, 0.5}, {0.5, 0.3, 0.5}},
      {"far behind, depth not clipped", {0.2, 0.2, -9}, {0.8, 0.8, -9}, 0, 1, -1, {0.2, 0.2, -9}, {0.8, 0.8, -9}},
      {"far behind, depth clipped", {0.2, 0.2, -9}, {0.8, 0.8, -9}, 1, 0, 0, {}, {}},
      {"through the depth range", {0.5, 0.5, -1}, {0.5, 0.5, 3}, 1, 1, 0, {0.5, 0.5, 0}, {0.5, 0.5, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const double points[6] = {c.a[0], c.a[1], c.a[2], c.b[0], c.b[1], c.b[2]};
    const int16_t segment[3] = {0, 1, 0};
    const int32_t n = 1, store = 1;
    int32_t kept = -1, any = 7, status = -1;
    double out[6] = {};
    EXPECT_EQ(sobrin(segment, &n, points, window, &store, &c.depth, &kept, out, &any, &status), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(kept, c.kept);
    EXPECT_EQ(any, c.any);
    if (c.kept == 1)
      for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(out[k], c.ca[static_cast<std::size_t>(k)], 1e-12);
        EXPECT_NEAR(out[3 + k], c.cb[static_cast<std::size_t>(k)], 1e-12);
      }
  }
}

TEST(HiddenLinesCuts, IntervalMergeJoinsClosesShortGapsAndTellsWholeCover) {
  struct Case {
    const char* what;
    std::vector<double> list1, list2, merged;
    int32_t result;
  } cases[] = {
      {"apart", {0.1, 0.2}, {0.5, 0.6}, {0.1, 0.2, 0.5, 0.6}, 0},
      {"overlapping", {0.1, 0.4}, {0.3, 0.6}, {0.1, 0.6}, 0},
      {"a gap of 1e-13 closes", {0.1, 0.3}, {0.3 + 1e-13, 0.6}, {0.1, 0.6}, 0},
      {"an interval of 1e-13 vanishes", {0.1, 0.3}, {0.7, 0.7 + 1e-13}, {0.1, 0.3}, 0},
      {"together they cover the segment", {0.0, 0.5}, {0.5, 1.0}, {0.0, 1.0}, 1},
      {"several pieces covering it", {0.0, 0.3, 0.6, 1.0}, {0.2, 0.7}, {0.0, 1.0}, 1},
  };
  const double tol = 1.0e-12, lower = 0.0, upper = 1.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<double> l1 = c.list1;
    l1.resize(l1.size() + c.list2.size());
    int32_t n1 = static_cast<int32_t>(c.list1.size()), n2 = static_cast<int32_t>(c.list2.size()), visible = -1;
    EXPECT_EQ(vshmer(l1.data(), &n1, c.list2.data(), &n2, &tol, &lower, &upper, &visible), c.result);
    EXPECT_EQ(visible, c.result ? 0 : -1);
    ASSERT_EQ(n1, static_cast<int32_t>(c.merged.size()));
    for (std::size_t k = 0; k < c.merged.size(); ++k) EXPECT_NEAR(l1[k], c.merged[k], 1e-12) << k;
  }
}

TEST(HiddenLinesCuts, PlaneTestGivesThePartOfTheSegmentBehindAHidingFace) {
  // The plane z = 0, the viewer on its positive side; the segment runs
  // along x from P1 to P2 at the depths of each case.
  const double plane[4] = {0, 0, 1, 0}, t1 = 0.0, t2 = 1.0, tol = 1.0e-9;
  struct Case {
    const char* what;
    double z1, z2;
    int32_t coplanar, in_front;
    double nt1, nt2;
  } cases[] = {
      {"wholly in front", 1, 2, -1, -1, 0, 1},
      {"wholly behind", -1, -2, -1, 0, 0, 1},
      {"from in front to behind", 1, -3, -1, 0, 0.25, 1},
      {"from behind to in front", -3, 1, -1, 0, 0, 0.75},
      {"in the plane, coplanar rule", 0, 1e-10, -1, -1, 0, 1},
      {"in the plane, coplanar rule off", 0, 1e-10, 0, 0, 0, 1},
      {"touching the plane at one end", 0, 1, -1, -1, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const double p1[3] = {0, 0, c.z1}, p2[3] = {1, 0, c.z2};
    double nt1 = -1, nt2 = -1;
    int32_t in_front = 7, status = -1;
    EXPECT_EQ(vshibp(plane, p1, p2, &t1, &t2, &tol, &tol, &c.coplanar, &nt1, &nt2, &in_front, &status), 0);
    EXPECT_EQ(in_front, c.in_front);
    if (c.in_front == 0) {
      EXPECT_NEAR(nt1, c.nt1, 1e-12);
      EXPECT_NEAR(nt2, c.nt2, 1e-12);
    }
  }
}

double length(const Segment& s) { return std::hypot(s.b[0] - s.a[0], s.b[1] - s.a[1], s.b[2] - s.a[2]); }

TEST_F(HiddenLinesClosing, FirstElementMasksWhatItHidesWithoutAHiddenPiece) {
  // Projection mode with the first-element option. The first element (the
  // record first after the kind and depth sorts: the cube at the origin,
  // nearest the viewer) is only a mask and is not drawn. The second of the
  // element loop, a cube aside and further back, is exempt from the mask
  // and drawn whole, its hidden edges too. The third, behind the first and
  // half a unit aside in the view, loses every part the first covers, not
  // even a hidden piece being sent.
  const double s2 = std::sqrt(2.0);
  const Vec behind = {-2.0 + 0.5 / s2, -2.0 - 0.5 / s2, -2.0};
  kov::test::PolyhedraHost host({unit_cube_table()}, {{0, {0, 0, 0}}, {0, {3, 0, -4}}, {0, behind}});
  KovLxHLRMotor* word = &host;
  int32_t status = -1;
  EXPECT_EQ(vshvis(&word, "PROJE200", &status), 0);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(host.headers, 2);
  int exempt_visible = 0, exempt_hidden = 0;
  double back_len = 0.0;
  bool back_split = false;
  for (const Segment& s : host.out) {
    EXPECT_NE(s.instance, 0) << "the mask is drawn";
    if (s.instance == 1) {
      (s.hidden ? exempt_hidden : exempt_visible) += 1;
      EXPECT_NEAR(length(s), 1.0, 1e-9);
      continue;
    }
    const Vec mid = {(s.a[0] + s.b[0]) / 2, (s.a[1] + s.b[1]) / 2, (s.a[2] + s.b[2]) / 2};
    EXPECT_FALSE(inside_unit_cube_outline(mid))
        << (s.hidden ? "hidden" : "visible") << " piece under the first element";
    back_len += length(s);
    if (!s.hidden && length(s) < 0.99) back_split = true;
  }
  EXPECT_EQ(exempt_visible, 9);
  EXPECT_EQ(exempt_hidden, 3);
  // What the first element covers is gone from the back cube's 12 units.
  EXPECT_GT(back_len, 1.0);
  EXPECT_LT(back_len, 11.0);
  EXPECT_TRUE(back_split);
}

// A prism of height h over the outline o (counter-clockwise in x, y):
// its bottom face, its top face, then a side face for every side of o.
std::vector<double> prism(const std::vector<std::array<double, 2>>& o, double h) {
  std::vector<kov::fx::Vec3> v;
  const int32_t n = static_cast<int32_t>(o.size());
  for (const auto& p : o) v.push_back({p[0], p[1], 0.0});
  for (const auto& p : o) v.push_back({p[0], p[1], h});
  std::vector<std::vector<int32_t>> faces(2);
  for (int32_t i = n; i >= 1; --i) faces[0].push_back(i);
  for (int32_t i = 1; i <= n; ++i) faces[1].push_back(n + i);
  for (int32_t i = 1; i <= n; ++i) faces.push_back({i, i % n + 1, n + i % n + 1, n + i});
  return kov::fx::polyhedral_block(v, faces);
}

// The block with its convex marks on (bit value 2 of its word at byte 12)
// and the flags halfword of every face set: `first` for its first two
// faces, `others` for the rest.
std::vector<double> with_flags(std::vector<double> units, int first, int others) {
  namespace pb = kov::pb;
  pb::Block b(units.data());
  b.set_i32(pb::kWordByte, b.i32(pb::kWordByte) | 2);
  int32_t p = b.first_subvolume_unit(), k = 0;
  for (int32_t sv = 0; sv < b.ns(); ++sv, p += b.sv_length(p))
    for (int32_t i = 0, f = p + pb::kSvFirstFaceUnit - 1; i < b.sv_faces(p); ++i, ++k, f += b.fa_length(f))
      b.set_i16(pb::unit_byte(f) + pb::kFaW3Byte, static_cast<int16_t>(k < 2 ? first : others));
  return units;
}

TEST_F(HiddenLinesClosing, ConvexMarkIsTheHighByteOfTheFaceFlagsAsTheMesherWritesIt) {
  // A U-shaped plate in front of a bar seen along (1, 1, 1): every edge of
  // the bar along x runs behind both arms of the U. The U faces are not
  // convex: the mesher writes them flags 0x41 and its convex faces
  // 0x41 + 0xFF00. Cut as general polygons the U faces hide the bar under
  // both arms; the walk of a single convex loop stops at its second
  // crossing and sees one arm only. Only the high byte marks a face convex:
  // the U faces marked so (falsely) show the walk, the 0x41 flags or a
  // bit 0 of the low byte alone leave the general cut.
  const std::vector<std::array<double, 2>> u = {{0, 0}, {3, 0}, {3, 2}, {2, 2}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
  const std::vector<double> bar = prism({{-1, 1.4}, {4, 1.4}, {4, 1.6}, {-1, 1.6}}, 0.2);
  auto run = [&](const std::vector<double>& plate) {
    kov::test::PolyhedraHost host({kov::test::polyline_table(plate), kov::test::polyline_table(bar)},
                                  {{0, {0, 0, 0}}, {1, {-2, -2, -2}}});
    host.StartComputation();
    EXPECT_EQ(host.run_failure(), "");
    return host.out;
  };
  auto bar_hidden = [](const std::vector<Segment>& out) {
    double l = 0.0;
    for (const Segment& s : out)
      if (s.instance == 1 && s.hidden) l += length(s);
    return l;
  };
  const std::vector<Segment> general = run(prism(u, 0.2));
  ASSERT_NEAR(bar_hidden(general), 7.8, 1e-9);  // both arms over every edge along x
  struct Case {
    const char* what;
    int u_faces, side_faces;
    double hidden;
  };
  const Case cases[] = {
      {"as the mesher marks them", 0x41, 0x41 | 0xFF00, 7.8},
      {"the convex faces marked 0xFF00 alone", 0, 0xFF00, 7.8},
      {"U faces marked convex in the high byte", 0xFF00, 0xFF00, 4.8},
      {"bit 0 of the low byte only", 0x0001, 0x0001, 7.8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<Segment> out = run(with_flags(prism(u, 0.2), c.u_faces, c.side_faces));
    EXPECT_NEAR(bar_hidden(out), c.hidden, 1e-9);
    if (c.hidden != 7.8) continue;
    // The convex walk on the convex faces gives the general cut's lines.
    ASSERT_EQ(out.size(), general.size());
    for (std::size_t k = 0; k < out.size(); ++k) {
      EXPECT_EQ(out[k].hidden, general[k].hidden) << k;
      EXPECT_EQ(out[k].a, general[k].a) << k;
      EXPECT_EQ(out[k].b, general[k].b) << k;
    }
  }
}

// A host of two polyhedra, the unit cube (element 1) and the same cube
// (element 2) whose operations answer the failure under test.
class FailingHost : public kov::test::PolyhedraHost {
 public:
  enum Failure { kNone, kInitStatus, kEmptyTable, kTableOutOfReach, kTableBeyondItsLength };
  explicit FailingHost(Failure f)
      : PolyhedraHost({unit_cube_table(), unit_cube_table()}, {{0, {0, 0, 0}}, {1, {3, 0, 0}}}), failure(f) {}
  Failure failure;

  int CallBackInit(int& projection, int& attributes, double& scale, double* m, double* eye, double& shift,
                   int& depth_clip, double& upper, double& lower, double* window, double& tolerance,
                   int& status) override {
    KovLxHLRMotor::CallBackInit(projection, attributes, scale, m, eye, shift, depth_clip, upper, lower, window,
                                tolerance, status);
    if (failure == kInitStatus) status = 77;
    return 0;
  }
  int GetBodyPol(int& element, int& flag, double* matrix, int& length) override {
    PolyhedraHost::GetBodyPol(element, flag, matrix, length);
    if (element == 2 && failure == kEmptyTable) length = 0;
    if (element == 2 && failure == kTableOutOfReach) length = 1 << 30;
    return 0;
  }
  int GetTabPol(int& element, int length, double* t) override {
    PolyhedraHost::GetTabPol(element, length, t);
    // The polyline part named past the end of the table.
    if (element == 2 && failure == kTableBeyondItsLength) kov::store<int32_t>(t, 4, length + 10);
    return 0;
  }
};

TEST_F(HiddenLinesClosing, FailingMotorStopsTheRunOrDropsItsElementAndGivesBackEveryTable) {
  struct Case {
    const char* what;
    FailingHost::Failure failure;
    int32_t result, status;
    int headers, visible, hidden;
    int32_t last;  // what LastStatus() answers: the run's status, or that of the element dropped
  } cases[] = {
      {"no failure", FailingHost::kNone, 0, 0, 2, 18, 6, 0},
      // The view set-up's status ends the run before any element is read.
      {"the view set-up answers a status", FailingHost::kInitStatus, 1, 77, 0, 0, 0, 77},
      // The bridge's 3999 for an empty table drops that element only; the
      // motor tells the host the drawing lacks it.
      {"an element's table is empty", FailingHost::kEmptyTable, 0, 0, 1, 9, 3, 3999},
      // A table that cannot be had ends the whole run with 36.
      {"an element's table cannot be had", FailingHost::kTableOutOfReach, 1, 36, 0, 0, 0, 36},
      // A table that names words past its length is not walked: dropped.
      {"an element's table overruns its length", FailingHost::kTableBeyondItsLength, 0, 0, 1, 9, 3, 27},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t before = kov::test::pool_blocks(1);
    FailingHost host(c.failure);
    KovLxHLRMotor* word = &host;
    int32_t status = -1;
    EXPECT_EQ(vshvis(&word, "VISU    ", &status), c.result);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(host.headers, c.headers);
    EXPECT_EQ(host.visible, c.visible);
    EXPECT_EQ(host.hidden, c.hidden);
    if (c.headers == 1) {
      for (const Segment& s : host.out) EXPECT_EQ(s.instance, 0) << "output of the failing element";
    }
    EXPECT_EQ(kov::test::pool_blocks(1), before);
    // StartComputation ends the same way, and tells of an element dropped.
    FailingHost again(c.failure);
    again.StartComputation();
    EXPECT_EQ(again.LastStatus(), c.last);
  }
}

// The binder runs once per process; the bound case is shown in a fresh one.
std::array<void*, 8> g_seen;
int32_t fake_iaoiap(void* a1, void* a2, void* a3, void* a4, void* a5, void* a6, void* a7, void* a8) {
  g_seen = {a1, a2, a3, a4, a5, a6, a7, a8};
  return 41;
}
int32_t fake4(void*, void*, void*, void*) { return 42; }
int32_t fake5(void*, void*, void*, void*, void*) { return 42; }
int32_t fake7(void*, void*, void*, void*, void*, void*, void*) { return 42; }
int32_t fake8(void*, void*, void*, void*, void*, void*, void*, void*) { return 42; }
int32_t fake10(void*, void*, void*, void*, void*, void*, void*, void*, void*, void*) { return 42; }

void bind_and_forward() {
  const std::pair<const char*, void*> routines[] = {
      {"iaobel", reinterpret_cast<void*>(&fake4)},  {"iaonfr", reinterpret_cast<void*>(&fake7)},
      {"iaocfr", reinterpret_cast<void*>(&fake10)}, {"iaoiap", reinterpret_cast<void*>(&fake_iaoiap)},
      {"iaofin", reinterpret_cast<void*>(&fake8)},  {"iaobfr", reinterpret_cast<void*>(&fake5)},
      {"iagafp", reinterpret_cast<void*>(&fake5)}};
  for (const auto& r : routines) KovRegisterEntryPoint("VexioAecGeoModeler.dll", r.first, r.second);
  int32_t w[8] = {};
  const int32_t r = iaoiap(&w[0], &w[1], &w[2], &w[3], &w[4], &w[5], &w[6], &w[7]);
  for (int k = 0; k < 8; ++k)
    if (g_seen[static_cast<std::size_t>(k)] != &w[k]) std::_Exit(2);
  int32_t a = 0;
  if (r != 41 || iaobel(&a, &a, &a, &a) != 42) std::_Exit(3);
  std::_Exit(0);
}

TEST(HiddenLinesBinding, AllSevenRoutinesFoundAreCalledWithTheCallersArguments) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(bind_and_forward(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
