// Hyperplanes (a point with n-1 spanning vectors, or the equation
// q . x + c = 0) and coordinates of points and vectors in affine subspaces
// given by an origin and direction vectors.
#include "numeric_internal.h"

using namespace kov::num;

namespace {
// Largest N accepted by ynjovv; K is at most N, so the K x K matrix fits s_gram.
constexpr int kGram = 10;
double s_gram[kGram * kGram];  // ynjovv: Gram matrix
double s_rhs[kGram];           // ynjovv: right side
double s_d2;                   // ynjott: distance of the projection (not returned)
}  // namespace

// Builds q as a vector orthogonal to the spanning vectors, then fixes c so that p satisfies the
// equation. In the plane, p = (0, 3) and v = (1, 0) give q = (0, -1) and c = 3.
int32_t ynrchh(const int32_t* n, const double* p, const double* v, double* c, double* q, int32_t* status) {
  *status = 0;
  const int32_t N = *n;
  if (N < 2) return fail_quietly(status, kBadArgument);
  if (N == 2) {
    const double v1 = v[0], v2 = v[1];
    q[0] = v2;
    q[1] = -v1;
  } else if (N == 3) {
    cross3(v, v + 3, q);
  } else if (ynvvvv(n, v, q, status) != 0) {
    return 1;
  }
  double len = 0;
  // Rewrites q in place, so c must be computed afterwards to belong to the q that is returned.
  if (ynvuvv(n, q, q, &len, status) != 0) return 1;
  *c = -dot(N, q, p);
  return 0;
}

// The reverse of ynrchh, for two or three coordinates. The point is the foot of the perpendicular
// from the origin, and q need not have unit length: q = (0, 2), c = -6 give p = (0, 3) and b =
// (-1, 0). The basis is orthonormal and oriented so that ynrchh would recover the direction of q.
int32_t ynrphh(const int32_t* n, const double* c, const double* q, double* p, double* b, int32_t* status) {
  *status = 0;
  const int32_t N = *n;
  if (N < 2) return fail_quietly(status, kBadArgument);
  if (N > 3) return fail_quietly(status, kTooLarge);
  const double qq = norm2(N, q);
  if (qq <= 1e-30) return fail_quietly(status, kNullVector);
  const double f = -*c / qq;
  for (int32_t i = 0; i < N; ++i) p[i] = f * q[i];
  if (N == 2) {
    const double r = std::sqrt(qq);
    b[0] = -q[1] / r;
    b[1] = q[0] / r;
    return 0;
  }
  // Crossing q with the axis of its smallest component keeps the product well away from zero. For
  // q = (0, 0, 2) the first axis is taken, giving b2 = (0, 1, 0) and b1 = (1, 0, 0).
  const double a1 = std::fabs(q[0]), a2 = std::fabs(q[1]), a3 = std::fabs(q[2]);
  double e[3] = {0, 0, 0};
  if (a1 <= a2 && a1 <= a3)
    e[0] = 1;
  else if (a3 < a2)
    e[2] = 1;
  else
    e[1] = 1;
  double b1[3], b2[3];
  cross3(q, e, b2);
  const double l2 = norm2(3, b2);
  if (l2 <= 1e-30) return fail_quietly(status, kNullVector);
  for (double& x : b2) x /= std::sqrt(l2);
  cross3(b2, q, b1);
  const double l1 = norm2(3, b1);
  if (l1 <= 1e-30) return fail_quietly(status, kNullVector);
  for (double& x : b1) x /= std::sqrt(l1);
  for (int i = 0; i < 3; ++i) b[i] = b1[i], b[3 + i] = b2[i];
  return 0;
}

// Coordinates are plain dot products with the directions, so they rebuild the point only if the
// directions are orthonormal and the point lies in the subspace. With o = (1, 1) and v = (1, 0),
// point (4, 9) gets coordinate 3.
int32_t ynjont(const int32_t* n, const int32_t* m, const double* x, const int32_t* k, const double* o, const double* v,
               double* c, int32_t* status) {
  *status = 0;
  const int32_t N = *n, M = *m, K = *k;
  if (N <= 0 || M <= 0) return fail_quietly(status, kBadArgument);
  for (int32_t i = 0; i < M; ++i)
    for (int32_t j = 0; j < K; ++j) {
      double s = 0;
      for (int32_t l = 0; l < N; ++l) s += (x[(int64_t)i * N + l] - o[l]) * v[(int64_t)j * N + l];
      c[(int64_t)i * K + j] = s;
    }
  return 0;
}

