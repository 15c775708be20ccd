// The strips of patches of exact surfaces, as the recognition of
// translational surfaces asks for them (geo_surface_strips.cpp).
#pragma once

#include <cstdint>

#include "kovgeometry.h"

// The strips of a surface with its exact form (a cylinder, cone, sphere
// or torus, record 51): count u, count v := its patch rows and columns;
// flag u := 1 when its rows run straight (a cylinder's axis), flag v := 0;
// the spares 0. gsoisl: four temporary corner points, c1 = (u, v) at the
// start of both, c2 at the end of v, c3 at the end of u, c4 at both ends.
// gsctis: a temporary polynomial curve of the boundary of the patch row
// (direction 0, at the u parameter 0 or 1 of that row) or column
// (direction 1, at the v parameter), one arc a patch. gsoima: 16 points of
// an arc of a polynomial curve, count := 16. Entities are identifiers;
// status 27 for an entity that is no such surface or curve, 3999 (traced)
// for a surface without its exact form.
KOV_GEO_API int32_t gsdisf(const int32_t* context, const int32_t* surface, int32_t* count_u, int32_t* count_v,
                           int32_t* flag_u, int32_t* flag_v, int32_t* spare1, int32_t* spare2, int32_t* status);
KOV_GEO_API int32_t gsoisl(const int32_t* context, const int32_t* surface, int32_t* c1, int32_t* c2, int32_t* c3,
                           int32_t* c4, int32_t* status);
KOV_GEO_API int32_t gsctis(const int32_t* context, const int32_t* surface, const int32_t* direction,
                           const int32_t* patch, const double* parameter, int32_t* curve, int32_t* status);
KOV_GEO_API int32_t gsoima(const int32_t* context, const int32_t* curve, const int32_t* arc, double* points,
                           int32_t* count, int32_t* status);
