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

// The bars of a contour's ring from its first bar, bounded by the bar count.
inline std::vector<int32_t> ring_of(int32_t contour) {
  std::vector<int32_t> bars;
  const int32_t first = get32(Q(contour), facet::IQABAR), nb = nbars();
  for (int32_t b = first; b >= 1 && b <= nb && static_cast<int32_t>(bars.size()) < nb;) {
    bars.push_back(b);
    b = get32(C(b), bar::ICSUIV);
    if (b == first) break;
  }
  return bars;
}

}  // namespace kov::tess::pp
