// KovLxGeometry: offsets of the analytic surfaces (host stand-in).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "kov/legacy.h"

#ifdef __cplusplus
namespace kov::geo {
// The surface at a signed distance from a plane (type 4) or from a
// cylinder, cone or sphere (type 5 with the exact form 7, 9 or 5), moved
// along the surface's own normal (a plane's frame normal; the normal
// du x dv of the patchwork's parametrisation, which points towards the
// axis or the centre for the surfaces of this library): a new element of
// the same kind and parametrisation. 0, or 1 with status 186 for another
// element (the caller may ask elsewhere), 303 when the offset degenerates
// (a radius reaching 0 or below), 36 when no element can be made.
KOV_EXPORT int32_t offset_surface(int32_t surface, double distance, int32_t* offset, int32_t* status);
// The patchwork record of rows x columns bilinear patches through f(s, t),
// s and t in [0, 1], at the patch corners (rows along s, columns along t),
// the surface code in its header: the layout of the analytic surfaces of
// the stand-ins.
KOV_EXPORT std::vector<double> bilinear_patchwork(int rows, int columns, int16_t code,
                                                  const std::function<std::array<double, 3>(double, double)>& f);
// Power coefficients in t on [0, 1] of r cos and r sin of the angle
// a0 + span t: the series at a0, nc terms.
KOV_EXPORT void angle_series(double r, double a0, double span, int nc, std::vector<double>* c,
                             std::vector<double>* s);
// The patchwork record of the cylinder or cone c1 + s (c2 - c1) +
// (r1 + (r2 - r1) s) (cos a x + sin a y), a from a1 to a2 along t, as one
// row of `columns` patches (rows along s, columns along t, the layout of
// bilinear_patchwork): each patch linear in s and the series of the cosine
// and sine over its part of the angle in t, to the accuracy of the reals.
KOV_EXPORT std::vector<double> cone_series_patchwork(const std::array<double, 3>& c1, const std::array<double, 3>& c2,
                                                     const std::array<double, 3>& x, const std::array<double, 3>& y,
                                                     double r1, double r2, double a1, double a2, int columns,
                                                     int16_t code);
// The patchwork record of the torus c + (R + r cos v) (cos u x + sin u y) +
// r sin v axis, u from u1 to u2 along s (rows), v from v1 to v2 along t
// (columns), as rows x columns patches of the products of the series of
// the cosine and sine over each patch's part of the angles.
KOV_EXPORT std::vector<double> torus_series_patchwork(const std::array<double, 3>& c, const std::array<double, 3>& x,
                                                      const std::array<double, 3>& y,
                                                      const std::array<double, 3>& axis, double r, double R,
                                                      const double* u, const double* v, int rows, int columns);
// The coefficients in t on [0, 1] of a profile's coordinates X, Y and H
// over one column of a surface of revolution.
using ProfileSeries = std::function<std::array<std::vector<double>, 3>(int column)>;
// The patchwork record of the surface of revolution o + X(t) (cos a r +
// sin a b) + Y(t) (cos a b - sin a r) + H(t) n (r, b, n orthonormal): the
// profile point (X, Y, H) of the frame turned by the angle a, from 0 to
// `extent` along s (rows), the profile along t (columns, each column's
// series from `profile`), as rows x columns patches of the products of the
// series of the cosine and sine over each row's part of the turn with the
// profile's series; code 6 in its header. Empty when a column has no
// series.
KOV_EXPORT std::vector<double> revolution_series_patchwork(const std::array<double, 3>& o,
                                                           const std::array<double, 3>& r,
                                                           const std::array<double, 3>& b,
                                                           const std::array<double, 3>& n, double extent, int rows,
                                                           int columns, const ProfileSeries& profile);
// The patchwork record of the sphere c + r sin p (cos l x + sin l y) +
// r cos p axis (x, y, axis orthonormal), the longitude l from l1 to l2
// along s (rows), the polar angle p from p1 to p2 along t (columns), as
// rows x columns patches of the products of the series of the cosine and
// sine over each patch's part of the angles (the torus of major radius 0
// about the axis turned over); the sphere's code (5) in its header.
KOV_EXPORT std::vector<double> sphere_series_patchwork(const std::array<double, 3>& c, const std::array<double, 3>& x,
                                                       const std::array<double, 3>& y,
                                                       const std::array<double, 3>& axis, double r,
                                                       const double* longitudes, const double* polar, int rows,
                                                       int columns);
// The record of patch lengths (kind 45) of a patchwork record: eight reals
// a patch, in the order of the patches (row after row), reals 5 to 8 the
// lengths of its sides u = 0, u = 1, v = 0 and v = 1 (a side shrunk to a
// point 0), the others 0. Empty when the record is not a patchwork.
KOV_EXPORT std::vector<double> patch_side_lengths(const std::vector<double>& patchwork);
// True when offset_surface serves this element.
KOV_EXPORT bool offset_served(int32_t surface);
}  // namespace kov::geo
#endif
