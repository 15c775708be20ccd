// Segment and box boundary, crossing lines and planes, line and hyperplane,
// relative position of parallelepipeds, turn-backs of a sampled implicit
// curve.
#include "numeric_internal.h"

using namespace kov::num;

namespace {
// These static buffers are shared by successive calls, so results are copied out before returning
// and two calls must not overlap in time.
int32_t s_face[2];                                       // ynxxlv, ynxxl2: the chosen face
double s_system[kMaxOrder * kMaxOrder], s_right[kMaxOrder], s_solution[kMaxOrder];  // ynxxlh
double s_normals[6], s_dir[3];                           // ynxxhh
double s_samples[500], s_tangents[500];                  // yngtos

constexpr double kTol = 1e-12;

// Axis and side of a bound that P (inside the box) lies within 1e-12 of; the
// last such axis. 0 when P is outside or on no bound.
bool on_boundary(int32_t n, const double* p, const double* box, int32_t* face) {
  bool found = false;
  // This test is exact, without kTol: a point even slightly outside on one axis is no boundary
  // point here. It also has to pass on every axis before a face is chosen.
  for (int32_t i = 0; i < n; ++i)
    if (p[i] < box[i] || p[i] > box[n + i]) return false;
  for (int32_t i = 0; i < n; ++i) {
    // The lower bound is tested first, so on an axis where the two bounds coincide side 1 is
    // reported.
    if (std::fabs(p[i] - box[i]) <= kTol) {
      face[0] = i + 1, face[1] = 1, found = true;
    } else if (std::fabs(p[i] - box[n + i]) <= kTol) {
      face[0] = i + 1, face[1] = 2, found = true;
    }
  }
  return found;
}

// Where the segment from E (outside on some axis) towards F first reaches a
// bound of an axis on which E lies outside: the ratio, the face; false when
// no axis qualifies or the point of the line lies off the box. With `upper`
// the distance is measured to the upper bound on both sides.
bool from_end(int32_t n, const double* e, const double* f, const double* box, bool upper, double* t,
              int32_t* face) {
  double bn = 0, bd = 0;
  int32_t axis = -1, side = 0;
  for (int32_t i = 0; i < n; ++i) {
    int32_t s;
    if (e[i] < box[i])
      s = 1;
    else if (e[i] > box[n + i])
      s = 2;
    else
      continue;
    const double d4 = std::fabs(e[i] - f[i]);
    const double bound = (s == 1 && !upper) ? box[i] : box[n + i];
    const double d5 = std::fabs(e[i] - bound);
    // An axis along which the line does not move can never reach its bound. Skipping it also keeps
    // bd above zero for the division below.
    if (!(d4 > 0)) continue;
    // The ratios d5/d4 and bn/bd are compared by cross-multiplying, which saves the division. The
    // test is strict, so equal ratios keep the earlier axis.
    if (axis < 0 || d5 * bd < bn * d4) axis = i, side = s, bn = d5, bd = d4;
  }
  if (axis < 0) return false;
  const double r = bn / bd;
  for (int32_t i = 0; i < n; ++i) {
    const double x = e[i] + r * (f[i] - e[i]);
    // The distances above are absolute and have lost their direction, so this check is what
    // rejects a line leading away. On one axis with box 0..1, e = -1, f = -2 and the lower bound
    // in use, r is 1, x is -2, and the result is false.
    if (x < box[i] - kTol || x > box[n + i] + kTol) return false;
  }
  *t = r;
  face[0] = axis + 1, face[1] = side;
  return true;
}

// Collects at most two hits in a fixed order: start point on a bound, entry seen from the start,
// entry seen from the end, end point on a bound. The caller must provide room for two ratios and
// two (axis, side) pairs; axes count from 1, side 1 is the lower bound and 2 the upper.
int32_t segment_box(const int32_t* n, const double* seg, const double* box, int32_t* count, double* t,
                    int32_t* faces, int32_t* status, bool upper) {
  *status = 0;
  const int32_t N = *n;
  if (N < 1) return fail_quietly(status, kBadArgument);
  // A box with its bounds swapped is refused before any result is written; a flat box with equal
  // bounds is accepted.
  for (int32_t i = 0; i < N; ++i)
    if (box[N + i] < box[i]) return fail_quietly(status, kBadArgument);
  const double* a = seg;
  const double* b = seg + N;
  int32_t c = 0;
  // This placeholder lets the end point test below compare against t[0] even when nothing was
  // recorded. It stays in t[0] when the count is 0.
  t[0] = -1.0;
  auto record = [&](double v, const int32_t* face) {
    t[c] = v;
    faces[2 * c] = face[0];
    faces[2 * c + 1] = face[1];
    ++c;
  };
  if (on_boundary(N, a, box, s_face)) record(0.0, s_face);
  double r;
  if (c < 2 && from_end(N, a, b, box, upper, &r, s_face)) record(r, s_face);
  // Here r is measured from B, so 1 - r turns it into a ratio from A. As c < 2, t[0] is the only
  // earlier hit to compare with. Example with upper false, box 0..1, A = -1, B = 2: r is 1/3 from
  // each end, giving hits at 1/3 (side 1) and 2/3 (side 2).
  if (c < 2 && from_end(N, b, a, box, upper, &r, s_face) && std::fabs(t[0] - (1 - r)) > kTol) record(1 - r, s_face);
  if (c < 2 && std::fabs(t[0] - 1) > kTol && on_boundary(N, b, box, s_face)) record(1.0, s_face);
  *count = c;
  return 0;
}
}  // namespace

