// KovLxGeometry: plane elements given as arrays of reals (host stand-in).
//
// Records: plane line (a, b, c, t1, t2) with (a, b) the unit normal, the
// point at position t being (a c + b t, b c - a t); plane circle (cx, cy, r,
// a1, a2); plane conic (e, x0, y0, a, phi, start, end); piecewise
// polynomial plane curve (type 11) with its arc range record (first and last
// arc as 16-bit integers, start and end parameter). The current tolerance
// set's first real is the length tolerance where a routine takes none.
// Every routine answers 0 unless its line says otherwise.
#pragma once

#include <cstdint>

#include "kov/legacy.h"

#define KOV_GEO_PLANE_API KOV_API

// 1 when the curve (kind 89) ends where it starts within the length
// tolerance, else 0. The scratch words are not read.
KOV_GEO_PLANE_API int32_t iferm(const int32_t* kind, const double* curve, double* scratch, int32_t* scratch_word);
// 1 when every arc of the range is straight (two coefficients) and all lie
// on one line, which line := as an unlimited plane line record; else 0.
KOV_GEO_PLANE_API int32_t rdcrln(const double* curve, const double* range, double* line);
// The crossing of two unlimited plane lines; flag := 1 (point not written)
// when they are parallel, else 0.
KOV_GEO_PLANE_API int32_t ylnln(const double* line1, const double* line2, double* point, int32_t* flag);
// The foot of a point on the unlimited line.
KOV_GEO_PLANE_API int32_t yptln(const double* point, const double* line, double* foot, double* scratch);
// The nearest point of the curve within its range: parameter, arc number
// (0 and nothing else written when the range names no arc of the record),
// the point. The scratch word is not read.
KOV_GEO_PLANE_API int32_t kuipar(const double* point, const double* curve, const double* range, double* parameter,
                                 int32_t* arc, double* foot, double* scratch);
// The feet of a point on a curve one after the other: arc word 0 starts at
// the first foot, -1 asks for the next; arc := the foot's arc, 0 when there
// is none left. Feet are the points of the working range nearest to the
// point within TOL. rest := the unit tangent there and 0.
KOV_GEO_PLANE_API int32_t kuipat(const double* point, const double* curve, const double* range, const double* tol,
                                 double* parameter, int32_t* arc, double* foot, double* rest);
// The root in [p, q] of a x(t) + b y(t) + d for the NC power coefficients
// x and y of one arc, starting at t; x, y := the point. Status 1 when the
// function keeps one sign over the interval or the root is not reached
// within tol.
KOV_GEO_PLANE_API int32_t sioux(const double* x, const double* y, const int32_t* nc, const double* p, const double* q,
                                const double* a, const double* b, const double* d, const double* tol, double* t,
                                double* px, double* py, int32_t* status);
// Moves (p1, p2) within the windows to the nearest pair of points of two
// arcs (power coefficients x, y and their count each). Status 0 when they
// meet within tol there, 1 otherwise.
KOV_GEO_PLANE_API int32_t couic(const double* x1, const double* y1, const int32_t* nc1, const double* lo1,
                                const double* hi1, const double* x2, const double* y2, const int32_t* nc2,
                                const double* lo2, const double* hi2, const double* tol, double* p1, double* p2,
                                int32_t* status);
// Two straight arcs (two coefficients x and y each) over their polylines of
// n + 2 samples (one step beyond each end of the window): the segment of
// each polyline that holds their crossing. Status 0 one crossing, 8 the
// arcs lie on one line and their windows overlap, 6 none.
KOV_GEO_PLANE_API int32_t xcrcr5(const double* x1, const double* y1, const double* x2, const double* y2,
                                 const double* lo1, const double* hi1, const double* lo2, const double* hi2,
                                 const int32_t* n1, const int32_t* n2, int32_t* seg1, int32_t* seg2, int32_t* status);
