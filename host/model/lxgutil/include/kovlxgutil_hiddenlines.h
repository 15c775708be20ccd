// KovLxgUtilities: what the hidden-line engine asks of the host's utilities
// (host stand-in): the printing switch of a run and the attribute word of
// hidden lines.
#pragma once

#include <cstdint>

#include "kov/legacy.h"

#define KOV_LXG_HL_API KOV_EXTERN_C KOV_EXPORT

// Printing switch: bit 0 of lauprt() set means printing is on already;
// lprton / lprtoff switch it.
KOV_LXG_HL_API int32_t lauprt(void);
KOV_LXG_HL_API int32_t lprton(void);
KOV_LXG_HL_API int32_t lprtoff(void);
// The attribute word of hidden lines: bit 13 (hidden lines have their own
// attribute word), plus bit 10 when `hidden` is 1 (hidden parts drawn,
// edges cut). The other arguments are not read. Result 0.
KOV_LXG_HL_API int32_t vishdk(const int32_t* mode, int32_t* word, const int32_t* l1, const int32_t* l2,
                              const int32_t* hidden, const int32_t* one, const int32_t* l3);
