// Facets of the assembled mesh: the cells of a face copied into facets and
// bars of the pseudo-polyhedron, the border bars of neighbouring faces paired
// along their common edges, the copies of every shared vertex made to agree,
// and the step from bar to bar around a vertex.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "facetables.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"
#include "kovtessellation.h"
#include "tess_internal.h"

using namespace kov::tess;
using namespace kov::tess::ft;

namespace {

unsigned char* C(int32_t b) { return to2_record(0, b); }
unsigned char* Q(int32_t q) { return to2_record(1, q); }
unsigned char* F(int32_t f) { return top_record(0, f); }
unsigned char* E(int32_t e) { return top_record(1, e); }
// The first word of a to2 descriptor tells whether the table exists, so the count in word 3 is
// trusted only when it is nonzero. An unallocated table counts as empty.
int32_t nbars() { return topo().to2[0][0] ? topo().to2[0][3] : 0; }
int32_t nfacets() { return topo().to2[1][0] ? topo().to2[1][3] : 0; }
int32_t nfaces() { return topo().top[0][1] ? topo().top[0][3] : 0; }
int32_t nedges() { return topo().top[1][1] ? topo().top[1][3] : 0; }

// A new cleared record at the end of YSYTO2 table t, within its capacity;
// 0 when the table is full.
int32_t new_record(int t, int words) {
  int32_t* d = topo().to2[t];
  // Nothing grows here, so to2_room must have made the table large enough beforehand. A missing
  // table and a full one both answer 0, which is free to mean failure because records are numbered
  // from 1.
  if (d[0] == 0 || d[3] >= d[2]) return 0;
  const int32_t k = ++d[3];
  // The zeros matter: a cleared ICJUME means that the bar has no twin yet, and ysymm3 and ysymm5
  // both rely on that.
  std::memset(to2_record(t, k), 0, 8u * static_cast<unsigned>(words));
  return k;
}

void error_entry(int32_t category, int32_t jele) {
  // Mode 2 of ysyerw keeps an entry only while none is recorded, so the first error of a run
  // stands and later ones are dropped.
  const int32_t two = 2, none = 0, one = 1;
  int32_t st = 0;
  ysyerw(&two, &category, &none, nullptr, &one, &jele, &st);
}

// Position in space of point p of face f.
double* point_xyz(int32_t f, int32_t p) {
  const FaceState s = saved_state(f);
  return reinterpret_cast<double*>(rec(s, kSOM, p) + som::XYZ);
}

}  // namespace

namespace kov::tess {
bool to2_room(int t, int32_t capacity) {
  // Record sizes in 8-byte words, indexed by table number: 0 bars, 1 facets, 2 contours. They must
  // agree with the sizes passed to new_record.
  static const int words[3] = {bar::kWords, facet::kWords, contour::kWords};
  int32_t* d = topo().to2[t];
  if (d[0] != 0 && d[2] >= capacity) return true;
  const int32_t kind = 3, count = capacity * words[t];
  int32_t index = 0;
  if (altes(topo_base(), &kind, &count, &index, &d[0]) != 0) return false;
  d[1] = index;
  d[2] = capacity;
  return true;
}
}  // namespace kov::tess

