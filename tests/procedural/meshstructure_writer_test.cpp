// The structure writer on fixture elements: the refusals of its tolerance
// values (too small or no finite number), a one-patch surface sampled into
// a grid structure, a plane face with a hole as one cell of two domains, a
// surface whose collapsed side the bar merge removes, and the loops of bars
// of `yszmas`.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "facework_testing.h"
#include "kov/meshheader.h"
#include "kovcdbentity.h"
#include "kovfixtures.h"
#include "kovheap_testing.h"
#include "kovlxsystem_tables.h"
#include "kovmeshstructure.h"
#include "plane_faces.h"
#include "poolcount.h"
#include "tracehook.h"

using kov::fx::Model;
using kov::fx::verify;
using namespace kov::mesh;

namespace {

constexpr double kT = 1.0e-6;  // the model tolerance of these tests

// A structure read back through the table routines.
struct Read {
  std::vector<int32_t> rows;
  explicit Read(int32_t structure) : rows(kHeaderRows) {
    int32_t status = 0;
    const int32_t first = 1, n = kHeaderRows;
    EXPECT_EQ(yutrea(&structure, &first, &n, rows.data(), &status), 0);
  }
  int32_t row(int r) const { return rows[static_cast<std::size_t>(r - 1)]; }
  template <typename T>
  std::vector<T> table(int r, int32_t count) const {
    std::vector<T> out(static_cast<std::size_t>(count));
    int32_t t = row(r), length = 0, capacity = 0, status = 0;
    yutinf(&t, &length, &capacity, &status);
    std::vector<unsigned char> bytes(static_cast<std::size_t>(length) * capacity);
    const int32_t first = 1;
    EXPECT_EQ(yutrea(&t, &first, &capacity, bytes.data(), &status), 0);
    std::memcpy(out.data(), bytes.data(), std::min(bytes.size(), sizeof(T) * out.size()));
    return out;
  }
  // Bars as (NUSOM1, NUSOM2, IATT).
  std::vector<std::array<int32_t, 3>> bars() const { return table<std::array<int32_t, 3>>(kBarTable, row(kBars)); }
  float box(int k) const {
    float v;
    std::memcpy(&v, &rows[static_cast<std::size_t>(kBox - 1 + k)], 4);
    return v;
  }
};

// The writer's zone opened around each test, the tolerances set.
class StructureWriter : public ::testing::Test {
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
  int32_t write(int32_t id, double v1, double v2, double v3, double v4, int32_t normals, int32_t* structure,
                int32_t* status, int32_t row2 = 0) {
    return yszbcv(&id, &row2, &v1, &v2, &v3, &v4, &normals, structure, status);
  }
  Model m_;
};

// A flat patch 2 long in u and 1 in v: with a step of 1.0 it is sampled
// 3 x 2. `pole` draws its side v = 1 into one point.
int32_t strip(Model& m) { return m.surface(kov::fx::patchwork_record(1, 1, {kov::fx::flat_patch({0, 0, 0}, {2, 0, 0}, {0, 1, 0})})); }

// A patch 1 wide and 2 high whose side v = 1 is drawn into one point
// (x = u (1 - v)): with a step of 1.2 it is sampled 2 x 3.
int32_t pole(Model& m) {
  kov::fx::Patch p = kov::fx::flat_patch({0, 0, 0}, {1, 0, 0}, {0, 2, 0});
  p.x[3] = -1.0;
  return m.surface(kov::fx::patchwork_record(1, 1, {p}));
}

TEST_F(StructureWriter, RefusesToleranceValuesBelowTheModelToleranceOrNoFiniteNumber) {
  const int32_t face = kov::test::plane_face(m_, {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}});
  const int32_t surface = strip(m_), line = m_.line({0, 0, 0}, {1, 0, 0}, 0, 1);
  // The plane-face fixture's edges carry only curves in the plane's
  // parameters, which the model check reports: nothing else may appear.
  const std::vector<std::string> before = verify();
  struct Case {
    const char* name;
    int32_t element;
    double v1, v2, v3, v4;
    int32_t status, diag;
  };
  const double ok = 0.01, nan = std::nan(""), inf = HUGE_VAL;
  const Case cases[] = {
      {"face: value 3 below T/2", face, ok, ok, 0.4 * kT, ok, 4773, 1},
      {"face: value 1 below T/2", face, 0.4 * kT, ok, ok, ok, 4773, 2},
      {"face: value 4 below T", face, ok, ok, ok, 0.9 * kT, 4774, 3},
      {"face: value 2 below value 4", face, ok, 0.5 * ok, ok, ok, 186, 4775},
      {"surface: value 1 below T/2", m_.id(surface), 0.4 * kT, ok, ok, ok, 4773, 2},
      {"surface: value 2 below T", m_.id(surface), ok, 0.9 * kT, ok, ok, 186, 4775},
      // Values that are no finite number fail the check of their value.
      {"face: value 3 no number", face, ok, ok, nan, ok, 4773, 1},
      {"face: value 1 infinite", face, inf, ok, ok, ok, 4773, 2},
      {"face: value 4 no number", face, ok, ok, ok, nan, 4774, 3},
      {"face: value 2 infinite", face, ok, inf, ok, ok, 186, 4775},
      {"face: value 2 no number", face, ok, nan, ok, ok, 186, 4775},
      {"surface: value 1 no number", m_.id(surface), nan, ok, ok, ok, 4773, 2},
      {"surface: value 2 infinite", m_.id(surface), ok, inf, ok, ok, 186, 4775},
      {"surface: value 2 minus infinite", m_.id(surface), ok, -inf, ok, ok, 186, 4775},
      {"another type", m_.id(line), ok, ok, ok, ok, 4772, 6},
      {"no element", 99999999, ok, ok, ok, ok, 27, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kov::test::traces().clear();
    int32_t structure = -1, status = 0;
    EXPECT_EQ(write(c.element == face ? m_.id(face) : c.element, c.v1, c.v2, c.v3, c.v4, 0, &structure, &status), 1);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(structure, 0);
    EXPECT_TRUE(kov::test::traced(c.diag, "YSZBCV  "));
  }
  EXPECT_EQ(verify(), before);
}

TEST_F(StructureWriter, OnePatchSampledThreeByTwo) {
  const int32_t s = strip(m_);
  for (const int32_t normals : {0, 1}) {
    SCOPED_TRACE(normals);
    int32_t structure = 0, status = -1;
    // A step of exactly T's multiple is accepted: value 2 = 1.0.
    ASSERT_EQ(write(m_.id(s), 0.01, 1.0, 0.01, 1.0, normals, &structure, &status, 77), 0);
    EXPECT_EQ(status, 0);
    const Read r(structure);
    EXPECT_EQ(r.row(kType), 5);
    EXPECT_EQ(r.row(kIdent), 77);
    EXPECT_EQ(r.row(kPersistent), m_.id(s));
    EXPECT_EQ(r.row(kVertices), 6);
    EXPECT_EQ(r.row(kCells), 2);
    EXPECT_EQ(r.row(kBars), 7);
    EXPECT_EQ(r.row(kBarsNumbered), 7);
    EXPECT_EQ(r.row(kBlocks), 1);
    EXPECT_EQ(r.row(kNormals), normals ? 6 : 0);
    EXPECT_EQ(r.row(kNormalTable) != 0, normals == 1);
    EXPECT_EQ(r.row(kOrientation), 0);
    // Rows 1 to 4 in u (the last row backward), then the columns (the
    // first downward).
    const std::vector<std::array<int32_t, 3>> bars = {{1, 2, 0}, {2, 3, 0}, {5, 4, 0}, {6, 5, 0},
                                                      {4, 1, 0}, {2, 5, 1}, {3, 6, 0}};
    EXPECT_EQ(r.bars(), bars);
    // Vertex 5 is the middle of the far row.
    const auto verts = r.table<std::array<double, 3>>(kVertexTable, 6);
    EXPECT_EQ(verts[4], (std::array<double, 3>{1.0, 1.0, 0.0}));
    // Two grid cells: lower, right, upper, left bar; ILONG 8, chained.
    const auto cells = r.table<int32_t>(kCellTable, 32);
    EXPECT_EQ((std::vector<int32_t>(cells.begin(), cells.begin() + 4)), (std::vector<int32_t>{10 << 16, 8, 9, 1}));
    EXPECT_EQ((std::vector<int32_t>(cells.begin() + 10, cells.begin() + 15)), (std::vector<int32_t>{4, 1, 6, 3, 5}));
    EXPECT_EQ(cells[16 + 2], 0);
    EXPECT_EQ((std::vector<int32_t>(cells.begin() + 26, cells.begin() + 31)), (std::vector<int32_t>{4, 2, 7, 4, 6}));
    // One sub-block for the one patch holding both cells, its box that of
    // the strip; the box of all vertices in rows 19-24.
    const auto sub = r.table<int32_t>(kSubBlockTable, 10);
    EXPECT_EQ(sub[0], 8);
    EXPECT_EQ(sub[1], 1 | (1 << 16));
    EXPECT_EQ(sub[3], 1);
    float sbox[6];
    std::memcpy(sbox, &sub[4], sizeof sbox);
    EXPECT_NEAR(sbox[0], 0.0f, 1e-5);
    EXPECT_NEAR(sbox[1], 2.0f, 1e-5);
    EXPECT_NEAR(sbox[3], 1.0f, 1e-5);
    EXPECT_NEAR(r.box(1), 2.0f, 1e-5);
    EXPECT_NEAR(r.box(3), 1.0f, 1e-5);
    if (normals) {
      const auto n = r.table<double>(kNormalTable, 18);
      for (int k = 0; k < 6; ++k) EXPECT_NEAR(std::fabs(n[3 * k + 2]), 1.0, 1e-12);
    }
    yszend(&structure, &status);
    EXPECT_EQ(structure, 0);
  }
  EXPECT_TRUE(verify().empty());
}

TEST_F(StructureWriter, EachPatchOfTheGridIsOneSubBlock) {
  // Six unit patches, 3 x 2, each sampled 2 x 2: a grid of 4 x 3 points
  // whose six cells go one to a sub-block named by its patch.
  std::vector<kov::fx::Patch> patches;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 2; ++j)
      patches.push_back(kov::fx::flat_patch({double(i), double(j), 0}, {1, 0, 0}, {0, 1, 0}));
  const int32_t s = m_.surface(kov::fx::patchwork_record(3, 2, patches));
  int32_t structure = 0, status = -1;
  ASSERT_EQ(write(m_.id(s), 0.01, 1.0, 0.01, 1.0, 0, &structure, &status), 0);
  const Read r(structure);
  EXPECT_EQ(r.row(kVertices), 12);
  EXPECT_EQ(r.row(kCells), 6);
  EXPECT_EQ(r.row(kBars), 17);
  const auto subs = r.table<std::array<int32_t, 10>>(kSubBlockTable, 6);
  const auto cells = r.table<int32_t>(kCellTable, 96);
  const auto uv = r.table<std::array<int32_t, 6>>(kParamTable, 12);
  const auto bars = r.bars();
  std::set<int32_t> named;
  for (const auto& sb : subs) {
    EXPECT_EQ(sb[0], 8);
    named.insert(sb[1]);
    // One cell, whose lower bar starts on the patch the sub-block names
    // (or on the border it shares with the patch before).
    const int32_t a = sb[3];
    ASSERT_GE(a, 1);
    EXPECT_EQ(cells[2 * static_cast<std::size_t>(a - 1) + 2], 0);
    const int32_t lower = cells[2 * static_cast<std::size_t>(a - 1) + 11];
    const auto& p = uv[static_cast<std::size_t>(bars[static_cast<std::size_t>(lower - 1)][0] - 1)];
    const int32_t iu = p[4] & 0xffff, iv = (p[4] >> 16) & 0xffff;
    EXPECT_TRUE(iu == (sb[1] & 0xffff) || iu + 1 == (sb[1] & 0xffff));
    EXPECT_TRUE(iv == ((sb[1] >> 16) & 0xffff) || iv + 1 == ((sb[1] >> 16) & 0xffff));
  }
  EXPECT_EQ(named.size(), 6u);
  yszend(&structure, &status);
  EXPECT_TRUE(verify().empty());
}

