// Small dense and band linear solvers: Gauss elimination with partial
// pivoting (two variants), the inverse of a matrix column by column, and the
// Cholesky factorisation of a symmetric band matrix with imposed unknowns
// and optional cyclic coupling.
#include <cmath>
#include <cstring>

#include "kov/lxsyscomd.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"

// Solves small linear systems in place and runs a bounded Newton iteration on top of them. dslin
// and lalyr eliminate on column-ordered matrices, destroying the matrix and leaving the solution
// in the right-hand side; invys calls the first once per column and dextes the second once or
// twice per step. For band systems chofac factorises, chocon moves imposed values into the
// right-hand sides, and chores then solves with the factor, so both must precede it.
int32_t dslin(double* a, double* b, const int32_t* n, int32_t* ierr) {
  const int32_t N = *n;
  auto A = [&](int32_t i, int32_t j) -> double& { return a[(int64_t)(j - 1) * N + (i - 1)]; };
  *ierr = 0;
  for (int32_t k = 1; k <= N; ++k) {
    int32_t p = k;
    double amax = std::fabs(A(k, k));
    for (int32_t i = k + 1; i <= N; ++i)
      if (std::fabs(A(i, k)) > amax) {
        amax = std::fabs(A(i, k));
        p = i;
      }
    // The negated test also stops on a pivot that is not a number.
    if (!(amax >= 1e-38)) {
      *ierr = 1;
      return 0;
    }
    double r = 1 / A(p, k);
    for (int32_t j = k; j <= N; ++j) {
      double t = A(p, j);
      A(p, j) = A(k, j);
      A(k, j) = t;
      // The quotient t / amax would reach 1e38 here, so the elimination stops first. At that point
      // a is already partly changed.
      if (amax < 1 && std::fabs(t) >= amax * 1e38) {
        *ierr = 1;
        return 0;
      }
      A(k, j) = r * t;
    }
    // The same range test for the right-hand side, made before the scaling by r.
    if (amax <= 1 && !(std::fabs(b[p - 1]) < amax * 1e38)) {
      *ierr = 1;
      return 0;
    }
    double bp = b[p - 1];
    b[p - 1] = b[k - 1];
    b[k - 1] = r * bp;
    if (k == N) break;
    for (int32_t i = k + 1; i <= N; ++i) {
      double f = A(i, k);
      for (int32_t j = k + 1; j <= N; ++j) A(i, j) -= f * A(k, j);
      b[i - 1] -= f * b[k - 1];
    }
  }
  // Row k was divided by its pivot during elimination, so back substitution needs no division.
  for (int32_t i = N - 1; i >= 1; --i) {
    double s = 0;
    for (int32_t j = N; j >= i + 1; --j) s += A(i, j) * b[j - 1];
    b[i - 1] -= s;
  }
  return 0;
}

int32_t invys(const double* a, double* r, const int32_t* n, int32_t* ierr) {
  const int32_t N = *n;
  // An order below 1 names no matrix: it is refused as a singular one rather
  // than answered as an inverse of which nothing was written.
  if (N < 1) {
    *ierr = 1;
    return 1;
  }
  // One block holds the right-hand side of N values followed by an N x N copy of the matrix.
  int32_t type = 3, count = N + N * N, index = 0, handle = 0;
  // An allocation failure is reported by the return value alone; *ierr is not written on this
  // path.
  if (altes(dynar, &type, &count, &index, &handle) != 0) {
    detes(&handle);
    return 1;
  }
  double* w = kov::legacy_elem(reinterpret_cast<double*>(dynar), index);
  double* mat = w + N;
  for (int32_t j = 0; j < N; ++j) {
    // dslin destroys its matrix, so a fresh copy is needed for each column. Solving for unit
    // vector j gives column j of the inverse.
    std::memcpy(mat, a, (size_t)N * N * sizeof(double));
    for (int32_t i = 0; i < N; ++i) w[i] = (i == j) ? 1.0 : 0.0;
    dslin(mat, w, n, ierr);
    if (*ierr != 0) {
      detes(&handle);
      return 1;
    }
    std::memcpy(r + (int64_t)j * N, w, (size_t)N * sizeof(double));
  }
  detes(&handle);
  return 0;
}

