// Provisional forms of the integration of exact faces and volumes, which are
// not built yet: they trace themselves and fail with status 142.
#include <cstdint>

#include "kov/legacy.h"
#include "pending_trace.h"

KOV_API int32_t ansfac(const int32_t* face, int32_t* n, const double* value, double* record, int32_t* status) {
  (void)face, (void)n, (void)value, (void)record;
  return kov::pending::refuse("ANSFAC  ", status, 142);
}

KOV_API int32_t ansvo(const int32_t* volume, int32_t* n, const double* value, double* record, int32_t* status) {
  (void)volume, (void)n, (void)value, (void)record;
  return kov::pending::refuse("ANSVO   ", status, 142);
}

// The defect record of the checker is not built yet: nothing to reset.
KOV_API int32_t solr00(void) {
  kov::pending::refuse("SOLR00  ", nullptr);
  return 0;
}
