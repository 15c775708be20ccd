// Classes of a transformation matrix for the transformation of records.
#include <cmath>

#include "geo_internal.h"
#include "kovgeometry.h"

using namespace kov::geo;

namespace {

constexpr double kShapeTolerance = 1e-9;    // relative, on the products of the columns
constexpr double kIdentityTolerance = 1e-12;  // absolute, on every real
constexpr double kSingular = 1e-12;         // |det| below: refused

// Rigid, mirror and similarity exclude one another and stay false for a singular matrix; identity
// is tested separately and comes with rigid.
struct Classes {
  double det = 0;
  bool rigid = false, mirror = false, similarity = false, singular = false, identity = false;
};

// False for a matrix with a non-finite real.
bool classify(const double* m, Classes* c) {
  // Stops before anything is derived, so the callers return 1 with their outputs unwritten.
  if (!finite(m, 12)) return false;
  const double* a = m;  // columns a[0..2], a[3..5], a[6..8]
  auto col = [&](int i, int j) {
    return a[3 * i] * a[3 * j] + a[3 * i + 1] * a[3 * j + 1] + a[3 * i + 2] * a[3 * j + 2];
  };
  c->det = a[0] * (a[4] * a[8] - a[7] * a[5]) - a[3] * (a[1] * a[8] - a[7] * a[2]) + a[6] * (a[1] * a[5] - a[4] * a[2]);
  // The limit is absolute: a uniform scale of 1e-5 has determinant 1e-15 and counts as singular.
  c->singular = std::fabs(c->det) < kSingular;
  if (!c->singular) {
    // Mean squared column length; a uniform scale of 2 gives 4, so products may then differ by
    // 4e-9.
    const double s2 = (col(0, 0) + col(1, 1) + col(2, 2)) / 3;
    const double tol = kShapeTolerance * s2;
    bool shape = true;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) shape = shape && std::fabs(col(i, j) - (i == j ? s2 : 0.0)) <= tol;
    const bool unit = std::fabs(s2 - 1) <= kShapeTolerance;
    c->rigid = shape && unit && c->det > 0;
    c->mirror = shape && unit && c->det < 0;
    // Either sign of determinant qualifies: -2 times the identity is a similarity, not a mirror.
    c->similarity = shape && !unit;
  }
  bool identity = true;
  for (int k = 0; k < 12; ++k) {
    // Picks entries 0, 4 and 8, the diagonal; the last three reals must be zero.
    const double want = (k < 9 && k % 4 == 0) ? 1.0 : 0.0;
    identity = identity && std::fabs(m[k] - want) <= kIdentityTolerance;
  }
  c->identity = identity;
  return true;
}

int32_t logical(bool b) { return b ? kov::kTrue : kov::kFalse; }

}  // namespace

// The scale keeps the determinant's sign, so -8 gives -2, and is written whatever the class.
int32_t tsttrf(const double* matrix, double* scale, int32_t* f1, int32_t* f2, int32_t* f3, int32_t* f4) {
  Classes c;
  if (!classify(matrix, &c)) return 1;
  *scale = std::cbrt(c.det);
  *f1 = logical(c.rigid);
  *f2 = logical(c.mirror);
  *f3 = logical(c.similarity);
  *f4 = logical(c.identity);
  return 0;
}

// The third answer needs no equal scaling: diagonal (-1, 2, 3) sets it, though tsttrf reports no
// mirror.
int32_t typtr(const double* matrix, int32_t* a1, int32_t* a2, int32_t* a3, int32_t* a4) {
  Classes c;
  if (!classify(matrix, &c)) return 1;
  *a1 = logical(c.rigid);
  *a2 = logical(c.singular);
  *a3 = logical(c.det < 0 && !c.singular);
  *a4 = logical(c.similarity);
  return 0;
}

int32_t typtr1(const double* matrix, int32_t* a1, int32_t* a2, int32_t* a3, int32_t* a4, int32_t* a5) {
  Classes c;
  if (!classify(matrix, &c)) return 1;
  *a1 = logical(c.rigid);
  *a2 = logical(c.singular);
  *a3 = logical(c.det < 0 && !c.singular);
  *a4 = logical(c.similarity);
  *a5 = logical(c.identity);
  return 0;
}
