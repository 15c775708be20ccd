// The layout of a construction history as a numbered tree (edge list,
// post-order records with parents, sizes, positions and visibility) and
// the orientation of one leaf in the solid: the product of a sign per
// operation on its way to the root.
#include <algorithm>
#include <cstring>
#include <vector>

#include "kov/fail.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovsolidtree.h"
#include "records_layout.h"
#include "tablewords.h"

namespace {

using namespace kov::st;

constexpr const char* kCsgpfc = "CSGPFC;";
// This 7 is an operation code and the 7 of kRecord is a record size; the two are independent, so
// changing one must leave the other alone.
constexpr int32_t kHidden = 7;  // the operation whose left operand is hidden
// Fields by offset: 0 the operand (negative for a node, otherwise a leaf), 1 the subtree's weight
// (1 for a leaf), 2 the parent's record, 3 the position, 4 the level, 5 the next sibling's record,
// 6 is 0 when visible and -1 when hidden. Records are numbered from 1, so 0 in a link means none.
constexpr int32_t kRecord = 7;  // integers of a layout record

int32_t trace(int32_t* status, int32_t code, int32_t diag, const char* name) {
  return kov::solidtree::fail_named(status, code, diag, name);
}

// Orientation factor of an operand: side 1 left, 2 right. Operation
// codes beyond 9 keep the orientation.
int32_t side_sign(int32_t side, int32_t code) {
  // A left operand of operation 0 gives 0, which makes the whole product in csgpfc 0 whatever the
  // other operations give. A right operand of operation 3 turns the sign, so two such steps cancel
  // out.
  if (side == 1) return code == 0 ? 0 : 1;
  return code == 3 ? -1 : 1;
}

// Working arrays of the layout walk, laid out in one table of integers as
// arbdec sizes it: CH, WEI, VAL (A per level), CNT, NCH (per level), SEQ,
// POS (capacity each), then FLG (A bytes per level).
struct Work {
  int32_t* w;
  int32_t a, d, capacity;
  int32_t& ch(int32_t l, int32_t c) { return w[(l - 1) * a + (c - 1)]; }
  int32_t& wei(int32_t l, int32_t c) { return w[a * d + (l - 1) * a + (c - 1)]; }
  int32_t& val(int32_t l, int32_t c) { return w[2 * a * d + (l - 1) * a + (c - 1)]; }
  int32_t& cnt(int32_t l) { return w[3 * a * d + l - 1]; }
  int32_t& nch(int32_t l) { return w[3 * a * d + d + l - 1]; }
  int32_t* seq() { return w + 3 * a * d + 2 * d; }
  int32_t* pos() { return seq() + capacity; }
  int8_t* flg_base() { return reinterpret_cast<int8_t*>(pos() + capacity); }
  int8_t& flg(int32_t l, int32_t c) { return flg_base()[(l - 1) * a + (c - 1)]; }
  static int32_t integers(int32_t a, int32_t d, int32_t capacity) {
    // The flag bytes are rounded up to whole integers: a = 2, d = 3, capacity = 5 gives 18 + 6 +
    // 10 + 2 = 36. A new array has to enter this sum as well as the offsets above, because arbdec
    // allocates by it.
    return 3 * a * d + 2 * d + 2 * capacity + (a * d + 3) / 4;
  }
};

// The children of a parent with their visibility; at most `room`.
// Answers the count, -1 when there are more than `room`.
int32_t children(const int32_t* edges, int32_t count, int32_t parent, int32_t* out, int8_t* visible, int32_t room) {
  int32_t e = 0;
  while (e < count && edges[3 * e] != parent) ++e;
  int32_t n = 0;
  // The run ends at the first edge of another parent, so the edges of one parent must stand
  // together, as csgar1 writes them.
  for (; e < count && edges[3 * e] == parent; ++e) {
    // With room 0 nothing is written and -1 just says that a child exists; arbde1 probes below its
    // depth limit this way.
    if (n == room) return -1;
    out[n] = edges[3 * e + 1];
    visible[n] = edges[3 * e + 2] == 1 ? 0 : 1;
    ++n;
  }
  return n;
}

}  // namespace

// Answers 1 for a parent without children. The room passed is the number of edges, so the -1 of an
// overfull family cannot occur, but both output arrays must be able to take that many entries.
int32_t arbdwn(const int32_t* edges, const int32_t* count, const int32_t* parent, int32_t* out, int8_t* visible,
               int32_t* n) {
  *n = children(edges, *count, *parent, out, visible, *count);
  return *n == 0 ? 1 : 0;
}

