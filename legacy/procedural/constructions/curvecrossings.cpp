// Crossings of plane curves: two polynomial curves within their ranges, a
// plane line and a curve, two circles; a line as a one-arc curve and the
// place of an arc in a curve record.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "kov/kovcurves.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovconstructions.h"
#include "kovgeometry_plane.h"
#include "kovlxsystem.h"
#include "kovmaths_core.h"
#include "kovmaths_curves.h"
#include "kovmaths_tables.h"
#include "planeelements.h"

namespace cv = kov::curves;
namespace pe = kov::plane;

namespace {

// Finds where plane curves cross and returns arc numbers, parameters and points. For a line and a
// curve, march steps along the arcs and hands sign changes, near hits and suspected touches to
// LineCurve::accept, which decides what is stored; a straight curve is solved directly instead.
// Two curves are compared arc by arc: boxes rule pairs out, sampled polylines give candidate
// segments, and couic refines these into parameters. Both searches keep at most ten distinct
// points, so the caller's arrays need that much room. Circles are solved in closed form.
constexpr int32_t kMaxPoints = 10;

// One arc of a plane curve record, by its header word.
struct Arc {
  const double* head = nullptr;
  int32_t nc = 0, ns = 0, length = 0;
  const double* x() const { return head + 1; }
  // The nc coefficients of y follow directly on the nc of x.
  const double* y() const { return head + 1 + nc; }
  double px(double t) const { return cor(x(), &nc, &t); }
  double py(double t) const { return cor(y(), &nc, &t); }
  // The boxes are the last two words of the arc. In the record built by dt2cv2 the arc starts at
  // word 2 with length 7, so its words 6 and 7 are words 7 and 8 of the record.
  cv::BoxWord box(int c) const { return cv::box(head, length - 1 + c); }
  // Two coefficients make a polynomial of degree one.
  bool straight() const { return nc == 2; }
};

Arc arc_at(const double* curve, int32_t word) {
  Arc a;
  a.head = curve + (word - 1);
  a.length = cv::field(a.head, 1, 1);
  a.nc = cv::field(a.head, 1, 2);
  a.ns = cv::field(a.head, 1, 3);
  return a;
}

Arc arc_number(const double* curve, int32_t k) {
  int32_t adr = 0;
  adrarc(curve, &k, &adr);
  return arc_at(curve, adr);
}

cv::ArcRange range_of(const double* range) { return kov::load<cv::ArcRange>(range, 0); }

// The part of arc k inside the range. When the range lies in a single arc, both tests hold and
// both ends are cut.
void window(const cv::ArcRange& r, int32_t k, double* lo, double* hi) {
  *lo = k == r.a ? r.t0 : 0.0;
  *hi = k == r.b ? r.t1 : 1.0;
}

double dist2(const double* p, const double* q) {
  const double dx = p[0] - q[0], dy = p[1] - q[1];
  return dx * dx + dy * dy;
}

}  // namespace

// ------------------------------------------------------------- small helpers

int32_t ad2arc(const double* curve, const int32_t* arc, int32_t* index) {
  *index = cv::kCurveFirstArc;
  const int32_t na = cv::field(curve, 1, 1);
  int32_t k = *arc;
  if (k == 1) return 0;
  // One turn past the end is wrapped, for closed curves: with 4 arcs, arc 6 is arc 2. Numbers
  // still outside after that, such as 9, leave the index at the first arc.
  if (k > na) k -= na;
  if (k <= 0 || k > na) return 0;
  int32_t w = cv::kCurveFirstArc;
  // Arcs vary in length, so the place of arc k is found by adding up the lengths of those before
  // it.
  for (int32_t i = 1; i < k; ++i) w += cv::field(curve, w, 1);
  *index = w;
  return 0;
}

