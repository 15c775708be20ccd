// Polynomial approximations on [-1, 1] of reciprocals, square roots, vector
// lengths and unit vectors: Chebyshev truncation with imposed end values, a
// least-squares reciprocal and Heron's iteration for the square root.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "kov/lxsyscomd.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"
#include "polyinternal.h"

using ld = long double;

namespace {
// Sizes the local arrays: the product of two 21-coefficient polynomials has 21 + 21 - 1 = 41
// coefficients, hence kMax2.
constexpr int32_t kMax = 21;   // coefficients of a polynomial
constexpr int32_t kMax2 = 41;  // of the square of one
const double kEnds[2] = {-1.0, 1.0};

// utili2: the component being rooted from word 301, its count as integer 517.
constexpr int kHeldWord = 301, kHeldCountInt = 517;
}  // namespace

// Shortens or pads each of the M columns of A to NB coefficients, stored in B with stride LDB.
// When the count changes and NOEND is false, it adds a straight line so that the values at X(1)
// and X(2) become E(j) and E(j+3). A is overwritten when terms are cut. ERR is the root of the
// summed squares of the component errors, so errors 3 and 4 give 5.
int32_t reves(double* a, double* b, const int32_t* na, const int32_t* nb, const int32_t* m, const int32_t* ldb,
              double* err, const double* e, const double* x, const int32_t* noend) {
  int32_t NA = *na, NB = *nb, M = *m, LDB = *ldb;
  *err = 0.0;
  if (NB <= 0 || NA < 1 || NA > kMax2 || M < 1 || M > 3) return 0;
  ld errs[3] = {0, 0, 0};
  // Fewer coefficients than asked for: the Chebyshev terms above NA are
  // zero, so the polynomial is kept whole; its ends are still corrected
  // whenever the counts differ.
  bool cut = NA > NB, differ = NA != NB;
  for (int32_t j = 0; j < M; ++j) {
    double* col = a + (int64_t)j * NA;
    if (cut) {
      double w[kMax2];
      cherus(col, w, &NA);
      // A Chebyshev polynomial stays within [-1, 1] on this interval, so the absolute dropped
      // coefficients sum to a bound on the truncation error.
      for (int32_t i = NB; i < NA; ++i) errs[j] += std::fabs(w[i]);
      charus(col, w, &NB);
    }
    for (int32_t i = 0; i < NB; ++i) b[(int64_t)i * LDB + j] = i < NA ? col[i] : 0.0;
  }
  if (differ && !kov::is_true(*noend)) {
    const int32_t zero = 0, one = 1;
    for (int32_t j = 0; j < M; ++j) {
      double v1, v2;
      ygones(b + j, &v1, &NB, &x[0], &zero, &one, &LDB);
      ygones(b + j, &v2, &NB, &x[1], &zero, &one, &LDB);
      double d1 = e[j] - v1, d2 = e[j + 3] - v2;
      // The line (d1 + d2)/2 + x (d2 - d1)/2 equals d1 at -1 and d2 at 1: gaps 0.1 and 0.3 add 0.2
      // + 0.1 x. This relies on X being -1 and 1. With one coefficient only the mean gap can be
      // added.
      b[j] += (d1 + d2) / 2;
      if (NB >= 2) b[(int64_t)LDB + j] += (d2 - d1) / 2;
      errs[j] += std::max(std::fabs(d1), std::fabs(d2));
    }
  }
  ld s = 0;
  for (int32_t j = 0; j < M; ++j) s += errs[j] * errs[j];
  *err = (double)std::sqrt(s);
  return 0;
}

