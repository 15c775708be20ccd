// Faces: one loop of edges on a surface, planar faces bounded by loops of
// curves, the six faces of a box, erasure of faces, face counts and chains
// of curves.
#include <algorithm>
#include <cmath>

#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovtopology.h"
#include "topo_internal.h"

using namespace kov::topo;

namespace {

// A face of these loops on `support`, its record written; 0 when refused
// (nothing left behind).
int32_t make_face(int32_t support, const std::vector<std::vector<int32_t>>& loops, FaceRecord rec) {
  std::vector<int32_t> edges;
  for (const auto& l : loops) edges.insert(edges.end(), l.begin(), l.end());
  const int32_t face = new_element(kFace, kExactFace, edges, kEdgeLink);
  if (face == 0) return 0;
  int32_t status = 0;
  if (!write_face(face, rec) || !kov::cdb::set_support(face, support)) {
    mbueff(&face, &status);
    return 0;
  }
  write_use_curves(face);
  return face;
}

// Senses of every loop and the loop flags; false when a loop does not close.
bool loop_senses(const std::vector<std::vector<int32_t>>& loops, FaceRecord* rec) {
  rec->counts.clear();
  rec->senses.clear();
  rec->flags.assign(loops.size(), 0);
  for (const auto& l : loops) {
    std::vector<int16_t> s;
    if (!chain_senses(l, &s)) return false;
    rec->counts.push_back(static_cast<int16_t>(l.size()));
    rec->senses.insert(rec->senses.end(), s.begin(), s.end());
  }
  return true;
}

// Curves that were made edges lose their vertex links; vertices that no
// edge uses any more are erased.
void unmake_edges(std::vector<int32_t> curves) {
  std::sort(curves.begin(), curves.end());
  curves.erase(std::unique(curves.begin(), curves.end()), curves.end());
  for (int32_t c : curves) {
    const std::vector<int32_t> vertices = sons_with(c, kVertexLink);
    kov::cdb::Element* e = element(c);
    if (!e) continue;
    for (std::size_t i = e->sons.size(); i-- > 0;) {
      if (e->sons[i].code != kVertexLink) continue;
      int32_t position = static_cast<int32_t>(i) + 1;
      suppar(&c, &position);
    }
    // And the link to their geometry that making them edges gave them.
    const int32_t use_chain = 124, geometry_chain = 122, zero = 0;
    int32_t head = 0, geometry = 0, st = 0;
    if (recbig(&use_chain, &c, &head, &st) == 0 && lecchn(&geometry_chain, &c, &zero, &geometry) == 0 &&
        geometry == head)
      supchn(&use_chain, &c);
    for (int32_t v : vertices)
      if (const kov::cdb::Element* ve = look_element(v); ve && ve->fathers.empty()) {
        int32_t vv = v, st = 0;
        mbueff(&vv, &st);
      }
  }
}

// The curves of the loops become edges; fresh := those that were no edges
// yet. On a refusal nothing is left changed.
bool make_edges(const std::vector<std::vector<int32_t>>& loops, std::vector<int32_t>* fresh) {
  for (const auto& l : loops)
    for (int32_t c : l)
      if (sons_with(c, kVertexLink).empty()) fresh->push_back(c);
  for (const auto& l : loops)
    for (int32_t c : l)
      if (!make_edge(c)) {
        unmake_edges(*fresh);
        return false;
      }
  return true;
}

}  // namespace

int32_t kov::topo::surface_face(int32_t support, const std::vector<int32_t>& loop, LoopSenses senses) {
  std::vector<int32_t> fresh;
  if (!make_edges({loop}, &fresh)) return 0;
  FaceRecord rec;
  std::vector<int16_t> given;
  if (!loop_senses({loop}, &rec) || (senses != nullptr && !(senses(loop, &given) && walks_on(loop, given)))) {
    unmake_edges(fresh);
    return 0;
  }
  if (senses != nullptr) rec.senses = given;
  rec.orientation = 1;
  const int32_t f = make_face(support, {loop}, rec);
  if (f == 0) {
    unmake_edges(fresh);
    return 0;
  }
  // It looks the way its loop turns in its support's parameters.
  if (outer_loop_turn(f) < 0) {
    rec.orientation = -1;
    write_face(f, rec);
  }
  return f;
}

