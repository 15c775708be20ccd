// Mesh structure builder of the modelling kernel: the routines exported so
// far. Every argument by address; the status is cleared on entry.
#pragma once

#include <cstdint>

#include "kov/legacy.h"

// Parameter box of a surface or a face (identifier) in patch units. The
// box record of 12 words is handed twice, seen as integers and as reals:
// words 1, 2 the first patch indices in u and v, 3-4 and 5-6 the local u
// and v on that patch (reals), 7, 8 the last patch indices, 9-10 and 11-12
// the local u and v on the last patch. A surface spans patch (1, 1) at
// (0, 0) to patch (nu, nv) at (1, 1); a face takes the box the topology
// library gives (volfa1). Result 0, or 1 with the status: that of giucnz
// for an unknown identifier, that of volfa1 (box unwritten), 4776 for a
// surface without a patchwork record or an element of another type.
KOV_API int32_t yszpav(const int32_t* element, int32_t* ibox, double* rbox, int32_t* status);
