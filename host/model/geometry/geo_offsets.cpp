// The offset option record's defaults, and the re-approximation of a curve
// that this stand-in does not perform: each traces its own name and answers
// its failure, writing no output.
#include "geo_internal.h"
#include "kovgeometry.h"

using namespace kov::geo;

int32_t woistr(double* options) {
  for (int32_t i = 0; i < 10; ++i) options[i] = 0.0;
  return 0;
}

int32_t wpcrpl(const double*, const double*, void*, int32_t* handle, int32_t* index, int32_t* status) {
  *handle = *index = 0;
  return refuse_not_served("WPCRPL  ", status);
}
