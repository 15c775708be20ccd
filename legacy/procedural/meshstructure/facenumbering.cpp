// The face mesh in its fixed numbering: the vertices renumbered (grid
// nodes at their places, then the points on first-family lines, on
// second-family lines and inside cells), the grid nodes inserted along the
// inside grid bars and the bars renumbered (every cell edge at its place,
// then the contour bars and the partial grid bars), and every bar linked
// to its vertices and given the cells on its two sides. The new tables are
// built in the spare tables, which then change places with the working
// ones.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "kovlxsystem.h"
#include "ms_facework.h"

using namespace kov::msf;

namespace {

int32_t trace_step(int32_t step, const char* name8) {
  bftier(&step, name8, 8);
  return 0;
}

// The spare table t at `records` records, cleared, its count all of them;
// false (the spare freed) when refused.
bool spare_at(int t, int32_t records) {
  if (!fresh(t, records)) return false;
  set_count(t, records);
  std::memset(rec(t, 1), 0, 8u * kUnits[t] * static_cast<std::size_t>(records));
  return true;
}

int32_t node(int32_t i, int32_t j) { return (j - 1) * face_work().nu + i; }

}  // namespace

int32_t yszft1(int32_t* status) {
  *status = 0;
  const FaceWork& w = face_work();
  const int32_t nv = count(kVerts);
  int32_t n[5] = {0, 0, 0, 0, 0};
  for (int32_t k = 1; k <= nv; ++k) {
    unsigned char* x = V(k);
    int32_t c = 0;
    if (g32(x, vert::FBAR) != 0) {
      const bool u0 = gd(x, vert::FU) == 0.0, v0 = gd(x, vert::FV) == 0.0;
      c = u0 && v0 ? 1 : u0 ? 2 : v0 ? 3 : 4;
    }
    s32(x, vert::MARK, c);
    ++n[c];
  }
  const int32_t nodes = w.nu * w.nv, total = nodes + n[2] + n[3] + n[4] + 10;
  if (!spare_at(kSpareVerts, total)) {
    *status = 36;
    return trace_step(1, "YSZFT1 ;");
  }
  int32_t next[5] = {0, 0, nodes + 1, nodes + 1 + n[2], nodes + 1 + n[2] + n[3]};
  for (int32_t k = 1; k <= nv; ++k) {
    unsigned char* x = V(k);
    const int32_t c = g32(x, vert::MARK);
    if (c == 0) continue;
    const int32_t to = c == 1 ? node(g16(x, vert::GI), g16(x, vert::GJ)) : next[c]++;
    if (to < 1 || to > total) continue;
    unsigned char* y = rec(kSpareVerts, to);
    std::memcpy(y, x, 48);
    s32(y, vert::MARK, 0);
    s32(x, vert::MARK, to);
  }
  const int32_t nb = count(kBars);
  for (int32_t b = 1; b <= nb; ++b) {
    unsigned char* r = B(b);
    if (g16(r, bar::KIND) == 0) continue;
    for (int at : {bar::V1, bar::V2}) {
      const int32_t x = g32(r, at);
      if (x >= 1 && x <= nv) s32(r, at, g32(V(x), vert::MARK));
    }
  }
  const int32_t ni = count(kItems);
  for (int32_t it = 1; it <= ni; ++it) {
    const int32_t x = g32(I(it), item::FBAR);
    if (g16(I(it), item::CLOSED) == 1 && x >= 1 && x <= nv) s32(I(it), item::FBAR, g32(V(x), vert::MARK));
  }
  exchange(kVerts, kSpareVerts);
  return 0;
}

