// Vectors of n-space: dot product, norm, exterior product, angles, the
// parallel-or-orthogonal test, the generalised cross product, Gram-Schmidt
// and the value of a hyperplane function.
#include "numeric_internal.h"

using namespace kov::num;

namespace {
double s_u[3], s_v[3];     // ynvavv: normalised copies
double s_minor[9 * 9];     // ynvvvv: minors up to 9 x 9
double s_coef[kMaxOrder];  // ynvgvv: projection coefficients

double cross_length(const double* u, const double* v) {
  double c[3];
  cross3(u, v, c);
  // Dividing by 1e35 before squaring keeps large products in range: a component of 1e160 would
  // square to infinity, but scaled to 1e125 it squares to 1e250, and the root is multiplied back.
  if (std::fabs(c[0]) > 1e35 || std::fabs(c[1]) > 1e35 || std::fabs(c[2]) > 1e35) {
    for (double& x : c) x /= 1e35;
    return std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]) * 1e35;
  }
  return std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
}
}  // namespace

int32_t ynvpvv(const int32_t* n, const double* u, const double* v, double* d, int32_t* status) {
  *status = 0;
  if (*n < 1) return fail_quietly(status, kBadArgument);
  *d = dot(*n, u, v);
  return 0;
}

int32_t ynvuvv(const int32_t* n, const double* v, double* unit, double* norm, int32_t* status) {
  *status = 0;
  const int32_t N = *n;
  if (N < 1) return fail_quietly(status, kBadArgument);
  if (N == 1) {
    const double a = std::fabs(v[0]);
    if (!(a > 1e-15)) return fail_quietly(status, kNullVector);
    *norm = a;
    unit[0] = v[0] / a;
    return 0;
  }
  const double r = std::sqrt(norm2(N, v));
  *norm = r;
  // Written as a negation so that a NaN length is refused too; the length has already been stored
  // in norm by then.
  if (!(r > 1e-15)) return fail_quietly(status, kNullVector);
  for (int32_t i = 0; i < N; ++i) unit[i] = v[i] / r;
  return 0;
}

int32_t ynvevv(const int32_t* n, const double* u, const double* v, double* w, int32_t* status) {
  *status = 0;
  const int32_t N = *n;
  if (N < 2) return fail_quietly(status, kBadArgument);
  // Pairs run with i < j in row order, N(N-1)/2 in number: for N = 4 they are 01, 02, 03, 12, 13,
  // 23. The count passes the 32-bit range above N = 65536, hence the 64-bit index.
  int64_t k = 0;
  for (int32_t i = 0; i < N; ++i)
    for (int32_t j = i + 1; j < N; ++j) w[k++] = u[i] * v[j] - u[j] * v[i];
  return 0;
}

int32_t ynvrvv(const int32_t* n, const double* u, const double* v, double* angle, int32_t* status) {
  *status = 0;
  const int32_t N = *n;
  if (N < 2) return fail_quietly(status, kBadArgument);
  // s and d both carry the factor |u||v|, so atan2 needs no normalised input and stays accurate
  // near 0 and pi. For u = (1,0), v = (1,1) both are 1 and the angle is pi/4.
  const double d = dot(N, u, v);
  double s;
  if (N == 2)
    s = std::fabs(u[0] * v[1] - u[1] * v[0]);
  else if (N == 3)
    s = cross_length(u, v);
  else
    s = std::sqrt(wedge2(N, u, v));
  if (s == 0.0 && d == 0.0) return fail_quietly(status, kNullVector);
  *angle = std::atan2(s, d);
  return 0;
}

double ynvavv(const double* u, const double* v, const double* axis) {
  const int32_t three = 3;
  std::memcpy(s_u, u, sizeof s_u);
  std::memcpy(s_v, v, sizeof s_v);
  devor(s_u, &three);
  devor(s_v, &three);
  double c = prosca(s_u, s_v);
  double a;
  // Rounding can push the cosine of normalised vectors just past 1 or -1, where the arc cosine is
  // undefined.
  if (c > 1)
    a = 0.0;
  else if (c < -1)
    a = kPi;
  else
    a = darcos(&c);
  const double m = promix(s_u, s_v, axis);
  return std::signbit(m) ? -a : a;
}

int32_t ynvivv(const double* u, const double* v, const double* ref, double* angle, int32_t* status) {
  *status = 0;
  double c[3];
  cross3(u, v, c);
  const double d = dot(3, u, v);
  const double s = std::sqrt(norm2(3, c));
  if (s == 0.0 && d == 0.0) return fail_quietly(status, kNullVector);
  double a = std::atan2(s, d);
  if (std::signbit(dot(3, c, ref))) a = -a;
  // Moves the negative half into the range up to 2 pi: u = (1,0,0), v = (0,1,0), ref = (0,0,-1)
  // give -pi/2 and then 3 pi/2.
  if (a < 0) a += 2 * kPi;
  *angle = a;
  return 0;
}

