// Refinement of a triangulated mesh structure of a surface, or of a face
// on a patchwork surface, until no side of a triangle strays from the
// surface by more than the target size (over 0.9): pass after pass, a copy
// of the structure in which each triangle that strays is split in two at
// the surface point its patch deviation finds, with its neighbour across
// the side split with it. The caller's structure is never changed.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "kov/outofmemory.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovmaths_curves.h"
#include "kovmeshstructure.h"
#include "kovtessellation.h"
#include "ms_tables.h"

using namespace kov::ms;
using namespace kov::mesh;

namespace {

// Cell record words: head (two codes), ILONG, IADSUIV, NDOM, the normal
// (words 5 to 10), NBAR and the bars.
constexpr int kCellNext = 3, kCellDom = 4, kCellBars = 11;
// Block and sub-block words: type, number (a sub-block's grid cell as two
// halves), next, first child.
constexpr int kBlockNext = 3, kBlockChild = 4;

int32_t short_fail(int32_t* status, int32_t code, int32_t step, const char* name8) {
  *status = code;
  bftier(&step, name8, 8);
  return 1;
}

// The tables of a structure, opened in place.
struct Structure {
  Table header, verts, params, bars, blocks, subs, cells;
  bool open(int32_t number, int32_t* status) {
    if (!header.open(number, status)) return false;
    return verts.open(row(header, kVertexTable), status) && params.open(row(header, kParamTable), status) &&
           bars.open(row(header, kBarTable), status) && blocks.open(row(header, kBlockTable), status) &&
           subs.open(row(header, kSubBlockTable), status) && cells.open(row(header, kCellTable), status);
  }
};

// The corners of a triangle cell in the order the patch deviation reads
// them: the end of its first bar that its second bar lacks, the end they
// share, the other end of the second bar; false when the bars do not meet.
bool corners_of(const Structure& s, const unsigned char* cell, int32_t v[3]) {
  const int32_t nb = row(s.header, kBarsNumbered);
  const int32_t b1 = wd(cell, kCellBars + 1), b2 = wd(cell, kCellBars + 2);
  if (b1 < 1 || b1 > nb || b2 < 1 || b2 > nb) return false;
  const Bar x = bar(s.bars.base, b1), y = bar(s.bars.base, b2);
  int32_t shared = 0;
  if (x.n1 == y.n1 || x.n1 == y.n2) shared = x.n1;
  else if (x.n2 == y.n1 || x.n2 == y.n2) shared = x.n2;
  if (shared == 0) return false;
  v[0] = x.n1 == shared ? x.n2 : x.n1;
  v[1] = shared;
  v[2] = y.n1 == shared ? y.n2 : y.n1;
  const int32_t nv = row(s.header, kVertices);
  for (int k = 0; k < 3; ++k)
    if (v[k] < 1 || v[k] > nv) return false;
  return true;
}

// The patch deviation of triangle `cell` of sub-block cell (cu, cv) on the
// patch at `patch` (its index in data): the corners' points and their local
// parameters seen from that cell.
int32_t deviation_of(const Structure& s, const unsigned char* cell, int32_t cu, int32_t cv, int32_t patch,
                     double size, int32_t* split, double* deviation, int32_t* side, double* uv, double* point,
                     int32_t* status) {
  int32_t v[3];
  if (!corners_of(s, cell, v)) {
    *status = 4775;
    return 1;
  }
  double corners[9], params[6];
  auto local = [](double t, int32_t own, int32_t cellno) {
    if (own == cellno) return t;
    if (own < cellno) return std::fabs(t - 1.0) <= 1e-15 ? 1.0 - t : 0.0;
    return std::fabs(t) <= 1e-15 ? 1.0 - t : 1.0;
  };
  for (int k = 0; k < 3; ++k) {
    std::memcpy(corners + 3 * k, s.verts.at(v[k]), 24);
    const unsigned char* p = s.params.at(v[k]);
    params[2 * k] = local(pu(p), iu(p), cu);
    params[2 * k + 1] = local(pv(p), iv(p), cv);
  }
  const int32_t mode = 3;
  return wsflpo(&mode, corners, &patch, params, &size, nullptr, split, deviation, side, uv, point, status);
}

// The index in data of patch (i, j) of the surface record at `record`.
int32_t patch_at(int32_t record, int32_t i, int32_t j) {
  int32_t adr = 0;
  adrcar(kov::legacy_elem(data, record), &i, &j, &adr);
  return record + adr - 1;
}

// Visits every cell of a structure through its blocks and sub-blocks:
// body(sub-block address, cell address) answers false to stop. False when
// a block has no sub-block or a record lies outside its table.
template <class Body>
bool each_cell(const Structure& s, Body body, bool* stopped = nullptr) {
  int32_t ba = 1;
  for (int32_t k = 1; k <= row(s.header, kBlocks) && ba >= 1; ++k) {
    if (!s.blocks.holds(ba, 5)) return false;
    const unsigned char* br = s.blocks.unit(ba);
    if (wd(br, kBlockChild) == 0) return false;
    for (int32_t sa = wd(br, kBlockChild), g = 0; sa >= 1 && g <= s.subs.capacity; ++g) {
      if (!s.subs.holds(sa, 5)) return false;
      for (int32_t ca = wd(s.subs.unit(sa), kBlockChild), h = 0; ca >= 1 && h <= s.cells.capacity; ++h) {
        if (!s.cells.holds(ca, 7)) return false;
        const int32_t next = wd(s.cells.unit(ca), kCellNext);
        if (!body(sa, ca)) {
          if (stopped) *stopped = true;
          return true;
        }
        ca = next;
      }
      sa = wd(s.subs.unit(sa), kBlockNext);
    }
    ba = wd(br, kBlockNext);
  }
  return true;
}

// A new header in the table zone copying `from`'s, and tables of `from`'s
// rows 10 to 17 with the capacities that `capacity` gives (0: the same),
// their first `copy` elements copied (-1: all); rows 15 and 16 in the zone.
struct TableSpec {
  int32_t capacity = 0, copy = -1;
};
bool new_structure(const Table& from, const TableSpec spec[8], int32_t* made, int32_t* status) {
  if (yutinis(&from.length, &from.capacity, made, status) != 0) return false;
  Table h;
  if (!h.open(*made, status)) return false;
  std::memcpy(h.base, from.base, static_cast<std::size_t>(from.bytes()));
  for (int r = kVertexTable; r <= kCellTable; ++r) set_row(h, r, 0);
  set_row(h, kNinthTable, 0);
  set_row(h, kNinthSize, 0);
  for (int r = kVertexTable; r <= kCellTable; ++r) {
    const int32_t t = row(from, r);
    if (t == 0) continue;
    int32_t length = 0, capacity = 0, table = 0;
    if (yutinf(&t, &length, &capacity, status) != 0) return false;
    const TableSpec& sp = spec[r - kVertexTable];
    const int32_t cap = sp.capacity > 0 ? sp.capacity : capacity;
    const bool zone = r == kBlockTable || r == kSubBlockTable;
    if ((zone ? yutinis(&length, &cap, &table, status) : yutini(&length, &cap, &table, status)) != 0) return false;
    set_row(h, r, table);
    Table src, dst;
    if (!src.open(t, status) || !dst.open(table, status)) return false;
    std::memset(dst.base, 0, static_cast<std::size_t>(dst.bytes()));
    const int64_t n = sp.copy < 0 ? std::min<int64_t>(capacity, cap) : std::min<int64_t>(sp.copy, cap);
    std::memcpy(dst.base, src.base, static_cast<std::size_t>(n * length));
  }
  return true;
}

// The bar-side table: for each bar the two cells of the current structure
// that hold it and the sub-blocks of the new one that receive them.
struct BarSides {
  int32_t handle = 0, index = 0;
  int32_t* at(int32_t b) const { return reinterpret_cast<int32_t*>(kov::legacy_elem(data, index)) + 4 * (b - 1); }
  bool take(int32_t bars, int32_t* status) {
    const int32_t kind = 3, words = 2 * std::max(bars, 1);
    index = 0;
    if (altes(data, &kind, &words, &index, &handle) != 0) {
      *status = 36;
      return false;
    }
    std::memset(kov::legacy_elem(data, index), 0, 8u * static_cast<std::size_t>(words));
    return true;
  }
  ~BarSides() {
    if (handle) detes(&handle);
  }
};

// The pass's writing state in the new structure.
struct Pass {
  Structure* cur;
  Structure* out;
  BarSides* sides;
  int32_t patch = 0, cu = 0, cv = 0, new_sub = 0;
  double size = 0.0;
  int32_t limit = 0, cells = 0, next = 1, nbars = 0, nverts = 0;
  bool refined = false, abandon = false;

