// The relimitation of drafted faces asks the host for the edge lists of a
// face, the pieces of an isocline inside a face, the faces across edges,
// the sides of curves, chain elements and connecting surfaces. On the
// data the stand-in keeps (line and circle edges, generators of cylinders
// and cones, the faces of a solid) it does the work; the rest is a host
// computation beyond the element store, answered from the script
// (unscripted: status 3999 and a trace).
#include <algorithm>
#include <cmath>
#include <vector>

#include "cdbtable.h"
#include "georecords.h"
#include "kov/legacy.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovgeometry_facecurves.h"
#include "kovgeometry_isoclines.h"
#include "kovmaths_tables.h"
#include "kovtopology_draft.h"
#include "kovtopology_relimitation.h"
#include "topo_internal.h"
#include "toposcript.h"

using namespace kov::topo;

namespace {

// The answer's integers written to the outputs in order (0 past the end);
// false with the status when the routine refuses or nothing is queued.
bool answered(const char* routine, const char* tag, int32_t* status, std::initializer_list<int32_t*> outputs) {
  *status = 0;
  for (int32_t* o : outputs) *o = 0;
  Answer a;
  if (!next_answer(routine, &a)) {
    kov::fail(status, kNotServed, 1, tag);
    return false;
  }
  *status = a.status;
  if (a.status != 0 || a.result != 0) return false;
  std::size_t k = 0;
  for (int32_t* o : outputs) *o = k < a.integers.size() ? a.integers[k] : 0, ++k;
  return true;
}

// The edges of the face whose lists fatare made last, in its list's order.
std::vector<int32_t>& face_edges_listed() {
  static std::vector<int32_t> edges;
  return edges;
}

// Whether a point lies on a line or circle edge (within tol), and the
// edge's own parameter there (a line's along it, a circle's angle within
// its range); other curves: no.
bool point_on_edge(int32_t edge, const P3& p, double tol, double* t) {
  int32_t geometry = 0, frame = 0, limits = 0, length = 0, kind = 0, record = 0;
  const int32_t one = 1;
  int32_t st = 0;
  if (adrlne(&edge, &geometry, &frame, &limits, &length) == 1) {
    const double* l = kov::shw::record(limits);
    double a[3], b[3];
    if (ypreva(&edge, &one, &one, &l[0], &one, a, &st) != 0 || ypreva(&edge, &one, &one, &l[1], &one, b, &st) != 0)
      return false;
    const P3 A{a[0], a[1], a[2]}, B{b[0], b[1], b[2]}, d = sub(B, A);
    const double dd = dot(d, d);
    if (dd <= 0.0) return false;
    const double s = std::clamp(dot(sub(p, A), d) / dd, 0.0, 1.0);
    if (norm(sub(p, add(A, mul(s, d)))) > tol) return false;
    *t = l[0] + s * (l[1] - l[0]);
    return true;
  }
  if (adrcan(&edge, &kind, &frame, &record, &length) == 1 && std::abs(kind) == 1 && frame != 0) {
    const double* c = kov::shw::record(record);
    const double* f = kov::shw::record(frame);
    const P3 o{f[0], f[3], f[6]}, e1{f[1], f[4], f[7]}, e2{f[2], f[5], f[8]};
    const double x = dot(sub(p, o), e1) / dot(e1, e1) - c[1], y = dot(sub(p, o), e2) / dot(e2, e2) - c[2];
    const double lo = std::min(c[5], c[6]), hi = std::max(c[5], c[6]);
    double angle = std::atan2(y, x) - c[4];
    constexpr double kTurn = 6.283185307179586;
    while (angle < lo - 1e-12) angle += kTurn;
    while (angle > lo + kTurn) angle -= kTurn;
    if (angle > hi + 1e-12) return false;
    double q[3];
    if (ypreva(&edge, &one, &one, &angle, &one, q, &st) != 0 || norm(sub(p, P3{q[0], q[1], q[2]})) > tol) return false;
    *t = angle;
    return true;
  }
  return false;
}

// The relimitation's piece form on a cylinder or cone: the n points of an
// isocline piece lying on one straight line (a generator) become the curve
// of that generator from the first to the last point in the surface's
// parameters (type 249). Points off a line, or another surface: not served.
int32_t piece_on_surface(const int32_t* n, const double* points, const int32_t* surface, int32_t* curve,
                         int32_t* status) {
  *status = 0;
  *curve = 0;
  Revolved f;
  if (!revolved_of(*surface, &f)) return kov::fail(status, kNotServed, 1, "DEFARE  ");
  if (*n < 2) return kov::fail(status, 186, 2, "DEFARE  ");
  const P3 a{points[0], points[1], points[2]};
  const std::size_t last = 3u * static_cast<std::size_t>(*n - 1);
  const P3 b{points[last], points[last + 1], points[last + 2]};
  const P3 d = sub(b, a);
  const double l = norm(d);
  if (l <= tolerance()) return kov::fail(status, 186, 2, "DEFARE  ");
  for (int32_t k = 1; k + 1 < *n; ++k) {
    const std::size_t i = 3u * static_cast<std::size_t>(k);
    const P3 p{points[i], points[i + 1], points[i + 2]};
    if (norm(cross(d, sub(p, a))) / l > tolerance()) return kov::fail(status, kNotServed, 3, "DEFARE  ");
  }
  // A curve on the surface in its own parameters, as the host's face
  // curves are, so that the curves on faces read it.
  const int32_t made = generator_curve(*surface, a, b);
  if (made == 0) return kov::fail(status, kNotServed, 4, "DEFARE  ");
  *curve = made;
  return 0;
}

}  // namespace

