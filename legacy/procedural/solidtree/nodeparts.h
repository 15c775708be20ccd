// The node-record, sons and kind-table routines of the solid node tree that
// the generation road calls, with the kind table's membership test.
#pragma once

#include <cstdint>

#include "kov/legacy.h"

// Node data check: code := the finding for the node's data record (left
// as it is when the data pass); 202 when the record is missing. Result 0.
KOV_API int32_t soldat(const int32_t* node, int32_t* code, int32_t* status);
// Box record of a generated node recomputed from its result.
KOV_API int32_t socebe(const int32_t* node, const int32_t* result, int32_t* status);
// Inverse of the node's kind-34 transformation: transformed := 0 when
// there is none or it is the identity. Result 0; the status tells.
KOV_API int32_t soclmp(const int32_t* node, int32_t* transformed, double* matrix, int32_t* status);
// The k-th son of a polyhedral solid or surface (or of a reference to
// one). The status is not cleared: callers pass it at 0.
KOV_API int32_t csgca1(const int32_t* solid, const int32_t* k, int32_t* son, int32_t* status);

namespace kov::solidtree {

// True for one of the 36 kinds of the solid kind table.
constexpr bool known_kind(int32_t kind) {
  constexpr int32_t kKinds[36] = {97, 99, 0,  100, 3,  4,  6,  8,   10, 5,  7,  9,  11, 12, 14, 16, 18, 102,
                                  104, 20, 21, 22,  106, 24, 26, 28, 36, 32, 40, 30, 34, 38, 42, 44, 46, 48};
  for (int32_t k : kKinds)
    if (k == kind) return true;
  return false;
}

}  // namespace kov::solidtree
