// The lists of the loop building: 4-byte lists a caller resets to
// capacity 10 in its own base array (no work table until they grow).
#pragma once

#include <cstdint>
#include <vector>

#include "history_tables.h"

namespace kov::hist {

// Three lists of 4-byte integers that a caller resets to capacity 10 in
// its own base array: room for `needed` entries.
inline bool room4(void* base, int32_t* d, int32_t needed) {
  if (needed <= d[kCapacity]) return true;
  if (d[kHandle] == 0) {
    // The entries held in the caller's base move to a work table.
    std::vector<int32_t> held;
    for (int32_t k = 1; k <= d[kCount]; ++k) held.push_back(get4(base, d[kIndex], k));
    const int32_t four = 2;
    int32_t index = 0, handle = 0;
    if (altes(base, &four, &needed, &index, &handle) != 0) return false;
    d[kHandle] = handle;
    d[kIndex] = index;
    d[kCapacity] = needed;
    for (std::size_t k = 0; k < held.size(); ++k) put4(base, index, static_cast<int32_t>(k) + 1, held[k]);
    return true;
  }
  return grow(base, d, needed, 10);
}
inline void append4(void* base, int32_t* d, int32_t v) { put4(base, d[kIndex], ++d[kCount], v); }
// Frees the stacks a 4-byte list names; the list keeps its entries.
inline void drop_listed(void* base, const int32_t* d) {
  for (int32_t k = 1; k <= d[kCount]; ++k) {
    int32_t h = get4(base, d[kIndex], k);
    drop(&h);
  }
}

}  // namespace kov::hist
