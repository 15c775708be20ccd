// The working frame of the drafting views: this stand-in keeps none, so
// the working transformation is the identity and its scale 1.
#include <algorithm>

#include "kovlxgutil_frames.h"

int32_t lectdc(double* transformation, double* scale) {
  const double identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  std::copy(identity, identity + 12, transformation);
  *scale = 1.0;
  return 0;
}
