// The paths of section points across the stations of a sweep (see
// geo_station_paths.h).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "geo_station_paths.h"

namespace kov::geo {

// Solves the Vandermonde system for the power coefficients, constant term first, of the one
// polynomial of degree n - 1 that takes the values y at i / (n - 1). Values 1, 2, 5 at 0, 0.5, 1
// give 1, 0, 4, that is 1 + 4 t^2. Fewer than two values come back as they are, which also avoids
// the division by n - 1 = 0.
std::vector<double> interpolate_evenly(const std::vector<double>& y) {
  const int n = static_cast<int>(y.size());
  if (n < 2) return y;
  std::vector<double> a(static_cast<std::size_t>(n * n)), b = y;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) a[i * n + j] = std::pow(double(i) / (n - 1), j);
  for (int c = 0; c < n; ++c) {
    int piv = c;
    for (int i = c + 1; i < n; ++i)
      if (std::fabs(a[i * n + c]) > std::fabs(a[piv * n + c])) piv = i;
    for (int j = 0; j < n; ++j) std::swap(a[c * n + j], a[piv * n + j]);
    std::swap(b[c], b[piv]);
    for (int i = c + 1; i < n; ++i) {
      const double f = a[i * n + c] / a[c * n + c];
      for (int j = c; j < n; ++j) a[i * n + j] -= f * a[c * n + j];
      b[i] -= f * b[c];
    }
  }
  for (int c = n - 1; c >= 0; --c) {
    for (int j = c + 1; j < n; ++j) b[c] -= a[c * n + j] * b[j];
    b[c] /= a[c * n + c];
  }
  return b;
}

namespace {
// Room for n reals, on the stack up to a patch's count.
struct Scratch {
  // The initialiser of `at` may resize `big`, so `big` must stay declared before `at`. `at` may
  // also point into the object itself, so a Scratch must not be copied or moved.
  explicit Scratch(int n) : at(n <= kMaxTerms ? small : (big.resize(static_cast<std::size_t>(n)), big.data())) {}
  double small[kMaxTerms];
  std::vector<double> big;
  double* at;
};
}  // namespace

// Converts n power coefficients on [0, 1] in place, reading every step-th real, so one row or
// column of a net can be converted. 1, 0, 4 becomes 1, 1, 5.
void to_bernstein(double* a, int n, int step) {
  // b_k = sum_i C(k, i) / C(n - 1, i) a_i.
  Scratch scratch(n);
  double* b = scratch.at;
  for (int k = 0; k < n; ++k) {
    double sum = 0.0, ratio = 1.0;  // C(k, i) / C(n - 1, i)
    for (int i = 0; i <= k; ++i) {
      sum += ratio * a[i * step];
      // Without the test the last pass, k = i = n - 1, would divide by zero.
      if (i < k) ratio *= double(k - i) / double(n - 1 - i);
    }
    b[k] = sum;
  }
  // Written back only now, because each b_k needs the original a_0 to a_k.
  for (int k = 0; k < n; ++k) a[k * step] = b[k];
}

// Inverse of to_bernstein, with the same stride rule: 1, 1, 5 goes back to 1, 0, 4.
void to_power(double* b, int n, int step) {
  // a_i = C(n - 1, i) sum_k (-1)^(i - k) C(i, k) b_k.
  Scratch scratch(n);
  double* c = scratch.at;
  double outer = 1.0;  // C(n - 1, i)
  for (int i = 0; i < n; ++i) {
    double sum = 0.0, inner = 1.0;  // C(i, k)
    for (int k = 0; k <= i; ++k) {
      sum += ((i - k) % 2 == 0 ? inner : -inner) * b[k * step];
      // Multiplying before dividing keeps the binomials whole numbers at each step.
      inner = inner * (i - k) / (k + 1);
    }
    c[i] = outer * sum;
    outer = outer * (n - 1 - i) / (i + 1);
  }
  for (int i = 0; i < n; ++i) b[i * step] = c[i];
}

