// The planar line record (unit normal, offset, bounds along the direction)
// through two points, and the intersection of such a line with a circle.
#include <cmath>

#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovlxmaths.h"

namespace {
// Builds planar line records and intersects them with circles. A record holds a unit normal (a,
// b), the offset a x + b y, and bounds measured along (b, -a). ln2pt1 makes such records from two
// points; ylncit and ylncir hand them to line_circle and differ only in where the tolerance comes
// from.
double tol(int k) { return kov::shw::tolerance(k); }

void line_circle(const double* l, const double* c, double eps, double* p1, double* p2, int32_t* n) {
  const double a = l[0], b = l[1], cc = l[2];
  const double cx = c[0], cy = c[1], r = c[2];
  const double dist = a * cx + b * cy - cc;
  if (std::fabs(dist) > r + eps) {
    *n = 0;
    return;
  }
  // Between r and r + eps the line counts as tangent and the foot of the centre is the single
  // point; p2 is not written.
  if (std::fabs(dist) >= r) {
    *n = 1;
    p1[0] = cx - dist * a;
    p1[1] = cy - dist * b;
    return;
  }
  const double s = b * cx - a * cy;
  // q equals r * r - dist * dist. For the line y = 0, centre (5, 3) and r = 5, s is 5, q is 16 and
  // the points lie at x = 9 and x = 1.
  const double q = s * s + r * r - (cx - a * cc) * (cx - a * cc) - (cy - b * cc) * (cy - b * cc);
  const double h = q < 0 ? 0.0 : std::sqrt(q);
  p1[0] = cc * a + (s + h) * b;
  p1[1] = cc * b - (s + h) * a;
  p2[0] = cc * a + (s - h) * b;
  p2[1] = cc * b - (s - h) * a;
  *n = 2;
  const double dx = p1[0] - p2[0], dy = p1[1] - p2[1];
  // Two points within eps merge into their midpoint, where h drops out.
  if (dx * dx + dy * dy <= eps * eps) {
    *n = 1;
    p1[0] = cc * a + s * b;
    p1[1] = cc * b - s * a;
  }
}
}  // namespace

int32_t ln2pt1(const double* x1, const double* y1, const double* x2, const double* y2, const int32_t* seg,
               double* l, int32_t* status) {
  *status = 0;
  const double s = (*x1 - *x2) * (*x1 - *x2) + (*y1 - *y2) * (*y1 - *y2);
  if (s < 1e-15) {
    *status = 4812;
    return 0;
  }
  const double len = std::sqrt(s);
  double xa = *x1, ya = *y1, xb = *x2, yb = *y2;
  // Ordering by x makes b nonnegative, so both point orders give the same record unless the line
  // is vertical.
  if (!(*x1 <= *x2)) {
    xa = *x2;
    ya = *y2;
    xb = *x1;
    yb = *y1;
  }
  const double a = -(yb - ya) / len, b = (xb - xa) / len;
  l[0] = a;
  l[1] = b;
  l[2] = a * xa + b * ya;
  if (kov::is_true(*seg)) {
    // For (0, 0) and (3, 4), a = -0.8, b = 0.6 and the bounds are 0 and 5.
    l[3] = b * xa - a * ya;
    l[4] = b * xb - a * yb;
  } else {
    l[3] = -tol(3);
    l[4] = tol(3);
  }
  return 0;
}

int32_t ylncit(const double* l, const double* c, const double* eps, double* p1, double* p2, int32_t* n) {
  line_circle(l, c, *eps, p1, p2, n);
  return 0;
}

int32_t ylncir(const double* l, const double* c, double* p1, double* p2, int32_t* n) {
  line_circle(l, c, tol(2), p1, p2, n);
  return 0;
}
