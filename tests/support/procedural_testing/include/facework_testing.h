// The face mesher's work tables read by its tests, in the testing build of
// the library (KovLxProceduralTesting) only: the product neither exports
// nor reads these.
#pragma once

#include <cstdint>

#include "kov/legacy.h"

namespace kov::msf::testing {
// Table numbers, as the face mesher keeps them.
enum : int { kLoops = 0, kItems = 1, kLines = 2, kGrid = 3, kVerts = 4, kBars = 5, kCells = 6, kPolys = 7 };
// The face mesher run on a face (element number) up to its first failing
// step; its tables stay as that step left them.
KOV_EXPORT int32_t run_face_mesher(int32_t face, double sag, double step, int32_t* status);
// Record k (from 1) of table t and the table's count in use; the iso line
// l of family f (0, 1) and the line counts of each family.
KOV_EXPORT const unsigned char* record(int t, int32_t k);
KOV_EXPORT int32_t count(int t);
KOV_EXPORT const unsigned char* iso_line(int f, int32_t l);
KOV_EXPORT void line_counts(int32_t* nu, int32_t* nv);
// The face mesh record packed by the last step, and its length in units.
KOV_EXPORT const double* face_record(int32_t* units);
// Split bars: the cell and local parameters of absolute ones; bar k of a
// structured bar table split at vertex v; the leaves of bar `start`'s split
// tree in running order (bars as rows of three words); the leaf of that
// tree holding parameter t along the bar and the vertex it snaps to, the
// parameter values of the vertices in the structured table `params`.
KOV_EXPORT void cell_of(const double* uv, int32_t* cell, double* local);
KOV_EXPORT int32_t split_bar(int32_t* table, int32_t k, int32_t v, int32_t* count, int32_t* splits, int32_t* status);
KOV_EXPORT int32_t split_leaves(int32_t* bars, int32_t start, int32_t* leaves, int32_t capacity, int32_t* status);
KOV_EXPORT int32_t leaf_at(int32_t* bars, int32_t start, int32_t params, double t, int32_t* leaf, int32_t* snapped,
                           int32_t* status);
// The tables emptied as after each face.
KOV_EXPORT void empty_tables();
// The next vertex-normal computation of the builder answers `status`
// (result 1, no table) instead of running; later ones run again.
KOV_EXPORT void refuse_normals_once(int32_t status);
// The boxes of a structure's blocks, sub-blocks, cells and contours, as the
// structure writer completes a structure (result 1 with the status).
KOV_EXPORT int32_t structure_boxes(int32_t structure, int32_t* status);
// The parameter box (the 12-word record) of the first `count` points of a
// structured parameter-value table (result 1 with the status).
KOV_EXPORT int32_t contour_box(int32_t count, int32_t params, int32_t* box, int32_t* status);
// A surface (identifier) sampled over a parameter box record into a new
// structure and its patch division table (result 1 with the status, both
// 0).
KOV_EXPORT int32_t sample_box(int32_t surface, int32_t* box, const double* values, int32_t* division,
                              int32_t* structure, int32_t* status);
// The discontinuity contour header of a face (identifier) with the contour
// values (value 3, value 4), record value 1 (result 1 with the status, no
// header).
KOV_EXPORT int32_t face_contours(int32_t face, const double* values, int32_t* header, int32_t* status);
}  // namespace kov::msf::testing
