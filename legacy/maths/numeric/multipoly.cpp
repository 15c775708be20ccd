// Vector-valued polynomials of several variables in the tensor layout
// (constant first, first variable fastest, components one after another):
// partial derivatives, fixing one or two variables, weighted sums, and the
// restriction of a two-variable polynomial to a line of its parameter plane.
#include "numeric_internal.h"

using namespace kov::num;

namespace {
constexpr int kVars = 20;
int64_t s_stride[kVars];  // ynudpp: product of the counts of the preceding variables
int32_t s_binom[21][21];  // ynurpp: Pascal's triangle up to 20

// Runs during static initialisation. The entry above the end of a row lies outside the triangle
// and counts as 0; the largest value, 184756 in row 20, fits the integer type.
const bool s_binom_ready = [] {
  for (int r = 0; r <= 20; ++r) {
    s_binom[r][0] = 1;
    for (int l = 1; l <= r; ++l) s_binom[r][l] = s_binom[r - 1][l - 1] + (l < r ? s_binom[r - 1][l] : 0);
  }
  return true;
}();

// An exponent of 0 gives 1 even for x = 0, which the expansion in ynurpp needs.
double power(double x, int e) {
  double p = 1.0;
  for (int i = 0; i < e; ++i) p *= x;
  return p;
}

// e (e - 1) ... (e - o + 1), exact in a real up to well beyond the counts in use.
double falling(int32_t e, int32_t o) {
  // falling(5, 2) = 5 * 4 = 20; order 0 gives 1.
  double f = 1.0;
  for (int32_t i = 0; i < o; ++i) f *= (double)(e - i);
  return f;
}

void zeros(int32_t n, double* out) {
  for (int32_t j = 0; j < n; ++j) out[j] = 0.0;
}

// Horner from the highest of `count` coefficients spaced `stride` apart.
// Four steps a round, in the order of one step at a time.
double horner(const double* a, int32_t count, int64_t stride, double x) {
  // No coefficients give 0. With count 6 the round takes the exponents 5 to 2, and the tail loop
  // takes 1 and 0.
  double s = 0.0;
  int32_t e = count - 1;
  for (; e >= 3; e -= 4) {
    const double* p = a + e * stride;
    s = s * x + p[0];
    s = s * x + p[-stride];
    s = s * x + p[-2 * stride];
    s = s * x + p[-3 * stride];
  }
  for (; e >= 0; --e) s = s * x + a[e * stride];
  return s;
}
}  // namespace

// Differentiates orders[i] times in variable i. Component j starts at j * P in coef and at j times
// the product of counts_out in deriv. deriv needs room for N values even when the result vanishes.
int32_t ynudpp(const int32_t* n, const int32_t* k, const int32_t* counts, const double* coef, const int32_t* orders,
               int32_t* counts_out, double* deriv, int32_t* status) {
  *status = 0;
  const int32_t N = *n, K = *k;
  if (N < 1 || K < 1) return fail_quietly(status, kBadArgument);
  if (K > kVars) return fail_quietly(status, kTooLarge);
  for (int32_t i = 0; i < K; ++i)
    if (counts[i] < 0 || orders[i] < 0) return fail_quietly(status, kBadArgument);
  int64_t P = 1;
  for (int32_t i = 0; i < K; ++i) P *= counts[i];
  // First derivatives in two variables take a direct path: the coefficients are already contiguous
  // and no exponents need decoding.
  if (K == 2 && ((orders[0] == 1 && orders[1] == 0) || (orders[0] == 0 && orders[1] == 1))) {
    const int32_t c1 = counts[0], c2 = counts[1];
    const bool along_x = orders[0] == 1;
    // A constant has a zero derivative, given here as one zero coefficient per component with both
    // counts 1; the general path below reports a count of 0 instead.
    if ((along_x ? c1 : c2) <= 1) {
      counts_out[0] = counts_out[1] = 1;
      zeros(N, deriv);
      return 0;
    }
    // Each row (or column) of products is written from pointers of its
    // own, so that the products run several at a time; every product is
    // the exponent, exactly a real, times its coefficient.
    double* out = deriv;
    if (along_x) {
      counts_out[0] = c1 - 1, counts_out[1] = c2;
      for (int32_t j = 0; j < N; ++j)
        for (int32_t r = 0; r < c2; ++r) {
          const double* a = coef + j * P + (int64_t)r * c1;
          // The coefficients 5, 7, 9 become 7, 18: each is multiplied by its exponent and moves
          // down one place.
          for (int32_t i = 1; i < c1; ++i) out[i - 1] = (double)i * a[i];
          out += c1 - 1;
        }
    } else {
      counts_out[0] = c1, counts_out[1] = c2 - 1;
      // Row 0 is constant in the second variable and drops out; row r, times r, becomes row r - 1.
      for (int32_t j = 0; j < N; ++j)
        for (int32_t r = 1; r < c2; ++r) {
          const double* a = coef + j * P + (int64_t)r * c1;
          const double f = (double)r;
          for (int32_t i = 0; i < c1; ++i) out[i] = f * a[i];
          out += c1;
        }
    }
    return 0;
  }
  bool vanishes = false;
  for (int32_t i = 0; i < K; ++i) {
    // Fewer coefficients than the order plus one leave nothing of that variable, so the whole
    // derivative is zero.
    counts_out[i] = counts[i] - orders[i] < 1 ? 0 : counts[i] - orders[i];
    if (counts_out[i] == 0) vanishes = true;
  }
  if (vanishes) {
    zeros(N, deriv);
    return 0;
  }
  int64_t stride = 1;
  for (int32_t i = 0; i < K; ++i) {
    s_stride[i] = stride;
    stride *= counts[i];
  }
  int64_t Q = 1;
  for (int32_t i = 0; i < K; ++i) Q *= counts_out[i];
  int64_t o = 0;
  // Walks the source terms in storage order. Lowering the exponents keeps the survivors in that
  // same order, so the running index o is already their place in the result.
  for (int64_t t = 0; t < P; ++t) {
    double f = 1.0;
    for (int32_t i = 0; i < K && f != 0.0; ++i) {
      // Recovers the exponent from the position: with counts 3 and 2, t = 4 gives 4 % 3 = 1 and (4
      // / 3) % 2 = 1.
      const int32_t e = (int32_t)((t / s_stride[i]) % counts[i]);
      f *= (e < orders[i]) ? 0.0 : falling(e, orders[i]);
    }
    if (f == 0.0) continue;
    for (int32_t j = 0; j < N; ++j) deriv[j * Q + o] = f * coef[j * P + t];
    ++o;
  }
  return 0;
}

