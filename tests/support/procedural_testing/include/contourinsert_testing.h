// The contour insertion's inner steps called by their tests, in the
// testing build of the library (KovLxProceduralTesting) only.
#pragma once

#include <cstdint>

#include "kov/legacy.h"

namespace kov::msc::testing {
// The merge of a contour header into a sampled face structure; lists out
// as (list heads, list rows).
KOV_EXPORT int32_t merge(int32_t* contours, int32_t* face, int32_t* result, int32_t* lists, int32_t* status);
// The whole insertion: the merge, then the contour bars cut against the
// face bars.
KOV_EXPORT int32_t insert(double length, int32_t* contours, int32_t* face, int32_t* result, int32_t* status);
// The pre-filter of the sub-block lists on a contour table of `words`
// (its piece boxes written there), bars of three words, absolute
// parameters and bar boxes of six reals, list heads and rows.
KOV_EXPORT int32_t prefilter(int32_t ncontours, int32_t* words, int32_t nwords, const int32_t* bars, const double* abs,
                             const double* boxes, int32_t nheads, int32_t* rows, int32_t* heads, int32_t* status);
// The bar graph of a structure, and its cut along the structure's
// contours.
KOV_EXPORT int32_t bar_graph(int32_t structure, int32_t* graph, int32_t* status);
KOV_EXPORT int32_t cut_graph(int32_t structure, int32_t graph, int32_t* status);
// The kept vertices and bars of a cut graph, and the check of the inner
// loops against the vertex map.
KOV_EXPORT int32_t kept_vertices(int32_t structure, int32_t graph, int32_t* vertices, int32_t* params, int32_t* vmap,
                                 int32_t* count, int32_t* status);
KOV_EXPORT int32_t kept_bars(int32_t structure, int32_t graph, int32_t vmap, int32_t* bars, int32_t* bmap,
                             int32_t* count, int32_t* status);
KOV_EXPORT int32_t check_loops(int32_t structure, int32_t vmap, int32_t* status);
// The bars and vertices of the loops of a loop cell table appended to the
// structure's tables from the old ones.
KOV_EXPORT int32_t append_loops(int32_t old_nb, int32_t old_bars, int32_t old_nv, int32_t old_vertices,
                                int32_t old_params, int32_t structure, int32_t loops, int32_t* status);
// The contour table rewritten through the bar map.
KOV_EXPORT int32_t rebuilt_contours(int32_t structure, int32_t bmap, int32_t* rebuilt, int32_t* status);
// The domains of the structure rebuilt in place from its cut bar graph.
KOV_EXPORT int32_t domains(int32_t structure, int32_t* status);
// The sampled grid of the surface over the parameter box of a contour
// header's points (values: sag and step), as the face fallback samples it,
// with its patch division table.
KOV_EXPORT int32_t sample(int32_t surface, int32_t contours, const double* values, int32_t* division,
                          int32_t* structure, int32_t* status);
// The kept and border cells of the structure's cut graph written into a
// new cell table of `units` 8-byte units (grown as they need); cells out,
// its cell count, the tables of the kept part given back.
KOV_EXPORT int32_t domain_cells(int32_t structure, int32_t units, int32_t* cells, int32_t* count, int32_t* status);
// Vertex n stored in a vertex table and a parameter-value table (either
// may be 0), their first elements' indexes out.
KOV_EXPORT int32_t store_vertex(int32_t n, const double* point, const double* uv, const int32_t* cell,
                                int32_t* vertices, int32_t* params, int32_t* vbase, int32_t* pbase, int32_t* status);
// The rest of the face fallback on it: the bar merge and the boxes.
KOV_EXPORT int32_t complete(int32_t structure, int32_t* status);
}  // namespace kov::msc::testing
