// KovLxTopology: the bar sides of a mathematical block that the hidden-line
// engine asks for (host stand-in).
#pragma once

#include <cstdint>

#include "kov/legacy.h"

#define KOV_TOPO_HL_API KOV_EXTERN_C KOV_EXPORT

// One six-word record per bar of the block, in bar order: bar number, pair
// key, sub-volume and face (number in its sub-volume) of the first side,
// the same of the second side (0, 0 when the bar has one side or none).
// Bars between two sub-volumes s1 < s2 get the key 65536 s1 + s2; bars
// inside one sub-volume or with fewer than two sides get a key that sorts
// after all of those. A face domain naming a bar beyond the block's bar
// count: status 186, nothing more written.
KOV_TOPO_HL_API int32_t vshpla(const double* block, int32_t* table, int32_t* status);
