// Index of an edge item's bars and hiding faces by their view boxes, so
// that the cuts of a segment run only over the bars and faces whose boxes
// its box meets. The index lives for one visibility run: it is made on the
// first cut that meets an edge and dropped when the run ends.
#pragma once

#include <cstdint>
#include <vector>

#include "kov/polyblock.h"

namespace kov::hl {

// A grid of cells over the boxes of a set of items (numbered from 0 in the
// order given); each cell lists the items whose box touches it.
class BoxGrid {
 public:
  // boxes: x min, x max, y min, y max per item; an item with no box (a
  // NaN) is never answered. False when the boxes give no finite frame.
  bool build(const std::vector<double>& boxes);
  // The items whose boxes may meet [x0, x1] x [y0, y1], ascending, each
  // once (a superset of those that meet it). False when the query is not
  // finite: the caller then runs over every item.
  bool query(double x0, double x1, double y0, double y1, std::vector<int32_t>* out) const;

 private:
  int32_t cell_x(double x) const;
  int32_t cell_y(double y) const;
  double x0_ = 0, y0_ = 0, sx_ = 1, sy_ = 1;
  int32_t nx_ = 1, ny_ = 1;
  std::vector<int32_t> start_, items_;    // cell k lists items_[start_[k] .. start_[k + 1])
  mutable std::vector<uint32_t> seen_;    // stamp per item for the de-duplication of one query
  mutable uint32_t stamp_ = 0;
};

// The view box of a bar (its ends q1 and q2, view points) and the bar's
// number in its block; a bar item that names no bar of the block has no
// ends (q1 null: BarBox() is all zero).
struct BarBox {
  double xmin, xmax, ymin, ymax;
  const double* q1;
  const double* q2;
  int32_t bar;
  BarBox() = default;
  BarBox(const double* a, const double* b, int32_t number = 0) : q1(a), q2(b), bar(number) {
    const bool x_order = a[0] <= b[0], y_order = a[1] <= b[1];
    xmin = x_order ? a[0] : b[0];
    xmax = x_order ? b[0] : a[0];
    ymin = y_order ? a[1] : b[1];
    ymax = y_order ? b[1] : a[1];
  }
};

// The visibility run: while it is open the cuts use the index.
void box_index_open();
void box_index_close();

// The grid of the bars of the edge item at word `edge_word` (bar k is item
// k of the edge, its ends the view points of `points` numbered by the
// block's bars), or null when no run is open or the edge has few bars.
const BoxGrid* bar_grid(int32_t edge_word, const double* points, const kov::pb::Block& block);
// The boxes of the bars of the edge item at word `edge_word`, bar k of the
// edge at place k, made once a run; or null when no run is open.
const std::vector<BarBox>* bar_boxes(int32_t edge_word, const double* points, const kov::pb::Block& block);
// The grid of the hiding faces of the edge (hiding face k of the edge is
// item k), or null likewise.
const BoxGrid* hiding_grid(int32_t edge_word);

}  // namespace kov::hl