int32_t deffac(const int32_t*, const int32_t*, const int32_t* n, const int32_t*, const int32_t* edges,
               const int32_t*, const int16_t*, const int32_t*, const int32_t*, int32_t*, int32_t* face,
               int32_t* status) {
  *status = 0;
  const char* tag = "DEFFAC  ";
  if (*n < 1) return kov::fail(status, kRefused, 1, tag);
  std::vector<int32_t> loop(edges, edges + *n);
  int32_t support = 0;
  for (int32_t e : loop) {
    if (!is_edge(e)) return kov::fail(status, look_element(e) ? kRefused : kNoElement, 2, tag);
    const int32_t s = support_of(e);
    if (s != 0 && support != 0 && s != support) return kov::fail(status, kRefused, 3, tag);
    if (s != 0) support = s;
  }
  if (support == 0) return kov::fail(status, kRefused, 3, tag);
  std::vector<int32_t> fresh;
  if (!make_edges({loop}, &fresh)) return kov::fail(status, kRefused, 4, tag);
  FaceRecord rec;
  if (!loop_senses({loop}, &rec)) {
    unmake_edges(fresh);
    return kov::fail(status, kRefused, 4, tag);
  }
  const int32_t f = make_face(support, {loop}, rec);
  if (f == 0) {
    unmake_edges(fresh);
    return kov::fail(status, kNoRoom, 5, tag);
  }
  // The face looks the way its loop turns round its support's normal (a
  // loop whose way is open, across a seam, was given the support's way).
  if (outer_loop_turn(f) < 0) {
    rec.orientation = -1;
    write_face(f, rec);
  }
  *face = f;
  return 0;
}

int32_t tovif0(const int32_t* face, const int32_t* mode, int32_t* status) {
  *status = 0;
  FaceRecord rec;
  std::vector<int32_t> edges;
  if (!read_face(*face, &rec, &edges)) return kov::fail(status, look_element(*face) ? kRefused : kNoElement, 1, "TOVIF0  ");
  if (*mode < 0 || *mode > 2) return kov::fail(status, kRefused, 2, "TOVIF0  ");
  rec.completion = static_cast<int16_t>(*mode);
  if (!write_face(*face, rec)) return kov::fail(status, kNoRoom, 3, "TOVIF0  ");
  return 0;
}

int32_t prfpln(const int32_t* curves, const int32_t* sizes, const int32_t* total, const int32_t* loops,
               const int32_t* plane, int32_t* face, int32_t* status) {
  *status = 0;
  const char* tag = "PRFPLN  ";
  P3 normal;
  if (!plane_normal(*plane, &normal)) return kov::fail(status, look_element(*plane) ? kRefused : kNoElement, 1, tag);
  if (*loops < 1 || *total < 1) return kov::fail(status, kRefused, 2, tag);
  std::vector<std::vector<int32_t>> list;
  int32_t at = 0;
  for (int32_t j = 0; j < *loops; ++j) {
    if (sizes[j] < 1 || at + sizes[j] > *total) return kov::fail(status, kRefused, 2, tag);
    list.emplace_back(curves + at, curves + at + sizes[j]);
    at += sizes[j];
  }
  if (at != *total) return kov::fail(status, kRefused, 2, tag);
  for (const auto& l : list)
    for (int32_t c : l)
      if (!is_edge(c) || (support_of(c) != 0 && type_of(support_of(c)) == 4 && support_of(c) != *plane))
        return kov::fail(status, look_element(c) ? kRefused : kNoElement, 3, tag);
  // Model changes start here: curves that become edges now lose their
  // vertices again when the face is refused.
  std::vector<int32_t> fresh;
  auto undo = [&]() { unmake_edges(fresh); };
  if (!make_edges(list, &fresh)) return kov::fail(status, kRefused, 4, tag);
  FaceRecord rec;
  if (!loop_senses(list, &rec)) {
    undo();
    return kov::fail(status, kRefused, 5, tag);
  }
  // The outer loop runs counter-clockwise around the face's normal; a hole
  // (a loop after the first, inside it) runs the other way: one given the
  // outer loop's way round is walked backwards.
  std::size_t k = 0;
  for (std::size_t j = 0; j < list.size(); ++j) {
    const std::size_t n = list[j].size();
    std::vector<int16_t> s(rec.senses.begin() + k, rec.senses.begin() + k + n);
    const double d = dot(loop_normal(list[j], s), normal);
    if (j == 0) rec.orientation = d >= 0 ? 1 : -1;
    if (j > 0 && d * rec.orientation > 0) {
      std::reverse(list[j].begin(), list[j].end());
      std::reverse(rec.senses.begin() + k, rec.senses.begin() + k + n);
      for (std::size_t q = k; q < k + n; ++q) rec.senses[q] = static_cast<int16_t>(-rec.senses[q]);
    }
    rec.flags[j] = j > 0 || d * rec.orientation < 0 ? 1 : 0;
    k += n;
  }
  const int32_t f = make_face(*plane, list, rec);
  if (f == 0) {
    undo();
    return kov::fail(status, kNoRoom, 6, tag);
  }
  *face = f;
  return 0;
}

