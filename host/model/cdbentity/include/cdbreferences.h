// KovCdbEntity: the placement context of a reference (host stand-in).
#pragma once

#include <cstdint>

#include "kov/legacy.h"

// The context of a reference element (type 244): the path stacks and the
// 12-real matrix that places the referenced solid. References keep no such
// context here: status 3999 with a trace, stacks 0, matrix not written.
KOV_API int32_t lectca(const int32_t* reference, int32_t* word, int32_t* stack1, int32_t* stack2, double* matrix,
                       int32_t* status);
