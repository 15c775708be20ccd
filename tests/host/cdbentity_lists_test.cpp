// The model database stand-in: workspaces and the walk over sets, families
// and isolation, the copy of a list of elements, son exchanges and
// replacements, records found by kind, item attributes. Every test ends
// with the integrity check.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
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

constexpr int32_t kSet = 0, kPlane = 4, kWorkPlane = 24, kFace = 6, kSolid = 17;
constexpr int32_t kUnset = -777;

class CdbLists : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_EQ(verify(), std::vector<std::string>{}); }
  Model m;
  int32_t status = -1;
};

std::vector<int32_t> sons_of(int32_t element) {
  int32_t count = 0;
  lectp0(&element, &count);
  std::vector<int32_t> list(static_cast<std::size_t>(count) + 1, kUnset);
  lectp1(&element, &count, list.data());
  list.resize(static_cast<std::size_t>(count));
  return list;
}

std::vector<int32_t> codes_of(int32_t element) {
  int32_t count = 0;
  lectp0(&element, &count);
  std::vector<int32_t> codes(static_cast<std::size_t>(count) + 1), sons(codes.size());
  lectp2(&element, &count, codes.data(), sons.data());
  codes.resize(static_cast<std::size_t>(count));
  return codes;
}

TEST_F(CdbLists, SetsAreWalkedAndAnElementFindsItsWorkspace) {
  const int32_t face = m.element(kFace);  // no set, no members
  const int32_t ws = m.element(kSet, 32), inner = m.element(kSet, 35);
  const int32_t holder = m.element(kFace);  // holds members: a set too
  const int32_t a = m.element(kFace), b = m.element(kFace), c = m.element(kFace);
  ASSERT_TRUE(cdb::join_set(inner, ws));
  ASSERT_TRUE(cdb::join_set(a, inner));
  ASSERT_TRUE(cdb::join_set(b, ws));
  ASSERT_TRUE(cdb::join_set(c, holder));
  std::vector<int32_t> sets;
  int32_t cursor = 0, next = 0;
  while (reclsu(&cursor, &next) == 0 && sets.size() < 10) sets.push_back(cursor = next);
  EXPECT_EQ(sets, (std::vector<int32_t>{ws, inner, holder}));
  // A cursor that is no set, or names nothing, ends the walk unwritten.
  next = kUnset;
  for (int32_t bad : {face, a, 999}) EXPECT_EQ(reclsu(&bad, &next), 1) << bad;
  EXPECT_EQ(next, kUnset);

  // The workspace is the outermost set, through nested sets.
  int32_t workspace = kUnset;
  EXPECT_EQ(recwsp(&a, &workspace), 0);
  EXPECT_EQ(workspace, ws);
  EXPECT_EQ(recwsp(&b, &workspace), 0);
  EXPECT_EQ(workspace, ws);
  workspace = kUnset;
  for (int32_t bad : {face, ws, 999}) EXPECT_EQ(recwsp(&bad, &workspace), 1) << bad;
  EXPECT_EQ(workspace, kUnset);
  // Erasing the inner set leaves its member in no set.
  ASSERT_EQ(mbueff(&inner, &status), 0);
  EXPECT_EQ(recwsp(&a, &workspace), 1);
  EXPECT_EQ(reclsu(&inner, &next), 1);
}

