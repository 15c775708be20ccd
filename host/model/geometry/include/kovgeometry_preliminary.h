// The preliminary surface of a support known by its characteristic values
// (the shell's supports of kind 26): a host computation, answered from a
// script a test sets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "kov/legacy.h"

#ifndef KOV_GEO_API
#define KOV_GEO_API extern "C" KOV_EXPORT
#endif

// wopsfi(surface record, mode, option, two values, record out, status
// [, capacity]): the record of the preliminary surface built from the
// support's record and its two characteristic values. Scripted: the next
// answer's result and status, its record written (36 when it is longer
// than `capacity` words, given); unscripted, 3999 with a trace and nothing
// written.
KOV_GEO_API int32_t wopsfi(const double* record, const int32_t* mode, const int32_t* option, const double* values,
                           double* out, int32_t* status, const int32_t* capacity = nullptr);

namespace kov::geo {
struct PreliminaryAnswer {
  int32_t result = 0, status = 0;
  std::vector<double> record;
};
// Queues the next answer of wopsfi; clear_preliminary_script forgets the
// queue and the calls.
KOV_EXPORT void script_preliminary(const PreliminaryAnswer& answer);
KOV_EXPORT void clear_preliminary_script();
// How many answers are queued.
KOV_EXPORT std::size_t preliminary_queued();
// The two values of each call so far.
KOV_EXPORT const std::vector<std::vector<double>>& preliminary_calls();
}  // namespace kov::geo
