// The ready-made functions of the solvers' calling convention: polynomials
// of one and two variables, and trigonometric and hyperbolic expressions.
#include <cmath>

#include "kov/legacy.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"

namespace {

// The result is always 1, so a caller can store the code and refuse in a single return statement.
// A null tag skips bftier, which is how trig refuses a set without a report.
int32_t fail(int32_t* status, int32_t code, const char* tag, int32_t len) {
  *status = code;
  if (tag) bftier(&code, tag, len);
  return 1;
}

// Falling factorial i (i-1) ... (i-d+1).
double falling(int32_t i, int32_t d) {
  // For d = 0 the product is empty and stays 1; falling(4, 2) = 4 * 3 = 12, the factor that t^4
  // gains after two derivatives.
  double w = 1;
  for (int32_t k = 0; k < d; ++k) w *= static_cast<double>(i - k);
  return w;
}

// d-th derivative of sum a[i] t^i (n coefficients) by Horner from the top.
double horner(const double* a, int32_t n, double t, int32_t d) {
  double s = 0;
  // Terms below i = d vanish under d derivatives, so the loop ends there and n <= d yields 0. With
  // a = {1, 2, 3} and d = 1, s becomes 6 and then 6t + 2.
  for (int32_t i = n - 1; i >= d; --i) s = s * t + falling(i, d) * a[i];
  return s;
}

// Current parameters of the trigonometric and hyperbolic expressions.
double s_c[4];

int32_t trig(const void* coefficients, const double* points, const int32_t* set, double* results,
             int32_t* status, bool hyperbolic) {
  *status = 0;
  const int32_t k = *set;
  // Bits 1, 2 and 4 stand for value, first and second derivative, and only the nested sums 1, 3
  // and 7 are accepted. Just points[0] is evaluated, because both callers drop the point count.
  if (k != 1 && k != 3 && k != 7) return fail(status, 4715, nullptr, 0);
  const double* c = static_cast<const double*>(coefficients);
  for (int i = 0; i < 4; ++i) s_c[i] = c[i];
  const double t = points[0];
  double f, d1, d2;
  if (hyperbolic) {
    const double sh = std::sinh(t), ch = std::cosh(t);
    f = s_c[0] * sh + s_c[1] * ch + s_c[2] * sh * ch + s_c[3];
    // The product sinh(t) cosh(t) equals sinh(2t) / 2, so its derivatives are cosh(2t) and 2
    // sinh(2t).
    d1 = s_c[0] * ch + s_c[1] * sh + s_c[2] * std::cosh(2 * t);
    d2 = s_c[0] * sh + s_c[1] * ch + 2 * s_c[2] * std::sinh(2 * t);
  } else {
    const double sn = std::sin(t), cs = std::cos(t);
    f = s_c[0] * sn + s_c[1] * cs + s_c[2] * sn * cs + s_c[3];
    // Likewise sin(t) cos(t) is sin(2t) / 2, which gives cos(2t) here and -2 sin(2t) below.
    d1 = s_c[0] * cs - s_c[1] * sn + s_c[2] * std::cos(2 * t);
    d2 = -s_c[0] * sn - s_c[1] * cs - 2 * s_c[2] * std::sin(2 * t);
  }
  results[0] = f;
  if (k >= 3) results[1] = d1;
  if (k == 7) results[2] = d2;
  return 0;
}

}  // namespace

int32_t ynf1po(const void* record, const int32_t* m, const double* points, const int32_t* set, double* results,
               int32_t* status) {
  *status = 0;
  if (*m < 1) return fail(status, 4712, "YNF1PO  ", 8);
  const int32_t bits = *set;
  if (bits < 0 || bits >= 32) return fail(status, 4715, "YNF1PO  ", 8);
  const int32_t n = kov::load<int32_t>(record, 0), flag = kov::load<int32_t>(record, 4);
  // The two integers fill the first eight bytes, so the n coefficients start at the second double,
  // lowest power first. Scale and offset follow them and count only when flag is 1.
  const double* a = static_cast<const double*>(record) + 1;
  const double scale = n > 0 ? a[n] : 1, offset = n > 0 ? a[n + 1] : 0;
  int64_t out = 0;
  for (int32_t p = 0; p < *m; ++p) {
    const double x = points[p];
    const double t = flag == 1 ? scale * x + offset : x;
    double chain = 1;
    for (int32_t d = 0; d <= 4; ++d) {
      // Results are packed without gaps: set 5 writes value and second derivative for each point.
      // By the chain rule the d-th derivative in x carries scale^d, so scale 2 multiplies the
      // third by 8.
      if (bits & (1 << d)) results[out++] = horner(a, n, t, d) * chain;
      if (flag == 1) chain *= scale;
    }
  }
  return 0;
}

int32_t ynf2po(const void* record, const int32_t* m, const double* points, const int32_t* set, double* results,
               int32_t* status) {
  *status = 0;
  if (*m < 1) return fail(status, 4712, "YNF2PO   ", 9);
  const int32_t bits = *set;
  if (bits < 0 || bits >= 8) return fail(status, 4715, "YNF2PO   ", 9);
  const int32_t flag = kov::load<int32_t>(record, 0), nu = kov::load<int32_t>(record, 8),
                nv = kov::load<int32_t>(record, 12);
  // The nu * nv coefficients start at byte 16, with the power of u running fastest, and are
  // followed by scale and offset of u, then of v.
  const double* c = static_cast<const double*>(record) + 2;
  const double* sc = c + static_cast<int64_t>(nu) * nv;
  const double su = flag == 1 ? sc[0] : 1, ou = flag == 1 ? sc[1] : 0;
  const double sv = flag == 1 ? sc[2] : 1, ov = flag == 1 ? sc[3] : 0;
  // d^(du+dv) P / du^du dv^dv at (u, v): Horner in u inside each row, rows by
  // Horner in v.
  auto partial = [&](double u, double v, int32_t du, int32_t dv) {
    double s = 0;
    for (int32_t j = nv - 1; j >= dv; --j) s = s * v + falling(j, dv) * horner(c + static_cast<int64_t>(nu) * j, nu, u, du);
    return s;
  };
  int64_t out = 0;
  for (int32_t p = 0; p < *m; ++p) {
    const double u = su * points[2 * p] + ou, v = sv * points[2 * p + 1] + ov;
    // A full set writes six values per point: P, Pu, Pv, Puu, Puv, Pvv. The derivatives refer to
    // the caller's unscaled variables, hence one factor su or sv for each differentiation.
    if (bits & 1) results[out++] = partial(u, v, 0, 0);
    if (bits & 2) {
      results[out++] = su * partial(u, v, 1, 0);
      results[out++] = sv * partial(u, v, 0, 1);
    }
    if (bits & 4) {
      results[out++] = su * su * partial(u, v, 2, 0);
      results[out++] = su * sv * partial(u, v, 1, 1);
      results[out++] = sv * sv * partial(u, v, 0, 2);
    }
  }
  return 0;
}

int32_t wnf1sc(const void* coefficients, const int32_t*, const double* points, const int32_t* set, double* results,
               int32_t* status) {
  return trig(coefficients, points, set, results, status, false);
}

int32_t wnf1sh(const void* coefficients, const int32_t*, const double* points, const int32_t* set, double* results,
               int32_t* status) {
  return trig(coefficients, points, set, results, status, true);
}