// Replaces A by the N coefficients of Q that make Q A closest to 1, by least squares on K
// Chebyshev coefficients. With N = K = 1 and A = 2 the normal matrix is 4, the right-hand side 2
// and Q = 0.5. OK is written only on failure, so the caller must set it beforehand.
int32_t pives(double* mat, double* g, double* a, const int32_t* n, const int32_t* k, int32_t* ok) {
  int32_t N = *n, K = *k;
  if (N < 1 || N > kMax || K < 1 || K > kMax2) {
    *ok = 0;
    return 0;
  }
  // mat: the N by K Chebyshev coefficients of x**(i-1) A(x) (row i), then the
  // N by N normal matrix; g the right-hand side.
  double* nm = mat + (int64_t)N * K;
  for (int32_t i = 0; i < N; ++i) {
    double prod[kMax2 + kMax] = {}, ch[kMax2 + kMax];
    // Shifting the coefficients up by i places multiplies A by x**i.
    for (int32_t p = 0; p < N; ++p) prod[i + p] = a[p];
    int32_t len = std::max(N + i, K);
    if (len > kMax2) len = kMax2;
    cherus(prod, ch, &len);
    for (int32_t c = 0; c < K; ++c) mat[(int64_t)c * N + i] = c < len ? ch[c] : 0.0;
  }
  for (int32_t p = 0; p < N; ++p) {
    for (int32_t q = 0; q < N; ++q) {
      ld s = 0;
      for (int32_t c = 0; c < K; ++c) s += (ld)mat[(int64_t)c * N + p] * mat[(int64_t)c * N + q];
      nm[(int64_t)q * N + p] = (double)s;
    }
    // The target 1 is the first Chebyshev polynomial alone, so the right-hand side reduces to the
    // first column of the matrix.
    g[p] = mat[p];  // the column of the constant term
  }
  int32_t ierr = 0;
  dslin(nm, g, &N, &ierr);
  if (ierr != 0) {
    *ok = 0;
    return 0;
  }
  std::memcpy(a, g, sizeof(double) * (size_t)N);
  return 0;
}

// Fits the reciprocal of each component with 21 coefficients through pives, then lets reves bring
// it to NR. M returns as 0 on failure, and R is written only once all components have succeeded.
int32_t piver(const double* a, double* r, const int32_t* na, const int32_t* nr, int32_t* m, const int32_t* ld_,
              double* err) {
  int32_t M = *m, NA = *na, LD = *ld_;
  *m = 0;
  *err = 0.0;
  if (M < 1 || M > 3 || NA < 1 || NA > kMax) return 0;
  // Room for the 21 x 41 coefficients (861), the normal matrix (441) and the right-hand side (21),
  // 1323 in all, then 21 reals per component. The offsets of g and q below depend on this layout.
  int32_t handle = 0, index = 0, count = kMax * M + 1323;
  const int32_t type = 3;
  if (altes(dynar, &type, &count, &index, &handle) != 0) {
    detes(&handle);
    return 0;
  }
  double* w = kov::legacy_elem(reinterpret_cast<double*>(dynar), index);
  double* mat = w;
  double* g = w + 1302;
  double* q = w + 1323;
  double e[6] = {};
  const int32_t zero = 0, one = 1, n21 = kMax, k41 = kMax2;
  bool good = true;
  for (int32_t j = 0; j < M && good; ++j) {
    for (int k = 0; k < 2; ++k) {
      double v;
      ygones(a + j, &v, &NA, &kEnds[k], &zero, &one, &LD);
      if (v == 0.0) good = false;  // no reciprocal at that end
      e[j + 3 * k] = 1.0 / v;
    }
    double* qj = q + (int64_t)kMax * j;
    // Padding with zeros to 21 lets pives seek a reciprocal longer than the input polynomial.
    std::fill(qj, qj + kMax, 0.0);
    for (int32_t i = 0; i < NA; ++i) qj[i] = a[(int64_t)i * LD + j];
    int32_t ok = 1;
    pives(mat, g, qj, &n21, &k41, &ok);
    if (ok == 0) good = false;
  }
  if (good) {
    const int32_t no = kov::kFalse;
    // The exact end reciprocals are imposed only if NR differs from 21, since reves corrects
    // nothing when the counts match.
    reves(q, r, &n21, nr, &M, &LD, err, e, kEnds, &no);
    *m = M;
  }
  detes(&handle);
  return 0;
}

// As a callback it receives only the abscissa, so the polynomial must already be in utili2, where
// picar puts it. That shared storage makes picar non-reentrant.
double picor(const double* x) {
  int32_t n = kov::word(utili2, kHeldCountInt);
  return std::sqrt(cor(utili2 + (kHeldWord - 1), &n, x));
}