  void push(int32_t sub, int32_t head, int32_t dom, const int32_t b[3]) {
    unsigned char* r = out->cells.unit(next);
    std::memset(r, 0, 56);
    set_wd(r, 1, head);
    set_wd(r, 2, 7);
    set_wd(r, 4, dom);
    set_wd(r, kCellBars, 3);
    for (int k = 0; k < 3; ++k) set_wd(r, kCellBars + 1 + k, b[k]);
    if (sub >= 1) {
      unsigned char* sr = out->subs.unit(sub);
      set_wd(r, kCellNext, wd(sr, kBlockChild));
      set_wd(sr, kBlockChild, next);
    }
    next += 7;
  }
  int32_t add_bar(int32_t n1, int32_t n2) {
    set_bar(out->bars.base, ++nbars, {n1, n2, 2});
    return nbars;
  }
  static void mark(unsigned char* cell) { set_wd(cell, kCellBars, -std::abs(wd(cell, kCellBars))); }
  // The bar of a triangle other than `not_this` that holds vertex a, the
  // remaining one, and their common vertex; false when there is none.
  bool around(const unsigned char* cell, int32_t e, int32_t a, int32_t* o1, int32_t* o2, int32_t* apex) const {
    int32_t others[2], n = 0;
    for (int k = 1; k <= 3; ++k) {
      const int32_t b = wd(cell, kCellBars + k);
      if (b != e && n < 2) others[n++] = b;
    }
    if (n != 2) return false;
    for (int k = 0; k < 2; ++k) {
      const Bar x = bar(out->bars.base, others[k]);
      if (x.n1 == a || x.n2 == a) {
        *o1 = others[k];
        *o2 = others[1 - k];
        const Bar y = bar(out->bars.base, *o2);
        const int32_t c = x.n1 == a ? x.n2 : x.n1;
        if (c != y.n1 && c != y.n2) return false;
        *apex = c;
        return true;
      }
    }
    return false;
  }
};

// One triangle of the current structure into the new one.
int32_t yszrf2(Pass& p, int32_t ca, int32_t* status) {
  unsigned char* T = p.cur->cells.unit(ca);
  int32_t found = 0, split = 0, side = 0;
  double dev = 0.0, uv[2] = {0.0, 0.0}, point[3] = {0.0, 0.0, 0.0};
  int32_t e = 0, N = 0;
  if (wd(T, kCellDom) != -1) {
    int32_t st = 0;
    if (deviation_of(*p.cur, T, p.cu, p.cv, p.patch, p.size, &split, &dev, &side, uv, point, &st) != 0)
      return short_fail(status, st, 1, "YSZRF2; ");
    if (split == 1 && side >= 1 && side <= 3) {
      p.refined = true;
      found = 1;
      e = wd(T, kCellBars + side);
      const int32_t* s = p.sides->at(e);
      N = s[0] == ca ? s[1] : s[0];
      if (N != 0 && N != ca && wd(p.cur->cells.unit(N), kCellBars) <= 0) found = -1, N = 0;
      if (N == ca) N = 0;
    }
  }
  const int32_t head = wd(T, 1);
  int32_t bars[3] = {wd(T, kCellBars + 1), wd(T, kCellBars + 2), wd(T, kCellBars + 3)};
  if (found <= 0) {
    if (++p.cells > p.limit) return p.abandon = true, 0;
    p.push(p.new_sub, head, found == 0 ? -1 : 1, bars);
    Pass::mark(T);
    return 0;
  }
  // The new vertex on side e, from a to b; the apex c.
  const int32_t v = ++p.nverts;
  std::memcpy(p.out->verts.at(v), point, 24);
  set_param(p.out->params.at(v), uv[0], uv[1], p.cu, p.cv, 0);
  const Bar eb = bar(p.out->bars.base, e);
  const int32_t a = eb.n1, b = eb.n2;
  int32_t o1 = 0, o2 = 0, c = 0;
  if (!p.around(T, e, a, &o1, &o2, &c)) return short_fail(status, 4776, 2, "YSZRF2; ");
  const int32_t A1 = p.add_bar(v, c), A2 = p.add_bar(v, b);
  set_bar(p.out->bars.base, e, {a, v, eb.att});
  Pass::mark(T);
  p.cells += 2;
  if (p.cells > p.limit) return p.abandon = true, 0;
  const int32_t t1[3] = {e, o1, A1}, t2[3] = {A2, o2, A1};
  p.push(p.new_sub, head, 1, t1);
  p.push(p.new_sub, head, 1, t2);
  if (N == 0) return 0;
  unsigned char* Nr = p.cur->cells.unit(N);
  int32_t p1 = 0, p2 = 0, c2 = 0;
  if (!p.around(Nr, e, a, &p1, &p2, &c2)) return short_fail(status, 4776, 4, "YSZRF2; ");
  const int32_t A3 = p.add_bar(v, c2);
  p.cells += 2;
  if (p.cells > p.limit) return p.abandon = true, 0;
  const int32_t* s = p.sides->at(e);
  const int32_t nsub = s[0] == N ? s[2] : s[3];
  const int32_t t3[3] = {e, p1, A3}, t4[3] = {A3, p2, A2};
  const int32_t nhead = wd(Nr, 1);
  p.push(nsub, nhead, 1, t3);
  p.push(nsub, nhead, 1, t4);
  Pass::mark(Nr);
  return 0;
}

// One pass: the new structure and whether to go on.
int32_t yszrf1(Structure& cur, int32_t surface, double size, BarSides& sides, int32_t limit, int32_t* made,
               bool* go_on, bool* abandon, int32_t* status) {
  *made = 0;
  *go_on = false;
  *abandon = false;
  const int32_t V = row(cur.header, kVertices), C = row(cur.header, kCells), B5 = row(cur.header, kBars);
  TableSpec spec[8];
  spec[kVertexTable - kVertexTable] = {V + C, V};
  spec[kParamTable - kVertexTable] = {V + C, V};
  spec[kBarTable - kVertexTable] = {3 * C + B5, B5};
  spec[kCellTable - kVertexTable] = {35 * C, 0};
  if (!new_structure(cur.header, spec, made, status)) return icod(status, 4775, 4, "YSZRF1  ");
  Structure out;
  if (!out.open(*made, status)) return icod(status, 4775, 11, "YSZRF1  ");
  set_row(out.header, kCells, 0);
  // First walk: the new sub-blocks' cell lists emptied, the bar sides.
  bool ok = each_cell(cur, [&](int32_t sa, int32_t ca) {
    set_wd(out.subs.unit(sa), kBlockChild, 0);
    const unsigned char* r = cur.cells.unit(ca);
    for (int k = 1; k <= 3; ++k) {
      const int32_t b = wd(r, kCellBars + k);
      if (b < 1 || b > B5) continue;
      int32_t* s = sides.at(b);
      if (s[0] == 0) s[0] = ca, s[2] = sa;
      else if (s[1] == 0) s[1] = ca, s[3] = sa;
    }
    return true;
  });
  if (!ok) return icod(status, 4775, 18, "YSZRF1  ");
  Pass p{&cur, &out, &sides};
  p.size = size, p.limit = limit, p.nbars = B5, p.nverts = V;
  int32_t last_sub = 0, st = 0;
  bool stopped = false;
  ok = each_cell(
      cur,
      [&](int32_t sa, int32_t ca) {
        if (sa != last_sub) {
          last_sub = sa;
          const unsigned char* sr = cur.subs.unit(sa);
          p.cu = half(sr, 3), p.cv = half(sr, 4);
          p.patch = patch_at(surface, p.cu, p.cv);
          p.new_sub = sa;
        }
        if (wd(cur.cells.unit(ca), kCellBars) <= 0) return true;
        if (yszrf2(p, ca, &st) != 0) return false;
        return !p.abandon;
      },
      &stopped);
  if (!ok || (stopped && !p.abandon)) return icod(status, 4775, 17, "YSZRF1  ");
  *abandon = p.abandon;
  set_row(out.header, kVertices, p.nverts);
  set_row(out.header, kCells, p.cells);
  set_row(out.header, kBarsNumbered, p.nbars);
  set_row(out.header, kBars, p.nbars);
  *go_on = p.refined;
  return 0;
}

// Measures the structure; a deep copy and the two estimates when some
// triangle strays.
int32_t yszrfi(int32_t structure, int32_t surface, double size, int32_t* copy, int32_t* bar_capacity,
               int32_t* limit, int32_t* status) {
  *copy = 0;
  Structure s;
  if (!s.open(structure, status)) return icod(status, 4775, 1, "YSZRFI  ");
  int64_t to_add = 0, triangles = 0;
  int32_t step = 0, last_sub = 0, cu = 0, cv = 0, patch = 0;
  const bool ok = each_cell(s, [&](int32_t sa, int32_t ca) {
    const unsigned char* r = s.cells.unit(ca);
    if (wd(r, kCellDom) != 1 || wd(r, kCellBars) != 3) return step = 2, false;
    if (sa != last_sub) {
      last_sub = sa;
      cu = half(s.subs.unit(sa), 3), cv = half(s.subs.unit(sa), 4);
      patch = patch_at(surface, cu, cv);
    }
    ++triangles;
    int32_t split = 0, side = 0, st = 0;
    double dev = 0.0, uv[2], point[3];
    if (deviation_of(s, r, cu, cv, patch, size, &split, &dev, &side, uv, point, &st) != 0) {
      *status = st;
      return step = 3, false;
    }
    if (split == 1) to_add += static_cast<int64_t>(dev / size) + 1;
    return true;
  });
  if (step == 2 || !ok) return icod(status, 4775, 2, "YSZRFI  ");
  if (step == 3) return icod(status, 3, "YSZRFI  ");
  if (to_add == 0) return 0;
  const TableSpec same[8] = {};
  if (!new_structure(s.header, same, copy, status)) {
    yszend(copy, status);
    *copy = 0;
    return icod(status, 4775, 4, "YSZRFI  ");
  }
  const int64_t bars = 3 * to_add + s.bars.capacity, cells = 2 * (2 * to_add + triangles);
  if (bars > INT32_MAX / 4 || cells > INT32_MAX / 35) {
    int32_t st = 0;
    yszend(copy, &st);
    *copy = 0;
    return icod(status, 4775, 4, "YSZRFI  ");
  }
  *bar_capacity = static_cast<int32_t>(bars);
  *limit = static_cast<int32_t>(cells);
  return 0;
}

int32_t yszrf0(const int32_t* structure, int32_t* status) {
  *status = 0;
  Structure s;
  if (!s.open(*structure, status) ||
      !each_cell(s, [&](int32_t, int32_t ca) {
        unsigned char* r = s.cells.unit(ca);
        set_wd(r, kCellDom, std::abs(wd(r, kCellDom)));
        set_wd(r, kCellBars, std::abs(wd(r, kCellBars)));
        return true;
      }))
    return short_fail(status, 4771, 1, "YSZRF0; ");
  return 0;
}

}  // namespace

