// The copy of a mesh structure with its cells split into triangles, for an
// element meshed as a solid: a cell bar that was split stands for its two
// leaves, so the two cells on either side of it become five-bar polygons.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "kov/meshheader.h"
#include "kovfixtures.h"
#include "kovlxsystem_tables.h"
#include "kovmeshstructure.h"
#include "kovprocedural_testing.h"
#include "structure_tables.h"

using namespace kov::mesh;

namespace {

using kov::test::rows_of;
using kov::test::table_of;
using Bar = std::array<int32_t, 3>;

class SplitCells : public ::testing::Test {
 protected:
  void SetUp() override {
    m_.tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 0.0, 1.0});
    int32_t st = 0;
    yszyui(&st);
  }
  void TearDown() override {
    kov::tess::hold_solid_element(false);
    int32_t st = 0;
    yszyuf(&st);
    EXPECT_TRUE(kov::fx::verify().empty());
  }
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
    const int32_t id = m_.id(s), row2 = 0, normals = 0;
    const double sag = 0.01, step = 1.0;
    int32_t st = 0;
    EXPECT_EQ(yszbcv(&id, &row2, &sag, &step, &sag, &step, &normals, structure, &st), 0);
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
  // The triangles of a copy by their bars, each checked to close.
  static std::vector<std::array<int32_t, 3>> triangles(int32_t copy, double* area) {
    const std::vector<int32_t> r = rows_of(copy);
    const auto cells = table_of<int32_t>(r[kCellTable - 1]);
    const auto subs = table_of<int32_t>(r[kSubBlockTable - 1]);
    const auto bars = table_of<Bar>(r[kBarTable - 1]);
    const auto xyz = table_of<std::array<double, 3>>(r[kVertexTable - 1]);
    std::vector<std::array<int32_t, 3>> out;
    *area = 0.0;
    for (int32_t a = subs[3]; a >= 1;) {
      const int32_t* c = &cells[2 * static_cast<std::size_t>(a - 1)];
      EXPECT_EQ(c[10], 3);
      out.push_back({c[11], c[12], c[13]});
      std::vector<int32_t> ends;
      for (int k = 0; k < 3; ++k) {
        const Bar& b = bars[static_cast<std::size_t>(c[11 + k] - 1)];
        EXPECT_GE(b[2], 0) << "a split bar in a triangle";
        ends.push_back(b[0]);
        ends.push_back(b[1]);
      }
      std::sort(ends.begin(), ends.end());
      EXPECT_TRUE(ends[0] == ends[1] && ends[2] == ends[3] && ends[4] == ends[5]);
      const auto& p = xyz[static_cast<std::size_t>(ends[0] - 1)];
      const auto& q = xyz[static_cast<std::size_t>(ends[2] - 1)];
      const auto& s = xyz[static_cast<std::size_t>(ends[4] - 1)];
      *area += 0.5 * std::fabs((q[0] - p[0]) * (s[1] - p[1]) - (q[1] - p[1]) * (s[0] - p[0]));
      a = c[2];
    }
    return out;
  }
  kov::fx::Model m_;
};

TEST_F(SplitCells, ASplitBarStandsForItsLeavesInTheCellsOfASolid) {
  int32_t source = 0, status = -1;
  const int32_t shared = strip_with_a_split_bar(&source);
  // Meshed as a solid: the cell on either side runs the split bar one way,
  // and each becomes a polygon of five bars, cut into three triangles.
  kov::tess::hold_solid_element(true);
  int32_t copy = 0;
  ASSERT_EQ(yszetr(&source, &copy, &status), 0);
  double area = 0.0;
  const auto tris = triangles(copy, &area);
  EXPECT_EQ(tris.size(), 6u);
  EXPECT_EQ(rows_of(copy)[kCells - 1], 6);
  EXPECT_NEAR(area, 2.0, 1e-12);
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
