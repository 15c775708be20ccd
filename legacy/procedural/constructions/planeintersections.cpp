// Intersection of two plane elements (points, lines, circles, conics and
// polynomial curves), each within its limits or unlimited: up to ten points
// with the parameter, the arc number and the tangent on each element.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "kov/kovcurves.h"
#include "kov/lxsyscomd.h"
#include "kovconstructions.h"
#include "kovgeometry_plane.h"
#include "kovlxsystem.h"
#include "kovmaths_core.h"
#include "kovmaths_curves.h"
#include "planeelements.h"

namespace cv = kov::curves;
namespace pe = kov::plane;

namespace {

// Each pair routine finds its candidate points, drops those outside the limits, and writes only
// the outputs the option bytes ask for: 1 points, 2 parameters, 3 tangents, with bytes 4 and 5
// limiting the first and second element. wdytm is the dispatcher: it puts the two elements in a
// fixed order, adjusts the limit bytes to match and calls the routine for that pair. Points, lines
// and circles are solved directly, while other pairs turn circles and conics into curves and cross
// those. Results pass through static buffers shared by all calls, so one call must finish before
// another starts.
constexpr int32_t kMax = 10;
constexpr double kTwoPi = pe::kTwoPi;

// Option k counts from 1 and only the low bit of its byte matters, so a raw 1 and the character
// '1' (0x31) are both set, while 0 and '0' (0x30) are not.
bool flag(const char* opts, int k) { return (static_cast<unsigned char>(opts[k - 1]) & 1u) != 0; }

// The option copy handed to the pair routines.
char g_options[5];
// The intermediate results of the pair routines.
double g_points[2 * kMax], g_params1[kMax], g_params2[kMax];
// Arc numbers and parameters go together by index: entry k of each array describes the point at
// g_points[2 * k] and g_points[2 * k + 1].
int32_t g_arcs1[kMax], g_arcs2[kMax];

double angle_on(const double* circle, const double* p, bool limited, double e) {
  double a = std::atan2(p[1] - circle[pe::kCircleY], p[0] - circle[pe::kCircleX]);
  if (a < 0.0) a += kTwoPi;
  if (limited && a < circle[pe::kCircleStart] - e) a += kTwoPi;
  return a;
}

// Compares plain numbers without any wrapping, so the angle must already have been lifted to the
// turn of the arc's start, as angle_on does.
bool outside_arc(const double* circle, double angle, double e) {
  return angle < circle[pe::kCircleStart] - e || angle > circle[pe::kCircleEnd] + e;
}

// Tangent as the radius vector turned a quarter turn counterclockwise; its length is the radius,
// not 1. For a point 2 to the right of the centre the result is (0, 2).
void quarter_turn(const double* circle, const double* p, double* c) {
  c[0] = circle[pe::kCircleY] - p[1];
  c[1] = p[0] - circle[pe::kCircleX];
}

// The direction in which the line's position t grows, of unit length because the normal is.
void line_tangent(const double* line, double* c) {
  c[0] = line[pe::kLineB];
  c[1] = -line[pe::kLineA];
}


}  // namespace

// ------------------------------------------------------- point pairs

int32_t wdppc(const double* point, const double* circle, const char* opts, const double* tol, const int32_t* count,
              int32_t* n, int32_t* status, double* res, double* a, double* c) {
  *n = 0;
  *status = 0;
  // Pairs with a point report "no point" as 26; the line and circle pairs further down use 6 for
  // the same outcome.
  if (*count < 1) return *status = 26, 0;
  double p1[2], p2[2], t1 = 0.0, t2 = 0.0;
  // In the point pairs the fourth option byte limits the second element, since a point has no
  // limits of its own; wdytm arranges the bytes for this.
  yptcet(point, circle, p1, p2, &t1, &t2, tol, &opts[3], n, status);
  if (*status != 0) return 0;
  *n = std::min(*n, *count);
  const double* pts[2] = {p1, p2};
  const double ts[2] = {t1, t2};
  for (int32_t k = 0; k < *n; ++k) {
    // Each output is touched only when its option is set, so the caller's arrays for options left
    // off are never written.
    if (flag(opts, 1)) res[2 * k] = pts[k][0], res[2 * k + 1] = pts[k][1];
    if (flag(opts, 2)) a[k] = ts[k];
    if (flag(opts, 3)) quarter_turn(circle, pts[k], &c[2 * k]);
  }
  return 0;
}

