// Face pairs (selector, join number) translated through the join records
// (p1, f1, p2, f2) of a history level: each pair followed along its chain
// of joins, or mapped one step to every face it continues as.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "history_tables.h"
#include "kovevaluation.h"
#include "kovsolidtree.h"
#include "node_records.h"
#include "operand_items.h"

namespace {

using kov::hist::fail_at;
using kov::hist::kCapacity;
using kov::hist::kCount;
using kov::hist::kHandle;
using kov::hist::kIndex;
using kov::hist::kKind;

// Tables that receive pairs are tested for this kind before anything is written to them.
constexpr int32_t kPairKind = 3;  // face pairs: 8-byte elements

// The join record r (from 0) starts at (p1, f1).
bool starts_at(const int32_t* joins, int32_t r, int32_t p, int32_t f) {
  // Four words to a record: record 2 occupies words 8 to 11, its start in 8 and 9 and its
  // continuation in 10 and 11.
  return joins[4 * r] == p && joins[4 * r + 1] == f;
}

// Room for `more` face pairs behind those in the result list.
bool room(void* base, int32_t* d, int64_t more) {
  // Summed in 64 bits, so a large request is caught by the limit below instead of wrapping round.
  // A negative request counts as 0.
  const int64_t needed = static_cast<int64_t>(d[kCount]) + (more > 0 ? more : 0);
  if (needed > 0x3fffffff) return false;
  return kov::hist::grow(base, d, static_cast<int32_t>(needed), 0);
}

void append(void* base, int32_t* d, int32_t p, int32_t f) {
  // Elements count from 1, hence the increment before the write. Capacity is not tested here: the
  // caller must have reserved it with room.
  kov::hist::put8(base, d[kIndex], ++d[kCount], p, f);
}

}  // namespace

// Follows each pair to the end of its chain and appends only pairs that moved, so the results can
// be fewer than the pairs given. With joins (1,5,2,7) and (2,7,4,3), the pair (1,5) gives (4,3).
int32_t sijl22(const int32_t* joins, const int32_t* njoins, const int32_t* pairs, const int32_t* npairs, void* base,
               int32_t* d, int32_t* status) {
  *status = 0;
  const char* name = "SIJL22 ;";
  if (d[kKind] != kPairKind) return fail_at(status, 27, 1, name);
  // A pair adds one result at most, so npairs places are enough.
  if (!room(base, d, *npairs)) return fail_at(status, 36, 1, name);
  for (int32_t k = 0; k < *npairs; ++k) {
    int32_t p = pairs[2 * k], f = pairs[2 * k + 1];
    // Joins lead to later nodes, so a chain takes at most one step per
    // record; a longer one runs round a cycle and is refused.
    int32_t steps = 0;
    // After each move the search restarts at record 0, so the records may stand in any order.
    // Where several start at the same face, the first is taken.
    for (bool moved = true; moved;) {
      moved = false;
      for (int32_t r = 0; r < *njoins; ++r)
        if (starts_at(joins, r, p, f)) {
          // With two records, a third step can only come from a cycle and gives 27.
          if (++steps > *njoins) return fail_at(status, 27, 2, name);
          p = joins[4 * r + 2];
          f = joins[4 * r + 3];
          moved = true;
          break;
        }
    }
    // A pair that did not move adds nothing; sijlo2 reads the unchanged count as a face no join
    // continues.
    if (p != pairs[2 * k] || f != pairs[2 * k + 1]) append(base, d, p, f);
  }
  return 0;
}

// Takes one step only, but along every matching record. With joins (1,5,2,7) and (1,5,3,4), the
// pair (1,5) gives both (2,7) and (3,4).
int32_t sijl23(const int32_t* joins, const int32_t* njoins, const int32_t* pairs, const int32_t* npairs, void* base,
               int32_t* d, int32_t* status) {
  *status = 0;
  const char* name = "SIJL23 ;";
  if (d[kKind] != kPairKind) return fail_at(status, 27, 1, name);
  // Reserves for the extreme case of every record matching every pair; the product is formed in 64
  // bits so that room can refuse it.
  if (!room(base, d, static_cast<int64_t>(*njoins) * *npairs)) return fail_at(status, 36, 1, name);
  for (int32_t k = 0; k < *npairs; ++k)
    for (int32_t r = 0; r < *njoins; ++r)
      if (starts_at(joins, r, pairs[2 * k], pairs[2 * k + 1])) append(base, d, joins[4 * r + 2], joins[4 * r + 3]);
  return 0;
}

