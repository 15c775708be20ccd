// Caller functions of the solver and tracer tests: implicit curves given by
// their components, gradients and second derivatives, with a call counter.
#pragma once

#include <cmath>
#include <functional>
#include <vector>

#include "kovlxmaths.h"

// F from n variables to k values. eval(x, v, g, h): v[c]; g[c + k j] =
// dFc/dxj; h[c + k j + k n l] = d2Fc/dxj dxl.
struct Implicit {
  using Eval = std::function<void(const double*, double*, double*, double*)>;
  Implicit(int n_, int k_, Eval e) : n(n_), k(k_), eval(std::move(e)) {}
  int n, k;
  Eval eval;
  int calls = 0;
  int last_m = 0;
  int32_t fail_with = 0;  // a status to fail with
  std::vector<int32_t> sets;
};

inline int32_t implicit_fn(const void* context, const int32_t* m, const double* x, const int32_t* set,
                           double* out, int32_t* status) {
  Implicit& f = *const_cast<Implicit*>(static_cast<const Implicit*>(context));
  ++f.calls;
  f.last_m = *m;
  f.sets.push_back(*set);
  if (f.fail_with) {
    *status = f.fail_with;
    return 1;
  }
  const int n = f.n, k = f.k;
  std::vector<double> v(k), g(k * n), h(k * n * n);
  for (int p = 0; p < *m; ++p) {
    f.eval(x + p * n, v.data(), g.data(), h.data());
    if (*set & 1) out = std::copy(v.begin(), v.end(), out);
    if (*set & 2) out = std::copy(g.begin(), g.end(), out);
    if (*set & 4) out = std::copy(h.begin(), h.end(), out);
  }
  return 0;
}

// x^2 + y^2 - r^2 about (cx, cy).
inline Implicit circle(double r = 1, double cx = 0, double cy = 0) {
  return Implicit{2, 1, [=](const double* x, double* v, double* g, double* h) {
                    const double a = x[0] - cx, b = x[1] - cy;
                    v[0] = a * a + b * b - r * r;
                    g[0] = 2 * a, g[1] = 2 * b;
                    h[0] = 2, h[1] = 0, h[2] = 0, h[3] = 2;
                  }};
}

// (z, x^2 + y^2 - 1): the unit circle of the plane z = 0 in 3-D.
inline Implicit circle3() {
  return Implicit{3, 2, [](const double* x, double* v, double* g, double* h) {
                    v[0] = x[2];
                    v[1] = x[0] * x[0] + x[1] * x[1] - 1;
                    for (int i = 0; i < 6; ++i) g[i] = 0;
                    for (int i = 0; i < 18; ++i) h[i] = 0;
                    g[0 + 2 * 2] = 1;
                    g[1 + 2 * 0] = 2 * x[0];
                    g[1 + 2 * 1] = 2 * x[1];
                    h[1 + 2 * 0 + 6 * 0] = 2;
                    h[1 + 2 * 1 + 6 * 1] = 2;
                  }};
}
