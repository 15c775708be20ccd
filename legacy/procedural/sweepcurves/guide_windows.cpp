// The windows of the guides of a guide-curve sweep: whether any of them
// holds a piece too short to discretise or whether they share their start
// or end point (then no coupling points are sought), and the point of a
// window at a given arc length.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include "kov/kovcurves.h"
#include "kov/legacy.h"
#include "kov/sharedwords.h"
#include "kovlxmaths.h"
#include "kovsweepcurves.h"

namespace cv = kov::curves;

namespace {

constexpr int32_t kBadArguments = 4812;
constexpr int32_t kOffWindow = 23;
constexpr int kMaxNewton = 100;  // Newton steps before the abscissa is given up
constexpr int kLengthRow = 21;

using GuideAt = std::function<void(int32_t g, const double** curve, cv::ArcRange* window)>;

double dist2(const double* a, const double* b) {
  double s = 0.0;
  for (int c = 0; c < 3; ++c) s += (a[c] - b[c]) * (a[c] - b[c]);
  return s;
}

void point(const double* curve, int32_t arc, double t, double* p) {
  const int32_t one = 1;
  eopter(curve, &arc, &t, &one, p);
}

int32_t window_test(int32_t ng, int32_t dim, double tole, const GuideAt& guide, int32_t* result, int32_t* status) {
  *status = 0;
  *result = 0;
  if (dim != 3) {
    *status = kBadArguments;
    return 0;
  }
  double ref_start[3] = {0, 0, 0}, ref_end[3] = {0, 0, 0}, ms = 0.0, me = 0.0;
  for (int32_t g = 0; g < ng; ++g) {
    const double* curve = nullptr;
    cv::ArcRange w{};
    guide(g, &curve, &w);
    double first[3] = {0, 0, 0}, last[3] = {0, 0, 0};
    for (int32_t a = w.a; a <= std::max<int32_t>(w.b, w.a); ++a) {
      const double t0 = a == w.a ? w.t0 : 0.0, t1 = a == w.b ? w.t1 : 1.0;
      double p0[3], p1[3];
      point(curve, a, t0, p0);
      point(curve, a, t1, p1);
      if (std::sqrt(dist2(p0, p1)) <= tole) {
        *result = 1;
        return 0;
      }
      if (a == w.a) std::copy(p0, p0 + 3, first);
      std::copy(p1, p1 + 3, last);
    }
    if (g == 0) {
      std::copy(first, first + 3, ref_start);
      std::copy(last, last + 3, ref_end);
    } else {
      ms = std::max(ms, dist2(first, ref_start));
      me = std::max(me, dist2(last, ref_end));
    }
  }
  if (std::sqrt(ms) <= tole || std::sqrt(me) <= tole) *result = 2;
  return 0;
}

}  // namespace

int32_t pagook(double* base, const int32_t* curves, const int32_t* windows, const int32_t* ng, const int32_t* dim,
               const double* tole, const int32_t*, const int32_t*, int32_t* result, int32_t* status) {
  // The addresses are indexes in the memory given, as the discretisation
  // that calls this reads them: the records' offset is already in them.
  const double* records = base - 1;
  return window_test(*ng, *dim, *tole,
                     [&](int32_t g, const double** curve, cv::ArcRange* w) {
                       *curve = records + curves[g];
                       *w = kov::load<cv::ArcRange>(records + windows[g], 0);
                     },
                     result, status);
}

int32_t pagoo1(double* base, const int32_t* length, const double* windows, const int32_t* ng, const int32_t* dim,
               const double* tole, const int32_t*, const int32_t*, int32_t* result, int32_t* status) {
  return window_test(*ng, *dim, *tole,
                     [&](int32_t g, const double** curve, cv::ArcRange* w) {
                       *curve = base + static_cast<std::ptrdiff_t>(*length) * g;
                       *w = kov::load<cv::ArcRange>(windows + 3 * g, 0);
                     },
                     result, status);
}

int32_t pouabs(const double* table, const double* curve, const double* window, const double* s, int32_t* arc,
               double* t, int32_t* status) {
  *status = 0;
  if (*s < 0.0) {
    *status = kOffWindow;
    return 0;
  }
  const auto w = kov::load<cv::ArcRange>(window, 0);
  const double told = kov::shw::tolerance(2) / 10.0;
  auto row = [&](int32_t a) { return table + kLengthRow * (a - w.a); };
  auto count = [&](int32_t a) {
    int32_t adr = 0;
    adrarc(curve, &a, &adr);
    return std::min<int32_t>(cv::field(curve + (adr - 1), 1, 2), kLengthRow);
  };
  // An arc end within TOLD of S is that end.
  int32_t holder = w.b;
  for (int32_t a = w.a; a <= w.b; ++a) {
    const int32_t n = count(a);
    const double te = a == w.b ? w.t1 : 1.0, len = cor(row(a), &n, &te);
    if (std::fabs(len - *s) <= told) {
      *arc = a;
      *t = te;
      return 0;
    }
    if (len > *s) {
      holder = a;
      break;
    }
  }
  for (int32_t a = holder; a <= w.b; ++a) {
    const int32_t n = count(a);
    const double* r = row(a);
    double u = 0.5;
    bool converged = false;
    for (int k = 0; k < kMaxNewton; ++k) {
      const double res = cor(r, &n, &u) - *s;
      if (std::fabs(res) < 1e-4) {
        converged = true;
        break;
      }
      double slope = deriv(r, &n, &u);
      if (slope < 1e-4) slope = dersec(r, &n, &u);
      if (slope == 0.0 || !std::isfinite(slope)) break;
      u -= res / slope;
    }
    if (!converged) break;
    if (u > 1.0 && a < w.b) continue;  // beyond this arc: on the next one
    if (a == w.b && u > w.t1 + 0.01) break;
    *arc = a;
    *t = u;
    return 0;
  }
  *status = kOffWindow;
  return 0;
}