int32_t ynvovv(const int32_t* n, const double* u, const double* v, const double* alpha, int32_t* flag,
               int32_t* status) {
  *status = 0;
  *flag = 0;
  // The answer in flag is 2 for orthogonal, 1 for parallel and 0 for neither, judged within the
  // angle alpha.
  const int32_t N = *n;
  const double al = *alpha;
  if (N < 2 || !(al < kPi / 2)) return fail_quietly(status, kBadArgument);
  const double uu = norm2(N, u), vv = norm2(N, v);
  if (uu <= 1e-15 || vv <= 1e-15) return fail_quietly(status, kNullVector);
  const double e = uu * vv, d = dot(N, u, v);
  double S, H;
  // S is the square of sin(al) and H is 1 - cos(al), formed from the half angle to avoid
  // cancellation; for tiny angles the leading series terms do.
  if (al < 3.16e-8) {
    S = al * al;
    H = al * al / 2;
  } else {
    const double s = std::sin(al), h = std::sin(al / 2);
    S = s * s;
    H = 2 * h * h;
  }
  // Equivalent to |cos| <= sin(al), hence within al of a right angle, without a root or division.
  if (d * d <= S * e) {
    *flag = 2;
    return 0;
  }
  if (N <= 3) {
    double w;
    if (N == 2) {
      const double c = u[0] * v[1] - u[1] * v[0];
      w = c * c;
    } else {
      double c[3];
      cross3(u, v, c);
      w = norm2(3, c);
    }
    *flag = (w <= S * e) ? 1 : 0;
  } else {
    *flag = ((std::sqrt(e) * d + e) * H >= wedge2(N, u, v)) ? 1 : 0;
  }
  return 0;
}

int32_t ynvvvv(const int32_t* n, const double* v, double* w, int32_t* status) {
  *status = 0;
  const int32_t N = *n;
  if (N < 2) return fail_quietly(status, kBadArgument);
  if (N == 2) {
    const double a = v[0], b = v[1];
    w[0] = -b;
    w[1] = a;
    return 0;
  }
  if (N == 3) {
    cross3(v, v + 3, w);
    return 0;
  }
  const int32_t m = N - 1;
  if (m > kMaxOrder) return fail_quietly(status, kTooLarge);
  Scratch<double, 81> minor(s_minor);
  if (!minor.take(m * m)) return fail_quietly(status, kNoMemory);
  // Component i is the determinant of V without row i, with signs + - + - for N = 4; the minor is
  // refilled for each i.
  for (int32_t i = 0; i < N; ++i) {
    // The (N-1) x (N-1) matrix of V without row i, by columns.
    for (int32_t j = 0; j < m; ++j) {
      int32_t r = 0;
      for (int32_t l = 0; l < N; ++l)
        if (l != i) minor[(int64_t)j * m + r++] = v[(int64_t)j * N + l];
    }
    double det = 0;
    int32_t st = 0;
    if (ynmxmr(&m, minor.data(), &det, &st) != 0) return fail_quietly(status, st);
    w[i] = (i % 2 == 0) ? det : -det;
  }
  return 0;
}

int32_t ynvgvv(const int32_t* n, const int32_t* k, const double* v, double* w, int32_t* status) {
  *status = 0;
  const int32_t N = *n, K = *k;
  if (K > N || N < 1 || K < 1) return fail_quietly(status, kBadArgument);
  Scratch<double, kMaxOrder> coef(s_coef);
  if (!coef.take(K)) return fail_quietly(status, kNoMemory);
  for (int32_t j = 0; j < K; ++j) {
    const double* vj = v + (int64_t)j * N;
    double* wj = w + (int64_t)j * N;
    // Coefficients against the input vector, before its column may be overwritten.
    for (int32_t i = 0; i < j; ++i) coef[i] = dot(N, vj, w + (int64_t)i * N);
    // Evaluated twice per component, once for the length and once for the stored value, so no
    // temporary column is needed. It reads vj only at l, which lets wj overwrite vj in place.
    auto remainder = [&](int32_t l) {
      double x = vj[l];
      for (int32_t i = 0; i < j; ++i) x -= coef[i] * w[(int64_t)i * N + l];
      return x;
    };
    double s = 0;
    for (int32_t l = 0; l < N; ++l) {
      const double x = remainder(l);
      s += x * x;
    }
    const double r = std::sqrt(s);
    // A remainder this short means the vector depends on the earlier ones; the threshold is
    // absolute, and columns finished before it stay in w.
    if (!(r >= 1e-12)) return fail_quietly(status, kNullVector);
    for (int32_t l = 0; l < N; ++l) wj[l] = remainder(l) / r;
  }
  return 0;
}

int32_t ynphoh(const int32_t* n, const double* q, const double* c, const double* x, double* value, int32_t* status) {
  *status = 0;
  if (*n < 2) return fail_quietly(status, kBadArgument);
  *value = *c + dot(*n, q, x);
  return 0;
}
