// Phase 1 of a face: the contour tables from the face's edge ring, the
// contour points, the grid, the joins and grid crossings; then the contour
// cells and point codes, each edge's bars in its topology edge, and every
// grid-crossing point's position in space. The point and bar tables end at
// exactly their size; the large ones go back to the spares.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "facetables.h"
#include "kov/kovcurves.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"
#include "kovtessellation.h"
#include "tess_internal.h"

using namespace kov::tess;
using namespace kov::tess::ft;

namespace {

double* record_words(int32_t address) { return kov::shw::record(address); }
int16_t h16(const double* w, int k) { return kov::load<int16_t>(w, 2 * k); }

int32_t nedges() { return topo().top[1][1] ? topo().top[1][3] : 0; }

// Copies table t of the current face into a table of exactly its count and
// keeps the large one as the spare (descriptor order index, handle, capacity,
// count). False when the new table is refused.
bool compact(int t, int32_t* spare) {
  // The old spare is released first, but the face's descriptor changes only after the copy, so on
  // a refusal the face still has its large table with all records.
  FaceState& st = face_state();
  if (spare[1]) detes(&spare[1]);
  int32_t* d = st.tables[t];
  const int32_t n = d[0] ? d[3] : 0;
  const int32_t kind = 3, words = std::max(1, n) * kTableWords[t];
  int32_t handle = 0, index = 0;
  if (altes(mesher_base(), &kind, &words, &index, &handle) != 0) return false;
  if (n > 0) std::memcpy(mesher_base() + (index - 1), mesher_base() + (d[1] - 1), 8u * n * kTableWords[t]);
  // Spares hold index before handle and face tables handle before index, so the first two words
  // cross over.
  spare[0] = d[1], spare[1] = d[0], spare[2] = d[2], spare[3] = 0;
  d[0] = handle, d[1] = index, d[2] = std::max(1, n), d[3] = n;
  return true;
}

}  // namespace

