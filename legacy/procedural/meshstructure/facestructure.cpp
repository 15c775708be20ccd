// The mesh structure of a face on a patchwork surface from its face mesh
// record: vertices and bars numbered in the order the cells first use
// them, the cells (whole grid cells, then the cell pieces with their
// holes), the discontinuity contours from the face's items, every vertex
// evaluated on its patch, and the sub-blocks; then the face pipeline's
// entry, which meshes the face and writes its structure.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "kov/kovcurves.h"
#include "kov/lxsyscomd.h"
#include "kov/outofmemory.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovmaths_curves.h"
#include "kovmaths_numeric.h"
#include "kovmeshstructure.h"
#include "kovpending.h"
#include "ms_facework.h"
#include "ms_routines.h"
#include "ms_tables.h"

namespace {

using kov::ms::Table;

// A code of 0 keeps the status a called routine has already set. The return value is 0 even on
// failure, so callers must test *status.
int32_t fs3_fail(int32_t* status, int32_t code, int32_t step) {
  if (code) *status = code;
  char text[21];
  std::snprintf(text, sizeof text, "ICOD =%12d; ", step);
  // The traced number joins step and status: status 4777 at step 11 gives 15777.
  const int32_t diag = *status + 1000 * step;
  bftier(&diag, text, 20);
  return 0;
}

// A vertex of the structure: its patch and local parameters.
struct Vertex {
  // Patch numbers are those of the whole surface, counted from 1, not positions within the face's
  // own range.
  int32_t i, j;
  double u, v;
};

// The face mesh record read through its words, every read checked against
// its length.
struct MeshRecord {
  const int32_t* w = nullptr;
  int32_t units = 0;
  // The bounds test is here alone: word, real and half read directly, so this must come before
  // them. Units count from 0 but words within a unit from 1, so word(1, 2) is w[3].
  bool has(int32_t unit, int32_t n = 1) const { return unit >= 0 && unit + n <= units; }
  int32_t word(int32_t unit, int k) const { return w[2 * unit + k - 1]; }
  double real(int32_t unit) const {
    double v;
    std::memcpy(&v, w + 2 * unit, sizeof v);
    return v;
  }
  int16_t half(int32_t unit, int k) const {
    int16_t h;
    std::memcpy(&h, reinterpret_cast<const unsigned char*>(w + 2 * unit) + 2 * (k - 1), sizeof h);
    return h;
  }
};

// Point and (unit) normal of patch (i, j) of a patchwork record at local
// (u, v); false when a polynomial cannot be formed.
bool evaluate(const double* srec, int32_t sid, int32_t i, int32_t j, double u, double v, bool normals, double p[3],
              double n[3], int32_t* status) {
  int32_t adr = 0;
  adrcar(srec, &i, &j, &adr);
  const double* patch = srec + (adr - 1);
  const auto* ph = reinterpret_cast<const unsigned char*>(patch);
  int32_t counts[2];
  counts[0] = kov::load<int16_t>(ph, 2);
  counts[1] = kov::load<int16_t>(ph, 4);
  const int32_t three = 3, two = 2, idx[2] = {1, 2};
  const double uv[2] = {u, v};
  int32_t free_count = 0, got = 0;
  *status = 0;
  ynuepp(&three, &two, counts, patch + 5, &two, idx, uv, &free_count, &got, p, status);
  if (*status != 0) return false;
  // A patch whose coefficients are no numbers gives a point that is none:
  // the point cannot be computed (23), and the face gets no structure of
  // such vertices.
  auto finite = [](const double* x) { return std::isfinite(x[0]) && std::isfinite(x[1]) && std::isfinite(x[2]); };
  if (!finite(p)) {
    *status = 23;
    return false;
  }
  if (!normals) return true;
  // The derivatives with respect to u and v are formed as polynomials of their own, then evaluated
  // at the same point as the patch.
  std::vector<double> du(static_cast<std::size_t>(3 * counts[0] * counts[1]) + 3, 0.0), dv(du.size(), 0.0);
  int32_t cu[2] = {}, cv[2] = {};
  const int32_t ou[2] = {1, 0}, ov[2] = {0, 1};
  ynudpp(&three, &two, counts, patch + 5, ou, cu, du.data(), status);
  if (*status != 0) return false;
  ynudpp(&three, &two, counts, patch + 5, ov, cv, dv.data(), status);
  if (*status != 0) return false;
  double su[3] = {}, sv[3] = {};
  // A derivative with an empty coefficient count is left as the zero vector. The cross product
  // then vanishes and the degenerate case below takes over.
  if (cu[0] > 0 && cu[1] > 0) ynuepp(&three, &two, cu, du.data(), &two, idx, uv, &free_count, &got, su, status);
  if (*status != 0) return false;
  if (cv[0] > 0 && cv[1] > 0) ynuepp(&three, &two, cv, dv.data(), &two, idx, uv, &free_count, &got, sv, status);
  if (*status != 0) return false;
  const double c[3] = {su[1] * sv[2] - su[2] * sv[1], su[2] * sv[0] - su[0] * sv[2], su[0] * sv[1] - su[1] * sv[0]};
  const double q = c[0] * c[0] + c[1] * c[1] + c[2] * c[2];
  // q is the squared length of the cross product and is compared with the tolerance unrooted. The
  // second test keeps the division valid even if that tolerance were zero.
  if (q >= kov::shw::tolerance(12) && q > 0.0) {
    const double s = 1.0 / std::sqrt(q);
    for (int k = 0; k < 3; ++k) n[k] = c[k] * s;
    if (!finite(n)) *status = 23;
    return *status == 0;
  }
  // A degenerate point: the normal the sampling gives there.
  const int32_t ij[2] = {i, j}, one[2] = {1, 1}, option = 3;
  double point[3];
  // Only the normal is wanted here; the point this call returns is dropped, as p is already set.
  yssnca(&sid, &ij[0], &ij[1], one, uv, uv, &option, point, n, status);
  // Code 4814 is accepted as success, with whatever normal n then holds, provided it is finite.
  if (*status == 4814) *status = 0;
  if (*status == 0 && !finite(n)) *status = 23;
  return *status == 0;
}

}  // namespace