namespace {
// Chebyshev residual sum |R**2 - A|.
double residual(const double* rr, const double* a, int32_t na) {
  double sq[kMax2], ch[kMax2];
  int32_t n21 = kMax, nsq, n41 = kMax2;
  mulets(rr, rr, sq, &n21, &n21, &nsq);
  for (int32_t i = 0; i < na; ++i) sq[i] -= a[i];
  cherus(sq, ch, &n41);
  ld s = 0;
  for (int32_t i = 0; i < kMax2; ++i) s += std::fabs(ch[i]);
  return (double)s;
}
}  // namespace

// Roots each component separately: grands supplies a first polynomial from picor, then Heron steps
// R := (R + A/R)/2 refine it in 21 coefficients. M becomes 0 if a reciprocal fails or 20 steps do
// not settle, and components already finished stay written in R.
int32_t picar(const double* a, double* r, const int32_t* na, const int32_t* nr, int32_t* m, const int32_t* ld_,
              double* err) {
  int32_t M = *m, NA = *na, LD = *ld_;
  *err = 0.0;
  if (M < 1 || M > 3 || NA < 1 || NA > kMax) {
    *m = 0;
    return 0;
  }
  double* held = utili2 + (kHeldWord - 1);
  ld sum = 0;
  const double tol = 0.5 * kov_comd_tolerance(2);
  const int32_t one = 1, n21 = kMax, yes = kov::kTrue, no = kov::kFalse;
  for (int32_t j = 0; j < M; ++j) {
    for (int32_t i = 0; i < NA; ++i) held[i] = a[(int64_t)i * LD + j];
    kov::set_word(utili2, kHeldCountInt, NA);
    double aj[kMax];
    std::memcpy(aj, held, sizeof(double) * (size_t)NA);
    double rold[kMax] = {}, rnew[kMax], kept[kMax];
    // The starting polynomial has 1 to 16 coefficients; the rest of rold stays zero because the
    // iteration works on all 21.
    int32_t n0 = std::max(1, std::min(*nr, 16));
    grands(picor, &n0, rold, kEnds);
    double e[6] = {};
    e[0] = picor(&kEnds[0]);
    e[3] = picor(&kEnds[1]);
    double rprev = 1e15, res = 0;
    bool done = false;
    for (int step = 1; step <= 20 && !done; ++step) {
      double inv[kMax], prod[kMax2], tr[kMax], er;
      int32_t m1 = 1, np;
      piver(rold, inv, &n21, &n21, &m1, &one, &er);
      if (m1 == 0) {
        *m = 0;
        return 0;
      }
      mulets(aj, inv, prod, &NA, &n21, &np);
      // The product A/R has NA + 20 coefficients and is cut back to 21. End values are left alone
      // here and imposed only on the final root.
      reves(prod, tr, &np, &n21, &one, &one, &er, e, kEnds, &yes);
      for (int32_t i = 0; i < kMax; ++i) rnew[i] = (rold[i] + tr[i]) / 2;
      double rr = residual(rnew, aj, NA);
      // Stops on a small residual or on one that moved by less than 5 %: after 1e-6, a value of
      // 9.7e-7 ends the loop. The initial rprev of 1e15 keeps this second test from firing on an
      // ordinary first step.
      if (rr < tol || std::fabs(rr - rprev) < 0.05 * rprev) {
        std::memcpy(kept, rnew, sizeof kept);
        res = rr;
        done = true;
      } else if (rr >= rprev) {
        // The previous root is kept; the error counts the last residual,
        // that of the step refused.
        std::memcpy(kept, rold, sizeof kept);
        res = rr;
        done = true;
      } else {
        rprev = rr;
        std::memcpy(rold, rnew, sizeof rold);
      }
    }
    if (!done) {
      *m = 0;
      return 0;
    }
    double et;
    reves(kept, r + j, &n21, nr, &one, ld_, &et, e, kEnds, &no);
    // The component's error adds the loss from the final reduction to the residual left by the
    // iteration.
    ld ej = (ld)et + res;
    sum += ej * ej;
  }
  *err = (double)std::sqrt(sum);
  return 0;
}

