// The grid bars kept inside the face: the grid-line chains tidied and the
// bar list of every vertex built, then each grid line walked through its
// contour points with a fixed state table that says which of its bars lie
// inside; the contour bar that runs along a grid line past one of its
// points split there.
#include <algorithm>

#include "kovlxsystem.h"
#include "ms_facework.h"

using namespace kov::msf;

namespace {

int32_t trace_step(int32_t step, const char* name8) {
  bftier(&step, name8, 8);
  return 0;
}

// The next bar after bar b in the list of vertex x, and that link's
// offset in b's record.
int link_at(int32_t b, int32_t x) { return g32(B(b), bar::V1) == x ? bar::NB1 : bar::NB2; }

// Classification table T(state, class), states 1 to 9, classes 1 to 10.
constexpr int kTable[10][9] = {
    {1, 2, 5, 5, 5, 5, 5, 5, 5}, {4, 3, 2, 1, 5, 5, 5, 5, 5}, {6, 7, 3, 4, 5, 1, 2, 5, 5}, {2, 1, 5, 5, 5, 5, 5, 5, 5},
    {3, 4, 1, 2, 5, 5, 5, 5, 5}, {7, 6, 4, 3, 5, 2, 1, 5, 5}, {8, 9, 6, 7, 5, 3, 4, 1, 2}, {9, 8, 7, 6, 5, 4, 3, 2, 1},
    {5, 5, 8, 9, 5, 6, 7, 3, 4}, {5, 5, 5, 5, 5, 5, 5, 8, 9}};
// A key's position here is its row in kTable. Keys are formed in yszfa8 as a + 2c + 4 * c_on,
// where a and c are 0 or 1, so different counts cannot share a key.
constexpr int kKeys[10] = {0, 6, 8, 3, 5, 11, 13, 14, 16, 24};

}  // namespace

// Prepares the chains for yszfa8. The order matters: bars without length go first, then vertices
// on contour bars are marked, then grid bars are joined across unmarked vertices, and only then
// are the vertex lists built, since joining changes the bar ends.
int32_t yszfa4() {
  const FaceWork& w = face_work();
  const int32_t nv = count(kVerts), nb = count(kBars);
  for (int32_t k = 1; k <= nv; ++k) {
    s32(V(k), vert::FBAR, 0);
    s32(V(k), vert::MARK, 0);
  }
  for (int f = 0; f < 2; ++f)
    for (int32_t l = 1; l <= (f == 0 ? w.nu : w.nv); ++l) {
      unsigned char* lr = line_rec(f, l);
      int32_t prev = 0;
      for (int32_t b = g32(lr, line::FBAR), guard = 0; b >= 1 && guard <= nb; ++guard) {
        const int32_t next = g32(B(b), bar::NEXT);
        if (g32(B(b), bar::V1) == g32(B(b), bar::V2)) {
          if (prev)
            s32(B(prev), bar::NEXT, next);
          else
            s32(lr, line::FBAR, next);
          // KIND 0 and negative ends take the bar out of use; the list building below skips ends
          // that are not positive.
          s16(B(b), bar::KIND, 0);
          s32(B(b), bar::V1, -9);
          s32(B(b), bar::V2, -9);
        } else {
          prev = b;
        }
        b = next;
      }
    }
  for (int32_t b = 1; b <= nb; ++b) {
    if (g16(B(b), bar::KIND) != 1) continue;
    for (int at : {bar::V1, bar::V2}) {
      const int32_t x = g32(B(b), at);
      if (x > 0) s32(V(x), vert::MARK, 1);
    }
  }
  for (int f = 0; f < 2; ++f)
    for (int32_t l = 1; l <= (f == 0 ? w.nu : w.nv); ++l) {
      unsigned char* lr = line_rec(f, l);
      int32_t b = g32(lr, line::FBAR);
      // The bound is twice the bar count because b stays in place while it absorbs its successors.
      for (int32_t guard = 0; b >= 1 && guard <= 2 * nb; ++guard) {
        const int32_t x = g32(B(b), bar::V2);
        if (x <= 0) {
          s16(B(b), bar::KIND, 0);
          if (b == g32(lr, line::FBAR)) s32(lr, line::FBAR, 0);
          break;
        }
        const int32_t next = g32(B(b), bar::NEXT);
        // For a chain 1-2-3-4 where only vertex 3 is on the contour, bar 1-2 absorbs 2-3 and
        // becomes 1-3, then 3-4 follows. The last bar keeps its end even if unmarked, as it has no
        // next.
        if (g32(V(x), vert::MARK) == 0 && next >= 1) {
          s32(B(b), bar::V2, g32(B(next), bar::V2));
          s32(B(b), bar::NEXT, g32(B(next), bar::NEXT));
          s16(B(next), bar::KIND, 0);
          s32(B(next), bar::V1, -7);
          s32(B(next), bar::V2, -7);
          s32(B(next), bar::NEXT, 0);
        } else {
          b = next;
        }
      }
    }
  for (int32_t b = 1; b <= nb; ++b)
    for (int at : {bar::V1, bar::V2}) {
      const int32_t x = g32(B(b), at);
      if (x <= 0) continue;
      // Each bar is pushed to the front of two lists, linked through NB1 at its V1 and NB2 at its
      // V2. If bars 3 and 7 alone meet at a vertex, FBAR is 7, its link gives 3, and that link
      // ends with 0.
      s32(B(b), at == bar::V1 ? bar::NB1 : bar::NB2, g32(V(x), vert::FBAR));
      s32(V(x), vert::FBAR, b);
    }
  return 0;
}

