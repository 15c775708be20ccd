// Phase 2 of a face: the grid lines cleaned and cut to what lies inside the
// face, the grid nodes made points, points and bars renumbered into their
// fixed layout, the cell on each side of every bar, positions in space,
// collapsed contour bars removed; then the cell loops and holes.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "facetables.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovlxsystem.h"
#include "kovtessellation.h"
#include "tess_internal.h"

using namespace kov::tess;
using namespace kov::tess::ft;

namespace {

unsigned char* B(int32_t b) { return rec(kBAR, b); }
unsigned char* P(int32_t p) { return rec(kSOM, p); }
int16_t typ(int32_t b) { return get16(B(b), fbar::TYP); }
double gu(int32_t p) { return get16(P(p), som::SIU) + getd(P(p), som::SWU); }
double gv(int32_t p) { return get16(P(p), som::SIV) + getd(P(p), som::SWV); }
// Coordinate along grid line direction d (v on an iso-U line, u on an iso-V line).
double along(int32_t p, int d) { return d == 0 ? gv(p) : gu(p); }
int32_t line_count(const FaceState& st, int d) { return d == 0 ? st.niu : st.niv; }

// Takes the bar after `previous` (0: the line's head) out of a line's chain;
// `next` follows on.
void unlink(unsigned char* line_record, int32_t previous, int32_t next) {
  if (previous)
    put32(B(previous), fbar::BANX, next);
  else
    put32(line_record, fon::FBAR, next);
}

// Rebuilds the bar list of every point from the bars of positive type.
void point_bar_lists(bool clear) {
  // Each bar hangs in two lists, one per end, linked through BAR1 or BAR2; whoever walks a list
  // has to compare SOM1 with the point to pick the link. Bars 3 and 7 at one point give SBAR 7,
  // then 3, then 0. Without `clear` the list heads must already be zero, as ysyfa4 makes them.
  const int32_t np = count(kSOM), nb = count(kBAR);
  if (clear)
    for (int32_t p = 1; p <= np; ++p) put32(P(p), som::SBAR, 0);
  for (int32_t b = 1; b <= nb; ++b) {
    unsigned char* r = B(b);
    if (get16(r, fbar::TYP) <= 0) continue;
    const int32_t s1 = get32(r, fbar::SOM1), s2 = get32(r, fbar::SOM2);
    if (s1 >= 1 && s1 <= np) put32(r, fbar::BAR1, get32(P(s1), som::SBAR)), put32(P(s1), som::SBAR, b);
    if (s2 >= 1 && s2 <= np) put32(r, fbar::BAR2, get32(P(s2), som::SBAR)), put32(P(s2), som::SBAR, b);
  }
}

// Makes the spare table `spare` (index, handle, capacity, count) hold
// `need` records of `words` words, zeroed: grown only when smaller, then to
// exactly the need.
bool spare_room(int32_t* spare, int32_t need, int32_t words) {
  // ysyft1 and ysyft2 depend on the zeroing, also when old room is used again: a zero SIU or TYP
  // is how an unfilled slot is told from a filled one.
  if (spare[1] == 0 || spare[2] < need) {
    if (spare[1]) detes(&spare[1]);
    spare[2] = 0;
    const int32_t kind = 3, n = std::max(1, need) * words;
    int32_t index = 0;
    if (altes(mesher_base(), &kind, &n, &index, &spare[1]) != 0) return false;
    spare[0] = index, spare[2] = std::max(1, need);
  }
  std::memset(mesher_base() + (spare[0] - 1), 0, 8u * static_cast<size_t>(need) * words);
  return true;
}

// Exchanges face table t with the spare descriptor; the face table's count
// becomes `count`.
void exchange(int t, int32_t* spare, int32_t n) {
  int32_t* d = face_state().tables[t];
  const int32_t own[4] = {d[0], d[1], d[2], d[3]};
  d[0] = spare[1], d[1] = spare[0], d[2] = spare[2], d[3] = n;
  spare[0] = own[1], spare[1] = own[0], spare[2] = own[2], spare[3] = 0;
}

}  // namespace

// Needed after bars have been removed: an edge that started at a removed bar moves on to its next
// own bar or becomes a point.
void kov::tess::ft::first_live_bars() {
  const int32_t ncon = count(kCON), nare = count(kARE);
  for (int32_t c = ncon > 0 ? 1 : 0, gc = 0; c >= 1 && c <= ncon && gc < ncon; ++gc) {
    const int32_t first = get16(rec(kCON, c), con::FIRST);
    for (int32_t e = first, ge = 0; e >= 1 && e <= nare && ge < nare; ++ge) {
      if (get16(rec(kARE, e), are::KIND) != 1) live_first_bar(e);
      e = get16(rec(kARE, e), are::NEXT);
      if (e == first) break;
    }
    c = get16(rec(kCON, c), con::NEXT);
  }
}

