// Correction of a predicted point onto the implicit curve F(x) = 0 of a
// caller's function (n variables, n - 1 components) inside a small box.
#include "numeric_internal.h"

using namespace kov::num;

namespace {
constexpr int32_t kMaxN = kMaxOrder;
constexpr int32_t kIterations = 100;
// evaluate_at with set 3 fills s_r with the n - 1 values first, then the Jacobian column by
// column. s_g holds one value followed by its n derivatives.
double s_r[kMaxN * (kMaxN + 1)], s_g[kMaxN + 1];
double s_a[kMaxN * kMaxN], s_b[kMaxN], s_x[kMaxN], s_best[kMaxN], s_dx[kMaxN], s_lambda[kMaxN],
    s_delta[kMaxN];
double s_box[2 * kMaxN], s_j0[kMaxN * kMaxN], s_j[kMaxN * kMaxN];

// Keeps the best point of a corrector and decides its ending.
struct Best {
  // The best point itself lives in the shared s_best, so two correctors cannot run interleaved.
  int32_t n;
  double residual = 1e38;
  // True when R improves on the best one (X becomes the best point).
  bool improve(const double* x, double r) {
    // NaN also counts as no improvement, which ends the iteration.
    if (!(r < residual)) return false;
    residual = r;
    std::copy(x, x + n, s_best);
    return true;
  }
  int32_t deliver(double* out, double* r2, int32_t* status, int32_t code) {
    // out and r2 are written just when some iterate was recorded; code 0 means a normal ending.
    if (residual < 1e38) {
      std::copy(s_best, s_best + n, out);
      *r2 = residual;
    }
    if (code == 0) return 0;
    return fail_quietly(status, code);
  }
};

bool size_ok(int32_t n, int32_t* status) {
  if (n < 2) return fail_quietly(status, kBadArgument), false;
  if (n > kMaxN) return fail_quietly(status, kTooLarge), false;
  return true;
}

// Newton on the n - 1 curve equations and one more equation: its row `row`
// (n reals) and value `extra`, delivered by `last` at each iterate.
template <typename Last>
int32_t augmented(const void* context, int32_t n, KovNumFunction function, const double* p, const double* box,
                  double* out, double* r2, int32_t* status, Last last) {
  const int32_t k = n - 1;
  Best best{n};
  // s_dx is the total shift from p, not the last step. wncgnr's extra equation reads it, so it
  // must be current before `last` is called.
  std::fill(s_dx, s_dx + n, 0.0);
  for (int32_t it = 0; it < kIterations; ++it) {
    for (int32_t i = 0; i < n; ++i) s_x[i] = p[i] + s_dx[i];
    // Leaving the box discards the best point: out and r2 stay unwritten.
    if (!in_box(n, s_x, box)) return fail_quietly(status, kLeftBox);
    if (evaluate_at(context, function, s_x, 3, s_r, status) != 0) return 1;
    double row[kMaxN], extra = 0;
    if (last(s_x, row, &extra) != 0) return 1;
    double r = extra * extra;
    for (int32_t c = 0; c < k; ++c) r += s_r[c] * s_r[c];
    // The stopping rule is that the squared residual no longer falls. This returns 0 however large
    // the residual is, so the caller must judge r2 itself.
    if (!best.improve(s_x, r)) return best.deliver(out, r2, status, 0);
    // Rows of J(X), then the extra row; columns stored one after the other.
    for (int32_t j = 0; j < n; ++j) {
      for (int32_t c = 0; c < k; ++c) s_a[c + n * j] = s_r[k + c + k * j];
      s_a[k + n * j] = row[j];
    }
    for (int32_t c = 0; c < k; ++c) s_b[c] = s_r[c];
    s_b[k] = extra;
    int32_t st = 0;
    // The solver reports into its own st, and its failure becomes kSingularNewton with the best
    // point so far still delivered.
    if (ynsega(&n, s_a, s_b, s_delta, &st) != 0) return best.deliver(out, r2, status, kSingularNewton);
    // The system solved is A delta = F, so the Newton step is subtracted.
    for (int32_t i = 0; i < n; ++i) s_dx[i] -= s_delta[i];
  }
  return best.deliver(out, r2, status, kNoConvergence);
}
}  // namespace

int32_t wncgf2(const void* context, KovNumFunction function, const double* d, const double* p, const double* box,
               double* out, double* r2, int32_t* status) {
  *status = 0;
  Best best{2};
  double s = 0;
  for (int32_t it = 0; it < kIterations; ++it) {
    // The search runs along the line through p at right angles to d, leaving s as the single
    // unknown.
    s_x[0] = p[0] - s * d[1];
    s_x[1] = p[1] + s * d[0];
    if (!in_box(2, s_x, box)) return fail_quietly(status, kLeftBox);
    if (evaluate_at(context, function, s_x, 3, s_r, status) != 0) return 1;
    if (!best.improve(s_x, s_r[0] * s_r[0])) return best.deliver(out, r2, status, 0);
    // Derivative of F with respect to s. For F = x^2 + y^2 - 1, p = (1.1, 0) and d = (0, 1): F =
    // 0.21, phi = -2.2, s becomes 0.0955 and x moves to 1.0045.
    const double phi = s_r[2] * d[0] - s_r[1] * d[1];
    if (phi == 0) return best.deliver(out, r2, status, kSingularNewton);
    s -= s_r[0] / phi;
  }
  return best.deliver(out, r2, status, kNoConvergence);
}

