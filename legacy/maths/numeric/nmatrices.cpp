// Dense matrices of at most 20 rows: determinant, inverse, products,
// transposition, square and tridiagonal linear systems. Matrices by columns.
#include "numeric_internal.h"

using namespace kov::num;

namespace {
constexpr int kN = kMaxOrder;
double s_det[kN][kN];            // determinant: working copy, [column][row]
double s_aug[kN + 1][kN];        // linear system: A then b, [column][row]
int32_t s_perm[kN];              // linear system: column permutation
int32_t s_prow[kN], s_pcol[kN];  // inverse: recorded exchanges
double s_gamma[kN];              // tridiagonal: eliminated super-diagonal

double det3(const double* a) {
  auto A = [a](int i, int j) { return a[(j - 1) * 3 + (i - 1)]; };
  return A(1, 1) * (A(2, 2) * A(3, 3) - A(3, 2) * A(2, 3)) - A(1, 2) * (A(2, 1) * A(3, 3) - A(3, 1) * A(2, 3)) +
         A(1, 3) * (A(2, 1) * A(3, 2) - A(3, 1) * A(2, 2));
}
}  // namespace

// From order 4 on, Gaussian elimination with full pivoting on a copy, so a is left unchanged. The
// determinant is the product of the pivots, negated for an odd number of exchanges.
int32_t ynmxmr(const int32_t* n, const double* a, double* det, int32_t* status) {
  *status = 0;
  const int32_t N = *n;
  if (N < 1) return fail_quietly(status, kBadArgument);
  if (N == 1) {
    *det = a[0];
    return 0;
  }
  if (N == 2) {
    *det = a[0] * a[3] - a[2] * a[1];
    return 0;
  }
  if (N == 3) {
    *det = det3(a);
    return 0;
  }
  if (N > kN) return fail_quietly(status, kTooLarge);
  for (int j = 0; j < N; ++j)
    for (int i = 0; i < N; ++i) s_det[j][i] = a[j * N + i];
  double d = 1.0;
  int swaps = 0;
  for (int j = 0; j < N; ++j) {
    // Starting below zero lets an entry win even in a block of zeros. A pivot of exactly 0 then
    // means that the remaining block is zero, and the determinant 0 is a valid result, not a
    // failure.
    double big = -1.0;
    int pr = j, pc = j;
    for (int c = j; c < N; ++c)
      for (int r = j; r < N; ++r)
        if (std::fabs(s_det[c][r]) > big) {
          big = std::fabs(s_det[c][r]);
          pr = r;
          pc = c;
        }
    if (s_det[pc][pr] == 0.0) {
      *det = 0.0;
      return 0;
    }
    if (pc != j) {
      for (int r = 0; r < N; ++r) std::swap(s_det[pc][r], s_det[j][r]);
      ++swaps;
    }
    if (pr != j) {
      for (int c = 0; c < N; ++c) std::swap(s_det[c][pr], s_det[c][j]);
      ++swaps;
    }
    const double p = s_det[j][j];
    for (int s = j + 1; s < N; ++s) {
      const double f = s_det[s][j] / p;
      for (int r = j + 1; r < N; ++r) {
        const double old = s_det[s][r];
        const double v = old - s_det[j][r] * f;
        // A difference below 1e-12 of the old entry is taken as rounding residue and cleared, so
        // that a singular matrix can reach an exact zero pivot: 3 reduced to 4e-16 becomes 0.
        s_det[s][r] = (std::fabs(old) * 1e-12 > std::fabs(v)) ? 0.0 : v;
      }
    }
    d *= p;
  }
  *det = (swaps % 2 != 0) ? -d : d;
  return 0;
}

