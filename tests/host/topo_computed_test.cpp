// Routines of the topology stand-in computed from the faces, edges and
// vertices it keeps: distances and walks over the loaded cube, the
// adjacency of faces and edges and the classes of the edges between faces,
// the faces around a chain, a node's result replaced, lengths of curves
// and the box of a surface.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "cdbtable.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovfixtures.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovtopology.h"
#include "kovtopology_draft.h"
#include "toporecords.h"
#include "toposcript.h"

using kov::fx::Model;
using kov::fx::Son;

namespace {

constexpr double kPi = 3.141592653589793;

class Computed : public ::testing::Test {
 protected:
  void SetUp() override {
    kov::topo::clear_script();
    m.tolerance_set({1e-6, 1e-9});
    cube_ = m.cube();
  }
  void TearDown() override {
    EXPECT_EQ(kov::topo::scripted_calls(), std::vector<std::string>{}) << "nothing is answered from a script";
    EXPECT_EQ(kov::fx::verify(), std::vector<std::string>{});
  }
  Model m;
  kov::fx::Solid cube_;
};

// The cube loaded into a journal for the walks over its records.
class Loaded : public Computed {
 protected:
  void SetUp() override {
    Computed::SetUp();
    ASSERT_EQ(istini(), 0);
    int32_t id = m.id(cube_.volume), number = 0, status = 0;
    ASSERT_EQ(istcha(&id, &number, &status), 0);
  }
  void TearDown() override {
    EXPECT_EQ(istdel(), 0);
    Computed::TearDown();
  }
  static int32_t word(int32_t kind, int32_t k, int32_t at) {
    return kov::load<int32_t>(kov::topo::record_bytes(kind, k), static_cast<std::size_t>(at));
  }
};

TEST_F(Loaded, TwoVertexRecordsAreOneVertexOnePointOrTwo) {
  namespace blk = kov::topo::block;
  // Records 1 and 2: the two ends of edge record 1, one apart. A record of
  // the ring at record 1's corner is the same vertex.
  const int32_t ring = word(blk::kVertex, 1, kov::topo::vertex_at::kRing);
  ASSERT_NE(ring, 1);
  // A record at another corner given a point 1e-9 from record 1's.
  double p[3];
  int32_t point_id = word(blk::kVertex, 1, kov::topo::vertex_at::kPoint), point = 0, st = 0;
  giucnz(&point_id, &point, &st);
  std::memcpy(p, m.record(point, 2), sizeof p);
  const int32_t near = m.point({p[0] + 1e-9, p[1], p[2]});
  const int32_t saved = word(blk::kVertex, 2, kov::topo::vertex_at::kPoint);
  struct Case {
    const char* what;
    int32_t v1, v2, count;
    double distance;
  };
  for (const Case& c : {Case{"one record", 1, 1, 0, 0.0}, Case{"one ring", 1, ring, 0, 0.0},
                        Case{"an edge's two ends", 1, 2, 2, 1.0}, Case{"one point", 1, 2, 1, 1e-9}}) {
    if (c.count == 1) kov::store<int32_t>(kov::topo::record_bytes(blk::kVertex, 2), kov::topo::vertex_at::kPoint, m.id(near));
    int32_t count = -1, status = -1;
    double distance = -1.0;
    ASSERT_EQ(istdso(&c.v1, &c.v2, &count, &distance, &status), 0) << c.what;
    EXPECT_EQ(status, 0) << c.what;
    EXPECT_EQ(count, c.count) << c.what;
    EXPECT_NEAR(distance, c.distance, 1e-12) << c.what;
  }
  kov::store<int32_t>(kov::topo::record_bytes(blk::kVertex, 2), kov::topo::vertex_at::kPoint, saved);
  const int32_t outside = 49, one = 1;
  int32_t count = 0, status = 0;
  double distance = 0.0;
  EXPECT_EQ(istdso(&one, &outside, &count, &distance, &status), 1);
  EXPECT_EQ(status, 27);
  int32_t st2 = 0, n = near;
  mbueff(&n, &st2);
}

TEST_F(Loaded, TheEdgesOfAVolumeRecordAreWalkedFaceAfterFace) {
  std::vector<int32_t> walked;
  int32_t words[3] = {}, previous = 0, edge = 0;
  const int32_t volume = 1;
  while (isblvo(&volume, words, &previous, &edge) == 0) {
    walked.push_back(edge);
    previous = edge;
    ASSERT_LE(walked.size(), 24u);
  }
  EXPECT_EQ(edge, 0);
  ASSERT_EQ(walked.size(), 24u) << "four edge records a face";
  EXPECT_EQ(std::set<int32_t>(walked.begin(), walked.end()).size(), 24u);
  // No such volume record: over at once.
  const int32_t none = 2;
  previous = 0;
  EXPECT_EQ(isblvo(&none, words, &previous, &edge), 1);
  kov::topo::fillet_calls().clear();
}

TEST_F(Computed, FacesTouchThroughTheirEdgesAndEdgesThroughTheirVertices) {
  auto records = [&](const std::vector<int32_t>& elements) {
    std::vector<int32_t> ids;
    for (int32_t e : elements) ids.push_back(m.id(e));
    const int32_t k = static_cast<int32_t>(ids.size());
    int32_t n = -1, d[5] = {}, status = 666;
    EXPECT_EQ(ytlkf2(&k, ids.data(), &n, d, dynar, &status), 0);
    EXPECT_EQ(status, 0) << "the preset status is cleared";
    std::vector<std::vector<int32_t>> out;
    for (int32_t i = 0; i < n; ++i) {
      int32_t r[5];
      std::memcpy(r, dynar + 20 * (static_cast<std::ptrdiff_t>(d[1]) - 1 + i), sizeof r);
      out.push_back({r[0], r[1], r[2], r[3], r[4]});
    }
    if (d[0] != 0) detes(&d[0]);
    return out;
  };
  // Faces x = 0, x = 1 and y = 0: the two side faces each meet y = 0.
  const auto faces = records({cube_.faces[0], cube_.faces[1], cube_.faces[2]});
  ASSERT_EQ(faces.size(), 2u);
  for (const auto& r : faces) {
    EXPECT_EQ(r[1], 3);
    EXPECT_EQ(r[3], m.id(cube_.faces[2]));
  }
  EXPECT_EQ(faces[0][0], 1);
  EXPECT_EQ(faces[1][0], 2);
  // The four edges of a face: each meets the next at a vertex.
  std::vector<int32_t> edges(4);
  int32_t four = 4;
  lectp1(&cube_.faces[0], &four, edges.data());
  const auto around = records(edges);
  ASSERT_EQ(around.size(), 4u);
  for (const auto& r : around) EXPECT_NE(r[4], 0) << "their shared vertex";
}

// Two square faces hinged on the x axis, turned the one way (each walks
// the hinge against the other): the face on z = 0 (y from 0 to 1) and one
// turned by `angle` about the axis from the plane's other half, up to
// nearly folded back onto the first. The edge between them is classed by
// the angle between their normals against the tolerance the face check
// passes (0.04): 127 where they continue each other, 124 where the edge
// is kept; the class is kept for the edge until it is given another or
// forgotten.
TEST_F(Computed, TheEdgeBetweenTwoFacesIsClassedByTheAngleOfTheirNormals) {
  const struct {
    double angle;
    int32_t code;
  } cases[] = {{0.0, 127}, {0.03, 127}, {0.05, 124}, {kPi / 2, 124}, {kPi - 0.03, 124}};
  const int32_t one = 1, four = 4, two = 2;
  for (const auto& c : cases) {
    const double y = -std::cos(c.angle), z = std::sin(c.angle);
    const int32_t hinge = m.line({0, 0, 0}, {1, 0, 0}, 0.0, 1.0);
    const int32_t flat[4] = {hinge, m.line({1, 0, 0}, {0, 1, 0}, 0.0, 1.0), m.line({1, 1, 0}, {-1, 0, 0}, 0.0, 1.0),
                             m.line({0, 1, 0}, {0, -1, 0}, 0.0, 1.0)};
    // Walked from (1, 0, 0) back along the hinge, so that the hinge runs
    // the other way round this face.
    const int32_t turned[4] = {hinge, m.line({0, 0, 0}, {0, y, z}, 0.0, 1.0), m.line({0, y, z}, {1, 0, 0}, 0.0, 1.0),
                               m.line({1, y, z}, {0, -y, -z}, 0.0, 1.0)};
    const int32_t a_plane = m.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), b_plane = m.plane({0, 0, 0}, {0, y, z}, {1, 0, 0});
    int32_t a = 0, b = 0, status = 0;
    ASSERT_EQ(prfpln(flat, &four, &four, &one, &a_plane, &a, &status), 0) << c.angle;
    ASSERT_EQ(prfpln(turned, &four, &four, &one, &b_plane, &b, &status), 0) << c.angle;
    const int32_t ids[2] = {m.id(a), m.id(b)};
    int32_t n = 0, d[5] = {}, st = 666;
    ASSERT_EQ(ytlkf2(&two, ids, &n, d, dynar, &st), 0);
    ASSERT_EQ(n, 1) << c.angle;
    int32_t r[5];
    std::memcpy(r, dynar + 20 * (static_cast<std::ptrdiff_t>(d[1]) - 1), sizeof r);
    detes(&d[0]);
    EXPECT_EQ(r[4], m.id(hinge));
    const int32_t bound = 1;
    const double tolerance = 0.04;
    int32_t code = 0;
    EXPECT_EQ(tpviar(&r[4], &r[2], &bound, &r[3], &bound, &one, &tolerance, &bound, &code, &status), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(code, c.code) << c.angle;
    // Kept for the edge, read back; an edge without a class answers 126.
    const int32_t keep = 2, read = 4, other = flat[1];
    EXPECT_EQ(soacvf(&hinge, &one, &keep, &code, &status), 0);
    int32_t answers[2] = {0, 0};
    const int32_t both[2] = {hinge, other};
    EXPECT_EQ(soacvf(both, &two, &read, answers, &status), 0);
    EXPECT_EQ(answers[0], c.code);
    EXPECT_EQ(answers[1], 126);
    int32_t forget = 0;
    EXPECT_EQ(soacvf(&hinge, &one, &keep, &forget, &status), 0);
    EXPECT_EQ(soacvf(&hinge, &one, &read, answers, &status), 0);
    EXPECT_EQ(answers[0], 126);
  }
  // An item whose sides are no faces, and an element that names nothing.
  const int32_t edge = m.line({0, 0, 0}, {0, 0, 1}, 0.0, 1.0), id = m.id(edge), bound = 1;
  const double tolerance = 0.04;
  int32_t code = -1, status = 0;
  EXPECT_EQ(tpviar(&id, &id, &bound, &id, &bound, &one, &tolerance, &bound, &code, &status), 1);
  EXPECT_EQ(status, 27);
  EXPECT_EQ(code, -1);
  const int32_t nothing = 999999, keep = 2, mode = 3;
  EXPECT_EQ(soacvf(&nothing, &one, &keep, &code, &status), 1);
  EXPECT_EQ(status, 27);
  EXPECT_EQ(soacvf(&edge, &one, &mode, &code, &status), 1);
  EXPECT_EQ(status, 186);
}

TEST_F(Computed, TheFacesAroundAChainComeWithTheirSide) {
  // The chain: the first two edges of face x = 0 as that face walks them;
  // the faces using them are x = 0 (code 1) and its two neighbours across
  // them (code 2, walking them the other way).
  std::vector<int32_t> edges(4), members;
  int32_t four = 4;
  lectp1(&cube_.faces[0], &four, edges.data());
  kov::topo::FaceRecord rec;
  int32_t a = 0, l = 0, kind = 2;
  ASSERT_EQ(adres1(&cube_.faces[0], &kind, &a, &l), 0);
  ASSERT_TRUE(rec.unpack(m.record(cube_.faces[0], 2), l));
  std::vector<int32_t> signs;
  for (int k = 0; k < 2; ++k) {
    members.push_back(m.id(edges[static_cast<std::size_t>(k)]));
    signs.push_back(rec.senses[static_cast<std::size_t>(k)]);
  }
  const int32_t volume = m.id(cube_.volume), n = 2;
  int32_t faces[5] = {}, codes[5] = {}, status = -1;
  ASSERT_EQ(ytfecv(&volume, &n, members.data(), signs.data(), faces, codes, &status), 0);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(faces[3], 3);
  std::vector<int32_t> f(3), c(3);
  std::memcpy(f.data(), reinterpret_cast<int32_t*>(data) + (faces[1] - 1), 12);
  std::memcpy(c.data(), reinterpret_cast<int32_t*>(data) + (codes[1] - 1), 12);
  EXPECT_EQ(f[0], m.id(cube_.faces[0]));
  EXPECT_EQ(c, (std::vector<int32_t>{1, 2, 2}));
  detes(&faces[0]);
  detes(&codes[0]);
  // A chain turned: the sides swap.
  for (int32_t& s : signs) s = -s;
  ASSERT_EQ(ytfecv(&volume, &n, members.data(), signs.data(), faces, codes, &status), 0);
  std::memcpy(c.data(), reinterpret_cast<int32_t*>(data) + (codes[1] - 1), 12);
  EXPECT_EQ(c, (std::vector<int32_t>{2, 1, 1}));
  detes(&faces[0]);
  detes(&codes[0]);
  // A list of faces given: kept in its places, a face not around the chain
  // with code 0, and the faces around it that the list lacks appended.
  int32_t away = 0;
  for (int32_t face : cube_.faces)
    if (std::find(f.begin(), f.end(), m.id(face)) == f.end()) away = m.id(face);
  ASSERT_NE(away, 0);
  const int32_t four_bytes = 2;
  int32_t room = 2, index = 0;
  ASSERT_EQ(altes(data, &four_bytes, &room, &index, &faces[0]), 0);
  reinterpret_cast<int32_t*>(data)[index - 1] = away;
  reinterpret_cast<int32_t*>(data)[index] = f[1];
  faces[1] = index;
  faces[2] = room;
  faces[3] = 2;
  faces[4] = four_bytes;
  ASSERT_EQ(ytfecv(&volume, &n, members.data(), signs.data(), faces, codes, &status), 0);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(faces[3], 4);
  ASSERT_EQ(codes[3], 4);
  std::vector<int32_t> g(4), gc(4);
  std::memcpy(g.data(), reinterpret_cast<int32_t*>(data) + (faces[1] - 1), 16);
  std::memcpy(gc.data(), reinterpret_cast<int32_t*>(data) + (codes[1] - 1), 16);
  EXPECT_EQ(g, (std::vector<int32_t>{away, f[1], f[0], f[2]}));
  EXPECT_EQ(gc, (std::vector<int32_t>{0, 1, 2, 1}));
  detes(&faces[0]);
  detes(&codes[0]);
  const int32_t nothing = 987654;
  EXPECT_EQ(ytfecv(&nothing, &n, members.data(), signs.data(), faces, codes, &status), 1);
  EXPECT_EQ(status, 27);
}

TEST_F(Computed, ANewResultTakesThePlaceOfTheOldOneInItsFathers) {
  const int32_t old_result = m.point({0, 0, 0}), new_result = m.point({1, 0, 0});
  const int32_t other = m.point({2, 0, 0});
  const int32_t node = m.tree(255, 0, {Son{other, 6}, Son{old_result, 7}});
  const int32_t group = m.tree(253, 0, {Son{old_result, 3}});
  int32_t status = -1;
  ASSERT_EQ(sofrlx(&old_result, &new_result, &status), 0);
  EXPECT_EQ(status, 0);
  const auto& sons = kov::cdb::table()[node].sons;
  ASSERT_EQ(sons.size(), 2u);
  EXPECT_EQ(sons[1].son, new_result);
  EXPECT_EQ(sons[1].code, 7);
  EXPECT_EQ(kov::cdb::table()[group].sons[0].son, new_result);
  EXPECT_TRUE(kov::cdb::table()[old_result].fathers.empty());
  EXPECT_EQ(kov::cdb::table()[new_result].fathers.size(), 2u);
  // The new result a father of the old one would name itself: refused.
  EXPECT_EQ(sofrlx(&new_result, &group, &status), 1);
  EXPECT_EQ(status, 186);
  const int32_t none = 987654;
  EXPECT_EQ(sofrlx(&none, &new_result, &status), 1);
  EXPECT_EQ(status, 27);
}

// The runs of a chain of neutral edges that the face draft gives one draft
// surface each: consecutive line edges on one line, any other edge alone
// (a circle, a line that turns).
TEST_F(Computed, TheRunsOfADraftChainAreItsLineEdgesOnOneLine) {
  const int32_t plane = m.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const std::vector<std::array<double, 2>> corners = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {0, 1}};
  std::vector<int32_t> lines;
  for (std::size_t k = 0; k < corners.size(); ++k) {
    const auto& a = corners[k];
    const auto& b = corners[(k + 1) % corners.size()];
    const double l = std::hypot(b[0] - a[0], b[1] - a[1]);
    lines.push_back(m.line({a[0], a[1], 0}, {(b[0] - a[0]) / l, (b[1] - a[1]) / l, 0}, 0.0, l));
  }
  const int32_t n = static_cast<int32_t>(lines.size()), one = 1;
  int32_t pl = plane, face = 0, status = -1;
  ASSERT_EQ(prfpln(lines.data(), &n, &n, &one, &pl, &face, &status), 0) << status;
  const int32_t circle = kov::cdb::find(m.cylinder().faces[0])->sons[0].son;
  auto runs = [&](const std::vector<int32_t>& edges) {
    std::vector<int32_t> ids;
    for (int32_t e : edges) ids.push_back(m.id(e));
    const int32_t count = static_cast<int32_t>(ids.size());
    std::vector<std::array<int32_t, 2>> out;
    int32_t start = 0, length = 0, st = -1;
    while (start + length <= count) {
      EXPECT_EQ(todsco(&count, ids.data(), &start, &length, &st), 0);
      EXPECT_EQ(st, 0);
      if (length < 1) break;
      out.push_back({start, length});
    }
    return out;
  };
  using Runs = std::vector<std::array<int32_t, 2>>;
  EXPECT_EQ(runs(lines), (Runs{{1, 2}, {3, 1}, {4, 1}, {5, 1}})) << "the two halves of the bottom are one run";
  EXPECT_EQ(runs({circle, lines[0], lines[1], lines[3]}), (Runs{{1, 1}, {2, 2}, {4, 1}}));
}

