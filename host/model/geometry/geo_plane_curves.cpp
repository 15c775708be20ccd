// Plane lines, circles and polynomial curves given as arrays of reals: the
// crossings, feet and roots that the kernel's plane intersections ask for.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "kov/fail.h"
#include "kov/kovcurves.h"
#include "kov/sharedwords.h"
#include "kovgeometry_plane.h"
#include "kovlxsystem.h"
#include "kovmaths_curves.h"

namespace cv = kov::curves;

namespace {

constexpr double kTwoPi = 6.283185307179586;

// A tolerance that is zero, negative or NaN fails the comparison, so callers get 1e-7 and never a
// limit that no rounded result could meet.
double length_tolerance() {
  const double t = kov::shw::tolerance(1);
  return t > 0.0 ? t : 1e-7;
}

// Only the lowest bit of the byte counts: the character '1' (0x31) and the byte 0xFF are on, '0'
// (0x30) and a blank (0x20) are off.
bool on(const char* flag) { return (static_cast<unsigned char>(*flag) & 1u) != 0; }

// One arc of a plane curve record: its coefficient blocks.
struct Arc {
  // Both pointers refer into storage owned by the caller, so an Arc must not outlive the record or
  // arrays it was built from. Coefficients ascend: x[i] multiplies t to the power i.
  const double* x = nullptr;
  const double* y = nullptr;
  int32_t nc = 0;
  double px(double t) const { return cor(x, &nc, &t); }
  double py(double t) const { return cor(y, &nc, &t); }
  double dx(double t) const { return derivative(x, t); }
  double dy(double t) const { return derivative(y, t); }
  // Horner's scheme from the highest power down. With coefficients 1, 2, 3 it forms 6, then 6t +
  // 2; a single coefficient skips the loop and gives zero.
  double derivative(const double* c, double t) const {
    double r = 0.0;
    for (int32_t i = nc - 1; i >= 1; --i) r = r * t + i * c[i];
    return r;
  }
  double ddx(double t) const { return second(x, t); }
  double ddy(double t) const { return second(y, t); }
  // The factor i(i - 1) is zero for the first two coefficients, so the loop stops at i = 2 and a
  // straight arc yields zero.
  double second(const double* c, double t) const {
    double r = 0.0;
    for (int32_t i = nc - 1; i >= 2; --i) r = r * t + static_cast<double>(i) * (i - 1) * c[i];
    return r;
  }
};

// The address that adrarc returns counts from 1, hence the subtraction. An arc starts with one
// header word, whose second field is the number of coefficients per axis; the x block follows it
// directly and the y block comes nc words later.
Arc arc_of(const double* curve, int32_t k) {
  int32_t adr = 0;
  adrarc(curve, &k, &adr);
  const double* a = curve + (adr - 1);
  Arc r;
  r.nc = cv::field(a, 1, 2);
  r.x = a + 1;
  r.y = a + 1 + r.nc;
  return r;
}

// A range names its first and last arc, a and b, and the parameters t0 on the first and t1 on the
// last; it takes three reals, as cancv2 writes it.
cv::ArcRange range_of(const double* range) { return kov::load<cv::ArcRange>(range, 0); }

// The window of arc k within the range.
void window(const cv::ArcRange& r, int32_t k, double* lo, double* hi) {
  *lo = k == r.a ? r.t0 : 0.0;
  *hi = k == r.b ? r.t1 : 1.0;
}

// The parameter of the arc nearest to (qx, qy) within [lo, hi].
double nearest_on_arc(const Arc& arc, double qx, double qy, double lo, double hi, double* dist2) {
  // The squared distance can have several local minima on one arc, so 65 evenly spaced samples,
  // both ends included, choose the start for the Newton steps below.
  constexpr int kSamples = 64;
  double best = lo, bd = INFINITY;
  for (int i = 0; i <= kSamples; ++i) {
    const double t = lo + (hi - lo) * i / kSamples;
    const double ex = arc.px(t) - qx, ey = arc.py(t) - qy, d = ex * ex + ey * ey;
    if (d < bd) bd = d, best = t;
  }
  double t = best;
  for (int it = 0; it < 30; ++it) {
    const double ex = arc.px(t) - qx, ey = arc.py(t) - qy;
    const double dx = arc.dx(t), dy = arc.dy(t);
    // g is half the first derivative of the squared distance and h half the second, so t - g / h
    // is the Newton step towards a point where the gap is square to the tangent.
    const double g = ex * dx + ey * dy;
    const double h = dx * dx + dy * dy + ex * arc.ddx(t) + ey * arc.ddy(t);
    // Where h is not positive the step would lead towards a maximum or nowhere, and a NaN ends
    // here too; the current t is then judged against the best sample.
    if (!(h > 0.0)) break;
    // Clamping holds the search inside the window. If the nearest point is an end, the next step
    // repeats it and the loop stops.
    const double nt = std::clamp(t - g / h, lo, hi);
    if (std::fabs(nt - t) < 1e-15) {
      t = nt;
      break;
    }
    t = nt;
  }
  const double ex = arc.px(t) - qx, ey = arc.py(t) - qy, d = ex * ex + ey * ey;
  *dist2 = std::min(d, bd);
  // Newton may settle on a worse minimum than the sampling found, so its result is taken only if
  // it is at least as near as the best sample.
  return d <= bd ? t : best;
}

}  // namespace