int32_t yszft2(int32_t* /*a0*/, int32_t* /*a1*/, double* /*a2*/, double* /*a3*/, const int32_t* /*ni*/,
               const int32_t* /*nj*/, const double* merge, int32_t* status) {
  *status = 0;
  const FaceWork& w = face_work();
  const int32_t nb0 = count(kBars);
  int32_t live = 0;
  for (int32_t b = 1; b <= nb0; ++b)
    if (g16(B(b), bar::KIND) != 0) {
      ++live;
      s32(B(b), bar::INSIDE, 0);
    }
  for (int32_t b = 1; b <= nb0; ++b) {
    const int kind = g16(B(b), bar::KIND);
    if (kind != 2 && kind != 3) continue;
    const int fam = kind == 2 ? 0 : 1;
    const int idx = fam == 0 ? vert::GJ : vert::GI, frac = fam == 0 ? vert::FV : vert::FU;
    const unsigned char* P = V(g32(B(b), bar::V1));
    const unsigned char* Q = V(g32(B(b), bar::V2));
    const int32_t a = g16(P, idx), e = g16(Q, idx);
    int32_t lo = 0, hi = 0;
    if (a < e)
      lo = a + 1, hi = gd(Q, frac) == 0.0 ? e - 1 : e;
    else
      lo = e + 1, hi = gd(P, frac) == 0.0 ? a - 1 : a;
    if (lo > hi) {
      s16(B(b), bar::KIND, 5);
      continue;
    }
    const int32_t line_no = g16(B(b), bar::OWNER);
    int32_t first_new = 0;
    for (int32_t k = hi; k >= lo; --k) {
      const int32_t gi = fam == 0 ? line_no : k, gj = fam == 0 ? k : line_no;
      int32_t x = node(gi, gj);
      if (x < 1 || x > count(kVerts)) continue;
      unsigned char* xr = V(x);
      s16(xr, vert::GI, gi);
      s16(xr, vert::GJ, gj);
      sd(xr, vert::FU, 0.0);
      sd(xr, vert::FV, 0.0);
      const unsigned char* lu = line_rec(0, gi);
      const unsigned char* lv = line_rec(1, gj);
      const int32_t pi = g16(lu, line::PATCH), pj = g16(lv, line::PATCH);
      sd(xr, vert::LU, cell_length_u(pi, pj, gd(lv, line::PARAM)));
      sd(xr, vert::LV, cell_length_v(pi, pj, gd(lu, line::PARAM)));
      const int32_t before = count(kBars);
      if (yszfa6(&x, &fam, &line_no, merge, status), *status != 0) return trace_step(1, "YSZFT2 ;");
      if (count(kBars) == before) continue;
      // The bar that yszfa6 split is the one now followed by the new piece.
      const int32_t n = count(kBars), split = face_work().split;
      if (split >= 1 && split < n && g32(B(split), bar::NEXT) == n && g16(B(split), bar::KIND) == kind) {
        s32(B(n), bar::NB2, g32(B(split), bar::NB2));
        s32(B(n), bar::CELL2, g32(B(split), bar::CELL2));
        s32(B(split), bar::NB2, 0);
        s32(B(split), bar::CELL2, 0);
      }
      s32(B(n), bar::NB1, 0);
      s32(B(n), bar::CELL1, 0);
      s32(B(n), bar::INSIDE, 0);
      if (first_new == 0) first_new = n;
    }
    // The pieces next to the bar's ends are partial.
    s16(B(b), bar::KIND, 5);
    if (first_new) s16(B(first_new), bar::KIND, 5);
  }
  const int32_t nb = count(kBars);
  const int32_t E = (w.nu - 1) * w.nv + w.nu * (w.nv - 1);
  const int32_t size = live + E + (nb - nb0);
  if (!spare_at(kSpareBars, size)) {
    *status = 36;
    return trace_step(2, "YSZFT2 ;");
  }
  int32_t next = E + 1;
  for (int32_t b = 1; b <= nb; ++b) {
    unsigned char* r = B(b);
    const int kind = g16(r, bar::KIND);
    int32_t to = 0;
    if (kind == 2 || kind == 3) {
      const unsigned char* P = V(g32(r, bar::V1));
      const unsigned char* Q = V(g32(r, bar::V2));
      if (kind == 3)
        to = (g16(P, vert::GJ) - 1) * (w.nu - 1) + std::min(g16(P, vert::GI), g16(Q, vert::GI));
      else
        to = (w.nu - 1) * w.nv + (g16(P, vert::GI) - 1) * (w.nv - 1) + std::min(g16(P, vert::GJ), g16(Q, vert::GJ));
    } else if (kind == 1 || kind == 5) {
      to = next++;
    }
    if (to < 1 || to > size) {
      s32(r, bar::INSIDE, 0);
      continue;
    }
    std::memcpy(rec(kSpareBars, to), r, 56);
    s32(r, bar::INSIDE, to);
  }
  auto renumber = [&](int32_t old) { return old >= 1 && old <= nb ? g32(B(old), bar::INSIDE) : 0; };
  for (int32_t k = 1; k <= size; ++k) {
    unsigned char* r = rec(kSpareBars, k);
    if (g16(r, bar::KIND) == 0) continue;
    s32(r, bar::INSIDE, 0);
    for (int at : {bar::NEXT, bar::NB1, bar::NB2})
      if (g32(r, at) != 0) s32(r, at, renumber(g32(r, at)));
  }
  const int32_t nv = count(kVerts);
  for (int32_t k = 1; k <= nv; ++k)
    if (g32(V(k), vert::FBAR) != 0) s32(V(k), vert::FBAR, renumber(g32(V(k), vert::FBAR)));
  for (int f = 0; f < 2; ++f)
    for (int32_t l = 1; l <= (f == 0 ? w.nu : w.nv); ++l) {
      unsigned char* lr = line_rec(f, l);
      if (g32(lr, line::FBAR) != 0) s32(lr, line::FBAR, renumber(g32(lr, line::FBAR)));
    }
  const int32_t ni = count(kItems);
  for (int32_t it = 1; it <= ni; ++it)
    if (g16(I(it), item::CLOSED) == 0) s32(I(it), item::FBAR, renumber(g32(I(it), item::FBAR)));
  exchange(kBars, kSpareBars);
  set_count(kBars, next - 1);
  return 0;
}

