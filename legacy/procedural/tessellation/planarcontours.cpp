// Triangulation of one planar face of a mathematical block in place: the
// face's domains (an outer one and holes, chains of block bars) are joined
// into one polygon, cut into triangles by ear clipping, and the face is
// replaced by one face of five elements per triangle with the diagonals
// and bridges appended to the block's bars.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "earclip.h"
#include "kov/fail.h"
#include "kov/lxsyscomd.h"
#include "kovlxsystem.h"
#include "kovmaths_core.h"
#include "kovmaths_numeric.h"
#include "kovtessellation.h"
#include "tess_internal.h"

using namespace kov::tess;

namespace {

// 16-bit word w (1-based) of 8-byte element e (1-based) of a table whose
// element 1 is at p.
int32_t h16(const unsigned char* p, int64_t e, int w) {
  return kov::load<int16_t>(p, static_cast<size_t>(8 * (e - 1) + 2 * (w - 1)));
}
void set16(unsigned char* p, int64_t e, int w, int32_t v) {
  kov::store<int16_t>(p, static_cast<size_t>(8 * (e - 1) + 2 * (w - 1)), static_cast<int16_t>(v));
}
double r64(const unsigned char* p, int64_t e) { return kov::load<double>(p, static_cast<size_t>(8 * (e - 1))); }
void set64(unsigned char* p, int64_t e, double v) { kov::store<double>(p, static_cast<size_t>(8 * (e - 1)), v); }

// Pairs (vertex, bar) from element 2 of a chain table or working polygon.
int32_t pair_vertex(const unsigned char* t, int32_t k) { return kov::load<int16_t>(t, 8 + 4 * (k - 1)); }
int32_t pair_bar(const unsigned char* t, int32_t k) { return kov::load<int16_t>(t, 10 + 4 * (k - 1)); }
void set_pair(unsigned char* t, int32_t k, int32_t v, int32_t b) {
  kov::store<int16_t>(t, 8 + 4 * (k - 1), static_cast<int16_t>(v));
  kov::store<int16_t>(t, 10 + 4 * (k - 1), static_cast<int16_t>(b));
}
int32_t pair_count(const unsigned char* t) { return h16(t, 1, 4); }
void set_pair_count(unsigned char* t, int32_t n) {
  set16(t, 1, 4, n);
  set16(t, 1, 2, (n + 1) / 2 + 1);
}

// Bar b of the bar block: first vertex, second vertex, attribute.
int32_t bar_end(const unsigned char* bars, int32_t b, int k) {
  return kov::load<int16_t>(bars, static_cast<size_t>(2 * (3 * (b - 1) + k)));
}

// The face's domains: bar count of domain k and the byte of its first bar.
struct Domains {
  const unsigned char* face;
  int32_t count() const { return h16(face, 1, 2); }
  size_t at(int32_t k) const {
    size_t w = 8 * 4;  // from element 5
    for (int32_t d = 1; d < k; ++d) w += 2 * (1 + static_cast<size_t>(kov::load<int16_t>(face, w)));
    return w;
  }
  int32_t size(int32_t k) const { return kov::load<int16_t>(face, at(k)); }
  int32_t bar(int32_t k, int32_t i) const { return kov::load<int16_t>(face, at(k) + 2 * static_cast<size_t>(i)); }
};

// The first pair of domain k in the chain table (from the directory).
int32_t domain_first_pair(const unsigned char* dir, int32_t k) { return h16(dir, k + 1, 4) / 2 + 1; }

// The triangulation table (element 1 at t): bar records from element 4,
// triangle records from element (2 x bar capacity + 4), two elements each.
struct TriTable {
  unsigned char* t;
  int32_t bars() const { return h16(t, 2, 1); }
  int32_t bar_capacity() const { return h16(t, 2, 3); }
  int32_t triangles() const { return h16(t, 3, 1); }
  int32_t tri_capacity() const { return h16(t, 3, 3); }
  int64_t bar_el(int32_t r) const { return 4 + 2 * static_cast<int64_t>(r - 1); }
  int64_t tri_el(int32_t k) const { return h16(t, 3, 2) + 2 * static_cast<int64_t>(k - 1); }
  // Word w (1..8) of bar record r / triangle record k.
  int32_t bar(int32_t r, int w) const { return h16(t, bar_el(r) + (w - 1) / 4, (w - 1) % 4 + 1); }
  void set_bar(int32_t r, int w, int32_t v) { set16(t, bar_el(r) + (w - 1) / 4, (w - 1) % 4 + 1, v); }
  int32_t tri(int32_t k, int w) const { return h16(t, tri_el(k) + (w - 1) / 4, (w - 1) % 4 + 1); }
  void set_tri(int32_t k, int w, int32_t v) { set16(t, tri_el(k) + (w - 1) / 4, (w - 1) % 4 + 1, v); }
  void give(int32_t r, int32_t triangle) {
    if (bar(r, 7) == 0)
      set_bar(r, 7, triangle);
    else
      set_bar(r, 8, triangle);
  }
};

// The bar records of a triangulation table by their two vertices, in either
// order: the record found for a pair is the first one made for it, as a
// scan of the records from the first would find.
class BarIndex {
 public:
  void reset(int32_t records) {
    bits_ = 4;
    while ((int64_t{1} << bits_) < 2 * (static_cast<int64_t>(std::max(records, 0)) + 1)) ++bits_;
    slots_.assign(size_t{1} << bits_, Slot{});
  }
  int32_t find(int32_t a, int32_t b) const {
    const uint32_t k = key(a, b);
    for (size_t at = start(k);; at = (at + 1) & mask())
      if (slots_[at].record == 0 || slots_[at].key == k) return slots_[at].record;
  }
  // Records r for the pair unless the pair has a record already.
  void add(int32_t a, int32_t b, int32_t r) {
    const uint32_t k = key(a, b);
    size_t at = start(k);
    while (slots_[at].record != 0) {
      if (slots_[at].key == k) return;
      at = (at + 1) & mask();
    }
    slots_[at] = Slot{k, r};
  }

