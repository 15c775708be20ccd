// Fits of lines, planes, circles and spheres to point sets, flatness tests,
// and the circle through three points.
#include <cstdio>

#include "numeric_fixture.h"

namespace {
// m points of a circle (n = 2) or sphere (n = 3) of centre c and radius r,
// each moved radially by up to `noise`.
std::vector<double> round_points(std::mt19937_64& g, int n, int m, const double* c, double r, double noise) {
  // Scaling a vector of independent normal draws to unit length gives directions spread evenly
  // over the circle or sphere, which uniform draws per coordinate would not.
  std::normal_distribution<double> nd(0, 1);
  std::uniform_real_distribution<double> u(-noise, noise);
  std::vector<double> p(n * m);
  for (int k = 0; k < m; ++k) {
    double v[3], len = 0;
    for (int i = 0; i < n; ++i) v[i] = nd(g), len += v[i] * v[i];
    len = std::sqrt(len);
    // The radius is redrawn for each point, so the offset is purely radial and stays within
    // `noise`; with noise 0 the points lie on the surface up to rounding.
    const double rr = r + u(g);
    for (int i = 0; i < n; ++i) p[k * n + i] = c[i] + rr * v[i] / len;
  }
  return p;
}
}  // namespace

TEST(Fits, PrincipalDirectionsAndShapes) {
  // Points along a line in 3-D: case 1 and case 3 give the line, case 2 fails.
  std::vector<double> line;
  // The points run from (1, 2, -1) to (5, 10, 1) in steps of (1, 2, 0.5), so the centroid's first
  // coordinate is (1+2+3+4+5)/5 = 3, the value expected of c[0] below.
  for (int k = 0; k < 5; ++k) line.insert(line.end(), {1.0 + k, 2.0 + 2 * k, -1.0 + 0.5 * k});
  const int32_t three = 3, five = 5, in_order = 17;
  double c[3], r[6];
  int32_t count = -1, st = -1;
  for (int32_t shape : {1, 2, 3}) {
    // The return code and the status are checked apart: shape 2 returns 1 with kUndetermined, yet
    // count is still set to 1, the dimension the points really have.
    const int32_t rc = ynlalh(&three, &five, line.data(), &in_order, &shape, &count, c, r, &st);
    EXPECT_EQ(count, 1) << shape;
    EXPECT_EQ(rc, shape == 2 ? 1 : 0);
    EXPECT_EQ(st, shape == 2 ? kUndetermined : 0);
    const double len = std::sqrt(1 + 4 + 0.25);
    // The fitted direction may point either way along the line, hence the absolute value; dividing
    // by the length sqrt(5.25) of (1, 2, 0.5) makes a perfect match equal 1.
    EXPECT_NEAR(std::fabs(r[0] * 1 + r[1] * 2 + r[2] * 0.5) / len, 1, 1e-12);
    EXPECT_NEAR(c[0], 3, 1e-12);
  }
  const int32_t bad_kind = 18, shape = 1, four = 4, two = 2, zero = 0;
  // The comma expression makes the call, drops its return code and compares the status it wrote,
  // so each refusal fits in one line.
  EXPECT_EQ((ynlalh(&three, &five, line.data(), &bad_kind, &shape, &count, c, r, &st), st), kTooLarge);
  EXPECT_EQ((ynlalh(&four, &five, line.data(), &in_order, &shape, &count, c, r, &st), st), kTooLarge);
  // Shape 3 was accepted for 3-D points in the loop above; in the plane it exceeds the dimension
  // and is refused.
  EXPECT_EQ((ynlalh(&two, &five, line.data(), &in_order, &three, &count, c, r, &st), st), kTooLarge);
  EXPECT_EQ((ynlalh(&three, &zero, line.data(), &in_order, &shape, &count, c, r, &st), st), kBadArgument);
  // ynlah2 beyond 3-D takes its work table and reports the cap; none stays.
  const int before = live_tables();
  double c4[4], vec[16], val[4];
  EXPECT_EQ((ynlah2(&four, &five, line.data(), c4, vec, val, &st), st), kTooLarge);
  EXPECT_EQ(live_tables(), before);
  // Two points in 2-D coincide: case 1 is undetermined, case 2 is not.
  const double same[4] = {1, 1, 1, 1};
  const int32_t s1 = 1, s2 = 2;
  EXPECT_EQ((ynlalh(&two, &two, same, &in_order, &s1, &count, c, r, &st), st), kUndetermined);
  EXPECT_EQ(ynlalh(&two, &two, same, &in_order, &s2, &count, c, r, &st), 0);
  // The fit succeeds with count 0, since coinciding points span no direction at all.
  EXPECT_EQ(count, 0);
}

