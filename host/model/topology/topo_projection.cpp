// The face builders of the projection solid: the placed copy of a planar
// face bounded by lines (the base), the planar lateral face of a straight
// edge projected along a direction onto a plane, the merge of the side
// edges that neighbouring lateral faces share and the self-crossing test of
// planar faces bounded by lines. Lateral faces on ruled surfaces, the
// attachment of a lone side edge and the self-crossing test of other faces
// are host computations, answered from the script (the placed copy of a
// skin is in topo_skin_copy.cpp).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "kov/fail.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovtopology.h"
#include "topo_internal.h"
#include "toposcript.h"

using namespace kov::topo;

namespace {

// The point where the line through p along d meets the plane n.x = c.
bool onto_plane(const P3& p, const P3& d, const P3& n, double c, P3* q) {
  const double den = dot(n, d);
  if (std::fabs(den) <= 1e-12 * norm(n) * norm(d)) return false;
  *q = sub(p, mul((dot(n, p) - c) / den, d));
  return true;
}

}  // namespace

int32_t kov::topo::planar_face_copy(int32_t face, const double* placement, int32_t mclass, int32_t* edges,
                                    int32_t* edge_count, int32_t* faces, int32_t* face_count, int32_t* status) {
  *status = 0;
  *edge_count = *face_count = 0;
  const char* tag = "PRFFAC  ";
  FaceRecord rec;
  std::vector<int32_t> loop;
  const int32_t plane = support_of(face);
  if (!read_face(face, &rec, &loop) || plane == 0 || type_of(plane) != 4) return -1;
  std::vector<std::pair<P3, P3>> segments;
  for (int32_t e : loop) {
    P3 a, b;
    if (!line_ends(e, &a, &b)) return -1;  // another curve than a line: not served here
    if (mclass != 1) a = place_point(placement, a), b = place_point(placement, b);
    segments.push_back({a, b});
  }
  std::vector<int32_t> made;
  auto failed = [&](int32_t code, int32_t step) {
    erase_elements(&made);
    return kov::fail(status, code, step, tag);
  };
  int32_t support = plane;
  if (mclass != 1) {
    int32_t address = 0, length = 0;
    const int32_t two = 2;
    if (adres1(&plane, &two, &address, &length) != 0 || length < 9) return failed(kNoElement, 2);
    double frame[9];
    std::memcpy(frame, kov::shw::record(address), sizeof frame);
    const P3 o = place_point(placement, {frame[0], frame[3], frame[6]});
    const P3 u = place_vector(placement, {frame[1], frame[4], frame[7]});
    const P3 v = place_vector(placement, {frame[2], frame[5], frame[8]});
    for (int k = 0; k < 3; ++k) frame[3 * k] = o[k], frame[3 * k + 1] = u[k], frame[3 * k + 2] = v[k];
    const int32_t ws = 0, sub24 = 24;
    int32_t st = 0;
    if (defpl(&ws, &sub24, frame, &support, &st) != 0) return failed(st, 3);
    made.push_back(support);
  }
  std::vector<int32_t> copies;
  for (const auto& [a, b] : segments) {
    const int32_t c = new_line_wire(a, b);
    if (c == 0) return failed(kRefused, 4);
    made.push_back(c);
    copies.push_back(c);
  }
  std::vector<int32_t> sizes(rec.counts.begin(), rec.counts.end());
  const int32_t total = static_cast<int32_t>(copies.size()), loops = static_cast<int32_t>(sizes.size());
  int32_t f = 0, st = 0;
  if (prfpln(copies.data(), sizes.data(), &total, &loops, &support, &f, &st) != 0) return failed(st, 5);
  if (edges != nullptr)
    for (int32_t i = 0; i < total; ++i) edges[i] = id_of(copies[static_cast<std::size_t>(i)]);
  *edge_count = total;
  faces[0] = id_of(f);
  *face_count = 1;
  return 0;
}

int32_t prfla2(const int32_t* edge, const int32_t* orientation, const int32_t* support, const int32_t* plane,
               const double* direction, int32_t* side1, int32_t* side2, int32_t* projected, int32_t* face,
               int32_t* status) {
  *status = 0;
  *side1 = *side2 = *projected = *face = 0;
  const char* tag = "PRFLA2  ";
  P3 a, b, n;
  double c = 0.0;
  if (!line_ends(*edge, &a, &b)) {
    if (is_edge(*edge) || look_element(*edge) != nullptr) return kov::fail(status, kNotServed, 1, tag);
    return kov::fail(status, kNoElement, 1, tag);
  }
  if (!plane_equation(*plane, &n, &c) || type_of(*support) != 4) return kov::fail(status, kNoElement, 2, tag);
  const P3 d{direction[0], direction[1], direction[2]};
  P3 pa, pb;
  if (!onto_plane(a, d, n, c, &pa) || !onto_plane(b, d, n, c, &pb)) return kov::fail(status, kRefused, 3, tag);
  std::vector<int32_t> made;
  auto failed = [&](int32_t code, int32_t step) {
    erase_elements(&made);
    return kov::fail(status, code, step, tag);
  };
  const int32_t top = new_line_wire(pa, pb);
  if (top == 0) return failed(kRefused, 4);
  made.push_back(top);
  // A side from each end of the edge to its projection; an end already on
  // the plane has none (the face is a triangle there).
  const int32_t at_a = new_line_wire(a, pa), at_b = new_line_wire(b, pb);
  if (at_a != 0) made.push_back(at_a);
  if (at_b != 0) made.push_back(at_b);
  if (at_a == 0 && at_b == 0) return failed(kRefused, 4);
  std::vector<int32_t> loop{*edge};
  if (at_b != 0) loop.push_back(at_b);
  loop.push_back(top);
  if (at_a != 0) loop.push_back(at_a);
  const int32_t one = 1, count = static_cast<int32_t>(loop.size());
  int32_t st = 0, f = 0;
  if (prxchn(&one, loop.data(), &count, &st) != 0 ||
      prfpln(loop.data(), &count, &count, &one, support, &f, &st) != 0)
    return failed(st, 5);
  // The sides in the order the base loop reaches the edge's ends.
  const bool forward = *orientation >= 0;
  const int32_t first = forward ? at_a : at_b, second = forward ? at_b : at_a;
  *side1 = first != 0 ? id_of(first) : 0;
  *side2 = second != 0 ? id_of(second) : 0;
  *projected = id_of(top);
  *face = id_of(f);
  return 0;
}

