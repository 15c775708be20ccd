// The steps between the two phases of the face mesher that make the
// discretisations of neighbouring faces agree: degenerate edges collapsed
// (their two vertices merged, the edges that joined them taken out of
// their faces' contours) and one position per vertex, shared by every
// contour point that stands for it.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "facetables.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovlxmaths.h"
#include "kovtessellation.h"
#include "tess_internal.h"

using namespace kov::tess;
using namespace kov::tess::ft;

namespace {

constexpr int kFaces = 0, kEdges = 1, kVertices = 2;

// Table t has no records while its slot 1 is zero, whatever slot 3 holds, so loops bounded by this
// count and `valid` treat an absent table as empty.
int32_t top_count(int t) { return topo().top[t][1] ? topo().top[t][3] : 0; }
unsigned char* F(int32_t f) { return top_record(kFaces, f); }
unsigned char* E(int32_t e) { return top_record(kEdges, e); }
unsigned char* V(int32_t v) { return top_record(kVertices, v); }
// Record numbers start at 1; 0 is refused here, and the lists below use it to mean no record.
bool valid(int t, int32_t k) { return k >= 1 && k <= top_count(t); }

// The link of edge g that goes on around vertex v; 0 when g does not touch v.
int link_at(int32_t g, int32_t v) {
  if (get32(E(g), edge::IAVDEB) == v) return edge::IAASUD;
  if (get32(E(g), edge::IAVFIN) == v) return edge::IAASUF;
  return 0;
}
// Expects g to touch v: if v is at neither end, the start vertex comes back. For an edge closed on
// v the result is v itself.
int32_t other_end(int32_t g, int32_t v) {
  const int32_t a = get32(E(g), edge::IAVDEB);
  return a == v ? get32(E(g), edge::IAVFIN) : a;
}

// Contour record k and contour edge a of the current face.
unsigned char* C(int32_t k) { return rec(kCON, k); }
unsigned char* A(int32_t a) { return rec(kARE, a); }
unsigned char* B(int32_t b) { return rec(kBAR, b); }
// Bar numbers are relative to the face that ysysio loaded last, so a number kept across a load no
// longer names the same bar.
bool valid_bar(int32_t b) { return b >= 1 && b <= count(kBAR); }

// The contour edge after a in contour k, wrapping to the contour's first.
int32_t next_in_contour(int32_t a, int32_t k) {
  const int32_t n = get16(A(a), are::NEXT);
  return n != 0 ? n : get16(C(k), con::FIRST);
}

}  // namespace

// The status of ysyerw goes to a local and is dropped, so the caller's own error code survives the
// recording.
void kov::tess::ft::record_edge_error(int32_t e) {
  const int32_t two = 2, five = 5, none = 0, one = 1;
  int32_t st = 0;
  ysyerw(&two, &five, &none, nullptr, &one, &e, &st);
}

