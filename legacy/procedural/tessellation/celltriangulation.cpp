// Triangulation of the pending facets of the assembled mesh: each facet is
// accepted as one planar polygon or split into triangles, a small simple
// facet along fixed diagonals, any other through the planar contour
// triangulation, the new diagonals then swapped where the pair follows the
// facet better.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "facetables.h"
#include "kov/lxsyscomd.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"
#include "kovpending.h"
#include "kovtessellation.h"
#include "outside_calls.h"
#include "pseudopoly.h"
#include "tess_internal.h"

using namespace kov::tess;
using namespace kov::tess::ft;
using namespace kov::tess::pp;

namespace {

// Bar and facet numbers start at 1, so 0 and the negative end marks found in link fields fail
// these tests and stop a walk.
bool is_bar(int32_t b) { return b >= 1 && b <= nbars(); }
bool is_facet(int32_t q) { return q >= 1 && q <= nfacets(); }

// Each access finds the record again from its number, so code holding numbers, unlike code holding
// pointers, keeps working after a table has grown.
int32_t B(int32_t b, int at) { return get32(C(b), at); }
void setB(int32_t b, int at, int32_t v) { put32(C(b), at, v); }
int32_t Qf(int32_t q, int at) { return get32(Q(q), at); }
void setQ(int32_t q, int at, int32_t v) { put32(Q(q), at, v); }
// Points straight into the facet record. The pointer must not be kept across an append to the
// facet table, which is why ysytr0 and ysytr1 copy the normal first.
double* normal_of(int32_t q) { return reinterpret_cast<double*>(Q(q) + facet::QNX); }

// Point p of face f's point table.
unsigned char* point(int32_t f, int32_t p) {
  const FaceState s = saved_state(f);
  return rec(s, kSOM, p);
}
const double* xyz(int32_t f, int32_t p) { return reinterpret_cast<const double*>(point(f, p) + som::XYZ); }

// What the polygon extraction leaves for the pass: side classes and their
// direction bits of the first six sides of the outer contour.
struct Extract {
  // n counts the points of all contours, m those of the outer one. simple stays 1 only for an
  // outer contour of at most six sides without holes, start is a bar number or 0, and touching is
  // 0 or -1.
  int32_t n = 0, m = 0, simple = 1, start = 0, touching = 0;
  // A class is 0 for a bar of type >= 0, -b when the middle of the bar falls on a whole parameter
  // value, and b otherwise; dir is 1 when that whole value was the first parameter.
  int32_t cls[6] = {}, dir[6] = {};
};
// Cleared at the start of each ysyex1 call, so nothing carries over from one facet to the next.
Extract g_ex;

// Grows a work table on `data` (handle, element index, capacity) to `capacity`
// 8-byte elements keeping its contents.
bool grow(int32_t* d, int32_t capacity) {
  // Without a handle the index starts from 0. Index and capacity are stored only once altes has
  // succeeded, so the caller can go on testing d[2] as the real capacity.
  const int32_t kind = 3;
  int32_t index = d[0] ? d[1] : 0;
  if (altes(data, &kind, &capacity, &index, &d[0]) != 0) return false;
  d[1] = index;
  d[2] = capacity;
  return true;
}
// k counts from 1. The address is worked out from the current index on each call, so take it again
// after any grow of the same table.
double* element(const int32_t* d, int32_t k) { return kov::legacy_elem(data, d[1]) + (k - 1); }

// Appends a cleared record to YSYTO2 table t, growing it to `grow_to` when
// full; 0 when it cannot grow.
int32_t append(int t, int32_t grow_to) {
  static const int words[3] = {bar::kWords, facet::kWords, contour::kWords};
  int32_t* d = topo().to2[t];
  // d[3] is the number of records in use and d[2] the capacity. With grow_to 0 a full table is
  // asked for just one more record; callers that reserved room beforehand never reach this growth.
  if ((d[0] == 0 || d[3] >= d[2]) && !to2_room(t, std::max(grow_to, d[3] + 1))) return 0;
  const int32_t k = ++d[3];
  std::memset(to2_record(t, k), 0, 8u * static_cast<unsigned>(words[t]));
  return k;
}

// Every hole contour of facet q along its chain gets state `type`.
void holes_state(int32_t q, int16_t type) {
  // The chain ends at the first link below 1, usually the facet's own number negated. The guard
  // ends a chain that loops back on itself.
  for (int32_t c = Qf(q, facet::IQQSUI), guard = 0; c >= 1 && is_facet(c) && guard <= nfacets(); ++guard) {
    put16(Q(c), facet::IQTYPE, type);
    c = Qf(c, facet::IQQSUI);
  }
}
void accept(int32_t q) {
  put16(Q(q), facet::IQTYPE, 1);
  holes_state(q, 1);
}

// Links bars a -> b in a ring.
void link(int32_t a, int32_t b) {
  // Both directions are written together, so ICPREC stays the inverse of ICSUIV.
  setB(a, bar::ICSUIV, b);
  setB(b, bar::ICPREC, a);
}
// Closes three bars into a triangle owned by facet q. The facet's own first bar, IQABAR, is not
// touched, so the caller has to set it to one of the three.
void ring3(int32_t a, int32_t b, int32_t c, int32_t q) {
  link(a, b), link(b, c), link(c, a);
  for (int32_t k : {a, b, c}) setB(k, bar::ICCONT, q);
}
void ends(int32_t b, int32_t s1, int32_t s2) {
  setB(b, bar::ICSOM1, s1);
  setB(b, bar::ICSOM2, s2);
}

}  // namespace

