// Least-squares planes and lines of 3-D point sets: the plane through the
// centroid normal to the eigenvector of the smallest eigenvalue of the
// scatter matrix, the line along that of the largest.
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "numeric_internal.h"

namespace {
// Scatter matrix slots.
enum { XX, YY, ZZ, XY, XZ, YZ };

double s_norm[6];    // solmpr: scatter divided by its trace
double s_cubic[4];   // characteristic cubics
double s_roots[8];   // their roots
double s_scaled[6];  // plmoyn, drmoyn: scatter divided by the largest eigenvalue
// Results of solmpr for plmoyn and drmoyn, overwritten by each call; fit_body keeps its own set.
double s_ev[3], s_c[3], s_s[6];

double point_tolerance() { return kov::shw::tolerance(1); }
double tolerance4() { return kov::shw::tolerance(4); }

// The tag length is fixed at 8, so each tag must have exactly eight characters, blank and
// semicolon included.
void trace(int32_t code, const char* tag) { bftier(&code, tag, 8); }

// Minors of S - lambda I and the eigenvector they give (the cross product of
// two rows). Answers the largest absolute minor M and writes the unnormalised
// vector; `nan_form` answers false when no minor equals M.
double minors_vector(const double* s, double lambda, double* v, bool* found) {
  const double d0 = s[XX] - lambda, d1 = s[YY] - lambda, d2 = s[ZZ] - lambda;
  const double mx = d1 * d2 - s[YZ] * s[YZ], my = d0 * d2 - s[XZ] * s[XZ], mz = d0 * d1 - s[XY] * s[XY];
  double M = std::fabs(mx);
  if (std::fabs(my) > M) M = std::fabs(my);
  if (std::fabs(mz) > M) M = std::fabs(mz);
  *found = true;
  // One of the three equalities holds unless mx is not a number; M then stays so and the last
  // branch is taken.
  if (std::fabs(mx) == M) {
    v[0] = mx;
    v[1] = s[YZ] * s[XZ] - s[XY] * d2;
    v[2] = s[YZ] * s[XY] - s[XZ] * d1;
  } else if (std::fabs(my) == M) {
    v[0] = s[YZ] * s[XZ] - s[XY] * d2;
    v[1] = my;
    v[2] = s[XY] * s[XZ] - s[YZ] * d0;
  } else if (std::fabs(mz) == M) {
    v[0] = s[YZ] * s[XY] - s[XZ] * d1;
    v[1] = s[XZ] * s[XY] - s[YZ] * d0;
    v[2] = mz;
  } else {
    *found = false;
  }
  return M;
}

// Needs a nonzero vector. The one from minors_vector has a component of size M, which is why the
// callers check M first.
void normalise(double* v) {
  const double r = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  for (int i = 0; i < 3; ++i) v[i] /= r;
}
}  // namespace

