// The face contour table of the assembled mesh: the border of every face cut
// into runs along one edge and one neighbouring face.
#include <cstdint>
#include <cstring>

#include "kovtessellation.h"
#include "tess_internal.h"

using namespace kov::tess;

namespace {

// Builds the run records from the bars of the assembled mesh and links the bars of each face
// border in walking order. ysym50 clears the bars' work fields, then goes through faces, facets
// and bars; from each border bar not yet in a run it follows the border, with ysym51 giving the
// next bar and start_run opening a record whenever the edge or neighbour changes. A last pass
// joins runs that were split only because the walk began in their middle. ICTRA2 holds a bar's run
// number, ICAVAN and ICAPRE the bars before and after it, so ysym50's clearing must come first.
unsigned char* C(int32_t b) { return to2_record(0, b); }
unsigned char* Q(int32_t q) { return to2_record(1, q); }
unsigned char* R(int32_t r) { return to2_record(2, r); }
unsigned char* F(int32_t f) { return top_record(0, f); }
int32_t nbars() { return topo().to2[0][0] ? topo().to2[0][3] : 0; }
int32_t nfacets() { return topo().to2[1][0] ? topo().to2[1][3] : 0; }
int32_t nfaces() { return topo().top[0][1] ? topo().top[0][3] : 0; }
int32_t bw(int32_t b, int at) { return get32(C(b), at); }

// Gives 0 both for a bar without a mate and for a mate number outside the table.
int32_t twin_face(int32_t b) {
  const int32_t t = bw(b, bar::ICJUME);
  return t >= 1 && t <= nbars() ? bw(t, bar::ICFACE) : 0;
}
// A bar is inside its face when its mate belongs to the same face; with no mate, or one in another
// face, it lies on the border.
bool border(int32_t b) {
  const int32_t t = bw(b, bar::ICJUME);
  return t == 0 || twin_face(b) != bw(b, bar::ICFACE);
}
// Whether border bar b continues the run of record r: the same edge and the
// same neighbour along the same edge.
bool continues(int32_t b, int32_t r) {
  const unsigned char* rr = R(r);
  // Edge numbers are stored negated in ICTYPE: a bar with -12 matches a run whose IRARE1 is 12.
  if (-bw(b, bar::ICTYPE) != get32(rr, contour::IRARE1)) return false;
  const int32_t t = bw(b, bar::ICJUME);
  if (t == 0) return get32(rr, contour::IRFAC2) == 0 && get32(rr, contour::IRARE2) == 0;
  return twin_face(b) == get32(rr, contour::IRFAC2) && -bw(t, bar::ICTYPE) == get32(rr, contour::IRARE2);
}
// A new face contour record r starting at bar b; 0 when the table cannot grow.
int32_t start_run(int32_t b) {
  int32_t* d = topo().to2[2];
  // Asks for the one record needed plus 50 spare, so a full table of 100 requests 151. The record
  // pointer is taken after this call and therefore holds even if the table moves.
  if ((d[0] == 0 || d[3] >= d[2]) && !to2_room(2, d[3] + 51)) return 0;
  const int32_t r = ++d[3];
  unsigned char* rr = R(r);
  std::memset(rr, 0, 8u * contour::kWords);
  const int32_t t = bw(b, bar::ICJUME);
  put32(rr, contour::IRFRST, b);
  put32(rr, contour::IRFAC1, bw(b, bar::ICFACE));
  put32(rr, contour::IRARE1, -bw(b, bar::ICTYPE));
  put32(rr, contour::IRFAC2, t ? twin_face(b) : 0);
  put32(rr, contour::IRARE2, t ? -bw(t, bar::ICTYPE) : 0);
  put32(rr, contour::IRTRAV, r - 1);
  // The link to the following record is written before that record exists. ysym50 must clear it on
  // the last one once all runs are made.
  put32(rr, contour::IRSUIV, r + 1);
  put32(C(b), bar::ICTRA2, r);
  return r;
}

}  // namespace