TEST_F(CdbLists, WorkspaceElementsLinkedToTheSourcesAreListed) {
  const int32_t ws = m.element(kSet, 32), inner = m.element(kSet, 33);
  const int32_t curve = m.element(3), face = m.element(kFace), alone = m.element(3);
  const int32_t p1 = m.tree(kPlane, kWorkPlane, {Son{curve}});  // the plane names the curve
  const int32_t p2 = m.element(kPlane, kWorkPlane);
  const int32_t p3 = m.element(kPlane, kWorkPlane);
  const int32_t p4 = m.element(kPlane, kWorkPlane);  // linked but outside the workspace
  const int32_t plain = m.tree(kPlane, 0, {Son{curve}});  // not a workspace plane
  const int32_t user = m.tree(kSolid, 0, {Son{p2}});       // a source that names p2
  ASSERT_TRUE(cdb::set_support(face, p3));
  ASSERT_TRUE(cdb::set_support(alone, p4));
  for (int32_t e : {inner, p1, p3, plain}) ASSERT_TRUE(cdb::join_set(e, ws));
  ASSERT_TRUE(cdb::join_set(p2, inner));
  int32_t count = kUnset;
  const int32_t no = kov::kFalse, plane = kPlane, work = kWorkPlane;
  ASSERT_EQ(nomels(&ws, &count, &no, &plane, &work), 0);
  EXPECT_EQ(count, 3);  // p1, p3 and p2 in the nested set
  const int32_t zero = 0;
  ASSERT_EQ(nomels(&ws, &count, &no, &plane, &zero), 0);
  EXPECT_EQ(count, 1);
  const int32_t none = 999;
  count = kUnset;
  EXPECT_EQ(nomels(&none, &count, &no, &plane, &work), 1);
  EXPECT_EQ(count, kUnset);

  const std::vector<int32_t> sources = {curve, user, face, alone};
  const int32_t m4 = 4, room = 3;
  int32_t table[4] = {kUnset, kUnset, kUnset, kUnset}, word = kUnset;
  ASSERT_EQ(tabnp2(&ws, &room, &no, &m4, sources.data(), &count, &word, table), 0);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(word, 0);
  EXPECT_EQ(std::vector<int32_t>(table, table + 3), (std::vector<int32_t>{p2, p1, p3}));  // set order, nested first
  EXPECT_EQ(table[3], kUnset);
  // Too small a table, or a source that is gone: nothing written.
  const int32_t small = 2, gone_sources[2] = {curve, none}, m2 = 2;
  int32_t fresh[4] = {kUnset, kUnset, kUnset, kUnset};
  count = word = kUnset;
  EXPECT_EQ(tabnp2(&ws, &small, &no, &m4, sources.data(), &count, &word, fresh), 1);
  EXPECT_EQ(tabnp2(&ws, &room, &no, &m2, gone_sources, &count, &word, fresh), 1);
  EXPECT_EQ(tabnp2(&none, &room, &no, &m4, sources.data(), &count, &word, fresh), 1);
  EXPECT_EQ(count, kUnset);
  EXPECT_EQ(fresh[0], kUnset);
  // With nothing linked: count 0.
  const int32_t m1 = 1, lonely[1] = {m.element(kFace)};
  ASSERT_EQ(tabnp2(&ws, &room, &no, &m1, lonely, &count, &word, fresh), 0);
  EXPECT_EQ(count, 0);
}

