// The contour bars of a face cut against the grid bars of the cells that
// hold their ends: where a contour bar crosses a face bar both are split
// at a common vertex, so that the face's mesh follows its contour. The
// driver walks the contour records loop by loop and flags the loops that
// met nothing; above 200 bars it first drops from the sub-block lists the
// face bars far from every contour piece.
#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <vector>

#include "kovmaths_numeric.h"
#include "kovmeshstructure.h"
#include "ms_contourinsert.h"
#include "ms_routines.h"
#include "ms_splits.h"
#include "ms_tables.h"

using namespace kov::ms;

namespace {

// Walks from yszcfi down: vertices are turned into absolute parameters, bars get parameter boxes,
// and contour bars go one by one to yszbbi, which has cross work in space or in parameters. cross
// takes its candidates from the linked sub-block lists, decides a crossing by parameter distance,
// and reuses an existing vertex where one is close enough before it makes a new one. Boxes and
// absolute parameters cover just the vertices and bars present at the start, so bars are looked up
// by their first numbers and the split piece is then searched for. Tables may move when they grow,
// hence the repeated opens.
constexpr double kEps = 1e-12;

// The three tables a crossing may grow, read again after each change.
struct Tables {
  // Pointers to the caller's table identifiers, not copies: a split or store may change an
  // identifier, and open() then follows the new one.
  int32_t *vt, *pt, *bt;
  Table v, p, b;
  bool open(int32_t* status) { return v.open(*vt, status) && p.open(*pt, status) && b.open(*bt, status); }
  const double* xyz(int32_t n) const { return reinterpret_cast<const double*>(v.at(n)); }
  // Place of the table's first byte in dynar, counted from 1 in 8-byte units; a byte offset of 80
  // gives 11. It goes stale when the table moves, so locate asks for it afresh.
  int32_t vbase() const { return static_cast<int32_t>((v.base - dynar) / 8) + 1; }
  int32_t pbase() const { return static_cast<int32_t>((p.base - dynar) / 8) + 1; }
  int32_t* bars() const { return reinterpret_cast<int32_t*>(b.base); }
};

// A point of the crossing: space point, local parameters and cell.
struct Point {
  double x[3] = {};
  double uv[2] = {};
  int32_t cell[2] = {};
};

// Copies vertex n out of the tables, so that the Point stays valid when a later store or split
// moves them.
Point vertex_point(const Tables& t, int32_t n) {
  Point q;
  std::memcpy(q.x, t.xyz(n), sizeof q.x);
  const unsigned char* p = t.p.at(n);
  q.uv[0] = pu(p), q.uv[1] = pv(p);
  q.cell[0] = iu(p), q.cell[1] = iv(p);
  return q;
}

// Absolute parameter (U, V) split into its cell and local parameter: an
// inner border within 1e-12 goes to the lower cell.
void split_uv(const double* UV, Point* q) {
  for (int d = 0; d < 2; ++d) {
    q->cell[d] = static_cast<int32_t>(UV[d]);
    q->uv[d] = UV[d] - q->cell[d];
    // Parameter 3.0 first gives cell 3 with local 0.0 and becomes cell 2 with local 1.0. Parameter
    // 1.0 stays in cell 1 with local 0.0, as there is no cell below it.
    if (q->cell[d] > 1 && q->uv[d] <= kEps) {
      q->cell[d] -= 1;
      q->uv[d] = 1.0;
    }
  }
}

// The model tolerance as a fraction of the segment a-b, to compare with a parameter that runs from
// 0 to 1 along it: a tolerance of 0.01 on a length of 2 gives 0.005. A segment of squared length
// up to 1e-12 gets kEps, which also avoids dividing by zero.
double space_tolerance(const double* a, const double* b) {
  double l2 = 0.0;
  for (int c = 0; c < 3; ++c) l2 += (b[c] - a[c]) * (b[c] - a[c]);
  return l2 <= kEps ? kEps : std::max(model_tolerance() / std::sqrt(l2), kEps);
}
// The same idea in the parameter plane with kEps as the distance: a length of 0.1 gives 1e-11, and
// lengths of 1 or more stay at 1e-12.
double param_tolerance(const double* a, const double* b) {
  const double l2 = (b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]);
  return l2 <= kEps ? kEps : std::max(kEps / std::sqrt(l2), kEps);
}

