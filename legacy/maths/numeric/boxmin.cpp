// Minimum of a caller's scalar function in an axis-parallel box: damped
// Newton steps, a line and gradient search where Newton does not descend, a
// coordinate-wise descent where the Newton system is singular.
#include "numeric_internal.h"

using namespace kov::num;

namespace {
constexpr int32_t kMaxN = kMaxOrder;
// Room for one full evaluation: the value at 0, the gradient from 1, then the second derivatives
// by columns from 1 + n. The offsets follow the actual n, not kMaxN.
constexpr int32_t kResults = 1 + kMaxN + kMaxN * kMaxN;
constexpr int32_t kSearchLimit = 200;  // bound of the step cuts of wnolfg

// ynolft
double s_x[kMaxN], s_p[kMaxN], s_d[kMaxN], s_y[kMaxN], s_z[kMaxN];
// Each routine has its own arrays because ynolft hands s_x, s_p and s_d to wnolfg and wnolfo and
// still needs its gradient and matrix afterwards. Being static, they also rule out overlapping or
// nested calls, for instance from within the caller's function.
double s_r[kResults], s_copy[kResults], s_g[kMaxN], s_h[kMaxN * kMaxN];
// wnolfg
double s_gx[kResults], s_gz[kResults], s_u[kMaxN], s_best[kMaxN], s_zz[kMaxN], s_seg[2 * kMaxN],
    s_lu[2 * kMaxN];
// wnolfo
double s_or[kResults], s_q[kMaxN], s_delta[kMaxN];
bool s_bound[kMaxN], s_newly[kMaxN];
// ynolfo
int32_t s_reached;
double s_minimum;

// An interval of zero length is accepted; the limit on n protects the static arrays.
bool valid_box(int32_t n, const double* box, const double* x) {
  if (n < 1 || n > kMaxN) return false;
  for (int32_t i = 0; i < n; ++i)
    if (box[2 * i] > box[2 * i + 1]) return false;
  return in_box(n, x, box);
}

// First point where the segment P -> Z meets the box boundary (P itself when
// it lies on the boundary). The rule that measures a start below a lower
// bound to that bound.
int32_t cut(int32_t n, const double* p, const double* z, const double* box, double* out, int32_t* status) {
  // The intersection routine takes both ends of the segment one after the other, and all lower
  // bounds before all upper ones, unlike the {low, high} pairs used here. The copy also lets out
  // be p or z, as wnolfg does.
  for (int32_t i = 0; i < n; ++i) {
    s_seg[i] = p[i], s_seg[n + i] = z[i];
    s_lu[i] = box[2 * i], s_lu[n + i] = box[2 * i + 1];
  }
  int32_t count = 0, faces[4];
  double t[2];
  if (ynxxl2(&n, s_seg, s_lu, &count, t, faces, status) != 0) return 1;
  // With no intersection the result is P. For p = 0.5, z = 2.5 and an upper bound of 1, r is 0.25
  // and the point is 1.
  double r = count > 0 ? t[0] : 0.0;
  r = std::clamp(r, 0.0, 1.0);
  for (int32_t i = 0; i < n; ++i) out[i] = std::clamp(p[i] + r * (z[i] - p[i]), box[2 * i], box[2 * i + 1]);
  if (count > 0) {
    // The first face is given as a 1-based coordinate and a side, 1 for the lower bound. Setting
    // the bound itself removes the rounding of the interpolation.
    const int32_t a = faces[0] - 1;
    out[a] = faces[1] == 1 ? box[2 * a] : box[2 * a + 1];
  }
  return 0;
}

// D := solution of H D = G; false when the solve fails.
bool newton(int32_t n, const double* h, const double* g, double* d) {
  // The solver's status is kept local: a failed solve is a change of route for ynolft, not yet an
  // error to report.
  int32_t st = 0;
  return ynsega(&n, h, g, d, &st) == 0;
}
}  // namespace

