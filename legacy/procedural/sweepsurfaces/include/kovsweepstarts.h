// Sweep-surface kernels: the helpers of the start sections at a spine
// point (curve-plane refinement and the circles tangent to two lines).
//
// Every argument by address.
#pragma once

#include <cstdint>

#include "kov/legacy.h"
#include "kovgeometry_surface_march.h"

// Newton refinement of the meeting of the current guide arc with the
// plane through P0 normal to T0 (utili3 words 2-4 and 5-7; the first
// integer of utili3 the `dynar` index of the arc record): g := (C(t) -
// P0).T0, h := |T0|^2 and, when FLAG is set, d := C'(t).T0. Result 0.
KOV_API int32_t staipc(double* t, double* g, double* h, double* d, const int32_t* ld, int32_t* flag);
// Refines ARC, PARAMETER of the curve record CURVE (in `dynar`) on the
// plane of staipc (mode 1), moving to the next or previous arc (cyclically)
// when the parameter leaves [0, 1]. Result 0 converged, 1 given up.
KOV_API int32_t stella(const int32_t* mode, const double* curve, const double* eps, int32_t* arc,
                       double* parameter);
// As staipc for a guide drawn on a patchwork surface (its `dynar` index
// the second integer of utili3): C(t) the surface point at the arc's u(t),
// v(t) on its patch, C' = Su u' + Sv v'; d always filled. Result 0.
KOV_API int32_t staipa(double* t, double* g, double* h, double* d, const int32_t* ld);
// As stella for a curve drawn on the patchwork surface SURFACE (in
// `dynar`), with staipa.
KOV_API int32_t stello(const int32_t* mode, const double* curve, const double* surface, const double* eps,
                       int32_t* arc, double* parameter);
// Crossings of the curve record CURVE (in `dynar`) with the plane through
// P normal to T, at most 10: arcs, local parameters and points (three
// reals each). ARCS(1) > 0 asks for the crossing refined from ARCS(1),
// PARAMETERS(1) on the plane set in utili3 (count 1 when found). Several
// crossings: those beyond their arc's ends go (never the last one), the
// others are ordered by distance to P quantised by toler(decale(5)+4),
// then along the curve. Result 1 when there is none (count 0), else 0.
KOV_API int32_t xplcrp(const double* p, const double* t, const double* curve, int32_t* arcs, double* parameters,
                       double* points, int32_t* count);
// As xplcrp for the curve CURVE drawn on the patchwork record SURFACE
// (both in `dynar`), refined with stello.
KOV_API int32_t xplarp(const double* p, const double* t, const double* curve, const double* surface, int32_t* arcs,
                       double* parameters, double* points, int32_t* count);
// The two circles tangent to the line L1 at Q and to the line L2 (lines
// as unit direction then point): centres A1, A2 and tangency points B1,
// B2 on L2. FLAG 0 two circles, -1 parallel lines (both circles at the
// foot of Q on L1), 1 the lines' outcome 0, 2 Q at the lines' meeting.
// Result 0.
KOV_API int32_t c2lnln(const double* q, const double* l1, const double* l2, double* a1, double* b1, double* a2,
                       double* b2, int32_t* flag);

