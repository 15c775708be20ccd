// Sweep-surface curves, sections and frames: the law records.
//
// Every argument by address. A law record is an array of 8-byte words:
// word 1 (arc count n, component count, two header integers), words 2 to
// n + 2 the breakpoints, then one block per arc (length, coefficient count,
// sample count, then the coefficients).
#pragma once

#include <cstdint>

#include "kov/legacy.h"

// last := index of the record's last word. Result 0.
KOV_API int32_t lola(const double* law, int32_t* last);
// As lola; count := distinct samples (1 + sum of sample counts - 1). Result 0.
KOV_API int32_t loladi(const double* law, int32_t* last, int32_t* count);
// The four header integers (third := the coefficient count of a one-arc
// law); constant := 1 for one arc of one coefficient. Result 0.
KOV_API int32_t lwvlcs(const double* law, int32_t* arcs, int32_t* ncomp, int32_t* third, int32_t* fourth,
                       int32_t* constant);
// Largest and smallest value of each component (at most 32) over the
// law's window, by sampling. Result 0.
KOV_API int32_t violon(const double* law, int32_t* ncomp, double* max, double* min);
// Class of a one-component law: 2 constant 0.75 (within tolerance word 2
// x 0.001), else 1 when its largest value is at most 0.7994, else 3. Result 0.
KOV_API int32_t lwconi(const double* law, int32_t* kind);

// ------------------------------------------------------- section procedure
// The section work area in `utili5` holds the station (reals 1-20), the
// directions N, N2 (93-98), the parameters m1-m7 (99-105), the angle sense
// (108) and the sense flags (bytes 849-852); the section routines leave
// A, B, Q, Q2 (reals 109-120), lengths and angles (199-202) and flag bytes
// (1665-1667) there. Result 1 when the section cannot be made, else 0.
//
// Section procedure of a one-piece profile: hands the request record from
// its word 3 on to the routine of its piece kind (word 1) and class (word 2).
KOV_API int32_t omnus1(double* tolerance, int32_t* request);
// Segment sections, cases 1-10 (data word 1); drus1 with the procedure shape.
KOV_API int32_t drus(int32_t* data);
KOV_API int32_t drus1(double* tolerance, int32_t* data);
// Curve-section end data, cases 1-4; traces "CRUS;" with 0 or -1.
KOV_API int32_t crus(int32_t* data);
KOV_API int32_t crus1(double* tolerance, int32_t* data);
// Circle sections, cases 1-5 and 10: ends, radius (real 199) and the arc
// flags; cerus1 turns the ends into chord midpoint and half chord and
// raises the section order (data word 3) within the order limit (word 2).
KOV_API int32_t cerus(int32_t* data);
KOV_API int32_t cerus1(double* tolerance, int32_t* data);

// ------------------------------------------------------- plane crossing
// The crossing of window W of curve record C with the plane of frame PLANE
// (origin, u, v) nearest to REF: its arc, local parameter and point. Status
// 1 when there is none; temporary copies and tables are freed on every path.
KOV_API int32_t xplcr2(const double* plane, const double* curve, const double* window, const double* reference,
                       int32_t* arc, double* t, double* point, int32_t* status);

// ------------------------------------------------------ spine planes
// Normal plane (a, b, c, d) of a curve arc (its first word) at t: (a, b, c)
// the unit first derivative, a zero one staying zero. Result 0.
KOV_API int32_t plnnor(const double* arc, const double* t, double* plane);
// Newton search from t of the crossing of an arc with the plane (a, b, c,
// d), (a, b, c) unit: t and point of the best iterate; flag 0 found, 1
// found at a grazing angle (cos^2 below costol^2), 2 none within distol
// (traced "CRBPLM;"). Result 0.
KOV_API int32_t crbplm(const double* plane, const double* arc, double* t, double* point, const double* costol,
                       const double* distol, int32_t* flag);

// ------------------------------------------------------- conic sections
// Control points of a conic section, cases 1-13 (data word 1): ends X1, X2
// (reals 109-114), shoulder X3, apex X4, mirror or difference X5, tangents
// X7, X8; the shape value R in real 199. Result 1 when the case fails.
KOV_API int32_t conus(int32_t* data);
// Conic section with the procedure shape: the control points analysed into
// the chord frame and the equation u (1 - u) - (k2 - k1) u v - k1 v -
// Psi v^2 = 0 (X4 := (Psi, k2 - k1, k1), X6 the apex), R strictly between
// 0.5 and 1, the flags of bytes 1665-1672, the orders of data words 3-5
// (section order, second order, table mode); a degenerate arc becomes its
// chord (R = 0). The flag bytes are restored on failure.
KOV_API int32_t conus1(double* tolerance, int32_t* data);
// Order n (in, out) and table mode (1 or 3) of a conic arc of chord c,
// shape value R and end angles a1 <= a2 for the tolerance p, within the
// order limit; outside 5-85 degrees or 0.525-0.975: the limit and mode 3.
// Result 0.
KOV_API int32_t conde1(const double* p, const double* c, const double* r, const double* a1, const double* a2,
                       const int32_t* limit, int32_t* n, int32_t* mode);