// Returns 1 if the start of the first arc and the end of the last lie within the length tolerance
// of each other, comparing squares to save the root. Any other kind, or a record with no arcs,
// counts as open.
int32_t iferm(const int32_t* kind, const double* curve, double*, int32_t*) {
  if (*kind != 89) return 0;
  const int32_t na = cv::field(curve, 1, 1);
  if (na <= 0) return 0;
  const Arc first = arc_of(curve, 1), last = arc_of(curve, na);
  const double ex = first.px(0.0) - last.px(1.0), ey = first.py(0.0) - last.py(1.0);
  const double tol = length_tolerance();
  return ex * ex + ey * ey <= tol * tol ? 1 : 0;
}

// Returns 1 and writes a line record if the range is one straight piece, else 0 with the output
// untouched. The record is a unit normal (na, nb), the constant c of na x + nb y = c, and two
// parameter limits. A run from (0, 1) to (4, 1) gives the normal (0, -1) and c = -1.
int32_t rdcrln(const double* curve, const double* range, double* line) {
  const cv::ArcRange r = range_of(range);
  if (r.a < 1 || r.b < r.a) return 0;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  for (int32_t k = r.a; k <= r.b; ++k) {
    const Arc a = arc_of(curve, k);
    // Two coefficients per axis means degree one. An arc of higher degree is refused even if its
    // points happen to lie on a line.
    if (a.nc != 2) return 0;
    double lo, hi;
    window(r, k, &lo, &hi);
    if (k == r.a) x0 = a.px(lo), y0 = a.py(lo);
    x1 = a.px(hi), y1 = a.py(hi);
  }
  const double dx = x1 - x0, dy = y1 - y0, len = std::hypot(dx, dy);
  // The normal is the chord divided by its length, so a range that ends where it began has no line
  // to offer.
  if (len <= 0.0) return 0;
  const double na = dy / len, nb = -dx / len, c = na * x0 + nb * y0;
  const double tol = length_tolerance();
  // Each arc is already known to be straight, so testing its two ends against the line covers all
  // of it. This rejects a polyline with a corner.
  for (int32_t k = r.a; k <= r.b; ++k) {
    const Arc a = arc_of(curve, k);
    for (double t : {0.0, 1.0})
      if (std::fabs(na * a.px(t) + nb * a.py(t) - c) > tol) return 0;
  }
  // The limits are wide values to both sides, not the ends of the range, so the result stands for
  // the unbounded line.
  const double big = kov::shw::tolerance(3) > 0.0 ? kov::shw::tolerance(3) : 1e6;
  const double out[5] = {na, nb, c, -big, big};
  std::memcpy(line, out, sizeof out);
  return 1;
}

// Lines are a x + b y = c and the crossing comes from Cramer's rule: x = 2 as (1, 0, 2) and y = 3
// as (0, 1, 3) give det = 1 and the point (2, 3). The outcome is in the flag, as the return value
// is 0 either way.
int32_t ylnln(const double* l1, const double* l2, double* point, int32_t* flag) {
  const double det = l1[0] * l2[1] - l1[1] * l2[0];
  // For unit normals det is the sine of the angle between the lines. Below the limit they count as
  // parallel, coincident lines included, and the point is left unwritten.
  if (std::fabs(det) < 1e-12) {
    *flag = 1;
    return 0;
  }
  point[0] = (l1[2] * l2[1] - l1[1] * l2[2]) / det;
  point[1] = (l1[0] * l2[2] - l1[2] * l2[0]) / det;
  *flag = 0;
  return 0;
}

// f is the signed distance from the line only if (line[0], line[1]) has unit length; the foot is
// wrong for any other normal.
int32_t yptln(const double* point, const double* line, double* foot, double*) {
  const double f = line[0] * point[0] + line[1] * point[1] - line[2];
  // Both coordinates are computed before either is stored, so foot may be the same array as point.
  const double out[2] = {point[0] - f * line[0], point[1] - f * line[1]};
  foot[0] = out[0];
  foot[1] = out[1];
  return 0;
}

