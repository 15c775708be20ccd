// The cell polygons of the face mesh: the bars of every grid cell chained
// into closed polygons (a vertex the cell's boundary passes twice resolved
// first), every further polygon of a cell given a cell record of its own,
// every inner loop lying in one cell hung on it as a hole, and the face
// lying wholly inside one cell handled on its own.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "kovlxsystem.h"
#include "kovmaths_core.h"
#include "kovtopology.h"
#include "ms_facework.h"

using namespace kov::msf;

namespace {

// Returns 0 even though it reports a failed step, so callers must test status and not the return
// value.
int32_t trace_step(int32_t step, const char* name8) {
  bftier(&step, name8, 8);
  return 0;
}

// Which side of bar b lies in cell c: true for its first cell.
bool first_side(int32_t b, int32_t c) { return std::abs(g32(B(b), bar::CELL1)) == c; }
// Bars keep one direction, V1 to V2. Their first cell reads them that way and their second cell
// reversed, so the bars of a cell run round it in one sense. A bar with both sides in c counts as
// its first side.
int32_t start_in(int32_t b, int32_t c) { return first_side(b, c) ? g32(B(b), bar::V1) : g32(B(b), bar::V2); }
int32_t end_in(int32_t b, int32_t c) { return first_side(b, c) ? g32(B(b), bar::V2) : g32(B(b), bar::V1); }
// Whether bar b may follow bar a around cell c.
bool follows(int32_t a, int32_t b, int32_t c) { return end_in(a, c) == start_in(b, c); }
// The polygon link of bar b on the side of cell c.
int poly_link(int32_t b, int32_t c) { return first_side(b, c) ? bar::PNEXT1 : bar::PNEXT2; }
// Each bar keeps two polygon links because it can belong to a polygon in each of its two cells; c
// picks the link.
int32_t next_in(int32_t b, int32_t c) { return g32(B(b), poly_link(b, c)); }

}  // namespace

// Checks that the n bars of a cell fall into closed chains and reorders the list where a chain
// meets a vertex twice. The reordered list is the whole result, since yszfr1 builds its chains by
// taking the first match in list order.
int32_t yszfr6(const int32_t* cell, const int32_t* n_, int32_t* list, int32_t* status) {
  *status = 0;
  const int32_t c = *cell, n = *n_;
  auto fail = [&](int32_t code, int32_t step) {
    *status = code;
    // Step and code share one number: step 2 with code 186 is reported as 2186.
    const int32_t diag = 1000 * step + code;
    bftier(&diag, "YSZFR6 ", 7);
    return 0;
  };
  // One entry per list place, 0 while the bar is unused, else its chain number, negative when c is
  // the bar's second cell.
  std::vector<int32_t> chain(static_cast<std::size_t>(n), 0);
  int32_t number = 0;
  for (int32_t s = 0; s < n; ++s) {
    if (chain[s] != 0) continue;
    ++number;
    std::vector<int32_t> members = {s};
    chain[s] = first_side(list[s], c) ? number : -number;
    int32_t cur = s;
    for (;;) {
      int32_t found = -1;
      // Where several unused bars start at the end of the current one, the lowest list place wins.
      for (int32_t k = 0; k < n && found < 0; ++k)
        if (chain[k] == 0 && follows(list[cur], list[k], c)) found = k;
      if (found < 0) break;
      chain[found] = first_side(list[found], c) ? number : -number;
      members.push_back(found);
      cur = found;
    }
    if (members.size() < 2 || !follows(list[cur], list[s], c)) return fail(186, 2);
    // A vertex the chain passes twice: the bars after the two passes change
    // places in the list.
    const std::size_t m = members.size();
    for (std::size_t i = 0; i < m; ++i)
      for (std::size_t j = i + 1; j < m; ++j) {
        // Say A, B, C, D at places 0 to 3 run p-v, v-q, q-v, v-p. A and C both end at v, so their
        // followers B and D swap and the list becomes A, D, C, B. The search in yszfr1 now goes
        // from A to D and closes at p, leaving C and B as a second polygon, where the old order
        // gave one polygon through v twice.
        if (end_in(list[members[i]], c) != end_in(list[members[j]], c)) continue;
        const int32_t ai = members[(i + 1) % m], aj = members[(j + 1) % m];
        std::swap(list[ai], list[aj]);
        if (!follows(list[members[i]], list[ai], c) || !follows(list[members[j]], list[aj], c)) return fail(186, 2);
      }
  }
  return 0;
}