// Bounds the polynomial on [0, 1] by its least and greatest Bernstein coefficients. The bounds
// hold but need not be reached: 1 - 4t + 4t^2 has coefficients 1, -1, 1, so lo is -1 although its
// minimum is 0. With no coefficients the range stays empty, lo above hi.
void bernstein_range(const double* c, int n, double* lo, double* hi) {
  *lo = HUGE_VAL;
  *hi = -HUGE_VAL;
  if (n < 1) return;
  Scratch scratch(n);
  double* b = scratch.at;
  std::copy(c, c + n, b);
  to_bernstein(b, n, 1);
  *lo = *std::min_element(b, b + n);
  *hi = *std::max_element(b, b + n);
}

// Spaces the stations by the root mean square distance their points move, starting at 0. Two
// points that each move by (3, 4, 0) give q = 50 and a step of 5.
std::vector<double> station_parameters(const StationPaths& p) {
  std::vector<double> s(static_cast<std::size_t>(std::max(p.count, 0)), 0.0);
  if (p.count < 2) return s;
  const int points = std::max(1, p.width / 3);
  std::vector<double> step(static_cast<std::size_t>(p.count - 1), 0.0);
  double sum = 0.0;
  int moving = 0;
  for (int k = 0; k + 1 < p.count; ++k) {
    double q = 0.0;
    for (int c = 0; c < p.width; ++c) {
      const double d = p.at(k + 1, c) - p.at(k, c);
      q += d * d;
    }
    step[static_cast<std::size_t>(k)] = std::sqrt(q / points);
    if (step[static_cast<std::size_t>(k)] > 0.0 && std::isfinite(step[static_cast<std::size_t>(k)])) {
      sum += step[static_cast<std::size_t>(k)];
      ++moving;
    }
  }
  const double mean = moving > 0 ? sum / moving : 1.0;
  for (int k = 0; k + 1 < p.count; ++k) {
    double h = step[static_cast<std::size_t>(k)];
    // A repeated station would give a zero span, by which station_slopes divides, so the mean
    // moving step stands in. Steps 2, 0, 4 have mean 3 and give parameters 0, 2, 5, 9. The negated
    // test also catches NaN.
    if (!(h > 1e-12 * mean) || !std::isfinite(h)) h = mean;
    s[static_cast<std::size_t>(k + 1)] = s[static_cast<std::size_t>(k)] + h;
  }
  return s;
}

namespace {

// Solves the tridiagonal system (sub, diag, super) x = rhs in place by
// Gaussian elimination with partial pivoting (the pivoting brings a
// second superdiagonal); rhs holds `width` right-hand sides a row.
void solve_tridiagonal(std::vector<double> sub, std::vector<double> diag, std::vector<double> super,
                       std::vector<double>& rhs, int width) {
  // In row i, sub[i] multiplies unknown i - 1 and super[i] unknown i + 1. The three bands are
  // copies used as work space; only rhs carries the result out.
  const int n = static_cast<int>(diag.size());
  std::vector<double> super2(static_cast<std::size_t>(n), 0.0);
  auto row = [&](int i) { return rhs.data() + static_cast<std::ptrdiff_t>(i) * width; };
  for (int i = 0; i + 1 < n; ++i) {
    if (std::fabs(sub[i + 1]) > std::fabs(diag[i])) {
      // Row i + 1 becomes the pivot row.
      std::swap(diag[i], sub[i + 1]);
      std::swap(super[i], diag[i + 1]);
      // Row i + 1 reaches one column further than row i, so its last entry moves into super2.
      if (i + 2 < n) std::swap(super2[i], super[i + 1]);
      std::swap_ranges(row(i), row(i) + width, row(i + 1));
    }
    if (diag[i] == 0.0) continue;
    const double f = sub[i + 1] / diag[i];
    sub[i + 1] = 0.0;
    diag[i + 1] -= f * super[i];
    if (i + 2 < n) super[i + 1] -= f * super2[i];
    for (int c = 0; c < width; ++c) row(i + 1)[c] -= f * row(i)[c];
  }
  for (int i = n - 1; i >= 0; --i)
    for (int c = 0; c < width; ++c) {
      double v = row(i)[c];
      if (i + 1 < n) v -= super[i] * row(i + 1)[c];
      if (i + 2 < n) v -= super2[i] * row(i + 2)[c];
      row(i)[c] = diag[i] != 0.0 ? v / diag[i] : 0.0;
    }
}

}  // namespace

