// Graphs in structured tables: creation, vertices and edges one by one and
// in bulk, deletions with renumbering, the walks of a vertex, verification,
// and the memory of the last graph verified, which must not outlive a table
// that is ended or resized or the emptying of the table zone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "kov/lxsyscomd.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"

namespace {

// Header words 1..8 of a graph.
std::vector<int32_t> header(int32_t g) {
  std::vector<int32_t> w(8, -99);
  int32_t one = 1, eight = 8, s = 0;
  EXPECT_EQ(yutrea(&g, &one, &eight, w.data(), &s), 0);
  return w;
}

void set_header_word(int32_t g, int32_t word, int32_t value) {
  int32_t one = 1, s = 0;
  ASSERT_EQ(yutwri(&g, &word, &one, &value, &s), 0);
}

int32_t capacity(int32_t table) {
  int32_t L = 0, C = 0, s = 0;
  EXPECT_EQ(yutinf(&table, &L, &C, &s), 0);
  return C;
}

int32_t new_graph(int32_t orientation, int32_t kind = 0, int32_t user = 77) {
  int32_t g = 0, s = -1;
  EXPECT_EQ(ygwgra(&kind, &orientation, &user, &g, &s), 0);
  EXPECT_EQ(s, 0);
  return g;
}

int32_t add_vertex(int32_t g, int32_t attribute = 0) {
  int32_t v = 0, s = -1;
  EXPECT_EQ(ygwsom(&g, &attribute, &v, &s), 0) << s;
  return v;
}

// Edge number, or minus the status.
int32_t add_edge(int32_t g, int32_t a, int32_t b, int32_t flag = 0, int32_t attribute = 0, double real = 0.0) {
  int32_t e = 0, s = 0;
  if (ygware(&g, &a, &b, &flag, &attribute, &real, &e, &s) != 0) return -s;
  return e;
}

int32_t edges(int32_t g) {
  int32_t n = -1, s = 0;
  EXPECT_EQ(ygrare(&g, &n, &s), 0) << s;
  return n;
}

int32_t vertices(int32_t g) {
  int32_t n = -1, s = 0;
  EXPECT_EQ(ygrsom(&g, &n, &s), 0) << s;
  return n;
}

// The edges of v's list, in list order.
std::vector<int32_t> list(int32_t g, int32_t v) {
  int32_t d = 0, s = 0;
  EXPECT_EQ(ygrcis(&g, &v, &d, &s), 0) << s;
  std::vector<int32_t> out;
  for (int32_t k = 1; k <= d; ++k) {
    int32_t e = 0, a = 0;
    EXPECT_EQ(ygrais(&g, &v, &k, &e, &a, &s), 0) << s;
    out.push_back(e);
  }
  return out;
}

std::vector<int32_t> sorted(std::vector<int32_t> v) {
  std::sort(v.begin(), v.end());
  return v;
}

int32_t status_of(int32_t (*routine)(const int32_t*, int32_t*), int32_t g) {
  int32_t s = 0;
  routine(&g, &s);
  return s;
}

void drop(int32_t g) {
  int32_t user = 0, s = 0;
  EXPECT_EQ(ygdgra(&g, &user, &s), 0) << s;
}

struct Edge {
  int32_t a, b, attribute;
};

// The graph holds exactly the model's edges in order, every vertex's list
// holds its incident edges (a loop once), and the lists lie in vertex order
// without overlapping.
void expect_graph(int32_t g, int32_t nv, const std::vector<Edge>& model) {
  int32_t s = 0;
  ASSERT_EQ(ygveri(&g, &s), 0) << s;
  ASSERT_EQ(vertices(g), nv);
  ASSERT_EQ(edges(g), static_cast<int32_t>(model.size()));
  std::vector<std::vector<int32_t>> expected(nv + 1);
  for (int32_t e = 1; e <= static_cast<int32_t>(model.size()); ++e) {
    const Edge& m = model[e - 1];
    int32_t v = 0, a = 0, one = 1, two = 2, attr = 0;
    ASSERT_EQ(ygrsar(&g, &e, &one, &v, &a, &s), 0);
    EXPECT_EQ(v, m.a) << "edge " << e;
    ASSERT_EQ(ygrsar(&g, &e, &two, &v, &a, &s), 0);
    EXPECT_EQ(v, m.b) << "edge " << e;
    ASSERT_EQ(ygrata(&g, &e, &attr, &s), 0);
    EXPECT_EQ(attr, m.attribute) << "edge " << e;
    expected[m.a].push_back(e);
    if (m.b != m.a) expected[m.b].push_back(e);
  }
  const std::vector<int32_t> h = header(g);
  std::vector<int32_t> rows(2 * nv);
  int32_t vt = h[5], one = 1;
  if (nv > 0) {
    ASSERT_EQ(yutrea(&vt, &one, &nv, rows.data(), &s), 0);
  }
  int32_t end = 0;
  for (int32_t v = 1; v <= nv; ++v) {
    const std::vector<int32_t> got = list(g, v);
    EXPECT_EQ(sorted(got), sorted(expected[v])) << "vertex " << v;
    EXPECT_GT(rows[2 * (v - 1)], end) << "vertex " << v;
    end = rows[2 * (v - 1)] + static_cast<int32_t>(got.size());
  }
  if (nv > 0) {
    EXPECT_LE(end, capacity(h[6]));
  }
}

TEST(Graphs, NewGraphGetsItsTablesOnDemand) {
  int32_t g = new_graph(0, 0, 4242);
  EXPECT_EQ(header(g), (std::vector<int32_t>{0, 0, 0, 0, 0, 0, 0, 4242}));
  EXPECT_EQ(edges(g), 0);
  EXPECT_EQ(vertices(g), 0);
  EXPECT_EQ(add_vertex(g, 5), 1);
  std::vector<int32_t> h = header(g);
  EXPECT_EQ(h[4], 1);
  EXPECT_EQ(capacity(h[5]), 100);
  EXPECT_EQ(capacity(h[6]), 100);
  EXPECT_EQ(h[3], 0);
  EXPECT_EQ(add_vertex(g), 2);
  EXPECT_EQ(add_edge(g, 1, 2, 0, 9, 2.5), 1);
  h = header(g);
  EXPECT_EQ(capacity(h[3]), 10);
  // Edge row: ends, flag, attribute, then the real.
  int32_t row[6], et = h[3], one = 1, s = 0;
  ASSERT_EQ(yutrea(&et, &one, &one, row, &s), 0);
  double real = 0;
  std::memcpy(&real, row + 4, 8);
  EXPECT_EQ(row[0], 1);
  EXPECT_EQ(row[1], 2);
  EXPECT_EQ(row[3], 9);
  EXPECT_EQ(real, 2.5);
  int32_t user = 0;
  ASSERT_EQ(ygdgra(&g, &user, &s), 0);
  EXPECT_EQ(user, 4242);
  // Every table of the graph is gone.
  EXPECT_EQ(status_of(ygveri, g), 4751);
  int32_t L = 0, C = 0;
  for (int32_t t : {h[3], h[5], h[6]}) EXPECT_EQ(yutinf(&t, &L, &C, &s), 1);
}

TEST(Graphs, KindAndOrientationArguments) {
  int32_t kind = 2, orientation = 0, user = 0, g = 5, s = 0;
  EXPECT_EQ(ygwgra(&kind, &orientation, &user, &g, &s), 1);
  EXPECT_EQ(s, 4763);
  kind = 0;
  orientation = 2;
  EXPECT_EQ(ygwgra(&kind, &orientation, &user, &g, &s), 1);
  EXPECT_EQ(s, 4764);

  // A graph of kind 1 is made, then refused everywhere.
  g = new_graph(0, 1);
  EXPECT_EQ(status_of(ygveri, g), 4763);
  EXPECT_EQ(status_of(vfygra, g), 4763);
  int32_t v = 0, n = 0, attribute = 0;
  EXPECT_EQ(ygwsom(&g, &attribute, &v, &s), 1);
  EXPECT_EQ(s, 4763);
  EXPECT_EQ(ygrare(&g, &n, &s), 1);
  EXPECT_EQ(s, 4763);
  EXPECT_EQ(ygrsom(&g, &n, &s), 1);
  EXPECT_EQ(s, 4763);
  EXPECT_EQ(ygdgra(&g, &user, &s), 1);
  EXPECT_EQ(s, 4763);
  int32_t t = g;
  yutend(&t, &s);
}

TEST(Graphs, PathOfThreeVertices) {
  int32_t g = new_graph(0);
  for (int32_t a : {10, 20, 30}) add_vertex(g, a);
  ASSERT_EQ(add_edge(g, 1, 2, 0, 100), 1);
  ASSERT_EQ(add_edge(g, 2, 3, 0, 200), 2);
  EXPECT_EQ(list(g, 2), (std::vector<int32_t>{1, 2}));
  int32_t v = 2, k = 1, nb = 0, a = 0, s = 0;
  ASSERT_EQ(ygrsvs(&g, &v, &k, &nb, &a, &s), 0);
  EXPECT_EQ(nb, 1);
  EXPECT_EQ(a, 10);
  k = 2;
  ASSERT_EQ(ygrsvs(&g, &v, &k, &nb, &a, &s), 0);
  EXPECT_EQ(nb, 3);
  EXPECT_EQ(a, 30);
  k = 3;
  EXPECT_EQ(ygrsvs(&g, &v, &k, &nb, &a, &s), 1);
  EXPECT_EQ(s, 4759);
  int32_t e = 0;
  EXPECT_EQ(ygrais(&g, &v, &k, &e, &a, &s), 1);
  EXPECT_EQ(s, 4754);
  k = 1;
  ASSERT_EQ(ygrais(&g, &v, &k, &e, &a, &s), 0);
  EXPECT_EQ(e, 1);
  EXPECT_EQ(a, 100);

  // Ends, other ends, attributes.
  e = 2;
  int32_t end = 2;
  ASSERT_EQ(ygrsar(&g, &e, &end, &nb, &a, &s), 0);
  EXPECT_EQ(nb, 3);
  EXPECT_EQ(a, 30);
  end = 3;
  EXPECT_EQ(ygrsar(&g, &e, &end, &nb, &a, &s), 1);
  EXPECT_EQ(s, 4757);
  v = 1;
  EXPECT_EQ(ygrsas(&g, &e, &v, &nb, &a, &s), 1);
  EXPECT_EQ(s, 4760);
  v = 3;
  ASSERT_EQ(ygrsas(&g, &e, &v, &nb, &a, &s), 0);
  EXPECT_EQ(nb, 2);
  EXPECT_EQ(a, 20);
  int32_t attribute = 555;
  ASSERT_EQ(ygwata(&g, &e, &attribute, &s), 0);
  ASSERT_EQ(ygrata(&g, &e, &a, &s), 0);
  EXPECT_EQ(a, 555);
  ASSERT_EQ(ygwats(&g, &v, &attribute, &s), 0);
  ASSERT_EQ(ygrats(&g, &v, &a, &s), 0);
  EXPECT_EQ(a, 555);

  // Numbers outside the graph. The vertex attribute routines answer 4757 for
  // a vertex above NV; a vertex below 1 names no row of the vertex table,
  // which cannot be read (4758 reading, 4752 writing).
  struct Case {
    int32_t edge, vertex, status_edge, status_vertex, status_read, status_write;
  } cases[] = {{0, 0, 4753, 4757, 4758, 4752}, {3, 4, 4753, 4757, 4757, 4757}, {-1, -1, 4753, 4757, 4758, 4752}};
  for (const Case& c : cases) {
    EXPECT_EQ(ygrata(&g, &c.edge, &a, &s), 1);
    EXPECT_EQ(s, c.status_edge);
    EXPECT_EQ(ygwata(&g, &c.edge, &a, &s), 1);
    EXPECT_EQ(s, c.status_edge);
    EXPECT_EQ(ygrats(&g, &c.vertex, &a, &s), 1);
    EXPECT_EQ(s, c.status_read) << c.vertex;
    EXPECT_EQ(ygwats(&g, &c.vertex, &a, &s), 1);
    EXPECT_EQ(s, c.status_write) << c.vertex;
    EXPECT_EQ(ygrcis(&g, &c.vertex, &a, &s), 1);
    EXPECT_EQ(s, c.status_vertex);
  }
  drop(g);
}

TEST(Graphs, RefusedEdges) {
  int32_t g = new_graph(1);
  EXPECT_EQ(add_edge(g, 1, 1), -4752);  // no vertex yet
  add_vertex(g);
  add_vertex(g);
  EXPECT_EQ(add_edge(g, 0, 1), -4757);
  EXPECT_EQ(add_edge(g, 1, 3), -4757);
  EXPECT_EQ(add_edge(g, 1, 2, 2), -4764);
  // A loop is listed once.
  ASSERT_EQ(add_edge(g, 2, 2, 1), 1);
  EXPECT_EQ(list(g, 2), (std::vector<int32_t>{1}));
  EXPECT_EQ(edges(g), 1);

  int32_t count = 1, s = 0;
  const int32_t loop[] = {1, 1}, data[] = {0, 0};
  EXPECT_EQ(ygwgr0(&g, &count, loop, data, &s), 1);
  EXPECT_EQ(s, 4766);
  const int32_t far[] = {1, 3};
  EXPECT_EQ(ygwgr0(&g, &count, far, data, &s), 1);
  EXPECT_EQ(s, 4757);
  count = 0;
  EXPECT_EQ(ygwgr0(&g, &count, far, data, &s), 1);
  EXPECT_EQ(s, 4765);
  expect_graph(g, 2, {{2, 2, 0}});
  drop(g);

  // Bulk edges need the vertex table.
  g = new_graph(0);
  count = 1;
  EXPECT_EQ(ygwgr0(&g, &count, far, data, &s), 1);
  EXPECT_EQ(s, 4752);
  drop(g);
}

// Walks of vertex 1 in a graph of orientation 0 or 1 with edges
// 1: (1, 2) flag 0, 2: (3, 1) flag 1, 3: (1, 4) flag 1, 4: (5, 1) flag 0.
TEST(Graphs, WalksFollowTheOrientation) {
  struct Case {
    int32_t orientation;
    int32_t (*routine)(const int32_t*, const int32_t*, const int32_t*, int32_t*, int32_t*, int32_t*);
    int32_t vertex;
    std::vector<int32_t> edges;
    int32_t range;
  };
  const Case cases[] = {
      {0, ygraoe, 1, {1, 3}, 4756}, {0, ygraoi, 1, {2, 4}, 4755}, {0, ygraie, 1, {1, 3}, 4756},
      {1, ygraoe, 1, {3}, 4756},    {1, ygraoi, 1, {2}, 4755},    {1, ygraie, 1, {1, 3, 4}, 4756},
      {1, ygraie, 2, {1}, 4756},    {1, ygraoe, 2, {}, 4756},     {1, ygraoi, 2, {}, 4755},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.orientation * 100 + c.vertex * 10 + static_cast<int>(c.edges.size()));
    int32_t g = new_graph(c.orientation);
    for (int i = 0; i < 5; ++i) add_vertex(g);
    add_edge(g, 1, 2, 0, 11);
    add_edge(g, 3, 1, 1, 12);
    add_edge(g, 1, 4, 1, 13);
    add_edge(g, 5, 1, 0, 14);
    std::vector<int32_t> got;
    int32_t e = 0, a = 0, s = 0, k = 1;
    for (; c.routine(&g, &c.vertex, &k, &e, &a, &s) == 0; ++k) {
      EXPECT_EQ(a, 10 + e);
      got.push_back(e);
    }
    EXPECT_EQ(sorted(got), c.edges);
    EXPECT_EQ(s, c.range);
    k = 0;
    EXPECT_EQ(c.routine(&g, &c.vertex, &k, &e, &a, &s), 1);
    EXPECT_EQ(s, c.range);
    if (c.routine == ygraie) {
      int32_t n = -1;
      ASSERT_EQ(ygrces(&g, &c.vertex, &n, &s), 0);
      EXPECT_EQ(n, static_cast<int32_t>(c.edges.size()));
    }
    drop(g);
  }
  // Without edges every walk answers 4754.
  int32_t g = new_graph(0);
  add_vertex(g);
  int32_t v = 1, k = 1, e = 0, a = 0, s = 0;
  for (auto routine : {ygraie, ygraoe, ygraoi}) {
    EXPECT_EQ(routine(&g, &v, &k, &e, &a, &s), 1);
    EXPECT_EQ(s, 4754);
  }
  drop(g);
}

