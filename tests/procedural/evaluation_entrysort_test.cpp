// Canonical order of the stacks that describe a sub-volume: node entries
// sorted on (node, reference kind, index) within their lists, each
// carrying the entries below it and its face reference.
#include <cstddef>
#include <vector>

#include "kov/lxsyscomd.h"
#include "kovevaluation.h"
#include "solidtree_paths_support.h"
#include "tracehook.h"

namespace {

using kov::test::make_stack;
using kov::test::stack_values;
using V = std::vector<int32_t>;

int32_t counts(int32_t lower, int32_t upper) { return (upper << 16) | (lower & 0xFFFF); }

// A table of stack handles in `data`: path stack and reference stack of
// each pair; the stacks are freed with it.
struct PairTable {
  int32_t d[5] = {0, 0, 0, 0, 2};
  explicit PairTable(std::initializer_list<int32_t> handles) {
    const int32_t kind = 2;
    int32_t n = static_cast<int32_t>(handles.size()), index = 0;
    altes(data, &kind, &n, &index, &d[0]);
    d[1] = index;
    d[2] = d[3] = n;
    int32_t k = 0;
    for (int32_t h : handles) kov::store<int32_t>(data, 4 * (static_cast<std::size_t>(index) - 1 + k++), h);
  }
  int32_t handle(int32_t k) const { return kov::load<int32_t>(data, 4 * (static_cast<std::size_t>(d[1]) - 2 + k)); }
  ~PairTable() {
    for (int32_t k = 1; k <= d[3]; ++k) {
      int32_t h = handle(k);
      finpil(&h);
    }
    detes(&d[0]);
  }
};

class EntrySort : public kov::test::NodeTest {
 protected:
  void SetUp() override {
    NodeTest::SetUp();
    kov::test::traces().clear();
    solid = id(model.element(17, 0));
    move = id(model.element(28, 0));
    ditto = id(model.element(255, 20));
    // Nodes whose identifiers rise in the order n1 < n2 < n3 < n4.
    for (int32_t& n : nodes) n = id(model.element(255, 26));
    for (std::size_t k = 1; k < 4; ++k) EXPECT_LT(nodes[k - 1], nodes[k]);
  }
  int32_t id(int32_t element) { return model.id(element); }
  int32_t solid = 0, move = 0, ditto = 0;
  int32_t nodes[4] = {};
};

TEST_F(EntrySort, WholePathStackSortedWithinItsTwoLists) {
  const int32_t n1 = nodes[0], n2 = nodes[1], n3 = nodes[2], n4 = nodes[3];
  // Lower list {n3}, upper list {n4, n1, n2} from the top; the transformation
  // and the copy node ride with the node above them.
  int32_t path = make_stack({move, n3, ditto, n4, n1, move, n2});
  int32_t refs = make_stack({counts(1, 3), 7, 70, 5, 50, 6, 60, 2, 20});
  int32_t status = -1;
  ASSERT_EQ(soctra(&path, &refs, &status), 0);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(stack_values(path), (V{move, n3, n1, move, n2, ditto, n4}));
  EXPECT_EQ(stack_values(refs), (V{counts(1, 3), 7, 70, 6, 60, 2, 20, 5, 50}));
  finpil(&path);
  finpil(&refs);

  // One node twice: ordered by reference kind, then by index; an empty lower
  // list lets the last upper group start at the bottom.
  path = make_stack({move, n2, ditto, n2, n2});
  refs = make_stack({counts(0, 3), 4, 9, 4, 1, 3, 8});
  ASSERT_EQ(soctra(&path, &refs, &status), 0);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(stack_values(path), (V{n2, ditto, n2, move, n2}));
  EXPECT_EQ(stack_values(refs), (V{counts(0, 3), 3, 8, 4, 1, 4, 9}));
  finpil(&path);
  finpil(&refs);
}

TEST_F(EntrySort, RangesWithoutSortingWorkOrWithTooFewNodes) {
  // Counts 0 and 0: nothing moves, the entries without a node stay.
  int32_t path = make_stack({move, ditto, solid});
  int32_t refs = make_stack({counts(0, 0)});
  int32_t status = -1;
  ASSERT_EQ(soctra(&path, &refs, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(stack_values(path), (V{move, ditto, solid}));
  EXPECT_EQ(stack_values(refs), (V{counts(0, 0)}));
  // Entries above the topmost node of a range belong to no group and go
  // back on top as they were.
  finpil(&path);
  path = make_stack({nodes[1], nodes[0], move});
  finpil(&refs);
  refs = make_stack({counts(0, 2), 1, 1, 2, 2});
  ASSERT_EQ(soctra(&path, &refs, &status), 0);
  EXPECT_EQ(stack_values(path), (V{nodes[0], nodes[1], move}));
  EXPECT_EQ(stack_values(refs), (V{counts(0, 2), 2, 2, 1, 1}));
  finpil(&path);
  finpil(&refs);
  // Fewer node entries than announced: 27, the stacks as far as popped.
  path = make_stack({move, nodes[0]});
  refs = make_stack({counts(1, 1), 1, 2});
  ASSERT_EQ(soctra(&path, &refs, &status), 0);
  EXPECT_EQ(status, 27);
  EXPECT_TRUE(kov::test::traced(9027, "SOCTRA ;"));
  EXPECT_EQ(stack_values(path), V{});
  EXPECT_EQ(stack_values(refs), V{counts(1, 1)});
  finpil(&path);
  finpil(&refs);
  // More node entries than announced: 27 as well.
  path = make_stack({nodes[0], nodes[1]});
  refs = make_stack({counts(1, 0), 1, 2, 3, 4});
  ASSERT_EQ(soctra(&path, &refs, &status), 0);
  EXPECT_EQ(status, 27);
  finpil(&path);
  finpil(&refs);
  // An entry that names nothing stops the sort with the conversion's status.
  path = make_stack({nodes[0], 999999});
  refs = make_stack({counts(0, 1), 1, 2});
  ASSERT_EQ(soctra(&path, &refs, &status), 0);
  EXPECT_NE(status, 0);
  finpil(&path);
  finpil(&refs);
}

TEST_F(EntrySort, TableOfPairsAboveTheFirstNode) {
  const int32_t n1 = nodes[0], n2 = nodes[1], n3 = nodes[2];
  // Pair 1 is switched off and stays as it is; pair 2 is sorted above its
  // first node (n3, which stays at the bottom of the range).
  PairTable table({make_stack({move, n3, n2, n1}), make_stack({0, counts(0, 2), 9, 9, 8, 8}),
                   make_stack({solid, n3, n2, move, n1}), make_stack({1, counts(0, 2), 2, 20, 1, 10})});
  int32_t status = -1;
  ASSERT_EQ(soctri(data, table.d, &status), 0);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(stack_values(table.handle(1)), (V{move, n3, n2, n1}));
  EXPECT_EQ(stack_values(table.handle(2)), (V{0, counts(0, 2), 9, 9, 8, 8}));
  EXPECT_EQ(stack_values(table.handle(3)), (V{solid, n3, move, n1, n2}));
  EXPECT_EQ(stack_values(table.handle(4)), (V{1, counts(0, 2), 1, 10, 2, 20}));
  // A pair without a node entry: 344.
  PairTable none({make_stack({solid, move}), make_stack({1, counts(0, 0)})});
  ASSERT_EQ(soctri(data, none.d, &status), 0);
  EXPECT_EQ(status, 344);
  EXPECT_TRUE(kov::test::traced(7344, "SOCTRI ;"));
}

TEST_F(EntrySort, BaseEntriesAboveTheSolidAndTheSwapFlag) {
  const int32_t n1 = nodes[0], n2 = nodes[1], n3 = nodes[2], n4 = nodes[3];
  // In stack order (n1 below n2): the flag stays 0; switch 0 leaves what lies
  // above the base alone.
  {
    PairTable t({make_stack({move, solid, n1, ditto, n2, move}), make_stack({0, 0, 1, 1, 2, 2, 77})});
    int32_t swap = 5, status = -1;
    ASSERT_EQ(soctry(data, t.d, &swap, &status), 0);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(swap, 0);
    EXPECT_EQ(stack_values(t.handle(1)), (V{move, solid, n1, ditto, n2, move}));
    EXPECT_EQ(stack_values(t.handle(2)), (V{0, 0, 1, 1, 2, 2, 77}));
  }
  // Turned over (n3 below n1): -1, the base pushed in sorted order, each with
  // its group; the switch on sorts the range above as well.
  {
    PairTable t({make_stack({solid, move, n3, ditto, n1, n4, n2}),
                 make_stack({1, counts(0, 2), 3, 30, 1, 10, 4, 40, 2, 20})});
    int32_t swap = 0, status = -1;
    ASSERT_EQ(soctry(data, t.d, &swap, &status), 0);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(swap, -1);
    EXPECT_EQ(stack_values(t.handle(1)), (V{solid, ditto, n1, move, n3, n2, n4}));
    EXPECT_EQ(stack_values(t.handle(2)), (V{1, counts(0, 2), 1, 10, 3, 30, 2, 20, 4, 40}));
  }
  // One node only above the solid, or none above the first: refused.
  {
    PairTable t({make_stack({solid, n1}), make_stack({0, 0, 1, 1})});
    int32_t swap = 0, status = -1;
    ASSERT_EQ(soctry(data, t.d, &swap, &status), 0);
    EXPECT_EQ(status, 344);
    EXPECT_TRUE(kov::test::traced(6344, "SOCTRY ;"));
    PairTable u({make_stack({n1, solid, n2}), make_stack({0, 0, 1, 1, 2, 2})});
    ASSERT_EQ(soctry(data, u.d, &swap, &status), 0);
    EXPECT_EQ(status, 27);
  }
}

TEST_F(EntrySort, CodeWordSelectsTheExtendedLists) {
  const int32_t n1 = nodes[0], n2 = nodes[1], n3 = nodes[2], n4 = nodes[3];
  // Code 10: the range above the base is sorted, no further lists.
  {
    PairTable t({make_stack({solid, n1, n2, n4, n3}), make_stack({10, counts(0, 2), 1, 1, 2, 2, 4, 40, 3, 30})});
    int32_t status = -1;
    ASSERT_EQ(soctrz(data, t.d, &status), 0);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(stack_values(t.handle(1)), (V{solid, n1, n2, n3, n4}));
    EXPECT_EQ(stack_values(t.handle(2)), (V{10, counts(0, 2), 1, 1, 2, 2, 3, 30, 4, 40}));
  }
  // Upper list {n4}, then the header (fifth 2, sixth 1), the fifth list
  // {n2, n1} sorted with the transformation riding on n1, the sixth {n3}.
  // Code 12 with the base in stack order; code 11 with the base turned over
  // (n3 below n1): the header's halves exchanged and the sixth list pushed
  // before the fifth.
  const struct {
    V path, refs, sorted_path, sorted_refs;
  } cases[] = {
      {{solid, n1, n3, n4, n2, move, n1, n3},
       {12, counts(0, 1), 1, 1, 3, 3, 4, 40, counts(2, 1), 2, 20, 1, 10, 3, 30},
       {solid, n1, n3, n4, move, n1, n2, n3},
       {12, counts(0, 1), 1, 1, 3, 3, 4, 40, counts(2, 1), 1, 10, 2, 20, 3, 30}},
      {{solid, n3, n1, n4, n2, move, n1, n3},
       {11, counts(0, 1), 3, 3, 1, 1, 4, 40, counts(2, 1), 2, 20, 1, 10, 3, 30},
       {solid, n1, n3, n4, n3, move, n1, n2},
       {11, counts(0, 1), 1, 1, 3, 3, 4, 40, counts(1, 2), 3, 30, 1, 10, 2, 20}},
  };
  for (const auto& c : cases) {
    int32_t path = 0, refs = 0, position = 0;
    const int32_t four = 4;
    inipil(&four, &path);
    inipil(&four, &refs);
    for (int32_t v : c.path) empile(&path, &v, &position);
    for (int32_t v : c.refs) empile(&refs, &v, &position);
    PairTable t({path, refs});
    int32_t status = -1;
    ASSERT_EQ(soctrz(data, t.d, &status), 0);
    ASSERT_EQ(status, 0) << c.refs[0];
    EXPECT_EQ(stack_values(t.handle(1)), c.sorted_path) << c.refs[0];
    EXPECT_EQ(stack_values(t.handle(2)), c.sorted_refs) << c.refs[0];
  }
}

}  // namespace
