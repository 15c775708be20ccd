// Fit of one arc of a tangent law: a vector polynomial in the Bernstein
// basis through sampled directions, with imposed end values and end
// derivatives, a smoothing term, and targets that may turn or stretch away
// from their samples only within given limits; the fit is repeated on the
// moved targets until it settles.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"
#include "kovsweepcurves.h"
#include "real_table.h"

namespace {

// Finds the control points of one vector polynomial by least squares, alternating a linear solve
// with a move of the targets. Each pass solves for the free control points against the current
// targets, then moves those targets towards the new curve as far as the angle and length limits
// allow. The matrix is factored once, before the passes, because the targets enter only the
// right-hand side. A later pass that degenerates or brings no gain is undone from a saved copy.
// Reaching the pass limit is not an error: the last solution is written.
constexpr int kMaxPasses = 51;

// Only the lowest bit counts, so 1 and -1 are both true and 2 is false.
bool on(int8_t b) { return (b & 1) != 0; }

// Multiplies before dividing, so each step lands on a whole binomial: C(5,2) runs 4/1 = 4, then
// 4*5/2 = 10.
double binomial(int n, int k) {
  if (k < 0 || k > n) return 0.0;
  double r = 1.0;
  for (int i = 1; i <= k; ++i) r = r * (n - k + i) / i;
  return r;
}

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

}  // namespace

