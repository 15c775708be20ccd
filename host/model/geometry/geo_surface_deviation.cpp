// The isoparametric curves of a patchwork record as comparison curves, the
// nearest point of a curve record, and the largest distance from sampled
// curve points to a curve record or to a patchwork record: what the
// deviation measure of a swept surface asks of the geometry library.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "geo_internal.h"
#include "kov/kovcurves.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovgeometry.h"
#include "kovgeometry_deviation.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"

namespace cv = kov::curves;
using kov::geo::kBadData;

namespace {

// Measures how far sampled points lie from a curve or a patchwork. areis2 records an isoparametric
// curve as one 34-word slot a patch plus a head; wlarcr turns that head into a curve record in the
// workspace, and areext reads the curve's ends back from the slots, so areis2 has to run first.
// kuiper finds the nearest point of a curve record; calerr runs it over the samples and keeps the
// largest distance, and droopy does the same against the patches but leaves its result squared.
constexpr int kAreaPerPatch = 34;

double dist2(const double* a, const double* b) {
  const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  return d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
}

// The coefficients of patch (i, j) of a record and its counts.
const double* patch_coefficients(const double* surf, int32_t i, int32_t j, int32_t* nu, int32_t* nv) {
  int32_t adr = 0;
  adrcar(surf, &i, &j, &adr);
  // Word addresses count from 1, for the patch as for the coefficients within it.
  const double* p = surf + (adr - 1);
  *nu = cv::field(p, 1, 2);
  *nv = cv::field(p, 1, 3);
  return p + (cv::kPatchCoefficients - 1);
}

// The u coefficients of patch (i, j) at the second parameter t: c(a) =
// sum_b x(a, b) t^(b - 1), three blocks of NU.
void iso_arc(const double* surf, int32_t i, int32_t j, double t, int32_t* nu, double* c) {
  int32_t nv = 0;
  const double* x = patch_coefficients(surf, i, j, nu, &nv);
  for (int q = 0; q < 3; ++q)
    for (int32_t a = 0; a < *nu; ++a) {
      double s = 0.0;
      // The u index runs fastest: with nu = nv = 2, q = 1, a = 1 and b = 1 the coefficient is x[4
      // + 1 + 2] = x[7].
      for (int32_t b = nv - 1; b >= 0; --b) s = s * t + x[q * *nu * nv + a + *nu * b];
      c[q * *nu + a] = s;
    }
}

void arc_point(const double* c, int32_t nc, double t, double* p) {
  for (int q = 0; q < 3; ++q) {
    double s = 0.0;
    for (int32_t k = nc - 1; k >= 0; --k) s = s * t + c[q * nc + k];
    p[q] = s;
  }
}

// A point of arc `arc` (word w) of a curve record.
void record_point(const double* curve, int32_t w, double t, double* p) {
  const int32_t dim = cv::field(curve, 1, 2) == cv::kSpaceCurve ? 3 : 2, zero = 0;
  // appor is asked for two coordinates on a plane curve; the third must already be 0 for the
  // distances taken in space.
  p[2] = 0.0;
  appor(curve + (w - 1), &t, p, &dim, &zero);
}

}  // namespace

int32_t areis2(const double* surf, const int32_t* direction, const double* t, const int32_t* index, double* area,
               int32_t* words, double* head) {
  head[0] = 0.0;
  *words = 0;
  if (*direction != 1) return kov::geo::refuse_not_served("AREIS2  ", nullptr);
  const int32_t n1 = cv::field(surf, 1, 1), n2 = cv::field(surf, 1, 2);
  // Written so that a NaN parameter is refused. head[0] is already 0 here, and wlarcr refuses such
  // a head.
  if (n1 < 1 || *index < 1 || *index > n2 || !(*t >= 0.0 && *t <= 1.0)) return 1;
  double c[3 * cv::kMaxPatchCount];
  for (int32_t i = 1; i <= n1; ++i) {
    double* a = area + kAreaPerPatch * (i - 1);
    std::fill(a, a + kAreaPerPatch, 0.0);
    int32_t nu = 0;
    iso_arc(surf, i, *index, *t, &nu, c);
    // Slot words 0 to 2 name the patch and the parameter, 3 to 5 hold the point at u = 0 and 6 to
    // 8 the point at u = 1; the rest stay 0.
    a[0] = i, a[1] = *index, a[2] = *t;
    arc_point(c, nu, 0.0, a + 3);
    arc_point(c, nu, 1.0, a + 6);
  }
  head[0] = n1, head[1] = *index, head[2] = *t, head[3] = *direction;
  *words = kAreaPerPatch * n1;
  return 0;
}

