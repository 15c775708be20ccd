// Element and record access, and the checked views of the curve, face
// curve and patchwork surface records with their evaluation.
#include <algorithm>
#include <cmath>

#include "geo_internal.h"
#include "kov/kovcurves.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"

namespace kov::geo {

// Resolves elements to their stored records and evaluates points on the curves, face curves, patch
// surfaces, planes and conics found there. Records are read in place: a view keeps a pointer to
// the caller's words, so these must outlive it. A view's open has to succeed before point or at is
// called, since those walk from header to header by the stored lengths without checking them
// again. The record_ functions do the same walk on a bare record, and support_point joins element
// lookup to plane or surface evaluation.
int32_t real_type(int32_t element) {
  int32_t type = 0, subtype = 0;
  if (lectyp(&element, &type, &subtype) != 0) return 0;
  return type == kWrapped ? subtype : type;
}

// On failure r is left untouched. On success whole is still false, because only surface_of runs
// the patchwork check that sets it.
bool record_of(int32_t element, int32_t kind, Record* r) {
  int32_t address = 0, length = 0;
  if (adres1(&element, &kind, &address, &length) != 0) return false;
  r->words = kov::shw::record(address);
  r->length = length;
  r->address = address;
  r->whole = false;
  return true;
}

bool surface_of(int32_t element, Record* r) {
  r->whole = real_type(element) == kSurface && record_of(element, kMainRecord, r) &&
             kov::curves::patchwork_holds(r->words, r->length, false);
  return r->whole;
}

// A wire is followed through its geometry chain to the element that carries the curve; other
// elements answer for themselves. The result is 0 on failure, and type is then not written.
int32_t geometry_of(int32_t element, int32_t* type) {
  int32_t t = real_type(element);
  if (t == kLineWire || t == kCurveWire) {
    const int32_t code = kGeometryChain, cursor = 0;
    int32_t g = 0;
    if (lecchn(&code, &element, &cursor, &g) != 0) return 0;
    element = g;
    t = real_type(g);
  }
  if (t == 0) return 0;
  *type = t;
  return element;
}

int32_t first_son(int32_t element) {
  const int32_t one = 1;
  int32_t son = 0;
  return lecpa2(&element, &one, &son) == 0 ? son : 0;
}

int32_t support_of(int32_t element) {
  int32_t support = 0, kind = 0;
  return recfon(&element, &support, &kind) == 0 ? support : 0;
}

bool finite(const double* v, int n) {
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(v[i])) return false;
  return true;
}

namespace {

void cross(const double a[3], const double b[3], double c[3]) {
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}

double norm(const double a[3]) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }

void row(const double* frame, int r, double out[3]) {
  for (int k = 0; k < 3; ++k) out[k] = frame[frame_at(r, k)];
}

}  // namespace

// Parallel or zero directions give a zero cross product, which is left undivided, so the caller
// gets a zero vector instead of NaN.
void frame_normal(const double* frame, double n[3]) {
  double u[3], v[3];
  row(frame, 1, u);
  row(frame, 2, v);
  cross(u, v, n);
  const double l = norm(n);
  if (l > 0)
    for (int k = 0; k < 3; ++k) n[k] /= l;
}

bool spans_plane(const double* frame) {
  if (!finite(frame, kPlaneWords)) return false;
  double u[3], v[3], n[3];
  row(frame, 1, u);
  row(frame, 2, v);
  cross(u, v, n);
  // The sine of the angle of the two directions, against a relative bound.
  const double lu = norm(u), lv = norm(v);
  return lu > 0 && lv > 0 && norm(n) > 1e-12 * lu * lv;
}

void frame_point(const double* frame, double u, double v, double p[3]) {
  for (int k = 0; k < 3; ++k)
    p[k] = frame[frame_at(0, k)] + u * frame[frame_at(1, k)] + v * frame[frame_at(2, k)];
}

double horner(const double* c, int nc, double t) {
  double s = 0;
  // Runs from the highest coefficient down: for {1, 2, 3} at t = 2 the sum goes 3, 8, 17, which is
  // 1 + 2*2 + 3*4.
  for (int i = nc - 1; i >= 0; --i) s = s * t + c[i];
  return s;
}

int32_t record_arc_word(const double* rec, int32_t n) {
  int32_t w = kov::curves::kCurveFirstArc;
  // A stored length below 1 counts as one word, so the position moves forward at every arc.
  for (int32_t k = 1; k < n; ++k) w += std::max<int32_t>(kov::curves::field(rec, w, 1), 1);
  return w;
}

