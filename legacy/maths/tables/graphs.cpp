// Graphs of vertices and edges kept in structured tables of `dynar`: a
// header of 8 words names an edge table (24-byte rows), a vertex table
// (8-byte rows: list start, attribute) and an incidence table (4-byte
// slots: per vertex a count, then the edge numbers, lists in vertex order,
// possibly followed by free slots).
//
// The last graph found sound is remembered with the places of its tables,
// so that the many small readers skip the checks. The table routines tell
// us whenever a table is ended or resized or the table zone is emptied, and
// the memory is forgotten then: a reference may name another table later.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "kov/lxsyscomd.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"
#include "kov/tables_notify.h"

namespace {

constexpr int32_t kHeadLen = 4, kEdgeLen = 24, kVertLen = 8, kIncLen = 4;
constexpr int kEdgeWords = 6, kVertWords = 2;

// Header words.
constexpr int kKind = 1, kOrient = 2, kNe = 3, kEdges = 4, kNv = 5, kVerts = 6, kLists = 7, kUser = 8;

// A table of the graph: reference (0: none), element 1 and capacity.
struct Tab {
  int32_t ref = 0;
  int32_t cap = 0;
  int32_t* p = nullptr;
};

struct Graph {
  int32_t ref = 0;
  Tab head, edge, vert, inc;
  int32_t h(int w) const { return head.p[w - 1]; }
  void set_h(int w, int32_t v) { head.p[w - 1] = v; }
};

// Element 1 of a table of `length`-byte elements, from its yuttab offset.
// The table's storage is a pool block of the window's arena.
int32_t* first_element(int32_t offset, int32_t length) {
  return reinterpret_cast<int32_t*>(dynar + static_cast<std::ptrdiff_t>(offset) * length);
}

// Place and capacity of a table of the given element length: 0, or the
// status of yuttab, or -1 when the element length differs.
int32_t place(int32_t ref, int32_t length, Tab* t) {
  int32_t L = 0, off = 0, cap = 0, s = 0;
  if (yuttab(&ref, &L, &off, &cap, &s) != 0) return s;
  if (L != length) return -1;
  t->ref = ref;
  t->cap = cap;
  t->p = first_element(off, L);
  return 0;
}

// ------------------------------------------------------------ the memory
struct Cache {
  int32_t graph = 0;
  Tab head, edge, vert, inc;
};
Cache cache;
bool observing = false;

void forget() { cache = Cache{}; }

void table_changed(int32_t t) {
  if (cache.graph != 0 && (t == cache.graph || t == cache.edge.ref || t == cache.vert.ref || t == cache.inc.ref))
    forget();
}

void remember(const Graph& g) {
  if (!observing) {
    kov::sys::set_table_observers(table_changed, forget);
    observing = true;
  }
  cache.graph = g.ref;
  cache.head = g.head;
  cache.edge = g.edge;
  cache.vert = g.vert;
  cache.inc = g.inc;
}

// ------------------------------------------------------------ reporting
int32_t report(int32_t* status, int32_t code, int32_t step, const char* tag, int32_t len) {
  *status = code;
  bftier(&step, tag, len);
  return 1;
}
int32_t quiet(int32_t* status, int32_t code) {
  *status = code;
  return 1;
}

// ---------------------------------------------------------- verification
// The checks of a graph; 0 with g filled, else the status and the step.
int32_t check(int32_t ref, bool header_by_copy, Graph* g, int32_t* step) {
  *g = Graph{};
  g->ref = ref;
  if (ref == 0) return *step = 1, 4751;
  {
    int32_t L = 0, off = 0, cap = 0, s = 0;
    if (yuttab(&ref, &L, &off, &cap, &s) != 0) return *step = 2, 4751;
    if (L != kHeadLen || cap != 8) return *step = 3, 4751;
    g->head.ref = ref;
    g->head.cap = cap;
    g->head.p = first_element(off, L);
  }
  int32_t w[8];
  if (header_by_copy) {
    const int32_t one = 1, eight = 8;
    int32_t s = 0;
    if (yutrea(&ref, &one, &eight, w, &s) != 0) return *step = 2, 4751;
  } else {
    std::memcpy(w, g->head.p, sizeof w);
  }
  if (w[kKind - 1] != 0) return *step = 13, 4763;
  const int32_t ne = w[kNe - 1], nv = w[kNv - 1];
  // Negative counts make no layout.
  if (ne < 0 || nv < 0) return *step = 9, 4751;
  bool a = false, b = false;
  if (w[kEdges - 1] != 0) {
    const int32_t s = place(w[kEdges - 1], kEdgeLen, &g->edge);
    if (s > 0) return *step = 5, 4751;
    if (s < 0) return *step = 6, 4751;
    a = ne > 0 && g->edge.cap >= ne;
  }
  if (w[kLists - 1] != 0) {
    const int32_t s = place(w[kLists - 1], kIncLen, &g->inc);
    if (s > 0) return *step = 7, 4751;
    if (s < 0) return *step = 8, 4751;
    b = ne > 0;
  }
  if (a != b) return *step = 9, 4751;
  if (w[kVerts - 1] != 0) {
    const int32_t s = place(w[kVerts - 1], kVertLen, &g->vert);
    if (s > 0) return *step = 10, 4751;
    if (s < 0) return *step = 11, 4751;
    if (a && (nv <= 0 || g->vert.cap < nv)) return *step = 12, 4751;
  } else if (a) {
    return *step = 12, 4751;
  }
  return 0;
}

// Verification through the memory: a remembered graph whose header still
// names the remembered tables is taken as it is.
int32_t verified(int32_t ref, Graph* g, int32_t* step) {
  if (ref != 0 && cache.graph == ref) {
    const int32_t* w = cache.head.p;
    if (w[kEdges - 1] == cache.edge.ref && w[kVerts - 1] == cache.vert.ref && w[kLists - 1] == cache.inc.ref) {
      g->ref = ref;
      g->head = cache.head;
      g->edge = cache.edge;
      g->vert = cache.vert;
      g->inc = cache.inc;
      return 0;
    }
  }
  const int32_t s = check(ref, false, g, step);
  if (s != 0)
    forget();
  else
    remember(*g);
  return s;
}

// Opens a graph for a routine: 0, or the verification status (reported by
// the verification under its own name).
int32_t open(int32_t ref, Graph* g) {
  int32_t step = 0;
  const int32_t s = verified(ref, g, &step);
  if (s != 0) bftier(&step, "YGVERI;", 7);
  return s;
}
int32_t open_unremembered(int32_t ref, Graph* g) {
  int32_t step = 0;
  const int32_t s = check(ref, true, g, &step);
  if (s != 0) bftier(&step, "VFYGRA;", 7);
  return s;
}

// ----------------------------------------------------------- row access
// Every element access is checked against the table's capacity: a layout
// spoilt by hand must not lead outside the tables.
bool edge_ok(const Graph& g, int32_t e) { return g.edge.p && e >= 1 && e <= g.edge.cap; }
bool vert_ok(const Graph& g, int32_t v) { return g.vert.p && v >= 1 && v <= g.vert.cap; }
int32_t* edge_row(const Graph& g, int32_t e) { return g.edge.p + static_cast<std::ptrdiff_t>(e - 1) * kEdgeWords; }
int32_t* vert_row(const Graph& g, int32_t v) { return g.vert.p + static_cast<std::ptrdiff_t>(v - 1) * kVertWords; }
int32_t& slot(const Graph& g, int32_t k) { return g.inc.p[k - 1]; }

// List of vertex v: start and count, checked to lie inside the incidence
// table.
bool list_of(const Graph& g, int32_t v, int32_t* start, int32_t* count) {
  if (!vert_ok(g, v) || !g.inc.p) return false;
  const int32_t s = vert_row(g, v)[0];
  if (s < 1 || s > g.inc.cap) return false;
  const int32_t c = slot(g, s);
  if (c < 0 || static_cast<int64_t>(s) + c > g.inc.cap) return false;
  *start = s;
  *count = c;
  return true;
}

// Growth rule of the tables: max(capacity x 11 / 10, floor), at least need.
int32_t grown(int32_t cap, int32_t floor, int64_t need) {
  int64_t c = std::max<int64_t>(static_cast<int64_t>(cap) * 11 / 10, floor);
  c = std::max(c, need);
  return c > INT32_MAX ? -1 : static_cast<int32_t>(c);
}

// New capacity of a table of the graph; the table may move.
int32_t resize(Tab* t, int32_t length, int32_t cap) {
  if (cap < 0) return 36;
  int32_t s = 0;
  if (yutmnc(&t->ref, &cap, &s) != 0) return s;
  return place(t->ref, length, t) == 0 ? 0 : 65;
}

int32_t create(Tab* t, int32_t length, int32_t cap) {
  int32_t s = 0;
  *t = Tab{};
  if (yutini(&length, &cap, &t->ref, &s) != 0) return s;
  return place(t->ref, length, t) == 0 ? 0 : 65;
}

void release(Tab* t) {
  int32_t s = 0;
  if (t->ref != 0) yutend(&t->ref, &s);
  *t = Tab{};
}

}  // namespace