int32_t kuipar(const double* point, const double* curve, const double* range, double* parameter, int32_t* arc,
               double* foot, double*) {
  const cv::ArcRange r = range_of(range);
  const int32_t na = cv::field(curve, 1, 1);
  *arc = 0;
  // Arc numbers may run up to twice the arc count, so a range can continue beyond the last arc. An
  // unusable range returns with the arc number 0, which is how a caller sees that there is no
  // foot.
  if (na <= 0 || r.a < 1 || r.b < r.a || r.b > 2 * na) return 0;
  double best = INFINITY, bt = 0.0;
  int32_t bk = 0;
  for (int32_t k = r.a; k <= r.b; ++k) {
    double lo, hi, d2;
    window(r, k, &lo, &hi);
    const double t = nearest_on_arc(arc_of(curve, k), point[0], point[1], lo, hi, &d2);
    // The strict comparison keeps the earlier arc on a tie, so a corner shared by two arcs is
    // reported on the first of them.
    if (d2 < best) best = d2, bt = t, bk = k;
  }
  const Arc a = arc_of(curve, bk);
  *parameter = bt;
  *arc = bk;
  foot[0] = a.px(bt);
  foot[1] = a.py(bt);
  return 0;
}

// Hands out one foot per call. A call with the arc number 0 searches the range and stores the
// feet; later calls pass the number back nonzero and get the next one, until 0 comes back. The
// list is static, so a new search replaces any unfinished one, and the same curve must be passed
// throughout because feet are evaluated from it.
int32_t kuipat(const double* point, const double* curve, const double* range, const double* tol, double* parameter,
               int32_t* arc, double* foot, double* rest) {
  const cv::ArcRange r = range_of(range);
  const int32_t na = cv::field(curve, 1, 1);
  // The feet found by the first call, handed out one by one.
  static int32_t feet_arc[10];
  static double feet_t[10];
  static int32_t feet = 0, next = 0;
  if (*arc == 0) {
    feet = next = 0;
    if (na > 0 && r.a >= 1 && r.b >= r.a && r.b <= 2 * na) {
      // Each arc contributes at most its one nearest point, and the search ends once the ten
      // places are filled.
      for (int32_t k = r.a; k <= r.b && feet < 10; ++k) {
        double lo, hi, d2;
        window(r, k, &lo, &hi);
        const double t = nearest_on_arc(arc_of(curve, k), point[0], point[1], lo, hi, &d2);
        if (d2 > (*tol) * (*tol)) continue;
        // An arc end shared with the foot just kept is one foot.
        if (feet > 0 && feet_arc[feet - 1] == k - 1 && feet_t[feet - 1] >= 1.0 - 1e-12 && t <= 1e-12) continue;
        feet_arc[feet] = k;
        feet_t[feet] = t;
        ++feet;
      }
    }
  }
  // This also answers an empty search. Passing the returned 0 in again starts a new search rather
  // than continuing the old one.
  if (next >= feet) {
    *arc = 0;
    return 0;
  }
  const Arc a = arc_of(curve, feet_arc[next]);
  const double t = feet_t[next];
  *arc = feet_arc[next];
  *parameter = t;
  foot[0] = a.px(t);
  foot[1] = a.py(t);
  // The remaining output is the unit tangent at the foot with a zero third component, or the zero
  // vector where the derivative vanishes.
  double d[2] = {a.dx(t), a.dy(t)};
  const double len = std::hypot(d[0], d[1]);
  rest[0] = len > 0.0 ? d[0] / len : 0.0;
  rest[1] = len > 0.0 ? d[1] / len : 0.0;
  rest[2] = 0.0;
  ++next;
  return 0;
}

// Finds where the arc crosses the line a x + b y + d = 0 between p and q, given in either order,
// by Newton steps kept inside a shrinking bracket. The constant is added here, whereas line
// records elsewhere hold it on the other side of the equation.
int32_t sioux(const double* x, const double* y, const int32_t* nc, const double* p, const double* q, const double* a,
              const double* b, const double* d, const double* tol, double* t, double* px, double* py,
              int32_t* status) {
  *status = 0;
  const Arc arc{x, y, *nc};
  auto f = [&](double s) { return *a * arc.px(s) + *b * arc.py(s) + *d; };
  double lo = std::min(*p, *q), hi = std::max(*p, *q), flo = f(lo), fhi = f(hi);
  // Without a sign change between the ends, or a zero at one of them, nothing guarantees a root,
  // so the search is refused with status 1.
  if ((flo < 0.0) == (fhi < 0.0) && flo != 0.0 && fhi != 0.0) return kov::fail_quietly(status, 1);
  double s = std::clamp(*t, lo, hi);
  for (int it = 0; it < 100; ++it) {
    const double fs = f(s);
    // The loop aims for a thousandth of the tolerance, while the test after it accepts the full
    // tolerance.
    if (std::fabs(fs) <= *tol * 1e-3 || hi - lo < 1e-15) break;
    // The end whose sign matches f(s) moves to s, so the sign change stays between lo and hi. With
    // f(s) = s - 0.25 on [0, 1] and a start of 0.5, hi becomes 0.5 and the Newton step lands on
    // 0.25.
    if ((fs < 0.0) == (flo < 0.0)) lo = s, flo = fs;
    else hi = s;
    const double g = *a * arc.dx(s) + *b * arc.dy(s);
    double ns = g != 0.0 ? s - fs / g : 0.5 * (lo + hi);
    // A step that leaves the bracket, or is NaN, is replaced by the midpoint, so the bracket keeps
    // shrinking even where the slope is poor.
    if (!(ns > lo && ns < hi)) ns = 0.5 * (lo + hi);
    s = ns;
  }
  // On failure t, px and py keep the values they came in with.
  if (std::fabs(f(s)) > *tol) return kov::fail_quietly(status, 1);
  *t = s;
  *px = arc.px(s);
  *py = arc.py(s);
  return 0;
}

