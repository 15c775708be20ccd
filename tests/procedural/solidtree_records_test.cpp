// Records of solid nodes and polyhedral solids: placements and limit items,
// kind labels, sons and saved records, box records, node data checks and
// the construction history with its node table.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kovcdbentity.h"
#include "kovfixtures.h"
#include "kovlxsystem.h"
#include "kovsolidtree.h"
#include "kov/lxsyscomd.h"
#include "poolcount.h"

namespace {

using kov::fx::Rec;

// Pool 1 counts the blocks of work tables and pool 0, in stacks() below, those of stacks. The
// tests compare two readings and never expect a fixed number, since other blocks may already be
// taken.
int32_t work_tables() { return kov::test::pool_blocks(1); }
// The work tables the model database holds: its records and own words.
int32_t model_tables() {
  // An element counts one table for each of its records and one more when its own unit has a
  // handle, so an element with two records and a unit adds 3.
  int32_t n = 0;
  for (const auto& [number, e] : kov::cdb::table()) n += static_cast<int32_t>(e.records.size()) + (e.unit.handle != 0);
  return n;
}
int32_t stacks() { return kov::test::pool_blocks(0); }

// A record of 8-byte words built from 16-bit halves, four a word.
std::vector<double> halves(std::initializer_list<int32_t> values) {
  // The count is rounded up to whole words: five halves give (5 + 3) / 4 = 2 words, and the three
  // halves left over stay zero.
  std::vector<double> w((values.size() + 3) / 4, 0.0);
  size_t i = 0;
  // The offset is in bytes, hence 2 * i. A token such as op(1) = 0x8001 turns negative in the cast
  // but keeps its bits, so reading it back as uint16_t gives 0x8001 again.
  for (int32_t v : values) kov::store<int16_t>(w.data(), 2 * i++, static_cast<int16_t>(v));
  return w;
}
// Halves into word w (from 1) of a record, from half 1 on.
void put_halves(std::vector<double>& r, size_t w, std::initializer_list<int32_t> values) {
  // The record grows when word w lies past its end and is never shortened. Halves after those
  // given keep their old content, so a word can be filled in part.
  if (r.size() < w) r.resize(w, 0.0);
  size_t h = 0;
  for (int32_t v : values) kov::store<int16_t>(r.data(), 8 * (w - 1) + 2 * h++, static_cast<int16_t>(v));
}

// Twelve reals: the images of the x, y and z axes, then the translation at indexes 9 to 11. Tests
// copy it and change an index from 9 up to get a pure shift.
const std::vector<double> kIdentity = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

// Fixture that checks for leaks: SetUp notes the tables and stacks in use, TearDown expects the
// same numbers. Records a test adds to the model are subtracted on both sides, so a test may
// create elements freely but must free the tables and stacks handed to it.
class Records : public ::testing::Test {
 protected:
  void SetUp() override {
    // The model's own tables are taken off here and again in TearDown. Without that, a test that
    // adds one element with a record would look like a leak of one table.
    tables_ = work_tables() - model_tables();
    stacks_ = stacks();
  }
  // Every test gives back the tables and stacks it took: what is left
  // beyond the model's own records was there before it.
  void TearDown() override {
    EXPECT_EQ(work_tables() - model_tables(), tables_);
    EXPECT_EQ(stacks(), stacks_);
    // The model is a member and so still exists during TearDown; its elements can be verified here
    // before it is destroyed.
    EXPECT_EQ(kov::fx::verify(), std::vector<std::string>{});
  }
  // Work tables at the start, less the records the model holds.
  int32_t tables_ = 0, stacks_ = 0;
  kov::fx::Model model;
};

// ------------------------------------------------------------ limit records

TEST_F(Records, PlacementOfANode) {
  // With 1e-300 in the translation, the placed flag must come from an exact comparison with the
  // identity; a test against a tolerance would report this node as not placed.
  std::vector<double> moved = kIdentity;
  moved[9] = 1e-300;  // a translation however small counts as placed
  const int32_t bare = model.element(255, 3);
  const int32_t same = model.element(255, 3, {Rec{2, kIdentity}});
  // The two records differ so that the selector shows: 0 reads record 2 and finds the shift, 1
  // reads record 202 and finds the identity, hence placed is 1 and then 0 in the cases.
  const int32_t placed = model.element(255, 3, {Rec{2, moved}, Rec{202, kIdentity}});
  const int32_t short_record = model.element(255, 3, {Rec{2, {1, 0, 0}}});
  struct Case {
    int32_t node, selector, result, status, placed;
  };
  // The columns are node, selector, return value, status and placed flag. A missing record counts
  // as the identity under selector 0 but is refused with 186 under selector 1. A record of three
  // words and a selector of 2 get 186 too.
  const Case cases[] = {{bare, 0, 0, 0, 0},         {same, 0, 0, 0, 0},         {placed, 0, 0, 0, 1},
                        {placed, 1, 0, 0, 0},       {bare, 1, 1, 186, 0},       {short_record, 0, 1, 186, 0},
                        {placed, 2, 1, 186, 0}};
  // Read after the nodes are made, so their records are part of the number and the comparison at
  // the end shows just what soclts itself would leave behind.
  const int32_t tables = work_tables();
  for (const Case& c : cases) {
    double m[12];
    // Bytes of 0xFF make NaNs, which compare unequal to everything, so an element of the matrix
    // that soclts leaves unset fails the check below.
    std::memset(m, 0xFF, sizeof m);
    int32_t p = -1, status = -1;
    EXPECT_EQ(soclts(&c.node, &c.selector, &p, m, &status), c.result) << c.node << " " << c.selector;
    EXPECT_EQ(status, c.status) << c.node << " " << c.selector;
    EXPECT_EQ(p, c.placed) << c.node << " " << c.selector;
    if (c.result == 0) {
      const std::vector<double>& want = c.node == placed && c.selector == 0 ? moved : kIdentity;
      for (int k = 0; k < 12; ++k) EXPECT_EQ(m[k], want[k]) << c.node << " " << k;
    }
  }
  EXPECT_EQ(work_tables(), tables);
}

// soclmp reads record 34 and gives its inverse: a shift of (2, -3, 0) comes back as (-2, 3, 0). No
// record and an identity both report transformed 0. A matrix without an inverse is told by status
// 186 alone, as the return value stays 0, so a caller has to look at the status.
TEST_F(Records, InverseOfTheSecondPlacement) {
  std::vector<double> shift = kIdentity;
  shift[9] = 2.0;
  shift[10] = -3.0;
  std::vector<double> singular(12, 0.0);
  const int32_t none = model.element(255, 7);
  const int32_t identity = model.element(255, 7, {Rec{34, kIdentity}});
  const int32_t moved = model.element(255, 7, {Rec{34, shift}});
  const int32_t flat = model.element(255, 7, {Rec{34, singular}});
  double m[12];
  int32_t transformed = -1, status = -1;
  for (int k = 0; k < 12; ++k) m[k] = 7.0;
  EXPECT_EQ(soclmp(&none, &transformed, m, &status), 0);
  EXPECT_EQ(transformed, 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(m[0], 7.0);  // untouched
  EXPECT_EQ(soclmp(&identity, &transformed, m, &status), 0);
  EXPECT_EQ(transformed, 0);
  EXPECT_EQ(soclmp(&moved, &transformed, m, &status), 0);
  EXPECT_EQ(transformed, 1);
  EXPECT_EQ(m[9], -2.0);
  EXPECT_EQ(m[10], 3.0);
  EXPECT_EQ(soclmp(&flat, &transformed, m, &status), 0);
  EXPECT_EQ(status, 186);
}

// One value of a node through the parameter table.
struct Value {
  // The return value and status of one soclp2 call, with as many of its output values as the case
  // wants compared.
  int32_t result, status;
  std::vector<double> v;
};
// n is how many of the four outputs are kept; refused cases pass 0, so that nothing is asserted
// about the outputs then. The default record kind is 14, and 214 selects the saved copy.
Value value_of(int32_t node, int32_t parameter, int32_t component, size_t n, int32_t kind = 14) {
  Value out;
  double v[4] = {-9, -9, -9, -9};
  out.status = -1;
  out.result = soclp2(&node, &kind, &parameter, &component, v, &out.status);
  out.v.assign(v, v + n);
  return out;
}

// soclp2 picks a value by parameter and component: in these cases parameter 1 gives a point, 2 a
// unit direction, 3 the four values of a plane and 4 a single number. Edge (3, 0, 4) has length 5
// and gives (0.6, 0, 0.8); edge (0, 6, 8) has length 10.
TEST_F(Records, GeometricValuesOfNodes) {
  std::vector<double> cube(16, 0.0);
  cube[3] = 1, cube[4] = 2, cube[5] = 3;                 // a point at word 4
  cube[6] = 3, cube[7] = 0, cube[8] = 4;                 // edge vector at word 7
  cube[9] = 0, cube[10] = 6, cube[11] = 8;               // edge vector at word 10
  cube[15] = 0.25;
  // Record 214 is filled with ones so that a read of the saved copy cannot be mistaken for one of
  // record 14.
  const int32_t c = model.element(255, 3, {Rec{14, cube}, Rec{214, std::vector<double>(16, 1.0)}});
  const int32_t offs = model.element(255, 12, {Rec{14, {0, 0, 0, 1.5, 2.5}}});
  // A plane z = 2 seen from below (word 1 half 3 negative).
  std::vector<double> pln(13, 0.0);
  put_halves(pln, 1, {0, 0, -1, 0});
  // The nine reals go by coordinate: x of the origin and of the two axes, then y, then z. That is
  // origin (0, 0, 2) with axes x and y, whose normal (0, 0, 1) is turned by the negative half to
  // (0, 0, -1), with 2 as the fourth value.
  const double frame[9] = {0, 1, 0, 0, 0, 1, 2, 0, 0};
  std::memcpy(pln.data() + 1, frame, sizeof frame);
  const int32_t plane = model.element(255, 99, {Rec{14, pln}});
  const int32_t ditto = model.element(255, 20);
  // Builds a node of one item with two groups, each a header word and a value: 5.0 at word 6 and
  // the argument at word 8. A single value can be given for the item when both agree, so 5.0 with
  // 5.0 passes and 5.0 with 5.0000001 is refused.
  auto fill = [&](double second) {
    std::vector<double> r(9, 0.0);
    kov::store<int32_t>(r.data(), 8 * 2 + 4, 1);  // one item
    put_halves(r, 4, {5, 2, 0, 0});                // five words, two groups
    put_halves(r, 5, {2, 0, 0, 0});
    r[5] = 5.0;
    put_halves(r, 7, {2, 0, 0, 0});
    r[7] = second;
    return model.element(255, 26, {Rec{14, r}});
  };
  const int32_t same = fill(5.0), differs = fill(5.0000001);
  const int32_t tables = work_tables();
  struct Case {
    int32_t node, parameter, component;
    size_t n;
    int32_t result, status;
    std::vector<double> v;
  };
  // The columns are node, parameter, component, number of values compared, return value, status
  // and expected values. Status 27 stands for parameter 6 and for an element that is not a solid
  // node; the other refusals here, from a missing record to a component out of range, give 186.
  const std::vector<Case> cases = {
      {c, 1, 1, 3, 0, 0, {1, 2, 3}},
      {c, 2, 1, 3, 0, 0, {0.6, 0, 0.8}},
      {c, 4, 2, 1, 0, 0, {10}},       // the length of the second edge
      {c, 4, 4, 1, 0, 0, {0.25}},
      {offs, 4, 1, 1, 0, 0, {-1.5}},  // turned
      {offs, 4, 2, 1, 0, 0, {2.5}},
      {plane, 3, 1, 4, 0, 0, {0, 0, -1, 2}},
      {ditto, 2, 3, 3, 0, 0, {0, 0, 1}},  // no record read
      {ditto, 1, 1, 3, 0, 0, {0, 0, 0}},
      {same, 4, 1, 1, 0, 0, {5.0}},
      {ditto, 1, 2, 0, 1, 186, {}},
      {differs, 4, 1, 0, 1, 186, {}},
      {c, 3, 1, 0, 1, 186, {}},
      {c, 6, 1, 0, 1, 27, {}},
      {c, 1, 5, 0, 1, 186, {}},
      {model.element(255, 48), 1, 1, 0, 1, 186, {}},
      {model.element(1, 0), 1, 1, 0, 1, 27, {}},
      {model.element(255, 5), 1, 1, 0, 1, 186, {}},  // no record
      {model.element(255, 5, {Rec{14, {0, 0, 0, 0, 0, 0, 1}}}), 1, 1, 0, 1, 186, {}},  // record too short
  };
  for (const Case& k : cases) {
    const Value got = value_of(k.node, k.parameter, k.component, k.n);
    EXPECT_EQ(got.result, k.result) << &k - cases.data();
    EXPECT_EQ(got.status, k.status) << &k - cases.data();
    ASSERT_EQ(got.v.size(), k.v.size());
    // Directions and lengths are computed, 3 / 5 for instance, so they are compared within 1e-12
    // instead of bit by bit.
    for (size_t i = 0; i < k.v.size(); ++i) EXPECT_NEAR(got.v[i], k.v[i], 1e-12) << &k - cases.data() << " " << i;
  }
  EXPECT_EQ(value_of(c, 1, 1, 3, 214).v, (std::vector<double>{1, 1, 1}));  // the saved copy
  EXPECT_EQ(value_of(c, 1, 1, 3, 15).status, 186);
  double v[4];
  int32_t status = -1;
  const int32_t one = 1;
  // soclpt takes no record kind. The third coordinate being 3 and not 1 shows that it reads record
  // 14 and not the saved copy 214.
  EXPECT_EQ(soclpt(&c, &one, &one, v, &status), 0);
  EXPECT_EQ(v[2], 3.0);
  EXPECT_EQ(work_tables(), tables + 1);  // the short record made inside the table of cases
}

// A limit node: K = 5, V = -2, N = 2 items; item 1 (code 11, a = 1, b = 2,
// value 0.5), item 2 (code 12, a = 2, b = 1, value 1.5) over 6 parameters.
class LimitNode : public Records {
 protected:
  void SetUp() override {
    // The base must run first, so that its readings are taken before the points and the node of
    // this fixture exist.
    Records::SetUp();
    for (int i = 0; i < 6; ++i) params[i] = model.point({double(i), 0, 0});
    std::vector<double> r(8, 0.0);
    // Word 3 holds K, V, an unused half and N. An item header holds its length in words, the code,
    // a and b, and the value follows it. Item 1 at word 5 has length 2, so item 2 starts at word 5
    // + 2 = 7.
    put_halves(r, 3, {5, -2, 0, 2});
    put_halves(r, 5, {2, 11, 1, 2});
    r[5] = 0.5;
    put_halves(r, 7, {2, 12, 2, 1});
    r[7] = 1.5;
    // The order of the sons gives the parameter numbers. Item 1 uses a + b = 3 of them, numbers 1
    // to 3, and item 2 the numbers 4 to 6, so the six are used up exactly.
    node = model.tree(255, 36, {{params[0]}, {params[1]}, {params[2]}, {params[3]}, {params[4]}, {params[5]}},
                      {Rec{14, r}});
  }
  int32_t params[6] = {};
  int32_t node = 0;
};

TEST_F(LimitNode, CountsAndItems) {
  int32_t k = 0, v = 0, n = 0, status = -1;
  EXPECT_EQ(soclu0(&node, &k, &v, &n, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(k, 5);
  EXPECT_EQ(v, -2);
  EXPECT_EQ(n, 2);

  const int32_t tables = work_tables();
  // A zero handle in descriptor[0] means no table yet. The first call makes one, the second call
  // is given the same descriptor, and the test frees the table once at the end.
  int32_t descriptor[5] = {0, 0, 0, 0, 0}, primary = -1, code = 0;
  double value = 0.0;
  const int32_t one = 1;
  ASSERT_EQ(soclu1(&node, &one, &primary, data, descriptor, &code, &value, &status), 0);
  EXPECT_EQ(primary, model.id(params[0]));  // a = 1: the identifier itself
  EXPECT_EQ(code, 11);
  EXPECT_EQ(value, 0.5);
  EXPECT_EQ(descriptor[2], 2);
  EXPECT_EQ(descriptor[3], 2);
  int32_t limiting[2];
  // descriptor[1] is an address counted from 1 in 4-byte integers from the start of data, which
  // gives the byte offset 4 * (address - 1).
  std::memcpy(limiting, reinterpret_cast<unsigned char*>(data) + 4 * (descriptor[1] - 1), sizeof limiting);
  EXPECT_EQ(limiting[0], model.id(params[1]));
  EXPECT_EQ(limiting[1], model.id(params[2]));

  // Item 2 starts at parameter 4; its two primaries come on a new stack,
  // and the caller's table is grown in place.
  const int32_t two = 2;
  // What primary holds depends on a: with a = 1 it is an identifier, with a = 2 the handle of a
  // stack which the caller has to free.
  ASSERT_EQ(soclu1(&node, &two, &primary, data, descriptor, &code, &value, &status), 0);
  EXPECT_EQ(code, 12);
  EXPECT_EQ(value, 1.5);
  int32_t length = 0, count = 0;
  ASSERT_EQ(infpil(&primary, &length, &count), 0);
  EXPECT_EQ(count, 2);
  for (int32_t p = 1; p <= 2; ++p) {
    int32_t id = 0;
    lecpil(&primary, &p, &id);
    // The two primaries are parameters 4 and 5, at indexes 3 and 4 of params, hence 2 + p for p =
    // 1 and 2.
    EXPECT_EQ(id, model.id(params[2 + p]));
  }
  // The stack belongs to the caller once soclu1 succeeds; left alone, it would fail the stack
  // count in TearDown.
  finpil(&primary);
  EXPECT_EQ(descriptor[3], 1);
  int32_t limit = 0;
  std::memcpy(&limit, reinterpret_cast<unsigned char*>(data) + 4 * (descriptor[1] - 1), sizeof limit);
  EXPECT_EQ(limit, model.id(params[5]));
  detes(&descriptor[0]);
  EXPECT_EQ(work_tables(), tables);
}

TEST_F(LimitNode, RefusalsFreeTheTable) {
  const int32_t other = model.element(255, 4, {Rec{14, {0, 0, 0}}});
  const int32_t bare = model.tree(255, 36, {{params[0]}});
  // Three zero words give N = 0, and asking for item 1 of such a node yields 90. An item number
  // outside 1 to N on a node that does have items yields 256.
  const int32_t empty = model.element(255, 36, {Rec{14, {0, 0, 0}}});
  // A header of length 0 would hold the walk on item 1 for ever.
  std::vector<double> looping(6, 0.0);
  put_halves(looping, 3, {0, 0, 0, 2});
  put_halves(looping, 5, {0, 1, 1, 0});
  const int32_t loop = model.tree(255, 36, {{params[0]}, {params[1]}}, {Rec{14, looping}});
  // Item 1 asks for more parameters than the node has.
  std::vector<double> greedy(6, 0.0);
  put_halves(greedy, 3, {0, 0, 0, 1});
  // The header has a = 1 and b = 3, so the item needs four parameters where the node has two sons;
  // the refusal is 90.
  put_halves(greedy, 5, {2, 1, 1, 3});
  const int32_t short_node = model.tree(255, 36, {{params[0]}, {params[1]}}, {Rec{14, greedy}});
  const int32_t tables = work_tables();
  struct Case {
    int32_t node, item, status;
  };
  const Case cases[] = {{other, 1, 27}, {empty, 1, 90}, {bare, 1, 202}, {node, 0, 256},
                        {node, 3, 256}, {loop, 2, 27},  {short_node, 1, 90}};
  for (const Case& c : cases) {
    // Everything is reset for each case, so a descriptor[0] of 0 and a primary of 0 after the call
    // are results of that call and not leftovers.
    int32_t descriptor[5] = {0, 0, 0, 0, 0}, primary = -1, code = 0, status = 0;
    double value = 0.0;
    EXPECT_EQ(soclu1(&c.node, &c.item, &primary, data, descriptor, &code, &value, &status), 1) << c.node;
    EXPECT_EQ(status, c.status) << c.node << " " << c.item;
    EXPECT_EQ(primary, 0);
    EXPECT_EQ(descriptor[0], 0);
  }
  int32_t k = 0, v = 0, n = 0, status = 0;
  EXPECT_EQ(soclu0(&other, &k, &v, &n, &status), 1);
  EXPECT_EQ(status, 27);
  EXPECT_EQ(soclu0(&bare, &k, &v, &n, &status), 1);
  EXPECT_EQ(status, 202);
  EXPECT_EQ(work_tables(), tables);
}


// ------------------------------------------------------------ labels

// A text packed 8 characters a word, blank-padded.
std::vector<double> text_words(const std::string& t) {
  std::string padded = t;
  // The length is rounded up to a multiple of 8: "BALL" becomes 8 characters in one word, a name
  // of 70 characters becomes 72 in nine words.
  padded.resize((t.size() + 7) / 8 * 8, ' ');
  std::vector<double> w(padded.size() / 8);
  std::memcpy(w.data(), padded.data(), padded.size());
  return w;
}

// Gives an element its identifier. The length goes in as a number of bits and again as the last
// argument in characters. A failed ASSERT_EQ leaves just this helper, and the calling test goes
// on.
void name(int32_t element, const std::string& text) {
  int32_t status = 0;
  const int32_t bits = static_cast<int32_t>(text.size()) * 8;
  ASSERT_EQ(ajoide(&element, &bits, text.c_str(), &status, static_cast<int32_t>(text.size())), 0);
}

std::string label_of(int32_t owner, int32_t node, int32_t* length) {
  char label[72];
  int32_t status = -1;
  const int32_t unused = 0;
  EXPECT_EQ(soidfc(&owner, &node, &unused, length, label, &status, 72), 0);
  EXPECT_EQ(status, 0);
  // The label is blank-padded to the full 72 characters and is not treated as ended by a zero
  // byte, so the string is built from the fixed size.
  return std::string(label, 72);
}

// A label is a four-character word for the kind, the rank of the node in the solid and the solid's
// identifier in parentheses. A node with a name in record 110 shows that name instead, without a
// rank.
TEST_F(Records, NodeLabels) {
  const int32_t cube = model.element(255, 3), volm16 = model.element(255, 16), volm22 = model.element(255, 22);
  const int32_t plane = model.element(255, 99), ball = model.element(255, 5, {Rec{110, text_words("BALL")}});
  const int32_t odd = model.element(255, 1);
  // The order of this list fixes the numbers in the expected labels: volm16 stands second and
  // reads VOLM2, volm22 third and reads VOLM3, though their kinds are 16 and 22.
  const int32_t solid = model.tree(17, 0, {{cube}, {volm16}, {volm22}, {plane}, {ball}, {odd}});
  name(solid, "SOLID1");
  struct Case {
    int32_t node;
    std::string text;
  };
  // The kind word takes four places even when it is shorter: PLN is followed by a blank before its
  // 4, and kind 1, which has no word, begins with four blanks.
  const Case cases[] = {{cube, "CUBE1 ( SOLID1 )"}, {volm16, "VOLM2 ( SOLID1 )"}, {volm22, "VOLM3 ( SOLID1 )"},
                        {plane, "PLN 4 ( SOLID1 )"}, {ball, "SPHR( BALL )"},      {odd, "    6 ( SOLID1 )"}};
  for (const Case& c : cases) {
    int32_t length = 0;
    const std::string label = label_of(solid, c.node, &length);
    EXPECT_EQ(length, static_cast<int32_t>(c.text.size())) << c.text;
    EXPECT_EQ(label, c.text + std::string(72 - c.text.size(), ' '));
  }
  // A long owner identifier is cut so that the label keeps its closing.
  const std::string long_name(72, 'X');
  name(solid, long_name);
  int32_t length = 0;
  const std::string label = label_of(solid, cube, &length);
  // Four characters for CUBE, one for the rank, five for the brackets and blanks leave 72 - 10 =
  // 62 of the owner's 72 characters.
  EXPECT_EQ(length, 4 + 1 + 62 + 5);
  EXPECT_EQ(label.substr(0, 8), "CUBE1 ( ");
  EXPECT_EQ(label.substr(8 + 62, 2), " )");
  // A name longer than 64 characters is cut to 64.
  const int32_t named = model.element(255, 3, {Rec{110, text_words(std::string(70, 'N'))}});
  // Here the kind word takes 4, the opening bracket and blank 2, the name 64 and the closing 2,
  // which makes 72 and fills the label exactly.
  label_of(solid, named, &length);
  EXPECT_EQ(length, 72);
}

// ------------------------------------------------------------ sons

TEST_F(Records, SonsByNumberAndByWalk) {
  std::vector<double> a = kIdentity, b = kIdentity;
  a[9] = 1.0;
  b[10] = 2.0;
  const int32_t s1 = model.element(255, 3, {Rec{2, a}}), s2 = model.element(255, 7, {Rec{2, b}});
  const int32_t bare = model.element(255, 5);
  // Each case of the walk is here: link code 6, link code 0, and a last son without a placement
  // record, which can be reached by number but not with its matrix.
  const int32_t solid = model.tree(17, 0, {{s1, 6}, {s2, 0}, {bare, 6}});
  const int32_t empty = model.tree(17, 0, {});
  const int32_t other = model.tree(13, 0, {{s1}});

  int32_t son = -7, status = 0;
  const int32_t zero = 0, one = 1, two = 2, three = 3, four = 4, minus = -1;
  // Number 0 is accepted and does nothing: the call succeeds and son keeps its -7. A number below
  // 0 or past the third son is refused with 4.
  EXPECT_EQ(csgca1(&solid, &zero, &son, &status), 0);
  EXPECT_EQ(son, -7);  // untouched
  EXPECT_EQ(csgca1(&solid, &two, &son, &status), 0);
  EXPECT_EQ(son, s2);
  EXPECT_EQ(csgca1(&solid, &four, &son, &status), 1);
  EXPECT_EQ(status, 4);
  // Cleared so that the next 4 comes from the next call and is not the one left by the call
  // before.
  status = 0;
  EXPECT_EQ(csgca1(&solid, &minus, &son, &status), 1);
  EXPECT_EQ(status, 4);
  status = 0;
  EXPECT_EQ(csgca1(&other, &one, &son, &status), 1);
  EXPECT_EQ(status, 1);

  double m[12];
  status = 0;
  EXPECT_EQ(csgcan(&solid, &one, &son, m, &status), 0);
  EXPECT_EQ(son, s1);
  EXPECT_EQ(m[9], 1.0);
  EXPECT_EQ(csgcan(&solid, &three, &son, m, &status), 1);
  EXPECT_EQ(status, 3);  // a son without placement

  status = 0;
  int32_t code = 0;
  EXPECT_EQ(csgcap(&solid, &zero, &son, &code, m, &status), 0);  // at least one step
  EXPECT_EQ(son, s1);
  EXPECT_EQ(code, 6);
  EXPECT_EQ(csgcap(&solid, &two, &son, &code, m, &status), 0);
  EXPECT_EQ(son, s2);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(m[10], 2.0);
  EXPECT_EQ(csgcap(&solid, &four, &son, &code, m, &status), 1);
  EXPECT_EQ(status, 4);

  // One step at a time, then 2 after the last son.
  int32_t link = 0, next = 0;
  int8_t six = 0;
  std::vector<int32_t> seen;
  std::vector<int> flags;
  status = 0;
  // The walk starts from link 0, and the link returned in next must be handed back to get the
  // following son. A return value of 0 means a son was given; 2 ends the loop after the last one.
  while (csgcsu(&solid, &link, &next, &son, &six, &status) == 0) {
    seen.push_back(son);
    flags.push_back(kov::is_true(six));
    link = next;
  }
  EXPECT_EQ(seen, (std::vector<int32_t>{s1, s2, bare}));
  EXPECT_EQ(flags, (std::vector<int>{1, 0, 1}));
  link = 0;
  son = -7;
  // An empty solid ends the walk at once: 2 is the end and no error, so status stays 0 and son is
  // not written.
  EXPECT_EQ(csgcsu(&empty, &link, &next, &son, &six, &status), 2);
  EXPECT_EQ(son, -7);
  EXPECT_EQ(status, 0);
}

// A reference of type 244 takes its sons from the solid it points to. The son's own placement is
// applied first and the reference's after it, so both translations add up here: 1 + 10 = 11 in x.
TEST_F(Records, SonsThroughAReference) {
  std::vector<double> rotate = {0, 1, 0, -1, 0, 0, 0, 0, 1, 1, 0, 0};  // a quarter turn about z, then x + 1
  std::vector<double> shift = kIdentity;
  shift[9] = 10.0;
  shift[11] = 5.0;
  const int32_t s1 = model.element(255, 3, {Rec{2, rotate}});
  const int32_t solid = model.tree(17, 0, {{s1, 6}});
  const int32_t ref = model.tree(244, 0, {{s1}}, {Rec{2, shift}});
  ASSERT_TRUE(kov::cdb::set_reference(ref, solid));
  // This reference has no record 2. Asking for a son with its matrix then fails with 1, while
  // asking for the son alone succeeds.
  const int32_t unplaced = model.tree(244, 0, {{s1}});
  ASSERT_TRUE(kov::cdb::set_reference(unplaced, solid));

  double m[12];
  int32_t son = 0, status = 0, code = 0;
  const int32_t one = 1;
  ASSERT_EQ(csgcan(&ref, &one, &son, m, &status), 0);
  EXPECT_EQ(son, s1);
  // p = (1, 0, 0) maps to A p + a + t = (0, 1, 0) + (1, 0, 0) + (10, 0, 5).
  const double p[3] = {1, 0, 0};
  double q[3];
  // The matrix is stored by columns: elements i, 3 + i and 6 + i multiply x, y and z for
  // coordinate i, and 9 + i is the shift. A mix-up of rows and columns would turn the point the
  // other way.
  for (int i = 0; i < 3; ++i) q[i] = m[i] * p[0] + m[3 + i] * p[1] + m[6 + i] * p[2] + m[9 + i];
  EXPECT_DOUBLE_EQ(q[0], 11.0);
  EXPECT_DOUBLE_EQ(q[1], 1.0);
  EXPECT_DOUBLE_EQ(q[2], 5.0);
  ASSERT_EQ(csgcap(&ref, &one, &son, &code, m, &status), 0);
  EXPECT_EQ(code, 6);
  EXPECT_DOUBLE_EQ(m[9], 11.0);
  EXPECT_EQ(csgcan(&unplaced, &one, &son, m, &status), 1);
  EXPECT_EQ(status, 1);
  status = 0;
  EXPECT_EQ(csgca1(&unplaced, &one, &son, &status), 0);  // no placement asked
}

TEST_F(Records, SavedRecordsAreWrittenOnce) {
  std::vector<double> box = halves({1, 0, 1, 2});
  std::vector<double> state(2, 0.0);
  // The property is the fourth half of word 1, at byte 6. With 6 the box record gets saved; with
  // 3, below the limit of 5, the call succeeds and saves nothing.
  kov::store<int16_t>(state.data(), 6, 6);
  std::vector<double> low_state(2, 0.0);
  kov::store<int16_t>(low_state.data(), 6, 3);
  const int32_t s1 = model.element(255, 3, {Rec{2, kIdentity}, Rec{14, {1, 2, 3}}, Rec{3, box}, Rec{172, state}});
  const int32_t s2 = model.element(255, 3, {Rec{172, state}});       // no box record
  const int32_t s3 = model.element(255, 3, {Rec{172, low_state}});   // property below 5
  const int32_t s4 = model.element(255, 102, {Rec{172, state}});     // a kind above 99
  const int32_t solid = model.tree(17, 0, {{s1, 6}, {s2, 6}, {s3, 6}, {s4, 6}}, {Rec{11, halves({2, 1})}});

  struct Case {
    int32_t k, selector, result, status, saved_on, saved_kind;
  };
  // Selectors 1 and 2 save records 2 and 11 of the solid and need k = 0; 3, 4 and 5 save records
  // 2, 14 and 3 of son k. A saved record gets its kind plus 200. A selector that does not fit k
  // gives 27, a son or record that does not exist gives 186.
  const Case cases[] = {
      {0, 1, 0, 0, solid, 202},  // made as the identity first
      {0, 2, 0, 0, solid, 211}, {1, 3, 0, 0, s1, 202}, {1, 4, 0, 0, s1, 214}, {1, 5, 0, 0, s1, 203},
      {2, 5, 1, 186, 0, 0},     {3, 5, 0, 0, 0, 0},     {4, 5, 0, 0, 0, 0},     {2, 4, 1, 186, 0, 0},
      {0, 3, 1, 27, 0, 0},      {1, 1, 1, 27, 0, 0},    {9, 3, 1, 186, 0, 0},   {1, 6, 1, 27, 0, 0},
  };
  for (const Case& c : cases) {
    int32_t status = -1;
    EXPECT_EQ(csgsav(&solid, &c.k, &c.selector, &status), c.result) << c.k << " " << c.selector;
    EXPECT_EQ(status, c.status) << c.k << " " << c.selector;
    // Zero marks the rows that save nothing. For s3 and s4, where the call still returns 0, the
    // absence of record 203 is checked after the loop.
    if (c.saved_on != 0) {
      EXPECT_NE(model.record(c.saved_on, c.saved_kind), nullptr) << c.k << " " << c.selector;
    }
  }
  EXPECT_EQ(model.record(s3, 203), nullptr);
  EXPECT_EQ(model.record(s4, 203), nullptr);
  const double* placement = model.record(solid, 202);
  ASSERT_NE(placement, nullptr);
  EXPECT_EQ(placement[0], 1.0);

  // A second save keeps the first state.
  double* current = model.record(solid, 11);
  // The leaf in the current record changes from 1 to 7 while 211 already holds the first state.
  // The second save must succeed and still leave 1 in the saved record.
  kov::store<int16_t>(current, 2, 7);
  const int32_t zero = 0, two = 2;
  int32_t status = 0;
  EXPECT_EQ(csgsav(&solid, &zero, &two, &status), 0);
  EXPECT_EQ(kov::load<int16_t>(model.record(solid, 211), 2), 1);
  const int32_t point = model.element(1, 0);
  EXPECT_EQ(csgsav(&point, &zero, &two, &status), 1);
  EXPECT_EQ(status, 27);
}

// ------------------------------------------------------------ box records

std::vector<double> state_record(int16_t property) {
  std::vector<double> r(2, 0.0);
  kov::store<int16_t>(r.data(), 6, property);
  return r;
}

// Reads the four halves of word 1 and the record's length in 8-byte words. The address is looked
// up at each call, so a record that was rewritten with another length is read where it now stands.
void box_halves(int32_t node, int32_t kind, int32_t h[4], int32_t* words) {
  int32_t address = 0;
  ASSERT_EQ(adres1(&node, &kind, &address, words), 0);
  const double* r = data + (decale[8] + address - 1);
  for (int i = 0; i < 4; ++i) h[i] = kov::load<int16_t>(r, 2 * i);
}

TEST_F(Records, BoxRecordReadAndRewrite) {
  std::vector<double> record = halves({1, 1, 1, 3});
  // One word of halves and twelve 4-byte floats, which fill six words, make the length of 7.
  record.resize(7, 0.0);
  const float box[12] = {0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4};
  std::memcpy(record.data() + 1, box, sizeof box);
  const int32_t node = model.element(255, 3, {Rec{3, record}, Rec{203, halves({-1, 0, 1, 2})}});
  const int32_t tables = work_tables();
  int32_t h1, h2, h3, h4, d[5], status = -1;
  const int32_t zero = 0, one = 1, two = 2;
  // Selector 0 reads record 3 and 1 reads record 203; 2 is refused. The six box words after word 1
  // come in a table that the caller has to free.
  ASSERT_EQ(socrbe(&node, &zero, &h1, &h2, &h3, &h4, d, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(h4, 3);
  EXPECT_EQ(d[2], 6);
  EXPECT_EQ(d[3], 6);
  ASSERT_NE(d[0], 0);
  float read[12];
  // d[1] counts 8-byte words from 1 in dynar, unlike the descriptors of other tests here that
  // count 4-byte integers.
  std::memcpy(read, dynar + 8 * (d[1] - 1), sizeof read);
  EXPECT_EQ(read[11], 4.0f);
  EXPECT_EQ(work_tables(), tables + 1);

  // Rewritten with a changed state under the saved kind, box words kept.
  const int32_t three = 3;
  // The table read from record 3 is written under kind 203, which grows from one word to 1 + 6 = 7
  // and changes its fourth half from 2 to 3. The table itself stays with the caller, who frees it
  // next.
  ASSERT_EQ(socmbe(&node, &one, &h1, &h2, &h3, &three, d, &status), 0);
  detes(&d[0]);
  int32_t h[4], words = 0;
  box_halves(node, 203, h, &words);
  EXPECT_EQ(words, 7);
  EXPECT_EQ(h[3], 3);

  // A one-word record takes no table; the sign of h1 is kept.
  const int32_t bare = model.element(255, 3, {Rec{203, halves({-1, 0, 1, 2})}});
  ASSERT_EQ(socrbe(&bare, &one, &h1, &h2, &h3, &h4, d, &status), 0);
  EXPECT_EQ(h1, -1);
  EXPECT_EQ(d[0], 0);
  EXPECT_EQ(d[2], 0);
  EXPECT_EQ(socrbe(&bare, &zero, &h1, &h2, &h3, &h4, d, &status), 1);
  EXPECT_EQ(status, 202);
  EXPECT_EQ(socrbe(&bare, &two, &h1, &h2, &h3, &h4, d, &status), 1);
  EXPECT_EQ(status, 186);
  EXPECT_EQ(socmbe(&bare, &two, &h1, &h2, &h3, &h4, d, &status), 1);
  EXPECT_EQ(status, 186);
  // h2 set but no table: the record is word 1 alone.
  const int32_t before_rewrite = work_tables();
  const int32_t zeros[5] = {0, 0, 0, 0, 3};
  ASSERT_EQ(socmbe(&bare, &zero, &one, &one, &one, &two, zeros, &status), 0);
  box_halves(bare, 3, h, &words);
  EXPECT_EQ(words, 1);
  EXPECT_EQ(work_tables(), before_rewrite + 1);  // the new record 3 only
}

TEST_F(Records, BoxAfterGeneration) {
  std::vector<double> kept = halves({1, 1, 1, 1});
  kept.resize(7, 0.0);
  const int32_t result = model.element(254, 0);
  struct Case {
    int32_t kind;
    std::vector<double> box;
    int16_t property;
    bool temporary;
    int32_t result, status;
    std::vector<int32_t> after;  // h1..h4 and the record length; empty: unchanged
  };
  // The fourth half is the state: socebe turns 2 into 3 and leaves 1 as it is, and in both cases a
  // result without faces leaves word 1 alone. Rows with an empty last column must leave the record
  // exactly as it was, whether the call passes over the node or refuses it.
  const std::vector<Case> cases = {
      {3, halves({1, 0, 1, 2}), 6, false, 0, 0, {1, 0, 1, 3, 1}},  // not in boundary form: computed, no box
      {3, kept, 6, false, 0, 0, {1, 1, 1, 1, 1}},                  // state 1: word 1 alone
      {3, halves({1, 0, 1, 2}), 3, false, 0, 0, {}},               // property below 5
      {3, halves({1, 0, 1, 2}), 6, true, 0, 0, {}},                // temporary node
      {28, halves({1, 0, 1, 2}), 6, false, 0, 0, {}},              // an operation node
      {3, halves({1, 0, 2, 2}), 6, false, 1, 186, {}},             // h3 other than 1
      {3, halves({1, 0, 1, 4}), 6, false, 1, 186, {}},             // no such state
      {99, halves({1, 0, 1, 2}), 6, false, 1, 27, {}},             // a plane on a result without faces
  };
  for (const Case& c : cases) {
    const int32_t node =
        model.element(255, c.kind, {Rec{3, c.box}, Rec{172, state_record(c.property)}}, c.temporary);
    const int32_t tables = work_tables();
    int32_t status = -1;
    EXPECT_EQ(socebe(&node, &result, &status), c.result) << c.kind;
    EXPECT_EQ(status, c.status) << c.kind;
    // A record cut from seven words to one is still one table, so the count holds even in the row
    // that shortens it.
    EXPECT_EQ(work_tables(), tables) << c.kind;
    int32_t h[4], words = 0;
    box_halves(node, 3, h, &words);
    const std::vector<int32_t> got = {h[0], h[1], h[2], h[3], words};
    if (c.after.empty()) {
      int32_t was[4];
      for (int i = 0; i < 4; ++i) was[i] = kov::load<int16_t>(c.box.data(), 2 * i);
      EXPECT_EQ(got, (std::vector<int32_t>{was[0], was[1], was[2], was[3], static_cast<int32_t>(c.box.size())}))
          << c.kind;
    } else {
      EXPECT_EQ(got, c.after) << c.kind;
    }
  }
}

TEST_F(Records, BoxOfAResultInBoundaryForm) {
  // A plane node is taken as in boundary form: its box comes from the faces.
  const int32_t result = kov::fx::polyhedral_box(model, {1, 2, 3}, {4, 6, 9});
  std::vector<double> kept = halves({1, 1, 1, 1});
  kept.resize(7, 0.0);
  const int32_t to_compute = model.element(255, 99, {Rec{3, halves({1, 0, 1, 2})}, Rec{172, state_record(6)}});
  const int32_t as_kept = model.element(255, 99, {Rec{3, kept}, Rec{172, state_record(6)}});
  int32_t status = -1;
  ASSERT_EQ(socebe(&to_compute, &result, &status), 0);
  int32_t h[4], words = 0;
  box_halves(to_compute, 3, h, &words);
  // The second half goes from 0 to 1 now that a box is stored, the state from 2 to 3, and the
  // record grows to 1 + 6 = 7 words.
  EXPECT_EQ((std::vector<int32_t>{h[0], h[1], h[2], h[3], words}), (std::vector<int32_t>{1, 1, 1, 3, 7}));
  float box[12];
  std::memcpy(box, model.record(to_compute, 3) + 1, sizeof box);
  // The extents are vectors along the axes: 4 - 1 = 3 in x, 6 - 2 = 4 in y and 9 - 3 = 6 in z.
  const float want[12] = {1, 2, 3, 3, 0, 0, 0, 4, 0, 0, 0, 6};  // the corner, then the three extents
  for (int i = 0; i < 12; ++i) EXPECT_EQ(box[i], want[i]) << i;
  // State 1 decides before the faces do: although this result could give a box, the six box words
  // are dropped and word 1 remains.
  ASSERT_EQ(socebe(&as_kept, &result, &status), 0);
  box_halves(as_kept, 3, h, &words);
  EXPECT_EQ((std::vector<int32_t>{h[0], h[1], h[2], h[3], words}), (std::vector<int32_t>{1, 1, 1, 1, 1}));
}

// ------------------------------------------------------------ node data

class NodeData : public Records {
 protected:
  void SetUp() override {
    Records::SetUp();
    // The cases below depend on these numbers: 1e-3 is the least length, 1e4 the greatest, and
    // 1e-6, the fifth, the limit tried by the kind 10 rows.
    model.tolerance_set({1e-3, 1e-4, 1e4, 1e-8, 1e-6});
  }
  // The code soldat gives for a node of that kind and record (0: passes).
  int32_t code_of(int32_t kind, const std::vector<double>& record) {
    const int32_t node = model.element(255, kind, {Rec{14, record}});
    // Code has to start at 0, because soldat leaves it untouched when a node passes.
    int32_t code = 0, status = -1;
    // The return value is 0 for a node that fails its check as well; the finding is in code, and
    // trouble with the record is in status.
    EXPECT_EQ(soldat(&node, &code, &status), 0);
    EXPECT_EQ(status, 0);
    return code;
  }
};

// Fills a record of zeros at word numbers counted from 1: {7, x} sets indexes 6 to 8. Nothing is
// resized, so each list has to end within the given number of words.
std::vector<double> record_with(size_t words, std::initializer_list<std::pair<int, std::vector<double>>> at) {
  std::vector<double> r(words, 0.0);
  for (const auto& [w, v] : at)
    for (size_t i = 0; i < v.size(); ++i) r[w - 1 + i] = v[i];
  return r;
}

TEST_F(NodeData, ChecksByKind) {
  const std::vector<double> x = {1, 0, 0}, y = {0, 1, 0}, z = {0, 0, 1};
  struct Case {
    int32_t kind;
    std::vector<double> record;
    int32_t code;
  };
  // A row isolates one check. Kind 7 has two points at words 7 and 10: 1e-5 apart is below the
  // least length and gives 286, 1e5 is past the greatest and gives 339, 2 passes. Kind 14 has axes
  // x and y, so a direction along x lies in their plane and gives 300, while z passes.
  const std::vector<Case> cases = {
      {3, record_with(16, {{7, x}, {10, y}, {13, z}}), 0},
      {3, record_with(16, {{7, {0, 0, 0}}, {10, y}, {13, y}}), 286},  // zero edge before coplanarity
      {3, record_with(16, {{7, x}, {10, y}, {13, {1, 1, 0}}}), 286},  // coplanar edges
      {3, record_with(16, {{7, x}, {10, y}, {13, z}, {16, {1e-3}}}), 0},  // r = tolerance 1: first test skipped
      {3, record_with(16, {{7, x}, {10, y}, {13, z}, {16, {5e3}}}), 303},
      {3, record_with(16, {{7, x}, {10, y}, {13, z}, {16, {-0.4}}}), 0},
      {3, record_with(16, {{7, x}, {10, y}, {13, z}, {16, {-0.6}}}), 303},
      {4, record_with(17, {{4, z}, {7, x}, {10, {2}}, {11, x}, {14, {2}}, {15, z}}), 289},
      {4, record_with(17, {{4, z}, {7, x}, {10, {5e4}}, {11, x}, {14, {1}}, {15, z}}), 303},
      {4, record_with(17, {{4, z}, {7, x}, {10, {3}}, {11, x}, {14, {1}}, {15, z}}), 296},
      {4, record_with(17, {{4, z}, {7, {1, 0, 1}}, {11, {0, 1, 1}}, {15, x}}), 300},
      {4, record_with(17, {{4, z}, {7, {1, 0, 1}}, {11, {0, 1, 1}}, {15, z}}), 0},
      {5, record_with(6, {{5, {1.0}}, {6, {1.0}}}), 292},
      {5, record_with(6, {{5, {2.0}}, {6, {1.0}}}), 0},  // word 6 below word 5 passes
      {6, record_with(10, {{4, z}, {7, z}, {10, {-1.0}}}), 286},
      {7, record_with(12, {{5, {1.0}}, {6, {0.0}}, {7, {0, 0, 0}}, {10, {0, 0, 1e-5}}}), 286},
      {7, record_with(12, {{5, {1.0}}, {6, {0.0}}, {7, {0, 0, 0}}, {10, {0, 0, 1e5}}}), 339},
      {7, record_with(12, {{5, {1.0}}, {6, {0.0}}, {7, {0, 0, 0}}, {10, {0, 0, 2}}}), 0},
      {9, record_with(11, {{4, {0.0}}, {5, {0.0}}}), 292},
      {9, record_with(11, {{4, {1.0}}, {6, {0, 0, 0}}, {9, {0, 0, 0}}}), 286},
      {10, record_with(11, {{10, {0.0}}, {11, {1e-6}}}), 0},  // exactly tolerance 5 passes
      {10, record_with(11, {{10, {0.0}}, {11, {1e-7}}}), 290},
      {12, record_with(5, {{4, {2.5}}, {5, {-2.5}}}), 291},
      {14, record_with(15, {{4, x}, {7, {0, 1, 0, 0, 0, 1, 0, 0, 0}}}), 300},
      {14, record_with(15, {{4, z}, {7, {0, 1, 0, 0, 0, 1, 0, 0, 0}}}), 0},
      {8, record_with(3, {}), 0},  // not checked
  };
  for (const Case& c : cases) EXPECT_EQ(code_of(c.kind, c.record), c.code) << c.kind << " " << &c - &cases[0];
}

TEST_F(NodeData, VisualBitsAndRefusals) {
  std::vector<double> record(3, 0.0);
  const int32_t plain = model.element(255, 8, {Rec{14, record}});
  // Byte 4 is the second 32-bit integer of word 1. Left at zero it is set to 0x41 by soldat; a
  // value already there, 0x80 here, is kept.
  kov::store<uint32_t>(record.data(), 4, 0x80u);
  const int32_t marked = model.element(255, 8, {Rec{14, record}});
  int32_t code = 5, status = 0;
  ASSERT_EQ(soldat(&plain, &code, &status), 0);
  EXPECT_EQ(kov::load<uint32_t>(model.record(plain, 14), 4), 0x41u);
  ASSERT_EQ(soldat(&marked, &code, &status), 0);
  EXPECT_EQ(kov::load<uint32_t>(model.record(marked, 14), 4), 0x80u);
  EXPECT_EQ(code, 5);  // left as it was

  // Kind 97 without a record passes with status 0, whereas kind 3 without one gives 202.
  const int32_t sort = model.element(255, 97);
  EXPECT_EQ(soldat(&sort, &code, &status), 0);
  EXPECT_EQ(status, 0);
  const int32_t none = model.element(255, 3);
  EXPECT_EQ(soldat(&none, &code, &status), 0);
  EXPECT_EQ(status, 202);
  // A cube record too short for its edge vectors is not read past its end.
  const int32_t short_cube = model.element(255, 3, {Rec{14, {0, 0, 0}}});
  EXPECT_EQ(soldat(&short_cube, &code, &status), 0);
  EXPECT_EQ(status, 202);
  EXPECT_EQ(code, 5);
}

// ------------------------------------------------------------ history

constexpr int32_t op(int32_t code) { return 0x8000 | code; }

// Nodes decoded by dcdhs1 from a stored record, through a fresh table.
struct Decoded {
  // leaf and node go in as offsets for the numbering and come out advanced past what was decoded.
  // Three integers in nodes make one step: the operation, then the two operands.
  int32_t status = -1, leaf = 0, node = 0;
  std::vector<int32_t> nodes;
};

Decoded decode(kov::fx::Model& model, const std::vector<double>& record, int32_t leaf = 0, int32_t node = 0,
               int32_t kind = 11) {
  const int32_t solid = model.tree(17, 0, {}, {Rec{kind, record}});
  Decoded d;
  d.leaf = leaf;
  d.node = node;
  int32_t descriptor[3] = {0, 0, 0};
  dcdhs1(&solid, &d.leaf, &d.node, descriptor, &d.status);
  if (d.status == 0) {
    const int32_t length = kov::load<int16_t>(record.data(), 0);
    // A history of n operations has n + 1 leaves and a length token, 2n + 2 halves in all, so n =
    // length / 2 - 1. Length 6 gives 2; a single leaf has length 2 and would give 0, but still
    // takes one node.
    const int32_t n = length / 2 - 1 < 1 ? 1 : length / 2 - 1;
    d.nodes.resize(3 * n);
    std::memcpy(d.nodes.data(), dynar + 4 * (descriptor[0] - 1), 12 * n);
  }
  // Done whether or not the decoding succeeded. Here descriptor[0] is the address and
  // descriptor[1] the handle, the reverse of the five-word descriptors.
  detes(&descriptor[1]);
  int32_t status = 0;
  // The solid is erased again, so its record does not count and callers can compare work_tables()
  // around a call of this helper.
  mbueff(&solid, &status);
  return d;
}

// The token record dcdhs2 writes for a table and root.
std::vector<int32_t> encode(const std::vector<int32_t>& table, int32_t root) {
  uint16_t out[64] = {};
  dcdhs2(table.data(), &root, out);
  // The first token is the length and counts itself, so it tells how much of the buffer was
  // written.
  return std::vector<int32_t>(out, out + out[0]);
}

std::vector<int32_t> tokens_of(const std::vector<double>& record) {
  std::vector<int32_t> t;
  const int32_t length = kov::load<uint16_t>(record.data(), 0);
  for (int32_t h = 0; h < length; ++h) t.push_back(kov::load<uint16_t>(record.data(), 2 * h));
  return t;
}

TEST_F(Records, HistoryDecodesAndEncodesBack) {
  const int32_t tables = work_tables();
  struct Case {
    std::vector<double> record;
    std::vector<int32_t> nodes;
  };
  // Tokens are in prefix order, and a node is numbered when its second operand is complete. In
  // op(3), op(1), 1, 2, 3 the inner step becomes node 1 = (1, 1, 2), and the outer one node 2 =
  // (3, -1, 3), where -1 refers to node 1. The root is therefore the last node, which the encoding
  // back relies on.
  const std::vector<Case> cases = {
      {halves({2, 5}), {0, 5, 0}},
      {halves({4, op(1), 1, 2}), {1, 1, 2}},
      {halves({6, op(3), op(1), 1, 2, 3}), {1, 1, 2, 3, -1, 3}},
      {halves({6, op(2), 1, op(4), 2, 3}), {4, 2, 3, 2, 1, -1}},
      {halves({10, op(1), op(2), 1, 2, op(3), op(4), 3, 4, 5}), {2, 1, 2, 4, 3, 4, 3, -2, 5, 1, -1, -3}},
  };
  for (const Case& c : cases) {
    const Decoded d = decode(model, c.record);
    EXPECT_EQ(d.status, 0);
    EXPECT_EQ(d.nodes, c.nodes);
    const int32_t root = static_cast<int32_t>(c.nodes.size()) / 3;
    EXPECT_EQ(encode(c.nodes, root), tokens_of(c.record));
  }
  // A lone leaf is encoded alike whether it stands in the second place of its node, as decoding
  // leaves it, or in the third.
  EXPECT_EQ(encode({0, 0, 5}, 1), (std::vector<int32_t>{2, 5}));

  // Malformed strings never complete; a length beyond the record is one.
  for (const auto& bad : {halves({4, op(1), 1, op(2)}), halves({6, op(1), op(2), 1, 2, op(3)}),
                          halves({5, op(1), 1, 2, 3}), halves({40, op(1), 1, 2}), halves({1, 1})})
    EXPECT_EQ(decode(model, bad).status, 27);
  EXPECT_EQ(work_tables(), tables);
}

TEST_F(Records, HistoryOffsetsAndTables) {
  const std::vector<double> two_ops = halves({6, op(3), op(1), 1, 2, 3});
  // With offsets 10 and 4, leaf 1 becomes 11 and the reference -1 becomes -5. Three leaves and two
  // nodes then move the counters to 13 and 6, ready for a further history appended to the same
  // numbering.
  Decoded d = decode(model, two_ops, 10, 4);
  ASSERT_EQ(d.status, 0);
  EXPECT_EQ(d.nodes, (std::vector<int32_t>{1, 11, 12, 3, -5, 13}));
  EXPECT_EQ(d.leaf, 13);
  EXPECT_EQ(d.node, 6);
  d = decode(model, halves({2, 5}), 10, 4);
  EXPECT_EQ(d.nodes, (std::vector<int32_t>{0, 5, 0}));  // the leaf is not offset
  EXPECT_EQ(d.leaf, 12);
  EXPECT_EQ(d.node, 5);

  // Missing records keep the status set beforehand; the saved kind is read
  // by dcdhsb.
  EXPECT_EQ(decode(model, two_ops, 0, 0, 12).status, 302);
  const int32_t saved = model.tree(17, 0, {}, {Rec{211, two_ops}});
  int32_t descriptor[3] = {0, 0, 0}, leaf = 0, node = 0, status = -1;
  dcdhsb(&saved, &leaf, &node, descriptor, &status);
  EXPECT_EQ(status, 0);
  dcdhs1(&saved, &leaf, &node, descriptor, &status);
  EXPECT_EQ(status, 302);
  // A table that is large enough already is reused, and the decoding
  // reports its success.
  const int32_t handle = descriptor[1];
  leaf = node = 0;
  dcdhsb(&saved, &leaf, &node, descriptor, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(descriptor[1], handle);
  detes(&descriptor[1]);
  const int32_t other = model.tree(16, 0, {}, {});
  dcdhsb(&other, &leaf, &node, descriptor, &status);
  EXPECT_EQ(status, 27);
}

TEST_F(Records, HistoryOfASolid) {
  const std::vector<double> record = halves({6, op(3), op(7), 1, 2, 3});
  const int32_t solid = model.tree(17, 0, {}, {Rec{11, record}});
  // An element of type 232 and subtype 16 is accepted like a solid of type 17. A node of type 255
  // is refused with 1, even with a valid record 11.
  const int32_t family = model.tree(232, 16, {}, {Rec{11, halves({2, 4})}});
  const int32_t bare = model.tree(17, 0, {});
  const int32_t node = model.element(255, 3, {Rec{11, record}});
  const int32_t broken = model.tree(17, 0, {}, {Rec{11, halves({4, op(1), 1, op(2)})}});
  const int32_t tables = work_tables();
  int32_t n = 0, status = -1, table[6] = {};
  EXPECT_EQ(csgllh(&solid, &n, &status), 0);
  // The number of nodes is what a caller needs before csglhi, which writes three integers a node
  // into a table the caller provides.
  EXPECT_EQ(n, 2);
  EXPECT_EQ(csgllh(&family, &n, &status), 0);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(csglhi(&solid, table, &status), 0);
  EXPECT_EQ(std::vector<int32_t>(table, table + 6), (std::vector<int32_t>{7, 1, 2, 3, -1, 3}));
  EXPECT_EQ(csglhi(&family, table, &status), 0);
  EXPECT_EQ(std::vector<int32_t>(table, table + 3), (std::vector<int32_t>{0, 4, 0}));
  struct Refusal {
    int32_t element, status;
  };
  for (const Refusal& r : {Refusal{bare, 2}, Refusal{node, 1}, Refusal{broken, 3}}) {
    EXPECT_EQ(csglhi(&r.element, table, &status), 1);
    EXPECT_EQ(status, r.status);
  }
  EXPECT_EQ(work_tables(), tables);

  // Node table and compacted table through the cache block: the second
  // read comes from the block, also once the record is gone.
  for (int pass = 0; pass < 2; ++pass) {
    int32_t d[5] = {}, root = -1;
    csglhs(&solid, data, d, &root, &status);
    ASSERT_EQ(status, 0) << pass;
    EXPECT_EQ(root, 1);
    EXPECT_EQ(d[2], 2);
    EXPECT_EQ(d[3], 2);
    int32_t got[9];
    std::memcpy(got, reinterpret_cast<unsigned char*>(data) + 4 * (d[1] - 1), sizeof got);
    // The six integers of the two nodes come first, then the compacted table. Step 7 is replaced
    // by its second operand there, which leaves one node (3, 2, 3) and so root 1.
    EXPECT_EQ(std::vector<int32_t>(got, got + 9), (std::vector<int32_t>{7, 1, 2, 3, -1, 3, 3, 2, 3})) << pass;
    detes(&d[0]);
    const int32_t k11 = 11, flag = 0;
    if (pass == 0) {
      ASSERT_EQ(supdes(&solid, &k11, &flag, &status), 0);
    }
  }
  int32_t address = 0, length = 0, id = model.id(solid), st = 0;
  const int32_t k310 = 310;
  EXPECT_EQ(adresb(&id, &k310, &address, &length, &st), 0);
  EXPECT_EQ(length, 7);
  int32_t d[5] = {}, root = -1;
  csglhs(&bare, data, d, &root, &status);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(d[0], 0);
  EXPECT_EQ(work_tables(), tables - 1);  // the history record removed above
}

TEST_F(Records, ReplacementStepsAndCompaction) {
  struct Case {
    std::vector<int32_t> table;
    int32_t result, status, root;
    std::vector<int32_t> compacted;
  };
  // A step of code 7 gives way to its second operand. In the third row node 2 = (7, 3, 4)
  // vanishes: node 3 takes leaf 4 for -2 and moves up to place 2, so the last node's -3 becomes -2
  // and the root is 3.
  const std::vector<Case> cases = {
      {{7, 1, 2, 3, -1, 3}, 0, 0, 1, {3, 2, 3}},                 // the subtraction takes leaf 2
      {{1, 1, 2, 7, -1, 3}, 0, 0, 1, {1, 1, 2}},                 // a last step is only cleared
      {{1, 1, 2, 7, 3, 4, 2, -1, -2, 5, -3, 6}, 0, 0, 3, {1, 1, 2, 2, -1, 4, 5, -2, 6}},
      {{1, 1, 2, 3, -1, 4}, 0, 0, 2, {1, 1, 2, 3, -1, 4}},       // nothing to remove
      {{7, 1, 2, 3, 1, 3}, 1, 186, 0, {}},                       // a step nobody references
  };
  for (const Case& c : cases) {
    const int32_t n = static_cast<int32_t>(c.table.size()) / 3;
    // Filled with -9, a value none of the tables hold, so an entry that csgtri fails to write
    // shows up in the comparison.
    std::vector<int32_t> work(c.table.size(), -9);
    int32_t root = -1, status = -1;
    EXPECT_EQ(csgtri(c.table.data(), &n, work.data(), &root, &status), c.result);
    EXPECT_EQ(status, c.status);
    if (c.result != 0) continue;
    EXPECT_EQ(root, c.root);
    EXPECT_EQ(std::vector<int32_t>(work.begin(), work.begin() + 3 * root), c.compacted);
  }

  // Pruning keeps what the root reaches.
  std::vector<int32_t> table = {1, 1, 2, 2, 3, 4, 3, -1, 5, 4, 6, 7};
  const int32_t three = 3;
  int32_t status = -1;
  EXPECT_EQ(csgraz(table.data(), &three, &status), 0);
  EXPECT_EQ(table, (std::vector<int32_t>{1, 1, 2, 2, 0, 0, 3, -1, 5, 4, 6, 7}));
  int32_t count = 3;
  // count goes in as the three nodes to look at and comes out as the two that remain; the cleared
  // node is closed up and node 3 moves to place 2.
  EXPECT_EQ(csgtas(table.data(), &count, &status), 0);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(std::vector<int32_t>(table.begin(), table.begin() + 6), (std::vector<int32_t>{1, 1, 2, 3, -1, 5}));
}

TEST_F(Records, LeavesAndSubHistories) {
  // A start below zero names a node and a start above zero a leaf. From -2 the walk goes through
  // node 1 and then leaf 3, giving 1, 2, 3; from 3 the answer is that leaf alone.
  const std::vector<int32_t> table = {7, 1, 2, 3, -1, 3};
  const int32_t n = 2, minus2 = -2, three = 3;
  int32_t leaves[8] = {}, count = 0, status = -1;
  EXPECT_EQ(csgbrn(table.data(), &n, &minus2, leaves, &count, &status), 0);
  EXPECT_EQ(std::vector<int32_t>(leaves, leaves + count), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(csgbrn(table.data(), &n, &three, leaves, &count, &status), 0);
  EXPECT_EQ(count, 1);
  struct Bad {
    std::vector<int32_t> table;
    int32_t start;
  };
  // In order: an operand of 0, a start past the table, a node that refers to itself and would be
  // walked without end, and a start of 0.
  for (const Bad& b : {Bad{{1, 0, 2}, -1}, Bad{{1, 1, 2}, -2}, Bad{{1, -1, 2}, -1}, Bad{{1, 1, 2}, 0}}) {
    const int32_t one = 1;
    EXPECT_EQ(csgbrn(b.table.data(), &one, &b.start, leaves, &count, &status), 1);
    EXPECT_EQ(status, 186);
  }

  // Sub-histories encoded and found in the stored record.
  const std::vector<double> record = halves({10, op(1), op(2), 1, 2, op(3), op(4), 3, 4, 5});
  const std::vector<int32_t> nodes = {2, 1, 2, 4, 3, 4, 3, -2, 5, 1, -1, -3};
  const int32_t four = 4;
  const int32_t tables = work_tables();
  struct Sub {
    int32_t start;
    std::vector<int32_t> tokens;
    int32_t first, last;
  };
  // Positions count the tokens after the length, from 1. Node 1 is op(2), 1, 2 at positions 2 to
  // 4, node 3 runs from op(3) at 5 to leaf 5 at 9, and the root covers 1 to 9.
  const std::vector<Sub> subs = {
      {4, {2, 4}, 8, 8},
      {-1, {4, op(2), 1, 2}, 2, 4},
      {-3, {6, op(3), op(4), 3, 4, 5}, 5, 9},
      {-4, tokens_of(record), 1, 9},
  };
  for (const Sub& sub : subs) {
    int32_t d[5] = {-1, -1, -1, -1, -1};
    ASSERT_EQ(csgb11(nodes.data(), &four, &sub.start, data, d, &status), 0) << sub.start;
    EXPECT_EQ(d[4], 1);
    // In this descriptor d[1] is an offset in halves from 0, so it is doubled without taking 1 off
    // first.
    const unsigned char* out = reinterpret_cast<unsigned char*>(data) + 2 * d[1];
    std::vector<int32_t> got;
    for (int32_t h = 0; h < kov::load<uint16_t>(out, 0); ++h) got.push_back(kov::load<uint16_t>(out, 2 * h));
    EXPECT_EQ(got, sub.tokens) << sub.start;
    detes(&d[0]);
    int32_t first = 0, last = 0;
    ASSERT_EQ(csgb10(nodes.data(), &four, record.data(), &sub.start, &first, &last, &status), 0) << sub.start;
    EXPECT_EQ(first, sub.first) << sub.start;
    EXPECT_EQ(last, sub.last) << sub.start;
  }
  // Leaf 513 is bytes 01 02: they stand across the tokens 256 and 2 of
  // this record, which holds no token 513.
  const std::vector<double> straddle = halves({4, op(1), 256, 2});
  const int32_t leaf = 513;
  int32_t first = 0, last = 0;
  EXPECT_EQ(csgb10(nodes.data(), &four, straddle.data(), &leaf, &first, &last, &status), 1);
  EXPECT_EQ(status, 186);
  int32_t d[5];
  const int32_t beyond = -5;
  EXPECT_EQ(csgb11(nodes.data(), &four, &beyond, data, d, &status), 1);
  detes(&d[0]);
  EXPECT_EQ(work_tables(), tables);
}

TEST_F(Records, LeafTokensOfAHistory) {
  const int32_t solid = model.tree(17, 0, {}, {Rec{11, halves({10, op(1), op(2), 1, 2, op(3), op(4), 3, 4, 5})}});
  const int32_t bare = model.tree(17, 0, {});
  const int32_t tables = work_tables();
  int32_t d[5] = {0, 0, 0, 0, 0}, status = -1;
  solidh(&solid, data, d, &status);
  ASSERT_EQ(status, 0);
  // d[2] is the room in the table, here the record's ten tokens, and d[3] the five leaves found;
  // the operations are left out.
  EXPECT_EQ(d[2], 10);
  ASSERT_EQ(d[3], 5);
  int32_t got[5];
  std::memcpy(got, reinterpret_cast<unsigned char*>(data) + 4 * (d[1] - 1), sizeof got);
  EXPECT_EQ(std::vector<int32_t>(got, got + 5), (std::vector<int32_t>{1, 2, 3, 4, 5}));
  const int32_t handle = d[0];
  solidh(&solid, data, d, &status);  // the table is large enough: kept
  EXPECT_EQ(d[0], handle);
  // The solid without a history resets the count to 0 but not the table, which still has to be
  // freed below.
  solidh(&bare, data, d, &status);
  EXPECT_EQ(status, 186);
  EXPECT_EQ(d[3], 0);
  detes(&d[0]);
  EXPECT_EQ(work_tables(), tables);
}

// ------------------------------------------------------------ son labels

// A transformation node (kind 44) with its list: items of code 1 or 2 name
// a son, items of code 3 carry a matrix of that subtype.
struct TranItem {
  // The middle number is read by code: a son number from 1 for codes 1 and 2, the subtype of the
  // matrix for code 3.
  int32_t code, son_or_subtype, flag;
};
std::vector<double> tran_record(std::initializer_list<TranItem> items, int32_t second = 0, int32_t third = 0) {
  std::vector<double> r(4, 0.0);
  // Word 4 is the head of the list, with the number of items first. Items follow from word 5: one
  // word for a son, 1 + 12 = 13 words for a matrix.
  put_halves(r, 4, {static_cast<int32_t>(items.size()), second, third, 0});
  for (const TranItem& it : items) {
    r.push_back(0.0);
    // Taken after the header word is pushed, so the size is that word's number counted from 1, as
    // put_halves expects.
    const size_t w = r.size();
    if (it.code == 3) {
      put_halves(r, w, {3, 0, it.flag, it.son_or_subtype});
      for (double v : kIdentity) r.push_back(v);
    } else {
      put_halves(r, w, {it.code, it.son_or_subtype, it.flag, 0});
    }
  }
  return r;
}

std::string son_label(int32_t solid, int32_t k, int32_t* status, int32_t* result) {
  char label[16];
  int32_t length = -1;
  *result = csgaid(&solid, &k, label, &length, status, 16);
  // The label is cut to the returned length, as the buffer is not assumed to end in a zero byte. A
  // length of 0 or one left at -1 gives an empty string.
  return std::string(label, static_cast<size_t>(length > 0 ? length : 0));
}

TEST_F(Records, LabelsOfSons) {
  const int32_t pivot = model.point({0, 0, 0});
  // The item list decides the word: a single matrix of subtype 2 reads ROTA, a matrix of subtype 1
  // followed by a son item TRAN, and a single item of code 2 MIRR.
  const int32_t rota = model.tree(255, 44, {{pivot}}, {Rec{14, tran_record({{3, 2, 0}})}});
  const int32_t tran = model.tree(255, 44, {{pivot}}, {Rec{14, tran_record({{3, 1, 0}, {1, 1, 0}})}});
  const int32_t mirr = model.tree(255, 44, {{pivot}}, {Rec{14, tran_record({{2, 1, 0}})}});
  const int32_t cube = model.element(255, 3), plane = model.element(255, 99);
  const int32_t named = model.element(255, 3, {Rec{110, text_words("TOP")}});
  const int32_t odd = model.element(255, 1);
  const int32_t solid = model.tree(17, 0,
                                   {{plane, 6}, {plane, 6}, {cube, 6}, {rota, 6}, {tran, 6}, {mirr, 6}, {named, 6},
                                    {odd, 6}, {plane}, {plane}, {plane}, {plane}});
  const size_t elements = kov::cdb::table().size();
  const int32_t tables = work_tables();
  struct Case {
    int32_t k;
    std::string label;
    int32_t result, status;
  };
  // The number in a label is the son's place in the solid, so the same plane element is PLN12 at
  // place 12. The named son gives status 4 with a return value of 0, and the kind without a word
  // and numbers outside 1 to 12 give 27.
  const Case cases[] = {{3, "$CUBE3", 0, 0}, {12, "$PLN12", 0, 0}, {4, "$ROTA4", 0, 0}, {5, "$TRAN5", 0, 0},
                        {6, "$MIRR6", 0, 0}, {7, "", 0, 4},         {8, "", 1, 27},       {13, "", 1, 27},
                        {0, "", 1, 27}};
  for (const Case& c : cases) {
    int32_t status = -1, result = -1;
    EXPECT_EQ(son_label(solid, c.k, &status, &result), c.label) << c.k;
    EXPECT_EQ(result, c.result) << c.k;
    EXPECT_EQ(status, c.status) << c.k;
  }
  // The transformation elements made for the labels are gone again.
  EXPECT_EQ(kov::cdb::table().size(), elements);
  EXPECT_EQ(work_tables(), tables);
  int32_t status = 0, result = 0;
  son_label(cube, 1, &status, &result);
  EXPECT_EQ(status, 27);
}

// solptr takes an identifier and returns three stacks in step, with codes, identifiers and flags.
// For an explicit matrix it creates an element and puts that identifier in the list; stacks and
// created element are the caller's to release.
TEST_F(Records, TransformationList) {
  const int32_t pivot = model.point({0, 0, 0}), axis = model.point({0, 0, 1});
  const int32_t node =
      model.tree(255, 44, {{pivot}, {axis}}, {Rec{14, tran_record({{2, 2, 1}, {3, 4, 0}, {1, 1, 1}}, 8, 9)}});
  const size_t elements = kov::cdb::table().size();
  const int32_t id = model.id(node);
  int32_t n = 0, codes = 0, ids = 0, flags = 0, third = 0, second = 0, status = -1;
  ASSERT_EQ(solptr(&id, &n, &codes, &ids, &flags, &third, &second, &status), 0);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(second, 8);
  EXPECT_EQ(third, 9);
  std::vector<int32_t> c(3), e(3), f(3);
  for (int32_t i = 1; i <= 3; ++i) {
    lecpil(&codes, &i, &c[i - 1]);
    lecpil(&ids, &i, &e[i - 1]);
    lecpil(&flags, &i, &f[i - 1]);
  }
  EXPECT_EQ(c, (std::vector<int32_t>{2, 3, 1}));
  EXPECT_EQ(f, (std::vector<int32_t>{1, 0, 1}));
  EXPECT_EQ(e[0], model.id(axis));
  EXPECT_EQ(e[2], model.id(pivot));
  EXPECT_EQ(kov::cdb::table().size(), elements + 1);  // the matrix of item 2
  int32_t made = 0, type = 0, subtype = 0;
  giucnz(&e[1], &made, &status);
  // The element made for item 2 has type 9, and its subtype 4 is the one written in the item; the
  // matrix is in its record 2.
  lectyp(&made, &type, &subtype);
  EXPECT_EQ(type, 9);
  EXPECT_EQ(subtype, 4);
  ASSERT_NE(model.record(made, 2), nullptr);
  mbueff(&made, &status);
  finpil(&codes);
  finpil(&ids);
  finpil(&flags);

  // A bad item after an explicit matrix: the element made is erased.
  const int32_t bad = model.tree(255, 44, {{pivot}}, {Rec{14, tran_record({{3, 2, 0}, {2, 0, 0}})}});
  const int32_t bad_id = model.id(bad);
  const size_t before = kov::cdb::table().size();
  EXPECT_EQ(solptr(&bad_id, &n, &codes, &ids, &flags, &third, &second, &status), 1);
  EXPECT_EQ(status, 27);
  EXPECT_EQ(codes, 0);
  EXPECT_EQ(kov::cdb::table().size(), before);
  // A list of no items is refused like a bad one, so a caller does not get empty stacks.
  const int32_t empty = model.tree(255, 44, {}, {Rec{14, tran_record({})}});
  const int32_t empty_id = model.id(empty);
  EXPECT_EQ(solptr(&empty_id, &n, &codes, &ids, &flags, &third, &second, &status), 1);
  EXPECT_EQ(status, 27);
}

// A point path (type 36) of the solid and one of its nodes.
int32_t point_path(kov::fx::Model& model, std::initializer_list<int32_t> entries, int32_t kind = -255) {
  const int32_t path = model.element(36, 0, {Rec{2, kov::fx::words32({kind})}});
  for (int32_t e : entries) {
    int32_t first = 0, count = 0, status = 0;
    const int32_t one = 1, code = 0;
    ajopar(&path, &one, &code, &e, &first, &count, &status);
  }
  // The identifier is returned and not the element number, because csgprt and soidtr take the path
  // that way.
  return model.id(path);
}

TEST_F(Records, PositionOfAPathsNode) {
  const int32_t a = model.element(255, 3), b = model.element(255, 44, {Rec{14, tran_record({{3, 13, 0}})}});
  const int32_t c = model.element(255, 5), sort = model.element(255, 97);
  // c is linked with code 0, so it is a son but no construction step. The history record is needed
  // too: the solid without one is refused with 302 before the sons are searched.
  const int32_t solid = model.tree(17, 0, {{a, 6}, {b, 6}, {c, 0}}, {Rec{11, halves({2, 1})}});
  const int32_t unhistoried = model.tree(17, 0, {{a, 6}});
  const int32_t stranger = model.element(255, 7);
  struct Case {
    int32_t solid, path, result, status, position;
  };
  const int32_t to_b = point_path(model, {solid, b});
  // A solid of 0 takes the one named in the path; another value is used in its place, as the last
  // row shows, where the path's own solid has a history and the given one has none. A failed
  // search reports 3, the last son reached, and the other refusals report 1.
  const Case cases[] = {
      {solid, to_b, 0, 0, 2},
      {0, to_b, 0, 0, 2},
      {0, point_path(model, {solid, c}), 1, 186, 3},                  // not a construction step
      {0, point_path(model, {solid, stranger}), 1, 186, 3},            // not a son: stops at the last
      {0, point_path(model, {solid, sort}), 1, 186, 1},                // a SORT node
      {0, point_path(model, {solid}), 1, 62, 1},                       // one entry
      {0, point_path(model, {solid, b}, -6), 1, 62, 1},                // another path kind
      {0, point_path(model, {solid, model.point({0, 0, 0})}), 1, 61, 1},
      {0, -3, 1, 61, 1},
      {0, model.id(a), 1, 62, 1},
      {unhistoried, to_b, 1, 302, 1},
  };
  const int32_t tables = work_tables();
  for (const Case& k : cases) {
    int32_t entries = -1, poly = -1, node = -1, position = -1, status = -1;
    EXPECT_EQ(csgprt(&k.solid, &k.path, &entries, &poly, &node, &position, &status), k.result) << &k - cases;
    EXPECT_EQ(status, k.status) << &k - cases;
    EXPECT_EQ(position, k.position) << &k - cases;
    if (k.result == 0) {
      EXPECT_EQ(entries, 2);
      EXPECT_EQ(poly, solid);
      EXPECT_EQ(node, b);
    }
  }
  EXPECT_EQ(work_tables(), tables);
  // The transformation label reached through the path.
  char label[4];
  int32_t status = -1;
  // The path leads to node b, whose list is one matrix of subtype 13, hence MIRR. Four characters
  // are written without an end mark, so the comparison gives the length itself.
  ASSERT_EQ(soidtr(&to_b, label, &status, 4), 0);
  EXPECT_EQ(std::string(label, 4), "MIRR");
  const int32_t point = model.id(model.point({1, 1, 1}));
  EXPECT_EQ(soidtr(&point, label, &status, 4), 1);
  EXPECT_EQ(status, 27);
}

}  // namespace