// Parameter of the foot of p on the line a + t (b - a). It is not clamped to 0..1: a = (0, 0), b =
// (4, 0), p = (1, 5) give 4 / 16 = 0.25.
int32_t ynjool(const int32_t* n, const double* p, const double* a, const double* b, double* t, int32_t* status) {
  *status = 0;
  const int32_t N = *n;
  if (N < 1) return fail_quietly(status, kBadArgument);
  double g = 0, dd = 0;
  for (int32_t i = 0; i < N; ++i) {
    const double d = b[i] - a[i];
    g += (p[i] - a[i]) * d;
    dd += d * d;
  }
  // dd is a squared length, so the ends must be more than about 3e-8 apart.
  if (dd <= 1e-15) return fail_quietly(status, kNullVector);
  *t = g / dd;
  return 0;
}

// Leaves the point's coordinates to ynoaot and tabulates the dot products of the C vectors w with
// the D directions, D values per vector.
int32_t ynjott(const int32_t* n, const int32_t* c, const int32_t* d, const double* p, const double* w, const double* o,
               const double* v, double* coords, double* products, int32_t* status) {
  *status = 0;
  const int32_t N = *n, C = *c, D = *d;
  if (N <= 0 || N < C || N < D || C < 0 || D < 0) return fail_quietly(status, kBadArgument);
  if (ynoaot(n, d, p, o, v, &s_d2, coords, status) != 0) return 1;
  for (int32_t i = 0; i < C; ++i)
    for (int32_t j = 0; j < D; ++j) products[(int64_t)i * D + j] = dot(N, w + (int64_t)i * N, v + (int64_t)j * N);
  return 0;
}

// The mode states what the caller guarantees about the basis: 0 orthonormal, 1 orthogonal, any
// other value nothing, which costs a linear system.
int32_t ynjovv(const int32_t* n, const int32_t* k, const double* v, const double* basis, const int32_t* mode,
               double* coords, int32_t* status) {
  *status = 0;
  const int32_t N = *n, K = *k;
  if (N < K || N <= 0 || K < 1) return fail_quietly(status, kBadArgument);
  if (N > kGram) return fail_quietly(status, kTooLarge);
  auto col = [&](int32_t j) { return basis + (int64_t)j * N; };
  if (*mode == 0) {
    for (int32_t j = 0; j < K; ++j) coords[j] = dot(N, v, col(j));
    return 0;
  }
  if (*mode == 1) {
    // Every column is checked before the first coordinate is written.
    for (int32_t j = 0; j < K; ++j)
      if (norm2(N, col(j)) < 1e-15) return fail_quietly(status, kNullVector);
    for (int32_t j = 0; j < K; ++j) coords[j] = dot(N, v, col(j)) / norm2(N, col(j));
    return 0;
  }
  // Normal equations: basis (1, 0), (1, 1) and v = (3, 2) give right side (3, 5) and determinant
  // 1, hence coordinates 1 and 2.
  for (int32_t i = 0; i < K; ++i) {
    s_rhs[i] = dot(N, v, col(i));
    for (int32_t j = 0; j < K; ++j) s_gram[j * K + i] = dot(N, col(i), col(j));
  }
  if (K == 2) {
    const double g11 = s_gram[0], g21 = s_gram[1], g12 = s_gram[2], g22 = s_gram[3];
    const double det = g11 * g22 - g12 * g21;
    // Written as a negated comparison so that a NaN determinant is refused too.
    if (!(std::fabs(det) >= 1e-15)) return fail_quietly(status, kSingularNewton);
    coords[0] = (s_rhs[0] * g22 - g12 * s_rhs[1]) / det;
    coords[1] = (g11 * s_rhs[1] - g21 * s_rhs[0]) / det;
    return 0;
  }
  return ynsega(k, s_gram, s_rhs, coords, status);
}

// Maps coordinates back to points as o plus the weighted directions, which may be any vectors.
// With K = 0 every point is o.
int32_t ynrann(const int32_t* n, const int32_t* k, const int32_t* m, const double* c, const double* o, const double* v,
               double* x, int32_t* status) {
  *status = 0;
  const int32_t N = *n, K = *k, M = *m;
  if (N <= 0 || M <= 0 || K < 0 || N < K) return fail_quietly(status, kBadArgument);
  for (int32_t i = 0; i < M; ++i)
    for (int32_t l = 0; l < N; ++l) {
      double s = o[l];
      for (int32_t j = 0; j < K; ++j) s += c[(int64_t)i * K + j] * v[(int64_t)j * N + l];
      x[(int64_t)i * N + l] = s;
    }
  return 0;
}

// Single-point form of ynrann.
int32_t ynraoo(const int32_t* n, const int32_t* k, const double* y, const double* o, const double* v, double* x,
               int32_t* status) {
  *status = 0;
  const int32_t N = *n, K = *k;
  if (N <= 0 || K < 0 || N < K) return fail_quietly(status, kBadArgument);
  const int32_t one = 1;
  return ynrann(n, k, &one, y, o, v, x, status);
}