int32_t wlarcr(const double* surf, const double*, const double* head, double* base, int32_t* handle, int32_t* index,
               int32_t* length, int32_t* status) {
  *status = 0;
  const int32_t n1 = static_cast<int32_t>(head[0]), j = static_cast<int32_t>(head[1]);
  const double t = head[2];
  if (n1 < 1) return *status = kBadData, 1;
  // A first pass sums the lengths so that the block is taken once: one header word and then the
  // arcs.
  int32_t words = 1;
  for (int32_t i = 1; i <= n1; ++i) {
    int32_t nu = 0, nv = 0;
    patch_coefficients(surf, i, j, &nu, &nv);
    words += cv::arc_length_words(3, nu);
  }
  const int32_t type = 3;
  int32_t h = 0, ix = 0;
  if (altes(base, &type, &words, &ix, &h) != 0) return *status = 36, 1;
  double* r = base + (ix - 1);
  std::fill(r, r + words, 0.0);
  cv::set_header(r, 1, {static_cast<int16_t>(n1), cv::kSpaceCurve, 0, 0});
  double first[3] = {0, 0, 0}, far = 0.0;
  for (int32_t i = 1, w = cv::kCurveFirstArc; i <= n1; ++i) {
    int32_t nu = 0;
    // w counts from 1, so r + w is the word after the arc's header.
    iso_arc(surf, i, j, t, &nu, r + w);
    const int32_t L = cv::arc_length_words(3, nu);
    cv::set_header(r, w, {static_cast<int16_t>(L), static_cast<int16_t>(nu), static_cast<int16_t>(std::max(nu, 2)), 0});
    double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (int k = 0; k <= 10; ++k) {
      double p[3];
      arc_point(r + w, nu, k / 10.0, p);
      if (i == 1 && k == 0) std::memcpy(first, p, sizeof p);
      far = std::max(far, dist2(p, first));
      for (int q = 0; q < 3; ++q) lo[q] = std::min(lo[q], p[q]), hi[q] = std::max(hi[q], p[q]);
    }
    // The boxes follow the coefficients: with w = 2 and nu = 4 the header is word 2, the
    // coefficients are words 3 to 14 and the boxes 15 to 17.
    for (int q = 0; q < 3; ++q)
      cv::set_box(r, w + 1 + 3 * nu + q, {static_cast<float>(lo[q]), static_cast<float>(hi[q])});
    w += L;
  }
  const double tol = kov::shw::tolerance(1);
  // far is the largest squared distance of a sample from the curve's start. Within the tolerance
  // the curve has shrunk to a point, as at a pole, and the block is given back.
  if (far <= tol * tol) {
    detes(&h);
    return *status = kBadData, 1;
  }
  *handle = h;
  *index = ix;
  *length = words;
  return 0;
}

int32_t areext(const double* area, const int32_t*, const double* surf, double* start, double* end) {
  const int32_t n1 = std::max<int32_t>(cv::field(surf, 1, 1), 1);
  std::memcpy(start, area + 3, 3 * sizeof(double));
  std::memcpy(end, area + kAreaPerPatch * (n1 - 1) + 6, 3 * sizeof(double));
  return 0;
}