// Closes the gap between two arcs from the starting guesses p1 and p2. Both are overwritten with
// the best pair reached even when the gap stays above the tolerance; status 1 is the sign of that.
int32_t couic(const double* x1, const double* y1, const int32_t* nc1, const double* lo1, const double* hi1,
              const double* x2, const double* y2, const int32_t* nc2, const double* lo2, const double* hi2,
              const double* tol, double* p1, double* p2, int32_t* status) {
  *status = 0;
  const Arc a{x1, y1, *nc1}, c{x2, y2, *nc2};
  double s = std::clamp(*p1, *lo1, *hi1), u = std::clamp(*p2, *lo2, *hi2);
  auto gap = [&](double ss, double uu, double* rx, double* ry) {
    *rx = a.px(ss) - c.px(uu);
    *ry = a.py(ss) - c.py(uu);
    return *rx * *rx + *ry * *ry;
  };
  double rx, ry, e = gap(s, u, &rx, &ry), lambda = 1e-9;
  for (int it = 0; it < 200 && e > 0.0; ++it) {
    // Damped Gauss-Newton on the gap a(s) - c(u).
    const double j11 = a.dx(s), j21 = a.dy(s), j12 = -c.dx(u), j22 = -c.dy(u);
    // g is the gradient and h the normal matrix of the squared gap, both built from the two
    // tangents.
    const double g1 = j11 * rx + j21 * ry, g2 = j12 * rx + j22 * ry;
    const double h11 = j11 * j11 + j21 * j21, h12 = j11 * j12 + j21 * j22, h22 = j12 * j12 + j22 * j22;
    bool moved = false;
    for (int k = 0; k < 30; ++k) {
      // The added 1 keeps the diagonal positive where a tangent vanishes, so raising lambda can
      // still make the system solvable and shortens the step.
      const double m11 = h11 + lambda * (1.0 + h11), m22 = h22 + lambda * (1.0 + h22);
      const double det = m11 * m22 - h12 * h12;
      if (!(std::fabs(det) > 0.0)) {
        lambda *= 10.0;
        continue;
      }
      const double ds = -(m22 * g1 - h12 * g2) / det, du = -(m11 * g2 - h12 * g1) / det;
      // The trial pair is clamped to the windows before its gap is measured, so the test below
      // judges the point that would really be kept.
      const double ns = std::clamp(s + ds, *lo1, *hi1), nu = std::clamp(u + du, *lo2, *hi2);
      double nrx, nry;
      const double ne = gap(ns, nu, &nrx, &nry);
      // Only a step that reduces the gap is kept, and lambda then drops to a tenth; otherwise
      // lambda grows tenfold and the step is tried again from the same pair.
      if (ne < e) {
        moved = std::fabs(ns - s) + std::fabs(nu - u) > 1e-16;
        s = ns, u = nu, e = ne, rx = nrx, ry = nry;
        lambda = std::max(lambda * 0.1, 1e-15);
        break;
      }
      lambda *= 10.0;
    }
    // No trial helped, or the change was lost in rounding, so more rounds would repeat the same
    // result.
    if (!moved) break;
  }
  *p1 = s;
  *p2 = u;
  if (std::sqrt(e) > *tol) *status = 1;
  return 0;
}

