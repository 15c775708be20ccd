// Face pairs (selector, join number) translated through the join records
// (p1, f1, p2, f2) of a history level: each pair followed along its chain
// of joins, or mapped one step to every face it continues as.
#include <cstddef>
#include <cstdint>

#include "history_tables.h"
#include "kovevaluation.h"

namespace {

using kov::hist::fail_at;
using kov::hist::kCount;
using kov::hist::kIndex;
using kov::hist::kKind;

constexpr int32_t kPairKind = 3;  // face pairs: 8-byte elements

// The join record r (from 0) starts at (p1, f1).
bool starts_at(const int32_t* joins, int32_t r, int32_t p, int32_t f) {
  return joins[4 * r] == p && joins[4 * r + 1] == f;
}

// Room for `more` face pairs behind those in the result list.
bool room(void* base, int32_t* d, int64_t more) {
  const int64_t needed = static_cast<int64_t>(d[kCount]) + (more > 0 ? more : 0);
  if (needed > 0x3fffffff) return false;
  return kov::hist::grow(base, d, static_cast<int32_t>(needed), 0);
}

void append(void* base, int32_t* d, int32_t p, int32_t f) {
  kov::hist::put8(base, d[kIndex], ++d[kCount], p, f);
}

}  // namespace

int32_t sijl22(const int32_t* joins, const int32_t* njoins, const int32_t* pairs, const int32_t* npairs, void* base,
               int32_t* d, int32_t* status) {
  *status = 0;
  const char* name = "SIJL22 ;";
  if (d[kKind] != kPairKind) return fail_at(status, 27, 1, name);
  if (!room(base, d, *npairs)) return fail_at(status, 36, 1, name);
  for (int32_t k = 0; k < *npairs; ++k) {
    int32_t p = pairs[2 * k], f = pairs[2 * k + 1];
    // Joins lead to later nodes, so a chain takes at most one step per
    // record; a longer one runs round a cycle and is refused.
    int32_t steps = 0;
    for (bool moved = true; moved;) {
      moved = false;
      for (int32_t r = 0; r < *njoins; ++r)
        if (starts_at(joins, r, p, f)) {
          if (++steps > *njoins) return fail_at(status, 27, 2, name);
          p = joins[4 * r + 2];
          f = joins[4 * r + 3];
          moved = true;
          break;
        }
    }
    if (p != pairs[2 * k] || f != pairs[2 * k + 1]) append(base, d, p, f);
  }
  return 0;
}

int32_t sijl23(const int32_t* joins, const int32_t* njoins, const int32_t* pairs, const int32_t* npairs, void* base,
               int32_t* d, int32_t* status) {
  *status = 0;
  const char* name = "SIJL23 ;";
  if (d[kKind] != kPairKind) return fail_at(status, 27, 1, name);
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
constexpr int32_t kFillet = 26, kDraft = 28, kChamfer = 30, kShell = 32, kSplit = 36, kThickness = 40,
                  kTransform = 44;

int32_t* join_at(void* base, const int32_t* d, int32_t k) {
  return reinterpret_cast<int32_t*>(h::at(base, d[kIndex], k, 16));
}

void put_join(void* base, int32_t* d, int32_t p1, int32_t f1, int32_t p2, int32_t f2) {
  unsigned char* r = h::at(base, d[kIndex], ++d[kCount], 16);
  kov::store<int32_t>(r, 0, p1);
  kov::store<int32_t>(r, 4, f1);
  kov::store<int32_t>(r, 8, p2);
  kov::store<int32_t>(r, 12, f2);
}

// The join records of a table as one array of (p1, f1, p2, f2).
std::vector<int32_t> joins_of(void* base, const int32_t* d) {
  std::vector<int32_t> out;
  for (int32_t k = 1; k <= d[kCount]; ++k) {
    const unsigned char* r = h::at(base, d[kIndex], k, 16);
    for (int32_t w = 0; w < 4; ++w) out.push_back(kov::load<int32_t>(r, 4u * static_cast<unsigned>(w)));
  }
  return out;
}

std::vector<int32_t> pairs_of(void* base, const int32_t* d) {
  std::vector<int32_t> out;
  for (int32_t k = 1; k <= d[kCount]; ++k) {
    out.push_back(h::get8(base, d[kIndex], k, 1));
    out.push_back(h::get8(base, d[kIndex], k, 2));
  }
  return out;
}

bool element_of(const int32_t* id, int32_t* element) {
  int32_t st = 0;
  return giucnz(id, element, &st) == 0;
}

// Room for `more` join records behind those of the table, with 100 spare.
bool join_room(void* base, int32_t* d, int64_t more) {
  const int64_t needed = static_cast<int64_t>(d[kCount]) + (more > 0 ? more : 0);
  if (needed > 0x3fffffff) return false;
  if (needed <= d[kCapacity] && d[kHandle] != 0) return true;
  return h::grow(base, d, static_cast<int32_t>(needed), 100);
}

}  // namespace

