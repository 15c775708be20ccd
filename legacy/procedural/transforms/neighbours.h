// Routines of the solid node tree, the solid evaluation and the
// user-parameter elements that the moves call, while their own subsystems
// are not built: their provisional forms are declared with the other
// pending routines.
#pragma once

#include <cstdint>

#include "kov/legacy.h"
#include "../evaluation/include/kovevaluation.h"
#include "../pending/kovpending.h"
#include "../solidtree/include/kovsolidtree.h"

// Routines of the solid node tree that the moves call.
// Box records 3 (selector 0) and 203 (selector 1): the four 16-bit values
// of the first word and a work table of the other words in `dynar`,
// described by (handle, 1-based index, capacity, count, kind).
KOV_API int32_t socrbe(const int32_t* node, const int32_t* selector, int32_t* h1, int32_t* h2, int32_t* h3,
                       int32_t* h4, int32_t* descriptor, int32_t* status);
KOV_API int32_t socmbe(const int32_t* node, const int32_t* selector, const int32_t* h1, const int32_t* h2,
                       const int32_t* h3, const int32_t* h4, const int32_t* descriptor, int32_t* status);
// One step through the sons of a polyhedral solid: the son after the
// previous link (0 first), the next link, whether its link code is 6; 2
// after the last.
KOV_API int32_t csgcsu(const int32_t* solid, const int32_t* previous, int32_t* next, int32_t* son, int8_t* code6,
                       int32_t* status);
// A solid node of the kind on the n parameters with its node data
// (record 14 of `length` words) and the identity placement.
KOV_API int32_t defpca(const int32_t* kind, const double* record, const int32_t* length, const int32_t* parameters,
                       const int32_t* n, int32_t* node, int32_t* status);
// The face checks of a solid.
KOV_API int32_t sohafa(const int32_t* solid, int32_t* status);
