// How far a segment or a flat triangle whose corners lie on one polynomial
// patch strays from the patch, measured at the midpoints of its sides, and
// where to split it: the longest deviating side at the patch point nearest
// to its midpoint, when that point lies under the midpoint along the
// patch's normal.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovgeometry.h"
#include "kovmaths_curves.h"
#include "kovmaths_numeric.h"
#include "kovtessellation.h"
#include "tess_internal.h"

using namespace kov::tess;

namespace {

double dist2(const double* a, const double* b) {
  const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  return d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
}

}  // namespace

int32_t wsflpo(const int32_t* mode, const double* corners, const int32_t* patch_index, const double* params,
               const double* target, const void*, int32_t* split, double* deviation, int32_t* side, double* uv,
               double* point, int32_t* status) {
  *status = 0;
  *split = 0;
  static const int kSides[3][2] = {{0, 1}, {1, 2}, {0, 2}};
  const int32_t nsides = *mode == 2 ? 1 : *mode == 3 ? 3 : 0;
  if (nsides == 0) {
    *status = 4818;
    trace_icod(1, "WSFLPO  ", 4818 + 1000);
    return 1;
  }
  const double T = *target, eps2 = kov::shw::tolerance(4);
  const double* patch = kov::legacy_elem(data, *patch_index);
  double length2[3] = {}, dev[3] = {}, at[3][2] = {};
  for (int32_t s = 0; s < nsides; ++s) {
    const double* pa = corners + 3 * kSides[s][0];
    const double* pb = corners + 3 * kSides[s][1];
    length2[s] = dist2(pa, pb);
    if (length2[s] < eps2) continue;
    // The search context: the patch, a zero word, the midpoint, a zero real.
    kov::geo::PatchDistance context{*patch_index, 0, {}, 0.0};
    for (int c = 0; c < 3; ++c) context.point[c] = 0.5 * (pa[c] + pb[c]);
    const double* ua = params + 2 * kSides[s][0];
    const double* ub = params + 2 * kSides[s][1];
    const double start[2] = {0.5 * (ua[0] + ub[0]), 0.5 * (ua[1] + ub[1])};
    const double box[4] = {0.0, 1.0, 0.0, 1.0};
    const int32_t two = 2, outer = 100, inner = 50;
    const double threshold = T * T * 0.5;
    int32_t reached = 0, st = 0;
    double minimum = 0.0;
    if (ynolft(&context, &two, &outer, &inner, wsmifo, &threshold, start, box, &reached, &minimum, at[s], &st) != 0 ||
        st != 0)
      continue;
    double d = std::sqrt(2.0 * std::max(minimum, 0.0));
    if (d > T) {
      // Only a deviation along the patch's normal at the nearest point counts.
      const int32_t one = 1, none = 0;
      double x[3], du[3], dv[3], duu[3], dvv[3], duv[3], n[3];
      colt(patch, &at[s][0], &at[s][1], &one, &one, &one, &none, &none, &none, &none, &none, &one, x, du, dv, duu, dvv,
           duv, n);
      const double nn = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
      if (nn < eps2) {
        d = 0.0;
      } else {
        const double len = std::sqrt(nn), unit[3] = {n[0] / len, n[1] / len, n[2] / len};
        const int32_t three = 3;
        double off2 = 0.0, coords[1] = {0.0};
        if (ynoaot(&three, &one, context.point, x, unit, &off2, coords, &st) != 0) {
          *status = st;
          trace_icod(0, "WSFLPO  ", st);
          return 1;
        }
        if (off2 > eps2) d = 0.0;
      }
    }
    dev[s] = d;
  }
  int32_t chosen = -1;
  double largest = 0.0;
  for (int32_t s = 0; s < nsides; ++s) {
    if (!(dev[s] > T)) continue;
    largest = std::max(largest, dev[s]);
    if (chosen < 0 || length2[s] > length2[chosen]) chosen = s;
  }
  if (chosen < 0) {
    *side = 0;
    return 0;
  }
  *deviation = largest;
  uv[0] = at[chosen][0], uv[1] = at[chosen][1];
  const int32_t one = 1;
  coltpt(patch, &uv[0], &uv[1], &one, &one, point);
  *side = chosen + 1;
  bool apart = true;
  for (int32_t k = 0; k < *mode; ++k) apart = apart && dist2(point, corners + 3 * k) >= eps2;
  *split = apart ? 1 : 0;
  return 0;
}
