// Host computations that the sweep-surface generator names but that this
// stand-in does not perform: each traces its own name and answers its
// failure (or "nothing found"), writing no output.
#include "geo_internal.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"

using namespace kov::geo;

namespace {
int32_t refuse(const char* name8, int32_t* status) { return refuse_not_served(name8, status); }
}  // namespace

int32_t ytddmb(const int32_t*, const int32_t*, const double*, int32_t* found, int32_t* status) {
  *found = 0;
  return refuse("YTDDMB  ", status);
}
int32_t gicsho(const int32_t*) { return 0; }
int32_t wpcrsr(const double*, const double*, const double*, int32_t* found, int32_t* status) {
  *found = 0;
  return refuse("WPCRSR  ", status);
}
