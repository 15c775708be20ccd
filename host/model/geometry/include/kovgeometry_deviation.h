// KovLxGeometry: the comparison curves and the measures of the deviation of
// a patchwork surface from the curves that defined it (host stand-in,
// geo_surface_deviation.cpp).
#pragma once

#include <cstdint>

#include "kov/legacy.h"

// The isoparametric curve of a patchwork record across its first count of
// patches (patches (i, index), i = 1..N1) at the second local parameter t
// of column `index` (direction 1; another direction is not served: 3999
// traced, head word 1 := 0). area: 34 reals a patch (i, index, t, the
// patch's iso arc start and end points); head: N1, index, t, direction;
// words := the words of area written. Result 1 (head word 1 := 0) for an
// index outside 1..N2 or t outside [0, 1], else 0.
KOV_EXTERN_C KOV_EXPORT int32_t areis2(const double* surf, const int32_t* direction, const double* t,
                                       const int32_t* index, double* area, int32_t* words, double* head);
// The curve record of the isoparametric curve that areis2 extracted: a
// work table of `base` (handle, 1-based index) of N1 arcs, arc i the patch
// (i, index) at the iso parameter, exact (the patch's u coefficients
// summed over the powers of t), with sample counts max(NU, 2) and sampled
// boxes; length := its words. Status 186 (no table kept) when no curve was
// extracted or when the curve is a point (every sample within tolerance
// word 1 of the first), 36 no table. Result 1 on failure. The sweep's
// deviation measure calls this eight-word form; the five-word form of
// kovgeometry.h keeps the C name.
KOV_EXPORT int32_t wlarcr(const double* surf, const double* area, const double* head, double* base, int32_t* handle,
                          int32_t* index, int32_t* length, int32_t* status);
// The two end points of the isoparametric curve that areis2 extracted (the
// second argument is not read). Result 0.
KOV_EXTERN_C KOV_EXPORT int32_t areext(const double* area, const int32_t* five, const double* surf, double* start,
                                       double* end);
// The nearest point of a curve record (all its arcs; 33 samples an arc,
// then a golden-section search): arc, local t, the point and the squared
// distance. Result 0; arc := 0 for a record without arcs.
KOV_EXTERN_C KOV_EXPORT int32_t kuiper(const double* point, const double* curve, int32_t* arc, double* t,
                                       double* foot, double* distance2);
// The largest distance from the count samples (dim rows of leading
// dimension ld) to a curve record: deviation, the 1-based sample and its
// point. Status 186 for no sample or a record without arcs. Result 0.
KOV_EXTERN_C KOV_EXPORT int32_t calerr(const double* curve, const double* samples, const int32_t* count,
                                       const int32_t* ld, const int32_t* dim, double* deviation, int32_t* at,
                                       double* point, int32_t* status);
// The largest squared distance from the count samples (three rows of
// leading dimension ld) to their feet on a patchwork record: the squared
// distance, the foot and the 1-based sample. The third and fifth
// arguments are not read. Status 186 for no sample. Result 0.
KOV_EXTERN_C KOV_EXPORT int32_t droopy(const double* surf, const double* samples, const int32_t* one,
                                       const int32_t* ld, const int32_t* one2, const int32_t* count,
                                       double* distance2, double* foot, int32_t* at, int32_t* status);
