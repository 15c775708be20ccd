// Requests of the pipe generator: the pipe data, the check of a spine's
// chains, the cylinder or torus surface around a line or a circle arc, and
// the planar end faces bounded by two half circles. A pipe around another
// curve and the reversal of a surface's patches answer from the script.
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "kov/fail.h"
#include "kov/legacy.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovmaths_core.h"
#include "kovtopology.h"
#include "topo_internal.h"
#include "toporecords.h"
#include "toposcript.h"

using namespace kov::topo;

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kIdentity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

// The geometry element of a wire (the wire itself when it is geometry).
int32_t geometry_of(int32_t curve) {
  const int32_t code = 122;
  int32_t previous = 0, next = 0;
  if (lecchn(&code, &curve, &previous, &next) == 0 && next != 0) return next;
  return curve;
}

bool curve_ends(int32_t curve, P3* a, P3* b) {
  double e[6];
  int32_t st = 0;
  if (tmnext(&curve, e, &st) != 0) return false;
  *a = {e[0], e[1], e[2]};
  *b = {e[3], e[4], e[5]};
  return true;
}

// Whether a curve can be turned over in place (invccv turns lines,
// polynomial curves and conics).
bool turnable(int32_t curve) {
  int32_t geometry = 0, frame = 0, limits = 0, length = 0, record = 0, range = 0, third = 0, fourth = 0, kind = 0;
  return adrlne(&curve, &geometry, &frame, &limits, &length) == 1 ||
         adrcrb(&curve, &length, &record, &range, &third, &fourth) == 1 ||
         adrcan(&curve, &kind, &frame, &record, &length) == 1;
}

// A circle arc of a conic geometry: its plane frame (interleaved by
// coordinate), centre, normal (the way the arc turns) and angular span.
struct Arc {
  double frame[9];
  P3 centre, normal;
  double radius = 0, span = 0;
};
bool arc_of(int32_t curve, Arc* arc) {
  const int32_t geometry = geometry_of(curve);
  int32_t kind = 0, frame = 0, record = 0, length = 0;
  if (adrcan(&geometry, &kind, &frame, &record, &length) != 1 || std::abs(kind) != 1 || frame == 0 || length < 7)
    return false;
  const double* f = kov::shw::record(frame);
  const double* r = kov::shw::record(record);
  std::memcpy(arc->frame, f, sizeof arc->frame);
  const P3 o{f[0], f[3], f[6]}, u{f[1], f[4], f[7]}, v{f[2], f[5], f[8]};
  arc->centre = add(o, add(mul(r[1], u), mul(r[2], v)));
  arc->normal = cross(u, v);
  arc->radius = r[3];
  arc->span = r[6] - r[5];
  if (arc->span < 0.0) arc->normal = mul(-1.0, arc->normal), arc->span = -arc->span;
  return arc->radius > 0.0 && arc->span > 0.0;
}

// A unit direction perpendicular to d.
P3 perpendicular(const P3& d) {
  const P3 e = std::fabs(d[0]) <= std::fabs(d[1]) && std::fabs(d[0]) <= std::fabs(d[2]) ? P3{1, 0, 0}
               : std::fabs(d[1]) <= std::fabs(d[2])                                    ? P3{0, 1, 0}
                                                                                        : P3{0, 0, 1};
  const P3 c = cross(d, e);
  return mul(1.0 / norm(c), c);
}

// The line of a wire: its unit direction, false for another curve.
bool line_direction(int32_t curve, P3* d) {
  P3 a, b;
  if (type_of(geometry_of(curve)) != 246 || !curve_ends(curve, &a, &b) || !(norm(sub(b, a)) > tolerance())) return false;
  *d = mul(1.0 / norm(sub(b, a)), sub(b, a));
  return true;
}

// v turned about the unit axis a by the angle t.
P3 turned(const P3& v, const P3& a, double t) {
  return add(add(mul(std::cos(t), v), mul(std::sin(t), cross(a, v))), mul(dot(a, v) * (1.0 - std::cos(t)), a));
}

