// The items around listed sub-volumes of a polyhedral solid (the bars of a
// solid in faceted form, the curves of one in exact form), the curve pairs
// of a solid in exact form with their cache, and the declared blocks that
// hold such caches.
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
#include "kovlxsystem_tables.h"
#include "kovmaths_tables.h"
#include "kovtopology.h"

namespace {

enum { kHandle = 0, kIndex = 1, kCapacity = 2, kUsed = 3, kKind = 4 };
// The kind tells the size of an element: soldab takes 8 bytes for kPairs and 4 for any other kind.
constexpr int32_t kInts = 2, kPairs = 3;
constexpr int32_t kCurvePairBlock = 306;

const double* record_at(int32_t address) { return kov::shw::record(address); }

int32_t traced(int32_t* status, int32_t code, int32_t diagnostic, const char* name) {
  return kov::fail(status, code, diagnostic, name);
}

// Entry k (1-based) of a descriptor's table of 4-byte integers.
int32_t& entry(int32_t* base, const int32_t* desc, int32_t k) { return base[desc[kIndex] + k - 2]; }

// Appends a value to a descriptor's table of 4-byte integers, growing it
// by `step` entries when full. False when the table cannot grow.
bool append(int32_t* base, int32_t* desc, int32_t value, int32_t step) {
  // The request is for one entry more than used, with the step as spare room on top. The entry is
  // addressed only afterwards, since growth may change the index.
  if (desc[kUsed] >= desc[kCapacity]) {
    const int32_t need = desc[kUsed] + 1, extra = step;
    int32_t st = 0;
    if (kov::is_true(soral2(base, desc, &need, &extra, &st))) return false;
  }
  ++desc[kUsed];
  entry(base, desc, desc[kUsed]) = value;
  return true;
}

// The header of face record `record` of the walk: its address and counts.
struct RecordHead {
  int32_t address = 0, length = 0, nv = 0, nsv = 0, nb = 0, ibar = 0;
};

// False when the record cannot be found or is empty; the counts are then not read.
bool read_head(int32_t record, RecordHead* h) {
  const int32_t two = 2;
  if (adres1(&record, &two, &h->address, &h->length) != 0 || h->length < 1) return false;
  sofrlh(record_at(h->address), &h->nv, &h->nsv, &h->nb, &h->ibar);
  return true;
}

// Sorts a table of 4-byte integers and keeps one of each value in place.
bool sort_unique(int32_t* table, int32_t* count, int32_t* status) {
  if (*count < 2) return true;
  const int32_t one = 1;
  int32_t scratch = 0;
  sori4(table, &one, count, &one, &scratch);
  // tassi4 reads from a copy because it writes its result into the table itself. The count changes
  // only on success: 3, 5, 5, 8 becomes 3, 5, 8 with a count of 3.
  const std::vector<int32_t> sorted(table, table + *count);
  int32_t kept = 0;
  tassi4(sorted.data(), &one, count, &one, table, &kept, status);
  if (*status != 0) return false;
  *count = kept;
  return true;
}

}  // namespace

