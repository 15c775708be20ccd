// The loops of a rebuilt face structure that met no face bar: their bars
// and vertices, which the kept part of the graph never reached, appended
// to the new tables, and each loop given as one more domain (a hole) to
// the cell that holds its start.
#include <algorithm>
#include <new>
#include <vector>

#include "kovlxsystem.h"
#include "kovmaths_core.h"
#include "kovmeshstructure.h"
#include "ms_facedomains.h"
#include "ms_routines.h"
#include "ms_splits.h"
#include "ms_tables.h"

using namespace kov::ms;

namespace {

// Calls f(word index of the entry) for every bar entry of every domain of
// every record of a cell-format table (records chained from address 1);
// false when a record or domain runs out of the table.
template <typename F>
bool each_domain_bar(const Table& t, F f) {
  // Records are chained by word 3, and guard ends the walk after capacity + 1 records, so a chain
  // that runs in a circle does not hang.
  int64_t guard = 0;
  for (int32_t a = 1; a >= 1 && guard++ <= t.capacity;) {
    if (!t.holds(a, 6)) return false;
    unsigned char* r = t.unit(a);
    // The first domain's count is word 11, its bars follow, and the next count comes straight
    // after: 3 bars in words 12 to 14 put the next count in word 15.
    int64_t w = 11;
    for (int32_t d = 1; d <= wd(r, 4); ++d) {
      if (!t.holds(a, (w + 1) / 2)) return false;
      const int32_t m = wd(r, w);
      if (m < 0 || !t.holds(a, (w + m + 1) / 2)) return false;
      for (int32_t k = 1; k <= m; ++k)
        if (!f(r, w + k)) return false;
      w += 1 + m;
    }
    a = wd(r, 3);
  }
  return true;
}

}  // namespace

// Turns a closed ring of bars into the vertices it passes, one per bar. The ring has to be in
// order, but its bars may point either way. For bars (1,2), (3,2), (3,1) the first shares vertex 1
// with the last, so the walk starts there and gives 1, 2, 3.
int32_t yszmac(const int32_t* count, const int32_t* list, const int32_t* bar1, int16_t* sequence, int32_t* status) {
  *status = 0;
  const int32_t n = *count;
  if (n < 1) {
    *status = 4772;
    return short_trace(status, 1, "YSZMAC; ");
  }
  const unsigned char* bars = reinterpret_cast<const unsigned char*>(bar1);
  const Bar first = bar(bars, list[0]), last = bar(bars, list[n - 1]);
  int32_t cur = (first.n1 == last.n1 || first.n1 == last.n2) ? first.n1 : first.n2;
  for (int32_t k = 0; k < n; ++k) {
    sequence[k] = static_cast<int16_t>(cur);
    const Bar b = bar(bars, list[k]);
    cur = cur == b.n1 ? b.n2 : b.n1;
  }
  return 0;
}

