// Surfaces of the primitives: cone or cylinder, sphere, torus. Each is a
// patchwork surface (record 2: patches of the series of the cosine and
// sine of its angles, the exact surface to the accuracy of the reals) with
// its exact form (record 51) and the lengths of its patches' sides (45).
#include <cmath>

#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovgeometry_offsets.h"
#include "kov/kovcurves.h"
#include "kovtopology.h"
#include "topo_internal.h"

using namespace kov::topo;

namespace {

constexpr double kPi = 3.14159265358979323846;


int32_t define_surface(int16_t code, const std::vector<double>& patches, std::vector<double> exact,
                       int32_t* surface, int32_t* status, const char* tag) {
  kov::curves::set_header(exact.data(), 1, {code, 0, 0, 0});
  const int32_t type = 5, subtype = code, n = 0, ws = 0, kind = kPatchRecord, flag = 0;
  const int32_t length = static_cast<int32_t>(patches.size()), elength = static_cast<int32_t>(exact.size());
  const int32_t ekind = kExactRecord;
  int32_t s = 0, address = 0, st = 0;
  if (defele(&ws, &type, &subtype, &n, nullptr, nullptr, &ws, &ws, &kind, &length, patches.data(), &s, &st) != 0)
    return kov::fail(status, kNoRoom, 1, tag);
  // The lengths of the patches' sides (record 45), which the meshers size
  // their grids by.
  const std::vector<double> lengths = kov::geo::patch_side_lengths(patches);
  const int32_t lkind = 45, llength = static_cast<int32_t>(lengths.size());
  if (ajodes(&s, &ekind, &elength, exact.data(), &flag, &address, &st) != 0 ||
      (llength > 0 && ajodes(&s, &lkind, &llength, lengths.data(), &flag, &address, &st) != 0)) {
    mbueff(&s, &st);
    return kov::fail(status, kNoRoom, 2, tag);
  }
  *surface = s;
  return 0;
}

bool finite(const double* v, int n) {
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(v[i])) return false;
  return true;
}

// Unit u, and w perpendicular to u (component of v off u, unit): false when
// v lies along u.
bool frame(const P3& axis, const P3& ref, P3* u, P3* w) {
  const double l = norm(axis);
  if (l == 0.0) return false;
  *u = mul(1.0 / l, axis);
  const P3 r = sub(ref, mul(dot(ref, *u), *u));
  const double lr = norm(r);
  if (lr <= 1e-12 * std::fmax(1.0, norm(ref))) return false;
  *w = mul(1.0 / lr, r);
  return true;
}

}  // namespace

int32_t prscon(const double* placement, const int32_t* mclass, const double* centres, const double* reference,
               const double* radii, const double* angles, int32_t* surface, int32_t* status) {
  *status = 0;
  const char* tag = "PRSCON  ";
  if (!finite(placement, 12) || !finite(centres, 6) || !finite(reference, 3) || !finite(radii, 2) ||
      !finite(angles, 2))
    return kov::fail(status, kRefused, 3, tag);
  const bool fixed = *mclass == 1;
  P3 c1{centres[0], centres[1], centres[2]}, c2{centres[3], centres[4], centres[5]};
  P3 ref{reference[0], reference[1], reference[2]};
  if (!fixed) c1 = place_point(placement, c1), c2 = place_point(placement, c2), ref = place_vector(placement, ref);
  P3 u, w;
  if (!frame(sub(c2, c1), ref, &u, &w) || radii[0] < 0 || radii[1] < 0 || (radii[0] == 0 && radii[1] == 0) ||
      !(angles[1] > angles[0]))
    return kov::fail(status, kRefused, 4, tag);
  const P3 x = w, y = cross(u, w);
  const double r1 = radii[0], r2 = radii[1], a1 = angles[0], a2 = angles[1];
  const int16_t code = std::fabs(r1 - r2) <= tolerance() ? kCylinderForm : kConeForm;
  std::vector<double> exact(14, 0.0);
  for (int k = 0; k < 3; ++k) exact[1 + k] = c1[k], exact[4 + k] = c2[k], exact[9 + k] = x[k];
  exact[7] = r1, exact[8] = r2, exact[12] = a1, exact[13] = a2;
  return define_surface(code, kov::geo::cone_series_patchwork(c1, c2, x, y, r1, r2, a1, a2, 4, code), exact, surface,
                        status, tag);
}

