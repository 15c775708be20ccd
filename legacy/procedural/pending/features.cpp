// Provisional stubs of the solid feature operations (subsystem 7) that the
// face draft calls before they are built.
#include "kovpending.h"
#include "pending_trace.h"

using kov::pending::refuse;

int32_t shlbas(const int32_t*, const int32_t*, const int32_t*, int32_t* status) { return refuse("SHLBAS  ", status); }
int32_t shlpba(const int32_t*, const int32_t*, int32_t* status) { return refuse("SHLPBA  ", status); }
int32_t shlsob(const int32_t*, int32_t*, const int32_t*, int32_t*, int32_t*, void*, int32_t*, int32_t* status) {
  return refuse("SHLSOB; ", status);
}
int32_t shlsov(const int32_t*, const int32_t*, const int32_t*, int32_t*, const int32_t*, const int32_t*, const double*,
               int32_t*, int32_t*, int32_t* kept, int32_t* status) {
  *kept = 0;
  return refuse("SHLSOV; ", status);
}
int32_t shlexv(const int32_t*, const int32_t*, int32_t*, const int32_t*, const double*, const int32_t*, const int32_t*,
               int32_t*, double*, int32_t*, int32_t*, int32_t*, int32_t* status) {
  return refuse("SHLEXV; ", status);
}
int32_t shleig(const int32_t*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t* status) {
  return refuse("SHLEIG  ", status);
}