// ================================================================ creation

int32_t ygwgra(const int32_t* kind, const int32_t* orientation, const int32_t* user, int32_t* graph,
               int32_t* status) {
  static const char kTag[] = "YGWGRA;";
  *status = 0;
  *graph = 0;
  if (*kind != 0 && *kind != 1) return report(status, 4763, 1, kTag, 7);
  if (*orientation != 0 && *orientation != 1) return report(status, 4764, 2, kTag, 7);
  int32_t len = kHeadLen, cap = 8, ref = 0, s = 0;
  if (yutini(&len, &cap, &ref, &s) != 0) return report(status, s, 3, kTag, 7);
  const int32_t w[8] = {*kind, *orientation, 0, 0, 0, 0, 0, *user};
  const int32_t one = 1;
  if (yutwri(&ref, &one, &cap, w, &s) != 0) {
    int32_t t = ref, s2 = 0;
    yutend(&t, &s2);
    return report(status, s, 4, kTag, 7);
  }
  *graph = ref;
  return 0;
}

int32_t ygdgra(const int32_t* graph, int32_t* user, int32_t* status) {
  static const char kTag[] = "YGDGRA";
  *status = 0;
  Graph g;
  if (int32_t s = open(*graph, &g)) return report(status, s, 1, kTag, 6);
  forget();
  int32_t w[8], s = 0;
  const int32_t one = 1, eight = 8;
  if (yutrea(graph, &one, &eight, w, &s) != 0) return report(status, 4751, 2, kTag, 6);
  *user = w[kUser - 1];
  int32_t t = w[kEdges - 1];
  if (yutend(&t, &s) != 0) return report(status, 4752, 3, kTag, 6);
  t = w[kVerts - 1];
  if (yutend(&t, &s) != 0) return report(status, 4752, 4, kTag, 6);
  t = w[kLists - 1];
  if (yutend(&t, &s) != 0) return report(status, 4752, 5, kTag, 6);
  t = *graph;
  if (yutend(&t, &s) != 0) return report(status, 4752, 6, kTag, 6);
  return 0;
}

// ================================================================ vertices

