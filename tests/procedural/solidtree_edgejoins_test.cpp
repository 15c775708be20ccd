// Joining of edge curves: arcs of one circle, collinear segments, the
// chaining of a list and the companion values that follow it.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "cdbtable.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovfixtures.h"
#include "kovgeometry.h"
#include "kovsolidtree.h"
#include "solidtree_fixture.h"
#include "worktables_count.h"

namespace {

using kov::fx::Vec3;

constexpr double kPi = 3.141592653589793;

// The wires (lines, arcs) of the model.
int32_t live_wires() {
  int32_t n = 0;
  for (const auto& [number, e] : kov::cdb::table()) n += e.defined && (e.type == 2 || e.type == 3) ? 1 : 0;
  return n;
}

bool exists(int32_t e) {
  int32_t type = 0, subtype = 0;
  lectyp(&e, &type, &subtype);
  return type != 0;
}

std::array<double, 6> ends_of(int32_t curve) {
  std::array<double, 6> e{};
  int32_t status = 0;
  EXPECT_EQ(tmnext(&curve, e.data(), &status), 0);
  return e;
}

// The start and end angles of an arc.
std::array<double, 2> range_of(int32_t arc) {
  int32_t kind = 0, frame = 0, record = 0, length = 0;
  EXPECT_EQ(adrcan(&arc, &kind, &frame, &record, &length), 1);
  const double* r = data + (static_cast<std::ptrdiff_t>(decale[8]) + record - 1);
  return {r[5], r[6]};
}

void expect_ends(int32_t curve, const Vec3& a, const Vec3& b) {
  const auto e = ends_of(curve);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(e[k], a[static_cast<std::size_t>(k)], 1e-12) << "start " << k;
    EXPECT_NEAR(e[3 + k], b[static_cast<std::size_t>(k)], 1e-12) << "end " << k;
  }
}

class EdgeJoins : public kov::test::SolidTreeTest {
 protected:
  void SetUp() override {
    SolidTreeTest::SetUp();
    plane_ = m_.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  }
  int32_t arc(double a1, double a2, double radius = 1.0) { return m_.circle(plane_, 0, 0, radius, a1, a2); }
  int32_t segment(const Vec3& a, const Vec3& b) {
    const double l = std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) +
                               (b[2] - a[2]) * (b[2] - a[2]));
    return m_.line(a, {(b[0] - a[0]) / l, (b[1] - a[1]) / l, (b[2] - a[2]) / l}, 0.0, l);
  }
  int32_t plane_ = 0;
};

