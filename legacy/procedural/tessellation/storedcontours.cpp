// Triangulation of one planar face of a stored polyhedral block: the face's
// domains (an outer contour and holes, chains of (vertex, bar) pairs) are
// projected onto a coordinate plane, the holes are joined to the outer
// polygon, and the polygon is cut into triangles by ear clipping under an
// edge and a height tolerance that are lowered and retried on failure.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "kov/fail.h"
#include "kov/lxsyscomd.h"
#include "kovlxsystem.h"
#include "kovmaths_core.h"
#include "kovtessellation.h"
#include "earclip.h"
#include "tess_internal.h"
#include "kov/legacy.h"

using namespace kov::tess;

namespace {

// Base array of the private tables (candidates and merged flags).
alignas(64) double g_work_base[2];

// Work list: element 1 holds four header words (the fourth the entry count
// m), then two (vertex, bar) entries per 16-byte element.
struct WorkList {
  int32_t* w;
  int32_t& count() const { return w[3]; }
  int32_t& vertex(int32_t e) const { return w[4 + 2 * (e - 1)]; }
  int32_t& bar(int32_t e) const { return w[5 + 2 * (e - 1)]; }
  // Opens room for k entries in front of entry e.
  void open(int32_t e, int32_t k) const {
    // Entries e to m move up by k; with e = m + 1 nothing moves. The caller must fill the gap at
    // once and have allocated room for it, as no capacity is checked here.
    const int32_t m = count();
    std::memmove(&vertex(e + k), &vertex(e), sizeof(int32_t) * 2 * static_cast<size_t>(m - e + 1));
    count() = m + k;
  }
  void remove(int32_t e) const {
    const int32_t m = count();
    std::memmove(&vertex(e), &vertex(e + 1), sizeof(int32_t) * 2 * static_cast<size_t>(m - e));
    count() = m - 1;
  }
};

// Domain chain table: four header words (the first the running bar count,
// the fourth the pair count), then the pairs of every domain in turn.
struct Chain {
  int32_t* c;
  const int32_t* sizes;
  // sizes[0] is the domain count, so sizes[k] belongs to domain k. With sizes {2, 4, 3} domain 2
  // starts at pair 5.
  int32_t first_pair(int32_t domain) const {
    int32_t p = 1;
    for (int32_t k = 1; k < domain; ++k) p += sizes[k];
    return p;
  }
  int32_t vertex(int32_t pair) const { return c[4 + 2 * (pair - 1)]; }
  int32_t bar(int32_t pair) const { return c[5 + 2 * (pair - 1)]; }
};

// Frees a five-word descriptor's table and leaves it empty.
void release(int32_t* desc) {
  // A zero handle means there is no table to free. The kind in desc[4] is left as it is, since
  // ystact compares it before reusing a descriptor.
  if (desc[0]) detes(&desc[0]);
  desc[1] = 1;
  desc[2] = 0;
  desc[3] = 0;
}

}  // namespace

// Solves a + s(b - a) = c + r(d - c) for the two fractions and reports a crossing when both fall
// within the segments, widened by the tolerance. For a (0,0), b (2,0), c (1,-1), d (1,1), det is
// -4 and s and r are both 0.5. A segment c-d shorter than the tolerance in both coordinates is an
// error, status -3.
int32_t calint(const double* au, const double* av, const double* bu, const double* bv, const double* cu,
               const double* cv, const double* du, const double* dv, const double* eu, const double* ev,
               const double* tolerance, int32_t* crossing, int32_t* status) {
  *status = 0;
  *crossing = 0;
  const double t = *tolerance;
  if (std::fabs(*du - *cu) < t && std::fabs(*dv - *cv) < t) {
    *status = -3;
    trace_icod20(1, -3 + 1000);
    return 1;
  }
  // An edge that touches point e at either end is not counted as crossed.
  if ((std::fabs(*eu - *cu) <= t && std::fabs(*ev - *cv) <= t) ||
      (std::fabs(*eu - *du) <= t && std::fabs(*ev - *dv) <= t))
    return 0;
  const double eU = *bu - *au, eV = *bv - *av, fU = *du - *cu, fV = *dv - *cv, gU = *cu - *au, gV = *cv - *av;
  const double det = eV * fU - fV * eU;
  if (det == 0.0) return 0;
  const double s = (fU * gV - gU * fV) / det;
  const double r = (eU * gV - eV * gU) / det;
  // r excludes the start c but admits the end d, so a hit exactly on a vertex shared by two
  // consecutive edges is counted by the edge ending there.
  if (r > 0.0 && r <= 1.0 + t && s >= -t && s <= 1.0 + t) *crossing = 1;
  return 0;
}

