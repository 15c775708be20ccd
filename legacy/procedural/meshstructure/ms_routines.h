// Routines of the mesh structure builder that its own steps call one
// another with; the exported ones are in include/kovmeshstructure.h.
#pragma once

#include <cstdint>

#include "kov/legacy.h"

extern "C" {
// Bar merge: collapses bars shorter than 2 T and bars of attribute 8 or
// 9999 (those of attribute `mode` spared), compacts the tables, renumbers
// cells and contours. merged := 1 when a bar went.
int32_t yszbar(const int32_t* structure, const int32_t* mode, int32_t* merged, int32_t* status);
// Boxes of blocks, sub-blocks, cells (rows 19-24 too) and then contours.
int32_t yszblv(const int32_t* structure, int32_t* status);
int32_t yszblc(const int32_t* structure, int32_t* status);
// Unit normals of a surface or plane at the vertices' parameter values.
int32_t ysznor(const int32_t* surface, const int32_t* count, const int32_t* params, const int32_t* orientation,
               int32_t* normals, int32_t* status);
// Sampled grid of a surface's parameter box; its patch division table.
int32_t yszfon(const int32_t* surface, int32_t* ibox, double* rbox, const double* tolerances, int32_t* division,
               int32_t* structure, int32_t* status);
// Grid bars and cells of nu x nv cells.
int32_t yszgri(const int32_t* nu, const int32_t* nv, unsigned char* bars, unsigned char* cells, int32_t* status);
// One sub-block per patch cell holding cells.
int32_t yszcar(const int32_t* params, const int32_t* bars, const int32_t* cells, const int32_t* count,
               const int32_t* range, int32_t* subblocks, int32_t* status);
// Parameter box of contour points.
int32_t yszpaw(const int32_t* count, const int32_t* params, int32_t* ibox, double* rbox, int32_t* status);
// Contour header of a face, and the plane-face structure built on it.
int32_t yszcon(const int32_t* face, const int32_t* value, const double* contour_values, int32_t* header,
               int32_t* status);
int32_t yszpln(const int32_t* plane, int32_t* header, int32_t* structure, int32_t* status);
int32_t yszfcm(const int32_t* contours, const int32_t* record, const int32_t* selector, const int32_t* threshold,
               int32_t* cells, int32_t* status);
// Structure of a sampled surface (grid element).
int32_t yszsnu(const int32_t* element, const double* first, const double* second, const int32_t* normals,
               int32_t* structure, int32_t* status);
// The face pipeline on a patchwork surface: the face (identifier) meshed,
// its structure written from its face mesh record.
int32_t ysznew(const int32_t* face, const double* sag, const double* step, const int32_t* normals,
               int32_t* structure, int32_t* status);
int32_t yszfs3(const int32_t* face, const int32_t* normals, int32_t* structure, int32_t* status);
// Face cases of the writer.
int32_t yszfcv(const int32_t* face, const double* tolerances, const int32_t* normals, int32_t* structure,
               int32_t* status);
int32_t yszfcr(const int32_t* face, const double* tolerances, const int32_t* normals, int32_t* structure,
               int32_t* status);
}

namespace kov::ms {
struct Table;
// After the vertex merge chains of the merge table are set (word 1) and the
// collapsed bars marked (word 2 = -1): shortens the chains, compacts the
// vertex, parameter-value and bar tables, updates both counts.
void compact(int32_t* nb, int32_t* nv, unsigned char* bars, unsigned char* verts, unsigned char* params,
             int32_t* table);
// Renumbers the bar lists of the contour records through word 2 of the
// merge table (4776, error word 4, for a list left empty).
int32_t yszba4(int32_t ncontours, const Table& contours, int32_t old_nb, int32_t* table, int32_t* error,
               int32_t* status);
}  // namespace kov::ms