// Cleans the chains of grid bars in three passes: bars with equal ends go, points touched by a
// contour bar are marked in STRAV, and successive bars are merged across unmarked points. What is
// left is divided where the contour meets the line, the form ysyfa8 walks. The closing call builds
// the point lists that ysyfa8 counts in.
int32_t ysyfa4(int32_t* status) {
  *status = 0;
  FaceState& st = face_state();
  const int32_t np = count(kSOM), nb = count(kBAR);
  for (int32_t p = 1; p <= np; ++p) put32(P(p), som::SBAR, 0), put32(P(p), som::STRAV, 0);
  for (int d = 0; d < 2; ++d)
    for (int32_t l = 1; l <= line_count(st, d); ++l) {
      unsigned char* lr = line(st, d, l);
      int32_t previous = 0;
      for (int32_t b = get32(lr, fon::FBAR), guard = 0; b >= 1 && b <= nb && guard <= nb; ++guard) {
        unsigned char* r = B(b);
        const int32_t next = get32(r, fbar::BANX), s1 = get32(r, fbar::SOM1), s2 = get32(r, fbar::SOM2);
        if (s1 == s2) {
          unlink(lr, previous, next);
          put32(r, fbar::SOM1, -9), put32(r, fbar::SOM2, -9), put16(r, fbar::TYP, 0);
        } else {
          // Bars must run towards higher coordinates along the line; equal coordinates of two
          // different points are let through. A backward bar stops the phase with status 23.
          if (s1 >= 1 && s2 >= 1 && along(s2, d) < along(s1, d)) {
            *status = 23;
            const int32_t code = 1;
            bftier(&code, "YSYFA4;", 7);
            return 0;
          }
          previous = b;
        }
        b = next;
      }
    }
  for (int32_t b = 1; b <= nb; ++b) {
    const int16_t t = typ(b);
    if (t != 1 && t != 8) continue;
    for (int at : {fbar::SOM1, fbar::SOM2}) {
      const int32_t p = get32(B(b), at);
      if (p >= 1 && p <= np) put32(P(p), som::STRAV, 1);
    }
  }
  for (int d = 0; d < 2; ++d)
    for (int32_t l = 1; l <= line_count(st, d); ++l) {
      unsigned char* lr = line(st, d, l);
      int32_t previous = 0;
      for (int32_t b = get32(lr, fon::FBAR), guard = 0; b >= 1 && b <= nb && guard <= nb; ++guard) {
        unsigned char* r = B(b);
        // Swallows the following bars while the joint is unmarked: 4-5, 5-6, 6-7 with a contour
        // only at 7 become 4-7. The bar takes over the end and the successor of the one it
        // absorbs, so the test can be repeated on the same record.
        for (int g2 = 0; g2 <= nb; ++g2) {
          const int32_t s2 = get32(r, fbar::SOM2), next = get32(r, fbar::BANX);
          if (!(s2 >= 1 && s2 <= np && get32(P(s2), som::STRAV) == 0 && next >= 1 && next <= nb)) break;
          unsigned char* n = B(next);
          put32(r, fbar::SOM2, get32(n, fbar::SOM2));
          put32(r, fbar::BANX, get32(n, fbar::BANX));
          put32(n, fbar::SOM1, -7), put32(n, fbar::SOM2, -7), put16(n, fbar::TYP, 0), put32(n, fbar::BANX, 0);
        }
        const int32_t s2 = get32(r, fbar::SOM2), next = get32(r, fbar::BANX);
        if (s2 < 1) {
          if (next < 1) break;
          // A bar without a second end point leaves the chain; the chain
          // goes on from its successor (the head moves to it).
          put16(r, fbar::TYP, 0);
          unlink(lr, previous, next);
        } else {
          previous = b;
        }
        b = next;
      }
    }
  point_bar_lists(false);
  return 0;
}

