// Consistency check and dump of the pseudo-polyhedron tables (bars, facets
// and face contours) that the assembly builds.
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "kov/fail.h"
#include "kovlxsystem.h"
#include "kovtessellation.h"
#include "tess_internal.h"

using namespace kov::tess;

namespace {

// A zero first word in the table's descriptor means the table does not exist, so its count reads
// as 0 and the range tests and loops built on it find no records.
int32_t count_of(int t) { return topo().to2[t][0] ? topo().to2[t][3] : 0; }
int32_t nbars() { return count_of(0); }
int32_t nfacets() { return count_of(1); }
int32_t bw(int32_t b, int at) { return get32(to2_record(0, b), at); }
int32_t qw(int32_t q, int at) { return get32(to2_record(1, q), at); }
int16_t qh(int32_t q, int at) { return get16(to2_record(1, q), at); }

// Point k of the current face's point table (72-byte records).
const unsigned char* point(int32_t k) {
  // The descriptor holds a 1-based index in 8-byte words and a record is 9 words, so point 1 lies
  // at index - 1 and point 3 lies 18 words further on. There is no range test: the caller checks k
  // against the count, after ysyfd7 has loaded the face's table into the shared face state.
  const FaceState& s = face_state();
  return reinterpret_cast<const unsigned char*>(mesher_base() + (s.tables[kSOM][1] - 1) + 9 * static_cast<int64_t>(k - 1));
}

// Point k of face f's point table as its record keeps it; null when out of range.
const unsigned char* point_of(int32_t f, int32_t k) {
  // Reads the descriptor saved in the face record instead of the shared face state, so points of a
  // neighbouring face can be reached while the current face stays loaded. Only k is tested; f must
  // already be a valid face number.
  const unsigned char* fr = top_record(0, f);
  const int32_t index = get32(fr, face::kSaved + 16 * kSOM + 4), count = get32(fr, face::kSaved + 16 * kSOM + 12);
  if (k < 1 || k > count) return nullptr;
  return reinterpret_cast<const unsigned char*>(mesher_base() + (index - 1) + 9 * static_cast<int64_t>(k - 1));
}

void print_bar(const char* label, int32_t b) {
  const unsigned char* r = to2_record(0, b);
  std::printf(" %s%11d ICTYPE =%11d ICTRAV =%11d ICFACE =%11d\n", label, b, get32(r, bar::ICTYPE),
              get32(r, bar::ICTRAV), get32(r, bar::ICFACE));
  std::printf("%20s ICJUME =%11d ICSOM1 =%11d ICSOM2 =%11d\n", "", get32(r, bar::ICJUME), get32(r, bar::ICSOM1),
              get32(r, bar::ICSOM2));
  std::printf("%20s ICPREC =%11d ICSUIV =%11d ICCONT =%11d\n", "", get32(r, bar::ICPREC), get32(r, bar::ICSUIV),
              get32(r, bar::ICCONT));
  std::printf("%20s ICTRA2 =%11d ICAVAN =%11d ICAPRE =%11d\n", "", get32(r, bar::ICTRA2), get32(r, bar::ICAVAN),
              get32(r, bar::ICAPRE));
}

// The bars of facet q's ring, bounded by the bar count.
std::vector<int32_t> ring(int32_t q) {
  std::vector<int32_t> bars;
  // The walk ends when it returns to the first bar, at a link outside the table, or after nb bars.
  // A damaged chain therefore gives a partial or repeating list instead of an endless loop.
  const int32_t first = qw(q, facet::IQABAR), nb = nbars();
  for (int32_t b = first; b >= 1 && b <= nb && static_cast<int32_t>(bars.size()) < nb;) {
    bars.push_back(b);
    b = bw(b, bar::ICSUIV);
    if (b == first) break;
  }
  return bars;
}

void print_facet(int32_t q, bool bar_records, bool bar_numbers) {
  const unsigned char* r = to2_record(1, q);
  std::printf(" IQON   =%11d IQABAR =%11d IQQSUI =%11d IQFACE =%11d\n", q, get32(r, facet::IQABAR),
              get32(r, facet::IQQSUI), get32(r, facet::IQFACE));
  std::printf(" IQFSUI =%11d IQTRAV =%11d IQCARR =%5d%5d\n", get32(r, facet::IQFSUI), get32(r, facet::IQTRAV),
              get16(r, facet::IQCARR), get16(r, facet::IQCARR + 2));
  std::printf(" IQCNVX =%11d IQTYPE =%11d\n", get16(r, facet::IQCNVX), get16(r, facet::IQTYPE));
  std::printf(" QNX Y Z:%11.8f%11.8f%11.8f\n", kov::load<double>(r, facet::QNX), kov::load<double>(r, facet::QNX + 8),
              kov::load<double>(r, facet::QNX + 16));
  // The ring is walked only when one of the two bar listings needs it.
  const std::vector<int32_t> bars = (bar_records || bar_numbers) ? ring(q) : std::vector<int32_t>{};
  if (bar_records)
    for (int32_t b : bars) print_bar("IBAR   =", b);
  if (bar_numbers)
    for (size_t k = 0; k < bars.size(); k += 10) {
      for (size_t j = k; j < bars.size() && j < k + 10; ++j) std::printf("%11d", bars[j]);
      std::printf("\n");
    }
}

void print_contour(int32_t c) {
  const unsigned char* r = to2_record(2, c);
  std::printf(" IBOR   =%11d IRFRST =%11d IRLAST =%11d IRSUIV =%11d\n", c, get32(r, contour::IRFRST),
              get32(r, contour::IRLAST), get32(r, contour::IRSUIV));
  std::printf(" IRFAC1 =%11d IRARE1 =%11d IRTRAV =%11d\n", get32(r, contour::IRFAC1), get32(r, contour::IRARE1),
              get32(r, contour::IRTRAV));
  std::printf(" IRFAC2 =%11d IRARE2 =%11d\n", get32(r, contour::IRFAC2), get32(r, contour::IRARE2));
}

}  // namespace

