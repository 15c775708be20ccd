// The layout of a construction history and the orientation of its leaves;
// selection in a tree record and the element kind classes.
#include <array>
#include <vector>

#include "kovsolidtree.h"
#include "kov/lxsyscomd.h"
#include "solidtree_paths_support.h"
#define KOV_TRACEHOOK_READER
#include "tracehook.h"
#undef KOV_TRACEHOOK_READER

namespace {

using kov::fx::Rec;
using kov::test::Words;

class Layout : public kov::test::NodeTest {
 protected:
  // A polyhedral solid whose history record holds these tokens.
  int32_t solid_of(std::initializer_list<int32_t> tokens) {
    Words w;
    w.flat(0, {static_cast<int32_t>(tokens.size()) + 1});
    w.flat(1, tokens);
    return model.element(17, 0, {Rec{11, w}});
  }
};

constexpr int32_t op(int32_t code) { return static_cast<int16_t>(0x8000 | code); }

using Record = std::array<int32_t, 7>;
std::vector<Record> layout_of(const std::vector<int32_t>& table, int32_t* status) {
  const int32_t n = static_cast<int32_t>(table.size()) / 3, capacity = 2 * n + 1;
  std::vector<int32_t> out(static_cast<size_t>(7 * capacity), -9);
  csgarb(nullptr, table.data(), &n, out.data(), &capacity, status);
  std::vector<Record> r(static_cast<size_t>(capacity));
  for (int32_t i = 0; i < capacity; ++i)
    for (int k = 0; k < 7; ++k) r[static_cast<size_t>(i)][static_cast<size_t>(k)] = out[static_cast<size_t>(7 * i + k)];
  return r;
}

TEST_F(Layout, RecordsOfAHistory) {
  int32_t status = -1;
  // One union: two leaves and their parent, a ring of siblings.
  EXPECT_EQ(layout_of({1, 1, 2}, &status),
            (std::vector<Record>{{1, 1, 3, 1, 2, 2, 0}, {2, 1, 3, 3, 2, 1, 0}, {-1, 3, 0, 2, 1, 0, 0}}));
  EXPECT_EQ(status, 0);
  // Leaf 1 under a replacement step (operation 7) and the step itself are
  // hidden: no position nor depth counter.
  const std::vector<Record> hidden = layout_of({7, 1, 2, 3, -1, 3}, &status);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(hidden.size(), 5u);
  EXPECT_EQ(hidden[0], (Record{1, 1, 3, 0, 0, 2, -1}));
  EXPECT_EQ(hidden[1], (Record{2, 1, 3, 1, 2, 1, 0}));
  EXPECT_EQ(hidden[2], (Record{-1, 3, 5, 0, 0, 4, -1}));
  EXPECT_EQ(hidden[3], (Record{3, 1, 5, 3, 2, 3, 0}));
  EXPECT_EQ(hidden[4], (Record{-2, 5, 0, 2, 1, 0, 0}));
  // A node table whose operand names a node past its end.
  layout_of({1, 1, -3}, &status);
  EXPECT_EQ(status, 186);
  // Refusals: the status of the step that refused, the step alone traced.
  struct Refusal {
    const char* what;
    std::vector<int32_t> table;
    int32_t n, capacity, status, step;
  } refusals[] = {
      {"no node", {1, 1, 2}, 0, 3, 186, 2},
      {"an operand past the end", {1, 1, -3}, 1, 3, 186, 2},
      {"no room below the root", {1, 1, 2}, 1, 1, 27, 3},
  };
  for (const Refusal& r : refusals) {
    std::vector<int32_t> out(7 * 3, 0);
    kov::test::traces().clear();
    status = 0;
    EXPECT_EQ(csgarb(nullptr, r.table.data(), &r.n, out.data(), &r.capacity, &status), 1) << r.what;
    EXPECT_EQ(status, r.status) << r.what;
    EXPECT_TRUE(kov::test::traced(r.step, "CSGARB  ")) << r.what << kov::test::trace_dump();
  }

  // More children than the working arrays take, and an edge list without
  // the root, are refused.
  const int32_t edges[12] = {-1, 1, 0, -1, 2, 0, -1, 3, 0, 0, -1, 0};
  const int32_t four = 4, root = -1, three = 3, two = 2, cap = 4;
  int32_t out[28];
  EXPECT_EQ(arbdec(edges, &four, &root, &three, &two, out, &cap, &status), 1);
  EXPECT_EQ(status, 27);
  EXPECT_EQ(arbdec(edges, &four, &root, &two, &two, out, &cap, &status), 1);
  EXPECT_EQ(status, 27);
  const int32_t other = -5;
  EXPECT_EQ(arbdec(edges, &four, &other, &two, &two, out, &cap, &status), 1);
  EXPECT_EQ(status, 27);
  int32_t kids[4], n = 0;
  int8_t visible[4];
  EXPECT_EQ(arbdwn(edges, &four, &root, kids, visible, &n), 0);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(arbdwn(edges, &four, &other, kids, visible, &n), 1);
  EXPECT_EQ(n, 0);
}

TEST_F(Layout, OrientationOfLeaves) {
  struct Case {
    std::initializer_list<int32_t> tokens;
    std::vector<int32_t> signs;  // of leaves 1, 2, 3
  };
  const Case cases[] = {
      {{op(3), op(1), 1, 2, 3}, {1, 1, -1}},  // leaf 3 cut from the union of 1 and 2
      {{op(3), op(3), 1, 2, 3}, {1, -1, -1}},  // 2 cut from 1, then 3 from that
      {{op(1), 1, op(3), 2, 3}, {1, 1, -1}},   // 3 cut from 2, joined to 1
  };
  for (const Case& c : cases) {
    const int32_t solid = solid_of(c.tokens);
    int32_t descriptor[5] = {0, 0, 0, 0, 0};
    for (int32_t leaf = 1; leaf <= 3; ++leaf) {
      int32_t sign = 0, status = -1;
      EXPECT_EQ(csgpfc(&solid, &leaf, descriptor, &sign, &status), 0);
      EXPECT_EQ(status, 0);
      EXPECT_EQ(sign, c.signs[static_cast<size_t>(leaf - 1)]) << "leaf " << leaf;
    }
    EXPECT_EQ(descriptor[3], 3);
    // The table was built once and is reused: a leaf not in it is 186.
    const int32_t missing = 9;
    int32_t sign = 5, status = 0;
    EXPECT_EQ(csgpfc(&solid, &missing, descriptor, &sign, &status), 1);
    EXPECT_EQ(status, 186);
    EXPECT_EQ(sign, 5);
    detes(&descriptor[0]);
  }
  // One leaf: +1 without a layout; no history: 186.
  const int32_t single = solid_of({4});
  const int32_t bare = model.element(17);
  int32_t descriptor[5] = {0, 0, 0, 0, 0}, sign = 0, status = 0;
  const int32_t four = 4;
  EXPECT_EQ(csgpfc(&single, &four, descriptor, &sign, &status), 0);
  EXPECT_EQ(sign, 1);
  detes(&descriptor[0]);
  int32_t none[5] = {0, 0, 0, 0, 0};
  EXPECT_EQ(csgpfc(&bare, &four, none, &sign, &status), 1);
  EXPECT_EQ(status, 186);
  EXPECT_EQ(none[0], 0);
}

// A tree record from entries (size, sons, node word, mark, element,
// placement).
struct Entry {
  int32_t size, sons, word, mark, element, placement;
};
std::vector<int16_t> tree_of(std::initializer_list<Entry> entries) {
  std::vector<int16_t> t(12 * entries.size(), 0);
  size_t i = 0;
  for (const Entry& e : entries) {
    int16_t* h = t.data() + 12 * i++;
    h[0] = static_cast<int16_t>(e.size);
    h[1] = static_cast<int16_t>(e.sons);
    kov::store<int32_t>(h, 4, e.word);
    h[3] = static_cast<int16_t>(e.mark);
    kov::store<int32_t>(h, 16, e.element);
    kov::store<int32_t>(h, 20, e.placement);
  }
  return t;
}

// Root with two sons: A (mark 1) with sons a1 (mark 1, leaf, class 7) and
// a2 (mark 2, leaf); B (mark 3) a leaf.
std::vector<int16_t> sample_tree() {
  return tree_of({{5, 2, 0, 0, 100, 0},
                  {3, 2, 0x100, 1, 101, 1},
                  {1, 0, 3, 1, 102, 0},
                  {1, 0, 2, 2, 103, 2},
                  {1, 0, 3, 3, 104, 0}});
}

TEST_F(Layout, SonsOfAnEntry) {
  const std::vector<int16_t> tree = sample_tree();
  struct Case {
    int32_t i, k, number, entry, status;
  } cases[] = {{1, 0, 1, 2, 0}, {1, 1, 2, 5, 0}, {1, 2, 0, 0, 0}, {2, 1, 2, 4, 0},
               {1, -1, 0, 0, 186}, {0, 0, 0, 0, 186}, {6, 0, 0, 0, 186}};
  for (const Case& c : cases) {
    int32_t number = -1, entry = -1, status = -1;
    EXPECT_EQ(csgxpa(tree.data(), &c.i, &c.k, &number, &entry, &status), c.status ? 1 : 0);
    EXPECT_EQ(status, c.status) << c.i << " " << c.k;
    EXPECT_EQ(number, c.number) << c.i << " " << c.k;
    EXPECT_EQ(entry, c.entry) << c.i << " " << c.k;
  }
  // The root's k-th son, for a tested entry of class 31 only.
  const std::vector<int16_t> tested = tree_of({{0, 0, 0x4, 0, 0, 0}}), refused = tree_of({{0, 0, 0x3, 0, 0, 0}});
  const int32_t two = 2, three = 3;
  int32_t entry = 0, status = 0;
  EXPECT_EQ(csgxi0(tested.data(), tree.data(), &two, &entry, &status), 0);
  EXPECT_EQ(entry, 5);
  EXPECT_EQ(csgxi0(refused.data(), tree.data(), &two, &entry, &status), 1);
  EXPECT_EQ(status, 27);
  EXPECT_EQ(csgxi0(tested.data(), tree.data(), &three, &entry, &status), 1);
  EXPECT_EQ(status, 186);
  const std::vector<int16_t> lone = tree_of({{1, 0, 0, 0, 1, 0}});
  EXPECT_EQ(csgxi0(tested.data(), lone.data(), &two, &entry, &status), 1);
  EXPECT_EQ(status, 302);
}

TEST_F(Layout, BranchSelection) {
  const std::vector<int16_t> tree = sample_tree();
  std::vector<double> matrices(24, 0.0);
  for (int m = 0; m < 2; ++m) {
    for (int d = 0; d < 3; ++d) matrices[static_cast<size_t>(12 * m + 4 * d)] = 1.0 + m;
    matrices[static_cast<size_t>(12 * m + 9)] = 10.0 * (m + 1);
  }
  const double extra[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 5, 0};
  auto select = [&](int32_t k, int32_t limit, int32_t options, int8_t wanted, int32_t mode, int32_t* list,
                    int32_t* mats, int32_t* status) {
    return csgxf0(nullptr, tree.data(), matrices.data(), &wanted, &k, &limit, &options, &mode, extra, dynar, list,
                  data, mats, status);
  };
  auto elements = [](const int32_t* list) {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (int32_t j = 1; j <= list[3]; ++j) {
      const unsigned char* e = reinterpret_cast<const unsigned char*>(dynar) + 8 * (list[1] + j - 1);
      out.push_back({kov::load<int32_t>(e, 0), kov::load<int32_t>(e, 4)});
    }
    return out;
  };
  using Pairs = std::vector<std::pair<int32_t, int32_t>>;
  int32_t list[5], mats[5], status = 0;
  // Mark limit 2: the start is A (B's mark is above it); the target is the
  // latest leaf within the limit, a2.
  ASSERT_EQ(select(0, 2, 4, 0, 0, list, mats, &status), 0);
  EXPECT_EQ(elements(list), (Pairs{{103, 0}}));
  EXPECT_NE(list[0], 0) << "one element still gets a table";
  detes(&list[0]);
  // Limit 1: a2 is beyond it, the target is a1; bit 4 also takes A.
  ASSERT_EQ(select(0, 1, 4 | 16, 0, 0, list, mats, &status), 0);
  EXPECT_EQ(elements(list), (Pairs{{101, 0}, {102, 0}}));
  detes(&list[0]);
  // Leaves of class 7 other than the target, with their matrices: the
  // placements applied before the extra matrix.
  ASSERT_EQ(select(1, 2, 1 | 16, 1, 1, list, mats, &status), 0);
  EXPECT_EQ(elements(list), (Pairs{{101, 1}, {102, 2}}));
  const double* m1 = data + (mats[1]) * 12;
  EXPECT_EQ(m1[0], 1.0);
  EXPECT_EQ(m1[9], 10.0);
  EXPECT_EQ(m1[10], 5.0);
  const double* m2 = data + (mats[1] + 1) * 12;
  EXPECT_EQ(m2[10], 5.0);
  EXPECT_EQ(m2[0], 1.0);
  detes(&list[0]);
  detes(&mats[0]);
  // A start whose first son is already above the limit is its own target.
  const std::vector<int16_t> late = tree_of({{3, 1, 0, 0, 1, 0}, {2, 1, 0, 1, 2, 0}, {1, 0, 0, 5, 3, 0}});
  const int32_t k0 = 0, lim = 1, opt = 4, mode = 0;
  const int8_t no = 0;
  ASSERT_EQ(csgxf0(nullptr, late.data(), matrices.data(), &no, &k0, &lim, &opt, &mode, extra, dynar, list, data,
                   mats, &status),
            0);
  EXPECT_EQ(elements(list), (Pairs{{2, 0}}));
  detes(&list[0]);
  // Nothing within the limit, or nothing selected: 186 and no table.
  EXPECT_EQ(select(0, 0, 4, 0, 0, list, mats, &status), 1);
  EXPECT_EQ(status, 186);
  EXPECT_EQ(select(0, 2, 0, 0, 0, list, mats, &status), 1);
  EXPECT_EQ(status, 186);
  EXPECT_EQ(list[0], 0);
}

TEST_F(Layout, KindClassesAndBits) {
  struct Case {
    int32_t klass, word, in;
  } cases[] = {{7, 3, 1},        {7, 0x13, 1},         {7, 0x10003, 1}, {7, 2, 0},        {29, 0x8000, 1},
               {29, 0x10000, 0}, {29, 0x400000, 0},  {32, 0xA, 1},    {32, 0x13, 1},    {32, 0x23, 0},
               {35, 0x23, 1},    {35, 0x80, 1},      {35, 0x84, 1},   {35, 0x8, 0},     {33, 0x4013, 1},
               {36, 0x83, 1},    {36, 0x183, 1},     {31, 4, 1},      {31, 1, 0},       {0, 0, 0},
               {37, 0, 0},       {22, -1, 1}};
  for (const Case& c : cases) EXPECT_EQ(lsotyp(&c.klass, &c.word), c.in) << c.klass << " " << c.word;
  int32_t set[8] = {};
  set[0] = static_cast<int32_t>(0x80000000u);
  set[1] = 0x40000000;
  struct Bit {
    int32_t bit, clear;
  } bits[] = {{0, 0}, {1, 1}, {33, 0}, {32, 1}, {255, 1}, {256, 1}, {-1, 1}};
  for (const Bit& b : bits) EXPECT_EQ(lsofil(&b.bit, set), b.clear) << b.bit;
}

TEST_F(Layout, ElementKindTests) {
  const int32_t t18 = model.element(18, 1), t18b = model.element(18, 2), t24 = model.element(24, 103);
  const int32_t chained = model.element(24, 2), member = model.element(4), unchained = model.element(24, 1);
  model.chain(126, chained, {member});
  const int32_t other = model.element(24, 9), face = model.element(6);
  struct Case {
    int32_t element, in;
  } cases[] = {{t18, 1}, {t18b, 0}, {t24, 1}, {chained, 0}, {unchained, 1}, {other, 0}, {face, 0}};
  for (const Case& c : cases) EXPECT_EQ(lsoiao(&c.element), c.in) << c.element;

  const int32_t with = model.element(17, 0, {Rec{11, {0.0}}}), without = model.element(17);
  const int32_t seventeen = 17, seven = 7, six = 6;
  struct Assoc {
    int32_t element;
    const int32_t* type;
    int32_t options, in;
  } assoc[] = {{without, &seventeen, 7, 1}, {face, &six, 7, 0},      {without, &seventeen, 2, 1},
               {with, &seventeen, 2, 0},    {with, &seventeen, 4, 1}, {without, &seventeen, 4, 0},
               {face, &seven, 8, 1},        {t18, &six, 1, 1},        {t18, &six, 0, 0}};
  for (const Assoc& a : assoc) EXPECT_EQ(lsoass(&a.element, a.type, nullptr, &a.options), a.in) << a.options;
}

}  // namespace
