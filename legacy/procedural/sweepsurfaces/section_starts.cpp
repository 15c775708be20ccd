// Helpers of the start sections at a spine point: the Newton refinement of
// a guide crossing the section plane, and the two circles tangent to a
// line at a point and to a second line.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "kov/kovcurves.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovgeometry.h"
#include "kovgeometry_sweeps.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"
#include "kovgeometry_surface_march.h"
#include "kovsweepstarts.h"

namespace cv = kov::curves;

namespace {

constexpr int32_t kThree = 3;
// Bounds the local tables in crossings, and is the capacity handed to xplcrv, so the caller's arcs
// and parameters need room for 10 entries and points for 30 doubles.
constexpr int32_t kMaxCrossings = 10;

// The arc travels to the iteration callbacks as an index relative to dynar. refine stores it
// before each solve, and staipc and staipa turn it back into a pointer.
int32_t current_arc_index() { return kov::load<int32_t>(utili3, 0); }
void set_current_arc_index(int32_t index) { kov::store<int32_t>(utili3, 0, index); }
// The plane's point and normal are only read here, so a caller must have put them in utili3 before
// any refinement starts.
const double* p0() { return utili3 + 1; }  // words 2-4
const double* t0() { return utili3 + 4; }  // words 5-7

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

}  // namespace

// Plane equation for a space curve: g is (C(t) - P0)·T0, h is T0·T0, and d is the derivative
// C'(t)·T0, written only when flag is nonzero.
int32_t staipc(double* t, double* g, double* h, double* d, const int32_t*, int32_t* flag) {
  const double* arc = kov::legacy_elem(reinterpret_cast<const double*>(dynar), current_arc_index());
  const int32_t nc = cv::field(arc, 1, 2);
  double c[3] = {0, 0, 0}, dc[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i) {
    // Coefficients lie axis by axis, nc for x, then y, then z, each run from the constant term
    // upwards.
    const double* k = arc + 1 + i * nc;
    for (int32_t j = nc - 1; j >= 0; --j) {
      // Horner's scheme for value and derivative together. The derivative must be updated first
      // because it needs the value from the previous pass. Coefficients 1, 2, 3 at t = 2 give
      // values 3, 8, 17 and derivatives 0, 3, 14.
      dc[i] = dc[i] * *t + c[i];
      c[i] = c[i] * *t + k[j];
    }
  }
  const double r[3] = {c[0] - p0()[0], c[1] - p0()[1], c[2] - p0()[2]};
  *g = dot(r, t0());
  *h = dot(t0(), t0());
  if (*flag != 0) *d = dot(dc, t0());
  return 0;
}

// The same equation for a curve drawn on a surface: the arc gives u(t) and v(t), and the patch it
// names gives the space point. Unlike staipc it writes d on every call.
int32_t staipa(double* t, double* g, double* h, double* d, const int32_t*) {
  const double* arc = kov::legacy_elem(reinterpret_cast<const double*>(dynar), current_arc_index());
  const double* surface = kov::legacy_elem(reinterpret_cast<const double*>(dynar), kov::load<int32_t>(utili3, 4));
  int32_t nc = cv::field(arc, 1, 2), i = cv::field(arc, 2, 1), j = cv::field(arc, 2, 2);
  const double* ucoef = arc + (cv::kCurveOnSurfaceU - 1);
  const double u = cor(ucoef, &nc, t), v = cor(ucoef + nc, &nc, t);
  const double du = deriv(ucoef, &nc, t), dv = deriv(ucoef + nc, &nc, t);
  int32_t adr = 0;
  adrcar(surface, &i, &j, &adr);
  double s[3], su[3], sv[3], unused[3];
  const int32_t ld = 1, npt = 1, yes = 1, no = 0;
  colt(surface + (adr - 1), &u, &v, &ld, &npt, &yes, &yes, &yes, &no, &no, &no, &no, s, su, sv, unused, unused,
       unused, unused);
  const double r[3] = {s[0] - p0()[0], s[1] - p0()[1], s[2] - p0()[2]};
  // Chain rule: the curve's space tangent is Su·u' + Sv·v'.
  const double c1[3] = {su[0] * du + sv[0] * dv, su[1] * du + sv[1] * dv, su[2] * du + sv[2] * dv};
  *g = dot(r, t0());
  *h = dot(t0(), t0());
  *d = dot(c1, t0());
  return 0;
}

