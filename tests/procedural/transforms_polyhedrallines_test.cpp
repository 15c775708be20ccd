// Lines through polyhedral solids: the vertices, bars and faces they meet,
// the points and boundary directions, merged points and segment limits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "kov/lxsyscomd.h"
#include "kovfixtures.h"
#include "kovlxsystem.h"
#include "kov/polyblock.h"
#include "kovtransforms.h"
#include "poolcount.h"
#include "toposcript.h"

using kov::fx::Model;
using kov::fx::Vec3;
using kov::fx::verify;

namespace {

struct CubeModel : Model {
  CubeModel() { tolerance_set({1e-6, 1e-9, 1000.0, 1e-12, 1e-6}); }
};

// The points and directions that xlnsol gives, the table freed.
struct Meeting {
  int32_t result = -1, status = -1, n = -1;
  std::vector<Vec3> points, directions;
};

Meeting through(int32_t line, int32_t solid) {
  Meeting m;
  int32_t index = 0, handle = 0;
  m.result = xlnsol(&line, &solid, data, &index, &handle, &m.n, &m.status);
  if (m.result == 0 && handle != 0) {
    const double* p = data + (index - 1);
    for (int32_t k = 0; k < m.n; ++k) {
      m.points.push_back({p[3 * k], p[3 * k + 1], p[3 * k + 2]});
      m.directions.push_back({p[3 * (m.n + k)], p[3 * (m.n + k) + 1], p[3 * (m.n + k) + 2]});
    }
  }
  detes(&handle);
  return m;
}

void expect_near(const Vec3& a, const Vec3& b, const char* what) {
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(a[c], b[c], 1e-12) << what << " " << c;
}

TEST(PolyhedralLines, FacesBarsAndVerticesOfTheCube) {
  CubeModel m;
  const int32_t cube = kov::fx::polyhedral_cube(m);
  const double s = std::sqrt(0.5), r = 1 / std::sqrt(3.0);
  struct Case {
    Vec3 point, direction;
    std::vector<Vec3> points, directions;
  };
  const std::vector<Case> cases = {
      // Through the middles of the bottom and top faces: their stored normals.
      {{0.5, 0.5, -1}, {0, 0, 1}, {{0.5, 0.5, 0}, {0.5, 0.5, 1}}, {{0, 0, -1}, {0, 0, 1}}},
      // Through two opposite bars: the mean of the two faces at each.
      {{0.5, 0, 0}, {0, s, s}, {{0.5, 0, 0}, {0.5, 1, 1}}, {{0, -s, -s}, {0, s, s}}},
      // Through two opposite corners: the vertex normals.
      {{0, 0, 0}, {r, r, r}, {{0, 0, 0}, {1, 1, 1}}, {{-r, -r, -r}, {r, r, r}}},
      // Beside the cube: nothing.
      {{3, 3, 0}, {0, 0, 1}, {}, {}},
  };
  std::vector<int32_t> lines;
  for (const Case& c : cases) lines.push_back(m.line(c.point, c.direction, -10, 10));
  const int32_t tables = kov::test::pool_blocks(1);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const Meeting got = through(lines[i], cube);
    EXPECT_EQ(got.result, 0);
    EXPECT_EQ(got.status, 0);
    ASSERT_EQ(got.n, static_cast<int32_t>(c.points.size())) << c.point[0];
    // Faces and vertices come in the order of the block: match by point.
    for (std::size_t k = 0; k < c.points.size(); ++k) {
      std::size_t j = 0;
      while (j < got.points.size() && std::fabs(got.points[j][2] - c.points[k][2]) > 1e-9) ++j;
      ASSERT_LT(j, got.points.size());
      expect_near(got.points[j], c.points[k], "point");
      expect_near(got.directions[j], c.directions[k], "direction");
    }
  }
  EXPECT_EQ(kov::test::pool_blocks(1), tables);
  // Not a line, not a solid.
  EXPECT_EQ(through(cube, cube).status, 27);
  EXPECT_EQ(through(lines[0], lines[0]).status, 27);
  EXPECT_TRUE(verify().empty());
}

