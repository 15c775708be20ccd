// Planar polylines given by coordinate arrays: crossings of two polylines and
// the nearest segment of a polyline to a point.
#include <cmath>

#include "kovlxmaths.h"

namespace {
// Crossings with side tolerance E and merge tolerance M.
void crossings(const double* x1, const double* y1, int32_t n1, const double* x2, const double* y2, int32_t n2,
               int32_t* i1, int32_t* i2, int32_t* ni, double* xi, double* yi, double e, double m, int32_t nmax,
               int32_t* status) {
  *ni = 0;
  *status = 0;
  // Fewer than two points make no segment, so the answer is no crossings with status 0.
  if (n1 <= 1 || n2 <= 1) return;
  // The bounding box of the second polyline rejects most distant segments of the first before the
  // inner loop starts.
  double xmin2 = x2[0], xmax2 = x2[0], ymin2 = y2[0], ymax2 = y2[0];
  for (int32_t k = 1; k < n2; ++k) {
    xmin2 = std::fmin(xmin2, x2[k]);
    xmax2 = std::fmax(xmax2, x2[k]);
    ymin2 = std::fmin(ymin2, y2[k]);
    ymax2 = std::fmax(ymax2, y2[k]);
  }
  // One end of segment AB at or below hi + E and one at or above lo - E.
  auto overlaps = [e](double a, double b, double lo, double hi) {
    return (a <= hi + e || b <= hi + e) && (a >= lo - e || b >= lo - e);
  };
  for (int32_t i = 0; i + 1 < n1; ++i) {
    const double ax = x1[i], ay = y1[i], bx = x1[i + 1], by = y1[i + 1];
    if (!overlaps(ax, bx, xmin2, xmax2) || !overlaps(ay, by, ymin2, ymax2)) continue;
    const double d1x = bx - ax, d1y = by - ay;
    // A cross product with AB is a distance from its line times its length, so comparing it with
    // length times E tests the distance itself. A zero l1 is skipped because it divides below.
    const double l1 = std::sqrt(d1x * d1x + d1y * d1y) * e;
    if (l1 == 0) continue;
    for (int32_t j = 0; j + 1 < n2; ++j) {
      const double cx = x2[j], cy = y2[j], dx = x2[j + 1], dy = y2[j + 1];
      if (!overlaps(ax, bx, std::fmin(cx, dx), std::fmax(cx, dx)) ||
          !overlaps(ay, by, std::fmin(cy, dy), std::fmax(cy, dy)))
        continue;
      // Opposite signs put C and D on different sides of AB. For A (0,0), B (2,0), C (1,-1), D
      // (1,1) they are 2 and -2, det is 4, and s and t are both 0.5, giving the point (1,0).
      const double sc = (cx - ax) * d1y - (cy - ay) * d1x;
      const double sd = (dx - ax) * d1y - (dy - ay) * d1x;
      if (!(sc * sd <= 0 || std::fabs(sc) <= l1 || std::fabs(sd) <= l1)) continue;
      const double d2x = dx - cx, d2y = dy - cy;
      const double l2 = std::sqrt(d2x * d2x + d2y * d2y) * e;
      if (l2 == 0) continue;
      const double sa = (ax - cx) * d2y - (ay - cy) * d2x;
      const double sb = (bx - cx) * d2y - (by - cy) * d2x;
      if (!(sa * sb <= 0 || std::fabs(sa) <= l2 || std::fabs(sb) <= l2)) continue;
      const double det = d2y * d1x - d2x * d1y;
      // Parallel segments that passed the side tests keep t = 0, so A is the point recorded.
      double t = 0;
      if (det != 0) {
        const double s = sc / det;
        t = -sa / det;
        // The allowed overshoot is a length of M / E beyond either end: E itself for cegceg, 0.01
        // for segseg.
        if (!(-m / l2 <= s && s <= 1 + m / l2 && -m / l1 <= t && t <= 1 + m / l1)) continue;
      }
      if (*ni == nmax) {
        *status = 50;
        return;
      }
      const double px = ax + t * d1x, py = ay + t * d1y;
      // The candidate is written to the first free place and counts only if *ni then moves on; a
      // repeat is overwritten by the next one.
      xi[*ni] = px;
      yi[*ni] = py;
      i1[*ni] = i + 1;
      i2[*ni] = j + 1;
      bool repeat = false;
      // M is compared with a squared distance, so segseg merges points up to 0.0001 apart. A
      // crossing at a shared vertex keeps the first pair of segments.
      for (int32_t k = 0; k < *ni && !repeat; ++k)
        repeat = (xi[k] - px) * (xi[k] - px) + (yi[k] - py) * (yi[k] - py) <= m;
      if (!repeat) ++*ni;
    }
  }
}
}  // namespace

int32_t cegceg(const double* x1, const double* y1, const int32_t* n1, const double* x2, const double* y2,
               const int32_t* n2, int32_t* i1, int32_t* i2, int32_t* ni, double* xi, double* yi, const double* eps,
               const int32_t* nmax, int32_t* status) {
  // The return value is 0 even when the arrays are full; only status tells.
  crossings(x1, y1, *n1, x2, y2, *n2, i1, i2, ni, xi, yi, *eps, *eps * *eps, *nmax, status);
  return 0;
}

int32_t segseg(const double* x1, const double* y1, const int32_t* n1, const double* x2, const double* y2,
               const int32_t* n2, int32_t* i1, int32_t* i2, int32_t* ni, double* xi, double* yi,
               const int32_t* nmax, int32_t* status) {
  crossings(x1, y1, *n1, x2, y2, *n2, i1, i2, ni, xi, yi, 1e-06, 1e-08, *nmax, status);
  return 0;
}

int32_t proseg(const int32_t* n, const double* x, const double* y, const double* px, const double* py, int32_t* iseg,
               double* t, double* d2) {
  *iseg = 0;
  for (int32_t i = 0; i + 1 < *n; ++i) {
    const double dx = x[i + 1] - x[i], dy = y[i + 1] - y[i];
    const double f = dx * dx + dy * dy;
    // Repeated points give no direction and would divide by zero. If no segment has length, iseg
    // stays 0 and t and d2 are not written.
    if (!(f > 0)) continue;
    const double gx = *px - x[i], gy = *py - y[i];
    const double l = dx * gx + dy * gy;
    double tt, dd;
    if (l <= 0) {
      tt = 0;
      dd = gx * gx + gy * gy;
    } else if (f <= l) {
      tt = 1;
      dd = (dx - gx) * (dx - gx) + (dy - gy) * (dy - gy);
    } else {
      // The foot of the perpendicular lies inside the segment: from (0,0) to (4,0) with point
      // (1,3), l is 4 and f is 16, so t is 0.25 and the squared distance 9.
      tt = l / f;
      dd = (gx - tt * dx) * (gx - tt * dx) + (gy - tt * dy) * (gy - tt * dy);
    }
    // The first usable segment is taken without reading d2, which holds no result yet. On equal
    // distances the lower segment number stays.
    if (*iseg == 0 || dd < *d2) {
      *iseg = i + 1;
      *t = tt;
      *d2 = dd;
    }
  }
  return 0;
}
