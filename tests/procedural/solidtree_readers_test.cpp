// The readers of a solid node's data record: profile counts, items of real
// and sons, the sons of a sweep, construction sons and transformation items.
#include <vector>

#include "kovsolidtree.h"
#include "solidtree_paths_support.h"

namespace {

using kov::fx::Rec;
using kov::fx::Son;
using kov::test::stack_values;
using kov::test::Words;

class Readers : public kov::test::NodeTest {};

TEST_F(Readers, ProfileCountsByKind) {
  // A sweep of two contours (3 and 4 elements), no plane.
  const int32_t sweep = model.element(255, 24, {Rec{14, Words().half(7, 1, 2).half(7, 2, 3).half(7, 3, 4)}});
  int32_t total = -1, contours = -1, status = 0;
  double plane[4] = {9, 9, 9, 9};
  int8_t has = 0;
  EXPECT_EQ(soclp1(&sweep, &total, plane, &has, &contours, &status), 0);
  EXPECT_EQ(total, 7);
  EXPECT_EQ(contours, 2);
  EXPECT_EQ(has, 1);
  EXPECT_EQ(plane[0], 9.0) << "a sweep has no plane";
  int32_t counts[4] = {0, 0, 0, 0};
  EXPECT_EQ(soclto(&sweep, counts, &status), 0);
  EXPECT_EQ(counts[0], 3);
  EXPECT_EQ(counts[1], 4);

  // A prism: five contours whose counts run on into word 20, its plane in
  // words 15 to 18, the total from its sons.
  const int32_t p1 = model.element(4), p2 = model.element(4);
  const int32_t prism = model.tree(255, 4, {Son{p1}, Son{p2}},
                                   {Rec{14, Words().reals(15, {0, 0, 1, -2}).flat(4 * 18, {5, 1, 2, 3, 4, 6})}});
  EXPECT_EQ(soclp1(&prism, &total, plane, &has, &contours, &status), 0);
  EXPECT_EQ(total, 2);
  EXPECT_EQ(contours, 5);
  EXPECT_EQ(plane[2], 1.0);
  EXPECT_EQ(plane[3], -2.0);
  int32_t five[5] = {};
  EXPECT_EQ(soclto(&prism, five, &status), 0);
  EXPECT_EQ(std::vector<int32_t>(five, five + 5), (std::vector<int32_t>{1, 2, 3, 4, 6}));

  // No contours: has false and the contour count cleared.
  const int32_t pipe = model.element(255, 8, {Rec{14, Words(5)}});
  contours = 77;
  EXPECT_EQ(soclp1(&pipe, &total, plane, &has, &contours, &status), 0);
  EXPECT_EQ(has, 0);
  EXPECT_EQ(contours, 0);

  // Refusals: another kind, no record, counts beyond the record.
  const int32_t cube = model.element(255, 3, {Rec{14, Words(20)}});
  const int32_t bare = model.element(255, 6);
  const int32_t cut = model.element(255, 24, {Rec{14, Words().half(7, 1, 9)}});
  struct Case {
    int32_t node, status;
  } cases[] = {{cube, 27}, {bare, 186}, {cut, 186}};
  for (const Case& c : cases) {
    status = 0;
    EXPECT_EQ(soclp1(&c.node, &total, plane, &has, &contours, &status), 1);
    EXPECT_EQ(status, c.status) << c.node;
    status = 0;
    EXPECT_EQ(soclto(&c.node, five, &status), 1);
    EXPECT_EQ(status, c.status) << c.node;
  }
}

TEST_F(Readers, GroupCount) {
  const int32_t node = model.element(255, 26, {Rec{14, Words().half(3, 1, 8).half(3, 2, 5)}});
  const int32_t bare = model.element(255, 26);
  int32_t count = -1, status = 0;
  EXPECT_EQ(socle1(&node, &count, &status), 0);
  EXPECT_EQ(count, 5);
  EXPECT_EQ(socle1(&bare, &count, &status), 1);
  EXPECT_EQ(status, 202);
  EXPECT_EQ(count, 0);
}

// Items of a real and sons: two items, the first naming sons 2 and 3, the
// second son 1.
Words items(int32_t expected_count, int32_t second_sons) {
  Words w;
  w.half(3, 1, 11).half(3, 2, expected_count);
  w.half(4, 1, 3).half(4, 4, 2).real(5, 1.5).i32(6, 1, 2).i32(6, 2, 3);
  w.half(7, 1, 3).half(7, 4, second_sons).real(8, -2.5).i32(9, 1, 1);
  return w;
}

TEST_F(Readers, ItemsOfRealAndSons) {
  const int32_t a = model.element(4), b = model.element(4), c = model.element(4);
  const int32_t node = model.tree(255, 30, {Son{a}, Son{b}, Son{c}}, {Rec{14, items(2, 1)}});
  const int32_t two = 2;
  int32_t word3 = 0, stacks[2] = {0, 0}, status = 0;
  double reals[2] = {0, 0};
  ASSERT_EQ(soclep(&node, &two, &word3, reals, stacks, &status), 0);
  EXPECT_EQ(word3, 11);
  EXPECT_EQ(reals[0], 1.5);
  EXPECT_EQ(reals[1], -2.5);
  EXPECT_EQ(stack_values(stacks[0]), (std::vector<int32_t>{model.id(b), model.id(c)}));
  EXPECT_EQ(stack_values(stacks[1]), (std::vector<int32_t>{model.id(a)}));
  for (int32_t& s : stacks) finpil(&s);

  // Failures leave no stack and the outputs cleared: a count that is not
  // the expected one, an item without sons (after a first item made its
  // stack), a son number past the node's sons, no record.
  const int32_t no_sons = model.tree(255, 30, {Son{a}, Son{b}, Son{c}}, {Rec{14, items(2, 0)}});
  Words far = items(2, 1);
  far.i32(9, 1, 7);
  const int32_t far_son = model.tree(255, 30, {Son{a}, Son{b}, Son{c}}, {Rec{14, far}});
  const int32_t bare = model.element(255, 30);
  const int32_t three = 3;
  struct Case {
    int32_t node;
    const int32_t* expected;
    int32_t status;
  } cases[] = {{node, &three, 27}, {no_sons, &two, 469}, {far_son, &two, 27}, {bare, &two, 202}};
  for (const Case& k : cases) {
    int32_t out[3] = {0, 0, 0};
    double r[3] = {0, 0, 0};
    EXPECT_EQ(soclep(&k.node, k.expected, &word3, r, out, &status), 1);
    EXPECT_EQ(status, k.status) << k.node;
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(r[0], 0.0);
    EXPECT_EQ(word3, 0);
  }
}

TEST_F(Readers, SonsOfASweepAndConstructionSons) {
  const int32_t a = model.element(4), b = model.element(4), c = model.element(4);
  const int32_t sweep = model.tree(255, 24, {Son{a}, Son{b}}, {Rec{14, Words(7)}});
  int32_t first = 0, second = 0, ints[2] = {5, 5}, status = 0;
  double reals[2] = {5, 5};
  EXPECT_EQ(soclpl(&sweep, &first, &second, reals, ints, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(first, a);
  EXPECT_EQ(second, b);
  EXPECT_EQ(reals[0], 0.0);
  EXPECT_EQ(ints[1], 0);
  const int32_t prism = model.tree(255, 4, {Son{a}}, {Rec{14, Words(7)}});
  const int32_t bare = model.tree(255, 24, {Son{a}});
  EXPECT_EQ(soclpl(&prism, &first, &second, reals, ints, &status), 0);
  EXPECT_EQ(status, 27);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(soclpl(&bare, &first, &second, reals, ints, &status), 0);
  EXPECT_EQ(status, 186);

  // The k-th son linked with code 0 or 8, the others passed over.
  const int32_t node = model.tree(255, 28, {Son{a, 6}, Son{b, 8}, Son{c, 3}, Son{a, 0}});
  int32_t son = 0;
  const int32_t one = 1, two = 2, three = 3;
  EXPECT_EQ(soclpa(&node, &one, &son, &status), 0);
  EXPECT_EQ(son, b);
  EXPECT_EQ(soclpa(&node, &two, &son, &status), 0);
  EXPECT_EQ(son, a);
  EXPECT_EQ(soclpa(&node, &three, &son, &status), 1);
  EXPECT_EQ(status, 186);
  EXPECT_EQ(son, 0);
}

TEST_F(Readers, TransformationItems) {
  // Four items: a son (1), a matrix (3, 13 words), a son (2), a son (1).
  Words list;
  list.half(4, 1, 4).half(5, 1, 1).half(6, 1, 3).half(19, 1, 2).half(20, 1, 1);
  const int32_t node = model.element(255, 44, {Rec{14, list}});
  int32_t sons = -1, integer = -1, code = -1, status = 0;
  EXPECT_EQ(socltr(&node, &sons, &integer, &code, &status), 0);
  EXPECT_EQ(sons, 3);
  EXPECT_EQ(integer, 0);
  EXPECT_EQ(code, 1);

  Words bad = list;
  bad.half(19, 1, 5);
  Words short_matrix;
  short_matrix.half(4, 1, 1).half(5, 1, 3).real(10, 0.0);
  const int32_t unknown = model.element(255, 44, {Rec{14, bad}});
  const int32_t cut = model.element(255, 44, {Rec{14, short_matrix}});
  const int32_t bare = model.element(255, 44);
  for (int32_t n : {unknown, cut, bare}) {
    EXPECT_EQ(socltr(&n, &sons, &integer, &code, &status), 1);
    EXPECT_EQ(status, 27) << n;
    EXPECT_EQ(sons, 0);
  }
}

}  // namespace
