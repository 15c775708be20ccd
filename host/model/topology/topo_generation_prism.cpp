// Face builders of the prism and pyramid generators and the contour
// analysis of their profiles: planar lateral faces of lines, the cylinder
// surface over a circle, the planar end faces, and the joining of
// coincident side edges of neighbouring lateral faces, and the cut of a
// prism of planar faces by oblique limit planes. The ruled faces of other
// curves are not served.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "kov/fail.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovmaths_core.h"
#include "kovtopology.h"
#include "topo_internal.h"
#include "toposcript.h"

using namespace kov::topo;

namespace {

constexpr double kTwoPi = 6.283185307179586;

const double* at_address(int32_t address) { return kov::shw::record(address); }

bool is_line(int32_t curve) { return type_of(curve) == kLineEdge || type_of(curve) == 246; }

P3 point3(const double* p) { return {p[0], p[1], p[2]}; }

// The two ends of a curve.
bool ends(int32_t curve, P3* a, P3* b) {
  double e[6];
  int32_t st = 0;
  if (tmnext(&curve, e, &st) != 0) return false;
  *a = {e[0], e[1], e[2]};
  *b = {e[3], e[4], e[5]};
  return true;
}

// The geometry element of a wire (the wire itself when it is geometry).
int32_t geometry_of(int32_t curve) {
  const int32_t code = 122;
  int32_t previous = 0, next = 0;
  if (lecchn(&code, &curve, &previous, &next) == 0 && next != 0) return next;
  return curve;
}

// A copy of a line, conic or polynomial curve as a new wire; 0 when it
// cannot be made.
int32_t copy_curve(int32_t curve) {
  const int32_t ws = 0;
  int32_t geometry = 0, frame = 0, limits = 0, length = 0, kind = 0, record = 0, e = 0, st = 0;
  if (adrlne(&curve, &geometry, &frame, &limits, &length) == 1) {
    double f[6], l[3];
    for (int k = 0; k < 6; ++k) f[k] = at_address(frame)[k];
    for (int k = 0; k < 3; ++k) l[k] = at_address(limits)[k];
    return defln(&ws, f, l, &ws, &e, &st) == 0 ? e : 0;
  }
  if (adrcan(&curve, &kind, &frame, &record, &length) == 1) {
    const kov::cdb::Element* g = look_element(geometry_of(curve));
    if (g == nullptr || g->sons.empty()) return 0;
    const int32_t plane = g->sons.front().son;
    double r[7];
    for (int k = 0; k < 7; ++k) r[k] = at_address(record)[k];
    return defcan(&ws, r, &plane, &ws, &e, &st) == 0 ? e : 0;
  }
  int32_t range = 0, third = 0, fourth = 0;
  if (adrcrb(&curve, &length, &record, &range, &third, &fourth) == 1) {
    const std::vector<double> r(at_address(record), at_address(record) + length);
    double g[3];
    for (int k = 0; k < 3; ++k) g[k] = at_address(range)[k];
    return defcrv(&ws, &length, r.data(), g, &ws, &e, &st) == 0 ? e : 0;
  }
  return 0;
}

void erase(std::vector<int32_t>* made) {
  for (int32_t& e : *made)
    if (e != 0) {
      int32_t st = 0;
      mbueff(&e, &st);
    }
  made->clear();
}


// A plane element through o spanned by u and v (interleaved frame).
int32_t plane_through(const P3& o, const P3& u, const P3& v) {
  double frame[9];
  for (int k = 0; k < 3; ++k) frame[3 * k] = o[k], frame[3 * k + 1] = u[k], frame[3 * k + 2] = v[k];
  const int32_t ws = 0;
  int32_t e = 0, st = 0;
  return defpl(&ws, &ws, frame, &e, &st) == 0 ? e : 0;
}

// The point where the line through p along d meets the plane (a, b, c,
// d); false when the line runs along the plane.
bool along_to_plane(const P3& p, const P3& d, const double* plane, P3* q) {
  const P3 n{plane[0], plane[1], plane[2]};
  const double den = dot(n, d);
  if (std::fabs(den) <= 1e-12 * norm(n) * norm(d)) return false;
  *q = sub(p, mul((dot(n, p) + plane[3]) / den, d));
  return true;
}

P3 placed(const double* placement, int32_t mclass, const P3& p) {
  return mclass == 1 ? p : place_point(placement, p);
}

// The planar face bounded by a closed loop of curves (element numbers in
// any order of a chain) through the given plane element.
int32_t planar_face(std::vector<int32_t> loop, int32_t plane, int32_t* face, int32_t* status) {
  const int32_t one = 1, n = static_cast<int32_t>(loop.size());
  if (prxchn(&one, loop.data(), &n, status) != 0) return 1;
  return prfpln(loop.data(), &n, &n, &one, &plane, face, status);
}

// A planar lateral face over the segment a-b, from the two ends of its
// base to the two points opposite; the curves made are [base, top, side at
// b, side at a] (the top null for a triangle: [base, side at b, side at a]).
int32_t side_face(const P3& a, const P3& b, const P3& ta, const P3& tb, bool triangle, int32_t* curves,
                  int32_t* count, int32_t* face, int32_t* status, const char* tag) {
  std::vector<int32_t> made;
  auto failed = [&](int32_t code, int32_t step) {
    erase(&made);
    *count = 0;
    return kov::fail(status, code, step, tag);
  };
  const int32_t base = new_line_wire(a, b);
  if (base == 0) return failed(kRefused, 3);
  made.push_back(base);
  int32_t top = 0;
  if (!triangle) {
    if ((top = new_line_wire(ta, tb)) == 0) return failed(kRefused, 3);
    made.push_back(top);
  }
  const int32_t side_b = new_line_wire(b, tb), side_a = new_line_wire(a, ta);
  if (side_b != 0) made.push_back(side_b);
  if (side_a != 0) made.push_back(side_a);
  if (side_a == 0 || side_b == 0) return failed(kRefused, 3);
  const int32_t plane = plane_through(a, sub(b, a), sub(ta, a));
  if (plane == 0) return failed(kRefused, 4);
  made.push_back(plane);
  std::vector<int32_t> loop{base, side_b};
  if (!triangle) loop.push_back(top);
  loop.push_back(side_a);
  int32_t st = 0;
  if (planar_face(loop, plane, face, &st) != 0) return failed(st, 5);
  int32_t k = 0;
  curves[k++] = base;
  if (!triangle) curves[k++] = top;
  curves[k++] = side_b;
  curves[k++] = side_a;
  *count = k;
  return 0;
}

// The mean of a curve's sample points: two arcs between the same two
// vertices lie on one another when their means meet.
bool sample_mean(int32_t curve, P3* mean) {
  std::vector<P3> points;
  if (!samples(curve, &points) || points.empty()) return false;
  P3 m{0, 0, 0};
  for (const P3& p : points) m = add(m, p);
  *mean = mul(1.0 / static_cast<double>(points.size()), m);
  return true;
}

// Whether two edges (two lines, or two circles or conics lying on one
// another) run between the same two vertices, and as they do: +1 the same
// way, -1 the other way, 0 not.
int32_t coincident(int32_t e1, int32_t e2) {
  if (e1 == e2 || type_of(e1) != type_of(e2)) return 0;
  if (type_of(e1) != kLineEdge && type_of(e1) != 3) return 0;
  int32_t s1 = 0, t1 = 0, s2 = 0, t2 = 0;
  if (!ends_of(e1, &s1, &t1) || !ends_of(e2, &s2, &t2)) return 0;
  const int32_t way = s1 == s2 && t1 == t2 ? 1 : (s1 == t2 && t1 == s2 ? -1 : 0);
  if (way == 0 || type_of(e1) == kLineEdge) return way;
  int32_t c = geometry_of(e1), f = geometry_of(e2), kind = 0, r = 0, l = 0;
  if (adrcan(&c, &kind, &r, &l, &l) != 1 || adrcan(&f, &kind, &r, &l, &l) != 1) return 0;
  P3 m1, m2;
  if (!sample_mean(e1, &m1) || !sample_mean(e2, &m2) || norm(sub(m1, m2)) > tolerance()) return 0;
  return way;
}

// The faces using `spare` use `kept` in its place, walked so as to run the
// same way; the spare edge is erased.
bool join(int32_t kept, int32_t spare, int32_t way) {
  const kov::cdb::Element* s = look_element(spare);
  if (s == nullptr) return false;
  const std::vector<int32_t> fathers = s->fathers;
  for (int32_t f : fathers) {
    FaceRecord rec;
    std::vector<int32_t> edges;
    if (!read_face(f, &rec, &edges)) return false;
    for (std::size_t i = 0; i < edges.size(); ++i) {
      if (edges[i] != spare) continue;
      rec.senses[i] = static_cast<int16_t>(rec.senses[i] * way);
      if (!write_face(f, rec)) return false;
      // The position among all the face's sons.
      const kov::cdb::Element* fe = look_element(f);
      int32_t position = 0, seen = 0;
      for (std::size_t p = 0; p < fe->sons.size(); ++p)
        if (fe->sons[p].code == kEdgeLink && seen++ == static_cast<int32_t>(i)) position = static_cast<int32_t>(p) + 1;
      modpar(&f, &position, &kept);
    }
    // The face's curves in its support's parameters run along the kept
    // edge now.
    write_use_curves(f);
  }
  // The spare wire goes with its line geometry.
  int32_t st = 0, refs = 0, geometry = geometry_of(spare);
  lecnfi(&spare, &refs);
  if (refs == 0) {
    mbueff(&spare, &st);
    if (geometry != spare && look_element(geometry) != nullptr) mbueff(&geometry, &st);
  }
  return true;
}


}  // namespace

