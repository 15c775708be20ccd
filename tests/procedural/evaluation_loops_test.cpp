// The loop building: operands inserted into an origin list, the filtered
// sons of an element, the paths an operation pairs with a point path, the
// face entries that carry face pairs, the join items of an operation
// record, the origin list of a face through draft and thickness records,
// and the definition of a point path from its stacks.
#include <array>
#include <cstddef>
#include <vector>

#include "kov/gmacer.h"
#include "kov/lxsyscomd.h"
#include "kovevaluation.h"
#include "kovgeneration.h"
#include "kovlxgutil.h"
#include "kovmaths_tables.h"
#include "kovsolidtree.h"
#include "solidtree_paths_support.h"
#include "tracehook.h"

namespace {

using kov::fx::Rec;
using kov::test::get4;
using kov::test::list_of;
using kov::test::make_stack;
using kov::test::stack_values;
using kov::test::traced;
using kov::test::traces;
using kov::test::Words;

// An origin list of 20-byte items in a work table of `data`.
struct Origins {
  int32_t d[5] = {0, 1, 0, 0, -20};
  explicit Origins(int32_t room) {
    int32_t st = 0;
    const int32_t spare = 0;
    soral2(data, d, &room, &spare, &st);
  }
  ~Origins() {
    if (d[0] != 0) detes(&d[0]);
  }
  std::array<int32_t, 5> item(int32_t k) const {
    const unsigned char* r = reinterpret_cast<unsigned char*>(data) + 20 * (static_cast<std::ptrdiff_t>(d[1]) + k - 2);
    return {kov::load<int32_t>(r, 0), kov::load<int32_t>(r, 4), kov::load<int32_t>(r, 8), kov::load<int32_t>(r, 12),
            kov::load<int32_t>(r, 16)};
  }
  void add(std::array<int32_t, 5> v) {
    unsigned char* r = reinterpret_cast<unsigned char*>(data) + 20 * (static_cast<std::ptrdiff_t>(d[1]) + d[3] - 1);
    for (int k = 0; k < 5; ++k) kov::store<int32_t>(r, 4u * static_cast<unsigned>(k), v[static_cast<std::size_t>(k)]);
    ++d[3];
  }
  std::vector<std::array<int32_t, 5>> items() const {
    std::vector<std::array<int32_t, 5>> v;
    for (int32_t k = 1; k <= d[3]; ++k) v.push_back(item(k));
    return v;
  }
};

class Loops : public kov::test::NodeTest {
 protected:
  void SetUp() override {
    NodeTest::SetUp();
    model.tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 1e-9});
    traces().clear();
  }
  void TearDown() override {
    kov::lxg::reset_solid_states();
    NodeTest::TearDown();
  }
  // A face-number record holding the triples (reference kind, index, join).
  static Words face_numbers(const std::vector<std::array<int32_t, 3>>& triples) {
    Words w;
    w.half(1, 1, 7).half(1, 2, static_cast<int32_t>(triples.size()));
    std::size_t h = 4;
    for (const auto& t : triples) {
      w.flat(h, {t[0], t[1], t[2]});
      h += 3;
    }
    if (triples.size() == 0) w.half(2, 1, 0);
    return w;
  }
};

