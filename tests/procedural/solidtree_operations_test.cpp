// The records of draft, shell and chamfer nodes, and the small node
// helpers: parameter replacement, stack membership, date comparison.
#include <cstddef>
#include <vector>

#include "kovsolidtree.h"
#include "kov/lxsyscomd.h"
#include "solidtree_paths_support.h"

namespace {

using kov::fx::Rec;
using kov::fx::Son;
using kov::test::make_stack;
using kov::test::stack_values;
using kov::test::Words;

// The inherited TearDown compares the work table and stack counts with those taken in SetUp, so
// each test must give back its descriptors with detes and its stacks with finpil, or it fails at
// the end.
class Operations : public kov::test::NodeTest {
 protected:
  // n faces as sons of a node.
  std::vector<int32_t> faces(int n) {
    std::vector<int32_t> f;
    for (int i = 0; i < n; ++i) f.push_back(model.element(6));
    return f;
  }
  // Builds the node in two steps: an element of type 255 with the record under kind 14, then the
  // sons appended in order with code 0. That order matters, since the records name sons by
  // position from 1. With no sons, ajopar is not called.
  int32_t node_with(int32_t kind, const std::vector<int32_t>& sons, const Words& record) {
    const int32_t node = model.element(255, kind, {Rec{14, record}});
    const int32_t n = static_cast<int32_t>(sons.size());
    int32_t first = 0, count = 0, status = 0;
    const int32_t code = 0;
    if (n > 0) ajopar(&node, &n, &code, sons.data(), &first, &count, &status);
    return node;
  }
  // `from` counts from 1, like the son numbers in the records: ids(sons, 5, 2) gives the
  // identifiers of sons 5 and 6. The range must lie inside `elements`, as the indexing is
  // unchecked.
  std::vector<int32_t> ids(const std::vector<int32_t>& elements, size_t from, size_t n) {
    std::vector<int32_t> out;
    for (size_t i = from; i < from + n; ++i) out.push_back(model.id(elements[i - 1]));
    return out;
  }
};

std::vector<int32_t> table_values(const int32_t* d) {
  std::vector<int32_t> out;
  const unsigned char* base = reinterpret_cast<const unsigned char*>(dynar);
  // d[1] is an index from 1 in 4-byte units of dynar and d[3] the number of elements, so element k
  // lies at byte 4 * (d[1] + k - 2). With d[1] = 101 the first element is at byte 400.
  for (int32_t k = 1; k <= d[3]; ++k)
    out.push_back(kov::load<int32_t>(base + 4 * (static_cast<std::ptrdiff_t>(d[1]) + k - 2), 0));
  return out;
}

// A draft with H = 1 and two groups: group 1 of 3 faces, sense +1 on son
// 1, one sub-group of 2 faces (code 4, real 0.5); group 2 of 2 faces and
// sense 0.
Words draft_record() {
  Words w;
  w.half(3, 1, 1).half(3, 2, 2);
  // The first half of a group equals the words it spans: 7 for words 5 to 11, sub-group included,
  // which puts group 2 at word 5 + 7 = 12. The sub-group follows the same pattern, with 2 for
  // words 10 and 11.
  w.half(5, 1, 7).half(5, 2, 3).half(5, 3, 1).half(5, 4, 1).reals(6, {0, 0, 1}).half(9, 1, 1);
  w.half(10, 1, 2).half(10, 2, 2).half(10, 3, 4).real(11, 0.5);
  w.half(12, 1, 5).half(12, 2, 2).half(12, 3, 0).reals(13, {1, 0, 0}).half(16, 1, 0);
  return w;
}

TEST_F(Operations, DraftGroupsAndSubGroups) {
  // Eight sons are just what the record uses: son 1 is the reference, 2 to 4 the faces of group 1,
  // 5 and 6 its sub-group, 7 and 8 the faces of group 2.
  const std::vector<int32_t> sons = faces(8);
  const int32_t draft = node_with(28, sons, draft_record());
  int32_t sense = 0, reference = 0, subgroups = 0, status = 0, d[5] = {0, 0, 0, 0, 0};
  double direction[3] = {};
  const int32_t one = 1, two = 2;
  ASSERT_EQ(socld2(&draft, &one, &sense, direction, &reference, dynar, d, &subgroups, &status), 0);
  EXPECT_EQ(sense, 1);
  EXPECT_EQ(reference, model.id(sons[0]));
  EXPECT_EQ(subgroups, 1);
  EXPECT_EQ(direction[2], 1.0);
  EXPECT_EQ(table_values(d), ids(sons, 2, 3));
  // The table has to be released here because the next call puts a new one in the same descriptor.
  detes(&d[0]);
  // Group 2 starts after group 1's faces and its sub-group's: son 7.
  ASSERT_EQ(socld2(&draft, &two, &sense, direction, &reference, dynar, d, &subgroups, &status), 0);
  // Group 2 has sense 0, so no son is taken as its reference.
  EXPECT_EQ(reference, 0);
  EXPECT_EQ(table_values(d), ids(sons, 7, 2));
  detes(&d[0]);
  int32_t code = 0;
  double real = 0;
  ASSERT_EQ(socld3(&draft, &one, &one, &code, &real, dynar, d, &status), 0);
  EXPECT_EQ(code, 4);
  EXPECT_EQ(real, 0.5);
  EXPECT_EQ(table_values(d), ids(sons, 5, 2));
  detes(&d[0]);

  // Refusals, with no table left behind.
  const std::vector<int32_t> few = faces(6);
  // Six sons cover group 1 and its sub-group, but group 2 needs sons 7 and 8, hence 469. The other
  // refusals are a group number outside 1 to 2 (256), a node without its record (202) and a valid
  // draft record on a node of another kind (27).
  const int32_t short_of_sons = node_with(28, few, draft_record());
  const int32_t bare = model.element(255, 28);
  const int32_t shell = node_with(32, sons, draft_record());
  const int32_t zero = 0, three = 3;
  struct Case {
    int32_t node;
    const int32_t* group;
    int32_t status;
  } cases[] = {{draft, &zero, 256}, {draft, &three, 256}, {short_of_sons, &two, 469}, {bare, &one, 202},
               {shell, &one, 27}};
  for (const Case& c : cases) {
    int32_t t[5] = {0, 0, 0, 0, 0};
    EXPECT_EQ(socld2(&c.node, c.group, &sense, direction, &reference, dynar, t, &subgroups, &status), 1);
    EXPECT_EQ(status, c.status) << c.node << " " << *c.group;
    EXPECT_EQ(t[0], 0);
  }
  // Group 1 has one sub-group and group 2 has none, so both requests go past the end of their
  // group and give 67.
  EXPECT_EQ(socld3(&draft, &one, &two, &code, &real, dynar, d, &status), 1);
  EXPECT_EQ(status, 67);
  EXPECT_EQ(socld3(&draft, &two, &one, &code, &real, dynar, d, &status), 1);
  EXPECT_EQ(status, 67);

  // A group of one face gets a table of its own, not the base array's
  // first element.
  Words single;
  // H is 0 here, so the faces start at son 1, where H = 1 made them start at son 2.
  single.half(3, 1, 0).half(3, 2, 1).half(5, 1, 5).half(5, 2, 1).half(9, 1, 0);
  const int32_t one_face = node_with(28, sons, single);
  // Kept to show after the call that the face was not written over the first word of dynar.
  const int32_t first_word = kov::load<int32_t>(dynar, 0);
  ASSERT_EQ(socld2(&one_face, &one, &sense, direction, &reference, dynar, d, &subgroups, &status), 0);
  EXPECT_NE(d[0], 0);
  EXPECT_EQ(table_values(d), ids(sons, 1, 1));
  EXPECT_EQ(kov::load<int32_t>(dynar, 0), first_word);
  detes(&d[0]);
}

TEST_F(Operations, ShellRecord) {
  const std::vector<int32_t> sons = faces(5);
  // Faces 2 and 4; two groups: (a 7, b 8, reals 2.7 and -2.7, sons 1, 5)
  // and (a 1, b 2, no sons).
  Words w;
  // Halves 1 and 3 of word 3 come back crossed over in the argument list: 11 as y and 22 as x.
  // Half 2 is the number of groups.
  w.half(3, 1, 11).half(3, 2, 2).half(3, 3, 22).reals(4, {1.25, -3.5});
  w.half(6, 1, 2).half(6, 2, 2).i32(7, 1, 2).i32(7, 2, 4);
  // The group spans four words, 8 to 11, as its first half says, so the next one starts at word
  // 12. Son numbers are 32-bit integers, two to a word.
  w.half(8, 1, 4).half(8, 2, 7).half(8, 3, 8).half(8, 4, 2).reals(9, {2.7, -2.7}).i32(11, 1, 1).i32(11, 2, 5);
  w.half(12, 1, 3).half(12, 2, 1).half(12, 3, 2).half(12, 4, 0).reals(13, {0.0, 9.9});
  const int32_t shell = node_with(32, sons, w);
  int32_t x = 0, y = 0, f = 0, items = 0, item_sons = 0, status = 0;
  double r1 = 0, r2 = 0;
  ASSERT_EQ(soclsh(&shell, &x, &r1, &r2, &y, &f, &items, &item_sons, &status), 0);
  EXPECT_EQ(x, 22);
  EXPECT_EQ(y, 11);
  EXPECT_EQ(r1, 1.25);
  EXPECT_EQ(r2, -3.5);
  EXPECT_EQ(stack_values(f), (std::vector<int32_t>{model.id(sons[1]), model.id(sons[3])}));
  // The sons of both groups go to one stack. The count at byte 24 of an item tells how many are
  // its own: 2 for the first group, none for the second.
  EXPECT_EQ(stack_values(item_sons), (std::vector<int32_t>{model.id(sons[0]), model.id(sons[4])}));
  int32_t length = 0, count = 0;
  infpil(&items, &length, &count);
  EXPECT_EQ(length, 32);
  ASSERT_EQ(count, 2);
  unsigned char item[32];
  const int32_t first = 1;
  lecpil(&items, &first, item);
  EXPECT_EQ(kov::load<int32_t>(item, 0), 7);
  EXPECT_EQ(kov::load<int32_t>(item, 4), 8);
  // The reals lose their fraction towards zero: 2.7 gives 2 and -2.7 gives -2, where rounding down
  // would give -3.
  EXPECT_EQ(kov::load<double>(item, 8), 2.0);
  EXPECT_EQ(kov::load<double>(item, 16), -2.0);
  EXPECT_EQ(kov::load<int32_t>(item, 24), 2);
  for (int32_t* h : {&f, &items, &item_sons}) finpil(h);

  Words empty;
  // A record with neither faces nor groups is valid; the three stack handles then stay 0 and there
  // is nothing to release.
  empty.half(3, 1, 3).half(3, 3, 4).reals(4, {1, 2}).half(6, 1, 1);
  const int32_t plain = node_with(32, {}, empty);
  ASSERT_EQ(soclsh(&plain, &x, &r1, &r2, &y, &f, &items, &item_sons, &status), 0);
  EXPECT_EQ(x, 4);
  EXPECT_EQ(y, 3);
  EXPECT_EQ(f + items + item_sons, 0);
  const int32_t bare = model.element(255, 32);
  EXPECT_EQ(soclsh(&bare, &x, &r1, &r2, &y, &f, &items, &item_sons, &status), 1);
  EXPECT_EQ(status, 27);

  // The face list holds two son numbers a word: a record must reach the
  // word of the last one, odd counts included, before any stack is made.
  struct Cut {
    int32_t faces;
    size_t words;
    bool read;
  };
  // The last son number lies in word 7 + (faces - 1) / 2. Two faces end in word 7, three need word
  // 8, and one face already needs word 7, so a record of six words is refused.
  for (const Cut& c : {Cut{2, 7, true}, Cut{3, 7, false}, Cut{3, 8, true}, Cut{1, 6, false}}) {
    Words cut(c.words);
    cut.half(6, 1, 3).half(6, 2, c.faces);
    // The loop stops at the record's end because Words grows when written past it, which would
    // turn the short record into a long enough one.
    for (int32_t k = 1; k <= c.faces && 7 + static_cast<size_t>(k - 1) / 2 <= c.words; ++k)
      cut.i32(7 + static_cast<size_t>(k - 1) / 2, (k - 1) % 2 + 1, k);
    ASSERT_EQ(cut.v().size(), c.words);
    const int32_t node = node_with(32, sons, cut);
    status = -1;
    EXPECT_EQ(soclsh(&node, &x, &r1, &r2, &y, &f, &items, &item_sons, &status), c.read ? 0 : 1)
        << c.faces << " faces in " << c.words << " words";
    EXPECT_EQ(status, c.read ? 0 : 27);
    // A refused record must leave the handle 0; a stack made before the length check would also
    // show up in TearDown.
    EXPECT_EQ(f != 0, c.read);
    if (f != 0) {
      EXPECT_EQ(stack_values(f).size(), static_cast<size_t>(c.faces));
      finpil(&f);
    }
  }
}

// A chamfer record of two groups: group 1 (kind 1) of two edge items,
// group 2 (kind 2) of one; the edges are sons 3, 1 (given as -1) and 2.
Words chamfer_record(int32_t first_half2 = 1) {
  Words w;
  w.i32(3, 2, 2);
  // An item takes five words from `at`: a header, the son as a 32-bit integer, a word of halves
  // whose second is the check value 1, and two reals. The items therefore start at words 5, 10 and
  // 16, word 15 being the header of group 2.
  auto item = [&](size_t at, int32_t son, int32_t c3, int32_t c7, double a, double b, int32_t h2) {
    w.half(at, 1, 5).half(at, 2, h2).half(at, 3, 1).i32(at + 1, 1, son);
    w.half(at + 2, 1, c3).half(at + 2, 2, 1).half(at + 2, 3, c7).reals(at + 3, {a, b});
  };
  // Half offset 15 is the fourth half of word 4. On a little-endian machine 0x0100 is stored as
  // bytes 00 01, so the 1 lands in the last byte.
  w.half(4, 1, 11).half(4, 2, 2).flat(4 * 3 + 3, {0x0100});  // bit 0 of the word's last byte
  item(5, 3, 31, 71, 0.5, 1.5, first_half2);
  item(10, -1, 32, 72, 2.5, 3.5, 1);
  w.half(15, 1, 6).half(15, 2, 1);
  item(16, 2, 33, 73, 4.5, 5.5, 1);
  return w;
}

TEST_F(Operations, ChamferItems) {
  const std::vector<int32_t> sons = faces(3);
  const int32_t chamfer = node_with(30, sons, chamfer_record());
  int32_t records[28], status = 0;  // room for the four items asked below
  const int32_t three = 3;
  ASSERT_EQ(soclcha(&chamfer, &three, records, &status), 0);
  // One row of seven integers per item. Son -1 is looked up without its sign and gives the first
  // son. Column 3 is a stack handle whose value can't be foreseen, so its 0 is a filler that the
  // loop skips.
  const int32_t expected[3][7] = {{1, 1, 31, 0, model.id(sons[2]), 1, 71},
                                  {1, 1, 32, 0, model.id(sons[0]), 0, 72},
                                  {2, 1, 33, 0, model.id(sons[1]), 2, 73}};
  for (int r = 0; r < 3; ++r) {
    for (int k = 0; k < 7; ++k)
      if (k != 3) {
        EXPECT_EQ(records[7 * r + k], expected[r][k]) << r << " " << k;
      }
    int32_t length = 0, count = 0;
    infpil(&records[7 * r + 3], &length, &count);
    EXPECT_EQ(count, 2);
    double v = 0;
    const int32_t second = 2;
    lecpil(&records[7 * r + 3], &second, &v);
    // The second reals are 1.5, 3.5 and 5.5, that is 1.5 + 2r for row r.
    EXPECT_EQ(v, 1.5 + 2.0 * r);
    finpil(&records[7 * r + 3]);
  }
  // A count one above the record's total, an item whose check word is not
  // 1 (after an item already made its stack): 27 and no stack left.
  const int32_t four = 4;
  EXPECT_EQ(soclcha(&chamfer, &four, records, &status), 1);
  EXPECT_EQ(status, 27);
  Words broken = chamfer_record();
  // Word 18 is the third word of the item at 16, the last of the three, so two items already have
  // their stacks when the check fails.
  broken.half(17 + 1, 2, 2);
  const int32_t late = node_with(30, sons, broken);
  EXPECT_EQ(soclcha(&late, &three, records, &status), 1);
  EXPECT_EQ(status, 27);
  EXPECT_EQ(records[3], 0);
}

TEST_F(Operations, ParameterReplacement) {
  const int32_t a = model.element(4), b = model.element(4), c = model.element(4);
  // The old codes differ, 8 on the node and 6 on the solid, to show which code the new sons
  // receive: 0 on the node, whatever the old one was, and 6 on the solid.
  const int32_t node = model.tree(255, 26, {Son{a, 8}});
  const int32_t solid = model.tree(17, 0, {Son{a, 6}});
  // The new sons are passed as identifiers, while lectp2 below gives back elements.
  const int32_t sons[2] = {model.id(b), model.id(c)};
  const int32_t two = 2;
  int32_t status = 0;
  for (int32_t e : {node, solid}) {
    const int32_t id = model.id(e);
    ASSERT_EQ(socpar(&id, sons, &two, &status), 0);
    int32_t count = 0, codes[2] = {}, list[2] = {};
    lectp2(&e, &count, codes, list);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(list[0], b);
    EXPECT_EQ(list[1], c);
    const int32_t code = e == node ? 0 : 6;
    EXPECT_EQ(codes[0], code);
    EXPECT_EQ(codes[1], code);
  }
  // An unknown son leaves the old parameters in place.
  const int32_t wrong[2] = {model.id(a), 876543};
  const int32_t id = model.id(node);
  EXPECT_EQ(socpar(&id, wrong, &two, &status), 1);
  EXPECT_EQ(status, 27);
  int32_t count = 0;
  lecnpa(&node, &count);
  EXPECT_EQ(count, 2);
}

TEST_F(Operations, StackMembershipAndRecordFlag) {
  int32_t stack = make_stack({4, -7, 9});
  int32_t empty = make_stack({});
  const int32_t values[] = {4, -7, 9, 5};
  // The answer is 1 wherever the value sits in the stack, first, middle or last, and 0 for the
  // absent 5. An empty stack and a handle of 0 both count as not containing it.
  for (int32_t v : values) EXPECT_EQ(mempil(&v, &stack), v == 5 ? 0 : 1) << v;
  EXPECT_EQ(mempil(&values[0], &empty), 0);
  const int32_t none = 0;
  EXPECT_EQ(mempil(&values[0], &none), 0);
  finpil(&stack);
  finpil(&empty);
  // The record holds only a zero, so the flag reports that a record of kind 195 is present, not
  // what it contains.
  const int32_t marked = model.element(17, 0, {Rec{195, {0.0}}});
  const int32_t plain = model.element(17);
  int32_t flag = -1, status = -1;
  EXPECT_EQ(sox7(&marked, &flag, &status), 0);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(sox7(&plain, &flag, &status), 0);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(status, 0);
}

TEST_F(Operations, DateComparison) {
  // The stamp is a 32-bit count in the first four bytes of the double, the rest being zero; its
  // value as a real has no meaning.
  auto stamp = [](int32_t seconds) {
    double v = 0;
    kov::store<int32_t>(&v, 0, seconds);
    return v;
  };
  // Mode 1 compares whole days of 86400 seconds, cut towards zero: 86399 and 0 are both day 0, as
  // are -1 and 0, while 86400 is day 1. Mode 2 compares the seconds and gives the sign. Mode 4
  // gives 0 even for different stamps.
  struct Case {
    int32_t a, b, mode, result;
  } cases[] = {{86399, 0, 1, 0}, {86399, 0, 2, 1}, {-1, 0, 1, 0}, {-1, 0, 2, -1},
               {86400, 86399, 1, 1}, {5, 5, 2, 0}, {9, 1, 4, 0}};
  for (const Case& c : cases) {
    const double a = stamp(c.a), b = stamp(c.b);
    int32_t result = 7, status = 7;
    EXPECT_EQ(datdif(&a, &b, &c.mode, &result, &status), 0);
    EXPECT_EQ(result, c.result) << c.a << " " << c.b << " " << c.mode;
    EXPECT_EQ(status, 0);
  }
  // Mode 3 takes the arguments as plain reals, so these are not built with stamp.
  const double x = 2.5, y = 1.0;
  const int32_t three = 3;
  int32_t result = 0, status = 0;
  datdif(&x, &y, &three, &result, &status);
  EXPECT_EQ(result, 1);
}

}  // namespace
