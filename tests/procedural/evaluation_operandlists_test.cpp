// The operands a face of an operation node comes from, read from the
// items of the node's face-count record.
#include <cstring>
#include <vector>

#include "kov/lxsyscomd.h"
#include "kovevaluation.h"
#include "solidtree_paths_support.h"
#include "tracehook.h"

namespace {

using kov::fx::Rec;
using kov::test::Words;

struct Item {
  int32_t kind, link, operand;
};

// A face-count record of the format, N faces, threshold count M and the
// items packed from word 4.
Words counts(int32_t format, int32_t n, int32_t m, const std::vector<Item>& items) {
  Words w(4);
  w.i32(1, 1, format).half(1, 3, n).half(1, 4, static_cast<int32_t>(items.size())).half(2, 3, m);
  size_t h = 12;
  for (const Item& i : items) w.flat(h, {i.kind, i.link, i.operand}), h += 3;
  return w;
}

class OperandLists : public kov::test::NodeTest {
 protected:
  // Four 4-byte slots of `data`, the base array of the result.
  void SetUp() override {
    NodeTest::SetUp();
    const int32_t kind = 2, n = 4;
    altes(data, &kind, &n, &slots_index, &slots);
    base = reinterpret_cast<unsigned char*>(data) + 4 * static_cast<std::ptrdiff_t>(slots_index - 1);
    for (int k = 0; k < 4; ++k) kov::store<int32_t>(base, 4u * k, -77);
  }
  void TearDown() override {
    detes(&slots);
    NodeTest::TearDown();
  }
  int32_t slot(int k) const { return kov::load<int32_t>(base, 4u * (k - 1)); }
  // sosjtp on face J; the positions it gives (its table freed).
  std::vector<int32_t> positions(int32_t node, int32_t j, int32_t* status, int32_t* d_out = nullptr) {
    int32_t d[5] = {9, 9, 9, 9, 9};
    EXPECT_EQ(sosjtp(&node, &j, base, d, status), 0);
    std::vector<int32_t> out;
    // The table may lie below the base array: a negative index.
    for (int32_t k = 1; k <= d[3]; ++k)
      out.push_back(kov::load<int32_t>(base, static_cast<std::size_t>(4 * (static_cast<std::ptrdiff_t>(d[1]) + k - 2))));
    if (d_out != nullptr) std::memcpy(d_out, d, sizeof d);
    if (d[0] != 0) detes(&d[0]);
    return out;
  }
  int32_t slots = 0, slots_index = 0;
  unsigned char* base = nullptr;
};

TEST_F(OperandLists, ForwardAndBackwardScans) {
  // Forward (J below N - M + 1): kinds 1, 4, 6 passed over, kind 5 ends
  // the scan; an item is taken when its link is 0 or J.
  const std::vector<Item> forward{{2, 2, 3}, {2, 0, 1}, {1, 2, 9}, {2, 5, 4}, {5, 2, 7}, {2, 2, 8}};
  // Backward (all J, M = N): from the last item, counting N down, kinds
  // 1, 4, 6 not counted; the J-th counted item is taken and fixes the
  // link later items must carry (minus its own), or J itself.
  const std::vector<Item> backward{{2, 2, 1}, {4, 0, 9}, {2, 11, 2}, {6, 0, 8}, {2, 12, 3}};
  // A draft's matching item gives no position but names (minus its
  // operand) a second link the items after it may carry.
  const std::vector<Item> draft{{2, 2, 8}, {2, 4, 5}, {2, 9, -4}, {2, 0, 3}};
  struct Case {
    const char* what;
    int32_t kind, n, m;
    std::vector<Item> items;
    int32_t j;
    std::vector<int32_t> result;
  } cases[] = {
      {"forward", 30, 4, 0, forward, 2, {1, 3}},
      {"backward, the middle item and one after it", 30, 3, 3, backward, 2, {1, 2}},
      {"backward, the last item", 30, 3, 3, backward, 3, {3}},
      {"backward, the first item", 30, 3, 3, backward, 1, {1}},
      {"draft: the operand names a link", 28, 3, 3, draft, 2, {5, 8}},
      {"two items of one operand give one position", 26, 5, 0, {{2, 1, 7}, {3, 1, 7}, {2, 1, 2}}, 1, {2, 7}},
  };
  for (const Case& c : cases) {
    const int32_t node = model.element(255, c.kind, {Rec{224, counts(1, c.n, c.m, c.items)}});
    int32_t status = -1;
    EXPECT_EQ(positions(node, c.j, &status), c.result) << c.what;
    EXPECT_EQ(status, 0) << c.what;
  }
}

TEST_F(OperandLists, TakenTwiceStaysInsideTheBaseArray) {
  // A draft takes an item of link 0 for L and again for O: one item, no
  // table, the one position at element 1 of the caller's array, element 2
  // untouched.
  const int32_t node = model.element(255, 28, {Rec{224, counts(1, 2, 0, {{2, 0, 6}})}});
  int32_t status = -1, d[5];
  EXPECT_EQ(positions(node, 1, &status, d), std::vector<int32_t>{6});
  EXPECT_EQ(d[0], 0);
  EXPECT_EQ(slot(1), 6);
  EXPECT_EQ(slot(2), -77);
  // Three such items: three positions in a table of capacity three.
  const int32_t three = model.element(255, 28, {Rec{224, counts(1, 2, 0, {{2, 0, 6}, {2, 0, 2}, {2, 0, 9}})}});
  EXPECT_EQ(positions(three, 1, &status, d), (std::vector<int32_t>{2, 6, 9}));
  EXPECT_EQ(d[2], 3);
}

TEST_F(OperandLists, RefusedNodesAndFaces) {
  const std::vector<Item> items{{2, 1, 1}};
  const int32_t line = model.element(18), pattern = model.element(255, 38, {Rec{224, counts(1, 2, 0, items)}});
  const int32_t bare = model.element(255, 30), other = model.element(255, 30, {Rec{224, counts(2, 2, 0, items)}});
  const int32_t chamfer = model.element(255, 30, {Rec{224, counts(1, 2, 0, items)}});
  const int32_t split = model.element(255, 36, {Rec{224, counts(1, 1, 1, items)}});
  const int32_t fill = model.element(255, 26, {Rec{224, counts(1, 2, 0, items)}});
  struct Case {
    const char* what;
    int32_t node, j, status, diag;
  } cases[] = {
      {"not a solid node", line, 1, 27, 1027},        {"a pattern node", pattern, 1, 27, 2027},
      {"no face-count record", bare, 1, 202, 3202},   {"another format", other, 1, 186, 4186},
      {"face past the faces", chamfer, 3, 256, 5256}, {"face 0", chamfer, 0, 256, 5256},
      {"face 0 of a fillet", fill, 0, 256, 5256},     {"a split's matching item", split, 1, 256, 8256},
  };
  for (const Case& c : cases) {
    kov::test::traces().clear();
    int32_t status = -1, d[5];
    EXPECT_EQ(positions(c.node, c.j, &status, d), std::vector<int32_t>{}) << c.what;
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_EQ(d[0], 0) << c.what;
    EXPECT_TRUE(kov::test::traced(c.diag, "SOSJTP ;")) << c.what;
  }
  // A fillet's face past its faces has no operand, and that is no failure.
  int32_t status = -1;
  EXPECT_EQ(positions(fill, 3, &status), std::vector<int32_t>{});
  EXPECT_EQ(status, 0);
}

TEST_F(OperandLists, ShellItemsRenumberedOnACopy) {
  // A thickness node whose second operand count is 3: its items of kind 10
  // read as links 4 and 5; the node's own record keeps its links.
  Words thickness(4);
  thickness.half(3, 2, 1).half(4, 1, 1).half(4, 4, 3);
  const std::vector<Item> items{{10, 0, 1}, {2, 7, 2}, {10, 0, 3}};
  const int32_t node = model.element(255, 40, {Rec{14, thickness}, Rec{224, counts(1, 5, 0, items)}});
  int32_t status = -1;
  EXPECT_EQ(positions(node, 4, &status), std::vector<int32_t>{1});
  EXPECT_EQ(positions(node, 5, &status), std::vector<int32_t>{3});
  EXPECT_EQ(status, 0);
  const double* own = model.record(node, 224);
  EXPECT_EQ(kov::load<int16_t>(own, 2 * 13), 0);
  // sosshl on a copy: kinds 10, 2, 10 get links 4, 7 (kept), 5.
  std::vector<double> copy = counts(1, 5, 0, items);
  const int32_t length = static_cast<int32_t>(copy.size());
  EXPECT_EQ(sosshl(&node, copy.data(), &length, &status), 0);
  EXPECT_EQ(kov::load<int16_t>(copy.data(), 2 * 13), 4);
  EXPECT_EQ(kov::load<int16_t>(copy.data(), 2 * 16), 7);
  EXPECT_EQ(kov::load<int16_t>(copy.data(), 2 * 19), 5);
  // Without the node's counts (no data record) the reader's status.
  const int32_t bare = model.element(255, 40);
  kov::test::traces().clear();
  EXPECT_EQ(sosshl(&bare, copy.data(), &length, &status), 1);
  EXPECT_NE(status, 0);
  EXPECT_TRUE(kov::test::traced(status + 1000, "SOSSHL ;"));
}

}  // namespace