TEST_F(StructureWriter, CollapsedSideIsMergedAway) {
  // The far row is one point: its bar goes, its two vertices become one,
  // the bars after it move down by one, and the upper cell is left a
  // triangle; the lower keeps its four bars.
  const int32_t s = pole(m_);
  int32_t structure = 0, status = -1;
  ASSERT_EQ(write(m_.id(s), 0.01, 1.2, 0.01, 1.2, 1, &structure, &status), 0);
  const Read r(structure);
  EXPECT_EQ(r.row(kVertices), 5);
  EXPECT_EQ(r.row(kBars), 6);
  EXPECT_EQ(r.row(kBarsNumbered), 6);
  EXPECT_EQ(r.row(kNormals), 5);
  const std::vector<std::array<int32_t, 3>> bars = {{1, 2, 0}, {3, 4, 1}, {3, 1, 0}, {5, 3, 0}, {2, 4, 0}, {4, 5, 0}};
  EXPECT_EQ(r.bars(), bars);
  const auto cells = r.table<int32_t>(kCellTable, 32);
  EXPECT_EQ(cells[1], 8);
  EXPECT_EQ((std::vector<int32_t>(cells.begin() + 10, cells.begin() + 15)), (std::vector<int32_t>{4, 1, 5, 2, 3}));
  // ILONG 5 + (1 + 3 + 1) / 2 = 7.
  EXPECT_EQ(cells[16 + 1], 7);
  EXPECT_EQ((std::vector<int32_t>(cells.begin() + 26, cells.begin() + 30)), (std::vector<int32_t>{3, 2, 6, 4}));
  yszend(&structure, &status);
  EXPECT_TRUE(verify().empty());
}

