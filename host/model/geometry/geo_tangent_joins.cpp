// Tangent continuity between the arcs of a space-curve record of control
// points, for the grouped section placement of the sweep: the two control
// points beside a join are moved onto one line through the joint, each
// keeping its distance from it; and the end tangents of one polynomial
// arc set to given directions, its end points kept.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "kov/kovcurves.h"
#include "kovgeometry.h"
#include "kovlxmaths.h"

namespace cv = kov::curves;

namespace {

struct P3 {
  double x, y, z;
};
P3 sub(P3 a, P3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
P3 add(P3 a, P3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
P3 mul(double s, P3 a) { return {s * a.x, s * a.y, s * a.z}; }
double norm(P3 a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }

// Word of the first control point of arc a (1-based) and its count.
int32_t arc_word(const double* rec, int32_t a, int32_t* m) {
  int32_t w = cv::kCurveFirstArc;
  for (int32_t e = 1; e < a; ++e) w += cv::field(rec, w, 1);
  *m = cv::field(rec, w, 2);
  return w + 1;
}
P3 get(const double* rec, int32_t w, int32_t p) {
  const double* q = rec + (w - 1) + 3 * (p - 1);
  return {q[0], q[1], q[2]};
}
void put(double* rec, int32_t w, int32_t p, P3 v) {
  double* q = rec + (w - 1) + 3 * (p - 1);
  q[0] = v.x, q[1] = v.y, q[2] = v.z;
}

}  // namespace

int32_t cocot1(const double* in, double* out, const double* tol, const int32_t*, const int32_t*, const int32_t*,
               const int32_t* closure, const int32_t* join) {
  const int32_t k = cv::field(in, 1, 1);
  int32_t total = cv::kCurveFirstArc;
  for (int32_t a = 0; a < k; ++a) total += std::max<int16_t>(cv::field(in, total, 1), 1);
  if (out != in) std::memmove(out, in, sizeof(double) * static_cast<size_t>(total - 1));
  // The join after arc j: with arc j + 1, or with arc 1 for the closure.
  const int32_t before = *join, after = *closure != 0 ? 1 : *join + 1;
  if (k < 1 || before < 1 || before > k || after > k || (after == before && k == 1 && *closure == 0)) return 0;
  int32_t m1 = 0, m2 = 0;
  const int32_t w1 = arc_word(out, before, &m1), w2 = arc_word(out, after, &m2);
  if (m1 < 2 || m2 < 2) return 0;
  // The joint is the end of the first arc; a start apart from it moves to
  // the middle of the two.
  P3 joint = get(out, w1, m1);
  const P3 start = get(out, w2, 1);
  if (norm(sub(start, joint)) > *tol) joint = mul(0.5, add(joint, start));
  put(out, w1, m1, joint);
  put(out, w2, 1, joint);
  const P3 d1 = sub(joint, get(out, w1, m1 - 1)), d2 = sub(get(out, w2, 2), joint);
  const double l1 = norm(d1), l2 = norm(d2);
  if (l1 == 0.0 || l2 == 0.0) return 0;
  const P3 dir = add(mul(1.0 / l1, d1), mul(1.0 / l2, d2));
  const double ld = norm(dir);
  if (ld == 0.0) return 0;  // a cusp turning back has no common direction
  const P3 t = mul(1.0 / ld, dir);
  put(out, w1, m1 - 1, sub(joint, mul(l1, t)));
  put(out, w2, 2, add(joint, mul(l2, t)));
  return 0;
}

int32_t bipbip(double* coefficients, const int32_t* dim, const int32_t* n, const double* t1, const double* t2) {
  const int32_t N = *n, three = 3;
  if (*dim != 3 || N < 3 || N > cv::kMaxPatchCount) return 0;
  // On the Bezier points: the second point onto the start tangent and the
  // last but one onto the end tangent, each keeping its distance.
  double p[3 * cv::kMaxPatchCount];
  nomgor(p, coefficients, &N, &three);
  const P3 a{t1[0], t1[1], t1[2]}, b{t2[0], t2[1], t2[2]};
  if (norm(a) > 0.0) {
    const P3 d = sub(get(p + 0, 1, 2), get(p, 1, 1));
    put(p, 1, 2, add(get(p, 1, 1), mul(norm(d) / norm(a), a)));
  }
  if (norm(b) > 0.0) {
    const P3 d = sub(get(p, 1, N), get(p, 1, N - 1));
    put(p, 1, N - 1, sub(get(p, 1, N), mul(norm(d) / norm(b), b)));
  }
  gonoms(p, coefficients, &N, &three);
  return 0;
}