// Returns 1 with status 228 for rejected arguments, 36 when the work table cannot be taken and 81
// when the first solve is degenerate; c is not written then. Samples r and directions w are three
// columns ld apart, while c receives three columns of n. dev is an angle in radians and tdev the
// parameter where it occurs.
int32_t apptgt(const int32_t* n_in, const double* p0, const double* p1, const double* d0, const double* d1,
               const int8_t* fix0, const int8_t* fix1, const int8_t* fixd0, const int8_t* fixd1, const int32_t* np_in,
               const int32_t* ld_in, const double* t, const double* r, const int8_t* usew, const double* w,
               const double* angle, const double* stretch, const double* smooth, const int32_t* form, double* c,
               double* dev, double* tdev, int8_t* anglim, int8_t* lenlim, int32_t* status) {
  *status = 0;
  *dev = 0.0;
  *tdev = 0.0;
  *anglim = 0;
  *lenlim = 0;
  const int n = *n_in, np = *np_in, ld = *ld_in;
  const bool f0 = on(*fix0), f1 = on(*fix1), fd0 = on(*fixd0), fd1 = on(*fixd1), use_w = on(*usew);
  // Requiring n to reach this count keeps the fixed positions 0, 1, n-2 and n-1 distinct whenever
  // they are in use; both derivatives together need n >= 4.
  const int imposed = std::max(2, int(f0) + int(f1) + int(fd0) + int(fd1));
  const double ang = *angle, str = *stretch, sm = *smooth;
  if ((fd0 && !f0) || (fd1 && !f1) || n < imposed || n > 21 || np < 0 || ld < np || ang < 0.0 || ang > 0.9 ||
      str < 0.0 || str > 0.800001 || sm < -1e-6 || sm > 1.000001 || (np > 0 && (t == nullptr || r == nullptr))) {
    *status = 228;
    return 1;
  }
  // Fixed control points; X holds one column of N reals per coordinate.
  int32_t fixed[21] = {0};
  double xfix[63] = {0};
  // The end derivative of a degree n-1 Bernstein form is (n-1) times the first control point
  // difference. With n = 5, p0 = 0 and d0 = (8,0,0), point 1 becomes (2,0,0); at the far end the
  // sign flips.
  auto set_fixed = [&](int j, const double* v, const double* dv, double sign) {
    for (int k = 0; k < 3; ++k) xfix[k * n + j] = v[k] + (dv ? sign * dv[k] / (n - 1) : 0.0);
    fixed[j] = -1;
  };
  if (f0) set_fixed(0, p0, nullptr, 0.0);
  if (f1) set_fixed(n - 1, p1, nullptr, 0.0);
  if (fd0) set_fixed(1, p0, d0, 1.0);
  if (fd1) set_fixed(n - 2, p1, d1, -1.0);
  int free_count = 0;
  for (int j = 0; j < n; ++j) free_count += fixed[j] == 0;
  // Dividing by np keeps the balance with smoothing independent of the sample count: sm = 0.2 with
  // 4 samples gives 0.2 each. Zero means the samples have no pull on the solution.
  const double wd = 1.0 - sm > 1e-6 && np > 0 ? (1.0 - sm) / np : 0.0;
  const bool smoothing = sm > 1e-6;

  // Work table: X, previous X, normal matrix, factor, smoothing matrix,
  // Bernstein matrix, targets, |R|^2.
  const int32_t size = free_count == 0 ? 3 * n : 6 * n + 3 * n * n + np * n + 3 * np + np;
  kov::sweep::RealTable table;
  if (!table.take(size)) {
    *status = 36;
    return 1;
  }
  double* x = table.data();
  std::copy(xfix, xfix + 3 * n, x);

  auto bern = [&](int i, int j) {
    const int32_t jj = j, nn = n - 1;
    return bernst(&jj, &nn, &t[i]);
  };
  // Evaluates the basis afresh instead of reading bmat, since the all-fixed branch calls this with
  // a table of only 3n reals.
  auto law = [&](const double* xs, int i, double* v) {
    for (int k = 0; k < 3; ++k) {
      v[k] = 0.0;
      for (int j = 0; j < n; ++j) v[k] += bern(i, j) * xs[k * n + j];
    }
  };
  auto write_out = [&](const double* xs) {
    // The columns are respread from n to 21 reals apart for the conversion and packed again
    // afterwards; the bound n <= 21 keeps them inside these arrays.
    if (*form == 1) {
      double pp[63] = {0}, cc[63] = {0};
      for (int k = 0; k < 3; ++k)
        for (int j = 0; j < n; ++j) pp[21 * k + j] = xs[k * n + j];
      const int32_t three = 3;
      godoms(pp, cc, n_in, &three);
      for (int k = 0; k < 3; ++k)
        for (int j = 0; j < n; ++j) c[k * n + j] = cc[21 * k + j];
    } else {
      std::copy(xs, xs + 3 * n, c);
    }
  };

  if (free_count == 0) {  // every control point fixed: measure the samples
    if (wd > 0.0) {
      double worst = 0.0;
      for (int i = 0; i < np; ++i) {
        double v[3], ri[3] = {r[i], r[ld + i], r[2 * ld + i]};
        law(x, i, v);
        const double rr = dot(ri, ri);
        // A zero sample has no direction and would divide by zero below.
        if (rr < 1e-20) continue;
        const double e[3] = {v[0] - ri[0], v[1] - ri[1], v[2] - ri[2]};
        const double q = dot(e, e) / rr;
        if (q > worst) worst = q, *tdev = t[i];
      }
      *dev = std::asin(std::sqrt(std::min(worst, 1.0)));
    }
    write_out(x);
    return 0;
  }

  double* xprev = x + 3 * n;
  double* normal = xprev + 3 * n;
  double* factor = normal + n * n;
  double* smat = factor + n * n;
  double* bmat = smat + n * n;
  double* target = bmat + np * n;
  double* r2 = target + 3 * np;
  for (int i = 0; i < np; ++i) {
    for (int k = 0; k < 3; ++k) target[k * np + i] = r[k * ld + i];
    const double ri[3] = {r[i], r[ld + i], r[2 * ld + i]};
    r2[i] = dot(ri, ri) < 1e-20 ? 0.0 : dot(ri, ri);
    for (int j = 0; j < n; ++j) bmat[i * n + j] = bern(i, j);
  }
  // Smoothing matrix of the integral of |X''|^2 over the Bernstein form.
  if (smoothing && n >= 3) {
    const int m = n - 3;
    // The second derivative has degree m = n-3, and 2n-5 is the 2m+1 from integrating a product of
    // two Bernstein polynomials. For n = 4 the scale is 9*4/3 = 12, so g is 12 for a = b and 6
    // otherwise.
    const double scale = double(n - 1) * (n - 1) * (n - 2) * (n - 2) / (2.0 * n - 5.0);
    for (int a = 0; a <= m; ++a)
      for (int b = 0; b <= m; ++b) {
        const double g = scale * binomial(m, a) * binomial(m, b) / binomial(2 * m, a + b);
        const double da[3] = {1, -2, 1};
        for (int i = 0; i < 3; ++i)
          for (int j = 0; j < 3; ++j) smat[(a + i) * n + (b + j)] += g * da[i] * da[j];
      }
  }
  // Normal matrix, upper triangle as a band of N slots a row.
  for (int i = 0; i < n; ++i)
    for (int j = i; j < n; ++j) {
      double s = 0.0;
      for (int k = 0; k < np; ++k) s += bmat[k * n + i] * bmat[k * n + j];
      // Entry (i, j) sits in slot j-i of row i, so the diagonal is always slot 0.
      normal[i * n + (j - i)] = wd * s + (smoothing ? sm / 7000.0 * smat[i * n + j] : 0.0);
    }
  std::copy(normal, normal + n * n, factor);
  const int32_t nb = n, cyclic = 0, three = 3, ldb = n;
  const double floor = 1e-20;
  chofac(factor, n_in, &nb, fixed, &cyclic, &floor);

  double e_prev = 0.0, worst = 0.0, worst_t = 0.0;
  int8_t angl = 0, lenl = 0;
  for (int pass = 1; pass <= kMaxPasses; ++pass) {
    std::copy(x, x + 3 * n, xprev);
    const int8_t angl_prev = angl, lenl_prev = lenl;
    const double worst_prev = worst, worst_t_prev = worst_t;
    for (int k = 0; k < 3; ++k)
      for (int j = 0; j < n; ++j) {
        // Fixed rows are loaded again in each pass because x is overwritten with right-hand sides,
        // and law() needs the complete set of points.
        if (fixed[j] != 0) {
          x[k * n + j] = xfix[k * n + j];
          continue;
        }
        double s = 0.0;
        for (int i = 0; i < np; ++i) s += bmat[i * n + j] * target[k * np + i];
        x[k * n + j] = wd * s;
      }
    chocon(factor, n_in, &nb, fixed, &cyclic, &three, &ldb, x);
    chores(factor, n_in, &nb, fixed, &cyclic, &three, &ldb, x);
    double e = 0.0;
    bool degenerate = false;
    worst = 0.0;
    worst_t = 0.0;
    for (int i = 0; i < np && !degenerate; ++i) {
      double v[3];
      law(x, i, v);
      const double ri[3] = {r[i], r[ld + i], r[2 * ld + i]}, wi[3] = {use_w ? w[i] : 0.0, use_w ? w[ld + i] : 0.0,
                                                                       use_w ? w[2 * ld + i] : 0.0};
      const double vv = dot(v, v);
      // Stops when the curve points away from its sample, vanishes, or lies too nearly along w.
      // The test and the projection below both take w as unit length.
      if (dot(v, ri) <= 0.0 || vv < 1e-30 || (use_w && dot(v, wi) * dot(v, wi) / vv > 0.9)) {
        degenerate = true;
        break;
      }
      double tg[3] = {target[i], target[np + i], target[2 * np + i]};
      const double diff[3] = {v[0] - tg[0], v[1] - tg[1], v[2] - tg[2]};
      // Measured against the target this solve used, before that target is moved.
      e += wd * dot(diff, diff);
      // New direction of the target.
      double dir[3];
      if (ang == 0.0) {
        const double l = std::sqrt(dot(tg, tg));
        for (int k = 0; k < 3; ++k) dir[k] = l > 0.0 ? tg[k] / l : 0.0;
      } else {
        double u[3] = {v[0], v[1], v[2]};
        if (use_w) {
          const double vw = dot(v, wi);
          for (int k = 0; k < 3; ++k) u[k] -= vw * wi[k];
        }
        const double l = std::sqrt(dot(u, u));
        for (int k = 0; k < 3; ++k) dir[k] = l > 0.0 ? u[k] / l : 0.0;
        // dir is unit length, so sin2 is the squared sine times |r|^2, and ang is compared as a
        // sine, not as an angle.
        const double rd = dot(ri, dir), sin2 = r2[i] - rd * rd;
        if (r2[i] > 0.0 && sin2 > ang * ang * r2[i]) {
          // Blends back towards the sample: with ang = 0.1 and a sine of 0.5, f = 0.2, leaving
          // 0.2*0.5 = 0.1 across r before normalising.
          const double sphi = std::sqrt(sin2 / r2[i]), f = ang / sphi, rl = std::sqrt(r2[i]);
          for (int k = 0; k < 3; ++k) dir[k] = (1.0 - f) * ri[k] / rl + f * dir[k];
          const double dl = std::sqrt(dot(dir, dir));
          for (int k = 0; k < 3; ++k) dir[k] = dl > 0.0 ? dir[k] / dl : 0.0;
          // Never cleared between passes, so it records a limit met in any kept pass.
          angl = -1;
        }
      }
      const double rl = std::sqrt(r2[i]);
      double len = std::sqrt(vv);
      // With stretch 0.2 and a sample of length 5, the target length stays within 4 to 6.
      const double lo = (1.0 - str) * rl, hi = (1.0 + str) * rl;
      if (len < lo || len > hi) {
        len = std::clamp(len, lo, hi);
        lenl = -1;
      }
      for (int k = 0; k < 3; ++k) target[k * np + i] = len * dir[k];
      const double nd[3] = {v[0] - len * dir[0], v[1] - len * dir[1], v[2] - len * dir[2]};
      // Squared distance from curve to moved target relative to the target's length; its root is
      // taken as a sine for dev.
      const double q = len > 0.0 ? dot(nd, nd) / (len * len) : 0.0;
      if (q > worst) worst = q, worst_t = t[i];
    }
    if (degenerate) {
      if (pass == 1) {
        *status = 81;
        return 1;
      }
      std::copy(xprev, xprev + 3 * n, x);
      angl = angl_prev, lenl = lenl_prev, worst = worst_prev, worst_t = worst_t_prev;
      break;
    }
    if (pass > 1 && e >= e_prev) {  // no gain: keep the previous pass
      std::copy(xprev, xprev + 3 * n, x);
      angl = angl_prev, lenl = lenl_prev, worst = worst_prev, worst_t = worst_t_prev;
      break;
    }
    // Unlike the two exits above, this one keeps the current pass, whose gain was real but too
    // small to continue.
    if (pass > 1 && (e_prev - e) / (kov::shw::tolerance(4) + e_prev) <= 1e-4) break;
    // Without sample weight the moved targets cannot change the next solve.
    if (wd == 0.0 || e <= 1e-30) break;
    e_prev = e;
  }
  *dev = std::asin(std::sqrt(std::min(worst, 1.0)));
  *tdev = worst_t;
  *anglim = angl;
  *lenlim = lenl;
  write_out(x);
  return 0;
}
