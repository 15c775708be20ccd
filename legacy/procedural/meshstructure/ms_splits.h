// Split bars and their trees, and the vertex helpers of the contour
// intersection (see splittrees.cpp).
#pragma once

#include <cstdint>

#include "kov/legacy.h"

extern "C" {
// A leaf routine of the tree walk: (leaf, its record, context, status),
// 1 for failure; a locator of the single-path walk: (bar, its record,
// direction out, context, status).
typedef int32_t (*kov_split_leaf)(int32_t* leaf, int32_t* record, int32_t* context, int32_t* status);
typedef int32_t (*kov_split_locator)(const int32_t* bar, int32_t* record, int32_t* direction, int32_t* context,
                                     int32_t* status);

// Bar k of the structured bar table split at vertex v (nothing when v is
// one of its ends): bars n + 1 and n + 2 appended, k's attribute -(n + 1);
// 4777 for a bar already split.
int32_t yszabc(const int32_t* k, const int32_t* v, int32_t* table, const int32_t* unused, int32_t* count,
               int32_t* splits, int32_t* status);
// The walk from a bar down its split tree to one leaf, the locator saying
// which part to enter (1 the first, -1 the second, 0 stop; 4777 another).
int32_t yszapb(const int32_t* start, int32_t* first, const int32_t* unused, const int32_t* length,
               const int32_t* link, const int32_t* limit, kov_split_locator locator, int32_t* context,
               int32_t* status);
// Locators: by a space point (context: point, vertex table index, leaf
// out, snapped vertex out, spare, parameter out) and by the parameter along
// the bar (context: parameter-value table index, leaf out, snapped vertex
// out, words 4-12 kept, the real t at bytes 49-56).
int32_t yszpos(const int32_t* bar, int32_t* record, int32_t* direction, int32_t* context, int32_t* status);
int32_t yszpuv(const int32_t* bar, int32_t* record, int32_t* direction, int32_t* context, int32_t* status);
// Vertex n written into the vertex and parameter-value tables, each grown
// once (doubled) when short; their new element indices out.
int32_t yszssc(const int32_t* n, const double* point, const double* uv, const int32_t* cell, int32_t* vertices,
               int32_t* params, int32_t* vbase, int32_t* pbase, int32_t* status);
// The point of the surface (identifier) at local (u, v) of patch cell; the
// projection of a point on it.
int32_t yszeva(const int32_t* surface, const int32_t* cell, const double* uv, double* point, int32_t* status);
int32_t yszpro(const int32_t* surface, const double* point, double* projected, double* u, double* v, int32_t* iu,
               int32_t* iv, int32_t* status);
// Absolute parameters to cell and local (an inner cell border belongs to
// the lower cell) and back.
int32_t yszneg(const int32_t* unused, const double* uv, int32_t* cell, double* local, int32_t* status);
int32_t yszgen(const int32_t* unused, const int16_t* cell, const double* local, double* uv, int32_t* status);
// Every leaf of a split tree visited depth first (with order -1 the first
// part before the second); the leaf routines: the first vertex of the last
// leaf, the leaf appended to a counted list, the leaf's new number copied.
int32_t yszapa(int32_t* stack, const int32_t* start, int32_t* first, const int32_t* unused, const int32_t* length,
               const int32_t* link, const int32_t* limit, const int32_t* order, kov_split_leaf leaf,
               int32_t* context, int32_t* status);
int32_t ysznus(int32_t* leaf, int32_t* record, int32_t* context, int32_t* status);
int32_t yszfi4(int32_t* leaf, int32_t* unused, int32_t* list, int32_t* status);
int32_t yszrdi(int32_t* leaf, int32_t* record, int32_t* context, int32_t* status);
}