// Samples each arc at 33 parameters, then narrows by golden section around the best sample, within
// that arc. Without arcs only *arc is set, to 0.
int32_t kuiper(const double* point, const double* curve, int32_t* arc, double* t, double* foot, double* distance2) {
  const int32_t na = cv::field(curve, 1, 1);
  *arc = 0;
  if (na < 1) return 0;
  constexpr int kSamples = 32;
  double best = HUGE_VAL, best_t = 0.0;
  int32_t best_arc = 1, best_w = cv::kCurveFirstArc;
  for (int32_t a = 1, w = cv::kCurveFirstArc; a <= na; ++a) {
    for (int k = 0; k <= kSamples; ++k) {
      double p[3];
      record_point(curve, w, double(k) / kSamples, p);
      const double d = dist2(p, point);
      if (d < best) best = d, best_t = double(k) / kSamples, best_arc = a, best_w = w;
    }
    w += std::max<int32_t>(cv::field(curve, w, 1), 1);
  }
  const auto at = [&](double s) {
    double p[3];
    record_point(curve, best_w, s, p);
    return dist2(p, point);
  };
  const double g = 0.5 * (std::sqrt(5.0) - 1.0);
  double lo = std::max(0.0, best_t - 1.0 / kSamples), hi = std::min(1.0, best_t + 1.0 / kSamples);
  double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo), f1 = at(x1), f2 = at(x2);
  // Each step keeps about 0.618 of the bracket and one of its two values, so it costs one
  // evaluation; from a width of 1/16 the limit is reached after about 66 steps.
  for (int k = 0; k < 100 && hi - lo > 1e-15; ++k) {
    if (f1 < f2)
      hi = x2, x2 = x1, f2 = f1, x1 = hi - g * (hi - lo), f1 = at(x1);
    else
      lo = x1, x1 = x2, f1 = f2, x2 = lo + g * (hi - lo), f2 = at(x2);
  }
  const double s = 0.5 * (lo + hi);
  // The sample is kept unless the refined point is nearer, so a nearest point at an end of the arc
  // stays exactly at 0 or 1.
  if (at(s) < best) best_t = s, best = at(s);
  *arc = best_arc;
  *t = best_t;
  record_point(curve, best_w, best_t, foot);
  *distance2 = best;
  return 0;
}

int32_t calerr(const double* curve, const double* samples, const int32_t* count, const int32_t* ld,
               const int32_t* dim, double* deviation, int32_t* at, double* point, int32_t* status) {
  *status = 0;
  if (*count < 1 || cv::field(curve, 1, 1) < 1) return *status = kBadData, 0;
  // Below any squared distance, so the first sample sets *at and point even when it lies on the
  // curve.
  double worst = -1.0;
  for (int32_t i = 0; i < *count; ++i) {
    double p[3] = {0, 0, 0}, foot[3], d2 = 0.0, t = 0.0;
    for (int q = 0; q < std::min<int32_t>(*dim, 3); ++q) p[q] = samples[q * *ld + i];
    int32_t arc = 0;
    kuiper(p, curve, &arc, &t, foot, &d2);
    if (d2 > worst) {
      worst = d2;
      *at = i + 1;
      std::memcpy(point, p, sizeof p);
    }
  }
  *deviation = std::sqrt(worst);
  return 0;
}

int32_t droopy(const double* surf, const double* samples, const int32_t*, const int32_t* ld, const int32_t*,
               const int32_t* count, double* distance2, double* foot, int32_t* at, int32_t* status) {
  *status = 0;
  if (*count < 1) return *status = kBadData, 0;
  double worst = -1.0;
  for (int32_t i = 0; i < *count; ++i) {
    const double p[3] = {samples[i], samples[*ld + i], samples[2 * *ld + i]};
    double f[3], u = 0.0, v = 0.0, d2 = 0.0;
    int32_t iu = 0, iv = 0;
    // One sample without a nearest point ends the whole call, and the failure shows in *status
    // alone, as the return value stays 0.
    if (kov::geo::nearest_on_patchwork(p, surf, f, &u, &v, &iu, &iv, &d2) == 0) return *status = kBadData, 0;
    if (d2 > worst) {
      worst = d2;
      *at = i + 1;
      std::memcpy(foot, f, sizeof f);
    }
  }
  *distance2 = worst;
  return 0;
}