int32_t sijlo5(const int32_t* mode, const int32_t* solid, void* path_base, void* same_base, int32_t* path_desc,
               int32_t* pairs, const int32_t* npairs, int32_t* status) {
  *status = 0;
  const char* name = "SIJLO5 ;";
  int32_t element = 0, st = 0;
  if (giucnz(solid, &element, &st) != 0) return fail_at(status, st != 0 ? st : 27, 1, name);
  if (path_desc[kov::hist::kHandle] == 0 &&
      sovarb(&element, path_base, static_cast<int16_t*>(same_base), path_desc, &st) != 0)
    return fail_at(status, st != 0 ? st : 27, 2, name);
  const void* table = kov::hist::at(path_base, path_desc[kIndex] + 1, 1, 8);
  for (int32_t k = 0; k < *npairs; ++k) {
    int32_t stack = 0, son = 0, son_id = 0;
    if (!kov::hist::push(&stack, *solid)) return kov::hist::drop(&stack), fail_at(status, 344, 3, name);
    if (csgca1(&element, &pairs[2 * k], &son, &st) != 0 || son == 0)
      return kov::hist::drop(&stack), fail_at(status, st != 0 ? st : 27, 4, name);
    if (giurec(&son, &son_id, &st) != 0) return kov::hist::drop(&stack), fail_at(status, st, 5, name);
    if (!kov::hist::push(&stack, son_id)) return kov::hist::drop(&stack), fail_at(status, 344, 6, name);
    int32_t w = 0;
    if (socrat(&stack, table, table, &w, &st) != 0) return kov::hist::drop(&stack), fail_at(status, st, 10, name);
    if (finpil(&stack) != 0) return fail_at(status, 344, 11, name);
    pairs[2 * k + 1] += *mode == 1 ? 2 - w : w - 2;
  }
  return 0;
}

int32_t sijl24(const int32_t* mode, const int32_t* sub_solid, void* path_base, void* same_base, int32_t* path_desc,
               const int32_t* joins, const int32_t* njoins, const int32_t* pairs, const int32_t* npairs, void* base,
               int32_t* d, int32_t* status) {
  *status = 0;
  const char* name = "SIJL24 ;";
  int32_t element = 0;
  if (!element_of(sub_solid, &element)) return fail_at(status, 27, 1, name);
  if (d[kKind] != kPairKind || !room(base, d, *npairs)) return fail_at(status, 36, 2, name);
  int32_t ordinals[5] = {0, 0, 0, 0, 2}, values[5] = {0, 0, 0, 0, 2};
  auto done = [&](int32_t code, int32_t step) {
    kov::hist::release(ordinals);
    kov::hist::release(values);
    return step == 0 ? 0 : fail_at(status, code, step, name);
  };
  for (int32_t k = 0; k < *npairs; ++k) {
    int32_t p = pairs[2 * k], f = pairs[2 * k + 1];
    int32_t shown[2] = {p, f};
    // Joins lead to later nodes: a chain longer than the records runs
    // round a cycle.
    for (int32_t steps = 0;; ++steps) {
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
      ordinals[kCount] = values[kCount] = 0;
      if (socssv(&element, &shown[0], &shown[1], ordinals, base, values, base, &st) != 0) return done(st, 4);
      if (ordinals[kCount] > 0) break;
    }
    if (shown[0] != pairs[2 * k] || shown[1] != pairs[2 * k + 1]) append(base, d, shown[0], shown[1]);
  }
  return done(0, 0);
}

