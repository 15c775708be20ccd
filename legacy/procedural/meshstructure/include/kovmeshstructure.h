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

// Mesh structure of one element (identifier): a surface (type 5) sampled
// on a grid of its patches, a face (6) on a plane or a patchwork surface,
// a grid element (47); bars merged, boxes written, normals when the flag
// is 1, row 2 := the row-2 value. Values 1, 2 sample the surface, 3, 4 the
// contours. 4773 value 1 (3 for a face) below half the model tolerance,
// 4774 value 4 below it, 186 value 2 below it (below value 4 for a face),
// 4772 another type; on failure the structure is 0.
KOV_API int32_t yszbcv(const int32_t* element, const int32_t* row2, const double* value1, const double* value2,
                       const double* value3, const double* value4, const int32_t* normals, int32_t* structure,
                       int32_t* status);
// Loop of `count` bars of a structure's bar table (first word) over its
// vertex table (first real): mode units 0 the vertex numbers, 1 the points,
// 2 and 3 the same with the loop's far end; with units 1, tens 1 the
// polygon's normal after the points, tens 2 the mean plane's normal turned
// like it; hundreds 1 the convexity (1 convex) in numbers[0]. 4772 no bar,
// 4776 a bar number below 1.
KOV_API int32_t yszmas(const int32_t* mode, const int32_t* count, const int32_t* list, const int32_t* bar_table,
                       const double* vertex_table, int32_t* numbers, double* points, int32_t* status);

// Triangle output of one face's structure: its vertices (and normals when
// row 13 names a table) appended to the caller's point and normal tables,
// its triangular cells appended to the triangle table as groups (colour
// flag -1 when bit 0 of the flag byte is set, three colour words, kind 1
// strip, 2 separate triangles, 3 fan, n, n point numbers); mode bit 0 asks
// for one group of separate triangles. 36 a table refused, 4776 a bar
// number below 1.
KOV_API int32_t yszfan(const uint8_t* flag, const float* colour, const int32_t* structure, const int32_t* mode,
                       double* pbase, int32_t* pdesc, double* nbase, int32_t* ndesc, int32_t* tbase, int32_t* tdesc,
                       int32_t* status);

// The inspection of an interface call's triangle groups (point, normal and
// triangle bases with their offsets, the words in use): reads, writes
// nothing, answers 0 with status 0.
KOV_API int32_t yszvch(const double* pbase, const int32_t* poffset, const int32_t* pcount, const double* nbase,
                       const int32_t* noffset, const int32_t* ncount, const int32_t* tbase, const int32_t* toffset,
                       const int32_t* tcount, int32_t* status);

// Copy of a structure in the table zone with every cell split into
// triangles (a four-bar cell along one diagonal, others as planar polygons
// with holes); new diagonals are bars of attribute 2. 4771 the source
// cannot be read, 4775 a copy table or a cell's triangulation failed.
KOV_API int32_t yszetr(const int32_t* source, int32_t* copy, int32_t* status);
// The discontinuity contour of a face filling the parameter rectangle of
// the sampled structure: each edge of its single loop takes the grid's
// border bars of the side it runs along (row 14, row 9 := 1), the bars of
// an uncovered side get attribute 9999. 411 several loops, 23 fewer than 2
// or more than 4 edges; the structure is freed on failure.
KOV_API int32_t yszbca(const int32_t* face, const int32_t* value, const int32_t* box, const int32_t* division,
                       int32_t* structure, int32_t* status);
// The side (0 lowest u, 1 highest u, 2 lowest v, 3 highest v) of the
// rectangle that each edge of the list from `first` to `last` by `step`
// runs along, at its position in `sides`.
KOV_API int32_t ysztya(const int32_t* edges, const int32_t* first, const int32_t* last, const int32_t* step,
                       const int32_t* count, int32_t* sides, int32_t* status);
// A triangulated structure of a surface, or of a face on a patchwork
// surface, refined until no triangle side strays from the surface by more
// than size / 0.9: result := a new structure (in at most 52 passes of two
// triangles for each one that strays), or 0 when nothing needs refining or
// the element is of another kind; the structure itself is not changed.
// Steps 1 (element not found), 2 (27: the surface has no record), 3 (a
// refinement step failed: 4775, 4776), 4 (36: no work table).
KOV_API int32_t yszraf(const int32_t* element, const double* size, const int32_t* structure, int32_t* result,
                       int32_t* status);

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
