// The reference direction across a spine (`pipe3`): a unit vector that is as
// nearly perpendicular to every tangent of the spine as one fixed direction
// can be. The sweeps turn their sections about the spine from it (the
// direction of a section is read as cos a W + sin a T x W with W the unit
// of this vector across the spine tangent T), so it must never lie along
// the spine.
//
// The tangents are sampled along every arc of the curve record, each unit
// tangent weighted by the arc length it stands for, into the matrix
// M = sum w t t^T. Its eigenvector of least eigenvalue is the direction
// that minimises the weighted mean of (n . t)^2: the normal of the plane of
// a plane curve exactly, and for a curve in space the normal of the plane
// its tangents keep closest to. A straight spine (every tangent along one
// line e) leaves a whole plane of such directions: the coordinate axis
// least along e, with its part along e removed, is taken. The sign is
// fixed so that the first component larger than 1e-6 in magnitude is
// positive, so the answer does not depend on the sense of the spine.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "geo_internal.h"
#include "kov/fail.h"
#include "kov/lxsyscomd.h"
#include "kovgeometry.h"

using namespace kov::geo;

namespace {

constexpr int kSamplesPerArc = 32;
// Second eigenvalue (of M over the spine's length, whose eigenvalues add up
// to 1) below which every tangent counts as lying along one line.
constexpr double kStraight = 1e-12;

// Eigenvalues (descending) and eigenvectors (columns of v) of a symmetric
// 3 x 3 matrix by cyclic Jacobi rotations.
void eigen3(double a[3][3], double value[3], double v[3][3]) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) v[i][j] = i == j ? 1.0 : 0.0;
  for (int sweep = 0; sweep < 64; ++sweep) {
    const double off = a[0][1] * a[0][1] + a[0][2] * a[0][2] + a[1][2] * a[1][2];
    if (off < 1e-40) break;
    for (int p = 0; p < 2; ++p) {
      for (int q = p + 1; q < 3; ++q) {
        if (a[p][q] == 0.0) continue;
        const double theta = (a[q][q] - a[p][p]) / (2.0 * a[p][q]);
        const double t = (theta >= 0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
        const double c = 1.0 / std::sqrt(t * t + 1.0), s = t * c;
        for (int k = 0; k < 3; ++k) {
          const double akp = a[k][p], akq = a[k][q];
          a[k][p] = c * akp - s * akq;
          a[k][q] = s * akp + c * akq;
        }
        for (int k = 0; k < 3; ++k) {
          const double apk = a[p][k], aqk = a[q][k];
          a[p][k] = c * apk - s * aqk;
          a[q][k] = s * apk + c * aqk;
        }
        for (int k = 0; k < 3; ++k) {
          const double vkp = v[k][p], vkq = v[k][q];
          v[k][p] = c * vkp - s * vkq;
          v[k][q] = s * vkp + c * vkq;
        }
      }
    }
  }
  int order[3] = {0, 1, 2};
  std::sort(order, order + 3, [&](int i, int j) { return a[i][i] > a[j][j]; });
  double w[3][3];
  for (int c = 0; c < 3; ++c) {
    value[c] = a[order[c]][order[c]];
    for (int k = 0; k < 3; ++k) w[k][c] = v[k][order[c]];
  }
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) v[i][j] = w[i][j];
}

bool unit(double n[3]) {
  const double l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  if (!(l > 0.0) || !std::isfinite(l)) return false;
  for (int k = 0; k < 3; ++k) n[k] /= l;
  return true;
}

}  // namespace

// The degree settings (the two integers) do not change the direction and
// are not read. 186 for a record without the layout of a curve record or a
// curve without length (a point): nothing is written then.
int32_t pipe3(const double* crvrec, const int32_t*, const int32_t*, double* out, int32_t* status) {
  CurveView view;
  if (!crvrec || !view.open(crvrec, room(crvrec))) return kov::fail_quietly(status, kBadData);
  double m[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, length = 0.0;
  for (int n = 1; n <= view.arcs(); ++n) {
    for (int j = 0; j < kSamplesPerArc; ++j) {
      const double t = (j + 0.5) / kSamplesPerArc;
      double d[3];
      record_arc_value(crvrec, n, t, 1, d);
      const double speed = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
      if (!(speed > 0.0) || !std::isfinite(speed)) continue;
      // Unit tangent weighted by its share of the length: d d^T / |d| / samples.
      const double w = 1.0 / (speed * kSamplesPerArc);
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m[r][c] += w * d[r] * d[c];
      length += speed / kSamplesPerArc;
    }
  }
  if (!(length > 0.0) || !std::isfinite(length)) return kov::fail_quietly(status, kBadData);
  for (auto& row : m)
    for (double& x : row) x /= length;
  double value[3], v[3][3];
  eigen3(m, value, v);
  double n[3];
  if (value[1] <= kStraight) {
    const double e[3] = {v[0][0], v[1][0], v[2][0]};
    int axis = 0;
    for (int k = 1; k < 3; ++k)
      if (std::fabs(e[k]) < std::fabs(e[axis]) - 1e-12) axis = k;
    for (int k = 0; k < 3; ++k) n[k] = (k == axis ? 1.0 : 0.0) - e[axis] * e[k];
  } else {
    for (int k = 0; k < 3; ++k) n[k] = v[k][2];
  }
  if (!unit(n)) return kov::fail_quietly(status, kBadData);
  for (int k = 0; k < 3; ++k) {
    if (std::fabs(n[k]) > 1e-6) {
      if (n[k] < 0)
        for (double& x : n) x = -x;
      break;
    }
  }
  for (int k = 0; k < 3; ++k) out[k] = n[k] == 0.0 ? 0.0 : n[k];
  if (status) *status = 0;
  return 0;
}