int record_dimension(const double* rec) {
  return kov::curves::field(rec, 1, 2) == kov::curves::kSpaceCurve ? 3 : 2;
}

void record_arc_value(const double* rec, int32_t n, double t, int order, double p[3]) {
  const int32_t w = record_arc_word(rec, n);
  const int nc = kov::curves::field(rec, w, 2), dim = record_dimension(rec);
  for (int k = 0; k < 3; ++k) {
    p[k] = 0.0;
    if (k >= dim) continue;
    const double* c = rec + w + k * nc;
    if (order == 0) {
      p[k] = horner(c, nc, t);
    } else {
      double v = 0.0;
      // Horner on the derivative, whose coefficients are i * c[i]: for {1, 2, 3} at t = 2 it goes
      // 6, then 6*2 + 2 = 14. A constant arc skips the loop and gives 0.
      for (int i = nc - 1; i >= 1; --i) v = v * t + i * c[i];
      p[k] = v;
    }
  }
}

void record_window_junctions(const double* rec, int32_t a, double t0, int32_t b, double t1, double* table) {
  const int32_t n = b - a + 1;
  for (int32_t k = 1; k <= n; ++k) {
    // The last entry pairs the end of arc b with the start of arc a, which measures how well the
    // window closes. For arcs 2 to 4 the pairs are 2-3, 3-4 and 4-2.
    const int32_t from = a + k - 1, to = k < n ? from + 1 : a;
    const double t_end = k < n ? 1.0 : t1, t_start = k < n ? 0.0 : t0;
    double p[3], q[3], dp[3], dq[3];
    record_arc_value(rec, from, t_end, 0, p);
    record_arc_value(rec, to, t_start, 0, q);
    record_arc_value(rec, from, t_end, 1, dp);
    record_arc_value(rec, to, t_start, 1, dq);
    double gap = 0.0, na = 0.0, nb = 0.0, c = 0.0;
    for (int i = 0; i < 3; ++i)
      gap += (p[i] - q[i]) * (p[i] - q[i]), na += dp[i] * dp[i], nb += dq[i] * dq[i], c += dp[i] * dq[i];
    na = std::sqrt(na), nb = std::sqrt(nb);
    // Rounding can push the cosine just past 1, where acos would give NaN, hence the clamp. A
    // vanishing tangent has no direction, so its angle is reported as 0.
    const double angle = na > 0.0 && nb > 0.0 ? std::acos(std::clamp(c / (na * nb), -1.0, 1.0)) : 0.0;
    // Each junction takes two floats, gap then angle, from offset 24 in steps of 8: the second
    // junction lies at 32 and 36.
    kov::store<float>(table, 24u + 8u * static_cast<unsigned>(k - 1), static_cast<float>(std::sqrt(gap)));
    kov::store<float>(table, 28u + 8u * static_cast<unsigned>(k - 1), static_cast<float>(angle));
  }
}

// ------------------------------------------------------------ curves
bool CurveView::open(const double* record, int32_t length) {
  if (kov::curves::curve_words(record, length) == 0) return false;
  const auto h = read_word<CurveHeader>(record, 1);
  r_ = record;
  length_ = length;
  arcs_ = h.arcs;
  dim_ = h.type == kSpaceCurve ? 3 : 2;
  return true;
}

int32_t CurveView::arc_word(int n) const {
  int32_t at = 2;
  for (int k = 1; k < n; ++k) at += read_word<ArcHeader>(r_, at).length;
  return at;
}

// t must be finite but is not held to 0..1, so the polynomial also extrapolates. A refused call
// leaves p unwritten, and a two-dimensional record gives z = 0.
bool CurveView::point(int n, double t, double p[3]) const {
  if (n < 1 || n > arcs_ || !std::isfinite(t)) return false;
  const int32_t at = arc_word(n);
  const auto a = read_word<ArcHeader>(r_, at);
  const double* c = r_ + at;  // word at + 1: the x block
  for (int k = 0; k < 3; ++k) p[k] = k < dim_ ? horner(c + k * a.coefficients, a.coefficients, t) : 0.0;
  return true;
}

bool valid_range(const double* range, int arcs) { return kov::curves::range_holds(range, arcs); }

// -------------------------------------------------------- face curves
bool FaceCurveView::open(const double* record, int32_t length) {
  if (kov::curves::surface_curve_words(record, length) == 0) return false;
  r_ = record;
  length_ = length;
  arcs_ = read_word<CurveHeader>(record, 1).arcs;
  return true;
}

