// Sweep-surface kernels: the end curves of a segment band.
//
// Every argument by address; point lists by columns with the common first
// dimension CAPACITY.
#pragma once

#include <cstdint>

#include "kov/legacy.h"

// The start and end point of the segment at each of the N stations, from
// the guide points A, the surface points B, the unit directions D and the
// law values L: mode 1 X = A, Y = B; 2 X = A, Y = A + L D; 3 X = A,
// Y = A - L D; 4 X = B, Y = B + L D; 5 X = B, Y = B - L D; 6 X = A - L D,
// Y = A + L D. X and Y may be A and B themselves, in either pairing; no
// input is overwritten before it is read. Another mode changes nothing.
// The first argument is not read. Result 0.
KOV_API int32_t stus(const void* unused, double* a, double* b, const double* d, const double* l,
                     const int32_t* capacity, const int32_t* n, const int32_t* mode, double* x, double* y);