// Slopes at the stations of the cubic spline through each component, stored like the values, w
// reals a station. s needs one increasing parameter for each station.
std::vector<double> station_slopes(const StationPaths& p, const std::vector<double>& s) {
  const int n = p.count, w = p.width;
  std::vector<double> m(static_cast<std::size_t>(std::max(n, 0)) * std::max(w, 0), 0.0);
  if (n < 2 || w < 1) return m;
  auto h = [&](int i) { return s[static_cast<std::size_t>(i + 1)] - s[static_cast<std::size_t>(i)]; };
  auto delta = [&](int i, int c) { return (p.at(i + 1, c) - p.at(i, c)) / h(i); };
  auto slope = [&](int i, int c) -> double& { return m[static_cast<std::size_t>(i) * w + c]; };
  if (n == 2) {
    for (int c = 0; c < w; ++c) slope(0, c) = slope(1, c) = delta(0, c);
    return m;
  }
  // With three stations the end conditions below add up to the middle equation and the system is
  // singular, so the parabola through them is used. Values 0, 1, 4 at 0, 1, 2 give slopes 0, 2, 4.
  if (n == 3) {
    for (int c = 0; c < w; ++c) {
      const double d0 = delta(0, c), q = (delta(1, c) - d0) / (h(0) + h(1));
      slope(0, c) = d0 - q * h(0);
      slope(1, c) = d0 + q * h(0);
      slope(2, c) = d0 + q * (h(0) + 2.0 * h(1));
    }
    return m;
  }
  std::vector<double> sub(static_cast<std::size_t>(n), 0.0), diag(static_cast<std::size_t>(n), 0.0),
      super(static_cast<std::size_t>(n), 0.0);
  // The end rows make the first two spans one cubic, and likewise the last two (not-a-knot), so no
  // end tangent has to be supplied.
  const double a = h(0) + h(1), b = h(n - 3) + h(n - 2);
  diag[0] = h(1);
  super[0] = a;
  for (int c = 0; c < w; ++c) slope(0, c) = ((h(0) + 2.0 * a) * h(1) * delta(0, c) + h(0) * h(0) * delta(1, c)) / a;
  // Each inner row makes the second derivative agree on both sides of station i.
  for (int i = 1; i + 1 < n; ++i) {
    sub[static_cast<std::size_t>(i)] = h(i);
    diag[static_cast<std::size_t>(i)] = 2.0 * (h(i - 1) + h(i));
    super[static_cast<std::size_t>(i)] = h(i - 1);
    for (int c = 0; c < w; ++c) slope(i, c) = 3.0 * (h(i) * delta(i - 1, c) + h(i - 1) * delta(i, c));
  }
  sub[static_cast<std::size_t>(n - 1)] = b;
  diag[static_cast<std::size_t>(n - 1)] = h(n - 3);
  for (int c = 0; c < w; ++c)
    slope(n - 1, c) =
        (h(n - 2) * h(n - 2) * delta(n - 3, c) + (2.0 * b + h(n - 2)) * h(n - 3) * delta(n - 2, c)) / b;
  // m goes in as the right-hand sides and comes back as the slopes.
  solve_tridiagonal(sub, diag, super, m, w);
  return m;
}

void station_bezier(const StationPaths& p, const std::vector<double>& s, const std::vector<double>& m, int k, int c,
                    double out[4]) {
  // Slopes are per unit of s while the Bezier parameter runs over [0, 1], hence the factor h; a
  // third of it places the inner points. From a = 1 with h = 2 and slope 3, out[1] is 3.
  // Neighbouring spans share the station's value and slope, so the path stays smooth there. k + 1
  // must be a valid station.
  const double h = s[static_cast<std::size_t>(k + 1)] - s[static_cast<std::size_t>(k)];
  const double a = p.at(k, c), b = p.at(k + 1, c);
  out[0] = a;
  out[1] = a + h * m[static_cast<std::size_t>(k) * p.width + c] / 3.0;
  out[2] = b - h * m[static_cast<std::size_t>(k + 1) * p.width + c] / 3.0;
  out[3] = b;
}

}  // namespace kov::geo
