// Points of face curves on their supports, point counts of arcs and patches,
// and the normal of a patch where its tangents fail, as the mesh structure
// builder and the tessellation ask for them.
//
// The records come as addresses in `data` without their lengths: each one is
// read only as far as its own headers lead and never past the end of `data`.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "geo_internal.h"
#include "kov/fail.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovmaths_curves.h"

using namespace kov::geo;

namespace {

// Patch (i, j) of a patchwork record whose header and patch lie within
// their room and have the layout of a patch; nullptr otherwise.
const double* checked_patch(const double* surface, int i, int j) {
  const Record r{const_cast<double*>(surface), room(surface), 0};
  if (r.length < kFirstPatchWord) return nullptr;
  const auto h = read_word<SurfaceHeader>(surface, 1);
  int nu = 0, nv = 0;
  const double* patch = patch_of(r, h.rows, h.columns, i, j, &nu, &nv);
  if (!patch || nu < 1 || nv < 1 || nu > kMaxCoefficients || nv > kMaxCoefficients ||
      read_word<PatchHeader>(patch, 1).length != patch_length(nu, nv))
    return nullptr;
  return patch;
}

// (u, v) and the patch of arc `arc` of a face curve record at t.
bool face_curve_at(const double* curve, int32_t arc, double t, double uv[2], int patch[2]) {
  FaceCurveView view;
  return view.open(curve, room(curve)) && view.at(arc, t, uv, patch) && finite(uv, 2);
}

// Counts along the two parameters of patch (i, j) of a surface element
// between local (u0, v0) and (u1, v1): along each, the largest count of the
// iso lines at the start, the middle and the end of the other parameter.
int32_t patch_counts(const int32_t* surface, const int32_t* ij, const double lower[2], const double upper[2],
                     double sag, double step, int32_t counts[2], int32_t* status) {
  int32_t element = 0, id = *surface;
  if (giucnz(&id, &element, status) != 0 || real_type(element) != kSurface) return kov::fail_quietly(status, kNoElement);
  Record r;
  if (!record_of(element, kMainRecord, &r)) return kov::fail_quietly(status, kNoElement);
  const double* patch = r.length >= kFirstPatchWord ? checked_patch(r.words, ij[0], ij[1]) : nullptr;
  if (!patch || !finite(lower, 2) || !finite(upper, 2)) return kov::fail_quietly(status, kBadData);
  int32_t found[2] = {2, 2};
  for (int dir = 0; dir < 2; ++dir) {
    const int other = 1 - dir;
    for (int f = 0; f < 3; ++f) {
      const double fixed = lower[other] + 0.5 * f * (upper[other] - lower[other]);
      // The iso line as a linear arc in t from 0 to 1.
      double along[2] = {lower[dir], upper[dir] - lower[dir]}, across[2] = {fixed, 0.0};
      const double* u = dir == 0 ? along : across;
      const double* v = dir == 0 ? across : along;
      found[dir] = std::max(found[dir], arc_point_count(patch, 2, u, v, 0.0, 1.0, sag, step));
    }
  }
  counts[0] = found[0];
  counts[1] = found[1];
  return 0;
}

// Unit normal Su x Sv of a patch at (u, v); false where it is lost in the
// rounding of the tangents (a side drawn into a point, parallel tangents).
bool normal_at(const double* patch, double u, double v, double n[3]) {
  const int32_t one = 1, zero = 0;
  double p[3], du[3], dv[3], duu[3], dvv[3], duv[3], c[3];
  colt(patch, &u, &v, &one, &one, &zero, &one, &one, &zero, &zero, &zero, &one, p, du, dv, duu, dvv, duv, c);
  const double lu = std::sqrt(du[0] * du[0] + du[1] * du[1] + du[2] * du[2]);
  const double lv = std::sqrt(dv[0] * dv[0] + dv[1] * dv[1] + dv[2] * dv[2]);
  const double l = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
  const double scale = std::max(lu, lv);
  if (!std::isfinite(l) || !(l > 1.0e-9 * scale * scale)) return false;
  for (int k = 0; k < 3; ++k) n[k] = c[k] / l;
  return true;
}

}  // namespace

int32_t aretap(const double* plane, const double* curve, const int32_t* arc, const double* t, double* point) {
  double uv[2];
  int patch[2];
  if (room(plane) < kPlaneWords || !finite(plane, kPlaneWords) || !face_curve_at(curve, *arc, *t, uv, patch))
    return 1;
  frame_point(plane, uv[0], uv[1], point);
  return 0;
}

