// Where a line meets a surface, for the limit regeneration of prisms and
// cylinders: the exact forms this model keeps for cylinders and spheres
// (their description record of kind 51), cut as the full quadric.
#include <algorithm>
#include <cmath>
#include <vector>

#include "kov/fail.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"

namespace {

constexpr int32_t kExactRecord = 51, kSphereCode = 5, kCylinderCode = 7, kNotServed = 3999;

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The roots of a t^2 + b t + c, a > 0 (one for a double root).
std::vector<double> roots(double a, double b, double c) {
  const double disc = b * b - 4 * a * c;
  if (disc < 0) return {};
  if (disc == 0) return {-b / (2 * a)};
  const double r = std::sqrt(disc);
  return {(-b - r) / (2 * a), (-b + r) / (2 * a)};
}

}  // namespace

int32_t xlnsur(const int32_t* surface, const double* line, const int32_t* capacity, double* parameters,
               int32_t* count, int32_t* status) {
  *status = 0;
  *count = 0;
  int32_t address = 0, length = 0;
  const int32_t kind = kExactRecord;
  if (adres1(surface, &kind, &address, &length) != 0 || length < 5)
    return kov::fail(status, kNotServed, kNotServed, "XLNSUR  ");
  const double* r = kov::shw::record(address);
  const int32_t code = kov::load<int16_t>(r, 0);
  const double* d = line;
  const double* m = line + 3;
  std::vector<double> t;
  if (code == kSphereCode) {
    const double w[3] = {m[0] - r[1], m[1] - r[2], m[2] - r[3]};
    const double a = dot(d, d);
    if (a == 0) return kov::fail(status, 186, 186, "XLNSUR  ");
    t = roots(a, 2 * dot(d, w), dot(w, w) - r[4] * r[4]);
  } else if (code == kCylinderCode && length >= 9) {
    double u[3] = {r[4] - r[1], r[5] - r[2], r[6] - r[3]};
    const double lu = std::sqrt(dot(u, u));
    if (lu == 0) return kov::fail(status, 186, 186, "XLNSUR  ");
    for (double& x : u) x /= lu;
    const double w[3] = {m[0] - r[1], m[1] - r[2], m[2] - r[3]};
    const double du = dot(d, u), wu = dot(w, u);
    const double dp[3] = {d[0] - du * u[0], d[1] - du * u[1], d[2] - du * u[2]};
    const double wp[3] = {w[0] - wu * u[0], w[1] - wu * u[1], w[2] - wu * u[2]};
    const double a = dot(dp, dp);
    // A line along the axis never meets the side.
    if (a <= 1e-24 * std::max(1.0, dot(d, d))) return 0;
    t = roots(a, 2 * dot(dp, wp), dot(wp, wp) - r[7] * r[7]);
  } else {
    return kov::fail(status, kNotServed, kNotServed, "XLNSUR  ");
  }
  std::sort(t.begin(), t.end(), [](double x, double y) { return std::fabs(x) < std::fabs(y); });
  for (double x : t) {
    if (*count >= *capacity) break;
    parameters[(*count)++] = x;
  }
  return 0;
}