bool kov::topo::join_chain_ends(int32_t* list, int32_t count) {
  if (count < 4 || count % 2 != 0) return false;
  // Entries 2k and 2k + 1 (from 1) are the end of one piece and the start
  // of the next; the first and the last entries stay free.
  for (int32_t i = 1; i + 1 < count; i += 2)
    if (list[i] != list[i + 1] && coincident(list[i], list[i + 1]) == 0) return false;
  for (int32_t i = 1; i + 1 < count; i += 2) {
    if (list[i] == list[i + 1]) continue;
    if (!join(list[i], list[i + 1], coincident(list[i], list[i + 1]))) return false;
    list[i + 1] = list[i];
  }
  return true;
}

bool kov::topo::join_side_edges(int32_t* list, int32_t count) {
  if (count < 2 || count % 2 != 0) return false;
  std::vector<bool> paired(static_cast<std::size_t>(count), false);
  std::vector<std::pair<int32_t, int32_t>> pairs;
  for (int32_t i = 0; i < count; ++i) {
    if (paired[i]) continue;
    for (int32_t j = i + 1; j < count && !paired[i]; ++j)
      if (!paired[j] && (list[i] == list[j] || coincident(list[i], list[j]) != 0)) {
        paired[i] = paired[j] = true;
        pairs.push_back({i, j});
      }
    if (!paired[i]) return false;
  }
  for (const auto& [i, j] : pairs) {
    if (list[i] == list[j]) continue;
    if (!join(list[i], list[j], coincident(list[i], list[j]))) return false;
    list[j] = list[i];
  }
  return true;
}

