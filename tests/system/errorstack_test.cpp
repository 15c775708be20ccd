// Error stack: errors newest first with sequence numbers, typed data items
// with labels and identifiers, the cursors that walk them, deletion, and
// the reserve record that keeps the newest error when memory fails.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "system_internal.h"
#include "kov/lxsyscomd.h"
#include "kovlxsystem.h"

namespace {

std::string pad(std::string s, std::size_t n) {
  s.resize(n, ' ');
  return s;
}

int32_t push(int32_t mode, const std::string& name, int32_t code) {
  return gecrerf(&mode, name.data(), &code, static_cast<int32_t>(name.size()));
}

int32_t move_error(int32_t mode) { return gemjerf(&mode); }
int32_t move_list(int32_t mode) { return gemjltf____no_exp_(&mode); }
int32_t move_item(int32_t mode) { return gemjdtf(&mode); }
int32_t move_label(int32_t mode) { return gemjldf____no_exp_(&mode); }
int32_t drop_newest(int32_t mode) { return geanerf____no_exp_(&mode); }

struct Current {
  std::string name;
  int32_t code;
  int32_t sequence;
};

Current current() {
  char n[16];
  Current c{};
  gereerf(n, &c.code, 16);
  c.name.assign(n, 16);
  gerergf(&c.sequence);
  return c;
}

// Sequence numbers of the errors from the newest on, through the cursor.
std::vector<int32_t> walk() {
  std::vector<int32_t> seen;
  for (move_error(1); !kov::is_true(gefnplf()); move_error(2)) seen.push_back(current().sequence);
  return seen;
}

int32_t add(int32_t type, int32_t size, int32_t count, const void* values) {
  return gecrdsf____no_exp_(&type, &size, &count, values);
}

int32_t add_full(int32_t type, int32_t size, int32_t count, const void* values, const std::string& label,
                 const std::string& id) {
  const int32_t ll = static_cast<int32_t>(label.size()), il = static_cast<int32_t>(id.size());
  return gecrdof(&type, &size, &count, values, &ll, label.data(), &il, id.data());
}

struct Item {
  int32_t size, count;
  std::vector<unsigned char> values;
};

Item item() {
  Item it{};
  geretdf____no_exp_(&it.size, &it.count);
  it.values.assign(static_cast<std::size_t>(it.size * it.count), 0);
  geredof(it.values.data());
  return it;
}

std::string id_copy() {
  int32_t size = -7, status = -7;
  const int32_t at = gereidf(data, &size, &status);
  EXPECT_EQ(status, 0);
  if (size == 0) return "";
  return std::string(reinterpret_cast<const char*>(data) + (at - 1), static_cast<std::size_t>(size));
}

int pool3_blocks() {
  int32_t pool = 3, cursor = 0, length = 0, state = 0;
  char name[8];
  int n = 0;
  for (;;) {
    meminf(&pool, &cursor, name, &length, &state, 8);
    if (state == 2) break;
    ++n;
    if (state == 1) break;
  }
  return n;
}

// Takes every free byte of the arena until it is released.
struct NoMemory {
  std::vector<void*> held;
  NoMemory() {
    for (std::size_t size = std::size_t{1} << 29; size > 1024; size /= 2)
      while (void* p = kov::sys::arena_alloc(size)) held.push_back(p);
    // Small blocks are also kept per size class: take every class.
    for (std::size_t size = 1024; size >= 8; size -= 8)
      while (void* p = kov::sys::arena_alloc(size)) held.push_back(p);
  }
  ~NoMemory() { release(); }
  void release() {
    for (void* p : held) kov::sys::arena_free(p);
    held.clear();
  }
};

struct ErrorStack : testing::Test {
  void SetUp() override {
    gecrplf____no_exp_();
    geinplf____no_exp_();
    errnoh = 0;
  }
  void TearDown() override { geinplf____no_exp_(); }
};

TEST_F(ErrorStack, PushesAreWalkedNewestFirst) {
  EXPECT_TRUE(kov::is_true(geplvdf()));
  EXPECT_EQ(push(2, "FIRST", 11), 0);
  EXPECT_EQ(push(2, "SECOND", 22), 0);
  EXPECT_EQ(push(2, "A NAME LONGER THAN SIXTEEN", 33), 0);
  EXPECT_FALSE(kov::is_true(geplvdf()));
  EXPECT_TRUE(kov::is_true(etatpil));
  EXPECT_EQ(current().sequence, 3);  // the pushed error is current
  EXPECT_EQ(walk(), (std::vector<int32_t>{3, 2, 1}));
  EXPECT_TRUE(kov::is_true(gefnplf()));
  move_error(2);  // past the oldest the cursor stays empty
  EXPECT_TRUE(kov::is_true(gefnplf()));

  move_error(1);
  Current c = current();
  EXPECT_EQ(c.name, "A NAME LONGER TH");
  EXPECT_EQ(c.code, 33);
  move_error(2);
  EXPECT_EQ(current().name, pad("SECOND", 16));
  // A shorter caller field gets the name cut to it.
  char shorter[4];
  int32_t code = 0;
  gereerf(shorter, &code, 4);
  EXPECT_EQ(std::string(shorter, 4), "SECO");

  // By sequence number; a number no error holds leaves the cursor.
  int32_t s = 1;
  EXPECT_EQ(gemjrgf(&s), 0);
  EXPECT_EQ(current().name, pad("FIRST", 16));
  s = 7;
  EXPECT_EQ(gemjrgf(&s), -1);
  EXPECT_EQ(current().sequence, 1);
}

TEST_F(ErrorStack, PushModesAndDeletingTheNewest) {
  push(2, "A", 1);
  push(2, "B", 2);
  push(2, "C", 3);
  // Mode 1 replaces the newest; mode 3 only when the name matches.
  EXPECT_EQ(push(1, "D", 4), 0);
  EXPECT_EQ(walk(), (std::vector<int32_t>{3, 2, 1}));
  EXPECT_EQ(push(3, "X", 5), 0);  // D stays: another name
  EXPECT_EQ(walk(), (std::vector<int32_t>{4, 3, 2, 1}));
  EXPECT_EQ(push(3, "X", 6), 0);  // replaces X
  EXPECT_EQ(walk(), (std::vector<int32_t>{4, 3, 2, 1}));
  move_error(1);
  EXPECT_EQ(current().code, 6);
  // Another mode pushes nothing.
  EXPECT_EQ(push(4, "Y", 7), -1);
  EXPECT_EQ(errnoh, 1);
  EXPECT_EQ(walk(), (std::vector<int32_t>{4, 3, 2, 1}));

  // Deleting the newest lowers the count: the next push reuses 4.
  int32_t v = 9;
  ASSERT_EQ(drop_newest(1), 0);
  EXPECT_EQ(current().name, pad("D", 16));
  EXPECT_EQ(current().sequence, 3);
  add(4, 0, 1, &v);
  add(3, 0, 0, &v);
  move_error(2);
  ASSERT_EQ(push(2, "E", 8), 0);
  EXPECT_EQ(current().sequence, 4);
  ASSERT_EQ(drop_newest(1), 0);
  // Now on D with its first list (type 3, the newer) and that list's item.
  EXPECT_EQ(getyltf____no_exp_(), 3);
  EXPECT_FALSE(kov::is_true(gefnltf____no_exp_()));
  EXPECT_EQ(drop_newest(3), -1);
  EXPECT_EQ(errnoh, 1);
  ASSERT_EQ(drop_newest(2), 0);
  EXPECT_TRUE(kov::is_true(geplvdf()));
  EXPECT_TRUE(kov::is_true(gefnplf()));
  EXPECT_EQ(push(2, "F", 0), 0);
  EXPECT_EQ(current().sequence, 1);
}

TEST_F(ErrorStack, EmptyStackReadersAnswerBlanks) {
  char n[16], cm[8], t1[16], t2[16], t3[16];
  int32_t code = -1, cc = -1, seq = -1;
  std::memset(n, 'x', 16);
  gereerf(n, &code, 16);
  gerecmf____no_exp_(cm, &cc, 8);
  gerergf(&seq);
  gereeef____no_exp_(t1, t2, t3, 16, 16, 16);
  EXPECT_EQ(std::string(n, 16), std::string(16, ' '));
  EXPECT_EQ(std::string(cm, 8), std::string(8, ' '));
  EXPECT_EQ(std::string(t3, 16), std::string(16, ' '));
  EXPECT_EQ(code, 0);
  EXPECT_EQ(cc, 0);
  EXPECT_EQ(seq, 0);
  EXPECT_TRUE(kov::is_true(gecevdf____no_exp_()));
  EXPECT_TRUE(kov::is_true(gellvdf____no_exp_()));
  // With an error, the environment texts: two blank, then the system.
  push(2, "A", 1);
  gereeef____no_exp_(t1, t2, t3, 16, 16, 16);
  EXPECT_EQ(std::string(t1, 16), std::string(16, ' '));
  EXPECT_EQ(std::string(t2, 16), std::string(16, ' '));
  EXPECT_EQ(std::string(t3, 16), "AIX             ");
}

TEST_F(ErrorStack, Comments) {
  int32_t mode = 2, code = 5, cc = 77;
  ASSERT_EQ(gecretf(&mode, "NAMED", &code, "REMARK", &cc, 5, 6), 0);
  char cm[8];
  int32_t got = 0;
  gerecmf____no_exp_(cm, &got, 8);
  EXPECT_EQ(std::string(cm, 8), "REMARK  ");
  EXPECT_EQ(got, 77);
  // Without a current error a blank one is pushed for the comment.
  move_error(2);
  cc = 3;
  ASSERT_EQ(gecrcmf____no_exp_("LONGER THAN 8", &cc, 13), 0);
  Current c = current();
  EXPECT_EQ(c.sequence, 2);
  EXPECT_EQ(c.name, std::string(16, ' '));
  EXPECT_EQ(c.code, 0);
  gerecmf____no_exp_(cm, &got, 8);
  EXPECT_EQ(std::string(cm, 8), "LONGER T");
  EXPECT_EQ(got, 3);
  // A fresh error has a blank comment.
  push(2, "NEXT", 0);
  gerecmf____no_exp_(cm, &got, 8);
  EXPECT_EQ(std::string(cm, 8), std::string(8, ' '));
  EXPECT_EQ(got, 0);
}

TEST_F(ErrorStack, ItemsOfOneTypeShareTheirList) {
  push(2, "DATA", 1);
  const int32_t a[3] = {1, 2, 3}, b[2] = {40, 50};
  ASSERT_EQ(add(4, 0, 3, a), 0);
  Item i = item();
  EXPECT_EQ(i.size, 4);
  EXPECT_EQ(i.count, 3);
  EXPECT_EQ(std::memcmp(i.values.data(), a, 12), 0);
  ASSERT_EQ(add(4, 0, 2, b), 0);
  const double r = 2.5;
  ASSERT_EQ(add(7, 0, 1, &r), 0);

  // Two lists, the newer first; the type-4 list holds the newer item first.
  move_list(1);
  EXPECT_EQ(getyltf____no_exp_(), 7);
  move_list(2);
  EXPECT_EQ(getyltf____no_exp_(), 4);
  move_list(2);
  EXPECT_TRUE(kov::is_true(gefncef____no_exp_()));
  int32_t four = 4;
  ASSERT_EQ(gechltf____no_exp_(&four), 1);
  move_item(1);
  EXPECT_EQ(item().count, 2);
  move_item(2);
  EXPECT_EQ(item().count, 3);
  move_item(2);
  EXPECT_TRUE(kov::is_true(gefnltf____no_exp_()));
  EXPECT_EQ(item().count, 0);
  int32_t absent = 6;
  EXPECT_EQ(gechltf____no_exp_(&absent), 0);
  EXPECT_EQ(getyltf____no_exp_(), 4);

  // gemjdof walks one type: size, count and the last flag.
  int32_t mode = 1, size = 0, count = 0, last = 9;
  ASSERT_EQ(gemjdof(&four, &mode, &size, &count, &last), 0);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(size, 4);
  EXPECT_EQ(last, 0);
  mode = 2;
  ASSERT_EQ(gemjdof(&four, &mode, &size, &count, &last), 0);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(last, 1);
  // Mode 2 on another type starts that type's list.
  int32_t seven = 7;
  ASSERT_EQ(gemjdof(&seven, &mode, &size, &count, &last), 0);
  EXPECT_EQ(size, 8);
  EXPECT_EQ(last, 1);
  double back = 0;
  geredof(&back);
  EXPECT_EQ(back, 2.5);
  // A type the error does not hold: 0, last 0, nothing moved.
  size = count = -1;
  last = 9;
  mode = 1;
  ASSERT_EQ(gemjdof(&absent, &mode, &size, &count, &last), 0);
  EXPECT_EQ(last, 0);
  EXPECT_EQ(size, -1);
  EXPECT_EQ(getyltf____no_exp_(), 7);
  mode = 3;
  EXPECT_EQ(gemjdof(&four, &mode, &size, &count, &last), -1);
  EXPECT_EQ(errnoh, 1);
  EXPECT_EQ(last, 0);
}

TEST_F(ErrorStack, AnotherErrorStartsItsOwnLists) {
  // The list and item cursors never carry over to another error.
  push(2, "OLDER", 1);
  const int32_t older = 100, newer[2] = {1, 2};
  add(4, 0, 1, &older);
  push(2, "NEWER", 2);
  add(4, 0, 1, &newer[0]);
  add(4, 0, 1, &newer[1]);
  int32_t four = 4, mode = 1, size = 0, count = 0, last = 0;
  ASSERT_EQ(gemjdof(&four, &mode, &size, &count, &last), 0);
  EXPECT_EQ(last, 0);
  move_error(2);
  EXPECT_TRUE(kov::is_true(gefncef____no_exp_()));
  EXPECT_TRUE(kov::is_true(gefnltf____no_exp_()));
  mode = 2;
  ASSERT_EQ(gemjdof(&four, &mode, &size, &count, &last), 0);
  int32_t got = 0;
  geredof(&got);
  EXPECT_EQ(got, 100);
  EXPECT_EQ(last, 1);
}

TEST_F(ErrorStack, DataWithoutAnErrorGetsABlankOne) {
  move_error(2);
  const int16_t h[2] = {7, -7};
  ASSERT_EQ(add(3, 0, 2, h), 0);
  EXPECT_EQ(current().sequence, 1);
  EXPECT_EQ(current().name, std::string(16, ' '));
  Item i = item();
  EXPECT_EQ(i.size, 2);
  EXPECT_EQ(i.count, 2);
  EXPECT_FALSE(kov::is_true(gecevdf____no_exp_()));
  EXPECT_FALSE(kov::is_true(geltvdf____no_exp_()));
}

TEST_F(ErrorStack, RefusedData) {
  push(2, "E", 1);
  const int32_t v[4] = {0, -1, 0, 0};  // a block shorter than its own header
  struct Case {
    int32_t type, size, count, errnoh;
  } cases[] = {
      {2, 0, 1, 4},   // a text needs a size
      {5, 0, 1, 4},   // a parameter too
      {4, -4, 1, 4},  // negative size
      {4, 4, -1, 4},  // negative count
      {8, 0, 1, 4},   // block length below its header
      {9, 0, 1, 5},
      {0, 4, 1, 5},
      {1, 65536, 65536, 2},  // 4 GiB of values: no memory, not a wrapped size
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " size " << c.size << " count " << c.count);
    errnoh = 0;
    EXPECT_EQ(add(c.type, c.size, c.count, v), -1);
    EXPECT_EQ(errnoh, c.errnoh);
  }
  // Labels and identifiers need a length; helpers need something current.
  const int32_t zero = 0, one = 1;
  EXPECT_EQ(gecrldf____no_exp_(&zero, "L"), -1);
  EXPECT_EQ(errnoh, 11);
  move_item(1);
  EXPECT_EQ(gecridf____no_exp_(&one, "I"), -1);
  EXPECT_EQ(errnoh, 6);
  for (auto* mover : {move_list, move_item, move_label, move_error}) {
    errnoh = 0;
    EXPECT_EQ(mover(0), -1);
    EXPECT_EQ(errnoh, 1);
  }
  // Type helpers.
  for (int32_t t = 0; t <= 9; ++t) {
    const int32_t sizes[] = {0, 1, 0, 2, 4, 0, 4, 8, 0, 0};
    EXPECT_EQ(gevetyf____no_exp_(&t), t >= 1 && t <= 8 ? 1 : 0);
    EXPECT_EQ(gesztyf____no_exp_(&t), sizes[t]);
  }
  const int32_t block[2] = {0, 3}, eight = 8, four = 4;
  EXPECT_EQ(gecalnf____no_exp_(&eight, block), 40);
  EXPECT_EQ(gecalnf____no_exp_(&four, block), 0);
}

