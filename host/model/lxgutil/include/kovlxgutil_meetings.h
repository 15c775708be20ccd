// KovLxgUtilities: where two space wires meet, for the interface
// intersection of two curves (host stand-in). Entities are persistent
// identifiers; every point found is made as `giwpt` makes it. The list
// forms put the points' entities on the result list (giural, giursv) that
// `gucele` reads and set count (and list) to their number; the array forms
// write at most four entities into the caller's array.
//
// Computed here: lines and circles (a conic geometry of eccentricity 0 in
// an orthonormal plane frame), over their limits and bounds, within the
// length tolerance (word 1 of the current set, 1e-7 unset). Any other pair
// is a host computation answered from the topology stand-in's script
// (toposcript.h, under the routine's name; a queued answer is taken first
// for the computed pairs too): its status, integers {code} for gsoxll,
// {base} for girbas, reals three a point; unscripted 3999 with a trace.
#pragma once

#include <cstdint>

#include "kov/legacy.h"

// Two lines: code 0 they cross within both limits (the point made), 1 they
// cross beyond a limit (the point made all the same), 2 parallel apart, 3
// on one line, 4 skew (no point but for codes 0 and 1).
KOV_API int32_t gsoxll(const int32_t* context, const int32_t* line1, const int32_t* line2, int32_t* point,
                       int32_t* code, int32_t* status);
// A line and a curve, two curves (a circle with a circle: coincident ones
// give status 2361 and no point), a conic and a curve, two composites of
// one base: the result list.
KOV_API int32_t gsoxlc(const int32_t* context, const int32_t* line, const int32_t* curve, int32_t* count,
                       int32_t* list, int32_t* status);
KOV_API int32_t gsoxcc(const int32_t* context, const int32_t* curve1, const int32_t* curve2, int32_t* count,
                       int32_t* list, int32_t* status);
KOV_API int32_t gsoxkc(const int32_t* context, const int32_t* conic, const int32_t* curve, int32_t* count,
                       int32_t* list, int32_t* status);
KOV_API int32_t gsoxee(const int32_t* context, const int32_t* curve1, const int32_t* curve2, int32_t* count,
                       int32_t* list, int32_t* status);
// A line and a conic, two conics (element types 20 to 23, which this
// library does not keep): scripted; the array form.
KOV_API int32_t gsoxlk(const int32_t* context, const int32_t* line, const int32_t* conic, int32_t* count,
                       int32_t* points, int32_t* status);
KOV_API int32_t gsoxkk(const int32_t* context, const int32_t* conic1, const int32_t* conic2, int32_t* count,
                       int32_t* points, int32_t* status);
// The base element of a composite curve: this library keeps none (base 0,
// word 0) unless a test scripts one.
KOV_API int32_t girbas(const int32_t* context, const int32_t* curve, int32_t* base, int32_t* word,
                       int32_t* status);
