// What the projection solid asks of the geometry: the polynomial form of a
// wire's curve, whether a curve piece lies in a plane, the vectors of a
// projection along a direction, a plane frame through two points and a
// direction, and the plane element equal to a frame on either side.
#include <cmath>
#include <cstring>

#include "geo_internal.h"
#include "kov/kovcurves.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovlxmaths.h"

using namespace kov::geo;
namespace cv = kov::curves;

namespace {

double length3(const double* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// The points of one arc of a polynomial record at n equally spaced local
// parameters from ta to tb, through `emit`; false for an arc outside it.
template <class Emit>
bool arc_samples(const double* rec, int32_t arc, double ta, double tb, int n, Emit emit) {
  if (arc < 1 || arc > cv::field(rec, 1, 1)) return false;
  for (int k = 0; k < n; ++k) {
    const double t = n == 1 ? ta : ta + (tb - ta) * k / (n - 1);
    double p[3] = {0, 0, 0};
    const int32_t one = 1;
    eopter(rec, &arc, &t, &one, p);
    emit(p);
  }
  return true;
}

}  // namespace

int32_t adrcr3(const int32_t* curve, int32_t* length, int32_t* index, int32_t* handle, int32_t* status) {
  *status = 0;
  *length = *index = *handle = 0;
  const int32_t type = real_type(*curve);
  int32_t gtype = 0;
  if ((type != kLineWire && type != kCurveWire) || geometry_of(*curve, &gtype) == 0) {
    *status = kNoElement;
    return 0;
  }
  // A conic has no polynomial form here: the record is flagged.
  if (gtype == kConic) return 2;
  int32_t count = 0, first = 0, second = 0, h = 0;
  if (ccvpol(curve, &count, &first, &second, &h, status) != 0) return 0;
  *length = count;
  *index = first + kov::shw::records_offset();
  *handle = h;
  return 1;
}

namespace {

// The face curve record on the plane of a frame of a polynomial record
// lying in it: each coordinate polynomial taken into the plane's (u, v)
// through the frame's Gram matrix, exactly. False when the frame's
// directions are parallel, the record is no curve record or the result does
// not fit the capacity.
bool plane_coordinates(const double* record, const double* frame, double* out, int32_t* length) {
  const double o[3] = {frame[frame_at(0, 0)], frame[frame_at(0, 1)], frame[frame_at(0, 2)]};
  const double u[3] = {frame[frame_at(1, 0)], frame[frame_at(1, 1)], frame[frame_at(1, 2)]};
  const double v[3] = {frame[frame_at(2, 0)], frame[frame_at(2, 1)], frame[frame_at(2, 2)]};
  const double guu = u[0] * u[0] + u[1] * u[1] + u[2] * u[2], guv = u[0] * v[0] + u[1] * v[1] + u[2] * v[2],
               gvv = v[0] * v[0] + v[1] * v[1] + v[2] * v[2], det = guu * gvv - guv * guv;
  if (!(std::fabs(det) > 1e-24 * (guu * gvv + 1e-300))) return false;
  const auto head = read_word<CurveHeader>(record, 1);
  const int dim = head.type == kSpaceCurve ? 3 : 2;
  const int32_t capacity = *length;
  int32_t at = 2, w = 2;
  if (head.arcs < 1 || capacity < 1) return false;
  for (int n = 1; n <= head.arcs; ++n) {
    const auto a = read_word<ArcHeader>(record, at);
    const int nc = a.coefficients;
    if (nc < 1 || a.length < 1 + dim * nc) return false;
    const int32_t words = 2 + 2 * nc;
    if (w + words - 1 > capacity) return false;
    write_word(out, w, ArcHeader{static_cast<int16_t>(words), a.coefficients, a.samples, 0});
    write_word(out, w + 1, PatchPair{1, 1, 0, 0});
    const double* c = record + at;  // the first coefficient block, word at + 1
    for (int k = 0; k < nc; ++k) {
      double x[3] = {0, 0, 0};
      for (int d = 0; d < dim; ++d) x[d] = c[d * nc + k] - (k == 0 ? o[d] : 0.0);
      if (k == 0 && dim == 2) x[2] = -o[2];
      const double xu = x[0] * u[0] + x[1] * u[1] + x[2] * u[2], xv = x[0] * v[0] + x[1] * v[1] + x[2] * v[2];
      out[w + 1 + k] = (gvv * xu - guv * xv) / det;
      out[w + 1 + nc + k] = (guu * xv - guv * xu) / det;
    }
    at += a.length;
    w += words;
  }
  write_word(out, 1, CurveHeader{head.arcs, kPlaneCurve, 0, 0});
  *length = w - 1;
  return true;
}

}  // namespace

int32_t copuls(const double* record, const double* range, const double* frame, const double* tolerance,
               int32_t* answer, double* projected, int32_t* projected_length) {
  *answer = 0;
  double a = 0, b = 0, c = 0, d = 0;
  eqcarp(frame, &a, &b, &c, &d);
  const double n = std::sqrt(a * a + b * b + c * c);
  if (!(n > 0.0)) return 1;
  cv::ArcRange r{};
  std::memcpy(&r, range, sizeof r);
  bool inside = true;
  for (int32_t arc = r.a; arc <= r.b; ++arc) {
    const double ta = arc == r.a ? r.t0 : 0.0, tb = arc == r.b ? r.t1 : 1.0;
    const int ns = std::max<int>(5, cv::field(record, 1, 3));
    const bool ok = arc_samples(record, arc, ta, tb, ns, [&](const double* p) {
      if (std::fabs(a * p[0] + b * p[1] + c * p[2] + d) / n > *tolerance) inside = false;
    });
    if (!ok) return 1;
  }
  *answer = inside ? 1 : 0;
  if (inside && projected != nullptr && projected_length != nullptr &&
      !plane_coordinates(record, frame, projected, projected_length))
    *answer = 0;
  return 0;
}

int32_t matppd(const double* frame, const double* direction, double* vectors, int32_t* status) {
  *status = 0;
  for (int k = 0; k < 3; ++k) {
    vectors[k] = frame[3 * k + 1];
    vectors[3 + k] = frame[3 * k + 2];
    vectors[6 + k] = direction[k];
  }
  if (!(length3(vectors) > 0.0) || !(length3(vectors + 3) > 0.0) || !(length3(vectors + 6) > 0.0))
    return kov::fail_quietly(status, kBadData);
  return 0;
}

int32_t fpln1(const double* p0, const double* p2, const double* u, double* frame, int32_t* status) {
  *status = 0;
  double w[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]}, e1[3] = {u[0], u[1], u[2]};
  const double lu = length3(e1);
  if (!(lu > 0.0)) return kov::fail_quietly(status, kBadData);
  for (double& x : e1) x /= lu;
  const double along = w[0] * e1[0] + w[1] * e1[1] + w[2] * e1[2];
  for (int k = 0; k < 3; ++k) w[k] -= along * e1[k];
  const double lw = length3(w);
  if (!(lw > 1e-12 * (lu + length3(p2) + length3(p0)))) return kov::fail_quietly(status, kBadData);
  for (int k = 0; k < 3; ++k) {
    frame[3 * k] = p0[k];
    frame[3 * k + 1] = e1[k];
    frame[3 * k + 2] = w[k] / lw;
  }
  return 0;
}

int32_t iadp24(const double* frame) {
  if (const int32_t same = iadpeq(frame)) return same;
  double turned[9];
  std::memcpy(turned, frame, sizeof turned);
  for (int k = 0; k < 3; ++k) turned[3 * k + 2] = -turned[3 * k + 2];
  return iadpeq(turned);
}
