// Provisional stubs of the solid feature operations (subsystem 7) that the
// face draft entry calls before they are built.
#include "kovpending.h"
#include "pending_trace.h"

using kov::pending::refuse;

int32_t istdrs(const int32_t*, int32_t*, const int32_t*, double*, void*, const int32_t*, int32_t*, int32_t* status) {
  return refuse("ISTDRS  ", status);
}

// The shell driver and the shell of a skin: not built yet; nothing made.
int32_t yshell(const double*, const int32_t*, const int32_t*, const int32_t*, const int32_t*, int32_t*, int32_t*,
               int32_t*, void*, int32_t*, int32_t* status) {
  return refuse("YSHELL  ", status);
}
int32_t shlski(const int32_t*, const double*, const int32_t*, int32_t* result, int32_t*, int32_t*, int32_t*,
               int32_t* status) {
  *result = 0;
  refuse("SHLSKI; ", status);
  return 0;
}
