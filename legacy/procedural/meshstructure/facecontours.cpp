// The contour of a face against its grid: every contour bar cut where it
// crosses a grid line (the crossing entered into that line's chain), then
// every contour bar given the grid cell it lies in, and the contour
// lightened: bars shorter than the merge length collapsed into one point,
// consecutive bars of one item in one cell merged while the chord stays
// within the sag.
#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "kovlxsystem.h"
#include "ms_facework.h"

using namespace kov::msf;

namespace {

// One cut of a contour bar. t runs from 0 at the bar's V1 to 1 at its V2 and orders the cuts; tag
// is the grid line number, positive for a line of constant u and negative for one of constant v,
// so its sign alone picks the family later.
struct Crossing {
  double u, v, t, tag;
};

// A new vertex at grid position (u, v): its patch and local parameters
// from the iso-line records of its two lines, its cell lengths from the
// grid sizing area.
void place_vertex(int32_t k, double u, double v) {
  unsigned char* x = V(k);
  // The cast splits a position into line number and fraction: u = 3.25 gives GI 3 and FU 0.25.
  const int32_t gi = static_cast<int32_t>(u), gj = static_cast<int32_t>(v);
  s16(x, vert::GI, gi);
  s16(x, vert::GJ, gj);
  sd(x, vert::FU, u - gi);
  sd(x, vert::FV, v - gj);
  const unsigned char* lu = line_rec(0, gi);
  const unsigned char* lv = line_rec(1, gj);
  const int32_t pi = g16(lu, line::PATCH), pj = g16(lv, line::PATCH);
  // The fraction counts grid steps, so it is divided by the patch's span in A0 to become a
  // parameter step: 0.25 in a patch spanning 4 adds 0.0625. The span must not be zero.
  const double su = gd(lu, line::PARAM) + (u - gi) / (*A0(pi + 1) - *A0(pi));
  const double sv = gd(lv, line::PARAM) + (v - gj) / (*A1(pj + 1) - *A1(pj));
  sd(x, vert::LU, cell_length_u(pi, pj, sv));
  sd(x, vert::LV, cell_length_v(pi, pj, su));
}

// Every bar of the table naming vertex a or b names r instead.
void rename(int32_t a, int32_t b, int32_t r) {
  // KIND is not tested, so grid bars follow the renaming along with contour bars. Dropped bars
  // hold negative ends and cannot match a vertex number.
  const int32_t nb = count(kBars);
  for (int32_t k = 1; k <= nb; ++k) {
    unsigned char* x = B(k);
    const int32_t v1 = g32(x, bar::V1), v2 = g32(x, bar::V2);
    if (v1 == a || v1 == b) s32(x, bar::V1, r);
    if (v2 == a || v2 == b) s32(x, bar::V2, r);
  }
}

// The contour bar whose next bar is b (0 when none).
int32_t predecessor(int32_t b) {
  const int32_t nb = count(kBars);
  // Bars carry no back link, so the table is searched. A bar that is its own next yields 0.
  for (int32_t k = 1; k <= nb; ++k)
    if (k != b && g16(B(k), bar::KIND) == 1 && g32(B(k), bar::NEXT) == b) return k;
  return 0;
}

}  // namespace

