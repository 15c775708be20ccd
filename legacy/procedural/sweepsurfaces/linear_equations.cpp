// Small linear systems of the section kernels: n equations in k unknowns
// (n >= k) by Gaussian elimination with complete pivoting.
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "kovsweepsurfaces.h"

namespace {

constexpr double kTiny = 1e-12;     // a pivot not above this is singular
constexpr double kSurplus = 0.001;  // residual allowed to the surplus equations

}  // namespace

// Solves on copies of a and b, so b keeps its right-hand sides whenever code is nonzero; on
// success its first k entries become the unknowns. The return value is 0 either way, so callers
// must test code.
int32_t sygat(const double* a, double* b, int32_t* order, const int32_t* n, const int32_t* k, int32_t* code) {
  *code = 0;
  const int32_t rows = *n, cols = *k;
  if (cols < 1 || rows < cols) {
    *code = 3;
    return 0;
  }
  if (cols == 1) {
    order[0] = 1;
    if (std::fabs(a[0]) < kTiny) {
      *code = 1;
      return 0;
    }
    const double x = b[0] / a[0];
    // Surplus equations must agree within kTiny here: a = {2, 4}, b = {6, 12} gives x = 3 and
    // residual 12 - 4 * 3 = 0.
    for (int32_t r = 1; r < rows; ++r)
      if (std::fabs(b[r] - a[r] * x) >= kTiny) {
        *code = 2;
        return 0;
      }
    b[0] = x;
    return 0;
  }
  std::vector<double> m(a, a + static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols));
  std::vector<double> rhs(b, b + rows);
  // Coefficients are stored column by column: with 3 rows, at(1, 2) is m[7].
  const auto at = [&](int32_t r, int32_t c) -> double& { return m[static_cast<std::size_t>(c) * rows + r]; };
  for (int32_t c = 0; c < cols; ++c) order[c] = c + 1;
  const auto swap_rows = [&](int32_t r1, int32_t r2) {
    if (r1 == r2) return;
    for (int32_t c = 0; c < cols; ++c) std::swap(at(r1, c), at(r2, c));
    std::swap(rhs[r1], rhs[r2]);
  };
  const auto eliminate = [&](int32_t p) {
    for (int32_t r = p + 1; r < rows; ++r) {
      const double f = at(r, p) / at(p, p);
      if (f == 0.0) continue;
      for (int32_t c = p; c < cols; ++c) at(r, c) -= f * at(p, c);
      rhs[r] -= f * rhs[p];
    }
  };
  for (int32_t p = 0; p < cols - 1; ++p) {
    int32_t pr = p, pc = p;
    // Starting below zero lets even an all-zero block choose a pivot, which the kTiny test then
    // rejects.
    double best = -1.0;
    for (int32_t c = p; c < cols; ++c)
      for (int32_t r = p; r < rows; ++r)
        if (std::fabs(at(r, c)) >= best) {
          best = std::fabs(at(r, c));
          pr = r;
          pc = c;
        }
    if (best <= kTiny) {
      *code = 1;
      return 0;
    }
    swap_rows(p, pr);
    if (pc != p) {
      // Rows above p must be swapped too, because back substitution reads them.
      for (int32_t r = 0; r < rows; ++r) std::swap(at(r, p), at(r, pc));
      std::swap(order[p], order[pc]);
    }
    eliminate(p);
  }
  const int32_t last = cols - 1;
  if (rows > cols) {
    int32_t pr = last;
    double best = -1.0;
    for (int32_t r = last; r < rows; ++r)
      if (std::fabs(at(r, last)) >= best) {
        best = std::fabs(at(r, last));
        pr = r;
      }
    swap_rows(last, pr);
  }
  if (std::fabs(at(last, last)) <= kTiny) {
    *code = 1;
    return 0;
  }
  if (rows > cols) {
    // This clears the surplus rows' last coefficients, leaving their residuals in rhs.
    eliminate(last);
    for (int32_t r = cols; r < rows; ++r)
      if (std::fabs(rhs[r]) >= kSurplus) {
        *code = 2;
        return 0;
      }
  }
  std::vector<double> x(static_cast<std::size_t>(cols), 0.0);
  for (int32_t p = last; p >= 0; --p) {
    double s = rhs[p];
    for (int32_t c = p + 1; c < cols; ++c) s -= at(p, c) * x[c];
    x[p] = s / at(p, p);
  }
  // Undoes the column swaps: with order = {2, 1}, x[0] goes to b[1].
  for (int32_t p = 0; p < cols; ++p) b[order[p] - 1] = x[p];
  return 0;
}
