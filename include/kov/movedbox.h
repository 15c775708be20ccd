// The axis-aligned box of a box moved point by point (a placement, the
// inverse of an axis system): the lowest and the highest coordinates of its
// eight moved corners. Moving the two given corners alone is not enough:
// a turn takes them off the moved box's extremes.
#pragma once

namespace kov {

// `move(p, q)` writes the moved point of p (three reals) into q. The
// outputs may be the inputs.
template <class Move>
void moved_box(const double* lo, const double* hi, Move move, double* out_lo, double* out_hi) {
  const double a[3] = {lo[0], lo[1], lo[2]}, b[3] = {hi[0], hi[1], hi[2]};
  for (int corner = 0; corner < 8; ++corner) {
    const double p[3] = {(corner & 1) ? b[0] : a[0], (corner & 2) ? b[1] : a[1], (corner & 4) ? b[2] : a[2]};
    double q[3];
    move(p, q);
    for (int k = 0; k < 3; ++k) {
      if (corner == 0 || q[k] < out_lo[k]) out_lo[k] = q[k];
      if (corner == 0 || q[k] > out_hi[k]) out_hi[k] = q[k];
    }
  }
}

}  // namespace kov
