// Provisional stubs of the sweep-surface routines of later steps (the
// curve-chain computation, the surface assembly and the section kernels of
// the surface road) that the driver calls.
#include "kovpending.h"
#include "pending_trace.h"

using kov::pending::refuse;

int32_t s2cvcl(const int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*, double*,
               const int32_t*, int32_t* status) {
  return refuse("S2CVCL  ", status);
}