int32_t xcrcr5(const double* x1, const double* y1, const double* x2, const double* y2, const double* lo1,
               const double* hi1, const double* lo2, const double* hi2, const int32_t* n1, const int32_t* n2,
               int32_t* seg1, int32_t* seg2, int32_t* status) {
  *status = 0;
  // Arc 1: (x1[0] + s x1[1], y1[0] + s y1[1]); arc 2 likewise in u.
  const double det = x1[1] * (-y2[1]) - y1[1] * (-x2[1]);
  const double bx = x2[0] - x1[0], by = y2[0] - y1[0];
  // n values spread over the window leave n - 1 steps between them; with a single value the whole
  // window is one step.
  const double h1 = *n1 > 1 ? (*hi1 - *lo1) / (*n1 - 1) : (*hi1 - *lo1);
  const double h2 = *n2 > 1 ? (*hi2 - *lo2) / (*n2 - 1) : (*hi2 - *lo2);
  const double l1 = std::hypot(x1[1], y1[1]), l2 = std::hypot(x2[1], y2[1]);
  if (l1 <= 0.0 || l2 <= 0.0) return kov::fail_quietly(status, 6);
  // The determinant is compared with the product of the two lengths, so the test depends on the
  // angle and not on the size of the arcs.
  if (std::fabs(det) <= 1e-12 * l1 * l2) {
    // Parallel: on one line when arc 2's start lies on arc 1's line.
    const double off = std::fabs(bx * y1[1] - by * x1[1]) / l1;
    if (off > length_tolerance()) return kov::fail_quietly(status, 6);
    // Arc 2's window seen as parameters of arc 1.
    const double dot = x1[1] * x1[1] + y1[1] * y1[1];
    auto on1 = [&](double u) {
      return ((x2[0] + u * x2[1] - x1[0]) * x1[1] + (y2[0] + u * y2[1] - y1[0]) * y1[1]) / dot;
    };
    const double a = std::min(on1(*lo2), on1(*hi2)), b = std::max(on1(*lo2), on1(*hi2));
    // Collinear arcs whose windows do not meet are status 6, like any other miss; an overlap has
    // no single crossing and is status 8.
    if (b < *lo1 || a > *hi1) return kov::fail_quietly(status, 6);
    return kov::fail_quietly(status, 8);
  }
  const double s = (bx * (-y2[1]) - by * (-x2[1])) / det;
  const double u = (x1[1] * by - y1[1] * bx) / det;
  // A crossing up to one step outside a window is still accepted, and the numbering below shows it
  // as an outer segment.
  if (s < *lo1 - h1 || s > *hi1 + h1 || u < *lo2 - h2 || u > *hi2 + h2) return kov::fail_quietly(status, 6);
  // Segments inside the window start at 2. With the window 0 to 1 and n = 5 the step is 0.25: t =
  // 0.3 gives 3, t = -0.1 gives 1, and t = 1 gives 6, the upper clamp n + 1.
  auto segment = [](double t, double lo, double h, int32_t n) {
    if (!(h > 0.0)) return 2;
    const int32_t k = static_cast<int32_t>(std::floor((t - lo) / h)) + 2;
    return std::clamp(k, 1, n + 1);
  };
  *seg1 = segment(s, *lo1, h1, *n1);
  *seg2 = segment(u, *lo2, h2, *n2);
  return 0;
}

int32_t popup5(const double*, const double*, const int32_t*, const double*, const double*, const int32_t*, int32_t*,
               int32_t*, int32_t*, int32_t* flag) {
  *flag = 1;
  return 0;
}

int32_t yptcet(const double* point, const double* circle, double* p1, double*, double* t1, double*, const double* tol,
               const char* limited, int32_t* n, int32_t* status) {
  *status = 0;
  *n = 0;
  const double dx = point[0] - circle[0], dy = point[1] - circle[1], d = std::hypot(dx, dy);
  const double r = circle[2];
  // The point must lie on the circle within the tolerance. The test on d also refuses the centre
  // itself, which a very small circle would let through and which has no direction to divide by.
  if (!(r > 0.0) || std::fabs(d - r) > *tol || d <= 0.0) return kov::fail_quietly(status, 26), 0;
  double angle = std::atan2(dy, dx);
  if (angle < 0.0) angle += kTwoPi;
  if (on(limited)) {
    // The tolerance is a length; divided by the radius it becomes the matching angle.
    const double e = *tol / r;
    // An arc may run past a full turn. For limits 6.0 to 7.0 a point at angle 0.5 is moved to
    // about 6.783 and accepted, so the angle returned can exceed one turn.
    if (angle < circle[3] - e) angle += kTwoPi;
    if (angle < circle[3] - e || angle > circle[4] + e) return kov::fail_quietly(status, 26), 0;
  }
  // The result is the given point moved radially onto the circle, not the point itself.
  p1[0] = circle[0] + r * dx / d;
  p1[1] = circle[1] + r * dy / d;
  *t1 = angle;
  *n = 1;
  return 0;
}

