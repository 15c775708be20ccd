// 3-D placements: the plane frame of nine reals against an origin with an
// axis pair, canonical surface records reduced to an origin, a frame and
// three shape parameters, points of a sphere at two angles and back, and the
// position of a parameter pair against a rectangle periodic in its first
// parameter.
#include "numeric_internal.h"

using namespace kov::num;

namespace {
// Indexed from 1, so that s_rec[k] is the real at byte 8k of the record; slot 0 stays unused
// because those bytes hold the kind. This buffer and the two below are shared by all calls, so
// calls must not overlap.
double s_rec[16];  // ynqccm: the reals of the record
double s_d[3], s_dp[3];

// Squared-length, parallelism and orthonormality checks of an axis pair.
int32_t check_axes(const double* u, const double* v, int32_t* status) {
  const double uu = norm2(3, u), vv = norm2(3, v);
  double c[3];
  cross3(u, v, c);
  // Degenerate pairs are sorted out first: (1,0,0) with (2,0,0) has a zero cross product and gives
  // kNullVector, while (1,0,0) with (0,2,0) passes here and fails the next test with
  // kNotOrthonormal. The negated form also turns NaN into a failure.
  if (!(uu > 1e-24 && vv > 1e-24 && norm2(3, c) > 1e-12)) return fail_quietly(status, kNullVector);
  if (!(std::fabs(uu - 1) < 1e-12 && std::fabs(vv - 1) < 1e-12 && std::fabs(dot(3, u, v)) < 1e-12))
    return fail_quietly(status, kNotOrthonormal);
  return 0;
}

// Exact comparison works because ynqccm assigns these two values as constants for kind 5 instead
// of computing them.
bool sphere_params(const double* params) { return params[0] == 1.0 && params[1] == 0.0; }
}  // namespace

int32_t ynqpcm(const double* frame, double* origin, double* axes, int32_t* status) {
  *status = 0;
  // The nine reals are interleaved by coordinate: origin, first axis, second axis for x, then for
  // y, then for z. So frame[4] goes to axes[1]. The outputs are filled before the check and hold
  // the copied values even when it fails.
  for (int i = 0; i < 3; ++i) {
    origin[i] = frame[3 * i];
    axes[i] = frame[3 * i + 1];
    axes[3 + i] = frame[3 * i + 2];
  }
  return check_axes(axes, axes + 3, status);
}

int32_t ynqpmc(const double* origin, const double* axes, double* frame, int32_t* status) {
  *status = 0;
  for (int i = 0; i < 3; ++i) {
    frame[3 * i] = origin[i];
    frame[3 * i + 1] = axes[i];
    frame[3 * i + 2] = axes[3 + i];
  }
  return check_axes(axes, axes + 3, status);
}

int32_t ynqccm(const void* record, double* origin, double* frame, double* params, double* further, int32_t* status) {
  *status = 0;
  const int16_t kind = kov::load<int16_t>(record, 0);
  // An unknown kind returns 0 with all outputs untouched, so a caller must look at the kind before
  // reading them.
  if (kind != 5 && kind != 7 && kind != 9 && kind != 11) return 0;
  const int count = (kind == 5 || kind == 11) ? 15 : 13;
  for (int k = 1; k <= count; ++k) s_rec[k] = kov::load<double>(record, 8u * k);
  const double* R = s_rec;
  const double o[3] = {R[1], R[2], R[3]};
  double u[3], v[3], w[3], p[3], f[4];
  if (kind == 5 || kind == 11) {
    for (int i = 0; i < 3; ++i) w[i] = R[6 + i];
    if (kind == 5) {
      for (int i = 0; i < 3; ++i) u[i] = R[9 + i];
    } else {
      double x[3] = {R[9] - o[0], R[10] - o[1], R[11] - o[2]};
      // For kind 11 the reals 9 to 11 are a point, not a direction. Its offset from the origin
      // loses its part along w, which assumes w has unit length. With o = 0, w = (0,0,1) and point
      // (3,0,5), a = 5, x becomes (3,0,0) and u = (1,0,0).
      const double a = dot(3, x, w);
      for (int i = 0; i < 3; ++i) x[i] -= a * w[i];
      const double l = std::sqrt(norm2(3, x));
      // A point on the axis leaves no direction for u.
      if (!(l > 1e-15)) return fail_quietly(status, kNullVector);
      for (int i = 0; i < 3; ++i) u[i] = x[i] / l;
    }
    cross3(w, u, v);
    const double l = std::sqrt(norm2(3, v));
    if (!(l > 1e-15)) return fail_quietly(status, kNullVector);
    for (double& x : v) x /= l;
    if (!(R[4] > 0)) return fail_quietly(status, kBadArgument);
    p[0] = 1.0, p[1] = (kind == 11) ? R[5] : 0.0, p[2] = R[4];
    for (int i = 0; i < 4; ++i) f[i] = R[12 + i];
  } else {
    for (int i = 0; i < 3; ++i) u[i] = R[9 + i];
    // These kinds give the axis by a second point: its distance from the origin becomes h and its
    // direction w.
    double x[3] = {R[4] - o[0], R[5] - o[1], R[6] - o[2]};
    const double h = std::sqrt(norm2(3, x));
    if (!(h > 1e-15)) return fail_quietly(status, kNullVector);
    for (int i = 0; i < 3; ++i) w[i] = x[i] / h;
    cross3(w, u, v);
    const double l = std::sqrt(norm2(3, v));
    if (!(l > 1e-15)) return fail_quietly(status, kNullVector);
    for (double& y : v) y /= l;
    if (!(R[7] >= 0)) return fail_quietly(status, kBadArgument);
    p[0] = 0.0;
    // Slope angle from the two radii R[7] and R[8] over the height h. With R[7] = 1, R[8] = 3 and
    // h = 2 it is atan2(2, 2) = pi/4 and p[2] = 3; swapping the radii gives -pi/4 with the same
    // p[2].
    p[1] = (kind == 9) ? std::atan2(R[8] - R[7], h) : 0.0;
    p[2] = (kind == 9) ? std::max(R[7], R[8]) : R[7];
    f[0] = R[12], f[1] = R[13], f[2] = h;
  }
  // Outputs are written after the last check, so a failure leaves them as they were.
  for (int i = 0; i < 3; ++i) {
    origin[i] = o[i];
    frame[i] = u[i], frame[3 + i] = v[i], frame[6 + i] = w[i];
    params[i] = p[i];
  }
  // f[3] is unset for kinds 7 and 9, hence the shorter copy.
  for (int i = 0; i < ((kind == 5 || kind == 11) ? 4 : 3); ++i) further[i] = f[i];
  return 0;
}