 private:
  struct Slot {
    uint32_t key = 0;
    int32_t record = 0;
  };
  // Vertex numbers are 16-bit words.
  static uint32_t key(int32_t a, int32_t b) {
    const uint32_t lo = static_cast<uint16_t>(std::min(a, b)), hi = static_cast<uint16_t>(std::max(a, b));
    return lo << 16 | hi;
  }
  size_t mask() const { return slots_.size() - 1; }
  size_t start(uint32_t k) const { return (k * 2654435761u) >> (32 - bits_); }
  std::vector<Slot> slots_;
  int bits_ = 4;
};

// The entries of a working polygon (0 to n-1 in their order around it) in
// a tree of runs along the polygon: a leaf holds eight consecutive entries,
// a node the runs of its two children, and every node keeps the box of its
// entries still in the polygon and how many they are. Runs along a boundary
// have small boxes, the tree is built in one pass over the entries, and a
// walk that reads the left child first meets the entries in their order.
// An entry with an undefined coordinate is left out: it lies in no box.
class EntryTree {
 public:
  void build(const double* u, const double* v, int32_t n) {
    u_ = u, v_ = v, n_ = n;
    leaves_ = 1;
    while (static_cast<int64_t>(leaves_) * kLeaf < n) leaves_ *= 2;
    nodes_.assign(2 * static_cast<size_t>(leaves_), Node{});
    live_.assign(static_cast<size_t>(n), 0);
    for (int32_t e = 0; e < n; ++e)
      if (!std::isnan(u[e]) && !std::isnan(v[e])) live_[e] = 1;
    for (int32_t j = 0; j < leaves_; ++j) fit_leaf(leaves_ + j);
    for (int32_t k = leaves_ - 1; k >= 1; --k) fit_node(k);
  }
  // Takes entry e out and shrinks the boxes of the nodes above it to the
  // entries left in them.
  void remove(int32_t e) {
    if (!live_[e]) return;
    live_[e] = 0;
    int32_t k = leaves_ + e / kLeaf;
    fit_leaf(k);
    for (k /= 2; k >= 1; k /= 2) fit_node(k);
  }
  // Whether entry e is still in the polygon (and has both coordinates).
  bool holds(int32_t e) const { return live_[e] != 0; }
  // Calls visit(e) for the entries still in the polygon except those in
  // boxes of the tree that the region is clear of, in increasing order
  // (their order around the polygon), until visit answers false. The nodes
  // above the three entries of the ear's corners are entered without
  // testing their boxes: the corners lie in the region, and an entry read
  // from a box the region is clear of changes nothing anyway.
  template <class Visit>
  void near(const EarRegion& region, const int32_t (&corners)[3], Visit&& visit) const {
    uint32_t corner_leaf[3];
    for (int q = 0; q < 3; ++q) corner_leaf[q] = static_cast<uint32_t>(leaves_ + corners[q] / kLeaf);
    const int leaf_bits = __builtin_clz(static_cast<uint32_t>(leaves_));
    auto above_corner = [&](int32_t k) {
      const int shift = __builtin_clz(static_cast<uint32_t>(k)) - leaf_bits;
      for (uint32_t l : corner_leaf)
        if ((l >> shift) == static_cast<uint32_t>(k)) return true;
      return false;
    };
    // A walk holds at most one node more than the tree's depth: a polygon
    // of at most 32767 entries (16-bit counts) has at most 4096 leaves.
    int32_t stack[2 * 16 + 2], top = 0;
    stack[top++] = 1;
    while (top > 0) {
      const int32_t k = stack[--top];
      const Node& node = nodes_[k];
      if (node.alive == 0 ||
          (!above_corner(k) && region.clear_of(node.lo_u, node.hi_u, node.lo_v, node.hi_v)))
        continue;
      if (k >= leaves_) {
        const int32_t first = (k - leaves_) * kLeaf, last = std::min(first + kLeaf, n_);
        for (int32_t e = first; e < last; ++e)
          if (live_[e] && !region.clear_of(u_[e], u_[e], v_[e], v_[e]) && !visit(e)) return;
      } else {
        stack[top++] = 2 * k + 1;
        stack[top++] = 2 * k;
      }
    }
  }