// Evaluates at fixed values of C of the K variables, for K up to 2. free_count tells how many
// variables remain; count is written only when one does.
int32_t ynuepp(const int32_t* n, const int32_t* k, const int32_t* counts, const double* coef, const int32_t* c,
               const int32_t* indexes, const double* values, int32_t* free_count, int32_t* count, double* result,
               int32_t* status) {
  *status = 0;
  const int32_t N = *n, K = *k, C = *c;
  if (C < 1 || K < C || N < 1) return fail_quietly(status, kBadArgument);
  if (K > 2) return fail_quietly(status, kTooLarge);
  for (int32_t i = 0; i < K; ++i)
    if (counts[i] < 0) return fail_quietly(status, kBadArgument);
  for (int32_t i = 0; i < C; ++i)
    if (indexes[i] < 1 || indexes[i] > K) return fail_quietly(status, kBadArgument);
  if (K == 1) {
    const int32_t c1 = counts[0];
    for (int32_t j = 0; j < N; ++j) result[j] = horner(coef + (int64_t)j * c1, c1, 1, values[0]);
    *free_count = 0;
    return 0;
  }
  const int32_t c1 = counts[0], c2 = counts[1];
  const int64_t P = (int64_t)c1 * c2;
  // Nested Horner: each row is evaluated in the first variable, and the row values are then the
  // coefficients in the second.
  if (C == 2) {
    for (int32_t j = 0; j < N; ++j) {
      const double* a = coef + j * P;
      double s = 0.0;
      for (int32_t r = c2 - 1; r >= 0; --r) s = s * values[1] + horner(a + (int64_t)r * c1, c1, 1, values[0]);
      result[j] = s;
    }
    *free_count = 0;
    return 0;
  }
  *free_count = 1;
  int64_t o = 0;
  // Fixing the first variable turns each row into one coefficient, c2 in all. Fixing the second
  // runs down the columns, whose entries lie c1 apart, and leaves c1.
  if (indexes[0] == 1) {
    *count = c2;
    for (int32_t j = 0; j < N; ++j)
      for (int32_t r = 0; r < c2; ++r) result[o++] = horner(coef + j * P + (int64_t)r * c1, c1, 1, values[0]);
  } else {
    *count = c1;
    for (int32_t j = 0; j < N; ++j)
      for (int32_t i = 0; i < c1; ++i) result[o++] = horner(coef + j * P + i, c2, c1, values[0]);
  }
  return 0;
}

