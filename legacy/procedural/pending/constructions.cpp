// Provisional stubs of the geometric constructions (subsystem 9) that the
// face draft calls: each traces its own name, answers its failure status
// and writes nothing.
#include <cstdint>

#include "kov/legacy.h"
#include "kovpending.h"
#include "pending_trace.h"

// The contour points of given point lists on their surfaces: no such
// routine is described (3999), nothing found.
int32_t wopts2(const double*, const int32_t*, double*, int32_t*, double*, int32_t*, int32_t* found, int32_t* status) {
  *found = 0;
  return kov::pending::refuse("WOPTS2  ", status);
}

