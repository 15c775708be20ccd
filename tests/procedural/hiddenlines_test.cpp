// Hidden lines through the motor: a host derived from it gives cubes as
// polyline tables and a parallel view along (1, 1, 1); the engine's output
// comes back through CreateHeaderOutput and CreateOutput.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "kov/lxsyscomd.h"
#include "kov/polyblock.h"
#include "kovcdbentity.h"
#include "kovfixtures.h"
#include "kovhiddenlines.h"
#include "kovheap_testing.h"
#include "kovprocedural_testing.h"
#include "kovlxgutil_hiddenlines.h"
#include "kovlxsystem.h"
#include "kovlxsystem_tables.h"
#include "kovmeshstructure.h"
#include "kovsysgroup_entry.h"
#include "hlr_host.h"
#include "poolcount.h"
#define KOV_TRACEHOOK_READER
#include "tracehook.h"

using kov::fx::verify;
using kov::test::Vec;
using kov::test::inside_unit_cube_outline;
using kov::test::unit_cube_table;

namespace {

using kov::test::Segment;
const double kS2 = std::sqrt(2.0);
const double kS3 = std::sqrt(3.0);
Vec to_view(const Vec& p) { return kov::test::diagonal_view(p); }

// Instances of the unit cube placed by their shifts. Seen along (1, 1, 1),
// the faces x = 1, y = 1 and z = 1 face the viewer and the three edges at
// the origin are hidden.
class CubeHost : public kov::test::PolyhedraHost {
 public:
  explicit CubeHost(const std::vector<Vec>& shifts) : PolyhedraHost({unit_cube_table()}, instances(shifts)) {}
  std::vector<double>& table = tables_[0];
  KovLxHLRMotor* nested = nullptr;  // run from inside the view set-up
  int nested_status = -1;
  bool flat = false;                 // a view matrix that flattens everything to x = 0