int32_t areta1(const double* curve, const double* surface, const int32_t* arc, const double* t, double* point,
               double* u, double* v, int32_t* iu, int32_t* iv) {
  double uv[2], p[3];
  int patch[2];
  if (!face_curve_at(curve, *arc, *t, uv, patch)) return 1;
  const double* sub = checked_patch(surface, patch[0], patch[1]);
  if (!sub) return 1;
  patch_point(sub, uv[0], uv[1], p);
  if (!finite(p, 3)) return 1;
  std::memcpy(point, p, sizeof p);
  *u = uv[0];
  *v = uv[1];
  *iu = patch[0];
  *iv = patch[1];
  return 0;
}

int32_t magees(const double* arc, const double* surface, const double* t0, const double* t1, const double* sag,
               const double* step) {
  const int32_t words = room(arc);
  if (words < 2) return 0;
  const auto h = read_word<ArcHeader>(arc, 1);
  const int nc = h.coefficients;
  if (nc < 1 || nc > kMaxCoefficients || h.length < 2 + 2 * nc || h.length > words) return 0;
  const auto ij = read_word<PatchPair>(arc, 2);
  const double* patch = checked_patch(surface, ij.i, ij.j);
  if (!patch || !finite(arc + 2, 2 * nc) || !std::isfinite(*t0) || !std::isfinite(*t1)) return 0;
  return arc_point_count(patch, nc, arc + 2, arc + 2 + nc, *t0, *t1, *sag, *step);
}

int32_t yszdi2(const int32_t* surface, const int32_t* ij, const double* sag, const double* step, int32_t* count_u,
               int32_t* count_v, int32_t* status) {
  *status = 0;
  const double lower[2] = {0.0, 0.0}, upper[2] = {1.0, 1.0};
  int32_t counts[2];
  if (patch_counts(surface, ij, lower, upper, *sag, *step, counts, status) != 0) return 1;
  *count_u = counts[0];
  *count_v = counts[1];
  return 0;
}

int32_t yszdi3(const int32_t* surface, const int32_t* ij, const double* start, const double* end,
               const double* value1, const double* value2, int32_t* counts, int32_t* status) {
  *status = 0;
  return patch_counts(surface, ij, start, end, *value1, *value2, counts, status);
}

int32_t poupac(const double* surface, const int32_t* i, const int32_t* j, const double* uv, double* normal,
               int32_t* status) {
  *status = 0;
  const double* patch = checked_patch(surface, *i, *j);
  if (!patch || !finite(uv, 2)) return kov::fail_quietly(status, kBadData);
  double n[3];
  if (normal_at(patch, uv[0], uv[1], n)) {
    std::memcpy(normal, n, sizeof n);
    return 0;
  }
  // Where the tangents vanish or are parallel (a side of the patch drawn
  // into a point), the normal is the limit of the normals beside it: moved
  // into the patch along one parameter, then the other, then both, by
  // steps that grow until one gives a normal.
  for (const double h : {1.0e-7, 1.0e-5, 1.0e-3}) {
    const double su = uv[0] < 0.5 ? h : -h, sv = uv[1] < 0.5 ? h : -h;
    const double moves[3][2] = {{0.0, sv}, {su, 0.0}, {su, sv}};
    for (const auto& m : moves)
      if (normal_at(patch, uv[0] + m[0], uv[1] + m[1], n)) {
        std::memcpy(normal, n, sizeof n);
        return 0;
      }
  }
  return kov::fail_quietly(status, 4814);
}

int32_t wpptsr(const double* surface, const double* point, const int32_t* /*mode*/, const double* tolerance2,
               double* u, double* v, int32_t* iu, int32_t* iv, double* projected, double* /*work1*/,
               double* /*work2*/, double* /*work3*/, int32_t* status) {
  *status = 0;
  SurfaceView view;
  if (!view.open(surface, room(surface)) || !finite(point, 3)) return kov::fail_quietly(status, kBadData);
  double p[3], pu = 0.0, pv = 0.0, d2 = 0.0;
  int32_t i = 0, j = 0;
  if (nearest_on_patchwork(point, surface, p, &pu, &pv, &i, &j, &d2) == 0) return kov::fail_quietly(status, kBadData);
  // A point farther from the surface than the tolerance is on no patch.
  const bool on = d2 <= *tolerance2;
  std::memcpy(projected, p, sizeof p);
  *u = pu;
  *v = pv;
  *iu = on ? i : 0;
  *iv = on ? j : 0;
  return 0;
}
