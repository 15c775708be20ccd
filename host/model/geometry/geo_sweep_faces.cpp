// The services of the general face of a sweep and of the check of a swept
// volume: the bracket of a verification, the conic equivalent to a curve
// (not looked for here) and a curve turned in place.
#include "geo_internal.h"
#include "kovgeometry.h"
#include "kovgeometry_sweepfaces.h"

using namespace kov::geo;

int32_t wsverd() { return 0; }
int32_t wsverf() { return 0; }

int32_t gstim2(const char*, const int32_t*, const double*, int32_t* answer, int32_t* conic, int32_t* status) {
  *answer = 0;
  *conic = 0;
  return refuse_not_served("GSTIM2  ", status);
}

int32_t mnpinv(const int32_t* curve, int32_t* status) { return invccv(curve, status); }
