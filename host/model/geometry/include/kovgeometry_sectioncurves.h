// Services of the verification of section curves: the analysis of a curve
// window's junctions, the crossings of two curve windows and the nearest
// approach of two curve elements.
#pragma once

#include <cstdint>

#include "kovgeometry.h"

// TABLE := the window's three words, then per junction of the window (the
// last one closing it: the window's end against its start) the gap and
// the tangent angle in radians as two 4-byte reals; CAPACITY reals at
// most (3 + arcs of the window needed). Status 186 for a window that names
// no arc of the record or a table too small (nothing written). Result 0,
// or 1 on failure.
KOV_GEO_API int32_t crvana(const double* curve, const double* window, double* table, const int32_t* capacity,
                           int32_t* status);
// The places where the polynomial curve records A and B come nearest to
// each other, each pair of arcs searched over [0, 1] (the windows say only
// which arcs: the arcs of AW against the arcs of BW, with their
// neighbours, so that a crossing just beyond a window's end is found):
// arcs and local parameters on A and B and the distance there, at most
// CAPACITY, in increasing arc and parameter on A; DMIN the smallest
// distance (1e20 with none). Result 0 (status 186 a window that names no
// arc).
KOV_GEO_API int32_t xcrcr1(const double* a, const double* aw, const double* b, const double* bw,
                           const int32_t* capacity, int32_t* count, int32_t* arca, double* ta, int32_t* arcb,
                           double* tb, double* distances, double* dmin, int32_t* status);
// The nearest approach of two curve elements (lines, conics, polynomial
// curves, and the temporary curves of ypxbme over all their arcs): the
// distance and, on each, the location (arc, 0 for lines and conics) and
// parameter. 27 no curve, 186 a curve that cannot be read. Result 0, or 1.
KOV_GEO_API int32_t wsddww(const int32_t* a, const int32_t* b, double* distance, int32_t* loca, double* ta,
                           int32_t* locb, double* tb, int32_t* status);
