// Plane frames and line frames: building, converting, normalising and
// testing them, and feet of perpendiculars on lines, planes and triangles.
#include <cmath>

#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovlxmaths.h"

namespace {
// Tolerance slot k of the current tolerance set.
double tol(int k) { return kov::shw::tolerance(k); }

// Frame accessors: coordinate j (1..3) of row i (1 origin, 2 u, 3 v).
double fr(const double* pl, int i, int j) { return pl[3 * (j - 1) + (i - 1)]; }
// Coordinates are stored column by column, so the three numbers of one vector lie 3 apart: row 2,
// coordinate 3 is pl[7].
void set_fr(double* pl, int i, int j, double x) { pl[3 * (j - 1) + (i - 1)] = x; }

// These static work arrays are overwritten by each call that uses them, so the frame routines are
// not re-entrant.
double sn[3];                          // normal of provec / eqcarp
double su[3], sv[3], snn[3], scopy[9];  // normpl work
double sq[3];                          // projections
const int32_t kThree = 3;

// Unit normal of a frame and its offset; false when degenerate.
bool unit_normal(const double* pl, double* n, double* d) {
  double u[3], v[3];
  for (int j = 0; j < 3; ++j) {
    u[j] = fr(pl, 2, j + 1);
    v[j] = fr(pl, 3, j + 1);
  }
  for (int i = 0; i < 3; ++i) {
    int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    sn[i] = u[i1] * v[i2] - v[i1] * u[i2];
  }
  double s = sn[0] * sn[0] + sn[1] * sn[1] + sn[2] * sn[2];
  // Squared lengths are compared, so a degenerate frame is found before any root or division.
  double t = tol(12);
  if (t * t > s) {
    n[0] = n[1] = n[2] = 0;
    *d = 0;
    return false;
  }
  // Near unit length 1/sqrt(1 + e) is replaced by its series. For |e| up to 1e-10 the dropped
  // quadratic term is below 4e-21, far under double precision; the wider range keeps that term.
  double e = s - 1, r;
  if (std::fabs(e) <= 1e-10) {
    r = 1 - e / 2;
  } else if (std::fabs(e) <= 3e-08) {
    r = 1 - e / 2 + 0.375 * e * e;
  } else {
    r = 1 / std::sqrt(s);
  }
  for (int i = 0; i < 3; ++i) n[i] = r * sn[i];
  *d = n[0] * fr(pl, 1, 1) + n[1] * fr(pl, 1, 2) + n[2] * fr(pl, 1, 3);
  return true;
}
}  // namespace