// Measures, round vertex o and starting from the direction to p, the angle to q (a) and to n (b).
// Comparing the two tells on which side of the corner p-o-n the point q lies.
int32_t testba(const int32_t* o, const int32_t* p, const int32_t* n, const int32_t* q, const double* xyz,
               const int32_t* first, const int32_t* second, const double* tolerance, double* a, double* b,
               int32_t* status) {
  *status = 0;
  const double* po = xyz + 3 * (std::abs(*o) - 1);
  double theta[3] = {};
  const int32_t* to[3] = {p, n, q};
  for (int k = 0; k < 3; ++k) {
    int32_t ierr = 0;
    ftheta(po, xyz + 3 * (std::abs(*to[k]) - 1), first, second, tolerance, &theta[k], &ierr);
    if (ierr != 0) {
      *status = -3;
      trace_icod20(1, -3 + 1000);
      return 1;
    }
  }
  *a = theta[2] - theta[0];
  *b = theta[1] - theta[0];
  // A full turn counts as 4.0 here: with p at 3.5 and q at 0.5 the difference -3.0 becomes 1.0.
  if (*a < 0.0) *a += 4.0;
  if (*b < 0.0) *b += 4.0;
  return 0;
}

// Tests one proposed bridge against the edges of the holes still apart, then against those of the
// current polygon, and stops at the first crossing or error. A return of 1 means an error; a
// crossing returns 0 with *crossing set.
int32_t ystiba(const int32_t* polygon_vertex, const int32_t* hole_vertex, const double* xyz, const int32_t* sizes,
               const int32_t* merged, const int32_t* chain, const int32_t* work, const double* tolerance,
               const int32_t* first, const int32_t* second, int32_t* crossing, int32_t* status) {
  *status = 0;
  *crossing = 0;
  const Bridge bridge(xyz, Axes{*first, *second}, *hole_vertex, *polygon_vertex, tolerance);
  auto test = [&](int32_t c, int32_t d, bool at_hole) { return !bridge.crosses(c, d, at_hole, crossing, status); };
  const Chain ch{const_cast<int32_t*>(chain), sizes};
  for (int32_t h = 2; h <= sizes[0]; ++h) {
    // The edges of a merged hole are already in the work list and get tested in the second loop.
    if (merged[h - 1]) continue;
    const int32_t p0 = ch.first_pair(h), n = sizes[h];
    for (int32_t k = 0; k < n; ++k) {
      const int32_t c = ch.vertex(p0 + (k + n - 1) % n), d = ch.vertex(p0 + k);
      if (!test(c, d, true)) return *status ? 1 : 0;
    }
  }
  const WorkList wl{const_cast<int32_t*>(work)};
  const int32_t m = wl.count();
  for (int32_t k = 0; k < m; ++k) {
    const int32_t c = wl.vertex((k + m - 1) % m + 1), d = wl.vertex(k + 1);
    if (!test(c, d, false)) return *status ? 1 : 0;
  }
  return 0;
}