namespace {

// The trace of ygwsom: its status, and a 30-character text naming the step.
int32_t ygwsom_fail(int32_t* status, int32_t code, int32_t step) {
  *status = code;
  char text[31];
  std::snprintf(text, sizeof text, "( YGWSOM  );ICOD =%12d", step);
  bftier(status, text, 30);
  return 1;
}

}  // namespace

int32_t ygwsom(const int32_t* graph, const int32_t* attribute, int32_t* vertex, int32_t* status) {
  *status = 0;
  Graph g;
  if (int32_t s = open(*graph, &g)) return ygwsom_fail(status, s, 1);
  const int32_t nv = g.h(kNv);
  int32_t start = 1;
  if (g.vert.ref == 0) {
    // The first vertex brings the vertex and incidence tables.
    if (g.inc.ref != 0 || nv != 0) return ygwsom_fail(status, 4752, 2);
    forget();
    if (create(&g.vert, kVertLen, 100) != 0) return ygwsom_fail(status, 4752, 3);
    if (create(&g.inc, kIncLen, 100) != 0) {
      release(&g.vert);
      return ygwsom_fail(status, 4752, 4);
    }
    g.set_h(kVerts, g.vert.ref);
    g.set_h(kLists, g.inc.ref);
  } else {
    if (g.inc.ref == 0) return ygwsom_fail(status, 4752, 5);
    if (nv >= g.vert.cap) {
      const int32_t cap = grown(g.vert.cap, 100, static_cast<int64_t>(nv) + 1);
      if (resize(&g.vert, kVertLen, cap) != 0) return ygwsom_fail(status, 4752, 6);
      g.set_h(kVerts, g.vert.ref);
    }
    if (nv > 0) {
      int32_t s = 0, c = 0;
      if (!list_of(g, nv, &s, &c)) return ygwsom_fail(status, 4752, 7);
      start = s + c + 1;
      if (s + c >= g.inc.cap) {
        const int32_t cap = grown(g.inc.cap, 100, start);
        if (resize(&g.inc, kIncLen, cap) != 0) return ygwsom_fail(status, 4752, 8);
        g.set_h(kLists, g.inc.ref);
      }
    }
  }
  if (!vert_ok(g, nv + 1) || start > g.inc.cap) return ygwsom_fail(status, 4752, 9);
  slot(g, start) = 0;
  int32_t* row = vert_row(g, nv + 1);
  row[0] = start;
  row[1] = *attribute;
  g.set_h(kNv, nv + 1);
  *vertex = nv + 1;
  return 0;
}

// =================================================================== edges

namespace {

// Free slots left behind each list when the lists are spread out: as many
// as the list holds, and at least this many.
constexpr int32_t kSpareSlots = 4;

// Lists v..nv spread out from the start of list v, each followed by free
// slots (as many as it holds, at least kSpareSlots): no list moves down and
// none overtakes the next, so the lists stay in vertex order; the table
// grows when they need room.
// The edge lists are kept as they are, in their order. 0 or a status.
int32_t spread(Graph& g, int32_t nv, int32_t v) {
  std::vector<int32_t> from(static_cast<std::size_t>(nv - v + 1)), count(from.size()), to(from.size());
  int64_t at = 0, old_end = 0;
  for (int32_t w = v; w <= nv; ++w) {
    const std::size_t i = static_cast<std::size_t>(w - v);
    if (!list_of(g, w, &from[i], &count[i])) return 4752;
    if (i > 0 && from[i] < old_end) return 4752;  // lists overlap
    old_end = static_cast<int64_t>(from[i]) + 1 + count[i];
    at = std::max<int64_t>(at, from[i]);
    const int64_t room = int64_t{1} + count[i] + std::max(count[i], kSpareSlots);
    if (at + room > INT32_MAX) return 4767;
    to[i] = static_cast<int32_t>(at);
    at += room;
  }
  // `at` is the slot after the last list's free slots.
  if (at > g.inc.cap) {
    const int32_t cap = grown(g.inc.cap, 100, at);
    if (cap < 0 || resize(&g.inc, kIncLen, cap) != 0) return 4767;
    g.set_h(kLists, g.inc.ref);
  }
  // The last list first: each moves up into room no later list holds any
  // more, and leaves its free slots clear.
  for (std::size_t i = from.size(); i-- > 0;) {
    int32_t* p = &slot(g, 1);
    std::memmove(p + (to[i] - 1), p + (from[i] - 1), 4u * (1u + static_cast<std::size_t>(count[i])));
  }
  for (std::size_t i = 0; i < from.size(); ++i) {
    const int32_t end = i + 1 < from.size() ? to[i + 1] : static_cast<int32_t>(at);
    int32_t* p = &slot(g, 1);
    std::fill(p + to[i] + count[i], p + (end - 1), 0);
    vert_row(g, v + static_cast<int32_t>(i))[0] = to[i];
  }
  return 0;
}

// Enters edge e in the list of vertex v (1..nv). When no free slot follows
// the list, it and the later lists are spread out with free slots behind
// each, so that the edges that follow find room in place: an entry costs
// constant time amortised over the growth of the lists. The table grows
// when the slot after the last list is at or beyond its capacity. 0 or a
// status.
int32_t enter(Graph& g, int32_t nv, int32_t v, int32_t e) {
  int32_t s = 0, c = 0;
  if (!list_of(g, v, &s, &c)) return 4752;
  int32_t at = s + c + 1;
  int32_t next = 0, nc = 0;
  if (v < nv && !list_of(g, v + 1, &next, &nc)) return 4752;
  const bool move = v < nv && at >= next;
  if (move && at > next) return 4752;  // lists overlap
  if (move) {
    if (int32_t st = spread(g, nv, v)) return st;
    if (!list_of(g, v, &s, &c)) return 4752;
    at = s + c + 1;
  } else if (v == nv) {
    const int32_t last = s + c;  // last slot in use
    if (last + 1 >= g.inc.cap) {
      const int32_t cap = grown(g.inc.cap, 100, static_cast<int64_t>(last) + 2);
      if (resize(&g.inc, kIncLen, cap) != 0) return 4767;
      g.set_h(kLists, g.inc.ref);
    }
  }
  if (at > g.inc.cap) return 4752;
  slot(g, at) = e;
  slot(g, s) = c + 1;
  return 0;
}

// Takes edge e out of the list of v: the last entry moves into its place.
bool take_out(Graph& g, int32_t v, int32_t e) {
  int32_t s = 0, c = 0;
  if (!list_of(g, v, &s, &c)) return false;
  for (int32_t i = 1; i <= c; ++i) {
    if (slot(g, s + i) != e) continue;
    slot(g, s + i) = slot(g, s + c);
    slot(g, s + c) = 0;
    slot(g, s) = c - 1;
    return true;
  }
  return false;
}

}  // namespace

