// The placed copy of a skin (dpelfx, and ytfski without imposed supports)
// and the position of a point against a closed skin (pptvo1), computed
// here for skins of planar faces bounded by lines; other skins are host
// computations, answered from the script.
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "cdbtable.h"
#include "kov/fail.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovmaths_core.h"
#include "kovtopology.h"
#include "topo_internal.h"
#include "toposcript.h"

using namespace kov::topo;

bool kov::topo::line_ends(int32_t curve, P3* a, P3* b) {
  if (type_of(curve) != kLineEdge) return false;
  double e[6];
  int32_t st = 0;
  if (tmnext(&curve, e, &st) != 0) return false;
  *a = {e[0], e[1], e[2]};
  *b = {e[3], e[4], e[5]};
  return true;
}

void kov::topo::erase_elements(std::vector<int32_t>* made) {
  for (auto it = made->rbegin(); it != made->rend(); ++it)
    if (*it != 0 && look_element(*it) != nullptr) {
      int32_t st = 0, e = *it;
      mbueff(&e, &st);
    }
  made->clear();
}

namespace {

// The answer queued for a computation this library does not do here.
int32_t scripted_copy(const char* routine, const char* tag, int32_t* out, int32_t* status) {
  *out = 0;
  Answer a;
  if (!next_answer(routine, &a)) return kov::fail(status, kNotServed, 1, tag);
  *out = a.integers.empty() ? 0 : a.integers[0];
  *status = a.status;
  return a.status != 0 ? 1 : 0;
}

// The frame of a plane element: origin, first and second direction.
bool plane_frame(int32_t plane, P3* o, P3* u, P3* v) {
  if (type_of(plane) != 4) return false;
  int32_t address = 0, length = 0;
  const int32_t two = 2;
  if (adres1(&plane, &two, &address, &length) != 0 || length < 9) return false;
  const double* f = kov::shw::record(address);
  *o = {f[0], f[3], f[6]};
  *u = {f[1], f[4], f[7]};
  *v = {f[2], f[5], f[8]};
  return true;
}


// A vertex at p that some edge ends at, else 0.
int32_t vertex_at_point(const P3& p) {
  const double tol = tolerance();
  for (const auto& [n, e] : kov::cdb::table()) {
    if (!e.defined || (e.type != kLineEdge && e.type != 3)) continue;
    for (const auto& l : e.sons) {
      P3 q;
      if (l.code == kVertexLink && point_of(l.son, &q) && norm(sub(p, q)) <= tol) return l.son;
    }
  }
  return 0;
}

double determinant(const double* m) {
  const P3 a{m[0], m[1], m[2]}, b{m[3], m[4], m[5]}, c{m[6], m[7], m[8]};
  return dot(a, cross(b, c));
}

// The faces of a skin when every one lies on a plane and is bounded by
// lines with their two vertices; false otherwise.
bool planar_line_skin(int32_t skin, std::vector<int32_t>* faces) {
  if (type_of(skin) != kSkin) return false;
  // Its faces whatever their link codes (a skin built by hand may link
  // them with 0).
  faces->clear();
  for (const auto& l : look_element(skin)->sons) faces->push_back(l.son);
  if (faces->empty()) return false;
  for (int32_t f : *faces) {
    FaceRecord rec;
    std::vector<int32_t> edges;
    P3 o, u, v;
    if (type_of(f) != kFace || !read_face(f, &rec, &edges) || !plane_frame(support_of(f), &o, &u, &v)) return false;
    for (int32_t e : edges) {
      P3 a, b;
      int32_t s = 0, t = 0;
      if (!line_ends(e, &a, &b) || !ends_of(e, &s, &t)) return false;
    }
  }
  return true;
}

// The loops of a planar face as polygons of their vertices' points, each
// walked with its senses.
bool face_polygons(int32_t face, std::vector<std::vector<P3>>* loops) {
  loops->clear();
  FaceRecord rec;
  std::vector<int32_t> edges;
  if (!read_face(face, &rec, &edges)) return false;
  std::size_t at = 0;
  for (int16_t n : rec.counts) {
    std::vector<P3> loop;
    for (int16_t k = 0; k < n; ++k, ++at) {
      std::vector<P3> s;
      if (at >= edges.size() || !samples(edges[at], &s) || s.size() < 2) return false;
      if (rec.senses[at] < 0) std::reverse(s.begin(), s.end());
      loop.insert(loop.end(), s.begin(), s.end() - 1);
    }
    loops->push_back(loop);
  }
  return true;
}

// Where p lies on the plane of a polygon set (coordinates along two unit
// axes of the plane): inside an odd number of its loops.
bool inside_loops(const std::vector<std::vector<P3>>& loops, const P3& p, const P3& x, const P3& y) {
  bool inside = false;
  const double px = dot(p, x), py = dot(p, y);
  for (const auto& loop : loops)
    for (std::size_t i = 0, n = loop.size(); i < n; ++i) {
      const P3& a = loop[i];
      const P3& b = loop[(i + 1) % n];
      const double ax = dot(a, x), ay = dot(a, y), bx = dot(b, x), by = dot(b, y);
      if ((ay > py) != (by > py) && px < ax + (py - ay) * (bx - ax) / (by - ay)) inside = !inside;
    }
  return inside;
}

// The distance from p to the segment ab.
double segment_distance(const P3& p, const P3& a, const P3& b) {
  const P3 d = sub(b, a);
  const double l = dot(d, d);
  double t = l > 0 ? dot(sub(p, a), d) / l : 0.0;
  t = std::fmax(0.0, std::fmin(1.0, t));
  return norm(sub(p, add(a, mul(t, d))));
}

}  // namespace