// Joins the holes to the polygon in the work list, each through a shared vertex or a two-way
// bridge, in passes until none is left. Status -1 asks the caller to retry with the smaller
// tolerance left in edge[1].
int32_t ystccm(const double* xyz, const int32_t* /*npairs*/, int32_t* bars, const int32_t* sizes, int32_t* chain,
               int32_t* work, double* edge, const double* bridge, const int32_t* sign, const int32_t* first,
               const int32_t* second, int32_t* status) {
  *status = 0;
  const int32_t domains = sizes[0];
  const WorkList wl{work};
  const Chain ch{chain, sizes};
  const Axes ax{*first, *second};
  // Room for every (polygon entry, hole pair) of the largest hole against
  // the largest polygon the joins can make.
  int32_t largest = 0, polygon = sizes[1];
  // Each bridge repeats two vertices, hence the + 2. An outer contour of 4 with holes of 4 and 3
  // can grow to 15 entries, which needs 4 * 15 = 60 candidates.
  for (int32_t h = 2; h <= domains; ++h) largest = std::max(largest, sizes[h]), polygon += sizes[h] + 2;
  int32_t cand_handle = 0, flag_handle = 0, cand_index = 0, flag_index = 0, step = 0;
  const int32_t cand_kind = -16, cand_count = std::max(1, largest * polygon), flag_kind = 2;
  if (altes(g_work_base, &cand_kind, &cand_count, &cand_index, &cand_handle) != 0 ||
      altes(g_work_base, &flag_kind, &domains, &flag_index, &flag_handle) != 0) {
    *status = 36;
    step = 1;
  }
  double* cand = base_element(g_work_base, cand_index, 2);
  int32_t* merged = base_word(reinterpret_cast<int32_t*>(g_work_base), flag_index);
  if (!step) std::fill(merged, merged + domains, 0);
  int32_t left = domains - 1;
  while (!step && left > 0) {
    int32_t joined = 0;
    for (int32_t h = 2; h <= domains && !step; ++h) {
      if (merged[h - 1]) continue;
      const int32_t p0 = ch.first_pair(h), nh = sizes[h], m = wl.count();
      int32_t total = 0;
      for (int32_t j = 1; j <= m; ++j)
        for (int32_t k = 1; k <= nh; ++k) {
          const double du = ax.u(xyz, wl.vertex(j)) - ax.u(xyz, ch.vertex(p0 + k - 1));
          const double dv = ax.v(xyz, wl.vertex(j)) - ax.v(xyz, ch.vertex(p0 + k - 1));
          NearestFirst::put(cand, total++, j, k, du * du + dv * dv);
        }
      NearestFirst order(cand, total);
      int32_t j = 0, k = 0;
      double d2 = 0.0;
      while (!step && order.next(&j, &k, &d2)) {
        const int32_t vj = std::abs(wl.vertex(j)), vk = ch.vertex(p0 + k - 1);
        if (d2 <= edge[0]) {
          // The hole already touches the polygon at this vertex, so it is spliced in front of
          // entry j, starting at the shared vertex, with no new bar. The old entry j then closes
          // the loop, and the list grows by nh, not nh + 2.
          if (vj == vk) {
            wl.open(j, nh);
            for (int32_t r = 0; r < nh; ++r) {
              const int32_t p = p0 + (k - 1 + r) % nh;
              wl.vertex(j + r) = ch.vertex(p);
              wl.bar(j + r) = ch.bar(p);
            }
            merged[h - 1] = 1;
            ++joined;
            --left;
            break;
          }
          // Two different vertices this close cannot be told apart by a lower tolerance, so the
          // join fails for good. Otherwise 0.8 * d2 becomes the proposed tolerance, which this
          // pair will exceed on the next try.
          if (d2 < 1e-15) {
            *status = -2;
            step = 3;
          } else {
            edge[1] = std::min(edge[1], 0.8 * d2);
            *status = -1;
            step = 2;
          }
          break;
        }
        const int32_t mj = wl.count();
        const int32_t prev = wl.vertex(j == 1 ? mj : j - 1), next = wl.vertex(j == mj ? 1 : j + 1);
        const int32_t hprev = ch.vertex(p0 + (k + nh - 2) % nh), hnext = ch.vertex(p0 + k % nh);
        double a = 0.0, b = 0.0;
        int32_t crossing = 0;
        if (testba(&vj, &prev, &next, &vk, xyz, first, second, bridge, &a, &b, status) != 0) {
          *status = -3;
          step = 4;
          break;
        }
        // The bridge must leave inside the polygon's corner. For a positive sign, with prev at 1.0
        // and next at 0.0, b is 3.0: a hole vertex at 0.5 gives a = 3.5 and passes, one at 2.0
        // gives 1.0 and is skipped.
        if (!(*sign > 0 ? a > b : a < b)) continue;
        // The same corner test from the hole's end, with the hole's own neighbours.
        if (testba(&vk, &hprev, &hnext, &vj, xyz, first, second, bridge, &a, &b, status) != 0) {
          *status = -3;
          step = 4;
          break;
        }
        if (!(*sign > 0 ? a > b : a < b)) continue;
        if (ystiba(&vj, &vk, xyz, sizes, merged, chain, work, bridge, first, second, &crossing, status) != 0) {
          *status = -3;
          step = 4;
          break;
        }
        if (crossing) continue;
        // The bridge: (j, new bar), the hole from pair k round, (k, new bar), (j, its bar).
        const int32_t bridge_bar = ++*bars, former = wl.bar(j);
        wl.bar(j) = bridge_bar;
        // Room for the nh hole entries and the second copies of vk and vj. A polygon of 4 and a
        // hole of 3 become 9 entries, with the bridge bar present twice, once each way.
        wl.open(j + 1, nh + 2);
        for (int32_t r = 0; r < nh; ++r) {
          const int32_t p = p0 + (k - 1 + r) % nh;
          wl.vertex(j + 1 + r) = ch.vertex(p);
          wl.bar(j + 1 + r) = ch.bar(p);
        }
        wl.vertex(j + 1 + nh) = vk;
        wl.bar(j + 1 + nh) = bridge_bar;
        wl.vertex(j + 2 + nh) = vj;
        wl.bar(j + 2 + nh) = former;
        merged[h - 1] = 1;
        ++joined;
        --left;
        break;
      }
    }
    // A hole that found no bridge is tried again after other joins have changed the polygon; a
    // whole pass without a join ends the attempts.
    if (!step && joined == 0) {
      *status = -2;
      step = 5;
    }
  }
  if (cand_handle) detes(&cand_handle);
  if (flag_handle) detes(&flag_handle);
  if (step) {
    // The join's trace keeps the short name it has always had.
    char text[28];
    std::snprintf(text, sizeof text, "ICOD =%12d(YSYCCM);", step);
    const int32_t code = *status + 1000 * step;
    bftier(&code, text, 27);
    return 1;
  }
  return 0;
}

