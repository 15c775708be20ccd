// The bar graph of a face structure and its cut along the face's contours
// (see facedomains.cpp).
#pragma once

#include <cstdint>

#include "kov/legacy.h"

extern "C" {
// The graph of the structure's bars: vertex v for mesh vertex v, an edge
// for every bar of attribute 0 or 8 (oriented) or 1, its attribute the bar
// number. On failure no graph is left.
int32_t ysztmg(const int32_t* structure, int32_t* graph, int32_t* status);
// Leaf routine of the split-tree walk of a contour bar (context: graph,
// structure): at the leaf's first vertex, the edges of the inner bars from
// the incoming contour direction on, counter-clockwise, get attribute 0.
int32_t yszehm(int32_t* leaf, int32_t* record, int32_t* context, int32_t* status);
}

namespace kov::ms {
// Every contour bar of the structure walked down its split tree with
// yszehm, then the marked edges deleted.
int32_t cut_graph(int32_t structure, int32_t graph, int32_t* status);
}  // namespace kov::ms

extern "C" {
// The kept vertices: those of the graph's connected part holding the first
// contour's start, copied in order into new tables; vmap (4-byte entries,
// one per old vertex) their new numbers, 0 for a dropped vertex.
int32_t ysztso(const int32_t* structure, const int32_t* graph, int32_t* vertices, int32_t* params, int32_t* vmap,
               int32_t* count, int32_t* status);
// The kept bars: one per remaining edge whose two ends are kept, in edge
// order; bmap their new numbers by old bar.
int32_t ysztab(const int32_t* structure, const int32_t* graph, const int32_t* vmap, int32_t* bars, int32_t* bmap,
               int32_t* count, int32_t* status);
// 4779 when a loop after the first that met face bars starts at a dropped
// vertex.
int32_t yszvdi(const int32_t* structure, const int32_t* vmap, int32_t* status);
}

extern "C" {
// The contour table rewritten for the new bar numbering: every bar of a
// loop that met face bars replaced by its split tree's leaves, each
// through the bar map (0 for a dropped leaf); loops of selector 1 copied.
int32_t ysztdi(const int32_t* structure, const int32_t* bmap, int32_t* rebuilt, int32_t* status);
}

extern "C" {
// The cell write state of a rebuilt cell table, four words: the table's
// number, B (the 8-byte dynar index of its element 1), A (the address of
// the next free record, from 1) and L (the 4-byte dynar index of word 1 of
// the last record written, 0 before the first). The table grows when a
// record needs more room; B and L then follow it.
//
// The grid cells lying wholly in the kept part, in block, sub-block and
// cell order, written and chained from A; every failure is 4776.
int32_t ysztmf(const int32_t* structure, const int32_t* vmap, const int32_t* bmap, int32_t* state, int32_t* count,
               int32_t* status);
// One old cell (4-byte dynar index of its word 1) tested against the maps
// (the bar table given by the index of its first word): kept when it has
// one domain of four surviving bars on four distinct vertices, a split bar
// standing for the part of it that survives; a kept cell is written at the
// new record with its bars renumbered.
int32_t yszcmf(const int32_t* old_cell, const int32_t* bars, const int32_t* vmap, const int32_t* bmap,
               const int32_t* new_cell, int32_t* keep, int32_t* status);
// The border cells: the cell on the left of every contour leaf bar not yet
// bordering one, traced through the graph by yszcmd.
int32_t yszcmc(const int32_t* structure, const int32_t* graph, const int32_t* bmap, int32_t* state, int32_t* count,
               int32_t* status);
// Leaf routine of yszcmc (context: structure, graph, bar map, the four
// words of the write state, the count of cells made); 4777 for a leaf
// without its edge, a dead end, a split bar at a branching vertex or six
// inner bars in a row.
int32_t yszcmd(int32_t* leaf, int32_t* record, int32_t* context, int32_t* status);
// The structure rebuilt in place from the cut graph.
int32_t ysztas(const int32_t* structure, const int32_t* graph, int32_t* status);
// The domains of a face structure whose contours were inserted into its
// sampled grid: the bar graph, cut along the contours, rebuilt into the
// structure; on failure the graph is deleted and the structure is left as
// the rebuild left it.
int32_t yszifa(int32_t* structure, int32_t* status);
// The loops that met no face bar (contour record 1, loops after the first
// of selector 1) given to the cells that hold their starts as further
// domains; their bars and vertices appended from the old tables by yszabx.
int32_t yszdom(const int32_t* old_nb, const int32_t* old_bars, const int32_t* old_nv, const int32_t* old_vertices,
               const int32_t* old_params, const int32_t* structure, int32_t* status);
int32_t yszabx(const int32_t* old_nb, const int32_t* old_bars, const int32_t* old_nv, const int32_t* old_vertices,
               const int32_t* old_params, const int32_t* structure, const int32_t* loops, int32_t* status);
// The vertices of a closed list of bars in running order, as 16-bit
// numbers (4772 for an empty list).
int32_t yszmac(const int32_t* count, const int32_t* list, const int32_t* bar1, int16_t* sequence, int32_t* status);
}