int32_t ygware(const int32_t* graph, const int32_t* end1, const int32_t* end2, const int32_t* flag,
               const int32_t* attribute, const double* real, int32_t* edge, int32_t* status) {
  static const char kTag[] = "YGWARE";
  *status = 0;
  Graph g;
  if (int32_t s = open(*graph, &g)) return report(status, s, 1, kTag, 6);
  const int32_t nv = g.h(kNv), ne = g.h(kNe), a = *end1, b = *end2;
  if (nv <= 0) return report(status, 4752, 3, kTag, 6);
  if (a < 1 || a > nv) return report(status, 4757, 4, kTag, 6);
  if (b < 1 || b > nv) return report(status, 4757, 5, kTag, 6);
  if (g.h(kKind) != 0) return report(status, 4763, 6, kTag, 6);
  const bool oriented = g.h(kOrient) == 1;
  if (oriented && *flag != 0 && *flag != 1) return report(status, 4764, 7, kTag, 6);
  if (g.inc.ref == 0) return report(status, 4767, 15, kTag, 6);
  if (ne == INT32_MAX) return report(status, 4767, 8, kTag, 6);
  const int32_t e = ne + 1;
  if (g.edge.ref == 0) {
    if (ne != 0) return report(status, 4752, 8, kTag, 6);
    forget();
    if (int32_t s = create(&g.edge, kEdgeLen, 10)) return report(status, s == 36 ? 4767 : s, 9, kTag, 6);
    g.set_h(kEdges, g.edge.ref);
  } else if (e >= g.edge.cap) {
    const int32_t cap = grown(e, 100, e);
    if (resize(&g.edge, kEdgeLen, cap) != 0) return report(status, 4767, 10, kTag, 6);
    g.set_h(kEdges, g.edge.ref);
  }
  if (!edge_ok(g, e)) return report(status, 4752, 11, kTag, 6);
  int32_t* row = edge_row(g, e);
  std::memset(row, 0, kEdgeLen);
  row[0] = a;
  row[1] = b;
  row[2] = oriented ? *flag : 0;
  row[3] = *attribute;
  std::memcpy(row + 4, real, 8);
  // The higher end first, then the lower one; a failure of the second
  // takes the edge out of the first list again.
  const int32_t hi = std::max(a, b), lo = std::min(a, b);
  if (int32_t s = enter(g, nv, hi, e)) return report(status, s, 20, kTag, 6);
  if (lo != hi) {
    if (int32_t s = enter(g, nv, lo, e)) {
      take_out(g, hi, e);
      return report(status, s, 30, kTag, 6);
    }
  }
  g.set_h(kNe, e);
  g.set_h(kEdges, g.edge.ref);
  *edge = e;
  return 0;
}

// ------------------------------------------------------------ bulk addition

int32_t cocyc1(const int32_t* r_, const int32_t* k_, const int32_t* ends, int32_t* c, int32_t* l, int32_t* status) {
  *status = 0;
  const int32_t r = *r_, k = *k_;
  if (r < 1) return report(status, 4746, 1, "COCYC1;", 7);
  if (k < 1) return report(status, 186, 2, "COCYC1;", 7);
  for (int32_t i = 0; i < 2 * k; ++i)
    if (ends[i] < 1 || ends[i] > r) return report(status, 4746, 3, "COCYC1;", 7);
  // c(v) is the start of v's list in l: its count, then its edges.
  std::fill(c, c + r + 1, 0);
  c[0] = 1;
  // Every end counts, also the second end of an edge whose ends are one
  // vertex: its list then keeps a free slot behind it.
  for (int32_t i = 0; i < 2 * k; ++i) ++c[ends[i]];
  for (int32_t v = 1; v <= r - 1; ++v) c[v] = c[v] + c[v - 1] + 1;
  for (int32_t v = 1; v <= r; ++v) l[c[v - 1] - 1] = 0;
  auto append = [&](int32_t v, int32_t e) {
    const int32_t s = c[v - 1];
    l[s + l[s - 1] + 1 - 1] = e;
    ++l[s - 1];
  };
  for (int32_t i = 1; i <= k; ++i) {
    const int32_t a = ends[2 * (i - 1)], b = ends[2 * (i - 1) + 1];
    append(a, i);
    if (b != a) append(b, i);
  }
  return 0;
}

int32_t cocyc3(const int32_t* ne, const int32_t* r, const int32_t* c, int32_t* l, int32_t* status) {
  *status = 0;
  for (int32_t v = 1; v <= *r; ++v) {
    const int32_t s = c[v - 1];
    for (int32_t i = 1; i <= l[s - 1]; ++i) l[s + i - 1] += *ne;
  }
  return 0;
}

