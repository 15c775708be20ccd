// The cells of a face structure rebuilt from its cut bar graph: the grid
// cells that lie wholly in the kept part, copied with their bars
// renumbered, then the border cells between the contours and the kept
// grid, each traced from a contour leaf bar through the graph by the
// largest left turn. Both kinds go into one chain of the new cell table.
#include <algorithm>
#include <cmath>

#include "kovmaths_numeric.h"
#include "kovlxsystem.h"
#include "kovmaths_tables.h"
#include "kovmeshstructure.h"
#include "ms_facedomains.h"
#include "ms_splits.h"
#include "ms_tables.h"
#include "kov/legacy.h"

using namespace kov::ms;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Word w (from 1) of the 4-byte view of dynar, and the index of a word.
unsigned char* word_at(int32_t w) { return dynar + 4 * static_cast<std::ptrdiff_t>(w - 1); }
int32_t word_index(const unsigned char* p) { return static_cast<int32_t>((p - dynar) / 4 + 1); }

// The cell write state: {table, B, A, L} (see ms_facedomains.h).
enum { kTableWord = 0, kB = 1, kA = 2, kL = 3 };

// The record at address A.
unsigned char* next_record(const int32_t* state) {
  // B and A both count 8-byte units from 1, hence the - 2: B = 5 and A = 1 give byte 32, the start
  // of the fifth unit.
  return kov::at_elements(dynar, 8 * (static_cast<std::ptrdiff_t>(state[kB]) + state[kA] - 2));
}

// Room for a record of `units` 8-byte units at address A: the table grows
// (doubled at least, the new part cleared) rather than being written past
// its end; B and L follow the table when it moves.
bool cell_room(int32_t* state, int64_t units, int32_t* status) {
  Table t;
  if (!t.open(state[kTableWord], status) || t.length != 8) return false;
  if (state[kA] - 1 + units <= t.capacity) return true;
  const int64_t want64 = std::max<int64_t>(2LL * t.capacity, state[kA] - 1 + units + 8);
  if (want64 > (1 << 28)) return false;
  const int32_t want = static_cast<int32_t>(want64), before = t.capacity;
  if (yutmnc(&state[kTableWord], &want, status) != 0 || !t.open(state[kTableWord], status)) return false;
  std::memset(t.at(before + 1), 0, 8u * static_cast<std::size_t>(t.capacity - before));
  const int32_t b = static_cast<int32_t>((t.base - dynar) / 8 + 1);
  // L counts 4-byte words while B counts 8-byte units, so a shift of the table counts twice. It
  // must be worked out before B is overwritten; L = 0 means no record yet and stays.
  if (state[kL] != 0) state[kL] += 2 * (b - state[kB]);
  state[kB] = b;
  return true;
}

// The record just written at A chained after the last one, and A moved
// past it.
void chain_record(int32_t* state, int32_t ilong) {
  unsigned char* rec = next_record(state);
  // The link goes into word 3 of the previous record. L and A move only afterwards, because both
  // this link and next_record depend on the old A.
  if (state[kL] != 0) set_wd(word_at(state[kL]), 3, state[kA]);
  state[kL] = word_index(rec);
  state[kA] += ilong;
}

}  // namespace

