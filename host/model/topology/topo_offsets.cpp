// The offset services of the solid generation road: the offset of a plane
// computed here, the other surface offsets, the faces built on offset
// surfaces and the shell copies answered from the script.
#include <cstring>

#include "kov/fail.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovmaths_core.h"
#include "kovtopology.h"
#include "topo_internal.h"
#include "toposcript.h"

namespace {

using kov::topo::Answer;

constexpr int32_t kNoAnswer = 3999;

// The next queued answer of the routine, or its failure with a trace.
bool take(const char* routine, const char* tag, int32_t* status, Answer* a) {
  *status = 0;
  if (!kov::topo::next_answer(routine, a)) {
    kov::fail(status, kNoAnswer, 1, tag);
    return false;
  }
  return true;
}

// Reads the answer's integers in order, 0 past its end.
struct Ints {
  const Answer& a;
  std::size_t at = 0;
  int32_t next() { return at < a.integers.size() ? a.integers[at++] : 0; }
  void fill(int32_t* out, int32_t n) {
    for (int32_t i = 0; i < n; ++i) out[i] = next();
  }
};

// The edges then the faces of a scripted face builder: edge count, the
// edges, face count, the faces.
int32_t face_answer(const Answer& a, int32_t* edges, int32_t* edge_count, int32_t* faces, int32_t* face_count,
                    int32_t* status) {
  Ints in{a};
  *edge_count = in.next();
  if (edges != nullptr) in.fill(edges, *edge_count);
  *face_count = in.next();
  if (faces != nullptr) in.fill(faces, *face_count);
  *status = a.status;
  return a.status != 0 ? 1 : 0;
}

}  // namespace

int32_t prsotr(const double*, const int32_t*, const int32_t* base, const double* options, int32_t* surface,
               int32_t* status) {
  *status = 0;
  int32_t type = 0, subtype = 0;
  lectyp(base, &type, &subtype);
  if (type == 4) {
    // A plane moves along its normal by the distance (word 1 of the
    // options); the new plane keeps the frame's directions.
    int32_t address = 0, length = 0;
    const int32_t two = 2;
    if (adres1(base, &two, &address, &length) != 0 || length < 9) return kov::fail(status, 202, 2, "PRSOTR  ");
    double frame[9], a = 0, b = 0, c = 0, d = 0;
    std::memcpy(frame, kov::shw::record(address), sizeof frame);
    eqcarp(frame, &a, &b, &c, &d);
    if (a == 0 && b == 0 && c == 0) return kov::fail(status, 186, 3, "PRSOTR  ");
    const double n[3] = {a, b, c};
    for (int k = 0; k < 3; ++k) frame[3 * k] += options[0] * n[k];
    const int32_t ws = 0, sub = 24;
    int32_t plane = 0, st = 0;
    if (defpl(&ws, &sub, frame, &plane, &st) != 0) return kov::fail(status, st, 4, "PRSOTR  ");
    return giurec(&plane, surface, status);
  }
  Answer a;
  if (!kov::topo::next_answer("prsotr", &a)) return kov::fail(status, kNoAnswer, 1, "PRSOTR  ");
  if (!a.integers.empty()) *surface = a.integers[0];
  *status = a.status;
  return a.result;
}

int32_t prffac(const int32_t* support, const int32_t* imposed, const double* placement, const int32_t* mclass,
               int32_t* edges, int32_t* edge_count, int32_t* faces, int32_t* face_count, int32_t* status) {
  *edge_count = *face_count = 0;
  // A planar face bounded by lines, on no imposed support, is copied here
  // (topo_projection.cpp).
  if (*imposed == 0) {
    const int32_t done = kov::topo::planar_face_copy(*support, placement, *mclass, edges, edge_count, faces,
                                                     face_count, status);
    if (done >= 0) return done;
  }
  Answer a;
  if (!take("prffac", "PRFFAC  ", status, &a)) return 1;
  return face_answer(a, edges, edge_count, faces, face_count, status);
}

int32_t prffof(const int32_t*, const int32_t*, const int32_t*, int32_t* edges, int32_t* edge_count, int32_t* faces,
               int32_t* face_count, int32_t* status) {
  *edge_count = *face_count = 0;
  Answer a;
  if (!take("prffof", "PRFFOF  ", status, &a)) return 1;
  return face_answer(a, edges, edge_count, faces, face_count, status);
}

int32_t worefa(const int32_t*, const int32_t*, const double*, const int32_t*, const unsigned char*, int32_t* face,
               int32_t* items, int32_t* count, double* points, int32_t* status) {
  *face = *count = 0;
  Answer a;
  if (!take("worefa", "WOREFA  ", status, &a)) return 1;
  Ints in{a};
  *face = in.next();
  *count = in.next();
  in.fill(items, 2 * *count);
  for (std::size_t i = 0; i < a.reals.size(); ++i) points[i] = a.reals[i];
  *status = a.status;
  return a.status != 0 ? 1 : 0;
}

