// Provisional stubs of the hidden-line removal (12) that the solid node
// tree's element boxes call.
#include "kov/legacy.h"
#include "kovpending.h"
#include "pending_trace.h"

// Box of an item set or frontier element: not built yet.
KOV_API int32_t itmbel(const int32_t*, const int32_t*, float*, int32_t* flag, int32_t* status) {
  *flag = 0;
  return kov::pending::refuse("ITMBEL  ", status);
}