TEST_F(CdbLists, AFacesFamilyIsTheFaceAloneAndEveryElementIsIsolated) {
  const int32_t e = m.element(kFace), none = 999;
  int32_t count = kUnset;
  EXPECT_EQ(nomedu(&e, &count), 0);
  EXPECT_EQ(count, 1);
  count = kUnset;
  EXPECT_EQ(nomedu(&none, &count), 1);
  EXPECT_EQ(count, kUnset);
  const int32_t two = 2, zero = 0;
  for (auto list_routine : {tabfam, tabfa2}) {
    int32_t list[2] = {kUnset, kUnset};
    EXPECT_EQ(list_routine(&e, &two, list, &status), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(list[0], e);
    EXPECT_EQ(list[1], kUnset);
    list[0] = kUnset;
    EXPECT_EQ(list_routine(&e, &zero, list, &status), 1);  // no room
    EXPECT_EQ(status, 36);
    EXPECT_EQ(list_routine(&none, &two, list, &status), 1);
    EXPECT_EQ(status, 27);
    EXPECT_EQ(list[0], kUnset);
  }
  int32_t list[1] = {kUnset};
  EXPECT_EQ(tabfa3(&e, &two, &count, list, &status), 0);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(list[0], e);
  count = list[0] = kUnset;
  EXPECT_EQ(tabfa3(&none, &two, &count, list, &status), 1);
  EXPECT_EQ(status, 27);
  EXPECT_EQ(count, kUnset);

  EXPECT_EQ(familt(&status), 0);
  EXPECT_EQ(status, 0);
  status = -1;
  EXPECT_EQ(familp(&status), 0);
  EXPECT_EQ(status, 0);

  // Every element is isolated; the answers callers branch on.
  EXPECT_EQ(isole(&e), 0);
  EXPECT_EQ(isole(&none), 1);
  int32_t isolated = kUnset;
  EXPECT_EQ(isoele(&e, &isolated, &status), 0);
  EXPECT_EQ(isolated & 1, 1);
  isolated = kUnset;
  EXPECT_EQ(isoele(&none, &isolated, &status), 1);
  EXPECT_EQ(status, 27);
  EXPECT_EQ(isolated, kUnset);
  const int32_t types[3] = {0, 10, 12}, three = 3;
  int32_t answers[3] = {kUnset, kUnset, kUnset};
  EXPECT_EQ(isotra(&e, &three, types, answers, &status), 2);  // copied as fampar lists it
  EXPECT_EQ(status, 0);
  EXPECT_EQ(answers[2] & 1, 0);  // no ring of a family to complete
  answers[0] = kUnset;
  EXPECT_EQ(isotra(&none, &three, types, answers, &status), 3);  // callers end with the status
  EXPECT_EQ(status, 27);
  EXPECT_EQ(answers[0], kUnset);
  int32_t logical = kUnset;
  EXPECT_EQ(leccot(&e, &logical), 0);
  EXPECT_EQ(logical & 1, 1);
  logical = kUnset;
  EXPECT_EQ(leccot(&none, &logical), 1);
  EXPECT_EQ(logical, kUnset);
  EXPECT_EQ(lelfan(&e) & 1, 1);
  EXPECT_EQ(lelfan(&none) & 1, 0);
  EXPECT_EQ(leliao(&e) & 1, 0);
}

// A solid's family is everything it is made of: its node and the node's
// parameters, its block and the block's faces, their edges, vertices,
// supports and the edges' geometry, each once, the solid first. A copy of
// that list is a solid of its own: every link among the copies (sons,
// chains, supports, identifiers in a face's record of its curves) names a
// copy, while what lies outside the family is named as it was.
TEST_F(CdbLists, ASolidsFamilyIsWhatItIsMadeOfAndItsCopyIsASolidOfItsOwn) {
  constexpr int32_t kNode = 255, kBlock = 254, kEdge = 2, kLine = 246, kPoint = 1, kWrapped = 232;
  const int32_t outside = m.element(kFace);
  const int32_t parameter = m.element(kNode, 5);
  const int32_t node = m.tree(kNode, 20, {Son{parameter, 6}}, {Rec{2, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}}});
  const int32_t a = m.element(kPoint), b = m.element(kPoint), c = m.element(kPoint);
  const int32_t ab = m.tree(kEdge, 0, {Son{a, 7}, Son{b, 7}}), bc = m.tree(kEdge, 0, {Son{b, 7}, Son{c, 7}});
  const int32_t line = m.element(kLine);
  m.chain(122, ab, {line});
  const int32_t plane = m.element(kWrapped, kPlane);
  const int32_t face = m.tree(kFace, 0, {Son{ab, 1}, Son{bc, 1}},
                              {Rec{64, kov::fx::words32({m.id(bc), 0, m.id(outside)})}});
  ASSERT_TRUE(cdb::set_support(face, plane));
  const int32_t block = m.tree(kBlock, 0, {Son{face, 1}});
  const int32_t solid = m.tree(kSolid, 0, {Son{node, 6}, Son{block, 2}});
  const std::vector<int32_t> family = {solid, node, parameter, block, face, ab, a, b, line, bc, c, plane};

  int32_t count = kUnset;
  ASSERT_EQ(nomedf(&solid, &count), 0);
  EXPECT_EQ(count, static_cast<int32_t>(family.size()));
  // fampar: the list with each element's type as stored (a wrapped plane
  // is listed as wrapped); with room for less than the family, nothing.
  const int32_t n = 16, short_n = static_cast<int32_t>(family.size()) - 1, yes = kov::kTrue, no = kov::kFalse;
  std::vector<int32_t> listed(16, kUnset), types(16, kUnset), third(16, kUnset);
  int32_t isolation = kov::kTrue;
  ASSERT_EQ(fampar(&solid, &n, &yes, &no, &count, listed.data(), types.data(), third.data(), &isolation), 0);
  ASSERT_EQ(count, static_cast<int32_t>(family.size()));
  EXPECT_EQ(std::vector<int32_t>(listed.begin(), listed.begin() + count), family);
  EXPECT_EQ(types[11], kWrapped);
  EXPECT_EQ(types[1], kNode);
  EXPECT_EQ(third[0], 0);
  EXPECT_EQ(listed[static_cast<std::size_t>(count)], kUnset);
  ASSERT_EQ(fampar(&solid, &short_n, &yes, &no, &count, listed.data(), types.data(), third.data(), &isolation), 0);
  EXPECT_EQ(count, 0);
  // The list routines give the same list, or 36 without room for it.
  for (auto list_routine : {tabfam, tabfa2}) {
    std::vector<int32_t> list(16, kUnset);
    ASSERT_EQ(list_routine(&solid, &n, list.data(), &status), 0);
    EXPECT_EQ(std::vector<int32_t>(list.begin(), list.begin() + 12), family);
    std::fill(list.begin(), list.end(), kUnset);
    EXPECT_EQ(list_routine(&solid, &short_n, list.data(), &status), 1);
    EXPECT_EQ(status, 36);
    EXPECT_EQ(list[0], kUnset);
  }
  // A node's family is the node and what lies below it; a face alone is
  // its own family.
  ASSERT_EQ(nomedu(&node, &count), 0);
  EXPECT_EQ(count, 2);
  ASSERT_EQ(nomedf(&face, &count), 0);
  EXPECT_EQ(count, 1);

  // The family copied as a list.
  const int32_t m12 = static_cast<int32_t>(family.size());
  std::vector<int32_t> copies(family.size(), kUnset);
  ASSERT_EQ(dupacq(&m12, family.data(), &yes, &yes, copies.data(), &status), 0);
  auto copy_of = [&](int32_t e) {
    const auto at = std::find(family.begin(), family.end(), e) - family.begin();
    return copies[static_cast<std::size_t>(at)];
  };
  for (int32_t e : family) EXPECT_NE(copy_of(e), e);
  EXPECT_EQ(sons_of(copy_of(solid)), (std::vector<int32_t>{copy_of(node), copy_of(block)}));
  EXPECT_EQ(sons_of(copy_of(node)), std::vector<int32_t>{copy_of(parameter)});
  EXPECT_EQ(sons_of(copy_of(face)), (std::vector<int32_t>{copy_of(ab), copy_of(bc)}));
  EXPECT_EQ(sons_of(copy_of(bc)), (std::vector<int32_t>{copy_of(b), copy_of(c)}));
  EXPECT_EQ(cdb::look(copy_of(ab))->chains.at(122), std::vector<int32_t>{copy_of(line)});
  EXPECT_EQ(cdb::look(copy_of(face))->support, copy_of(plane));
  int32_t ids[3] = {kUnset, kUnset, kUnset};
  std::memcpy(ids, m.record(copy_of(face), 64), sizeof ids);
  EXPECT_EQ(ids[0], m.id(copy_of(bc)));
  EXPECT_EQ(ids[1], 0);
  EXPECT_EQ(ids[2], m.id(outside));  // not of the family: named as it was
  // The original is as it was.
  EXPECT_EQ(sons_of(solid), (std::vector<int32_t>{node, block}));
  EXPECT_EQ(cdb::look(ab)->chains.at(122), std::vector<int32_t>{line});
  EXPECT_EQ(cdb::look(face)->support, plane);
  std::memcpy(ids, m.record(face, 64), sizeof ids);
  EXPECT_EQ(ids[0], m.id(bc));
}