// Tests one old cell and copies it to new_cell only if it passes. While testing, a split bar in
// the old cell is replaced by its surviving half, and that change stays even when the cell is
// dropped. The link in word 3 is left to chain_record. A return of 0 does not mean that the cell
// was kept; keep tells that.
int32_t yszcmf(const int32_t* old_cell, const int32_t* bars, const int32_t* vmap, const int32_t* bmap,
               const int32_t* new_cell, int32_t* keep, int32_t* status) {
  *status = 0;
  *keep = 0;
  const char* name = "YSZCMF; ";
  Table vm, bm;
  if (!vm.open(*vmap, status)) return short_trace(status, 1, name);
  if (!bm.open(*bmap, status)) return short_trace(status, 3, name);
  unsigned char* oc = word_at(*old_cell);
  const unsigned char* bt = word_at(*bars);
  if (wd(oc, 4) != 1) return 0;
  const int32_t nbar = wd(oc, 11);
  // Bars are checked against the bar map, which has the old bar table's
  // capacity, and their ends against the vertex map.
  auto known = [&](int32_t b) { return b >= 1 && b <= bm.capacity; };
  auto survives = [&](int32_t b) {
    const Bar x = bar(bt, b);
    auto kept = [&](int32_t v) { return v >= 1 && v <= vm.capacity && wd(vm.at(v), 1) != 0; };
    return kept(x.n1) && kept(x.n2) && wd(bm.at(b), 1) != 0;
  };
  bool k = true;
  for (int32_t q = 1; q <= nbar && k; ++q) {
    const int32_t b = wd(oc, 11 + q);
    if (!known(b)) {
      k = false;
      break;
    }
    const int32_t a = bar(bt, b).att;
    // A negative attribute names the first of two consecutive bars that replace this one: -57
    // stands for bars 57 and 58. The first that survives takes its place in the cell, and if
    // neither does the cell goes.
    if (a < 0) {
      const int32_t m = -a;
      if (!known(m) || !known(m + 1) || bar(bt, m).att != 1) {
        k = false;
      } else if (survives(m)) {
        set_wd(oc, 11 + q, m);
      } else if (bar(bt, m + 1).att == 1 && survives(m + 1)) {
        set_wd(oc, 11 + q, m + 1);
      } else {
        k = false;
      }
    } else if (a == 9999) {
      k = false;
    } else if (a != 9) {
      // Bars of attribute 9 skip this test; if the bar map has no number for one, it is left out
      // of the copy below.
      k = survives(b);
    }
  }
  if (!k || nbar != 4) return 0;
  int32_t ends[8], distinct = 0;
  for (int32_t q = 1; q <= 4; ++q) {
    const Bar x = bar(bt, wd(oc, 11 + q));
    for (int32_t v : {x.n1, x.n2})
      if (std::find(ends, ends + distinct, v) == ends + distinct) ends[distinct++] = v;
  }
  // A whole cell has four corners. A half bar that stops short of its corner brings in a fifth
  // end, so such a cell is not copied.
  if (distinct != 4) return 0;
  unsigned char* nc = word_at(*new_cell);
  set_wd(nc, 1, wd(oc, 1));
  set_wd(nc, 2, wd(oc, 2));
  set_wd(nc, 4, 1);
  int32_t n = 0;
  for (int32_t q = 1; q <= 4; ++q) {
    const int32_t m = wd(bm.at(wd(oc, 11 + q)), 1);
    if (m != 0) set_wd(nc, 12 + n++, m);
  }
  set_wd(nc, 11, n);
  *keep = 1;
  return 0;
}

// Walks the chains of blocks, sub-blocks and cells, where word 4 of a block or sub-block leads to
// its first child and word 3 to the next record. Each cell that yszcmf keeps is chained into the
// new table through state; for the others A stays, so they leave no gap.
int32_t ysztmf(const int32_t* structure, const int32_t* vmap, const int32_t* bmap, int32_t* state, int32_t* count,
               int32_t* status) {
  using namespace kov::mesh;
  *status = 0;
  *count = 0;
  const char* name = "YSZTMF; ";
  auto fail = [&](int32_t step) {
    *status = 4776;
    return short_trace(status, step, name);
  };
  Table h, bt, blocks, subs, cells;
  if (!h.open(*structure, status)) return fail(1);
  if (!bt.open(row(h, kBarTable), status)) return fail(2);
  if (!blocks.open(row(h, kBlockTable), status)) return fail(3);
  if (!subs.open(row(h, kSubBlockTable), status)) return fail(4);
  if (!cells.open(row(h, kCellTable), status)) return fail(5);
  const int32_t bars = word_index(bt.base);
  // Chains are followed no further than their tables could hold records.
  int64_t guard = 0;
  // A chain that loops back on itself would otherwise never end.
  const int64_t limit = 4LL + blocks.capacity + subs.capacity + cells.capacity;
  int32_t ba = 1;
  for (int32_t k = 1; k <= row(h, kBlocks) && ba >= 1; ++k) {
    if (!blocks.holds(ba, 5) || ++guard > limit) return fail(6);
    const unsigned char* br = blocks.unit(ba);
    if (wd(br, 4) == 0) return fail(6);
    for (int32_t sa = wd(br, 4); sa >= 1;) {
      if (!subs.holds(sa, 5) || ++guard > limit) return fail(7);
      const unsigned char* sr = subs.unit(sa);
      for (int32_t ca = wd(sr, 4); ca >= 1;) {
        if (!cells.holds(ca, 6) || ++guard > limit) return fail(8);
        unsigned char* cr = cells.unit(ca);
        const int32_t ilong = wd(cr, 2), nbar = wd(cr, 11);
        // Lengths count 8-byte units and bar numbers start at word 12, so 4 bars fill 15 words and
        // need a length of 8.
        if (ilong < 6 || !cells.holds(ca, ilong) || nbar < 0 || 11 + nbar > 2LL * ilong) return fail(8);
        if (!cell_room(state, ilong, status)) return fail(8);
        const int32_t old_cell = word_index(cr), new_cell = word_index(next_record(state));
        int32_t keep = 0;
        if (yszcmf(&old_cell, &bars, vmap, bmap, &new_cell, &keep, status) != 0) return fail(8);
        if (keep) {
          ++*count;
          chain_record(state, wd(next_record(state), 2));
        }
        ca = wd(cr, 3);
      }
      sa = wd(sr, 3);
    }
    ba = wd(br, 3);
  }
  return 0;
}

