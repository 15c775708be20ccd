// Services of the march of sections against a patchwork surface: the
// coefficient counts of a patch, a patch re-expressed in a plane's frame,
// the branches of a plane's trace on a patch, the refinement of a section
// condition on a surface, and a surface's tangent along a direction.
#pragma once

#include <cstdint>

#include "kovgeometry.h"

// A section condition on the current patch (the kernel's section
// functions): (UV, F, G, J(LD, 2), LD, derivative flag), result 0. The
// patch is the one whose `dynar` index is the first integer of utili1.
typedef int32_t (*kov_section_function)(const double* uv, double* f, double* g, double* j, const int32_t* ld,
                                        const int32_t* flag);

// NU and NV of a patch sub-record. Result 0.
KOV_GEO_API int32_t s2npuv(const double* patch, int32_t* nu, int32_t* nv);
// The patch sub-record PATCH with every coefficient triple X taken to
// (e1.X, e2.X, n.X), M holding e1, e2 and n (as chappe gives them), into
// OUT (header words copied, box not recomputed). Result 0.
KOV_GEO_API int32_t chacal(const double* patch, const double* m, double* out);
// Branches of the curve z = OFFSET of a patch re-expressed by chacal, over
// [0, 1] x [0, 1]: called with HANDLE 0 it traces every branch (a grid of
// about one cell per STEP of the patch's extent, each crossing of a cell
// side refined to TOLERANCE), keeps them in a table of reals taken in BASE
// and returns the first; called again with that handle, FIRST and SECOND,
// it returns the next one. A branch: N points, u at element FIRST + 2 of
// the table on, v at FIRST + 2 + SECOND on; MORE all ones while another
// follows; N 0 when none is left. Status 36 when the table is refused.
// Result 0 (1 with 36).
KOV_GEO_API int32_t wiplca(const double* patch, const double* offset, const double* step, const double* tolerance,
                           double* base, int32_t* handle, int32_t* first, int32_t* second, int32_t* n, int8_t* more,
                           int32_t* status);
// Newton refinement of the section condition FUNCTION on the patchwork
// record SURFACE from patch (I, J) at (U, V), moving to the neighbouring
// patch (rows along u, columns along v) when a parameter leaves [0, 1]:
// converged when (F1^2 / G1 + F2^2 / G2) is at most TOLERANCE and the last
// move is negligible. (I, J, U, V) are moved in place and the function is
// called last at the solution, so that its outputs in utili1 are the
// solution's. Result 0, 1 when it does not converge (nothing moved).
KOV_GEO_API int32_t stock(kov_section_function function, const double* surface, const double* tolerance, int32_t* i,
                          int32_t* j, double* u, double* v);
// The point of patch (I, J) of SURFACE at (U, V) and its tangent Su DU +
// Sv DV along the parameter direction (DU, DV), with FACTOR 1/|tangent|
// (0 for a null tangent). Result 0, 1 for a patch out of range.
KOV_GEO_API int32_t raysur(const double* surface, const int32_t* i, const int32_t* j, const double* u,
                           const double* v, const double* du, const double* dv, double* point, double* tangent,
                           double* factor);
// Crossings of a curve drawn on the patchwork record SURFACE (arcs of
// (u(t), v(t)) on patches) with the plane PLANE (a, b, c, d: a x + b y + c z
// + d = 0), arc by arc in increasing parameter (64 samples an arc, then
// bisection): local parameters, arcs and points (three reals each), at
// most 10; SCALE is not read. FLAG 1 for a record of no arc, else 0.
// Result 0.
KOV_GEO_API int32_t wxplar(const double* curve, const double* surface, const double* plane, double* parameters,
                           int32_t* arcs, const double* scale, int32_t* count, int32_t* flag, double* points);
// Prepares the sample table A (leading dimension N, M rows; 3 NSP + 2 NPL
// + NLW columns) for the smoothing: a row equal to the one before it in
// every column (a station stored twice) is taken out, the rows after it
// moving up, and M lowered. FRACTION is not used (its value is kept for
// cbnin1_fraction). Result 0.
KOV_GEO_API int32_t cbnin1(double* a, const int32_t* n, int32_t* m, const int32_t* nsp, const int32_t* npl,
                           const int32_t* nlw, const double* fraction);
namespace kov::geo {
// The FRACTION the last call of cbnin1 was given; NaN when it was given
// none (a null address).
KOV_GEO_API double cbnin1_fraction();
}  // namespace kov::geo

// ---- fillet sections between two patchwork surfaces (sweep_fillet_sections.cpp)
// The centre O = S + D N of patch (I, J) of SURFACE at (U, V), N its unit
// normal Su x Sv / |Su x Sv|: the point S, N, and dO/du, dO/dv. Result 0,
// 1 for a patch out of range or a null normal.
KOV_GEO_API int32_t cbderv(const double* surface, const int32_t* i, const int32_t* j, const double* u,
                           const double* v, const double* d, double* point, double* normal, double* du, double* dv);
// The fillet section in the plane through P normal to P1: the points S1 of
// SURFACE1 and S2 of SURFACE2 whose centres S1 + D1 N1 and S2 + D2 N2 are
// one point O of that plane (Newton from PATCHES (i1, j1, i2, j2) and
// PARAMETERS (u1, v1, u2, v2), moved in place, across patch edges):
// FIRST := S1, SECOND := S2, THIRD := O. Converged when the squared
// mismatch is at most TOLERANCE2. Result 0, 1 when it does not converge
// (nothing moved).
KOV_GEO_API int32_t cbnur(const double* surface1, const double* surface2, const double* d1, const double* d2,
                          const double* tolerance2, const double* p, const double* p1, int32_t* patches,
                          double* parameters, double* first, double* second, double* third);
// The start of a fillet march: at the spine position (ARC, PARAMETER; arc
// 0 takes the middle of the spine WINDOW and writes it back) the fillet
// section of radius LAW (its value there, negated for a surface whose SIDES
// byte is set) between the surfaces at model addresses SURFACE1 and
// SURFACE2, from the grid points of each nearest the spine point; START is
// not read. STARTS := (i1, j1, u1, v1, i2, j2, u2, v2). Result 1 when
// found, else 0.
KOV_GEO_API int32_t cbinit(int32_t* arc, double* parameter, const int32_t* surface1, const int32_t* surface2,
                           const int32_t* spine, const int32_t* window, const int32_t* law, const int8_t* sides,
                           const double* t2, const double* start, double* starts);
// The circle sections of a march's stations for the assembly: per station
// the chord midpoint M, half chord H and a normal Q of the chord in the
// section plane (9 reals, `utili5` words 419 and 429), the radius (420,
// 430) and a short-arc byte (421, 431) set, Q turned so that the centre
// lies at M - sqrt(R^2 - |H|^2) Q / |Q|. The stations: FILLET class 1
// (request words 1, 2) the first contacts, second contacts and centres in
// columns 1-9; otherwise the march's table (spine normals, guide points,
// surface points, centres). Request word 4 := 1. Status 14 for fewer than
// two stations or a degenerate circle, 36 a refused table. Result 0.
KOV_GEO_API int32_t pnt2x6(double* stations, const int32_t* count, const int32_t* capacity, int32_t* request,
                           int32_t* status);