int32_t yszft3() {
  const int32_t nb = count(kBars);
  // The lists start anew: the renumbered lists of the grid step still name
  // bars that are pushed again here, which would list a bar twice and close
  // the list on itself.
  const int32_t nv = count(kVerts);
  for (int32_t k = 1; k <= nv; ++k) s32(V(k), vert::FBAR, 0);
  // For each vertex and family, the first bar of the chain of the line of
  // that family through the vertex that starts at the vertex: every chain
  // is walked once here rather than once for each bar end below, which
  // made a fine grid cost its bars times its lines.
  const FaceWork& w = face_work();
  std::vector<int32_t> starts(2 * (static_cast<std::size_t>(nv) + 1), 0);
  for (int fam = 0; fam < 2; ++fam)
    for (int32_t l = 1; l <= (fam == 0 ? w.nu : w.nv); ++l)
      for (int32_t b = g32(line_rec(fam, l), line::FBAR), guard = 0; b >= 1 && b <= nb && guard <= nb; ++guard) {
        const int32_t x = g32(B(b), bar::V1);
        if (x >= 1 && x <= nv && g16(V(x), fam == 0 ? vert::GI : vert::GJ) == l) {
          int32_t& first = starts[2 * static_cast<std::size_t>(x) + static_cast<std::size_t>(fam)];
          if (first == 0) first = b;
        }
        b = g32(B(b), bar::NEXT);
      }
  auto search = [&](int fam, int32_t x) {
    return x >= 1 && x <= nv ? starts[2 * static_cast<std::size_t>(x) + static_cast<std::size_t>(fam)] : 0;
  };
  for (int32_t k = 1; k <= nb; ++k) {
    unsigned char* r = B(k);
    const int kind = g16(r, bar::KIND);
    const int32_t v = g32(r, bar::V1), x = g32(r, bar::V2);
    if (kind == 0 || (v <= 0 && x <= 0)) continue;
    for (int end = 0; end < 2; ++end) {
      const int32_t at = end == 0 ? v : x;
      if (at <= 0) continue;
      const int link = end == 0 ? bar::NB1 : bar::NB2;
      if (kind == 1 || kind == 5) {
        s32(B(k), link, g32(V(at), vert::FBAR));
        s32(V(at), vert::FBAR, k);
      } else {
        const int32_t found = search(kind == 2 ? 1 : 0, at);
        if (found) {
          s32(B(k), link, found);
          s32(V(at), vert::FBAR, k);
        }
      }
    }
    if (v <= 0 || x <= 0) continue;
    const unsigned char* P = V(v);
    const unsigned char* Q = V(x);
    bool cl = false, cr = false;
    const int32_t left = bar_cell(gu(P), gv(P), gu(Q), gv(Q), false, &cl);
    const int32_t right = bar_cell(gu(P), gv(P), gu(Q), gv(Q), true, &cr);
    s32(B(k), bar::CELL1, cl ? -left : left);
    s32(B(k), bar::CELL2, kind == 1 ? 0 : (cr ? -right : right));
  }
  return 0;
}
