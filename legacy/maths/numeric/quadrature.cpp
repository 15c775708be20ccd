// Incomplete elliptic integrals of the first and second kinds by the
// arithmetic-geometric mean, taken between amplitudes of any size, and the
// integral of a caller-supplied function of one variable (its antiderivative
// when it offers one, else a Gauss-Legendre rule).
#include "numeric_internal.h"

using namespace kov::num;

namespace kov::num {
GaussRules::GaussRules() {
  using ld = long double;
  int at = 0;
  for (int r = 0; r < 8; ++r) {
    const int n = kCount[r];
    first[r] = at;
    for (int k = 1; k <= n / 2; ++k) {
      // Newton on P_n from the Chebyshev-like first guess of root k.
      ld z = std::cos(3.14159265358979323846264338327950288L * (k - 0.25L) / (n + 0.5L)), dp = 1;
      // P_n(t) by the three-term recurrence; dp := P_n'(t).
      auto legendre = [n, &dp](ld t) {
        ld p1 = 1, p0 = 0;
        for (int j = 1; j <= n; ++j) {
          const ld pm = p0;
          p0 = p1;
          p1 = ((2 * j - 1) * t * p0 - (j - 1) * pm) / j;
        }
        dp = n * (t * p1 - p0) / (t * t - 1);
        return p1;
      };
      for (int it = 0; it < 100; ++it) {
        const ld p = legendre(z);
        const ld z1 = z;
        z = z1 - p / dp;
        if (std::fabs(z - z1) < 1e-19L) break;
      }
      legendre(z);
      x[at] = static_cast<double>(z);
      w[at] = static_cast<double>(2 / ((1 - z * z) * dp * dp));
      ++at;
    }
  }
}

const GaussRules& gauss_rules() {
  static const GaussRules r;
  return r;
}
}  // namespace kov::num

namespace {
double s_points[40], s_values[40];  // ynisga: evaluation points and values
double s_ends[2];
double s_lo[2], s_hi[2];            // ynise2: values at the amplitudes
}  // namespace

int32_t wnisel(const double* k, const double* phi, double* e, double* f, int32_t* status) {
  *status = 0;
  const double kk = *k;
  double ph = *phi;
  if (ph == 0.0) {
    *e = *f = 0;
    return 0;
  }
  double a = 1, b = std::sqrt(1 - kk * kk), kappa = b, tau = ph == kPi / 2 ? 1e38 : std::tan(ph);
  double p = 1, s1 = 1, s2 = 0, fr = 1;
  bool converged = false;
  for (int it = 0; it < 100; ++it) {
    const double an = (a + b) / 2, bn = std::sqrt(a * b), c = (a - b) / 2;
    const double d = a - tau * tau * b;
    double pn;
    if (std::fabs(d) <= 1e-15) {
      pn = kPi / 2;
    } else {
      tau = tau * (a + b) / d;
      pn = std::atan(tau);
    }
    // The amplitude roughly doubles: take the branch beyond 2 phi - pi/2.
    // Whole turns are added at once, not one by one: for an amplitude beyond
    // 2**53 pi adding pi no longer changes it, and single steps would never
    // reach the bound. A few single steps mend the rounding.
    const double floor = 2 * ph - kPi / 2;
    if (pn <= floor && std::isfinite(floor)) pn += kPi * std::ceil((floor - pn) / kPi);
    for (int k = 0; k < 4 && pn <= floor; ++k) pn += kPi;
    const double kp = 2 / (1 + kappa) - 1;
    kappa = std::sqrt(1 - kp * kp);
    fr /= 2;
    p *= kp;
    s1 += fr * p;
    s2 += fr * std::sqrt(p) * std::sin(pn);
    a = an;
    b = bn;
    ph = pn;
    if (std::fabs(c) < 1e-12) {
      converged = true;
      break;
    }
  }
  *f = fr * ph / a;
  *e = *f * (1 - s1 * kk * kk / 2) + kk * s2;
  if (!converged) return fail_quietly(status, kNoConvergence);
  return 0;
}

int32_t ynise2(const double* k, const double* amplitudes, double* result, int32_t* status) {
  *status = 0;
  const double p0 = amplitudes[0], p1 = amplitudes[1];
  if (*k == 0.0) {
    result[0] = result[1] = p1 - p0;
    return 0;
  }
  if (p0 == p1) {
    result[0] = result[1] = 0;
    return 0;
  }
  const double ph[2] = {p0, p1};
  double* out[2] = {s_lo, s_hi};
  // Half-turns to take off each amplitude (two truncations, kept in reals so
  // that no amplitude overflows an integer).
  double j[2];
  for (int i = 0; i < 2; ++i) j[i] = std::trunc(std::trunc(kPi / 2 + std::fabs(ph[i])) / kPi);
  bool late = false;
  int32_t st = 0;
  double kc = 0, ec = 0;
  if (j[0] != 0 || j[1] != 0) {
    const double half = kPi / 2;
    if (wnisel(k, &half, &ec, &kc, &st) != 0) late = true;
  }
  for (int i = 0; i < 2; ++i) {
    const double s = ph[i] >= 0 ? 1 : -1;
    double fe = 0, ff = 0;
    if (j[0] != 0 || j[1] != 0) {
      const double r = std::fabs(ph[i]) - j[i] * kPi, sigma = r < 0 ? -1 : 1, ar = std::fabs(r);
      if (wnisel(k, &ar, &fe, &ff, &st) != 0) late = true;
      out[i][0] = s * (2 * j[i] * kc + sigma * ff);
      out[i][1] = s * (2 * j[i] * ec + sigma * fe);
    } else {
      const double ar = std::fabs(ph[i]);
      if (wnisel(k, &ar, &fe, &ff, &st) != 0) late = true;
      out[i][0] = s * ff;
      out[i][1] = s * fe;
    }
  }
  result[0] = s_hi[0] - s_lo[0];
  result[1] = s_hi[1] - s_lo[1];
  if (late) return fail_quietly(status, kNoConvergence);
  return 0;
}

int32_t ynisga(const void* context, const int32_t* order, KovNumFunction function, const double* interval,
               double* integral, int32_t* status) {
  *status = 0;
  const int32_t k = *order;
  if (k < 1) return fail_quietly(status, kBadArgument);
  if (k > kMaxOrder) return fail_quietly(status, kTooLarge);
  const double a = interval[0], b = interval[1];
  s_points[0] = a;
  s_points[1] = b;
  int32_t m = 2, set = -1;
  if (function(context, &m, s_points, &set, s_ends, status) == 0) {
    *integral = s_ends[1] - s_ends[0];
    return 0;
  }
  if (*status != kNotDeliverable) return 1;
  *status = 0;
  const GaussRules& q = gauss_rules();
  int r = 0;
  while (GaussRules::kCount[r] < k) ++r;
  const int half = GaussRules::kCount[r] / 2;
  const double mid = (a + b) / 2, h = mid - a;
  for (int e = 0; e < half; ++e) {
    s_points[2 * e] = mid + h * q.x[q.first[r] + e];
    s_points[2 * e + 1] = mid - h * q.x[q.first[r] + e];
  }
  m = 2 * half;
  // The values are asked with the value set of the calling convention.
  set = 1;
  for (int e = 0; e < m; ++e) s_values[e] = 0;
  if (function(context, &m, s_points, &set, s_values, status) != 0) return 1;
  double s = 0;
  for (int e = 0; e < half; ++e) s += q.w[q.first[r] + e] * (s_values[2 * e] + s_values[2 * e + 1]);
  *integral = h * s;
  return 0;
}