// Node k fills edges 2k - 1 and 2k with its left and right operand, and one last edge leads from 0
// to node n, the root. The one-node table (3, 5, 6) becomes (-1, 5, 0), (-1, 6, 0), (0, -1, 0).
int32_t csgar1(const int32_t* table, const int32_t* n, int32_t* edges, int32_t* count, int32_t* status) {
  *status = 0;
  const int32_t nodes = *n;
  *count = 2 * nodes + 1;
  auto hidden_node = [&](int32_t operand) { return operand < 0 && table[3 * (-operand - 1)] == kHidden; };
  for (int32_t k = 1; k <= nodes; ++k) {
    const int32_t code = table[3 * (k - 1)];
    for (int32_t side = 1; side <= 2; ++side) {
      const int32_t operand = table[3 * (k - 1) + side];
      // Tested before hidden_node runs, which would otherwise index the table with a node number
      // beyond n.
      if (operand < -nodes) return kov::fail(status, 186, 186 + 1000, "CSGAR1  ");
      int32_t* e = edges + 3 * (2 * (k - 1) + side - 1);
      e[0] = -k;
      e[1] = operand;
      // An edge is hidden for either of two reasons: it is the left operand of a kHidden
      // operation, or it leads to a node that is itself such an operation.
      e[2] = ((side == 1 && code == kHidden) || hidden_node(operand)) ? 1 : 0;
    }
  }
  int32_t* top = edges + 3 * (2 * nodes);
  top[0] = 0;
  top[1] = -nodes;
  top[2] = nodes >= 1 && table[3 * (nodes - 1)] == kHidden ? 1 : 0;
  return 0;
}