// The word after the arc header names the patch, so the u block starts two words after the
// header's and the v block follows it. The patch pair goes back with uv because support_point
// needs both on a surface.
bool FaceCurveView::at(int n, double t, double uv[2], int patch[2]) const {
  if (n < 1 || n > arcs_ || !std::isfinite(t)) return false;
  int32_t w = 2;
  for (int k = 1; k < n; ++k) w += read_word<ArcHeader>(r_, w).length;
  const auto a = read_word<ArcHeader>(r_, w);
  const auto ij = read_word<PatchPair>(r_, w + 1);
  const double* c = r_ + w + 1;  // word w + 2: the u block
  uv[0] = horner(c, a.coefficients, t);
  uv[1] = horner(c + a.coefficients, a.coefficients, t);
  patch[0] = ij.i;
  patch[1] = ij.j;
  return true;
}

// ----------------------------------------------------------- surfaces
bool SurfaceView::open(const double* record, int32_t length) {
  // Within `length`: a view is also opened on a record whose length only
  // its headers give (the words up to the end of `data`).
  if (kov::curves::patchwork_words(record, length) == 0) return false;
  const auto h = read_word<SurfaceHeader>(record, 1);
  r_ = record;
  length_ = length;
  rows_ = h.rows;
  columns_ = h.columns;
  return true;
}

bool SurfaceView::point(int i, int j, double u, double v, double p[3]) const {
  if (i < 1 || i > rows_ || j < 1 || j > columns_ || !std::isfinite(u) || !std::isfinite(v)) return false;
  int32_t at = kFirstPatchWord;
  // Patches are stored row by row, so with 3 columns patch (2, 1) is the fourth and three lengths
  // are added to reach it.
  for (int n = 1; n < (i - 1) * columns_ + j; ++n) at += read_word<PatchHeader>(r_, at).length;
  const auto h = read_word<PatchHeader>(r_, at);
  const double* c = r_ + at + kPatchCoefficientWord - 2;  // first x coefficient
  for (int k = 0; k < 3; ++k) {
    const double* block = c + k * h.nu * h.nv;
    double s = 0;
    // Coefficients in u run fastest: each run of nu numbers is a polynomial in u that yields one
    // coefficient of the outer Horner in v.
    for (int jj = h.nv - 1; jj >= 0; --jj) s = s * v + horner(block + jj * h.nu, h.nu, u);
    p[k] = s;
  }
  return true;
}

// On a plane i and j are ignored and u, v are frame coordinates; on a surface they choose the
// patch that u and v belong to.
bool support_point(int32_t support, int i, int j, double u, double v, double p[3]) {
  Record r;
  if (!record_of(support, kMainRecord, &r)) return false;
  const int32_t type = real_type(support);
  if (type == kPlane) {
    if (r.length < kPlaneWords || !finite(r.words, kPlaneWords) || !std::isfinite(u) || !std::isfinite(v))
      return false;
    frame_point(r.words, u, v, p);
    return true;
  }
  if (type != kSurface) return false;
  SurfaceView s;
  return s.open(r.words, r.length) && s.point(i, j, u, v, p);
}

void conic_point(const ConicRecord& c, const double* frame, double t, double p[3]) {
  double x = 0, y = 0;
  if (c.e == 1.0) {  // parabola: x' = a t^2, y' = a t
    x = c.a * t * t;
    y = c.a * t;
  } else if (c.e > 1.0) {  // hyperbola: x' = a cosh t, y' = b sinh t
    x = c.a * std::cosh(t);
    // The second half axis follows from a and e: a = 4 with e = 1.25 gives 4 * 0.75 = 3. In the
    // ellipse branch a = 5 with e = 0.6 gives 5 * 0.8 = 4.
    y = c.a * std::sqrt(c.e * c.e - 1.0) * std::sinh(t);
  } else {  // circle or ellipse: x' = a cos t, y' = b sin t
    x = c.a * std::cos(t);
    y = c.a * std::sqrt(1.0 - c.e * c.e) * std::sin(t);
  }
  const double ct = std::cos(c.theta), st = std::sin(c.theta);
  // The point is turned by theta first and then shifted by (x0, y0), both within the frame's own
  // coordinates, before the frame takes it into space.
  frame_point(frame, c.x0 + ct * x - st * y, c.y0 + st * x + ct * y, p);
}

}  // namespace kov::geo
