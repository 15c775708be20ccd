// What the shell's offset geometry asks of the topology library: the
// offset of a support (planes, cylinders, cones and spheres by the
// geometry stand-in, other surfaces scripted), the angle between the two
// faces along an edge, the work surfaces of the offset groups with their
// parameter boxes, and the natural-boundary and box-moving services
// (scripted).
#include <algorithm>
#include <cmath>
#include <vector>
#include <cstring>
#include <map>

#include "kov/fail.h"
#include "kov/kovcurves.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovgeometry_offsets.h"
#include "kovlxsystem.h"
#include "kovmaths_tables.h"
#include "kovtopology.h"
#include "kovtopology_shell.h"
#include "topo_internal.h"
#include "toposcript.h"

using namespace kov::topo;

namespace {

constexpr int32_t kBoxBytes = 40;

// Work surfaces made by isgwuv: a surface identifier and its box.
struct WorkSurface {
  int32_t surface = 0;
  unsigned char box[kBoxBytes] = {};
};
std::map<int32_t, WorkSurface>& work_surfaces() {
  static std::map<int32_t, WorkSurface> w;
  return w;
}
constexpr int32_t kFirstWorkSurface = 700000001;

// The whole parameter box of a surface element: patches 1 to nu and 1 to
// nv (a plane one patch), parameters 0 to 1.
bool whole_box(int32_t surface, unsigned char* box) {
  const int32_t n = number_of_id(surface);
  int32_t type = 0, subtype = 0;
  if (n == 0) return false;
  lectyp(&n, &type, &subtype);
  int16_t nu = 1, nv = 1;
  if (type == 5) {
    int32_t address = 0, length = 0;
    const int32_t two = 2;
    if (adres1(&n, &two, &address, &length) != 0 || length < 1) return false;
    std::memcpy(&nu, kov::shw::record(address), 2);
    std::memcpy(&nv, reinterpret_cast<const unsigned char*>(kov::shw::record(address)) + 2, 2);
  } else if (type != 4) {
    return false;
  }
  const int16_t patches[4] = {1, nu, 1, nv};
  const double params[4] = {0.0, 1.0, 0.0, 1.0};
  std::memset(box, 0, kBoxBytes);
  std::memcpy(box, patches, sizeof patches);
  std::memcpy(box + 8, params, sizeof params);
  return true;
}

// The faces of the model that use an edge element (true when one or two).
bool faces_of(int32_t edge, int32_t faces[2], int* count) {
  *count = 0;
  const kov::cdb::Element* e = look_element(edge);
  if (e == nullptr) return false;
  for (int32_t f : e->fathers) {
    if (type_of(f) != kFace || (*count >= 1 && faces[0] == f) || (*count >= 2 && faces[1] == f)) continue;
    if (*count < 2) faces[*count] = f;
    ++*count;
  }
  return *count == 1 || *count == 2;
}

template <typename T = int32_t>
T rec(int32_t kind, int32_t k, int32_t at);
int32_t plane_of_face(int32_t f);
int32_t support_of_face(int32_t f);

int32_t scripted_answer(const char* routine, const char* tag, int32_t* status, Answer* a) {
  *status = 0;
  if (!next_answer(routine, a)) return kov::fail(status, kNotServed, 1, tag);
  return 0;
}

}  // namespace

int32_t prsoff(const int32_t* support, const double* request, int32_t* offset, int32_t* status) {
  *status = 0;
  *offset = 0;
  const char* tag = "PRSOFF  ";
  const int32_t n = number_of_id(*support);
  if (n == 0) return kov::fail(status, kNoElement, 1, tag);
  if (kov::geo::offset_served(n)) {
    // The offset by d moves the support by d the way its faces of
    // orientation +1 look: along its own normal, a plane's or a cylinder's,
    // cone's or sphere's (which looks at its axis or centre).
    const double d = request[0];
    int32_t made = 0;
    if (kov::geo::offset_surface(n, d, &made, status) != 0) return kov::fail(status, *status, 2, tag);
    // The parametrisation is kept: no mapping is written (the mapping
    // area stays as the caller left it).
    *offset = id_of(made);
    return 0;
  }
  Answer a;
  if (scripted_answer("prsoff", tag, status, &a) != 0) return 1;
  if (!answer_fills(a, 1, 0, tag, status)) return 1;
  if (!a.integers.empty()) *offset = a.integers[0];
  // The answer's reals, at most 12, are the mapping of the support onto
  // its offset: written where byte 76 of the request names (a word of
  // `data`) when the request asks for it (byte 72).
  if (a.result == 0 && a.status == 0 && kov::load<int32_t>(request, 72) == 1) {
    const int32_t at = kov::load<int32_t>(request, 76);
    for (std::size_t k = 0; k < a.reals.size() && k < 12; ++k) data[at + static_cast<int32_t>(k)] = a.reals[k];
  }
  *status = a.status;
  return a.result;
}

