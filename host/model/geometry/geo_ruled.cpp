// The ruled surface between two piecewise polynomial space curves: their
// common breakpoints, the sampling count of an arc and the patchwork of
// the surface that joins two curves cut alike.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "geo_internal.h"
#include "kov/kovcurves.h"
#include "kovgeometry.h"
#include "kovmaths_curves.h"

using namespace kov::geo;
namespace cv = kov::curves;

namespace {

int32_t arcs_of(const double* rec) { return cv::field(rec, 1, 1); }

// The 1-based word of the header of an arc.
int32_t arc_word(const double* rec, int32_t arc) {
  int32_t w = cv::kCurveFirstArc;
  for (int32_t i = 1; i < arc; ++i) w += cv::field(rec, w, 1);
  return w;
}

// The arc and local parameter of the curve at the parameter s in [0, 1]
// of the whole curve, each arc an equal share of it; a breakpoint between
// arcs starts the next arc.
void locate(int32_t arcs, double s, int16_t* arc, double* t) {
  const double x = s * arcs;
  int32_t a = static_cast<int32_t>(std::floor(x + 1e-12)) + 1;
  if (a > arcs) a = arcs;
  double local = x - (a - 1);
  if (local < 0.0) local = 0.0;
  if (local > 1.0) local = 1.0;
  *arc = static_cast<int16_t>(a);
  *t = local;
}

// The Bernstein coefficients of a polynomial of nc power coefficients on
// [0, 1]: the polynomial lies within their hull.
void bernstein(const double* a, int32_t nc, double* b) {
  const int32_t n = nc - 1;
  for (int32_t k = 0; k <= n; ++k) {
    double s = 0.0, ck_i = 1.0;  // C(k, i)
    double cn_i = 1.0;           // C(n, i)
    for (int32_t i = 0; i <= k; ++i) {
      s += ck_i / cn_i * a[i];
      ck_i = ck_i * (k - i) / (i + 1);
      cn_i = cn_i * (n - i) / (i + 1);
    }
    b[k] = s;
  }
}

cv::BoxWord widen(double lo, double hi) {
  const double margin = 1e-9 * std::max({1.0, std::fabs(lo), std::fabs(hi)});
  return {std::nextafter(static_cast<float>(lo - margin), -INFINITY),
          std::nextafter(static_cast<float>(hi + margin), INFINITY)};
}

}  // namespace

int32_t wocpar(const double* curve1, const double* curve2, const double* tolerance, const int32_t* capacity,
               double* table, int32_t* count, int32_t* status) {
  *status = 0;
  *count = 0;
  const int32_t n1 = arcs_of(curve1), n2 = arcs_of(curve2);
  if (n1 < 1 || n2 < 1) return kov::fail_quietly(status, kBadData);
  // The breakpoints of both curves on the common parameter, merged when
  // closer than the tolerance.
  std::vector<double> s;
  for (int32_t k = 0; k <= n1; ++k) s.push_back(static_cast<double>(k) / n1);
  for (int32_t k = 0; k <= n2; ++k) s.push_back(static_cast<double>(k) / n2);
  std::sort(s.begin(), s.end());
  std::vector<double> kept;
  for (double x : s)
    if (kept.empty() || x - kept.back() > std::max(*tolerance, 0.0)) kept.push_back(x);
  if (kept.back() < 1.0) kept.back() = 1.0;
  const int32_t n = static_cast<int32_t>(kept.size());
  if (2 * n > *capacity) return kov::fail_quietly(status, kNoRoom);
  const int32_t arcs[2] = {n1, n2};
  for (int32_t c = 0; c < 2; ++c)
    for (int32_t i = 0; i < n; ++i) {
      double* e = table + 2 * (c * n + i);
      int16_t arc = 0;
      double t = 0.0;
      locate(arcs[c], kept[static_cast<std::size_t>(i)], &arc, &t);
      // The last breakpoint ends the last arc.
      if (i == n - 1) arc = static_cast<int16_t>(arcs[c]), t = 1.0;
      e[0] = t;
      e[1] = 0.0;
      kov::store<int16_t>(e + 1, 0, arc);
    }
  *count = n;
  return 0;
}

int32_t nages(double* curve, const int32_t* arc, const double* range, const int32_t* dimension) {
  if (*arc < 1 || *arc > arcs_of(curve) || *dimension != 3) return 1;
  const int32_t w = arc_word(curve, *arc);
  const int32_t nc = cv::field(curve, w, 2);
  // Samples enough to follow the arc's degree over the range.
  const double share = std::clamp(range[1] - range[0], 0.0, 1.0);
  const int32_t ns = std::max<int32_t>(2, static_cast<int32_t>(std::lround((2 * nc - 1) * share)));
  cv::set_field(curve, w, 3, static_cast<int16_t>(std::min<int32_t>(ns, 32767)));
  return 0;
}

