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

// The visibility run: while it is open the cuts use the index.
void box_index_open();
void box_index_close();

// The grid of the bars of the edge item at word `edge_word` (bar k is item
// k of the edge, its ends the view points of `points` numbered by the
// block's bars), or null when no run is open or the edge has few bars.
const BoxGrid* bar_grid(int32_t edge_word, const double* points, const kov::pb::Block& block);
// The grid of the hiding faces of the edge (hiding face k of the edge is
// item k), or null likewise.
const BoxGrid* hiding_grid(int32_t edge_word);

}  // namespace kov::hl
