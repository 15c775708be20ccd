// Provisional stubs of the sweep-surface routines of later steps (the
// curve-chain computation, the surface assembly and the section kernels of
// the surface road) that the driver calls.
#include "kovpending.h"
#include "pending_trace.h"

using kov::pending::refuse;

int32_t stimit(const int32_t*, const int32_t*, const double*, double*, const int32_t*, const int32_t*, const int32_t*,
               const int32_t*, const int32_t*, const int32_t*, const int32_t*, int32_t*, int32_t*, double*,
               int32_t* status) {
  refuse("STIMIT  ", status);
  return 0;  // no start section
}
int32_t stire(const int32_t*, const int32_t*, const double*, const int32_t*, double*, const int32_t*, const int32_t*,
              const int32_t*, const int32_t*, const int32_t*, int32_t*, int32_t*, double*, int32_t*, const int32_t*,
              const double*, const double*, const double*, int32_t* status) {
  return refuse("STIRE   ", status);
}
int32_t cbizar(const int32_t*, const int32_t*, const int32_t*, const double*, const int32_t*, const int32_t*,
               const double*, const int32_t*, const int8_t*, const int32_t*, double*, int32_t*, const int32_t*,
               const double*, const double*, const double*, int32_t* status) {
  return refuse("CBIZAR  ", status);
}
int32_t wlptrs(double*, const int32_t*, const int32_t*, const double*, const int32_t*, int32_t*, int32_t*,
               int32_t* status) {
  return refuse("WLPTRS  ", status);
}
