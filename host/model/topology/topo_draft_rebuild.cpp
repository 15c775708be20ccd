// The rebuild of a drafted solid from the topology the draft edited in
// `topolo`: the summary of the tables, the drafted faces on their draft
// surfaces, the support records of the draft surfaces, the points and
// lines computed again where the marking cleared them (planar faces: the
// meeting point of their planes; a plane across the axis of a cylinder or
// cone: their circle), and the new edges, faces and volume of the renamed
// records.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "toposcript.h"
#include "kovmaths_tables.h"
#include "kovtopology.h"
#include "kovtopology_draft.h"
#include "topo_internal.h"

using namespace kov::topo;
namespace blk = kov::topo::block;
namespace sm = kov::topo::summary;

namespace {

constexpr int32_t kRecordWords = 22, kPlaneType = 4;

template <typename T = int32_t>
T field(int32_t kind, int32_t k, int32_t at) {
  return kov::load<T>(record_bytes(kind, k), static_cast<std::size_t>(at));
}
template <typename T = int32_t>
void put(int32_t kind, int32_t k, int32_t at, T v) {
  kov::store<T>(record_bytes(kind, k), static_cast<std::size_t>(at), v);
}
int32_t word_of(const void* records, int32_t i, int w) {
  return kov::load<int32_t>(records, 4u * static_cast<std::size_t>(kRecordWords * (i - 1) + w - 1));
}

// The plane of a face record's support: unit normal n, offset c.
bool face_plane(int32_t f, P3* n, double* c) {
  return plane_equation(number_of_id(field(blk::kFace, f, face_at::kSurface)), n, c);
}

// The point where three planes meet; false when they do not meet in one.
bool meet(const P3 n[3], const double c[3], P3* p) {
  const double det = dot(n[0], cross(n[1], n[2]));
  if (std::abs(det) < 1e-9) return false;
  const P3 q = add(add(mul(c[0], cross(n[1], n[2])), mul(c[1], cross(n[2], n[0]))), mul(c[2], cross(n[0], n[1])));
  *p = mul(1.0 / det, q);
  return true;
}

// The vertex records of the ring of v.
std::vector<int32_t> ring_of(int32_t v) {
  std::vector<int32_t> ring;
  const int32_t nv = table_count(blk::kVertex);
  for (int32_t w = v; w >= 1 && w <= nv && ring.size() <= static_cast<std::size_t>(nv);) {
    ring.push_back(w);
    w = field(blk::kVertex, w, vertex_at::kRing);
    if (w == v) break;
  }
  return ring;
}

int32_t new_line(const P3& a, const P3& b) {
  const P3 d = sub(b, a);
  const double l = norm(d);
  if (l <= tolerance()) return 0;
  const double frame[6] = {d[0] / l, d[1] / l, d[2] / l, a[0], a[1], a[2]}, limits[3] = {0.0, l, 0.0};
  const int32_t zero = 0;
  int32_t e = 0, status = 0;
  if (defln(&zero, frame, limits, &zero, &e, &status) != 0) return 0;
  return e;
}


// The support element of a face record.
int32_t face_support(int32_t f) { return number_of_id(field(blk::kFace, f, face_at::kSurface)); }

// The circle where a plane meets a cylinder or cone whose axis is along
// the plane's normal: its centre and radius; false for another pair.
bool plane_meets_revolved(int32_t plane, int32_t surface, P3* centre, double* radius) {
  P3 n{};
  double c = 0.0;
  Revolved f;
  if (!plane_equation(plane, &n, &c) || !revolved_of(surface, &f)) return false;
  const P3 axis = sub(f.c2, f.c1);
  if (norm(cross(n, axis)) > 1e-9 * norm(axis)) return false;
  const double s = (c - dot(n, f.c1)) / dot(n, axis);
  *centre = add(f.c1, mul(s, axis));
  *radius = f.r1 + (f.r2 - f.r1) * s;
  return *radius > tolerance();
}

// The point a vertex record stood for before the marking cleared it: the
// end of its edge's former curve, taken in the edge's sense.
bool former_point(int32_t w, P3* p) {
  const int32_t e = field(blk::kVertex, w, vertex_at::kEdge);
  if (record_bytes(blk::kEdge, e) == nullptr) return false;
  int32_t s = 0, t = 0;
  if (!ends_of(number_of_id(field(blk::kEdge, e, edge_at::kOldId)), &s, &t)) return false;
  if (field<int16_t>(blk::kEdge, e, edge_at::kSense) < 0) std::swap(s, t);
  return point_of(field(blk::kEdge, e, edge_at::kStart) == w ? s : t, p);
}

// A vertex where a plane meets a cylinder or cone along its axis: the point
// of their circle at the angle of the vertex's former point.
bool circle_vertex(const std::vector<int32_t>& ring, P3* p) {
  int32_t plane = 0, surface = 0;
  for (int32_t w : ring) {
    const int32_t e = field(blk::kVertex, w, vertex_at::kEdge);
    if (record_bytes(blk::kEdge, e) == nullptr) continue;
    const int32_t s = face_support(field(blk::kEdge, e, edge_at::kFace));
    Revolved f;
    if (type_of(s) == kPlaneType && plane == 0) plane = s;
    else if (revolved_of(s, &f) && surface == 0) surface = s;
  }
  P3 centre{}, old{};
  double radius = 0.0;
  if (plane == 0 || surface == 0 || !plane_meets_revolved(plane, surface, &centre, &radius) || !former_point(ring[0], &old))
    return false;
  Revolved f;
  revolved_of(surface, &f);
  const P3 axis = mul(1.0 / norm(sub(f.c2, f.c1)), sub(f.c2, f.c1));
  const P3 off = sub(old, centre), radial = sub(off, mul(dot(off, axis), axis));
  if (norm(radial) <= tolerance()) return false;
  *p = add(centre, mul(radius / norm(radial), radial));
  return true;
}

// The edge where a plane and a cylinder or cone along its axis meet: the
// arc of their circle from the start to the end point of edge use e,
// turning about the axis the way the former curve of the use turned (a
// full turn when the points are one). circle := the new circle, sense :=
// the sense of use e along it; 0 when the faces are not of that kind.
int32_t circle_edge(int32_t e, const P3& a, const P3& b, int16_t* sense) {
  const int32_t p = field(blk::kEdge, e, edge_at::kPartner);
  if (record_bytes(blk::kEdge, p) == nullptr) return 0;
  int32_t s1 = face_support(field(blk::kEdge, e, edge_at::kFace)), s2 = face_support(field(blk::kEdge, p, edge_at::kFace));
  if (type_of(s1) != kPlaneType) std::swap(s1, s2);
  P3 centre{};
  double radius = 0.0;
  if (type_of(s1) != kPlaneType || !plane_meets_revolved(s1, s2, &centre, &radius)) return 0;
  int32_t word = 0, address = 0;
  if (adrpln(&s1, &word, &address) != 1) return 0;
  const double* fr = kov::shw::record(address);
  const P3 o{fr[0], fr[3], fr[6]}, e1{fr[1], fr[4], fr[7]}, e2{fr[2], fr[5], fr[8]};
  const P3 normal = cross(e1, e2);
  auto angle = [&](const P3& q) { return std::atan2(dot(sub(q, centre), e2), dot(sub(q, centre), e1)); };
  // The turn of the former use about the plane's normal.
  std::vector<P3> pts;
  if (!samples(number_of_id(field(blk::kEdge, e, edge_at::kOldId)), &pts) || pts.size() < 3) return 0;
  const std::size_t m = pts.size() / 2;
  P3 t = sub(pts[m + 1], pts[m - 1]);
  if (field<int16_t>(blk::kEdge, e, edge_at::kSense) < 0) t = mul(-1.0, t);
  const bool positive = dot(cross(sub(pts[m], centre), t), normal) > 0.0;
  double t1 = angle(positive ? a : b), t2 = angle(positive ? b : a);
  constexpr double kTurn = 6.283185307179586;
  while (t2 <= t1 + 1e-12) t2 += kTurn;
  if (norm(sub(a, b)) <= tolerance()) t2 = t1 + kTurn;
  const double x0 = dot(sub(centre, o), e1) / dot(e1, e1), y0 = dot(sub(centre, o), e2) / dot(e2, e2);
  const double record[7] = {0.0, x0, y0, radius, 0.0, t1, t2};
  const int32_t zero = 0;
  int32_t circle = 0, st = 0;
  if (defcan(&zero, record, &s1, &zero, &circle, &st) != 0) return 0;
  kov::cdb::set_support(circle, s2);
  *sense = positive ? 1 : -1;
  return circle;
}

}  // namespace