// Copies the bars in the loop cells, and the vertices they use, behind the last ones of the
// rebuilt structure, then puts the new numbers into the loop cells and the contour table. The
// counts in the header change only after the walk over the loop cells has succeeded.
int32_t yszabx(const int32_t* old_nb, const int32_t* old_bars, const int32_t* old_nv, const int32_t* old_vertices,
               const int32_t* old_params, const int32_t* structure, const int32_t* loops, int32_t* status) {
  using namespace kov::mesh;
  *status = 0;
  const char* name = "YSZABX  ";
  auto fail = [&](int32_t step, int32_t code = 4777) {
    *status = code;
    return icod(status, step, name);
  };
  // The first reads (the contour table, the header, the loop cells, the
  // old and the new bar tables) pass the table routine's refusal up; a
  // table never opened (reference 0) is reported as 4777 all the same.
  auto refused = [&](int32_t step) { return fail(step, *status != 0 ? *status : 4777); };
  Table h, lt, ob, nb;
  if (!h.open(*structure, status)) return refused(2);
  if (!lt.open(*loops, status)) return refused(3);
  if (!ob.open(*old_bars, status)) return refused(4);
  int32_t bars = row(h, kBarTable), verts = row(h, kVertexTable), params = row(h, kParamTable);
  if (!nb.open(bars, status)) return refused(5);
  int32_t length = 0, vcap = 0;
  if (yutinf(&verts, &length, &vcap, status) != 0) return fail(14);
  const int32_t onv = *old_nv, onb = std::min(*old_nb, ob.capacity);
  Work<int32_t, 200> ren;
  // One array serves both renumberings: old vertex u sits at u - 1 and old bar b at onv + b - 1.
  // With onv = 10, bar 3 is entry 12. An entry of 0 means no new number yet.
  if (!ren.take(static_cast<int64_t>(std::max(onv, 0)) + std::max(onb, 0), status)) return fail(7, 36);
  int32_t NV = row(h, kVertices), NB = row(h, kBars);
  // A table grown to NV + 100 when it is short; its new number in the
  // header row.
  auto grow = [&](int32_t* table, int r, int32_t want) {
    const int32_t cap = want + 100;
    if (yutmnc(table, &cap, status) != 0) return false;
    set_row(h, r, *table);
    return true;
  };
  // The walk's function can only answer true or false, so the step to report is left here. If it
  // is still 0 after a failed walk, each_domain_bar itself refused the table.
  int32_t step = 0;
  const bool walked = each_domain_bar(lt, [&](unsigned char* r, int64_t w) {
    const int32_t b = wd(r, w);
    // A bar that already has a new number has turned up a second time in the loop cells, and that
    // is refused.
    if (b < 1 || b > onb || ren.w[onv + b - 1] != 0) return step = 13, false;
    ++NB;
    ren.w[onv + b - 1] = NB;
    if (NB > nb.capacity) {
      if (!grow(&bars, kBarTable, NB)) return step = 12, false;
      if (!nb.open(bars, status)) return step = 6, false;
    }
    set_wd(r, w, NB);
    const Bar old = bar(ob.base, b);
    int32_t ends[2] = {old.n1, old.n2};
    for (int e = 0; e < 2; ++e) {
      const int32_t u = ends[e];
      if (u < 1 || u > onv) return step = e == 0 ? 8 : 10, false;
      // Bars that meet share a vertex, so it is copied on first sight only and later bars pick up
      // the same number.
      if (ren.w[u - 1] == 0) {
        ++NV;
        // Vertices and parameters share one numbering, so both tables grow together and vcap
        // stands for both.
        if (NV > vcap) {
          if (!grow(&verts, kVertexTable, NV)) return step = e == 0 ? 15 : 17, false;
          if (!grow(&params, kParamTable, NV)) return step = e == 0 ? 16 : 18, false;
          vcap = NV + 100;
        }
        const int32_t one = 1;
        if (yutcop(old_vertices, &u, &one, &verts, &NV, status) != 0) return step = e == 0 ? 8 : 10, false;
        if (yutcop(old_params, &u, &one, &params, &NV, status) != 0) return step = e == 0 ? 9 : 11, false;
        ren.w[u - 1] = NV;
      }
      ends[e] = ren.w[u - 1];
    }
    set_bar(nb.base, NB, {ends[0], ends[1], old.att});
    return true;
  });
  if (!walked) return fail(step != 0 ? step : 3);
  set_row(h, kBars, NB);
  set_row(h, kBarsNumbered, NB);
  set_row(h, kVertices, NV);
  // The same loops' bars in the rebuilt contour table.
  Table ct;
  if (!ct.open(row(h, kContourTable), status)) return refused(1);
  int32_t a = 1;
  for (int32_t c = 1; c <= row(h, kContours) && ct.holds(a, 6); ++c) {
    const unsigned char* cr = ct.unit(a);
    int32_t la = a + 6;
    for (int32_t l = 1; l <= wd(cr, 2) && ct.holds(la, 5); ++l) {
      const unsigned char* lr = ct.unit(la);
      // Loops marked 1 still carry old bar numbers, since ysztdi copies them unchanged.
      // Renumbering an unmarked loop here would treat its new numbers as old ones.
      if (l > 1 && wd(lr, 3) == 1) {
        int32_t pa = la + 5;
        for (int32_t p = 1; p <= wd(lr, 2) && ct.holds(pa, 6); ++p) {
          unsigned char* pr = ct.unit(pa);
          int64_t q = 11;
          for (int32_t li = 1; li <= wd(pr, 2) && ct.holds(pa, (q + 1) / 2); ++li) {
            const int32_t m = wd(pr, q);
            for (int32_t j = 1; j <= m && ct.holds(pa, (q + j + 1) / 2); ++j) {
              const int32_t b = wd(pr, q + j);
              if (b >= 1 && b <= onb && ren.w[onv + b - 1] != 0) set_wd(pr, q + j, ren.w[onv + b - 1]);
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

// Works in two stages. yszabx brings the loops' bars and vertices into the new tables; then each
// loop is tested against the cells by a single vertex, the n1 end of its first bar, and added to
// the first cell found to hold it. Without such loops it returns before touching the structure.
int32_t yszdom(const int32_t* old_nb, const int32_t* old_bars, const int32_t* old_nv, const int32_t* old_vertices,
               const int32_t* old_params, const int32_t* structure, int32_t* status) {
  using namespace kov::mesh;
  *status = 0;
  const char* name = "YSZDOM  ";
  int32_t loops = 0, copy = 0, st = 0;
  auto fail = [&](int32_t step, int32_t code = 0) {
    if (code != 0) *status = code;
    if (*status == 0) *status = 4776;
    icod(status, step, name);
    yutend(&loops, &st);
    yutend(&copy, &st);
    return 1;
  };
  Table h;
  if (!h.open(*structure, status)) return fail(1);
  const int32_t contours = row(h, kContourTable), one = 1;
  if (yszfcm(&contours, &one, &one, &one, &loops, status) != 0) return fail(9);
  if (loops == 0) return 0;
  if (yszabx(old_nb, old_bars, old_nv, old_vertices, old_params, structure, &loops, status) != 0) return fail(18);
  Table bt, pt, cells, subs, blocks, lt;
  // yszabx may have grown tables and put new numbers in the header, so the header is opened again
  // and the other tables are opened only now.
  if (!h.open(*structure, status)) return fail(1);
  if (!bt.open(row(h, kBarTable), status)) return fail(2);
  if (!pt.open(row(h, kParamTable), status)) return fail(3);
  int32_t ctab = row(h, kCellTable);
  if (!cells.open(ctab, status)) return fail(4);
  // The cell table's size also tells where the next record goes: a copy merged onto the table
  // starts at C + 1.
  int32_t C = cells.capacity;
  if (!subs.open(row(h, kSubBlockTable), status)) return fail(5);
  if (!blocks.open(row(h, kBlockTable), status)) return fail(6);
  if (!lt.open(loops, status)) return fail(10);
  const int32_t nv = row(h, kVertices);
  const int64_t room = std::max(std::max(*old_nv, nv), 1);
  Work<double, 300> points;
  Work<int16_t, 100> polygon;
  if (!points.take(3 * room, status)) return fail(7, 36);
  if (!polygon.take(room, status)) return fail(8, 36);
  for (int32_t v = 1; v <= nv && v <= pt.capacity; ++v) {
    const unsigned char* p = pt.at(v);
    double uv[2];
    if (yszgen(nullptr, reinterpret_cast<const int16_t*>(p + 16), reinterpret_cast<const double*>(p), uv, status) != 0)
      return fail(11);
    points.w[3 * (v - 1)] = uv[0], points.w[3 * (v - 1) + 1] = uv[1], points.w[3 * (v - 1) + 2] = 0.0;
  }
  const int32_t axis = 3;
  const double eps = 1e-15;
  int64_t guard = 0;
  for (int32_t la = 1; la >= 1 && guard++ <= lt.capacity;) {
    if (!lt.holds(la, 6)) return fail(10, 4776);
    int64_t w = 11;
    for (int32_t d = 1; d <= wd(lt.unit(la), 4); ++d) {
      const unsigned char* lr = lt.unit(la);
      const int32_t M = wd(lr, w);
      if (M < 1 || !lt.holds(la, (w + M + 1) / 2)) return fail(10, 4776);
      const int32_t b1 = wd(lr, w + 1);
      if (b1 < 1 || b1 > bt.capacity) return fail(10, 4776);
      const int32_t s = bar(bt.base, b1).n1;
      if (s < 1 || s > nv) return fail(11, 4776);
      bool placed = false;
      int64_t walk = 0;
      // One step counter covers blocks, sub-blocks and cells together, so a chain closed on itself
      // at one of these levels still ends the search.
      const int64_t limit = 4LL + blocks.capacity + subs.capacity + cells.capacity;
      for (int32_t ba = 1; ba >= 1 && !placed && blocks.holds(ba, 5) && walk++ <= limit;) {
        const unsigned char* br = blocks.unit(ba);
        for (int32_t sa = wd(br, 4); sa >= 1 && !placed && subs.holds(sa, 5) && walk++ <= limit;) {
          unsigned char* sr = subs.unit(sa);
          int32_t before = 0;
          for (int32_t ca = wd(sr, 4); ca >= 1 && !placed && walk++ <= limit;) {
            if (!cells.holds(ca, 6)) return fail(12, 4776);
            const unsigned char* cr = cells.unit(ca);
            const int32_t nbar = wd(cr, 11), ilong = wd(cr, 2);
            // Only the first domain is read for the test. Its last word, 11 + nbar, must fit in
            // the record's ilong units: 8 bars end at word 19, so ilong has to be 10 or more.
            if (nbar < 1 || ilong < 6 || !cells.holds(ca, ilong) || 11 + nbar > 2LL * ilong) return fail(12, 4776);
            // The cell's bar list; a heap that refuses it answers 36 at this
            // step, the loop cell table and the last copy ended as on every
            // other failure.
            std::vector<int32_t> list;
            try {
              list.resize(static_cast<std::size_t>(nbar));
            } catch (const std::bad_alloc&) {
              return fail(12, 36);
            }
            for (int32_t k = 0; k < nbar; ++k) {
              list[static_cast<std::size_t>(k)] = wd(cr, 12 + k);
              if (list[static_cast<std::size_t>(k)] < 1 || list[static_cast<std::size_t>(k)] > bt.capacity)
                return fail(12, 4776);
            }
            if (nbar > room) return fail(12, 4776);
            if (yszmac(&nbar, list.data(), reinterpret_cast<const int32_t*>(bt.base), polygon.w, status) != 0)
              return fail(12);
            bool inside_range = true;
            for (int32_t k = 0; k < nbar; ++k) inside_range = inside_range && polygon.w[k] >= 1 && polygon.w[k] <= nv;
            int32_t info = 0;
            // A negative answer is taken as inside. The vertex numbers are range-checked first
            // because they index points. The polygon is the cell's first domain alone, so holes it
            // already has play no part in the test.
            if (inside_range && plcopt(points.w + 3 * (s - 1), polygon.w, &nbar, &axis, points.w, &info, &eps) < 0) {
              // The cell holds the loop: a copy of it with the loop as one
              // more domain goes to the end of the table in its place.
              yutend(&copy, &st);
              int32_t len = 0, got = 0;
              if (yutext(&ctab, &ca, &ilong, &copy, &len, &got, status) != 0) return fail(13);
              // Adds room for the count word and M bars in whole units: M = 4 adds 5 / 2 + 1 = 3
              // units, which is 6 words for the 5 needed.
              const int32_t bigger = ilong + (M + 1) / 2 + 1;
              if (yutmnc(&copy, &bigger, status) != 0) return fail(14);
              Table cp;
              if (!cp.open(copy, status)) return fail(15);
              std::memset(cp.at(ilong + 1), 0, 8u * static_cast<std::size_t>(cp.capacity - ilong));
              unsigned char* nr = cp.base;
              int64_t W = 0;
              // W is the number of words the present domains fill. One domain of 4 bars gives W =
              // 5, so the new count goes to word 11 + 5 = 16, right behind it.
              for (int32_t k = 1; k <= wd(nr, 4); ++k) W += 1 + std::max(wd(nr, 11 + W), 0);
              if (11 + W + M > 2LL * cp.capacity) return fail(15, 4776);
              set_wd(nr, 11 + W, M);
              for (int32_t k = 1; k <= M; ++k) set_wd(nr, 11 + W + k, wd(lr, w + k));
              set_wd(nr, 4, wd(nr, 4) + 1);
              // The record's length in units: with W = 5 and M = 3 the last word is 11 + 5 + 3 =
              // 19, and (3 + 5 + 2) / 2 + 5 = 10 units hold it.
              set_wd(nr, 2, static_cast<int32_t>((M + W + 2) / 2 + 5));
              int32_t clen = 0, ccap = 0;
              if (yutmrg(&ctab, &copy, &clen, &ccap, status) != 0) return fail(16);
              set_row(h, kCellTable, ctab);
              if (!cells.open(ctab, status)) return fail(17);
              const int32_t at = C + 1;
              // The copy still has the old cell's next address in word 3, so changing the one link
              // that led to the old cell swaps the copy in. The old record stays in the table but
              // off the chain, and a later loop in this cell meets the copy with the earlier hole
              // in it.
              if (before == 0)
                set_wd(sr, 4, at);
              else
                set_wd(cells.unit(before), 3, at);
              C = ccap;
              placed = true;
            } else {
              before = ca;
              ca = wd(cr, 3);
            }
          }
          sa = wd(sr, 3);
        }
        ba = wd(br, 3);
      }
      w += 1 + M;
    }
    la = wd(lt.unit(la), 3);
  }
  yutend(&loops, &st);
  yutend(&copy, &st);
  return 0;
}
