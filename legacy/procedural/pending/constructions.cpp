// Provisional stubs of the geometric constructions (subsystem 9) that the
// face draft calls: each traces its own name, answers its failure status
// and writes nothing.
#include <cstdint>

#include "kov/legacy.h"
#include "pending_trace.h"

// The bounding curves of a chain of curves on drafted faces: not built yet
// (3999), no table made.
KOV_API int32_t ytspve(const int32_t*, const int32_t*, const int32_t*, int32_t*, int32_t*, int32_t*, int32_t*,
                       const int32_t*, const int32_t*, const int32_t*, const double*, int32_t* result, void*,
                       int32_t*, int32_t* status) {
  *result = 0;
  return kov::pending::refuse("YTSPVE  ", status);
}