// Everything is collected in vectors and every vertex is evaluated before the first table is made,
// so failures up to that point have nothing to release. *structure is written only on success.
KOV_EXTERN_C int32_t yszfs3(const int32_t* face, const int32_t* normal_flag, int32_t* structure, int32_t* status) {
  using namespace kov::mesh;
  using namespace kov::ms;
  *status = 0;
  const bool normals = *normal_flag == 1;
  int32_t el = 0, support = 0, type = 0, sid = 0, st = 0;
  if (giucnz(face, &el, &st) != 0) return fs3_fail(status, 27, 1);
  if (recfon(&el, &support, &type) != 0) return fs3_fail(status, 27, 3);
  if (giurec(&support, &sid, status) != 0) return fs3_fail(status, 0, 2);
  if (type != 5) return fs3_fail(status, 27, 3);
  const int32_t two = 2, k171 = 171;
  int32_t sadr = 0, slen = 0;
  if (adres1(&support, &two, &sadr, &slen) != 0 || slen < 1) return fs3_fail(status, 27, 4);
  const double* srec = kov::shw::record(sadr);
  if (!kov::curves::patchwork_holds(srec, slen)) return fs3_fail(status, 186, 4);
  // The face's stored mesh record when it has one, else the one just packed.
  MeshRecord r;
  int32_t radr = 0, rlen = 0;
  if (adres1(&el, &k171, &radr, &rlen) == 0 && radr != 0 && rlen > 0) {
    r.w = reinterpret_cast<const int32_t*>(kov::shw::record(radr));
    r.units = rlen;
  } else {
    const kov::msf::FaceWork& fw = kov::msf::face_work();
    // With neither a stored record nor a packed one there is nothing to build from.
    if (fw.record[1] == 0) return fs3_fail(status, 4777, 11);
    r.w = reinterpret_cast<const int32_t*>(kov::legacy_elem(data, fw.record[0]));
    // The length in use is taken, not the table's room, since a reused table may be longer than
    // its record.
    r.units = fw.record[3];
  }
  // The record's parts, each read only inside the record.
  if (!r.has(0, 5)) return fs3_fail(status, 4777, 11);
  const int32_t og = r.word(1, 1), ov = r.word(1, 2), oc = r.word(2, 1), ol = r.word(2, 2);
  const double sag = r.real(3), step = r.real(4);
  if (!r.has(og, 2) || !r.has(ov, 2) || !r.has(oc, 2) || !r.has(ol, 2)) return fs3_fail(status, 4777, 11);
  const int32_t imin = r.half(og, 1), imax = r.half(og, 2), jmin = r.half(og, 3), jmax = r.half(og, 4);
  const int32_t n1 = r.word(og + 1, 1), n2 = r.word(og + 1, 2);
  const int32_t ni = imax - imin + 1, nj = jmax - jmin + 1;
  // The face's patch range lies inside the surface's patches: every patch
  // evaluated below is then one of the surface record's own.
  const auto* sh = reinterpret_cast<const unsigned char*>(srec);
  const int32_t spu = kov::load<int16_t>(sh, 0), spv = kov::load<int16_t>(sh, 2);
  // Line starts are packed two to a unit in each direction and padded separately, hence the two
  // rounded halves. Three patches take two units.
  if (ni < 1 || nj < 1 || n1 < 2 || n2 < 2 || !r.has(og + 2, (ni + 1) / 2 + (nj + 1) / 2) || imin < 1 ||
      jmin < 1 || imax > spu || jmax > spv)
    return fs3_fail(status, 4777, 11);
  std::vector<int32_t> a0(static_cast<std::size_t>(ni) + 1), a1(static_cast<std::size_t>(nj) + 1);
  for (int32_t k = 0; k < ni; ++k) a0[k] = r.w[2 * (og + 2) + k];
  const int32_t oa1 = og + 2 + (ni + 1) / 2;
  for (int32_t k = 0; k < nj; ++k) a1[k] = r.w[2 * oa1 + k];
  // The last line is added as an end mark, so that the last patch has a span like the others.
  a0[ni] = n1, a1[nj] = n2;
  // Patch and local parameter of every iso line.
  auto line_of = [&](const std::vector<int32_t>& a, int32_t lo, int32_t n, int32_t l, double* t) {
    int32_t p = n - 1;
    for (int32_t k = 0; k < n; ++k)
      if (l < a[k + 1]) {
        p = k;
        break;
      }
    const int32_t span = a[p + 1] - a[p];
    *t = span > 0 ? double(l - a[p]) / span : 0.0;
    if (*t > 1.0) *t = 1.0;
    return lo + p;
  };
  const int32_t nodes = n1 * n2, g = (n1 - 1) * n2 + n1 * (n2 - 1);
  // Vertices off the nodes.
  const int32_t c1 = r.word(ov, 2), c2 = r.word(ov + 1, 1), c3 = r.word(ov + 1, 2);
  // Vertices on a grid line take two units, the others three, because they carry both parameters.
  if (c1 < 0 || c2 < 0 || c3 < 0 || !r.has(ov + 2, 2 * c1 + 2 * c2 + 3 * c3)) return fs3_fail(status, 4777, 11);
  // Decodes a record number in the order yszfs1 gave them: grid nodes, then the lists of c1, c2
  // and c3 vertices. False means a number outside all of these or a patch outside the face.
  auto record_vertex = [&](int32_t x, Vertex* out) {
    // A vertex the record puts on a patch outside the face's range is
    // damaged data, refused rather than evaluated on a patch the surface
    // record does not hold.
    auto in_range = [&]() { return out->i >= imin && out->i <= imax && out->j >= jmin && out->j <= jmax; };
    if (x >= 1 && x <= nodes) {
      const int32_t li = (x - 1) % n1 + 1, lj = (x - 1) / n1 + 1;
      out->i = line_of(a0, imin, ni, li, &out->u);
      out->j = line_of(a1, jmin, nj, lj, &out->v);
      return true;
    }
    int32_t k = x - nodes;
    if (k < 1) return false;
    if (k <= c1) {
      const int32_t at = ov + 2 + 2 * (k - 1);
      out->i = line_of(a0, imin, ni, r.word(at, 1), &out->u);
      out->j = r.word(at, 2), out->v = r.real(at + 1);
      return in_range();
    }
    k -= c1;
    if (k <= c2) {
      const int32_t at = ov + 2 + 2 * c1 + 2 * (k - 1);
      out->j = line_of(a1, jmin, nj, r.word(at, 1), &out->v);
      out->i = r.word(at, 2), out->u = r.real(at + 1);
      return in_range();
    }
    k -= c2;
    if (k <= c3) {
      const int32_t at = ov + 2 + 2 * c1 + 2 * c2 + 3 * (k - 1);
      out->i = r.word(at, 1), out->j = r.word(at, 2), out->u = r.real(at + 1), out->v = r.real(at + 2);
      return in_range();
    }
    return false;
  };
  // The contour part: the ends of every bar numbered above G.
  const int32_t clen = r.word(oc, 1), npartial = r.word(oc + 1, 1), nlisted = r.word(oc + 1, 2);
  if (clen < 2 || !r.has(oc, clen)) return fs3_fail(status, 4777, 11);
  std::vector<int32_t> partial_from(1, 0);
  struct ItemEntry {
    int32_t item, first_unit, count;
  };
  std::vector<ItemEntry> items;
  {
    // Positions count from the start of the contour part. Entries are read until their bar counts
    // add up to nlisted, and the position reached is where the bars without an item begin.
    int32_t at = 2, listed = 0;
    while (listed < nlisted && at < clen) {
      const int32_t k = r.word(oc + at, 2);
      if (k < 0 || at + 1 + k > clen) return fs3_fail(status, 4777, 11);
      items.push_back({r.word(oc + at, 1), at + 1, k});
      listed += k;
      at += 1 + k;
    }
    if (at + npartial > clen) return fs3_fail(status, 4777, 11);
    partial_from[0] = at;
  }
  // Gives the two end vertices, in record numbers, and the attribute: 0 for bars listed under an
  // item, 1 for grid bars and for those that follow the items.
  auto bar_ends = [&](int32_t b, int32_t* e1, int32_t* e2, int32_t* att) {
    if (b >= 1 && b <= (n1 - 1) * n2) {
      // With n1 = 4 and n2 = 3, bars 1 to 9 run along the first direction. Bar 5 is the second in
      // row 2 and joins nodes 6 and 7.
      const int32_t jj = (b - 1) / (n1 - 1) + 1, ii = (b - 1) % (n1 - 1) + 1;
      *e1 = (jj - 1) * n1 + ii, *e2 = *e1 + 1, *att = 1;
      return true;
    }
    if (b > (n1 - 1) * n2 && b <= g) {
      const int32_t k = b - (n1 - 1) * n2, ii = (k - 1) / (n2 - 1) + 1, jj = (k - 1) % (n2 - 1) + 1;
      *e1 = (jj - 1) * n1 + ii, *e2 = jj * n1 + ii, *att = 1;
      return true;
    }
    // Reverses the numbering of yszfs1: bar g + 3 is unit 4 counted from 1, read at offset 3.
    // Units 1 and 2 are the header and hold no bar.
    const int32_t unit = b - g + 1;
    if (unit < 3 || unit > clen - 1 + 1 || !r.has(oc + unit - 1)) return false;
    *e1 = r.word(oc + unit - 1, 1), *e2 = r.word(oc + unit - 1, 2);
    *att = unit - 1 >= partial_from[0] ? 1 : 0;
    return *e1 >= 1 && *e2 >= 1;
  };
  // The cells, numbering vertices and bars on first use.
  std::vector<int32_t> vmap, bmap;
  std::vector<Vertex> verts;
  std::vector<int32_t> bars;   // NUSOM1, NUSOM2, IATT
  std::vector<int32_t> cells;  // the cell table's words
  int32_t ncells = 0, last_cell = 0;
  // Returns the structure's number for a record vertex, giving it the next free one on first use.
  // 0 means it could not be decoded. The caller must pass at least 1, which bar_ends ensures.
  auto vertex_no = [&](int32_t x) -> int32_t {
    if (x >= static_cast<int32_t>(vmap.size())) vmap.resize(static_cast<std::size_t>(x) + 1, 0);
    if (vmap[x] == 0) {
      Vertex v{};
      if (!record_vertex(x, &v)) return 0;
      verts.push_back(v);
      vmap[x] = static_cast<int32_t>(verts.size());
    }
    return vmap[x];
  };
  auto bar_no = [&](int32_t b) -> int32_t {
    // Checked before the map grows, so a damaged bar number cannot set its size.
    if (b < 1 || b > g + clen) return 0;
    if (b >= static_cast<int32_t>(bmap.size())) bmap.resize(static_cast<std::size_t>(b) + 1, 0);
    if (bmap[b] == 0) {
      int32_t e1 = 0, e2 = 0, att = 0;
      if (!bar_ends(b, &e1, &e2, &att)) return 0;
      // The ends are numbered before the bar is added, so a stored bar refers only to vertices
      // that exist.
      const int32_t s1 = vertex_no(e1), s2 = vertex_no(e2);
      if (s1 == 0 || s2 == 0) return 0;
      bars.insert(bars.end(), {s1, s2, att});
      bmap[b] = static_cast<int32_t>(bars.size() / 3);
    }
    return bmap[b];
  };
  // The cell being written: ICVX 0 and ITYPE 0, ILONG, IADSUIV, NDOM, the
  // normal, then each domain's bar count and bars one after the other.
  std::vector<int32_t> cur;
  // Closes the cell being built. One with a single domain of 4 bars has 10 header words and 5
  // more, so its length is 5 + 3 = 8 units, with one padding word.
  auto flush = [&]() {
    if (cur.empty()) return;
    const int32_t words = static_cast<int32_t>(cur.size()) - 10, ilong = 5 + (words + 1) / 2;
    cur[1] = ilong;
    cur.resize(2u * static_cast<std::size_t>(ilong), 0);
    // Links the previous cell to this one by its unit, counted from 1. The last cell keeps 0.
    if (last_cell) cells[static_cast<std::size_t>(2 * (last_cell - 1) + 2)] = static_cast<int32_t>(cells.size() / 2) + 1;
    last_cell = static_cast<int32_t>(cells.size() / 2) + 1;
    cells.insert(cells.end(), cur.begin(), cur.end());
    cur.clear();
  };
  // Index 1 opens a new cell, and higher ones add domains to the cell still open. A cell is
  // therefore written only when the next begins or at the final flush.
  auto add_domain = [&](int32_t index, const std::vector<int32_t>& list) {
    if (index == 1) {
      flush();
      cur.assign(10, 0);
      ++ncells;
    }
    cur[3] += 1;
    cur.push_back(static_cast<int32_t>(list.size()));
    cur.insert(cur.end(), list.begin(), list.end());
  };
  const int32_t cell_len = r.word(ol, 1), nwhole = r.word(ol + 1, 1), npieces = r.word(ol + 1, 2);
  if (cell_len < 2 || !r.has(ol, cell_len) || nwhole < 0 || npieces < 0 || 2 + (nwhole + 1) / 2 > cell_len)
    return fs3_fail(status, 4777, 13);
  for (int32_t k = 0; k < nwhole; ++k) {
    const int32_t c = r.w[2 * (ol + 2) + k];
    if (c < 1 || c > (n1 - 1) * (n2 - 1)) return fs3_fail(status, 4777, 13);
    // Cells are numbered along the second direction first. With n1 = 4 and n2 = 3, cell 4 gives i
    // = 2 and j = 2, hence lower 5, upper 8, left 13 and right 15.
    const int32_t i = (c - 1) / (n2 - 1) + 1, j = (c - 1) % (n2 - 1) + 1;
    const int32_t lower = (j - 1) * (n1 - 1) + i, upper = j * (n1 - 1) + i;
    const int32_t left = (n1 - 1) * n2 + (i - 1) * (n2 - 1) + j, right = left + (n2 - 1);
    std::vector<int32_t> list;
    // This order goes round the cell, so consecutive bars share a vertex.
    for (int32_t b : {lower, right, upper, left}) {
      const int32_t s = bar_no(b);
      if (s == 0) return fs3_fail(status, 4777, 12);
      list.push_back(s);
    }
    add_domain(1, list);
  }
  int32_t at = ol + 2 + (nwhole + 1) / 2;
  for (int32_t k = 0; k < npieces; ++k) {
    if (!r.has(at)) return fs3_fail(status, 4777, 13);
    const int32_t plen = r.word(at, 1), npoly = r.word(at, 2);
    if (plen < 1 || npoly < 1 || !r.has(at, plen)) return fs3_fail(status, 4777, 13);
    int32_t pu = at + 1, index = 0;
    for (int32_t p = 0; p < npoly && pu < at + plen; ++p) {
      const int32_t nb = r.word(pu, 1), next = r.word(pu, 2);
      // The bar list must end inside its own piece, not merely inside the record, or it would read
      // the next piece's words as bars.
      if (nb < 0 || pu + 1 + (nb + 1) / 2 > at + plen) return fs3_fail(status, 4777, 13);
      std::vector<int32_t> list;
      for (int32_t q = 0; q < nb; ++q) {
        const int32_t s = bar_no(r.w[2 * (pu + 1) + q]);
        if (s == 0) return fs3_fail(status, 4777, 12);
        list.push_back(s);
      }
      // A polygon of fewer than three bars makes no domain, though its bars have already been
      // numbered. The index counts only the polygons kept.
      if (nb >= 3) add_domain(++index, list);
      if (next <= 0) break;
      // Links count from the piece's header, as yszfs2 wrote them, not from the current polygon.
      pu = at + next;
    }
    at += plen;
  }
  // The last cell is still open here and would otherwise be lost.
  flush();
  if (ncells == 0) return fs3_fail(status, 4776, 7);
  // The contours from the face's items.
  std::vector<int32_t> contour;
  {
    int32_t fadr = 0, flen = 0;
    if (adres1(&el, &two, &fadr, &flen) != 0 || flen < 1) return fs3_fail(status, 27, 8);
    const auto* fh = reinterpret_cast<const unsigned char*>(kov::shw::record(fadr));
    const int32_t nloops = kov::load<int16_t>(fh, 0);
    std::vector<int32_t> loop_end;
    int32_t total = 0;
    // Holds the running total of items per loop. Loops of 4 and 3 items give 4 and 7, so item 5
    // falls in loop 2. The bound keeps each 16-bit read inside the face's record.
    for (int32_t l = 1; l <= nloops && 2 * (l + 1) <= 8 * flen; ++l) loop_end.push_back(total += kov::load<int16_t>(fh, 2u * l));
    int32_t sons = 0;
    lectp0(&el, &sons);
    // Sized for the larger of the two counts: the list is filled with the sons but indexed by item
    // numbers up to total.
    std::vector<int32_t> elements(static_cast<std::size_t>(std::max({total, sons, 1})), 0);
    lectp1(&el, &sons, elements.data());
    contour.assign(12, 0);
    contour[4] = 6;
    int32_t loop_at = 0, last_loop = 0, nbar = 0;
    for (const ItemEntry& e : items) {
      int32_t loop = 1;
      while (loop_end.size() > 1 && loop <= static_cast<int32_t>(loop_end.size()) && e.item > loop_end[loop - 1])
        ++loop;
      std::vector<int32_t> list;
      for (int32_t q = 0; q < e.count; ++q) {
        // The same number yszfs1 gave the bar: the first entry's bars start at offset 3, which
        // yields g + 3.
        const int32_t b = g + e.first_unit + q;
        if (b < static_cast<int32_t>(bmap.size()) && bmap[b] != 0) list.push_back(bmap[b]);
      }
      // Each item entry becomes a piece of its loop: an item of which no
      // cell used a bar, or a loop that is neither the current one nor the
      // next, is inconsistent contour data (23).
      if (list.empty() || (loop != last_loop && loop != last_loop + 1)) return fs3_fail(status, 23, 8);
      if (loop != last_loop) {
        loop_at = static_cast<int32_t>(contour.size() / 2) + 1;
        contour.insert(contour.end(), 10, 0);
        // A loop starts with the length of its own header, 5 units, and grows by each piece added
        // below.
        contour[static_cast<std::size_t>(2 * (loop_at - 1))] = 5;
        contour[1] += 1;
        last_loop = loop;
      }
      int32_t edge = e.item >= 1 && e.item <= total ? elements[e.item - 1] : 0, tj = 0, gs = 0;
      if (giurec(&edge, &tj, &gs) != 0) return fs3_fail(status, gs != 0 ? gs : 27, 8);
      // The bar count and the bars make nb + 1 words, rounded up to units. Four bars need 3 units
      // after the 5 of the header, so 8 in all.
      const int32_t nb = static_cast<int32_t>(list.size()), lngt = 5 + (nb + 2) / 2;
      const std::size_t piece = contour.size();
      contour.insert(contour.end(), 10, 0);
      contour[piece] = lngt;
      contour[piece + 1] = 1;
      contour[piece + 3] = tj;
      contour.push_back(nb);
      contour.insert(contour.end(), list.begin(), list.end());
      contour.resize(piece + 2 * static_cast<std::size_t>(lngt), 0);
      // The loop header is reached by index each time, because the insertions above can move the
      // vector's storage.
      const std::size_t lh = static_cast<std::size_t>(2 * (loop_at - 1));
      contour[lh] += lngt;
      contour[lh + 1] += 1;
      nbar += nb;
    }
    contour[0] = static_cast<int32_t>(contour.size() / 2);
    contour[2] = nbar;
    contour[3] = nbar;
  }
  // Every vertex on its patch.
  const int32_t nv = static_cast<int32_t>(verts.size());
  std::vector<double> xyz(3u * nv), nrm(normals ? 3u * nv : 0);
  for (int32_t k = 0; k < nv; ++k) {
    const Vertex& v = verts[static_cast<std::size_t>(k)];
    double n[3] = {1.0, 0.0, 0.0};
    if (!evaluate(srec, sid, v.i, v.j, v.u, v.v, normals, &xyz[3u * k], n, status)) {
      // A refusal without a code gets 23 here, otherwise the caller would take the missing
      // structure for success.
      if (*status == 0) *status = 23;
      return fs3_fail(status, 0, 9);
    }
    if (normals) std::memcpy(&nrm[3u * k], n, sizeof n);
  }
  // The structure.
  int32_t h = 0;
  const int32_t four = 4, rows = kHeaderRows;
  // Once the header table exists, failures must leave through here so that it is released. The
  // release reports into st, which keeps the original error in *status.
  auto fail7 = [&](int32_t step) {
    yszend(&h, &st);
    return fs3_fail(status, 0, step);
  };
  if (yutinis(&four, &rows, &h, status) != 0) return fs3_fail(status, 0, 7);
  Table head;
  if (!head.open(h, status)) return fail7(7);
  std::memset(head.base, 0, 4u * kHeaderRows);
  // Makes one table, enters it in the header's row, then clears and fills it. Being entered before
  // it is filled, it can be reached from h if a later step fails.
  auto table = [&](int row_no, int32_t length, int32_t count, const void* from, std::size_t bytes, bool zone) {
    int32_t t = 0;
    // An empty table still gets room for one row, so no table of zero size is requested.
    const int32_t cap = std::max(count, 1);
    if ((zone ? yutinis(&length, &cap, &t, status) : yutini(&length, &cap, &t, status)) != 0) return false;
    Table tt, hh;
    if (!hh.open(h, status)) return false;
    set_row(hh, row_no, t);
    if (!tt.open(t, status)) return false;
    std::memset(tt.base, 0, static_cast<std::size_t>(tt.bytes()));
    if (bytes) std::memcpy(tt.base, from, bytes);
    return true;
  };
  std::vector<unsigned char> params(24u * nv, 0);
  for (int32_t k = 0; k < nv; ++k)
    set_param(&params[24u * k], verts[static_cast<std::size_t>(k)].u, verts[static_cast<std::size_t>(k)].v,
              verts[static_cast<std::size_t>(k)].i, verts[static_cast<std::size_t>(k)].j, 1);
  const int32_t nbars = static_cast<int32_t>(bars.size() / 3);
  int32_t block[10] = {6, 1, 0, 1, 0, 0, 0, 0, 0, 0};
  const int32_t nsub = ni * nj;
  std::vector<int32_t> subs(10u * nsub, 0);
  subs[0] = 8, subs[1] = 1, subs[3] = 1;
  // The tables are made in turn and the first failure stops the rest. Normals use 3 * nv rows of 8
  // bytes, the same size as the vertices' nv rows of 24.
  if (!table(kVertexTable, 24, nv, xyz.data(), 8u * xyz.size(), false) ||
      !table(kParamTable, 24, nv, params.data(), params.size(), false) ||
      !table(kBarTable, 12, nbars, bars.data(), 4u * bars.size(), false) ||
      (normals && !table(kNormalTable, 8, 3 * nv, nrm.data(), 8u * nrm.size(), false)) ||
      !table(kContourTable, 8, static_cast<int32_t>(contour.size() / 2), contour.data(), 4u * contour.size(), false) ||
      !table(kBlockTable, 40, 1, block, sizeof block, true) ||
      !table(kSubBlockTable, 40, nsub, subs.data(), 4u * subs.size(), true) ||
      !table(kCellTable, 8, static_cast<int32_t>(cells.size() / 2), cells.data(), 4u * cells.size(), false))
    return fail7(7);
  // Opened again because tables have been made since the header's address was last taken.
  if (!head.open(h, status)) return fail7(7);
  set_row(head, kType, r.word(0, 1));
  set_row(head, kIdent, r.word(0, 2));
  set_row(head, kVertices, nv);
  set_row(head, kCells, ncells);
  set_row(head, kBars, nbars);
  set_row(head, kBarsNumbered, nbars);
  set_row(head, kBlocks, 1);
  set_row(head, kNormals, normals ? nv : 0);
  set_row(head, kContours, 1);
  set_row(head, kPersistent, sid);
  const double reals[4] = {sag, step, sag, step};
  std::memcpy(head.base + 4 * (kReals - 1), reals, sizeof reals);
  set_row(head, kOrientation, 1);
  // The sub-blocks, one per patch of the face's range.
  int32_t domain[12] = {};
  // The first patch pair is followed by zeros and the last by two reals of 1, so the range runs
  // from the start of the first patch to the end of the last.
  domain[0] = imin, domain[1] = jmin, domain[6] = imax, domain[7] = jmax;
  const double one = 1.0;
  std::memcpy(&domain[8], &one, 8);
  std::memcpy(&domain[10], &one, 8);
  // The handles are copied out because yszcar takes their addresses. It may change the sub-block
  // handle, so that one is put back in the header afterwards.
  int32_t prow = row(head, kParamTable), brow = row(head, kBarTable), crow = row(head, kCellTable),
          nrow = row(head, kCells), srow = row(head, kSubBlockTable);
  if (prow != 0 && yszcar(&prow, &brow, &crow, &nrow, domain, &srow, status) != 0) return fail7(7);
  if (!head.open(h, status)) return fail7(7);
  set_row(head, kSubBlockTable, srow);
  *structure = h;
  return 0;
}

