// Curve and patch services of the refinement of a face mesh: the nearest
// point of a curve, the support patch of a curve on a surface, the
// parameter box of an arc or a patch, a measure between two curve
// positions, and the two distance functions that the minimisers of the
// numerical library are handed.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "cdbtable.h"
#include "geo_internal.h"
#include "kov/kovcurves.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovmaths_curves.h"

using namespace kov::geo;

namespace {

int32_t element_of(int32_t object) {
  if (object >= kov::cdb::kFirstIdentifier) return kov::cdb::number_of(object);
  return object;
}

int32_t fail(int32_t* status, int32_t code, int32_t step, const char* name8) {
  return kov::fail(status, code, code + 1000 * step, name8);
}

double dist2(const double* a, const double* b) {
  const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  return d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
}

// Parameter interval of one arc of an opened curve: a line or a conic
// over its limits (arc 0), an arc of a piecewise curve over [0, 1] cut to
// the curve's range at its first and last arcs. False for an arc outside.
bool arc_interval(const Curve& c, int32_t arc, double* lo, double* hi) {
  int ends[2];
  double t[2];
  if (!curve_ends(c, ends, t)) return false;
  if (c.type != kCurve && c.type != kFaceCurve) {
    *lo = std::min(t[0], t[1]);
    *hi = std::max(t[0], t[1]);
    return true;
  }
  if (arc < ends[0] || arc > ends[1]) return false;
  *lo = arc == ends[0] ? t[0] : 0.0;
  *hi = arc == ends[1] ? t[1] : 1.0;
  return *lo <= *hi;
}

// The sub-record of patch (i, j) of a patchwork surface element, checked
// against the surface's record; false when there is none.
bool patch_record(int32_t surface, int32_t i, int32_t j, Record* patch) {
  Record r;
  if (!surface_of(surface, &r)) return false;
  const auto h = read_word<SurfaceHeader>(r.words, 1);
  if (i < 1 || i > h.rows || j < 1 || j > h.columns) return false;
  int32_t adr = 0;
  adrcar(r.words, &i, &j, &adr);
  if (adr < kFirstPatchWord || adr > r.length) return false;
  patch->words = r.words + (adr - 1);
  patch->length = r.length - (adr - 1);
  patch->whole = false;
  return true;
}

}  // namespace

