// Routines shared inside the solid node tree by the curve sets, their
// continuity analysis, the expansion and the validation of frontier
// elements.
#pragma once

#include <cstdint>

#include "kov/legacy.h"

namespace kov::solidtree {

// Counts repeated curves and checks that consecutive curves of each chain
// join within the length tolerance, with the given senses (+1 or -1): 27 a
// bad sense or chains that run past the m curves, tmnext's status, 15 a
// gap. Exported under its own name by curvejoincheck.cpp, where the
// mathematics library's stub of that name is not declared.
int32_t verjoin(const int32_t* n, const int32_t* sizes, const int32_t* m, const int32_t* curves,
                const int32_t* senses, int32_t* repeats, int32_t* status);

// The word of the face-set edge check switch (vctare toggles it).
int32_t edge_check_switch();

// True when the counts, sub-volume and face records and the bar table of a
// mathematical block lie within `length` words.
bool block_fits(const double* block, int32_t length);

}  // namespace kov::solidtree