int32_t wdppn(const double* point, const double* conic, const int32_t* kind, const char* opts, const double* tol,
              const int32_t* count, int32_t* n, int32_t* status, double* res, double* a, double* c) {
  *n = 0;
  *status = 0;
  if (*count < 1) return *status = 26, 0;
  // The results land in local buffers of full size first, because the caller's arrays need only
  // hold count points.
  double params[kMax], points[2 * kMax], tangents[2 * kMax];
  yptcat(point, conic, kind, tol, &opts[3], n, params, points, tangents, status);
  // Both an empty result and status 1 become "no point" (26); any other status is passed on
  // together with the points.
  if (*n <= 0 || *status == 1) return *n = 0, *status = 26, 0;
  *n = std::min(*n, *count);
  if (flag(opts, 1)) std::memcpy(res, points, sizeof(double) * 2 * *n);
  if (flag(opts, 2)) std::memcpy(a, params, sizeof(double) * *n);
  if (flag(opts, 3)) std::memcpy(c, tangents, sizeof(double) * 2 * *n);
  return 0;
}

int32_t wdppv(const double* point, const double* curve, const double* range, const char* opts, const double* tol,
              const int32_t* count, int32_t* n, int32_t* status, double* res, double* a, int32_t* b, double* c) {
  *n = 0;
  *status = 0;
  // The cap at kMax keeps the loop below within the static buffers, whatever count the caller
  // gives.
  const int32_t most = std::min(*count, kMax);
  if (most < 1) return *status = 26, 0;
  double working[3];
  const int32_t kind = pe::kCurve, limited = flag(opts, 4) ? 1 : 0;
  // Builds the working range that the search runs over, from the caller's range and the limited
  // word.
  lm2inf(curve, range, &kind, working, &limited);
  double rest[3 * kMax];
  for (int32_t k = 0; k < most; ++k) {
    // The word works in both directions: 0 going in asks for the first point and -1 for a further
    // one; coming out it is the arc number, or 0 when there are no more points.
    int32_t word = k == 0 ? 0 : -1;
    kuipat(point, curve, working, tol, &g_params1[k], &word, &g_points[2 * k], &rest[3 * k]);
    if (word == 0) break;
    g_arcs1[k] = word;
    ++*n;
  }
  if (*n == 0) return *status = 26, 0;
  const int32_t na = cv::field(curve, 1, 1);
  for (int32_t k = 0; k < *n; ++k) {
    if (flag(opts, 1)) res[2 * k] = g_points[2 * k], res[2 * k + 1] = g_points[2 * k + 1];
    if (flag(opts, 2)) {
      // Holds the parameter within its arc's 0 to 1 when the search returns a value slightly
      // beyond an end.
      a[k] = std::clamp(g_params1[k], 0.0, 1.0);
      // On an unlimited curve the arc number can run past the last arc, and it is brought back by
      // one round: with na = 5, arc 6 is reported as arc 1. On a limited curve the number is kept
      // as found.
      b[k] = !flag(opts, 4) && g_arcs1[k] > na ? g_arcs1[k] - na : g_arcs1[k];
    }
    // Each point has three reals in rest, of which the first two are the tangent.
    if (flag(opts, 3)) c[2 * k] = rest[3 * k], c[2 * k + 1] = rest[3 * k + 1];
  }
  return 0;
}

// ------------------------------------------------------- lines and circles