namespace kov::tess::ft {

// Gives a position to each point whose INI is not yet 1; a point whose line numbers lie off the
// grid is passed over without an error. A patchwork (type 5) is evaluated from its own record,
// other supports one point at a time through ypreva. On failure status and step are set, and
// points not yet reached stay unmarked.
void place_points(bool only_grid, const int32_t* support_id, const int32_t* support, const int32_t* type,
                  int32_t* status, int32_t* step) {
  FaceState& st = face_state();
  double* patches = nullptr;
  if (*type == 5) {
    int32_t address = 0, length = 0;
    const int32_t kind = 2;
    if (adres1(support, &kind, &address, &length) != 0) {
      *status = 202, *step = only_grid ? 2 : 4;
      return;
    }
    patches = record_words(address);
  }
  // Limits of the face counted from its first and last patch numbers: umin 2.25 with iumin 2 gives
  // 0.25. Only supports other than a patchwork use them.
  const double a = st.umin - st.iumin, b = st.umax - st.iumax, c = st.vmin - st.ivmin, d = st.vmax - st.ivmax;
  const int32_t np = count(kSOM);
  // The points of a patchwork are evaluated after the walk, the points of
  // each patch together (the evaluation takes several at a time); a
  // point's place does not depend on the others'.
  struct Pending {
    int32_t point, adr;
    double u, v;
  };
  // Static so that the memory is kept from one call to the next; hence the clear, and hence the
  // function must not run twice at once.
  static std::vector<Pending> pending;
  pending.clear();
  for (int32_t p = 1; p <= np; ++p) {
    unsigned char* r = rec(kSOM, p);
    // With only_grid, a zero SIU marks a grid slot that no line has reached: ysyft1 hands out the
    // slots zeroed and ysyft2 fills those where it cuts a bar.
    if (get16(r, som::INI) == 1 || (only_grid && get16(r, som::SIU) == 0)) continue;
    const int32_t lu = get16(r, som::SIU), lv = get16(r, som::SIV);
    if (lu < 1 || lu > st.niu || lv < 1 || lv > st.niv) continue;
    const unsigned char* Lu = line(st, 0, lu);
    const unsigned char* Lv = line(st, 1, lv);
    const int32_t col = get16(Lu, fon::PATCH), row = get16(Lv, fon::PATCH);
    // Grid steps within this patch, from the line numbers at which it and the next one start. The
    // minimum of 1 keeps the divisions below defined.
    const int32_t su = std::max(1, *nsu_slot(st, col + 1) - *nsu_slot(st, col));
    const int32_t sv = std::max(1, *nsv_slot(st, row + 1) - *nsv_slot(st, row));
    double x[3] = {0, 0, 0};
    if (*type == 5) {
      // SWU counts in grid steps and PARAM in patch parameters, so SWU is divided first: su 4,
      // PARAM 0.25 and SWU 0.5 give 0.125 + 0.25 = 0.375.
      const double u = getd(r, som::SWU) / su + getd(Lu, fon::PARAM);
      const double v = getd(r, som::SWV) / sv + getd(Lv, fon::PARAM);
      int32_t adr = 0;
      adrcar(patches, &col, &row, &adr);
      pending.push_back({p, adr, u, v});
      continue;
    } else {
      const double f = (lu + getd(r, som::SWU) - *nsu_slot(st, col)) / su;
      const double g = (lv + getd(r, som::SWV) - *nsv_slot(st, row)) / sv;
      const double uv[2] = {a + (b - a) * f, c + (d - c) * g};
      const int32_t loc[2] = {1, 1}, one = 1;
      if (ypreva(support_id, loc, &one, uv, &one, x, status) != 0) {
        if (*status == 0) *status = 27;
        *step = 5;
        return;
      }
    }
    for (int k = 0; k < 3; ++k) putd(r, som::XYZ + 8 * k, x[k]);
    put16(r, som::INI, 1);
  }
  std::stable_sort(pending.begin(), pending.end(), [](const Pending& x, const Pending& y) { return x.adr < y.adr; });
  static std::vector<double> us, vs, xyz;
  for (std::size_t at = 0; at < pending.size();) {
    std::size_t end = at + 1;
    while (end < pending.size() && pending[end].adr == pending[at].adr) ++end;
    const int32_t n = static_cast<int32_t>(end - at);
    us.resize(n), vs.resize(n), xyz.resize(3 * static_cast<std::size_t>(n));
    for (int32_t k = 0; k < n; ++k) us[k] = pending[at + k].u, vs[k] = pending[at + k].v;
    coltpt(patches + (pending[at].adr - 1), us.data(), vs.data(), &n, &n, xyz.data());
    for (int32_t k = 0; k < n; ++k) {
      unsigned char* r = rec(kSOM, pending[at + k].point);
      // The results are stored by coordinate, all x, then y, then z: with n = 3 the y of the
      // second point is element 1 * 3 + 1 = 4.
      for (int e = 0; e < 3; ++e) putd(r, som::XYZ + 8 * e, xyz[static_cast<std::size_t>(e) * n + k]);
      put16(r, som::INI, 1);
    }
    at = end;
  }
}

// Makes the edge's FBAR name a bar that is still there. A removed first bar is followed along BANX
// to the first remaining one, accepted only if NAR says it is this edge's, as the chain runs on
// into the next edge. With none left the edge becomes KIND 1, whose FBAR holds a point number
// instead of a bar number, and the result is false. An FBAR outside the table is left alone and
// counts as live.
bool live_first_bar(int32_t e) {
  unsigned char* er = rec(kARE, e);
  const int32_t nb = count(kBAR);
  const int32_t b = get32(er, are::FBAR);
  if (b < 1 || b > nb || get16(rec(kBAR, b), fbar::TYP) != 0) return true;
  int32_t n = get32(rec(kBAR, b), fbar::BANX);
  for (int guard = 0; n >= 1 && n <= nb && get16(rec(kBAR, n), fbar::TYP) == 0 && guard <= nb; ++guard)
    n = get32(rec(kBAR, n), fbar::BANX);
  if (n >= 1 && n <= nb && get16(rec(kBAR, n), fbar::TYP) != 0 && get16(rec(kBAR, n), fbar::NAR) == e) {
    put32(er, are::FBAR, n);
    return true;
  }
  put16(er, are::KIND, 1);
  put32(er, are::FBAR, get32(rec(kBAR, b), fbar::SOM1));
  return false;
}

}  // namespace kov::tess::ft

