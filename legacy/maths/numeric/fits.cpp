// Fits of simple shapes to point sets: principal directions of a point
// cloud, the smallest flat holding the points, points against a flat,
// least-squares and exact spheres, and the circle through three points.
#include "numeric_internal.h"

using namespace kov::num;

namespace {
// The work arrays below are static and are overwritten on every call, so two calls of the routines
// that use them must not overlap in time.
double s_scatter[9];          // ynlah2: scatter matrix (n <= 3)
double s_vec[9], s_val[3];    // ynlalh: principal directions and values
double s_system[3 * 4];       // sphere fits: matrix then right side (n <= 3)
double s_work[440];           // ynlss2: centred points, their squared norms, centroid
double s_z[kMaxOrder];        // sphere fits: solution
double s_plane[6], s_q[6], s_centre[2];  // ynlckc

// The product is formed in 64 bits, so the comparison with the largest int32_t cannot itself wrap:
// 46340 squared fits, 46341 squared does not.
bool product_fits(int64_t a, int64_t b) { return a * b <= 0x7fffffff; }
}  // namespace

// Points are stored one after another, N coordinates each. The matrix is the sum of products of
// centred coordinates, not divided by M, so the values grow with the number of points: 0 and 2 on
// a line give centroid 1 and value 2.
int32_t ynlah2(const int32_t* n, const int32_t* m, const double* p, double* centroid, double* vectors,
               double* values, int32_t* status) {
  *status = 0;
  const int32_t N = *n, M = *m;
  if (N < 1 || M < 1) return fail_quietly(status, kBadArgument);
  if (!product_fits(N, N)) return fail_quietly(status, kNoMemory);
  Scratch<double, 9> c(s_scatter);
  if (!c.take(N * N)) return fail_quietly(status, kNoMemory);
  for (int32_t i = 0; i < N; ++i) {
    double s = 0;
    for (int32_t k = 0; k < M; ++k) s += p[static_cast<int64_t>(k) * N + i];
    centroid[i] = s / M;
  }
  for (int32_t i = 0; i < N; ++i)
    for (int32_t j = 0; j < N; ++j) {
      double s = 0;
      for (int32_t k = 0; k < M; ++k)
        s += (p[static_cast<int64_t>(k) * N + i] - centroid[i]) * (p[static_cast<int64_t>(k) * N + j] - centroid[j]);
      c[static_cast<int64_t>(j) * N + i] = s;
    }
  // One coordinate needs no decomposition: the direction is 1 and the value is the scatter itself.
  if (N == 1) {
    vectors[0] = 1.0;
    values[0] = std::fabs(c[0]);
    return 0;
  }
  if (ynmdsy(n, c.data(), vectors, values, status) != 0) return 1;
  // A scatter matrix has no negative eigenvalues, so a minus sign could only be rounding; the
  // values are not sorted again afterwards.
  for (int32_t i = 0; i < N; ++i) values[i] = std::fabs(values[i]);
  return 0;
}

