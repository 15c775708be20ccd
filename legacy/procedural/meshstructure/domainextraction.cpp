// The first steps of rebuilding a face structure from its cut bar graph:
// the vertices of the connected part that holds the first contour, the
// bars between kept vertices in their old order, and the check that every
// inner loop that met face bars starts inside the kept part.
#include <algorithm>
#include <vector>

#include "kovlxsystem.h"
#include "kovmaths_tables.h"
#include "kovmeshstructure.h"
#include "ms_facedomains.h"
#include "ms_splits.h"
#include "ms_tables.h"

using namespace kov::ms;

// Cuts a face structure down to the graph component that its first contour starts in, and carries
// bars and contours over to the new numbers. ysztso labels the graph from a start vertex, copies
// the vertices and parameters with that label and leaves a map from old to new vertex numbers.
// ysztab needs that map to renumber the bars, and makes a bar map that ysztdi hands on while it
// rewrites the contour table with split bars replaced by their leaves. yszvdi only checks loops
// against the vertex map. In both maps 0 stands for an entry that was dropped.
int32_t ysztso(const int32_t* structure, const int32_t* graph, int32_t* vertices, int32_t* params, int32_t* vmap,
               int32_t* count, int32_t* status) {
  using namespace kov::mesh;
  *status = 0;
  *vertices = *params = *vmap = *count = 0;
  const char* name = "YSZTSO  ";
  int32_t stack = 0, st = 0;
  auto fail = [&](int32_t step, int32_t code = 0) {
    if (code != 0) *status = code;
    if (*status == 0) *status = 4776;
    icod(status, step, name);
    if (stack != 0) finpil(&stack);
    yutend(vertices, &st);
    yutend(params, &st);
    yutend(vmap, &st);
    return 1;
  };
  Table h, bt, ct;
  if (!h.open(*structure, status)) return fail(1);
  if (!bt.open(row(h, kBarTable), status)) return fail(2);
  // The first bar of the first list is word 34: 12 words of contour header, 10 of loop header, 10
  // of part header, then the list's count in word 33. A shorter table is refused before that word
  // is read.
  if (!ct.open(row(h, kContourTable), status) || ct.bytes() < 4 * 34) return fail(3);
  const int32_t four = 4;
  if (inipil(&four, &stack) != 0) return fail(22, 36);
  // The start vertex: the first vertex of the last leaf of the first
  // contour bar.
  const int32_t first = wd(ct.base, 34), three = 3, limit = -1, order = -1;
  if (first < 1 || first > bt.capacity) return fail(4, 4776);
  int32_t s = 0;
  if (yszapa(&stack, &first, reinterpret_cast<int32_t*>(bt.base), nullptr, &three, &three, &limit, &order, ysznus, &s,
             status) != 0)
    return fail(4);
  // The stack is given back here and its handle cleared, because fail ends a stack whose handle is
  // not 0 and would otherwise end this one twice.
  finpil(&stack);
  stack = 0;
  const int32_t nv = row(h, kVertices);
  if (s < 1 || s > nv) return fail(4, 4776);
  Work<int32_t, 100> labels;
  if (!labels.take(nv, status)) return fail(5, 36);
  int32_t reached = 0, component = 0;
  const int32_t none = 0;
  if (cpcnx1(graph, &s, &none, ygrsvs, &reached, &component, labels.w, status) != 0) return fail(8);
  const int32_t nmap = std::max(nv, 1), nkept = std::max(reached, 1), v24 = 24;
  if (yutini(&four, &nmap, vmap, status) != 0) return fail(9);
  if (yutini(&v24, &nkept, vertices, status) != 0) return fail(12);
  if (yutini(&v24, &nkept, params, status) != 0) return fail(13);
  Table map, nvt, npt, ovt, opt;
  if (!map.open(*vmap, status)) return fail(10);
  if (!nvt.open(*vertices, status) || !npt.open(*params, status)) return fail(16);
  if (!ovt.open(row(h, kVertexTable), status) || !opt.open(row(h, kParamTable), status)) return fail(18);
  // Vertices outside the kept part are not written below, so these zeros are what marks them as
  // dropped for ysztab and yszvdi.
  std::memset(map.base, 0, static_cast<std::size_t>(map.bytes()));
  const int32_t L = labels.w[s - 1];
  int32_t n = 0;
  // Going up through the old numbers keeps the vertices in their old order. With labels 2, 1, 2, 2
  // and start vertex 3, L is 2, old vertices 1, 3 and 4 become 1, 2 and 3, and the map reads 1, 0,
  // 2, 3.
  for (int32_t v = 1; v <= nv; ++v) {
    if (labels.w[v - 1] != L) continue;
    if (++n > nvt.capacity) return fail(16, 4776);
    std::memcpy(npt.at(n), opt.at(v), kParamBytes);
    std::memcpy(nvt.at(n), ovt.at(v), kVertexBytes);
    set_wd(map.at(v), 1, n);
  }
  *count = n;
  return 0;
}