int32_t anadom(const int32_t* n, const int32_t* ids, const int32_t* argument, int32_t* count, int32_t* ordered,
               int32_t* senses, int32_t* map_count, int32_t* map, int32_t* status) {
  *status = 0;
  *count = *map_count = 0;
  const char* tag = "ANADOM  ";
  if (*n < 1) return kov::fail(status, kRefused, 1, tag);
  std::vector<int32_t> curves;
  std::vector<std::array<P3, 2>> points;
  for (int32_t i = 0; i < *n; ++i) {
    const int32_t c = number_of_id(ids[i]);
    P3 a, b;
    if (c == 0 || !ends(c, &a, &b)) return kov::fail(status, kNoElement, 2, tag);
    curves.push_back(c);
    points.push_back({a, b});
  }
  // The chain from the first curve, each curve walked from the free end of
  // the one before; the last must come back to the start. An open chain
  // (argument not 0: a spine or a revolved profile) starts at the curve
  // with a free end, walked away from it.
  const double tol = tolerance();
  const bool open = *argument != 0;
  std::size_t head = 0;
  int32_t head_sense = 1;
  if (open) {
    auto meets = [&](std::size_t self, const P3& p) {
      for (std::size_t i = 0; i < points.size(); ++i)
        if (i != self && (norm(sub(points[i][0], p)) <= tol || norm(sub(points[i][1], p)) <= tol)) return true;
      return false;
    };
    for (std::size_t i = 0; i < points.size(); ++i) {
      if (norm(sub(points[i][0], points[i][1])) <= tol) continue;
      if (!meets(i, points[i][0])) { head = i, head_sense = 1; break; }
      if (!meets(i, points[i][1])) { head = i, head_sense = -1; break; }
    }
  }
  std::vector<int32_t> order{static_cast<int32_t>(head)}, sense{head_sense};
  std::vector<bool> used(curves.size(), false);
  used[head] = true;
  P3 tip = points[head][head_sense == 1 ? 1 : 0];
  for (std::size_t k = 1; k < curves.size(); ++k) {
    int32_t found = -1;
    for (std::size_t i = 0; i < curves.size() && found < 0; ++i) {
      if (used[i]) continue;
      if (norm(sub(points[i][0], tip)) <= tol) found = static_cast<int32_t>(i), sense.push_back(1), tip = points[i][1];
      else if (norm(sub(points[i][1], tip)) <= tol)
        found = static_cast<int32_t>(i), sense.push_back(-1), tip = points[i][0];
    }
    if (found < 0) return kov::fail(status, kRefused, 3, tag);
    used[found] = true;
    order.push_back(found);
  }
  if (!open && norm(sub(tip, points[0][0])) > tol) return kov::fail(status, kRefused, 4, tag);
  std::vector<int32_t> copies;
  for (int32_t o : order) {
    const int32_t c = copy_curve(curves[o]);
    if (c == 0) {
      erase(&copies);
      return kov::fail(status, kNoRoom, 5, tag);
    }
    copies.push_back(c);
  }
  for (std::size_t k = 0; k < order.size(); ++k) {
    ordered[k] = id_of(copies[k]);
    senses[k] = sense[k];
    const auto& p = points[order[k]];
    map[k] = norm(sub(p[0], p[1])) <= tol ? 2 : 1;
  }
  *count = *map_count = static_cast<int32_t>(order.size());
  return 0;
}

