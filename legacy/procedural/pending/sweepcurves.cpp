// Provisional stubs of the sweep-surface curve, section and frame routines
// (limits, sections, the sweep along the spine, the frame procedures) that
// the driver calls or hands on.
#include "kovpending.h"
#include "pending_trace.h"

using kov::pending::refuse;

int32_t limx22(double*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t*, double*, int32_t*,
               int32_t*, double*, int8_t*, int8_t*, int32_t* status) {
  return refuse("LIMX22  ", status);
}
int32_t crbx21(double*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t*,
               double*, int8_t*, int8_t*, int32_t*, int32_t*, int32_t*, int32_t*, kov_section_proc, double*,
               int32_t*, int32_t*, int32_t* status) {
  return refuse("CRBX21  ", status);
}
int32_t surspn(const int32_t*, const int32_t*, const void*, int32_t*, double*, int32_t* status) {
  return refuse("SURSPN  ", status);
}
int32_t repcr0(void*, void*, double*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t* status) {
  return refuse("REPCR0  ", status);
}