// ------------------------------------------------------ section functions
// On the section solver area of utili1 (8-byte words: 1 the `dynar` index
// of the current patch record as its first integer, 3-5 the guide point P,
// 6-8 the section-plane normal T; out: 9-11 S, 12-14 the second point,
// 15-23 Su, Sv, N, 24-32 Suu, Svv, Suv when derivatives are asked), at
// UV on the patch: F the two conditions, G their scales, J(LD, 2) their
// derivatives when FLAG is set. Result 0.
// Tangent segment: S in the section plane, P in the tangent plane at S;
// the second point the unit direction from P to S (a guide point on the
// surface answers F = 0 with the in-plane tangent T x N).
KOV_API int32_t stasps(const double* uv, double* f, double* g, double* j, const int32_t* ld, const int32_t* flag);
// Radius circle (radius r in word 2): S in the section plane, the circle
// of radius r through P and S in it tangent to the surface at S; the
// second point its centre (F = 1e10 when the normal lies along T).
KOV_API int32_t stacps(const double* uv, double* f, double* g, double* j, const int32_t* ld, const int32_t* flag);
// Normal segment: S in the section plane, S - P along T x N's normal; the
// second point unit(T x N) (F = 1e10 when T x N is null).
KOV_API int32_t starps(const double* uv, double* f, double* g, double* j, const int32_t* ld, const int32_t* flag);
// Two-surface circle (the support normal M at P in words 12-14): S in the
// section plane, the circle tangent at P to T x M tangent to the surface
// at S; word 2 the signed distance k from P to the centre P + k (A x T),
// the centre in words 24-26 (second derivatives then in 27-35), the chain
// factor of F(2) in word 58. Degenerate geometry answers F = (1, 1) with
// J the identity.
KOV_API int32_t stacas(const double* uv, double* f, double* g, double* j, const int32_t* ld, const int32_t* flag);
// Mode 0: OUT := the reflection of A in the plane normal to V (1 when V is
// null), its two scalars kept; mode 1: OUT := its derivative from dA, dV.
// Result 0.
KOV_API int32_t ctderv(const double* a, const double* v, const double* da, const double* dv, double* out,
                       const int32_t* mode);

// Renumbers the segment starts of a march of COUNT stations (the list of
// crefic) for the stations taken in reverse order: 1, then each start the
// previous one plus the next gap from the end. A list of one start is
// left alone. Result 0.
KOV_API int32_t invfic(const int32_t* count);

// Step count of a march over a piece: mode 0 arc FIRST of the 3-D curve
// RECORD (SECOND not read); mode < 0 arc FIRST of the curve RECORD drawn
// on the patchwork surface SECOND; mode 1 or 2 patch (FIRST, *SECOND) of
// the patchwork surface RECORD in its u or v direction. The piece's sample
// count, raised at each junction to its speed over the neighbour's speed
// per sample (the geometric mean of the two junctions' counts when it has
// both neighbours).
KOV_API int32_t jockey(const double* record, const int32_t* first, const void* second, const int32_t* mode);

// The section solver: the points S of the patchwork record SURFACE on the
// plane through P normal to T that meet the condition FUNCTION of section
// KIND (VALUE: kind 2 the radius, kind 4 the support normal M), traced
// patch by patch, refined by stock; at most CAPACITY, FOUND of them in the
// lists I, J, U, V, POINTS (S) and SECOND (the function's second point),
// the last of those closer than toler(decale(5)+4) kept. Result 0 when
// FOUND >= 1, else 1; STATUS 6 when the plane misses the surface's box, 36
// when a trace table is refused, else the tracer's code or 0.
KOV_API int32_t stick(const int32_t* kind, kov_section_function function, const double* value, const double* p,
                      const double* t, const double* surface, const int32_t* capacity, int32_t* found, int32_t* i,
                      int32_t* j, double* u, double* v, double* points, double* second, int32_t* status);

// The sections at the spine point (ARC, PARAMETER) of the spine record
// SPINE: the crossings of the guide (a curve record in `dynar`, kinds 1 to
// 3; a curve drawn on the support surface LAW, kind 4) with the plane
// normal to the spine there, inside the guide WINDOW, each joined by the
// section solver to the reference SURFACE (kind 1 tangent segment, 2
// radius circle of the radius law LAW, 3 normal segment, 4 two-surface
// circle; with PLANE_FLAG 1 and kind 4 the circles tangent to the lines of
// the support's tangent plane and of PLANE, on a flat first patch). At
// most CAPACITY sections, COUNT of them: guide arcs, parameters and points,
// patch rows and columns, u, v, surface points and second points. Result 1
// when sections were stored (status 0); 0 when none, STATUS the solver's
// code (6 a missed box, 36 a refused table) or 0. Traced "STIMIT;".
KOV_API int32_t stimit(const double* spine, const int32_t* arc, const double* parameter, const double* guide,
                       const double* window, const double* surface, const double* law, const double* plane,
                       const int32_t* plane_flag, const int32_t* kind, const int32_t* capacity, int32_t* count,
                       int32_t* guide_arcs, double* guide_parameters, double* guide_points, int32_t* rows,
                       int32_t* columns, double* u, double* v, double* surface_points, double* second_points,
                       int32_t* status);

