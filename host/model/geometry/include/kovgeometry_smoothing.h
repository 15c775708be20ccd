// KovLxGeometry: the forms of the refit and of the arc cut that the
// smoothing of a contour curve record calls (host stand-in,
// geo_smoothing.cpp), C++ overloads beside the continuity repair's cocote
// (geomoves.h) and the record copy's resat1 (kovgeometry.h).
#pragma once

#include <cstdint>

#include "kov/legacy.h"

// The refit of a piecewise polynomial curve record into out (which may be
// the record itself) holding its end points (point flags) and end tangents
// (tangent flags), its number of arcs unchanged. The stand-in does not
// smooth: out is the record with its first arc moved to start at the given
// start point and its last arc to end at the given end point; the
// tolerance, the variant, the two counts, the closure and the tangents are
// not read. 1 for a record without arcs.
KOV_EXPORT int32_t cocote(const double* record, double* out, const double* tolerance, const int32_t* variant,
                          const int32_t* n1, const int32_t* n2, const int32_t* closed, const double* points,
                          const int32_t* point_flags, const double* tangents, const int32_t* tangent_flags);
// The arcs of a record's arc range (first to last arc, whole) as a curve
// record of their own (word 1: their count and 111) with its range (arcs 1
// to their count, the range's parameters on its first and last arc). 1 for
// a range outside the record's arcs.
KOV_EXPORT int32_t resat1(const double* record, const double* range, double* out, double* out_range);
