// The frame of the interface routines of the element moves: the
// temporary-result flag and the end of a call.
#pragma once

#include <cstdint>

namespace kov::trf {

// Reads and clears bit 0 of the temporary-result flag; true when it was set.
bool take_temporary_flag();
// Success closes the call (result 0); a failure is reported, handed to
// giufin and closed (result giufin's answer).
int32_t finish_call(int32_t* status, const char* name8);

// The persistent identifier of an element / the element of an identifier;
// 0 when there is none.
int32_t id_of(int32_t element);
int32_t element_of(int32_t id);

}  // namespace kov::trf

#include "kov/legacy.h"

// Interface routines that gscpc3 calls (curvechains.cpp). gsdiee: answer 1
// when two entities (points, curves, surfaces) lie within the tolerance of
// each other, else 0. gsctccf: the pieces of a composite curve as new
// elements (count, their entities). gscte2f: answer non-zero when two
// curves coincide, status 2520 when they do not.
KOV_EXTERN_C int32_t gsdiee(const int32_t* context, const int32_t* entity1, const int32_t* entity2,
                            const double* tolerance, int32_t* answer, int32_t* status);
KOV_EXTERN_C int32_t gsctccf(const int32_t* context, const int32_t* curve, int32_t* count, int32_t* pieces,
                             int32_t* status);
KOV_EXTERN_C int32_t gscte2f(const int32_t* context, const int32_t* entity1, const int32_t* entity2, int32_t* answer,
                             int32_t* status);