// Builds the cell table from the bars in two passes: the first threads each live bar onto the
// lists of its cells, the second chains each cell's bars into polygons. It needs the cell numbers
// yszft3 put in the bars, and leaves the polygon records for yszfr3 to sort out.
int32_t yszfr1(int32_t* status) {
  *status = 0;
  const FaceWork& w = face_work();
  // A grid of 3 by 4 lines has 2 * 3 = 6 cells.
  const int32_t ncell = (w.nu - 1) * (w.nv - 1);
  if (!fresh(kCells, ncell)) {
    *status = 36;
    return trace_step(2, "YSZFR1  ");
  }
  set_count(kCells, ncell);
  std::memset(rec(kCells, 1), 0, 16u * static_cast<std::size_t>(ncell));
  set_count(kPolys, 0);
  const int32_t nb = count(kBars);
  // Bars are pushed at the front in rising order, so the head of a cell's list is its
  // highest-numbered bar. The cell kind set below relies on this.
  for (int32_t k = 1; k <= nb; ++k) {
    unsigned char* r = B(k);
    if (g16(r, bar::KIND) == 0) continue;
    const int32_t c1 = std::abs(g32(r, bar::CELL1)), c2 = std::abs(g32(r, bar::CELL2));
    if (c1 >= 1 && c1 <= ncell) {
      s32(r, bar::CNEXT1, g32(rec(kCells, c1), cell::FBAR));
      s32(rec(kCells, c1), cell::FBAR, k);
    }
    // When both sides lie in one cell, the head is already k here, so CNEXT2 becomes k itself
    // while CNEXT1 keeps the rest of the list. The walk below recognises that self-link.
    if (c2 >= 1 && c2 <= ncell) {
      s32(r, bar::CNEXT2, g32(rec(kCells, c2), cell::FBAR));
      s32(rec(kCells, c2), cell::FBAR, k);
    } else {
      s32(r, bar::CNEXT2, 0);
    }
    s32(r, bar::INSIDE, 0);
    s32(r, bar::PNEXT1, 0);
    s32(r, bar::PNEXT2, 0);
  }
  const bool several_loops = count(kLoops) >= 1 && g16(L(1), loop::NEXT) != 0;
  std::vector<int32_t> list;
  for (int32_t c = 1; c <= ncell; ++c) {
    unsigned char* cr = rec(kCells, c);
    const int32_t head = g32(cr, cell::FBAR);
    if (head == 0) continue;
    const int head_kind = g16(B(head), bar::KIND);
    // The numbering of yszft2 puts contour and partial bars (kinds 1 and 5) after the full cell
    // edges. If the cell has such a bar, the head is one, so looking at the head alone is enough.
    s16(cr, cell::KIND, head_kind == 1 || head_kind == 5 ? 2 : 1);
    list.clear();
    for (int32_t b = head, guard = 0; b >= 1 && guard <= 2 * nb; ++guard) {
      list.push_back(b);
      const unsigned char* r = B(b);
      const bool both = std::abs(g32(r, bar::CELL1)) == c && std::abs(g32(r, bar::CELL2)) == c;
      int32_t next = 0;
      // A bar linked to itself through CNEXT2 goes on through CNEXT1; following CNEXT2 would never
      // leave it.
      if (both)
        next = g32(r, bar::CNEXT2) != b ? g32(r, bar::CNEXT2) : g32(r, bar::CNEXT1);
      else
        next = std::abs(g32(r, bar::CELL1)) == c ? g32(r, bar::CNEXT1) : g32(r, bar::CNEXT2);
      b = next;
    }
    const int32_t n = static_cast<int32_t>(list.size());
    // INSIDE serves as the visited mark here, holding the cell number. It must be 0 on entry and
    // is cleared again once the cell is done.
    auto mark = [&](int32_t b) { s32(B(b), bar::INSIDE, c); };
    auto marked = [&](int32_t b) { return g32(B(b), bar::INSIDE) == c; };
    if (n < 2) {
      s16(rec(kCells, c), cell::KIND, 3);
    } else if (n == 2) {
      if (follows(list[0], list[1], c)) {
        s32(B(list[0]), poly_link(list[0], c), list[1]);
        mark(list[0]);
        mark(list[1]);
      }
      s16(rec(kCells, c), cell::KIND, 3);
    } else {
      int32_t st = 0;
      // The status stays in st and does not stop the face: a cell whose bars do not close is
      // chained as far as it goes and marked kind 3 below.
      yszfr6(&c, &n, list.data(), &st);
      int32_t start = list[0], previous_record = 0, polygons = 0;
      while (start != 0) {
        mark(start);
        int32_t cur = start;
        bool contour_only = g16(B(start), bar::KIND) == 1;
        for (;;) {
          int32_t found = 0;
          for (int32_t k : list)
            if (!marked(k) && follows(cur, k, c)) {
              found = k;
              break;
            }
          if (found == 0) break;
          s32(B(cur), poly_link(cur, c), found);
          mark(found);
          contour_only = contour_only && g16(B(found), bar::KIND) == 1;
          cur = found;
        }
        const bool closed = follows(cur, start, c);
        // The closing link makes the polygon a ring, so walks along it end on meeting the first
        // bar again. An open chain keeps 0 at its end.
        if (closed) s32(B(cur), poly_link(cur, c), start);
        ++polygons;
        int32_t unmarked = 0;
        for (int32_t k : list)
          if (!marked(k)) {
            unmarked = k;
            break;
          }
        // A cell with a single chain gets no polygon record, its FBAR being the way in. With two
        // chains, both get one: the first because bars are still unmarked, the second because
        // polygons is 2.
        if (unmarked != 0 || polygons > 1) {
          const int32_t p = append(kPolys, 101);
          if (p == 0) {
            *status = 36;
            return trace_step(3, "YSZFR1  ");
          }
          unsigned char* pr = rec(kPolys, p);
          s32(pr, poly::FBAR, start);
          // 3 is an open chain, 1 a closed one of contour bars alone in a face with several loops,
          // hence a possible hole, and 2 any other closed one.
          const int kind = !closed ? 3 : (contour_only ? (several_loops ? 1 : 2) : 2);
          s16(pr, poly::KIND, kind);
          cr = rec(kCells, c);
          if (previous_record == 0) {
            s32(cr, cell::POLY, p);
            if (g16(cr, cell::KIND) == 1 || !closed) s16(cr, cell::KIND, 3);
          } else {
            s32(rec(kPolys, previous_record), poly::NEXT, p);
            unsigned char* qr = rec(kPolys, previous_record);
            // Records are linked in rising number, so the two exchange contents rather than
            // places. With a possible hole in record 5 and a closed polygon in 6, record 5 ends up
            // with the polygon and 6 with the hole.
            if (kind == 2 && g16(qr, poly::KIND) == 1) {
              // The closed polygon goes before the possible hole.
              const int32_t fb = g32(qr, poly::FBAR);
              s32(qr, poly::FBAR, g32(pr, poly::FBAR));
              s16(qr, poly::KIND, 2);
              s32(pr, poly::FBAR, fb);
              s16(pr, poly::KIND, 1);
              // Keeps the cell's FBAR on the polygon of its first record.
              if (previous_record == g32(cr, cell::POLY)) s32(cr, cell::FBAR, g32(qr, poly::FBAR));
            }
          }
          previous_record = p;
        } else if (!closed) {
          s16(rec(kCells, c), cell::KIND, 3);
        }
        start = unmarked;
      }
    }
    for (int32_t k : list) s32(B(k), bar::INSIDE, 0);
  }
  return 0;
}

