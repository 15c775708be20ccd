// Sampling of a patchwork surface's parameter box into a mesh structure:
// point counts per patch, unified into one rectangular grid across the
// patch borders, the grid's parameter values and points, its bars and
// quadrilateral cells, and one sub-block per patch cell.
#include <algorithm>
#include <cmath>
#include <vector>

#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovmaths_curves.h"
#include "kovmeshstructure.h"
#include "ms_routines.h"
#include "ms_tables.h"

using namespace kov::ms;

namespace {

// Two 4-byte counts in words 1 and 2, then four doubles starting at words 3, 5, 7 and 9: 8 + 32
// bytes.
constexpr int kDivisionBytes = 40;

// The parameter box record read through its two views.
struct ParamBox {
  // The record has two halves of 24 bytes, each a pair of patch indices followed by a pair of
  // parameters. Callers pass the same 48 bytes as both ibox and rbox, so the integers sit at words
  // 0, 1, 6 and 7 and the doubles at places 1, 2, 4 and 5.
  int32_t i1, j1, i2, j2;
  double u1, v1, u2, v2;
  ParamBox(const int32_t* ibox, const double* rbox) {
    const unsigned char* i = reinterpret_cast<const unsigned char*>(ibox);
    const unsigned char* r = reinterpret_cast<const unsigned char*>(rbox);
    i1 = kov::load<int32_t>(i, 0), j1 = kov::load<int32_t>(i, 4);
    i2 = kov::load<int32_t>(i, 24), j2 = kov::load<int32_t>(i, 28);
    u1 = kov::load<double>(r, 8), v1 = kov::load<double>(r, 16);
    u2 = kov::load<double>(r, 32), v2 = kov::load<double>(r, 40);
  }
  // Both end indices are included: patches 2 to 4 make 3 columns.
  int32_t columns() const { return i2 - i1 + 1; }
  int32_t rows() const { return j2 - j1 + 1; }
};

// Patch record (c, r) of the division table (from 1, u fastest).
unsigned char* patch(const Table& t, const ParamBox& b, int32_t c, int32_t r) {
  // With 4 columns, patch (2, 3) is record 2 * 4 + 2 = 10.
  return t.at((r - 1) * b.columns() + c);
}
double dreal(const unsigned char* rec, int w) { return kov::load<double>(rec, 4u * static_cast<std::size_t>(w - 1)); }
void set_dreal(unsigned char* rec, int w, double v) { kov::store<double>(rec, 4u * static_cast<std::size_t>(w - 1), v); }

// Builds the division table, one record per patch of the box with its parameter range and the
// point counts yszdi3 asks for. The counts are still independent here, so neighbouring patches may
// disagree until yszsuv has run.
int32_t yszndi(const int32_t* surface, const ParamBox& b, const double* tolerances, int32_t* division,
               int32_t* status) {
  const char* name = "YSZNDI; ";
  const int32_t length = kDivisionBytes, n = b.columns() * b.rows();
  if (b.columns() < 1 || b.rows() < 1 || yutini(&length, &n, division, status) != 0) {
    if (*status == 0) *status = 4776;
    return short_trace(status, 1, name);
  }
  Table t;
  if (!t.open(*division, status)) {
    yutend(division, status);
    return short_trace(status, 2, name);
  }
  std::memset(t.base, 0, static_cast<std::size_t>(t.bytes()));
  for (int32_t r = 1; r <= b.rows(); ++r)
    for (int32_t c = 1; c <= b.columns(); ++c) {
      unsigned char* p = patch(t, b, c, r);
      // Patches inside the box run from 0 to 1 and those at its edge are cut to it. For three
      // columns with u1 = 0.25 and u2 = 0.5 the ranges are 0.25 to 1, 0 to 1 and 0 to 0.5.
      const double start[2] = {c == 1 ? b.u1 : 0.0, r == 1 ? b.v1 : 0.0};
      const double end[2] = {c == b.columns() ? b.u2 : 1.0, r == b.rows() ? b.v2 : 1.0};
      set_dreal(p, 3, start[0]);
      set_dreal(p, 5, start[1]);
      set_dreal(p, 7, end[0]);
      set_dreal(p, 9, end[1]);
      const int32_t ij[2] = {b.i1 + c - 1, b.j1 + r - 1};
      int32_t counts[2] = {0, 0};
      if (yszdi3(surface, ij, start, end, &tolerances[0], &tolerances[1], counts, status) != 0 || *status != 0) {
        int32_t st = 0;
        yutend(division, &st);
        return short_trace(status, 4, name);
      }
      // At least two points each way, since yszsuv divides by the count less one.
      set_wd(p, 1, std::max(counts[0], 2));
      set_wd(p, 2, std::max(counts[1], 2));
    }
  return 0;
}

// Makes the patch counts agree and lays out the grid's parameter records. A column takes the
// largest u count of its patches and a row the largest v count, so points on a shared border
// coincide. On return nu and nv count intervals, not points.
int32_t yszsuv(const int32_t* division, const ParamBox& b, int32_t* params, int32_t* nu, int32_t* nv,
               int32_t* status) {
  const char* name = "YSZSUV  ";
  Table t;
  if (!t.open(*division, status)) return icod(status, 1, name);
  const int32_t nc = b.columns(), nr = b.rows();
  std::vector<int32_t> cu(static_cast<std::size_t>(nc) + 1, 0), cv(static_cast<std::size_t>(nr) + 1, 0);
  for (int32_t r = 1; r <= nr; ++r)
    for (int32_t c = 1; c <= nc; ++c) {
      const unsigned char* p = patch(t, b, c, r);
      cu[c] = std::max(cu[c], wd(p, 1));
      cv[r] = std::max(cv[r], wd(p, 2));
    }
  // Neighbours share their border points, so a patch adds one less than its count. Columns of 4
  // and 3 points give 1 + 3 + 2 = 6 points and nu = 5.
  int32_t p_count = 1, q_count = 1;
  for (int32_t c = 1; c <= nc; ++c) p_count += cu[c] - 1;
  for (int32_t r = 1; r <= nr; ++r) q_count += cv[r] - 1;
  // The agreed counts are written back because the division table outlives this call and is read
  // later along with the finished grid.
  for (int32_t r = 1; r <= nr; ++r)
    for (int32_t c = 1; c <= nc; ++c) {
      unsigned char* p = patch(t, b, c, r);
      set_wd(p, 1, cu[c]);
      set_wd(p, 2, cv[r]);
    }
  *nu = p_count - 1;
  *nv = q_count - 1;
  const int32_t length = kParamBytes, n = p_count * q_count;
  if (yutini(&length, &n, params, status) != 0) return icod(status, 2, name);
  Table pv;
  if (!pv.open(*params, status)) return icod(status, 3, name);
  std::memset(pv.base, 0, static_cast<std::size_t>(pv.bytes()));
  // j0 and i0 are the grid row and column of the patch's first point, counted from 1. They advance
  // by the count less one, so the next patch starts on the border it shares.
  int32_t j0 = 1;
  for (int32_t r = 1; r <= nr; ++r) {
    int32_t i0 = 1;
    for (int32_t c = 1; c <= nc; ++c) {
      const unsigned char* p = patch(t, b, c, r);
      const int32_t a = cu[c], bb = cv[r];
      const double us = dreal(p, 3), vs = dreal(p, 5), ue = dreal(p, 7), ve = dreal(p, 9);
      const double du = (ue - us) / (a - 1), dv = (ve - vs) / (bb - 1);
      for (int32_t y = 0; y < bb; ++y) {
        // The first row of a later patch was already written as the last row of the patch before
        // it, and the same holds for columns below. A border point therefore carries the earlier
        // patch's index with parameter 1, not the later one's with 0.
        if (y == 0 && r != 1) continue;
        // The last point takes the end value itself, so rounding in the step cannot move it off
        // the border.
        const double v = y == bb - 1 ? ve : vs + y * dv;
        for (int32_t x = 0; x < a; ++x) {
          if (x == 0 && c != 1) continue;
          const double u = x == a - 1 ? ue : us + x * du;
          // Points are numbered along u first. With 6 points per row, i0 = 4, x = 1, j0 = 1 and y
          // = 2 give vertex 2 * 6 + 4 + 1 = 17.
          const int32_t vertex = (j0 + y - 1) * p_count + i0 + x;
          set_param(pv.at(vertex), u, v, b.i1 + c - 1, b.j1 + r - 1, (r - 1) * nc + c);
        }
      }
      i0 += a - 1;
    }
    j0 += cv[r] - 1;
  }
  return 0;
}

// Computes the 3D point of each parameter record, in the same order, so vertex k belongs to record
// k. On a failure after the table is made, the table is ended before returning.
int32_t yszs3d(const int32_t* surface, int32_t count, const int32_t* params, int32_t* verts, int32_t* status) {
  const char* name = "YSZS3D  ";
  const int32_t length = kVertexBytes;
  if (yutini(&length, &count, verts, status) != 0) return icod(status, 3, name);
  Table vt, pv;
  int32_t st = 0;
  if (!vt.open(*verts, status)) {
    yutend(verts, &st);
    return icod(status, 4, name);
  }
  if (!pv.open(*params, status)) {
    yutend(verts, &st);
    return icod(status, 6, name);
  }
  int32_t el = 0, word = 0, address = 0, nu = 0, nv = 0;
  if (giucnz(surface, &el, status) != 0) {
    yutend(verts, &st);
    return icod(status, 1, name);
  }
  // Only the answer 1 from adrsur is accepted; any other is refused with 27.
  if (adrsur(&el, &word, &address, &nu, &nv) != 1) {
    yutend(verts, &st);
    return icod(status, 27, 2, name);
  }
  const double* rec = kov::shw::record(address);
  const int32_t one = 1;
  for (int32_t k = 1; k <= count; ++k) {
    const unsigned char* p = pv.at(k);
    const int32_t i = iu(p), j = iv(p);
    const double u = pu(p), v = kov::ms::pv(p);
    int32_t adr = 0;
    // adrcar finds the patch from the indices in the parameter record. Its address counts from 1,
    // hence the adr - 1 in the next call.
    adrcar(rec, &i, &j, &adr);
    double x[3] = {0, 0, 0};
    coltpt(rec + (adr - 1), &u, &v, &one, &one, x);
    // A patch whose coefficients are no numbers gives points that are none:
    // the surface is refused as inconsistent data (186), never sampled into
    // a structure of such vertices.
    if (!std::isfinite(x[0]) || !std::isfinite(x[1]) || !std::isfinite(x[2])) {
      yutend(verts, &st);
      return icod(status, 186, 5, name);
    }
    std::memcpy(vt.at(k), x, sizeof x);
  }
  return 0;
}

}  // namespace