int32_t wsddow(const double* point, const int32_t* element, double* distance, int32_t* location, double* parameter,
               int32_t* status) {
  *status = 0;
  const int32_t e = element_of(*element);
  // A plane: the distance to it (location and parameter 0); the nearest
  // point of another surface is not computed here.
  if (real_type(e) == kPlane) {
    Record plane;
    if (!record_of(e, kMainRecord, &plane) || plane.length < kPlaneWords || !spans_plane(plane.words) ||
        !finite(point, 3))
      return fail(status, kBadData, 3, "WSDDOW  ");
    double n[3];
    frame_normal(plane.words, n);
    const double* f = plane.words;
    *distance = std::fabs((point[0] - f[frame_at(0, 0)]) * n[0] + (point[1] - f[frame_at(0, 1)]) * n[1] +
                          (point[2] - f[frame_at(0, 2)]) * n[2]);
    *location = 0;
    *parameter = 0.0;
    return 0;
  }
  // A patchwork surface: the nearest point over all its patches, its patch
  // (row, column) and local (u, v).
  if (real_type(e) == kSurface) {
    Record surface;
    if (!record_of(e, kMainRecord, &surface) || surface.length < kFirstPatchWord || !finite(point, 3))
      return fail(status, kBadData, 4, "WSDDOW  ");
    double foot[3], d2 = 0.0;
    if (nearest_on_patchwork(point, surface.words, foot, &parameter[0], &parameter[1], &location[0], &location[1],
                             &d2) == 0)
      return fail(status, kBadData, 4, "WSDDOW  ");
    *distance = std::sqrt(d2);
    return 0;
  }
  Curve c;
  // A temporary curve made from a record alone (no arc range of its own)
  // runs over all of its arcs.
  double whole[3] = {0.0, 0.0, 0.0};
  if (const int32_t code = open_curve(e, &c)) {
    int32_t type = 0;
    const int32_t g = geometry_of(e, &type);
    if (g == 0 || type != kCurve || !record_of(g, kMainRecord, &c.main) || !c.poly.open(c.main.words, c.main.length))
      return fail(status, code, 1, "WSDDOW  ");
    const kov::curves::ArcRange all{1, static_cast<int16_t>(c.poly.arcs()), 0, 0.0, 1.0};
    std::memcpy(whole, &all, sizeof all);
    c.type = kCurve;
    c.range.words = whole;
    c.range.length = 3;
  }
  int ends[2];
  double t[2];
  if (!curve_ends(c, ends, t) || !finite(point, 3)) return fail(status, kBadData, 2, "WSDDOW  ");
  // The nearest of 32 samples an arc, then a golden-section search of the
  // two intervals beside it.
  constexpr int kSamples = 32;
  double best = HUGE_VAL, best_t = 0.0, lo_best = 0.0, hi_best = 0.0;
  int32_t best_arc = ends[0];
  for (int32_t arc = ends[0]; arc <= ends[1]; ++arc) {
    double lo = 0.0, hi = 0.0;
    if (!arc_interval(c, arc, &lo, &hi)) return fail(status, kBadData, 3, "WSDDOW  ");
    for (int k = 0; k <= kSamples; ++k) {
      const double s = lo + (hi - lo) * k / kSamples;
      double p[3];
      if (!curve_point(c, arc, s, p)) return fail(status, kBadData, 3, "WSDDOW  ");
      const double d = dist2(p, point);
      if (d < best) {
        best = d, best_t = s, best_arc = arc;
        lo_best = std::max(lo, s - (hi - lo) / kSamples);
        hi_best = std::min(hi, s + (hi - lo) / kSamples);
      }
    }
  }
  const double g = 0.5 * (std::sqrt(5.0) - 1.0);
  auto at = [&](double s) {
    double p[3];
    return curve_point(c, best_arc, s, p) ? dist2(p, point) : HUGE_VAL;
  };
  double a = lo_best, b = hi_best, x1 = b - g * (b - a), x2 = a + g * (b - a), f1 = at(x1), f2 = at(x2);
  for (int k = 0; k < 80 && b - a > 1e-15 * (1.0 + std::fabs(a)); ++k) {
    if (f1 < f2)
      b = x2, x2 = x1, f2 = f1, x1 = b - g * (b - a), f1 = at(x1);
    else
      a = x1, x1 = x2, f1 = f2, x2 = a + g * (b - a), f2 = at(x2);
  }
  const double s = f1 < f2 ? x1 : x2, fs = std::min(f1, f2);
  if (fs < best) best = fs, best_t = s;
  *distance = std::sqrt(best);
  *location = best_arc;
  *parameter = best_t;
  return 0;
}

int32_t yprsup(const int32_t* element, const int32_t* location, int32_t* support, int32_t* support_location,
               int32_t* status) {
  *status = 0;
  Curve c;
  if (const int32_t code = open_curve(element_of(*element), &c)) return fail(status, code, 1, "YPRSUP  ");
  // Only a curve drawn on a surface has a support; its arcs each lie in
  // one patch, read at the arc's middle.
  if (c.type != kFaceCurve) return refuse_not_served("YPRSUP  ", status);
  double uv[2];
  int patch[2];
  if (!c.face.at(*location, 0.5, uv, patch)) return fail(status, kBadData, 2, "YPRSUP  ");
  *support = c.support;
  support_location[0] = patch[0];
  support_location[1] = patch[1];
  return 0;
}

int32_t yprdef(const int32_t* element, const int32_t* indices, double* box, int32_t* word, int32_t* status) {
  *status = 0;
  *word = 0;
  const int32_t e = element_of(*element);
  const int32_t type = real_type(e);
  if (type == kSurface) {
    Record r;
    if (!patch_record(e, indices[0], indices[1], &r)) return fail(status, kBadData, 2, "YPRDEF  ");
    box[0] = 0.0, box[1] = 1.0, box[2] = 0.0, box[3] = 1.0;
    return 0;
  }
  Curve c;
  if (const int32_t code = open_curve(e, &c)) return fail(status, code, 1, "YPRDEF  ");
  if (!arc_interval(c, indices[0], &box[0], &box[1])) return fail(status, kBadData, 3, "YPRDEF  ");
  return 0;
}