int32_t wdycc(const double* c1, const double* c2, const char* opts, const double* tol, const int32_t* count,
              int32_t* n, int32_t* status, double* res, double* a1, double* t1, double* a2, double* t2) {
  *n = 0;
  *status = 0;
  if (*count < 1) return *status = 6, 0;
  // The distance tolerance as an angle on each circle, so that the limit tests allow the same arc
  // length on both.
  const double e1 = *tol / c1[pe::kCircleR], e2 = *tol / c2[pe::kCircleR];
  const bool lim1 = flag(opts, 4), lim2 = flag(opts, 5);
  double p[2][2], ang1[2] = {}, ang2[2] = {};
  int32_t m = 0;
  ycrcit(c1, c2, tol, p[0], p[1], &m);
  if (m == 0) return *status = 6, 0;
  // A count of 3 means that the circles coincide, not that there are three points. Two arcs of one
  // circle can then still meet in single points, at their ends.
  if (m == 3) {
    const double s1 = c1[pe::kCircleStart], f1 = c1[pe::kCircleEnd];
    const double s2 = c2[pe::kCircleStart], f2 = c2[pe::kCircleEnd];
    // Coinciding circles have no single points to report when either arc is a full turn or either
    // element is unlimited, which gives status 8.
    if (std::fabs(f2 - s2 - kTwoPi) <= e2 || !(lim1 && lim2) || std::fabs(f1 - s1 - kTwoPi) <= e1)
      return *status = 8, 0;
    m = 0;
    // Adds an end shared by both arcs, with the point computed from the first circle and each arc
    // keeping its own angle for it.
    auto take = [&](double on1, double on2) {
      p[m][0] = c1[pe::kCircleX] + c1[pe::kCircleR] * std::cos(on1);
      p[m][1] = c1[pe::kCircleY] + c1[pe::kCircleR] * std::sin(on1);
      ang1[m] = on1;
      ang2[m] = on2;
      ++m;
    };
    // The second test covers an end angle counted one turn on. For the half circles 0..pi and
    // pi..2 pi, f2 - s1 is 2 pi and matches here, while f1 - s2 is 0 and matches on the next line,
    // so both shared ends are taken.
    if (std::fabs(f2 - s1) < e1 || std::fabs(f2 - s1 - kTwoPi) < e1) take(s1, f2);
    if (std::fabs(f1 - s2) < e1 || std::fabs(f1 - s2 - kTwoPi) < e1) take(f1, s2);
    if (m == 0) return *status = 6, 0;
  } else {
    for (int32_t k = 0; k < m; ++k) {
      ang1[k] = std::atan2(p[k][1] - c1[pe::kCircleY], p[k][0] - c1[pe::kCircleX]);
      ang2[k] = std::atan2(p[k][1] - c2[pe::kCircleY], p[k][0] - c2[pe::kCircleX]);
    }
  }
  // Same lifting as in angle_on, done for both circles; it must come before outside, which
  // compares angles without wrapping.
  for (int32_t k = 0; k < m; ++k) {
    if (ang1[k] < 0.0) ang1[k] += kTwoPi;
    if (ang2[k] < 0.0) ang2[k] += kTwoPi;
    if (lim1 && ang1[k] < c1[pe::kCircleStart] - e1) ang1[k] += kTwoPi;
    if (lim2 && ang2[k] < c2[pe::kCircleStart] - e2) ang2[k] += kTwoPi;
  }
  auto outside = [&](int32_t k) {
    return (lim1 && outside_arc(c1, ang1[k], e1)) || (lim2 && outside_arc(c2, ang2[k], e2));
  };
  // The second point is tested first, so that dropping it only lowers m. If the first point then
  // fails too, m == 1 shows that nothing is left; otherwise the second moves into its place.
  if (m == 2 && outside(1)) m = 1;
  if (outside(0)) {
    if (m == 1) return *status = 6, 0;
    p[0][0] = p[1][0], p[0][1] = p[1][1], ang1[0] = ang1[1], ang2[0] = ang2[1];
    m = 1;
  }
  *n = std::min(m, *count);
  for (int32_t k = 0; k < *n; ++k) {
    if (flag(opts, 1)) res[2 * k] = p[k][0], res[2 * k + 1] = p[k][1];
    if (flag(opts, 2)) a1[k] = ang1[k], a2[k] = ang2[k];
    if (flag(opts, 3)) quarter_turn(c1, p[k], &t1[2 * k]), quarter_turn(c2, p[k], &t2[2 * k]);
  }
  return 0;
}

