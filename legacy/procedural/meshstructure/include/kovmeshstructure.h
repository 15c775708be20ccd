// Mesh structure builder: the routines built so far.
#pragma once

#include <cstdint>

#include "kov/legacy.h"

// Samples patch (i, j) of a surface on a cu x cv grid into slots of the
// point and normal bases (slot p = three reals at 3 (p - 1)): sample (c, r)
// goes to slot (j0 - 1) NU + i0 + (r - 1) NU + (c - 1). Skip code 0 leaves
// out the last column and row, 1 the last row, 2 the last column, 3
// nothing. Mode 1 writes normals (a surface without normals gives
// (1, 0, 0) each); the parameter-value flag 1 writes PU, PV, IU, IV, 0, 1
// rows into the parameter-value bases. Status 36 when a work table is
// refused, or that of the geometry library. Result 1 on failure.
KOV_API int32_t yszfo3(const int32_t* surface, const int32_t* i, const int32_t* j, double* pbase, double* nbase,
                       const int32_t* mode, double* pvbase, double* pvbase16, const int32_t* pvflag,
                       const int32_t* row_length, const int32_t* unused, int32_t* cu, int32_t* cv, const int32_t* i0,
                       const int32_t* j0, const int32_t* skip, int32_t* status);