namespace {

// The space point of arc A of the curve CURVE drawn on SURFACE at t.
void drawn_point(const double* curve, const double* surface, int32_t a, double t, double* point) {
  int32_t adr = 0;
  adrarc(curve, &a, &adr);
  const double* arc = curve + (adr - 1);
  int32_t nc = cv::field(arc, 1, 2), i = cv::field(arc, 2, 1), j = cv::field(arc, 2, 2);
  const double* ucoef = arc + (cv::kCurveOnSurfaceU - 1);
  const double u = cor(ucoef, &nc, &t), v = cor(ucoef + nc, &nc, &t);
  int32_t padr = 0;
  adrcar(surface, &i, &j, &padr);
  const int32_t ld = 1, npt = 1;
  coltpt(surface + (padr - 1), &u, &v, &ld, &npt, point);
}

// staipa in the form the Newton iteration calls.
int32_t staipa_call(double* t, double* g, double* d, double* h, const int32_t* n, int32_t*) {
  // Arguments pass by position, so the third receives T0·T0 and the fourth the derivative, the
  // same places staipc uses.
  return staipa(t, g, d, h, n);
}

// The body of stella and stello: `surface` the carrying surface (stello)
// or null (stella).
int32_t refine(const int32_t* mode, const double* curve, const double* surface, const double* eps, int32_t* arc,
               double* parameter) {
  const int32_t n = cv::field(curve, 1, 1);
  // Work on copies, so the caller's arc and parameter stay as they were when no solution is found.
  int32_t a = *arc, tries = 0;
  double t = *parameter;
  const double lower = 0.0, upper = 1.0;
  const int32_t one = 1, two = 2;
  if (n < 1) return 1;
  if (surface) kov::store<int32_t>(utili3, 4, ideca8(dynar, surface));
  const kov_dextes_function fcn = surface ? reinterpret_cast<kov_dextes_function>(&staipa_call)
                                          : reinterpret_cast<kov_dextes_function>(&staipc);
  for (;;) {
    ++tries;
    if (a < 1 || a > n) return 1;
    int32_t adr = 0;
    adrarc(curve, &a, &adr);
    set_current_arc_index(ideca8(dynar, curve + (adr - 1)));
    int32_t ier = 0;
    // With any other mode there is no solve, and the loop merely carries an out-of-range parameter
    // over to the arc it belongs to.
    if (*mode == 1) dextes(fcn, &t, &lower, &upper, &one, &two, eps, &ier);
    if (ier == 0 && t >= 0.0 && t <= 1.0) {
      *arc = a;
      *parameter = t;
      return 0;
    }
    // Limits the walk to n + 1 tries, which stops it circling the curve or bouncing between two
    // arcs.
    if (tries > n) return 1;
    // The solve failed strictly inside this arc, so there is no neighbour to move towards.
    if (t > 0.0 && t < 1.0) return 1;
    if (t >= 1.0) {
      // Arcs are taken as a cycle, each one parameter unit long. Without a solve, arc 3 of 3 at
      // 1.25 becomes arc 1 at 0.25.
      a = a == n ? 1 : a + 1;
      t -= 1.0;
    } else {
      a = a == 1 ? n : a - 1;
      t += 1.0;
    }
  }
}

}  // namespace

int32_t stella(const int32_t* mode, const double* curve, const double* eps, int32_t* arc, double* parameter) {
  return refine(mode, curve, nullptr, eps, arc, parameter);
}

