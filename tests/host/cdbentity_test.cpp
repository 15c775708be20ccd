// The model database stand-in on fixture models: every routine's main path,
// its failure answers on bad input, erasure and the integrity check.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kov/lxsyscomd.h"
#include "kov/poison.h"
#include "kovcdbentity.h"
#include "kovfixtures.h"

using kov::fx::Model;
using kov::fx::Rec;
using kov::fx::Son;
using kov::fx::verify;

namespace {

// kWrapped is a type whose real type sits in the subtype: an element made as (232, 6) reads back
// as type 232 through lectyp, but as code 6 through giucnv.
constexpr int32_t kPlane = 4, kFace = 6, kVolume = 7, kWrapped = 232;

// The index n is 1-based and counts 32-bit words, two to each double of the record. With the words
// 7, 9, 11 packed in two doubles, n = 3 gives 11.
int32_t word32(const double* record, int n) { return kov::word(record, n); }

// Each test gets its own fixture object, so it starts from a new Model and a status of -1. Zero is
// the success status, so the -1 keeps a routine that forgets to write its status from passing as a
// success.
class CdbEntity : public ::testing::Test {
 protected:
  // Runs after every test of this fixture, while m is still alive, and lists any link or record
  // the test left inconsistent. A test that breaks the tables on purpose therefore can't use this
  // fixture. Comparing with an empty vector rather than asking for empty() prints the problems
  // found.
  void TearDown() override { EXPECT_EQ(verify(), std::vector<std::string>{}); }
  Model m;
  int32_t status = -1;
};

TEST_F(CdbEntity, TypesIncludingTheWrappedTypeAndMissingElements) {
  const int32_t plane = m.element(kPlane, 3);
  const int32_t wrapped = m.element(kWrapped, kFace);
  int32_t type = -1, subtype = -1;
  EXPECT_EQ(lectyp(&plane, &type, &subtype), 0);
  EXPECT_EQ(type, kPlane);
  EXPECT_EQ(subtype, 3);
  EXPECT_EQ(giuuty(&wrapped, &type, &subtype), 0);
  EXPECT_EQ(type, kWrapped);
  EXPECT_EQ(subtype, kFace);
  // Neither 0, a never-made number nor an identifier is an element.
  const int32_t id = m.id(plane);
  // The outputs still hold 232 and 6 from the call before on the first pass, so the zeros expected
  // below prove that lectyp clears both on failure.
  for (int32_t bad : {0, -1, 999, id}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(lectyp(&bad, &type, &subtype), 1);
    EXPECT_EQ(type, 0);
    EXPECT_EQ(subtype, 0);
  }
  // The wrapped type converts to its real type for interface callers.
  int32_t element = 0, code = 0, third = 0, access = 0;
  const int32_t wid = m.id(wrapped);
  EXPECT_EQ(giucnv(&wid, &element, &code, &third, &access, &status), 0);
  EXPECT_EQ(element, wrapped);
  EXPECT_EQ(code, kFace);
  EXPECT_EQ(access, 1);
  // The access that the conversion routines report comes from the model's prepared answers: 1 was
  // seen above without setting it, and giucn1 has to follow the change to 3.
  m.answers().access = 3;
  EXPECT_EQ(giucn1(&wid, &element, &code, &third, &access, &status), 0);
  EXPECT_EQ(access, 3);
}

TEST_F(CdbEntity, IdentifiersAreApartFromNumbersAndSurviveOtherErasures) {
  const int32_t a = m.element(kFace), b = m.element(kFace), c = m.element(kVolume);
  // All three identifiers are taken before the erasure, so the later lookups use values issued
  // while b still existed.
  const int32_t ia = m.id(a), ib = m.id(b), ic = m.id(c);
  EXPECT_NE(ia, a);
  EXPECT_GE(ia, kov::cdb::kFirstIdentifier);
  int32_t element = -1;
  // A number is no identifier.
  EXPECT_EQ(giucnz(&a, &element, &status), 1);
  EXPECT_EQ(status, 27);
  // Only the middle element goes. Its neighbours a and c must still be found by the identifiers
  // they already had, which would fail if erasure shifted entries along.
  EXPECT_EQ(mbueff(&b, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(giucnz(&ia, &element, &status), 0);
  EXPECT_EQ(element, a);
  EXPECT_EQ(giucnz(&ic, &element, &status), 0);
  EXPECT_EQ(element, c);
  // The erased element's identifier names nothing any more, and a new
  // element takes neither its number nor its identifier.
  EXPECT_EQ(giucnz(&ib, &element, &status), 1);
  EXPECT_EQ(element, 0);
  const int32_t d = m.element(kFace);
  EXPECT_NE(d, b);
  EXPECT_NE(m.id(d), ib);
  // giucnv tells two cases apart that giucnz does not. An identifier that was issued and then
  // erased succeeds with access 0 and element 0, while one that was never issued fails with status
  // 27.
  int32_t code = -1, third = -1, access = -1;
  EXPECT_EQ(giucnv(&ib, &element, &code, &third, &access, &status), 0);
  EXPECT_EQ(access, 0);
  EXPECT_EQ(element, 0);
  const int32_t never = 777777;
  EXPECT_EQ(giucnv(&never, &element, &code, &third, &access, &status), 1);
  EXPECT_EQ(status, 27);
  int32_t id = 0;
  EXPECT_EQ(giupla(&d, &id), 0);
  EXPECT_EQ(id, m.id(d));
  // The number of an erased element is as bad an input as one never made: giurec answers 1 with
  // status 27.
  EXPECT_EQ(giurec(&b, &id, &status), 1);
  EXPECT_EQ(status, 27);
}


TEST_F(CdbEntity, RecordsLiveInDataAtTheAddressAdres1Gives) {
  // The offset held in decale must be added on each access to data. Running the same checks with
  // zero, positive and negative offsets catches a reader or writer that leaves it out, which
  // offset 0 alone would hide.
  for (int32_t offset : {0, 100, -50}) {
    SCOPED_TRACE(offset);
    m.data_offset(offset);
    // Lengths count doubles, not items: the three doubles of kind 2 give length 3, while the three
    // 32-bit words of kind 45 are packed into two doubles and give length 2.
    const int32_t plane = m.element(kPlane, 0, {Rec{2, {1.0, 2.0, 3.0}}, Rec{45, kov::fx::words32({7, 9, 11})}});
    int32_t address = 0, length = 0;
    const int32_t kind2 = 2, kind45 = 45, kind3 = 3;
    ASSERT_EQ(adres1(&plane, &kind2, &address, &length), 0);
    EXPECT_EQ(length, 3);
    // Word u of the record is data(decale(9) + address + u - 1), 1-based.
    EXPECT_EQ(data[decale[8] + address + 3 - 2], 3.0);
    ASSERT_EQ(adres1(&plane, &kind45, &address, &length), 0);
    EXPECT_EQ(length, 2);
    // The pointer is to the first word of the record, u = 1, hence the - 1. word32 then counts
    // 32-bit words from there.
    EXPECT_EQ(word32(&data[decale[8] + address - 1], 3), 11);
    // Absent kind, absent element: 1 and the outputs untouched.
    address = length = -5;
    EXPECT_EQ(adres1(&plane, &kind3, &address, &length), 1);
    const int32_t none = 999;
    EXPECT_EQ(adres1(&none, &kind2, &address, &length), 1);
    EXPECT_EQ(address, -5);
    EXPECT_EQ(length, -5);
  }
}

TEST_F(CdbEntity, RecordsAreAddedRewrittenAndRemoved) {
  const int32_t e = m.element(kFace);
  const int32_t kind = 14, zero = 0;
  // The two arrays share no values, so a record read back shows which of the two writes it came
  // from.
  const double first[2] = {1.5, 2.5}, longer[5] = {9, 8, 7, 6, 5};
  int32_t len = 2, address = 0, length = 0;
  EXPECT_EQ(ajodes(&e, &kind, &len, first, &zero, &address, &status), 0);
  EXPECT_EQ(m.record(e, kind)[1], 2.5);
  // A second record of the same kind is refused, the first kept.
  EXPECT_EQ(defdes(&e, &kind, &len, longer, &zero, &address, &status), 1);
  EXPECT_EQ(status, 186);
  EXPECT_EQ(m.record(e, kind)[0], 1.5);
  // Rewriting may grow it; the address answered is where it now lives.
  len = 5;
  EXPECT_EQ(moddes(&e, &kind, &len, longer, &zero, &address, &status), 0);
  EXPECT_EQ(status, 0);
  // Asks again through adres1 instead of trusting moddes. An address remembered from before a
  // rewrite must not be reused, since the record may have moved to grow.
  int32_t at = 0;
  ASSERT_EQ(adres1(&e, &kind, &at, &length), 0);
  EXPECT_EQ(at, address);
  EXPECT_EQ(length, 5);
  EXPECT_EQ(m.record(e, kind)[4], 5.0);
  // moddat makes a record that is absent.
  const int32_t other = 75;
  len = 1;
  EXPECT_EQ(moddat(&e, &other, &len, first, &zero, &address, &status), 0);
  EXPECT_EQ(m.record(e, other)[0], 1.5);
  // Removal: supdes, supdat, supdst; absent kinds fail with 202.
  EXPECT_EQ(supdes(&e, &kind, &zero, &status), 0);
  EXPECT_EQ(m.record(e, kind), nullptr);
  EXPECT_EQ(supdat(&e, &kind, &zero, &status), 1);
  EXPECT_EQ(status, 202);
  // supdst has no status argument, so its return value alone tells the first removal from the
  // second, which finds nothing left to remove.
  EXPECT_EQ(supdst(&e, &other), 0);
  EXPECT_EQ(supdst(&e, &other), 1);
  // Bad element or length: failure, nothing written.
  const int32_t none = 999, negative = -1;
  EXPECT_EQ(ajodes(&none, &kind, &len, first, &zero, &address, &status), 1);
  EXPECT_EQ(status, 27);
  EXPECT_EQ(dftdes(&e, &kind, &negative, first, &zero, &address, &status), 1);
  // Kind 14 was removed above and the length is 1 again, so the same arguments that failed with a
  // bad element or a negative length now succeed.
  EXPECT_EQ(dftdec(&e, &kind, &len, first, &zero, &address, &status), 0);
}

TEST_F(CdbEntity, DeclaredBlocksUnderAnIdentifier) {
  // Two elements each hold one block, so the replacement, the overflow and the erasure below can
  // be checked for harm to the neighbour's block.
  const int32_t solid = m.element(17), other = m.element(17);
  const int32_t id = m.id(solid), other_id = m.id(other), k310 = 310, k307 = 307;
  const double cache[3] = {4.0, 5.0, 6.0}, path[2] = {7.0, 8.0};
  int32_t len = 3, address = 0, length = 0, a2 = 0;
  ASSERT_EQ(ajodtb(&id, &k310, &len, cache, &address, &status), 0);
  len = 2;
  ASSERT_EQ(ajodtb(&other_id, &k307, &len, path, &a2, &status), 0);
  EXPECT_EQ(adresb(&id, &k310, &a2, &length, &status), 0);
  EXPECT_EQ(a2, address);
  EXPECT_EQ(length, 3);
  // The address is a 1-based count of doubles in decldm, which is read by byte offset. The third
  // word is at index address - 1 + 2, and times 8 bytes that gives 6.0.
  EXPECT_EQ(kov::load<double>(decldm, 8u * static_cast<std::size_t>(address + 2 - 1)), 6.0);
  // Answers 4 and 5 tell no element from no block; a number is no identifier.
  EXPECT_EQ(adresb(&id, &k307, &a2, &length, &status), 1);
  EXPECT_EQ(status, 5);
  EXPECT_EQ(adresb(&solid, &k310, &a2, &length, &status), 1);
  EXPECT_EQ(status, 4);
  // A longer replacement does not run into the other block.
  len = 40;
  std::vector<double> big(40, 1.0);
  ASSERT_EQ(ajodtb(&id, &k310, &len, big.data(), &address, &status), 0);
  EXPECT_EQ(adresb(&other_id, &k307, &a2, &length, &status), 0);
  EXPECT_EQ(kov::load<double>(decldm, 8u * static_cast<std::size_t>(a2 - 1)), 7.0);
  // Too large for decldm: 6, the old block kept.
  len = kov::cdb::kDeclaredWords;
  std::vector<double> huge(static_cast<std::size_t>(len), 0.0);
  EXPECT_EQ(ajodtb(&id, &k310, &len, huge.data(), &address, &status), 1);
  EXPECT_EQ(status, 6);
  EXPECT_EQ(adresb(&id, &k310, &a2, &length, &status), 0);
  EXPECT_EQ(length, 40);
  // Erasure drops the element's blocks; supdtb drops them in place.
  EXPECT_EQ(mbueff(&other, &status), 0);
  EXPECT_EQ(adresb(&other_id, &k307, &a2, &length, &status), 1);
  EXPECT_EQ(status, 4);
  EXPECT_EQ(supdtb(&id), 0);
  EXPECT_EQ(adresb(&id, &k310, &a2, &length, &status), 1);
  EXPECT_EQ(status, 5);
}

TEST_F(CdbEntity, SonsAreReadWalkedAndChanged) {
  const int32_t a = m.element(kFace), b = m.element(kFace), c = m.element(kFace);
  // The face a is a son twice, at positions 1 and 4, and b carries the skip mark. A father is
  // counted once for each use, so a has two fathers although only one solid names it.
  const int32_t solid = m.tree(kVolume, 0, {Son{a, 0}, Son{b, 6, true}, Son{c, 8}, Son{a, 0}});
  int32_t count = 0, son = 0;
  EXPECT_EQ(lecnpa(&solid, &count), 0);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(lecnfi(&a, &count), 0);
  EXPECT_EQ(count, 2);
  // Positions run from 1 to the son count, here 4. These are the value just below, the one just
  // above and a negative one, and son must keep its -7 for each.
  for (int32_t position : {0, 5, -1}) {
    SCOPED_TRACE(position);
    son = -7;
    EXPECT_EQ(lecpa2(&solid, &position, &son), 1);
    EXPECT_EQ(son, -7);
  }
  const int32_t three = 3;
  EXPECT_EQ(lecpar(&solid, &three, &son, &count), 0);
  EXPECT_EQ(son, c);
  int32_t list[4] = {}, codes[4] = {};
  EXPECT_EQ(lectp2(&solid, &count, codes, list), 0);
  EXPECT_EQ(codes[1], 6);
  EXPECT_EQ(list[2], c);

  // lecpas visits every son; lecpsu passes over the skipped one.
  auto walk = [&](auto routine) {
    std::vector<int32_t> seen;
    int32_t cursor = 0, next = 0, code = 0, s = 0;
    while (routine(&solid, &cursor, &next, &code, &s) == 0) {
      seen.push_back(s * 100 + code);
      cursor = next;
    }
    return seen;
  };
  EXPECT_EQ(walk(lecpas), (std::vector<int32_t>{a * 100, b * 100 + 6, c * 100 + 8, a * 100}));
  EXPECT_EQ(walk(lecpsu), (std::vector<int32_t>{a * 100, c * 100 + 8, a * 100}));

  int32_t code = 0, position = 0;
  EXPECT_EQ(lecnu2(&solid, &c, &code, &position), 0);
  EXPECT_EQ(position, 3);
  EXPECT_EQ(code, 8);
  // The search begins after the given position: a is also at position 1, so starting after 1 must
  // find its second use at 4.
  int32_t after = 1;
  EXPECT_EQ(lecnup(&solid, &a, &after, &position), 0);
  EXPECT_EQ(position, 4);
  EXPECT_EQ(lecnu2(&a, &solid, &code, &position), 1);

  // Changes keep fathers and reference counts in step.
  const int32_t d = m.element(kFace);
  const int32_t two = 2;
  // Puts d in place of b at position 2. b was used only there, so its father count must fall to 0,
  // not merely lose its place in the list.
  EXPECT_EQ(modpar(&solid, &two, &d), 0);
  EXPECT_EQ(lecpa2(&solid, &two, &son), 0);
  EXPECT_EQ(son, d);
  EXPECT_EQ(lecnfi(&b, &count), 0);
  EXPECT_EQ(count, 0);
  const int32_t one = 1;
  // Removal closes the gap. The sons a, d, c, a become d, c, a, so positions read before the call
  // no longer hold after it.
  EXPECT_EQ(suppar(&solid, &one), 0);
  EXPECT_EQ(lectp1(&solid, &count, list), 0);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(list[0], d);
  EXPECT_EQ(list[1], c);
  const int32_t ten = 10;
  EXPECT_EQ(suppar(&solid, &ten), 1);
  const int32_t extra[2] = {b, c};
  int32_t first = 0, n = 2, link = 5;
  // The new sons go at the end: with three present, the first gets position 4 and the count
  // becomes 5.
  EXPECT_EQ(ajopar(&solid, &n, &link, extra, &first, &count, &status), 0);
  EXPECT_EQ(first, 4);
  EXPECT_EQ(count, 5);
  const int32_t bad[2] = {b, 999};
  // The first son of the list is good and the second is not. The count staying at 5 shows that the
  // list is checked as a whole before any son is added.
  EXPECT_EQ(ajopar(&solid, &n, &link, bad, &first, &count, &status), 2);
  EXPECT_EQ(status, 27);
  EXPECT_EQ(lectp0(&solid, &count), 0);
  EXPECT_EQ(count, 5);
  EXPECT_EQ(supall(&solid), 0);
  EXPECT_EQ(lecnbp(&solid, &count), 0);
  EXPECT_EQ(count, 0);
}

TEST_F(CdbEntity, ChainsByCode) {
  const int32_t wire = m.element(2), line = m.element(246), user1 = m.element(kFace), user2 = m.element(kFace);
  m.chain(122, wire, {line});
  m.chain(124, line, {user1, user2});
  const int32_t c122 = 122, c124 = 124, c126 = 126;
  int32_t next = 0, count = 0, first = 0;
  const int32_t zero = 0;
  // A cursor of 0 asks for the first member. After that the cursor is the member last returned,
  // not a position.
  EXPECT_EQ(lecchn(&c122, &wire, &zero, &next), 0);
  EXPECT_EQ(next, line);
  EXPECT_EQ(lecchn(&c124, &line, &user1, &next), 0);
  EXPECT_EQ(next, user2);
  // The three failing calls share this marker: on each of them lecchn must leave next alone, so it
  // is still -3 at the end.
  next = -3;
  EXPECT_EQ(lecchn(&c124, &line, &user2, &next), 1);   // at the end
  EXPECT_EQ(lecchn(&c124, &line, &wire, &next), 1);    // cursor not on it
  EXPECT_EQ(lecchn(&c126, &line, &zero, &next), 1);    // no such chain
  EXPECT_EQ(next, -3);
  EXPECT_EQ(nomeci(&line, &c124, &count), 0);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(recchn(&line, &c124, &first), 0);
  EXPECT_EQ(first, user1);
  EXPECT_EQ(recchn(&line, &c126, &first), 1);
  // An open empty chain answers, walks end at once.
  EXPECT_EQ(ajoci(&line, &c126), 0);
  // ajoci answers 1 when the chain is already open and 2 when the element does not exist, so
  // callers can tell the harmless case from the bad one.
  EXPECT_EQ(ajoci(&line, &c126), 1);
  const int32_t none = 999;
  EXPECT_EQ(ajoci(&none, &c126), 2);
  EXPECT_EQ(recchn(&line, &c126, &first), 0);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(lecchn(&c126, &line, &zero, &next), 1);
  // One chain of a code per element: move user1 to the wire's 124 chain.
  EXPECT_EQ(ajochn(&c124, &user1, &wire), 1);
  EXPECT_EQ(supchn(&c124, &user1), 0);
  EXPECT_EQ(supchn(&c124, &user1), 1);
  EXPECT_EQ(ajochn(&c124, &user1, &wire), 0);
  EXPECT_EQ(lecchn(&c124, &line, &zero, &next), 0);
  EXPECT_EQ(next, user2);
  // An element can't be hung on a chain that it heads itself.
  EXPECT_EQ(ajochn(&c124, &wire, &wire), 1);
}

TEST_F(CdbEntity, AnElementHungOnAChain124WalksItsFellowMembers) {
  // Under 124 the elements hung on one head are linked to one another: a
  // member that heads no chain 124 walks the others, itself left out. A
  // member alone walks nothing; an element that heads a chain 124 walks
  // its own; under another code a member walks nothing.
  const int32_t line = m.element(246), wire = m.element(2), a = m.element(kFace), b = m.element(kFace),
                c = m.element(kFace), alone = m.element(kFace), other = m.element(246), mine = m.element(kFace);
  m.chain(124, line, {a, b, c});
  m.chain(124, other, {alone});
  m.chain(122, wire, {line});
  // b is now both a member of the line's chain and the head of its own. Its own chain wins, so it
  // walks mine and not its fellows a and c.
  m.chain(124, b, {mine});
  const int32_t c124 = 124, zero = 0;
  struct Case {
    const char* what;
    int32_t code, element;
    std::vector<int32_t> walk;
  };
  const Case cases[] = {
      {"first member", 124, a, {b, c}},
      {"last member", 124, c, {a, b}},
      {"member alone", 124, alone, {}},
      {"a head walks its own chain", 124, b, {mine}},
      {"a member of its own head", 124, mine, {}},
      {"the head", 124, line, {a, b, c}},
      {"another code", 122, line, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    std::vector<int32_t> got;
    // The limit of 8 is well above the longest expected walk of three, so a chain that runs in a
    // circle fails the comparison below instead of hanging the test.
    for (int32_t cursor = 0, next = 0; got.size() < 8 && lecchn(&k.code, &k.element, &cursor, &next) == 0; cursor = next)
      got.push_back(next);
    EXPECT_EQ(got, k.walk);
  }
  // A cursor off the chain ends the walk.
  int32_t next = 0;
  EXPECT_EQ(lecchn(&c124, &a, &wire, &next), 1);
  // Taken off its chain, a member walks nothing.
  EXPECT_EQ(supchn(&c124, &a), 0);
  EXPECT_EQ(lecchn(&c124, &a, &zero, &next), 1);
  // With a gone, c's only remaining fellow is b, so the walk of the others follows the chain as it
  // stands now.
  EXPECT_EQ(lecchn(&c124, &c, &zero, &next), 0);
  EXPECT_EQ(next, b);
}

TEST_F(CdbEntity, ReservationAndDefinition) {
  int32_t node = 0, work = 0;
  const int32_t s1 = 3, s2 = 20;
  // place only reserves: the element can be found at once, but has type 0 until a definition fills
  // it in.
  ASSERT_EQ(place(&s1, &s2, &node, &work, &status), 0);
  EXPECT_EQ(leltem(&node), kov::kFalse);
  int32_t type = -1, subtype = -1;
  EXPECT_EQ(lectyp(&node, &type, &subtype), 0);
  EXPECT_EQ(type, 0);
  const int32_t a = m.element(kFace), b = m.element(kFace);
  const int32_t sons[2] = {a, b}, codes[2] = {0, 6}, n = 2, t255 = 255, kind = 2, len = 12, ws = 1, zero = 0;
  double identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  const int32_t reserved = node;
  // node goes in holding the reserved number and must come out the same. The definition fills the
  // reserved element instead of making a second one.
  ASSERT_EQ(defele(&ws, &t255, &s1, &n, codes, sons, &zero, &zero, &kind, &len, identity, &node, &status), 0);
  EXPECT_EQ(node, reserved);
  EXPECT_EQ(lectyp(&node, &type, &subtype), 0);
  EXPECT_EQ(type, 255);
  EXPECT_EQ(m.record(node, 2)[8], 1.0);
  int32_t code = 0, position = 0;
  EXPECT_EQ(lecnu2(&node, &b, &code, &position), 0);
  EXPECT_EQ(code, 6);

  // Temporary: placet then dftele, or dftel1 on its own.
  ASSERT_EQ(placet(&s1, &s2, &node, &work, &status), 0);
  EXPECT_EQ(leltem(&node), kov::kTrue);
  ASSERT_EQ(dftele(&ws, &t255, &s1, &zero, &t255, &n, codes, sons, &kind, &len, identity, &node, &status), 0);
  EXPECT_EQ(kov::is_true(leltem(&node)), true);
  const int32_t t17 = 17, one = 1, c122 = 122, hist = 11, hlen = 1;
  // Zero on entry means that no number was reserved, so dftel1 has to make the element itself. The
  // same holds for defel1 further down.
  int32_t made = 0;
  ASSERT_EQ(dftel1(&ws, &t17, &zero, &zero, &zero, &one, &c122, &n, codes, sons, &hist, &hlen, identity, &made,
                   &status), 0);
  EXPECT_TRUE(kov::is_true(leltem(&made)));
  int32_t count = -1;
  // The chain code passed to dftel1 opens an empty chain on the new element. The return of 0 shows
  // that the chain exists, and the count of 0 that nothing hangs on it.
  EXPECT_EQ(nomeci(&made, &c122, &count), 0);
  EXPECT_EQ(count, 0);

  // defel1 with a name; a son that does not exist makes nothing.
  char name[80];
  kov::set_text(name, "BLOCK 7", sizeof name);
  const int32_t t253 = 253, s50 = 50;
  made = 0;
  ASSERT_EQ(defel1(&ws, &t253, &s50, &one, &c122, &n, codes, sons, &zero, name, &kind, &len, identity, &made,
                   &status, 80), 0);
  char text[72];
  int32_t length = 0;
  EXPECT_EQ(lecide(&made, &length, text, 72), 0);
  EXPECT_EQ(std::string(text, static_cast<std::size_t>(length)), "BLOCK 7");
  EXPECT_FALSE(kov::is_true(leltem(&made)));
  // The table size is taken just before the failing call, so an element left half made would show
  // as a larger table even though fresh stays 0.
  const std::size_t before = kov::cdb::table().size();
  const int32_t dangling[2] = {a, 999};
  int32_t fresh = 0;
  EXPECT_EQ(defel1(&ws, &t253, &s50, &one, &c122, &n, codes, dangling, &zero, name, &kind, &len, identity, &fresh,
                   &status, 80), 1);
  EXPECT_EQ(status, 27);
  EXPECT_EQ(fresh, 0);
  EXPECT_EQ(kov::cdb::table().size(), before);
  // giunum gives a temporary number that gieras takes back.
  int32_t temp = 0;
  EXPECT_EQ(giunum(&temp, &status), 0);
  EXPECT_TRUE(kov::is_true(leltem(&temp)));
  EXPECT_EQ(gieras(&zero, &temp, &status), 0);
  EXPECT_EQ(lectyp(&temp, &type, &subtype), 1);
}

TEST_F(CdbEntity, ErasureUnlinksSonsFathersChainsAndFreesRecords) {
  const int32_t edge = m.element(3, 0, {Rec{2, {1, 2, 3, 4}}});
  // The face uses the edge twice and the solid uses the face twice, so erasure has to remove each
  // use and not stop at the first one.
  const int32_t face = m.tree(kFace, 0, {Son{edge}, Son{edge, 4}}, {Rec{2, {5.0}}, Rec{3, {6.0}}});
  const int32_t other = m.tree(kFace, 0, {Son{edge}});
  const int32_t solid = m.tree(kVolume, 0, {Son{face}, Son{other}, Son{face}});
  m.chain(122, face, {edge});
  m.chain(124, solid, {face, other});
  double* record = m.record(face, 2);
  ASSERT_NE(record, nullptr);
  const int32_t face_id = m.id(face);
  EXPECT_EQ(supele(&face, &status), 0);
  int32_t count = 0, next = 0, element = 0;
  const int32_t zero = 0, c124 = 124, c122 = 122;
  // Of the solid's three sons, face, other, face, only other is left. The edge likewise goes from
  // three fathers, two uses by the face and one by other, down to one.
  EXPECT_EQ(lectp0(&solid, &count), 0);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(lecnfi(&edge, &count), 0);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(lecchn(&c124, &solid, &zero, &next), 0);
  EXPECT_EQ(next, other);
  EXPECT_EQ(supchn(&c122, &edge), 1);  // its head is gone
  EXPECT_EQ(giucnz(&face_id, &element, &status), 1);
  // Erasing the same element again fails with status 27 and changes nothing.
  EXPECT_EQ(mbueff(&face, &status), 1);
  EXPECT_EQ(status, 27);
  // Erasing from below works as well: the edge leaves the son list of the face that still used it.
  EXPECT_EQ(mbuef2(&edge, &status), 0);
  EXPECT_EQ(lecnpa(&other, &count), 0);
  EXPECT_EQ(count, 0);
}

TEST_F(CdbEntity, CopiesAndFathersOfAType) {
  const int32_t edge = m.element(3);
  const int32_t face = m.tree(kWrapped, kFace, {Son{edge, 4, true}}, {Rec{2, {1.0, 2.0}}}, true);
  int32_t copy = 0;
  const int32_t mode = -1;
  ASSERT_EQ(dupels(&face, &mode, &copy, &status), 0);
  EXPECT_NE(copy, face);
  EXPECT_NE(m.id(copy), m.id(face));
  EXPECT_TRUE(kov::is_true(leltem(&copy)));
  int32_t type = 0, subtype = 0, count = 0;
  EXPECT_EQ(lectyp(&copy, &type, &subtype), 0);
  EXPECT_EQ(subtype, kFace);
  // Its own record, not the original's.
  ASSERT_NE(m.record(copy, 2), m.record(face, 2));
  EXPECT_EQ(m.record(copy, 2)[1], 2.0);
  // Writing into the copy and finding the original still at 2.0 shows that the two do not share
  // storage, which differing addresses alone would not fully prove.
  m.record(copy, 2)[1] = 9.0;
  EXPECT_EQ(m.record(face, 2)[1], 2.0);
  // The copy names the same edge as its son, not a copy of it, so the edge now counts both faces
  // as fathers.
  EXPECT_EQ(lecnfi(&edge, &count), 0);
  EXPECT_EQ(count, 2);
  const int32_t none = 999;
  EXPECT_EQ(dupels(&none, &mode, &copy, &status), 1);
  EXPECT_EQ(status, 27);

  // recfit walks the fathers of one real type; none more: 1 and father 0.
  const int32_t solid1 = m.tree(17, 0, {Son{face}});
  const int32_t node = m.tree(255, 4, {Son{face}});
  const int32_t solid2 = m.tree(17, 0, {Son{face}, Son{face}});
  std::vector<int32_t> seen;
  int32_t cursor = 0, father = -1;
  const int32_t t17 = 17, t6 = kFace;
  while (recfit(&face, &t17, &cursor, &father) == 0) seen.push_back(cursor = father);
  EXPECT_EQ(seen, (std::vector<int32_t>{solid1, solid2}));
  EXPECT_EQ(father, 0);
  // The assignment inside the call resets the cursor to 0 and yields the variable itself, whose
  // address is passed. The walk before left it at solid2.
  EXPECT_EQ(recfit(&edge, &t6, &(cursor = 0), &father), 0);  // 232 unwrapped
  EXPECT_EQ(father, face);
  EXPECT_EQ(recfit(&face, &t17, &node, &father), 0);  // from a father of another type on
  EXPECT_EQ(father, solid2);
  // The end of a walk sets father to 0, but a bad cursor or a missing element leaves it untouched.
  // The -1 tells these two kinds of failure apart.
  father = -1;
  EXPECT_EQ(recfit(&face, &t17, &edge, &father), 1);  // not a father at all
  EXPECT_EQ(recfit(&none, &t17, &(cursor = 0), &father), 1);
  EXPECT_EQ(father, -1);
}

TEST_F(CdbEntity, CallerChecksAndSwitches) {
  const int32_t zero = 0;
  int32_t state = -1, answer = -1;
  EXPECT_EQ(giuchg(&zero, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(giutws(&zero, &state, &answer), 0);
  EXPECT_EQ(state, 0);
  EXPECT_EQ(answer, 0);
  // From here the model refuses the caller. The zeros checked above are the answers it gives
  // before anything is set.
  m.answers().context_status = 3999;
  m.answers().workspace_state = 2;
  m.answers().workspace_status = 7;
  EXPECT_EQ(giuchg(&zero, &status), 1);
  EXPECT_EQ(status, 3999);
  // giutws still returns 0: it reports the workspace state and does not judge it. giuwst turns the
  // same situation into a failure with its own status.
  EXPECT_EQ(giutws(&zero, &state, &answer), 0);
  EXPECT_EQ(state, 2);
  EXPECT_EQ(giuwst(&zero, &zero, &zero, &status), 1);
  EXPECT_EQ(status, 7);
  const int32_t e = m.element(kFace);
  EXPECT_EQ(gieras(&zero, &e, &status), 1);  // refused context: kept
  EXPECT_EQ(status, 3999);
  EXPECT_NE(kov::cdb::find(e), nullptr);

  // Covers a switch that was set, one never set, which reads false, and one set twice, where the
  // last value counts.
  m.set_switch("KOV_SHELL", true);
  m.set_switch("KOV_SDM_MDL_FR7", true);
  m.set_switch("KOV_SDM_MDL_FR7", false);
  struct Case {
    const char* name;
    bool value;
  };
  for (const Case& c : {Case{"KOV_SHELL", true}, Case{"KOV_CSGBRP", false}, Case{"KOV_SDM_MDL_FR7", false}}) {
    SCOPED_TRACE(c.name);
    // The longest name, KOV_SDM_MDL_FR7, has 15 characters and so fits. The 16 at the end of the
    // gmalog call is the length of this buffer and must change along with it.
    char name[16];
    kov::set_text(name, c.name, sizeof name);
    // Neither 99 nor -1 is an expected answer. Both are set again on each pass so that a result
    // from the switch before can't count for this one.
    int32_t value = 99;
    status = -1;
    EXPECT_EQ(gmalog(name, &value, &status, 16), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(kov::is_true(value), c.value);
  }
}

TEST_F(CdbEntity, NamesVersionsWorkWordAndVisualWord) {
  const int32_t e = m.element(kFace);
  char text[72];
  int32_t length = -1;
  EXPECT_EQ(lecide(&e, &length, text, 72), 0);
  EXPECT_EQ(length, 0);
  std::string longname(80, 'N');
  // ajoide takes the length of the name in bits, so 80 characters are 640. lecide answers in
  // characters and stops at the 72 the caller has room for.
  const int32_t bits80 = 8 * 80;
  EXPECT_EQ(ajoide(&e, &bits80, longname.data(), &status, 80), 0);
  EXPECT_EQ(lecide(&e, &length, text, 72), 0);
  EXPECT_EQ(length, 72);
  int32_t pair[2] = {-1, -1}, word = 0;
  EXPECT_EQ(inuver(&e, pair), 0);
  EXPECT_EQ(pair[0], 0);
  const int32_t zero = 0, w = 0x12345678, flag = 1;
  EXPECT_EQ(numflg(&e, &flag), 0);
  EXPECT_EQ(modztr(&e, &zero, &w), 0);
  EXPECT_EQ(lecztr(&e, &zero, &word), 0);
  EXPECT_EQ(word, w);
  // Visual word: each field set in place leaves the others.
  int32_t v = 0;
  const int32_t colour = 200, line = 3, dtp = 5, yes = kov::kTrue;
  veecol(&colour, &v);
  veeatl(&line, &v);
  veedtp(&dtp, &v);
  veeopq(&yes, &v);
  EXPECT_EQ(modvis(&e, &v), 0);
  int32_t read = 0, out = 0;
  EXPECT_EQ(lecivi(&e, &read), 0);
  velcol(&read, &out);
  EXPECT_EQ(out, 200);
  veldtp(&read, &out);
  EXPECT_EQ(out, 5);
  velopq(&read, &out);
  EXPECT_TRUE(kov::is_true(out));
  const int32_t no = kov::kFalse;
  // Clears the opaque field in the word read back, not in the element, and the colour has to
  // survive that too.
  veeopq(&no, &read);
  velopq(&read, &out);
  EXPECT_FALSE(kov::is_true(out));
  velcol(&read, &out);
  EXPECT_EQ(out, 200);
  const int32_t none = 999;
  EXPECT_EQ(lecivi(&none, &read), 1);
  const int32_t bits72 = 8 * 72;
  EXPECT_EQ(ajoide(&none, &bits72, text, &status, 72), 1);
  EXPECT_EQ(status, 27);
}

TEST_F(CdbEntity, ToleranceSetAndWorkspaceWords) {
  // The second argument is the offset put in decale[4], and the values start there: the third is
  // at toler[25 + 2]. kov_comd_tolerance counts from 1, so 2 gives 0.01.
  m.tolerance_set({0.001, 0.01, 1000.0}, 25);
  EXPECT_EQ(decale[4], 25);
  EXPECT_EQ(toler[25 + 2], 1000.0);
  EXPECT_EQ(kov_comd_tolerance(2), 0.01);
  // ges has its own offset in decale[1]. With 40 there, the 1-based word 167 lies at index 40 +
  // 166.
  decale[1] = 40;
  m.ges_word(167, 5);
  EXPECT_EQ(ges[40 + 166], 5);
}

// The integrity check on models broken on purpose, one fault each.
TEST(CdbIntegrity, CatchesEachKindOfDanglingLink) {
  // Each case pairs a text expected in the report with the one change that causes it. The lambdas
  // capture nothing, so they convert to plain function pointers, and each leaves unnamed the
  // elements it does not touch.
  struct Case {
    const char* fault;
    void (*breaks)(int32_t solid, int32_t face, int32_t edge);
  };
  const Case cases[] = {
      {"dangling son", [](int32_t solid, int32_t, int32_t) { kov::cdb::find(solid)->sons.push_back({999, 0, false}); }},
      {"does not name it as father", [](int32_t, int32_t face, int32_t) { kov::cdb::find(face)->fathers.clear(); }},
      {"dangling father", [](int32_t, int32_t, int32_t edge) { kov::cdb::find(edge)->fathers.push_back(888); }},
      {"dangling chain 124 member", [](int32_t solid, int32_t, int32_t) { kov::cdb::find(solid)->chains[124].push_back(777); }},
      {"does not list it", [](int32_t solid, int32_t, int32_t) { kov::cdb::find(solid)->chains[124].clear(); }},
      {"dangling support", [](int32_t, int32_t face, int32_t) { kov::cdb::find(face)->support = 666; }},
      {"named by 1 words, counts 0", [](int32_t solid, int32_t face, int32_t) { kov::cdb::find(face)->synonym = solid; }},
      {"dangling set", [](int32_t, int32_t, int32_t edge) { kov::cdb::find(edge)->owner = 555; }},
      {"does not list it once", [](int32_t solid, int32_t, int32_t edge) { kov::cdb::find(edge)->owner = solid; }},
      {"not owned by it", [](int32_t solid, int32_t face, int32_t) { kov::cdb::find(solid)->members.push_back(face); }},
      {"lies in a ring of sets",
       [](int32_t solid, int32_t face, int32_t) {
         // Both directions are filled in, owner and member list, so each link taken alone agrees
         // with its partner. Only following the owners from set to set shows that they lead back
         // to the start.
         kov::cdb::find(solid)->owner = face;
         kov::cdb::find(face)->members.push_back(solid);
         kov::cdb::find(face)->owner = solid;
         kov::cdb::find(solid)->members.push_back(face);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    Model m;
    const int32_t edge = m.element(3, 0, {Rec{2, {1.0}}});
    const int32_t face = m.tree(kFace, 0, {Son{edge}}, {Rec{2, {1.0, 2.0}}});
    const int32_t solid = m.tree(kVolume, 0, {Son{face}});
    m.chain(124, solid, {face});
    // The model must be sound before it is broken, otherwise the report could come from the setup.
    ASSERT_EQ(verify(), std::vector<std::string>{});
    c.breaks(solid, face, edge);
    const auto problems = verify();
    ASSERT_FALSE(problems.empty());
    // Only the first problem is compared, since one break may be reported from more than one side.
    // The text is searched for within the message because the message may say more than that.
    EXPECT_NE(problems.front().find(c.fault), std::string::npos) << problems.front();
    // Empties the broken table, so that the next case and later tests do not start from its
    // faults.
    kov::cdb::reset();
  }
}

TEST(CdbIntegrity, CatchesARecordWrittenPastItsEndOrFreedBehindTheTable) {
  Model m;
  const int32_t face = m.element(kFace, 0, {Rec{2, {1.0, 2.0}}});
  double* record = m.record(face, 2);
  // The record has two words, so record[2] is the first one past its end. The marker there is
  // saved so that it can be put back, after which the check must be silent again.
  const double saved = kov::peek<double>(&record[2]);
  kov::poke(&record[2], 0.0);  // one word too far: the end marker (poisoned, so written unchecked)
  auto problems = verify();
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("record 2 overrun"), std::string::npos);
  kov::poke(&record[2], saved);
  EXPECT_EQ(verify(), std::vector<std::string>{});
  // A record whose work table was released behind the table's back.
  int32_t handle = kov::cdb::find(face)->records[0].handle;
  // Only the table's handle is cleared, so the entry for the record stays but leads nowhere. The
  // handle is put back before the reset, which then sees the table as it was built.
  kov::cdb::find(face)->records[0].handle = 0;
  problems = verify();
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("unreachable"), std::string::npos);
  kov::cdb::find(face)->records[0].handle = handle;
  kov::cdb::reset();
}

}  // namespace
