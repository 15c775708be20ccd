// The two end curves of a segment band, from the stations of the march.
#include <cstddef>
#include <cstdint>

#include "kovsweepbands.h"

int32_t stus(const void*, double* a, double* b, const double* d, const double* l, const int32_t* capacity,
             const int32_t* n, const int32_t* mode, double* x, double* y) {
  const std::ptrdiff_t cap = *capacity;
  const int32_t count = *n, m = *mode;
  if (count <= 0 || m < 1 || m > 6) return 0;
  auto at = [cap](double* list, int32_t k, int i) -> double& { return list[i * cap + k]; };
  if (m == 1) {
    // Only the pair {X, Y} must hold A and B.
    if ((x == a && y == b) || (x == b && y == a)) return 0;
    double* from[2] = {a, b};
    double* to[2] = {x, y};
    if (x == a || x == b) {
      to[0] = y;
      from[0] = (x == a) ? b : a;
      to[1] = nullptr;
    } else if (y == a || y == b) {
      to[0] = x;
      from[0] = (y == a) ? b : a;
      to[1] = nullptr;
    }
    for (int j = 0; j < 2; ++j) {
      if (to[j] == nullptr) continue;
      for (int i = 0; i < 3; ++i)
        for (int32_t k = 0; k < count; ++k) at(to[j], k, i) = at(from[j], k, i);
    }
    return 0;
  }
  double* base = (m == 4 || m == 5) ? b : a;
  const double sign = (m == 3 || m == 5) ? -1.0 : 1.0;
  for (int32_t k = 0; k < count; ++k) {
    // Each station's inputs are read before its outputs are written.
    const double law = l[k];
    double p[3], dir[3];
    for (int i = 0; i < 3; ++i) {
      p[i] = at(base, k, i);
      dir[i] = d[i * cap + k];
    }
    for (int i = 0; i < 3; ++i) {
      if (m == 6) {
        at(x, k, i) = p[i] - law * dir[i];
        at(y, k, i) = p[i] + law * dir[i];
      } else {
        at(x, k, i) = p[i];
        at(y, k, i) = p[i] + sign * law * dir[i];
      }
    }
  }
  return 0;
}