// ---- The join records of a history level and the translation of face
// pairs through them.

namespace {

namespace h = kov::hist;
namespace oi = kov::ev::items;

constexpr int32_t kJoinKind = -16;  // join records: 16-byte elements
// Values compared with what node_kind returns. soulot repeats them as plain numbers in its own
// list, so a change here must be made there too.
constexpr int32_t kFillet = 26, kDraft = 28, kChamfer = 30, kShell = 32, kSplit = 36, kThickness = 40,
                  kTransform = 44;

// Writes the four words in the order joins_of reads them. Like append, it relies on space reserved
// beforehand, here by join_room.
void put_join(void* base, int32_t* d, int32_t p1, int32_t f1, int32_t p2, int32_t f2) {
  unsigned char* r = h::at(base, d[kIndex], ++d[kCount], 16);
  kov::store<int32_t>(r, 0, p1);
  kov::store<int32_t>(r, 4, f1);
  kov::store<int32_t>(r, 8, p2);
  kov::store<int32_t>(r, 12, f2);
}

// The join records of a table as one array of (p1, f1, p2, f2).
std::vector<int32_t> joins_of(void* base, const int32_t* d) {
  // A copy in plain memory: records added to the table afterwards do not show in it.
  std::vector<int32_t> out;
  for (int32_t k = 1; k <= d[kCount]; ++k) {
    const unsigned char* r = h::at(base, d[kIndex], k, 16);
    for (int32_t w = 0; w < 4; ++w) out.push_back(kov::load<int32_t>(r, 4u * static_cast<unsigned>(w)));
  }
  return out;
}

// Flattens the table so that pair k, counted from 1, stands at 2 * (k - 1) and the word after it.
std::vector<int32_t> pairs_of(void* base, const int32_t* d) {
  std::vector<int32_t> out;
  for (int32_t k = 1; k <= d[kCount]; ++k) {
    out.push_back(h::get8(base, d[kIndex], k, 1));
    out.push_back(h::get8(base, d[kIndex], k, 2));
  }
  return out;
}

// The status of giucnz is dropped; callers that report the failure use their own code, 27.
bool element_of(const int32_t* id, int32_t* element) {
  int32_t st = 0;
  return giucnz(id, element, &st) == 0;
}

// Room for `more` join records behind those of the table, with 100 spare.
bool join_room(void* base, int32_t* d, int64_t more) {
  const int64_t needed = static_cast<int64_t>(d[kCount]) + (more > 0 ? more : 0);
  if (needed > 0x3fffffff) return false;
  // Growth is skipped when the space is already there. With 40 records and 10 more asked, a
  // capacity of 60 is kept, while 45 leads to growth for 50 plus the spare. A handle of 0 means no
  // storage yet, so it goes to grow whatever the capacity says.
  if (needed <= d[kCapacity] && d[kHandle] != 0) return true;
  return h::grow(base, d, static_cast<int32_t>(needed), 100);
}

}  // namespace

// Shifts the join numbers of the pairs in place, by an amount w found for each pair's son of the
// solid. Mode 1 and the other modes are inverse shifts, which lets translate go to the node's
// numbering and back.
int32_t sijlo5(const int32_t* mode, const int32_t* solid, void* path_base, void* same_base, int32_t* path_desc,
               int32_t* pairs, const int32_t* npairs, int32_t* status) {
  *status = 0;
  const char* name = "SIJLO5 ;";
  int32_t element = 0, st = 0;
  if (giucnz(solid, &element, &st) != 0) return fail_at(status, st != 0 ? st : 27, 1, name);
  // The path table is built only while the descriptor has no handle and is reused after that, so a
  // descriptor must stay with the solid it was first used for.
  if (path_desc[kov::hist::kHandle] == 0 &&
      sovarb(&element, path_base, static_cast<int16_t*>(same_base), path_desc, &st) != 0)
    return fail_at(status, st != 0 ? st : 27, 2, name);
  const void* table = kov::hist::at(path_base, path_desc[kIndex] + 1, 1, 8);
  for (int32_t k = 0; k < *npairs; ++k) {
    int32_t stack = 0, son = 0, son_id = 0;
    auto failed = [&](int32_t code, int32_t step) {
      kov::hist::drop(&stack);
      return fail_at(status, code, step, name);
    };
    // The stack given to socrat is the solid followed by the son the selector names. It is made
    // anew for each pair, and failed drops it on the early exits.
    if (!kov::hist::push(&stack, *solid)) return failed(344, 3);
    if (csgca1(&element, &pairs[2 * k], &son, &st) != 0 || son == 0) return failed(st != 0 ? st : 27, 4);
    if (giurec(&son, &son_id, &st) != 0) return failed(st, 5);
    if (!kov::hist::push(&stack, son_id)) return failed(344, 6);
    int32_t w = 0;
    if (socrat(&stack, table, table, &w, &st) != 0) return failed(st, 10);
    if (finpil(&stack) != 0) return fail_at(status, 344, 11, name);
    // With w = 5 a join number 9 becomes 6 in mode 1, and 6 becomes 9 again in the other
    // direction.
    pairs[2 * k + 1] += *mode == 1 ? 2 - w : w - 2;
  }
  return 0;
}

