// The integration rules shared by the face and volume integrations.
#include <cmath>

#include "kovchecking.h"

#include "integration.h"
#include "kov/lxsyscomd.h"
#include "kov/widevectors.h"

namespace {

constexpr int kMaxValues = 30;

// The eleven-point rule's sums of the values of its points (in the rule's
// order: a, b, a + h, b - h, ..., the middle), each value's sums in the
// rule's order; the buffers as the last two points leave them.
template <int M>
[[gnu::always_inline]] inline void rule_sums_of(const double (*values)[kMaxValues], const double* w, int32_t m,
                                                double h, double* results, double* first, double* second) {
  if (M > 0) m = M;
  double sums[kMaxValues];
  for (int32_t i = 0; i < m; ++i) sums[i] = 0.0;
  for (int k = 0; k < 5; ++k)
    for (int32_t i = 0; i < m; ++i) sums[i] += w[k] * (values[2 * k][i] + values[2 * k + 1][i]);
  for (int32_t i = 0; i < m; ++i) {
    first[i] = values[10][i], second[i] = values[9][i];
    results[i] = (427368.0 * values[10][i] + sums[i]) * h / 59875.2;
  }
}
// The face and volume integrations' counts of values written out.
[[gnu::always_inline]] inline void rule_sums(const double (*values)[kMaxValues], const double* w, int32_t m, double h,
                                             double* results, double* first, double* second) {
  if (m == 11) rule_sums_of<11>(values, w, m, h, results, first, second);
  else if (m == 10) rule_sums_of<10>(values, w, m, h, results, first, second);
  else rule_sums_of<0>(values, w, m, h, results, first, second);
}
__attribute__((target("avx2"))) void rule_sums_wide(const double (*values)[kMaxValues], const double* w, int32_t m,
                                                    double h, double* results, double* first, double* second) {
  rule_sums(values, w, m, h, results, first, second);
}
void rule_sums_pairs(const double (*values)[kMaxValues], const double* w, int32_t m, double h, double* results,
                     double* first, double* second) {
  rule_sums(values, w, m, h, results, first, second);
}

// Eleven-point closed Newton-Cotes rule; `first` and `second` are the two
// value buffers of one nesting level.
void newton_cotes(KovIntegrand1 f, double a, double b, double* results, const int32_t* codes, const int32_t* n,
                  double* first, double* second) {
  static const double w[5] = {16067.0, 106300.0, -48525.0, 272400.0, -260550.0};
  const int32_t m = *n < 0 ? 0 : (*n > kMaxValues ? kMaxValues : *n);
  const double h = (b - a) * 0.1;
  double x1 = a, x2 = b;
  for (int32_t i = 0; i < m; ++i) results[i] = 0.0;
  if (f == ralais) {
    // The eleven points in the rule's order, summed in one pass; then the
    // rule's sums in their order, and the buffers as the last two left them.
    double x[11], values[11][kMaxValues];
    for (int k = 0; k < 5; ++k, x1 += h, x2 -= h) x[2 * k] = x1, x[2 * k + 1] = x2;
    x[10] = x1;
    kov::chk::ralais_points(x, 11, values[0], kMaxValues, codes, n);
    if (kov::wide_vectors) rule_sums_wide(values, w, m, h, results, first, second);
    else rule_sums_pairs(values, w, m, h, results, first, second);
    return;
  }
  for (int k = 0; k < 5; ++k) {
    f(&x1, first, codes, n);
    f(&x2, second, codes, n);
    x1 += h;
    x2 -= h;
    for (int32_t i = 0; i < m; ++i) results[i] += w[k] * (first[i] + second[i]);
  }
  f(&x1, first, codes, n);
  for (int32_t i = 0; i < m; ++i) results[i] = (427368.0 * first[i] + results[i]) * h / 59875.2;
}

}  // namespace

// Outer level: buffers at bytes 1024 and 1264 of utili5.
KOV_API int32_t gabis(KovIntegrand1 f, const double* a, const double* b, double* results, const int32_t* codes,
                      const int32_t* n) {
  newton_cotes(f, *a, *b, results, codes, n, utili5 + 128, utili5 + 158);
  return 0;
}

// Inner level: buffers at bytes 0 and 240 of utili5.
KOV_API int32_t gains(KovIntegrand1 f, const double* a, const double* b, double* results, const int32_t* codes,
                      const int32_t* n) {
  newton_cotes(f, *a, *b, results, codes, n, utili5, utili5 + 30);
  return 0;
}

KOV_API int32_t daims(KovIntegrand2 f, const double* ua, const double* ub, const double* va, const double* vb,
                      double* results, const int32_t* codes, const int32_t* n) {
  // The abscissae at the middle and sqrt(3/5) / 2 = sqrt(0.15) of the
  // side either way; the weights 5, 8, 5 over 18 in each direction, so
  // that a point weighs 25, 40 or 64 over 324.
  static const double abscissa = std::sqrt(0.15);
  static const double wt[3] = {5.0, 8.0, 5.0};
  const int32_t m = *n < 0 ? 0 : (*n > kMaxValues ? kMaxValues : *n);
  const double hu = *ub - *ua, hv = *vb - *va;
  const double du = abscissa * hu, dv = abscissa * hv;
  const double mu = (*ua + *ub) * 0.5, mv = (*va + *vb) * 0.5;
  double* values = utili5;
  // The sums kept apart from the results until the end (results may lie
  // anywhere in the areas the integrand writes).
  double sums[kMaxValues] = {};
  for (int i = 0; i < 3; ++i) {
    double u = mu + (i - 1) * du;
    if (f == scalas) {
      // The three points of the column summed side by side; the values
      // buffer as the last leaves it.
      double v3[3], column[3][kMaxValues];
      for (int j = 0; j < 3; ++j) v3[j] = mv + (j - 1) * dv;
      if (kov::chk::scalas_column(&u, v3, column[0], kMaxValues, codes, n)) {
        for (int j = 0; j < 3; ++j) {
          const double wij = wt[i] * wt[j] / 324.0;
          for (int32_t k = 0; k < m; ++k) sums[k] += wij * column[j][k];
        }
        for (int32_t k = 0; k < m; ++k) values[k] = column[2][k];
        continue;
      }
    }
    for (int j = 0; j < 3; ++j) {
      double v = mv + (j - 1) * dv;
      f(&u, &v, values, codes, n);
      const double wij = wt[i] * wt[j] / 324.0;
      for (int32_t k = 0; k < m; ++k) sums[k] += wij * values[k];
    }
  }
  for (int32_t k = 0; k < m; ++k) results[k] = sums[k] * (hu * hv);
  return 0;
}