// Collapses edge g to a single point in its face's contour. The point where its bars begin becomes
// its point, its bars pass to the next contour edge that still has some, and the edge is left with
// I2ACNT 0. The return value is 0 even on failure, so callers must read the status. An edge
// without a face only gets its I2ACNT cleared.
int32_t ysyrg7(const int32_t* edge_no, int32_t* status) {
  *status = 0;
  const int32_t g = *edge_no;
  int32_t step = 0;
  if (!valid(kEdges, g)) {
    *status = 27;
    trace_icod(3, "YSYRG7  ", 27 + 3000);
    return 0;
  }
  unsigned char* gr = E(g);
  const int32_t f = get32(gr, edge::IAFACE);
  if (f != 0) {
    const int32_t load = 2;
    int32_t element = 0;
    const int32_t id = get32(gr, edge::IAJELE);
    // Loading makes f the current face, which the C, A and B accessors below depend on.
    if (ysysio(&load, &f, status), *status != 0) {
      step = 2;
    } else if (giucnz(&id, &element, status), *status != 0) {
      step = 1;
    } else if (count(kCON) < 1 || get16(C(1), con::FIRST) == 0) {
      // A face whose first contour is empty has nothing to collapse. With face_error_tol set this
      // is recorded against the face and given status 5, which ysyrg6 accepts and goes on from;
      // otherwise 3999 stops the run.
      if (flags().face_error_tol) {
        const int32_t two = 2, zero = 0;
        int32_t st = 0;
        ysyges(&two, &zero, &f, &zero, nullptr, &st);
        *status = 5;
        step = 5;
      } else {
        *status = 3999;
        step = 4;
      }
    }
    if (step) {
      // The trace code packs both numbers: status 5 at step 5 gives 5005.
      trace_icod(step, "YSYRG7  ", *status + 1000 * step);
      return 0;
    }
    // The contour edge of g and its contour.
    const int32_t ncon = count(kCON), nare = count(kARE);
    int32_t a = 0, k = 0;
    // The gc and ge counters bound the walks by the table sizes, so links that loop cannot hang
    // the search.
    for (int32_t c = 1, gc = 0; !a && c >= 1 && c <= ncon && gc < ncon; ++gc) {
      for (int32_t x = get16(C(c), con::FIRST), ge = 0; x >= 1 && x <= nare && ge < nare; ++ge) {
        if (get32(A(x), are::TEDGE) == g) {
          a = x;
          k = c;
          break;
        }
        x = get16(A(x), are::NEXT);
      }
      if (!a) c = get16(C(c), con::NEXT);
    }
    if (a) {
      unsigned char* ar = A(a);
      // KIND 0 means FBAR names a bar, KIND 1 that it already names a point. An edge collapsed
      // earlier therefore skips the hand-over, which makes a second call on the same edge
      // harmless; ysyrg6 makes one from each end.
      bool hand_over = get16(ar, are::KIND) == 0 && valid_bar(get32(ar, are::FBAR));
      int32_t p = 0, b = 0;
      if (hand_over) {
        b = get32(ar, are::FBAR);
        p = get32(B(b), fbar::SOM1);
        // Leading bars of TYP 0 are passed over; what is handed on starts at the first bar of
        // another type, and only if that bar still belongs to a.
        for (int32_t gb = 0; valid_bar(b) && get16(B(b), fbar::TYP) == 0 && gb < count(kBAR); ++gb)
          b = get32(B(b), fbar::BANX);
        put32(ar, are::FBAR, p);
        hand_over = valid_bar(b) && get16(B(b), fbar::NAR) == a;
      }
      if (hand_over) {
        // The bars of a go to the next contour edge of its contour.
        int32_t c = get16(ar, are::NEXT), t = get32(gr, edge::IASUIV);
        // NEXT is 0 on the last contour edge, so the successor is the contour's first. Its
        // topological edge is looked up as the first edge of the face's list whose I2ACNT is k.
        if (c == 0) {
          c = get16(C(k), con::FIRST);
          t = get32(F(f), face::IFJARE);
          for (int32_t ge = 0; valid(kEdges, t) && get16(E(t), edge::I2ACNT) != k && ge < top_count(kEdges); ++ge)
            t = get32(E(t), edge::IASUIV);
        }
        bool emptied = c == a;
        // Successors already reduced to a point cannot take bars. Each gets p as its point, since
        // they all now lie at the same place, and the search moves on until an edge with bars is
        // found or it comes back to a.
        if (!emptied && c >= 1 && c <= nare && get16(A(c), are::KIND) == 1) {
          for (int32_t ge = 0; !emptied && get16(A(c), are::KIND) == 1 && ge < nare; ++ge) {
            put32(A(c), are::FBAR, p);
            c = next_in_contour(c, k);
            emptied = c == a || c < 1 || c > nare;
          }
          if (!emptied) t = get32(A(c), are::TEDGE);
          if (!emptied && !valid(kEdges, t)) {
            *status = 27;
            trace_icod(3, "YSYRG7  ", 27 + 3000);
            return 0;
          }
        }
        // With no edge left to take the bars, the contour is marked empty by a zero FIRST.
        if (emptied || c < 1 || c > nare) {
          put16(C(k), con::FIRST, 0);
        } else {
          if (valid(kEdges, t)) put32(E(t), edge::IABDEB, b);
          put32(A(c), are::FBAR, b);
          // The bars are relabelled up to the first one that is not a's; b becomes the first bar
          // of c, ahead of the ones c had.
          for (int32_t x = b, gb = 0; valid_bar(x) && get16(B(x), fbar::NAR) == a && gb < count(kBAR); ++gb) {
            put16(B(x), fbar::NAR, static_cast<int16_t>(c));
            x = get32(B(x), fbar::BANX);
          }
        }
      }
      // From here FBAR is a point number. Both IABDEB and IABFIN receive it, and with I2ACNT at 0
      // below, `point_for` reads them directly as points.
      put16(ar, are::KIND, 1);
      put32(gr, edge::IABDEB, get32(ar, are::FBAR));
      put32(gr, edge::IABFIN, get32(ar, are::FBAR));
    }
  }
  put16(gr, edge::I2ACNT, 0);
  return 0;
}