TEST_F(ErrorStack, BlocksBecomeItemsOfTheirOwnSize) {
  push(2, "BLOCKS", 1);
  // Two blocks end to end: 16 + 8 x 1 and 16 + 8 x 2 bytes.
  int32_t values[14] = {};
  values[1] = 1;
  values[2] = 111;
  values[7] = 2;
  values[8] = 222;
  int32_t type = 8, size = 0, count = 2, ll = 5, il = 3;
  ASSERT_EQ(gecrdof(&type, &size, &count, values, &ll, "LABEL", &il, "IDX"), 0);
  move_list(1);
  move_item(1);
  Item second = item();
  EXPECT_EQ(second.size, 32);
  EXPECT_EQ(second.count, 1);
  EXPECT_EQ(std::memcmp(second.values.data(), values + 6, 32), 0);
  EXPECT_EQ(id_copy(), "IDX");
  move_item(2);
  Item first = item();
  EXPECT_EQ(first.size, 24);
  EXPECT_EQ(std::memcmp(first.values.data(), values, 24), 0);
  EXPECT_EQ(id_copy(), "IDX");
  // One label for each block, each naming its own item.
  int labels = 0;
  for (move_label(1); !kov::is_true(gefnllf____no_exp_()); move_label(2)) {
    ++labels;
    EXPECT_EQ(getyldf____no_exp_(), 8);
    ASSERT_EQ(gechdtf____no_exp_(), 1);
    EXPECT_EQ(item().size, labels == 1 ? 32 : 24);
  }
  EXPECT_EQ(labels, 2);
}

