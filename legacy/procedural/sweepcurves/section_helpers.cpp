// Small helpers of the section kernels: the mixed product, the parameters
// of a point on a flat patch, a point as a one-arc curve record, and the
// step coefficients that shorten an arc's end steps next to a neighbour
// whose steps are much shorter.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "kov/kovcurves.h"
#include "kovlxmaths.h"
#include "kovsweepcurves.h"
#include "kovsweepsurfaces.h"

namespace cv = kov::curves;

double promis(const double* a, const double* b, const double* c) {
  return a[0] * (b[1] * c[2] - b[2] * c[1]) + a[1] * (b[2] * c[0] - b[0] * c[2]) + a[2] * (b[0] * c[1] - b[1] * c[0]);
}

int32_t ptcapl(const double* p, const double* patch, double* u, double* v, int32_t* code) {
  const cv::HeaderWord h = cv::header(patch, 1);
  const int32_t nu = h.f2, nv = h.f3;
  if (nu != 2 && nv != 2) {
    *code = 3;
    return 0;
  }
  const double* x = patch + (cv::kPatchCoefficients - 1);
  const int32_t block = nu * nv;
  for (int32_t c = 0; c < 3; ++c)
    if (x[c * block + 3] != 0.0) {
      *code = 2;
      return 0;
    }
  // C2 u + C3 v = P - C1, three equations by columns.
  double a[6], b[3];
  int32_t order[2] = {0, 0};
  for (int32_t c = 0; c < 3; ++c) {
    a[c] = x[c * block + 1];
    a[3 + c] = x[c * block + 2];
    b[c] = p[c] - x[c * block];
  }
  const int32_t n = 3, k = 2;
  int32_t solved = 0;
  sygat(a, b, order, &n, &k, &solved);
  *code = 1;
  if (solved == 0 && b[0] >= 0.0 && b[0] <= 1.0 && b[1] >= 0.0 && b[1] <= 1.0) {
    *u = b[0];
    *v = b[1];
    *code = 0;
  }
  return 0;
}

int32_t ptcrv(const double* p, const int32_t* n, int32_t* length, double* curve, double* range) {
  const int32_t dim = *n;
  const int16_t type = dim == 2 ? cv::kPlaneCurve : dim == 3 ? cv::kSpaceCurve : 0;
  cv::set_header(curve, 1, cv::HeaderWord{1, type, 0, 0});
  *length = 2 * dim + 2;
  cv::set_header(curve, 2, cv::HeaderWord{static_cast<int16_t>(2 * dim + 1), 1, 2, 0});
  for (int32_t c = 0; c < dim; ++c) {
    curve[2 + c] = p[c];
    const float f = static_cast<float>(p[c]);
    cv::set_box(curve, 3 + dim + c, cv::BoxWord{f, f});
  }
  kov::store<cv::ArcRange>(range, 0, cv::ArcRange{1, 1, 0, 0.0, 1.0});
  return 0;
}

namespace {

// Step of an arc: 1 / (max(sample count, 3) - 1).
double step_of(const double* arc) { return 1.0 / (std::max<int32_t>(cv::field(arc, 1, 3), 3) - 1); }

double distance(const double* a, const double* b, int32_t dim) {
  double s = 0.0;
  for (int32_t c = 0; c < dim; ++c) s += (a[c] - b[c]) * (a[c] - b[c]);
  return std::sqrt(s);
}

}  // namespace

int32_t redisk(const double* curve, const int32_t* arc, const int32_t* closed, double* steps, int32_t* count) {
  const int32_t na = cv::field(curve, 1, 1);
  // A plane curve has two coordinate blocks, a space curve three.
  const int32_t dim = cv::field(curve, 1, 2) == cv::kSpaceCurve ? 3 : 2;
  const auto arc_at = [&](int32_t a) {
    int32_t adr = 0;
    adrarc(curve, &a, &adr);
    return curve + (adr - 1);
  };
  if (na == 1) {
    steps[0] = step_of(arc_at(1));
    steps[1] = 0.0;
    steps[2] = 0.0;
    *count = 1;
    return 0;
  }
  const bool ring = kov::is_true(*closed);
  const int32_t lo = *arc == 0 ? 1 : *arc, hi = *arc == 0 ? na : *arc;
  double* out = steps;
  for (int32_t a = lo; a <= hi; ++a) {
    const int32_t prev = a > 1 ? a - 1 : ring ? na : 1;
    const int32_t next = a < na ? a + 1 : ring ? 1 : na;
    const double* self = arc_at(a);
    const double* before = arc_at(prev);
    const double* after = arc_at(next);
    const double h = step_of(self), hp = step_of(before), hn = step_of(after);
    double pa[3], pb[3], pc[3], pd[3], pe[3], pf[3];
    const double t_a = 1.0 - hp, zero = 0.0, t_d = 1.0 - h, one = 1.0;
    const int32_t value = 0;
    appor(before, &t_a, pa, &dim, &value);
    appor(self, &zero, pb, &dim, &value);
    appor(self, &h, pc, &dim, &value);
    appor(self, &t_d, pd, &dim, &value);
    appor(self, &one, pe, &dim, &value);
    appor(after, &hn, pf, &dim, &value);
    // A neighbour step of no length gives no ratio: the end is not shortened.
    const double ab = distance(pb, pa, dim), ef = distance(pe, pf, dim);
    const double r1 = ab > 0.0 ? distance(pc, pb, dim) / ab : 0.0;
    const double r2 = ef > 0.0 ? distance(pd, pe, dim) / ef : 0.0;
    const bool s1 = r1 > 1.5, s2 = r2 > 1.5;
    const double t1 = s1 ? h / r1 : 0.0, t2 = s2 ? h / r2 : 0.0;
    if (s1 && s2) {
      out[0] = t1;
      out[1] = 4.0 * h - t2 - 3.0 * t1;
      out[2] = 2.0 * (t2 - 2.0 * h + t1);
    } else if (s1) {
      out[0] = t1;
      out[1] = 2.0 * (h - t1);
      out[2] = t1 - h;
    } else if (s2) {
      out[0] = h;
      out[1] = 0.0;
      out[2] = t2 - h;
    } else {
      out[0] = h;
      out[1] = 0.0;
      out[2] = 0.0;
    }
    out += 3;
  }
  return 0;
}