// Needs the vertex lists from yszfa4. Each line starts outside in state 2; at each chain point the
// contour bars meeting there are counted by side, and the table turns count and state into the
// state of the next grid bar. Bars not found inside are then unlinked.
int32_t yszfa8(int32_t* status) {
  *status = 0;
  const FaceWork& w = face_work();
  auto fail = [&](int32_t step) {
    *status = 23;
    return trace_step(step, "YSZFA8  ");
  };
  for (int f = 0; f < 2; ++f)
    for (int32_t l = 1; l <= (f == 0 ? w.nu : w.nv); ++l) {
      unsigned char* lr = line_rec(f, l);
      int32_t b = g32(lr, line::FBAR);
      if (b < 1) continue;
      const int idx = f == 0 ? vert::GI : vert::GJ, frac = f == 0 ? vert::FU : vert::FV;
      int state = 2;
      s32(B(b), bar::INSIDE, 0);
      int32_t x = g32(B(b), bar::V2);
      for (int32_t guard = 0; x > 0 && guard <= 4 * count(kBars) + 4; ++guard) {
        int32_t c_hi = 0, c_lo = 0, c_on = 0;
        bool again = true;
        // A split changes the list of x while it is being read, so the counting starts afresh
        // after one.
        for (int32_t round = 0; again && round <= count(kBars); ++round) {
          again = false;
          c_hi = c_lo = c_on = 0;
          int32_t k = g32(V(x), vert::FBAR);
          if (k < 1) return fail(2);
          for (int32_t g2 = 0; k >= 1 && g2 <= count(kBars); ++g2) {
            const int32_t v1 = g32(B(k), bar::V1), v2 = g32(B(k), bar::V2);
            if (v1 != x && v2 != x) return fail(5);
            const int32_t next = g32(B(k), link_at(k, x));
            const int32_t other = v1 == x ? v2 : v1;
            if (g16(B(k), bar::KIND) == 1 && other != x && other > 0) {
              const unsigned char* wr = V(other);
              const int32_t across = g16(wr, idx);
              const bool on = across == l && gd(wr, frac) == 0.0;
              if (across > l || (across == l && !on))
                ++c_hi;
              else if (across < l)
                ++c_lo;
              else
                ++c_on;
              const int32_t after = g32(B(b), bar::NEXT);
              // The contour bar runs along the line beyond the next chain point. It is cut at the
              // end of the next grid bar, so that on the recount it matches that bar.
              if (on && other != g32(B(b), bar::V1) && !(after >= 1 && other == g32(B(after), bar::V2))) {
                if (after < 1) return fail(6);
                if (yszf11(&k, &after, status), *status != 0) return fail(6);
                again = true;
                break;
              }
            }
            k = next;
          }
        }
        // Two contour bars leaving to the same side cancel out: the contour touches the line there
        // without crossing it.
        const int a = c_hi % 2, c = c_lo % 2;
        // A closed contour brings an even number of bar ends to a point; an odd sum is an error.
        if ((c_on + a + c) % 2 != 0) return fail(4);
        const int key = a + 2 * c + 4 * c_on;
        const int* hit = std::find(kKeys, kKeys + 10, key);
        if (hit == kKeys + 10) return fail(3);
        // One bar on each side gives key 3, found at index 3, whose row turns state 2 into 1: the
        // line enters the face. The same key at the next crossing turns 1 back into 2. State 5
        // marks an impossible combination.
        state = kTable[hit - kKeys][state - 1];
        if (state == 5) return fail(4);
        b = g32(B(b), bar::NEXT);
        if (b < 1) break;
        // Only state 1 counts as inside, so grid bars in the states used along a contour are
        // dropped too.
        s32(B(b), bar::INSIDE, state == 1 ? 1 : 0);
        x = g32(B(b), bar::V2);
      }
      // A line must leave the face again before its chain ends.
      if (state != 2) return fail(1);
      int32_t last = 0;
      for (int32_t k = g32(lr, line::FBAR), guard = 0; k >= 1 && guard <= count(kBars); ++guard) {
        const int32_t next = g32(B(k), bar::NEXT);
        if (g32(B(k), bar::INSIDE) == 1) {
          if (last)
            s32(B(last), bar::NEXT, k);
          else
            s32(lr, line::FBAR, k);
          last = k;
        } else {
          // The dropped bar stays in the vertex lists, so readers of those lists must test KIND.
          s16(B(k), bar::KIND, 0);
          s32(B(k), bar::NEXT, 0);
        }
        k = next;
      }
      if (last)
        s32(B(last), bar::NEXT, 0);
      else
        s32(lr, line::FBAR, 0);
    }
  return 0;
}