TEST_F(Computed, CurvesAreMeasuredByTheirKind) {
  const int32_t plane = m.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  // x = t, y = t^2 over [0, 1]: (sqrt(5) / 2 + asinh(2) / 4).
  const int32_t parabola = m.curve(kov::fx::curve_record({kov::fx::Arc{{0, 1, 0}, {0, 0, 1}, {0, 0, 0}}}),
                                   kov::fx::range_record(1, 0.0, 1, 1.0));
  struct Case {
    const char* what;
    int32_t curve;
    double length, within;
  };
  for (const Case& c : {Case{"a line", m.line({0, 0, 0}, {0, 0, 1}, 1.0, 3.5), 2.5, 1e-12},
                        Case{"a quarter circle", m.circle(plane, 0.0, 0.0, 2.0, 0.0, kPi / 2), kPi, 1e-12},
                        Case{"an arc of a parabola", parabola, std::sqrt(5.0) / 2 + std::asinh(2.0) / 4, 1e-6}}) {
    double length = -1.0;
    int32_t status = -1;
    ASSERT_EQ(ysismp(&c.curve, &length, &status), 0) << c.what;
    EXPECT_EQ(status, 0) << c.what;
    EXPECT_NEAR(length, c.length, c.within) << c.what;
  }
  const int32_t none = 987654;
  double length = 0.0;
  int32_t status = 0;
  EXPECT_EQ(ysismp(&none, &length, &status), 1);
  EXPECT_EQ(status, 27);
}