// The march of one section along the spine from a start section (spine
// ARC, PARAMETER; guide GUIDE_ARC, GUIDE_PARAMETER; surface patch (ROW,
// COLUMN) at (U, V)), backwards to the start of the spine WINDOW, then
// forwards to its end, each station in an adaptive step: the guide put
// back on the section plane (stella, or stello for a guide drawn on the
// support LAW, kind 5), the surface point on the section's condition
// (stock). Kinds: 1 tangent segment, 2 the same with the law LAW's value,
// 3 radius circle of radius LAW, 4 normal segment with LAW's value, 5
// two-surface circle, 6 normal segment with the values of LAW and LAW2.
// The stations in spine order, COUNT of them, in the lists (capacity rows,
// three columns each) of unit spine tangents, guide points, surface
// points, second points (direction or circle centre) and law values
// (column 1 the law's, column 3 the second law's); GUIDE_RANGE the guide's
// arc range swept, DIRECTION all ones when it runs along the guide. A
// station that fails is tried again with half the step; the pass ends when
// the step cannot be halved. Returns at once when the lists are full.
// Result 0.
KOV_API int32_t stire(const double* spine, const int32_t* arc, const double* parameter, const double* window,
                      const double* guide, const int32_t* guide_arc, const double* guide_parameter,
                      const double* surface, const int32_t* row, const double* u, const int32_t* column,
                      const double* v, const double* law, const double* law2, const int32_t* kind,
                      double* guide_range, int8_t* direction, double* normals, double* guide_points,
                      double* surface_points, double* second_points, double* law_values, int32_t* count,
                      const int32_t* capacity, const double* match_tolerance, const double* length_tolerance,
                      const double* step_tolerance);
// The right side of the derivative system of a radius circle (radius R,
// its slope DRDS) at unit spine tangent T, guide point C, surface point S,
// normal N, guide slope DTDS with C1 its tangent, spine speed SPEED.
// Result 1.
KOV_API int32_t stire1(const double* t, const double* c, const double* s, const double* n, const double* r,
                       const double* drds, const double* dtds, const double* c1, const double* speed, double* rhs1,
                       double* rhs2);
// The same for the two-surface circle, from the solver area (guide point,
// plane normal, S, N, the support normal M and the chain factor of
// stacas) and the support's derivatives at the guide point (DU, DV its
// parameters' slopes). Result 1.
KOV_API int32_t stire2(const double* p2, const double* c1, const double* dtds, const double* du, const double* dv,
                       const double* speed, const double* su, const double* sv, const double* suu, const double* svv,
                       const double* suv, double* rhs1, double* rhs2);
// Tangent jump of a surface between two points (patch, (u, v), parameter
// direction): the length of the difference of the unit tangents, 0 when
// both are null. Result 0.
KOV_API int32_t dcosrf(const double* surface, const int32_t* patch1, const double* uv1, const double* d1,
                       const int32_t* patch2, const double* uv2, const double* d2, double* value);
// Tangent jump of a curve drawn on SURFACE across the junction of ARC with
// its neighbour (previous for DIRECTION < 0), 0 when both ends lie on one
// patch. Result 0.
KOV_API int32_t dcoare(const double* surface, const double* curve, const int32_t* arc, const int32_t* direction,
                       double* value);

