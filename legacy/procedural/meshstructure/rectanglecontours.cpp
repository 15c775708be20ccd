// The discontinuity contours of a face that fills the parameter rectangle
// of its sampled surface: each edge of its single loop is matched with a
// side of the rectangle, whose border bars of the grid become the edge's
// contour piece; the border bars of a side that no edge covers are marked
// for the bar merge to collapse.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kov/outofmemory.h"
#include "kovmeshstructure.h"
#include "kovtopology.h"
#include "ms_routines.h"
#include "ms_tables.h"

using namespace kov::ms;
using namespace kov::mesh;

namespace {

constexpr int kLowU = 0, kHighU = 1, kLowV = 2, kHighV = 3;

// The border bars of side `side` of a P x Q grid, in the order a contour
// lists them: the row bars come first, row by row, then the column bars,
// column by column.
std::vector<int32_t> border_bars(int side, int32_t P, int32_t Q) {
  std::vector<int32_t> out;
  const int32_t columns_first = Q * (P - 1);
  switch (side) {
    case kLowU:
      for (int32_t k = Q - 1; k >= 1; --k) out.push_back(columns_first + k);
      break;
    case kHighU:
      for (int32_t k = 1; k <= Q - 1; ++k) out.push_back(columns_first + (P - 1) * (Q - 1) + k);
      break;
    case kLowV:
      for (int32_t k = 1; k <= P - 1; ++k) out.push_back(k);
      break;
    default:
      for (int32_t k = P - 1; k >= 1; --k) out.push_back((Q - 1) * (P - 1) + k);
      break;
  }
  return out;
}

}  // namespace

int32_t ysztya(const int32_t* edges, const int32_t* first, const int32_t* last, const int32_t* step,
               const int32_t* count, int32_t* sides, int32_t* status) try {
  *status = 0;
  const char* name = "YSZTYA  ";
  double umin = 2.0e9, vmin = 2.0e9, umax = -2.0e9, vmax = -2.0e9;
  struct Run {
    int kind;
    double value;
  };
  std::vector<Run> runs(static_cast<std::size_t>(*count > 0 ? *count : 0));
  if (*step == 0) return icod(status, 23, 1, name);
  for (int32_t p = *first; *step > 0 ? p <= *last : p >= *last; p += *step) {
    if (p < 1 || p > *count) return icod(status, 23, 1, name);
    const int32_t edge = edges[p - 1];
    double limits[2];
    int32_t element = 0;
    if (giucnz(&edge, &element, status) != 0 || ysrlim(&element, limits, status) != 0) return icod(status, 1, name);
    double u[2], v[2];
    for (int end = 0; end < 2; ++end) {
      // An end at (arc + parameter): the arc's patch and the local
      // parameters there, in global patch units.
      int32_t arc = static_cast<int32_t>(std::floor(limits[end]));
      double t = limits[end] - arc;
      if (end == 1 && t == 0.0 && arc > 1) --arc, t = 1.0;
      int32_t support = 0, patch[2] = {0, 0};
      const int32_t one = 1, kind33 = 33;
      double uv[2];
      // Steps 2 to 4 for the start, 5 to 7 for the end: its point, its
      // patch, its local parameters. The geometry library takes the end's
      // arc and parameter for its point, so no separate point is read.
      if (yprsup(&edge, &arc, &support, patch, status) != 0) return icod(status, 3 + 3 * end, name);
      if (ypreva(&edge, &arc, &one, &t, &kind33, uv, status) != 0) return icod(status, 4 + 3 * end, name);
      u[end] = patch[0] + uv[0];
      v[end] = patch[1] + uv[1];
      umin = std::fmin(umin, u[end]), umax = std::fmax(umax, u[end]);
      vmin = std::fmin(vmin, v[end]), vmax = std::fmax(vmax, v[end]);
    }
    Run& r = runs[static_cast<std::size_t>(p - 1)];
    if (std::fabs(u[1] - u[0]) < std::fabs(v[1] - v[0]))
      r = {1, std::trunc((u[0] + u[1]) * 0.5)};
    else
      r = {2, std::trunc((v[0] + v[1]) * 0.5)};
  }
  for (int32_t p = *first; *step > 0 ? p <= *last : p >= *last; p += *step) {
    const Run& r = runs[static_cast<std::size_t>(p - 1)];
    if (r.kind == 1)
      sides[p - 1] = std::fabs(r.value - umin) > (umax - umin) / 3.0 ? kHighU : kLowU;
    else
      sides[p - 1] = std::fabs(r.value - vmin) > (vmax - vmin) / 3.0 ? kHighV : kLowV;
  }
  return 0;
} catch (const std::bad_alloc&) {
  return kov::out_of_memory(status, "YSZTYA  ");
}