int32_t lalyr(double* a, double* b, const int32_t* n, const int32_t* lda) {
  const int32_t N = *n;
  const int64_t L = *lda;
  auto A = [&](int32_t i, int32_t j) -> double& { return a[(j - 1) * L + (i - 1)]; };
  // Order 2 uses Cramer's rule. For rows (2, 1) and (1, 3) with b = (3, 5), det is 5 and the
  // solution 0.8, 1.4. Both values are formed before b is overwritten.
  if (N == 2) {
    double det = A(1, 1) * A(2, 2) - A(1, 2) * A(2, 1);
    if (det == 0) return kov::kTrue;
    double x1 = (b[0] * A(2, 2) - b[1] * A(1, 2)) / det;
    double x2 = (b[1] * A(1, 1) - b[0] * A(2, 1)) / det;
    b[0] = x1;
    b[1] = x2;
    return kov::kFalse;
  }
  if (N == 1) {
    if (A(1, 1) == 0) return kov::kTrue;
    b[0] /= A(1, 1);
    return kov::kFalse;
  }
  for (int32_t k = 1; k <= N - 1; ++k) {
    int32_t p = k;
    for (int32_t i = k + 1; i <= N; ++i)
      if (std::fabs(A(i, k)) > std::fabs(A(p, k))) p = i;
    double piv = A(p, k);
    // Only an exactly zero pivot counts as singular here; there is no tolerance. By then a and b
    // may already be partly eliminated.
    if (piv == 0) return kov::kTrue;
    double r = 1 / piv;
    A(p, k) = A(k, k);
    A(k, k) = 1;
    for (int32_t j = k + 1; j <= N; ++j) {
      double t = A(p, j);
      A(p, j) = A(k, j);
      A(k, j) = r * t;
    }
    double bp = b[p - 1];
    b[p - 1] = b[k - 1];
    b[k - 1] = r * bp;
    for (int32_t i = k + 1; i <= N; ++i) {
      double f = A(i, k);
      for (int32_t j = k + 1; j <= N; ++j) A(i, j) -= f * A(k, j);
      b[i - 1] -= f * b[k - 1];
    }
  }
  // The loop above stops at N - 1, so the last pivot is tested and divided out separately.
  if (A(N, N) == 0) return kov::kTrue;
  double old = A(N, N);
  A(N, N) = 1;
  b[N - 1] /= old;
  for (int32_t i = N - 1; i >= 1; --i) {
    double s = 0;
    for (int32_t j = N; j >= i + 1; --j) s += A(i, j) * b[j - 1];
    b[i - 1] -= s;
  }
  return kov::kFalse;
}

namespace {
// View of a band matrix with the coupling storage of cyclic systems.
struct Band {
  // Rows of nb values, each starting at the diagonal, fill the first n * nb places. Cyclic systems
  // append nb - 1 coupling values per row.
  double* a;
  int32_t n, nb;
  bool cyclic;
  // Whether U(k, l), k < l, has storage: within the band, or a coupling
  // column of a row that ends before the last band.
  bool reach(int32_t k, int32_t l) const {
    // Expects k <= l; callers ask this before using at(), which does no checking.
    if (l - k < nb) return true;
    return cyclic && k <= n - nb && l >= n - nb + 2;
  }
  double& at(int32_t k, int32_t l) const {
    // With nb = 3, U(2, 4) is a[5].
    if (l - k < nb) return a[(int64_t)(k - 1) * nb + (l - k)];
    // The coupling columns are the last nb - 1. With n = 8 and nb = 3, U(1, 7) is a[24] and U(1,
    // 8) is a[25].
    return a[(int64_t)n * nb + (int64_t)(nb - 1) * (k - 1) + (l - n + nb - 2)];
  }
};
}  // namespace

