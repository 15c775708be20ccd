// Chaining check and dumps of one face's tables given by their
// descriptors, and the scan of every edge of the mesher's topology: the
// two sides of an edge must run through the same points. They print what
// they find and change nothing.
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "facetables.h"
#include "kovtessellation.h"
#include "tess_internal.h"

using namespace kov::tess;
using namespace kov::tess::ft;

namespace {

// Record k of a per-face table given by its descriptor (handle, element
// index, capacity, count).
const unsigned char* drec(const int32_t* d, int words, int32_t k) {
  // d[1] counts elements from 1. With d[1] = 101, 5 words and k = 3 the record starts 100 + 10
  // elements after the base. The product is formed in 64 bits so a large table cannot overflow it.
  return reinterpret_cast<const unsigned char*>(mesher_base() + (d[1] - 1) + static_cast<int64_t>(words) * (k - 1));
}
// Without a handle the count field is ignored and the table counts as empty, which makes the range
// checks below refuse every record.
int32_t dcount(const int32_t* d) { return d[0] ? d[3] : 0; }

// A table's descriptor line: the handle in hexadecimal (as the topology
// dump prints it), the element index, the capacity and the count.
void print_handle(const char* label, const int32_t* d) {
  std::printf("%s%08X %11d %11d %11d\n", label, static_cast<uint32_t>(d[0]), d[1], d[2], d[3]);
}

// Numbers outside the table and points with COD 0 print nothing, so callers may pass bar ends
// without checking them first.
void dump_point(const int32_t* som, int32_t p) {
  if (p < 1 || p > dcount(som)) return;
  const unsigned char* r = drec(som, som::kWords, p);
  if (get16(r, som::COD) == 0) return;
  const double u = getd(r, som::SWU), v = getd(r, som::SWV);
  // With 8 decimals a value from 10 upwards can outgrow the 11 columns: -10.00000000 needs 12. One
  // large parameter switches both lines to exponent form.
  const bool exp = std::fabs(u) >= 10.0 || std::fabs(v) >= 10.0;
  std::printf(exp ? " ISOM   =%11d I2SIU  =%11d SWU    =%11.4E SDU    =%11.4E\n"
                  : " ISOM   =%11d I2SIU  =%11d SWU    =%11.8f SDU    =%11.4E\n",
              p, get16(r, som::SIU), u, getd(r, som::SDU));
  std::printf(exp ? "%20s I2SIV  =%11d SWV    =%11.4E SDV    =%11.4E\n"
                  : "%20s I2SIV  =%11d SWV    =%11.8f SDV    =%11.4E\n",
              "", get16(r, som::SIV), v, getd(r, som::SDV));
  std::printf("%20s ISBAR  =%11d ISTRAV =%11d INI COD=%5d %5d\n", "", get32(r, som::SBAR), get32(r, som::STRAV),
              get16(r, som::INI), get16(r, som::COD));
  std::printf("%20s SSXYZ  :%15.8E , %15.8E , %15.8E\n", "", getd(r, som::XYZ), getd(r, som::XYZ + 8),
              getd(r, som::XYZ + 16));
}

// Prints type 0 bars as well; leaving them out is up to the caller, as mode 6 does.
void dump_bar(const int32_t* bar, int32_t b) {
  if (b < 1 || b > dcount(bar)) return;
  const unsigned char* r = drec(bar, fbar::kWords, b);
  auto w = [&](int at) { return get32(r, at); };
  std::printf(" BARRE  =%11d IBSOM1 =%11d IBSOM2 =%11d TYP NAR=%5d %5d\n", b, w(fbar::SOM1), w(fbar::SOM2),
              get16(r, fbar::TYP), get16(r, fbar::NAR));
  std::printf("%20s IBBANX =%11d IBBPRE =%11d\n", "", w(fbar::BANX), w(fbar::BPRE));
  std::printf("%20s IBBAR1 =%11d IBBAR2 =%11d\n", "", w(fbar::BAR1), w(fbar::BAR2));
  std::printf("%20s IBMAI1 =%11d IBMAI2 =%11d\n", "", w(fbar::MAI1), w(fbar::MAI2));
  std::printf("%20s IBBMA1 =%11d IBBMA2 =%11d\n", "", w(fbar::BMA1), w(fbar::BMA2));
  std::printf("%20s IBBTR1 =%11d IBBTR2 =%11d IBTRAV =%11d\n", "", w(fbar::BTR1), w(fbar::BTR2), w(fbar::BTRAV));
}

// Unlike dump_point, this has no test for an unused record: any number inside the table is
// printed, type 0 included.
void dump_cell(const int32_t* mai, int32_t m) {
  if (m < 1 || m > dcount(mai)) return;
  const unsigned char* r = drec(mai, mai::kWords, m);
  std::printf(" MAILLE =%11d I2MTYP =%11d I2MPLN =%11d IMLOO  =%11d\n", m, get16(r, mai::TYP), get16(r, mai::PLN),
              get32(r, mai::LOO));
  std::printf("%20s IMBAR  =%11d IMMANX =%11d I2MIUV :%5d %5d\n", "", get32(r, mai::BAR), get32(r, mai::MANX),
              get16(r, mai::IU), get16(r, mai::IV));
}

void dump_loop(const int32_t* loo, int32_t l) {
  if (l < 1 || l > dcount(loo)) return;
  const unsigned char* r = drec(loo, loo::kWords, l);
  std::printf(" LOOP   =%11d ILOONX =%11d ILBAR  =%11d I2LTYP =%11d\n", l, get32(r, loo::NX), get32(r, loo::BAR),
              get16(r, loo::TYP));
  std::printf("%20s ILTRAV =%11d\n", "", get32(r, loo::TRAV));
}

// The contour chaining check of a face (mode 2 also asks every contour
// point to be fixed by the shared-edge step): 0, or the message number.
int32_t check_contours(int32_t mode, int32_t face_no, const int32_t* con, const int32_t* are, const int32_t* som,
                       const int32_t* bar) {
  // Goes through contours, their edges and the bars of each edge, and returns at the first fault
  // with its message number. Two things are carried along: expected, the bar the next edge must
  // begin with, and point, where the last bar ended.
  const int32_t ncon = dcount(con), nare = dcount(are), nb = dcount(bar);
  auto C = [&](int32_t k) { return drec(con, con::kWords, k); };
  auto A = [&](int32_t k) { return drec(are, are::kWords, k); };
  auto B = [&](int32_t k) { return drec(bar, fbar::kWords, k); };
  auto valid_bar = [&](int32_t b) { return b >= 1 && b <= nb; };
  auto valid_are = [&](int32_t a) { return a >= 1 && a <= nare; };
  static const char* texts[8] = {"",
                                 " (YSYFD5) LE NUMERO DE LA BARRE EST FAUX POUR LA FACE ",
                                 " (YSYFD5) LE CHAINAGE DES BARRES EST FAUX POUR LA FACE ",
                                 " (YSYFD5) LE CHAINAGE DES POINTS EST FAUX POUR LA FACE ",
                                 "",
                                 " (YSYFD5) LE CHAINAGE DES POINTS EST FAUX POUR LA FACE ",
                                 " (YSYFD5) LE CHAINAGE DES BARRES ENTRE ARETES EST FAUX POUR LA FACE ",
                                 " (YSYFD5)  LA ZONE DE TRAVAIL D'UN POINT APRES LE RACCORD EST FAUSSE POUR LA FACE "};
  // Prints the text and hands its number back, so a check can report and leave in one statement.
  auto message = [&](int32_t k) {
    std::printf("%s%11d\n", texts[k], face_no);
    return k;
  };
  for (int32_t c = ncon ? 1 : 0, gc = 0; c >= 1 && c <= ncon && gc < ncon; ++gc) {
    const int32_t first_are = get16(C(c), con::FIRST);
    if (valid_are(first_are)) {
      int32_t expected = 0, point = 0, start = 0, nbars = 0;
      bool normal_start = false;
      // On an edge of kind 1 FBAR is a point number, and it has no bars to walk. Otherwise the
      // contour starts at the first point of its first bar, and normal_start asks for the closing
      // test at the end.
      if (get16(A(first_are), are::KIND) == 1) {
        start = point = get32(A(first_are), are::FBAR);
      } else {
        expected = get32(A(first_are), are::FBAR);
        if (valid_bar(expected)) start = point = get32(B(expected), fbar::SOM1);
        normal_start = true;
      }
      for (int32_t a = first_are, ga = 0; valid_are(a) && ga < nare; ++ga) {
        if (get16(A(a), are::KIND) != 1) {
          const int32_t fb = get32(A(a), are::FBAR);
          // The bar reached after the previous edge must be the first bar of this one. On the
          // first edge expected is that edge's own bar, so the test passes by construction.
          if (expected && fb != expected) return message(6);
          if (!valid_bar(fb)) return message(1);
          const int16_t nar = get16(B(fb), fbar::NAR);
          int32_t b = fb;
          // An edge's bars are the successive ones with the same NAR. For bars 5, 6 and 7 with NAR
          // 2, 2 and 3 the loop stops at 7, which becomes the expected start of the next edge.
          for (int32_t gb = 0; gb <= nb && get16(B(b), fbar::NAR) == nar; ++gb) {
            // The first bar of a contour has no predecessor, so its start is not compared; the
            // count is raised for every bar tested.
            if (nbars++ > 0 && get32(B(b), fbar::SOM1) != point) return message(3);
            const int32_t s1 = get32(B(b), fbar::SOM1);
            // In mode 2 each bar's start point must have STRAV equal to 1. The ends are covered as
            // well, since each is the start of the following bar.
            if (mode == 2 && (s1 < 1 || s1 > dcount(som) || get32(drec(som, som::kWords, s1), som::STRAV) != 1))
              return message(7);
            point = get32(B(b), fbar::SOM2);
            b = get32(B(b), fbar::BANX);
            if (!valid_bar(b)) return message(2);
            // Reached when a single edge makes up the whole contour: its bars return to the first
            // one without a change of NAR.
            if (b == fb) break;
          }
          expected = b;
        }
        a = get16(A(a), are::NEXT);
      }
      // The last bar has to lead back to the first edge that owns bars, so leading edges of kind 1
      // are passed over again.
      int32_t head = first_are;
      for (int32_t ga = 0; valid_are(head) && get16(A(head), are::KIND) == 1 && ga < nare; ++ga)
        head = get16(A(head), are::NEXT);
      // A contour made only of kind 1 edges gives 8, which has no text; it shows only through the
      // status and trace of ysyfd5.
      if (!valid_are(head) || get16(A(head), are::KIND) == 1) return 8;
      if (expected != get32(A(head), are::FBAR)) return message(6);
      // Tested only when the contour began with a bar; its last end must then be its first start.
      if (normal_start && point != start) return message(5);
    }
    c = get16(C(c), con::NEXT);
  }
  return 0;
}

}  // namespace

