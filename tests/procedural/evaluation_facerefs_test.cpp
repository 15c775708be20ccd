// Face references into join numbers: the rules by node kind, the profile
// numbering, the face-number and count records, and the numbering of
// operation nodes by their families.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "kovevaluation.h"
#include "solidtree_paths_support.h"
#define KOV_TRACEHOOK_READER
#include "tracehook.h"

namespace {

using kov::fx::Rec;
using kov::fx::Son;
using kov::test::Words;

// The fixture adds nothing to NodeTest; it gives these tests their suite name, and the model they
// build nodes in comes from the base.
class FaceRefs : public kov::test::NodeTest {};

// Puts two 16-bit numbers into one index, so packed(2, 3) is 0x00030002. The mask keeps a negative
// low half from overwriting the high one.
int32_t packed(int32_t low, int32_t high) { return (high << 16) | (low & 0xFFFF); }

// The rule routine works from plain numbers alone, so no node is built here. A refused row expects
// join 0 together with a non-zero status.
TEST_F(FaceRefs, RulesByNodeKind) {
  struct Case {
    // For kind 12 the joins fit twice the count plus the index for reference 7, and a count of 0
    // acts as 1: index 1 gives 3 with count 0 and 7 with count 3. Reference 21 keeps its index, up
    // to twice the count, so index 3 is refused with count 0 while index 6 passes with count 3.
    int32_t kind, reference, index, count, join, status;
  } cases[] = {
      {3, 10, 12, 0, 12, 0},  {3, 10, 13, 0, 0, 3},   {3, 11, 1, 0, 0, 2},   {99, -1, 1, 0, 0, 2},
      {99, 55, 9, 0, 1, 0},   {4, 10, 2, 0, 2, 0},    {4, 10, 3, 0, 0, 3},   {4, 6, 5, 0, 7, 0},
      {4, 13, 1, 0, 3, 0},    {6, 10, 9, 0, 1, 0},    {6, 11, 4, 0, 6, 0},   {7, 2, 1, 0, 3, 0},
      {7, 2, 3, 0, 0, 3},     {9, 3, 99, 0, 3, 0},    {11, 4, 7, 0, 1, 0},   {12, 21, 2, 0, 2, 0},
      {12, 21, 3, 0, 0, 3},   {12, 7, 1, 0, 3, 0},    {12, 21, 6, 3, 6, 0},  {12, 7, 1, 3, 7, 0},
      {14, 21, 2, 2, 2, 0},   {14, 10, 1, 2, 3, 0},   {14, 7, 1, 2, 4, 0},   {18, 7, 2, 0, 4, 0},
      {16, 21, 40, 0, 40, 0}, {106, 10, 1, 0, 0, 2},  {20, 99, 5, 0, 5, 0},  {24, 21, 4, 0, 4, 0},
      {24, 13, packed(2, 3), 4, 9, 0}, {24, 13, packed(2, 3), 0, 0, 4},      {26, 14, 3, 0, 3, 0},
      {22, 21, 1, 0, 0, 1},   {28, 40, 1, 0, 0, 1},   {5, 1, 2, 0, 2, 0},    {5, 1, 3, 0, 0, 3},
  };
  for (const Case& c : cases) {
    // Both outputs start at -1, a value no row expects, so an output the routine fails to write
    // shows up as a mismatch.
    int32_t join = -1, status = -1;
    // The return value is 0 for refused rows too; only the status tells a refusal from an answer.
    EXPECT_EQ(soljrl(&c.kind, &c.reference, &c.index, &c.count, &join, &status), 0);
    EXPECT_EQ(status, c.status) << c.kind << " " << c.reference << " " << c.index;
    EXPECT_EQ(join, c.join) << c.kind << " " << c.reference << " " << c.index;
  }
}

// A number of 0 has two meanings here: with status 0 the reference simply has no profile number,
// with status 27 the question was refused. Callers must look at the status before using the
// number.
TEST_F(FaceRefs, ProfileNumbering) {
  struct Case {
    // The packed row fits (low - 1) * count + high: for packed(2, 3) with count 4 that is 1 * 4 +
    // 3 = 7. The join rule gives 9 for the same input, two more. With count 0 both routines refuse
    // the packed index.
    int32_t kind, reference, index, count, number, status;
  } cases[] = {
      {0, 7, 5, 0, 1, 0},   {7, 99, 5, 0, 0, 0},  {4, 10, 2, 0, 0, 0},  {4, 13, 5, 0, 5, 0},
      {6, 11, 3, 0, 3, 0},  {10, 5, 2, 0, 2, 0},  {10, 13, 2, 0, 0, 27}, {12, 21, 9, 0, 1, 0},
      {12, 7, 9, 0, 0, 0},  {14, 10, 1, 0, 0, 0}, {22, 3, 3, 0, 1, 0},  {99, 10, 1, 0, 0, 27},
      {24, 13, packed(2, 3), 4, 7, 0}, {24, 13, packed(2, 3), 0, 0, 27}, {4, -1, 1, 0, 0, 27},
  };
  for (const Case& c : cases) {
    int32_t number = -1, status = -1;
    EXPECT_EQ(soljlp(&c.kind, &c.reference, &c.index, &c.count, &number, &status), 0);
    EXPECT_EQ(status, c.status) << c.kind << " " << c.reference;
    EXPECT_EQ(number, c.number) << c.kind << " " << c.reference;
  }
}

// A face-number record of these (reference kind, index, join) entries,
// packed three halves each from word 2 (entries straddle words).
Words face_numbers(std::initializer_list<std::array<int32_t, 3>> entries) {
  Words w;
  // The entry count sits in the second half of word 1, apart from the entries, so a test can
  // falsify it without touching them.
  w.half(1, 2, static_cast<int32_t>(entries.size()));
  // A word has four halves and flat places count from zero, so place 4 is the first half of word
  // 2. The second entry starts at place 7, the last half of that word, and runs on into word 3.
  size_t h = 4;
  for (const auto& e : entries) {
    w.flat(h, {e[0], e[1], e[2]});
    h += 3;
  }
  return w;
}

// Looks up the record in both directions: sodilj goes from reference and index to join, sodili
// from join back to the pair. Found is 0 for a hit, 1 when the node has no such record and 2 when
// the record lacks the entry; status stays 0 in all three cases.
TEST_F(FaceRefs, FaceNumberRecord) {
  const int32_t node = model.element(255, 3, {Rec{206, face_numbers({{10, 1, 4}, {10, 2, 9}, {11, 3, 6}})}});
  const int32_t bare = model.element(255, 3);
  const int32_t empty = model.element(255, 3, {Rec{206, face_numbers({})}});
  struct Case {
    // Join counts only when found is 0. The miss on (10, 3) still leaves 9, the join of the last
    // entry with reference 10, and not the 6 of the record's final entry.
    int32_t node, reference, index, join, found;
  } cases[] = {{node, 11, 3, 6, 0}, {node, 10, 2, 9, 0}, {node, 10, 3, 9, 2},
               {bare, 10, 1, 0, 1}, {empty, 10, 1, 0, 2}};
  for (const Case& c : cases) {
    int32_t join = -1, found = -1, status = -1;
    EXPECT_EQ(sodilj(&c.node, &c.reference, &c.index, &join, &found, &status), 0);
    EXPECT_EQ(found, c.found) << c.reference << " " << c.index;
    EXPECT_EQ(join, c.join) << c.reference << " " << c.index;
    EXPECT_EQ(status, 0);
  }
  int32_t reference = -1, index = -1, found = -1, status = -1;
  const int32_t six = 6, five = 5;
  EXPECT_EQ(sodili(&node, &six, &reference, &index, &found, &status), 0);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(reference, 11);
  EXPECT_EQ(index, 3);
  EXPECT_EQ(sodili(&node, &five, &reference, &index, &found, &status), 0);
  EXPECT_EQ(found, 2);
  EXPECT_EQ(reference, 0);
  EXPECT_EQ(sodili(&bare, &six, &reference, &index, &found, &status), 0);
  EXPECT_EQ(found, 1);

  // An entry count that claims more than the record holds reads no further.
  Words claims = face_numbers({{10, 1, 4}});
  claims.half(1, 2, 500);
  const int32_t liar = model.element(255, 3, {Rec{206, claims}});
  int32_t join = 0;
  const int32_t ten = 10, two = 2;
  // Index 2 is absent, so the search has to run past the single real entry. It ends as an ordinary
  // miss, with join left at 4 from that entry.
  EXPECT_EQ(sodilj(&liar, &ten, &two, &join, &found, &status), 0);
  EXPECT_EQ(found, 2);
  EXPECT_EQ(join, 4);

  // soljrf answers from the record; soljrf2 by the rule.
  const int32_t paired = model.element(255, 3, {Rec{206, face_numbers({{10, 1, 7}})}});
  const int32_t one = 1;
  // The record deliberately disagrees with the rule: it maps (10, 1) to 7, while the rule for kind
  // 3 returns the index itself, 1. The two results therefore show which source each routine used.
  EXPECT_EQ(soljrf(&paired, &ten, &one, &join, &status), 0);
  EXPECT_EQ(join, 7);
  EXPECT_EQ(soljrf2(&paired, &ten, &one, &join, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(join, 1);
}

// The second count is a difference: word 4 holds 11 and word 5 holds 4, which gives 4 faces and 11
// - 4 = 7. Records of one or three words are too short to hold these values and yield zeros
// without a failure.
TEST_F(FaceRefs, CountRecord) {
  const int32_t counted = model.element(255, 12, {Rec{205, Words().i32(4, 2, 11).i32(5, 2, 4)}});
  const int32_t one_word = model.element(255, 12, {Rec{205, Words(1)}});
  const int32_t three_words = model.element(255, 12, {Rec{205, Words(3)}});
  struct Case {
    int32_t node, faces, second;
  } cases[] = {{counted, 4, 7}, {one_word, 0, 0}, {three_words, 0, 0}};
  for (const Case& c : cases) {
    int32_t faces = -1, second = -1, status = -1;
    // soe205 is given the identifier from model.id, not the node value that the other routines
    // here take.
    const int32_t id = model.id(c.node);
    EXPECT_EQ(soe205(&id, &faces, &second, &status), 0);
    EXPECT_EQ(faces, c.faces);
    EXPECT_EQ(second, c.second);
  }
  // Status starts at 0 here, unlike in the loop above, so that the non-zero check proves the
  // failing call wrote it.
  int32_t faces = -1, second = -1, status = 0;
  const int32_t unknown = 987654;
  EXPECT_EQ(soe205(&unknown, &faces, &second, &status), 1);
  EXPECT_NE(status, 0);
  EXPECT_EQ(faces, 0);
}

TEST_F(FaceRefs, NumberingOfAnyNode) {
  // An offset: its family count from the count record, else from the
  // operand record's second count, else from its first parameter (a skin:
  // its faces).
  const int32_t counted = model.element(255, 12, {Rec{205, Words().i32(5, 2, 3)}});
  // Each source of the family count gives a different join for (7, 1) through twice the count plus
  // 1: 3 from the count record gives 7, 2 from the operand record gives 5, the four-face skin
  // gives 9 and a single face gives 3.
  const int32_t by_operands = model.element(255, 12, {Rec{224, Words().half(1, 4, 2)}});
  const int32_t f1 = model.element(6), f2 = model.element(6), f3 = model.element(6), f4 = model.element(6);
  const int32_t skin = model.tree(13, 0, {Son{f1}, Son{f2}, Son{f3}, Son{f4}});
  const int32_t on_skin = model.tree(255, 12, {Son{skin}});
  const int32_t on_face = model.tree(255, 12, {Son{f1}});
  // With no record and no parameter there is nothing to take a count from, so this node is refused
  // with 186.
  const int32_t unparented = model.element(255, 12);
  // A draft whose face-number record lacks the pair, and its families:
  // without a face-count record they hold no faces; the shell's later
  // families read its operands from a data record it lacks (202 from the
  // family reader).
  const int32_t draft = model.element(255, 28, {Rec{206, face_numbers({{40, 1, 9}})}});
  const int32_t shell = model.element(255, 32, {Rec{224, Words().half(2, 1, 3).half(3, 1, 5)}});
  const int32_t fill = model.element(255, 26);
  const int32_t tran = model.element(255, 44);
  // The sweep is asked with a plain index, whose high half is zero. Unlike a packed index it needs
  // no count: reference 13 with index 3 gives 3 + 2 = 5.
  const int32_t sweep = model.element(255, 24);
  const int32_t cube = model.element(255, 3);
  const int32_t volume = model.element(255, 22);
  const int32_t face = model.element(6);
  struct Case {
    int32_t node, reference, index, join, status;
  } cases[] = {
      {counted, 7, 1, 7, 0},       {counted, 21, 6, 6, 0},       {counted, 21, 7, 0, 186},
      {by_operands, 7, 1, 5, 0},   {on_skin, 7, 1, 9, 0},        {on_face, 7, 1, 3, 0},
      {unparented, 7, 1, 0, 186},  {draft, 40, 1, 9, 0},         {draft, 40, 2, 2, 0},
      {draft, 45, 1, 0, 27},       {draft, 41, 1, 1, 0},      {shell, 50, 2, 2, 0},
      {shell, 51, 1, 0, 202},     {fill, 14, 4, 4, 0},          {fill, 15, 1, 0, 186},
      {tran, 80, 3, 3, 0},         {tran, 81, 3, 0, 27},         {sweep, 13, 3, 5, 0},
      {sweep, 10, 3, 3, 0},        {cube, 10, 12, 12, 0},        {cube, 10, 13, 0, 186},
      {volume, 21, 1, 0, 186},     {face, 10, 1, 0, 27},
  };
  for (const Case& c : cases) {
    int32_t join = 0, status = -1;
    EXPECT_EQ(soljrf(&c.node, &c.reference, &c.index, &join, &status), 0);
    EXPECT_EQ(status, c.status) << c.node << " " << c.reference << " " << c.index;
    // The join of a refused row is not compared, so the zeros in those rows of the table are only
    // fillers.
    if (c.status == 0) {
      EXPECT_EQ(join, c.join) << c.node << " " << c.reference << " " << c.index;
    }
  }
  // The kinds numbered by rule go through the rule routine, which reports
  // its own refusal (its status) before the node's 186 at the step of the
  // kind.
  struct Refused {
    // rule_status is what soljrl reports by itself, for example 3 for an index out of range or 1
    // for kind 22. soljrf replaces each of these with 186, so the original reason survives only in
    // the trace.
    int32_t node, reference, index, rule_status, step;
  } refused[] = {
      {counted, 21, 7, 3, 3}, {fill, 15, 1, 2, 4}, {cube, 10, 13, 3, 4},
      {volume, 21, 1, 1, 4},
  };
  for (const Refused& r : refused) {
    // The whole trace list is compared below, so entries left from the previous case would make
    // this one fail.
    kov::test::traces().clear();
    int32_t join = 0, status = 0;
    soljrf(&r.node, &r.reference, &r.index, &join, &status);
    std::vector<std::pair<int32_t, std::string>> expected;
    expected.emplace_back(r.rule_status, "PB SOLJRL;");
    // The traced number carries the step in its thousands: step 3 gives 3186 for the offset, step
    // 4 gives 4186 for the other kinds.
    expected.emplace_back(186 + 1000 * r.step, "SOLJRF ;");
    EXPECT_EQ(kov::test::traces(), expected) << r.node << " " << r.reference << " " << r.index;
  }
}

}  // namespace