// Boxes are ordered min U, max U, min V, max V. Boxes that merely touch count as meeting, so a bar
// that ends on another is still tested.
bool boxes_meet(const double* a, const double* b) {
  return !(a[1] < b[0] || b[1] < a[0] || a[3] < b[2] || b[3] < a[2]);
}

// The crossing of one contour bar with the face bars of its end cells, in
// space (`flat` false) or in parameter space only.
int32_t cross(bool flat, const int32_t* surface, const int32_t* k, int32_t* nbars, int32_t* nverts, int32_t* vt,
              int32_t* pt, int32_t* bt, const double* abs, const double* boxes, const int32_t* nheads,
              const int32_t* heads_id, const int32_t* rows_id, int32_t* hits, int32_t* status) {
  const char* name = flat ? "YSZBBF; " : "YSZBBI; ";
  // Failure must not leave with status 0, so 4776 stands in when the failing call set none.
  auto fail = [&](int32_t step, int32_t code = 0) {
    if (code != 0) *status = code;
    if (*status == 0) *status = 4776;
    return short_trace(status, step, name);
  };
  const double t = model_tolerance(), t2 = t * t;
  Tables tb{vt, pt, bt, {}, {}, {}};
  if (!tb.open(status)) return fail(3);
  Table heads, rows;
  if (!heads.open(*heads_id, status) || !rows.open(*rows_id, status)) return fail(3);
  const int32_t kk = *k;
  const Bar kb = bar(tb.b.base, kk);
  const int32_t K1 = kb.n1, K2 = kb.n2;
  // The end points are held by value for the whole call, while abs is indexed by vertex number and
  // has entries just for the vertices known before the first split.
  const Point PK1 = vertex_point(tb, K1), PK2 = vertex_point(tb, K2);
  const double* ak1 = abs + 2 * (K1 - 1);
  const double* ak2 = abs + 2 * (K2 - 1);
  const double stk = space_tolerance(PK1.x, PK2.x), ptk = param_tolerance(ak1, ak2);
  const int32_t three = 3, two = 2, limit = -1;
  // The leaf of bar `start` holding a point (or a parameter along it) and
  // the vertex the point snaps to.
  auto locate = [&](int32_t start, const Point& q, double along, int32_t* leaf, int32_t* snapped) {
    // Shared block for the search callback. In space, words 0-5 hold the point, 6 the vertex base,
    // and 7 and 8 return leaf and vertex; in parameters, word 0 holds the parameter base, 12-13
    // the position along the bar, and 1 and 2 return the results. A returned vertex of 0 means
    // that the point met none and the leaf has to be split.
    int32_t ctx[16] = {};
    if (flat) {
      ctx[0] = tb.pbase();
      std::memcpy(ctx + 12, &along, sizeof along);
      if (yszapb(&start, tb.bars(), nullptr, &three, &three, &limit, yszpuv, ctx, status) != 0) return false;
      *leaf = ctx[1], *snapped = ctx[2];
    } else {
      std::memcpy(ctx, q.x, sizeof q.x);
      ctx[6] = tb.vbase();
      if (yszapb(&start, tb.bars(), nullptr, &three, &three, &limit, yszpos, ctx, status) != 0) return false;
      *leaf = ctx[7], *snapped = ctx[8];
    }
    return true;
  };
  int32_t splits = 0;
  auto split = [&](int32_t leaf, int32_t v) {
    // The tables are reopened at once because the new bars may have made the bar table grow.
    return yszabc(&leaf, &v, bt, nullptr, nbars, &splits, status) == 0 && tb.open(status);
  };
  auto store = [&](int32_t n, const Point& q) {
    int32_t vb = 0, pb = 0;
    return yszssc(&n, q.x, q.uv, q.cell, vt, pt, &vb, &pb, status) == 0 && tb.open(status);
  };
  bool met_itself = false;
  for (int32_t r = 1; r <= *nheads && !met_itself; ++r) {
    const int32_t grid = wd(heads.at(r), 1);
    // Cell numbers packed as in the list heads, first index in the low 16 bits and second in the
    // high: cell (3, 2) gives 3 + 2 * 65536 = 131075.
    const int32_t c1 = static_cast<int32_t>(static_cast<uint16_t>(PK1.cell[0])) | (PK1.cell[1] << 16);
    const int32_t c2 = static_cast<int32_t>(static_cast<uint16_t>(PK2.cell[0])) | (PK2.cell[1] << 16);
    if (grid != c1 && grid != c2) continue;
    for (int32_t lr = wd(heads.at(r), 2); lr >= 1 && lr <= rows.capacity && !met_itself;
         lr = wd(rows.at(lr), 3)) {
      unsigned char* row_ = rows.at(lr);
      // Word 2 of a row keeps the number of the last contour bar that tested it, starting from 0.
      // A row stamped with kk or a higher number is passed over, so repeating a contour bar does
      // not cut the same row twice.
      if (wd(row_, 2) >= kk) continue;
      set_wd(row_, 2, kk);
      const int32_t b = wd(row_, 1);
      Bar fb = bar(tb.b.base, b);
      const int32_t B1 = fb.n1, B2 = fb.n2;
      // The face bar joins the same two vertices as the contour bar, in either direction. There is
      // nothing to cut: it is marked 9999, which later tests skip, and the search for this contour
      // bar ends.
      if ((B1 == K1 && B2 == K2) || (B1 == K2 && B2 == K1)) {
        fb.att = 9999;
        set_bar(tb.b.base, b, fb);
        ++*hits;
        met_itself = true;
        continue;
      }
      if (fb.att == 9999) continue;
      if (!boxes_meet(boxes + 6 * (kk - 1), boxes + 6 * (b - 1))) continue;
      const double* ab1 = abs + 2 * (B1 - 1);
      const double* ab2 = abs + 2 * (B2 - 1);
      const double ks[4] = {ak1[0], ak1[1], ak2[0], ak2[1]}, bs[4] = {ab1[0], ab1[1], ab2[0], ab2[1]};
      double d2 = 0.0, tk = 0.0, tbp = 0.0;
      int32_t last = 0;
      // 4717 is let through as a result, not an error: it selects the branch for bars lying along
      // each other. It is kept in last because status is reused by the calls that follow.
      if (ynoall(&two, ks, bs, &d2, &tk, &tbp, status) != 0 && *status != 4717) return fail(9);
      last = *status;
      const Point PB1 = vertex_point(tb, B1), PB2 = vertex_point(tb, B2);
      double sk = tk, sb = tbp;
      if (last == 0 && !flat) {
        double ksx[6], bsx[6], e2 = 0.0;
        std::memcpy(ksx, PK1.x, 24), std::memcpy(ksx + 3, PK2.x, 24);
        std::memcpy(bsx, PB1.x, 24), std::memcpy(bsx + 3, PB2.x, 24);
        // The space call supplies sk and sb for the end tests and can also report 4717. Its
        // distance e2 is not used: whether the bars cross rests on d2 from the parameter plane.
        if (ynoall(&three, ksx, bsx, &e2, &sk, &sb, status) != 0 && *status != 4717) return fail(10);
        last = *status;
      }
      if (last == 0 && d2 <= kEps) {
        // The bars cross.
        ++*hits;
        const double stb = space_tolerance(PB1.x, PB2.x), ptb = param_tolerance(ab1, ab2);
        Point q;
        int32_t vk = 0, vb = 0;
        // Ends are tried in a fixed order, the contour bar's before the face bar's, so where both
        // are near the contour vertex wins and stays in place. Closeness in space or in parameters
        // is enough. In flat mode these tests are skipped and snapping is left to locate.
        if (!flat && (std::fabs(sk) <= stk || std::fabs(tk) <= ptk)) {
          q = PK1, vk = K1;
        } else if (!flat && (std::fabs(1.0 - sk) <= stk || std::fabs(1.0 - tk) <= ptk)) {
          q = PK2, vk = K2;
        } else if (!flat && (std::fabs(sb) <= stb || std::fabs(tbp) <= ptb)) {
          q = PB1, vb = B1;
        } else if (!flat && (std::fabs(1.0 - sb) <= stb || std::fabs(1.0 - tbp) <= ptb)) {
          q = PB2, vb = B2;
        } else {
          // The point is taken along the face bar: ends (2, 1) and (3, 1) with tbp 0.25 give
          // (2.25, 1), which split_uv turns into cell (2, 1) with local (0.25, 0).
          const double UV[2] = {(1.0 - tbp) * ab1[0] + tbp * ab2[0], (1.0 - tbp) * ab1[1] + tbp * ab2[1]};
          split_uv(UV, &q);
          if (flat) {
            // Flat mode does not evaluate the surface; the new point takes the space position of
            // K1.
            std::memcpy(q.x, PK1.x, sizeof q.x);
          } else if (yszeva(surface, q.cell, q.uv, q.x, status) != 0) {
            return fail(21);
          }
        }
        int32_t leaf_k = 0, leaf_b = 0, snap = 0;
        // vk or vb still 0 means that no end was near. The search may yet find a vertex from an
        // earlier split, or else it gives the leaf to cut.
        if (vk == 0) {
          if (!locate(kk, q, tk, &leaf_k, &snap)) return fail(11);
          vk = snap;
        }
        if (vb == 0) {
          if (!locate(b, q, tbp, &leaf_b, &snap)) return fail(12);
          vb = snap;
        }
        if (vk == 0 && vb == 0) {
          // Neither bar has a vertex here, so a new one is made. It is stored before the splits,
          // which refer to it by number.
          const int32_t n = ++*nverts;
          if (!store(n, q)) return fail(14);
          if (!split(leaf_k, n)) return fail(17);
          if (!split(leaf_b, n)) return fail(19);
        } else if (vk == 0) {
          // The face bar already has a vertex here: it is moved to q and the contour bar is cut at
          // it, so no second vertex appears at the same place.
          if (!store(vb, q)) return fail(14);
          if (!split(leaf_k, vb)) return fail(17);
        } else if (vb != vk) {
          // The contour vertex is the common one and the face bar is cut at it. When vb came from
          // an end test the face bar was not searched yet, so its leaf is found now. With vb equal
          // to vk the bars already share the vertex and nothing is cut.
          if (leaf_b == 0 && !locate(b, q, tbp, &leaf_b, &snap)) return fail(12);
          if (!split(leaf_b, vk)) return fail(19);
        }
      } else if (last == 4717 && d2 <= kEps) {
        // The bars lie along each other: each end of one on the other
        // splits it there.
        *status = 0;
        // Counted afresh for this pair of bars, since the test for 2 below decides whether the
        // face bar is dropped.
        splits = 0;
        for (const int32_t w : {B1, B2}) {
          // An end shared with the contour bar already is a common vertex.
          if (w == K1 || w == K2) continue;
          const Point PW = vertex_point(tb, w);
          double e2 = 0.0, s = 0.0;
          Point q;
          if (flat) {
            const double* aw = abs + 2 * (w - 1);
            if (ynoapl(&two, aw, ks, &e2, &s, status) != 0 || *status != 0) return fail(4);
            // e2 is a squared distance, so 1e-12 lets the vertex lie up to 1e-6 off the contour
            // bar in parameters.
            if (e2 > kEps) continue;
            const double UV[2] = {ak1[0] + s * (ak2[0] - ak1[0]), ak1[1] + s * (ak2[1] - ak1[1])};
            int32_t cell[2] = {};
            if (yszneg(nullptr, UV, cell, q.uv, status) != 0) return fail(10);
            q.cell[0] = cell[0], q.cell[1] = cell[1];
            std::memcpy(q.x, PK1.x, sizeof q.x);
          } else {
            double ksx[6];
            std::memcpy(ksx, PK1.x, 24), std::memcpy(ksx + 3, PK2.x, 24);
            if (ynoapl(&three, PW.x, ksx, &e2, &s, status) != 0 && *status != 4717) return fail(4);
            // No usable direction along the contour bar: it is treated as the point K1, with s = 0
            // and the squared distance measured to that point.
            if (*status == 4717) {
              *status = 0, s = 0.0, e2 = 0.0;
              for (int c = 0; c < 3; ++c) e2 += (PW.x[c] - PK1.x[c]) * (PW.x[c] - PK1.x[c]);
            }
            if (e2 > t2) continue;
            double at[3];
            for (int c = 0; c < 3; ++c) at[c] = PK1.x[c] + s * (PK2.x[c] - PK1.x[c]);
            // The point on the straight chord need not lie on the surface, so yszpro supplies the
            // surface point with its cell and local parameters.
            if (yszpro(surface, at, q.x, &q.uv[0], &q.uv[1], &q.cell[0], &q.cell[1], status) != 0) return fail(21);
          }
          ++*hits;
          int32_t leaf = 0, snap = 0;
          if (!locate(kk, q, s, &leaf, &snap)) return fail(11);
          if (snap == 0) {
            // The face vertex is moved onto the contour bar before that bar is split at it, so the
            // contour keeps its line and the face gives way.
            if (!store(w, q)) return fail(15);
            if (!split(leaf, w)) return fail(17);
          }
          if (splits >= 2) {
            Bar r2 = bar(tb.b.base, b);
            r2.att = 9999;
            set_bar(tb.b.base, b, r2);
          }
        }
        // The reverse case: contour ends lying on the face bar. The contour vertex is not stored
        // again, so it keeps its place and just the face bar is split.
        for (const int32_t v : {K1, K2}) {
          if (v == B1 || v == B2) continue;
          const Point PV = vertex_point(tb, v);
          double e2 = 0.0, s = 0.0;
          Point q = PV;
          if (flat) {
            const double* av = abs + 2 * (v - 1);
            if (ynoapl(&two, av, bs, &e2, &s, status) != 0 || *status != 0) return fail(5);
            if (e2 > kEps) continue;
            const double UV[2] = {ab1[0] + s * (ab2[0] - ab1[0]), ab1[1] + s * (ab2[1] - ab1[1])};
            int32_t cell[2] = {};
            if (yszneg(nullptr, UV, cell, q.uv, status) != 0) return fail(21);
            q.cell[0] = cell[0], q.cell[1] = cell[1];
          } else {
            double bsx[6];
            std::memcpy(bsx, PB1.x, 24), std::memcpy(bsx + 3, PB2.x, 24);
            if (ynoapl(&three, PV.x, bsx, &e2, &s, status) != 0 && *status != 4717) return fail(5);
            if (*status == 4717) {
              *status = 0, s = 0.0, e2 = 0.0;
              for (int c = 0; c < 3; ++c) e2 += (PV.x[c] - PB1.x[c]) * (PV.x[c] - PB1.x[c]);
            }
            if (e2 > t2) continue;
          }
          ++*hits;
          int32_t leaf = 0, snap = 0;
          if (!locate(b, q, s, &leaf, &snap)) return fail(11);
          if (snap == 0 && !split(leaf, v)) return fail(17);
        }
      }
      *status = 0;
      // Splits and stores may have moved the lists too, and the loop step reads the next row
      // straight after this.
      if (!heads.open(*heads_id, status) || !rows.open(*rows_id, status)) return fail(3);
    }
  }
  *status = 0;
  return 0;
}

}  // namespace