// Turns the values of ynlah2 into 0, 1 or 2 directions by asking which values differ by more than
// 1e-12. `shape` is the dimension wanted, and `kind` is only validated here. With three
// coordinates the third vector is used as the main direction; when nothing stands out, count stays
// 0.
int32_t ynlalh(const int32_t* n, const int32_t* m, const double* p, const int32_t* kind, const int32_t* shape,
               int32_t* count, double* centroid, double* result, int32_t* status) {
  *status = 0;
  const int32_t N = *n, K = *shape;
  if (N < 1 || *m < 1) return fail_quietly(status, kBadArgument);
  if ((*kind != kPointsInOrder && *kind != kPointsAlternate) || (N != 2 && N != 3)) return fail_quietly(status, kTooLarge);
  if (K < 1 || K > (N == 3 ? 3 : 2)) return fail_quietly(status, kTooLarge);
  if (ynlah2(n, m, p, centroid, s_vec, s_val, status) != 0) return 1;
  *count = 0;
  if (N == 3) {
    const double l1 = s_val[0], l2 = s_val[1], l3 = s_val[2];
    if (K == 1) {
      // The threshold is absolute and applies to squared lengths. Two points 1e-6 apart have a
      // main value of 5e-13, so they yield no direction. For a line in space that is a count of 0
      // with status 0, not an error.
      if (std::fabs(l3 - l1) > 1e-12 || std::fabs(l3 - l2) > 1e-12) {
        *count = 1;
        for (int i = 0; i < 3; ++i) result[i] = s_vec[6 + i];
      }
      return 0;
    }
    // Values (0, 0, 5) leave one direction, (0, 2, 5) leave two, and (4, 4, 4) leave none.
    const bool spread3 = std::fabs(l3 - l1) > 1e-12, spread2 = std::fabs(l2 - l1) > 1e-12;
    if (spread3 && spread2) {
      const int32_t three = 3, two = 2;
      // The second and third vectors lie side by side from s_vec + 3, so ynvgvv receives them as
      // one block.
      if (ynvgvv(&three, &two, s_vec + 3, result, status) != 0) return 1;
      *count = 2;
    } else if (spread3 || spread2) {
      *count = 1;
      for (int i = 0; i < 3; ++i) result[i] = s_vec[6 + i];
    }
    // A plane needs two directions; shape 3 accepts fewer and lets the caller read count.
    if (K == 2 && *count < 2) return fail_quietly(status, kUndetermined);
    return 0;
  }
  if (std::fabs(s_val[1] - s_val[0]) > 1e-12) {
    *count = 1;
    result[0] = s_vec[2];
    result[1] = s_vec[3];
  } else if (K == 1) {
    // In the plane, equal values fail only when a line was asked for; shape 2 returns normally
    // with count 0.
    return fail_quietly(status, kUndetermined);
  }
  return 0;
}

// Tests whether the points lie within tol of the flat through origin spanned by D directions. The
// directions must be orthonormal, since projections are not divided by any length. A negative
// answer is flag 0 with status 0; flag is preset to 1, so read it only after a return of 0.
int32_t yngcoa(const int32_t* n, const int32_t* m, const double* p, const int32_t* kind, const int32_t* d,
               const double* origin, const double* directions, const double* tol, int32_t* flag, int32_t* status) {
  *flag = 1;
  *status = 0;
  const int32_t N = *n, M = *m, D = *d;
  if (M <= 0 || N < D || N <= 0 || D < 0) return fail_quietly(status, kBadArgument);
  if (D > kMaxOrder) return fail_quietly(status, kTooLarge);
  const double tol2 = *tol * *tol;
  // The flat is then the whole space and holds any point.
  if (D == N) return 0;
  // Alternation changes only how soon an outlier is met, not the answer. Five points are visited
  // as 0, 4, 1, 3, 2.
  const bool alternate = D > 0 && *kind > 273;
  for (int32_t k = 0; k < M; ++k) {
    // 1, m, 2, m-1, ... when alternating, else in order.
    const int32_t idx = alternate ? (k % 2 == 0 ? k / 2 : M - 1 - k / 2) : k;
    const double* x = p + static_cast<int64_t>(idx) * N;
    double r2 = 0;
    if (D == 0) {
      for (int32_t i = 0; i < N; ++i) r2 += (x[i] - origin[i]) * (x[i] - origin[i]);
    } else {
      double coords[kMaxOrder];
      for (int32_t j = 0; j < D; ++j) {
        double s = 0;
        for (int32_t i = 0; i < N; ++i) s += (x[i] - origin[i]) * directions[static_cast<int64_t>(j) * N + i];
        coords[j] = s;
      }
      // What remains after removing the projections is the offset from the flat: for direction (1,
      // 0, 0) and point (3, 4, 0) seen from the origin, coordinate 3 leaves (0, 4, 0) and r2 = 16.
      for (int32_t i = 0; i < N; ++i) {
        double r = x[i] - origin[i];
        for (int32_t j = 0; j < D; ++j) r -= coords[j] * directions[static_cast<int64_t>(j) * N + i];
        r2 += r * r;
      }
    }
    if (r2 > tol2) {
      *flag = 0;
      return 0;
    }
  }
  return 0;
}

