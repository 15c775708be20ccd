// Steps on the assembled facets before they are written out: the convexity
// mark of every facet, the holes that touch their facet's outer contour
// joined to it, and the facets of each face regrouped by grid cell with a
// back link.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "facetables.h"
#include "kov/lxsyscomd.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"
#include "kovpending.h"
#include "kovtessellation.h"
#include "pseudopoly.h"
#include "tess_internal.h"

using namespace kov::tess;
using namespace kov::tess::ft;
using namespace kov::tess::pp;

namespace {

// The facets of face f in their chain order (the last holds minus the first).
std::vector<int32_t> facets_of(int32_t f) {
  std::vector<int32_t> list;
  const int32_t nq = nfacets();
  // The negative link of the last facet ends the walk, and the size limit stops a chain that
  // loops. Callers get a copy of the numbers, so they may rewrite the chain while going through
  // them.
  for (int32_t q = get32(F(f), face::IFCTO2); q >= 1 && q <= nq && static_cast<int32_t>(list.size()) < nq;) {
    list.push_back(q);
    q = get32(Q(q), facet::IQFSUI);
  }
  return list;
}

}  // namespace

// Tests the turn at each corner against the normal. One turn below the limit makes the ring not
// convex, and an empty ring stays convex. The tolerance must not be zero.
int32_t ysaevx(const int32_t* n, const double* points, const double* normal, const double* tol, int32_t* convex) {
  *convex = 1;
  const int32_t k = *n, three = 3;
  // Slightly negative, so that straight corners pass despite rounding: a tolerance of 0.01 gives
  // -1e-11.
  const double limit = -1.0e-15 / (*tol * *tol);
  for (int32_t i = 0; i < k; ++i) {
    const double* a = points + 3 * i;
    const double* b = points + 3 * ((i + 1) % k);
    // The indices wrap: with four points, the last round takes points 3, 0 and 1.
    const double* c = points + 3 * ((i + 2) % k);
    double e1[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, e2[3] = {c[0] - b[0], c[1] - b[1], c[2] - b[2]};
    devor(e1, &three);
    devor(e2, &three);
    const double x[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
    if (x[0] * normal[0] + x[1] * normal[1] + x[2] * normal[2] < limit) {
      *convex = 0;
      break;
    }
  }
  return 0;
}

int32_t ysym43(int32_t* work, int32_t* status) {
  *status = 0;
  const int32_t nq = nfacets();
  // Deleted facets (type 0) without holes keep this 0. The others end with 1 for not convex or 2
  // for convex.
  for (int32_t q = 1; q <= nq; ++q) put16(Q(q), facet::IQCNVX, 0);
  int32_t* table = work;  // the first driver scratch table: reals on `data`
  bool refused = false;
  const double tol = tol_real(2);
  each_face([&](int32_t f) {
    if (refused) return;
    for (int32_t q : facets_of(f)) {
      unsigned char* r = Q(q);
      // A positive link means that the facet has a hole, so it is marked not convex without a
      // test.
      if (get32(r, facet::IQQSUI) >= 1) {
        put16(r, facet::IQCNVX, 1);
        continue;
      }
      if (get16(r, facet::IQTYPE) == 0) continue;
      static std::vector<int32_t> ring;
      ring_into(q, &ring);
      const int32_t n = static_cast<int32_t>(ring.size());
      if (n == 3) {
        put16(r, facet::IQCNVX, 2);
        continue;
      }
      // The extra room saves reallocations: ten points need 36 reals and get 180, which serves
      // rings of up to 58 points. The table stays with the caller's work array for later facets.
      if (table[0] == 0 || table[2] < 3 * n + 6) {
        const int32_t kind = 3, size = 3 * n + 150;
        int32_t index = 0;
        if (table[0]) detes(&table[0]);
        if (altes(data, &kind, &size, &index, &table[0]) != 0) {
          refused = true;
          return;
        }
        table[1] = index, table[2] = size;
      }
      double* pts = kov::legacy_elem(data, table[1]);
      const FaceState s = saved_state(get32(r, facet::IQFACE));
      for (int32_t k = 0; k < n; ++k)
        std::memcpy(pts + 3 * k, rec(s, kSOM, get32(C(ring[static_cast<size_t>(k)]), bar::ICSOM1)) + som::XYZ, 24);
      int32_t convex = 0;
      ysaevx(&n, pts, reinterpret_cast<const double*>(r + facet::QNX), &tol, &convex);
      put16(r, facet::IQCNVX, static_cast<int16_t>(1 + convex));
    }
  });
  if (refused) {
    *status = 36;
    trace_icod(1, "YSYM43  ", 36 + 1000);
    return 1;
  }
  return 0;
}

int32_t ysym44(int32_t* status) {
  *status = 0;
  if (topo().to2[1][3] < 0) {
    *status = 3999;
    trace_icod(1, "YSYM44  ", 3999 + 1000);
    return 1;
  }
  const int32_t nq = nfacets();
  // From here on IQTRAV is the back link inside a face, so the pending chain it carried is lost.
  for (int32_t q = 1; q <= nq; ++q) put32(Q(q), facet::IQTRAV, 0);
  each_face([&](int32_t f) {
    if (get32(F(f), face::IFMAIL) <= 0) return;
    std::vector<int32_t> list = facets_of(f);
    if (list.empty()) return;
    // The facets of one grid cell together, cells in the order in which
    // they first appear; then the chain and its back links rewritten.
    std::vector<int32_t> grouped;
    std::vector<bool> taken(list.size(), false);
    // Cells 7, 9, 7, 8 come out as 7, 7, 9, 8, with the order inside a cell kept.
    for (size_t i = 0; i < list.size(); ++i) {
      if (taken[i]) continue;
      const int32_t cell = get32(Q(list[i]), facet::IQCARR);
      for (size_t j = i; j < list.size(); ++j)
        if (!taken[j] && get32(Q(list[j]), facet::IQCARR) == cell) taken[j] = true, grouped.push_back(list[j]);
    }
    // Read before any link is rewritten. It holds minus the first facet, and since grouping always
    // begins with list[0], both this end mark and IFCTO2 remain right.
    const int32_t last_link = get32(Q(list.back()), facet::IQFSUI);
    for (size_t i = 0; i < grouped.size(); ++i) {
      unsigned char* r = Q(grouped[i]);
      put32(r, facet::IQFSUI, i + 1 < grouped.size() ? grouped[i + 1] : last_link);
      put32(r, facet::IQTRAV, i > 0 ? grouped[i - 1] : 0);
    }
  });
  return 0;
}

int32_t ysym21(int32_t* joined, int32_t* status) {
  *status = 0;
  *joined = -1;
  auto ring = ring_of;
  bool failed = false;
  each_face([&](int32_t f) {
    for (int32_t q : facets_of(f)) {
      if (failed) return;
      // The next hole is read before the join, because ysym15 may change the links of the hole it
      // works on. The outer ring is read afresh for each hole, so bars gained from an earlier join
      // are searched too.
      for (int32_t hole = get32(Q(q), facet::IQQSUI), guard = 0; hole >= 1 && hole <= nfacets() && guard < nfacets();
           ++guard) {
        const int32_t next = get32(Q(hole), facet::IQQSUI);
        // A vertex where the hole starts a bar and the outer ring ends one.
        int32_t h = 0, k = 0;
        const std::vector<int32_t> outer = ring(q);
        for (int32_t hb : ring(hole)) {
          // Bars of type 0 are out of use. The match is by point number within the face, so points
          // that merely coincide in space do not count.
          if (get32(C(hb), bar::ICTYPE) == 0) continue;
          for (int32_t kb : outer)
            if (get32(C(kb), bar::ICTYPE) != 0 && get32(C(kb), bar::ICSOM2) == get32(C(hb), bar::ICSOM1)) {
              h = hb, k = kb;
              break;
            }
          if (h) break;
        }
        if (h) {
          *joined = 0;
          const int32_t flag = 1;
          const double t = 1.0;
          int32_t pair[2] = {0, 0};
          if (ysym15(&q, &hole, &h, &q, &k, &flag, &t, pair, status) != 0) {
            failed = true;
            return;
          }
        }
        hole = next;
      }
    }
  });
  // The result stays 0 after a failed join; the caller has to look at status.
  if (failed) trace_icod(1, "YSYM21  ", *status + 1000);
  return 0;
}
