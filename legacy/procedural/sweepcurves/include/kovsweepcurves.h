// Sweep-surface curves, sections and frames: the law records.
//
// Every argument by address. A law record is an array of 8-byte words:
// word 1 (arc count n, component count, two header integers), words 2 to
// n + 2 the breakpoints, then one block per arc (length, coefficient count,
// sample count, then the coefficients).
#pragma once

#include <cstdint>

#include "kov/legacy.h"

// last := index of the record's last word. Result 0.
KOV_API int32_t lola(const double* law, int32_t* last);
// As lola; count := distinct samples (1 + sum of sample counts - 1). Result 0.
KOV_API int32_t loladi(const double* law, int32_t* last, int32_t* count);
// The four header integers (third := the coefficient count of a one-arc
// law); constant := 1 for one arc of one coefficient. Result 0.
KOV_API int32_t lwvlcs(const double* law, int32_t* arcs, int32_t* ncomp, int32_t* third, int32_t* fourth,
                       int32_t* constant);
// Largest and smallest value of each component (at most 32) over the
// law's window, by sampling. Result 0.
KOV_API int32_t violon(const double* law, int32_t* ncomp, double* max, double* min);
// Class of a one-component law: 2 constant 0.75 (within tolerance word 2
// x 0.001), else 1 when its largest value is at most 0.7994, else 3. Result 0.
KOV_API int32_t lwconi(const double* law, int32_t* kind);
