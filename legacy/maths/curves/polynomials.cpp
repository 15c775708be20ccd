// Polynomials of one parameter in the power basis: evaluation, derivatives,
// products, division, change of variable, cross products of vector
// polynomials, a bracketed root, sampled extremes, patch re-parametrisation
// and interpolation at equally spaced nodes.
#include <cmath>
#include <cstring>

#include "kov/lxsyscomd.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"
#include "polyinternal.h"

using kov::poly::factor;
using ld = long double;

// ------------------------------------------------------------- evaluation
double cor(const double* c, const int32_t* n, const double* t) {
  // The coefficients run upwards from the constant term, and an empty polynomial counts as zero.
  int32_t N = *n;
  if (N <= 0) return 0.0;
  // Nested multiplication from the top coefficient, rounded only on return. With c = {1, 2, 3} and
  // t = 2, r goes 3, 8, 17.
  ld r = c[N - 1], x = *t;
  for (int32_t i = N - 2; i >= 0; --i) r = r * x + c[i];
  return (double)r;
}

double deriv(const double* c, const int32_t* n, const double* t) {
  int32_t N = *n;
  // A constant has slope 0, and more than 20 coefficients also gives 0, a limit that cor does not
  // have. coupla takes such a zero as a flat slope and falls back to its chord step.
  if (N < 2 || N > 20) return 0.0;
  ld r = (ld)(N - 1) * c[N - 1], x = *t;
  for (int32_t i = N - 2; i >= 1; --i) r = r * x + (ld)i * c[i];
  return (double)r;
}

double dersec(const double* c, const int32_t* n, const double* t) {
  int32_t N = *n;
  if (N <= 2) return 0.0;
  ld x = *t;
  // Here i is 1-based, so c[i-1] has power i-1 and weight (i-1)(i-2). For c = {1, 2, 3, 4} and t =
  // 2, r starts at 24 and ends at 24*2 + 6 = 54. The cast comes first so that the weights are
  // multiplied in extended precision, not as integers.
  ld r = (ld)(N - 1) * (N - 2) * c[N - 1];
  for (int32_t i = N - 1; i >= 3; --i) r = r * x + (ld)(i - 1) * (i - 2) * c[i - 1];
  return (double)r;
}

double derter(const double* c, const int32_t* n, const double* t) {
  int32_t N = *n;
  if (N <= 3) return 0.0;
  ld x = *t;
  ld r = (ld)(N - 1) * (N - 2) * (N - 3) * c[N - 1];
  for (int32_t i = N - 1; i >= 4; --i) r = r * x + (ld)(i - 1) * (i - 2) * (i - 3) * c[i - 1];
  return (double)r;
}

void cor2d(const double* cu, const double* cv, const int32_t* nu, const int32_t* nv, const double* t, double* u,
           double* v) {
  *u = cor(cu, nu, t);
  *v = cor(cv, nv, t);
}

void cor3d(const double* cx, const double* cy, const double* cz, const int32_t* nx, const int32_t* ny,
           const int32_t* nz, const double* t, double* x, double* y, double* z) {
  *x = cor(cx, nx, t);
  *y = cor(cy, ny, t);
  *z = cor(cz, nz, t);
}

namespace {
// Value and first derivative of one polynomial of N >= 1 coefficients.
void value_slope(const double* c, int32_t n, ld t, double* v, double* d) {
  ld V = c[n - 1], D = 0;
  for (int32_t i = n - 2; i >= 0; --i) {
    // D must move before V, because it needs V from the previous step. With {1, 2, 3} at t = 2,
    // (V, D) goes (3, 0), (8, 3), (17, 14).
    D = D * t + V;
    V = V * t + c[i];
  }
  *v = (double)V;
  *d = (double)D;
}
}  // namespace

