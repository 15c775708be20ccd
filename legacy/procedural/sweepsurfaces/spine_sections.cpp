// The sections of a swept surface in the plane normal to the spine at one
// spine point: where the guide crosses that plane, each section joining
// the crossing to the points of the reference surface that meet the
// condition of the section kind.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "kov/kovcurves.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovgeometry.h"
#include "kovgeometry_surface_march.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"
#include "kovsweepcurves.h"
#include "kovsweepstarts.h"

namespace cv = kov::curves;

namespace {

constexpr int32_t kThree = 3;
constexpr int32_t kMaxCrossings = 10;

double tol(int k) { return kov::shw::tolerance(k); }
double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Every way out of stimit names it to the trace hook with the status.
int32_t leave(int32_t result, const int32_t* status) {
  bftier(status, "STIMIT;", 7);
  return result;
}

// The patch parameters, patch and the point with its normal Su x Sv of the
// curve drawn on SURFACE at (arc, t).
void support_point(const double* curve, const double* surface, int32_t a, double t, double* point, double* normal) {
  int32_t adr = 0;
  adrarc(curve, &a, &adr);
  const double* arc = curve + (adr - 1);
  int32_t nc = cv::field(arc, 1, 2), i = cv::field(arc, 2, 1), j = cv::field(arc, 2, 2);
  const double* uc = arc + (cv::kCurveOnSurfaceU - 1);
  const double u = cor(uc, &nc, &t), v = cor(uc + nc, &nc, &t);
  int32_t padr = 0;
  adrcar(surface, &i, &j, &padr);
  const int32_t ld = 1, npt = 1, yes = 1, no = 0;
  double su[3], sv[3], unused[9];
  colt(surface + (padr - 1), &u, &v, &ld, &npt, &yes, &yes, &yes, &no, &no, &no, &no, point, su, sv, unused,
       unused + 3, unused + 6, unused);
  normal[0] = su[1] * sv[2] - su[2] * sv[1];
  normal[1] = su[2] * sv[0] - su[0] * sv[2];
  normal[2] = su[0] * sv[1] - su[1] * sv[0];
}

}  // namespace

