// Nearest points in n-space: a point onto a segment, onto the vertices or
// segments of a point list (with or without a distance limit), onto a
// triangle and onto an affine subspace; the closest points of two segments,
// of a segment and a line, of two lines; midpoints of pairs of 3-D lines.
#include "numeric_internal.h"

using namespace kov::num;

namespace {
// Compared with squared lengths, so the limit is a length of about 3.2e-8 in the caller's units.
constexpr double kDegenerate = 1e-15;  // squared length of a degenerate segment

double dist2(int32_t n, const double* a, const double* b) {
  double s = 0;
  for (int32_t i = 0; i < n; ++i) {
    const double d = a[i] - b[i];
    s += d * d;
  }
  return s;
}

// Squared distance from P to A + t (B - A).
double dist2_at(int32_t n, const double* p, const double* a, const double* b, double t) {
  double s = 0;
  for (int32_t i = 0; i < n; ++i) {
    const double d = a[i] + t * (b[i] - a[i]) - p[i];
    s += d * d;
  }
  return s;
}

// Squared distance between A1 + t1 (B1 - A1) and A2 + t2 (B2 - A2).
double dist2_pair(int32_t n, const double* a1, const double* b1, double t1, const double* a2, const double* b2,
                  double t2) {
  double s = 0;
  for (int32_t i = 0; i < n; ++i) {
    const double d = a1[i] + t1 * (b1[i] - a1[i]) - a2[i] - t2 * (b2[i] - a2[i]);
    s += d * d;
  }
  return s;
}

// Projection of P onto the segment A B: false for a degenerate segment (t 0.5,
// distance to the midpoint), except that g < 0 takes the first end first.
bool project(int32_t n, const double* p, const double* a, const double* b, double* d2, double* t) {
  // The foot of P has parameter g / dd, where g = (P - A).(B - A) and dd = |B - A|^2. Keeping g
  // unscaled lets both ends be tested before the division.
  double g = 0, dd = 0;
  for (int32_t i = 0; i < n; ++i) {
    const double d = b[i] - a[i];
    g += (p[i] - a[i]) * d;
    dd += d * d;
  }
  if (g < 0) {
    *t = 0;
    *d2 = dist2(n, p, a);
    return true;
  }
  if (dd > kDegenerate) {
    if (g > dd) {
      *t = 1;
      *d2 = dist2(n, p, b);
    } else {
      *t = g / dd;
      *d2 = dist2_at(n, p, a, b, *t);
    }
    return true;
  }
  *t = 0.5;
  *d2 = dist2_at(n, p, a, b, 0.5);
  return false;
}

// Without this a crossing exactly at an end could come out as -4e-16 and fail in01, which would
// send ynoall into its border search.
double snap(double t) {
  if (std::fabs(t) <= 1e-15) return 0.0;
  if (std::fabs(t - 1) <= 1e-15) return 1.0;
  return t;
}

bool in01(double t) { return t >= 0 && t <= 1; }

double s_u[3], s_v[3], s_l1[6], s_l2[6];  // ynoalo: unit directions and lines
}  // namespace

int32_t ynoapl(const int32_t* n, const double* p, const double* seg, double* d2, double* t, int32_t* status) {
  const int32_t N = *n;
  if (N < 1) return fail_quietly(status, kBadArgument);
  *status = 0;
  if (!project(N, p, seg, seg + N, d2, t)) return fail_quietly(status, kUndetermined);
  return 0;
}

