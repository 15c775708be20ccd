// Moments of windows of piecewise polynomial curves: mass, centroid and
// inertia tensor under a weight along the parameter or along the length,
// the signed area a plane window encloses, and the scaling of a curve
// about its centroid or its start point.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "kov/kovcurves.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "geomoves.h"
#include "kovgeometry.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"
#include "kovsweepcurves.h"
#include "real_table.h"

namespace cv = kov::curves;

namespace {

// This bound sizes the local buffers of couin and supair, which pass over arcs with more
// coefficients. At 21, the product in supair needs 21 + 20 - 1 = 40 places, within its 41.
constexpr int kMaxCoefficients = 21;

// The squared first derivative of the first n coordinates of an arc at t.
double speed2(const double* coefficients, int32_t nc, int32_t n, double t) {
  double s = 0.0;
  for (int32_t i = 0; i < n; ++i) {
    const double d = deriv(coefficients + i * nc, &nc, &t);
    s += d * d;
  }
  return s;
}

}  // namespace

int32_t intpol(const double* c, double* result, const int32_t* n, const double* a, const double* b) {
  *result = 0.0;
  // Coefficient k - 1 belongs to the power k - 1, so its term integrates to c (b^k - a^k) / k,
  // with the powers built up step by step. For coefficients 1, 2 from 0 to 1 this gives 1 + 1 = 2.
  // The result is cleared before the coefficients are read, so it must not share storage with
  // them.
  double pa = 1.0, pb = 1.0, sum = 0.0;
  for (int32_t k = 1; k <= *n; ++k) {
    pa *= *a;
    pb *= *b;
    sum += c[k - 1] * (pb - pa) / k;
  }
  *result = sum;
  return 0;
}

// The tensor is taken about the origin, not about the centroid; couin moves it after summing the
// arcs. Status is written only when work storage cannot be had, so the caller sets its starting
// value.
int32_t inert(const double* arc, const int32_t* nc, const int32_t* n, const int32_t* nw, const double* weight,
              const double* t0, const double* t1, double* mass, double* centre, double* inertia, int32_t* status) {
  const int32_t NC = *nc, N = *n, NW = *nw;
  *mass = 0.0;
  for (int32_t i = 0; i < N; ++i) centre[i] = 0.0;
  for (int32_t i = 0; i < N * N; ++i) inertia[i] = 0.0;
  // x_i W for every coordinate, then x_i x_j W one pair at a time.
  const int32_t once = NC + NW - 1, twice = 2 * NC + NW - 2;
  kov::sweep::RealTable first, second;
  if (!first.take(N * once) || !second.take(twice)) {
    *status = 36;
    return 0;
  }
  intpol(weight, mass, nw, t0, t1);
  double* xw = first.data();
  double* xxw = second.data();
  int32_t count = 0;
  for (int32_t i = 0; i < N; ++i) {
    mulets(arc + i * NC, weight, xw + i * once, nc, nw, &count);
    double moment = 0.0;
    intpol(xw + i * once, &moment, &once, t0, t1);
    // A weight that integrates to zero leaves the centroid at 0 instead of dividing by it.
    centre[i] = *mass != 0.0 ? moment / *mass : 0.0;
  }
  // S always has a stride of 3 while the result has a stride of N, so N may not exceed 3.
  double S[9] = {};
  for (int32_t i = 0; i < N; ++i)
    for (int32_t j = i; j < N; ++j) {
      mulets(arc + j * NC, xw + i * once, xxw, nc, &once, &count);
      intpol(xxw, &S[i + 3 * j], &count, t0, t1);
      S[j + 3 * i] = S[i + 3 * j];
    }
  for (int32_t i = 0; i < N; ++i)
    for (int32_t j = 0; j < N; ++j) {
      if (i != j) {
        inertia[i + N * j] = -S[i + 3 * j];
        continue;
      }
      double d = 0.0;
      // The diagonal term sums the second moments of the other coordinates: with 1, 2 and 3 along
      // x, y and z, the x entry is 2 + 3 = 5. In the plane only one other coordinate is left.
      for (int32_t k = 0; k < N; ++k)
        if (k != i) d += S[k + 3 * k];
      inertia[i + N * i] = d;
    }
  return 0;
}

