// Requests of the revolution generator: the check of the configuration of
// a profile turned about an axis.
#include <cmath>

#include "kov/fail.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovtopology.h"
#include "topo_internal.h"
#include "toporecords.h"

using namespace kov::topo;

// Checks a revolution's input without building anything: it resolves the axis and profile plane,
// tests the axis against that plane, then the angles and the element ids, and reports through full
// whether the turn closes; full stays 0 on failure.
int32_t congeo(const int32_t* line, const int32_t* plane, const double* angles, const int32_t* count,
               const int32_t* elements, int32_t* full, int32_t* status) {
  *status = 0;
  *full = 0;
  const char* tag = "CONGEO  ";
  constexpr double kTwoPi = 6.283185307179586;
  const int32_t axis = number_of_id(*line), profile = number_of_id(*plane);
  if (axis == 0 || profile == 0) return kov::fail(status, kNoElement, 1, tag);
  int32_t geometry = 0, frame = 0, limits = 0, length = 0;
  if (adrlne(&axis, &geometry, &frame, &limits, &length) != 1) return kov::fail(status, kRefused, 2, tag);
  const double* f = kov::shw::record(frame);
  const P3 d{f[0], f[1], f[2]}, p{f[3], f[4], f[5]};
  P3 n;
  double c = 0.0;
  if (!plane_equation(profile, &n, &c)) return kov::fail(status, kRefused, 3, tag);
  // The axis lies in the profile's plane.
  const double tol = tolerance();
  // Both tests are needed, since an axis parallel to the plane but offset from it passes the
  // first. The plane here reads n.x = c.
  if (std::fabs(dot(d, n)) > tol * norm(d) || std::fabs(dot(p, n) - c) > tol) return kov::fail(status, kRefused, 4, tag);
  // Angles are in radians: 0 to 3.14 leaves full at 0, while a span of 7 exceeds a turn and sets
  // it to 1.
  const double span = angles[1] - angles[0];
  // The negated comparison also refuses a NaN span.
  if (!(span > 0.0)) return kov::fail(status, kRefused, 5, tag);
  for (int32_t i = 0; i < *count; ++i)
    if (number_of_id(elements[i]) == 0) return kov::fail(status, kNoElement, 6, tag);
  *full = (kTwoPi - span) * 1.0 < 1e-9 ? 1 : 0;
  return 0;
}
