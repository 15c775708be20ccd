// Moving an inertia between the centre of gravity and another point.
#include "kovchecking.h"

namespace {
// The coordinate pair of product i (Pyz, Pzx, Pxy).
constexpr int kPair[3][2] = {{1, 2}, {2, 0}, {0, 1}};
}  // namespace

KOV_API int32_t modies(const double* in, const double* d, const double* m, double* out) {
  const double r2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
  double r[6];
  for (int i = 0; i < 3; ++i) {
    r[i] = in[i] - *m * (r2 - d[i] * d[i]);
    r[i + 3] = in[i + 3] - *m * d[kPair[i][0]] * d[kPair[i][1]];
  }
  for (int i = 0; i < 6; ++i) out[i] = r[i];
  return 0;
}

KOV_API int32_t modixs(const double* in, const double* p1, const double* m, const double* p2, double* out) {
  double d[3], q[3];
  for (int i = 0; i < 3; ++i) {
    d[i] = p2[i] - p1[i];
    q[i] = *m * d[i] * d[i];
  }
  const double s = q[0] + q[1] + q[2];
  double r[6];
  for (int i = 0; i < 3; ++i) {
    r[i] = in[i] + s - q[i];
    r[i + 3] = in[i + 3] + *m * d[kPair[i][0]] * d[kPair[i][1]];
  }
  for (int i = 0; i < 6; ++i) out[i] = r[i];
  return 0;
}

KOV_API int32_t momies(const double* axes, const double* moments, const double* u, double* result) {
  double r = 0.0;
  for (int i = 0; i < 3; ++i) {
    const double c = axes[3 * i] * u[0] + axes[3 * i + 1] * u[1] + axes[3 * i + 2] * u[2];
    r += moments[i] * c * c;
  }
  *result = r;
  return 0;
}
