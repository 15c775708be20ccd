// KovCdbEntity: the display and protection services that the curve-chain
// interface routines call (host stand-in, attributes.cpp).
#pragma once

#include <cstdint>

#include "kov/legacy.h"

// veesel(flag, word): the display selection state of a visual word; the
// stand-in shows no selection and leaves the word as it is. proteg(): the
// protection of the elements a comparison reads; nothing to do here.
KOV_API int32_t veesel(const int32_t* flag, int32_t* word);
KOV_API int32_t proteg(void);