int32_t ysyfd5(const int32_t* mode, const int32_t* number, const int32_t* con, const int32_t* are,
               const int32_t* /*fon*/, const int32_t* som, const int32_t* bar, const int32_t* mai, const int32_t* loo,
               int32_t* status) {
  *status = 0;
  // The meaning of number depends on the mode: a record to print for modes 3, 5, 8 and 10, the
  // face number shown in the heading or message for the others. Only modes 1 and 2 can fail.
  const int32_t n = *number;
  switch (*mode) {
    case 1:
    case 2: {
      const int32_t step = check_contours(*mode, n, con, are, som, bar);
      // The trace code combines both values: message 6 gives 3999 + 6000 = 9999, while status
      // stays 3999 for every message.
      if (step) {
        *status = 3999;
        trace_icod(step, "YSYFD5  ", 3999 + 1000 * step);
        return 1;
      }
      break;
    }
    case 3: dump_point(som, n); break;
    case 4:
      std::printf(" DUMP DES POINTS DE LA FACE :%11d\n", n);
      print_handle(" IALSOM :   ", som);
      for (int32_t p = 1; p <= dcount(som); ++p) dump_point(som, p);
      break;
    case 5: dump_bar(bar, n); break;
    case 6:
    case 7:
      std::printf(" DUMP DES BARRES DE LA FACE :%11d\n", n);
      print_handle(" IALBAR :   ", bar);
      // Mode 6 leaves out type 0 bars; mode 7 prints them all.
      for (int32_t b = 1; b <= dcount(bar); ++b)
        if (*mode == 7 || get16(drec(bar, fbar::kWords, b), fbar::TYP) != 0) dump_bar(bar, b);
      break;
    case 8: dump_cell(mai, n); break;
    case 9:
      std::printf(" DUMP DES MAILLES DE LA FACE :%11d\n", n);
      print_handle(" IALMAI :   ", mai);
      for (int32_t m = 1; m <= dcount(mai); ++m) dump_cell(mai, m);
      break;
    case 10: dump_loop(loo, n); break;
    case 11:
      std::printf(" DUMP DES LOOPS DE LA FACE :%11d\n", n);
      print_handle(" IALLOO :   ", loo);
      for (int32_t l = 1; l <= dcount(loo); ++l) dump_loop(loo, l);
      break;
    default: break;
  }
  return 0;
}