// Steps from bar to bar with ysym20 until it meets a border bar of the same face, then requires
// that bar to start where bar_no ends. On failure next is left unwritten, status is 27 and the
// return value 1; a wrong start point traces 3027, that is 27 + 1000 * 3.
int32_t ysym51(const int32_t* bar_no, int32_t* next, int32_t* point, int32_t* status) {
  *status = 0;
  const int32_t nb = nbars(), b = *bar_no;
  int32_t step = 0;
  if (b < 1 || b > nb) {
    *status = 27;
    step = 2;
  } else {
    const int32_t f = bw(b, bar::ICFACE);
    *point = bw(b, bar::ICSOM2);
    int32_t k = b, e = 1, st = 0, guard = 0;
    for (;; ++guard) {
      int32_t n = 0, p = 0;
      if (guard > 2 * nb + 2 || ysym20(&e, &k, &n, &p, &st) != 0) {
        *status = 27;
        step = 2;
        break;
      }
      k = n;
      if (bw(k, bar::ICFACE) == f && border(k)) break;
    }
    if (!step && bw(k, bar::ICSOM1) != *point) {
      *status = 27;
      step = 3;
    }
    if (!step) *next = k;
  }
  if (step) {
    trace_icod(step, "YSYM51  ", *status + 1000 * step);
    return 1;
  }
  return 0;
}

