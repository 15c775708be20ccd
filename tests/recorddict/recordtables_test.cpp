// The record-description tables read the way an outside caller reads them:
// found by key, then walked as 8-byte words.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tablereader.h"
#include "wobgrpt.h"

namespace {

using Lookup = int32_t (*)(const int32_t*, const char*, const void*, int32_t*);

using tablereader::Reader;

// One row of the catalogue. Row order matters: one test expects the tables to follow each other in
// memory in this order, and another matches returned offsets to rows by index.
struct Entry {
  const char* routine;
  Lookup lookup;
  const uint64_t* table;
  // With a single root this is its span plus 4, as 188 + 4 = 192 for FSPRMOST: two units of head
  // and two for the root precede the records.
  uint32_t units;         // as the catalogue states them
  std::vector<std::pair<const char*, uint32_t>> roots;  // name, span
  int fields;
  int groups;
  // The catalogue's units and spans come out; false where the table's data
  // beyond its structure (labels, defaults, value domains) is not known,
  // so that it is shorter than stated.
  bool sized = true;
};

const std::vector<Entry>& entries() {
  static const std::vector<Entry> e = {
      {"FSPRMOST", fsprmo, fsprmost, 192, {{"WOBFCS", 188}}, 20, 3},
      {"LFM7STST", lfm7st, lfm7stst, 37, {{"DETTOL", 33}}, 5, 0},
      {"PCSCMPST", pcscmp, pcscmpst, 57, {{"STDFTR", 53}}, 5, 2},
      {"PDIDENST", pdiden, pdidenst, 135, {{"P3IDEN", 131}}, 15, 0},
      {"S9S1SEST", s9s1se, s9s1sest, 3664,
       {{"MODLBLOC", 309}, {"HEADBLOC", 291}, {"REPRBLOC", 594}, {"OVERBLOC", 147},
        {"GRPHBLOC", 1044}, {"VALUBLOC", 284}, {"TEXTBLOC", 354}, {"TXCTBLOC", 623}},
       293, 114, false},
      {"S9S2SEST", s9s2se, s9s2sest, 16705,
       {{"STANDARD", 52}, {"DESCRIPT", 2677}, {"CURSTATE", 1986}, {"CURSTAND", 8}, {"POSICONE", 361}},
       1701, 200, false},
      {"SF014XST", sf014x, sf014xst, 1209,
       {{"FILLET14", 220}, {"SWEEP14", 99}, {"DRAFT14", 141}, {"SUPRT14", 99}, {"SHELL14", 134},
        {"THICK14", 83}, {"CHAMF14", 170}, {"TRANS14", 124}, {"IMPOR14", 50}, {"LIMIT14", 67}},
       199, 37, false},
      {"SF172XST", sf172x, sf172xst, 81, {{"STDCFC", 77}}, 8, 0},
      {"SF196XST", sf196x, sf196xst, 76, {{"IMPOR196", 72}}, 13, 3},
      {"SFA003ST", sfa003, sfa003st, 105, {{"SOCDBE", 101}}, 7, 2, false},
      {"SFD224ST", sfd224, sfd224st, 60, {{"CSGBREP", 56}}, 12, 1},
      {"SFPXMOST", sfpxmo, sfpxmost, 68, {{"WOBPRO", 64}}, 5, 2},
      {"SFSDCSST", sfsdcs, sfsdcsst, 774, {{"STDSOL", 770}}, 80, 0},
      {"SFSVAEST", sfsvae, sfsvaest, 901, {{"VAESOL", 897}}, 125, 0},
      {"VI177DST", vi177d, vi177dst, 37, {{"DES177", 33}}, 6, 0},
      {"VID173ST", vid173, vid173st, 33, {{"DES173", 29}}, 7, 0},
      {"YBD1FUST", ybd1fu, ybd1fust, 111, {{"VFACUV", 107}}, 14, 2},
      {"YBD2FXST", ybd2fx, ybd2fxst, 99, {{"VFACXYZ", 95}}, 12, 2},
  };
  return e;
}

TEST(RecordDictTables, EveryRecordOfEveryTableIsWellFormed) {
  for (const auto& e : entries()) {
    SCOPED_TRACE(e.routine);
    tablereader::WalkResult w = tablereader::walk(e.table);
    for (const auto& f : w.faults) ADD_FAILURE() << f;
    // The walk could pass without faults on a table that lost whole records, so the counts are
    // pinned as well.
    EXPECT_EQ(w.fields, e.fields);
    EXPECT_EQ(w.groups, e.groups);
  }
}

TEST(RecordDictTables, HeadRootsSizesAndIndexEntry) {
  for (const auto& e : entries()) {
    SCOPED_TRACE(e.routine);
    Reader r{e.table};
    uint32_t n = r.units();
    // Fatal, because the loop below indexes e.roots by the table's own root count and would run
    // past its end.
    ASSERT_EQ(r.roots(), e.roots.size());
    for (uint32_t i = 0; i < r.roots(); ++i) {
      // Root i takes two units, its name at 2 + 2i and its first unit and span at 3 + 2i; the
      // second root is thus at units 4 and 5.
      EXPECT_EQ(r.name(2 + 2 * i), e.roots[i].first);
      uint32_t span = r.hi(3 + 2 * i);
      if (e.sized) {
        EXPECT_EQ(span, e.roots[i].second) << e.roots[i].first;
      } else {
        EXPECT_LE(span, e.roots[i].second) << e.roots[i].first;
      }
    }
    if (e.sized) {
      EXPECT_EQ(n, e.units);
    } else {
      EXPECT_LE(n, e.units);
    }
    // The index entry follows the last unit directly: unit n holds the key, and unit n + 1 the way
    // back to the table.
    EXPECT_EQ(r.text(n, 8), e.routine);
    EXPECT_EQ(r.lo(n + 1), 0u);
    // The distance in bytes from the index entry back to the table's start, over 12 head words and
    // n units: for SF196XST with 76 units it is -(96 + 608) = -704.
    EXPECT_EQ(int32_t(r.hi(n + 1)), -int32_t(96 + 8 * n));
  }
}

TEST(RecordDictTables, TablesLieInCatalogueOrder) {
  // Each table, its index entry included, ends before the next begins.
  for (size_t i = 1; i < entries().size(); ++i) {
    const Entry& before = entries()[i - 1];
    SCOPED_TRACE(entries()[i].routine);
    // Unit 0 is word 12 of the table, and the index entry adds two words after the last unit, so
    // this points just past the entry.
    const uint64_t* end = before.table + 12 + Reader{before.table}.units() + 2;
    // Compared as integers, since the tables are separate arrays and C++ gives no order to
    // pointers into different ones. Equality is allowed: tables may touch.
    EXPECT_LE(reinterpret_cast<uintptr_t>(end), reinterpret_cast<uintptr_t>(entries()[i].table));
  }
}

const void* at_distance(const void* table, int64_t d) {
  // Solves table - base = d for the base. A negative d gives an address above the table, through
  // unsigned wraparound. The result need not point at any object and serves only as an address.
  return reinterpret_cast<const void*>(uintptr_t(reinterpret_cast<uintptr_t>(table) - d));
}

TEST(RecordDictLookup, EachRoutineFindsOnlyItsOwnTable) {
  // The keys are joined without separators, which works only because each routine name here has
  // exactly 8 characters.
  std::string keys;
  for (const auto& other : entries()) keys += other.routine;
  for (const auto& e : entries()) {
    SCOPED_TRACE(e.routine);
    int32_t n = int32_t(entries().size());
    // -7 is no expected answer, so an offset left unwritten cannot pass for a written 0.
    std::vector<int32_t> off(size_t(n), -7);
    EXPECT_EQ(e.lookup(&n, keys.data(), at_distance(e.table, 4096), off.data()), 0);
    for (size_t i = 0; i < off.size(); ++i)
      EXPECT_EQ(off[i], entries()[i].table == e.table ? 4096 : 0) << entries()[i].routine;
  }
}

TEST(RecordDictLookup, OffsetFromARealArrayLeadsToTheTableOrIsZero) {
  // An array of the executable may lie farther than 32 bits can say from
  // the library's data: the answer is then 0, never a truncated distance.
  static const uint64_t base[4] = {};
  int32_t n = 1, off = -7;
  EXPECT_EQ(pdiden(&n, "PDIDENST", base, &off), 0);
  // Both outcomes are accepted, because the distance between the two arrays depends on where the
  // program and the library are loaded.
  if (off != 0) {
    // The offset is widened as a signed number first, so that a negative one is sign-extended and
    // the unsigned sum wraps to the lower address.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(base) + uintptr_t(intptr_t(off)),
              reinterpret_cast<uintptr_t>(pdidenst));
  }
}


