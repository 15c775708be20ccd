// Sweep-surface kernels: the ruled surface between two curves, an
// interface routine.
#pragma once

#include <cstdint>

#include "kov/legacy.h"

// The ruled surface between the two curve entities CURVES, each taken in
// its own sense (sense word 0) or reversed (1); both must have the same
// number of arcs and the same coefficient count in their first arc.
// RESULT := the surface entity, temporary under the temporary-result flag,
// which is cleared. Statuses: 2001 workspace state 2, 2002 protected
// workspace, 27 not a curve (curve, type, subtype), 6 not defined, 2355 a
// sense word neither 0 nor 1, 36 no work table, 7 a failure of the copy,
// reversal, definition or description with secondary 200 or 201, 1997 a
// different arc structure or another such failure. Result 0 when made,
// else giufin's answer.
KOV_API int32_t gcwsru(const int32_t* context, const int32_t* curves, const int32_t* senses,
                       int32_t* result, int32_t* status);
