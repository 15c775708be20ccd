// Discontinuity contours of a face: every edge of every loop is cut into
// points (per arc, from the plane's density or the sag along the surface),
// consecutive points are joined by bars, and the loops become one contour
// record; points closer than the merge distance are then merged.
#include <algorithm>
#include <cmath>
#include <vector>

#include "kov/kovcurves.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovmaths_core.h"
#include "kovmaths_curves.h"
#include "kovsolidtree.h"
#include "kovtopology.h"
#include "ms_routines.h"
#include "ms_tables.h"

using namespace kov::ms;
namespace cv = kov::curves;

namespace {

const int32_t kCurve = 2, kRange = 3;

cv::ArcRange range_of(int32_t address) { return kov::load<cv::ArcRange>(kov::shw::record(address), 0); }

// Points per arc of one edge into counts[0 ..], and the edge's point total.
int32_t yszar1(const int32_t* edge, double v3, double v4, int32_t kind, int32_t curve, int32_t range,
               int32_t* counts, int32_t* total, int32_t* status) {
  const cv::ArcRange r = range_of(range);
  const double* rec = kov::shw::record(curve);
  const int32_t na = cv::field(rec, 1, 1);
  *total = 1;
  // Each count includes both ends of its arc, while the total starts at 1 and adds n - 1 per arc,
  // since neighbouring arcs share a point: counts 3 and 4 give 1 + 2 + 3 = 6.
  for (int32_t a = r.a, k = 0; a <= r.b; ++a, ++k) {
    int32_t n = 2;
    if (kind == 4) {
      int32_t adr = 0;
      adrarc(rec, &a, &adr);
      const int32_t nc = cv::field(rec, adr, 2), ns = cv::field(rec, adr, 3);
      // The sag of a chord shrinks with the square of its length, so the number of points scales
      // with the root of the ratio: a tolerance(6) four times v3 doubles ns. A v3 of zero or less
      // leaves ns as it is.
      const double f = v3 > 0.0 ? std::sqrt(kov::shw::tolerance(6) / v3) : 1.0;
      n = nc <= 2 ? 2 : std::max(2, static_cast<int32_t>(std::lround(ns * f)));
    } else {
      // The arc on the surface: the sag along it decides.
      int32_t el = 0, support = 0, skind = 0, word = 0, address = 0, nu = 0, nv = 0, adr = 0;
      const int32_t arc = a > na ? a - na : a;
      if (giucnz(edge, &el, status) != 0 || recfon(&el, &support, &skind) != 0 ||
          adrsur(&support, &word, &address, &nu, &nv) != 1) {
        *status = 2;
        return short_trace(status, 1, "YSZAR1;", 7);
      }
      adrarc(rec, &arc, &adr);
      const double t0 = a == r.a ? r.t0 : 0.0, t1 = a == r.b ? r.t1 : 1.0;
      n = std::max(2, magees(rec + (adr - 1), kov::shw::record(address), &t0, &t1, &v3, &v4));
    }
    counts[k] = n;
    *total += n - 1;
  }
  return 0;
}

// The points of one edge from the cursors on; count := their number.
int32_t yszass(const int32_t* edge, int32_t orientation, int32_t support_number, const int32_t* counts,
               const Table& verts, const Table& params, int32_t cursor, int32_t* count, int32_t* status) {
  const char* name = "YSZASS  ";
  int32_t el = 0;
  *count = 0;
  if (giucnz(edge, &el, status) != 0) return icod(status, 1, name);
  int32_t out[6] = {};
  if (adrare(&el, &out[0], &out[1], &out[2], &out[3], &out[4], &out[5]) != 1) return icod(status, 4776, 2, name);
  int32_t support = 0, kind = 0, word = 0, address = 0, nu = 0, nv = 0;
  recfon(&el, &support, &kind);
  const double* surface = nullptr;
  if (kind == 4) {
    if (adrpln(&support, &word, &address) != 1) return icod(status, 4776, 2, name);
  } else if (adrsur(&support, &word, &address, &nu, &nv) != 1) {
    return icod(status, 4776, 2, name);
  }
  surface = kov::shw::record(address);
  const double* curve = kov::shw::record(out[1]);
  const cv::ArcRange r = range_of(out[2]);
  const bool forward = orientation == 1;
  const int32_t narcs = r.b - r.a + 1;
  for (int32_t q = 0; q < narcs; ++q) {
    // A reversed edge takes its arcs from last to first, but counts stays in the curve's own
    // order, so k indexes it both ways: with three arcs, q = 0 then reads counts[2].
    const int32_t k = forward ? q : narcs - 1 - q;  // the arc's index from the first
    const int32_t arc = r.a + k;
    const int32_t n = counts[k];
    // One point would make the step below divide by zero.
    if (n < 2) return icod(status, 4777, 5, name);
    double lo = k == 0 ? r.t0 : 0.0, hi = k == narcs - 1 ? r.t1 : 1.0;
    const double start = forward ? lo : hi, end = forward ? hi : lo;
    const double step = (end - start) / (n - 1);
    // Each arc but the last one walked leaves out its end point, because the next arc starts
    // there. The edge thus gives one point plus the sum of n - 1, the way yszar1 counts its total.
    const int32_t points = q == narcs - 1 ? n : n - 1;
    for (int32_t i = 0; i < points; ++i) {
      double t = i == n - 1 ? end : start + i * step;
      if ((step > 0.0 && t > end) || (step < 0.0 && t < end)) t = end;
      double p[3] = {0, 0, 0}, u = 0.0, v = 0.0;
      int32_t pi = 1, pj = 1;
      // On a plane the parameters come from projecting the point, and pi and pj stay 1. On other
      // surfaces areta1 gives them all together, and u and v are clamped to 0 to 1.
      if (kind == 4) {
        if (aretap(surface, curve, &arc, &t, p) != 0) return icod(status, 4776, 2, name);
        double foot[3], uv[2];
        xptpl1(p, surface, foot, uv);
        u = uv[0], v = uv[1];
      } else {
        if (areta1(curve, surface, &arc, &t, p, &u, &v, &pi, &pj) != 0) return icod(status, 4776, 2, name);
        u = std::clamp(u, 0.0, 1.0), v = std::clamp(v, 0.0, 1.0);
      }
      const int32_t at = cursor + *count;
      if (at > verts.capacity || at > params.capacity) return icod(status, 4776, 5, name);
      std::memcpy(verts.at(at), p, sizeof p);
      set_param(params.at(at), u, v, pi, pj, support_number);
      ++*count;
    }
  }
  return 0;
}

// The contour variant of the vertex merge: attribute 8 is never collapsed
// (its ends get a negative NUSUP), a bar goes when its ends lie closer than
// 2 D, and each list keeps its last bar.
void yszba2(int32_t* nb, int32_t* nv, int32_t ncontours, const Table& contours, unsigned char* bars,
            unsigned char* verts, unsigned char* params, int32_t* table, int32_t* merged, double d) {
  *merged = 0;
  // The table holds three words per number k: the first links vertex k to the vertex it was merged
  // into, 0 while it stands for itself, and the second is -1 when bar k goes.
  auto w1 = [&](int32_t k) -> int32_t& { return table[3 * (k - 1)]; };
  auto w2 = [&](int32_t k) -> int32_t& { return table[3 * (k - 1) + 1]; };
  auto resolve = [&](int32_t p) {
    int32_t r = p;
    while (w1(r) != 0) r = w1(r);
    if (r != p) w1(p) = r;
    return r;
  };
  const double limit = 4.0 * d * d;
  bool any = false;
  int32_t a = 1;
  for (int32_t c = 1; c <= ncontours; ++c) {
    const unsigned char* cr = contours.unit(a);
    // Addresses count 8-byte units: loops start 6 units into the contour, edge records 5 units
    // into the loop, and the first word of each record is the distance to the next.
    int32_t la = a + 6;
    for (int32_t l = 1; l <= wd(cr, 2); ++l) {
      const unsigned char* lr = contours.unit(la);
      int32_t pa = la + 5;
      for (int32_t p = 1; p <= wd(lr, 2); ++p) {
        const unsigned char* pr = contours.unit(pa);
        int64_t w = 11;
        for (int32_t li = 1; li <= wd(pr, 2); ++li) {
          const int32_t n = wd(pr, w);
          int32_t gone = 0;
          for (int32_t q = 1; n > 1 && q <= n; ++q) {
            const int32_t b = wd(pr, w + q);
            const Bar br = bar(bars, b);
            // This comes before the last-bar test because yszcon puts attribute 8 on the last bar
            // of an edge, whose ends must still be marked. Negating the absolute value makes a
            // second visit harmless.
            if (br.att == 8) {
              for (int32_t e : {br.n1, br.n2}) {
                unsigned char* pp = params + kParamBytes * static_cast<std::ptrdiff_t>(e - 1);
                set_nusup(pp, -std::abs(nusup(pp)));
              }
              continue;
            }
            if (q == n || gone >= n - 1) continue;
            // Distances are taken between the surviving ends, so short bars add up: with points
            // 1.5 D apart on a line, the first bar goes, and the second is then measured from the
            // first point as 3 D and stays.
            const int32_t r1 = resolve(br.n1), r2 = resolve(br.n2);
            double s = 0.0;
            for (int k = 0; k < 3; ++k) {
              const double x = kov::load<double>(verts, 24u * static_cast<std::size_t>(r1 - 1) + 8u * k) -
                               kov::load<double>(verts, 24u * static_cast<std::size_t>(r2 - 1) + 8u * k);
              s += x * x;
            }
            if (s < limit) {
              w2(b) = -1;
              // The start vertex survives. When both ends already resolve to the same vertex the
              // bar goes but no link is made, as a vertex linked to itself would keep resolve
              // looping.
              if (r2 != r1) w1(r2) = r1;
              ++gone;
              any = true;
            }
          }
          w += 1 + n;
        }
        pa += wd(pr, 1);
      }
      la += wd(lr, 1);
    }
    a += wd(cr, 1);
  }
  if (!any) return;
  *merged = 1;
  compact(nb, nv, bars, verts, params, table);
}

}  // namespace

