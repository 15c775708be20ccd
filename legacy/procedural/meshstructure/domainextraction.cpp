// The first steps of rebuilding a face structure from its cut bar graph:
// the vertices of the connected part that holds the first contour, the
// bars between kept vertices in their old order, and the check that every
// inner loop that met face bars starts inside the kept part.
#include <algorithm>

#include "kovlxsystem.h"
#include "kovmaths_tables.h"
#include "kovmeshstructure.h"
#include "ms_facedomains.h"
#include "ms_splits.h"
#include "ms_tables.h"

using namespace kov::ms;

int32_t ysztso(const int32_t* structure, const int32_t* graph, int32_t* vertices, int32_t* params, int32_t* vmap,
               int32_t* count, int32_t* status) {
  using namespace kov::mesh;
  *status = 0;
  *vertices = *params = *vmap = *count = 0;
  const char* name = "YSZTSO  ";
  int32_t stack = 0, st = 0;
  auto fail = [&](int32_t step, int32_t code = 0) {
    if (code != 0) *status = code;
    if (*status == 0) *status = 4776;
    icod(status, step, name);
    if (stack != 0) finpil(&stack);
    yutend(vertices, &st);
    yutend(params, &st);
    yutend(vmap, &st);
    return 1;
  };
  Table h, bt, ct;
  if (!h.open(*structure, status)) return fail(1);
  if (!bt.open(row(h, kBarTable), status)) return fail(2);
  if (!ct.open(row(h, kContourTable), status) || ct.bytes() < 4 * 34) return fail(3);
  const int32_t four = 4;
  if (inipil(&four, &stack) != 0) return fail(22, 36);
  // The start vertex: the first vertex of the last leaf of the first
  // contour bar.
  const int32_t first = wd(ct.base, 34), three = 3, limit = -1, order = -1;
  if (first < 1 || first > bt.capacity) return fail(4, 4776);
  int32_t s = 0;
  if (yszapa(&stack, &first, reinterpret_cast<int32_t*>(bt.base), nullptr, &three, &three, &limit, &order, ysznus, &s,
             status) != 0)
    return fail(4);
  finpil(&stack);
  stack = 0;
  const int32_t nv = row(h, kVertices);
  if (s < 1 || s > nv) return fail(4, 4776);
  Work<int32_t, 100> labels;
  if (!labels.take(nv, status)) return fail(5, 36);
  int32_t reached = 0, component = 0;
  const int32_t none = 0;
  if (cpcnx1(graph, &s, &none, ygrsvs, &reached, &component, labels.w, status) != 0) return fail(8);
  const int32_t nmap = std::max(nv, 1), nkept = std::max(reached, 1), v24 = 24;
  if (yutini(&four, &nmap, vmap, status) != 0) return fail(9);
  if (yutini(&v24, &nkept, vertices, status) != 0) return fail(12);
  if (yutini(&v24, &nkept, params, status) != 0) return fail(13);
  Table map, nvt, npt, ovt, opt;
  if (!map.open(*vmap, status)) return fail(10);
  if (!nvt.open(*vertices, status) || !npt.open(*params, status)) return fail(16);
  if (!ovt.open(row(h, kVertexTable), status) || !opt.open(row(h, kParamTable), status)) return fail(18);
  std::memset(map.base, 0, static_cast<std::size_t>(map.bytes()));
  const int32_t L = labels.w[s - 1];
  int32_t n = 0;
  for (int32_t v = 1; v <= nv; ++v) {
    if (labels.w[v - 1] != L) continue;
    if (++n > nvt.capacity) return fail(16, 4776);
    std::memcpy(npt.at(n), opt.at(v), kParamBytes);
    std::memcpy(nvt.at(n), ovt.at(v), kVertexBytes);
    set_wd(map.at(v), 1, n);
  }
  *count = n;
  return 0;
}

