// Checks of edges and curves for the validation of volumes: the gap between
// two curves that should run together, the soundness of a face curve on
// its support, and the defects of a piecewise polynomial curve.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "geo_internal.h"
#include "kov/sharedwords.h"
#include "kovgeometry.h"

using namespace kov::geo;

namespace {

using P3 = std::array<double, 3>;

constexpr int kChordsPerArc = 32;

double length_tolerance() {
  const double t = kov::shw::tolerance(1);
  return t > 0.0 ? t : 1e-7;
}

double distance(const P3& a, const P3& b) { return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]); }

// Distance from p to the segment a-b.
double to_segment(const P3& p, const P3& a, const P3& b) {
  const P3 d = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  const double dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
  double s = 0.0;
  if (dd > 0.0) s = std::clamp(((p[0] - a[0]) * d[0] + (p[1] - a[1]) * d[1] + (p[2] - a[2]) * d[2]) / dd, 0.0, 1.0);
  return distance(p, {a[0] + s * d[0], a[1] + s * d[1], a[2] + s * d[2]});
}

// The farthest that a point of `from` (each chord cut in eight) lies from
// the polyline `to`.
double farthest(const std::vector<P3>& from, const std::vector<P3>& to) {
  double worst = 0.0;
  auto measure = [&](const P3& p) {
    double best = to.size() == 1 ? distance(p, to[0]) : INFINITY;
    for (std::size_t k = 1; k < to.size(); ++k) best = std::min(best, to_segment(p, to[k - 1], to[k]));
    worst = std::max(worst, best);
  };
  if (from.size() == 1) measure(from[0]);
  for (std::size_t k = 1; k < from.size(); ++k)
    for (int s = k == 1 ? 0 : 1; s <= 8; ++s) {
      const double f = s / 8.0;
      const P3& a = from[k - 1];
      const P3& b = from[k];
      measure({a[0] + f * (b[0] - a[0]), a[1] + f * (b[1] - a[1]), a[2] + f * (b[2] - a[2])});
    }
  return worst;
}

}  // namespace

int32_t wsdass(const int32_t* a, const int32_t* b, double* gap, int32_t* status) {
  *status = 0;
  std::vector<P3> pa, pb;
  if (!curve_polyline(*a, kChordsPerArc, &pa) || pa.empty()) return kov::fail(status, kNoElement, 1, "WSDASS  ");
  if (!curve_polyline(*b, kChordsPerArc, &pb) || pb.empty()) return kov::fail(status, kNoElement, 2, "WSDASS  ");
  *gap = std::max(farthest(pa, pb), farthest(pb, pa));
  return 0;
}

int32_t tstla2(const int32_t* edge, int32_t* code, int32_t* status) {
  *status = 0;
  if (real_type(*edge) == 0) return kov::fail(status, kNoElement, 1, "TSTLA2  ");
  Curve c;
  const int32_t opened = open_curve(*edge, &c);
  int arc[2] = {0, 0};
  double t[2] = {0.0, 0.0};
  if (opened != 0 || !curve_ends(c, arc, t)) {
    *code = opened != 0 ? opened : kBadData;
    return 0;
  }
  // Every arc of the range must evaluate on its support (its patch there,
  // its values finite) from end to end.
  *code = 0;
  const int first = c.type == kLine || c.type == kConic ? 0 : arc[0];
  const int last = c.type == kLine || c.type == kConic ? 0 : arc[1];
  for (int n = first; n <= last && *code == 0; ++n)
    for (int k = 0; k <= 8; ++k) {
      const double from = n == first ? t[0] : 0.0, to = n == last ? t[1] : 1.0;
      double p[3];
      if (!curve_point(c, n, from + (to - from) * k / 8.0, p) || !finite(p, 3)) {
        *code = kBadData;
        break;
      }
    }
  return 0;
}

int32_t vercou(const int32_t* curve, int32_t* code, int32_t* status) {
  *status = 0;
  Curve c;
  const int32_t opened = open_curve(*curve, &c);
  if (opened == kNoElement && real_type(*curve) == 0) return kov::fail(status, kNoElement, 1, "VERCOU  ");
  if (opened != 0 || c.type != kCurve || !valid_range(c.range.words, c.poly.arcs())) {
    *code = kBadData;
    return 0;
  }
  int arc[2] = {0, 0};
  double t[2] = {0.0, 0.0};
  curve_ends(c, arc, t);
  const double tol = length_tolerance();
  *code = 0;
  P3 previous_end{};
  for (int n = arc[0]; n <= arc[1]; ++n) {
    const double from = n == arc[0] ? t[0] : 0.0, to = n == arc[1] ? t[1] : 1.0;
    std::vector<P3> p(9);
    for (int k = 0; k <= 8; ++k)
      if (!c.poly.point(n, from + (to - from) * k / 8.0, p[static_cast<std::size_t>(k)].data()) ||
          !finite(p[static_cast<std::size_t>(k)].data(), 3)) {
        *code = kBadData;
        return 0;
      }
    // An arc that does not start where the one before it ends: a break.
    if (n > arc[0] && distance(previous_end, p.front()) > tol) {
      *code = 88;
      return 0;
    }
    // An arc whose points all lie at its start: degenerate.
    double reach = 0.0;
    for (const P3& q : p) reach = std::max(reach, distance(p.front(), q));
    if (reach <= tol) *code = 27;
    previous_end = p.back();
  }
  return 0;
}