TEST(RecordDictLookup, KeysCountsAndDistances) {
  struct Case {
    const char* keys;  // 8 characters a key; more are never read
    int64_t distance;  // table minus base
    int32_t expect;
  };
  // 2^33 lies outside the 32-bit range with either sign, while the last two cases sit exactly on
  // its limits and must still be answered.
  const int64_t far = int64_t(1) << 33;
  const Case cases[] = {
      {"SF196XST", 1000, 1000},
      {"SF196XSTOVERLONG", 1000, 1000},
      {"SF196XST", -64, -64},
      {"sf196xst", 1000, 0},
      {"SF196X\0\0", 1000, 0},
      {"SFSDCSST", 1000, 0},
      {"SF196XST", far, 0},
      {"SF196XST", -far, 0},
      {"SF196XST", int64_t(INT32_MAX), INT32_MAX},
      {"SF196XST", int64_t(INT32_MIN), INT32_MIN},
  };
  for (const auto& c : cases) {
    // The explicit length keeps the trace at one key and copies the zero bytes of "SF196X\0\0",
    // where a plain C string would stop.
    SCOPED_TRACE(std::string(c.keys, 8) + " at " + std::to_string(c.distance));
    int32_t n = 1, off = -7;
    EXPECT_EQ(sf196x(&n, c.keys, at_distance(sf196xst, c.distance), &off), 0);
    EXPECT_EQ(off, c.expect);
  }
  // Several keys: every offset is written, matching or not.
  int32_t n = 3, off[4] = {-7, -7, -7, -7};
  // The repeated key must be answered twice, and the fourth element guards against a write beyond
  // the count of 3.
  EXPECT_EQ(fsprmo(&n, "LFM7STSTFSPRMOSTFSPRMOST", at_distance(fsprmost, 96), off), 0);
  EXPECT_EQ(off[0], 0);
  EXPECT_EQ(off[1], 96);
  EXPECT_EQ(off[2], 96);
  EXPECT_EQ(off[3], -7);
  // No key: nothing is written.
  for (int32_t none : {0, -1}) {
    int32_t o = -7;
    EXPECT_EQ(vid173(&none, "VID173ST", vid173st, &o), 0);
    EXPECT_EQ(o, -7);
  }
}