int32_t ysism2(const int32_t* curve, const double* from, const double* to, double* work, double* measure,
               int32_t* word, int32_t* status) {
  (void)work;
  *status = 0;
  *word = 0;
  Curve c;
  if (const int32_t code = open_curve(element_of(*curve), &c)) return fail(status, code, 1, "YSISM2  ");
  // The signed length along the curve from the first position (arc,
  // parameter) to the second, summed over chords of 16 per arc.
  double a[2] = {from[0], from[1]}, b[2] = {to[0], to[1]}, sign = 1.0;
  if (a[0] + a[1] > b[0] + b[1]) std::swap(a, b), sign = -1.0;
  double total = 0.0;
  for (int32_t arc = static_cast<int32_t>(a[0]); arc <= static_cast<int32_t>(b[0]); ++arc) {
    double lo = 0.0, hi = 0.0;
    if (!arc_interval(c, arc, &lo, &hi)) return fail(status, kBadData, 2, "YSISM2  ");
    if (arc == static_cast<int32_t>(a[0])) lo = a[1];
    if (arc == static_cast<int32_t>(b[0])) hi = b[1];
    double prev[3];
    if (!curve_point(c, arc, lo, prev)) return fail(status, kBadData, 2, "YSISM2  ");
    for (int k = 1; k <= 16; ++k) {
      double p[3];
      if (!curve_point(c, arc, lo + (hi - lo) * k / 16, p)) return fail(status, kBadData, 2, "YSISM2  ");
      total += std::sqrt(dist2(p, prev));
      std::copy(p, p + 3, prev);
    }
  }
  *measure = sign * total;
  return 0;
}

int32_t woddor(const void* context, const int32_t* m, const double* points, const int32_t* set, double* results,
               int32_t* status) {
  *status = 0;
  const auto* c = static_cast<const ElementDistance*>(context);
  const int32_t e = element_of(c->element);
  Record r;
  if (real_type(e) != kSurface || !patch_record(e, c->index[0], c->index[1], &r))
    return fail(status, kBadData, 1, "WODDOR  ");
  // The patch's words as colt reads them: its 1-based index in data.
  const int32_t index = static_cast<int32_t>(r.words - data) + 1;
  PatchDistance patch{index, 0, {c->point[0], c->point[1], c->point[2]}, 0.0};
  return wsmifo(&patch, m, points, set, results, status);
}

int32_t woddoa(const void* context, const int32_t* m, const double* points, const int32_t* set, double* results,
               int32_t* status) {
  *status = 0;
  const auto* c = static_cast<const ElementDistance*>(context);
  const int32_t e = element_of(c->element);
  const int32_t arc = c->index[0];
  double* out = results;
  for (int32_t k = 0; k < *m; ++k) {
    const double t = points[k];
    double pd[6], lo[6], hi[6];
    if (ypredv(&e, &arc, &t, pd, status) != 0) return 1;
    const double d[3] = {pd[0] - c->point[0], pd[1] - c->point[1], pd[2] - c->point[2]};
    const double* du = pd + 3;
    auto dot = [](const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
    if (*set & 1) *out++ = 0.5 * dot(d, d);
    if (*set & 2) *out++ = dot(d, du);
    if (*set & 4) {
      // The second derivative from the first ones beside t.
      const double h = 1e-6, tl = t - h, th = t + h;
      if (ypredv(&e, &arc, &tl, lo, status) != 0 || ypredv(&e, &arc, &th, hi, status) != 0) return 1;
      const double duu[3] = {(hi[3] - lo[3]) / (2 * h), (hi[4] - lo[4]) / (2 * h), (hi[5] - lo[5]) / (2 * h)};
      *out++ = dot(du, du) + dot(d, duu);
    }
  }
  return 0;
}
