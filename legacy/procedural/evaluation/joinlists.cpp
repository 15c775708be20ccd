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