// Bit 1 of the mode dumps whole tables; otherwise only record `number` is printed. The selection
// is a bit mask: 1 for bars, 2 for facets, 4 for contours, 16 and 32 to add each facet's bar
// records or bar numbers, 64 for the pieces chained to a single facet. The status is never written
// and the result is always 0.
int32_t ysyfd9(const int32_t* mode, const int32_t* selection, const int32_t* number, int32_t* /*status*/) {
  const bool whole = (*mode & 1) != 0;
  const int32_t s = *selection, n = *number;
  if (whole) {
    std::printf("\n ECRITURE DES TABLES DE 'YSYTO2'\n");
    const char* labels[3] = {" IALCPL  :  ", " IALQON  :  ", " IALBOR  :  "};
    const int lengths[3] = {bar::kWords, facet::kWords, contour::kWords};
    for (int t = 0; t < 3; ++t) {
      const int32_t* d = topo().to2[t];
      std::printf("%s%08X%11d%11d%11d%5d%5d\n", labels[t], static_cast<uint32_t>(d[0]), d[1], d[2], d[3], 3,
                  lengths[t]);
    }
  }
  auto missing = [&](const char* what) { std::printf(" %s%11d N'EXISTE PAS\n", what, n); };
  if (s & 1) {
    std::printf(" TABLE DES BARRES DU PSEUDO-POL\n");
    if (whole)
      for (int32_t b = 1; b <= nbars(); ++b) print_bar("ICPL   =", b);
    else if (n >= 1 && n <= nbars())
      print_bar("ICPL   =", n);
    else
      missing("LA BARRE ");
  }
  // Bits 16 and 32 select the facet table even without bit 2, so 32 and 34 print the same thing.
  if (s & (2 | 16 | 32)) {
    std::printf(" TABLE DES FACETTES DU PSEUDO-POL\n");
    const bool records = (s & 16) != 0, numbers = (s & 32) != 0;
    if (whole)
      for (int32_t q = 1; q <= nfacets(); ++q) print_facet(q, records, numbers);
    else if (n >= 1 && n <= nfacets())
      print_facet(n, records, numbers);
    else
      missing("LA FACETTE ");
  }
  // Follows IQQSUI from facet n. A closed chain ends in a negative link, which fails the piece >=
  // 1 test; the guard bounds a chain that loops without coming back to n.
  if ((s & 64) && !whole && n >= 1 && n <= nfacets()) {
    int32_t piece = qw(n, facet::IQQSUI);
    for (int32_t guard = 0; piece >= 1 && piece <= nfacets() && piece != n && guard < nfacets(); ++guard) {
      print_facet(piece, false, true);
      piece = qw(piece, facet::IQQSUI);
    }
  }
  if (s & 4) {
    std::printf(" TABLE DES CONTOURS DE FACES DU PSEUDO-POL\n");
    if (whole)
      for (int32_t c = 1; c <= count_of(2); ++c) print_contour(c);
    else if (n >= 1 && n <= count_of(2))
      print_contour(n);
    else
      missing("LA FACETTE ");  // the contour table uses the facet table's text
  }
  std::printf("\n");
  return 0;
}

