// Axis-system elements: an origin and three orthonormal axes as record 2
// of an element of type 8.
#include <array>
#include <cmath>
#include <vector>

#include "cdbtable.h"
#include "kov/fail.h"
#include "kov/sharedwords.h"
#include "geo_internal.h"
#include "kovcdbentity.h"
#include "kovgeometry_axes.h"

using namespace kov::geo;

namespace {

// The twelve words are the three axis vectors one after another, then the origin.
constexpr int32_t kAxisSystem = 8, kAxisWords = 12;

// Scales v to length 1 in place: (3, 0, 4) has n = 5 and becomes (0.6, 0, 0.8). On false v is left
// untouched; the negated comparison also catches a NaN length.
bool unit(double v[3]) {
  const double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (!(n > 1e-12) || !std::isfinite(n)) return false;
  for (int k = 0; k < 3; ++k) v[k] /= n;
  return true;
}

}  // namespace

// The direction of u is kept as the first axis, while v only settles the plane of the second: u =
// (2, 0, 0), v = (1, 3, 0) give (1, 0, 0), (0, 1, 0) and (0, 0, 1). *axis is written only on
// success.
int32_t gcwaxs(const char*, const double* origin, const double* u, const double* v, const int32_t*, int32_t* axis,
               int32_t* status, int32_t) {
  *status = 0;
  if (!finite(origin, 3) || !finite(u, 3) || !finite(v, 3)) return kov::fail_quietly(status, kBadData);
  double r[kAxisWords] = {u[0], u[1], u[2], v[0], v[1], v[2], 0, 0, 0, origin[0], origin[1], origin[2]};
  double* a = r;
  double* b = r + 3;
  if (!unit(a)) return kov::fail_quietly(status, kBadData);
  const double along = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
  for (int k = 0; k < 3; ++k) b[k] -= along * a[k];
  // A v parallel to u, such as (5, 0, 0) against (1, 0, 0), has nothing left after the subtraction
  // and is refused here.
  if (!unit(b)) return kov::fail_quietly(status, kBadData);
  // The cross product of two perpendicular unit vectors already has length 1, so the third axis
  // needs no scaling and the system is right-handed.
  r[6] = a[1] * b[2] - a[2] * b[1];
  r[7] = a[2] * b[0] - a[0] * b[2];
  r[8] = a[0] * b[1] - a[1] * b[0];
  const int32_t zero = 0, type = kAxisSystem, kind = kMainRecord, length = kAxisWords;
  int32_t e = 0, st = 0;
  if (giuwst(&zero, &zero, &zero, &st) != 0) return kov::fail_quietly(status, kRefusedWs);
  if (defele(&zero, &type, &zero, &zero, &zero, &zero, &zero, &zero, &kind, &length, r, &e, &st) != 0 || e == 0)
    return kov::fail_quietly(status, st != 0 ? st : kNoRoom);
  int32_t id = 0;
  if (giurec(&e, &id, &st) != 0) {
    mbueff(&e, &st);
    return kov::fail_quietly(status, kNoRoom);
  }
  *axis = id;
  return 0;
}

int32_t yttycr(const int32_t* curve, int32_t* kind, int32_t* status) {
  *status = 0;
  *kind = 0;
  // The caller may pass an identifier or an element number; the value itself tells which.
  const int32_t e = *curve >= kov::cdb::kFirstIdentifier ? kov::cdb::number_of(*curve) : *curve;
  int32_t type = 0;
  const int32_t g = geometry_of(e, &type);
  if (g == 0) return kov::fail(status, kNoElement, kNoElement + 1000, "YTTYCR  ");
  if (type == kLine) return *kind = 1, 0;
  Record r;
  if (type == kConic && record_of(g, kMainRecord, &r) && r.length >= kConicWords && r.words[0] == 0.0)
    return *kind = 2, 0;
  // A polynomial curve whose points all lie on the chord between its ends
  // (within the length tolerance) is straight.
  if (type == kCurve) {
    std::vector<std::array<double, 3>> p;
    if (curve_polyline(e, 8, &p) && p.size() >= 2) {
      const auto& a = p.front();
      const auto& b = p.back();
      double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
      const double tol = kov::shw::tolerance(1) > 0.0 ? kov::shw::tolerance(1) : 1e-7;
      // unit overwrites d, so the chord length is measured again from the end points. A closed
      // curve has no chord and keeps kind 0.
      if (unit(d) && std::hypot(b[0] - a[0], b[1] - a[1], b[2] - a[2]) > tol) {
        bool on = true;
        for (const auto& q : p) {
          const double w[3] = {q[0] - a[0], q[1] - a[1], q[2] - a[2]};
          // s is the distance along the chord direction; removing that part of w leaves the
          // perpendicular offset, which is compared with tol.
          const double s = w[0] * d[0] + w[1] * d[1] + w[2] * d[2];
          on = on && std::hypot(w[0] - s * d[0], w[1] - s * d[1], w[2] - s * d[2]) <= tol;
        }
        if (on) *kind = 1;
      }
    }
  }
  // Any other curve is neither straight nor a circle.
  return 0;
}