int32_t woimar(const double*, const double*, const double*, const double*, int32_t* descriptor, void* base, double*,
               int32_t* status) {
  *status = 0;
  const char* tag = "WOIMAR  ";
  Answer a;
  if (scripted_answer("woimar", tag, status, &a) != 0) return 1;
  if (!answer_fills(a, 0, 1, tag, status)) return 1;
  if (a.result != 0 || a.status != 0) {
    *status = a.status;
    return a.result;
  }
  // The image in a new table of reals on the caller's base.
  const int32_t n = static_cast<int32_t>(a.reals.size()), zero = 0;
  descriptor[0] = descriptor[1] = descriptor[2] = descriptor[3] = 0;
  descriptor[4] = 3;
  if (sorall(base, descriptor, &n, &zero, status) != 0) return kov::fail(status, 36, 2, tag);
  double* out = static_cast<double*>(base) + descriptor[1];
  std::copy(a.reals.begin(), a.reals.end(), out);
  descriptor[3] = n;
  return 0;
}

int32_t ytpipa(const double*, const double*, const int32_t*, const int32_t*, double* global, int32_t* status) {
  *status = 0;
  const char* tag = "YTPIPA  ";
  Answer a;
  if (scripted_answer("ytpipa", tag, status, &a) != 0) return 1;
  if (!answer_fills(a, 0, 2, tag, status)) return 1;
  if (a.result == 0 && a.status == 0) global[0] = a.reals[0], global[1] = a.reals[1];
  *status = a.status;
  return a.result;
}

int32_t shlmvi(const int32_t* e1, const int32_t* e2, const double* distance, const int32_t* sign1, const int32_t* sign2,
               const double*, double* angle, int32_t* code, int32_t* status) {
  *status = 0;
  *angle = 0.0;
  *code = 0;
  const char* tag = "SHLMVI  ";
  // Both uses of one edge between faces on planes, cylinders or cones: the
  // angle between the faces' outward normals (each taken with its sign) at
  // the middle of the edge. Offsets of these supports keep their normals
  // along the edge, so the angle is the same at every distance; the
  // offsets continue each other only when the faces do.
  const int32_t a = number_of_id(*e1), b = number_of_id(*e2);
  (void)distance;
  P3 n[2];
  bool served = false;
  if (a != 0 && a == b) {
    std::vector<P3> points;
    P3 p{};
    const bool placed = samples(a, &points) && !points.empty();
    if (placed) p = points[points.size() / 2];
    // A plane needs no point of the edge; a curved support does.
    auto outward = [&](int32_t surface, int32_t orientation, P3* normal) {
      P3 unused{};
      return (placed || plane_normal(surface, &unused)) && outward_normal_at(surface, orientation, p, normal);
    };
    int32_t faces[2] = {};
    int count = 0;
    // A seam: the one face uses the edge twice.
    const bool two = faces_of(a, faces, &count) && (count == 2 || (count == 1 && (faces[1] = faces[0]) != 0));
    served = two;
    for (int k = 0; served && k < 2; ++k) {
      FaceRecord rec;
      std::vector<int32_t> edges;
      served = read_face(faces[k], &rec, &edges) && outward(support_of(faces[k]), rec.orientation, &n[k]);
    }
    // The same from the journal's records when the edge element has more
    // than two faces in the model (an earlier result uses it too): the
    // first edge record of the element and its partner, their faces'
    // supports and orientations.
    if (!served) {
      int32_t k = 0;
      for (int32_t r = 1; r <= table_count(block::kEdge) && k == 0; ++r)
        if (rec(block::kEdge, r, edge_at::kOldId) == *e1 || rec(block::kEdge, r, edge_at::kId) == *e1) k = r;
      const int32_t q = k != 0 ? rec(block::kEdge, k, edge_at::kPartner) : 0;
      served = k != 0 && q >= 1 && q <= table_count(block::kEdge);
      const int32_t uses[2] = {k, q};
      for (int j = 0; served && j < 2; ++j) {
        const int32_t f = rec(block::kEdge, uses[j], edge_at::kFace);
        const int32_t surface = f >= 1 && f <= table_count(block::kFace) ? support_of_face(f) : 0;
        served = surface != 0 && outward(surface, rec<int16_t>(block::kFace, f, face_at::kOrientation), &n[j]);
      }
    }
  }
  if (served) {
    const double c = dot(mul(*sign1 < 0 ? -1.0 : 1.0, n[0]), mul(*sign2 < 0 ? -1.0 : 1.0, n[1]));
    const double l = norm(n[0]) * norm(n[1]);
    if (!(l > 0)) return kov::fail(status, kRefused, 2, tag);
    *angle = std::acos(std::fmax(-1.0, std::fmin(1.0, c / l)));
    *code = *angle <= 1e-9 ? 0 : 1;
    return 0;
  }
  Answer ans;
  if (scripted_answer("shlmvi", tag, status, &ans) != 0) return 1;
  if (!answer_fills(ans, 1, 1, tag, status)) return 1;
  *code = ans.integers[0];
  *angle = ans.reals[0];
  *status = ans.status;
  return ans.result;
}

