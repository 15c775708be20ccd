// The face mesh record: the face work tables packed into the compact
// stored form of a face's mesh (grid, vertices off the grid nodes by their
// patch parameters, contour bars item by item, whole cells and cell
// pieces), held in a work table of `data` that only grows.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "kov/lxsyscomd.h"
#include "kovlxsystem.h"
#include "ms_facework.h"

using namespace kov::msf;

namespace {

// A part of the record being written: 8-byte units seen as pairs of words.
struct Part {
  std::vector<int32_t> w;
  // Integer division drops an unpaired last word, so a word list of odd length must be padded
  // before its size is used as an offset.
  int32_t units() const { return static_cast<int32_t>(w.size() / 2); }
  void unit(int32_t a, int32_t b) { w.push_back(a), w.push_back(b); }
  void real(double v) {
    int32_t h[2];
    std::memcpy(h, &v, sizeof v);
    unit(h[0], h[1]);
  }
  void pad() {
    if (w.size() % 2) w.push_back(0);
  }
  // Units and words both count from 1 here: unit 2, word 1 is w[2]. Used to fill in lengths and
  // links that are known only after later units are written.
  void set(int32_t u, int32_t word, int32_t v) { w[static_cast<std::size_t>(2 * (u - 1) + word - 1)] = v; }
};

int32_t trace_step(int32_t step, const char* name8) {
  bftier(&step, name8, 8);
  return 0;
}

// The cell part, built by yszfs2 for yszfs1.
Part g_cells;

// The record number of a bar: grid bars keep theirs, the others take the
// one their contour entry gave them.
int32_t record_bar(int32_t b, int32_t g) { return b <= g ? b : g32(B(b), bar::INSIDE); }

}  // namespace

// Must run after the contour part of yszfs1, because the bar numbers it writes for bars above g
// are the ones that part left in the bars' INSIDE field.
int32_t yszfs2(int32_t* status) {
  *status = 0;
  const FaceWork& w = face_work();
  // g is the number of grid bars, those along the first direction counted before the others. With
  // nu = 4 and nv = 3 there are 6 cells and 3*3 + 4*2 = 17 grid bars.
  const int32_t ncell = (w.nu - 1) * (w.nv - 1), g = (w.nu - 1) * w.nv + w.nu * (w.nv - 1);
  Part& p = g_cells;
  // The step of a refused table: 1 the scratch lists of the walk, 2 the
  // cell part. A refusal answers 36 with that step rather than leaving as
  // an exception; the scratch lists go with the routine on every path.
  int32_t at_step = 2;
  try {
    p.w.clear();
    // Two header units are reserved now and filled at the end, when the length and both counts are
    // known.
    p.unit(0, 0);
    p.unit(0, 0);
    std::vector<int32_t> whole;
    at_step = 1;
    for (int32_t c = 1; c <= ncell; ++c)
      if (g16(rec(kCells, c), cell::KIND) == 1) whole.push_back(c);
    at_step = 2;
    // Cell numbers go two to a unit, so 3 whole cells take 4 words with the padding, which is 2
    // units.
    for (std::size_t k = 0; k < whole.size(); ++k) p.w.push_back(whole[k]);
    p.pad();
    int32_t pieces = 0;
    std::vector<int32_t> bars;
    // Each grid cell heads a chain of cell records through NEXT. The guard limits the walk by the
    // size of the cell table, so a chain that loops back on itself still ends.
    for (int32_t c = 1; c <= ncell; ++c)
      for (int32_t r = c, guard = 0; r >= 1 && guard <= count(kCells); ++guard) {
        const unsigned char* cr = rec(kCells, r);
        const int kind = g16(cr, cell::KIND);
        if (kind == 2 || kind == 3) {
          at_step = 1;
          // The piece's own bar list comes first and those of its further polygons follow. yszfs3
          // keeps this order when it turns them into the domains of one cell.
          std::vector<int32_t> firsts = {g32(cr, cell::FBAR)};
          for (int32_t q = g32(cr, cell::POLY), n = 0; q >= 1 && n <= count(kPolys); ++n) {
            firsts.push_back(g32(rec(kPolys, q), poly::FBAR));
            q = g32(rec(kPolys, q), poly::NEXT);
          }
          at_step = 2;
          const int32_t header = p.units() + 1;
          p.unit(0, static_cast<int32_t>(firsts.size()));
          int32_t previous = 0;
          for (int32_t first : firsts) {
            at_step = 1;
            bars.clear();
            for (int32_t b = first; b >= 1 && static_cast<int32_t>(bars.size()) <= count(kBars);) {
              bars.push_back(record_bar(b, g));
              const unsigned char* br = B(b);
              // A bar can lie in the lists of two cells and has a link for each. The test is
              // against the grid cell c, not the piece record r; taking the wrong link would lead
              // into the neighbour's list.
              b = g32(br, std::abs(g32(br, bar::CELL1)) == c ? bar::PNEXT1 : bar::PNEXT2);
              if (b == first) break;
            }
            at_step = 2;
            const int32_t at = p.units() + 1;
            // The link is the distance from the piece's header. With the header at unit 10, a
            // first polygon of 5 bars fills units 11 to 14, the second starts at 15 and the link
            // is 5. The last polygon keeps 0, which ends the reader's walk.
            if (previous) p.set(previous, 2, at - header);
            p.unit(static_cast<int32_t>(bars.size()), 0);
            previous = at;
            for (int32_t b : bars) p.w.push_back(b);
            p.pad();
          }
          // The length includes the header, so adding it to the header's position gives the next
          // piece.
          p.set(header, 1, p.units() + 1 - header);
          ++pieces;
        }
        r = g32(cr, cell::NEXT);
      }
    p.set(1, 1, p.units());
    p.set(2, 1, static_cast<int32_t>(whole.size()));
    p.set(2, 2, pieces);
  } catch (const std::bad_alloc&) {
    p.w.clear();
    *status = 36;
    return trace_step(at_step, "YSZFS2  ");
  }
  return 0;
}

