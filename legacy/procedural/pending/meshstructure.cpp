// Provisional stubs of the mesh structure builder's routines that the
// tessellation calls: each traces its own name, answers its failure status
// and writes nothing.
#include <cstdint>

#include "kov/legacy.h"
#include "pending_trace.h"

using kov::pending::refuse;

KOV_API int32_t yszvch(const double*, const int32_t*, const int32_t*, const double*, const int32_t*, const int32_t*,
                       const int32_t*, const int32_t*, const int32_t*, int32_t* status) {
  return refuse("YSZVCH  ", status, 3999);
}