// Lists the given sub-volumes and the bars around them. Numbers run record by record, first the
// sub-volumes of a record and then its distinct bars, so both totals are carried along the walk.
// The items are sorted in place, which is why sosvkg passes a copy. What desc listed before is
// dropped.
int32_t sosvkp(const int32_t* element, const int32_t* count, int32_t* items, int32_t* desc, int32_t* base,
               int32_t* status) {
  *status = 0;
  const auto fail = [&](int32_t code, int32_t step) {
    // The result is 0 even on failure, and only the status tells of it. Code 27 in step 2 has the
    // diagnostic 20027.
    traced(status, code, code + 10000 * step, "SOSVKP ;");
    return 0;
  };
  desc[kUsed] = 0;
  desc[kKind] = kInts;
  const int32_t n = *count > 0 ? *count : 0;
  if (n >= 2) {
    const int32_t one = 1;
    int32_t scratch = 0;
    sori4(items, &one, &n, &one, &scratch);
  }
  const int32_t parts = -1;
  int32_t previous = 0, next = 0, end = 0, st = 0;
  // Sub-volumes before this record, and distinct bars before it.
  int32_t subvolumes = 0, bars = 0;
  for (int32_t k = 1;; ++k) {
    if (sofrsa(element, &parts, &previous, &next, &end, &st) != 0) return fail(st, 1);
    if (end != 0 || next == 0) break;
    RecordHead h;
    if (!read_head(next, &h)) return fail(27, 2);
    // Six integers for each bar and room for one more, the sentinel: nb = 4 gives 30.
    const int32_t capacity = 6 * ((h.nb > 0 ? h.nb : 0) + 1);
    std::vector<int32_t> records(static_cast<std::size_t>(capacity));
    int32_t listed = 0, distinct = 0;
    if (sorbon(element, &k, &capacity, &listed, records.data(), &st) != 0) return fail(st, 4);
    if (listed > 0) {
      // The sentinel after the listed records takes part in the reduction.
      int32_t with_sentinel = std::min(listed + 1, capacity / 6);
      sornco(records.data(), &with_sentinel, &distinct, &st);
      if (st != 0) return fail(st, 6);
    }
    // The most this record can add: each item with itself and all distinct bars. The sum is made
    // in 64 bits so that it cannot overflow before the limit is tested. As the room is taken
    // beforehand, the results of append below need no test.
    const int64_t room = static_cast<int64_t>(desc[kUsed]) + static_cast<int64_t>(distinct + 1) * n;
    if (room > 0x3fffffff) return fail(36, 5);
    if (room > desc[kCapacity]) {
      const int32_t need = static_cast<int32_t>(room), extra = 0;
      if (kov::is_true(soral2(base, desc, &need, &extra, &st))) return fail(36, 5);
    }
    for (int32_t i = 0; i < n; ++i) {
      const int32_t item = items[i];
      if (item <= subvolumes || item > subvolumes + h.nsv) continue;
      const int32_t local = item - subvolumes;
      // With 3 sub-volumes and 4 bars before this record, item 5 is listed as 5 + 4 = 9. If the
      // record has 2 sub-volumes, its first bar is 3 + 4 + 2 + 1 = 10.
      append(base, desc, item + bars, 0);
      for (int32_t j = 1; j <= distinct; ++j) {
        const int32_t* r = &records[6 * static_cast<std::size_t>(j - 1)];
        // The third and fifth values of a bar record are sub-volume numbers within the face
        // record, so they are compared with local and not with item.
        if (r[2] == local || r[4] == local) append(base, desc, subvolumes + bars + h.nsv + j, 0);
      }
    }
    subvolumes += h.nsv;
    bars += distinct;
    previous = next;
  }
  if (desc[kUsed] >= 2) {
    int32_t used = desc[kUsed];
    // A bar between two listed sub-volumes was added once for each; the reduction leaves it once.
    if (!sort_unique(&entry(base, desc, 1), &used, &st)) return fail(st, 7);
    desc[kUsed] = used;
  }
  return 0;
}

