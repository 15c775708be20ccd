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

int32_t xlnln(const double* a, const double* b, double* point, double* parameters, int32_t* status) {
  // Lines: unit direction, then a point. The nearest points p + s d and
  // q + t e; status 3 when they are within the length tolerance of each
  // other, 2 parallel, 1 apart.
  const double* d = a;
  const double* e = b;
  double w[3], c[3];
  for (int k = 0; k < 3; ++k) w[k] = a[3 + k] - b[3 + k];
  c[0] = d[1] * e[2] - d[2] * e[1], c[1] = d[2] * e[0] - d[0] * e[2], c[2] = d[0] * e[1] - d[1] * e[0];
  const double dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2], ee = e[0] * e[0] + e[1] * e[1] + e[2] * e[2];
  const double de = d[0] * e[0] + d[1] * e[1] + d[2] * e[2];
  const double dw = d[0] * w[0] + d[1] * w[1] + d[2] * w[2], ew = e[0] * w[0] + e[1] * w[1] + e[2] * w[2];
  const double cc = c[0] * c[0] + c[1] * c[1] + c[2] * c[2], den = dd * ee - de * de;
  if (cc <= 1e-24 * dd * ee || den == 0.0) {
    *status = 2;
    return 0;
  }
  const double s = (de * ew - ee * dw) / den, t = (dd * ew - de * dw) / den;
  double gap = 0.0;
  for (int k = 0; k < 3; ++k) {
    const double pk = a[3 + k] + s * d[k], qk = b[3 + k] + t * e[k];
    gap += (pk - qk) * (pk - qk);
    point[k] = pk;
  }
  parameters[0] = s, parameters[1] = t;
  *status = std::sqrt(gap) <= 1e-6 ? 3 : 1;
  return 0;
}