// Walks each line, starting outside the face, and keeps the bars that lie inside. At a point the
// contour bars are counted by the side of the line they leave on; the parities give one of six
// classes, and class and state together give the next state. A line that does not end outside, or
// meets a combination that does not fit, loses all its bars.
int32_t ysyfa8(int32_t* status) {
  *status = 0;
  FaceState& st = face_state();
  const int32_t np = count(kSOM), nb = count(kBAR);
  // States: 1 inside, 2 outside, 3 and 4 running along the contour, 5 not possible. From outside,
  // a contour arriving from above (class 3) leads to 4; if it then leaves below (class 4) the line
  // has crossed it and is inside, while leaving above brings it back to 2.
  static const int kNext[4][6] = {{1, 2, 3, 4, 1, 2}, {2, 1, 4, 3, 2, 1}, {5, 5, 1, 2, 3, 4}, {5, 5, 2, 1, 4, 3}};
  for (int d = 0; d < 2; ++d)
    for (int32_t l = 1; l <= line_count(st, d); ++l) {
      unsigned char* lr = line(st, d, l);
      const int32_t head = get32(lr, fon::FBAR);
      if (head < 1 || head > nb) continue;
      int state = 2;
      bool rejected = false;
      put32(B(head), fbar::BTRAV, 0);
      int32_t b = head;
      for (int guard = 0; guard <= nb; ++guard) {
        const int32_t p = get32(B(b), fbar::SOM2);
        if (p < 1 || p > np) break;
        int32_t s = get32(P(p), som::SBAR);
        if (s == 0) {
          *status = 23;
          trace_icod(2, "YSYFA8  ", 23 + 2000);
          return 0;
        }
        int above = 0, below = 0, on = 0;
        for (int g2 = 0; s >= 1 && s <= nb && g2 <= 2 * nb; ++g2) {
          const unsigned char* r = B(s);
          const int32_t s1 = get32(r, fbar::SOM1), s2 = get32(r, fbar::SOM2);
          if (s1 != p && s2 != p) {
            *status = 23;
            trace_icod(5, "YSYFA8  ", 23 + 5000);
            return 0;
          }
          const int16_t t = get16(r, fbar::TYP);
          const int32_t q = s1 == p ? s2 : s1;
          if ((t == 1 || t == 8) && q != p && q >= 1 && q <= np) {
            const int32_t ip = d == 0 ? get16(P(p), som::SIU) : get16(P(p), som::SIV);
            const int32_t iq = d == 0 ? get16(P(q), som::SIU) : get16(P(q), som::SIV);
            const double fq = d == 0 ? getd(P(q), som::SWU) : getd(P(q), som::SWV);
            if (iq > ip || (iq == ip && fq != 0.0))
              ++above;
            else if (iq < ip)
              ++below;
            else
              ++on;
          }
          s = s1 == p ? get32(r, fbar::BAR1) : get32(r, fbar::BAR2);
        }
        const int a = above % 2, bb = below % 2, c = on <= 2 ? on : (on % 2 ? 1 : 2);
        // Closed contours bring an even number of bar ends to a point. After an odd sum, inside
        // and outside can no longer be told apart.
        if ((a + bb + c) % 2) {
          rejected = true;
          break;
        }
        int cls = 0;
        if (a == 0 && bb == 0 && c == 0) cls = 1;
        if (a == 1 && bb == 1 && c == 0) cls = 2;
        if (a == 1 && bb == 0 && c == 1) cls = 3;
        if (a == 0 && bb == 1 && c == 1) cls = 4;
        if (a == 0 && bb == 0 && c == 2) cls = 5;
        if (a == 1 && bb == 1 && c == 2) cls = 6;
        if (cls == 0) {
          *status = 23;
          trace_icod(3, "YSYFA8  ", 23 + 3000);
          return 0;
        }
        state = kNext[state - 1][cls - 1];
        if (state == 5) {
          rejected = true;
          break;
        }
        const int32_t next = get32(B(b), fbar::BANX);
        if (next < 1 || next > nb) break;
        put32(B(next), fbar::BTRAV, state == 1 ? 1 : 0);
        b = next;
      }
      if (!rejected && state == 2) {
        int32_t previous = 0;
        for (int32_t x = head, guard = 0; x >= 1 && x <= nb && guard <= nb; ++guard) {
          unsigned char* r = B(x);
          const int32_t next = get32(r, fbar::BANX);
          // Bars along the contour (states 3 and 4) go as well as those outside, since contour
          // bars already run there.
          if (get32(r, fbar::BTRAV) != 1) {
            put16(r, fbar::TYP, 0), put32(r, fbar::BANX, 0);
            unlink(lr, previous, next);
          } else {
            previous = x;
          }
          x = next;
        }
      } else {
        for (int32_t x = head, guard = 0; x >= 1 && x <= nb && guard <= nb; ++guard) {
          put16(B(x), fbar::TYP, 0);
          x = get32(B(x), fbar::BANX);
        }
        put32(lr, fon::FBAR, 0);
      }
    }
  return 0;
}