// Renumbers the graph's bars onto the kept vertices. New bar numbers follow the graph's edge
// order, while bmap is indexed by old bar number and so is sized by the old table. On failure both
// new tables are ended.
int32_t ysztab(const int32_t* structure, const int32_t* graph, const int32_t* vmap, int32_t* bars, int32_t* bmap,
               int32_t* count, int32_t* status) {
  using namespace kov::mesh;
  *status = 0;
  *bars = *bmap = *count = 0;
  const char* name = "YSZTAB; ";
  int32_t st = 0;
  auto fail = [&](int32_t step, int32_t code = 0) {
    if (code != 0) *status = code;
    if (*status == 0) *status = 4776;
    yutend(bars, &st);
    yutend(bmap, &st);
    return short_trace(status, step, name);
  };
  Table h, bt;
  if (!h.open(*structure, status)) return fail(1);
  if (!bt.open(row(h, kBarTable), status)) return fail(2);
  const int32_t nv = row(h, kVertices), twelve = 12, four = 4;
  // A simple planar graph on 3 or more vertices has at most 3 * nv - 6 edges: 24 for 10 vertices.
  // For one or two vertices the formula gives 0 or less, so one entry is the floor.
  const int32_t room = std::max(3 * nv - 6, 1), old = std::max(bt.capacity, 1);
  if (yutini(&twelve, &room, bars, status) != 0 || yutini(&four, &old, bmap, status) != 0) return fail(3);
  Table nb, bm, vm;
  if (!nb.open(*bars, status) || !bm.open(*bmap, status) || !vm.open(*vmap, status)) return fail(4);
  std::memset(nb.base, 0, static_cast<std::size_t>(nb.bytes()));
  std::memset(bm.base, 0, static_cast<std::size_t>(bm.bytes()));
  int32_t E = 0;
  if (ygrare(graph, &E, status) != 0) return fail(6);
  const int32_t one = 1, two = 2;
  int32_t n = 0;
  for (int32_t e = 1; e <= E; ++e) {
    int32_t b = 0, w1 = 0, w2 = 0, u1 = 0, u2 = 0;
    if (ygrata(graph, &e, &b, status) != 0) return fail(7);
    if (ygrsar(graph, &e, &one, &w1, &u1, status) != 0) return fail(8);
    if (ygrsar(graph, &e, &two, &w2, &u2, status) != 0) return fail(9);
    if (b < 1 || b > bt.capacity) return fail(7, 4776);
    if (u1 < 1 || u1 > vm.capacity) return fail(10, 4776);
    if (u2 < 1 || u2 > vm.capacity) return fail(11, 4776);
    const int32_t m1 = wd(vm.at(u1), 1), m2 = wd(vm.at(u2), 1);
    // A new bar can only name new vertex numbers, so one dropped end is enough to drop the bar,
    // and its bmap entry stays 0.
    if (m1 == 0 || m2 == 0) continue;
    // More kept bars than a planar mesh of these vertices can have: the
    // table grows instead of being written past its end.
    if (n + 1 > nb.capacity) {
      const int32_t want = 2 * nb.capacity;
      if (yutmnc(bars, &want, status) != 0 || !nb.open(*bars, status)) return fail(12);
      std::memset(nb.at(n + 1), 0, static_cast<std::size_t>(12 * (nb.capacity - n)));
      if (!bt.open(row(h, kBarTable), status) || !bm.open(*bmap, status) || !vm.open(*vmap, status)) return fail(12);
    }
    ++n;
    set_bar(nb.base, n, {m1, m2, bar(bt.base, b).att});
    set_wd(bm.at(b), 1, n);
  }
  *count = n;
  return 0;
}

