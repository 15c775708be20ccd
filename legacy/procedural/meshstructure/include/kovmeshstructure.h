// Mesh structure builder of the modelling kernel: the routines exported so
// far. Every argument by address; the status is cleared on entry.
#pragma once

#include <cstdint>

#include "kov/legacy.h"

// Parameter box of a surface or a face (identifier) in patch units. The
// box record of 12 words is handed twice, seen as integers and as reals:
// words 1, 2 the first patch indices in u and v, 3-4 and 5-6 the local u
// and v on that patch (reals), 7, 8 the last patch indices, 9-10 and 11-12
// the local u and v on the last patch. A surface spans patch (1, 1) at
// (0, 0) to patch (nu, nv) at (1, 1); a face takes the box the topology
// library gives (volfa1). Result 0, or 1 with the status: that of giucnz
// for an unknown identifier, that of volfa1 (box unwritten), 4776 for a
// surface without a patchwork record or an element of another type.
KOV_API int32_t yszpav(const int32_t* element, int32_t* ibox, double* rbox, int32_t* status);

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

// The builder's table zone: opened with blocks of 1 MiB (66 when already
// open), emptied and closed (every header, block and sub-block table made
// since goes with it).
KOV_API int32_t yszyui(int32_t* status);
KOV_API int32_t yszyuf(int32_t* status);
// Frees a mesh structure's own tables (rows 10 to 14, 17 and 35; rows 15
// and 16 are zone tables, only cleared) and sets the number to 0; 0 does
// nothing. Result 1 with the status of a failing table call (header not
// readable: step 1).
KOV_API int32_t yszend(int32_t* structure, int32_t* status);