// Tests whether a point lies on a line. The flags ask in turn for the foot, its parameter and the
// line's direction, and the fourth turns on the line's limits; outputs not asked for stay
// untouched.
int32_t wdppd(const double* point, const double* line, const char* flags, const double* tol, const int32_t* nmax,
              int32_t* n, int32_t* status, double* res, double* a, double* c) {
  *status = 0;
  *n = 0;
  if (*nmax < 1) return *status = 26, 0;
  double foot[2];
  yptln(point, line, foot, nullptr);
  // The parameter is measured along the direction (b, -a). On y = 2, held as (0, 1, 2), the point
  // (5, 2) has s = 5 and the direction is (1, 0).
  const double s = line[1] * foot[0] - line[0] * foot[1];
  const double f = line[0] * point[0] + line[1] * point[1] - line[2];
  if (std::fabs(f) > *tol || (on(&flags[3]) && (s < line[3] - *tol || s > line[4] + *tol)))
    return *status = 26, 0;
  *n = 1;
  if (on(&flags[0])) res[0] = foot[0], res[1] = foot[1];
  if (on(&flags[1])) a[0] = s;
  if (on(&flags[2])) c[0] = line[1], c[1] = -line[0];
  return 0;
}

int32_t wdydd(const double* l1, const double* l2, const char* flags, const double* tol, const int32_t* nmax,
              int32_t* n, int32_t* status, double* res, double* a1, double* c1, double* a2, double* c2) {
  *status = 0;
  *n = 0;
  if (*nmax < 1) return *status = 6, 0;
  double p[2];
  int32_t flag = 0;
  ylnln(l1, l2, p, &flag);
  if (flag != 0) return *status = 6, 0;
  // Parameters follow the same rule as in wdppd, so they can be compared directly with the limits
  // in reals 4 and 5 of each line. Each line has its own flag for that check.
  const double s1 = l1[1] * p[0] - l1[0] * p[1], s2 = l2[1] * p[0] - l2[0] * p[1];
  if (on(&flags[3]) && (s1 < l1[3] - *tol || s1 > l1[4] + *tol)) return *status = 6, 0;
  if (on(&flags[4]) && (s2 < l2[3] - *tol || s2 > l2[4] + *tol)) return *status = 6, 0;
  *n = 1;
  if (on(&flags[0])) res[0] = p[0], res[1] = p[1];
  if (on(&flags[1])) a1[0] = s1, a2[0] = s2;
  if (on(&flags[2])) c1[0] = l1[1], c1[1] = -l1[0], c2[0] = l2[1], c2[1] = -l2[0];
  return 0;
}

namespace {
// Eight characters are passed on, so a tag must be padded with blanks to that length. The return
// value is 0, which leaves the status as the sign of refusal.
int32_t not_served(const char* tag8, int32_t* status) {
  const int32_t code = 3999;
  bftier(&code, tag8, 8);
  *status = 3999;
  return 0;
}
}  // namespace

int32_t yptcat(const double*, const double*, const int32_t*, const double*, const char*, int32_t* n, double*,
               double*, double*, int32_t* status) {
  *n = 0;
  return not_served("YPTCAT  ", status);
}

int32_t wdydn(const double*, const double*, const int32_t*, const char*, const double*, const int32_t*, int32_t* n,
              int32_t* status, double*, double*, double*, double*, double*) {
  *n = 0;
  return not_served("WDYDN   ", status);
}

int32_t wdycn(const double*, const double*, const int32_t*, const char*, const double*, const int32_t*, int32_t* n,
              int32_t* status, double*, double*, double*, double*, double*) {
  *n = 0;
  return not_served("WDYCN   ", status);
}

namespace {

// A circle, ellipse, parabola or hyperbola of the plane as a function of
// its parameter: the point at t = t0 + h s is the sum over the powers of s
// of the coefficients that `series` gives for each axis of the conic (u
// along its axis, v across it), turned by phi and moved to its centre.
struct PlaneConic {
  int32_t kind = 0;
  double cx = 0, cy = 0, a = 0, b = 0, phi = 0, t1 = 0, t2 = 0;

  // From a plane circle record (5 reals) or plane conic record (7 reals);
  // false for a record that gives no curve of its kind.
  bool read(const double* e, int32_t k) {
    kind = k;
    if (k == 82) {
      cx = e[0], cy = e[1], a = b = e[2], phi = 0.0, t1 = e[3], t2 = e[4];
      for (int i = 0; i < 5; ++i)
        if (!std::isfinite(e[i])) return false;
      return a > 0.0 && t1 != t2;
    }
    for (int i = 0; i < 7; ++i)
      if (!std::isfinite(e[i])) return false;
    // The seven reals are the eccentricity, the centre, the size a, the turn phi and the two
    // parameter limits. The limits may descend, which makes the steps negative, but must differ.
    const double ecc = e[0];
    cx = e[1], cy = e[2], a = e[3], phi = e[4], t1 = e[5], t2 = e[6];
    if (!(a > 0.0) || t1 == t2) return false;
    if (k == 86) {
      if (!(ecc >= 0.0 && ecc < 1.0)) return false;
      // An ellipse with a = 5 and eccentricity 0.6 gets b = 4; the hyperbola below with a = 4 and
      // eccentricity 1.25 gets b = 3.
      b = a * std::sqrt(1.0 - ecc * ecc);
    } else if (k == 87) {
      b = a;
    } else if (k == 88) {
      if (!(ecc > 1.0)) return false;
      b = a * std::sqrt(ecc * ecc - 1.0);
    } else {
      return false;
    }
    return true;
  }

