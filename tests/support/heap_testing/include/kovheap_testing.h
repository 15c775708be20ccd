// The heap seam of a testing build of a library: the link turns the
// library's requests of heap memory (operator new, --wrap) aside to a
// counter that a test sets, so that the library can be run out of memory
// at any of its requests. The product neither exports nor reads it.
#pragma once

#include <set>

#include "kov/legacy.h"

namespace kov::testing {
// The library's heap serves `allocations` more requests, then refuses
// every one (std::bad_alloc, or null for the no-throw forms) until the
// limit is set again; a negative count lifts it. Answers the number of
// requests served since the last call.
KOV_EXPORT long heap_fails_after(long allocations);

// The places to run a run of `served` requests out of memory at: the first
// `first` requests one by one, then `spread` places spread over the run.
inline std::set<long> heap_failure_points(long served, long first, long spread) {
  std::set<long> at;
  for (long k = 0; k < first && k < served; ++k) at.insert(k);
  for (long k = 1; k <= spread; ++k) at.insert(served * k / (spread + 1));
  return at;
}
}  // namespace kov::testing
