// The contour insertion's inner steps for their tests, compiled into the
// testing build of the library (see contourinsert_testing.h).
#include "contourinsert_testing.h"

#include "ms_contourinsert.h"

namespace kov::msc::testing {

int32_t merge(int32_t* contours, int32_t* face, int32_t* result, int32_t* lists, int32_t* status) {
  return yszmrg(contours, face, result, lists, status);
}

int32_t insert(double length, int32_t* contours, int32_t* face, int32_t* result, int32_t* status) {
  return yszint(&length, contours, face, result, status);
}

}  // namespace kov::msc::testing
