// Basis conversions of polynomial curves and patches: Bezier control points
// and power coefficients, the Bernstein function, the Chebyshev basis, the
// Chebyshev economisation of curves, and polynomial cosine and sine.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "kov/lxsyscomd.h"
#include "kov/kovcurves.h"
#include "kovlxmaths.h"
#include "polyinternal.h"

using ld = long double;

namespace {

// ------------------------------------------------------------------ tables
// Triangular factor tables built once: Bezier to power and power to Bezier
// for counts 2..21, power to Chebyshev and Chebyshev to power for 0..40.
struct Tables {
  // bp[N][h][k]: coefficient of t**(k-1) in b(h-1, N-1; t), k >= h.
  // pb[N][k][h]: weight of C(h) in P(k), h <= k.
  double bp[22][22][22];
  double pb[22][22][22];
  // pc[n][k]: factor of T(k) in t**n; cp[k][n]: coefficient of x**n in T(k).
  double pc[41][41];
  double cp[41][41];
  Tables() {
    ld binom[42][42] = {};
    for (int a = 0; a <= 41; ++a) {
      binom[a][0] = 1;
      for (int b = 1; b <= a; ++b) binom[a][b] = binom[a - 1][b - 1] + (b <= a - 1 ? binom[a - 1][b] : 0);
    }
    std::memset(bp, 0, sizeof bp);
    std::memset(pb, 0, sizeof pb);
    for (int N = 2; N <= 21; ++N)
      for (int h = 1; h <= N; ++h)
        for (int k = h; k <= N; ++k) {
          // The sign comes from expanding (1-t)**(N-h). For N = 3, h = 1 the row is 1, -2, 1, that
          // is (1-t)**2.
          ld s = ((k - h) % 2) ? -1 : 1;
          bp[N][h][k] = (double)(binom[N - 1][h - 1] * binom[N - h][k - h] * s);
          // For N = 3 the second point has weights 1 and 1/2, so P(2) = C(1) + C(2)/2.
          pb[N][k][h] = (double)(binom[k - 1][h - 1] / binom[N - 1][h - 1]);
        }
    std::memset(pc, 0, sizeof pc);
    std::memset(cp, 0, sizeof cp);
    for (int n = 0; n <= 40; ++n) {
      // Uses t**n = 2**(1-n) times the sum of binom(n,k) T(n-2k), with the T(0) term halved. For n
      // = 2 both terms come out as 0.5: t**2 = (T(0) + T(2)) / 2.
      ld scale = std::ldexp((ld)1, 1 - n);
      for (int k = 0; 2 * k <= n; ++k) {
        ld f = scale * binom[n][k];
        if (n - 2 * k == 0) f /= 2;
        pc[n][n - 2 * k] = (double)f;
      }
    }
    ld t[41][41] = {};
    t[0][0] = 1;
    t[1][1] = 1;
    // Recurrence T(k+1) = 2x T(k) - T(k-1), which needs the two starting rows above; the first
    // pass gives T(2) = 2x**2 - 1.
    for (int k = 1; k < 40; ++k)
      for (int n = 0; n <= k + 1; ++n) t[k + 1][n] = (n > 0 ? 2 * t[k][n - 1] : 0) - t[k - 1][n];
    for (int k = 0; k <= 40; ++k)
      for (int n = 0; n <= 40; ++n) cp[k][n] = (double)t[k][n];
  }
};
const Tables& tables() {
  // Built at the first call, and only once even when several threads arrive together; later calls
  // only read it.
  static const Tables t;
  return t;
}

// A lower-triangular change of basis, component by component:
// dst(c, k) = sum over h <= k of src(c, h) coef(h, k), summed wide.
template <typename Src, typename Dst, typename Coef>
void triangular(int32_t n, int32_t m, Src src, Dst dst, Coef coef) {
  // src and dst must not share storage: each k sums again from h = 1, so it would read values
  // already replaced.
  for (int32_t c = 0; c < m; ++c)
    for (int32_t k = 1; k <= n; ++k) {
      ld s = 0;
      for (int32_t h = 1; h <= k; ++h) s += (ld)src(c, h) * coef(h, k);
      dst(c, k) = (double)s;
    }
}
// Bezier to power (forward) or back, for components laid out by a map.
template <typename PAt, typename CAt>
void bezier_to_power(int32_t n, int32_t m, PAt pat, CAt cat) {
  const Tables& tb = tables();
  triangular(n, m, pat, cat, [&](int32_t h, int32_t k) { return tb.bp[n][h][k]; });
}
template <typename PAt, typename CAt>
void power_to_bezier(int32_t n, int32_t m, PAt pat, CAt cat) {
  const Tables& tb = tables();
  // The roles are swapped against bezier_to_power: cat is the source here, and pb takes the result
  // index k before h.
  triangular(n, m, cat, pat, [&](int32_t h, int32_t k) { return tb.pb[n][k][h]; });
}
// The limits are those for which Tables fills bp and pb. The conversions that fail this test
// return 0 with their output untouched, the same value as on success.
bool bezier_count(int32_t n) { return n >= 2 && n <= 21; }

void to_cheb(const double* a, double* b, int32_t n) {
  const Tables& tb = tables();
  for (int32_t k = 1; k <= n; ++k) {
    ld s = 0;
    // The step of 2 skips the other parity, whose factors are zero. Reading starts at k, past the
    // entries already written, so b may be a itself.
    for (int32_t p = k; p <= n; p += 2) s += (ld)a[p - 1] * tb.pc[p - 1][k - 1];
    b[k - 1] = (double)s;
  }
}
void from_cheb(double* a, const double* b, int32_t n) {
  const Tables& tb = tables();
  for (int32_t k = 1; k <= n; ++k) {
    ld s = 0;
    // Same parity step and same reading order as in to_cheb, with the factors of cp. Passing fewer
    // terms than the series holds simply truncates it, as enduir and lower_curve do.
    for (int32_t p = k; p <= n; p += 2) s += (ld)b[p - 1] * tb.cp[p - 1][k - 1];
    a[k - 1] = (double)s;
  }
}

// Static work array of the reductions: the shifted coefficients.
double g_shift[41];

}  // namespace