// Joins the holes, then clips ears in one projection, or in up to three when bit 0 of the option
// is set. The return value is 0 even on failure, so the caller must read *status.
int32_t ystctr(const double* xyz, const int32_t* npairs, const int32_t* nb, const double* normal, double* edge,
               double* height, const int32_t* option, int32_t* chain, const int32_t* sizes, int32_t* work,
               int32_t* triangles, int32_t* status) {
  *status = 0;
  int32_t records[12];
  if ((*option & 1) == 0) {
    records[2] = 3;
    phaxis(normal, &records[0], &records[1], &records[2], &records[3]);
  } else {
    phaxi3(normal, records);
  }
  const int32_t attempts = (*option & 1) ? 3 : 1;
  const WorkList wl{work};
  const Chain ch{chain, sizes};
  for (int32_t attempt = 0; attempt < attempts; ++attempt) {
    const int32_t* rec = records + 4 * attempt;
    const Axes ax{rec[0], rec[1]};
    const int32_t sign = rec[3];
    const double bridge = std::max(std::fabs(normal[rec[2] - 1]) * edge[0] * 0.5, 1e-15);
    // Every attempt rebuilds the list from the outer domain, because joining and clipping alter it
    // in place.
    wl.count() = sizes[1];
    for (int32_t e = 1; e <= sizes[1]; ++e) wl.vertex(e) = ch.vertex(e), wl.bar(e) = ch.bar(e);
    // One running counter numbers the bridges and then the diagonals.
    int32_t counter = *nb;
    if (sizes[0] > 1 &&
        ystccm(xyz, npairs, &counter, sizes, chain, work, edge, &bridge, &sign, &ax.first, &ax.second, status) != 0) {
      // A failed join ends the call without trying another projection. Only -1 is passed on as a
      // request to retry.
      const int32_t code = *status == -1 ? -1 : (*status == -2 || *status == -3) ? -3 : 36;
      *status = code;
      trace_icod(1, "YSTCTR  ", code + 1000);
      return 0;
    }
    int32_t m = wl.count();
    // A polygon of m entries yields m - 2 triangles. The six-word header fills the first slot, so
    // triangle n starts at word 6n, and cut aliases the header's own count.
    const int32_t expected = m - 2;
    const int32_t header[6] = {0, 2, expected, 0, 0, 0};
    std::memcpy(triangles, header, sizeof header);
    int32_t& cut = triangles[0];
    EarTolerances tol{edge[0], height[0], &edge[1], &height[1], sign};
    auto U = [&](int32_t e) { return ax.u(xyz, wl.vertex(e)); };
    auto V = [&](int32_t e) { return ax.v(xyz, wl.vertex(e)); };
    bool any = true;
    while (m >= 3 && any) {
      any = false;
      int32_t i = 1;
      while (i <= m && m >= 3) {
        // A negative vertex marks a corner that was refused as an ear and whose neighbours have
        // not changed since, so it is not tested again.
        if (wl.vertex(i) < 0) {
          ++i;
          continue;
        }
        const int32_t a = i == 1 ? m : i - 1, c = i == m ? 1 : i + 1;
        const double pa[2] = {U(a), V(a)}, pb[2] = {U(i), V(i)}, pc[2] = {U(c), V(c)};
        const bool ear = ear_tip(pa, pb, pc, std::abs(wl.vertex(a)), wl.vertex(i), std::abs(wl.vertex(c)), m, tol,
                                 [&](const EarRegion&, auto&& visit) {
                                   for (int32_t p = 1; p <= m; ++p) visit(U(p), V(p), std::abs(wl.vertex(p)));
                                 });
        if (!ear) {
          wl.vertex(i) = -wl.vertex(i);
          ++i;
          continue;
        }
        ++cut;
        // The last triangle closes on the bar already leaving c; every earlier one needs a new
        // diagonal. A square with bars 1 to 4 cut first at entry 1 gets diagonal 5, and its second
        // triangle takes its third bar from the list.
        const int32_t third = cut == expected ? wl.bar(c) : ++counter;
        int32_t* t = triangles + 6 * cut;
        t[0] = std::abs(wl.vertex(a));
        t[1] = wl.bar(a);
        t[2] = wl.vertex(i);
        t[3] = wl.bar(i);
        t[4] = std::abs(wl.vertex(c));
        t[5] = third;
        // With entry i gone, a leads straight to c along the new side. Both neighbours turn
        // positive again because their corners have changed.
        wl.bar(a) = third;
        wl.vertex(a) = std::abs(wl.vertex(a));
        wl.vertex(c) = std::abs(wl.vertex(c));
        // Removal comes last: it shifts the entries above i, after which a and c could name other
        // entries. Index i then holds the following entry, or wraps to 1.
        wl.remove(i);
        m = wl.count();
        any = true;
        if (i > m) i = 1;
      }
    }
    if (m < 3) {
      // Hands back the highest bar number used, bridges and diagonals included.
      chain[0] = counter;
      return 0;
    }
  }
  *status = -1;
  trace_icod(2, "YSTCTR  ", -1 + 2000);
  return 0;
}

