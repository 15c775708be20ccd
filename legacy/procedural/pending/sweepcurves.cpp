// Provisional stubs of the sweep-surface curve, section and frame routines
// (limits, sections, the sweep along the spine, the frame procedures) that
// the driver calls or hands on.
#include "kovpending.h"
#include "pending_trace.h"

using kov::pending::refuse;

int32_t reper2(void*, void*, double*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t* status) {
  return refuse("REPER2  ", status);
}