int32_t chofac(double* a, const int32_t* n, const int32_t* nb, const int32_t* fixed, const int32_t* cyclic,
               const double* eps) {
  const Band U{a, *n, *nb, kov::is_true(*cyclic)};
  const int32_t N = *n;
  // Computes U with U^T U equal to the matrix of the free unknowns. Rows go in ascending order
  // because row j needs the finished rows above it.
  for (int32_t j = 1; j <= N; ++j) {
    // Rows and columns of fixed unknowns are skipped, so their entries keep the original matrix
    // values that chocon reads.
    if (kov::is_true(fixed[j - 1])) continue;
    double d = U.at(j, j);
    for (int32_t k = j - 1; k >= 1; --k)
      if (!kov::is_true(fixed[k - 1]) && U.reach(k, j)) d -= U.at(k, j) * U.at(k, j);
    // A negative or tiny pivot (not positive definite, or rounding) is
    // replaced by EPS, so the factor never holds a value that is not a number.
    double piv = std::sqrt(d);
    // The root of a negative d is not a number and fails this comparison, so it is replaced too.
    if (!(piv >= *eps)) piv = *eps;
    U.at(j, j) = piv;
    for (int32_t l = j + 1; l <= N; ++l) {
      if (kov::is_true(fixed[l - 1]) || !U.reach(j, l)) continue;
      double s = U.at(j, l);
      for (int32_t k = j - 1; k >= 1; --k)
        if (!kov::is_true(fixed[k - 1]) && U.reach(k, j) && U.reach(k, l)) s -= U.at(k, j) * U.at(k, l);
      U.at(j, l) = s / piv;
    }
  }
  return 0;
}

int32_t chocon(const double* a, const int32_t* n, const int32_t* nb, const int32_t* fixed, const int32_t* cyclic,
               const int32_t* nrhs, const int32_t* ldb, double* b) {
  const int32_t N = *n, NB = *nb;
  const bool cyc = kov::is_true(*cyclic);
  auto slot = [&](int32_t row, int32_t s) { return a[(int64_t)(row - 1) * NB + (s - 1)]; };
  for (int32_t r = 0; r < *nrhs; ++r) {
    double* bb = b + (int64_t)r * *ldb;
    // For a fixed unknown, bb holds its imposed value. Its matrix column times that value is
    // subtracted from the free equations, and the value itself stays in place.
    for (int32_t i = 1; i <= N; ++i) {
      if (!kov::is_true(fixed[i - 1])) continue;
      for (int32_t m = 1; m <= NB - 1; ++m) {
        int32_t k = i - m;
        // Neighbours wrap round in a cyclic system: with N = 8, i = 1 and m = 2, k goes from -1 to
        // 7.
        if (cyc && k < 1) k += N;
        // Only the upper half is stored, so the entry of an earlier row k is read from row k, and
        // that of a later row l from row i.
        if (k >= 1 && k <= N && k != i && !kov::is_true(fixed[k - 1])) bb[k - 1] -= slot(k, m + 1) * bb[i - 1];
        int32_t l = i + m;
        if (cyc && l > N) l -= N;
        if (l >= 1 && l <= N && l != i && !kov::is_true(fixed[l - 1])) bb[l - 1] -= slot(i, m + 1) * bb[i - 1];
      }
    }
  }
  return 0;
}

