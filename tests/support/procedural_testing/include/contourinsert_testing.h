// The contour insertion's inner steps called by their tests, in the
// testing build of the library (KovLxProceduralTesting) only.
#pragma once

#include <cstdint>

#include "kov/legacy.h"

namespace kov::msc::testing {
// The merge of a contour header into a sampled face structure; lists out
// as (list heads, list rows).
KOV_EXPORT int32_t merge(int32_t* contours, int32_t* face, int32_t* result, int32_t* lists, int32_t* status);
// The whole insertion: the merge, then the contour bars cut against the
// face bars.
KOV_EXPORT int32_t insert(double length, int32_t* contours, int32_t* face, int32_t* result, int32_t* status);
}  // namespace kov::msc::testing