TEST(Fits, DimensionOfTheSmallestFlat) {
  const int32_t three = 3, alt = 274;
  const double tol = 1e-9;
  // The expected counts follow from the points: four corners of a square in z = 1 give 2, three
  // points on the diagonal give 1, a repeated point gives 0, and the origin with the three unit
  // points fills space, which is answered by -1.
  struct Case {
    std::vector<double> p;
    int32_t count;
  } cases[] = {
      {{0, 0, 1, 1, 0, 1, 0, 1, 1, 1, 1, 1}, 2},
      {{0, 0, 0, 1, 1, 1, 2, 2, 2}, 1},
      {{1, 2, 3, 1, 2, 3}, 0},
      {{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}, -1},
  };
  for (const Case& c : cases) {
    const int32_t m = (int32_t)c.p.size() / 3;
    double centroid[3], r[6];
    // The start values 9 and -1 differ from the results expected of a successful call, except that
    // -1 is also a status never expected here, so an output left unwritten shows up.
    int32_t count = 9, st = -1;
    ASSERT_EQ(ynlant(&three, &m, c.p.data(), &alt, &tol, &count, centroid, r, &st), 0);
    EXPECT_EQ(count, c.count);
  }
  const int32_t four = 4, m = 2;
  double centroid[4], r[8];
  int32_t count = 0, st = 0;
  // Two points of four coordinates need eight numbers, which the twelve of the first case supply.
  EXPECT_EQ((ynlant(&four, &m, cases[0].p.data(), &alt, &tol, &count, centroid, r, &st), st), kTooLarge);
}

TEST(Fits, PointsAgainstAFlat) {
  // Five points near the line y = 0 of the plane, one of them (the middle one) off.
  const double p[10] = {0, 0, 1, 0, 2, 0.5, 3, 0, 4, 0};
  const double o[2] = {0, 0}, dir[2] = {1, 0};
  const int32_t two = 2, five = 5, one = 1, zero = 0, in_order = 17, alt = 274;
  for (int32_t kind : {in_order, alt}) {
    int32_t flag = -1, st = -1;
    // The middle point (2, 0.5) lies 0.5 from the line and the others lie on it, so a tolerance of
    // 0.6 accepts the set and 0.4 rejects it.
    double tol = 0.6;
    ASSERT_EQ(yngcoa(&two, &five, p, &kind, &one, o, dir, &tol, &flag, &st), 0);
    EXPECT_EQ(flag, 1);
    tol = 0.4;
    yngcoa(&two, &five, p, &kind, &one, o, dir, &tol, &flag, &st);
    EXPECT_EQ(flag, 0);
  }
  int32_t flag = -1, st = -1;
  // The same data against flats of dimension 0 and 2: the farthest point, (4, 0), is 4 from the
  // origin o, within 10, and a flat of dimension 2 is the whole plane, so both pass.
  const double tol = 10;
  ASSERT_EQ(yngcoa(&two, &five, p, &in_order, &zero, o, dir, &tol, &flag, &st), 0);
  EXPECT_EQ(flag, 1);
  ASSERT_EQ(yngcoa(&two, &five, p, &in_order, &two, o, dir, &tol, &flag, &st), 0);
  EXPECT_EQ(flag, 1);
  const int32_t three = 3, neg = -1;
  // The flat's dimension has to lie between 0 and that of the space, so 3 and -1 are both refused
  // in the plane.
  EXPECT_EQ((yngcoa(&two, &five, p, &in_order, &three, o, dir, &tol, &flag, &st), st), kBadArgument);
  EXPECT_EQ((yngcoa(&two, &five, p, &in_order, &neg, o, dir, &tol, &flag, &st), st), kBadArgument);
  EXPECT_EQ((yngcoa(&two, &zero, p, &in_order, &one, o, dir, &tol, &flag, &st), st), kBadArgument);
}