// Goes from P along -W, shortening the whole step by one factor t <= 1 so that the direction is
// kept. In the unit square, p = (0.5, 0.5) and w = (1, 0.25) give ratios 0.5 and 2, so t = 0.5 and
// q = (0, 0.375). A coordinate already on the bound it is pushed against makes t zero and stops
// all the others too.
int32_t wpondv(const int32_t* n, const double* p, const double* w, const double* box, double* q) {
  const int32_t N = *n;
  double t = 1;
  int32_t setter = -1;
  for (int32_t i = 0; i < N; ++i) {
    const double lo = box[2 * i], hi = box[2 * i + 1];
    // Coordinates that do not move, or lie outside and would go further out, neither limit the
    // step nor move.
    if (w[i] == 0 || (w[i] > 0 && p[i] < lo) || (w[i] < 0 && p[i] > hi)) continue;
    const double r = w[i] > 0 ? (p[i] - lo) / w[i] : (p[i] - hi) / w[i];
    if (r < t) t = r, setter = i;
  }
  for (int32_t i = 0; i < N; ++i) {
    const double lo = box[2 * i], hi = box[2 * i + 1];
    if (w[i] == 0 || (w[i] > 0 && p[i] < lo) || (w[i] < 0 && p[i] > hi)) {
      q[i] = p[i];
      continue;
    }
    q[i] = p[i] - t * w[i];
  }
  if (setter >= 0) {
    const double lo = box[2 * setter], hi = box[2 * setter + 1];
    // The limiting coordinate has landed on a bound up to rounding; the half of the interval it is
    // in tells which one, and it is set exactly.
    q[setter] = q[setter] <= 0.5 * (lo + hi) ? lo : hi;
  }
  return 0;
}

// Each pass does one Newton step per coordinate in turn, puts the result into the box, and goes on
// only while the value falls. It needs only positive diagonal entries, so it works where the full
// system cannot be solved.
int32_t wnolfo(const void* context, const int32_t* n, KovNumFunction function, const double* x, const double* box,
               double* p, int32_t* status) {
  *status = 0;
  const int32_t N = *n;
  // The state lives in arrays for 20 variables. The box and the start are
  // not checked: coordinates beyond a bound are put on it by the pass.
  if (N < 1 || N > kMaxN) return fail_quietly(status, kBadArgument);
  std::copy(x, x + N, p);
  if (evaluate_at(context, function, p, 7, s_or, status) != 0) return 1;
  for (int32_t pass = 0; pass < 100; ++pass) {
    // The value is saved now because the evaluation at the end of the pass overwrites s_or, to
    // which g and h point.
    const double old = s_or[0];
    const double* g = s_or + 1;
    const double* h = s_or + 1 + N;
    std::copy(p, p + N, s_q);
    for (int32_t i = 0; i < N; ++i) {
      const double lo = box[2 * i], hi = box[2 * i + 1];
      s_bound[i] = std::fabs(p[i] - lo) <= 1e-15 || std::fabs(p[i] - hi) <= 1e-15;
      s_newly[i] = false;
    }
    bool any = false;
    for (int32_t i = 0; i < N; ++i) {
      const double diag = h[i + N * i];
      s_delta[i] = 0;
      // Written as a negation so that a NaN is skipped along with zero and negative curvature;
      // such a coordinate stays where it is in this step.
      if (!(diag > 1e-15)) continue;
      any = true;
      double s = g[i];
      // Corrects the gradient for the moves already made in this pass. With h = {2, 1, 1, 2} and g
      // = (2, 2) the first step is 1, and the second uses 2 - 1 = 1 and becomes 0.5.
      for (int32_t j = 0; j < i; ++j) s += h[i + N * j] * (p[j] - s_q[j]);
      s_delta[i] = s / diag;
      p[i] = s_q[i] - s_delta[i];
    }
    if (!any) return fail_quietly(status, kNoDiagonal);
    for (int32_t i = 0; i < N; ++i) {
      const double lo = box[2 * i], hi = box[2 * i + 1];
      double b;
      if (p[i] <= lo + 1e-15)
        b = lo;
      else if (p[i] >= hi - 1e-15)
        b = hi;
      else
        continue;
      p[i] = b;
      if (!s_bound[i]) s_newly[i] = true;
      s_bound[i] = true;
    }
    // Among the coordinates that have just reached a bound, the one that moved least sets the
    // common fraction for the free ones. From 0.2 with a step of 0.8 towards a bound at 0 the
    // fraction is 0.25. A coordinate put on its bound without a step of its own is left out by the
    // test on s_delta, which also guards the division.
    int32_t chosen = -1;
    double move = 0;
    for (int32_t i = 0; i < N; ++i)
      if (s_newly[i] && (chosen < 0 || std::fabs(p[i] - s_q[i]) < move)) chosen = i, move = std::fabs(p[i] - s_q[i]);
    if (chosen >= 0 && std::fabs(s_delta[chosen]) > 1e-15) {
      const double r = move / std::fabs(s_delta[chosen]);
      for (int32_t j = 0; j < N; ++j)
        if (!s_bound[j]) p[j] = s_q[j] - r * s_delta[j];
      // The chosen coordinate stays on the bound it reached (the nearer one
      // to where the shortened step takes it), whichever half it started in.
      const double lo = box[2 * chosen], hi = box[2 * chosen + 1];
      p[chosen] = p[chosen] < 0.5 * (lo + hi) ? lo : hi;
    }
    if (evaluate_at(context, function, p, 7, s_or, status) != 0) return 1;
    // No decrease, or a NaN, is the normal end: the point before this pass is restored and the
    // result is a success.
    if (!(s_or[0] < old)) {
      std::copy(s_q, s_q + N, p);
      return 0;
    }
  }
  return fail_quietly(status, kNoConvergence);
}

