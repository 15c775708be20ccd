// Provisional stubs of the solid feature operations (subsystem 7) that the
// fillet computation calls before it is built.
#include "kovpending.h"
#include "pending_trace.h"

using kov::pending::refuse;

int32_t isfrec(const int32_t*, const int32_t*, const int32_t*, int32_t* status) { return refuse("ISFREC  ", status); }