// Expression items of the relation at unit k, as (operator, operand kind, operand).
std::vector<std::vector<int64_t>> items(const Reader& r, uint32_t k) {
  // The record's length counts its own first unit, so the items are units k + 1 to k + len - 1; a
  // relation of length 3 has two items. The operand is read as signed to keep negative constants.
  std::vector<std::vector<int64_t>> out;
  for (uint32_t i = k + 1; i < k + uint32_t(r.len(k)); ++i)
    out.push_back({r.a(i), int64_t(r.lo(i) >> 16), int32_t(r.hi(i))});
  return out;
}

TEST(RecordDictContents, ImportedFacesTableUnitByUnit) {
  Reader r{sf196xst};
  EXPECT_EQ(r.name(2), "IMPOR196");
  EXPECT_EQ(r.lo(3), 4u);
  EXPECT_EQ(r.hi(3), 72u);
  EXPECT_EQ(r.kind(4), 0x0b);
  // The root's own extent, split over two bytes with the low one first. It covers the root's
  // records without its groups: 4 + 19 = 23, where PRIM begins.
  EXPECT_EQ(r.a(4) + 256 * r.b(4), 19);
  struct F { uint32_t unit; const char* name; int type; uint32_t parent; int flags; };
  const F fields[] = {{6, "NJREL", 4, 4, 0},     {10, "NJRVUS", 4, 4, 0}, {14, "NBFC", 4, 4, 0x10},
                      {18, "NUVER", 4, 4, 0},    {28, "NBFSURS", 4, 23, 0x10},
                      {36, "NBNUEL", 2, 23, 0x10}, {59, "NUELE", 4, 54, 0},
                      {68, "JREL_IMP", 4, 63, 0}, {72, "DJREL", 4, 63, 0}};
  for (const auto& f : fields) {
    SCOPED_TRACE(f.name);
    EXPECT_EQ(r.kind(f.unit), 0x04);
    EXPECT_EQ(r.len(f.unit), 3);
    EXPECT_EQ(r.name(f.unit + 1), f.name);
    EXPECT_EQ(r.b(f.unit), f.type);
    EXPECT_EQ(r.parent(f.unit), f.parent);
    EXPECT_EQ(r.flags(f.unit), f.flags);
    EXPECT_EQ(r.unit(f.unit + 2), 0x100u);  // no label, a default, no domain
    // A one-unit default record, with the value in its upper half. It makes a field without a
    // label 4 units long, hence NJREL at 6 and NJRVUS at 10.
    EXPECT_EQ(r.unit(f.unit + 3), 0x1d010001u);  // the integer 0
  }
  EXPECT_EQ(r.kind(22), 0x02);
  // A group is entered through a reference among its parent's records, which holds the group's
  // unit.
  EXPECT_EQ(r.hi(22), 23u);
  struct G { uint32_t unit; const char* name; uint32_t parent; uint32_t own; uint32_t count_field; };
  const G groups[] = {{23, "PRIM", 4, 31, 14}, {54, "CHEMIN", 23, 9, 36}, {63, "LIEN", 23, 13, 28}};
  for (const auto& g : groups) {
    SCOPED_TRACE(g.name);
    EXPECT_EQ(r.kind(g.unit), 0x0c);
    EXPECT_EQ(r.name(g.unit + 1), g.name);
    EXPECT_EQ(r.parent(g.unit), g.parent);
    EXPECT_EQ(r.flags(g.unit), 0x60);
    // Adding this extent to the group's unit gives the next group: 23 + 31 = 54, then 54 + 9 = 63,
    // and 63 + 13 = 76 is the end of the table.
    EXPECT_EQ(uint32_t(r.a(g.unit) + 256 * r.b(g.unit)), g.own);
    EXPECT_EQ(r.unit(g.unit + 2), (uint64_t(g.unit) << 32) | 0x14020001u);
    // The repeat count is taken from a field named by its unit: NBFC at 14 for PRIM. The fields
    // used this way carry flag 0x10 in the list above.
    EXPECT_EQ(r.unit(g.unit + 3), g.count_field);
    EXPECT_EQ(r.unit(g.unit + 4), (uint64_t(g.unit) << 32) | 0x1f010008u);
  }
  EXPECT_EQ(r.hi(52), 54u);
  EXPECT_EQ(r.hi(53), 63u);
}

