// The contour insertion's inner steps for their tests, compiled into the
// testing build of the library (see contourinsert_testing.h).
#include "contourinsert_testing.h"

#include <vector>

#include "ms_contourinsert.h"
#include "ms_facedomains.h"
#include "ms_routines.h"
#include "ms_splits.h"
#include "kovmaths_tables.h"
#include "kovlxsystem_tables.h"

namespace kov::msc::testing {

// Opens the inner steps of the contour insertion to tests, mostly by taking plain values and
// passing on the addresses that the routines expect, with the status and return code handed
// through. The steps build on one another: the bar graph is made, then cut, then the kept vertices
// and bars are drawn from it, and the maps these give feed the loop checks and the rebuilt
// contours. A few functions chain several steps themselves and stop at the first one that returns
// nonzero.
int32_t merge(int32_t* contours, int32_t* face, int32_t* result, int32_t* lists, int32_t* status) {
  return yszmrg(contours, face, result, lists, status);
}

int32_t insert(double length, int32_t* contours, int32_t* face, int32_t* result, int32_t* status) {
  return yszint(&length, contours, face, result, status);
}
int32_t prefilter(int32_t ncontours, int32_t* words, int32_t nwords, const int32_t* bars, const double* abs, const double* boxes,
                  int32_t nheads, int32_t* rows, int32_t* heads, int32_t* status) {
  // The length goes over in bytes while nwords counts four-byte words: 10 words give 40. The 4LL
  // makes the product 64-bit, so a large count does not overflow.
  return yszcfj(&ncontours, reinterpret_cast<const unsigned char*>(words), 4LL * nwords,
                reinterpret_cast<const unsigned char*>(bars), abs, boxes, &nheads, rows, heads, status);
}
int32_t bar_graph(int32_t structure, int32_t* graph, int32_t* status) { return ysztmg(&structure, graph, status); }
int32_t store_vertex(int32_t n, const double* point, const double* uv, const int32_t* cell, int32_t* vertices,
                     int32_t* params, int32_t* vbase, int32_t* pbase, int32_t* status) {
  return yszssc(&n, point, uv, cell, vertices, params, vbase, pbase, status);
}
int32_t cut_graph(int32_t structure, int32_t graph, int32_t* status) {
  // The qualification is needed: an unqualified cut_graph would find this function, which has the
  // same parameters, and call itself without end.
  return kov::ms::cut_graph(structure, graph, status);
}
// The vmap filled here is the one that kept_bars and check_loops take, so this step comes before
// them.
int32_t kept_vertices(int32_t structure, int32_t graph, int32_t* vertices, int32_t* params, int32_t* vmap,
                      int32_t* count, int32_t* status) {
  return ysztso(&structure, &graph, vertices, params, vmap, count, status);
}
// Needs the vmap of kept_vertices, and fills the bmap that rebuilt_contours takes.
int32_t kept_bars(int32_t structure, int32_t graph, int32_t vmap, int32_t* bars, int32_t* bmap, int32_t* count,
                  int32_t* status) {
  return ysztab(&structure, &graph, &vmap, bars, bmap, count, status);
}
int32_t append_loops(int32_t old_nb, int32_t old_bars, int32_t old_nv, int32_t old_vertices, int32_t old_params,
                     int32_t structure, int32_t loops, int32_t* status) {
  return yszabx(&old_nb, &old_bars, &old_nv, &old_vertices, &old_params, &structure, &loops, status);
}
int32_t check_loops(int32_t structure, int32_t vmap, int32_t* status) { return yszvdi(&structure, &vmap, status); }
int32_t rebuilt_contours(int32_t structure, int32_t bmap, int32_t* rebuilt, int32_t* status) {
  return ysztdi(&structure, &bmap, rebuilt, status);
}
int32_t domains(int32_t structure, int32_t* status) { return yszifa(&structure, status); }
int32_t sample(int32_t surface, int32_t contours, const double* values, int32_t* division, int32_t* structure,
               int32_t* status) {
  int32_t words[8] = {}, box[12] = {};
  const int32_t first = 1, eight = 8;
  // Reads eight words from position 1 of the contours table; the second and the sixth of them are
  // where yszpaw's two inputs start. A failed read or a failed yszpaw returns 1, while the last
  // step returns its own code.
  if (yutrea(&contours, &first, &eight, words, status) != 0) return 1;
  if (yszpaw(&words[1], &words[5], box, reinterpret_cast<double*>(box), status) != 0) return 1;
  return yszfon(&surface, box, reinterpret_cast<double*>(box), values, division, structure, status);
}
int32_t domain_cells(int32_t structure, int32_t units, int32_t* cells, int32_t* count, int32_t* status) {
  int32_t graph = 0, vt = 0, pt = 0, vmap = 0, bt = 0, bmap = 0, nv = 0, nb = 0, st = 0, user = 0;
  const int32_t eight = 8;
  int32_t rc = 1;
  *cells = *count = 0;
  // Each step uses what the earlier ones filled, so the order is fixed. The first failure skips
  // the rest, leaves rc at 1 and keeps that step's status.
  if (ysztmg(&structure, &graph, status) == 0 && kov::ms::cut_graph(structure, graph, status) == 0 &&
      ysztso(&structure, &graph, &vt, &pt, &vmap, &nv, status) == 0 &&
      ysztab(&structure, &graph, &vmap, &bt, &bmap, &nb, status) == 0 && yutini(&eight, &units, cells, status) == 0) {
    int32_t length = 0, offset = 0, capacity = 0;
    yuttab(cells, &length, &offset, &capacity, status);
    // The table's elements are eight bytes, two words each, so a capacity of 10 needs 20 zeros.
    // The whole table is cleared before the cells are marked.
    std::vector<int32_t> zero(2 * static_cast<std::size_t>(capacity), 0);
    const int32_t first = 1;
    yutwri(cells, &first, &capacity, zero.data(), status);
    // The offset is raised by one to give a position that counts from 1. Both marking steps share
    // this state, so the second continues from what the first left.
    int32_t state[4] = {*cells, offset + 1, 1, 0}, kept = 0, border = 0;
    if (ysztmf(&structure, &vmap, &bmap, state, &kept, status) == 0 &&
        yszcmc(&structure, &graph, &bmap, state, &border, status) == 0)
      rc = 0;
    *cells = state[0];
    *count = kept + border;
  }
  // The working tables go on success and on failure alike. The separate st keeps this cleanup from
  // overwriting the status of the step that failed.
  for (int32_t* t : {&vt, &pt, &vmap, &bt, &bmap}) yutend(t, &st);
  if (graph != 0) ygdgra(&graph, &user, &st);
  return rc;
}
int32_t complete(int32_t structure, int32_t* status) {
  int32_t merged = 0;
  const int32_t mode = -1;
  // yszblv runs only after yszbar has succeeded on the same structure; the merged count is not
  // passed on to the caller.
  if (yszbar(&structure, &mode, &merged, status) != 0) return 1;
  return yszblv(&structure, status);
}

}  // namespace kov::msc::testing
