// Provisional stubs of the element copy and interface routines (subsystem
// 8) that the sweep-surface road calls.
#include "kovpending.h"
#include "pending_trace.h"

using kov::pending::refuse;

// The axis of a surface as two points and a third entity (context,
// surface, three entities out, status).
int32_t gsgots(const int32_t*, const int32_t*, int32_t*, int32_t* status) { return refuse("GSGOTS  ", status); }