int32_t regals(const double* curve1, const double* curve2, double* out, int32_t* status) {
  *status = 0;
  const int32_t n = arcs_of(curve1);
  if (n < 1 || arcs_of(curve2) != n || n > 32767) return kov::fail_quietly(status, kBadData);
  // Both curves cut alike: arc i of each has the same coefficient count.
  std::vector<int32_t> order(static_cast<std::size_t>(n));
  for (int32_t i = 1; i <= n; ++i) {
    const int32_t a = cv::field(curve1, arc_word(curve1, i), 2), b = cv::field(curve2, arc_word(curve2, i), 2);
    if (a != b || a < 1 || a > kMaxCoefficients) return kov::fail_quietly(status, kBadData);
    order[static_cast<std::size_t>(i - 1)] = a;
  }
  // One row of patches along the curves: patch i spans arc i of both, u
  // along the arcs, v from curve 1 (v = 0) to curve 2 (v = 1).
  const SurfaceHeader head{static_cast<int16_t>(n), 1, 0, 0};
  std::memcpy(out, &head, sizeof head);
  double lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
  int32_t at = kFirstPatchWord;
  for (int32_t i = 1; i <= n; ++i) {
    const int32_t nc = order[static_cast<std::size_t>(i - 1)];
    const double* a1 = curve1 + arc_word(curve1, i) - 1;
    const double* a2 = curve2 + arc_word(curve2, i) - 1;
    double* p = out + at - 1;
    const PatchHeader ph{static_cast<int16_t>(patch_length(nc, 2)), static_cast<int16_t>(nc), 2, 0};
    const PatchCodes codes{0, 0, 0, 0};
    std::memcpy(p, &ph, sizeof ph);
    std::memcpy(p + 1, &codes, sizeof codes);
    for (int32_t k = 0; k < 3; ++k) {
      const double* c1 = a1 + 1 + k * nc;
      const double* c2 = a2 + 1 + k * nc;
      double* block = p + kPatchCoefficientWord - 1 + k * 2 * nc;
      for (int32_t j = 0; j < nc; ++j) {
        block[j] = c1[j];
        block[nc + j] = c2[j] - c1[j];
      }
      // The patch mixes the two arcs: it lies within their hulls.
      std::vector<double> b1(static_cast<std::size_t>(nc)), b2(static_cast<std::size_t>(nc));
      bernstein(c1, nc, b1.data());
      bernstein(c2, nc, b2.data());
      double plo = INFINITY, phi = -INFINITY;
      for (int32_t j = 0; j < nc; ++j) {
        plo = std::min({plo, b1[static_cast<std::size_t>(j)], b2[static_cast<std::size_t>(j)]});
        phi = std::max({phi, b1[static_cast<std::size_t>(j)], b2[static_cast<std::size_t>(j)]});
      }
      const cv::BoxWord box = widen(plo, phi);
      std::memcpy(p + 2 + k, &box, sizeof box);
      lo[k] = std::min(lo[k], plo);
      hi[k] = std::max(hi[k], phi);
    }
    at += ph.length;
  }
  for (int32_t k = 0; k < 3; ++k) {
    const cv::BoxWord box = widen(lo[k], hi[k]);
    std::memcpy(out + 1 + k, &box, sizeof box);
  }
  return 0;
}

int32_t wocpar(const double* tolerance, const double* curve1, const double* curve2, int32_t* count, double* part16,
               double* lengths, int32_t* status) {
  *status = 0;
  *count = 0;
  (void)tolerance;
  const int32_t n = arcs_of(curve1);
  if (n < 1 || arcs_of(curve2) != n) return kov::fail_quietly(status, kBadData);
  // Each arc's length over its whole parameter interval, and in the first
  // part the arcs' breakpoints: (local 0, arc k) for each arc and (local 1,
  // the last arc) at the curve's end.
  const int32_t three = 3;
  const double t0 = 0.0, t1 = 1.0;
  for (int32_t k = 1; k <= n; ++k) {
    const int32_t w = arc_word(curve1, k);
    const int32_t nc = cv::field(curve1, w, 2);
    if (nc < 1 || nc > kMaxCoefficients) return kov::fail_quietly(status, kBadData);
    lengths[k - 1] = puces(curve1 + w - 1, &three, &t0, &t1);
  }
  for (int32_t k = 0; k <= n; ++k) {
    double* e = part16 + 2 * k;
    e[0] = k < n ? 0.0 : 1.0;
    e[1] = 0.0;
    kov::store<int16_t>(e + 1, 0, static_cast<int16_t>(k < n ? k + 1 : n));
  }
  *count = n;
  return 0;
}
