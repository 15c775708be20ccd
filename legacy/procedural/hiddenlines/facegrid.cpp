// View-plane grid of the face items, nearest first in every cell, and its
// query: the candidate faces that may hide the edges of one face.
#include <cmath>
#include <cstring>

#include "hl_filling.h"

using namespace kov::hl;

namespace {

int32_t* face_item(int32_t k) { return item_at(tFace, k - 1, kFaceItemWords); }  // depth position k (1-based)

// Cell range of a view box on one axis; an axis of zero extent has one cell.
void cell_range(double lo, double hi, double origin, double size, int32_t n, int32_t* c1, int32_t* c2) {
  // Cells are numbered from 1. A value on the far border falls one past the end and is pulled
  // back: with origin 0, size 10 and 4 cells, 40 gives 5, then 4. The negated test also sends a
  // value that is not a number to cell 1, and both clamps come before the cast so that it stays in
  // range.
  auto cell = [&](double v) {
    double c = size > 0.0 ? std::floor((v - origin) / size) + 1.0 : 1.0;
    if (!(c >= 1.0)) c = 1.0;
    if (c > n) c = n;
    return static_cast<int32_t>(c);
  };
  *c1 = cell(lo);
  *c2 = cell(hi);
}

// The second layer's cells follow the first's in the same table. With nx = 4 and ny = 3, layer 2,
// row 2, column 3 is element 12 + 4 + 3 = 19.
int32_t* cell_at(int32_t layer, int32_t r, int32_t c) {
  const Grid& g = grid();
  const int32_t base = layer == 1 ? 0 : g.nx * g.ny;
  return wtab(engine().grid[0], base + (r - 1) * g.nx + c);
}

}  // namespace

// Built in two passes over the same items: the first counts the entries of each cell, the second
// writes them at the offsets derived from those counts. The items must already stand in depth
// order, because vshsoi stops a cell's walk on the strength of it.
int32_t vshqti(int32_t*, int32_t* counts, int32_t* status) {
  *status = 0;
  const View& v = view();
  Engine& e = engine();
  Grid& g = grid();
  const int32_t n0 = counts[0], n1 = counts[1], n2 = counts[2];
  const bool projection = v.option > 0;
  // With first_elem set, position 1 stays out of the cells, though its box still counts in the
  // extents below.
  const int32_t first = v.first_elem ? 2 : 1;
  double xmin = 1.0e38, ymin = 1.0e38, xmax = -1.0e38, ymax = -1.0e38, sw = 0.0, sh = 0.0;
  for (int32_t k = 1; k <= n2; ++k) {
    const int32_t* it = face_item(k);
    const double a = getf(it, fBox), b = getf(it, fBox + 1), c = getf(it, fBox + 2), d = getf(it, fBox + 3);
    xmin = std::fmin(xmin, a);
    xmax = std::fmax(xmax, b);
    ymin = std::fmin(ymin, c);
    ymax = std::fmax(ymax, d);
    sw += b - a;
    sh += d - c;
  }
  // With no item, or items of zero mean size on an axis, that axis has one
  // cell (the division would give no number).
  auto count = [](double extent, double sum, int32_t n) {
    if (n <= 0 || !(sum > 0.0) || !(extent > 0.0)) return 1;
    // A cell is about 0.8 of the mean box size. Extent 100 with ten boxes totalling 200 gives 100
    // / 16 + 1 = 7.25, so 7 cells.
    const double q = extent / (0.8 * (sum / n)) + 1.0;
    // Unbounded boxes give no number either (infinity over infinity).
    return q < 128.0 ? static_cast<int32_t>(q) : 128;
  };
  g.nx = count(xmax - xmin, sw, n2);
  g.ny = count(ymax - ymin, sh, n2);
  g.x0 = n2 > 0 ? xmin : 0.0;
  g.y0 = n2 > 0 ? ymin : 0.0;
  g.cw = n2 > 0 ? (xmax - xmin) / g.nx : 1.0;
  g.ch = n2 > 0 ? (ymax - ymin) / g.ny : 1.0;
  const int32_t layers = projection ? 2 : 1, cells = g.nx * g.ny * layers;
  if (!tab_alloc(words(), e.grid[0], 3, cells)) return fail_icod(status, 36, 1, "VSHQTI");
  e.grid[0][kCount] = cells;
  std::memset(wtab(e.grid[0], 1), 0, 8u * static_cast<std::size_t>(cells));
  g.layer2 = g.nx * g.ny;
  // Layer 1 holds positions up to n0, layer 2 those from n0 + 1 to n1. Positions rise within a
  // layer, which gives each cell its entries in depth order.
  auto each = [&](auto&& visit) {
    for (int32_t layer = 1; layer <= layers; ++layer) {
      const int32_t lo = layer == 1 ? first : n0 + 1, hi = layer == 1 ? n0 : n1;
      for (int32_t k = lo; k <= hi; ++k) {
        const int32_t* it = face_item(k);
        int32_t c1, c2, r1, r2;
        cell_range(getf(it, fBox), getf(it, fBox + 1), g.x0, g.cw, g.nx, &c1, &c2);
        cell_range(getf(it, fBox + 2), getf(it, fBox + 3), g.y0, g.ch, g.ny, &r1, &r2);
        for (int32_t r = r1; r <= r2; ++r)
          for (int32_t c = c1; c <= c2; ++c) visit(layer, k, cell_at(layer, r, c));
      }
    }
  };
  g.total = 0;
  each([&](int32_t, int32_t, int32_t* cell) {
    ++cell[0];
    // A face counts once for each cell its box covers, so the total can exceed the number of
    // faces.
    ++g.total;
  });
  int32_t running = 0;
  for (int32_t i = 1; i <= cells; ++i) {
    int32_t* cell = wtab(e.grid[0], i);
    if (cell[0] > 0) {
      // Counts 2, 0, 3 give the starts 0 and 2 to the first and third cells. The count goes back
      // to zero because the second pass uses it as its fill position and so restores it.
      cell[1] = running;
      running += cell[0];
      cell[0] = 0;
    }
  }
  if (!tab_alloc(words(), e.grid[2], 3, g.total)) return fail_icod(status, 36, 2, "VSHQTI");
  e.grid[2][kCount] = g.total;
  each([&](int32_t, int32_t k, int32_t* cell) {
    ++cell[0];
    int32_t* entry = wtab(e.grid[2], cell[1] + cell[0]);
    entry[0] = word_index(face_item(k));
    entry[1] = k;
  });
  // One mark byte for each depth position, which vshsoi resets at each grid query.
  if (!tab_alloc(words(), e.grid[1], 0, n2)) return fail_icod(status, 36, 3, "VSHQTI");
  e.grid[1][kCount] = n2;
  return 0;
}