// Fails with 4779 when a list of a later loop, not marked 1 in its third word, starts at a vertex
// without a new number. The start is the n1 end of the list's first bar; the other bars are not
// looked at.
int32_t yszvdi(const int32_t* structure, const int32_t* vmap, int32_t* status) {
  using namespace kov::mesh;
  *status = 0;
  const char* name = "YSZVDI; ";
  Table h, ct, bt, vm;
  if (!h.open(*structure, status)) return short_trace(status, 1, name);
  if (row(h, kContourTable) == 0) return 0;
  if (!ct.open(row(h, kContourTable), status) || !bt.open(row(h, kBarTable), status)) {
    if (*status == 0) *status = 4776;
    return short_trace(status, 4, name);
  }
  if (!vm.open(*vmap, status)) {
    if (*status == 0) *status = 4776;
    return short_trace(status, 2, name);
  }
  int32_t a = 1;
  // Addresses count units of two words. A contour's header fills 6 units, so its first loop starts
  // at a + 6; the headers of loops and parts fill 5 each.
  for (int32_t c = 1; c <= row(h, kContours) && ct.holds(a, 6); ++c) {
    const unsigned char* cr = ct.unit(a);
    int32_t la = a + 6;
    for (int32_t l = 1; l <= wd(cr, 2) && ct.holds(la, 5); ++l) {
      const unsigned char* lr = ct.unit(la);
      if (l > 1 && wd(lr, 3) != 1) {
        int32_t pa = la + 5;
        for (int32_t p = 1; p <= wd(lr, 2) && ct.holds(pa, 6); ++p) {
          const unsigned char* pr = ct.unit(pa);
          int64_t q = 11;
          for (int32_t li = 1; li <= wd(pr, 2) && ct.holds(pa, (q + 2) / 2); ++li) {
            const int32_t m = wd(pr, q), b = wd(pr, q + 1);
            if (m >= 1) {
              const int32_t v = b >= 1 && b <= bt.capacity ? bar(bt.base, b).n1 : 0;
              if (v < 1 || v > vm.capacity || wd(vm.at(v), 1) < 1) {
                *status = 4779;
                return short_trace(status, 3, name);
              }
            }
            q += 1 + std::max(m, 0);
          }
          pa += std::max(wd(pr, 1), 1);
        }
      }
      la += std::max(wd(lr, 1), 1);
    }
    a += std::max(wd(cr, 1), 1);
  }
  return 0;
}

