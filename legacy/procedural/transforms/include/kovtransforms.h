// Element copy and transformation: characteristic points of entities and
// the in-place moves of solid records.
//
// Every argument by address; the status is cleared on entry; result 0 on
// success, 1 on failure.
#pragma once

#include <cstdint>

#include "kov/legacy.h"

#define KOV_TRANSFORMS_API KOV_API

// Characteristic points of an entity as new point elements on a result
// stack of 4-byte entities made for the caller (who frees it and erases the
// points): the finite ends of lines (types 2, 12, 81), nothing for a point
// path (36). count := the number of entries. Status 6 entity not found, 27
// type not handled (entity, type, subtype in the error record), 1997 limits
// unreadable, 7 point refused. The temporary-result flag is clear after.
KOV_TRANSFORMS_API int32_t gsoiet(const int32_t* context, const int32_t* entity, const int32_t* option,
                                  int32_t* count, int32_t* stack, int32_t* status);
// Ends of a line or curve: flags, parameters (degrees for types 20, 21, 82,
// 86), with option 1 a point entity at each finite end, and the infinity
// flags. Status 6, 14 (plane entity off the current plane), 500 option
// outside 0..1, 2002 / 5002 the workspace refuses points, 7 / 1997.
KOV_TRANSFORMS_API int32_t gslimp(const int32_t* context, const int32_t* entity, const int32_t* option,
                                  int32_t* flags, double* parameters, int32_t* points, int32_t* infinite,
                                  int32_t* status);
// Limits of a curve element read from its records, each end classified as
// finite or infinite against the current tolerance set. Status 1997.
KOV_TRANSFORMS_API int32_t mnpjli(const int32_t* element, int32_t* flags, double* parameters, double* coordinates,
                                  int32_t* infinite, int32_t* status);

// A polyhedral solid or surface (types 16, 17, 18) moved in place by a
// 12-real matrix: the check (trasov), its parameters (trasop; a parameter
// shared with another father is copied, the copy moved and every occurrence
// re-pointed to it), its blocks (trasob), its own records and its fathers'
// placements (trasof). The element number is taken again from its
// identifier. The current set is the element's set for the call and is
// given back on every path. Result 1 on failure with the failing step's
// status: 140 a singular or not finite matrix, 263 a matrix the element
// cannot follow, 100 parameters that do not match their fathers, 110 a
// record too short for its layout, 63 an exact form under a matrix that is
// not rigid, or the callee's status.
KOV_TRANSFORMS_API int32_t trasol(int32_t* element, const double* matrix, int32_t* status);
// The steps of trasol; each answers 0 and reports through its status. The
// two integers of trasop and trasob collect the smallest renumbering
// position and the total renumbering count.
KOV_TRANSFORMS_API int32_t trasov(const int32_t* element, const double* matrix, int32_t* status);
KOV_TRANSFORMS_API int32_t trasop(const int32_t* element, const double* matrix, int32_t* first, int32_t* total,
                                  int32_t* status);
KOV_TRANSFORMS_API int32_t trasoe(const int32_t* solid, const int32_t* parameter, const double* matrix,
                                  int32_t* status);
KOV_TRANSFORMS_API int32_t trasob(int32_t* element, const double* matrix, int32_t* first, int32_t* total,
                                  int32_t* status);
KOV_TRANSFORMS_API int32_t trasof(const int32_t* element, const double* matrix, int32_t* status);

// Faces of a polyhedral element of type 27 moved in place by a 12-real
// matrix, boxes recomputed; any other type is left unchanged (status 0).
KOV_TRANSFORMS_API int32_t trapll(const int32_t* element, const double* matrix, int32_t* status);

// The listed elements moved in place by a 12-real matrix, each by the class
// of its element type: point records through traels, placements composed,
// polyhedral blocks moved, volumes and skins turned over under a mirror,
// and the end-of-run polyhedral fix-up and volume boxes. The elements
// before a failing one stay moved, those after it are not touched. A count
// below 1 succeeds with status 0. Status 107 the numbering cannot be read,
// 110 a record a class needs is missing or cannot be moved, rewritten or
// deleted, 140 a matrix that is not finite (nothing moved), or the
// callee's status.
KOV_TRANSFORMS_API int32_t dupob3(const int32_t* list, const int32_t* count, const double* matrix, int32_t* status);

// Copies of n elements moved by a matrix, copies(i) for elements(i), by
// type: lines (2, 3, 12), surfaces, faces, volumes and skins (5, 6, 7, 13),
// polyhedral solids (17, copied unmoved), planes (4), axis systems (8);
// a point path (36) is its own copy. Answers 0; the status tells: 27 a type
// not served, 202 a record missing, or the callee's. The copies made before
// a failing element stay with the caller.
KOV_TRANSFORMS_API int32_t traver(const int32_t* n, const int32_t* elements, const double* matrix, int32_t* copies,
                                  int32_t* status);
// The frame (record 2 of parameter 2, vectors D1, D2, D3) of a moved sweep
// node made direct: D2 := the plane's normal and D1 := unit(D2 x D3) when
// parameter 1 is a plane, D1 reversed when it is a surface. Answers 0;
// status 186 fewer than 4 parameters, 202 a record missing, 63 the frame
// cannot be made direct. The node word is not read.
KOV_TRANSFORMS_API int32_t travsw(const int32_t* node, const int32_t* n, const int32_t* parameters, int32_t* status);

