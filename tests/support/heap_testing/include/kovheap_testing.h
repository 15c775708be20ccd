// The heap seam of a testing build of a library: the link turns the
// library's requests of heap memory (operator new, --wrap) aside to a
// counter that a test sets, so that the library can be run out of memory
// at any of its requests. The product neither exports nor reads it.
#pragma once

#include "kov/legacy.h"

namespace kov::testing {
// The library's heap serves `allocations` more requests, then refuses
// every one (std::bad_alloc, or null for the no-throw forms) until the
// limit is set again; a negative count lifts it. Answers the number of
// requests served since the last call.
KOV_EXPORT long heap_fails_after(long allocations);
}  // namespace kov::testing
