// The domains of a face whose contours were inserted into the sampled grid
// of its surface: the structure rebuilt from the part of its bar graph that
// the contours enclose, with the grid cells kept whole, the border cells
// along the contours, the cells regrouped by patch cell and the loops that
// met no grid bar given back as holes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "contourinsert_testing.h"
#include "kov/meshheader.h"
#include "kovfixtures.h"
#include "kovheap_testing.h"
#include "kovlxsystem_tables.h"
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

// One cell as the rebuilt structure chains it: its sub-block's patch cell,
// its words 1, 2 and 4 and its domains' bars.
struct Cell {
  int16_t i, j;
  int32_t kind, ilong, ndom;
  std::vector<std::vector<int32_t>> domains;
};

class FaceDomains : public ::testing::Test {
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
  // The grid of a flat patchwork sampled at a step of 1.0.
  int32_t sampled(const std::vector<double>& record) {
    const int32_t s = m_.surface(record);
    int32_t id = m_.id(s), row2 = 0, normals = 0, structure = 0, status = 0;
    double v1 = 0.01, v2 = 1.0, v3 = 0.01, v4 = 1.0;
    EXPECT_EQ(yszbcv(&id, &row2, &v1, &v2, &v3, &v4, &normals, &structure, &status), 0);
    // Row 2 names the surface, as the face fallback's sampler leaves it.
    const int32_t two = kIdent, one = 1;
    yutwri(&structure, &two, &one, &id, &status);
    return structure;
  }
  // A contour header of these points (on the patches as `param` places
  // them) and bars, its contour table laid out from `loops`: one contour
  // record, one piece of one bar list a loop.
  int32_t contours(const std::vector<std::array<double, 3>>& pts, Param (*param)(const std::array<double, 3>&),
                   const std::vector<std::array<int32_t, 3>>& bars, const std::vector<std::vector<int32_t>>& loops) {
    std::vector<int32_t> w(12, 0);
    w[1] = static_cast<int32_t>(loops.size());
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
    w[0] = static_cast<int32_t>(w.size() / 2);
    int32_t h = 0, st = 0, t[4] = {};
    const int32_t four = 4, eight = 8, v24 = 24, b12 = 12, first = 1;
    const int32_t np = static_cast<int32_t>(pts.size()), nb = static_cast<int32_t>(bars.size());
    const int32_t units = static_cast<int32_t>(w.size() / 2);
    EXPECT_EQ(yutini(&four, &eight, &h, &st), 0);
    EXPECT_EQ(yutini(&v24, &np, &t[0], &st), 0);
    EXPECT_EQ(yutini(&v24, &np, &t[1], &st), 0);
    EXPECT_EQ(yutini(&b12, &nb, &t[2], &st), 0);
    EXPECT_EQ(yutini(&eight, &units, &t[3], &st), 0);
    yutwri(&t[0], &first, &np, pts.data(), &st);
    std::vector<unsigned char> p(24 * pts.size());
    for (std::size_t k = 0; k < pts.size(); ++k) {
      const Param q = param(pts[k]);
      std::memcpy(&p[24 * k], &q.u, 8);
      std::memcpy(&p[24 * k + 8], &q.v, 8);
      std::memcpy(&p[24 * k + 16], &q.i, 2);
      std::memcpy(&p[24 * k + 18], &q.j, 2);
      std::memcpy(&p[24 * k + 20], &q.sup, 4);
    }
    yutwri(&t[1], &first, &np, p.data(), &st);
    yutwri(&t[2], &first, &nb, bars.data(), &st);
    yutwri(&t[3], &first, &units, w.data(), &st);
    const int32_t words[8] = {1, np, nb, 0, t[0], t[1], t[2], t[3]};
    yutwri(&h, &first, &eight, words, &st);
    return h;
  }
  // The face structure: the contours inserted into the grid, then its
  // domains built.
  int32_t domains(int32_t grid, int32_t header, int32_t* status) {
    int32_t result = 0;
    EXPECT_EQ(ct::insert(0.0, &header, &grid, &result, status), 0);
    EXPECT_EQ(ct::domains(result, status), 0) << kov::test::trace_dump();
    return result;
  }
  Model m_;
};

// A point of the strip [0, 2] x [0, 1] (one patch) or of two unit patches
// side by side, and of the square [0, 3] x [0, 3] (one patch).
Param on_strip(const std::array<double, 3>& p) { return {p[0] / 2.0, p[1], 1, 1, 1}; }
Param on_two(const std::array<double, 3>& p) {
  return p[0] < 1.0 ? Param{p[0], p[1], 1, 1, 1} : Param{p[0] - 1.0, p[1], 2, 1, 2};
}
Param on_square(const std::array<double, 3>& p) { return {p[0] / 3.0, p[1] / 3.0, 1, 1, 1}; }
// A point of the paraboloid z = x^2 + y^2 as 2 x 2 patches of the unit
// square, on the patch it lies in (a patch line to the lower one).
Param on_paraboloid(const std::array<double, 3>& p) {
  const int16_t i = p[0] > 0.5 ? 2 : 1, j = p[1] > 0.5 ? 2 : 1;
  return {2.0 * p[0] - (i - 1), 2.0 * p[1] - (j - 1), i, j, 1 + (i - 1) + 2 * (j - 1)};
}