// ------------------------------------------------------ Bezier and power
int32_t gonoms(const double* p, double* c, const int32_t* n, const int32_t* m) {
  if (!bezier_count(*n) || *m < 1 || *m > 3) return 0;
  // Points and coefficients lie 3 words apart even when m is 1 or 2; the unused words are not
  // written.
  bezier_to_power(
      *n, *m, [&](int c_, int h) { return p[3 * (h - 1) + c_]; },
      [&](int c_, int k) -> double& { return c[3 * (k - 1) + c_]; });
  return 0;
}

int32_t nomgor(double* p, const double* c, const int32_t* n, const int32_t* m) {
  if (!bezier_count(*n) || *m < 1 || *m > 3) return 0;
  power_to_bezier(
      *n, *m, [&](int c_, int k) -> double& { return p[3 * (k - 1) + c_]; },
      [&](int c_, int h) { return c[3 * (h - 1) + c_]; });
  return 0;
}

int32_t godoms(const double* p, double* c, const int32_t* n, const int32_t* m) {
  // Components are columns of 21 words here, so unlike gonoms there is no upper limit on m.
  if (!bezier_count(*n) || *m < 1) return 0;
  bezier_to_power(
      *n, *m, [&](int c_, int h) { return p[21 * c_ + h - 1]; },
      [&](int c_, int k) -> double& { return c[21 * c_ + k - 1]; });
  return 0;
}

int32_t domgor(double* p, const double* c, const int32_t* n, const int32_t* m) {
  if (!bezier_count(*n) || *m < 1) return 0;
  power_to_bezier(
      *n, *m, [&](int c_, int k) -> double& { return p[21 * c_ + k - 1]; },
      [&](int c_, int h) { return c[21 * c_ + h - 1]; });
  return 0;
}

int32_t gonor(const double* p, double* c, const int32_t* n, const int32_t* m, const int32_t* l, const int32_t* lp1,
              const int32_t* lp2, const int32_t* lc1, const int32_t* lc2) {
  if (!bezier_count(*n) || *m < 1) return 0;
  // Component index first, then point, then group g, with the declared sizes as spacing. The
  // products are formed in 64 bits.
  int64_t P1 = *lp1, P12 = (int64_t)*lp1 * *lp2, C1 = *lc1, C12 = (int64_t)*lc1 * *lc2;
  for (int32_t g = 0; g < *l; ++g)
    bezier_to_power(
        *n, *m, [&](int h, int k) { return p[h + P1 * (k - 1) + P12 * g]; },
        [&](int h, int k) -> double& { return c[h + C1 * (k - 1) + C12 * g]; });
  return 0;
}

