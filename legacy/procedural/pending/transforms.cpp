// Provisional stubs of the element copy and interface routines (subsystem
// 8) that the sweep-surface road calls.
#include "kovpending.h"
#include "pending_trace.h"

using kov::pending::refuse;

int32_t gscgcv(const int32_t*, const int32_t*, const int32_t*, int32_t*, int32_t* status) {
  return refuse("GSCGCV  ", status);
}
int32_t gscpc3(const int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*, const double*,
               int32_t*, int32_t*, int32_t* status) {
  return refuse("GSCPC3  ", status);
}

// User-parameter bookkeeping of the moves by class: no user-parameter
// element is served yet, so nothing is ever entered in the table and the
// end of a run has nothing to do (handle 0); an element to enter is refused.
int32_t putra1(const int32_t*, const int32_t*, int32_t*, int32_t*, int32_t* status) {
  return refuse("PUTRA1  ", status);
}
int32_t putra2(const int32_t*, const int32_t*, int32_t*, int32_t*, int32_t* status) {
  return refuse("PUTRA2  ", status);
}
int32_t putra3(int32_t*, int32_t* handle, int32_t* status) {
  *status = 0;
  if (*handle != 0) return refuse("PUTRA3  ", status);
  return 0;
}
int32_t s2trinv(const int32_t*, int32_t* status) { return refuse("S2TRINV ", status); }

// Rebuild of a moved sweep node: not built yet.
int32_t travlo(const int32_t*, const int32_t*, int32_t*, int32_t* status) { return refuse("TRAVLO  ", status); }

// Links of one copied user-parameter element: not built yet.
int32_t pudupt(const int32_t*, const int32_t*, int32_t* status) { return refuse("PUDUPT  ", status); }