int32_t prssph(const double* placement, const int32_t* mclass, const double* centre, const double* axes,
               const double* radius, const double* longitudes, const double* polar, int32_t* surface,
               int32_t* status) {
  *status = 0;
  const char* tag = "PRSSPH  ";
  if (!finite(placement, 12) || !finite(centre, 3) || !finite(axes, 6) || !finite(radius, 1) ||
      !finite(longitudes, 2) || !finite(polar, 2))
    return kov::fail(status, kRefused, 3, tag);
  P3 c{centre[0], centre[1], centre[2]}, a{axes[0], axes[1], axes[2]}, d{axes[3], axes[4], axes[5]};
  if (*mclass != 1) c = place_point(placement, c), a = place_vector(placement, a), d = place_vector(placement, d);
  P3 u, w;
  const double r = *radius, l1 = longitudes[0], l2 = longitudes[1], p1 = polar[0], p2 = polar[1];
  if (!frame(a, d, &u, &w) || !(r > 0) || !(l2 > l1) || !(p2 > p1) || p1 < 0 || p2 > kPi + 1e-12)
    return kov::fail(status, kRefused, 4, tag);
  const P3 y = cross(u, w);
  std::vector<double> exact(16, 0.0);
  for (int k = 0; k < 3; ++k) exact[1 + k] = c[k], exact[6 + k] = u[k], exact[9 + k] = w[k];
  exact[4] = r, exact[12] = l1, exact[13] = l2, exact[14] = p1, exact[15] = p2;
  const double lon[2] = {l1, l2}, pol[2] = {p1, p2};
  return define_surface(kSphereForm, kov::geo::sphere_series_patchwork(c, w, y, u, r, lon, pol, 4, 4), exact, surface,
                        status, tag);
}

int32_t prstor(const double* placement, const int32_t* mclass, const double* points, const double* direction,
               const double* radii, const double* ru, const double* rv, int32_t* surface, int32_t* status) {
  *status = 0;
  const char* tag = "PRSTOR  ";
  if (!finite(placement, 12) || !finite(points, 6) || !finite(direction, 3) || !finite(radii, 2) ||
      !finite(ru, 2) || !finite(rv, 2))
    return kov::fail(status, kRefused, 3, tag);
  // The centre, a point of the outer equator (the direction of angle 0)
  // and the axis; the radii minor then major.
  P3 c{points[0], points[1], points[2]}, p{points[3], points[4], points[5]};
  P3 a{direction[0], direction[1], direction[2]};
  if (*mclass != 1) c = place_point(placement, c), p = place_point(placement, p), a = place_vector(placement, a);
  P3 u, w;
  const double r = radii[0], R = radii[1];
  if (!frame(a, sub(p, c), &u, &w) || !(r > 0) || !(R > r) || !(ru[1] > ru[0]) || !(rv[1] > rv[0]))
    return kov::fail(status, kRefused, 4, tag);
  const P3 y = cross(u, w);
  // The reference point of the exact form: on the outer equator at angle
  // 0, so that the tube's angle starts there.
  const P3 reference = add(c, mul(R + r, w));
  std::vector<double> exact(16, 0.0);
  for (int k = 0; k < 3; ++k) exact[1 + k] = c[k], exact[6 + k] = u[k], exact[9 + k] = reference[k];
  exact[4] = r, exact[5] = R, exact[12] = ru[0], exact[13] = ru[1], exact[14] = rv[0], exact[15] = rv[1];
  return define_surface(kTorusForm, kov::geo::torus_series_patchwork(c, w, y, u, r, R, ru, rv, 4, 4), exact, surface,
                        status, tag);
}
