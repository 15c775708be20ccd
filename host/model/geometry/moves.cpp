// Records of geometric elements moved by a 12-real matrix (the linear part
// by columns, then the translation): points, lines, plane frames and axis
// systems, exactly as the matrix maps space; polynomial curves and
// patchworks through their own movers.
#include <cmath>

#include "geo_internal.h"
#include "geomoves.h"
#include "kovgeometry.h"

using namespace kov::geo;

namespace {

constexpr int32_t kAxisSystem = 8;
constexpr int32_t kGroup = 28;            // its placement, 12 reals
constexpr int32_t kScaledInstance = 29;   // a scale, then a matrix of 12 reals
constexpr int32_t kUserParameters = 137;  // its matrix, 12 reals
constexpr int32_t kAxisRecord = 203;      // an axis system as type 8 holds it
constexpr int32_t kAxisWords = 12;

void map_point(const double* m, const double* p, double* out) {
  const double x = p[0], y = p[1], z = p[2];
  for (int k = 0; k < 3; ++k) out[k] = m[k] * x + m[3 + k] * y + m[6 + k] * z + m[9 + k];
}
void map_vector(const double* m, const double* v, double* out) {
  const double x = v[0], y = v[1], z = v[2];
  for (int k = 0; k < 3; ++k) out[k] = m[k] * x + m[3 + k] * y + m[6 + k] * z;
}

}  // namespace

int32_t traels(const int32_t* type, const double* matrix, const int32_t* length, const double* in, double* out,
               const double*, double*, double*) {
  if (!finite(matrix, 12)) return 1;
  // Polynomial curves and patchworks: their records checked whole against
  // the length, then moved by their own movers.
  if (*type == kCurve) {
    CurveView view;
    int32_t work = 0, homothety = 0;
    const double det = 0.0;
    return view.open(in, *length) ? trcour(&work, &homothety, &det, matrix, in, out) : 1;
  }
  if (*type == kSurface) {
    SurfaceView view;
    return view.open(in, *length) ? tpsurf(matrix, in, out) : 1;
  }
  int32_t need = 0;
  switch (*type) {
    case kPoint: need = kPointWords; break;
    case kLine: need = kLineWords; break;
    case kPlane: need = kPlaneWords; break;
    case kAxisSystem:
    case kAxisRecord:
    case kGroup:
    case kUserParameters: need = kAxisWords; break;
    case kScaledInstance: need = 1 + kAxisWords; break;
    default: return 1;
  }
  if (*length < need || !finite(in, need)) return 1;
  double r[1 + kAxisWords];
  switch (*type) {
    case kPoint:
      map_point(matrix, in, r);
      break;
    case kLine:
      map_vector(matrix, in, r);
      map_point(matrix, in + 3, r + 3);
      break;
    case kPlane: {
      // By columns: origin in reals 1, 4, 7, the directions in 2, 5, 8 and 3, 6, 9.
      for (int c = 0; c < 3; ++c) {
        const double v[3] = {in[c], in[3 + c], in[6 + c]};
        double w[3];
        if (c == 0)
          map_point(matrix, v, w);
        else
          map_vector(matrix, v, w);
        for (int k = 0; k < 3; ++k) r[3 * k + c] = w[k];
      }
      break;
    }
    case kAxisSystem:
    case kAxisRecord:
    case kGroup:
      // An axis system, or a group's placement: the matrix composed after
      // the one the record holds.
      for (int c = 0; c < 3; ++c) map_vector(matrix, in + 3 * c, r + 3 * c);
      map_point(matrix, in + 9, r + 9);
      break;
    case kUserParameters:
      // The matrix of a user-parameter element is composed with the move by
      // the caller once the element's parameters are read (fmat4); moved
      // here as well it would be moved twice.
      for (int k = 0; k < kAxisWords; ++k) r[k] = in[k];
      break;
    case kScaledInstance: {
      // The scale s, then a matrix A, the instance being s A (all twelve
      // reals scaled). The scale is kept and A becomes the matrix A' with
      // s A' = M (s A): its linear part M A, its translation M's linear part
      // on A's translation plus M's translation divided by s.
      const double scale = in[0];
      if (scale == 0.0) return 1;
      r[0] = scale;
      for (int c = 0; c < 4; ++c) map_vector(matrix, in + 1 + 3 * c, r + 1 + 3 * c);
      for (int k = 0; k < 3; ++k) r[10 + k] += matrix[9 + k] / scale;
      break;
    }
  }
  for (int32_t k = 0; k < need; ++k) out[k] = r[k];
  return 0;
}

int32_t trcpf2(const double* matrix, const double* point, double* out) {
  if (!finite(matrix, 12) || !finite(point, 3)) return 1;
  double r[3];
  map_point(matrix, point, r);
  for (int k = 0; k < 3; ++k) out[k] = r[k];
  return 0;
}