int32_t ysyfd6(const int32_t* label) {
  // Compares the two sides of each edge pair point by point, then runs the contour check of ysyfd5
  // on every face. Side 1's points are stacked in walking order and side 2, which runs the
  // opposite way, takes them off the top. Point numbers belong to one face, so the sides are
  // compared by coordinates. The result is the printed text; the return value is 0.
  const int32_t ne = topo().top[1][1] ? topo().top[1][3] : 0, nf = topo().top[0][1] ? topo().top[0][3] : 0;
  bool banner = false;
  // The banner with the caller's label appears before the first finding only, so a mesh without
  // findings prints nothing.
  auto open = [&] {
    if (!banner) std::printf(" *** YSYFD6 ***  %d\n", *label);
    banner = true;
  };
  auto E = [](int32_t e) { return top_record(1, e); };
  auto side = [&](const char* n, const char* j, int32_t e) {
    const int32_t f = get32(E(e), edge::IAFACE);
    const int32_t jf = f >= 1 && f <= nf ? get32(top_record(0, f), face::IFJELE) : 0;
    std::printf("%s%11d%s%11d IAJELE =%11d JELFAC =%11d", n, e, j, get32(E(e), edge::IAJELE), f, jf);
  };
  // The bits of which choose the sides shown: 1 for edge e, 2 for its mate m, 3 for both on two
  // lines.
  auto message = [&](int k, const char* text, int32_t e, int32_t m, int which) {
    open();
    std::printf(" *YSYFD6 %d %s", k, text);
    if (which & 1) side(" NUAR1  =", " JELAR1 =", e);
    if (which == 3) std::printf("\n%36s", "");
    if (which & 2) side(" NUAR2  =", " JELAR2 =", m);
    std::printf("\n");
  };
  auto face_message = [&](int k, const char* text, int32_t f) {
    open();
    std::printf(" *YSYFD6 %d %s%11d JELFAC =%11d\n", k, text, f, get32(top_record(0, f), face::IFJELE));
  };
  // Compared with a squared distance, so it is in squared length units: a value of 1e-6 would let
  // points lie 0.001 apart.
  const double tol2 = tolerances()[3];
  std::vector<std::array<double, 3>> points;
  for (int32_t e = 1; e <= ne; ++e) {
    const int32_t m = get32(E(e), edge::IAJUML);
    // Handles each pair once, from its lower number: with edges 4 and 9 paired, the work is done
    // at 4 and skipped at 9. Edges without a mate are passed over too.
    if (m < e || m > ne) continue;
    const int16_t c1 = get16(E(e), edge::I2ACNT), c2 = get16(E(m), edge::I2ACNT);
    // A zero I2ACNT on both sides leaves nothing to compare; on one side only, it is reported as a
    // degenerate edge facing a normal one.
    if (c1 == 0 && c2 == 0) continue;
    if (c1 == 0 || c2 == 0) {
      open();
      std::printf(" *YSYFD6 1 DGN/NON DGN NUAR1 =%11d JELAR1 =%11d NUAR2 =%11d JELAR2 =%11d\n", e,
                  get32(E(e), edge::IAJELE), m, get32(E(m), edge::IAJELE));
      continue;
    }
    // Side 1: the points of e's bars, in walk order.
    const int32_t f1 = get32(E(e), edge::IAFACE), f2 = get32(E(m), edge::IAFACE);
    if (f1 < 1 || f1 > nf || f2 < 1 || f2 > nf) continue;
    const FaceState s1 = saved_state(f1), s2 = saved_state(f2);
    const int32_t np1 = count(s1, kSOM), nb1 = count(s1, kBAR), np2 = count(s2, kSOM), nb2 = count(s2, kBAR);
    auto xyz = [](const FaceState& s, int32_t p) {
      const unsigned char* r = rec(s, kSOM, p);
      return std::array<double, 3>{getd(r, som::XYZ), getd(r, som::XYZ + 8), getd(r, som::XYZ + 16)};
    };
    points.clear();
    bool ended = false;
    const int32_t deb1 = get32(E(e), edge::IABDEB), fin1 = get32(E(e), edge::IABFIN);
    if (deb1 < 1 || deb1 > nb1) {
      message(5, "CHAINAGE INCOHERENT SUR L ARETE", e, m, 1);
      continue;
    }
    // A type 0 first bar is reported but the walk goes on, without a starting point in the list.
    if (get16(rec(s1, kBAR, deb1), fbar::TYP) == 0) {
      message(14, "IABDEB DGN", e, m, 1);
    } else {
      const int32_t p = get32(rec(s1, kBAR, deb1), fbar::SOM1);
      if (p < 1 || p > np1) {
        face_message(17, "NUMERO SOMMET FAUX SUR FACE ", f1);
        continue;
      }
      // The start of the first bar goes in once and every usable bar then adds only its far end,
      // so 3 bars give 4 points.
      points.push_back(xyz(s1, p));
    }
    const int16_t nar1 = get16(rec(s1, kBAR, deb1), fbar::NAR);
    bool reached = false;
    for (int32_t b = deb1, g = 0; !ended && b >= 1 && b <= nb1 && g < nb1; ++g) {
      const unsigned char* r = rec(s1, kBAR, b);
      const int16_t typ = get16(r, fbar::TYP);
      const int32_t a = get32(r, fbar::SOM1), z = get32(r, fbar::SOM2);
      if (typ != 8 && a == z) message(16, "BARRE CONTOUR DEGENEREE", e, m, 1);
      // Type 0, type 8 and equal-ended bars add no point, as they do not move along the edge; the
      // walk still passes through them.
      if (typ != 0 && typ != 8 && a != z) {
        if (z < 1 || z > np1) {
          face_message(18, "NUMERO SOMMET FAUX SUR FACE", f1);
          ended = true;
          break;
        }
        points.push_back(xyz(s1, z));
        // An edge cannot use more points than its face has, so a longer list means the bars go
        // round in a loop.
        if (static_cast<int32_t>(points.size()) > np1) {
          message(3, "BOUCLE SUR L ARETE", e, m, 1);
          ended = true;
          break;
        }
      }
      if (b == fin1) {
        reached = true;
        // The last bar must carry the same NAR as the first; otherwise the walk has run on into
        // another edge.
        if (get16(r, fbar::NAR) != nar1) {
          message(4, "IABFIN INCOHERENT SUR L ARETE", e, m, 1);
          ended = true;
        } else if (points.empty()) {
          message(6, "DEGENERESCENCE NON DETECTEE", e, m, 1);
          ended = true;
        }
        break;
      }
      b = get32(r, fbar::BANX);
    }
    // Side 2 is compared only with a complete list; after a fault on side 1 the pair is left.
    if (ended) continue;
    if (!reached) {
      message(5, "CHAINAGE INCOHERENT SUR L ARETE", e, m, 1);
      continue;
    }
    // Side 2 runs the other way: its points meet the list from its end.
    const int32_t deb2 = get32(E(m), edge::IABDEB), fin2 = get32(E(m), edge::IABFIN);
    if (deb2 < 1 || deb2 > nb2) {
      message(12, "CHAINAGE INCOHERENT SUR L ARETE", e, m, 2);
      continue;
    }
    int32_t seen = 0;
    // Matches point p with the last one in the list and removes it. If side 1 gave A, B, C, side 2
    // must bring C, B, A and leave the list empty. The two message numbers tell the first point of
    // the side from the later ones. After a false return the caller must stop, as the list no
    // longer lines up.
    auto meet = [&](int32_t p, int k_range, int k_far) {
      if (p < 1 || p > np2) {
        face_message(k_range, "NUMERO SOMMET FAUX SUR FACE", f2);
        return false;
      }
      if (++seen > np2) {
        message(9, "BOUCLE SUR L ARETE", e, m, 2);
        return false;
      }
      // Side 2 still has a point while side 1 is used up. This must be tested before back() is
      // called, which needs a non-empty list.
      if (points.empty()) {
        message(10, "INCOHERENCE NOMBRE DE SOMMETS", e, m, 3);
        return false;
      }
      const auto x = xyz(s2, p), y = points.back();
      const double d2 = (x[0] - y[0]) * (x[0] - y[0]) + (x[1] - y[1]) * (x[1] - y[1]) + (x[2] - y[2]) * (x[2] - y[2]);
      if (d2 > tol2) {
        message(k_far, "BAILLEMENT SUR LES ARETES", e, m, 3);
        return false;
      }
      points.pop_back();
      return true;
    };
    const int16_t nar2 = get16(rec(s2, kBAR, deb2), fbar::NAR);
    if (get16(rec(s2, kBAR, deb2), fbar::TYP) == 0)
      message(15, "IABDEB DGN", e, m, 2);
    else if (!meet(get32(rec(s2, kBAR, deb2), fbar::SOM1), 19, 7))
      continue;
    reached = false;
    for (int32_t b = deb2, g = 0; !ended && b >= 1 && b <= nb2 && g <= nb2; ++g) {
      const unsigned char* r = rec(s2, kBAR, b);
      const int16_t typ = get16(r, fbar::TYP);
      const int32_t a = get32(r, fbar::SOM1), z = get32(r, fbar::SOM2);
      if (typ != 8 && a == z) message(21, "BARRE CONTOUR DEGENEREE", e, m, 2);
      // meet is called last in the condition, so only bars that move along the edge take a point
      // from the list.
      if (typ != 0 && typ != 8 && a != z && !meet(z, 20, 8)) {
        ended = true;
        break;
      }
      if (b == fin2) {
        reached = true;
        if (get16(r, fbar::NAR) != nar2) {
          message(11, "IABFIN INCOHERENT SUR L ARETE", e, m, 2);
        } else if (!points.empty()) {
          message(13, "INCOHERENCE NB DE SOMMETS", e, m, 3);
        }
        break;
      }
      b = get32(r, fbar::BANX);
    }
    // Reported only when no fault ended the walk earlier, so a gap is not followed by a second
    // message about the chain.
    if (!ended && !reached) message(12, "CHAINAGE INCOHERENT SUR L ARETE", e, m, 2);
  }
  for (int32_t f = 1; f <= nf; ++f) {
    FaceState s = saved_state(f);
    const int32_t one = 1;
    int32_t st = 0;
    // Mode 1 checks only the chaining; mode 2 would also require the STRAV marks on the contour
    // points.
    if (ysyfd5(&one, &f, s.tables[kCON], s.tables[kARE], s.tables[kFON], s.tables[kSOM], s.tables[kBAR],
               s.tables[kMAI], s.tables[kLOO], &st) != 0) {
      open();
      std::printf(" *YSYFD6 CAGADE LOGIQUE DENONCEE PAR YSYFD5 SUR FACE%11d JELFAC =%11d\n", f,
                  get32(top_record(0, f), face::IFJELE));
      // The scan stops at the first face that fails, so later faces may hold faults that are not
      // listed.
      break;
    }
  }
  return 0;
}