// Follows chains as sijl22 does, but stops as soon as socssv lists something for the face in the
// sub-solid, even where further joins lead on.
int32_t sijl24(const int32_t* mode, const int32_t* sub_solid, void* path_base, void* same_base, int32_t* path_desc,
               const int32_t* joins, const int32_t* njoins, const int32_t* pairs, const int32_t* npairs, void* base,
               int32_t* d, int32_t* status) {
  *status = 0;
  const char* name = "SIJL24 ;";
  int32_t element = 0;
  if (!element_of(sub_solid, &element)) return fail_at(status, 27, 1, name);
  if (d[kKind] != kPairKind) return fail_at(status, 27, 2, name);
  if (!room(base, d, *npairs)) return fail_at(status, 36, 2, name);
  int32_t ordinals[5] = {0, 0, 0, 0, 2}, values[5] = {0, 0, 0, 0, 2};
  // Releases both work tables on every exit after this point; step 0 stands for success.
  auto done = [&](int32_t code, int32_t step) {
    kov::hist::release(ordinals);
    kov::hist::release(values);
    return step == 0 ? 0 : fail_at(status, code, step, name);
  };
  for (int32_t k = 0; k < *npairs; ++k) {
    int32_t p = pairs[2 * k], f = pairs[2 * k + 1];
    // Two versions of the face are kept. p and f stay in the numbering of the join records, which
    // the next search needs; shown is what is tested in the sub-solid and appended, and in mode 3
    // its join number has been shifted.
    int32_t shown[2] = {p, f};
    // Joins lead to later nodes: a chain longer than the records runs
    // round a cycle.
    for (int32_t steps = 0;; ++steps) {
      // All matches are counted, not just the first, so that two records starting at the same face
      // are noticed. Results appended for earlier pairs remain, and the status stays 0.
      int32_t match = -1, matches = 0;
      for (int32_t r = 0; r < *njoins; ++r)
        if (starts_at(joins, r, p, f) && matches++ == 0) match = r;
      // An ambiguous join leaves this pair and the rest untranslated.
      if (matches > 1) return done(0, 0);
      if (matches == 0) break;
      if (steps >= *njoins) return done(27, 5);
      p = joins[4 * match + 2];
      f = joins[4 * match + 3];
      shown[0] = p;
      shown[1] = f;
      int32_t st = 0;
      const int32_t back = 2, one = 1;
      if (*mode == 3 && sijlo5(&back, sub_solid, path_base, same_base, path_desc, shown, &one, &st) != 0)
        return done(st, 3);
      // The tables serve every step, so their counts are cleared first; otherwise an ordinal from
      // an earlier step could end this chain.
      ordinals[kCount] = values[kCount] = 0;
      if (socssv(&element, &shown[0], &shown[1], ordinals, data, values, data, &st) != 0) return done(st, 4);
      if (ordinals[kCount] > 0) break;
    }
    // If no record matched, shown is still the pair given and nothing is added.
    if (shown[0] != pairs[2 * k] || shown[1] != pairs[2 * k + 1]) append(base, d, shown[0], shown[1]);
  }
  return done(0, 0);
}

