// Half-edge table of the triangles of a face, and their grouping into
// triangle fans around vertices of more than six edges, triangle strips,
// and one list of separate triangles.
#include <algorithm>
#include <cstdlib>

#include "ms_halfedges.h"

namespace kov::ms {

// Gives corner k (0 to 2) of triangle t the half-edge 3t - 2 + k, so triangle 2 owns 4, 5 and 6.
// Slot 0 stays unused, which lets a twin of 0 mean a border. False means memory ran out and the
// tables may be half filled.
bool HalfEdges::build(const std::vector<Triangle>& triangles) {
  const int32_t T = static_cast<int32_t>(triangles.size());
  int32_t bars = 0;
  for (const Triangle& t : triangles)
    for (int k = 0; k < 3; ++k) bars = std::max(bars, t.b[k]);
  try {
    count = 3 * T;
    from.assign(static_cast<std::size_t>(count) + 1, 0);
    to = tri = next = prev = twin = from;
    std::vector<int32_t> first(static_cast<std::size_t>(bars) + 1, 0);
    for (int32_t t = 1; t <= T; ++t) {
      const Triangle& tr = triangles[static_cast<std::size_t>(t - 1)];
      for (int k = 0; k < 3; ++k) {
        const int32_t e = 3 * t - 2 + k;
        from[e] = tr.p[k];
        to[e] = tr.p[(k + 1) % 3];
        tri[e] = t;
        next[e] = 3 * t - 2 + (k + 1) % 3;
        prev[e] = 3 * t - 2 + (k + 2) % 3;
        const int32_t b = tr.b[k];
        if (first[b] == 0) {
          first[b] = e;
        } else if (twin[first[b]] == 0) {
          twin[e] = first[b];
          twin[first[b]] = e;
        }
        // A third triangle on one bar stays a border of its own.
      }
    }
    largest = 0;
    for (int32_t e = 1; e <= count; ++e) largest = std::max({largest, from[e], to[e]});
    edges.assign(static_cast<std::size_t>(largest) + 1, 0);
    for (int32_t e = 1; e <= count; ++e) {
      // Every edge weighs 2 at both its ends: a shared one adds 1 from each half, a border one 2
      // from its single half. A vertex with seven edges thus holds 14.
      const int32_t add = twin[e] != 0 ? 1 : 2;
      edges[from[e]] += add;
      edges[to[e]] += add;
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// Clears both sides of the link, so the neighbour's half-edge becomes a border where later walks
// stop or start.
void HalfEdges::unlink(int32_t e) {
  const int32_t t = twin[e];
  if (t != 0) twin[t] = 0;
  twin[e] = 0;
}

// A negative from marks a half-edge as used while keeping its vertex number, hence the std::abs
// where used ones may be read; to is never negated.
void HalfEdges::mark(int32_t e) {
  if (from[e] > 0) from[e] = -from[e];
}

void HalfEdges::fans(std::vector<int32_t>* items, int32_t* made) {
  *made = 0;
  for (int32_t v = 1; v <= largest; ++v) {
    // 12 stands for six edges at weight 2. Fans already made lower the weights of their rim
    // vertices, so a later vertex may no longer qualify.
    if (edges[v] <= 12) continue;
    int32_t e = 0;
    for (int32_t h = 1; h <= count; ++h) {
      if (from[h] != v) continue;
      e = h;
      // An open ring has to be entered at its border, or the triangles before the entry would be
      // missed. A closed ring has none, and the last half-edge found serves.
      if (twin[h] == 0) break;
    }
    if (e == 0) continue;
    items->push_back(3);
    const std::size_t n_at = items->size();
    items->push_back(0);
    items->push_back(v);
    int32_t n = 1;
    for (int32_t guard = 0; guard <= count; ++guard) {
      items->push_back(to[e]);
      ++n;
      edges[to[e]] -= 2;
      // In a closed ring the first of these cuts makes the last triangle's e3 a border, which ends
      // the walk. Seven triangles then give n = 9: the centre, seven rim points and the first rim
      // point again.
      unlink(e);
      mark(e);
      const int32_t e2 = next[e];
      unlink(e2);
      mark(e2);
      const int32_t e3 = next[e2];
      if (twin[e3] == 0) {
        const int32_t last = std::abs(from[e3]);
        items->push_back(last);
        ++n;
        edges[last] -= 2;
        mark(e3);
        break;
      }
      mark(e3);
      e = twin[e3];
    }
    (*items)[n_at] = n;
    ++*made;
  }
}

// Only measures, in points (triangles + 2). The alternation of next and prev must stay the same as
// in write_strip, or the length chosen is not the one written.
void HalfEdges::strip_length(int32_t e, int32_t* length, int32_t* direction) const {
  auto walk = [&](bool forward_first) {
    int32_t triangles = 1, enter = e;
    bool use_next = forward_first;
    for (int32_t guard = 0; guard < count; ++guard) {
      const int32_t h = use_next ? next[enter] : prev[enter];
      if (twin[h] == 0) break;
      enter = twin[h];
      ++triangles;
      use_next = !use_next;
    }
    return 2 + triangles;
  };
  const int32_t lf = walk(true), lb = walk(false);
  // A backward strip starts across prev[e] and leaves out e's own triangle, hence lb - 1. With lf
  // = 5, lb = 7 gives 6 backward, while lb = 6 stays forward at 5.
  if (lb > lf + 1) {
    *length = lb - 1;
    *direction = -1;
  } else {
    *length = lf;
    *direction = 1;
  }
}

void HalfEdges::write_strip(int32_t e, int32_t direction, std::vector<int32_t>* items, int32_t* n) {
  int32_t start = e;
  if (direction < 0) {
    // Never 0 here: direction -1 needs lb of at least 5, so prev[e] has a twin. It must be read
    // before unlink clears it.
    start = twin[prev[e]];
    unlink(prev[e]);
  }
  items->push_back(std::abs(from[start]));
  items->push_back(to[start]);
  *n = 2;
  int32_t enter = start;
  for (int32_t k = 1; k <= count; ++k) {
    mark(enter);
    const bool odd = k % 2 == 1;
    const int32_t h = odd ? next[enter] : prev[enter];
    const int32_t third = odd ? prev[enter] : next[enter];
    items->push_back(odd ? to[h] : std::abs(from[h]));
    ++*n;
    mark(third);
    // The side the strip does not cross is cut, so no later walk can enter this used triangle.
    unlink(third);
    mark(h);
    if (twin[h] == 0) break;
    enter = twin[h];
  }
}

void HalfEdges::strips(std::vector<int32_t>* items, int32_t* made) {
  *made = 0;
  std::size_t separate = 0;  // position of the separate triangles' count, 0 for none
  for (;;) {
    int32_t best = 0, best_length = 0, best_direction = 1;
    for (int32_t e = 1; e <= count; ++e) {
      if (from[e] <= 0 || twin[e] != 0) continue;
      int32_t length = 0, direction = 1;
      strip_length(e, &length, &direction);
      if (length > best_length) best = e, best_length = length, best_direction = direction;
    }
    if (best == 0) break;
    int32_t n = 0;
    // When the best length is 3, every unused triangle with a border has three border sides, so no
    // strip can follow. The separate group therefore stays last and its points contiguous.
    if (best_length == 3) {
      if (separate == 0) {
        items->push_back(2);
        separate = items->size();
        items->push_back(0);
        ++*made;
      }
      write_strip(best, 1, items, &n);
      (*items)[separate] += 3;
      continue;
    }
    items->push_back(1);
    const std::size_t n_at = items->size();
    items->push_back(0);
    write_strip(best, best_direction, items, &n);
    (*items)[n_at] = n;
    ++*made;
  }
  // Triangles that no fan touched and that have no border edge (a closed
  // group) are never candidates: they join the separate triangles rather
  // than being lost.
  for (int32_t t = 1; 3 * t <= count; ++t) {
    const int32_t e = 3 * t - 2;
    if (from[e] <= 0 || from[e + 1] <= 0 || from[e + 2] <= 0) continue;
    if (separate == 0) {
      items->push_back(2);
      separate = items->size();
      items->push_back(0);
      ++*made;
    }
    for (int k = 0; k < 3; ++k) {
      items->push_back(from[e + k]);
      mark(e + k);
    }
    (*items)[separate] += 3;
  }
}

}  // namespace kov::ms