// The direction, normal to the spine at the start of each element, where
// the tube's circles are cut (zero: anywhere): taken at the first circle
// arc as its outer radial direction and carried along the chain, unchanged
// along a line, turned with an arc about its axis, so that the circle two
// elements share is cut at the same points from both sides. Elements before
// the first arc take its direction; an element that does not start where
// the one before it ends starts again from its own arc, or from none.
std::vector<P3> cut_directions(const std::vector<int32_t>& curves) {
  const std::size_t n = curves.size();
  std::vector<P3> cut(n, P3{0, 0, 0});
  const double tol = tolerance();
  auto meets = [&](std::size_t k) {  // element k ends where k + 1 starts
    P3 a, b, c, d;
    return curve_ends(curves[k], &a, &b) && curve_ends(curves[k + 1], &c, &d) && norm(sub(b, c)) <= tol;
  };
  auto outer = [&](std::size_t k, P3* out) {
    Arc arc;
    P3 a, b;
    if (curves[k] == 0 || !arc_of(curves[k], &arc) || !curve_ends(curves[k], &a, &b)) return false;
    const P3 w = sub(a, arc.centre);
    *out = mul(1.0 / norm(w), w);
    return true;
  };
  auto carried = [&](std::size_t k) {  // the direction at the end of element k
    Arc arc;
    if (curves[k] != 0 && arc_of(curves[k], &arc)) return turned(cut[k], mul(1.0 / norm(arc.normal), arc.normal), arc.span);
    return cut[k];
  };
  bool seeded = false;
  for (std::size_t k = 0; k < n; ++k) {
    P3 own;
    const bool arc = outer(k, &own);
    if (seeded && k > 0 && meets(k - 1)) {
      cut[k] = carried(k - 1);
      continue;
    }
    seeded = false;
    if (!arc) continue;
    cut[k] = own;
    seeded = true;
    // The lines that lead into this first arc of its run take its direction.
    for (std::size_t j = k; j > 0 && meets(j - 1) && norm(cut[j - 1]) == 0.0; --j) {
      P3 d;
      if (!line_direction(curves[j - 1], &d)) break;
      cut[j - 1] = cut[j];
    }
  }
  return cut;
}

}  // namespace

int32_t prxpdi(const double* radius, const int32_t* closed, const int32_t* count, const int32_t* elements, const int32_t*,
               double* px, unsigned char* pd, int32_t* status) {
  *status = 0;
  std::memset(pd, 0, 8);
  px[0] = px[1] = px[2] = px[3] = 0.0;
  if (!(*radius > tolerance()) || !std::isfinite(*radius) || *count < 1) return kov::fail(status, kRefused, 1, "PRXPDI  ");
  px[0] = *radius;
  px[1] = *closed;
  px[2] = *count;
  pd[0] = 1;  // lines and circle arcs take exact faces
  // Per element: its identifier and the direction where its tube's
  // circles are cut (zero: anywhere). The cylinder around a line takes
  // its angle 0 opposite that direction and turns the other way about its
  // line than a torus's second parameter turns about its arc, so that the
  // first half of each cut circle is the same half on both sides.
  std::vector<int32_t> curves;
  for (int32_t k = 0; k < *count; ++k) curves.push_back(number_of_id(elements[k]));
  const std::vector<P3> cut = cut_directions(curves);
  for (int32_t k = 0; k < *count; ++k) {
    double* entry = px + 4 + 4 * k;
    P3 ref = cut[static_cast<std::size_t>(k)], d;
    if (curves[static_cast<std::size_t>(k)] != 0 && line_direction(curves[static_cast<std::size_t>(k)], &d)) ref = mul(-1.0, ref);
    entry[0] = elements[k];
    for (int c = 0; c < 3; ++c) entry[1 + c] = ref[c];
  }
  return 0;
}