int32_t yszbca(const int32_t* face, const int32_t* value, const int32_t* box, const int32_t* division,
               int32_t* structure, int32_t* status) try {
  *status = 0;
  const char* name = "YSZBCA  ";
  int32_t step = 0, st = 0;
  bool covered[4] = {false, false, false, false};
  Table h, dt;
  int32_t P = 1, Q = 1;
  if (!h.open(*structure, status)) {
    step = 1;
  } else if (!dt.open(*division, status)) {
    step = 2;
  } else {
    // The grid's point counts: the patches of the box's first row and
    // first column, each sharing its first point with the one before.
    const int32_t columns = box[6] - box[0] + 1, rows = box[7] - box[1] + 1;
    if (columns < 1 || rows < 1 || dt.capacity < columns * rows) {
      *status = 4776;
      step = 2;
    } else {
      for (int32_t c = 1; c <= columns; ++c) P += wd(dt.at(c), 1) - 1;
      for (int32_t r = 1; r <= rows; ++r) Q += wd(dt.at((r - 1) * columns + 1), 2) - 1;
    }
  }
  std::vector<int32_t> table;
  int32_t loops = 0, E = 0;
  if (!step) {
    // The face's loops and edges, the face named by its element.
    int32_t fe = 0, word = 0, zero = 0;
    if (giucnz(face, &fe, status) != 0 || ytfbca(&fe, &zero, &loops, &E, &word, status) != 0) {
      step = 4;
    } else {
      table.assign(2 * static_cast<std::size_t>(loops + E) + 2, 0);
      const int32_t capacity = static_cast<int32_t>(table.size());
      if (tofaed(&fe, &capacity, &loops, &E, table.data(), status) != 0) step = 4;
      else if (loops >= 2) *status = 411, step = 5;
    }
  }
  int32_t contours = 0;
  Table ct;
  if (!step) {
    const int32_t eight = 8, cap = (E + 2 * (P + Q) - 4 + 1) / 2 + 6 * E + 11;
    if (yutini(&eight, &cap, &contours, status) != 0) step = 6;
    else if (!ct.open(contours, status)) step = 7;
    else set_row(h, kContourTable, contours);
  }
  if (!step && (E < 2 || E > 4)) *status = 23, step = 8;
  std::vector<int32_t> order, sides(static_cast<std::size_t>(E > 0 ? E : 0), 0);
  if (!step) {
    // The edge identifiers follow the loop's edge count; its direction
    // word comes after the edges' senses.
    const int32_t* ids = table.data() + loops;
    const int32_t direction = table[static_cast<std::size_t>(loops + 2 * E)];
    const int32_t first = direction == 1 ? 1 : E, last = direction == 1 ? E : 1, by = direction == 1 ? 1 : -1;
    for (int32_t p = first; by > 0 ? p <= last : p >= last; p += by) order.push_back(p);
    if (ysztya(ids, &first, &last, &by, &E, sides.data(), status) != 0) step = 9;
  }
  if (!step) {
    std::memset(ct.base, 0, static_cast<std::size_t>(ct.bytes()));
    unsigned char* cr = ct.unit(1);
    set_wd(cr, 5, 6);
    set_wd(cr, 6, *value);
    unsigned char* lr = ct.unit(7);
    int32_t ldisc = 6 + 5, lsvl = 5, ntrc = 0, npt = 0, nbar = 0;
    const int32_t* ids = table.data() + loops;
    for (int32_t p : order) {
      const int side = sides[static_cast<std::size_t>(p - 1)];
      const std::vector<int32_t> bars = border_bars(side, P, Q);
      const int32_t count = static_cast<int32_t>(bars.size()), units = 5 + (count + 2) / 2;
      const int32_t pa = 7 + lsvl;
      if (!ct.holds(pa, units)) {
        *status = 4776;
        step = 7;
        break;
      }
      unsigned char* pr = ct.unit(pa);
      set_wd(pr, 1, units);
      set_wd(pr, 2, 1);
      set_wd(pr, 3, 0);
      set_wd(pr, 4, ids[p - 1]);
      set_wd(pr, 11, count);
      for (int32_t k = 0; k < count; ++k) set_wd(pr, 12 + k, bars[static_cast<std::size_t>(k)]);
      covered[side] = true;
      // The loop's length counts its pieces whole, headers included.
      lsvl += units;
      ldisc += units;
      ++ntrc;
      npt += count;
      nbar += count;
    }
    if (!step) {
      set_wd(lr, 1, lsvl);
      set_wd(lr, 2, ntrc);
      set_wd(cr, 1, ldisc);
      set_wd(cr, 2, 1);
      set_wd(cr, 3, npt);
      set_wd(cr, 4, nbar);
      set_row(h, kContours, 1);
      if (nbar != 2 * (P + Q) - 4) {
        Table bt;
        if (!bt.open(row(h, kBarTable), status)) {
          step = 10;
        } else {
          for (int side = 0; side < 4 && side < E; ++side) {
            if (covered[side]) continue;
            for (int32_t b : border_bars(side, P, Q)) {
              Bar x = bar(bt.base, b);
              x.att = 9999;
              set_bar(bt.base, b, x);
            }
          }
        }
      }
    }
  }
  if (!step) return 0;
  icod(status, step, name);
  yszend(structure, &st);
  *structure = 0;
  return 1;
} catch (const std::bad_alloc&) {
  int32_t st = 0;
  yszend(structure, &st);
  *structure = 0;
  return kov::out_of_memory(status, "YSZBCA  ");
}