TEST(Fits, SpheresExactAndLeastSquares) {
  const double circle[8] = {1, 0, 0, 1, -1, 0, 0, -1};
  const int32_t two = 2, three = 3, four = 4;
  double c[3], r = 0;
  int32_t st = -1;
  // Four points overdetermine a circle, while the three used next are just enough to fix it; both
  // calls must find the unit circle.
  ASSERT_EQ(ynlss2(&two, &four, circle, c, &r, &st), 0);
  EXPECT_NEAR(c[0], 0, 1e-15);
  EXPECT_NEAR(c[1], 0, 1e-15);
  EXPECT_NEAR(r, 1, 1e-15);
  ASSERT_EQ(ynlss2(&two, &three, circle, c, &r, &st), 0);
  EXPECT_NEAR(r, 1, 1e-14);
  // Exact sphere through four points.
  const double four_pts[12] = {3, 2, 1, 1, 4, 1, 1, 2, 3, -1, 2, 1};
  // Each point is the centre (1, 2, 1) moved by 2 along an axis: +x, +y, +z and -x. They are not
  // coplanar, so the sphere is unique.
  ASSERT_EQ(ynlsss(&three, four_pts, c, &r, &st), 0);
  EXPECT_NEAR(c[0], 1, 1e-14);
  EXPECT_NEAR(c[1], 2, 1e-14);
  EXPECT_NEAR(c[2], 1, 1e-14);
  EXPECT_NEAR(r, 2, 1e-14);
  // Refusals: sizes, a singular system (points on a line).
  const double on_line[8] = {0, 0, 1, 1, 2, 2, 3, 3};
  EXPECT_EQ((ynlss2(&two, &four, on_line, c, &r, &st), st), kTooLarge);
  EXPECT_EQ((ynlsss(&two, on_line, c, &r, &st), st), kTooLarge);
  // A circle needs three points, so two count as a bad argument rather than a singular system.
  EXPECT_EQ((ynlss2(&two, &two, circle, c, &r, &st), st), kBadArgument);
  const int32_t one = 1;
  EXPECT_EQ((ynlsss(&one, circle, c, &r, &st), st), kBadArgument);
  int32_t flag = -1;
  const double tol = 1e-9;
  EXPECT_EQ((yngpns(&two, &two, circle, &tol, &flag, c, &r, &st), st), kBadArgument);
  // The flag was -1 before the call, so the refused call has set it to 1: too few points still
  // count as lying on a circle.
  EXPECT_EQ(flag, 1);
  ASSERT_EQ(yngpns(&two, &four, circle, &tol, &flag, c, &r, &st), 0);
  EXPECT_EQ(flag, 1);
  // The last three points fix the unit circle and the first lies 0.1 outside it. That is a valid
  // answer, so the call returns 0 and only the flag drops.
  const double oval[8] = {1.1, 0, 0, 1, -1, 0, 0, -1};
  ASSERT_EQ(yngpns(&two, &four, oval, &tol, &flag, c, &r, &st), 0);
  EXPECT_EQ(flag, 0);
  // Many points take the work tables, and give them back.
  std::mt19937_64 g(3);
  const double c0[3] = {1, -2, 0.5};
  const int32_t many = 200;
  auto big = round_points(g, 3, many, c0, 2, 0);
  // The count is taken just before the fit, so the comparison after it concerns only tables made
  // by this call.
  const int before = live_tables();
  ASSERT_EQ(ynlss2(&three, &many, big.data(), c, &r, &st), 0);
  EXPECT_NEAR(r, 2, 1e-12);
  EXPECT_EQ(live_tables(), before);
}

