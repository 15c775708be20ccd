// Polynomial least-squares fit of several coordinates at once, with the
// work table it keeps from one call to the next.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <vector>

#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"
#include "kovsweepfit.h"

namespace {

constexpr int32_t kReals = 3;  // work-table type of 8-byte reals
// Smoothing weights below this leave the end-slope terms out of the normal equations.
constexpr double kSmoothFloor = 1e-12;

// The fit work-table state: handle, length and index of the fit table
// (words 1 to 3) and of the smoothing table (words 4 to 6).
int32_t g_state[12] = {0};

double* table_at(int32_t index) { return kov::legacy_elem(reinterpret_cast<double*>(dynar), index); }

// A zero handle means no table. All three words are cleared so that take_fit_table cannot reuse a
// stale length or index.
void free_fit_table() {
  if (g_state[0] != 0) detes(&g_state[0]);
  g_state[0] = g_state[1] = g_state[2] = 0;
}

// A fit table of at least `count` reals: the cached one when long enough,
// else the cached one enlarged (or a new one). False when refused.
bool take_fit_table(int32_t count) {
  if (g_state[0] != 0 && g_state[1] >= count) return true;
  // altes works on local copies, so a refusal leaves the cached table's description in g_state
  // unchanged.
  int32_t index = g_state[2], handle = g_state[0];
  const int32_t type = kReals;
  if (altes(dynar, &type, &count, &index, &handle) != 0) return false;
  g_state[0] = handle;
  g_state[1] = count;
  g_state[2] = index;
  return true;
}

// Solves A x = b on a copy of the NC x NC matrix A; false when singular.
bool solve_copy(const double* a, double* b, int32_t nc) {
  // The solver gets a copy because casac uses the same A again for the next right-hand side; b is
  // overwritten with the solution.
  std::vector<double> copy(a, a + static_cast<size_t>(nc) * nc);
  int32_t ierr = 0;
  dslin(copy.data(), b, &nc, &ierr);
  return ierr == 0;
}

}  // namespace

// Saves all 12 state words, so the buffer must hold that many. Handles and indexes are copied, not
// the contents of the tables; aloliw puts them back.
int32_t alolir(int32_t* state) {
  std::memcpy(state, g_state, sizeof g_state);
  return 0;
}

int32_t aloliw(const int32_t* state) {
  std::memcpy(g_state, state, sizeof g_state);
  return 0;
}

