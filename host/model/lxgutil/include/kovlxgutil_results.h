// KovLxgUtilities: the result list of the host's intersection routines and
// the release of a result stack's points (host stand-in).
#pragma once

#include <cstdint>

#include "kov/legacy.h"

// Opens the result list: empties it. The three words are not read.
KOV_API int32_t giural(const int32_t* capacity, const int32_t* a, const int32_t* b, int32_t* status);
// Records the entity held in the thirteenth 4-byte word of the record and
// advances the count. The two words are not read.
KOV_API int32_t giursv(int32_t* count, const int32_t* a, const int32_t* b, const int32_t* record, int32_t* status);
// entity := the k-th entity of the result list (1-based); 27 (entity 0)
// beyond it.
KOV_API int32_t gucele(const int32_t* k, int32_t* entity, int32_t* status);
// Erases the elements that a stack of 4-byte entities names (those that
// name nothing are passed over). The context and flag are not read.
KOV_API int32_t gisras(const int32_t* context, const int32_t* stack, const int32_t* flag, int32_t* status);
// The surface position of the k-th entity of the result list, as the
// routine that listed it gave it (patch row, u, patch column, v); 27 beyond
// the list.
KOV_API int32_t gucsur(const int32_t* k, int32_t* first, double* u, int32_t* second, double* v, int32_t* status);
namespace kov::lxg {
// Gives the k-th result of the list its surface position (for gucsur).
KOV_API void set_result_position(int32_t k, int32_t first, double u, int32_t second, double v);
}  // namespace kov::lxg
// The projection of a point entity onto a patchwork surface entity: the
// surface's nearest point when the point lies along its normal there (or
// on it), made a point element, alone on the result list (count 1) with
// its surface position (patch row, u, patch column, v); count 0 when there
// is none. 27 a point or surface without its record.
KOV_API int32_t gsopos(const int32_t* context, const int32_t* point, const int32_t* target, int32_t* count,
                       int32_t* element, int32_t* status);
