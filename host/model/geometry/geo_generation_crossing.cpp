// Where two curves meet, and the oblique projection onto a plane along a
// direction: the prism generator tests the line in which its limit planes
// cross, seen along the extrusion in the profile's plane, against the
// profile's curves.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "geo_internal.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"

using namespace kov::geo;

namespace {

using P = std::array<double, 3>;

// Chords a conic or a polynomial arc is cut into.
constexpr int kChords = 256;

double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

double point_tolerance() {
  const double t = kov::shw::tolerance(1);
  return t > 0.0 ? t : 1e-7;
}

// The closest points of segments [a0, a1] and [b0, b1]; false when they
// are farther apart than tol.
bool segments_meet(const P& a0, const P& a1, const P& b0, const P& b1, double tol, P* at) {
  const P u{a1[0] - a0[0], a1[1] - a0[1], a1[2] - a0[2]}, v{b1[0] - b0[0], b1[1] - b0[1], b1[2] - b0[2]};
  const P w{a0[0] - b0[0], a0[1] - b0[1], a0[2] - b0[2]};
  const double a = dot3(u.data(), u.data()), b = dot3(u.data(), v.data()), c = dot3(v.data(), v.data());
  const double d = dot3(u.data(), w.data()), e = dot3(v.data(), w.data());
  const double den = a * c - b * b;
  double s = 0.0, t = 0.0;
  if (a <= 0.0 && c <= 0.0) {
    s = t = 0.0;
  } else if (a <= 0.0) {
    t = std::clamp(e / c, 0.0, 1.0);
  } else if (c <= 0.0) {
    s = std::clamp(-d / a, 0.0, 1.0);
  } else {
    s = den > 1e-14 * a * c ? std::clamp((b * e - c * d) / den, 0.0, 1.0) : 0.0;
    t = (b * s + e) / c;
    if (t < 0.0) {
      t = 0.0;
      s = std::clamp(-d / a, 0.0, 1.0);
    } else if (t > 1.0) {
      t = 1.0;
      s = std::clamp((b - d) / a, 0.0, 1.0);
    }
  }
  P p{}, q{};
  for (int k = 0; k < 3; ++k) p[k] = a0[k] + s * u[k], q[k] = b0[k] + t * v[k];
  const double dist = std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
  if (dist > tol) return false;
  for (int k = 0; k < 3; ++k) (*at)[k] = 0.5 * (p[k] + q[k]);
  return true;
}

}  // namespace

int32_t xelel1(const int32_t* first, const int32_t* second, const int32_t* capacity, int32_t* count, double* points,
               int32_t* status) {
  *status = 0;
  *count = 0;
  std::vector<P> a, b;
  if (!curve_polyline(*first, kChords, &a) || !curve_polyline(*second, kChords, &b) || a.size() < 2 || b.size() < 2)
    return kov::fail(status, kNoElement, kNoElement + 1000, "XELEL1  ");
  const double tol = point_tolerance();
  std::vector<P> found;
  for (std::size_t i = 0; i + 1 < a.size(); ++i)
    for (std::size_t j = 0; j + 1 < b.size(); ++j) {
      P at{};
      if (!segments_meet(a[i], a[i + 1], b[j], b[j + 1], tol, &at)) continue;
      // A point where two chords meet at their common end is found twice.
      const bool known = std::any_of(found.begin(), found.end(), [&](const P& f) {
        return std::fabs(f[0] - at[0]) <= tol && std::fabs(f[1] - at[1]) <= tol && std::fabs(f[2] - at[2]) <= tol;
      });
      if (!known) found.push_back(at);
    }
  *count = static_cast<int32_t>(found.size());
  const std::size_t room = *capacity > 0 ? static_cast<std::size_t>(*capacity) : 0;
  for (std::size_t k = 0; k < found.size() && k < room; ++k)
    for (int c = 0; c < 3; ++c) points[3 * k + static_cast<std::size_t>(c)] = found[k][static_cast<std::size_t>(c)];
  return 0;
}

int32_t matppe(const double* plane, const double* direction, const double* target, double* matrix, int32_t* status) {
  *status = 0;
  if (!finite(plane, 4) || !finite(direction, 3) || !finite(target, 4) || dot3(plane, plane) <= 0.0 ||
      dot3(direction, direction) <= 0.0 || dot3(target, target) <= 0.0)
    return kov::fail(status, kBadData, kBadData + 1000, "MATPPE  ");
  const double nd = dot3(target, direction);
  const double scale = std::sqrt(dot3(target, target) * dot3(direction, direction));
  if (std::fabs(nd) <= 1e-12 * scale) return kov::fail(status, kParallel, kParallel + 2000, "MATPPE  ");
  // P -> P - ((n . P + d) / (n . D)) D: A = I - D n^T / (n . D) by columns,
  // then the translation -d D / (n . D).
  for (int col = 0; col < 3; ++col)
    for (int row = 0; row < 3; ++row)
      matrix[3 * col + row] = (row == col ? 1.0 : 0.0) - direction[row] * target[col] / nd;
  for (int row = 0; row < 3; ++row) matrix[9 + row] = -target[3] * direction[row] / nd;
  return 0;
}

int32_t adrfac(const int32_t* face, const int32_t*, int32_t* address, int32_t* count, int32_t* length, int32_t* kind) {
  *address = *count = *length = *kind = 0;
  if (real_type(*face) != 6) return 0;
  Record r;
  if (!record_of(*face, kMainRecord, &r)) return 0;
  *address = r.address;
  *length = r.length;
  lecnpa(face, count);
  int32_t support = 0, support_kind = 0;
  if (recfon(face, &support, &support_kind) == 0 && support != 0) *kind = real_type(support) == kPlane ? 4 : 5;
  return 1;
}