void corde2(const double* t, const int32_t* n, const double* cu, double* u, double* du, const double* cv, double* v,
            double* dv) {
  // With no coefficients the four results keep what the caller had in them.
  if (*n < 1) return;
  value_slope(cu, *n, *t, u, du);
  value_slope(cv, *n, *t, v, dv);
}

void corde3(const double* t, const int32_t* n, const double* cx, double* x, double* dx, const double* cy, double* y,
            double* dy, const double* cz, double* z, double* dz) {
  const int32_t N = *n;
  if (N < 1) return;
  // The three coordinates' sums of value_slope side by side, so that their
  // six chains overlap; each chain has the operations of value_slope.
  const ld T = *t;
  ld VX = cx[N - 1], VY = cy[N - 1], VZ = cz[N - 1], DX = 0, DY = 0, DZ = 0;
  for (int32_t i = N - 2; i >= 0; --i) {
    // All slope sums move before the value sums, since each takes its value sum from the step
    // before.
    DX = DX * T + VX;
    DY = DY * T + VY;
    DZ = DZ * T + VZ;
    VX = VX * T + cx[i];
    VY = VY * T + cy[i];
    VZ = VZ * T + cz[i];
  }
  *x = (double)VX, *dx = (double)DX;
  *y = (double)VY, *dy = (double)DY;
  *z = (double)VZ, *dz = (double)DZ;
}

void deri2d(const double* cu, const double* cv, const int32_t* nu, const int32_t* nv, const double* t, double* du,
            double* dv) {
  *du = deriv(cu, nu, t);
  *dv = deriv(cv, nv, t);
}

void deri3d(const double* cx, const double* cy, const double* cz, const int32_t* nx, const int32_t* ny,
            const int32_t* nz, const double* t, double* dx, double* dy, double* dz) {
  *dx = deriv(cx, nx, t);
  *dy = deriv(cy, ny, t);
  *dz = deriv(cz, nz, t);
}

void ygone2(const double* c, double* p, double* dp, const int32_t* n, const double* t, const int32_t* m,
            const int32_t* inc) {
  int32_t N = *n, M = *m, S = *inc;
  if (N < 1) return;
  ld x = *t;
  for (int32_t j = 0; j < M; ++j) {
    // Components lie side by side and S is the distance between successive powers, so power i of
    // component j is at i*S + j.
    ld V = c[(N - 1) * S + j], D = 0;
    for (int32_t i = N - 2; i >= 0; --i) {
      D = D * x + V;
      V = V * x + c[i * S + j];
    }
    p[j] = (double)V;
    dp[j] = (double)D;
  }
}

void ygones(const double* c, double* r, const int32_t* n, const double* t, const int32_t* k, const int32_t* m,
            const int32_t* inc) {
  // A negative order is taken as 0 and gives the values themselves.
  kov::poly::strided_derivative(c, r, *n, *t, *k < 0 ? 0 : *k, *m, *inc);
}

double wmimax(const double* c, const int32_t* n, const int32_t* ns, const int32_t* mode) {
  if (*mode != 0 && *mode != 1) return -10.0;
  // Exactly NS + 1 samples k / NS; a count below 1 samples t = 0 only.
  int32_t steps = *ns < 1 ? 0 : *ns;
  // The start value also bounds the answer: mode 0 never returns more than 10, mode 1 never less
  // than -10.
  double best = *mode == 0 ? 10.0 : -10.0;
  for (int32_t k = 0; k <= steps; ++k) {
    double t = steps == 0 ? 0.0 : (double)k / steps;
    double v = cor(c, n, &t);
    if (*mode == 0 ? v < best : v > best) best = v;
  }
  return best;
}