std::vector<int32_t>& kov::topo::draft_made() {
  static std::vector<int32_t> made;
  return made;
}

int32_t isftop(const int32_t*, int32_t* descriptor, int32_t* status) {
  *status = 0;
  ++kov::topo::saved_topology().summaries;
  const int32_t want = sm::kElements, zero = 0;
  if (sorall(data, descriptor, &want, &zero, status) != 0) return kov::fail(status, kNoRoom, 1, "ISFTOP  ");
  descriptor[3] = want;
  unsigned char* at = kov::byte_at(data, 8 * static_cast<std::ptrdiff_t>(descriptor[1]));
  std::memset(at, 0, 8u * sm::kElements);
  for (int32_t k = 1; k <= 7; ++k) kov::store<int32_t>(at, static_cast<std::size_t>(sm::kCounts + 4 * (k - 1)), table_count(k));
  kov::store<int32_t>(at, sm::kPairRoom, std::max(table_count(blk::kEdge), 1));
  kov::store<int32_t>(at, sm::kPasses, 1);
  return 0;
}

int32_t ytesim(const int32_t* journal, const int32_t* group, const void* records, const int32_t* count,
               int32_t* status) {
  *status = 0;
  if (!ensure_current(*journal)) return kov::fail(status, kNoElement, 1, "YTESIM  ");
  for (int32_t i = 1; i <= *count; ++i) {
    const int32_t f = word_of(records, i, 2), surface = word_of(records, i, 11);
    if (word_of(records, i, 13) != *group || word_of(records, i, 14) != *journal || f < 1 || surface == 0) continue;
    if (record_bytes(blk::kFace, f) == nullptr) return kov::fail(status, kNoElement, 2, "YTESIM  ");
    put(blk::kFace, f, face_at::kSurface, surface);
    // A plane drafted about a neutral line is made with the drafted face's
    // outward normal; the draft cone of a curved side keeps the sense of
    // the side's own support (both normals look at the axis), and so the
    // face's orientation.
    if (type_of(number_of_id(surface)) == kPlaneType) put<int16_t>(blk::kFace, f, face_at::kOrientation, 1);
    put<int16_t>(blk::kFace, f, face_at::kMark, 1);
    for (int32_t e = 1; e <= table_count(blk::kEdge); ++e)
      if (field(blk::kEdge, e, edge_at::kFace) == f) put<int16_t>(blk::kEdge, e, edge_at::kMark, 1);
  }
  return 0;
}