TEST_F(Computed, TheBoxOfASurfaceHoldsEveryPatch) {
  // Two flat patches side by side and one raised by z = 2 u v.
  kov::fx::Patch raised = kov::fx::flat_patch({2, 0, 0}, {1, 0, 0}, {0, 1, 0});
  raised.z[3] = 2.0;
  const int32_t surface = m.surface(kov::fx::patchwork_record(
      1, 3, {kov::fx::flat_patch({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), kov::fx::flat_patch({1, 0, 0}, {1, 0, 0}, {0, 1, 0}),
             raised}));
  float box[6] = {};
  int32_t status = -1;
  ASSERT_EQ(ytvosu(&surface, box, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(std::vector<float>(box, box + 6), (std::vector<float>{0, 3, 0, 1, 0, 2}));
  EXPECT_EQ(ytvosu(&cube_.faces[0], box, &status), 1);
  EXPECT_EQ(status, 186);
}

// A point against the closed skin of the cube's faces: on a face, an edge
// or a corner 0, inside -1, outside 1.
TEST_F(Computed, APointLiesInsideOnOrOutsideAClosedSkin) {
  const int32_t n = static_cast<int32_t>(cube_.faces.size());
  const struct {
    std::array<double, 3> p;
    int32_t answer;
  } cases[] = {
      {{0.5, 0.5, 0.5}, -1}, {{0.999, 0.001, 0.5}, -1}, {{0.5, 0.5, 1.0}, 0}, {{1.0, 0.5, 1.0}, 0},
      {{0.0, 0.0, 0.0}, 0},   {{2.0, 0.5, 0.5}, 1},     {{-0.1, 0.2, 0.3}, 1}, {{0.5, 0.5, -1e-3}, 1},
      {{-1.0, -1.0, -1.0}, 1}, {{0.5, 0.5, 1.5}, 1},
  };
  for (const auto& c : cases) {
    int32_t answer = 7, status = -1;
    ASSERT_EQ(pptvo1(c.p.data(), &n, cube_.faces.data(), &answer, &status), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(answer, c.answer) << c.p[0] << " " << c.p[1] << " " << c.p[2];
  }
}

// The placed copy of a skin of planar faces bounded by lines: new planes,
// lines and vertices moved by the placement, the edges two faces share
// shared in the copy, the face records kept; the skin itself untouched.
// A placement that turns the axes over is not copied here (the host's).
TEST_F(Computed, APlacedCopyOfASkinOfPlanarFaces) {
  std::vector<kov::fx::Son> sons;
  for (int32_t f : cube_.faces) sons.push_back({f, kov::topo::kFaceLink});
  const int32_t skin = m.tree(kov::topo::kSkin, 0, {sons[0], sons[1], sons[2], sons[3], sons[4], sons[5]});
  // A quarter turn about z, then a move by (3, 0, 0).
  const double placement[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 3, 0, 0};
  int32_t copy = 0, status = -1;
  ASSERT_EQ(dpelfx(&skin, placement, &copy, &status), 0);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(kov::cdb::find(copy)->type, kov::topo::kSkin);
  std::set<int32_t> faces, edges, vertices;
  double lo[3] = {1e9, 1e9, 1e9}, hi[3] = {-1e9, -1e9, -1e9};
  for (const auto& l : kov::cdb::find(copy)->sons) {
    faces.insert(l.son);
    for (const auto& e : kov::cdb::find(l.son)->sons) {
      edges.insert(e.son);
      for (const auto& v : kov::cdb::find(e.son)->sons) {
        if (v.code != kov::topo::kVertexLink) continue;
        vertices.insert(v.son);
        int32_t address = 0, length = 0;
        const int32_t two = 2, vv = v.son;
        ASSERT_EQ(adres1(&vv, &two, &address, &length), 0);
        for (int k = 0; k < 3; ++k) {
          lo[k] = std::fmin(lo[k], m.record(vv, 2)[k]);
          hi[k] = std::fmax(hi[k], m.record(vv, 2)[k]);
        }
      }
    }
  }
  EXPECT_EQ(faces.size(), 6u);
  EXPECT_EQ(edges.size(), 12u);
  EXPECT_EQ(vertices.size(), 8u);
  for (int32_t f : cube_.faces) EXPECT_EQ(faces.count(f), 0u);
  for (int32_t v : cube_.vertices) EXPECT_EQ(vertices.count(v), 0u);
  const double want_lo[3] = {2, 0, 0}, want_hi[3] = {3, 1, 1};
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(lo[k], want_lo[k], 1e-12) << k;
    EXPECT_NEAR(hi[k], want_hi[k], 1e-12) << k;
  }
  // The copy is closed and still looks outward: its centre lies inside.
  std::vector<int32_t> copied(faces.begin(), faces.end());
  const int32_t nc = static_cast<int32_t>(copied.size());
  const double centre[3] = {2.5, 0.5, 0.5}, old_centre[3] = {0.5, 0.5, 0.5};
  int32_t answer = 0;
  ASSERT_EQ(pptvo1(centre, &nc, copied.data(), &answer, &status), 0);
  EXPECT_EQ(answer, -1);
  ASSERT_EQ(pptvo1(old_centre, &nc, copied.data(), &answer, &status), 0);
  EXPECT_EQ(answer, 1);
}

TEST(SkinCopyNotServed, AMirrorOrACurvedFaceIsTheHosts) {
  kov::topo::clear_script();
  Model m;
  m.tolerance_set({1e-6, 1e-9});
  const kov::fx::Solid cube = m.cube(), cylinder = m.cylinder();
  const int32_t skin = m.tree(kov::topo::kSkin, 0, {Son{cube.faces[0]}, Son{cube.faces[1]}});
  const int32_t round = m.tree(kov::topo::kSkin, 0, {Son{cylinder.faces[0]}, Son{cylinder.faces[1]}, Son{cylinder.faces[2]}});
  const double mirror[12] = {-1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  const std::size_t before = kov::cdb::table().size();
  int32_t copy = -1, status = 0;
  EXPECT_EQ(dpelfx(&skin, mirror, &copy, &status), 1);
  EXPECT_EQ(status, 3999);
  EXPECT_EQ(copy, 0);
  EXPECT_EQ(dpelfx(&round, identity, &copy, &status), 1);
  EXPECT_EQ(status, 3999);
  const double p[3] = {0, 0, 1};
  const int32_t n = static_cast<int32_t>(cylinder.faces.size());
  int32_t answer = 5;
  EXPECT_EQ(pptvo1(p, &n, cylinder.faces.data(), &answer, &status), 1);
  EXPECT_EQ(status, 3999);
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(kov::cdb::table().size(), before);
  EXPECT_EQ(kov::fx::verify(), std::vector<std::string>{});
}

}  // namespace

namespace {

// The placed copy of a planar face leaves its edges with their curves on
// the copy's plane; erasing the copy takes those curves and the edges'
// line geometry with the edges.
TEST_F(Computed, ErasedFacesTakeTheCurvesOfTheirEdgesOnTheirSupports) {
  const double identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  auto defined = [] {
    std::size_t n = 0;
    for (const auto& [k, e] : kov::cdb::table()) n += e.defined ? 1 : 0;
    return n;
  };
  const std::size_t before = defined();
  int32_t edges[8] = {}, ne = 0, faces[4] = {}, nf = 0, status = -1;
  const int32_t none = 0, one = 1, face = cube_.faces[0];
  ASSERT_EQ(prffac(&face, &none, identity, &one, edges, &ne, faces, &nf, &status), 0) << status;
  ASSERT_EQ(nf, 1);
  int32_t copy = 0, st = 0, curves = 0;
  giucnz(&faces[0], &copy, &st);
  for (const auto& e : kov::cdb::find(copy)->sons)
    for (const auto& s : kov::cdb::find(e.son)->sons) curves += kov::cdb::find(s.son)->type == 249 ? 1 : 0;
  EXPECT_EQ(curves, 4);
  ASSERT_EQ(prxeff(faces, &nf, &status), 0);
  EXPECT_EQ(defined(), before);
}

}  // namespace
