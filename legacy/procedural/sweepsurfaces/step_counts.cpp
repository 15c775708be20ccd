// Step counts of an arc or a patch for the march along the spine: the
// sample count, raised where the neighbour's speed at the junction asks
// for finer steps.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "kov/kovcurves.h"
#include "kov/legacy.h"
#include "kov/sharedwords.h"
#include "kovlxmaths.h"
#include "kovsweepstarts.h"

namespace cv = kov::curves;

namespace {

const double* arc_of(const double* curve, int32_t arc) {
  int32_t adr = 0;
  // adrarc gives a position counted from 1, so one is taken off to reach the arc's first word.
  adrarc(curve, &arc, &adr);
  return curve + (adr - 1);
}

// First derivative of a 3-D arc at t.
void curve_speed(const double* curve, int32_t arc, double t, double* d) {
  const int32_t three = 3, one = 1;
  appor(arc_of(curve, arc), &t, d, &three, &one);
}

// First derivative of a curve drawn on a surface at t: Su u' + Sv v'.
void drawn_speed(const double* curve, const double* surface, int32_t arc, double t, double* d) {
  const double* a = arc_of(curve, arc);
  // The arc's own header names the patch (i, j) it is drawn on and the number nc of coefficients;
  // those of v follow the nc of u directly.
  int32_t nc = cv::field(a, 1, 2), i = cv::field(a, 2, 1), j = cv::field(a, 2, 2);
  const double* uc = a + (cv::kCurveOnSurfaceU - 1);
  const double u = cor(uc, &nc, &t), v = cor(uc + nc, &nc, &t);
  const double du = deriv(uc, &nc, &t), dv = deriv(uc + nc, &nc, &t);
  int32_t adr = 0;
  adrcar(surface, &i, &j, &adr);
  double p[3], su[3], sv[3], unused[3];
  const int32_t ld = 1, npt = 1, yes = 1, no = 0;
  // Only Su and Sv are asked for, so a single scratch array can stand in for all the higher
  // derivatives.
  colt(surface + (adr - 1), &u, &v, &ld, &npt, &no, &yes, &yes, &no, &no, &no, &no, p, su, sv, unused, unused,
       unused, unused);
  for (int k = 0; k < 3; ++k) d[k] = su[k] * du + sv[k] * dv;
}

// Derivative of patch (i, j) in direction `dir` (1 u, 2 v) at (u, v).
void patch_speed(const double* surface, int32_t i, int32_t j, int dir, double u, double v, double* d) {
  int32_t adr = 0;
  adrcar(surface, &i, &j, &adr);
  double p[3], su[3], sv[3], unused[3];
  const int32_t ld = 1, npt = 1, yes = 1, no = 0;
  colt(surface + (adr - 1), &u, &v, &ld, &npt, &no, &yes, &yes, &no, &no, &no, &no, p, su, sv, unused, unused,
       unused, unused);
  for (int k = 0; k < 3; ++k) d[k] = dir == 1 ? su[k] : sv[k];
}

// The two directions keep their sample counts in different header fields of the patch.
int32_t patch_samples(const double* surface, int32_t i, int32_t j, int dir) {
  int32_t adr = 0;
  adrcar(surface, &i, &j, &adr);
  const double* patch = surface + (adr - 1);
  return dir == 1 ? cv::field(patch, 1, 4) : cv::field(patch, 2, 1);
}

double norm2(const double* d) { return d[0] * d[0] + d[1] * d[1] + d[2] * d[2]; }

// The count asked at one junction: the arc's speed there against the
// neighbour's speed per sample.
int32_t junction(int32_t m, const double* mine, const double* theirs, int32_t their_samples) {
  // A neighbour without a sample count is treated as having one sample, which keeps the division
  // defined.
  const double ms = their_samples > 0 ? static_cast<double>(their_samples) : 1.0;
  // Both sides stay squared until the root below. The floor keeps h from vanishing when the
  // neighbour's derivative is zero at the junction, as on a collapsed edge.
  const double h = std::max(3.0 * kov::shw::tolerance(6), norm2(theirs) / (ms * ms));
  // Rounded ratio of the own speed to the neighbour's step. With speeds 20 and 10 and 8 neighbour
  // samples, h is 100/64 = 1.5625 and the root of 400/1.5625 gives 16.
  const int32_t k = static_cast<int32_t>(std::trunc(std::sqrt(norm2(mine) / h) + 0.5));
  // A junction can raise the arc's own count m but not lower it.
  return std::max(k, m);
}

}  // namespace