int32_t chores(const double* a, const int32_t* n, const int32_t* nb, const int32_t* fixed, const int32_t* cyclic,
               const int32_t* nrhs, const int32_t* ldb, double* b) {
  // The cast only serves the shared view type; the factor is read and not written here.
  const Band U{const_cast<double*>(a), *n, *nb, kov::is_true(*cyclic)};
  const int32_t N = *n;
  for (int32_t r = 0; r < *nrhs; ++r) {
    double* bb = b + (int64_t)r * *ldb;
    // Forward substitution with U^T, then backward with U. Both overwrite bb in place, and fixed
    // unknowns keep their imposed values.
    for (int32_t j = 1; j <= N; ++j) {
      if (kov::is_true(fixed[j - 1])) continue;
      double s = bb[j - 1];
      for (int32_t k = j - 1; k >= 1; --k)
        if (!kov::is_true(fixed[k - 1]) && U.reach(k, j)) s -= U.at(k, j) * bb[k - 1];
      bb[j - 1] = s / U.at(j, j);
    }
    for (int32_t j = N; j >= 1; --j) {
      if (kov::is_true(fixed[j - 1])) continue;
      double s = bb[j - 1];
      for (int32_t l = j + 1; l <= N; ++l)
        if (!kov::is_true(fixed[l - 1]) && U.reach(j, l)) s -= U.at(j, l) * bb[l - 1];
      bb[j - 1] = s / U.at(j, j);
    }
  }
  return 0;
}

// Bounded Newton iteration. Its work area is the shared block utili5, read as
// 8-byte words (1-based): M (10 x 10) 1-100, G 101-110, D 111-120, E 121-140,
// Y 141-150, H from 151, the saved H from 251, the current and previous
// points 351-360 and 361-370, and ten 4-byte clamp counters from word 371.
namespace {
double* w5(int word) { return &utili5[word - 1]; }
int32_t counter(int i) { return kov::load<int32_t>(utili5, 370 * 8 + 4 * (size_t)i); }
void set_counter(int i, int32_t v) { kov::store<int32_t>(utili5, 370 * 8 + 4 * (size_t)i, v); }
}  // namespace

