// The face boundary laid into the face work tables: every edge curve cut
// into points of the parameter plane, one run per polynomial arc, joined
// by contour bars chained loop by loop into rings; then, once the points
// have grid positions, the gaps between arcs and items closed.
#include <algorithm>
#include <cmath>

#include "kov/kovcurves.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovmaths_curves.h"
#include "ms_facework.h"

using namespace kov::msf;

namespace {

// Cuts the edge curves of a face into points and joins them by bars linked into one ring per loop.
// yszfa2 walks loops, items and arcs and gives each arc its own points, even where two arcs meet,
// so neighbouring bars of a ring can end and start at different vertices. yszfa5 then follows the
// next links around each ring and closes those gaps. Both work on shared tables whose records are
// named by number, with 0 for none. trace_step reports a failed step but returns 0, so a caller of
// yszfa2 has to look at status.
int32_t trace_step(int32_t step, const char* name8) {
  bftier(&step, name8, 8);
  return 0;
}

}  // namespace

int32_t yszfa2(const int32_t* first_loop, const double* surface, const int32_t* type, const double* sag,
               const double* step, int32_t* imin, int32_t* imax, int32_t* jmin, int32_t* jmax, int32_t* status) {
  *status = 0;
  // Scales an arc's stored sample count by the square root of tolerance over sag: a sag four times
  // smaller doubles the points.
  const double f = std::sqrt(kov::shw::tolerance(6) / *sag);
  const int32_t nloops = count(kLoops), nitems = count(kItems);
  auto fail = [&](int32_t code, int32_t s) {
    *status = code;
    return trace_step(s, "YSZFA2  ");
  };
  // gl and gi cap the walks at the number of records there are, so a chain that leads back into
  // itself still ends.
  for (int32_t lp = *first_loop, gl = 0; lp >= 1 && lp <= nloops && gl < nloops; lp = g16(L(lp), loop::NEXT), ++gl) {
    int32_t loop_first = 0, previous_last = 0;
    for (int32_t it = g16(L(lp), loop::FIRST), gi = 0; it >= 1 && it <= nitems && gi < nitems;
         it = g16(I(it), item::NEXT), ++gi) {
      const int32_t edge = g32(I(it), item::ELEMENT), two = 2, three = 3;
      int32_t cadr = 0, clen = 0, radr = 0, rlen = 0;
      if (adres1(&edge, &two, &cadr, &clen) != 0 || adres1(&edge, &three, &radr, &rlen) != 0 || clen < 1 ||
          rlen < 3)
        return fail(27, 1);
      const double* curve = kov::shw::record(cadr);
      const double* range = kov::shw::record(radr);
      const auto* rh = reinterpret_cast<const unsigned char*>(range);
      const int32_t afirst = g16(rh, 0), alast = g16(rh, 2);
      const int32_t narcs = g16(reinterpret_cast<const unsigned char*>(curve), 0);
      if (afirst < 1 || alast < afirst || (narcs > 0 && alast > narcs)) return fail(27, 1);
      // The arcs are walked by their lengths and name patches of the
      // support: a curve that does not hold together on it is refused.
      if (*type == 5 && kov::curves::surface_curve_words(curve, clen, true, kov::curves::field(surface, 1, 1),
                                                          kov::curves::field(surface, 1, 2)) == 0)
        return fail(186, 1);
      const bool forward = g16(I(it), item::SENSE) == 1;
      int32_t item_first = 0, item_last = 0, made_before = 0;
      for (int32_t a = afirst; a <= alast; ++a) {
        int32_t adr = 0;
        adrarc(curve, &a, &adr);
        if (adr < 2 || adr + 1 > clen) return fail(27, 1);
        const double* arc = curve + (adr - 1);
        const auto* ah = reinterpret_cast<const unsigned char*>(arc);
        const int32_t nc = g16(ah, 2), samples = g16(ah, 4);
        if (nc < 1 || adr - 1 + 2 + 2 * nc > clen) return fail(27, 1);
        // The patch bounds are only widened, so the values passed in take part and the caller has
        // to set them first.
        const int32_t pi = g16(ah, 8), pj = g16(ah, 10);
        *imin = std::min(*imin, pi), *imax = std::max(*imax, pi);
        *jmin = std::min(*jmin, pj), *jmax = std::max(*jmax, pj);
        // The range trims only the first and last arcs; an arc between them runs over its full 0
        // to 1.
        const double t0 = a == afirst ? range[1] : 0.0, t1 = a == alast ? range[2] : 1.0;
        int32_t m = 0;
        if (*step > 0.0 && *type == 5)
          m = magees(arc, surface, &t0, &t1, sag, step);
        else
          m = static_cast<int32_t>((t1 - t0) * samples * f);
        // Two points are the least that make a bar, and they keep the divisor m - 1 from being 0.
        m = std::max(m, 2);
        const double dt = (t1 - t0) / (m - 1);
        // Room for the whole arc is made before the loop, which uses the numbers from append
        // without testing them for 0.
        if (capacity(kVerts) < count(kVerts) + m && !grow(kVerts, count(kVerts) + m + 500)) return fail(36, 2);
        if (capacity(kBars) < count(kBars) + m && !grow(kBars, count(kBars) + m + 500)) return fail(36, 3);
        double t = t0;
        int32_t before = 0;
        for (int32_t i = 1; i <= m; ++i) {
          const int32_t v = append(kVerts, 500);
          unsigned char* vr = V(v);
          s16(vr, vert::GI, pi);
          s16(vr, vert::GJ, pj);
          double u = 0.0, w = 0.0;
          cor2d(arc + 2, arc + 2 + nc, &nc, &nc, &t, &u, &w);
          sd(vr, vert::FU, u);
          sd(vr, vert::FV, w);
          // Rounding in the repeated sum could carry t past the end of the arc, so it is held at
          // t1.
          t = std::min(t + dt, t1);
          if (i >= 2) {
            const int32_t b = append(kBars, 500);
            unsigned char* br = B(b);
            s16(br, bar::KIND, 1);
            s16(br, bar::OWNER, it);
            s32(br, bar::V1, forward ? before : v);
            s32(br, bar::V2, forward ? v : before);
            // A forward item adds each bar at the tail, a reversed one puts it in front. Bars made
            // as 1, 2, 3 chain in that order, or as 3, 2, 1 with item_first = 3 and item_last = 1.
            if (forward) {
              if (item_first == 0)
                item_first = b;
              else
                s32(B(made_before), bar::NEXT, b);
              item_last = b;
            } else {
              if (item_last == 0)
                item_last = b;
              else
                s32(br, bar::NEXT, made_before);
              item_first = b;
            }
            made_before = b;
          }
          before = v;
        }
      }
      s32(I(it), item::FBAR, item_first);
      s16(I(it), item::CLOSED, 0);
      if (item_last) s32(B(item_last), bar::NEXT, 0);
      if (previous_last && item_first) s32(B(previous_last), bar::NEXT, item_first);
      if (loop_first == 0) loop_first = item_first;
      if (item_last) previous_last = item_last;
    }
    // The last bar leads back to the first, which makes the ring whose closing yszfa5 looks for.
    if (previous_last && loop_first) s32(B(previous_last), bar::NEXT, loop_first);
  }
  return 0;
}