// Takes candidate directions from ynlalh and confirms them with yngcoa, trying lower dimensions
// first when there are two. On success count is the dimension of the flat, 0 for a point; -1 means
// the last flat tried missed a point.
int32_t ynlant(const int32_t* n, const int32_t* m, const double* p, const int32_t* kind, const double* tol,
               int32_t* count, double* centroid, double* result, int32_t* status) {
  *status = 0;
  if (*n <= 0 || *m <= 0) return fail_quietly(status, kBadArgument);
  if (*n > 3) return fail_quietly(status, kTooLarge);
  if (ynlalh(n, m, p, kind, n, count, centroid, result, status) != 0 && *status != kUndetermined) return 1;
  *status = 0;
  int32_t flag = 0;
  const int32_t one = 1;
  if (*count == 2) {
    if (yngcoa(n, m, p, kind, &one, centroid, result, tol, &flag, status) != 0) return 1;
    if (flag == 1) {
      *count = 1;
      return 0;
    }
    if (yngcoa(n, m, p, kind, &one, centroid, result + *n, tol, &flag, status) != 0) return 1;
    if (flag == 1) {
      // The caller reads the line's direction from the front of result, so the second one is moved
      // there.
      for (int32_t i = 0; i < *n; ++i) result[i] = result[*n + i];
      *count = 1;
      return 0;
    }
  }
  // Here count serves as the dimension: 0 tests distances to the centroid, 1 a line, 2 a plane.
  if (yngcoa(n, m, p, kind, count, centroid, result, tol, &flag, status) != 0) return 1;
  if (flag != 1) *count = -1;
  return 0;
}

// Solves a linear problem instead of minimising distances directly. With centred points x the
// centre z satisfies (sum x x^T) z = sum |x|^2 x / 2; centring makes the constant term drop out.
// Points (0,0), (2,0), (0,2) have centroid 2/3 in both coordinates and z = 1/3, giving centre (1,
// 1) and radius sqrt 2.
int32_t ynlss2(const int32_t* n, const int32_t* m, const double* p, double* centre, double* radius,
               int32_t* status) {
  *status = 0;
  const int32_t N = *n, M = *m;
  // A sphere in N dimensions needs at least N + 1 points.
  if (N < 2 || M <= N) return fail_quietly(status, kBadArgument);
  if (N > kMaxOrder) return fail_quietly(status, kTooLarge);
  // The work block holds the centroid, then the centred points, then their squared norms; its size
  // is computed in 64 bits before the cast.
  const int64_t need = N + static_cast<int64_t>(N) * M + M;
  if (need > 0x7fffffff) return fail_quietly(status, kNoMemory);
  Scratch<double, 12> sys(s_system);
  Scratch<double, 440> work(s_work);
  if (!sys.take(N * (N + 1)) || !work.take(static_cast<int32_t>(need))) return fail_quietly(status, kNoMemory);
  double* c = work.data();
  double* x = c + N;
  double* q = x + static_cast<int64_t>(N) * M;
  for (int32_t i = 0; i < N; ++i) {
    double s = 0;
    for (int32_t k = 0; k < M; ++k) s += p[static_cast<int64_t>(k) * N + i];
    c[i] = s / M;
  }
  for (int32_t k = 0; k < M; ++k) {
    double s = 0;
    for (int32_t i = 0; i < N; ++i) {
      const double v = p[static_cast<int64_t>(k) * N + i] - c[i];
      x[static_cast<int64_t>(k) * N + i] = v;
      s += v * v;
    }
    q[k] = s;
  }
  double* a = sys.data();
  double* rhs = a + static_cast<int64_t>(N) * N;
  for (int32_t i = 0; i < N; ++i) {
    for (int32_t j = 0; j < N; ++j) {
      double s = 0;
      for (int32_t k = 0; k < M; ++k) s += x[static_cast<int64_t>(k) * N + i] * x[static_cast<int64_t>(k) * N + j];
      a[static_cast<int64_t>(j) * N + i] = s;
    }
    double s = 0;
    for (int32_t k = 0; k < M; ++k) s += q[k] * x[static_cast<int64_t>(k) * N + i];
    rhs[i] = s / 2;
  }
  int32_t st = 0;
  // The solver's own code stays in st, and callers see kTooLarge for any failure of the system,
  // such as collinear points in the plane.
  if (ynsega(n, a, rhs, s_z, &st) != 0) return fail_quietly(status, kTooLarge);
  // The solution is relative to the centroid.
  for (int32_t i = 0; i < N; ++i) centre[i] = c[i] + s_z[i];
  double s = 0;
  // The radius is the root mean square distance of the original points from the centre.
  for (int32_t k = 0; k < M; ++k)
    for (int32_t i = 0; i < N; ++i) {
      const double v = p[static_cast<int64_t>(k) * N + i] - centre[i];
      s += v * v;
    }
  *radius = std::sqrt(s / M);
  return 0;
}