int32_t dextes(kov_dextes_function fcn, double* x, const double* xmin, const double* xmax, const int32_t* n,
               const int32_t* mode, const double* eps, int32_t* ier) {
  const int32_t N = *n, MODE = *mode;
  const bool with_e = std::abs(MODE) != 2;
  // *ier is also an input: a nonzero value lets the matrix be saved and reused. It must be read
  // before it is cleared.
  const int32_t reset = *ier;
  *ier = 0;
  // The work area holds at most 10 variables.
  if (N < 1 || N > 10) {
    *ier = 1;
    return 0;
  }
  double *M = w5(1), *G = w5(101), *D = w5(111), *E = w5(121), *Y = w5(141), *H = w5(151), *Hs = w5(251);
  double *cur = w5(351), *prev = w5(361);
  int32_t flag = 1;
  std::memcpy(cur, x, (size_t)N * sizeof(double));
  for (int i = 0; i < 10; ++i) set_counter(i, 0);
  const int32_t ten = 10;
  double delta[10];
  // Each pass evaluates at cur, tests convergence, solves for the step delta, damps it if it turns
  // back, and clamps it to the bounds.
  for (int32_t t = 0;; ++t) {
    if (with_e) {
      // The mode decides which signature fcn really has: without E when its absolute value is 2,
      // with E otherwise.
      reinterpret_cast<kov_dextes_function_e>(fcn)(cur, G, D, H, E, n, &flag);
    } else {
      reinterpret_cast<kov_dextes_function_2>(fcn)(cur, G, D, H, n, &flag);
    }
    double s = 0;
    bool bad = false;
    for (int32_t i = 0; i < N; ++i) {
      // Each D must be positive as it divides below; the negated test also refuses values that are
      // not numbers.
      if (!(D[i] > 0)) bad = true;
      else s += G[i] * G[i] / D[i];
    }
    if (bad) {
      *ier = 1;
      break;
    }
    // Tested before stepping, so on success x is the very point that was last evaluated.
    if (s < *eps) break;
    // lalyr destroys H, so when flag is 0 the saved copy has to be restored before the solve.
    if (flag == 0) {
      std::memcpy(H, Hs, (size_t)N * N * sizeof(double));
    } else {
      if (MODE >= 0)
        for (int32_t j = 0; j < N; ++j)
          for (int32_t i = j + 1; i < N; ++i) H[(size_t)j * N + i] = H[(size_t)i * N + j];
      if (reset != 0) {
        flag = 0;
        std::memcpy(Hs, H, (size_t)N * N * sizeof(double));
      }
    }
    std::memcpy(delta, G, (size_t)N * sizeof(double));
    bool singular;
    if (!with_e) {
      singular = kov::is_true(lalyr(H, delta, n, n));
    } else {
      // H is used up by the first solve, so M keeps a copy with column stride 10 for the second
      // one.
      for (int32_t j = 0; j < N; ++j)
        for (int32_t i = 0; i < N; ++i) M[j * 10 + i] = H[(size_t)j * N + i];
      std::memcpy(Y, G, (size_t)N * sizeof(double));
      singular = kov::is_true(lalyr(H, Y, n, n));
      if (!singular) {
        auto m = [&](int32_t i, int32_t j) -> double& { return M[(j - 1) * 10 + (i - 1)]; };
        // The plain step Y scales E into corrections on the diagonal and its cyclic neighbours.
        // For N = 3, row 3 takes Y[0] because the index wraps.
        m(1, 1) -= (N == 1 ? Y[0] : Y[1]) * E[0];
        m(1, N) -= 0.5 * Y[N - 1] * E[N - 1];
        for (int32_t i = 2; i <= N; ++i) {
          m(i, i) -= Y[i % N] * E[i - 1];
          m(i, i - 1) -= 0.5 * Y[i - 2] * E[i - 2];
        }
        singular = kov::is_true(lalyr(M, delta, n, &ten));
      }
    }
    // A singular Newton matrix gives no step: the iteration fails there.
    if (singular) {
      *ier = 1;
      break;
    }
    double next[10];
    bool done_step = false;
    // On every second pass the new step is compared with the last move. A positive vd means the
    // step would go back, so it is shortened.
    if (t % 2 == 1) {
      double vd = 0, vv = 0;
      for (int32_t i = 0; i < N; ++i) {
        const double v = cur[i] - prev[i];
        vd += v * delta[i];
        vv += v * v;
      }
      if (vd > 0) {
        // In one dimension, with prev 0 and cur 1, delta 2 gives the midpoint 0.5 and delta 0.5
        // gives 0.75.
        for (int32_t i = 0; i < N; ++i) next[i] = (vv <= vd) ? 0.5 * (cur[i] + prev[i]) : cur[i] - 0.5 * delta[i];
        done_step = true;
      }
    }
    if (!done_step)
      for (int32_t i = 0; i < N; ++i) next[i] = cur[i] - delta[i];
    bool stuck = false;
    for (int32_t i = 0; i < N; ++i) {
      bool clamped = false;
      if (next[i] < xmin[i]) {
        next[i] = xmin[i];
        clamped = true;
      } else if (next[i] > xmax[i]) {
        next[i] = xmax[i];
        clamped = true;
      }
      if (clamped) {
        set_counter(i, counter(i) + 1);
        // The counter measures consecutive clamps of one variable; the fourth in a row ends the
        // iteration, and an unclamped step resets it.
        if (counter(i) >= 4) stuck = true;
      } else {
        set_counter(i, 0);
      }
    }
    // prev must take the old point before cur is replaced, or the next comparison of moves would
    // see no move.
    std::memcpy(prev, cur, (size_t)N * sizeof(double));
    std::memcpy(cur, next, (size_t)N * sizeof(double));
    // At most 21 steps are taken. On this exit the last point is kept although fcn was not called
    // there.
    if (stuck || t + 1 >= 21) {
      *ier = 1;
      break;
    }
  }
  // Failures inside the loop also store the latest point in x; a refused N leaves x untouched.
  std::memcpy(x, cur, (size_t)N * sizeof(double));
  return 0;
}