// Status is not reset here, and inert touches it only on failure, so it must not hold 36 on entry
// or the loop stops after its first integrated arc.
int32_t couin(const double* curve, const double* window, const int32_t* n, const double* dens, const int32_t* mode,
              double* mass, double* centre, double* inertia, int32_t* status) {
  const int32_t N = *n;
  *mass = 0.0;
  for (int32_t i = 0; i < N; ++i) centre[i] = 0.0;
  for (int32_t i = 0; i < N * N; ++i) inertia[i] = 0.0;
  if (*mode != 1 && *mode != 2) return 0;
  const auto w = kov::load<cv::ArcRange>(window, 0);
  const double tol = kov::shw::tolerance(4);
  double first_moment[3] = {};
  for (int32_t a = w.a; a <= w.b; ++a) {
    int32_t adr = 0;
    adrarc(curve, &a, &adr);
    const double* arc = curve + (adr - 1);
    const int32_t nc = cv::field(arc, 1, 2);
    if (nc < 1 || nc > kMaxCoefficients) continue;
    const double* c = arc + 1;
    // The window's start parameter applies only to its first arc and its end parameter only to its
    // last; arcs between them run from 0 to 1.
    const double lo = a == w.a ? w.t0 : 0.0, hi = a == w.b ? w.t1 : 1.0;
    double wpoly[kMaxCoefficients] = {};
    int32_t nw = 1;
    if (*mode == 1) {
      // A piece of no extent in space adds nothing but could spoil the
      // centroid: the window's end arcs are left out when they are so.
      const bool single_point = w.a == w.b && nc == 1;
      // A window that is just one constant arc is exempt from the extent test, so it keeps its
      // mass of density times parameter length and its centroid is the point itself.
      if (!single_point) {
        // The squared speed at the middle times the squared parameter length estimates the squared
        // extent of the piece, which is why the tolerance is compared without a root.
        if (a == w.a && (hi - lo) * (hi - lo) * speed2(c, nc, N, 0.5 * (lo + hi)) < tol) continue;
        if (a == w.b && a != w.a && hi * hi * speed2(c, nc, N, 0.5 * hi) < tol) continue;
      }
      wpoly[0] = *dens;
    } else {
      if (nc < 2) continue;
      double points[3 * kMaxCoefficients] = {}, d[3 * kMaxCoefficients] = {};
      // The arc stores all coefficients of one coordinate together; ois is given them grouped by
      // power instead.
      for (int32_t k = 0; k < nc; ++k)
        for (int32_t i = 0; i < N; ++i) points[k * N + i] = c[i * nc + k];
      const int32_t one = 1;
      ois(points, &N, &nc, &one, d);
      int32_t count = nc - 1, comps = N;
      double err = 0.0;
      notais(d, &count, &comps, &N, wpoly, &err);
      if (comps == 0) continue;  // no speed: no weight
      // The length of the weight is the count notais hands back, not the nc - 1 passed in.
      nw = count;
      for (int32_t k = 0; k < nw; ++k) wpoly[k] *= *dens;
    }
    double m = 0.0, ci[3] = {}, ti[9] = {};
    inert(c, &nc, n, &nw, wpoly, &lo, &hi, &m, ci, ti, status);
    if (*status == 36) return 0;
    *mass += m;
    // Centroids cannot be added, but first moments can: mass 1 at 0 and mass 3 at 4 give 12, and
    // dividing by the total mass 4 puts the centroid at 3.
    for (int32_t i = 0; i < N; ++i) first_moment[i] += m * ci[i];
    for (int32_t i = 0; i < N * N; ++i) inertia[i] += ti[i];
  }
  // No mass, no centroid: everything stays 0.
  if (*mass == 0.0) {
    for (int32_t i = 0; i < N * N; ++i) inertia[i] = 0.0;
    return 0;
  }
  for (int32_t i = 0; i < N; ++i) centre[i] = first_moment[i] / *mass;
  // Parallel-axis shift from the origin to the centroid. With mass 2 and centroid (3, 0, 0), the y
  // and z diagonal entries drop by 18 and the x entry stays.
  for (int32_t i = 0; i < N; ++i)
    for (int32_t j = 0; j < N; ++j) {
      if (i == j) {
        double s = 0.0;
        for (int32_t k = 0; k < N; ++k)
          if (k != i) s += centre[k] * centre[k];
        inertia[i + N * i] -= *mass * s;
      } else {
        inertia[i + N * j] += *mass * centre[i] * centre[j];
      }
    }
  return 0;
}