// Weighted least squares through the normal equations. Arrays are stored by columns: A and B take
// k * k reals each, P takes n * (2k - 1), and C needs ldc >= k. The return value is 0 in every
// case; the outcome is in status, 54 meaning a singular matrix.
int32_t casac(const double* smooth, const double* t, const double* w, const double* v, const int32_t* np,
              const int32_t* ldv, const int32_t* ndim, const int32_t* nc, const int32_t* ldc, double* a, double* b,
              double* p, double* c, int32_t* status) {
  *status = 0;
  // No coefficient asked for: nothing to solve, and no table may be sized by
  // a count below 1.
  if (*nc < 1) {
    *status = 65;
    return 0;
  }
  const int32_t n = *np, k = *nc, cols = 2 * k - 1;
  const std::ptrdiff_t lv = *ldv, lc = *ldc;
  auto P = [&](int32_t i, int32_t col) -> double& { return p[(col - 1) * static_cast<std::ptrdiff_t>(n) + (i - 1)]; };
  auto A = [&](int32_t r, int32_t col) -> double& { return a[(col - 1) * static_cast<std::ptrdiff_t>(k) + (r - 1)]; };
  auto V = [&](int32_t i, int32_t d) { return v[(d - 1) * lv + (i - 1)]; };
  auto C = [&](int32_t r, int32_t d) -> double& { return c[(d - 1) * lc + (r - 1)]; };
  // Weights times the powers of the parameter.
  for (int32_t i = 1; i <= n; ++i) {
    // Column col holds w * t^(col - 1). The normal matrix needs powers up to 2k - 2, hence 2k - 1
    // columns: five for k = 3.
    P(i, 1) = w[i - 1];
    for (int32_t col = 2; col <= cols; ++col) P(i, col) = P(i, col - 1) * t[i - 1];
  }
  // The normal matrix is the Hankel matrix of the moments.
  std::vector<double> moment(static_cast<size_t>(cols) + 1, 0.0);
  for (int32_t col = 1; col <= cols; ++col)
    for (int32_t i = 1; i <= n; ++i) moment[col] += P(i, col);
  // Entry (r, col) sums w * t^(r + col - 2), so it depends on r + col alone: (2, 3) and (3, 2)
  // both take moment[4], the sum of w * t^3.
  for (int32_t r = 1; r <= k; ++r)
    for (int32_t col = 1; col <= k; ++col) A(r, col) = moment[r + col - 1];
  // The slope terms pull the end derivatives towards the first and last chords. They take the
  // derivative at 0 as c2 and at 1 as the sum of (r - 1) * c_r, so they suit parameters running
  // from 0 to 1, as sacco builds them.
  const bool slopes = *smooth >= kSmoothFloor && n >= 2;
  const double h0 = slopes ? t[1] - t[0] : 0.0, h1 = slopes ? t[n - 1] - t[n - 2] : 0.0;
  if (slopes && k >= 2) {
    A(2, 2) += *smooth * h0 * h0;
    for (int32_t r = 2; r <= k; ++r)
      for (int32_t col = 2; col <= k; ++col) A(r, col) += *smooth * h1 * h1 * (r - 1) * (col - 1);
  }
  // Right-hand sides, written into C.
  for (int32_t d = 1; d <= *ndim; ++d) {
    for (int32_t r = 1; r <= k; ++r) {
      double s = 0.0;
      // P already carries the weights, so V enters unweighted.
      for (int32_t i = 1; i <= n; ++i) s += V(i, d) * P(i, r);
      C(r, d) = s;
    }
    if (slopes && k >= 2) {
      C(2, d) += *smooth * h0 * (V(2, d) - V(1, d));
      for (int32_t r = 2; r <= k; ++r) C(r, d) += *smooth * h1 * (V(n, d) - V(n - 1, d)) * (r - 1);
    }
  }
  // Inverting costs k solves instead of ndim. If it fails, control falls through to the solves per
  // coordinate, which report the singular matrix.
  if (*ndim > k) {
    // More coordinates than coefficients: invert A once into B.
    bool inverted = true;
    std::vector<double> column(static_cast<size_t>(k));
    for (int32_t j = 1; j <= k && inverted; ++j) {
      std::fill(column.begin(), column.end(), 0.0);
      column[j - 1] = 1.0;
      inverted = solve_copy(a, column.data(), k);
      std::copy(column.begin(), column.end(), b + (j - 1) * static_cast<std::ptrdiff_t>(k));
    }
    if (inverted) {
      std::vector<double> rhs(static_cast<size_t>(k));
      const int32_t stride = k, one = 1;
      for (int32_t d = 1; d <= *ndim; ++d) {
        for (int32_t r = 1; r <= k; ++r) rhs[r - 1] = C(r, d);
        // Row r of the inverse starts at b + (r - 1) with stride k, as B is stored by columns. The
        // right-hand side was copied to rhs first because C is overwritten here.
        for (int32_t r = 1; r <= k; ++r) C(r, d) = tamul(b + (r - 1), &stride, rhs.data(), &one, &stride);
      }
      return 0;
    }
  }
  for (int32_t d = 1; d <= *ndim; ++d) {
    if (!solve_copy(a, &C(1, d), k)) {
      *status = 54;
      return 0;
    }
  }
  return 0;
}

// Checks the sizes, handles one and two points directly and passes the rest to casac. nc is also
// an output: the count of coefficients actually used. A successful call keeps the work table for
// the next one; any non-zero status releases it.
int32_t cocas(const double* smooth, const double* t, const double* w, const double* v, const int32_t* np,
              const int32_t* ldv, const int32_t* ndim, int32_t* nc, const int32_t* ldc, double* c, int32_t* status) {
  const std::ptrdiff_t lv = *ldv, lc = *ldc;
  if (*ndim < 1) {
    *status = 23;
  } else if (*ldc < *nc) {
    *status = 66;
  } else {
    *status = 0;
    if (*np < 1) {
      *status = 79;
    } else if (*np == 1) {
      for (int32_t d = 0; d < *ndim; ++d) c[d * lc] = v[d * lv];
      *nc = 1;
    } else if (*np == 2) {
      // The straight line through both points; nothing when they share
      // their parameter.
      if (t[1] != t[0]) {
        // For points (1, 5) and (3, 9), f = 0.5 gives the coefficients 0.5 * (15 - 9) = 3 and 0.5
        // * 4 = 2, that is 3 + 2t.
        const double f = 1.0 / (t[1] - t[0]);
        for (int32_t d = 0; d < *ndim; ++d) {
          const double v1 = v[d * lv], v2 = v[d * lv + 1];
          c[d * lc] = f * (t[1] * v1 - t[0] * v2);
          c[d * lc + 1] = f * (v2 - v1);
        }
        *nc = 2;
      }
    } else {
      *nc = std::min(*nc, *np);
      // nc has just been limited to the point count, since more unknowns than points would make
      // the unsmoothed normal matrix singular.
      if (*nc < 1) {
        *status = 65;
      } else {
        *status = 36;
        const int32_t k = *nc;
        // Room for A, B and P in that order: k = 4 with 10 points needs 32 + 70 = 102 reals.
        // Status 36 stands if the table is refused; casac resets it otherwise.
        const int32_t need = 2 * k * k + *np * (2 * k - 1);
        if (take_fit_table(need)) {
          double* a = table_at(g_state[2]);
          casac(smooth, t, w, v, np, ldv, ndim, nc, ldc, a, a + k * k, a + 2 * k * k, c, status);
        }
      }
    }
  }
  if (*status != 0) free_fit_table();
  return 0;
}

