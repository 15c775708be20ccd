// The geometry stand-in's analysis of the guide curves of a guide-curve
// sweep: the continuity of a window's arc junctions and the division points
// of a window.
#pragma once

#include <cstdint>

#include "kovgeometry.h"

// One entry of the junction table of `wmanco` (8 bytes): the arc whose end
// is the junction and its continuity class (0 the arcs do not meet, 1 they
// meet at an angle, 2 they meet tangentially). Element 1 of the table holds
// the number of junctions in `arc` (class 0); the junctions follow from
// element 2.
struct KovJunction {
  int32_t arc, cls;
};
static_assert(sizeof(KovJunction) == 8);

// The junctions of the arcs of WINDOW (an arc range record) of the curve
// record CURVE, with their classes: the ends further apart than TOLERANCE
// do not meet; unit tangents that differ by more than TOLERANCE (taken as
// an angle in radians) meet at an angle. TABLE := a new structured table
// (`yutini`) that the caller ends with `yutend`. Status 36 when it cannot
// be had, 186 for a window outside the record. Result 0, else 1.
KOV_GEO_API int32_t wmanco(const double* curve, const double* window, const double* tolerance, int32_t* table,
                           int32_t* status);

// Division points of WINDOW of CURVE at arc junctions: the CAPACITY junctions
// nearest to CAPACITY points at equal arc length along the window, in
// order, as the arcs whose ends they are (ARCS) and the parameter 1.0 of
// each (PARAMETERS); COUNT := CAPACITY, or 0 when the window has fewer
// inner junctions. The options, mode, squared tolerance and merge
// tolerance are not read. Status 186 for a window outside the record.
// Result 0, else 1.
KOV_GEO_API int32_t discou(const double* curve, const double* window, const int8_t* options, const int32_t* mode,
                           const double* tolerance2, int32_t* count, int32_t* arcs, double* parameters,
                           const double* merge, const int32_t* capacity, int32_t* status);
