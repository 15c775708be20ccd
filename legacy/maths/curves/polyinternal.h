// Internal helpers of the polynomial routines (not exported).
#pragma once

#include <cstdint>

namespace kov::poly {

// Word (1-based) of patch n (0-based, row by row) of the patchwork record
// REC: the first patch for n <= 0. Remembers the words of the records it
// walked, so that lookups into one record cost a constant time.
int32_t patch_word(const double* rec, int32_t n);

// i (i+1) ... (i+k-1), exact in extended precision for every count the
// records hold (a 4-byte product would overflow from order 13). The counts
// of the records are read from a table made once, by the same products.
inline constexpr int32_t kFactorTableSize = 64;
struct FactorTable {
  long double exact[kFactorTableSize][kFactorTableSize] = {};
  double rounded[kFactorTableSize][kFactorTableSize] = {};
  constexpr FactorTable() {
    for (int32_t i = 0; i < kFactorTableSize; ++i)
      for (int32_t k = 0; k < kFactorTableSize; ++k) {
        long double f = 1;
        for (int32_t p = 0; p < k; ++p) f *= (long double)(i + p);
        exact[i][k] = f;
        rounded[i][k] = (double)f;
      }
  }
};
inline constexpr FactorTable kFactors{};

inline long double factor(int32_t i, int32_t k) {
  if (i >= 0 && i < kFactorTableSize && k >= 0 && k < kFactorTableSize) return kFactors.exact[i][k];
  long double f = 1;
  for (int32_t p = 0; p < k; ++p) f *= (long double)(i + p);
  return f;
}

// The same rounded to a double.
inline double factor_d(int32_t i, int32_t k) {
  if (i >= 0 && i < kFactorTableSize && k >= 0 && k < kFactorTableSize) return kFactors.rounded[i][k];
  return (double)factor(i, k);
}

// K-th derivative (K = 0: value) at T of M strided polynomials of N
// coefficients: coefficient i of component j at c[(i-1) inc + (j-1) cs].
// Zeros when K >= N. The sums are carried in extended precision and stored
// as 8-byte reals.
inline void strided_derivative(const double* c0, double* r, int32_t n, double t, int32_t k, int32_t m,
                               int32_t inc, int32_t cs = 1) {
  for (int32_t j = 0; j < m; ++j) {
    const double* c = c0 + (int64_t)j * cs;
    if (k >= n || n <= 0) {
      r[j] = 0.0;
      continue;
    }
    if (k == 0) {
      long double acc = c[(int64_t)(n - 1) * inc];
      for (int32_t i = n - 1; i >= 1; --i) acc = acc * t + c[(int64_t)(i - 1) * inc];
      r[j] = (double)acc;
      continue;
    }
    long double acc = factor(n - k, k) * c[(int64_t)(n - 1) * inc];
    for (int32_t i = n - 1; i >= k + 1; --i) acc = acc * t + factor(i - k, k) * c[(int64_t)(i - 1) * inc];
    r[j] = (double)acc;
  }
}

}  // namespace kov::poly
