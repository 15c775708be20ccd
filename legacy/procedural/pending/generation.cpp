// Provisional stubs of the primitive and sweep generation that is not built
// yet: each traces itself and fails with 3999, making nothing.
#include "kovpending.h"
#include "pending_trace.h"

using kov::pending::refuse;


// The curve beside a curve drawn on a plane, at a distance: not built yet.
int32_t toofcr(const int32_t*, const double*, const double*, int32_t* out, int32_t* status) {
  *out = 0;
  return refuse("TOOFCR  ", status);
}
