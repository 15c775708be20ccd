// Provisional stubs of the solid feature operations (subsystem 7) that the
// face draft calls before they are built.
#include "kovpending.h"
#include "pending_trace.h"

using kov::pending::refuse;

int32_t todrla(const int32_t*, const int32_t*, int32_t*, int32_t*, double*, const double*, const int32_t*,
               const int32_t*, int32_t*, void*, int32_t*, int32_t*, int32_t* status) {
  return refuse("TODRLA  ", status);
}
