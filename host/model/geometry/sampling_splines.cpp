// Patch counts, limits and samples of rational B-spline surfaces (type 47)
// for the mesh structure of a sampled surface: a patch is one span between
// distinct knots in each direction, its limits are those knot values, and
// its points are computed from the basis functions and the weights.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "geo_internal.h"
#include "geo_splines.h"
#include "kov/fail.h"

namespace kov::geo {

namespace {

constexpr int kMaxOrder = 32;

// The span index k (0-based, knots[k] <= t < knots[k + 1]) of t in a full
// knot vector of n points and degree p; t at the end takes the last span.
int find_span(const std::vector<double>& knots, int n, int p, double t) {
  if (t >= knots[static_cast<std::size_t>(n)]) return n - 1;
  if (t <= knots[static_cast<std::size_t>(p)]) return p;
  int lo = p, hi = n;
  while (hi - lo > 1) {
    const int mid = (lo + hi) / 2;
    if (t < knots[static_cast<std::size_t>(mid)])
      hi = mid;
    else
      lo = mid;
  }
  return lo;
}

// The p + 1 basis functions that do not vanish on span k at t, and their
// first derivatives (the triangular recurrence of the basis).
void basis(const std::vector<double>& U, int k, int p, double t, double* N, double* dN) {
  double left[kMaxOrder], right[kMaxOrder], ndu[kMaxOrder][kMaxOrder];
  ndu[0][0] = 1.0;
  for (int j = 1; j <= p; ++j) {
    left[j] = t - U[static_cast<std::size_t>(k + 1 - j)];
    right[j] = U[static_cast<std::size_t>(k + j)] - t;
    double saved = 0.0;
    for (int r = 0; r < j; ++r) {
      ndu[j][r] = right[r + 1] + left[j - r];  // lower triangle: knot differences
      const double temp = ndu[j][r] != 0.0 ? ndu[r][j - 1] / ndu[j][r] : 0.0;
      ndu[r][j] = saved + right[r + 1] * temp;
      saved = left[j - r] * temp;
    }
    ndu[j][j] = saved;
  }
  for (int r = 0; r <= p; ++r) N[r] = ndu[r][p];
  // First derivatives: p (N_{r-1,p-1} / (U_{k+r} - U_{k+r-p}) - N_{r,p-1} / (...)).
  for (int r = 0; r <= p; ++r) {
    double d = 0.0;
    if (p > 0) {
      if (r >= 1) {
        const double den = ndu[p][r - 1];
        if (den != 0.0) d += ndu[r - 1][p - 1] / den;
      }
      if (r <= p - 1) {
        const double den = ndu[p][r];
        if (den != 0.0) d -= ndu[r][p - 1] / den;
      }
      d *= p;
    }
    dN[r] = d;
  }
}

bool open(int32_t object, SplineSurface* s, int32_t* status) {
  if (!spline_surface_of(object, s)) {
    *status = is_spline_surface(object) ? kBadData : kNoElement;
    return false;
  }
  if (s->degree[0] + 1 > kMaxOrder || s->degree[1] + 1 > kMaxOrder) {
    *status = kBadData;
    return false;
  }
  return true;
}

bool patch_in(const SplineSurface& s, int32_t i, int32_t j) {
  return i >= 1 && i <= s.patches(0) && j >= 1 && j <= s.patches(1);
}

}  // namespace

void spline_point(const SplineSurface& s, double u, double v, double p[3], double du[3], double dv[3]) {
  const int pu = s.degree[0], pv = s.degree[1];
  const int ku = find_span(s.knots[0], s.points[0], pu, u), kv = find_span(s.knots[1], s.points[1], pv, v);
  double Nu[kMaxOrder], dNu[kMaxOrder], Nv[kMaxOrder], dNv[kMaxOrder];
  basis(s.knots[0], ku, pu, u, Nu, dNu);
  basis(s.knots[1], kv, pv, v, Nv, dNv);
  // Homogeneous sums: A = sum N w P, and their u and v derivatives.
  double A[4] = {}, Au[4] = {}, Av[4] = {};
  for (int b = 0; b <= pv; ++b)
    for (int a = 0; a <= pu; ++a) {
      const std::size_t k =
          static_cast<std::size_t>(kv - pv + b) * static_cast<std::size_t>(s.points[0]) + (ku - pu + a);
      const double w = s.weights[k];
      const double P[4] = {s.xyz[3 * k] * w, s.xyz[3 * k + 1] * w, s.xyz[3 * k + 2] * w, w};
      for (int c = 0; c < 4; ++c) {
        A[c] += Nu[a] * Nv[b] * P[c];
        Au[c] += dNu[a] * Nv[b] * P[c];
        Av[c] += Nu[a] * dNv[b] * P[c];
      }
    }
  for (int c = 0; c < 3; ++c) {
    p[c] = A[c] / A[3];
    du[c] = (Au[c] - Au[3] * p[c]) / A[3];
    dv[c] = (Av[c] - Av[3] * p[c]) / A[3];
  }
}

int32_t spline_ysrsel(int32_t object, int32_t* nu, int32_t* nv, int32_t* status) {
  SplineSurface s;
  if (!open(object, &s, status)) return 1;
  *nu = s.patches(0);
  *nv = s.patches(1);
  return 0;
}

int32_t spline_yprndi(int32_t object, int32_t i, int32_t j, int32_t* counts, int32_t* status) {
  SplineSurface s;
  if (!open(object, &s, status)) return 1;
  if (!patch_in(s, i, j)) return kov::fail_quietly(status, kBadData);
  counts[0] = std::max(2, 2 * s.degree[0]);
  counts[1] = std::max(2, 2 * s.degree[1]);
  return 0;
}

int32_t spline_yprlim(int32_t object, int32_t i, int32_t j, double* lower, double* upper, int32_t* status) {
  SplineSurface s;
  if (!open(object, &s, status)) return 1;
  if (!patch_in(s, i, j)) return kov::fail_quietly(status, kBadData);
  lower[0] = s.distinct[0][static_cast<std::size_t>(i - 1)];
  upper[0] = s.distinct[0][static_cast<std::size_t>(i)];
  lower[1] = s.distinct[1][static_cast<std::size_t>(j - 1)];
  upper[1] = s.distinct[1][static_cast<std::size_t>(j)];
  return 0;
}

int32_t spline_yssnca(int32_t object, int32_t i, int32_t j, const int32_t* counts, const double* lower,
                      const double* upper, int32_t option, double* points, double* normals, int32_t* status) {
  SplineSurface s;
  if (!open(object, &s, status)) return 1;
  if (!patch_in(s, i, j) || counts[0] < 1 || counts[1] < 1 || !finite(lower, 2) || !finite(upper, 2))
    return kov::fail_quietly(status, kBadData);
  const bool want_normals = option == 3;
  const double du = counts[0] > 1 ? (upper[0] - lower[0]) / (counts[0] - 1) : 0.0;
  const double dv = counts[1] > 1 ? (upper[1] - lower[1]) / (counts[1] - 1) : 0.0;
  bool all_normals = true;
  for (int b = 0; b < counts[1]; ++b)
    for (int a = 0; a < counts[0]; ++a) {
      const int k = b * counts[0] + a;
      double p[3], pu[3], pv[3];
      spline_point(s, lower[0] + a * du, lower[1] + b * dv, p, pu, pv);
      std::memcpy(points + 3 * k, p, sizeof p);
      if (!want_normals) continue;
      double n[3] = {pu[1] * pv[2] - pu[2] * pv[1], pu[2] * pv[0] - pu[0] * pv[2], pu[0] * pv[1] - pu[1] * pv[0]};
      const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
      if (len > 0.0 && std::isfinite(len)) {
        for (double& c : n) c /= len;
      } else {
        all_normals = false;
        n[0] = n[1] = n[2] = 0.0;
      }
      std::memcpy(normals + 3 * k, n, sizeof n);
    }
  if (want_normals && !all_normals) *status = 4814;
  return *status ? 1 : 0;
}

}  // namespace kov::geo