namespace {

// Whether grid positions A and B along one parameter are neighbours.
bool neighbours(int32_t ia, double fa, int32_t ib, double fb) {
  // The same cell, or the next one entered exactly at its start: cells 4 and 5 are neighbours when
  // the point in 5 has fraction 0.0, but not when it has 0.2.
  return ia == ib || (ia == ib - 1 && fb == 0.0) || (ia == ib + 1 && fa == 0.0);
}

}  // namespace

int32_t yszfa5(const int32_t* first_loop, int32_t* status) {
  *status = 0;
  const int32_t nloops = count(kLoops);
  for (int32_t lp = *first_loop, gl = 0; lp >= 1 && lp <= nloops && gl < nloops; lp = g16(L(lp), loop::NEXT), ++gl) {
    const int32_t it = g16(L(lp), loop::FIRST);
    if (it < 1) continue;
    const int32_t start = g32(I(it), item::FBAR);
    if (start < 1) continue;
    int32_t prev = start;
    int32_t cur = g32(B(prev), bar::NEXT);
    for (int32_t guard = 0; cur >= 1 && guard <= 4 * count(kBars) + 4; ++guard) {
      const int32_t a = g32(B(prev), bar::V2), b = g32(B(cur), bar::V1);
      if (a != b && a >= 1 && b >= 1) {
        const unsigned char* va = V(a);
        const unsigned char* vb = V(b);
        if (neighbours(g16(va, vert::GI), gd(va, vert::FU), g16(vb, vert::GI), gd(vb, vert::FU)) &&
            neighbours(g16(va, vert::GJ), gd(va, vert::FV), g16(vb, vert::GJ), gd(vb, vert::FV))) {
          s32(B(prev), bar::V2, b);
        } else {
          // The points are too far apart to share a vertex, so a linking bar goes in between. It
          // starts as a copy of prev, which gives it the same kind and owner, and then gets its
          // own ends and next link.
          const int32_t n = append(kBars, 500);
          if (n == 0) {
            *status = 36;
            const int32_t diag = 1000 + 36;
            bftier(&diag, "YSZFA5;", 7);
            return 0;
          }
          std::memcpy(B(n), B(prev), 56);
          s32(B(n), bar::V1, a);
          s32(B(n), bar::V2, b);
          s32(B(n), bar::NEXT, cur);
          s32(B(prev), bar::NEXT, n);
        }
      }
      // This test comes after the gap check, so the join from the last bar back to the first is
      // closed too.
      if (cur == start) break;
      prev = cur;
      cur = g32(B(cur), bar::NEXT);
    }
  }
  return 0;
}
