// Evaluation: points of curves, curves on supports, planes and patchwork
// surfaces (ypreva, pnpln) and the end points of curves (tmnext).
#include <algorithm>
#include <climits>
#include <cmath>

#include "cdbtable.h"
#include "geo_internal.h"
#include "kov/kovcurves.h"
#include "kovgeometry.h"
#include "kovmaths_curves.h"
#include "kovlxsystem.h"

using namespace kov::geo;

namespace kov::geo {

// 0, or the status of a failure.
int32_t open_curve(int32_t element, Curve* c) {
  // A missing element, record or support gives kNoElement, while a record that is too short or
  // holds unusable values gives kBadData. On failure `c` may be partly filled and must not be
  // used.
  const int32_t g = geometry_of(element, &c->type);
  if (g == 0) return kNoElement;
  switch (c->type) {
    case kLine:
      if (!record_of(g, kMainRecord, &c->main) || !record_of(g, kRangeRecord, &c->range)) return kNoElement;
      if (c->main.length < kLineWords || c->range.length < kLimitWords) return kBadData;
      return finite(c->main.words, kLineWords) && finite(c->range.words, 2) ? 0 : kBadData;
    case kConic: {
      Record plane;
      // The plane that carries the conic is the geometry's first son, as conic() in define.cpp
      // links it.
      const int32_t support = first_son(g);
      if (!record_of(g, kMainRecord, &c->main) || real_type(support) != kPlane ||
          !record_of(support, kMainRecord, &plane))
        return kNoElement;
      if (c->main.length < kConicWords || plane.length < kPlaneWords || !finite(c->main.words, kConicWords) ||
          !finite(plane.words, kPlaneWords))
        return kBadData;
      // Points into the plane's record and is not a copy, so the curve must be used before that
      // record is changed or erased.
      c->frame = plane.words;
      return 0;
    }
    case kCurve:
      if (!record_of(g, kMainRecord, &c->main) || !record_of(g, kRangeRecord, &c->range)) return kNoElement;
      return c->poly.open(c->main.words, c->main.length) && c->range.length >= kRangeWords ? 0 : kBadData;
    case kFaceCurve:
      // A curve on a support holds only (u, v) positions, so without the support it has no points
      // in space.
      c->support = support_of(g);
      if (!record_of(g, kMainRecord, &c->main) || !record_of(g, kRangeRecord, &c->range) || c->support == 0)
        return kNoElement;
      return c->face.open(c->main.words, c->main.length) && c->range.length >= kRangeWords ? 0 : kBadData;
    default:
      return kNoElement;
  }
}

// Model-space point of the curve at (arc, t); false when out of range.
bool curve_point(const Curve& c, int arc, double t, double p[3]) {
  // Lines and conics have no arcs and ignore `arc`; the other two types check it when they
  // evaluate.
  if (!std::isfinite(t)) return false;
  switch (c.type) {
    case kLine: {
      const auto f = read_word<LineFrame>(c.main.words, 1);
      // The direction is used at its stored length: with direction (2, 0, 0), t = 0.5 lies 1 from
      // the frame's point.
      for (int k = 0; k < 3; ++k) p[k] = f.point[k] + t * f.direction[k];
      return true;
    }
    case kConic:
      conic_point(read_word<ConicRecord>(c.main.words, 1), c.frame, t, p);
      return true;
    case kCurve:
      return c.poly.point(arc, t, p);
    case kFaceCurve: {
      double uv[2];
      int patch[2];
      // Two steps, both of which must succeed: the curve gives the patch and its (u, v), then the
      // support turns these into a point in space.
      return c.face.at(arc, t, uv, patch) && support_point(c.support, patch[0], patch[1], uv[0], uv[1], p);
    }
    default:
      return false;
  }
}

// The two ends of the curve over its limits or range: (arc, parameter).
bool curve_ends(const Curve& c, int arc[2], double t[2]) {
  switch (c.type) {
    case kLine: {
      const auto l = read_word<LineLimits>(c.range.words, 1);
      arc[0] = arc[1] = 0;
      t[0] = l.start;
      t[1] = l.end;
      return true;
    }
    case kConic: {
      // The limits come from the main record, as a conic has no range record here.
      const auto r = read_word<ConicRecord>(c.main.words, 1);
      arc[0] = arc[1] = 0;
      t[0] = r.t1;
      t[1] = r.t2;
      return true;
    }
    case kCurve:
    case kFaceCurve: {
      const int arcs = c.type == kCurve ? c.poly.arcs() : c.face.arcs();
      // Checked before the range is read, so that the arc numbers handed out exist in the curve.
      if (!valid_range(c.range.words, arcs)) return false;
      const auto r = read_word<ArcRange>(c.range.words, 1);
      arc[0] = r.a;
      arc[1] = r.b;
      t[0] = r.t0;
      t[1] = r.t1;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace kov::geo

namespace {

// Kind 1 gives points, 3 gives points with first derivatives on a patchwork surface, and 33 gives
// the (u, v) of a curve on its support. Kind 2, a curve's derivative, is tested directly in
// ypreva().
constexpr int32_t kPointKind = 1, kDerivativesKind = 3, kSupportKind = 33;
// Three reals a point must stay countable in 32 bits.
constexpr int32_t kMaxPoints = INT32_MAX / 3;

int32_t fail(int32_t* status, int32_t code, int32_t step) {
  // The third argument tells which check failed: code 5 at step 3 passes 3005.
  return kov::fail(status, code, code + 1000 * step, "YPREVA  ");
}

// The derivative of a conic's point at t: the derivative of its local
// coordinates turned by the conic's angle and carried by the plane's
// directions.
void conic_derivative(const ConicRecord& c, const double* frame, double t, double d[3]) {
  double x = 0, y = 0;
  // Exactly 1 is a parabola, above 1 a hyperbola, below 1 an ellipse or, for 0, a circle.
  if (c.e == 1.0) {
    x = 2.0 * c.a * t;
    y = c.a;
  } else if (c.e > 1.0) {
    x = c.a * std::sinh(t);
    y = c.a * std::sqrt(c.e * c.e - 1.0) * std::cosh(t);
  } else {
    // With a = 5 and e = 0.6 the root is 0.8 and the other half axis 4, so t = 0 gives the local
    // derivative (0, 4).
    x = -c.a * std::sin(t);
    y = c.a * std::sqrt(1.0 - c.e * c.e) * std::cos(t);
  }
  // Only the two directions of the plane are used and not its origin, since a derivative does not
  // depend on position. With theta at a quarter turn, (0, 4) becomes (-4, 0).
  const double ct = std::cos(c.theta), st = std::sin(c.theta), du = ct * x - st * y, dv = st * x + ct * y;
  for (int k = 0; k < 3; ++k) d[k] = du * frame[frame_at(1, k)] + dv * frame[frame_at(2, k)];
}

// The element named by a number or a persistent identifier.
int32_t element_of(int32_t object) {
  // The two ranges do not overlap: values from kFirstIdentifier on are identifiers. An unknown or
  // erased one becomes 0.
  if (object >= kov::cdb::kFirstIdentifier) return kov::cdb::number_of(object);
  return object;
}

}  // namespace

int32_t ypreva(const int32_t* object, const int32_t* location, const int32_t* count, const double* parameters,
               const int32_t* kind, double* result, int32_t* status) {
  *status = 0;
  // Kind 2 on a curve: the first derivative at one parameter (line or
  // polynomial curve, as ypredv evaluates it).
  if (*kind == 2 && *count == 1) {
    // A conic: the derivative of its point in its plane frame.
    Curve conic;
    if (open_curve(element_of(*object), &conic) == 0 && conic.type == kConic) {
      if (!std::isfinite(parameters[0])) return fail(status, kBadData, 3);
      conic_derivative(read_word<ConicRecord>(conic.main.words, 1), conic.frame, parameters[0], result);
      return 0;
    }
    // A curve on a support: the derivative of its point in space, by
    // central differences within the arc (one-sided at the arc's ends).
    if (open_curve(element_of(*object), &conic) == 0 && conic.type == kFaceCurve) {
      const double t = parameters[0], h = 1e-6;
      // At t = 0.5 the step runs from 0.499999 to 0.500001, at t = 0 from 0 to 0.000001. Dividing
      // by b - a and not by 2h keeps the result right in both cases.
      const double a = std::max(0.0, t - h), b = std::min(1.0, t + h);
      double pa[3], pb[3];
      // The test of t is needed because the clamps turn NaN into 0 and 1, which would pass as a
      // whole arc. A parameter well outside, such as 2, fails on b > a.
      if (!std::isfinite(t) || !(b > a) || !curve_point(conic, *location, a, pa) || !curve_point(conic, *location, b, pb))
        return fail(status, kBadData, 3);
      for (int k = 0; k < 3; ++k) result[k] = (pb[k] - pa[k]) / (b - a);
      return 0;
    }
    double point_and_derivative[6];
    if (ypredv(object, location, parameters, point_and_derivative, status) != 0) return 1;
    // ypredv gives the point first and the derivative after it; only the last three reals are
    // returned.
    std::copy(point_and_derivative + 3, point_and_derivative + 6, result);
    return 0;
  }
  // Kind 3 on a patchwork surface: at each (u, v) of the patch the point and
  // the two first derivatives, nine reals.
  if (*kind == kDerivativesKind && real_type(element_of(*object)) == kSurface) {
    const int32_t n = *count;
    Record r;
    if (!record_of(element_of(*object), kMainRecord, &r)) return fail(status, kNoElement, 5);
    // The count is limited first so that 2 * n, and the 9 * n reals of the result, stay within 32
    // bits.
    if (n < 1 || n > kMaxPoints / 3 || !finite(parameters, 2 * n) || !surface_of(element_of(*object), &r))
      return fail(status, kBadData, 2);
    const int32_t rows = kov::curves::field(r.words, 1, 1), cols = kov::curves::field(r.words, 1, 2);
    int32_t i = location[0], j = location[1], adr = 0;
    // Rows and columns count from 1 and are checked before adrcar looks up the patch.
    if (i < 1 || i > rows || j < 1 || j > cols) return fail(status, kBadData, 6);
    adrcar(r.words, &i, &j, &adr);
    // `adr` counts words from 1, hence the subtraction.
    const double* patch = r.words + (adr - 1);
    const int32_t nu = kov::curves::field(patch, 1, 2), nv = kov::curves::field(patch, 1, 3);
    // The patch must end inside the record; otherwise the coefficients would be read past its end.
    if (nu < 1 || nv < 1 || adr - 1 + kov::curves::patch_length_words(nu, nv) > r.length)
      return fail(status, kBadData, 6);
    const double* x = patch + (kov::curves::kPatchCoefficients - 1);
    for (int32_t k = 0; k < n; ++k) {
      double* out = result + 9 * k;
      // The coefficients of x, y and z follow one another in blocks of nu * nv: for a 4 by 4 patch
      // y starts 16 words after x and z 32 words after.
      surder(x, x + nu * nv, x + 2 * nu * nv, &nu, &nv, &parameters[2 * k], &parameters[2 * k + 1], out, out + 3,
             out + 6);
    }
    return 0;
  }
  // Also turns down kind 2 with a count other than 1 and kind 3 on anything but a patchwork
  // surface, which the branches above let through.
  if (*kind != kPointKind && *kind != kSupportKind) return fail(status, kNotServed, 1);
  const int32_t n = *count;
  if (n < 1 || n > kMaxPoints) return fail(status, kBadData, 2);
  const int32_t element = element_of(*object);
  const int32_t type = real_type(element);
  const bool surface = type == kPlane || type == kSurface;
  // Every parameter and the location are checked before the first write: a
  // call that fails writes nothing.
  const int32_t per_point = surface ? 2 : 1;
  if (!finite(parameters, per_point * n)) return fail(status, kBadData, 3);
  if (surface) {
    // Kind 33 asks for a place on a support, which only a curve can have.
    if (*kind != kPointKind) return fail(status, kNoElement, 4);
    Record r;
    if (!record_of(element, kMainRecord, &r)) return fail(status, kNoElement, 5);
    SurfaceView s;
    double p[3];
    // The trial point at (0, 0) shows that the patch exists before the loop writes anything; its
    // value is not used. A plane has no patches, so only its frame is checked.
    if (type == kPlane ? (r.length < kPlaneWords || !finite(r.words, kPlaneWords))
                       : !s.open(r.words, r.length) || !s.point(location[0], location[1], 0, 0, p))
      return fail(status, kBadData, 6);
    for (int32_t k = 0; k < n; ++k) {
      const double u = parameters[2 * k], v = parameters[2 * k + 1];
      if (type == kPlane)
        frame_point(r.words, u, v, result + 3 * k);
      else
        s.point(location[0], location[1], u, v, result + 3 * k);
    }
    return 0;
  }
  Curve c;
  if (const int32_t code = open_curve(element, &c)) return fail(status, code, 7);
  if (*kind == kSupportKind && c.type != kFaceCurve) return fail(status, kNoElement, 8);
  double probe[3];
  int patch[2];
  // Trial evaluation at parameter 0, which refuses a bad arc before the first write. For kind 33
  // it fills only two places of `probe`.
  if (*kind == kPointKind ? !curve_point(c, *location, 0, probe) : !c.face.at(*location, 0, probe, patch))
    return fail(status, kBadData, 9);
  // Results are packed without gaps, three reals a point for kind 1 and two for kind 33.
  for (int32_t k = 0; k < n; ++k) {
    if (*kind == kPointKind)
      curve_point(c, *location, parameters[k], result + 3 * k);
    else
      c.face.at(*location, parameters[k], result + 2 * k, patch);
  }
  return 0;
}

int32_t pnpln(const double* frame, const double* u, const double* v, const int32_t*, const double*, double* x,
              double* y, double* z) {
  // On a value that is not finite it returns 1 and leaves x, y and z unwritten.
  if (!finite(frame, kPlaneWords) || !std::isfinite(*u) || !std::isfinite(*v)) return 1;
  double p[3];
  frame_point(frame, *u, *v, p);
  *x = p[0];
  *y = p[1];
  *z = p[2];
  return 0;
}

int32_t tmnext(const int32_t* curve, double* ends, int32_t* status) {
  *status = 0;
  Curve c;
  if (const int32_t code = open_curve(*curve, &c)) return kov::fail(status, code, code + 1000, "TMNEXT  ");
  int arc[2];
  double t[2], p[6];
  // The start goes to the first three places and the end to the last three. They are gathered in
  // `p` so that a failure at the second end leaves the caller's array unwritten.
  if (!curve_ends(c, arc, t) || !curve_point(c, arc[0], t[0], p) || !curve_point(c, arc[1], t[1], p + 3))
    return kov::fail(status, kBadData, kBadData + 2000, "TMNEXT  ");
  for (int k = 0; k < 6; ++k) ends[k] = p[k];
  return 0;
}

// The list is emptied even when the call fails, and a failure part way leaves the points found so
// far, so it is to be used only after true.
bool kov::geo::curve_polyline(int32_t element, int per_arc, std::vector<std::array<double, 3>>* points) {
  points->clear();
  Curve c;
  int arc[2] = {0, 0};
  double t[2] = {0.0, 0.0};
  if (open_curve(element, &c) != 0 || !curve_ends(c, arc, t)) return false;
  std::array<double, 3> p{};
  const auto add = [&](int a, double u) {
    if (!curve_point(c, a, u, p.data())) return false;
    points->push_back(p);
    return true;
  };
  // A straight line needs only its ends, whatever `per_arc` says.
  if (c.type == kLine) return add(0, t[0]) && add(0, t[1]);
  const int n = per_arc < 1 ? 1 : per_arc;
  if (c.type == kConic) {
    // n steps give n + 1 points, both ends included: from 0 to 2 with n = 4 they are at 0, 0.5, 1,
    // 1.5 and 2.
    for (int k = 0; k <= n; ++k)
      if (!add(0, t[0] + (t[1] - t[0]) * k / n)) return false;
    return true;
  }
  for (int a = arc[0]; a <= arc[1]; ++a) {
    // Only the first and last arc are cut by the range; those between run from 0 to 1.
    const double from = a == arc[0] ? t[0] : 0.0, to = a == arc[1] ? t[1] : 1.0;
    // Later arcs skip k = 0, as their start is taken to be the previous arc's end. From arc 1 at
    // 0.5 to arc 3 at 0.25 with n = 2 this gives 3 + 2 + 2 = 7 points.
    for (int k = a == arc[0] ? 0 : 1; k <= n; ++k)
      if (!add(a, from + (to - from) * k / n)) return false;
  }
  return true;
}