int32_t prfcub(const double* placement, const int32_t* mclass, const double* point, const double* edges,
               int32_t* faces, int32_t* status) {
  *status = 0;
  const char* tag = "PRFCUB  ";
  for (int i = 0; i < 12; ++i)
    if (!std::isfinite(placement[i]) || (i < 9 && !std::isfinite(edges[i])) || (i < 3 && !std::isfinite(point[i])))
      return kov::fail(status, kRefused, 1, tag);
  P3 o{point[0], point[1], point[2]}, v[3];
  for (int k = 0; k < 3; ++k) v[k] = {edges[3 * k], edges[3 * k + 1], edges[3 * k + 2]};
  if (*mclass != 1) {
    o = place_point(placement, o);
    for (P3& x : v) x = place_vector(placement, x);
  }
  const double det = dot(cross(v[0], v[1]), v[2]);
  const double scale = norm(v[0]) * norm(v[1]) * norm(v[2]);
  if (!(std::fabs(det) > 1e-12 * scale) || scale == 0.0) return kov::fail(status, kRefused, 2, tag);
  auto corner = [&](int i, int j, int k) { return add(o, add(mul(i, v[0]), add(mul(j, v[1]), mul(k, v[2])))); };
  // Lines between the corners, one per pair of corners that differ in one
  // index; corners numbered i + 2j + 4k.
  std::vector<int32_t> made;
  auto undo = [&]() {
    int32_t st = 0;
    std::vector<int32_t> vertices;
    for (int32_t e : made) {
      for (int32_t v : sons_with(e, kVertexLink)) vertices.push_back(v);
      mbueff(&e, &st);
    }
    for (int32_t v : vertices)
      if (const kov::cdb::Element* ve = look_element(v); ve && ve->fathers.empty()) mbueff(&v, &st);
  };
  int32_t line[8][8] = {};
  const int32_t ws = 0, word = 0;
  for (int a = 0; a < 8; ++a)
    for (int d = 0; d < 3; ++d) {
      const int b = a | (1 << d);
      if (b == a) continue;
      const P3 p = corner(a & 1, (a >> 1) & 1, (a >> 2) & 1), q = corner(b & 1, (b >> 1) & 1, (b >> 2) & 1);
      const P3 dir = sub(q, p);
      const double l = norm(dir);
      double fr[6] = {dir[0] / l, dir[1] / l, dir[2] / l, p[0], p[1], p[2]}, lim[3] = {0.0, l, 0.0};
      int32_t e = 0, st = 0;
      if (defln(&ws, fr, lim, &word, &e, &st) != 0) {
        undo();
        return kov::fail(status, kNoRoom, 3, tag);
      }
      made.push_back(e);
      line[a][b] = line[b][a] = e;
    }
  // Faces x = 0, x = 1, y = 0, y = 1, z = 0, z = 1: the fixed index d at
  // value s, the other two (d1, d2) walked around.
  int32_t out[6] = {};
  for (int d = 0; d < 3; ++d)
    for (int s = 0; s < 2; ++s) {
      const int d1 = (d + 1) % 3, d2 = (d + 2) % 3;
      auto at = [&](int x, int y) { return (s << d) | (x << d1) | (y << d2); };
      const int c[4] = {at(0, 0), at(1, 0), at(1, 1), at(0, 1)};
      // Counter-clockwise around +v[d1] x v[d2] when s = 1 (the outward side
      // for det > 0), the reverse when s = 0.
      std::vector<int32_t> loop;
      for (int m = 0; m < 4; ++m) loop.push_back(line[c[m]][c[(m + 1) % 4]]);
      if (s == 0) std::reverse(loop.begin(), loop.end());
      const P3 origin = corner((c[0] >> 0) & 1, (c[0] >> 1) & 1, (c[0] >> 2) & 1);
      const P3 a = v[d1], b = v[d2];
      double frame[9] = {origin[0], a[0], b[0], origin[1], a[1], b[1], origin[2], a[2], b[2]};
      const int32_t sub0 = 0;
      int32_t pl = 0, st = 0;
      if (defpl(&ws, &sub0, frame, &pl, &st) != 0) {
        undo();
        return kov::fail(status, kNoRoom, 4, tag);
      }
      made.push_back(pl);
      const int32_t four = 4, one = 1;
      int32_t f = 0;
      if (prfpln(loop.data(), &four, &four, &one, &pl, &f, &st) != 0) {
        undo();
        return kov::fail(status, st, 5, tag);
      }
      made.push_back(f);
      out[2 * d + s] = f;
    }
  std::copy(out, out + 6, faces);
  return 0;
}

