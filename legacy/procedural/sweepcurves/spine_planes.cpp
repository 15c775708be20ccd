// The normal plane of a curve arc at a parameter, and the Newton search of
// the point where an arc crosses a plane.
#include <cmath>
#include <cstring>

#include "kov/fail.h"
#include "kov/kovcurves.h"
#include "kovlxmaths.h"
#include "kovsweepcurves.h"

namespace {

const int32_t kThree = 3;
constexpr int kIterates = 20;
constexpr double kTiny = 1e-15;

double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Point (k = 0) or first derivative (k = 1) of an arc at t, in 3-D: the
// arc's dimension follows from its length L = 1 + DIM NC + DIM.
void at(const double* arc, double t, int32_t k, double* out) {
  const int32_t length = kov::curves::field(arc, 1, 1), nc = kov::curves::field(arc, 1, 2);
  const int32_t dim = nc > 0 && (length - 1) % (nc + 1) == 0 && (length - 1) / (nc + 1) == 2 ? 2 : 3;
  out[2] = 0.0;
  appor(arc, &t, out, &dim, &k);
}

}  // namespace

int32_t plnnor(const double* arc, const double* t, double* plane) {
  double p[3], d[3];
  at(arc, *t, 0, p);
  at(arc, *t, 1, d);
  devor(d, &kThree);
  std::memcpy(plane, d, sizeof d);
  plane[3] = -dot3(d, p);
  return 0;
}

int32_t crbplm(const double* plane, const double* arc, double* t, double* point, const double* costol,
               const double* distol, int32_t* flag) {
  // Iterates kept as the routine's own working storage.
  static double ts[kIterates + 1], grazing[kIterates + 1];
  ts[0] = *t;
  int best = 0;
  double best_distance = 0.0;
  for (int k = 0; k < kIterates; ++k) {
    double p[3], v[3];
    at(arc, ts[k], 0, p);
    const double e = dot3(plane, p) + plane[3], dist = std::fabs(e);
    if (k == 0) best_distance = dist;
    if (dist <= best_distance) {
      best = k;
      best_distance = dist;
      at(arc, ts[k], 1, v);
      const double vn = dot3(v, plane), vv = dot3(v, v);
      const double m = std::fabs(vn) > kTiny ? e / vn : 0.0;
      grazing[k] = vv > kTiny ? vn * vn / vv : 1.0 + 1e-9;
      if (dist <= kTiny || m * m * vv <= kTiny || std::fabs(m) > 10.0) break;
      ts[k + 1] = ts[k] - m;
    } else {
      // A worse iterate: back a quarter of the way from the best one. The
      // weights 3 and 1 are normalised (x 0.25): scaled by 0.33 instead they
      // sum to 1.32 and put the next iterate beyond the worse one, away from
      // both, wherever the parameters are not near 0.
      ts[k + 1] = (3.0 * ts[best] + ts[k]) * 0.25;
      if (std::fabs(ts[k + 1] - ts[best]) <= kTiny) break;
    }
  }
  if (best_distance > *distol) *flag = 2;
  else *flag = *costol * *costol > grazing[best] ? 1 : 0;
  *t = ts[best];
  at(arc, *t, 0, point);
  if (*flag != 2) {
    if (std::fabs(*t) <= 1e-9) *t = 0.0;
    else if (std::fabs(*t - 1.0) <= 1e-9) *t = 1.0;
  }
  if (*flag != 0) bftier(flag, "CRBPLM;", 7);
  return 0;
}
