// The planar faces' ear cutting switched to read every polygon entry, in
// the testing build of the library (KovLxProceduralTesting) only: the
// product neither exports nor reads this.
#pragma once

#include "kov/legacy.h"

namespace kov::tess::testing {

// Whether every ear is tested against all the entries of the polygon (true)
// instead of those the cutting's tree finds near the ear (false, as it
// starts); both must cut alike.
KOV_EXPORT void read_all_entries(bool on);

}  // namespace kov::tess::testing