// Walks each loop's ring of bars, starting at the first bar of its first item. A bar is
// intersected with both line families, its cuts are sorted along it, and the resulting pieces are
// chained in behind it. The return value is 0 in every case; callers must read status.
int32_t yszfa7(const int32_t* first_loop, int32_t* /*a0*/, int32_t* /*a1*/, double* /*a2*/, double* /*a3*/,
               const int32_t* /*ni*/, const int32_t* /*nj*/, const double* merge, int32_t* status) {
  *status = 0;
  // Code 0 keeps the status a called routine has already set. The trace packs both numbers: step 8
  // with status 36 is reported as 8036.
  auto fail = [&](int32_t code, int32_t step) {
    if (code) *status = code;
    const int32_t diag = 1000 * step + *status;
    bftier(&diag, "YSZFA7;", 7);
    return 0;
  };
  std::vector<Crossing> list;
  const int32_t nloops = count(kLoops);
  for (int32_t lp = *first_loop, gl = 0; lp >= 1 && lp <= nloops && gl < nloops; lp = g16(L(lp), loop::NEXT), ++gl) {
    const int32_t it = g16(L(lp), loop::FIRST);
    if (it < 1) continue;
    const int32_t start = g32(I(it), item::FBAR);
    if (start < 1) continue;
    int32_t b = start;
    for (int32_t guard = 0; b >= 1 && guard <= 4 * count(kBars) + 4; ++guard) {
      // Taken before the bar is relinked. The walk goes on from here, so the pieces inserted
      // behind b are not cut a second time.
      const int32_t old_next = g32(B(b), bar::NEXT);
      const int32_t a = g32(B(b), bar::V1), e = g32(B(b), bar::V2);
      // These pointers are read only in the next lines; everything needed later is copied out, so
      // nothing depends on the vertex table staying in place when it grows.
      const unsigned char* va = V(a);
      const unsigned char* ve = V(e);
      const int32_t ia = g16(va, vert::GI), ja = g16(va, vert::GJ), ib = g16(ve, vert::GI), jb = g16(ve, vert::GJ);
      const double ua = gu(va), vA = gv(va), ub = gu(ve), vB = gv(ve);
      const double fa = gd(va, vert::FU), fb = gd(ve, vert::FU), pa = gd(va, vert::FV), pb = gd(ve, vert::FV);
      list.clear();
      // The crossing list grows on the heap; a growth it refuses is step 8.
      try {
        if (ia != ib || ja != jb) {
          if (ia != ib && ua != ub) {
            const int32_t lo = std::min(ia, ib);
            int32_t hi = std::max(ia, ib);
            // An end lying exactly on line hi is already on that line and needs no cut. From u =
            // 2.3 to 5.0 the lines cut are 3 and 4; to 5.2 they are 3, 4 and 5. The lower end is
            // left out by starting at lo + 1.
            if ((ib > ia ? fb : fa) == 0.0) hi -= 1;
            for (int32_t k = lo + 1; k <= hi; ++k) {
              const double t = (k - ua) / (ub - ua);
              // A bar of constant v keeps that v exactly instead of an interpolated value with
              // rounding in it.
              list.push_back({double(k), vA == vB ? vA : vA + (k - ua) * (vB - vA) / (ub - ua), t, double(k)});
            }
          }
          if (ja != jb && vA != vB) {
            int32_t lo = 0, hi = 0;
            if (ja < jb)
              lo = ja + 1, hi = pb == 0.0 ? jb - 1 : jb;
            else
              lo = jb + 1, hi = pa == 0.0 ? ja - 1 : ja;
            for (int32_t k = lo; k <= hi; ++k) {
              const double t = (k - vA) / (vB - vA);
              const double u = ua == ub ? ua : ua + (k - vA) * (ub - ua) / (vB - vA);
              list.push_back({u, double(k), t, -double(k)});
            }
          }
        }
      } catch (const std::bad_alloc&) {
        return fail(36, 8);
      }
      if (!list.empty()) {
        // A bar through a grid node meets two lines at the same t: from (1.5, 1.5) to (2.5, 2.5)
        // both cuts have t = 0.5. Stable sorting keeps the constant-u cut first, as it was entered
        // first.
        std::stable_sort(list.begin(), list.end(), [](const Crossing& x, const Crossing& y) { return x.t < y.t; });
        const int32_t n = static_cast<int32_t>(list.size());
        int32_t made = 0, after = 0;  // the piece made last, the vertex of the crossing after
        // Working from the last cut back means the end vertex and next bar of a piece are known
        // when it is made. For A to E with cuts X1 and X2, the piece X2-E comes first, then X1-X2,
        // and b itself becomes A-X1.
        for (int32_t c = n - 1; c >= 0; --c) {
          const Crossing& x = list[static_cast<std::size_t>(c)];
          if (capacity(kVerts) <= count(kVerts) && !grow(kVerts, count(kVerts) + n + 200)) return fail(36, 1);
          int32_t k = append(kVerts, n + 200);
          place_vertex(k, x.u, x.v);
          const int32_t fam = x.tag < 0 ? 1 : 0, line_no = static_cast<int32_t>(std::fabs(x.tag));
          // k goes in by address and is read again afterwards, so the pieces use whichever vertex
          // yszfa6 leaves in it.
          if (yszfa6(&k, &fam, &line_no, merge, status), *status != 0) return fail(0, 3);
          const unsigned char* kr = V(k);
          const int32_t i0 = static_cast<int32_t>(x.u), j0 = static_cast<int32_t>(x.v);
          int32_t other = -1, target = 0, step = 0;
          if (x.tag > 0) {
            const double fv = gd(kr, vert::FV), lv = gd(kr, vert::LV);
            if (x.v - j0 <= 0.5 && fv * lv < *merge)
              other = 1, target = j0, step = 5;
            else if (x.v - j0 > 0.5 && (1.0 - fv) * lv < *merge)
              other = 1, target = j0 + 1, step = 4;
          } else {
            const double fu = gd(kr, vert::FU), lu = gd(kr, vert::LU);
            if (x.u - i0 <= 0.5 && fu * lu < *merge)
              other = 0, target = i0, step = 7;
            else if (x.u - i0 > 0.5 && (1.0 - fu) * lu < *merge)
              other = 0, target = i0 + 1, step = 6;
          }
          if (other >= 0 && (yszfa6(&k, &other, &target, merge, status), *status != 0)) return fail(0, step);
          if (capacity(kBars) < count(kBars) + 1 && !grow(kBars, count(kBars) + n + 200)) return fail(36, 2);
          const int32_t p = append(kBars, n + 200);
          std::memcpy(B(p), B(b), 56);
          s32(B(p), bar::V1, k);
          if (c == n - 1) {
            s32(B(p), bar::V2, e);
            s32(B(p), bar::NEXT, old_next);
          } else {
            s32(B(p), bar::V2, after);
            s32(B(p), bar::NEXT, made);
          }
          made = p;
          after = k;
        }
        // b stays in use as the first piece, so the item's FBAR and the preceding bar's NEXT
        // remain valid.
        s32(B(b), bar::V2, after);
        s32(B(b), bar::NEXT, made);
      }
      if (old_next == start) break;
      b = old_next;
    }
  }
  return 0;
}