TEST_F(ErrorStack, LabelsNameTheirItems) {
  push(2, "LABELS", 1);
  EXPECT_TRUE(kov::is_true(gellvdf____no_exp_()));
  const int32_t a = 1, b = 2;
  int32_t type = 4, size = 0, count = 1, ll = 6;
  ASSERT_EQ(gecrdmf____no_exp_(&type, &size, &count, &a, &ll, "FIRSTL"), 0);
  type = 6;
  ASSERT_EQ(gecrdmf____no_exp_(&type, &size, &count, &b, &ll, "SECOND"), 0);
  EXPECT_FALSE(kov::is_true(gellvdf____no_exp_()));
  // The newest label first; each leads back to its list and item.
  move_label(1);
  EXPECT_EQ(getyldf____no_exp_(), 6);
  move_label(2);
  EXPECT_EQ(getyldf____no_exp_(), 4);
  ASSERT_EQ(gechdtf____no_exp_(), 1);
  EXPECT_EQ(getyltf____no_exp_(), 4);
  int32_t got = 0;
  geredof(&got);
  EXPECT_EQ(got, 1);
  move_label(2);
  EXPECT_TRUE(kov::is_true(gefnllf____no_exp_()));
  EXPECT_EQ(getyldf____no_exp_(), 0);
  EXPECT_EQ(gechdtf____no_exp_(), 0);

  // A second label on the same item goes with the item when it is deleted,
  // the other item's label stays.
  move_label(1);
  ASSERT_EQ(gechdtf____no_exp_(), 1);  // the type-6 item
  const int32_t two = 2;
  ASSERT_EQ(gecrldf____no_exp_(&two, "XX"), 0);
  ASSERT_EQ(gededtf____no_exp_(), 0);
  EXPECT_TRUE(kov::is_true(gefnltf____no_exp_()));
  int remaining = 0;
  for (move_label(1); !kov::is_true(gefnllf____no_exp_()); move_label(2)) {
    ++remaining;
    EXPECT_EQ(getyldf____no_exp_(), 4);
  }
  EXPECT_EQ(remaining, 1);
  // A later item of that type does not inherit a label.
  ASSERT_EQ(add(6, 0, 1, &b), 0);
  move_label(1);
  ASSERT_EQ(gechdtf____no_exp_(), 1);
  EXPECT_EQ(getyltf____no_exp_(), 4);
}