namespace {

// The vertices of the kind-2 polygons of a cell, gathered once per cell.
struct CellPolygons {
  int32_t cell = 0;
  std::vector<int32_t> polygons;
  // Per polygon, the positions of its vertices in xyz, counted from 1.
  std::vector<std::vector<int16_t>> indices;
  std::vector<double> xyz;
};

// Walks the ring of each kind-2 polygon and stores the start vertex of each bar in grid positions,
// with z = 0.
void gather(CellPolygons* g, int32_t c) {
  g->cell = c;
  g->polygons.clear();
  g->indices.clear();
  g->xyz.clear();
  int32_t first_bar = g32(rec(kCells, c), cell::FBAR);
  for (int32_t p = g32(rec(kCells, c), cell::POLY), guard = 0; p >= 1 && guard <= count(kPolys); ++guard) {
    if (g16(rec(kPolys, p), poly::KIND) == 2) {
      std::vector<int16_t> ind;
      const int32_t fb = g32(rec(kPolys, p), poly::FBAR);
      for (int32_t b = fb, n = 0; b >= 1 && n <= count(kBars); ++n) {
        const unsigned char* v = V(start_in(b, c));
        g->xyz.insert(g->xyz.end(), {gu(v), gv(v), 0.0});
        // Taken after the insertion, so the first vertex gets 3 / 3 = 1. Numbers run on across
        // polygons: after one of four vertices the next starts at 5.
        ind.push_back(static_cast<int16_t>(g->xyz.size() / 3));
        b = next_in(b, c);
        if (b == fb) break;
      }
      g->polygons.push_back(p);
      g->indices.push_back(ind);
    }
    p = g32(rec(kPolys, p), poly::NEXT);
  }
  (void)first_bar;
}

}  // namespace