// Unit normal of the triangle p1, p2, p3, pointing to the side from which the points run
// counterclockwise. A degenerate triangle gives status 142 and return 1, and leaves normal
// unwritten.
int32_t ysytr3(const double* p1, const double* p2, const double* p3, double* normal, int32_t* status) {
  *status = 0;
  // The bound is compared with squared lengths below, so no square root is needed before the
  // triangle is accepted.
  const double e = tolerances()[3] * 0.25;
  double v1[3], v2[3], v3[3];
  for (int c = 0; c < 3; ++c) v1[c] = p2[c] - p1[c], v3[c] = p3[c] - p2[c], v2[c] = p3[c] - p1[c];
  auto sq = [](const double* v) { return v[0] * v[0] + v[1] * v[1] + v[2] * v[2]; };
  const double l1 = sq(v1), l3 = sq(v3), l2 = sq(v2);
  bool ok = l1 >= e && l3 >= e && l2 >= e;
  double n[3] = {v1[1] * v2[2] - v1[2] * v2[1], v1[2] * v2[0] - v1[0] * v2[2], v1[0] * v2[1] - v1[1] * v2[0]};
  const double ln = sq(n);
  // The squared cross product over the longest squared side is the squared height on that side,
  // which catches slivers with long sides. Sides 3, 4, 5 give 144 / 25 = 5.76, a height of 2.4.
  // The sides are tested first, so a collapsed triangle does not reach the division.
  ok = ok && ln / std::max({l1, l2, l3}) >= e;
  if (!ok) {
    *status = 142;
    return 1;
  }
  const double r = std::sqrt(ln);
  for (int c = 0; c < 3; ++c) normal[c] = n[c] / r;
  return 0;
}

// Copies the points of the outer contour and then of the holes into poly, three elements a point,
// and notes each point's place in its STRAV field. ysytr1 relies on those numbers, so it must run
// after this for the same facet, with no other extraction between them.
int32_t ysyex1(const int32_t* facet_no, int32_t* n_out, int32_t* m_out, int32_t* simple_out, int32_t* start_out,
               int32_t* poly, int32_t* touching_out, int32_t* status) {
  *status = 0;
  Extract& x = g_ex;
  x = Extract{};
  const int32_t q = *facet_no, nb = nbars();
  auto walk = [&](int32_t contour, bool outer) -> bool {
    const int32_t first = Qf(contour, facet::IQABAR);
    // A contour without a valid first bar adds no points and is not an error; the caller sees it
    // as a small n.
    if (first < 1 || first > nb) return true;
    int32_t b = first;
    for (int32_t guard = 0; guard < nb; ++guard) {
      // Room is checked before each point and added in steps of about fifty points. From an empty
      // table, 150 elements last until n reaches 49, where 3 * 49 + 6 exceeds 150 and the table
      // grows to 297.
      if (poly[0] == 0 || poly[2] < 3 * x.n + 6) {
        if (!grow(poly, 3 * x.n + 150)) return false;
      }
      const int32_t f = B(b, bar::ICFACE), s1 = B(b, bar::ICSOM1), s2 = B(b, bar::ICSOM2);
      unsigned char* p = point(f, s1);
      std::memcpy(element(poly, 3 * x.n + 1), p + som::XYZ, 24);
      ++x.n;
      // A point met twice keeps the later number. Bars meeting there then name the same polygon
      // vertex in ysytr1.
      put32(p, som::STRAV, x.n);
      // Cleared here for all points so that the count of repeated points further down starts from
      // zero.
      put32(p, som::SBAR, 0);
      if (outer) {
        ++x.m;
        // Only the first six sides are classified, as the fixed split handles no more; a seventh
        // side switches it off.
        if (x.simple == 1 && x.m <= 6) {
          int32_t& cls = x.cls[x.m - 1];
          x.dir[x.m - 1] = 0;
          if (B(b, bar::ICTYPE) >= 0) {
            cls = 0;
          } else {
            const unsigned char* a = point(f, s1);
            const unsigned char* e = point(f, s2);
            // A parameter is a 16-bit whole part plus a fraction, averaged over the two ends. Ends
            // at 2 + 0.0 and 2 + 0.0 give 2.0, a whole value; ends at 2 + 0.5 and 3 + 0.25 give
            // 2.875, so the second parameter is tried next.
            const double mu = (get16(a, som::SIU) + getd(a, som::SWU) + get16(e, som::SIU) + getd(e, som::SWU)) * 0.5;
            const double mv = (get16(a, som::SIV) + getd(a, som::SWV) + get16(e, som::SIV) + getd(e, som::SWV)) * 0.5;
            if (mu == std::trunc(mu)) {
              cls = -b, x.dir[x.m - 1] = 1;
            } else if (mv == std::trunc(mv)) {
              cls = -b;
            } else {
              cls = b;
            }
          }
        } else if (x.m == 7) {
          x.simple = 0;
        }
      }
      b = B(b, bar::ICSUIV);
      // Stops on a closed ring and also on a link out of range, so an open contour simply ends
      // here; ysytr1 checks the closing itself.
      if (b == first || b < 1 || b > nb) break;
    }
    return true;
  };
  // The outer contour goes first, so its points are exactly the first m in poly. ysytri counts on
  // this when it passes m to ysaevd to orient the facet.
  bool ok = walk(q, true);
  // The hole contours, skipping emptied ones.
  for (int32_t c = q, guard = 0; ok && guard <= nfacets(); ++guard) {
    int32_t next = Qf(c, facet::IQQSUI);
    while (is_facet(next) && (Qf(next, facet::IQABAR) == 0 || get16(Q(next), facet::IQTYPE) == 0))
      next = Qf(next, facet::IQQSUI);
    // The shortened link is written back, so emptied holes leave the chain for good and later
    // walks over it no longer meet them.
    setQ(c, facet::IQQSUI, next);
    if (!is_facet(next)) break;
    x.simple = 0;
    ok = walk(next, false);
    c = next;
  }
  if (!ok) {
    *status = 36;
    trace_icod(1, "YSYEX1  ", 36 + 1000);
    return 1;
  }
  // The side where a fixed split starts.
  if (x.simple == 1 && x.m >= 4) {
    // Looks for a corner whose two sides are both positive, or both negative with the same
    // direction; the side leaving it becomes the start, and a later match replaces an earlier one.
    // Classes 11 (negative), 12, 13, 14 (negative) with differing directions on the negative pair
    // give start 13. Three positive sides in a row drop the fixed split in favour of the planar
    // triangulation.
    for (int32_t i = 0; i < x.m; ++i) {
      const int32_t p = (i + x.m - 1) % x.m, nx = (i + 1) % x.m;
      if (x.cls[i] > 0 && x.cls[p] > 0) {
        x.start = x.cls[i];
        if (x.cls[nx] > 0) {
          x.simple = 0;
          break;
        }
      } else if (x.cls[i] < 0 && x.cls[p] < 0 && x.dir[i] == x.dir[p]) {
        x.start = -x.cls[i];
      }
    }
  }
  // Points used more than once.
  if (x.n > 5 || x.m < x.n) {
    int32_t repeats = 0;
    for (int32_t c = q, guard = 0; is_facet(c) && guard <= nfacets(); ++guard) {
      const int32_t first = Qf(c, facet::IQABAR);
      for (int32_t b = first, g2 = 0; b >= 1 && b <= nb && g2 < nb; ++g2) {
        unsigned char* p = point(B(b, bar::ICFACE), B(b, bar::ICSOM1));
        // The first visit sets the mark and each further visit counts as a repeat, so a point used
        // three times counts two.
        if (get32(p, som::SBAR) == 0) put32(p, som::SBAR, 1);
        else ++repeats;
        b = B(b, bar::ICSUIV);
        if (b == first) break;
      }
      c = Qf(c, facet::IQQSUI);
    }
    // With holes one shared point is enough to flag the facet; a single contour needs more than
    // five points and two repeats. The value -1 has its low bit set, which is what ysytr1 tests.
    if (x.m < x.n) x.touching = repeats >= 1 ? -1 : 0;
    if (x.n > 5 && repeats >= 2) x.touching = -1;
  }
  *n_out = x.n, *m_out = x.m, *simple_out = x.simple, *start_out = x.start, *touching_out = x.touching;
  return 0;
}