// A curve that runs straight from end to end (a polynomial curve along one
// segment): its ends. False for any other curve.
static bool straight(int32_t curve, P3* a, P3* b) {
  std::vector<P3> points;
  if (!ends(curve, a, b) || !samples(curve, &points) || points.size() < 2) return false;
  const P3 d = sub(*b, *a);
  const double l = norm(d), tol = tolerance();
  if (!(l > tol)) return false;
  for (const P3& p : points) {
    const P3 q = sub(p, *a);
    const double t = dot(q, d) / l;
    if (norm(cross(q, d)) / l > tol || t < -tol || t > l + tol) return false;
  }
  return true;
}

// The planar lateral face of a prism over the segment a-b, between the
// limit planes along D.
static int32_t prism_side(const double* placement, const int32_t* mclass, P3 a, P3 b, const double* direction,
                          const double* planes, int32_t* curves, int32_t* count, int32_t* faces,
                          int32_t* status, const char* tag) {
  const P3 d = point3(direction);
  P3 a1, b1, a2, b2;
  if (!along_to_plane(a, d, planes, &a1) || !along_to_plane(b, d, planes, &b1) ||
      !along_to_plane(a, d, planes + 4, &a2) || !along_to_plane(b, d, planes + 4, &b2))
    return kov::fail(status, kRefused, 2, tag);
  a1 = placed(placement, *mclass, a1), b1 = placed(placement, *mclass, b1);
  a2 = placed(placement, *mclass, a2), b2 = placed(placement, *mclass, b2);
  return side_face(a1, b1, a2, b2, false, curves, count, faces, status, tag);
}

int32_t prfprp(const double* placement, const int32_t* mclass, const int32_t* curve, int32_t* reversed,
               const double* direction, const double* planes, int32_t* curves, int32_t* count, int32_t* faces,
               int32_t* status) {
  *status = 0;
  *reversed = 0;
  *count = 0;
  const char* tag = "PRFPRP  ";
  P3 a, b;
  if (!is_line(*curve) || !ends(*curve, &a, &b)) return kov::fail(status, kNoElement, 1, tag);
  return prism_side(placement, mclass, a, b, direction, planes, curves, count, faces, status, tag);
}