 private:
  static constexpr int32_t kLeaf = 8;
  struct Node {
    double lo_u = 0.0, hi_u = 0.0, lo_v = 0.0, hi_v = 0.0;
    int32_t alive = 0;
  };
  void fit_leaf(int32_t k) {
    Node node;
    const int32_t first = (k - leaves_) * kLeaf, last = std::min(first + kLeaf, n_);
    for (int32_t e = first; e < last; ++e) {
      if (!live_[e]) continue;
      if (node.alive++ == 0) {
        node.lo_u = node.hi_u = u_[e], node.lo_v = node.hi_v = v_[e];
      } else {
        node.lo_u = std::min(node.lo_u, u_[e]), node.hi_u = std::max(node.hi_u, u_[e]);
        node.lo_v = std::min(node.lo_v, v_[e]), node.hi_v = std::max(node.hi_v, v_[e]);
      }
    }
    nodes_[k] = node;
  }
  void fit_node(int32_t k) {
    const Node& l = nodes_[2 * k];
    const Node& r = nodes_[2 * k + 1];
    if (l.alive == 0 || r.alive == 0) {
      nodes_[k] = l.alive == 0 ? r : l;
      return;
    }
    Node& node = nodes_[k];
    node.lo_u = std::min(l.lo_u, r.lo_u), node.hi_u = std::max(l.hi_u, r.hi_u);
    node.lo_v = std::min(l.lo_v, r.lo_v), node.hi_v = std::max(l.hi_v, r.hi_v);
    node.alive = l.alive + r.alive;
  }
  const double* u_ = nullptr;
  const double* v_ = nullptr;
  int32_t n_ = 0, leaves_ = 1;
  std::vector<Node> nodes_;
  std::vector<char> live_;
};

// The working polygon while its ears are cut: each entry's vertex (negated
// while refused), bar, projected point and neighbours around the polygon,
// with the indexes above. Static like the rest of the kernel's state.
struct Cutting {
  std::vector<int32_t> vertex, bar, next, prev;
  std::vector<double> u, v;
  EntryTree tree;
  BarIndex bars;
  bool full_reading = false;
};
Cutting g_cutting;

// Kernel state kept between a suspension and the call that resumes it.
struct Kernel {
  int32_t resume = 0, attempt = 0;
  int32_t records[12] = {};
};
Kernel g_kernel;

// Private tables of the joins.
alignas(64) double g_join_base[2];

}  // namespace

void kov::tess::read_all_ear_entries(bool on) { g_cutting.full_reading = on; }

int32_t phcont(const unsigned char* list, const int32_t* n, const unsigned char* bars, const int32_t* /*unused*/,
               unsigned char* chain, const int32_t* capacity, int32_t* status) {
  *status = 0;
  const int32_t used = pair_count(chain), count = *n;
  auto fail = [&](int32_t step, int32_t code) {
    *status = code;
    trace_icod(step, "PHCONT  ", code + 1000 * step);
    return 1;
  };
  if (*capacity < (used + count + 1) / 2 + 1) return fail(1, 256);
  auto b = [&](int32_t k) { return static_cast<int32_t>(kov::load<int16_t>(list, 2 * static_cast<size_t>(k))); };
  const int32_t b1 = b(0);
  int32_t start = 0, current = 0;
  if (count < 2) {
    start = bar_end(bars, b1, 0), current = bar_end(bars, b1, 1);
  } else {
    const int32_t b2 = b(1);
    const int32_t f1 = bar_end(bars, b1, 0), s1 = bar_end(bars, b1, 1);
    const bool f_in = f1 == bar_end(bars, b2, 0) || f1 == bar_end(bars, b2, 1);
    const bool s_in = s1 == bar_end(bars, b2, 0) || s1 == bar_end(bars, b2, 1);
    if (f_in)
      start = s1, current = f1;
    else if (s_in)
      start = f1, current = s1;
    else
      return fail(2, 400);
  }
  set_pair(chain, used + 1, start, b1);
  for (int32_t k = 1; k < count; ++k) {
    const int32_t bk = b(k), v1 = bar_end(bars, bk, 0), v2 = bar_end(bars, bk, 1);
    if (v1 != current && v2 != current) return fail(2, 400);
    set_pair(chain, used + 1 + k, current, bk);
    current = v1 == current ? v2 : v1;
  }
  set_pair_count(chain, used + count);
  return 0;
}

int32_t intbar(const int32_t* polygon_vertex, const int32_t* hole_vertex, const double* xyz, const unsigned char* face,
               const unsigned char* dir, const int32_t* merged, const unsigned char* chain, const unsigned char* poly,
               const double* tolerance, const int32_t* first, const int32_t* second, int32_t* crossing,
               int32_t* status) {
  *status = 0;
  *crossing = 0;
  const Bridge bridge(xyz, Axes{*first, *second}, *hole_vertex, *polygon_vertex, tolerance);
  auto crosses = [&](int32_t c, int32_t d, bool at_hole) { return bridge.crosses(c, d, at_hole, crossing, status); };
  const Domains dom{face};
  for (int32_t h = 2; h <= dom.count(); ++h) {
    if (merged[h - 1]) continue;
    const int32_t p0 = domain_first_pair(dir, h), n = dom.size(h);
    for (int32_t k = 0; k < n; ++k)
      if (crosses(pair_vertex(chain, p0 + (k + n - 1) % n), pair_vertex(chain, p0 + k), true)) return *status ? 1 : 0;
  }
  const int32_t m = pair_count(poly);
  for (int32_t k = 0; k < m; ++k)
    if (crosses(pair_vertex(poly, (k + m - 1) % m + 1), pair_vertex(poly, k + 1), false)) return *status ? 1 : 0;
  return 0;
}