// Improves the diagonals numbered from first_new upward and leaves older bars undivided as sides.
// It adds no records, so pointers into the tables hold throughout, and it always returns 0.
int32_t ysytr2(const double* reference, const int32_t* first_new, int32_t* status) {
  *status = 0;
  const int32_t b0 = std::max(*first_new, 1);
  // ICTRAV 1 means the bar is still to be examined. Only a swap clears it, on the two bars
  // swapped.
  for (int32_t k = b0; k <= nbars(); ++k) setB(k, bar::ICTRAV, 1);
  // True only when three steps along the ring come back to k; larger facets next to a diagonal are
  // left alone.
  auto triangle = [](int32_t k) {
    const int32_t a = B(k, bar::ICSUIV);
    return is_bar(a) && is_bar(B(a, bar::ICSUIV)) && B(B(a, bar::ICSUIV), bar::ICSUIV) == k;
  };
  auto dot = [](const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
  // Every swap raises the sum of the triangles' agreement with the
  // reference, so the passes end; the bound only guards broken rings.
  for (int32_t pass = 0, swapped = 1; swapped && pass < 4 * (nbars() + 1); ++pass) {
    swapped = 0;
    for (int32_t k = b0; k <= nbars(); ++k) {
      if (B(k, bar::ICTRAV) == 0 || B(k, bar::ICTYPE) != 6) continue;
      const int32_t kk = B(k, bar::ICJUME);
      if (!is_bar(kk) || !triangle(k) || !triangle(kk)) continue;
      // The pair is read as triangle A, B, C on k's side and B, A, D on its twin's. bc and ca are
      // the other sides of the first, ad and db those of the second.
      const int32_t bc = B(k, bar::ICSUIV), ca = B(bc, bar::ICSUIV);
      const int32_t ad = B(kk, bar::ICSUIV), db = B(ad, bar::ICSUIV);
      const int32_t c1 = B(k, bar::ICCONT), c2 = B(kk, bar::ICCONT), f = B(k, bar::ICFACE);
      if (!is_facet(c1) || !is_facet(c2)) continue;
      const int32_t A = B(k, bar::ICSOM1), Bp = B(k, bar::ICSOM2), Cp = B(bc, bar::ICSOM2), D = B(ad, bar::ICSOM2);
      double n1[3], n2[3];
      int32_t st = 0;
      // The candidates are C, A, D and C, D, B, wound like the old triangles. If either is
      // degenerate the old diagonal stays.
      if (ysytr3(xyz(f, Cp), xyz(f, A), xyz(f, D), n1, &st) != 0) continue;
      if (ysytr3(xyz(f, Cp), xyz(f, D), xyz(f, Bp), n2, &st) != 0) continue;
      const double d1 = dot(reference, n1), d2 = dot(reference, n2);
      // Both new triangles must face the reference side. This refuses a swap in a quadrilateral
      // that is not convex, where one of them would be turned over.
      if (!(d1 > 0.0 && d2 > 0.0)) continue;
      // The new sum must beat the old one by a small margin. Old values 0.9 and 0.9 against new
      // 0.95 and 0.97 swap, 1.8 to 1.92; in a flat facet both sums are 2, and without the margin
      // the pair could swap back and forth.
      if (std::fabs(dot(reference, normal_of(c1))) + std::fabs(dot(reference, normal_of(c2))) + 1e-15 > d1 + d2)
        continue;
      // k becomes C -> D in c1 (with D -> B, B -> C), k' D -> C in c2.
      ends(k, Cp, D);
      ends(kk, D, Cp);
      // db moves from c2 to c1 and ca from c1 to c2; ring3 also corrects their owning facet.
      ring3(k, db, bc, c1);
      ring3(kk, ca, ad, c2);
      // The normals cross over because c1 now holds C, D, B, whose normal is n2, and c2 holds C,
      // A, D.
      std::memcpy(normal_of(c1), n2, 24);
      std::memcpy(normal_of(c2), n1, 24);
      // The former first bar may just have moved to the other facet, so each facet is given the
      // diagonal, which it surely owns.
      setQ(c1, facet::IQABAR, k);
      setQ(c2, facet::IQABAR, kk);
      // The four outer sides now border different triangles, so they and their twins become
      // candidates again, even if an earlier swap had cleared them.
      for (int32_t o : {bc, ca, ad, db}) {
        setB(o, bar::ICTRAV, 1);
        if (is_bar(B(o, bar::ICJUME))) setB(B(o, bar::ICJUME), bar::ICTRAV, 1);
      }
      setB(k, bar::ICTRAV, 0);
      setB(kk, bar::ICTRAV, 0);
      swapped = 1;
    }
  }
  return 0;
}

// Splits a contour of four to six points without holes along preset diagonals. Status -2 means the
// pattern does not fit; it is set before anything is written, so ysytri can go on to ysytr1 with
// the facet intact. Status 36 means no room.
int32_t ysytr0(const int32_t* facet_no, const int32_t* n_points, const int32_t* start_bar, const int32_t* split,
               int32_t* status) {
  *status = 0;
  const int32_t q = *facet_no, n = *n_points;
  if (n < 4 || n > 6) {
    *status = -2;
    return 1;
  }
  // A copy: the facet table may move when the new bars and facets are
  // appended below.
  double N[3];
  std::memcpy(N, normal_of(q), 24);
  int32_t b[6] = {};
  // A start bar that is 0 or belongs to another facet is ignored in favour of the facet's own
  // first bar.
  b[0] = is_bar(*start_bar) && B(*start_bar, bar::ICCONT) == q ? *start_bar : Qf(q, facet::IQABAR);
  if (!is_bar(b[0])) {
    *status = -2;
    return 1;
  }
  for (int k = 1; k < n; ++k) {
    b[k] = B(b[k - 1], bar::ICSUIV);
    if (!is_bar(b[k])) {
      *status = -2;
      return 1;
    }
  }
  const int32_t f = B(b[0], bar::ICFACE);
  int32_t P[6] = {B(b[0], bar::ICSOM1)};
  // P[k] is the corner where side k begins, so side k runs from P[k] to P[k + 1], and the last one
  // back to P[0].
  for (int k = 1; k < n; ++k) P[k] = B(b[k - 1], bar::ICSOM2);
  // The fixed triangles and their normals.
  int tri[4][3] = {{0, 1, 2}, {0, 2, 3}, {0, 0, 0}, {0, 0, 0}};
  // Four points use diagonal 0-2, five add 0-3, and six add 3-5 as well. Six points thus give
  // triangles 0 1 2, 0 2 3, 3 4 5 and 0 3 5.
  int nt = 2;
  if (n == 5) tri[2][0] = 4, tri[2][1] = 0, tri[2][2] = 3, nt = 3;
  if (n == 6) {
    tri[2][0] = 4, tri[2][1] = 5, tri[2][2] = 3;
    tri[3][0] = 5, tri[3][1] = 0, tri[3][2] = 3;
    nt = 4;
  }
  double normals[4][3];
  for (int t = 0; t < nt; ++t) {
    int32_t st = 0;
    // A degenerate triangle, or one facing away from the facet normal, shows that the preset
    // diagonals leave the contour or fold it.
    if (ysytr3(xyz(f, P[tri[t][0]]), xyz(f, P[tri[t][1]]), xyz(f, P[tri[t][2]]), normals[t], &st) != 0 ||
        normals[t][0] * N[0] + normals[t][1] * N[1] + normals[t][2] * N[2] <= 0.0) {
      *status = -2;
      return 1;
    }
  }
  // Without a split the triangles served only as a test, and the facet is accepted whole.
  if (*split == 0) {
    put16(Q(q), facet::IQTYPE, 1);
    return 0;
  }
  // Room for the new facets and bars.
  const int32_t nq = nfacets(), spread = nq - q;
  if (topo().to2[1][0] == 0 || topo().to2[1][2] < nq + 3) {
    if (!to2_room(1, topo().to2[1][2] + std::max(500, 3 * spread))) {
      *status = 36;
      trace_icod(2, "YSYTR0  ", 36 + 2000);
      return 1;
    }
  }
  // Six bars are the most a split adds, two for each of three diagonals. With both tables reserved
  // here, the appends below need no growth.
  if (topo().to2[0][0] == 0 || nbars() + 6 > topo().to2[0][2]) {
    if (!to2_room(0, topo().to2[0][2] + std::max(500, 6 * spread))) {
      *status = 36;
      trace_icod(3, "YSYTR0  ", 36 + 3000);
      return 1;
    }
  }
  // Taken before any diagonal is appended, so that ysytr2 looks at the new bars only.
  const int32_t first_new = nbars() + 1;
  // Makes a diagonal as two opposite bars of type 6 joined through ICJUME, one for each triangle
  // beside it; ysytr2 finds its swap pairs by these fields.
  auto pair = [&](int32_t from, int32_t to, int32_t* forward, int32_t* back) {
    *forward = append(0, 0), *back = append(0, 0);
    for (int32_t k : {*forward, *back}) setB(k, bar::ICTYPE, 6), setB(k, bar::ICFACE, f);
    setB(*forward, bar::ICJUME, *back);
    setB(*back, bar::ICJUME, *forward);
    ends(*forward, from, to);
    ends(*back, to, from);
  };
  int32_t d02 = 0, d20 = 0, d03 = 0, d30 = 0, d35 = 0, d53 = 0;
  pair(P[0], P[2], &d02, &d20);
  if (n >= 5) pair(P[0], P[3], &d03, &d30);
  if (n == 6) pair(P[3], P[5], &d35, &d53);
  // The facets of the triangles: the split facet keeps the first.
  const int32_t former = Qf(q, facet::IQFSUI);
  int32_t facets[4] = {q, 0, 0, 0};
  for (int t = 1; t < nt; ++t) {
    facets[t] = append(1, 0);
    unsigned char* r = Q(facets[t]);
    // The negated own number ends the hole chain: a triangle has no holes.
    put32(r, facet::IQQSUI, -facets[t]);
    put32(r, facet::IQFACE, Qf(q, facet::IQFACE));
    put32(r, facet::IQCARR, Qf(q, facet::IQCARR));
  }
  // Each ring uses the diagonal bar that runs in the contour's sense: d20 closes 0 1 2, while its
  // twin d02 opens the next triangle.
  ring3(b[0], b[1], d20, q);
  if (n == 4) ring3(d02, b[2], b[3], facets[1]);
  if (n >= 5) ring3(d02, b[2], d30, facets[1]);
  if (n == 5) ring3(d03, b[3], b[4], facets[2]);
  if (n == 6) {
    ring3(d53, b[3], b[4], facets[2]);
    ring3(d03, d35, b[5], facets[3]);
  }
  // First bars by triangle, matching the rings above; for five points the third triangle starts
  // with d03, for six with d53.
  const int32_t abar[4] = {b[0], d02, n == 5 ? d03 : d53, d03};
  for (int t = 0; t < nt; ++t) {
    unsigned char* r = Q(facets[t]);
    put32(r, facet::IQABAR, abar[t]);
    put32(r, facet::IQQSUI, -facets[t]);
    put32(r, facet::IQTRAV, 0);
    put32(r, facet::IQFSUI, t + 1 < nt ? facets[t + 1] : former);
    put16(r, facet::IQCNVX, 1);
    put16(r, facet::IQTYPE, 1);
    std::memcpy(r + facet::QNX, normals[t], 24);
  }
  ysytr2(N, &first_new, status);
  return 0;
}

namespace {

// The planar record of a facet in the polygon table, in 8-byte elements
// from 1: counts, bar block element, box, vertices, the sub-volume and face
// headers, the domain list and the bar block.
struct Planar {
  int32_t* d;
  // Elements count from 1, and so do the 16-bit words within them: word 3 of element 1 lies at
  // byte 4.
  unsigned char* at(int32_t e) const { return reinterpret_cast<unsigned char*>(element(d, e)); }
  void h16(int32_t e, int w, int32_t v) const { put16(at(e), 2 * (w - 1), static_cast<int16_t>(v)); }
  int32_t g16(int32_t e, int w) const { return get16(at(e), 2 * (w - 1)); }
};

}  // namespace

// Projects the contours onto the facet's plane, has scatr1 triangulate them, and turns the result
// back into mesh bars and facets. The outcome is in status, as the return value is 0 throughout: a
// negative status asks the caller to keep the facet pending, and 0 with step -1 means the facet
// was given up quietly.
int32_t ysytr1(const int32_t* facet_no, const int32_t* n_points, const int32_t* start_bar, const int32_t* split,
               int32_t* poly, int32_t* tables, int32_t* map, const int32_t* touching, int32_t* status) {
  *status = 0;
  const int32_t q = *facet_no, n = *n_points;
  const Flags& fl = flags();
  double N[3];
  std::memcpy(N, normal_of(q), 24);
  // The first number a new diagonal will get, kept for the swapping at the end.
  const int32_t B0 = nbars() + 1;
  int32_t step = 0;
  auto refuse = [&](int32_t code, int32_t at) {
    *status = code;
    step = at;
  };
  // Failures of the walk, the planar triangulation and the triangles: with
  // the face error tolerance the facet is discarded or left as it is.
  auto forgive = [&](int32_t code, int32_t at) {
    if (!fl.face_error_tol) return refuse(code, at);
    *status = 0;
    step = -1;
    if (fl.full_cell) {
      const int32_t three = 3, none = 0;
      int32_t st = 0;
      if (ysyges(&three, &none, &none, &q, nullptr, &st) != 0 || st != 0) refuse(23, 7);
    }
  };
  // The plane frame: U and V are the second and third rows.
  double pl[9];
  const double zero = 0.0;
  eparmp(&N[0], &N[1], &N[2], &zero, pl);
  const double U[3] = {pl[1], pl[4], pl[7]}, V[3] = {pl[2], pl[5], pl[8]};
  if ((poly[0] == 0 || poly[2] < 10 * n) && !grow(poly, 10 * n)) refuse(36, 1);
  if (!step && (map[0] == 0 || map[2] < 3 * n) && !grow(map, 3 * n)) refuse(36, 1);
  if (step) {
    trace_icod(step, "YSYTR1  ", *status + 1000 * step);
    return 0;
  }
  // The coordinates left by ysyex1 are wiped here; they are read again below from the point table,
  // through the vertex numbers in STRAV.
  std::memset(element(poly, 1), 0, 80u * static_cast<unsigned>(n));
  std::memset(element(map, 1), 0, 16u * static_cast<unsigned>(n));
  // Entry k is positive for a contour side and names its mesh bar, 0 for a diagonal not met yet,
  // and negative for one whose first bar exists and whose twin is still to come.
  auto barmap = [&](int32_t k) { return reinterpret_cast<int32_t*>(element(map, 1)) + (k - 1); };
  // Gives the point number of each polygon vertex, stored behind the 4 * n bar entries.
  auto pointmap = [&](int32_t v) { return reinterpret_cast<int32_t*>(element(map, 1)) + 4 * n + (v - 1); };
  const int32_t f = Qf(q, facet::IQFACE);
  const FaceState fs = saved_state(f);
  auto P = [&](int32_t p) { return rec(fs, kSOM, p); };
  const Planar pr{poly};
  pr.h16(1, 1, n), pr.h16(1, 2, 1), pr.h16(1, 3, n);
  const float box[4] = {static_cast<float>(-tol_real(3)), static_cast<float>(tol_real(3)),
                        static_cast<float>(-tol_real(3)), static_cast<float>(tol_real(3))};
  std::memcpy(pr.at(3), box, 16);
  // The contours: the facet, then its holes.
  std::vector<int16_t> domains;
  std::vector<int16_t> bars;  // three words a bar
  int32_t k = 0, z = 0, ndomains = 0;
  const int32_t nb = nbars();
  for (int32_t c = q, guard = 0; c >= 1 && is_facet(c) && guard <= nfacets() && !step; ++guard) {
    const int32_t first = Qf(c, facet::IQABAR);
    ++ndomains;
    const size_t count_at = domains.size();
    // Holds the place of the contour's side count, filled in once the walk knows it.
    domains.push_back(0);
    int32_t ncon = 0;
    for (int32_t b = first, g2 = 0, previous_end = 0; is_bar(b) && g2 < nb; ++g2) {
      const int32_t s1 = B(b, bar::ICSOM1), s2 = B(b, bar::ICSOM2), next = B(b, bar::ICSUIV);
      // Each bar must begin at the point where the previous one ended; otherwise the polygon would
      // have a gap.
      if (b != first && s1 != previous_end) {
        forgive(23, 4);
        break;
      }
      if (next == 0 && s2 != B(first, bar::ICSOM1)) {
        forgive(23, 5);
        break;
      }
      ++k, ++ncon;
      const int32_t v1 = get32(P(s1), som::STRAV), v2 = get32(P(s2), som::STRAV);
      if (v1 < 1 || v1 > n || v2 < 1 || v2 > n || k > 4 * n) {
        forgive(23, 4);
        break;
      }
      *pointmap(v1) = s1, *pointmap(v2) = s2;
      *barmap(k) = b;
      for (int32_t v : {v1, v2}) {
        const double* x = reinterpret_cast<const double*>(P(*pointmap(v)) + som::XYZ);
        // Vertices start at element 6 with three elements each: vertex 1 takes 6 to 8, vertex 2
        // takes 9 to 11.
        double* to = element(poly, 6 + 3 * (v - 1));
        to[0] = x[0] * U[0] + x[1] * U[1] + x[2] * U[2];
        to[1] = x[0] * V[0] + x[1] * V[1] + x[2] * V[2];
        to[2] = x[0] * N[0] + x[1] * N[1] + x[2] * N[2];
      }
      domains.push_back(static_cast<int16_t>(k));
      bars.insert(bars.end(), {static_cast<int16_t>(v1), static_cast<int16_t>(v2), 0});
      if (b == *start_bar) z = ncon;
      previous_end = s2;
      if (next == 0 || next == first) break;
      b = next;
    }
    domains[count_at] = static_cast<int16_t>(ncon);
    if (c == q && z > 1) {
      for (int32_t j = 1; j <= ncon; ++j)
        domains[count_at + j] = static_cast<int16_t>(((ncon - z + j) % ncon) + 1 + (k - ncon));
    }
    const int32_t next = Qf(c, facet::IQQSUI);
    if (next < 1 || next == q) break;
    c = next;
  }
  if (step) {
    if (step > 0) trace_icod(step, "YSYTR1  ", *status + 1000 * step);
    return 0;
  }
  // Finish the record: headers, then the bar block behind the domains.
  const int32_t qn = static_cast<int32_t>(domains.size()), w = (qn + 3) / 4;
  // With n = 4 and one contour, the headers lie at 18 and 20, the domain list at 24 and the bar
  // block at 26.
  const int32_t sub = 6 + 3 * n, face_el = 8 + 3 * n, bar_el = 12 + 3 * n + w;
  pr.h16(sub, 1, w + 6), pr.h16(sub, 2, 1);
  pr.h16(face_el, 1, w + 4), pr.h16(face_el, 2, ndomains);
  const double up[3] = {0.0, 0.0, 1.0};
  std::memcpy(pr.at(face_el + 1), up, 24);
  std::memcpy(pr.at(12 + 3 * n), domains.data(), 2 * domains.size());
  put32(pr.at(2), 0, bar_el);
  std::memcpy(pr.at(bar_el), bars.data(), 2 * bars.size());
  // The planar triangulation and its tables.
  int32_t* tri = tables;
  if ((tri[0] == 0 || tri[2] < 6 * n + 50) && !grow(tri, 6 * n + 50)) {
    refuse(36, 1);
    trace_icod(step, "YSYTR1  ", 36 + 1000);
    return 0;
  }
  // The planar routines get the indices of these four tables one lower than they are kept here;
  // they are put back right after the call, before status is looked at, so that later uses find
  // the right element.
  for (int t = 0; t < 4; ++t)
    if (tables[3 * t]) --tables[3 * t + 1];
  int32_t face_at = face_el, last = bar_el + (3 * n + 3) / 4 - 1, ntri = 0, st = 0;
  scatr1(data, data, &poly[1], &poly[0], &poly[2], &face_at, &sub, &last, &ntri, tables, &st);
  for (int t = 0; t < 4; ++t)
    if (tables[3 * t]) ++tables[3 * t + 1];
  // No room ends the pass, 23 leaves the facet pending, and any other failure depends on the face
  // error tolerance, with 62 reported as 527.
  if (st == 36) {
    refuse(36, 3);
  } else if (st == 23) {
    *status = -1;
    return 0;
  } else if (st != 0) {
    forgive(st == 62 ? 527 : st, 2);
  }
  if (step) {
    if (step > 0) trace_icod(step, "YSYTR1  ", *status + 1000 * step);
    return 0;
  }
  // A facet whose contours touch: the result must pass the block check.
  const int32_t nbr = pr.g16(1, 3);
  if (*touching & 1) {
    // The fourth of the tables passed to scatr1 serves again as scratch space for the check.
    int32_t* work = tables + 9;
    const int32_t need = std::max(n, nbr);
    int32_t largest = 0, position = 0, result[5] = {}, vst = 0;
    if ((work[0] == 0 || work[2] < need) && !grow(work, need)) {
      refuse(36, 1);
      trace_icod(1, "YSYTR1  ", 36 + 1000);
      return 0;
    }
    const int32_t level = 2;
    if (sovet3(element(poly, 1), pr.at(get32(pr.at(2), 0)), &level, reinterpret_cast<int16_t*>(element(work, 1)),
               &largest, &position, result, &vst) != 0 ||
        vst != 0) {
      *status = -1;
      // Eighteen padded characters and twelve fixed ones make the 30 passed on, plus the closing
      // null.
      char text[31];
      std::snprintf(text, sizeof text, "%-18s( YSYTR1  );", "PB SOVET3");
      int32_t code = -1 + 1000;
      bftier(&code, text, 30);
      return 0;
    }
  }
  if (*split == 0) {
    accept(q);
    return 0;
  }
  // One facet per triangle: the split facet takes the first.
  const int32_t nq = nfacets();
  // Reserved for all triangles at once, so the facet table does not move while they are appended.
  if (topo().to2[1][0] == 0 || topo().to2[1][2] <= ntri + nq) {
    if (!to2_room(1, std::max(500, 3 * (nq - q)) + ntri + nq)) {
      refuse(36, 1);
      trace_icod(1, "YSYTR1  ", 36 + 1000);
      return 0;
    }
  }
  // The holes' sides pass to the triangles, so the holes are emptied. This has to come before the
  // loop below, which overwrites q's link to them; ysyex1 and ysytri both skip facets in state 0.
  holes_state(q, 0);
  for (int32_t c = Qf(q, facet::IQQSUI), guard = 0; is_facet(c) && guard <= nq; ++guard) {
    setQ(c, facet::IQABAR, 0);
    c = Qf(c, facet::IQQSUI);
  }
  const int32_t former = Qf(q, facet::IQFSUI), carr = Qf(q, facet::IQCARR);
  // Read back from the record, as the triangulation has worked on it since bar_el was stored.
  const int32_t bar_block = get32(pr.at(2), 0);
  auto local_end = [&](int32_t kb, int w2) { return get16(pr.at(bar_block) + 6 * (kb - 1), 2 * w2); };
  for (int32_t t = 1, current = q; t <= ntri; ++t) {
    if (t > 1) current = append(1, 0);
    // Triangle records are five elements apart, and the three bar numbers follow the first word of
    // each.
    const unsigned char* tf = pr.at(face_el + 5 * (t - 1) + 4);
    int32_t three[3];
    for (int i = 0; i < 3; ++i) {
      const int32_t kb = get16(tf, 2 * (i + 1));
      int32_t* entry = barmap(kb);
      if (kb >= 1 && kb <= 4 * n && *entry > 0) {
        three[i] = *entry;
        continue;
      }
      if (topo().to2[0][0] == 0 || topo().to2[0][2] <= nbars()) {
        if (!to2_room(0, nbars() + 2 * n + 50)) {
          refuse(36, 1);
          break;
        }
      }
      const int32_t nbw = append(0, 0);
      setB(nbw, bar::ICTYPE, 6);
      setB(nbw, bar::ICFACE, f);
      // Second meeting of a diagonal: if its first bar was 120, the entry is -120, and the new bar
      // 121 is joined with it in both directions.
      if (kb >= 1 && kb <= 4 * n && *entry < 0) {
        setB(nbw, bar::ICJUME, -*entry);
        setB(-*entry, bar::ICJUME, nbw);
      } else if (kb >= 1 && kb <= 4 * n) {
        *entry = -nbw;
      }
      // These ends may run against the triangle; the ring step below sets the final direction.
      ends(nbw, *pointmap(local_end(kb, 0)), *pointmap(local_end(kb, 1)));
      three[i] = nbw;
    }
    if (step) break;
    unsigned char* r = Q(current);
    // nfacets() + 1 is the number the next append will return, so no other facet may be appended
    // before the next turn of the loop.
    put32(r, facet::IQFSUI, t < ntri ? nfacets() + 1 : former);
    put32(r, facet::IQQSUI, -current);
    put32(r, facet::IQFACE, f);
    put32(r, facet::IQCARR, carr);
    put32(r, facet::IQTRAV, 0);
    put16(r, facet::IQCNVX, 1);
    put16(r, facet::IQTYPE, 1);
    // The three bars turned into one ring from their common point.
    const int32_t b1 = three[0], b2 = three[1], b3 = three[2];
    // S is the point shared by the first two bars, X and Y their other ends. Bars 10-11 and 11-12
    // give S = 11, X = 10, Y = 12 and the ring 10, 11, 12.
    const int32_t a1 = B(b1, bar::ICSOM1), e1 = B(b1, bar::ICSOM2), a2 = B(b2, bar::ICSOM1), e2 = B(b2, bar::ICSOM2);
    int32_t S = 0, X = 0, Y = 0;
    if (a2 == a1) S = a1, X = e1, Y = e2;
    else if (e2 == a1) S = a1, X = e1, Y = a2;
    else if (a2 == e1) S = e1, X = a1, Y = e2;
    else if (e2 == e1) S = e1, X = a1, Y = a2;
    // Point numbers start at 1, so 0 means that the two bars do not meet.
    if (S == 0) {
      forgive(23, 6);
      break;
    }
    // All three bars are rewritten, contour sides included, so that each ends where the next
    // begins.
    ends(b1, X, S), ends(b2, S, Y), ends(b3, Y, X);
    ring3(b1, b2, b3, current);
    setQ(current, facet::IQABAR, b1);
    const double* px = reinterpret_cast<const double*>(P(X) + som::XYZ);
    const double* ps = reinterpret_cast<const double*>(P(S) + som::XYZ);
    const double* py = reinterpret_cast<const double*>(P(Y) + som::XYZ);
    double sx[3], yx[3];
    for (int c = 0; c < 3; ++c) sx[c] = ps[c] - px[c], yx[c] = py[c] - px[c];
    const int32_t three_n = 3;
    parbis(sx, yx, normal_of(current), &three_n);
  }
  if (step) {
    if (step > 0) trace_icod(step, "YSYTR1  ", *status + 1000 * step);
    return 0;
  }
  // N is the copy taken at the start, as q's own normal now belongs to its first triangle.
  ysytr2(N, &B0, status);
  return 0;
}

// Walks the chain of pending facets once, taking off those accepted, split or given up and keeping
// the others in order. tables holds groups of handle, index and capacity: the polygon first, four
// for the triangulation from 3, and the map at 15. Returns 1 when the pass has to stop.
int32_t ysytri(int32_t* tables, int32_t* status) {
  *status = 0;
  const Flags& fl = flags();
  const double h = tol_real(2) / 2.0;
  int32_t* poly = tables;
  int32_t step = 0;
  int32_t& head = topo().pending;
  std::vector<int32_t> kept;  // facets that stay on the chain, in order
  // Closes the gap after the last kept facet, or moves the head of the chain when none has been
  // kept.
  auto unlink = [&](int32_t next) {
    if (kept.empty()) head = next;
    else setQ(kept.back(), facet::IQTRAV, next);
  };
  int32_t F = is_facet(head) ? head : 0;
  if (!is_facet(head)) head = 0;
  for (int32_t guard = 0; F != 0 && guard <= 4 * nfacets() + 4; ++guard) {
    // The successor is saved before the link is cleared, since a split resets IQTRAV as well.
    int32_t S = Qf(F, facet::IQTRAV);
    if (!is_facet(S)) S = 0;
    setQ(F, facet::IQTRAV, 0);
    bool leaves = false;
    if (get16(Q(F), facet::IQTYPE) == 0) {
      holes_state(F, 0);
      unlink(S);
      F = S;
      continue;
    }
    int32_t n = 0, m = 0, simple = 0, start = 0, touching = 0;
    if (ysyex1(&F, &n, &m, &simple, &start, poly, &touching, status) != 0) {
      step = 1;
      break;
    }
    bool stays = n < 3;
    double* qn = normal_of(F);
    if (!stays) {
      const int32_t ld = 3;
      const double t2 = tol_real(2);
      double d = 0.0, dev = 0.0;
      // The plane normal is written straight into the facet record, while dev tells how far the
      // points stray from the plane and later decides on a split.
      if (plmoyn(element(poly, 1), &ld, &n, &t2, &qn[0], &qn[1], &qn[2], &d, &dev) != 0) {
        stays = true;
      } else {
        double np[3] = {0, 0, 0};
        int32_t st = 0;
        // Only the outer contour gives the direction; hole points follow it in poly and are left
        // out by passing m.
        if (m == 3) {
          ysytr3(element(poly, 1), element(poly, 4), element(poly, 7), np, &st);
        } else {
          int32_t off = 0;
          ysaevd(&m, element(poly, 1), np, &off, &st);
        }
        if (st == 36) {
          *status = 36;
          step = 5;
          break;
        }
        if (st != 0) {
          stays = true;
        } else {
          // The plane normal may point either way, and the triangle tests and swaps need it on the
          // contour's side.
          if (np[0] * qn[0] + np[1] * qn[1] + np[2] * qn[2] < 0.0)
            for (int c = 0; c < 3; ++c) qn[c] = -qn[c];
          // With tol_real(2) at 0.01 the limit h is 0.005: a deviation of 0.007 splits the facet,
          // 0.003 does not, unless full_cell forces it.
          int32_t split = fl.full_cell || dev > h ? 1 : 0;
          if (!fl.cell) {
            accept(F), leaves = true;
          } else if (n == 3) {
            put16(Q(F), facet::IQTYPE, 1), leaves = true;
          } else if (split == 0 && n > m) {
            // A facet with holes that is flat enough is accepted without a trial triangulation;
            // one without holes still goes through it with split 0.
            accept(F), leaves = true;
          } else {
            bool fixed = false;
            if (n >= 4 && n <= 6 && simple == 1) {
              fixed = true;
              ysytr0(&F, &n, &start, &split, status);
              // Status -2 falls through to the planar triangulation below; any other failure stops
              // the pass.
              if (*status == 0) leaves = true;
              else if (*status != -2) {
                step = 3;
                break;
              }
            }
            if (!leaves) {
              *status = 0;
              ysytr1(&F, &n, &start, &split, poly, tables + 3, tables + 15, &touching, status);
              if (*status == 0) {
                leaves = true;
              } else if (*status < 0) {
                *status = 0;
                stays = true;
              } else if (*status == 36) {
                step = fixed ? 6 : 7;
                break;
              } else {
                // A facet that cannot be triangulated: with the face error
                // tolerance its own face is given up and the pass goes on.
                // The face of the chain's first facet would be another
                // face whenever facets stay pending before this one: a
                // sound face would go and the failing one stay.
                const int32_t failed = *status;
                // The face number is read before ysyges runs, while the facet's record still holds
                // it.
                const int32_t two = 2, none = 0, face_no = Qf(F, facet::IQFACE);
                int32_t st2 = 0;
                // The failing facet comes off the chain first, so the chain no longer refers to it
                // when ysyges removes the face.
                if (fl.face_error_tol) unlink(S);
                if (!fl.face_error_tol || ysyges(&two, &none, &face_no, &none, tables, &st2) != 0 || st2 != 0) {
                  *status = fl.face_error_tol && st2 != 0 ? st2 : failed;
                  step = fixed ? 3 : 4;
                  break;
                }
                *status = 0;
                // Kept facets of the removed face are forgotten too, so no link is later written
                // into them.
                kept.erase(std::remove_if(kept.begin(), kept.end(),
                                          [&](int32_t k) { return !is_facet(k) || Qf(k, facet::IQFACE) == face_no; }),
                           kept.end());
                // The walk resumes from the chain itself, not from S, which may have belonged to
                // the removed face.
                F = kept.empty() ? head : Qf(kept.back(), facet::IQTRAV);
                if (!is_facet(F)) F = 0;
                continue;
              }
            }
          }
        }
      }
    }
    if (leaves) {
      unlink(S);
    } else {
      // Puts back the link cleared at the top of the loop.
      setQ(F, facet::IQTRAV, S);
      if (kept.empty()) head = F;
      kept.push_back(F);
    }
    F = S;
  }
  if (step) {
    // The trace code joins step and status: status 36 at step 5 gives 5036.
    trace_icod(step, "YSYTRI  ", *status + 1000 * step);
    return 1;
  }
  return 0;
}
