// The adjacency records of a list of faces or edges for the face checks of
// the solid generation road: the pairs of listed elements that touch; the
// class of each edge between two faces from the angle between their
// normals along it, and the classes kept for the edges.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "kov/fail.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovgeometry_patchwalk.h"
#include "kov/kovcurves.h"
#include "kovlxsystem.h"
#include "kovtopology.h"
#include "topo_internal.h"
#include "toposcript.h"

using namespace kov::topo;

namespace {

// An entry of the list: an identifier, or an element number.
int32_t number_of(int32_t entry) {
  const int32_t n = number_of_id(entry);
  return n != 0 ? n : (look_element(entry) ? entry : 0);
}

// The vertex or point two edges meet at: a shared vertex son (its
// identifier), else -1 when their ends meet within the length tolerance,
// else 0.
int32_t meeting(int32_t a, int32_t b) {
  for (int32_t v : sons_with(a, kVertexLink))
    for (int32_t w : sons_with(b, kVertexLink))
      if (v == w) return id_of(v);
  double pa[6], pb[6];
  int32_t st = 0, ca = a, cb = b;
  if (tmnext(&ca, pa, &st) != 0 || tmnext(&cb, pb, &st) != 0) return 0;
  const double tol = kov::shw::tolerance(1) > 0.0 ? kov::shw::tolerance(1) : 1e-7;
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      if (norm(sub(P3{pa[3 * i], pa[3 * i + 1], pa[3 * i + 2]}, P3{pb[3 * j], pb[3 * j + 1], pb[3 * j + 2]})) <= tol)
        return -1;
  return 0;
}

// Classes of an edge between two faces: they continue each other along it
// (their normals agree within the tolerance), or they meet at an angle (the
// edge is kept); an element that has no class kept answers the last.
constexpr int32_t kSmooth = 127, kKept = 124, kNoClass = 126;

// The unit normal of a surface at a point on it, up to its sign: a plane's;
// an exact cylinder's, cone's, sphere's or torus's from its exact form;
// else its patchwork's at the nearest point. False where the surface has
// none there (a cone's apex, a point off the patchwork, no surface).
bool normal_at(int32_t surface, const P3& p, P3* n) {
  if (plane_normal(surface, n)) return true;
  if (type_of(surface) != 5) return false;
  if (surface_normal_at(surface, p, n)) return true;
  int32_t address = 0, length = 0;
  const int32_t exact = kExactRecord;
  if (adres1(&surface, &exact, &address, &length) == 0 && length >= 12) {
    const double* w = kov::shw::record(address);
    const int16_t code = kov::curves::header(w, 1).f1;
    const P3 c{w[1], w[2], w[3]};
    P3 m{};
    if (code == kSphereForm) {
      m = c;
    } else if (code == kTorusForm) {
      // The point of the tube's centre circle nearest to p.
      const P3 axis{w[6], w[7], w[8]}, q = sub(p, c);
      const P3 radial = sub(q, mul(dot(q, axis) / dot(axis, axis), axis));
      if (norm(radial) == 0.0) return false;
      m = add(c, mul(w[5] / norm(radial), radial));
    }
    if (code == kSphereForm || code == kTorusForm) {
      const P3 d = sub(p, m);
      if (norm(d) == 0.0) return false;
      *n = mul(1.0 / norm(d), d);
      return true;
    }
  }
  int32_t secondary = 0;
  if (adrsu5(&surface, &address, &secondary) != 1) return false;
  double u = 0, v = 0, foot[3], du[3], dv[3];
  int32_t iu = 0, iv = 0;
  souper(p.data(), kov::shw::record(address), &u, &v, &iu, &iv, foot, du, dv);
  const P3 m = cross({du[0], du[1], du[2]}, {dv[0], dv[1], dv[2]});
  if (iu == 0 || !(norm(m) > 0.0)) return false;
  *n = mul(1.0 / norm(m), m);
  return true;
}

// The normal of a planar face: its plane's, turned so that the face's
// outer loop runs counter-clockwise around it. False for a face on
// another support or whose loop encloses nothing.
bool planar_face_normal(int32_t face, P3* n) {
  FaceRecord rec;
  std::vector<int32_t> edges;
  if (!plane_normal(support_of(face), n) || !read_face(face, &rec, &edges) || rec.counts.empty()) return false;
  const auto outer = static_cast<std::size_t>(rec.counts[0]);
  if (outer == 0 || outer > edges.size()) return false;
  const std::vector<int32_t> loop(edges.begin(), edges.begin() + static_cast<std::ptrdiff_t>(outer));
  const std::vector<int16_t> senses(rec.senses.begin(), rec.senses.begin() + static_cast<std::ptrdiff_t>(outer));
  const double turn = dot(loop_normal(loop, senses), *n);
  if (turn == 0.0) return false;
  if (turn < 0.0) *n = mul(-1.0, *n);
  return true;
}

// The class of an edge between two faces: the largest angle between their
// normals at the edge's sample points against the tolerance; where no
// sample gives both normals, the faces are not known to continue each
// other, and the edge is kept. Two planar faces are compared by their
// normals as their loops turn them, so that faces folded back onto each
// other (a thin wedge) meet at nearly a half turn; where a side is curved
// its support's normal is taken as a line: the faces of a solid turn the
// one way, and faces whose normals lie along one line continue each
// other. False when the edge cannot be sampled.
bool edge_class(int32_t edge, int32_t a, int32_t b, double tolerance, int32_t* code) {
  std::vector<P3> points;
  if (!samples(edge, &points) || points.empty()) return false;
  // A line's samples are its ends: its middle too.
  if (points.size() == 2) points.insert(points.begin() + 1, mul(0.5, add(points[0], points[1])));
  P3 pa, pb;
  if (planar_face_normal(a, &pa) && planar_face_normal(b, &pb)) {
    *code = std::atan2(norm(cross(pa, pb)), dot(pa, pb)) <= tolerance ? kSmooth : kKept;
    return true;
  }
  const int32_t sa = support_of(a), sb = support_of(b);
  double worst = 0.0;
  int good = 0;
  for (const P3& p : points) {
    P3 na, nb;
    if (!normal_at(sa, p, &na) || !normal_at(sb, p, &nb)) continue;
    worst = std::max(worst, std::atan2(norm(cross(na, nb)), std::fabs(dot(na, nb))));
    ++good;
  }
  *code = good > 0 && worst <= tolerance ? kSmooth : kKept;
  return true;
}

}  // namespace