int32_t wxplar(const double*, const double*, const double*, const int32_t* capacity, int32_t* count, double* meetings,
               int32_t* status) {
  *status = 0;
  *count = 0;
  const char* tag = "WXPLAR  ";
  Answer a;
  if (scripted_answer("wxplar", tag, status, &a) != 0) return 1;
  if (a.result != 0 || a.status != 0) {
    *status = a.status;
    return a.result;
  }
  const std::size_t n =
      a.integers.empty() ? 0 : 4 * static_cast<std::size_t>(std::max(0, std::min(a.integers[0], *capacity)));
  if (!answer_fills(a, 1, n, tag, status)) return 1;
  *count = a.integers[0];
  std::copy(a.reals.begin(), a.reals.begin() + static_cast<std::ptrdiff_t>(n), meetings);
  return 0;
}

int32_t isgwla(const int32_t*, const double*, int32_t* answer, int32_t* status) {
  *status = 0;
  *answer = 0;
  const char* tag = "ISGWLA  ";
  Answer a;
  if (scripted_answer("isgwla", tag, status, &a) != 0) return 1;
  if (a.result != 0 || a.status != 0) {
    *status = a.status;
    return a.result;
  }
  if (!answer_fills(a, 1, 0, tag, status)) return 1;
  *answer = a.integers[0];
  return 0;
}

int32_t isgluv(const int32_t* work, void* box, int32_t* status) {
  *status = 0;
  const auto it = work_surfaces().find(*work);
  if (it != work_surfaces().end()) {
    std::memcpy(box, it->second.box, kBoxBytes);
    return 0;
  }
  // A support used as its own work surface: its whole box.
  if (!whole_box(*work, static_cast<unsigned char*>(box))) return kov::fail(status, kNoElement, 1, "ISGLUV  ");
  return 0;
}

int32_t isgwuv(const void* box, const int32_t* surface, int32_t* work, int32_t* status) {
  *status = 0;
  *work = 0;
  if (number_of_id(*surface) == 0) return kov::fail(status, kNoElement, 1, "ISGWUV  ");
  int32_t handle = kFirstWorkSurface + static_cast<int32_t>(work_surfaces().size());
  while (work_surfaces().count(handle) != 0) ++handle;
  WorkSurface w;
  w.surface = *surface;
  std::memcpy(w.box, box, kBoxBytes);
  work_surfaces()[handle] = w;
  *work = handle;
  return 0;
}

int32_t isgwrv(const int32_t*, const int32_t* work, const void* box, int32_t* status) {
  *status = 0;
  auto it = work_surfaces().find(*work);
  if (it == work_surfaces().end()) {
    // A support used as its own work surface takes the box as a new one.
    if (number_of_id(*work) == 0) return kov::fail(status, kNoElement, 1, "ISGWRV  ");
    WorkSurface w;
    w.surface = *work;
    std::memcpy(w.box, box, kBoxBytes);
    work_surfaces()[*work] = w;
    return 0;
  }
  std::memcpy(it->second.box, box, kBoxBytes);
  return 0;
}

int32_t ypuvsa(const void* box, const int32_t* support, const double* tolerance, int32_t* flags, int32_t* extra,
               int32_t* status) {
  Answer a;
  *extra = 0;
  for (int k = 0; k < 4; ++k) flags[k] = 0;
  if (revolved_natural(box, *support, *tolerance, flags)) {
    *status = 0;
    return 0;
  }
  if (scripted_answer("ypuvsa", "YPUVSA  ", status, &a) != 0) return 1;
  if (!answer_fills(a, 4, 0, "YPUVSA  ", status)) return 1;
  for (int k = 0; k < 4; ++k) flags[k] = a.integers[static_cast<std::size_t>(k)];
  *status = a.status;
  return a.result;
}

int32_t womjpx(const int32_t* support, const double*, const double*, const double*, const int32_t* on,
               const double* amounts, void* box, int32_t* status) {
  // On an exact cylinder or cone a length is a move along or about the
  // axis.
  if (revolved_move_box(*support, on, amounts, box)) {
    *status = 0;
    return 0;
  }
  // How lengths become parameter moves on another curved support: the
  // host's.
  Answer a;
  if (scripted_answer("womjpx", "WOMJPX  ", status, &a) != 0) return 1;
  if (!a.reals.empty() && a.reals.size() >= 4) std::memcpy(static_cast<unsigned char*>(box) + 8, a.reals.data(), 32);
  *status = a.status;
  return a.result;
}