// Follows one pair through the joins and, only if that adds nothing, through one fillet step and
// then the joins again.
int32_t sijlo2(const int32_t* mode, const int32_t* sub_solid, void* path_base, void* same_base, int32_t* path_desc,
               const int32_t* joins, const int32_t* njoins, const int32_t* fillets, const int32_t* nfillets,
               const int32_t* pair, void* base, int32_t* d, int32_t* status) {
  *status = 0;
  const char* name = "SIJLO2;";
  // Modes 3 and 4 look the faces up in a sub-solid and go through sijl24; the others use sijl22,
  // which needs no path table.
  const bool sub = *mode == 3 || *mode == 4;
  const int32_t one = 1;
  auto follow = [&](const int32_t* p, const int32_t* n, int32_t* st) {
    return sub ? sijl24(mode, sub_solid, path_base, same_base, path_desc, joins, njoins, p, n, base, d, st)
               : sijl22(joins, njoins, p, n, base, d, st);
  };
  const int32_t before = d[kCount];
  int32_t st = 0;
  if (follow(pair, &one, &st) != 0) return fail_at(status, st, 1, name);
  // A face that no join continues may still continue through a fillet.
  // The test is on this pair's own results, not on the whole list: the
  // list is shared by the pairs of one translation, and a pair's
  // translation must not depend on whether the pairs before it found one.
  if (d[kCount] != before || *nfillets <= 0) return 0;
  int32_t step[5] = {0, 1, 0, 0, kPairKind};
  if (sijl23(fillets, nfillets, pair, &one, base, step, &st) != 0) {
    kov::hist::release(step);
    return fail_at(status, st, 2, name);
  }
  // Copied out first, so the temporary table can be released before follow appends to the result
  // list.
  const std::vector<int32_t> through = pairs_of(base, step);
  kov::hist::release(step);
  if (through.empty()) return 0;
  const int32_t n = static_cast<int32_t>(through.size() / 2);
  // follow records only pairs that move, so a face reached through a fillet enters the list once a
  // join carries it further.
  if (follow(through.data(), &n, &st) != 0) return fail_at(status, st, sub ? 1 : 3, name);
  return 0;
}

// Appends the listed nodes of the solid to two tables in step: element k of one is a node's id,
// element k of the other its position among the sons.
int32_t soulot(const int32_t* mode, const int32_t* solid, void* node_base, int32_t* node_desc, void* position_base,
               int32_t* position_desc, int32_t* status) {
  *status = 0;
  const char* name = "SOULOT; ";
  int32_t element = 0;
  if (!element_of(solid, &element)) return fail_at(status, 27, 1, name);
  int32_t parameters = 0;
  lecnpa(&element, &parameters);
  // Each parameter yields one entry at most, so the parameter count bounds the growth of both
  // tables.
  if (!kov::hist::grow(node_base, node_desc, node_desc[kCount] + parameters, 0)) return fail_at(status, 36, 2, name);
  if (!kov::hist::grow(position_base, position_desc, position_desc[kCount] + parameters, 0))
    return fail_at(status, 36, 3, name);
  int32_t cursor = 0, next = 0, code = 0, son = 0, position = 0;
  while (lecpsu(&element, &cursor, &next, &code, &son) == 0) {
    cursor = next;
    if (code != 6 && code != 8) continue;
    // Counted before the filter below, so a position is the son's place among all sons of code 6
    // or 8. If the first son is not listed and the second is, the second is stored with position
    // 2.
    ++position;
    const int32_t kind = kov::ev::node_kind(&son);
    if (kind < 0) return fail_at(status, 27, 4, name);
    const bool listed = kind == 26 || kind == 28 || kind == 30 || kind == 32 || kind == 36 || kind == 38 ||
                        kind == 40 || kind == 42 || kind == 44 || kind == 48;
    // Sons of code 8 are listed only in mode 2; sijlo1 passes 1 and so gets those of code 6 alone.
    if (!listed || (code == 8 && *mode != 2)) continue;
    int32_t id = 0, st = 0;
    if (giurec(&son, &id, &st) != 0) return fail_at(status, st, 5, name);
    kov::hist::put4(node_base, node_desc[kIndex], ++node_desc[kCount], id);
    kov::hist::put4(position_base, position_desc[kIndex], ++position_desc[kCount], position);
  }
  return 0;
}

