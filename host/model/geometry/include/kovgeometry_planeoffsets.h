// The curve beside a curve drawn on a plane: a face curve on a plane
// sampled into points with their derivatives, brought into the plane's
// orthonormal coordinates, measured for its smallest radii of curvature,
// offset in the plane and drawn back as a face curve on the plane.
#pragma once

#include <cstdint>

#include "kov/legacy.h"

#ifndef KOV_GEO_API
#define KOV_GEO_API extern "C" KOV_EXPORT
#endif

// A sample of a curve in space: point, first and second derivative along
// the parameter of its piece (0 to 1 over the part of an arc the range
// takes), then 1.0 where a piece of the curve starts
// (the first sample of each arc), 0.0 elsewhere.
constexpr int32_t kSpaceSampleWords = 10;
// The same sample in the plane: (x, y), (x', y'), (x'', y''), the flag.
constexpr int32_t kPlaneSampleWords = 7;

// The samples of a face curve record (`length` words) on a plane frame (9
// reals, the plane record), over its arc range record, each mapped into
// the plane's coordinates by matrix (3 x 3 by columns, applied to the point
// less the frame's origin and to the derivatives). `count` samples of
// kSpaceSampleWords reals are written (as wtapcp's sample form counts
// them). Status 27 for a record or range that cannot be read, 186 for a
// count other than the record's.
KOV_GEO_API int32_t isocrv(const double* curve, const int32_t* length, const double* range, const double* frame,
                           const double* matrix, const int32_t* count, double* points, int32_t* status);
// The samples reduced to the plane: the third component of each vector
// dropped. Result 0.
KOV_GEO_API int32_t cr3d2d(const int32_t* count, const double* points, double* flat);
// The smallest radius of curvature of the plane samples on each side:
// radii[0] on the left (the side of the normal turned a quarter to the
// left of the tangent), radii[1] on the right; 0.0 on a side the curve
// never bends towards. Status 186 for a sample without tangent.
KOV_GEO_API int32_t crbray(const int32_t* count, const double* points, double* radii, int32_t* status);
// The plane samples offset by the distance (d1 = d2; another pair is not
// served, 3999) on the side of the sign of `side` (above 0.0 the left):
// each point moved along its normal, its first derivative scaled by
// (1 - s d k) (k the signed curvature), its second derivative 0.0, the
// flags kept. `count_words` (the tolerance set's integer) is not read.
// Status 23 where the offset passes a centre of curvature (at it, the
// tangent is 0), 186 for a
// sample without tangent.
KOV_GEO_API int32_t wocrcr(const int32_t* count, const double* points, const double* side, const double* d1,
                           const double* d2, const int32_t* count_words, double* offset, int32_t* status);
// A face curve record on the plane of frame (the plane record) from plane
// samples in the orthonormal axes (12 reals: first axis, second axis,
// normal, origin; space = origin + x first + y second): one arc between two
// consecutive samples of a piece, a straight segment (2 coefficients)
// where the samples' derivatives agree with their chord, else the cubic
// through the two points with their derivatives; patch (1, 1). arcs := the
// arc count, length := the record's words. Status 36 when the record does
// not fit `capacity` words, 186 for fewer than two samples in a piece or a
// plane frame without area.
KOV_GEO_API int32_t cbare(const int32_t* count, const double* points, const double* frame, const double* axes,
                          double* record, const int32_t* capacity, int32_t* arcs, int32_t* length, int32_t* status);
