// Axis-system elements of the geometry stand-in.
#pragma once

#include <cstdint>

#include "kovgeometry.h"

// axis := the persistent identifier of a new axis system (element type 8)
// at the origin, its first axis along u, its second along v made normal to
// u, its third their cross product: record 2 the 12 reals (first, second,
// third axis, origin). The name (8 characters) and the kind word are not
// read. Status 186 (nothing made) for a non-finite input or axes that span
// no plane, 36 when the model database refuses the element; result 1 on
// failure.
KOV_GEO_API int32_t gcwaxs(const char* name, const double* origin, const double* u, const double* v,
                           const int32_t* kind, int32_t* axis, int32_t* status, int32_t name_len);
// kind := the kind of a curve (element number or identifier): 1 straight
// (a line wire or line geometry), 2 a circle or circle arc, 0 another
// curve; 27 no curve.
KOV_GEO_API int32_t yttycr(const int32_t* curve, int32_t* kind, int32_t* status);
