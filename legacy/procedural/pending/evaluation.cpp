// Provisional stubs of the solid evaluation: each traces its name, answers
// its failure and writes nothing.
#include <cstdio>

#include "kov/legacy.h"

KOV_API int32_t solnfr(const int32_t*, int32_t*, int32_t* status) {
  std::printf("Bouchon NxSolB   %s appele\n", "SOLNFR");
  *status = 27;
  return 1;
}

KOV_API int32_t sofrlh(const double*, int32_t*) {
  std::printf("Bouchon NxSolB   %s appele\n", "SOFRLH");
  return 1;
}