// Copies the cells of one face from the current mesher tables. Each kept cell gives one outer
// facet record plus one record per loop, and each record owns a closed ring of new bars. A failure
// shows only in status, since the result is 0 either way.
int32_t ysymm3(const int32_t* face_no, int32_t* status) {
  *status = 0;
  const int32_t f = *face_no;
  unsigned char* fr = F(f);
  put32(fr, face::IFCTO2, 0);
  // Taken before any record is made, so `first` is the number the face's first facet will get.
  const int32_t first = nfacets() + 1, ncells = count(kMAI), nloops = count(kLOO), nb = count(kBAR);
  int32_t step = 0, previous = 0;
  // A nonzero step ends all the nested loops. It also goes into the trace: code 27 at step 3 is
  // reported as 3027.
  auto fail = [&](int32_t code, int32_t at) {
    *status = code;
    step = at;
  };
  for (int32_t m = 1; m <= ncells && !step; ++m) {
    const unsigned char* mr = rec(kMAI, m);
    const int16_t type = get16(mr, mai::TYP);
    if (type == 0 || type == 3) continue;
    // The cell's outer ring, then its loops.
    static std::vector<int32_t> starts;
    // The static list keeps its storage between cells, and assign drops the starts of the cell
    // before.
    starts.assign(1, get32(mr, mai::BAR));
    for (int32_t l = get32(mr, mai::LOO), guard = 0; l >= 1 && l <= nloops && guard < nloops; ++guard) {
      starts.push_back(get32(rec(kLOO, l), loo::BAR));
      l = get32(rec(kLOO, l), loo::NX);
    }
    int32_t cell_first = 0, last_record = 0;
    for (const int32_t start : starts) {
      const int32_t q = new_record(1, facet::kWords);
      if (q == 0) {
        fail(36, 1);
        break;
      }
      unsigned char* qr = Q(q);
      // The record was cleared, so this alone makes the normal (0, 0, 1).
      putd(qr, facet::QNX + 16, 1.0);
      put16(qr, facet::IQCNVX, 1);
      // The four bytes are carried over as one unit, and ysym44 later compares them as a single
      // integer to bring the facets of a cell together.
      std::memcpy(qr + facet::IQCARR, mr + mai::IU, 4);
      put32(qr, facet::IQFACE, f);
      put16(qr, facet::IQTYPE, 2);
      if (cell_first == 0) {
        cell_first = q;
        // Only outer records go on the face chain and the pending chain. Holes are reached from
        // their outer record through IQQSUI.
        if (previous != 0) {
          put32(Q(previous), facet::IQFSUI, q);
          put32(Q(previous), facet::IQTRAV, q);
        }
        previous = q;
      } else {
        put32(Q(last_record), facet::IQQSUI, q);
      }
      // The newest contour always ends the chain with minus the outer record, and the next contour
      // overwrites that link. A facet 5 with holes 6 and 7 ends up with the links 5 to 6, 6 to 7
      // and 7 to -5.
      put32(qr, facet::IQQSUI, -cell_first);
      last_record = q;
      // The ring of bars of this contour.
      int32_t b = start, ring_first = 0, ring_last = 0;
      for (int32_t guard = 0;; ++guard) {
        if (b < 1 || b > nb || guard > nb) {
          fail(27, 3);
          break;
        }
        unsigned char* br = rec(kBAR, b);
        int32_t next = 0, s1 = 0, s2 = 0;
        // A face bar is shared by the cells on its two sides, and the side decides both the next
        // bar and the direction. A bar from point 4 to point 9 is copied as 4 to 9 for its first
        // cell and as 9 to 4 for its second.
        if (std::abs(get32(br, fbar::MAI1)) == m) {
          next = get32(br, fbar::BMA1), s1 = get32(br, fbar::SOM1), s2 = get32(br, fbar::SOM2);
        } else if (std::abs(get32(br, fbar::MAI2)) == m) {
          next = get32(br, fbar::BMA2), s1 = get32(br, fbar::SOM2), s2 = get32(br, fbar::SOM1);
        } else {
          fail(27, 2);
          break;
        }
        const int32_t c = new_record(0, bar::kWords);
        if (c == 0) {
          fail(36, 1);
          break;
        }
        unsigned char* cr = C(c);
        put32(cr, bar::ICTYPE, get16(br, fbar::TYP));
        // The way back to the face bar; ysymm5 needs it to find the partner across an edge.
        put32(cr, bar::ICTRAV, b);
        put32(cr, bar::ICFACE, f);
        put32(cr, bar::ICSOM1, s1);
        put32(cr, bar::ICSOM2, s2);
        put32(cr, bar::ICCONT, q);
        put32(cr, bar::ICTRA2, q);
        // BTRAV must be 0 before the face is copied. The first copy of a face bar leaves its
        // number there, and a second copy finds it and the two become twins. If face bar 12 gives
        // bar 40 and later bar 57, then 40 and 57 point at each other. A border bar is copied once
        // and stays without a twin until ysymm5.
        const int32_t twin = get32(br, fbar::BTRAV);
        if (twin == 0) {
          put32(br, fbar::BTRAV, c);
        } else {
          put32(cr, bar::ICJUME, twin);
          put32(C(twin), bar::ICJUME, c);
        }
        if (ring_first == 0) {
          ring_first = c;
          put32(qr, facet::IQABAR, c);
        } else {
          put32(C(ring_last), bar::ICSUIV, c);
          put32(cr, bar::ICPREC, ring_last);
        }
        ring_last = c;
        // The ring is closed again after every bar, so it is well formed even when the walk stops
        // early on an error.
        put32(cr, bar::ICSUIV, ring_first);
        put32(C(ring_first), bar::ICPREC, c);
        if (next == 0) {
          fail(27, 3);
          break;
        }
        if (next == start) break;
        b = next;
      }
      if (step) break;
    }
  }
  if (!step && previous != 0) {
    // The face's facets close into a ring; the pending chain goes on to the
    // next face that will make facets.
    put32(Q(previous), facet::IQFSUI, -first);
    bool later = false;
    const int32_t n = nfaces();
    for (int32_t g = get32(fr, face::IFSUIV), guard = 0; g >= 1 && g <= n && guard < n && !later; ++guard) {
      later = get32(F(g), face::IFMAIL) == 2;
      g = get32(F(g), face::IFSUIV);
    }
    // The link may name a record that does not exist yet: the next face starts at nfacets() + 1,
    // so its first facet continues the chain. Until then walks stop there, because the number is
    // beyond the count.
    put32(Q(previous), facet::IQTRAV, later ? nfacets() + 1 : 0);
    put32(fr, face::IFCTO2, first);
  }
  if (nfacets() > 0) topo().pending = 1;
  // Reached after an error as well as when no cell gave a facet, since IFCTO2 is set only on
  // success.
  if (get32(fr, face::IFCTO2) == 0) put32(fr, face::IFMAIL, -4);
  if (step) trace_icod(step, "YSYMM3  ", *status + 1000 * step);
  return 0;
}