// Returns 0 even on failure, so callers must read status: 36 when the table cannot grow, 27 when a
// border cannot be followed.
int32_t ysym50(int32_t* status) {
  *status = 0;
  const int32_t nb = nbars(), nq = nfacets(), nf = nfaces();
  for (int32_t b = 1; b <= nb; ++b) {
    put32(C(b), bar::ICTRA2, 0);
    put32(C(b), bar::ICAVAN, 0);
    put32(C(b), bar::ICAPRE, 0);
  }
  if (topo().to2[2][0]) topo().to2[2][3] = 0;
  int32_t step = 0;
  auto grow_failed = [&]() {
    *status = 36;
    step = 1;
  };
  // Follows the border of a face from b, cutting it into runs; false when a
  // step along the border failed (status set).
  auto follow = [&](int32_t b) {
    int32_t r = start_run(b);
    if (r == 0) return grow_failed(), false;
    for (int32_t cur = b, guard = 0;; ++guard) {
      int32_t next = 0, point = 0;
      if (guard > nb || ysym51(&cur, &next, &point, status) != 0) {
        // Running over the step limit leaves status at 0, as ysym51 itself succeeded; the failure
        // code is set here.
        if (*status == 0) *status = 27;
        // The run being built is dropped.
        for (int32_t k = b; k >= 1 && k <= nb && bw(k, bar::ICTRA2) == r;) {
          put32(C(k), bar::ICTRA2, 0);
          k = bw(k, bar::ICAPRE);
        }
        if (topo().to2[2][3] == r) --topo().to2[2][3];
        return false;
      }
      put32(C(cur), bar::ICTRA2, r);
      put32(C(cur), bar::ICAPRE, next);
      put32(C(next), bar::ICAVAN, cur);
      // The border ends on returning to b or on reaching a bar owned by another run. This is
      // tested before the run change below, which would otherwise open a second run on a bar
      // already taken.
      if (next == b || (bw(next, bar::ICTRA2) != 0 && bw(next, bar::ICTRA2) != r)) {
        put32(R(r), contour::IRLAST, cur);
        // Clearing ICAVAN marks b as the head of a closed border, while ICAPRE of the last bar
        // still leads to b. The join pass relies on that forward link.
        if (next == b) put32(C(b), bar::ICAVAN, 0);
        return true;
      }
      if (!continues(next, r)) {
        put32(R(r), contour::IRLAST, cur);
        r = start_run(next);
        if (r == 0) return grow_failed(), false;
      }
      cur = next;
    }
  };
  for (int32_t f = nf >= 1 ? 1 : 0, gf = 0; f >= 1 && f <= nf && gf < nf && !step; ++gf) {
    // Read before the face is processed, so the walk does not depend on what ysyges leaves in the
    // record.
    const int32_t after = get32(F(f), face::IFSUIV);
    if (get32(F(f), face::IFMAIL) >= 0) {
      bool dropped = false;
      const int32_t q0 = get32(F(f), face::IFCTO2);
      for (int32_t q = q0, gq = 0; q >= 1 && q <= nq && gq < nq && !step && !dropped; ++gq) {
        if (get16(Q(q), facet::IQTYPE) != 0) {
          // The inner chain starts with facet q itself and goes on through IQQSUI; the outer one
          // goes through IQFSUI.
          for (int32_t c = q, gc = 0; c >= 1 && c <= nq && gc < nq && !step && !dropped; ++gc) {
            const int32_t b0 = get32(Q(c), facet::IQABAR);
            for (int32_t b = b0, gb = 0; b >= 1 && b <= nb && gb < nb && !step && !dropped; ++gb) {
              if (border(b) && bw(b, bar::ICTRA2) == 0 && !follow(b)) {
                // A table that cannot grow stops everything. Any other failure stops only without
                // face_error_tol; with it, ysyges is called for the face, status is cleared and
                // the rest of that face is skipped.
                if (*status == 36 || !flags().face_error_tol) {
                  if (!step) step = 1;
                } else {
                  const int32_t two = 2, none = 0;
                  int32_t st = 0;
                  ysyges(&two, &none, &f, &none, nullptr, &st);
                  *status = 0;
                  dropped = true;
                }
              }
              b = bw(b, bar::ICSUIV);
              if (b == b0) break;
            }
            c = get32(Q(c), facet::IQQSUI);
            if (c <= 0) break;
          }
        }
        q = get32(Q(q), facet::IQFSUI);
        if (q <= 0 || q == q0) break;
      }
    }
    f = after;
  }
  const int32_t nr = topo().to2[2][0] ? topo().to2[2][3] : 0;
  // start_run left the last record pointing one past the end, for example record 7 at 8.
  if (nr > 0) put32(R(nr), contour::IRSUIV, 0);
  // A run that a face border entered in its middle is joined with the run
  // that closes that border.
  auto live_face = [&](int32_t g) { return g == 0 || (g >= 1 && g <= nf && get32(F(g), face::IFMAIL) >= 0); };
  for (int32_t r = nr >= 1 ? 1 : 0, guard = 0; !step && r >= 1 && r <= nr && guard <= nr; ++guard) {
    unsigned char* rr = R(r);
    const int32_t first = get32(rr, contour::IRFRST), last = get32(rr, contour::IRLAST);
    // A run whose end point is its own start point is already a whole ring and needs no join.
    if (first != 0 && live_face(get32(rr, contour::IRFAC1)) && live_face(get32(rr, contour::IRFAC2)) &&
        bw(first, bar::ICSOM1) != bw(last, bar::ICSOM2)) {
      const int32_t b = bw(last, bar::ICAPRE);
      const int32_t o = b >= 1 && b <= nb ? bw(b, bar::ICTRA2) : 0;
      if (o < 1 || o > nr || get32(R(o), contour::IRFRST) != b) {
        *status = 27;
        step = 2;
        break;
      }
      // If edge 5 was entered in its middle, its border may give runs 1 (edge 5), 2 (edge 6) and 3
      // (edge 5 again). Run 3 leads into the first bar of run 1, so it takes over run 1's bars and
      // last bar.
      if (o != r && continues(b, r)) {
        const int32_t olast = get32(R(o), contour::IRLAST);
        for (int32_t k = b, gk = 0; k >= 1 && k <= nb && gk < nb; ++gk) {
          put32(C(k), bar::ICTRA2, r);
          if (k == olast) break;
          k = bw(k, bar::ICAPRE);
        }
        // Both links must be read before the record is zeroed. The count is not lowered, so a
        // joined record stays in the table as zeros and is reached only by number, not through the
        // links.
        const int32_t before = get32(R(o), contour::IRTRAV), after = get32(R(o), contour::IRSUIV);
        if (before >= 1 && before <= nr) put32(R(before), contour::IRSUIV, after);
        if (after >= 1 && after <= nr) put32(R(after), contour::IRTRAV, before);
        put32(rr, contour::IRLAST, olast);
        std::memset(R(o), 0, 8u * contour::kWords);
      }
    }
    // Read after the join: had the absorbed run been the next one, an earlier reading would lead
    // to the zeroed record.
    r = get32(rr, contour::IRSUIV);
  }
  if (step) trace_icod(step, "YSYM50  ", *status + 1000 * step);
  return 0;
}
