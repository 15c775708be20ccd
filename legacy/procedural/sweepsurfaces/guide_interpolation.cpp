// Interpolation across compatible guide curves: for every arc position and
// every power of the arc parameter, the coefficient vectors of all guides
// are taken as points (with extra points between guides where asked, and a
// tangent at the guides that carry one) and a curve is passed through
// them; the curves go into one table, one record per coefficient.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "kov/kovcurves.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"
#include "kovsweepcurves.h"
#include "kovsweepsurfaces.h"

namespace cv = kov::curves;

namespace {

const int32_t kThree = 3;

// A work table in `dynar` given back when it goes unless kept.
struct Table {
  int32_t index = 0, handle = 0;
  bool take(int32_t type, int32_t count) {
    count = std::max(count, 1);
    if (altes(dynar, &type, &count, &index, &handle) != 0) {
      handle = 0;
      return false;
    }
    return true;
  }
  double* reals() const { return kov::legacy_elem(reinterpret_cast<double*>(dynar), index); }
  int8_t* bytes() const { return kov::legacy_elem(reinterpret_cast<int8_t*>(dynar), index); }
  ~Table() {
    if (handle != 0) detes(&handle);
  }
};

}  // namespace

int32_t splsur(const double* guides, const int32_t* len, const int32_t* ncrv, const int32_t* mode,
               const int32_t* flags, const double* vec, const int32_t* kind, const double* laws, const int32_t* nlaw,
               int32_t* index, int32_t* handle, int32_t* size, int32_t* status) {
  const int32_t n = *ncrv, L = *len;
  int32_t inserted = 0;
  for (int32_t i = 0; i + 1 < n; ++i) inserted += flags[i] != 0;
  const int32_t M = n + inserted;
  *size = 22 * M - 21;
  // 1. The records in the Bernstein basis, or as they are.
  Table scratch;
  const double* g = guides;
  const double* lw = laws;
  if (*mode != 2) {
    if (!scratch.take(3, (n + *nlaw) * L)) return *status = 36, 0;
    double* s = scratch.reals();
    for (int32_t i = 0; i < n; ++i) copobe(guides + static_cast<std::ptrdiff_t>(i) * L, s + static_cast<std::ptrdiff_t>(i) * L);
    for (int32_t i = 0; i < *nlaw; ++i)
      copobe(laws + static_cast<std::ptrdiff_t>(i) * L, s + static_cast<std::ptrdiff_t>(n + i) * L);
    g = s;
    lw = s + static_cast<std::ptrdiff_t>(n) * L;
  }
  // 2. The tables; whatever was taken is given back when one is refused.
  const int32_t na = cv::field(g, 1, 1);
  int32_t total = 0;
  for (int32_t a = 1, w = cv::kCurveFirstArc; a <= na; ++a) {
    total += cv::field(g, w, 2);
    w += std::max<int32_t>(cv::field(g, w, 1), 1);
  }
  Table output, points, tangents, fbytes, work;
  // The interpolation needs 27 M + 205 reals of work; the table holds at
  // least that many.
  const int32_t work_size = std::max(18 * M + 1205, 27 * M + 205);
  if (!output.take(3, *size * total) || !points.take(3, 3 * M) || !tangents.take(3, 3 * M) ||
      !fbytes.take(0, 3 * M) || !work.take(3, work_size))
    return *status = 36, 0;
  double* out = output.reals();
  double* p = points.reals();
  double* t = tangents.reals();
  int8_t* f = fbytes.bytes();
  std::fill(out, out + static_cast<std::ptrdiff_t>(*size) * total, 0.0);
  // 3, 4. One curve per arc and power.
  int32_t record = 0;
  for (int32_t a = 1, w = cv::kCurveFirstArc; a <= na; ++a) {
    const cv::HeaderWord h = cv::header(g, w);
    const int32_t nc = h.f2;
    for (int32_t c = 1; c <= nc; ++c) {
      std::fill(p, p + 3 * M, 0.0);
      std::fill(t, t + 3 * M, 0.0);
      int32_t row = 0, law = 0;
      for (int32_t i = 0; i < n; ++i) {
        const double* gi = g + static_cast<std::ptrdiff_t>(i) * L;
        for (int q = 0; q < 3; ++q) p[row + q * M] = gi[w + q * nc + (c - 1)];
        f[3 * row] = -1;
        f[3 * row + 1] = 0;
        f[3 * row + 2] = 0;
        if (kind[i] != 0 && kind[i] != 2) {
          double d[3];
          if (kind[i] == 1) {
            std::memcpy(d, vec + 3 * i, sizeof d);
          } else {
            const double* li = lw + static_cast<std::ptrdiff_t>(law) * L;
            for (int q = 0; q < 3; ++q) d[q] = li[w + q * nc + (c - 1)];
          }
          devor(d, &kThree);
          for (int q = 0; q < 3; ++q) t[row + q * M] = d[q];
          f[3 * row + 1] = -1;
        }
        if (kind[i] != 0 && kind[i] != 1) ++law;
        ++row;
        if (i + 1 < n && flags[i] != 0) {
          const double* gn = g + static_cast<std::ptrdiff_t>(i + 1) * L;
          const double wz = flags[i] / 10.0;
          for (int q = 0; q < 2; ++q) p[row + q * M] = 0.5 * (gi[w + q * nc + (c - 1)] + gn[w + q * nc + (c - 1)]);
          p[row + 2 * M] = wz * gi[w + 2 * nc + (c - 1)] + (1.0 - wz) * gn[w + 2 * nc + (c - 1)];
          f[3 * row] = -1;
          f[3 * row + 1] = 0;
          f[3 * row + 2] = 0;
          ++row;
        }
      }
      double* r = out + static_cast<std::ptrdiff_t>(record) * *size;
      if (M == 2 && kind[0] == 0 && kind[1] == 0) {
        // Two free points: one straight arc.
        std::fill(r, r + 23, 0.0);
        cv::set_header(r, 1, {1, cv::kSpaceCurve, 0, 0});
        cv::set_header(r, 2, {22, 6, h.f3, h.f4});
        for (int q = 0; q < 3; ++q) {
          r[2 + q * 6] = p[q * M];
          r[3 + q * 6] = p[1 + q * M] - p[q * M];
        }
      } else {
        const int32_t d = 3, one = 1;
        int32_t m = one;
        latini(&d, &M, &M, p, f, t, t, t, &m, r, utili1, work.reals());
      }
      ++record;
    }
    w += std::max<int32_t>(h.f1, 1);
  }
  *index = output.index;
  *handle = output.handle;
  output.handle = 0;  // the caller's from here
  return 0;
}