// Turns a face's point path into a pair: the selector is the node's number in the solid, the join
// number comes from soljrf with the path's first two references.
int32_t soptij(const int32_t* element, int32_t* selector, int32_t* join, int32_t* status) {
  *status = 0;
  *selector = *join = 0;
  const char* name = "SOPTIJ;";
  int32_t id = 0, st = 0;
  if (giurec(element, &id, &st) != 0) return fail_at(status, st != 0 ? st : 27, 1, name);
  int32_t entries = 0, refs = 0, kind = 0;
  const int32_t zero = 0;
  if (solepa(&id, &zero, &entries, &refs, &kind, &st) != 0) return fail_at(status, st, 2, name);
  auto done = [&](int32_t code, int32_t step) {
    kov::hist::drop(&entries);
    kov::hist::drop(&refs);
    return step == 0 ? 0 : fail_at(status, code, step, name);
  };
  if (kind != -5) return done(27, 3);
  int32_t count = 0;
  if (!kov::hist::stack_count(entries, &count)) return done(36, 4);
  int32_t solid = 0, node = 0;
  // Takes the first entry of type 17 and the first of type 255 in whichever order they stand, and
  // stops once it has both.
  for (int32_t k = 1; k <= count && (solid == 0 || node == 0); ++k) {
    int32_t value = 0, e = 0, type = 0, subtype = 0;
    if (lecpil(&entries, &k, &value) != 0) return done(36, 5);
    if (giucnz(&value, &e, &st) != 0) return done(st, 6);
    lectyp(&e, &type, &subtype);
    if (type == 17 && solid == 0) solid = e;
    if (type == 255 && node == 0) node = e;
  }
  // A path without its solid or node names no face of a level: the step
  // is reported with the status as it stands.
  if (solid == 0 || node == 0) return done(0, 12);
  int32_t code = 0;
  // The selector is written at this point, so it may be set even when a later step fails; callers
  // must go by the status or result.
  if (lecnu2(&solid, &node, &code, selector) != 0) return done(27, 7);
  if (refs == 0) return done(27, 8);
  int32_t reference = 0, index = 0;
  const int32_t one = 1, two = 2;
  if (lecpil(&refs, &one, &reference) != 0) return done(36, 9);
  if (lecpil(&refs, &two, &index) != 0) return done(36, 10);
  soljrf(&node, &reference, &index, join, &st);
  if (st != 0) return done(st, 11);
  return done(0, 0);
}

namespace {

// What sijlo3 and sijlo4 share: the checks of both tables, their growth,
// the choice of the items read and where they go.
struct Level {
  int32_t kind;
  bool draft;
  void* jbase;
  int32_t* jd;
  void* fbase;
  int32_t* fd;
  bool fillet() const { return kind == kFillet; }
  // Shells and chamfers give no item joins, and fillets give them only when draft is set. The pair
  // entries are read for every kind.
  bool reads_items() const { return !(kind == kShell || kind == kChamfer || (fillet() && !draft)); }
  // Codes 2, 3 and 10 are always taken. Code 4 needs an operand and a node that is not a split:
  // with operand 3 it is taken for kind 40 but not for kind 36.
  bool taken(int32_t item, int32_t operand) const {
    return item == 2 || item == 3 || item == 10 || (item == 4 && operand != 0 && kind != kSplit);
  }
  void item_join(int32_t p1, int32_t f1, int32_t p2, int32_t f2) const {
    // Item joins of a fillet go to their own table, which sijlo2 consults only when the ordinary
    // joins lead nowhere. Since reads_items shuts out fillets without a draft, this happens only
    // with draft set.
    if (fillet()) {
      put_join(fbase, fd, p1, f1, p2, f2);
    } else {
      put_join(jbase, jd, p1, f1, p2, f2);
    }
  }
  // 0, or the failing step: a table of another kind, or no room.
  int32_t prepare(int32_t a, int32_t b, int32_t kind_step, int32_t fillet_kind_step, int32_t room_step,
                  int32_t fillet_room_step, int32_t* code) const {
    *code = 27;
    if (jd[kKind] != kJoinKind) return kind_step;
    // The fillet table can be written only when draft is set, so its kind is tested only then.
    if (draft && fd[kKind] != kJoinKind) return fillet_kind_step;
    *code = 36;
    // The two loops of node_joins together write b records at most, one per entry, so a + b is
    // enough; the fillet table receives item joins only and needs no more than b.
    if (!join_room(jbase, jd, static_cast<int64_t>(a) + b)) return room_step;
    if (fillet() && draft && !join_room(fbase, fd, b)) return fillet_room_step;
    return 0;
  }
};

// Node position and join number of the face that parameter `k` of the
// node (a point path) designates.
int32_t path_face(const int32_t* node, int32_t k, int32_t* p, int32_t* f, int32_t* status) {
  int32_t path = 0, st = 0;
  if (lecpa2(node, &k, &path) != 0) return kov::fail_quietly(status, 27);
  // soptij can fail with a clear status, when the path lacks its solid or node; 27 is put in its
  // place so that the caller sees a code.
  if (soptij(&path, p, f, &st) != 0) return kov::fail_quietly(status, st != 0 ? st : 27);
  return 0;
}

}  // namespace

