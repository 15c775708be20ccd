// Rational B-spline surfaces (type 47) as the sampling routines read them:
// the record checked and unpacked, and their patches (the knot spans).
#pragma once

#include <cstdint>
#include <vector>

namespace kov::geo {

// A sound rational B-spline surface: per direction the control point
// count, the degree and the full knot vector (each distinct knot repeated
// by its multiplicity), and its distinct knots; the control points (the
// first index fastest, three reals each) and their weights.
struct SplineSurface {
  int32_t points[2] = {0, 0}, degree[2] = {0, 0};
  std::vector<double> knots[2], distinct[2];
  std::vector<double> xyz, weights;
  // Patches in a direction: the spans between distinct knots.
  int32_t patches(int d) const { return static_cast<int32_t>(distinct[d].size()) - 1; }
};

// The surface of an element (number or persistent identifier) of type 47
// whose record 2 holds a sound spline; false otherwise.
bool spline_surface_of(int32_t object, SplineSurface* s);
// True when the object is an element of type 47 (sound or not).
bool is_spline_surface(int32_t object);
// Point and (non-unit) partial derivatives of the surface at (u, v).
void spline_point(const SplineSurface& s, double u, double v, double p[3], double du[3], double dv[3]);

// The sampling routines of kovgeometry.h on a type-47 surface (the
// surface's patches are its knot spans, their limits the knot values).
int32_t spline_ysrsel(int32_t object, int32_t* nu, int32_t* nv, int32_t* status);
int32_t spline_yprndi(int32_t object, int32_t i, int32_t j, int32_t* counts, int32_t* status);
int32_t spline_yprlim(int32_t object, int32_t i, int32_t j, double* lower, double* upper, int32_t* status);
int32_t spline_yssnca(int32_t object, int32_t i, int32_t j, const int32_t* counts, const double* lower,
                      const double* upper, int32_t option, double* points, double* normals, int32_t* status);

}  // namespace kov::geo
