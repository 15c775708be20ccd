// KovLxgUtilities: the solid utilities (host stand-in). Every argument by
// address.
#pragma once

#include <cstdint>

#include "kov/legacy.h"

// 1 when the element is a polyhedral solid (adrpso, type 17) or surface
// (adrpsu, type 16): blocks := its number of block elements; address, b and
// c := 0. 0 otherwise, nothing written. Status cleared.
KOV_API int32_t adrpso(const int32_t* element, int32_t* address, int32_t* b, int32_t* c, int32_t* blocks,
                       int32_t* status);
KOV_API int32_t adrpsu(const int32_t* element, int32_t* address, int32_t* b, int32_t* c, int32_t* blocks,
                       int32_t* status);