// Scans the whole list for the smallest squared distance. index counts from 1 and gives the
// vertex, or the first vertex of the segment, with t the position along it. The strict comparison
// keeps the first of equal candidates. Two points are required even when kind asks for vertices.
int32_t ynoaon(const int32_t* n, const double* p, const int32_t* m, const double* pts, const int32_t* kind, double* d2,
               int32_t* index, double* t, int32_t* status) {
  *status = 0;
  const int32_t N = *n, M = *m;
  if (N < 1 || M < 2) return fail_quietly(status, kBadArgument);
  double best = 1e60, bt = 0;
  int32_t bi = 0;
  if (*kind < kPolyline) {
    for (int32_t k = 0; k < M; ++k) {
      const double d = dist2(N, p, pts + (int64_t)k * N);
      if (d < best) best = d, bi = k + 1;
    }
    bt = 0.0;
  } else {
    for (int32_t k = 0; k + 1 < M; ++k) {
      double d, tt;
      // The return value is not used: a degenerate segment competes with its midpoint and t = 0.5,
      // or with its first end when g < 0.
      project(N, p, pts + (int64_t)k * N, pts + (int64_t)(k + 1) * N, &d, &tt);
      if (d < best) best = d, bi = k + 1, bt = tt;
    }
  }
  *d2 = best;
  *index = bi;
  *t = bt;
  return 0;
}

// d2 starts as dlim, a squared distance, and shrinks with each nearer candidate. The comparison is
// strict, so d2 equal to dlim on return means that nothing nearer was found.
int32_t ynoaod(const int32_t* n, const double* p, const int32_t* m, const double* pts, const int32_t* kind,
               const double* dlim, const double* e, double* d2, int32_t* index, double* t, int32_t* status) {
  *status = 0;
  const int32_t N = *n, M = *m;
  if (N < 1 || M < 2) return fail_quietly(status, kBadArgument);
  *d2 = *dlim;
  // Half-width of a box around P, the limit as a plain distance widened by e. With dlim = 9 and e
  // = 0.1 it is 3.1, so a vertex 3.2 away in one coordinate is dropped before its distance is
  // computed.
  const double h = std::sqrt(*dlim) + *e;
  auto beyond = [&](const double* q) {
    for (int32_t i = 0; i < N; ++i)
      if (std::fabs(q[i] - p[i]) > h) return true;
    return false;
  };
  if (*kind < kPolyline) {
    *t = 0.0;
    for (int32_t k = 0; k < M; ++k) {
      const double* q = pts + (int64_t)k * N;
      if (beyond(q)) continue;
      const double d = dist2(N, p, q);
      if (d < *d2) *d2 = d, *index = k + 1;
    }
    return 0;
  }
  *index = 0;
  for (int32_t k = 0; k + 1 < M; ++k) {
    const double* a = pts + (int64_t)k * N;
    const double* b = a + N;
    // A segment is dropped when both ends lie beyond the box on the same side of one coordinate.
    // Ends on opposite sides can have the box between them, so that coordinate alone must not
    // exclude the segment.
    bool skip = false;
    for (int32_t i = 0; i < N && !skip; ++i)
      skip = (a[i] > p[i] + h && b[i] > p[i] + h) || (a[i] < p[i] - h && b[i] < p[i] - h);
    if (skip) continue;
    double d, tt;
    project(N, p, a, b, &d, &tt);
    if (d < *d2) *d2 = d, *index = k + 1, *t = tt;
  }
  return 0;
}

