// The march of one section along the spine: from a start section, station
// by station in an adaptive step, the guide point kept on the section
// plane and the surface point on the section's condition, backwards to the
// start of the spine window and then forwards to its end. With the right
// sides of the derivative systems of the circle sections and the tangent
// jumps of a surface across a patch edge.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "kov/kovcurves.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovgeometry.h"
#include "kovgeometry_surface_march.h"
#include "kovgeometry_sweeps.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"
#include "kovsweepcurves.h"
#include "kovsweepstarts.h"

namespace cv = kov::curves;

namespace {

// Follows a section along a spine window and tabulates its stations. stire marches from the start
// station twice, backwards and then forwards: it predicts guide and surface point from the last
// station's slopes, corrects them with stella or stello and with stock, then solves a 2 x 2 system
// for the new slopes. stire1 and stire2 give the right sides of that system for the circle
// sections, and dcosrf and dcoare measure jumps that start a new segment. The steps communicate
// through utili1, which the section functions read and overwrite, and through the section plane in
// utili3, so their order matters.
constexpr int32_t kThree = 3;

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
void cross(const double* a, const double* b, double* c) {
  const double x = a[1] * b[2] - a[2] * b[1], y = a[2] * b[0] - a[0] * b[2], z = a[0] * b[1] - a[1] * b[0];
  c[0] = x, c[1] = y, c[2] = z;
}
double* word(int w) { return utili1 + (w - 1); }

// adrarc answers with a 1-based address, hence the - 1; patch_of does the same for a patch.
const double* arc_of(const double* curve, int32_t arc) {
  int32_t adr = 0;
  adrarc(curve, &arc, &adr);
  return curve + (adr - 1);
}
const double* patch_of(const double* surface, int32_t i, int32_t j) {
  int32_t adr = 0;
  adrcar(surface, &i, &j, &adr);
  return surface + (adr - 1);
}

// A point of a curve drawn on a support with what the march needs of it.
struct Drawn {
  double c[3], c1[3];       // the point and its derivative in t
  double u, v, du, dv;      // support parameters and their derivatives in t
  int32_t i, j;             // the support's patch
  double su[3], sv[3], suu[3], svv[3], suv[3], m[3];  // support derivatives, normal Su x Sv
};

// Evaluates a curve given by its u(t), v(t) on a support patch, the nc coefficients of v following
// those of u.
void drawn_at(const double* curve, const double* support, int32_t arc, double t, Drawn& d) {
  const double* a = arc_of(curve, arc);
  int32_t nc = cv::field(a, 1, 2);
  d.i = cv::field(a, 2, 1), d.j = cv::field(a, 2, 2);
  const double* uc = a + (cv::kCurveOnSurfaceU - 1);
  d.u = cor(uc, &nc, &t), d.v = cor(uc + nc, &nc, &t);
  d.du = deriv(uc, &nc, &t), d.dv = deriv(uc + nc, &nc, &t);
  const int32_t ld = 1, npt = 1, yes = 1;
  colt(patch_of(support, d.i, d.j), &d.u, &d.v, &ld, &npt, &yes, &yes, &yes, &yes, &yes, &yes, &yes, d.c, d.su, d.sv,
       d.suu, d.svv, d.suv, d.m);
  // Replaces the normal from colt by the plain product Su x Sv, whose derivative stire2 builds
  // from the second derivatives.
  cross(d.su, d.sv, d.m);
  // Chain rule: C' = Su u' + Sv v'.
  for (int k = 0; k < 3; ++k) d.c1[k] = d.su[k] * d.du + d.sv[k] * d.dv;
}

// A station of the march: spine, guide and surface positions with the
// slopes of guide and surface by the spine parameter.
struct Station {
  int32_t sa;
  double s;
  int32_t ga;
  double t;
  int32_t i, j;
  double u, v;
  // All three are zero in the start station, so the first prediction is the start itself.
  double dts, dus, dvs;
};

double poly(const double* c, double x) { return c[0] + x * (c[1] + x * c[2]); }

}  // namespace

