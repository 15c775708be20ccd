// The points of a rule's line on the loaded patch taken many at a time:
// the iso-curves of the loaded patch from its net laid out by coefficient,
// and the points of a curve with their partials, component by component.
#pragma once

#include <cstdint>

#include "kov/legacy.h"

namespace kov::curves {
// The most parameters curve_pairs_rows takes.
inline constexpr int32_t kRulePoints = 16;
// curve_pairs_at with each component in a row: component j of point k at
// [j][k], the rows filled to a multiple of four points (the last repeated).
KOV_EXPORT void curve_pairs_rows(const double* curve, const double* across, int32_t n, const double* t,
                                 int32_t count, double (*value)[kRulePoints], double (*slope)[kRulePoints],
                                 double (*across_value)[kRulePoints]);
// iso_curve_pair of the loaded patch, bit for bit, from a copy of its net
// laid out by coefficient the first time a direction is asked for. Holds
// while the loaded patch and the curves' places are not changed otherwise:
// reset() when they are.
class KOV_EXPORT IsoNet {
 public:
  static constexpr int32_t kRow = 64;  // 21 lines of 3 coordinates, filled to a multiple of 4
  void reset();
  void pair(bool at_u, double t, double* curve, double* across);

 private:
  bool held_[2] = {false, false};
  double rows_[2][21 * kRow];
  // Row i of rows_ times i: the coefficients of the lines' derivatives
  // along their own parameter, each product made once for the patch.
  long double slopes_[2][21 * kRow];
  // Where the reals past the lines were last set to nothing, and for which
  // direction.
  bool cleared_[2] = {false, false};
  const double* cleared_curve_ = nullptr;
  const double* cleared_across_ = nullptr;
};
}  // namespace kov::curves