int32_t wdydc(const double* line, const double* circle, const char* opts, const double* tol, const int32_t* count,
              int32_t* n, int32_t* status, double* res, double* a1, double* t1, double* a2, double* t2) {
  *n = 0;
  *status = 0;
  if (*count < 1) return *status = 6, 0;
  const double TOL = *tol, e = TOL / circle[pe::kCircleR];
  // For this pair byte 4 limits the line and byte 5 the arc.
  const bool line_lim = flag(opts, 4), circle_lim = flag(opts, 5);
  // True while the comparison of ends has not been tried. It lets the loop go round at most once
  // more, which guarantees that it finishes.
  bool retry = true;
  double p[2][2], s[2] = {}, ang[2] = {};
  int32_t n0 = 0;
  ylncit(line, circle, tol, p[0], p[1], &n0);
  int32_t m = n0;
  // Recomputes the line position and the angle of point k; it has to be called again whenever p[k]
  // changes, because outside reads only s and ang.
  auto place = [&](int32_t k) {
    s[k] = pe::line_position(line, p[k][0], p[k][1]);
    ang[k] = angle_on(circle, p[k], circle_lim, e);
  };
  auto outside = [&](int32_t k) {
    // The arc is tested with the angular tolerance e and the line with the distance TOL, since
    // line positions are lengths.
    return (circle_lim && outside_arc(circle, ang[k], e)) ||
           (line_lim && (s[k] < line[pe::kLineT1] - TOL || s[k] > line[pe::kLineT2] + TOL));
  };
  for (;;) {
    if (m == 0) {
      // The ends of the line against the ends of the arc.
      retry = false;
      double ends[2][2];
      for (int k = 0; k < 2; ++k) {
        // Relies on the start and end angle standing next to each other in the record, as the
        // line's t1 and t2 do below.
        const double a = circle[pe::kCircleStart + k];
        ends[k][0] = circle[pe::kCircleX] + circle[pe::kCircleR] * std::cos(a);
        ends[k][1] = circle[pe::kCircleY] + circle[pe::kCircleR] * std::sin(a);
      }
      for (int k = 0; k < 2; ++k) {
        double q[2];
        pe::line_point(line, line[pe::kLineT1 + k], q);
        for (const auto& end : ends) {
          const double dx = q[0] - end[0], dy = q[1] - end[1];
          // Each end of the line takes at most one end of the arc, so m cannot exceed the two
          // places in p. The squared distance is compared to spare a square root.
          if (dx * dx + dy * dy < TOL * TOL) {
            p[m][0] = q[0], p[m][1] = q[1];
            ++m;
            break;
          }
        }
      }
      if (m == 0) return *status = 6, 0;
    }
    for (int32_t k = 0; k < m; ++k) place(k);
    bool dropped = false;
    if (m == 2 && outside(1)) m = 1, dropped = true;
    if (!outside(0)) break;
    // Two true crossings that both lie outside the limits settle the matter; the fallbacks below
    // serve only a tangent or near miss.
    if (n0 == 2 && dropped) return *status = 6, 0;
    if (n0 != 2 && m == 1) {
      // The foot of the centre instead.
      const double d = line[pe::kLineA] * circle[pe::kCircleX] + line[pe::kLineB] * circle[pe::kCircleY] -
                       line[pe::kLineC];
      // d is the signed distance of the centre from the line along its normal, so stepping back by
      // d lands on the line. With normal (1, 0), c = 5 and the centre at the origin, d = -5 and
      // the foot is (5, 0).
      p[0][0] = circle[pe::kCircleX] - d * line[pe::kLineA];
      p[0][1] = circle[pe::kCircleY] - d * line[pe::kLineB];
      place(0);
      if (!outside(0)) break;
      m = 0;
      // With m back at 0 the loop starts over with the ends of the line against those of the arc,
      // unless that was already tried.
      if (retry) continue;
      // After the retry a foot outside a limit is no point either: no
      // intersection (6), not that foot handed back as one.
      return *status = 6, 0;
    }
    // Reached only when the first of two points is outside and the second is inside, so the second
    // moves to the front.
    p[0][0] = p[1][0], p[0][1] = p[1][1], s[0] = s[1], ang[0] = ang[1];
    m = 1;
    break;
  }
  *n = std::min(m, *count);
  for (int32_t k = 0; k < *n; ++k) {
    if (flag(opts, 1)) res[2 * k] = p[k][0], res[2 * k + 1] = p[k][1];
    if (flag(opts, 2)) a1[k] = s[k], a2[k] = ang[k];
    if (flag(opts, 3)) line_tangent(line, &t1[2 * k]), quarter_turn(circle, p[k], &t2[2 * k]);
  }
  return 0;
}