TEST(PolyhedralLines, OneBlockGivesOneHitPerVertexAndNoneNextToIt) {
  CubeModel m;
  const std::vector<double> block = kov::fx::polyhedral_block(kov::fx::box_vertices({0, 0, 0}, {1, 1, 1}),
                                                             kov::fx::box_faces());
  const double r = 1 / std::sqrt(3.0);
  const double frame[6] = {r, r, r, 0, 0, 0};
  int32_t index = 0, handle = 0, count = -1, status = -1;
  EXPECT_EQ(xlnpol(frame, block.data(), data, &index, &handle, &count, &status), 0);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(count, 2);
  const double* hits = data + (index - 1);
  for (int32_t j = 0; j < count; ++j) EXPECT_EQ(kov::load<int32_t>(hits, 16u * j), 1);
  EXPECT_NEAR(std::fabs(hits[1] - hits[3]), std::sqrt(3.0), 1e-12);
  detes(&handle);
  // A line that misses the block's box: no hit, no table, no error.
  const double away[6] = {0, 0, 1, 5, 5, 0};
  EXPECT_EQ(xlnpol(away, block.data(), data, &index, &handle, &count, &status), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(handle, 0);
  EXPECT_EQ(status, 0);
}

TEST(PolyhedralLines, MergedPointsAndSegmentLimits) {
  // Points then directions: the second point lies within sqrt(1e-6) of the
  // first and goes; the kept one loses its direction.
  std::vector<double> table = {0, 0, 0, 0, 0, 5e-4, 1, 0, 0, /* directions */ 1, 0, 0, 0, 1, 0, 0, 0, 1};
  int32_t n = 3;
  const double t2 = 1e-6;
  xlnpo4(table.data(), &n, &t2);
  ASSERT_EQ(n, 2);
  const std::vector<double> merged = {0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1};
  for (std::size_t k = 0; k < merged.size(); ++k) EXPECT_EQ(table[k], merged[k]) << k;

  // Along -z from the origin over [0, 2]: z in [-2, 0] is kept, whatever
  // the order of the limits along the axis.
  std::vector<double> pts = {0, 0, -1, 0, 0, -3, 0, 0, 0.5, 0, 0, -2, 7, 7, 7, 8, 8, 8, 9, 9, 9, 6, 6, 6};
  n = 4;
  const double origin[3] = {0, 0, 0}, down[3] = {0, 0, -1}, limits[2] = {0, 2};
  int32_t status = -1;
  EXPECT_EQ(xlnpo5(origin, down, limits, &t2, &n, pts.data(), &status), 0);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(pts[2], -1.0);
  EXPECT_EQ(pts[5], -2.0);  // the last point took the place of a dropped one
  EXPECT_EQ(pts[6], 7.0);   // its directions follow the kept points
  EXPECT_EQ(pts[9], 6.0);
  const double none[3] = {0, 0, 0};
  EXPECT_EQ(xlnpo5(origin, none, limits, &t2, &n, pts.data(), &status), 1);
  EXPECT_EQ(status, 1);
}

TEST(PolyhedralLines, ABarHitTakesTheNormalsOfEveryFaceThatHoldsIt) {
  // One bar held by the one loop of each of 20 faces (more than any fixed
  // list would hold): 16 facing +x, 4 facing +z. The direction at the bar
  // is their sum made unit.
  constexpr int32_t kFaces = 20, kFaceUnits = 5;
  const int32_t sv = 3 * 2 + 6, svlen = 2 + kFaces * kFaceUnits, ibar = sv + svlen;
  std::vector<double> words(static_cast<std::size_t>(ibar), 0.0);
  kov::pb::Block b(words.data());
  b.set_i16(kov::pb::kNvByte, 2);
  b.set_i16(kov::pb::kNsByte, 1);
  b.set_i16(kov::pb::kNbByte, 1);
  b.set_i32(kov::pb::kIbarByte, ibar);
  b.set_r8(kov::pb::unit_byte(10), 1.0);  // vertex 2 at (1, 0, 0)
  b.set_word(sv, 1, svlen);
  b.set_word(sv, 2, kFaces);
  for (int32_t k = 0; k < kFaces; ++k) {
    const int32_t f = sv + 2 + k * kFaceUnits;
    b.set_word(f, 1, kFaceUnits);
    b.set_word(f, 2, 1);
    b.set_r8(kov::pb::unit_byte(f) + kov::pb::kFaNormalByte + 8u * (k < 16 ? 0u : 2u), 1.0);
    b.set_word(f, kov::pb::kFaFirstDomainWord, 1);
    b.set_word(f, kov::pb::kFaFirstDomainWord + 1, 1);
  }
  b.set_i16(kov::pb::unit_byte(ibar), 1);
  b.set_i16(kov::pb::unit_byte(ibar) + 2, 2);
  double hit[2] = {0.0, 0.5};
  kov::store<int32_t>(hit, 0, 2);  // a bar hit
  kov::store<int32_t>(hit, 4, 1);  // on bar 1
  const int16_t bars[3] = {1, 2, 0}, nb = 1;
  const double frame[6] = {0, 1, 0, 0.5, -1, 0};
  double point[3] = {}, direction[3] = {};
  int32_t count = 1, status = -1;
  EXPECT_EQ(xlnpo3(hit, hit, &count, bars, &nb, words.data(), frame, point, direction, &status), 0);
  EXPECT_EQ(status, 0);
  const double length = std::sqrt(16.0 * 16.0 + 4.0 * 4.0);
  expect_near({direction[0], direction[1], direction[2]}, {16.0 / length, 0.0, 4.0 / length}, "direction");
  expect_near({point[0], point[1], point[2]}, {0.5, -0.5, 0.0}, "point");
}

}  // namespace