int32_t ytofup(const int32_t*, const int32_t*, const double*, const int32_t*, const double*, int32_t* descriptors,
               int32_t* status) {
  Answer a;
  if (!take("ytofup", "YTOFUP  ", status, &a)) return 1;
  Ints in{a};
  in.fill(descriptors, 12);
  *status = a.status;
  return a.status != 0 ? 1 : 0;
}

int32_t surclo(const int32_t* surface, int32_t* closed, int32_t* status) {
  *closed = 0;
  // An exact cylinder or cone (element or identifier): closed about its
  // axis when its angles make a whole turn. An answer a test queues is
  // answered instead.
  if (!kov::topo::has_answer("surclo") && kov::topo::revolved_closure(*surface, closed)) {
    *status = 0;
    return 0;
  }
  Answer a;
  if (!take("surclo", "SURCLO  ", status, &a)) return 1;
  *closed = a.integers.empty() ? 0 : a.integers[0];
  *status = a.status;
  return a.status != 0 ? 1 : 0;
}

int32_t ytsupa(const int32_t* surface, int32_t* answer, int32_t* status) {
  *answer = 0;
  *status = 0;
  int32_t type = 0, subtype = 0;
  lectyp(surface, &type, &subtype);
  if (type == 4) return 0;  // a plane: nothing to tell
  Answer a;
  if (!take("ytsupa", "YTSUPA  ", status, &a)) return 1;
  *answer = a.integers.empty() ? 0 : a.integers[0];
  *status = a.status;
  return a.status != 0 ? 1 : 0;
}

int32_t surcot(const int32_t* surface, double* lengths, int32_t* status) {
  // An exact cylinder or cone: its end circles' arcs and its slant (an
  // answer a test queues is answered instead).
  if (!kov::topo::has_answer("surcot") && kov::topo::revolved_boundary_lengths(*surface, lengths)) {
    *status = 0;
    return 0;
  }
  Answer a;
  if (!take("surcot", "SURCOT  ", status, &a)) return 1;
  for (std::size_t i = 0; i < 4; ++i) lengths[i] = i < a.reals.size() ? a.reals[i] : 0.0;
  *status = a.status;
  return a.status != 0 ? 1 : 0;
}

int32_t wpnsur(const int32_t*, const int32_t*, const int32_t*, const double*, const double*, double* point,
               int32_t* status) {
  Answer a;
  if (!take("wpnsur", "WPNSUR  ", status, &a)) return 1;
  for (std::size_t i = 0; i < 3; ++i) point[i] = i < a.reals.size() ? a.reals[i] : 0.0;
  *status = a.status;
  return a.status != 0 ? 1 : 0;
}

int32_t srconi(const int32_t*, const double*, int32_t* surface, int32_t* status) {
  *surface = 0;
  Answer a;
  if (!take("srconi", "SRCONI  ", status, &a)) return 1;
  *surface = a.integers.empty() ? 0 : a.integers[0];
  *status = a.status;
  return a.status != 0 ? 1 : 0;
}

int32_t pnsur(const int32_t* surface, const double* u, const double* v, double* point, double* normal,
              int32_t* status) {
  // A plane: its origin moved by u and v along the axes of its frame, and
  // its unit normal.
  {
    kov::topo::P3 n{};
    int32_t word = 0, address = 0;
    if (kov::topo::plane_normal(*surface, &n) && adrpln(surface, &word, &address) == 1) {
      *status = 0;
      const double* f = kov::shw::record(address);
      for (int k = 0; k < 3; ++k) {
        point[k] = f[3 * k] + *u * f[3 * k + 1] + *v * f[3 * k + 2];
        normal[k] = n[static_cast<std::size_t>(k)];
      }
      return 0;
    }
  }
  Answer a;
  if (!take("pnsur", "PNSUR   ", status, &a)) return 1;
  for (std::size_t i = 0; i < 3; ++i) {
    point[i] = i < a.reals.size() ? a.reals[i] : 0.0;
    normal[i] = i + 3 < a.reals.size() ? a.reals[i + 3] : 0.0;
  }
  *status = a.status;
  return a.status != 0 ? 1 : 0;
}

int32_t torart(const int32_t* code, const int32_t*, int32_t* status) {
  *status = 0;
  kov::topo::solid_road_log().messages.push_back(*code);
  return 0;
}

int32_t extmn1(const int32_t* curve, double* tangent, int32_t* status) {
  *status = 0;
  int32_t type = 0, subtype = 0;
  lectyp(curve, &type, &subtype);
  if (type == 246) {
    // A line: the direction of its frame.
    int32_t g = 0, frame = 0, limits = 0, length = 0;
    if (adrlne(curve, &g, &frame, &limits, &length) != 1) return kov::fail(status, 27, 1, "EXTMN1  ");
    std::memcpy(tangent, kov::shw::record(frame), 3 * sizeof(double));
    return 0;
  }
  Answer a;
  if (!take("extmn1", "EXTMN1  ", status, &a)) return 1;
  for (std::size_t i = 0; i < 3; ++i) tangent[i] = i < a.reals.size() ? a.reals[i] : 0.0;
  *status = a.status;
  return a.status != 0 ? 1 : 0;
}