int32_t wdydv(const double* line, const double* curve, const double* range, const char* opts, const double* tol,
              const int32_t* count, int32_t* n, int32_t* status, double* res, double* a1, double* t1, double* a2,
              int32_t* b2, double* t2) {
  *n = 0;
  *status = 0;
  if (*count < 1) return *status = 6, 0;
  double working[3];
  // The line's word has the opposite sense to the curve's: ylncvi takes 1 for an unlimited line,
  // lm2inf 1 for a limited curve.
  const int32_t kind = pe::kCurve, limited = flag(opts, 5) ? 1 : 0, unlimited = flag(opts, 4) ? 0 : 1;
  lm2inf(curve, range, &kind, working, &limited);
  ylncvi(curve, working, line, g_arcs2, g_params2, g_points, n, tol, &unlimited, status);
  if (*n == 0) return *status = 6, 0;
  *n = std::min(*n, *count);
  for (int32_t k = 0; k < *n; ++k) {
    const double* q = &g_points[2 * k];
    if (flag(opts, 1)) res[2 * k] = q[0], res[2 * k + 1] = q[1];
    // The line's parameter is worked out from the point itself, whereas the curve's parameter and
    // arc number come straight from the search.
    if (flag(opts, 2)) a1[k] = pe::line_position(line, q[0], q[1]), a2[k] = g_params2[k], b2[k] = g_arcs2[k];
    if (flag(opts, 3)) line_tangent(line, &t1[2 * k]), tancvn(curve, &g_arcs2[k], &g_params2[k], &t2[2 * k]);
  }
  return 0;
}

// ------------------------------------------- pairs through conversion to curves

namespace {

// One side of a curve pair: a curve as given, or a circle or conic turned
// into a curve in a work table.
struct Side {
  int32_t kind = pe::kCurve;  // the element's own kind
  const double* element = nullptr;
  const double* curve = nullptr;
  double range[3] = {};
  bool limited = false;
  int32_t handle = 0;
  // Runs on every way out of conversion_pair, including a refused conversion; for an element that
  // is already a curve the handle is still 0.
  ~Side() { detes(&handle); }

  // Status 36 when the conversion's work table is refused.
  int32_t prepare(const double* e, const double* aux, int32_t k, bool lim) {
    kind = k;
    element = e;
    limited = lim;
    const int32_t flag_word = lim ? 1 : 0, curve_kind = pe::kCurve;
    if (k == pe::kCurve) {
      curve = e;
      lm2inf(e, aux, &curve_kind, range, &flag_word);
      return 0;
    }
    // Seven reals hold the longest record, that of a conic; lm2inf fills them with the element and
    // the limits to be used for the conversion.
    double set[7];
    lm2inf(e, nullptr, &k, set, &flag_word);
    int32_t curve_index = 0, word = 0, range_index = 0;
    cancv2(set, &k, data, data, &curve_index, &word, &range_index, &handle);
    if (handle == 0) return 36;
    // The curve stays in the work table and is only pointed to, while its range is copied into the
    // Side.
    curve = kov::legacy_elem(data, curve_index);
    std::memcpy(range, kov::legacy_elem(data, range_index), sizeof range);
    return 0;
  }

  // The parameter of the element at the found point; status 27 when a
  // conic's cannot be given.
  int32_t parameter(const double* p, double param, double tol, double* out) const {
    // The crossing's parameter belongs to the curve form, so it is right only for a true curve;
    // circles and conics get theirs back from the point.
    if (kind == pe::kCurve) return *out = param, 0;
    if (kind == pe::kCircle) return *out = angle_on(element, p, limited, tol / element[pe::kCircleR]), 0;
    int32_t st = 0;
    lm2can(&kind, element, p, out, &st);
    if (st != 0) return 27;
    // An ellipse's parameter is periodic like an angle and is lifted one turn when it lies before
    // the start. The tolerance is divided by the semi-axis to make it a parameter step.
    if (kind == pe::kEllipse && limited && *out < element[pe::kConicStart] - tol / element[pe::kConicA])
      *out += kTwoPi;
    return 0;
  }

