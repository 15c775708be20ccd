// The offset option record's defaults, and the ruled-surface services of
// the offset solids that this stand-in does not perform: each traces its
// own name and answers its failure, writing no output.
#include "geo_internal.h"
#include "kovgeometry.h"

using namespace kov::geo;

int32_t woistr(double* options) {
  for (int32_t i = 0; i < 10; ++i) options[i] = 0.0;
  return 0;
}

int32_t wocpar(const double*, const double*, const double*, const int32_t*, double*, int32_t* count,
               int32_t* status) {
  *count = 0;
  return refuse_not_served("WOCPAR  ", status);
}
int32_t nages(double*, const int32_t*, const double*, const int32_t*) {
  refuse_not_served("NAGES   ", nullptr);
  return 1;
}
int32_t regals(const double*, const double*, double*, int32_t* status) {
  return refuse_not_served("REGALS  ", status);
}
int32_t wpcrpl(const double*, const double*, void*, int32_t* handle, int32_t* index, int32_t* status) {
  *handle = *index = 0;
  return refuse_not_served("WPCRPL  ", status);
}
int32_t wtapcp(double*, int32_t* status) { return refuse_not_served("WTAPCP  ", status); }
