// The contour point record of the face draft's contours (32 bytes): the
// edge (link element) and its support's entity, the patch of the support
// that holds the point, the face-curve arc at which it lies and its kind,
// and its position on the contour curve (arc number plus local parameter).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kov::ctr {

struct ContourPoint {
  int32_t link, support;
  int32_t row, column;
  int32_t arc, kind;
  double position;
};
static_assert(sizeof(ContourPoint) == 32);
static_assert(offsetof(ContourPoint, row) == 8);
static_assert(offsetof(ContourPoint, arc) == 16);
static_assert(offsetof(ContourPoint, position) == 24);

// Record i (1-based) of a table of them.
inline ContourPoint point_at(const double* records, int32_t i) {
  ContourPoint p;
  std::memcpy(&p, records + 4 * static_cast<std::size_t>(i - 1), sizeof p);
  return p;
}
inline void set_point(double* records, int32_t i, const ContourPoint& p) {
  std::memcpy(records + 4 * static_cast<std::size_t>(i - 1), &p, sizeof p);
}

// A contour position read as (arc, fraction): the arc is its whole part.
inline void split_position(double t, int32_t* arc, double* fraction) {
  *arc = static_cast<int32_t>(t);
  *fraction = t - *arc;
}

}  // namespace kov::ctr