  // For a conic, arc and param must be those of the converted curve, not the value that
  // parameter() returns, because the tangent is taken from the curve.
  void tangent(const double* p, int32_t arc, double param, double* out) const {
    if (kind == pe::kCircle) return quarter_turn(element, p, out);
    tancvn(curve, &arc, &param, out);
  }
};

// Gives the point, arc number and parameter at the start or end of a range. The arc's record
// begins with one header word, then nc coefficients for x and nc for y: with nc = 4, x starts at a
// + 1 and y at a + 5.
void range_end(const double* curve, const double* range, bool end, double* p, int32_t* arc, double* t) {
  const cv::ArcRange r = kov::load<cv::ArcRange>(range, 0);
  *arc = end ? r.b : r.a;
  *t = end ? r.t1 : r.t0;
  int32_t adr = 0;
  adrarc(curve, arc, &adr);
  const double* a = curve + (adr - 1);
  const int32_t nc = cv::field(a, 1, 2);
  p[0] = cor(a + 1, &nc, t);
  p[1] = cor(a + 1 + nc, &nc, t);
}

// The body of the curve pairs: each side prepared, crossed, matched at the
// range ends (unless two conics), the outputs written.
int32_t curve_pair(Side& s1, Side& s2, bool match_ends, const char* opts, const double* tol, const int32_t* count,
                   int32_t* n, int32_t* status, double* res, double* a1, int32_t* b1, double* t1, double* a2,
                   int32_t* b2, double* t2) {
  // The two sides must have been prepared, since only their curve forms and ranges are read here.
  xcrcr0(s1.curve, s1.range, s2.curve, s2.range, tol, g_arcs1, g_arcs2, g_params1, g_params2, g_points, n, status);
  // Two different conics meet in at most four points, so five or more mean that they coincide,
  // reported as status 8 without points.
  if (!match_ends && *n >= 5) return *n = 0, *status = 8, 0;
  // When the crossing finds nothing, ranges that just touch at their ends are still caught by
  // comparing the ends directly.
  if (match_ends && (*status == 6 || *status == 381)) {
    *n = 0;
    const double T2 = *tol * *tol;
    for (int end1 = 0; end1 < 2; ++end1) {
      double q1[2], u1;
      int32_t k1;
      range_end(s1.curve, s1.range, end1 == 1, q1, &k1, &u1);
      for (int end2 = 0; end2 < 2; ++end2) {
        double q2[2], u2;
        int32_t k2;
        range_end(s2.curve, s2.range, end2 == 1, q2, &k2, &u2);
        const double dx = q1[0] - q2[0], dy = q1[1] - q2[1];
        if (dx * dx + dy * dy >= T2) continue;
        g_points[2 * *n] = q1[0];
        g_points[2 * *n + 1] = q1[1];
        g_arcs1[*n] = k1, g_params1[*n] = u1, g_arcs2[*n] = k2, g_params2[*n] = u2;
        ++*n;
        // One match for each end of the first curve is enough, so at most two points are added.
        break;
      }
    }
  }
  // Without points, the status from the crossing is left for the caller.
  if (*n <= 0) return 0;
  *n = std::min(*n, *count);
  for (int32_t k = 0; k < *n; ++k) {
    const double* q = &g_points[2 * k];
    if (flag(opts, 1)) res[2 * k] = q[0], res[2 * k + 1] = q[1];
    if (flag(opts, 2)) {
      double v1 = 0.0, v2 = 0.0;
      // A single parameter that cannot be given voids the whole result, even though points already
      // written to res stay there.
      if (s1.parameter(q, g_params1[k], *tol, &v1) != 0 || s2.parameter(q, g_params2[k], *tol, &v2) != 0)
        return *n = 0, *status = 27, 0;
      a1[k] = v1, a2[k] = v2;
      // The arc number is written only for true curves; the callers pass null for a circle or
      // conic, whose arcs exist only in the converted form.
      if (b1) b1[k] = g_arcs1[k];
      if (b2) b2[k] = g_arcs2[k];
    }
    if (flag(opts, 3)) {
      s1.tangent(q, g_arcs1[k], g_params1[k], &t1[2 * k]);
      s2.tangent(q, g_arcs2[k], g_params2[k], &t2[2 * k]);
    }
  }
  return 0;
}

// Shared entry of the pairs that go through curves. aux is the range of a true curve and null for
// a circle or conic, whose limits are in its own record.
int32_t conversion_pair(const double* e1, const double* aux1, int32_t k1, const double* e2, const double* aux2,
                        int32_t k2, bool match_ends, const char* opts, const double* tol, const int32_t* count,
                        int32_t* n, int32_t* status, double* res, double* a1, int32_t* b1, double* t1, double* a2,
                        int32_t* b2, double* t2) {
  *n = 0;
  *status = 0;
  if (*count < 1) return *status = 256, 0;
  Side s1, s2;
  // The second side is not prepared if the first fails, and the destructors release whatever was
  // obtained.
  if (s1.prepare(e1, aux1, k1, flag(opts, 4)) != 0 || s2.prepare(e2, aux2, k2, flag(opts, 5)) != 0)
    return *status = 36, 0;
  return curve_pair(s1, s2, match_ends, opts, tol, count, n, status, res, a1, b1, t1, a2, b2, t2);
}

}  // namespace

