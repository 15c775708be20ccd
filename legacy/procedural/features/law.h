// The fillet law of a pass, built from the radius entries of the range.
#pragma once

#include <cstdint>

#include "kov/legacy.h"

namespace kov::feat {

// The pass: the operation's family (1 edge fillet, 2 face-face, 3
// tritangent, 4 chamfer), the range of edge positions lo..hi of the group
// (0, 0 for families 2 and 3) and its closed flag, the descriptor's radius
// (family 2) and the level answer of the operation.
struct LawPass {
  int32_t family = 1, lo = 0, hi = 0, closed = 0, level = 1;
  double radius = 0.0;
};

// Builds the law record (a record of the geometry library, at least
// kLawWords words) from table C of the edge-set record: the entries of the
// range sorted along the chain, merged where they coincide, and a
// constant, variable or chamfer law asked for; the tritangent law is
// (5, 0). Answers the failing step (0: done) with the status: 89 a range
// without entry, 23 a law that cannot be built or inconsistent entries,
// 14 a chamfer whose entries mix types or have an unknown type, 36.
KOV_EXPORT int32_t fillet_law(const LawPass& pass, const int32_t* record, int32_t* law, int32_t* status);

constexpr int32_t kLawWords = 8;

}  // namespace kov::feat