int32_t ynxxlv(const int32_t* n, const double* segment, const double* box, int32_t* count, double* t,
               int32_t* faces, int32_t* status) {
  return segment_box(n, segment, box, count, t, faces, status, true);
}

int32_t ynxxl2(const int32_t* n, const double* segment, const double* box, int32_t* count, double* t,
               int32_t* faces, int32_t* status) {
  return segment_box(n, segment, box, count, t, faces, status, false);
}

int32_t ynxxhh(const int32_t* n, const double* p1, const double* v1, const double* p2, const double* v2, double* x,
               double* d, int32_t* status) {
  *status = 0;
  const int32_t N = *n;
  if (N < 2) return fail_quietly(status, kBadArgument);
  if (N > 3) return fail_quietly(status, kTooLarge);
  if (N == 2) {
    // The determinant grows with the lengths of both directions, so very short directions count as
    // parallel as well as truly parallel ones. In the plane only x is written; d is left alone.
    const double det = v1[1] * v2[0] - v1[0] * v2[1];
    if (!(std::fabs(det) > 1e-15)) return fail_quietly(status, kTooLarge);
    // Each constant fixes one line through a cross product of its point and direction. Example: p1
    // = (0,1), v1 = (1,0), p2 = (2,0), v2 = (0,1) give det = -1, c1 = -1, c2 = -2 and the crossing
    // (2,1).
    const double c1 = p1[0] * v1[1] - p1[1] * v1[0], c2 = p2[1] * v2[0] - p2[0] * v2[1];
    x[0] = (c2 * v1[0] + c1 * v2[0]) / det;
    x[1] = (c2 * v1[1] + c1 * v2[1]) / det;
    return 0;
  }
  if (ynvvvv(n, v1, s_normals, status) != 0 || ynvvvv(n, v2, s_normals + 3, status) != 0) {
    *status = kTooLarge;
    return 1;
  }
  if (ynvvvv(n, s_normals, s_dir, status) != 0) {
    *status = kTooLarge;
    return 1;
  }
  const double l2 = norm2(3, s_dir);
  if (!(l2 > 1e-30)) return fail_quietly(status, kTooLarge);
  const double* n1 = s_normals;
  const double* n2 = s_normals + 3;
  // Each plane is written as n·x + c = 0. The formula for x below relies on normals of length 1,
  // for which 1 - k*k is the squared sine of the angle between the planes.
  const double c1 = -dot(3, n1, p1), c2 = -dot(3, n2, p2), k = dot(3, n1, n2);
  // The factored form loses less precision than 1 - k*k when the planes are nearly parallel and k
  // is close to 1 or -1.
  const double q = (1 + k) * (1 - k);
  if (!(q >= 1e-15)) return fail_quietly(status, kTooLarge);
  const double l = std::sqrt(l2);
  for (int i = 0; i < 3; ++i) {
    // The point is a combination of the two normals alone, which makes it the point of the common
    // line nearest the origin.
    x[i] = ((c1 * n2[i] + c2 * n1[i]) * k - c1 * n1[i] - c2 * n2[i]) / q;
    d[i] = s_dir[i] / l;
  }
  return 0;
}

