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

// Moving a node's construction elements back into its own frame: the
// elements stay where they are and the node itself serves as the moved
// node.
int32_t travo1(const int32_t* node, int32_t* moved, int32_t* status) {
  *status = 0;
  *moved = *node;
  return 0;
}
