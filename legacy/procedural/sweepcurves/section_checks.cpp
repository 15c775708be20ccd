// Small checks made on a section curve before it joins a guide-curve
// sweep: a direction turned by the angle of a law, the degree class of a
// window, and how far a window strays from a plane.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "kov/kovcurves.h"
#include "kov/legacy.h"
#include "kov/sharedwords.h"
#include "kovgeometry_sweeps.h"
#include "kovlxmaths.h"
#include "kovsweepcurves.h"

namespace cv = kov::curves;

namespace {

constexpr double kDegree = 0.017453292519943295;

// The angle of the last direction, in radians, kept between calls.
double g_angle = 0.0;

double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

}  // namespace

// The result is cos(angle) u + sin(angle) v, the law's value being taken in degrees. The two signs
// come from the side of u and v on which p lies. They stay in the caller's s and fixed, so
// successive calls must pass the same variables back.
int32_t crver3(const double* u, const double* v, const double* p, const int8_t* first, const int8_t* side,
               const double* law, const int32_t* arc, const double* t, int8_t* fixed, int16_t* s, double* out) {
  double value = 0.0;
  int32_t order = 0, status = 0;
  evaloi(law, arc, t, &order, &value, &status);
  g_angle = value * kDegree;
  if ((*fixed & 1) == 0) {
    const double lp = std::sqrt(dot3(p, p));
    // A p too short to give a direction clears both signs, which also avoids dividing by its
    // length.
    if (lp > kov::shw::tolerance(12)) {
      if ((*first & 1) == 0) s[0] = s[1] = 0;
      const bool sd = (*side & 1) != 0;
      const double* axis[2] = {u, v};
      for (int k = 0; k < 2; ++k) {
        if (s[k] != 0) continue;
        const double c = dot3(p, axis[k]) / lp;
        // A p almost square to this axis leaves its sign at 0, to be settled by a later call.
        if (std::fabs(c) <= kov::shw::tolerance(5)) continue;
        // With c = 0.6 the sign is 1 when side is clear and -1 when it is set.
        s[k] = ((c >= 0.0) != sd) ? 1 : -1;
      }
      // The value -1 has its low bit set, so later calls skip the choice and keep both signs.
      if (s[0] != 0 && s[1] != 0) *fixed = -1;
    } else {
      s[0] = s[1] = 0;
    }
  }
  // An undecided sign of 0 counts as plus.
  const double c = (s[0] == -1 ? -1.0 : 1.0) * std::cos(g_angle);
  const double sn = (s[1] == -1 ? -1.0 : 1.0) * std::sin(g_angle);
  const double r[3] = {c * u[0] + sn * v[0], c * u[1] + sn * v[1], c * u[2] + sn * v[2]};
  std::memcpy(out, r, sizeof r);
  return 0;
}

// A window reaching over several arcs is class 3 whatever their degrees; within one arc, the arc's
// own header value is used, capped at 3.
int32_t s2crvpt(const double* curve, const double* window, int32_t* cls) {
  cv::ArcRange w;
  std::memcpy(&w, window, sizeof w);
  if (w.a != w.b) {
    *cls = 3;
    return 0;
  }
  int32_t arc = w.a, adr = 0;
  adrarc(curve, &arc, &adr);
  *cls = std::min<int32_t>(cv::field(curve, adr, 2), 3);
  return 0;
}

// The distances are taken at sample points only, so extremes between samples can be missed. With
// no arc to sample, dmin stays 1e12 and dmax 0.
int32_t diplco(const double* curve, const double* window, const double* plane, const double* f, double* dmin,
               double* dmax) {
  *dmin = 1e12;
  *dmax = 0.0;
  cv::ArcRange w;
  std::memcpy(&w, window, sizeof w);
  double normal[3];
  const int32_t three = 3;
  parbis(plane + 3, plane + 6, normal, &three);
  const double frac = std::clamp(*f, 0.0, 1.0);
  const int32_t na = cv::field(curve, 1, 1);
  if (na <= 0) return 0;
  const int first = std::max<int>(1, w.a), last = std::min<int>(w.b, 2 * na);
  for (int32_t k = first; k <= last; ++k) {
    // Only the window's own end arcs are cut short; arcs between them run from 0 to 1.
    const double lo = k == w.a ? w.t0 : 0.0, hi = k == w.b ? w.t1 : 1.0;
    int32_t adr = 0, arc = k;
    adrarc(curve, &arc, &adr);
    const cv::HeaderWord h = cv::header(curve, adr);
    // With f2 = 4, f3 = 10 and frac = 0.5, a full arc gets 7 samples and half an arc 3. The
    // minimum of 2 keeps the divisor samples - 1 above zero and includes both ends.
    const int samples = std::max(2, static_cast<int>(static_cast<int>(h.f2 + (h.f3 - h.f2) * frac) * std::fabs(hi - lo)));
    for (int m = 0; m < samples; ++m) {
      const double t = lo + (hi - lo) * m / (samples - 1);
      double pt[3];
      const int32_t zero = 0;
      appor(curve + (adr - 1), &t, pt, &three, &zero);
      const double d[3] = {pt[0] - plane[0], pt[1] - plane[1], pt[2] - plane[2]};
      const double dist = std::fabs(dot3(d, normal));
      *dmin = std::min(*dmin, dist);
      *dmax = std::max(*dmax, dist);
    }
  }
  return 0;
}
