// VexioWob: the host's application context (stand-in), as the
// user-parameter routines set and restore it around an access.
//
// Every argument by address; result 1 on failure with a non-zero status
// (cleared on entry), 0 on success.
#pragma once

#include <cstdint>

#include "kov/legacy.h"

#define KOV_WOB_API KOV_EXTERN_C KOV_EXPORT

// The current context is a flag word and two values (0, 0, 0 until set).
// mode 2: context(1..3) := the current flag word and values.
// mode 0: the current context := flag 1 and context(1..2) (the first two
//         words of an application record), with the record's bytes from
//         byte 24 on (`tail`, `tail_bytes` of them) kept beside it.
// mode 1: the current context := context(1..3) as given (a flag word of 0
//         clears it).
// Status 21 for another mode or a negative length.
KOV_WOB_API int32_t wobmaj(const int32_t* mode, int32_t* context, const void* tail, const int32_t* tail_bytes,
                           int32_t* status);

namespace kov::wob {
// The current flag word and values.
KOV_EXPORT void current(int32_t* flag, int32_t* v1, int32_t* v2);
// How many times mode 0 set a context.
KOV_EXPORT int32_t settings();
// The context cleared and the count set back to 0.
KOV_EXPORT void reset();
}  // namespace kov::wob
