// Provisional forms of the geometric constructions (subsystem 9) that the
// sweep generation calls: the history of a sweep's elements.
#include "kov/fail.h"
#include "kov/legacy.h"
#include "kovcdbentity.h"
#include "pending_trace.h"

// The history of a sweep's elements in the journal: not built yet (3999).
KOV_API int32_t ytswsui(const int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*,
                        const int32_t*, const int32_t*, const int32_t*, const int32_t*, int32_t* status) {
  kov::pending::refuse("YTSWSUI ", status);
  return 0;
}