int32_t cocyc2(const int32_t* nv_, const int32_t* old_rows, const int32_t* old_lists, const int32_t* r_,
               const int32_t* c, const int32_t* l, int32_t* new_rows, int32_t* new_lists, int32_t* status) {
  *status = 0;
  const int32_t nv = *nv_, r = *r_;
  if (nv < 1 || nv < r) return report(status, 4746, 1, "COCYC2", 6);
  int32_t s = 1;
  for (int32_t v = 1; v <= nv; ++v) {
    const int32_t os = old_rows[2 * (v - 1)], m = old_lists[os - 1];
    new_rows[2 * (v - 1)] = s;
    new_rows[2 * (v - 1) + 1] = old_rows[2 * (v - 1) + 1];
    std::memcpy(new_lists + s, old_lists + os, static_cast<std::size_t>(m) * 4);
    int32_t n = 0;
    if (v <= r) {
      const int32_t ns = c[v - 1];
      n = l[ns - 1];
      std::memcpy(new_lists + s + m, l + ns, static_cast<std::size_t>(n) * 4);
    }
    new_lists[s - 1] = m + n;
    s += m + n + 1;
  }
  return 0;
}

int32_t ygwgr0(const int32_t* graph, const int32_t* count, const int32_t* ends, const int32_t* data,
               int32_t* status) {
  static const char kTag[] = "YGWGR0";
  *status = 0;
  const int32_t k = *count;
  if (k < 1) return report(status, 4765, 22, kTag, 6);
  Graph g;
  if (int32_t s = open(*graph, &g)) return report(status, s, 1, kTag, 6);
  const int32_t ne = g.h(kNe), nv = g.h(kNv);
  if (g.vert.ref == 0) return report(status, 4752, 24, kTag, 6);
  if (g.inc.ref == 0) return report(status, 4752, 27, kTag, 6);
  if (g.edge.ref == 0 && ne != 0) return report(status, 4752, 12, kTag, 6);
  if (nv > g.vert.cap) return report(status, 4752, 3, kTag, 6);
  int32_t r = 0;
  for (int32_t i = 0; i < k; ++i) {
    const int32_t a = ends[2 * i], b = ends[2 * i + 1];
    if (a == b) return report(status, 4766, 25, kTag, 6);
    if (a < 1 || a > nv || b < 1 || b > nv) return report(status, 4757, 26, kTag, 6);
    r = std::max({r, a, b});
  }
  // The old lists must lie inside the incidence table.
  int64_t old_slots = 0;
  for (int32_t v = 1; v <= nv; ++v) {
    int32_t s = 0, c = 0;
    if (!list_of(g, v, &s, &c)) return report(status, 4752, 29, kTag, 6);
    old_slots += c + 1;
  }
  const int64_t vcap = std::max<int64_t>(static_cast<int64_t>(nv) * 11 / 10, g.vert.cap);
  int64_t icap = std::max<int64_t>((2 * static_cast<int64_t>(ne) + 2 * static_cast<int64_t>(k) + nv) * 11 / 10,
                                   g.inc.cap);
  icap = std::max<int64_t>(icap, old_slots + 2 * static_cast<int64_t>(k));
  const int64_t ecap = static_cast<int64_t>(ne) + k;
  if (ecap > INT32_MAX || icap > INT32_MAX) return report(status, 36, 4, kTag, 6);

  // Work: the new lists counted apart, then merged with the old ones.
  std::vector<int32_t> c, l, rows, lists;
  try {
    c.assign(static_cast<std::size_t>(r) + 1, 0);
    l.assign(static_cast<std::size_t>(r) + 2 * static_cast<std::size_t>(k), 0);
    rows.assign(2 * static_cast<std::size_t>(vcap), 0);
    lists.assign(static_cast<std::size_t>(icap), 0);
  } catch (const std::bad_alloc&) {
    return report(status, 36, 5, kTag, 6);
  }
  int32_t s = 0;
  if (cocyc1(&r, &k, ends, c.data(), l.data(), &s) != 0) return report(status, s, 6, kTag, 6);
  if (ne > 0 && cocyc3(&ne, &r, c.data(), l.data(), &s) != 0) return report(status, s, 7, kTag, 6);
  if (cocyc2(&nv, g.vert.p, g.inc.p, &r, c.data(), l.data(), rows.data(), lists.data(), &s) != 0)
    return report(status, s, 8, kTag, 6);

  // New vertex and incidence tables; the graph keeps its old ones until
  // everything is in place.
  forget();
  Tab nvert, ninc;
  if (int32_t st = create(&nvert, kVertLen, static_cast<int32_t>(vcap))) return report(status, st, 9, kTag, 6);
  if (int32_t st = create(&ninc, kIncLen, static_cast<int32_t>(icap))) {
    release(&nvert);
    return report(status, st, 10, kTag, 6);
  }
  std::memcpy(nvert.p, rows.data(), rows.size() * 4);
  std::memcpy(ninc.p, lists.data(), lists.size() * 4);

  // Edge rows NE + 1 .. NE + k.
  Tab nedge = g.edge;
  if (g.edge.ref == 0) {
    const int32_t cap = std::max<int32_t>(static_cast<int32_t>(static_cast<int64_t>(k) * 11 / 10), 10);
    if (int32_t st = create(&nedge, kEdgeLen, std::max(cap, k))) {
      release(&nvert);
      release(&ninc);
      return report(status, st, 11, kTag, 6);
    }
  } else if (ecap >= g.edge.cap) {
    const int32_t cap = grown(static_cast<int32_t>(ecap), 10, ecap);
    if (int32_t st = resize(&nedge, kEdgeLen, cap)) {
      release(&nvert);
      release(&ninc);
      return report(status, st, 13, kTag, 6);
    }
    g.set_h(kEdges, nedge.ref);
  }
  const bool oriented = g.h(kOrient) == 1;
  for (int32_t i = 1; i <= k; ++i) {
    int32_t* row = nedge.p + static_cast<std::ptrdiff_t>(ne + i - 1) * kEdgeWords;
    std::memset(row, 0, kEdgeLen);
    row[0] = ends[2 * (i - 1)];
    row[1] = ends[2 * (i - 1) + 1];
    row[2] = oriented ? data[2 * (i - 1)] : 0;
    row[3] = data[2 * (i - 1) + 1];
  }
  Tab old_vert = g.vert, old_inc = g.inc;
  g.set_h(kVerts, nvert.ref);
  g.set_h(kLists, ninc.ref);
  g.set_h(kEdges, nedge.ref);
  g.set_h(kNe, ne + k);
  release(&old_vert);
  release(&old_inc);
  return 0;
}

