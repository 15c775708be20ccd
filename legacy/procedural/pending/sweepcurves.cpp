// Provisional stub of the sweep-surface curve routine of a later step that
// the curve-chain computation calls: the guide-curve driver.
#include "kovpending.h"
#include "pending_trace.h"

using kov::pending::refuse;

int32_t crbcr0(double*, const int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*,
               const int32_t*, const double*, const double*, const int32_t*, int32_t*, int32_t*, const int32_t*,
               const int8_t*, const int32_t*, const int32_t*, const int32_t*, const double*, const double*,
               int32_t*, const int32_t*, const int32_t*, const double*, double*, double*, const int32_t*, double*,
               int32_t*, double*, int32_t*, double*, int8_t*, int8_t*, const int32_t*, const int32_t*,
               const int8_t*, const double*, double*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t* status) {
  return refuse("CRBCR0  ", status);
}