// Each list holds its count in word 0, then word indices of face items. A nonzero projection needs
// a grid built with two layers, or the cell reads run past its table.
int32_t vshsoi(const int32_t* mode, const int32_t* current, int32_t* list_a, int32_t* list_b,
               const int32_t* projection, int32_t* status) {
  *status = 0;
  Engine& e = engine();
  const Grid& g = grid();
  if (*mode == 2) {
    list_a[0] = list_b[0] = 1;
    list_a[1] = list_b[1] = word_index(face_item(1));
    return 0;
  }
  if (*mode != 1) return fail_icod(status, 3999, 1, "VSHSOI");
  list_a[0] = list_b[0] = 0;
  unsigned char* marks = reinterpret_cast<unsigned char*>(words()) + e.grid[1][kIndex];
  std::memset(marks, 0xFF, static_cast<std::size_t>(e.grid[1][kCount]));
  const int32_t* cur = wordp(*current);
  const float cx0 = getf(cur, fBox), cx1 = getf(cur, fBox + 1), cy0 = getf(cur, fBox + 2),
              cy1 = getf(cur, fBox + 3), cz0 = getf(cur, fBox + 4);
  int32_t c1, c2, r1, r2;
  cell_range(cx0, cx1, g.x0, g.cw, g.nx, &c1, &c2);
  cell_range(cy0, cy1, g.y0, g.ch, g.ny, &r1, &r2);
  const int32_t layers = *projection ? 2 : 1;
  for (int32_t layer = 1; layer <= layers; ++layer) {
    for (int32_t r = r1; r <= r2; ++r)
      for (int32_t c = c1; c <= c2; ++c) {
        const int32_t* cell = cell_at(layer, r, c);
        for (int32_t k = 1; k <= cell[0]; ++k) {
          const int32_t* entry = wtab(e.grid[2], cell[1] + k);
          // A face spanning several cells is examined once. It is marked before the tests, so a
          // rejected face is not tried again in the next cell.
          unsigned char& mark = marks[entry[1] - 1];
          if (mark == 0) continue;
          mark = 0;
          const int32_t* it = wordp(entry[0]);
          // Entries come nearest first: once one lies wholly behind the current face's low depth,
          // the rest of the cell does too.
          if (getf(it, fBox + 5) < cz0) break;
          // Sharing a cell does not mean overlapping, hence the box test. Boxes that just touch
          // stay candidates.
          if (cx1 < getf(it, fBox) || cx0 > getf(it, fBox + 1) || cy1 < getf(it, fBox + 2) ||
              cy0 > getf(it, fBox + 3))
            continue;
          const int32_t cls = lo16(it[fClass - 1]);
          if (layer == 1) {
            if (cls == 1 || cls == 2) {
              list_a[++list_a[0]] = entry[0];
              if (*projection) list_b[++list_b[0]] = entry[0];
            } else if (cls == 3 && *projection) {
              list_b[++list_b[0]] = entry[0];
            }
          } else if (cls == 2 || cls == 3) {
            list_b[++list_b[0]] = entry[0];
          }
        }
      }
  }
  return 0;
}