// Gauss-Jordan inversion in place with full pivoting; b may be the same array as a. A pivot
// failure leaves b partly reduced, so with b == a the input is then lost.
int32_t ynmimr(const int32_t* n, const double* a, double* b, int32_t* status) {
  *status = 0;
  const int32_t N = *n;
  if (N < 1) return fail_quietly(status, kBadArgument);
  if (N > kN) return fail_quietly(status, kTooLarge);
  if (N == 1) {
    if (!(std::fabs(a[0]) >= 1e-15)) return fail_quietly(status, kSingular);
    b[0] = 1.0 / a[0];
    return 0;
  }
  if (N == 2) {
    const double d = a[0] * a[3] - a[2] * a[1];
    if (!(std::fabs(d) >= 1e-30)) return fail_quietly(status, kSingular);
    // Read before b is written, since b and a may be the same array.
    const double a11 = a[0], a21 = a[1], a12 = a[2], a22 = a[3];
    b[0] = a22 / d;
    b[1] = -a21 / d;
    b[2] = -a12 / d;
    b[3] = a11 / d;
    return 0;
  }
  if (b != a) std::memmove(b, a, sizeof(double) * N * N);
  auto B = [b, N](int i, int j) -> double& { return b[j * N + i]; };
  for (int j = 0; j < N; ++j) {
    double big = std::fabs(B(j, j));
    int pr = j, pc = j;
    for (int r = j; r < N; ++r)
      for (int c = j; c < N; ++c)
        if (std::fabs(B(r, c)) > big) {
          big = std::fabs(B(r, c));
          pr = r;
          pc = c;
        }
    if (!(big >= 1e-15)) return fail_quietly(status, kSingular);
    if (pr != j)
      for (int c = 0; c < N; ++c) std::swap(B(pr, c), B(j, c));
    if (pc != j)
      for (int r = 0; r < N; ++r) std::swap(B(r, pc), B(r, j));
    s_prow[j] = pr;
    s_pcol[j] = pc;
    const double p = B(j, j);
    // The order matters: the other rows need the undivided pivot row and the original pivot
    // column, so both are rescaled afterwards and the pivot itself is replaced last.
    for (int r = 0; r < N; ++r) {
      if (r == j) continue;
      const double f = B(r, j) / p;
      for (int c = 0; c < N; ++c)
        if (c != j) B(r, c) -= f * B(j, c);
    }
    for (int c = 0; c < N; ++c)
      if (c != j) B(j, c) /= p;
    for (int r = 0; r < N; ++r)
      if (r != j) B(r, j) = -B(r, j) / p;
    B(j, j) = 1.0 / p;
  }
  // The loop has inverted the matrix with its rows and columns exchanged. In the inverse the roles
  // swap: a row exchange is undone on columns and a column exchange on rows, last exchange first.
  for (int j = N - 1; j >= 0; --j) {
    if (s_prow[j] != j)
      for (int r = 0; r < N; ++r) std::swap(B(r, s_prow[j]), B(r, j));
    if (s_pcol[j] != j)
      for (int c = 0; c < N; ++c) std::swap(B(s_pcol[j], c), B(j, c));
  }
  return 0;
}

// c is written while a and b are still being read, so it must not overlap either of them.
int32_t ynmpmm(const int32_t* m, const int32_t* k, const int32_t* n, const double* a, const double* b, double* c,
               int32_t* status) {
  *status = 0;
  const int64_t M = *m, K = *k, N = *n;
  if (M < 1 || K < 1 || N < 1) return fail_quietly(status, kBadArgument);
  for (int64_t j = 0; j < N; ++j)
    for (int64_t i = 0; i < M; ++i) {
      double s = 0;
      for (int64_t l = 0; l < K; ++l) s += a[l * M + i] * b[j * K + l];
      c[j * M + i] = s;
    }
  return 0;
}

int32_t ynmpmv(const int32_t* m, const int32_t* n, const double* a, const double* x, double* y, int32_t* status) {
  *status = 0;
  const int64_t M = *m, N = *n;
  if (M < 1 || N < 1) return fail_quietly(status, kBadArgument);
  for (int64_t i = 0; i < M; ++i) {
    double s = 0;
    for (int64_t l = 0; l < N; ++l) s += a[l * M + i] * x[l];
    y[i] = s;
  }
  return 0;
}

// b has N rows and must not overlap a. With M = 2 and N = 3 the entry a[1], row 1 of column 0,
// goes to b[3].
int32_t ynmrmm(const int32_t* m, const int32_t* n, const double* a, double* b, int32_t* status) {
  *status = 0;
  const int64_t M = *m, N = *n;
  if (M < 1 || N < 1) return fail_quietly(status, kBadArgument);
  for (int64_t j = 0; j < N; ++j)
    for (int64_t i = 0; i < M; ++i) b[i * N + j] = a[j * M + i];
  return 0;
}