namespace {

// The copy of a skin of planar faces bounded by lines (planar_line_skin)
// under the placement: 0 with the new skin, or a failure with nothing left.
// Every edge gets, as a son, the curve it runs along in the coordinates of
// each face's plane, as every face keeps them.
int32_t planar_skin_copy(const std::vector<int32_t>& faces, const double* placement, int32_t* copy,
                         int32_t* status, const char* tag) {
  std::vector<int32_t> made;
  auto failed = [&](int32_t code, int32_t step) {
    erase_elements(&made);
    return kov::fail(status, code, step, tag);
  };
  std::map<int32_t, int32_t> planes, vertices, edges;
  std::vector<int32_t> copied_faces;
  for (int32_t f : faces) {
    FaceRecord rec;
    std::vector<int32_t> loop;
    read_face(f, &rec, &loop);
    const int32_t plane = support_of(f);
    if (planes.count(plane) == 0) {
      P3 o, u, v;
      plane_frame(plane, &o, &u, &v);
      o = place_point(placement, o), u = place_vector(placement, u), v = place_vector(placement, v);
      double frame[9];
      for (int k = 0; k < 3; ++k) frame[3 * k] = o[k], frame[3 * k + 1] = u[k], frame[3 * k + 2] = v[k];
      const int32_t ws = 0, sub24 = 24;
      int32_t p = 0, st = 0;
      if (defpl(&ws, &sub24, frame, &p, &st) != 0) return failed(kNoRoom, 2);
      made.push_back(p);
      planes[plane] = p;
    }
    std::vector<int32_t> copied_edges;
    for (int32_t e : loop) {
      if (edges.count(e) == 0) {
        int32_t ends[2] = {0, 0};
        ends_of(e, &ends[0], &ends[1]);
        int32_t placed[2] = {0, 0};
        for (int k = 0; k < 2; ++k) {
          if (vertices.count(ends[k]) == 0) {
            P3 p;
            if (!point_of(ends[k], &p)) return failed(kRefused, 3);
            // A vertex already at the placed point is shared, as every
            // edge made here shares its ends.
            p = place_point(placement, p);
            const bool fresh = vertex_at_point(p) == 0;
            const int32_t v = vertex_element(p);
            if (v == 0) return failed(kNoRoom, 3);
            if (fresh) made.push_back(v);
            vertices[ends[k]] = v;
          }
          placed[k] = vertices[ends[k]];
        }
        P3 a, b;
        line_ends(e, &a, &b);
        const int32_t c = new_line_wire(place_point(placement, a), place_point(placement, b));
        if (c == 0) return failed(kRefused, 4);
        made.push_back(c);
        const int32_t two = 2, code = kVertexLink;
        int32_t first = 0, count = 0, st = 0;
        if (ajopar(&c, &two, &code, placed, &first, &count, &st) != 0) return failed(kNoRoom, 4);
        link_edge_use(c);
        edges[e] = c;
      }
      copied_edges.push_back(edges[e]);
    }
    const int32_t face = new_element(kFace, kExactFace, copied_edges, kEdgeLink);
    if (face == 0) return failed(kNoRoom, 5);
    made.push_back(face);
    if (!write_face(face, rec) || !kov::cdb::set_support(face, planes[plane])) return failed(kNoRoom, 5);
    // Its edges' curves in the plane's coordinates, as every face keeps them.
    if (!write_use_curves(face, &made)) return failed(kNoRoom, 5);
    copied_faces.push_back(face);
  }
  const int32_t skin = new_element(kSkin, 0, copied_faces, kFaceLink);
  if (skin == 0) return failed(kNoRoom, 6);
  *copy = skin;
  return 0;
}

}  // namespace