// Lists the given sub-volumes with the items around them, in the numbering of the form the solid
// is in. The descriptor must come with the kind for 4-byte integers. The exact form adds to what
// desc already lists, while the faceted form starts it afresh through sosvkp.
int32_t sosvkg(const int32_t* element, const int32_t* count, const int32_t* items, int32_t* desc, int32_t* base,
               int32_t* status) {
  *status = 0;
  const auto fail = [&](int32_t code, int32_t step) { return kov::fail(status, code, code + 1000 * step, "SOSVKG;", 7); };
  if (desc[kKind] != kInts) return fail(27, 1);
  const int32_t n = *count > 0 ? *count : 0;
  int32_t st = 0;
  if ((lvisvl(element) & 1) == 0) {
    // Faceted form: the bars of each face record around the sub-volumes.
    std::vector<int32_t> sorted(items, items + n);
    // sosvkp returns 0 in any case, so its status is what is tested.
    sosvkp(element, &n, sorted.data(), desc, base, &st);
    if (st != 0) return fail(st, 7);
    return 0;
  }
  for (int32_t i = 0; i < n; ++i)
    if (!append(base, desc, items[i], 20)) return fail(27, 2);
  // Exact form: the curves around the sub-volumes, numbered after every
  // sub-volume of the solid.
  const int32_t parts = -1;
  int32_t previous = 0, next = 0, end = 0, offset = 0;
  for (;;) {
    if (sofrsa(element, &parts, &previous, &next, &end, &st) != 0) return fail(st, 6);
    if (end != 0 || next == 0) break;
    RecordHead h;
    if (!read_head(next, &h)) return fail(27, 4);
    // After the walk offset is the number of sub-volumes in the solid, and the first curve gets
    // offset + 1.
    offset += h.nsv;
    previous = next;
  }
  int32_t pairs[5] = {0, 0, 0, 0, kPairs};
  if (solcrv(element, pairs, base, &st) != 0) {
    if (pairs[kHandle] != 0) detes(&pairs[kHandle]);
    return fail(st, 7);
  }
  // Pair k: (curve, sub-volume number) as two 4-byte halves of one 8-byte
  // element; consecutive pairs of one curve share its number.
  const int32_t* first = base + 2 * (static_cast<std::ptrdiff_t>(pairs[kIndex]) - 1);
  int32_t number = 0;
  bool failed = false;
  for (int32_t k = 0; k < pairs[kUsed] && !failed; ++k) {
    const int32_t curve = first[2 * k], item = first[2 * k + 1];
    // The curve number goes up before sub-volumes that are not asked for are skipped, or the later
    // curves would get wrong numbers. With offset 6 and the pairs (10, 1), (10, 2), (12, 2), item
    // 2 gives 7 and 8.
    if (k == 0 || curve != first[2 * (k - 1)]) ++number;
    if (std::find(items, items + n, item) == items + n) continue;
    const int32_t value = offset + number;
    bool listed = false;
    // A curve that touches more than one listed sub-volume goes in once.
    for (int32_t j = 1; j <= desc[kUsed] && !listed; ++j) listed = entry(base, desc, j) == value;
    if (!listed && !append(base, desc, value, 20)) failed = true;
  }
  if (pairs[kHandle] != 0) detes(&pairs[kHandle]);
  if (failed) return fail(27, 8);
  return 0;
}

