// Services the sweep asks of the geometry library on the references it
// records: the projection of a point onto a support surface, the critical
// points of the scalar patch in the patch block, the component count of a
// composite curve, and a temporary element made a model element.
#include <cmath>
#include <cstring>
#include <vector>

#include "cdbtable.h"
#include "geo_internal.h"
#include "kov/fail.h"
#include "kov/kovcurves.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"

using namespace kov::geo;
namespace cv = kov::curves;

namespace {

int32_t number(int32_t object) {
  return object >= kov::cdb::kFirstIdentifier ? kov::cdb::number_of(object) : object;
}

}  // namespace

int32_t wsddob(const double* point, const int32_t* surface, int32_t* location, double* uv, int32_t* status) {
  *status = 0;
  const int32_t e = number(*surface);
  if (real_type(e) == kPlane) {
    // The foot on the plane in its frame's parameters: O + u U + v V.
    Record plane;
    if (!record_of(e, kMainRecord, &plane) || plane.length < kPlaneWords || !spans_plane(plane.words) ||
        !finite(point, 3))
      return kov::fail(status, kBadData, 1, "WSDDOB  ");
    const double* f = plane.words;
    double d[3], U[3], V[3];
    for (int k = 0; k < 3; ++k) {
      d[k] = point[k] - f[3 * k];
      U[k] = f[3 * k + 1];
      V[k] = f[3 * k + 2];
    }
    const double uu = U[0] * U[0] + U[1] * U[1] + U[2] * U[2], uv2 = U[0] * V[0] + U[1] * V[1] + U[2] * V[2],
                 vv = V[0] * V[0] + V[1] * V[1] + V[2] * V[2], du = d[0] * U[0] + d[1] * U[1] + d[2] * U[2],
                 dv = d[0] * V[0] + d[1] * V[1] + d[2] * V[2], det = uu * vv - uv2 * uv2;
    uv[0] = (du * vv - dv * uv2) / det;
    uv[1] = (uu * dv - uv2 * du) / det;
    location[0] = location[1] = 1;
    return 0;
  }
  // A patchwork: the nearest point over its patches, its patch and (u, v).
  if (real_type(e) == kSurface) {
    double distance = 0.0;
    int32_t found[2] = {0, 0};
    double at[2] = {0.0, 0.0};
    if (wsddow(point, &e, &distance, found, at, status) == 1) return 1;
    location[0] = found[0], location[1] = found[1];
    uv[0] = at[0], uv[1] = at[1];
    return 0;
  }
  return kov::fail(status, kNoElement, 2, "WSDDOB  ");
}

int32_t norber(double* u, double* v, int32_t* status) {
  *status = 0;
  const int32_t nu = kov::word(utili4, cv::kPbNu), nv = kov::word(utili4, cv::kPbNv);
  if (nu < 1 || nv < 1 || nu > cv::kMaxPatchCount || nv > cv::kMaxPatchCount || !std::isfinite(*u) ||
      !std::isfinite(*v))
    return kov::fail_quietly(status, kBadData);
  // Newton's steps on the gradient of the first coordinate's polynomial,
  // from (u, v), until the step is negligible; the search fails when the
  // Hessian is singular or a step leaves the unit square.
  double a = *u, b = *v;
  for (int it = 0; it < 60; ++it) {
    double pu[cv::kMaxPatchCount], pv[cv::kMaxPatchCount];
    pu[0] = pv[0] = 1.0;
    for (int32_t k = 1; k < std::max(nu, nv); ++k) {
      if (k < nu) pu[k] = pu[k - 1] * a;
      if (k < nv) pv[k] = pv[k - 1] * b;
    }
    double fu = 0.0, fv = 0.0, fuu = 0.0, fuv = 0.0, fvv = 0.0;
    for (int32_t j = 0; j < nv; ++j)
      for (int32_t i = 0; i < nu; ++i) {
        const double c = utili4[cv::pb_word(0, i + 1, j + 1) - 1];
        if (i >= 1) fu += c * i * pu[i - 1] * pv[j];
        if (j >= 1) fv += c * j * pu[i] * pv[j - 1];
        if (i >= 2) fuu += c * i * (i - 1) * pu[i - 2] * pv[j];
        if (i >= 1 && j >= 1) fuv += c * i * j * pu[i - 1] * pv[j - 1];
        if (j >= 2) fvv += c * j * (j - 1) * pu[i] * pv[j - 2];
      }
    const double det = fuu * fvv - fuv * fuv;
    if (!(std::fabs(det) > 1e-300) || !std::isfinite(det)) break;
    const double du = (fu * fvv - fv * fuv) / det, dv = (fuu * fv - fuv * fu) / det;
    a -= du;
    b -= dv;
    if (!(a >= -1e-9 && a <= 1.0 + 1e-9 && b >= -1e-9 && b <= 1.0 + 1e-9)) break;
    if (std::fabs(du) + std::fabs(dv) <= 1e-13) {
      *u = std::fmin(1.0, std::fmax(0.0, a));
      *v = std::fmin(1.0, std::fmax(0.0, b));
      return 0;
    }
  }
  return kov::fail_quietly(status, 1);
}

int32_t adrccv(const int32_t* element, int32_t* count, int32_t* status) {
  *status = 0;
  *count = 0;
  const int32_t e = number(*element), code = kGeometryChain;
  int32_t n = 0;
  if (real_type(e) == 0 || nomeci(&e, &code, &n) == 1 || n < 1) return kov::fail(status, kNoElement, 1, "ADRCCV  ");
  *count = n;
  return 0;
}

int32_t ypwele(const int32_t* temporary, int32_t* element, int32_t* status) {
  *status = 0;
  const int32_t t = number(temporary[0]), type = real_type(t);
  Record main;
  if (t == 0 || (type != kSurface && type != kCurve) || !record_of(t, kMainRecord, &main) || main.length < 1)
    return kov::fail(status, kNoElement, 1, "YPWELE  ");
  // The records copied first: the new element's take room in `data`.
  const std::vector<double> words(main.words, main.words + main.length);
  const int32_t length = main.length;
  int32_t made = 0;
  if (type == kSurface) {
    int32_t real = 0, subtype = 0;
    lectyp(&t, &real, &subtype);
    if (defsur(&subtype, &length, words.data(), &made, status) == 1) return 1;
  } else {
    // A curve made from its record alone runs over all of its arcs.
    Record limits;
    double range[3] = {0.0, 0.0, 0.0};
    if (record_of(t, kRangeRecord, &limits) && limits.length >= 3) {
      std::memcpy(range, limits.words, sizeof range);
    } else {
      const cv::ArcRange all{1, cv::field(words.data(), 1, 1), 0, 0.0, 1.0};
      std::memcpy(range, &all, sizeof all);
    }
    const int32_t ws = 0, word = 0;
    if (defcrv(&ws, &length, words.data(), range, &word, &made, status) == 1) return 1;
  }
  *element = made;
  return 0;
}