// Action that yszapa runs for yszcmc, to trace one border cell: it starts on the leaf from V0 to
// V1, takes the leftmost edge wherever there is a choice, and ends on coming back to V0. Bars are
// written at A during the walk, but header and chaining follow only once the cell has closed, so a
// failed walk leaves the chain as it was.
int32_t yszcmd(int32_t* leaf, int32_t* record, int32_t* context, int32_t* status) {
  using namespace kov::mesh;
  *status = 0;
  const char* name = "YSZCMD  ";
  const int32_t structure = context[0], graph = context[1], bmap = context[2];
  // Both state and made point into context, so the table's growth and the cell count carry over
  // from one leaf to the next.
  int32_t* state = context + 3;
  int32_t& made = context[7];
  const int32_t V0 = record[0], V1 = record[1], lf = *leaf;
  // The edge of the leaf among those leaving V0.
  int32_t degree = 0;
  if (ygrcis(&graph, &V0, &degree, status) != 0) return icod(status, 6, name);
  int32_t e0 = 0, a0 = 0;
  for (int32_t k = 1; k <= degree && e0 == 0; ++k) {
    int32_t e = 0, a = 0, st = 0;
    if (ygraoe(&graph, &V0, &k, &e, &a, &st) != 0) break;
    if (std::abs(a) == lf) e0 = e, a0 = a;
  }
  if (e0 == 0) return icod(status, 4777, 23, name);
  // The sign of an edge's attribute is the used mark: an earlier cell has already run along this
  // leaf, so nothing is made.
  if (a0 < 0) return 0;
  Table h, pt, bt, bm;
  if (!h.open(structure, status)) return icod(status, 2, name);
  if (!pt.open(row(h, kParamTable), status)) return icod(status, 3, name);
  if (!bt.open(row(h, kBarTable), status)) return icod(status, 4, name);
  if (!bm.open(bmap, status)) return icod(status, 5, name);
  const int32_t nv = row(h, kVertices);
  auto P = [&](int32_t n, double* uv) {
    if (n < 1 || n > nv || n > pt.capacity) return false;
    const unsigned char* p = pt.at(n);
    int32_t st = 0;
    return yszgen(nullptr, reinterpret_cast<const int16_t*>(p + 16), reinterpret_cast<const double*>(p), uv, &st) == 0;
  };
  auto mapped = [&](int32_t b, int32_t* m) {
    if (b < 1 || b > bm.capacity) return false;
    *m = wd(bm.at(b), 1);
    return true;
  };
  // Bar n of the record being written (the record grows as it goes).
  auto put_bar = [&](int32_t n, int32_t value) {
    // Room is asked for bar by bar, as the length of the walk is not known in advance, and
    // next_record is called after it because the table may have moved.
    if (!cell_room(state, (11 + n + 1) / 2 + 1, status)) return false;
    set_wd(next_record(state), 11 + n, value);
    return true;
  };
  ++made;
  int32_t m = 0;
  if (!mapped(lf, &m)) return icod(status, 4777, 5, name);
  if (!put_bar(1, m)) return icod(status, 4776, 5, name);
  const int32_t used = -lf;
  if (ygwata(&graph, &e0, &used, status) != 0) return icod(status, 9, name);
  int32_t prev = V0, cur = V1, current = lf, n = 1, run = 0;
  const double ref[3] = {0.0, 0.0, 1.0};
  for (;;) {
    // A walk with more bars than the bar table holds must be repeating itself.
    if (n > bt.capacity) return icod(status, 4777, 22, name);
    if (ygrcis(&graph, &cur, &degree, status) != 0) return icod(status, 6, name);
    int32_t e = 0, c = 0;
    if (degree <= 1) {
      // A dead end: its edge leaves the graph and the walk stops.
      const int32_t one = 1;
      int32_t att = 0;
      if (degree == 1) {
        if (ygrais(&graph, &cur, &one, &e, &att, status) != 0) return icod(status, 20, name);
        if (ygdare(&graph, &e, &att, status) != 0) return icod(status, 21, name);
      }
      return icod(status, 4777, 22, name);
    }
    if (degree == 2) {
      const int32_t one = 1;
      if (ygraoe(&graph, &cur, &one, &e, &c, status) != 0) return icod(status, 7, name);
      if (!mapped(c, &m)) return icod(status, 4777, 8, name);
      if (!put_bar(n + 1, m)) return icod(status, 4776, 8, name);
      ++n;
      const int32_t mark = -c;
      if (ygwata(&graph, &e, &mark, status) != 0) return icod(status, 9, name);
      run = 0;
    } else {
      double pp[2], pc[2];
      if (!P(prev, pp)) return icod(status, 4776, 10, name);
      if (!P(cur, pc)) return icod(status, 4776, 11, name);
      const double D[3] = {pc[0] - pp[0], pc[1] - pp[1], 0.0};
      double best = -kPi;
      for (int32_t k = 1; k <= degree; ++k) {
        int32_t ek = 0, b = 0;
        if (ygrais(&graph, &cur, &k, &ek, &b, status) != 0) return icod(status, 12, name);
        if (b <= 0 || b == current) continue;
        if (b > bt.capacity) return icod(status, 4777, 13, name);
        const Bar fb = bar(bt.base, b);
        if (fb.att < 0) return icod(status, 4777, 13, name);
        double po[2];
        if (!P(fb.n1 == cur ? fb.n2 : fb.n1, po)) return icod(status, 4776, 14, name);
        const double D1[3] = {po[0] - pc[0], po[1] - pc[1], 0.0};
        double theta = 0.0;
        if (ynvivv(D, D1, ref, &theta, status) != 0) return icod(status, 16, name);
        // Angles above pi become negative and so count as right turns: 1.5 pi turns into -0.5 pi.
        // Among turns of 0.5, -1.2 and 1.4 the third wins, and equal angles keep the first found.
        if (theta > kPi) theta -= 2.0 * kPi;
        if (theta > best) best = theta, e = ek, c = b;
      }
      // No edge to turn into: the walk cannot go on.
      if (c == 0) return icod(status, 4777, 17, name);
      if (!mapped(c, &m)) return icod(status, 4777, 18, name);
      if (!put_bar(n + 1, m)) return icod(status, 4776, 18, name);
      ++n;
      const int32_t att = bar(bt.base, c).att;
      // Bars of attribute 0 or 8, the values yszcon gives to contour bars, are marked so that no
      // second cell takes them. Others stay unmarked here, so a neighbouring cell can use them
      // too; since no mark then stops the walk from circling on them, the sixth in a row ends it
      // as an error.
      if (att == 0 || att == 8) {
        const int32_t mark = -c;
        if (ygwata(&graph, &e, &mark, status) != 0) return icod(status, 9, name);
        run = 0;
      } else if (++run >= 6) {
        return icod(status, 4777, 22, name);
      }
    }
    int32_t w = 0, wa = 0;
    if (ygrsas(&graph, &e, &cur, &w, &wa, status) != 0) return icod(status, 19, name);
    if (w == V0) break;
    prev = cur, cur = w, current = c;
  }
  unsigned char* rec = next_record(state);
  set_half(rec, 1, 0);
  set_half(rec, 2, 10);
  set_wd(rec, 3, 0);
  set_wd(rec, 4, 1);
  set_wd(rec, 11, n);
  // Eleven words of header plus n bars, rounded up to whole units: n = 5 gives 16 words, so 3 + 5
  // = 8 units.
  const int32_t ilong = (n + 2) / 2 + 5;
  set_wd(rec, 2, ilong);
  chain_record(state, ilong);
  return 0;
}

