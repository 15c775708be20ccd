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