// Merges the end vertices of degenerate edges in two passes: the first marks edges in IATRAV, the
// second rewrites the vertex lists from those marks. The return value is 0 in every case, and
// failure shows in the status. It has to run before ysyrg5, which skips the vertices removed here.
int32_t ysyrg6(int32_t* status) {
  *status = 0;
  const int32_t ne = top_count(kEdges), nf = top_count(kFaces);
  for (int32_t e = 1; e <= ne; ++e) put32(E(e), edge::IATRAV, 0);
  int32_t step = 0, current = 0;
  bool degenerate = false;
  // Which edges of each face phase 1 found degenerate.
  for (int32_t f = nf ? 1 : 0, gf = 0; !step && valid(kFaces, f) && gf < nf; ++gf) {
    const int32_t load = 2;
    if (ysysio(&load, &f, status), *status != 0) {
      step = 2;
      break;
    }
    if (get32(F(f), face::IFMAIL) >= 0) {
      const int32_t ncon = count(kCON), nare = count(kARE);
      for (int32_t e = get32(F(f), face::IFJARE), ge = 0; valid(kEdges, e) && ge < ne; ++ge) {
        // Marks: 0 when the edge is in no contour of the face, 1 when it still has bars, 2 when
        // phase 1 left it as a point. The second pass sets 3 on edges it has collapsed.
        int32_t mark = 0;
        for (int32_t c = ncon ? 1 : 0, gc = 0; !mark && c >= 1 && c <= ncon && gc < ncon; ++gc) {
          for (int32_t x = get16(C(c), con::FIRST), gx = 0; x >= 1 && x <= nare && gx < nare; ++gx) {
            if (get32(A(x), are::TEDGE) == e) {
              mark = get16(A(x), are::KIND) == 1 ? 2 : 1;
              break;
            }
            x = get16(A(x), are::NEXT);
          }
          c = get16(C(c), con::NEXT);
        }
        put32(E(e), edge::IATRAV, mark);
        degenerate = degenerate || mark == 2;
        e = get32(E(e), edge::IASUIV);
      }
    }
    f = get32(F(f), face::IFSUIV);
  }
  // Each degenerate edge between two vertices: the second vertex merged
  // into the first, the edges that joined them removed.
  for (int32_t f = nf ? 1 : 0, gf = 0; degenerate && !step && valid(kFaces, f) && gf < nf; ++gf) {
    if (get32(F(f), face::IFMAIL) >= 0) {
      for (int32_t e = get32(F(f), face::IFJARE), ge = 0; !step && valid(kEdges, e) && ge < ne; ++ge) {
        const int32_t v1 = get32(E(e), edge::IAVDEB), v2 = get32(E(e), edge::IAVFIN);
        // An edge whose two ends are already the same vertex needs no merge. Earlier merges
        // rewrite the ends, so this is tested on the current values and not on those of the first
        // pass.
        if (get32(E(e), edge::IATRAV) == 2 && v1 != v2 && valid(kVertices, v1) && valid(kVertices, v2)) {
          current = e;
          int32_t last1 = 0;
          // Both lists are cleaned of the edges joining v1 and v2, because each such edge sits in
          // both, through a different link.
          for (int32_t v : {v1, v2}) {
            const int32_t w = v == v1 ? v2 : v1;
            int32_t previous = 0, last = 0;
            for (int32_t g = get32(V(v), vertex::IVAPRM), gg = 0; !step && g != 0 && gg <= ne; ++gg) {
              const int at = valid(kEdges, g) ? link_at(g, v) : 0;
              if (!at) {
                *status = 23;
                step = 5;
                break;
              }
              // The link is read before the removal below overwrites it with -1; otherwise the
              // rest of the list would be lost.
              const int32_t next = get32(E(g), at);
              if (other_end(g, v) == w) {
                ysyrg7(&g, status);
                if (*status != 0 && *status != 5) {
                  step = 3;
                  break;
                }
                *status = 0;
                put32(E(g), edge::IATRAV, 3);
                put32(E(g), at, -1);
                if (previous)
                  put32(E(previous), link_at(previous, v), next);
                else
                  put32(V(v), vertex::IVAPRM, next);
              } else {
                // Only edges that stay become `previous`, so several joining edges in a row are
                // all unlinked from the same predecessor.
                previous = last = g;
              }
              g = next < 0 ? 0 : next;
            }
            if (v == v1) last1 = last;
          }
          if (step) break;
          // V2's edges now start or end at V1, and follow V1's.
          const int32_t first2 = get32(V(v2), vertex::IVAPRM);
          for (int32_t g = first2, gg = 0; valid(kEdges, g) && gg <= ne; ++gg) {
            // The link is found before the end is rewritten: once v2 has been replaced by v1,
            // link_at(g, v2) would give 0 and the walk could not go on.
            const int at = link_at(g, v2);
            if (!at) break;
            put32(E(g), at == edge::IAASUD ? edge::IAVDEB : edge::IAVFIN, v1);
            g = get32(E(g), at);
          }
          // V2's list is appended after the last edge kept at V1. If V1 kept none, V2's first edge
          // becomes its head.
          if (last1)
            put32(E(last1), link_at(last1, v1), first2);
          else
            put32(V(v1), vertex::IVAPRM, first2);
          put32(V(v2), vertex::IVAPRM, 0);
          put16(V(v2), vertex::I2VTYP, -1);
        }
        e = get32(E(e), edge::IASUIV);
      }
    }
    f = get32(F(f), face::IFSUIV);
  }
  if (step) {
    if (*status != 36) record_edge_error(current);
    trace_icod(step, "YSYRG6  ", *status + 1000 * step);
  }
  return 0;
}