int32_t isgexf(const int32_t* surface, const int32_t* flags, const double* amounts, const int32_t*, const void* box,
               int32_t* canonical, const int32_t*, int32_t* extended, void* moved, int32_t* further, int32_t* status) {
  *canonical = *extended = *further = 0;
  // An exact cylinder or cone is prolonged along its generators by this
  // library; a queued answer comes first.
  if (!has_answer("isgexf") && revolved_extend(*surface, flags, amounts, box, extended, moved)) {
    *status = 0;
    return 0;
  }
  // Extending another offset surface beyond its box is the host's.
  Answer a;
  if (scripted_answer("isgexf", "ISGEXF  ", status, &a) != 0) return 1;
  if (!answer_fills(a, 1, 0, "ISGEXF  ", status)) return 1;
  *extended = a.integers[0];
  if (a.reals.size() >= 5) std::memcpy(moved, a.reals.data(), 40);
  *status = a.status;
  return a.result;
}

int32_t comare(const int32_t*, const int32_t*, const int32_t*, const int32_t*, const double*, int32_t* answer,
               int32_t* code, int32_t* status) {
  // Comparing two curves on two surfaces is the host's.
  *answer = *code = 0;
  Answer a;
  if (scripted_answer("comare", "COMARE  ", status, &a) != 0) return 1;
  if (!answer_fills(a, 2, 0, "COMARE  ", status)) return 1;
  *answer = a.integers[0], *code = a.integers[1];
  *status = a.status;
  return a.result;
}

int32_t isgjzb(const int32_t*, const int32_t*, const int32_t*, int32_t* curve, int32_t* a, int32_t* b, int32_t* status) {
  // The work curve of an edge element: the host's.
  *curve = *a = *b = 0;
  Answer ans;
  if (scripted_answer("isgjzb", "ISGJZB  ", status, &ans) != 0) return 1;
  if (!answer_fills(ans, 1, 0, "ISGJZB  ", status)) return 1;
  *curve = ans.integers[0];
  *status = ans.status;
  return ans.result;
}

int32_t shleab(const int32_t*, const int32_t*, const int32_t*, int32_t* extended, int32_t* status) {
  // A work curve extended at its marked ends: the host's.
  *extended = 0;
  Answer ans;
  if (scripted_answer("shleab", "SHLEAB  ", status, &ans) != 0) return 1;
  if (!answer_fills(ans, 1, 0, "SHLEAB  ", status)) return 1;
  *extended = ans.integers[0];
  *status = ans.status;
  return ans.result;
}

namespace {

// Two unit axes of a plane of unit normal n (the first in the plane of n
// and the coordinate axis least aligned with it).
void plane_axes(const P3& n, P3* a, P3* b) {
  const int k = std::fabs(n[0]) <= std::fabs(n[1]) && std::fabs(n[0]) <= std::fabs(n[2]) ? 0
                : std::fabs(n[1]) <= std::fabs(n[2])                                  ? 1
                                                                                      : 2;
  P3 e{0.0, 0.0, 0.0};
  e[static_cast<std::size_t>(k)] = 1.0;
  *a = sub(e, mul(dot(e, n), n));
  *a = mul(1.0 / norm(*a), *a);
  *b = cross(n, *a);
}

}  // namespace

namespace kov::topo {

bool point_on_curve(int32_t point_id, int32_t curve_id, int32_t* arc, double* t) {
  const int32_t curve = number_of_id(curve_id), point = number_of_id(point_id);
  int32_t support = curve != 0 ? support_of(curve) : 0;
  P3 p{};
  const int32_t arcs_kind = 2, range_kind = 3;
  int32_t address = 0, length = 0, range = 0, range_length = 0;
  if (support == 0 || point == 0 || !point_of(point, &p) || adres1(&curve, &arcs_kind, &address, &length) != 0 ||
      adres1(&curve, &range_kind, &range, &range_length) != 0 || range_length < 3)
    return false;
  const auto ar = kov::load<kov::curves::ArcRange>(kov::shw::record(range), 0);
  if (ar.a < 1 || ar.b < ar.a) return false;
  // The distance from the point to the curve's point at (arc, t), through
  // the support's evaluation; a negative answer when it does not answer.
  auto distance = [&](int32_t a, double u) {
    double uv[2], q[3];
    int32_t patch[2], st = 0;
    const int32_t one = 1;
    if (uvare(&address, &u, &a, &uv[0], &uv[1], &patch[0], &patch[1]) != 0 ||
        ypreva(&support, patch, &one, uv, &one, q, &st) != 0 || st != 0)
      return -1.0;
    return norm(sub({q[0], q[1], q[2]}, p));
  };
  // Each arc sampled, the nearest sample narrowed down by thirds.
  double best = HUGE_VAL;
  constexpr int kSamples = 32;
  for (int32_t a = ar.a; a <= ar.b; ++a) {
    const double t0 = a == ar.a ? ar.t0 : 0.0, t1 = a == ar.b ? ar.t1 : 1.0;
    int nearest = -1;
    double d = HUGE_VAL;
    for (int k = 0; k <= kSamples; ++k) {
      const double e = distance(a, t0 + (t1 - t0) * k / kSamples);
      if (e < 0.0) return false;
      if (e < d) d = e, nearest = k;
    }
    double lo = t0 + (t1 - t0) * std::max(0, nearest - 1) / kSamples;
    double hi = t0 + (t1 - t0) * std::min(kSamples, nearest + 1) / kSamples;
    for (int k = 0; k < 60; ++k) {
      const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
      if (distance(a, m1) <= distance(a, m2)) hi = m2;
      else lo = m1;
    }
    const double u = 0.5 * (lo + hi), e = distance(a, u);
    if (e >= 0.0 && e < best) best = e, *arc = a, *t = u;
  }
  return best <= 10 * tolerance();
}

bool point_on_plane(int32_t plane_id, int32_t point_id, P3* point, P3* normal, double uv[2]) {
  const int32_t plane = number_of_id(plane_id), point_n = number_of_id(point_id);
  P3 n{}, p{};
  double c = 0.0;
  if (plane == 0 || point_n == 0 || !plane_equation(plane, &n, &c) || !point_of(point_n, &p)) return false;
  // The point dropped onto the plane, and its coordinates along the axes.
  *point = sub(p, mul(dot(n, p) - c, n));
  *normal = n;
  P3 a{}, b{};
  plane_axes(n, &a, &b);
  uv[0] = dot(*point, a), uv[1] = dot(*point, b);
  return true;
}

}  // namespace kov::topo