// Right sides for the circle of given radius, with the same h and sign choice as stacps. Both
// paths return 1, so the result is no failure flag.
int32_t stire1(const double* t, const double* c, const double* s, const double* n, const double* r,
               const double* drds, const double* dtds, const double* c1, const double* speed, double* rhs1,
               double* rhs2) {
  double x[3], w[3], txn[3];
  // x is the guide point's motion per unit of spine parameter, w the chord from guide point to
  // surface point.
  for (int k = 0; k < 3; ++k) x[k] = *dtds * c1[k], w[k] = s[k] - c[k];
  const double q = dot(w, w);
  if (q == 0.0) {
    cross(t, n, txn);
    *rhs1 = dot(x, t);
    *rhs2 = dot(x, txn);
    return 1;
  }
  // The floor of 1e-10 must match the one in stacps, or the right side would belong to another
  // function than the Jacobian.
  double h = std::sqrt(std::max(4.0 * *r * *r / q - 1.0, 1e-10));
  double wxt[3];
  cross(w, t, wxt);
  if (dot(n, w) * dot(n, wxt) < 0.0) h = -h;
  // m is the derivative of h with the surface point held: the radius enters through drds, the
  // chord through the guide's motion x.
  const double m = 4.0 * *r * (*r * dot(x, w) + q * *drds) / (q * q * h);
  double tx[3], z[3];
  cross(t, x, tx);
  // n.z is the derivative of the second section function with S held; it moves to the right side
  // with a minus.
  for (int k = 0; k < 3; ++k) z[k] = tx[k] - m * w[k] + h * x[k];
  *rhs1 = *speed;
  *rhs2 = -dot(n, z);
  return 1;
}

// Right sides for the two-surface circle. It reads words 3-14, 21-23 and the chain factor in word
// 58, so stacas must have run at the same point just before. As in stire1, both paths return 1.
int32_t stire2(const double* p2, const double* c1, const double* dtds, const double* du, const double* dv,
               const double* speed, const double* su, const double* sv, const double* suu, const double* svv,
               const double* suv, double* rhs1, double* rhs2) {
  const double *c = word(3), *t = word(6), *s = word(9), *n = word(21), *m = word(12);
  double a[3], b[3], d[3], x[3];
  cross(t, m, a);
  cross(t, n, b);
  for (int k = 0; k < 3; ++k) d[k] = s[k] - c[k], x[k] = *dtds * c1[k];
  // 1. The turn of the circle's tangent at the guide point.
  double e1[3], e2[3], e3[3], e4[3], dm[3], p2m[3], tdm[3], da[3];
  cross(suu, sv, e1);
  cross(su, suv, e2);
  cross(suv, sv, e3);
  cross(su, svv, e4);
  // Derivative of the guide surface's normal Su x Sv along the spine, by the product rule on both
  // factors.
  for (int k = 0; k < 3; ++k) dm[k] = (e1[k] + e2[k]) * *du + (e3[k] + e4[k]) * *dv;
  cross(p2, m, p2m);
  cross(t, dm, tdm);
  // Derivative of A = T x M, with p2 / speed for the turn of T.
  for (int k = 0; k < 3; ++k) da[k] = p2m[k] / *speed + tdm[k];
  // 2, 3. The tangent at the surface point and its derivative.
  double cc[3], dc[3], dd[3];
  const int32_t m0 = 0, m1 = 1;
  // A zero chord has no reflection; both right sides are then zero. Mode 0 also stores the factors
  // that the mode 1 call below needs.
  if (ctderv(a, d, da, d, cc, &m0) == 1) {
    *rhs1 = 0.0, *rhs2 = 0.0;
    return 1;
  }
  // With the surface point held, the chord changes by minus the guide point's motion.
  for (int k = 0; k < 3; ++k) dd[k] = -x[k];
  ctderv(a, d, da, dd, dc, &m1);
  // 4. Both sides.
  double cb[3], dcb[3];
  cross(cc, b, cb);
  cross(dc, b, dcb);
  *rhs2 = -(dot(p2, cb) / *speed + dot(t, dcb)) * *word(58);
  *rhs1 = dot(x, t) - dot(d, p2) / *speed;
  return 1;
}

// Length of the difference of the two vectors a * fa and b * fb that raysur yields on either side
// of an edge. A failed evaluation leaves 0, so callers see it as no jump.
int32_t dcosrf(const double* surface, const int32_t* patch1, const double* uv1, const double* d1,
               const int32_t* patch2, const double* uv2, const double* d2, double* value) {
  double p[3], a[3], b[3], fa = 0.0, fb = 0.0;
  *value = 0.0;
  if (raysur(surface, &patch1[0], &patch1[1], &uv1[0], &uv1[1], &d1[0], &d1[1], p, a, &fa) == 1) return 0;
  if (raysur(surface, &patch2[0], &patch2[1], &uv2[0], &uv2[1], &d2[0], &d2[1], p, b, &fb) == 1) return 0;
  if (fa == 0.0 && fb == 0.0) return 0;
  double diff[3];
  for (int k = 0; k < 3; ++k) diff[k] = a[k] * fa - b[k] * fb;
  *value = std::sqrt(dot(diff, diff));
  return 0;
}