int32_t nogor(double* p, const double* c, const int32_t* n, const int32_t* m, const int32_t* l, const int32_t* lp1,
              const int32_t* lp2, const int32_t* lc1, const int32_t* lc2) {
  if (!bezier_count(*n) || *m < 1) return 0;
  // The coefficient layout is not that of gonor: here the power index runs fastest and components
  // are C1 apart, while the points keep the component first.
  int64_t P1 = *lp1, P12 = (int64_t)*lp1 * *lp2, C1 = *lc1, C12 = (int64_t)*lc1 * *lc2;
  for (int32_t g = 0; g < *l; ++g)
    power_to_bezier(
        *n, *m, [&](int h, int k) -> double& { return p[h + P1 * (k - 1) + P12 * g]; },
        [&](int h, int k) { return c[(k - 1) + C1 * h + C12 * g]; });
  return 0;
}

int32_t genor(const double* p, double* c, const int32_t* n, const int32_t* nb, const int32_t* k) {
  if (!bezier_count(*n)) return 0;
  for (int32_t e = 0; e < *k; ++e) {
    // Each of the k blocks is 21 by 21. The conversion also transposes: points of one curve are
    // read 21 apart, its coefficients are written side by side.
    const double* pe = p + 441 * e;
    double* ce = c + 441 * e;
    bezier_to_power(
        *n, *nb, [&](int b, int h) { return pe[b + 21 * (h - 1)]; },
        [&](int b, int kk) -> double& { return ce[(kk - 1) + 21 * b]; });
  }
  return 0;
}

int32_t negor(double* p, const double* c, const int32_t* n, const int32_t* nb, const int32_t* k) {
  if (!bezier_count(*n)) return 0;
  for (int32_t e = 0; e < *k; ++e) {
    double* pe = p + 441 * e;
    const double* ce = c + 441 * e;
    power_to_bezier(
        *n, *nb, [&](int b, int kk) -> double& { return pe[b + 21 * (kk - 1)]; },
        [&](int b, int h) { return ce[(h - 1) + 21 * b]; });
  }
  return 0;
}

int32_t calins(const double* p, double* c, const int32_t* nu, const int32_t* nv, const int32_t* k) {
  if (*k < 1 || *k > 3) return 0;
  // The scratch in utili4 is overwritten by each call. p is fully read before c is written, so
  // both may be the same array.
  double* s = utili4 + (kov::curves::kPbTensor - 1);
  // The first pass left the v powers running fastest, so this one converts along u, and its second
  // transposition puts u first again.
  genor(p, s, nv, nu, k);
  genor(s, c, nu, nv, k);
  return 0;
}

int32_t mayar(double* p, const double* c, const int32_t* nu, const int32_t* nv, const int32_t* k) {
  if (*k < 1 || *k > 3) return 0;
  double* s = utili4 + (kov::curves::kPbTensor - 1);
  // The passes of calins in reverse: u is converted first, then v, and the two transpositions
  // cancel out.
  negor(s, c, nu, nv, k);
  negor(p, s, nv, nu, k);
  return 0;
}

double bernst(const int32_t* i, const int32_t* n, const double* t) {
  int32_t I = *i, N = *n;
  if (I > N) return 0.0;
  if (N < 1) return 1.0;
  // The table ends at count 21, hence the limit of 20 on N.
  if (I < 0 || N > 20) return 0.0;
  // binomial(N, I) is the factor of t**I in b(0, ...) of count N + 1, up to sign.
  double b = std::fabs(tables().bp[N + 1][1][I + 1]);
  // For i = 1, n = 2, t = 0.5 the factor is 2 and the result 2 * 0.5 * 0.5 = 0.5. Products in
  // loops give 1 for a zero power, so t = 0 with i = 0 yields 1.
  ld r = b, x = *t, y = 1 - x;
  for (int32_t p = 0; p < I; ++p) r *= x;
  for (int32_t p = 0; p < N - I; ++p) r *= y;
  return (double)r;
}

// --------------------------------------------------------------- Chebyshev
int32_t cherus(const double* a, double* b, const int32_t* n) {
  if (*n >= 1 && *n <= 41) to_cheb(a, b, *n);
  return 0;
}

int32_t charus(double* a, const double* b, const int32_t* n) {
  if (*n >= 1 && *n <= 41) from_cheb(a, b, *n);
  return 0;
}

