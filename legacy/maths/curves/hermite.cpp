// Hermite interpolation: quintic pieces from values and two derivatives,
// smoothing second derivatives of quintic splines, cubic pieces between
// points with unit tangents, and parametrisations of point sequences.
#include <cmath>
#include <cstring>

#include "kov/fail.h"
#include "kov/lxsyscomd.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"

namespace {
// Turns points with derivatives or unit tangents into polynomial pieces. For quintics, second
// derivatives can first be chosen by ynlh5b for one piece or ynlh5c for a chain, and ynlh5a then
// makes the coefficients of a piece from values, first and second derivatives. The cubic routine
// and the tangent-based parametrisation share tangent_lengths, so both assume the same speeds at
// the ends of a piece. Vectors are stored point after point, N components each, and refused
// arguments are reported through status.
constexpr int32_t kBadArgument = 4712, kUnsupported = 4718, kNoMemory = 36;

// Tangent lengths at the start (B) and end (A) of the cubic between two
// points p0, p1 with unit tangents u0, u1.
void tangent_lengths(int32_t n, const double* u0, const double* u1, const double* p0, const double* p1, double* b,
                     double* a) {
  double tau = 0, u0d = 0, u1d = 0;
  for (int32_t c = 0; c < n; ++c) {
    double d = p1[c] - p0[c];
    tau += u0[c] * u1[c];
    u0d += u0[c] * d;
    u1d += u1[c] * d;
  }
  // These lengths minimise the integral of the squared second derivative of the cubic, which
  // requires 2b + tau a = 3 u0d and tau b + 2a = 3 u1d. Unit tangents keep tau within -1 and 1, so
  // q is at least 3 and the division is sound. On a straight piece of length L both lengths are L.
  double q = 4 - tau * tau;
  *b = 3 * (2 * u0d - tau * u1d) / q;
  *a = 3 * (2 * u1d - tau * u0d) / q;
}
}  // namespace

int32_t ynlh5a(const int32_t* n, const double* t, const double* p, const double* d, const double* s, double* c,
               int32_t* status) {
  *status = 0;
  int32_t N = *n;
  double h = t[1] - t[0];
  if (N < 1 || !(h > 1e-15)) return kov::fail_quietly(status, kBadArgument);
  const int32_t six = 6;
  // The quintic is built on 0 to 1, so first derivatives are scaled by h and second ones by h
  // squared. sc and sh map t back to that interval: for t from 2 to 4 they are 0.5 and -1.
  double sc = 1.0 / h, sh = -t[0] / h, w;
  for (int32_t k = 0; k < N; ++k) {
    double dl = p[N + k] - p[k], v0 = h * d[k], v1 = h * d[N + k], a0 = h * h * s[k], a1 = h * h * s[N + k];
    double u[6] = {p[k],
                   v0,
                   a0 / 2,
                   10 * dl - 6 * v0 - 4 * v1 - 1.5 * a0 + 0.5 * a1,
                   -15 * dl + 8 * v0 + 7 * v1 + 1.5 * a0 - a1,
                   6 * dl - 3 * v0 - 3 * v1 - 0.5 * a0 + 0.5 * a1};
    fosfor(u, c + 6 * k, &six, &sc, &sh, &w);
  }
  return 0;
}

