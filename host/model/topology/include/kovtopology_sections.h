// KovLxTopology: the checks of the sections of a sweep that the library
// answers from its script (host stand-in, topo_sections.cpp): unscripted
// 3999 with a trace.
#pragma once

#include <cstdint>

#include "kov/legacy.h"

// value := the position of a point (its two coordinates in the plane of a
// frame) against the area the n arcs bound (integers: the value; above 0
// outside).
KOV_API int32_t pptfap(const double* u, const double* v, const double* frame, const int32_t* n, const int32_t* arcs,
                       int32_t* value, int32_t* status);
// The check of a profile of n arcs revolved about an axis arc: status 161
// when the library refuses it (the script's status; integers none).
KOV_API int32_t prxvcr(const int32_t* axis, const int32_t* arcs, const int32_t* n, double* scratch, int32_t* word,
                       int32_t* status);
