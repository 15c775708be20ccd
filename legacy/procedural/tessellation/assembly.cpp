// The assembly of the meshed faces into one pseudo-polyhedron: facets and
// bars made from every face's cells, seams along the common edges, shared
// vertices made to agree, then triangulation alternating with the cleaning
// and cutting passes until no facet is left pending.
#include <cstdint>
#include <cstring>

#include "facetables.h"
#include "kovpending.h"
#include "kovtessellation.h"
#include "tess_internal.h"

using namespace kov::tess;
using namespace kov::tess::ft;

namespace {

unsigned char* F(int32_t f) { return top_record(0, f); }
int32_t nfaces() { return topo().top[0][1] ? topo().top[0][3] : 0; }
int32_t nfacets() { return topo().to2[1][0] ? topo().to2[1][3] : 0; }

void face_error(int32_t f) {
  const int32_t two = 2, category = 4, none = 0, one = 1;
  int32_t jele = f >= 1 && f <= nfaces() ? get32(F(f), face::IFJELE) : 0, st = 0;
  ysyerw(&two, &category, &none, nullptr, &one, &jele, &st);
}

// Visits the faces from face 1 along their chain; false stops the walk.
template <class Body>
void each_face(Body body) {
  const int32_t n = nfaces();
  for (int32_t f = n >= 1 ? 1 : 0, guard = 0; f >= 1 && f <= n && guard < n; ++guard) {
    if (!body(f)) return;
    f = get32(F(f), face::IFSUIV);
  }
}

}  // namespace

int32_t kov::tess::assemble_facets(int32_t* work, int32_t* status) {
  *status = 0;
  const Flags& fl = flags();
  int32_t step = 0;

  // Capacities from the faces' bars, cells and loops.
  int64_t nbar = 0, ncon = 0;
  each_face([&](int32_t f) {
    const int32_t state = get32(F(f), face::IFMAIL);
    if (!fl.face_error_tol && state != 0 && state != 2) {
      face_error(f);
      *status = 186;
      step = 1;
      return false;
    }
    FaceState s = saved_state(f);
    for (int32_t b = 1, n = count(s, kBAR); b <= n; ++b) {
      unsigned char* r = rec(s, kBAR, b);
      put32(r, fbar::BTRAV, 0);
      put32(r, fbar::BTR1, 0);
      put32(r, fbar::BTR2, 0);
      const int16_t t = get16(r, fbar::TYP);
      nbar += (t == 1 || t == 4 || t == 8) ? 1 : (t == 2 || t == 3 || t == 5) ? 2 : 0;
    }
    for (int32_t m = 1, n = count(s, kMAI); m <= n; ++m) ncon += get16(rec(s, kMAI, m), mai::TYP) != 0;
    for (int32_t l = 1, n = count(s, kLOO); l <= n; ++l) ncon += get16(rec(s, kLOO, l), loo::TYP) != 0;
    return true;
  });
  if (!step) {
    if (fl.cell) {
      const int64_t k = fl.full_cell ? 3 : 2;
      nbar += k * ncon;
      ncon += k * ncon;
    }
    nbar += 100;
    ncon += 100;
    if (nbar > INT32_MAX / bar::kWords || ncon > INT32_MAX / facet::kWords ||
        !to2_room(0, static_cast<int32_t>(nbar)) || !to2_room(1, static_cast<int32_t>(ncon))) {
      *status = 36;
      step = 14;
    }
  }

  // Facets and bars of every meshed face.
  bool last_empty = false;
  if (!step) {
    each_face([&](int32_t f) {
      if (get32(F(f), face::IFMAIL) != 2) return true;
      const int32_t load = 2;
      ysysio(&load, &f, status);
      if (*status != 0) {
        face_error(f);
        *status = 186;
        step = 2;
        return false;
      }
      ysymm3(&f, status);
      if (*status != 0) {
        if (*status == 36 || !fl.face_error_tol) {
          if (*status != 36) face_error(f), *status = 186;
          step = 3;
          return false;
        }
        const int32_t two = 2, none = 0;
        if (ysyges(&two, &none, &f, &none, work, status) != 0 || (*status != 0 && *status != 3999)) {
          step = 3;
          return false;
        }
        *status = 0;
      }
      last_empty = get32(F(f), face::IFCTO2) < 1;
      return true;
    });
  }
  const int32_t nq = nfacets();
  if (!step && last_empty && nq > 0) {
    for (int32_t q = 1; q <= nq; ++q)
      if (get32(to2_record(1, q), facet::IQTRAV) > nq) put32(to2_record(1, q), facet::IQTRAV, 0);
  }
  if (!step && (nq == 0 || topo().to2[0][3] == 0)) {
    *status = 186;
    step = 10;
  }
  // Seams, then the tables of the faces that are no longer needed, and one
  // position for every shared vertex.
  if (!step && ysymm5(status) != 0) {
    if (*status == 36 || !fl.face_error_tol) step = 4;
    else *status = 0;
  }
  if (!step) {
    const int32_t three = 3;
    ysyt04();
    ysysi2(&three, status);
    if (*status == 0) ysym55(status);
    if (*status != 0) step = 4;
  }
  return step;
}

int32_t ysymm4(int32_t* work, const double* length, int32_t* status) {
  // Sizes of the narrowest-cut passes.
  double sizes[3] = {*length, working()[0], 0.0};
  int32_t nsizes = 2;
  if (tol_real(1) > sizes[1]) sizes[nsizes++] = tol_real(1);
  int32_t step = assemble_facets(work, status);

  // Triangulation alternating with the cleaning and cutting passes.
  int32_t i = 1, r = 0;
  const int32_t whole = 0;
  while (!step) {
    int32_t changed = 0, unchanged = -1, cut_unchanged = -1;
    ysymm7(length, &changed, status);
    if (*status != 0) { step = 6; break; }
    ysymm8(&unchanged, &whole, status);
    if (*status != 0) { step = 12; break; }
    ysytri(work, status);
    if (*status != 0) { step = 7; break; }
    if (topo().pending == 0) break;
    ysymm6(length, &cut_unchanged, status);
    if (*status != 0) { step = 5; break; }
    unchanged = -1;
    ysymm8(&unchanged, &whole, status);
    if (*status != 0) { step = 8; break; }
    if (!cut_unchanged || !unchanged) continue;
    if (i + 1 > nsizes) {
      *status = 27;
      step = 9;
      break;
    }
    ++r;
    // The cut limit is the single-precision 1.2 times the next size.
    const double limit = static_cast<double>(1.2f) * sizes[i];
    int32_t narrow_unchanged = -1;
    ysym66(work, &limit, length, &narrow_unchanged, status);
    if (*status != 0) { step = 5; break; }
    if (r >= 51) {
      *status = 27;
      step = 9;
      break;
    }
    if (narrow_unchanged) {
      int32_t long_unchanged = -1;
      ysym67(work, length, &long_unchanged, status);
      if (*status != 0) { step = 5; break; }
      if (long_unchanged) ++i;
    }
    unchanged = -1;
    ysymm8(&unchanged, &whole, status);
    if (*status != 0) { step = 8; break; }
  }

  if (step == 0) return 0;
  if (*status != 0 && *status != 36 && topo().pending >= 1 && topo().pending <= nfacets()) {
    face_error(get32(to2_record(1, topo().pending), facet::IQFACE));
    *status = 186;
  }
  trace_icod(step, "YSYMM4  ", *status + 1000 * step);
  return 1;
}
