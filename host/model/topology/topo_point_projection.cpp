// Projections of a point onto faces, skins and volumes, and whether a
// surface position lies on a face. A face on a plane is computed here: the
// foot on the plane, kept when it lies on the face (inside its outer loop
// and outside its holes, its edges sampled as the face's polygon), with
// (1, 1, u, v) as its surface position in the plane's frame. A face on any
// other support is a host computation, answered from the script.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovtopology.h"
#include "topo_internal.h"

using namespace kov::topo;

namespace {

constexpr int32_t kPlaneType = 4;

struct PlaneFrame {
  P3 o, a, b, n;
};

bool plane_frame(int32_t plane, PlaneFrame* f) {
  int32_t address = 0, length = 0;
  const int32_t two = 2;
  if (type_of(plane) != kPlaneType || adres1(&plane, &two, &address, &length) != 0 || length < 9) return false;
  const double* r = kov::shw::record(address);
  // The frame by rows: origin, first and second direction as columns.
  f->o = {r[0], r[3], r[6]};
  f->a = {r[1], r[4], r[7]};
  f->b = {r[2], r[5], r[8]};
  f->n = cross(f->a, f->b);
  const double l = norm(f->n);
  if (!(l > 0.0)) return false;
  f->n = mul(1.0 / l, f->n);
  return true;
}

// Coordinates of a point along the frame's two directions.
std::array<double, 2> plane_uv(const PlaneFrame& f, const P3& p) {
  const P3 d = sub(p, f.o);
  const double aa = dot(f.a, f.a), bb = dot(f.b, f.b), ab = dot(f.a, f.b);
  const double da = dot(d, f.a), db = dot(d, f.b), g = aa * bb - ab * ab;
  return {(da * bb - db * ab) / g, (db * aa - da * ab) / g};
}

// Whether the plane point lies on the face: its loops as polygons in the
// plane's coordinates, a crossing count over them all (holes included);
// a point on an edge, within the tolerance, lies on the face. False with
// `sound` false when an edge cannot be sampled.
bool on_face(int32_t face, const PlaneFrame& f, const P3& p, bool* sound) {
  FaceRecord rec;
  std::vector<int32_t> edges;
  *sound = read_face(face, &rec, &edges);
  if (!*sound) return false;
  const auto q = plane_uv(f, p);
  const double tol = tolerance();
  bool inside = false;
  std::size_t e = 0;
  for (int16_t count : rec.counts) {
    std::vector<std::array<double, 2>> polygon;
    for (int16_t k = 0; k < count; ++k, ++e) {
      std::vector<P3> pts;
      if (e >= edges.size() || !samples(edges[e], &pts)) {
        *sound = false;
        return false;
      }
      if (e < rec.senses.size() && rec.senses[e] < 0) std::reverse(pts.begin(), pts.end());
      for (const P3& x : pts) polygon.push_back(plane_uv(f, x));
    }
    for (std::size_t i = 0; i < polygon.size(); ++i) {
      const auto& s = polygon[i];
      const auto& t = polygon[(i + 1) % polygon.size()];
      // On this side: the point's distance from the segment.
      const double dx = t[0] - s[0], dy = t[1] - s[1], l2 = dx * dx + dy * dy;
      const double w = l2 > 0.0 ? std::clamp(((q[0] - s[0]) * dx + (q[1] - s[1]) * dy) / l2, 0.0, 1.0) : 0.0;
      if (std::hypot(q[0] - s[0] - w * dx, q[1] - s[1] - w * dy) <= tol) return true;
      if ((s[1] > q[1]) != (t[1] > q[1]) && q[0] < s[0] + (q[1] - s[1]) * dx / dy) inside = !inside;
    }
  }
  return inside;
}

struct Foot {
  P3 p;
  double u, v, distance;
};

// The faces an element is projected onto.
std::vector<int32_t> faces_of_element(int32_t n) {
  if (type_of(n) == kFace) return {n};
  if (type_of(n) == kSkin || type_of(n) == kVolume) return sons_with(n, kFaceLink);
  return {};
}

}  // namespace

