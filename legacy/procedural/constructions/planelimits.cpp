// Working limits of plane elements, canonical parameters of points on
// circles and conics, and tangents of plane polynomial curves.
#include <cmath>
#include <cstring>

#include "kov/kovcurves.h"
#include "kov/sharedwords.h"
#include "kovconstructions.h"
#include "kovmaths_core.h"
#include "kovmaths_curves.h"
#include "planeelements.h"

namespace cv = kov::curves;
namespace pe = kov::plane;

namespace {

double acosh_of(double z) { return std::log(z + std::sqrt(z * z - 1.0)); }
double asinh_of(double z) { return std::log(z + std::sqrt(z * z + 1.0)); }

// The hyperbola's parameter interval extended at each end by a length
// measured along one of its axes, whichever needs the smaller change.
void extend_hyperbola(double* rec) {
  const double e = rec[pe::kConicE], a = rec[pe::kConicA];
  const double L = kov::shw::tolerance(3) / 20.0;
  const double D = L / a, G = D / std::sqrt(e * e - 1.0);
  const double u1 = rec[pe::kConicStart], u2 = rec[pe::kConicEnd];
  double s1;
  // Going outwards from a start at or before the vertex raises cosh, so the root is negative. A
  // positive start moves back towards the vertex and cosh falls. If it would drop below 1, the
  // excess is reflected onto the negative side: cosh 1.01 less D 0.03 is 0.98, which becomes
  // -acosh(1.02), about -0.2.
  if (u1 <= 0.0) s1 = -acosh_of(std::cosh(u1) + D);
  else if (std::cosh(u1) - D >= 1.0) s1 = acosh_of(std::cosh(u1) - D);
  else s1 = -acosh_of(2.0 - (std::cosh(u1) - D));
  const double s2 = asinh_of(std::sinh(u1) - G);
  double e1;
  if (u2 >= 0.0) e1 = acosh_of(std::cosh(u2) + D);
  else if (std::cosh(u2) - D >= 1.0) e1 = -acosh_of(std::cosh(u2) - D);
  else e1 = acosh_of(2.0 - (std::cosh(u2) - D));
  const double e2 = asinh_of(std::sinh(u2) + G);
  // The candidate nearer the old limit wins at both ends. At the vertex cosh is flat: with D and G
  // both 0.0002 and u1 at 0, s1 is about -0.02 but s2 is -0.0002, so s2 is kept.
  rec[pe::kConicStart] = std::fmax(s1, s2);
  rec[pe::kConicEnd] = std::fmin(e1, e2);
}

}  // namespace

int32_t lm2inf(const double* element, const double* range, const int32_t* kind, double* working,
               const int32_t* limited) {
  switch (*kind) {
    case pe::kCircle:
      std::memmove(working, element, 5 * sizeof(double));
      if (*limited == 0) working[pe::kCircleStart] = 0.0, working[pe::kCircleEnd] = pe::kTwoPi;
      return 0;
    case pe::kCurve: {
      // The caller's range is read only when limited is 1; otherwise one is built from the curve's
      // own field.
      if (*limited == 1) {
        std::memmove(working, range, sizeof(cv::ArcRange));
        return 0;
      }
      const cv::ArcRange whole{1, cv::field(element, 1, 1), 0, 0.0, 1.0};
      kov::store(working, 0, whole);
      return 0;
    }
    // A point or a line is copied as long as its own record (2 or 5
    // reals), not read as seven.
    case pe::kPoint:
      std::memmove(working, element, 2 * sizeof(double));
      return 0;
    case pe::kLine:
      std::memmove(working, element, 5 * sizeof(double));
      return 0;
    default:
      break;
  }
  // Conics, and kinds not named above, are copied as seven reals. The limits are then changed in
  // the copy, so the element itself stays as it was unless the caller passes one buffer for both.
  std::memmove(working, element, 7 * sizeof(double));
  if (*limited == 1) return 0;
  if (*kind == pe::kEllipse) {
    working[pe::kConicStart] = 0.0;
    working[pe::kConicEnd] = pe::kTwoPi;
  } else if (*kind == pe::kParabola) {
    // The half-width shrinks as the parabola's size grows: tolerance(14) of 0.1 and a size of 50
    // give sqrt(10000 / 100), so the limits are -10 and 10.
    const double w = std::sqrt((1000.0 / kov::shw::tolerance(14)) / (2.0 * working[pe::kConicA]));
    working[pe::kConicStart] = -w;
    working[pe::kConicEnd] = w;
  } else if (*kind == pe::kHyperbola) {
    // An unlimited hyperbola keeps its stored interval, slightly widened, so that interval must
    // already be set.
    extend_hyperbola(working);
  }
  return 0;
}

