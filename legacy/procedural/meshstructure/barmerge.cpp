// Bar merge of a mesh structure: bars shorter than twice the model
// tolerance, and bars marked for removal (attributes 8 and 9999), are
// collapsed into one vertex; the vertex, parameter-value, bar and normal
// tables are compacted, and the bar lists of the cells and contours are
// renumbered (a cell left with fewer than three bars leaves its chain).
#include <algorithm>
#include <vector>

#include "ms_routines.h"
#include "ms_tables.h"

using namespace kov::ms;

namespace {

// Merge table: three words per index (from 1).
struct Merge {
  // Must come in zeroed. In yszba3 and compact, word 1 is the vertex a vertex merges into (0 if it
  // stays), word 2 is -1 for a removed bar or else its new number, and word 3 is the new vertex
  // number. yszba5 later reuses words 1 and 3 for bars.
  int32_t* m;
  int32_t& w1(int32_t k) { return m[3 * (k - 1)]; }
  int32_t& w2(int32_t k) { return m[3 * (k - 1) + 1]; }
  int32_t& w3(int32_t k) { return m[3 * (k - 1) + 2]; }
  // Follows one link, which is enough only after compact has pointed each merged vertex straight
  // at its survivor.
  int32_t final_vertex(int32_t k) { return w1(k) == 0 ? k : w1(k); }
};

// Squared distance, so that the caller can compare it with a squared limit and needs no root.
double dist2(const unsigned char* verts, int32_t a, int32_t b) {
  double d = 0.0;
  for (int c = 0; c < 3; ++c) {
    const double x = kov::load<double>(verts, kVertexBytes * static_cast<std::size_t>(a - 1) + 8u * c) -
                     kov::load<double>(verts, kVertexBytes * static_cast<std::size_t>(b - 1) + 8u * c);
    d += x * x;
  }
  return d;
}

}  // namespace

