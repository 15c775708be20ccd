// Distance from a point to a polynomial patch, as a function of the patch
// parameters for the minimisers of the numerical library.
#include <cstdint>

#include "kov/lxsyscomd.h"
#include "kovgeometry.h"
#include "kovmaths_curves.h"

// Takes m (u, v) pairs; the bits of set ask for value (1), gradient (2) and Hessian (4), packed
// point after point with no gap for what is not asked: set 7 writes 7 reals a point, set 5 writes
// 5.
int32_t wsmifo(const void* context, const int32_t* m, const double* points, const int32_t* set, double* results,
               int32_t* status) {
  *status = 0;
  const auto* c = static_cast<const kov::geo::PatchDistance*>(context);
  const double* patch = kov::legacy_elem(data, c->patch);
  const int32_t one = 1, none = 0;
  double* out = results;
  for (int32_t k = 0; k < *m; ++k) {
    const double u = points[2 * k], v = points[2 * k + 1];
    double p[3], du[3], dv[3], duu[3], dvv[3], duv[3], n[3];
    colt(patch, &u, &v, &one, &one, &one, &one, &one, &one, &one, &one, &none, p, du, dv, duu, dvv, duv, n);
    const double d[3] = {p[0] - c->point[0], p[1] - c->point[1], p[2] - c->point[2]};
    auto dot = [](const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
    // The half cancels the 2 of differentiation, so the gradient below needs no factor.
    if (*set & 1) *out++ = 0.5 * dot(d, d);
    if (*set & 2) *out++ = dot(d, du), *out++ = dot(d, dv);
    if (*set & 4) {
      // The terms in d make these exact second derivatives; away from the patch they can leave the
      // matrix indefinite.
      const double huu = dot(du, du) + dot(d, duu), huv = dot(du, dv) + dot(d, duv), hvv = dot(dv, dv) + dot(d, dvv);
      *out++ = huu, *out++ = huv, *out++ = huv, *out++ = hvv;
    }
  }
  return 0;
}