int32_t dt2cv2(const double* line, double* curve, double* range) {
  double p0[2], p1[2];
  pe::line_point(line, line[pe::kLineT1], p0);
  pe::line_point(line, line[pe::kLineT2], p1);
  std::fill(curve, curve + 8, 0.0);
  cv::set_header(curve, 1, {1, cv::kPlaneCurve, 0, 0});
  // The sample count grows with the length of the line: length 10 with a tolerance(7) of 2.5 would
  // give 10 / 2.5 + 2 = 6.
  const double s = (line[pe::kLineT2] - line[pe::kLineT1]) / kov::shw::tolerance(7) + 2.0;
  cv::set_header(curve, 2, {7, 2, static_cast<int16_t>(std::trunc(s)), 0});
  // Each coordinate is its start value plus t times the difference, so t = 0 is the T1 end and t =
  // 1 the T2 end.
  curve[2] = p0[0];
  curve[3] = p1[0] - p0[0];
  curve[4] = p0[1];
  curve[5] = p1[1] - p0[1];
  cv::set_box(curve, 7, {static_cast<float>(std::min(p0[0], p1[0])), static_cast<float>(std::max(p0[0], p1[0]))});
  cv::set_box(curve, 8, {static_cast<float>(std::min(p0[1], p1[1])), static_cast<float>(std::max(p0[1], p1[1]))});
  kov::store(range, 0, cv::ArcRange{1, 1, 0, 0.0, 1.0});
  return 0;
}

namespace {

// Sets n to 0 for no contact, 1 for a touch, 2 for a crossing and 3 for the same circle within
// eps. The points not covered by n are left unwritten.
int32_t circles(const double* c1, const double* c2, double eps, double* p1, double* p2, int32_t* n) {
  *n = 0;
  const double dx = c2[0] - c1[0], dy = c2[1] - c1[1], d = std::sqrt(dx * dx + dy * dy);
  const double r1 = c1[2], r2 = c2[2];
  if (d <= eps && std::fabs(r1 - r2) <= eps) return *n = 3, 0;
  // Too far apart, or one inside the other. Concentric circles with different radii also leave
  // here, so d is above zero in the divisions below.
  if (d > r1 + r2 + eps || std::fabs(r1 - r2) - eps > d) return 0;
  // Signed distance from the second centre to the common chord, negative towards the first centre.
  // Centres (0,0) and (6,0) with both radii 5 give H = -3 and h = 4, so the points are (3,-4) and
  // (3,4).
  const double H = -(d * d + r2 * r2 - r1 * r1) / (2.0 * d);
  if (r1 + r2 - eps <= d || std::fabs(r1 - r2) + eps >= d) {
    // The sign of H tells outer from inner contact. Radii 2 and 3 at distance 5 give H = -3, a
    // point towards the first centre; radii 5 and 2 at distance 3 give H = 2, a point away from
    // it.
    const double s = H < 0.0 ? -1.0 : 1.0;
    p1[0] = c2[0] + s * r2 * dx / d;
    p1[1] = c2[1] + s * r2 * dy / d;
    return *n = 1, 0;
  }
  // fmax keeps a slightly negative rounding result out of the square root.
  const double h = std::sqrt(std::fmax(0.0, r2 * r2 - H * H));
  p1[0] = c2[0] + (H * dx + h * dy) / d;
  p1[1] = c2[1] + (H * dy - h * dx) / d;
  p2[0] = c2[0] + (H * dx - h * dy) / d;
  p2[1] = c2[1] + (H * dy + h * dx) / d;
  return *n = 2, 0;
}

}  // namespace

int32_t ycrcir(const double* c1, const double* c2, double* p1, double* p2, int32_t* n) {
  return circles(c1, c2, kov::shw::tolerance(2), p1, p2, n);
}

int32_t ycrcit(const double* c1, const double* c2, const double* tol, double* p1, double* p2, int32_t* n) {
  return circles(c1, c2, *tol, p1, p2, n);
}

// ----------------------------------------------------------- line and curve

namespace {

// The points kept by the line-curve march.
struct LineCurve {
  const double* curve;
  cv::ArcRange range;
  const double* line;
  double fine, coarse;
  bool unlimited;
  int32_t* arcs;
  double* params;
  double* points;
  int32_t* n;
  // Set when an eleventh distinct point turns up; it stops the march and becomes status 50.
  bool full = false;

  bool within_line(const double* p) const {
    if (unlimited) return true;
    const double s = pe::line_position(line, p[0], p[1]);
    // The line's own parameter is compared with T1 and T2, widened by fine at both ends.
    return s >= line[pe::kLineT1] - fine && s <= line[pe::kLineT2] + fine;
  }

