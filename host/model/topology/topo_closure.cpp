// What the closure of an open support asks of the library: the check of a
// face's loops, the analysis of the support's border into border curves,
// border loops and support faces, the classification of the border curves
// (a planar loop is closed by a plane of its own), the class of a curve,
// and the scripted face builders of the closure.
#include <algorithm>
#include <cmath>
#include <vector>

#include "georecords.h"
#include "kov/fail.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovgeometry_sections.h"
#include "kovlxsystem.h"
#include "kovtopology.h"
#include "topo_internal.h"

using namespace kov::topo;

namespace {

constexpr int32_t kSurface = 5;
// Codes of a border curve.
constexpr int32_t kOwnFace = 1, kPlanarLoop = 3;

// A work table of n 4-byte integers on the caller's base array, its
// descriptor (handle, first index, size, 0, kind 2) filled; false when
// refused.
bool take_table(int32_t* base, int32_t n, int32_t* d, const std::vector<int32_t>& values) {
  d[2] = std::max(n, 1);
  d[4] = 2;
  if (altes(base, &d[4], &d[2], &d[1], &d[0]) != 0) {
    d[0] = 0;
    return false;
  }
  int32_t* at = base + (d[1] - 1);
  std::fill(at, at + d[2], 0);
  std::copy(values.begin(), values.end(), at);
  d[2] = n;
  return true;
}

void give_back(int32_t* d) {
  if (d[0] != 0) detes(&d[0]);
  d[0] = d[2] = 0;
}

const int32_t* entries(const int32_t* base, const int32_t* d) { return base + (d[1] - 1); }

bool identity(const double* m) {
  static const double id[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  for (int i = 0; i < 12; ++i)
    if (m[i] != id[i]) return false;
  return true;
}

// The points of a loop of edges and its best plane (Newell normal through
// the mean point); false when an edge cannot be sampled.
bool loop_plane(const std::vector<int32_t>& loop, P3* normal, P3* centre, double* spread) {
  std::vector<int16_t> senses;
  if (!chain_senses(loop, &senses)) return false;
  std::vector<P3> all;
  for (int32_t e : loop) {
    std::vector<P3> p;
    if (!samples(e, &p)) return false;
    all.insert(all.end(), p.begin(), p.end());
  }
  if (all.empty()) return false;
  P3 c{0, 0, 0};
  for (const P3& p : all) c = add(c, p);
  c = mul(1.0 / static_cast<double>(all.size()), c);
  const P3 n = loop_normal(loop, senses);
  const double len = norm(n);
  if (len <= 0.0) return false;
  *normal = mul(1.0 / len, n);
  *centre = c;
  *spread = 0.0;
  for (const P3& p : all) *spread = std::max(*spread, std::fabs(dot(sub(p, c), *normal)));
  return true;
}

}  // namespace

int32_t ytaigu(const double* placement, const int32_t* /*mclass*/, const int32_t* /*imposed*/,
               const int32_t* /*count*/, const int32_t* support, int32_t* base, int32_t* intermediate,
               int32_t* bc, int32_t* bl, int32_t* sf, int32_t* mode, int32_t* loops, int32_t* cl,
               int32_t* status) {
  *status = 0;
  *intermediate = 0;
  *mode = 0;
  *loops = 0;
  const char* tag = "YTAIGU  ";
  const int32_t s = number_of_id(*support);
  std::vector<int32_t> faces;
  switch (type_of(s)) {
    case kFace: faces.push_back(s); break;
    case kSkin: faces = sons_with(s, kFaceLink); break;
    case kSurface: return kov::fail(status, kNotServed, 1, tag);  // the faces of a surface are not cut here
    default: return kov::fail(status, look_element(s) ? kRefused : kNoElement, 1, tag);
  }
  // A placed support would be a placed copy of its faces: not made here.
  if (!identity(placement)) return kov::fail(status, kNotServed, 2, tag);
  if (faces.empty()) return kov::fail(status, kRefused, 3, tag);
  // The border through a working skin of the faces.
  int32_t skin = new_element(kSkin, 0, faces, kFaceLink);
  if (skin == 0) return kov::fail(status, kNoRoom, 4, tag);
  int32_t st = 0;
  auto drop = [&](int32_t code, int32_t step) {
    mbueff(&skin, &st);
    for (int32_t* d : {bc, bl, sf, cl}) give_back(d);
    return kov::fail(status, code, step, tag);
  };
  const int32_t none = 0, one = 1;
  int32_t nl = 0, nb = 0;
  if (ytbrsk(&skin, &one, &none, nullptr, &nl, &nb, &st) != 0) return drop(st, 5);
  const int32_t capacity = nl + 2 * nb;
  std::vector<int32_t> list(static_cast<std::size_t>(std::max(capacity, 1)), 0);
  if (ytbrsk(&skin, &one, &capacity, list.data(), &nl, &nb, &st) != 0) return drop(st, 5);
  std::vector<int32_t> curves, firsts, face_ids;
  for (int32_t l = 0, w = 0; l < nl; ++l) {
    const int32_t n = list[static_cast<std::size_t>(w++)];
    for (int32_t e = 0; e < n; ++e, w += 2) {
      if (e == 0) firsts.push_back(list[static_cast<std::size_t>(w)]);
      curves.push_back(list[static_cast<std::size_t>(w)]);
    }
  }
  for (int32_t f : faces) face_ids.push_back(id_of(f));
  if (!take_table(base, nb, bc, curves) || !take_table(base, nl, bl, firsts) ||
      !take_table(base, static_cast<int32_t>(faces.size()), sf, face_ids) || !take_table(base, 1, cl, {0}))
    return drop(kNoRoom, 6);
  *loops = nl;
  // The working skin stays for a skin support (the caller erases it).
  if (type_of(s) == kSkin) {
    *intermediate = id_of(skin);
  } else {
    mbueff(&skin, &st);
  }
  return 0;
}

int32_t ytcfer(int32_t* base, const int32_t* bc, const int32_t* bl, const int32_t* /*cl*/, int32_t* pairs,
               int32_t* status) {
  *status = 0;
  const char* tag = "YTCFER  ";
  const int32_t nb = bc[2], nl = bl[2];
  std::vector<int32_t> curves(entries(base, bc), entries(base, bc) + nb);
  std::vector<int32_t> firsts(entries(base, bl), entries(base, bl) + nl);
  std::vector<int32_t> out(static_cast<std::size_t>(2 * std::max(nb, 0)), 0);
  std::vector<int32_t> planes;
  auto drop = [&](int32_t code, int32_t step) {
    int32_t st = 0;
    for (int32_t p : planes) mbueff(&p, &st);
    return kov::fail(status, code, step, tag);
  };
  const double t = tolerance();
  for (int32_t l = 0; l < nl; ++l) {
    auto from = std::find(curves.begin(), curves.end(), firsts[static_cast<std::size_t>(l)]);
    auto to = l + 1 < nl ? std::find(curves.begin(), curves.end(), firsts[static_cast<std::size_t>(l + 1)])
                         : curves.end();
    if (from == curves.end() || to < from) return drop(kNoElement, 1);
    std::vector<int32_t> loop;
    for (auto it = from; it != to; ++it) {
      const int32_t e = number_of_id(*it);
      if (!is_edge(e)) return drop(kNoElement, 2);
      loop.push_back(e);
    }
    P3 n, c;
    double spread = 0.0;
    const bool planar = loop_plane(loop, &n, &c, &spread) && spread <= t;
    int32_t value = 0;
    if (planar) {
      // The plane of the loop: through its mean point, normal n.
      P3 u = std::fabs(n[0]) < 0.9 ? P3{1, 0, 0} : P3{0, 1, 0};
      u = sub(u, mul(dot(u, n), n));
      u = mul(1.0 / norm(u), u);
      const P3 v = cross(n, u);
      double frame[9];
      for (int k = 0; k < 3; ++k) {
        frame[kov::geo::frame_at(0, k)] = c[static_cast<std::size_t>(k)];
        frame[kov::geo::frame_at(1, k)] = u[static_cast<std::size_t>(k)];
        frame[kov::geo::frame_at(2, k)] = v[static_cast<std::size_t>(k)];
      }
      const int32_t zero = 0;
      int32_t plane = 0, st = 0;
      if (defpl(&zero, &zero, frame, &plane, &st) != 0) return drop(st, 3);
      planes.push_back(plane);
      value = plane;
    }
    for (auto it = from; it != to; ++it) {
      const auto k = static_cast<std::size_t>(it - curves.begin());
      out[2 * k] = planar ? kPlanarLoop : kOwnFace;
      out[2 * k + 1] = value;
    }
  }
  if (!take_table(base, 2 * nb, pairs, out)) return drop(kNoRoom, 4);
  return 0;
}

int32_t prflat(const int32_t* curves, const int32_t* count, int32_t* curve, int32_t* face, int32_t* status) {
  *curve = *face = 0;
  (void)curves;
  (void)count;
  Answer a;
  if (!next_answer("prflat", &a)) return kov::fail(status, kNotServed, 1, "PRFLAT  ");
  if (!answer_fills(a, 2, 0, "PRFLAT  ", status)) return 1;
  *status = a.status;
  if (a.status != 0 || a.result != 0) return 1;
  *curve = a.integers[0];
  *face = a.integers[1];
  return 0;
}

int32_t prfclo(const int32_t* /*curves*/, const int32_t* /*count*/, const int32_t* /*kind*/, int32_t* faces,
               int32_t* face_count, int32_t* status) {
  *face_count = 0;
  Answer a;
  if (!next_answer("prfclo", &a)) return kov::fail(status, kNotServed, 1, "PRFCLO  ");
  if (!answer_fills(a, 1, 0, "PRFCLO  ", status)) return 1;
  *status = a.status;
  if (a.status != 0 || a.result != 0) return 1;
  const int32_t n = a.integers[0];
  if (n < 0 || static_cast<std::size_t>(n) + 1 > a.integers.size()) return kov::fail(status, kNotServed, 2, "PRFCLO  ");
  for (int32_t i = 0; i < n; ++i) faces[i] = a.integers[static_cast<std::size_t>(i + 1)];
  *face_count = n;
  return 0;
}

// Unscripted, the crossings of a contour's curves (identifiers) are
// counted: the points where two of them meet other than at an end of both,
// and the pieces along which two overlap.
int32_t tovfc1(const int32_t* count, const int32_t* curves, const double* tolerance, int32_t* flag,
               int32_t* status) {
  *flag = 0;
  if (!has_answer("tovfc1")) {
    *status = 0;
    const int32_t n = std::max(*count, 0);
    std::vector<int32_t> e(static_cast<std::size_t>(n));
    std::vector<double> ends(6 * static_cast<std::size_t>(n));
    for (int32_t k = 0; k < n; ++k) {
      int32_t st = 0;
      if (giucnz(&curves[k], &e[static_cast<std::size_t>(k)], &st) != 0 ||
          tmnext(&e[static_cast<std::size_t>(k)], &ends[6 * static_cast<std::size_t>(k)], &st) != 0)
        return kov::fail(status, 27, 1, "TOVFC1  ");
    }
    const double t2 = *tolerance * *tolerance;
    const auto at_end = [&](int32_t k, const double* p) {
      for (int j = 0; j < 2; ++j) {
        double d = 0.0;
        for (int c = 0; c < 3; ++c) d += (p[c] - ends[6 * k + 3 * j + c]) * (p[c] - ends[6 * k + 3 * j + c]);
        if (d <= t2) return true;
      }
      return false;
    };
    constexpr int32_t kPoints = 10;
    for (int32_t i = 0; i < n; ++i)
      for (int32_t j = i + 1; j < n; ++j) {
        double p[3 * kPoints];
        int32_t met = 0, st = 0;
        if (xararp(&e[static_cast<std::size_t>(i)], &e[static_cast<std::size_t>(j)], tolerance, &kPoints, &met, p,
                   &st) != 0) {
          if (st != 50) return kov::fail(status, st, 2, "TOVFC1  ");
          ++*flag;
          continue;
        }
        for (int32_t q = 0; q < met % 100; ++q)
          if (!at_end(i, &p[3 * q]) || !at_end(j, &p[3 * q])) ++*flag;
        if (met >= 100) ++*flag;
      }
    return 0;
  }
  Answer a;
  if (!next_answer("tovfc1", &a)) return kov::fail(status, kNotServed, 1, "TOVFC1  ");
  if (!answer_fills(a, 1, 0, "TOVFC1  ", status)) return 1;
  *status = a.status;
  if (a.status != 0 || a.result != 0) return 1;
  *flag = a.integers[0];
  return 0;
}

int32_t ytvacl(const int32_t* /*face*/, const int32_t* /*faces*/, const int32_t* /*count*/, int32_t* answer,
               int32_t* status) {
  *answer = 0;
  Answer a;
  if (!next_answer("ytvacl", &a)) return kov::fail(status, kNotServed, 1, "YTVACL  ");
  if (!answer_fills(a, 1, 0, "YTVACL  ", status)) return 1;
  *status = a.status;
  if (a.status != 0 || a.result != 0) return 1;
  *answer = a.integers[0];
  return 0;
}

int32_t prsvas(const double*, const int32_t*, const int32_t*, const int32_t*, const double*, const double*,
               int32_t* surface, int32_t* status) {
  *surface = 0;
  Answer a;
  if (!next_answer("prsvas", &a)) return kov::fail(status, kNotServed, 1, "PRSVAS  ");
  if (!answer_fills(a, 1, 0, "PRSVAS  ", status)) return 1;
  *status = a.status;
  if (a.status != 0 || a.result != 0) return 1;
  *surface = a.integers[0];
  return 0;
}