int32_t wnusp1(const double* theta, const double* phi, const double* origin, const double* frame, const double* params,
               double* point, int32_t* status) {
  *status = 0;
  if (!sphere_params(params)) return fail_quietly(status, kBadArgument);
  const double* u = frame;
  const double* w = frame + 6;
  double wu[3];
  // The second axis is rebuilt from w and u; frame[3..5] is not read. phi is measured from w and
  // theta from u towards this vector, so phi = 0 gives origin + r w for any theta.
  cross3(w, u, wu);
  const double r = params[2], sp = std::sin(*phi), cp = std::cos(*phi), st = std::sin(*theta), ct = std::cos(*theta);
  for (int i = 0; i < 3; ++i) point[i] = origin[i] + r * sp * ct * u[i] + r * sp * st * wu[i] + r * cp * w[i];
  return 0;
}

int32_t wnusp2(const double* point, const double* origin, const double* frame, const double* params, double* theta,
               double* phi, int32_t* status) {
  *status = 0;
  if (!sphere_params(params)) return fail_quietly(status, kBadArgument);
  const double* u = frame;
  const double* w = frame + 6;
  for (int i = 0; i < 3; ++i) s_d[i] = point[i] - origin[i];
  const double a = dot(3, s_d, w);
  // theta depends on the part of the offset across w, phi on the whole offset. The point need not
  // lie on the sphere, since its distance is not compared with params[2].
  for (int i = 0; i < 3; ++i) s_dp[i] = s_d[i] - a * w[i];
  double t = 0, f = 0;
  if (ynvivv(u, s_dp, w, &t, status) != 0) {
    // A point on the axis has no theta, so a null vector is turned into 0 and the status cleared.
    // Other failures leave before theta and phi are written.
    if (*status != kNullVector) return 1;
    *status = 0;
    t = 0.0;
  }
  const int32_t three = 3;
  if (ynvrvv(&three, w, s_d, &f, status) != 0) {
    if (*status != kNullVector) return 1;
    *status = 0;
    f = 0.0;
  }
  *theta = t;
  *phi = f;
  return 0;
}

int32_t wnreca(const double* t, const double* s, const double* a, const double* b, const double* lo, const double* hi,
               int32_t* code, double* tout, double* sout, int32_t* status) {
  *status = 0;
  const double T = *t, A = *a, B = *b, twopi = 2 * kPi;
  double e = (A + B) / 2;
  if (e > twopi) e -= twopi;
  // 0 inside, 1 beyond the upper end B, -1 beyond the lower end A.
  int along = 0;
  auto within = [&](double x) { return x >= A && x <= B; };
  // T is also tried one turn higher because B may exceed 2 pi: with A = 5 and B = 7, T = 0.5
  // counts as 6.78 and is inside.
  if (!within(T) && !within(T + twopi)) {
    // The half turn following the midpoint e belongs to the upper end, the rest to the lower. With
    // A = 1 and B = 2, e = 1.5: T = 4 lies below e + pi = 4.64 and gives B, T = 6 gives A. For e >
    // pi that half turn wraps through zero, hence the second form.
    const bool upper = (e <= kPi) ? (e <= T && T <= e + kPi) : (T > e || T < e - kPi);
    along = upper ? 1 : -1;
    *tout = upper ? B : A;
  }
  int across = 0;  // 1 above, -1 below
  // sout is written just when s is out of range, as tout is for t; otherwise the caller's value
  // stays. A value equal to a bound counts as inside.
  if (*s > *hi) {
    across = 1;
    *sout = *hi;
  } else if (*s < *lo) {
    across = -1;
    *sout = *lo;
  }
  static const int32_t table[3][3] = {
      // across: below, inside, above
      {6, 7, 8},  // beyond the lower end
      {5, 0, 1},  // within [A, B]
      {4, 3, 2},  // beyond the upper end
  };
  *code = table[along + 1][across + 1];
  return 0;
}