TEST_F(ErrorStack, IdentifierCopiesLiveInTheCallersBase) {
  // The creation context as the solid layer records it.
  push(2, "MSP_PR_SOL_Lx_R0", 12);
  int32_t type = 2, size = 8, count = 1, il = 8;
  ASSERT_EQ(gecrdif(&type, &size, &count, "CREACOMP", &il, "CONTEXTE"), 0);
  move_error(1);
  int32_t mode = 1, s = 0, c = 0, last = 0;
  ASSERT_EQ(gemjdof(&type, &mode, &s, &c, &last), 0);
  EXPECT_EQ(s, 8);
  EXPECT_EQ(c, 1);
  EXPECT_EQ(last, 1);
  EXPECT_EQ(id_copy(), "CONTEXTE");
  const int with_copy = pool3_blocks();
  EXPECT_EQ(id_copy(), "CONTEXTE");  // the earlier copy goes back
  EXPECT_EQ(pool3_blocks(), with_copy);
  // No identifier: size 0 and result 0 (and the last copy released).
  const int32_t v = 5;
  add(4, 0, 1, &v);
  int32_t sz = -1, status = -1;
  EXPECT_EQ(gereidf(data, &sz, &status), 0);
  EXPECT_EQ(sz, 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(pool3_blocks(), with_copy + 1);  // a list and an item more, the copy less

  // A copy released behind the stack's back is reported once.
  ASSERT_EQ(gemjdof(&type, &mode, &s, &c, &last), 0);
  EXPECT_EQ(id_copy(), "CONTEXTE");
  int32_t pool = 3, cursor = 0, length = 0, state = 0;
  char name[8];
  meminf(&pool, &cursor, name, &length, &state, 8);  // the newest block: the copy
  ASSERT_EQ(depatt(&cursor), 0);
  errnoh = 0;
  EXPECT_EQ(gereidf(data, &sz, &status), 0);
  EXPECT_EQ(sz, 0);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(errnoh, 12);
  EXPECT_EQ(id_copy(), "CONTEXTE");
}

TEST_F(ErrorStack, DeletionRelinksAndMovesTheCursors) {
  push(2, "A", 1);
  push(2, "B", 2);
  const int32_t v[2] = {1, 2};
  add(4, 0, 1, v);
  add(4, 0, 1, v + 1);
  add(7, 0, 0, v);
  add(3, 0, 1, v);
  push(2, "C", 3);

  // The middle error: the cursor goes to the next older one.
  move_error(1);
  move_error(2);
  ASSERT_EQ(gedeerf(), 0);
  EXPECT_EQ(current().sequence, 1);
  EXPECT_EQ(walk(), (std::vector<int32_t>{3, 1}));

  push(2, "D", 4);
  add(4, 0, 1, v);
  add(4, 0, 1, v + 1);
  add(7, 0, 0, v);
  add(3, 0, 1, v);
  // Lists 3, 7, 4: deleting the first moves to the next.
  move_list(1);
  ASSERT_EQ(gedeltf____no_exp_(), 0);
  EXPECT_EQ(getyltf____no_exp_(), 7);
  EXPECT_FALSE(kov::is_true(geltvdf____no_exp_()));  // one item of no value
  move_list(2);
  move_item(1);
  ASSERT_EQ(gededtf____no_exp_(), 0);
  int32_t got = 0;
  geredof(&got);
  EXPECT_EQ(got, 1);  // the older item is current now
  ASSERT_EQ(gededtf____no_exp_(), 0);
  EXPECT_TRUE(kov::is_true(gefnltf____no_exp_()));
  EXPECT_TRUE(kov::is_true(geltvdf____no_exp_()));
  // Nothing current to delete.
  for (auto* del : {gededtf____no_exp_, gedeldf____no_exp_}) {
    errnoh = 0;
    EXPECT_EQ(del(), -1);
    EXPECT_EQ(errnoh, 3);
  }
  ASSERT_EQ(gedecef____no_exp_(), 0);
  EXPECT_TRUE(kov::is_true(gecevdf____no_exp_()));
  EXPECT_EQ(gedeltf____no_exp_(), -1);
  EXPECT_EQ(errnoh, 3);

  // Labels one by one and all at once.
  int32_t type = 4, size = 0, count = 1, ll = 1;
  gecrdmf____no_exp_(&type, &size, &count, v, &ll, "P");
  gecrdmf____no_exp_(&type, &size, &count, v, &ll, "Q");
  gecrdmf____no_exp_(&type, &size, &count, v, &ll, "R");
  move_label(1);
  ASSERT_EQ(gedeldf____no_exp_(), 0);
  EXPECT_FALSE(kov::is_true(gefnllf____no_exp_()));  // on the next label
  ASSERT_EQ(gedellf____no_exp_(), 0);
  EXPECT_TRUE(kov::is_true(gellvdf____no_exp_()));

  move_error(2);
  move_error(2);
  move_error(2);
  ASSERT_TRUE(kov::is_true(gefnplf()));
  EXPECT_EQ(gedeerf(), 0);  // nothing current: nothing done
  EXPECT_EQ(gedecef____no_exp_(), -1);
  EXPECT_EQ(errnoh, 6);
  EXPECT_EQ(gedellf____no_exp_(), -1);
  EXPECT_EQ(errnoh, 6);
  EXPECT_EQ(walk(), (std::vector<int32_t>{4, 3, 1}));
}

TEST_F(ErrorStack, EveryRecordGoesBack) {
  const int before = pool3_blocks();
  for (int e = 0; e < 5; ++e) {
    push(2, "E", e);
    const double r[3] = {1, 2, 3};
    add_full(7, 0, 3, r, "LABEL", "ID");
    add_full(1, 3, 1, "abc", "", "ID2");
    add_full(2, 2, 1, "zz", "TEXT", "");
  }
  EXPECT_GT(pool3_blocks(), before + 5 * 9);
  move_error(1);
  ASSERT_EQ(gedeerf(), 0);
  ASSERT_EQ(drop_newest(1), 0);
  ASSERT_EQ(geinplf____no_exp_(), 0);
  EXPECT_EQ(pool3_blocks(), before);
  EXPECT_TRUE(kov::is_true(geplvdf()));
}

TEST_F(ErrorStack, TheReserveKeepsTheNewestErrorWhenMemoryFails) {
  push(2, "OLDER", 1);
  const int32_t v = 3;
  add(4, 0, 1, &v);
  {
    NoMemory full;
    EXPECT_EQ(push(2, "NO MEMORY", 99), -1);
    EXPECT_EQ(errnoh, 2);
    Current c = current();
    EXPECT_EQ(c.name, pad("NO MEMORY", 16));
    EXPECT_EQ(c.code, 99);
    EXPECT_EQ(c.sequence, 2);
    errnoh = 0;
    EXPECT_EQ(add(4, 0, 1, &v), -1);  // never attached to the reserve
    EXPECT_EQ(errnoh, 2);
    EXPECT_EQ(walk(), (std::vector<int32_t>{2, 1}));
    // A second failure overwrites the reserve.
    EXPECT_EQ(push(2, "AGAIN", 98), -1);
    EXPECT_EQ(walk(), (std::vector<int32_t>{3, 1}));
    move_error(1);
    move_error(2);
    int32_t four = 4, mode = 1, s, c2, last;
    ASSERT_EQ(gemjdof(&four, &mode, &s, &c2, &last), 0);
    ASSERT_EQ(gecridf____no_exp_(&four, "IDNT"), -1);  // no memory for it either
    EXPECT_EQ(errnoh, 2);
  }
  // With memory back the reserve's error moves into a record of its own.
  int32_t type = 4, size = 0, count = 1, il = 4;
  ASSERT_EQ(gecrdif(&type, &size, &count, &v, &il, "IDNT"), 0);
  move_error(1);
  EXPECT_EQ(current().sequence, 3);
  ASSERT_EQ(push(2, "AFTER", 5), 0);
  EXPECT_EQ(walk(), (std::vector<int32_t>{4, 3, 1}));
  move_error(1);
  move_error(2);
  EXPECT_EQ(current().name, pad("AGAIN", 16));
  EXPECT_EQ(current().code, 98);
  move_error(2);
  int32_t mode = 1, s = 0, c = 0, last = 0;
  ASSERT_EQ(gemjdof(&type, &mode, &s, &c, &last), 0);
  EXPECT_EQ(last, 0);
  mode = 2;
  ASSERT_EQ(gemjdof(&type, &mode, &s, &c, &last), 0);
  EXPECT_EQ(last, 1);
  int32_t sz = -1, status = 0;
  ASSERT_EQ(gereidf(data, &sz, &status), 0);  // no identifier here; no copy kept
  mode = 1;
  ASSERT_EQ(gemjdof(&type, &mode, &s, &c, &last), 0);
  {
    NoMemory full;
    errnoh = 0;
    EXPECT_EQ(gereidf(data, &sz, &status), -1);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(sz, 0);
    EXPECT_EQ(errnoh, 2);
  }
  EXPECT_EQ(id_copy(), "IDNT");
}

TEST_F(ErrorStack, DeletingTheReserveError) {
  push(2, "KEPT", 1);
  {
    NoMemory full;
    push(2, "RESERVE", 2);
  }
  EXPECT_EQ(walk(), (std::vector<int32_t>{2, 1}));
  move_error(1);
  ASSERT_EQ(gedeerf(), 0);  // the newest allocated error becomes current
  EXPECT_EQ(current().name, pad("KEPT", 16));
  EXPECT_EQ(walk(), (std::vector<int32_t>{1}));
  {
    NoMemory full;
    push(2, "RESERVE", 3);
  }
  ASSERT_EQ(drop_newest(1), 0);
  EXPECT_EQ(current().name, pad("KEPT", 16));
  EXPECT_EQ(walk(), (std::vector<int32_t>{1}));
}

}  // namespace