// Moves the points into a new table whose first niu * niv slots are set aside, empty, for the grid
// nodes. Points that had a bar when ysyfa4 built the lists follow behind. With niu 4, niv 3 and 20
// such points, the first of them becomes 13 and the table has 12 + 10 + 20 = 42 slots. STRAV of
// the old record carries the new number until bar ends and collapsed edges are rewritten; then the
// tables are exchanged.
int32_t ysyft1(int32_t* status) {
  *status = 0;
  FaceState& st = face_state();
  SpareArea& sp = spares();
  const int32_t np = count(kSOM), nb = count(kBAR), nare = count(kARE);
  int32_t n = 0;
  for (int32_t p = 1; p <= np; ++p) {
    put32(P(p), som::STRAV, 0);
    if (get32(P(p), som::SBAR) > 0) put32(P(p), som::STRAV, 4), ++n;
  }
  const int32_t grid = st.niu * st.niv, need = grid + 10 + n;
  if (!spare_room(sp.points, need, som::kWords)) {
    if (sp.points[1]) detes(&sp.points[1]);
    sp.points[2] = 0;
    *status = 36;
    const int32_t code = 1;
    bftier(&code, "YSYFT1 ;", 8);
    return 0;
  }
  unsigned char* to = reinterpret_cast<unsigned char*>(mesher_base() + (sp.points[0] - 1));
  int32_t k = grid;
  for (int32_t p = 1; p <= np; ++p) {
    if (get32(P(p), som::STRAV) != 4) continue;
    ++k;
    unsigned char* r = to + 72u * (k - 1);
    std::memcpy(r, P(p), 72);
    put32(r, som::STRAV, 0);
    put32(P(p), som::STRAV, k);
  }
  for (int32_t b = 1; b <= nb; ++b) {
    unsigned char* r = B(b);
    if (get16(r, fbar::TYP) == 0) continue;
    for (int at : {fbar::SOM1, fbar::SOM2}) {
      const int32_t p = get32(r, at);
      if (p < 1 || p > np) continue;
      const int32_t q = get32(P(p), som::STRAV);
      put32(r, at, q);
      if (q >= 1) put32(to + 72u * (q - 1), som::STRAV, 1);
    }
  }
  for (int32_t e = 1; e <= nare; ++e) {
    unsigned char* er = rec(kARE, e);
    const int32_t p = get32(er, are::FBAR);
    // Only collapsed edges are touched, as FBAR of the others is a bar number; ysyft2 renumbers
    // those.
    if (get16(er, are::KIND) == 1 && p >= 1 && p <= np) put32(er, are::FBAR, get32(P(p), som::STRAV));
  }
  exchange(kSOM, sp.points, need);
  return 0;
}