// -------------------------------------------------- coefficient transforms
int32_t derpol(const double* c, const int32_t* n, const int32_t* m, const int32_t* ldc, const int32_t* k,
               const int32_t* ldd, double* d) {
  int32_t N = *n, M = *m, LDC = *ldc, K = *k, LDD = *ldd;
  // On these exits D is left untouched, even for K >= N, where strided_derivative would store
  // zeros.
  if (K <= 0 || N > LDC || N > LDD || K >= N) return 0;
  for (int32_t j = 0; j < M; ++j) {
    const double* cj = c + (int64_t)j * LDC;
    double* dj = d + (int64_t)j * LDD;
    // Power i-1 of the result comes from power i+K-1 of C. For K = 2 and i = 1 the factor is 1*2,
    // applied to the third coefficient. Reading runs ahead of writing, so D may be C when both
    // have the same column length.
    for (int32_t i = 1; i <= N - K; ++i) dj[i - 1] = (double)(factor(i, K) * cj[i + K - 1]);
    // The zeros go up to the full column length LDD, not just to N.
    for (int32_t i = N - K + 1; i <= LDD; ++i) dj[i - 1] = 0.0;
  }
  return 0;
}

// Gives the coefficients of C(S u + T) and returns S to the power N in w. For C = x^2, S = 2 and T
// = 1, d is {1, 4, 4}, that is (2u + 1)^2, and w is 8.
int32_t fosfor(const double* c, double* d, const int32_t* n, const double* s, const double* t, double* w) {
  int32_t N = *n;
  ld W = 1, S = *s, T = *t;
  *w = 1.0;
  for (int32_t i = 1; i <= N; ++i) {
    ld b = W, sum = 0;
    for (int32_t j = i; j <= N; ++j) {
      sum += b * c[j - 1];
      // Turns the binomial weight of term j into that of term j+1 and adds one power of T. The
      // division comes last, and b already holds S to the power i-1 from W.
      b = b * j * T / (j - i + 1);
    }
    d[i - 1] = (double)sum;  // reads only C(i..N): D may be C
    W *= S;
  }
  *w = (double)W;
  return 0;
}

// Each result coefficient sums the products whose powers add up to i: {1, 2} times {3, 4} gives
// {3, 10, 8}. A and B are read again for later i, so C must not overlap them.
int32_t mulets(const double* a, const double* b, double* c, const int32_t* na, const int32_t* nb, int32_t* nc) {
  int32_t NA = *na, NB = *nb, NC = NA + NB - 1;
  *nc = NC;
  for (int32_t i = 0; i < NC; ++i) {
    ld s = 0;
    for (int32_t p = 0; p < NA; ++p) {
      int32_t q = i - p;
      if (q >= 0 && q < NB) s += (ld)a[p] * b[q];
    }
    c[i] = (double)s;
  }
  return 0;
}

int32_t meluns(const double* a, const double* s, double* b, const int32_t* n, int32_t* nb) {
  // N is copied before nb is written, because grands passes one variable for both.
  int32_t N = *n;
  *nb = N + 1;
  if (N < 1) return 0;
  ld S = *s;
  b[N] = a[N - 1];
  // Multiplies by (t + S). Going down from the top, each step reads only entries not yet
  // overwritten, so B may be A if it has room for N+1 reals.
  for (int32_t k = N; k >= 2; --k) b[k - 1] = (double)(S * a[k - 1] + a[k - 2]);
  b[0] = (double)(S * a[0]);
  return 0;
}

// Divides by (t - S), leaving N-1 quotient coefficients and, in r, the remainder, which equals the
// value at S. For {-1, 0, 1} and S = 1 the quotient is {1, 1} and the remainder 0. Q must not be
// A: q[k-1] is stored before a[k-1] is read.
int32_t dipols(const double* a, double* q, const int32_t* n, const double* s, double* r) {
  int32_t N = *n;
  if (N < 1) return 0;
  ld R = a[N - 1], S = *s;
  for (int32_t k = N - 1; k >= 1; --k) {
    q[k - 1] = (double)R;
    R = S * R + a[k - 1];
  }
  *r = (double)R;
  return 0;
}

