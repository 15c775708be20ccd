// Provisional stubs of the sweep-surface curve, section and frame routines
// (limits, sections, the sweep along the spine, the frame procedures) that
// the driver calls or hands on.
#include "kovpending.h"
#include "pending_trace.h"

using kov::pending::refuse;

int32_t surspn(const int32_t*, const int32_t*, const void*, int32_t*, double*, int32_t* status) {
  return refuse("SURSPN  ", status);
}