// ================================================================ deletion

int32_t ygdare(const int32_t* graph, const int32_t* edge, int32_t* attribute, int32_t* status) {
  static const char kTag[] = "YGDARE";
  *status = 0;
  Graph g;
  if (int32_t s = open(*graph, &g)) return report(status, s, 1, kTag, 6);
  const int32_t ne = g.h(kNe), nv = g.h(kNv), e = *edge;
  if (e < 1 || e > ne) return report(status, 4753, 3, kTag, 6);
  if (!edge_ok(g, e)) return report(status, 4752, 4, kTag, 6);
  if (g.vert.ref == 0) return report(status, 4752, 5, kTag, 6);
  if (g.inc.ref == 0) return report(status, 4752, 6, kTag, 6);
  const int32_t* row = edge_row(g, e);
  *attribute = row[3];
  const int32_t ends[2] = {row[0], row[1]};
  // Every list is checked before anything changes.
  for (int32_t v = 1; v <= nv; ++v) {
    int32_t s = 0, c = 0;
    if (!list_of(g, v, &s, &c)) return report(status, 4752, 10, kTag, 6);
  }
  for (int i = 0; i < 2; ++i) {
    const int32_t v = ends[i];
    if (i == 1 && v == ends[0]) break;
    if (v < 1 || v > nv) return report(status, 4757, 8, kTag, 6);
    int32_t s = 0, c = 0;
    list_of(g, v, &s, &c);
    bool found = false;
    for (int32_t j = 1; j <= c && !found; ++j) found = slot(g, s + j) == e;
    if (!found) return report(status, 4752, 13, kTag, 6);
  }
  take_out(g, ends[0], e);
  if (ends[1] != ends[0]) take_out(g, ends[1], e);
  forget();
  int32_t one = 1, cap = 0, s = 0;
  if (yutdel(&g.edge.ref, &one, &e, &cap, &s) != 0) return report(status, 4752, 17, kTag, 6);
  g.set_h(kEdges, g.edge.ref);
  for (int32_t v = 1; v <= nv; ++v) {
    int32_t ls = 0, c = 0;
    list_of(g, v, &ls, &c);
    for (int32_t j = 1; j <= c; ++j)
      if (slot(g, ls + j) > e) --slot(g, ls + j);
  }
  g.set_h(kNe, ne - 1);
  return 0;
}

namespace {
int32_t ygdars_area[100];
}  // namespace

int32_t ygdars(const int32_t* graph, const int32_t* attribute, int32_t* status) {
  static const char kTag[] = "YGDARS";
  *status = 0;
  Graph g;
  if (int32_t s = open(*graph, &g)) return report(status, s, 1, kTag, 6);
  const int32_t ne = g.h(kNe), nv = g.h(kNv);
  if (ne <= 0) return 0;
  if (!edge_ok(g, ne)) return report(status, 4752, 2, kTag, 6);
  std::vector<int32_t> big;
  int32_t* map = ygdars_area;
  if (ne > 100) {
    try {
      big.assign(static_cast<std::size_t>(ne), 0);
    } catch (const std::bad_alloc&) {
      return report(status, 36, 3, kTag, 6);
    }
    map = big.data();
  } else {
    std::fill(map, map + 100, 0);
  }
  int32_t kept = 0;
  for (int32_t i = 1; i <= ne; ++i) map[i - 1] = edge_row(g, i)[3] == *attribute ? 0 : ++kept;
  // Every list is checked before anything changes.
  for (int32_t v = 1; v <= nv; ++v) {
    int32_t s = 0, c = 0;
    if (!list_of(g, v, &s, &c)) return report(status, 4752, 10, kTag, 6);
    for (int32_t j = 1; j <= c; ++j)
      if (slot(g, s + j) < 1 || slot(g, s + j) > ne) return report(status, 4752, 11, kTag, 6);
  }
  for (int32_t v = 1; v <= nv; ++v) {
    int32_t s = 0, c = 0;
    list_of(g, v, &s, &c);
    int32_t j = 1;
    while (j <= c) {
      const int32_t to = map[slot(g, s + j) - 1];
      if (to == 0) {
        slot(g, s + j) = slot(g, s + c);
        slot(g, s + c) = 0;
        slot(g, s) = --c;
      } else {
        slot(g, s + j) = to;
        ++j;
      }
    }
  }
  for (int32_t i = 1; i <= ne; ++i)
    if (map[i - 1] != 0 && map[i - 1] != i)
      std::memmove(edge_row(g, map[i - 1]), edge_row(g, i), kEdgeLen);
  g.set_h(kNe, kept);
  return 0;
}

// ================================================================= readers

int32_t ygrare(const int32_t* graph, int32_t* count, int32_t* status) {
  *status = 0;
  Graph g;
  if (int32_t s = open(*graph, &g)) return report(status, s, 1, "YGRARE;", 7);
  const int32_t ne = g.h(kNe);
  if (ne > 0 && g.edge.ref == 0) return report(status, 4752, 2, "YGRARE;", 7);
  *count = ne;
  return 0;
}