int32_t propts(const double* point, const int32_t* element, const int32_t* limit, const int32_t*, const int32_t*,
               const int32_t*, int32_t* count, int32_t* depth, double* points, int32_t* first, int32_t* second,
               double* u, double* v, int32_t* error) {
  *error = 0;
  *count = 0;
  const std::vector<int32_t> faces = faces_of_element(*element);
  if (faces.empty()) return kov::fail(error, kNoElement, 1, "PROPTS  ");
  const bool planar = std::all_of(faces.begin(), faces.end(), [](int32_t f) {
    PlaneFrame pf;
    return plane_frame(support_of(f), &pf);
  });
  const int32_t most = std::max(*limit, 0);
  if (!planar) {
    // {count, depth, first and second integers of each point}, {points,
    // then u and v of each}.
    Answer a;
    if (!next_answer("propts", &a)) return kov::fail(error, kNotServed, 2, "PROPTS  ");
    const int32_t n = std::min(a.integers.empty() ? 0 : a.integers[0], most);
    if (a.status != 0 || n < 0 || a.integers.size() < 2 + 2u * n || a.reals.size() < 5u * n) {
      *error = a.status != 0 ? a.status : kNotServed;
      return 1;
    }
    *depth = a.integers[1];
    for (int32_t k = 0; k < n; ++k) {
      for (int d = 0; d < 3; ++d) points[3 * k + d] = a.reals[3 * k + d];
      first[k] = a.integers[2 + 2 * k], second[k] = a.integers[3 + 2 * k];
      u[k] = a.reals[3 * n + 2 * k], v[k] = a.reals[3 * n + 2 * k + 1];
    }
    *count = n;
    return 0;
  }
  const P3 p{point[0], point[1], point[2]};
  std::vector<Foot> feet;
  for (int32_t f : faces) {
    PlaneFrame pf;
    plane_frame(support_of(f), &pf);
    const double h = dot(sub(p, pf.o), pf.n);
    const P3 foot = sub(p, mul(h, pf.n));
    bool sound = true;
    if (!on_face(f, pf, foot, &sound)) {
      if (!sound) return kov::fail(error, kRefused, 3, "PROPTS  ");
      continue;
    }
    const auto uv = plane_uv(pf, foot);
    feet.push_back({foot, uv[0], uv[1], std::fabs(h)});
  }
  // The nearest first.
  std::stable_sort(feet.begin(), feet.end(), [](const Foot& x, const Foot& y) { return x.distance < y.distance; });
  const int32_t n = std::min<int32_t>(static_cast<int32_t>(feet.size()), most);
  for (int32_t k = 0; k < n; ++k) {
    for (int d = 0; d < 3; ++d) points[3 * k + d] = feet[k].p[d];
    first[k] = second[k] = 1;
    u[k] = feet[k].u, v[k] = feet[k].v;
  }
  *count = n;
  *depth = 0;
  return 0;
}

int32_t gsoiof(const int32_t*, const int32_t*, const int32_t*, const double* u, const double* v, const int32_t* face,
               int32_t* position, int32_t* status) {
  *status = 0;
  *position = 1;
  const int32_t f = *face;
  if (type_of(f) != kFace) return kov::fail(status, kNoElement, 1, "GSOIOF  ");
  PlaneFrame pf;
  if (!plane_frame(support_of(f), &pf)) {
    // {position}
    Answer a;
    if (!next_answer("gsoiof", &a)) return kov::fail(status, kNotServed, 2, "GSOIOF  ");
    *position = a.integers.empty() ? 1 : a.integers[0];
    *status = a.status;
    return a.status != 0 ? 1 : 0;
  }
  const P3 at = add(pf.o, add(mul(*u, pf.a), mul(*v, pf.b)));
  bool sound = true;
  const bool on = on_face(f, pf, at, &sound);
  if (!sound) return kov::fail(status, kRefused, 3, "GSOIOF  ");
  // Below 1 on the face, 2 off it.
  *position = on ? 0 : 2;
  return 0;
}
