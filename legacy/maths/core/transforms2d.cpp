// 2-D affine maps (linear part by columns, then the translation): application,
// composition, inversion, and their action on the 2-D records (axis systems,
// circle arcs, conic arcs, lines, polyline strokes and shapes). A mirror map
// reverses orientation; each record keeps its own orientation rules.
#include <cmath>
#include <cstring>

#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"

namespace {
const double kTwoPi = 6.28318530717958647692;
double tol(int k) { return kov::shw::tolerance(k); }
double det2(const double* t) { return t[0] * t[3] - t[1] * t[2]; }

double s_inv[6], s_axes[6], s_conic[7], s_line[5];  // results before they are copied out
double s_angle[2];

void point(const double* p, const double* t, double* q) {
  // Both coordinates are read before either is written, so q may be p. vec does the same, and
  // tr2ang relies on it when it maps s_angle onto itself.
  const double x = p[0], y = p[1];
  q[0] = t[0] * x + t[2] * y + t[4];
  q[1] = t[1] * x + t[3] * y + t[5];
}
void vec(const double* p, const double* t, double* q) {
  const double x = p[0], y = p[1];
  q[0] = t[0] * x + t[2] * y;
  q[1] = t[1] * x + t[3] * y;
}
int16_t get16(const void* base, size_t byte) { return kov::load<int16_t>(base, byte); }
}  // namespace

int32_t tr2pt(const double* p, const double* t, double* q) {
  point(p, t, q);
  return 0;
}
int32_t tr2vec(const double* v, const double* t, double* w) {
  vec(v, t, w);
  return 0;
}

int32_t fmat2(const double* a, const double* b, double* c) {
  // The result applies a first and then b: a shift by (1, 0) followed by a scaling by 2 has the
  // translation (2, 0). The local r lets c share storage with a or b.
  double r[6];
  r[0] = b[0] * a[0] + b[2] * a[1];
  r[1] = b[1] * a[0] + b[3] * a[1];
  r[2] = b[0] * a[2] + b[2] * a[3];
  r[3] = b[1] * a[2] + b[3] * a[3];
  r[4] = b[0] * a[4] + b[2] * a[5] + b[4];
  r[5] = b[1] * a[4] + b[3] * a[5] + b[5];
  std::memcpy(c, r, sizeof r);
  return 0;
}

int32_t inmat2(const double* m, double* r, int32_t* ierr) {
  *ierr = 1;
  const double det = det2(m);
  // Written as a negation, the test also refuses a NaN determinant; r is then untouched and ierr
  // stays 1. The limit is absolute: a uniform scale of 0.0005 has determinant 2.5e-7 and is
  // refused.
  if (!(std::fabs(det) >= 1e-6)) return 0;
  *ierr = 0;
  s_inv[0] = m[3] / det;
  s_inv[1] = -m[1] / det;
  s_inv[2] = -m[2] / det;
  s_inv[3] = m[0] / det;
  s_inv[4] = (m[2] * m[5] - m[3] * m[4]) / det;
  s_inv[5] = (m[1] * m[4] - m[0] * m[5]) / det;
  std::memcpy(r, s_inv, sizeof s_inv);
  return 0;
}

double tr2ang(const double* angle, const double* t) {
  s_angle[0] = std::cos(*angle);
  s_angle[1] = std::sin(*angle);
  vec(s_angle, t, s_angle);
  double a = std::atan2(s_angle[1], s_angle[0]);
  if (a < 0) a += kTwoPi;
  return a;
}

int32_t tr2axs(const double* ax, const double* t, double* out) {
  std::memcpy(s_axes, ax, sizeof s_axes);
  point(&ax[4], t, &s_axes[4]);
  for (int k = 0; k < 2; ++k) {
    double d[2];
    vec(&ax[2 * k], t, d);
    const double l = std::sqrt(d[0] * d[0] + d[1] * d[1]);
    // An axis that the map shrinks to the tolerance or below is not written, so out keeps its
    // former contents there.
    if (l > tol(12)) {
      out[2 * k] = d[0] / l;
      out[2 * k + 1] = d[1] / l;
    }
  }
  out[4] = s_axes[4];
  out[5] = s_axes[5];
  return 0;
}

int32_t tr2cir(const double* c, const double* t, double* out) {
  const double det = det2(t);
  const double s = std::sqrt(std::fabs(det));
  const double start = c[3], end = c[4], radius = c[2];
  double centre[2];
  point(c, t, centre);
  // A mirror reverses the direction of travel, so the image of the old end becomes the new start
  // and the sweep is kept. With x negated, the arc from 0 to pi/2 becomes pi/2 to pi.
  const double ns = tr2ang(det >= 0 ? &c[3] : &c[4], t);
  double ne = ns + (end - start);
  // A sweep of nearly zero stands for the full circle and gets a whole turn.
  if (std::fabs(ne - ns) < tol(5)) ne += kTwoPi;
  out[0] = centre[0];
  out[1] = centre[1];
  out[2] = s * radius;
  out[3] = ns;
  out[4] = ne;
  return 0;
}

int32_t tr2can(const double* e, const double* t, double* out) {
  const double det = det2(t);
  const double s = std::sqrt(std::fabs(det));
  s_conic[0] = e[0];
  point(&e[1], t, &s_conic[1]);
  s_conic[3] = e[3] * s;
  s_conic[4] = tr2ang(&e[4], t);
  s_conic[5] = e[5];
  s_conic[6] = e[6];
  if (det < 0) {
    const double b1 = e[5], b2 = e[6];
    if (std::fabs(e[0]) > 1 - tol(4)) {
      // Mirroring negates the parameter, and exchanging the bounds keeps them ascending. The other
      // branch adds a full turn, so 0 to pi/2 becomes 3pi/2 to 2pi.
      s_conic[5] = -b2;
      s_conic[6] = -b1;
    } else {
      s_conic[5] = kTwoPi - b2;
      s_conic[6] = kTwoPi - b1;
      if (s_conic[5] <= 0) {
        s_conic[5] += kTwoPi;
        s_conic[6] += kTwoPi;
      }
    }
  }
  std::memcpy(out, s_conic, sizeof s_conic);
  return 0;
}

