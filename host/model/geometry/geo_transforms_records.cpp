// Moves of curve records and of the exact forms of surfaces under a
// matrix, for the element moves: a space polynomial curve record (trcour,
// checked again by tstlcv) and the exact form of a surface under a
// similarity of either sign (trad51).
#include <cmath>
#include <cstring>

#include "cdbtable.h"
#include "geo_internal.h"
#include "geomoves.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kov/kovcurves.h"

using namespace kov::geo;
namespace cv = kov::curves;

namespace {

constexpr int32_t kExactForm = 51;

bool finite12(const double* m) { return finite(m, 12); }

// A p (+ t when `point`) for the matrix of the linear part by columns then
// the translation.
void apply(const double* m, const double* p, bool point, double* out) {
  double r[3];
  for (int i = 0; i < 3; ++i) r[i] = m[i] * p[0] + m[3 + i] * p[1] + m[6 + i] * p[2] + (point ? m[9 + i] : 0.0);
  std::memcpy(out, r, sizeof r);
}

double det3(const double* m) {
  return m[0] * (m[4] * m[8] - m[7] * m[5]) - m[3] * (m[1] * m[8] - m[7] * m[2]) + m[6] * (m[1] * m[5] - m[4] * m[2]);
}

// The ratio of a similarity (orthogonal columns of one length), negative
// for one that turns space over (det < 0), or 0 when the linear part is
// none.
double similarity_ratio(const double* m) {
  const double d = det3(m);
  if (!(d != 0.0) || !std::isfinite(d)) return 0.0;
  const double s = std::cbrt(std::fabs(d));
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const double dot = m[3 * i] * m[3 * j] + m[3 * i + 1] * m[3 * j + 1] + m[3 * i + 2] * m[3 * j + 2];
      if (std::fabs(dot - (i == j ? s * s : 0.0)) > 1e-9 * s * s) return 0.0;
    }
  return d > 0.0 ? s : -s;
}

// Outward-rounded 4-byte bounds of a polynomial on [0, 1] from its
// ascending coefficients: the constant plus the negative, or the positive,
// coefficients. The curve lies inside.
cv::BoxWord bound(const double* c, int nc) {
  double lo = c[0], hi = c[0];
  for (int k = 1; k < nc; ++k) (c[k] < 0.0 ? lo : hi) += c[k];
  const float flo = static_cast<float>(lo), fhi = static_cast<float>(hi);
  return {static_cast<double>(flo) > lo ? std::nextafter(flo, -INFINITY) : flo,
          static_cast<double>(fhi) < hi ? std::nextafter(fhi, INFINITY) : fhi};
}

}  // namespace

int32_t trcour(int32_t*, const int32_t*, const double*, const double* matrix, const double* in, double* out) {
  if (!finite12(matrix)) return 1;
  // The record's own length is not passed: the arcs are walked as their
  // headers give them, and a plane curve cannot follow a space matrix.
  const cv::HeaderWord head = cv::header(in, 1);
  if (head.f2 != cv::kSpaceCurve || head.f1 < 1) return 1;
  int32_t at = cv::kCurveFirstArc;
  int32_t total = at;
  for (int n = 0; n < head.f1; ++n) {
    const cv::HeaderWord a = cv::header(in, total);
    if (a.f2 < 1 || a.f1 != cv::arc_length_words(3, a.f2)) return 1;
    total += a.f1;
  }
  if (out != in) std::memmove(out, in, static_cast<std::size_t>(total - 1) * sizeof(double));
  for (int n = 0; n < head.f1; ++n) {
    const cv::HeaderWord a = cv::header(out, at);
    const int nc = a.f2;
    double* c = out + at;  // word at + 1: the x block
    for (int k = 0; k < nc; ++k) {
      const double p[3] = {c[k], c[nc + k], c[2 * nc + k]};
      double q[3];
      apply(matrix, p, k == 0, q);
      c[k] = q[0];
      c[nc + k] = q[1];
      c[2 * nc + k] = q[2];
    }
    for (int d = 0; d < 3; ++d) cv::set_box(out, at + 1 + 3 * nc + d, bound(c + d * nc, nc));
    at += a.f1;
  }
  return 0;
}