// Gives the centroid c, the scatter s and the eigenvalues ev of N points spaced ld apart. Returns
// 1 with ev unset when there are no points or when all of them lie within eps / 2 of the centroid.
int32_t solmpr(const double* p, const int32_t* ld, const int32_t* n, const double* eps, double* c, double* s,
               double* ev) {
  const int32_t N = *n;
  // The index is widened to 64 bits so that k * L cannot overflow for large sets.
  const int64_t L = *ld;
  for (int i = 0; i < 3; ++i) c[i] = 0;
  for (int i = 0; i < 6; ++i) s[i] = 0;
  const double e2 = (*eps / 2) * (*eps / 2);
  bool spread = false;
  if (N >= 1) {
    for (int32_t k = 0; k < N; ++k)
      for (int i = 0; i < 3; ++i) c[i] += p[k * L + i];
    for (int i = 0; i < 3; ++i) c[i] /= N;
    for (int32_t k = 0; k < N; ++k) {
      const double dx = p[k * L] - c[0], dy = p[k * L + 1] - c[1], dz = p[k * L + 2] - c[2];
      s[XX] += dx * dx;
      s[YY] += dy * dy;
      s[ZZ] += dz * dz;
      s[XY] += dx * dy;
      s[XZ] += dx * dz;
      s[YZ] += dy * dz;
      if (dx * dx + dy * dy + dz * dz > e2) spread = true;
    }
  }
  if (!spread) {
    trace(1, " SOLMPR;");
    return 1;
  }
  const double tr = s[XX] + s[YY] + s[ZZ];
  // Some point lies off the centroid, so the trace is positive. Dividing by it makes the
  // eigenvalues sum to 1, which is why the second coefficient is simply -1, and keeps the cubic
  // independent of the size of the set.
  for (int i = 0; i < 6; ++i) s_norm[i] = s[i] / tr;
  const double* m = s_norm;
  s_cubic[0] = 1;
  s_cubic[1] = -1;
  s_cubic[2] = m[ZZ] * m[XX] + m[YY] * m[XX] + m[ZZ] * m[YY] - m[YZ] * m[YZ] - m[XY] * m[XY] - m[XZ] * m[XZ];
  s_cubic[3] = m[YZ] * m[YZ] * m[XX] + m[XZ] * m[XZ] * m[YY] + m[XY] * m[XY] * m[ZZ] - m[XX] * m[YY] * m[ZZ] -
               2 * m[XY] * m[XZ] * m[YZ];
  int32_t kind = 0;
  tresor(s_cubic, s_roots, &kind);
  // The scatter is symmetric, so its eigenvalues are real and the imaginary slots are skipped; the
  // factor tr undoes the normalisation.
  for (int k = 0; k < 3; ++k) ev[k] = s_roots[2 * k] * tr;
  const int32_t one = 1, three = 3;
  // plmoyn and drmoyn depend on ascending order: ev[0] belongs to the plane normal and ev[2] to
  // the line direction.
  sorr8(ev, &one, &three, &one);
  return 0;
}

// Unit eigenvector of s for lambda; v is left alone on failure.
int32_t clvcpr(const double* s, const double* lambda, double* v) {
  double w[3];
  bool found = false;
  const double M = minors_vector(s, *lambda, w, &found);
  // The limit is absolute, so s must be scaled to a largest eigenvalue near 1, as both callers do.
  // A tiny M means a repeated eigenvalue, whose direction is undetermined.
  if (M <= 1e-13) {
    trace(1, " CLVCPR;");
    return 1;
  }
  if (!found) {
    trace(2, " CLVCPR;");
    return 1;
  }
  normalise(w);
  for (int i = 0; i < 3; ++i) v[i] = w[i];
  return 0;
}

// dmax is the largest squared distance to the line through l[3..5] along l[0..2], which must be a
// unit vector for the cross product to measure distance. imax is 1-based, keeps the first of
// equals and is 1 when no point is off the line.
int32_t ecrdrt(const double* p, const int32_t* ld, const int32_t* n, const double* l, double* dmax, int32_t* imax) {
  const int64_t L = *ld;
  double best = 0;
  int32_t at = 1;
  for (int32_t k = 0; k < *n; ++k) {
    const double d[3] = {l[3] - p[k * L], l[4] - p[k * L + 1], l[5] - p[k * L + 2]};
    double x[3];
    kov::num::cross3(d, l, x);
    const double q = x[0] * x[0] + x[1] * x[1] + x[2] * x[2];
    if (q > best) {
      best = q;
      at = k + 1;
    }
  }
  *dmax = best;
  *imax = at;
  return 0;
}

