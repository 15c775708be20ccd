// The copy of a mesh structure with its cells split into triangles: grid
// cells cut along one diagonal each, a plane face with a hole triangulated
// as a ring, a source that is no structure, and the cells of an element
// meshed as a solid, whose split bars stand for their leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "kov/meshheader.h"
#include "kovfixtures.h"
#include "kovheap_testing.h"
#include "kovlxsystem_tables.h"
#include "kovmeshstructure.h"
#include "kovprocedural_testing.h"
#include "structure_tables.h"
#include "plane_faces.h"
#define KOV_TRACEHOOK_READER
#include "tracehook.h"
#undef KOV_TRACEHOOK_READER

using kov::fx::Model;
using namespace kov::mesh;

namespace {

using kov::test::rows_of;
using kov::test::table_of;

class TriangleCopy : public ::testing::Test {
 protected:
  void SetUp() override {
    m_.tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 0.0, 1.0});
    int32_t st = 0;
    yszyui(&st);
  }
  void TearDown() override {
    int32_t st = 0;
    yszyuf(&st);
  }
  int32_t write(int32_t element, double step) {
    int32_t structure = 0, status = 0;
    const int32_t id = m_.id(element), row2 = 0, normals = 0;
    const double sag = 0.01;
    EXPECT_EQ(yszbcv(&id, &row2, &sag, &step, &sag, &step, &normals, &structure, &status), 0);
    return structure;
  }
  // The triangles of a copy: their three bars, each closed.
  static std::vector<std::array<int32_t, 3>> triangles(int32_t copy) {
    const std::vector<int32_t> r = rows_of(copy);
    const auto cells = table_of<int32_t>(r[kCellTable - 1]);
    const auto subs = table_of<int32_t>(r[kSubBlockTable - 1]);
    std::vector<std::array<int32_t, 3>> out;
    for (int32_t a = subs[3]; a >= 1;) {
      const int32_t* c = &cells[2 * static_cast<std::size_t>(a - 1)];
      EXPECT_EQ(c[1], 7);
      EXPECT_EQ(c[3], 1);
      EXPECT_EQ(c[10], 3);
      out.push_back({c[11], c[12], c[13]});
      a = c[2];
    }
    return out;
  }
  Model m_;
};

TEST_F(TriangleCopy, GridCellsAreCutAlongOneDiagonal) {
  const int32_t s =
      m_.surface(kov::fx::patchwork_record(1, 1, {kov::fx::flat_patch({0, 0, 0}, {2, 0, 0}, {0, 1, 0})}));
  int32_t source = write(s, 1.0), copy = -1, status = -1;
  ASSERT_EQ(yszetr(&source, &copy, &status), 0);
  EXPECT_EQ(status, 0);
  ASSERT_NE(copy, 0);
  const std::vector<int32_t> r = rows_of(copy);
  EXPECT_EQ(r[kCells - 1], 4);
  EXPECT_EQ(r[kBars - 1], 9);
  EXPECT_EQ(r[kBarsNumbered - 1], 9);
  // Each diagonal joins the far ends of the cell's first two bars.
  const auto bars = table_of<std::array<int32_t, 3>>(r[kBarTable - 1]);
  EXPECT_EQ(bars[7], (std::array<int32_t, 3>{1, 5, 2}));
  EXPECT_EQ(bars[8], (std::array<int32_t, 3>{2, 6, 2}));
  EXPECT_EQ(triangles(copy),
            (std::vector<std::array<int32_t, 3>>{{1, 6, 8}, {3, 5, 8}, {2, 7, 9}, {4, 6, 9}}));
  // The source is left as it was.
  EXPECT_EQ(rows_of(source)[kCells - 1], 2);
  EXPECT_EQ(rows_of(source)[kBars - 1], 7);
  yszend(&copy, &status);
  yszend(&source, &status);
}