TEST(Fits, NoisySamplesAccuracy) {
  std::mt19937_64 g(2026);
  std::uniform_real_distribution<double> u(-1, 1);
  const double noise = 1e-3;
  double worst_circle = 0, worst_sphere = 0, worst_line = 0, worst_plane = 0;
  for (int trial = 0; trial < 40; ++trial) {
    const double c0[3] = {5 * u(g), 5 * u(g), 5 * u(g)}, r0 = 1 + std::fabs(u(g));
    for (int32_t n : {2, 3}) {
      const int32_t m = 60;
      // For n = 2 only the first two coordinates of c0 are used, so one random centre serves both
      // the circle and the sphere.
      auto p = round_points(g, n, m, c0, r0, noise);
      double c[3], r;
      int32_t st = 0;
      ASSERT_EQ(ynlss2(&n, &m, p.data(), c, &r, &st), 0);
      // The error of a trial is the larger of the radius error and the worst error in a centre
      // coordinate.
      double e = std::fabs(r - r0);
      for (int i = 0; i < n; ++i) e = std::max(e, std::fabs(c[i] - c0[i]));
      (n == 2 ? worst_circle : worst_sphere) = std::max(n == 2 ? worst_circle : worst_sphere, e);
    }
    // A line and a plane in 3-D, sampled with noise across them.
    double d[3] = {u(g), u(g), u(g)}, q[3] = {u(g), u(g), u(g)}, nrm[3];
    const double ld = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    for (double& x : d) x /= ld;
    // The cross product of d with a random q gives a normal to d; crossing that normal with d
    // again yields e2, so d and e2 form an orthonormal basis of the plane.
    kov_num_cross(d, q, nrm);
    const double ln = std::sqrt(nrm[0] * nrm[0] + nrm[1] * nrm[1] + nrm[2] * nrm[2]);
    for (double& x : nrm) x /= ln;
    double e2[3];
    kov_num_cross(nrm, d, e2);
    const int32_t three = 3, m = 80, kind = 17, line = 1, plane = 2;
    std::vector<double> lp(3 * m), pp(3 * m);
    for (int k = 0; k < m; ++k) {
      const double s = 4 * u(g), w = 4 * u(g);
      for (int i = 0; i < 3; ++i) {
        lp[3 * k + i] = c0[i] + s * d[i] + noise * u(g);
        // The draw is renewed for each coordinate and scaled by the normal's component, so a point
        // moves by at most `noise` in total.
        pp[3 * k + i] = c0[i] + s * d[i] + w * e2[i] + noise * u(g) * nrm[i];
      }
    }
    double c[3], r[6];
    int32_t count = 0, st = 0;
    ASSERT_EQ(ynlalh(&three, &m, lp.data(), &kind, &line, &count, c, r, &st), 0);
    ASSERT_EQ(count, 1);
    // This keeps 1 - |cos| of the angle between fitted and true direction; the absolute value
    // ignores the sign of the fitted vector.
    worst_line = std::max(worst_line, 1 - std::fabs(r[0] * d[0] + r[1] * d[1] + r[2] * d[2]));
    ASSERT_EQ(ynlalh(&three, &m, pp.data(), &kind, &plane, &count, c, r, &st), 0);
    ASSERT_EQ(count, 2);
    double fn[3];
    // The two directions returned in r span the fitted plane, so their cross product is its
    // normal, whatever basis of the plane the fit chose.
    kov_num_cross(r, r + 3, fn);
    worst_plane = std::max(worst_plane, 1 - std::fabs(fn[0] * nrm[0] + fn[1] * nrm[1] + fn[2] * nrm[2]));
  }
  // For a small angle t, 1 - cos t is about t*t/2, so a value of 2e-6 becomes 2e-3 rad. The maxima
  // start at 0, so rounding cannot put a negative number under the root.
  worst_line = std::sqrt(2 * worst_line);  // as an angle
  worst_plane = std::sqrt(2 * worst_plane);
  std::printf("fits to samples with noise 1e-3: circle worst %.3g, sphere %.3g (centre or radius), line %.3g rad, "
              "plane normal %.3g rad\n",
              worst_circle, worst_sphere, worst_line, worst_plane);
  // The limits are twice the noise amplitude of 1e-3.
  EXPECT_LT(worst_circle, 2e-3);
  EXPECT_LT(worst_sphere, 2e-3);
  EXPECT_LT(worst_line, 2e-3);
  EXPECT_LT(worst_plane, 2e-3);
}