// The cells of a structure from block 1 along its sub-blocks.
std::vector<Cell> cells_of(int32_t structure) {
  const auto rows = kov::test::rows_of(structure);
  const auto blocks = kov::test::table_of<int32_t>(rows[kBlockTable - 1]);
  const auto subs = kov::test::table_of<int32_t>(rows[kSubBlockTable - 1]);
  const auto cells = kov::test::table_of<int32_t>(rows[kCellTable - 1]);
  std::vector<Cell> out;
  for (int32_t sa = blocks[3]; sa >= 1 && out.size() < 100; sa = subs[2 * static_cast<std::size_t>(sa - 1) + 2]) {
    const std::size_t s = 2 * static_cast<std::size_t>(sa - 1);
    int16_t ij[2];
    std::memcpy(ij, &subs[s + 1], sizeof ij);
    for (int32_t ca = subs[s + 3]; ca >= 1 && out.size() < 100; ca = cells[2 * static_cast<std::size_t>(ca - 1) + 2]) {
      const std::size_t c = 2 * static_cast<std::size_t>(ca - 1);
      Cell cell{ij[0], ij[1], cells[c] >> 16, cells[c + 1], cells[c + 3], {}};
      std::size_t w = c + 10;
      for (int32_t d = 0; d < cell.ndom; ++d) {
        const int32_t n = cells[w];
        cell.domains.emplace_back(cells.begin() + static_cast<std::ptrdiff_t>(w + 1),
                                  cells.begin() + static_cast<std::ptrdiff_t>(w + 1 + n));
        w += 1 + static_cast<std::size_t>(n);
      }
      out.push_back(cell);
    }
  }
  return out;
}

// The signed area in x and y of a closed list of bars walked from the end
// of its first bar that its last bar also touches.
double loop_area(int32_t structure, const std::vector<int32_t>& list) {
  const auto rows = kov::test::rows_of(structure);
  const auto bars = kov::test::table_of<std::array<int32_t, 3>>(rows[kBarTable - 1]);
  const auto xyz = kov::test::table_of<std::array<double, 3>>(rows[kVertexTable - 1]);
  auto b = [&](int32_t k) { return bars[static_cast<std::size_t>(k - 1)]; };
  const auto first = b(list.front()), last = b(list.back());
  int32_t cur = (first[0] == last[0] || first[0] == last[1]) ? first[0] : first[1];
  double area = 0.0;
  for (int32_t k : list) {
    const int32_t next = b(k)[0] == cur ? b(k)[1] : b(k)[0];
    const auto& p = xyz[static_cast<std::size_t>(cur - 1)];
    const auto& q = xyz[static_cast<std::size_t>(next - 1)];
    area += 0.5 * (p[0] * q[1] - q[0] * p[1]);
    cur = next;
  }
  return area;
}

// The area of every cell, its holes taken off.
double domain_area(int32_t structure, const std::vector<Cell>& cells) {
  double total = 0.0;
  for (const Cell& c : cells)
    for (const auto& d : c.domains) total += loop_area(structure, d);
  return total;
}

// The face structure completed as the face fallback completes it, then
// copied with its cells split into triangles: the area of the triangles.
double triangle_area(int32_t structure) {
  int32_t status = -1, copy = 0;
  EXPECT_EQ(ct::complete(structure, &status), 0) << kov::test::trace_dump();
  EXPECT_EQ(yszetr(&structure, &copy, &status), 0) << kov::test::trace_dump();
  double area = 0.0;
  for (const Cell& c : cells_of(copy)) {
    EXPECT_EQ(c.ndom, 1);
    EXPECT_EQ(c.domains[0].size(), 3u);
    const double a = loop_area(copy, c.domains[0]);
    EXPECT_GT(a, 0.0);
    area += a;
  }
  yszend(&copy, &status);
  return area;
}