namespace kov::ms {

// Collapses the bars and compacts the vertex, parameter-value and bar
// tables; nb and nv are updated.
void yszba3(int32_t* nb, int32_t* nv, int32_t mode, int32_t* merged, unsigned char* bars, unsigned char* verts,
            unsigned char* params, int32_t* table, double t) {
  Merge g{table};
  *merged = 0;
  // The square of twice the tolerance: t = 0.01 gives 0.0004, and a bar of length exactly 0.02
  // still collapses.
  const double limit = 4.0 * t * t;
  bool any = false;
  auto resolve = [&](int32_t p) {
    int32_t r = p;
    while (g.w1(r) != 0) r = g.w1(r);
    // Shortens the path for p: with 5 merged into 3 and 3 into 1, vertex 5 now points to 1
    // directly.
    if (r != p) g.w1(p) = r;
    return r;
  };
  for (int32_t b = 1; b <= *nb; ++b) {
    const Bar br = bar(bars, b);
    // Bars whose attribute equals the mode are kept whatever their length. In mode 8 the parameter
    // records of their ends are also marked by a negative sign; going through the absolute value
    // keeps a vertex shared by two such bars negative.
    if (br.att == mode) {
      if (mode == 8) {
        for (int32_t e : {br.n1, br.n2}) {
          unsigned char* p = params + kParamBytes * static_cast<std::ptrdiff_t>(e - 1);
          set_nusup(p, -std::abs(nusup(p)));
        }
      }
      continue;
    }
    // Length is measured between the surviving vertices, not the stored ends. Once 2 has merged
    // into 1, bar 2-3 is judged from 1 to 3, and a bar whose ends have already met has length 0
    // and goes too.
    const int32_t r1 = resolve(br.n1), r2 = resolve(br.n2);
    const double d = (br.att == 8 || br.att == 9999) ? 0.0 : dist2(verts, r1, r2);
    if (d <= limit) {
      g.w2(b) = -1;
      // The first end survives with its coordinates unchanged. A vertex must not be linked to
      // itself, or resolve would loop for ever.
      if (r2 != r1) g.w1(r2) = r1;
      any = true;
    }
  }
  if (!any) return;
  *merged = 1;
  compact(nb, nv, bars, verts, params, table);
}

// Closes the gaps left by the merge. It needs the links in word 1 and the removal marks in word 2,
// and leaves the new vertex and bar numbers that the later routines read.
void compact(int32_t* nb, int32_t* nv, unsigned char* bars, unsigned char* verts, unsigned char* params,
             int32_t* table) {
  Merge g{table};
  auto resolve = [&](int32_t p) {
    int32_t r = p;
    while (g.w1(r) != 0) r = g.w1(r);
    return r;
  };
  for (int32_t k = 1; k <= *nv; ++k)
    if (g.w1(k) != 0) g.w1(k) = resolve(g.w1(k));
  int32_t n = 0;
  for (int32_t k = 1; k <= *nv; ++k) {
    if (g.w1(k) != 0) continue;
    // Survivors are numbered in ascending order, so a record moves down or stays and cannot
    // overwrite one still to be moved. With 2 merged into 1 out of four, vertices 1, 3, 4 become
    // 1, 2, 3, and word 3 of vertex 2 stays 0.
    g.w3(k) = ++n;
    if (n != k) {
      std::memmove(verts + kVertexBytes * static_cast<std::ptrdiff_t>(n - 1),
                   verts + kVertexBytes * static_cast<std::ptrdiff_t>(k - 1), kVertexBytes);
      std::memmove(params + kParamBytes * static_cast<std::ptrdiff_t>(n - 1),
                   params + kParamBytes * static_cast<std::ptrdiff_t>(k - 1), kParamBytes);
    }
  }
  for (int32_t k = n + 1; k <= *nv; ++k) {
    std::memset(verts + kVertexBytes * static_cast<std::ptrdiff_t>(k - 1), 0, kVertexBytes);
    std::memset(params + kParamBytes * static_cast<std::ptrdiff_t>(k - 1), 0, kParamBytes);
  }
  *nv = n;
  int32_t m = 0;
  for (int32_t b = 1; b <= *nb; ++b) {
    if (g.w2(b) < 0) continue;
    g.w2(b) = ++m;
    const Bar br = bar(bars, b);
    // The ends pass through the survivor to its new number. br is a copy taken beforehand, and m
    // is at most b, so bars not yet read stay intact.
    set_bar(bars, m, {g.w3(g.final_vertex(br.n1)), g.w3(g.final_vertex(br.n2)), br.att});
    // The slot a bar moved from is zeroed; a later bar may fill it again.
    if (m != b) set_bar(bars, b, {0, 0, 0});
  }
  *nb = m;
}

// Normals follow their vertices; the count becomes the vertex count.
void yszba6(int32_t* nn, int32_t nv, unsigned char* normals, int32_t* table) {
  Merge g{table};
  if (normals != nullptr) {
    for (int32_t k = 1; k <= *nn; ++k) {
      // Zero means the vertex was merged away, and its normal is dropped. This must run before
      // yszba5, which overwrites word 3.
      const int32_t n = g.w3(k);
      if (n != 0 && n != k) std::memmove(normals + 24 * static_cast<std::ptrdiff_t>(n - 1),
                                         normals + 24 * static_cast<std::ptrdiff_t>(k - 1), 24);
      if (k > nv) std::memset(normals + 24 * static_cast<std::ptrdiff_t>(k - 1), 0, 24);
    }
  }
  *nn = nv;
}

// Renumbers the bar lists of the cells reachable from the sub-blocks.
int32_t yszba5(const Table& subs, const Table& cells, int32_t old_nb, int32_t new_nb, const unsigned char* bars,
               int32_t* table, int32_t* status) {
  Merge g{table};
  // From here word 3 leads from a new bar number back to the old one, and word 1 from a new number
  // to its replacement, at first itself. With bar 2 of four removed, new bars 1, 2, 3 lead back to
  // 1, 3, 4.
  for (int32_t k = 1; k <= old_nb; ++k)
    if (g.w2(k) >= 1) g.w3(g.w2(k)) = k;
  for (int32_t k = 1; k <= new_nb; ++k) g.w1(k) = k;
  bool again = false, any_cell = false;
  std::vector<int32_t> list;
  // The first pass turns old numbers into new ones. The second runs if some domain fell below
  // three bars, and maps new numbers through word 1, so that cells handled before a replacement
  // was found receive it as well.
  for (int pass = 1; pass <= 2; ++pass) {
    if (pass == 2 && !again) break;
    again = false;
    any_cell = false;
    auto map = [&](int32_t b) -> int32_t {
      if (b < 1 || b > (pass == 1 ? old_nb : new_nb)) return 0;
      return pass == 1 ? g.w2(b) : g.w1(b);
    };
    for (int32_t s = 1; s <= subs.capacity; ++s) {
      unsigned char* sr = subs.at(s);
      unsigned char* prev = nullptr;  // the previous kept cell, or the sub-block
      // The guard ends the walk when a chain of cells runs in a circle.
      for (int32_t c = wd(sr, 4), guard = 0; c >= 1 && guard <= cells.capacity; ++guard) {
        if (!cells.holds(c, 5)) return icod(status, 4776, 4, "YSZBA5  ");
        unsigned char* cr = cells.unit(c);
        const int32_t next = wd(cr, 3), ndom = wd(cr, 4), ilong = wd(cr, 2);
        // r reads and o writes in the same cell. A kept list is no longer than the one read, so o
        // does not overtake r.
        int64_t r = 11, o = 11;
        int32_t kept_domains = 0, kept_bars = 0;
        for (int32_t d = 1; d <= ndom; ++d) {
          // The cell length counts units of two words, hence twice ilong as the last word.
          if (r > 2LL * ilong) break;
          const int32_t n = wd(cr, r);
          list.clear();
          for (int32_t k = 1; k <= n && r + k <= 2LL * ilong; ++k) {
            const int32_t nb = map(wd(cr, r + k));
            if (nb >= 1) list.push_back(nb);
          }
          r += 1 + n;
          if (list.size() >= 3) {
            set_wd(cr, o, static_cast<int32_t>(list.size()));
            for (std::size_t k = 0; k < list.size(); ++k) set_wd(cr, o + 1 + static_cast<int64_t>(k), list[k]);
            o += 1 + static_cast<int64_t>(list.size());
            ++kept_domains;
            kept_bars += static_cast<int32_t>(list.size());
            continue;
          }
          again = true;
          // A domain shrunk to two bars has no area, so its bars coincide. If both have attribute
          // 0 they are marked as removed; otherwise one stands in for the other.
          if (list.size() == 2) {
            const int32_t b1 = list[0], b2 = list[1];
            const int32_t a1 = bar(bars, b1).att, a2 = bar(bars, b2).att;
            if (a1 == 0 && a2 == 0) {
              g.w2(g.w3(b1)) = -1;
              g.w2(g.w3(b2)) = -1;
            } else {
              // The bar with attribute 0 is kept if there is just one: attributes 0 and 5 keep b1,
              // 5 and 0 keep b2. With 5 and 7 the first is kept.
              const int32_t keep = (a1 == 0 || a2 != 0) ? b1 : b2;
              const int32_t gone = keep == b1 ? b2 : b1;
              g.w1(gone) = g.w1(keep);
              // Word 2 is indexed by old numbers, hence the way back through word 3. Later cells
              // of the first pass and the contour lists pick up the replacement here.
              g.w2(g.w3(gone)) = keep;
            }
          }
        }
        // A kept domain has at least three bars, so fewer means none was kept. The cell is taken
        // out of the chain by linking its predecessor, or the sub-block if it was first, to the
        // next cell.
        if (kept_bars < 3) {
          if (prev == nullptr)
            set_wd(sr, 4, next);
          else
            set_wd(prev, 3, next);
          set_wd(cr, 3, 0);
        } else {
          set_wd(cr, 4, kept_domains);
          // Five units of header plus the counts and bars, rounded up to whole units: one domain
          // of 4 bars takes 5 words, so the length is 5 + 3 = 8.
          set_wd(cr, 2, 5 + (kept_domains + kept_bars + 1) / 2);
          prev = cr;
          any_cell = true;
        }
        c = next;
      }
    }
  }
  if (!any_cell) return icod(status, 23, 1, "YSZBA5  ");
  return 0;
}

// Renumbers the bar lists of every contour record; a list that would be
// left empty fails with 4776 (error word 4).
int32_t yszba4(int32_t ncontours, const Table& contours, int32_t old_nb, int32_t* table, int32_t* error,
               int32_t* status) {
  Merge g{table};
  *error = 0;
  int32_t a = 1;
  for (int32_t k = 1; k <= ncontours; ++k) {
    if (!contours.holds(a, 6)) return icod(status, 4776, 1, "YSZBA4  ");
    unsigned char* cr = contours.unit(a);
    const int32_t ldisc = wd(cr, 1), nsvl = wd(cr, 2);
    set_wd(cr, 4, 0);
    int32_t total = 0;
    int32_t la = a + 6;
    for (int32_t l = 1; l <= nsvl; ++l) {
      if (!contours.holds(la, 5)) return icod(status, 4776, 1, "YSZBA4  ");
      unsigned char* lr = contours.unit(la);
      const int32_t lsvl = wd(lr, 1), ntrc = wd(lr, 2);
      int32_t pa = la + 5;
      for (int32_t p = 1; p <= ntrc; ++p) {
        if (!contours.holds(pa, 5)) return icod(status, 4776, 1, "YSZBA4  ");
        unsigned char* pr = contours.unit(pa);
        const int32_t lngt = wd(pr, 1), nlist = wd(pr, 2);
        int64_t r = 11, o = 11;
        for (int32_t li = 1; li <= nlist; ++li) {
          const int32_t n = wd(pr, r);
          int32_t kept = 0;
          for (int32_t q = 1; q <= n; ++q) {
            const int32_t b = wd(pr, r + q);
            // Word 2 must already hold the replacements made by yszba5. Removed bars and numbers
            // out of range are left out of the list.
            const int32_t nb = (b >= 1 && b <= old_nb) ? g.w2(b) : 0;
            if (nb >= 1) set_wd(pr, o + 1 + kept++, nb);
          }
          if (kept == 0) {
            *error = 4;
            return icod(status, 4776, 1, "YSZBA4  ");
          }
          set_wd(pr, o, kept);
          r += 1 + n;
          o += 1 + kept;
          total += kept;
        }
        // The stored record length is not changed when lists shrink, so the next record is still
        // found at its old place.
        pa += lngt;
      }
      la += lsvl;
    }
    set_wd(cr, 4, total);
    set_wd(cr, 3, total);
    a += ldisc;
  }
  return 0;
}

}  // namespace kov::ms