int32_t stello(const int32_t* mode, const double* curve, const double* surface, const double* eps, int32_t* arc,
               double* parameter) {
  return refine(mode, curve, surface, eps, arc, parameter);
}

// Circle centres go to a1 and a2, and their contact points on the second line to b1 and b2. Read
// flag first: with 1 or 2 none of the four is written.
int32_t c2lnln(const double* q, const double* l1, const double* l2, double* a1, double* b1, double* a2, double* b2,
               int32_t* flag) {
  *flag = 0;
  double x[3] = {0, 0, 0}, parameters[2] = {0, 0};
  int32_t outcome = 0;
  xlnln(l1, l2, x, parameters, &outcome);
  if (outcome == 0) {
    *flag = 1;
    return 0;
  }
  if (outcome == 1 || outcome == 2) {
    *flag = -1;
    double foot[3];
    xptln(q, l1, foot);
    for (int i = 0; i < 3; ++i) {
      b1[i] = b2[i] = foot[i];
      a1[i] = a2[i] = (q[i] + foot[i]) * 0.5;
    }
    return 0;
  }
  double u[3] = {q[0] - x[0], q[1] - x[1], q[2] - x[2]};
  const double r2 = dot(u, u);
  // Q practically at the lines' intersection leaves no direction to normalise below. The tolerance
  // is compared with a squared distance.
  if (r2 <= kov::shw::tolerance(4)) {
    *flag = 2;
    return 0;
  }
  const double r = std::sqrt(r2);
  for (double& c : u) c /= r;
  // The unit direction of the second line.
  double d2[3] = {l2[0], l2[1], l2[2]};
  devor(d2, &kThree);
  double e1[3], e2[3];
  for (int i = 0; i < 3; ++i) {
    // Tangents from one point to a circle are equally long, so the contact points lie at Q's
    // distance r from the intersection, one each way along the second line.
    b1[i] = x[i] + r * d2[i];
    b2[i] = x[i] - r * d2[i];
    e1[i] = u[i] + d2[i];
    e2[i] = u[i] - d2[i];
  }
  devor(e1, &kThree);
  devor(e2, &kThree);
  // The centres lie on the two bisectors, at the length whose projection on u is r, which puts
  // them square above Q. With x at the origin, Q = (2,0,0) and d2 = (0,1,0), s1 is 2.828 and a1 is
  // (2,2,0), a circle of radius 2.
  const double s1 = r / dot(e1, u), s2 = r / dot(e2, u);
  for (int i = 0; i < 3; ++i) {
    a1[i] = x[i] + s1 * e1[i];
    a2[i] = x[i] + s2 * e2[i];
  }
  return 0;
}

