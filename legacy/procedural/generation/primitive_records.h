// The node data records (kind 14) of the primitive kinds as the generators
// read them: unit u is the u-th 8-byte word of the record.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovgeneration.h"
#include "node_records.h"

namespace kov::gen {

constexpr int32_t kDataRecord = 14;

using kov::ev::tolerance;

// The two distances of an offset node (items 1 and 2 of its parameter
// class 4); 0, or the failing step (2 or 3) with soclp2's status.
int32_t offset_distances(const int32_t* node, double* d, int32_t* status);

// The erasures below serve also when the heap has run out: they list what
// they erase on the stack (up to 256 elements at a time, beyond that in
// heap memory when the heap serves) and never throw.
//
// Erases the faces a generator made (element numbers, 0 slots skipped)
// with their edges and vertices, and the surfaces the face builders made
// for them that nothing else uses afterwards.
void erase_faces(const int32_t* faces, int32_t n);
// The same, the spared elements (element numbers) staying whatever.
void erase_faces_sparing(const int32_t* faces, int32_t n, const int32_t* spared, int32_t nspared);
// The volume that the finishing defined over the faces (identifiers)
// before a later step of it failed: erased when nothing else holds it.
void erase_finishing_volume(const int32_t* face_ids, int32_t n);
// Erases a node made for one generation with its sons (soeffc, whose
// answer and status it gives) and the geometry of its curves that nothing
// else holds afterwards.
int32_t erase_moved_node(const int32_t* node, int32_t* status);

constexpr int32_t kNotServed = 3999;

// The parameter tolerance the curve routines share (1e-15 unless a routine
// sets it for the time of its own work): how close to an arc's end a
// parameter counts as the end.
double parameter_tolerance();
void set_parameter_tolerance(double value);

// A failing step of a face builder or generator: status := code, the
// diagnostic code + 1000 x step to the trace hook under the routine's
// trace text, at the text's own length; 1.
int32_t report(int32_t* status, int32_t code, int32_t step, const char* name);
// Erases the sector faces (element numbers) made so far and clears their
// slots.
void erase_sector_faces(int32_t* faces, int32_t n);
// The face of one sector on the surface its edges lie on, bounded by the
// loop of n edges, completed as a partial sector (sectors 1) or as half
// of a full turn (sectors 2). 0, or the failing step's number (face_step
// or done_step) with the status.
int32_t sector_face(const int32_t* loop, int32_t n, int32_t sectors, int32_t* face, int32_t* status,
                    int32_t face_step, int32_t done_step);
// A refused surface-face builder leaves nothing: its faces, its curves and
// the surface when it made it.
void undo_surface_faces(int32_t* faces, int32_t* curves, int32_t* curve_count, int32_t* surface, bool made);
// A refused generator leaves nothing: result 0, its faces erased with
// what they were made of, the step reported. Answers 0 (the generators
// report through their status).
int32_t refuse_generator(int32_t* status, int32_t* result, int32_t code, int32_t step, const int32_t* faces,
                         int32_t n, const char* name8);

// The plane element of the frame (interleaved by coordinate), moved by the
// placement and normalised unless the class is 1: a plane of the model on
// that plane (iadp24), else a new one (subtype 24), `defined` telling
// which. Answers 0, 1 when the moved frame spans no plane, 2 when the new
// plane is refused (the status).
int32_t placed_plane(const double* frame, const double* placement, int32_t mclass, int32_t* plane, bool* defined,
                     int32_t* status);

// The patch counts of a patchwork surface (its record 2) and a scratch
// table for its iso-curve points (14 reals per patch of the larger
// direction, plus 100) taken in `table` (a five-word descriptor). Answers
// the failing step: 1 no record (code 202), 2 the table refused (36); 0
// on success.
int32_t iso_scratch(const int32_t* surface, int32_t* table, int32_t* nu, int32_t* nv, int32_t* code);

// The point (1-based) of an iso-curve table (n, then n points) nearest
// half its length, never an end: where a full turn is halved. n when the
// table has fewer than 3 points.
int32_t iso_middle(const double* iso);
// The polynomial curve through points first .. last (1-based) of an
// iso-curve table, defined (wlarcr, defcrv) and made an edge of the
// surface (defare). Answers 0, or the call that refused it (1 wlarcr, 2
// defcrv, 3 defare; 1 with 142 for a run of fewer than 2 points, 1 with 36
// when its work table is refused) with the status. curve := the curve
// made, also when only defare refused it (the caller erases it).
int32_t iso_curve_edge(const int32_t* surface, const double* iso, int32_t first, int32_t last, int32_t* curve,
                       int32_t* status);

// The records of nodes and surfaces, read as the solid evaluation reads
// them.
using NodeRecord = kov::ev::Record;
inline NodeRecord record_of(const int32_t* element, int32_t kind) { return kov::ev::record_of(element, kind); }
inline NodeRecord node_record(const int32_t* node) { return record_of(node, kDataRecord); }

// Cube (kind 3): units 4-6 the reference point, 7-15 the edge vectors A, B,
// C, unit 16 the wall thickness.
struct CubeRecord {
  double point[3];
  double edges[9];
  double thickness;
};
inline CubeRecord cube_record(const NodeRecord& r) {
  CubeRecord c{};
  for (int k = 0; k < 3; ++k) c.point[k] = r.real(4 + k);
  for (int k = 0; k < 9; ++k) c.edges[k] = r.real(7 + k);
  c.thickness = r.real(16);
  return c;
}

}  // namespace kov::gen