int32_t consen(const int32_t* groups, const int32_t* sizes, const int32_t* elements, const int32_t* senses,
               const int32_t*, int32_t* status) {
  *status = 0;
  const char* tag = "CONSEN  ";
  const double tol = tolerance();
  // Every element is read and every chain checked, as the senses walk
  // them, before the first curve is turned: a refused chain is left as it
  // came.
  std::vector<int32_t> turned;
  int32_t at = 0;
  for (int32_t g = 0; g < *groups; ++g) {
    P3 tip{};
    for (int32_t i = 0; i < sizes[g]; ++i, ++at) {
      if (senses[at] != 1 && senses[at] != -1) return kov::fail(status, kRefused, 2, tag);
      const int32_t curve = number_of_id(elements[at]);
      P3 a, b;
      if (curve == 0 || !curve_ends(curve, &a, &b)) return kov::fail(status, kNoElement, 3, tag);
      if (senses[at] == -1) {
        if (!turnable(curve)) return kov::fail(status, kRefused, 5, tag);
        std::swap(a, b);
        turned.push_back(curve);
      }
      if (i > 0 && norm(sub(a, tip)) > tol) return kov::fail(status, kRefused, 4, tag);
      tip = b;
    }
  }
  // The curves walked against their chain are turned over in place (the
  // callers hand their own copies): each then runs along its chain, as a
  // sense of 1 says.
  for (int32_t curve : turned) {
    int32_t st = 0;
    if (invccv(&curve, &st) != 0 || st != 0) return kov::fail(status, kRefused, 6, tag);
  }
  return 0;
}

int32_t prspip(const double* placement, const int32_t* mclass, const int32_t* spine, const double* radius,
               const double* px, int32_t* surface, int32_t* status) {
  *status = 0;
  *surface = 0;
  const char* tag = "PRSPIP  ";
  const int32_t curve = number_of_id(*spine);
  if (curve == 0) return kov::fail(status, kNoElement, 1, tag);
  int32_t type = type_of(curve);
  const int32_t geometry = geometry_of(curve);
  if (type == 2 || type == 3) type = type_of(geometry);
  const bool moved = *mclass != 1;
  const int32_t one = 1;
  int32_t made = 0, st = 0;
  if (type == 246) {
    P3 a, b;
    if (!curve_ends(curve, &a, &b)) return kov::fail(status, kNoElement, 2, tag);
    if (moved) a = place_point(placement, a), b = place_point(placement, b);
    const P3 d = sub(b, a);
    if (!(norm(d) > tolerance())) return kov::fail(status, kRefused, 3, tag);
    // The direction of angle 0 the pipe data give the line, placed.
    P3 given{0, 0, 0};
    for (int32_t k = 0; px != nullptr && k < static_cast<int32_t>(px[2]); ++k)
      if (px[4 + 4 * k] == *spine) given = {px[5 + 4 * k], px[6 + 4 * k], px[7 + 4 * k]};
    if (moved) given = place_vector(placement, given);
    const P3 ref = norm(given) > 0.5 ? given : perpendicular(mul(1.0 / norm(d), d));
    const double centres[6] = {a[0], a[1], a[2], b[0], b[1], b[2]}, reference[3] = {ref[0], ref[1], ref[2]};
    const double radii[2] = {*radius, *radius}, angles[2] = {0.0, kTwoPi};
    if (prscon(kIdentity, &one, centres, reference, radii, angles, &made, &st) != 0) return kov::fail(status, st, 4, tag);
  } else if (type == 248) {
    Arc arc;
    P3 start, stop;
    if (!arc_of(curve, &arc) || !curve_ends(curve, &start, &stop)) return kov::fail(status, kRefused, 5, tag);
    P3 c = arc.centre, n = arc.normal;
    if (moved) {
      c = place_point(placement, c), start = place_point(placement, start), n = place_vector(placement, n);
      // Under a mirror the placed arc turns about the reversed normal.
      if (promix(placement, placement + 3, placement + 6) < 0.0) n = mul(-1.0, n);
    }
    const P3 w = sub(start, c);
    const double rho = norm(w);
    if (!(rho > *radius)) return kov::fail(status, kRefused, 6, tag);
    const P3 outer = add(c, mul((rho + *radius) / rho, w));
    // The tube's second parameter starts where the pipe data cut the
    // tube's circles (at the outer equator when they give no direction):
    // its angle from the outer radial direction towards the axis.
    P3 given{0, 0, 0};
    for (int32_t k = 0; px != nullptr && k < static_cast<int32_t>(px[2]); ++k)
      if (px[4 + 4 * k] == *spine) given = {px[5 + 4 * k], px[6 + 4 * k], px[7 + 4 * k]};
    if (moved) given = place_vector(placement, given);
    const P3 radial = mul(1.0 / rho, w), unit_n = mul(1.0 / norm(n), n);
    double start_angle = norm(given) > 0.5 ? std::atan2(dot(given, unit_n), dot(given, radial)) : 0.0;
    if (std::fabs(start_angle) < 1e-12) start_angle = 0.0;
    if (start_angle < 0.0) start_angle += kTwoPi;
    const double points[6] = {c[0], c[1], c[2], outer[0], outer[1], outer[2]}, axis[3] = {n[0], n[1], n[2]};
    const double radii[2] = {*radius, rho}, ru[2] = {0.0, arc.span}, rv[2] = {start_angle, start_angle + kTwoPi};
    if (prstor(kIdentity, &one, points, axis, radii, ru, rv, &made, &st) != 0) return kov::fail(status, st, 7, tag);
  } else {
    return kov::fail(status, kRefused, 8, tag);
  }
  *surface = id_of(made);
  return 0;
}