TEST(Fits, CircleThroughThreePoints) {
  const double p[9] = {1, 0, 0, 0, 1, 0, -1, 0, 0};
  double c[3], ax[6], rec[5], ang[2];
  int32_t st = -1;
  const int32_t arc = 1, whole = 0;
  ASSERT_EQ(ynlckc(p, &arc, c, ax, rec, ang, &st), 0);
  // The first axis points from the centre to the first point and the second a quarter turn on
  // towards the second point, so the third point (-1, 0, 0) is reached at angle pi.
  const double want_ax[6] = {1, 0, 0, 0, 1, 0};
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(c[i], 0, 1e-15);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(ax[i], want_ax[i], 1e-15);
  EXPECT_NEAR(rec[1], 1, 1e-15);
  EXPECT_EQ(rec[0], 0);
  EXPECT_EQ(ang[0], 0);
  EXPECT_NEAR(ang[1], kPi, 1e-15);
  ASSERT_EQ(ynlckc(p, &whole, c, ax, rec, ang, &st), 0);
  EXPECT_EQ(ang[1], 2 * kPi);
  // Random circles in space: the arc from the first point through the second
  // reaches the third at the end angle.
  std::mt19937_64 g(8);
  std::uniform_real_distribution<double> u(-1, 1);
  double worst = 0;
  for (int trial = 0; trial < 100; ++trial) {
    double q[9];
    for (double& x : q) x = 3 * u(g);
    // A random triple that the routine refuses has no circle to check and is skipped.
    if (ynlckc(q, &arc, c, ax, rec, ang, &st) != 0) continue;
    for (int k = 0; k < 3; ++k) {
      double d = 0;
      for (int i = 0; i < 3; ++i) d += (q[3 * k + i] - c[i]) * (q[3 * k + i] - c[i]);
      worst = std::max(worst, std::fabs(std::sqrt(d) - rec[1]));
    }
    double e[3];
    // Rebuilds the point at the end angle from centre, radius and axes, and subtracts the third
    // input point; what remains is the error.
    for (int i = 0; i < 3; ++i)
      e[i] = c[i] + rec[1] * (std::cos(ang[1]) * ax[i] + std::sin(ang[1]) * ax[3 + i]) - q[6 + i];
    worst = std::max(worst, std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]));
    // The second point lies on the arc: its angle is below the end angle.
    double x = 0, y = 0;
    for (int i = 0; i < 3; ++i) x += (q[3 + i] - c[i]) * ax[i], y += (q[3 + i] - c[i]) * ax[3 + i];
    // atan2 answers between -pi and pi while the arc runs upwards from 0, so a negative angle
    // gains a full turn: -pi/2 becomes 3*pi/2 before the comparison.
    double a2 = std::atan2(y, x);
    if (a2 < 0) a2 += 2 * kPi;
    EXPECT_LT(a2, ang[1]);
  }
  std::printf("circles through three points: worst error %.3g\n", worst);
  EXPECT_LT(worst, 1e-12);
  const double aligned[9] = {0, 0, 0, 1, 1, 1, 2, 2, 2};
  EXPECT_EQ((ynlckc(aligned, &arc, c, ax, rec, ang, &st), st), kUndetermined);
  const int32_t bad = 2;
  EXPECT_EQ((ynlckc(p, &bad, c, ax, rec, ang, &st), st), kTooLarge);
}