int32_t reduir(const double* a, const int32_t* n, double* b, const double* eps) {
  int32_t N = *n;
  if (N < 1 || N > 41) return 1;
  const double half = 0.5;
  double w;
  // Scale and offset of one half carry -1..1 onto 0..1, the range on which the Chebyshev series is
  // then taken.
  fosfor(a, g_shift, n, &half, &half, &w);
  // This is the size of the last Chebyshev coefficient, factor 2**(2-N) for N of 2 or more: 0.5
  // for N = 3. If it exceeds eps not even one term can go, so b is not filled.
  double last = std::fabs(g_shift[N - 1]) * std::pow(0.5, N) * 4.0;
  if (last > *eps) return 1;
  to_cheb(g_shift, b, N);
  return 0;
}

int32_t enduir(double* a, const int32_t* n, const int32_t* m, double* err, const double* t0, const double* t1,
               double* b, const int32_t* mode) {
  int32_t N = *n;
  *err = 0.0;
  if (N < 1 || N > 41 || *m < 1) return 0;
  // More coefficients than given: the polynomial itself, in the new variable.
  int32_t M = std::min(*m, N);
  // h is the half width and mid the middle of the interval, so that -1..1 is carried onto t0..t1.
  double h = (*t1 - *t0) / 2, mid = *t0 + h, w;
  fosfor(a, g_shift, n, &h, &mid, &w);
  to_cheb(g_shift, b, N);
  ld e = 0;
  // T(k) stays within 1 in size on -1..1, so the sum of the dropped coefficients bounds the error.
  // b keeps the full series of N terms.
  for (int32_t k = M + 1; k <= N; ++k) e += std::fabs(b[k - 1]);
  *err = (double)e;
  from_cheb(g_shift, b, M);
  double s, sh;
  // Mode 0 leaves the result in a variable running over 0..1; otherwise it goes back to the
  // original one. With t0 = 2, t1 = 6, s = 0.5 and sh = -2 carry 2 to -1 and 6 to 1.
  if (*mode == 0) {
    s = 2.0;
    sh = -1.0;
  } else {
    s = 1.0 / h;
    sh = -mid / h;
  }
  fosfor(g_shift, a, &M, &s, &sh, &w);
  return 0;
}

int32_t poluis(double* a, const int32_t* m, const double* b) {
  if (*m < 1 || *m > 41) return 0;
  // Way back from the series made by reduir: power form on -1..1 first, then scale 2 and offset -1
  // return to 0..1. Overwrites g_shift.
  from_cheb(g_shift, b, *m);
  const double s = 2.0, sh = -1.0;
  double w;
  fosfor(g_shift, a, m, &s, &sh, &w);
  return 0;
}

namespace {
// Common body of couis and couir: M > 0 lowers to M coefficients, else
// within EPS. Columns of 41 reals in utili2.
void lower_curve(double* x, double* y, double* z, int32_t dim, int32_t* np, int32_t m, double eps, double* errp) {
  int32_t n = *np;
  if (n < 1 || n > 41 || dim < 1 || dim > 3) return;
  double* col[3] = {x, y, z};
  double* work = utili2;                 // three columns of 41 reals
  double* cheb = utili2 + 3 * 41;        // their Chebyshev series
  double* ends = utili2 + 6 * 41;        // P(0), P(1), error per coordinate
  // All work is done on copies, so the early returns below leave the curve and its count as they
  // were.
  for (int32_t c = 0; c < dim; ++c) std::memcpy(work + 41 * c, col[c], sizeof(double) * (size_t)n);
  int32_t kept = m > 0 ? m : 1;
  for (int32_t c = 0; c < dim; ++c) {
    if (reduir(work + 41 * c, &n, cheb + 41 * c, &eps) != 0) return;
    ld p1 = 0;
    // The sum of the coefficients is P(1), as the first one is P(0). Both are kept before work is
    // overwritten by poluis.
    for (int32_t i = 0; i < n; ++i) p1 += work[41 * c + i];
    ends[3 * c] = work[41 * c];
    ends[3 * c + 1] = (double)p1;
    if (m > 0) {
      ld e = 0;
      for (int32_t i = m; i < n; ++i) e += std::fabs(cheb[41 * c + i]);
      ends[3 * c + 2] = (double)e;
    } else {
      ends[3 * c + 2] = 0.0;
      ld s = 0;
      int32_t kc = 1;
      // Adds the terms from the highest down and stops at the one that takes the dropped tail
      // beyond eps. Sizes 5, 0.3, 0.01, 0.002 with eps 0.05 give kc = 2.
      for (int32_t i = n; i >= 1; --i) {
        s += std::fabs(cheb[41 * c + i - 1]);
        if (s > eps) {
          kc = i;
          break;
        }
      }
      // All coordinates share one count, so the most demanding one decides; once it needs all n
      // terms nothing can be gained.
      kept = std::max(kept, kc);
      if (kept == n) return;
    }
  }
  ld sq = 0;
  for (int32_t c = 0; c < dim; ++c) {
    double* w = work + 41 * c;
    poluis(w, &kept, cheb + 41 * c);
    ld q1 = 0;
    for (int32_t i = 0; i < kept; ++i) q1 += w[i];
    double d0 = w[0] - ends[3 * c], d1 = (double)q1 - ends[3 * c + 1];
    w[0] = ends[3 * c];
    // With w[0] restored, this linear term restores P(1) too: d0 = 0.1 and d1 = 0.3 move the start
    // by -0.1 and the end by -0.1 - 0.2 = -0.3. A single coefficient can only keep P(0).
    if (kept >= 2) w[1] += d0 - d1;
    // The end correction is linear in t, so its size is at most the larger end gap, added to the
    // truncation bound.
    double e = ends[3 * c + 2] + std::max(std::fabs(d0), std::fabs(d1));
    sq += (ld)e * e;
    std::memcpy(col[c], w, sizeof(double) * (size_t)kept);
  }
  if (errp) *errp = (double)std::sqrt(sq);
  *np = kept;
}
}  // namespace