int32_t prfpyp(const double* placement, const int32_t* mclass, const int32_t* curve, int32_t* reversed,
               const double* apex, const double*, int32_t* curves, int32_t* count, int32_t* faces, int32_t* status) {
  *status = 0;
  *reversed = 0;
  *count = 0;
  const char* tag = "PRFPYP  ";
  P3 a, b;
  if (!is_line(*curve) || !ends(*curve, &a, &b)) return kov::fail(status, kNoElement, 1, tag);
  const P3 t = placed(placement, *mclass, point3(apex));
  a = placed(placement, *mclass, a), b = placed(placement, *mclass, b);
  return side_face(a, b, t, t, true, curves, count, faces, status, tag);
}

int32_t prsprc(const int32_t* surface, const double* placement, const int32_t* mclass, const int32_t* curve,
               const double* direction, const double* planes, int32_t* cylinder, int32_t* reversed,
               int32_t* status) {
  *status = 0;
  *cylinder = 0;
  *reversed = 0;
  const char* tag = "PRSPRC  ";
  int32_t kind = 0, frame = 0, record = 0, length = 0;
  if (adrcan(curve, &kind, &frame, &record, &length) != 1 || std::abs(kind) != 1 || frame == 0)
    return kov::fail(status, kNoElement, 1, tag);
  const double* f = at_address(frame);
  const double* r = at_address(record);
  const P3 o{f[0], f[3], f[6]}, u{f[1], f[4], f[7]}, v{f[2], f[5], f[8]};
  const P3 centre = add(o, add(mul(r[1], u), mul(r[2], v)));
  const P3 normal = cross(u, v);
  P3 c1, c2;
  const P3 d = point3(direction);
  if (!along_to_plane(centre, d, planes, &c1) || !along_to_plane(centre, d, planes + 4, &c2))
    return kov::fail(status, kRefused, 2, tag);
  *reversed = dot(sub(c2, c1), normal) < 0 ? 1 : 0;
  const double theta = r[4], t1 = r[5], t2 = r[6];
  const P3 reference = add(mul(std::cos(theta), u), mul(std::sin(theta), v));
  double angles[2] = {t1, t2};
  if (t2 - t1 >= kTwoPi - 1e-12) angles[0] = 0.0, angles[1] = kTwoPi;
  else if (*reversed == 1) angles[0] = kTwoPi - t2, angles[1] = kTwoPi - t1;
  if (*surface != 0) {
    *cylinder = number_of_id(*surface);
    if (*cylinder == 0) return kov::fail(status, kNoElement, 3, tag);
    return 0;
  }
  const double centres[6] = {c1[0], c1[1], c1[2], c2[0], c2[1], c2[2]}, radii[2] = {r[3], r[3]};
  const double ref[3] = {reference[0], reference[1], reference[2]};
  int32_t st = 0;
  if (prscon(placement, mclass, centres, ref, radii, angles, cylinder, &st) != 0)
    return kov::fail(status, st, 4, tag);
  return 0;
}

int32_t prxpr2(const int32_t* edges, const int32_t* count, const int32_t* sizes, const int32_t* loops,
               const double* plane, const double* placement, const int32_t* mclass, int32_t* face,
               int32_t* status) {
  *status = 0;
  *face = 0;
  const char* tag = "PRXPR2  ";
  if (*loops < 1 || *count < 1) return kov::fail(status, kRefused, 1, tag);
  double frame[9], moved[9], unit[9];
  eparmp(&plane[0], &plane[1], &plane[2], &plane[3], frame);
  const double* use = frame;
  if (*mclass != 1) {
    trcpf1(placement, frame, moved);
    int32_t ierr = 0;
    normpl(moved, unit, &ierr);
    if (ierr != 0) return kov::fail(status, kRefused, 2, tag);
    use = unit;
  }
  const int32_t ws = 0;
  int32_t pl = 0, st = 0;
  if (defpl(&ws, &ws, use, &pl, &st) != 0) return kov::fail(status, st, 3, tag);
  // Each loop in chain order, then the face.
  std::vector<int32_t> list(edges, edges + *count);
  int32_t at = 0;
  for (int32_t j = 0; j < *loops; ++j) {
    const int32_t one = 1;
    if (sizes[j] < 1 || at + sizes[j] > *count || prxchn(&one, list.data() + at, &sizes[j], &st) != 0) {
      mbueff(&pl, &st);
      return kov::fail(status, kRefused, 4, tag);
    }
    at += sizes[j];
  }
  if (prfpln(list.data(), sizes, count, loops, &pl, face, &st) != 0) {
    int32_t s2 = 0;
    mbueff(&pl, &s2);
    return kov::fail(status, st, 5, tag);
  }
  return 0;
}

