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
// moving up, and M lowered. FRACTION is not read. Result 0.
KOV_GEO_API int32_t cbnin1(double* a, const int32_t* n, int32_t* m, const int32_t* nsp, const int32_t* npl,
                           const int32_t* nlw, const double* fraction);
