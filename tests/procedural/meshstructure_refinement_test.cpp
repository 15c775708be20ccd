// The refinement of a triangulated mesh structure to a target size: the
// triangles of a cylinder's sampled surface split until the midpoints of
// their sides keep within the size over 0.9 of the surface; a structure
// already within the size, an element the refinement does not treat.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "kov/meshheader.h"
#include "kovfixtures.h"
#include "kovlxsystem_tables.h"
#include "kovmeshstructure.h"
#include "structure_tables.h"
#include "poolcount.h"

using kov::fx::Model;
using namespace kov::mesh;

namespace {

using kov::test::rows_of;
using kov::test::table_of;

// The triangles of a structure as their three corners, walked through its
// blocks and sub-blocks; every cell must be a whole triangle.
std::vector<std::array<int32_t, 3>> triangles_of(int32_t structure) {
  const std::vector<int32_t> r = rows_of(structure);
  const auto cells = table_of<int32_t>(r[kCellTable - 1]);
  const auto subs = table_of<int32_t>(r[kSubBlockTable - 1]);
  const auto blocks = table_of<int32_t>(r[kBlockTable - 1]);
  const auto bars = table_of<std::array<int32_t, 3>>(r[kBarTable - 1]);
  std::vector<std::array<int32_t, 3>> out;
  for (int32_t b = 1, k = 0; b >= 1 && k < r[kBlocks - 1]; ++k, b = blocks[2 * (b - 1) + 2]) {
    for (int32_t sa = blocks[2 * (b - 1) + 3]; sa >= 1; sa = subs[2 * (sa - 1) + 2]) {
      for (int32_t a = subs[2 * (sa - 1) + 3]; a >= 1;) {
        const int32_t* c = &cells[2 * static_cast<std::size_t>(a - 1)];
        EXPECT_EQ(c[1], 7);
        EXPECT_EQ(c[3], 1) << "NDOM left marked";
        EXPECT_EQ(c[10], 3) << "NBAR left marked";
        std::set<int32_t> ends;
        for (int j = 0; j < 3; ++j) {
          const auto& br = bars[static_cast<std::size_t>(c[11 + j] - 1)];
          ends.insert(br[0]);
          ends.insert(br[1]);
        }
        EXPECT_EQ(ends.size(), 3u) << "the three bars of a triangle close";
        if (ends.size() == 3) out.push_back({*ends.begin(), *std::next(ends.begin()), *ends.rbegin()});
        a = c[2];
      }
    }
  }
  return out;
}

class SizeRefinement : public ::testing::Test {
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
  // The sampled structure of an element, split into triangles.
  int32_t triangulated(int32_t element, double sag, double step) {
    int32_t structure = 0, copy = 0, status = 0;
    const int32_t id = m_.id(element), row2 = 0, normals = 0;
    EXPECT_EQ(yszbcv(&id, &row2, &sag, &step, &sag, &step, &normals, &structure, &status), 0) << status;
    EXPECT_EQ(yszetr(&structure, &copy, &status), 0) << status;
    yszend(&structure, &status);
    return copy;
  }
  Model m_;
};

// The largest distance from the cylinder of radius 1 of the midpoints of
// the triangles' sides.
double side_error(int32_t structure) {
  const auto verts = table_of<std::array<double, 3>>(rows_of(structure)[kVertexTable - 1]);
  double worst = 0.0;
  for (const auto& t : triangles_of(structure))
    for (int k = 0; k < 3; ++k) {
      const auto& a = verts[static_cast<std::size_t>(t[k] - 1)];
      const auto& b = verts[static_cast<std::size_t>(t[(k + 1) % 3] - 1)];
      worst = std::max(worst, std::fabs(std::hypot((a[0] + b[0]) / 2, (a[1] + b[1]) / 2) - 1.0));
    }
  return worst;
}

TEST_F(SizeRefinement, ACylinderIsRefinedUntilItsSidesKeepWithinTheSize) {
  const int32_t surface = m_.surface(kov::fx::cylinder_patchwork(1.0, 2.0, 21));
  int32_t source = triangulated(surface, 0.2, 10.0);
  const std::vector<int32_t> before = rows_of(source);
  const double coarse = side_error(source);
  const double size = 0.009;
  int32_t result = -1, status = -1;
  const int32_t id = m_.id(surface);
  ASSERT_EQ(yszraf(&id, &size, &source, &result, &status), 0) << status;
  EXPECT_EQ(status, 0);
  ASSERT_NE(result, 0);
  ASSERT_NE(result, source);
  const std::vector<int32_t> after = rows_of(result);
  EXPECT_GT(coarse, size / 0.9);
  EXPECT_LE(side_error(result), size / 0.9 * 1.001) << coarse;
  EXPECT_GT(after[kCells - 1], before[kCells - 1]);
  EXPECT_EQ(static_cast<int32_t>(triangles_of(result).size()), after[kCells - 1]);
  EXPECT_EQ(after[kBars - 1], after[kBarsNumbered - 1]);
  // The new points lie on the cylinder; the source is as it was.
  const auto verts = table_of<std::array<double, 3>>(after[kVertexTable - 1]);
  for (int32_t v = 0; v < after[kVertices - 1]; ++v)
    EXPECT_NEAR(std::hypot(verts[static_cast<std::size_t>(v)][0], verts[static_cast<std::size_t>(v)][1]), 1.0, 1e-9);
  EXPECT_EQ(rows_of(source), before);
  // Every inner side is shared by exactly two triangles.
  std::map<std::pair<int32_t, int32_t>, int> uses;
  for (const auto& t : triangles_of(result))
    for (int k = 0; k < 3; ++k) ++uses[{std::min(t[k], t[(k + 1) % 3]), std::max(t[k], t[(k + 1) % 3])}];
  for (const auto& [side, n] : uses) EXPECT_LE(n, 2) << side.first << "-" << side.second;
  yszend(&result, &status);
  yszend(&source, &status);
}

TEST_F(SizeRefinement, NothingToRefineOrAnElementItDoesNotTreatLeavesNoStructure) {
  const int32_t surface = m_.surface(kov::fx::cylinder_patchwork(1.0, 2.0, 21));
  const int32_t plane = m_.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  int32_t source = triangulated(surface, 0.2, 10.0);
  const std::vector<int32_t> before = rows_of(source);
  struct Case {
    int32_t element;
    double size;
  };
  for (const Case& c : {Case{m_.id(surface), 10.0}, Case{m_.id(plane), 0.001}}) {
    int32_t result = -1, status = -1;
    EXPECT_EQ(yszraf(&c.element, &c.size, &source, &result, &status), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(result, 0);
  }
  EXPECT_EQ(rows_of(source), before);
  int32_t result = -1, status = -1;
  const int32_t none = 999999999;
  const double size = 0.01;
  EXPECT_EQ(yszraf(&none, &size, &source, &result, &status), 1);
  EXPECT_NE(status, 0);
  EXPECT_EQ(result, 0);
  yszend(&source, &status);
}

}  // namespace