int32_t wdycv(const double* circle, const double* curve, const double* range, const char* opts, const double* tol,
              const int32_t* count, int32_t* n, int32_t* status, double* res, double* a1, double* t1, double* a2,
              int32_t* b2, double* t2) {
  return conversion_pair(circle, nullptr, pe::kCircle, curve, range, pe::kCurve, true, opts, tol, count, n, status,
                         res, a1, nullptr, t1, a2, b2, t2);
}

int32_t wdynv(const double* conic, const int32_t* kind, const double* curve, const double* range, const char* opts,
              const double* tol, const int32_t* count, int32_t* n, int32_t* status, double* res, double* a1,
              double* t1, double* a2, int32_t* b2, double* t2) {
  return conversion_pair(conic, nullptr, *kind, curve, range, pe::kCurve, true, opts, tol, count, n, status, res, a1,
                         nullptr, t1, a2, b2, t2);
}

// The only pair that passes false for match_ends, which turns on the coincidence test in
// curve_pair and leaves out the comparison of ends.
int32_t wdynn(const double* conic1, const int32_t* kind1, const double* conic2, const int32_t* kind2,
              const char* opts, const double* tol, const int32_t* count, int32_t* n, int32_t* status, double* res,
              double* a1, double* t1, double* a2, double* t2) {
  return conversion_pair(conic1, nullptr, *kind1, conic2, nullptr, *kind2, false, opts, tol, count, n, status, res,
                         a1, nullptr, t1, a2, nullptr, t2);
}

int32_t wdyvv(const double* curve1, const double* range1, const double* curve2, const double* range2,
              const char* opts, const double* tol, const int32_t* count, int32_t* n, int32_t* status, double* res,
              double* a1, int32_t* b1, double* t1, double* a2, int32_t* b2, double* t2) {
  return conversion_pair(curve1, range1, pe::kCurve, curve2, range2, pe::kCurve, true, opts, tol, count, n, status,
                         res, a1, b1, t1, a2, b2, t2);
}

// ------------------------------------------------------------- the dispatch

