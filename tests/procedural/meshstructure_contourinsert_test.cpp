// The contours of a face inserted into the sampled grid of its surface:
// the merge of the contour points, bars and records into the grid's
// structure and the face bars listed by sub-block.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <set>
#include <vector>

#include "contourinsert_testing.h"
#include "kov/lxsyscomd.h"
#include "kov/meshheader.h"
#include "kovfixtures.h"
#include "kovheap_testing.h"
#include "kovlxsystem_tables.h"
#include "kovmaths_tables.h"
#include "kovmeshstructure.h"
#include "structure_tables.h"
#include "tracehook.h"
#include "worktables_count.h"

using kov::fx::Model;
using kov::fx::verify;
using namespace kov::mesh;
namespace ct = kov::msc::testing;

namespace {

constexpr double kT = 1.0e-6;

struct Param {
  double u, v;
  int16_t i, j;
  int32_t sup;
};

class ContourInsertion : public ::testing::Test {
 protected:
  void SetUp() override {
    m_.tolerance_set({kT, kT, 1.0e6, 1.0e-12, 0.0, 1.0});
    int32_t st = 0;
    yszyui(&st);
    kov::test::traces().clear();
  }
  void TearDown() override {
    int32_t st = 0;
    yszyuf(&st);
  }
  // The flat strip 2 long and 1 high sampled 3 x 2: vertices (0,0) (1,0)
  // (2,0) (2,1) (1,1) (0,1) numbered 1, 2, 3, 6, 5, 4; bars 1-2, 2-3, 5-4,
  // 6-5, 4-1, 2-5, 3-6; cells (1, 6, 3, 5) and (2, 7, 4, 6) in one
  // sub-block.
  int32_t sampled_strip() {
    const int32_t s = m_.surface(kov::fx::patchwork_record(1, 1, {kov::fx::flat_patch({0, 0, 0}, {2, 0, 0}, {0, 1, 0})}));
    int32_t id = m_.id(s), row2 = 0, normals = 0, structure = 0, status = 0;
    double v1 = 0.01, v2 = 1.0, v3 = 0.01, v4 = 1.0;
    EXPECT_EQ(yszbcv(&id, &row2, &v1, &v2, &v3, &v4, &normals, &structure, &status), 0);
    return structure;
  }
  // A contour header of the given points and bars and a contour table of
  // `units` 8-byte units holding their numbers.
  int32_t header(const std::vector<std::array<double, 3>>& pts, const std::vector<Param>& par,
                 const std::vector<std::array<int32_t, 3>>& bars, int32_t units) {
    int32_t h = 0, st = 0, t[4] = {};
    const int32_t four = 4, eight = 8, v24 = 24, b12 = 12, first = 1;
    const int32_t np = static_cast<int32_t>(pts.size()), nb = static_cast<int32_t>(bars.size());
    EXPECT_EQ(yutini(&four, &eight, &h, &st), 0);
    EXPECT_EQ(yutini(&v24, &np, &t[0], &st), 0);
    EXPECT_EQ(yutini(&v24, &np, &t[1], &st), 0);
    EXPECT_EQ(yutini(&b12, &nb, &t[2], &st), 0);
    EXPECT_EQ(yutini(&eight, &units, &t[3], &st), 0);
    yutwri(&t[0], &first, &np, pts.data(), &st);
    std::vector<unsigned char> p(24 * pts.size());
    for (std::size_t k = 0; k < par.size(); ++k) {
      std::memcpy(&p[24 * k], &par[k].u, 8);
      std::memcpy(&p[24 * k + 8], &par[k].v, 8);
      std::memcpy(&p[24 * k + 16], &par[k].i, 2);
      std::memcpy(&p[24 * k + 18], &par[k].j, 2);
      std::memcpy(&p[24 * k + 20], &par[k].sup, 4);
    }
    yutwri(&t[1], &first, &np, p.data(), &st);
    yutwri(&t[2], &first, &nb, bars.data(), &st);
    const int32_t words[8] = {0, np, nb, 0, t[0], t[1], t[2], t[3]};
    yutwri(&h, &first, &eight, words, &st);
    return h;
  }
  // A contour table: contour records of loops of one piece of one bar
  // list each, as the boundary discretisation lays them out.
  static std::vector<int32_t> contour_words(const std::vector<std::vector<std::vector<int32_t>>>& records) {
    std::vector<int32_t> w;
    for (const auto& loops : records) {
      const std::size_t c0 = w.size();
      w.resize(c0 + 12, 0);
      w[c0 + 1] = static_cast<int32_t>(loops.size());
      for (const auto& list : loops) {
        const std::size_t l0 = w.size();
        w.resize(l0 + 10, 0);
        w[l0 + 1] = 1;
        const std::size_t p0 = w.size();
        w.resize(p0 + 10, 0);
        w[p0 + 1] = 1;
        w.push_back(static_cast<int32_t>(list.size()));
        w.insert(w.end(), list.begin(), list.end());
        if (w.size() % 2) w.push_back(0);
        w[p0] = static_cast<int32_t>((w.size() - p0) / 2);
        w[l0] = static_cast<int32_t>((w.size() - l0) / 2);
      }
      w[c0] = static_cast<int32_t>((w.size() - c0) / 2);
    }
    return w;
  }
  // The header of `header` given the contour table of these records.
  static void fill_contours(int32_t h, const std::vector<int32_t>& words) {
    const auto hw = kov::test::table_of<int32_t>(h);
    int32_t t = hw[7], st = 0;
    const int32_t first = 1, units = static_cast<int32_t>(words.size() / 2);
    yutmnc(&t, &units, &st);
    yutwri(&t, &first, &units, words.data(), &st);
    const int32_t eighth = 8, one = 1;
    yutwri(&h, &eighth, &one, &t, &st);
  }
  // The strip's contour points at (x, y) on it: local (x / 2, y) in its one
  // cell.
  static Param on_strip(const std::array<double, 3>& p) { return {p[0] / 2.0, p[1], 1, 1, 1}; }
  Model m_;
  int32_t st0_ = 0;
};

TEST_F(ContourInsertion, TheMergeTakesTheContoursAndMergesTheFaceVerticesAtThePointsInSpaceOrInParameters) {
  int32_t face = sampled_strip();
  ASSERT_NE(face, 0);
  const auto frows = kov::test::rows_of(face);
  const auto fpar = kov::test::table_of<unsigned char>(frows[kParamTable - 1]);
  Param v5{}, v6{};
  std::memcpy(&v5.u, &fpar[24 * 4], 8), std::memcpy(&v5.v, &fpar[24 * 4 + 8], 8);
  std::memcpy(&v5.i, &fpar[24 * 4 + 16], 2), std::memcpy(&v5.j, &fpar[24 * 4 + 18], 2);
  std::memcpy(&v6.u, &fpar[24 * 5], 8), std::memcpy(&v6.v, &fpar[24 * 5 + 8], 8);
  std::memcpy(&v6.i, &fpar[24 * 5 + 16], 2), std::memcpy(&v6.j, &fpar[24 * 5 + 18], 2);
  v5.sup = v6.sup = 1;
  // Point 1 lies within T of vertex 2 and has vertex 5's parameters: both
  // merge into it, and the face bar 2-5 between them becomes attribute 9.
  // Point 2 has vertex 6's parameters far from it in space, point 4 lies at
  // vertex 6: vertex 6 goes into the higher, 4. Point 3 lies at vertex 4 but
  // its support word is negative: it absorbs nothing and comes out positive.
  const std::vector<std::array<double, 3>> pts = {{1.0 + 0.5 * kT, 0.0, 0.0}, {5, 5, 5}, {0, 1, 0}, {2, 1, 0}};
  const std::vector<Param> par = {v5, v6, {0.0, 1.0, 1, 1, -5}, {0.25, 0.25, 1, 1, 1}};
  const std::vector<std::array<int32_t, 3>> cbars = {{1, 2, 1}, {2, 3, 1}, {3, 4, 8}, {4, 1, 1}};
  int32_t contours = header(pts, par, cbars, 4);
  const auto hw = kov::test::table_of<int32_t>(contours);
  const int32_t ctable = hw[7];
  // A face bar 1-3 in no cell.
  {
    int32_t bt = frows[kBarTable - 1], st = 0, cap = 8, eight = 8, one = 1, bars = 8;
    yutmnc(&bt, &cap, &st);
    const int32_t extra[3] = {1, 3, 1};
    yutwri(&bt, &eight, &one, extra, &st);
    const int32_t r5 = kBars, r12 = kBarTable;
    yutwri(&face, &r5, &one, &bars, &st);
    const int32_t six = kBarsNumbered;
    yutwri(&face, &six, &one, &bars, &st);
    yutwri(&face, &r12, &one, &bt, &st);
  }
  const int32_t original = face;
  int32_t result = 0, lists[2] = {}, status = -1;
  ASSERT_EQ(ct::merge(&contours, &face, &result, lists, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(contours, 0);
  EXPECT_EQ(face, 0);
  EXPECT_EQ(result, original);
  const auto rows = kov::test::rows_of(result);
  EXPECT_EQ(rows[kVertices - 1], 7);
  EXPECT_EQ(rows[kBars - 1], 12);
  EXPECT_EQ(rows[kBarsNumbered - 1], 12);
  EXPECT_EQ(rows[kContours - 1], 1);
  EXPECT_EQ(rows[kContourTable - 1], ctable);
  // Contour points 1-4, then the face's vertices 1, 3, 4 as 5, 6, 7.
  const auto xyz = kov::test::table_of<std::array<double, 3>>(rows[kVertexTable - 1]);
  const std::vector<std::array<double, 3>> kept = {pts[0], pts[1], pts[2], pts[3], {0, 0, 0}, {2, 0, 0}, {0, 1, 0}};
  EXPECT_EQ((std::vector<std::array<double, 3>>(xyz.begin(), xyz.begin() + 7)), kept);
  EXPECT_EQ(xyz[7], (std::array<double, 3>{0, 0, 0}));
  const auto prm = kov::test::table_of<unsigned char>(rows[kParamTable - 1]);
  int32_t sup3 = 0;
  std::memcpy(&sup3, &prm[24 * 2 + 20], 4);
  EXPECT_EQ(sup3, 5);
  // Contour bars unchanged; face bars renumbered, border bars of attribute
  // 0 retired, the bar between the merged ends 9, the bar in no cell 9999.
  const auto b = kov::test::table_of<std::array<int32_t, 3>>(rows[kBarTable - 1]);
  const std::vector<std::array<int32_t, 3>> bars = {
      {1, 2, 1},    {2, 3, 1},    {3, 4, 8},    {4, 1, 1},    {5, 1, 9999}, {1, 6, 9999},
      {1, 7, 9999}, {4, 1, 9999}, {7, 5, 9999}, {1, 1, 9},    {6, 4, 9999}, {5, 6, 9999}};
  EXPECT_EQ((std::vector<std::array<int32_t, 3>>(b.begin(), b.begin() + 12)), bars);
  // The cells' bars shifted past the contour bars.
  const auto cells = kov::test::table_of<int32_t>(rows[kCellTable - 1]);
  EXPECT_EQ((std::vector<int32_t>(cells.begin() + 10, cells.begin() + 15)), (std::vector<int32_t>{4, 5, 10, 7, 9}));
  EXPECT_EQ((std::vector<int32_t>(cells.begin() + 26, cells.begin() + 31)), (std::vector<int32_t>{4, 6, 11, 8, 10}));
  // One sub-block, its list in descending bar order, bar 10 of both cells
  // listed once, bar 12 in none.
  const auto heads = kov::test::table_of<int32_t>(lists[0]);
  const auto lrows = kov::test::table_of<int32_t>(lists[1]);
  ASSERT_EQ(heads.size(), 2u);
  EXPECT_EQ(heads[0], 1 | (1 << 16));
  std::vector<int32_t> walked;
  for (int32_t r = heads[1]; r != 0 && walked.size() < 20; r = lrows[3 * static_cast<std::size_t>(r - 1) + 2]) {
    walked.push_back(lrows[3 * static_cast<std::size_t>(r - 1)]);
    EXPECT_EQ(lrows[3 * static_cast<std::size_t>(r - 1) + 1], 0);
  }
  EXPECT_EQ(walked, (std::vector<int32_t>{11, 10, 9, 8, 7, 6, 5}));
  EXPECT_EQ(lrows.size(), 3u * 24);
  int32_t st = 0;
  yutend(&lists[0], &st);
  yutend(&lists[1], &st);
  yszend(&result, &st);
  EXPECT_TRUE(verify().empty());
}

TEST_F(ContourInsertion, AFailedMergeEndsTheContourHeaderAndItsTablesAndLeavesTheFace) {
  int32_t face = sampled_strip();
  ASSERT_NE(face, 0);
  const int before = kov::test::work_tables();
  int32_t contours = header({{0, 0, 0}}, {{0.0, 0.0, 1, 1, 1}}, {{1, 1, 1}}, 2);
  // A face that is no structure (4776): the header and all its tables go.
  int32_t none = 0, result = 7, lists[2] = {5, 6}, status = 0;
  EXPECT_EQ(ct::merge(&contours, &none, &result, lists, &status), 1);
  EXPECT_EQ(status, 4776);
  EXPECT_EQ(contours, 0);
  EXPECT_EQ(lists[0], 0);
  EXPECT_EQ(lists[1], 0);
  EXPECT_EQ(kov::test::work_tables(), before);
  int32_t st = 0;
  yszend(&face, &st);
  EXPECT_TRUE(verify().empty());
}

// The loop words 3 of the contour table.
std::vector<int32_t> loop_flags(int32_t table, int32_t records) {
  const auto w = kov::test::table_of<int32_t>(table);
  std::vector<int32_t> flags;
  std::size_t a = 0;
  for (int32_t c = 0; c < records; ++c) {
    std::size_t l = a + 12;
    for (int32_t k = 0; k < w[a + 1]; ++k) {
      flags.push_back(w[l + 2]);
      l += 2 * static_cast<std::size_t>(w[l]);
    }
    a += 2 * static_cast<std::size_t>(w[a]);
  }
  return flags;
}

TEST_F(ContourInsertion, ContourBarsCrossingAGridBarSplitBothAtANewVertexOnTheSurface) {
  for (const int32_t att : {1, 8}) {
    SCOPED_TRACE(att);
    int32_t face = sampled_strip();
    ASSERT_NE(face, 0);
    // A loop A B C D across the middle grid bar (grid vertices 2 and 5, bar
    // 10 after the four contour bars): A-B crosses it at (1, 0.5), C-D at
    // (1, 0.75), through the part of bar 10 that the first split left.
    const std::vector<std::array<double, 3>> pts = {{0.5, 0.5, 0}, {1.5, 0.5, 0}, {1.5, 0.75, 0}, {0.5, 0.75, 0}};
    std::vector<Param> par;
    for (const auto& p : pts) par.push_back(on_strip(p));
    const std::vector<std::array<int32_t, 3>> cbars = {{1, 2, att}, {2, 3, 1}, {3, 4, att}, {4, 1, 1}};
    int32_t contours = header(pts, par, cbars, 1);
    fill_contours(contours, contour_words({{{1, 2, 3, 4}}}));
    int32_t result = 0, status = -1;
    ASSERT_EQ(ct::insert(-12345.0, &contours, &face, &result, &status), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(contours, 0);
    EXPECT_EQ(face, 0);
    const auto rows = kov::test::rows_of(result);
    // 4 contour points, the 6 grid vertices and the two crossings 11, 12;
    // four splits of two new bars each.
    EXPECT_EQ(rows[kVertices - 1], 12);
    EXPECT_EQ(rows[kBars - 1], 11);
    EXPECT_EQ(rows[kBarsNumbered - 1], 19);
    const auto b = kov::test::table_of<std::array<int32_t, 3>>(rows[kBarTable - 1]);
    const std::vector<std::array<int32_t, 3>> split = {
        {1, 2, -12}, {2, 3, 1},  {3, 4, -16},  {4, 1, 1},   {5, 6, 9999}, {6, 7, 9999}, {9, 8, 9999},
        {10, 9, 9999}, {8, 5, 9999}, {6, 9, -14}, {7, 10, 9999}, {1, 11, att}, {11, 2, att}, {6, 11, 1},
        {11, 9, -18}, {3, 12, att}, {12, 4, att}, {11, 12, 1}, {12, 9, 1}};
    EXPECT_EQ((std::vector<std::array<int32_t, 3>>(b.begin(), b.begin() + 19)), split);
    const auto xyz = kov::test::table_of<std::array<double, 3>>(rows[kVertexTable - 1]);
    const auto prm = kov::test::table_of<unsigned char>(rows[kParamTable - 1]);
    double uv[4];
    std::memcpy(uv, &prm[24 * 10], 16);
    std::memcpy(uv + 2, &prm[24 * 11], 16);
    EXPECT_NEAR(uv[0], 0.5, 1e-12);
    EXPECT_NEAR(uv[1], 0.5, 1e-12);
    EXPECT_NEAR(uv[2], 0.5, 1e-12);
    EXPECT_NEAR(uv[3], 0.75, 1e-12);
    if (att == 1) {
      EXPECT_NEAR(xyz[10][0], 1.0, 1e-12);
      EXPECT_NEAR(xyz[10][1], 0.5, 1e-12);
      EXPECT_NEAR(xyz[11][0], 1.0, 1e-12);
      EXPECT_NEAR(xyz[11][1], 0.75, 1e-12);
    } else {
      // In parameter space only: the new vertices take the point of their
      // contour bar's first end.
      EXPECT_EQ(xyz[10], pts[0]);
      EXPECT_EQ(xyz[11], pts[2]);
    }
    EXPECT_EQ(loop_flags(rows[kContourTable - 1], 1), (std::vector<int32_t>{0}));
    int32_t st = 0;
    yszend(&result, &st);
  }
  EXPECT_TRUE(verify().empty());
}

TEST_F(ContourInsertion, ALoopMeetingNothingSkipsTheOthersAndAContourBarOnAGridBarRetiresIt) {
  // Loop 1, G H I, lies inside the left half and meets no live grid bar;
  // loop 2 would cross the middle bar but is skipped: both flags 1, no
  // vertex added.
  {
    int32_t face = sampled_strip();
    const std::vector<std::array<double, 3>> pts = {{0.2, 0.2, 0}, {0.4, 0.2, 0}, {0.3, 0.4, 0},
                                                    {0.5, 0.5, 0}, {1.5, 0.5, 0}, {1.0, 0.8, 0}};
    std::vector<Param> par;
    for (const auto& p : pts) par.push_back(on_strip(p));
    const std::vector<std::array<int32_t, 3>> cbars = {{1, 2, 1}, {2, 3, 1}, {3, 1, 1}, {4, 5, 1}, {5, 6, 1}, {6, 4, 1}};
    int32_t contours = header(pts, par, cbars, 1);
    fill_contours(contours, contour_words({{{1, 2, 3}, {4, 5, 6}}}));
    int32_t result = 0, status = -1;
    ASSERT_EQ(ct::insert(0.0, &contours, &face, &result, &status), 0);
    const auto rows = kov::test::rows_of(result);
    EXPECT_EQ(rows[kVertices - 1], 12);
    EXPECT_EQ(rows[kBarsNumbered - 1], 13);
    EXPECT_EQ(loop_flags(rows[kContourTable - 1], 1), (std::vector<int32_t>{1, 1}));
    int32_t st = 0;
    yszend(&result, &st);
  }
  // A contour bar E-F whose ends merge into grid vertices 2 and 5 is the
  // middle grid bar: the grid bar is retired and the loop counts a hit.
  {
    int32_t face = sampled_strip();
    const std::vector<std::array<double, 3>> pts = {{1, 0, 0}, {1, 1, 0}};
    const std::vector<Param> par = {on_strip(pts[0]), on_strip(pts[1])};
    int32_t contours = header(pts, par, {{1, 2, 1}}, 1);
    fill_contours(contours, contour_words({{{1}}}));
    int32_t result = 0, status = -1;
    ASSERT_EQ(ct::insert(0.0, &contours, &face, &result, &status), 0);
    const auto rows = kov::test::rows_of(result);
    EXPECT_EQ(rows[kVertices - 1], 6);
    EXPECT_EQ(rows[kBarsNumbered - 1], 8);
    const auto b = kov::test::table_of<std::array<int32_t, 3>>(rows[kBarTable - 1]);
    EXPECT_EQ(b[6], (std::array<int32_t, 3>{1, 2, 9999}));
    EXPECT_EQ(loop_flags(rows[kContourTable - 1], 1), (std::vector<int32_t>{0}));
    int32_t st = 0;
    yszend(&result, &st);
  }
  EXPECT_TRUE(verify().empty());
}

TEST_F(ContourInsertion, AContourEndOnAGridBarSplitsItThereAndAGridEndOnAContourBarSplitsTheContourBar) {
  struct Case {
    const char* what;
    std::array<double, 3> a, b;
    int32_t split, at, other;  // the bar split, its first part's ends, the bar left whole
    std::array<int32_t, 2> first;
  };
  const double e = 0.5 * kT;
  // B within T of the middle grid bar: the grid bar (10) is split at B (2),
  // no vertex is made. A contour bar passing within T of grid vertex 2 (6
  // after the merge): the contour bar is split at it.
  for (const Case& c : {Case{"end of k", {0.5, 0.5, 0}, {1.0 + e, 0.5, 0}, 10, 0, 1, {6, 2}},
                        Case{"end of b", {0.5, 0.8 * e, 0}, {1.5, 0.8 * e, 0}, 1, 0, 10, {1, 6}}}) {
    SCOPED_TRACE(c.what);
    int32_t face = sampled_strip();
    const std::vector<std::array<double, 3>> pts = {c.a, c.b};
    int32_t contours = header(pts, {on_strip(c.a), on_strip(c.b)}, {{1, 2, 1}}, 1);
    fill_contours(contours, contour_words({{{1}}}));
    int32_t result = 0, status = -1;
    ASSERT_EQ(ct::insert(0.0, &contours, &face, &result, &status), 0);
    const auto rows = kov::test::rows_of(result);
    EXPECT_EQ(rows[kVertices - 1], 8);
    EXPECT_EQ(rows[kBarsNumbered - 1], 10);
    const auto b = kov::test::table_of<std::array<int32_t, 3>>(rows[kBarTable - 1]);
    // One contour bar: the middle grid bar is bar 7, grid vertex 2 is 4.
    const int32_t split = c.split == 10 ? 7 : 1, other = c.other == 10 ? 7 : 1;
    EXPECT_EQ(b[static_cast<std::size_t>(split - 1)][2], -9);
    EXPECT_GT(b[static_cast<std::size_t>(other - 1)][2], 0);
    const std::array<int32_t, 2> first = {c.first[0] == 6 ? 4 : c.first[0], c.first[1] == 6 ? 4 : c.first[1]};
    EXPECT_EQ(b[8][0], first[0]);
    EXPECT_EQ(b[8][1], first[1]);
    EXPECT_EQ(b[9][0], first[1]);
    int32_t st = 0;
    yszend(&result, &st);
  }
  EXPECT_TRUE(verify().empty());
}

TEST(ContourPrefilter, GridBarsFarFromEveryContourPieceLeaveTheLists) {
  // One contour record, one loop, one piece of bars 1-2, 2-3 and 3-1 over
  // vertices at (1.2, 1.2), (1.4, 1.2), (1.4, 1.5).
  std::vector<int32_t> w(6 * 2 + 5 * 2 + 7 * 2, 0);
  w[0] = 18, w[1] = 1;        // contour record: 18 units, one loop
  w[12] = 12, w[13] = 1;      // loop: 12 units, one piece
  w[22] = 7, w[23] = 1;       // piece: 7 units, one list
  w[32] = 3, w[33] = 1, w[34] = 2, w[35] = 3;
  const int32_t bars[] = {1, 2, 1, 2, 3, 1, 3, 1, 1};
  const double abs[] = {1.2, 1.2, 1.4, 1.2, 1.4, 1.5};
  // Face bars 1 (across the piece), 2 (far), 3 (touching its corner).
  const double boxes[] = {1.3, 1.3, 1.0, 2.0, 0, 1, 1.8, 1.9, 1.8, 1.9, 0, 1, 1.4, 1.6, 1.5, 1.7, 0, 1};
  int32_t heads[] = {1 | (1 << 16), 3};
  int32_t rows[] = {1, 0, 0, 2, 0, 1, 3, 0, 2};
  int32_t status = -1;
  ASSERT_EQ(ct::prefilter(1, w.data(), static_cast<int32_t>(w.size()), bars, abs, boxes, 1, rows, heads, &status), 0);
  EXPECT_EQ(status, 0);
  // The far bar's row unlinked: 3 then 1.
  EXPECT_EQ(heads[1], 3);
  EXPECT_EQ(rows[2 * 3 + 2], 1);
  EXPECT_EQ(rows[2], 0);
  // The piece box in words 5-10, widened by 1e-6 of its values.
  float box[6];
  std::memcpy(box, &w[26], sizeof box);
  EXPECT_FLOAT_EQ(box[0], static_cast<float>(1.2 - 1.2e-6));
  EXPECT_FLOAT_EQ(box[1], static_cast<float>(1.4 + 1.4e-6));
  EXPECT_FLOAT_EQ(box[3], static_cast<float>(1.5 + 1.5e-6));
  EXPECT_EQ(box[4], 0.0f);
  EXPECT_EQ(box[5], 1.0f);
  // With the far bar first in the list the head moves past it.
  heads[1] = 2;
  int32_t rows2[] = {1, 0, 0, 2, 0, 3, 3, 0, 1};
  ASSERT_EQ(ct::prefilter(1, w.data(), static_cast<int32_t>(w.size()), bars, abs, boxes, 1, rows2, heads, &status), 0);
  EXPECT_EQ(heads[1], 3);
}

TEST(ContourPrefilter, AHeapThatRunsOutOnThePieceBoxesAnswers36AtTheStepOfTheTableItRefused) {
  // The prefilter of the case above with the heap refusing each of its
  // requests in turn: the lists of a whole run, or 36 and the short trace
  // at step 1 (the piece boxes and their vertex sequence) or 2 (the
  // sequence's own routine refused) with the lists as they were, and no
  // exception out of the routine.
  std::vector<int32_t> w(6 * 2 + 5 * 2 + 7 * 2, 0);
  w[0] = 18, w[1] = 1, w[12] = 12, w[13] = 1, w[22] = 7, w[23] = 1;
  w[32] = 3, w[33] = 1, w[34] = 2, w[35] = 3;
  const int32_t bars[] = {1, 2, 1, 2, 3, 1, 3, 1, 1};
  const double abs[] = {1.2, 1.2, 1.4, 1.2, 1.4, 1.5};
  const double boxes[] = {1.3, 1.3, 1.0, 2.0, 0, 1, 1.8, 1.9, 1.8, 1.9, 0, 1, 1.4, 1.6, 1.5, 1.7, 0, 1};
  const std::vector<int32_t> heads0 = {1 | (1 << 16), 3}, rows0 = {1, 0, 0, 2, 0, 1, 3, 0, 2};
  std::set<int32_t> steps;
  for (long k = 0;; ++k) {
    ASSERT_LT(k, 100) << "the prefilter never got through";
    SCOPED_TRACE(k);
    std::vector<int32_t> heads = heads0, rows = rows0;
    int32_t status = -1, r = -1;
    kov::test::traces().clear();
    kov::testing::heap_fails_after(k);
    EXPECT_NO_THROW(r = ct::prefilter(1, w.data(), static_cast<int32_t>(w.size()), bars, abs, boxes, 1, rows.data(),
                                      heads.data(), &status));
    kov::testing::heap_fails_after(-1);
    if (r == 0) {
      EXPECT_EQ(heads[1], 3);
      EXPECT_EQ(rows[2 * 3 + 2], 1);
      break;
    }
    EXPECT_EQ(status, 36);
    for (const int32_t step : {1, 2})
      if (kov::test::traced(step, "YSZCFJ; ")) steps.insert(step);
    EXPECT_EQ(heads, heads0);
    EXPECT_EQ(rows, rows0);
  }
  EXPECT_TRUE(steps.count(1)) << kov::test::trace_dump();
}

TEST(SplitVertices, AVertexIsStoredWithinOneDoublingOfItsTablesAndRefusedBeyondIt) {
  // Tables of 4 rows: a vertex number up to 4 is written in place, up to 8
  // after one doubling; 10 (two and a half times the room) is refused by
  // the table write (66) at the step of the table, and so is 0.
  struct Case {
    int32_t n, result, status, capacity;
  };
  const double point[3] = {1.0, 2.0, 3.0}, uv[2] = {0.25, 0.75};
  const int32_t cell[2] = {3, 2};
  for (const Case& c : {Case{4, 0, 0, 4}, Case{7, 0, 0, 8}, Case{10, 1, 66, 8}, Case{0, 1, 66, 4}}) {
    SCOPED_TRACE(c.n);
    const int32_t length = 24, four = 4;
    int32_t vertices = 0, params = 0, st = 0;
    ASSERT_EQ(yutini(&length, &four, &vertices, &st), 0);
    ASSERT_EQ(yutini(&length, &four, &params, &st), 0);
    kov::test::traces().clear();
    int32_t vbase = 0, pbase = 0, status = -1;
    EXPECT_EQ(ct::store_vertex(c.n, point, uv, cell, &vertices, &params, &vbase, &pbase, &status), c.result);
    EXPECT_EQ(status, c.status);
    int32_t l = 0, capacity = 0;
    yutinf(&vertices, &l, &capacity, &st);
    EXPECT_EQ(capacity, c.capacity);
    if (c.result == 0) {
      const auto v = kov::test::table_of<std::array<double, 3>>(vertices);
      EXPECT_EQ(v[static_cast<std::size_t>(c.n - 1)], (std::array<double, 3>{1.0, 2.0, 3.0}));
      unsigned char row[24];
      const int32_t one = 1;
      ASSERT_EQ(yutrea(&params, &c.n, &one, row, &st), 0);
      double pu = 0, pv = 0;
      int16_t iu = 0, iv = 0;
      int32_t nusup = 0;
      std::memcpy(&pu, row, 8), std::memcpy(&pv, row + 8, 8), std::memcpy(&iu, row + 16, 2);
      std::memcpy(&iv, row + 18, 2), std::memcpy(&nusup, row + 20, 4);
      EXPECT_EQ(pu, 0.25);
      EXPECT_EQ(pv, 0.75);
      EXPECT_EQ(iu, 3);
      EXPECT_EQ(iv, 2);
      EXPECT_EQ(nusup, 1);
      // The bases name the tables' first elements in the 8-byte view.
      double x = 0.0, pu0 = 0.0;
      std::memcpy(&x, dynar + 8 * (static_cast<std::ptrdiff_t>(vbase) - 1 + 3 * (c.n - 1)), 8);
      std::memcpy(&pu0, dynar + 8 * (static_cast<std::ptrdiff_t>(pbase) - 1 + 3 * (c.n - 1)), 8);
      EXPECT_EQ(x, 1.0);
      EXPECT_EQ(pu0, 0.25);
    } else {
      char text[31];
      std::snprintf(text, sizeof text, "ICOD =%12d( YSZSSC  );", 4);
      EXPECT_TRUE(kov::test::traced(66 + 4000, text)) << kov::test::trace_dump();
    }
    yutend(&vertices, &st);
    yutend(&params, &st);
  }
}

// The bar numbers of a graph's edges.
std::vector<int32_t> edge_bars(int32_t graph) {
  int32_t n = 0, st = 0;
  ygrare(&graph, &n, &st);
  std::vector<int32_t> out;
  for (int32_t e = 1; e <= n; ++e) {
    int32_t a = 0;
    ygrata(&graph, &e, &a, &st);
    out.push_back(a);
  }
  std::sort(out.begin(), out.end());
  return out;
}

TEST_F(ContourInsertion, TheBarGraphIsCutAlongTheContourSoThatOnlyTheInsideStaysJoined) {
  int32_t face = sampled_strip();
  // The loop A B C D of boundary bars (attribute 0) across the middle grid
  // bar, counter-clockwise: the middle bar is split at (1, 0.5) and (1, 0.75)
  // into 14 (below the loop), 18 (inside it) and 19 (above it).
  const std::vector<std::array<double, 3>> pts = {{0.5, 0.5, 0}, {1.5, 0.5, 0}, {1.5, 0.75, 0}, {0.5, 0.75, 0}};
  std::vector<Param> par;
  for (const auto& p : pts) par.push_back(on_strip(p));
  int32_t contours = header(pts, par, {{1, 2, 0}, {2, 3, 0}, {3, 4, 0}, {4, 1, 0}}, 1);
  fill_contours(contours, contour_words({{{1, 2, 3, 4}}}));
  int32_t result = 0, status = -1;
  ASSERT_EQ(ct::insert(0.0, &contours, &face, &result, &status), 0);
  // Edges for the bars of attribute 0 and 1 only: the contour's leaves and
  // the grid bar's parts (split and retired bars have none).
  int32_t graph = 0;
  ASSERT_EQ(ct::bar_graph(result, &graph, &status), 0);
  EXPECT_EQ(edge_bars(graph), (std::vector<int32_t>{2, 4, 12, 13, 14, 16, 17, 18, 19}));
  // At the crossings the parts outside the loop lose their edges.
  ASSERT_EQ(ct::cut_graph(result, graph, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(edge_bars(graph), (std::vector<int32_t>{2, 4, 12, 13, 16, 17, 18}));
  // The part joined to the first contour leaf's start (vertex 11): the loop's
  // corners 1-4 and the crossings 11, 12, in order.
  int32_t vt = 0, pt = 0, vmap = 0, nv = 0;
  ASSERT_EQ(ct::kept_vertices(result, graph, &vt, &pt, &vmap, &nv, &status), 0);
  EXPECT_EQ(nv, 6);
  const auto map = kov::test::table_of<int32_t>(vmap);
  EXPECT_EQ((std::vector<int32_t>(map.begin(), map.begin() + 12)),
            (std::vector<int32_t>{1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 5, 6}));
  const auto kept = kov::test::table_of<std::array<double, 3>>(vt);
  EXPECT_NEAR(kept[4][1], 0.5, 1e-12);
  EXPECT_NEAR(kept[5][1], 0.75, 1e-12);
  // The bars between kept vertices in their old order, renumbered.
  int32_t bt = 0, bmap = 0, nb = 0;
  ASSERT_EQ(ct::kept_bars(result, graph, vmap, &bt, &bmap, &nb, &status), 0);
  EXPECT_EQ(nb, 7);
  const auto nbars = kov::test::table_of<std::array<int32_t, 3>>(bt);
  EXPECT_EQ((std::vector<std::array<int32_t, 3>>(nbars.begin(), nbars.begin() + 7)),
            (std::vector<std::array<int32_t, 3>>{{2, 3, 0}, {4, 1, 0}, {1, 5, 0}, {5, 2, 0}, {3, 6, 0}, {6, 4, 0}, {5, 6, 1}}));
  const auto bm = kov::test::table_of<int32_t>(bmap);
  EXPECT_EQ((std::vector<int32_t>(bm.begin(), bm.begin() + 19)),
            (std::vector<int32_t>{0, 1, 0, 2, 0, 0, 0, 0, 0, 0, 0, 3, 4, 0, 0, 5, 6, 7, 0}));
  // One loop: nothing to check. A second loop that met face bars, starting
  // at a dropped vertex (bar 11 from grid vertex 7): 4779; with its
  // selector 1 it is not checked.
  const auto rows = kov::test::rows_of(result);
  EXPECT_EQ(ct::check_loops(result, vmap, &status), 0);
  {
    auto w = contour_words({{{1, 2, 3, 4}, {11}}});
    int32_t ctab = rows[kContourTable - 1];
    const int32_t first = 1, one = 1, row14 = kContourTable, units = static_cast<int32_t>(w.size() / 2);
    yutmnc(&ctab, &units, &st0_);
    yutwri(&ctab, &first, &units, w.data(), &st0_);
    yutwri(&result, &row14, &one, &ctab, &st0_);
    EXPECT_EQ(ct::check_loops(result, vmap, &status), 1);
    EXPECT_EQ(status, 4779);
    w[12 + 2 * static_cast<std::size_t>(w[12]) + 2] = 1;  // loop 2 word 3
    yutwri(&ctab, &first, &units, w.data(), &st0_);
    EXPECT_EQ(ct::check_loops(result, vmap, &status), 0);
    // Rewritten for the new bars: loop 1's four bars become their six
    // leaves' new numbers, loop 2 (selector 1) is copied as it stands.
    int32_t rebuilt = 0;
    ASSERT_EQ(ct::rebuilt_contours(result, bmap, &rebuilt, &status), 0);
    const auto r = kov::test::table_of<int32_t>(rebuilt);
    EXPECT_EQ(r[0], 31);
    EXPECT_EQ(r[2], 6);
    EXPECT_EQ(r[3], 6);
    EXPECT_EQ(r[12], 14);
    EXPECT_EQ(r[22], 9);
    EXPECT_EQ((std::vector<int32_t>(r.begin() + 32, r.begin() + 39)), (std::vector<int32_t>{6, 3, 4, 1, 5, 6, 2}));
    EXPECT_EQ((std::vector<int32_t>(r.begin() + 40, r.begin() + 62)),
              (std::vector<int32_t>(w.begin() + 38, w.begin() + 60)));
    yutend(&rebuilt, &st0_);
  }
  for (int32_t* t : {&vt, &pt, &vmap, &bt, &bmap}) yutend(t, &status);
  int32_t st = 0, user = 0;
  ygdgra(&graph, &user, &st);
  yszend(&result, &st);
  EXPECT_TRUE(verify().empty());
}

TEST_F(ContourInsertion, ABarGraphWithNoBarForAnEdgeIsRefusedAndLeavesNoGraph) {
  int32_t face = sampled_strip();
  // The sampled strip alone: its bars, all of attribute 0 or 1, are edges.
  int32_t graph = 0, status = -1;
  ASSERT_EQ(ct::bar_graph(face, &graph, &status), 0);
  EXPECT_EQ(edge_bars(graph), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7}));
  int32_t st = 0, user = 0;
  ygdgra(&graph, &user, &st);
  // Every bar retired: no edge to add (4765), no graph left.
  const auto rows = kov::test::rows_of(face);
  int32_t bt = rows[kBarTable - 1];
  std::vector<int32_t> b = kov::test::table_of<int32_t>(bt);
  for (int k = 0; k < 7; ++k) b[3 * static_cast<std::size_t>(k) + 2] = 9999;
  const int32_t first = 1, seven = 7;
  yutwri(&bt, &first, &seven, b.data(), &st);
  const int before = kov::test::work_tables();
  EXPECT_EQ(ct::bar_graph(face, &graph, &status), 1);
  EXPECT_EQ(status, 4765);
  EXPECT_EQ(graph, 0);
  EXPECT_EQ(kov::test::work_tables(), before);
  yszend(&face, &st);
  EXPECT_TRUE(verify().empty());
}

}  // namespace