// The return value is 0 even on refusal; callers must test status, because parameter is then left
// unwritten.
int32_t lm2can(const int32_t* kind, const double* element, const double* point, double* parameter,
               int32_t* status) {
  *status = 0;
  const double t4 = kov::shw::tolerance(4);
  const int32_t k = *kind;
  if (k == pe::kCircle) {
    const double dx = point[0] - element[0], dy = point[1] - element[1];
    // The tolerance is compared with a squared distance. A point this near the centre has no
    // usable direction.
    if (dx * dx + dy * dy < t4) return *status = 1, 0;
    double p = std::atan2(dy, dx);
    // Snapping comes before the wrap, so -1e-7 becomes 0 and not almost a full turn.
    if (std::fabs(p) < 5e-7) p = 0.0;
    if (p < 0.0) p += pe::kTwoPi;
    *parameter = p;
    return 0;
  }
  if (k != pe::kEllipse && k != pe::kParabola && k != pe::kHyperbola) return *status = 1, 0;
  const double dx = point[0] - element[pe::kConicX0], dy = point[1] - element[pe::kConicY0];
  const double phi = element[pe::kConicPhi], a = element[pe::kConicA], e = element[pe::kConicE];
  const double u = std::cos(phi) * dx + std::sin(phi) * dy, v = -std::sin(phi) * dx + std::cos(phi) * dy;
  if (k == pe::kEllipse) {
    if (dx * dx + dy * dy < t4) return *status = 1, 0;
    double w = u / a;
    // Beyond the end of the axis u / a is no cosine, so the point's direction is used: a = 10, u =
    // 12, v = 5 gives 12/13.
    if (std::fabs(w) >= 1.0) w = u / std::sqrt(u * u + v * v);
    const double s = v < 0.0 ? -1.0 : 1.0;
    double p = std::atan2(s * std::sqrt(std::fmax(0.0, 1.0 - w * w)), w);
    if (p < 0.0) p = (u - a) * (u - a) + v * v < t4 ? 0.0 : p + pe::kTwoPi;
    *parameter = p;
  } else if (k == pe::kParabola) {
    *parameter = v / a;
  } else {
    *parameter = std::asinh(v / (a * std::sqrt(e * e - 1.0)));
  }
  return 0;
}

namespace {

void tangent(const double* curve, const int32_t* arc, const double* t, double* out, bool unit) {
  int32_t adr = 0;
  adrarc(curve, arc, &adr);
  // adrarc answers a position counted from 1. After one header word come nc coefficients for x,
  // then nc for y; with nc = 4, y starts at a[5].
  const double* a = curve + (adr - 1);
  const int32_t nc = cv::field(a, 1, 2);
  double v[2] = {deriv(a + 1, &nc, t), deriv(a + 1 + nc, &nc, t)};
  if (unit) {
    const int32_t two = 2;
    devor(v, &two);
  }
  out[0] = v[0];
  out[1] = v[1];
}

}  // namespace

int32_t tancv2(const double* curve, const int32_t* arc, const double* t, double* out) {
  tangent(curve, arc, t, out, true);
  return 0;
}

int32_t tancvn(const double* curve, const int32_t* arc, const double* t, double* out) {
  tangent(curve, arc, t, out, false);
  return 0;
}
