// Copy of a mesh structure with its cells split into triangles: a triangle
// cell is copied, a four-bar cell is cut along one diagonal, any other cell
// is triangulated as a planar polygon with holes; every new diagonal is a
// new bar of attribute 2.
#include <algorithm>
#include <array>
#include <new>
#include <vector>

#include "kov/outofmemory.h"
#include "kov/polyblock.h"
#include "kovlxsystem.h"
#include "kovmeshstructure.h"
#include "kovtessellation.h"
#include "ms_routines.h"
#include "ms_splits.h"
#include "ms_tables.h"

using namespace kov::ms;
namespace pb = kov::pb;

namespace {

// The copy being written: its bar table (grown as diagonals come), its
// cell table (grown as triangles come) and the counts.
struct Copy {
  Table* bars;
  Table* cells;
  const Table* header;  // its rows 12 and 17 follow the tables when they move
  int32_t nbars = 0, triangles = 0, next = 1, last = 0;
  bool room_for_bar(int32_t* status) {
    if (nbars + 1 <= bars->capacity) return true;
    int32_t t = bars->number;
    const int32_t cap = 2 * bars->capacity + 16;
    if (yutmnc(&t, &cap, status) != 0) return false;
    set_row(*header, kov::mesh::kBarTable, t);
    return bars->open(t, status);
  }
  int32_t add_bar(Bar b, int32_t* status) {
    if (!room_for_bar(status)) return 0;
    set_bar(bars->base, ++nbars, b);
    return nbars;
  }
  bool triangle(int32_t head, const int32_t b[3], int32_t* status) {
    if (!cells->holds(next, 7)) {
      int32_t t = cells->number;
      const int32_t cap = 2 * cells->capacity + 56;
      if (yutmnc(&t, &cap, status) != 0) return false;
      set_row(*header, kov::mesh::kCellTable, t);
      if (!cells->open(t, status)) return false;
    }
    unsigned char* r = cells->unit(next);
    std::memset(r, 0, 56);
    set_wd(r, 1, head);
    set_wd(r, 2, 7);
    set_wd(r, 3, next + 7);
    set_wd(r, 4, 1);
    set_wd(r, 11, 3);
    for (int k = 0; k < 3; ++k) set_wd(r, 12 + k, b[k]);
    last = next;
    next += 7;
    ++triangles;
    return true;
  }
};

// The triangulation of a planar polygon description (the work table at
// `index` of data, `handle` and `capacity` its descriptor, `in_use` units in
// use): every contour set of every polygon record that is not already one
// loop of three bars is handed to the tessellation's planar triangulation,
// and each refusal rotates the set's first loop by one bar (its first bar
// to the end) for another try, n tries at most for a first loop of n bars;
// the last refusal's status is answered.
int32_t yszptr(int32_t* index, int32_t* handle, int32_t* capacity, int32_t in_use, int32_t* count, int32_t* status) {
  const char* name = "YSZPTR; ";
  *status = 0;
  auto block = [&]() { return reinterpret_cast<unsigned char*>(kov::legacy_elem(data, *index)); };
  // The (polygon record, contour set) pairs, the last one taken first.
  std::vector<std::array<int32_t, 2>> pairs;
  {
    pb::Block b(block());
    const int32_t records = b.ns();
    int32_t p = 3 * b.nv() + 6;
    for (int32_t k = 1; k <= records; ++k) {
      const int32_t sets = b.sv_faces(p);
      int32_t s = p + 2;
      for (int32_t m = 1; m <= sets; ++m) {
        if (!(b.fa_domains(s) == 1 && b.word(s, 17) == 3)) pairs.push_back({p, s});
        s += std::max(b.fa_length(s), 1);
      }
      p += std::max(b.sv_length(p), 1);
    }
  }
  while (!pairs.empty()) {
    int32_t sv = pairs.back()[0], fu = pairs.back()[1];
    pairs.pop_back();
    const int32_t n = pb::Block(block()).word(fu, 17);
    if (n < 1) {
      *status = 4777;
      return short_trace(status, 4, name);
    }
    for (int32_t tries = 0; tries < n; ++tries) {
      if (tries > 0) {
        unsigned char* f = block() + pb::unit_byte(fu);
        const int16_t first = kov::load<int16_t>(f, 2u * 17);
        for (int32_t k = 1; k < n; ++k) kov::store<int16_t>(f, 2u * (16 + k), kov::load<int16_t>(f, 2u * (17 + k)));
        kov::store<int16_t>(f, 2u * (16 + n), first);
      }
      int32_t last = in_use;
      *status = 0;
      scatr0(data, data, index, handle, capacity, &fu, &sv, &last, count, status);
      if (*status == 0) break;
    }
    if (*status != 0) return short_trace(status, 4, name);
  }
  return 0;
}

// A cell of more than four bars, or of several domains, triangulated as a
// planar polygon with holes (the tessellation's planar triangulation).
int32_t yszbmi(int32_t head, const std::vector<std::vector<int32_t>>& domains, const unsigned char* src_bars,
               const unsigned char* verts, int32_t nv, Copy& out, int32_t* status) {
  const char* name = "YSZBMI; ";
  int32_t T = 0;
  for (const auto& d : domains) T += static_cast<int32_t>(d.size());
  const int32_t D = static_cast<int32_t>(domains.size());
  const int32_t q = (D + T + 3) / 4, Lb = 3 * T + 12 + q;
  int32_t capacity = (9 * T + 3) / 4 + 13 * T + 7, handle = 0, index = 0;
  const int32_t kind = 3;
  if (altes(data, &kind, &capacity, &index, &handle) != 0) {
    *status = 36;
    return short_trace(status, 1, name);
  }
  struct Release {
    int32_t* h;
    ~Release() {
      if (*h) detes(h);
    }
  } release{&handle};
  auto block = [&]() { return reinterpret_cast<unsigned char*>(kov::legacy_elem(data, index)); };
  std::memset(block(), 0, 8u * static_cast<std::size_t>(capacity));
  pb::Block b(block());
  b.set_i16(pb::kNvByte, static_cast<int16_t>(T));
  b.set_i16(pb::kNsByte, 1);
  b.set_i16(pb::kNbByte, static_cast<int16_t>(T));
  b.set_i32(pb::kIbarByte, Lb);
  const int32_t sv = 3 * T + 6, face = 3 * T + 8;
  b.set_word(sv, 1, q + 6);
  b.set_word(sv, 2, 1);
  b.set_word(face, 1, q + 4);
  b.set_word(face, 2, D);
  // The bar numbers (3T, the diagonals' included), the source vertices (2T)
  // and the map of the source's vertices to local ones, taken before the
  // description is written; a heap that refuses one answers 36 at its step
  // (2 the bar numbers and the map, 3 the source vertices).
  std::vector<int32_t> local, source, bar_of;
  {
    int32_t step = 2;
    try {
      bar_of.reserve(3 * static_cast<std::size_t>(T) + 1);
      bar_of.push_back(0);
      step = 3;
      source.reserve(2 * static_cast<std::size_t>(T) + 1);
      source.push_back(0);
      step = 2;
      local.assign(static_cast<std::size_t>(std::max(nv, 0)) + 1, 0);
    } catch (const std::bad_alloc&) {
      *status = 36;
      return short_trace(status, step, name);
    }
  }
  int32_t w = 17, index_of_bar = 0;
  for (const auto& d : domains) {
    b.set_word(face, w++, static_cast<int32_t>(d.size()));
    int32_t fresh = 0;
    for (int32_t sb : d) {
      ++index_of_bar;
      b.set_word(face, w++, index_of_bar);
      bar_of.push_back(sb);
      const Bar br = bar(src_bars, sb);
      int32_t ends[2] = {br.n1, br.n2};
      for (int32_t& e : ends) {
        if (e < 1 || e > nv) {
          *status = 4775;
          return short_trace(status, 6, name);
        }
        if (local[static_cast<std::size_t>(e)] == 0) {
          source.push_back(e);
          const int32_t l = static_cast<int32_t>(source.size()) - 1;
          local[static_cast<std::size_t>(e)] = l;
          std::memcpy(block() + pb::unit_byte(3 * l + 3), verts + kVertexBytes * static_cast<std::ptrdiff_t>(e - 1), 24);
          ++fresh;
        }
        e = local[static_cast<std::size_t>(e)];
      }
      const int16_t rec[3] = {static_cast<int16_t>(ends[0]), static_cast<int16_t>(ends[1]),
                              static_cast<int16_t>(br.att)};
      std::memcpy(block() + pb::unit_byte(Lb) + 6u * static_cast<std::size_t>(index_of_bar - 1), rec, 6);
    }
    if (fresh > static_cast<int32_t>(d.size())) {
      *status = 4775;
      return short_trace(status, 6, name);
    }
  }
  // The normal of the first loop.
  {
    const int32_t n = static_cast<int32_t>(domains[0].size());
    // The first loop's bar indices and the bar records as the normal reads
    // them; a refused copy answers 36 at the normal's step.
    std::vector<int16_t> chain, bars16;
    try {
      chain.resize(static_cast<std::size_t>(n));
      bars16.resize(3 * static_cast<std::size_t>(T));
    } catch (const std::bad_alloc&) {
      *status = 36;
      return short_trace(status, 5, name);
    }
    for (int32_t k = 0; k < n; ++k) chain[static_cast<std::size_t>(k)] = static_cast<int16_t>(k + 1);
    std::memcpy(bars16.data(), block() + pb::unit_byte(Lb), 6u * static_cast<std::size_t>(T));
    double normal[3] = {0, 0, 0};
    if (ysnevd(&n, chain.data(), bars16.data(), kov::legacy_elem(data, index) + 5, normal, status) != 0)
      return short_trace(status, 5, name);
    for (int c = 0; c < 3; ++c) b.set_r8(pb::unit_byte(face) + 8u + 8u * c, normal[c]);
  }
  // The triangulation.
  int32_t in_use = Lb + (3 * T + 3) / 4, count = 0;
  if (yszptr(&index, &handle, &capacity, in_use, &count, status) != 0) return short_trace(status, 4, name);
  pb::Block after(block());
  const int32_t B = after.nb(), nt = after.sv_faces(sv);
  const int32_t ibar = after.ibar();
  for (int32_t k = T + 1; k <= B; ++k) {
    const int16_t* r = nullptr;
    int16_t rec[3];
    std::memcpy(rec, block() + pb::unit_byte(ibar) + 6u * static_cast<std::size_t>(k - 1), 6);
    r = rec;
    const int32_t nb = out.add_bar({source[static_cast<std::size_t>(r[0])], source[static_cast<std::size_t>(r[1])], 2},
                                   status);
    if (nb == 0) return short_trace(status, 4, name);
    bar_of.push_back(nb);
  }
  for (int32_t k = 1; k <= nt; ++k) {
    const int32_t f = face + 5 * (k - 1);
    int32_t tb[3];
    for (int c = 0; c < 3; ++c) {
      const int32_t i = after.word(f, 18 + c);
      if (i < 1 || i > B) {
        *status = 4775;
        return short_trace(status, 4, name);
      }
      tb[c] = bar_of[static_cast<std::size_t>(i)];
    }
    if (!out.triangle(head, tb, status)) return short_trace(status, 4, name);
  }
  return 0;
}

// The leaf routine of the walk below: the leaf appended while the list
// has room (context: its room, then the list's count and bars).
int32_t room_leaf(int32_t* leaf, int32_t* record, int32_t* context, int32_t* status) {
  if (context[1] >= context[0]) {
    *status = 36;
    return 1;
  }
  return yszfi4(leaf, record, context + 1, status);
}

// The leaves of a domain's bars, in the domain's order: a split bar
// (negative attribute) stands for the leaves of its split tree, any other
// bar for itself. `first` is word 1 of bar 1 of the bar table; the list
// (count, then the bars) has room for `room` bars. The leaves of a split
// bar that the domain runs from its second end to its first are given last
// to first, so that the domain's bars still follow one another. 36 for an
// empty list, a refused walk stack or a list without room.
int32_t yszta4(const int32_t* n, const int32_t* bars, int32_t* first, int32_t room, int32_t* list,
               int32_t* status) {
  const char* name = "YSZTA4; ";
  *status = 0;
  if (*n < 1) {
    *status = 36;
    return short_trace(status, 1, name);
  }
  auto record = [&](int32_t b) { return first + 3 * static_cast<std::ptrdiff_t>(b - 1); };
  int32_t stack = 0, rc = 0;
  std::vector<int32_t> walk;  // room, then the leaves' count and bars
  list[0] = 0;
  for (int32_t k = 0; k < *n && rc == 0; ++k) {
    const int32_t b = bars[k];
    const int32_t* rec = record(b);
    if (rec[2] >= 0) {
      if (list[0] >= room) {
        *status = 36;
        rc = short_trace(status, 2, name);
      } else {
        list[++list[0]] = b;
      }
      continue;
    }
    const int32_t four = 4, three = 3, limit = -1, order = -1;
    if (stack == 0 && inipil(&four, &stack) != 0) {
      stack = 0;
      *status = 36;
      rc = short_trace(status, 1, name);
      break;
    }
    walk.assign(static_cast<std::size_t>(room - list[0]) + 2, 0);
    walk[0] = room - list[0];
    if (yszapa(&stack, &b, first, nullptr, &three, &three, &limit, &order, room_leaf, walk.data(), status) != 0) {
      rc = short_trace(status, 2, name);
      break;
    }
    // Run backwards when the next bar of the domain meets its first end only.
    const int32_t* next = record(bars[(k + 1) % *n]);
    const bool backwards =
        *n > 1 && (next[0] == rec[0] || next[1] == rec[0]) && next[0] != rec[1] && next[1] != rec[1];
    const int32_t leaves = walk[1];
    for (int32_t j = 0; j < leaves; ++j)
      list[list[0] + 1 + j] = walk[static_cast<std::size_t>(2 + (backwards ? leaves - 1 - j : j))];
    list[0] += leaves;
  }
  if (stack != 0) finpil(&stack);
  return rc;
}

// The triangles of one source cell.
int32_t yszmtr(const unsigned char* cell, const unsigned char* verts, int32_t nv, Copy& out, int32_t* status) {
  const int32_t head = wd(cell, 1), ndom = wd(cell, 4), ilong = wd(cell, 2);
  std::vector<std::vector<int32_t>> domains;
  int64_t w = 11;
  for (int32_t d = 1; d <= ndom && w <= 2LL * ilong; ++d) {
    const int32_t n = wd(cell, w);
    std::vector<int32_t> list;
    for (int32_t k = 1; k <= n && w + k <= 2LL * ilong; ++k) list.push_back(wd(cell, w + k));
    w += 1 + n;
    domains.push_back(list);
  }
  if (domains.empty()) return 0;
  // An element meshed as a solid: its cells' split bars stand for their
  // leaves, through a copy of the cell (word 1, NDOM and, from word 11,
  // each domain as its leaves' count and leaves).
  if (kov::tess::solid_element_asked()) {
    const char* name = "YSZMTR; ";
    const int32_t words = ndom + 11 + std::max(nv, out.nbars), kind = 2;
    int32_t handle = 0, index = 0;
    if (altes(data, &kind, &words, &index, &handle) != 0) {
      *status = 36;
      return short_trace(status, 2, name);
    }
    int32_t* expanded = kov::legacy_elem(reinterpret_cast<int32_t*>(data), index);
    std::fill(expanded, expanded + words, 0);
    expanded[0] = head;
    expanded[3] = static_cast<int32_t>(domains.size());
    int32_t at = 10, rc = 0;
    for (auto& d : domains) {
      for (int32_t b : d)
        if (b < 1 || b > out.nbars) rc = 1;
      const int32_t count = static_cast<int32_t>(d.size());
      if (rc != 0) {
        *status = 4775;
        rc = short_trace(status, 3, name);
        break;
      }
      if (count > 0 && yszta4(&count, d.data(), reinterpret_cast<int32_t*>(out.bars->base), words - at - 1,
                              expanded + at, status) != 0) {
        rc = short_trace(status, 3, name);
        break;
      }
      d.assign(expanded + at + 1, expanded + at + 1 + expanded[at]);
      at += 1 + expanded[at];
    }
    detes(&handle);
    if (rc != 0) return rc;
  }
  for (const auto& d : domains)
    for (int32_t b : d)
      if (b < 1 || b > out.nbars) return icod(status, 4775, 1, "YSZMTR  ");
  if (domains.size() == 1 && domains[0].size() == 3) {
    if (!out.triangle(head, domains[0].data(), status)) return short_trace(status, 3, "YSZMTR; ");
    return 0;
  }
  if (domains.size() == 1 && domains[0].size() == 4) {
    const std::vector<int32_t>& d = domains[0];
    const Bar b1 = bar(out.bars->base, d[0]), b2 = bar(out.bars->base, d[1]);
    const bool first_shared = b1.n1 == b2.n1 || b1.n1 == b2.n2;
    const int32_t shared = first_shared ? b1.n1 : b1.n2, from = first_shared ? b1.n2 : b1.n1;
    const int32_t to = b2.n1 == shared ? b2.n2 : b2.n1;
    const int32_t c = out.add_bar({from, to, 2}, status);
    if (c == 0) return short_trace(status, 4, "YSZMTR; ");
    const int32_t t1[3] = {d[0], d[1], c}, t2[3] = {d[2], d[3], c};
    if (!out.triangle(head, t1, status)) return short_trace(status, 4, "YSZMTR; ");
    if (!out.triangle(head, t2, status)) return short_trace(status, 4, "YSZMTR; ");
    return 0;
  }
  return yszbmi(head, domains, out.bars->base, verts, nv, out, status);
}

}  // namespace