// Finds the kind-2 polygon of the cell that holds the given possible hole, by testing the hole's
// vertices one by one. containing stays 0 when none does.
int32_t yszfr4(const int32_t* hole, const int32_t* cell_no, int32_t* built, int32_t* containing, int32_t* /*t1*/,
               int32_t* /*t2*/, int32_t* /*t3*/, int32_t* status) {
  // Kept between calls so that several holes of one cell share one gathering. The caller must pass
  // built = 0 for a new cell, or data of an earlier face with the same cell number would be used.
  static CellPolygons g;
  *status = 0;
  *containing = 0;
  const int32_t c = *cell_no;
  if (*built == 0 || g.cell != c) {
    gather(&g, c);
    *built = 1;
  }
  const int32_t fb = g32(rec(kPolys, *hole), poly::FBAR);
  for (int32_t b = fb, tries = 0; b >= 1 && tries <= count(kBars); ++tries) {
    const unsigned char* v = V(start_in(b, c));
    const double p[3] = {gu(v), gv(v), 0.0};
    bool on_boundary = false;
    for (std::size_t k = 0; k < g.polygons.size(); ++k) {
      const int32_t n = static_cast<int32_t>(g.indices[k].size()), axis = 3;
      const double eps = 1.0e-15;
      int32_t info = 0;
      const int32_t r = plcopt(p, g.indices[k].data(), &n, &axis, g.xyz.data(), &info, &eps);
      if (r < 0) {
        *containing = g.polygons[k];
        return 0;
      }
      // A vertex on a boundary decides nothing, so the next one is tried. One that is neither
      // inside nor on any polygon ends the search with no container.
      if (r == 0) on_boundary = true;
    }
    if (!on_boundary) return 0;
    b = next_in(b, c);
    if (b == fb) break;
  }
  return 0;
}

