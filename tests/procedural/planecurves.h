// Plane curve records for the tests of the plane intersections: arcs of
// power coefficients in x and y, with their header and box words.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "kov/kovcurves.h"

namespace kov::test {

struct PlaneArc {
  std::vector<double> x, y;  // power coefficients, the same count
  int16_t samples = 20;
};

// A type-11 curve record made of the arcs.
inline std::vector<double> plane_curve(const std::vector<PlaneArc>& arcs) {
  namespace cv = kov::curves;
  std::vector<double> rec(1, 0.0);
  for (const PlaneArc& a : arcs) {
    const int nc = static_cast<int>(a.x.size());
    const std::size_t at = rec.size();
    rec.resize(at + static_cast<std::size_t>(cv::arc_length_words(2, nc)), 0.0);
    cv::set_header(&rec[at], 1, {static_cast<int16_t>(cv::arc_length_words(2, nc)), static_cast<int16_t>(nc),
                                 a.samples, 0});
    std::copy(a.x.begin(), a.x.end(), rec.begin() + static_cast<std::ptrdiff_t>(at + 1));
    std::copy(a.y.begin(), a.y.end(), rec.begin() + static_cast<std::ptrdiff_t>(at + 1 + nc));
    for (int c = 0; c < 2; ++c) {
      const std::vector<double>& k = c == 0 ? a.x : a.y;
      float lo = 1e30f, hi = -1e30f;
      for (int s = 0; s <= 200; ++s) {
        double t = s / 200.0, v = 0.0;
        for (int i = nc - 1; i >= 0; --i) v = v * t + k[static_cast<std::size_t>(i)];
        lo = std::min(lo, static_cast<float>(v));
        hi = std::max(hi, static_cast<float>(v));
      }
      cv::set_box(&rec[at], 2 * nc + 2 + c, {lo, hi});
    }
  }
  cv::set_header(rec.data(), 1, {static_cast<int16_t>(arcs.size()), cv::kPlaneCurve, 0, 0});
  return rec;
}

// An arc range record (3 words).
inline std::vector<double> arc_range(int16_t first, int16_t last, double t0, double t1) {
  std::vector<double> r(3, 0.0);
  kov::store(r.data(), 0, kov::curves::ArcRange{first, last, 0, t0, t1});
  return r;
}

// The straight arc from (x0, y0) to (x1, y1).
inline PlaneArc segment(double x0, double y0, double x1, double y1, int16_t samples = 20) {
  return PlaneArc{{x0, x1 - x0}, {y0, y1 - y0}, samples};
}

}  // namespace kov::test
