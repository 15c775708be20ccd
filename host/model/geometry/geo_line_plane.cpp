// The meeting of a straight line with a plane, as a parameter on the line.
#include <cmath>

#include "kov/fail.h"
#include "kovgeometry.h"

int32_t xlnpl1(const double* line, const double* frame, double* w, int32_t* status) {
  *status = 0;
  // The frame by columns: reals 1, 4, 7 the origin, 2, 5, 8 the first
  // direction, 3, 6, 9 the second; the normal is first x second.
  const double o[3] = {frame[0], frame[3], frame[6]};
  const double u[3] = {frame[1], frame[4], frame[7]};
  const double v[3] = {frame[2], frame[5], frame[8]};
  const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  const double dn = line[0] * n[0] + line[1] * n[1] + line[2] * n[2];
  const double nn = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
  const double dd = line[0] * line[0] + line[1] * line[1] + line[2] * line[2];
  if (nn == 0.0 || dd == 0.0 || std::abs(dn) <= 1e-12 * std::sqrt(nn * dd)) return kov::fail_quietly(status, 186);
  const double gap = (o[0] - line[3]) * n[0] + (o[1] - line[4]) * n[1] + (o[2] - line[5]) * n[2];
  *w = gap / dn;
  return 0;
}