// Handles the case where all polygon records are possible holes, so that none can serve as the
// outer one. The first loop is taken as the outer contour, its record is removed and its chain
// becomes the cell's own, while the other records stay as holes. result is 1 only when this was
// done.
int32_t yszfr5(int32_t* result, int32_t* status) {
  *status = 0;
  *result = 0;
  const int32_t np = count(kPolys);
  if (np < 1) return 0;
  for (int32_t p = 1; p <= np; ++p)
    if (g16(rec(kPolys, p), poly::KIND) != 1) return 0;
  const int32_t nloops = count(kLoops);
  // Element numbers per loop, the first loop in front.
  std::vector<std::vector<int32_t>> loops;
  int32_t last_of_first = 0;
  for (int32_t lp = 1, gl = 0; lp >= 1 && lp <= nloops && gl < nloops; lp = g16(L(lp), loop::NEXT), ++gl) {
    std::vector<int32_t> items;
    for (int32_t it = g16(L(lp), loop::FIRST), gi = 0; it >= 1 && gi < count(kItems); it = g16(I(it), item::NEXT), ++gi) {
      items.push_back(g32(I(it), item::ELEMENT));
      if (lp == 1) last_of_first = std::max(last_of_first, it);
    }
    loops.push_back(items);
  }
  // Each further loop must lie inside the first; otherwise the face is refused with status 23.
  for (std::size_t l = 1; l < loops.size(); ++l) {
    const int32_t n = static_cast<int32_t>(loops[l].size()), m = static_cast<int32_t>(loops[0].size());
    int32_t inside = 0;
    if (coninc(loops[l].data(), &n, loops[0].data(), &m, &inside, status) != 0 || *status != 0) {
      if (*status == 0) *status = 23;
      return trace_step(3, "YSZFR5  ");
    }
    if (inside == 0) {
      *status = 23;
      return trace_step(4, "YSZFR5  ");
    }
  }
  for (int32_t p = 1; p <= np; ++p) {
    unsigned char* pr = rec(kPolys, p);
    const int32_t fb = g32(pr, poly::FBAR);
    // The owner of a contour bar is compared with the highest item number of the first loop, so
    // the items of that loop must be numbered below those of the others.
    if (fb < 1 || g16(B(fb), bar::OWNER) > last_of_first) continue;
    const int32_t c = std::abs(g32(B(fb), bar::CELL1));
    unsigned char* cr = rec(kCells, c);
    if (g32(cr, cell::POLY) == p) {
      s32(cr, cell::POLY, g32(pr, poly::NEXT));
    } else {
      for (int32_t q = g32(cr, cell::POLY), guard = 0; q >= 1 && guard <= np; ++guard) {
        if (g32(rec(kPolys, q), poly::NEXT) == p) {
          s32(rec(kPolys, q), poly::NEXT, g32(pr, poly::NEXT));
          break;
        }
        q = g32(rec(kPolys, q), poly::NEXT);
      }
      // The outer contour was not the cell's first polygon, so FBAR has to be moved to it.
      s32(cr, cell::FBAR, fb);
    }
    // The cleared record stays in the table with kind 0; the count does not change.
    std::memset(pr, 0, 16);
    *result = 1;
    return 0;
  }
  *status = 23;
  return trace_step(4, "YSZFR5  ");
}