TEST_F(FaceDomains, ARectangleAcrossAGridLineKeepsTheTwoCellsOnTheLeftOfItsContour) {
  // The strip sampled 3 x 2 and the rectangle A B C D counter-clockwise
  // across its middle grid bar, cut at (1, 0.5) and (1, 0.75).
  const int32_t grid = sampled(kov::fx::patchwork_record(1, 1, {kov::fx::flat_patch({0, 0, 0}, {2, 0, 0}, {0, 1, 0})}));
  const std::vector<std::array<double, 3>> pts = {{0.5, 0.5, 0}, {1.5, 0.5, 0}, {1.5, 0.75, 0}, {0.5, 0.75, 0}};
  int32_t status = -1;
  int32_t face = domains(grid, contours(pts, on_strip, {{1, 2, 0}, {2, 3, 0}, {3, 4, 0}, {4, 1, 0}}, {{1, 2, 3, 4}}),
                               &status);
  EXPECT_EQ(status, 0);
  const auto rows = kov::test::rows_of(face);
  // The loop's corners and the two crossings; the six contour leaves and
  // the part of the middle bar between the crossings.
  EXPECT_EQ(rows[kVertices - 1], 6);
  EXPECT_EQ(rows[kBars - 1], 7);
  EXPECT_EQ(rows[kBarsNumbered - 1], 7);
  EXPECT_EQ(rows[kBlocks - 1], 1);
  EXPECT_EQ(rows[kCells - 1], 2);
  const auto bars = kov::test::table_of<std::array<int32_t, 3>>(rows[kBarTable - 1]);
  EXPECT_EQ((std::vector<std::array<int32_t, 3>>(bars.begin(), bars.begin() + 7)),
            (std::vector<std::array<int32_t, 3>>{{2, 3, 0}, {4, 1, 0}, {1, 5, 0}, {5, 2, 0}, {3, 6, 0}, {6, 4, 0}, {5, 6, 1}}));
  // Two border cells of one contour piece and the inner bar each, traced
  // from the leaves A-X1 and X1-B, in one sub-block of the one patch.
  const std::vector<Cell> cells = cells_of(face);
  ASSERT_EQ(cells.size(), 2u);
  for (const Cell& c : cells) {
    EXPECT_EQ(c.i, 1);
    EXPECT_EQ(c.j, 1);
    EXPECT_EQ(c.kind, 10);
    EXPECT_EQ(c.ilong, 8);
    EXPECT_EQ(c.ndom, 1);
  }
  EXPECT_EQ(cells[0].domains[0], (std::vector<int32_t>{3, 7, 6, 2}));
  EXPECT_EQ(cells[1].domains[0], (std::vector<int32_t>{4, 1, 5, 7}));
  EXPECT_NEAR(loop_area(face, cells[0].domains[0]), 0.125, 1e-12);
  EXPECT_NEAR(loop_area(face, cells[1].domains[0]), 0.125, 1e-12);
  // The contour's bar list in the new numbering.
  const auto contour = kov::test::table_of<int32_t>(rows[kContourTable - 1]);
  EXPECT_EQ((std::vector<int32_t>(contour.begin() + 32, contour.begin() + 39)),
            (std::vector<int32_t>{6, 3, 4, 1, 5, 6, 2}));
  int32_t st = 0;
  yszend(&face, &st);
  EXPECT_TRUE(verify().empty());
}

TEST_F(FaceDomains, GridCellsInsideTheContourAreKeptWholeAndBorderCellsFillTheRest) {
  // The square [0, 3]^2 sampled 4 x 4 and the rectangle [0.5, 2.5]^2: the
  // middle grid cell lies inside, eight border cells surround it.
  const int32_t grid = sampled(kov::fx::patchwork_record(1, 1, {kov::fx::flat_patch({0, 0, 0}, {3, 0, 0}, {0, 3, 0})}));
  ASSERT_EQ(kov::test::rows_of(grid)[kVertices - 1], 16);
  const std::vector<std::array<double, 3>> pts = {{0.5, 0.5, 0}, {2.5, 0.5, 0}, {2.5, 2.5, 0}, {0.5, 2.5, 0}};
  int32_t status = -1;
  int32_t face = domains(grid, contours(pts, on_square, {{1, 2, 0}, {2, 3, 0}, {3, 4, 0}, {4, 1, 0}}, {{1, 2, 3, 4}}),
                         &status);
  const auto rows = kov::test::rows_of(face);
  // 4 corners, 8 crossings and the 4 grid nodes inside.
  EXPECT_EQ(rows[kVertices - 1], 16);
  const std::vector<Cell> cells = cells_of(face);
  ASSERT_EQ(cells.size(), 9u);
  EXPECT_EQ(rows[kCells - 1], 9);
  int whole = 0;
  for (const Cell& c : cells) {
    EXPECT_EQ(c.ndom, 1);
    EXPECT_EQ(c.domains[0].size(), 4u);
    EXPECT_EQ(c.ilong, 8);
    EXPECT_GT(loop_area(face, c.domains[0]), 0.0);
    whole += std::fabs(loop_area(face, c.domains[0]) - 1.0) < 1e-12;
  }
  EXPECT_EQ(whole, 1);
  EXPECT_NEAR(domain_area(face, cells), 4.0, 1e-12);
  EXPECT_NEAR(triangle_area(face), 4.0, 1e-12);
  int32_t st = 0;
  yszend(&face, &st);
  EXPECT_TRUE(verify().empty());
}

// The records of a cell table along its chain from address 1.
std::vector<std::vector<int32_t>> chain_of(int32_t cells) {
  const auto w = kov::test::table_of<int32_t>(cells);
  std::vector<std::vector<int32_t>> out;
  for (int32_t a = 1; a >= 1 && out.size() < 100;) {
    const std::size_t c = 2 * static_cast<std::size_t>(a - 1);
    std::vector<int32_t> r(w.begin() + static_cast<std::ptrdiff_t>(c), w.begin() + static_cast<std::ptrdiff_t>(c + 2 * w[c + 1]));
    a = r[2];
    r[2] = 0;
    out.push_back(r);
  }
  return out;
}

