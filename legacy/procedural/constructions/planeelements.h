// Kinds and record layouts of the plane elements that the plane
// intersections read: 0-based places of the reals in each record.
#pragma once

#include <cstdint>

namespace kov::plane {

constexpr double kTwoPi = 6.283185307179586;

// Plane element kinds (also the interface codes of plane entities).
constexpr int32_t kPoint = 80, kLine = 81, kCircle = 82, kEllipse = 86, kParabola = 87, kHyperbola = 88,
                  kCurve = 89, kNothing = 102;
inline bool is_conic(int32_t k) { return k == kEllipse || k == kParabola || k == kHyperbola; }

// Line: unit normal (a, b), c = a x + b y on the line, positions t1, t2 of
// the ends along (b, -a).
constexpr int kLineA = 0, kLineB = 1, kLineC = 2, kLineT1 = 3, kLineT2 = 4;
// Circle: centre, radius, start and end angle.
constexpr int kCircleX = 0, kCircleY = 1, kCircleR = 2, kCircleStart = 3, kCircleEnd = 4;
// Conic: eccentricity, centre (the parabola's vertex), semi-axis (the
// parabola's parameter), axis angle, start and end parameter.
constexpr int kConicE = 0, kConicX0 = 1, kConicY0 = 2, kConicA = 3, kConicPhi = 4, kConicStart = 5, kConicEnd = 6;

// The point of a line at position t, and the position of a point.
inline void line_point(const double* l, double t, double* p) {
  p[0] = l[kLineA] * l[kLineC] + l[kLineB] * t;
  p[1] = l[kLineB] * l[kLineC] - l[kLineA] * t;
}
inline double line_position(const double* l, double x, double y) { return l[kLineB] * x - l[kLineA] * y; }

}  // namespace kov::plane