// Goes through the bars of the contour lists and has yszapa apply yszcmd to each. Leaves that
// already belong to a cell add nothing, so the count is of cells, not of bars.
int32_t yszcmc(const int32_t* structure, const int32_t* graph, const int32_t* bmap, int32_t* state, int32_t* count,
               int32_t* status) {
  using namespace kov::mesh;
  *status = 0;
  *count = 0;
  const char* name = "YSZCMC; ";
  Table h, bt, ct;
  if (!h.open(*structure, status)) return short_trace(status, 1, name);
  if (!bt.open(row(h, kBarTable), status) || !ct.open(row(h, kContourTable), status)) {
    if (*status == 0) *status = 4776;
    return short_trace(status, 2, name);
  }
  // The state and the cell counter travel in context, the one array yszcmd can change. The state
  // is copied back even after an error, since ysztas needs the current table number to release it.
  int32_t context[8] = {*structure, *graph, *bmap, state[0], state[1], state[2], state[3], 0};
  const int32_t four = 4, three = 3, limit = -1, order = -1;
  int32_t stack = 0;
  if (inipil(&four, &stack) != 0) {
    *status = 36;
    return short_trace(status, 4, name);
  }
  // The loops stop through rc instead of returning, so that finpil still releases the stack after
  // an error.
  int32_t rc = 0, a = 1;
  for (int32_t c = 1; c <= row(h, kContours) && rc == 0 && ct.holds(a, 6); ++c) {
    const unsigned char* cr = ct.unit(a);
    const int32_t first_selector = ct.holds(a + 6, 5) ? wd(ct.unit(a + 6), 3) : 0;
    int32_t la = a + 6;
    for (int32_t l = 1; l <= wd(cr, 2) && rc == 0 && ct.holds(la, 5); ++l) {
      const unsigned char* lr = ct.unit(la);
      // The first loop of a contour is traced whatever its word 3; a later one only when neither
      // its own word 3 nor the first loop's is 1.
      if (l == 1 || (wd(lr, 3) != 1 && first_selector != 1)) {
        int32_t pa = la + 5;
        for (int32_t p = 1; p <= wd(lr, 2) && rc == 0 && ct.holds(pa, 6); ++p) {
          const unsigned char* pr = ct.unit(pa);
          int64_t q = 11;
          for (int32_t li = 1; li <= wd(pr, 2) && rc == 0 && ct.holds(pa, (q + 1) / 2); ++li) {
            const int32_t mlen = wd(pr, q);
            for (int32_t j = 1; j <= mlen && rc == 0 && ct.holds(pa, (q + j + 1) / 2); ++j) {
              const int32_t b = wd(pr, q + j);
              if (b < 1 || b > bt.capacity) {
                *status = 4776;
                rc = short_trace(status, 3, name);
                break;
              }
              if (yszapa(&stack, &b, reinterpret_cast<int32_t*>(bt.base), nullptr, &three, &three, &limit, &order,
                         yszcmd, context, status) != 0)
                rc = short_trace(status, 3, name);
            }
            q += 1 + std::max(mlen, 0);
          }
          // A length of zero or less counts as 1, here and for loops and contours, so the scan
          // moves forward in any case.
          pa += std::max(wd(pr, 1), 1);
        }
      }
      la += std::max(wd(lr, 1), 1);
    }
    a += std::max(wd(cr, 1), 1);
  }
  finpil(&stack);
  for (int k = 0; k < 4; ++k) state[k] = context[3 + k];
  *count = context[7];
  return rc;
}
