// Provisional forms of the solid evaluation routines not built yet.
#include <cstdint>

#include "kov/legacy.h"
#include "kovpending.h"
#include "pending_trace.h"

KOV_API int32_t sorfcb(const int32_t*, const int32_t*, const int32_t*, void*, int32_t*, void*, int32_t*,
                       int32_t* status) {
  return kov::pending::refuse("SORFCB  ", status, 3999);
}