namespace {
// Common body of notais (s not null) and notair.
void speed_body(double* v, int32_t n, int32_t* mp, int32_t ld_, double* s, double* err) {
  int32_t M = *mp;
  *err = 0.0;
  if (n < 1 || n > kMax || M < 1 || M > 3) {
    *mp = 0;
    return;
  }
  const int32_t zero = 0, one = 1, n21 = kMax, yes = kov::kTrue, no = kov::kFalse;
  const double t0 = 0.0, t1 = 1.0;
  double v0[3], v1[3];
  ygones(v, v0, &n, &t0, &zero, &M, &ld_);
  ygones(v, v1, &n, &t1, &zero, &M, &ld_);
  double l0 = 0, l1 = 0;
  for (int32_t j = 0; j < M; ++j) {
    l0 += v0[j] * v0[j];
    l1 += v1[j] * v1[j];
  }
  // A zero vector at either end has no direction, and its length could not be divided by below.
  if (l0 <= 0 || l1 <= 0) {
    *mp = 0;
    return;
  }
  l0 = std::sqrt(l0);
  l1 = std::sqrt(l1);
  // Components in x of [-1, 1] and the sum of their squares.
  double q[3][kMax], w[kMax2] = {}, w2[kMax2], sc;
  const double half = 0.5, two = 2.0, mone = -1.0;
  int32_t nw = 2 * n - 1;
  for (int32_t j = 0; j < M; ++j) {
    double g[kMax];
    for (int32_t i = 0; i < n; ++i) g[i] = v[(int64_t)i * ld_ + j];
    // Substitutes t = x/2 + 1/2; the later calls with 2 and -1 apply the inverse, x = 2t - 1.
    fosfor(g, q[j], &n, &half, &half, &sc);
    int32_t np;
    mulets(q[j], q[j], w2, &n, &n, &np);
    for (int32_t i = 0; i < nw; ++i) w[i] += w2[i];
  }
  // picar accepts at most 21 coefficients, while the sum of squares has 2n - 1, so n = 12 gives 23
  // and loses two.
  int32_t ns = std::min(nw, kMax), m1 = 1;
  double wt[kMax], len[kMax], er, e[6] = {};
  reves(w, wt, &nw, &ns, &one, &one, &er, e, kEnds, &yes);
  picar(wt, len, &ns, &n21, &m1, &one, &er);
  if (m1 == 0) {
    *mp = 0;
    return;
  }
  if (s) {
    e[0] = l0;
    e[3] = l1;
    double lt[kMax];
    reves(len, lt, &n21, &n, &one, &one, err, e, kEnds, &no);
    fosfor(lt, s, &n, &two, &mone, &sc);
    return;
  }
  double inv[kMax];
  piver(len, inv, &n21, &n21, &m1, &one, &er);
  if (m1 == 0) {
    *mp = 0;
    return;
  }
  ld sum = 0;
  double out[3][kMax];
  for (int32_t j = 0; j < M; ++j) {
    double prod[kMax2], tr[kMax], ej;
    int32_t np;
    mulets(q[j], inv, prod, &n, &n21, &np);
    // Pins the ends to the exact unit vectors, so the reduction to n coefficients does not disturb
    // them.
    e[0] = v0[j] / l0;
    e[3] = v1[j] / l1;
    reves(prod, tr, &np, &n, &one, &one, &ej, e, kEnds, &no);
    fosfor(tr, out[j], &n, &two, &mone, &sc);
    sum += (ld)ej * ej;
  }
  // V is overwritten only after the last failure exit, so a failed call leaves it unchanged.
  for (int32_t j = 0; j < M; ++j)
    for (int32_t i = 0; i < n; ++i) v[(int64_t)i * ld_ + j] = out[j][i];
  *err = (double)std::sqrt(sum);
}
}  // namespace

// S must not be null: a null S selects the unit-vector branch, which writes through the const V.
int32_t notais(const double* v, const int32_t* n, int32_t* m, const int32_t* ld_, double* s, double* err) {
  speed_body(const_cast<double*>(v), *n, m, *ld_, s, err);
  return 0;
}

int32_t notair(double* v, const int32_t* n, int32_t* m, const int32_t* ld_, double* err) {
  speed_body(v, *n, m, *ld_, nullptr, err);
  return 0;
}
