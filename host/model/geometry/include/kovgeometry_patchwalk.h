// KovLxGeometry: the foot point of a space point on a patchwork surface
// and its refinement on one patch, for the tangent laws of guide curves
// walked from patch to patch (host stand-in, geo_patch_walk.cpp).
#pragma once

#include <cstdint>

#include "kov/legacy.h"

// The nearest point of a patchwork record to a point (every patch: an
// 11 x 11 grid, then Newton inside the patch): its local (u, v), its patch
// (iu, iv), the point and the two first derivatives there. iu = iv = 0 and
// nothing else written when no patch holds a point within the length
// tolerance (word 2 of the current tolerance set). Result 0. The guide
// laws call this nine-word form; the six-word form of kovgeometry.h
// (projection and a found flag) keeps the C name.
KOV_EXPORT int32_t souper(const double* point, const double* surfrec, double* u, double* v, int32_t* iu, int32_t* iv,
                          double* projection, double* du, double* dv);
// Newton refinement of (u, v) towards the foot of the point on the patch
// that the patch block of `utili4` holds (faicar), the parameters left
// free to run outside [0, 1] so that the caller sees that the foot lies on
// a neighbouring patch: projection, derivatives and distance there, and
// status := 0 once a step moves the point by less than 1e-3 of the length
// tolerance. Without convergence (30 steps, a singular system, parameters
// running off beyond 1000) or without a loaded patch nothing is written
// and the caller's status stays. The eighth argument is not read. Result 0.
KOV_EXTERN_C KOV_EXPORT int32_t siter(double* u, double* v, const double* point, double* projection, double* du,
                                      double* dv, double* distance, const int32_t* dim, int32_t* status);