int32_t crecomo(const double* xyz, const int32_t* /*nverts*/, const unsigned char* face, const unsigned char* dir,
                const unsigned char* chain, unsigned char* poly, double* edge, const double* bridge,
                const int32_t* sign, const int32_t* first, const int32_t* second, int32_t* status) {
  *status = 0;
  const Domains dom{face};
  const int32_t domains = dom.count();
  const Axes ax{*first, *second};
  int32_t largest = 0, polygon = dom.size(1);
  for (int32_t h = 2; h <= domains; ++h) largest = std::max(largest, dom.size(h)), polygon += dom.size(h) + 2;
  int32_t ch = 0, fh = 0, ci = 0, fi = 0, step = 0;
  const int32_t ck = -16, cn = std::max(1, largest * polygon), fk = 2;
  if (altes(g_join_base, &ck, &cn, &ci, &ch) != 0 || altes(g_join_base, &fk, &domains, &fi, &fh) != 0)
    *status = 36, step = 1;
  double* cand = base_element(g_join_base, ci, 2);
  int32_t* merged = base_word(reinterpret_cast<int32_t*>(g_join_base), fi);
  if (!step) std::fill(merged, merged + domains, 0);
  // Opens room for k pairs in front of pair e of the working polygon.
  auto open = [&](int32_t e, int32_t k) {
    const int32_t m = pair_count(poly);
    std::memmove(poly + 8 + 4 * (e - 1 + k), poly + 8 + 4 * (e - 1), 4 * static_cast<size_t>(m - e + 1));
    set_pair_count(poly, m + k);
  };
  int32_t left = domains - 1;
  while (!step && left > 0) {
    int32_t joined = 0;
    for (int32_t h = 2; h <= domains && !step; ++h) {
      if (merged[h - 1]) continue;
      const int32_t p0 = domain_first_pair(dir, h), nh = dom.size(h), m = pair_count(poly);
      int32_t total = 0;
      for (int32_t j = 1; j <= m; ++j)
        for (int32_t i = 1; i <= nh; ++i) {
          const int32_t a = pair_vertex(poly, j), b = pair_vertex(chain, p0 + i - 1);
          const double du = ax.u(xyz, a) - ax.u(xyz, b), dv = ax.v(xyz, a) - ax.v(xyz, b);
          NearestFirst::put(cand, total++, j, i, du * du + dv * dv);
        }
      NearestFirst order(cand, total);
      int32_t j = 0, i = 0;
      double d2 = 0.0;
      while (!step && order.next(&j, &i, &d2)) {
        const int32_t vj = pair_vertex(poly, j), vi = pair_vertex(chain, p0 + i - 1);
        auto hole_pair = [&](int32_t r) { return p0 + (i - 1 + r) % nh; };
        if (d2 <= edge[0]) {
          if (vj == vi) {
            open(j, nh);
            for (int32_t r = 0; r < nh; ++r)
              set_pair(poly, j + r, pair_vertex(chain, hole_pair(r)), pair_bar(chain, hole_pair(r)));
            merged[h - 1] = 1, ++joined, --left;
            break;
          }
          if (d2 < 1e-15) {
            *status = -2, step = 3;
          } else {
            edge[1] = std::min(edge[1], 0.8 * d2);
            *status = -1, step = 2;
          }
          break;
        }
        const int32_t mj = pair_count(poly);
        const int32_t prev = pair_vertex(poly, j == 1 ? mj : j - 1), next = pair_vertex(poly, j == mj ? 1 : j + 1);
        const int32_t hprev = pair_vertex(chain, p0 + (i + nh - 2) % nh), hnext = pair_vertex(chain, p0 + i % nh);
        double a = 0.0, b = 0.0;
        int32_t crossing = 0;
        if (testba(&vj, &prev, &next, &vi, xyz, first, second, bridge, &a, &b, status) != 0) {
          *status = -3, step = 4;
          break;
        }
        if (!(*sign > 0 ? a > b : a < b)) continue;
        if (testba(&vi, &hprev, &hnext, &vj, xyz, first, second, bridge, &a, &b, status) != 0) {
          *status = -3, step = 4;
          break;
        }
        if (!(*sign > 0 ? a > b : a < b)) continue;
        if (intbar(&vj, &vi, xyz, face, dir, merged, chain, poly, bridge, first, second, &crossing, status) != 0) {
          *status = -3, step = 4;
          break;
        }
        if (crossing) continue;
        // (j, bridge), the hole from pair i round, (i, bridge back), (j, its bar).
        const int32_t former = pair_bar(poly, j);
        set_pair(poly, j, vj, 0);
        open(j + 1, nh + 2);
        for (int32_t r = 0; r < nh; ++r)
          set_pair(poly, j + 1 + r, pair_vertex(chain, hole_pair(r)), pair_bar(chain, hole_pair(r)));
        set_pair(poly, j + 1 + nh, vi, 0);
        set_pair(poly, j + 2 + nh, vj, former);
        merged[h - 1] = 1, ++joined, --left;
        break;
      }
    }
    if (!step && joined == 0) *status = -2, step = 5;
  }
  if (ch) detes(&ch);
  if (fh) detes(&fh);
  if (step) {
    trace_icod20(step, *status + 1000 * step);
    return 1;
  }
  return 0;
}