  // The parameters that cut [t1, t2] into arcs that turn little: at most
  // a sixteenth of a turn of a circle or ellipse, a sixteenth of the
  // parabola's turn, a quarter of the hyperbola's parameter.
  std::vector<double> cuts() const {
    std::vector<double> t;
    if (kind == 87) {
      // The tangent (2 a t, a) turns through less than a half turn; the
      // cuts are even in its angle, t = cot(angle) / 2.
      const double g1 = std::atan2(1.0, 2.0 * t1), g2 = std::atan2(1.0, 2.0 * t2);
      const int n = std::max(1, static_cast<int>(std::ceil(std::fabs(g2 - g1) / (kTwoPi / 32) - 1e-9)));
      t.push_back(t1);
      for (int k = 1; k < n; ++k) {
        const double g = g1 + (g2 - g1) * k / n;
        t.push_back(0.5 * std::cos(g) / std::sin(g));
      }
      t.push_back(t2);
      return t;
    }
    const double most = kind == 88 ? 0.25 : kTwoPi / 16;
    // The small subtraction stops rounding from adding an arc: a full turn is 16 arcs, not 17. The
    // last cut is t2 itself, so the end carries no error from the division.
    const int n = std::max(1, static_cast<int>(std::ceil(std::fabs(t2 - t1) / most - 1e-9)));
    for (int k = 0; k <= n; ++k) t.push_back(k == n ? t2 : t1 + (t2 - t1) * k / n);
    return t;
  }

  // The coefficients in s of u and v over [t0, t0 + h], ascending; nc
  // terms, enough for the series to reach the rounding of the reals.
  void series(double t0, double h, int nc, std::vector<double>* u, std::vector<double>* v) const {
    u->assign(static_cast<std::size_t>(nc), 0.0);
    v->assign(static_cast<std::size_t>(nc), 0.0);
    if (kind == 87) {  // u = a t^2, v = a t: exact
      (*u)[0] = a * t0 * t0, (*u)[1] = 2.0 * a * t0 * h, (*u)[2] = a * h * h;
      (*v)[0] = a * t0, (*v)[1] = a * h;
      return;
    }
    // f holds h to the power i over i factorial, which turns the i-th derivative at t0 into the
    // Taylor coefficient in s.
    double f = 1.0;
    const bool hyperbola = kind == 88;
    const double c0 = hyperbola ? std::cosh(t0) : std::cos(t0), s0 = hyperbola ? std::sinh(t0) : std::sin(t0);
    for (int i = 0; i < nc; ++i) {
      // The i-th derivative of cos (cosh) and sin (sinh) at t0.
      double dc = 0.0, ds = 0.0;
      if (hyperbola) {
        dc = i % 2 == 0 ? c0 : s0;
        ds = i % 2 == 0 ? s0 : c0;
      } else {
        // The derivatives of cosine and sine repeat after four, so i modulo 4 selects the pair.
        const double q[4][2] = {{c0, s0}, {-s0, c0}, {-c0, -s0}, {s0, -c0}};
        dc = q[i % 4][0];
        ds = q[i % 4][1];
      }
      (*u)[static_cast<std::size_t>(i)] = a * dc * f;
      (*v)[static_cast<std::size_t>(i)] = b * ds * f;
      f *= h / (i + 1);
    }
  }

  int terms(double h) const {
    if (kind == 87) return 3;
    // The hyperbola's terms grow with cosh t0 as the circle's do with 1.
    int nc = 2;
    // Terms are added until their estimated size falls below 1e-17, with 21 as the cap. A circle
    // arc of a sixteenth of a turn gets 15 coefficients.
    for (double term = std::fabs(h); nc < 21 && term > 1e-17; ++nc) term *= std::fabs(h) / (nc + 1);
    return nc;
  }
};

}  // namespace

