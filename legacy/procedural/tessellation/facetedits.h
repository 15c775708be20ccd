// Accessors of the assembled mesh shared by the facet editing primitives and
// the cleaning and cutting passes: records by number, the walks over rings
// and contours, new records with their growth, and the re-queuing of a
// facet on the pending chain.
#pragma once

#include <cstdint>

#include "facetables.h"
#include "tess_internal.h"

namespace kov::tess::pe {

inline unsigned char* C(int32_t b) { return to2_record(0, b); }
inline unsigned char* Q(int32_t q) { return to2_record(1, q); }
inline int32_t nbars() { return topo().to2[0][0] ? topo().to2[0][3] : 0; }
inline int32_t nfacets() { return topo().to2[1][0] ? topo().to2[1][3] : 0; }
inline int32_t nfaces() { return topo().top[0][1] ? topo().top[0][3] : 0; }
inline bool is_bar(int32_t b) { return b >= 1 && b <= nbars(); }
inline bool is_facet(int32_t q) { return q >= 1 && q <= nfacets(); }

// Bar and facet words.
inline int32_t bw(int32_t b, int at) { return get32(C(b), at); }
inline void bset(int32_t b, int at, int32_t v) { put32(C(b), at, v); }
inline int32_t qw(int32_t q, int at) { return get32(Q(q), at); }
inline void qset(int32_t q, int at, int32_t v) { put32(Q(q), at, v); }
inline int16_t qstate(int32_t q) { return get16(Q(q), facet::IQTYPE); }
inline int32_t next_bar(int32_t b) { return bw(b, bar::ICSUIV); }
inline int32_t prev_bar(int32_t b) { return bw(b, bar::ICPREC); }

// Position in space of point p of face f (nullptr when out of its table).
double* xyz(int32_t f, int32_t p);
// Squared length of bar b (0 when its ends are one point).
double length2(int32_t b);
// The facet record of contour c: the record its contour chain ends at (0
// when the chain is broken).
int32_t facet_of(int32_t c);
// Puts the facet of contour c back on the pending chain with state 2; false
// (status 3999) when it was deleted.
bool requeue(int32_t c);
// Number of bars of the ring that starts at bar `first` (0 when it does not
// close within the bar table).
int32_t ring_size(int32_t first);
// A new cleared bar at the end of the bar table, grown to 50 beyond its
// count when full; 0 when it cannot grow.
int32_t new_bar();
// The same for a facet record (grown to 10 beyond its count).
int32_t new_facet_record();
// A new point of face f at t from its point `from` to its point `to`
// (grid coordinates interpolated), placed at `at` (nullptr: interpolated in
// space too); 0 when the point table cannot grow.
int32_t new_point(int32_t f, int32_t from, int32_t to, double t, const double* at);
// Every bar of the ring from `first` gets contour c.
void claim_ring(int32_t first, int32_t c);
// The two bars h, g of a ring being removed hand their places to their twins
// th, tg (0 when none), which become twins of each other; a twin lying in
// the other bar's face takes that bar's type (only an edge's when
// edge_only); h and g are cleared.
void glue_twins(int32_t h, int32_t g, bool edge_only, int32_t* th, int32_t* tg);

// Bars of the ring from `first`, each once, while body answers true.
template <class Body>
void each_ring_bar(int32_t first, Body body) {
  const int32_t nb = nbars();
  for (int32_t b = first, guard = 0; b >= 1 && b <= nb && guard < nb; ++guard) {
    const int32_t next = next_bar(b);
    if (!body(b)) return;
    if (next == first || next == b) return;
    b = next;
  }
}
// Contours of facet q: the facet record, then its holes.
template <class Body>
void each_contour(int32_t q, Body body) {
  const int32_t nq = nfacets();
  for (int32_t c = q, guard = 0; c >= 1 && c <= nq && guard < nq; ++guard) {
    const int32_t next = qw(c, facet::IQQSUI);
    if (!body(c)) return;
    if (next <= 0) return;
    c = next;
  }
}
// The pending facets from the chain head (a facet that the body re-queues is
// visited after the one it follows).
template <class Body>
void each_pending(Body body) {
  for (int32_t q = topo().pending, guard = 0; is_facet(q) && guard <= nfacets(); ++guard) {
    if (!body(q)) return;
    q = qw(q, facet::IQTRAV);
  }
}
// Every facet of face f along its facet chain.
template <class Body>
void each_face_facet(int32_t f, Body body) {
  const int32_t first = get32(top_record(0, f), face::IFCTO2), nq = nfacets();
  for (int32_t q = first, guard = 0; q >= 1 && q <= nq && guard < nq; ++guard) {
    const int32_t next = qw(q, facet::IQFSUI);
    if (!body(q)) return;
    if (next <= 0 || next == first) return;
    q = next;
  }
}

// While one lives, the live bars of every face are kept by the points they
// end at, so that merging a vertex renames the dropped point's bars without
// a walk over its whole face (a walk per merge makes the short-bar pass
// grow with the square of the face's bars). Every end written by the edits
// of this file keeps the index; the scope must not outlive a pass that
// writes bar ends some other way.
class EndIndexScope {
 public:
  EndIndexScope();
  ~EndIndexScope();
  EndIndexScope(const EndIndexScope&) = delete;
  EndIndexScope& operator=(const EndIndexScope&) = delete;
};

// The 7-character trace "NAME;" with its diagnostic number.
void trace_short(const char* text7, int32_t code);

}  // namespace kov::tess::pe