int32_t stimit(const double* spine, const int32_t* arc, const double* parameter, const double* guide,
               const double* window, const double* surface, const double* law, const double* plane,
               const int32_t* plane_flag, const int32_t* kind, const int32_t* capacity, int32_t* count,
               int32_t* guide_arcs, double* guide_parameters, double* guide_points, int32_t* rows, int32_t* columns,
               double* u, double* v, double* surface_points, double* second_points, int32_t* status) {
  // 1. Nothing to find without room or a spine arc.
  *status = 0;
  *count = 0;
  const double eps = 0.0009 * tol(4);
  if (*capacity < 1 || *arc == 0) return leave(0, status);
  // A radius circle without its law, or a two-surface circle without its
  // support, has no section.
  if ((*kind == 2 || *kind == 4) && law == nullptr) return leave(0, status);
  // 2. The spine point and tangent.
  int32_t adr = 0;
  adrarc(spine, arc, &adr);
  double p0[3], t0[3];
  const int32_t order0 = 0, order1 = 1;
  appor(spine + (adr - 1), parameter, p0, &kThree, &order0);
  appor(spine + (adr - 1), parameter, t0, &kThree, &order1);
  if (std::sqrt(dot(t0, t0)) <= tol(12)) return leave(0, status);
  // 3. The section plane and, with the plane flag, its line on the plane
  // element.
  double frame[9], l2[6] = {0, 0, 0, 0, 0, 0};
  const double d0 = -dot(p0, t0);
  eparmp(&t0[0], &t0[1], &t0[2], &d0, frame);
  const bool with_plane = *plane_flag == 1;
  if (with_plane) {
    int32_t st = 0;
    if (xplpln(plane, frame, l2, &st) == 1 || st != 0) return leave(0, status);
  }
  // 4. The guide's crossings of the plane (no guess).
  int32_t arcs[kMaxCrossings] = {0}, n = 0;
  double params[kMaxCrossings] = {0}, points[3 * kMaxCrossings] = {0};
  const bool on_support = *kind == 4;
  const int32_t r = on_support ? xplarp(p0, t0, guide, law, arcs, params, points, &n)
                               : xplcrp(p0, t0, guide, arcs, params, points, &n);
  if (r == 1) return leave(0, status);
  // 5. The plane for the refinement callbacks, and the unit tangent.
  for (int c = 0; c < 3; ++c) utili3[1 + c] = p0[c], utili3[4 + c] = t0[c];
  double unit[3] = {t0[0], t0[1], t0[2]};
  if (devor(unit, &kThree) < tol(12)) return leave(0, status);
  for (int c = 0; c < 3; ++c) utili3[4 + c] = unit[c];
  // 6. Each crossing refined; those given up dropped.
  const int32_t mode = 1;
  int32_t kept = 0;
  for (int32_t k = 0; k < n; ++k) {
    int32_t a = arcs[k];
    double t = params[k];
    const int32_t rr = on_support ? stello(&mode, guide, law, &eps, &a, &t) : stella(&mode, guide, &eps, &a, &t);
    if (rr == 1) continue;
    arcs[kept] = a, params[kept] = t;
    for (int c = 0; c < 3; ++c) points[3 * kept + c] = points[3 * k + c];
    if (!on_support) coutap(guide, &a, &t, points + 3 * kept);
    ++kept;
  }
  // 7. Those inside the guide window, both ends included.
  const cv::ArcRange w = kov::load<cv::ArcRange>(window, 0);
  const double lower = w.a + w.t0, upper = w.b + w.t1;
  n = 0;
  for (int32_t k = 0; k < kept; ++k) {
    const double at = arcs[k] + params[k];
    if (at < lower || at > upper) continue;
    arcs[n] = arcs[k], params[n] = params[k];
    for (int c = 0; c < 3; ++c) points[3 * n + c] = points[3 * k + c];
    ++n;
  }
  if (n == 0) return leave(0, status);
  // 8. The radius of a radius circle.
  double radius = 0.0;
  if (*kind == 2) {
    double values[32] = {0}, step = 0.0;
    int32_t st = 0;
    const int32_t zero = 0;
    valom(law, arc, parameter, &zero, values, &step, &st);
    radius = values[0];
  }
  // 9. The sections of every crossing, from slot `next` on.
  static constexpr kov_section_function kFunctions[4] = {&stasps, &stacps, &starps, &stacas};
  const int32_t cap = *capacity;
  int32_t next = 1;
  for (int32_t k = 0; k < n && next <= cap; ++k) {
    double* point = points + 3 * k;
    const int32_t room = cap - next + 1, s = next - 1;
    int32_t found = 0, result = 1;
    int32_t st = 0;
    if (*kind >= 1 && *kind <= 3) {
      result = stick(kind, kFunctions[*kind - 1], &radius, point, unit, surface, &room, &found, rows + s, columns + s,
                     u + s, v + s, surface_points + 3 * s, second_points + 3 * s, &st);
    } else if (*kind == 4) {
      double m[3];
      support_point(guide, law, arcs[k], params[k], point, m);
      if (!with_plane) {
        result = stick(kind, kFunctions[3], m, point, unit, surface, &room, &found, rows + s, columns + s, u + s,
                       v + s, surface_points + 3 * s, second_points + 3 * s, &st);
      } else {
        if (std::sqrt(dot(m, m)) <= tol(12)) return leave(0, status);
        // The line of the plane through the point normal to M.
        double pm[9], l1[6];
        const double dm = -dot(m, point);
        eparmp(&m[0], &m[1], &m[2], &dm, pm);
        int32_t ps = 0;
        if (xplpln(pm, frame, l1, &ps) == 1 || ps != 0) continue;
        double a1[3], b1[3], a2[3], b2[3];
        int32_t flag = 0;
        c2lnln(point, l1, l2, a1, b1, a2, b2, &flag);
        if (flag != 0 && flag != -1) continue;
        // Both circles, on the flat first patch of the reference surface.
        const double* first_patch = surface + (cv::kSurfaceFirstPatch - 1);
        double pu[2], pv[2];
        int32_t c1 = 0, c2 = 0;
        ptcapl(b1, first_patch, &pu[0], &pv[0], &c1);
        ptcapl(b2, first_patch, &pu[1], &pv[1], &c2);
        if (c1 != 0 || c2 != 0) continue;
        const double* bs[2] = {b1, b2};
        const double* as[2] = {a1, a2};
        // Only as many as the lists can take.
        found = std::min<int32_t>(2, room);
        for (int32_t q = 0; q < found; ++q) {
          rows[s + q] = 1, columns[s + q] = 1, u[s + q] = pu[q], v[s + q] = pv[q];
          for (int c = 0; c < 3; ++c) surface_points[3 * (s + q) + c] = bs[q][c], second_points[3 * (s + q) + c] = as[q][c];
        }
        result = 0;
      }
    }
    if (result == 1) {
      // Nothing met: the next crossing; the solver's code stays in the
      // status while nothing is stored.
      if (st != 0) *status = st;
      continue;
    }
    if (st != 0) {
      *status = st;
      return leave(0, status);
    }
    for (int32_t q = 0; q < found; ++q) {
      guide_arcs[s + q] = arcs[k];
      guide_parameters[s + q] = params[k];
      for (int c = 0; c < 3; ++c) guide_points[3 * (s + q) + c] = point[c];
    }
    next += found;
  }
  // 10. The sections stored.
  if (next == 1) return leave(0, status);
  *count = next - 1;
  *status = 0;
  return leave(1, status);
}