// Gaussian elimination with full pivoting on copies, so a and b are not altered by the reduction
// and x is written only on success.
int32_t ynsega(const int32_t* n, const double* a, const double* b, double* x, int32_t* status) {
  *status = 0;
  const int32_t N = *n;
  if (N < 1) return fail_quietly(status, kBadArgument);
  if (N > kN) return fail_quietly(status, kTooLarge);
  for (int j = 0; j < N; ++j)
    for (int i = 0; i < N; ++i) s_aug[j][i] = a[j * N + i];
  // With b as column N, the row exchanges and eliminations that run to c <= N carry the right-hand
  // side along.
  for (int i = 0; i < N; ++i) s_aug[N][i] = b[i];
  for (int j = 0; j < N; ++j) s_perm[j] = j;
  for (int j = 0; j < N - 1; ++j) {
    double big = 0.0;
    int pr = j, pc = j;
    for (int r = j; r < N; ++r)
      for (int c = j; c < N; ++c)
        if (std::fabs(s_aug[c][r]) > big) {
          big = std::fabs(s_aug[c][r]);
          pr = r;
          pc = c;
        }
    if (!(big > 1e-38)) return fail_quietly(status, kSingular);
    if (pr != j)
      for (int c = 0; c <= N; ++c) std::swap(s_aug[c][pr], s_aug[c][j]);
    if (pc != j) {
      for (int r = 0; r < N; ++r) std::swap(s_aug[pc][r], s_aug[j][r]);
      std::swap(s_perm[pc], s_perm[j]);
    }
    const double p = s_aug[j][j];
    for (int r = j + 1; r < N; ++r) {
      const double f = s_aug[j][r] / p;
      if (f == 0.0) continue;
      for (int c = j; c <= N; ++c) s_aug[c][r] -= f * s_aug[c][j];
    }
  }
  // The elimination loop stops before the last pivot, so it is tested here; for N = 1 this is the
  // only test. The negated form also rejects a NaN.
  if (!(std::fabs(s_aug[N - 1][N - 1]) > 1e-38)) return fail_quietly(status, kSingular);
  // Back substitution into the right-hand side column, then undo the column order.
  for (int i = N - 1; i >= 0; --i) {
    double s = s_aug[N][i];
    for (int c = i + 1; c < N; ++c) s -= s_aug[c][i] * s_aug[N][c];
    s_aug[N][i] = s / s_aug[i][i];
  }
  // s_perm[j] is the original column now at place j, so the value solved there belongs to that
  // unknown.
  for (int j = 0; j < N; ++j) x[s_perm[j]] = s_aug[N][j];
  return 0;
}

// Elimination without row exchanges: in row i, a[i] multiplies x[i - 1] and c[i] multiplies x[i +
// 1], so a[0] is not read. A small beta fails with kSingular even if another row order would work,
// as with d[0] = 0. For d = {2, 2}, a[1] = 1, c[0] = 1, r = {3, 3}: gamma[1] = 0.5, beta = 1.5,
// x[1] = 1, x[0] = 1.5 - 0.5 = 1.
int32_t ynsetr(const int32_t* n, const double* d, const double* a, const double* c, const double* r, double* x,
               int32_t* status) {
  *status = 0;
  const int32_t N = *n;
  if (N < 1) return fail_quietly(status, kBadArgument);
  Scratch<double, kN> gamma(s_gamma);
  if (!gamma.take(N)) return fail_quietly(status, kNoMemory);
  if (!(std::fabs(d[0]) >= 1e-15)) return fail_quietly(status, kSingular);
  double beta = d[0];
  x[0] = r[0] / beta;
  for (int32_t i = 1; i < N; ++i) {
    gamma[i] = c[i - 1] / beta;
    beta = d[i] - a[i] * gamma[i];
    if (!(std::fabs(beta) >= 1e-15)) return fail_quietly(status, kSingular);
    x[i] = (r[i] - a[i] * x[i - 1]) / beta;
  }
  for (int32_t i = N - 2; i >= 0; --i) x[i] -= gamma[i + 1] * x[i + 1];
  return 0;
}
