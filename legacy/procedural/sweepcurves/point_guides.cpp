// The data of a guide given as a point element: its point, its optional
// directions (attributes 1 and 3) and value (attribute 5), read as they
// stand or converted into the working frame.

#include <cmath>
#include <cstdint>

#include "kov/legacy.h"
#include "kov/sharedwords.h"
#include "kovgeometry_pointdata.h"
#include "kovlxgutil_frames.h"
#include "kovlxmaths.h"
#include "kovsweepcurves.h"

namespace {

constexpr double kDegrees = 57.295779513082316;
constexpr double kNearZero = 1e-8;

// The angle in degrees of the pair (a, b), atan2(b, a); 0 when both lie
// within 1e-8 of zero.
double angle(double a, double b) {
  if (std::fabs(a) <= kNearZero && std::fabs(b) <= kNearZero) return 0.0;
  return std::atan2(b, a) * kDegrees;
}

// A direction mapped by the transposed linear part of the frame, then
// replaced by its angles: one with 2 coordinates, three with 3.
void to_angles(const double* m, int32_t n, double* d) {
  if (n == 2) d[2] = 0.0;
  double v[3];
  fmat81(&d[0], &d[1], &d[2], m, &v[0], &v[1], &v[2]);
  if (n == 2) {
    d[0] = angle(v[0], v[1]);
    d[1] = d[2] = 0.0;
  } else {
    d[0] = angle(v[0], v[1]);
    d[1] = angle(v[1], v[2]);
    d[2] = angle(v[2], v[0]);
  }
}

int32_t read_point_guide(bool convert, double* data, const int32_t* element, double* point, int32_t* n,
                         double* first, int32_t* has_first, double* second, int32_t* has_second, double* value,
                         int32_t* has_value, int32_t* status) {
  *status = 0;
  *has_first = *has_second = *has_value = 0;
  double m[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, scale = 1.0;
  if (convert) {
    // The model's working frame (bit 0 of its flag byte) or the drafting one.
    if ((kov::shw::model_bytes()[kov::shw::kModelFlagByte] & 1u) != 0) {
      tripas(m);
      lecetd(&scale);
    } else {
      lectdc(m, &scale);
    }
  }
  // A point that cannot be read is reported, never answered as read.
  point[0] = point[1] = point[2] = 0.0;
  cstnum(data, element, point, n, status);
  if (*status != 0) return 0;
  if (convert) {
    double p[3];
    fmat8(&point[0], &point[1], &point[2], m, &p[0], &p[1], &p[2]);
    for (int i = 0; i < 3; ++i) point[i] = p[i] * scale;
    if (*n == 2) point[2] = 0.0;
  }
  int32_t k = 1, st = 0;
  ctrdec(element, &k, has_first, first, &st);
  if (*has_first != 0 && convert) to_angles(m, *n, first);
  if (*n == 3) {
    k = 3;
    ctrdec(element, &k, has_second, second, &st);
    if (*has_second != 0 && convert) to_angles(m, *n, second);
  }
  k = 5;
  double v[3] = {0.0, 0.0, 0.0};
  ctrdec(element, &k, has_value, v, &st);
  if (*has_value != 0) {
    if (std::fabs(v[0]) == 1e6)
      *value = 1e20;
    else
      *value = convert ? v[0] * scale : v[0];
  }
  return 0;
}

}  // namespace

int32_t entliz(double* data, const int32_t* element, double* point, int32_t* n, double* first, int32_t* has_first,
               double* second, int32_t* has_second, double* value, int32_t* has_value, int32_t* status) {
  return read_point_guide(true, data, element, point, n, first, has_first, second, has_second, value, has_value,
                          status);
}

int32_t antliz(double* data, const int32_t* element, double* point, int32_t* n, double* first, int32_t* has_first,
               double* second, int32_t* has_second, double* value, int32_t* has_value, int32_t* status) {
  return read_point_guide(false, data, element, point, n, first, has_first, second, has_second, value, has_value,
                          status);
}
