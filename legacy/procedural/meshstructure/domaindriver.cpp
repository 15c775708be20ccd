// The domains of a face whose contours were inserted into a sampled grid:
// the structure's bars as a graph, cut along the contours, and the
// structure rebuilt in place from the part of the graph that holds the
// first contour (its vertices and bars, the whole grid cells and the
// border cells along the contours regrouped by patch cell, the contours
// renumbered, the loops that met no face bar given back as holes).
#include <algorithm>

#include "kovlxsystem.h"
#include "kovmaths_tables.h"
#include "kovmeshstructure.h"
#include "ms_facedomains.h"
#include "ms_routines.h"
#include "ms_tables.h"

using namespace kov::ms;

int32_t ysztas(const int32_t* structure, const int32_t* graph, int32_t* status) {
  using namespace kov::mesh;
  *status = 0;
  const char* name = "YSZTAS  ";
  int32_t vt = 0, pt = 0, vmap = 0, bt = 0, bmap = 0, cells = 0, rebuilt = 0, st = 0;
  int32_t nv = 0, nb = 0;
  // Before the header names them, the new tables are this routine's own
  // and go on failure; once named they belong to the structure.
  auto fail = [&](int32_t step, int32_t code = 0) {
    if (code != 0) *status = code;
    if (*status == 0) *status = 4776;
    icod(status, step, name);
    for (int32_t* t : {&vt, &pt, &bt, &cells, &rebuilt, &vmap, &bmap}) yutend(t, &st);
    return 1;
  };
  Table h;
  if (!h.open(*structure, status)) return fail(1);
  if (ysztso(structure, graph, &vt, &pt, &vmap, &nv, status) != 0) return fail(2);
  if (ysztab(structure, graph, &vmap, &bt, &bmap, &nb, status) != 0) return fail(3);
  if (yszvdi(structure, &vmap, status) != 0) return fail(10);
  const int32_t eight = 8, room = std::max((2 * nv - 4) * 5, 8);
  if (yutini(&eight, &room, &cells, status) != 0) return fail(4);
  Table ct;
  if (!ct.open(cells, status)) return fail(5);
  std::memset(ct.base, 0, static_cast<std::size_t>(ct.bytes()));
  int32_t state[4] = {cells, static_cast<int32_t>((ct.base - dynar) / 8 + 1), 1, 0};
  int32_t kept = 0, border = 0;
  const int32_t r = ysztmf(structure, &vmap, &bmap, state, &kept, status);
  cells = state[0];
  if (r != 0) return fail(6);
  const int32_t r2 = yszcmc(structure, graph, &bmap, state, &border, status);
  cells = state[0];
  if (r2 != 0) return fail(7);
  const int32_t count = kept + border;
  // A domain without a single cell meshes nothing of the face.
  if (count < 1) return fail(7, 4777);
  int32_t box[12] = {};
  double* rbox = reinterpret_cast<double*>(box);
  if (!h.open(*structure, status)) return fail(1);
  const int32_t element = row(h, kIdent);
  if (yszpav(&element, box, rbox, status) != 0) return fail(8);
  // The sub-block table of the sampled grid serves when it has a record
  // for every patch cell of the range, else a new one is made.
  int32_t subs = row(h, kSubBlockTable);
  {
    Table sb;
    const int64_t n = static_cast<int64_t>(box[7] - box[1] + 1) * (box[6] - box[0] + 1);
    if (subs != 0 && (!sb.open(subs, &st) || sb.capacity < n)) yutends(&subs, &st);
  }
  const int32_t r3 = yszcar(&pt, &bt, &cells, &count, box, &subs, status);
  set_row(h, kSubBlockTable, subs);
  if (r3 != 0) return fail(9);
  if (ysztdi(structure, &bmap, &rebuilt, status) != 0) return fail(10);
  if (yutend(&vmap, status) != 0 || yutend(&bmap, status) != 0) return fail(11);
  // The header takes the new tables; the old ones stay until the loops
  // that met no face bar have been taken from them.
  const int32_t old_nv = row(h, kVertices), old_vt = row(h, kVertexTable), old_pt = row(h, kParamTable);
  const int32_t old_bt = row(h, kBarTable), old_nb = std::max(row(h, kBars), row(h, kBarsNumbered));
  set_row(h, kVertices, nv);
  set_row(h, kVertexTable, vt);
  set_row(h, kParamTable, pt);
  set_row(h, kBars, nb);
  set_row(h, kBarsNumbered, nb);
  set_row(h, kBarTable, bt);
  vt = pt = bt = 0;
  int32_t step = 0;
  int32_t blocks = row(h, kBlockTable);
  const int32_t forty = 40, one = 1;
  yutends(&blocks, &st);
  set_row(h, kBlockTable, 0);
  Table bl;
  if (yutinis(&forty, &one, &blocks, status) != 0) {
    step = 15;
  } else {
    set_row(h, kBlockTable, blocks);
    set_row(h, kBlocks, 1);
    if (!bl.open(blocks, status)) {
      step = 16;
    } else {
      std::memset(bl.base, 0, 40);
      set_wd(bl.base, 3, 0);
      set_wd(bl.base, 4, 1);
    }
  }
  if (!step) {
    int32_t old_cells = row(h, kCellTable);
    if (yutend(&old_cells, status) != 0) {
      step = 18;
    } else {
      set_row(h, kCellTable, cells);
      set_row(h, kCells, count);
      cells = 0;
    }
  }
  if (!step) {
    int32_t old_contours = row(h, kContourTable);
    if (yutend(&old_contours, status) != 0) {
      step = 19;
    } else {
      set_row(h, kContourTable, rebuilt);
      rebuilt = 0;
    }
  }
  if (!step && yszdom(&old_nb, &old_bt, &old_nv, &old_vt, &old_pt, structure, status) != 0) step = 20;
  int32_t ends[3] = {old_vt, old_pt, old_bt};
  for (int k = 0; k < 3; ++k) {
    int32_t s2 = 0;
    if (yutend(&ends[k], &s2) != 0 && !step) step = 11 + k, *status = s2;
  }
  if (step) return fail(step);
  return 0;
}

int32_t yszifa(int32_t* structure, int32_t* status) {
  using namespace kov::mesh;
  *status = 0;
  const char* name = "YSZIFA; ";
  Table h, bt;
  if (!h.open(*structure, status)) {
    if (*status == 0) *status = 4776;
    return short_trace(status, 1, name);
  }
  if (!bt.open(row(h, kBarTable), status)) {
    if (*status == 0) *status = 4776;
    return short_trace(status, 2, name);
  }
  if (row(h, kContourTable) != 0) {
    Table ct;
    if (!ct.open(row(h, kContourTable), status)) return short_trace(status, 3, name);
  }
  int32_t graph = 0, st = 0, user = 0;
  if (ysztmg(structure, &graph, status) != 0) return short_trace(status, 4, name);
  int32_t rc = cut_graph(*structure, graph, status);
  if (rc == 0 && ysztas(structure, &graph, status) != 0) rc = short_trace(status, 7, name);
  if (rc != 0) {
    ygdgra(&graph, &user, &st);
    return 1;
  }
  if (ygdgra(&graph, &user, status) != 0) return short_trace(status, 8, name);
  return 0;
}
