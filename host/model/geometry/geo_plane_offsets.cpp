// The curve beside a curve drawn on a plane. A face curve on a plane is
// sampled arc by arc with its first and second derivatives, mapped into the
// plane's orthonormal coordinates, measured for its smallest radius of
// curvature on each side, moved along its normals and drawn again as a face
// curve on the plane: a straight arc stays one straight arc (the offset of
// a line is a line), a curved arc becomes cubic pieces through the offset
// points with the offset tangents.
#include <algorithm>
#include <cmath>
#include <vector>

#include "geo_internal.h"
#include "georecords.h"
#include "kovgeometry.h"
#include "kovgeometry_planeoffsets.h"

using namespace kov::geo;

namespace {

constexpr int32_t kBadArc = 27, kBadCount = 186, kFull = 36, kBeyondCentre = 23;
// Sample intervals on an arc that bends (an arc of at most two
// coefficients is straight: one interval).
constexpr int kCurvedIntervals = 16;

struct Piece {
  int32_t word = 0;  // the arc's header word
  int nc = 0;
  double t0 = 0.0, t1 = 1.0;
  int samples() const { return nc <= 2 ? 2 : kCurvedIntervals + 1; }
};

// The arcs of a face curve record over its range; false when the record or
// the range cannot be read. `whole` counts the arcs whose words lie in the
// record.
bool pieces_of(const double* curve, int32_t length, const double* range, std::vector<Piece>* out, int* whole) {
  out->clear();
  *whole = 0;
  if (length < 2) return false;
  const auto head = read_word<CurveHeader>(curve, 1);
  const auto r = kov::load<ArcRange>(range, 0);
  if (head.arcs < 1 || r.a < 1 || r.b < r.a || r.b > head.arcs || !std::isfinite(r.t0) || !std::isfinite(r.t1))
    return false;
  int32_t at = 2;
  for (int n = 1; n <= r.b; ++n) {
    if (at + 1 > length) return true;
    const auto a = read_word<ArcHeader>(curve, at);
    if (a.coefficients < 1 || a.length < 2 + 2 * a.coefficients || at + a.length - 1 > length) return true;
    if (n >= r.a) {
      Piece p;
      p.word = at;
      p.nc = a.coefficients;
      p.t0 = n == r.a ? r.t0 : 0.0;
      p.t1 = n == r.b ? r.t1 : 1.0;
      out->push_back(p);
    }
    at += a.length;
    ++*whole;
  }
  return true;
}

// Value, first and second derivative of ascending coefficients at t.
void derivatives(const double* c, int nc, double t, double* f) {
  f[0] = f[1] = f[2] = 0.0;
  for (int k = nc - 1; k >= 0; --k) {
    f[2] = f[2] * t + 2.0 * f[1];
    f[1] = f[1] * t + f[0];
    f[0] = f[0] * t + c[k];
  }
}

double cross2(const double* a, const double* b) { return a[0] * b[1] - a[1] * b[0]; }

// Signed curvature of a plane sample (positive bending to the left); false
// without tangent.
bool curvature(const double* s, double* k) {
  const double speed = std::hypot(s[2], s[3]);
  if (!(speed > 0.0)) return false;
  *k = cross2(s + 2, s + 4) / (speed * speed * speed);
  return true;
}

}  // namespace

int32_t wtapcp(double* curve, int32_t* status, const int32_t* length, const double* range, int32_t* asked,
               int32_t* made) {
  if (length == nullptr || range == nullptr || asked == nullptr || made == nullptr)
    return refuse_not_served("WTAPCP  ", status);
  *status = 0;
  *asked = *made = 0;
  std::vector<Piece> pieces;
  int whole = 0;
  if (!pieces_of(curve, *length, range, &pieces, &whole)) return kov::fail(status, kBadArc, 1, "WTAPCP  ");
  // Every arc of the range asks for its samples; the ones the record holds
  // give them.
  const auto r = kov::load<ArcRange>(range, 0);
  for (const Piece& p : pieces) *asked += p.samples(), *made += p.samples();
  const int32_t missing = r.b - r.a + 1 - static_cast<int32_t>(pieces.size());
  *asked += 2 * missing;
  return 0;
}