int32_t wodstr(const int32_t*, const int32_t*, int32_t* offset, int32_t* status) {
  // The offset of a curved support built with a vertex solution: the host's.
  *offset = 0;
  Answer ans;
  if (scripted_answer("wodstr", "WODSTR  ", status, &ans) != 0) return 1;
  if (!answer_fills(ans, 1, 0, "WODSTR  ", status)) return 1;
  *offset = ans.integers[0];
  *status = ans.status;
  return ans.result;
}

int32_t tptavi(const int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*,
               const double*, int32_t* answer, int32_t* failure, int32_t* status) {
  // How two offset faces meet along a smooth edge: the host's.
  *answer = *failure = 0;
  Answer ans;
  if (scripted_answer("tptavi", "TPTAVI  ", status, &ans) != 0) return 1;
  if (!answer_fills(ans, 2, 0, "TPTAVI  ", status)) return 1;
  *answer = ans.integers[0], *failure = ans.integers[1];
  *status = ans.status;
  return ans.result;
}

int32_t isgmdz(const int32_t* curve, const int32_t*, const int32_t*, const int32_t*, int32_t* table, int32_t* status) {
  *status = 0;
  const char* tag = "ISGMDZ  ";
  // The work curve of an edge is its curve element: new data that is the
  // element's own record keeps it; other data would be a new geometry,
  // which is not served. The table is taken over either way.
  // A work curve that is the curve of one use of an edge in its face's
  // support (the other side of a seam, the edge's arcs walked the use's
  // way, or the edge on the other face's support) stands for the edge: new
  // data that is the edge's own curve (its records 2 and 3 on its support)
  // leaves the edge as it is, and keeps the work curve too.
  auto same_as = [&](int32_t n) {
    int32_t address = 0, length = 0, range = 0, third = 0, support = 0, kind = 0;
    bool same = n != 0 && adrare(&n, &length, &address, &range, &third, &support, &kind) == 1 && length == table[3];
    for (int32_t k = 0; same && k < length; ++k)
      same = kov::load<double>(data, 8u * static_cast<std::size_t>(table[1] + k)) == kov::shw::record(address)[k];
    return same;
  };
  const int32_t n = number_of_id(*curve), edge = n != 0 ? edge_of_use(n) : 0;
  const bool same = same_as(n) || (edge != n && same_as(edge));
  if (table[0] != 0) detes(&table[0]);
  table[0] = table[1] = table[2] = table[3] = 0;
  if (!same) return kov::fail(status, kNotServed, 1, tag);
  return 0;
}

int32_t isgrex(const int32_t* point, const int32_t* curve, int32_t* patch, double* parameter, int32_t* status) {
  // A vertex's point placed on a plane: its patches (1, 1) and its two
  // coordinates in the plane.
  {
    P3 p{}, n{};
    double uv[2] = {};
    if (point_on_plane(*curve, *point, &p, &n, uv)) {
      *status = 0;
      patch[0] = patch[1] = 1;
      parameter[0] = uv[0], parameter[1] = uv[1];
      return 0;
    }
  }
  // On an exact cylinder or cone: its patches and fractions there.
  if (revolved_place(*curve, *point, patch, parameter)) {
    *status = 0;
    return 0;
  }
  // A vertex's point placed on a work curve in the parameters of its
  // support (a curve this library keeps): the arc and the parameter where
  // the curve passes through the point. A queued answer comes first.
  *patch = 0, *parameter = 0.0;
  if (!has_answer("isgrex") && point_on_curve(*point, *curve, patch, parameter)) {
    *status = 0;
    return 0;
  }
  // On another curve: the host's.
  Answer ans;
  if (scripted_answer("isgrex", "ISGREX  ", status, &ans) != 0) return 1;
  if (!answer_fills(ans, 1, 1, "ISGREX  ", status)) return 1;
  *patch = ans.integers[0], *parameter = ans.reals[0];
  *status = ans.status;
  return ans.result;
}

