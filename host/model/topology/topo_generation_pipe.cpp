// Requests of the pipe generator: the pipe data, the check of a spine's
// chains, the cylinder or torus surface around a line or a circle arc, and
// the planar end faces bounded by two half circles. A pipe around another
// curve and the reversal of a surface's patches answer from the script.
#include <cmath>
#include <cstring>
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

// The direction of angle 0 on the cylinder around a line of the spine
// (element k of the n curves) that makes its end circles meet the tube of
// the nearest circle arc along the run of lines it lies in: the torus
// around an arc is cut in the arc's plane and its first half runs to the
// side its axis points to, so angle 0 goes along axis x line direction.
// Zero when no arc follows or comes before the run.
P3 reference_direction(const std::vector<int32_t>& curves, std::size_t k) {
  P3 d;
  if (!line_direction(curves[k], &d)) return {0, 0, 0};
  const double tol = tolerance();
  for (int way : {1, -1}) {
    std::size_t j = k;
    P3 tip, other;
    if (!curve_ends(curves[k], &other, &tip)) return {0, 0, 0};
    if (way < 0) std::swap(tip, other);
    for (;;) {
      if ((way > 0 && j + 1 >= curves.size()) || (way < 0 && j == 0)) break;
      j = way > 0 ? j + 1 : j - 1;
      P3 a, b, e;
      if (!curve_ends(curves[j], &a, &b)) break;
      if (way < 0) std::swap(a, b);
      if (norm(sub(a, tip)) > tol) break;
      if (line_direction(curves[j], &e)) {
        tip = b;
        continue;
      }
      Arc arc;
      if (!arc_of(curves[j], &arc)) break;
      const P3 ref = cross(arc.normal, d);
      if (norm(ref) > tol) return mul(1.0 / norm(ref), ref);
      break;
    }
  }
  return {0, 0, 0};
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
  // Per element: its identifier and the direction of angle 0 of the
  // cylinder around it (zero: any).
  std::vector<int32_t> curves;
  for (int32_t k = 0; k < *count; ++k) curves.push_back(number_of_id(elements[k]));
  for (int32_t k = 0; k < *count; ++k) {
    double* entry = px + 4 + 4 * k;
    const P3 ref = curves[static_cast<std::size_t>(k)] == 0 ? P3{0, 0, 0} : reference_direction(curves, static_cast<std::size_t>(k));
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
  int32_t at = 0;
  for (int32_t g = 0; g < *groups; ++g) {
    P3 tip{};
    for (int32_t i = 0; i < sizes[g]; ++i, ++at) {
      // An element walked against its chain would have to be turned over:
      // not served here.
      if (senses[at] != 1) return kov::fail(status, kRefused, 2, tag);
      const int32_t curve = number_of_id(elements[at]);
      P3 a, b;
      if (curve == 0 || !curve_ends(curve, &a, &b)) return kov::fail(status, kNoElement, 3, tag);
      if (i > 0 && norm(sub(a, tip)) > tol) return kov::fail(status, kRefused, 4, tag);
      tip = b;
    }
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
    const double points[6] = {c[0], c[1], c[2], outer[0], outer[1], outer[2]}, axis[3] = {n[0], n[1], n[2]};
    const double radii[2] = {*radius, rho}, ru[2] = {0.0, arc.span}, rv[2] = {0.0, kTwoPi};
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