TEST(RecordDictContents, RepeatedGroupRulesOfTheParameterBlocks) {
  Reader r{fsprmost};
  uint32_t bloc = r.find(0x0c, "BLOCPARA"), nubloc = r.find(0x05, "NUBLOC"),
           nparam = r.find(0x04, "NPARAM");
  // find gives 0 for a missing record, and unit 0 would send the reads below to the table's head.
  ASSERT_TRUE(bloc && nubloc && nparam);
  // One bit for each of the six trailing records checked below, from 0x01 for the start to 0x20
  // for the alignment.
  EXPECT_EQ(r.flags(bloc), 0x3f);
  EXPECT_EQ(r.flags(nparam), 0x03);  // operand of relations, changed by counts
  // Trailing records in order: start, step, end, increment, decrement, aligned.
  uint32_t k = bloc + 2;
  const int kinds[] = {0x15, 0x16, 0x17, 0x18, 0x19, 0x1f};
  std::vector<uint32_t> at;
  for (int kd : kinds) {
    EXPECT_EQ(r.kind(k), kd);
    EXPECT_EQ(r.parent(k), bloc);
    at.push_back(k);
    k += uint32_t(r.len(k));
  }
  using V = std::vector<std::vector<int64_t>>;
  EXPECT_EQ(items(r, at[0]), (V{{6, 6, nubloc}, {0, 0, 1}}));
  // An item's operator links it to the next item, and 0 closes the list: NUBLOC = NUBLOC + 1.
  EXPECT_EQ(items(r, at[1]), (V{{6, 6, nubloc}, {7, 6, nubloc}, {0, 0, 1}}));
  EXPECT_EQ(items(r, at[2]), (V{{5, 6, nubloc}, {0, 6, nparam}}));
  EXPECT_EQ(items(r, at[3]), (V{{6, 6, nparam}, {7, 6, nparam}, {0, 0, 1}}));
  EXPECT_EQ(items(r, at[4]), (V{{6, 6, nparam}, {8, 6, nparam}, {0, 0, 1}}));
  EXPECT_EQ(r.a(at[5]), 8);
  // The value groups lie in BLOCPARA and count with its own index fields.
  for (const char* g : {"VALR8", "VALI4"}) {
    uint32_t u = r.find(0x0c, g);
    ASSERT_NE(u, 0u) << g;
    EXPECT_EQ(r.parent(u), bloc) << g;
  }
  uint32_t valr8 = r.find(0x0c, "VALR8");
  // The end condition is reached by stepping over the two-unit group head, then the start and the
  // step by their own lengths.
  uint32_t end = valr8 + 2 + uint32_t(r.len(valr8 + 2)) + uint32_t(r.len(valr8 + 2 + r.len(valr8 + 2)));
  EXPECT_EQ(items(r, end), (V{{5, 6, r.find(0x05, "NUR8")}, {0, 6, r.find(0x04, "LONVALR8")}}));
  // Label and default of the version.
  uint32_t nuver = r.find(0x04, "NUVER");
  // The label's length without padding; the text itself fills whole 8-byte units, here 3 units for
  // 17 characters.
  EXPECT_EQ(r.a(nuver + 2), 17);
  EXPECT_EQ(r.kind(nuver + 3), 0x1c);
  EXPECT_EQ(r.text(nuver + 4, 24), "NUMERO DE VERSION       ");
  EXPECT_EQ(r.unit(nuver + 7), 0x1d010001u | (uint64_t(1) << 32));
}