int32_t yszraf(const int32_t* element, const double* size, const int32_t* structure, int32_t* result,
               int32_t* status) try {
  *status = 0;
  *result = 0;
  const char* name = "YSZRAF; ";
  int32_t el = 0;
  if (giucnz(element, &el, status) != 0) return short_fail(status, *status, 1, name);
  int32_t type = 0, subtype = 0, surface = el;
  lectyp(&el, &type, &subtype);
  if (type == 6) {
    int32_t kind = 0;
    recfon(&el, &surface, &kind);
    int32_t st = 0, stype = 0;
    lectyp(&surface, &stype, &st);
    if (stype != 5) return 0;
  } else if (type != 5) {
    return 0;
  }
  int32_t length = 0, address = 0, nu = 0, nv = 0;
  if (adrsur(&surface, &length, &address, &nu, &nv) != 1) return short_fail(status, 27, 2, name);
  const int32_t record = address + kov::shw::records_offset();
  const double s = *size / 0.9;
  if (!(s > 0.0) || !std::isfinite(s)) return 0;
  int32_t current = 0, bar_capacity = 0, limit = 0, st = 0;
  const kov::ReleaseOnUnwind release([&] {
    int32_t s = 0;
    yszend(&current, &s);
  });
  if (yszrfi(*structure, record, s, &current, &bar_capacity, &limit, status) != 0)
    return short_fail(status, *status, 3, name);
  if (current == 0) return 0;
  for (int pass = 1; pass <= 52; ++pass) {
    Structure cur;
    if (!cur.open(current, status)) {
      yszend(&current, &st);
      return short_fail(status, 4775, 3, name);
    }
    BarSides sides;
    if (!sides.take(std::max(bar_capacity, row(cur.header, kBarsNumbered)), status)) {
      yszend(&current, &st);
      return short_fail(status, 36, 4, name);
    }
    int32_t made = 0;
    const kov::ReleaseOnUnwind release_made([&] {
      int32_t s = 0;
      yszend(&made, &s);
    });
    bool go_on = false, abandon = false;
    if (yszrf1(cur, record, s, sides, limit, &made, &go_on, &abandon, status) != 0) {
      yszend(&current, &st);
      yszend(&made, &st);
      return short_fail(status, 4775, 3, name);
    }
    if (abandon) {
      yszend(&made, &st);
      break;
    }
    if (yszend(&current, status) != 0) {
      yszend(&made, &st);
      return short_fail(status, *status, 3, name);
    }
    current = made;
    if (!go_on) break;
  }
  if (yszrf0(&current, status) != 0) {
    yszend(&current, &st);
    return short_fail(status, *status, 3, name);
  }
  *result = current;
  return 0;
} catch (const std::bad_alloc&) {
  return kov::out_of_memory(status, "YSZRAF  ");
}
