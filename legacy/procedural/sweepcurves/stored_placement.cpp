// Section placement in stored frames: the plane section, given once as
// arcs in two plane coordinates, placed in each station's stored frame
// (origin and two axes) and written as Bezier control points.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "frame_tables.h"
#include "kov/kovcurves.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kovlxmaths.h"
#include "kovsweepcurves.h"

namespace fr = kov::frames;
namespace cv = kov::curves;

namespace {
constexpr int32_t kMaxCoefficients = 16;  // reals 1-48 of the scratch, Bezier points from 49
constexpr int32_t kBezier = 48;
}  // namespace

int32_t repcr0(void*, void*, double* data, int32_t* first, int32_t* count, int32_t* curves, int32_t*,
               int32_t* status) {
  *status = 0;
  const int32_t n = *count, arcs = *curves, three = 3;
  for (int32_t i = fr::first_slot(first); i <= n; ++i) {
    const int32_t j = *first + i - 1;
    double O[3], A[3], B[3];
    for (int d = 0; d < 3; ++d) {
      O[d] = fr::frame_real(j, 9, 1 + d);
      A[d] = fr::frame_real(j, 9, 4 + d);
      B[d] = fr::frame_real(j, 9, 7 + d);
    }
    int32_t word = 3, component = 1;  // the first descriptor; the slot's next component
    for (int32_t e = 0; e < arcs; ++e) {
      const cv::HeaderWord h = cv::header(data, word);
      const int32_t k = std::min<int32_t>(h.f2, kMaxCoefficients);
      std::memset(utili3, 0, 768);
      const double* u = data + word;  // word + 1, 1-based
      const double* v = u + h.f2;
      for (int32_t q = 0; q < k; ++q)
        for (int d = 0; d < 3; ++d) utili3[3 * q + d] = A[d] * u[q] + B[d] * v[q] + (q == 0 ? O[d] : 0.0);
      if (k >= 1) nomgor(utili3 + kBezier, utili3, &k, &three);
      for (int32_t r = 0; r < 3 * std::max(k, 0); ++r) fr::set_output(i, component + r, n, utili3[kBezier + r]);
      component += 3 * std::max(k, 0);
      if (h.f1 < 1) break;  // no step: the next arc cannot be found
      word += h.f1;
    }
  }
  return 0;
}