int32_t ynlh5b(const int32_t* n, const double* t, const double* p, const double* d, const int32_t* kind,
               const double* s0, const int32_t* option, const void* /*spare*/, double* s, int32_t* status) {
  *status = 0;
  int32_t N = *n, K = kind[0], O = *option;
  double h = t[1] - t[0];
  if (N <= 0 || !(h * h > 1e-15)) return kov::fail_quietly(status, kBadArgument);
  // The option is the order of the derivative whose integrated square is made smallest. Kind 0
  // leaves both end second derivatives free, kind 1 takes the first from s0. For a unit rise with
  // zero slopes and h = 1, kind 0 gives 6 and -6 with option 2, and 5 and -5 with option 3.
  if ((K != 0 && K != 1) || (O != 2 && O != 3)) return kov::fail_quietly(status, kUnsupported);
  double h2 = h * h;
  for (int32_t k = 0; k < N; ++k) {
    double dl = p[N + k] - p[k], d0 = d[k], d1 = d[N + k];
    double a, b;
    if (K == 0 && O == 2) {
      a = (6 * dl - 2 * h * (2 * d0 + d1)) / h2;
      b = (-6 * dl + 2 * h * (d0 + 2 * d1)) / h2;
    } else if (K == 0) {
      a = (5 * dl - h * (3.5 * d0 + 1.5 * d1)) / h2;
      b = (-5 * dl + h * (1.5 * d0 + 3.5 * d1)) / h2;
    } else if (O == 2) {
      a = s0[k];
      b = (-30 * dl - h2 * a + h * (22 * d1 + 8 * d0)) / (6 * h2);
    } else {
      a = s0[k];
      b = (h2 * a - 20 * dl + h * (12 * d1 + 8 * d0)) / (3 * h2);
    }
    s[k] = a;
    s[N + k] = b;
  }
  return 0;
}

int32_t ynlh5c(const int32_t* n, const int32_t* m, const double* t, const double* p, const double* d,
               const int32_t* kind, const double* se, const int32_t* option, const void* spare, double* s,
               int32_t* status) {
  *status = 0;
  int32_t N = *n, M = *m, K = *kind, O = *option;
  if (N < 1 || M < 2) return kov::fail_quietly(status, kBadArgument);
  // With two points there is no inner node to solve for: kind 0 lets ynlh5b choose both ends, kind
  // 1 copies the given ones. On longer chains any kind but 1 sets the end second derivatives to
  // zero.
  if (M == 2) {
    if (K == 0) {
      const int32_t zero = 0;
      return ynlh5b(n, t, p, d, &zero, nullptr, option, spare, s, status);
    }
    if (K == 1) std::memcpy(s, se, sizeof(double) * 2 * (size_t)N);
    return 0;
  }
  if (O != 2 && O != 3) return kov::fail_quietly(status, kUnsupported);
  // Four vectors of the tridiagonal system: sub, diagonal, super, right side.
  static double fixed[80];
  // Only the M - 2 inner nodes are unknown, but each vector gets M - 1 places. Up to 21 points the
  // static table is enough, since 4 * 20 = 80.
  int32_t rows = M - 2, need = 4 * (M - 1), handle = 0;
  double* w = fixed;
  if (need > 80) {
    int32_t index = 0;
    const int32_t type = 3;
    if (altes(dynar, &type, &need, &index, &handle) != 0) {
      detes(&handle);
      return kov::fail_quietly(status, kNoMemory);
    }
    w = kov::legacy_elem(reinterpret_cast<double*>(dynar), index);
  }
  double *lo = w, *di = w + (M - 1), *up = w + 2 * (M - 1), *rh = w + 3 * (M - 1);
  int32_t rc = 0;
  for (int32_t c = 0; c < N && rc == 0; ++c) {
    double s1 = K == 1 ? se[c] : 0.0, sm = K == 1 ? se[N + c] : 0.0;
    s[c] = s1;
    s[(int64_t)(M - 1) * N + c] = sm;
    for (int32_t r = 0; r < rows; ++r) {
      int32_t i = r + 1;  // 0-based node of the row
      double h1 = t[i] - t[i - 1], h2 = t[i + 1] - t[i], ww = h1 * h2;
      double pm = p[(int64_t)(i - 1) * N + c], pi = p[(int64_t)i * N + c], pp = p[(int64_t)(i + 1) * N + c];
      double dm = d[(int64_t)(i - 1) * N + c], di_ = d[(int64_t)i * N + c], dp = d[(int64_t)(i + 1) * N + c];
      double d1 = pi - pm, d2 = pp - pi;
      // Each row sets to zero the derivative, with respect to the node's second derivative, of the
      // squared integrals of its two pieces. For t * t at 0, 1 and 2 the row is 1, 12, 1 with
      // right side 28, which gives the exact value 2; option 3 has -1, 6, -1 and 8.
      if (O == 2) {
        lo[r] = ww * h1;
        di[r] = 6 * ww * (h1 + h2);
        up[r] = ww * h2;
        rh[r] = 8 * ww * (dm - dp) + 30 * (h1 * d2 - h2 * d1);
      } else {
        double w2 = ww * ww;
        lo[r] = -w2 * h2;
        di[r] = 3 * w2 * (h1 + h2);
        up[r] = -w2 * h1;
        rh[r] = 20 * (h1 * h1 * h1 * d2 - h2 * h2 * h2 * d1) + 12 * ww * (h2 * h2 - h1 * h1) * di_ +
                8 * ww * (h2 * h2 * dm - h1 * h1 * dp);
      }
    }
    // The end values are known, so their terms move to the right side. With three points both
    // corrections fall on the same row.
    rh[0] -= lo[0] * s1;
    rh[rows - 1] -= up[rows - 1] * sm;
    // The library's tridiagonal solver, in place on the right side: a
    // vanishing pivot is a singular system (4703), a refused table 36.
    if (ynsetr(&rows, di, lo, up, rh, rh, status) != 0) {
      rc = 1;
      break;
    }
    for (int32_t r = 0; r < rows; ++r) s[(int64_t)(r + 1) * N + c] = rh[r];
  }
  // A failed solve leaves the loop with break rather than returning, so that an allocated table is
  // released here too.
  if (handle != 0) detes(&handle);
  return rc;
}