int32_t istwfd(const int32_t* surface, int32_t* record, int32_t* status) {
  *status = 0;
  const int32_t k = append_record(blk::kSupport);
  if (k == 0) return kov::fail(status, kNoRoom, 1, "ISTWFD  ");
  put(blk::kSupport, k, support_at::kId, *surface);
  put(blk::kSupport, k, support_at::kOldId, *surface);
  *record = k;
  return 0;
}

int32_t istgeo(const int32_t* pass, int32_t* status) {
  *status = 0;
  const char* tag = "ISTGEO  ";
  if (*pass == 1) draft_made().clear();
  // A refused pass takes back what it made.
  auto refuse = [&](int32_t code, int32_t diag) {
    for (auto it = draft_made().rbegin(); it != draft_made().rend(); ++it) {
      int32_t n = *it, st = 0;
      mbueff(&n, &st);
    }
    draft_made().clear();
    return kov::fail(status, code, diag, tag);
  };
  const int32_t nv = table_count(blk::kVertex);
  std::vector<bool> seen(static_cast<std::size_t>(nv) + 1, false);
  for (int32_t v = 1; v <= nv; ++v) {
    if (seen[v]) continue;
    const std::vector<int32_t> ring = ring_of(v);
    bool cleared = false;
    for (int32_t w : ring) seen[w] = true, cleared = cleared || field(blk::kVertex, w, vertex_at::kPoint) == 0;
    if (!cleared) continue;
    std::vector<P3> normals;
    std::vector<double> offsets;
    for (int32_t w : ring) {
      const int32_t e = field(blk::kVertex, w, vertex_at::kEdge);
      P3 n{};
      double c = 0.0;
      if (record_bytes(blk::kEdge, e) == nullptr || !face_plane(field(blk::kEdge, e, edge_at::kFace), &n, &c)) continue;
      bool known = false;
      for (std::size_t k = 0; k < normals.size(); ++k)
        known = known || (norm(cross(normals[k], n)) < 1e-9 && std::abs(dot(normals[k], n) * offsets[k] - c) <= tolerance());
      if (!known) normals.push_back(n), offsets.push_back(c);
    }
    // The three planes that meet best.
    P3 best{};
    double quality = 0.0;
    for (std::size_t i = 0; i < normals.size(); ++i)
      for (std::size_t j = i + 1; j < normals.size(); ++j)
        for (std::size_t k = j + 1; k < normals.size(); ++k) {
          const P3 n3[3] = {normals[i], normals[j], normals[k]};
          const double c3[3] = {offsets[i], offsets[j], offsets[k]};
          const double q = std::abs(dot(n3[0], cross(n3[1], n3[2])));
          P3 p{};
          if (q > quality && meet(n3, c3, &p)) best = p, quality = q;
        }
    if (quality <= 0.0 && circle_vertex(ring, &best)) quality = 1.0;
    if (quality <= 0.0) {
      int32_t code = 16, list[1] = {0}, st = 0, one = 1;
      const double reals[3] = {};
      isterw(&one, &code, &one, reals, &one, list, &st);
      return refuse(kRefused, 1);
    }
    const int32_t vertex = vertex_element(best);
    if (vertex == 0) return refuse(kNoRoom, 2);
    if (std::find(draft_made().begin(), draft_made().end(), vertex) == draft_made().end() &&
        look_element(vertex)->fathers.empty())
      draft_made().push_back(vertex);
    for (int32_t w : ring) put(blk::kVertex, w, vertex_at::kPoint, id_of(vertex));
  }
  // Lines of the edges that lost their curves, one for both uses.
  for (int32_t e = 1; e <= table_count(blk::kEdge); ++e) {
    if (field(blk::kEdge, e, edge_at::kCurve) != 0) continue;
    const int32_t vs = number_of_id(field(blk::kVertex, field(blk::kEdge, e, edge_at::kStart), vertex_at::kPoint));
    const int32_t ve = number_of_id(field(blk::kVertex, field(blk::kEdge, e, edge_at::kEnd), vertex_at::kPoint));
    P3 a{}, b{};
    if (!point_of(vs, &a) || !point_of(ve, &b)) return refuse(kRefused, 3);
    int16_t sense = 1;
    int32_t line = circle_edge(e, a, b, &sense);
    if (line == 0) {
      line = new_line(a, b);
      // A line along a side of a cylinder or cone lies on it.
      const int32_t p = field(blk::kEdge, e, edge_at::kPartner), s = face_support(field(blk::kEdge, e, edge_at::kFace));
      Revolved f;
      if (line != 0 && record_bytes(blk::kEdge, p) != nullptr && revolved_of(s, &f) &&
          face_support(field(blk::kEdge, p, edge_at::kFace)) == s)
        kov::cdb::set_support(line, s);
    }
    if (line == 0) return refuse(kRefused, 4);
    const int32_t sons[2] = {sense > 0 ? vs : ve, sense > 0 ? ve : vs}, two = 2, code = kVertexLink;
    int32_t first = 0, n = 0, st = 0;
    draft_made().push_back(line);
    // The line's geometry (chained to it) is made with it.
    if (const kov::cdb::Element* le = look_element(line))
      if (auto it = le->chains.find(122); it != le->chains.end())
        draft_made().insert(draft_made().end(), it->second.begin(), it->second.end());
    if (ajopar(&line, &two, &code, sons, &first, &n, &st) != 0) return refuse(kNoRoom, 5);
    link_edge_use(line);
    put(blk::kEdge, e, edge_at::kCurve, id_of(line));
    put<int16_t>(blk::kEdge, e, edge_at::kSense, sense);
    const int32_t p = field(blk::kEdge, e, edge_at::kPartner);
    if (record_bytes(blk::kEdge, p) != nullptr && field(blk::kEdge, p, edge_at::kCurve) == 0) {
      put(blk::kEdge, p, edge_at::kCurve, id_of(line));
      put<int16_t>(blk::kEdge, p, edge_at::kSense, static_cast<int16_t>(-sense));
    }
  }
  return 0;
}

