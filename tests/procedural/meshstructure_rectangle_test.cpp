// The discontinuity contour of a face that fills the parameter rectangle
// of its sampled surface: each edge takes the grid's border bars of the
// side it runs along; an uncovered side is marked for the bar merge; a face
// with a hole or with too many edges is refused.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kov/meshheader.h"
#include "kovfixtures.h"
#include "kovheap_testing.h"
#include "kovlxsystem_tables.h"
#include "kovmeshstructure.h"
#include "structure_tables.h"
#define KOV_TRACEHOOK_READER
#include "tracehook.h"
#undef KOV_TRACEHOOK_READER

using kov::fx::Model;
using namespace kov::mesh;

namespace {

using kov::test::rows_of;
using kov::test::table_of;

class RectangleContours : public ::testing::Test {
 protected:
  void SetUp() override {
    m_.tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 0.0, 1.0});
    int32_t st = 0;
    yszyui(&st);
    surface_ = m_.surface(kov::fx::patchwork_record(1, 1, {kov::fx::flat_patch({0, 0, 0}, {2, 0, 0}, {0, 1, 0})}));
    // The surface sampled 5 x 3 (one patch), and its division table.
    const int32_t id = m_.id(surface_), row2 = 0, normals = 0;
    const double sag = 0.01, step = 0.5;
    EXPECT_EQ(yszbcv(&id, &row2, &sag, &step, &sag, &step, &normals, &structure_, &st), 0) << st;
    const int32_t forty = 40, one = 1, first = 1;
    EXPECT_EQ(yutini(&forty, &one, &division_, &st), 0);
    int32_t record[10] = {5, 3};
    EXPECT_EQ(yutwri(&division_, &first, &one, record, &st), 0);
  }
  void TearDown() override {
    int32_t st = 0;
    yszend(&structure_, &st);
    yutend(&division_, &st);
    yszyuf(&st);
  }
  // A straight face curve on the patch from (u0, v0) to (u1, v1).
  int32_t side(double u0, double v0, double u1, double v1) {
    return m_.face_curve(surface_, kov::fx::face_curve_record({{1, 1, {u0, u1 - u0}, {v0, v1 - v0}}}),
                         kov::fx::range_record(1, 0.0, 1, 1.0));
  }
  int32_t call(int32_t face, int32_t* status) {
    const int32_t id = m_.id(face), value = 1;
    int32_t box[12] = {1, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0};
    return yszbca(&id, &value, box, &division_, &structure_, status);
  }
  Model m_;
  int32_t surface_ = 0, structure_ = 0, division_ = 0;
};

TEST_F(RectangleContours, FourEdgesAlongTheSidesTakeEveryBorderBar) {
  const int32_t face = kov::fx::curve_face(
      m_, {side(0, 0, 1, 0), side(1, 0, 1, 1), side(1, 1, 0, 1), side(0, 1, 0, 0)}, {1, 1, 1, 1});
  int32_t status = -1;
  ASSERT_EQ(call(face, &status), 0) << status;
  const std::vector<int32_t> r = rows_of(structure_);
  EXPECT_EQ(r[kContours - 1], 1);
  const auto c = table_of<int32_t>(r[kContourTable - 1]);
  // The contour: one loop of four pieces, 2 (5 + 3) - 4 = 12 bars.
  EXPECT_EQ(c[1], 1);
  EXPECT_EQ(c[2], 12);
  EXPECT_EQ(c[3], 12);
  EXPECT_EQ(c[4], 6);
  const int32_t* loop = &c[12];
  EXPECT_EQ(loop[1], 4);
  EXPECT_EQ(c[0], 6 + loop[0]);
  // The pieces in loop order: the bottom row, the last column, the top row
  // backwards, the first column downwards.
  std::vector<std::vector<int32_t>> pieces;
  for (int32_t at = 10, k = 0; k < loop[1]; ++k) {
    const int32_t* p = &loop[at];
    pieces.push_back(std::vector<int32_t>(p + 11, p + 11 + p[10]));
    at += 2 * p[0];
  }
  EXPECT_EQ(pieces, (std::vector<std::vector<int32_t>>{{1, 2, 3, 4}, {21, 22}, {12, 11, 10, 9}, {14, 13}}));
  for (const auto& b : table_of<std::array<int32_t, 3>>(r[kBarTable - 1])) EXPECT_NE(b[2], 9999);
}