int32_t prxpfe(const int32_t* first, const int32_t* second, int32_t* face, int32_t* status) {
  *status = 0;
  *face = 0;
  const char* tag = "PRXPFE  ";
  const int32_t curves[2] = {number_of_id(*first), number_of_id(*second)};
  if (curves[0] == 0 || curves[1] == 0) return kov::fail(status, kNoElement, 1, tag);
  Arc a, b;
  // The end of a pipe around another curve has no circle to lie in.
  if (!arc_of(curves[0], &a) || !arc_of(curves[1], &b)) return kov::fail(status, kNotServed, 2, tag);
  const int32_t ws = 0, subtype = 24;
  int32_t plane = 0, st = 0;
  if (defpl(&ws, &subtype, a.frame, &plane, &st) != 0) return kov::fail(status, st, 3, tag);
  const int32_t sizes[1] = {2}, total = 2, loops = 1;
  if (prfpln(curves, sizes, &total, &loops, &plane, face, &st) != 0) {
    mbueff(&plane, &st);
    *face = 0;
    return kov::fail(status, st == 0 ? kRefused : st, 4, tag);
  }
  return 0;
}

int32_t prfpip(const int32_t*, const int32_t*, const double*, const int32_t*, const int32_t*, const double*,
               const double*, const unsigned char*, int32_t* curves, int32_t* curve_count, int32_t* faces,
               int32_t* face_count, int32_t* status) {
  *status = 0;
  *curve_count = *face_count = 0;
  const char* tag = "PRFPIP  ";
  Answer a;
  if (!next_answer("prfpip", &a)) return kov::fail(status, kNotServed, 1, tag);
  *status = a.status;
  if (a.status != 0 || a.result != 0) return a.result != 0 ? a.result : 1;
  // The answer: the curve count and curves, then the face count and faces.
  const std::vector<int32_t>& v = a.integers;
  if (v.empty() || v[0] < 0 || v[0] > 8 || v.size() < static_cast<std::size_t>(v[0]) + 2) return kov::fail(status, kNotServed, 2, tag);
  const int32_t nc = v[0], nf = v[static_cast<std::size_t>(nc) + 1];
  if (nf < 0 || nf > 4 || v.size() < static_cast<std::size_t>(nc + nf) + 2) return kov::fail(status, kNotServed, 2, tag);
  for (int32_t i = 0; i < nc; ++i) curves[i] = v[static_cast<std::size_t>(1 + i)];
  for (int32_t i = 0; i < nf; ++i) faces[i] = v[static_cast<std::size_t>(nc + 2 + i)];
  *curve_count = nc;
  *face_count = nf;
  return 0;
}

int32_t wreobi(const double* record, const int32_t* length, double* reversed, int32_t* status) {
  *status = 0;
  Answer a;
  if (!next_answer("wreobi", &a)) return kov::fail(status, kNotServed, 1, "WREOBI  ");
  *status = a.status;
  if (a.status != 0 || a.result != 0) return a.result != 0 ? a.result : 1;
  if (a.reals.size() < static_cast<std::size_t>(*length)) return kov::fail(status, kNotServed, 2, "WREOBI  ");
  (void)record;
  for (int32_t i = 0; i < *length; ++i) reversed[i] = a.reals[static_cast<std::size_t>(i)];
  return 0;
}
