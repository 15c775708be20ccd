// Provisional stubs of the swept-surface module (subsystem 13) that the
// guide-curve driver calls: each traces its own name, answers its failure
// status and writes nothing.
#include <cstdint>

#include "kov/legacy.h"
#include "kovsweepsurfaces.h"
#include "pending_trace.h"

int32_t suijbt(const double*, const double*, const int32_t*, const double*, const int32_t*, const int8_t*,
               const double*, const int8_t*, const double*, const int8_t*, const int32_t*, const int32_t*,
               const double*, double*, int32_t* status) {
  return kov::pending::refuse("SUIJBT  ", status);
}

// No status: the refusal is the answer 1, which the driver reads.
int32_t splsu1(const double*, const double*, const int32_t*, const int32_t*, const int32_t*, const double*,
               const double*, const double*, const int32_t*, double*, double*) {
  return kov::pending::refuse("SPLSU1  ", nullptr);
}

int32_t su2err(const int32_t*, double*, double*, const int32_t*, const int32_t*, const int32_t*, const int32_t*,
               const int32_t*, const int32_t*, const int8_t*, const int8_t*, double*, int32_t* status) {
  return kov::pending::refuse("SU2ERR  ", status);
}
