// Marks on the sub-volumes of a polyhedral solid's face records (two bits
// of each sub-volume's flag word) and the switch of a polyhedral solid
// between its two representations.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "kov/fail.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kov/polyblock.h"
#include "kovcdbentity.h"
#include "kovevaluation.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovmaths_tables.h"

namespace {

constexpr std::size_t kSvMarkByte = 4;   // the flag word: bytes 5 to 8 of the first unit
constexpr std::size_t kSvIdentByte = 8;  // identifier: first 16-bit value of the second unit
// Modes 15 and 14 are the bit numbers of these masks.
constexpr uint32_t kMark15 = 0x8000u, kMark14 = 0x4000u;
enum { kHandle = 0, kIndex = 1, kCapacity = 2, kUsed = 3, kKind = 4 };

const double* record_at(int32_t address) { return kov::shw::record(address); }

int32_t traced(int32_t* status, int32_t code, int32_t step, const char* name, int32_t length = 8) {
  // The diagnostic joins step and code: 186 in step 2 gives 2186.
  return kov::fail(status, code, code + 1000 * step, name, length);
}

// Applies the mode to a flag word; true when that is a change (mode 99
// always is, 15 and 14 only when their bit was clear).
bool apply_mode(uint32_t& word, int32_t mode) {
  // Mode 99 counts as a change even when both bits were clear, so the record is written back all
  // the same.
  if (mode == 99) {
    word &= ~(kMark15 | kMark14);
    return true;
  }
  const uint32_t bit = mode == 15 ? kMark15 : mode == 14 ? kMark14 : 0u;
  if (bit == 0u || (word & bit) != 0u) return false;
  word |= bit;
  return true;
}

}  // namespace

// Walks the face records with sofrsa, applies the mode to the sub-volumes that filter and
// identifiers select, and collects running numbers in rdesc, counted through the whole solid. A
// failure can leave earlier records already rewritten and a table taken, which the caller has to
// free.
int32_t sofrv0(const int32_t* element, const int32_t* filter, const int32_t* mode, const int32_t* identifiers,
               const int32_t* count, int32_t* rdesc, void* rbase, int32_t* status) {
  *status = 0;
  const int32_t parts = -1, two = 2;
  int32_t previous = 0, next = 0, end = 0, st = 0, running = 0;
  std::vector<double> copy;
  if (sofrsa(element, &parts, &previous, &next, &end, &st) != 0) return traced(status, st, 1, "SOFRV0; ");
  while (end == 0 && next != 0) {
    int32_t address = 0, length = 0;
    if (adres1(&next, &two, &address, &length) != 0 || length < 1) return traced(status, 186, 2, "SOFRV0; ");
    int32_t ns = 0, nsv = 0, nb = 0, ibar = 0;
    sofrlh(record_at(address), &ns, &nsv, &nb, &ibar);
    const bool selected = *filter == 0 || *filter == next;
    if (!selected) {
      // A record that is not selected still counts: after one with 3 sub-volumes the next starts
      // at 4.
      running += nsv;
    } else {
      // The bits are changed in a copy, which moddes writes back once for the record and only
      // after a change.
      copy.assign(record_at(address), record_at(address) + length);
      kov::pb::Block block(copy.data());
      bool record_changed = false;
      // The first sub-volume follows 3 units for each of ns and 5 more: ns = 4 puts it at unit 18.
      int32_t unit = 3 * ns + 6;
      for (int32_t s = 0; s < nsv; ++s) {
        ++running;
        const std::size_t at = kov::pb::unit_byte(unit);
        const int32_t svlength = block.sv_length(unit);
        // A length below 1 would not move the walk on, and an end past the record would lead
        // outside the copy. From unit 18, length 5 just fits a record of 22.
        if (svlength < 1 || unit + svlength - 1 > length) return traced(status, 186, 3, "SOFRV0; ");
        unit += svlength;
        // A count of 0 selects all sub-volumes and leaves identifiers unread; sombrp passes null
        // for it.
        if (*count > 0) {
          const int32_t id = block.i16(at + kSvIdentByte);
          if (std::find(identifiers, identifiers + *count, id) == identifiers + *count) continue;
        }
        uint32_t word = static_cast<uint32_t>(block.i32(at + kSvMarkByte));
        const bool change = apply_mode(word, *mode);
        block.set_i32(at + kSvMarkByte, static_cast<int32_t>(word));
        if (change) record_changed = true;
        if (record_changed) {
          // The result table of 4-byte integers grows by 20 entries when
          // full.
          if (rdesc[kUsed] >= rdesc[kCapacity]) {
            const int32_t need = rdesc[kUsed] + 1, extra = 19;
            if (rdesc[kHandle] == 0) rdesc[kKind] = 2;
            if (kov::is_true(soral2(rbase, rdesc, &need, &extra, &st))) return traced(status, 36, 7, "SOFRV0; ");
          }
          ++rdesc[kUsed];
          // Index and count both start at 1, hence the 2 taken off: index 1 and the first entry
          // give place 0.
          static_cast<int32_t*>(rbase)[rdesc[kIndex] + rdesc[kUsed] - 2] = running;
        }
      }
      const int32_t no = 0;
      int32_t written = 0;
      if (record_changed && moddes(&next, &two, &length, copy.data(), &no, &written, &st) != 0)
        return traced(status, st, 5, "SOFRV0; ");
      // A filter names a single record, so the walk ends with it.
      if (*filter != 0) break;
    }
    previous = next;
    if (sofrsa(element, &parts, &previous, &next, &end, &st) != 0) return traced(status, st, 6, "SOFRV0; ");
  }
  return 0;
}

