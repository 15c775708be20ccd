// Provisional stubs of the mesh structure builder's routines that the
// tessellation calls: each traces its own name, answers its failure status
// and writes nothing.
#include <cstdint>

#include "kov/legacy.h"
#include "pending_trace.h"

using kov::pending::refuse;

KOV_API int32_t yszvch(const double*, const int32_t*, const int32_t*, const double*, const int32_t*, const int32_t*,
                       const int32_t*, const int32_t*, const int32_t*, int32_t* status) {
  return refuse("YSZVCH  ", status, 3999);
}
KOV_API int32_t yszbcv(const int32_t*, const int32_t*, const double*, const double*, const double*, const double*,
                       const int32_t*, int32_t* structure, int32_t* status) {
  *structure = 0;
  return refuse("YSZBCV  ", status, 3999);
}
KOV_API int32_t yszetr(const int32_t*, int32_t* copy, int32_t* status) {
  *copy = 0;
  return refuse("YSZETR  ", status, 4771);
}
KOV_API int32_t yszraf(const int32_t*, const double*, const int32_t*, int32_t* refined, int32_t* status) {
  *refined = 0;
  return refuse("YSZRAF  ", status, 3999);
}
KOV_API int32_t yszmas(const int32_t*, const int32_t*, const int32_t*, const int32_t*, const double*, int32_t* count,
                       double*, int32_t* status) {
  *count = 0;
  return refuse("YSZMAS  ", status, 3999);
}
KOV_API int32_t yszfan(const uint8_t*, const float*, const int32_t*, const int32_t*, double*, int32_t*, double*,
                       int32_t*, int32_t*, int32_t*, int32_t* status) {
  return refuse("YSZFAN  ", status, 3999);
}