// Looks for a better point P from X along -D, then along the gradient if the box is met. On
// success D := X - P, the sign convention of a Newton step; flag 1 means that no move was found,
// and D is then zero. On failure the flag holds the error code instead.
int32_t wnolfg(const void* context, const int32_t* n, KovNumFunction function, const double* t1, const double* t3,
               const double* x, const double* box, double* p, double* d, int32_t* flag) {
  const int32_t N = *n;
  int32_t st = 0;
  auto fail = [&](int32_t code) {
    *flag = code;
    return 1;
  };
  if (!valid_box(N, box, x)) return fail(kBadArgument);
  *flag = 0;
  if (evaluate_at(context, function, x, 7, s_gx, &st) != 0) return fail(st);
  const double f0 = s_gx[0];
  // |D|, scaled when an entry is huge.
  bool huge = false;
  // Scaling by 1e35 keeps the squares of very large entries from overflowing.
  for (int32_t i = 0; i < N; ++i) huge |= std::fabs(d[i]) > 1e35;
  double L;
  if (huge) {
    double s = 0;
    for (int32_t i = 0; i < N; ++i) s += (d[i] / 1e35) * (d[i] / 1e35);
    L = std::sqrt(s) * 1e35;
  } else {
    L = std::sqrt(norm2(N, d));
  }
  double s = *t3;
  std::fill(s_u, s_u + N, 0.0);
  if (L > 1e-15) {
    for (int32_t i = 0; i < N; ++i) s_u[i] = d[i] / L;
    const double gu = dot(N, s_gx + 1, s_u);
    double c = 0;
    for (int32_t j = 0; j < N; ++j)
      for (int32_t l = 0; l < N; ++l) c += s_u[j] * s_gx[1 + N + j + N * l] * s_u[l];
    // Without curvature along the direction the length stays at T3, which is also the bound for
    // the length taken from the quotient.
    if (std::fabs(c) > 1e-15) {
      const double sigma = -gu / c;
      s = std::fabs(sigma) < *t3 ? sigma : *t3;
    }
  }
  std::copy(x, x + N, p);
  bool have_best = false;
  double best_value = 0;
  double prev = f0;
  bool outside = false;
  // Every trial starts from X. The comparison is with the trial before, not with X, so the loop
  // can stop at a point still above f0; P then stays at X.
  for (int32_t tries = 0; tries < 5; ++tries) {
    for (int32_t i = 0; i < N; ++i) s_zz[i] = p[i] - s * s_u[i];
    // The function is called before the box test, so it must also give values for points outside
    // the box.
    if (evaluate_at(context, function, s_zz, 7, s_gz, &st) != 0) return fail(st);
    if (!in_box(N, s_zz, box)) {
      outside = true;
      break;
    }
    if (s_gz[0] > prev) {
      prev = s_gz[0];
      s *= 0.5;
      continue;
    }
    if (s_gz[0] <= f0) std::copy(s_zz, s_zz + N, p);
    break;
  }
  if (outside) {
    double sG = 0;
    if (cut(N, p, s_zz, box, p, &st) != 0) return fail(st);
    if (evaluate_at(context, function, p, 7, s_gz, &st) != 0) return fail(st);
    int32_t k = 0;
    // The largest gradient component is the divisor for the starting length of the gradient
    // search; if even that is zero, the length s is used.
    for (int32_t i = 1; i < N; ++i)
      if (std::fabs(s_gz[1 + i]) > std::fabs(s_gz[1 + k])) k = i;
    sG = s_gz[1 + k] != 0 ? (p[k] - s_zz[k]) * L / s_gz[1 + k] : s;
    if (std::fabs(sG) > s) sG = s;
    const double fp = s_gz[0];
    double fz;
    if (evaluate_at(context, function, s_zz, 1, &fz, &st) != 0) return fail(st);
    // The better of P and Z (Z on ties), kept only when it lies in the box.
    if (fz <= fp && in_box(N, s_zz, box))
      std::copy(s_zz, s_zz + N, s_best), best_value = fz;
    else
      std::copy(p, p + N, s_best), best_value = fp;
    have_best = true;
    sG *= 0.5;
    if (sG <= *t1) {
      std::copy(s_best, s_best + N, p);
    } else {
      // Gradient search from P (its results are in s_gz), at most
      // kSearchLimit cuts.
      int32_t cuts = 0;
      for (;;) {
        const double f1 = s_gz[0];
        const double gl = std::sqrt(norm2(N, s_gz + 1));
        if (gl < 1e-15) return fail(kNullVector);
        for (int32_t i = 0; i < N; ++i) s_zz[i] = p[i] - sG * s_gz[1 + i] / gl;
        if (!in_box(N, s_zz, box) && cut(N, p, s_zz, box, s_zz, &st) != 0) return fail(st);
        if (evaluate_at(context, function, s_zz, 7, s_gz, &st) != 0) return fail(st);
        // P moves even when the value has risen: the next, halved step starts from the new point
        // with its own gradient. The search ends at the first step that does not rise, or falls
        // back to s_best once the length is down to T1.
        std::copy(s_zz, s_zz + N, p);
        if (s_gz[0] <= f1) break;
        sG *= 0.5;
        if (sG <= *t1) {
          std::copy(s_best, s_best + N, p);
          break;
        }
        if (++cuts >= kSearchLimit) return fail(kNoConvergence);
      }
    }
  }
  double fp;
  if (evaluate_at(context, function, p, 1, &fp, &st) != 0) return fail(st);
  // The gradient search may end above the point remembered before it, so that point wins if it is
  // lower.
  if (have_best && best_value < fp) std::copy(s_best, s_best + N, p);
  bool moved = false;
  for (int32_t i = 0; i < N; ++i) {
    d[i] = x[i] - p[i];
    moved |= !(std::fabs(d[i]) < 1e-15);
  }
  if (!moved) {
    std::copy(x, x + N, p);
    std::fill(d, d + N, 0.0);
    *flag = 1;
  }
  return 0;
}

