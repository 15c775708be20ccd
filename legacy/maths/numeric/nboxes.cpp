// Axis-parallel boxes of n-space (n lower bounds, then n upper bounds) and
// parallelepipeds: enlarging, distances between boxes, a step box clipped to
// a domain, the position of a point and a direction, the side of a hyperplane.
#include "numeric_internal.h"

using namespace kov::num;

// Negative margins shrink the box, but an inverted result is refused: bounds 0 and 10 with margin
// -6 would give 6 and 4. Axes before the refused one are already written to out.
int32_t ynmtvv(const int32_t* n, const double* box, const double* margins, double* out, int32_t* status) {
  *status = 0;
  const int32_t N = *n;
  if (N < 1) return fail_quietly(status, kBadArgument);
  for (int32_t i = 0; i < N; ++i) {
    const double lo = box[i] - margins[i], hi = box[N + i] + margins[i];
    if (!(hi >= lo)) return fail_quietly(status, kBadArgument);
    out[i] = lo;
    out[N + i] = hi;
  }
  return 0;
}

// Squared shortest distance. An axis adds its gap, or nothing where the intervals overlap or
// touch: [0, 1] and [4, 5] add 3 * 3 = 9.
int32_t ynoavv(const int32_t* n, const double* b1, const double* b2, double* d2, int32_t* status) {
  *status = 0;
  const int32_t N = *n;
  if (N < 1) return fail_quietly(status, kBadArgument);
  double s = 0.0;
  for (int32_t i = 0; i < N; ++i) {
    if (b2[i] > b1[N + i]) {
      const double g = b2[i] - b1[N + i];
      s += g * g;
    } else if (b2[N + i] < b1[i]) {
      const double g = b1[i] - b2[N + i];
      s += g * g;
    }
  }
  *d2 = s;
  return 0;
}

// Squared largest distance between points of the two boxes, from the farthest ends on each axis:
// [0, 1] and [4, 5] add 25. A box against itself gives its squared diagonal.
int32_t yneavv(const int32_t* n, const double* b1, const double* b2, double* d2, int32_t* status) {
  *status = 0;
  const int32_t N = *n;
  if (N < 1) return fail_quietly(status, kBadArgument);
  double s = 0.0;
  for (int32_t i = 0; i < N; ++i) {
    const double g = std::max(b2[N + i] - b1[i], b1[N + i] - b2[i]);
    s += g * g;
  }
  *d2 = s;
  return 0;
}

// Mode 1, for x at a corner of the box, writes the N coordinates of a point stepped inward. Mode 2
// writes a box of N lower and N upper bounds, so out needs room for 2 N values.
int32_t ynydoo(const int32_t* n, const double* x, const double* d, const double* box, int32_t* mode, double* out,
               int32_t* status) {
  *mode = 0;
  *status = 0;
  const int32_t N = *n;
  if (N <= 0) return fail_quietly(status, kBadArgument);
  const double eps = 1e-15;
  bool corner = true;
  for (int32_t i = 0; i < N && corner; ++i)
    corner = std::fabs(x[i] - box[i]) <= eps || std::fabs(x[i] - box[N + i]) <= eps;
  if (corner) {
    *mode = 1;
    for (int32_t i = 0; i < N; ++i) {
      // Not at the lower bound means at the upper one, so the step goes down. In [0, 10] with d =
      // 3, x = 10 gives 7 and x = 0 gives 3; a step too long stops at the opposite bound.
      if (!(std::fabs(x[i] - box[i]) <= eps))
        out[i] = std::max(x[i] - d[i], box[i]);
      else
        out[i] = std::min(x[i] + d[i], box[N + i]);
    }
    return 0;
  }
  *mode = 2;
  // Both ends are clipped to the domain: in [0, 10] with d = 3, x = 9 gives 6 and 10.
  for (int32_t i = 0; i < N; ++i) {
    const double lo = box[i], hi = box[N + i];
    out[i] = std::min(std::max(x[i] - d[i], lo), hi);
    out[N + i] = std::min(std::max(x[i] + d[i], lo), hi);
  }
  return 0;
}

// kind is 2 strictly inside, 1 on the boundary when v or -v does not leave the box, and 0
// otherwise. w is v, reversed only when just -v qualifies.
int32_t yngovv(const int32_t* n, const double* x, const double* v, const double* box, int32_t* kind, double* w,
               int32_t* status) {
  *status = 0;
  const int32_t N = *n;
  if (N < 1) return fail_quietly(status, kBadArgument);
  bool outside = false, inside = true;
  for (int32_t i = 0; i < N; ++i) {
    if (x[i] < box[i] || x[i] > box[N + i]) outside = true;
    if (!(x[i] > box[i] && x[i] < box[N + i])) inside = false;
  }
  double sign = 1.0;
  if (outside) {
    *kind = 0;
  } else if (inside) {
    *kind = 2;
  } else {
    // On the boundary: does V (or -V) enter or slide along every face it lies on?
    bool plus = true, minus = true;
    // A point on an edge or corner lies on several faces, and one direction must suit them all.
    // Where the two bounds coincide, both tests apply and v[i] must be 0.
    for (int32_t i = 0; i < N; ++i) {
      if (x[i] == box[i]) {
        plus = plus && v[i] >= 0;
        minus = minus && -v[i] >= 0;
      }
      if (x[i] == box[N + i]) {
        plus = plus && v[i] <= 0;
        minus = minus && -v[i] <= 0;
      }
    }
    if (plus) {
      *kind = 1;
    } else if (minus) {
      *kind = 1;
      sign = -1.0;
    } else {
      *kind = 0;
    }
  }
  for (int32_t i = 0; i < N; ++i) w[i] = sign * v[i];
  return 0;
}

// side is 2 or 0 when the parallelepiped lies wholly where c + q.x is positive or negative, and 1
// when the hyperplane cuts or touches it. o is one corner and the columns of e are the edges.
int32_t yngphp(const int32_t* n, const double* c, const double* q, const double* o, const double* e, int32_t* side,
               int32_t* status) {
  *status = 0;
  const int32_t N = *n;
  if (N < 1) return fail_quietly(status, kBadArgument);
  if (N > 3) return fail_quietly(status, kTooLarge);
  bool pos = false, neg = false;
  // A linear function takes its extremes at corners, so testing these is enough. The bits of
  // corner select the edges added to o: 5 adds edges 0 and 2.
  for (int corner = 0; corner < (1 << N); ++corner) {
    double val = *c;
    for (int32_t i = 0; i < N; ++i) {
      double xi = o[i];
      for (int32_t j = 0; j < N; ++j)
        if (corner & (1 << j)) xi += e[j * N + i];
      val += q[i] * xi;
    }
    if (val == 0.0) {
      *side = 1;
      return 0;
    }
    (val > 0 ? pos : neg) = true;
    // Corners on both sides already prove a cut, so the rest need no test.
    if (pos && neg) {
      *side = 1;
      return 0;
    }
  }
  *side = pos ? 2 : 0;
  return 0;
}