TEST_F(StructureWriter, PlaneFaceWithAHoleIsOneCellOfTwoDomains) {
  const int32_t face =
      kov::test::plane_face(m_, {{{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {{1, 1}, {1, 3}, {3, 3}, {3, 1}}});
  const std::vector<std::string> before = verify();
  for (const int32_t normals : {0, 1}) {
    SCOPED_TRACE(normals);
    int32_t structure = 0, status = -1;
    ASSERT_EQ(write(m_.id(face), 0.01, 1.0, 0.01, 1.0, normals, &structure, &status), 0);
    EXPECT_EQ(status, 0);
    const Read r(structure);
    // Straight edges keep only their ends: 8 vertices and 8 bars.
    EXPECT_EQ(r.row(kVertices), 8);
    EXPECT_EQ(r.row(kBars), 8);
    EXPECT_EQ(r.row(kCells), 1);
    EXPECT_EQ(r.row(kContours), 1);
    EXPECT_EQ(r.row(kNormals), normals ? 8 : 0);
    const auto cell = r.table<int32_t>(kCellTable, 20);
    // NDOM 2; ILONG 5 + (2 count words + 8 bars + 1) / 2.
    EXPECT_EQ(cell[3], 2);
    EXPECT_EQ(cell[1], 10);
    EXPECT_EQ((std::vector<int32_t>(cell.begin() + 10, cell.begin() + 20)),
              (std::vector<int32_t>{4, 1, 2, 3, 4, 4, 5, 6, 7, 8}));
    // The outer loop closes on its first vertex; the contour bars are
    // border bars.
    const auto b = r.bars();
    EXPECT_EQ(b[3], (std::array<int32_t, 3>{4, 1, 0}));
    EXPECT_EQ(b[7], (std::array<int32_t, 3>{8, 5, 0}));
    // Contour points carry their edge's place in the face's edge list.
    const auto uv = r.table<std::array<int32_t, 6>>(kParamTable, 8);
    EXPECT_EQ(uv[5][5], 6);
    const auto block = r.table<int32_t>(kBlockTable, 10);
    EXPECT_EQ(block[0], 7);
    if (normals) {
      const auto n = r.table<double>(kNormalTable, 24);
      for (int k = 0; k < 8; ++k) EXPECT_EQ(n[3 * k + 2], 1.0);
    }
    yszend(&structure, &status);
  }
  EXPECT_EQ(verify(), before);
}

// How often a routine reported the "ICOD =" trace of `step` with `name`.
int icod_reports(int32_t step, const char* name) {
  char text[31];
  std::snprintf(text, sizeof text, "ICOD =%12d( %.8s);", step, name);
  int n = 0;
  for (const auto& t : kov::test::traces()) n += t.second == text ? 1 : 0;
  return n;
}

TEST_F(StructureWriter, NormalsRefusedFailTheWriterOnceAtTheirStep) {
  // The vertex normals are refused (the test's seam answers 36 for the
  // builder's next normal computation): the surface case fails at its
  // step 13, the plane face at step 9 of the face case, each reported
  // once, and no structure is left.
  const int32_t face = kov::test::plane_face(m_, {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}});
  const int32_t surface = strip(m_);
  const std::vector<std::string> before = verify();
  struct Case {
    const char* name;
    int32_t element;
    int32_t writer_step;        // reported by the writer with its name
    int32_t face_step;          // the face case's "ICOD =" step, 0 for none
  };
  const Case cases[] = {{"surface", m_.id(surface), 13, 0}, {"plane face", m_.id(face), 7, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kov::test::traces().clear();
    kov::msf::testing::refuse_normals_once(36);
    int32_t structure = -1, status = 0;
    EXPECT_EQ(write(c.element, 0.01, 1.0, 0.01, 1.0, 1, &structure, &status), 1);
    kov::msf::testing::refuse_normals_once(0);
    EXPECT_EQ(status, 36);
    EXPECT_EQ(structure, 0);
    EXPECT_TRUE(kov::test::traced(c.writer_step, "YSZBCV  ")) << kov::test::trace_dump();
    if (c.face_step != 0) {
      EXPECT_EQ(icod_reports(c.face_step, "YSZFCV  "), 1) << kov::test::trace_dump();
      int face_reports = 0;
      for (const auto& t : kov::test::traces()) face_reports += t.second.find("YSZFCV") != std::string::npos ? 1 : 0;
      EXPECT_EQ(face_reports, 1) << kov::test::trace_dump();
    }
  }
  EXPECT_EQ(verify(), before);
}

TEST_F(StructureWriter, ANormalThatCannotBeEvaluatedFailsTheWriterAndKeepsNoTable) {
  // A patch whose two directions are one (x = u + v): no normal anywhere on
  // it, so the vertex normals fail with 4710 at the surface case's step 13,
  // and the normal table begun for them goes with the structure.
  const int32_t s =
      m_.surface(kov::fx::patchwork_record(1, 1, {kov::fx::flat_patch({0, 0, 0}, {1, 0, 0}, {1, 0, 0})}));
  const int before = kov::test::pool_blocks(1);
  int32_t structure = -1, status = 0;
  EXPECT_EQ(write(m_.id(s), 0.01, 1.0, 0.01, 1.0, 1, &structure, &status), 1);
  EXPECT_EQ(status, 4710);
  EXPECT_EQ(structure, 0);
  EXPECT_TRUE(kov::test::traced(13, "YSZBCV  ")) << kov::test::trace_dump();
  EXPECT_EQ(kov::test::pool_blocks(1), before);
}

TEST_F(StructureWriter, APatchWhosePointsCannotBeCountedFailsTheSampling) {
  // The box of the strip's one patch with a local start that is no number:
  // the patch's point counts are refused, which the division reports as
  // "YSZNDI;" with its step 4, the sampling at its step 5; nothing is kept.
  const int32_t s = strip(m_);
  int32_t box[12] = {1, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0};
  const double nan = std::nan(""), one = 1.0;
  std::memcpy(&box[2], &nan, 8);
  std::memcpy(&box[8], &one, 8);
  std::memcpy(&box[10], &one, 8);
  const double values[2] = {0.01, 1.0};
  int32_t division = -1, structure = -1, status = 0;
  const int before = kov::test::pool_blocks(1);
  EXPECT_EQ(kov::msf::testing::sample_box(m_.id(s), box, values, &division, &structure, &status), 1);
  EXPECT_NE(status, 0);
  EXPECT_EQ(division, 0);
  EXPECT_EQ(structure, 0);
  EXPECT_TRUE(kov::test::traced(4, "YSZNDI;")) << kov::test::trace_dump();
  EXPECT_EQ(icod_reports(5, "YSZFON  "), 1) << kov::test::trace_dump();
  EXPECT_EQ(kov::test::pool_blocks(1), before);
}

TEST_F(StructureWriter, BoxesRefuseACellOrContourListThatIsEmptyOrRunsPastItsRecord) {
  // A finished structure with one of its lists damaged: the first domain
  // of the first cell (word 11 of the cell table), or the first bar list of
  // the first contour piece (word 11 of the piece at address 12). No bars:
  // the loop geometry's 4772; more bars than the record or the structure
  // holds: 4776; both at the step of that list's box.
  const int32_t face = kov::test::plane_face(m_, {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}});
  const int32_t surface = strip(m_);
  struct Case {
    const char* name;
    int32_t element;
    int row;
    int32_t address;  // of the record whose word 11 is damaged
    int32_t count;
    int32_t status;
    int32_t step;
    const char* routine;
  };
  const Case cases[] = {
      {"grid cell without bars", m_.id(surface), kCellTable, 1, 0, 4772, 3, "YSZBLV  "},
      {"grid cell past its record", m_.id(surface), kCellTable, 1, 7, 4776, 3, "YSZBLV  "},
      {"contour piece without bars", m_.id(face), kContourTable, 12, 0, 4772, 6, "YSZBLC  "},
      {"contour piece past the bars", m_.id(face), kContourTable, 12, 1000, 4776, 6, "YSZBLC  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int32_t structure = 0, status = -1;
    ASSERT_EQ(write(c.element, 0.01, 1.0, 0.01, 1.0, 0, &structure, &status), 0);
    int32_t table = Read(structure).row(c.row);
    const int32_t element = c.address + 5, one = 1;  // words 11 and 12
    int32_t words[2] = {};
    ASSERT_EQ(yutrea(&table, &element, &one, words, &status), 0);
    words[0] = c.count;
    ASSERT_EQ(yutwri(&table, &element, &one, words, &status), 0);
    kov::test::traces().clear();
    EXPECT_EQ(kov::msf::testing::structure_boxes(structure, &status), 1);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(icod_reports(c.step, c.routine), 1) << kov::test::trace_dump();
    yszend(&structure, &status);
  }
}

TEST(BarLoop, VerticesPointsAndNormalOfAClosedLoop) {
  Model m;
  m.tolerance_set({kT, kT, 1.0e6});
  // A unit square of four bars, the third one reversed.
  const int32_t bars[12] = {1, 2, 0, 2, 3, 0, 4, 3, 0, 4, 1, 0};
  const double verts[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
  const int32_t list[4] = {1, 2, 3, 4};
  const int32_t four = 4;
  int32_t numbers[6] = {}, status = -1;
  double points[18] = {};
  const int32_t closed = 3;
  ASSERT_EQ(yszmas(&closed, &four, list, bars, verts, numbers, points, &status), 0);
  EXPECT_EQ((std::vector<double>(points, points + 3)), (std::vector<double>(points + 12, points + 15)));
  EXPECT_EQ((std::vector<double>(points + 6, points + 9)), (std::vector<double>{1, 1, 0}));
  const int32_t numbered = 2;
  ASSERT_EQ(yszmas(&numbered, &four, list, bars, verts, numbers, points, &status), 0);
  EXPECT_EQ((std::vector<int32_t>(numbers, numbers + 5)), (std::vector<int32_t>{1, 2, 3, 4, 1}));
  // Mean plane with the convexity test: +z, convex.
  const int32_t plane = 121;
  numbers[0] = -1;
  ASSERT_EQ(yszmas(&plane, &four, list, bars, verts, numbers, points, &status), 0);
  EXPECT_EQ(numbers[0], 1);
  EXPECT_NEAR(points[14], 1.0, 1e-12);
  struct Case {
    const char* name;
    int32_t count;
    int32_t list[4];
    int32_t status;
  };
  // A list that does not join up: from a vertex that is not a bar's
  // NUSOM1, the bar is taken from its NUSOM2 (written) to its NUSOM1.
  const int32_t apart_bars[6] = {1, 2, 0, 4, 3, 0};
  const int32_t apart[2] = {1, 2}, two = 2;
  ASSERT_EQ(yszmas(&numbered, &two, apart, apart_bars, verts, numbers, points, &status), 0);
  EXPECT_EQ((std::vector<int32_t>(numbers, numbers + 3)), (std::vector<int32_t>{1, 3, 4}));
  // The heap refusing the loop's room: 36, no exception.
  kov::testing::heap_fails_after(0);
  int32_t refused = -1;
  EXPECT_NO_THROW(refused = yszmas(&closed, &four, list, bars, verts, numbers, points, &status));
  kov::testing::heap_fails_after(-1);
  EXPECT_EQ(refused, 1);
  EXPECT_EQ(status, 36);
  for (const Case& c : {Case{"no bar", 0, {1, 2, 3, 4}, 4772}, Case{"a bar number 0", 4, {1, 2, 0, 4}, 4776}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(yszmas(&closed, &c.count, c.list, bars, verts, numbers, points, &status), 1);
    EXPECT_EQ(status, c.status);
  }
}

}  // namespace