TEST(RecordDictContents, PresenceConditionsDefaultsAndShortFields) {
  using V = std::vector<std::vector<int64_t>>;
  {
    Reader r{sfa003st};
    uint32_t be13 = r.find(0x0c, "BE13");
    uint32_t end = be13 + 2 + uint32_t(r.len(be13 + 2)) + uint32_t(r.len(be13 + 2 + r.len(be13 + 2)));
    ASSERT_EQ(r.kind(end), 0x17);
    EXPECT_EQ(items(r, end), (V{{3, 6, r.find(0x04, "ITYPE1")}, {20, 0, 1},
                                {3, 6, r.find(0x04, "ITYPE2")}, {20, 0, 3},
                                {6, 6, r.find(0x04, "ICONS")}, {20, 0, 0},
                                {5, 6, r.find(0x05, "L")}, {0, 0, 12}}));
  }
  {
    // Index starting past its end in KOVAIX; the second group has no rule.
    Reader r{ybd1fust};
    uint32_t kov = r.find(0x0c, "KOVAIX"), t = r.find(0x0c, "T6D181");
    EXPECT_EQ(r.flags(kov), 0x07);
    EXPECT_EQ(items(r, kov + 2), (V{{6, 6, r.find(0x05, "IC")}, {0, 0, 2}}));
    EXPECT_EQ(r.flags(t), 0);
    EXPECT_EQ(r.unit(r.find(0x04, "NUMDES") + 7) >> 32, 181u);
  }
  {
    // Real defaults are 8-byte reals, also on 4-byte real fields.
    Reader r{sf172xst};
    uint32_t f = r.find(0x04, "FLEISO");
    EXPECT_EQ(r.b(f), 5);
    EXPECT_EQ(r.unit(f + 2) >> 32 & 0xFFFFFF, 0x808080u);
    // The default comes after the label, so the label's length is added to find it.
    uint32_t def = f + 3 + uint32_t(r.len(f + 3));
    EXPECT_EQ(r.kind(def), 0x1d);
    // 2 marks a real default, whose value takes the following unit; integer defaults have 1 here
    // and keep the value in the same unit.
    EXPECT_EQ(r.a(def), 2);
    double v;
    // Copies the raw bytes, since reading a uint64_t through a double pointer would be undefined.
    // 0.5 is exact in binary, so plain equality is enough.
    std::memcpy(&v, &sf172xst[12 + def + 1], 8);
    EXPECT_EQ(v, 0.5);
  }
  {
    Reader r{vi177dst};
    uint32_t f = r.find(0x01, "VISUEDG");
    // A short field has two units only, and its label's length stands in the first one.
    EXPECT_EQ(r.a(f), 29);
    EXPECT_EQ(r.len(f), 2);
    EXPECT_EQ(r.kind(f + 2), 0x1c);
    EXPECT_EQ(r.text(f + 3, 32), "CODE VISU DES EDGES INTERNALS   ");
    Reader s{vid173st};
    uint32_t c = s.find(0x01, "CODHLR");
    EXPECT_EQ(s.a(c), 0);
    // With neither label nor default the field ends after its two units, and here that is also the
    // end of the table.
    EXPECT_EQ(c + 2, s.units());
  }
}

}  // namespace
