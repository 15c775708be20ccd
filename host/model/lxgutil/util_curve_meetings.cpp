// Where two space wires meet: lines and circles computed, the other pairs
// answered from the script.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "cdbtable.h"
#include "georecords.h"
#include "geomoves.h"
#include "kov/fail.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovlxgutil_meetings.h"
#include "kovlxgutil_results.h"
#include "toposcript.h"

namespace {

using V3 = std::array<double, 3>;
constexpr double kPi = 3.14159265358979323846;

V3 sub(const V3& a, const V3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
V3 add(const V3& a, const V3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
V3 mul(double s, const V3& a) { return {s * a[0], s * a[1], s * a[2]}; }
double dot(const V3& a, const V3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
V3 cross(const V3& a, const V3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double norm(const V3& a) { return std::sqrt(dot(a, a)); }

// The set is consulted at each call, so a changed tolerance takes effect at once; a zero or
// negative word counts as unset.
double tol() { return kov::shw::tolerance(1) > 0.0 ? kov::shw::tolerance(1) : 1e-7; }

// s0 <= s1 are the limits as distances from p along d. They are true lengths because d is a unit
// vector, so they compare directly with the tolerance.
struct Line {
  V3 p, d;  // d unit
  double s0, s1;
};
// a is the radius and c the centre in space. The bounds t1 and t2 are angles counted from the
// direction at angle theta from u towards v, and may come in either order.
struct Circle {
  V3 c, u, v, n;  // u, v, n orthonormal
  double a, theta, t1, t2;
};

// 0 stands for an entity that names no element; both readers below then refuse it.
int32_t element_of(int32_t entity) {
  int32_t e = 0, st = 0;
  return giucnz(&entity, &e, &st) == 0 ? e : 0;
}

bool read_line(int32_t entity, Line* l) {
  int32_t e = element_of(entity), g = 0, frame = 0, limits = 0, length = 0;
  if (e == 0 || adrlne(&e, &g, &frame, &limits, &length) != 1) return false;
  const double* f = kov::shw::record(frame);
  const double* lim = kov::shw::record(limits);
  V3 d{f[0], f[1], f[2]};
  const double len = norm(d);
  if (!(len > 0.0)) return false;
  l->d = mul(1.0 / len, d);
  l->p = {f[3], f[4], f[5]};
  // The recorded limits count in multiples of the recorded direction, whose length need not be 1.
  // With direction (2, 0, 0) and limits 0 and 5, the line runs from 0 to 10 along the unit
  // direction.
  l->s0 = std::min(lim[0], lim[1]) * len;
  l->s1 = std::max(lim[0], lim[1]) * len;
  return true;
}

bool read_circle(int32_t entity, Circle* c) {
  int32_t e = element_of(entity), kind = 0, frame = 0, record = 0, length = 0;
  if (e == 0 || adrcan(&e, &kind, &frame, &record, &length) != 1 || std::abs(kind) != 1) return false;
  const double* f = kov::shw::record(frame);
  const double* r = kov::shw::record(record);
  using kov::geo::frame_at;
  const V3 o{f[frame_at(0, 0)], f[frame_at(0, 1)], f[frame_at(0, 2)]};
  const V3 u{f[frame_at(1, 0)], f[frame_at(1, 1)], f[frame_at(1, 2)]};
  const V3 v{f[frame_at(2, 0)], f[frame_at(2, 1)], f[frame_at(2, 2)]};
  // Only an orthonormal frame keeps the curve a circle and makes u, v and their cross product
  // usable as axes; any other frame is refused, and the caller turns to the script.
  if (std::fabs(norm(u) - 1.0) > 1e-9 || std::fabs(norm(v) - 1.0) > 1e-9 || std::fabs(dot(u, v)) > 1e-9) return false;
  c->u = u, c->v = v, c->n = cross(u, v);
  // The record gives the centre as two coordinates in the plane frame, so it is carried into space
  // from the frame's origin.
  c->c = add(o, add(mul(r[1], u), mul(r[2], v)));
  c->a = r[3], c->theta = r[4], c->t1 = r[5], c->t2 = r[6];
  return c->a > 0.0;
}

// Whether a point of the circle's plane at its radius lies within its
// angle bounds.
bool on_arc(const Circle& c, const V3& x) {
  const V3 w = sub(x, c.c);
  if (std::fabs(norm(w) - c.a) > tol() || std::fabs(dot(w, c.n)) > tol()) return false;
  // Bounds spanning a full turn accept every angle. Otherwise the angle is moved by whole turns
  // towards the bounds: with theta 0 and bounds 3pi/2 to 5pi/2, a point at angle 0 becomes 2pi and
  // is accepted.
  const double lo = std::min(c.t1, c.t2), hi = std::max(c.t1, c.t2);
  if (hi - lo >= 2.0 * kPi - 1e-12) return true;
  double phi = std::atan2(dot(w, c.v), dot(w, c.u)) - c.theta;
  // The length tolerance seen as an angle at this radius, so the slack at the arc's ends is the
  // same distance as elsewhere.
  const double slack = tol() / c.a;
  while (phi < lo - slack) phi += 2.0 * kPi;
  while (phi > hi + slack) phi -= 2.0 * kPi;
  return phi >= lo - slack && phi <= hi + slack;
}

// The tolerance lengthens the line at both ends, and the point must also lie within it sideways.
bool on_line(const Line& l, const V3& x) {
  const double s = dot(sub(x, l.p), l.d);
  return s >= l.s0 - tol() && s <= l.s1 + tol() && norm(sub(x, add(l.p, mul(s, l.d)))) <= tol();
}

// The points of an unlimited line (p + s d, d unit) on the circle's full
// round.
std::vector<V3> line_round(const V3& p, const V3& d, const Circle& c) {
  std::vector<V3> out;
  // A line that is not parallel to the circle's plane pierces it once, and that one point counts
  // only if it lies at the radius.
  const double dn = dot(d, c.n);
  if (std::fabs(dn) > 1e-12) {
    const V3 x = add(p, mul(dot(sub(c.c, p), c.n) / dn, d));
    if (std::fabs(norm(sub(x, c.c)) - c.a) <= tol()) out.push_back(x);
    return out;
  }
  if (std::fabs(dot(sub(p, c.c), c.n)) > tol()) return out;
  const V3 w = sub(p, c.c);
  // In the plane, the foot of the centre on the line is at s = -b, and disc is the square of half
  // the chord. For radius 5 about the origin, p = (-10, 3, 0) and d along x: b = -10, q = 84, disc
  // = 16, so s is 6 and 14, giving (-4, 3, 0) and (4, 3, 0).
  const double b = dot(d, w), q = dot(w, w) - c.a * c.a, disc = b * b - q;
  const double foot = norm(add(w, mul(-b, d)));
  if (foot > c.a + tol()) return out;
  // A touching line gives one point, the foot, instead of two that nearly coincide. This includes
  // a line passing outside the circle by no more than the tolerance, where disc is negative.
  if (disc <= 0.0 || std::sqrt(std::max(disc, 0.0)) <= tol() / 2) {
    out.push_back(add(p, mul(-b, d)));
    return out;
  }
  const double r = std::sqrt(disc);
  out.push_back(add(p, mul(-b - r, d)));
  out.push_back(add(p, mul(-b + r, d)));
  return out;
}

// The meeting points of two circles; false for coincident circles.
bool circle_circle(const Circle& a, const Circle& b, std::vector<V3>* out) {
  const V3 axis = cross(a.n, b.n);
  if (norm(axis) <= 1e-12) {
    if (std::fabs(dot(sub(b.c, a.c), a.n)) > tol()) return true;
    const V3 w = sub(b.c, a.c);
    const double d = norm(w);
    if (d <= tol()) {
      if (std::fabs(a.a - b.a) <= tol()) return false;
      return true;
    }
    // Circles too far apart, or one inside the other without touching, have no common point.
    if (d > a.a + b.a + tol() || d < std::fabs(a.a - b.a) - tol()) return true;
    const V3 e = mul(1.0 / d, w), f = cross(a.n, e);
    // x is the distance from a's centre, towards b's, to the common chord, and h is half that
    // chord. Radii 5 and 5 with centres 6 apart give x = 3 and h = 4, two points; radii 3 and 2
    // with centres 5 apart give x = 3 and h = 0, one point.
    const double x = (d * d + a.a * a.a - b.a * b.a) / (2.0 * d), h2 = a.a * a.a - x * x;
    const double h = h2 > 0.0 ? std::sqrt(h2) : 0.0;
    const V3 m = add(a.c, mul(x, e));
    if (h <= tol() / 2) {
      out->push_back(m);
    } else {
      out->push_back(add(m, mul(h, f)));
      out->push_back(add(m, mul(-h, f)));
    }
    return true;
  }
  // The line where the two planes meet, then circle a's round on it.
  const V3 d = mul(1.0 / norm(axis), axis);
  const double ha = dot(a.c, a.n), hb = dot(b.c, b.n), nn = dot(a.n, b.n), den = 1.0 - nn * nn;
  // ca and cb are chosen so that p lies in both planes: its dot product with a.n is ha and with
  // b.n is hb. The line through p along d therefore lies in a's plane, and line_round takes its
  // in-plane branch.
  const double ca = (ha - hb * nn) / den, cb = (hb - ha * nn) / den;
  const V3 p = add(mul(ca, a.n), mul(cb, b.n));
  for (const V3& x : line_round(p, d, a))
    if (std::fabs(norm(sub(x, b.c)) - b.a) <= tol()) out->push_back(x);
  return true;
}

// The points made, their entities on the result list.
int32_t list_points(const int32_t* context, const std::vector<V3>& points, int32_t* count, int32_t* list,
                    int32_t* status) {
  const int32_t ten = 10, one = 1, zero = 0;
  *count = 0;
  // The list is opened even when there are no points, so results of an earlier routine do not
  // remain on it.
  if (giural(&ten, &one, &zero, status) != 0) return 1;
  for (const V3& x : points) {
    // The point's entity goes into the thirteenth word because that is the one giursv records;
    // giursv also advances count.
    int32_t record[13] = {};
    if (giwpt(context, x.data(), &record[12], status) != 0) return 1;
    if (giursv(count, &one, &zero, record, status) != 0) return 1;
  }
  if (list) *list = *count;
  return 0;
}

std::vector<V3> answer_points(const kov::topo::Answer& a) {
  std::vector<V3> out;
  // One or two reals left over after the last full triple are ignored: seven reals make two
  // points.
  for (std::size_t k = 0; k + 2 < a.reals.size(); k += 3) out.push_back({a.reals[k], a.reals[k + 1], a.reals[k + 2]});
  return out;
}

// A list routine's scripted answer: its points on the list, its status.
int32_t scripted_list(const char* name, const char* tag, const int32_t* context, int32_t* count, int32_t* list,
                      int32_t* status) {
  kov::topo::Answer a;
  *status = 0;
  if (!kov::topo::next_answer(name, &a)) return kov::fail(status, 3999, 1, tag);
  // The points are listed even when the answer carries a nonzero status. That status is stored
  // afterwards, since the calls that make the list write to the same word.
  if (list_points(context, answer_points(a), count, list, status) != 0) return 1;
  *status = a.status;
  return a.status != 0 ? 1 : a.result;
}

// An array routine's scripted answer: at most four points.
int32_t scripted_array(const char* name, const char* tag, const int32_t* context, int32_t* count, int32_t* points,
                       int32_t* status) {
  kov::topo::Answer a;
  *status = 0;
  *count = 0;
  if (!kov::topo::next_answer(name, &a)) return kov::fail(status, 3999, 1, tag);
  const std::vector<V3> xs = answer_points(a);
  // count goes up only once a point is made, so after a failure it tells how many entries of the
  // array are filled. Points after the fourth are dropped.
  for (std::size_t k = 0; k < xs.size() && k < 4; ++k) {
    if (giwpt(context, xs[k].data(), &points[k], status) != 0) return 1;
    ++*count;
  }
  *status = a.status;
  return a.status != 0 ? 1 : a.result;
}

bool queued(const char* name) { return kov::topo::has_answer(name); }

}  // namespace

int32_t gsoxll(const int32_t* context, const int32_t* line1, const int32_t* line2, int32_t* point, int32_t* code,
               int32_t* status) {
  *status = 0;
  *point = 0;
  *code = 0;
  // A queued answer is used before the lines are looked up, so the identifiers need not name real
  // elements then. Only its first point is made.
  if (queued("gsoxll")) {
    kov::topo::Answer a;
    kov::topo::next_answer("gsoxll", &a);
    *code = a.integers.empty() ? 0 : a.integers[0];
    const std::vector<V3> xs = answer_points(a);
    if (!xs.empty() && giwpt(context, xs[0].data(), point, status) != 0) return 1;
    *status = a.status;
    return a.status != 0 ? 1 : a.result;
  }
  Line a, b;
  if (!read_line(*line1, &a) || !read_line(*line2, &b)) return kov::fail_quietly(status, 27);
  const V3 w = sub(b.p, a.p), axis = cross(a.d, b.d);
  if (norm(axis) <= 1e-12) {
    *code = norm(sub(w, mul(dot(w, a.d), a.d))) <= tol() ? 3 : 2;
    return 0;
  }
  // The nearest points of the two lines.
  const double dd = dot(a.d, b.d), den = 1.0 - dd * dd;
  // These parameters make the segment between pa and pb perpendicular to both lines. For a line
  // through the origin along x and one through (3, -2, 0) along y, s = 3 and t = 2, so both points
  // are (3, 0, 0).
  const double s = (dot(w, a.d) - dd * dot(w, b.d)) / den, t = (dd * dot(w, a.d) - dot(w, b.d)) / den;
  const V3 pa = add(a.p, mul(s, a.d)), pb = add(b.p, mul(t, b.d));
  if (norm(sub(pa, pb)) > tol()) {
    *code = 4;
    return 0;
  }
  // The midpoint shares out the remaining gap, leaving the point within half the tolerance of each
  // line before the limits are tested.
  const V3 x = mul(0.5, add(pa, pb));
  *code = on_line(a, x) && on_line(b, x) ? 0 : 1;
  return giwpt(context, x.data(), point, status) != 0 ? 1 : 0;
}

int32_t gsoxlc(const int32_t* context, const int32_t* line, const int32_t* curve, int32_t* count, int32_t* list,
               int32_t* status) {
  *status = 0;
  *count = 0;
  Line l;
  Circle c;
  // Order matters: a queued answer wins over the computation, and a pair that is not a line and a
  // circle also goes to the script, which fails with 3999 when it holds nothing.
  if (queued("gsoxlc") || !read_line(*line, &l) || !read_circle(*curve, &c))
    return scripted_list("gsoxlc", "GSOXLC  ", context, count, list, status);
  std::vector<V3> xs;
  for (const V3& x : line_round(l.p, l.d, c))
    if (on_line(l, x) && on_arc(c, x)) xs.push_back(x);
  return list_points(context, xs, count, list, status);
}

int32_t gsoxcc(const int32_t* context, const int32_t* curve1, const int32_t* curve2, int32_t* count, int32_t* list,
               int32_t* status) {
  *status = 0;
  *count = 0;
  Circle a, b;
  if (queued("gsoxcc") || !read_circle(*curve1, &a) || !read_circle(*curve2, &b))
    return scripted_list("gsoxcc", "GSOXCC  ", context, count, list, status);
  std::vector<V3> round;
  if (!circle_circle(a, b, &round)) {
    // Coincident circles: no finite set of points.
    if (list_points(context, {}, count, list, status) != 0) return 1;
    *status = 2361;
    return 1;
  }
  std::vector<V3> xs;
  // circle_circle works on full rounds, so each point must still lie within the bounds of both
  // arcs.
  for (const V3& x : round)
    if (on_arc(a, x) && on_arc(b, x)) xs.push_back(x);
  return list_points(context, xs, count, list, status);
}

int32_t gsoxkc(const int32_t* context, const int32_t*, const int32_t*, int32_t* count, int32_t* list,
               int32_t* status) {
  return scripted_list("gsoxkc", "GSOXKC  ", context, count, list, status);
}

int32_t gsoxee(const int32_t* context, const int32_t*, const int32_t*, int32_t* count, int32_t* list,
               int32_t* status) {
  return scripted_list("gsoxee", "GSOXEE  ", context, count, list, status);
}

int32_t gsoxlk(const int32_t* context, const int32_t*, const int32_t*, int32_t* count, int32_t* points,
               int32_t* status) {
  return scripted_array("gsoxlk", "GSOXLK  ", context, count, points, status);
}

int32_t gsoxkk(const int32_t* context, const int32_t*, const int32_t*, int32_t* count, int32_t* points,
               int32_t* status) {
  return scripted_array("gsoxkk", "GSOXKK  ", context, count, points, status);
}

int32_t girbas(const int32_t*, const int32_t* element, int32_t* base, int32_t* word, int32_t* status) {
  *status = 0;
  *base = *word = 0;
  kov::topo::Answer a;
  // A scripted answer sets base only; word stays 0.
  if (kov::topo::next_answer("girbas", &a)) {
    *base = a.integers.empty() ? 0 : a.integers[0];
    *status = a.status;
    return a.status != 0 ? 1 : a.result;
  }
  // A face's base is the surface it lies on, with that surface's type.
  int32_t n = 0, st = 0;
  // An entity that names no element, or an element that is not of type 6, is no error: base and
  // word stay 0 and the result is 0. Only a face whose support is undefined fails, with 27.
  if (giucnz(element, &n, &st) != 0) return 0;
  const kov::cdb::Element* e = kov::cdb::look(n);
  if (e && e->defined && e->type == 6) {
    const kov::cdb::Element* s = kov::cdb::look(e->support);
    if (!s || !s->defined) return kov::fail(status, 27, 1, "GIRBAS  ");
    giupla(&s->number, base);
    *word = s->type;
  }
  return 0;
}