namespace {

void free_smoothing_table() {
  if (g_state[3] != 0) detes(&g_state[3]);
  g_state[3] = g_state[4] = g_state[5] = 0;
}

// Works as take_fit_table does, on words 4 to 6. The tables are separate because cosac keeps its
// parameters and weights here while cocas uses the other.
bool take_smoothing_table(int32_t count) {
  if (g_state[3] != 0 && g_state[4] >= count) return true;
  int32_t index = g_state[5], handle = g_state[3];
  const int32_t type = kReals;
  if (altes(dynar, &type, &count, &index, &handle) != 0) return false;
  g_state[3] = handle;
  g_state[4] = count;
  g_state[5] = index;
  return true;
}

}  // namespace

// Mode 0 builds the starting parameters and unit weights, returning 2 when all points coincide.
// Other modes measure the fit: 2 means within the incoming e, 1 a point too far off, 0 not yet
// good enough. e goes in as the tolerance and comes out as the deviation, a plain distance when
// interpolating but a squared one when smoothing.
int32_t sacco(const int32_t* mode, double* t, double* u, const double* p, const int32_t* np, const int32_t* ld,
              const int32_t* ncomp, const int32_t* nc, const int32_t* ldc, const double* c, double* e, double* r,
              double* d, int32_t* iw) {
  const int32_t n = *np, m = *ncomp, k = *nc;
  const std::ptrdiff_t lp = *ld, lc = *ldc;
  auto P = [&](int32_t i, int32_t comp) { return p[comp * lp + (i - 1)]; };
  if (*mode == 0) {
    // Chord-length parameters.
    t[0] = 0.0;
    for (int32_t i = 1; i <= n; ++i) u[i - 1] = 1.0;
    for (int32_t i = 2; i <= n; ++i) {
      double s = 0.0;
      for (int32_t comp = 0; comp < m; ++comp) {
        const double q = P(i, comp) - P(i - 1, comp);
        s += q * q;
      }
      // Running chord length, scaled to 0..1 below: chords of 3 and 1 give 0, 0.75 and 1.
      t[i - 1] = t[i - 2] + std::sqrt(s);
    }
    const double total = t[n - 1];
    if (total == 0.0) return 2;
    for (int32_t i = 1; i <= n; ++i) t[i - 1] /= total;
    t[n - 1] = 1.0;
    return 0;
  }
  if (k >= n) {
    // Interpolation: only the deviation is measured.
    double worst = -1.0;
    for (int32_t i = 1; i <= n; ++i)
      for (int32_t comp = 0; comp < m; ++comp) {
        const double dev = std::fabs(P(i, comp) - cor(c + comp * lc, nc, &t[i - 1]));
        if (dev > worst) {
          worst = dev;
          *iw = i;
        }
      }
    const double incoming = *e;
    *e = worst;
    return worst <= incoming ? 2 : 0;
  }
  const double incoming = *e;
  // The floor keeps the cut-off at 1e-10 or more even for a zero tolerance.
  const double limit = std::max(incoming, 1e-12) * 100.0;
  double largest = -1.0;
  for (int32_t i = 1; i <= n; ++i) {
    double dev = 0.0;
    // Two correction steps per point, each shifting its parameter along the curve according to the
    // residual's component on the tangent.
    for (int step = 0; step < 2; ++step) {
      double num = 0.0, den = 0.0;
      for (int32_t comp = 0; comp < m; ++comp) {
        const double* cc = c + comp * lc;
        r[comp] = P(i, comp) - cor(cc, nc, &t[i - 1]);
        d[comp] = deriv(cc, nc, &t[i - 1]);
        const double e2 = dersec(cc, nc, &t[i - 1]);
        num += r[comp] * d[comp];
        den += d[comp] * d[comp] + e2 * r[comp];
      }
      // The end points keep their parameters: a zero numerator makes delta 0.
      if (i == 1 || i == n) num = 0.0;
      if (den == 0.0) den = 1.0;
      const double delta = num / den;
      double worst = 0.0;
      // The deviation is estimated as if the shift had been made, to first order, without
      // evaluating the curve again.
      for (int32_t comp = 0; comp < m; ++comp) worst = std::max(worst, std::fabs(r[comp] - delta * d[comp]));
      dev = worst * worst;
      if (dev > largest) {
        largest = dev;
        *iw = i;
      }
      // Gives up at once; earlier points keep their moved parameters, and the weights are not
      // rescaled.
      if (dev >= limit) {
        *e = dev;
        return 1;
      }
      t[i - 1] = std::clamp(t[i - 1] + delta, 0.0, 1.0);
    }
    u[i - 1] = dev;
  }
  double umax = 0.0;
  for (int32_t i = 1; i <= n; ++i) umax = std::max(umax, u[i - 1]);
  // Deviations become the next fit's weights, from 0.5 to 1.5, so the worst points pull hardest:
  // with umax = 4e-4, a point at 1e-4 gets 0.75.
  if (umax > incoming)
    for (int32_t i = 1; i <= n; ++i) u[i - 1] = u[i - 1] / umax + 0.5;
  *e = umax;
  return umax <= incoming ? 2 : 0;
}