// Cuts the grid bars at the nodes they pass, then sorts the bars into a fixed layout: unit bars
// along u, unit bars along v, and behind them the contour bars and the end pieces of type 5. The
// number of a unit bar thus follows from its node. ysyft1 must have run, since nodes are written
// straight into the reserved slots.
int32_t ysyft2(const int32_t* /*k*/, const int32_t* /*l*/, const double* /*a*/, const double* /*b*/,
               const double* dtol, int32_t* status) {
  *status = 0;
  FaceState& st = face_state();
  SpareArea& sp = spares();
  const int32_t entry = count(kBAR);
  int32_t m = 0;
  for (int32_t b = 1; b <= entry; ++b) {
    if (typ(b) == 0) continue;
    put32(B(b), fbar::BTRAV, 0);
    ++m;
  }
  const int32_t before = count(kBAR);
  for (int32_t b = 1; b <= entry; ++b) {
    const int16_t t = typ(b);
    if (t != 2 && t != 3) continue;
    const int d = t == 2 ? 0 : 1;
    const int32_t s1 = get32(B(b), fbar::SOM1), s2 = get32(B(b), fbar::SOM2);
    const double x1 = along(s1, d), x2 = along(s2, d);
    const double lo = std::min(x1, x2), hi = std::max(x1, x2);
    // Nodes strictly between the ends: 1.3 to 4.6 gives 2 to 4, and 1.3 to 4.0 gives 2 to 3. A bar
    // with no node inside becomes type 5.
    const int32_t first = static_cast<int32_t>(lo) + 1;
    int32_t last = static_cast<int32_t>(hi);
    if (hi - last == 0.0) --last;
    if (last < first) {
      put16(B(b), fbar::TYP, 5);
      continue;
    }
    const int32_t fixed = get16(B(b), fbar::NAR);
    // Cuts from the far end, so that the old record keeps the near piece with the nodes still to
    // come. For 1.3 to 4.6 the pieces are 4 to 4.6 (type 5), 3 to 4, 2 to 3 and, in the old
    // record, 1.3 to 2 (type 5).
    for (int32_t node = last; node >= first; --node) {
      const int32_t i = d == 0 ? fixed : node, j = d == 0 ? node : fixed;
      // With niu 4, node i = 2, j = 3 has slot 2 * 4 + 2 = 10. The iso-U and the iso-V line
      // through a node reach the same slot and so share one point.
      int32_t p = (j - 1) * st.niu + i;
      unsigned char* r = P(p);
      put16(r, som::COD, 2);
      put16(r, som::SIU, static_cast<int16_t>(i));
      put16(r, som::SIV, static_cast<int16_t>(j));
      putd(r, som::SWU, 0.0), putd(r, som::SWV, 0.0);
      const unsigned char* lu = line(st, 0, i);
      const unsigned char* lv = line(st, 1, j);
      const int32_t pc = get16(lu, fon::PATCH), qc = get16(lv, fon::PATCH);
      const double tu = getd(lu, fon::PARAM), tv = getd(lv, fon::PARAM);
      const int32_t su = std::max(1, *nsu_slot(st, pc + 1) - *nsu_slot(st, pc));
      const int32_t sv = std::max(1, *nsv_slot(st, qc + 1) - *nsv_slot(st, qc));
      const double a0 = *xlu_slot(st, pc, qc), a1 = *xlu_slot(st, pc, qc + 1);
      const double b0 = *xlv_slot(st, pc, qc), b1 = *xlv_slot(st, pc + 1, qc);
      // Length of one grid step at the node, interpolated between two values of the patch: 8 and
      // 12 at tv 0.5 with 5 steps give 10 / 5 = 2. ysyf13 compares such lengths with its distance.
      putd(r, som::SDU, (a0 + tv * (a1 - a0)) / su);
      putd(r, som::SDV, (b0 + tu * (b1 - b0)) / sv);
      const int32_t n_before = count(kBAR), line_no = fixed;
      if (ysyfa6(&p, &d, &line_no, dtol, status), *status != 0) {
        trace_icod(1, "YSYFT2  ", *status + 1000);
        return 0;
      }
      if (count(kBAR) > n_before) {
        const int32_t n = count(kBAR);
        unsigned char* nr = B(n);
        unsigned char* orr = B(b);
        if (node == last) put16(nr, fbar::TYP, 5);
        if (node == first) put16(orr, fbar::TYP, 5);
        // The second end now belongs to the new bar, so its list link and cell move there; the new
        // ends at the node start without either.
        put32(nr, fbar::BAR2, get32(orr, fbar::BAR2));
        put32(nr, fbar::MAI2, get32(orr, fbar::MAI2));
        put32(nr, fbar::BAR1, 0), put32(nr, fbar::MAI1, 0), put32(nr, fbar::BTRAV, 0);
        put32(orr, fbar::BAR2, 0), put32(orr, fbar::MAI2, 0);
      }
    }
  }
  const int32_t appended = count(kBAR) - before, nb = count(kBAR);
  // Counts of unit bars along u and along v: niu 4 and niv 3 give 9 and 8. The size leaves room
  // for all live bars to land behind them.
  const int32_t g3 = (st.niu - 1) * st.niv, g2 = st.niu * (st.niv - 1);
  const int32_t size = m + g3 + g2 + appended;
  if (!spare_room(sp.bars, size, fbar::kWords)) {
    if (sp.bars[1]) detes(&sp.bars[1]);
    sp.bars[2] = 0;
    *status = 36;
    trace_icod(2, "YSYFT2  ", 36 + 2000);
    return 0;
  }
  unsigned char* to = reinterpret_cast<unsigned char*>(mesher_base() + (sp.bars[0] - 1));
  auto NB = [&](int32_t k) { return to + 56u * (k - 1); };
  int32_t behind = g3 + g2;
  for (int32_t b = 1; b <= nb; ++b) {
    const int16_t t = typ(b);
    if (t == 0) continue;
    int32_t k = 0;
    const int32_t s1 = get32(B(b), fbar::SOM1);
    if ((t == 3 || t == 2) && s1 >= 1) {
      const int32_t i = get16(P(s1), som::SIU), j = get16(P(s1), som::SIV);
      // The first end's node gives the place: with niu 4 and niv 3, node (2, 3) is 2 * 3 + 2 = 8
      // for a type 3 bar, and node (2, 1) is 9 + 1 * 2 + 1 = 12 for type 2. A place already taken
      // sends the bar behind.
      k = t == 3 ? (j - 1) * (st.niu - 1) + i : g3 + (i - 1) * (st.niv - 1) + j;
      if (k < 1 || k > g3 + g2 || get16(NB(k), fbar::TYP) != 0) k = ++behind;
    } else {
      k = ++behind;
    }
    if (k > size) break;
    std::memcpy(NB(k), B(b), 56);
    // The old record remembers the new number, through which renum translates the links, so BTRAV
    // must stay untouched until the exchange.
    put32(B(b), fbar::BTRAV, k);
  }
  auto renum = [&](int32_t old) { return old >= 1 && old <= nb ? get32(B(old), fbar::BTRAV) : 0; };
  for (int32_t k = 1; k <= size; ++k) {
    unsigned char* r = NB(k);
    if (get16(r, fbar::TYP) == 0) continue;
    put32(r, fbar::BANX, renum(get32(r, fbar::BANX)));
    put32(r, fbar::BAR1, renum(get32(r, fbar::BAR1)));
    put32(r, fbar::BAR2, renum(get32(r, fbar::BAR2)));
  }
  for (int d = 0; d < 2; ++d)
    for (int32_t l = 1; l <= line_count(st, d); ++l) {
      unsigned char* lr = line(st, d, l);
      put32(lr, fon::FBAR, renum(get32(lr, fon::FBAR)));
    }
  const int32_t nare = count(kARE);
  for (int32_t e = 1; e <= nare; ++e) {
    unsigned char* er = rec(kARE, e);
    if (get16(er, are::KIND) == 0 && get32(er, are::FBAR) != 0) put32(er, are::FBAR, renum(get32(er, are::FBAR)));
  }
  exchange(kBAR, sp.bars, size);
  // The points still carry old bar numbers as list heads, hence the clearing; it comes after the
  // exchange because it works on the face's current table.
  point_bar_lists(true);
  return 0;
}