  static std::vector<Instance> instances(const std::vector<Vec>& shifts) {
    std::vector<Instance> in;
    for (const Vec& s : shifts) in.push_back({0, s});
    return in;
  }
  int GetViewData(double* m, double* eye, int& central, double& tolerance) override {
    PolyhedraHost::GetViewData(m, eye, central, tolerance);
    if (flat) m[0] = m[3] = m[6] = 0.0;
    if (nested) {
      nested->StartComputation();
      nested_status = nested->LastStatus();
    }
    return 0;
  }
  int count(bool h) const { return h ? hidden : visible; }
};

bool near(const Vec& a, const Vec& b) {
  return std::fabs(a[0] - b[0]) < 1e-9 && std::fabs(a[1] - b[1]) < 1e-9 && std::fabs(a[2] - b[2]) < 1e-9;
}

// The twelve edges of the unit cube by their model ends.
const std::vector<std::pair<Vec, Vec>> kEdges = {
    {{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {1, 1, 0}}, {{1, 1, 0}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 0}},
    {{0, 0, 1}, {1, 0, 1}}, {{1, 0, 1}, {1, 1, 1}}, {{1, 1, 1}, {0, 1, 1}}, {{0, 1, 1}, {0, 0, 1}},
    {{0, 0, 0}, {0, 0, 1}}, {{1, 0, 0}, {1, 0, 1}}, {{1, 1, 0}, {1, 1, 1}}, {{0, 1, 0}, {0, 1, 1}}};

bool is_edge(const Segment& s, const std::pair<Vec, Vec>& e) {
  const Vec a = to_view(e.first), b = to_view(e.second);
  return (near(s.a, a) && near(s.b, b)) || (near(s.a, b) && near(s.b, a));
}

class HiddenLines : public ::testing::Test {
 protected:
  void SetUp() override {
    model_.no_tolerances();  // the display defaults rest on none, whatever ran before
    blocks_ = kov::test::pool_blocks(1);
  }
  void TearDown() override {
    EXPECT_EQ(kov::test::pool_blocks(1), blocks_) << "a work table was not given back";
    EXPECT_TRUE(verify().empty());
  }
  kov::fx::Model model_;  // the system started, a tolerance set in force
  int32_t blocks_ = 0;
};

TEST_F(HiddenLines, CubeSeenAlongTheDiagonalGivesNineVisibleAndThreeHiddenEdges) {
  CubeHost host({{0, 0, 0}});
  host.StartComputation();
  EXPECT_EQ(host.LastStatus(), 0);
  EXPECT_EQ(host.headers, 1);
  ASSERT_EQ(host.count(false), 9);
  ASSERT_EQ(host.count(true), 3);
  // Every segment is a whole edge of the cube, each edge once; the hidden
  // ones are the three edges at the origin.
  std::vector<int> seen(kEdges.size(), 0);
  for (const Segment& s : host.out) {
    int match = -1;
    for (std::size_t k = 0; k < kEdges.size(); ++k)
      if (is_edge(s, kEdges[k])) match = static_cast<int>(k);
    ASSERT_GE(match, 0);
    ++seen[static_cast<std::size_t>(match)];
    const bool at_origin = near(s.a, {0, 0, 0}) || near(s.b, {0, 0, 0});
    EXPECT_EQ(s.hidden, at_origin);
  }
  for (int n : seen) EXPECT_EQ(n, 1);
}

TEST_F(HiddenLines, WithoutHiddenLinesOnlyTheVisibleEdgesComeBack) {
  CubeHost host({{0, 0, 0}});
  host.SetOutputHiddenLines(0);
  host.StartComputation();
  EXPECT_EQ(host.LastStatus(), 0);
  EXPECT_EQ(host.headers, 1);
  EXPECT_EQ(host.count(false), 9);
  EXPECT_EQ(host.count(true), 0);
}

TEST_F(HiddenLines, CubeBehindAnotherIsCutWhereTheFrontOneCoversIt) {
  // The second cube lies behind the first along the view direction and
  // half a unit aside in the view, so the first covers part of it.
  const Vec aside = {0.5 / kS2, -0.5 / kS2, 0};  // view x + 0.5
  const Vec behind = {-2.0 + aside[0], -2.0 + aside[1], -2.0};
  CubeHost host({{0, 0, 0}, behind});
  host.StartComputation();
  ASSERT_EQ(host.LastStatus(), 0);
  EXPECT_EQ(host.headers, 2);
  double front_len = 0, covered_visible = 0, hidden_inside = 0, total_back = 0;
  for (const Segment& s : host.out) {
    const double len = std::hypot(s.b[0] - s.a[0], s.b[1] - s.a[1], s.b[2] - s.a[2]);
    const Vec mid = {(s.a[0] + s.b[0]) / 2, (s.a[1] + s.b[1]) / 2, (s.a[2] + s.b[2]) / 2};
    if (s.instance == 0) {
      front_len += len;
      continue;
    }
    total_back += len;
    if (!s.hidden && inside_unit_cube_outline(mid)) covered_visible += len;
    if (s.hidden && inside_unit_cube_outline(mid)) hidden_inside += len;
  }
  // The front cube is untouched: 12 unit edges.
  EXPECT_NEAR(front_len, 12.0, 1e-9);
  // The back cube's edges are all sent, cut into visible and hidden pieces
  // whose lengths add up to its 12 edges; no visible piece lies under the
  // front cube, and the parts it covers come back as hidden pieces.
  EXPECT_NEAR(total_back, 12.0, 1e-6);
  EXPECT_NEAR(covered_visible, 0.0, 1e-9);
  EXPECT_GT(hidden_inside, 1.0);
  // Some edge of the back cube is split: a visible piece shorter than it.
  bool split = false;
  for (const Segment& s : host.out)
    if (s.instance == 1 && !s.hidden && std::hypot(s.b[0] - s.a[0], s.b[1] - s.a[1], s.b[2] - s.a[2]) < 0.99)
      split = true;
  EXPECT_TRUE(split);
}

// The block of one straight polyline from a to b: one sub-volume whose one
// face (segment) carries the six link words (new numbers of the reference
// and the other face, then the sub-volume and the face of each side).
std::vector<double> segment_block(const Vec& a, const Vec& b, const std::array<int32_t, 6>& links) {
  namespace pb = kov::pb;
  const int32_t l = 19;  // 5 header units, 2 vertices, a sub-volume of one face, one bar
  std::vector<double> block(l, 0.0);
  pb::Block k(block.data());
  k.set_i16(pb::kNvByte, 2);
  k.set_i16(pb::kNsByte, 1);
  k.set_i16(pb::kNbByte, 1);
  k.set_i32(pb::kIbarByte, 19);
  for (int c = 0; c < 3; ++c) {
    kov::store<float>(block.data(), pb::kBoxByte + 8u * c, static_cast<float>(std::min(a[c], b[c])));
    kov::store<float>(block.data(), pb::kBoxByte + 8u * c + 4u, static_cast<float>(std::max(a[c], b[c])));
    k.set_r8(pb::unit_byte(6) + 8u * c, a[c]);
    k.set_r8(pb::unit_byte(9) + 8u * c, b[c]);
  }
  k.set_word(12, 1, 7);  // sub-volume: 7 units, one face
  k.set_word(12, 2, 1);
  k.set_word(14, 1, 5);  // face: 5 units, one domain of bar 1
  k.set_word(14, 2, 1);
  for (int w = 0; w < 6; ++w) k.set_i32(pb::unit_byte(14) + 8u + 4u * w, links[static_cast<std::size_t>(w)]);
  k.set_word(14, pb::kFaFirstDomainWord, 1);
  k.set_word(14, pb::kFaFirstDomainWord + 1, 1);
  k.set_i16(pb::unit_byte(19), 1);
  k.set_i16(pb::unit_byte(19) + 2, 2);
  return block;
}

// Appends a polyline entry: its header (edge element, block length, the
// reference and the other face element) and its block.
void add_polyline(std::vector<double>& t, int32_t element, const std::vector<double>& block, int32_t reference,
                  int32_t other) {
  double head[3] = {0, 0, 0};
  kov::store<int32_t>(head, 0, element);
  kov::store<int32_t>(head, 4, static_cast<int32_t>(block.size()));
  kov::store<int32_t>(head, 16, reference);
  kov::store<int32_t>(head, 20, other);
  t.insert(t.end(), head, head + 3);
  t.insert(t.end(), block.begin(), block.end());
}

// A polyline table of one free straight polyline (no face entry).
// The ends of a wire that runs, in the view, from (-2, 0) to (2, 0) three
// units behind the origin, across the whole unit cube's outline.
std::pair<Vec, Vec> wire_behind_the_cube() {
  const Vec x = {1 / kS2, -1 / kS2, 0}, z = {1 / kS3, 1 / kS3, 1 / kS3};
  Vec a, b;
  for (int c = 0; c < 3; ++c) {
    a[c] = -2 * x[c] - 3 * z[c];
    b[c] = 2 * x[c] - 3 * z[c];
  }
  return {a, b};
}

std::vector<double> wire_table(const Vec& a, const Vec& b) {
  const std::vector<double> block = segment_block(a, b, {0, 0, 0, 0, 0, 0});
  const int32_t l = static_cast<int32_t>(block.size());
  std::vector<double> t(static_cast<std::size_t>(2 + 3 + l), 0.0);
  kov::store<int32_t>(t.data(), 4, 2);  // no face entry; the polyline part at word 2
  kov::store<int32_t>(t.data() + 1, 0, 1);
  kov::store<int32_t>(t.data() + 2, 4, l);
  std::memcpy(t.data() + 5, block.data(), block.size() * sizeof(double));
  return t;
}

// The unit cube as a face entry (face element 100) whose bars all lie on
// polylines between faces (attribute 4), and its twelve edges as polylines
// linked to the two faces of each.
// `bad_face`, when not 0, is the face number the first polyline names on
// its reference side in place of its own.
std::vector<double> cube_with_edges_table(int32_t bad_face = 0) {
  namespace pb = kov::pb;
  const std::vector<kov::fx::Vec3> v = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                        {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  const std::vector<std::vector<int32_t>> faces = {{1, 4, 3, 2}, {5, 6, 7, 8}, {1, 2, 6, 5},
                                                   {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}};
  std::vector<double> block = kov::fx::polyhedral_block(v, faces);
  pb::Block k(block.data());
  for (int32_t b = 1; b <= k.nb(); ++b) k.set_i16(pb::unit_byte(k.ibar()) + 6u * (b - 1) + 4u, 4);
  std::vector<double> t(1, 0.0);
  const int32_t l = static_cast<int32_t>(block.size());
  t.resize(4, 0.0);
  kov::store<int32_t>(t.data() + 1, 0, 100);
  kov::store<int32_t>(t.data() + 1, 4, l);
  t.insert(t.end(), block.begin(), block.end());
  const int32_t p = static_cast<int32_t>(t.size()) + 1;
  kov::store<int32_t>(t.data(), 0, 1);
  kov::store<int32_t>(t.data(), 4, p);
  t.push_back(0.0);
  kov::store<int32_t>(&t.back(), 0, 12);
  for (int32_t b = 1; b <= k.nb(); ++b) {
    const int32_t va = k.bar(b, 0), vb = k.bar(b, 1);
    int32_t side[2] = {0, 0}, n = 0;
    for (int32_t f = 0; f < 6 && n < 2; ++f) {
      const auto& loop = faces[static_cast<std::size_t>(f)];
      for (std::size_t i = 0; i < 4; ++i) {
        const int32_t x = loop[i], y = loop[(i + 1) % 4];
        if ((x == va && y == vb) || (x == vb && y == va)) side[n++] = f + 1;
      }
    }
    const auto& a = v[static_cast<std::size_t>(va - 1)];
    const auto& c = v[static_cast<std::size_t>(vb - 1)];
    if (b == 1 && bad_face != 0) side[0] = bad_face;
    add_polyline(t, 200 + b, segment_block({a[0], a[1], a[2]}, {c[0], c[1], c[2]}, {1, 1, 1, 1, side[0], side[1]}),
                 100, 100);
  }
  return t;
}

TEST_F(HiddenLines, EdgesGivenAsPolylinesAreJudgedByTheirFaces) {
  // The faces carry no drawn bar; each edge is a polyline between two faces
  // and is hidden exactly when both its faces turn away.
  kov::test::PolyhedraHost host({cube_with_edges_table()}, {{0, {0, 0, 0}}});
  host.StartComputation();
  ASSERT_EQ(host.LastStatus(), 0);
  EXPECT_EQ(host.headers, 12);
  EXPECT_EQ(host.visible, 9);
  EXPECT_EQ(host.hidden, 3);
  for (const Segment& s : host.out) {
    const bool at_origin = near(s.a, {0, 0, 0}) || near(s.b, {0, 0, 0});
    EXPECT_EQ(s.hidden, at_origin);
  }
}

TEST_F(HiddenLines, APolylineNamingAFaceBeyondItsBlockIsLeftOutWithTheLocatorsTrace) {
  // The first edge's reference side names face 9 of a sub-volume of six:
  // the face locator refuses it (89, its step 2), that bar is judged no
  // further and the run draws the other eleven edges.
  kov::test::PolyhedraHost host({cube_with_edges_table(9)}, {{0, {0, 0, 0}}});
  kov::test::traces().clear();
  host.StartComputation();
  ASSERT_EQ(host.LastStatus(), 0);
  bool located = false;
  for (const auto& [code, name] : kov::test::traces()) located = located || (name == "PLADFA;" && code == 2);
  EXPECT_TRUE(located) << kov::test::trace_dump();
  EXPECT_EQ(host.headers, 11);
  EXPECT_EQ(host.visible + host.hidden, 11);
}

TEST_F(HiddenLines, PolylineBehindACubeIsHiddenWhereTheCubeCoversIt) {
  // In the view: from (-2, 0) to (2, 0), three units behind the origin; the
  // cube's outline crosses y = 0 at x = -sqrt 2 / 2 and x = sqrt 2 / 2.
  const auto [a, b] = wire_behind_the_cube();
  kov::test::PolyhedraHost host({unit_cube_table(), wire_table(a, b)}, {{0, {0, 0, 0}}, {1, {0, 0, 0}}});
  host.StartComputation();
  ASSERT_EQ(host.LastStatus(), 0);
  EXPECT_EQ(host.headers, 2);
  std::vector<Segment> wire;
  for (const Segment& s : host.out)
    if (s.instance == 1) wire.push_back(s);
  ASSERT_EQ(wire.size(), 3u);
  const double h = 1 / kS2;
  int visible = 0;
  for (const Segment& s : wire) {
    const double lo = std::min(s.a[0], s.b[0]), hi = std::max(s.a[0], s.b[0]);
    EXPECT_NEAR(s.a[1], 0.0, 1e-9);
    EXPECT_NEAR(s.a[2], -3.0, 1e-9);
    if (s.hidden) {
      EXPECT_NEAR(lo, -h, 1e-6);
      EXPECT_NEAR(hi, h, 1e-6);
    } else {
      ++visible;
      EXPECT_TRUE((std::fabs(lo + 2) < 1e-9 && std::fabs(hi + h) < 1e-6) ||
                  (std::fabs(lo - h) < 1e-6 && std::fabs(hi - 2) < 1e-9));
    }
  }
  EXPECT_EQ(visible, 2);
}

TEST_F(HiddenLines, AHeapThatRunsOutInTheFillingStepAnswers36AtTheStepOfTheTableItRefused) {
  // Two scenes run with the heap refusing each of their requests in turn: the filling step and its hiding-face writer answer
  // 36 at the step of the list refused (the writer's bars for the clipping
  // 5, its attribute pairs 14; the step's ordinal sort table 1, the
  // writer's failure 2), traced, rather than ending the run as an
  // exception; every table is given back (the fixture counts them).
  const auto [a, b] = wire_behind_the_cube();
  // The cube and the wire; the cube whose edges are polylines on its
  // faces (the records that need the ordinal sort table).
  const std::vector<std::vector<std::vector<double>>> tables = {{unit_cube_table(), wire_table(a, b)},
                                                                {cube_with_edges_table()}};
  auto run = [&](std::size_t scene, long fail_at) {
    std::vector<kov::test::PolyhedraHost::Instance> in = {{0, {0, 0, 0}}};
    if (tables[scene].size() > 1) in.push_back({1, {0, 0, 0}});
    kov::test::PolyhedraHost host(tables[scene], in);
    kov::test::traces().clear();
    kov::testing::heap_fails_after(fail_at);
    EXPECT_NO_THROW(host.StartComputation());
    const long served = kov::testing::heap_fails_after(-1);
    return std::make_pair(host.LastStatus(), served);
  };
  struct Step {
    const char* routine;
    int32_t step;
  };
  const Step expected[] = {{"VSHWSO", 5}, {"VSHWSO", 14}, {"VSHWFR", 1}, {"VSHWFR", 2}};
  std::vector<bool> seen(std::size(expected), false);
  for (std::size_t scene = 0; scene < tables.size(); ++scene) {
    const long served = run(scene, -1).second;
    ASSERT_GT(served, 0);
    for (long k = 0; k < served; ++k) {
      SCOPED_TRACE(k);
      if (run(scene, k).first == 0) continue;
      for (std::size_t i = 0; i < std::size(expected); ++i) {
        char text[31];
        std::snprintf(text, sizeof text, "ICOD =%12d( %-8s);", expected[i].step, expected[i].routine);
        if (kov::test::traced(36 + 1000 * expected[i].step, text)) seen[i] = true;
      }
    }
  }
  for (std::size_t i = 0; i < std::size(expected); ++i)
    EXPECT_TRUE(seen[i]) << expected[i].routine << " step " << expected[i].step;
}

// The unit square z = 0 as a face entry (face element 100) whose four bars
// are free edges (attribute 6, never drawn by the face itself; header word
// 4 counts them when `counted`), and its four sides as polylines of that
// face alone.
std::vector<double> free_square_table(bool counted = false) {
  namespace pb = kov::pb;
  const std::vector<kov::fx::Vec3> v = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  std::vector<double> block = kov::fx::polyhedral_block(v, {{1, 2, 3, 4}});
  pb::Block k(block.data());
  const int32_t nb = k.nb();
  for (int32_t b = 1; b <= nb; ++b) k.set_i16(pb::unit_byte(k.ibar()) + 6u * (b - 1) + 4u, 6);
  const int32_t l = static_cast<int32_t>(block.size());
  std::vector<double> t(4, 0.0);
  kov::store<int32_t>(t.data() + 1, 0, 100);
  kov::store<int32_t>(t.data() + 1, 4, l);
  kov::store<int32_t>(t.data() + 2, 4, counted ? nb : 0);
  t.insert(t.end(), block.begin(), block.end());
  const int32_t p = static_cast<int32_t>(t.size()) + 1;
  kov::store<int32_t>(t.data(), 0, 1);
  kov::store<int32_t>(t.data(), 4, p);
  t.push_back(0.0);
  kov::store<int32_t>(&t.back(), 0, 4);
  for (int s = 0; s < 4; ++s) {
    const auto& a = v[static_cast<std::size_t>(s)];
    const auto& c = v[static_cast<std::size_t>((s + 1) % 4)];
    // Its face, no other face.
    add_polyline(t, 300 + s, segment_block({a[0], a[1], a[2]}, {c[0], c[1], c[2]}, {1, 0, 1, 0, 1, 0}), 100, 0);
  }
  return t;
}

TEST_F(HiddenLines, FreeEdgesOfAHostFaceComeFromItsPolylines) {
  // A face of the host with free edges: alone, the square's four edges come
  // back whole and visible, through its polylines (the face's own bars
  // carry the free-edge attribute).
  const std::vector<std::pair<Vec, Vec>> sides = {
      {{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {1, 1, 0}}, {{1, 1, 0}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 0}}};
  {
    // A face entry that counts its free edges asks for their free-edge
    // blocks, which the host's polylines (records that take part) are not:
    // none is found after them, and the run is refused (27).
    kov::test::traces().clear();
    kov::test::PolyhedraHost host({free_square_table(true)}, {{0, {0, 0, 0}}});
    host.StartComputation();
    EXPECT_EQ(host.LastStatus(), 27);
    EXPECT_TRUE(host.out.empty());
    EXPECT_TRUE(kov::test::traced(27 + 16000, "ICOD =          16( VSHWSO  );")) << kov::test::trace_dump();
  }
  {
    kov::test::PolyhedraHost host({free_square_table()}, {{0, {0, 0, 0}}});
    host.StartComputation();
    ASSERT_EQ(host.LastStatus(), 0);
    EXPECT_EQ(host.visible, 4);
    EXPECT_EQ(host.hidden, 0);
    std::vector<int> seen(sides.size(), 0);
    for (const Segment& s : host.out)
      for (std::size_t k = 0; k < sides.size(); ++k)
        if (is_edge(s, sides[k])) ++seen[k];
    for (int n : seen) EXPECT_EQ(n, 1);
  }
  // Behind the unit cube and half a unit aside in the view: the cube covers
  // part of the square's edges, which come back cut, hidden there.
  const Vec aside = {0.5 / kS2, -0.5 / kS2, 0};
  const Vec behind = {-2.0 + aside[0], -2.0 + aside[1], -2.0};
  kov::test::PolyhedraHost host({unit_cube_table(), free_square_table()}, {{0, {0, 0, 0}}, {1, behind}});
  host.StartComputation();
  ASSERT_EQ(host.LastStatus(), 0);
  double total = 0, covered_visible = 0, hidden = 0;
  for (const Segment& s : host.out) {
    if (s.instance != 1) continue;
    const double len = std::hypot(s.b[0] - s.a[0], s.b[1] - s.a[1], s.b[2] - s.a[2]);
    const Vec mid = {(s.a[0] + s.b[0]) / 2, (s.a[1] + s.b[1]) / 2, (s.a[2] + s.b[2]) / 2};
    total += len;
    if (s.hidden) hidden += len;
    if (!s.hidden && inside_unit_cube_outline(mid)) covered_visible += len;
  }
  EXPECT_NEAR(total, 4.0, 1e-6);
  EXPECT_GT(hidden, 0.1);
  EXPECT_NEAR(covered_visible, 0.0, 1e-9);
}

// Instances of model elements (answer 0), each placed by its shift.
class ModelHost : public kov::test::PolyhedraHost {
 public:
  explicit ModelHost(std::vector<std::pair<int32_t, Vec>> elements)
      : PolyhedraHost({}, std::vector<Instance>(elements.size(), Instance{0, {0, 0, 0}})),
        elements_(std::move(elements)) {}
  int GetInstance(int index, int& answer, int& element, double* matrix) override {
    const auto& e = elements_[static_cast<std::size_t>(index)];
    const double m[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, e.second[0], e.second[1], e.second[2]};
    std::memcpy(matrix, m, sizeof m);
    answer = 0;
    element = e.first;
    return 0;
  }
  std::vector<std::pair<int32_t, Vec>> elements_;
};

TEST_F(HiddenLines, PolyhedralSolidOfTheModelIsReadInPlace) {
  // A polyhedral solid in its plain form: its block is read where the model
  // keeps it, and the result is that of the host's own cube.
  const int32_t cube = kov::fx::polyhedral_cube(model_);
  blocks_ = kov::test::pool_blocks(1);  // the model's own tables grew with the cube
  ModelHost host({{cube, {0, 0, 0}}});
  host.StartComputation();
  ASSERT_EQ(host.LastStatus(), 0);
  EXPECT_EQ(host.headers, 1);
  ASSERT_EQ(host.visible, 9);
  ASSERT_EQ(host.hidden, 3);
  std::vector<int> seen(kEdges.size(), 0);
  for (const Segment& s : host.out) {
    for (std::size_t k = 0; k < kEdges.size(); ++k)
      if (is_edge(s, kEdges[k])) ++seen[k];
    const bool at_origin = near(s.a, {0, 0, 0}) || near(s.b, {0, 0, 0});
    EXPECT_EQ(s.hidden, at_origin);
  }
  for (int n : seen) EXPECT_EQ(n, 1);
  // Placed twice, once behind and aside: the covered parts of the second
  // placement come back hidden, and the model's block is left as it was.
  const int32_t address_kind = 2;
  int32_t block = 0, count = 1, address = 0, length = 0;
  lectp1(&cube, &count, &block);
  ASSERT_EQ(adres1(&block, &address_kind, &address, &length), 0);
  const double* record = data + (decale[8] + address - 1);
  const std::vector<double> before(record, record + length);
  const Vec aside = {0.5 / kS2, -0.5 / kS2, 0};
  ModelHost two({{cube, {0, 0, 0}}, {cube, {-2.0 + aside[0], -2.0 + aside[1], -2.0}}});
  two.StartComputation();
  ASSERT_EQ(two.LastStatus(), 0);
  EXPECT_EQ(two.headers, 2);
  double back = 0, covered_visible = 0;
  for (const Segment& s : two.out) {
    if (s.instance != 1) continue;
    back += std::hypot(s.b[0] - s.a[0], s.b[1] - s.a[1], s.b[2] - s.a[2]);
    const Vec mid = {(s.a[0] + s.b[0]) / 2, (s.a[1] + s.b[1]) / 2, (s.a[2] + s.b[2]) / 2};
    if (!s.hidden && inside_unit_cube_outline(mid)) covered_visible += 1;
  }
  EXPECT_NEAR(back, 12.0, 1e-6);
  EXPECT_EQ(covered_visible, 0);
  EXPECT_EQ(std::memcmp(before.data(), record, before.size() * sizeof(double)), 0);
}

// A host that, at the first header, asks for the statistics of the face
// items the running computation holds.
class StatisticsHost : public CubeHost {
 public:
  StatisticsHost() : CubeHost({{0, 0, 0}}) {}
  std::string printed;
  int32_t sti_status = -1;
  int CreateHeaderOutput(int instance, int item, int flag) override {
    if (printed.empty()) {
      const int32_t counts[5] = {1, 1, 1, 1, 1}, no_view = 0;
      ::testing::internal::CaptureStdout();
      vshsti(counts, &no_view, &sti_status);
      printed = ::testing::internal::GetCapturedStdout();
    }
    return CubeHost::CreateHeaderOutput(instance, item, flag);
  }
};

TEST_F(HiddenLines, DiagnosticsDumpATableAndCountTheFaceItemsOfARun) {
  std::vector<double> table = unit_cube_table();
  struct Case {
    int32_t level, result, status;
    bool prints;
  } cases[] = {{1, 0, 0, false}, {2, 0, 0, true}, {3, 0, 0, true}, {0, 1, 3999, false}, {4, 1, 3999, false}};
  for (const Case& c : cases) {
    int32_t status = -1;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(vshdtp(&c.level, table.data(), &status), c.result) << c.level;
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, c.status) << c.level;
    EXPECT_EQ(out.find("DUMP DE TABPOL") != std::string::npos, c.prints) << c.level;
    if (c.prints) {
      // The dump opens with its title at the start of the line.
      EXPECT_EQ(out.rfind("*** DUMP DE TABPOL EN SORTIE ***\n TOL    :", 0), 0u) << out;
      // One face entry of 6 sub-volume faces, 12 bars, 8 vertices; no polyline.
      EXPECT_NE(out.find(" NFAC   =       1"), std::string::npos) << out;
      EXPECT_NE(out.find(" NFACT  =       6 NBAR   =      12 NSOM   =       8"), std::string::npos) << out;
      EXPECT_NE(out.find(" NBPLL  =       0"), std::string::npos) << out;
    }
  }
  // A table whose face entry claims a negative length is not walked.
  kov::store<int32_t>(table.data() + 1, 4, -7);
  int32_t status = 0;
  const int32_t two = 2;
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(vshdtp(&two, table.data(), &status), 1);
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, 27);