  // Acceptance of a candidate on arc k at parameter p.
  void accept(int32_t k, const Arc& arc, double p) {
    if (full) return;
    // A step of the march may overshoot the arc end, so the parameter is brought back before the
    // curve is evaluated.
    p = std::clamp(p, 0.0, 1.0);
    const double q[2] = {arc.px(p), arc.py(p)};
    double f[2];
    yptln(q, line, f, nullptr);
    // The curve point may lie up to 2 * fine from its foot on the line; the squares are compared,
    // which saves a root.
    if (dist2(q, f) > 4.0 * fine * fine) return;
    const double m[2] = {0.5 * (q[0] + f[0]), 0.5 * (q[1] + f[1])};
    if (!within_line(m)) return;
    // The same crossing can arrive from two neighbouring steps or from both sides of a joint. This
    // test comes before the one for room, so a repeat does not set full.
    for (int32_t i = 0; i < *n; ++i)
      if (dist2(m, &points[2 * i]) < fine * fine) return;
    // Range limits concern the end arcs only; arcs between them are taken whole.
    if (k == range.b && p > range.t1) return;
    if (k == range.a && p < range.t0) return;
    if (*n == kMaxPoints) {
      full = true;
      return;
    }
    arcs[*n] = k;
    params[*n] = p;
    points[2 * *n] = m[0];
    points[2 * *n + 1] = m[1];
    ++*n;
  }
};

// The tangency watch of the march.
struct Watch {
  // On while the curve runs close to the line without having crossed it.
  bool on = false;
  int32_t arc = 0;
  double start = 0.0;  // the sample before the watch
  double point[2] = {};
};

// The touching point between the arc (within [lo, hi], from start) and the
// straight curve between the feet of two points on the line.
int32_t touching(const LineCurve& lc, const Arc& arc, double lo, double hi, double start, const double* a,
                 const double* b, double* p) {
  double fa[2], fb[2];
  yptln(a, lc.line, fa, nullptr);
  yptln(b, lc.line, fb, nullptr);
  double ln[5];
  int32_t seg = 0, st = 0;
  ln2pt1(&fa[0], &fa[1], &fb[0], &fb[1], &seg, ln, &st);
  if (st != 0) return 1;
  double straight[8], range[3];
  dt2cv2(ln, straight, range);
  const Arc s = arc_at(straight, 2);
  // Starting values for couic: the caller's guess on the arc and the middle of the straight piece.
  double t = start, u = 0.5, zero = 0.0, one = 1.0;
  couic(arc.x(), arc.y(), &arc.nc, &lo, &hi, s.x(), s.y(), &s.nc, &zero, &one, &lc.fine, &t, &u, &st);
  *p = t;
  return st;
}

void march(LineCurve& lc) {
  const double* l = lc.line;
  Watch w;
  for (int32_t k = lc.range.a; k <= lc.range.b && !lc.full; ++k) {
    const Arc arc = arc_number(lc.curve, k);
    // Signed expression of the line equation at parameter p; its sign tells the side of the line.
    auto f = [&](double p) { return l[pe::kLineA] * arc.px(p) + l[pe::kLineB] * arc.py(p) - l[pe::kLineC]; };
    double width = 1.0, p = 0.0;
    // A range within a single arc takes this branch, so the width runs to 1 and not to t1; accept
    // turns down what lies beyond t1.
    if (k == lc.range.a) width = 1.0 - lc.range.t0, p = lc.range.t0;
    else if (k == lc.range.b) width = lc.range.t1;
    // Steps in proportion to the part used: ns = 20 from t0 = 0.75 gives 5 steps of 0.05. A result
    // below 1 is replaced by 2.
    int32_t steps = static_cast<int32_t>(std::trunc(arc.ns * width));
    if (steps < 1) steps = 2;
    const double h = width / steps;
    double fp = f(p);
    // The loop tests the far end of each step, so the first sample needs its own test.
    if (std::fabs(fp) < lc.fine) lc.accept(k, arc, p);
    // A width of zero, such as t1 = 0 on the last arc, would leave p in place and the loop below
    // would never end.
    if (!(h > 0.0)) continue;
    // The limit just under 1 absorbs the rounding of the added steps, which could otherwise cause
    // one more step past the arc end.
    while (p < 0.9999999999 && !lc.full) {
      const double q = p + h, fq = f(q);
      const bool change = (fp < 0.0) != (fq < 0.0);
      if (std::fabs(fq) < lc.fine) {
        lc.accept(k, arc, q);
      } else if (change) {
        // sioux takes the line with its constant on the left side, hence -C. The search starts in
        // the middle of the step that holds the sign change.
        double t = 0.5 * (p + q), x = 0, y = 0, d = -l[pe::kLineC];
        int32_t st = 0;
        sioux(arc.x(), arc.y(), &arc.nc, &p, &q, &l[pe::kLineA], &l[pe::kLineB], &d, &lc.fine, &t, &x, &y, &st);
        if (st != 1) lc.accept(k, arc, t);
      }
      // A sign change has been dealt with as a crossing, so it ends the watch for a touch.
      if (change) {
        w.on = false;
      } else if (!w.on && std::fabs(fq) < lc.coarse) {
        w.on = true;
        w.arc = k;
        w.start = p;
        w.point[0] = arc.px(q);
        w.point[1] = arc.py(q);
      } else if (w.on && std::fabs(fq) > lc.coarse) {
        w.on = false;
        const double end[2] = {arc.px(q), arc.py(q)};
        double t = 0.0;
        if (w.arc == k) {
          if (touching(lc, arc, w.start, q, 0.5 * (w.start + q), w.point, end, &t) != 1) lc.accept(k, arc, t);
        } else {
          // The watch began on an earlier arc. That arc is searched up to its end first, and the
          // present one from 0 to q only if nothing came of it.
          const Arc before = arc_number(lc.curve, w.arc);
          if (touching(lc, before, w.start, 1.0, 0.5 * (w.start + 1.0), w.point, end, &t) == 0)
            lc.accept(w.arc, before, t);
          else if (touching(lc, arc, 0.0, q, 0.5 * q, w.point, end, &t) == 0)
            lc.accept(k, arc, t);
        }
      }
      p = q;
      fp = fq;
    }
  }
}

int32_t line_curve(const double* curve, const double* range, const double* line, int32_t* arcs, double* params,
                   double* points, int32_t* n, double fine, double coarse, int32_t unlimited, int32_t* status) {
  *n = 0;
  LineCurve lc{curve, range_of(range), line, fine, coarse, unlimited != 0, arcs, params, points, n};
  double straight[5];
  // A curve that is straight over its range needs no march: the two lines are met, and the point
  // is then projected onto the curve to get its arc and parameter.
  if (rdcrln(curve, range, straight) == 1) {
    double p[2];
    int32_t flag = 0;
    ylnln(line, straight, p, &flag);
    if (flag == 0) {
      int32_t arc = 0;
      double t = 0.0, q[2], scratch = 0.0;
      kuipar(p, curve, range, &t, &arc, q, &scratch);
      const bool on_line = lc.unlimited ||
                           (std::fabs(line[pe::kLineA] * q[0] + line[pe::kLineB] * q[1] - line[pe::kLineC]) <= fine &&
                            lc.within_line(q));
      // An arc number of 0 from kuipar means the point has no place within the range.
      if (arc != 0 && on_line) {
        arcs[0] = arc;
        params[0] = t;
        points[0] = q[0];
        points[1] = q[1];
        *n = 1;
      }
    }
  } else {
    march(lc);
  }
  // 50 for more points than there is room for, 6 for none, 0 otherwise. The callers that pass no
  // status learn only the count.
  if (status) *status = lc.full ? 50 : (*n == 0 ? 6 : 0);
  return 0;
}

}  // namespace