int32_t ygrsom(const int32_t* graph, int32_t* count, int32_t* status) {
  *status = 0;
  Graph g;
  if (int32_t s = open_unremembered(*graph, &g)) return report(status, s, 1, "YGRSOM;", 7);
  *count = g.h(kNv);
  return 0;
}

namespace {

// An edge row of an opened graph: 0, 4753 (outside 1..NE) or 4752.
int32_t edge_at(const Graph& g, int32_t e) {
  if (e < 1 || e > g.h(kNe)) return 4753;
  return edge_ok(g, e) ? 0 : 4752;
}

}  // namespace

int32_t ygrata(const int32_t* graph, const int32_t* edge, int32_t* attribute, int32_t* status) {
  *status = 0;
  Graph g;
  if (int32_t s = open(*graph, &g)) return report(status, s, 1, "YGRATA;", 7);
  if (int32_t s = edge_at(g, *edge)) return report(status, s, 2, "YGRATA;", 7);
  *attribute = edge_row(g, *edge)[3];
  return 0;
}

int32_t ygwata(const int32_t* graph, const int32_t* edge, const int32_t* attribute, int32_t* status) {
  *status = 0;
  Graph g;
  if (int32_t s = open(*graph, &g)) return report(status, s, 1, "YGWATA;", 7);
  if (int32_t s = edge_at(g, *edge)) return report(status, s, 2, "YGWATA;", 7);
  edge_row(g, *edge)[3] = *attribute;
  return 0;
}

int32_t ygrats(const int32_t* graph, const int32_t* vertex, int32_t* attribute, int32_t* status) {
  *status = 0;
  Graph g;
  if (int32_t s = open_unremembered(*graph, &g)) return report(status, s, 1, "YGRATS;", 7);
  // A vertex above NV is refused; one below 1 names no row, which the read
  // refuses.
  if (*vertex > g.h(kNv)) return report(status, 4757, 2, "YGRATS;", 7);
  int32_t row[2], one = 1, s = 0, t = g.h(kVerts);
  if (yutrea(&t, vertex, &one, row, &s) != 0) return report(status, 4758, 3, "YGRATS;", 7);
  *attribute = row[1];
  return 0;
}

int32_t ygwats(const int32_t* graph, const int32_t* vertex, const int32_t* attribute, int32_t* status) {
  *status = 0;
  Graph g;
  if (int32_t s = open_unremembered(*graph, &g)) return report(status, s, 1, "YGWATS;", 7);
  if (*vertex > g.h(kNv)) return report(status, 4757, 2, "YGWATS;", 7);
  int32_t row[2], one = 1, s = 0, t = g.h(kVerts);
  if (yutrea(&t, vertex, &one, row, &s) != 0) return report(status, 4752, 3, "YGWATS;", 7);
  row[1] = *attribute;
  if (yutwri(&t, vertex, &one, row, &s) != 0) return report(status, 4752, 4, "YGWATS;", 7);
  return 0;
}

namespace {

// The list of a vertex of an opened graph: 0, 4757 or 4752.
int32_t vertex_list(const Graph& g, int32_t v, int32_t* s, int32_t* c) {
  if (v < 1 || v > g.h(kNv)) return 4757;
  return list_of(g, v, s, c) ? 0 : 4752;
}

// Entry k of an opened graph's list of v: 0, or 4757, 4754 (k outside the
// degree) or 4752.
int32_t entry(const Graph& g, int32_t v, int32_t k, int32_t* e) {
  int32_t s = 0, c = 0;
  if (int32_t st = vertex_list(g, v, &s, &c)) return st;
  if (k < 1 || k > c) return 4754;
  *e = slot(g, s + k);
  return edge_at(g, *e) == 0 ? 0 : 4752;
}

}  // namespace

int32_t ygrcis(const int32_t* graph, const int32_t* vertex, int32_t* degree, int32_t* status) {
  *status = 0;
  Graph g;
  if (int32_t s = open(*graph, &g)) return report(status, s, 1, "YGRCIS;", 7);
  int32_t s = 0, c = 0;
  if (int32_t st = vertex_list(g, *vertex, &s, &c)) return report(status, st, 2, "YGRCIS;", 7);
  *degree = c;
  return 0;
}

int32_t ygrais(const int32_t* graph, const int32_t* vertex, const int32_t* k, int32_t* edge, int32_t* attribute,
               int32_t* status) {
  *status = 0;
  Graph g;
  if (int32_t s = open(*graph, &g)) return report(status, s, 1, "YGRAIS;", 7);
  int32_t e = 0;
  if (int32_t st = entry(g, *vertex, *k, &e)) {
    if (st == 4754) return quiet(status, st);
    return report(status, st, 2, "YGRAIS;", 7);
  }
  *edge = e;
  *attribute = edge_row(g, e)[3];
  return 0;
}