// Works in two passes: first each contour bar (type 1 or 8) gets the cell on the face's side of
// it, then the contours are walked, because a point's code compares the cells of the bars before
// and after it. On the way removed bars drop out of the chain and the last bar is linked back to
// the first.
int32_t ysyf14(const int32_t* orientation, int32_t* status) {
  *status = 0;
  FaceState& st = face_state();
  const int32_t s = *orientation != 1 ? 1 : 0;
  const int32_t nb = count(kBAR);
  auto gu = [](const unsigned char* p) { return get16(p, som::SIU) + getd(p, som::SWU); };
  auto gv = [](const unsigned char* p) { return get16(p, som::SIV) + getd(p, som::SWV); };
  for (int32_t b = 1; b <= nb; ++b) {
    unsigned char* r = rec(kBAR, b);
    const int16_t typ = get16(r, fbar::TYP);
    if (typ != 1 && typ != 8) continue;
    const unsigned char* a = rec(kSOM, get32(r, fbar::SOM1));
    const unsigned char* e = rec(kSOM, get32(r, fbar::SOM2));
    const double ua = gu(a), ub = gu(e), va = gv(a), vb = gv(e);
    const double mu = 0.5 * (ua + ub), mv = 0.5 * (va + vb);
    int32_t col = static_cast<int32_t>(mu), row = static_cast<int32_t>(mv);
    if (mv == std::floor(mv)) {
      const int32_t L = static_cast<int32_t>(mv);
      row = ua < ub ? L - s : L + s - 1;
    } else if (mu == std::floor(mu)) {
      const int32_t L = static_cast<int32_t>(mu);
      col = va < vb ? L + s - 1 : L - s;
    }
    bool clamped = false;
    if (col < 1) col = 1, clamped = true;
    if (col > st.niu - 1) col = st.niu - 1, clamped = true;
    if (row < 1) row = 1, clamped = true;
    if (row > st.niv - 1) row = st.niv - 1, clamped = true;
    // Cells are numbered from 1 with v running fastest: with niv = 4, column 2 and row 3 give 1 *
    // 3 + 3 = 6. If the cell had to be pulled back onto the grid, the number is stored negative,
    // here -6.
    const int32_t cell = (col - 1) * (st.niv - 1) + row;
    put32(r, fbar::MAI1, clamped ? -cell : cell);
    put32(r, fbar::MAI2, 0);
  }
  const int32_t ncon = count(kCON), nare = count(kARE);
  // The counters gc, ge and guard bound the walks by the table sizes, so a wrong link ends a loop
  // instead of keeping it running.
  for (int32_t c = 1, gc = 0; c >= 1 && c <= ncon && gc < ncon; ++gc) {
    int32_t contour_first = 0, last_bar = 0;
    bool closed = false;
    for (int32_t e = get16(rec(kCON, c), con::FIRST), ge = 0; e >= 1 && e <= nare && ge < nare && !closed; ++ge) {
      unsigned char* er = rec(kARE, e);
      if (get32(er, are::TEDGE) == 0) {
        *status = 27;
        trace_icod(1, "YSYF14  ", 27 + 1000);
        return 0;
      }
      const int32_t next_e = get16(er, are::NEXT);
      if (get16(er, are::KIND) == 1) {
        e = next_e;
        continue;
      }
      if (!live_first_bar(e)) {
        e = next_e;
        continue;
      }
      int32_t b = get32(er, are::FBAR);
      for (int guard = 0; b >= 1 && b <= nb && guard <= nb; ++guard) {
        unsigned char* r = rec(kBAR, b);
        // The chain leads on into the next edge, so a bar with another NAR ends this edge, unless
        // it is the contour's first bar, which ends the contour.
        if (get16(r, fbar::NAR) != e && b != contour_first) break;
        if (b == contour_first) {
          closed = true;
          break;
        }
        unsigned char* p = rec(kSOM, get32(r, fbar::SOM1));
        if (contour_first == 0) {
          contour_first = b;
          // The bar before the contour's first one is not known yet, so this point gets code 4 in
          // place of the comparison.
          put16(p, som::COD, 4);
        } else {
          // Code 1 when the contour stays in one cell here, 2 when it passes into another. Signs
          // count: 6 and -6 differ.
          put16(p, som::COD, get32(r, fbar::MAI1) == get32(rec(kBAR, last_bar), fbar::MAI1) ? 1 : 2);
        }
        // Removed bars after this one are skipped.
        int32_t n = get32(r, fbar::BANX);
        for (int g2 = 0; n >= 1 && n <= nb && get16(rec(kBAR, n), fbar::TYP) == 0 && g2 <= nb; ++g2)
          n = get32(rec(kBAR, n), fbar::BANX);
        put32(r, fbar::BANX, n);
        last_bar = b;
        b = n;
      }
      e = next_e;
    }
    if (last_bar && contour_first) put32(rec(kBAR, last_bar), fbar::BANX, contour_first);
    c = get16(rec(kCON, c), con::NEXT);
  }
  return 0;
}

