// Provisional stubs of the solid checking's block check and dump that the
// hidden-line engine's diagnostics call.
#include <cstdint>

#include "kovpending.h"
#include "pending_trace.h"

KOV_API int32_t chtest(const int32_t*, double*, const char*, int32_t* result, int32_t) {
  *result = 0;
  return kov::pending::refuse("CHTEST  ", nullptr);
}

KOV_API int32_t jfdum2(double*, double*, double*, double*) { return kov::pending::refuse("JFDUM2  ", nullptr); }
