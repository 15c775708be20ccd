// The geometry stand-in's part of the assembly of swept surfaces: the fit
// of control-point paths across stations and the patch-by-patch record.
#pragma once

#include <cstdint>

#include "kovgeometry.h"

// Fit of the paths of `points` control points over `count` stations (a
// station table by columns of leading dimension ld, 3 columns a point):
// patch rows appended to the fit table of `dynar` (index, handle), npatch
// their number (calis1 starts a new table; calis2 appends, starting anew
// when the handle is 0). Here each path is interpolated linearly between
// consecutive stations: count - 1 rows of blocks (L = 7, nj = 2). Status
// 186 for fewer than 2 stations, 36 when the table cannot be had.
// calis1 with the fifteenth argument 1 fits guide paths sampled with their
// first derivatives instead (the points in the first 3 x `points` columns,
// the derivatives in the next 3 x `points`): a new segment record of
// common arcs (word 1 the arc count and 0, then per pair of consecutive
// samples one arc of `size` coefficients, 3 size + 4 words with zero box
// words, for each path in order; power coefficients by coordinate when the
// tenth argument is 2, else Bezier points interleaved), each the cubic
// through its two samples whose end tangents follow the derivatives'
// directions scaled to the chord (the chord itself below four
// coefficients); npatch := the arc count. It passes through the samples,
// so the deviation report handed to it is left as it came.
KOV_GEO_API int32_t calis1(const double* table, const int32_t* ld, const int32_t* count, int8_t* a4, double* a5,
                           int8_t* a6, const int32_t* size, int32_t* a8, const double* d2, int32_t* a10,
                           const int32_t* one, int32_t* a12, const int32_t* points, const int32_t* three,
                           const int32_t* izero, const double* rzero, int32_t* r1, int32_t* r2, int32_t* r3,
                           double* work, int32_t* index, int32_t* handle, int32_t* npatch, int32_t* status);
KOV_GEO_API int32_t calis2(const double* table, const int32_t* ld, const int32_t* count, int8_t* a4, double* a5,
                           int8_t* a6, const int32_t* size, int32_t* a8, const double* d2, int32_t* a10,
                           const int32_t* one, int32_t* a12, const int32_t* points, const int32_t* three,
                           const int32_t* izero, const double* rzero, int32_t* r1, int32_t* r2, int32_t* r3,
                           double* work, int32_t* index, int32_t* handle, int32_t* npatch, const int32_t* position,
                           int32_t* status);
// Nothing to release after a conversion here. Result 0.
KOV_GEO_API int32_t gares(void);
// Appends patch (row, column) of nu x nv power coefficients (three 21 x 21
// blocks, coefficient (i, j) at (i - 1) + ld1 (j - 1)) to the patchwork
// record in `base`, created on the first call (handle 0); the record lies
// from element index + 1. Patches come row by row. Status 186, 36.
KOV_GEO_API int32_t wspasr(unsigned char* base, int32_t* handle, int32_t* index, int32_t* a4, int32_t* a5,
                           const double* coefficients, const int32_t* nu, const int32_t* nv, const int32_t* ld1,
                           const int32_t* ld2, const int32_t* a11, const int32_t* a12, const int32_t* last,
                           const double* area, const int32_t* row, const int32_t* column, int32_t* status);