TEST_F(FaceDomains, TheCellTableGrowsWhenItsCellsNeedMoreRoomThanItWasGiven) {
  // The nine cells of the square's rectangle written into a table of room
  // for one cell, then for all: the same records in the same chain.
  int32_t grid = sampled(kov::fx::patchwork_record(1, 1, {kov::fx::flat_patch({0, 0, 0}, {3, 0, 0}, {0, 3, 0})}));
  const std::vector<std::array<double, 3>> pts = {{0.5, 0.5, 0}, {2.5, 0.5, 0}, {2.5, 2.5, 0}, {0.5, 2.5, 0}};
  int32_t header = contours(pts, on_square, {{1, 2, 0}, {2, 3, 0}, {3, 4, 0}, {4, 1, 0}}, {{1, 2, 3, 4}});
  int32_t face = 0, status = -1;
  ASSERT_EQ(ct::insert(0.0, &header, &grid, &face, &status), 0);
  const int before = kov::test::work_tables();
  int32_t small = 0, large = 0, n_small = 0, n_large = 0;
  ASSERT_EQ(ct::domain_cells(face, 8, &small, &n_small, &status), 0) << kov::test::trace_dump();
  ASSERT_EQ(ct::domain_cells(face, 200, &large, &n_large, &status), 0) << kov::test::trace_dump();
  EXPECT_EQ(n_small, 9);
  EXPECT_EQ(n_large, 9);
  int32_t length = 0, capacity = 0;
  yutinf(&small, &length, &capacity, &status);
  EXPECT_GE(capacity, 72);
  const auto chain = chain_of(large);
  EXPECT_EQ(chain.size(), 9u);
  EXPECT_EQ(chain_of(small), chain);
  int32_t st = 0;
  yutend(&small, &st);
  yutend(&large, &st);
  EXPECT_EQ(kov::test::work_tables(), before);
  yszend(&face, &st);
  EXPECT_TRUE(verify().empty());
}

TEST_F(FaceDomains, CellsAcrossAPatchLineGoToTheSubBlocksOfTheirPatches) {
  // Two unit patches side by side, sampled 3 x 2: the rectangle crosses the
  // patch line x = 1.
  const int32_t grid = sampled(kov::fx::patchwork_record(2, 1, {kov::fx::flat_patch({0, 0, 0}, {1, 0, 0}, {0, 1, 0}),
                                                                kov::fx::flat_patch({1, 0, 0}, {1, 0, 0}, {0, 1, 0})}));
  const std::vector<std::array<double, 3>> pts = {{0.5, 0.25, 0}, {1.5, 0.25, 0}, {1.5, 0.75, 0}, {0.5, 0.75, 0}};
  int32_t status = -1;
  int32_t face = domains(grid, contours(pts, on_two, {{1, 2, 0}, {2, 3, 0}, {3, 4, 0}, {4, 1, 0}}, {{1, 2, 3, 4}}),
                         &status);
  const std::vector<Cell> cells = cells_of(face);
  ASSERT_EQ(cells.size(), 2u);
  // Sub-blocks in the order their first cell is met from the end of the
  // chain: the right patch first.
  EXPECT_EQ(cells[0].i, 2);
  EXPECT_EQ(cells[1].i, 1);
  EXPECT_EQ(cells[0].j, 1);
  EXPECT_EQ(cells[1].j, 1);
  EXPECT_NEAR(loop_area(face, cells[0].domains[0]), 0.25, 1e-12);
  EXPECT_NEAR(loop_area(face, cells[1].domains[0]), 0.25, 1e-12);
  int32_t st = 0;
  yszend(&face, &st);
  EXPECT_TRUE(verify().empty());
}

