// Planar polylines given by coordinate arrays: crossings of two polylines and
// the nearest segment of a polyline to a point, the common stretch of two
// polylines.
#include <cmath>
#include <utility>

#include "kovlxmaths.h"

namespace {
// Crossings with side tolerance E and merge tolerance M.
void crossings(const double* x1, const double* y1, int32_t n1, const double* x2, const double* y2, int32_t n2,
               int32_t* i1, int32_t* i2, int32_t* ni, double* xi, double* yi, double e, double m, int32_t nmax,
               int32_t* status) {
  *ni = 0;
  *status = 0;
  // A polyline of fewer than two points has no segment; the result is zero crossings with status
  // 0, not an error.
  if (n1 <= 1 || n2 <= 1) return;
  // The bounding box of the second polyline lets the outer loop drop a segment of the first
  // without visiting the inner loop.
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
    // The side values below are distance times segment length, so the tolerance is scaled by the
    // length too. A zero product, from a zero-length segment or e = 0, skips the segment; e must
    // be positive for crossings to be found.
    const double l1 = std::sqrt(d1x * d1x + d1y * d1y) * e;
    if (l1 == 0) continue;
    for (int32_t j = 0; j + 1 < n2; ++j) {
      const double cx = x2[j], cy = y2[j], dx = x2[j + 1], dy = y2[j + 1];
      if (!overlaps(ax, bx, std::fmin(cx, dx), std::fmax(cx, dx)) ||
          !overlaps(ay, by, std::fmin(cy, dy), std::fmax(cy, dy)))
        continue;
      // Signed sides of C and D relative to line AB; opposite signs mean CD straddles it. With A
      // (0,0), B (2,0), C (1,-1), D (1,3): sc = 2, sd = -6, sa = -4, sb = 4 and det = 8, hence s =
      // 0.25, t = 0.5 and the crossing (1,0).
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
      double t = 0;
      // Parallel segments that passed the side tests have no single crossing; t stays 0 and point
      // A is reported.
      if (det != 0) {
        const double s = sc / det;
        t = -sa / det;
        // The slack m / l1 is the distance m / e expressed as a fraction of the segment, so a
        // crossing may lie that far past an end: eps for cegceg, 0.01 for segseg.
        if (!(-m / l2 <= s && s <= 1 + m / l2 && -m / l1 <= t && t <= 1 + m / l1)) continue;
      }
      // The candidate is written to slot *ni before it is known to be new, so the room check must
      // come first. On status 50 the nmax crossings already found remain valid.
      if (*ni == nmax) {
        *status = 50;
        return;
      }
      const double px = ax + t * d1x, py = ay + t * d1y;
      xi[*ni] = px;
      yi[*ni] = py;
      i1[*ni] = i + 1;
      i2[*ni] = j + 1;
      bool repeat = false;
      // m is compared with a squared distance, so the merge radius is its square root. A repeat
      // leaves *ni unchanged, and its slot is reused by the next candidate.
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
  // Squaring eps makes both the merge radius and the slack past segment ends equal to eps.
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
    // Zero-length segments are passed over. If no segment is usable, *iseg stays 0 and *t and *d2
    // are not written.
    if (!(f > 0)) continue;
    const double gx = *px - x[i], gy = *py - y[i];
    // l / f is the parameter of the foot of the perpendicular; comparing l with 0 and f clamps it
    // to the segment before dividing. For (0,0) to (4,0) and point (1,2), f = 16 and l = 4 give tt
    // = 0.25 and dd = 4.
    const double l = dx * gx + dy * gy;
    double tt, dd;
    if (l <= 0) {
      tt = 0;
      dd = gx * gx + gy * gy;
    } else if (f <= l) {
      tt = 1;
      dd = (dx - gx) * (dx - gx) + (dy - gy) * (dy - gy);
    } else {
      tt = l / f;
      dd = (gx - tt * dx) * (gx - tt * dx) + (gy - tt * dy) * (gy - tt * dy);
    }
    // The *iseg test comes first because *d2 holds nothing of ours until a segment is accepted. On
    // equal distances the earlier segment stays.
    if (*iseg == 0 || dd < *d2) {
      *iseg = i + 1;
      *t = tt;
      *d2 = dd;
    }
  }
  return 0;
}

namespace {
// A position on a polyline: segment i (1-based) and parameter t.
struct Position {
  int32_t i;
  double t;
  // Orders positions along the polyline. A shared vertex has two forms: {2, 1} and {3, 0} both
  // measure 3, yet operator== tells them apart.
  double measure() const { return i + t; }
  bool operator==(const Position& o) const { return i == o.i && t == o.t; }
};

// The four end-point projections of the last common-stretch test.
Position s_a1, s_a2, s_b1, s_b2;
// Squared distances matching the positions above. Each cnfseg call that gets past its size check
// overwrites this shared state, so calls must not overlap.
double s_da1, s_da2, s_db1, s_db2;

void project(const double* x, const double* y, int32_t n, double px, double py, Position* p, double* d2) {
  // These defaults cover a polyline without a usable segment: the infinite distance keeps the end
  // point from counting as near.
  p->t = 0;
  *d2 = HUGE_VAL;
  proseg(&n, x, y, &px, &py, &p->i, &p->t, d2);
  if (p->i == 0) *d2 = HUGE_VAL;
}

// Serves for y as well when given the y array. It needs p.i >= 1, since segment i joins x[i - 1]
// to x[i].
double point_x(const double* x, const Position& p) { return (1 - p.t) * x[p.i - 1] + p.t * x[p.i]; }

double segment_length(const double* x, const double* y, int32_t i) {
  return std::hypot(x[i] - x[i - 1], y[i] - y[i - 1]);
}

// Length along the polyline from position s to position e (s before e).
double stretch_length(const double* x, const double* y, Position s, Position e) {
  if (e.measure() < s.measure()) std::swap(s, e);
  if (s.i == e.i) return (e.t - s.t) * segment_length(x, y, s.i);
  // Partial first and last segments, then the whole ones between. For segment lengths 2, 3, 4,
  // going from {1, 0.5} to {3, 0.25} gives 1 + 1 + 3 = 5.
  double len = (1 - s.t) * segment_length(x, y, s.i) + e.t * segment_length(x, y, e.i);
  for (int32_t i = s.i + 1; i < e.i; ++i) len += segment_length(x, y, i);
  return len;
}

// Shoelace term of the edge (ax, ay) -> (bx, by).
double edge(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

// Shoelace sum along the polyline from position s through the vertices
// between to position e (s before e).
double path_sum(const double* x, const double* y, Position s, Position e) {
  const double sx = point_x(x, s), sy = point_x(y, s), ex = point_x(x, e), ey = point_x(y, e);
  if (s.i == e.i) return edge(sx, sy, ex, ey);
  // Vertices s.i + 1 .. e.i (1-based) lie between; e.i - s.i - 1 edges join them.
  const int32_t first = s.i, count = e.i - s.i - 1, one = 1;
  double sum = edge(sx, sy, x[first], y[first]) + edge(x[e.i - 1], y[e.i - 1], ex, ey);
  // With s.i = 1 and e.i = 4 the inner vertices are x[1] to x[3], so count is 2. Adjacent segments
  // share their one inner vertex and give count 0, which skips the calls.
  if (count > 0) sum += tamul(&x[first], &one, &y[first + 1], &one, &count) -
                        tamul(&y[first], &one, &x[first + 1], &one, &count);
  return sum;
}
}  // namespace

// Projects the four end points onto the opposite polylines, picks the common stretch from those
// that land, then tests its size and the area between the two paths. The outputs other than status
// are written only on success.
int32_t cnfseg(const double* x1, const double* y1, const int32_t* n1_, const double* x2, const double* y2,
               const int32_t* n2_, int32_t* iseg1, double* t1, int32_t* iseg2, double* t2, const double* lref,
               const double* eps, int32_t* status) {
  const int32_t n1 = *n1_, n2 = *n2_;
  // proseg returns squared distances, so the tolerance is squared to match.
  const double es = *eps * *eps;
  *status = 1;
  if (n1 < 2 || n2 < 2) return 0;
  project(x2, y2, n2, x1[0], y1[0], &s_a1, &s_da1);
  project(x2, y2, n2, x1[n1 - 1], y1[n1 - 1], &s_a2, &s_da2);
  project(x1, y1, n1, x2[0], y2[0], &s_b1, &s_db1);
  project(x1, y1, n1, x2[n2 - 1], y2[n2 - 1], &s_b2, &s_db2);
  const Position start1{1, 0}, end1{n1 - 1, 1}, start2{1, 0}, end2{n2 - 1, 1};
  // An end point landing exactly on an end of the other polyline counts only
  // when that end lands back on it.
  auto confirmed = [](const Position& p, const Position& at_start, const Position& want_start,
                      const Position& at_end, const Position& want_end, const Position& back_start,
                      const Position& back_end) {
    if (p == at_start) return back_start == want_start;
    if (p == at_end) return back_end == want_end;
    return true;
  };
  const bool a1 = s_da1 <= es && confirmed(s_a1, start2, start1, end2, start1, s_b1, s_b2);
  const bool a2 = s_da2 <= es && confirmed(s_a2, start2, end1, end2, end1, s_b1, s_b2);
  const bool b1 = s_db1 <= es && confirmed(s_b1, start1, start2, end1, start2, s_a1, s_a2);
  const bool b2 = s_db2 <= es && confirmed(s_b2, start1, end2, end1, end2, s_a1, s_a2);

  Position s1, e1, s2, e2;
  int o;
  // Equal measures make b12 false and a21 and b21 true, so a tie gives o = -1 in each case that
  // consults them.
  const bool b12 = s_b1.measure() < s_b2.measure();    // (IB1, TB1) < (IB2, TB2)
  const bool a21 = s_a2.measure() <= s_a1.measure();   // (IA2, TA2) <= (IA1, TA1)
  const bool b21 = s_b2.measure() <= s_b1.measure();   // (IB2, TB2) <= (IB1, TB1)
  const int row = (a1 ? 8 : 0) | (a2 ? 4 : 0) | (b1 ? 2 : 0) | (b2 ? 1 : 0);
  // s1 to e1 and s2 to e2 each follow their own polyline's order; o is 1 when the two run the same
  // way, -1 when opposite. On the x axis, polyline 1 from 0 to 4 and polyline 2 from -2 to 2 give
  // row 1001: the stretch from 0 to 2, with o = 1.
  switch (row) {
    case 0b1010: s1 = start1; e1 = s_b1; s2 = start2; e2 = s_a1; o = -1; break;
    case 0b1011: s1 = start1; e1 = b12 ? s_b2 : s_b1; s2 = start2; e2 = end2; o = b12 ? 1 : -1; break;
    case 0b1001: s1 = start1; e1 = s_b2; s2 = s_a1; e2 = end2; o = 1; break;
    case 0b1110: s1 = start1; e1 = end1; s2 = start2; e2 = a21 ? s_a1 : s_a2; o = a21 ? -1 : 1; break;
    case 0b1111: s1 = start1; e1 = end1; s2 = start2; e2 = end2; o = b12 ? 1 : -1; break;
    case 0b1100: s1 = start1; e1 = end1; s2 = a21 ? s_a2 : s_a1; e2 = a21 ? s_a1 : s_a2; o = a21 ? -1 : 1; break;
    case 0b1101: s1 = start1; e1 = end1; s2 = a21 ? s_a2 : s_a1; e2 = end2; o = a21 ? -1 : 1; break;
    case 0b0011: s1 = b21 ? s_b2 : s_b1; e1 = b21 ? s_b1 : s_b2; s2 = start2; e2 = end2; o = b21 ? -1 : 1; break;
    case 0b0110: s1 = s_b1; e1 = end1; s2 = start2; e2 = s_a2; o = 1; break;
    case 0b0111: s1 = b21 ? s_b2 : s_b1; e1 = end1; s2 = start2; e2 = end2; o = b21 ? -1 : 1; break;
    case 0b0101: s1 = s_b2; e1 = end1; s2 = s_a2; e2 = end2; o = -1; break;
    default: return 0;  // no end point, or a single one, on the other polyline
  }
  const double lim = *lref;
  // This length test applies only when the last points of both polylines were accepted; the
  // shorter stretch must then reach a tenth of lref.
  if (a2 && b2 && std::fmin(stretch_length(x1, y1, s1, e1), stretch_length(x2, y2, s2, e2)) < 0.1 * lim) return 0;
  // A stretch inside one segment must not shrink to a point.
  auto too_small = [lim](const double* x, const double* y, const Position& s, const Position& e) {
    return s.i == e.i &&
           std::fabs(point_x(x, e) - point_x(x, s)) + std::fabs(point_x(y, e) - point_x(y, s)) < 0.01 * lim;
  };
  if (too_small(x1, y1, s1, e1) || too_small(x2, y2, s2, e2)) return 0;
  // Twice the signed area of the loop closed by the two stretches.
  const double sx1 = point_x(x1, s1), sy1 = point_x(y1, s1), ex1 = point_x(x1, e1), ey1 = point_x(y1, e1);
  const double sx2 = point_x(x2, s2), sy2 = point_x(y2, s2), ex2 = point_x(x2, e2), ey2 = point_x(y2, e2);
  // The loop goes along stretch 1, across, back along stretch 2, and across again. When both run
  // the same way, stretch 2 is walked backwards, hence the minus sign. Stretches (0,0) to (2,0)
  // and (0,0.5) to (2,0.5) give 0 + 1 + 1 + 0 = 2, twice the area of 1.
  double area = path_sum(x1, y1, s1, e1);
  if (o > 0)
    area += edge(ex1, ey1, ex2, ey2) - path_sum(x2, y2, s2, e2) + edge(sx2, sy2, sx1, sy1);
  else
    area += edge(ex1, ey1, sx2, sy2) + path_sum(x2, y2, s2, e2) + edge(ex2, ey2, sx1, sy1);
  // eps bounds twice the area here, besides being the end-point distance above; the negated form
  // also refuses a NaN.
  if (!(std::fabs(area) <= *eps)) return 0;
  *status = 0;
  iseg1[0] = s1.i;
  iseg1[1] = e1.i;
  t1[0] = s1.t;
  t1[1] = e1.t;
  // Stretch 2 is reported in the direction of polyline 1, so its first entry pairs with the start
  // of stretch 1. With o = -1, iseg2 and t2 therefore run from the later position to the earlier.
  const Position& f2 = o > 0 ? s2 : e2;
  const Position& l2 = o > 0 ? e2 : s2;
  iseg2[0] = f2.i;
  iseg2[1] = l2.i;
  t2[0] = f2.t;
  t2[1] = l2.t;
  return 0;
}