TEST_F(RectangleContours, AnUncoveredSideIsMarkedAndBadLoopsAreRefused) {
  // Three edges along the sides of highest u, highest v and lowest u: the
  // side of lowest v (code 2, below the edge count) is marked 9999.
  const int32_t three =
      kov::fx::curve_face(m_, {side(1, 0, 1, 1), side(1, 1, 0, 1), side(0, 1, 0, 0)}, {1, 1, 1});
  int32_t status = -1;
  ASSERT_EQ(call(three, &status), 0) << status;
  const auto bars = table_of<std::array<int32_t, 3>>(rows_of(structure_)[kBarTable - 1]);
  for (int32_t b = 1; b <= 4; ++b) EXPECT_EQ(bars[static_cast<std::size_t>(b - 1)][2], 9999) << b;
  EXPECT_NE(bars[8][2], 9999);
  // Five edges: 23, and the structure is freed.
  const int32_t five = kov::fx::curve_face(
      m_, {side(0, 0, 0.5, 0), side(0.5, 0, 1, 0), side(1, 0, 1, 1), side(1, 1, 0, 1), side(0, 1, 0, 0)},
      {1, 1, 1, 1, 1});
  EXPECT_EQ(call(five, &status), 1);
  EXPECT_EQ(status, 23);
  EXPECT_EQ(structure_, 0);
}

TEST_F(RectangleContours, AnEndWhosePatchCannotBeReadIsReportedAtItsOwnStep) {
  // The edge's range names a second arc that its one-arc curve lacks: its
  // start is read, its end's patch is not (the geometry library's status),
  // which the side classification reports at its step 6, the steps of an
  // end coming after the three of the start.
  const int32_t good = side(0, 0, 1, 0);
  const int32_t bad = m_.face_curve(surface_, kov::fx::face_curve_record({{1, 1, {1, 0}, {0, 1}}}),
                                    kov::fx::range_record(1, 0.0, 2, 1.0));
  const int32_t edges[2] = {m_.id(good), m_.id(bad)};
  const int32_t first = 1, last = 2, by = 1, count = 2;
  int32_t sides[2] = {-1, -1}, status = 0;
  kov::test::traces().clear();
  EXPECT_EQ(ysztya(edges, &first, &last, &by, &count, sides, &status), 1);
  EXPECT_NE(status, 0);
  char text[31];
  std::snprintf(text, sizeof text, "ICOD =%12d( YSZTYA  );", 6);
  std::vector<std::string> own;
  for (const auto& t : kov::test::traces())
    if (t.second.find("YSZTYA") != std::string::npos) own.push_back(t.second);
  EXPECT_EQ(own, std::vector<std::string>{text}) << kov::test::trace_dump();
}

TEST_F(RectangleContours, AHeapThatRunsOutAnswers36AndLeavesNoStructure) {
  // The four sides' face and its side classification with the heap
  // refusing each request in turn: the whole answer, or 36 with the
  // structure freed, and no exception out of either routine.
  const int32_t face = kov::fx::curve_face(
      m_, {side(0, 0, 1, 0), side(1, 0, 1, 1), side(1, 1, 0, 1), side(0, 1, 0, 0)}, {1, 1, 1, 1});
  int32_t status = -1;
  kov::testing::heap_fails_after(-1);
  ASSERT_EQ(call(face, &status), 0) << status;
  const long served = kov::testing::heap_fails_after(-1);
  ASSERT_GT(served, 0);
  for (long k = 0; k < served; ++k) {
    SCOPED_TRACE(k);
    TearDown();
    SetUp();
    kov::testing::heap_fails_after(k);
    int32_t r = -1;
    EXPECT_NO_THROW(r = call(face, &status));
    kov::testing::heap_fails_after(-1);
    if (r == 0) {
      EXPECT_EQ(rows_of(structure_)[kContours - 1], 1);
    } else {
      EXPECT_EQ(status, 36);
      EXPECT_EQ(structure_, 0);
    }
  }
  const int32_t edges[2] = {m_.id(side(0, 0, 1, 0)), m_.id(side(1, 0, 1, 1))};
  const int32_t first = 1, last = 2, by = 1, count = 2;
  int32_t sides[2] = {-1, -1};
  kov::testing::heap_fails_after(0);
  int32_t r = -1;
  EXPECT_NO_THROW(r = ysztya(edges, &first, &last, &by, &count, sides, &status));
  kov::testing::heap_fails_after(-1);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(status, 36);
}

}  // namespace