int32_t sofrv2(const int32_t* item, const int32_t* mode) {
  if (*mode == 15) {
    const int32_t shape = 0;
    vemshp(item, &shape);
  } else if (*mode == 14) {
    const int32_t line = 3;
    vematl(item, &line);
  } else if (*mode == 99) {
    const int32_t shape = 255, line = 1;
    vemshp(item, &shape);
    vematl(item, &line);
  }
  return 0;
}

int32_t sofrv1(const int32_t* element, const int32_t*, const int32_t* mode, const int32_t* items,
               const int32_t* count, int32_t* status) {
  *status = 0;
  // The marked sub-volumes with the items around them, from the solid's
  // item numbering; each gets the mode's attributes.
  auto* base = static_cast<int32_t*>(static_cast<void*>(data));
  // The last value is the kind; sosvkg refuses a descriptor with another one.
  int32_t around[5] = {0, 0, 0, 0, 2}, st = 0;
  if (sosvkg(element, count, items, around, base, &st) != 0) {
    if (around[0] != 0) detes(&around[0]);
    return kov::fail(status, st, st, "SOFRV1; ");
  }
  for (int32_t k = 0; k < around[3]; ++k) {
    const int32_t item[4] = {*element, 0, base[around[1] - 1 + k], 0};
    sofrv2(item, mode);
  }
  if (around[0] != 0) detes(&around[0]);
  modrvi(element);
  return 0;
}

// Works in two passes: sofrv0 sets the bits and lists the running numbers, then sofrv1 takes that
// list and gives the sub-volumes and the items around them the mode's attributes.
int32_t sofrvi(const int32_t* element, const int32_t* mode, const int32_t* identifiers, const int32_t* count,
               int32_t* status) {
  *status = 0;
  // The marked sub-volumes in a table of its own, freed on every path.
  int32_t marked[5] = {0, 1, 0, 0, 2};
  const auto done = [&](int32_t code, int32_t step) {
    if (marked[kHandle] != 0) detes(&marked[kHandle]);
    return step == 0 ? 0 : traced(status, code, step, "SOFRVI  ");
  };
  const int32_t all = 0;
  int32_t st = 0;
  if (sofrv0(element, &all, mode, identifiers, count, marked, data, &st) != 0) return done(st, 1);
  const int32_t spare = 0, used = marked[kUsed];
  // With nothing marked the index may not point to a table, so the address of used takes its
  // place; the count of 0 keeps it from being read as a list.
  const int32_t* listed = used > 0 ? reinterpret_cast<const int32_t*>(data) + (marked[kIndex] - 1) : &used;
  if (sofrv1(element, &spare, mode, listed, &used, &st) != 0) return done(st, 2);
  return done(0, 0);
}

// Accepts modes 0 and 1 and solids of type 16 or 17. With apply nonzero the solid is saved, codes
// 12 and 11 are written and all its sub-volumes get mode 14; with apply zero only codes are
// written.
int32_t sombrp(const int32_t* element, const int32_t* mode, const int32_t* apply, int32_t* status) {
  *status = 0;
  if (*mode != 0 && *mode != 1) return traced(status, 405, 1, "SOMBRP;", 7);
  int32_t type = 0, subtype = 0;
  lectyp(element, &type, &subtype);
  if (type == 232) type = subtype;
  switch (type) {
    case 16: case 17: break;
    case 254: case 253: case 24: case 18: case 6: case 13: case 7: return traced(status, 407, 3, "SOMBRP;", 7);
    default: return traced(status, 408, 2, "SOMBRP;", 7);
  }
  int32_t version = 0, st = 0, saved = 0, words[3] = {0, 0, 0};
  if (solver(element, &version, &st) != 0) return traced(status, st, 4, "SOMBRP;", 7);
  solmo0(&saved, words);
  const int32_t yes = *mode == 1 ? 1 : 0, no = *mode == 0 ? 1 : 0;
  if (*apply != 0) {
    // The solid's own construction record (its placement), saved once.
    const int32_t one = 1, eleven = 11, twelve = 12, zero = 0, fourteen = 14;
    // The calls are chained so that the first failure stops the rest and st keeps its code.
    bool failed = csgsav(element, &zero, &one, &st) != 0 || csgecs(element, &twelve, &zero, &st) != 0 ||
                  csgecs(element, &eleven, &yes, &st) != 0;
    if (!failed) failed = sofrvi(element, &fourteen, nullptr, &zero, &st) != 0;
    const int32_t restore = 3;
    int32_t spare = 0, st2 = 0;
    // What solmo0 saved is put back after a failure too, with a status of its own so that st is
    // not overwritten.
    solmod(element, &restore, &saved, &spare, &st2);
    if (failed) return traced(status, st, 4, "SOMBRP;", 7);
    return 0;
  }
  const int32_t restore = 3;
  int32_t spare = 0;
  if (solmod(element, &restore, &saved, &spare, &st) != 0) return traced(status, st, 4, "SOMBRP;", 7);
  const int32_t ten = 10, eleven = 11, thirteen = 13, fourteen = 14;
  // Code 14 gets the opposite of the other three: mode 1 writes 1 to codes 11, 13 and 10 and 0 to
  // code 14.
  if (csgecs(element, &eleven, &yes, &st) != 0 || csgecs(element, &thirteen, &yes, &st) != 0 ||
      csgecs(element, &fourteen, &no, &st) != 0 || csgecs(element, &ten, &yes, &st) != 0)
    return traced(status, st, 4, "SOMBRP;", 7);
  return 0;
}
