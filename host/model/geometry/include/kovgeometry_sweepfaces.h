// KovLxGeometry: the services the general face of a sweep and the check of
// a swept volume ask of the geometry library (host stand-in,
// geo_sweep_faces.cpp).
#pragma once

#include <cstdint>

#include "kov/legacy.h"

// The bracket of a verification of loaded solids: wsverd opens it, wsverf
// closes it. Nothing else reads it here. Result 0.
KOV_API int32_t wsverd();
KOV_API int32_t wsverf();
// Whether the curve (element number) is a conic within the tolerance, and
// then that conic (answer 2, conic := its element number). The stand-in
// looks for no conic: 3999 with a trace, answer 0, conic 0.
KOV_API int32_t gstim2(const char* workspace, const int32_t* curve, const double* tolerance, int32_t* answer,
                       int32_t* conic, int32_t* status);
// The curve (element number) turned in place, as invccv turns it.
KOV_API int32_t mnpinv(const int32_t* curve, int32_t* status);