int32_t prxeff(const int32_t* faces, const int32_t* count, int32_t* status) {
  *status = 0;
  for (int32_t i = 0; i < *count; ++i) {
    int32_t f = number_of_id(faces[i]);
    if (f == 0 || type_of(f) != kFace) continue;
    std::vector<int32_t> edges = sons_with(f, kEdgeLink);
    const std::vector<int32_t> named = parameter_curves(f);
    int32_t st = 0;
    mbueff(&f, &st);
    // Edges and vertices that nothing uses any more go with the face, each
    // edge with its geometry and its curves on supports.
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    for (int32_t e : edges) {
      const kov::cdb::Element* el = look_element(e);
      if (!el || !el->fathers.empty()) continue;
      std::vector<int32_t> vertices = sons_with(e, kVertexLink);
      // The curves the edge runs along on its faces' supports go with it.
      std::vector<int32_t> on_supports;
      for (const auto& l : el->sons)
        if (type_of(l.son) == 249) on_supports.push_back(l.son);
      // And so does its geometry (chained under 122), unless it is the edge.
      const int32_t chain = 122;
      int32_t from = 0, geometry = 0;
      if (lecchn(&chain, &e, &from, &geometry) != 0 || geometry == e) geometry = 0;
      mbueff(&e, &st);
      if (const kov::cdb::Element* ge = geometry != 0 ? look_element(geometry) : nullptr; ge && ge->fathers.empty())
        mbueff(&geometry, &st);
      for (int32_t v : vertices)
        if (const kov::cdb::Element* ve = look_element(v); ve && ve->fathers.empty()) mbueff(&v, &st);
      for (int32_t c : on_supports)
        if (const kov::cdb::Element* ce = look_element(c); ce && ce->fathers.empty()) mbueff(&c, &st);
    }
    // The curves the face's uses of edges that stay ran along go too.
    drop_unnamed_curves(named);
  }
  return 0;
}

int32_t prxmjo(const int32_t* curves, const int32_t* n, int32_t* faces, int32_t* status) {
  *status = 0;
  if (*n < 0) return kov::fail(status, kRefused, 1, "PRXMJO  ");
  int32_t count = 0;
  for (int32_t i = 0; i < *n; ++i) {
    int32_t c = curves[i];
    double ends[6];
    int32_t st = 0;
    if (!is_edge(c) || tmnext(&c, ends, &st) != 0)
      return kov::fail(status, look_element(c) ? kRefused : kNoElement, 2, "PRXMJO  ");
    const P3 a{ends[0], ends[1], ends[2]}, b{ends[3], ends[4], ends[5]};
    count += norm(sub(a, b)) <= tolerance() ? 2 : 1;
  }
  *faces = count;
  return 0;
}

int32_t prxchn(const int32_t*, int32_t* list, const int32_t* count, int32_t* status) {
  *status = 0;
  const char* tag = "PRXCHN  ";
  if (*count < 0) return kov::fail(status, kRefused, 1, tag);
  // Lines (or arcs lying on one another) in pairs between the same two
  // vertices are the edges neighbouring faces share: they are joined
  // rather than chained.
  if (*count >= 2 && join_side_edges(list, *count)) return 0;
  // The end curves of the pieces of an open chain (a spine, a revolved
  // profile) listed piece after piece: those where two pieces meet are one.
  if (join_chain_ends(list, *count)) return 0;
  std::vector<std::array<P3, 2>> ends;
  for (int32_t i = 0; i < *count; ++i) {
    double e[6];
    int32_t st = 0;
    if (!is_edge(list[i]) || tmnext(&list[i], e, &st) != 0) return kov::fail(status, kNoElement, 2, tag);
    ends.push_back({P3{e[0], e[1], e[2]}, P3{e[3], e[4], e[5]}});
  }
  // Greedy chain from the first curve: the next is the one with an end at
  // the free end of the last.
  std::vector<int32_t> order{0};
  std::vector<bool> used(ends.size(), false);
  if (!ends.empty()) used[0] = true;
  P3 tip = ends.empty() ? P3{} : ends[0][1];
  const double tol = tolerance();
  for (std::size_t k = 1; k < ends.size(); ++k) {
    int32_t found = -1;
    for (std::size_t i = 0; i < ends.size() && found < 0; ++i) {
      if (used[i]) continue;
      if (norm(sub(ends[i][0], tip)) <= tol) found = static_cast<int32_t>(i), tip = ends[i][1];
      else if (norm(sub(ends[i][1], tip)) <= tol) found = static_cast<int32_t>(i), tip = ends[i][0];
    }
    if (found < 0) return kov::fail(status, kRefused, 3, tag);
    used[found] = true;
    order.push_back(found);
  }
  std::vector<int32_t> copy(list, list + *count);
  for (std::size_t k = 0; k < ends.size(); ++k) list[k] = copy[order[k]];
  return 0;
}