int32_t isocrv(const double* curve, const int32_t* length, const double* range, const double* frame,
               const double* matrix, const int32_t* count, double* points, int32_t* status) {
  *status = 0;
  std::vector<Piece> pieces;
  int whole = 0;
  if (!pieces_of(curve, *length, range, &pieces, &whole)) return kov::fail(status, kBadArc, 1, "ISOCRV  ");
  int32_t n = 0;
  for (const Piece& p : pieces) n += p.samples();
  if (n != *count) return kov::fail(status, kBadCount, 2, "ISOCRV  ");
  // A point less the frame's origin is u U + v V.
  const double u[3] = {frame[frame_at(1, 0)], frame[frame_at(1, 1)], frame[frame_at(1, 2)]};
  const double v[3] = {frame[frame_at(2, 0)], frame[frame_at(2, 1)], frame[frame_at(2, 2)]};
  // matrix by columns: m(i, j) = matrix[3 j + i].
  const auto apply = [&](const double* x, double* y) {
    for (int i = 0; i < 3; ++i) y[i] = matrix[i] * x[0] + matrix[3 + i] * x[1] + matrix[6 + i] * x[2];
  };
  double* out = points;
  for (const Piece& p : pieces) {
    const double* cu = curve + p.word + 1;  // word p.word + 2: the u block
    const double* cv = cu + p.nc;
    const int m = p.samples();
    // Derivatives along the piece's own parameter (0 to 1 over t0 to t1).
    const double span = p.t1 - p.t0, scale[3] = {1.0, span, span * span};
    for (int k = 0; k < m; ++k) {
      const double t = p.t0 + span * k / (m - 1);
      double fu[3], fv[3];
      derivatives(cu, p.nc, t, fu);
      derivatives(cv, p.nc, t, fv);
      for (int d = 0; d < 3; ++d) {
        double w[3];
        for (int c = 0; c < 3; ++c) w[c] = scale[d] * (fu[d] * u[c] + fv[d] * v[c]);
        apply(w, out + 3 * d);
      }
      out[9] = k == 0 ? 1.0 : 0.0;
      out += kSpaceSampleWords;
    }
  }
  return 0;
}

int32_t cr3d2d(const int32_t* count, const double* points, double* flat) {
  for (int32_t k = 0; k < *count; ++k) {
    const double* s = points + kSpaceSampleWords * k;
    double* f = flat + kPlaneSampleWords * k;
    for (int d = 0; d < 3; ++d) f[2 * d] = s[3 * d], f[2 * d + 1] = s[3 * d + 1];
    f[6] = s[9];
  }
  return 0;
}

int32_t crbray(const int32_t* count, const double* points, double* radii, int32_t* status) {
  *status = 0;
  radii[0] = radii[1] = 0.0;
  for (int32_t k = 0; k < *count; ++k) {
    double c = 0.0;
    if (!curvature(points + kPlaneSampleWords * k, &c)) return kov::fail(status, kBadCount, 1, "CRBRAY  ");
    if (std::fabs(c) < 1e-12) continue;
    double& r = radii[c > 0.0 ? 0 : 1];
    const double here = 1.0 / std::fabs(c);
    r = r == 0.0 ? here : std::min(r, here);
  }
  return 0;
}

int32_t wocrcr(const int32_t* count, const double* points, const double* side, const double* d1, const double* d2,
               const int32_t*, double* offset, int32_t* status) {
  *status = 0;
  if (*d1 != *d2) return refuse_not_served("WOCRCR  ", status);
  const double s = *side > 0.0 ? 1.0 : -1.0, d = *d1;
  for (int32_t k = 0; k < *count; ++k) {
    const double* p = points + kPlaneSampleWords * k;
    double* q = offset + kPlaneSampleWords * k;
    double c = 0.0;
    if (!curvature(p, &c)) return kov::fail(status, kBadCount, 1, "WOCRCR  ");
    // At the distance of the radius the offset stops at the centre (its
    // tangent vanishes there); beyond it the offset turns back.
    const double speed = std::hypot(p[2], p[3]), bent = 1.0 - s * d * c;
    if (!(bent > -1e-9)) return kov::fail(status, kBeyondCentre, 2, "WOCRCR  ");
    const double scale = std::max(bent, 0.0);
    const double n[2] = {-p[3] / speed, p[2] / speed};
    q[0] = p[0] + s * d * n[0];
    q[1] = p[1] + s * d * n[1];
    q[2] = p[2] * scale;
    q[3] = p[3] * scale;
    q[4] = q[5] = 0.0;
    q[6] = p[6];
  }
  return 0;
}