int32_t potens(const double* a, const double* b, double* c, const int32_t* na, const int32_t* nb, const int32_t* nc) {
  int32_t NA = *na, NB = *nb, NC = *nc, NAB = NA + NB - 1;
  // 41 vectors is what the scratch layout in utili3 holds; beyond that C is left unchanged.
  if (NC <= 0 || NA < 1 || NB < 1 || NAB > 41) return 0;
  // Products accumulated in utili3: NAB 3-vectors.
  double* acc = utili3;
  std::memset(acc, 0, sizeof(double) * 3 * (size_t)NAB);
  const int32_t three = 3;
  for (int32_t i = 0; i < NA; ++i)
    for (int32_t k = 0; k < NB; ++k) {
      double v[3];
      // The product of vector i of A and vector k of B belongs to power i+k; the factor order
      // matters for a cross product.
      parvis(a + 3 * i, b + 3 * k, v, &three);
      for (int e = 0; e < 3; ++e) acc[3 * (i + k) + e] += v[e];
    }
  if (NC >= NAB) {
    std::memcpy(c, acc, sizeof(double) * 3 * (size_t)NAB);
    for (int32_t i = NAB; i < NC; ++i) c[3 * i] = c[3 * i + 1] = c[3 * i + 2] = 0.0;
    return 0;
  }
  // Lower the count: three columns of 41 reals after the vectors.
  double* col = utili3 + 3 * 41;
  for (int32_t i = 0; i < NAB; ++i)
    for (int e = 0; e < 3; ++e) col[41 * e + i] = acc[3 * i + e];
  int32_t n = NAB, dim = 3;
  double err;
  // The columns are both input and output here, and the counts passed are local copies, so the
  // caller's are not exposed.
  couir(col, col + 41, col + 82, &dim, &n, &NC, &err);
  for (int32_t i = 0; i < NC; ++i)
    for (int e = 0; e < 3; ++e) c[3 * i + e] = col[41 * e + i];
  return 0;
}

int32_t vouinv(const int32_t* mode, const double* c, const int32_t* nu, const int32_t* nv, const double* s,
               const double* t, double* d) {
  int32_t NU = *nu, NV = *nv, MODE = *mode;
  // utili2 is split into two runs of 21 reals, which sets the limit for both counts.
  if (NU < 1 || NV < 1 || NU > 21 || NV > 21) return 0;
  int32_t nn = NU * NV;
  // memmove lets D overlap C; from here on only D is read.
  std::memmove(d, c, sizeof(double) * 3 * (size_t)nn);
  double* row = utili2;        // gathered row or column
  double* out = utili2 + 21;   // its transform
  double w;
  for (int32_t e = 0; e < 3; ++e) {
    double* blk = d + (int64_t)e * nn;
    // Mode 1 transforms along the second index only, mode 2 along the first only, and any other
    // mode does both with the same S and T.
    if (MODE != 2)
      for (int32_t k = 0; k < NU; ++k) {
        // Entries along the second index lie NU apart, while fosfor wants them adjacent, hence the
        // gathering.
        for (int32_t j = 0; j < NV; ++j) row[j] = blk[k + NU * j];
        fosfor(row, out, &NV, s, t, &w);
        for (int32_t j = 0; j < NV; ++j) blk[k + NU * j] = out[j];
      }
    if (MODE != 1)
      for (int32_t j = 0; j < NV; ++j) {
        fosfor(blk + NU * j, out, &NU, s, t, &w);
        std::memcpy(blk + NU * j, out, sizeof(double) * (size_t)NU);
      }
  }
  return 0;
}