int32_t ysztab(const int32_t* structure, const int32_t* graph, const int32_t* vmap, int32_t* bars, int32_t* bmap,
               int32_t* count, int32_t* status) {
  using namespace kov::mesh;
  *status = 0;
  *bars = *bmap = *count = 0;
  const char* name = "YSZTAB; ";
  int32_t st = 0;
  auto fail = [&](int32_t step, int32_t code = 0) {
    if (code != 0) *status = code;
    if (*status == 0) *status = 4776;
    yutend(bars, &st);
    yutend(bmap, &st);
    return short_trace(status, step, name);
  };
  Table h, bt;
  if (!h.open(*structure, status)) return fail(1);
  if (!bt.open(row(h, kBarTable), status)) return fail(2);
  const int32_t nv = row(h, kVertices), twelve = 12, four = 4;
  const int32_t room = std::max(3 * nv - 6, 1), old = std::max(bt.capacity, 1);
  if (yutini(&twelve, &room, bars, status) != 0 || yutini(&four, &old, bmap, status) != 0) return fail(3);
  Table nb, bm, vm;
  if (!nb.open(*bars, status) || !bm.open(*bmap, status) || !vm.open(*vmap, status)) return fail(4);
  std::memset(nb.base, 0, static_cast<std::size_t>(nb.bytes()));
  std::memset(bm.base, 0, static_cast<std::size_t>(bm.bytes()));
  int32_t E = 0;
  if (ygrare(graph, &E, status) != 0) return fail(6);
  const int32_t one = 1, two = 2;
  int32_t n = 0;
  for (int32_t e = 1; e <= E; ++e) {
    int32_t b = 0, w1 = 0, w2 = 0, u1 = 0, u2 = 0;
    if (ygrata(graph, &e, &b, status) != 0) return fail(7);
    if (ygrsar(graph, &e, &one, &w1, &u1, status) != 0) return fail(8);
    if (ygrsar(graph, &e, &two, &w2, &u2, status) != 0) return fail(9);
    if (b < 1 || b > bt.capacity) return fail(7, 4776);
    if (u1 < 1 || u1 > vm.capacity) return fail(10, 4776);
    if (u2 < 1 || u2 > vm.capacity) return fail(11, 4776);
    const int32_t m1 = wd(vm.at(u1), 1), m2 = wd(vm.at(u2), 1);
    if (m1 == 0 || m2 == 0) continue;
    // More kept bars than a planar mesh of these vertices can have: the
    // table grows instead of being written past its end.
    if (n + 1 > nb.capacity) {
      const int32_t want = 2 * nb.capacity;
      if (yutmnc(bars, &want, status) != 0 || !nb.open(*bars, status)) return fail(12);
      std::memset(nb.at(n + 1), 0, static_cast<std::size_t>(12 * (nb.capacity - n)));
      if (!bt.open(row(h, kBarTable), status) || !bm.open(*bmap, status) || !vm.open(*vmap, status)) return fail(12);
    }
    ++n;
    set_bar(nb.base, n, {m1, m2, bar(bt.base, b).att});
    set_wd(bm.at(b), 1, n);
  }
  *count = n;
  return 0;
}

int32_t yszvdi(const int32_t* structure, const int32_t* vmap, int32_t* status) {
  using namespace kov::mesh;
  *status = 0;
  const char* name = "YSZVDI; ";
  Table h, ct, bt, vm;
  if (!h.open(*structure, status)) return short_trace(status, 1, name);
  if (row(h, kContourTable) == 0) return 0;
  if (!ct.open(row(h, kContourTable), status) || !bt.open(row(h, kBarTable), status)) {
    if (*status == 0) *status = 4776;
    return short_trace(status, 4, name);
  }
  if (!vm.open(*vmap, status)) {
    if (*status == 0) *status = 4776;
    return short_trace(status, 2, name);
  }
  int32_t a = 1;
  for (int32_t c = 1; c <= row(h, kContours) && ct.holds(a, 6); ++c) {
    const unsigned char* cr = ct.unit(a);
    int32_t la = a + 6;
    for (int32_t l = 1; l <= wd(cr, 2) && ct.holds(la, 5); ++l) {
      const unsigned char* lr = ct.unit(la);
      if (l > 1 && wd(lr, 3) != 1) {
        int32_t pa = la + 5;
        for (int32_t p = 1; p <= wd(lr, 2) && ct.holds(pa, 6); ++p) {
          const unsigned char* pr = ct.unit(pa);
          int64_t q = 11;
          for (int32_t li = 1; li <= wd(pr, 2) && ct.holds(pa, (q + 2) / 2); ++li) {
            const int32_t m = wd(pr, q), b = wd(pr, q + 1);
            if (m >= 1) {
              const int32_t v = b >= 1 && b <= bt.capacity ? bar(bt.base, b).n1 : 0;
              if (v < 1 || v > vm.capacity || wd(vm.at(v), 1) < 1) {
                *status = 4779;
                return short_trace(status, 3, name);
              }
            }
            q += 1 + std::max(m, 0);
          }
          pa += std::max(wd(pr, 1), 1);
        }
      }
      la += std::max(wd(lr, 1), 1);
    }
    a += std::max(wd(cr, 1), 1);
  }
  return 0;
}