// Expects N + 1 points. Subtracting the sphere equation of the first point from the others removes
// the quadratic term and leaves N rows (pi - p1) . x = (|pi|^2 - |p1|^2) / 2. The matrix is stored
// by columns.
int32_t ynlsss(const int32_t* n, const double* p, double* centre, double* radius, int32_t* status) {
  *status = 0;
  const int32_t N = *n;
  if (N < 2) return fail_quietly(status, kBadArgument);
  if (N > kMaxOrder) return fail_quietly(status, kTooLarge);
  Scratch<double, 12> sys(s_system);
  if (!sys.take(N * (N + 1))) return fail_quietly(status, kNoMemory);
  double* a = sys.data();
  double* rhs = a + static_cast<int64_t>(N) * N;
  const double* p1 = p;
  const double q1 = norm2(N, p1);
  for (int32_t i = 0; i < N; ++i) {
    const double* pi = p + static_cast<int64_t>(i + 1) * N;
    for (int32_t j = 0; j < N; ++j) a[static_cast<int64_t>(j) * N + i] = pi[j] - p1[j];
    rhs[i] = (norm2(N, pi) - q1) / 2;
  }
  int32_t st = 0;
  if (ynsega(n, a, rhs, s_z, &st) != 0) return fail_quietly(status, kTooLarge);
  double s = 0;
  // Unlike in ynlss2 the solution is already in absolute coordinates, and the distance to the
  // first point is the radius.
  for (int32_t i = 0; i < N; ++i) {
    centre[i] = s_z[i];
    s += (s_z[i] - p1[i]) * (s_z[i] - p1[i]);
  }
  *radius = std::sqrt(s);
  return 0;
}

// Fits with ynlss2 and then compares each point's distance from the centre with the radius. It
// inherits the need for more than N points, and centre and radius are returned even when flag
// becomes 0.
int32_t yngpns(const int32_t* n, const int32_t* m, const double* p, const double* tol, int32_t* flag, double* centre,
               double* radius, int32_t* status) {
  *flag = 1;
  *status = 0;
  const int32_t N = *n, M = *m;
  if (N < 1 || M < 1) return fail_quietly(status, kBadArgument);
  if (ynlss2(n, m, p, centre, radius, status) != 0) return 1;
  for (int32_t k = 0; k < M; ++k) {
    double s = 0;
    for (int32_t i = 0; i < N; ++i) {
      const double v = p[static_cast<int64_t>(k) * N + i] - centre[i];
      s += v * v;
    }
    if (std::fabs(std::sqrt(s) - *radius) > *tol) {
      *flag = 0;
      break;
    }
  }
  return 0;
}

