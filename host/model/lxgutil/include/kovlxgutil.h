// KovLxgUtilities: the solid, sub-volume and point-path utilities of the
// host (stand-in). Arguments by address; result 1 on failure, 0 on success;
// the status is cleared on entry.
#pragma once

#include <cstdint>

#include "kov/legacy.h"

#define KOV_LXG_API KOV_EXTERN_C KOV_EXPORT

// Standard settings of a new solid node: code 15912 gives the starting
// node state (integer 3, "to be generated"); code 15911 the display
// parameters (integer 0, reals 0.0, 0.0). The two words are not read.
// Another code: status 186, nothing written.
KOV_LXG_API int32_t solstd(const int32_t* code, const int32_t* word1, int32_t* integer, const int32_t* word2,
                           double* reals, int32_t* status);
// Shape mark of an element after a change of its type: records nothing.
// 1 when the element does not exist.
KOV_LXG_API int32_t mbushp(const int32_t* mark, const int32_t* element);
