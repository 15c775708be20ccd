// Provisional stubs of the solid feature operations (subsystem 7) that the
// face draft calls before they are built.
#include "kovpending.h"
#include "pending_trace.h"

using kov::pending::refuse;

int32_t ysrfsu(const int32_t*, const int32_t*, const int32_t*, const double*, const int32_t*, int32_t* count,
               int32_t* set, int32_t* table, int32_t* status) {
  *count = 0, *set = 0, *table = 0;
  return refuse("YSRFSU  ", status);
}

// The offset sections of a planar contour of a sweep's variable sections:
// not built yet (no section, code 0).
int32_t ytvaco(const int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*, const double*,
               const int32_t*, const double*, const double*, void*, int32_t*, int32_t* code, int32_t* status) {
  *code = 0;
  refuse("YTVACO  ", status);
  return 0;
}
