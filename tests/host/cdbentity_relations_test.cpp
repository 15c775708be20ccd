// The model database stand-in: related elements (supports, synonyms,
// references, fathers, sets, families), marks kept on elements, made names,
// tolerance sets, typed identifier checks, the visual word's fields and the
// small services. Every test ends with the integrity check.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovfixtures.h"

using kov::fx::Model;
using kov::fx::Rec;
using kov::fx::Son;
using kov::fx::verify;
namespace cdb = kov::cdb;

namespace {

// kWrapped marks an element whose real type travels as its subtype, so m.element(kWrapped,
// kSurface) is handled as a surface. For other types the second argument is a plain subtype, as in
// m.element(kSet, 32).
constexpr int32_t kPlane = 4, kSurface = 5, kFace = 6, kSolid = 17, kWrapped = 232, kSet = 0;

// Each test gets a Model of its own. The status starts at -1, a value that none of the checks
// expects, so a routine that should have written it and did not fails the comparison.
class CdbRelations : public ::testing::Test {
 protected:
  // Runs while m is still alive, since the fixture's members are destroyed only after TearDown.
  // Comparing with an empty list, instead of testing a flag, makes a failure print the problems
  // that verify() reports.
  void TearDown() override { EXPECT_EQ(verify(), std::vector<std::string>{}); }
  Model m;
  int32_t status = -1;
};

// The walk of a cursor routine from 0 until it answers 1.
template <typename Step>
std::vector<int32_t> walk(Step step) {
  // The element just found becomes the cursor of the next step, and the two are kept in separate
  // variables so a step never overwrites the cursor it is reading. The limit of 50 turns a routine
  // that goes round in circles into a failed comparison instead of a hang.
  std::vector<int32_t> seen;
  int32_t cursor = 0, next = 0;
  while (step(cursor, next) == 0 && seen.size() < 50) seen.push_back(cursor = next);
  return seen;
}

TEST_F(CdbRelations, SupportsSynonymsAndReferencesAnswerUntilTheirTargetIsErased) {
  const int32_t plane = m.element(kPlane), wrapped = m.element(kWrapped, kSurface);
  const int32_t face = m.element(kFace), other = m.element(kFace), edge = m.element(3), curve = m.element(247);
  const int32_t solid = m.element(kSolid), ref = m.element(244);
  ASSERT_TRUE(cdb::set_support(face, plane));
  ASSERT_TRUE(cdb::set_support(other, wrapped));
  ASSERT_TRUE(cdb::set_synonym(edge, curve));
  ASSERT_TRUE(cdb::set_reference(ref, solid));
  int32_t support = 0, kind = 0, synonym = 0, w1 = -1, w2 = -1, target = 0;
  EXPECT_EQ(recfon(&face, &support, &kind), 0);
  EXPECT_EQ(support, plane);
  EXPECT_EQ(kind, kPlane);
  EXPECT_EQ(recfon(&other, &support, &kind), 0);  // 232 answers its real type
  EXPECT_EQ(kind, kSurface);
  EXPECT_EQ(recsyn(&edge, &synonym), 0);
  EXPECT_EQ(synonym, curve);
  EXPECT_EQ(lecdpa(&ref, &w1, &w2, &target), 0);
  EXPECT_EQ(target, solid);
  EXPECT_EQ(w1, 0);
  EXPECT_EQ(w2, 0);
  // Nothing related, no element: 1 and nothing written.
  const int32_t none = 999;
  // The value -4 is neither an element number nor a type used here, so finding it unchanged after
  // the loop shows that the refused calls wrote nothing.
  support = kind = synonym = target = -4;
  for (int32_t e : {edge, none}) {
    SCOPED_TRACE(e);
    EXPECT_EQ(recfon(&e, &support, &kind), 1);
    // The edge does have a synonym by now, so the face stands in for it here. The edge can serve
    // for the other two routines because it was given neither a support nor a reference.
    EXPECT_EQ(recsyn(e == edge ? &face : &e, &synonym), 1);
    EXPECT_EQ(lecdpa(&e, &w1, &w2, &target), 1);
  }
  EXPECT_EQ(support, -4);
  EXPECT_EQ(kind, -4);
  EXPECT_EQ(synonym, -4);
  EXPECT_EQ(target, -4);
  // The host cannot relate an element to itself or to nothing.
  EXPECT_FALSE(cdb::set_support(face, face));
  EXPECT_FALSE(cdb::set_support(face, none));
  EXPECT_FALSE(cdb::set_synonym(none, curve));
  // Erasing a target leaves no word naming it; erasing the holder lets the
  // target go cleanly too.
  EXPECT_EQ(mbueff(&plane, &status), 0);
  EXPECT_EQ(mbueff(&curve, &status), 0);
  EXPECT_EQ(mbueff(&ref, &status), 0);
  EXPECT_EQ(recfon(&face, &support, &kind), 1);
  EXPECT_EQ(recsyn(&edge, &synonym), 1);
  // Reads the stored word itself: the answer 1 from recfon could not tell a cleared support from a
  // number left behind that no longer names an element.
  EXPECT_EQ(cdb::find(face)->support, 0);
  // named counts the holders that point at an element. The solid had only ref, which was erased,
  // so it drops to 0; the wrapped surface still supports other and stays at 1 until that support
  // is set to 0 below.
  EXPECT_EQ(cdb::find(solid)->named, 0);
  EXPECT_EQ(cdb::find(wrapped)->named, 1);
  // Re-pointing moves the count.
  ASSERT_TRUE(cdb::set_support(other, 0));
  EXPECT_EQ(cdb::find(wrapped)->named, 0);
}

TEST_F(CdbRelations, FatherWalksOfRecfinAndRecfil) {
  const int32_t edge = m.element(3);
  // The edge is a son twice here, yet the walks below must list this father once. The expected
  // order f1, node, f2 is the order in which the fathers are made.
  const int32_t f1 = m.tree(kFace, 0, {Son{edge}, Son{edge}});
  const int32_t node = m.tree(255, 4, {Son{edge}});
  const int32_t f2 = m.tree(kWrapped, kFace, {Son{edge}});
  // Both routines take their arguments in the same order, so one loop holds them to the same
  // answers. When the walk is over they write 0 to the father, unlike recfon and recsyn, which
  // leave their outputs alone.
  for (auto routine : {recfin, recfil}) {
    EXPECT_EQ(walk([&](int32_t c, int32_t& n) { return routine(&edge, &c, &n); }),
              (std::vector<int32_t>{f1, node, f2}));
    int32_t father = -1;
    const int32_t after_last = f2, stranger = m.element(kFace), none = 999;
    EXPECT_EQ(routine(&edge, &after_last, &father), 1);
    EXPECT_EQ(father, 0);
    father = -1;
    EXPECT_EQ(routine(&edge, &stranger, &father), 1);  // cursor not a father
    const int32_t zero = 0;
    EXPECT_EQ(routine(&none, &zero, &father), 1);
    EXPECT_EQ(routine(&f1, &zero, &father), 1);  // no fathers at all
    EXPECT_EQ(father, 0);
  }
}

TEST_F(CdbRelations, SetsRingsMembersAndNestedMembers) {
  const int32_t set = m.element(kSet, 32), inner = m.element(kSet, 35);
  // Elements defined in a set join its ring in order.
  const int32_t zero = 0, type = kFace, n = 0;
  int32_t a = 0, b = 0;
  // The order of the next three joins matters: a, then inner, then b gives the set its direct
  // members in that order. x and y go into inner afterwards, but the ring still visits them before
  // b, because they belong to inner.
  ASSERT_EQ(defele(&set, &type, &zero, &n, nullptr, nullptr, &zero, &zero, &zero, &zero, nullptr, &a, &status), 0);
  ASSERT_TRUE(cdb::join_set(inner, set));
  ASSERT_EQ(dftele(&set, &type, &zero, &zero, &zero, &n, nullptr, nullptr, &zero, &zero, nullptr, &b, &status), 0);
  const int32_t x = m.element(kFace), y = m.element(kFace);
  ASSERT_TRUE(cdb::join_set(x, inner));
  ASSERT_TRUE(cdb::join_set(y, inner));
  int32_t owner = 0;
  EXPECT_EQ(rececc(&a, &owner), 0);
  EXPECT_EQ(owner, set);
  EXPECT_EQ(rececc(&x, &owner), 0);
  EXPECT_EQ(owner, inner);
  owner = -1;
  EXPECT_EQ(rececc(&set, &owner), 1);
  EXPECT_EQ(owner, -1);

  // lecisu goes round the set and its nested sets back to where it started,
  // from whichever element it starts; a lonely element is its own successor.
  auto ring = [](int32_t start) {
    std::vector<int32_t> seen;
    int32_t at = start;
    do {
      // The same variable is input and output, so lecisu has to read the element before it writes
      // the successor. A failure ends the loop, and the limit of 10 ends it if the ring never
      // returns to the start.
      if (lecisu(&at, &at) != 0) break;
      seen.push_back(at);
    } while (at != start && seen.size() < 10);
    return seen;
  };
  EXPECT_EQ(ring(set), (std::vector<int32_t>{a, inner, x, y, b, set}));
  EXPECT_EQ(ring(inner), (std::vector<int32_t>{x, y, b, set, a, inner}));
  // y is the last member of inner, so its successor is b, the one after inner in the outer set.
  // After b comes the set itself and the round begins again, which makes the three lists rotations
  // of one another.
  EXPECT_EQ(ring(y), (std::vector<int32_t>{b, set, a, inner, x, y}));
  const int32_t lonely = m.element(kFace), none = 999;
  int32_t next = -1;
  EXPECT_EQ(lecisu(&lonely, &next), 0);
  EXPECT_EQ(next, lonely);
  next = -1;
  EXPECT_EQ(lecisu(&none, &next), 1);
  EXPECT_EQ(next, -1);

  // recesc: the direct members; rectch: members of members as well.
  EXPECT_EQ(walk([&](int32_t c, int32_t& nx) { return recesc(&c, &set, &nx, &zero); }),
            (std::vector<int32_t>{a, inner, b}));
  // The argument order differs between the two walks: rectch takes the set before the cursor,
  // recesc the cursor before the set.
  EXPECT_EQ(walk([&](int32_t c, int32_t& nx) { return rectch(&set, &c, &nx); }),
            (std::vector<int32_t>{a, inner, x, y, b}));
  EXPECT_EQ(recesc(&x, &set, &next, &zero), 1);  // a nested member is no direct member
  EXPECT_EQ(rectch(&set, &lonely, &next), 1);
  EXPECT_EQ(next, -1);

  // No set ends up inside itself.
  EXPECT_FALSE(cdb::join_set(set, x));
  // join_set puts its first argument into its second. In the line above, x lies in inner and inner
  // in set, so putting set into x would close a loop; here the loop would be a single step.
  EXPECT_FALSE(cdb::join_set(inner, inner));
  // Erasing a member closes the ring; erasing a set frees its members.
  EXPECT_EQ(mbueff(&a, &status), 0);
  EXPECT_EQ(lecisu(&set, &next), 0);
  EXPECT_EQ(next, inner);
  EXPECT_EQ(mbueff(&inner, &status), 0);
  EXPECT_EQ(rececc(&x, &owner), 1);
  // With a erased and x and y freed along with inner, b is the only member left to find.
  EXPECT_EQ(walk([&](int32_t c, int32_t& nx) { return rectch(&set, &c, &nx); }), (std::vector<int32_t>{b}));
}

TEST_F(CdbRelations, TypedCopyIntoASet) {
  const int32_t set = m.element(kSet, 32), edge = m.element(3);
  const int32_t surface = m.tree(kSurface, 2, {Son{edge, 9}}, {Rec{2, {1.0, 2.0}}, Rec{45, {3.0}}});
  int32_t v = 0;
  const int32_t colour = 7;
  veecol(&colour, &v);
  // Puts a visual word with colour 7 on the source, so that the comparison after the copy has a
  // word other than the initial 0 to find.
  modvis(&surface, &v);
  const int32_t t254 = 254, s1 = 1, yes = kov::kTrue, no = kov::kFalse, zero = 0;
  int32_t copy = 0;
  ASSERT_EQ(dupelt(&set, &surface, &t254, &s1, &no, &zero, &copy, &status), 0);
  int32_t type = 0, subtype = 0, owner = 0, word = 0, code = 0, position = 0;
  EXPECT_EQ(lectyp(&copy, &type, &subtype), 0);
  EXPECT_EQ(type, 254);
  EXPECT_EQ(subtype, 1);
  EXPECT_FALSE(kov::is_true(leltem(&copy)));
  EXPECT_EQ(rececc(&copy, &owner), 0);
  EXPECT_EQ(owner, set);
  EXPECT_EQ(lecivi(&copy, &word), 0);
  EXPECT_EQ(word, v);
  // The copy refers to the same edge as its source and keeps the code 9 that Son{edge, 9} gave it;
  // the edge itself is not duplicated.
  EXPECT_EQ(lecnu2(&copy, &edge, &code, &position), 0);
  EXPECT_EQ(code, 9);
  ASSERT_NE(m.record(copy, 2), m.record(surface, 2));
  // Writes through the copy's record and then reads the source's, which must still hold 2.0.
  // Records are duplicated in depth, while the son is shared.
  m.record(copy, 2)[1] = 8.0;
  EXPECT_EQ(m.record(surface, 2)[1], 2.0);
  EXPECT_EQ(m.record(copy, 45)[0], 3.0);
  // A true flag makes a temporary copy; a model word naming nothing, no set.
  const int32_t nowhere = 0;
  // type and subtype still hold the 254 and 1 that lectyp read from the first copy, so this copy
  // is typed alike and differs in the flag and in having no set.
  ASSERT_EQ(dupelt(&nowhere, &surface, &type, &subtype, &yes, &zero, &copy, &status), 0);
  EXPECT_TRUE(kov::is_true(leltem(&copy)));
  EXPECT_EQ(rececc(&copy, &owner), 1);
  // No such element: 27, nothing made.
  const std::size_t before = cdb::table().size();
  const int32_t none = 999;
  copy = -1;
  // A refused copy must leave no half-made element behind, hence the comparison of the table's
  // size as well as of the output.
  EXPECT_EQ(dupelt(&set, &none, &t254, &s1, &no, &zero, &copy, &status), 1);
  EXPECT_EQ(status, 27);
  EXPECT_EQ(copy, -1);
  EXPECT_EQ(cdb::table().size(), before);
}

TEST_F(CdbRelations, MarksKeptOnAnElement) {
  const int32_t e = m.element(kFace), none = 999, v255 = 255, v0 = 0;
  // Header byte and lelacc.
  EXPECT_FALSE(kov::is_true(lelacc(&e)));
  EXPECT_EQ(modhea(&v255, &e, &status), 0);
  EXPECT_TRUE(kov::is_true(lelacc(&e)));
  EXPECT_EQ(modhea(&v0, &e, &status), 0);
  EXPECT_FALSE(kov::is_true(lelacc(&e)));
  EXPECT_EQ(modhea(&v255, &none, &status), 1);
  EXPECT_EQ(status, 27);
  EXPECT_FALSE(kov::is_true(lelacc(&none)));
  // In use, level: host settings, read back.
  EXPECT_FALSE(kov::is_true(lecefa(&e)));
  cdb::find(e)->in_use = true;
  cdb::find(e)->level = 255;
  EXPECT_TRUE(kov::is_true(lecefa(&e)));
  EXPECT_FALSE(kov::is_true(lecefa(&none)));
  int32_t level = -1;
  EXPECT_EQ(lecniv(&e, &level), 0);
  EXPECT_EQ(level, 255);
  level = -1;
  EXPECT_EQ(lecniv(&none, &level), 1);
  EXPECT_EQ(level, -1);
  // Position keywords: "ERASE" asks, any other keyword is recorded.
  char word[8];
  kov::set_text(word, "ERASE", 8);
  EXPECT_EQ(modpos(&e, word, &status, 8), 0);
  cdb::find(e)->kept = true;
  // The answer 1 has two meanings that only the status separates: with 0 the element exists but is
  // kept and may not be erased, with 27 there is no such element. The 8 at the end is the length
  // of the keyword, passed by value.
  EXPECT_EQ(modpos(&e, word, &status, 8), 1);
  EXPECT_EQ(status, 0);
  kov::set_text(word, "TOP", 8);
  EXPECT_EQ(modpos(&e, word, &status, 8), 0);
  // The keyword is stored as eight characters padded with blanks, so \"TOP\" is followed by five
  // of them. The string is built with an explicit length because the field need not end in a null
  // character.
  EXPECT_EQ(std::string(cdb::find(e)->keyword, 8), "TOP     ");
  EXPECT_EQ(modpos(&none, word, &status, 8), 1);
  EXPECT_EQ(status, 27);
  // The numbering word of numflg is what lecnuo and lecnum answer.
  int32_t number = -1, second = -1, s[4] = {-1, -1, -1, -1};
  EXPECT_EQ(lecnuo(&e, &number), 0);
  EXPECT_EQ(number, 0);
  const int32_t seven = 7;
  numflg(&e, &seven);
  // numflg fills only the first number; the second and the last of the four further words come
  // back as 0 although they went in as -1.
  EXPECT_EQ(lecnum(&e, &number, &second, &s[0], &s[1], &s[2], &s[3]), 0);
  EXPECT_EQ(number, 7);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(s[3], 0);
  EXPECT_EQ(lecnuo(&e, &number), 0);
  EXPECT_EQ(number, 7);
  number = -1;
  EXPECT_EQ(lecnuo(&none, &number), 1);
  EXPECT_EQ(lecnum(&none, &number, &second, &s[0], &s[1], &s[2], &s[3]), 1);
  EXPECT_EQ(number, -1);
}

TEST_F(CdbRelations, TheOwnWordOfLecilaLivesInDataAndSurvivesRecordRewrites) {
  for (int32_t offset : {0, 64}) {
    SCOPED_TRACE(offset);
    // The round with 64 shows that the address is counted from the model's own start in data: code
    // that left out the offset would pass with 0 and fail here.
    m.data_offset(offset);
    const int32_t set = m.element(kSet, 33, {Rec{190, {1.0, 2.0}}});
    int32_t address = 0, again = 0;
    ASSERT_EQ(lecila(&set, &address), 0);
    // The address counts from 1 and is relative to decale[8], hence the - 1. One unit is a double
    // of eight bytes, and it holds two 4-byte words, numbered 1 and 2.
    double* unit = &data[decale[8] + address - 1];
    EXPECT_EQ(kov::word(unit, 2), 0);
    kov::set_word(unit, 2, 4242);  // the set's key, second half of the unit
    const int32_t kind = 190, len = 5, zero = 0;
    const double longer[5] = {9, 9, 9, 9, 9};
    int32_t at = 0;
    // Record 190 grows from two values to five, which may force it to move. The set's own unit
    // must stay at its address and keep 4242, because callers may hold on to that address.
    ASSERT_EQ(moddes(&set, &kind, &len, longer, &zero, &at, &status), 0);
    ASSERT_EQ(lecila(&set, &again), 0);
    EXPECT_EQ(again, address);
    EXPECT_EQ(kov::word(&data[decale[8] + again - 1], 2), 4242);
    const int32_t none = 999;
    again = -1;
    EXPECT_EQ(lecila(&none, &again), 1);
    EXPECT_EQ(again, -1);
    EXPECT_EQ(mbueff(&set, &status), 0);  // frees the unit with the records
  }
}

TEST_F(CdbRelations, MadeNamesGoThroughAjoideInBits) {
  const int32_t path = m.element(36), node = m.element(255, 4), zero = 0;
  char text[72];
  int32_t length = 0;
  const int32_t t255 = 255;
  ASSERT_EQ(autele(&t255, &zero, &length, text, 72), 0);
  const std::string first(text, static_cast<std::size_t>(length));
  EXPECT_EQ(first.rfind("T255.", 0), 0u) << first;
  EXPECT_EQ(text[71], ' ');
  // ajoide takes its length in bits, eight to a character, while lecide gives it back in
  // characters. Passing the plain length would cut the name to an eighth.
  int32_t bits = 8 * length;
  ASSERT_EQ(ajoide(&node, &bits, text, &status, 72), 0);
  char back[72];
  int32_t back_len = 0;
  ASSERT_EQ(lecide(&node, &back_len, back, 72), 0);
  EXPECT_EQ(std::string(back, static_cast<std::size_t>(back_len)), first);
  ASSERT_EQ(autele(&t255, &zero, &length, text, 72), 0);
  EXPECT_NE(std::string(text, static_cast<std::size_t>(length)), first);  // a name of its own each time

  // A point path's 16-character name with the caller's prefix over
  // characters 2 to 4.
  char name[16];
  int32_t count = 0;
  const int32_t t36 = 36;
  ASSERT_EQ(patele(&zero, &t36, &zero, &count, name, 16), 0);
  // These two bounds protect the steps below: at least 4 characters, so that the prefix falls
  // inside the name, and at most 16, so that 8 * count does not reach past the buffer.
  ASSERT_GE(count, 4);
  ASSERT_LE(count, 16);
  std::memcpy(name + 1, "RED", 3);
  bits = 8 * count;
  ASSERT_EQ(ajoide(&path, &bits, name, &status, 16), 0);
  ASSERT_EQ(lecide(&path, &back_len, back, 72), 0);
  EXPECT_EQ(back_len, count);
  EXPECT_EQ(std::string(back, 4), std::string("P") + "RED");
  // The length in bits cuts the text; a negative one is refused.
  bits = 8 * 2;
  // 16 bits are two characters. The path already has a name, so this also shows that a new name
  // replaces the old one whole, with no tail left over.
  ASSERT_EQ(ajoide(&path, &bits, name, &status, 16), 0);
  ASSERT_EQ(lecide(&path, &back_len, back, 72), 0);
  EXPECT_EQ(back_len, 2);
  bits = -8;
  // The refusal comes before anything is stored: the name read back afterwards is still the one of
  // two characters.
  EXPECT_EQ(ajoide(&path, &bits, name, &status, 16), 1);
  EXPECT_EQ(status, 186);
  ASSERT_EQ(lecide(&path, &back_len, back, 72), 0);
  EXPECT_EQ(back_len, 2);
}

TEST_F(CdbRelations, FamiliesReportsTransfersAndCompaction) {
  const int32_t e = m.element(kWrapped, kPlane), none = 999;
  int32_t count = -1;
  EXPECT_EQ(famile(&e), 0);
  EXPECT_EQ(famile(&none), 1);
  EXPECT_EQ(nomedf(&e, &count), 0);
  EXPECT_EQ(count, 1);
  count = -1;
  EXPECT_EQ(nomedf(&none, &count), 1);
  EXPECT_EQ(count, -1);
  int32_t elements[2] = {-1, -1}, types[2] = {-1, -1}, third[2] = {-1, -1}, flag = kov::kTrue;
  const int32_t n = 2, zero = 0, yes = kov::kTrue, no = kov::kFalse;
  // n is the room in the caller's arrays, here 2, and count is what was listed. An element is a
  // family of its own, so one entry is filled and the second keeps its -1.
  EXPECT_EQ(fampar(&e, &n, &yes, &no, &count, elements, types, third, &flag), 0);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(elements[0], e);
  EXPECT_EQ(types[0], kWrapped);  // as stored, its subtype the real type
  EXPECT_EQ(third[0], 0);
  EXPECT_EQ(elements[1], -1);  // no more than the family
  EXPECT_EQ(flag, kov::kTrue);
  EXPECT_EQ(fampar(&e, &zero, &yes, &no, &count, elements, types, third, &flag), 0);
  EXPECT_EQ(count, 0);  // no room: nothing listed
  EXPECT_EQ(fampar(&none, &n, &yes, &no, &count, elements, types, third, &flag), 1);

  char routine[8], text[32];
  kov::set_text(routine, "SOTRFR", 8);
  kov::set_text(text, "TRANSFO SUR FR EXACTE: A ECRIRE;", 32);
  const int32_t msg = 799;
  EXPECT_EQ(msgver(routine, text, &e, &msg, 8, 32), 0);
  ASSERT_EQ(cdb::messages().size(), 1u);
  // The caller's field is eight characters wide, and the two trailing blanks are dropped on
  // recording. The text fills its 32 characters exactly, with no terminator, so the length passed
  // at the end is what bounds it.
  EXPECT_EQ(cdb::messages()[0].routine, "SOTRFR");
  EXPECT_EQ(cdb::messages()[0].text, "TRANSFO SUR FR EXACTE: A ECRIRE;");
  EXPECT_EQ(cdb::messages()[0].element, e);
  EXPECT_EQ(cdb::messages()[0].number, 799);

  // An identifier is not the element number: trasfa takes the former, and handing it e itself is
  // refused with 27.
  const int32_t mode = 1, id = m.id(e);
  EXPECT_EQ(trasfa(&mode, &id, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(trasfa(&mode, &e, &status), 1);  // a number is no identifier
  EXPECT_EQ(status, 27);
  EXPECT_EQ(tasdat(), 0);
  EXPECT_EQ(tastda(), 0);
}

TEST_F(CdbRelations, ToleranceSetOfAnElement) {
  m.tolerance_set({0.001, 0.01}, 40);
  cdb::set_tolerance_set(3, 100);
  const int32_t own = m.element(kSurface), plain = m.element(kSurface), none = 999;
  cdb::find(own)->tolerance = 3;
  EXPECT_EQ(jelovl(&own), 3);
  EXPECT_EQ(jelovl(&plain), 0);
  EXPECT_EQ(jelovl(&none), 0);
  struct Case {
    int32_t number, answer, offset, status;
  };
  // Set 3 has its own offset, 100. For 0 and -1 the routine falls back on the set given to the
  // model, at offset 40, and says so with the answer 2 and status 0. The unknown number 4 is an
  // error, and the words keep their -9.
  for (const Case& c : {Case{3, 0, 100, 0}, Case{0, 2, 40, 0}, Case{-1, 2, 40, 0}, Case{4, 1, -9, 23}}) {
    SCOPED_TRACE(c.number);
    int32_t words[5] = {-9, -9, -9, -9, -9};
    EXPECT_EQ(lecof7(&c.number, words, &status), c.answer);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(words[1], c.offset);
  }
  // A negative offset withdraws the set: number 3, which answered 0 above, now answers 1 like a
  // number that was never defined.
  cdb::set_tolerance_set(3, -1);
  const int32_t three = 3;
  int32_t words[5] = {};
  EXPECT_EQ(lecof7(&three, words, &status), 1);
}

TEST_F(CdbRelations, TypedIdentifierChecks) {
  const int32_t line = m.element(2), wrapped = m.element(kWrapped, 3), solid = m.element(kSolid);
  const int32_t surface = m.element(kSurface), ref_ok = m.element(244), ref_bad = m.element(244), dangling = m.element(244);
  cdb::set_reference(ref_ok, solid);
  cdb::set_reference(ref_bad, surface);
  // The identifier is taken while the element still exists, so that the \"erased\" case can
  // present one that was valid once.
  const int32_t gone = m.element(2), gone_id = m.id(gone);
  mbueff(&gone, &status);
  const int32_t list[] = {2, 3, 244};
  const int32_t n = 3, zero = 0, eleven = 11;
  struct Case {
    const char* what;
    int32_t id;
    int32_t element;  // 0: refused
  };
  // Being on the list is enough for types 2 and 3, and a 232 is matched by its real type. A 244 is
  // listed too, but it also needs a target that is a solid, so the three references differ only in
  // what they name.
  const Case cases[] = {
      {"listed type", m.id(line), line},
      {"232 unwrapped", m.id(wrapped), wrapped},
      {"reference to a solid", m.id(ref_ok), ref_ok},
      {"reference to a surface", m.id(ref_bad), 0},
      {"reference to nothing", m.id(dangling), 0},
      {"type not listed", m.id(solid), 0},
      {"erased", gone_id, 0},
      {"a number, not an identifier", line, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int32_t element = -1;
    // An element of 0 in the table stands for a refusal: the answer is then 1, the status 27, and
    // the output keeps the -1 it was given.
    EXPECT_EQ(giucnt(&c.id, &n, list, &zero, &eleven, &element, &status), c.element ? 0 : 1);
    EXPECT_EQ(status, c.element ? 0 : 27);
    EXPECT_EQ(element, c.element ? c.element : -1);
  }

  // giucn3: as giucnv, and 5 for an element of another set than the
  // current one.
  decale[1] = 20;
  const int32_t here = m.element(kSet, 32), there = m.element(kSet, 32);
  const int32_t mine = m.element(kSolid), theirs = m.element(kSolid), group = m.element(kSet, 35);
  const int32_t deeper = m.element(kSolid);
  cdb::join_set(mine, here);
  cdb::join_set(theirs, there);
  cdb::join_set(group, here);
  cdb::join_set(deeper, group);
  // From here until the word is reset to 0, giucn3 compares sets. It climbs the nesting: deeper is
  // in group and group in here, so deeper passes, while theirs, under there, gets status 5.
  cdb::set_ges_word(cdb::ges_at::kCurrentSet, here);
  int32_t element = -1, code = -1, third = -1, word = -1;
  const int32_t mine_id = m.id(mine), theirs_id = m.id(theirs), loose_id = m.id(line);
  EXPECT_EQ(giucn3(&mine_id, &element, &code, &third, &word, &status), 0);
  EXPECT_EQ(element, mine);
  EXPECT_EQ(code, kSolid);
  EXPECT_EQ(word, 1);
  // The line belongs to no set at all, and that is accepted: status 5 is for an element that has a
  // set outside the current one.
  EXPECT_EQ(giucn3(&loose_id, &element, &code, &third, &word, &status), 0);
  const int32_t deeper_id = m.id(deeper);  // in a set of the current set
  EXPECT_EQ(giucn3(&deeper_id, &element, &code, &third, &word, &status), 0);
  EXPECT_EQ(element, deeper);
  element = -1;
  EXPECT_EQ(giucn3(&theirs_id, &element, &code, &third, &word, &status), 1);
  EXPECT_EQ(status, 5);
  EXPECT_EQ(element, -1);
  cdb::set_ges_word(cdb::ges_at::kCurrentSet, 0);  // no current set: any set
  EXPECT_EQ(giucn3(&theirs_id, &element, &code, &third, &word, &status), 0);
  EXPECT_EQ(element, theirs);
  const int32_t never = 777777;
  EXPECT_EQ(giucn3(&never, &element, &code, &third, &word, &status), 1);
  EXPECT_EQ(status, 27);
  // decale is global, so the shift would otherwise carry over into the tests that run later in the
  // same process.
  decale[1] = 0;
}

TEST_F(CdbRelations, GesWordsAndFlagBytesOfTheCurrentModel) {
  decale[1] = 40;
  m.ges_word(168, 12345);  // 4-byte word 168 (1-based) is byte 668
  EXPECT_EQ(cdb::ges_word(cdb::ges_at::kCurrentSet), 12345);
  cdb::set_ges_word(cdb::ges_at::kWorkspace, 77);
  // The offsets in ges_at are in bytes, while ges is indexed in 4-byte words: index 156 past the
  // model's start is byte 624.
  EXPECT_EQ(ges[40 + 156], 77);
  cdb::set_ges_byte(cdb::ges_at::kFamilyFlags, 1);
  cdb::set_ges_byte(cdb::ges_at::kModelFlags, 0x81);
  EXPECT_EQ(kov::load<unsigned char>(ges, 4 * 40 + 857), 1);
  EXPECT_EQ(cdb::ges_byte(cdb::ges_at::kModelFlags), 0x81);
  // Byte 857 lies in the word at index 214, which covers bytes 856 to 859. Index 213 ends at byte
  // 855, so a flag written as a whole word one place too early would show up here.
  EXPECT_EQ(ges[40 + 213], 0);  // neighbours untouched
  // Outside the block: read 0, write nothing.
  EXPECT_EQ(cdb::ges_word(4 * kov::comd::kGesWords), 0);
  cdb::set_ges_word(4 * kov::comd::kGesWords, 1);
  // A start this far back puts byte 624 well before the block, so the access has to be checked
  // after the model's start is added, not on the offset alone.
  decale[1] = -1000;
  EXPECT_EQ(cdb::ges_word(cdb::ges_at::kWorkspace), 0);
  decale[1] = 0;
  cdb::set_ges_word(cdb::ges_at::kWorkspace, 0);
  // Clears 256 words from the start used above, which include those at 40 + 156, 40 + 167 and 40 +
  // 214. The block is global and outlives the test.
  std::memset(ges + 40, 0, 4 * 256);
}

TEST_F(CdbRelations, VisualWordFieldsLeaveTheCallersBitsAlone) {
  // Bits 0, 2, 3, 14, 15 and 27 belong to the callers.
  constexpr uint32_t theirs = 1u | 4u | 8u | (1u << 14) | (1u << 15) | (1u << 27);
  const int32_t big = 0x7FFFFFFF, minus = -1, zero = 0, yes = kov::kTrue;
  using Setter = int32_t (*)(const int32_t*, int32_t*);
  // Large and negative values have bits beyond each field, so a setter that shifts without masking
  // would spill into its neighbours. Starting from all zeros catches a caller's bit being set, and
  // starting from all ones catches one being cleared.
  for (Setter set : {veecol, veeopq, veeatl, veedtp, veeshp, veespl, veeael}) {
    for (int32_t value : {big, minus, zero, yes}) {
      for (uint32_t start : {theirs, 0u, ~0u}) {
        int32_t w = static_cast<int32_t>(start);
        set(&value, &w);
        EXPECT_EQ(static_cast<uint32_t>(w) & theirs, start & theirs) << value;
      }
    }
  }
  // Fields keep apart and read back; the standard word is shown and solid.
  int32_t w = static_cast<int32_t>(theirs);
  const int32_t colour = 255, line = 3, dtp = 15, attribute = 200, hide = 0, mark = 1;
  veecol(&colour, &w);
  veeatl(&line, &w);
  // The -1 is cut to the field's four bits and reads back as 15, the value of dtp.
  veedtp(&minus, &w);
  veeael(&attribute, &w);
  veeshp(&hide, &w);
  veespl(&mark, &w);
  veeopq(&yes, &w);
  int32_t out = 0;
  velcol(&w, &out);
  EXPECT_EQ(out, colour);
  veldtp(&w, &out);
  EXPECT_EQ(out, dtp);
  velopq(&w, &out);
  EXPECT_TRUE(kov::is_true(out));
  velshp(&w, &out);
  EXPECT_FALSE(kov::is_true(out));
  // Here 255 means shown, just as 0 meant hidden above, so the argument need not be kTrue. The
  // colour is read again to show that the change stayed within its field.
  const int32_t show = 255;
  veeshp(&show, &w);
  velshp(&w, &out);
  EXPECT_TRUE(kov::is_true(out));
  velcol(&w, &out);
  EXPECT_EQ(out, colour);
  int32_t standard = -1;
  EXPECT_EQ(veestd(&standard), 0);
  velshp(&standard, &out);
  EXPECT_TRUE(kov::is_true(out));
  velopq(&standard, &out);
  EXPECT_FALSE(kov::is_true(out));
  // The line type pair (1, -1): only its first word is read.
  const int32_t pair[2] = {1, -1};
  int32_t v = 0;
  veeatl(pair, &v);
  // An empty word given line type 1 equals the standard word, so veestd sets nothing beyond that
  // line type.
  EXPECT_EQ(v, standard);
}

TEST_F(CdbRelations, BitsOfSixteenBitValues) {
  struct Case {
    int16_t value;
    int32_t bit;
    bool set;
    int32_t with, without;
  };
  // 28 is binary 11100, bits 2 to 4. With bit 15, the sign bit, the 16-bit value becomes -32740,
  // and the results must carry that sign into 32 bits.
  const int16_t key = static_cast<int16_t>(0x8000 | 28);
  for (const Case& c : {Case{key, 15, true, key, 28}, Case{28, 2, true, 28, 24}, Case{28, 0, false, 29, 28},
                        Case{28, 15, false, key, 28}, Case{28, 16, false, 28, 28}, Case{28, -1, false, 28, 28}}) {
    SCOPED_TRACE(c.bit);
    EXPECT_EQ(kov::is_true(b2test(&c.value, &c.bit)), c.set);
    // Worked on 28: setting bit 0 gives 29 and clearing bit 2 gives 24. Bits 16 and -1 lie outside
    // the value, so they test as clear and both routines return 28 unchanged.
    EXPECT_EQ(i2bset(&c.value, &c.bit), c.with);
    EXPECT_EQ(i2bclr(&c.value, &c.bit), c.without);
  }
}

TEST_F(CdbRelations, AttachedDataErasedByKind) {
  const int32_t face = m.element(kFace), id = m.id(face), k302 = 302, k301 = 301;
  const double words[2] = {1.0, 2.0};
  int32_t len = 2, address = 0, length = 0;
  ASSERT_EQ(ajodtb(&id, &k302, &len, words, &address, &status), 0);
  ASSERT_EQ(ajodtb(&id, &k301, &len, words, &address, &status), 0);
  EXPECT_EQ(eradtb(&id, &k302, &status), 0);
  EXPECT_EQ(adresb(&id, &k302, &address, &length, &status), 1);
  EXPECT_EQ(adresb(&id, &k301, &address, &length, &status), 0);
  // Nothing attached, no element: the declared-block statuses.
  EXPECT_EQ(eradtb(&id, &k302, &status), 1);
  EXPECT_EQ(status, 5);
  // Passes the element number where an identifier is due. Status 4 means that no element was
  // found, while the 5 above means that the element has no data of that kind.
  EXPECT_EQ(eradtb(&face, &k301, &status), 1);
  EXPECT_EQ(status, 4);
  EXPECT_EQ(adresb(&id, &k301, &address, &length, &status), 0);
}

// A plane frame by columns: origin, first direction, second direction.
std::vector<double> frame(std::array<double, 3> o, std::array<double, 3> u, std::array<double, 3> v) {
  std::vector<double> f(9);
  // Each coordinate takes three consecutive places, one from each vector, so the origin sits at 0,
  // 3 and 6. The frame z0 comes out as 0 1 0, 0 0 1, 0 0 0.
  for (int i = 0; i < 3; ++i) {
    f[3 * i] = o[i];
    f[3 * i + 1] = u[i];
    f[3 * i + 2] = v[i];
  }
  return f;
}

TEST_F(CdbRelations, EqualPlanesAreFoundWhateverTheirFrame) {
  m.tolerance_set({1e-6});
  const std::vector<double> z0 = frame({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  m.element(kPlane, 0, {Rec{2, {1, 0, 0}}});  // too short to be a frame
  const int32_t plane = m.element(kPlane, 0, {Rec{2, z0}});
  const int32_t lifted = m.element(kWrapped, kPlane, {Rec{2, frame({0, 0, 5}, {1, 0, 0}, {0, 1, 0})}});
  // The elements that must not be found lie at heights of their own, 7 and 9. A match there could
  // come only from the element in question, never from the planes at 0 and 5.
  m.element(kSurface, 0, {Rec{2, frame({0, 0, 7}, {1, 0, 0}, {0, 1, 0})}});  // not a plane
  m.element(kPlane, 0, {Rec{2, frame({0, 0, 9}, {1, 0, 0}, {0, 1, 0})}}, true);  // a working plane
  const double c = std::sqrt(0.5);
  struct Case {
    const char* what;
    std::vector<double> frame;
    int32_t found;
  };
  // What counts is the normal, u cross v, and the distance along it. The turned frame has a second
  // direction of length 2, yet its normal still points up, so it matches. Swapping the directions
  // gives a normal pointing down, and parallel directions give none, so both answer 0.
  const Case cases[] = {
      {"same frame", z0, plane},
      {"turned and moved in the plane", frame({3, -2, 0}, {c, c, 0}, {-2 * c, 2 * c, 0}), plane},
      {"within the tolerance", frame({0, 0, 5e-7}, {1, 0, 0}, {0, 1, 0}), plane},
      {"the other side", frame({0, 0, 0}, {0, 1, 0}, {1, 0, 0}), 0},
      {"parallel, higher", frame({1, 1, 5}, {0, 1, 0}, {-1, 0, 0}), lifted},
      {"parallel, elsewhere", frame({0, 0, 1}, {1, 0, 0}, {0, 1, 0}), 0},
      {"a surface's record is no plane", frame({0, 0, 7}, {1, 0, 0}, {0, 1, 0}), 0},
      {"a temporary plane is not found", frame({0, 0, 9}, {1, 0, 0}, {0, 1, 0}), 0},
      {"tilted", frame({0, 0, 0}, {1, 0, 0}, {0, 1, 0.01}), 0},
      {"degenerate frame", frame({0, 0, 0}, {1, 0, 0}, {2, 0, 0}), 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    EXPECT_EQ(iadpeq(k.frame.data()), k.found);
  }
}

TEST_F(CdbRelations, LocalListsAndThePlacedCopyAnswer) {
  char area[8];
  std::memset(area, 'x', sizeof area);
  const char zero[8] = {};
  EXPECT_EQ(gueloc(zero, area, 8), 0);
  EXPECT_EQ(std::memcmp(area, zero, 8), 0);
  // Never more than eight bytes into the area.
  struct Guarded {
    char area[8];
    char guard[8];
  } g;
  std::memset(&g, '#', sizeof g);
  const std::string longer(16, 'W');
  // Sixteen characters are offered and eight are taken. The guard behind the area would show an
  // overrun as a W in place of a #.
  EXPECT_EQ(gueloc(longer.data(), g.area, 16), 0);
  EXPECT_EQ(std::string(g.area, 8), "WWWWWWWW");
  EXPECT_EQ(std::string(g.guard, 8), "########");
  const int32_t value = 0;
  EXPECT_EQ(samaut(&value), 0);
  // The same argument now gives 1, so the answer of samaut comes from the model's prepared answers
  // and not from the value passed.
  m.answers().placed_copy = 1;
  EXPECT_EQ(samaut(&value), 1);
}

}  // namespace