namespace {

// The body of xplcrp and xplarp: `surface` the surface carrying the curve
// (xplarp) or null (xplcrp).
int32_t crossings(const double* p, const double* t, const double* curve, const double* surface, int32_t* arcs,
                  double* parameters, double* points, int32_t* count) {
  double normal[3] = {t[0], t[1], t[2]};
  devor(normal, &kThree);
  const double e = kov::shw::tolerance(4);
  // arcs[0] is input as well as output: a positive value, with parameters[0], is a starting guess.
  // Set it to zero or less to force the full search.
  if (arcs[0] > 0) {
    // Near a known crossing: refine it on the plane set in utili3.
    const double eps = e * e;
    const int32_t mode = 1;
    // Refined on copies; if that fails, control falls through to the full search.
    int32_t arc = arcs[0];
    double s = parameters[0];
    const int32_t r = surface ? stello(&mode, curve, surface, &eps, &arc, &s) : stella(&mode, curve, &eps, &arc, &s);
    if (r == 0) {
      *count = 1;
      arcs[0] = arc;
      parameters[0] = s;
      if (surface) {
        drawn_point(curve, surface, arc, s, points);
      } else {
        coutap(curve, &arc, &s, points);
      }
      return 0;
    }
  }
  double frame[9];
  // Makes normal·x + d zero on the plane through P.
  const double d = -dot(p, normal);
  eparmp(&normal[0], &normal[1], &normal[2], &d, frame);
  int32_t n = 0, st = 0;
  double found[3 * kMaxCrossings];
  if (surface) {
    const double plane[4] = {normal[0], normal[1], normal[2], d}, scale = dot(t, t);
    wxplar(curve, surface, plane, parameters, arcs, &scale, &n, &st, found);
  } else {
    xplcrv(frame, curve, &kMaxCrossings, arcs, parameters, &n, &st);
  }
  if (st != 0 || n <= 0) {
    *count = 0;
    return 1;
  }
  n = std::min(n, kMaxCrossings);
  // Crossings beyond the arcs' ends go, but never the last one left.
  if (n > 1) {
    int32_t kept = 0;
    for (int32_t k = 0; k < n; ++k) {
      const bool outside = parameters[k] <= -1e-8 || parameters[k] >= 1.00000001;
      // With two crossings both outside, the first sees left = 2 and goes, the second sees left =
      // 1 and stays.
      const int32_t left = kept + (n - k);  // those still kept if this one goes
      if (outside && left > 1) continue;
      arcs[kept] = arcs[k];
      parameters[kept] = parameters[k];
      for (int c = 0; c < 3; ++c) found[3 * kept + c] = found[3 * k + c];
      ++kept;
    }
    n = kept;
  }
  for (int32_t k = 0; k < n; ++k) {
    if (surface) {
      for (int c = 0; c < 3; ++c) points[3 * k + c] = found[3 * k + c];
    } else {
      coutap(curve, &arcs[k], &parameters[k], points + 3 * k);
    }
  }
  if (n > 1) {
    // Ordered by the quantised distance to P, then by the place along the
    // curve.
    const int32_t arcs_total = std::max<int32_t>(cv::field(curve, 1, 1), 1);
    double table[6 * kMaxCrossings];
    for (int32_t k = 0; k < n; ++k) {
      const double* q = points + 3 * k;
      const double r[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
      const double d2 = dot(r, r);
      double* row = table + 6 * k;
      // Squared distances in the same step of e count as equal, and the place along the curve
      // separates them. With e = 0.01, d2 = 0.034, arc 2 of 4 and parameter 0.5, the key is 0.03 +
      // 0.00625 = 0.03625.
      row[0] = std::trunc(d2 / e) * e + (arcs[k] + parameters[k]) * e / arcs_total;
      row[1] = q[0], row[2] = q[1], row[3] = q[2];
      // The half keeps the later truncation to an integer exact: arc 3 is held as 3.5 and comes
      // back as 3.
      row[4] = arcs[k] + 0.5;
      row[5] = parameters[k];
    }
    const int32_t key = 1, width = 6;
    alibar(table, &n, &key, &width);
    for (int32_t k = 0; k < n; ++k) {
      const double* row = table + 6 * k;
      points[3 * k] = row[1], points[3 * k + 1] = row[2], points[3 * k + 2] = row[3];
      arcs[k] = static_cast<int32_t>(row[4]);
      parameters[k] = row[5];
    }
  }
  *count = n;
  return 0;
}

}  // namespace

// Returns 0 with count crossings, or 1 with count zero when there are none or the search fails.
int32_t xplcrp(const double* p, const double* t, const double* curve, int32_t* arcs, double* parameters,
               double* points, int32_t* count) {
  return crossings(p, t, curve, nullptr, arcs, parameters, points, count);
}

// As xplcrp, for a curve drawn on a surface. The length of t matters here, since its square goes
// to wxplar as a scale.
int32_t xplarp(const double* p, const double* t, const double* curve, const double* surface, int32_t* arcs,
               double* parameters, double* points, int32_t* count) {
  return crossings(p, t, curve, surface, arcs, parameters, points, count);
}