// Stores in each topology edge the numbers of its first and last bar. Phase 2 runs it again at its
// end, because the bars have other numbers by then. Errors go out through status; the return value
// stays 0.
int32_t ysyf15(const int32_t* /*face*/, const int32_t* first_contour, int32_t* status) {
  *status = 0;
  const int32_t ncon = count(kCON), nare = count(kARE), nb = count(kBAR);
  auto fail = [&](int32_t step) {
    *status = 27;
    trace_icod(step, "YSYF15  ", 27 + 1000 * step);
    return 0;
  };
  for (int32_t c = *first_contour, gc = 0; c >= 1 && c <= ncon && gc < ncon; ++gc) {
    int32_t contour_start = 0;
    for (int32_t e = get16(rec(kCON, c), con::FIRST), ge = 0; e >= 1 && e <= nare && ge < nare; ++ge) {
      unsigned char* er = rec(kARE, e);
      const int32_t te = get32(er, are::TEDGE);
      if (te < 1 || te > nedges()) return fail(2);
      unsigned char* tr = top_record(1, te);
      if (get16(er, are::KIND) == 1) {
        // A collapsed edge gets its point number in both words, and I2ACNT, which ysyf21 reads as
        // the contour number, goes to 0.
        put32(tr, edge::IABDEB, get32(er, are::FBAR));
        put32(tr, edge::IABFIN, get32(er, are::FBAR));
        put16(tr, edge::I2ACNT, 0);
      } else {
        const int32_t first = get32(er, are::FBAR);
        if (first < 1 || first > nb) return fail(3);
        if (contour_start == 0) contour_start = first;
        int32_t last = first;
        // Follows the chain while the bars belong to this edge. A contour made of a single edge
        // has the same NAR all the way round, so the contour's first bar must stop the walk as
        // well.
        for (int guard = 0; guard <= nb; ++guard) {
          const int32_t n = get32(rec(kBAR, last), fbar::BANX);
          if (n < 1 || n > nb || n == contour_start || get16(rec(kBAR, n), fbar::NAR) != e) break;
          last = n;
        }
        put32(tr, edge::IABDEB, first);
        put32(tr, edge::IABFIN, last);
      }
      e = get16(er, are::NEXT);
    }
    c = get16(rec(kCON, c), con::NEXT);
  }
  return 0;
}