// Returns 1 when no plane is determined: the points are bunched together, lie along a line within
// eps / 2, or have no distinct smallest eigenvalue.
int32_t plmoyn(const double* p, const int32_t* ld, const int32_t* n, const double* eps, double* a, double* b, double* c,
               double* d, double* dev) {
  const int32_t N = *n;
  const int64_t L = *ld;
  const double e2 = *eps * *eps * 0.25;
  if (solmpr(p, ld, n, eps, s_c, s_s, s_ev) != 0) return 1;
  // The two smaller eigenvalues add up to the summed squared distances from the best line. A sum
  // within e2 therefore puts every point within eps / 2 of that line.
  const double low = s_ev[0] + s_ev[1];
  if (low <= e2) return 1;
  const double l3 = s_ev[2];
  for (int i = 0; i < 6; ++i) s_scaled[i] = s_s[i] / l3;
  const double l1 = s_ev[0] / l3;
  double v[3];
  // Above N * e2 some point must be farther than eps / 2 from the line. Between e2 and N * e2 the
  // sum decides nothing, so the points are measured one by one.
  if (low <= N * e2) {
    double line[6];
    // After the division by l3 the largest eigenvalue is 1.
    const double one = 1.0;
    if (clvcpr(s_scaled, &one, line) != 0) return 1;
    for (int i = 0; i < 3; ++i) line[3 + i] = s_c[i];
    int32_t at = 0;
    // dev serves as scratch here and receives a squared distance, hence the comparison with e2.
    ecrdrt(p, ld, n, line, dev, &at);
    if (*dev <= e2) return 1;
  }
  if (clvcpr(s_scaled, &l1, v) != 0) return 1;
  const double d0 = -(v[0] * s_c[0] + v[1] * s_c[1] + v[2] * s_c[2]);
  // Signed distances from a plane through the centroid average 0, so starting both bounds at 0 is
  // harmless. Extremes of -1 and 3 shift the plane by 1 to the middle and leave a deviation of 2.
  double lo = 0, hi = 0;
  for (int32_t k = 0; k < N; ++k) {
    const double x = v[0] * p[k * L] + v[1] * p[k * L + 1] + v[2] * p[k * L + 2] + d0;
    lo = std::min(lo, x);
    hi = std::max(hi, x);
  }
  *a = v[0];
  *b = v[1];
  *c = v[2];
  *d = d0 - (lo + hi) / 2;
  *dev = (hi - lo) / 2;
  return 0;
}

// Writes the unit direction to l[0..2] and the centroid to l[3..5]. It fails when the largest
// eigenvalue is not distinct, as for points spread evenly over a disc.
int32_t drmoyn(const double* p, const int32_t* ld, const int32_t* n, const double* eps, double* l) {
  if (solmpr(p, ld, n, eps, s_c, s_s, s_ev) != 0) {
    trace(1, " DRMOYN;");
    return 1;
  }
  for (int i = 0; i < 6; ++i) s_scaled[i] = s_s[i] / s_ev[2];
  double v[3];
  const double one = 1.0;
  if (clvcpr(s_scaled, &one, v) != 0) {
    trace(2, " DRMOYN;");
    return 1;
  }
  for (int i = 0; i < 3; ++i) {
    l[i] = v[i];
    l[3 + i] = s_c[i];
  }
  return 0;
}

