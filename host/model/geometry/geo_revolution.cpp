// The surface of revolution of a profile curve turned about the axis of a
// circle frame: the patchwork through the profile's points turned by the
// frame's angle, rows along the turn and columns along the profile. A line
// gives a cylinder, a cone or a planar ring, held exactly (the series of
// the cosine and sine of the turn), and a circle arc a torus or a sphere,
// held by bilinear patches through their points; another profile curve is
// the host's general computation, not served here.
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "geo_internal.h"
#include "kov/fail.h"
#include "kovgeometry.h"
#include "kovgeometry_offsets.h"

using namespace kov::geo;

int32_t revuly(const double* frame, const int32_t* profile, const double* extent, double* record,
               const int32_t* capacity, int32_t* length, int32_t* status) {
  *status = 0;
  *length = 0;
  if (!finite(frame, 12) || !std::isfinite(*extent) || !(std::fabs(*extent) > 0.0))
    return kov::fail_quietly(status, kBadData);
  Curve c;
  if (const int32_t code = open_curve(*profile, &c)) return kov::fail_quietly(status, code);
  const bool circle = c.type == kConic && c.main.length >= kConicWords && c.main.words[0] == 0.0;
  if (c.type != kLine && !circle) return refuse_not_served("REVULY  ", status);
  int arc[2] = {0, 0};
  double t[2] = {0.0, 0.0};
  if (!curve_ends(c, arc, t)) return kov::fail_quietly(status, kBadData);
  const double* r = frame;      // radial direction of angle 0
  const double* b = frame + 3;  // second direction
  const double* n = frame + 6;  // axis
  const double* o = frame + 9;  // centre
  // The profile point at t in the frame's cylindrical coordinates: radius,
  // angle and height.
  const auto cylindrical = [&](double s, double out[3]) {
    double p[3];
    if (!curve_point(c, arc[0], t[0] + (t[1] - t[0]) * s, p)) return false;
    const double e[3] = {p[0] - o[0], p[1] - o[1], p[2] - o[2]};
    const double x = e[0] * r[0] + e[1] * r[1] + e[2] * r[2], y = e[0] * b[0] + e[1] * b[1] + e[2] * b[2];
    out[0] = std::sqrt(x * x + y * y);
    out[1] = std::atan2(y, x);
    out[2] = e[0] * n[0] + e[1] * n[1] + e[2] * n[2];
    return true;
  };
  bool sound = true;
  const auto f = [&](double s, double u) {
    double q[3] = {0, 0, 0};
    if (!cylindrical(u, q)) sound = false;
    const double a = q[1] + s * *extent, ca = std::cos(a), sa = std::sin(a);
    std::array<double, 3> p{};
    for (int k = 0; k < 3; ++k) p[static_cast<std::size_t>(k)] = o[k] + q[0] * (ca * r[k] + sa * b[k]) + q[2] * n[k];
    return p;
  };
  const int rows = 4, columns = circle ? 4 : 1;
  std::vector<double> out;
  if (c.type == kLine) {
    // A line: the exact surface, its coordinates in the frame linear along
    // the profile.
    double p0[3], p1[3];
    if (!curve_point(c, arc[0], t[0], p0) || !curve_point(c, arc[1], t[1], p1)) return kov::fail_quietly(status, kBadData);
    const auto along = [&](const double* d) {
      const double e0[3] = {p0[0] - o[0], p0[1] - o[1], p0[2] - o[2]}, e1[3] = {p1[0] - o[0], p1[1] - o[1], p1[2] - o[2]};
      const double a0 = e0[0] * d[0] + e0[1] * d[1] + e0[2] * d[2], a1 = e1[0] * d[0] + e1[1] * d[1] + e1[2] * d[2];
      return std::vector<double>{a0, a1 - a0};
    };
    const std::array<double, 3> rv{r[0], r[1], r[2]}, bv{b[0], b[1], b[2]}, nv{n[0], n[1], n[2]}, ov{o[0], o[1], o[2]};
    out = revolution_series_patchwork(ov, rv, bv, nv, *extent, rows, columns, [&](int) {
      return std::array<std::vector<double>, 3>{along(r), along(b), along(n)};
    });
  } else {
    out = bilinear_patchwork(rows, columns, 6, f);
  }
  if (!sound || out.empty()) return kov::fail_quietly(status, kBadData);
  if (static_cast<int32_t>(out.size()) > *capacity) return kov::fail_quietly(status, kNoRoom);
  std::memcpy(record, out.data(), out.size() * sizeof(double));
  *length = static_cast<int32_t>(out.size());
  return 0;
}