// Fills the bars and cells of an nu by nv grid. Bars along u come first, row by row, then bars
// along v, column by column. The caller must supply room for (nv + 1) * nu + (nu + 1) * nv bars
// and 64 bytes per cell.
int32_t yszgri(const int32_t* nu, const int32_t* nv, unsigned char* bars, unsigned char* cells, int32_t* status) {
  *status = 0;
  const int32_t P = *nu + 1, Q = *nv + 1, mu = *nu, mv = *nv;
  for (int32_t j = 1; j <= Q; ++j)
    for (int32_t k = 1; k <= mu; ++k) {
      const int32_t a = (j - 1) * P + k;
      const bool last = j == Q;
      // The last row runs backwards, as does the first column below, so the outer border forms one
      // loop in a single direction. Border bars get attribute 0, inner ones 1.
      set_bar(bars, (j - 1) * mu + k, {last ? a + 1 : a, last ? a : a + 1, (j == 1 || last) ? 0 : 1});
    }
  const int32_t first_v = Q * mu;
  for (int32_t c = 1; c <= P; ++c)
    for (int32_t r = 1; r <= mv; ++r) {
      const int32_t lo = (r - 1) * P + c, hi = r * P + c;
      const bool down = c == 1;
      set_bar(bars, first_v + (c - 1) * mv + r, {down ? hi : lo, down ? lo : hi, (c == 1 || c == P) ? 0 : 1});
    }
  const int32_t ncells = mu * mv;
  for (int32_t j = 1; j <= mv; ++j)
    for (int32_t k = 1; k <= mu; ++k) {
      const int32_t n = (j - 1) * mu + k;
      // A cell takes 16 words, or 8 units of 8 bytes. Word 3 links to the next cell by unit
      // address: cell 1 points to 9, cell 2 to 17, and the last holds 0.
      unsigned char* cr = cells + 64 * static_cast<std::ptrdiff_t>(n - 1);
      std::memset(cr, 0, 64);
      set_half(cr, 1, 0);
      set_half(cr, 2, 10);
      set_wd(cr, 2, 8);
      set_wd(cr, 3, n < ncells ? 8 * n + 1 : 0);
      set_wd(cr, 4, 1);
      set_wd(cr, 11, 4);
      // The four bars follow one another round the cell. For nu = 2 and nv = 1, cell 1 gets bars
      // 1, 6, 3, 5, which pass through vertices 1, 2, 5, 4.
      set_wd(cr, 12, (j - 1) * mu + k);
      set_wd(cr, 13, first_v + k * mv + j);
      set_wd(cr, 14, j * mu + k);
      set_wd(cr, 15, first_v + (k - 1) * mv + j);
    }
  return 0;
}