int32_t ylncv2(const double* curve, const double* range, const double* line, int32_t* arcs, double* params,
               double* points, int32_t* n, const int32_t* unlimited) {
  return line_curve(curve, range, line, arcs, params, points, n, kov::shw::tolerance(2), kov::shw::tolerance(1),
                    *unlimited, nullptr);
}

int32_t ylncvt(const double* curve, const double* range, const double* line, int32_t* arcs, double* params,
               double* points, int32_t* n, const double* tol, const int32_t* unlimited) {
  // The near zone for touches is a hundred times the tolerance: 0.001 gives 0.1.
  return line_curve(curve, range, line, arcs, params, points, n, *tol, 100.0 * *tol, *unlimited, nullptr);
}

int32_t ylncvi(const double* curve, const double* range, const double* line, int32_t* arcs, double* params,
               double* points, int32_t* n, const double* tol, const int32_t* unlimited, int32_t* status) {
  *status = 0;
  return line_curve(curve, range, line, arcs, params, points, n, *tol, 100.0 * *tol, *unlimited, status);
}

// ------------------------------------------------------------ two curves

namespace {

// The sampling table of xcrcr0: four columns (x, y of arc 1's polyline, x,
// y of arc 2's), each of capacity + 2 reals, in a work table of `data`.
struct Samples {
  int32_t handle = 0, index = 0, capacity = 0;
  // The table goes back on any return from xcrcr0, early ones included.
  ~Samples() { detes(&handle); }
  double* column(int c) const { return kov::legacy_elem(data, index) + static_cast<int64_t>(c) * (capacity + 2); }
  // Room for n + 2 rows; false when the table is refused.
  bool reserve(int32_t n) {
    if (handle != 0 && n <= capacity) return true;
    const int32_t type = 3, count = 4 * (n + 2);
    if (altes(data, &type, &count, &index, &handle) != 0) return false;
    // The column length depends on the capacity, so growing the table shifts the columns. rear
    // spreads the old rows to the new length, which keeps the samples of arc 1 usable.
    if (capacity > 0) {
      const int32_t a = capacity + 2, b = n + 2, four = 4;
      rear(kov::legacy_elem(data, index), &a, &b, &four);
    }
    capacity = n;
    return true;
  }
  void sample(int c, const Arc& arc, double lo, double hi, int32_t n) const {
    // n samples from lo to hi plus one extra beyond each end, so that a crossing right at an end
    // still falls inside the polyline. n must be above 1.
    const double h = (hi - lo) / (n - 1);
    double* x = column(c);
    double* y = column(c + 1);
    for (int32_t k = 0; k < n + 2; ++k) {
      const double t = lo + (k - 1) * h;
      x[k] = arc.px(t);
      y[k] = arc.py(t);
    }
  }
};

int32_t sample_count(const Arc& arc, double lo, double hi) {
  if (arc.straight()) {
    double a[2], b[2];
    const int32_t two = 2, zero = 0;
    appor(arc.head, &lo, a, &two, &zero);
    appor(arc.head, &hi, b, &two, &zero);
    return static_cast<int32_t>(std::trunc(cadis(a, b, &two) / kov::shw::tolerance(7)));
  }
  return static_cast<int32_t>(std::trunc((hi - lo) * arc.ns));
}

bool boxes_meet(const Arc& a, const Arc& b, double e) {
  // Both boxes are widened by e, so a gap of more than 2 * e in x or in y rules the pair out.
  for (int c = 0; c < 2; ++c) {
    const cv::BoxWord p = a.box(c), q = b.box(c);
    if (p.max + e < q.min - e || q.max + e < p.min - e) return false;
  }
  return true;
}

bool same_words(const Arc& a, const Arc& b) {
  if (a.length != b.length) return false;
  // The header word is left out of the comparison; coefficients and boxes must match byte for
  // byte.
  const int32_t bytes = 8 * (a.length - 1);
  int32_t st = 0, matched = 0;
  crcomp(reinterpret_cast<const char*>(a.head + 1), &bytes, reinterpret_cast<const char*>(b.head + 1), &st, &matched);
  return st == 0;
}

struct CurveWalk {
  const double* curve;
  cv::ArcRange range;
  bool closed;
  int32_t count;
  // The word of arc k, 0 when the record has no such arc.
  int32_t word(int32_t k) const {
    // On a closed curve the range may run on past the last arc, and ad2arc wraps the number. On an
    // open one, 0 tells the caller to stop.
    if (closed) {
      int32_t w = 0;
      ad2arc(curve, &k, &w);
      return w;
    }
    if (k < 1 || k > count) return 0;
    int32_t w = cv::kCurveFirstArc;
    for (int32_t i = 1; i < k; ++i) w += cv::field(curve, w, 1);
    return w;
  }
};

}  // namespace

