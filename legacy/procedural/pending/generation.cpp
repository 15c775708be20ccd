// Provisional stubs of the generators of the solid kinds whose generation
// is not built yet: each traces itself and fails with 3999, making nothing.
#include "kovpending.h"
#include "pending_trace.h"

using kov::pending::refuse;

#define KOV_PENDING_GENERATOR(name, tag)                                                                 \
  int32_t name(const int32_t*, const int32_t*, const double*, const int32_t*, int32_t* result,           \
               int32_t* status) {                                                                        \
    *result = 0;                                                                                         \
    return refuse(tag, status);                                                                          \
  }
KOV_PENDING_GENERATOR(prxswe, "PRXSWE  ")
KOV_PENDING_GENERATOR(prxprj, "PRXPRJ  ")
KOV_PENDING_GENERATOR(prxclo, "PRXCLO  ")
#undef KOV_PENDING_GENERATOR

// The faces of a revolved circle arc or curve: not built yet.
int32_t prxvcv(const int32_t*, const int32_t*, const int32_t*, const double*, const int32_t*, const int32_t*,
               const int32_t*, const int32_t*, const double*, const double*, int32_t*, int32_t* count, int32_t*,
               int32_t* face_count, int32_t* status) {
  *count = *face_count = 0;
  return refuse("PRXVCV  ", status);
}

// The spine check and the profile positioning of the sweep: not built yet.
int32_t ytsworc(const int32_t*, const int32_t* spine, const int32_t*, const int32_t*, const int32_t*,
                int32_t* new_spine, int32_t* diag, int32_t* status) {
  *new_spine = *spine;
  *diag = 0;
  refuse("YTSWORC ", status);
  return 0;
}
int32_t ytswppd(const int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*,
                const int32_t*, const int32_t*, const int32_t*, int32_t*, int32_t* new_p2, int32_t* status) {
  *new_p2 = 0;
  refuse("YTSWPPD ", status);
  return 0;
}

// The check of a finished swept or offset volume: not built yet.
int32_t isvswe(const int32_t*, const int32_t*, const int32_t*, int32_t* diag, int32_t* status) {
  *diag = 0;
  return refuse("ISVSWE  ", status);
}