int32_t prfla1(const int32_t*, const int32_t*, const int32_t*, int32_t* side1, int32_t* side2, int32_t* projected,
               int32_t* face, int32_t* status) {
  *side1 = *side2 = *projected = *face = 0;
  Answer a;
  *status = 0;
  if (!next_answer("prfla1", &a)) return kov::fail(status, kNotServed, 1, "PRFLA1  ");
  if (!answer_fills(a, 4, 0, "PRFLA1  ", status)) return 1;
  if (a.status == 0 && a.result == 0) {
    *side1 = a.integers[0];
    *side2 = a.integers[1];
    *projected = a.integers[2];
    *face = a.integers[3];
  }
  *status = a.status;
  return a.status != 0 || a.result != 0 ? 1 : 0;
}

int32_t klumgs(const int32_t* kept, const int32_t* spare, int32_t (*)(void), int32_t* status) {
  *status = 0;
  if (*kept == *spare) return 0;
  if (!is_edge(*kept) || !is_edge(*spare)) return kov::fail(status, kNoElement, 1, "KLUMGS  ");
  int32_t list[2] = {*kept, *spare};
  if (!join_side_edges(list, 2)) return kov::fail(status, kRefused, 2, "KLUMGS  ");
  return 0;
}

int32_t prfsup(const int32_t*, const int32_t*, const int32_t*, int32_t* status) {
  return scripted_status("prfsup", "PRFSUP  ", status);
}

bool kov::topo::planar_edges_cross(int32_t f, bool* judged) {
  *judged = false;
  FaceRecord rec;
  std::vector<int32_t> edges;
  P3 n;
  if (!read_face(f, &rec, &edges) || support_of(f) == 0 || !plane_normal(support_of(f), &n)) return false;
  std::vector<std::pair<P3, P3>> segments;
  std::vector<std::pair<int32_t, int32_t>> vertices;
  for (int32_t e : edges) {
    P3 a, b;
    int32_t s = 0, t = 0;
    if (!line_ends(e, &a, &b) || !ends_of(e, &s, &t)) return false;
    segments.push_back({a, b});
    vertices.push_back({s, t});
  }
  *judged = true;
  // Plane coordinates: drop the coordinate along which the normal is
  // largest.
  int drop = 0;
  for (int k = 1; k < 3; ++k)
    if (std::fabs(n[k]) > std::fabs(n[drop])) drop = k;
  const int i0 = drop == 0 ? 1 : 0, i1 = drop == 2 ? 1 : 2;
  auto orient = [&](const P3& p, const P3& q, const P3& r) {
    return (q[i0] - p[i0]) * (r[i1] - p[i1]) - (q[i1] - p[i1]) * (r[i0] - p[i0]);
  };
  const double eps = tolerance() * tolerance();
  for (std::size_t i = 0; i < segments.size(); ++i)
    for (std::size_t j = i + 1; j < segments.size(); ++j) {
      const auto& [si, ti] = vertices[i];
      const auto& [sj, tj] = vertices[j];
      if (si == sj || si == tj || ti == sj || ti == tj) continue;  // neighbours meet at a vertex
      const auto& [a, b] = segments[i];
      const auto& [c, d] = segments[j];
      const double o1 = orient(a, b, c), o2 = orient(a, b, d), o3 = orient(c, d, a), o4 = orient(c, d, b);
      if (((o1 > eps && o2 < -eps) || (o1 < -eps && o2 > eps)) && ((o3 > eps && o4 < -eps) || (o3 < -eps && o4 > eps)))
        return true;
    }
  return false;
}

int32_t tescro(const int32_t* face, const int32_t* /*mode*/, int32_t* status) {
  *status = 0;
  const char* tag = "TESCRO  ";
  const int32_t f = look_element(*face) ? *face : number_of_id(*face);
  if (type_of(f) != kFace) return kov::fail(status, look_element(f) ? kRefused : kNoElement, 1, tag);
  // Loops that do not close, or a record that is not sound.
  if (!face_faults(f).empty()) return kov::fail(status, 23, 2, tag);
  FaceRecord rec;
  std::vector<int32_t> edges;
  if (!read_face(f, &rec, &edges)) return kov::fail(status, kNoElement, 1, tag);
  bool judged = false;
  if (planar_edges_cross(f, &judged)) return kov::fail(status, 23, 2, tag);
  // Faces on other supports or with other curves: the host's test when a
  // script gives it, else a face whose loops close passes.
  if (!judged) return kov::topo::has_answer("tescro") ? scripted_status("tescro", tag, status) : 0;
  return 0;
}