namespace {

// The point of face f (state s) that stands for vertex v on edge g; 0 when
// the edge's bars name none.
int32_t point_for(const FaceState& s, int32_t g, int32_t v) {
  // With I2ACNT 0 the edge's two fields hold points; otherwise they hold its first and last bars,
  // and the point is SOM1 of the first or SOM2 of the last. For the start vertex, sense 1 picks
  // SOM1 of the first bar; for the end vertex, sense -1 does.
  const unsigned char* gr = E(g);
  const int32_t deb = get32(gr, edge::IABDEB), fin = get32(gr, edge::IABFIN);
  const int16_t sense = get16(gr, edge::I2ASNS), cnt = get16(gr, edge::I2ACNT);
  const int32_t nb = count(s, kBAR);
  auto end_of = [&](int32_t b, int at) { return b >= 1 && b <= nb ? get32(rec(s, kBAR, b), at) : 0; };
  int32_t q = 0;
  if (get32(gr, edge::IAVDEB) == v)
    q = cnt == 0 ? deb : sense == 1 ? end_of(deb, fbar::SOM1) : end_of(fin, fbar::SOM2);
  else
    q = cnt == 0 ? fin : sense == -1 ? end_of(deb, fbar::SOM1) : end_of(fin, fbar::SOM2);
  return q >= 1 && q <= count(s, kSOM) ? q : 0;
}

// Calls `visit(g, f, state, q)` for every edge g around v, with its face f
// when the face is meshed through phase 1 and q its point for v (q 0 when
// the face is not). False when an edge of v's list does not touch v.
template <class Visit>
bool around(int32_t v, Visit visit) {
  const int32_t ne = top_count(kEdges);
  for (int32_t g = get32(V(v), vertex::IVAPRM), gg = 0; g != 0 && g != -1 && gg <= ne; ++gg) {
    const int at = valid(kEdges, g) ? link_at(g, v) : 0;
    if (!at) return false;
    const int32_t f = get32(E(g), edge::IAFACE);
    if (valid(kFaces, f)) {
      const FaceState s = saved_state(f);
      const int32_t q = get32(F(f), face::IFMAIL) == 1 ? point_for(s, g, v) : 0;
      // A visitor that returns false ends the walk early, but the result is still true: false is
      // kept for a broken list.
      if (!visit(g, f, s, q)) return true;
    }
    g = get32(E(g), at);
  }
  return true;
}

void get_xyz(const FaceState& s, int32_t q, double* x) {
  for (int k = 0; k < 3; ++k) x[k] = getd(rec(s, kSOM, q), som::XYZ + 8 * k);
}
void put_xyz(const FaceState& s, int32_t q, const double* x) {
  for (int k = 0; k < 3; ++k) putd(rec(s, kSOM, q), som::XYZ + 8 * k, x[k]);
}

}  // namespace