// Alternates fitting by cocas with measuring and parameter correction by sacco until the tolerance
// is met or progress stalls. On success e holds the deviation and x the parameter of point iw,
// clamped to 1..n.
int32_t cosac(const double* p, const int32_t* np, const int32_t* ld, const int32_t* ncomp, const int32_t* nc,
              const int32_t* ldc, double* c, double* e, const int32_t* iw, double* x, int32_t* status) {
  if (*np < 1) {
    *status = 79;
    return 0;
  }
  if (*ncomp < 1) {
    *status = 23;
    return 0;
  }
  const int32_t n = *np, m = *ncomp;
  const bool interpolating = n <= *nc;
  // Interpolation starts with the slope terms on and fades them out; smoothing runs without them.
  double w = interpolating ? 1.0 : 0.0;
  // Parameters and weights take n each, the residual and derivative m each, the saved coefficients
  // nc * m: for nc = 6, m = 3, n = 20 that is 64.
  const int32_t need = (*nc + 2) * m + 2 * n;
  if (!take_smoothing_table(need)) {
    *status = 36;
    return 0;
  }
  double* t = table_at(g_state[5]);
  double* u = t + n;
  double* r = u + n;
  double* dv = r + m;
  double* saved = dv + m;
  const std::ptrdiff_t lc = *ldc;
  *status = 8;
  const int32_t zero = 0, one = 1;
  int32_t worst = 1;
  if (sacco(&zero, t, u, p, np, ld, ncomp, nc, ldc, c, e, r, dv, &worst) != 0) {
    free_fit_table();
    free_smoothing_table();
    return 0;
  }
  const double tol = *e;
  // The huge previous deviation makes the first measurement count as an improvement.
  double ep = 1e30, dev = 0.0;
  int32_t iterations = 0, k = *nc;
  cocas(&w, t, u, p, np, ld, ncomp, &k, ldc, c, status);
  if (*status != 0) return 0;
  for (;;) {
    // sacco overwrites dev, so the tolerance is put back before each call.
    dev = tol;
    const int32_t result = sacco(&one, t, u, p, np, ld, ncomp, &k, ldc, c, &dev, r, dv, &worst);
    if (result == 2) break;
    if (!interpolating && result == 1 && (dev < ep || iterations >= 10)) break;
    if (!interpolating && result == 0) {
      // The last refit did not help: the saved coefficients and their deviation are restored.
      if (dev >= ep) {
        for (int32_t comp = 0; comp < m; ++comp)
          std::copy(saved + comp * k, saved + (comp + 1) * k, c + comp * lc);
        dev = ep;
        break;
      }
      // Goes on only while the deviation more than halves or is under twice the tolerance: with
      // tol = 1e-4 and ep = 1e-3, 4e-4 continues and 6e-4 stops.
      if (!(iterations < 30 && (dev < 0.5 * ep || dev < 2.0 * tol))) break;
    }
    ++iterations;
    if (interpolating) {
      if (iterations > 10) {
        dev = 0.0;
        break;
      }
      // The further off the points, the faster the slope weight drops: tol = 1e-3 and dev = 9e-3
      // cut it to a tenth, letting the curve close in on the points.
      w = tol * w / (tol + dev);
    }
    // Saved before the refit, packed k per component, together with the matching deviation in ep.
    for (int32_t comp = 0; comp < m; ++comp) std::copy(c + comp * lc, c + comp * lc + k, saved + comp * k);
    ep = dev;
    cocas(&w, t, u, p, np, ld, ncomp, &k, ldc, c, status);
    if (*status != 0) return 0;
  }
  *e = dev;
  *x = t[std::clamp(*iw, 1, n) - 1];
  *status = 0;
  return 0;
}
