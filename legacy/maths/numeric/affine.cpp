// Affine maps x -> A x + t of n-space: composition, inversion, change of
// frame, rotation about a point or an axis, the map of the unit cube onto a
// box, and the image of a point with a set of vectors.
#include "numeric_internal.h"

using namespace kov::num;

namespace {
// The three arrays hold ynaatt's intermediate results between its steps and are shared by its
// calls, so two calls must not run at once. Their size is why ynaatt refuses orders above
// kMaxOrder.
double s_sinv[kMaxOrder * kMaxOrder];  // ynaatt: inverse of the frame
double s_m[kMaxOrder * kMaxOrder];     // ynaatt: S^-1 A
double s_d[kMaxOrder];                 // ynaatt: t - u

// y := A x (+ t), A n x n by columns.
void apply(int32_t n, const double* a, const double* x, const double* t, double* y) {
  // Entry (i, l) of A is at l * n + i. Each y[i] is written while x is still needed for the later
  // rows, so y must not overlap x; a null t means no translation.
  for (int32_t i = 0; i < n; ++i) {
    double s = 0;
    for (int32_t l = 0; l < n; ++l) s += a[(int64_t)l * n + i] * x[l];
    y[i] = t ? s + t[i] : s;
  }
}

void product(int32_t n, const double* a, const double* b, double* c) {
  // Column j of C is A times column j of B, so C must overlap neither factor.
  for (int32_t j = 0; j < n; ++j) apply(n, a, b + (int64_t)j * n, nullptr, c + (int64_t)j * n);
}

// B := inverse of A for KIND 0 (transpose) or 1 (general).
bool invert(const int32_t* n, const double* a, int32_t kind, double* b, int32_t* status) {
  const int32_t N = *n;
  // The transpose is the inverse only when the columns of A are orthonormal; this is not checked,
  // and B must not be A itself here.
  if (kind == 0) {
    for (int32_t j = 0; j < N; ++j)
      for (int32_t i = 0; i < N; ++i) b[(int64_t)i * N + j] = a[(int64_t)j * N + i];
    return true;
  }
  return ynmimr(n, a, b, status) == 0;
}
}  // namespace

// The second map acts first: A1 (A2 x + t2) + t1 gives A = A1 A2 and t = A1 t2 + t1. A is written
// before A1 is used again for t, so it must not overlap A1.
int32_t ynactt(const int32_t* n, const double* a1, const double* t1, const double* a2, const double* t2, double* a,
               double* t, int32_t* status) {
  *status = 0;
  const int32_t N = *n;
  if (N < 1) return fail_quietly(status, kBadArgument);
  product(N, a1, a2, a);
  apply(N, a1, t2, t1, t);
  return 0;
}

int32_t ynaitt(const int32_t* n, const double* a, const double* t, const int32_t* kind, double* ai, double* ti,
               int32_t* status) {
  *status = 0;
  const int32_t N = *n;
  if (N < 1) return fail_quietly(status, kBadArgument);
  if (*kind > 1) return fail_quietly(status, kTooLarge);
  if (!invert(n, a, *kind == 0 ? 0 : 1, ai, status)) return 1;
  // From y = A x + t follows x = A^-1 y - A^-1 t, hence the change of sign after the product.
  apply(N, ai, t, nullptr, ti);
  for (int32_t i = 0; i < N; ++i) ti[i] = -ti[i];
  return 0;
}

// With x = S x' + u the map becomes x' -> S^-1 A S x' + S^-1 A u + S^-1 (t - u); S^-1 A is formed
// once and serves both the matrix and the translation.
int32_t ynaatt(const int32_t* n, const double* a, const double* t, const double* s, const double* u,
               const int32_t* kind, double* ao, double* to, int32_t* status) {
  *status = 0;
  const int32_t N = *n;
  if (N < 1) return fail_quietly(status, kBadArgument);
  if (*kind > 1 || N > kMaxOrder) return fail_quietly(status, kTooLarge);
  if (!invert(n, s, *kind == 0 ? 0 : 1, s_sinv, status)) return 1;
  product(N, s_sinv, a, s_m);
  for (int32_t i = 0; i < N; ++i) s_d[i] = t[i] - u[i];
  double mu[kMaxOrder], sd[kMaxOrder];
  apply(N, s_m, u, nullptr, mu);
  apply(N, s_sinv, s_d, nullptr, sd);
  product(N, s_m, s, ao);
  for (int32_t i = 0; i < N; ++i) to[i] = mu[i] + sd[i];
  return 0;
}

int32_t ynawrt(const int32_t* n, const double* angle, const double* p, const double* axis, double* r, double* t,
               int32_t* status) {
  *status = 0;
  const int32_t N = *n;
  if (N < 2) return fail_quietly(status, kBadArgument);
  if (N > 3) return fail_quietly(status, kTooLarge);
  const double c = std::cos(*angle), s = std::sin(*angle);
  if (N == 2) {
    // Stored by columns. The translation is p - R p, which keeps p fixed: a quarter turn about (1,
    // 0) gives t = (1, -1) up to rounding.
    r[0] = c, r[1] = s, r[2] = -s, r[3] = c;
    const double p1 = p[0], p2 = p[1];
    t[0] = (1 - c) * p1 + s * p2;
    t[1] = -s * p1 + (1 - c) * p2;
    return 0;
  }
  // The axis is used as given, so it must have length 1 for the matrix to be a rotation.
  const double x = axis[0], y = axis[1], z = axis[2];
  // R = c I + (1 - c) a a^T + s [a]x, by columns.
  const double m[9] = {c + (1 - c) * x * x,     (1 - c) * y * x + s * z, (1 - c) * z * x - s * y,
                       (1 - c) * x * y - s * z, c + (1 - c) * y * y,     (1 - c) * z * y + s * x,
                       (1 - c) * x * z + s * y, (1 - c) * y * z - s * x, c + (1 - c) * z * z};
  double rp[3];
  apply(3, m, p, nullptr, rp);
  const double q[3] = {p[0] - rp[0], p[1] - rp[1], p[2] - rp[2]};
  std::memcpy(r, m, sizeof m);
  std::memcpy(t, q, sizeof q);
  return 0;
}

int32_t ynadpp(const int32_t* n, const double* box, double* origin, double* m, int32_t* status) {
  *status = 0;
  const int32_t N = *n;
  if (N < 1) return fail_quietly(status, kBadArgument);
  // The box is n lower bounds followed by n upper ones: {1, 2, 4, 6} gives origin (1, 2) and
  // diagonal (3, 4).
  for (int32_t j = 0; j < N; ++j)
    for (int32_t i = 0; i < N; ++i) m[(int64_t)j * N + i] = (i == j) ? box[N + i] - box[i] : 0.0;
  for (int32_t i = 0; i < N; ++i) origin[i] = box[i];
  return 0;
}

int32_t ynatpp(const int32_t* n, const double* x, const double* v, const double* a, const double* t, double* xo,
               double* vo, int32_t* status) {
  *status = 0;
  const int32_t N = *n;
  if (N < 1) return fail_quietly(status, kBadArgument);
  apply(N, a, x, t, xo);
  // V is n vectors stored by columns; as directions they take no translation.
  product(N, a, v, vo);
  return 0;
}