// ------------------------------------------------------- mean-plane body
namespace {
// Selects the output and the checks. Frame and Equation keep the plane through the centroid, while
// TestedFrame and EquationDev move it midway between the extreme points; the Tested kinds also
// reject points too far off.
enum class Fit { Frame, TestedFrame, Equation, EquationDev, Line, TestedLine };

// Each caller sets just the pointers its Fit kind writes; the others stay null and are not
// touched.
struct FitOut {
  double* pl = nullptr;
  double *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr, *dev = nullptr;
  double* line = nullptr;
};

double s_cent[3], s_sc[6], s_z[8];

// Answers through status while the return value is 0 throughout: 1 for bunched points or an
// undetermined line direction, 2 for points along a line, 3 for too few, 4 for one out of
// tolerance, 5 for no plane normal. A failure of ynzenr passes its own status on.
int32_t fit_body(Fit kind, const double* p, int32_t N, double T, const FitOut& out, int32_t* status) {
  *status = 0;
  const bool line = (kind == Fit::Line || kind == Fit::TestedLine);
  if (N < (line ? 2 : 3)) {
    *status = 3;
    return 0;
  }
  // Squared half tolerance, compared with squared distances.
  const double T2 = T * T / 4;
  double* c = s_cent;
  double* s = s_sc;
  c[0] = c[1] = c[2] = 0;
  for (int32_t k = 0; k < N; ++k)
    for (int i = 0; i < 3; ++i) c[i] += p[3 * (int64_t)k + i];
  for (int i = 0; i < 3; ++i) c[i] /= N;
  for (int i = 0; i < 6; ++i) s[i] = 0;
  bool all_close = true;
  for (int32_t k = 0; k < N; ++k) {
    const double* q = p + 3 * (int64_t)k;
    const double dx = q[0] - c[0], dy = q[1] - c[1], dz = q[2] - c[2];
    s[XX] += dx * dx;
    s[YY] += dy * dy;
    s[ZZ] += dz * dz;
    s[XY] += dx * dy;
    s[XZ] += dx * dz;
    s[YZ] += dy * dz;
    if (dx * dx + dy * dy + dz * dz > T2) all_close = false;
  }
  // The characteristic polynomial is x^3 + c2 x^2 + c3 x + c4, with c4 the negated determinant.
  const double c2 = -(s[XX] + s[YY] + s[ZZ]);
  const double c3 = s[ZZ] * s[YY] + s[ZZ] * s[XX] + s[YY] * s[XX] - s[YZ] * s[YZ] - s[XY] * s[XY] - s[XZ] * s[XZ];
  const double c4 = s[ZZ] * s[XY] * s[XY] + s[YY] * s[XZ] * s[XZ] + s[XX] * s[YZ] * s[YZ] - s[ZZ] * s[YY] * s[XX] -
                    2 * s[XY] * s[XZ] * s[YZ];
  if (all_close) {
    *status = 1;
    return 0;
  }
  // The smallest root is about -c4 / c3, so a small c4 is taken as a root of 0, as for coplanar
  // points, and a quadratic remains. With both at 0, as for collinear points, the strict
  // comparison fails and the cubic is solved.
  if (std::fabs(c4) < std::fabs(c3) * tolerance4()) {
    const double q[3] = {1, c2, c3};
    int32_t k2 = 0;
    duos(q, s_z, &k2);
    // The quadratic supplies two roots; the third pair must be cleared because s_z still holds
    // values of an earlier call.
    s_z[4] = 0;
    s_z[5] = 0;
  } else {
    const double q[4] = {1, c2, c3, c4};
    const int32_t three = 3;
    int32_t count = 0;
    if (ynzenr(&three, q, &count, s_z, status) != 0) return 0;
  }
  *status = 0;
  const double r[3] = {s_z[0], s_z[2], s_z[4]};
  const double rmin = std::min({r[0], r[1], r[2]}), rmax = std::max({r[0], r[1], r[2]});
  double lambda = rmax;
  bool near_line = false;
  if (!line) {
    // As in plmoyn, this is the sum of squared distances from the best line. Up to T2 the points
    // are surely collinear; up to N * T2 the line is tried first, with the largest root.
    const double sum = r[0] + r[1] + r[2] - rmax;
    if (sum <= T2) {
      *status = 2;
      return 0;
    }
    lambda = rmin;
    if (sum <= N * T2) {
      near_line = true;
      lambda = rmax;
    }
  }
  double v[3];
  // Runs at most twice: when a point leaves the trial line, near_line is dropped and the second
  // pass computes the plane normal from rmin.
  for (;;) {
    bool found = false;
    const double M = minors_vector(s, lambda, v, &found);
    if (!found) {  // a value that is not a number: the first form
      const double d1 = s[YY] - lambda, d2 = s[ZZ] - lambda;
      v[0] = d1 * d2 - s[YZ] * s[YZ];
      v[1] = s[YZ] * s[XZ] - s[XY] * d2;
      v[2] = s[YZ] * s[XY] - s[XZ] * d1;
    }
    if (line && M < 1e-15) {
      *status = 1;
      return 0;
    }
    if (!line && M == 0.0) {
      *status = 5;
      return 0;
    }
    normalise(v);
    if (!near_line && kind != Fit::TestedLine) break;
    bool refit = false;
    for (int32_t k = 0; k < N; ++k) {
      const double* q = p + 3 * (int64_t)k;
      const double w[3] = {c[0] - q[0], c[1] - q[1], c[2] - q[2]};
      double x[3];
      kov::num::cross3(w, v, x);
      // v has unit length, so the cross product gives the squared distance to the line.
      if (x[0] * x[0] + x[1] * x[1] + x[2] * x[2] > T2) {
        if (near_line) {
          near_line = false;
          lambda = rmin;
          refit = true;
          break;
        }
        *status = 4;
        return 0;
      }
    }
    if (!refit) break;
  }
  // Still set only if every point passed the line test, so no plane is determined.
  if (near_line) {
    *status = 2;
    return 0;
  }
  if (line) {
    for (int i = 0; i < 3; ++i) {
      out.line[i] = v[i];
      out.line[3 + i] = c[i];
    }
    return 0;
  }
  double d = -(v[0] * c[0] + v[1] * c[1] + v[2] * c[2]);
  if (kind == Fit::Equation) {
    *out.a = v[0];
    *out.b = v[1];
    *out.c = v[2];
    *out.d = d;
    return 0;
  }
  if (kind == Fit::Frame) {
    eparmp(&v[0], &v[1], &v[2], &d, out.pl);
    return 0;
  }
  double lo = 0, hi = 0;
  for (int32_t k = 0; k < N; ++k) {
    const double* q = p + 3 * (int64_t)k;
    const double x = v[0] * q[0] + v[1] * q[1] + v[2] * q[2] + d;
    lo = std::min(lo, x);
    hi = std::max(hi, x);
  }
  d -= (lo + hi) / 2;
  const double dev = (hi - lo) / 2;
  if (kind == Fit::TestedFrame) {
    // The half thickness is compared with T itself, not with T / 2 as in the line test.
    if (dev > T) {
      *status = 4;
      return 0;
    }
    eparmp(&v[0], &v[1], &v[2], &d, out.pl);
    return 0;
  }
  *out.dev = dev;
  *out.a = v[0];
  *out.b = v[1];
  *out.c = v[2];
  *out.d = d;
  return 0;
}
}  // namespace