int32_t trian0(const double* xyz, const int32_t* nverts, const unsigned char* /*bars*/, const int32_t* /*total*/,
               const unsigned char* face, const double* /*face_reals*/, const unsigned char* chain,
               const unsigned char* dir, double* edge, double* height, unsigned char* poly, int32_t* state,
               const int32_t* option, unsigned char* tri, int32_t* tri_size) {
  Kernel& k = g_kernel;
  const Domains dom{face};
  if (*state == 0) {
    double normal[3];
    for (int c = 0; c < 3; ++c) normal[c] = r64(face, 2 + c);
    if (*option & 1) {
      phaxi3(normal, k.records);
    } else {
      k.records[2] = 3;
      phaxis(normal, &k.records[0], &k.records[1], &k.records[2], &k.records[3]);
    }
    k.attempt = 0;
  } else if (*state != 1 || k.resume < 1 || k.resume > 4) {
    *state = -1;
    return 0;
  }
  // A resumed attempt runs again from its start: the table now has room,
  // and the same polygon gives the same triangles.
  const bool resumed = *state == 1;
  TriTable T{tri};
  for (;;) {
    if (!resumed || k.attempt == 0) ++k.attempt;
    const int32_t* rec = k.records + 4 * (k.attempt - 1);
    const Axes ax{rec[0], rec[1]};
    const int32_t sign = rec[3];
    double normal_k = r64(face, 2 + rec[2] - 1);
    const double bridge = std::max(std::fabs(normal_k) * edge[0] * 0.5, 1e-15);
    const int32_t n1 = dom.size(1), p1 = domain_first_pair(dir, 1);
    for (int32_t p = 1; p <= n1; ++p) set_pair(poly, p, pair_vertex(chain, p1 + p - 1), pair_bar(chain, p1 + p - 1));
    set_pair_count(poly, n1);
    bool failed = false;
    if (dom.count() >= 2) {
      int32_t st = 0;
      crecomo(xyz, nverts, face, dir, chain, poly, edge, &bridge, &sign, &ax.first, &ax.second, &st);
      if (st == -1) {
        failed = true;
      } else if (st == -2 || st == -3) {
        *state = -2;
        return 0;
      } else if (st != 0) {
        *state = 36;
        return 0;
      }
    }
    if (!failed) {
      const int32_t bcap = T.bar_capacity(), tcap = T.tri_capacity();
      if (tri_size[0] < 3 + 2 * bcap + 2 * tcap) {
        k.resume = tri_size[0] < 3 + 2 * bcap ? 1 : 2;
        tri_size[1] = std::min(tri_size[0], 3 + 2 * bcap);
        *state = 1;
        return 0;
      }
      tri_size[1] = 3 + 2 * bcap + 2 * tcap;
      set16(tri, 2, 1, 0);
      set16(tri, 2, 2, 4);
      set16(tri, 3, 1, 0);
      set16(tri, 3, 2, 2 * bcap + 4);
      int32_t n = pair_count(poly);
      Cutting& ring = g_cutting;
      ring.bars.reset(bcap);
      // One bar record for every side of the polygon; a bridge's two passes share one.
      for (int32_t p = 1; p <= n; ++p) {
        const int32_t a = pair_vertex(poly, p), b = pair_vertex(poly, p == n ? 1 : p + 1);
        int32_t r = (p == 1 || pair_bar(poly, p) == 0) ? ring.bars.find(a, b) : 0;
        if (r == 0) {
          if (T.bars() + 1 > bcap) {
            *state = 36;
            return 0;
          }
          r = T.bars() + 1;
          set16(tri, 2, 1, r);
          const int32_t words[8] = {r, pair_bar(poly, p), a, b, 0, 0, 0, 0};
          for (int w = 1; w <= 8; ++w) T.set_bar(r, w, words[w - 1]);
          ring.bars.add(a, b, r);
        }
        set_pair(poly, p, a, r);
      }
      // The polygon as a ring of entries 0 .. n-1; `head` is the entry at
      // position 1. Positions count along the ring from it, so that the walk
      // below visits the same positions as on the table itself, which gets
      // the remaining pairs back whenever the kernel leaves.
      const auto size = static_cast<size_t>(n);
      for (auto* a : {&ring.vertex, &ring.bar, &ring.next, &ring.prev}) a->resize(size);
      ring.u.resize(size), ring.v.resize(size);
      for (int32_t e = 0; e < n; ++e) {
        ring.vertex[e] = pair_vertex(poly, e + 1), ring.bar[e] = pair_bar(poly, e + 1);
        ring.u[e] = ax.u(xyz, ring.vertex[e]), ring.v[e] = ax.v(xyz, ring.vertex[e]);
        ring.next[e] = e + 1 == n ? 0 : e + 1, ring.prev[e] = e == 0 ? n - 1 : e - 1;
      }
      ring.tree.build(ring.u.data(), ring.v.data(), n);
      int32_t head = 0;
      auto put_back = [&]() {
        for (int32_t p = 1, e = head; p <= n; ++p, e = ring.next[e]) set_pair(poly, p, ring.vertex[e], ring.bar[e]);
        set_pair_count(poly, n);
      };
      EarTolerances tol{edge[0], height[0], &edge[1], &height[1], sign};
      bool cut_any = true;
      while (n >= 3 && cut_any) {
        cut_any = false;
        int32_t eb = -1;  // the entry at position i
        for (int32_t i = 0; i < n;) {
          ++i;
          eb = eb < 0 ? head : ring.next[eb];
          const int32_t vb = ring.vertex[eb];
          if (vb < 0) continue;
          const int32_t ea = ring.prev[eb], ec = ring.next[eb];
          const int32_t va = std::abs(ring.vertex[ea]), vc = std::abs(ring.vertex[ec]);
          const double pa[2] = {ring.u[ea], ring.v[ea]}, pb[2] = {ring.u[eb], ring.v[eb]},
                       pc[2] = {ring.u[ec], ring.v[ec]};
          const bool ear = ear_tip(pa, pb, pc, va, vb, vc, n, tol, [&](const EarRegion& region, auto&& visit) {
            auto entry = [&](int32_t e) { return visit(ring.u[e], ring.v[e], std::abs(ring.vertex[e])); };
            if (!ring.full_reading) {
              ring.tree.near(region, {ea, eb, ec}, entry);
              return;
            }
            for (int32_t e = 0; e < static_cast<int32_t>(size); ++e)
              if (ring.tree.holds(e)) entry(e);
          });
          if (!ear) {
            ring.vertex[eb] = -vb;
            continue;
          }
          if (T.triangles() + 1 >= tcap) {
            put_back();
            *state = 36;
            return 0;
          }
          const int32_t t = T.triangles() + 1;
          set16(tri, 3, 1, t);
          cut_any = true;
          const int32_t bab = ring.bar[ea], bbc = ring.bar[eb];
          T.give(bab, t);
          T.give(bbc, t);
          int32_t bca = ring.bars.find(va, vc);
          if (bca) {
            T.give(bca, t);
          } else {
            if (T.bars() + 1 > bcap) {
              put_back();
              *state = 36;
              return 0;
            }
            bca = T.bars() + 1;
            set16(tri, 2, 1, bca);
            const int32_t words[8] = {bca, 0, va, vc, 0, 0, t, 0};
            for (int w = 1; w <= 8; ++w) T.set_bar(bca, w, words[w - 1]);
            ring.bars.add(va, vc, bca);
          }
          const int32_t tw[8] = {va, bab, vb, bbc, vc, bca, 0, 0};
          for (int w = 1; w <= 8; ++w) T.set_tri(t, w, tw[w - 1]);
          ring.vertex[ea] = va, ring.bar[ea] = bca;
          ring.vertex[ec] = vc;
          // B leaves the ring; the walk goes on at C, or from position 1
          // after the last position.
          ring.next[ea] = ec, ring.prev[ec] = ea;
          ring.tree.remove(eb);
          if (eb == head) head = ec;
          --n;
          if (i <= n) {
            i = i - 1, eb = ea;
          } else {
            i = 0, eb = -1;
          }
          if (n < 3) {
            put_back();
            *state = 0;
            return 0;
          }
        }
      }
      put_back();
      if (n < 3) {
        *state = 0;
        return 0;
      }
    }
    if (!((*option & 1) && k.attempt < 3)) {
      *state = -1;
      return 0;
    }
  }
}