TEST(Graphs, DeletionRenumbersTheLaterEdges) {
  int32_t g = new_graph(0);
  for (int i = 0; i < 4; ++i) add_vertex(g);
  add_edge(g, 1, 2, 0, 1);
  add_edge(g, 2, 3, 0, 2);
  add_edge(g, 3, 1, 0, 3);
  add_edge(g, 4, 4, 0, 4);
  int32_t e = 1, a = 0, s = 0;
  ASSERT_EQ(ygdare(&g, &e, &a, &s), 0);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(list(g, 2), (std::vector<int32_t>{1}));
  EXPECT_EQ(sorted(list(g, 3)), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(list(g, 1), (std::vector<int32_t>{2}));
  expect_graph(g, 4, {{2, 3, 2}, {3, 1, 3}, {4, 4, 4}});
  e = 3;
  ASSERT_EQ(ygdare(&g, &e, &a, &s), 0);
  EXPECT_EQ(a, 4);
  e = 3;
  EXPECT_EQ(ygdare(&g, &e, &a, &s), 1);
  EXPECT_EQ(s, 4753);
  expect_graph(g, 4, {{2, 3, 2}, {3, 1, 3}});

  // Deleting by attribute: every edge, then the lists are empty.
  for (int i = 0; i < 3; ++i) add_edge(g, 1, 4, 0, 7);
  int32_t seven = 7;
  ASSERT_EQ(ygdars(&g, &seven, &s), 0);
  expect_graph(g, 4, {{2, 3, 2}, {3, 1, 3}});
  int32_t two = 2, three = 3;
  ASSERT_EQ(ygdars(&g, &two, &s), 0);
  ASSERT_EQ(ygdars(&g, &three, &s), 0);
  EXPECT_EQ(edges(g), 0);
  for (int32_t v = 1; v <= 4; ++v) EXPECT_TRUE(list(g, v).empty());
  drop(g);
}

TEST(Graphs, BulkEdgesFollowTheOldOnes) {
  int32_t g = new_graph(1);
  for (int i = 0; i < 5; ++i) add_vertex(g, 100 + i);
  add_edge(g, 1, 2, 1, 1);
  add_edge(g, 5, 5, 0, 2);
  const int32_t ends[] = {2, 3, 1, 3, 4, 1}, data[] = {1, 3, 0, 4, 1, 5};
  int32_t count = 3, s = 0;
  ASSERT_EQ(ygwgr0(&g, &count, ends, data, &s), 0) << s;
  expect_graph(g, 5, {{1, 2, 1}, {5, 5, 2}, {2, 3, 3}, {1, 3, 4}, {4, 1, 5}});
  // Old edge numbers first, then the new ones in order; no free slots.
  EXPECT_EQ(list(g, 1), (std::vector<int32_t>{1, 4, 5}));
  EXPECT_EQ(list(g, 3), (std::vector<int32_t>{3, 4}));
  const std::vector<int32_t> h = header(g);
  int32_t nv = 5, one = 1, rows[10];
  ASSERT_EQ(yutrea(&h[5], &one, &nv, rows, &s), 0);
  EXPECT_EQ((std::vector<int32_t>{rows[0], rows[2], rows[4], rows[6], rows[8]}),
            (std::vector<int32_t>{1, 5, 8, 11, 13}));
  EXPECT_EQ(rows[9], 104);
  // The flag is kept in a graph of orientation 1: edge 4 has no direction.
  int32_t v = 3, k = 1, e = 0, a = 0;
  std::vector<int32_t> from3;
  for (; ygraie(&g, &v, &k, &e, &a, &s) == 0; ++k) from3.push_back(e);
  EXPECT_EQ(from3, (std::vector<int32_t>{4}));
  drop(g);

  // The counting step alone.
  int32_t r = 3, kk = 2, c[4], l[7];
  const int32_t two[] = {1, 3, 3, 2};
  ASSERT_EQ(cocyc1(&r, &kk, two, c, l, &s), 0);
  EXPECT_EQ((std::vector<int32_t>(c, c + 3)), (std::vector<int32_t>{1, 3, 5}));
  EXPECT_EQ((std::vector<int32_t>(l, l + 7)), (std::vector<int32_t>{1, 1, 1, 2, 2, 1, 2}));
  // Every end is counted, so an edge whose ends are one vertex, entered once
  // in its list, leaves a free slot behind that list.
  const int32_t loop[] = {1, 1, 1, 2};
  r = 2;
  int32_t cl[3], ll[6] = {};  // cleared, as the bulk addition clears its scratch
  ASSERT_EQ(cocyc1(&r, &kk, loop, cl, ll, &s), 0);
  EXPECT_EQ((std::vector<int32_t>(cl, cl + 2)), (std::vector<int32_t>{1, 5}));
  EXPECT_EQ((std::vector<int32_t>(ll, ll + 6)), (std::vector<int32_t>{2, 1, 2, 0, 1, 2}));
  r = 3;
  kk = 0;
  EXPECT_EQ(cocyc1(&r, &kk, two, c, l, &s), 1);
  EXPECT_EQ(s, 186);
  kk = 2;
  r = 2;
  EXPECT_EQ(cocyc1(&r, &kk, two, c, l, &s), 1);
  EXPECT_EQ(s, 4746);
}

// A long run of insertions and deletions against a model of the edges:
// lists move and the tables grow past their first capacities.
TEST(Graphs, EditingKeepsTheLayoutSound) {
  for (int32_t orientation : {0, 1}) {
    int32_t g = new_graph(orientation);
    int32_t nv = 0;
    std::vector<Edge> model;
    uint32_t seed = 12345u + orientation;
    auto next = [&](uint32_t n) {
      seed = seed * 1103515245u + 12345u;
      return (seed >> 8) % n;
    };
    for (int step = 0; step < 600; ++step) {
      const uint32_t op = next(20);
      int32_t s = 0;
      if (nv < 2 || op == 0) {
        add_vertex(g, nv + 1);
        ++nv;
      } else if (op < 11) {
        const int32_t a = 1 + next(nv), b = 1 + next(nv), attr = next(5);
        ASSERT_GT(add_edge(g, a, b, 1, attr), 0);
        model.push_back({a, b, attr});
      } else if (op < 14) {
        const int32_t k = 1 + next(4);
        std::vector<int32_t> ends, data;
        for (int32_t i = 0; i < k; ++i) {
          const int32_t a = 1 + next(nv);
          const int32_t b = 1 + (a + next(nv - 1)) % nv;
          const int32_t attr = next(5);
          ends.insert(ends.end(), {a, b});
          data.insert(data.end(), {1, attr});
          model.push_back({a, b, attr});
        }
        ASSERT_EQ(ygwgr0(&g, &k, ends.data(), data.data(), &s), 0) << s;
      } else if (op < 19 && !model.empty()) {
        const int32_t e = 1 + next(model.size());
        int32_t a = -1;
        ASSERT_EQ(ygdare(&g, &e, &a, &s), 0) << s;
        EXPECT_EQ(a, model[e - 1].attribute);
        model.erase(model.begin() + (e - 1));
      } else if (op == 19) {
        const int32_t attr = next(5);
        ASSERT_EQ(ygdars(&g, &attr, &s), 0) << s;
        std::erase_if(model, [&](const Edge& m) { return m.attribute == attr; });
      }
      if (step % 50 == 49) expect_graph(g, nv, model);
    }
    expect_graph(g, nv, model);
    EXPECT_GT(nv, 30);
    EXPECT_GT(capacity(header(g)[6]), 100);
    drop(g);
  }
}

TEST(Graphs, ListsKeepTheirOrderAsTheyGrowEdgeByEdge) {
  // Edges entered round after round into every list, so that lists fill up
  // in the middle of the table again and again: each list holds its edges in
  // the order they came, and the lists stay in vertex order.
  const int32_t nv = 60;
  int32_t g = new_graph(0);
  for (int32_t v = 1; v <= nv; ++v) add_vertex(g, v);
  std::vector<Edge> model;
  std::vector<std::vector<int32_t>> expected(nv + 1);
  for (int32_t round = 1; round <= 12; ++round)
    for (int32_t v = 1; v <= nv; ++v) {
      const int32_t w = 1 + (v * round + round) % nv;
      const int32_t e = add_edge(g, v, w, 0, round);
      ASSERT_EQ(e, static_cast<int32_t>(model.size()) + 1);
      model.push_back({v, w, round});
      expected[v].push_back(e);
      if (w != v) expected[w].push_back(e);
    }
  expect_graph(g, nv, model);
  for (int32_t v = 1; v <= nv; ++v) EXPECT_EQ(list(g, v), expected[v]) << "vertex " << v;
  drop(g);
}

TEST(Graphs, DeletingByAttributeOverManyEdges) {
  int32_t g = new_graph(0);
  for (int i = 0; i < 20; ++i) add_vertex(g);
  std::vector<Edge> model;
  for (int32_t i = 0; i < 250; ++i) {
    const Edge m{1 + i % 20, 1 + (i * 7 + 3) % 20, i % 3};
    ASSERT_GT(add_edge(g, m.a, m.b, 0, m.attribute), 0);
    model.push_back(m);
  }
  int32_t one = 1, s = 0;
  ASSERT_EQ(ygdars(&g, &one, &s), 0);
  std::erase_if(model, [](const Edge& m) { return m.attribute == 1; });
  expect_graph(g, 20, model);
  drop(g);
}

TEST(Graphs, VertexTablesGrow) {
  int32_t g = new_graph(0);
  std::vector<Edge> model;
  for (int32_t v = 1; v <= 250; ++v) {
    ASSERT_EQ(add_vertex(g, 1000 + v), v);
    if (v > 1) {
      ASSERT_EQ(add_edge(g, v - 1, v, 0, v), v - 1);
      model.push_back({v - 1, v, v});
    }
  }
  EXPECT_GE(capacity(header(g)[5]), 250);
  expect_graph(g, 250, model);
  for (int32_t v : {1, 100, 101, 250}) {
    int32_t a = 0, s = 0;
    ASSERT_EQ(ygrats(&g, &v, &a, &s), 0);
    EXPECT_EQ(a, 1000 + v);
  }
  drop(g);
}

// Headers that are not sound graphs, built by hand.
TEST(Graphs, VerificationRefusesInconsistentLayouts) {
  auto table = [](int32_t length, int32_t cap) {
    int32_t t = 0, s = 0;
    EXPECT_EQ(yutini(&length, &cap, &t, &s), 0);
    return t;
  };
  const int32_t edges24 = table(24, 10), lists4 = table(4, 10), rows8 = table(8, 10), other8 = table(8, 8);
  struct Case {
    const char* what;
    std::vector<int32_t> words;  // header words 1..8
    int32_t status;
  };
  const Case cases[] = {
      {"sound, no tables", {0, 0, 0, 0, 0, 0, 0, 0}, 0},
      {"sound with tables", {0, 0, 2, edges24, 3, rows8, lists4, 0}, 0},
      {"kind 1", {1, 0, 0, 0, 0, 0, 0, 0}, 4763},
      {"edges without lists", {0, 0, 2, edges24, 3, rows8, 0, 0}, 4751},
      {"lists without edges", {0, 0, 2, 0, 3, rows8, lists4, 0}, 4751},
      {"more edges than rows", {0, 0, 11, edges24, 3, rows8, lists4, 0}, 4751},
      {"edge table of 8 bytes", {0, 0, 2, rows8, 3, rows8, lists4, 0}, 4751},
      {"lists of 8 bytes", {0, 0, 2, edges24, 3, rows8, rows8, 0}, 4751},
      {"vertex rows of 4 bytes", {0, 0, 2, edges24, 3, lists4, lists4, 0}, 4751},
      {"no vertices", {0, 0, 2, edges24, 0, rows8, lists4, 0}, 4751},
      {"more vertices than rows", {0, 0, 2, edges24, 11, rows8, lists4, 0}, 4751},
      {"no vertex table", {0, 0, 2, edges24, 3, 0, lists4, 0}, 4751},
      {"edge table not a table", {0, 0, 2, edges24 + 24, 3, rows8, lists4, 0}, 4751},
      {"negative edge count", {0, 0, -1, 0, 0, 0, 0, 0}, 4751},
  };
  const int32_t head = table(4, 8);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int32_t one = 1, eight = 8, s = 0;
    ASSERT_EQ(yutwri(&head, &one, &eight, c.words.data(), &s), 0);
    EXPECT_EQ(status_of(vfygra, head), c.status);
    EXPECT_EQ(status_of(ygveri, head), c.status);
    // A second look through the memory answers the same.
    EXPECT_EQ(status_of(ygveri, head), c.status);
  }
  EXPECT_EQ(status_of(ygveri, 0), 4751);
  EXPECT_EQ(status_of(ygveri, other8), 4751);  // 8 elements of 8 bytes
  for (int32_t t : {edges24, lists4, rows8, other8, head}) {
    int32_t tt = t, s = 0;
    yutend(&tt, &s);
  }
}