int32_t tr2ln(const double* l, const double* t, double* out, int32_t* ok) {
  const double t12 = tol(12), t5 = tol(5), t3 = tol(3), t2 = tol(2);
  const double a = l[0], b = l[1], c = l[2];
  // The record holds a unit normal (a, b), the distance c and two bounds; its points are c (a, b)
  // + s (b, -a), and foot is the one at s = 0.
  double foot[2] = {c * a, c * b}, p[2], d[2];
  point(foot, t, p);
  const double dir[2] = {b, -a};
  vec(dir, t, d);
  const double dl = std::sqrt(d[0] * d[0] + d[1] * d[1]);
  if (dl <= t12) {
    s_line[0] = p[0];
    s_line[1] = p[1];
    s_line[2] = s_line[3] = s_line[4] = 0;
    std::memcpy(out, s_line, sizeof s_line);
    *ok = kov::kFalse;
    return 0;
  }
  d[0] /= dl;
  d[1] /= dl;
  double nx = -d[1], ny = d[0];
  if (std::fabs(nx) > t12 && std::fabs(ny / nx) <= t5) {
    nx = nx > 0 ? 1.0 : -1.0;
    ny = 0;
  }
  double cn = nx * p[0] + ny * p[1];
  double sb[2];
  for (int k = 0; k < 2; ++k) {
    const double s = l[3 + k];
    const double q[2] = {c * a + s * b, c * b - s * a};
    double tq[2];
    point(q, t, tq);
    double sn;
    // The parameter is solved from whichever coordinate has a usable divisor: y when ny is nearly
    // zero, otherwise x.
    if (std::fabs(ny) <= t12) {
      sn = -(tq[1] - cn * ny) / nx;
    } else {
      sn = (tq[0] - cn * nx) / ny;
    }
    // A bound of size t3 or more means unbounded, so it goes back to exactly t3 whatever the
    // scale, with only its sign taken from the mapped point.
    if (std::fabs(s) >= t3) sn = std::copysign(t3, sn);
    sb[k] = std::fmin(std::fmax(sn, -t3), t3);
  }
  if (sb[0] > sb[1]) std::swap(sb[0], sb[1]);
  // Each line gets one form, with ny not negative and nx = -1 instead of 1. Flipping the normal
  // reverses the direction too: distance 5 with bounds 2 and 7 becomes -5 with -7 and -2.
  if (ny < 0 || nx == 1) {
    nx = -nx;
    ny = -ny;
    cn = -cn;
    const double s1 = sb[0];
    sb[0] = -sb[1];
    sb[1] = -s1;
  }
  *ok = kov::kTrue;
  if (std::fabs(sb[0] - sb[1]) <= t2) {
    s_line[0] = cn * nx + sb[0] * ny;
    s_line[1] = cn * ny - sb[0] * nx;
    s_line[2] = s_line[3] = s_line[4] = 0;
    *ok = kov::kFalse;
  } else {
    s_line[0] = nx;
    s_line[1] = ny;
    s_line[2] = cn;
    s_line[3] = sb[0];
    s_line[4] = sb[1];
  }
  std::memcpy(out, s_line, sizeof s_line);
  return 0;
}

int32_t stltrf(const double* s, const double* t, double* out) {
  const int32_t n = get16(s, 0);
  std::memmove(out, s, 8);
  for (int32_t i = 0; i < n; ++i) point(&s[1 + 2 * i], t, &out[1 + 2 * i]);
  // The n - 1 slots behind the points, one fewer than the points, are not coordinates and bypass
  // the map.
  if (n > 1) {
    const int32_t bytes = 8 * (n - 1);
    crccop(&s[1 + 2 * n], &bytes, &out[1 + 2 * n]);
  }
  return 0;
}

int32_t tr2sha(const double* s, const double* t, double* out) {
  const bool mirror = det2(t) < 0;
  const int32_t g = get16(s, 0), k = get16(s, 2);
  std::memmove(out, s, 8);
  std::memmove(&out[3], &s[3], 8);
  point(&s[1], t, &out[1]);
  int64_t pos = 4;  // 0-based slot of the first loop header
  for (int32_t loop = 0; loop < g; ++loop) {
    std::memmove(&out[pos], &s[pos], 8);
    if (mirror) {
      const int16_t f = get16(&s[pos], 4);
      kov::store<int16_t>(&out[pos], 4, (int16_t)(1 - f));
    }
    const int32_t m = get16(&s[pos], 0);
    for (int32_t i = 0; i < m; ++i) point(&s[pos + 1 + 2 * i], t, &out[pos + 1 + 2 * i]);
    // A loop takes its header and two slots per point: with 3 points at slot 4, the next header is
    // slot 11.
    pos += 1 + 2 * (int64_t)(m > 0 ? m : 0);
  }
  const int32_t n = kov::load<int32_t>(&s[pos], 4);
  // For n = 5 the trailing block is 6 slots long when k selects the first form and 5 otherwise,
  // its first slot included.
  const int64_t slots = (k <= 0 || k == 16448) ? (int64_t)n + 1 : (int64_t)n;
  if (slots > 0) std::memmove(&out[pos], &s[pos], (size_t)slots * 8);
  return 0;
}
