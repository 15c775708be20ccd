// The cutting of a surface of two parameters into one, two or four faces
// along the boundary and middle iso-curves of its parameters, shared by
// the torus faces and the faces of a general surface of revolution: the
// stations of the iso-curves, the walk over them that collects curves and
// edges, and the face loops laid out on the edges.
#pragma once

#include <cstdint>

#include "primitive_records.h"

namespace kov::gen::iso {

// One iso-curve station: (patch, local parameter).
struct Station {
  int32_t patch;
  double at;
};

// The four stations of one parameter over N patches: start, middle as an
// end, middle as a start, end. The exact surface halves N; a patchwork of
// an odd N meets its middle inside the centre patch.
inline void stations_of(int32_t n, bool exact, Station out[4]) {
  out[0] = {1, 0.0};
  out[3] = {n, 1.0};
  if (exact) {
    if (n == 1) {
      out[1] = out[2] = {1, 0.5};
    } else {
      out[1] = {n / 2, 1.0};
      out[2] = {n / 2 + 1, 0.0};
    }
  } else if (n % 2 == 1) {
    out[1] = out[2] = {n / 2 + 1, 0.5};
  } else {
    out[1] = {n / 2, 1.0};
    out[2] = {n / 2 + 1, 0.0};
  }
}

// The walk over the families (first parameter constant, then second), the
// stations and the pieces that the edge builders share. `make` builds the
// curves of one station (pieces 1 or 2) into `made`; a station that
// reuses earlier curves takes them without a call. Answers 0 or the step
// `make` failed at.
template <typename Make>
int32_t walk_stations(int32_t k, int32_t w, const Station first[4], const Station second[4], const bool skip[2][4],
                      int32_t* curves, int32_t* curve_count, int32_t* edges, int32_t* edge_count, Make make) {
  for (int32_t family = 0; family < 2; ++family) {
    // The family of a full parameter: the first when the first parameter
    // is full (W 2), the second when the second is (W 1).
    const bool full = k == 4 || (k == 2 && ((family == 0 && w == 2) || (family == 1 && w == 1)));
    // Its iso-curves run along the other parameter: halved when that one
    // is full.
    const bool halves = k == 4 || (k == 2 && ((family == 0 && w == 1) || (family == 1 && w == 2)));
    const int32_t pieces = halves ? 2 : 1;
    int32_t kept[4][2] = {};
    for (int32_t s = 0; s < 4; ++s) {
      if ((s == 1 || s == 2) && !full) continue;
      if (skip[family][s]) continue;
      const Station& at = family == 0 ? first[s] : second[s];
      if (full && (s == 2 || s == 3)) {
        // The middle as a start and the end take the curves of the middle
        // as an end and of the start.
        for (int32_t p = 0; p < pieces; ++p) edges[(*edge_count)++] = kept[s == 2 ? 1 : 0][p];
        continue;
      }
      int32_t made[2] = {0, 0};
      const int32_t step = make(family, s, at, pieces, made);
      for (int32_t p = 0; p < pieces; ++p)
        if (made[p] != 0) curves[(*curve_count)++] = made[p];
      if (step != 0) return step;
      for (int32_t p = 0; p < pieces; ++p) {
        kept[s][p] = made[p];
        edges[(*edge_count)++] = made[p];
      }
    }
  }
  return 0;
}

// The face loops: positions in the edge list, n a loop.
struct Layout {
  int32_t k, w, flags, n;  // flags: 0 none, 1 exactly one, 2 both degenerate
  int32_t loops[16];
};
inline constexpr Layout kLayouts[] = {
    {1, 0, 0, 4, {1, 3, 2, 4}},
    {1, 0, 1, 3, {1, 2, 3}},
    {1, 0, 2, 2, {1, 2}},
    {2, 1, 0, 4, {1, 5, 3, 6, 2, 8, 4, 7}},
    {2, 1, 2, 3, {1, 3, 5, 2, 4, 6}},
    {2, 2, 0, 4, {1, 5, 2, 7, 3, 6, 4, 8}},
    {2, 2, 1, 3, {1, 2, 5, 3, 4, 6}},
    // Both degenerate: the two loops of two edges of a revolved arc that
    // closes on the axis at both ends.
    {2, 2, 2, 2, {1, 2, 3, 4}},
    {4, 0, 0, 4, {1, 9, 3, 11, 2, 13, 4, 15, 5, 12, 7, 10, 6, 14, 8, 16}},
    {4, 0, 2, 3, {1, 3, 9, 2, 4, 11, 6, 12, 8, 5, 10, 7}},
};

// The layout of k faces (side code w) with that many degeneracy flags set;
// null for the cases that have none (two faces degenerate at one end of
// the full parameter's family, four faces degenerate at one end).
inline const Layout* layout_of(int32_t k, int32_t w, int32_t flags) {
  const Layout* found = nullptr;
  for (const Layout& l : kLayouts)
    if (l.k == k && (l.w == 0 || l.w == w) && l.flags == flags) found = &l;
  return found;
}

// The second parameter's start and end iso-curves collapsed to a point:
// the sums over the rows of the seventh reals of their first patches and of
// the eighth reals of their last patches (the patch blocks, record 45)
// below the length tolerance.
inline void collapsed_ends(const NodeRecord& patchwork, const NodeRecord& blocks, unsigned char degenerate[2]) {
  const int32_t nu = patchwork.word(1, 1), nv = patchwork.word(1, 2);
  double start = 0.0, stop = 0.0;
  for (int32_t i = 0; i < nu; ++i) {
    start += blocks.real(8 * nv * i + 7);
    stop += blocks.real(8 * nv * (i + 1));
  }
  const double tol = tolerance(2);
  degenerate[0] = start < tol ? 1 : 0;
  degenerate[1] = stop < tol ? 1 : 0;
}

// The k faces of the layout for the flags, on the edges (element numbers)
// of the walk: 0, or the failing step with the status: `no_layout` (23)
// for a case without a layout or an edge it names that was not made, the
// face definition's face_step and done_step.
inline int32_t layout_faces(int32_t k, int32_t w, const unsigned char degenerate[2], const int32_t* edges,
                            int32_t edge_count, int32_t* faces, int32_t* status, int32_t no_layout, int32_t face_step,
                            int32_t done_step) {
  const Layout* layout = layout_of(k, w, degenerate[0] + degenerate[1]);
  if (layout == nullptr) return *status = 23, no_layout;
  for (int32_t i = 0; i < k && i < 4; ++i) {
    int32_t loop[4];
    for (int32_t j = 0; j < layout->n; ++j) {
      const int32_t at = layout->loops[i * layout->n + j];
      if (at > edge_count) return *status = 23, no_layout;
      loop[j] = edges[at - 1];
    }
    if (const int32_t step = sector_face(loop, layout->n, k == 1 ? 1 : 2, &faces[i], status, face_step, done_step))
      return step;
  }
  return 0;
}

}  // namespace kov::gen::iso