int32_t woleea(const int32_t* edge, const double* own, const double* other, const int32_t*, const double*, const void* box,
               double* amounts, int32_t* status) {
  // A circle edge between an exact cylinder or cone and a plane across its
  // axis: the amount that brings the offset side to the offset plane.
  if (revolved_across(*edge, *own, *other, box, amounts)) {
    *status = 0;
    return 0;
  }
  // The four side amounts that make another curved offset cross its
  // neighbour: the host's.
  Answer ans;
  if (scripted_answer("woleea", "WOLEEA  ", status, &ans) != 0) return 1;
  if (!answer_fills(ans, 0, 4, "WOLEEA  ", status)) return 1;
  for (int k = 0; k < 4; ++k) amounts[k] = ans.reals[static_cast<std::size_t>(k)];
  *status = ans.status;
  return ans.result;
}

int32_t wolexb(const int32_t*, const int32_t*, const int32_t*, const int32_t*, const void*, double* amounts,
               int32_t* status) {
  // The amounts across a side whose neighbouring face is missing: the host's.
  Answer ans;
  if (scripted_answer("wolexb", "WOLEXB  ", status, &ans) != 0) return 1;
  if (!answer_fills(ans, 0, 4, "WOLEXB  ", status)) return 1;
  for (int k = 0; k < 4; ++k) amounts[k] = ans.reals[static_cast<std::size_t>(k)];
  *status = ans.status;
  return ans.result;
}

int32_t wovexa(const double* directions, const double*, const double*, const double* thickness, double* offsets,
               int32_t* status) {
  *status = 0;
  for (int k = 0; k < 9; ++k) offsets[k] = 0.0;
  // The vertex moved by each thickness along its direction: the point x
  // with D_k . x = t_k, and for each direction the move within its offset,
  // x - t_k D_k.
  const P3 d1{directions[0], directions[1], directions[2]}, d2{directions[3], directions[4], directions[5]},
      d3{directions[6], directions[7], directions[8]};
  const P3 c23 = cross(d2, d3), c31 = cross(d3, d1), c12 = cross(d1, d2);
  const double det = dot(d1, c23);
  if (!(std::fabs(det) > 1e-9 * norm(d1) * norm(d2) * norm(d3))) return kov::fail(status, kRefused, 1, "WOVEXA  ");
  const P3 x = mul(1.0 / det, add(add(mul(thickness[0], c23), mul(thickness[1], c31)), mul(thickness[2], c12)));
  const P3* d[3] = {&d1, &d2, &d3};
  for (int k = 0; k < 3; ++k) {
    const P3 v = sub(x, mul(thickness[k], *d[k]));
    for (int j = 0; j < 3; ++j) offsets[3 * k + j] = v[static_cast<std::size_t>(j)];
  }
  return 0;
}

int32_t wolexs(const int32_t* support, const void* box, const double* point, const double*, const double* offset,
               double* amounts, int32_t* status) {
  // On an exact cylinder or cone: the point (its three words from the
  // first one's address) moved by the offset vector, the box brought to it.
  if (revolved_reach(*support, box, point, offset, amounts)) {
    *status = 0;
    return 0;
  }
  // The amounts that make another curved offset reach a moved vertex: the
  // host's.
  Answer ans;
  if (scripted_answer("wolexs", "WOLEXS  ", status, &ans) != 0) return 1;
  if (!answer_fills(ans, 0, 4, "WOLEXS  ", status)) return 1;
  for (int k = 0; k < 4; ++k) amounts[k] = ans.reals[static_cast<std::size_t>(k)];
  *status = ans.status;
  return ans.result;
}

int32_t woxbsk(const int32_t*, const int32_t*, const int32_t*, const double*, double* vector, int32_t* status) {
  // The direction along a face without offset at a vertex: the host's.
  for (int k = 0; k < 3; ++k) vector[k] = 0.0;
  Answer ans;
  if (scripted_answer("woxbsk", "WOXBSK  ", status, &ans) != 0) return 1;
  if (!answer_fills(ans, 0, 3, "WOXBSK  ", status)) return 1;
  for (int k = 0; k < 3; ++k) vector[k] = ans.reals[static_cast<std::size_t>(k)];
  *status = ans.status;
  return ans.result;
}

