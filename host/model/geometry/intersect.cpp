// Intersections of planes with planes and with lines, exact up to rounding.
// Directions closer to parallel than a sine of 1e-12 count as parallel.
#include <cmath>

#include "geo_internal.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"

using namespace kov::geo;

namespace {

constexpr double kParallelSine = 1e-12;

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void origin(const double* frame, double o[3]) {
  for (int k = 0; k < 3; ++k) o[k] = frame[frame_at(0, k)];
}

}  // namespace

int32_t xplpln(const double* frame1, const double* frame2, double* line, int32_t* status) {
  *status = 0;
  if (!spans_plane(frame1) || !spans_plane(frame2)) return kov::fail(status, kBadData, kBadData + 1000, "XPLPLN  ");
  double n1[3], n2[3], o1[3], o2[3];
  frame_normal(frame1, n1);
  frame_normal(frame2, n2);
  origin(frame1, o1);
  origin(frame2, o2);
  const double d[3] = {n1[1] * n2[2] - n1[2] * n2[1], n1[2] * n2[0] - n1[0] * n2[2], n1[0] * n2[1] - n1[1] * n2[0]};
  const double s2 = dot(d, d);
  if (std::sqrt(s2) <= kParallelSine) return kov::fail(status, kParallel, kParallel + 2000, "XPLPLN  ");
  // The foot of o1 on the line: o1 + a n1 + b n2 with n1.q = 0 and
  // n2.(o1 + q) = n2.o2.
  const double g = dot(n1, n2), c = dot(n2, o2) - dot(n2, o1);
  const double b = c / s2, a = -g * b;
  const double l = std::sqrt(s2);
  for (int k = 0; k < 3; ++k) {
    line[k] = d[k] / l;
    line[3 + k] = o1[k] + a * n1[k] + b * n2[k];
  }
  return 0;
}

int32_t xlnpln(const double* line, const double* frame, double* point, int32_t* status) {
  *status = 0;
  const double* dir = line;
  const double* m = line + 3;
  const double ld = std::sqrt(dot(dir, dir));
  if (!finite(line, kLineWords) || ld == 0 || !spans_plane(frame))
    return kov::fail(status, kBadData, kBadData + 1000, "XLNPLN  ");
  double n[3], o[3];
  frame_normal(frame, n);
  origin(frame, o);
  const double denom = dot(n, dir);
  if (std::fabs(denom) <= kParallelSine * ld) return kov::fail(status, kParallel, kParallel + 2000, "XLNPLN  ");
  const double om[3] = {o[0] - m[0], o[1] - m[1], o[2] - m[2]};
  const double t = dot(n, om) / denom;
  for (int k = 0; k < 3; ++k) point[k] = m[k] + t * dir[k];
  return 0;
}