int32_t yszfs1(const double* sag, const double* step, const int32_t* /*ni*/, const int32_t* /*nj*/, int32_t* /*a0*/,
               int32_t* /*a1*/, const int32_t* imin, const int32_t* imax, const int32_t* jmin, const int32_t* jmax,
               int32_t* status) {
  *status = 0;
  FaceWork& w = face_work();
  const int32_t n1 = w.nu, n2 = w.nv, nodes = n1 * n2, g = (n1 - 1) * n2 + n1 * (n2 - 1);
  // The parts in the order they are made; a refused table answers 36 at
  // its step (1 the grid part, 2 the vertex part, 3 the contour part, 5
  // the record) rather than leaving the routine as an exception.
  Part grid, verts, contour, head;
  int32_t at_step = 1;
  try {
    // Grid part.
    {
      // The four patch bounds share one unit as 16-bit halves, and yszfs3 reads them back in this
      // order.
      int16_t h[4] = {static_cast<int16_t>(*imin), static_cast<int16_t>(*imax), static_cast<int16_t>(*jmin),
                      static_cast<int16_t>(*jmax)};
      int32_t pair[2];
      std::memcpy(pair, h, sizeof h);
      grid.unit(pair[0], pair[1]);
      grid.unit(n1, n2);
      for (int32_t i = *imin; i <= *imax; ++i) grid.w.push_back(*A0(i));
      grid.pad();
      for (int32_t j = *jmin; j <= *jmax; ++j) grid.w.push_back(*A1(j));
      grid.pad();
    }
    at_step = 2;
    // Vertex part.
    {
      const int32_t nv = count(kVerts);
      std::vector<int32_t> lists[3];
      for (int32_t k = nodes + 1; k <= nv; ++k) {
        unsigned char* x = V(k);
        // Clearing the mark first means a vertex left out below gets number 0 from vnum, not one
        // from an earlier record.
        s32(x, vert::MARK, 0);
        if (g32(x, vert::FBAR) == 0) continue;
        // A zero fraction puts the vertex exactly on a grid line in that direction, so one line
        // number replaces a patch and a parameter. With both fractions zero it sits on a node,
        // which is not stored again.
        const bool u0 = gd(x, vert::FU) == 0.0, v0 = gd(x, vert::FV) == 0.0;
        if (u0 && v0) continue;
        lists[u0 ? 0 : v0 ? 1 : 2].push_back(k);
      }
      verts.unit(0, static_cast<int32_t>(lists[0].size()));
      verts.unit(static_cast<int32_t>(lists[1].size()), static_cast<int32_t>(lists[2].size()));
      // Numbers run on from the grid nodes through the three lists in turn. yszfs3 finds a vertex
      // by subtracting the list sizes, so this order must match the order of writing.
      int32_t number = nodes;
      // Turns a fraction of a grid cell into a patch parameter. In a patch of 4 cells, fraction
      // 0.5 past a line at parameter 0.25 gives 0.5/4 + 0.25 = 0.375.
      auto local = [&](int fam, int32_t index, double fraction, int32_t* patch) {
        const unsigned char* lr = line_rec(fam, index);
        *patch = g16(lr, line::PATCH);
        const int32_t cells = fam == 0 ? *A0(*patch + 1) - *A0(*patch) : *A1(*patch + 1) - *A1(*patch);
        return fraction / (cells > 0 ? cells : 1) + gd(lr, line::PARAM);
      };
      for (int l = 0; l < 3; ++l)
        for (int32_t k : lists[l]) {
          unsigned char* x = V(k);
          int32_t p = 0, q = 0;
          if (l == 0) {
            const double v = local(1, g16(x, vert::GJ), gd(x, vert::FV), &q);
            verts.unit(g16(x, vert::GI), q);
            verts.real(v);
          } else if (l == 1) {
            const double u = local(0, g16(x, vert::GI), gd(x, vert::FU), &p);
            verts.unit(g16(x, vert::GJ), p);
            verts.real(u);
          } else {
            const double u = local(0, g16(x, vert::GI), gd(x, vert::FU), &p);
            const double v = local(1, g16(x, vert::GJ), gd(x, vert::FV), &q);
            verts.unit(p, q);
            verts.real(u);
            verts.real(v);
          }
          s32(x, vert::MARK, ++number);
        }
      verts.set(1, 1, verts.units());
    }
    auto vnum = [&](int32_t x) { return x <= nodes ? x : g32(V(x), vert::MARK); };
    at_step = 3;
    // Contour part.
    {
      contour.unit(0, 0);
      contour.unit(0, 0);
      int32_t listed = 0, partial = 0, stopped = 0;
      const int32_t nloops = count(kLoops), nitems = count(kItems);
      for (int32_t lp = 1, gl = 0; lp >= 1 && lp <= nloops && gl < nloops; lp = g16(L(lp), loop::NEXT), ++gl)
        for (int32_t it = g16(L(lp), loop::FIRST), gi = 0; it >= 1 && it <= nitems && gi < nitems;
             it = g16(I(it), item::NEXT), ++gi) {
          if (g16(I(it), item::CLOSED) == 1) continue;
          auto owned = [&](int32_t b) { return b >= 1 && g16(B(b), bar::KIND) == 1 && g16(B(b), bar::OWNER) == it; };
          // The walk of an item goes on from the bar where the previous one stopped, if this item
          // owns that bar; otherwise it starts at the item's own first bar.
          const int32_t first = owned(stopped) ? stopped : g32(I(it), item::FBAR);
          const int32_t head = contour.units() + 1;
          contour.unit(it, 0);
          int32_t k = 0, b = first;
          for (int32_t guard = 0; owned(b) && guard <= count(kBars); ++guard) {
            contour.unit(vnum(g32(B(b), bar::V1)), vnum(g32(B(b), bar::V2)));
            // INSIDE now takes the bar's record number. The first bar of the first item lands in
            // unit 4, after two header units and the item's entry, and becomes g + 3; yszfs2 and
            // yszfs3 rely on this formula.
            if (b > g) s32(B(b), bar::INSIDE, g + contour.units() - 1);
            ++k;
            b = g32(B(b), bar::NEXT);
            if (b == first) break;
          }
          stopped = b;
          contour.set(head, 2, k);
          listed += k;
        }
      const int32_t nb = count(kBars);
      // Bars of kind 5 follow the item entries without an entry of their own, so the reader finds
      // them only by walking past all the items.
      for (int32_t b = 1; b <= nb; ++b) {
        if (g16(B(b), bar::KIND) != 5) continue;
        contour.unit(vnum(g32(B(b), bar::V1)), vnum(g32(B(b), bar::V2)));
        if (b > g) s32(B(b), bar::INSIDE, g + contour.units() - 1);
        ++partial;
      }
      contour.set(1, 1, contour.units());
      contour.set(2, 1, partial);
      contour.set(2, 2, listed);
    }
  } catch (const std::bad_alloc&) {
    *status = 36;
    return trace_step(at_step, "YSZFS1  ");
  }
  if (yszfs2(status), *status != 0) return trace_step(4, "YSZFS1  ");
  // The record.
  const int32_t og = 5, ov = og + grid.units(), oc = ov + verts.units(), ol = oc + contour.units();
  try {
    // Offsets count units from 0. The head fills units 0 to 4, so the grid part starts at 5, and a
    // grid part of 6 units would put the vertices at 11.
    head.unit(5, 0);
    head.unit(og, ov);
    head.unit(oc, ol);
    head.real(*sag);
    head.real(*step);
  } catch (const std::bad_alloc&) {
    *status = 36;
    return trace_step(5, "YSZFS1  ");
  }
  const int32_t total = ol + g_cells.units();
  int32_t* d = w.record;
  // The old table is kept when it is large enough. d[2] is the room it has and d[3] the length in
  // use, which may be smaller.
  if (d[1] == 0 || d[2] < total) {
    if (d[1] != 0) detes(&d[1]);
    // Cleared before the request, so that a refused table leaves no trace of the one just
    // released.
    d[0] = d[2] = d[3] = 0;
    const int32_t kind = 3;
    if (altes(data, &kind, &total, &d[0], &d[1]) != 0) {
      d[0] = d[1] = 0;
      *status = 36;
      return trace_step(5, "YSZFS1  ");
    }
    d[2] = total;
  }
  d[3] = total;
  double* r = kov::legacy_elem(data, d[0]);
  std::memset(r, 0, 8u * static_cast<std::size_t>(total));
  int32_t at = 0;
  // The parts must be copied in the order used for the offsets in the head.
  for (const Part* p : {&head, &grid, &verts, &contour, &g_cells}) {
    std::memcpy(r + at, p->w.data(), 4u * p->w.size());
    at += p->units();
  }
  return 0;
}