// ---- the geometry phase of a new volume record (istgea, istged, istges)
namespace {

template <typename T>
T rec(int32_t kind, int32_t k, int32_t at) {
  return kov::load<T>(record_bytes(kind, k), static_cast<std::size_t>(at));
}
template <typename T = int32_t>
void set_rec(int32_t kind, int32_t k, int32_t at, T v) {
  kov::store<T>(record_bytes(kind, k), static_cast<std::size_t>(at), v);
}
namespace blk = kov::topo::block;

std::vector<int32_t>& open_phases() {
  static std::vector<int32_t> v;
  return v;
}

// The plane (element number) of a face record: the support record of its
// first edge; 0 when it has none or it is no plane.
int32_t plane_of_face(int32_t f) {
  const int32_t n = support_of_face(f);
  P3 normal{};
  return n != 0 && plane_normal(n, &normal) ? n : 0;
}

// The surface of a journal face: the support record of its first loop's
// first edge (0 when there is none).
int32_t support_of_face(int32_t f) {
  const int32_t l = rec(blk::kFace, f, face_at::kLoop);
  if (l < 1 || l > table_count(blk::kLoop)) return 0;
  const int32_t e = rec(blk::kLoop, l, loop_at::kEdge);
  if (e < 1 || e > table_count(blk::kEdge)) return 0;
  const int32_t s = rec(blk::kEdge, e, edge_at::kSupport);
  if (s < 1 || s > table_count(blk::kSupport)) return 0;
  return number_of_id(rec(blk::kSupport, s, support_at::kId));
}

}  // namespace

int32_t istgea(const int32_t* v, int32_t* status) {
  *status = 0;
  if (!journal_is_open() || *v < 1 || *v > table_count(blk::kVolume)) return kov::fail(status, kNoElement, 1, "ISTGEA  ");
  open_phases().push_back(*v);
  return 0;
}

int32_t istged(const int32_t* v, int32_t* status) {
  *status = 0;
  auto& p = open_phases();
  p.erase(std::remove(p.begin(), p.end(), *v), p.end());
  return 0;
}