// Minimises the squared gap over the square 0 <= t1, t2 <= 1. Degenerate and parallel segments are
// settled first; they fill d2, t1 and t2 even when the call fails with kUndetermined.
int32_t ynoall(const int32_t* n, const double* s1, const double* s2, double* d2, double* t1, double* t2,
               int32_t* status) {
  *status = 0;
  const int32_t N = *n;
  if (N < 2) return fail_quietly(status, kBadArgument);
  const double *A1 = s1, *B1 = s1 + N, *A2 = s2, *B2 = s2 + N;
  // With d1, d2 the directions and r = A1 - A2: a = d1.d1, e = d2.d2, b = d1.d2, c = d1.r, f =
  // d2.r. Half the derivatives of the squared gap are a t1 - b t2 + c and e t2 - b t1 - f; the
  // formulas and sign tests below come from these two.
  double a = 0, e = 0, b = 0, c = 0, f = 0;
  for (int32_t i = 0; i < N; ++i) {
    const double x = B1[i] - A1[i], y = B2[i] - A2[i], r = A1[i] - A2[i];
    a += x * x, e += y * y, b += x * y, c += x * r, f += y * r;
  }
  double u1, u2;
  if (a <= kDegenerate || e <= kDegenerate) {
    if (a <= kDegenerate && e <= kDegenerate) {
      u1 = u2 = 0.5;
    } else if (a <= kDegenerate) {
      u1 = 0.5;  // midpoint of segment 1 onto segment 2
      u2 = std::clamp((f + 0.5 * b) / e, 0.0, 1.0);
    } else {
      u2 = 0.5;  // midpoint of segment 2 onto segment 1
      u1 = std::clamp((0.5 * b - c) / a, 0.0, 1.0);
    }
    *t1 = u1, *t2 = u2;
    *d2 = dist2_pair(N, A1, B1, u1, A2, B2, u2);
    return fail_quietly(status, kUndetermined);
  }
  double w;
  double d1x[3], d2x[3];
  // w is |d1 x d2|^2, equal to a e - b^2 but formed without that subtraction. In the plane the
  // third component is zero so that cross3 applies.
  if (N <= 3) {
    for (int32_t i = 0; i < 3; ++i) {
      d1x[i] = i < N ? B1[i] - A1[i] : 0.0;
      d2x[i] = i < N ? B2[i] - A2[i] : 0.0;
    }
    double cx[3];
    cross3(d1x, d2x, cx);
    w = norm2(3, cx);
  } else {
    w = 0;
    for (int32_t i = 0; i < N; ++i)
      for (int32_t j = i + 1; j < N; ++j) {
        const double mij = (B1[i] - A1[i]) * (B2[j] - A2[j]) - (B1[j] - A1[j]) * (B2[i] - A2[i]);
        w += mij * mij;
      }
  }
  // w / (a e) is the squared sine of the angle, so the limit is about 1e-6 radians whatever the
  // lengths.
  if (std::fabs(w) < a * e * 1e-12) {
    // Parallel: the ends of segment 2 on the line of segment 1.
    const double uA = -c / a, uB = (b - c) / a;
    const double smax = std::max(uA, uB), smin = std::min(uA, uB);
    const bool a_is_max = uA >= uB;
    if (smax <= 0) {
      *t1 = 0, *t2 = a_is_max ? 0.0 : 1.0;
    } else if (smin >= 1) {
      *t1 = 1, *t2 = a_is_max ? 1.0 : 0.0;
    } else {
      // The segments overlap, so a range of pairs is equally near; the middle of the common range
      // is returned with kUndetermined. For segment 1 from 0 to 4 and a parallel segment 2 from 2
      // to 6, uA = 0.5 and uB = 1.5, hence u1 = 0.75 and u2 = 0.25, both at 3.
      if (smin <= 0 && smax >= 1) {
        u1 = 0.5;
        u2 = (2 * f + b) / (2 * e);
      } else if (smax >= 1) {
        u1 = (smin + 1) / 2;
        u2 = (f + u1 * b) / e;
      } else if (smin <= 0) {
        u1 = smax / 2;
        u2 = (f + u1 * b) / e;
      } else {
        u2 = 0.5;
        u1 = (uA + uB) / 2;
      }
      *t1 = u1, *t2 = u2;
      *d2 = dist2_pair(N, A1, B1, u1, A2, B2, u2);
      return fail_quietly(status, kUndetermined);
    }
    *d2 = dist2_pair(N, A1, B1, *t1, A2, B2, *t2);
    return 0;
  }
  if (N <= 3) {
    // Here r runs from A1 to A2, opposite to the r behind c and f; the signs of x1 and x2 depend
    // on that.
    double r[3], x1[3], x2[3], cx[3];
    for (int32_t i = 0; i < 3; ++i) r[i] = i < N ? A2[i] - A1[i] : 0.0;
    cross3(d1x, d2x, cx);
    cross3(r, d2x, x1);
    cross3(r, d1x, x2);
    u1 = snap(dot(3, cx, x1) / w);
    u2 = snap(dot(3, cx, x2) / w);
  } else {
    u1 = (f * b - c * e) / w;
    u2 = (f * a - c * b) / w;
  }
  if (!(in01(u1) && in01(u2))) {
    // The minimum lies on the border of the parameter square: the first
    // border point that satisfies its optimality conditions. Each edge test
    // requires the derivative across the edge to point out of the square
    // (a non-negative derivative at t = 0, a non-positive one at t = 1): a
    // border point whose derivative points into the square is not the
    // minimum, so testing the opposite sign would return a pair that is not
    // the nearest. Corners are settled by the last step in any case.
    bool done = false;
    auto take = [&](double x, double y) {
      u1 = x, u2 = y;
      done = true;
    };
    // On this edge the best t2 is f / e. The squared gap is convex, so the first point that meets
    // its conditions is a minimum and the later tests can be skipped. Example: (0,0)-(1,0) against
    // (2,1)-(2,3) gives a = 1, e = 4, b = 0, c = -2, f = -2, so u1 = 2 and u2 = -0.5; the corner
    // test after edge t1 = 1 takes (1, 0), with d2 = 2.
    if (!done && c - b * f / e >= 0) {  // edge t1 = 0
      if (c - b >= 0 && f - e >= 0)
        take(0, 1);
      else if (in01(f / e))
        take(0, f / e);
    }
    if (!done && c >= 0 && f <= 0) take(0, 0);
    if (!done && (b * f + b * b) / e - c - a >= 0) {  // edge t1 = 1
      if (b - c - a >= 0 && b + f - e >= 0)
        take(1, 1);
      else if (in01((f + b) / e))
        take(1, (f + b) / e);
    }
    if (!done && -c - a >= 0 && -f - b >= 0) take(1, 0);
    if (!done && b * c / a - f >= 0) {  // edge t2 = 0
      if (c >= 0 && f <= 0)
        take(0, 0);
      else if (in01(-c / a))
        take(-c / a, 0);
    }
    if (!done && -(a + c) >= 0 && -(b + f) >= 0) take(1, 0);
    if (!done && (b * b - b * c) / a + f - e >= 0) {  // edge t2 = 1
      if (c - b >= 0 && f - e >= 0)
        take(0, 1);
      else if (in01((b - c) / a))
        take((b - c) / a, 1);
    }
    if (!done && b - c - a >= 0 && b + f - e >= 0) take(1, 1);
    // In exact arithmetic one of the tests above holds. If rounding defeats them, the four corners
    // are compared and the nearest is taken.
    if (!done) {
      const double pairs[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
      double best = 0;
      for (int k = 0; k < 4; ++k) {
        const double d = dist2_pair(N, A1, B1, pairs[k][0], A2, B2, pairs[k][1]);
        if (k == 0 || d < best) best = d, u1 = pairs[k][0], u2 = pairs[k][1];
      }
    }
  }
  *t1 = u1, *t2 = u2;
  *d2 = dist2_pair(N, A1, B1, u1, A2, B2, u2);
  return 0;
}

// line holds the direction u first and then a point Q, and s is measured from Q along u. u must
// have unit length, since no formula here divides by u.u.
int32_t ynoal2(const int32_t* n, const double* seg, const double* line, double* d2, double* t, double* s,
               int32_t* status) {
  *status = 0;
  const int32_t N = *n;
  if (N < 2) return fail_quietly(status, kBadArgument);
  const double *A = seg, *B = seg + N, *u = line, *Q = line + N;
  double dd = 0, du = 0, qd = 0, qu = 0, w = 0;
  for (int32_t i = 0; i < N; ++i) {
    const double d = B[i] - A[i], r = Q[i] - A[i];
    dd += d * d, du += d * u[i], qd += r * d, qu += r * u[i];
  }
  for (int32_t i = 0; i < N; ++i)
    for (int32_t j = i + 1; j < N; ++j) {
      const double m = (B[i] - A[i]) * u[j] - (B[j] - A[j]) * u[i];
      w += m * m;
    }
  // Squared distance of A + tt (B - A) from Q + ss u.
  auto gap = [&](double tt, double ss) {
    double g = 0;
    for (int32_t i = 0; i < N; ++i) {
      const double x = A[i] + tt * (B[i] - A[i]) - Q[i] - ss * u[i];
      g += x * x;
    }
    return g;
  };
  auto foot = [&](double tt) {  // (point at tt - Q) . u
    double g = 0;
    for (int32_t i = 0; i < N; ++i) g += (A[i] + tt * (B[i] - A[i]) - Q[i]) * u[i];
    return g;
  };
  if (dd <= kDegenerate || w < dd * 1e-12) {
    *t = 0.5;
    *s = foot(0.5);
    *d2 = gap(0.5, *s);
    return fail_quietly(status, kUndetermined);
  }
  double tt = (qd - du * qu) / w, ss = (du * qd - dd * qu) / w;
  // Only tt is bounded, so clamping it is enough, but ss belonged to the unclamped point; foot
  // projects the chosen end onto the line again.
  if (tt > 1) {
    tt = 1;
    ss = foot(1);
  } else if (tt < 0) {
    tt = 0;
    ss = foot(0);
  }
  *t = tt, *s = ss;
  *d2 = gap(tt, ss);
  return 0;
}

int32_t ynoali(const int32_t* n, const double* l1, const double* l2, double* d2, double* s1, double* s2,
               int32_t* status) {
  *status = 0;
  const int32_t N = *n;
  if (N < 2) return fail_quietly(status, kBadArgument);
  const double *u = l1, *P = l1 + N, *v = l2, *Q = l2 + N;
  const double w = wedge2(N, u, v);
  double a, b;
  int32_t result = 0;
  if (std::fabs(w) > 1e-12) {
    double uq = 0, vq = 0;
    for (int32_t i = 0; i < N; ++i) uq += u[i] * (Q[i] - P[i]), vq += v[i] * (Q[i] - P[i]);
    const double uv = dot(N, u, v);
    a = (uq - uv * vq) / w;
    b = (uv * uq - vq) / w;
  } else {
    // Parallel lines: the foot of the coordinate origin on each. Both feet lie in the plane
    // through the origin across the lines, so their gap is still the distance between the lines.
    a = -dot(N, u, P);
    b = -dot(N, v, Q);
    result = fail_quietly(status, kUndetermined);
  }
  double g = 0;
  for (int32_t i = 0; i < N; ++i) {
    const double x = P[i] + a * u[i] - Q[i] - b * v[i];
    g += x * x;
  }
  *s1 = a, *s2 = b, *d2 = g;
  return result;
}

// kind 1 takes the nearest points of each pair of lines, kind 2 the points at tpar[i] on both; out
// receives their midpoint. The directions are normalised first, so tpar is a length and not a
// multiple of the vector passed in.
int32_t ynoalo(const int32_t* kind, const int32_t* m, const double* p1, const double* u, const double* p2,
               const double* v, const double* tpar, double* out, int32_t* status) {
  *status = 0;
  auto fail_traced = [status](int32_t code) {
    *status = code;
    bftier(status, "YNOALO  ", 8);
    return 1;
  };
  if (*kind != 1 && *kind != 2) return fail_traced(kTooLarge);
  if (*m < 1) return fail_traced(kBadArgument);
  const int32_t three = 3;
  for (int32_t i = 0; i < *m; ++i) {
    const int64_t o = 3 * (int64_t)i;
    double len = 0;
    if (ynvuvv(&three, u + o, s_u, &len, status) != 0 || ynvuvv(&three, v + o, s_v, &len, status) != 0)
      return fail_traced(kNullVector);
    double a = 0, b = 0;
    if (*kind == 1) {
      for (int k = 0; k < 3; ++k) {
        s_l1[k] = s_u[k], s_l1[3 + k] = p1[o + k];
        s_l2[k] = s_v[k], s_l2[3 + k] = p2[o + k];
      }
      double d2 = 0;
      ynoali(&three, s_l1, s_l2, &d2, &a, &b, status);
    } else {
      a = b = tpar[i];
    }
    for (int k = 0; k < 3; ++k) out[o + k] = (p1[o + k] + a * s_u[k] + p2[o + k] + b * s_v[k]) / 2;
  }
  return 0;
}

// The K columns of v must be orthonormal: the coordinates are plain dot products with no division.
// With K = 0 coords is left alone and d2 is the squared distance to origin.
int32_t ynoaot(const int32_t* n, const int32_t* k, const double* p, const double* origin, const double* v, double* d2,
               double* coords, int32_t* status) {
  *status = 0;
  const int32_t N = *n, K = *k;
  if (K > N || N < 1 || K < 0) return fail_quietly(status, kBadArgument);
  for (int32_t j = 0; j < K; ++j) {
    double s = 0;
    for (int32_t i = 0; i < N; ++i) s += (p[i] - origin[i]) * v[(int64_t)j * N + i];
    coords[j] = s;
  }
  double g = 0;
  for (int32_t i = 0; i < N; ++i) {
    double x = p[i] - origin[i];
    for (int32_t j = 0; j < K; ++j) x -= coords[j] * v[(int64_t)j * N + i];
    g += x * x;
  }
  *d2 = g;
  return 0;
}

int32_t ynoatr(const int32_t* n, const double* p, const double* q, const double* u, const double* v, double* d2,
               double* ab, int32_t* status) {
  *status = 0;
  const int32_t N = *n;
  if (N < 1) return fail_quietly(status, kBadArgument);
  double A = 0, B = 0, C = 0, D = 0, E = 0;
  for (int32_t i = 0; i < N; ++i) {
    const double r = p[i] - q[i];
    A += r * u[i], B += r * v[i], C += u[i] * v[i], D += u[i] * u[i], E += v[i] * v[i];
  }
  const double g = (N == 1) ? 0.0 : wedge2(N, u, v);
  auto gap = [&](double a, double b) {
    double s = 0;
    for (int32_t i = 0; i < N; ++i) {
      const double x = q[i] + a * u[i] + b * v[i] - p[i];
      s += x * x;
    }
    return s;
  };
  // The foot on the plane solves a D + b C = A and a C + b E = B, with determinant g = D E - C^2.
  // A flat triangle has no usable g and goes straight to the edges.
  if (g > 1e-15) {
    const double a = (A * E - B * C) / g, b = (B * D - A * C) / g;
    if (a >= 0 && b >= 0 && a + b - 1 <= 0) {
      *d2 = gap(a, b);
      ab[0] = a, ab[1] = b;
      return 0;
    }
  }
  // The three edges: Q -> Q + U, Q -> Q + V, Q + U -> Q + V, as a point onto a segment.
  bool degenerate = false;
  // The ends are given by their (a, b) coordinates. For Q = (0, 0), U = (2, 0), V = (0, 2) and P =
  // (2, 2) the foot has a = b = 1, outside; the edges give 4, 4 and 2, so ab = (0.5, 0.5).
  auto edge = [&](double a0, double b0, double a1, double b1, double* t) {
    double gg = 0, dd = 0;
    for (int32_t i = 0; i < N; ++i) {
      const double s0 = q[i] + a0 * u[i] + b0 * v[i], s1 = q[i] + a1 * u[i] + b1 * v[i], d = s1 - s0;
      gg += (p[i] - s0) * d;
      dd += d * d;
    }
    if (gg < 0) {
      *t = 0;
    } else if (dd > kDegenerate) {
      *t = gg > dd ? 1.0 : gg / dd;
    } else {
      degenerate = true;
      *t = 0.5;
      return gap(a0, b0);
    }
    return gap(a0 + *t * (a1 - a0), b0 + *t * (b1 - b0));
  };
  double t1, t2, t3;
  const double e1 = edge(0, 0, 1, 0, &t1), e2 = edge(0, 0, 0, 1, &t2), e3 = edge(1, 0, 0, 1, &t3);
  // Ties go to the earlier edge. The third edge runs from (1, 0) to (0, 1), hence 1 - t3 and t3.
  if (e1 <= e2 && e1 <= e3) {
    *d2 = e1, ab[0] = t1, ab[1] = 0;
  } else if (e2 <= e3) {
    *d2 = e2, ab[0] = 0, ab[1] = t2;
  } else {
    *d2 = e3, ab[0] = 1 - t3, ab[1] = t3;
  }
  if (degenerate) return fail_quietly(status, kUndetermined);
  return 0;
}