TEST_F(EdgeJoins, ArcsOfOneCircleBecomeOneArc) {
  struct Case {
    std::vector<std::array<double, 2>> arcs;
    double s, e;
  };
  const double q = kPi / 2, t = 2 * kPi / 3;
  // Growth at the end, the full circle, a range past 2 pi, growth at the
  // start.
  for (const Case& c : {Case{{{0, q}, {q, kPi}}, 0, kPi}, Case{{{0, t}, {t, 2 * t}, {2 * t, 2 * kPi}}, 0, 2 * kPi},
                        Case{{{kPi, 3 * q}, {3 * q, 2 * kPi}, {0, q}}, kPi, 5 * q}, Case{{{q, kPi}, {0, q}}, 0, kPi}}) {
    std::vector<int32_t> curves;
    for (const auto& a : c.arcs) curves.push_back(arc(a[0], a[1]));
    const int32_t n = static_cast<int32_t>(curves.size()), one = 1;
    int32_t found = -1, made = -1, status = -1;
    ASSERT_EQ(soecoc(&one, &n, curves.data(), &found, &made, &status), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(made, 0);
    const auto r = range_of(curves[0]);
    EXPECT_NEAR(r[0], c.s, 1e-12);
    EXPECT_NEAR(r[1], c.e, 1e-12);
    for (std::size_t k = 1; k < curves.size(); ++k) EXPECT_FALSE(exists(curves[k])) << "joined arcs are erased";
  }
}

TEST_F(EdgeJoins, ArcsThatAreNotOneCircle) {
  const int32_t other_plane = m_.plane({0, 0, 1}, {1, 0, 0}, {0, 1, 0});
  const double q = kPi / 2;
  struct Case {
    std::vector<int32_t> curves;
    int32_t result, status;
  };
  // Another radius, another plane, a segment: not joinable; arcs of one
  // circle with a gap: 15.
  for (const Case& c : {Case{{arc(0, q), arc(q, kPi, 2.0)}, 0, 0},
                        Case{{arc(0, q), m_.circle(other_plane, 0, 0, 1.0, q, kPi)}, 0, 0},
                        Case{{arc(0, q), segment({0, 1, 0}, {0, 2, 0})}, 0, 0},
                        Case{{arc(0, q), arc(kPi, 3 * q)}, 1, 15}}) {
    const int32_t n = 2, one = 1;
    int32_t found = -1, made = -1, status = -1;
    const auto before = range_of(c.curves[0]);
    EXPECT_EQ(soecoc(&one, &n, c.curves.data(), &found, &made, &status), c.result);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(range_of(c.curves[0]), before);
    EXPECT_TRUE(exists(c.curves[1]));
  }
}

TEST_F(EdgeJoins, NewArcLeavesTheListAlone) {
  const double q = kPi / 2;
  const std::vector<int32_t> curves = {arc(0, q), arc(q, kPi)};
  const int32_t n = 2, two = 2;
  int32_t found = 0, made = 0, status = -1;
  ASSERT_EQ(soecoc(&two, &n, curves.data(), &found, &made, &status), 0);
  EXPECT_EQ(found, 1);
  ASSERT_NE(made, 0);
  expect_ends(made, {1, 0, 0}, {-1, 0, 0});
  expect_ends(curves[0], {1, 0, 0}, {0, 1, 0});
  expect_ends(curves[1], {0, 1, 0}, {-1, 0, 0});
}

TEST_F(EdgeJoins, CollinearSegmentsBecomeOneSegment) {
  struct Case {
    std::vector<std::array<Vec3, 2>> segments;
    Vec3 a, b;
  };
  // End to end; a reversed piece; a piece that waits until the gap before
  // it is filled; pieces on the plane x = 0 (a coordinate 0.0 is no mark).
  for (const Case& c : {Case{{{{{0, 0, 0}, {1, 0, 0}}}, {{{1, 0, 0}, {2, 0, 0}}}}, {0, 0, 0}, {2, 0, 0}},
                        Case{{{{{0, 0, 0}, {1, 0, 0}}}, {{{3, 0, 0}, {1, 0, 0}}}}, {0, 0, 0}, {3, 0, 0}},
                        Case{{{{{1, 0, 0}, {2, 0, 0}}}, {{{3, 0, 0}, {4, 0, 0}}}, {{{2, 0, 0}, {3, 0, 0}}}},
                             {1, 0, 0}, {4, 0, 0}},
                        Case{{{{{0, 0, 0}, {0, 1, 0}}}, {{{0, 2, 0}, {0, 3, 0}}}, {{{0, 1, 0}, {0, 2, 0}}}},
                             {0, 0, 0}, {0, 3, 0}},
                        Case{{{{{0, 5, 0}, {0, 6, 0}}}, {{{0, 4, 0}, {0, 5, 0}}}}, {0, 4, 0}, {0, 6, 0}}}) {
    std::vector<int32_t> curves;
    for (const auto& s : c.segments) curves.push_back(segment(s[0], s[1]));
    const int32_t n = static_cast<int32_t>(curves.size()), one = 1;
    int32_t found = -1, made = -1, status = -1;
    ASSERT_EQ(soecol(&one, &n, curves.data(), &found, &made, &status), 0);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(found, 1);
    expect_ends(curves[0], c.a, c.b);
    for (std::size_t k = 1; k < curves.size(); ++k) EXPECT_FALSE(exists(curves[k]));
  }
}

TEST_F(EdgeJoins, SegmentsThatAreNotOneLine) {
  struct Case {
    std::vector<std::array<Vec3, 2>> segments;
  };
  // Parallel but offset; collinear with a gap (on x = 0 too); across; one
  // segment alone.
  for (const Case& c : {Case{{{{{0, 0, 0}, {1, 0, 0}}}, {{{0, 1, 0}, {1, 1, 0}}}}},
                        Case{{{{{0, 0, 0}, {0, 1, 0}}}, {{{0, 2, 0}, {0, 3, 0}}}}},
                        Case{{{{{0, 0, 0}, {1, 0, 0}}}, {{{1, 0, 0}, {1, 1, 0}}}}},
                        Case{{{{{0, 0, 0}, {1, 0, 0}}}}}}) {
    std::vector<int32_t> curves;
    for (const auto& s : c.segments) curves.push_back(segment(s[0], s[1]));
    const int32_t n = static_cast<int32_t>(curves.size()), one = 1;
    int32_t found = -1, made = -1, status = -1;
    EXPECT_EQ(soecol(&one, &n, curves.data(), &found, &made, &status), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(found, 0);
    expect_ends(curves[0], c.segments[0][0], c.segments[0][1]);
    for (int32_t k : curves) EXPECT_TRUE(exists(k));
  }
  // A new segment in mode 2, the pieces kept.
  const std::vector<int32_t> curves = {segment({0, 0, 0}, {1, 0, 0}), segment({2, 0, 0}, {1, 0, 0})};
  const int32_t n = 2, two = 2;
  int32_t found = 0, made = 0, status = -1;
  ASSERT_EQ(soecol(&two, &n, curves.data(), &found, &made, &status), 0);
  EXPECT_EQ(found, 1);
  expect_ends(made, {0, 0, 0}, {2, 0, 0});
  expect_ends(curves[1], {2, 0, 0}, {1, 0, 0});
}

TEST_F(EdgeJoins, ListsAreJoinedChainByChainOnCopies) {
  const int32_t a = segment({0, 0, 0}, {1, 0, 0}), lone = segment({5, 5, 5}, {6, 5, 5});
  const int32_t b = segment({2, 0, 0}, {1, 0, 0}), c = segment({2, 0, 0}, {3, 0, 0});
  int32_t list[8] = {a, lone, b, c, 0, 0, 0, 0};
  int32_t descriptor[5] = {0, 1, 8, 4, 2};
  int32_t values[8] = {10, 20, 30, 40, 0, 0, 0, 0};
  int32_t value_descriptor[5] = {0, 1, 8, 4, 2};
  int32_t status = -1;
  const int32_t unused = 0;
  EXPECT_EQ(soear2(&unused, list, descriptor, values, value_descriptor, &status), 0);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(descriptor[3], 2);
  ASSERT_EQ(value_descriptor[3], 2);
  // The chain a, b, c as one segment with a's value, then the lone one.
  expect_ends(list[0], {0, 0, 0}, {3, 0, 0});
  expect_ends(list[1], {5, 5, 5}, {6, 5, 5});
  EXPECT_EQ(values[0], 10);
  EXPECT_EQ(values[1], 20);
  for (int32_t k : {a, lone, b, c}) {
    EXPECT_TRUE(exists(k)) << "the given curves are left";
    EXPECT_NE(k, list[0]);
    EXPECT_NE(k, list[1]);
  }
  expect_ends(b, {2, 0, 0}, {1, 0, 0});

  // Two arcs of one circle: one new arc.
  const int32_t p = arc(0, kPi / 2), q = arc(kPi / 2, kPi);
  int32_t arcs[2] = {p, q};
  int32_t arc_descriptor[5] = {0, 1, 2, 2, 2};
  EXPECT_EQ(soear1(&unused, arcs, arc_descriptor, &status), 0);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(arc_descriptor[3], 1);
  expect_ends(arcs[0], {1, 0, 0}, {-1, 0, 0});
  EXPECT_TRUE(exists(p) && exists(q));
}

TEST_F(EdgeJoins, ChainsNoCircleOrLineJoinsAreRefusedByTheHost) {
  // A segment running into an arc is one chain of neither kind: the curve
  // made of it is the geometry library's, which this host does not make.
  const int32_t s = segment({1, -1, 0}, {1, 0, 0}), r = arc(0, kPi / 2);
  int32_t list[2] = {s, r};
  int32_t descriptor[5] = {0, 1, 2, 2, 2};
  const int32_t one = 1;
  int32_t status = 0;
  EXPECT_EQ(soecon(&one, list, descriptor, &status), 1);
  EXPECT_EQ(status, 3999);
  // Through soear1 the arc cannot be copied here; the list stays as given,
  // the caller's, and no copied wire is left.
  int32_t again[3] = {s, segment({5, 5, 5}, {6, 5, 5}), r};
  int32_t again_descriptor[5] = {0, 1, 3, 3, 2};
  const int32_t before = live_wires(), unused = 0;
  EXPECT_EQ(soear1(&unused, again, again_descriptor, &status), 0);
  EXPECT_EQ(status, 3999);
  EXPECT_EQ(live_wires(), before);
  EXPECT_EQ(again_descriptor[3], 3);
  EXPECT_EQ(again[0], s);
  EXPECT_EQ(again[2], r);
}

TEST_F(EdgeJoins, AFailedJoinGivesBackTheCallersListTable) {
  // The list in a work table of the caller's: the failure frees it (the
  // handle cleared), its curves stay in the model and no copy is left.
  const int32_t s = segment({1, -1, 0}, {1, 0, 0}), r = arc(0, kPi / 2), t = segment({5, 5, 5}, {6, 5, 5});
  const int32_t tables = kov::test::work_tables();
  int32_t descriptor[5] = {0, 0, 3, 3, 2};
  const int32_t kind = 2, three = 3;
  ASSERT_EQ(altes(dynar, &kind, &three, &descriptor[1], &descriptor[0]), 0);
  const int32_t curves[3] = {s, t, r};
  for (int32_t k = 0; k < 3; ++k) kov::store<int32_t>(dynar + 4 * (static_cast<std::ptrdiff_t>(descriptor[1]) + k - 1), 0, curves[k]);
  const int32_t before = live_wires(), unused = 0;
  int32_t status = 0;
  EXPECT_EQ(soear1(&unused, dynar, descriptor, &status), 0);
  EXPECT_EQ(status, 3999);
  EXPECT_EQ(descriptor[0], 0);
  EXPECT_EQ(kov::test::work_tables(), tables);
  EXPECT_EQ(live_wires(), before);
  for (int32_t k : curves) EXPECT_TRUE(exists(k));
}

TEST_F(EdgeJoins, OneChainInTheGivenOrderBecomesOneCurveWithItsSenses) {
  // Mode 2: the list is one chain as given; its curve is made of the
  // curves each run the way the chain runs. The chain's representative is
  // its curve of the smallest element number: when that curve runs
  // reversed, its value comes back negated and the new curve is not turned.
  struct Case {
    const char* what;
    bool reversed_first;  // the reversed curve made before the other
    int32_t value;        // the companion value that comes back
  };
  for (const Case& c : {Case{"the representative runs forward", false, 10},
                        Case{"the representative runs reversed", true, -20}}) {
    int32_t a = 0, b = 0;
    if (c.reversed_first) {
      b = segment({1, 1, 0}, {1, 0, 0});
      a = segment({0, 0, 0}, {1, 0, 0});
    } else {
      a = segment({0, 0, 0}, {1, 0, 0});
      b = segment({1, 1, 0}, {1, 0, 0});
    }
    int32_t list[2] = {a, b};
    int32_t descriptor[5] = {0, 1, 2, 2, 2};
    int32_t values[2] = {10, 20};
    int32_t value_descriptor[5] = {0, 1, 2, 2, 2};
    const int32_t two = 2;
    int32_t status = -1;
    ASSERT_EQ(soecos(&two, list, descriptor, values, value_descriptor, &status), 0) << c.what;
    EXPECT_EQ(status, 0) << c.what;
    ASSERT_EQ(descriptor[3], 1) << c.what;
    ASSERT_EQ(value_descriptor[3], 1) << c.what;
    EXPECT_EQ(values[0], c.value) << c.what;
    // The new curve's pieces, in its chain 122, run (0, 0, 0), (1, 0, 0),
    // (1, 1, 0).
    std::vector<int32_t> pieces;
    const int32_t chain = 122;
    for (int32_t cursor = 0, next = 0; lecchn(&chain, &list[0], &cursor, &next) == 0 && next != 0; cursor = next)
      pieces.push_back(next);
    ASSERT_EQ(pieces.size(), 2u) << c.what;
    expect_ends(pieces[0], {0, 0, 0}, {1, 0, 0});
    expect_ends(pieces[1], {1, 0, 0}, {1, 1, 0});
    EXPECT_TRUE(exists(a) && exists(b)) << "the chain's curves are left";
    expect_ends(b, {1, 1, 0}, {1, 0, 0});
    int32_t made = list[0];
    mbueff(&made, &status);
  }
}

TEST_F(EdgeJoins, ChainOrderAndSenses) {
  // Given out of order and one reversed: the chain runs a, b (reversed), c;
  // a closed loop is one chain.
  const int32_t a = segment({0, 0, 0}, {1, 0, 0}), b = segment({1, 1, 0}, {1, 0, 0}),
                c = segment({1, 1, 0}, {0, 1, 0}), lone = segment({5, 5, 5}, {6, 5, 5});
  const int32_t curves[4] = {c, lone, a, b};
  const int32_t n = 4, option = 0, mark = -1;
  int32_t order[4] = {}, starts[4] = {}, chains = 0, work = 0, status = -1;
  unsigned char senses[4] = {9, 9, 9, 9};
  ASSERT_EQ(triccv(&n, curves, &work, &option, &mark, order, senses, &chains, starts, &status), 0);
  EXPECT_EQ(chains, 2);
  EXPECT_EQ(std::vector<int32_t>(order, order + 4), (std::vector<int32_t>{a, b, c, lone}));
  EXPECT_EQ(std::vector<int32_t>(senses, senses + 4), (std::vector<int32_t>{0, 1, 0, 0}));
  EXPECT_EQ(starts[0], 1);
  EXPECT_EQ(starts[1], 4);
}

}  // namespace