// Shares the polygons out to cells: outer polygons get cells first, then holes are matched to
// them, and last the links are rewritten so that a cell's POLY lists its holes and its NEXT leads
// to the cell of the next outer polygon. It runs after yszfr1, whose records it uses up.
int32_t yszfr3(int32_t* status) {
  *status = 0;
  const int32_t ncell = count(kCells), np = count(kPolys);
  // Each record can need at most one new cell, so 6 cells and 2 records ask for room for 8.
  if (capacity(kCells) < ncell + np && !grow(kCells, ncell + np)) {
    *status = 36;
    return trace_step(1, "YSZFR3  ");
  }
  for (int32_t p = 1; p <= np; ++p) s32(rec(kPolys, p), poly::CELL, 0);
  for (int32_t c = 1; c <= ncell; ++c) s32(rec(kCells, c), cell::NEXT, 0);
  int32_t result = 0;
  if (yszfr5(&result, status), *status != 0) return trace_step(2, "YSZFR3  ");
  if (result == 1) return 0;
  // ncell was taken before new cells are appended, so the cells made in this loop are not visited
  // themselves.
  for (int32_t c = 1; c <= ncell; ++c) {
    const int kind = g16(rec(kCells, c), cell::KIND);
    if ((kind != 2 && kind != 3) || g32(rec(kCells, c), cell::POLY) == 0) continue;
    // The outer polygons first: the cell's own, then one new cell each.
    bool first = true;
    for (int32_t p = g32(rec(kCells, c), cell::POLY), guard = 0; p >= 1 && guard <= np; ++guard) {
      unsigned char* pr = rec(kPolys, p);
      const int pk = g16(pr, poly::KIND);
      if (pk == 2 || pk == 3) {
        if (first) {
          s32(pr, poly::CELL, c);
        } else {
          const int32_t n = append(kCells, 16);
          if (n == 0) {
            *status = 36;
            return trace_step(1, "YSZFR3  ");
          }
          pr = rec(kPolys, p);
          s16(rec(kCells, n), cell::KIND, pk);
          s32(rec(kCells, n), cell::FBAR, g32(pr, poly::FBAR));
          s32(pr, poly::CELL, n);
        }
      }
      // Only the first record can take over the cell itself, whatever its kind.
      first = false;
      p = g32(rec(kPolys, p), poly::NEXT);
    }
    // Then the possible holes.
    int32_t built = 0, t1 = 0, t2 = 0, t3 = 0;
    first = true;
    // Needs the cells given out by the loop above, since a hole takes the cell of the polygon
    // around it.
    for (int32_t p = g32(rec(kCells, c), cell::POLY), guard = 0; p >= 1 && guard <= np; ++guard) {
      const int32_t next = g32(rec(kPolys, p), poly::NEXT);
      if (g16(rec(kPolys, p), poly::KIND) == 1) {
        int32_t h = 0;
        if (yszfr4(&p, &c, &built, &h, &t1, &t2, &t3, status), *status != 0) return trace_step(3, "YSZFR3  ");
        if (h != 0) {
          s32(rec(kPolys, p), poly::CELL, g32(rec(kPolys, h), poly::CELL));
        } else if (first && g32(rec(kCells, c), cell::FBAR) == g32(rec(kPolys, p), poly::FBAR)) {
          // A leading possible hole that no polygon contains, and that the cell's FBAR names, is
          // the cell's own outline: it becomes kind 2 and leaves the hole list.
          s32(rec(kCells, c), cell::POLY, next);
          s16(rec(kPolys, p), poly::KIND, 2);
          s32(rec(kPolys, p), poly::CELL, c);
        }
      }
      first = false;
      p = next;
    }
  }
  // Runs in rising number, the direction in which yszfr1 linked the records, so the next record is
  // still intact when it is read below.
  for (int32_t p = 1; p <= np; ++p) {
    unsigned char* pr = rec(kPolys, p);
    const int pk = g16(pr, poly::KIND);
    const int32_t d = g32(pr, poly::CELL);
    // A possible hole without a container and not made an outline has no cell and is left as it
    // is.
    if (d == 0) continue;
    if (pk == 1) {
      // Pushed at the front, so a cell lists its holes in falling record number.
      s32(pr, poly::NEXT, g32(rec(kCells, d), cell::POLY));
      s32(rec(kCells, d), cell::POLY, p);
      s32(pr, poly::CELL, 0);
    } else if (pk == 2 || pk == 3) {
      const int32_t next = g32(pr, poly::NEXT);
      if (next != 0) {
        const unsigned char* nr = rec(kPolys, next);
        // The next outer polygon's cell continues the chain; a hole ends it.
        s32(rec(kCells, d), cell::NEXT, g16(nr, poly::KIND) == 1 ? 0 : g32(nr, poly::CELL));
      }
      // Drops the old record list so that holes can be hung afresh. A hole therefore has to carry
      // a higher record number than the polygon around it.
      s32(rec(kCells, d), cell::POLY, 0);
      std::memset(pr, 0, 16);
    }
  }
  return 0;
}
