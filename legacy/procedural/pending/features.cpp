// Provisional stubs of the solid feature operations (subsystem 7) that the
// face draft entry calls before they are built.
#include "kovpending.h"
#include "pending_trace.h"

using kov::pending::refuse;

int32_t istdrs(const int32_t*, int32_t*, const int32_t*, double*, void*, const int32_t*, int32_t*, int32_t* status) {
  return refuse("ISTDRS  ", status);
}
