// The stacks of a point path cut into levels, and the offset of a node
// along a solid's tree path.
#include <array>
#include <cstddef>
#include <utility>
#include <vector>

#include "kovsolidtree.h"
#include "kov/lxsyscomd.h"
#include "solidtree_paths_support.h"

namespace {

using kov::test::make_stack;
using kov::test::stack_values;

int32_t packed(int32_t low, int32_t high) { return (high << 16) | (low & 0xFFFF); }

class Stacks : public kov::test::NodeTest {
 protected:
  void SetUp() override {
    NodeTest::SetUp();
    before = model.element(5);
    solid = model.element(17);
    ditt = model.element(255, 20);
    for (int32_t k : {4, 3, 7, 9}) nodes.push_back(model.element(255, k));
  }
  // The identifiers of these elements, as a new stack.
  int32_t path_of(std::initializer_list<int32_t> elements) {
    int32_t handle = make_stack({});
    int32_t position = 0;
    for (int32_t e : elements) {
      const int32_t id = model.id(e);
      empile(&handle, &id, &position);
    }
    return handle;
  }
  std::vector<int32_t> ids(std::initializer_list<int32_t> elements) {
    std::vector<int32_t> out;
    for (int32_t e : elements) out.push_back(model.id(e));
    return out;
  }
  // Element k of a level table: its stack's values and its flag; the
  // stack is freed.
  std::pair<std::vector<int32_t>, int32_t> take(int32_t* d, int32_t k) {
    const unsigned char* e = reinterpret_cast<const unsigned char*>(dynar) + 8 * (static_cast<std::ptrdiff_t>(d[1]) + k - 2);
    int32_t handle = kov::load<int32_t>(e, 0);
    std::pair<std::vector<int32_t>, int32_t> out{stack_values(handle), kov::load<int32_t>(e, 4)};
    finpil(&handle);
    return out;
  }
  int32_t before = 0, solid = 0, ditt = 0;
  std::vector<int32_t> nodes;
};

TEST_F(Stacks, FirstAndSecondLevels) {
  int32_t path = path_of({before, solid, ditt, nodes[0], nodes[1], nodes[2]});
  int32_t refs = make_stack({0, 0, 10, 1, 6, 2});
  int32_t level = 0, pair = 0, status = -1;
  ASSERT_EQ(sorsfs(&path, &refs, &level, &pair, &status), 0);
  EXPECT_EQ(stack_values(level), ids({before, solid, ditt, nodes[0]}));
  EXPECT_EQ(stack_values(pair), (std::vector<int32_t>{10, 1}));
  finpil(&level);
  finpil(&pair);
  ASSERT_EQ(sorsfe(&path, &refs, &level, &pair, &status), 0);
  EXPECT_EQ(stack_values(level), ids({before, solid, ditt, nodes[0], nodes[1]}));
  EXPECT_EQ(stack_values(pair), (std::vector<int32_t>{10, 1, 6, 2}));
  finpil(&level);
  finpil(&pair);

  // Only copy and null nodes after the solid, no solid, a short reference
  // stack: refused with no stack left.
  const int32_t null_node = model.element(255, 21);
  int32_t copies = path_of({solid, ditt, null_node});
  int32_t no_solid = path_of({nodes[0], nodes[1]});
  int32_t short_refs = make_stack({0, 0, 10});
  struct Case {
    int32_t* path;
    int32_t* refs;
    int32_t status;
  } cases[] = {{&copies, &refs, 27}, {&no_solid, &refs, 27}, {&path, &short_refs, 344}};
  for (const Case& c : cases) {
    EXPECT_EQ(sorsfs(c.path, c.refs, &level, &pair, &status), 1);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(level, 0);
    EXPECT_EQ(pair, 0);
  }
  for (int32_t* h : {&path, &refs, &copies, &no_solid, &short_refs}) finpil(h);
}

TEST_F(Stacks, LevelsAfterTheFirst) {
  int32_t path = path_of({before, solid, ditt, nodes[0], nodes[1], nodes[2]});
  int32_t refs = make_stack({1, packed(1, 0), 10, 1, 11, 2, 12, 3});
  int32_t level = 0, pair = 0, status = -1, d[5] = {7, 7, 7, 7, 7};
  ASSERT_EQ(sorsrs(&path, &refs, &level, &pair, dynar, d, &status), 0);
  EXPECT_EQ(stack_values(level), ids({before, solid, ditt, nodes[0]}));
  ASSERT_EQ(d[2], 4);
  EXPECT_EQ(take(d, 1), std::make_pair(ids({before, solid, nodes[1]}), 0));
  EXPECT_EQ(take(d, 2), std::make_pair(std::vector<int32_t>{11, 2}, 0));
  EXPECT_EQ(take(d, 3), std::make_pair(ids({before, solid, nodes[2]}), 1));
  EXPECT_EQ(take(d, 4), std::make_pair(std::vector<int32_t>{12, 3}, 1));
  detes(&d[0]);
  finpil(&level);
  finpil(&pair);
  // Header 0: the first level only.
  int32_t first_only = make_stack({0, 0, 10, 1, 11, 2});
  ASSERT_EQ(sorsrs(&path, &first_only, &level, &pair, dynar, d, &status), 0);
  EXPECT_EQ(d[0], 0);
  finpil(&level);
  finpil(&pair);
  // More pairs than levels on the path: 27, nothing left behind.
  int32_t too_many = make_stack({1, 0, 10, 1, 11, 2, 12, 3, 13, 4});
  EXPECT_EQ(sorsrs(&path, &too_many, &level, &pair, dynar, d, &status), 1);
  EXPECT_EQ(status, 27);
  EXPECT_EQ(d[0], 0);
  EXPECT_EQ(level, 0);
  for (int32_t* h : {&path, &refs, &first_only, &too_many}) finpil(h);
}

TEST_F(Stacks, CodedLevelGroups) {
  int32_t path = path_of({before, solid, ditt, nodes[0], nodes[1], nodes[2], nodes[3]});
  // Header 12 (A 1, B 2), c = d = 1: four elements flagged 1, 1, 2, 2.
  int32_t refs = make_stack({12, packed(1, 1), 10, 1, 10, 2, 21, 1, 22, 2});
  int32_t level = 0, pairs = 0, status = -1, d[5] = {0, 0, 0, 0, 0};
  ASSERT_EQ(sorsre(&path, &refs, &level, &pairs, dynar, d, &status), 0);
  EXPECT_EQ(stack_values(level), ids({before, solid, ditt, nodes[0], nodes[1]}));
  ASSERT_EQ(d[2], 4);
  EXPECT_EQ(take(d, 1), std::make_pair(ids({before, solid, nodes[2]}), 1));
  EXPECT_EQ(take(d, 2), std::make_pair(std::vector<int32_t>{21, 1}, 1));
  EXPECT_EQ(take(d, 3), std::make_pair(ids({before, solid, nodes[3]}), 2));
  EXPECT_EQ(take(d, 4), std::make_pair(std::vector<int32_t>{22, 2}, 2));
  detes(&d[0]);
  finpil(&level);
  finpil(&pairs);

  // Header 17 (A 1, B 7) opens a second group after the first: one level
  // in each table; header 27 (A 2, B 7) fills the first table only.
  int32_t d2[5] = {0, 0, 0, 0, 0};
  int32_t two_groups = make_stack({17, packed(1, 0), 10, 1, 10, 2, 21, 1, packed(1, 0), 31, 1});
  ASSERT_EQ(sorsr1(&path, &two_groups, &level, &pairs, dynar, d, dynar, d2, &status), 0);
  ASSERT_EQ(d[2], 2);
  ASSERT_EQ(d2[2], 2);
  EXPECT_EQ(take(d, 1), std::make_pair(ids({before, solid, nodes[2]}), 1));
  EXPECT_EQ(take(d, 2), std::make_pair(std::vector<int32_t>{21, 1}, 1));
  EXPECT_EQ(take(d2, 1), std::make_pair(ids({before, solid, nodes[3]}), 1));
  EXPECT_EQ(take(d2, 2), std::make_pair(std::vector<int32_t>{31, 1}, 1));
  detes(&d[0]);
  detes(&d2[0]);
  finpil(&level);
  finpil(&pairs);
  int32_t one_group = make_stack({27, packed(1, 0), 10, 1, 10, 2, 21, 1, packed(1, 0), 31, 1});
  ASSERT_EQ(sorsr1(&path, &one_group, &level, &pairs, dynar, d, dynar, d2, &status), 0);
  EXPECT_EQ(d[2], 2);
  EXPECT_EQ(d2[0], 0);
  EXPECT_EQ(d2[2], 0);
  take(d, 1);
  take(d, 2);
  detes(&d[0]);
  finpil(&level);
  finpil(&pairs);

  // Fewer levels on the path than announced: 27, every stack freed.
  int32_t short_path = path_of({before, solid, ditt, nodes[0], nodes[1], nodes[2]});
  EXPECT_EQ(sorsre(&short_path, &refs, &level, &pairs, dynar, d, &status), 1);
  EXPECT_EQ(status, 27);
  EXPECT_EQ(d[0], 0);
  EXPECT_EQ(level, 0);
  // No counts: the second level alone.
  int32_t none = make_stack({12, 0, 10, 1, 10, 2});
  ASSERT_EQ(sorsre(&path, &none, &level, &pairs, dynar, d, &status), 0);
  EXPECT_EQ(d[0], 0);
  finpil(&level);
  finpil(&pairs);
  for (int32_t* h : {&path, &refs, &two_groups, &one_group, &short_path, &none}) finpil(h);
}

// A tree path table of records (node, count, offset) after its first.
std::vector<double> tree_path(std::initializer_list<std::array<int32_t, 3>> records) {
  std::vector<double> t(3 * (records.size() + 1), 0.0);
  kov::store<int16_t>(t.data(), 0, static_cast<int16_t>(records.size() + 1));
  size_t i = 1;
  for (const auto& r : records) {
    kov::store<int32_t>(t.data(), 24 * i + 16, r[0]);
    kov::store<int16_t>(t.data(), 24 * i, static_cast<int16_t>(r[1]));
    kov::store<int16_t>(t.data(), 24 * i + 6, static_cast<int16_t>(r[2]));
    ++i;
  }
  return t;
}

TEST_F(Stacks, OffsetAlongTheTreePath) {
  const int32_t a = nodes[0], b = nodes[1], c = nodes[2], other = nodes[3];
  const std::vector<double> table = tree_path({{a, 2, 10}, {b, 1, 20}, {c, 1, 30}});
  struct Case {
    std::initializer_list<int32_t> path;
    int32_t offset;
  } cases[] = {
      {{before, solid, a, b}, 20},     // every entry matched: the last record's value
      {{solid, a}, 10},                // the node right after the solid
      {{solid, a, other}, 0},          // a mismatch before the end
      {{solid, b, a}, 0},              // a record of one stops the search
      {{solid, c}, 30},
  };
  for (const Case& k : cases) {
    int32_t path = path_of(k.path), offset = -1, status = -1;
    EXPECT_EQ(socrat(&path, table.data(), table.data(), &offset, &status), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(offset, k.offset);
    finpil(&path);
  }
  int32_t lone = path_of({solid}), no_solid = path_of({a, b}), offset = 0, status = 0;
  EXPECT_EQ(socrat(&lone, table.data(), table.data(), &offset, &status), 1);
  EXPECT_EQ(status, 27);
  EXPECT_EQ(socrat(&no_solid, table.data(), table.data(), &offset, &status), 1);
  EXPECT_EQ(status, 344);
  finpil(&lone);
  finpil(&no_solid);
}

}  // namespace