// Works in two passes. The first tags bars with their edge and pairs the face bars of twin edges
// through BTR1 and BTR2; the second follows those pairs to link the mesh bars themselves. It must
// run after ysymm3 has filled BTRAV for the faces concerned.
int32_t ysymm5(int32_t* status) {
  *status = 0;
  const int32_t ne = nedges(), nb = nbars();
  int32_t step = 0;
  // The pseudo-polyhedron bars of the per-face bars of edge e, in order; false
  // when one of them has none.
  auto collect = [&](int32_t e, std::vector<std::pair<int32_t, int32_t>>& list) {
    list.clear();
    const unsigned char* er = E(e);
    const int32_t f = get32(er, edge::IAFACE), last = get32(er, edge::IABFIN);
    const FaceState s = saved_state(f);
    const int32_t n = count(s, kBAR);
    for (int32_t b = get32(er, edge::IABDEB), guard = 0; b >= 1 && b <= n && guard < n; ++guard) {
      const int32_t c = get32(rec(s, kBAR, b), fbar::BTRAV);
      if (c < 1 || c > nb) return false;
      // Collecting also marks the bar as lying on edge e. ysym55 recognises border bars by this
      // negative type.
      put32(C(c), bar::ICTYPE, -e);
      list.emplace_back(b, c);
      if (b == last) break;
      b = get32(rec(s, kBAR, b), fbar::BANX);
    }
    return true;
  };
  std::vector<std::pair<int32_t, int32_t>> one, two;
  for (int32_t e = 1; e <= ne && !step; ++e) {
    const unsigned char* er = E(e);
    if (get32(er, edge::IAFACE) == 0) continue;
    const int32_t t = get32(er, edge::IAJUML);
    if (t == 0) {
      // An edge without a twin is walked only for the marking; its bars remain a free border.
      if (get16(er, edge::I2ACNT) != 0) collect(e, one);
      continue;
    }
    // A pair is treated once, from its lower number: edges 3 and 8 are paired at e = 3 and passed
    // over at e = 8.
    if (t < 1 || t > ne || e > t || get16(er, edge::I2ACNT) == 0 || get16(E(t), edge::I2ACNT) == 0) continue;
    if (get32(E(t), edge::IAFACE) == 0) continue;
    if (!collect(e, one) || !collect(t, two)) continue;
    // Bars are matched one to one, so twin edges cut into different numbers of bars cannot be
    // joined.
    if (one.size() != two.size()) {
      error_entry(5, get32(er, edge::IAJELE));
      *status = 186;
      step = 2;
      break;
    }
    const int32_t fe = get32(er, edge::IAFACE), ft = get32(E(t), edge::IAFACE);
    FaceState se = saved_state(fe), st = saved_state(ft);
    const size_t n = one.size();
    for (size_t i = 0; i < n; ++i) {
      unsigned char* b1 = rec(se, kBAR, one[i].first);
      // Twin edges run in opposite directions, so the order is reversed: with three bars, the
      // first of e meets the third of t.
      put32(b1, fbar::BTR1, two[n - 1 - i].first);
      put32(b1, fbar::BTR2, ft);
      unsigned char* b2 = rec(st, kBAR, two[i].first);
      put32(b2, fbar::BTR1, one[n - 1 - i].first);
      put32(b2, fbar::BTR2, fe);
    }
  }
  for (int32_t c = 1; c <= nb && !step; ++c) {
    unsigned char* cr = C(c);
    // Skips bars inside a face, already linked by ysymm3, and bars linked from their partner
    // earlier in this loop.
    if (get32(cr, bar::ICJUME) != 0) continue;
    const int32_t pb = get32(cr, bar::ICTRAV);
    if (pb < 1) {
      const int32_t e = -get32(cr, bar::ICTYPE);
      error_entry(5, e >= 1 && e <= ne ? get32(E(e), edge::IAJELE) : 0);
      *status = 186;
      step = 4;
      break;
    }
    const FaceState s = saved_state(get32(cr, bar::ICFACE));
    const unsigned char* br = rec(s, kBAR, pb);
    const int32_t tb = get32(br, fbar::BTR1), tf = get32(br, fbar::BTR2);
    if (tb == 0 || tf < 1 || tf > nfaces()) continue;
    const FaceState so = saved_state(tf);
    if (tb > count(so, kBAR)) continue;
    // From the partner's face bar, BTRAV leads to its mesh bar, and the link is then written on
    // both sides.
    const int32_t m = get32(rec(so, kBAR, tb), fbar::BTRAV);
    if (m < 1 || m > nb) continue;
    put32(cr, bar::ICJUME, m);
    put32(C(m), bar::ICJUME, c);
  }
  if (step) {
    trace_icod(step, "YSYMM5  ", *status + 1000 * step);
    return 1;
  }
  return 0;
}