int32_t yszbbi(const double* /*length*/, const int32_t* surface, const int32_t* k, const int32_t* /*bar_count*/,
               int32_t* nbars, int32_t* nverts, int32_t* vertices, int32_t* params, int32_t* bars,
               const int32_t* /*cells*/, const double* abs, const double* boxes, const int32_t* nheads,
               const int32_t* heads, const int32_t* rows, int32_t* hits, int32_t* status) {
  *status = 0;
  *hits = 0;
  Table bt;
  if (!bt.open(*bars, status)) {
    if (*status == 0) *status = 4776;
    return short_trace(status, 2, "YSZBBI; ");
  }
  // Attribute 8 on the contour bar selects the parameter-only treatment; other bars are cut in
  // space.
  if (bar(bt.base, *k).att == 8) {
    if (cross(true, surface, k, nbars, nverts, vertices, params, bars, abs, boxes, nheads, heads, rows, hits,
              status) != 0)
      return short_trace(status, 22, "YSZBBI; ");
    return 0;
  }
  return cross(false, surface, k, nbars, nverts, vertices, params, bars, abs, boxes, nheads, heads, rows, hits,
               status);
}

int32_t yszcfj(const int32_t* ncontours, const unsigned char* contours, int64_t contour_bytes,
               const unsigned char* bar_table, const double* abs, const double* boxes, const int32_t* nheads,
               int32_t* rows, int32_t* heads, int32_t* status) {
  *status = 0;
  const char* name = "YSZCFJ; ";
  // Addresses count 8-byte units from 1. In a table of 80 bytes, a = 5 with 6 units ends at byte
  // 80 and fits; a = 6 would need 88 and does not.
  auto holds = [&](int32_t a, int64_t units) { return a >= 1 && 8LL * (a - 1 + units) <= contour_bytes; };
  auto unit = [&](int32_t a) { return const_cast<unsigned char*>(contours) + 8 * static_cast<std::ptrdiff_t>(a - 1); };
  std::vector<std::array<double, 4>> pieces;
  std::vector<int32_t> seq;
  // The vertex sequence, the piece's bar list and the piece boxes grow on
  // the heap: a growth it refuses answers 36 at step 1 (at step 2 inside
  // the sequence of a list).
  int32_t step = 1;
  const int32_t two = 2;
  try {
    seq.resize(101);
    int32_t a = 1;
    for (int32_t c = 1; c <= *ncontours && holds(a, 6); ++c) {
      const unsigned char* cr = unit(a);
      int32_t la = a + 6;
      for (int32_t l = 1; l <= wd(cr, 2) && holds(la, 5); ++l) {
        const unsigned char* lr = unit(la);
        int32_t pa = la + 5;
        for (int32_t p = 1; p <= wd(lr, 2) && holds(pa, 6); ++p) {
          unsigned char* pr = unit(pa);
          const int32_t n = wd(pr, 11);
          // Word 11 is the bar count and the bars follow from word 12, so n = 4 needs 15 words,
          // rounded up to 8 units.
          if (wd(pr, 2) >= 1 && n >= 1 && holds(pa, (11 + n + 1) / 2)) {
            // A chain of n bars has n + 1 vertices.
            if (static_cast<int32_t>(seq.size()) < n + 1) seq.resize(static_cast<std::size_t>(n) + 1);
            std::vector<int32_t> list(static_cast<std::size_t>(n));
            for (int32_t q = 0; q < n; ++q) list[static_cast<std::size_t>(q)] = wd(pr, 12 + q);
            step = 2;
            if (yszmas(&two, &n, list.data(), reinterpret_cast<const int32_t*>(bar_table), nullptr, seq.data(), nullptr,
                       status) != 0)
              return short_trace(status, 2, name);
            step = 1;
            const double* f = abs + 2 * (seq[0] - 1);
            std::array<double, 4> box = {f[0], f[0], f[1], f[1]};
            for (int32_t q = 1; q < n; ++q) {
              const double* x = abs + 2 * (seq[static_cast<std::size_t>(q)] - 1);
              box[0] = std::min(box[0], x[0]), box[1] = std::max(box[1], x[0]);
              box[2] = std::min(box[2], x[1]), box[3] = std::max(box[3], x[1]);
            }
            // Widened outward by a millionth of each value, whatever its sign: a minimum of 4
            // becomes 3.999996. This exceeds the rounding to float below, so the float box still
            // covers the values.
            box[0] -= std::fabs(box[0]) * 1e-6, box[1] += std::fabs(box[1]) * 1e-6;
            box[2] -= std::fabs(box[2]) * 1e-6, box[3] += std::fabs(box[3]) * 1e-6;
            const float fb[6] = {static_cast<float>(box[0]), static_cast<float>(box[1]), static_cast<float>(box[2]),
                                 static_cast<float>(box[3]), 0.0f, 1.0f};
            put_box(pr, 5, fb);
            pieces.push_back({fb[0], fb[1], fb[2], fb[3]});
          }
          // A record length of 0 or less still advances by one unit, so a bad record cannot hold
          // the walk in place.
          pa += std::max(wd(pr, 1), 1);
        }
        la += std::max(wd(lr, 1), 1);
      }
      a += std::max(wd(cr, 1), 1);
    }
  } catch (const std::bad_alloc&) {
    *status = 36;
    return short_trace(status, step, name);
  }
  for (int32_t r = 1; r <= *nheads; ++r) {
    int32_t* head = heads + 2 * (r - 1);
    int32_t prev = 0;
    for (int32_t lr = head[1]; lr >= 1;) {
      int32_t* row_ = rows + 3 * (lr - 1);
      const double* bb = boxes + 6 * (row_[0] - 1);
      bool near = false;
      for (const auto& pb : pieces)
        if (!(pb[0] > bb[1] || pb[1] < bb[0] || pb[2] > bb[3] || pb[3] < bb[2])) {
          near = true;
          break;
        }
      const int32_t next = row_[2];
      if (near) {
        prev = lr;
      } else if (prev == 0) {
        // Far rows are unlinked, not erased: the head or the last kept row is pointed past them.
        // From 5, 3, 1 with 3 far, row 5 then leads to 1 and the order of the rest is unchanged.
        head[1] = next;
      } else {
        rows[3 * (prev - 1) + 2] = next;
      }
      lr = next;
    }
  }
  return 0;
}

