// What the shell's offset geometry asks of the topology library: the
// offset of a support (planes, cylinders, cones and spheres by the
// geometry stand-in, other surfaces scripted), the angle between the two
// faces along an edge, the work surfaces of the offset groups with their
// parameter boxes, and the natural-boundary and box-moving services
// (scripted).
#include <cmath>
#include <cstring>
#include <map>

#include "kov/fail.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeometry_offsets.h"
#include "kovtopology.h"
#include "kovtopology_shell.h"
#include "topo_internal.h"
#include "toposcript.h"

using namespace kov::topo;

namespace {

constexpr double kPi = 3.14159265358979323846;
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

// The faces of the model that use an edge element, and their planes.
bool planar_faces_of(int32_t edge, int32_t faces[2], int* count) {
  *count = 0;
  const kov::cdb::Element* e = element(edge);
  if (e == nullptr) return false;
  for (int32_t f : e->fathers) {
    if (type_of(f) != kFace || (*count >= 1 && faces[0] == f) || (*count >= 2 && faces[1] == f)) continue;
    if (*count < 2) faces[*count] = f;
    ++*count;
  }
  return *count == 2;
}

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
    int32_t made = 0;
    if (kov::geo::offset_surface(n, request[0], &made, status) != 0) return kov::fail(status, *status, 2, tag);
    // The parametrisation is kept: no mapping is written (the mapping
    // area stays as the caller left it).
    *offset = id_of(made);
    return 0;
  }
  Answer a;
  if (scripted_answer("prsoff", tag, status, &a) != 0) return 1;
  if (!answer_fills(a, 1, 0, tag, status)) return 1;
  if (!a.integers.empty()) *offset = a.integers[0];
  *status = a.status;
  return a.result;
}

int32_t shlmvi(const int32_t* e1, const int32_t* e2, const double* distance, const int32_t* sign1, const int32_t* sign2,
               const double*, double* angle, int32_t* code, int32_t* status) {
  *status = 0;
  *angle = 0.0;
  *code = 0;
  const char* tag = "SHLMVI  ";
  // Both uses of one edge of planar faces: the angle between the faces'
  // normals (each taken with its sign), the same at every offset; the
  // offsets continue each other only when the faces do.
  const int32_t a = number_of_id(*e1), b = number_of_id(*e2);
  int32_t faces[2] = {};
  int count = 0;
  P3 n[2];
  bool planar = a != 0 && a == b && planar_faces_of(a, faces, &count);
  for (int k = 0; planar && k < 2; ++k) {
    FaceRecord rec;
    std::vector<int32_t> edges;
    planar = read_face(faces[k], &rec, &edges) && plane_normal(support_of(faces[k]), &n[k]);
    if (planar) n[k] = mul(rec.orientation < 0 ? -1.0 : 1.0, n[k]);
  }
  if (planar) {
    const double c = dot(mul(*sign1 < 0 ? -1.0 : 1.0, n[0]), mul(*sign2 < 0 ? -1.0 : 1.0, n[1]));
    const double l = norm(n[0]) * norm(n[1]);
    if (!(l > 0)) return kov::fail(status, kRefused, 2, tag);
    const double x = std::fmax(-1.0, std::fmin(1.0, c / l));
    *angle = std::acos(x);
    *code = *angle <= 1e-9 ? 0 : 1;
    (void)distance;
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

int32_t ypuvsa(const void*, const int32_t*, const double*, int32_t* flags, int32_t* extra, int32_t* status) {
  Answer a;
  *extra = 0;
  for (int k = 0; k < 4; ++k) flags[k] = 0;
  if (scripted_answer("ypuvsa", "YPUVSA  ", status, &a) != 0) return 1;
  if (!answer_fills(a, 4, 0, "YPUVSA  ", status)) return 1;
  for (int k = 0; k < 4; ++k) flags[k] = a.integers[static_cast<std::size_t>(k)];
  *status = a.status;
  return a.result;
}

int32_t womjpx(const int32_t*, const double*, const double*, const double*, const int32_t*, const double*, void* box,
               int32_t* status) {
  // How lengths become parameter moves on a curved support: the host's.
  Answer a;
  if (scripted_answer("womjpx", "WOMJPX  ", status, &a) != 0) return 1;
  if (!a.reals.empty() && a.reals.size() >= 4) std::memcpy(static_cast<unsigned char*>(box) + 8, a.reals.data(), 32);
  *status = a.status;
  return a.result;
}

int32_t isgexf(const int32_t*, const int32_t*, const double*, const int32_t*, const void*, int32_t* canonical,
               const int32_t*, int32_t* extended, void* box, int32_t* further, int32_t* status) {
  // Extending an offset surface beyond its box is the host's.
  *canonical = *extended = *further = 0;
  Answer a;
  if (scripted_answer("isgexf", "ISGEXF  ", status, &a) != 0) return 1;
  if (!answer_fills(a, 1, 0, "ISGEXF  ", status)) return 1;
  *extended = a.integers[0];
  if (a.reals.size() >= 5) std::memcpy(box, a.reals.data(), 40);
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

int32_t isgrex(const int32_t*, const int32_t*, int32_t* patch, double* parameter, int32_t* status) {
  // A vertex's point placed on a work curve: the host's.
  *patch = 0, *parameter = 0.0;
  Answer ans;
  if (scripted_answer("isgrex", "ISGREX  ", status, &ans) != 0) return 1;
  if (!answer_fills(ans, 1, 1, "ISGREX  ", status)) return 1;
  *patch = ans.integers[0], *parameter = ans.reals[0];
  *status = ans.status;
  return ans.result;
}

int32_t woleea(const int32_t*, const double*, const double*, const int32_t*, const double*, const void*, double* amounts,
               int32_t* status) {
  // The four side amounts that make a curved offset cross its neighbour:
  // the host's.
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