int32_t couis(double* x, double* y, double* z, const int32_t* dim, int32_t* n, const double* eps) {
  // A count of 0 selects the tolerance mode, in which the number of coefficients follows from eps.
  lower_curve(x, y, z, *dim, n, 0, *eps, nullptr);
  return 0;
}

int32_t couir(double* x, double* y, double* z, const int32_t* dim, int32_t* n, const int32_t* m, double* err) {
  // No lowering is asked for: the curve and n stay, and the error is zero.
  if (*m <= 0 || *m >= *n) {
    *err = 0.0;
    return 0;
  }
  *err = 1e12;
  // The huge eps keeps reduir from refusing ordinary curves, since m alone decides here. If
  // lower_curve returns early, err still holds the 1e12 set above.
  lower_curve(x, y, z, *dim, n, *m, 1e12, err);
  return 0;
}

int32_t redols(double* a, const int32_t* n, const int32_t* lda, const int32_t* nlim, const double* e,
               const int32_t* lde, const double* x, const double* eps, const int32_t* fixed, const int32_t* m,
               double* c, int32_t* nc, const int32_t* ldc, int32_t* ok) {
  static double cheb[3][41];
  int32_t N = *n, M = *m, NLIM = *nlim;
  *ok = kov::kTrue;
  if (N < 1 || N > 41 || M < 1 || M > 3) {
    *ok = kov::kFalse;
    return 0;
  }
  bool fx = kov::is_true(*fixed);
  // Half of eps goes to the truncation, leaving the other half for the end correction; the root of
  // M allows for the coordinates adding up as squares.
  double tol = *eps * 0.5 / std::sqrt((double)M);
  int32_t count = 1;
  for (int32_t j = 0; j < M; ++j) {
    std::fill(cheb[j], cheb[j] + 41, 0.0);  // terms above N are zero
    // No change of variable comes first, unlike in reduir: the series is taken directly on -1..1.
    to_cheb(a + (int64_t)j * *lda, cheb[j], N);
    ld s = 0;
    int32_t cj = 1;
    for (int32_t i = N; i >= 1; --i) {
      // With a fixed count the terms above NLIM must all go. Their sum is judged here, before term
      // NLIM is added; on failure c and nc are not written.
      if (fx && i == NLIM && s > tol) {
        *ok = kov::kFalse;
        return 0;
      }
      s += std::fabs(cheb[j][i - 1]);
      if (fx && i > NLIM) continue;
      if (s > tol) {
        cj = i;
        break;
      }
    }
    count = std::max(count, cj);
  }
  // A free count above NLIM becomes 21; when N is smaller, the zero fill of cheb supplies the
  // missing terms.
  if (!fx && count > NLIM) count = 21;
  const int32_t zero = 0, one = 1;
  for (int32_t j = 0; j < M; ++j) {
    double* cj = c + (int64_t)j * *ldc;
    from_cheb(cj, cheb[j], count);
    double v1, v2;
    ygones(cj, &v1, &count, &x[0], &zero, &one, &one);
    ygones(cj, &v2, &count, &x[1], &zero, &one, &one);
    double d1 = e[j] - v1, d2 = e[j + *lde] - v2;
    // A linear correction equal to d1 at -1 and d2 at 1: gaps 0.2 and 0.4 give constant 0.3 and
    // slope 0.1. It therefore fits x values of -1 and 1.
    cj[0] += (d1 + d2) / 2;
    if (count >= 2) cj[1] += (d2 - d1) / 2;
  }
  *nc = count;
  return 0;
}