// Three passes that build on each other: cells for the contour bars, collapse of short bars,
// merging within a cell. With exactly one item only the cells are set.
int32_t yszfa9(const int32_t* first_loop, const double* sag, const double* step, const double* merge,
               int32_t* status) {
  *status = 0;
  // Squared limit for the merged chord; a step of zero or less leaves it practically unlimited.
  const double q = *step > 0.0 ? *step * *step : 1.0e20;
  const double t12 = kov::shw::tolerance(12), limit = 0.8 * *sag;
  const int32_t nb0 = count(kBars);
  for (int32_t k = 1; k <= nb0; ++k) {
    unsigned char* x = B(k);
    if (g16(x, bar::KIND) != 1) continue;
    const unsigned char* a = V(g32(x, bar::V1));
    const unsigned char* e = V(g32(x, bar::V2));
    bool clamped = false;
    const int32_t c = bar_cell(gu(a), gv(a), gu(e), gv(e), false, &clamped);
    // The negative sign keeps a clamped cell apart from the plain one, so the merge pass, which
    // compares CELL1, does not join bars across that difference.
    s32(x, bar::CELL1, clamped ? -c : c);
    s32(x, bar::CELL2, 0);
  }
  if (count(kItems) == 1) return 0;
  const int32_t nloops = count(kLoops), nitems = count(kItems);
  auto owned = [&](int32_t b, int32_t it) { return b >= 1 && g16(B(b), bar::KIND) == 1 && g16(B(b), bar::OWNER) == it; };
  // Short bars collapse into one point.
  for (int32_t lp = *first_loop, gl = 0; lp >= 1 && lp <= nloops && gl < nloops; lp = g16(L(lp), loop::NEXT), ++gl)
    for (int32_t it = g16(L(lp), loop::FIRST), gi = 0; it >= 1 && it <= nitems && gi < nitems;
         it = g16(I(it), item::NEXT), ++gi) {
      // FBAR of a closed item holds a vertex number, not a bar, and must not be followed.
      if (g16(I(it), item::CLOSED) == 1) continue;
      int32_t start = g32(I(it), item::FBAR);
      int32_t b = start;
      int32_t p = owned(b, it) ? g32(B(b), bar::V1) : 0;
      for (int32_t guard = 0; owned(b, it) && guard <= 4 * count(kBars) + 4; ++guard) {
        const int32_t qv = g32(B(b), bar::V2);
        const unsigned char* P = V(p);
        const unsigned char* Q = V(qv);
        // Refuses to join points that sit on two different grid lines of one family, such as 3.0
        // and 4.0, because the joint point could lie on only one. 3.0 and 3.2 may be joined.
        auto axis_ok = [&](int32_t ip, double fp, int32_t iq, double fq) { return ip == iq || fp != 0.0 || fq != 0.0; };
        const bool close =
            p == qv || (axis_ok(g16(P, vert::GI), gd(P, vert::FU), g16(Q, vert::GI), gd(Q, vert::FU)) &&
                        axis_ok(g16(P, vert::GJ), gd(P, vert::FV), g16(Q, vert::GJ), gd(Q, vert::FV)) &&
                        std::fabs(gu(P) - gu(Q)) * gd(Q, vert::LU) + std::fabs(gv(P) - gv(Q)) * gd(Q, vert::LV) <=
                            *merge);
        const int32_t next = g32(B(b), bar::NEXT);
        if (!close) {
          p = qv;
          if (next == start) break;
          b = next;
          continue;
        }
        const int32_t r = append(kVerts, 200);
        if (r == 0) {
          *status = 36;
          int32_t s = 1;
          bftier(&s, "YSZFA9  ", 8);
          return 0;
        }
        {
          // Looked up again, since the pointers were taken before the append.
          P = V(p), Q = V(qv);
          unsigned char* R = V(r);
          // On each axis the joint point takes Q's coordinate only if Q is on a grid line and P is
          // not; otherwise P's. P at 2.96 and Q at 3.0 give 3.0, so a point on a line stays on it.
          const bool u_q = gd(Q, vert::FU) == 0.0 && gd(P, vert::FU) != 0.0;
          const bool v_q = gd(Q, vert::FV) == 0.0 && gd(P, vert::FV) != 0.0;
          s16(R, vert::GI, u_q ? g16(Q, vert::GI) : g16(P, vert::GI));
          sd(R, vert::FU, u_q ? 0.0 : gd(P, vert::FU));
          s16(R, vert::GJ, v_q ? g16(Q, vert::GJ) : g16(P, vert::GJ));
          sd(R, vert::FV, v_q ? 0.0 : gd(P, vert::FV));
          sd(R, vert::LU, gd(Q, vert::LU));
          sd(R, vert::LV, gd(Q, vert::LV));
        }
        rename(p, qv, r);
        // Must be found while b is still linked; afterwards its predecessor is joined to next.
        const int32_t before = predecessor(b);
        const bool was_first = b == g32(I(it), item::FBAR);
        if (was_first) {
          if (owned(next, it) && next != b) {
            s32(I(it), item::FBAR, next);
          } else {
            // The item has no bar left: it shrinks to the point r, and FBAR changes meaning from
            // bar to vertex.
            s16(I(it), item::CLOSED, 1);
            s32(I(it), item::FBAR, r);
          }
        }
        if (before) s32(B(before), bar::NEXT, next);
        s16(B(b), bar::KIND, 0);
        s32(B(b), bar::V1, -5);
        s32(B(b), bar::V2, -5);
        p = r;
        if (g16(I(it), item::CLOSED) == 1) break;
        // The end test compares with start, so start has to move on when the first bar disappears.
        if (was_first) start = next;
        if (next == b) break;
        b = next;
        if (b == start && !was_first) break;
      }
    }
  // Consecutive bars of one item in one cell merged within the sag.
  for (int32_t lp = *first_loop, gl = 0; lp >= 1 && lp <= nloops && gl < nloops; lp = g16(L(lp), loop::NEXT), ++gl)
    for (int32_t it = g16(L(lp), loop::FIRST), gi = 0; it >= 1 && it <= nitems && gi < nitems;
         it = g16(I(it), item::NEXT), ++gi) {
      if (g16(I(it), item::CLOSED) == 1) continue;
      const int32_t first = g32(I(it), item::FBAR);
      int32_t b = first;
      // Sum of the deviations accepted into the current b, so a long run of small bends cannot
      // drift past the limit. It restarts with the next b.
      double acc = 0.0;
      for (int32_t guard = 0; owned(b, it) && guard <= 4 * count(kBars) + 4; ++guard) {
        const int32_t c = g32(B(b), bar::NEXT);
        bool merged = false;
        if (c != b && owned(c, it) && g32(B(c), bar::CELL1) == g32(B(b), bar::CELL1) &&
            g32(B(c), bar::V2) != g32(B(b), bar::V1)) {
          const unsigned char* P = V(g32(B(b), bar::V1));
          const unsigned char* M = V(g32(B(b), bar::V2));
          const unsigned char* Q = V(g32(B(c), bar::V2));
          const double lu = gd(M, vert::LU), lv = gd(M, vert::LV);
          const double d1[2] = {(gu(P) - gu(M)) * lu, (gv(P) - gv(M)) * lv};
          const double d2[2] = {(gu(Q) - gu(P)) * lu, (gv(Q) - gv(P)) * lv};
          const double n1 = d1[0] * d1[0] + d1[1] * d1[1], n2 = d2[0] * d2[0] + d2[1] * d2[1];
          if (n2 < q) {
            const double dot = d1[0] * d2[0] + d1[1] * d2[1];
            // Distance of the dropped point M from the chord PQ. With unit lengths, P (0, 0), M
            // (1, 0.1) and Q (2, 0) give n1 = 1.01, n2 = 4, dot = -2 and a distance of 0.1. For a
            // chord of almost no length the distance from P to M is used, which avoids the
            // division.
            const double dev = n2 <= t12 ? std::sqrt(n1) : std::sqrt(std::max(0.0, n1 - dot * dot / n2));
            const double sum = dev + acc;
            // When b is the item's first bar, another bar of the item must remain after c, so an
            // item of two bars is not reduced to one.
            const bool first_ok = b != first || owned(g32(B(c), bar::NEXT), it);
            if (sum < limit && first_ok) {
              s32(B(b), bar::V2, g32(B(c), bar::V2));
              s32(B(b), bar::NEXT, g32(B(c), bar::NEXT));
              s16(B(c), bar::KIND, 0);
              s32(B(c), bar::V1, -6);
              s32(B(c), bar::V2, -6);
              acc = sum;
              merged = true;
            }
          }
        }
        // The same b is tried again with its new next bar.
        if (merged) continue;
        if (c == first || !owned(c, it)) break;
        b = c;
        acc = 0.0;
      }
    }
  return 0;
}