int32_t grands(kov_root_function_x f, const int32_t* n, double* c, const double* t) {
  int32_t N = *n;
  if (N < 1 || N > 21) return 0;
  // The nodes stay in utili2 while f is called, so f must not write to those words.
  double* x = utili2;  // the nodes
  // A single node sits at t[0], which avoids dividing by zero. For N > 1 the two ends must differ,
  // or the nodes coincide.
  double h = N > 1 ? (t[1] - t[0]) / (N - 1) : 0.0;
  for (int32_t i = 0; i < N; ++i) x[i] = t[0] + i * h;
  int32_t bytes = 8 * N;
  const int32_t zero = 0;
  // The terms are added into c further down, so it has to start from zeros; the length is given in
  // bytes.
  crcmac(c, &bytes, &zero);
  double w[22], q[22], tmp[22];
  int32_t nw = 1, nq;
  w[0] = 1.0;
  for (int32_t i = 0; i < N; ++i) {
    // meluns multiplies by (t + s), so the negated node gives the factor (t - x[i]). After N
    // rounds w has N+1 coefficients, at most 22.
    double sft = -x[i];
    meluns(w, &sft, tmp, &nw, &nw);
    std::memcpy(w, tmp, sizeof(double) * (size_t)nw);
  }
  for (int32_t i = 0; i < N; ++i) {
    double r;
    // Dividing out (t - x[i]) leaves a polynomial that vanishes at every other node. Scaled by f /
    // q at x[i], it adds the right value there and disturbs no other node. For nodes 0 and 1, the
    // first q is t - 1, with value -1 at 0.
    dipols(w, q, &nw, &x[i], &r);
    nq = nw - 1;
    double fi = f(&x[i]);
    double qi = cor(q, &nq, &x[i]);
    double k = fi / qi;
    for (int32_t j = 0; j < N; ++j) c[j] += k * q[j];
  }
  return 0;
}

// ------------------------------------------------------------ bracketed root
int32_t coupla(const double* c, const int32_t* n, const double* y, const double* t0, const double* t1,
               const double* f0, const double* f1, const double* eps, int32_t* fail, double* t) {
  // utili2 words 1-4 the bracket (T0, F0, T1, F1), word 5 the residual, word 6 the step count.
  double* b = utili2;
  // f0 and f1 must be residuals, polynomial minus y, with opposite signs for the ends to enclose a
  // root.
  b[0] = *t0;
  b[1] = *f0;
  b[2] = *t1;
  b[3] = *f1;
  *fail = 0;
  int32_t count = 0;
  // Without any evaluation the answer is the bracket end of smaller residual.
  bool low = std::fabs(b[1]) <= std::fabs(b[3]);
  double tt = low ? b[0] : b[2];
  double v = low ? b[1] : b[3];
  while (std::fabs(b[3] - b[1]) > 1e-15 && count <= 50) {
    // Zero of the chord through the bracket ends: (0, -1) and (1, 3) give 0.25. The loop condition
    // keeps the divisor away from zero.
    tt = (b[3] * b[0] - b[1] * b[2]) / (b[3] - b[1]);
    for (;;) {
      // This leaves only the inner loop; count is then 51, which ends the outer one too.
      if (++count > 50) break;
      v = cor(c, n, &tt) - *y;
      b[4] = v;
      if (std::fabs(v) <= 1e-15) {
        utili2[5] = count;
        *t = tt;
        return 0;
      }
      // The new point replaces the end whose residual has the same sign, so a sign change stays
      // enclosed.
      if (v * b[1] >= 0) {
        b[0] = tt;
        b[1] = v;
      } else {
        b[2] = tt;
        b[3] = v;
      }
      double dd = deriv(c, n, &tt);
      // Too flat for a Newton step, so a new chord is taken from the narrowed bracket.
      if (std::fabs(dd) < 1e-15) break;
      tt = tt - v / dd;
      // The product is positive only outside the bracket; such a Newton step is dropped for a
      // chord step.
      if ((tt - b[0]) * (tt - b[2]) > 0) break;
    }
  }
  // The 1e-15 target was not met, so the last residual computed is judged against eps instead.
  b[4] = v;
  utili2[5] = count;
  *fail = std::fabs(v) > *eps ? 1 : 0;
  *t = tt;
  return 0;
}