TEST_F(TriangleCopy, PlaneFaceWithAHoleBecomesARingOfTriangles) {
  const int32_t face =
      kov::test::plane_face(m_, {{{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {{1, 1}, {1, 3}, {3, 3}, {3, 1}}});
  int32_t source = write(face, 1.0), copy = 0, status = -1;
  ASSERT_EQ(yszetr(&source, &copy, &status), 0);
  const std::vector<int32_t> r = rows_of(copy);
  // Eight vertices, no vertex inside: eight triangles and eight diagonals.
  EXPECT_EQ(r[kCells - 1], 8);
  EXPECT_EQ(r[kBars - 1], 16);
  const auto bars = table_of<std::array<int32_t, 3>>(r[kBarTable - 1]);
  const auto verts = table_of<std::array<double, 3>>(r[kVertexTable - 1]);
  double area = 0.0;
  for (const auto& t : triangles(copy)) {
    // The three bars close: every end is met twice.
    std::vector<int32_t> ends;
    for (int32_t b : t) {
      ASSERT_GE(b, 1);
      ASSERT_LE(b, 16);
      ends.push_back(bars[static_cast<std::size_t>(b - 1)][0]);
      ends.push_back(bars[static_cast<std::size_t>(b - 1)][1]);
    }
    std::sort(ends.begin(), ends.end());
    EXPECT_TRUE(ends[0] == ends[1] && ends[2] == ends[3] && ends[4] == ends[5] && ends[1] != ends[2] &&
                ends[3] != ends[4]);
    const auto& a = verts[static_cast<std::size_t>(ends[0] - 1)];
    const auto& b = verts[static_cast<std::size_t>(ends[2] - 1)];
    const auto& c = verts[static_cast<std::size_t>(ends[4] - 1)];
    area += 0.5 * std::fabs((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]));
  }
  EXPECT_NEAR(area, 16.0 - 4.0, 1e-9);
  for (int k = 8; k < 16; ++k) EXPECT_EQ(bars[static_cast<std::size_t>(k)][2], 2);
  yszend(&copy, &status);
  yszend(&source, &status);
}

TEST_F(TriangleCopy, AHeapThatRunsOutWhileTriangulatingACellWithAHoleFailsTheCopyAtTheTableItRefused) {
  // The ring of the plane face with a hole, copied with the heap refusing
  // each of its requests in turn: the triangulation of the cell answers at
  // the step of the list refused (2 its bar numbers and vertex map, 3 its
  // source vertices, 5 the copies the normal reads) with its short trace,
  // and the copy fails with 4775 at step 17, freed.
  const int32_t face =
      kov::test::plane_face(m_, {{{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {{1, 1}, {1, 3}, {3, 3}, {3, 1}}});
  int32_t source = write(face, 1.0), copy = 0, status = -1;
  kov::testing::heap_fails_after(-1);
  ASSERT_EQ(yszetr(&source, &copy, &status), 0);
  const long served = kov::testing::heap_fails_after(-1);
  yszend(&copy, &status);
  ASSERT_GT(served, 0);
  std::set<int32_t> steps;
  for (long k = 0; k < served; ++k) {
    SCOPED_TRACE(k);
    kov::test::traces().clear();
    copy = -1;
    int32_t r = -1;
    kov::testing::heap_fails_after(k);
    EXPECT_NO_THROW(r = yszetr(&source, &copy, &status));
    kov::testing::heap_fails_after(-1);
    if (r == 0) {
      yszend(&copy, &status);
      continue;
    }
    for (const int32_t step : {2, 3, 5})
      if (kov::test::traced(step, "YSZBMI; ")) {
        steps.insert(step);
        EXPECT_EQ(status, 4775);
        EXPECT_TRUE(kov::test::traced(4775 + 1000 * 17, "ICOD =          17( YSZETR  );"))
            << kov::test::trace_dump();
        EXPECT_EQ(copy, 0);
      }
  }
  EXPECT_EQ(steps, (std::set<int32_t>{2, 3, 5}));
  yszend(&source, &status);
}

TEST_F(TriangleCopy, ASourceThatIsNoStructureIsRefused) {
  int32_t source = 12345, copy = -1, status = 0;
  EXPECT_EQ(yszetr(&source, &copy, &status), 1);
  EXPECT_EQ(status, 4771);
  EXPECT_EQ(copy, 0);
}

// A structure whose cell table cannot be read is refused at the reading of
// the tables the triangles come from (step 11) with the copy's status, and
// the copy made so far goes.
TEST_F(TriangleCopy, ASourceWithoutCellTableIsRefusedWithTheCopysStatus) {
  const int32_t s = m_.surface(kov::fx::patchwork_record(1, 1, {kov::fx::flat_patch({0, 0, 0}, {1, 0, 0}, {0, 1, 0})}));
  int32_t source = write(s, 1.0);
  const std::vector<int32_t> r = rows_of(source);
  int32_t cells = r[kCellTable - 1], st = 0;
  const int32_t row17 = kCellTable, one = 1, none = 0;
  ASSERT_EQ(yutwri(&source, &row17, &one, &none, &st), 0);
  int32_t copy = -1, status = 0;
  kov::test::traces().clear();
  EXPECT_EQ(yszetr(&source, &copy, &status), 1);
  EXPECT_EQ(status, 4775);
  EXPECT_EQ(copy, 0);
  bool traced = false;
  for (const auto& t : kov::test::traces()) traced = traced || t.first == 4775 + 11000;
  EXPECT_TRUE(traced) << kov::test::trace_dump();
  yutend(&cells, &st);
  yszend(&source, &st);
}

// Cells of an element meshed as a solid: a cell bar that was split stands
// for its two leaves, so the two cells on either side of it become
// five-bar polygons.
class SplitCells : public TriangleCopy {
 protected:
  void TearDown() override {
    kov::tess::hold_solid_element(false);
    TriangleCopy::TearDown();
    EXPECT_TRUE(kov::fx::verify().empty());
  }
  using Bar = std::array<int32_t, 3>;
  static void set_row(int32_t structure, int32_t r, int32_t value) {
    const int32_t one = 1;
    int32_t st = 0;
    yutwri(&structure, &r, &one, &value, &st);
    ASSERT_EQ(st, 0);
  }
  // The strip [0, 2] x [0, 1] sampled as two square cells, whose shared bar
  // is then split at its middle: the bar keeps its number and names its
  // two leaves (new bars) through its attribute. Answers the shared bar.
  int32_t strip_with_a_split_bar(int32_t* structure) {
    const int32_t s =
        m_.surface(kov::fx::patchwork_record(1, 1, {kov::fx::flat_patch({0, 0, 0}, {2, 0, 0}, {0, 1, 0})}));
    *structure = write(s, 1.0);
    int32_t st = 0;
    std::vector<int32_t> r = rows_of(*structure);
    EXPECT_EQ(r[kCells - 1], 2);
    // The bar both cells use.
    const auto cells = table_of<int32_t>(r[kCellTable - 1]);
    auto bars_of = [&](int32_t unit) {
      const int32_t* c = &cells[2 * static_cast<std::size_t>(unit - 1)];
      return std::vector<int32_t>(c + 11, c + 11 + c[10]);
    };
    const auto subs = table_of<int32_t>(r[kSubBlockTable - 1]);
    const int32_t first = subs[3], second = cells[2 * static_cast<std::size_t>(first - 1) + 2];
    const std::vector<int32_t> a = bars_of(first), b = bars_of(second);
    int32_t shared = 0;
    for (int32_t k : a)
      if (std::count(b.begin(), b.end(), k) == 1) shared = k;
    EXPECT_NE(shared, 0);
    // A vertex at its middle, and the leaves from each end to it.
    int32_t vertices = r[kVertexTable - 1], bars = r[kBarTable - 1];
    const int32_t nv = r[kVertices - 1], nb = r[kBarsNumbered - 1];
    const auto xyz = table_of<std::array<double, 3>>(vertices);
    std::vector<Bar> bt = table_of<Bar>(bars);
    const Bar split = bt[static_cast<std::size_t>(shared - 1)];
    std::array<double, 3> mid;
    for (int c = 0; c < 3; ++c)
      mid[c] = 0.5 * (xyz[static_cast<std::size_t>(split[0] - 1)][c] + xyz[static_cast<std::size_t>(split[1] - 1)][c]);
    const int32_t grown_v = nv + 1, grown_b = nb + 2;
    EXPECT_EQ(yutmnc(&vertices, &grown_v, &st), 0);
    EXPECT_EQ(yutmnc(&bars, &grown_b, &st), 0);
    const int32_t one = 1, two = 2, at_v = nv + 1, at_b = nb + 1, at_split = shared;
    EXPECT_EQ(yutwri(&vertices, &at_v, &one, mid.data(), &st), 0);
    const Bar leaves[2] = {{split[0], nv + 1, 0}, {nv + 1, split[1], 0}};
    EXPECT_EQ(yutwri(&bars, &at_b, &two, leaves, &st), 0);
    const Bar marked = {split[0], split[1], -(nb + 1)};
    EXPECT_EQ(yutwri(&bars, &at_split, &one, &marked, &st), 0);
    set_row(*structure, kVertexTable, vertices);
    set_row(*structure, kBarTable, bars);
    set_row(*structure, kVertices, nv + 1);
    set_row(*structure, kBars, nb + 2);
    set_row(*structure, kBarsNumbered, nb + 2);
    return shared;
  }
  // The area of a copy's triangles, each checked to close and to use no
  // split bar.
  static double area_of(int32_t copy, const std::vector<std::array<int32_t, 3>>& tris) {
    const std::vector<int32_t> r = rows_of(copy);
    const auto bars = table_of<Bar>(r[kBarTable - 1]);
    const auto xyz = table_of<std::array<double, 3>>(r[kVertexTable - 1]);
    double area = 0.0;
    for (const auto& t : tris) {
      std::vector<int32_t> ends;
      for (int32_t k : t) {
        const Bar& bar = bars[static_cast<std::size_t>(k - 1)];
        EXPECT_GE(bar[2], 0) << "a split bar in a triangle";
        ends.push_back(bar[0]);
        ends.push_back(bar[1]);
      }
      std::sort(ends.begin(), ends.end());
      EXPECT_TRUE(ends[0] == ends[1] && ends[2] == ends[3] && ends[4] == ends[5]);
      const auto& p = xyz[static_cast<std::size_t>(ends[0] - 1)];
      const auto& q = xyz[static_cast<std::size_t>(ends[2] - 1)];
      const auto& w = xyz[static_cast<std::size_t>(ends[4] - 1)];
      area += 0.5 * std::fabs((q[0] - p[0]) * (w[1] - p[1]) - (q[1] - p[1]) * (w[0] - p[0]));
    }
    return area;
  }
};

TEST_F(SplitCells, ASplitBarStandsForItsLeavesInTheCellsOfASolid) {
  int32_t source = 0, status = -1;
  const int32_t shared = strip_with_a_split_bar(&source);
  // Meshed as a solid: the cell on either side runs the split bar one way,
  // and each becomes a polygon of five bars, cut into three triangles.
  kov::tess::hold_solid_element(true);
  int32_t copy = 0;
  ASSERT_EQ(yszetr(&source, &copy, &status), 0);
  const auto tris = triangles(copy);
  EXPECT_EQ(tris.size(), 6u);
  EXPECT_EQ(rows_of(copy)[kCells - 1], 6);
  EXPECT_NEAR(area_of(copy, tris), 2.0, 1e-12);
  for (const auto& t : tris) EXPECT_EQ(std::count(t.begin(), t.end(), shared), 0);
  yszend(&copy, &status);
  // Otherwise each cell keeps its four bars (the split one among them) and
  // is cut along one diagonal.
  kov::tess::hold_solid_element(false);
  ASSERT_EQ(yszetr(&source, &copy, &status), 0);
  EXPECT_EQ(rows_of(copy)[kCells - 1], 4);
  yszend(&copy, &status);
  yszend(&source, &status);
}

}  // namespace
namespace {

// The split vertex moved out of the shared side to (1, 2): each five-bar
// polygon now runs out along the side's line and back, which the planar
// triangulation refuses from every one of its five starting bars; the
// polygon's triangulation answers the last refusal and the copy fails.
TEST_F(SplitCells, APolygonRefusedFromEachOfItsStartingBarsFailsTheCopy) {
  int32_t source = 0, status = -1, st = 0;
  strip_with_a_split_bar(&source);
  const std::vector<int32_t> r = rows_of(source);
  int32_t vertices = r[kVertexTable - 1];
  const int32_t at = r[kVertices - 1], one = 1;
  const double spike[3] = {1.0, 2.0, 0.0};
  ASSERT_EQ(yutwri(&vertices, &at, &one, spike, &st), 0);
  kov::tess::hold_solid_element(true);
  int32_t copy = -1;
  kov::test::traces().clear();
  EXPECT_EQ(yszetr(&source, &copy, &status), 1);
  EXPECT_EQ(status, 4775);
  EXPECT_EQ(copy, 0);
  const auto& t = kov::test::traces();
  EXPECT_EQ(std::count(t.begin(), t.end(), std::make_pair(23, std::string("SCATRI"))), 5) << kov::test::trace_dump();
  EXPECT_TRUE(kov::test::traced(4, "YSZPTR; ")) << kov::test::trace_dump();
  EXPECT_TRUE(kov::test::traced(4, "YSZBMI; ")) << kov::test::trace_dump();
  kov::tess::hold_solid_element(false);
  yszend(&source, &st);
}

}  // namespace
