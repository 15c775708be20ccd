// Geometric tests the checks of solid-node data call.
#include "kovgeometry.h"

#include <cmath>

#include "kov/lxsyscomd.h"

// Compares the squared cosine with the squared tolerance, multiplied out to need no root or
// division; a zero vector counts as orthogonal to any other.
int32_t orthln(const double* a, const double* b) {
  const double dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
  const double aa = a[0] * a[0] + a[1] * a[1] + a[2] * a[2], bb = b[0] * b[0] + b[1] * b[1] + b[2] * b[2];
  if (aa == 0.0 || bb == 0.0) return kov::kTrue;
  const double t10 = kov_comd_tolerance(10);
  const double t = t10 > 0.0 ? t10 : 1e-9;
  return dot * dot <= t * t * aa * bb ? kov::kTrue : kov::kFalse;
}
