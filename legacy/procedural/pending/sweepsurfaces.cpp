// Provisional stub of the sweep-surface routine of a later step (the
// curve-chain computation) that the driver calls.
#include "kovpending.h"
#include "pending_trace.h"

using kov::pending::refuse;

int32_t s2cvcl(const int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*, double*,
               const int32_t*, int32_t* status) {
  return refuse("S2CVCL  ", status);
}