// ------------------------------------------------------ cosine and sine
namespace {
struct Trig {
  double cos12[12], sin12[12], cos14[14], sin14[14];
  Trig() {
    static const double c6[6] = {1.0, -0.4999999963, 0.0416666418, -0.0013888397, 2.47609e-05, -2.605e-07};
    static const double s6[6] = {1.0, -0.1666666664, 0.0083333315, -0.000198409, 2.7526e-06, -2.39e-08};
    static const double c7[7] = {0.999999992,     -0.499999918,   0.0416665242,  -0.00138879695,
                                 2.47734053e-05, -2.71131958e-07, 1.73685098e-09};
    static const double s7[7] = {0.999999994,      -0.166666645,    0.00833330946, -0.000198401264,
                                 2.75290235e-06, -2.46739569e-08, 1.34435887e-10};
    std::fill(cos12, cos12 + 12, 0.0);
    std::fill(sin12, sin12 + 12, 0.0);
    std::fill(cos14, cos14 + 14, 0.0);
    std::fill(sin14, sin14 + 14, 0.0);
    for (int k = 0; k < 6; ++k) {
      // The short tables hold only the nonzero terms: cosine fills the even powers, sine the odd
      // ones, and the rest stay zero from the fills above.
      cos12[2 * k] = c6[k];
      sin12[2 * k + 1] = s6[k];
    }
    for (int k = 0; k < 7; ++k) {
      cos14[2 * k] = c7[k];
      sin14[2 * k + 1] = s7[k];
    }
  }
};

void trig_body(double* c, int32_t n, double* err, double t0, double t1, int32_t kind, int32_t count) {
  static const Trig trig;  // built on the first call
  const Trig* tr = &trig;
  const double bound = 2e-9;
  if (kind != 1 && kind != 2) {
    *err = 1e12;  // no approximation of another function
    return;
  }
  const double* src = count == 12 ? (kind == 1 ? tr->cos12 : tr->sin12) : (kind == 1 ? tr->cos14 : tr->sin14);
  *err = bound;
  // Writes count values whatever n is, so c needs room for 12 or 14 reals even when fewer are
  // asked for.
  std::memcpy(c, src, sizeof(double) * (size_t)count);
  double w;
  if (n < count) {
    if (n < 1) return;
    double work[14], e;
    const int32_t zero = 0;
    // Mode 0 makes the result run over 0..1 for t0..t1, so c[0] is the value at t0 and the sum of
    // c the value at t1.
    enduir(c, &count, &n, &e, &t0, &t1, work, &zero);
    *err = bound + e;
    if (t0 != t1) {
      auto f = [kind](double t) { return kind == 1 ? std::cos(t) : std::sin(t); };
      ld p1 = 0;
      for (int32_t i = 0; i < n; ++i) p1 += c[i];
      double d0 = c[0] - f(t0), d1 = (double)p1 - f(t1);
      c[0] -= d0;
      // Same end correction as in lower_curve, here against the true function values, so the
      // shortened form meets them at both ends up to rounding.
      if (n >= 2) c[1] += d0 - d1;
      *err += std::max(std::fabs(d0), std::fabs(d1));
    }
  } else {
    // Enough room for the full expansion: extra coefficients are cleared, and only the variable is
    // changed, from t0..t1 to 0..1.
    for (int32_t i = count; i < n; ++i) c[i] = 0.0;
    double s = t1 - t0;
    fosfor(c, c, &count, &s, &t0, &w);
  }
}
}  // namespace

int32_t hellas(double* c, const int32_t* n, double* err, const double* t0, const double* t1, const int32_t* kind) {
  // Takes the 12-coefficient expansion, where hellos takes the one of 14; the error bound set for
  // both is the same.
  trig_body(c, *n, err, *t0, *t1, *kind, 12);
  return 0;
}

int32_t hellos(double* c, const int32_t* n, double* err, const double* t0, const double* t1, const int32_t* kind) {
  trig_body(c, *n, err, *t0, *t1, *kind, 14);
  return 0;
}