// Solves p + t*u = q + sum of y[j]*w[j], with the N-1 vectors w stored one after another. Example:
// p = (0,0), u = (1,1), q = (0,2), w = (1,0) gives t = 2, y = 2 and the point (2,2).
int32_t ynxxlh(const int32_t* n, const double* p, const double* u, const double* q, const double* w, double* t,
               double* y, int32_t* status) {
  *status = 0;
  const int32_t N = *n;
  if (N < 2) return fail_quietly(status, kBadArgument);
  WorkTable<double> table;
  double* a = s_system;
  double* r = s_right;
  double* x = s_solution;
  if (N > kMaxOrder) {
    // One block holds the N*N matrix, then the right side, then the solution, hence N*(N+2)
    // values.
    if (!table.take(N * (N + 2))) return fail_quietly(status, kNoMemory);
    a = table.data();
    r = a + int64_t{N} * N;
    x = r + N;
  }
  const int64_t nn = int64_t{N} * (N - 1);
  std::copy(w, w + nn, a);
  for (int32_t i = 0; i < N; ++i) {
    // The matrix is stored by columns: the vectors w come first and -u last, so t is the last
    // unknown and y the ones before it.
    a[nn + i] = -u[i];
    r[i] = p[i] - q[i];
  }
  int32_t st = 0;
  // The solver's own code stays in st; a failure of any kind reaches the caller as kTooLarge.
  if (ynsega(n, a, r, x, &st) != 0) return fail_quietly(status, kTooLarge);
  *t = x[N - 1];
  std::copy(x, x + N - 1, y);
  return 0;
}

int32_t yngppp(const int32_t* n, const double* a, const double* b, const double* c, const double* d,
               int32_t* relation, int32_t* status) {
  *status = 0;
  if (*n < 1) return fail_quietly(status, kBadArgument);
  int32_t rel = 0;
  if (wngppp(n, a, b, c, d, &rel, status) != 0) return 1;
  // Code 4 does not settle the relation, so the question is asked again with the boxes exchanged.
  // A 3 then becomes 2, because the roles are reversed, and a second 4 becomes 0; other codes pass
  // unchanged.
  if (rel == 4) {
    if (wngppp(n, c, d, a, b, &rel, status) != 0) return 1;
    if (rel == 3)
      rel = 2;
    else if (rel == 4)
      rel = 0;
  }
  *relation = rel;
  return 0;
}

int32_t yngtos(const void* context, const int32_t* n, KovNumFunction function, const int32_t* m,
               const double* points, const void* /*spare*/, const int32_t* k, int32_t* count, int32_t* indices,
               int32_t* status) {
  *status = 0;
  const int32_t N = *n, M = *m, K = *k;
  if (N < 2 || M < 1 || K < 1) return fail_quietly(status, kBadArgument);
  if (N > kMaxOrder) return fail_quietly(status, kTooLarge);
  // Every K-th point is taken, starting with the first: M = 10 and K = 3 give 4 samples, at points
  // 0, 3, 6 and 9.
  const int32_t samples = (M - 1) / K + 1;
  const int64_t size = int64_t{N} * samples;
  // Since samples never exceeds M, this bound also guarantees that size fits the 32-bit casts
  // below.
  if (int64_t{N} * M > INT32_MAX) return fail_quietly(status, kNoMemory);
  Scratch<double, 500> pts(s_samples), tan(s_tangents);
  if (!pts.take(static_cast<int32_t>(size)) || !tan.take(static_cast<int32_t>(size)))
    return fail_quietly(status, kNoMemory);
  for (int32_t s = 0; s < samples; ++s)
    std::copy(points + int64_t{s} * K * N, points + int64_t{s} * K * N + N, pts.data() + int64_t{s} * N);
  // Tangents ynumde did not reach (it stops at a degenerate point) stay zero
  // and take no part in the comparison.
  std::fill(tan.data(), tan.data() + size, 0.0);
  const int32_t option = 2;
  if (ynumde(context, n, function, &samples, pts.data(), &option, tan.data(), status) != 0) {
    // kNullVector only means the tangents end early, so those already computed are still used;
    // other failures are passed on.
    if (*status != kNullVector) return 1;
    *status = 0;
  }
  int32_t c = 0;
  for (int32_t s = 0; s + 1 < samples; ++s) {
    const double* t0 = tan.data() + int64_t{s} * N;
    const double* t1 = t0 + N;
    // A zero tangent would give a dot product of 0 and be reported as a turn-back, so such pairs
    // are skipped.
    if (norm2(N, t0) == 0 || norm2(N, t1) == 0) continue;
    // Counts a turn of 90 degrees or more between neighbouring samples. The index stored is the
    // zero-based position, in the full point list, of the later sample.
    if (dot(N, t0, t1) <= 0.0) {
      // The list holds four entries; a fifth turn-back fails the call and resets the count to 0.
      if (c == 4) {
        *count = 0;
        return fail_quietly(status, kListFull);
      }
      indices[c++] = (s + 1) * K;
    }
  }
  *count = c;
  return 0;
}