int32_t ysyft3(const int32_t* orientation) {
  FaceState& st = face_state();
  const int32_t r = *orientation == 1 ? 0 : 1, nb = count(kBAR), np = count(kSOM);
  for (int32_t b = 1; b <= nb; ++b) {
    unsigned char* br = B(b);
    const int16_t t = get16(br, fbar::TYP);
    const int32_t s1 = get32(br, fbar::SOM1), s2 = get32(br, fbar::SOM2);
    if (t == 0 || s1 < 1 || s2 < 1 || s1 > np || s2 > np) continue;
    const double mu = 0.5 * (gu(s1) + gu(s2)), mv = 0.5 * (gv(s1) + gv(s2));
    const int32_t cu = static_cast<int32_t>(mu), cv = static_cast<int32_t>(mv);
    const double fu = mu - cu, fv = mv - cv;
    int32_t u1 = cu, u2 = cu, v1 = cv, v2 = cv;
    if (fv == 0.0) {
      const double du = gu(s2) - gu(s1);
      if (du > 0)
        v1 = cv - r, v2 = cv + r - 1;
      else if (du < 0)
        v1 = cv + r - 1, v2 = cv - r;
    } else if (fu == 0.0) {
      const double dv = gv(s2) - gv(s1);
      if (dv > 0)
        u1 = cu + r - 1, u2 = cu - r;
      else if (dv < 0)
        u1 = cu - r, u2 = cu + r - 1;
    }
    auto cell = [&](int32_t iu, int32_t iv) {
      bool moved = false;
      if (iu < 1) iu = 1, moved = true;
      if (iu > st.niu - 1) iu = st.niu - 1, moved = true;
      if (iv < 1) iv = 1, moved = true;
      if (iv > st.niv - 1) iv = st.niv - 1, moved = true;
      const int32_t c = (iu - 1) * (st.niv - 1) + iv;
      return moved ? -c : c;
    };
    put32(br, fbar::MAI1, cell(u1, v1));
    put32(br, fbar::MAI2, t == 1 ? 0 : cell(u2, v2));
  }
  return 0;
}

// Places the nodes that ysyft2 made points; points placed in phase 1 have INI 1 and are passed
// over. For supports other than type 4 or 5 it does nothing and reports no error.
int32_t ysyf98(const int32_t* /*face*/, const int32_t* support_id, const int32_t* support, const int32_t* type,
               const int32_t* /*k*/, const int32_t* /*l*/, const int32_t* /*unused*/, int32_t* status) {
  *status = 0;
  if (*type != 4 && *type != 5) return 0;
  int32_t step = 0;
  place_points(true, support_id, support, type, status, &step);
  if (step) {
    const int32_t code = 1000 * step + *status;
    bftier(&code, "YSYF98;", 7);
  }
  return 0;
}

