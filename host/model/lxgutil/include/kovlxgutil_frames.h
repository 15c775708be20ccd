// The working frame of the drafting views (host stand-in).
#pragma once

#include <cstdint>

#include "kovlxgutil.h"

// The working transformation (12 reals: linear part by columns, then the
// translation) and its scale. This stand-in keeps no working frame: the
// identity and 1.0. Result 0.
KOV_LXG_API int32_t lectdc(double* transformation, double* scale);
