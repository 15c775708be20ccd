// Gauss-Legendre quadrature and the lengths of polynomial arcs, of windows
// of curve records and of curves drawn on surface patches.
#include <cmath>
#include <cstring>

#include "kov/lxsyscomd.h"
#include "kov/kovcurves.h"
#include "kovlxmaths.h"
#include "numeric_internal.h"
#include "polyinternal.h"

namespace cv = kov::curves;
using ld = long double;

namespace {
using kov::num::GaussRules;

// Integral over [a, b] of f by rule r.
template <typename F>
ld integrate(F f, double a, double b, int r) {
  const GaussRules& q = kov::num::gauss_rules();
  ld m = ((ld)a + b) / 2, h = ((ld)b - a) / 2, s = 0;
  for (int e = q.first[r]; e < q.first[r] + GaussRules::kCount[r] / 2; ++e) {
    double x1 = (double)(m + h * q.x[e]), x2 = (double)(m - h * q.x[e]);
    s += q.w[e] * ((ld)f(x1) + f(x2));
  }
  return s * h;
}
}  // namespace

double gauleg(kov_root_function_x f, const double* a, const double* b, const int32_t* n) {
  return (double)integrate([f](double x) { return f(&x); }, *a, *b, GaussRules::rule_for(*n));
}

double dauleg(kov_real_function_xy f, const double* a, const double* b, const double* c, const double* d,
              const int32_t* nx, const int32_t* ny) {
  int rx = GaussRules::rule_for(*nx), ry = GaussRules::rule_for(*ny);
  double cc = *c, dd = *d;
  return (double)integrate(
      [&](double x) { return (double)integrate([&](double y) { return f(&x, &y); }, cc, dd, ry); }, *a, *b, rx);
}

// ------------------------------------------------------------- arc lengths
namespace {
constexpr int kRule10 = 4;
// utili2: interleaved coefficients from word 1, NC as integer 135, DIM as
// integer 136, the start parameter of pubis/pubos at word 69, the target at word 76.
constexpr int kNcInt = 135, kDimInt = 136, kStartWord = 69, kTargetWord = 76;
// The interleaved copy (3 words per coefficient) must end before word 68.
constexpr int32_t kMaxStaged = 21;

// Static storage of the body: the accumulated length and the end of the
// current sub-interval.
ld g_length = 0;
double g_end = 0;

// Speed of a plain arc from its derivative polynomials, prepared in utili2
// as DIM columns from the block's first word (21 reals apart; a longer
// column, of a count no record holds, sets the spacing).
struct PreparedSpeed {
  int32_t nd, dim, stride;
  double operator()(double t) const {
    ld s = 0;
    for (int32_t c = 0; c < dim; ++c) {
      const double* col = utili2 + (int64_t)c * stride;
      ld v = col[nd - 1];
      for (int32_t i = nd - 2; i >= 0; --i) v = v * t + col[i];
      s += v * v;
    }
    return (double)std::sqrt(s);
  }
};

double speed_interleaved(double t) {
  int32_t nc = kov::word(utili2, kNcInt), dim = kov::word(utili2, kDimInt);
  double d[3];
  kov::poly::strided_derivative(utili2, d, nc, t, 1, dim, 3);
  ld s = 0;
  for (int32_t c = 0; c < dim; ++c) s += (ld)d[c] * d[c];
  return (double)std::sqrt(s);
}

double speed_on_patch(double t) {
  int32_t nc = kov::word(utili2, kNcInt);
  double uv[2], duv[2];
  kov::poly::strided_derivative(utili2, uv, nc, t, 0, 2, 3);
  kov::poly::strided_derivative(utili2, duv, nc, t, 1, 2, 3);
  double pu[3], pv[3];
  const int32_t three = 3, one = 1, zero = 0, mode = 1;
  ponsur(&uv[0], &uv[1], pu, &three, &one, &zero, &mode, nullptr);
  ponsur(&uv[0], &uv[1], pv, &three, &zero, &one, &mode, nullptr);
  ld s = 0;
  for (int e = 0; e < 3; ++e) {
    ld w = (ld)pu[e] * duv[0] + (ld)pv[e] * duv[1];
    s += w * w;
  }
  return (double)std::sqrt(s);
}

void stage_interleaved(const double* blocks, int32_t nc, int32_t dim) {
  for (int32_t i = 0; i < nc; ++i)
    for (int32_t c = 0; c < dim; ++c) utili2[3 * i + c] = blocks[(int64_t)c * nc + i];
  kov::set_word(utili2, kNcInt, nc);
  kov::set_word(utili2, kDimInt, dim);
}

struct Target {
  double target;
  double* slen;
  double* ta;
  double* tb;
};

// Sums the 10-point rule over n sub-intervals of [t0, t1].
template <typename F>
double accumulate(F speed, double t0, double t1, int32_t n, Target* tg) {
  g_length = 0;
  if (tg) *tg->slen = *tg->ta = *tg->tb = 0.0;
  double h = (t1 - t0) / n;
  double tol = kov_comd_tolerance(2);
  // Each sub-interval starts where the one before ended: the start is
  // advanced by h, so the bounds are those of repeated additions.
  double a = t0;
  for (int32_t k = 0; k < n; ++k, a = g_end) {
    g_end = a + h;
    ld before = g_length;
    g_length += integrate(speed, a, g_end, kRule10);
    if (tg && (tg->target <= g_length || tg->target - g_length < tol)) {
      *tg->slen = (double)before;
      *tg->ta = a;
      *tg->tb = g_end;
      break;
    }
  }
  return (double)g_length;
}

int32_t intervals(int32_t nc, int32_t ns, double t0, double t1, bool single) {
  if (single) return 1;
  int32_t n = (int32_t)std::trunc(((nc + 1) / 2) * (t1 - t0));
  if (n < ns / 6) n = ns / 6;
  if (n < 2) n = 2;
  if (n > 10) n = 10;
  return n;
}

double arc_length(const double* arc, int32_t dim, double t0, double t1, bool single, Target* tg) {
  g_length = 0;
  if (tg) *tg->slen = *tg->ta = *tg->tb = 0.0;
  if (t0 == t1) return 0.0;
  cv::HeaderWord h = cv::header(arc, 1);
  int32_t nc = h.f2;
  if (dim < 1 || dim > 3) dim = dim < 1 ? 1 : 3;
  int32_t n = intervals(nc, h.f3, t0, t1, single);
  const double* blocks = arc + 1;
  if (tg) {
    if (nc < 1 || nc > kMaxStaged) return 0.0;
    stage_interleaved(blocks, nc, dim);
    const int32_t k1 = 1, nd = dim;
    auto speed = [arc, nd, k1](double t) {
      double d[3];
      appor(arc, &t, d, &nd, &k1);
      ld s = 0;
      for (int32_t c = 0; c < nd; ++c) s += (ld)d[c] * d[c];
      return (double)std::sqrt(s);
    };
    return accumulate(speed, t0, t1, n, tg);
  }
  if (nc <= 1) return 0.0;
  // Derivative polynomials i C(i+1), one column per coordinate, from the
  // first word of utili2; nothing else of the block is written.
  const PreparedSpeed speed{nc - 1, dim, nc - 1 > 21 ? nc - 1 : 21};
  for (int32_t c = 0; c < dim; ++c)
    for (int32_t i = 1; i <= speed.nd; ++i) utili2[(int64_t)c * speed.stride + i - 1] = i * blocks[(int64_t)c * nc + i];
  return accumulate(speed, t0, t1, n, nullptr);
}

double patch_curve_length(const double* surf, const double* crec, double t0, double t1, bool single, Target* tg) {
  g_length = 0;
  if (tg) *tg->slen = *tg->ta = *tg->tb = 0.0;
  if (t0 == t1) return 0.0;
  cv::HeaderWord h = cv::header(crec, 1);
  int32_t nc = h.f2;
  if (nc < 1 || nc > kMaxStaged) return 0.0;
  int32_t i = cv::field(crec, 2, 1), j = cv::field(crec, 2, 2);
  faicar(surf, &i, &j);
  stage_interleaved(crec + (cv::kCurveOnSurfaceU - 1), nc, 2);
  return accumulate(speed_on_patch, t0, t1, intervals(nc, h.f3, t0, t1, single), tg);
}
}  // namespace