int32_t wncgnn(const void* context, const int32_t* n, KovNumFunction function, const double* j0, const double* p,
               const double* box, double* out, double* r2, int32_t* status) {
  *status = 0;
  const int32_t N = *n;
  if (!size_ok(N, status)) return 1;
  int32_t k = N - 1;
  Best best{N};
  std::fill(s_lambda, s_lambda + k, 0.0);
  for (int32_t it = 0; it < kIterations; ++it) {
    for (int32_t i = 0; i < N; ++i) {
      double v = p[i];
      // X = p + J0^T lambda: the correction is confined to the span of the rows of j0, which
      // leaves n - 1 unknowns for n - 1 equations. j0 is stored row by row, unlike the Jacobian in
      // s_r.
      for (int32_t c = 0; c < k; ++c) v += j0[c * N + i] * s_lambda[c];
      s_x[i] = v;
    }
    if (!in_box(N, s_x, box)) return fail_quietly(status, kLeftBox);
    if (evaluate_at(context, function, s_x, 3, s_r, status) != 0) return 1;
    double r = 0;
    for (int32_t c = 0; c < k; ++c) r += s_r[c] * s_r[c];
    if (!best.improve(s_x, r)) return best.deliver(out, r2, status, 0);
    // (J(X) J0^T)(c, e) = sum_j J(c, j) J0(e, j), by columns.
    for (int32_t c = 0; c < k; ++c)
      for (int32_t e = 0; e < k; ++e) {
        double v = 0;
        for (int32_t j = 0; j < N; ++j) v += s_r[k + c + k * j] * j0[e * N + j];
        s_a[c + k * e] = v;
      }
    int32_t st = 0;
    // The first k reals of s_r are the values of F and serve directly as the right-hand side; s_r
    // is evaluated afresh in the next round.
    if (ynsega(&k, s_a, s_r, s_delta, &st) != 0) return best.deliver(out, r2, status, kSingularNewton);
    for (int32_t c = 0; c < k; ++c) s_lambda[c] -= s_delta[c];
  }
  return best.deliver(out, r2, status, kNoConvergence);
}

int32_t wncgnr(const void* context, const int32_t* n, KovNumFunction function, const double* d, const double* p,
               const double* box, double* out, double* r2, int32_t* status) {
  *status = 0;
  const int32_t N = *n;
  if (!size_ok(N, status)) return 1;
  // The extra equation d . (X - p) = 0 keeps X in the plane through p normal to d. Its row is the
  // constant d.
  return augmented(context, N, function, p, box, out, r2, status, [&](const double*, double* row, double* extra) {
    std::copy(d, d + N, row);
    *extra = dot(N, d, s_dx);
    return 0;
  });
}

int32_t wnccne(const int32_t* n, const void* context, KovNumFunction function, const void* context2,
               KovNumFunction8 function2, const void* /*unused*/, const void* extra, const double* p,
               const double* box, double* out, int32_t* status) {
  *status = 0;
  const int32_t N = *n;
  double r2 = 0;
  int32_t result = 0;
  if (!size_ok(N, status)) {
    result = 1;
  } else {
    // The extra equation comes from a second function, whose value and gradient are taken at the
    // same iterate. If that call fails, its status is passed on.
    result = augmented(context, N, function, p, box, out, &r2, status, [&](const double* x, double* row, double* v) {
      const int32_t one = 1, set = 3;
      if (function2(context2, &one, x, &one, extra, &set, s_g, status) != 0) return 1;
      *v = s_g[0];
      std::copy(s_g + 1, s_g + 1 + N, row);
      return 0;
    });
  }
  if (result != 0) {
    // bftier gets a copy of the code, so the caller's status cannot change through this call.
    int32_t code = *status;
    bftier(&code, " WNCCNE ", 8);
  }
  return result;
}

int32_t wncgcv(const void* context, const int32_t* n, KovNumFunction function, const double* tolerance,
               const int32_t* method, const double* d, const double* c, const double* p, const double* w,
               double* out, int32_t* status) {
  *status = 0;
  const int32_t N = *n;
  if (!size_ok(N, status)) return 1;
  for (int32_t i = 0; i < N; ++i) {
    // Box bounds are stored as low, high pairs per variable, the layout handed to in_box.
    s_box[2 * i] = p[i] - w[i];
    s_box[2 * i + 1] = p[i] + w[i];
  }
  // Starting this high makes the final tolerance test fail for ordinary tolerances if a corrector
  // ends without delivering a point.
  double r2 = 1e38;
  int32_t rc;
  // With two variables method is ignored, and so is c.
  if (N == 2) {
    rc = wncgf2(context, function, d, p, s_box, out, &r2, status);
  } else if (*method == 1) {
    // Set 2 asks for derivatives alone, so the Jacobian starts at s_j[0]. It arrives by columns
    // and is transposed into the rows wncgnn expects; j0 is taken at c, not at p, and stays fixed.
    if (evaluate_at(context, function, c, 2, s_j, status) != 0) return 1;
    const int32_t k = N - 1;
    for (int32_t e = 0; e < k; ++e)
      for (int32_t j = 0; j < N; ++j) s_j0[e * N + j] = s_j[e + k * j];
    rc = wncgnn(context, n, function, s_j0, p, s_box, out, &r2, status);
  } else {
    rc = wncgnr(context, n, function, d, p, s_box, out, &r2, status);
  }
  if (rc != 0 && *status == kLeftBox) return fail_quietly(status, kNoSolution);
  // Errors from the caller's function or from the size checks pass through unchanged.
  // Non-convergence and a singular system go on to the tolerance test, since their best point may
  // be good enough.
  if (rc != 0 && *status != kNoConvergence && *status != kSingularNewton) return 1;
  // r2 is a sum of squares, so a tolerance of 1e-12 accepts a residual length up to 1e-6. An
  // accepted point clears any status left by the corrector.
  if (r2 <= *tolerance) {
    *status = 0;
    return 0;
  }
  return fail_quietly(status, kNoSolution);
}