// Solves for the centre in a plane frame with p1 at its origin, then maps it back to space. The
// first output axis points from the centre to p1 and the second is a quarter turn on, in the sense
// p1, p2, p3. Angles run from 0 to a full turn for option 0, or to p3 for option 1.
int32_t ynlckc(const double* p, const int32_t* option, double* centre, double* axes, double* record, double* angles,
               int32_t* status) {
  *status = 0;
  if (*option != 0 && *option != 1) return fail_quietly(status, kTooLarge);
  const double *p1 = p, *p2 = p + 3, *p3 = p + 6;
  double a[3], b[3], nrm[3], e1[3], e2[3];
  for (int i = 0; i < 3; ++i) {
    a[i] = p2[i] - p1[i];
    b[i] = p3[i] - p1[i];
  }
  cross3(a, b, nrm);
  const double ln = std::sqrt(norm2(3, nrm));
  // The length is twice the triangle's area, so collinear or coincident points end here before the
  // division.
  if (ln < 1e-12) return fail_quietly(status, kUndetermined);
  for (double& x : nrm) x /= ln;
  const double la = std::sqrt(norm2(3, a));
  cross3(nrm, a, e2);
  const double l2 = std::sqrt(norm2(3, e2));
  if (la < 1e-12 || l2 < 1e-12) return fail_quietly(status, kUndetermined);
  for (int i = 0; i < 3; ++i) {
    e1[i] = a[i] / la;
    e2[i] /= l2;
  }
  // Plane coordinates: Q1 = 0, Q2 = (|a|, 0), Q3 = (b . e1, b . e2).
  const double q3x = dot(3, b, e1), q3y = dot(3, b, e2);
  // By columns, the rows are Q2 and Q3; each equation Q . x = |Q|^2 / 2 says the centre is as far
  // from Q as from the origin.
  s_plane[0] = la;
  s_plane[1] = q3x;
  s_plane[2] = 0;
  s_plane[3] = q3y;
  s_q[0] = la * la / 2;
  s_q[1] = (q3x * q3x + q3y * q3y) / 2;
  const int32_t two = 2;
  if (ynsega(&two, s_plane, s_q, s_centre, status) != 0) return 1;
  const double x = s_centre[0], y = s_centre[1];
  double c[3], u[3], v[3];
  for (int i = 0; i < 3; ++i) c[i] = p1[i] + x * e1[i] + y * e2[i];
  for (int i = 0; i < 3; ++i) u[i] = p1[i] - c[i];
  const double lu = std::sqrt(norm2(3, u));
  for (double& w : u) w /= lu;
  cross3(nrm, u, v);
  const double lv = std::sqrt(norm2(3, v));
  for (double& w : v) w /= lv;
  for (int i = 0; i < 3; ++i) {
    centre[i] = c[i];
    axes[i] = u[i];
    axes[3 + i] = v[i];
  }
  record[0] = 0;
  // p1 is the origin of the plane coordinates, so the centre's distance from it is the radius.
  record[1] = std::hypot(x, y);
  record[2] = record[3] = record[4] = 0;
  angles[0] = 0;
  if (*option == 0) {
    angles[1] = 2 * kPi;
  } else {
    // Signed angle from p1 to p3 as seen from the centre. atan2 gives a negative value for arcs
    // over half a turn: -pi/2 becomes 3 pi/2, so the arc passes through p2.
    const double ax = -x, ay = -y, bx = q3x - x, by = q3y - y;
    double t = std::atan2(ax * by - ay * bx, ax * bx + ay * by);
    if (t < 0) t += 2 * kPi;
    angles[1] = t;
  }
  return 0;
}