// Meshes, builds, then empties the face tables whether or not those steps succeeded. On entry
// *structure must be 0 or a handle the caller gives up, since a failure releases any other value.
KOV_EXTERN_C int32_t ysznew(const int32_t* face, const double* sag, const double* step, const int32_t* normals,
                            int32_t* structure, int32_t* status) {
  *status = 0;
  int32_t fail_step = 0;
  // The heap running out inside the face's steps: the face tables are
  // emptied all the same, so that the next face starts on empty tables
  // (the structure goes with the writer's own release).
  const kov::ReleaseOnUnwind empty([] {
    const int32_t one = 1;
    yszfi0(&one);
  });
  // Success is judged by *status, not by the return value. The second step can read the record
  // packed by the first, so the tables are emptied only after both.
  if (yszfa1(face, sag, step, status), *status != 0)
    fail_step = 1;
  else if (yszfs3(face, normals, structure, status), *status != 0)
    fail_step = 2;
  const int32_t one = 1;
  yszfi0(&one);
  if (fail_step) {
    if (*structure != 0) {
      static int32_t own = 0;
      // The release reports into its own variable, so the caller still sees the error that stopped
      // the face.
      yszend(structure, &own);
      *structure = 0;
    }
    bftier(&fail_step, "YSZNEW;", 7);
  }
  return 0;
}