// The caller must have put the root in CH(1,1). Leaves get their record when reached and a node
// gets its own after its last child, which makes the numbering post-order. A visible root with two
// visible leaves yields records 1 and 2 at positions 1 and 3 on level 2, then record 3, the root,
// at position 2 on level 1.
int32_t arbde1(const int32_t* edges, const int32_t* count, const int32_t* a, const int32_t* d, int32_t* work,
               int32_t* layout, const int32_t* capacity, int32_t* status) {
  *status = 0;
  Work w{work, *a, *d, *capacity};
  int32_t records = 0, seen = 0, top = 0;
  auto record = [&](int32_t r) { return layout + kRecord * (r - 1); };
  auto finish = [&](int32_t code, int32_t step) {
    // After an overflow `records` is one past the capacity, hence the minimum. Hidden records lose
    // their position and level on failure as well as on success.
    for (int32_t r = 1; r <= std::min(records, *capacity); ++r)
      if (record(r)[6] == -1) record(r)[3] = record(r)[4] = 0;
    if (code == 0) return 0;
    return kov::fail(status, code, step, "ARBDE1  ");
  };
  if (*capacity < 1 || *d < 1) return finish(27, 2);
  // The root's visibility from its edge.
  int32_t e = 0;
  while (e < *count && edges[3 * e + 1] != w.ch(1, 1)) ++e;
  if (e == *count) return finish(27, 1);
  w.flg(1, 1) = edges[3 * e + 2] == 1 ? 0 : 1;
  w.nch(1) = 1;
  w.cnt(1) = 0;
  // g2 is the current level, stored when a family closes. g1 equals it until a family closes; from
  // then to the next visible leaf it carries a level difference. p is the next free position.
  int32_t g1 = w.flg(1, 1) ? 1 : 0, g2 = g1, p = 1;
  bool first_leaf = true;
  int32_t l = 1;
  auto new_record = [&]() { return ++records <= *capacity ? records : 0; };

  enum { kNext, kVisit, kLeaf, kClose } at = kNext;
  int32_t c = 0;
  for (;;) {
    switch (at) {
      case kNext:
        c = ++w.cnt(l);
        if (c > 1) {
          if (w.flg(l, c - 1) && !w.flg(l, c)) --g1, --g2;
          if (!w.flg(l, c - 1) && w.flg(l, c)) ++g1, ++g2;
        }
        at = kVisit;
        break;
      case kVisit: {
        c = w.cnt(l);
        const int32_t x = w.ch(l, c);
        // An operand met before becomes a leaf here and is not expanded again, so a shared node
        // costs one record per use and a cycle cannot keep the walk descending.
        if (std::find(w.seq(), w.seq() + seen, x) != w.seq() + seen) {
          at = kLeaf;
          break;
        }
        if (seen >= *capacity) return finish(27, 2);
        w.seq()[seen++] = x;
        if (l + 1 > *d) {
          // A position with children below the depth limit.
          int32_t probe[1];
          int8_t v[1];
          if (children(edges, *count, x, probe, v, 0) != 0) return finish(27, 3);
          at = kLeaf;
          break;
        }
        // The children go straight into the rows of the next level, whose width a is the limit; a
        // larger family ends the walk with 27.
        const int32_t n = children(edges, *count, x, &w.ch(l + 1, 1), &w.flg(l + 1, 1), *a);
        if (n < 0) return finish(27, 2);
        if (n == 0) {
          at = kLeaf;
          break;
        }
        w.nch(l + 1) = n;
        ++l;
        if (w.flg(l, 1)) ++g1, ++g2;
        w.cnt(l) = 1;
        at = kVisit;
        break;
      }
      case kLeaf: {
        if (w.flg(l, c)) {
          if (first_leaf) {
            first_leaf = false;
          } else if (g1 != 0) {
            // An odd difference moves the position by 1, an even one by 2, in the direction of its
            // sign. In ((a,(b,c)),d), c takes position 5 on level 4; for d on level 2 the
            // difference is 2 - 4 + 1 = -1, so p falls from 6 to 5.
            p += (g1 > 0 ? 1 : -1) * (g1 % 2 != 0 ? 1 : 2);
          }
          g1 = g2;
          w.val(l, c) = p++;
        } else {
          w.val(l, c) = 0;
        }
        const int32_t r = new_record();
        if (r == 0) return finish(27, 2);
        // POS is a stack of records whose parent is still open; the closing family pops exactly
        // its own children from the top.
        w.pos()[top++] = r;
        w.wei(l, c) = 1;
        std::fill(record(r), record(r) + kRecord, 0);
        record(r)[1] = 1;
        if (c < w.nch(l)) {
          // The extra step leaves a gap between siblings for the parent's mean position, and
          // first_leaf keeps the next visible leaf from adding a level difference on top.
          if (w.flg(l, c)) {
            ++p;
            first_leaf = true;
          }
          at = kNext;
        } else {
          at = kClose;
        }
        break;
      }
      case kClose: {
        const int32_t lc = l, k = w.nch(lc), gs = g2;
        int32_t weight = 0;
        if (lc > 1) {
          l = lc - 1;
          const int32_t cp = w.cnt(l);
          if (w.flg(l, cp)) --g2;
          double sum = 0.0;
          int32_t positive = 0, weights = 0;
          for (int32_t j = 1; j <= k; ++j) {
            sum += w.val(lc, j);
            if (w.val(lc, j) > 0) ++positive;
            weights += w.wei(lc, j);
          }
          // A family without a positive position gives its parent 0.
          w.val(l, cp) = positive > 0 ? static_cast<int32_t>(sum / positive) : 0;
          weight = 1 + weights;
          w.wei(l, cp) = weight;
        }
        // The parent's record is created right after this loop, so its number is already known to
        // be the next one.
        const int32_t parent = lc == 1 ? 0 : records + 1;
        int32_t next = 0, first = 0, last = 0;
        // Popping runs from the last child to the first, so each child can link to the sibling
        // handled just before it.
        for (int32_t j = k; j >= 1; --j) {
          const int32_t r = w.pos()[--top];
          int32_t* rec = record(r);
          rec[0] = w.ch(lc, j);
          rec[2] = parent;
          rec[3] = w.val(lc, j);
          rec[4] = gs;
          rec[5] = next;
          rec[6] = w.flg(lc, j) ? 0 : -1;
          if (j == k) last = r;
          next = r;
          first = r;
        }
        // Level 1 holds the root alone: it gets parent 0 and no sibling ring, and the walk ends
        // here.
        if (lc == 1) return finish(0, 0);
        // Close the ring of siblings: the last child points to the first.
        record(last)[5] = first;
        const int32_t r = new_record();
        if (r == 0) return finish(27, 2);
        std::fill(record(r), record(r) + kRecord, 0);
        record(r)[1] = weight;
        w.pos()[top++] = r;
        if (w.cnt(l) >= w.nch(l)) {
          at = kClose;
        } else {
          const int32_t cn = ++w.cnt(l);
          if (!w.flg(l, cn)) --g2;
          g1 = g2 - g1 + 1;
          c = cn;
          at = kVisit;
        }
        break;
      }
    }
  }
}

int32_t arbdec(const int32_t* edges, const int32_t* count, const int32_t* root, const int32_t* a, const int32_t* d,
               int32_t* layout, const int32_t* capacity, int32_t* status) {
  *status = 0;
  // The working arrays are sized for at most two children per node.
  if (*a < 1 || *a > 2 || *d < 1 || *capacity < 1) return kov::fail(status, 27, 27 + 1000, "ARBDEC  ");
  std::vector<int32_t> work(static_cast<size_t>(Work::integers(*a, *d, *capacity)), 0);
  Work w{work.data(), *a, *d, *capacity};
  // arbde1 reads the root from this cell and looks up its incoming edge, so it must be set before
  // the call.
  w.ch(1, 1) = *root;
  if (arbde1(edges, count, a, d, work.data(), layout, capacity, status) != 0)
    return kov::fail(status, *status, *status + 2000, "ARBDEC  ");
  return 0;
}

