// KovLxGeometry: a wire entity met with a plane or a surface for the
// interface intersections (host stand-in). Entities are persistent
// identifiers; points are made as `giwpt` makes them.
#pragma once

#include <cstdint>

#include "kov/legacy.h"

// A line and a plane: case 0 the crossing lies within the line's limits
// (within the length tolerance), 1 beyond them (the point is still made),
// 2 parallel, 3 the line lies in the plane (cases 2 and 3 make no point).
// 27 an entity that is no line or plane, 7 the point refused.
KOV_API int32_t gsoxlp(const int32_t* context, const int32_t* line, const int32_t* plane, int32_t* point,
                       int32_t* which, int32_t* status);
// A line and a surface, a curve and a plane, a conic and a plane, a curve
// and a surface: general intersections this library does not compute
// (3999 with a trace, case and count 0, no point).
KOV_API int32_t gsoxls(const int32_t* context, const int32_t* line, const int32_t* surface, int32_t* which,
                       int32_t* count, int32_t* point, int32_t* status);
KOV_API int32_t gsoxcp(const int32_t* context, const int32_t* curve, const int32_t* plane, int32_t* which,
                       int32_t* count, int32_t* point, int32_t* status);
KOV_API int32_t gsoxkp(const int32_t* context, const int32_t* conic, const int32_t* plane, int32_t* which,
                       int32_t* count, int32_t* point, int32_t* status);
KOV_API int32_t gsoxcs(const int32_t* context, const int32_t* curve, const int32_t* surface, int32_t* which,
                       int32_t* count, int32_t* point, int32_t* status);
// The temporary curve of a composite curve (type 12): not made here (3999
// with a trace, curve 0, the flag left as it is).
KOV_API int32_t gscted(const int32_t* context, const int32_t* entity, int32_t* curve, int32_t* flag,
                       int32_t* status);