namespace {

// The joins of one operation node from its word entries (format 0) or
// its packed items; the steps of the table checks differ between the two.
int32_t node_joins(bool packed, const int32_t* node, double* record, const int32_t* length, const int32_t* position,
                   const int32_t* draft, void* jbase, int32_t* jd, void* fbase, int32_t* fd, int32_t* status) {
  *status = 0;
  const char* name = packed ? "SIJLO4;" : "SIJLO3;";
  const Level level{kov::ev::node_kind(node), *draft != 0, jbase, jd, fbase, fd};
  const oi::Items items(record, *length);
  // The last a of the b entries are pairs, the ones before them items. With 7 entries and 2 pairs,
  // items are 1 to 5 and pairs 6 and 7. Clamping a to b keeps the first pair index from falling
  // below 1.
  const int32_t b = std::max(0, items.count()), a = std::min(b, std::max(0, items.pairs()));
  int32_t code = 0;
  // The same checks are made for both formats; only the step numbers reported for them differ.
  const int32_t step = packed ? level.prepare(a, b, 1, 6, 2, 7, &code) : level.prepare(a, b, 1, 3, 2, 4, &code);
  if (step != 0) return fail_at(status, code, step, name);
  int32_t st = 0;
  if (level.reads_items())
    for (int32_t k = 1; k <= b - a; ++k) {
      if (!packed) {
        // Only the node's own number gets the 2 added; the operand's is used as it stands. Entry
        // (2, 5, 1, 9) in a node at position 4 gives the join (1, 9, 4, 7).
        if (level.taken(items.entry(k, 0), items.entry(k, 2)))
          level.item_join(items.entry(k, 2), items.entry(k, 3), *position, items.entry(k, 1) + 2);
        continue;
      }
      // A packed item names its operand face by a point path among the
      // node's parameters.
      const int32_t operand = items.operand(k);
      if (!level.taken(items.kind(k), operand) || operand <= 0) continue;
      int32_t p = 0, f = 0;
      if (path_face(node, operand, &p, &f, &st) != 0) return fail_at(status, st, 3, name);
      // Here both numbers get the 2 added, the operand's as well, because path_face returns it
      // without.
      level.item_join(p, f + 2, *position, items.link(k) + 2);
    }
  for (int32_t k = b - a + 1; k <= b; ++k) {
    if (!packed) {
      const int32_t g1 = items.entry(k, 0), g2 = items.entry(k, 1), g3 = items.entry(k, 2), g4 = items.entry(k, 3);
      // The join runs from the second face of the entry to the first. An entry naming one face
      // twice is skipped: as a join it would lead back to itself, and a chain reaching it would
      // count as a cycle.
      if (g1 != g3 || g2 != g4) put_join(jbase, jd, g3, g4, g1, g2);
      continue;
    }
    const int32_t g1 = items.link(k), g2 = items.operand(k);
    // Equal parameters would give a join from a face to itself, and numbers below 1 name no
    // parameter.
    if (g1 == g2 || g1 <= 0 || g2 <= 0) continue;
    int32_t p1 = 0, f1 = 0, p2 = 0, f2 = 0;
    if (path_face(node, g1, &p1, &f1, &st) != 0) return fail_at(status, st, 4, name);
    if (path_face(node, g2, &p2, &f2, &st) != 0) return fail_at(status, st, 5, name);
    put_join(jbase, jd, p2, f2 + 2, p1, f1 + 2);
  }
  return 0;
}

}  // namespace

// Reads the record as word entries, so it is meant for format 0; sijlo1 makes that choice before
// calling.
int32_t sijlo3(const int32_t* node, double* record, const int32_t* length, const int32_t* position,
               const int32_t* draft, void* jbase, int32_t* jd, void* fbase, int32_t* fd, int32_t* status) {
  return node_joins(false, node, record, length, position, draft, jbase, jd, fbase, fd, status);
}

int32_t sijlo4(const int32_t* node, double* record, const int32_t* length, const int32_t* position,
               const int32_t* draft, void* jbase, int32_t* jd, void* fbase, int32_t* fd, int32_t* status) {
  return node_joins(true, node, record, length, position, draft, jbase, jd, fbase, fd, status);
}