// The mode decides how `second` is read: for 1 and 2 it points to the patch's second index, for a
// negative mode to the surface carrying the curve, and otherwise it is ignored. The result is the
// own count adjusted by the junctions that exist.
int32_t jockey(const double* record, const int32_t* first, const void* second, const int32_t* mode) {
  const int32_t kind = *mode;
  int32_t m = 0, k1 = 0, k2 = 0;
  bool before = false, after = false;
  double mine[3], theirs[3];
  if (kind == 1 || kind == 2) {
    const int32_t i = *first, j = *static_cast<const int32_t*>(second);
    const int32_t rows = cv::field(record, 1, 1), cols = cv::field(record, 1, 2);
    m = patch_samples(record, i, j, kind);
    // The neighbours across the edges met in the chosen direction.
    const int32_t pi = kind == 1 ? i - 1 : i, pj = kind == 1 ? j : j - 1;
    const int32_t ni = kind == 1 ? i + 1 : i, nj = kind == 1 ? j : j + 1;
    // Speeds are compared at the middle of the shared edge, so the other parameter is held at 0.5.
    auto at = [kind](double along) { return kind == 1 ? std::pair{along, 0.5} : std::pair{0.5, along}; };
    // The neighbour's end (1.0) meets this patch's start (0.0); a patch in the first row or column
    // has no such junction.
    if (pi >= 1 && pj >= 1) {
      before = true;
      auto [u1, v1] = at(1.0);
      auto [u0, v0] = at(0.0);
      patch_speed(record, pi, pj, kind, u1, v1, theirs);
      patch_speed(record, i, j, kind, u0, v0, mine);
      k1 = junction(m, mine, theirs, patch_samples(record, pi, pj, kind));
    }
    if (ni <= rows && nj <= cols) {
      after = true;
      auto [u1, v1] = at(1.0);
      auto [u0, v0] = at(0.0);
      patch_speed(record, ni, nj, kind, u0, v0, theirs);
      patch_speed(record, i, j, kind, u1, v1, mine);
      k2 = junction(m, mine, theirs, patch_samples(record, ni, nj, kind));
    }
  } else {
    const int32_t arc = *first, n = cv::field(record, 1, 1);
    const double* surface = kind < 0 ? static_cast<const double*>(second) : nullptr;
    auto speed = [&](int32_t a, double t, double* d) {
      if (surface)
        drawn_speed(record, surface, a, t, d);
      else
        curve_speed(record, a, t, d);
    };
    auto samples = [&](int32_t a) { return static_cast<int32_t>(cv::field(arc_of(record, a), 1, 3)); };
    m = samples(arc);
    // Arc numbers are not wrapped around, so the first arc has no predecessor here and the last no
    // successor.
    if (arc > 1) {
      before = true;
      speed(arc - 1, 1.0, theirs);
      speed(arc, 0.0, mine);
      k1 = junction(m, mine, theirs, samples(arc - 1));
    }
    if (arc < n) {
      after = true;
      speed(arc + 1, 0.0, theirs);
      speed(arc, 1.0, mine);
      k2 = junction(m, mine, theirs, samples(arc + 1));
    }
  }
  // Two junctions are balanced by the rounded geometric mean: 16 and 4 give 8. The product is
  // formed in double, so large counts cannot overflow.
  if (before && after) return static_cast<int32_t>(std::trunc(std::sqrt(static_cast<double>(k1) * k2) + 0.5));
  if (before) return k1;
  if (after) return k2;
  // Without a neighbour the own sample count stands.
  return m;
}