int32_t prfpri(const int32_t*, const int32_t*, const double* placement, const int32_t* mclass, const int32_t* curve,
               int32_t* reversed, const double* description, int32_t* curves, int32_t* count, int32_t* faces,
               int32_t* face_count, int32_t* status) {
  *reversed = *count = *face_count = 0;
  // A curve running straight from end to end rules a planar face; any
  // other ruled face is the library's own (scripted).
  P3 a, b;
  if (!straight(*curve, &a, &b)) return scripted_status("prfpri", "PRFPRI  ", status);
  *status = 0;
  if (prism_side(placement, mclass, a, b, description + 3, description + 6, curves, count, faces, status,
                 "PRFPRI  ") != 0)
    return 1;
  *face_count = 1;
  return 0;
}

int32_t prfpyr(const int32_t*, const int32_t*, const double* placement, const int32_t* mclass, const int32_t* curve,
               int32_t* reversed, const double* description, int32_t* curves, int32_t* count, int32_t* faces,
               int32_t* face_count, int32_t* status) {
  *reversed = *count = *face_count = 0;
  P3 a, b;
  if (!straight(*curve, &a, &b)) return scripted_status("prfpyr", "PRFPYR  ", status);
  *status = 0;
  const P3 t = placed(placement, *mclass, point3(description + 3));
  a = placed(placement, *mclass, a), b = placed(placement, *mclass, b);
  if (side_face(a, b, t, t, true, curves, count, faces, status, "PRFPYR  ") != 0) return 1;
  *face_count = 1;
  return 0;
}