// Checks the chain, sizes both tables, derives the tolerances from the face and calls ystctr up to
// three times. It returns 0 in every case; the outcome is in *status.
int32_t ystact(const double* xyz, const int32_t* npairs, const int32_t* nb, const double* normal,
               const int32_t* option, int32_t* chain, const int32_t* sizes, int32_t* wbase, int32_t* tbase,
               int32_t* tdesc, int32_t* wdesc, int32_t* status) {
  *status = 0;
  int32_t step = 0;
  const int32_t P = *npairs, D = sizes[0];
  // The domains must share out the pairs of the chain exactly.
  int32_t sum = 0;
  bool sound = D >= 1 && P >= 0 && chain[3] == P;
  for (int32_t k = 1; sound && k <= D; ++k) sound = sizes[k] >= 0, sum += sizes[k];
  // Every pair names a vertex (numbered from 1) and one of the bars so far:
  // a chain read from a damaged block is refused before any vertex is read.
  const Chain pairs{chain, sizes};
  for (int32_t q = 1; sound && sum == P && q <= P; ++q)
    sound = pairs.vertex(q) >= 1 && pairs.bar(q) >= 1 && pairs.bar(q) <= *nb;
  if (!sound || sum != P) {
    *status = -2;
    step = 3;
  }
  // A table of another kind has elements of another size, so it cannot be reused whatever its
  // capacity.
  if (tdesc[4] != -24) release(tdesc), tdesc[4] = -24;
  if (wdesc[4] != -16) release(wdesc), wdesc[4] = -16;
  double edge[2] = {}, height[2] = {};
  if (!step) {
    const double r2 = kov_comd_tolerance(2), r3 = kov_comd_tolerance(3);
    double s = r3 * r3;
    const Chain ch{chain, sizes};
    for (int32_t k = 1; k <= D; ++k) {
      const int32_t p0 = ch.first_pair(k), n = sizes[k];
      for (int32_t e = 0; e < n; ++e) {
        const double* a = xyz + 3 * (ch.vertex(p0 + e) - 1);
        const double* b = xyz + 3 * (ch.vertex(p0 + (e + 1) % n) - 1);
        const double dx = b[0] - a[0], dy = b[1] - a[1], dz = b[2] - a[2];
        s = std::min(s, dx * dx + dy * dy + dz * dz);
      }
    }
    const double m = std::max({std::fabs(normal[0]), std::fabs(normal[1]), std::fabs(normal[2])});
    // The edge tolerance, a squared length, stays at or below 0.8 of the shortest squared side.
    // Slot 0 is the value in use and slot 1 the proposal for the next try, equal until something
    // lowers it.
    edge[0] = edge[1] = 0.8 * m * std::min(r2, s);
    height[0] = height[1] = m * r2;
  }
  auto make = [&](int32_t* desc, int32_t kind, int32_t need, int32_t words, int32_t* base, int32_t fail_step) {
    // A table that is large enough is kept with its old contents; only a new one is zeroed.
    if (desc[2] < need) {
      release(desc);
      if (altes(base, &kind, &need, &desc[1], &desc[0]) != 0) {
        desc[0] = 0, desc[1] = 1;
        *status = 36;
        step = fail_step;
        return;
      }
      desc[2] = need;
      std::memset(base + words * (desc[1] - 1), 0, sizeof(int32_t) * static_cast<size_t>(words) * need);
    }
    desc[3] = need;
  };
  // Each of the D - 1 holes can add two entries, giving P + 2D - 4 triangles plus the header slot.
  // For P = 7 and D = 2 that is 7 + 1 = 8.
  if (!step) make(tdesc, -24, P + 2 * D - 3 > 0 ? P + 2 * D - 3 : 1, 6, tbase, 1);
  // Two entries share an element; the + 2 covers the header and an odd last entry. Nine entries
  // take 4 + 2 = 6 elements.
  if (!step) make(wdesc, -16, (P + 2 * D - 2) / 2 + 2, 4, wbase, 2);
  if (!step) {
    int32_t* work = kov::at_elements(wbase, 4 * (static_cast<std::ptrdiff_t>(wdesc[1]) - 1));
    int32_t* tri = tbase + 6 * (tdesc[1] - 1);
    const int32_t header[4] = {0, 0, 0, sizes[1]};
    std::memcpy(work, header, sizeof header);
    for (int32_t retries = 0;; ++retries) {
      ystctr(xyz, npairs, nb, normal, edge, height, option, chain, sizes, work, tri, status);
      if (*status != -1) break;
      if (retries >= 2) break;
      const double e = std::max(edge[1], 1e-15), h = std::max(height[1], 1e-15);
      // Unchanged tolerances would only repeat the same failure.
      if (e == edge[0] && h == height[0]) break;
      edge[0] = e, height[0] = h;
    }
    if (*status == 36) {
      step = 36;
    } else if (*status != 0) {
      *status = -2;
      step = 3;
    }
  }
  if (step) {
    trace_icod(step, "YSTACT  ", *status + 1000 * step);
    release(wdesc);
    // On failure the work table is freed in any case, the triangle table only when bit 0 of the
    // option is set. After success both stay allocated for the next face.
    if (*option & 1) release(tdesc);
  }
  return 0;
}