int32_t trian3(const double* xyz, const int32_t* nverts, const unsigned char* bars, const int32_t* total,
               const unsigned char* face, const double* face_reals, double* edge, double* height, double* base,
               int32_t* chain_desc, int32_t* dir_desc, int32_t* poly_desc, unsigned char* tri, int32_t* tri_size,
               int32_t* state, const int32_t* option) {
  auto table = [&](const int32_t* d) { return reinterpret_cast<unsigned char*>(base + d[1]); };
  // Makes a table (handle, lowered index, capacity) hold `need` elements.
  auto room = [&](int32_t* d, int32_t need, bool doubling) {
    if (need > 32767) return false;
    if (d[0] != 0 && d[2] >= need) return true;
    int32_t cap = need;
    if (doubling) {
      cap = std::max(512, d[2]);
      while (cap < need) cap = std::min(2 * cap, 32767);
    }
    const int32_t kind = 3;
    int32_t index = 0;
    if (altes(base, &kind, &cap, &index, &d[0]) != 0) return false;
    d[1] = index - 1;
    d[2] = cap;
    return true;
  };
  if (*state != 0 && *state != 1) {
    *state = -1;
    return 0;
  }
  const Domains dom{face};
  const int32_t C = dom.count();
  if (*state == 0) {
    if (C + 1 >= 32768 || !room(dir_desc, C + 1, true)) {
      *state = 36;
      return 0;
    }
    unsigned char* dir = table(dir_desc);
    set16(dir, 1, 1, dir_desc[2]);
    set16(dir, 1, 2, 1);
    set16(dir, 1, 3, 0);
    set16(dir, 1, 4, 0);
    if (!room(chain_desc, 1, true)) {
      *state = 36;
      return 0;
    }
    set_pair_count(table(chain_desc), 0);
    int32_t position = 0;
    for (int32_t k = 1; k <= C; ++k) {
      const int32_t n = dom.size(k);
      unsigned char* d = table(dir_desc);
      set16(d, k + 1, 1, 2);
      set16(d, k + 1, 2, 0);
      set16(d, k + 1, 3, 0);
      set16(d, k + 1, 4, position);
      const int32_t used = pair_count(table(chain_desc));
      if (!room(chain_desc, (used + n + 1) / 2 + 1, true)) {
        *state = 36;
        return 0;
      }
      int32_t st = 0;
      if (phcont(face + dom.at(k) + 2, &n, bars, total, table(chain_desc), &chain_desc[2], &st) != 0) {
        *state = -1;
        return 0;
      }
      position += 2 * n;
    }
    *state = 0;
  }
  const int32_t need = (pair_count(table(chain_desc)) + 1) / 2 + C;
  if (poly_desc[0] == 0 || poly_desc[2] < need) {
    if (poly_desc[0]) detes(&poly_desc[0]);
    if (!room(poly_desc, need, false)) {
      *state = 36;
      return 0;
    }
  }
  unsigned char* poly = table(poly_desc);
  set16(poly, 1, 1, poly_desc[2]);
  set16(poly, 1, 3, 0);
  trian0(xyz, nverts, bars, total, face, face_reals, table(chain_desc), table(dir_desc), edge, height, poly, state,
         option, tri, tri_size);
  return 0;
}

