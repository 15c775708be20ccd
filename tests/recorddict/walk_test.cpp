// The record walk refuses a malformed table: each case spoils one record of
// a sound table, and the walk must report a fault.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tablereader.h"
#include "wobgrpt.h"

namespace {

using tablereader::Reader;

// A copy of a table that a case may spoil.
struct Copy {
  std::vector<uint64_t> w;
  // Two words beyond the counted units come along, so name(at + 1) on the last unit still reads
  // inside the copy.
  explicit Copy(const uint64_t* t) : w(t, t + 12 + Reader{t}.units() + 2) {}
  Reader r() const { return Reader{w.data()}; }
  uint64_t& unit(uint32_t k) { return w[12 + k]; }
  // Byte 0 is the lowest, so in a record's first unit 2 is the length, 3 the kind and 7 the flags.
  void set_byte(uint32_t k, int i, int v) {
    unit(k) = (unit(k) & ~(uint64_t(0xFF) << (8 * i))) | uint64_t(uint8_t(v)) << (8 * i);
  }
  void set_hi(uint32_t k, uint32_t v) { unit(k) = (unit(k) & 0xFFFFFFFFu) | uint64_t(v) << 32; }
  void set_lo(uint32_t k, uint32_t v) { unit(k) = (unit(k) & ~uint64_t(0xFFFFFFFFu)) | v; }
  // Keeps the flag byte; p must stay below 2^24 or it would run into it.
  void set_parent(uint32_t k, uint32_t p) { set_hi(k, (unit(k) >> 32 & 0xFF000000u) | p); }
};

// The first item unit at or after `from` whose operand kind is `opd`.
uint32_t item_of_kind(const Reader& r, uint32_t from, int opd) {
  // The scan has no upper bound, so the table must hold such an item.
  for (uint32_t k = from;; ++k)
    if (int(r.lo(k) >> 16) == opd && r.kind(k) == 0) return k;
}

struct Spoil {
  const char* what;
  const uint64_t* table;
  // The Reader shows the untouched table, so lookups do not depend on edits already made to the
  // copy.
  std::function<void(Copy&, const Reader&)> spoil;
};

TEST(RecordWalk, EverySpoiledRecordIsReported) {
  // The sf196xst cases use fixed unit numbers and hold only for that table's layout; the others
  // look their records up by name.
  const Spoil cases[] = {
      {"record length", sf196xst, [](Copy& c, const Reader&) { c.set_byte(6, 2, 4); }},
      {"unit count in the head", sf196xst, [](Copy& c, const Reader&) { c.w[2] += uint64_t(1) << 32; }},
      {"last unit", sf196xst, [](Copy& c, const Reader&) { c.set_lo(1, 74); }},
      {"root span", sf196xst, [](Copy& c, const Reader&) { c.set_hi(3, 71); }},
      {"own part of the root", sf196xst, [](Copy& c, const Reader&) { c.set_byte(4, 0, 18); }},
      {"field's parent", sf196xst, [](Copy& c, const Reader&) { c.set_parent(59, 23); }},
      {"group's parent", sf196xst, [](Copy& c, const Reader&) { c.set_parent(54, 4); }},
      {"child-group reference", sf196xst, [](Copy& c, const Reader&) { c.set_hi(52, 63); }},
      {"unannounced occurrence count", sf196xst, [](Copy& c, const Reader&) { c.set_byte(23, 7, 0x20); }},
      {"occurrence-count field flag", sf196xst, [](Copy& c, const Reader&) { c.set_byte(14, 7, 0); }},
      {"count held in a group", sf196xst, [](Copy& c, const Reader&) { c.set_lo(26, 23); }},
      {"kind of a label", fsprmost,
       [](Copy& c, const Reader& r) { c.set_byte(r.find(0x04, "NUVER") + 3, 3, 0x1d); }},
      {"label length", fsprmost,
       [](Copy& c, const Reader& r) { c.set_byte(r.find(0x04, "NUVER") + 2, 0, 25); }},
      {"operand that is not a field", fsprmost,
       [](Copy& c, const Reader& r) {
         uint32_t g = r.find(0x0c, "BLOCPARA");
         // The relation follows the two-unit group record, so g + 3 is its first item. It now
         // names the group, which is not among the fields.
         c.set_hi(g + 3, g);
       }},
      {"relation subject", fsprmost,
       [](Copy& c, const Reader& r) { c.set_parent(r.find(0x0c, "BLOCPARA") + 2, 4); }},
      {"default of a real field", sf172xst,
       [](Copy& c, const Reader& r) {
         // The label follows the field's three units; stepping over it reaches the default, whose
         // byte A becomes 1 where a real type calls for 2.
         uint32_t f = r.find(0x04, "FLEISO");
         c.set_byte(f + 3 + uint32_t(r.len(f + 3)), 0, 1);
       }},
      {"scope of a kind-6 operand", s9s1sest,
       [](Copy& c, const Reader& r) {
         // EMPIL ends on LTYSYS of its own block; point it at a field of another block.
         uint32_t end = r.find(0x0c, "EMPIL") + 2;
         // The new operand is still a field, so it passes the existence check and holds() has to
         // turn it down.
         c.set_hi(end + 1, r.find(0x04, "LTYPLM"));
       }},
      {"parenthesised term", s9s1sest,
       [](Copy& c, const Reader& r) {
         uint32_t p = item_of_kind(r, r.find(0x0c, "ECHESYM") + 3, 17);
         // The inner list now closes one unit before the end items() is given, or the term reaches
         // out of its expression.
         c.set_hi(p, r.hi(p) + 1);
       }},
      {"descriptor item count", s9s1sest,
       [](Copy& c, const Reader& r) {
         // Three field units and the one-unit descriptor mark come before the descriptor.
         uint32_t d = r.find(0x04, "VALEUR") + 4;
         c.set_hi(d, r.hi(d) + 1);
       }},
      {"length link word", s9s1sest,
       [](Copy& c, const Reader& r) { c.set_hi(r.find(0x04, "TEXTE") + 4, 3); }},
      {"value domain not announced", s9s1sest,
       [](Copy& c, const Reader& r) { c.set_byte(r.find(0x04, "LTYSYS") + 2, 7, 0); }},
      {"free-standing reference", s9s2sest,
       [](Copy& c, const Reader& r) {
         uint32_t ref = r.find(0x03, "STDFRAME");
         // lo(3) is the unit of the first root block, of kind 0x0b where the reference needs 0x0c.
         c.set_hi(ref + 2, r.lo(3));
       }},
      {"free-standing group given a parent", s9s2sest,
       [](Copy& c, const Reader& r) { c.set_parent(r.find(0x0c, "STDFRAME"), 4); }},
  };
  for (const Spoil& s : cases) {
    SCOPED_TRACE(s.what);
    // The table must pass before the edit, so that a later fault can only stem from the edit. A
    // failure here ends the whole test, while the EXPECT below lets the remaining cases run.
    ASSERT_TRUE(tablereader::walk(s.table).faults.empty());
    Copy c(s.table);
    s.spoil(c, Reader{s.table});
    EXPECT_FALSE(tablereader::walk(c.w.data()).faults.empty());
  }
}

}  // namespace