// Adds M polynomials of equal counts with weights. The blocks of a component lie together: with M
// = 3, component 1 uses blocks 3, 4 and 5.
int32_t ynucpp(const int32_t* n, const int32_t* k, const int32_t* m, const int32_t* counts, const double* blocks,
               const double* weights, int32_t* counts_out, double* result, int32_t* status) {
  *status = 0;
  const int32_t N = *n, K = *k, M = *m;
  if (M < 1 || N < 1 || K < 1) return fail_quietly(status, kBadArgument);
  int64_t P = 1;
  for (int32_t i = 0; i < K; ++i) {
    if (counts[i] < 1) return fail_quietly(status, kBadArgument);
    P *= counts[i];
  }
  for (int32_t i = 0; i < K; ++i) counts_out[i] = counts[i];
  for (int32_t j = 0; j < N; ++j)
    for (int64_t t = 0; t < P; ++t) {
      double s = 0.0;
      for (int32_t b = 0; b < M; ++b) s += weights[b] * blocks[((int64_t)j * M + b) * P + t];
      result[(int64_t)j * P + t] = s;
    }
  return 0;
}

// Substitutes the line la x + lb y + lc = 0 into the polynomial; index names the variable
// eliminated, and the result is a polynomial in the other.
int32_t ynurpp(const int32_t* n, const int32_t* k, const int32_t* counts, const double* coef, const int32_t* index,
               const double* line, int32_t* counts_out, double* result, int32_t* status) {
  *status = 0;
  const int32_t N = *n, K = *k;
  if (N < 1 || K < 1) return fail_quietly(status, kBadArgument);
  if (K != 2) return fail_quietly(status, kTooLarge);
  const int32_t c1 = counts[0], c2 = counts[1];
  if (c1 < 0 || c2 < 0) return fail_quietly(status, kBadArgument);
  // Degree 20 is the last row of s_binom.
  if (c1 > 21 || c2 > 21) return fail_quietly(status, kTooLarge);
  const int32_t ix = *index;
  if (ix != 1 && ix != 2) return fail_quietly(status, kBadArgument);
  const double la = line[0], lb = line[1], lc = line[2];
  // The coefficient of the eliminated variable is the divisor below; the negated test also refuses
  // a value that is not a number.
  if (!(std::fabs(ix == 2 ? lb : la) >= 1e-15)) return fail_quietly(status, kBadArgument);
  (void)s_binom_ready;
  // The degrees c1 - 1 and c2 - 1 add up, so counts 3 and 2 need 4 coefficients. They are cleared
  // first because the loops below add into them.
  const int32_t L = std::max(c1 + c2 - 1, 0);
  zeros(N * L, result);
  // Solves the line as w = m u + q: x + 2 y - 4 = 0 with index 2 gives m = -0.5 and q = 2.
  const double m = (ix == 2) ? -la / lb : -lb / la, q = (ix == 2) ? -lc / lb : -lc / la;
  // a(p, r): coefficient of u^p w^r, u the kept variable, w the eliminated one.
  const int32_t cu = (ix == 2) ? c1 : c2, cw = (ix == 2) ? c2 : c1;
  const double eps = 1e-15;
  const int64_t P = (int64_t)c1 * c2;
  for (int32_t j = 0; j < N; ++j) {
    const double* a0 = coef + j * P;
    double* out = result + (int64_t)j * L;
    auto a = [&](int32_t p, int32_t r) { return ix == 2 ? a0[p + (int64_t)c1 * r] : a0[r + (int64_t)c1 * p]; };
    for (int32_t r = 0; r < cw; ++r)
      for (int32_t p = 0; p < cu; ++p) {
        const double x = a(p, r);
        // Expands x u^p (m u + q)^r by the binomial theorem: r = 2, m = 2, q = 3 adds 9, 12 and 4
        // times x at p, p + 1 and p + 2. When q or m is negligible, a single power remains.
        if (std::fabs(q) >= eps && std::fabs(m) >= eps) {
          for (int32_t l = 0; l <= r; ++l) out[p + l] += x * s_binom[r][l] * power(m, l) * power(q, r - l);
        } else if (std::fabs(q) >= eps) {
          out[p] += (q == 1.0) ? x : x * power(q, r);
        } else if (std::fabs(m) >= eps) {
          out[p + r] += (m == 1.0) ? x : x * power(m, r);
        } else if (r == 0) {
          // With w = 0 only the terms free of w survive. Each p is met once, so assigning is
          // enough.
          out[p] = x;
        }
      }
  }
  // The eliminated variable is reported with count 0.
  counts_out[0] = (ix == 2) ? L : 0;
  counts_out[1] = (ix == 2) ? 0 : L;
  return 0;
}