int32_t cbare(const int32_t* count, const double* points, const double* frame, const double* axes, double* record,
              const int32_t* capacity, int32_t* arcs, int32_t* length, int32_t* status) {
  *status = 0;
  *arcs = *length = 0;
  const double o[3] = {frame[frame_at(0, 0)], frame[frame_at(0, 1)], frame[frame_at(0, 2)]};
  const double u[3] = {frame[frame_at(1, 0)], frame[frame_at(1, 1)], frame[frame_at(1, 2)]};
  const double v[3] = {frame[frame_at(2, 0)], frame[frame_at(2, 1)], frame[frame_at(2, 2)]};
  const double guu = u[0] * u[0] + u[1] * u[1] + u[2] * u[2], guv = u[0] * v[0] + u[1] * v[1] + u[2] * v[2],
               gvv = v[0] * v[0] + v[1] * v[1] + v[2] * v[2], det = guu * gvv - guv * guv;
  if (!(std::fabs(det) > 1e-24 * (guu * gvv + 1e-300))) return kov::fail(status, kBadCount, 1, "CBARE   ");
  // A plane vector (x, y) of the orthonormal axes in the frame's (u, v);
  // a point also less the frame's origin.
  const auto to_uv = [&](const double* xy, bool point, double* uv) {
    double w[3];
    for (int c = 0; c < 3; ++c) w[c] = xy[0] * axes[c] + xy[1] * axes[3 + c] + (point ? axes[9 + c] - o[c] : 0.0);
    const double wu = w[0] * u[0] + w[1] * u[1] + w[2] * u[2], wv = w[0] * v[0] + w[1] * v[1] + w[2] * v[2];
    uv[0] = (gvv * wu - guv * wv) / det;
    uv[1] = (guu * wv - guv * wu) / det;
  };
  int32_t w = 2;
  int16_t n = 0;
  for (int32_t k = 0; k < *count; ++k) {
    const double* a = points + kPlaneSampleWords * k;
    const bool last = k + 1 == *count;
    if (last || points[kPlaneSampleWords * (k + 1) + 6] != 0.0) {
      // The end of a piece: a piece of one sample has no arc.
      if (a[6] != 0.0) return kov::fail(status, kBadCount, 2, "CBARE   ");
      continue;
    }
    const double* b = a + kPlaneSampleWords;
    double pa[2], pb[2], ma[2], mb[2];
    to_uv(a, true, pa);
    to_uv(b, true, pb);
    to_uv(a + 2, false, ma);
    to_uv(b + 2, false, mb);
    // The derivatives are along the piece's parameter, whose intervals
    // share it evenly: over this one they scale by its share h.
    int32_t first = k, end = k + 1;
    while (first > 0 && points[kPlaneSampleWords * first + 6] == 0.0) --first;
    while (end + 1 < *count && points[kPlaneSampleWords * (end + 1) + 6] == 0.0) ++end;
    const double h = 1.0 / static_cast<double>(end - first);
    double c[2][4];
    double bend = 0.0, size = 0.0;
    for (int d = 0; d < 2; ++d) {
      c[d][0] = pa[d];
      c[d][1] = h * ma[d];
      c[d][2] = -3.0 * pa[d] - 2.0 * h * ma[d] + 3.0 * pb[d] - h * mb[d];
      c[d][3] = 2.0 * pa[d] + h * ma[d] - 2.0 * pb[d] + h * mb[d];
      bend += std::fabs(c[d][2]) + std::fabs(c[d][3]);
      size += std::fabs(pa[d]) + std::fabs(pb[d]) + std::fabs(c[d][1]);
    }
    const int nc = bend <= 1e-12 * (size + 1.0) ? 2 : 4;
    if (nc == 2)
      for (int d = 0; d < 2; ++d) c[d][1] = pb[d] - pa[d];
    const int32_t words = 2 + 2 * nc;
    if (w + words - 1 > *capacity) return kov::fail(status, kFull, 3, "CBARE   ");
    write_word(record, w, ArcHeader{static_cast<int16_t>(words), static_cast<int16_t>(nc), 0, 0});
    write_word(record, w + 1, PatchPair{1, 1, 0, 0});
    for (int d = 0; d < 2; ++d)
      for (int q = 0; q < nc; ++q) record[w + 1 + d * nc + q] = c[d][q];
    w += words;
    ++n;
  }
  if (n == 0 || *capacity < 1) return kov::fail(status, kBadCount, 2, "CBARE   ");
  write_word(record, 1, CurveHeader{n, kPlaneCurve, 0, 0});
  *arcs = n;
  *length = w - 1;
  return 0;
}
