// Solid evaluation: face references and join numbers. Arguments by
// address; the status is cleared on entry.
#pragma once

#include <cstdint>

#include "kov/legacy.h"

// ---- Face references and join numbers
// Join number of a face reference (reference kind, index) by the rule of a
// node kind; count: the family count (0 taken as 1 for offsets,
// projections and closures; the block size of a sweep's packed index).
// Result 0; status 1 no rule, 2 a reference kind the kind has not (or
// negative), 3 an index past the limit, 4 a sweep count below 1; join := 0
// on any status.
KOV_API int32_t soljrl(const int32_t* kind, const int32_t* reference, const int32_t* index, const int32_t* count,
                       int32_t* join, int32_t* status);
// The same numbering relative to a profile (caps 0, lateral faces from 1).
// Result 0; status 27 (number 0) for a kind or reference kind without a
// rule or a sweep count below 1.
KOV_API int32_t soljlp(const int32_t* kind, const int32_t* reference, const int32_t* index, const int32_t* count,
                       int32_t* number, int32_t* status);
// Join number of a face reference of any solid node: its face-number record
// first (soljrf only), else its family counts or the rule of its kind.
// Result 0; status 27 no solid node or a reference kind it has not, 186
// inconsistent data, a callee's.
KOV_API int32_t soljrf(const int32_t* node, const int32_t* reference, const int32_t* index, int32_t* join,
                       int32_t* status);
KOV_API int32_t soljrf2(const int32_t* node, const int32_t* reference, const int32_t* index, int32_t* join,
                        int32_t* status);
// A face reference looked up in the node's face-number record (kind 206):
// found 0 found, 1 no record, 2 not in the record (join := the largest join
// number of the record). Result 0, status 0.
KOV_API int32_t sodilj(const int32_t* node, const int32_t* reference, const int32_t* index, int32_t* join,
                       int32_t* found, int32_t* status);
// The reverse: the face reference of a join number, found as sodilj.
KOV_API int32_t sodili(const int32_t* node, const int32_t* join, int32_t* reference, int32_t* index, int32_t* found,
                       int32_t* status);
// Face count and second count of the count record (kind 205) of a node
// given by its identifier; 0 when it has none. 1 when the identifier is
// unknown (the status of the conversion).
KOV_API int32_t soe205(const int32_t* id, int32_t* faces, int32_t* second, int32_t* status);