namespace {

enum class Walk { Leave, Out, In };

// Whether an edge row qualifies for the walk from v.
bool qualifies(Walk w, bool oriented, const int32_t* row, int32_t v) {
  switch (w) {
    case Walk::Out: return (!oriented || row[2] == 1) && row[0] == v;
    case Walk::In: return (!oriented || row[2] == 1) && row[1] == v;
    case Walk::Leave: return (oriented && row[2] == 0) || row[0] == v;
  }
  return false;
}

// k-th qualifying edge of v's list (k 0: count them into *found).
int32_t walk(const int32_t* graph, const int32_t* vertex, int32_t k, Walk w, int32_t range, int32_t* edge,
             int32_t* attribute, int32_t* found, int32_t* status, const char* tag) {
  *status = 0;
  Graph g;
  if (int32_t s = open(*graph, &g)) return report(status, s, 1, tag, 7);
  const bool counting = found != nullptr;
  if (g.h(kNe) <= 0) {
    if (counting) return *found = 0, 0;
    return report(status, 4754, 2, tag, 7);
  }
  if (g.edge.ref == 0) return report(status, 4752, 3, tag, 7);
  if (!counting && k < 1) return report(status, range, 4, tag, 7);
  int32_t s = 0, c = 0;
  if (int32_t st = vertex_list(g, *vertex, &s, &c)) return report(status, st, 5, tag, 7);
  const bool oriented = g.h(kOrient) == 1;
  int32_t n = 0;
  for (int32_t i = 1; i <= c; ++i) {
    const int32_t e = slot(g, s + i);
    if (edge_at(g, e) != 0) return report(status, 4752, 6, tag, 7);
    const int32_t* row = edge_row(g, e);
    if (!qualifies(w, oriented, row, *vertex)) continue;
    if (++n == k && !counting) {
      *edge = e;
      *attribute = row[3];
      return 0;
    }
  }
  if (counting) return *found = n, 0;
  return report(status, range, 7, tag, 7);
}

}  // namespace

int32_t ygraie(const int32_t* graph, const int32_t* vertex, const int32_t* k, int32_t* edge, int32_t* attribute,
               int32_t* status) {
  return walk(graph, vertex, *k, Walk::Leave, 4756, edge, attribute, nullptr, status, "YGRAIE;");
}

int32_t ygraoe(const int32_t* graph, const int32_t* vertex, const int32_t* k, int32_t* edge, int32_t* attribute,
               int32_t* status) {
  return walk(graph, vertex, *k, Walk::Out, 4756, edge, attribute, nullptr, status, "YGRAOE;");
}

int32_t ygraoi(const int32_t* graph, const int32_t* vertex, const int32_t* k, int32_t* edge, int32_t* attribute,
               int32_t* status) {
  return walk(graph, vertex, *k, Walk::In, 4755, edge, attribute, nullptr, status, "YGRAII;");
}

int32_t ygrces(const int32_t* graph, const int32_t* vertex, int32_t* count, int32_t* status) {
  int32_t n = 0;
  if (walk(graph, vertex, 0, Walk::Leave, 4756, nullptr, nullptr, &n, status, "YGRCES;") != 0) return 1;
  *count = n;
  return 0;
}

namespace {

// Attribute of vertex v of an opened graph: 0, 4757 or 4752.
int32_t vertex_attribute(const Graph& g, int32_t v, int32_t* attribute) {
  if (v < 1 || v > g.h(kNv)) return 4757;
  if (!vert_ok(g, v)) return 4752;
  *attribute = vert_row(g, v)[1];
  return 0;
}

}  // namespace

int32_t ygrsar(const int32_t* graph, const int32_t* edge, const int32_t* k, int32_t* vertex, int32_t* attribute,
               int32_t* status) {
  *status = 0;
  Graph g;
  if (int32_t s = open(*graph, &g)) return report(status, s, 1, "YGRSAR;", 7);
  if (int32_t s = edge_at(g, *edge)) return report(status, s, 2, "YGRSAR;", 7);
  if (*k != 1 && *k != 2) return report(status, 4757, 3, "YGRSAR;", 7);
  const int32_t v = edge_row(g, *edge)[*k - 1];
  int32_t a = 0;
  if (int32_t s = vertex_attribute(g, v, &a)) return report(status, s, 4, "YGRSAR;", 7);
  *vertex = v;
  *attribute = a;
  return 0;
}

int32_t ygrsas(const int32_t* graph, const int32_t* edge, const int32_t* vertex, int32_t* other, int32_t* attribute,
               int32_t* status) {
  *status = 0;
  Graph g;
  if (int32_t s = open(*graph, &g)) return report(status, s, 1, "YGRSAS;", 7);
  if (g.h(kKind) != 0) return report(status, 4763, 2, "YGRSAS;", 7);
  if (int32_t s = edge_at(g, *edge)) return report(status, s, 3, "YGRSAS;", 7);
  const int32_t* row = edge_row(g, *edge);
  int32_t o;
  if (row[0] == *vertex)
    o = row[1];
  else if (row[1] == *vertex)
    o = row[0];
  else
    return report(status, 4760, 4, "YGRSAS;", 7);
  int32_t a = 0;
  if (int32_t s = vertex_attribute(g, o, &a)) return report(status, s == 4757 ? 4752 : s, 5, "YGRSAS;", 7);
  *other = o;
  *attribute = a;
  return 0;
}

int32_t ygrsvs(const int32_t* graph, const int32_t* vertex, const int32_t* k, int32_t* neighbour, int32_t* attribute,
               int32_t* status) {
  *status = 0;
  int32_t e = 0, ea = 0, s = 0;
  if (ygrais(graph, vertex, k, &e, &ea, &s) != 0) {
    if (s == 4754) return quiet(status, 4759);
    return report(status, s, 1, "YGRSVS;", 7);
  }
  if (ygrsas(graph, &e, vertex, neighbour, attribute, &s) != 0) return report(status, s, 2, "YGRSVS;", 7);
  return 0;
}

// ============================================================ verification

int32_t ygveri(const int32_t* graph, int32_t* status) {
  *status = 0;
  Graph g;
  int32_t step = 0;
  if (int32_t s = verified(*graph, &g, &step)) return report(status, s, step, "YGVERI;", 7);
  return 0;
}

int32_t vfygra(const int32_t* graph, int32_t* status) {
  *status = 0;
  Graph g;
  int32_t step = 0;
  if (int32_t s = check(*graph, true, &g, &step)) return report(status, s, step, "VFYGRA;", 7);
  return 0;
}