int32_t tpcour(const double* matrix, const double* in, double* out) {
  if (cv::field(in, 1, 2) == cv::kSpaceCurve) return trcour(nullptr, nullptr, nullptr, matrix, in, out);
  // A plane curve: its points taken at z = 0, moved, and kept in x and y.
  if (!finite12(matrix)) return 1;
  const cv::HeaderWord head = cv::header(in, 1);
  if (head.f1 < 1) return 1;
  int32_t total = cv::kCurveFirstArc;
  for (int n = 0; n < head.f1; ++n) {
    const cv::HeaderWord a = cv::header(in, total);
    if (a.f2 < 1 || a.f1 != cv::arc_length_words(2, a.f2)) return 1;
    total += a.f1;
  }
  if (out != in) std::memmove(out, in, static_cast<std::size_t>(total - 1) * sizeof(double));
  int32_t at = cv::kCurveFirstArc;
  for (int n = 0; n < head.f1; ++n) {
    const int nc = cv::header(out, at).f2;
    double* c = out + at;
    for (int k = 0; k < nc; ++k) {
      const double p[3] = {c[k], c[nc + k], 0.0};
      double q[3];
      apply(matrix, p, k == 0, q);
      c[k] = q[0];
      c[nc + k] = q[1];
    }
    for (int d = 0; d < 2; ++d) cv::set_box(out, at + 1 + 2 * nc + d, bound(c + d * nc, nc));
    at += cv::header(out, at).f1;
  }
  return 0;
}

int32_t tstlcv(const double* record, const double* range) {
  const cv::HeaderWord head = cv::header(record, 1);
  if (head.f1 < 1) return 1;
  int32_t length = cv::kCurveFirstArc;
  const int dim = head.f2 == cv::kSpaceCurve ? 3 : 2;
  for (int n = 0; n < head.f1; ++n) {
    const cv::HeaderWord a = cv::header(record, length);
    if (a.f2 < 1 || a.f1 != cv::arc_length_words(dim, a.f2)) return 1;
    length += a.f1;
  }
  CurveView view;
  if (!view.open(record, length - 1) || !finite(record, length - 1)) return 1;
  return valid_range(range, view.arcs()) ? 0 : 1;
}

int32_t trad51(const int32_t* element, const double* matrix, const int32_t*, int32_t* status) {
  *status = 0;
  Record r;
  if (!record_of(*element, kExactForm, &r)) return 0;  // no exact form: nothing to move
  const double ratio = finite12(matrix) ? similarity_ratio(matrix) : 0.0, s = std::fabs(ratio);
  const int16_t code = cv::field(r.words, 1, 1);
  const bool two_centres = code == 7 || code == 9;
  const int32_t needed = two_centres ? 14 : (code == 5 || code == 11) ? 16 : 0;
  if (s == 0.0 || needed == 0 || r.length < needed) return refuse_not_served("TRAD51  ", status);
  double* u = r.words - 1;  // u[k]: unit k, 1-based
  auto point = [&](int k) { apply(matrix, u + k, true, u + k); };
  auto direction = [&](int k) {
    apply(matrix, u + k, false, u + k);
    for (int c = 0; c < 3; ++c) u[k + c] /= s;
  };
  // The angle about the axis grows from the direction of angle 0 towards
  // the axis crossed with it: under a similarity that turns space over,
  // the moved patchwork's angle grows the other way about the moved axis,
  // so that its range is kept from its start to its end, negated (a
  // decreasing range).
  auto turned_over = [&](int k) {
    if (ratio < 0.0) u[k] = -u[k], u[k + 1] = -u[k + 1];
  };
  point(2);
  if (two_centres) {
    // Cylinder, cone: end centres, radii, direction of angle 0, angles.
    point(5);
    u[8] *= s;
    u[9] *= s;
    direction(10);
    turned_over(13);
  } else if (code == 5) {
    // Sphere: centre, radius, polar axis, direction of longitude 0,
    // longitudes, polar angles.
    u[5] *= s;
    direction(7);
    direction(10);
    turned_over(13);
  } else {
    // Torus: centre, radii (tube, then axis to tube), axis, the point of
    // the outer equator at angle 0, the ranges about the axis and the tube.
    u[5] *= s;
    u[6] *= s;
    direction(7);
    point(10);
    turned_over(13);
  }
  return 0;
}