// The order matters: bars with equal ends are marked removed before ysyf14, which takes them out
// of the chains and moves the edges' first bars on; only then can ysyf15 read off first and last
// bars.
int32_t ysyf99(const int32_t* face_no, const int32_t* support_id, const int32_t* support, const int32_t* type,
               const int32_t* orientation, const int32_t* /*nsu*/, const int32_t* /*nsv*/, const int32_t* first,
               int32_t* status) {
  *status = 0;
  int32_t step = 0;
  const int32_t np = count(kSOM), nb = count(kBAR);
  for (int32_t p = 1; p <= np; ++p) put16(rec(kSOM, p), som::COD, 0);
  for (int32_t b = 1; b <= nb; ++b) {
    unsigned char* r = rec(kBAR, b);
    if (get32(r, fbar::SOM1) == get32(r, fbar::SOM2)) put16(r, fbar::TYP, 0);
  }
  if (ysyf14(orientation, status), *status != 0) step = 6;
  if (!step && (ysyf15(face_no, first, status), *status != 0)) step = 2;
  if (!step) place_points(false, support_id, support, type, status, &step);
  if (step) trace_icod(step, "YSYF99  ", *status + 1000 * step);
  return 0;
}

int32_t ysyf21(const int32_t* face_no, int32_t* scratch, int32_t* status) {
  *status = 0;
  FaceState& st = face_state();
  SpareArea& sp = spares();
  const int32_t f = *face_no;
  unsigned char* fr = top_record(0, f);
  int32_t step = 0;
  // The spare tables become the face's point and bar tables; the face's
  // own go to the spare words until the compaction releases them.
  for (int t : {kSOM, kBAR}) {
    int32_t* spare = t == kSOM ? sp.points : sp.bars;
    int32_t* d = st.tables[t];
    const int32_t own[4] = {d[0], d[1], d[2], d[3]};
    d[0] = spare[1], d[1] = spare[0], d[2] = spare[2], d[3] = 0;
    spare[0] = own[1], spare[1] = own[0], spare[2] = own[2], spare[3] = own[3];
  }
  // The sign of IFJFON is the orientation of the face, the rest the support's number: -12 means
  // support 12, reversed.
  const int32_t jfon = get32(fr, face::IFJFON), jele = get32(fr, face::IFJELE);
  const int32_t orientation = jfon > 0 ? 1 : -1;
  const int32_t sid = std::abs(jfon);
  int32_t support = 0, type = 0, subtype = 0;
  double* srec = nullptr;
  if (giucnz(&sid, &support, status) != 0) {
    *status = 27, step = 1;
  } else {
    lectyp(&support, &type, &subtype);
    int32_t address = 0, length = 0;
    const int32_t kind = 2;
    if (adres1(&support, &kind, &address, &length) != 0) {
      *status = 27, step = 4;
    } else {
      srec = record_words(address);
      if (type == 5 && !kov::curves::patchwork_holds(srec, length)) {
        // Every later step sizes its tables by the patch counts and walks
        // the patches: a record that does not hold together within its
        // length is refused here, before any of them.
        *status = 186, step = 4;
      } else if (type == 5) {
        st.ncu = h16(srec, 0), st.ncv = h16(srec, 1);
      } else {
        st.ncu = st.ncv = 1;
      }
    }
  }
  if (!step && jele > 0) {
    st.iumin = st.ncu + 1, st.ivmin = st.ncv + 1, st.iumax = st.ivmax = 0;
  }
  if (!step && jele >= 0) {
    const int32_t ne = nedges(), first_edge = get32(fr, face::IFJARE);
    int32_t n = 0;
    for (int32_t e = first_edge; e >= 1 && e <= ne && n <= ne;) {
      ++n;
      e = get32(top_record(1, e), edge::IASUIV);
      if (e == first_edge) break;
    }
    if (n > 0 && !resize(st, kARE, st.tables[kARE][2] + n)) {
      *status = 36, step = 10;
    } else if (n > 0 && !resize(st, kCON, st.tables[kCON][2] + n)) {
      *status = 36, step = 8;
    }
    int32_t contour = 0, previous = 0;
    for (int32_t e = first_edge, k = 0; !step && e >= 1 && e <= ne && k < n; ++k) {
      const unsigned char* er = top_record(1, e);
      const int32_t r = append(st, kARE, 25);
      if (r == 0) {
        *status = 36, step = 10;
        break;
      }
      unsigned char* ar = rec(kARE, r);
      int32_t curve = 0;
      if (jele > 0) {
        const int32_t id = get32(er, edge::IAJELE);
        if (giucnz(&id, &curve, status) != 0) {
          *status = 27, step = 1;
          break;
        }
      }
      put32(ar, are::CURVE, curve);
      put16(ar, are::SENSE, get16(er, edge::I2ASNS));
      put32(ar, are::TEDGE, e);
      const int32_t cnt = get16(er, edge::I2ACNT);
      // An edge joins the current contour when its number equals the contour's place in the table,
      // so the numbers have to run 1, 2, 3 in ring order. With empty tables, edges numbered 1, 1,
      // 2 give contour 1 with rows 1 and 2, and contour 2 with row 3.
      if (contour != 0 && cnt == contour) {
        put16(rec(kARE, previous), are::NEXT, static_cast<int16_t>(r));
      } else {
        const int32_t c = append(st, kCON, 10);
        if (c == 0) {
          *status = 36, step = 8;
          break;
        }
        put16(rec(kCON, c), con::FIRST, static_cast<int16_t>(r));
        if (c > 1) put16(rec(kCON, c - 1), con::NEXT, static_cast<int16_t>(c));
        contour = c;
      }
      previous = r;
      e = get32(er, edge::IASUIV);
    }
  }
  double* w = working();
  if (!step) {
    const int32_t skip = jele > 0 ? 0 : 1, one = 1;
    ysyfa2(&skip, face_no, &one, srec, &type, w, &w[3], scratch, status);
    if (*status != 0) step = 11;
  }
  if (!step) {
    // Four arrays share this table: ncu + 1 and ncv + 1 words, then (ncv + 1) * ncu and (ncu + 1)
    // * ncv. For 2 by 3 patches that is 3 + 4 + 8 + 9 = 24, the same as 2 * (6 + 2 + 3) + 2.
    const int32_t need = 2 * (st.ncu * st.ncv + st.ncu + st.ncv) + 2;
    int32_t* d = st.tables[kINU];
    if (d[0] == 0 || d[2] < need) {
      if (d[0]) detes(&d[0]);
      d[3] = 0;
      const int32_t kind = 3;
      int32_t index = 0;
      if (altes(mesher_base(), &kind, &need, &index, &d[0]) != 0) {
        *status = 36, step = 14;
      } else {
        d[1] = index, d[2] = need;
      }
    }
    if (!step) {
      // A table that was large enough is used again, so earlier values have to be wiped.
      std::memset(mesher_base() + (d[1] - 1), 0, 8u * need);
      st.jitinv = d[1] + st.ncu + 1;
      st.jitxlu = st.jitinv + st.ncv + 1;
      st.jitxlv = st.jitxlu + (st.ncv + 1) * st.ncu;
    }
  }
  if (!step) {
    // A square cell with this side has a diagonal of w[3]: 10 gives a side of about 7.07.
    const double grid_step = w[3] / std::sqrt(2.0);
    const int32_t mode = !flags().phase_test ? 0 : (jele > 0 ? 1 : 2);
    ysyfa3(&mode, &jele, &support, &type, &w[0], &grid_step, &w[2], nullptr, nullptr, nullptr, nullptr, status);
    if (*status != 0) step = 12;
  }
  const int32_t one = 1;
  if (!step && (ysyfa5(&one, status), *status != 0)) step = 13;
  if (!step && (ysyfa7(&one, nullptr, nullptr, nullptr, nullptr, &w[2], status), *status != 0)) step = 15;
  if (!step && (ysyf99(face_no, &sid, &support, &type, &orientation, nullptr, nullptr, &one, status), *status != 0))
    step = 18;
  // The code joins the failed step and the status: step 4 with status 186 shows as 4186.
  if (step) trace_icod(step, "YSYF21  ", *status + 1000 * step);
  // Whatever happened: the bars and points into tables of their own size.
  if (!compact(kBAR, sp.bars) || !compact(kSOM, sp.points)) {
    *status = 36;
    trace_icod(2, "YSYF21  ", 36 + 2000);
  }
  return 0;
}
