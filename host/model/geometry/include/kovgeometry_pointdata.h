// The numeric data and attributes of point elements (host stand-in).
#pragma once

#include <cstdint>
#include <vector>

#include "kovgeometry.h"

// The numeric data of a point element: point := the coordinates held in its
// record 2 (2 or 3 reals), count := how many. The model memory is not read.
// Status 27 no such element or no record 2, 186 a record 2 of another
// length. Result 0.
KOV_GEO_API int32_t cstnum(const double* data, const int32_t* element, double* point, int32_t* count,
                           int32_t* status);
// Attribute K of an element: found := 1 and value := its reals (up to 3)
// when the element has it, else found := 0 and value untouched. Status 0.
// Result 0.
KOV_GEO_API int32_t ctrdec(const int32_t* element, const int32_t* k, int32_t* found, double* value,
                           int32_t* status);

namespace kov::geo {
// Attributes kept by this stand-in (none until a test sets them): the reals
// of attribute K of an element (at most 3 kept).
KOV_EXPORT void set_attribute(int32_t element, int32_t k, const std::vector<double>& value);
KOV_EXPORT void reset_attributes();
}  // namespace kov::geo
