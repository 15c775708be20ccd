// Placement of a plane conic in space: the transformation matrix that
// carries its canonical coordinates onto the plane (u, v, O) of its arc.
#include "numeric_internal.h"

namespace {
double s_frame[12], s_plane[12];  // frame matrix and in-plane matrix
}  // namespace

int32_t wsmtkb(const double* arc, double* matrix) {
  const int32_t three = 3;
  const double *u = arc, *v = arc + 3, *o = arc + 6;
  const double x0 = arc[11], y0 = arc[12], theta = arc[13];
  double w[3];
  parvis(u, v, w, &three);
  for (int i = 0; i < 3; ++i) {
    s_frame[i] = u[i];
    s_frame[3 + i] = v[i];
    s_frame[6 + i] = w[i];
    s_frame[9 + i] = o[i];
  }
  const double c = std::cos(theta), s = std::sin(theta);
  const double g[12] = {c, s, 0, -s, c, 0, 0, 0, 1, x0, y0, 0};
  std::memcpy(s_plane, g, sizeof g);
  fmat4(s_plane, s_frame, matrix);
  return 0;
}
