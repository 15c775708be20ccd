// Geometric constructions and curve ordering: the ordering of curves into
// chains of oriented runs.
//
// Every argument by address; the status is cleared on entry; result 0 on
// success, 1 on failure.
#pragma once

#include <cstdint>

#include "kov/legacy.h"

#define KOV_CONSTRUCTIONS_API KOV_API

// Orders n curve identifiers into chains by their coincident ends (within
// the current set's first tolerance): chains := their count, items per run,
// ordered := the identifiers chain after chain, count := the curves kept,
// senses := +1 or -1 each, valence := the most ends at one vertex. Bit 0 of
// options removes negligible runs at branch vertices first; the curves so
// left out are reported to the element-following hook. The identifiers
// are given back unchanged. Status 23 an ambiguous group of ends, 36 no
// room, 161 inconsistent ordering data, 27 a line that cannot be clipped,
// or the callee's status.
KOV_CONSTRUCTIONS_API int32_t ordmnp(const int32_t* options, const int32_t* n, int32_t* ids, int32_t* chains,
                                     int32_t* items_per_run, int32_t* ordered, int32_t* count, int32_t* senses,
                                     int32_t* valence, int32_t* status);
// The working entry of the ordering: the ordered chain record (room for
// 5 + n + ceil(n/2) words), chains, runs per chain, run count, items per
// run, kept count, largest valence, ambiguity flag (0, or -1 when some
// group of ends was ambiguous). A non-zero elimination switch asks for the
// removal of negligible runs. Statuses as ordmnp, without 23.
KOV_CONSTRUCTIONS_API int32_t ordfr1(const int32_t* n, const int32_t* ids, const double* tolerance,
                                     const int32_t* elimination, double* record, int32_t* chains,
                                     int32_t* runs_per_chain, int32_t* run_count, int32_t* items_per_run,
                                     int32_t* kept, int32_t* valence, int32_t* ambiguity, int32_t* status);
// The first pair i < j of extremities labelled L that are not joined
// within level K in the m-by-m coincidence matrix A; (0, 0) for a clique.
KOV_CONSTRUCTIONS_API int32_t orcpnj(const int32_t* e, const int32_t* a, const int32_t* m, const int32_t* label,
                                     const int32_t* level, int32_t* first, int32_t* second);
