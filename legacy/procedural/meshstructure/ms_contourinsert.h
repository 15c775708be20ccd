// The insertion of a face's contours into the sampled grid of its surface
// (see contourmerge.cpp).
#pragma once

#include <cstdint>

#include "kov/legacy.h"

extern "C" {
// The contour header's points, bars and contour records moved into the
// face structure, coinciding vertices merged, the face bars renumbered and
// classified; lists (list heads, list rows) are the face bars of every
// sub-block. The header is ended on every path; on success result takes
// the face structure and face := 0.
int32_t yszmrg(int32_t* contours, int32_t* face, int32_t* result, int32_t* lists, int32_t* status);
}
