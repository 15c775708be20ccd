// KovLxGeometry: the readers and analyses of polynomial curves that the
// face draft's contour curve needs (host stand-in, geo_contour_joins.cpp).
#pragma once

#include <cstdint>

#include "kov/legacy.h"

// A polynomial curve's records (wire or 247 geometry): length, record and
// range as adrcrb gives them, arcs := its arc count; third and fourth 0.
// Answer 1; 2 for a line or conic (a curve of another kind); 0 no curve.
// The contour curves call this seven-word form; the projection solids the
// five-word form of kovgeometry.h, which keeps the C name.
KOV_EXPORT int32_t adrcr3(const int32_t* curve, int32_t* length, int32_t* record, int32_t* range, int32_t* third,
                          int32_t* arcs, int32_t* fourth);
// Short arcs of a curve record: out := the record (`length` words) and its
// range, answer 0, when no arc of the range is shorter than the tolerance
// (its chord polygon of 16 chords); a record with a shorter arc is not
// served (3999, traced, answer 3). The fourth and fifth words and the
// working tolerance are not read.
KOV_API int32_t elicou(const double* record, const int32_t* length, const double* range, const double* real,
                       const int32_t* kind, const double* tolerance, const double* working, double* out,
                       int32_t* out_length, double* out_range, int32_t* status);
// The point (kpt), first (kd1) and second (kd2) derivatives of dim
// coordinates of an arc at t; ld and the fourth flag are not read.
KOV_API int32_t kid(const double* arc, const int32_t* n, const int32_t* dim, const double* t, const int32_t* ld,
                    const int32_t* kpt, const int32_t* kd1, const int32_t* kd2, const int32_t* kd3, double* p,
                    double* d, double* s);
// The continuity class of two arc ends: 0 apart beyond the tolerance, 1
// meeting with a tangent break (first derivatives apart by more than the
// angle of word 10 of the tolerance set, 1e-9 when unset), 2 tangent, 3
// also of one curvature (second derivatives' normal parts within the
// relative tolerance eps x 1e6). The degrees, mode and scratch are not read.
KOV_API int32_t woanco(const double* p1, const double* p2, const double* d1, const double* d2, const double* s1,
                       const double* s2, const double* eps, const int32_t* dj, const int32_t* dk, const int32_t* one,
                       const double* tolerance, const int32_t* mode, double* scratch, int32_t* c, int32_t* status);
// The approximation of n points (three columns of `column` reals from
// points(1)) by arcs, forty arguments: here the arcs run straight from
// each point to the next (degree 1, exact at the points; the degree,
// continuity, tangents and constraints asked are not followed), in a new
// work table of `arcs_base` (8-byte words, handle and index out: the
// first arc's header word), count := n - 1; with want not 0 the
// parameter of point i is i (arc i at 0, the last point the end of the
// last arc). Status 81 for fewer than 2 points, 36 no table. The other
// arguments are not read.
KOV_API int32_t pilot1(const int32_t* n, const int32_t* a2, const int32_t* a3, const int32_t* dim,
                       const int32_t* column, const double* points, const int32_t* a7, const int32_t* a8,
                       const int32_t* a9, const double* a10, const int32_t* tangents, const unsigned char* flags,
                       const double* tangent_table, const int32_t* degree, const int32_t* continuity,
                       const int32_t* constraints, const int32_t* indices, const int32_t* kinds, const int32_t* a19,
                       const double* value, const double* a21, const int32_t* a22, const double* sample_base,
                       const int32_t* a24, const int32_t* a25, const int32_t* a26, const double* a27,
                       double* parameter_base, const int32_t* want, double* parameters, const int32_t* a31,
                       double* arcs_base, int32_t* count, int32_t* o34, int32_t* o35, int32_t* handle, int32_t* index,
                       int32_t* o38, int32_t* o39, int32_t* status);
// The same approximation under another name: not served (3999, traced).
KOV_API int32_t wltemp(const int32_t* n, const int32_t* a2, const int32_t* a3, const int32_t* dim,
                       const int32_t* column, const double* points, const int32_t* a7, const int32_t* a8,
                       const int32_t* a9, const double* a10, const int32_t* tangents, const unsigned char* flags,
                       const double* tangent_table, const int32_t* degree, const int32_t* continuity,
                       const int32_t* constraints, const int32_t* indices, const int32_t* kinds, const int32_t* a19,
                       const double* value, const double* a21, const int32_t* a22, const double* sample_base,
                       const int32_t* a24, const int32_t* a25, const int32_t* a26, const double* a27,
                       double* parameter_base, const int32_t* want, double* parameters, const int32_t* a31,
                       double* arcs_base, int32_t* count, int32_t* o34, int32_t* o35, int32_t* handle, int32_t* index,
                       int32_t* o38, int32_t* o39, int32_t* status);
// The pieces of a composite curve (type 12, by identifier) as new curve
// wires, one a member of its chain 122 in order (a line or a polynomial
// curve defined again from the member's records): k := their count,
// pieces := their identifiers, signs := 1 each. The mode is not read. 27
// no composite, 3999 (traced) a conic piece; nothing left made on failure.
KOV_API int32_t ccvcla(const int32_t* entity, const int32_t* mode, int32_t* k, int32_t* pieces, int32_t* signs,
                       int32_t* status);
