// Solid nodes: their data records, their creation with the placement, box
// and state records, the type-232 resolution and the entry's message map.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "kovcdbentity.h"
#include "kovfixtures.h"
#include "kovlxsystem.h"
#include "kovsolidtree.h"
#include "kov/lxsyscomd.h"
#include "poolcount.h"

namespace {

// Blocks alive in pool 1: the work tables, and the records that the model
// database keeps there.
int32_t work_tables() { return kov::test::pool_blocks(1); }

// Halves are counted from zero, four to an 8-byte word, so half 8 is the first half of word 3
// (byte 16). The value is read signed: a half filled with 0xFF bytes comes back as -1.
int32_t half(const double* record, int h) { return kov::load<int16_t>(record, 2u * h); }

// The temporary-result flag: bit 0 of byte 34 of the system state area.
void temporary_flag(bool on) {
  // The whole byte is overwritten, so its other seven bits are cleared along with or beside bit 0.
  gesvir0();
  unsigned char* byte = reinterpret_cast<unsigned char*>(ensor) + decalv[3] + 34;
  *byte = on ? 1 : 0;
}

// The temporary flag lives in global state that outlasts a test. It is cleared before each test,
// so that nodes come out permanent unless the test asks otherwise, and again afterwards, because a
// failed ASSERT leaves the test body before any reset written there.
class SolidNodes : public ::testing::Test {
 protected:
  void SetUp() override { temporary_flag(false); }
  void TearDown() override {
    temporary_flag(false);
    EXPECT_EQ(kov::fx::verify(), std::vector<std::string>{});
  }
  kov::fx::Model model;
};

TEST_F(SolidNodes, RecordBuildersWriteTheirHalves) {
  double r[16];
  // With every byte 0xFF, an untouched half reads -1 and an untouched real is a NaN, so the zeros
  // expected below must have been written by the builder.
  std::memset(r, 0xFF, sizeof r);
  int32_t kind = 0, length = 0;
  // 0x12345 needs 17 bits and is stored in a 16-bit half, which keeps 0x2345.
  const int32_t a = 0x12345, b = 7;
  pcfsur(&kind, &a, &b, r, &length);
  EXPECT_EQ(kind, 102);
  EXPECT_EQ(length, 3);
  EXPECT_EQ(half(r, 8), 0x2345);  // the low half of a
  EXPECT_EQ(half(r, 9), 7);
  EXPECT_EQ(half(r, 10), 0);
  EXPECT_EQ(half(r, 11), 0);
  EXPECT_EQ(half(r, 0), -1);  // words 1 and 2 are the caller's
  // The buffer is deliberately not refilled: half 9 still holds the 7 of the previous call, so
  // reading 0 shows that this builder clears it.
  pcffac(&kind, &a, r, &length);
  EXPECT_EQ(kind, 104);
  EXPECT_EQ(half(r, 9), 0);
  const double two[2] = {1.5, 2.5};
  // Three words plus two reals give length 5. The first real is stored with its sign changed (1.5
  // becomes -1.5), the second as it is.
  pcfsl1(&kind, &a, &b, two, r, &length);
  EXPECT_EQ(kind, 12);
  EXPECT_EQ(length, 5);
  EXPECT_EQ(r[3], -1.5);
  EXPECT_EQ(r[4], 2.5);
  std::memset(r, 0xFF, sizeof r);
  pcfclo(&kind, &a, &b, r, &length);
  EXPECT_EQ(kind, 18);
  EXPECT_EQ(length, 3);
  EXPECT_EQ(half(r, 8), 0x2345);
  EXPECT_EQ(half(r, 9), 7);
  EXPECT_EQ(half(r, 10), 0);
  EXPECT_EQ(half(r, 11), 0);
  EXPECT_EQ(half(r, 0), -1);
  // A projection: three reals in words 4-6, nine in words 7-15.
  const double three[3] = {1, 2, 3}, nine[9] = {4, 5, 6, 7, 8, 9, 10, 11, 12};
  std::memset(r, 0xFF, sizeof r);
  pcfsl2(&kind, &a, &b, three, nine, r, &length);
  EXPECT_EQ(kind, 14);
  EXPECT_EQ(length, 15);
  EXPECT_EQ(half(r, 8), 0x2345);
  EXPECT_EQ(half(r, 9), 7);
  EXPECT_EQ(std::vector<double>(r + 3, r + 15), (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  EXPECT_EQ(half(r, 0), -1);
  EXPECT_TRUE(std::isnan(r[15])) << "nothing past the record";

  // Two items: counts 1 and 2, values 11 and 22, the second after 2c + 1 words.
  double list[8] = {};
  // Word 1 holds the item count 2. Item 1 starts at word 2 with c = 1 and its value in its fourth
  // half (byte 6); it takes 2 * 1 + 1 = 3 words, so item 2 starts at index 1 + 3 = 4.
  kov::store<int16_t>(list, 0, 2);
  kov::store<int16_t>(list + 1, 0, 1);
  kov::store<int16_t>(list + 1, 6, 11);
  kov::store<int16_t>(list + 4, 0, 2);
  kov::store<int16_t>(list + 4, 6, 22);
  std::memset(r, 0xFF, sizeof r);
  kind = 5;
  // The kind goes both ways: the 5 passed in is kept in half 8, then replaced by the record kind
  // 16. The list is packed from half 12 as the item count and one count and value pair per item:
  // 2, 1, 11, 2, 22. That ends at half 16, the first of word 5, so the length is 5 and halves 17
  // to 19 are padded with zeros.
  pcfvol(&kind, list, &b, r, &length);
  EXPECT_EQ(kind, 16);
  EXPECT_EQ(length, 5);
  EXPECT_EQ(half(r, 8), 5);
  EXPECT_EQ(half(r, 9), 7);
  EXPECT_EQ(half(r, 12), 2);
  EXPECT_EQ(half(r, 13), 1);
  EXPECT_EQ(half(r, 14), 11);
  EXPECT_EQ(half(r, 15), 2);
  EXPECT_EQ(half(r, 16), 22);
  for (int h = 17; h < 20; ++h) EXPECT_EQ(half(r, h), 0) << h;
}

TEST_F(SolidNodes, FaceNodeGetsItsFourRecords) {
  const kov::fx::Solid cube = model.cube();
  const int32_t face = cube.faces[0];
  double record[3] = {};
  int32_t kind = 0, length = 0;
  const int32_t a = 1;
  pcffac(&kind, &a, record, &length);
  // Counted after the cube is built, so the difference taken below belongs to defpca alone.
  const int32_t tables = work_tables();
  int32_t node = 0, status = -1, n = 1;
  ASSERT_EQ(defpca(&kind, record, &length, &face, &n, &node, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(work_tables(), tables + 4);  // the node's four records, no table left
  int32_t type = 0, subtype = 0;
  lectyp(&node, &type, &subtype);
  EXPECT_EQ(type, 255);
  EXPECT_EQ(subtype, 104);
  EXPECT_FALSE(kov::is_true(leltem(&node)));
  int32_t count = 0, codes[2] = {}, sons[2] = {};
  lectp2(&node, &count, codes, sons);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(sons[0], face);
  EXPECT_EQ(codes[0], 0);

  const double* data_record = model.record(node, 14);
  ASSERT_NE(data_record, nullptr);
  EXPECT_EQ(half(data_record, 8), 1);
  const double* placement = model.record(node, 34);
  ASSERT_NE(placement, nullptr);
  // The rows of a unit matrix, then a zero origin.
  const double identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  for (int k = 0; k < 12; ++k) EXPECT_EQ(placement[k], identity[k]) << k;
  EXPECT_EQ(model.record(node, 3), nullptr);  // kinds above 99 keep no box
  const double* state = model.record(node, 172);
  ASSERT_NE(state, nullptr);
  // The record's address alone does not tell its length, so adres1 is asked for it. Two words are
  // 16 bytes, and the float at byte 8 opens the second.
  int32_t address = 0, words = 0;
  const int32_t k172 = 172;
  adres1(&node, &k172, &address, &words);
  EXPECT_EQ(words, 2);
  // The offsets here are in bytes, not in halves as for half().
  EXPECT_EQ(kov::load<int16_t>(state, 0), 1);
  EXPECT_EQ(kov::load<uint8_t>(state, 2), 0);
  EXPECT_EQ(kov::load<uint8_t>(state, 3), 3);  // to be generated
  EXPECT_EQ(kov::load<int16_t>(state, 6), 6);
  EXPECT_EQ(kov::load<float>(state, 8), 0.0f);
}

// Nodes made without parameters. Kind 99 still has a box and 102 has none, but being below 100 is
// not enough: 97 has none either. The names h2 and h4 count halves from one, so they are read as
// half 1 and half 3.
TEST_F(SolidNodes, BoxAndPlacementByKind) {
  struct Case {
    int32_t kind;
    bool box;
    int16_t h2, h4;
  };
  const Case cases[] = {{7, true, 1, 1}, {4, true, 0, 2}, {97, false, 0, 0}, {102, false, 0, 0}, {99, true, 1, 1}};
  for (const Case& c : cases) {
    double record[3] = {};
    int32_t length = 3, node = 0, status = 0, n = 0;
    ASSERT_EQ(defpca(&c.kind, record, &length, nullptr, &n, &node, &status), 0) << c.kind;
    EXPECT_EQ(model.record(node, 34), nullptr) << c.kind;  // no parameters: no placement
    const double* box = model.record(node, 3);
    EXPECT_EQ(box != nullptr, c.box) << c.kind;
    // An EXPECT does not stop the test, so a missing box must not be read through.
    if (box != nullptr) {
      EXPECT_EQ(half(box, 1), c.h2) << c.kind;
      EXPECT_EQ(half(box, 3), c.h4) << c.kind;
    }
    EXPECT_NE(model.record(node, 172), nullptr);
  }
}

TEST_F(SolidNodes, PrismWithAMissingParameterIsRefusedBeforeAnyElement) {
  const int32_t parameters[2] = {model.point({0, 0, 0}), 0};
  // Both counts are taken after the point is created, so they would show an element or a table
  // left behind by the refused call. The zero in second place is the missing parameter.
  const size_t before = kov::cdb::table().size();
  const int32_t tables = work_tables();
  const int32_t kind = 4, length = 3, n = 2;
  double record[3] = {};
  int32_t node = 0, status = 0;
  EXPECT_EQ(defpca(&kind, record, &length, parameters, &n, &node, &status), 1);
  EXPECT_EQ(status, 90);
  EXPECT_EQ(node, 0);
  EXPECT_EQ(kov::cdb::table().size(), before);
  EXPECT_EQ(work_tables(), tables);
}

TEST_F(SolidNodes, ShellLinksItsPointPathWithCodeSix) {
  const int32_t solid = model.element(17);
  const int32_t path = model.element(36);
  const int32_t kind = 32, length = 3, n = 2;
  const int32_t parameters[2] = {solid, path};
  double record[3] = {};
  int32_t node = 0, status = 0;
  ASSERT_EQ(defpca(&kind, record, &length, parameters, &n, &node, &status), 0);
  int32_t count = 0, codes[2] = {}, sons[2] = {};
  lectp2(&node, &count, codes, sons);
  // The codes and sons are only meaningful up to the count, hence the ASSERT before they are read.
  ASSERT_EQ(count, 2);
  EXPECT_EQ(codes[0], 0);
  EXPECT_EQ(codes[1], 6);
}

TEST_F(SolidNodes, TemporaryFlagMakesATemporaryNodeAndLeavesType232Alone) {
  // Created while the flag is still clear, so only the node is made under it. The same element
  // does change type under a permanent node, in the next test.
  const int32_t wrapped = model.element(232, 13, {{204, kov::fx::words32({5, 0})}});
  temporary_flag(true);
  const int32_t kind = 16, length = 3, n = 1;
  double record[3] = {};
  int32_t node = 0, status = 0;
  ASSERT_EQ(defpca(&kind, record, &length, &wrapped, &n, &node, &status), 0);
  EXPECT_TRUE(kov::is_true(leltem(&node)));
  int32_t type = 0, subtype = 0;
  lectyp(&wrapped, &type, &subtype);
  EXPECT_EQ(type, 232);
}

TEST_F(SolidNodes, Type232ElementTakesItsRealType) {
  // The subtype 13 becomes the type and the first value of record 204, 5, becomes the subtype:
  // 232/13 turns into 13/5, and the record is then gone.
  const int32_t wrapped = model.element(232, 13, {{204, kov::fx::words32({5, 0})}});
  const int32_t kept = model.element(232, 17);
  const int32_t kind = 16, length = 3, n = 2;
  const int32_t parameters[2] = {wrapped, kept};
  double record[3] = {};
  int32_t node = 0, status = 0;
  ASSERT_EQ(defpca(&kind, record, &length, parameters, &n, &node, &status), 0);
  EXPECT_FALSE(kov::is_true(leltem(&node)));
  // The permanent node's type-232 parameter of a subtype other than 16 or
  // 17 is brought to its real type by the node's family (sodefa).
  int32_t type = 0, subtype = 0;
  lectyp(&wrapped, &type, &subtype);
  EXPECT_EQ(type, 13);
  EXPECT_EQ(subtype, 5);
  EXPECT_EQ(solres(&wrapped, &status), 1) << "already real";
  EXPECT_EQ(status, 27);
  // Starts at -1 so that the 0 expected must come from the call.
  int32_t count = -1;
  ASSERT_EQ(sodefa(&node, &count, &status), 0);
  EXPECT_EQ(count, 0) << "nothing left to bring";
  EXPECT_EQ(model.record(wrapped, 204), nullptr);
  char text[72];
  int32_t chars = 0;
  lecide(&wrapped, &chars, text, 72);
  EXPECT_GT(chars, 0);  // a name of its own
  lectyp(&kept, &type, &subtype);
  EXPECT_EQ(type, 232);  // subtype 17 is left as it is
  int32_t st = 0;
  // The node is of type 255, so it is refused with the same status 27 as the element already
  // resolved.
  EXPECT_EQ(solres(&node, &st), 1);
  EXPECT_EQ(st, 27);
}

TEST(SolidTreeMessages, GenericMessagesBecomeTellingOnes) {
  struct Case {
    int32_t error, message, expected;
  };
  const Case cases[] = {{200, 3999, 7},  {201, 3998, 7},    {36, 3997, 36},   {0, 3999, 3960},
                        {4, 3997, 3960}, {344, 3999, 3960}, {99, 3999, 3999}, {27, 3452, 3452},
                        {90, 3997, 3997}};
  // The message is rewritten in place, so each case works on a copy. Errors 200 and 201 both give
  // 7, 36 gives itself, and 0, 4 and 344 give 3960, while 99 and 90 leave even a generic message
  // as it was.
  for (const Case& c : cases) {
    int32_t message = c.message;
    EXPECT_EQ(sotrer(&c.error, &message), 0);
    EXPECT_EQ(message, c.expected) << c.error << " " << c.message;
  }
}

}  // namespace
