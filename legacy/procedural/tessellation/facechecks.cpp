// Consistency check and dump of the current face's mesh tables: contour
// rings, iso-line chains, cell rings, bar ends and pinched contour points.
// They print what they find and change nothing.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "facetables.h"
#include "kovtessellation.h"
#include "tess_internal.h"

using namespace kov::tess;
using namespace kov::tess::ft;

// Walks the current face's tables through rec and count, whose record numbers start at 1, and
// prints each broken link or impossible value met. ysyfd3 takes the contours, iso lines, cell
// rings, bar ends and contour points in that order, gathers the findings in one error flag, and at
// the end calls ysyfd4 if the flag is set. ysyfd4 can also be called alone: option bit 1 leaves
// out type 0 bars and bit 2 has ysyfd5 print both ends of the other bars. Linked walks carry a
// step count bounded by a table's size, so a cyclic link cannot hang them.
int32_t ysyfd4(const int32_t* option) {
  const int32_t nb = count(kBAR), nm = count(kMAI);
  std::printf(" ========== DUMP DES BARRES =============\n");
  for (int32_t b = 1; b <= nb; ++b) {
    const unsigned char* r = rec(kBAR, b);
    const int32_t typ = get16(r, fbar::TYP);
    const int32_t s1 = get32(r, fbar::SOM1), s2 = get32(r, fbar::SOM2), m1 = get32(r, fbar::MAI1),
                  m2 = get32(r, fbar::MAI2);
    if (typ == 1) {
      std::printf(" |NBAR: %7d|AR: %3d|C|SOM1: %6d|SOM2: %6d|MAIL1: %4d\n", b, get16(r, fbar::NAR), s1, s2, m1);
    } else if (typ == 2 || typ == 3 || typ == 6) {
      const char letter = typ == 2 ? 'U' : typ == 3 ? 'V' : 'T';
      std::printf(" |NBAR: %7d|       |%c|SOM1: %6d|SOM2: %6d|MAIL1: %4d|MAIL2: %4d|\n", b, letter, s1, s2, m1, m2);
    } else if (typ != 0 || (*option & 1) == 0) {
      // Type 0 bars reach this branch too and are printed unless option bit 1 is set; other
      // unlisted types are printed whatever the option, with their number in place of a letter.
      std::printf(" |NBAR: %7d|       |%1d|SOM1: %6d|SOM2: %6d|MAIL1: %4d|MAIL2: %4d|\n", b, typ, s1, s2, m1, m2);
    }
    // Mode 3 of ysyfd5 prints one point and ignores numbers outside the table, so a negative line
    // end such as -2 prints nothing here.
    if ((*option & 2) != 0 && typ != 0) {
      FaceState& st = face_state();
      const int32_t three = 3;
      int32_t status = 0;
      for (int32_t p : {s1, s2})
        ysyfd5(&three, &p, st.tables[kCON], st.tables[kARE], st.tables[kFON], st.tables[kSOM], st.tables[kBAR],
               st.tables[kMAI], st.tables[kLOO], &status);
    }
  }
  std::printf(" ========== DUMP DES MAILLES =============\n");
  static const char* names[5] = {"", " INTERNE", " INTERNE QUELCONQUE", " MALADE ||||||||||", " TRIANGULAIRE"};
  for (int32_t m = 1; m <= nm; ++m) {
    const int32_t t = get16(rec(kMAI, m), mai::TYP);
    if (t >= 1 && t <= 4) std::printf(" NO MAILLE : %6d%s\n", m, names[t]);
  }
  return 0;
}

