// What the point paths of the items of a re-evaluated polyhedral solid
// share: the check of the solid, and the table of stack pairs handed to the
// path definition, in fixed storage for a few items and in a work table of
// `data` beyond.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "history_tables.h"

namespace kov::hist {

// The element of a re-evaluated polyhedral solid (identifier): *e := its
// element, 0 answered. Else the failing step with its status in *code: 1
// when the identifier names no element, 2 when the solid has no polyhedral
// representation or its version cannot be read, 3 when it answers
// version 2.
inline int32_t reevaluated_solid(const int32_t* solid, int32_t* e, int32_t* code) {
  int32_t st = 0;
  if (giucnz(solid, e, &st) != 0) return *code = st != 0 ? st : 27, 1;
  if ((lvisvl(e) & 1) == 0) return *code = 186, 2;
  int32_t answer = 0;
  if (csgqaj(e, &answer, &st) != 0 || st != 0) return *code = st != 0 ? st : 27, 2;
  if (answer == 2) return *code = 314, 3;
  return 0;
}

// The pair table: 4-byte stack handles, two an item, in the fixed storage
// given while they fit and in a work table of `data` beyond; the stacks it
// holds are freed by free_all().
struct PairTable {
  int32_t d[5] = {0, 1, 0, 0, 2};
  void* base;
  template <std::size_t N>
  explicit PairTable(int32_t (&fixed)[N]) : base(fixed) {
    d[kCapacity] = static_cast<int32_t>(N);
    std::memset(fixed, 0, sizeof fixed);
  }
  PairTable(const PairTable&) = delete;
  PairTable& operator=(const PairTable&) = delete;
  // Room for the pairs of `items` items, all 0; false when memory fails.
  bool size_for(int32_t items) {
    if (2 * items > d[kCapacity]) {
      base = data;
      d[kIndex] = 0;
      d[kCapacity] = 0;
      if (!grow(data, d, 2 * items, 0)) return false;
      for (int32_t k = 1; k <= 2 * items; ++k) put4(data, d[kIndex], k, 0);
    }
    d[kCount] = 2 * items;
    return true;
  }
  int32_t get(int32_t k) { return kov::load<int32_t>(at(base, d[kIndex], k, 4), 0); }
  void set(int32_t k, int32_t handle) { kov::store<int32_t>(at(base, d[kIndex], k, 4), 0, handle); }
  // Frees the stacks it holds and its work table.
  void free_all() {
    for (int32_t k = 1; k <= d[kCount]; ++k) {
      int32_t h = get(k);
      if (h != 0) finpil(&h);
    }
    if (d[kHandle] != 0) release(d);
  }
};

}  // namespace kov::hist