// One more crossing of two polylines beyond those already listed: adds
// none here (flag := 1).
KOV_GEO_PLANE_API int32_t popup5(const double* x1, const double* y1, const int32_t* n1, const double* x2,
                                 const double* y2, const int32_t* n2, int32_t* seg1, int32_t* seg2, int32_t* scratch,
                                 int32_t* flag);
// A point and a circle within TOL: N := 0 or 1, the foot of the point on
// the circle and its angle in [0, 2 pi); with the limited flag the angle
// must lie within the arc (raised by 2 pi below a1 - TOL/r). Status 26
// when there is no point.
KOV_GEO_PLANE_API int32_t yptcet(const double* point, const double* circle, double* p1, double* p2, double* t1,
                                 double* t2, const double* tol, const char* limited, int32_t* n, int32_t* status);
// A point and a line within TOL (on the line within its limits when the
// first limit flag is set): N := 0 or 1, the foot, its position, the
// direction (b, -a); status 26 when there is none.
KOV_GEO_PLANE_API int32_t wdppd(const double* point, const double* line, const char* flags, const double* tol,
                                const int32_t* nmax, int32_t* n, int32_t* status, double* res, double* a, double* c);
// Two lines, each within its limits when its flag (4, 5) is set: N := 1
// with the crossing, or 0 with status 6 (parallel, or outside a limit).
KOV_GEO_PLANE_API int32_t wdydd(const double* line1, const double* line2, const char* flags, const double* tol,
                                const int32_t* nmax, int32_t* n, int32_t* status, double* res, double* a1, double* c1,
                                double* a2, double* c2);
// Conics against points, lines and circles: not kept here (3999 with a
// trace, N := 0, nothing written).
KOV_GEO_PLANE_API int32_t yptcat(const double* point, const double* conic, const int32_t* kind, const double* tol,
                                 const char* limited, int32_t* n, double* parameters, double* points,
                                 double* tangents, int32_t* status);
KOV_GEO_PLANE_API int32_t wdydn(const double* line, const double* conic, const int32_t* kind, const char* flags,
                                const double* tol, const int32_t* nmax, int32_t* n, int32_t* status, double* res,
                                double* a1, double* c1, double* a2, double* c2);
KOV_GEO_PLANE_API int32_t wdycn(const double* circle, const double* conic, const int32_t* kind, const char* flags,
                                const double* tol, const int32_t* nmax, int32_t* n, int32_t* status, double* res,
                                double* a1, double* c1, double* a2, double* c2);
// A circle (kind 82, 5 reals) or an ellipse, parabola or hyperbola (86,
// 87, 88, 7 reals) from its start to its end limit as a plane polynomial
// curve (type 11) followed by its whole arc range, in a new work table of
// 8-byte reals in base1: curve_index and range_index := their 1-based
// element indices there, word := the curve's length in words, handle :=
// the table's (freed by the caller with detes). The arcs are the series of
// the cosine and sine (hyperbolic for the hyperbola) of the parameter,
// exact for the parabola, to the rounding of the reals: the curve at local
// parameter s of an arc is the element at its parameter there, the arcs
// cut the parameter interval evenly (each at most a sixteenth of a turn,
// of the parabola's turn, or 0.25 of the hyperbola's parameter). A record
// that gives no such curve (a radius or axis not above 0, an eccentricity
// outside its kind, equal limits, a real that is not finite) or a refused
// table: handle := 0 and nothing else written. base2 is not read.
KOV_GEO_PLANE_API int32_t cancv2(const double* element, const int32_t* kind, double* base1, double* base2,
                                 int32_t* curve_index, int32_t* word, int32_t* range_index, int32_t* handle);
// Whether an unlimited line (unit direction, point) meets a box of six
// 4-byte reals (x min, x max, y min, y max, z min, z max) widened by the
// second tolerance of the set: status 1 when it misses, else 0.
KOV_GEO_PLANE_API int32_t xlnvol(const double* frame, const double* box, int32_t* status);