// Jump of the surface where a curve drawn on it passes from *arc to its neighbour, the previous
// one for a negative direction. A missing neighbour gives 0, and no wrap from last arc to first is
// made.
int32_t dcoare(const double* surface, const double* curve, const int32_t* arc, const int32_t* direction,
               double* value) {
  *value = 0.0;
  const int32_t n = cv::field(curve, 1, 1);
  const int32_t other = *direction < 0 ? *arc - 1 : *arc + 1;
  if (*arc < 1 || *arc > n || other < 1 || other > n) return 0;
  // The shared end: the start of the later arc, the end of the earlier.
  const int32_t first = std::min(*arc, other), second = std::max(*arc, other);
  int32_t patch[2][2];
  double uv[2][2], d[2][2];
  // Indexed like arcs: the earlier arc is taken at parameter 1, the later at 0.
  const double ends[2] = {1.0, 0.0};
  const int32_t arcs[2] = {first, second};
  for (int e = 0; e < 2; ++e) {
    const double* a = arc_of(curve, arcs[e]);
    int32_t nc = cv::field(a, 1, 2);
    patch[e][0] = cv::field(a, 2, 1), patch[e][1] = cv::field(a, 2, 2);
    const double* uc = a + (cv::kCurveOnSurfaceU - 1);
    cor2d(uc, uc + nc, &nc, &nc, &ends[e], &uv[e][0], &uv[e][1]);
    deri2d(uc, uc + nc, &nc, &nc, &ends[e], &d[e][0], &d[e][1]);
  }
  // Arcs on the same patch cross no edge, so there is nothing to measure.
  if (patch[0][0] == patch[1][0] && patch[0][1] == patch[1][1]) return 0;
  for (int e = 0; e < 2; ++e)
    for (int k = 0; k < 2; ++k)
      if (uv[e][k] < -0.01 || uv[e][k] > 1.01) return 0;
  return dcosrf(surface, patch[0], uv[0], d[0], patch[1], uv[1], d[1], value);
}

