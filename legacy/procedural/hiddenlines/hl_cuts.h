// What the cuts of the visibility step share: the line of a view segment
// and the polygon walk of a hiding face.
#pragma once

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "hl_boxindex.h"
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
// hole boxes of the hiding face) into `out`. A refused table sets the status.
void polygon_cut(const SegLine& s, double t1, double t2, const double* points, const double* block, int32_t face_unit,
                 const int32_t* hiding, bool convex, int32_t* status, std::vector<double>* out);
// The vertex loops of a face, one after another in one table: loop l is
// the `size(l)` vertex numbers from `at(l)`; a loop whose bars do not chain
// is there with no vertex. Filled again for every face without giving its
// memory back, so that a cut asks the heap for nothing once it has grown.
struct FaceLoops {
  std::vector<int32_t> vertices, starts;  // starts: count() + 1 places
  std::size_t count() const { return starts.empty() ? 0 : starts.size() - 1; }
  const int32_t* at(std::size_t l) const { return vertices.data() + starts[l]; }
  int32_t size(std::size_t l) const { return starts[l + 1] - starts[l]; }
};
// The loops of the face at unit `face_unit` of the block, at most `most`
// of them (the first, the outer one, for a convex face).
void face_loops(const kov::pb::Block& b, int32_t face_unit, FaceLoops* out, int32_t most = INT32_MAX);
// Merges the intervals `add` (n ends) into the list; true when the list
// then covers the whole segment.
bool merge_into(std::vector<double>* list, const double* add, int32_t n);
// A candidate face (its view box and largest depth) or edge that may cover
// the segment.
bool face_may_cover(const int32_t* f, const SegLine& s);
bool edge_may_cover(const int32_t* edge, const SegLine& s);
// Whether the view box of the bar q1 q2, widened by `tol`, meets the
// segment's box in x and y.
template <typename Real>
inline bool bar_box_meets(const BarBox& b, const Real* seg_box, double tol) {
  return !(b.xmax + tol < seg_box[0] || b.xmin - tol > seg_box[1] || b.ymax + tol < seg_box[2] ||
           b.ymin - tol > seg_box[3]);
}
inline bool bar_box_meets(const double* q1, const double* q2, const float* seg_box, double tol) {
  return bar_box_meets(BarBox(q1, q2), seg_box, tol);
}
// Signed distances (parameter units) of the bar's ends q1, q2 to the
// segment's line (a, b, c).
inline double line_distance(const double* line, const double* q) { return line[0] * q[0] + line[1] * q[1] + line[2]; }
// Whether neither end of the bar q1 q2 lies farther than `tol` from the
// segment's line: only such a bar can run along it.
inline bool bar_on_line(const double* q1, const double* q2, const double* line, double tol) {
  return !(std::fabs(line_distance(line, q1)) > tol || std::fabs(line_distance(line, q2)) > tol);
}
// (0, hidden..., 1).
void frame(const std::vector<double>& hidden, std::vector<double>* pieces);
// The piece list p (n entries) into the piece table; false when the table
// is refused.
bool store_pieces(const double* p, std::size_t n, int32_t* d);
inline bool store_pieces(const std::vector<double>& p, int32_t* d) { return store_pieces(p.data(), p.size(), d); }
// A fixed list ({0, 1}, {0, 0, 1, 1}) without a trip to the heap.
inline bool store_pieces(std::initializer_list<double> p, int32_t* d) { return store_pieces(p.begin(), p.size(), d); }

}  // namespace kov::hl