// Builds the contour record in two passes over the edges: yszar1 fixes the point counts, which
// size the tables, then yszass writes the points and each edge becomes a list of bars. Returns 0
// with the new table in header, or 1 after releasing the tables made so far.
int32_t yszcon(const int32_t* face, const int32_t* value, const double* contour_values, int32_t* header,
               int32_t* status) {
  *status = 0;
  *header = 0;
  const char* name = "YSZCON  ";
  const double v3 = contour_values[0], v4 = contour_values[1];
  int32_t tables[4] = {0, 0, 0, 0};  // vertex, parameter-value, bar, contour tables
  int32_t st = 0;
  auto fail = [&](int32_t code, int32_t step) {
    if (code != 0) *status = code;
    icod(status, step, name);
    for (int32_t& t : tables) yutend(&t, &st);
    yutend(header, &st);
    return 1;
  };
  const int32_t four = 4, eight_words = 8;
  if (yutini(&four, &eight_words, header, status) != 0) return fail(0, 1);
  Table h;
  if (!h.open(*header, status)) return fail(0, 2);
  std::memset(h.base, 0, 32);
  set_wd(h.base, 1, *face);
  // The face's loops and edges.
  int32_t fe = 0, support = 0, kind = 0;
  if (giucnz(face, &fe, status) != 0) return fail(0, 3);
  recfon(&fe, &support, &kind);
  int32_t loops = 0, edges = 0, word = 0, zero = 0;
  if (ytfbca(&fe, &zero, &loops, &edges, &word, status) != 0) return fail(0, 3);
  // Laid out as edges per loop, edge numbers, edge senses and loop directions: 2 loops with 8
  // edges in all start these at 0, 2, 10 and 18.
  std::vector<int32_t> topo(2 * static_cast<std::size_t>(loops + edges) + 2);
  const int32_t capacity = static_cast<int32_t>(topo.size());
  if (tofaed(&fe, &capacity, &loops, &edges, topo.data(), status) != 0) return fail(0, 3);
  const int32_t* per_loop = topo.data();
  const int32_t* ids = per_loop + loops;
  const int32_t* senses = ids + edges;
  const int32_t* directions = senses + edges;
  // The edges' records, and their arcs.
  std::vector<int32_t> curve(static_cast<std::size_t>(edges)), range(static_cast<std::size_t>(edges)),
      first_count(static_cast<std::size_t>(edges) + 1), total(static_cast<std::size_t>(edges));
  int32_t arcs = 0;
  for (int32_t e = 0; e < edges; ++e) {
    int32_t el = 0, length = 0;
    if (giucnz(&ids[e], &el, status) != 0) return fail(23, 21);
    if (adres1(&el, &kCurve, &curve[e], &length) != 0 || adres1(&el, &kRange, &range[e], &length) != 0)
      return fail(23, 22);
    const cv::ArcRange r = range_of(range[e]);
    if (r.b < r.a) return fail(23, 22);
    first_count[e] = arcs;
    arcs += r.b - r.a + 1;
  }
  Work<int32_t, 200> counts;
  if (!counts.take(std::max(arcs, 1), status)) return fail(36, 4);
  int64_t n_points = 0;
  for (int32_t l = 0, e0 = 0; l < loops; e0 += per_loop[l], ++l)
    for (int32_t e = e0; e < e0 + per_loop[l]; ++e) {
      if (yszar1(&ids[e], v3, v4, kind, curve[e], range[e], counts.w + first_count[e], &total[e], status) != 0)
        return fail(0, 5);
      const cv::ArcRange r = range_of(range[e]);
      const int32_t na = r.b - r.a + 1, ne = per_loop[l];
      // Loops of one or two edges get more points, so that they can enclose an area. A single edge
      // with one arc of 2 points is raised to 4 points, hence 3 bars; with two such edges each
      // gets 3 points. From three edges on the test cannot hold, since an edge has at least 2
      // points.
      if (total[e] < 5 - ne) {
        total[e] = 0;
        for (int32_t k = 0; k < na; ++k) {
          counts.w[first_count[e] + k] = std::max(2, 5 - na * ne);
          total[e] += counts.w[first_count[e] + k];
        }
      }
      n_points += total[e];
    }
  if (n_points > INT32_MAX / 4) return fail(36, 7);
  const int32_t N = static_cast<int32_t>(std::max<int64_t>(n_points, 1));
  const int32_t v24 = 24, b12 = 12, u8 = 8;
  const int32_t ncap = 6 * edges + (edges + N + 1) / 2 + 5 * loops + 6;
  if (yutini(&v24, &N, &tables[0], status) != 0) return fail(0, 7);
  if (yutini(&v24, &N, &tables[1], status) != 0) return fail(0, 9);
  if (yutini(&b12, &N, &tables[2], status) != 0) return fail(0, 11);
  if (yutini(&u8, &ncap, &tables[3], status) != 0) return fail(0, 13);
  Table vt, pt, bt, ct;
  if (!vt.open(tables[0], status)) return fail(0, 8);
  if (!pt.open(tables[1], status)) return fail(0, 10);
  if (!bt.open(tables[2], status)) return fail(0, 12);
  if (!ct.open(tables[3], status)) return fail(0, 14);
  std::memset(ct.base, 0, static_cast<std::size_t>(ct.bytes()));
  unsigned char* cr = ct.unit(1);
  set_wd(cr, 5, 6);
  set_wd(cr, 6, *value);
  int32_t ldisc = 6, npt = 0, nbar = 0, cursor = 1;
  for (int32_t l = 0, e0 = 0; l < loops; e0 += per_loop[l], ++l) {
    const int32_t la = 1 + ldisc;
    unsigned char* lr = ct.unit(la);
    int32_t lsvl = 5, ntrc = 0;
    ldisc += 5;
    const int32_t ne = per_loop[l], loop_first = cursor;
    for (int32_t q = 0; q < ne; ++q) {
      // A loop whose direction is not 1 is walked from its last edge back, and the successor wraps
      // round: three edges give 2, 1, 0 and then 2 again.
      const int32_t e = directions[l] == 1 ? e0 + q : e0 + ne - 1 - q;
      const int32_t next = directions[l] == 1 ? e0 + (q + 1) % ne : e0 + ne - 1 - (q + 1) % ne;
      const int32_t pa = la + lsvl;
      if (!ct.holds(pa, 6)) return fail(4776, 13);
      unsigned char* pr = ct.unit(pa);
      set_wd(pr, 2, 1);
      set_wd(pr, 4, ids[e]);
      int32_t relation = 0;
      // On a plane relation stays 0, so no bar there gets attribute 8.
      if (kind != 4 && anlare(&ids[e], &senses[e], &ids[next], &senses[next], &relation, status) != 0)
        return fail(4776, 20);
      int32_t np = 0;
      if (yszass(&ids[e], senses[e], e + 1, counts.w + first_count[e], vt, pt, cursor, &np, status) != 0)
        return fail(0, 15);
      // Normally the edge's last point is the next edge's first, so only np - 1 points and bars
      // are kept and the next edge writes over the last point. With relation 2 the point stays,
      // and one more bar, of attribute 8, leads to the next edge's own first point: np = 4 gives 4
      // bars instead of 3.
      const int32_t c = relation == 2 ? np : np - 1;
      if (c < 1 || !ct.holds(pa, 5 + (c + 2) / 2)) return fail(4776, 15);
      set_wd(pr, 11, c);
      for (int32_t i = 1; i <= c; ++i) {
        const int32_t b = nbar + i, from = cursor + i - 1;
        const bool last_of_loop = q == ne - 1 && i == c;
        set_bar(bt.base, b, {from, last_of_loop ? loop_first : from + 1, (relation == 2 && i == c) ? 8 : 0});
        set_wd(pr, 11 + i, b);
      }
      // The bar numbers begin at word 12, so 11 + c words are rounded up to whole units: c = 4
      // needs 15 words and takes 8 units.
      set_wd(pr, 1, 5 + (c + 2) / 2);
      lsvl += 5 + (c + 2) / 2;
      ldisc += 5 + (c + 2) / 2;
      ++ntrc;
      npt += c;
      nbar += c;
      cursor += c;
    }
    set_wd(lr, 1, lsvl);
    set_wd(lr, 2, ntrc);
  }
  set_wd(cr, 1, ldisc);
  set_wd(cr, 2, loops);
  set_wd(cr, 3, npt);
  set_wd(cr, 4, nbar);
  // Points closer than the merge distance become one.
  const double t = model_tolerance();
  // The merge distance is the smaller of v3 and half of tolerance(1), but at least ten model
  // tolerances. With t = 0.001, tolerance(1) = 0.1 and v3 = 0.02 it is 0.02, so bars shorter than
  // 0.04 can go.
  const double d = std::max(10.0 * t, std::min(0.5 * kov::shw::tolerance(1), v3));
  Work<int32_t, 300> merge;
  if (!merge.take(3LL * std::max(std::max(nbar, npt), 1), status)) return fail(36, 1);
  // yszba2 changes nbar, while the contour lists still hold the old bar numbers when yszba4 gets
  // them, hence the copy.
  int32_t merged = 0, old_nb = nbar;
  yszba2(&nbar, &npt, 1, ct, bt.base, vt.base, pt.base, merge.w, &merged, d);
  if (merged) {
    int32_t error = 0;
    if (yszba4(1, ct, old_nb, merge.w, &error, status) != 0) return fail(0, 6);
  }
  set_wd(h.base, 2, npt);
  set_wd(h.base, 3, nbar);
  set_wd(h.base, 4, 1);
  for (int k = 0; k < 4; ++k) set_wd(h.base, 5 + k, tables[k]);
  // Merging can leave fewer than three points or bars, which enclose nothing.
  if (npt < 3 || nbar < 3) return fail(4778, 18);
  // A reference, so that fail releases the right table if yutmnc changes the number; word 8 of the
  // header is written again for the same reason.
  int32_t& contours = tables[3];
  if (yutmnc(&contours, &ldisc, status) != 0) return fail(0, 16);
  set_wd(h.base, 8, contours);
  return 0;
}