namespace {

// The collapsed pairs (a, b) of points, taken in turn: in every other pair
// a point a becomes b. Kept as sets of the pairs' places that hold one
// point (joined sets under a parent, each root holding its point), so that
// a turn joins the set of a into that of b instead of walking every pair:
// the pair's own a keeps its point, in a set of its own.
void relabel_pairs(int32_t* pr, int32_t np) {
  // Chains are resolved so that one lookup suffices later: (1, 2), (2, 3) becomes (1, 3), (2, 3).
  // Pairs that go round, (1, 2), (2, 1), become (1, 2), (2, 2).
  const std::size_t places = 2u * static_cast<std::size_t>(np);
  std::vector<int32_t> values(pr, pr + places);
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
  auto value_index = [&](int32_t v) {
    return static_cast<std::size_t>(std::lower_bound(values.begin(), values.end(), v) - values.begin());
  };
  std::vector<int32_t> parent, point, root(values.size(), -1), set_of(places);
  auto make = [&](int32_t v) {
    parent.push_back(static_cast<int32_t>(parent.size()));
    point.push_back(v);
    root[value_index(v)] = parent.back();
    return parent.back();
  };
  auto find = [&](int32_t x) {
    int32_t r = x;
    while (parent[r] != r) r = parent[r];
    while (parent[x] != r) {
      const int32_t up = parent[x];
      parent[x] = r;
      x = up;
    }
    return r;
  };
  for (std::size_t s = 0; s < places; ++s) {
    const int32_t r = root[value_index(pr[s])];
    set_of[s] = r >= 0 ? r : make(pr[s]);
  }
  for (int32_t k = 0; k < np; ++k) {
    const int32_t ra = find(set_of[2 * static_cast<std::size_t>(k)]);
    const int32_t rb = find(set_of[2 * static_cast<std::size_t>(k) + 1]);
    const int32_t a = point[ra], b = point[rb];
    if (a == b) continue;
    // The order counts: the whole set of a, this place included, goes to b, and only then does the
    // place get a new set with its old point.
    parent[ra] = rb;
    root[value_index(a)] = -1;
    set_of[2 * static_cast<std::size_t>(k)] = make(a);
  }
  for (std::size_t s = 0; s < places; ++s) pr[s] = point[find(set_of[s])];
}

// For each point that is the first point of a pair, the second point of
// the first such pair.
class PairLookup {
 public:
  // Sorting by point and then by pair number puts the first pair of a point in front. The array is
  // kept by address, not copied, so it must outlive the object and be relabelled beforehand.
  PairLookup(const int32_t* pr, int32_t np) {
    for (int32_t k = 0; k < np; ++k) firsts_.push_back({pr[2 * k], k});
    std::sort(firsts_.begin(), firsts_.end());
    pr_ = pr;
  }
  bool find(int32_t v, int32_t* to) const {
    const auto it = std::lower_bound(firsts_.begin(), firsts_.end(), std::pair<int32_t, int32_t>{v, 0});
    if (it == firsts_.end() || it->first != v) return false;
    *to = pr_[2 * it->second + 1];
    return true;
  }

 private:
  std::vector<std::pair<int32_t, int32_t>> firsts_;
  const int32_t* pr_ = nullptr;
};

}  // namespace

// Removes the collapsed contour bars, type 8 or type 1 with equal ends. Their two ends are noted
// as a pair, first points are replaced by second points in the live bars, and the chains skip what
// was removed. `pairs` is a reusable area (handle, index, capacity) with room for one pair per
// bar, the most that can occur.
int32_t ysydel(int32_t* pairs, const double* /*distance*/, int32_t* status) {
  *status = 0;
  const int32_t nb = count(kBAR);
  if (pairs[0] == 0 || pairs[2] < nb) {
    const int32_t kind = 3, n = std::max(1, nb);
    int32_t index = 0;
    if (altes(data, &kind, &n, &index, &pairs[0]) != 0) {
      *status = 36;
      trace_icod(3, "YSYDEL  ", 36 + 3000);
      return 0;
    }
    pairs[1] = index, pairs[2] = n;
  }
  int32_t* pr = reinterpret_cast<int32_t*>(kov::legacy_elem(data, pairs[1]));
  std::memset(pr, 0, 8u * static_cast<size_t>(std::max(1, nb)));
  int32_t np = 0;
  for (int32_t b = 1; b <= nb; ++b) {
    unsigned char* r = B(b);
    if (get16(r, fbar::TYP) == 1 && get32(r, fbar::SOM1) == get32(r, fbar::SOM2)) put16(r, fbar::TYP, 8);
    if (get16(r, fbar::TYP) == 8) {
      pr[2 * np] = get32(r, fbar::SOM1), pr[2 * np + 1] = get32(r, fbar::SOM2);
      ++np;
      put16(r, fbar::TYP, 0);
    }
  }
  relabel_pairs(pr, np);
  // Each live bar's ends: a point that is the first point of a pair
  // becomes the second point of the first such pair.
  const PairLookup first_pair(pr, np);
  for (int32_t b = 1; b <= nb; ++b) {
    unsigned char* r = B(b);
    if (get16(r, fbar::TYP) == 0) continue;
    for (int at : {fbar::SOM1, fbar::SOM2}) {
      int32_t to = 0;
      if (first_pair.find(get32(r, at), &to)) put32(r, at, to);
    }
    // Replacing ends can shrink a grid bar to nothing, and it goes too; type 1 bars are left alone
    // here.
    if (get16(r, fbar::TYP) != 1 && get32(r, fbar::SOM1) == get32(r, fbar::SOM2)) put16(r, fbar::TYP, 0);
  }
  first_live_bars();
  for (int32_t b = 1; b <= nb; ++b) {
    unsigned char* r = B(b);
    if (get16(r, fbar::TYP) == 0) continue;
    int32_t n = get32(r, fbar::BANX);
    // Removed bars keep their links, so the walk can pass through them; with no live bar ahead the
    // link becomes 0.
    for (int guard = 0; n >= 1 && n <= nb && typ(n) == 0 && guard <= nb; ++guard) n = get32(B(n), fbar::BANX);
    put32(r, fbar::BANX, n >= 1 && n <= nb && typ(n) != 0 ? n : 0);
  }
  return 0;
}

