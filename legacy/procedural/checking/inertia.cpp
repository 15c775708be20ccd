// Moving an inertia between the centre of gravity and another point.
#include <cmath>

#include "kovchecking.h"
#include "kovmaths_core.h"
#include "kovmaths_numeric.h"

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

KOV_API int32_t axipas(double* axes, double* moments, const double* inertia) {
  double s = 0.0;
  for (int i = 0; i < 6; ++i) s = std::fmax(s, std::fabs(inertia[i]));
  if (!(s > 0.0) || !std::isfinite(s)) {
    // No mass (or no finite one): the coordinate axes, with the moments as given.
    for (int i = 0; i < 9; ++i) axes[i] = i % 4 == 0 ? 1.0 : 0.0;
    for (int i = 0; i < 3; ++i) moments[i] = inertia[i];
    return 0;
  }
  const double f = 1.0 / s;
  double a[9];
  for (int i = 0; i < 3; ++i) a[4 * i] = f * inertia[i];
  for (int q = 0; q < 3; ++q) {
    const int j = kPair[q][0], k = kPair[q][1];
    a[3 * j + k] = a[3 * k + j] = -f * inertia[3 + q];
  }
  // Should the decomposition fail, the axes stay the coordinate axes.
  for (int i = 0; i < 9; ++i) axes[i] = i % 4 == 0 ? 1.0 : 0.0;
  for (int i = 0; i < 3; ++i) moments[i] = a[4 * i];
  const int32_t order = 3;
  int32_t status = 0;
  ynmdsy(&order, a, axes, moments, &status);
  for (int i = 0; i < 3; ++i) moments[i] *= s;
  const int32_t three = 3;
  parvis(axes, axes + 3, axes + 6, &three);
  return 0;
}