int32_t sijlo2(const int32_t* mode, const int32_t* sub_solid, void* path_base, void* same_base, int32_t* path_desc,
               const int32_t* joins, const int32_t* njoins, const int32_t* fillets, const int32_t* nfillets,
               const int32_t* pair, void* base, int32_t* d, int32_t* status) {
  *status = 0;
  const char* name = "SIJLO2;";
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
  if (d[kCount] != before || *nfillets <= 0) return 0;
  int32_t step[5] = {0, 1, 0, 0, kPairKind};
  if (sijl23(fillets, nfillets, pair, &one, base, step, &st) != 0) {
    kov::hist::release(step);
    return fail_at(status, st, 2, name);
  }
  const std::vector<int32_t> through = pairs_of(base, step);
  kov::hist::release(step);
  if (through.empty()) return 0;
  const int32_t n = static_cast<int32_t>(through.size() / 2);
  if (follow(through.data(), &n, &st) != 0) return fail_at(status, st, sub ? 1 : 3, name);
  return 0;
}

int32_t soulot(const int32_t* mode, const int32_t* solid, void* node_base, int32_t* node_desc, void* position_base,
               int32_t* position_desc, int32_t* status) {
  *status = 0;
  const char* name = "SOULOT; ";
  int32_t element = 0;
  if (!element_of(solid, &element)) return fail_at(status, 27, 1, name);
  int32_t parameters = 0;
  lecnpa(&element, &parameters);
  if (!kov::hist::grow(node_base, node_desc, node_desc[kCount] + parameters, 0)) return fail_at(status, 36, 2, name);
  if (!kov::hist::grow(position_base, position_desc, position_desc[kCount] + parameters, 0))
    return fail_at(status, 36, 3, name);
  int32_t cursor = 0, next = 0, code = 0, son = 0, position = 0;
  while (lecpsu(&element, &cursor, &next, &code, &son) == 0) {
    cursor = next;
    if (code != 6 && code != 8) continue;
    ++position;
    const int32_t kind = kov::ev::node_kind(&son);
    if (kind < 0) return fail_at(status, 27, 4, name);
    const bool listed = kind == 26 || kind == 28 || kind == 30 || kind == 32 || kind == 36 || kind == 38 ||
                        kind == 40 || kind == 42 || kind == 44 || kind == 48;
    if (!listed || (code == 8 && *mode != 2)) continue;
    int32_t id = 0, st = 0;
    if (giurec(&son, &id, &st) != 0) return fail_at(status, st, 5, name);
    kov::hist::put4(node_base, node_desc[kIndex], ++node_desc[kCount], id);
    kov::hist::put4(position_base, position_desc[kIndex], ++position_desc[kCount], position);
  }
  return 0;
}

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
  for (int32_t k = 1; k <= count && (solid == 0 || node == 0); ++k) {
    int32_t value = 0, e = 0, type = 0, subtype = 0;
    if (lecpil(&entries, &k, &value) != 0) return done(36, 5);
    if (giucnz(&value, &e, &st) != 0) return done(st, 6);
    lectyp(&e, &type, &subtype);
    if (type == 17 && solid == 0) solid = e;
    if (type == 255 && node == 0) node = e;
  }
  // A path without its solid or node names no face of a level.
  if (solid == 0 || node == 0) {
    done(0, 0);
    return kov::fail_quietly(status, 0);
  }
  int32_t code = 0;
  if (lecnu2(&solid, &node, &code, selector) != 0) return done(27, 7);
  if (refs == 0) return done(27, 8);
  int32_t reference = 0, index = 0;
  const int32_t one = 1, two = 2;
  if (lecpil(&refs, &one, &reference) != 0) return done(36, 9);
  if (lecpil(&refs, &two, &index) != 0) return done(36, 10);
  if (soljrf(&node, &reference, &index, join, &st), st != 0) return done(st, 11);
  return done(0, 0);
}