int32_t csgarb(const int32_t* solid, const int32_t* table, const int32_t* n, int32_t* layout,
               const int32_t* capacity, int32_t* status) {
  (void)solid;
  *status = 0;
  // The trace carries the step alone.
  if (*n < 1) return kov::fail(status, 186, 2, "CSGARB  ");
  std::vector<int32_t> edges(static_cast<size_t>(6 * *n + 3), 0);
  int32_t count = 0;
  if (csgar1(table, n, edges.data(), &count, status) != 0) return kov::fail(status, *status, 2, "CSGARB  ");
  // With the m + n records csgpfc passes, the depth limit comes out as m levels, the deepest a
  // two-child tree with m leaves can be.
  const int32_t root = -*n, two = 2, depth = *capacity - *n;
  if (arbdec(edges.data(), &count, &root, &two, &depth, layout, capacity, status) != 0)
    return kov::fail(status, *status, 3, "CSGARB  ");
  return 0;
}

int32_t csgseq(const int32_t* layout, const int32_t* table, const int32_t* start, int32_t* chain, int32_t* length) {
  int32_t n = 0;
  chain[n++] = *start;
  // Bounded by the records a chain can pass: a parent link that loops is
  // not followed for ever.
  for (int32_t r = layout[kRecord * (*start - 1) + 2], guard = 0; r != 0 && guard < 1 << 20; ++guard) {
    const int32_t e = layout[kRecord * (r - 1)];
    // A hidden operation takes the place of the entry before it, so in csgpfc the replaced
    // operation contributes no sign. The n > 1 test protects the starting leaf in chain[0].
    if (e < 0 && table[3 * (-e - 1)] == kHidden && n > 1) {
      chain[n - 1] = r;
    } else {
      chain[n++] = r;
    }
    r = layout[kRecord * (r - 1) + 2];
  }
  *length = n;
  return 0;
}

int32_t csgpfc(const int32_t* solid, const int32_t* leaf, int32_t* descriptor, int32_t* sign, int32_t* status) {
  *status = 186;
  int32_t n = 0, st = 0;
  if (csgllh(solid, &n, &st) != 0) return trace(status, 186, 186 + 2000, kCsgpfc);
  *status = 0;
  bool fresh = false;
  int32_t m = 0;
  if (descriptor[kDescHandle] == 0) {
    if (csglfc(solid, &m) != 0) return trace(status, 27, 27 + 1000, kCsgpfc);
    // The block holds the table (3n), the layout (7 per record for m + n records) and the chain (m
    // + n): 11n + 8m integers, for example 27 = 3 + 21 + 3 for n = 1, m = 2. The pointers below
    // split it in that order.
    int32_t size = 11 * n + 8 * m;
    const int32_t two = 2;
    descriptor[kDescKind] = 2;
    descriptor[kDescCapacity] = size;
    descriptor[kDescCount] = m;
    if (m < 0 || altes(dynar, &two, &size, &descriptor[kDescIndex], &descriptor[kDescHandle]) != 0) {
      descriptor[kDescHandle] = 0;
      return trace(status, 36, 36 + 3000, kCsgpfc);
    }
    fresh = true;
  } else {
    m = descriptor[kDescCount];
  }
  if (m < 2) {
    *sign = 1;
    return 0;
  }
  int32_t* table = reinterpret_cast<int32_t*>(element_at(dynar, descriptor[kDescIndex], 1, 4));
  int32_t* layout = table + 3 * n;
  int32_t* chain = layout + kRecord * (m + n);
  if (fresh) {
    if (csglhi(solid, table, &st) != 0) return trace(status, 186, 186 + 4000, kCsgpfc);
    const int32_t capacity = m + n;
    if (csgarb(solid, table, &n, layout, &capacity, &st) != 0) return trace(status, 186, 186 + 5000, kCsgpfc);
  }
  int32_t start = 0;
  // A leaf used several times is taken at its first record in post-order.
  for (int32_t r = 1; r <= m + n && start == 0; ++r)
    if (layout[kRecord * (r - 1)] == *leaf) start = r;
  if (start == 0) return trace(status, 186, 186 + 6000, kCsgpfc);
  int32_t length = 0;
  csgseq(layout, table, &start, chain, &length);
  int32_t s = 1, c = *leaf;
  for (int32_t i = 1; i < length; ++i) {
    const int32_t e = layout[kRecord * (chain[i] - 1)];
    if (e >= 0 || -e > n) continue;
    const int32_t* node = table + 3 * (-e - 1);
    // c is the operand the chain came from, and comparing it with the node's left operand gives
    // the side. If both operands are the same, the left side wins.
    s *= side_sign(c == node[1] ? 1 : 2, node[0]);
    c = e;
  }
  *sign = s;
  return 0;
}