int32_t ytlkf2(const int32_t* k, const int32_t* ids, int32_t* count, int32_t* descriptor, void* base, int32_t* status) {
  *count = 0;
  // Records of five 4-byte words: positions a < b, then x, y, z.
  std::vector<int32_t> words;
  // An answer a test queues is answered instead (records the fixture
  // cannot give, or a failure injected).
  Answer given;
  const bool queued = has_answer("ytlkf2") && next_answer("ytlkf2", &given);
  if (queued) words.assign(given.integers.begin(), given.integers.begin() + 5 * (given.integers.size() / 5));
  *status = 0;
  if (*k < 0) return kov::fail(status, kRefused, 1, "YTLKF2  ");
  std::vector<int32_t> list;
  bool faces = *k > 0;
  for (int32_t i = 0; i < *k; ++i) {
    const int32_t n = number_of(ids[i]);
    if (n == 0) return kov::fail(status, kNoElement, 1, "YTLKF2  ");
    list.push_back(n);
    faces = faces && type_of(n) == kFace;
  }
  for (std::size_t a = 0; !queued && a < list.size(); ++a)
    for (std::size_t b = a + 1; b < list.size(); ++b) {
      const int32_t pa = static_cast<int32_t>(a) + 1, pb = static_cast<int32_t>(b) + 1;
      if (faces) {
        for (int32_t e : sons_with(list[a], kEdgeLink))
          for (int32_t f : sons_with(list[b], kEdgeLink))
            if (e == f) words.insert(words.end(), {pa, pb, id_of(list[a]), id_of(list[b]), id_of(e)});
      } else if (const int32_t z = meeting(list[a], list[b]); z != 0) {
        words.insert(words.end(), {pa, pb, id_of(list[a]), id_of(list[b]), z > 0 ? z : 0});
      }
    }
  const int32_t n = static_cast<int32_t>(words.size() / 5);
  int32_t handle = 0, index = 0;
  const int32_t kind = -20, room = n > 0 ? n : 1;
  if (altes(base, &kind, &room, &index, &handle) != 0) return kov::fail(status, kNoRoom, 2, "YTLKF2  ");
  unsigned char* first = static_cast<unsigned char*>(base) + 20 * (static_cast<std::ptrdiff_t>(index) - 1);
  if (n > 0) std::memcpy(first, words.data(), 20u * static_cast<std::size_t>(n));
  descriptor[0] = handle;
  descriptor[1] = index;
  descriptor[2] = n;
  descriptor[3] = n;
  descriptor[4] = kind;
  *count = n;
  if (queued) *status = given.status;
  return queued ? given.result : 0;
}

