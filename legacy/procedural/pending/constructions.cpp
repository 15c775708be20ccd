// Provisional stubs of the geometric constructions (subsystem 9) that the
// face draft calls: each traces its own name, answers its failure status
// and writes nothing.
#include <cstdint>

#include "kov/legacy.h"
#include "kovpending.h"
#include "pending_trace.h"

// The smoothing of a contour curve record: not built yet (3999), no
// smoothed record.
int32_t wodefp(const double*, double*, int32_t*, const int32_t*, const int32_t*, const double*, const double*,
               int32_t* smoothed, int32_t* status) {
  *smoothed = 0;
  return kov::pending::refuse("WODEFP  ", status);
}
// The contour points of given point lists on their surfaces: no such
// routine is described (3999), nothing found.
int32_t wopts2(const double*, const int32_t*, double*, int32_t*, double*, int32_t*, int32_t* found, int32_t* status) {
  *found = 0;
  return kov::pending::refuse("WOPTS2  ", status);
}

