// Provisional declarations of the routines that the sweep-surface road
// calls before their own subsystems or Parts are built. Each is a stub in
// <subsystem>.cpp of this folder (see README.md): it traces its own name,
// answers its failure status and writes no output.
#pragma once

#include <cstdint>

#include "kov/legacy.h"

// Section procedure of the sweep: (surface tolerance, request record).
typedef int32_t (*kov_section_proc)(double* tolerance, int32_t* request);
// Frame and section-placement procedures of the assembly: (two context
// arguments, section record, first station, station count, section curve
// count, point counts, status).
typedef int32_t (*kov_frame_proc)(void* a, void* b, double* section, int32_t* first, int32_t* count,
                                  int32_t* curves, int32_t* points, int32_t* status);

// ---- subsystem 8 (element copy and interface routines)
// gscgcv is built (kovtransforms.h); declared here as well for the sweep
// surfaces, which read it from this header.
KOV_API int32_t gscgcv(const int32_t* context, const int32_t* element, const int32_t* transformation,
                       int32_t* result, int32_t* status);
// gscpc3 is built (kovtransforms.h); declared here as well for the sweep
// surfaces, which read it from this header.
KOV_API int32_t gscpc3(const int32_t* context, const int32_t* list, const int32_t* curve, const int32_t* skin,
                       const int32_t* option, const double* tolerance, int32_t* found, int32_t* result,
                       int32_t* status);
// Rebuild of a moved sweep node (node, index, result in/out, status);
// built (kovtransforms.h), declared here for the placed-node moves.
KOV_API int32_t travlo(const int32_t* node, const int32_t* index, int32_t* result, int32_t* status);

// ---- subsystem 4 (solid node tree): record and block services
// sotrfr and trapol are built (kovsolidtree.h); declared here as well for
// the element moves, which read them from this header.
KOV_API int32_t sotrfr(const int32_t* element, const double* matrix, const int32_t* classify, int32_t* count,
                       int32_t* position, int32_t* status);
KOV_API int32_t trapol(double* reals, int32_t* words, int16_t* halves, const double* matrix, double* out,
                       int32_t* out_words, int16_t* out_halves, int32_t* status);

// ---- subsystem 5 (solid evaluation), provisional forms for the solid
// generation road
// Built in the solid evaluation (kovevaluation.h), declared here too for
// the folders that called their provisional forms.
// One field of a solid node's two-word state record (kind 172): mode 0 the
// 16-bit value of bytes 0-1, 1 byte 2, 2 byte 3, 3 the two 32-bit words of
// word 2 (value(1), value(2)), 4 byte 4, 5 byte 5, 6 the 16-bit value of
// bytes 6-7; value(2) is cleared on entry. No record of two words: status
// 27, result 0 (not traced); another mode: 256, result 1.
KOV_API int32_t socldh(const int32_t* node, const int32_t* mode, int32_t* value, int32_t* status);
// A node's integer property: the state record's bytes 6-7, else by kind (7
// for SORT, 0 or 1 for a PIPE from its data record, 0 otherwise); value :=
// -1 and status 27 for an element that is no solid node.
KOV_API int32_t sovrfc(const int32_t* node, int32_t* value, int32_t* status);

// ---- subsystem 4, later Parts

// ---- subsystem 6 (primitive and sweep generation): the generators of
// the kinds not built yet (3999, result 0). Arguments: node identifier,
// creation descriptor, composed placement, placement class, result
// identifier, status.
#define KOV_PENDING_GENERATOR(name)                                                                      \
  KOV_API int32_t name(const int32_t* node, const int32_t* descriptor, const double* placement,          \
                       const int32_t* mclass, int32_t* result, int32_t* status);
#undef KOV_PENDING_GENERATOR
// ---- subsystem 6, the parts of the sweep not built yet (3999, nothing
// written): the exact faces of circle and curve profiles
// and the surface of revolution along circular centre pieces, the general
// swept face, the end faces of
// two contours in one plane, the spine identity test, the verification of
// a swept volume, the section amplitudes, and the contour-to-solid set-up
// of variable sections and end-face records.
#define KOV_PENDING_FACE_BUILDER(name)                                                                   \
  KOV_API int32_t name(const int32_t* centre, const int32_t* prof, const int32_t* label, const int32_t* desc, \
                       int32_t* support, int32_t* edges, int32_t* status);
