// Whether two curves are the same curve: equally spaced points of their
// parameter ranges coincide within the tolerance, running the same way or
// the opposite way.
#include <cmath>

#include "geo_internal.h"
#include "kov/fail.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"

using namespace kov::geo;

namespace {

// Point k of n + 1 equally spaced along the curve's range (a single-arc
// parameter for lines and conics, the arcs in turn for a piecewise curve).
bool station(const Curve& c, const int* arc, const double* t, int k, int n, double* p) {
  const double w = static_cast<double>(k) / n;
  if (arc[0] == arc[1]) return curve_point(c, arc[0], t[0] + (t[1] - t[0]) * w, p);
  // A window over the arcs: each arc an equal share.
  const double span = (arc[1] - arc[0]) + t[1] - t[0];
  double at = t[0] + w * span;
  int a = arc[0];
  while (at > 1.0 && a < arc[1]) at -= 1.0, ++a;
  return curve_point(c, a, at, p);
}

}  // namespace

int32_t ysiimm(const int32_t* first, const int32_t* second, const int32_t*, const double* tolerance, int32_t* same,
               int32_t* status) {
  *status = 0;
  *same = 0;
  int32_t a = 0, b = 0, st = 0;
  if (giucnz(first, &a, &st) != 0 || giucnz(second, &b, &st) != 0 || a == 0 || b == 0)
    return kov::fail_quietly(status, kNoElement);
  if (a == b) return *same = 1, 0;
  Curve ca, cb;
  int ra[2], rb[2];
  double ta[2], tb[2];
  if (open_curve(a, &ca) != 0 || open_curve(b, &cb) != 0 || !curve_ends(ca, ra, ta) || !curve_ends(cb, rb, tb))
    return kov::fail_quietly(status, kNoElement);
  constexpr int kStations = 32;
  const double tol2 = *tolerance * *tolerance;
  for (const bool reversed : {false, true}) {
    bool all = true;
    for (int k = 0; k <= kStations && all; ++k) {
      double p[3], q[3];
      if (!station(ca, ra, ta, k, kStations, p) || !station(cb, rb, tb, reversed ? kStations - k : k, kStations, q))
        return kov::fail_quietly(status, kBadData);
      const double d = (p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]);
      all = d <= tol2;
    }
    if (all) return *same = 1, 0;
  }
  return 0;
}