// Runs its sections independently: a contour section that stopped early does not keep the later
// ones from running. The return value is 0 whatever was found, so the printed text is the result.
int32_t ysyfd3() {
  FaceState& st = face_state();
  const int32_t nb = count(kBAR), np = count(kSOM), nm = count(kMAI), ncon = count(kCON), nare = count(kARE),
                nloo = count(kLOO);
  bool error = false;
  auto bar_ok = [&](int32_t b) { return b >= 1 && b <= nb; };
  // Contours. A break in a contour's chain ends the contour section, and
  // a stopping error on an iso line ends its family's section: what follows
  // would be read through a broken chain.
  bool stopped = false;
  for (int32_t c = ncon > 0 ? 1 : 0, gc = 0; !stopped && c >= 1 && c <= ncon && gc < ncon; ++gc) {
    int32_t e = get16(rec(kCON, c), con::FIRST);
    // Edges of kind 1 are passed over because their FBAR is not a bar number; check_contours reads
    // it as a point. The walk wants the first edge that owns bars, and a contour without one is
    // left alone.
    for (int ge = 0; e >= 1 && e <= nare && get16(rec(kARE, e), are::KIND) == 1 && ge < nare; ++ge)
      e = get16(rec(kARE, e), are::NEXT);
    if (e >= 1 && e <= nare) {
      const int32_t first = get32(rec(kARE, e), are::FBAR);
      int32_t previous_end = 0;
      // Each bar must start at the point where the previous one ended, and BANX must lead back to
      // the first bar. With bars 4 (points 1 to 2) and 5 (points 3 to 1), bar 5 is reported
      // because 3 is not 2.
      for (int32_t b = first, guard = 0; guard <= nb; ++guard) {
        if (!bar_ok(b) || (guard > 0 && get32(rec(kBAR, b), fbar::SOM1) != previous_end)) {
          std::printf(" YSYFD3 BARRE CONTOUR NON JOINTIVE %d\n", b);
          error = true;
          stopped = true;
          break;
        }
        const unsigned char* r = rec(kBAR, b);
        const int32_t typ = get16(r, fbar::TYP);
        if (typ != 1 && typ != 8) {
          std::printf(" YSYFD3 TYPE BARRE CONTOUR FOIREUX %d %d\n", b, typ);
          error = true;
        }
        // Type 8 is the one contour type allowed to start and end at the same point; on type 1
        // equal ends are an error.
        if (typ != 8 && get32(r, fbar::SOM1) == get32(r, fbar::SOM2)) {
          std::printf(" YSYFD3 BARRE A SOMMETS EGAUX NON DEGENEREE %d %d\n", b, typ);
          error = true;
        }
        previous_end = get32(r, fbar::SOM2);
        b = get32(r, fbar::BANX);
        if (b == first) break;
      }
    }
    c = get16(rec(kCON, c), con::NEXT);
  }
  // Iso-line chains.
  for (int dir = 0; dir < 2; ++dir) {
    const int32_t n = dir == 0 ? st.niu : st.niv, own = dir == 0 ? 2 : 3;
    const char d = dir == 0 ? 'U' : 'V';
    // Both families need their line records, niu + niv in all, before line() is asked for one;
    // with a smaller table neither family is checked.
    if (count(kFON) < st.niu + st.niv) break;
    stopped = false;
    for (int32_t k = 1; !stopped && k <= n; ++k) {
      int32_t previous_end = 0;
      // An iso chain is open: it ends at BANX 0 and does not return to its first bar as a contour
      // does.
      for (int32_t b = get32(line(st, dir, k), fon::FBAR), guard = 0; b != 0 && guard <= nb; ++guard) {
        if (!bar_ok(b)) break;
        const unsigned char* r = rec(kBAR, b);
        const int32_t typ = get16(r, fbar::TYP);
        // Type 5 is accepted on both families, while 2 belongs to U lines and 3 to V lines. A type
        // 0 bar still in a chain is printed but does not by itself set off the final dump.
        if (typ != own && typ != 5) {
          std::printf(" YSYFD3 TYPE BARRE ISO %c FOIREUX %d %d\n", d, b, typ);
          if (typ != 0) error = true;
        }
        const int32_t s1 = get32(r, fbar::SOM1), s2 = get32(r, fbar::SOM2);
        if (guard > 0 && s1 != previous_end) {
          std::printf(" YSYFD3 ERREUR DE CHAINAGE ISOPARE %c  %d SUR LA BARRE %d\n", d, k, b);
          stopped = true;
          break;
        }
        // Positions are compared only when both ends are real points, since ends below 1 have no
        // record to read. Along a U line the V position grows, so the sum of SIV and SWV is used:
        // 3 and 0.25 give 3.25. V lines use SIU and SWU.
        if (s1 > 0 && s2 > 0 && s1 <= np && s2 <= np) {
          auto at = [&](int32_t p) {
            const unsigned char* q = rec(kSOM, p);
            return dir == 0 ? get16(q, som::SIV) + getd(q, som::SWV) : get16(q, som::SIU) + getd(q, som::SWU);
          };
          const double v1 = at(s1), v2 = at(s2);
          // Tested before the order of the ends, so that a tiny backward step counts as a zero
          // length bar. For positions of 8 and more, where neighbouring doubles are about 1.8e-15
          // apart, this amounts to exact equality.
          if (std::fabs(v1 - v2) < 1.0e-15) {
            std::printf(" YSYFD3 BARRE ISOPARE %c DEGENEREE %d\n", d, b);
            error = true;
            stopped = true;
            break;
          }
          if (v2 < v1) {
            std::printf(" YSYFD3 BARRE ISOPARE %c NON CROISSANTE %d\n", d, b);
            error = true;
            stopped = true;
            break;
          }
        }
        previous_end = s2;
        b = get32(r, fbar::BANX);
      }
    }
  }
  // Cell rings: the outer ring, then the ring of every inner loop.
  for (int32_t m = 1; m <= nm; ++m) {
    const unsigned char* cr = rec(kMAI, m);
    const int32_t t = get16(cr, mai::TYP);
    // Unused cells, cells of type 3 (the dump's MALADE) and cells without a first bar have no ring
    // to verify.
    if (t == 0 || t == 3 || get32(cr, mai::BAR) == 0) continue;
    std::vector<int32_t> rings{get32(cr, mai::BAR)};
    for (int32_t l = get32(cr, mai::LOO), g = 0; l >= 1 && l <= nloo && g < nloo; ++g) {
      rings.push_back(get32(rec(kLOO, l), loo::BAR));
      l = get32(rec(kLOO, l), loo::NX);
    }
    const char* message = nullptr;
    for (int32_t first : rings) {
      int32_t start_point = 0, current = 0;
      for (int32_t b = first, guard = 0; !message; ++guard) {
        if (!bar_ok(b) || guard > nb) {
          message = " YSYFD3 MAILLE OUVERTE:";
          break;
        }
        const unsigned char* r = rec(kBAR, b);
        if (get16(r, fbar::TYP) == 0) {
          message = " YSYFD3 BARRE DEGENEREE :";
          break;
        }
        int32_t from = 0, to = 0, next = 0;
        // A bar is shared by two cells and is read according to the side on which m stands. With
        // SOM1 4 and SOM2 9, the MAI1 side goes from 4 to 9 and on to BMA1, the MAI2 side from 9
        // to 4 and on to BMA2. The sign of the cell number is ignored.
        if (std::abs(get32(r, fbar::MAI1)) == m) {
          from = get32(r, fbar::SOM1), to = get32(r, fbar::SOM2), next = get32(r, fbar::BMA1);
        } else if (std::abs(get32(r, fbar::MAI2)) == m) {
          from = get32(r, fbar::SOM2), to = get32(r, fbar::SOM1), next = get32(r, fbar::BMA2);
        } else {
          message = " YSYFD3 PTR BARRE > MAILLE INVALIDE:";
          break;
        }
        if (guard == 0) start_point = from;
        if (guard > 0 && from != current) {
          message = " YSYFD3 MAILLE OUVERTE:";
          break;
        }
        current = to;
        // Either 0 or the first bar ends the ring; in both cases the last point must be the one
        // the ring started from.
        if (next == 0 || next == first) {
          if (current != start_point) message = " YSYFD3 MAILLE OUVERTE:";
          break;
        }
        b = next;
      }
      if (message) break;
    }
    if (message) {
      std::printf("%s %d\n", message, m);
      error = true;
    }
  }
  // Bar ends.
  for (int32_t b = 1; b <= nb; ++b) {
    const unsigned char* r = rec(kBAR, b);
    const int32_t typ = get16(r, fbar::TYP);
    if (typ == 0) continue;
    for (int at : {fbar::SOM1, fbar::SOM2}) {
      const int32_t p = get32(r, at);
      // Line ends below 1 belong to the grid lines.
      if ((typ == 2 || typ == 3 || typ == 5) && p < 0 && p >= -4) continue;
      if (p < 1 || p > np) {
        std::printf(" YSYFD3 SOMMET INVALIDE  %d SUR LA BARRE  %d  DE TYPE  %d\n", p, b, typ);
        error = true;
      }
    }
  }
  // Pinched contour points.
  if (np > 0) {
    // One extra element lets the point number serve directly as index; element 0 stays unused.
    std::vector<int32_t> counters(static_cast<size_t>(np) + 1, 0);
    for (int32_t b = 1; b <= nb; ++b) {
      const unsigned char* r = rec(kBAR, b);
      const int32_t typ = get16(r, fbar::TYP);
      if (typ != 1 && typ != 8) continue;
      // On a simple ring a point is the end of one bar and the start of the next, so it counts 2.
      // Two rings touching at a point give it 4, which is reported.
      for (int at : {fbar::SOM1, fbar::SOM2}) {
        const int32_t p = get32(r, at);
        if (p >= 1 && p <= np) ++counters[static_cast<size_t>(p)];
      }
    }
    for (int32_t p = 1; p <= np; ++p)
      if (counters[static_cast<size_t>(p)] > 2) {
        std::printf(" YSYFD3 PINCEMENT LE SOMMET %d  A %d  ARETES CONTOUR ADJACENTES\n", p,
                    counters[static_cast<size_t>(p)]);
        error = true;
      }
  }
  // Option 1 keeps type 0 bars and point details out of the dump.
  if (error) {
    std::printf(" ****** YSYFD3 ******\n");
    const int32_t one = 1;
    ysyfd4(&one);
  }
  return 0;
}
