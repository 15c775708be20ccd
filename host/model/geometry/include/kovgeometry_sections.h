// KovLxGeometry: lengths, meetings and points of curves drawn on one plane,
// for the sections of a sweep (host stand-in, geo_section_arcs.cpp). The
// curves are elements (numbers): lines, conics, polynomial curves and curves
// on a support, sampled over their range (a line or a straight arc exactly,
// a curved arc by 32 chords).
#pragma once

#include <cstdint>

#include "kov/legacy.h"

// length := the length of a curve element over its range. Status 27 (no
// curve).
KOV_API int32_t longa2(const int32_t* curve, double* length, int32_t* status);
// The meetings of two curves: count := the points where they meet (units)
// plus 100 for each end of a piece along which they overlap (hundreds, two
// a piece); points :=
// the meeting points, then the two ends of each overlap (3 reals each), at
// most `capacity` points. Points within the tolerance are one point.
// Status 50 when there are more points than the capacity, 27 (no curve).
KOV_API int32_t xararp(const int32_t* first, const int32_t* second, const double* tolerance, const int32_t* capacity,
                       int32_t* count, double* points, int32_t* status);
// The crossings of one curve with itself, as xararp counts them: its
// chords that are not neighbours; a closed curve meets itself once where
// it closes. Status 50, 27.
KOV_API int32_t xarapa(const int32_t* curve, const double* tolerance, const int32_t* capacity, int32_t* count,
                       double* points, int32_t* status);
// The arc and local parameter of a polynomial curve or curve on a support
// nearest to a point (on its chords; exact on a straight arc), within its
// range. Status 27 (no such curve).
KOV_API int32_t arives(const int32_t* curve, const double* point, int32_t* arc, double* parameter, int32_t* status);
// The line (unit direction, point) of a line frame brought into the plane
// of a frame: its direction projected on the plane, its point the foot of
// the line's point; the limits kept. Status 129 for a line across the
// plane, 186 for a frame without a plane or a null direction.
KOV_API int32_t prolnp(const double* limits, const double* line, const double* frame, double* limits_out,
                       double* line_out, int32_t* status);
// centre := the centre of a conic (a wire or its 248 geometry) in space, on
// its support plane. Status 27 (no conic), 202 (no plane record).
KOV_API int32_t ptcerc(const int32_t* conic, double* centre, int32_t* status);