namespace {

// Place of a kind in the order point, line, circle, conic, curve; -1 for a
// kind that is not intersected.
int rank_of(int32_t k) {
  switch (k) {
    case pe::kPoint: return 0;
    case pe::kLine: return 1;
    case pe::kCircle: return 2;
    case pe::kEllipse:
    case pe::kParabola:
    case pe::kHyperbola: return 3;
    case pe::kCurve: return 4;
    default: return -1;
  }
}

// One element with its outputs, in the pair routine's order.
struct Element {
  const double* rec;
  const double* aux;
  const int32_t* kind;
  double* a;
  int32_t* b;
  double* c;
};

// The pair routine of the two elements' places in the order.
void pair(int places, const Element& e1, const Element& e2, const char* o, const double* tol, const int32_t* count,
          int32_t* n, int32_t* status, double* res) {
  // The key is 5 times the lower place plus the higher, so line with curve is 1 * 5 + 4 = 9. Only
  // keys with the lower place first have a case, and curve with curve (24) takes the default.
  switch (places) {
    case 0 * 5 + 1: wdppd(e1.rec, e2.rec, o, tol, count, n, status, res, e2.a, e2.c); return;
    case 0 * 5 + 2: wdppc(e1.rec, e2.rec, o, tol, count, n, status, res, e2.a, e2.c); return;
    case 0 * 5 + 3: wdppn(e1.rec, e2.rec, e2.kind, o, tol, count, n, status, res, e2.a, e2.c); return;
    case 0 * 5 + 4: wdppv(e1.rec, e2.rec, e2.aux, o, tol, count, n, status, res, e2.a, e2.b, e2.c); return;
    case 1 * 5 + 1: wdydd(e1.rec, e2.rec, o, tol, count, n, status, res, e1.a, e1.c, e2.a, e2.c); return;
    case 1 * 5 + 2: wdydc(e1.rec, e2.rec, o, tol, count, n, status, res, e1.a, e1.c, e2.a, e2.c); return;
    case 1 * 5 + 3:
      wdydn(e1.rec, e2.rec, e2.kind, o, tol, count, n, status, res, e1.a, e1.c, e2.a, e2.c);
      return;
    case 1 * 5 + 4:
      wdydv(e1.rec, e2.rec, e2.aux, o, tol, count, n, status, res, e1.a, e1.c, e2.a, e2.b, e2.c);
      return;
    case 2 * 5 + 2: wdycc(e1.rec, e2.rec, o, tol, count, n, status, res, e1.a, e1.c, e2.a, e2.c); return;
    case 2 * 5 + 3:
      wdycn(e1.rec, e2.rec, e2.kind, o, tol, count, n, status, res, e1.a, e1.c, e2.a, e2.c);
      return;
    case 2 * 5 + 4:
      wdycv(e1.rec, e2.rec, e2.aux, o, tol, count, n, status, res, e1.a, e1.c, e2.a, e2.b, e2.c);
      return;
    case 3 * 5 + 3:
      wdynn(e1.rec, e1.kind, e2.rec, e2.kind, o, tol, count, n, status, res, e1.a, e1.c, e2.a, e2.c);
      return;
    case 3 * 5 + 4:
      wdynv(e1.rec, e1.kind, e2.rec, e2.aux, o, tol, count, n, status, res, e1.a, e1.c, e2.a, e2.b, e2.c);
      return;
    default:
      wdyvv(e1.rec, e1.aux, e2.rec, e2.aux, o, tol, count, n, status, res, e1.a, e1.b, e1.c, e2.a, e2.b,
            e2.c);
      return;
  }
}

}  // namespace

int32_t wdytm(const double* rec1, const double* aux1, const int32_t* kind1, const double* rec2, const double* aux2,
              const int32_t* kind2, const char* opts, const double* tol, const int32_t* nmax, int32_t* n,
              int32_t* status, double* res, double* a1, int32_t* b1, double* c1, double* a2, int32_t* b2,
              double* c2) {
  const int32_t count = std::min(*nmax, kMax);
  if (count <= 0) {
    *n = 0;
    *status = *kind1 == pe::kPoint || *kind2 == pe::kPoint ? 26 : 6;
    return 0;
  }
  // Works on a copy because the limit bytes may be moved below; opts must provide five bytes.
  std::memcpy(g_options, opts, sizeof g_options);
  // Two points are answered here with their midpoint, and the parameter and tangent outputs are
  // left alone.
  if (*kind1 == pe::kPoint && *kind2 == pe::kPoint) {
    res[0] = 0.5 * (rec1[0] + rec2[0]);
    res[1] = 0.5 * (rec1[1] + rec2[1]);
    *n = 1;
    *status = 0;
    return 0;
  }
  const int r1 = rank_of(*kind1), r2 = rank_of(*kind2);
  if ((r1 < 0 && *kind1 != pe::kNothing) || (r2 < 0 && *kind2 != pe::kNothing)) return *status = 27, 0;
  if (r1 < 0 || r2 < 0) return 0;
  Element e1{rec1, aux1, kind1, a1, b1, c1}, e2{rec2, aux2, kind2, a2, b2, c2};
  if (r1 == 0) {
    // The point pairs read the other element's limit from the fourth byte, but the caller gave it
    // in the fifth as that of the second element.
    g_options[3] = g_options[4];
  } else if (r1 > r2) {
    std::swap(e1, e2);
    // After a swap the limit bytes must follow their elements. If the second element is a point
    // they stay, because the first element's limit is already in the fourth byte, where the point
    // pairs look for it.
    if (r2 != 0) std::swap(g_options[3], g_options[4]);
  }
  const int first = std::min(r1, r2), second = std::max(r1, r2);
  const char* o = g_options;
  pair(first * 5 + second, e1, e2, o, tol, &count, n, status, res);
  return 0;
}

