// Unit tangent and curvature vector of the implicit curve F(x) = 0 of a
// caller's function from n variables to n - 1 values.
#include "numeric_internal.h"

using namespace kov::num;

namespace {
double s_results[210];               // function results for small requests
double s_grad[kMaxOrder * kMaxOrder];  // gradients by columns
double s_w[kMaxOrder + 1], s_dw[kMaxOrder + 1], s_t[kMaxOrder + 1], s_col[kMaxOrder + 1];
double s_swap[kMaxOrder * kMaxOrder];

// W := vector orthogonal to the n - 1 columns of V (n x (n - 1)), oriented as
// their generalised cross product.
int32_t orthogonal(int32_t n, const double* v, double* w, int32_t* status) {
  if (n == 2) {
    w[0] = -v[1];
    w[1] = v[0];
    return 0;
  }
  if (n == 3) {
    cross3(v, v + 3, w);
    return 0;
  }
  return ynvvvv(&n, v, w, status);
}
}  // namespace

int32_t ynumde(const void* context, const int32_t* n, KovNumFunction function, const int32_t* m,
               const double* points, const int32_t* option, double* results, int32_t* status) {
  *status = 0;
  const int32_t N = *n, opt = *option;
  if (N < 2) return fail_quietly(status, kBadArgument);
  if (N > kMaxOrder || (opt != 2 && opt != 4 && opt != 6)) return fail_quietly(status, kTooLarge);
  const int32_t M = *m;
  if (M < 1) return 0;
  const int32_t k = N - 1;
  const int64_t block = opt == 2 ? int64_t{k} * N : int64_t{N + 1} * k * N;
  const int64_t total = block * M;
  if (total > INT32_MAX) return fail_quietly(status, kNoMemory);
  Scratch<double, 210> work(s_results);
  if (!work.take(static_cast<int32_t>(total))) return fail_quietly(status, kNoMemory);
  const int32_t set = opt == 2 ? 2 : 6;
  if (function(context, m, points, &set, work.data(), status) != 0) {
    if (*status == kNotDeliverable) *status = kTooLarge;
    return 1;
  }
  double* out = results;
  for (int32_t p = 0; p < M; ++p) {
    const double* d = work.data() + block * p;
    // Gradient of component c (column c): d(c) / dx_j at c + k j.
    for (int32_t c = 0; c < k; ++c)
      for (int32_t j = 0; j < N; ++j) s_grad[c * N + j] = d[c + k * j];
    if (orthogonal(N, s_grad, s_w, status) != 0) return 1;
    const double w2 = norm2(N, s_w);
    if (w2 < 1e-24) return fail_quietly(status, kNullVector);
    const double wl = std::sqrt(w2);
    for (int32_t j = 0; j < N; ++j) s_t[j] = s_w[j] / wl;
    if (opt & 2) {
      std::copy(s_t, s_t + N, out);
      out += N;
    }
    if (opt & 4) {
      // dW along T: sum over i of the product with gradient i replaced by Hi T.
      const double* h = d + int64_t{k} * N;
      std::fill(s_dw, s_dw + N, 0.0);
      for (int32_t i = 0; i < k; ++i) {
        std::copy(s_grad, s_grad + k * N, s_swap);
        for (int32_t j = 0; j < N; ++j) {
          double s = 0;
          for (int32_t l = 0; l < N; ++l) s += h[i + k * j + int64_t{k} * N * l] * s_t[l];
          s_swap[i * N + j] = s;
        }
        if (orthogonal(N, s_swap, s_col, status) != 0) return 1;
        for (int32_t j = 0; j < N; ++j) s_dw[j] += s_col[j];
      }
      const double td = dot(N, s_t, s_dw);
      for (int32_t j = 0; j < N; ++j) out[j] = (s_dw[j] - td * s_t[j]) / wl;
      out += N;
    }
  }
  return 0;
}
