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

// Faces of a polyhedral element of type 27 moved in place by a 12-real
// matrix, boxes recomputed; any other type is left unchanged (status 0).
KOV_TRANSFORMS_API int32_t trapll(const int32_t* element, const double* matrix, int32_t* status);
