// Angles between vectors, pseudo-angles, arc cosines and the half-plane
// rotation about an axis.
#include <cmath>

#include "kovlxmaths.h"

namespace {
// Scratch vectors at file scope, shared by the four anang entries and overwritten on each call, so
// two calls must not overlap.
double wa[3], wb[3], ww[3];               // working copies of the angle group
double vd[3], va1[3], va2[3], vb1[3], vb2[3];  // frames of the half-plane rotation
const double kPi = 3.14159265358979323846;

// Shared body of the angle group; `oriented` selects axis k, `write_back`
// returns the unit vectors.
void angle_body(double* a, double* b, int32_t k, bool oriented, bool write_back, double* angle) {
  for (int i = 0; i < 3; ++i) {
    wa[i] = a[i];
    wb[i] = b[i];
  }
  double sa = std::fabs(wa[0] * wa[0] + wa[1] * wa[1] + wa[2] * wa[2]);
  double sb = std::fabs(wb[0] * wb[0] + wb[1] * wb[1] + wb[2] * wb[2]);
  // Vectors with squared length exactly 1 skip the division and keep their bits. A zero vector has
  // no direction: the angle is 0 and the return comes before the write-back, leaving the caller's
  // vectors as they were.
  if (!(sa == 1 && sb == 1)) {
    *angle = 0;
    if (sa == 0 || sb == 0) return;
    double ra = std::sqrt(sa), rb = std::sqrt(sb);
    for (int i = 0; i < 3; ++i) {
      wa[i] /= ra;
      wb[i] /= rb;
    }
  }
  double c = wb[0] * wa[0] + wb[1] * wa[1] + wb[2] * wa[2];
  // Rounding can bring the cosine of parallel unit vectors just past 1, where an arc cosine gives
  // NaN, so such values are set to 0 or pi.
  double t = c > 1 ? 0.0 : (c < -1 ? kPi : darcos(&c));
  if (oriented) {
    const int32_t three = 3;
    parvis(wa, wb, ww, &three);
    // The arc cosine covers only 0 to pi; a negative component k of ww selects the other way
    // round, so 90 degrees becomes 270.
    if (k >= 1 && k <= 3 && ww[k - 1] < 0) t = 2 * kPi - t;
  }
  t = t * 360 / (2 * kPi);
  if (write_back)
    for (int i = 0; i < 3; ++i) {
      a[i] = wa[i];
      b[i] = wb[i];
    }
  if (std::fabs(t) < 1e-06) t = 0;
  *angle = t;
}
}  // namespace

int32_t anang(double* a, double* b, double* angle) {
  angle_body(a, b, 0, false, true, angle);
  return 0;
}
int32_t anang1(const double* a, const double* b, double* angle) {
  // The const_cast holds only because write_back is false, so the body never stores into a or b.
  angle_body(const_cast<double*>(a), const_cast<double*>(b), 0, false, false, angle);
  return 0;
}
int32_t anang2(double* a, double* b, const int32_t* k, double* angle) {
  angle_body(a, b, *k, true, true, angle);
  return 0;
}
int32_t anang3(const double* a, const double* b, const int32_t* k, double* angle) {
  angle_body(const_cast<double*>(a), const_cast<double*>(b), *k, true, false, angle);
  return 0;
}

int32_t ftheta(const double* a, const double* b, const int32_t* i, const int32_t* j, const double* eps,
               double* theta, int32_t* ierr) {
  *ierr = 0;
  double di = b[*i - 1] - a[*i - 1], dj = b[*j - 1] - a[*j - 1];
  // Differences within eps count as zero, so directions along the axes give exactly 0, 1, 2 or 3.
  int ki = std::fabs(di) <= *eps ? 0 : (di > 0 ? 1 : -1);
  int kj = std::fabs(dj) <= *eps ? 0 : (dj > 0 ? 1 : -1);
  // Maps a ratio from 0 to infinity onto 0 to 1, rising with the angle inside a quadrant: di = -1,
  // dj = 3 gives 1 + (1/3)/(4/3) = 1.25.
  auto frac = [](double r) { return r / (1 + r); };
  if (ki == 0 && kj == 0) {
    *ierr = 1;
  } else if (kj == 0) {
    *theta = ki > 0 ? 0.0 : 2.0;
  } else if (ki == 0) {
    *theta = kj > 0 ? 1.0 : 3.0;
  } else if (ki > 0 && kj > 0) {
    *theta = frac(dj / di);
  } else if (ki < 0 && kj > 0) {
    *theta = 1 + frac(-di / dj);
  } else if (ki < 0 && kj < 0) {
    *theta = 2 + frac(dj / di);
  } else {
    *theta = 3 + frac(-di / dj);
  }
  return 0;
}

double darcos(const double* c) { return (double)std::acos((long double)*c); }
double darsin(const double* s) { return (double)std::asin((long double)*s); }

double parcos(const double* c, const double* d, int32_t* kind) {
  double C = *c, D = *d;
  // An out-of-range cosine is clamped to 0 or pi, and kind tells how far out it was: with d =
  // 0.001, 1.0005 gives kind 1 and 1.5 gives kind 2.
  if (C >= -1 && C <= 1) {
    *kind = 0;
    return std::acos(C);
  }
  if (C < -1) {
    *kind = (C >= -1 - D) ? 1 : 2;
    return kPi;
  }
  *kind = (C <= 1 + D) ? 1 : 2;
  return 0.0;
}

int32_t verole(const double* d, const double* a, const double* b, const double* v, double* r, int32_t* ierr) {
  const double e = 1e-06;
  if (neslin(d, a, &e) == 1 || neslin(d, b, &e) == 1) {
    *ierr = 1;
    return 0;
  }
  const int32_t three = 3;
  for (int i = 0; i < 3; ++i) vd[i] = d[i];
  devor(vd, &three);
  parbis(d, a, va1, &three);
  parbis(d, b, vb1, &three);
  parvis(va1, vd, va2, &three);
  parvis(vb1, vd, vb2, &three);
  // The coordinates of v in a's frame are reused in b's frame, so the part along the axis stays
  // and the rest turns. They are all taken before r is written, so r may be the same array as v.
  double pd = prosca(v, vd), p1 = prosca(v, va1), p2 = prosca(v, va2);
  for (int i = 0; i < 3; ++i) r[i] = pd * vd[i] + p1 * vb1[i] + p2 * vb2[i];
  *ierr = 0;
  return 0;
}
