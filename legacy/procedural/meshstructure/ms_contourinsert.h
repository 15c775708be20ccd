// The insertion of a face's contours into the sampled grid of its surface
// (see contourmerge.cpp).
#pragma once

#include <cstdint>

#include "kov/legacy.h"

extern "C" {
// The contour header's points, bars and contour records moved into the
// face structure, coinciding vertices merged, the face bars renumbered and
// classified; lists (list heads, list rows) are the face bars of every
// sub-block. The header is ended on every path; on success result takes
// the face structure and face := 0.
int32_t yszmrg(int32_t* contours, int32_t* face, int32_t* result, int32_t* lists, int32_t* status);
}

extern "C" {
// The face's contours inserted into its sampled grid: the merge, then the
// contour bars cut against the grid bars. The first argument is not read.
// On success result holds the structure and face := 0; contours := 0 on
// every path.
int32_t yszint(const double* length, int32_t* contours, int32_t* face, int32_t* result, int32_t* status);
// Every contour bar of the merged structure cut against the face bars of
// its end cells, loop by loop; each loop's word 3 := 1 when it met no face
// bar. Both lists are ended on every path; the header keeps the tables
// and counts the crossings changed.
int32_t yszcfi(const double* length, int32_t* mesh, int32_t* lists, int32_t* status);
// Above 200 bars: the box of every contour piece (its words 5-10) and the
// face bars whose box meets no piece box unlinked from the lists.
int32_t yszcfj(const int32_t* ncontours, const unsigned char* contours, int64_t contour_bytes,
               const unsigned char* bar_table, const double* abs, const double* boxes, const int32_t* nheads,
               int32_t* rows, int32_t* heads, int32_t* status);
// Contour bar k cut against the face bars listed for the cells of its
// ends (in parameter space alone for a bar of attribute 8); hits counts the
// face bars met.
int32_t yszbbi(const double* length, const int32_t* surface, const int32_t* k, const int32_t* bar_count,
               int32_t* nbars, int32_t* nverts, int32_t* vertices, int32_t* params, int32_t* bars,
               const int32_t* cells, const double* abs, const double* boxes, const int32_t* nheads,
               const int32_t* heads, const int32_t* rows, int32_t* hits, int32_t* status);
}
