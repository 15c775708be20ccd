// The nearest point of a patchwork record to a space point, with the patch
// and the two first derivatives there, the refinement of a foot point on
// the patch that the patch block of `utili4` holds (the walk of a curve
// from patch to patch over a patchwork), and the temporary surface of a
// block of a surface's patches that the walk then searches.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "geo_internal.h"
#include "kov/kovcurves.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovgeometry.h"
#include "kovcdbentity.h"
#include "kovgeometry_patchwalk.h"
#include "kovlxmaths.h"

namespace cv = kov::curves;

namespace {

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The patch of the block at (u, v): point and first derivatives, from the
// power coefficients X(i, j), Y(i, j), Z(i, j) (leading dimension 21).
void block_eval(double u, double v, double* p, double* pu, double* pv) {
  const int nu = kov::word(utili4, cv::kPbNu), nv = kov::word(utili4, cv::kPbNv);
  for (int c = 0; c < 3; ++c) {
    // Rows in v first: a(i) = sum_j X(i, j) v^(j-1), b(i) its v derivative.
    double val = 0.0, du = 0.0, dv = 0.0;
    for (int i = nu; i >= 1; --i) {
      double a = 0.0, b = 0.0;
      for (int j = nv; j >= 1; --j) {
        const double x = utili4[cv::pb_word(c, i, j) - 1];
        b = b * v + a;
        a = a * v + x;
      }
      du = du * u + val;
      val = val * u + a;
      dv = dv * u + b;
    }
    p[c] = val;
    pu[c] = du;
    pv[c] = dv;
  }
}

}  // namespace

int32_t souper(const double* point, const double* surfrec, double* u, double* v, int32_t* iu, int32_t* iv,
               double* projection, double* du, double* dv) {
  int32_t i = 0, j = 0;
  double d2 = 0.0, pu = 0.0, pv = 0.0, p[3];
  *iu = *iv = 0;
  if (kov::geo::nearest_on_patchwork(point, surfrec, p, &pu, &pv, &i, &j, &d2) == 0) return 0;
  const double tol = kov::shw::tolerance(2);
  if (!(d2 <= tol * tol)) return 0;
  int32_t adr = 0;
  adrcar(surfrec, &i, &j, &adr);
  const double* patch = surfrec + (adr - 1);
  const int32_t nu = cv::field(patch, 1, 2), nv = cv::field(patch, 1, 3);
  const double* x = patch + (cv::kPatchCoefficients - 1);
  surder(x, x + nu * nv, x + 2 * nu * nv, &nu, &nv, &pu, &pv, projection, du, dv);
  *u = pu;
  *v = pv;
  *iu = i;
  *iv = j;
  return 0;
}

int32_t siter(double* u, double* v, const double* point, double* projection, double* du, double* dv,
              double* distance, const int32_t*, int32_t* status) {
  if (kov::word(utili4, cv::kPbMark) != cv::kPbLoaded || kov::word(utili4, cv::kPbNu) < 1 ||
      kov::word(utili4, cv::kPbNv) < 1)
    return 0;  // no patch loaded: the caller's status stays
  const double tol = kov::shw::tolerance(2);
  const double settle = tol > 0.0 ? 1e-3 * tol : 1e-12;
  double a = *u, b = *v, p[3], pu[3], pv[3];
  for (int it = 0; it < 30; ++it) {
    block_eval(a, b, p, pu, pv);
    const double r[3] = {p[0] - point[0], p[1] - point[1], p[2] - point[2]};
    const double a11 = dot(pu, pu), a12 = dot(pu, pv), a22 = dot(pv, pv);
    const double det = a11 * a22 - a12 * a12;
    if (!(std::fabs(det) > 1e-300) || !std::isfinite(det)) return 0;
    const double g1 = dot(r, pu), g2 = dot(r, pv);
    const double su = (g1 * a22 - g2 * a12) / det, sv = (a11 * g2 - a12 * g1) / det;
    a -= su;
    b -= sv;
    // The step's length in space.
    double step[3];
    for (int c = 0; c < 3; ++c) step[c] = su * pu[c] + sv * pv[c];
    if (!std::isfinite(a) || !std::isfinite(b) || std::fabs(a) > 1e3 || std::fabs(b) > 1e3) return 0;
    if (std::sqrt(dot(step, step)) <= settle) {
      block_eval(a, b, p, pu, pv);
      const double e[3] = {p[0] - point[0], p[1] - point[1], p[2] - point[2]};
      *u = a;
      *v = b;
      std::memcpy(projection, p, sizeof p);
      std::memcpy(du, pu, sizeof pu);
      std::memcpy(dv, pv, sizeof pv);
      *distance = std::sqrt(dot(e, e));
      *status = 0;
      return 0;
    }
  }
  return 0;
}

int32_t ypxslm(const int32_t* temporary, const int32_t* ranges, int32_t* part, int32_t* status) {
  *status = 0;
  kov::geo::Record r;
  if (kov::geo::real_type(temporary[0]) != kov::geo::kSurface ||
      !kov::geo::record_of(temporary[0], kov::geo::kMainRecord, &r) || r.length < cv::kSurfaceFirstPatch)
    return *status = kov::geo::kNoElement, 1;
  int16_t range[4];
  std::memcpy(range, ranges, sizeof range);
  const int32_t rows = cv::field(r.words, 1, 1), cols = cv::field(r.words, 1, 2);
  const int32_t i0 = std::max<int32_t>(range[0], 1), i1 = std::min<int32_t>(range[1], rows);
  const int32_t j0 = std::max<int32_t>(range[2], 1), j1 = std::min<int32_t>(range[3], cols);
  if (i0 > i1 || j0 > j1) return *status = kov::geo::kBadData, 1;
  // Header, the surface's box, then the patches of the block row by row.
  std::vector<double> rec(r.words, r.words + (cv::kSurfaceFirstPatch - 1));
  cv::HeaderWord h = cv::header(r.words, 1);
  h.f1 = static_cast<int16_t>(i1 - i0 + 1);
  h.f2 = static_cast<int16_t>(j1 - j0 + 1);
  cv::set_header(rec.data(), 1, h);
  for (int32_t i = i0; i <= i1; ++i)
    for (int32_t j = j0; j <= j1; ++j) {
      int32_t adr = 0, ii = i, jj = j;
      adrcar(r.words, &ii, &jj, &adr);
      const double* p = r.words + (adr - 1);
      const int32_t L = cv::patch_length_words(cv::field(p, 1, 2), cv::field(p, 1, 3));
      if (adr - 1 + L > r.length) return *status = kov::geo::kBadData, 1;
      rec.insert(rec.end(), p, p + L);
    }
  const int32_t ws = 0, zero = 0, kind = kov::geo::kMainRecord, type = kov::geo::kSurface;
  const int32_t length = static_cast<int32_t>(rec.size());
  int32_t element = 0;
  if (dftele(&ws, &type, &zero, &zero, &zero, &zero, nullptr, nullptr, &kind, &length, rec.data(), &element,
             status) == 1)
    return 1;
  part[0] = element;
  part[1] = 0;
  return 0;
}