int32_t eparmp(const double* a, const double* b, const double* c, const double* d, double* pl) {
  double n[3] = {*a, *b, *c};
  if (n[0] * n[0] + n[1] * n[1] + n[2] * n[2] == 0) {
    // No plane: the frame of z = 0 rather than a frame of NaNs.
    for (int i = 0; i < 9; ++i) pl[i] = 0;
    set_fr(pl, 2, 1, 1);
    set_fr(pl, 3, 2, 1);
    return 0;
  }
  // The axis with the smallest component of n is the one farthest from parallel to it, so the
  // cross product below cannot vanish for a nonzero n.
  int k = 0;
  for (int i = 1; i < 3; ++i)
    if (std::fabs(n[i]) < std::fabs(n[k])) k = i;
  double w[3] = {0, 0, 0};
  w[k] = 1;
  // u = n x w and v = n x u, so u x v points along n and the frame keeps the orientation of the
  // plane equation.
  double u[3] = {n[1] * w[2] - n[2] * w[1], n[2] * w[0] - n[0] * w[2], n[0] * w[1] - n[1] * w[0]};
  double v[3] = {n[1] * u[2] - n[2] * u[1], n[2] * u[0] - n[0] * u[2], n[0] * u[1] - n[1] * u[0]};
  double lu = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
  double lv = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  // The origin becomes the point of a x + b y + c z + d = 0 nearest to zero. For n = (0, 0, 2) and
  // d = -6, t is 1.5 and the origin (0, 0, 3).
  double t = -*d / (n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  for (int j = 0; j < 3; ++j) {
    set_fr(pl, 1, j + 1, t * n[j]);
    set_fr(pl, 2, j + 1, u[j] / lu);
    set_fr(pl, 3, j + 1, v[j] / lv);
  }
  return 0;
}

// The offset has the opposite sign to the one from provec, because here the plane is a x + b y + c
// z + d = 0. A degenerate frame gives four zeros.
int32_t eqcarp(const double* pl, double* a, double* b, double* c, double* d) {
  double n[3], off;
  if (!unit_normal(pl, n, &off)) {
    *a = *b = *c = *d = 0;
    return 0;
  }
  *a = n[0];
  *b = n[1];
  *c = n[2];
  *d = -off;
  return 0;
}

// The plane is n . x = d. A degenerate frame is reported only by a zero normal with d = 0, which
// callers have to test for themselves.
int32_t provec(const double* pl, double* n, double* d) {
  double nn[3], off;
  unit_normal(pl, nn, &off);
  n[0] = nn[0];
  n[1] = nn[1];
  n[2] = nn[2];
  *d = off;
  return 0;
}

// Shared body of normpl and norpl1.
static int32_t normalise_frame(const double* pl, double* pln, double* x, int32_t* ierr) {
  // Working from a copy lets pln be the same array as pl.
  for (int i = 0; i < 9; ++i) scopy[i] = pl[i];
  for (int j = 0; j < 3; ++j) {
    su[j] = fr(scopy, 2, j + 1);
    sv[j] = fr(scopy, 3, j + 1);
  }
  *ierr = 1;
  double lu = std::sqrt(prosca(su, su)), lv = std::sqrt(prosca(sv, sv));
  // The failure exits leave pln and x unwritten and *ierr at 1.
  if (lu <= tol(12) || lv <= tol(12)) return 0;
  parvis(su, sv, snn, &kThree);
  double ln = std::sqrt(prosca(snn, snn));
  // ln is the product of both lengths and the sine of their angle, so short vectors can fail here
  // as well as nearly parallel ones.
  if (ln <= tol(5)) return 0;
  *ierr = 0;
  for (int j = 0; j < 3; ++j) {
    su[j] /= lu;
    snn[j] /= ln;
  }
  double vv[3];
  // u keeps its direction and v is rebuilt as normal x u, which is perpendicular to u and on the
  // same side as the old v.
  parvis(snn, su, vv, &kThree);
  double ou[3], ov[3];
  for (int j = 0; j < 3; ++j) {
    ou[j] = fr(scopy, 2, j + 1);
    ov[j] = fr(scopy, 3, j + 1);
  }
  for (int j = 0; j < 3; ++j) {
    set_fr(pln, 1, j + 1, fr(scopy, 1, j + 1));
    set_fr(pln, 2, j + 1, su[j]);
    set_fr(pln, 3, j + 1, vv[j]);
  }
  // x expresses the old axes in the new ones: old parameters (a, b) become (a x0 + b x2, b x3).
  // For u = (2, 0, 0) and v = (1, 3, 0), x is 2, 0, 1, 3.
  if (x) {
    x[0] = prosca(ou, su);
    x[1] = 0;
    x[2] = prosca(ov, su);
    x[3] = prosca(ov, vv);
  }
  return 0;
}

int32_t normpl(const double* pl, double* pln, int32_t* ierr) { return normalise_frame(pl, pln, nullptr, ierr); }
int32_t norpl1(const double* pl, double* pln, double* x, int32_t* ierr) { return normalise_frame(pl, pln, x, ierr); }

// True when both axes have unit length within slot 2 and their dot product is within slot 5; the
// origin plays no part.
int32_t lplnor(const double* pl) {
  double u[3], v[3];
  for (int j = 0; j < 3; ++j) {
    u[j] = fr(pl, 2, j + 1);
    v[j] = fr(pl, 3, j + 1);
  }
  if (std::fabs(1 - std::sqrt(prosca(u, u))) > tol(2)) return kov::kFalse;
  if (std::fabs(1 - std::sqrt(prosca(v, v))) > tol(2)) return kov::kFalse;
  if (std::fabs(prosca(u, v)) > tol(5)) return kov::kFalse;
  return kov::kTrue;
}

int32_t chappe(const double* p, double* d, double* m) {
  // Scratch in utili2: the normal and e1 (first 24 bytes: e1).
  double* e1 = utili2;
  *d = -p[3];
  // The component of largest magnitude is the divisor below, so the quotient stays within 2 in
  // magnitude. On a tie the later index wins.
  int k = 0;
  for (int i = 0; i < 3; ++i)
    if (std::fabs(p[i]) >= std::fabs(p[k])) k = i;
  double n[3] = {p[0], p[1], p[2]};
  double e2[3];
  if (p[k] == 0) {
    // Zero normal: the axes x and y, so that the rotation stays finite.
    e1[0] = 1;
    e1[1] = e1[2] = 0;
    e2[0] = e2[2] = 0;
    e2[1] = 1;
  } else {
    int a = (k == 0) ? 1 : 0, b = (k == 2) ? 1 : 2;
    e1[a] = 1;
    e1[b] = 1;
    // Chosen so that e1 . n = 0 while the other two components are 1, hence the + 2 in the length.
    // For n = (0, 0, 1), e1 is (1, 1, 0) / sqrt 2 and e2 is (-1, 1, 0) / sqrt 2.
    e1[k] = -(p[a] + p[b]) / p[k];
    double l = std::sqrt(e1[k] * e1[k] + 2);
    for (int i = 0; i < 3; ++i) e1[i] /= l;
    // e2 and the third triple of m keep the length of n, so m is a rotation only for a unit
    // normal.
    parvis(n, e1, e2, &kThree);
  }
  for (int i = 0; i < 3; ++i) {
    m[i] = e1[i];
    m[3 + i] = e2[i];
    m[6 + i] = n[i];
  }
  return 0;
}

int32_t chante(const double* n, double* m) {
  // chappe writes e1 into the first three doubles of utili2, so the plane starts at the fourth.
  double* p = utili2 + 3;  // bytes 25 to 56
  p[0] = n[0];
  p[1] = n[1];
  p[2] = n[2];
  p[3] = 0;
  double* d = utili2 + 7;  // bytes 57 to 64
  double pp[4] = {p[0], p[1], p[2], p[3]};
  chappe(pp, d, m);
  return 0;
}

int32_t plnmat(const double* pl, double* t) {
  double u[3], v[3], w[3];
  for (int j = 0; j < 3; ++j) {
    u[j] = fr(pl, 2, j + 1);
    v[j] = fr(pl, 3, j + 1);
  }
  // w is not normalised: an orthonormal frame gives a rotation in the first nine values, followed
  // by its origin.
  parvis(u, v, w, &kThree);
  for (int i = 0; i < 3; ++i) {
    t[i] = u[i];
    t[3 + i] = v[i];
    t[6 + i] = w[i];
    t[9 + i] = fr(pl, 1, i + 1);
  }
  return 0;
}

// The line holds its direction first and a point second. The direction must have unit length,
// since the projection is not divided by its square.
int32_t xptln(const double* p, const double* l, double* q) {
  double w[3] = {p[0] - l[3], p[1] - l[4], p[2] - l[5]};
  double s = prosca(w, l);
  for (int i = 0; i < 3; ++i) q[i] = l[3 + i] + s * l[i];
  return 0;
}

int32_t xptpln(const double* p, const double* pl, double* q) {
  double n[3], d;
  provec(pl, n, &d);
  // A degenerate frame has no normal: the point is its own foot.
  double nn = prosca(n, n);
  double t = nn == 0 ? 0 : (d - prosca(p, n)) / nn;
  // The foot is completed in sq before q is written, so q may overlap p.
  for (int i = 0; i < 3; ++i) sq[i] = p[i] + t * n[i];
  for (int i = 0; i < 3; ++i) q[i] = sq[i];
  return 0;
}

int32_t xptpl1(const double* p, const double* pl, double* q, double* uv) {
  // The frame is read again after q is stored, so q must not overlap pl. The dot products below
  // are frame parameters only for orthonormal axes.
  xptpln(p, pl, q);
  double w[3], u[3], v[3];
  for (int j = 0; j < 3; ++j) {
    w[j] = q[j] - fr(pl, 1, j + 1);
    u[j] = fr(pl, 2, j + 1);
    v[j] = fr(pl, 3, j + 1);
  }
  uv[0] = prosca(w, u);
  uv[1] = prosca(w, v);
  return 0;
}

// Shared body of patris and patres.
static void triangle_foot(const double* p0, const double* e1, const double* e2, const double* q, double* u,
                          double* v, double* area2) {
  double w[3] = {q[0] - p0[0], q[1] - p0[1], q[2] - p0[2]};
  *u = 0;
  *v = 0;
  // The foot p0 + u e1 + v e2 comes from the 2 x 2 normal equations. For e1 = (2, 0, 0), e2 = (1,
  // 1, 0), w = (2, 1, 0): h = 4, g = 3, c = 2, m = 4, o = 2, so u = 0.5 and v = 1.
  double h = prosca(w, e1), g = prosca(w, e2), c = prosca(e1, e2), m = prosca(e1, e1), o = prosca(e2, e2);
  double x[3];
  parvis(e1, e2, x, &kThree);
  double s = prosca(x, x), p = o * m;
  // The test on s is relative to the squared edge lengths, so it measures the angle and not the
  // size of the triangle.
  bool degenerate = o <= 1e-12 || m <= 1e-12 || std::fabs(s) <= 1e-12 * p;
  if (degenerate) s = 0;
  if (area2) *area2 = std::sqrt(s);
  if (!degenerate) {
    *u = (h * o - g * c) / (p - c * c);
    *v = (g * m - h * c) / (p - c * c);
  } else {
    // On collapsed triangles the point is projected on each edge separately; an edge of zero
    // length leaves its parameter at 0.
    if (m != 0) *u = h / m;
    if (o != 0) *v = g / o;
  }
}

int32_t patris(const double* p0, const double* p1, const double* p2, const double* q, double* u, double* v,
               double* area2) {
  double e1[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
  double e2[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
  triangle_foot(p0, e1, e2, q, u, v, area2);
  return 0;
}

int32_t patres(const double* p0, const double* e1, const double* e2, const double* q, double* u, double* v) {
  triangle_foot(p0, e1, e2, q, u, v, nullptr);
  return 0;
}

int32_t ytsptpl(const void* /*w*/, const double* tolv, const int32_t* n, const double* p, const double* q,
                const double* ax, double* dmax, int32_t* flag, int32_t* status) {
  *status = 0;
  *flag = 0;
  *dmax = 0;
  double nn[3];
  parbis(ax, ax + 3, nn, &kThree);
  double a = prosca(nn, q);
  for (int32_t i = 0; i < *n; ++i) {
    double d = std::fabs(prosca(nn, p + 3 * (int64_t)i) - a);
    if (d > *dmax) {
      *dmax = d;
      // The scan stops at the first point beyond the tolerance, so *dmax is then that deviation
      // and not the maximum. Deviations 0.05, 0.2, 0.7 with tolerance 0.1 give 0.2.
      if (d > *tolv) {
        *flag = 1;
        break;
      }
    }
  }
  return 0;
}