int32_t istges(const int32_t* v, int32_t* status) {
  *status = 0;
  const char* tag = "ISTGES  ";
  auto& phases = open_phases();
  if (std::find(phases.begin(), phases.end(), *v) == phases.end()) return kov::fail(status, kNoElement, 1, tag);
  istged(v, status);
  // The faces of the volume record, their edges and their planes.
  const int32_t nf = table_count(blk::kFace), ne = table_count(blk::kEdge), nv = table_count(blk::kVertex);
  std::vector<int32_t> faces, edges;
  for (int32_t s = rec(blk::kVolume, *v, volume_at::kShell), gs = 0; s > 0 && s <= table_count(blk::kShell) && ++gs <= 88;
       s = rec(blk::kShell, s, shell_at::kNext))
    for (int32_t f = rec(blk::kShell, s, shell_at::kFace), g = 0; f > 0 && f <= nf && ++g <= nf; f = rec(blk::kFace, f, face_at::kNext))
      faces.push_back(f);
  for (int32_t f : faces) {
    const int32_t plane = plane_of_face(f);
    // Faces on other curved supports: their offsets meet along curves this
    // library does not compute.
    const bool curved = plane == 0 && on_revolved_face(f);
    if (plane == 0 && !curved) return kov::fail(status, kNotServed, 2, tag);
    if (rec(blk::kFace, f, face_at::kSurface) == 0)
      set_rec(blk::kFace, f, face_at::kSurface, id_of(curved ? support_of_face(f) : plane));
    for (int32_t l = rec(blk::kFace, f, face_at::kLoop), gl = 0; l > 0 && l <= table_count(blk::kLoop) && ++gl <= table_count(blk::kLoop);
         l = rec(blk::kLoop, l, loop_at::kNext)) {
      const int32_t first = rec(blk::kLoop, l, loop_at::kEdge);
      for (int32_t e = first, g = 0; e >= 1 && e <= ne && ++g <= ne;) {
        edges.push_back(e);
        e = rec(blk::kEdge, e, edge_at::kNext);
        if (e == first) break;
      }
    }
  }
  // A vertex without point: where the planes of the faces around it meet.
  for (int32_t e : edges)
    for (int32_t at : {edge_at::kStart, edge_at::kEnd}) {
      const int32_t start = rec(blk::kEdge, e, at);
      if (start < 1 || start > nv || rec(blk::kVertex, start, vertex_at::kPoint) > 0) continue;
      std::vector<int32_t> ring;
      std::vector<std::pair<P3, double>> planes;
      for (int32_t w = start, g = 0; w >= 1 && w <= nv && ++g <= nv;) {
        ring.push_back(w);
        const int32_t we = rec(blk::kVertex, w, vertex_at::kEdge);
        const int32_t f = we >= 1 && we <= ne ? rec(blk::kEdge, we, edge_at::kFace) : 0;
        P3 n{};
        double c = 0;
        if (f >= 1 && f <= nf) {
          const int32_t plane = plane_of_face(f);
          if (plane != 0 && plane_equation(plane, &n, &c)) planes.push_back({n, c});
        }
        w = rec(blk::kVertex, w, vertex_at::kRing);
        if (w == start) break;
      }
      // Three planes of independent normals (the first such triple).
      bool solved = false;
      P3 point{};
      for (std::size_t a = 0; a < planes.size() && !solved; ++a)
        for (std::size_t b = a + 1; b < planes.size() && !solved; ++b)
          for (std::size_t d = b + 1; d < planes.size() && !solved; ++d) {
            const P3 &n1 = planes[a].first, &n2 = planes[b].first, &n3 = planes[d].first;
            const P3 c23 = cross(n2, n3), c31 = cross(n3, n1), c12 = cross(n1, n2);
            const double det = dot(n1, c23);
            if (std::fabs(det) <= 1e-9 * norm(n1) * norm(n2) * norm(n3)) continue;
            // n . x = c for each plane.
            point = mul(1.0 / det, add(add(mul(planes[a].second, c23), mul(planes[b].second, c31)), mul(planes[d].second, c12)));
            solved = true;
          }
      // Where a plane across the axis of a cylinder's or cone's side meets it.
      if (!solved) solved = revolved_vertex(ring, &point);
      if (!solved) return kov::fail(status, kRefused, 3, tag);
      const int32_t ws = 0;
      int32_t pt = 0, st = 0;
      const double xyz[3] = {point[0], point[1], point[2]};
      if (defpt(&ws, xyz, &pt, &st) != 0) return kov::fail(status, kNoRoom, 4, tag);
      for (int32_t w : ring) set_rec(blk::kVertex, w, vertex_at::kPoint, id_of(pt));
    }
  // An edge without curve: the line between its vertices' points, shared
  // with its partner. An edge of a face on a cylinder's or cone's side is
  // drawn again between its points: the circle where the side meets a
  // plane across its axis, or the line along the side; the uses lose
  // their elements, to be made again from the new curve.
  std::vector<bool> drawn(static_cast<std::size_t>(ne) + 1, false);
  for (int32_t e : edges) {
    const int32_t q = rec(blk::kEdge, e, edge_at::kPartner);
    const bool curved = on_revolved_face(rec(blk::kEdge, e, edge_at::kFace)) ||
                        (q >= 1 && q <= ne && on_revolved_face(rec(blk::kEdge, q, edge_at::kFace)));
    if (drawn[static_cast<std::size_t>(e)] || (rec(blk::kEdge, e, edge_at::kCurve) != 0 && !curved)) continue;
    P3 a{}, b{};
    const int32_t va = rec(blk::kEdge, e, edge_at::kStart), vb = rec(blk::kEdge, e, edge_at::kEnd);
    if (va < 1 || vb < 1 || va > nv || vb > nv || !point_of(number_of_id(rec(blk::kVertex, va, vertex_at::kPoint)), &a) ||
        !point_of(number_of_id(rec(blk::kVertex, vb, vertex_at::kPoint)), &b))
      return kov::fail(status, kRefused, 5, tag);
    if (curved) {
      int16_t sense = 1;
      const int32_t made = revolved_edge_curve(e, a, b, &sense);
      if (made == 0) return kov::fail(status, kNotServed, 7, tag);
      // The curve runs from the record's start to its end vertex (the
      // way the former one ran when both are one point): the senses of
      // the uses stay.
      if (sense < 0) return kov::fail(status, kRefused, 7, tag);
      set_rec(blk::kEdge, e, edge_at::kCurve, id_of(made));
      set_rec(blk::kEdge, e, edge_at::kId, 0);
      drawn[static_cast<std::size_t>(e)] = true;
      if (q >= 1 && q <= ne) {
        set_rec(blk::kEdge, q, edge_at::kCurve, id_of(made));
        set_rec(blk::kEdge, q, edge_at::kId, 0);
        drawn[static_cast<std::size_t>(q)] = true;
      }
      continue;
    }
    const P3 d = sub(b, a);
    const double l = norm(d);
    if (!(l > 0)) return kov::fail(status, kRefused, 5, tag);
    const double frame[6] = {d[0] / l, d[1] / l, d[2] / l, a[0], a[1], a[2]}, limits[3] = {0.0, l, 0.0};
    const int32_t ws = 0;
    int32_t line = 0, st = 0;
    if (defln(&ws, frame, limits, &ws, &line, &st) != 0) return kov::fail(status, kNoRoom, 6, tag);
    set_rec(blk::kEdge, e, edge_at::kCurve, id_of(line));
    const int32_t p = rec(blk::kEdge, e, edge_at::kPartner);
    if (p >= 1 && p <= ne && rec(blk::kEdge, p, edge_at::kCurve) == 0) set_rec(blk::kEdge, p, edge_at::kCurve, id_of(line));
  }
  return 0;
}
