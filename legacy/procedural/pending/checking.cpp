// Provisional forms of the integration of exact faces and volumes, which are
// not built yet: they trace themselves and fail with status 142.
#include <cstdint>

#include "kov/fail.h"

KOV_API int32_t ansfac(const int32_t* face, int32_t* n, const double* value, double* record, int32_t* status) {
  (void)face, (void)n, (void)value, (void)record;
  return kov::fail(status, 142, 142, "ANSFAC  ");
}

KOV_API int32_t ansvo(const int32_t* volume, int32_t* n, const double* value, double* record, int32_t* status) {
  (void)volume, (void)n, (void)value, (void)record;
  return kov::fail(status, 142, 142, "ANSVO   ");
}