// Collects the joins of one branch of the solid's history. It finds the branch's nodes and whether
// a draft affects them, then reads each node's record in the order soulot lists them.
int32_t sijlo1(const int32_t* solid, const int32_t* level, void* jbase, int32_t* jd, void* fbase, int32_t* fd,
               int32_t* status) {
  *status = 0;
  const char* name = "SIJLO1;";
  int32_t history[5] = {0, 0, 0, 0, 2}, nodes[5] = {0, 1, 0, 0, 2}, positions[5] = {0, 1, 0, 0, 2};
  auto done = [&](int32_t code, int32_t step) {
    kov::hist::release(history);
    kov::hist::release(nodes);
    kov::hist::release(positions);
    return step == 0 ? 0 : fail_at(status, code, step, name);
  };
  int32_t element = 0, st = 0;
  if (!element_of(solid, &element)) return done(27, 1);
  if (jd[kKind] != kJoinKind) return done(27, 2);
  if (*level > 0) return done(27, 11);
  int32_t root = 0;
  csglhs(&element, data, history, &root, &st);
  if (st != 0) return done(st, 12);
  int32_t parameters = 0;
  lecnpa(&element, &parameters);
  const int32_t count = history[kCount];
  // A solid with one parameter starts at 1, level 0 starts at minus the node count (-6 for six
  // nodes), and a negative level is used as it is. Positive levels were refused above.
  const int32_t start = parameters == 1 ? 1 : (*level == 0 ? -count : *level);
  // The three extra words keep the array from being empty when the history has no nodes.
  std::vector<int32_t> table(static_cast<std::size_t>(3 * std::max(count, 0)) + 3);
  for (int32_t k = 1; k <= 3 * count; ++k) table[static_cast<std::size_t>(k - 1)] = h::get4(data, history[kIndex], k);
  kov::hist::release(history);
  std::vector<int32_t> leaves(static_cast<std::size_t>(std::max(parameters, count + 1)) + 1);
  int32_t number = 0;
  if (csgbrn(table.data(), &count, &start, leaves.data(), &number, &st) != 0) return done(st, 14);
  // The sons of the branch not yet valid, and whether a draft of mode 4
  // or 14 keeps the fillet joins apart.
  std::vector<int32_t> kept;
  int32_t draft = 0;
  for (int32_t k = 0; k < number; ++k) {
    int32_t son = 0, valid = 0, id = 0;
    if (lecpa2(&element, &leaves[static_cast<std::size_t>(k)], &son) != 0) return done(27, 15);
    if (soclva(&son, &valid, &st) != 0) return done(st, 16);
    // Only sons for which soclva answers 0 are kept; the others give no joins and their draft mode
    // is not looked at.
    if (valid != 0) continue;
    if (giurec(&son, &id, &st) != 0) return done(st, 15);
    kept.push_back(id);
    if (kov::ev::node_kind(&son) != kDraft) continue;
    int32_t mode = 0, b = 0, c = 0, w = 0, list[5] = {0, 1, 0, 0, 2};
    const int32_t read = socld1(&son, &mode, &b, &c, data, list, &w, &st);
    kov::hist::release(list);
    if (read != 0) return done(st, 17);
    // One such draft sets the flag for all nodes of the branch, so this loop has to finish before
    // the first record is read.
    if (mode == 4 || mode == 14) draft = 1;
  }
  const int32_t one = 1;
  if (soulot(&one, solid, data, nodes, data, positions, &st) != 0) return done(st, 4);
  for (int32_t k = 1; k <= nodes[kCount]; ++k) {
    const int32_t id = h::get4(data, nodes[kIndex], k), v = h::get4(data, positions[kIndex], k);
    // soulot lists nodes of the whole solid; those outside the branch are passed over. Both lists
    // hold ids from giurec, so they can be compared directly.
    if (std::find(kept.begin(), kept.end(), id) == kept.end()) continue;
    int32_t node = 0;
    if (!element_of(&id, &node) || kov::ev::node_kind(&node) == kTransform) continue;
    const kov::ev::Record r = kov::ev::record_of(&node, kov::ev::kFaceCountRecord);
    if (!r.found()) continue;
    // Work goes on in a copy, because sosshl is handed writable words and the element's own record
    // must stay as it is.
    std::vector<double> copy(r.first, r.first + r.length);
    const int32_t length = r.length, kind = kov::ev::node_kind(&node);
    if (oi::Items(copy.data(), length).format() == 0) {
      if (sijlo3(&node, copy.data(), &length, &v, &draft, jbase, jd, fbase, fd, &st) != 0) return done(st, 7);
      continue;
    }
    // Packed records of shells and thicknesses go through sosshl before their items are read;
    // records of format 0 have already been dealt with above.
    if ((kind == kShell || kind == kThickness) && sosshl(&node, copy.data(), &length, &st) != 0) return done(st, 9);
    if (sijlo4(&node, copy.data(), &length, &v, &draft, jbase, jd, fbase, fd, &st) != 0) return done(st, 6);
  }
  return done(0, 0);
}

