// Vector services of the contour-sweep entries: the component of a
// direction orthogonal to a plane's normal, and a point's coordinates in a
// plane frame.
#include <cmath>

#include "kov/fail.h"
#include "kovgeometry.h"

namespace {

constexpr int32_t kBadData = 186;

}  // namespace

int32_t ynjovh(const int32_t* n, const double* normal, const double* direction, double* out, int32_t* status) {
  *status = 0;
  if (*n != 3) return kov::fail_quietly(status, kBadData);
  const double nn = normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2];
  if (!(nn > 0.0) || !std::isfinite(nn)) return kov::fail_quietly(status, kBadData);
  const double along = (direction[0] * normal[0] + direction[1] * normal[1] + direction[2] * normal[2]) / nn;
  for (int c = 0; c < 3; ++c) out[c] = direction[c] - along * normal[c];
  return 0;
}

int32_t giuplc(const double* frame, const double* point, double* uv) {
  double d[3];
  for (int c = 0; c < 3; ++c) d[c] = point[c] - frame[3 * c];
  for (int r = 1; r <= 2; ++r) {
    double s = 0.0;
    for (int c = 0; c < 3; ++c) s += d[c] * frame[3 * c + r];
    uv[r - 1] = s;
  }
  return 0;
}