// Gives each vertex one position, the mean of the points standing for it, adjusted to the planes
// that meet there, and writes it to the vertex and back to those points. Returns 1 on failure;
// vertices handled before the failure keep their new positions.
int32_t ysyrg5(int32_t* status) {
  *status = 0;
  const int32_t nf = top_count(kFaces), nv = top_count(kVertices);
  int64_t total = 0;
  for (int32_t f = 1; f <= nf; ++f) {
    if (get32(F(f), face::IFMAIL) != 1) continue;
    const FaceState s = saved_state(f);
    total += count(s, kSOM);
    // STRAV records which vertex claimed a point. Values left by earlier work would look like
    // owners, hence the reset.
    for (int32_t q = 1; q <= count(s, kSOM); ++q) put32(rec(s, kSOM, q), som::STRAV, 0);
  }
  const double t1 = tolerances()[0];
  int32_t step = 0, current = 0;
  for (int32_t v = 1; v <= nv && !step; ++v) {
    if (get16(V(v), vertex::I2VTYP) == -1) continue;
    double S[3] = {0, 0, 0}, P[3] = {0, 0, 0};
    int64_t c = 0, cp = 0;
    int32_t planes[3] = {0, 0, 0}, np = 0;
    bool conflict = false;
    const bool sound = around(v, [&](int32_t g, int32_t f, const FaceState& s, int32_t q) {
      current = g;
      bool planar = false;
      if (np < 3 && get16(F(f), face::I2FCAN) == 4) {
        // The sign is dropped so that faces on the same plane count once: 12 and -12 are both
        // listed as 12.
        const int32_t id = std::abs(get32(F(f), face::IFJFON));
        bool listed = false;
        for (int k = 0; k < np; ++k) listed = listed || planes[k] == id;
        if (!listed) planes[np++] = id;
        planar = true;
      }
      if (q == 0) return true;
      unsigned char* qr = rec(s, kSOM, q);
      const int32_t owner = get32(qr, som::STRAV);
      double x[3];
      get_xyz(s, q, x);
      if (owner == 0 || owner == v) {
        put32(qr, som::STRAV, v);
        if (!conflict) {
          ++c;
          for (int k = 0; k < 3; ++k) S[k] += x[k];
          if (planar) {
            ++cp;
            for (int k = 0; k < 3; ++k) P[k] += x[k];
          }
          if (c > total || cp > total) {
            *status = 23;
            step = 8;
            return false;
          }
        }
      } else if (!conflict) {
        // The point was claimed by a vertex handled earlier and already carries that vertex's
        // final position. This vertex takes the same position, so the sums are dropped and
        // averaging and planes are skipped.
        conflict = true;
        c = 1;
        cp = 0;
        for (int k = 0; k < 3; ++k) S[k] = x[k];
      }
      return true;
    });
    if (!sound) {
      *status = 23;
      step = 1;
    }
    // A vertex with no meshed point around it keeps its stored position and type.
    if (step || c == 0) continue;
    if (!conflict) {
      for (double& x : S) x /= static_cast<double>(c);
      if (cp > 1)
        for (double& x : P) x /= static_cast<double>(cp);
      // Without a point of a plane face P is the mean of all the points.
      if (cp == 0) std::memcpy(P, S, sizeof S);
    }
    if (!conflict && np > 0) {
      const double* frame[3] = {nullptr, nullptr, nullptr};
      for (int k = 0; k < np && !step; ++k) {
        int32_t element = 0, address = 0, length = 0;
        const int32_t kind = 2;
        if (giucnz(&planes[k], &element, status), *status != 0) {
          step = 5;
        } else if (adres1(&element, &kind, &address, &length) != 0 || length < 9) {
          *status = 23;
          step = 6;
        } else {
          frame[k] = kov::shw::record(address);
        }
      }
      if (step) break;
      double Q[3] = {0, 0, 0};
      // One plane: S is fitted to it. Two planes: P is taken to their common line. Three: that
      // line is cut with the third plane.
      if (np == 1) {
        xptpln(S, frame[0], Q);
        std::memcpy(S, Q, sizeof Q);
      } else {
        double line[6] = {0, 0, 0, 0, 0, 0};
        int32_t st = 0, n = np;
        xplpln(frame[0], frame[1], line, &st);
        // On status 129 from the first two planes, the first is paired with the third instead, and
        // n drops to 2 so that only their line is used.
        if (st == 129 && n == 3) {
          st = 0;
          xplpln(frame[0], frame[2], line, &st);
          n = 2;
        }
        if (st == 0 && n == 2) {
          xptln(P, line, Q);
        } else if (st == 0) {
          xlnpln(line, frame[2], Q, &st);
        }
        // If the planes give no usable line or point, the mean P stands.
        if (st != 0) std::memcpy(Q, P, sizeof Q);
        std::memcpy(S, Q, sizeof Q);
      }
      double d2 = 0.0;
      for (int k = 0; k < 3; ++k) d2 += (P[k] - S[k]) * (P[k] - S[k]);
      // The plane result is kept only within t1 of P. With t1 = 0.01, an offset of (0.003, 0.004,
      // 0) gives 0.000025 against 0.0001 and passes; an offset of 0.02 falls back to P.
      if (d2 > t1 * t1) std::memcpy(S, P, sizeof S);
    }
    for (int k = 0; k < 3; ++k) kov::store<double>(V(v), static_cast<size_t>(vertex::VXYZ + 8 * k), S[k]);
    put16(V(v), vertex::I2VTYP, 1);
    // The second walk gives every contour point of the vertex the same three values, so
    // neighbouring faces meet exactly.
    around(v, [&](int32_t, int32_t, const FaceState& s, int32_t q) {
      if (q) put_xyz(s, q, S);
      return true;
    });
  }
  if (step) {
    if (*status != 36) record_edge_error(current);
    trace_icod(step, "YSYRG5  ", *status + 1000 * step);
    return 1;
  }
  return 0;
}