// Points are packed three reals apiece. The frame is given however far the points lie from the
// plane.
int32_t plnmoy(const double* p, const int32_t* n, double* pl, int32_t* status) {
  FitOut o;
  o.pl = pl;
  return fit_body(Fit::Frame, p, *n, point_tolerance(), o, status);
}

// Like plnmoy, but with the plane centred between the extreme points and status 4 when the
// deviation exceeds the tolerance.
int32_t plnmoi(const double* p, const int32_t* n, double* pl, int32_t* status) {
  FitOut o;
  o.pl = pl;
  return fit_body(Fit::TestedFrame, p, *n, point_tolerance(), o, status);
}

int32_t plnmo1(const double* p, const int32_t* n, double* a, double* b, double* c, double* d, int32_t* status) {
  FitOut o;
  o.a = a, o.b = b, o.c = c, o.d = d;
  return fit_body(Fit::Equation, p, *n, point_tolerance(), o, status);
}

// plnmo1 with the tolerance of the caller in place of the shared one.
int32_t plnmo3(const double* p, const int32_t* n, const double* tol, double* a, double* b, double* c, double* d,
               int32_t* status) {
  FitOut o;
  o.a = a, o.b = b, o.c = c, o.d = d;
  return fit_body(Fit::Equation, p, *n, *tol, o, status);
}

// Unlike plnmo1, d is centred between the extreme points, so dev is the largest distance on either
// side.
int32_t plnmo2(const double* p, const int32_t* n, double* a, double* b, double* c, double* d, double* dev,
               int32_t* status) {
  FitOut o;
  o.a = a, o.b = b, o.c = c, o.d = d, o.dev = dev;
  return fit_body(Fit::EquationDev, p, *n, point_tolerance(), o, status);
}

int32_t plnmo4(const double* p, const int32_t* n, const double* tol, double* a, double* b, double* c, double* d,
               double* dev, int32_t* status) {
  FitOut o;
  o.a = a, o.b = b, o.c = c, o.d = d, o.dev = dev;
  return fit_body(Fit::EquationDev, p, *n, *tol, o, status);
}

int32_t drtmoy(const double* p, const int32_t* n, double* l, int32_t* status) {
  FitOut o;
  o.line = l;
  return fit_body(Fit::Line, p, *n, point_tolerance(), o, status);
}

// Like drtmoy, but gives status 4 when a point is farther than half the tolerance from the line.
int32_t drtmoi(const double* p, const int32_t* n, double* l, int32_t* status) {
  FitOut o;
  o.line = l;
  return fit_body(Fit::TestedLine, p, *n, point_tolerance(), o, status);
}