// Reads (mode 1) or stores (mode 2) the table of a descriptor as a declared block under the
// element's identifier and a key. The result is always 0 and the status tells the outcome: 1 for
// another mode, 2 when adresb gives 4 to 6, 36 when the table cannot grow, 5 when storing fails.
int32_t soldab(const int32_t* element, const int32_t* mode, const int32_t* key, int32_t* desc, void* base,
               int32_t* status) {
  *status = 0;
  int32_t id = 0, st = 0;
  if (giurec(element, &id, &st) != 0) id = 0;
  const int32_t kind = desc[kKind];
  const int32_t size = kind == kPairs ? 8 : 4;
  if (*mode == 1) {
    int32_t address = 0, words = 0;
    if (adresb(&id, key, &address, &words, &st) != 0) {
      *status = st >= 4 && st <= 6 ? 2 : st;
      return 0;
    }
    const int64_t bytes = 8 * static_cast<int64_t>(words);
    // A block holds whole 8-byte words, so an odd number of 4-byte integers comes back with one
    // more: 5 integers are stored in 3 words and read as 6, the last one 0 from the cleared
    // scratch.
    const int32_t elements = static_cast<int32_t>(bytes / size);
    if (elements > desc[kCapacity]) {
      const int32_t extra = 0;
      if (kov::is_true(soral2(base, desc, &elements, &extra, &st))) {
        *status = 36;
        return 0;
      }
    }
    if (bytes > 0)
      std::memcpy(static_cast<unsigned char*>(base) + (static_cast<std::ptrdiff_t>(desc[kIndex]) - 1) * size,
                  decldm + 8 * (static_cast<std::ptrdiff_t>(address) - 1), static_cast<std::size_t>(bytes));
    desc[kUsed] = elements;
    return 0;
  }
  if (*mode == 2) {
    // A negative count is taken as an empty table.
    const int64_t bytes = static_cast<int64_t>(desc[kUsed] > 0 ? desc[kUsed] : 0) * size;
    std::vector<double> scratch(static_cast<std::size_t>((bytes + 7) / 8));
    if (bytes > 0)
      std::memcpy(scratch.data(),
                  static_cast<const unsigned char*>(base) + (static_cast<std::ptrdiff_t>(desc[kIndex]) - 1) * size,
                  static_cast<std::size_t>(bytes));
    const int32_t words = static_cast<int32_t>(scratch.size());
    int32_t address = 0;
    if (ajodtb(&id, key, &words, scratch.data(), &address, &st) != 0) *status = 5;
    return 0;
  }
  *status = 1;
  return 0;
}