int32_t tpviar(const int32_t* z, const int32_t* x, const int32_t*, const int32_t* y, const int32_t*, const int32_t* n,
               const double* tolerance, const int32_t*, int32_t* codes, int32_t* status) {
  *status = 0;
  if (*n <= 0) return 0;
  // Classes a test queues are answered instead (the fixture cannot give
  // them).
  Answer given;
  if (has_answer("tpviar") && next_answer("tpviar", &given)) {
    for (int32_t k = 0; k < *n; ++k)
      codes[k] = static_cast<std::size_t>(k) < given.integers.size() ? given.integers[static_cast<std::size_t>(k)] : 0;
    *status = given.status;
    return given.result;
  }
  // Every item is read before any class is written.
  std::vector<int32_t> classes(static_cast<std::size_t>(*n));
  for (int32_t k = 0; k < *n; ++k) {
    const int32_t edge = number_of(z[k]), a = number_of(x[k]), b = number_of(y[k]);
    if (edge == 0 || type_of(a) != kFace || type_of(b) != kFace) return kov::fail(status, kNoElement, 1, "TPVIAR  ");
    if (!edge_class(edge, a, b, *tolerance, &classes[static_cast<std::size_t>(k)]))
      return kov::fail(status, kRefused, 2, "TPVIAR  ");
  }
  std::copy(classes.begin(), classes.end(), codes);
  return 0;
}

// The classes of elements: mode 2 keeps the codes given for them (0 forgets
// an element's class), mode 4 answers each element's class. A queued
// answer (a test's failure) is taken when there is one.
int32_t soacvf(const int32_t* elements, const int32_t* n, const int32_t* mode, int32_t* codes, int32_t* status) {
  *status = 0;
  if (*n < 0 || (*mode != 2 && *mode != 4)) return kov::fail(status, kRefused, 1, "SOACVF  ");
  for (int32_t k = 0; k < *n; ++k)
    if (look_element(elements[k]) == nullptr) return kov::fail(status, kNoElement, 2, "SOACVF  ");
  for (int32_t k = 0; k < *n; ++k) {
    if (*mode == 2) {
      element(elements[k])->edge_class = codes[k];
      solid_road_log().classified.push_back(codes[k]);
    } else {
      const int32_t kept = look_element(elements[k])->edge_class;
      codes[k] = kept != 0 ? kept : kNoClass;
    }
  }
  Answer a;
  if (!has_answer("soacvf") || !next_answer("soacvf", &a)) return 0;
  *status = a.status;
  return a.result;
}