// One step around a vertex, given as a bar and an end: 0 for its start, 1 for its end. From a
// start it goes to the end of the previous bar; from an end it goes to the start of the twin,
// which runs the other way. The value in `end` is replaced by the new one, so repeated calls walk
// round the vertex.
int32_t ysym20(int32_t* end, const int32_t* bar_no, int32_t* next, int32_t* point, int32_t* status) {
  *status = 0;
  const int32_t nb = nbars(), b = *bar_no;
  int32_t step = 0;
  auto live = [&](int32_t k) {
    return k >= 1 && k <= nb && get32(C(k), bar::ICPREC) > 0 && get32(C(k), bar::ICSUIV) > 0;
  };
  if (!live(b)) {
    step = 3;
  } else if (*end != 0 && *end != 1) {
    step = 2;
  } else if (*end == 0) {
    *next = get32(C(b), bar::ICPREC);
    *end = 1;
    *point = get32(C(*next), bar::ICSOM2);
  } else if (const int32_t t = get32(C(b), bar::ICJUME); t != 0) {
    if (t < 1 || t > nb) {
      step = 3;
    } else {
      *next = t;
      *end = 0;
      *point = get32(C(t), bar::ICSOM1);
    }
  } else {
    // A free border: turn back about the vertex to the other free border.
    int32_t k = b, e = 1, passes = 1, p = 0;
    for (int32_t guard = 0;; ++guard) {
      if (guard > 2 * nb + 2) {
        *status = 3999;
        step = 4;
        break;
      }
      // From an end, the next bar of the ring starts at the same vertex; from a start, the twin
      // ends there. The turn stops at a start without a twin, which is the other free border, so a
      // circuit can close on an open fan of facets too.
      if (e == 1) {
        k = get32(C(k), bar::ICSUIV);
        e = 0;
        if (!live(k)) {
          step = 3;
          break;
        }
        p = get32(C(k), bar::ICSOM1);
      } else {
        const int32_t t = get32(C(k), bar::ICJUME);
        if (t == 0) break;
        if (!live(t)) {
          step = 3;
          break;
        }
        k = t;
        e = 1;
        p = get32(C(k), bar::ICSOM2);
      }
      // passes starts at 1, so the second return to b is taken as an endless turn.
      if (k == b && ++passes >= 3) {
        *status = 3999;
        step = 4;
        break;
      }
    }
    if (!step) {
      *next = k;
      *end = 0;
      *point = p;
    }
  }
  if (step) {
    if (*status == 0) *status = 27;
    trace_icod(step, "YSYM20  ", *status + 1000 * step);
    return 1;
  }
  return 0;
}