namespace {

// One body for the three entries: 0 fits a plane first and leaves a face
// planar enough as it is, 1 always triangulates, 2 also keeps its tables.
int32_t scatr_body(int entry, double* dr, int32_t* index, int32_t* handle, int32_t* capacity, int32_t* face_el,
                   const int32_t* subvol, int32_t* last, int32_t* count, int32_t* tables, int32_t* status) {
  *status = 0;
  const double T1 = kov_comd_tolerance(1), T2 = kov_comd_tolerance(2), T3 = kov_comd_tolerance(3);
  double S = T3 * T3;
  auto block = [&]() { return reinterpret_cast<unsigned char*>(dr + (*index - 1)); };
  unsigned char* b = block();
  unsigned char* face = b + 8 * static_cast<size_t>(*face_el - 1);
  const int32_t K = h16(face, 1, 1), C = h16(face, 1, 2);
  if (K == 5) {
    *count = 1;
    return 0;
  }
  const int32_t m = 4 * K - C - 16;
  // Work tables: triangulation, chain, domain directory, working polygon
  // (handle, lowered index, capacity each).
  int32_t own[12] = {};
  int32_t* t = entry == 2 ? tables : own;
  int32_t step = 0;
  const int32_t kind = 3;
  auto alloc = [&](int32_t* d, int32_t need) {
    if (d[0] != 0 && d[2] >= need) return true;
    if (d[0]) detes(&d[0]);
    int32_t i = 0;
    if (altes(dr, &kind, &need, &i, &d[0]) != 0) return false;
    d[1] = i - 1, d[2] = need;
    return true;
  };
  const int32_t tri_need = entry == 2 ? 10 * m - 17 : std::max(10 * m - 17, 6 * m + 10);
  if (!alloc(&t[0], tri_need) || (t[3] == 0 && !alloc(&t[3], 512))) *status = 36, step = 1;
  auto tri = [&]() { return reinterpret_cast<unsigned char*>(dr + t[1]); };
  // Shortest bar, and the points of the plane fit.
  const unsigned char* bars = nullptr;
  auto bar_block = [&]() { return block() + 8 * static_cast<size_t>(kov::load<int32_t>(block(), 8) - 1); };
  const double* xyz = dr + (*index - 1) + 5;  // vertex 1 at element 6
  int32_t npoints = 0, entries = 0;
  if (!step) {
    bars = bar_block();
    const Domains dom{face};
    for (int32_t k = 1; k <= C; ++k)
      for (int32_t i = 1; i <= dom.size(k); ++i, ++entries) {
        const int32_t bn = dom.bar(k, i);
        const double* p1 = xyz + 3 * (bar_end(bars, bn, 0) - 1);
        const double* p2 = xyz + 3 * (bar_end(bars, bn, 1) - 1);
        double d2 = 0.0;
        for (int c = 0; c < 3; ++c) d2 += (p2[c] - p1[c]) * (p2[c] - p1[c]);
        S = std::min(S, d2);
        if (entry != 2 && 3 * (npoints + 2) <= t[2]) {
          std::memcpy(tri() + 24 * static_cast<size_t>(npoints), p1, 24);
          std::memcpy(tri() + 24 * static_cast<size_t>(npoints + 1), p2, 24);
          npoints += 2;
        }
      }
  }
  double stored[3] = {r64(face, 2), r64(face, 3), r64(face, 4)};
  const double D = std::max({std::fabs(stored[0]), std::fabs(stored[1]), std::fabs(stored[2])});
  const double L = 0.8 * std::sqrt(S);
  double edge[2], height[2];
  edge[0] = entry == 0 ? std::min(L, T1) * D : std::min(L, T2) * 0.8 * D;
  height[0] = entry == 0 ? 4.5 * T2 * D : T2 * D;
  edge[1] = edge[0], height[1] = height[0];
  double plane[3] = {stored[0], stored[1], stored[2]};
  if (!step && entry != 2) {
    const int32_t ld = 3;
    double d = 0.0, dev = 0.0;
    if (plmoyn(dr + t[1], &ld, &npoints, &T2, &plane[0], &plane[1], &plane[2], &d, &dev) != 0) {
      *status = 64, step = 2;
    } else {
      if (plane[0] * stored[0] + plane[1] * stored[1] + plane[2] * stored[2] < 0.0)
        for (double& c : plane) c = -c;
      if (entry == 0 && 0.5 * T2 >= dev) {
        for (int c = 0; c < 3; ++c) set64(face, 2 + c, plane[c]);
        *count = 1;
        step = -1;
      }
    }
  }
  int32_t retries = 0;
  while (!step) {
    std::memset(tri(), 0, 8 * static_cast<size_t>(t[2]));
    set16(tri(), 2, 3, 3 * m - 6);
    set16(tri(), 3, 3, 2 * m - 4);
    int32_t state = 0, size[2] = {t[2], 0};
    const int32_t option = entry == 2 ? -1 : 0, nverts = h16(b, 1, 1), total = entries;
    int32_t dir[3] = {t[6], t[7], t[8]}, poly[3] = {t[9], t[10], t[11]}, chain[3] = {t[3], t[4], t[5]};
    for (;;) {
      trian3(xyz, &nverts, bars, &total, face, nullptr, edge, height, dr, chain, dir, poly, tri(), size, &state,
             &option);
      if (state != 1) break;
      int32_t bigger = 2 * t[2], i = 0;
      if (altes(dr, &kind, &bigger, &i, &t[0]) != 0) {
        state = 36;
        break;
      }
      t[1] = i - 1, t[2] = bigger, size[0] = bigger;
    }
    for (int w = 0; w < 3; ++w) t[3 + w] = chain[w], t[6 + w] = dir[w], t[9 + w] = poly[w];
    if (state == 0) break;
    if (state == 36) {
      *status = 36, step = 3;
    } else if (state == -1 && retries < 2) {
      const double e = std::max(edge[1], 1e-15), h = std::max(height[1], 1e-15);
      if (e == edge[0] && h == height[0]) {
        *status = 23, step = 4;
      } else {
        edge[0] = e, height[0] = h, ++retries;
      }
    } else {
      *status = 23, step = 4;
    }
  }
  if (!step) {
    TriTable T{tri()};
    const int32_t records = T.bars(), nt = T.triangles(), NB = h16(b, 1, 3);
    int32_t fresh = 0;
    for (int32_t r = 1; r <= records; ++r) fresh += T.bar(r, 2) == 0;
    const int32_t delta = 5 * nt - K;
    unsigned char* sv = b + 8 * static_cast<size_t>(*subvol - 1);
    const int32_t bar_el = kov::load<int32_t>(b, 8);
    const int64_t need = static_cast<int64_t>(bar_el) + delta + (3 * NB) / 4 + (3 * (records - entries) + 3) / 4;
    if (NB + fresh > 32767) {
      *status = 63, step = 5;
    } else if (h16(sv, 1, 1) + delta >= 32768) {
      *status = 62, step = 6;
    } else if (need > *capacity) {
      const int32_t E = static_cast<int32_t>(need);
      if (*handle == 0) {
        int32_t i = 0, h = 0;
        if (altes(dr, &kind, &E, &i, &h) != 0) {
          *status = 36, step = 7;
        } else {
          std::memcpy(dr + (i - 1), dr + (*index - 1), 8 * static_cast<size_t>(*capacity));
          *index = i, *handle = h, *capacity = E;
        }
      } else {
        int32_t i = 0;
        if (altes(dr, &kind, &E, &i, handle) != 0)
          *status = 36, step = 7;
        else
          *index = i, *capacity = E;
      }
    }
    if (!step) {
      b = block();
      xyz = dr + (*index - 1) + 5;
      face = b + 8 * static_cast<size_t>(*face_el - 1);
      sv = b + 8 * static_cast<size_t>(*subvol - 1);
      const int32_t bar_len = (3 * NB + 3) / 4;
      const int64_t tail_from = *face_el + K, tail_to = bar_el + bar_len - 1;
      if (tail_to >= tail_from)
        std::memmove(b + 8 * (tail_from - 1 + delta), b + 8 * (tail_from - 1),
                     8 * static_cast<size_t>(tail_to - tail_from + 1));
      kov::store<int32_t>(b, 8, bar_el + delta);
      unsigned char* bb = b + 8 * static_cast<size_t>(bar_el + delta - 1);
      // The new bars after the old ones; each record remembers its number.
      int32_t nb = NB;
      TriTable T2t{tri()};
      for (int32_t r = 1; r <= records; ++r) {
        if (T2t.bar(r, 2) != 0) continue;
        ++nb;
        const int16_t words[3] = {static_cast<int16_t>(T2t.bar(r, 3)), static_cast<int16_t>(T2t.bar(r, 4)), 2};
        std::memcpy(bb + 6 * static_cast<size_t>(nb - 1), words, 6);
        T2t.set_bar(r, 2, nb);
      }
      const int32_t new_len = (3 * nb + 3) / 4;
      std::memset(bb + 6 * static_cast<size_t>(nb), 0, 8 * static_cast<size_t>(new_len) - 6 * nb);
      set16(b, 1, 3, nb);
      set16(sv, 1, 1, h16(sv, 1, 1) + delta);
      set16(sv, 1, 2, h16(sv, 1, 2) + nt - 1);
      std::memset(face, 0, 40 * static_cast<size_t>(nt));
      for (int32_t k = 1; k <= nt; ++k) {
        unsigned char* f = face + 40 * static_cast<size_t>(k - 1);
        const int32_t A = T2t.tri(k, 1), B = T2t.tri(k, 3), Cc = T2t.tri(k, 5);
        int32_t b1 = T2t.bar(T2t.tri(k, 2), 2), b2 = T2t.bar(T2t.tri(k, 4), 2), b3 = T2t.bar(T2t.tri(k, 6), 2);
        const double* pa = xyz + 3 * (A - 1);
        const double* pb = xyz + 3 * (B - 1);
        const double* pc = xyz + 3 * (Cc - 1);
        double e1[3], e2[3], nrm[3] = {0, 0, 0};
        for (int c = 0; c < 3; ++c) e1[c] = pb[c] - pa[c], e2[c] = pc[c] - pb[c];
        const int32_t three = 3;
        parbis(e1, e2, nrm, &three);
        if (entry == 0 && nrm[0] * plane[0] + nrm[1] * plane[1] + nrm[2] * plane[2] < 0.0) {
          for (double& c : nrm) c = -c;
          std::swap(b1, b3);
        }
        set16(f, 1, 1, 5);
        set16(f, 1, 2, 1);
        for (int c = 0; c < 3; ++c) set64(f, 2 + c, nrm[c]);
        set16(f, 5, 1, 3);
        set16(f, 5, 2, b1);
        set16(f, 5, 3, b2);
        set16(f, 5, 4, b3);
      }
      *face_el += 5 * (nt - 1);
      *count = nt;
      *last = bar_el + delta + new_len - 1;
    }
  }
  if (entry != 2)
    for (int w = 0; w < 4; ++w)
      if (t[3 * w]) detes(&t[3 * w]);
  if (step > 0) {
    bftier(status, "SCATRI", 6);
    return 1;
  }
  return 0;
}

}  // namespace

int32_t scatri(double* dr, void* /*dh*/, int32_t* index, int32_t* handle, int32_t* capacity, int32_t* face,
               const int32_t* subvol, int32_t* last, int32_t* count, int32_t* status) {
  return scatr_body(0, dr, index, handle, capacity, face, subvol, last, count, nullptr, status);
}
int32_t scatr0(double* dr, void* /*dh*/, int32_t* index, int32_t* handle, int32_t* capacity, int32_t* face,
               const int32_t* subvol, int32_t* last, int32_t* count, int32_t* status) {
  return scatr_body(1, dr, index, handle, capacity, face, subvol, last, count, nullptr, status);
}
int32_t scatr1(double* dr, void* /*dh*/, int32_t* index, int32_t* handle, int32_t* capacity, int32_t* face,
               const int32_t* subvol, int32_t* last, int32_t* count, int32_t* tables, int32_t* status) {
  return scatr_body(2, dr, index, handle, capacity, face, subvol, last, count, tables, status);
}