namespace {

// Runs the whole translation: shift the pairs if the mode asks for it, build the joins if there
// are none, follow each pair, and in mode 1 shift the results back.
int32_t translate(const int32_t* mode, const int32_t* solid, const int32_t* sub_solid, const int32_t* level,
                  void* path_base, void* same_base, int32_t* path_desc, void* jbase, int32_t* jd, void* fbase,
                  int32_t* fd, int32_t* pairs, const int32_t* npairs, void* base, int32_t* d, int32_t* status) {
  *status = 0;
  const char* name = "SIJLOU;";
  // The kind is checked before the caller's pairs are touched.
  if (d[kKind] != kPairKind) return fail_at(status, 27, 1, name);
  int32_t st = 0;
  const int32_t to_node = 1, to_solid = 2;
  // This changes the caller's own pairs, so after a call in mode 1 or 3 they hold shifted join
  // numbers.
  if ((*mode == 1 || *mode == 3) && sijlo5(&to_node, solid, path_base, same_base, path_desc, pairs, npairs, &st) != 0)
    return fail_at(status, st, 6, name);
  // A table that already holds joins is used as it is, so a caller keeping it between calls must
  // keep it to the same solid and level.
  if (jd[kCount] == 0 && sijlo1(solid, level, jbase, jd, fbase, fd, &st) != 0) return fail_at(status, st, 2, name);
  const int32_t before = d[kCount];
  if (!room(base, d, *npairs)) return fail_at(status, 36, 3, name);
  // Clears the places behind the results already held, up to the full capacity; those results are
  // not touched.
  for (int32_t k = d[kCount] + 1; k <= d[kCapacity]; ++k) kov::hist::put8(base, d[kIndex], k, 0, 0);
  const std::vector<int32_t> joins = joins_of(jbase, jd), fillets = joins_of(fbase, fd);
  const int32_t nj = jd[kCount], nf = fd[kCount];
  // Whatever status sijlo2 gives, a failure is reported as 27 at step 4.
  for (int32_t k = 0; k < *npairs; ++k)
    if (sijlo2(mode, sub_solid, path_base, same_base, path_desc, joins.data(), &nj, fillets.data(), &nf,
               &pairs[2 * k], base, d, &st) != 0)
      return fail_at(status, 27, 4, name);
  // Back to the solid's numbering: this call's results only, those the
  // list held before being in that numbering already.
  if (*mode == 1 && d[kCount] > before) {
    // With 2 results held before and 5 now, n is 3 and the shift starts at word 4 of the copy;
    // elements 3 to 5 are then written back. Mode 3 needs nothing here, as sijl24 has already
    // shifted its results.
    std::vector<int32_t> result = pairs_of(base, d);
    const int32_t n = d[kCount] - before;
    if (sijlo5(&to_solid, solid, path_base, same_base, path_desc, result.data() + 2 * before, &n, &st) != 0)
      return fail_at(status, st, 5, name);
    for (int32_t k = before + 1; k <= d[kCount]; ++k)
      kov::hist::put8(base, d[kIndex], k, result[static_cast<std::size_t>(2 * (k - 1))],
                      result[static_cast<std::size_t>(2 * (k - 1) + 1)]);
  }
  return 0;
}

}  // namespace

KOV_API int32_t sijlou(const int32_t* mode, const int32_t* solid, const int32_t* level, void* path_base,
                       void* same_base, int32_t* path_desc, void* jbase, int32_t* jd, void* fbase, int32_t* fd, int32_t* pairs,
               const int32_t* npairs, void* base, int32_t* d, int32_t* status) {
  // The sub-solid is read only in modes 3 and 4, so in the other modes this 0 is never looked at.
  const int32_t none = 0;
  return translate(mode, solid, &none, level, path_base, same_base, path_desc, jbase, jd, fbase, fd, pairs, npairs,
                   base, d, status);
}

// The entry for modes 3 and 4, which need a sub-solid; otherwise it does the same as sijlou.
int32_t sijlour(const int32_t* mode, const int32_t* solid, const int32_t* sub_solid, const int32_t* level,
                void* path_base, void* same_base, int32_t* path_desc, void* jbase, int32_t* jd, void* fbase,
                int32_t* fd, int32_t* pairs, const int32_t* npairs, void* base, int32_t* d, int32_t* status) {
  return translate(mode, solid, sub_solid, level, path_base, same_base, path_desc, jbase, jd, fbase, fd, pairs,
                   npairs, base, d, status);
}