// Fills desc with pairs of a curve and a sub-volume number, from the stored block if it can be
// read, otherwise by working them out and storing them. From soxini to soxdes failures go through
// leave, so that what was opened is closed. The table stays with the caller, also after a failure;
// sosvkg frees it.
int32_t solcrv(const int32_t* element, int32_t* desc, void* base, int32_t* status) {
  *status = 0;
  const auto fail = [&](int32_t code, int32_t step) { return traced(status, code, code + 1000 * step, "SOLCRV; "); };
  int32_t st = 0;
  desc[kKind] = kPairs;
  {
    const int32_t need = 250, extra = 0;
    if (kov::is_true(soral2(base, desc, &need, &extra, &st))) return fail(36, 7);
  }
  desc[kUsed] = 0;
  const int32_t read = 1, key = kCurvePairBlock;
  soldab(element, &read, &key, desc, base, &st);
  // Any other status, a block not found included, leads to working the pairs out anew, from an
  // empty table.
  if (st == 0) return 0;
  desc[kUsed] = 0;
  soxini(&st);
  const auto pair_at = [&](int32_t k) {
    return static_cast<int32_t*>(base) + 2 * (static_cast<std::ptrdiff_t>(desc[kIndex]) + k - 2);
  };
  const auto add = [&](int32_t curve, int32_t number) {
    if (desc[kUsed] >= desc[kCapacity]) {
      // The capacity doubles, 250 to 500 to 1000; from a capacity of 0 one more than used is asked
      // for.
      const int32_t need = 2 * desc[kCapacity] > desc[kUsed] ? 2 * desc[kCapacity] : desc[kUsed] + 1, extra = 0;
      if (kov::is_true(soral2(base, desc, &need, &extra, &st))) return false;
    }
    ++desc[kUsed];
    int32_t* p = pair_at(desc[kUsed]);
    p[0] = curve;
    p[1] = number;
    return true;
  };
  const auto leave = [&](int32_t code, int32_t step) {
    int32_t s = 0;
    // soxdes gets a status of its own; the code reported is the one that led here.
    soxdes(&s);
    return fail(code, step);
  };
  const int32_t parts = -1;
  int32_t previous = 0, next = 0, end = 0, running = 0;
  if (sofrsa(element, &parts, &previous, &next, &end, &st) != 0) return leave(st, 1);
  while (end == 0 && next != 0) {
    RecordHead h;
    if (!read_head(next, &h)) return leave(27, 2);
    const kov::pb::Block b(const_cast<double*>(record_at(h.address)));
    int32_t unit = b.first_subvolume_unit();
    for (int32_t s = 0; s < h.nsv; ++s) {
      ++running;
      const int32_t size = b.sv_length(unit), listed = b.sv_faces(unit);
      // The items start at the third unit, so a size below 2 is refused, as is an end past the
      // record.
      if (size < 2 || unit + size - 1 > h.length) return leave(186, 3);
      // Its items name parameters of the face record's element.
      std::vector<int32_t> faces;
      for (int32_t i = 0; i < listed; ++i) {
        // Two items share a unit: the one with i = 3 lies in unit + 3, at byte 4.
        const int32_t item = b.i32(kov::pb::unit_byte(unit + 2 + i / 2) + 4u * static_cast<std::size_t>(i % 2));
        const int32_t word = 0;
        int32_t face = 0;
        // An item that cannot be read or names no element is left out without an error.
        if (lecpar(&next, &item, &face, &word) == 0 && face != 0) faces.push_back(face);
      }
      // Moved on before a sub-volume without faces can skip the rest of the round.
      unit += size;
      if (faces.empty()) continue;
      // The items themselves, then the curves around them.
      int32_t around[5] = {0, 0, 0, 0, 0}, curves[5] = {0, 0, 0, 0, 0};
      const int32_t nf = static_cast<int32_t>(faces.size()), mode_items = 0, mode_curves = 1;
      auto* ints = static_cast<int32_t*>(base);
      // Two calls in a row: mode 0 gives the items of the faces, mode 1 the curves around these
      // items. Each result holds two integers an entry, the element first and its type second, and
      // is copied out before its table is freed.
      if (soxpa1(faces.data(), &nf, &mode_items, base, around, &st) != 0) {
        if (around[kHandle] != 0) detes(&around[kHandle]);
        return leave(st, 5);
      }
      std::vector<int32_t> found;
      for (int32_t k = 0; k < around[kUsed]; ++k) found.push_back(ints[around[kIndex] - 1 + 2 * k]);
      detes(&around[kHandle]);
      const int32_t nfound = static_cast<int32_t>(found.size());
      if (soxpa1(found.data(), &nfound, &mode_curves, base, curves, &st) != 0) {
        if (curves[kHandle] != 0) detes(&curves[kHandle]);
        return leave(st, 6);
      }
      std::vector<int32_t> edges;
      for (int32_t k = 0; k < curves[kUsed]; ++k) {
        const int32_t e = ints[curves[kIndex] - 1 + 2 * k], type = ints[curves[kIndex] + 2 * k];
        // Only types 2 and 3 are kept as curves.
        if (type == 2 || type == 3) edges.push_back(e);
      }
      detes(&curves[kHandle]);
      for (int32_t e : edges)
        if (!add(e, running)) return leave(36, 7);
    }
    previous = next;
    if (sofrsa(element, &parts, &previous, &next, &end, &st) != 0) return leave(st, 8);
  }
  soxdes(&st);
  if (desc[kUsed] >= 2) {
    const int32_t two = 2, one = 1;
    int32_t scratch[2] = {0, 0};
    // Ordered by the first value, which brings the pairs of one curve together; sosvkg counts
    // curves by the change from one pair to the next.
    sori4(pair_at(1), &two, &desc[kUsed], &one, scratch);
  }
  for (int32_t k = 1; k <= desc[kUsed]; ++k) {
    int32_t* p = pair_at(k);
    int32_t id = 0;
    // The stored pairs hold the identifier from giurec in place of the element, and an identifier
    // of 0 is a failure too. fail is enough here, since soxdes has already run.
    if (giurec(&p[0], &id, &st) != 0 || id == 0) return fail(27, 9);
    p[0] = id;
  }
  const int32_t store = 2;
  // The outcome is not tested: the pairs in desc hold without the block, and a later call that
  // finds none works them out again.
  soldab(element, &store, &key, desc, base, &st);
  *status = 0;
  return 0;
}