// The face's edges in the order of its son list: a work table of 4-byte
// elements on `base` (the caller's descriptor, which it frees) holds the
// data address of each edge's main record, then that of its parameter
// record: the arc range of a polynomial curve, one word past its start so
// that the word before it holds its first and last arc; 0 for a line or a
// conic, which keep none.
int32_t fatare(const int32_t* face, void* base, int32_t* count, const int32_t*, int32_t* first, int32_t* second,
               int32_t* w1, int32_t* w2, int32_t* w3, int32_t* descriptor, int32_t* status) {
  *status = 0;
  *count = 0, *first = 0, *second = 0, *w1 = 0, *w2 = 0, *w3 = 0;
  const char* tag = "FATARE  ";
  if (type_of(*face) != kFace) return kov::fail(status, kNoElement, 1, tag);
  int32_t n = 0;
  lectp0(face, &n);
  std::vector<int32_t> edges(static_cast<std::size_t>(std::max(n, 0)) + 1, 0);
  if (n > 0) lectp1(face, &n, edges.data());
  edges.resize(static_cast<std::size_t>(std::max(n, 0)));
  const int32_t want = std::max(2 * n, 1), extra = 0;
  int32_t st = 0;
  if (descriptor[2] < want && sorall(base, descriptor, &want, &extra, &st) != 0)
    return kov::fail(status, kNoRoom, 2, tag);
  descriptor[3] = 2 * n;
  for (int32_t k = 0; k < n; ++k) {
    const int32_t e = edges[static_cast<std::size_t>(k)], two = 2;
    int32_t address = 0, length = 0, words = 0, record = 0, range = 0, third = 0, fourth = 0;
    if (adres1(&e, &two, &address, &length) != 0) address = 0;
    const int32_t parameters = adrcrb(&e, &words, &record, &range, &third, &fourth) == 1 && range != 0 ? range + 1 : 0;
    kov::store<int32_t>(base, 4u * static_cast<std::size_t>(descriptor[1] + k), address);
    kov::store<int32_t>(base, 4u * static_cast<std::size_t>(descriptor[1] + n + k), parameters);
  }
  *count = n;
  *first = descriptor[1];
  *second = descriptor[1] + n;
  face_edges_listed() = edges;
  return 0;
}
// The draft cone is the geometry library's (a direction and a
// half-angle); its erasure is also logged under "ysdout" in draft_calls().
int32_t yscocy(const double* direction, const double* angle, int32_t* cone, int32_t* status) {
  *status = 0;
  *cone = 0;
  if (!std::isfinite(direction[0]) || !std::isfinite(direction[1]) || !std::isfinite(direction[2]) ||
      !std::isfinite(*angle) || direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2] == 0.0)
    return kov::fail(status, 186, 1, "YSCOCY  ");
  *cone = kov::geo::make_draft_cone(direction, *angle);
  return 0;
}
int32_t ysdout(const int32_t* cone, int32_t* status) {
  *status = 0;
  draft_calls()["ysdout"].push_back({*cone});
  kov::geo::end_draft_cone(*cone);
  return 0;
}
// The pieces of a curve inside the face whose edge lists fatare made last:
// the curve's points (after its length in words) lying on an edge of the
// face cut it; each piece runs between two such points or an end of the
// curve. Its five reals: its first and last point numbers and 0, its point
// count, its first point; each end lists the edges through its point (the
// number in the face's list, arc 1, the edge's own parameter there: a
// line's along it, a circle's angle). A piece of no more than one point
// is dropped. The reals and the end items go into a new work table of
// `base` whose handle is the word; the caller gives it back.
int32_t zfocil(const double*, const int32_t*, void*, const int32_t* n, const int32_t*, const int32_t*,
               const double* points, int32_t* pieces, void* base, int32_t* first, int32_t* second, int32_t* word,
               int32_t* status) {
  if (has_answer("zfocil")) return answered("zfocil", "ZFOCIL  ", status, {pieces, first, second, word}) ? 0 : 1;
  *status = 0;
  *pieces = 0, *first = 0, *second = 0, *word = 0;
  const char* tag = "ZFOCIL  ";
  std::vector<int32_t>& edges = face_edges_listed();
  if (*n != static_cast<int32_t>(edges.size())) return kov::fail(status, kNotServed, 1, tag);
  const int32_t count = static_cast<int32_t>(points[0]) / 3;
  if (count < 2) return kov::fail(status, 186, 2, tag);
  const double* xyz = points + 1;
  struct Item {
    int32_t edge;
    double t;
  };
  // The edges through each point.
  std::vector<std::vector<Item>> on(static_cast<std::size_t>(count));
  const double tol = std::max(10.0 * tolerance(), 1e-9);
  for (int32_t k = 0; k < count; ++k) {
    const P3 p{xyz[3 * k], xyz[3 * k + 1], xyz[3 * k + 2]};
    for (std::size_t e = 0; e < edges.size(); ++e) {
      double t = 0.0;
      if (point_on_edge(edges[e], p, tol, &t)) on[static_cast<std::size_t>(k)].push_back({static_cast<int32_t>(e) + 1, t});
    }
  }
  std::vector<std::pair<int32_t, int32_t>> runs;
  for (int32_t a = 0, b = 1; b < count; ++b)
    if (!on[static_cast<std::size_t>(b)].empty() || b == count - 1) runs.push_back({a, b}), a = b;
  int32_t items = 0;
  for (const auto& [a, b] : runs) items += 2 + 4 * static_cast<int32_t>(on[static_cast<std::size_t>(a)].size() + on[static_cast<std::size_t>(b)].size());
  int32_t d[5] = {0, 0, 0, 0, 2};
  const int32_t want = 10 * static_cast<int32_t>(runs.size()) + 1 + items, extra = 0;
  int32_t st = 0;
  if (sorall(base, d, &want, &extra, &st) != 0) return kov::fail(status, kNoRoom, 3, tag);
  d[3] = want;
  const int32_t at = d[1] + (d[1] % 2 != 0 ? 1 : 0);
  int32_t end_at = at + 10 * static_cast<int32_t>(runs.size());
  int32_t p = 0;
  for (const auto& [a, b] : runs) {
    const double reals[5] = {double(a + 1), double(b + 1), 0.0, double(b - a + 1), double(a + 1)};
    for (int j = 0; j < 5; ++j) kov::store<double>(base, 8u * static_cast<std::size_t>(at / 2 + 5 * p + j), reals[j]);
    for (int32_t k : {a, b}) {
      const std::vector<Item>& list = on[static_cast<std::size_t>(k)];
      kov::store<int32_t>(base, 4u * static_cast<std::size_t>(end_at), static_cast<int32_t>(list.size()));
      for (std::size_t i = 0; i < list.size(); ++i) {
        const std::size_t b4 = 4u * static_cast<std::size_t>(end_at + 1 + 4 * static_cast<int32_t>(i));
        kov::store<int32_t>(base, b4, list[i].edge);
        kov::store<int32_t>(base, b4 + 4, 1);
        kov::store<double>(base, b4 + 8, list[i].t);
      }
      end_at += 1 + 4 * static_cast<int32_t>(list.size());
    }
    ++p;
  }
  *pieces = p;
  *first = at / 2;
  *second = at + 10 * p;
  *word = d[0];
  return 0;
}
// Along an edge of the face (pair[0]): the element's other face that has
// the edge among its edges (the face itself for a seam it runs twice), 0
// when none. At the free end of a relimitation curve (the vertex there and
// the face across): scripted.
int32_t tofafva(const int32_t*, const int32_t* element, int32_t* pair, const int32_t* edge, int32_t* word,
                int32_t* status) {
  const int32_t face = pair[0];
  const std::vector<int32_t> own = type_of(face) == kFace ? sons_with(face, kEdgeLink) : std::vector<int32_t>{};
  const auto uses = std::count(own.begin(), own.end(), *edge);
  if (has_answer("tofafva") || uses == 0) return answered("tofafva", "TOFAFVA ", status, {&pair[1], word}) ? 0 : 1;
  *status = 0;
  *word = 0;
  pair[1] = uses > 1 ? face : 0;
  for (int32_t f : sons_with(*element, kFaceLink)) {
    if (f == face || pair[1] != 0) continue;
    const std::vector<int32_t> es = sons_with(f, kEdgeLink);
    if (std::find(es.begin(), es.end(), *edge) != es.end()) pair[1] = f;
  }
  return 0;
}
// The side of a curve lying on a cylinder, cone or plane towards which a
// direction points: the sign of the direction along the surface's own
// normal crossed with the curve's tangent, at the curve's middle; 0 when
// the direction runs along the curve or the normal. A curve on another
// support: scripted.
int32_t wscrbel(const int32_t* curve, const double* direction, int32_t* side, int32_t* status) {
  *status = 0;
  *side = 0;
  const int32_t c = number_of_id(*curve) != 0 ? number_of_id(*curve) : *curve;
  const int32_t surface = support_of(c);
  std::vector<P3> pts;
  P3 n{};
  if (has_answer("wscrbel") || surface == 0 || !samples(c, &pts) || pts.size() < 2)
    return answered("wscrbel", "WSCRBEL ", status, {side}) ? 0 : 1;
  const std::size_t m = pts.size() / 2;
  const P3 t = sub(pts[std::min(m + 1, pts.size() - 1)], pts[m - (m > 0 ? 1 : 0)]);
  if (!surface_normal_at(surface, pts[m], &n)) return answered("wscrbel", "WSCRBEL ", status, {side}) ? 0 : 1;
  const P3 d{direction[0], direction[1], direction[2]}, across = cross(n, t);
  const double v = dot(d, across);
  if (std::abs(v) > 1e-9 * norm(d) * norm(across)) *side = v > 0 ? 1 : -1;
  return 0;
}
// The chain element of a chain's bounding curves: one composite curve of
// them in the order their ends meet (the orientations of their faces do not
// turn them); a curve in the parameters of its support stands there as its
// space curve. Curves that make more than one chain are refused (186); a
// conic among them is the host's (3999 from the composite).
int32_t todccv(const int32_t* n, const int32_t* curves, const int32_t*, int32_t* chain, int32_t* status) {
  if (has_answer("todccv")) return answered("todccv", "TODCCV  ", status, {chain}) ? 0 : 1;
  *status = 0;
  *chain = 0;
  const char* tag = "TODCCV  ";
  if (*n < 1) return kov::fail(status, 186, 1, tag);
  const std::size_t count = static_cast<std::size_t>(*n);
  std::vector<int32_t> elements(count), order(count), starts(count + 1);
  std::vector<unsigned char> senses(count);
  // A curve in the parameters of its support takes part through its space
  // curve, made for the chain and erased after it.
  std::vector<int32_t> spaces;
  auto erase_spaces = [&]() {
    for (int32_t e : spaces) {
      int32_t st = 0;
      mbueff(&e, &st);
    }
  };
  for (std::size_t k = 0; k < count; ++k) {
    if ((elements[k] = number_of_id(curves[k])) == 0) return erase_spaces(), kov::fail(status, kNoElement, 1, tag);
    if (type_of(elements[k]) != 249) continue;
    int32_t length = 0, pcurve = 0, range = 0, third = 0, support = 0, kind = 0, space = 0, st = 0;
    if (adrare(&elements[k], &length, &pcurve, &range, &third, &support, &kind) != 1 || support == 0)
      return erase_spaces(), kov::fail(status, kNoElement, 1, tag);
    const int32_t two = 2, plane = 5 - kind;
    const double zero = 0.0;
    if (dfcva1(&two, &plane, &elements[k], &length, kov::shw::record(pcurve), kov::shw::record(range),
               kov::shw::record(support), &zero, &space, &st) != 0 || space == 0)
      return erase_spaces(), kov::fail(status, st != 0 ? st : 186, 1, tag);
    spaces.push_back(space);
    elements[k] = space;
  }
  int32_t work = 0, chains = 0, st = 0, made = 0;
  const int32_t no = 0;
  if (triccv(n, elements.data(), &work, &no, &no, order.data(), senses.data(), &chains, starts.data(), &st) != 0 ||
      st != 0)
    return erase_spaces(), kov::fail(status, st != 0 ? st : 186, 2, tag);
  if (chains != 1) return erase_spaces(), kov::fail(status, 186, 2, tag);
  const int32_t failed = creccv(n, order.data(), senses.data(), &chains, starts.data(), &no, &work, &made, &st);
  erase_spaces();
  if (failed != 0 || st != 0) return *status = st != 0 ? st : 186, 1;
  *chain = id_of(made);
  return 0;
}
int32_t ysdepc(const int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*, const double*,
               int32_t* kind, const int32_t*, const double*, const int32_t*, const int32_t*, int32_t*, int32_t*,
               int32_t* request, int32_t* status) {
  return answered("ysdepc", "YSDEPC  ", status, {kind, request}) ? 0 : 1;
}
int32_t wscattj(const int32_t* surface, const int32_t* request, int32_t* joined, int32_t* status) {
  draft_calls()["wscattj"].push_back({*surface, *request});
  return answered("wscattj", "WSCATTJ ", status, {joined}) ? 0 : 1;
}
// Unscripted, a curve record (length words, the layout of a face curve's
// record 2) and its arc range drawn on a plane element become a new curve
// on that plane; another support is not served.
int32_t defare(const int32_t* length, const double* points, const double* range, const int32_t* surface,
               const int32_t* name, int32_t* curve, int32_t* status) {
  if (has_answer("defare")) return answered("defare", "DEFARE  ", status, {curve}) ? 0 : 1;
  *status = 0;
  *curve = 0;
  int32_t type = 0, subtype = 0;
  lectyp(surface, &type, &subtype);
  if (type == kov::geo::kWrapped) type = subtype;
  if (type != kov::geo::kPlane) return piece_on_surface(length, points, surface, curve, status);
  if (*length < 1) return kov::fail(status, 186, 2, "DEFARE  ");
  const int32_t zero = 0, face_curve = kov::geo::kFaceCurve, kind = kov::geo::kMainRecord;
  int32_t made = 0, st = 0;
  if (defele(&zero, &face_curve, &zero, &zero, &zero, &zero, &zero, &zero, &kind, length, points, &made, &st) != 0)
    return kov::fail(status, st == 0 ? 36 : st, 3, "DEFARE  ");
  const int32_t rkind = kov::geo::kRangeRecord, rlength = kov::geo::kRangeWords;
  int32_t address = 0;
  if (ajodes(&made, &rkind, &rlength, range, &zero, &address, &st) != 0 || !kov::cdb::set_support(made, *surface)) {
    mbueff(&made, &st);
    return kov::fail(status, 36, 4, "DEFARE  ");
  }
  (void)name;
  *curve = made;
  return 0;
}

