// Eigenvalues of a 3 x 3 linear part and the scale factor derived from their
// moduli.
#include "numeric_internal.h"

namespace {
double s_coef[4];   // characteristic cubic, highest first
double s_roots[6];  // its roots as (real, imaginary) pairs
double s_re[3], s_im[3];
}  // namespace

// Expands det(A - x I) from the trace, the negated sum of the principal 2 x 2 minors and the
// determinant: diag(1, 2, 3) gives -1, 6, -11, 6.
int32_t trdiag(const double* a, double* re, double* im) {
  auto A = [a](int i, int j) { return a[(j - 1) * 3 + (i - 1)]; };
  double c3 = 0;
  c3 += A(1, 2) * A(2, 1) - A(1, 1) * A(2, 2);
  c3 += A(2, 3) * A(3, 2) - A(2, 2) * A(3, 3);
  c3 += A(1, 3) * A(3, 1) - A(3, 3) * A(1, 1);
  s_coef[0] = -1;
  s_coef[1] = A(1, 1) + A(2, 2) + A(3, 3);
  s_coef[2] = c3;
  s_coef[3] = promix(a, a + 3, a + 6);
  int32_t status = 0;
  ynze3r(s_coef, s_roots, &status);
  for (int k = 0; k < 3; ++k) {
    re[k] = s_roots[2 * k];
    im[k] = s_roots[2 * k + 1];
  }
  return 0;
}

// The scale is read from the moduli of the eigenvalues: a rotation times 2 has all three at 2,
// although two of them may be complex.
int32_t trangc(const double* m, double* s, int32_t* iso) {
  trdiag(m, s_re, s_im);
  double qmin = 0, qmax = 0;
  for (int k = 0; k < 3; ++k) {
    const double q = s_re[k] * s_re[k] + s_im[k] * s_im[k];
    if (k == 0 || q < qmin) qmin = (k == 0) ? q : std::min(qmin, q);
    if (k == 0 || q > qmax) qmax = (k == 0) ? q : std::max(qmax, q);
  }
  const double smin = std::sqrt(qmin), smax = std::sqrt(qmax);
  // Moduli 2, 2 and 2.0001 pass and give s = 2.00005; the <= lets the zero matrix pass with s = 0.
  if (smax - smin <= 1e-4 * smax) {
    *iso = kov::kTrue;
    *s = (smax + smin) / 2;
  } else {
    *iso = kov::kFalse;
    *s = smax;
  }
  return 0;
}