// Only the first two coordinates count. The value is the area swept from the origin, positive for
// a counterclockwise turn, and equals the enclosed area when the window closes. The segment from
// (1, 0) to (0, 1) has x y' - y x' = 1 throughout and yields 0.5.
double supair(const double* curve, const double* window) {
  const auto w = kov::load<cv::ArcRange>(window, 0);
  double sum = 0.0;
  for (int32_t a = w.a; a <= w.b; ++a) {
    int32_t adr = 0;
    adrarc(curve, &a, &adr);
    const double* arc = curve + (adr - 1);
    const int32_t nc = cv::field(arc, 1, 2);
    if (nc < 2 || nc > kMaxCoefficients) continue;
    const double* c = arc + 1;
    // (x, y, 0) x (x', y', 0): its third component is x y' - y x'.
    double p[3 * kMaxCoefficients] = {}, d[3 * kMaxCoefficients] = {}, z[3 * 41] = {};
    for (int32_t k = 0; k < nc; ++k) {
      p[3 * k] = c[k];
      p[3 * k + 1] = c[nc + k];
      // The power k moves down to k - 1 with factor k, so the derivative has one coefficient fewer
      // than the arc.
      if (k >= 1) {
        d[3 * (k - 1)] = k * c[k];
        d[3 * (k - 1) + 1] = k * c[nc + k];
      }
    }
    const int32_t nd = nc - 1, nz = nc + nd - 1;
    potens(p, d, z, &nc, &nd, &nz);
    double cz[41] = {};
    for (int32_t k = 0; k < nz; ++k) cz[k] = z[3 * k + 2];
    const double lo = a == w.a ? w.t0 : 0.0, hi = a == w.b ? w.t1 : 1.0;
    double part = 0.0;
    intpol(cz, &part, &nz, &lo, &hi);
    sum += part;
  }
  return 0.5 * sum;
}

// Kinds 2 and 3 hold the start point fixed, other kinds the centroid weighted by parameter. Kind 3
// scales only the second coordinate, and the third coordinate is not scaled for any kind.
int32_t corair(const double* curve, double* out, const int32_t* kind, const double* s) {
  // The record's length, from its arcs.
  const int32_t arcs = cv::field(curve, 1, 1);
  int32_t words = cv::kCurveFirstArc;
  // Counting at least one word per arc keeps the walk moving past an arc whose stored length is 0;
  // the scaling loop below steps in the same way.
  for (int32_t a = 0; a < arcs; ++a) words += std::max<int16_t>(cv::field(curve, words, 1), 1);
  if (out != curve) std::memmove(out, curve, sizeof(double) * static_cast<size_t>(words - 1));
  double ref[3] = {};
  if (*kind == 2 || *kind == 3) {
    const double* c = curve + cv::kCurveFirstArc;
    const int32_t nc = cv::field(curve, cv::kCurveFirstArc, 2);
    const int dim = cv::field(curve, 1, 2) == cv::kSpaceCurve ? 3 : 2;
    // The constant coefficient of each coordinate is the arc's position at parameter 0.
    for (int d = 0; d < dim; ++d) ref[d] = c[d * nc];
  } else {
    cv::ArcRange all{1, static_cast<int16_t>(arcs), 0, 0.0, 1.0};
    const int32_t three = 3, one = 1;
    const double dens = 1.0;
    double mass = 0.0, inertia[9];
    int32_t status = 0;
    couin(curve, reinterpret_cast<const double*>(&all), &three, &dens, &one, &mass, ref, inertia, &status);
  }
  // To the reference point, scaled, and back.
  double to[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, ref[0], ref[1], ref[2]}, from[12];
  // With the reference at x = 2 and factor 3, a point at x = 5 moves to 3, is scaled to 9 and
  // returns to 11, while the reference itself stays put.
  fmat3(to, from);
  tpcour(from, out, out);
  const int dim = cv::field(out, 1, 2) == cv::kSpaceCurve ? 3 : 2;
  int32_t at = cv::kCurveFirstArc;
  for (int32_t a = 0; a < arcs; ++a) {
    const cv::HeaderWord h = cv::header(out, at);
    // Multiplying every coefficient of a coordinate, not just the constant one, scales the whole
    // polynomial.
    for (int d = *kind == 3 ? 1 : 0; d < 2 && d < dim; ++d)
      for (int32_t k = 0; k < h.f2; ++k) out[at + d * h.f2 + k] *= *s;
    at += std::max<int16_t>(h.f1, 1);
  }
  tpcour(to, out, out);
  return 0;
}
