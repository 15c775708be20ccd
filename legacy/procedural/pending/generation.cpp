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
KOV_PENDING_GENERATOR(prxtor, "PRXTOR  ")
KOV_PENDING_GENERATOR(prxpip, "PRXPIP  ")
KOV_PENDING_GENERATOR(prxvas, "PRXVAS  ")
KOV_PENDING_GENERATOR(prxswe, "PRXSWE  ")
KOV_PENDING_GENERATOR(prxoff, "PRXOFF  ")
KOV_PENDING_GENERATOR(prxprj, "PRXPRJ  ")
KOV_PENDING_GENERATOR(prxclo, "PRXCLO  ")
#undef KOV_PENDING_GENERATOR

int32_t prxtop(const int32_t*, const int32_t*, const double*, int32_t* result, int32_t* status) {
  *result = 0;
  return refuse("PRXTOP  ", status);
}