namespace {

using kov::topo::Answer;

// A curve and a line against the six faces of the exact cube, the host's
// meetings scripted face by face.
TEST(ExactSolidLines, CurvePointsFaceByFaceAndTouching) {
  CubeModel m;
  const kov::fx::Solid cube = m.cube();
  const int32_t curve = m.line({0.5, 0.5, -1}, {0, 0, 1}, -10, 10);
  kov::topo::clear_script();
  // Face 1: two points given out of order along the curve and a third
  // within the fourth tolerance of the second; face 3 touches.
  kov::topo::script("xelel2", Answer{0, 0, {3, 1, 1, 1}, {0.5, 0.5, 1, 0.5, 0.5, 0, 0.5, 0.5, 1e-7, 0.9, 0.1, 0.10000001}});
  kov::topo::script("xelel2", Answer{0, 6, {0}, {}});
  kov::topo::script("xelel2", Answer{0, 50, {1, 1}, {0.5, 0.5, 0.5, 0.5}});
  for (int k = 0; k < 3; ++k) kov::topo::script("xelel2", Answer{0, 6, {0}, {}});
  int32_t index = 0, handle = 0, n = -1, status = -1;
  EXPECT_EQ(sooxcz(&curve, &cube.volume, data, &index, &handle, &n, &status), 1);
  EXPECT_EQ(status, 50);
  ASSERT_EQ(n, 3);
  const double* p = data + (index - 1);
  EXPECT_EQ(p[2], 0.0);  // the point at parameter 0.1 first
  EXPECT_EQ(p[5], 1.0);
  EXPECT_EQ(p[8], 0.5);
  detes(&handle);

  // A failing meeting ends the walk: no points, no table.
  const int32_t tables = kov::test::pool_blocks(1);
  kov::topo::clear_script();
  kov::topo::script("xelel2", Answer{0, 0, {1, 1}, {0, 0, 0, 0.5}});
  kov::topo::script("xelel2", Answer{0, 186, {0}, {}});
  EXPECT_EQ(sooxcz(&curve, &cube.volume, data, &index, &handle, &n, &status), 1);
  EXPECT_EQ(status, 186);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(handle, 0);
  EXPECT_EQ(kov::test::pool_blocks(1), tables);
  // Unscripted, and a solid without exact faces.
  kov::topo::clear_script();
  EXPECT_EQ(sooxcz(&curve, &cube.volume, data, &index, &handle, &n, &status), 1);
  EXPECT_EQ(status, 3999);
  const int32_t poly = kov::fx::polyhedral_cube(m);
  EXPECT_EQ(sooxcz(&curve, &poly, data, &index, &handle, &n, &status), 1);
  EXPECT_EQ(status, 27);
  EXPECT_TRUE(verify().empty());
}

TEST(ExactSolidLines, LineRecordsWithinLimitsSortedOnTheLine) {
  CubeModel m;
  const kov::fx::Solid cube = m.cube();
  const int32_t line = m.line({0.5, 0.5, -1}, {0, 0, 1}, 0, 5);
  kov::topo::clear_script();
  const double t2 = 1e-9;
  // Face 1: t = 2, a repeat within t2 (dropped), t = 9 beyond the limits.
  kov::topo::script("ytfxls", Answer{0, 0, {3, 4}, {2, 0.5, 0.5, 1, 2 + t2 / 2, 0.5, 0.5, 1, 9, 0.5, 0.5, 8}});
  // Face 2: t = 1, and a point within t2 of face 1's (kept: another face).
  kov::topo::script("ytfxls", Answer{0, 0, {2, 1}, {1, 0.5, 0.5, 0, 2 + t2 / 2, 0.5, 0.5, 1}});
  for (int k = 0; k < 4; ++k) kov::topo::script("ytfxls", Answer{0, 0, {0, 0}, {}});
  const int32_t tables = kov::test::pool_blocks(1);
  int32_t index = 0, handle = 0, n = -1, total = -1, status = -1;
  EXPECT_EQ(sooxlz(&line, &cube.volume, data, &index, &handle, &n, &total, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(total, 5);
  ASSERT_EQ(n, 3);
  const double* r = data + (index - 1);
  EXPECT_EQ(r[0], 1.0);
  EXPECT_EQ(r[3], 0.0);
  EXPECT_EQ(r[4], 2.0);
  EXPECT_EQ(r[8], 2 + t2 / 2);
  detes(&handle);
  EXPECT_EQ(kov::test::pool_blocks(1), tables);
  // Not a line.
  EXPECT_EQ(sooxlz(&cube.volume, &cube.volume, data, &index, &handle, &n, &total, &status), 1);
  EXPECT_EQ(status, 27);
  EXPECT_TRUE(verify().empty());
}

}  // namespace
