// The host's solid and path utilities (stand-in): the routines the kernel calls.
#pragma once

#include <cstdint>

#include "kov/legacy.h"

#define KOV_LXG_API KOV_EXTERN_C KOV_EXPORT

// red, green, blue := the colour number's components in [0, 1]: 0 white,
// 1 to 7 the corners of the colour cube (bit 0 red, bit 1 green, bit 2
// blue), above 7 a packed 0xRRGGBB value. The context is not read. A
// negative number: 186.
KOV_LXG_API int32_t girrgb(const int32_t* context, const int32_t* colour, double* red, double* green, double* blue,
                           int32_t* status);
// Logical: whether a polyhedral solid is meshed face by face. The host sets
// it per element with kov_lxg_set_face_meshed; false otherwise.
KOV_LXG_API int32_t lvisvl(const int32_t* element);
KOV_LXG_API void kov_lxg_set_face_meshed(int32_t element, int32_t meshed);