int32_t cancv2(const double* element, const int32_t* kind, double* base1, double*, int32_t* curve_index,
               int32_t* word, int32_t* range_index, int32_t* handle) {
  *curve_index = *word = *range_index = *handle = 0;
  // A record that gives no curve of its kind gets no table, as a refusal.
  PlaneConic c;
  if (!c.read(element, *kind)) return 0;
  const std::vector<double> t = c.cuts();
  const int arcs = static_cast<int>(t.size()) - 1;
  // The arc count is stored in a 16-bit header field.
  if (arcs > 32767) return 0;
  std::vector<double> record(1, 0.0);
  cv::set_header(record.data(), 1, {static_cast<int16_t>(arcs), cv::kPlaneCurve, 0, 0});
  const double ct = std::cos(c.phi), st = std::sin(c.phi);
  for (int k = 0; k < arcs; ++k) {
    const double h = t[static_cast<std::size_t>(k) + 1] - t[static_cast<std::size_t>(k)];
    const int nc = c.terms(h), words = cv::arc_length_words(2, nc);
    std::vector<double> u, v;
    c.series(t[static_cast<std::size_t>(k)], h, nc, &u, &v);
    const std::size_t at = record.size();
    // Growing the vector can move its storage, so the pointer to the new arc is taken afterwards
    // and not carried over between rounds.
    record.resize(at + static_cast<std::size_t>(words), 0.0);
    double* arc = record.data() + at;
    cv::set_header(arc, 1, {static_cast<int16_t>(words), static_cast<int16_t>(nc), 20, 0});
    for (int i = 0; i < nc; ++i) {
      arc[1 + i] = ct * u[static_cast<std::size_t>(i)] - st * v[static_cast<std::size_t>(i)];
      arc[1 + nc + i] = st * u[static_cast<std::size_t>(i)] + ct * v[static_cast<std::size_t>(i)];
    }
    // The centre shifts only the constant terms; the higher coefficients need the rotation alone.
    arc[1] += c.cx;
    arc[1 + nc] += c.cy;
    // The box from samples, widened by a tenth of the largest step between
    // them (more than the curve strays between two samples).
    const Arc e{arc + 1, arc + 1 + nc, nc};
    constexpr int kSamples = 64;
    double lo[2] = {INFINITY, INFINITY}, hi[2] = {-INFINITY, -INFINITY}, step = 0.0, last[2] = {0, 0};
    for (int q = 0; q <= kSamples; ++q) {
      const double s = static_cast<double>(q) / kSamples, p[2] = {e.px(s), e.py(s)};
      for (int j = 0; j < 2; ++j) lo[j] = std::min(lo[j], p[j]), hi[j] = std::max(hi[j], p[j]);
      if (q > 0) step = std::max(step, std::hypot(p[0] - last[0], p[1] - last[1]));
      last[0] = p[0], last[1] = p[1];
    }
    for (int j = 0; j < 2; ++j)
      cv::set_box(arc, words - 1 + j,
                  {static_cast<float>(lo[j] - 0.1 * step), static_cast<float>(hi[j] + 0.1 * step)});
  }
  // The curve record and after it its whole arc range, in one work table.
  const int32_t length = static_cast<int32_t>(record.size()), total = length + 3, reals = 3;
  int32_t index = 0, h = 0;
  // If the table cannot be obtained, the outputs keep the zeros set at the start, the same answer
  // as for an unusable record.
  if (altes(base1, &reals, &total, &index, &h) != 0) return 0;
  double* out = kov::legacy_elem(base1, index);
  std::copy(record.begin(), record.end(), out);
  std::fill(out + length, out + total, 0.0);
  kov::store(out + length, 0, cv::ArcRange{1, static_cast<int16_t>(arcs), 0, 0.0, 1.0});
  *curve_index = index;
  *range_index = index + length;
  *word = length;
  *handle = h;
  return 0;
}

int32_t xlnvol(const double* frame, const double* box_words, int32_t* status) {
  // The box as six 4-byte reals (x min, x max, y min, y max, z min, z max).
  *status = 0;
  float box[6];
  std::memcpy(box, box_words, sizeof box);
  // fmax turns a negative or NaN tolerance into no margin, so the box is never shrunk.
  const double margin = std::fmax(kov::shw::tolerance(2), 0.0);
  double lo = -INFINITY, hi = INFINITY;
  for (int c = 0; c < 3; ++c) {
    const double d = frame[c], p = frame[3 + c], a = box[2 * c] - margin, b = box[2 * c + 1] + margin;
    // A line parallel to this pair of faces has no crossing with them: it misses if its point lies
    // outside them, and otherwise they set no limit.
    if (d == 0.0) {
      if (p < a || p > b) return *status = 1, 0;
      continue;
    }
    double t0 = (a - p) / d, t1 = (b - p) / d;
    // A negative direction meets the upper face first, so the two parameters are put in order
    // before they narrow the interval.
    if (t0 > t1) std::swap(t0, t1);
    lo = std::fmax(lo, t0);
    hi = std::fmin(hi, t1);
  }
  // The line hits the box if the three intervals share a parameter. From the origin along (1, 1,
  // 0), x from 0 to 1 gives [0, 1] and y from 2 to 3 gives [2, 3]; lo = 2 exceeds hi = 1, a miss.
  // The line has no ends, so a box behind its point counts as well.
  if (lo > hi) *status = 1;
  return 0;
}