// Walks faces, their facets, each facet's pieces and each piece's bars, counting bar visits, then
// checks every live facet against those counts. Any fault gives status 36 and result 1; gaps
// between faces alone are traced but still return 0.
int32_t ysyfd7(const int32_t* mode, int32_t* status) {
  *status = 0;
  // The options are bits of the mode's thousands: 1000 gives k = 1 (absolute point codes), 2000
  // gives k = 2 (no degenerate-bar test), 3000 gives both.
  const int32_t m = *mode, k = m / 1000;
  const bool absolute = (k & 1) != 0, skip_degenerate = (k & 2) != 0;
  altver();
  const int32_t nb = nbars(), nq = nfacets(), nf = topo().top[0][1] ? topo().top[0][3] : 0;
  // Visits per bar, indexed directly by the 1-based bar number, hence the extra entry.
  std::vector<int32_t> uses(static_cast<size_t>(nb) + 1, 0);
  int32_t faults = 0, gaps = 0, stop_face = 0, stop_facet = 0;
  bool headed = false, stopped = false;
  // The heading appears once, just before the first reported line.
  auto head = [&]() {
    if (!headed) std::printf(" (YSYFD7) IMOD =%11d\n", m), headed = true;
  };
  // The last value in each list is the number of the check that failed. Number 13 serves two
  // checks, so the text is needed to tell them apart.
  auto fault = [&](const char* text, std::initializer_list<int32_t> values) {
    head();
    std::printf(" %s", text);
    for (int32_t v : values) std::printf(" %d", v);
    std::printf("\n");
    ++faults;
  };
  // A point number outside the current face's table prints zero coordinates instead of reading
  // beyond it.
  auto xyz_line = [&](const char* label, int32_t f, int32_t b, int32_t p) {
    const int32_t np = face_state().tables[kSOM][3];
    double x[3] = {};
    if (p >= 1 && p <= np) std::memcpy(x, point(p) + 48, sizeof x);
    std::printf(" %s%3d IBAR =%7d IPT =%5d XYX :%17.10E%17.10E%17.10E\n", label, f, b, p, x[0], x[1], x[2]);
  };
  const double r2 = tol_real(2);
  // With the absolute option a code of -3 counts as 3 and passes the 1 to 6 test; without it any
  // negative code is a fault. The point number must be checked before the call.
  auto cod = [&](int32_t p) {
    const int16_t c = get16(point(p), 14);
    return absolute && c < 0 ? -c : c;
  };
  // The faces' facets.
  for (int32_t f = nf > 0 ? 1 : 0, guard = 0; !stopped && f >= 1 && f <= nf && guard < nf; ++guard) {
    const unsigned char* fr = top_record(0, f);
    stop_face = f;
    // Faces with IFMAIL at 0 or below are passed over, so their bars get no visits here.
    if (get32(fr, face::IFMAIL) > 0) {
      FaceState& s = face_state();
      // Loads this face's point table into the shared state, which point() and xyz_line read. It
      // must come before any bar of the face is examined.
      s.tables[kSOM][1] = get32(fr, face::kSaved + 16 * kSOM + 4);
      s.tables[kSOM][3] = get32(fr, face::kSaved + 16 * kSOM + 12);
      const int32_t np = s.tables[kSOM][3];
      const int32_t first = get32(fr, face::IFCTO2);
      int32_t q = first;
      for (int32_t fq = 0; !stopped && q > 0 && fq <= nq; ++fq) {
        for (int32_t piece = q, pg = 0; !stopped && pg <= nq; ++pg) {
          stop_facet = piece;
          if (piece < 1 || piece > nq) {
            fault("NUMERO CONTOUR FAUX ", {piece, 22});
            break;
          }
          if (qh(piece, facet::IQTYPE) != 0 && qw(piece, facet::IQFACE) != f)
            fault("POINTAGE CONTOUR>FACE FAUX ", {piece, 13});
          const int32_t b0 = qw(piece, facet::IQABAR);
          // A first bar of 0 skips the ring here. The bound of nb + 1 steps ends a ring that never
          // comes back to b0, and its repeated bars show up as multiple references.
          for (int32_t b = b0, bg = 0; b0 != 0 && bg < nb + 1; ++bg) {
            // No record can be read for such a number, so the whole check stops, including the
            // later pass over the facets, whose visit counts would be incomplete.
            if (b < 1 || b > nb) {
              head();
              std::printf(" BARRE INVALIDE 21, IB =%11d IBDEB =%11d NBXCPL =%11d\n", b, b0, nb);
              ++faults;
              stopped = true;
              break;
            }
            if (uses[b] > 0) fault("MULTIREFERENCEE DE BARRE ", {b, 18});
            ++uses[b];
            const int32_t s1 = bw(b, bar::ICSOM1), s2 = bw(b, bar::ICSOM2);
            // The owner must be the piece being walked, which for a hole is the hole's own record
            // and not facet q.
            if (bw(b, bar::ICCONT) != piece) {
              fault("POINTAGE BARRE>CONTOUR FAUX ", {b, 12});
              xyz_line("NUFACE  =", f, b, s1);
            }
            const bool s1_ok = s1 >= 1 && s1 <= np, s2_ok = s2 >= 1 && s2 <= np;
            if (!s1_ok) fault("SOMMET FAUX ", {s1, b, 19});
            else if (cod(s1) < 1 || cod(s1) > 6) fault("SOMMET I2SCOB ", {s1, cod(s1), b, 13});
            if (!s2_ok) fault("SOMMET FAUX ", {s2, b, 20});
            else if (cod(s2) < 1 || cod(s2) > 6) fault("SOMMET I2SCOB ", {s2, cod(s2), b, 15});
            // Squared lengths are compared, so no root is needed: with r2 = 0.01, a bar of length
            // 0.005 gives 0.000025 < 0.0001 and is degenerate.
            if (!skip_degenerate && s1_ok && s2_ok) {
              double d2 = 0.0;
              for (int c = 0; c < 3; ++c) {
                const double d = kov::load<double>(point(s2), 48 + 8 * c) - kov::load<double>(point(s1), 48 + 8 * c);
                d2 += d * d;
              }
              if (d2 < r2 * r2) fault("BARRE DEGENEREE ", {b, 23});
            }
            // Checks 1 and 2 want the neighbours to link back to b; 3 and 14 want them to share
            // its end points. An out-of-range neighbour fails only the first kind, since its
            // record cannot be read.
            const int32_t next = bw(b, bar::ICSUIV), prev = bw(b, bar::ICPREC);
            const bool next_ok = next >= 1 && next <= nb, prev_ok = prev >= 1 && prev <= nb;
            if (!next_ok || bw(next, bar::ICPREC) != b) fault("CHAINAGE FAUX SUR BARRE ", {b, 1});
            if (!prev_ok || bw(prev, bar::ICSUIV) != b) fault("CHAINAGE FAUX SUR BARRE ", {b, 2});
            if (next_ok && bw(next, bar::ICSOM1) != s2) fault("CHAINAGE FAUX SUR BARRE ", {b, 3});
            if (prev_ok && bw(prev, bar::ICSOM2) != s1) fault("CHAINAGE FAUX SUR BARRE ", {b, 14});
            if (bw(b, bar::ICFACE) != f) fault("INCOHERENCE NUMERO FACE ", {b, 4});
            // A number outside the table means the bar has no twin, which is not a fault in
            // itself.
            const int32_t t = bw(b, bar::ICJUME);
            if (t >= 1 && t <= nb) {
              // The two bars of a twin fault are dumped after its lines.
              auto dump_pair = [&]() {
                // Mode 0 with selection 1 makes ysyfd9 print one bar record.
                const int32_t one = 1, zero = 0;
                int32_t st = 0, bb = b, tt = t;
                ysyfd9(&zero, &one, &bb, &st);
                ysyfd9(&zero, &one, &tt, &st);
              };
              if (bw(t, bar::ICJUME) != b) {
                fault("INCOHERENCE JUMELLE ", {b, 5});
                xyz_line("NUFACE  =", f, b, s1);
                dump_pair();
              }
              // Within one face both bars number their points in the same table, so the numbers
              // can be compared. Twins run in opposite directions: if b goes from 4 to 9, t must
              // go from 9 to 4.
              if (bw(t, bar::ICFACE) == f) {
                if (bw(t, bar::ICSOM1) != s2) {
                  fault("INCOHERENCE JUMELLE ", {b, 6});
                  xyz_line("NUFACE 1=", f, b, s2);
                  dump_pair();
                }
                if (bw(t, bar::ICSOM2) != s1) {
                  fault("INCOHERENCE JUMELLE ", {b, 7});
                  xyz_line("NUFACE  =", f, b, s1);
                  dump_pair();
                }
              } else {
                if (bw(b, bar::ICTYPE) > 0) fault("TYPE BARRE CONTOUR FAUX", {b, 11});
                // Gaps between the faces' points, counted apart from faults.
                const int32_t g = bw(t, bar::ICFACE);
                // Across two faces the point numbers belong to different tables, so positions are
                // compared instead. `own` is b's end in face f, `other` the matching end of the
                // twin in face g, and `beside` the bar next to b at that end.
                auto gap = [&](int32_t own, int32_t other, int32_t beside, int32_t code) {
                  if (g < 1 || g > nf) return;
                  const unsigned char* p = point_of(f, own);
                  const unsigned char* o = point_of(g, other);
                  if (!p || !o) return;
                  // No gap is reported at an end where b and its neighbour are both of type 8.
                  if (bw(b, bar::ICTYPE) == 8 && beside >= 1 && beside <= nb && bw(beside, bar::ICTYPE) == 8) return;
                  double d2 = 0.0;
                  for (int c = 0; c < 3; ++c) {
                    const double d = kov::load<double>(p, 48 + 8 * c) - kov::load<double>(o, 48 + 8 * c);
                    d2 += d * d;
                  }
                  // The factor applies to squares, so the allowed distance is 0.01 * r2: with r2 =
                  // 0.01, gaps up to 0.0001 pass.
                  if (d2 <= 0.0001 * r2 * r2) return;
                  head();
                  std::printf(" BAILLEMENT  %d %d\n", b, code);
                  ++gaps;
                  double x[3], y[3];
                  std::memcpy(x, p + 48, sizeof x);
                  std::memcpy(y, o + 48, sizeof y);
                  std::printf(" NUFACE 1=%3d IBAR =%7d IPT =%5d XYX :%17.10E%17.10E%17.10E\n", f, b, own, x[0], x[1],
                              x[2]);
                  std::printf(" NUFACE 2=%3d IBAR =%7d IPT =%5d XYX :%17.10E%17.10E%17.10E\n", g, t, other, y[0],
                              y[1], y[2]);
                };
                // The twin runs backwards, so b's start is matched with the twin's end and b's end
                // with the twin's start.
                gap(s1, bw(t, bar::ICSOM2), bw(b, bar::ICPREC), 8);
                gap(s2, bw(t, bar::ICSOM1), bw(b, bar::ICSUIV), 9);
              }
            }
            // Tested once per bar, so the total can go somewhat past 101 before the walk stops.
            // Gaps do not count towards the limit.
            if (faults > 100) {
              std::printf(" *** STOP : PLUS DE 100 CARTONS ***\n");
              stopped = true;
              break;
            }
            // An invalid next number is not followed blindly: the range test at the top of the
            // next round reports it and stops the check.
            b = next;
            if (b == b0) break;
          }
          const int32_t link = qw(piece, facet::IQQSUI);
          // The last piece links back to the head facet as a negative number. Facet 5 with one
          // hole 8 has links 5 -> 8 and 8 -> -5; without holes its own link is -5.
          if (link == -q) break;
          if (link < 1) {
            fault("CHAINAGE CONTOURS FAUX ", {q, piece, link, 10});
            break;
          }
          piece = link;
        }
        // The facet chain closes in the same way on the face's first facet: for facets 3 and 7, 3
        // links to 7 and 7 to -3. A q outside the table yields 0, which is reported as a broken
        // chain.
        const int32_t nextq = (q >= 1 && q <= nq) ? qw(q, facet::IQFSUI) : 0;
        if (nextq <= 0) {
          if (nextq != -first) fault("CHAINAGE FACETTES FAUX ", {q, 15});
          break;
        }
        q = nextq;
      }
    }
    f = get32(fr, face::IFSUIV);
  }
  // Every live facet's first bar must have been met exactly once; more
  // than 100 faults stop this pass too, on the facet where it stopped.
  int32_t contours = 0, stop_in_pass = 0;
  for (int32_t q = 1; !stopped && q <= nq; ++q) {
    // Records of type 0 are not live and are neither counted nor checked.
    if (qh(q, facet::IQTYPE) == 0) continue;
    ++contours;
    const int32_t b = qw(q, facet::IQABAR), face_no = qw(q, facet::IQFACE);
    // The face number comes from the facet record and may be wrong, so it is tested before use and
    // the identifier prints as 0 when it is out of range.
    const int32_t id = face_no >= 1 && face_no <= nf ? get32(top_record(0, face_no), face::IFJELE) : 0;
    if (b < 1 || b > nb) {
      head();
      std::printf(" BARRE INVALIDE IQ =%11d IQABAR =%11d IQFACE =%11d IFJELE =%11d\n", q, b, face_no, id);
      ++faults;
    } else if (uses[b] == 0) {
      head();
      std::printf(" CONTOUR DECHAINE IQ =%11d IQABAR =%11d IQFACE =%11d IFJELE =%11d\n", q, b, face_no, id);
      ++faults;
    } else if (uses[b] > 1) {
      fault("CONTOUR MULTIPLE ", {q, 17});
    }
    if (faults > 100) {
      std::printf(" *** STOP : PLUS DE 100 CARTONS ***\n");
      stopped = true;
      stop_in_pass = q;
    }
  }
  if (faults > 0) {
    std::printf(" NOMBRE TOTAL DE CONTOURS  %d\n NBXCPL = %d\n NBXQON = %d\n", contours, nb, nq);
    // This is the face the walk entered last, which after a full walk is simply the end of the
    // chain.
    const int32_t id = stop_face >= 1 && stop_face <= nf ? get32(top_record(0, stop_face), face::IFJELE) : 0;
    std::printf(" NUFACE =%11d IFJELE =%11d\n", stop_face, id);
    (void)stop_facet;
    if (stop_in_pass) {
      const int32_t face_no = qw(stop_in_pass, facet::IQFACE);
      if (face_no >= 1 && face_no <= nf)
        std::printf(" IQ     =%11d NUFACE =%11d IFJELE =%11d\n", stop_in_pass, face_no,
                    get32(top_record(0, face_no), face::IFJELE));
      else
        std::printf(" IQ     =%11d NUFACE =%11d\n", stop_in_pass, face_no);
    }
    *status = 36;
    trace_icod(1, "YSYFD7  ", 36 + 1000);
    return 1;
  }
  // Gaps without faults leave the status at 0, so a caller sees them only through the trace and
  // the printed lines.
  if (gaps > 0) trace_icod(2, "YSYFD7  ", 3999);
  return 0;
}