int32_t dpelfx(const int32_t* element_in, const double* placement, int32_t* copy, int32_t* status) {
  *copy = 0;
  *status = 0;
  const char* tag = "DPELFX  ";
  std::vector<int32_t> faces;
  // A skin of planar faces bounded by lines under a placement that keeps
  // the sense of its axes is copied here; any other element is the host's.
  if (!planar_line_skin(*element_in, &faces) || !(determinant(placement) > 0.0))
    return scripted_copy("dpelfx", tag, copy, status);
  return planar_skin_copy(faces, placement, copy, status, tag);
}

int32_t ytfski(const int32_t* skin, const int32_t* count, const int32_t* imposed, const double* placement,
               const int32_t* mclass, int32_t* copy, int32_t* status) {
  *copy = 0;
  *status = 0;
  const char* tag = "YTFSKI  ";
  // No support imposed on a face, a skin of planar faces bounded by lines
  // and a placement that keeps the sense of its axes (the identity for
  // class 1): copied here, its edges with their curves on the planes of
  // their faces; otherwise the host's.
  static const double kIdentity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  const double* m = *mclass == 1 ? kIdentity : placement;
  bool none_imposed = true;
  for (int32_t i = 0; i < *count; ++i) none_imposed = none_imposed && imposed[i] == 0;
  std::vector<int32_t> faces;
  if (!none_imposed || !planar_line_skin(*skin, &faces) || !(determinant(m) > 0.0)) {
    Answer a;
    if (!next_answer("ytfski", &a)) return kov::fail(status, kNotServed, 1, tag);
    if (!answer_fills(a, 1, 0, tag, status)) return 1;
    *status = a.status;
    if (a.status != 0 || a.result != 0) return 1;
    *copy = a.integers[0];
    return 0;
  }
  int32_t made = 0;
  if (planar_skin_copy(faces, m, &made, status, tag) != 0) return 1;
  *copy = id_of(made);
  return 0;
}

int32_t pptvo1(const double* point, const int32_t* count, const int32_t* faces, int32_t* answer, int32_t* status) {
  *answer = 0;
  *status = 0;
  const char* tag = "PPTVO1  ";
  // Planar faces whose edges can be sampled: the point on one of them
  // (within the length tolerance) answers 0; otherwise a ray from it
  // crosses the faces an odd number of times from inside (-1), an even
  // number from outside (1). Faces on other surfaces are the host's.
  std::vector<std::vector<std::vector<P3>>> polygons;
  std::vector<P3> origins, normals, xs, ys;
  bool served = *count > 0;
  for (int32_t i = 0; served && i < *count; ++i) {
    P3 o, u, v;
    std::vector<std::vector<P3>> loops;
    if (type_of(faces[i]) != kFace || !plane_frame(support_of(faces[i]), &o, &u, &v) ||
        !face_polygons(faces[i], &loops)) {
      served = false;
      break;
    }
    const P3 n = cross(u, v);
    const double ln = norm(n), lu = norm(u);
    if (!(ln > 0) || !(lu > 0)) {
      served = false;
      break;
    }
    const P3 x = mul(1.0 / lu, u), z = mul(1.0 / ln, n);
    polygons.push_back(loops);
    origins.push_back(o);
    normals.push_back(z);
    xs.push_back(x);
    ys.push_back(cross(z, x));
  }
  if (!served) {
    int32_t out = 0;
    const int32_t r = scripted_copy("pptvo1", tag, &out, status);
    *answer = out;
    return r;
  }
  const P3 p{point[0], point[1], point[2]};
  const double tol = tolerance();
  for (std::size_t i = 0; i < polygons.size(); ++i) {
    if (std::fabs(dot(sub(p, origins[i]), normals[i])) > tol) continue;
    bool on = inside_loops(polygons[i], p, xs[i], ys[i]);
    for (const auto& loop : polygons[i])
      for (std::size_t k = 0; !on && k < loop.size(); ++k)
        on = segment_distance(p, loop[k], loop[(k + 1) % loop.size()]) <= tol;
    if (on) return 0;
  }
  // A direction unlikely to run along an edge or through a vertex.
  const P3 d = mul(1.0 / std::sqrt(1.0 + 0.5371 * 0.5371 + 0.2913 * 0.2913), P3{1.0, 0.5371, 0.2913});
  int crossings = 0;
  for (std::size_t i = 0; i < polygons.size(); ++i) {
    const double den = dot(d, normals[i]);
    if (std::fabs(den) <= 1e-12) continue;
    const double t = dot(sub(origins[i], p), normals[i]) / den;
    if (!(t > 0.0)) continue;
    if (inside_loops(polygons[i], add(p, mul(t, d)), xs[i], ys[i])) ++crossings;
  }
  *answer = crossings % 2 == 1 ? -1 : 1;
  return 0;
}
