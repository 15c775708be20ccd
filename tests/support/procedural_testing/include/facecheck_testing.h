// The current face's iso-line chains broken on purpose for the face check's
// tests, in the testing build of the library (KovLxProceduralTesting) only:
// the product neither exports nor reads this.
#pragma once

#include <cstdint>

#include "kov/legacy.h"

namespace kov::tess::testing {

// The second bar of iso line `line` of family `family` (0 iso-U, 1 iso-V)
// of the current face gets no start point, so that the line no longer
// chains there. False when the line has fewer than two bars.
KOV_EXPORT bool break_iso_line(int family, int32_t line);

}  // namespace kov::tess::testing