// Junction smoother of a curve record (type 111 space, 1 law, else plane;
// billet: plane arcs with a tag element after each header and no box, a
// junction of different tags left as it is): arcs raised to 2 KC
// coefficients, then at each junction both ends put at their mean, for
// KC >= 2 the end legs laid on one line through it, for KC = 3 both ends
// given the harmonic mean of their turning radii. OUT the record, LEN its
// length; billat also stores the arcs' boxes. Result 0.
KOV_API int32_t billot(const double* rec, double* out, int32_t* len, const int32_t* kc);
KOV_API int32_t billat(const double* rec, double* out, int32_t* len, const int32_t* kc);
KOV_API int32_t billet(const double* rec, double* out, int32_t* len, const int32_t* kc);
// Smooths curves sampled at the same M rows of A (leading dimension N;
// three columns a space curve, two a plane curve, one a law) into curve
// records of NARC common arcs of K coefficients, each run of samples the
// longest whose fit stays within TOL, the junctions evened out to order KC
// (laws to 1): one `dynar` table a curve (indexes and handles out, kept by
// the caller). STATUS 36 a refused table, 23 no arc, or the fit's. Result 0.
KOV_API int32_t calis(double* a, const int32_t* m, const int32_t* n, const int32_t* k, const double* tol,
                      const int32_t* kc, const int32_t* nsp, int32_t* idxs, int32_t* hdls, const int32_t* npl,
                      int32_t* idxp, int32_t* hdlp, const int32_t* nlw, int32_t* idxl, int32_t* hdll, int32_t* narc,
                      int32_t* status);
// The ruled surface between the two curves sampled at the M rows of A
// (leading dimension N, columns 1-3 and 4-6), smoothed by calis with KT + 1
// coefficients an arc: one patch an arc appended to the patchwork record
// of BASE (HANDLE, INDEX, A9, A10 as wspasr takes them). STATUS 8 when no
// sample pair lies farther apart than TOL (squared), else that of calis or
// wspasr. Result 0.
KOV_API int32_t wlptrs(double* a, const int32_t* n, const int32_t* m, const double* tol, const int32_t* kt,
                       unsigned char* base, int32_t* handle, int32_t* index, int32_t* a9, int32_t* a10,
                       int32_t* status);

// The parameter speeds (du1, dv1, du2, dv2 by the spine parameter) of a
// fillet section at patches PATCHES, PARAMETERS of SURFACE1 and SURFACE2
// with the signed distances D and their slopes DD, at the spine point P
// with its derivatives P1, P2. Result 1 when the system is singular, else 0.
KOV_API int32_t cbpas(const double* surface1, const double* surface2, const int32_t* patches,
                      const double* parameters, const double* d, const double* dd, const double* p, const double* p1,
                      const double* p2, double* speeds);
// The march of a fillet section between SURFACE1 and SURFACE2 along the
// spine from (ARC, PARAMETER) and the start positions (patch, parameters)
// on each: at each station cbnur solves the two contact points and the
// centre for the distances of LAW1 and LAW2 (negated for a set SIDE byte);
// pass mode 1 forward only, -1 backward only, else both (forward only from
// the window's start). COUNT stations in spine order in the lists FIRST,
// SECOND and THIRD (capacity rows, three columns), a station whose points
// moved less than 50 length tolerances replacing the one before. Returns at
// once when the lists are full. Arguments 21 and 23 are not read. Result 0.
KOV_API int32_t cbizar(const double* spine, const double* window, const int32_t* arc, const double* parameter,
                       const double* surface1, const double* surface2, const int32_t* patch1,
                       const double* parameters1, const int32_t* patch2, const double* parameters2,
                       const double* law1, const double* law2, const int8_t* side1, const int8_t* side2,
                       const int32_t* pass_mode, double* first, double* second, double* third, int32_t* count,
                       const int32_t* capacity, const double* unused, const double* length_tolerance,
                       const double* unused2);