TEST_F(CdbLists, AListIsCopiedWithTheLinksAmongItsElements) {
  const int32_t point = m.element(1, 0, {Rec{2, {1, 2, 3}}});
  const int32_t outside = m.element(kPlane);
  const int32_t line = m.tree(2, 0, {Son{point, 7}, Son{outside, 8}, Son{point, 9}}, {Rec{2, {4, 5}}});
  const int32_t temporary = m.element(kFace, 0, {}, true);
  const std::vector<int32_t> sources = {line, point, temporary, point};
  const int32_t m4 = 4, yes = kov::kTrue, no = kov::kFalse;
  int32_t copies[4] = {kUnset, kUnset, kUnset, kUnset};
  ASSERT_EQ(dupacq(&m4, sources.data(), &yes, &yes, copies, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(copies[3], copies[1]);  // listed twice, copied once
  for (int j = 0; j < 3; ++j) EXPECT_NE(copies[j], sources[static_cast<std::size_t>(j)]);
  // The copied line names the copied point (both links, codes kept) and
  // still the plane that was not copied.
  EXPECT_EQ(sons_of(copies[0]), (std::vector<int32_t>{copies[1], outside, copies[1]}));
  EXPECT_EQ(codes_of(copies[0]), (std::vector<int32_t>{7, 8, 9}));
  EXPECT_EQ(sons_of(line), (std::vector<int32_t>{point, outside, point}));
  EXPECT_EQ(m.record(copies[1], 2)[2], 3.0);
  EXPECT_NE(m.record(copies[1], 2), m.record(point, 2));
  EXPECT_EQ(leltem(&copies[2]) & 1, 1);
  int32_t fathers = 0;
  lecnfi(&copies[1], &fathers);
  EXPECT_EQ(fathers, 2);
  lecnfi(&point, &fathers);
  EXPECT_EQ(fathers, 2);

  // A bad source, a negative count or a bad linked element: no copy kept.
  const std::size_t before = cdb::table().size();
  const int32_t bad[2] = {point, 999}, m2 = 2, minus = -1, k1 = 1, linked[1] = {999}, mode = 2;
  int32_t fresh[2] = {kUnset, kUnset};
  EXPECT_EQ(dupacq(&m2, bad, &yes, &yes, fresh, &status), 1);
  EXPECT_EQ(status, 27);
  EXPECT_EQ(dupacq(&minus, bad, &yes, &yes, fresh, &status), 1);
  EXPECT_EQ(status, 186);
  EXPECT_EQ(dupope(&k1, linked, &m2, sources.data(), &no, &no, &mode, fresh, &status), 1);
  EXPECT_EQ(status, 27);
  EXPECT_EQ(fresh[0], kUnset);
  EXPECT_EQ(cdb::table().size(), before);
  // dupope copies as dupacq; the linked workspace element is left alone.
  const int32_t linked_ok[1] = {outside};
  ASSERT_EQ(dupope(&k1, linked_ok, &m2, sources.data(), &no, &no, &mode, fresh, &status), 0);
  EXPECT_EQ(sons_of(fresh[0]), (std::vector<int32_t>{fresh[1], outside, fresh[1]}));
  EXPECT_EQ(cdb::table().size(), before + 2);
}

TEST_F(CdbLists, SonsExchangedAndReplacedInPlace) {
  const int32_t a = m.element(kFace), b = m.element(kFace), c = m.element(kFace), d = m.element(kFace);
  const int32_t e = m.tree(kSolid, 0, {Son{a, 1}, Son{b, 2, true}, Son{c, 3}, Son{a, 22}});
  const int32_t one = 1, two = 2, three = 3, five = 5, zero = 0, none = 999;
  // modpa1: the sons change places, the codes stay with the places.
  ASSERT_EQ(modpa1(&e, &one, &three), 0);
  EXPECT_EQ(sons_of(e), (std::vector<int32_t>{c, b, a, a}));
  EXPECT_EQ(codes_of(e), (std::vector<int32_t>{1, 2, 3, 22}));
  for (auto [p, q] : {std::pair{zero, one}, std::pair{one, five}}) EXPECT_EQ(modpa1(&e, &p, &q), 1);
  EXPECT_EQ(modpa1(&none, &one, &two), 1);
  EXPECT_EQ(sons_of(e), (std::vector<int32_t>{c, b, a, a}));

  // modpa2: the first link to the old son names the new one with the code.
  const int32_t code = 3;
  ASSERT_EQ(modpa2(&e, &a, &d, &code), 0);
  EXPECT_EQ(sons_of(e), (std::vector<int32_t>{c, b, d, a}));
  EXPECT_EQ(codes_of(e), (std::vector<int32_t>{1, 2, 3, 22}));
  EXPECT_EQ(modpa2(&e, &none, &d, &code), 1);  // not a son
  EXPECT_EQ(modpa2(&e, &c, &none, &code), 1);  // no new son
  EXPECT_EQ(sons_of(e), (std::vector<int32_t>{c, b, d, a}));

  // modpa3: as modpar, with nothing renumbered; the skip flag is kept.
  int32_t renumbered = kUnset, first = kUnset;
  ASSERT_EQ(modpa3(&e, &two, &a, &renumbered, &first, &status), 0);
  EXPECT_EQ(renumbered, 0);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(sons_of(e), (std::vector<int32_t>{c, a, d, a}));
  int32_t next = 0, link_code = 0, son = 0;
  ASSERT_EQ(lecpsu(&e, &one, &next, &link_code, &son), 0);
  EXPECT_EQ(next, 3);  // position 2 still skipped
  renumbered = kUnset;
  EXPECT_EQ(modpa3(&e, &five, &a, &renumbered, &first, &status), 1);
  EXPECT_EQ(status, 27);
  EXPECT_EQ(modpa3(&e, &one, &none, &renumbered, &first, &status), 1);
  EXPECT_EQ(renumbered, kUnset);
  int32_t fathers = 0;
  lecnfi(&a, &fathers);
  EXPECT_EQ(fathers, 2);
  lecnfi(&b, &fathers);
  EXPECT_EQ(fathers, 0);

  // lectpi: the sons of one link code.
  int32_t list[4] = {kUnset, kUnset, kUnset, kUnset}, count = kUnset;
  const int32_t pieces = 22;
  ASSERT_EQ(lectpi(&e, &pieces, &count, list), 0);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(list[0], a);
  EXPECT_EQ(list[1], kUnset);
  const int32_t absent_code = 50;
  ASSERT_EQ(lectpi(&e, &absent_code, &count, list), 0);
  EXPECT_EQ(count, 0);
  count = kUnset;
  EXPECT_EQ(lectpi(&none, &pieces, &count, list), 1);
  EXPECT_EQ(count, kUnset);
}

TEST_F(CdbLists, ChainHeadsFlagsRecordsByKindAndItemAttributes) {
  const int32_t curve = m.element(3), edge = m.element(kFace), stray = m.element(kFace), none = 999;
  m.chain(124, curve, {edge});
  const int32_t users = 124, other = 122;
  int32_t head = kUnset;
  ASSERT_EQ(recbig(&users, &edge, &head, &status), 0);
  EXPECT_EQ(head, curve);
  head = kUnset;
  EXPECT_EQ(recbig(&other, &edge, &head, &status), 1);
  EXPECT_EQ(status, 27);
  EXPECT_EQ(recbig(&users, &stray, &head, &status), 1);
  EXPECT_EQ(recbig(&users, &none, &head, &status), 1);
  EXPECT_EQ(head, kUnset);
  // Once the head is erased the element hangs on nothing.
  ASSERT_EQ(mbueff(&curve, &status), 0);
  EXPECT_EQ(recbig(&users, &edge, &head, &status), 1);

  const int32_t set = m.element(kSet, 32), on = 255, off = 0x100;
  ASSERT_EQ(modfla(&set, &on), 0);
  EXPECT_EQ(cdb::find(set)->set_flag, 255);
  ASSERT_EQ(modfla(&set, &off), 0);
  EXPECT_EQ(cdb::find(set)->set_flag, 0);  // a byte
  EXPECT_EQ(modfla(&none, &on), 1);

  // ajodat adds as ajodes; recdt1 answers 1 when the record is there.
  const double words[2] = {5, 6};
  const int32_t kind = 75, two = 2, zero = 0;
  int32_t address = kUnset, length = kUnset;
  ASSERT_EQ(ajodat(&edge, &kind, &two, words, &zero, &address, &status), 0);
  EXPECT_EQ(ajodat(&edge, &kind, &two, words, &zero, &address, &status), 1);
  EXPECT_EQ(status, 186);
  int32_t found = kUnset;
  ASSERT_EQ(recdt1(&edge, &kind, &found, &length), 1);
  EXPECT_EQ(found, address);
  EXPECT_EQ(length, 2);
  EXPECT_EQ(data[decale[8] + found], 6.0);
  const int32_t absent = 24;
  found = length = kUnset;
  EXPECT_EQ(recdt1(&edge, &absent, &found, &length), 0);
  EXPECT_EQ(recdt1(&none, &kind, &found, &length), 0);
  EXPECT_EQ(found, kUnset);
  EXPECT_EQ(length, kUnset);

  // Item attributes through an item reference, and the display refresh.
  const int32_t solid = m.element(kSolid);
  const int32_t item[4] = {solid, 0, 3, 0}, whole[4] = {solid, 0, 0, 0}, bad_item[4] = {solid, 0, -1, 0},
                gone[4] = {none, 0, 1, 0};
  const int32_t hidden = 0, dashed = 3, shown = 255, wide = 0x1FF;
  ASSERT_EQ(vemshp(item, &hidden), 0);
  ASSERT_EQ(vematl(item, &dashed), 0);
  ASSERT_EQ(vemshp(whole, &shown), 0);
  ASSERT_EQ(vematl(whole, &wide), 0);
  const cdb::Element& s = *cdb::find(solid);
  EXPECT_EQ(s.item_shape.at(3), 0);
  EXPECT_EQ(s.item_line_type.at(3), 3);
  EXPECT_EQ(s.item_shape.at(0), 255);
  EXPECT_EQ(s.item_line_type.at(0), 0xFF);
  EXPECT_EQ(vemshp(bad_item, &hidden), 1);
  EXPECT_EQ(vematl(gone, &dashed), 1);
  EXPECT_EQ(s.item_shape.size(), 2u);
  EXPECT_EQ(modrvi(&solid), 0);
  EXPECT_EQ(s.refreshed, 1);
  EXPECT_EQ(modrvi(&none), 1);
  // The display mark is set and cleared without touching the visual word.
  const int32_t look = 0x12345670;
  ASSERT_EQ(modvis(&solid, &look), 0);
  int32_t mark = kUnset;
  ASSERT_EQ(mbusel(&mark, &solid), 0);
  EXPECT_EQ(mark, 1);
  EXPECT_TRUE(s.selected);
  ASSERT_EQ(mbures(&solid), 0);
  EXPECT_FALSE(s.selected);
  int32_t seen = 0;
  lecivi(&solid, &seen);
  EXPECT_EQ(seen, look);
  mark = kUnset;
  EXPECT_EQ(mbusel(&mark, &none), 1);
  EXPECT_EQ(mark, kUnset);
  EXPECT_EQ(mbures(&none), 1);

  // modiztr writes the transient word as modztr does.
  const int32_t transient = -3;
  int32_t word = kUnset;
  ASSERT_EQ(modiztr(&edge, &zero, &transient), 0);
  ASSERT_EQ(lecztr(&edge, &zero, &word), 0);
  EXPECT_EQ(word, -3);
  EXPECT_EQ(modiztr(&none, &zero, &transient), 1);
}

TEST_F(CdbLists, ProtectionTypeAndPlaneOfAnElementForInterfaceCallers) {
  const int32_t here = m.element(kSet, 32), there = m.element(kSet, 33);
  const int32_t mine = m.element(kFace), theirs = m.element(kFace), loose = m.element(kFace);
  const int32_t kept = m.element(232, kFace), none = 999;
  ASSERT_TRUE(cdb::join_set(mine, here));
  ASSERT_TRUE(cdb::join_set(theirs, there));
  cdb::find(kept)->kept = true;
  cdb::set_ges_word(cdb::ges_at::kCurrentSet, here);
  struct Case {
    int32_t element;
    int accepted, protected_, elsewhere;
  };
  for (const Case& c : {Case{mine, 1, 0, 0}, Case{loose, 1, 0, 0}, Case{theirs, 0, 0, 1}, Case{kept, 0, 1, 0}}) {
    SCOPED_TRACE(c.element);
    int32_t f[5] = {kUnset, kUnset, kUnset, kUnset, kUnset};
    ASSERT_EQ(giuptg(&c.element, &f[0], &f[1], &f[2], &f[3], &f[4]), 0);
    EXPECT_EQ(f[0] & 1, c.accepted);
    EXPECT_EQ(f[1] & 1, c.protected_);
    EXPECT_EQ(f[2] & 1, c.elsewhere);
    EXPECT_EQ(f[3] & 1, 0);
    EXPECT_EQ(f[4] & 1, 0);
  }
  int32_t f[5] = {kUnset, kUnset, kUnset, kUnset, kUnset};
  EXPECT_EQ(giuptg(&none, &f[0], &f[1], &f[2], &f[3], &f[4]), 1);
  EXPECT_EQ(f[0], kUnset);
  cdb::set_ges_word(cdb::ges_at::kCurrentSet, 0);

  // girtps answers the real type of an identifier's element.
  const int32_t context = 0, word = 0, id = m.id(kept);
  int32_t type = kUnset, subtype = kUnset;
  ASSERT_EQ(girtps(&context, &id, &type, &subtype, &word, &status), 0);
  EXPECT_EQ(type, kFace);
  EXPECT_EQ(subtype, kFace);
  type = kUnset;
  const int32_t gone_id = m.id(loose);
  ASSERT_EQ(mbueff(&loose, &status), 0);
  for (int32_t bad : {gone_id, mine, 777777}) {  // gone, a number, never handed out
    EXPECT_EQ(girtps(&context, &bad, &type, &subtype, &word, &status), 1);
    EXPECT_EQ(status, 27);
  }
  EXPECT_EQ(type, kUnset);

  // lecnpl: the plane a plane element lies on, its support.
  const int32_t plane = m.element(kPlane), surface = m.element(5), curve = m.element(248), other = m.element(248);
  ASSERT_TRUE(cdb::set_support(curve, plane));
  ASSERT_TRUE(cdb::set_support(other, surface));
  int32_t on = kUnset;
  ASSERT_EQ(lecnpl(&curve, &on), 0);
  EXPECT_EQ(on, plane);
  on = kUnset;
  for (int32_t bad : {other, plane, none}) EXPECT_EQ(lecnpl(&bad, &on), 1) << bad;
  ASSERT_EQ(mbueff(&plane, &status), 0);
  EXPECT_EQ(lecnpl(&curve, &on), 1);
  EXPECT_EQ(on, kUnset);
}

}  // namespace