// Sorts the cells into one sub-block per patch by locating each cell's centre, and relinks their
// chains to match. A subblocks of 0 on entry asks for a new table; otherwise the given one must
// have enough capacity.
int32_t yszcar(const int32_t* params, const int32_t* bars, const int32_t* cells, const int32_t* count,
               const int32_t* range, int32_t* subblocks, int32_t* status) {
  *status = 0;
  const char* name = "YSZCAR  ";
  const int32_t I1 = range[0], J1 = range[1], I2 = range[6], J2 = range[7];
  const int32_t n = (J2 - J1 + 1) * (I2 - I1 + 1);
  if (n < 1 || I2 < 1 || J2 < 1) return icod(status, 4776, 1, name);
  if (*subblocks == 0) {
    const int32_t length = 40;
    if (yutinis(&length, &n, subblocks, status) != 0) return icod(status, 1, name);
  }
  Table subs;
  if (!subs.open(*subblocks, status) || subs.capacity < n) {
    if (*status == 0) *status = 4776;
    return icod(status, 2, name);
  }
  std::memset(subs.base, 0, 40u * static_cast<std::size_t>(n));
  // A code of 0 keeps the status already set by the call that failed.
  auto fail = [&](int32_t code, int32_t step) {
    int32_t st = 0;
    yutends(subblocks, &st);
    return icod(status, code != 0 ? code : *status, step, name);
  };
  // A single patch needs no sorting: its sub-block starts at cell address 1 and the existing chain
  // is kept as it is.
  if (n < 2) {
    unsigned char* s = subs.at(1);
    set_wd(s, 1, 8);
    set_half(s, 3, static_cast<int16_t>(I1));
    set_half(s, 4, static_cast<int16_t>(J1));
    set_wd(s, 3, 0);
    set_wd(s, 4, 1);
    return 0;
  }
  // The grid is indexed by absolute patch numbers from 1, so it spans I2 by J2 even when the box
  // starts further in. An entry holds its sub-block's address, 0 meaning none yet.
  Work<int32_t, 100> grid;
  if (!grid.take(static_cast<int64_t>(I2) * J2, status)) return fail(36, 11);
  Table ct, bt, pt;
  if (!ct.open(*cells, status)) return fail(0, 3);
  if (!bt.open(*bars, status)) return fail(0, 8);
  if (!pt.open(*params, status)) return fail(0, 9);
  std::vector<int32_t> chain;
  // The addresses are collected first because the loop below overwrites word 3, the link being
  // followed here.
  for (int32_t a = 1; a >= 1 && static_cast<int32_t>(chain.size()) < *count;) {
    if (!ct.holds(a, 6)) return fail(36, 6);
    chain.push_back(a);
    a = wd(ct.unit(a), 3);
  }
  int32_t made = 0, last = 0;
  // Cells are taken last to first and put at the head of their sub-block's list, which restores
  // their order: 17, then 9, then 1 ends as 1, 9, 17.
  for (int32_t k = static_cast<int32_t>(chain.size()); k >= 1; --k) {
    const int32_t ca = chain[static_cast<std::size_t>(k - 1)];
    unsigned char* cr = ct.unit(ca);
    const int32_t nbar = wd(cr, 11);
    // The bar numbers start at word 12, so the record must reach word 11 + nbar. Four bars need 15
    // words, rounded up to 8 units.
    if (nbar < 1 || !ct.holds(ca, (11 + nbar + 1) / 2)) return fail(4776, 13);
    const int32_t bfirst = wd(cr, 12), blast = wd(cr, 11 + nbar);
    if (bfirst < 1 || blast < 1) return fail(4776, 13);
    const Bar b1 = bar(bt.base, bfirst), bn = bar(bt.base, blast);
    // The walk starts at the vertex shared by the first and last bars, then moves to the other end
    // of each bar, whichever way the bar points.
    int32_t cur = (b1.n1 == bn.n1 || b1.n1 == bn.n2) ? b1.n1 : b1.n2;
    double su = 0.0, sv = 0.0;
    for (int32_t q = 1; q <= nbar; ++q) {
      const unsigned char* p = pt.at(cur);
      // Patch index plus parameter gives one continuous scale: a border point stored as patch 2
      // with u = 1 counts as 3.0, the same as patch 3 with u = 0. Corners at 3.0 and 3.5 average
      // 3.25, so the cell is in patch 3.
      su += iu(p) + pu(p);
      sv += iv(p) + kov::ms::pv(p);
      const Bar b = bar(bt.base, wd(cr, 11 + q));
      cur = cur == b.n1 ? b.n2 : b.n1;
    }
    const double cu = su / nbar, cv = sv / nbar;
    int32_t i = static_cast<int32_t>(std::trunc(cu)), j = static_cast<int32_t>(std::trunc(cv));
    // A centre on a whole number goes to the lower patch, unless that would leave the box.
    if (cu - i <= 1e-15 && i > I1) --i;
    if (cv - j <= 1e-15 && j > J1) --j;
    const int64_t g = i + static_cast<int64_t>(j - 1) * I2;
    if (g < 1 || g > static_cast<int64_t>(I2) * J2) return fail(4776, 12);
    int32_t& entry = grid.w[g - 1];
    if (entry == 0 && made >= subs.capacity) return fail(4776, 12);
    if (entry == 0) {
      // Sub-block records take 5 units, so their addresses run 1, 6, 11.
      const int32_t sa = 5 * made + 1;
      unsigned char* s = subs.unit(sa);
      set_wd(s, 1, 8);
      set_half(s, 3, static_cast<int16_t>(i));
      set_half(s, 4, static_cast<int16_t>(j));
      // The link is set ahead to the record that would come next; after the loop the last one made
      // is reset to 0.
      set_wd(s, 3, sa + 5);
      entry = sa;
      last = sa;
      ++made;
    }
    unsigned char* s = subs.unit(entry);
    set_wd(cr, 3, wd(s, 4));
    set_wd(s, 4, ca);
  }
  if (last != 0) set_wd(subs.unit(last), 3, 0);
  return 0;
}