double puces(const double* arc, const int32_t* dim, const double* t0, const double* t1) {
  return arc_length(arc, *dim, *t0, *t1, false, nullptr);
}

double puqes(const double* arc, const int32_t* dim, const double* t0, const double* t1) {
  return arc_length(arc, *dim, *t0, *t1, true, nullptr);
}

double puces1(const double* arc, const int32_t* dim, const double* t0, const double* t1, const double* target,
              double* slen, double* ta, double* tb) {
  Target tg{*target, slen, ta, tb};
  return arc_length(arc, *dim, *t0, *t1, false, &tg);
}

double pouces(const double* surf, const double* crec, const double* t0, const double* t1) {
  return patch_curve_length(surf, crec, *t0, *t1, false, nullptr);
}

double pouqes(const double* surf, const double* crec, const double* t0, const double* t1) {
  return patch_curve_length(surf, crec, *t0, *t1, true, nullptr);
}

double pouce1(const double* surf, const double* crec, const double* t0, const double* t1, const double* target,
              double* slen, double* ta, double* tb) {
  Target tg{*target, slen, ta, tb};
  return patch_curve_length(surf, crec, *t0, *t1, false, &tg);
}

double epices(const double* t) { return speed_interleaved(*t); }

double epoces(const double* t) { return speed_on_patch(*t); }

double pubis(const double* t) {
  const int32_t ten = 10;
  return gauleg(epices, &utili2[kStartWord - 1], t, &ten) - utili2[kTargetWord - 1];
}

double pubos(const double* t) {
  const int32_t ten = 10;
  return gauleg(epoces, &utili2[kStartWord - 1], t, &ten) - utili2[kTargetWord - 1];
}

namespace {
void window_length(const double* rec, const double* range, double* cum, double* total) {
  cv::ArcRange r = kov::load<cv::ArcRange>(range, 0);
  int32_t dim = cv::field(rec, 1, 2) == cv::kSpaceCurve ? 3 : 2;
  ld sum = 0;
  *total = 0.0;
  for (int32_t k = r.a; k <= r.b; ++k) {
    int32_t adr;
    adrarc(rec, &k, &adr);
    double t0 = k == r.a ? r.t0 : 0.0, t1 = k == r.b ? r.t1 : 1.0;
    sum += puces(rec + (adr - 1), &dim, &t0, &t1);
    *total = (double)sum;
    if (cum) cum[k - r.a] = *total;
  }
}
}  // namespace

int32_t longa(const double* rec, const double* range, double* cum, double* total) {
  window_length(rec, range, cum, total);
  return 0;
}

int32_t longa1(const double* rec, const double* range, double* total) {
  window_length(rec, range, nullptr, total);
  return 0;
}