// Writes a new contour table and leaves the old one as it was. Lists can change size when bars
// give way to their leaves, so each rebuilt header is copied first and its length is filled in
// once its content is written.
int32_t ysztdi(const int32_t* structure, const int32_t* bmap, int32_t* rebuilt, int32_t* status) {
  using namespace kov::mesh;
  *status = 0;
  *rebuilt = 0;
  const char* name = "YSZTDI  ";
  int32_t stack = 0, st = 0;
  auto fail = [&](int32_t step, int32_t code = 0) {
    if (code != 0) *status = code;
    if (*status == 0) *status = 4776;
    icod(status, step, name);
    if (stack != 0) finpil(&stack);
    yutend(rebuilt, &st);
    return 1;
  };
  Table h, bt, ct, nt;
  if (!h.open(*structure, status)) return fail(1);
  if (!bt.open(row(h, kBarTable), status)) return fail(2);
  if (!ct.open(row(h, kContourTable), status)) return fail(4);
  int32_t length = 0, capacity = 0, old = row(h, kContourTable);
  if (yutinf(&old, &length, &capacity, status) != 0) return fail(5);
  // The estimate adds room for the numbered bars beyond kBars, two to a unit: capacity 50 with 30
  // numbered and 20 counted gives 50 + 5 + 1 = 56. It is only a start, as need can grow the table.
  const int32_t room = capacity + std::max(row(h, kBarsNumbered) - row(h, kBars), 0) / 2 + 1;
  if (yutini(&length, &room, rebuilt, status) != 0) return fail(6);
  if (!nt.open(*rebuilt, status)) return fail(7);
  std::memset(nt.base, 0, static_cast<std::size_t>(nt.bytes()));
  const int32_t four = 4, three = 3, limit = -1, order = -1;
  if (inipil(&four, &stack) != 0) return fail(8, 36);
  const int64_t owords = ct.bytes() / 4;
  // Offsets here count words from 0, while wd counts from 1. Reading past the old table gives 0,
  // which the loops below take as a count of nothing.
  auto ow = [&](int64_t i) { return i >= 0 && i < owords ? wd(ct.base, i + 1) : 0; };
  // The new table grows when a split history needs more room than it has.
  auto need = [&](int64_t words) {
    if (words <= nt.bytes() / 4) return true;
    const int32_t want = static_cast<int32_t>(std::max<int64_t>(2LL * nt.capacity, (words + 1) / 2 + 1));
    const int32_t before = nt.capacity;
    if (yutmnc(rebuilt, &want, status) != 0 || !nt.open(*rebuilt, status) || !ct.open(old, status) ||
        !bt.open(row(h, kBarTable), status))
      return false;
    std::memset(nt.at(before + 1), 0, static_cast<std::size_t>(length) * (nt.capacity - before));
    return true;
  };
  auto nset = [&](int64_t i, int32_t v) { set_wd(nt.base, i + 1, v); };
  auto copy = [&](int64_t to, int64_t from, int64_t words) {
    if (!need(to + words)) return false;
    for (int64_t k = 0; k < words; ++k) nset(to + k, ow(from + k));
    return true;
  };
  // The leaves of bar b's split tree.
  auto leaves = [&](int32_t b) {
    int64_t n = 0;
    std::vector<int32_t> todo = {b};
    while (!todo.empty() && n <= bt.capacity) {
      const int32_t x = todo.back();
      todo.pop_back();
      if (x < 1 || x > bt.capacity) continue;
      const int32_t a = bar(bt.base, x).att;
      // A negative att marks a split bar whose two children are neighbours in the table: att -7
      // means bars 7 and 8.
      if (a < 0 && -a + 1 <= bt.capacity) {
        todo.push_back(-a + 1);
        todo.push_back(-a);
      } else {
        ++n;
      }
    }
    return n;
  };
  int64_t o = 0, n = 0;
  for (int32_t c = 1; c <= row(h, kContours); ++c) {
    const int64_t oc = o, nc = n;
    if (!copy(nc, oc, 12)) return fail(7);
    int32_t clen = 6, total = 0;
    int64_t ol = oc + 12, nl = nc + 12;
    for (int32_t l = 1; l <= ow(oc + 1); ++l) {
      const int32_t lsvl = std::max(ow(ol), 1);
      int32_t llen = 0;
      // A loop marked 1 is copied word for word, still with its old bar numbers, which yszabx
      // replaces. Its bars are not part of total.
      if (ow(ol + 2) == 1) {
        if (!copy(nl, ol, 2LL * lsvl)) return fail(7);
        llen = lsvl;
      } else {
        if (!copy(nl, ol, 10)) return fail(7);
        llen = 5;
        int64_t op = ol + 10, np = nl + 10;
        for (int32_t p = 1; p <= ow(ol + 1); ++p) {
          if (!copy(np, op, 10)) return fail(7);
          int32_t plen = 5;
          int64_t oq = op + 10, nq = np + 10;
          for (int32_t li = 1; li <= ow(op + 1); ++li) {
            const int32_t m = ow(oq);
            int32_t count = 0;
            for (int32_t j = 1; j <= m; ++j) {
              const int32_t b = ow(oq + j);
              if (b < 1 || b > bt.capacity) return fail(11, 4776);
              // Room for all of the bar's leaves is made before the walk, which gets only a bare
              // position to write to and not the table.
              if (!need(nq + 1 + count + leaves(b) + 1)) return fail(7);
              const int32_t base0 = static_cast<int32_t>((nt.base - dynar) / 4);
              int32_t ctx[3] = {*bmap, static_cast<int32_t>(base0 + nq + 1 + count - 32), 0};
              if (yszapa(&stack, &b, reinterpret_cast<int32_t*>(bt.base), nullptr, &three, &three, &limit, &order,
                         yszrdi, ctx, status) != 0)
                return fail(11);
              count += ctx[2];
            }
            if (!need(nq + 1)) return fail(7);
            nset(nq, count);
            total += count;
            // The count word and the bars are rounded up to whole units: 3 bars take 4 words or 2
            // units, 4 bars take 5 words or 3 units. nq packs the lists without gaps, so plen can
            // exceed what they fill.
            plen += (count + 2) / 2;
            nq += 1 + count;
            oq += 1 + std::max(m, 0);
          }
          nset(np, plen);
          llen += plen;
          op += 2LL * std::max(ow(op), 1);
          np += 2LL * plen;
        }
        nset(nl, llen);
      }
      clen += llen;
      ol += 2LL * lsvl;
      nl += 2LL * llen;
    }
    nset(nc, clen);
    nset(nc + 2, total);
    nset(nc + 3, total);
    o = oc + 2LL * std::max(ow(oc), 1);
    n = nc + 2LL * clen;
  }
  finpil(&stack);
  return 0;
}