TEST_F(Loops, InsertedOperandsRaiseTheirItemAndItsAncestorsOnly) {
  Origins t(10);
  // A (depth 1) with a (depth 2) below it, then B (depth 1).
  t.add({100, 1, 2, 0, 0});
  t.add({110, 2, 1, 0, 0});
  t.add({200, 1, 1, 0, 0});
  int32_t e[10] = {7, 8}, r[10] = {17, 18}, p[10] = {27, 28};
  const int32_t ed[5] = {0, 1, 10, 2, 2}, rd[5] = {0, 1, 10, 2, 2}, pd[5] = {0, 1, 10, 2, 2};
  int32_t status = -1;
  // Below a: a and A grow by two; B is no ancestor. Kind -5 carries the
  // reference stacks and paths.
  const int32_t loop = -5, second = 2;
  ASSERT_EQ(sorgre(&loop, &second, e, ed, r, rd, p, pd, data, t.d, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(t.items(), (std::vector<std::array<int32_t, 5>>{{100, 1, 4, 0, 0},
                                                            {110, 2, 3, 0, 0},
                                                            {7, 3, 1, 17, 27},
                                                            {8, 3, 1, 18, 28},
                                                            {200, 1, 1, 0, 0}}));
  // Below B, the last item (appended; kind -255 carries no stacks): the
  // earlier depth-1 item A is a sibling and keeps its size.
  const int32_t whole = -255, last = 5;
  const int32_t one[5] = {0, 1, 10, 1, 2};
  ASSERT_EQ(sorgre(&whole, &last, e, one, r, one, p, one, data, t.d, &status), 0);
  EXPECT_EQ(t.item(1)[2], 4);
  EXPECT_EQ(t.item(5), (std::array<int32_t, 5>{200, 1, 2, 0, 0}));
  EXPECT_EQ(t.item(6), (std::array<int32_t, 5>{7, 2, 1, 0, 0}));
  // Below the second of two siblings under one parent: only the parent
  // and its ancestors grow, the first sibling and its subtree do not.
  const int32_t fourth = 4;
  ASSERT_EQ(sorgre(&whole, &fourth, e, one, r, one, p, one, data, t.d, &status), 0);
  EXPECT_EQ(t.item(2)[2], 4);
  EXPECT_EQ(t.item(3)[2], 1);
  EXPECT_EQ(t.item(4)[2], 2);
  EXPECT_EQ(t.item(1)[2], 5);
  // Refused: an item 0 or past the list, and a list without room; the
  // list is unchanged.
  const auto before = t.items();
  Origins full(1);
  full.add({1, 1, 1, 0, 0});
  const int32_t zero = 0, past = 9, first = 1;
  EXPECT_EQ(sorgre(&loop, &zero, e, ed, r, rd, p, pd, data, t.d, &status), 0);
  EXPECT_EQ(status, 256);
  EXPECT_TRUE(traced(256 + 1000, "SORGRE ;"));
  EXPECT_EQ(sorgre(&loop, &past, e, ed, r, rd, p, pd, data, t.d, &status), 0);
  EXPECT_EQ(status, 256);
  EXPECT_EQ(sorgre(&loop, &first, e, ed, r, rd, p, pd, data, full.d, &status), 0);
  EXPECT_EQ(status, 256);
  EXPECT_EQ(t.items(), before);
  EXPECT_EQ(full.d[3], 1);
}

TEST_F(Loops, SonsFilteredByLinkKindAndSortNodes) {
  const int32_t step = model.element(255, 26), sort = model.element(255, 97), other = model.element(1),
                other_sort = model.element(255, 97);
  const int32_t solid = model.tree(17, 0, {{step, 6}, {sort, 6}, {other, 0}, {other_sort, 3}});
  struct Case {
    int32_t mode;
    std::vector<int32_t> taken;
    int32_t others;
  } cases[] = {
      {0, {step}, 2},
      {1, {sort, other, other_sort}, 3},
      {2, {step, sort, other, other_sort}, 3},
      {3, {step, sort}, 3},
  };
  for (const Case& c : cases) {
    int32_t d[5] = {0, 1, 0, 0, 2}, others = -1, status = -1;
    ASSERT_EQ(sorcfs(&solid, &c.mode, data, d, &others, &status), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(list_of(data, d), c.taken) << c.mode;
    EXPECT_EQ(others, c.others) << c.mode;
    if (d[0] != 0) detes(&d[0]);
  }
  // One son lies at element 1 of the caller's base; none gives nothing.
  const int32_t single = model.tree(17, 0, {{step, 6}}), none = model.element(17), zero = 0;
  int32_t place[1] = {0}, d[5] = {0, 7, 0, 0, 2}, others = -1, status = -1;
  ASSERT_EQ(sorcfs(&single, &zero, place, d, &others, &status), 0);
  EXPECT_EQ(d[0], 0);
  EXPECT_EQ(d[1], 1);
  EXPECT_EQ(place[0], step);
  ASSERT_EQ(sorcfs(&none, &zero, place, d, &others, &status), 0);
  EXPECT_EQ(d[3], 0);
  EXPECT_EQ(others, 0);
  // A caller's table with room for every son is used as it is.
  int32_t room[4] = {9, 9, 9, 9}, own[5] = {0, 1, 4, 0, 2};
  const int32_t two = 2;
  ASSERT_EQ(sorcfs(&solid, &two, room, own, &others, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(own[0], 0);
  EXPECT_EQ((std::vector<int32_t>(room, room + 4)), (std::vector<int32_t>{step, sort, other, other_sort}));
}

TEST_F(Loops, PathsTheFirstOperationWithPairsTiesToAPath) {
  const int32_t path = model.element(36), a = model.element(36), b = model.element(36), c = model.element(36);
  // The operation record: b items (w1, position of the path, position of
  // the element tied to it) from unit 4; a of them from the end are read.
  auto record = [](int32_t a_count, std::initializer_list<std::array<int32_t, 3>> items) {
    Words w;
    w.half(1, 4, static_cast<int32_t>(items.size())).half(2, 4, a_count).half(3, 1, 0);
    std::size_t h = 12;
    for (const auto& i : items) {
      w.flat(h, {i[0], i[1], i[2]});
      h += 3;
    }
    return w;
  };
  // The first fillet has no pairs (a = 0); the second ties a and c to the
  // path (its parameter 1) and b to another; the third is not looked at.
  const int32_t empty = model.tree(255, 26, {{path, 0}, {a, 0}}, {Rec{224, record(0, {{0, 1, 2}})}});
  const int32_t used = model.tree(255, 26, {{path, 0}, {a, 0}, {b, 0}, {c, 0}},
                                  {Rec{224, record(3, {{0, 9, 9}, {0, 1, 2}, {0, 2, 3}, {0, 1, 4}})}});
  const int32_t later = model.tree(255, 30, {{path, 0}, {b, 0}}, {Rec{224, record(1, {{0, 1, 2}})}});
  const int32_t primitive = model.tree(255, 3, {{path, 0}});
  const int32_t solid = model.tree(17, 0, {{primitive, 6}, {empty, 6}, {used, 6}, {later, 6}});
  const int32_t pid = model.id(path);
  int32_t d1[5] = {0, 1, 0, 0, 0}, d2[5] = {0, 1, 0, 0, 0}, status = -1;
  ASSERT_EQ(sosilo(&solid, &pid, d1, data, d2, data, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(list_of(data, d1), (std::vector<int32_t>{model.id(a), model.id(c)}));
  EXPECT_EQ(list_of(data, d2), (std::vector<int32_t>{1, 1}));
  detes(&d1[0]);
  detes(&d2[0]);
  // A path no operation uses: nothing. An unknown one: 27, lists freed.
  const int32_t alone = model.id(model.element(36)), nothing = 999999;
  int32_t e1[5] = {0, 1, 0, 0, 0}, e2[5] = {0, 1, 0, 0, 0};
  ASSERT_EQ(sosilo(&solid, &alone, e1, data, e2, data, &status), 0);
  EXPECT_EQ(e1[3], 0);
  ASSERT_EQ(sosilo(&solid, &nothing, e1, data, e2, data, &status), 0);
  EXPECT_EQ(status, 27);
  EXPECT_EQ(e1[0], 0);
  // An operation whose record holds a (not 0) but ends before its items is
  // the first one examined: it gives nothing, and no later one is read.
  Words short_record;
  short_record.half(1, 4, 1).half(2, 4, 1);
  const int32_t cut = model.tree(255, 28, {{path, 0}, {b, 0}}, {Rec{224, short_record}});
  const int32_t cut_first = model.tree(17, 0, {{primitive, 6}, {cut, 6}, {used, 6}});
  int32_t f1[5] = {0, 1, 0, 0, 0}, f2[5] = {0, 1, 0, 0, 0};
  ASSERT_EQ(sosilo(&cut_first, &pid, f1, data, f2, data, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(f1[3], 0);
  if (f1[0] != 0) detes(&f1[0]);
  if (f2[0] != 0) detes(&f2[0]);
}

TEST_F(Loops, FaceEntriesCarryingFacePairsOverTheSubVolumes) {
  std::vector<double> r(16, 0.0);
  const double unit[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  for (int k = 0; k < 9; ++k) r[6 + k] = unit[k];
  const int32_t node = model.element(255, 3, {{14, r}});
  const int32_t solid = generate(node), sid = model.id(solid);
  // The selector of the cube's entries (joins 3 to 8).
  const int32_t one = 1, positions[] = {1}, entries[] = {1};
  int32_t selector = 0, join = 0, status = -1;
  sofrij(&solid, &one, positions, entries, &selector, &join, &status);
  ASSERT_EQ(join, 3);
  const int32_t pairs[] = {selector, 7, selector, 4, selector + 1, 5}, three = 3;
  int32_t rd[5] = {0, 1, 0, 0, 0}, pd[5] = {0, 1, 0, 0, 0};
  ASSERT_EQ(soclsv(&sid, &three, pairs, data, rd, data, pd, &status), 0);
  EXPECT_EQ(status, 0);
  const int32_t block = [&] {
    int32_t b = 0;
    const int32_t two = 2;
    lecpa2(&solid, &two, &b);
    return model.id(b);
  }();
  auto result = [&](int32_t k) {
    std::vector<int32_t> v;
    const unsigned char* r = reinterpret_cast<unsigned char*>(data) + 20 * (static_cast<std::ptrdiff_t>(rd[1]) + k - 2);
    for (int32_t w = 0; w < 5; ++w) v.push_back(kov::load<int32_t>(r, 4u * static_cast<unsigned>(w)));
    return v;
  };
  ASSERT_EQ(rd[3], 2);
  EXPECT_EQ(rd[4], -20);
  // In walk order; each entry's parameter count is that of the cube's.
  EXPECT_EQ(result(1)[0], 2);
  EXPECT_EQ(result(1)[1], selector);
  EXPECT_EQ(result(1)[2], 4);
  EXPECT_EQ(result(1)[4], block);
  EXPECT_EQ(result(2)[0], 5);
  EXPECT_EQ(result(2)[2], 7);
  // soclsv1 appends; soclsv starts anew.
  ASSERT_EQ(soclsv1(&sid, &one, pairs, data, rd, data, pd, &status), 0);
  EXPECT_EQ(rd[3], 3);
  EXPECT_EQ(result(3)[0], 5);
  ASSERT_EQ(soclsv(&sid, &one, pairs + 2, data, rd, data, pd, &status), 0);
  EXPECT_EQ(rd[3], 1);
  EXPECT_EQ(result(1)[0], 2);
  detes(&rd[0]);
  if (pd[0] != 0) detes(&pd[0]);
  // Not a solid.
  const int32_t nothing = 999999;
  int32_t qd[5] = {0, 1, 0, 0, 0}, xd[5] = {0, 1, 0, 0, 0};
  ASSERT_EQ(soclsv(&nothing, &one, pairs, data, qd, data, xd, &status), 0);
  EXPECT_EQ(status, 27);
  EXPECT_TRUE(traced(27 + 1000, "SOCLSV ;"));
  EXPECT_EQ(qd[0], 0);
}

TEST_F(Loops, JoinItemsOfAnOperationRecord) {
  Words w;
  w.half(2, 4, 2).flat(12, {1, 5, 2, 7}).flat(16, {3, 4, 6, 8});
  const int32_t node = model.id(model.element(255, 26, {Rec{224, w}})), bare = model.id(model.element(255, 26));
  int32_t d[5] = {0, 1, 0, 0, 0}, status = -1;
  ASSERT_EQ(tosijl(&node, data, d, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(d[4], -16);
  std::vector<int32_t> joins;
  for (int32_t k = 1; k <= d[3]; ++k)
    for (int32_t w = 0; w < 4; ++w)
      joins.push_back(kov::load<int32_t>(
          reinterpret_cast<unsigned char*>(data) + 16 * (static_cast<std::ptrdiff_t>(d[1]) + k - 2) + 4 * w, 0));
  EXPECT_EQ(joins, (std::vector<int32_t>{2, 9, 1, 7, 6, 10, 3, 6}));
  // Appended after what the table holds; a node without the record adds
  // nothing.
  ASSERT_EQ(tosijl(&node, data, d, &status), 0);
  EXPECT_EQ(d[3], 4);
  ASSERT_EQ(tosijl(&bare, data, d, &status), 0);
  EXPECT_EQ(d[3], 4);
  detes(&d[0]);
  const int32_t nothing = 999999;
  EXPECT_EQ(tosijl(&nothing, data, d, &status), 0);
  EXPECT_EQ(status, 27);
}

// A draft whose face (reference (10, 1), join 5) comes from a face of a
// thickness (join 3 there) and of a cube (join 4); the thickness face
// comes from a face of another cube (join 6).
class DraftLoop : public Loops {
 protected:
  void build() {
    inner = model.element(255, 3, {Rec{206, face_numbers({{10, 6, 6}})}});
    cube = model.element(255, 3, {Rec{206, face_numbers({{10, 4, 4}})}});
    // Operation records listing operand faces: word 1 starts with 0; the
    // number of entries is half 4 of word 1 minus half 4 of word 2;
    // entries (kind, own join, position in the solid, operand join) from
    // word 4.
    Words thick_record;
    thick_record.half(1, 4, 1).half(2, 4, 0).flat(12, {2, 3, 1, 6});
    thick = model.element(255, 40, {Rec{206, face_numbers({{10, 3, 3}})}, Rec{224, thick_record}});
    Words draft_record;
    draft_record.half(1, 4, 4).half(2, 4, 1).flat(12, {2, 5, 2, 3}).flat(16, {1, 5, 3, 4}).flat(20, {3, 5, 3, 4});
    draft = model.element(255, 28, {Rec{206, face_numbers({{10, 1, 5}, {10, 2, 9}})}, Rec{224, draft_record}});
    solid = model.tree(17, 0, {{inner, 6}, {thick, 6}, {cube, 6}, {draft, 6}});
    sid = model.id(solid);
  }
  int32_t inner = 0, cube = 0, thick = 0, draft = 0, solid = 0, sid = 0;
};

TEST_F(DraftLoop, OriginsOfADraftFaceDepthFirstWithTheirSizes) {
  build();
  int32_t pstack = make_stack({sid, model.id(draft)}), rstack = make_stack({10, 1});
  int32_t ab[10], bb[10], cb[10], ad[5], bd[5], cd[5], status = -1;
  ASSERT_EQ(soloop2(&sid, &pstack, &rstack, ad, ab, bd, bb, cd, cb, &status), 0) << status;
  EXPECT_EQ(status, 0);
  // (thickness, depth 1, size 2), (its inner cube, 2, 1), (the cube, 1, 1).
  ASSERT_EQ(ad[3], 3);
  EXPECT_EQ(list_of(cb, cd), (std::vector<int32_t>{2, 1, 1}));
  const std::vector<std::vector<int32_t>> paths{
      {sid, model.id(thick)}, {sid, model.id(inner)}, {sid, model.id(cube)}};
  const std::vector<std::vector<int32_t>> refs{{10, 3}, {10, 6}, {10, 4}};
  for (int32_t k = 1; k <= 3; ++k) {
    int32_t p = get4(ab, ad, k), r = get4(bb, bd, k);
    EXPECT_EQ(stack_values(p), paths[static_cast<std::size_t>(k - 1)]) << k;
    EXPECT_EQ(stack_values(r), refs[static_cast<std::size_t>(k - 1)]) << k;
    finpil(&p);
    finpil(&r);
  }
  // A face of the draft that no entry lists has no origin.
  int32_t other = make_stack({10, 2});
  ASSERT_EQ(soloop2(&sid, &pstack, &other, ad, ab, bd, bb, cd, cb, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ad[3], 0);
  finpil(&pstack);
  finpil(&rstack);
  finpil(&other);
}

// A fillet reached below a draft whose record lists its operand faces in
// the draft's form (word 1 starting with 0) is read in that form too.
TEST_F(DraftLoop, AFilletBelowADraftListsItsOperandFacesFromItsRecord) {
  const int32_t base = model.element(255, 3, {Rec{206, face_numbers({{10, 7, 7}})}});
  Words fillet_record;
  fillet_record.half(1, 4, 1).half(2, 4, 0).flat(12, {2, 8, 1, 7});
  const int32_t fillet =
      model.element(255, 26, {Rec{206, face_numbers({{10, 8, 8}})}, Rec{224, fillet_record}});
  Words draft_record;
  draft_record.half(1, 4, 1).half(2, 4, 0).flat(12, {2, 5, 2, 8});
  const int32_t d = model.element(255, 28, {Rec{206, face_numbers({{10, 1, 5}})}, Rec{224, draft_record}});
  const int32_t s = model.tree(17, 0, {{base, 6}, {fillet, 6}, {d, 6}}), id = model.id(s);
  int32_t pstack = make_stack({id, model.id(d)}), rstack = make_stack({10, 1});
  int32_t ab[10], bb[10], cb[10], ad[5], bd[5], cd[5], status = -1;
  ASSERT_EQ(soloop2(&id, &pstack, &rstack, ad, ab, bd, bb, cd, cb, &status), 0) << status;
  EXPECT_EQ(status, 0) << kov::test::trace_dump();
  // (the fillet, depth 1, size 2), (the face of the cube below it, 2, 1).
  ASSERT_EQ(ad[3], 2);
  EXPECT_EQ(list_of(cb, cd), (std::vector<int32_t>{2, 1}));
  const std::vector<std::vector<int32_t>> paths{{id, model.id(fillet)}, {id, model.id(base)}};
  const std::vector<std::vector<int32_t>> refs{{10, 8}, {10, 7}};
  for (int32_t k = 1; k <= 2; ++k) {
    int32_t p = get4(ab, ad, k), r = get4(bb, bd, k);
    EXPECT_EQ(stack_values(p), paths[static_cast<std::size_t>(k - 1)]) << k;
    EXPECT_EQ(stack_values(r), refs[static_cast<std::size_t>(k - 1)]) << k;
    finpil(&p);
    finpil(&r);
  }
  finpil(&pstack);
  finpil(&rstack);
}

TEST_F(DraftLoop, PathsOfOtherKindsAndFailuresLeaveNothing) {
  build();
  int32_t bb[10], cb[10], bd[5], cd[5], status = -1;
  // Kind -255 through an operation: no origin.
  const int32_t whole = point_path({solid, draft}, {-255});
  ASSERT_EQ(soloop(&whole, bd, bb, cd, cb, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(bd[3], 0);
  EXPECT_EQ(cd[3], 0);
  // A primitive of an invisible solid: nothing, success.
  const int32_t primitive = point_path({solid, cube}, {-5, 10, 4});
  ASSERT_EQ(soloop(&primitive, bd, bb, cd, cb, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(bd[3], 0);
  // Another path kind.
  const int32_t face = point_path({solid, draft}, {-6, 0, 0});
  ASSERT_EQ(soloop(&face, bd, bb, cd, cb, &status), 0);
  EXPECT_EQ(status, 27);
  EXPECT_TRUE(traced(27 + 2000, "SOLOOP ;"));
  // A fillet below a draft without its operation record: 27 at step 34,
  // every stack given back (the fixture counts them).
  Words record;
  record.half(1, 4, 1).half(2, 4, 0).flat(12, {2, 5, 1, 8});
  const int32_t fillet = model.element(255, 26, {Rec{206, face_numbers({{10, 8, 8}})}});
  const int32_t d2 = model.element(255, 28, {Rec{206, face_numbers({{10, 1, 5}})}, Rec{224, record}});
  const int32_t s2 = model.tree(17, 0, {{fillet, 6}, {d2, 6}}), s2id = model.id(s2);
  int32_t pstack = make_stack({s2id, model.id(d2)}), rstack = make_stack({10, 1});
  int32_t ab[10], ad[5];
  ASSERT_EQ(soloop2(&s2id, &pstack, &rstack, ad, ab, bd, bb, cd, cb, &status), 0);
  EXPECT_EQ(status, 27);
  EXPECT_TRUE(traced(27 + 34000, "SOLOOP2 ;"));
  EXPECT_EQ(cd[0], 0);
  finpil(&pstack);
  finpil(&rstack);
}

TEST_F(Loops, OperandPathsOfANodeThatIsNoOperation) {
  const int32_t cube = model.element(255, 3);
  int32_t pair = make_stack({10, 1});
  int32_t b1[10] = {9, 9}, b2[10] = {9}, b3[10] = {9}, d1[5] = {0, 1, 10, 3, 0}, d2[5] = {0, 1, 10, 3, 0},
          d3[5] = {0, 1, 10, 3, 0}, status = -1;
  ASSERT_EQ(soptfs(&cube, &pair, d1, b1, d2, b2, d3, b3, &status), 0);
  EXPECT_EQ(status, 0);
  for (int32_t* d : {d1, d2, d3}) {
    EXPECT_EQ(d[3], 0);
    EXPECT_EQ(d[4], 2);
  }
  EXPECT_EQ(b1[0], 0);
  EXPECT_EQ(b1[1], 0);
  finpil(&pair);
}

TEST_F(Loops, OnePathDefinedTemporaryOrPermanentOrExpanded) {
  const int32_t solid = model.element(17), node = model.element(255, 3), placement = model.element(28);
  int32_t a = make_stack({model.id(solid), model.id(node)}), b = make_stack({10, 1});
  const auto define = [&](int32_t options, int32_t pstack, int32_t rstack, int32_t kind) {
    int32_t path = -1, status = -1;
    EXPECT_EQ(sopate(&options, &pstack, &rstack, &kind, &path, &status), 0);
    EXPECT_EQ(status, 0);
    return path;
  };
  const auto temporary = [&](int32_t id) {
    int32_t e = 0, st = 0;
    giucnz(&id, &e, &st);
    return (leltem(&e) & 1) != 0;
  };
  // Without bit 1 a temporary path; with it a permanent one.
  const int32_t made = define(0, a, b, -5);
  ASSERT_NE(made, 0);
  EXPECT_TRUE(temporary(made));
  const int32_t kept = define(2, a, b, -5);
  ASSERT_NE(kept, 0);
  EXPECT_NE(kept, made);
  EXPECT_FALSE(temporary(kept));
  // A stack that ends in a point path behind a placement: the path's own
  // stacks and kind continue it.
  int32_t through = make_stack({model.id(placement), kept});
  const int32_t expanded = define(0, through, 0, 0);
  int32_t ps = 0, rs = 0, kind = 0, st = 0;
  const int32_t one = 1;
  ASSERT_EQ(solepa(&expanded, &one, &ps, &rs, &kind, &st), 0);
  EXPECT_EQ(stack_values(ps), (std::vector<int32_t>{model.id(placement), model.id(solid), model.id(node)}));
  EXPECT_EQ(stack_values(rs), (std::vector<int32_t>{10, 1}));
  EXPECT_EQ(kind, -5);
  for (int32_t* h : {&ps, &rs, &a, &b, &through}) finpil(h);
}

TEST_F(Loops, PathDefinitionRefusals) {
  const int32_t solid = model.element(17), curve = model.element(1), node = model.element(255, 3);
  const int32_t placement = model.element(28);
  const int32_t path = point_path({solid, node}, {-5, 10, 1});
  int32_t one_entry = make_stack({model.id(solid)}), good = make_stack({model.id(solid), model.id(node)}),
          wrong = make_stack({model.id(curve), model.id(node)}), through = make_stack({model.id(placement), path}),
          refs = make_stack({10, 1}), short_refs = make_stack({10});
  struct Case {
    const char* what;
    int32_t options, pstack, rstack, kind, code, step;
  } cases[] = {
      {"options past 23", 24, good, refs, -5, 256, 1},
      {"a kind of no path", 0, good, refs, -7, 256, 2},
      {"one entry", 0, one_entry, refs, -5, 256, 5},
      {"a first element of another type", 0, wrong, refs, -5, 27, 8},
      {"kind 0 on a solid", 0, good, refs, 0, 256, 10},
      {"a short reference stack", 0, good, short_refs, -5, 344, 11},
      {"a placed path with its own references", 0, through, refs, -5, 344, 9},
  };
  for (const Case& c : cases) {
    int32_t out = -1, status = -1;
    ASSERT_EQ(sopate(&c.options, &c.pstack, &c.rstack, &c.kind, &out, &status), 0) << c.what;
    EXPECT_EQ(status, c.code) << c.what;
    EXPECT_EQ(out, 0) << c.what;
    EXPECT_TRUE(traced(c.code + 1000 * c.step, "SOPATE ;")) << c.what;
  }
  for (int32_t* s : {&one_entry, &good, &wrong, &through, &refs, &short_refs}) finpil(s);
}

}  // namespace

namespace {

// The faces of the generated cube that face pairs and history items reach.
class LoopFaces : public Loops {
 protected:
  void SetUp() override {
    Loops::SetUp();
    std::vector<double> r(16, 0.0);
    const double unit[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int k = 0; k < 9; ++k) r[6 + k] = unit[k];
    node = model.element(255, 3, {{14, r}});
    solid = generate(node);
    sid = model.id(solid);
    const int32_t one = 1, positions[] = {1}, entries[] = {1};
    int32_t join = 0, status = 0;
    sofrij(&solid, &one, positions, entries, &selector, &join, &status);
  }
  // A result table of face ordinals (index one below the first).
  static std::vector<int32_t> ordinals(const int32_t* d) {
    std::vector<int32_t> v;
    for (int32_t k = 1; k <= d[3]; ++k) v.push_back(get4(data, d, k + 1));
    return v;
  }
  int32_t node = 0, solid = 0, sid = 0, selector = 0;
};

TEST_F(LoopFaces, ItemsCountTheFacesTheirPairCarries) {
  int32_t level[2] = {0, 0}, status = -1;
  const int32_t mode = 1, join = 4, two = 2, handles[2] = {0, 0};
  int32_t rd[5] = {0, 0, 0, 0, 2}, cd[5], cb[10];
  ASSERT_EQ(soloug2(&sid, &sid, level, &mode, &selector, &join, handles, handles, &two, rd, data, cd, cb, &status),
            0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(list_of(cb, cd), (std::vector<int32_t>{1, 1}));
  EXPECT_EQ(ordinals(rd), (std::vector<int32_t>{2, 2}));
  // A pair no face carries: 0, no join work at level 0 and none without
  // the origin flag.
  const int32_t none = 99, one = 1;
  ASSERT_EQ(soloug2(&sid, &sid, level, &mode, &selector, &none, handles, handles, &one, rd, data, cd, cb, &status),
            0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(list_of(cb, cd), (std::vector<int32_t>{0}));
  EXPECT_EQ(rd[3], 2);
  // Above level 0 only the solid's own joins are gathered (it has none):
  // still 0, and the level's joins are never asked for.
  level[0] = 1;
  ASSERT_EQ(soloug2(&sid, &sid, level, &mode, &selector, &none, handles, handles, &one, rd, data, cd, cb, &status),
            0);
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(traced(3999, "SIJLO1;"));
  // Below it the level's joins are gathered first.
  level[0] = -1;
  ASSERT_EQ(soloug2(&sid, &sid, level, &mode, &selector, &none, handles, handles, &one, rd, data, cd, cb, &status),
            0);
  // The cube's history has no node at that level: the join gathering
  // refuses it, and so does the walk.
  EXPECT_EQ(status, 186);
  EXPECT_TRUE(traced(186 + 29000, "SOLOUG2;"));
  detes(&rd[0]);
  if (cd[0] != 0) detes(&cd[0]);
}

// A history solid whose first son, a draft, numbers its faces as the
// cube's node does (its face (10, 1) carries the pair of the cube's face 5)
// and gives its face (10, 1) origins among its own faces: by default
// (10, 2) and (10, 3), which carry the pairs of the cube's faces 2 and 3.
class LoopOrigins : public LoopFaces {
 protected:
  void SetUp() override {
    LoopFaces::SetUp();
    make({{2, 2}, {3, 3}});
  }
  // The origins as (index, join) of the draft's faces.
  void make(const std::vector<std::array<int32_t, 2>>& origins) {
    Words history(1);
    history.flat(0, {4, 0x8000 | 1, 1, 2});
    Words record;
    record.half(1, 4, static_cast<int32_t>(origins.size())).half(2, 4, 0);
    std::vector<std::array<int32_t, 3>> numbers{{10, 1, 5}};
    for (std::size_t k = 0; k < origins.size(); ++k) {
      record.flat(12 + 4 * k, {2, 5, 1, origins[k][1]});
      numbers.push_back({10, origins[k][0], origins[k][1]});
    }
    // Valid: the level has no joins to translate through.
    std::vector<double> valid(2, 0.0);
    kov::store<uint8_t>(valid.data(), 3, 1);
    draft = model.element(255, 28, {Rec{14, Words(4)}, Rec{172, valid}, Rec{206, face_numbers(numbers)},
                                    Rec{224, record}});
    hid = model.id(model.tree(17, 0, {{draft, 6}, {node, 6}}, {Rec{11, history}}));
    if (pstack != 0) finpil(&pstack);
    if (rstack != 0) finpil(&rstack);
    pstack = make_stack({hid, model.id(draft)});
    rstack = make_stack({10, 1});
  }
  void TearDown() override {
    for (int32_t* d : {rd, cd, pd, table})
      if (d[0] != 0) detes(&d[0]);
    finpil(&pstack);
    finpil(&rstack);
    LoopFaces::TearDown();
  }
  int32_t draft = 0, hid = 0, pstack = 0, rstack = 0;
  int32_t level[2] = {-1, 1};
  int32_t rd[5] = {0, 0, 0, 0, 2}, cd[5] = {}, cb[10] = {}, pd[5] = {0, 1, 0, 0, -16}, table[5] = {};
};

// The origins are followed one by one until one leads to faces of the
// solid; the item counts them.
TEST_F(LoopOrigins, FollowedUntilOneLeadsToFaces) {
  const int32_t mode = 1, none = 99, one = 1, handles[] = {pstack}, refs[] = {rstack};
  int32_t status = -1;
  ASSERT_EQ(soloug2(&sid, &hid, level, &mode, &selector, &none, handles, refs, &one, rd, data, cd, cb, &status), 0);
  EXPECT_EQ(status, 0) << kov::test::trace_dump();
  EXPECT_EQ(list_of(cb, cd), (std::vector<int32_t>{1}));
  EXPECT_EQ(ordinals(rd), (std::vector<int32_t>{2}));
}

// More origins than the lists hold in their first ten places: the lists
// grow into work tables and the walk reaches the eleventh origin.
TEST_F(LoopOrigins, MoreThanTenOrigins) {
  std::vector<std::array<int32_t, 2>> origins;
  for (int32_t k = 0; k < 10; ++k) origins.push_back({4 + k, 40 + k});
  origins.push_back({14, 2});
  make(origins);
  const int32_t mode = 1, none = 99, one = 1, handles[] = {pstack}, refs[] = {rstack};
  int32_t status = -1;
  ASSERT_EQ(soloug2(&sid, &hid, level, &mode, &selector, &none, handles, refs, &one, rd, data, cd, cb, &status), 0);
  EXPECT_EQ(status, 0) << kov::test::trace_dump();
  EXPECT_EQ(list_of(cb, cd), (std::vector<int32_t>{1}));
  EXPECT_EQ(ordinals(rd), (std::vector<int32_t>{2}));
}

// With bit 0 of the flag word the origins are followed also for an item
// whose own pair found faces: those stay in its count with the origins'.
TEST_F(LoopOrigins, FollowedForAnItemWithFacesOfItsOwn) {
  const int32_t mode = 1, choice = 2, flag = 1, one = 1, handles[] = {pstack}, refs[] = {rstack};
  int32_t status = -1;
  ASSERT_EQ(soloug(&choice, &sid, &hid, level, &mode, &flag, handles, refs, &one, table, data, rd, data, cd, cb, pd,
                   data, &status),
            0);
  EXPECT_EQ(status, 0) << kov::test::trace_dump();
  EXPECT_EQ(ordinals(rd), (std::vector<int32_t>{5, 2}));
  EXPECT_EQ(list_of(cb, cd), (std::vector<int32_t>{2}));
  // The origin followed is recorded against the item's pair.
  ASSERT_EQ(pd[3], 1);
  const unsigned char* r = reinterpret_cast<unsigned char*>(data) + 16 * (static_cast<std::ptrdiff_t>(pd[1]) - 1);
  EXPECT_EQ((std::array<int32_t, 4>{kov::load<int32_t>(r, 0), kov::load<int32_t>(r, 4), kov::load<int32_t>(r, 8),
                                     kov::load<int32_t>(r, 12)}),
            (std::array<int32_t, 4>{selector, 7, selector, 4}));
}

TEST_F(LoopFaces, HistoryItemsThroughTheirStacks) {
  // The item's pair as its stacks give it, and the faces that carry it.
  int32_t pstack = make_stack({sid, model.id(node)}), rstack = make_stack({10, 1});
  int32_t table[5] = {0, 0, 0, 0, 0}, pair[2] = {0, 0}, status = -1;
  const int32_t mode = 1;
  ASSERT_EQ(sojrth(&mode, &pstack, &rstack, data, data, table, pair, &status), 0);
  ASSERT_EQ(status, 0);
  int32_t level[2] = {0, 0};
  const int32_t choice = 2, flag = 0, one = 1, handles[] = {pstack}, refs[] = {rstack};
  int32_t rd[5] = {0, 0, 0, 0, 2}, cd[5], cb[10], pd[5] = {0, 1, 0, 0, -16};
  ASSERT_EQ(soloug(&choice, &sid, &sid, level, &mode, &flag, handles, refs, &one, table, data, rd, data, cd, cb, pd,
                   data, &status),
            0);
  EXPECT_EQ(status, 0);
  int32_t expected[5] = {0, 0, 0, 0, 2};
  const int32_t join = pair[1];
  int32_t values[5] = {0, 0, 0, 0, 2};
  socssv(&solid, &pair[0], &join, expected, data, values, data, &status);
  ASSERT_EQ(expected[3], 1);
  EXPECT_EQ(list_of(cb, cd), (std::vector<int32_t>{expected[3]}));
  EXPECT_EQ(ordinals(rd), ordinals(expected));
  EXPECT_EQ(pd[3], 0);
  for (int32_t* d : {rd, cd, table, expected, values})
    if (d[0] != 0) detes(&d[0]);
  finpil(&pstack);
  finpil(&rstack);
}

TEST_F(LoopFaces, PairLookupsStartAnewOrAppend) {
  int32_t level[2] = {0, 0}, status = -1;
  const int32_t mode = 1, path = point_path({solid, node}, {-5, 10, 1});
  // Two pairs in an 8-byte table.
  int32_t pairs[4] = {selector, 7, selector, 3};
  int32_t pair_desc[5] = {0, 1, 2, 2, 3}, two = 2;
  int32_t rd[5] = {0, 1, 0, 0, -20}, xd[5] = {0, 1, 0, 0, 2};
  const auto found = [&] {
    std::vector<int32_t> v;
    for (int32_t k = 1; k <= rd[3]; ++k)
      v.push_back(kov::load<int32_t>(
          reinterpret_cast<unsigned char*>(data) + 20 * (static_cast<std::ptrdiff_t>(rd[1]) + k - 2), 0));
    return v;
  };
  ASSERT_EQ(soloug1(&path, &sid, &sid, level, &mode, &two, pair_desc, pairs, rd, data, data, xd, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(found(), (std::vector<int32_t>{1, 5}));
  ASSERT_EQ(soloug1(&path, &sid, &sid, level, &mode, &two, pair_desc, pairs, rd, data, data, xd, &status), 0);
  EXPECT_EQ(found(), (std::vector<int32_t>{1, 5, 1, 5}));
  ASSERT_EQ(soloug7(&path, &sid, &sid, level, &mode, &two, pair_desc, pairs, rd, data, data, xd, &status), 0);
  EXPECT_EQ(found(), (std::vector<int32_t>{1, 5}));
  int32_t table[5] = {0, 0, 0, 0, 0};
  ASSERT_EQ(soloug6(&path, &sid, &sid, level, &mode, &two, pair_desc, pairs, table, data, rd, data, data, xd, &status),
            0);
  EXPECT_EQ(found(), (std::vector<int32_t>{1, 5}));
  // Nothing found and no origins asked: an empty result, success.
  int32_t absent[2] = {selector, 99};
  int32_t absent_desc[5] = {0, 1, 1, 1, 3}, one = 1;
  ASSERT_EQ(soloug7(&path, &sid, &sid, level, &mode, &one, absent_desc, absent, rd, data, data, xd, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(rd[3], 0);
  // Below level 0 the level's joins are asked for first.
  level[0] = -1;
  ASSERT_EQ(soloug6(&path, &sid, &sid, level, &mode, &one, absent_desc, absent, table, data, rd, data, data, xd,
                    &status),
            0);
  // The cube's history has no node at that level: the join gathering
  // refuses it, and so does the walk.
  EXPECT_EQ(status, 186);
  EXPECT_TRUE(traced(186 + 30000, "SOLOUG6;"));
  for (int32_t* d : {rd, xd, table})
    if (d[0] != 0) detes(&d[0]);
}

}  // namespace

namespace {

TEST_F(LoopFaces, FaceSearchOfAFacePath) {
  int32_t table[5] = {0, 0, 0, 0, 2}, code = -1, status = -1;
  const int32_t zero = 0;
  // The cube's face (10, 1) without recorded joins: one candidate, code 0.
  const int32_t path = point_path({solid, node}, {-6, 0, 0, 10, 1});
  ASSERT_EQ(sorss1(&zero, &zero, &path, data, table, &code, &status), 0) << status;
  EXPECT_EQ(code, 0);
  EXPECT_EQ(ordinals(table), (std::vector<int32_t>{1}));
  // Searched in the solid given, after what the table holds.
  ASSERT_EQ(sorss1(&sid, &zero, &path, data, table, &code, &status), 0) << status;
  EXPECT_EQ(code, 0);
  EXPECT_EQ(ordinals(table), (std::vector<int32_t>{1, 1}));
  detes(&table[0]);
  // The history walk of the path answers through the face search.
  int32_t walked[5] = {0, 0, 0, 0, 2};
  ASSERT_EQ(sohise(&path, data, walked, &status), 0) << status;
  EXPECT_EQ(ordinals(walked), (std::vector<int32_t>{1}));
  detes(&walked[0]);
  // The walk in another element answers a face path through the face
  // search too: that element is not read for it.
  const int32_t nothing = 999999;
  int32_t elsewhere[5] = {0, 0, 0, 0, 2};
  ASSERT_EQ(sohisu(&nothing, &path, data, elsewhere, &status), 0) << status;
  EXPECT_EQ(ordinals(elsewhere), (std::vector<int32_t>{1}));
  detes(&elsewhere[0]);
  // Another kind of path.
  const int32_t face = point_path({solid, node}, {-5, 10, 1});
  int32_t other[5] = {0, 0, 0, 0, 2};
  EXPECT_EQ(sorss1(&zero, &zero, &face, data, other, &code, &status), 1);
  EXPECT_EQ(status, 27);
  EXPECT_TRUE(traced(27 + 2000, "SORSS1;"));
  EXPECT_EQ(other[0], 0);
}

}  // namespace