// Builds a complete grid structure for the parameter box, leaving bar merging and boxes to the
// caller. After success the division table also belongs to the caller, who must end it; after
// failure both tables are ended here.
int32_t yszfon(const int32_t* surface, int32_t* ibox, double* rbox, const double* tolerances, int32_t* division,
               int32_t* structure, int32_t* status) {
  using namespace kov::mesh;
  *status = 0;
  *structure = 0;
  *division = 0;
  const char* name = "YSZFON  ";
  int32_t step = 0, st = 0;
  const ParamBox box(ibox, rbox);
  Table h;
  const int32_t four = 4, rows = kHeaderRows;
  if (yutinis(&four, &rows, structure, status) != 0) {
    step = 1;
  } else if (!h.open(*structure, status)) {
    step = 2;
  } else {
    std::memset(h.base, 0, 4u * kHeaderRows);
    set_row(h, kType, 5);
    set_row(h, kIdent, *surface);
    set_row(h, kPersistent, *surface);
    set_row(h, kBlocks, 1);
    int32_t blocks = 0;
    const int32_t forty = 40, one = 1;
    Table bt;
    if (yutinis(&forty, &one, &blocks, status) != 0) {
      step = 4;
    } else if (!bt.open(blocks, status)) {
      step = 14;
    } else {
      set_row(h, kBlockTable, blocks);
      std::memset(bt.base, 0, 40);
      // A single block, whose word 4 gives the address of its first sub-block and whose word 3
      // stays 0, as no block follows.
      set_wd(bt.base, 1, 6);
      set_wd(bt.base, 2, 1);
      set_wd(bt.base, 4, 1);
    }
  }
  int32_t nu = 0, nv = 0;
  if (!step && yszndi(surface, box, tolerances, division, status) != 0) step = 5;
  if (!step) {
    int32_t params = 0;
    if (yszsuv(division, box, &params, &nu, &nv, status) != 0) step = 6;
    // The number is stored even if the step failed, because the failure exit releases through the
    // structure alone.
    set_row(h, kParamTable, params);
  }
  const int32_t P = nu + 1, Q = nv + 1;
  if (!step) {
    set_row(h, kVertices, P * Q);
    set_row(h, kCells, nu * nv);
    set_row(h, kBars, P * nv + Q * nu);
    set_row(h, kBarsNumbered, P * nv + Q * nu);
    int32_t bars = 0, cells = 0;
    // Room is taken for a full triangulation of the V = P * Q vertices, at most 3V - 6 bars and 2V
    // - 4 cells of 7 units. For 3 by 3 points that is 98 units, while the four quadrilaterals use
    // 32.
    const int32_t twelve = kBarBytes, eight = 8, nbars = std::max(3 * P * Q - 6, P * nv + Q * nu),
                  ncells = 7 * (2 * P * Q - 4);
    Table bt, ct;
    if (yutini(&twelve, &nbars, &bars, status) != 0) step = 10;
    set_row(h, kBarTable, bars);
    if (!step && !bt.open(bars, status)) step = 11;
    if (!step && yutini(&eight, &ncells, &cells, status) != 0) step = 12;
    set_row(h, kCellTable, cells);
    if (!step && !ct.open(cells, status)) step = 13;
    if (!step) {
      std::memset(bt.base, 0, static_cast<std::size_t>(bt.bytes()));
      std::memset(ct.base, 0, static_cast<std::size_t>(ct.bytes()));
      if (yszgri(&nu, &nv, bt.base, ct.base, status) != 0) step = 7;
    }
  }
  if (!step) {
    const int32_t params = row(h, kParamTable), bars = row(h, kBarTable), cells = row(h, kCellTable),
                  count = row(h, kCells);
    int32_t subs = 0;
    // ibox serves directly as the range, since yszcar reads the same words 0, 1, 6 and 7 as
    // ParamBox.
    if (yszcar(&params, &bars, &cells, &count, ibox, &subs, status) != 0) step = 8;
    set_row(h, kSubBlockTable, subs);
  }
  if (!step) {
    int32_t verts = 0;
    const int32_t params = row(h, kParamTable);
    if (yszs3d(surface, P * Q, &params, &verts, status) != 0) step = 9;
    set_row(h, kVertexTable, verts);
  }
  if (!step) return 0;
  icod(status, step, name);
  yszend(structure, &st);
  *structure = 0;
  yutend(division, &st);
  return 1;
}