// Splits contour bar c at m, the far end of grid bar g, whose start v must be an end of c. c keeps
// the part between v and m, the new bar n takes the part between m and o, and the contour
// direction is preserved. A refusal at step 1 or 2 comes before any change to c.
int32_t yszf11(const int32_t* contour_bar, const int32_t* grid_bar, int32_t* status) {
  *status = 0;
  auto fail = [&](int32_t code, int32_t step) {
    *status = code;
    return trace_step(step, "YSZF11  ");
  };
  const int32_t c = *contour_bar, g = *grid_bar;
  if (g < 1 || g16(B(g), bar::KIND) <= 0 || g32(B(g), bar::V1) <= 0 || g32(B(g), bar::V2) <= 0) return fail(23, 1);
  const int32_t v = g32(B(g), bar::V1), m = g32(B(g), bar::V2);
  const int32_t c1 = g32(B(c), bar::V1), c2 = g32(B(c), bar::V2);
  if (v != c1 && v != c2) return fail(23, 1);
  const bool from_v = c1 == v;
  const int32_t o = from_v ? c2 : c1;
  const int32_t n = append(kBars, 200);
  if (n == 0) return fail(36, 2);
  s16(B(n), bar::KIND, g16(B(c), bar::KIND));
  s16(B(n), bar::OWNER, g16(B(c), bar::OWNER));
  s32(B(n), bar::CELL1, g32(B(c), bar::CELL1));
  // Read before c's links are overwritten; it becomes n's link at o.
  const int32_t c_at_o = g32(B(c), from_v ? bar::NB2 : bar::NB1);
  const int32_t m_first = g32(V(m), vert::FBAR);
  if (from_v) {
    s32(B(c), bar::V2, m);
    s32(B(n), bar::V1, m);
    s32(B(n), bar::V2, o);
    s32(B(n), bar::NEXT, g32(B(c), bar::NEXT));
    s32(B(c), bar::NEXT, n);
    s32(B(c), bar::NB2, n);
    s32(B(n), bar::NB1, m_first);
    s32(B(n), bar::NB2, c_at_o);
  } else {
    s32(B(c), bar::V1, m);
    s32(B(n), bar::V1, o);
    s32(B(n), bar::V2, m);
    const int32_t nb = count(kBars);
    // Here c runs from o to v, so n comes before it: whatever led to c must now lead to n, and n
    // to c.
    for (int32_t k = 1; k <= nb; ++k)
      if (k != n && g16(B(k), bar::KIND) == 1 && g32(B(k), bar::NEXT) == c) s32(B(k), bar::NEXT, n);
    s32(B(n), bar::NEXT, c);
    s32(B(c), bar::NB1, n);
    s32(B(n), bar::NB1, c_at_o);
    s32(B(n), bar::NB2, m_first);
  }
  // The list of m now reads c, n, then its former bars.
  s32(V(m), vert::FBAR, c);
  // At O the new bar takes the contour bar's place.
  if (g32(V(o), vert::FBAR) == c) {
    s32(V(o), vert::FBAR, n);
    return 0;
  }
  // Finds the link that names c and puts n there: a list 9, c, 4 becomes 9, n, 4, the rest hanging
  // on through c_at_o.
  for (int32_t k = g32(V(o), vert::FBAR), guard = 0; k >= 1 && guard <= count(kBars); ++guard) {
    const int32_t k1 = g32(B(k), bar::V1), k2 = g32(B(k), bar::V2);
    if (k1 != o && k2 != o) return fail(23, 3);
    const int at = k1 == o ? bar::NB1 : bar::NB2;
    if (g32(B(k), at) == c) {
      s32(B(k), at, n);
      return 0;
    }
    k = g32(B(k), at);
  }
  return fail(23, 3);
}