TEST_F(FaceDomains, AContourAcrossThePatchLinesOfACurvedSurfaceKeepsItsDomainOnIt) {
  // The square [0.25, 0.75]^2 of the paraboloid, eight points on it,
  // across both patch lines: cells in the four patches' sub-blocks, every
  // vertex on the surface, the domain and its triangles as large as the
  // square in x and y.
  const int32_t grid = sampled(kov::fx::patchwork_record(2, 2, kov::fx::paraboloid_patches(2)));
  std::vector<std::array<double, 3>> pts;
  for (const auto& xy : std::vector<std::array<double, 2>>{
           {0.25, 0.25}, {0.5, 0.25}, {0.75, 0.25}, {0.75, 0.5}, {0.75, 0.75}, {0.5, 0.75}, {0.25, 0.75}, {0.25, 0.5}})
    pts.push_back({xy[0], xy[1], xy[0] * xy[0] + xy[1] * xy[1]});
  std::vector<std::array<int32_t, 3>> bars;
  for (int32_t k = 1; k <= 8; ++k) bars.push_back({k, k % 8 + 1, 0});
  int32_t status = -1;
  int32_t face = domains(grid, contours(pts, on_paraboloid, bars, {{1, 2, 3, 4, 5, 6, 7, 8}}), &status);
  const auto rows = kov::test::rows_of(face);
  const std::vector<Cell> cells = cells_of(face);
  std::vector<std::array<int16_t, 2>> patches;
  for (const Cell& c : cells)
    if (patches.empty() || patches.back() != std::array<int16_t, 2>{c.i, c.j}) patches.push_back({c.i, c.j});
  std::sort(patches.begin(), patches.end());
  EXPECT_EQ(patches, (std::vector<std::array<int16_t, 2>>{{1, 1}, {1, 2}, {2, 1}, {2, 2}}));
  EXPECT_EQ(static_cast<int32_t>(cells.size()), rows[kCells - 1]);
  const auto xyz = kov::test::table_of<std::array<double, 3>>(rows[kVertexTable - 1]);
  for (int32_t v = 0; v < rows[kVertices - 1]; ++v) {
    const auto& p = xyz[static_cast<std::size_t>(v)];
    EXPECT_NEAR(p[2], p[0] * p[0] + p[1] * p[1], 1e-9) << "vertex " << v + 1;
    EXPECT_GE(p[0], 0.25 - 1e-9);
    EXPECT_LE(p[0], 0.75 + 1e-9);
  }
  EXPECT_NEAR(domain_area(face, cells), 0.25, 1e-9);
  EXPECT_NEAR(triangle_area(face), 0.25, 1e-9);
  int32_t st = 0;
  yszend(&face, &st);
  EXPECT_TRUE(verify().empty());
}

TEST_F(FaceDomains, AContourOverSomePatchesOfTheSurfaceGroupsItsCellsOverTheWholeSurfacesRange) {
  // The rectangle [0.25, 0.75] x [0.1, 0.4] over the paraboloid's two lower
  // patches only: the sampled grid covers those two, the sub-blocks are
  // made for the surface's four patch cells and two of them are used.
  const int32_t grid = sampled(kov::fx::patchwork_record(2, 2, kov::fx::paraboloid_patches(2)));
  std::vector<std::array<double, 3>> pts;
  for (const auto& xy : std::vector<std::array<double, 2>>{{0.25, 0.1}, {0.5, 0.1}, {0.75, 0.1}, {0.75, 0.4},
                                                           {0.5, 0.4}, {0.25, 0.4}})
    pts.push_back({xy[0], xy[1], xy[0] * xy[0] + xy[1] * xy[1]});
  std::vector<std::array<int32_t, 3>> bars;
  for (int32_t k = 1; k <= 6; ++k) bars.push_back({k, k % 6 + 1, 0});
  int32_t header = contours(pts, on_paraboloid, bars, {{1, 2, 3, 4, 5, 6}}), status = -1;
  const int32_t surface = kov::test::rows_of(grid)[kIdent - 1];
  int32_t division = 0, small = 0;
  const double values[2] = {0.01, 1.0};
  ASSERT_EQ(ct::sample(surface, header, values, &division, &small, &status), 0);
  EXPECT_EQ(kov::test::table_of<int32_t>(kov::test::rows_of(small)[kSubBlockTable - 1]).size(), 2u * 10);
  int32_t face = domains(small, header, &status);
  const std::vector<Cell> cells = cells_of(face);
  std::vector<std::array<int16_t, 2>> patches;
  for (const Cell& c : cells)
    if (patches.empty() || patches.back() != std::array<int16_t, 2>{c.i, c.j}) patches.push_back({c.i, c.j});
  std::sort(patches.begin(), patches.end());
  EXPECT_EQ(patches, (std::vector<std::array<int16_t, 2>>{{1, 1}, {2, 1}}));
  EXPECT_NEAR(domain_area(face, cells), 0.15, 1e-9);
  int32_t st = 0;
  yutend(&division, &st);
  yszend(&face, &st);
  int32_t whole = grid;
  yszend(&whole, &st);
  EXPECT_TRUE(verify().empty());
}