// Hands a point to ysyfa6 with the grid line that runs closer to it than the distance, first in u,
// then in v. Fractions become lengths through SDU and SDV: SWU 0.98 with a step of 5 is 0.1 from
// the next line, so a distance of 0.2 picks that line.
int32_t ysyf13(int32_t* point, const double* distance, int32_t* status) {
  *status = 0;
  const double d = *distance;
  for (int dir = 0; dir < 2; ++dir) {
    const unsigned char* r = P(*point);
    const double f = dir == 0 ? getd(r, som::SWU) : getd(r, som::SWV);
    const double len = dir == 0 ? getd(r, som::SDU) : getd(r, som::SDV);
    const int32_t l = dir == 0 ? get16(r, som::SIU) : get16(r, som::SIV);
    int32_t target = 0, step = 0;
    if (f < 0.5 && f * len < d) target = l, step = 1;
    if (f >= 0.5 && (1.0 - f) * len < d) target = l + 1, step = 2;
    if (step == 0) continue;
    if (ysyfa6(point, &dir, &target, distance, status), *status != 0) {
      const int32_t code = step + 2 * dir;
      bftier(&code, "YSYF13;", 7);
      return 0;
    }
  }
  return 0;
}

// The steps build on each other: ysyfa8 reads the point lists of ysyfa4, ysyft2 fills the slots
// set aside by ysyft1, ysyft3 and ysyf98 need the cut bars and the nodes, and ysydel removes bars
// once the numbering stands. A failure skips the rest; the return value is 0 either way, so
// callers must look at status.
int32_t ysyf22(const int32_t* face_no, int32_t* scratch, int32_t* status) {
  *status = 0;
  FaceState& st = face_state();
  const unsigned char* fr = top_record(0, *face_no);
  const int32_t jfon = get32(fr, face::IFJFON), orientation = jfon > 0 ? 1 : -1, sid = std::abs(jfon);
  int32_t support = 0, type = 0, subtype = 0, step = 0;
  const double dtol = working()[2];
  if (giucnz(&sid, &support, status) != 0) {
    *status = 27, step = 1;
  } else {
    lectyp(&support, &type, &subtype);
  }
  if (!step && (ysyfa4(status), *status != 0)) step = 9;
  if (!step && (ysyfa8(status), *status != 0)) step = 17;
  if (!step && (ysyft1(status), *status != 0)) step = 18;
  if (!step && (ysyft2(nullptr, nullptr, nullptr, nullptr, &dtol, status), *status != 0)) step = 19;
  if (!step) ysyft3(&orientation);
  if (!step && (ysyf98(face_no, &sid, &support, &type, nullptr, nullptr, nullptr, status), *status != 0)) step = 15;
  if (!step && (ysydel(scratch, &dtol, status), *status != 0)) step = 26;
  if (!step && (ysyfr1(status), *status != 0)) step = 20;
  if (!step && (ysyfr3(status), *status != 0)) step = 21;
  const int32_t one = 1;
  // The topology edges still name the bars by their phase 1 numbers, so they are written once
  // more.
  if (!step && (ysyf15(face_no, &one, status), *status != 0)) step = 22;
  (void)st;
  if (step) trace_icod(step, "YSYF22  ", *status + 1000 * step);
  return 0;
}