// Each pass evaluates at s_x, damps the last step if the value rose, solves for a new step s_d,
// and moves to s_x - s_d within the box. It ends when the value no longer falls, the threshold is
// met, every coordinate is held, or the descent takes over.
int32_t ynolft(const void* context, const int32_t* n, const int32_t* outer, const int32_t* inner,
               KovNumFunction function, const double* threshold, const double* start, const double* box,
               int32_t* reached, double* minimum, double* point, int32_t* status) {
  const int32_t N = *n;
  if (!valid_box(N, box, start)) return fail_quietly(status, kBadArgument);
  *status = 0;
  const int32_t size = 1 + N + N * N;
  // Large enough that the first pass, which has no earlier step to damp, normally goes straight on
  // to the Newton step.
  double fprev = 1e38;
  // Search lengths from the first coordinate's interval; the smallest cut is
  // kept positive so that the halving loops of the search end.
  const double lo1 = box[0], hi1 = box[1];
  double t1 = hi1 * 1e-8;
  if (!(t1 > 0)) t1 = (hi1 - lo1) * 1e-8;
  const double t3 = (hi1 - lo1) / 100;
  std::copy(start, start + N, s_x);
  std::copy(start, start + N, s_p);
  std::fill(s_y, s_y + N, 0.0);
  double result = 0;
  const double* minimum_point = s_p;
  int32_t code = 0;
  for (int32_t k = 1;; ++k) {
    if (k > *outer) {
      code = kNoConvergence;
      break;
    }
    if (evaluate_at(context, function, s_x, 7, s_r, status) != 0) return 1;
    std::copy(s_r, s_r + size, s_copy);
    if (k < 11 && s_r[0] > fprev) {
      for (int32_t j = 1; j <= *inner && s_r[0] > fprev; ++j) {
        // Retries from s_p with 1/2, 1/4, 1/8 and so on of the last step, at most *inner times.
        // The second copy of the results keeps s_copy in line with the last retry.
        const double lambda = std::ldexp(1.0, -j);
        for (int32_t i = 0; i < N; ++i) s_x[i] = s_p[i] - lambda * s_y[i];
        if (!in_box(N, s_x, box)) {
          for (int32_t i = 0; i < N; ++i) s_z[i] = lambda * s_y[i];
          wpondv(n, s_p, s_z, box, s_x);
        }
        if (evaluate_at(context, function, s_x, 7, s_r, status) != 0) return 1;
        std::copy(s_r, s_r + size, s_copy);
      }
    }
    // Equality also ends the search, so a flat function does not use up all outer passes.
    if (fprev <= s_copy[0]) {
      result = fprev;
      break;
    }
    fprev = s_copy[0];
    if (fprev <= *threshold) {
      // The point where the threshold was met.
      result = fprev;
      minimum_point = s_x;
      break;
    }
    std::copy(s_copy + 1, s_copy + 1 + N, s_g);
    std::copy(s_copy + 1 + N, s_copy + size, s_h);
    // Newton step; a singular system hands over to the coordinate descent.
    auto descend = [&]() -> int32_t {
      if (wnolfo(context, n, function, s_x, box, s_p, status) == 0)
        return evaluate_at(context, function, s_p, 1, &result, status);
      code = kSingularNewton;
      return 0;
    };
    if (!newton(N, s_h, s_g, s_d)) {
      if (descend() != 0) return 1;
      break;
    }
    double angle = 0;
    int32_t ast = 0;
    const bool angle_ok = N == 1 || ynvrvv(n, s_d, s_g, &angle, &ast) == 0;
    // The step taken is -s_d, so an angle of at most 90 degrees to the gradient means it does not
    // climb at first order. With one variable, no computable angle, or from pass 11 on, the Newton
    // step is taken without the line search.
    if (!angle_ok || k >= 11 || angle <= 1.5707963267948966) {
      std::copy(s_x, s_x + N, s_p);
    } else {
      int32_t flag = 0;
      wnolfg(context, n, function, &t1, &t3, s_x, box, s_p, s_d, &flag);
      // wnolfg has set s_d to zero here, so the gradient itself serves as the step.
      if (flag == 1) std::copy(s_g, s_g + N, s_d);
    }
    // Coordinates held at the box.
    int32_t held = 0;
    for (int32_t i = 0; i < N; ++i) {
      // As the step is -s_d, a non-negative gradient or s_d at the lower bound points out of the
      // box; the upper bound is the mirror case.
      const bool low = s_x[i] <= box[2 * i] && (s_g[i] >= 0 || s_d[i] >= 0);
      const bool high = s_x[i] >= box[2 * i + 1] && (s_g[i] <= 0 || s_d[i] <= 0);
      if (!low && !high) continue;
      ++held;
      s_g[i] = 0;
      // Turning row and column into those of the unit matrix, with a zero right side, makes this
      // component of the new step zero and leaves the system of the free coordinates unchanged.
      // Otherwise wpondv would cut the whole step to nothing.
      for (int32_t j = 0; j < N; ++j) s_h[i + N * j] = 0, s_h[j + N * i] = 0;
      s_h[i + N * i] = 1;
    }
    if (held == N) {
      if (evaluate_at(context, function, s_p, 1, &result, status) != 0) return 1;
      break;
    }
    if (held > 0 && !newton(N, s_h, s_g, s_d)) {
      if (descend() != 0) return 1;
      break;
    }
    std::copy(s_d, s_d + N, s_y);
    for (int32_t i = 0; i < N; ++i) s_z[i] = s_x[i] - s_d[i];
    if (!in_box(N, s_z, box)) wpondv(n, s_x, s_d, box, s_z);
    std::copy(s_z, s_z + N, s_x);
  }
  if (code != 0) {
    // After an error code the value is taken again at s_p, so that minimum and point belong
    // together. A local status keeps the first error, and the outputs are filled in before it is
    // returned.
    int32_t st = 0;
    evaluate_at(context, function, s_p, 1, &result, &st);
    minimum_point = s_p;
  }
  *minimum = result;
  *reached = result <= *threshold ? 1 : 0;
  std::copy(minimum_point, minimum_point + N, point);
  if (code != 0) return fail_quietly(status, code);
  return 0;
}

int32_t ynolfo(const void* context, const int32_t* n, KovNumFunction function, const double* start,
               const double* box, double* point, int32_t* status) {
  const int32_t outer = 100, inner = 50;
  // A value at or below the threshold ends the search, so a function that stays non-negative is
  // followed until it stops falling, while one that goes negative ends at the first such iterate.
  const double threshold = -1e-15;
  return ynolft(context, n, &outer, &inner, function, &threshold, start, box, &s_reached, &s_minimum, point,
                status);
}