int32_t ytfrvi(const int32_t*, const int32_t*, const int32_t*, void* base, int32_t* descriptor, int32_t* status) {
  *status = 0;
  Answer a;
  if (!next_answer("ytfrvi", &a)) return kov::fail(status, kNotServed, 1, "YTFRVI  ");
  *status = a.status;
  if (a.status != 0 || a.result != 0) return 1;
  // The faces appended where the table has room; a full table refuses.
  for (int32_t f : a.integers) {
    if (descriptor[3] >= descriptor[2]) return kov::fail(status, 36, 2, "YTFRVI  ");
    kov::store<int32_t>(base, 4u * static_cast<std::size_t>(descriptor[1] + descriptor[3]), f);
    ++descriptor[3];
  }
  return 0;
}

int32_t klbdoml(const int32_t*, const int32_t*, int32_t* loop, int32_t* first, int32_t* last, int32_t* status) {
  return answered("klbdoml", "KLBDOML ", status, {loop, first, last}) ? 0 : 1;
}
namespace {

// The split of a line or circle edge (or a copy of one) whose curve lies on
// one plane (a curve of type 249 on it): the pieces between its ends and
// the points, in the order of its own parameter, each a curve of type 249
// on that plane over its range, as the pieces of an edge on a face are.
// The points are on arc 1 (a line and a circle have one), strictly inside
// the edge and in order. False with no piece left when another curve, a
// point off the edge or a piece of no length (status 186) or a piece
// refused.
bool split_on_plane(int32_t curve, int32_t n, const int32_t* arcs, const double* params, int32_t* count,
                    int32_t* pieces, int32_t* status) {
  const char* tag = "TOMBED  ";
  const int32_t original = copied_from(curve) != 0 ? copied_from(curve) : curve;
  const int32_t plane = plane_of_edge(original);
  double lo = 0.0, hi = 0.0;
  if (n < 1 || n > 2 || plane == 0 || !edge_range(original, &lo, &hi))
    return kov::fail(status, kNotServed, 1, tag), false;
  constexpr double kTurn = 6.283185307179586;
  int32_t geometry = 0, frame = 0, limits = 0, length = 0;
  const bool circle = adrlne(&original, &geometry, &frame, &limits, &length) != 1;
  std::vector<double> cuts{lo};
  for (int32_t k = 0; k < n; ++k) {
    double t = params[k];
    if (circle)
      while (t < lo) t += kTurn;
    if (arcs[k] != 1 || !(t > cuts.back() + 1e-9) || !(t < hi - 1e-9)) return kov::fail(status, 186, 2, tag), false;
    cuts.push_back(t);
  }
  cuts.push_back(hi);
  std::vector<int32_t> made;
  for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
    const int32_t piece = plane_piece_curve(original, plane, cuts[k], cuts[k + 1]);
    if (piece == 0) {
      for (int32_t e : made) {
        int32_t st = 0;
        mbueff(&e, &st);
      }
      return kov::fail(status, kNoRoom, 3, tag), false;
    }
    made.push_back(piece);
  }
  *count = static_cast<int32_t>(made.size());
  std::copy(made.begin(), made.end(), pieces);
  return true;
}

}  // namespace