KOV_PENDING_FACE_BUILDER(prlncv)
KOV_PENDING_FACE_BUILDER(prlnci)
KOV_PENDING_FACE_BUILDER(prcici)
KOV_PENDING_FACE_BUILDER(prcicv)
#undef KOV_PENDING_FACE_BUILDER
KOV_API int32_t prf2pl(const int32_t* curves, const int32_t* counts, const int32_t* total, const int32_t* planes,
                       int32_t* nfaces, int32_t* faces, int32_t* status);
KOV_API int32_t ytcrts(const int32_t* nc, const int32_t* cent, const int32_t* ns, const int32_t* spine,
                       const double* tol, int32_t* same, int32_t* status);
KOV_API int32_t ytcaof(const int32_t* n, const int32_t* curves, const int32_t* centre, const int32_t* side,
                       const int32_t* plane, double* a, double* v, int32_t* status);
KOV_API int32_t ytvals(const int32_t* v01, const int32_t* np, const int32_t* prof, const int32_t* npc,
                       const int32_t* nc, const int32_t* cent, const int32_t* ncc, const int32_t* spine, double* r,
                       void* base, int32_t* desc, int32_t* plane1, int32_t* plane2, int32_t* d1, int32_t* d2,
                       int32_t* status);
// The further check of two planar contours (context, count 1, contour 1,
// plane 1, count 2, contour 2, plane 2, flag out: not 0 refuses the
// sections, status) and the offset sections of a planar contour (count,
// contour, mode word, plane, corner count, corner points, closed flag,
// offsets, directions, base, section table, code out, status).
KOV_API int32_t ytsvcr(const int32_t* context, const int32_t* n1, const int32_t* contour1, const int32_t* plane1,
                       const int32_t* n2, const int32_t* contour2, const int32_t* plane2, int32_t* flag,
                       int32_t* status);
KOV_API int32_t ytvaco(const int32_t* n, const int32_t* contour, const int32_t* mode, const int32_t* plane,
                       const int32_t* ncorners, const double* corners, const int32_t* closed, const double* offsets,
                       const double* directions, void* base, int32_t* sections, int32_t* code, int32_t* status);

// ---- subsystem 10 (tessellation), later steps of the face mesher
// Optional step group and shared-edge discretisation.
// Surface parameters, assembly (scratch, collapse length), steps after it,
// refinement to a target size.
// Outputs: triangle tables, REDGES, polyhedral elements, mesh structures,
// points; normals of a cached structure.

// ---- called by the solid node tree's block totals, boxes and curve sets
// ---- primitive and sweep generation (subsystem 6): the spine checked
// against the centre curves (ytsworc) and the profile positioned in the
// moving frame (ytswppd), both built (kovgeneration.h) and declared here
// as well for the moves and the contour sweeps, which read them from this
// header; the moved profile curves re-based on the frame's axis system
// (ytswd2).
KOV_API int32_t ytswd2(const int32_t* n, const int32_t* curves, const int32_t* axis, int32_t* out, int32_t* status);
KOV_API int32_t ytsworc(const int32_t* option, const int32_t* spine, const int32_t* count, const int32_t* centre,
                        const int32_t* senses, int32_t* new_spine, int32_t* diag, int32_t* status);
KOV_API int32_t ytswppd(const int32_t* mode, const int32_t* p1, const int32_t* p2, const int32_t* entry_f,
                        const int32_t* entry_c, const int32_t* n, const int32_t* curves, const int32_t* count,
                        const int32_t* references, int32_t* placed, int32_t* new_p2, int32_t* status);

// ---- subsystem 9 (geometric constructions): the contour points of given
// point lists (stream, surfaces, point-list base and descriptor, contour
// point table base and descriptor, found out, status).
KOV_API int32_t wopts2(const double* stream, const int32_t* surfaces, double* list_base, int32_t* list,
                       double* point_base, int32_t* points, int32_t* found, int32_t* status);

// The guide's prolongation of a sweep node (node identifier in/out, the
// two extents, status).
KOV_API int32_t prexsw(int32_t* node, const double* extents, int32_t* status);