int32_t yszetr(const int32_t* source, int32_t* copy, int32_t* status) try {
  using namespace kov::mesh;
  *status = 0;
  *copy = 0;
  const char* name = "YSZETR  ";
  int32_t st = 0;
  auto fail = [&](int32_t code, int32_t step) {
    if (code != 0) *status = code;
    icod(status, step, name);
    yszend(copy, &st);
    *copy = 0;
    return 1;
  };
  // The reading of the source's header and of the copy's header are told
  // with 4771, every other failure with 4775.
  Table s, c;
  if (!s.open(*source, status)) return icod(status, 4771, 1, name);
  if (yutinis(&s.length, &s.capacity, copy, status) != 0) return icod(status, 4775, 2, name);
  if (!c.open(*copy, status)) return fail(4771, 12);
  std::memcpy(c.base, s.base, static_cast<std::size_t>(s.bytes()));
  // No table of the source may be named by the copy while it is made.
  for (int r = kVertexTable; r <= kCellTable; ++r) set_row(c, r, 0);
  set_row(c, kNinthTable, 0);
  set_row(c, kNinthSize, 0);
  set_row(c, kCells, 0);
  auto duplicate = [&](int r, bool zone, bool contents) {
    const int32_t t = row(s, r);
    if (t == 0) return 0;
    int32_t length = 0, capacity = 0, made = 0;
    if (yutinf(&t, &length, &capacity, status) != 0) return 5;
    if ((zone ? yutinis(&length, &capacity, &made, status) : yutini(&length, &capacity, &made, status)) != 0)
      return zone ? 9 : 6;
    set_row(c, r, made);
    Table from, to;
    if (!from.open(t, status) || !to.open(made, status)) return 7;
    if (contents)
      std::memcpy(to.base, from.base, static_cast<std::size_t>(from.bytes()));
    else
      std::memset(to.base, 0, static_cast<std::size_t>(to.bytes()));
    return 0;
  };
  for (int r = kVertexTable; r <= kCellTable; ++r)
    if (const int32_t step = duplicate(r, r == kBlockTable || r == kSubBlockTable, r != kCellTable))
      return fail(4775, step);
  if (row(s, kNinthSize) > 0 && row(s, kNinthTable) != 0) {
    if (const int32_t step = duplicate(kNinthTable, false, true)) return fail(4775, step);
    set_row(c, kNinthSize, row(s, kNinthSize));
  }
  Table scells, sverts, bars, blocks, subs, cells;
  if (!scells.open(row(s, kCellTable), status) || !sverts.open(row(s, kVertexTable), status) ||
      !bars.open(row(c, kBarTable), status))
    return fail(4775, 11);
  const int32_t V = row(s, kVertices);
  const int32_t bar_need = (row(s, kBarsNumbered) - row(s, kBars)) + 3 * V - 6;
  if (bars.capacity < bar_need) {
    int32_t t = bars.number;
    if (yutmnc(&t, &bar_need, status) != 0 || !bars.open(t, status)) return fail(4775, 13);
    set_row(c, kBarTable, t);
  }
  if (!blocks.open(row(c, kBlockTable), status)) return fail(4775, 14);
  if (!subs.open(row(c, kSubBlockTable), status)) return fail(4775, 15);
  if (!cells.open(row(c, kCellTable), status)) return fail(4775, 16);
  if (cells.capacity < 14 * V - 28) {
    int32_t t = cells.number;
    const int32_t need = 14 * V - 28;
    if (yutmnc(&t, &need, status) != 0 || !cells.open(t, status)) return fail(4775, 16);
    set_row(c, kCellTable, t);
  }
  Copy out{&bars, &cells, &c};
  out.nbars = row(c, kBarsNumbered);
  int32_t ba = 1;
  for (int32_t k = 1; k <= row(c, kBlocks) && ba >= 1; ++k) {
    if (!blocks.holds(ba, 5)) return fail(4775, 18);
    unsigned char* br = blocks.unit(ba);
    if (wd(br, 4) == 0) return fail(4775, 18);
    for (int32_t sa = wd(br, 4), guard = 0; sa >= 1 && subs.holds(sa, 5) && guard <= subs.capacity; ++guard) {
      unsigned char* sr = subs.unit(sa);
      int32_t ca = wd(sr, 4);
      if (ca != 0) {
        const int32_t first = out.next, made = out.triangles;
        for (int32_t g = 0; ca >= 1 && g <= scells.capacity; ++g) {
          if (!scells.holds(ca, 6)) return fail(4775, 17);
          const unsigned char* cr = scells.unit(ca);
          const int32_t before = out.triangles;
          if (yszmtr(cr, sverts.base, V, out, status) != 0) return fail(4775, 17);
          ca = wd(cr, 3);
          if (out.triangles > before) {
            set_wd(cells.unit(out.last), 3, ca >= 1 ? out.next : 0);
          }
        }
        set_wd(sr, 4, out.triangles > made ? first : 0);
      }
      sa = wd(sr, 3);
    }
    ba = wd(br, 3);
  }
  set_row(c, kCells, out.triangles);
  set_row(c, kBarsNumbered, out.nbars);
  set_row(c, kBars, out.nbars);
  return 0;
} catch (const std::bad_alloc&) {
  int32_t st = 0;
  yszend(copy, &st);
  *copy = 0;
  return kov::out_of_memory(status, "YSZETR  ");
}