// The split of a curve at its points: a line or circle edge on a plane is
// cut here; another curve is the host's (scripted: the piece count and the
// pieces). The pieces of a copy of an element hung on a chain 124 (an edge
// on its geometry) hang on that chain too, so that each piece is linked to
// the element it was cut from; a piece already hung on a chain 124 keeps
// its place.
int32_t tombed(const int32_t* curve, const int32_t* n, const int32_t* arcs, const double* params, int32_t*,
               int32_t* count, int32_t* pieces, int32_t* status) {
  *count = 0;
  *status = 0;
  if (!has_answer("tombed")) {
    if (!split_on_plane(*curve, *n, arcs, params, count, pieces, status)) return 1;
  } else {
    Answer a;
    next_answer("tombed", &a);
    *status = a.status;
    if (a.status != 0 || a.result != 0) return 1;
    // At most one piece more than the points.
    const int32_t room = *n + 1;
    *count = a.integers.empty() ? 0 : a.integers[0];
    for (int32_t k = 0; k < *count && k < room && k + 1 < static_cast<int32_t>(a.integers.size()); ++k)
      pieces[k] = a.integers[static_cast<std::size_t>(k + 1)];
  }
  const int32_t room = *n + 1;
  const int32_t original = copied_from(*curve), links = 124;
  int32_t head = 0, st = 0;
  if (original != 0 && recbig(&links, &original, &head, &st) == 0)
    for (int32_t k = 0; k < *count && k < room; ++k) {
      int32_t on = 0;
      if (type_of(pieces[k]) != 0 && recbig(&links, &pieces[k], &on, &st) != 0) ajochn(&links, &pieces[k], &head);
    }
  return 0;
}
int32_t todbas(const int32_t*, const int32_t*, double* vector, int32_t* status) {
  *status = 0;
  Answer a;
  if (!next_answer("todbas", &a)) return kov::fail(status, kNotServed, 1, "TODBAS  ");
  *status = a.status;
  for (std::size_t i = 0; i < 3; ++i) vector[i] = i < a.reals.size() ? a.reals[i] : 0.0;
  return a.status != 0 || a.result != 0 ? 1 : 0;
}