TEST_F(FaceDomains, AHoleThatMeetsNoGridBarBecomesASecondDomainOfTheCellHoldingIt) {
  // The rectangle [0.2, 1.8] x [0.2, 0.8] across the strip's middle bar and
  // a square hole [0.4, 0.6]^2, clockwise, inside the left half.
  const int32_t grid = sampled(kov::fx::patchwork_record(1, 1, {kov::fx::flat_patch({0, 0, 0}, {2, 0, 0}, {0, 1, 0})}));
  const std::vector<std::array<double, 3>> pts = {{0.2, 0.2, 0}, {1.8, 0.2, 0}, {1.8, 0.8, 0}, {0.2, 0.8, 0},
                                                  {0.4, 0.4, 0}, {0.4, 0.6, 0}, {0.6, 0.6, 0}, {0.6, 0.4, 0}};
  const std::vector<std::array<int32_t, 3>> bars = {{1, 2, 0}, {2, 3, 0}, {3, 4, 0}, {4, 1, 0},
                                                    {5, 6, 0}, {6, 7, 0}, {7, 8, 0}, {8, 5, 0}};
  int32_t status = -1;
  int32_t face = domains(grid, contours(pts, on_strip, bars, {{1, 2, 3, 4}, {5, 6, 7, 8}}), &status);
  const auto rows = kov::test::rows_of(face);
  // The hole's bars and vertices after the kept ones: 7 + 4 bars, 6 + 4
  // vertices.
  EXPECT_EQ(rows[kVertices - 1], 10);
  EXPECT_EQ(rows[kBars - 1], 11);
  EXPECT_EQ(rows[kBarsNumbered - 1], 11);
  const std::vector<Cell> cells = cells_of(face);
  ASSERT_EQ(cells.size(), 2u);
  // The left cell's copy, at the end of the table, holds the hole.
  EXPECT_EQ(cells[0].ndom, 2);
  EXPECT_EQ(cells[0].ilong, 5 + (5 + 5 + 1) / 2);
  EXPECT_EQ(cells[0].domains[1], (std::vector<int32_t>{8, 9, 10, 11}));
  EXPECT_NEAR(loop_area(face, cells[0].domains[1]), -0.04, 1e-12);
  EXPECT_EQ(cells[1].ndom, 1);
  EXPECT_NEAR(domain_area(face, cells), 1.6 * 0.6 - 0.04, 1e-12);
  // The rebuilt contour table lists the hole's new bars.
  const auto contour = kov::test::table_of<int32_t>(rows[kContourTable - 1]);
  const std::size_t loop2 = 12 + 2 * static_cast<std::size_t>(contour[12]);
  EXPECT_EQ(contour[loop2 + 2], 1);
  EXPECT_EQ((std::vector<int32_t>(contour.begin() + static_cast<std::ptrdiff_t>(loop2 + 20),
                                  contour.begin() + static_cast<std::ptrdiff_t>(loop2 + 25))),
            (std::vector<int32_t>{4, 8, 9, 10, 11}));
  // Merged, boxed and split into triangles around the hole.
  EXPECT_NEAR(triangle_area(face), 1.6 * 0.6 - 0.04, 1e-12);
  int32_t st = 0;
  yszend(&face, &st);
  EXPECT_TRUE(verify().empty());
}

TEST_F(FaceDomains, AHoleAcrossGridLinesIsCutOutOfTheCellsAroundIt) {
  // The rectangle [0.5, 2.5]^2 of the square with the hole [1.25, 1.75] x
  // [0.75, 2.25], clockwise, across the grid lines y = 1 and y = 2: the
  // grid nodes inside the hole go, the cells around it follow its sides.
  int32_t grid = sampled(kov::fx::patchwork_record(1, 1, {kov::fx::flat_patch({0, 0, 0}, {3, 0, 0}, {0, 3, 0})}));
  const std::vector<std::array<double, 3>> pts = {{0.5, 0.5, 0},   {2.5, 0.5, 0},   {2.5, 2.5, 0},   {0.5, 2.5, 0},
                                                  {1.25, 0.75, 0}, {1.25, 2.25, 0}, {1.75, 2.25, 0}, {1.75, 0.75, 0}};
  const std::vector<std::array<int32_t, 3>> bars = {{1, 2, 0}, {2, 3, 0}, {3, 4, 0}, {4, 1, 0},
                                                    {5, 6, 0}, {6, 7, 0}, {7, 8, 0}, {8, 5, 0}};
  int32_t status = -1;
  int32_t face = domains(grid, contours(pts, on_square, bars, {{1, 2, 3, 4}, {5, 6, 7, 8}}), &status);
  const std::vector<Cell> cells = cells_of(face);
  // No grid cell is whole: the middle one holds the hole's sides.
  for (const Cell& c : cells) {
    EXPECT_EQ(c.ndom, 1);
    EXPECT_GT(loop_area(face, c.domains[0]), 0.0);
    EXPECT_LT(loop_area(face, c.domains[0]), 1.0 - 1e-9);
  }
  EXPECT_NEAR(domain_area(face, cells), 4.0 - 0.75, 1e-12);
  EXPECT_NEAR(triangle_area(face), 4.0 - 0.75, 1e-12);
  const auto rows = kov::test::rows_of(face);
  const auto xyz = kov::test::table_of<std::array<double, 3>>(rows[kVertexTable - 1]);
  for (int32_t v = 0; v < rows[kVertices - 1]; ++v) {
    const auto& p = xyz[static_cast<std::size_t>(v)];
    EXPECT_FALSE(p[0] > 1.25 + 1e-9 && p[0] < 1.75 - 1e-9 && p[1] > 0.75 + 1e-9 && p[1] < 2.25 - 1e-9)
        << "vertex " << v + 1 << " inside the hole";
  }
  int32_t st = 0;
  yszend(&face, &st);
  EXPECT_TRUE(verify().empty());
}

