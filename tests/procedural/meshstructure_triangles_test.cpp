// Triangle output of one face's mesh structure: fans around vertices of
// more than six edges, strips, separate triangles, the one-group mode, and
// the numbering of a second face appended to the same tables, and the heap
// running out at any of its requests.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <cstdio>
#include <map>
#include <set>
#include <vector>

#include "kov/lxsyscomd.h"
#include "kov/meshheader.h"
#include "kovfixtures.h"
#include "kovheap_testing.h"
#include "kovlxsystem.h"
#include "kovlxsystem_tables.h"
#include "kovmeshstructure.h"
#define KOV_TRACEHOOK_READER
#include "tracehook.h"
#undef KOV_TRACEHOOK_READER

using namespace kov::mesh;

namespace {

using Cell = std::vector<int32_t>;  // a cell's vertices in turning order

// A mesh structure of one block and one sub-block whose cells are the
// given polygons over `n` vertices; bars are made once per vertex pair.
int32_t structure_of(int32_t n, const std::vector<Cell>& cells, bool normals = true) {
  std::map<std::pair<int32_t, int32_t>, int32_t> bar_of;
  std::vector<std::array<int32_t, 3>> bars;
  std::vector<int32_t> words;
  for (std::size_t c = 0; c < cells.size(); ++c) {
    const Cell& p = cells[c];
    std::vector<int32_t> rec(10, 0);
    rec[0] = 0;
    rec[3] = 1;
    rec.push_back(static_cast<int32_t>(p.size()));
    for (std::size_t k = 0; k < p.size(); ++k) {
      const int32_t a = p[k], b = p[(k + 1) % p.size()];
      const auto key = std::minmax(a, b);
      auto it = bar_of.find(key);
      if (it == bar_of.end()) {
        bars.push_back({a, b, 0});
        it = bar_of.emplace(key, static_cast<int32_t>(bars.size())).first;
      }
      rec.push_back(it->second);
    }
    if (rec.size() % 2) rec.push_back(0);
    rec[1] = static_cast<int32_t>(rec.size() / 2);
    const int32_t at = static_cast<int32_t>(words.size() / 2) + 1;
    rec[2] = c + 1 < cells.size() ? at + rec[1] : 0;
    words.insert(words.end(), rec.begin(), rec.end());
  }
  int32_t st = 0, header = 0;
  const int32_t four = 4, rows = kHeaderRows, one = 1, forty = 40;
  EXPECT_EQ(yutinis(&four, &rows, &header, &st), 0);
  std::vector<int32_t> h(kHeaderRows, 0);
  auto table = [&](int32_t length, int32_t count, const void* from) {
    int32_t t = 0;
    const int32_t cap = std::max(count, 1);
    EXPECT_EQ(yutini(&length, &cap, &t, &st), 0);
    if (count > 0) {
      EXPECT_EQ(yutwri(&t, &one, &count, from, &st), 0);
    }
    return t;
  };
  std::vector<double> v(3 * static_cast<std::size_t>(n)), nrm(3 * static_cast<std::size_t>(n), 0.0);
  for (int32_t k = 0; k < n; ++k) v[3 * k] = k + 1, nrm[3 * k + 2] = 1.0;
  h[kVertices - 1] = n;
  h[kCells - 1] = static_cast<int32_t>(cells.size());
  h[kBars - 1] = h[kBarsNumbered - 1] = static_cast<int32_t>(bars.size());
  h[kBlocks - 1] = 1;
  h[kVertexTable - 1] = table(24, n, v.data());
  if (normals) h[kNormalTable - 1] = table(8, 3 * n, nrm.data());
  h[kBarTable - 1] = table(12, static_cast<int32_t>(bars.size()), bars.data());
  h[kCellTable - 1] = table(8, static_cast<int32_t>(words.size() / 2), words.data());
  for (int r : {kBlockTable, kSubBlockTable}) {
    int32_t t = 0;
    EXPECT_EQ(yutinis(&forty, &one, &t, &st), 0);
    const int32_t rec[10] = {r == kBlockTable ? 6 : 8, 1, 0, 1, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(yutwri(&t, &one, &one, rec, &st), 0);
    h[r - 1] = t;
  }
  EXPECT_EQ(yutwri(&header, &one, &rows, h.data(), &st), 0);
  return header;
}

// The caller's three tables and the groups written into them.
struct Output {
  int32_t p[5] = {0, 0, 0, 0, 3}, n[5] = {0, 0, 0, 0, 3}, t[5] = {0, 0, 0, 0, 2};
  ~Output() {
    for (int32_t* h : {&p[0], &n[0], &t[0]})
      if (*h) detes(h);
  }
  int32_t* tri() const { return reinterpret_cast<int32_t*>(utili3) + (t[1] - 1); }
  int32_t run(int32_t structure, int32_t mode, int32_t* status) {
    const uint8_t flag = 1;
    const float colour[3] = {0.5f, 0.25f, 1.0f};
    return yszfan(&flag, colour, &structure, &mode, utili1, p, utili2, n, reinterpret_cast<int32_t*>(utili3), t,
                  status);
  }
  // Groups as (kind, vertex numbers...).
  std::vector<std::vector<int32_t>> groups() const {
    std::vector<std::vector<int32_t>> out;
    for (int32_t at = 0; at + 6 <= t[3];) {
      const int32_t* g = tri() + at;
      EXPECT_EQ(g[0], -1);
      float c[3];
      std::memcpy(c, g + 1, sizeof c);
      EXPECT_EQ(c[1], 0.25f);
      std::vector<int32_t> one{g[4]};
      one.insert(one.end(), g + 6, g + 6 + g[5]);
      out.push_back(one);
      at += 6 + g[5];
    }
    return out;
  }
};

class TriangleGroups : public ::testing::Test {
 protected:
  void SetUp() override {
    int32_t st = 0;
    yszyui(&st);
  }
  void TearDown() override {
    int32_t st = 0;
    yszyuf(&st);
  }
};

TEST_F(TriangleGroups, FansStripsAndSeparateTriangles) {
  const std::vector<Cell> fan7 = {{1, 2, 3}, {1, 3, 4}, {1, 4, 5}, {1, 5, 6}, {1, 6, 7}, {1, 7, 8}, {1, 8, 2}};
  struct Case {
    const char* name;
    int32_t vertices;
    std::vector<Cell> cells;
    int32_t mode;
    std::vector<std::vector<int32_t>> groups;
  };
  const Case cases[] = {
      {"one triangle", 3, {{1, 2, 3}}, 0, {{2, 1, 2, 3}}},
      {"two triangles on one bar: a strip", 4, {{1, 2, 3}, {3, 2, 4}}, 0, {{1, 1, 2, 3, 4}}},
      {"the same in one group", 4, {{1, 2, 3}, {3, 2, 4}}, 1, {{2, 1, 2, 3, 3, 2, 4}}},
      {"an inner vertex of seven edges: a fan closing on its first rim vertex", 8, fan7, 0,
       {{3, 1, 8, 2, 3, 4, 5, 6, 7, 8}}},
      {"a chain walked longer backward: the strip starts in the second triangle, the first comes out alone", 6,
       {{1, 2, 3}, {1, 3, 4}, {4, 3, 5}, {4, 5, 6}}, 0, {{1, 1, 3, 4, 5, 6}, {2, 1, 2, 3}}},
      {"a closed group without a border: separate triangles", 4, {{1, 2, 3}, {1, 3, 4}, {1, 4, 2}, {2, 4, 3}}, 0,
       {{2, 1, 2, 3, 1, 3, 4, 1, 4, 2, 2, 4, 3}}},
      {"a quadrilateral cell gives no group", 4, {{1, 2, 3, 4}}, 0, {}},
      {"no triangle in one group: an empty group", 4, {{1, 2, 3, 4}}, 1, {{2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Output out;
    int32_t status = -1;
    const int32_t s = structure_of(c.vertices, c.cells);
    ASSERT_EQ(out.run(s, c.mode, &status), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out.groups(), c.groups);
    // Every vertex and its normal are appended, triangles or not.
    EXPECT_EQ(out.p[3], 3 * c.vertices);
    EXPECT_EQ(out.n[3], 3 * c.vertices);
    EXPECT_EQ(utili1[out.p[1] - 1 + 3], 2.0);
  }
}

TEST_F(TriangleGroups, AHeapThatRunsOutAnswers36AtTheTableItRefused) {
  // A fan of seven triangles and a strip beside it, run with the heap
  // refusing each of its requests in turn: the same groups as a whole run,
  // or 36 at the step of the table refused (12 the room of a triangle's
  // loop geometry, 15 the triangle scratch, 16 the item list, 17 the
  // half-edge table, which reports itself first), and no exception out of
  // the routine.
  const std::vector<Cell> cells = {{1, 2, 3}, {1, 3, 4}, {1, 4, 5}, {1, 5, 6}, {1, 6, 7},
                                   {1, 7, 8}, {1, 8, 2}, {3, 2, 9}, {3, 9, 10}};
  std::vector<std::vector<int32_t>> whole;
  long served = 0;
  {
    Output out;
    int32_t status = -1;
    const int32_t s = structure_of(10, cells);
    kov::testing::heap_fails_after(-1);
    ASSERT_EQ(out.run(s, 0, &status), 0);
    served = kov::testing::heap_fails_after(-1);
    whole = out.groups();
  }
  ASSERT_GT(served, 0);
  std::set<int32_t> steps;
  for (long k = 0; k < served; ++k) {
    SCOPED_TRACE(k);
    Output out;
    int32_t status = -1;
    const int32_t s = structure_of(10, cells);
    kov::test::traces().clear();
    kov::testing::heap_fails_after(k);
    int32_t r = -1;
    EXPECT_NO_THROW(r = out.run(s, 0, &status));
    kov::testing::heap_fails_after(-1);
    if (r == 0) {
      EXPECT_EQ(out.groups(), whole);
      continue;
    }
    EXPECT_EQ(status, 36);
    int32_t step = 0;
    for (const auto& t : kov::test::traces())
      for (int32_t c : {12, 15, 16, 17}) {
        char text[31];
        std::snprintf(text, sizeof text, "ICOD =%12d( YSYFAN  );", c);
        if (t.second == text) step = c;
      }
    EXPECT_NE(step, 0) << kov::test::trace_dump();
    steps.insert(step);
    if (step == 17) {
      EXPECT_TRUE(kov::test::traced(36, "YSZEXT  ")) << kov::test::trace_dump();
    }
  }
  // Each of them was refused at some request.
  EXPECT_EQ(steps, (std::set<int32_t>{12, 15, 16, 17}));
}

TEST_F(TriangleGroups, ASecondFaceIsNumberedAfterTheFirst) {
  Output out;
  int32_t status = 0;
  ASSERT_EQ(out.run(structure_of(3, {{1, 2, 3}}), 0, &status), 0);
  // The first creation reserves ten times the need.
  EXPECT_EQ(out.t[2], 90);
  // No normal table: the normal table is left as it was.
  ASSERT_EQ(out.run(structure_of(4, {{1, 2, 3}, {3, 2, 4}}, false), 0, &status), 0);
  EXPECT_EQ(out.groups(), (std::vector<std::vector<int32_t>>{{2, 1, 2, 3}, {1, 4, 5, 6, 7}}));
  EXPECT_EQ(out.p[3], 21);
  EXPECT_EQ(out.n[3], 9);
}

}  // namespace

namespace {

// The triangle check reads the triangle groups and the tables they point
// into and reports nothing: whatever the tables hold (here a normal that
// disagrees with its triangle, a group longer than the words in use), the
// answer is 0 with a cleared status and every table stays as it was.
TEST(TriangleCheck, ReadsTheTrianglesAndChangesNothing) {
  const std::vector<double> points = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  const std::vector<double> normals = {0, 0, -1, 1, 0, 0, 0, 0, 0};
  // Colour flag, three colour words, kind 2 (separate triangles), count,
  // vertex numbers; then a group whose count runs past the words in use.
  const std::vector<int32_t> groups = {0, 0, 0, 0, 2, 3, 1, 2, 3, 0, 0, 0, 0, 2, 99};
  struct Case {
    const char* what;
    int32_t words;
  };
  for (const Case& c : {Case{"no triangle", 0}, Case{"one group", 9}, Case{"a group past the end", 15}}) {
    SCOPED_TRACE(c.what);
    std::vector<double> p = points, n = normals;
    std::vector<int32_t> t = groups;
    const int32_t zero = 0, np = 9, nn = 9;
    int32_t status = -1;
    EXPECT_EQ(yszvch(p.data(), &zero, &np, n.data(), &zero, &nn, t.data(), &zero, &c.words, &status), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(p, points);
    EXPECT_EQ(n, normals);
    EXPECT_EQ(t, groups);
  }
}

}  // namespace