// The order of the steps is fixed by the merge table they share: yszba6 needs the vertex numbers
// in word 3, yszba5 overwrites them and completes the bar numbers in word 2, and yszba4 reads
// those last.
int32_t yszbar(const int32_t* structure, const int32_t* mode, int32_t* merged, int32_t* status) {
  using namespace kov::mesh;
  *status = 0;
  *merged = 0;
  Table h, bars, verts, params, normals;
  if (!h.open(*structure, status)) return icod(status, 1, "YSZBAR  ");
  if (!bars.open(row(h, kBarTable), status)) return icod(status, 2, "YSZBAR  ");
  if (!verts.open(row(h, kVertexTable), status)) return icod(status, 3, "YSZBAR  ");
  if (!params.open(row(h, kParamTable), status)) return icod(status, 4, "YSZBAR  ");
  if (row(h, kNormalTable) != 0 && !normals.open(row(h, kNormalTable), status)) return icod(status, 4, "YSZBAR  ");
  int32_t nv = row(h, kVertices), nb = row(h, kBars);
  Work<int32_t, 300> table;
  // Vertices and bars use the same indices, so the larger count decides: 40 vertices and 60 bars
  // take 180 words. The 1 covers an empty structure.
  if (!table.take(3LL * std::max(std::max(nv, nb), 1), status)) return icod(status, 5, "YSZBAR  ");
  // The cell and contour lists still hold old bar numbers, so the old count is needed as their
  // range after nb has shrunk.
  const int32_t old_nb = nb;
  yszba3(&nb, &nv, *mode, merged, bars.base, verts.base, params.base, table.w, model_tolerance());
  set_row(h, kVertices, nv);
  set_row(h, kBars, nb);
  if (*merged == 0) return 0;
  int32_t nn = row(h, kNormals);
  yszba6(&nn, nv, row(h, kNormalTable) != 0 ? normals.base : nullptr, table.w);
  set_row(h, kNormals, nn);
  Table subs, cells;
  if (!subs.open(row(h, kSubBlockTable), status) || !cells.open(row(h, kCellTable), status))
    return icod(status, *status != 0 ? *status : 4776, 7, "YSZBAR  ");
  if (yszba5(subs, cells, old_nb, nb, bars.base, table.w, status) != 0) return icod(status, 7, "YSZBAR  ");
  set_row(h, kBarsNumbered, nb);
  if (row(h, kContourTable) != 0) {
    Table contours;
    int32_t error = 0;
    if (!contours.open(row(h, kContourTable), status) ||
        yszba4(row(h, kContours), contours, old_nb, table.w, &error, status) != 0)
      return icod(status, 4776, 9, "YSZBAR  ");
  }
  return 0;
}