int32_t xcrcr0(const double* curve1, const double* range1, const double* curve2, const double* range2,
               const double* tol, int32_t* arcs1, int32_t* arcs2, double* params1, double* params2, double* points,
               int32_t* n, int32_t* status) {
  *status = 0;
  *n = 0;
  const double TOL = *tol, TL = 10.0 * TOL, e1 = kov::shw::tolerance(1);
  const int32_t kind = 89;
  double scratch[4] = {};
  int32_t iscratch = 0;
  const CurveWalk c1{curve1, range_of(range1), iferm(&kind, curve1, scratch, &iscratch) == 1, cv::field(curve1, 1, 1)};
  const CurveWalk c2{curve2, range_of(range2), iferm(&kind, curve2, scratch, &iscratch) == 1, cv::field(curve2, 1, 1)};
  bool overlap = false, full = false;
  Samples table;
  bool refused = false;
  for (int32_t i = c1.range.a; i <= c1.range.b && !refused && !full; ++i) {
    const int32_t wi = c1.word(i);
    if (wi == 0) break;
    const Arc ai = arc_at(curve1, wi);
    double lo1, hi1;
    window(c1.range, i, &lo1, &hi1);
    int32_t n1 = sample_count(ai, lo1, hi1);
    bool sampled = false;
    for (int32_t j = c2.range.a; j <= c2.range.b && !refused && !full; ++j) {
      const int32_t wj = c2.word(j);
      if (wj == 0) break;
      const Arc aj = arc_at(curve2, wj);
      double lo2, hi2;
      window(c2.range, j, &lo2, &hi2);
      int32_t n2 = sample_count(aj, lo2, hi2);
      // The box test comes before the sampling, so distant pairs cost no table work.
      if (!boxes_meet(ai, aj, e1)) continue;
      // Identical arcs overlap when an end of the first window lies in the second. Windows [0,
      // 0.6] and [0.4, 1] do; [0, 0.5] and [0.5, 1] only meet end to end and go on to the search.
      if (same_words(ai, aj) && lo2 != hi1 && hi2 != lo1 &&
          ((lo1 >= lo2 && lo1 <= hi2) || (hi1 >= lo2 && hi1 <= hi2))) {
        overlap = true;
        continue;
      }
      // Arc i is sampled once, at its first partner that passes the tests, and its columns 0 and 1
      // serve the later partners too.
      if (!sampled) {
        n1 = std::max(n1, 30);
        if (!table.reserve(std::max(n1, n2))) {
          refused = true;
          break;
        }
        table.sample(0, ai, lo1, hi1, n1);
        sampled = true;
      }
      n2 = std::max(n2, 30);
      if (!table.reserve(std::max(table.capacity, n2))) {
        refused = true;
        break;
      }
      table.sample(2, aj, lo2, hi2, n2);
      // Candidates: segment numbers on the two polylines.
      int32_t seg1[kMaxPoints + 1], seg2[kMaxPoints + 1], found = 0, st = 0;
      if (ai.straight() && aj.straight()) {
        // Two straight arcs cross at most once, so they give a single segment pair; code 8 is
        // taken as lying on each other.
        xcrcr5(ai.x(), ai.y(), aj.x(), aj.y(), &lo1, &hi1, &lo2, &hi2, &n1, &n2, &seg1[0], &seg2[0], &st);
        if (st == 8) overlap = true;
        if (st == 0) found = 1;
      } else {
        const int32_t m1 = n1 + 2, m2 = n2 + 2, most = kMaxPoints;
        double xi[kMaxPoints], yi[kMaxPoints];
        cegceg(table.column(0), table.column(1), &m1, table.column(2), table.column(3), &m2, seg1, seg2, &found, xi,
               yi, &e1, &most, &st);
        // More polyline crossings than there is room for is taken as a sign that the arcs run
        // along each other.
        if (st == 50) overlap = true;
        if (st != 0) {
          found = 0;
        } else {
          int32_t word = 0, flag = 1;
          popup5(table.column(0), table.column(1), &m1, table.column(2), table.column(3), &m2, &seg1[found],
                 &seg2[found], &word, &flag);
          if (flag != 1) ++found;
        }
      }
      // One switch serves all candidates of this arc pair and is not reset between them.
      bool retry = false;
      for (int32_t c = 0; c < found && !full; ++c) {
        auto start = [](int32_t I, double lo, double hi, int32_t m) {
          if (I == 1) return lo;
          if (I == m + 2) return hi;
          return lo + (I - 2) * (hi - lo) / (m - 1);
        };
        double p1 = start(seg1[c], lo1, hi1, n1), p2 = start(seg2[c], lo2, hi2, n2);
        const double zero = 0.0, one = 1.0;
        int32_t cs = 0;
        // A first pass at ten times the tolerance brings the start values nearer. Its status is
        // not used; the passes below decide.
        couic(ai.x(), ai.y(), &ai.nc, &zero, &one, aj.x(), aj.y(), &aj.nc, &zero, &one, &TL, &p1, &p2, &cs);
        p1 = std::clamp(p1, lo1, hi1);
        p2 = std::clamp(p2, lo2, hi2);
        double q1[2], q2[2];
        bool dropped = false;
        for (;;) {
          int32_t s1 = 0, s2 = 0;
          couic(ai.x(), ai.y(), &ai.nc, &zero, &one, aj.x(), aj.y(), &aj.nc, &zero, &one, &TOL, &p1, &p2, &s1);
          p1 = std::clamp(p1, lo1, hi1);
          p2 = std::clamp(p2, lo2, hi2);
          // The result at TOL is kept in case the finer pass fails. The candidate is dropped only
          // when both passes fail.
          const double k1 = p1, k2 = p2;
          const double fine = static_cast<double>(0.01f) * TOL;
          couic(ai.x(), ai.y(), &ai.nc, &zero, &one, aj.x(), aj.y(), &aj.nc, &zero, &one, &fine, &p1, &p2, &s2);
          if (s2 != 0) {
            if (s1 != 0) {
              dropped = true;
              break;
            }
            p1 = k1, p2 = k2;
          }
          q1[0] = ai.px(p1), q1[1] = ai.py(p1), q2[0] = aj.px(p2), q2[1] = aj.py(p2);
          // Compared in x, then in y: too far drops the candidate; apart
          // by more than 2 TOL turns the retry switch over, the round
          // running again when it comes on.
          int again = 0;  // 1 run the round again, -1 drop
          for (int c = 0; c < 2 && again == 0; ++c) {
            const double gap = std::fabs(q1[c] - q2[c]);
            if (gap > TL) {
              again = -1;
            } else if (gap > 2.0 * TOL) {
              retry = !retry;
              again = retry ? 1 : -1;
            }
          }
          if (again == 1) continue;
          dropped = again == -1;
          break;
        }
        if (dropped) continue;
        const double c1p = std::clamp(p1, lo1, hi1), c2p = std::clamp(p2, lo2, hi2);
        // The refinement runs over the whole arcs, so the crossing may lie outside the range
        // windows; a change by the clamp shows that.
        const bool moved = c1p != p1 || c2p != p2;
        p1 = c1p, p2 = c2p;
        int32_t arc1 = i, arc2 = j;
        q1[0] = ai.px(p1), q1[1] = ai.py(p1), q2[0] = aj.px(p2), q2[1] = aj.py(p2);
        if (moved) {
          // A crossing clamped to a range end: the end projected onto the other curve.
          int32_t hit = 0;
          double sc = 0.0;
          // Tells a true end of the curve's range from a joint between arcs. A crossing clamped at
          // a mere joint leaves hit at 0 and is dropped below.
          const bool first1 = i == c1.range.a && p1 <= c1.range.t0, last1 = i == c1.range.b && p1 >= c1.range.t1;
          const bool first2 = j == c2.range.a && p2 <= c2.range.t0, last2 = j == c2.range.b && p2 >= c2.range.t1;
          if (first1 || last1) {
            p1 = first1 ? c1.range.t0 : c1.range.t1;
            q1[0] = ai.px(p1), q1[1] = ai.py(p1);
            kuipar(q1, curve2, range2, &p2, &hit, q2, &sc);
            // The projection searches the whole second range, so the point may land on another arc
            // than j.
            if (hit != 0) arc2 = hit;
          }
          if (first2 || last2) {
            p2 = first2 ? c2.range.t0 : c2.range.t1;
            q2[0] = aj.px(p2), q2[1] = aj.py(p2);
            arc2 = j;
            kuipar(q2, curve1, range1, &p1, &hit, q1, &sc);
            if (hit != 0) arc1 = hit;
          }
          if (hit == 0) continue;
        }
        if (dist2(q1, q2) > 4.0 * TOL * TOL) continue;
        const double m[2] = {0.5 * (q1[0] + q2[0]), 0.5 * (q1[1] + q2[1])};
        bool twin = false;
        // A crossing at a joint can be found from both arcs; points closer than TOL count as one.
        for (int32_t k = 0; k < *n && !twin; ++k) twin = dist2(m, &points[2 * k]) < TOL * TOL;
        if (twin) continue;
        if (*n == kMaxPoints) {
          full = true;
          break;
        }
        arcs1[*n] = arc1;
        arcs2[*n] = arc2;
        params1[*n] = p1;
        params2[*n] = p2;
        points[2 * *n] = m[0];
        points[2 * *n + 1] = m[1];
        ++*n;
      }
    }
  }
  // A full list comes before an overlap: the ten points are kept and status is 50.
  if (full) return *status = 50, 0;
  *status = *n == 0 ? 6 : 0;
  // With an overlap there is no meaningful set of single points, so those found are given up by
  // setting the count to 0.
  if (overlap) *status = 381, *n = 0;
  return 0;
}
