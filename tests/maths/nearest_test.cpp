// Nearest points: the documented cases, and every routine against brute force
// (dense parameter sampling refined by ternary search) on random inputs.
#include <algorithm>
#include <cstdio>

#include "numeric_fixture.h"

namespace {

// Walks a.size() entries, so b must hold at least as many. The result stays squared, like the d2
// values it is compared with.
double dist2(const std::vector<double>& a, const std::vector<double>& b) {
  double s = 0;
  for (size_t i = 0; i < a.size(); ++i) s += (a[i] - b[i]) * (a[i] - b[i]);
  return s;
}

// Squared distance between A1 + x (B1 - A1) and A2 + y (B2 - A2) (a point when A2 = B2).
double gap(int n, const double* a1, const double* b1, double x, const double* a2, const double* b2, double y) {
  double s = 0;
  for (int i = 0; i < n; ++i) {
    // Passing the same pointer for a2 and b2 cancels the y term, which is how the point checks
    // below reuse this function with P, P, 0.
    const double d = a1[i] + x * (b1[i] - a1[i]) - a2[i] - y * (b2[i] - a2[i]);
    s += d * d;
  }
  return s;
}

// Minimum of a convex function of t on [0, 1] by ternary search.
template <typename F>
double min1(const F& f) {
  double lo = 0, hi = 1;
  // Each step keeps two thirds of the interval, so 90 steps shrink [0, 1] to about 1.4e-16,
  // roughly the resolution of a double near 1.
  for (int k = 0; k < 90; ++k) {
    const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
    // On a tie the minimum of a convex function lies between m1 and m2, so dropping the left third
    // is as valid as dropping the right one.
    if (f(m1) < f(m2))
      hi = m2;
    else
      lo = m1;
  }
  // Only the minimum value is returned, not where it occurs. Parameters reported by the routines
  // are therefore checked separately, by putting them back into gap or tri.
  return f((lo + hi) / 2);
}

// Minimum of a convex function of (s, t) on the unit square: nested ternary search.
template <typename F>
double min2(const F& f) {
  // For a jointly convex f, the inner minimum over t is itself convex in s, which is what entitles
  // the outer search to discard thirds. The cost is 181 * 181 evaluations of f per call.
  return min1([&](double s) { return min1([&](double t) { return f(s, t); }); });
}

// The 1 in the denominator makes this an absolute error for small distances and a relative one for
// large ones, so a reference of zero causes no division by zero. It relies on want being
// non-negative, as squared distances are.
double relative(double got, double want) { return std::fabs(got - want) / (1 + want); }

TEST(NumNearest, PointOnSegmentCases) {
  int32_t n = 2, st = -1;
  const double p[2] = {1, 0}, deg[4] = {0, 0, 0, 0};
  double d2 = 0, t = 0;
  // Both ends of deg coincide, so every t gives the same point. The call returns 1 with
  // kUndetermined but must still deliver usable results: t = 0.5 and the true squared distance 1.
  EXPECT_EQ(ynoapl(&n, p, deg, &d2, &t, &st), 1);
  EXPECT_EQ(st, kUndetermined);
  EXPECT_EQ(t, 0.5);
  EXPECT_EQ(d2, 1.0);
  // q projects to x = 3, past the end, so t stops at 1 and d2 = 1 + 1 = 2. r projects to x = -1
  // and stops at t = 0, also with d2 = 2. s projects inside at 0.5 / 2 = 0.25, with d2 = 4.
  const double seg[4] = {0, 0, 2, 0}, q[2] = {3, 1}, r[2] = {-1, 1}, s[2] = {0.5, 2};
  struct Case {
    const double* p;
    double d2, t;
  } cases[] = {{q, 2, 1}, {r, 2, 0}, {s, 4, 0.25}};
  for (const Case& c : cases) {
    EXPECT_EQ(ynoapl(&n, c.p, seg, &d2, &t, &st), 0);
    EXPECT_EQ(st, 0);
    EXPECT_DOUBLE_EQ(d2, c.d2);
    EXPECT_DOUBLE_EQ(t, c.t);
  }
  int32_t zero = 0;
  EXPECT_EQ(ynoapl(&zero, p, seg, &d2, &t, &st), 1);
  EXPECT_EQ(st, kBadArgument);
}

TEST(NumNearest, PointListsWithAndWithoutLimit) {
  int32_t n = 2, m = 3, st = -1, index = -1;
  const double pts[6] = {0, 0, 1, 0, 2, 0}, p[2] = {1.2, 0.5};
  double d2 = 0, t = -1;
  // Indices count from 1: p = (1.2, 0.5) is nearest to the second point, (1, 0). t starts at -1,
  // so the expected 0 shows that it is written even when single points are searched.
  ASSERT_EQ(ynoaon(&n, p, &m, pts, &kPointsAlternate, &d2, &index, &t, &st), 0);
  EXPECT_EQ(index, 2);
  EXPECT_EQ(t, 0.0);
  EXPECT_DOUBLE_EQ(d2, 0.04 + 0.25);
  // As a polyline the same points give the foot (1.2, 0). Now index 2 means the second segment,
  // from (1, 0) to (2, 0), and t = 0.2 is the position along it.
  ASSERT_EQ(ynoaon(&n, p, &m, pts, &kPolyline, &d2, &index, &t, &st), 0);
  EXPECT_EQ(index, 2);
  EXPECT_DOUBLE_EQ(t, 0.2);
  EXPECT_DOUBLE_EQ(d2, 0.25);
  // A limit of 0.25 with no margin accepts a point 0.4 away on one axis.
  const double p2[2] = {1.4, 0}, lim = 0.25, e = 0;
  index = 77;
  // The limit is compared with squared distances: 0.4 * 0.4 = 0.16 is below 0.25, although 0.4
  // itself is not.
  ASSERT_EQ(ynoaod(&n, p2, &m, pts, &kPointsInOrder, &lim, &e, &d2, &index, &t, &st), 0);
  EXPECT_EQ(index, 2);
  EXPECT_DOUBLE_EQ(d2, 0.16);
  const double far[2] = {5, 5};
  index = 77;
  ASSERT_EQ(ynoaod(&n, far, &m, pts, &kPointsInOrder, &lim, &e, &d2, &index, &t, &st), 0);
  // A miss is reported differently by mode. With kPointsInOrder the index keeps the caller's 77
  // and d2 comes back as the limit, while the kPolyline call below sets the index to 0. A caller
  // must therefore preset the index before a kPointsInOrder search.
  EXPECT_EQ(index, 77);
  EXPECT_EQ(d2, lim);
  ASSERT_EQ(ynoaod(&n, far, &m, pts, &kPolyline, &lim, &e, &d2, &index, &t, &st), 0);
  EXPECT_EQ(index, 0);
  // A single point forms no segment, so both routines must refuse a polyline of one point.
  int32_t one = 1;
  EXPECT_EQ(ynoaon(&n, p, &one, pts, &kPolyline, &d2, &index, &t, &st), 1);
  EXPECT_EQ(st, kBadArgument);
  EXPECT_EQ(ynoaod(&n, p, &one, pts, &kPolyline, &lim, &e, &d2, &index, &t, &st), 1);
  EXPECT_EQ(st, kBadArgument);
}

TEST(NumNearest, SegmentPairCases) {
  int32_t n = 2, st = -1;
  double d2, t1, t2;
  const double cross1[4] = {0, 0, 2, 2}, cross2[4] = {0, 2, 2, 0};
  ASSERT_EQ(ynoall(&n, cross1, cross2, &d2, &t1, &t2, &st), 0);
  EXPECT_NEAR(d2, 0, 1e-30);
  EXPECT_DOUBLE_EQ(t1, 0.5);
  EXPECT_DOUBLE_EQ(t2, 0.5);
  // The end (1, 0) of the first segment faces the start (2, 1) of the other, so both parameters
  // sit at their bounds and d2 = 1 + 1 = 2.
  const double a[4] = {0, 0, 1, 0}, beyond[4] = {2, 1, 3, 1};
  ASSERT_EQ(ynoall(&n, a, beyond, &d2, &t1, &t2, &st), 0);
  EXPECT_EQ(t1, 1.0);
  EXPECT_EQ(t2, 0.0);
  EXPECT_DOUBLE_EQ(d2, 2.0);
  // For collinear segments that overlap, the nearest pair is not unique, and the expected answer
  // is the middle of the shared stretch. In the first row the stretch runs from 0.5 to 1, its
  // middle 0.75 gives t1 = 0.75, and t2 = (0.75 - 0.5) / 2.5 = 0.1.
  struct Overlap {
    double s2[4], t1, t2;
  } overlaps[] = {
      {{0.5, 0, 3, 0}, 0.75, 0.1},                                         // covers the end of segment 1
      {{-1, 0, 0.5, 0}, 0.25, 0.5 + 0.25 / 1.5 * 0 + (1.25 / 1.5) - 0.5},  // covers its start
      {{-1, 0, 2, 0}, 0.5, 0.5},                                           // covers all of it
      {{0.2, 0, 0.6, 0}, 0.4, 0.5},                                        // inside it
  };
  for (const Overlap& o : overlaps) {
    ASSERT_EQ(ynoall(&n, a, o.s2, &d2, &t1, &t2, &st), 1);
    EXPECT_EQ(st, kUndetermined);
    EXPECT_DOUBLE_EQ(t1, o.t1) << o.s2[0];
    EXPECT_NEAR(t2, o.t2, 1e-15) << o.s2[0];
    EXPECT_NEAR(d2, 0, 1e-30);
  }
  // A segment shrunk to a point leaves t2 free, so 0.5 is expected for it, while t1 = 0.5 is the
  // true projection. The status is kUndetermined, yet d2 = 1 is still valid.
  const double point[4] = {0.5, 1, 0.5, 1};
  ASSERT_EQ(ynoall(&n, a, point, &d2, &t1, &t2, &st), 1);
  EXPECT_EQ(st, kUndetermined);
  EXPECT_EQ(t1, 0.5);
  EXPECT_EQ(t2, 0.5);
  EXPECT_DOUBLE_EQ(d2, 1.0);
  int32_t one = 1;
  EXPECT_EQ(ynoall(&one, a, point, &d2, &t1, &t2, &st), 1);
  EXPECT_EQ(st, kBadArgument);
}

TEST(NumNearest, LinesAndSegmentLine) {
  int32_t n = 3, st = -1;
  double d2, s1, s2, t;
  // A line is stored as its direction followed by a point on it: l1 passes through (0, 1, 0) and
  // l2 through (5, 0, 3), both along x. Being parallel, they have no unique nearest pair. The
  // expected answer keeps s1 = 0 and slides the second line back by 5 to (0, 0, 3), so d2 = 1 + 9
  // = 10.
  const double l1[6] = {1, 0, 0, 0, 1, 0}, l2[6] = {1, 0, 0, 5, 0, 3};
  ASSERT_EQ(ynoali(&n, l1, l2, &d2, &s1, &s2, &st), 1);  // parallel
  EXPECT_EQ(st, kUndetermined);
  EXPECT_EQ(s1, 0.0);
  EXPECT_EQ(s2, -5.0);
  EXPECT_DOUBLE_EQ(d2, 10.0);
  // l3 runs along z through (2, 0, 0). The nearest points are (2, 1, 0) and (2, 0, 0), hence s1 =
  // 2, s2 = 0 and d2 = 1.
  const double l3[6] = {0, 0, 1, 2, 0, 0};
  ASSERT_EQ(ynoali(&n, l1, l3, &d2, &s1, &s2, &st), 0);
  EXPECT_DOUBLE_EQ(s1, 2);
  EXPECT_DOUBLE_EQ(s2, 0);
  EXPECT_DOUBLE_EQ(d2, 1);
  const double seg[6] = {0, 0, 0, 0, 0, 4};
  ASSERT_EQ(ynoal2(&n, seg, l1, &d2, &t, &s1, &st), 0);
  EXPECT_DOUBLE_EQ(t, 0);
  EXPECT_DOUBLE_EQ(s1, 0);
  EXPECT_DOUBLE_EQ(d2, 1);
  // Parallel to the line, every point of this segment is equally near. Its middle (1, 0, 0) is
  // expected, which puts s1 at 1.
  const double par[6] = {0, 0, 0, 2, 0, 0};
  ASSERT_EQ(ynoal2(&n, par, l1, &d2, &t, &s1, &st), 1);
  EXPECT_EQ(st, kUndetermined);
  EXPECT_EQ(t, 0.5);
  EXPECT_DOUBLE_EQ(s1, 1);
  EXPECT_DOUBLE_EQ(d2, 1);
}

TEST(NumNearest, MidpointsOfLinePairs) {
  const int32_t kind1 = 1, kind2 = 2, m = 2;
  // The directions have lengths 2, 1, 3 and 1. The first pair is nearest at (0, 0, 0) and (0, 0,
  // 2), which puts the kind 1 midpoint at (0, 0, 1).
  const double p1[6] = {0, 0, 0, 0, 0, 0}, u[6] = {2, 0, 0, 1, 0, 0};
  const double p2[6] = {0, 0, 2, 0, 1, 0}, v[6] = {0, 3, 0, 1, 0, 0}, tp[2] = {1, 2};
  double out[6];
  int32_t st = -1;
  ASSERT_EQ(ynoalo(&kind1, &m, p1, u, p2, v, tp, out, &st), 0);
  EXPECT_EQ(st, kUndetermined);  // the second pair is parallel
  EXPECT_NEAR(out[2], 1, 1e-15);
  EXPECT_NEAR(out[0], 0, 1e-15);
  // Kind 2 takes the points at distance tp along each line, after scaling the directions to unit
  // length: tp = 1 along (2, 0, 0) gives (1, 0, 0), not (2, 0, 0). No nearest pair is needed, so
  // the parallel second pair leaves the status at 0.
  ASSERT_EQ(ynoalo(&kind2, &m, p1, u, p2, v, tp, out, &st), 0);
  EXPECT_EQ(st, 0);
  EXPECT_DOUBLE_EQ(out[0], 0.5);  // (1, 0, 0) and (0, 1, 2)
  EXPECT_DOUBLE_EQ(out[1], 0.5);
  EXPECT_DOUBLE_EQ(out[3], 2.0);  // (2, 0, 0) and (2, 1, 0)
  const int32_t kind3 = 3, none = 0;
  EXPECT_EQ(ynoalo(&kind3, &m, p1, u, p2, v, tp, out, &st), 1);
  EXPECT_EQ(st, kTooLarge);
  EXPECT_EQ(ynoalo(&kind1, &none, p1, u, p2, v, tp, out, &st), 1);
  EXPECT_EQ(st, kBadArgument);
  // A direction of length zero cannot be scaled to unit length, so kind 2 fails with kNullVector.
  const double zero[6] = {};
  EXPECT_EQ(ynoalo(&kind2, &m, p1, zero, p2, v, tp, out, &st), 1);
  EXPECT_EQ(st, kNullVector);
}

TEST(NumNearest, TriangleAndSubspaceCases) {
  int32_t n = 3, st = -1;
  const double q[3] = {0, 0, 0}, u[3] = {1, 0, 0}, v[3] = {0, 1, 0};
  double d2, ab[2];
  const double above[3] = {0.25, 0.25, 2};
  ASSERT_EQ(ynoatr(&n, above, q, u, v, &d2, ab, &st), 0);
  EXPECT_DOUBLE_EQ(ab[0], 0.25);
  EXPECT_DOUBLE_EQ(ab[1], 0.25);
  EXPECT_DOUBLE_EQ(d2, 4);
  // The nearest point is the corner q + u = (1, 0, 0), at squared distance 1 + 1 = 2. It belongs
  // to two edges, and (a, b) must come out as exactly (1, 0) whichever of them supplies it.
  const double tie[3] = {2, -1, 0};  // edges 1 and 3 both at squared distance 2
  ASSERT_EQ(ynoatr(&n, tie, q, u, v, &d2, ab, &st), 0);
  EXPECT_EQ(ab[0], 1.0);
  EXPECT_EQ(ab[1], 0.0);
  EXPECT_DOUBLE_EQ(d2, 2);
  const double zero[3] = {0, 0, 0};
  EXPECT_EQ(ynoatr(&n, above, q, u, zero, &d2, ab, &st), 1);
  EXPECT_EQ(st, kUndetermined);
  // With no directions the subspace is just its origin, so d2 is the plain squared distance 0.0625
  // + 0.0625 + 4 = 4.125. At the other end, k = 4 directions cannot be independent in 3 dimensions
  // and are refused.
  int32_t k = 0;
  double c[3];
  ASSERT_EQ(ynoaot(&n, &k, above, q, u, &d2, c, &st), 0);
  EXPECT_DOUBLE_EQ(d2, 4.125);
  k = 4;
  EXPECT_EQ(ynoaot(&n, &k, above, q, u, &d2, c, &st), 1);
  EXPECT_EQ(st, kBadArgument);
}

TEST(NumNearest, AgainstBruteForce) {
  std::mt19937_64 g(7801);
  double worst[8] = {};  // apl, aon, all, al2, ali, aot, atr, aod
  for (int trial = 0; trial < 300; ++trial) {
    // The dimension cycles through 2, 3, 4 and 5. p is drawn from a wider range than the segment
    // ends, so feet beyond an end occur as well as interior ones.
    int32_t n = 2 + trial % 4, st = 0;
    std::vector<double> p = random_vector(g, n, -2, 2), s1 = random_vector(g, 2 * n), s2 = random_vector(g, 2 * n);
    if (trial % 10 == 0)  // parallel segments
      for (int i = 0; i < n; ++i) s2[n + i] = s2[i] + 0.7 * (s1[n + i] - s1[i]);
    double d2, t, t1, t2, s;
    // Point onto a segment.
    ynoapl(&n, p.data(), s1.data(), &d2, &t, &st);
    const double* A = s1.data();
    const double* B = A + n;
    const double* C = s2.data();
    const double* D = C + n;
    const double* P = p.data();
    const double ref_pl = min1([&](double x) { return gap(n, A, B, x, P, P, 0); });
    worst[0] = std::max(worst[0], relative(d2, ref_pl));
    // Recomputing the distance from the returned t ties the two outputs together: a right d2 with
    // a wrong t fails here.
    EXPECT_NEAR(gap(n, A, B, t, P, P, 0), d2, 1e-12);
    // Point onto a polyline of 6 points.
    int32_t m = 6, index = 0;
    std::vector<double> pts = random_vector(g, n * m, -2, 2);
    ynoaon(&n, p.data(), &m, pts.data(), &kPolyline, &d2, &index, &t, &st);
    // The distance to a whole polyline is not convex in one running parameter, so each of the five
    // segments is minimised on its own and the smallest value kept.
    double ref_on = 1e300;
    for (int k = 0; k + 1 < m; ++k)
      ref_on = std::min(ref_on, min1([&](double x) { return gap(n, &pts[k * n], &pts[(k + 1) * n], x, P, P, 0); }));
    worst[1] = std::max(worst[1], relative(d2, ref_on));
    // The same within a limit: the hit iff the nearest is strictly inside it.
    const double lim = 0.5, margin = 0;
    int32_t idx2 = 0;
    double d2lim;
    ynoaod(&n, p.data(), &m, pts.data(), &kPolyline, &lim, &margin, &d2lim, &idx2, &t, &st);
    // Within 1e-12 of the limit, rounding could decide either way, so neither branch applies
    // there. Outside that band a hit must have a nonzero index and a miss index 0.
    if (ref_on < lim - 1e-12) {
      EXPECT_NE(idx2, 0);
      worst[7] = std::max(worst[7], relative(d2lim, ref_on));
    } else if (ref_on > lim + 1e-12) {
      EXPECT_EQ(idx2, 0);
    }
    // Two segments.
    ynoall(&n, s1.data(), s2.data(), &d2, &t1, &t2, &st);
    const double ref_ll = min2([&](double x, double y) { return gap(n, A, B, x, C, D, y); });
    worst[2] = std::max(worst[2], relative(d2, ref_ll));
    EXPECT_NEAR(gap(n, A, B, t1, C, D, t2), d2, 1e-12);
    // A segment and a line; two lines (the lines through the second segment).
    std::vector<double> line(2 * n), line1(2 * n);
    double len = 0, len1 = 0;
    for (int i = 0; i < n; ++i) len += (s2[n + i] - s2[i]) * (s2[n + i] - s2[i]);
    for (int i = 0; i < n; ++i) len1 += (s1[n + i] - s1[i]) * (s1[n + i] - s1[i]);
    for (int i = 0; i < n; ++i) {
      // The routines take a unit direction first and then a point. len and len1 hold squared
      // lengths, hence the square roots.
      line[i] = (s2[n + i] - s2[i]) / std::sqrt(len), line[n + i] = s2[i];
      line1[i] = (s1[n + i] - s1[i]) / std::sqrt(len1), line1[n + i] = s1[i];
    }
    // Squared distance from the point X0 + x (X1 - X0) to the line L.
    auto to_line = [&](const std::vector<double>& l, const double* x0, const double* x1, double x) {
      double f = 0, s = 0;
      // f is the position of the foot along the line. This dot product gives it only because l
      // starts with a unit direction; the loop below then sums the squares of what remains across
      // the line.
      for (int i = 0; i < n; ++i) f += (x0[i] + x * (x1[i] - x0[i]) - l[n + i]) * l[i];
      for (int i = 0; i < n; ++i) {
        const double d = x0[i] + x * (x1[i] - x0[i]) - l[n + i] - f * l[i];
        s += d * d;
      }
      return s;
    };
    // A nonzero return, as for parallel input, is left out of the comparison.
    if (ynoal2(&n, A, line.data(), &d2, &t, &s, &st) == 0) {
      const double ref_l2 = min1([&](double x) { return to_line(line, A, B, x); });
      worst[3] = std::max(worst[3], relative(d2, ref_l2));
    }
    double c1 = 0;
    if (ynoali(&n, line1.data(), line.data(), &d2, &c1, &s, &st) == 0) {
      // Brute force on a window of the first line around its closest point.
      std::vector<double> w0(n), w1(n);
      // min1 needs a bounded interval and a line has no ends, so the search covers 20 units
      // centred on the returned c1, from c1 - 10 to c1 + 10.
      for (int i = 0; i < n; ++i) w0[i] = line1[n + i] + (c1 - 10) * line1[i], w1[i] = w0[i] + 20 * line1[i];
      const double ref_li = min1([&](double x) { return to_line(line, w0.data(), w1.data(), x); });
      worst[4] = std::max(worst[4], relative(d2, ref_li));
    }
    // Subspace of k orthonormal directions.
    int32_t k = 1 + (int32_t)(g() % n);
    std::vector<double> raw = random_vector(g, n * k), basis(n * k), coords(k), origin = random_vector(g, n);
    ASSERT_EQ(ynvgvv(&n, &k, raw.data(), basis.data(), &st), 0);
    ynoaot(&n, &k, p.data(), origin.data(), basis.data(), &d2, coords.data(), &st);
    // The foot is rebuilt as origin + sum of coords[j] * basis[j], so d2 is measured against the
    // coordinates returned with it, with no search involved.
    std::vector<double> foot = origin;
    for (int j = 0; j < k; ++j)
      for (int i = 0; i < n; ++i) foot[i] += coords[j] * basis[(size_t)j * n + i];
    worst[5] = std::max(worst[5], relative(d2, dist2(foot, p)));
    // A triangle.
    std::vector<double> q = random_vector(g, n), u = random_vector(g, n), v = random_vector(g, n);
    double ab[2];
    ynoatr(&n, p.data(), q.data(), u.data(), v.data(), &d2, ab, &st);
    auto tri = [&](double a, double b) {
      double x = 0;
      for (int i = 0; i < n; ++i) {
        const double d = q[i] + a * u[i] + b * v[i] - p[i];
        x += d * d;
      }
      return x;
    };
    // (a, b) = (x (1 - y), y) maps the square onto the triangle; the
    // function is convex in x for each y, and the outer minimum is taken on a
    // grid refined by ternary search around its best node.
    auto row = [&](double y) { return min1([&](double x) { return tri(x * (1 - y), y); }); };
    int best = 0;
    double ref_tr = 1e300;
    for (int c = 0; c <= 40; ++c) {
      const double r = row(c / 40.0);
      // The strict comparison keeps the first of equal rows. At c = 40 the row shrinks to the
      // single corner (0, 1).
      if (r < ref_tr) ref_tr = r, best = c;
    }
    // The neighbours of the best node bracket the minimum, clamped so that y stays in [0, 1]: best
    // = 0 gives the interval from 0 to 1/40. Sixty steps then cut a width of at most 0.05 to about
    // 1.4e-12.
    const double lo = std::max(0, best - 1) / 40.0, hi = std::min(40, best + 1) / 40.0;
    double a0 = lo, a1 = hi;
    for (int it = 0; it < 60; ++it) {
      const double m1 = a0 + (a1 - a0) / 3, m2 = a1 - (a1 - a0) / 3;
      if (row(m1) < row(m2))
        a1 = m2;
      else
        a0 = m1;
    }
    // The best grid value is kept if the refined one is no smaller, so refinement can only lower
    // the reference.
    ref_tr = std::min(ref_tr, row((a0 + a1) / 2));
    // The search can only overestimate the minimum, apart from rounding, so d2 may lie below the
    // reference but not above it.
    EXPECT_LE(d2, ref_tr + 1e-12);
    worst[6] = std::max(worst[6], relative(d2, ref_tr));
    EXPECT_NEAR(tri(ab[0], ab[1]), d2, 1e-12);
  }
  std::printf(
      "worst relative d2 error against brute force: ynoapl %.2e, ynoaon %.2e, ynoaod %.2e, ynoall %.2e, ynoal2 "
      "%.2e, ynoali %.2e, ynoaot %.2e, ynoatr %.2e\n",
      worst[0], worst[1], worst[7], worst[2], worst[3], worst[4], worst[5], worst[6]);
  // The failing index follows the order noted at the declaration of worst, where 7 is ynoaod; the
  // printed line above shows that value third.
  for (int i = 0; i < 8; ++i) EXPECT_LT(worst[i], 1e-10) << i;
}

}  // namespace
