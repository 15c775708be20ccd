// The working frame of a guide given as a point element: the working
// transformation's rows chosen by the view, with the view's coordinate
// offset along its own axis.

#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovlxgutil_frames.h"
#include "kovlxmaths.h"
#include "kovsweepcurves.h"

namespace {

}  // namespace

int32_t tripas(double* m) {
  double t[12], scale = 1.0;
  lectdc(t, &scale);
  const unsigned char* area = kov::shw::model_bytes();
  const int32_t view = kov::load<int32_t>(area, kov::shw::kModelViewCodeByte);
  // The rows of T that make M's linear part; a negative row is negated.
  static const int rows[3][3] = {{2, 3, 1}, {1, 3, -2}, {1, 2, 3}};
  const int v = view >= 1 && view <= 3 ? view : 3;
  for (int r = 0; r < 3; ++r) {
    const int from = rows[v - 1][r], row = (from < 0 ? -from : from) - 1;
    const double sign = from < 0 ? -1.0 : 1.0;
    for (int col = 0; col < 3; ++col) m[r + 3 * col] = sign * t[row + 3 * col];
  }
  double p[3] = {0.0, 0.0, 0.0};
  p[v - 1] = kov::load<double>(area, kov::shw::kModelViewOffsetByte);
  fmat6(&p[0], &p[1], &p[2], t, &m[9], &m[10], &m[11]);
  return 0;
}