TEST_F(FaceDomains, AFaceInsideOneGridCellIsOneCellOfItsContourWithItsHole) {
  // The square [0.2, 0.8]^2 with the hole [0.4, 0.6]^2 inside the strip's
  // left cell: neither loop meets a grid bar, the kept part is the outer
  // loop alone, and the hole comes back as the cell's second domain.
  int32_t grid = sampled(kov::fx::patchwork_record(1, 1, {kov::fx::flat_patch({0, 0, 0}, {2, 0, 0}, {0, 1, 0})}));
  const std::vector<std::array<double, 3>> pts = {{0.2, 0.2, 0}, {0.8, 0.2, 0}, {0.8, 0.8, 0}, {0.2, 0.8, 0},
                                                  {0.4, 0.4, 0}, {0.4, 0.6, 0}, {0.6, 0.6, 0}, {0.6, 0.4, 0}};
  const std::vector<std::array<int32_t, 3>> bars = {{1, 2, 0}, {2, 3, 0}, {3, 4, 0}, {4, 1, 0},
                                                    {5, 6, 0}, {6, 7, 0}, {7, 8, 0}, {8, 5, 0}};
  int32_t status = -1;
  int32_t face = domains(grid, contours(pts, on_strip, bars, {{1, 2, 3, 4}, {5, 6, 7, 8}}), &status);
  const auto rows = kov::test::rows_of(face);
  EXPECT_EQ(rows[kVertices - 1], 8);
  EXPECT_EQ(rows[kBars - 1], 8);
  const std::vector<Cell> cells = cells_of(face);
  ASSERT_EQ(cells.size(), 1u);
  EXPECT_EQ(cells[0].ndom, 2);
  EXPECT_EQ(cells[0].domains[0], (std::vector<int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(cells[0].domains[1], (std::vector<int32_t>{5, 6, 7, 8}));
  EXPECT_NEAR(domain_area(face, cells), 0.36 - 0.04, 1e-12);
  EXPECT_NEAR(triangle_area(face), 0.36 - 0.04, 1e-12);
  int32_t st = 0;
  yszend(&face, &st);
  EXPECT_TRUE(verify().empty());
}

TEST_F(FaceDomains, ASecondLoopOutsideTheKeptPartIsRefusedAndTheStructureLeftAsItWas) {
  // Two rectangles apart, each across a grid line of the square: the
  // second loop met grid bars but lies in another part of the cut graph
  // (4779); nothing of the structure changes and every table goes back.
  int32_t grid = sampled(kov::fx::patchwork_record(1, 1, {kov::fx::flat_patch({0, 0, 0}, {3, 0, 0}, {0, 3, 0})}));
  const std::vector<std::array<double, 3>> pts = {{0.5, 0.25, 0}, {1.5, 0.25, 0}, {1.5, 0.75, 0}, {0.5, 0.75, 0},
                                                  {1.5, 2.25, 0}, {2.5, 2.25, 0}, {2.5, 2.75, 0}, {1.5, 2.75, 0}};
  const std::vector<std::array<int32_t, 3>> bars = {{1, 2, 0}, {2, 3, 0}, {3, 4, 0}, {4, 1, 0},
                                                    {5, 6, 0}, {6, 7, 0}, {7, 8, 0}, {8, 5, 0}};
  int32_t header = contours(pts, on_square, bars, {{1, 2, 3, 4}, {5, 6, 7, 8}}), face = 0, status = -1;
  ASSERT_EQ(ct::insert(0.0, &header, &grid, &face, &status), 0);
  const auto rows = kov::test::rows_of(face);
  const auto bar_table = kov::test::table_of<int32_t>(rows[kBarTable - 1]);
  const int before = kov::test::work_tables();
  EXPECT_EQ(ct::domains(face, &status), 1);
  EXPECT_EQ(status, 4779);
  EXPECT_TRUE(kov::test::traced(7, "YSZIFA; ")) << kov::test::trace_dump();
  EXPECT_EQ(kov::test::work_tables(), before);
  EXPECT_EQ(kov::test::rows_of(face), rows);
  EXPECT_EQ(kov::test::table_of<int32_t>(rows[kBarTable - 1]), bar_table);
  int32_t st = 0;
  yszend(&face, &st);
  EXPECT_TRUE(verify().empty());
}

TEST_F(FaceDomains, AGridWithoutContoursHasNoDomainAndGivesBackEveryTable) {
  // No contour to start the kept part from: refused before the structure
  // changes, the graph deleted and every table taken given back.
  int32_t grid = sampled(kov::fx::patchwork_record(1, 1, {kov::fx::flat_patch({0, 0, 0}, {2, 0, 0}, {0, 1, 0})}));
  const auto before_rows = kov::test::rows_of(grid);
  const int before = kov::test::work_tables();
  int32_t status = 0;
  EXPECT_EQ(ct::domains(grid, &status), 1);
  EXPECT_NE(status, 0);
  EXPECT_TRUE(kov::test::traced(7, "YSZIFA; ")) << kov::test::trace_dump();
  EXPECT_EQ(kov::test::work_tables(), before);
  EXPECT_EQ(kov::test::rows_of(grid), before_rows);
  int32_t st = 0;
  yszend(&grid, &st);
  EXPECT_TRUE(verify().empty());
}

}  // namespace

TEST_F(FaceDomains, TheLoopAppendPassesUpTheRefusalOfItsFirstReads) {
  // A reference into the zeroed middle of a live table carries no table
  // header: the table routine refuses it with 65, which the append passes
  // up with its step, whichever of the first reads it is.
  int32_t grid = sampled(kov::fx::patchwork_record(1, 1, {kov::fx::flat_patch({0, 0, 0}, {2, 0, 0}, {0, 1, 0})}));
  int32_t st = 0, scratch = 0;
  const int32_t eight = 8, count = 64, first = 1;
  ASSERT_EQ(yutini(&eight, &count, &scratch, &st), 0);
  const std::vector<double> zeros(64, 0.0);
  ASSERT_EQ(yutwri(&scratch, &first, &count, zeros.data(), &st), 0);
  const int32_t bogus = scratch + 8 * 32;
  const auto rows = kov::test::rows_of(grid);
  const int32_t bars = rows[kBarTable - 1], verts = rows[kVertexTable - 1], params = rows[kParamTable - 1];
  const int32_t nb = rows[kBars - 1], nv = rows[kVertices - 1];
  struct Case {
    int32_t structure, loops, old_bars, step;
  } cases[] = {{bogus, scratch, bars, 2}, {grid, bogus, bars, 3}, {grid, scratch, bogus, 4}};
  for (const Case& c : cases) {
    kov::test::traces().clear();
    int32_t status = 0;
    EXPECT_EQ(ct::append_loops(nb, c.old_bars, nv, verts, params, c.structure, c.loops, &status), 1) << c.step;
    EXPECT_EQ(status, 65) << c.step;
    ASSERT_FALSE(kov::test::traces().empty()) << c.step;
    EXPECT_EQ(kov::test::traces()[0].first, 65 + 1000 * c.step) << kov::test::trace_dump();
  }
  yutend(&scratch, &st);
  yszend(&grid, &st);
  EXPECT_TRUE(verify().empty());
}

TEST_F(FaceDomains, AHeapThatRunsOutWhileAttachingAHoleAnswers36AtTheStepOfTheCellsBarList) {
  // The domains of the strip with its hole, run with the heap refusing its
  // last request, the bar list of the cell the hole is tried against: 36
  // at that step with the attachment's trace, passed up by the domain
  // builder, no exception out of it, and the loop cell table and the
  // cell's copy ended with the rest (no table outlives the structure).
  const std::vector<std::array<double, 3>> pts = {{0.2, 0.2, 0}, {1.8, 0.2, 0}, {1.8, 0.8, 0}, {0.2, 0.8, 0},
                                                  {0.4, 0.4, 0}, {0.4, 0.6, 0}, {0.6, 0.6, 0}, {0.6, 0.4, 0}};
  const std::vector<std::array<int32_t, 3>> bars = {{1, 2, 0}, {2, 3, 0}, {3, 4, 0}, {4, 1, 0},
                                                    {5, 6, 0}, {6, 7, 0}, {7, 8, 0}, {8, 5, 0}};
  // A fresh strip each time: the insertion takes its grid over.
  auto inserted = [&] {
    int32_t grid =
        sampled(kov::fx::patchwork_record(1, 1, {kov::fx::flat_patch({0, 0, 0}, {2, 0, 0}, {0, 1, 0})}));
    int32_t header = contours(pts, on_strip, bars, {{1, 2, 3, 4}, {5, 6, 7, 8}}), result = 0, st = 0;
    EXPECT_EQ(ct::insert(0.0, &header, &grid, &result, &st), 0);
    return result;
  };
  // The tables a run leaves once its structure is ended (the contour
  // header's among them), the heap whole or refusing; and the heap's
  // requests of a whole run.
  auto run = [&](long fail_at, int32_t* r, int32_t* status) {
    const int before = kov::test::work_tables();
    int32_t face = inserted(), st = 0;
    kov::test::traces().clear();
    kov::testing::heap_fails_after(fail_at);
    EXPECT_NO_THROW(*r = ct::domains(face, status));
    const long served = kov::testing::heap_fails_after(-1);
    yszend(&face, &st);
    return std::make_pair(kov::test::work_tables() - before, served);
  };
  int32_t r = -1, status = -1;
  const auto [left, served] = run(-1, &r, &status);
  ASSERT_EQ(r, 0) << status;
  ASSERT_GT(served, 0);
  EXPECT_EQ(run(served - 1, &r, &status).first, left) << "the attachment's tables outlive it";
  EXPECT_EQ(r, 1);
  EXPECT_EQ(status, 36);
  EXPECT_TRUE(kov::test::traced(36 + 1000 * 12, "ICOD =          12( YSZDOM  );")) << kov::test::trace_dump();
}