// Returns 0 in every case, so the outcome is read from *count. The point tables hold three columns
// of *capacity values each; law_values uses column 0, and column 2 for kind 6. When *count equals
// *capacity the table filled up, and guide_range and direction were not written.
int32_t stire(const double* spine, const int32_t* spine_arc, const double* spine_parameter, const double* spine_window,
              const double* guide, const int32_t* guide_arc, const double* guide_parameter, const double* surface,
              const int32_t* row, const double* u0, const int32_t* column, const double* v0, const double* law,
              const double* law2, const int32_t* kind, double* guide_range, int8_t* direction, double* normals,
              double* guide_points, double* surface_points, double* second_points, double* law_values,
              int32_t* count, const int32_t* capacity, const double* match_tolerance,
              const double* length_tolerance, const double* step_tolerance) {
  // Indexed by kind - 1: kinds 1 and 2 share the tangent segment, 4 and 6 the normal segment, 3
  // and 5 are the circles. Kinds sharing a function differ in the laws they read.
  static constexpr kov_section_function kFunctions[6] = {&stasps, &stasps, &stacps, &starps, &stacas, &starps};
  const int32_t k = *kind;
  const bool drawn = k == 5;
  const kov_section_function function = kFunctions[std::clamp(k, 1, 6) - 1];
  const bool with_law = k == 2 || k == 3 || k == 4 || k == 6;
  // An unknown kind, or a kind that reads a law or a support it was not given makes no station.
  *count = 0;
  if (k < 1 || k > 6) return 0;
  // For kind 5 the law argument is the surface on which the guide is drawn, not a law.
  if ((with_law || drawn) && law == nullptr) return 0;
  if (k == 6 && law2 == nullptr) return 0;
  // 1. The window clamped to [0, 1], the list of segment starts opened.
  cv::ArcRange w = kov::load<cv::ArcRange>(spine_window, 0);
  const double s0 = std::max(w.t0, 0.0), s1 = std::min(w.t1, 1.0);
  int32_t st = 0;
  const int32_t one = 1, two = 2, zero = 0, minus = -1;
  // A march started again on a larger table opens its list afresh.
  if (kov::word(utili5, 433) != 0) reinterpret_cast<int32_t*>(dynar)[kov::word(utili5, 423) - 1] = 0;
  // Station 1 opens the first segment.
  crefic(&one, &st);
  st = 0;
  // stock receives the squared tolerance.
  const double match = *match_tolerance * *match_tolerance, len = *length_tolerance;
  // Basis of the smallest step, divided per spine arc by its count: len = 0.01 and a step
  // tolerance of 0.1 give 0.05, and an arc with count 5 goes down to 0.01.
  const double h = len / (2.0 * *step_tolerance);
  const int32_t n_guide = cv::field(guide, 1, 1), n_rows = cv::field(surface, 1, 1),
                n_columns = cv::field(surface, 1, 2);
  const int32_t cap = *capacity;
  int32_t& n = *count;
  n = 0;
  const Station start{*spine_arc, *spine_parameter, *guide_arc, *guide_parameter, *row, *column, *u0, *v0, 0, 0, 0};
  cv::ArcRange range{static_cast<int16_t>(start.ga), static_cast<int16_t>(start.ga), 0, start.t, start.t};
  // Column c begins c * capacity values in; the widening keeps the product out of 32-bit
  // arithmetic.
  auto column_of = [&](double* list, int c) { return list + static_cast<size_t>(c) * cap; };

  // Both passes begin at the same start station: the first runs to the window's start, the second
  // to its end.
  for (int pass = 1; pass <= 2; ++pass) {
    const double dir = pass == 1 ? -1.0 : 1.0;
    Station last = start;
    bool stored = false, crease = false;
    // With step 0 the first round solves the start station itself before anything advances.
    double factor = 1.98, step = 0.0, last_step = 0.0, law2_step = 0.1;
    // 2. The spine arc: its bounds, step polynomial and minimum step.
    double spine_poly[3] = {0.5, 0, 0}, min_step = h, guide_poly[3] = {0.5, 0, 0};
    int32_t guide_count = 1, u_count = 1, v_count = 1;
    // The step polynomial and min_step belong to one spine arc, so this has to be called on each
    // change of arc, including a return to the former one.
    auto enter_arc = [&](int32_t arc) {
      int32_t cnt = 0;
      redisk(spine, &arc, &zero, spine_poly, &cnt);
      min_step = h / std::max<int32_t>(jockey(spine, &arc, &arc, &zero), 1);
    };
    auto guide_counts = [&](int32_t ga) {
      if (drawn) {
        guide_count = std::max<int32_t>(jockey(guide, &ga, law, &minus), 1);
      } else {
        // Counts are held at 1 or more, as they are divided by later.
        guide_count = std::max<int32_t>(jockey(guide, &ga, &ga, &zero), 1);
        int32_t cnt = 0;
        redisk(guide, &ga, &zero, guide_poly, &cnt);
      }
    };
    enter_arc(last.sa);
    guide_counts(last.ga);
    {
      int32_t i = last.i, j = last.j;
      u_count = std::max<int32_t>(jockey(surface, &i, &j, &one), 1);
      v_count = std::max<int32_t>(jockey(surface, &i, &j, &two), 1);
    }
    // A station tried again with the spine alone moved on (a guide held at
    // its end): the spine arc and parameter it is tried at.
    bool retrying = false;
    int32_t retry_arc = 0;
    double retry_s = 0.0;
    // Bounds the rounds of a pass, retries and halvings included, should a march never reach its
    // end.
    for (int guard = 0; guard < 1000000; ++guard) {
      // 3.1 The spine at the next parameter (held at the arc's bound).
      Station cur = last;
      if (retrying) cur.sa = retry_arc;
      // On the window's first and last arcs its own bounds apply; on arcs between them the full 0
      // to 1.
      const double lo = cur.sa == w.a ? s0 : 0.0, hi = cur.sa == w.b ? s1 : 1.0;
      cur.s = retrying ? retry_s : last.s + step;
      if (dir > 0 && cur.s >= hi) cur.s = hi;
      if (dir < 0 && cur.s <= lo) cur.s = lo;
      bool failed = false, guide_moved = false, patch_moved = false;
      double limit = 0.5;
      double p[3], p1[3], p2[3], tu[3];
      const double* sarc = arc_of(spine, cur.sa);
      const int32_t o0 = 0, o1 = 1, o2 = 2;
      appor(sarc, &cur.s, p, &kThree, &o0);
      appor(sarc, &cur.s, p1, &kThree, &o1);
      appor(sarc, &cur.s, p2, &kThree, &o2);
      const double speed = std::sqrt(dot(p1, p1));
      double value = 0.0, value2 = 0.0, dvalue = 0.0;
      // A spine with zero derivative has no direction, hence no section plane.
      if (speed == 0.0) {
        failed = true;
      } else {
        for (int c = 0; c < 3; ++c) tu[c] = p1[c] / speed;
        limit = std::fabs(poly(spine_poly, cur.s));
        if (with_law) {
          double values[32] = {0}, lstep = 0.0;
          valom(law, &cur.sa, &cur.s, &zero, values, &lstep, &st);
          st = 0;
          value = values[0];
          limit = std::min(limit, lstep);
          if (k == 3) {
            // The radius's derivative by the spine parameter.
            const double a = std::max(cur.s - 1e-6, 0.0), b = std::min(cur.s + 1e-6, 1.0);
            double va[32] = {0}, vb[32] = {0}, sa_ = 0.0;
            valom(law, &cur.sa, &a, &zero, va, &sa_, &st);
            valom(law, &cur.sa, &b, &zero, vb, &sa_, &st);
            st = 0;
            dvalue = b > a ? (vb[0] - va[0]) / (b - a) : 0.0;
          }
          if (k == 6) {
            double v2[32] = {0};
            valom(law2, &cur.sa, &cur.s, &zero, v2, &law2_step, &st);
            st = 0;
            value2 = v2[0];
            limit = std::min(limit, law2_step);
          }
        }
      }
      // 3.2-3.3 The guide predicted and put back on the section plane.
      const double dt = last.dts * step;
      if (!failed) {
        cur.t = last.t + dt;
        // The guide changes arc only when more than half its step lies beyond the end: from t =
        // 0.9, dt = 0.3 overshoots by 0.2 > 0.15 and starts the next arc at 0, while dt = 0.15
        // overshoots by 0.05 and is held at 1.
        if (dt > 0.0 && cur.t - 1.0 > dt / 2 && cur.ga < n_guide) cur.ga += 1, cur.t = 0.0;
        if (dt < 0.0 && cur.t < dt / 2 && cur.ga > 1) cur.ga -= 1, cur.t = 1.0;
        cur.t = std::clamp(cur.t, 0.0, 1.0);
        // The section plane, a point and its unit normal, has to be in utili3 before stello or
        // stella puts the guide on it.
        for (int c = 0; c < 3; ++c) utili3[1 + c] = p[c], utili3[4 + c] = tu[c];
        double c1[3];
        Drawn dr{};
        if (drawn) {
          drawn_at(guide, law, cur.ga, cur.t, dr);
          for (int c = 0; c < 3; ++c) c1[c] = dr.c1[c];
        } else {
          appor(arc_of(guide, cur.ga), &cur.t, c1, &kThree, &o1);
        }
        const double cs = std::sqrt(dot(c1, c1));
        // Turns the length tolerance into one on t: len = 0.01 at a guide speed of 100 gives 1e-4.
        const double eps = cs > 0.0 ? len / cs : len;
        const int32_t mode = 1;
        const int32_t r = drawn ? stello(&mode, guide, law, &eps, &cur.ga, &cur.t)
                                : stella(&mode, guide, &eps, &cur.ga, &cur.t);
        if (r == 1) failed = true;
      }
      // 3.4 A guide held at its end: unless the spine already sits at the
      // window's bound, the spine alone moves on by the minimum step (onto
      // the next arc when it reaches the arc's bound) and the station is
      // tried again; at the window's bound the station goes on.
      if (!failed && stored && cur.ga == last.ga && cur.t == last.t &&
          ((dt > 0.0 && cur.t == 1.0) || (dt < 0.0 && cur.t == 0.0))) {
        const bool at_window_bound = dir > 0 ? cur.sa == w.b && cur.s >= s1 : cur.sa == w.a && cur.s <= s0;
        if (!at_window_bound) {
          retry_arc = cur.sa;
          // The step is taken from cur.s, so repeated retries add up while last stays the stored
          // station.
          retry_s = std::clamp(cur.s + dir * min_step, lo, hi);
          const bool crossing = dir > 0 ? retry_s >= 1.0 && cur.sa < w.b : retry_s <= 0.0 && cur.sa > w.a;
          if (crossing) {
            // A junction carries the number of its earlier arc: 2 both forwards from arc 2 and
            // backwards from arc 3.
            const int32_t junction = dir > 0 ? cur.sa : cur.sa - 1;
            double jump = 0.0, end = 1.0;
            int32_t js = 0;
            dcocrb(spine, &junction, &end, &jump, &js);
            if (js == 0 && jump >= 0.01) crease = true;
            retry_arc += dir > 0 ? 1 : -1;
            retry_s = dir > 0 ? 0.0 : 1.0;
            // The arc entered has its own min_step, which the next retry uses.
            enter_arc(retry_arc);
          }
          retrying = true;
          continue;
        }
      }
      // 3.5 A jump along the guide.
      if (!failed) {
        const double d = std::fabs((cur.ga + cur.t) - (last.ga + last.t));
        // The second distance allows for a closed guide: with 4 arcs, going from 4.9 to 1.1 is 3.8
        // directly but 0.2 round the end. A move longer than both the predicted one and 0.1 is
        // taken for a jump to another branch.
        if (std::min(d, std::fabs(d - n_guide)) - std::max(std::fabs(dt), 0.1) > 1e-15) failed = true;
      }
      // 3.6 The guide's slope and its step limit.
      double gc[3] = {0, 0, 0}, gc1[3] = {0, 0, 0};
      Drawn dr{};
      if (!failed) {
        if (drawn) {
          drawn_at(guide, law, cur.ga, cur.t, dr);
          for (int c = 0; c < 3; ++c) gc[c] = dr.c[c], gc1[c] = dr.c1[c];
        } else {
          const double* garc = arc_of(guide, cur.ga);
          appor(garc, &cur.t, gc, &kThree, &o0);
          appor(garc, &cur.t, gc1, &kThree, &o1);
        }
        double cp[3];
        for (int c = 0; c < 3; ++c) cp[c] = gc[c] - p[c];
        const double den = dot(gc1, tu) * speed;
        // Differentiating (C(t) - P(s)).P'(s) = 0 gives dt/ds = (P'.P' - (C - P).P'') / (C'.P').
        cur.dts = den != 0.0 ? (speed * speed - dot(cp, p2)) / den : 0.0;
        if (cur.dts == 0.0 || !std::isfinite(cur.dts)) failed = true;
      }
      if (!failed) {
        guide_moved = cur.ga != last.ga;
        // After a smallest step, and at the first station where last_step is 0, the counts are
        // taken again even on the same arc.
        if (guide_moved || std::fabs(last_step) <= min_step) guide_counts(cur.ga);
        // Keeps the guide's advance within one count's share of its arc, whatever its slope.
        limit = std::min(limit, drawn ? std::fabs(1.0 / (guide_count * cur.dts))
                                      : std::fabs(poly(guide_poly, cur.t) / cur.dts));
        if (guide_moved) {
          double jump = 0.0;
          int32_t js = 0;
          // The lower arc number names the junction whichever way the march runs.
          const int32_t at = std::min(cur.ga, last.ga);
          if (drawn) {
            dcoare(law, guide, &at, &one, &jump);
          } else {
            const double end = 1.0;
            dcocrb(guide, &at, &end, &jump, &js);
            if (js != 0) jump = 0.0;
          }
          if (jump >= 0.01) crease = true;
        }
      }
      // 3.7 The surface point predicted and solved.
      double gu = 0.0, gv = 0.0;
      if (!failed) {
        // Inputs of the section function, set again at each station because the functions
        // overwrite words 2 or 12-14 with their own results.
        for (int c = 0; c < 3; ++c) *word(3 + c) = gc[c], *word(6 + c) = tu[c];
        *word(2) = value;
        if (drawn)
          for (int c = 0; c < 3; ++c) *word(12 + c) = dr.m[c];
        // Position counted over the whole surface: row 2 with u = 0.9 is 1.9, and an advance of
        // 0.3 gives 2.2, that is row 3 with u = 0.2.
        gu = (last.i - 1 + last.u) + last.dus * step;
        gv = (last.j - 1 + last.v) + last.dvs * step;
        cur.i = std::clamp(static_cast<int32_t>(std::floor(gu)) + 1, 1, n_rows);
        cur.j = std::clamp(static_cast<int32_t>(std::floor(gv)) + 1, 1, n_columns);
        cur.u = std::clamp(gu - (cur.i - 1), 0.0, 1.0);
        cur.v = std::clamp(gv - (cur.j - 1), 0.0, 1.0);
        if (stock(function, surface, &match, &cur.i, &cur.j, &cur.u, &cur.v) == 1) failed = true;
      }
      if (!failed) {
        const double du = std::fabs((cur.i - 1 + cur.u) - gu), dv = std::fabs((cur.j - 1 + cur.v) - gv);
        // A solution farther from the prediction than the predicted move and 0.1 is refused as
        // another branch; subtracting the row count allows for a closed surface.
        if (std::min(du, std::fabs(du - n_rows)) > std::max(std::fabs(last.dus * step), 0.1)) failed = true;
        if (std::min(dv, std::fabs(dv - n_columns)) > std::max(std::fabs(last.dvs * step), 0.1)) failed = true;
        // Where the chord exceeds the diameter, stacps still places a centre, but farther than the
        // radius from the guide point; this test turns such a station away.
        if (k == 3 && cadis(gc, word(12), &kThree) > (value + len) * (value + len)) failed = true;
      }
      // 3.8 The surface's slopes from the derivative system.
      if (!failed) {
        const double uv[2] = {cur.u, cur.v};
        double f[2], g[2], jm[4];
        const int32_t ld = 2;
        // Called once more for the Jacobian, which also leaves the words read below at the solved
        // point.
        function(uv, f, g, jm, &ld, &one);
        const double* nn = word(21);
        double rhs[2] = {speed, 0.0};
        if (k == 1 || k == 2) {
          // Moving the guide changes D by -C' dt/ds, which brought to the right side gives C'.N
          // dt/ds.
          rhs[1] = dot(gc1, nn) * cur.dts;
        } else if (k == 4 || k == 6) {
          double tn[3];
          cross(tu, nn, tn);
          // As for the tangent segment, with T x N in place of N.
          rhs[1] = dot(gc1, tn) * cur.dts;
        } else if (k == 3) {
          stire1(tu, gc, word(9), nn, &value, &dvalue, &cur.dts, gc1, &speed, &rhs[0], &rhs[1]);
        } else {
          // Turns the derivatives by guide parameter into derivatives by spine parameter.
          const double ds_u = dr.du * cur.dts, ds_v = dr.dv * cur.dts;
          stire2(p2, gc1, &cur.dts, &ds_u, &ds_v, &speed, dr.su, dr.sv, dr.suu, dr.svv, dr.suv, &rhs[0], &rhs[1]);
        }
        int32_t ier = 0;
        // The solution replaces the right side, so rhs holds the slopes of u and v afterwards.
        dslin(jm, rhs, &two, &ier);
        if (ier != 0 || !std::isfinite(rhs[0]) || !std::isfinite(rhs[1])) {
          failed = true;
        } else {
          cur.dus = rhs[0], cur.dvs = rhs[1];
          patch_moved = cur.i != last.i || cur.j != last.j;
          if (patch_moved || std::fabs(last_step) <= min_step) {
            u_count = std::max<int32_t>(jockey(surface, &cur.i, &cur.j, &one), 1);
            v_count = std::max<int32_t>(jockey(surface, &cur.i, &cur.j, &two), 1);
          }
          // No step may cross more than one count's share of the patch in either direction.
          if (cur.dus != 0.0) limit = std::min(limit, std::fabs(1.0 / (u_count * cur.dus)));
          if (cur.dvs != 0.0) limit = std::min(limit, std::fabs(1.0 / (v_count * cur.dvs)));
          // Tested only when nothing else has already marked or explained a break at this station.
          if (patch_moved && !guide_moved && !crease) {
            const int32_t pa[2] = {last.i, last.j}, pb[2] = {cur.i, cur.j};
            const double ua[2] = {last.u, last.v}, ub[2] = {cur.u, cur.v};
            const double da[2] = {last.dus, last.dvs}, db[2] = {cur.dus, cur.dvs};
            double jump = 0.0;
            dcosrf(surface, pa, ua, da, pb, ub, db, &jump);
            if (jump >= 0.05) crease = true;
          }
        }
      }
      if (failed) {
        // 3.11 Again from the last station with half the step.
        crease = false;
        // A retry may have entered the next spine arc; its polynomial and minimum step must give
        // way to those of the last station's arc.
        if (retrying && cur.sa != last.sa) enter_arc(last.sa);
        retrying = false;
        // The start station itself could not be solved, so this pass has nothing to step back to.
        if (!stored) break;
        step /= 2.0;
        // Stays for the rest of the pass, so later steps stop short of the guide's and surface's
        // outer ends.
        factor = 0.99;
        // From 0.4 with a minimum of 0.05, steps of 0.2 and 0.1 are tried and the pass ends at
        // 0.05.
        if (std::fabs(step) <= min_step) break;
        continue;
      }
      // 3.9 The station stored.
      const int32_t r = n;
      for (int c = 0; c < 3; ++c) {
        column_of(normals, c)[r] = tu[c];
        column_of(guide_points, c)[r] = gc[c];
        column_of(surface_points, c)[r] = *word(9 + c);
        // Kind 5 has its centre in words 24-26, since words 12-14 hold the guide surface's normal.
        column_of(second_points, c)[r] = *word((drawn ? 24 : 12) + c);
      }
      if (with_law) column_of(law_values, 0)[r] = *word(2);
      if (k == 6) column_of(law_values, 2)[r] = value2;
      ++n;
      if (crease) {
        // n is already raised, so it is the 1-based number of the station just stored, which
        // begins the new segment.
        crefic(&n, &st);
        st = 0;
        crease = false;
      }
      last = cur;
      last_step = step;
      stored = true;
      retrying = false;
      // Full table: the march stops at once, and in pass 1 the stations are still in backward
      // order.
      if (n >= cap) return 0;
      // 3.10 The next step, clipped against the predicted positions.
      step = std::max(std::min(limit, 0.5), min_step) * dir;
      // Cuts the step where the predicted position leaves the whole range or the current patch or
      // arc. Each call starts from the step the previous one left.
      auto clip = [&](double local, double global, int32_t total, double slope) {
        if (slope == 0.0) return;
        const double pg = global + slope * step;
        // With 0.1 left to the outer end and a slope of size 1 the step becomes 0.198 before a
        // failure and 0.099 after one.
        if (pg < 0.0) step = -factor * global / slope;
        else if (pg > total) step = factor * (total - global) / slope;
        const double pl = local + slope * step;
        // Aims one percent past the inner edge, so the next prediction falls in the neighbour: 0.2
        // left at slope 1 gives 0.202.
        if (pl < 0.0) step = -1.01 * local / slope;
        else if (pl > 1.0) step = 1.01 * (1.0 - local) / slope;
      };
      clip(last.u, last.i - 1 + last.u, n_rows, last.dus);
      clip(last.v, last.j - 1 + last.v, n_columns, last.dvs);
      clip(last.t, last.ga - 1 + last.t, n_guide, last.dts);
      // The clips may leave less than the minimum; this restores it in the direction of the pass.
      step = pass == 1 ? std::min(step, -min_step) : std::max(step, min_step);
      // The spine arc's bound reached: the window's end, or the next arc.
      if ((dir > 0 && last.s >= hi) || (dir < 0 && last.s <= lo)) {
        if ((dir > 0 && last.sa >= w.b) || (dir < 0 && last.sa <= w.a)) break;
        const int32_t junction = dir > 0 ? last.sa : last.sa - 1;
        double jump = 0.0, end = 1.0;
        int32_t js = 0;
        dcocrb(spine, &junction, &end, &jump, &js);
        // The mark is carried to the next station stored, the first one on the new arc.
        if (js == 0 && jump >= 0.01) crease = true;
        last.sa += dir > 0 ? 1 : -1;
        // The same spine point seen from the next arc, so the next step counts from its near end.
        last.s = dir > 0 ? 0.0 : 1.0;
        enter_arc(last.sa);
      }
    }
    if (pass == 1) {
      // 4. Pass 1's stations in spine order; the start is stored again by
      // pass 2.
      if (n > 0) {
        for (int c = 0; c < 3; ++c) {
          for (double* list : {normals, guide_points, surface_points, second_points})
            invtab(column_of(list, c), column_of(list, c) + (n - 1));
        }
        // Done for kinds without a law as well, so law_values needs its first column for them too.
        invtab(column_of(law_values, 0), column_of(law_values, 0) + (n - 1));
        if (k == 6) invtab(column_of(law_values, 2), column_of(law_values, 2) + (n - 1));
        // The list of segment starts is turned while n still counts the start station.
        invfic(&n);
        // Start, A, B have become B, A, start; dropping the last lets pass 2 write the start into
        // the same row.
        --n;
      }
      // Pass 1 ended at the window's start, so its last guide position opens the range; pass 2
      // closes it.
      range.a = static_cast<int16_t>(last.ga);
      range.t0 = last.t;
    } else {
      // 5. The guide's range and its sense along the spine.
      range.b = static_cast<int16_t>(last.ga);
      // direction then becomes -1 when the guide position at the window's end is beyond the one at
      // its start, and 0 otherwise.
      range.t1 = last.t;
      *direction = range.b + range.t1 > range.a + range.t0 ? static_cast<int8_t>(-1) : static_cast<int8_t>(0);
    }
  }
  kov::store<cv::ArcRange>(guide_range, 0, range);
  return 0;
}
