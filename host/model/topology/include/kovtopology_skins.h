// KovLxTopology: curves laid on a skin (host stand-in, scripted.cpp).
#pragma once

#include <cstdint>

#include "kov/legacy.h"

// The candidate curves of a curve entity laid on a skin (context, curve,
// skin, two integers and a real not read, count out, candidate list out,
// changed flag out, status): a host computation, answered from the script
// (toposcript.h): count, the handle of a stack of 4-byte entities the
// script's caller made, and the changed flag; unscripted, 3999 and a trace.
KOV_API int32_t gsmpmb(const int32_t* context, const int32_t* curve, const int32_t* skin, const int32_t* a,
                       const int32_t* b, const double* r, int32_t* count, int32_t* list, int32_t* changed,
                       int32_t* status);
