// What the cuts of the visibility step share: the line of a view segment
// and the polygon walk of a hiding face.
#pragma once

#include <vector>

#include "hl_filling.h"

namespace kov::hl {

struct SegLine {
  double a = 0, b = 0, c = 0, x1 = 0, y1 = 0, len = 0, ptol = 0, dtol1 = 0, dtol2 = 0;
  float box[6] = {};  // x, y ranges and the smallest and largest z
};
// False for a segment shorter than 1e-12 in the view.
bool make_line(const double* p1, const double* p2, SegLine* s);
// Closed x, y overlap and the box's zmax not below the segment's zmin.
bool meets(const float* box, const float* seg);
// Hidden intervals of [t1, t2] inside the polygon of the face at unit
// `face_unit` of the block, by the convex walk or the general one (with the
// hole boxes of the hiding face). A refused table sets the status.
std::vector<double> polygon_cut(const SegLine& s, double t1, double t2, const double* points, const double* block,
                                int32_t face_unit, const int32_t* hiding, bool convex, int32_t* status);
std::vector<std::vector<int32_t>> face_loops(const kov::pb::Block& b, int32_t face_unit);
// Merges the intervals `add` (n ends) into the list; true when the list
// then covers the whole segment.
bool merge_into(std::vector<double>* list, const double* add, int32_t n);
// A candidate face (its view box and largest depth) or edge that may cover
// the segment.
bool face_may_cover(const int32_t* f, const SegLine& s);
bool edge_may_cover(const int32_t* edge, const SegLine& s);
// (0, hidden..., 1).
void frame(const std::vector<double>& hidden, std::vector<double>* pieces);
bool store_pieces(const std::vector<double>& p, int32_t* d);

}  // namespace kov::hl