int32_t istcre(const int32_t*, int32_t* work, int32_t* list, int32_t* status) {
  *status = 0;
  *work = 0;
  if (sweep_stage_open()) return sweep_stage_create(status);
  const char* tag = "ISTCRE  ";
  std::vector<int32_t> made;
  made.swap(draft_made());
  auto keep = [&](int32_t n) { made.push_back(n); };
  // Edges: the renamed ones take their (new) curve.
  for (int32_t e = 1; e <= table_count(blk::kEdge); ++e) {
    if (field(blk::kEdge, e, edge_at::kId) != 0) continue;
    const int32_t curve = field(blk::kEdge, e, edge_at::kCurve);
    if (curve == 0 || !is_edge(number_of_id(curve))) return kov::fail(status, kRefused, 1, tag);
    put(blk::kEdge, e, edge_at::kId, curve);
  }
  // Faces: a new face of each renamed face record, its loops walked from
  // the loop records.
  for (int32_t f = 1; f <= table_count(blk::kFace); ++f) {
    if (field(blk::kFace, f, face_at::kId) != 0) continue;
    const int32_t plane = number_of_id(field(blk::kFace, f, face_at::kSurface));
    P3 n{};
    Revolved form;
    const bool curved = !plane_normal(plane, &n) && revolved_of(plane, &form);
    if (!curved && !plane_normal(plane, &n)) return kov::fail(status, kRefused, 2, tag);
    const int16_t orientation = field<int16_t>(blk::kFace, f, face_at::kOrientation) < 0 ? -1 : 1;
    FaceRecord rec;
    rec.orientation = orientation;
    std::vector<int32_t> sons;
    if (curved) {
      // A side on a cylinder or cone: its loops as the records walk them.
      for (int32_t l = field(blk::kFace, f, face_at::kLoop), guard = 0; l >= 1 && guard <= table_count(blk::kLoop);
           l = field(blk::kLoop, l, loop_at::kNext), ++guard) {
        const int32_t first = field(blk::kLoop, l, loop_at::kEdge);
        const std::size_t before = sons.size();
        for (int32_t e = first, g = 0; e >= 1 && g <= table_count(blk::kEdge); ++g) {
          const int32_t edge = number_of_id(field(blk::kEdge, e, edge_at::kId));
          if (edge == 0) return kov::fail(status, kRefused, 3, tag);
          sons.push_back(edge);
          rec.senses.push_back(field<int16_t>(blk::kEdge, e, edge_at::kSense) < 0 ? -1 : 1);
          e = field(blk::kEdge, e, edge_at::kNext);
          if (e == first) break;
        }
        rec.counts.push_back(static_cast<int16_t>(sons.size() - before));
        rec.flags.push_back(field<int16_t>(blk::kLoop, l, loop_at::kSense) < 0 ? 1 : 0);
      }
    }
    for (int32_t l = curved ? 0 : field(blk::kFace, f, face_at::kLoop), guard = 0;
         l >= 1 && guard <= table_count(blk::kLoop); l = field(blk::kLoop, l, loop_at::kNext), ++guard) {
      std::vector<int32_t> loop;
      const int32_t first = field(blk::kLoop, l, loop_at::kEdge);
      for (int32_t e = first, g = 0; e >= 1 && g <= table_count(blk::kEdge); ++g) {
        loop.push_back(number_of_id(field(blk::kEdge, e, edge_at::kId)));
        e = field(blk::kEdge, e, edge_at::kNext);
        if (e == first) break;
      }
      if (!add_planar_loop(loop, n, orientation, &rec, &sons)) return kov::fail(status, kRefused, 3, tag);
    }
    const int32_t face = new_element(kFace, kExactFace, sons, kEdgeLink);
    if (face == 0 || !write_face(face, rec) || !kov::cdb::set_support(face, plane))
      return kov::fail(status, kNoRoom, 4, tag);
    keep(face);
    std::vector<int32_t> curves;
    write_use_curves(face, &curves);
    for (int32_t c : curves) keep(c);
    put(blk::kFace, f, face_at::kId, id_of(face));
  }
  // The volume of all the faces.
  if (field(blk::kVolume, 1, volume_at::kId) == 0) {
    const int32_t old = number_of_id(field(blk::kVolume, 1, volume_at::kOldId));
    std::vector<int32_t> faces;
    for (int32_t f = 1; f <= table_count(blk::kFace); ++f) faces.push_back(number_of_id(field(blk::kFace, f, face_at::kId)));
    const kov::cdb::Element* o = look_element(old);
    const int32_t volume = new_element(kVolume, o ? o->subtype : 0, faces, kFaceLink);
    if (volume == 0) return kov::fail(status, kNoRoom, 5, tag);
    keep(volume);
    put(blk::kVolume, 1, volume_at::kId, id_of(volume));
    replace_loaded(current_journal(), id_of(volume));
  }
  for (int32_t n : made) {
    const int32_t want = list[3] + 1, extra = 16;
    int32_t st = 0;
    if (list[2] < want && sorall(data, list, &want, &extra, &st) != 0) return kov::fail(status, kNoRoom, 6, tag);
    list[3] = want;
    kov::store<int32_t>(data, 4u * static_cast<std::size_t>(list[1] + want - 1), id_of(n));
  }
  return 0;
}
