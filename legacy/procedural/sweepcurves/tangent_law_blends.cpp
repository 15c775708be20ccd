// Blends and scalar laws along the segments of a tangent law: the cubic
// Hermite blend of two junction vectors, and a scalar law (the length the
// vectors should have) from its end values, middle value and end slopes,
// rated by which of its shapes stays within safe bounds.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "kov/legacy.h"
#include "kov/sharedwords.h"
#include "kovlxmaths.h"
#include "kovsweepcurves.h"

namespace {

bool on(int8_t b) { return (b & 1) != 0; }

// Kept between calls of the scalar-law set-up: the quadratic law's value
// at its interior extreme and the bound on the cubic terms.
double g_ext = 0.0;
double g_spread = 0.0;

}  // namespace

int32_t echpgn(const double* t, const double* a, const int8_t* flags, const double* b, const double*,
               const int8_t* proj, const double* n, double* out, int32_t* status) {
  *status = 0;
  const double u = *t, u2 = u * u, u3 = u2 * u;
  const double h00 = 1 - 3 * u2 + 2 * u3, h01 = 3 * u2 - 2 * u3, h10 = u - 2 * u2 + u3, h11 = -u2 + u3;
  double v[3];
  for (int k = 0; k < 3; ++k) {
    v[k] = h00 * a[k] + h01 * a[3 + k];
    if (on(flags[0])) v[k] += h10 * b[k];
    if (on(flags[1])) v[k] += h11 * b[3 + k];
  }
  if (on(*proj)) {
    double along[3], across[3];
    int32_t ierr = 0;
    foucos(v, n, along, across, &ierr);
    if (ierr == 0)
      for (int k = 0; k < 3; ++k) v[k] = across[k];
  }
  for (int k = 0; k < 3; ++k) out[k] = v[k];
  return 0;
}

int32_t appnrm(const double* e, const double* m, const int8_t* slopes, const double* d, int32_t* kind, double* c) {
  const double e0 = e[0], e1 = e[1];
  c[0] = e0;
  c[1] = e1;
  c[2] = *m - (e0 + e1) / 2.0;
  const bool with_slopes = on(*slopes);
  if (with_slopes) {
    // f'(0) = C2 - C1 + 4 C3 + C4 and f'(1) = C2 - C1 - 4 C3 + C5.
    c[3] = d[0] + 3.0 * e0 + e1 - 4.0 * *m;
    c[4] = d[1] - e0 - 3.0 * e1 + 4.0 * *m;
    g_spread = 0.07746 * (std::fabs(c[3]) + std::fabs(c[4]));
  }
  // The quadratic law's extreme: f' = C2 - C1 + 4 C3 (1 - 2 q) = 0.
  double q = -1.0;
  if (c[2] != 0.0) q = 0.5 + (c[1] - c[0]) / (8.0 * c[2]);
  const bool inside = q >= 0.0 && q <= 1.0;
  if (inside) g_ext = c[0] * (1.0 - q) + c[1] * q + 4.0 * q * (1.0 - q) * c[2];
  const double lo = std::min(e0, e1) / 2.0, hi = 2.0 * std::max(e0, e1);
  if (inside && (g_ext < lo || g_ext > hi)) {
    *kind = 2;
    return 0;
  }
  *kind = 3;
  if (with_slopes) {
    bool safe = std::max(e0, e1) + g_spread <= hi && std::min(e0, e1) - g_spread >= lo;
    if (inside) safe = safe && g_ext + g_spread <= hi && g_ext - g_spread >= lo;
    if (safe) *kind = 5;
  }
  return 0;
}

int32_t nrmpgn(const double* v, const double* t, const int32_t* kind, const double* c, const double* scale,
               double* out) {
  const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (!(l > kov::shw::tolerance(2))) return 0;
  const double u = *t, s = 1.0 - u;
  double f = c[0] * s + c[1] * u;
  if (*kind >= 3) f += 4.0 * u * s * c[2];
  if (*kind == 5) f += u * s * (1.0 - 2.0 * u) * (s * c[3] + u * c[4]);
  const double k = f * *scale / l;
  const double w[3] = {v[0] * k, v[1] * k, v[2] * k};
  for (int i = 0; i < 3; ++i) out[i] = w[i];
  return 0;
}