// The memory of the last graph verified is dropped when one of its tables
// is ended or resized behind its back, or the zone is emptied: the next
// check looks at the tables again instead of trusting stale places.
TEST(Graphs, VerificationForgetsChangedTables) {
  int32_t s = 0;
  {  // A table of the graph ended by its caller.
    int32_t g = new_graph(0);
    add_vertex(g);
    add_vertex(g);
    add_edge(g, 1, 2);
    ASSERT_EQ(status_of(ygveri, g), 0);
    int32_t lists = header(g)[6];
    ASSERT_EQ(yutend(&lists, &s), 0);
    EXPECT_EQ(status_of(ygveri, g), 4751);
    int32_t v = 1, d = 0;
    EXPECT_EQ(ygrcis(&g, &v, &d, &s), 1);
    EXPECT_EQ(s, 4751);
    set_header_word(g, 7, 0);
    set_header_word(g, 3, 0);
    drop(g);
  }
  {  // A table resized (and moved) by its caller.
    int32_t g = new_graph(0);
    add_vertex(g);
    ASSERT_EQ(status_of(ygveri, g), 0);
    int32_t rows = header(g)[5];
    const int32_t old = rows, cap = 5000;
    ASSERT_EQ(yutmnc(&rows, &cap, &s), 0);
    ASSERT_NE(rows, old);
    EXPECT_EQ(status_of(ygveri, g), 4751);
    set_header_word(g, 6, rows);
    EXPECT_EQ(status_of(ygveri, g), 0);
    drop(g);
  }
  {  // A header ended and a graph of kind 1 made in its place.
    int32_t g = new_graph(0);
    ASSERT_EQ(status_of(ygveri, g), 0);
    int32_t t = g;
    ASSERT_EQ(yutend(&t, &s), 0);
    const int32_t h = new_graph(0, 1);
    ASSERT_EQ(h, g) << "the new header takes the place of the old one";
    EXPECT_EQ(status_of(ygveri, g), 4763);
    t = h;
    yutend(&t, &s);
  }
  {  // A header in the table zone, then the zone emptied and refilled.
    const int32_t size = 4096;
    ASSERT_EQ(yutres(&size, &s), 0);
    int32_t length = 4, cap = 8, head = 0;
    ASSERT_EQ(yutinis(&length, &cap, &head, &s), 0);
    const int32_t words[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    int32_t one = 1;
    ASSERT_EQ(yutwri(&head, &one, &cap, words, &s), 0);
    ASSERT_EQ(status_of(ygveri, head), 0);
    ASSERT_EQ(yutioss(&s), 0);
    ASSERT_EQ(yutres(&size, &s), 0);
    int32_t again = 0;
    length = 8;
    ASSERT_EQ(yutinis(&length, &cap, &again, &s), 0);
    ASSERT_EQ(again, head) << "the refilled zone starts where it started before";
    EXPECT_EQ(status_of(ygveri, head), 4751);
    ASSERT_EQ(yutioss(&s), 0);
  }
}

// Lists spoilt by hand are refused with 4752 rather than followed outside
// the tables.
TEST(Graphs, SpoiltListsAreRefused) {
  int32_t g = new_graph(0);
  add_vertex(g);
  add_vertex(g);
  add_edge(g, 1, 2);
  const std::vector<int32_t> h = header(g);
  int32_t rows = h[5], lists = h[6], v = 2, one = 1, s = 0;
  int32_t row[2] = {1000000, 0};
  ASSERT_EQ(yutwri(&rows, &v, &one, row, &s), 0);
  int32_t d = 0, e = 0, a = 0;
  EXPECT_EQ(ygrcis(&g, &v, &d, &s), 1);
  EXPECT_EQ(s, 4752);
  int32_t w = 1, k = 1;
  EXPECT_EQ(add_edge(g, 1, 2), -4752);
  // Vertex 1's list names an edge that does not exist.
  int32_t bad = 9, at = 2;
  ASSERT_EQ(yutwri(&lists, &at, &one, &bad, &s), 0);
  EXPECT_EQ(ygrais(&g, &w, &k, &e, &a, &s), 1);
  EXPECT_EQ(s, 4752);
  int32_t edge = 1;
  EXPECT_EQ(ygdare(&g, &edge, &a, &s), 1);
  EXPECT_EQ(s, 4752);
  drop(g);
}

}  // namespace