int32_t ynlher(const int32_t* n, const int32_t* m, const double* p, const double* u, double* c, int32_t* status) {
  *status = 0;
  int32_t N = *n, M = *m;
  if (N <= 0 || M <= 1) return kov::fail_quietly(status, kBadArgument);
  for (int32_t i = 0; i + 1 < M; ++i) {
    const double *p0 = p + (int64_t)i * N, *p1 = p0 + N, *u0 = u + (int64_t)i * N, *u1 = u0 + N;
    double a, b;
    tangent_lengths(N, u0, u1, p0, p1, &b, &a);
    for (int32_t k = 0; k < N; ++k) {
      // Four coefficients per component, lowest power first, for a local parameter from 0 to 1. At
      // 1 they add up to p1, with the derivative a * u1.
      double* q = c + 4 * ((int64_t)i * N + k), dd = p1[k] - p0[k];
      q[0] = p0[k];
      q[1] = b * u0[k];
      q[2] = 3 * dd - 2 * b * u0[k] - a * u1[k];
      q[3] = -2 * dd + b * u0[k] + a * u1[k];
    }
  }
  return 0;
}

int32_t ynlhpa(const int32_t* n, const int32_t* m, const double* p, const double* u, const int32_t* kind, double* t,
               int32_t* status) {
  *status = 0;
  int32_t N = *n, M = *m, K = *kind, code = 0;
  if (M < 2 || N < 1)
    code = kBadArgument;
  else if ((K != 0 && K != 1 && K != 3) || (K == 3 && N != 2))
    code = kUnsupported;
  if (code != 0) return kov::fail(status, code, code, "YNLHPA  ");
  t[0] = 0.0;
  static double step;  // the running step of the tangent-based parametrisation
  step = 1.0;
  double prev_a = 0.0;
  for (int32_t i = 0; i + 1 < M; ++i) {
    const double *p0 = p + (int64_t)i * N, *p1 = p0 + N;
    long double len = 0;
    for (int32_t k = 0; k < N; ++k) {
      double e = p1[k] - p0[k];
      len += (long double)e * e;
    }
    double chord = (double)std::sqrt(len);
    if (K == 0)
      t[i + 1] = t[i] + chord;
    else if (K == 1)
      t[i + 1] = t[i] + std::sqrt(chord);
    else {
      double b, a;
      tangent_lengths(2, u + 2 * i, u + 2 * (i + 1), p0, p1, &b, &a);
      if (i > 0) {
        // The previous piece ends at speed prev_a / step, and the new step makes this piece start
        // at the same speed. With prev_a = 2, step = 1 and b = 3 the step becomes 1.5, as 3 / 1.5
        // = 2. Where a speed or the new step is not clearly positive the old step stays, so t
        // keeps rising.
        double speed = prev_a / step;
        if (speed > 1e-15 && b / speed > 1e-15) step = b / speed;
      }
      prev_a = a;
      t[i + 1] = t[i] + step;
    }
  }
  return 0;
}
