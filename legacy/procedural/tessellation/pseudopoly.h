// Short accessors of the pseudo-polyhedron tables and of the face table
// for the routines that walk the assembled mesh.
#pragma once

#include <cstdint>
#include <vector>

#include "tess_internal.h"

namespace kov::tess::pp {

inline unsigned char* C(int32_t b) { return to2_record(0, b); }
inline unsigned char* Q(int32_t q) { return to2_record(1, q); }
inline unsigned char* F(int32_t f) { return top_record(0, f); }
inline int32_t nbars() { return topo().to2[0][0] ? topo().to2[0][3] : 0; }
inline int32_t nfacets() { return topo().to2[1][0] ? topo().to2[1][3] : 0; }
inline int32_t ncontours() { return topo().to2[2][0] ? topo().to2[2][3] : 0; }
inline int32_t nfaces() { return topo().top[0][1] ? topo().top[0][3] : 0; }
inline int32_t nedges() { return topo().top[1][1] ? topo().top[1][3] : 0; }

// Visits the faces from face 1 along their chain.
template <class Body>
void each_face(Body body) {
  const int32_t n = nfaces();
  for (int32_t f = n >= 1 ? 1 : 0, guard = 0; f >= 1 && f <= n && guard < n; ++guard) {
    body(f);
    f = get32(F(f), face::IFSUIV);
  }
}

// The bars of a contour's ring from its first bar, bounded by the bar count,
// into `bars`.
inline void ring_into(int32_t contour, std::vector<int32_t>* bars) {
  bars->clear();
  const int32_t first = get32(Q(contour), facet::IQABAR), nb = nbars();
  for (int32_t b = first; b >= 1 && b <= nb && static_cast<int32_t>(bars->size()) < nb;) {
    bars->push_back(b);
    b = get32(C(b), bar::ICSUIV);
    if (b == first) break;
  }
}
inline std::vector<int32_t> ring_of(int32_t contour) {
  std::vector<int32_t> bars;
  bars.reserve(8);  // most rings are a triangle's or a quadrangle's
  ring_into(contour, &bars);
  return bars;
}

// The live twin of bar b, 0 for none.
inline int32_t twin_of(int32_t b) {
  const int32_t t = get32(C(b), bar::ICJUME);
  return t >= 1 && t <= nbars() ? t : 0;
}

// Turns about the start point of bar b through every face's copy of it:
// from each bar to the twin of the bar before it, visit(bar, false) for the
// bars starting there; when a free border stops the turn before it comes
// back to b, on the other side from b's twin to the twin of each next bar,
// visit(bar, true) for the bars ending there. True when the first turn
// closed around the point (an inner point).
template <class Visit>
bool turn_about(int32_t b, Visit visit) {
  const int32_t nb = nbars();
  int32_t cur = b;
  for (int32_t k = 0; k <= nb; ++k) {
    visit(cur, false);
    const int32_t prev = get32(C(cur), bar::ICPREC);
    const int32_t next = prev >= 1 && prev <= nb ? twin_of(prev) : 0;
    if (next == b) return true;
    if (next == 0) break;
    cur = next;
  }
  const int32_t t = twin_of(b);
  for (int32_t k = 0, cur2 = t; cur2 && k <= nb; ++k) {
    visit(cur2, true);
    const int32_t nx = get32(C(cur2), bar::ICSUIV);
    const int32_t next = nx >= 1 && nx <= nb ? twin_of(nx) : 0;
    if (next == t || next == b) break;
    cur2 = next;
  }
  return false;
}

// The contours of facet q: q, then its holes along IQQSUI while positive.
template <class Body>
void each_contour(int32_t q, Body body) {
  const int32_t nq = nfacets();
  for (int32_t c = q, h = 0; c >= 1 && c <= nq && h < nq; ++h) {
    body(c);
    c = get32(Q(c), facet::IQQSUI);
  }
}

// The facets of face f from IFCTO2 along IQFSUI while positive.
template <class Body>
void each_facet(int32_t f, Body body) {
  const int32_t nq = nfacets();
  for (int32_t q = get32(F(f), face::IFCTO2), g = 0; q >= 1 && q <= nq && g < nq; ++g) {
    body(q);
    q = get32(Q(q), facet::IQFSUI);
  }
}

}  // namespace kov::tess::pp