// Where twin bars disagree beyond the tolerance, the face earlier in I2FCAN order gives its
// coordinates to all copies of the vertex. Faces are visited from last to first, so that face
// writes last.
int32_t ysym55(int32_t* status) {
  *status = 0;
  const int32_t nf = nfaces(), nq = nfacets(), nb = nbars();
  std::vector<std::pair<int16_t, int32_t>> order;
  order.reserve(static_cast<size_t>(nf));
  for (int32_t f = 1; f <= nf; ++f) order.emplace_back(get16(F(f), face::I2FCAN), f);
  // A stable sort keeps face numbers in order on ties. With I2FCAN values 4, 2, 4 for faces 1, 2,
  // 3 the order is 2, 1, 3; the visits go 3, 1, 2 and face 2 prevails.
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<int32_t> position(static_cast<size_t>(nf) + 1, 0);
  for (int32_t k = 0; k < nf; ++k) position[static_cast<size_t>(order[static_cast<size_t>(k)].second)] = k + 1;
  const double tol = tol_real(2), tol2 = tol * tol;
  const int32_t three = 3;
  int32_t step = 0;
  // Every copy of the vertex at (h, end) gets the coordinates x.
  auto impose = [&](int32_t h, int32_t end, const double* x) {
    // x points into a point table that the loop below writes, so the values are copied first.
    double at[3];
    std::memcpy(at, x, sizeof at);
    int32_t k = h, e = end, st = 0;
    for (int32_t guard = 0; guard <= 2 * nb + 2; ++guard) {
      int32_t next = 0, p = 0;
      if (ysym20(&e, &k, &next, &p, &st) != 0) return false;
      k = next;
      const int32_t g = get32(C(k), bar::ICFACE);
      if (g >= 1 && g <= nf && p >= 1 && p <= count(saved_state(g), kSOM)) std::memcpy(point_xyz(g, p), at, sizeof at);
      // The test follows the write, so the copy held by h itself is set before the circuit ends.
      if (k == h) return true;
    }
    return false;
  };
  for (int32_t pos = nf; pos >= 1 && !step; --pos) {
    const int32_t f = order[static_cast<size_t>(pos - 1)].second;
    const int32_t q0 = get32(F(f), face::IFCTO2);
    for (int32_t q = q0, gq = 0; q >= 1 && q <= nq && gq < nq && !step; ++gq) {
      for (int32_t c = q, gc = 0; c >= 1 && c <= nq && gc < nq && !step; ++gc) {
        const int32_t b0 = get32(Q(c), facet::IQABAR);
        for (int32_t h = b0, gb = 0; h >= 1 && h <= nb && gb < nb && !step; ++gb) {
          const unsigned char* hr = C(h);
          const int32_t m = get32(hr, bar::ICJUME);
          if (get32(hr, bar::ICTYPE) < 0 && m >= 1 && m <= nb) {
            const int32_t g = get32(C(m), bar::ICFACE);
            // Only faces already visited are compared, so each pair of different faces is examined
            // from one side.
            if (g >= 1 && g <= nf && position[static_cast<size_t>(g)] > pos) {
              const double* a = point_xyz(f, get32(hr, bar::ICSOM1));
              // Twins run in opposite directions, so the start of h is compared with the end of m,
              // and below the end of h with the start of m.
              if (cadis(a, point_xyz(g, get32(C(m), bar::ICSOM2)), &three) > tol2 && !impose(h, 0, a)) step = 1;
              const double* z = point_xyz(f, get32(hr, bar::ICSOM2));
              if (!step && cadis(z, point_xyz(g, get32(C(m), bar::ICSOM1)), &three) > tol2 && !impose(h, 1, z))
                step = 1;
            }
          }
          h = get32(hr, bar::ICSUIV);
          if (h == b0) break;
        }
        c = get32(Q(c), facet::IQQSUI);
        if (c <= 0) break;
      }
      q = get32(Q(q), facet::IQFSUI);
      if (q <= 0 || q == q0) break;
    }
  }
  if (step) {
    *status = 36;
    trace_icod(step, "YSYM55  ", *status + 1000 * step);
  }
  return 0;
}
