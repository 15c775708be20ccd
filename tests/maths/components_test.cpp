// Connected components of graphs (counting, listing, labelling through a
// neighbour routine) and groups of elements joined by link records.
#include <gtest/gtest.h>

#include <vector>

#include "kovlxmaths.h"
#include "kovlxsystem.h"

namespace {

// A graph of nv vertices and the given edges.
int32_t graph(int32_t nv, const std::vector<std::pair<int32_t, int32_t>>& edges) {
  int32_t kind = 0, orientation = 0, user = 0, g = 0, s = 0;
  EXPECT_EQ(ygwgra(&kind, &orientation, &user, &g, &s), 0);
  for (int32_t i = 0; i < nv; ++i) {
    int32_t v = 0;
    EXPECT_EQ(ygwsom(&g, &i, &v, &s), 0);
  }
  for (auto [a, b] : edges) {
    int32_t flag = 0, attribute = 0, e = 0;
    double real = 0;
    EXPECT_EQ(ygware(&g, &a, &b, &flag, &attribute, &real, &e, &s), 0);
  }
  return g;
}

void drop(int32_t g) {
  int32_t user = 0, s = 0;
  EXPECT_EQ(ygdgra(&g, &user, &s), 0);
}

// The elements of a stack of 4-byte integers, which is then released.
std::vector<int32_t> take(int32_t stack) {
  int32_t length = 0, count = 0;
  EXPECT_EQ(infpil(&stack, &length, &count), 0);
  EXPECT_EQ(length, 4);
  std::vector<int32_t> out;
  for (int32_t p = 1; p <= count; ++p) {
    int32_t v = 0;
    EXPECT_EQ(lecpil(&stack, &p, &v), 0);
    out.push_back(v);
  }
  finpil(&stack);
  return out;
}

TEST(Components, VerticesWithoutEdges) {
  const int32_t g = graph(5, {});
  int32_t n = 0, stack = 0, s = 0;
  ASSERT_EQ(ygicnb(&g, &n, &stack, &s), 0);
  EXPECT_EQ(n, 5);
  EXPECT_EQ(take(stack), (std::vector<int32_t>{1, 2, 3, 4, 5}));
  int32_t v = 3;
  ASSERT_EQ(ygicsc(&g, &v, &stack, &s), 0);
  EXPECT_EQ(take(stack), (std::vector<int32_t>{3}));
  v = 6;
  EXPECT_EQ(ygicsc(&g, &v, &stack, &s), 1);
  EXPECT_EQ(s, 4757);
  EXPECT_EQ(stack, 0);
  drop(g);

  const int32_t empty = graph(0, {});
  stack = 0;
  EXPECT_EQ(ygicnb(&empty, &n, &stack, &s), 1);
  EXPECT_EQ(s, 4752);
  EXPECT_EQ(stack, 0);
  drop(empty);
}

// Two triangles {1, 3, 5} and {2, 4, 6} and the lone vertex 7.
TEST(Components, TwoTrianglesAndALoneVertex) {
  const int32_t g = graph(7, {{1, 3}, {5, 3}, {5, 1}, {6, 4}, {2, 6}, {4, 2}});
  int32_t n = 0, stack = 0, s = 0;
  ASSERT_EQ(ygicnb(&g, &n, &stack, &s), 0);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(take(stack), (std::vector<int32_t>{1, 2, 7}));
  stack = -1;
  ASSERT_EQ(ygicnb(&g, &n, &stack, &s), 0);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(stack, 0);
  for (int32_t v : {2, 4, 6}) {
    ASSERT_EQ(ygicsc(&g, &v, &stack, &s), 0);
    EXPECT_EQ(take(stack), (std::vector<int32_t>{2, 4, 6}));
  }
  int32_t v = 7;
  ASSERT_EQ(ygicsc(&g, &v, &stack, &s), 0);
  EXPECT_EQ(take(stack), (std::vector<int32_t>{7}));
  drop(g);
}

// More vertices than the fixed work areas hold: a chain of 150 and a
// chain of 90.
TEST(Components, LongChains) {
  std::vector<std::pair<int32_t, int32_t>> edges;
  for (int32_t v = 1; v < 150; ++v) edges.push_back({v, v + 1});
  for (int32_t v = 151; v < 240; ++v) edges.push_back({v + 1, v});
  const int32_t g = graph(240, edges);
  int32_t n = 0, stack = 0, s = 0;
  ASSERT_EQ(ygicnb(&g, &n, &stack, &s), 0);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(take(stack), (std::vector<int32_t>{1, 151}));
  int32_t v = 200;
  ASSERT_EQ(ygicsc(&g, &v, &stack, &s), 0);
  const std::vector<int32_t> part = take(stack);
  ASSERT_EQ(part.size(), 90u);
  EXPECT_EQ(part.front(), 151);
  EXPECT_EQ(part.back(), 240);
  drop(g);
}

TEST(Components, LabellingOneComponentAtATime) {
  // A star around 1 (leaves 2, 3, 4) and the edge (5, 6).
  const int32_t g = graph(6, {{1, 2}, {1, 3}, {1, 4}, {5, 6}});
  std::vector<int32_t> labels(7, 9);  // one guard word after the six labels
  int32_t start = 2, stop = 0, count = 0, number = 0, s = 0;
  ASSERT_EQ(cpcnx1(&g, &start, &stop, ygrsvs, &count, &number, labels.data(), &s), 0);
  EXPECT_EQ(number, 1);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(labels, (std::vector<int32_t>{1, 1, 1, 1, 0, 0, 9}));
  start = 6;
  ASSERT_EQ(cpcnx1(&g, &start, &stop, ygrsvs, &count, &number, labels.data(), &s), 0);
  EXPECT_EQ(number, 2);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(labels, (std::vector<int32_t>{1, 1, 1, 1, 2, 2, 9}));

  // Reaching the stop vertex skips the rest of its finder's neighbours.
  start = 1;
  stop = 2;
  number = 0;
  ASSERT_EQ(cpcnx1(&g, &start, &stop, ygrsvs, &count, &number, labels.data(), &s), 0);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(labels, (std::vector<int32_t>{1, 1, 0, 0, 0, 0, 9}));

  struct Case {
    int32_t start, number, status;
  } cases[] = {{0, 0, 4757}, {7, 0, 4757}, {1, -1, 4767}, {1, 7, 4767}};
  for (const Case& c : cases) {
    int32_t number2 = c.number;
    stop = 0;
    EXPECT_EQ(cpcnx1(&g, &c.start, &stop, ygrsvs, &count, &number2, labels.data(), &s), 1);
    EXPECT_EQ(s, c.status);
  }
  drop(g);
}

// Neighbour routines of the caller: one that fails, one that answers a
// vertex outside the graph.
int32_t failing(const int32_t*, const int32_t*, const int32_t*, int32_t*, int32_t*, int32_t* status) {
  *status = 99;
  return 1;
}
int32_t wild(const int32_t*, const int32_t*, const int32_t* k, int32_t* neighbour, int32_t*, int32_t* status) {
  *status = 0;
  if (*k > 1) return *status = 4762, 1;
  *neighbour = 4;
  return 0;
}
int32_t ending(const int32_t*, const int32_t*, const int32_t*, int32_t*, int32_t*, int32_t* status) {
  *status = 4761;
  return 1;
}

TEST(Components, NeighbourRoutinesOfTheCaller) {
  const int32_t g = graph(3, {{1, 2}});
  std::vector<int32_t> labels(4, 9);
  int32_t start = 1, stop = 0, count = 0, number = 0, s = 0;
  EXPECT_EQ(cpcnx1(&g, &start, &stop, failing, &count, &number, labels.data(), &s), 1);
  EXPECT_EQ(s, 4767);
  number = 0;
  EXPECT_EQ(cpcnx1(&g, &start, &stop, wild, &count, &number, labels.data(), &s), 1);
  EXPECT_EQ(s, 4757);
  EXPECT_EQ(labels[3], 9);
  number = 0;
  ASSERT_EQ(cpcnx1(&g, &start, &stop, ending, &count, &number, labels.data(), &s), 0);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(count, 1);
  drop(g);
}

// Groups of N elements: label(2, N) pairs, lists of record numbers and link
// records of L = 3 words.
struct Links {
  int32_t n;
  std::vector<int32_t> records;             // 3 words each
  std::vector<std::vector<int32_t>> lists;  // records of each element
};

struct Grouping {
  int32_t result, error, groups;
  std::vector<int16_t> label;
  std::vector<int32_t> records;
};

Grouping group(Links in) {
  std::vector<int32_t> start, list;
  for (const auto& l : in.lists) {
    start.push_back(static_cast<int32_t>(list.size()) + 1);
    list.push_back(static_cast<int32_t>(l.size()));
    list.insert(list.end(), l.begin(), l.end());
  }
  Grouping out{0, -1, -1, std::vector<int16_t>(2 * in.n, 7), in.records};
  const int32_t L = 3;
  out.result = flafc3(&in.n, out.label.data(), &out.groups, start.data(), list.data(), out.records.data(), &L,
                      &out.error);
  return out;
}

TEST(Components, GroupsOfLinkedElements) {
  // 1 - 2 - 3 and 4 - 5, element 6 without records.
  Grouping r = group({6,
                      {2, 1, 2, 2, 3, 2, 2, 4, 5},
                      {{1}, {1, 2}, {2}, {3}, {3}, {}}});
  ASSERT_EQ(r.result, 0);
  EXPECT_EQ(r.error, 0);
  EXPECT_EQ(r.groups, 3);
  EXPECT_EQ(r.label, (std::vector<int16_t>{0, 1, 0, 1, 0, 1, 0, 2, 0, 2, 0, 3}));
  // Used links are marked.
  EXPECT_EQ(r.records[0], -2);
  EXPECT_EQ(r.records[3], -2);

  // The walk ends as soon as every element is labelled: the last link
  // followed is left unmarked.
  r = group({2, {2, 1, 2}, {{1}, {1}}});
  ASSERT_EQ(r.result, 0);
  EXPECT_EQ(r.groups, 1);
  EXPECT_EQ(r.records[0], 2);

  // Records that are not links (word 1 other than 2) join nothing.
  r = group({2, {5, 1, 2}, {{1}, {1}}});
  ASSERT_EQ(r.result, 0);
  EXPECT_EQ(r.groups, 2);

  struct Case {
    const char* what;
    Links links;
    int32_t error;
  };
  const Case cases[] = {
      {"a link from an element to itself", {2, {2, 1, 1}, {{1}, {}}}, 1},
      {"a link into an earlier group", {2, {2, 2, 1}, {{}, {1}}}, 4},
      {"a link to an element outside the set", {2, {2, 1, 5}, {{1}, {}}}, 3},
      {"no elements", {0, {}, {}}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    r = group(c.links);
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.error, c.error);
  }
}

}  // namespace
