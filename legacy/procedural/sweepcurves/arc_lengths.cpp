// Arc-length polynomials of piecewise polynomial curves and copies of a
// curve record with every arc converted between power coefficients and
// Bezier control points.
//
// The length along an arc is the primitive of a polynomial approximation
// of its speed |x'(t)|, so it is exact at the arc's ends within the
// approximation; a window's table counts from the window's start.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "kov/kovcurves.h"
#include "kov/legacy.h"
#include "kovlxmaths.h"
#include "kovsweepcurves.h"

namespace cv = kov::curves;

namespace {

constexpr int kMaxCoefficients = 21;

// Module storage: the current row and the work areas of one arc.
double s_row[kMaxCoefficients];
double s_points[3 * kMaxCoefficients];  // coefficients re-laid point by point
double s_derivative[3 * kMaxCoefficients];
double s_speed[kMaxCoefficients];
double s_power[3 * kMaxCoefficients];   // the two conversion areas
double s_bezier[3 * kMaxCoefficients];

}  // namespace

int32_t ipoves(double* a, const double* p, const int32_t* n, const int32_t* m) {
  const int32_t N = *n, M = *m;
  // From the last coefficient down, so that A may be P itself.
  for (int32_t j = 0; j < M; ++j) {
    for (int32_t k = N; k >= 1; --k) a[j + k * M] = p[j + (k - 1) * M] / k;
    a[j] = 0.0;
  }
  return 0;
}

int32_t abscur(const double* arc, const int32_t* m, double* abs, double* length) {
  *length = 0.0;
  std::fill(abs, abs + kMaxCoefficients, 0.0);
  const int32_t n = cv::field(arc, 1, 2), M = *m;
  if (n <= 1 || n > kMaxCoefficients || M < 1 || M > 3) return 0;
  std::fill(std::begin(s_points), std::end(s_points), 0.0);
  const double* c = arc + 1;  // M blocks of n coefficients
  for (int32_t k = 0; k < n; ++k)
    for (int32_t d = 0; d < M; ++d) s_points[k * M + d] = c[d * n + k];
  const int32_t one = 1;
  ois(s_points, &M, &n, &one, s_derivative);
  int32_t count = n - 1, comps = M;
  double err = 0.0;
  notais(s_derivative, &count, &comps, &M, s_speed, &err);
  if (comps == 0) return 0;  // a degenerate arc keeps length 0
  ipoves(abs, s_speed, &count, &one);
  const double end = 1.0;
  *length = cor(abs, &n, &end);
  return 0;
}

int32_t abscrb(const double* window, const double* curve, const int32_t* m, double* table, double* total) {
  const auto w = kov::load<cv::ArcRange>(window, 0);
  *total = 0.0;
  for (int32_t a = w.a; a <= w.b; ++a) {
    int32_t adr = 0;
    adrarc(curve, &a, &adr);
    const double* arc = curve + (adr - 1);
    const int32_t n = std::min<int32_t>(cv::field(arc, 1, 2), kMaxCoefficients);
    double len = 0.0;
    std::fill(std::begin(s_row), std::end(s_row), 0.0);
    abscur(arc, m, s_row, &len);
    if (a == w.a) {
      const double at_start = cor(s_row, &n, &w.t0);
      s_row[0] -= at_start;
      *total = len - at_start;
      if (w.a == w.b) *total = cor(s_row, &n, &w.t1);
    } else {
      if (a == w.b) len = cor(s_row, &n, &w.t1);
      s_row[0] += *total;
      *total += len;
    }
    std::copy(s_row, s_row + std::max<int32_t>(n, 0), table + kMaxCoefficients * (a - w.a));
  }
  return 0;
}

namespace {

// One body for both directions: each arc's three blocks of N coefficients
// re-laid point by point, converted, and written back as blocks.
int32_t convert(const double* in, double* out, bool to_bezier) {
  cv::set_header(out, 1, cv::header(in, 1));
  const int32_t arcs = cv::field(in, 1, 1), three = 3;
  int32_t at = cv::kCurveFirstArc;
  for (int32_t a = 0; a < arcs; ++a) {
    const cv::HeaderWord h = cv::header(in, at);
    std::fill(std::begin(s_power), std::end(s_power), 0.0);
    std::fill(std::begin(s_bezier), std::end(s_bezier), 0.0);
    cv::set_header(out, at, h);
    const int32_t n = h.f2;
    if (n >= 1 && n <= kMaxCoefficients) {
      double* from = to_bezier ? s_power : s_bezier;
      double* to = to_bezier ? s_bezier : s_power;
      for (int32_t k = 0; k < n; ++k)
        for (int d = 0; d < 3; ++d) from[3 * k + d] = in[at + d * n + k];
      if (to_bezier)
        nomgor(to, from, &n, &three);
      else
        gonoms(from, to, &n, &three);
      for (int32_t k = 0; k < n; ++k)
        for (int d = 0; d < 3; ++d) out[at + d * n + k] = to[3 * k + d];
    }
    if (h.f1 < 1) break;  // no length: the next arc cannot be found
    at += h.f1;
  }
  return 0;
}

}  // namespace

int32_t copobe(const double* in, double* out) { return convert(in, out, true); }
int32_t cobepo(const double* in, double* out) { return convert(in, out, false); }