  // During a run: the cube's face item (kind 3) and its twelve bars.
  StatisticsHost host;
  host.StartComputation();
  ASSERT_EQ(host.LastStatus(), 0);
  EXPECT_EQ(host.sti_status, 0);
  EXPECT_NE(host.printed.find(" NFR :        1"), std::string::npos) << host.printed;
  EXPECT_NE(host.printed.find(" TOTAL :          1          1          6         12          8"), std::string::npos)
      << host.printed;
  EXPECT_NE(host.printed.find(" TOTAL :         12          0          0          0          0          0          0         12"),
            std::string::npos)
      << host.printed;
  // After the run its tables are gone: nothing is read, every count is 0.
  const int32_t counts[5] = {1, 1, 1, 1, 1}, no_view = 0, projection = 1;
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(vshsti(counts, &no_view, &status), 0);
  EXPECT_EQ(vshstc(&projection, &status), 0);
  const std::string after = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(after.find(" TOTAL :          0          0          0          0          0\n"), std::string::npos) << after;
  EXPECT_NE(after.find(" RESULTAT DE VSHBCF"), std::string::npos);
  EXPECT_NE(after.find(" NOMBRE DE SEGMENTS GENERES"), std::string::npos);
}

// The mesh structure of the unit square z = 0: one block, one sub-block,
// one convex cell of one domain of four bars.
struct SquareMesh {
  int32_t header = 0, vertices = 0, bars = 0, blocks = 0, subblocks = 0, cells = 0;
  SquareMesh() {
    int32_t st = 0;
    const int32_t four = 4, n36 = 36, v24 = 24, b12 = 12, r40 = 40, one = 1, c8 = 8, eight = 8;
    EXPECT_EQ(yszyui(&st), 0);
    yutinis(&four, &n36, &header, &st);
    yutini(&v24, &four, &vertices, &st);
    yutini(&b12, &four, &bars, &st);
    yutinis(&r40, &one, &blocks, &st);
    yutinis(&r40, &one, &subblocks, &st);
    yutini(&c8, &eight, &cells, &st);
    int32_t rows[36] = {};
    rows[2] = 4;   // vertices
    rows[3] = 1;   // cells
    rows[4] = rows[5] = 4;
    rows[6] = 1;
    rows[9] = vertices;
    rows[11] = bars;
    rows[14] = blocks;
    rows[15] = subblocks;
    rows[16] = cells;
    const float box[6] = {0, 1, 0, 1, 0, 0};
    std::memcpy(&rows[18], box, sizeof box);
    const int32_t first = 1;
    yutwri(&header, &first, &n36, rows, &st);
    const double v[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    yutwri(&vertices, &first, &four, v, &st);
    const int32_t b[12] = {1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1, 0};
    yutwri(&bars, &first, &four, b, &st);
    int32_t rec[10] = {7, 1, 0, 1};
    std::memcpy(&rec[4], box, sizeof box);
    yutwri(&blocks, &first, &one, rec, &st);
    yutwri(&subblocks, &first, &one, rec, &st);
    int32_t cell[16] = {};
    cell[0] = 1;  // ICVX 1, kind 0
    cell[1] = 8;  // ILONG
    cell[3] = 1;  // one domain
    const double z = 1.0;
    std::memcpy(&cell[8], &z, 8);
    const int32_t dom[5] = {4, 1, 2, 3, 4};
    std::memcpy(&cell[10], dom, sizeof dom);
    yutwri(&cells, &first, &eight, cell, &st);
    EXPECT_EQ(st, 0);
  }
  void set_row(int r, int32_t value) {
    int32_t st = 0;
    yutwri(&header, &r, &one_, &value, &st);
  }
  ~SquareMesh() {
    int32_t st = 0;
    yszend(&header, &st);
    yszyuf(&st);
  }
  const int32_t one_ = 1;
};

TEST_F(HiddenLines, MeshStructuresBecomeMathematicalBlocks) {
  SquareMesh mesh;
  const int32_t faces[2] = {501, 502}, structures[2] = {mesh.header, 0}, attr_a[2] = {7, 0}, attr_b[2] = {9, 9};
  const int32_t first = 1, last = 2, projection = 0;
  int32_t flags[2] = {1, 1}, list[2 + 12] = {}, dropped = 0, status = -1;
  ASSERT_EQ(vshtmp(&first, &last, faces, structures, &projection, attr_a, attr_b, data, list, flags, nullptr,
                   &dropped, &status), 0);
  EXPECT_EQ(status, 0);
  // The second face has no structure: it is dropped, the first converted.
  EXPECT_EQ(flags[0], 1);
  EXPECT_EQ(flags[1], -2);
  EXPECT_EQ(dropped, -1);
  ASSERT_EQ(list[0], 1);
  EXPECT_EQ(list[2], 501);
  ASSERT_NE(list[3], 0);
  EXPECT_EQ(list[4], 1);
  const int32_t length = list[6];
  EXPECT_EQ(list[1], length);
  // Find the block through the work table's handle.
  int32_t handle = list[3], index = 0;
  const int32_t kind = 3;
  int32_t capacity = length + 200;
  ASSERT_EQ(altes(data, &kind, &capacity, &index, &handle), 0);
  namespace pb = kov::pb;
  pb::Block b(data + (index - 1));
  EXPECT_EQ(b.nv(), 4);
  EXPECT_EQ(b.ns(), 1);
  EXPECT_EQ(b.nb(), 4);
  EXPECT_FLOAT_EQ(b.box(1), 1.0f);
  EXPECT_DOUBLE_EQ(b.vertex(3, 1), 1.0);
  const int32_t sv = b.first_subvolume_unit();
  EXPECT_EQ(b.sv_faces(sv), 1);
  EXPECT_EQ(b.i32(pb::unit_byte(sv) + 4), 7);                     // attribute A
  EXPECT_EQ(b.i32(pb::unit_byte(sv) + 8), (2 << 16) | 1);         // face position and the next
  const int32_t fu = sv + 2;
  EXPECT_EQ(b.fa_domains(fu), 1);
  EXPECT_EQ(b.fa_length(fu), (5 + 3) / 4 + 4);
  EXPECT_EQ(b.i16(pb::unit_byte(fu) + 4), static_cast<int16_t>(0xFF00));  // convex
  EXPECT_DOUBLE_EQ(b.fa_normal(fu, 2), 1.0);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(b.word(fu, pb::kFaFirstDomainWord + k), k == 0 ? 4 : k);
  EXPECT_EQ(b.ibar(), sv + b.sv_length(sv));
  for (int32_t bar = 1; bar <= 4; ++bar) {
    EXPECT_EQ(b.bar(bar, 0), bar);
    EXPECT_EQ(b.bar(bar, 1), bar % 4 + 1);
  }
  EXPECT_EQ(length, b.ibar() - 1 + (3 * 4 + 3) / 4);
  detes(&handle);

  // A structure whose counts do not fit 16 bits is dropped; with no face
  // left to measure the call fails with 527.
  mesh.set_row(3, 32768);
  int32_t one_flag[1] = {1}, list2[2 + 6] = {};
  EXPECT_EQ(vshtmp(&first, &first, faces, structures, &projection, attr_a, attr_b, data, list2, one_flag, nullptr,
                   &dropped, &status), 1);
  EXPECT_EQ(status, 527);
  EXPECT_EQ(one_flag[0], -2);
  EXPECT_EQ(list2[0], 0);
}

TEST_F(HiddenLines, NestedRunIsRefusedAndTheOuterRunGoesOn) {
  CubeHost inner({{0, 0, 0}});
  CubeHost outer({{0, 0, 0}});
  outer.nested = &inner;
  outer.StartComputation();
  EXPECT_EQ(outer.nested_status, 3999);
  EXPECT_TRUE(inner.out.empty());
  EXPECT_EQ(outer.LastStatus(), 0);
  EXPECT_EQ(outer.count(false), 9);
  EXPECT_EQ(outer.count(true), 3);
  // The outer run closed its use: a later run opens one again.
  CubeHost again({{0, 0, 0}});
  again.StartComputation();
  EXPECT_EQ(again.LastStatus(), 0);
  EXPECT_EQ(again.count(false), 9);
}

extern "C" int32_t vshfac(const double* block, const double* matrix, int32_t* planes, int32_t* sv_index,
                          const int32_t* write_flags, int32_t* status);

TEST_F(HiddenLines, AUseWhoseTableZoneCouldNotStartIsClosedAgain) {
  // The table zone is held when the run begins: the mesher use is begun
  // but its zone refused (66), and the run fails. The use is closed all
  // the same (which empties the zone): the next run is not refused.
  int32_t st = 0;
  ASSERT_EQ(yszyui(&st), 0);
  CubeHost first({{0, 0, 0}});
  first.StartComputation();
  EXPECT_EQ(first.LastStatus(), 66);
  EXPECT_EQ(first.headers, 0);
  CubeHost again({{0, 0, 0}});
  again.StartComputation();
  EXPECT_EQ(again.LastStatus(), 0);
  EXPECT_EQ(again.count(false), 9);
  EXPECT_EQ(again.count(true), 3);
}

// The unit cube placed as a square of side 1e6 and of thickness 1e-16: a
// placement the box moves take, and whose element matrix has no inverse.
class FlattenedHost : public CubeHost {
 public:
  FlattenedHost() : CubeHost({{0, 0, 0}}) {}
  int GetInstance(int index, int& answer, int& element, double* matrix) override {
    const int r = CubeHost::GetInstance(index, answer, element, matrix);
    matrix[0] = matrix[4] = 1e6;
    matrix[8] = 1e-16;
    return r;
  }
};

TEST_F(HiddenLines, ABlockTheViewFlattensIsDrawnAndHidesNothing) {
  // Its faces get no planes: they hide nothing and its bars are drawn,
  // visible: the square's sides (those of its bottom and of its top); the
  // run succeeds.
  FlattenedHost host;
  kov::test::traces().clear();
  host.StartComputation();
  EXPECT_EQ(host.LastStatus(), 0);
  EXPECT_EQ(host.hidden, 0);
  const std::vector<std::pair<Vec, Vec>> sides = {
      {{0, 0, 0}, {1e6, 0, 0}}, {{1e6, 0, 0}, {1e6, 1e6, 0}}, {{1e6, 1e6, 0}, {0, 1e6, 0}}, {{0, 1e6, 0}, {0, 0, 0}}};
  std::vector<int> seen(sides.size(), 0);
  for (const Segment& s : host.out)
    for (std::size_t k = 0; k < sides.size(); ++k) {
      const Vec a = to_view(sides[k].first), b = to_view(sides[k].second);
      auto close = [](const Vec& p, const Vec& q) {
        return std::fabs(p[0] - q[0]) < 1e-6 && std::fabs(p[1] - q[1]) < 1e-6 && std::fabs(p[2] - q[2]) < 1e-6;
      };
      if ((close(s.a, a) && close(s.b, b)) || (close(s.a, b) && close(s.b, a))) ++seen[k];
    }
  EXPECT_EQ(seen, std::vector<int>(sides.size(), 2));
  EXPECT_EQ(host.out.size(), 8u);
  for (const auto& [code, name] : kov::test::traces())
    EXPECT_EQ(name.find("VSHWSO"), std::string::npos) << code << " " << name;
  // The faces' planes are not computed: no plane table was taken from the
  // matrix, and the face plane routine answers success writing nothing.
  const double singular[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  std::vector<double> block = kov::fx::polyhedral_block(
      {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
      {{1, 4, 3, 2}, {5, 6, 7, 8}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}});
  const std::vector<double> kept = block;
  std::vector<int32_t> planes(60, -5), sv_index(1, -5);
  const int32_t flags = 1;
  int32_t status = -1;
  EXPECT_EQ(vshfac(block.data(), singular, planes.data(), sv_index.data(), &flags, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(planes, std::vector<int32_t>(60, -5));
  EXPECT_EQ(sv_index, std::vector<int32_t>(1, -5));
  EXPECT_EQ(block, kept);
}

// A host whose view set-up answers a failure status.
class FailingInit : public CubeHost {
 public:
  FailingInit() : CubeHost({{0, 0, 0}}) {}
  int CallBackInit(int& projection, int& attributes, double& scale, double* m, double* eye, double& shift,
                   int& depth_clip, double& upper, double& lower, double* window, double& tolerance,
                   int& status) override {
    KovLxHLRMotor::CallBackInit(projection, attributes, scale, m, eye, shift, depth_clip, upper, lower, window,
                                tolerance, status);
    status = 77;
    return 0;
  }
};

TEST_F(HiddenLines, HostFailuresStopTheRunOrDropTheElementAndFreeEveryTable) {
  {
    FailingInit host;
    host.StartComputation();
    EXPECT_EQ(host.LastStatus(), 77);
    EXPECT_EQ(host.headers, 0);
  }
  struct Case {
    int length;        // what GetBodyPol answers
    int status;        // what LastStatus() answers: the run's, or the dropped element's
    int32_t dropped;   // the element's polyline table's report (status + 1000 step), 0: none
  } cases[] = {
      {1 << 30, 36, 10036},  // a table that cannot be had: the run stops with 36
      {0, 3999, 12999},      // an empty table: dropped (3999), the run ends with no output and says so
      {7, 27, 11027},        // a table shorter than its first face entry: dropped (27)
  };
  for (const Case& c : cases) {
    kov::test::traces().clear();
    CubeHost host({{0, 0, 0}, {0, 0, 0}});
    host.body_length = c.length;
    host.StartComputation();
    EXPECT_EQ(host.LastStatus(), c.status) << c.length;
    EXPECT_EQ(host.headers, 0);
    EXPECT_TRUE(host.out.empty());
    // Each dropped element is reported with its step and status.
    int reports = 0;
    for (const auto& [code, name] : kov::test::traces())
      reports += code == c.dropped && name.find("VSHNFR") != std::string::npos;
    EXPECT_EQ(reports, c.status == 36 ? 1 : 2) << c.length << kov::test::trace_dump();
  }
  // A view that cannot be inverted would give the faces no planes: it is
  // refused at the view set-up (36), before any element is read.
  {
    CubeHost host({{0, 0, 0}});
    host.flat = true;
    host.StartComputation();
    EXPECT_EQ(host.LastStatus(), 36);
    EXPECT_EQ(host.headers, 0);
  }
  // A table whose polyline part lies beyond its length is not walked: the
  // element is dropped, and the run says so.
  CubeHost host({{0, 0, 0}});
  kov::store<int32_t>(host.table.data(), 4, 5000);
  host.StartComputation();
  EXPECT_EQ(host.LastStatus(), 27);
  EXPECT_TRUE(host.out.empty());
}

// A host whose window is the square [5, 6] x [5, 6] of the view, and whose
// element box reaches it while its only face does not.
class FarWindow : public CubeHost {
 public:
  FarWindow() : CubeHost({{0, 0, 0}}) {}
  int CallBackInit(int& projection, int& attributes, double& scale, double* m, double* eye, double& shift,
                   int& depth_clip, double& upper, double& lower, double* window, double& tolerance,
                   int& status) override {
    KovLxHLRMotor::CallBackInit(projection, attributes, scale, m, eye, shift, depth_clip, upper, lower, window,
                                tolerance, status);
    window[0] = window[2] = 5.0;
    window[1] = window[3] = 6.0;
    return 0;
  }
  int GetBlocEnc(int&, float* box) override {
    const float b[6] = {-10, 10, -10, 10, -10, 10};
    std::memcpy(box, b, sizeof b);
    return 0;
  }
};

TEST_F(HiddenLines, ElementWhoseFacesAreAllCulledGivesBackItsPolylineTable) {
  // The element passes the view test, its table is read, its face is
  // outside the window: no record names the table, and it is released with
  // the element (the fixture counts the work tables).
  FarWindow host;
  host.StartComputation();
  EXPECT_EQ(host.LastStatus(), 0);
  EXPECT_EQ(host.headers, 0);
}

TEST_F(HiddenLines, ModeWordChoosesVisualisationOrProjectionAndRefusesOthers) {
  struct Case {
    const char* mode;
    int32_t result, status, visible, hidden;
  } cases[] = {
      {"VISUALIS", 0, 0, 9, 3},  // visualisation: hidden parts keep the visible attribute word
      {"PROJE000", 0, 0, 9, 3},
      {"PROJE010", 0, 0, 9, 3},  // option word D: the coplanar rule is asked (an absent service)
      {"VIS     ", 1, 36, 0, 0},
      {"        ", 1, 36, 0, 0},
  };
  for (const Case& c : cases) {
    CubeHost host({{0, 0, 0}});
    KovLxHLRMotor* word = &host;
    int32_t status = -1;
    EXPECT_EQ(vshvis(&word, c.mode, &status), c.result) << c.mode;
    EXPECT_EQ(status, c.status) << c.mode;
    EXPECT_EQ(host.visible, c.visible) << c.mode;
    EXPECT_EQ(host.hidden, c.hidden) << c.mode;
  }
}

TEST_F(HiddenLines, BinderOfTheOutsideModellerIsAllOrNothingAndTriedOnce) {
  // Six of the seven routines: nothing is bound, and nothing is retried
  // once the seventh appears.
  static int calls = 0;
  auto routine = +[](void*, void*, void*, void*) -> int32_t {
    ++calls;
    return 5;
  };
  const char* names[] = {"iaobel", "iaonfr", "iaocfr", "iaoiap", "iaofin", "iagafp"};
  for (const char* n : names) KovRegisterEntryPoint("VexioAecGeoModeler.dll", n, reinterpret_cast<void*>(routine));
  int32_t a = 0;
  EXPECT_EQ(iaobel(&a, &a, &a, &a), 0);
  KovRegisterEntryPoint("VexioAecGeoModeler.dll", "iaobfr", reinterpret_cast<void*>(routine));
  EXPECT_EQ(iaobel(&a, &a, &a, &a), 0);
  EXPECT_EQ(calls, 0);
}

TEST_F(HiddenLines, BoxesMoveByThePlacementAndRefuseHugeCoordinates) {
  // trablo moves a box by a placement; a coordinate beyond 1e38 is refused.
  const float box[6] = {0, 1, 0, 2, 0, 3};
  const double shift[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 10, 20, 30};
  float out[6];
  int32_t status = 0;
  // Beyond the model's size limit (status 250, which the engine takes as
  // success) the box is still written.
  const int32_t r = trablo(box, shift, out, &status);
  EXPECT_TRUE(r == 0 || status == 250) << status;
  EXPECT_NEAR(out[0], 10.0f, 1e-4);
  EXPECT_NEAR(out[5], 33.0f, 1e-4);
  const float huge[6] = {0, 3e38f, 0, 1, 0, 1};
  EXPECT_EQ(trablo(huge, shift, out, &status), 1);
  EXPECT_EQ(status, 27);
}

TEST_F(HiddenLines, CentralProjectionMatrixMapsThroughTheEye) {
  const double eye[3] = {0, 0, 10};
  double p[16], n = 0, f = 0;
  int32_t status = 0;
  const int32_t one = 1;
  ASSERT_EQ(vipers(eye, &one, p, &n, &f, &status), 0);
  EXPECT_DOUBLE_EQ(n, 9.0);
  const double q[4] = {1, 0, 5, 1};
  double r[4];
  for (int i = 0; i < 4; ++i) r[i] = p[i] * q[0] + p[4 + i] * q[1] + p[8 + i] * q[2] + p[12 + i] * q[3];
  EXPECT_NEAR(r[0] / r[3], 2.0, 1e-12);
  // An eye at depth 0 has no central projection: refused, not divided by 0.
  const double flat[3] = {0, 0, 0};
  EXPECT_EQ(vipers(flat, &one, p, &n, &f, &status), 1);
  EXPECT_EQ(status, 101);
}

}  // namespace

namespace {

// The meshing as a test gives it: the table it writes, what it was asked.
struct ScriptedMeshing {
  std::vector<double> table;
  int32_t fail = 0;  // the status of a refused meshing
  int calls = 0;
  std::vector<int32_t> counts, faces, attr_a, attr_b, flags;
  int32_t request = -1;
  double reals[2] = {};
};
ScriptedMeshing g_meshing;

int32_t scripted_meshing(const int32_t* n, const int32_t* elements, const int32_t* counts, const int32_t* faces,
                         const int32_t* request, const int32_t* attr_a, const int32_t* attr_b, int32_t* flags,
                         const double* reals, double* base, int32_t* tabpol, int32_t* status) {
  ScriptedMeshing& m = g_meshing;
  ++m.calls;
  (void)elements;
  int32_t total = 0;
  m.counts.assign(counts, counts + *n);
  for (int32_t e = 0; e < *n; ++e) total += counts[e];
  m.faces.assign(faces, faces + total);
  m.attr_a.assign(attr_a, attr_a + total);
  m.attr_b.assign(attr_b, attr_b + total);
  m.flags.assign(flags, flags + total);
  m.request = *request;
  m.reals[0] = reals[0], m.reals[1] = reals[1];
  // The table is made first, so that a refusal leaves one for the provider
  // to give back.
  const int32_t kind = 3, length = static_cast<int32_t>(m.table.size());
  int32_t index = 0;
  if (altes(base, &kind, &length, &index, &tabpol[0]) != 0) return *status = 36, 1;
  tabpol[1] = index - 1, tabpol[2] = length, tabpol[3] = length, tabpol[4] = 3;
  std::memcpy(base + tabpol[1], m.table.data(), m.table.size() * sizeof(double));
  *status = m.fail;
  return m.fail != 0 ? 1 : 0;
}

// The cube with its edges as polylines, and two far polylines inserted
// after the sixth edge.
std::vector<double> cube_with_far_edges_table() {
  const std::vector<double> t = cube_with_edges_table();
  const int32_t p = kov::load<int32_t>(t.data(), 4);
  std::vector<double> out(t.begin(), t.begin() + p);  // up to the polyline count
  kov::store<int32_t>(&out.back(), 0, 14);
  std::size_t w = static_cast<std::size_t>(p);  // 0-based word of the first polyline
  for (int j = 1; j <= 12; ++j) {
    const int32_t l = kov::load<int32_t>(t.data() + w, 4);
    out.insert(out.end(), t.begin() + static_cast<std::ptrdiff_t>(w),
               t.begin() + static_cast<std::ptrdiff_t>(w + 3 + static_cast<std::size_t>(l)));
    w += 3 + static_cast<std::size_t>(l);
    if (j == 6)
      for (int far = 0; far < 2; ++far)
        add_polyline(out, 300 + far, segment_block({1000, 0, 0}, {1001, 0, 0}, {0, 0, 0, 0, 0, 0}), 100, 100);
  }
  return out;
}

// A face of the model drawn from the table its provider has meshed, in a
// window of 20 units about the origin.
class MeshedFaceHost : public kov::test::ModelElementHost {
 public:
  explicit MeshedFaceHost(int32_t face) : ModelElementHost(face, {unit_cube_table()}) {}
  int CallBackInit(int& projection, int& attributes, double& scale, double* m, double* eye, double& shift,
                   int& depth_clip, double& upper, double& lower, double* window, double& tolerance,
                   int& status) override {
    KovLxHLRMotor::CallBackInit(projection, attributes, scale, m, eye, shift, depth_clip, upper, lower, window,
                                tolerance, status);
    window[0] = window[2] = -10.0;
    window[1] = window[3] = 10.0;
    return 0;
  }
  int SaveTabPol(int&, int& length, double* t) override {
    saved.assign(t, t + length);
    return 0;
  }
  std::vector<double> saved;
};

int32_t head_word(const std::vector<double>& t, std::size_t w, int n) {
  return kov::load<int32_t>(t.data() + w, 4u * static_cast<std::size_t>(n - 1));
}

TEST_F(HiddenLines, FaceProviderLabelsItsEntriesAndSkipsThePolylinesOutsideTheView) {
  const kov::fx::Solid solid = model_.cube();
  const int32_t face = solid.faces[0];
  blocks_ = kov::test::pool_blocks(1);  // the model's tables grew with the cube
  auto& display = kov::lxg::hidden_line_display();
  display.by_type[{6, 2}] = {77, 0, {9.0, 9.0}};
  display.by_type[{6, 6}] = {55, 0, {0.2, 0.5}};
  g_meshing = {};
  g_meshing.table = cube_with_far_edges_table();
  kov::hl::set_meshing_stand_in(scripted_meshing);
  MeshedFaceHost host(face);
  host.StartComputation();
  EXPECT_EQ(host.LastStatus(), 0);
  // One face asked for, with the attribute word of code 2 and the mesh
  // reals of code 6.
  ASSERT_EQ(g_meshing.calls, 1);
  EXPECT_EQ(g_meshing.counts, std::vector<int32_t>{1});
  EXPECT_EQ(g_meshing.faces, std::vector<int32_t>{face});
  EXPECT_EQ(g_meshing.attr_a, std::vector<int32_t>{77});
  EXPECT_EQ(g_meshing.flags, std::vector<int32_t>{1});
  EXPECT_EQ(g_meshing.request, 0);
  EXPECT_DOUBLE_EQ(g_meshing.reals[0], 0.2);
  EXPECT_DOUBLE_EQ(g_meshing.reals[1], 0.5);
  // The twelve edges drawn as from the table itself: the far ones skipped.
  EXPECT_EQ(host.headers, 12);
  EXPECT_EQ(host.visible, 9);
  EXPECT_EQ(host.hidden, 3);
  // The table handed to the host: face entry label 1; polylines labelled by
  // their position plus 1; the run of two far ones skipped from its first.
  const std::vector<double>& t = host.saved;
  ASSERT_EQ(t.size(), g_meshing.table.size());
  EXPECT_EQ(head_word(t, 1, 3), 1);
  std::size_t w = static_cast<std::size_t>(kov::load<int32_t>(t.data(), 4));
  for (int j = 1; j <= 14; ++j) {
    SCOPED_TRACE(j);
    const int32_t l = head_word(t, w, 2);
    const bool far = j == 7 || j == 8;
    EXPECT_EQ(head_word(t, w, 3), far ? 0 : j + 1);
    EXPECT_EQ(head_word(t, w, 4), j == 7 ? 2 * (3 + l) : 0);
    w += 3 + static_cast<std::size_t>(l);
  }
  // A refused meshing: the provider gives the table back, the element is
  // dropped and the run goes on, answering the refusal at its end.
  g_meshing.fail = 3991;
  MeshedFaceHost refused(face);
  refused.StartComputation();
  EXPECT_EQ(refused.LastStatus(), 3991);
  EXPECT_EQ(refused.headers, 0);
  EXPECT_TRUE(refused.saved.empty());
  kov::hl::set_meshing_stand_in(nullptr);
  kov::lxg::reset_hidden_line_display();
}

}  // namespace

namespace {

TEST_F(HiddenLines, GridFacesAreItsBlocksAndItsExpansionIsAbsent) {
  // A grid table of three entries (two header words and a block each) in
  // the model's record area: face 1's cursor carries the table's handle,
  // every cursor names its entry's block from the start of that area.
  const int32_t lengths[3] = {4, 2, 3};
  int32_t tabpol[5] = {0, 0, 0, 0, 3};
  const int32_t kind = 3, cap = 2 * 3 + 4 + 2 + 3;
  int32_t index = 0;
  double* area = data + decale[8];
  ASSERT_EQ(altes(area, &kind, &cap, &index, &tabpol[0]), 0);
  tabpol[1] = index - 1, tabpol[2] = cap, tabpol[3] = cap;
  int32_t w = 1;
  std::vector<int32_t> blocks;
  for (int e = 0; e < 3; ++e) {
    const std::vector<double> h = kov::fx::words32({e == 0 ? 3 : 0, 0, 0, lengths[e]});
    std::copy(h.begin(), h.end(), area + tabpol[1] + (w - 1));
    blocks.push_back(tabpol[1] + w + 1);
    w += 2 + lengths[e];
  }
  const int32_t grid = model_.element(38), t38 = 38;
  for (int32_t f = 1; f <= 3; ++f) {
    int32_t kind_out = 0, cursor[5] = {}, label = -5, status = -1;
    EXPECT_EQ(grncfr("HLR     ", &grid, &f, tabpol, &kind_out, cursor, &label, nullptr, &status, 8), 0);
    EXPECT_EQ(kind_out, 1);
    EXPECT_EQ(label, 0);
    EXPECT_EQ(cursor[0], f == 1 ? tabpol[0] : 0);
    EXPECT_EQ(cursor[1], blocks[static_cast<std::size_t>(f - 1)]);
    EXPECT_EQ(cursor[2], lengths[f - 1]);
    EXPECT_EQ(cursor[3], lengths[f - 1]);
  }
  // A face beyond the entries, or an entry longer than the table: 27.
  {
    const int32_t f = 4;
    int32_t kind_out = 0, cursor[5] = {}, label = 0, status = 0;
    EXPECT_EQ(grncfr("HLR     ", &grid, &f, tabpol, &kind_out, cursor, &label, nullptr, &status, 8), 1);
    EXPECT_EQ(status, 27);
  }
  detes(&tabpol[0]);
  // The expansion of a grid into a polyhedral element is not available: the
  // grid gives no element (400), no table, and its temporary element goes.
  int32_t faces = -1, status = 0;
  int32_t out[5] = {0, 0, 0, 0, 3};
  EXPECT_EQ(grnnfr(&grid, &faces, out, &status), 1);
  EXPECT_EQ(status, 400);
  EXPECT_EQ(faces, 0);
  EXPECT_EQ(out[0], 0);
  int32_t m[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
  EXPECT_EQ(visgrh(&grid, &m[0], &m[1], &m[2], &m[3], &m[4], &m[5], &m[6], &status), 1);
  EXPECT_EQ(status, 400);
  EXPECT_EQ(m[0], 0);
  // The grid's box is the host's, for the element and its face alike; a
  // grid without one has no box.
  kov::lxg::hidden_line_display().grid_boxes[grid] = {0, 1, 0, 2, 0, 3};
  float box[6] = {};
  int32_t nobox = 0;
  EXPECT_EQ(vshbel(&grid, &t38, box, &nobox, &status), 0);
  EXPECT_EQ(nobox, 0);
  EXPECT_FLOAT_EQ(box[3], 2.0f);
  kov::lxg::reset_hidden_line_display();
  EXPECT_EQ(vshbel(&grid, &t38, box, &nobox, &status), 1);
  EXPECT_EQ(status, 27);
  EXPECT_EQ(nobox, -1);
}

}  // namespace

namespace {

TEST_F(HiddenLines, VolumeProviderMeshesItsFacesAndSkipsThePolylinesOutsideTheView) {
  // The model cube's volume: its six faces go to the meshing with the
  // attribute words of the faces' records; the table comes back with the
  // far polylines skipped, and the run draws the cube's edges.
  const kov::fx::Solid solid = model_.cube();
  blocks_ = kov::test::pool_blocks(1);
  g_meshing = {};
  g_meshing.table = cube_with_far_edges_table();
  kov::hl::set_meshing_stand_in(scripted_meshing);
  MeshedFaceHost host(solid.volume);
  host.StartComputation();
  EXPECT_EQ(host.LastStatus(), 0);
  ASSERT_EQ(g_meshing.calls, 1);
  EXPECT_EQ(g_meshing.counts, std::vector<int32_t>{6});
  std::vector<int32_t> asked = g_meshing.faces, faces = solid.faces;
  std::sort(asked.begin(), asked.end());
  std::sort(faces.begin(), faces.end());
  EXPECT_EQ(asked, faces);
  EXPECT_EQ(g_meshing.request, 0);
  EXPECT_EQ(host.headers, 12);
  EXPECT_EQ(host.visible, 9);
  EXPECT_EQ(host.hidden, 3);
  const std::vector<double>& t = host.saved;
  ASSERT_EQ(t.size(), g_meshing.table.size());
  std::size_t w = static_cast<std::size_t>(kov::load<int32_t>(t.data(), 4));
  for (int j = 1; j <= 14; ++j) {
    const int32_t l = head_word(t, w, 2);
    EXPECT_EQ(head_word(t, w, 4), j == 7 ? 2 * (3 + l) : 0) << j;
    w += 3 + static_cast<std::size_t>(l);
  }
  kov::hl::set_meshing_stand_in(nullptr);
}

}  // namespace

namespace {

// The volume provider draws a block with the block's own display
// attributes, else those of polyhedral solids, never those of its own type;
// the host's defaults are then sized on the block (a sag of a thousandth
// and a step of a quarter of the diagonal of its faces' boxes), whatever
// element the host was asked about before. Every face goes to the meshing
// as an item of its own, its flag its item number and its attribute its
// visual word.
TEST_F(HiddenLines, VolumeProviderMeshesEveryFaceWithTheDisplayOfTheBlock) {
  const kov::fx::Solid solid = model_.cube();
  // A far larger element, the last one the host was asked about.
  const int32_t wide =
      model_.surface(kov::fx::patchwork_record(1, 1, {kov::fx::flat_patch({0, 0, 0}, {100, 0, 0}, {0, 100, 0})}));
  blocks_ = kov::test::pool_blocks(1);
  const int32_t marked = 0x5a0;
  ASSERT_EQ(modvis(&solid.faces[2], &marked), 0);
  int32_t n = 0;
  lectp0(&solid.volume, &n);
  std::vector<int32_t> faces(static_cast<std::size_t>(n));
  lectp1(&solid.volume, &n, faces.data());
  ASSERT_EQ(n, 6);
  const double d = std::sqrt(3.0);
  struct Case {
    const char* what;
    std::function<void()> set;
    double sag, step;
  };
  const std::vector<Case> cases = {
      {"no display set: the defaults sized on the block", [] {}, 1e-3 * d, 0.25 * d},
      {"the block's own", [&] { kov::lxg::hidden_line_display().by_element[{solid.volume, 2}] = {0, 0, {0.03, 0.4}}; },
       0.03, 0.4},
      {"those of polyhedral solids",
       [] { kov::lxg::hidden_line_display().by_type[{17, 2}] = {0, 0, {0.02, 0.3}}; }, 0.02, 0.3},
      {"not those of its own type", [] { kov::lxg::hidden_line_display().by_type[{254, 2}] = {0, 0, {0.5, 0.5}}; },
       1e-3 * d, 0.25 * d},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kov::lxg::reset_hidden_line_display();
    c.set();
    const int32_t code = 6;
    int32_t word = 0, word2 = 0, missing = 0;
    double reals[2] = {};
    vi173r(&wide, &code, &word, &word2, reals, &missing);
    g_meshing = {};
    g_meshing.table = cube_with_far_edges_table();
    kov::hl::set_meshing_stand_in(scripted_meshing);
    MeshedFaceHost host(solid.volume);
    host.StartComputation();
    kov::hl::set_meshing_stand_in(nullptr);
    EXPECT_EQ(host.LastStatus(), 0);
    ASSERT_EQ(g_meshing.calls, 1);
    EXPECT_DOUBLE_EQ(g_meshing.reals[0], c.sag);
    EXPECT_DOUBLE_EQ(g_meshing.reals[1], c.step);
    EXPECT_EQ(g_meshing.faces, faces);
    EXPECT_EQ(g_meshing.flags, (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
    for (std::size_t k = 0; k < faces.size(); ++k)
      EXPECT_EQ(g_meshing.attr_a[k], faces[k] == solid.faces[2] ? marked : 0) << k;
  }
  kov::lxg::reset_hidden_line_display();
}

}  // namespace

// The polygon cuts on their own: a mathematical block of one face in the
// plane z = 0, its vertices standing for view points, a segment at z = -1.
extern "C" {
int32_t vshbcx(const double* line, const double* p1, const double* t1, const double* t2, const double* points,
               const double* block, const int32_t* face, const double* ptol, double* intervals, int32_t* count,
               int32_t* status);
int32_t vshbnc(const double* line, const double* p1, const double* t1, const double* t2, const double* points,
               const float* seg_box, const int32_t* holes, const double* block, const int32_t* face,
               const double* ptol, double* base, int32_t* result, int32_t* status);
}

namespace {

struct PolygonCut {
  std::vector<double> block, points;
  int32_t face = 0;
  explicit PolygonCut(const std::vector<std::array<double, 2>>& outline) {
    std::vector<kov::fx::Vec3> v;
    std::vector<int32_t> loop;
    for (const auto& p : outline) {
      v.push_back({p[0], p[1], 0.0});
      points.insert(points.end(), {p[0], p[1], 0.0});
      loop.push_back(static_cast<int32_t>(v.size()));
    }
    block = kov::fx::polyhedral_block(v, {loop});
    face = kov::pb::Block(block.data()).first_subvolume_unit() + 2;
  }
  // The hidden intervals of the segment a b over [0, 1], by either walk.
  std::vector<double> cut(const Vec& a, const Vec& b, bool convex) const {
    const double dx = b[0] - a[0], dy = b[1] - a[1], l2 = dx * dx + dy * dy;
    const double line[3] = {dy / l2, -dx / l2, dx / l2 * a[1] - dy / l2 * a[0]};
    const double p1[2] = {a[0], a[1]}, t1 = 0.0, t2 = 1.0, ptol = 1.0e-12 / std::sqrt(l2);
    int32_t status = -1;
    std::vector<double> out;
    if (convex) {
      double iv[2];
      int32_t n = -1;
      EXPECT_EQ(vshbcx(line, p1, &t1, &t2, points.data(), block.data(), &face, &ptol, iv, &n, &status), 0);
      out.assign(iv, iv + n);
    } else {
      const float box[6] = {static_cast<float>(std::min(a[0], b[0])), static_cast<float>(std::max(a[0], b[0])),
                            static_cast<float>(std::min(a[1], b[1])), static_cast<float>(std::max(a[1], b[1])),
                            -1.0f, -1.0f};
      int32_t d[5] = {0, 0, 0, 0, 3};
      EXPECT_EQ(vshbnc(line, p1, &t1, &t2, points.data(), box, nullptr, block.data(), &face, &ptol, data, d,
                       &status),
                0);
      for (int32_t e = 1; e <= d[3]; ++e) out.push_back(data[d[1] + e - 1]);
      if (d[0] != 0) detes(&d[0]);
    }
    EXPECT_EQ(status, 0);
    return out;
  }
};

void expect_intervals(const std::vector<double>& got, const std::vector<double>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], want[k], 1e-12) << k;
}

}  // namespace

TEST_F(HiddenLines, ConvexAndGeneralWalksAgreeOnASquare) {
  const PolygonCut square({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
  struct Case {
    const char* what;
    Vec a, b;
    std::vector<double> hidden;
  };
  const std::vector<Case> cases = {
      {"across", {-1, 1, -1}, {3, 1, -1}, {0.25, 0.75}},
      {"from inside out", {1, 1, -1}, {3, 1, -1}, {0.0, 0.5}},
      {"wholly inside", {0.5, 1, -1}, {1.5, 1, -1}, {0.0, 1.0}},
      {"wholly outside", {3, 1, -1}, {5, 1, -1}, {}},
      {"touching a corner only", {1, -1, -1}, {3, 1, -1}, {}},
      {"along part of a side", {1, 0, -1}, {5, 0, -1}, {0.0, 0.25}},
      {"along a side covering it", {0.5, 0, -1}, {1.5, 0, -1}, {0.0, 1.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    expect_intervals(square.cut(c.a, c.b, true), c.hidden);
    expect_intervals(square.cut(c.a, c.b, false), c.hidden);
  }
}

TEST_F(HiddenLines, ConvexWalkStopsAtItsSecondCrossing) {
  // A U shape: the segment crosses both arms. The general walk finds both
  // hidden pieces; the convex walk, trusting the face's mark, only one.
  const PolygonCut u({{0, 0}, {3, 0}, {3, 2}, {2, 2}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
  const Vec a{-1, 1.5, -1}, b{4, 1.5, -1};
  expect_intervals(u.cut(a, b, false), {0.2, 0.4, 0.6, 0.8});
  const std::vector<double> one = u.cut(a, b, true);
  ASSERT_EQ(one.size(), 2u);
  EXPECT_NEAR(one[1] - one[0], 0.2, 1e-12);
  EXPECT_TRUE(std::fabs(one[0] - 0.2) < 1e-12 || std::fabs(one[0] - 0.6) < 1e-12);
}

// Whether a facet of the sphere (in view coordinates) covers the view point
// q from in front: 1 when q lies inside its outline by more than `margin`
// and the facet is nearer the viewer there, 0 when it does not cover q (a
// facet through q does not), -1 when q lies so near the outline of a facet
// in front that the answer is left open.
int facet_covers(const std::vector<Vec>& f, const Vec& q, double margin) {
  bool near_side = false;
  for (std::size_t k = 0; k < f.size(); ++k) {
    const Vec& a = f[k];
    const Vec& b = f[(k + 1) % f.size()];
    const double dx = b[0] - a[0], dy = b[1] - a[1], len = std::hypot(dx, dy);
    if (len < 1e-12) continue;
    // Counter-clockwise in the view for a facet turned to the viewer.
    const double side = (dx * (q[1] - a[1]) - dy * (q[0] - a[0])) / len;
    if (side < -margin) return 0;
    if (side <= margin) near_side = true;
  }
  // The facet's plane (its first three vertices) at q.
  const Vec &p0 = f[0], &p1 = f[1], &p2 = f[2];
  const double ux = p1[0] - p0[0], uy = p1[1] - p0[1], uz = p1[2] - p0[2];
  const double vx = p2[0] - p0[0], vy = p2[1] - p0[1], vz = p2[2] - p0[2];
  const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
  if (nz <= 1e-12) return 0;  // turned away or seen edge on
  const double depth = p0[2] - (nx * (q[0] - p0[0]) + ny * (q[1] - p0[1])) / nz;
  if (depth <= q[2] + margin) return 0;  // behind q, or q lies on it
  return near_side ? -1 : 1;
}

TEST_F(HiddenLines, PiecesOfLargePolyhedraAreHiddenExactlyWhereAFacetLiesInFront) {
  // Two faceted spheres, the second behind the first and aside in the view:
  // each is one block whose one edge holds every bar and whose hiding faces
  // are all its facets, and the front one hides part of the back one. The
  // middle of every piece sent back is judged against every facet here.
  const Vec behind = {-3 / kS3 + 0.8 / kS2, -3 / kS3 - 0.8 / kS2, -3 / kS3};
  for (int n : {6, 12, 20}) {
    SCOPED_TRACE(n);
    const kov::test::FacetedSphere sphere = kov::test::faceted_sphere(n);
    const std::vector<Vec> shifts = {{0, 0, 0}, behind};
    kov::test::PolyhedraHost host(
        {kov::test::polyline_table(kov::fx::polyhedral_block(sphere.vertices, sphere.faces))},
        {{0, shifts[0]}, {0, shifts[1]}});
    host.StartComputation();
    ASSERT_EQ(host.LastStatus(), 0);
    std::vector<std::vector<Vec>> facets;
    for (const Vec& shift : shifts)
      for (const auto& face : sphere.faces) {
        facets.emplace_back();
        for (int32_t v : face) {
          const Vec& p = sphere.vertices[static_cast<std::size_t>(v - 1)];
          facets.back().push_back(to_view({p[0] + shift[0], p[1] + shift[1], p[2] + shift[2]}));
        }
      }
    int judged = 0, hidden = 0, back_cut = 0;
    for (const Segment& s : host.out) {
      const Vec m = {(s.a[0] + s.b[0]) / 2, (s.a[1] + s.b[1]) / 2, (s.a[2] + s.b[2]) / 2};
      bool covered = false, open = false, by_front = false;
      for (std::size_t f = 0; f < facets.size(); ++f) {
        const int c = facet_covers(facets[f], m, 1e-7);
        covered = covered || c == 1;
        by_front = by_front || (c == 1 && f < sphere.faces.size() && s.instance == 1);
        open = open || c == -1;
      }
      if (!covered && open) continue;
      ++judged;
      hidden += s.hidden;
      back_cut += by_front;
      EXPECT_EQ(s.hidden, covered) << "piece (" << m[0] << ", " << m[1] << ", " << m[2] << ")";
    }
    // Nearly every piece is judged; the front sphere hides pieces of the
    // back one.
    EXPECT_GE(judged, static_cast<int>(host.out.size()) * 9 / 10);
    EXPECT_GT(back_cut, 0);
    EXPECT_GT(hidden, judged / 4);
    EXPECT_LT(hidden, judged * 9 / 10);
  }
}

TEST_F(HiddenLines, ASphereWhoseFacesOverflowOneSubVolumeIsDrawnWhole) {
  // A sub-volume's length is a 16-bit count: from 53 parallels on, the
  // faceted sphere's faces need more than 32767 units and its block holds
  // them in several sub-volumes. Seen along (1, 1, 1) the convex sphere
  // shows every bar in front of its silhouette and hides every bar behind
  // it; away from the silhouette each piece lies on one side of it.
  for (int n : {20, 53}) {
    SCOPED_TRACE(n);
    kov::test::traces().clear();
    const kov::test::FacetedSphere sphere = kov::test::faceted_sphere(n);
    const std::vector<double> block = kov::fx::polyhedral_block(sphere.vertices, sphere.faces);
    EXPECT_TRUE(kov::pb::holds_together(block.data(), static_cast<int64_t>(block.size())));
    EXPECT_EQ(kov::pb::Block(const_cast<double*>(block.data())).ns(), n < 53 ? 1 : 2);
    kov::test::PolyhedraHost host({kov::test::polyline_table(block)}, {{0, {0, 0, 0}}});
    host.StartComputation();
    EXPECT_EQ(host.run_failure(), "") << "traces:" << kov::test::trace_dump();
    // Facet normals stray from the radius by less than the spacing pi / n.
    const double margin = 3.0 * std::acos(-1.0) / n;
    double front = 0, back = 0, shown = 0, hidden = 0;
    for (const auto& face : sphere.faces)
      for (std::size_t k = 0; k < face.size(); ++k) {
        const Vec a = to_view(sphere.vertices[static_cast<std::size_t>(face[k] - 1)]);
        const Vec b = to_view(sphere.vertices[static_cast<std::size_t>(face[(k + 1) % face.size()] - 1)]);
        // Each bar is walked by its two faces: half its length each time.
        const double l = std::hypot(b[0] - a[0], b[1] - a[1]) / 2;
        if (a[2] > margin && b[2] > margin) front += l;
        if (a[2] < -margin && b[2] < -margin) back += l;
      }
    int misjudged = 0;
    for (const Segment& s : host.out) {
      const double z = (s.a[2] + s.b[2]) / 2, l = std::hypot(s.b[0] - s.a[0], s.b[1] - s.a[1]);
      if (std::fabs(z) <= margin) continue;
      if (s.hidden != (z < 0))
        ++misjudged;
      else
        (s.hidden ? hidden : shown) += l;
    }
    EXPECT_EQ(misjudged, 0);
    EXPECT_GE(shown, front * (1 - 1e-9));
    EXPECT_GE(hidden, back * (1 - 1e-9));
    EXPECT_GT(front, 0.0);
    EXPECT_GT(back, 0.0);
  }
  // More vertices than a 16-bit count holds cannot be written at all.
  const kov::test::FacetedSphere huge = kov::test::faceted_sphere(130);
  EXPECT_THROW(kov::fx::polyhedral_block(huge.vertices, huge.faces), std::runtime_error);
}
