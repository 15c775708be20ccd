// Half-edges of the triangles of one face: triangle t owns half-edges
// 3t - 2 (p1 to p2, on bar b1), 3t - 1 (p2 to p3, on b2) and 3t (p3 to p1,
// on b3); TWIN links the two half-edges of a bar (0 on a border), FROM is
// made negative once the half-edge's triangle has gone into an item, EDGES
// is twice the number of edges at a vertex.
#pragma once

#include <cstdint>
#include <new>
#include <vector>

namespace kov::ms {

struct Triangle {
  int32_t b[3];  // bars b1, b2, b3
  int32_t p[3];  // vertices p1, p2, p3
};

struct HalfEdges {
  int32_t count = 0, largest = 0;
  std::vector<int32_t> from, to, tri, next, prev, twin, edges;
  // The table of the triangles (false when memory fails).
  bool build(const std::vector<Triangle>& triangles);
  // Fans (kind 3, centre first) around the vertices of more than six
  // edges, in increasing vertex order, appended to the item list.
  void fans(std::vector<int32_t>* items, int32_t* made);
  // Strips (kind 1), longest first, then one item (kind 2) of separate
  // triangles, appended to the item list.
  void strips(std::vector<int32_t>* items, int32_t* made);
  // Length (vertices) and direction of the strip that would start at e.
  void strip_length(int32_t e, int32_t* length, int32_t* direction) const;
  // Writes the strip starting at e in that direction; n := its vertices.
  void write_strip(int32_t e, int32_t direction, std::vector<int32_t>* items, int32_t* n);

 private:
  void unlink(int32_t e);
  void mark(int32_t e);
};

}  // namespace kov::ms
