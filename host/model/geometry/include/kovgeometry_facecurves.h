// KovLxGeometry: the space curve of a curve drawn in the parameter plane of
// its support (host stand-in, geo_face_space_curves.cpp).
#pragma once

#include <cstdint>

#include "kov/legacy.h"

// dfcva1(mode, plane, element, length, record, range, support, real, curve,
// status): mode 2 makes, from a face curve record of `length` words (the
// layout of a type-249 element's record 2), its arc range and its support
// record, a new polynomial space curve (a type-3 wire over a 247 geometry)
// with the same arc range: on a plane frame (plane = 1) each arc is
// O + u(t) U + v(t) V, on a patchwork record (plane = 0, the record of an
// element) the arc's patch composed with (u(t), v(t)), exactly. The element
// word and the real are not read. 186 a record without its layout or a
// composed arc of more than 21 coefficients. Mode 3 takes the record
// whole (the range is not read): on a plane (plane = 1) a face curve
// record as mode 2 does; otherwise an iso-parameter curve table of the
// support (n, then n points, `length` its words): the space curve of the
// edge of the patchwork (u or v 0 or 1 along a row or column of patches)
// whose patch corners the points are, within tolerance 1, as mode 2
// composes it; else the space curve of straight arcs through its points
// as wlarcr writes it. Another mode is
// not served (3999, traced); the definition's statuses.
KOV_API int32_t dfcva1(const int32_t* mode, const int32_t* plane, const int32_t* element, const int32_t* length,
                       const double* record, const double* range, const double* support, const double* real,
                       int32_t* curve, int32_t* status);
