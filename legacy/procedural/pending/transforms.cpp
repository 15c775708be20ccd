// Provisional stubs of the element copy and interface routines (subsystem
// 8) that the sweep-surface road calls.
#include "kovpending.h"
#include "pending_trace.h"

using kov::pending::refuse;

int32_t gscpc3(const int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*, const double*,
               int32_t*, int32_t*, int32_t* status) {
  return refuse("GSCPC3  ", status);
}