int32_t yszcfi(const double* length, int32_t* mesh, int32_t* lists, int32_t* status) {
  using namespace kov::mesh;
  *status = 0;
  const char* name = "YSZCFI  ";
  int32_t st = 0;
  auto done = [&](int32_t rc) {
    yutend(&lists[0], &st);
    yutend(&lists[1], &st);
    return rc;
  };
  auto fail = [&](int32_t step, int32_t code = 0) {
    if (code != 0) *status = code;
    if (*status == 0) *status = 4776;
    icod(status, step, name);
    return done(1);
  };
  Table h, ct, pt, bt;
  if (!h.open(*mesh, status)) return fail(1);
  if (!ct.open(row(h, kContourTable), status)) return fail(2);
  if (!pt.open(row(h, kParamTable), status)) return fail(4);
  const int32_t nv = row(h, kVertices), nb = row(h, kBars);
  // The loop below reads nv entries without further checks, so the count must fit the table.
  if (nv < 0 || nv > pt.capacity) return fail(4, 4776);
  Work<double, 200> abs;
  if (!abs.take(2LL * nv, status)) return fail(5, 36);
  for (int32_t n = 1; n <= nv; ++n) {
    const unsigned char* p = pt.at(n);
    if (yszgen(nullptr, reinterpret_cast<const int16_t*>(p + 16), reinterpret_cast<const double*>(p),
               abs.w + 2 * (n - 1), status) != 0)
      return fail(6);
  }
  if (!bt.open(row(h, kBarTable), status)) return fail(7);
  if (nb < 0 || nb > bt.capacity) return fail(7, 4776);
  Work<double, 600> boxes;
  if (!boxes.take(6LL * nb, status)) return fail(8, 36);
  for (int32_t k = 1; k <= nb; ++k) {
    const Bar b = bar(bt.base, k);
    // Bar ends index abs here and later in cross without another test, so a bad number has to be
    // refused now.
    if (b.n1 < 1 || b.n1 > nv || b.n2 < 1 || b.n2 > nv) return fail(7, 4776);
    const double* a1 = abs.w + 2 * (b.n1 - 1);
    const double* a2 = abs.w + 2 * (b.n2 - 1);
    double* x = boxes.w + 6 * (k - 1);
    x[0] = std::min(a1[0], a2[0]), x[1] = std::max(a1[0], a2[0]);
    x[2] = std::min(a1[1], a2[1]), x[3] = std::max(a1[1], a2[1]);
    // A widening of a few units in the last place, so that rounding does not part boxes that share
    // a border.
    x[0] -= std::fabs(x[0]) * 1e-15, x[1] += std::fabs(x[1]) * 1e-15;
    x[2] -= std::fabs(x[2]) * 1e-15, x[3] += std::fabs(x[3]) * 1e-15;
    x[4] = 0.0, x[5] = 1.0;
  }
  Table heads, rows;
  if (!heads.open(lists[0], status)) return fail(9);
  if (!rows.open(lists[1], status)) return fail(10, 36);
  const int32_t nheads = heads.capacity;
  if (nb > 200) {
    const int32_t nc = row(h, kContours);
    if (yszcfj(&nc, ct.base, ct.bytes(), bt.base, abs.w, boxes.w, &nheads, reinterpret_cast<int32_t*>(rows.base),
               reinterpret_cast<int32_t*>(heads.base), status) != 0)
      return fail(11);
  }
  // Values are copied out of the header before the walk, as h may point to old memory once tables
  // grow.
  const int32_t surface = row(h, kPersistent), ncontours = row(h, kContours);
  // nbars and nverts grow with the splits while nb and nv stay at the starting counts, which are
  // the sizes of boxes and abs.
  int32_t nbars = row(h, kBarsNumbered), nverts = nv;
  int32_t vt = row(h, kVertexTable), ptab = row(h, kParamTable), btab = row(h, kBarTable);
  const int32_t cells = row(h, kCellTable);
  // The header keeps the tables and counts the crossings changed, on every
  // path.
  auto keep = [&]() {
    // The header is opened again because it may have moved, and with st, so that the status of a
    // failure already recorded survives. Without this step the header would name tables and counts
    // from before the splits.
    Table hh;
    if (!hh.open(*mesh, &st)) return;
    set_row(hh, kBarsNumbered, nbars);
    set_row(hh, kVertices, nverts);
    set_row(hh, kVertexTable, vt);
    set_row(hh, kParamTable, ptab);
    set_row(hh, kBarTable, btab);
  };
  const int32_t contour_id = row(h, kContourTable);
  // The walk keeps unit addresses and no pointers: these stay right when the contour table moves,
  // provided it is reopened before use.
  int32_t a = 1;
  for (int32_t c = 1; c <= ncontours; ++c) {
    if (!ct.open(contour_id, status) || !ct.holds(a, 6)) return keep(), fail(2);
    const int32_t la0 = a + 6, nloops = wd(ct.unit(a), 2), clen = std::max(wd(ct.unit(a), 1), 1);
    int32_t la = la0;
    for (int32_t l = 1; l <= nloops; ++l) {
      if (!ct.open(contour_id, status) || !ct.holds(la, 5)) return keep(), fail(2);
      set_wd(ct.unit(la), 3, 0);
      // The first loop is treated in any case. If it met nothing its word 3 is 1, and the later
      // loops are passed over; their total stays 0, so they are flagged 1 as well.
      const bool treat = l == 1 || wd(ct.unit(la0), 3) != 1;
      int32_t total = 0;
      const int32_t npieces = wd(ct.unit(la), 2), llen = std::max(wd(ct.unit(la), 1), 1);
      int32_t pa = la + 5;
      for (int32_t p = 1; treat && p <= npieces; ++p) {
        if (!ct.open(contour_id, status) || !ct.holds(pa, 6)) return keep(), fail(2);
        set_wd(ct.unit(pa), 3, 0);
        const int32_t nlists = wd(ct.unit(pa), 2), plen = std::max(wd(ct.unit(pa), 1), 1);
        // Word index of the current list's count. A list of 3 bars has its count in word 11 and
        // bars in 12-14, so the next count is in word 15.
        int64_t q = 11;
        for (int32_t li = 1; li <= nlists; ++li) {
          if (!ct.open(contour_id, status) || !ct.holds(pa, (q + 1) / 2)) return keep(), fail(2);
          const int32_t m = wd(ct.unit(pa), q);
          for (int32_t j = 1; j <= m; ++j) {
            if (!ct.open(contour_id, status) || !ct.holds(pa, (q + j + 1) / 2)) return keep(), fail(2);
            const int32_t k = wd(ct.unit(pa), q + j);
            // Bars made by splits have numbers above nb and no box, so they are refused here as
            // contour bars.
            if (k < 1 || k > nb) return keep(), fail(3, 4776);
            int32_t hits = 0;
            if (yszbbi(length, &surface, &k, &nb, &nbars, &nverts, &vt, &ptab, &btab, &cells, abs.w, boxes.w,
                       &nheads, &lists[0], &lists[1], &hits, status) != 0)
              return keep(), fail(3);
            total += hits;
          }
          q += 1 + std::max(m, 0);
        }
        pa += plen;
      }
      if (!ct.open(contour_id, status)) return keep(), fail(2);
      set_wd(ct.unit(la), 3, total < 1 ? 1 : 0);
      la += llen;
    }
    a += clen;
  }
  keep();
  return done(0);
}