int32_t prxpr3(const int32_t* result, const int32_t* node, const double* placement, const int32_t* mclass,
               const int32_t* square, int32_t* status) {
  *status = 0;
  const char* tag = "PRXPR3  ";
  // Served: a prism of planar faces bounded by lines, placed by class 1
  // (the node's own frame): the vertices of each end face built on a
  // square plane slide along D onto the node's real limit plane; the side
  // faces keep their planes. Other prisms are the library's own (scripted).
  (void)placement;
  const int32_t volume = number_of_id(*result), n = number_of_id(*node);
  if (type_of(volume) != kVolume || n == 0) return kov::fail(status, kNoElement, 1, tag);
  const std::vector<int32_t> faces = sons_with(volume, kFaceLink);
  bool planar = *mclass == 1 && faces.size() >= 4;
  for (int32_t f : faces) {
    int32_t support = 0, kind = 0;
    if (recfon(&f, &support, &kind) != 0 || type_of(support) != 4) planar = false;
    for (int32_t e : sons_with(f, kEdgeLink))
      if (type_of(e) != kLineEdge) planar = false;
  }
  if (!planar) return scripted_status("prxpr3", tag, status);
  const int32_t fourteen = 14;
  int32_t address = 0, length = 0;
  if (adres1(&n, &fourteen, &address, &length) != 0 || length < 14) return kov::fail(status, kNoElement, 2, tag);
  const double* r = at_address(address);
  const P3 d{r[3], r[4], r[5]};
  // New positions of the vertices of each end face to move.
  std::vector<std::pair<int32_t, P3>> moves;
  for (int32_t j = 0; j < 2; ++j) {
    if (square[j] != 0) continue;
    for (int32_t e : sons_with(faces[static_cast<std::size_t>(j)], kEdgeLink)) {
      int32_t ends2[2] = {0, 0};
      if (!ends_of(e, &ends2[0], &ends2[1])) return kov::fail(status, kRefused, 3, tag);
      for (int32_t v : ends2) {
        P3 p{}, q{};
        if (!point_of(v, &p) || !along_to_plane(p, d, r + 6 + 4 * j, &q)) return kov::fail(status, kRefused, 3, tag);
        bool known = false;
        for (const auto& m : moves) known = known || m.first == v;
        if (!known) moves.push_back({v, q});
      }
    }
  }
  // A side edge must keep its direction along D: the real planes must not
  // cross between the ends of any side edge.
  const auto moved = [&](int32_t v, P3* p) {
    for (const auto& m : moves)
      if (m.first == v) return *p = m.second, true;
    return point_of(v, p);
  };
  std::vector<int32_t> edges;
  for (int32_t f : faces)
    for (int32_t e : sons_with(f, kEdgeLink))
      if (std::find(edges.begin(), edges.end(), e) == edges.end()) edges.push_back(e);
  for (int32_t e : edges) {
    int32_t a = 0, b = 0;
    P3 pa{}, pb{}, qa{}, qb{};
    if (!ends_of(e, &a, &b) || !point_of(a, &pa) || !point_of(b, &pb) || !moved(a, &qa) || !moved(b, &qb))
      return kov::fail(status, kRefused, 3, tag);
    if (dot(sub(pb, pa), sub(qb, qa)) <= 0.0 || !(norm(sub(qb, qa)) > tolerance()))
      return kov::fail(status, kRefused, 4, tag);
  }
  // The vertices, then the lines through them, then the end planes.
  const int32_t two = 2, three = 3;
  for (const auto& [v, q] : moves) {
    int32_t a = 0, l = 0;
    if (adres1(&v, &two, &a, &l) != 0 || l < 3) return kov::fail(status, kRefused, 5, tag);
    double* w = kov::shw::record(a);
    for (int k = 0; k < 3; ++k) w[k] = q[static_cast<std::size_t>(k)];
  }
  for (int32_t e : edges) {
    int32_t a = 0, b = 0;
    P3 pa{}, pb{};
    ends_of(e, &a, &b);
    point_of(a, &pa);
    point_of(b, &pb);
    const int32_t g = geometry_of(e);
    int32_t fa = 0, fl = 0, la = 0, ll = 0;
    if (adres1(&g, &two, &fa, &fl) != 0 || fl < 6 || adres1(&g, &three, &la, &ll) != 0 || ll < 2)
      return kov::fail(status, kRefused, 5, tag);
    double* frame = kov::shw::record(fa);
    double* limits = kov::shw::record(la);
    const P3 u = sub(pb, pa);
    const double len = norm(u);
    for (int k = 0; k < 3; ++k) frame[k] = u[static_cast<std::size_t>(k)] / len, frame[3 + k] = pa[static_cast<std::size_t>(k)];
    limits[0] = 0.0;
    limits[1] = len;
  }
  for (int32_t j = 0; j < 2; ++j) {
    if (square[j] != 0) continue;
    int32_t f = faces[static_cast<std::size_t>(j)], support = 0, kind = 0, a = 0, l = 0;
    recfon(&f, &support, &kind);
    if (adres1(&support, &two, &a, &l) != 0 || l < 9) return kov::fail(status, kRefused, 5, tag);
    double* old = kov::shw::record(a);
    const P3 n0 = cross({old[1], old[4], old[7]}, {old[2], old[5], old[8]});
    const double* pl = r + 6 + 4 * j;
    double frame[9];
    eparmp(&pl[0], &pl[1], &pl[2], &pl[3], frame);
    // The end face keeps its side: the new normal turns the way the old did.
    if (dot(n0, cross({frame[1], frame[4], frame[7]}, {frame[2], frame[5], frame[8]})) < 0.0)
      for (int k = 0; k < 3; ++k) std::swap(frame[3 * k + 1], frame[3 * k + 2]);
    for (int k = 0; k < 9; ++k) old[k] = frame[k];
  }
  int32_t a = 0, l = 0, st = 0;
  if (adres1(&volume, &two, &a, &l) == 0 && l >= 5) volvol(&volume, kov::shw::record(a) + 2, &st);
  return 0;
}

int32_t kov::topo::new_line_wire(const P3& a, const P3& b) {
  const P3 d = sub(b, a);
  const double l = norm(d);
  if (!(l > tolerance())) return 0;
  const double frame[6] = {d[0] / l, d[1] / l, d[2] / l, a[0], a[1], a[2]};
  const double limits[3] = {0.0, l, 0.0};
  const int32_t ws = 0;
  int32_t e = 0, st = 0;
  return defln(&ws, frame, limits, &ws, &e, &st) == 0 ? e : 0;
}
