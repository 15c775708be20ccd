// The refinement of a guide crossing the section plane and the circles
// tangent to a line at a point and to a second line.
#include <gtest/gtest.h>

#include <array>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "kov/kovcurves.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kovfixtures.h"
#include "kovgeometry_sweeps.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"
#include "kovsweepstarts.h"

using kov::fx::Arc;

namespace {

// A curve record copied into a `dynar` work table, given back at the end.
struct DynarCurve {
  int32_t index = 0, handle = 0;
  explicit DynarCurve(const std::vector<double>& rec) {
    const int32_t type = 3, n = static_cast<int32_t>(rec.size());
    EXPECT_EQ(altes(dynar, &type, &n, &index, &handle), 0);
    std::copy(rec.begin(), rec.end(), data());
  }
  double* data() const { return reinterpret_cast<double*>(dynar) + (index - 1); }
  ~DynarCurve() { detes(&handle); }
};

void set_plane(std::array<double, 3> p, std::array<double, 3> t) {
  for (int i = 0; i < 3; ++i) utili3[1 + i] = p[i], utili3[4 + i] = t[i];
}

struct Starts : ::testing::Test {
  kov::fx::Model m;
  void SetUp() override {
    inikovlx();
    m.tolerance_set({1e-6, 1e-6, 1e-6, 1e-10});
  }
  void TearDown() override { EXPECT_TRUE(kov::fx::verify().empty()); }
};

TEST_F(Starts, PlaneFunctionOfAGuideArc) {
  // C(t) = (t^3, 2t, 1): at t = 0.5 against the plane through (0, 0, 1)
  // with normal (1, 1, 0): g = 0.125 + 1, h = 2, d = 0.75 + 2.
  DynarCurve c(kov::fx::curve_record({Arc{{0, 0, 0, 1}, {0, 2, 0, 0}, {1, 0, 0, 0}}}));
  kov::store<int32_t>(utili3, 0, ideca8(dynar, c.data() + 1));
  set_plane({0, 0, 1}, {1, 1, 0});
  double t = 0.5, g = 0, h = 0, d = -1;
  int32_t ld = 1, flag = 0;
  staipc(&t, &g, &h, &d, &ld, &flag);
  EXPECT_DOUBLE_EQ(g, 1.125);
  EXPECT_DOUBLE_EQ(h, 2.0);
  EXPECT_EQ(d, -1.0);  // not asked
  flag = 1;
  staipc(&t, &g, &h, &d, &ld, &flag);
  EXPECT_DOUBLE_EQ(d, 2.75);
}

TEST_F(Starts, RefinementWalksAcrossArcsAndGivesUpOffTheCurve) {
  // Two arcs along x: [0, 1] then [1, 3].
  DynarCurve c(kov::fx::curve_record({Arc{{0, 1}, {0, 0}, {0, 0}}, Arc{{1, 2}, {0, 0}, {0, 0}}}));
  struct Case {
    double x;  // the plane x = const
    int32_t arc;
    double t;
    int32_t result, arc_out;
    double t_out;
  };
  const Case cases[] = {
      {0.25, 1, 0.5, 0, 1, 0.25},  // on the arc it starts on
      {2.0, 1, 0.5, 0, 2, 0.5},    // on the next arc
      {0.5, 2, 0.5, 0, 1, 0.5},    // on the previous arc
      {10.0, 1, 0.5, 1, 1, 0.5},   // beyond the curve: given up, nothing written
  };
  const double eps = 1e-14;
  const int32_t mode = 1;
  for (const Case& k : cases) {
    set_plane({k.x, 5, 5}, {2, 0, 0});
    int32_t arc = k.arc;
    double t = k.t;
    EXPECT_EQ(stella(&mode, c.data(), &eps, &arc, &t), k.result) << k.x;
    EXPECT_EQ(arc, k.arc_out) << k.x;
    EXPECT_NEAR(t, k.t_out, 1e-6) << k.x;
  }
}

TEST_F(Starts, CirclesTangentToTwoLines) {
  using V = std::array<double, 3>;
  auto near = [](const double* a, V b) {
    for (int i = 0; i < 3; ++i)
      if (std::fabs(a[i] - b[i]) > 1e-12) return false;
    return true;
  };
  const double l1[6] = {1, 0, 0, 0, 0, 0};
  double a1[3], b1[3], a2[3], b2[3];
  int32_t flag = -9;
  const double q[3] = {2, 0, 0};
  // The second line's direction of any length.
  for (const double length : {1.0, 3.0, 0.25}) {
    const double l2[6] = {0, length, 0, 0, 0, 0};
    c2lnln(q, l1, l2, a1, b1, a2, b2, &flag);
    EXPECT_EQ(flag, 0);
    EXPECT_TRUE(near(a1, {2, 2, 0})) << length;
    EXPECT_TRUE(near(b1, {0, 2, 0})) << length;
    EXPECT_TRUE(near(a2, {2, -2, 0})) << length;
    EXPECT_TRUE(near(b2, {0, -2, 0})) << length;
  }
  const double l2[6] = {0, 1, 0, 0, 0, 0};
  // Q at the meeting of the lines: no circle.
  const double origin[3] = {0, 0, 0};
  c2lnln(origin, l1, l2, a1, b1, a2, b2, &flag);
  EXPECT_EQ(flag, 2);
  // Parallel lines: both circles at the foot of Q on the first line.
  const double l3[6] = {1, 0, 0, 0, 3, 0};
  const double off[3] = {2, 1, 0};
  c2lnln(off, l1, l3, a1, b1, a2, b2, &flag);
  EXPECT_EQ(flag, -1);
  EXPECT_TRUE(near(b1, {2, 0, 0}));
  EXPECT_TRUE(near(b2, {2, 0, 0}));
  EXPECT_TRUE(near(a1, {2, 0.5, 0}));
  EXPECT_TRUE(near(a2, {2, 0.5, 0}));
}

TEST_F(Starts, CrossingsOfAGuideOrderedByDistanceThenAlongIt) {
  // A U from (0, -1) to (2, -1), up to (2, 1), back to (0, 1); the plane
  // x = 1 cuts arcs 1 and 3 at their middles.
  DynarCurve c(kov::fx::curve_record({Arc{{0, 2}, {-1, 0}, {0, 0}}, Arc{{2, 0}, {-1, 2}, {0, 0}},
                                       Arc{{2, -2}, {1, 0}, {0, 0}}}));
  struct Case {
    std::array<double, 3> p;
    std::array<int32_t, 2> arcs;
    double first_y;
  };
  for (const Case& k : {Case{{1, 0, 0}, {1, 3}, -1.0}, Case{{1, 0.5, 0}, {3, 1}, 1.0}}) {
    int32_t arcs[10] = {0}, count = -1;
    double parameters[10] = {0}, points[30] = {0};
    const double t[3] = {3, 0, 0};
    EXPECT_EQ(xplcrp(k.p.data(), t, c.data(), arcs, parameters, points, &count), 0);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(arcs[0], k.arcs[0]);
    EXPECT_EQ(arcs[1], k.arcs[1]);
    EXPECT_NEAR(parameters[0], 0.5, 1e-9);
    EXPECT_NEAR(points[0], 1.0, 1e-9);
    EXPECT_NEAR(points[1], k.first_y, 1e-9);
    EXPECT_NEAR(points[4], -k.first_y, 1e-9);
  }
  // No crossing.
  int32_t arcs[10] = {0}, count = -1;
  double parameters[10] = {0}, points[30] = {0};
  const double far[3] = {5, 0, 0}, t[3] = {1, 0, 0};
  EXPECT_EQ(xplcrp(far, t, c.data(), arcs, parameters, points, &count), 1);
  EXPECT_EQ(count, 0);
  // Refined from a guess on the plane kept in utili3.
  set_plane({1, 0, 0}, {1, 0, 0});
  arcs[0] = 3;
  parameters[0] = 0.2;
  const double p[3] = {1, 0, 0};
  EXPECT_EQ(xplcrp(p, t, c.data(), arcs, parameters, points, &count), 0);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(arcs[0], 3);
  EXPECT_NEAR(parameters[0], 0.5, 1e-6);
  EXPECT_NEAR(points[1], 1.0, 1e-9);
}

// The solver area for a guide point P, a plane normal T and the first
// patch of a patchwork record held in `dynar`.
void solver_area(const DynarCurve& surface, std::array<double, 3> p, std::array<double, 3> t) {
  int32_t adr = 0;
  const int32_t one = 1;
  adrcar(surface.data(), &one, &one, &adr);
  kov::store<int32_t>(utili1, 0, ideca8(dynar, surface.data() + (adr - 1)));
  for (int i = 0; i < 3; ++i) utili1[2 + i] = p[i], utili1[5 + i] = t[i];
}

TEST_F(Starts, TangentAndNormalSegmentConditions) {
  // The patch x = u, y = v, z = 0; the section plane normal to x.
  DynarCurve surface(kov::fx::patchwork_record(1, 1, {kov::fx::flat_patch({0, 0, 0}, {1, 0, 0}, {0, 1, 0})}));
  solver_area(surface, {0.25, 0, 2}, {1, 0, 0});
  const double uv[2] = {0.5, 0.5};
  double f[2], g[2], j[4] = {9, 9, 9, 9};
  const int32_t ld = 2, with = 1, without = 0;
  // Tangent segment: D = (0.25, 0.5, -2).
  stasps(uv, f, g, j, &ld, &with);
  EXPECT_DOUBLE_EQ(f[0], 0.25);
  EXPECT_DOUBLE_EQ(f[1], -2.0);
  EXPECT_DOUBLE_EQ(g[0], 4.3125);
  EXPECT_DOUBLE_EQ(g[1], 4.3125);
  EXPECT_DOUBLE_EQ(j[0], 1.0);  // J(1, 1) = Su.T
  EXPECT_DOUBLE_EQ(j[2], 0.0);  // J(1, 2) = Sv.T
  EXPECT_DOUBLE_EQ(j[1], 0.0);  // a plane's normal does not turn
  EXPECT_DOUBLE_EQ(j[3], 0.0);
  EXPECT_NEAR(utili1[11], 0.25 / std::sqrt(4.3125), 1e-15);
  EXPECT_DOUBLE_EQ(utili1[8], 0.5);  // S
  // Normal segment: T x N = (0, -1, 0).
  starps(uv, f, g, j, &ld, &with);
  EXPECT_DOUBLE_EQ(f[0], 0.25);
  EXPECT_DOUBLE_EQ(f[1], -0.5);
  EXPECT_DOUBLE_EQ(j[1], 0.0);
  EXPECT_DOUBLE_EQ(j[3], -1.0);
  EXPECT_DOUBLE_EQ(utili1[12], -1.0);
  // A guide point on the surface answers at once for both.
  solver_area(surface, {0.5, 0.5, 0}, {1, 0, 0});
  for (auto fn : {&stasps, &starps}) {
    fn(uv, f, g, j, &ld, &without);
    EXPECT_EQ(f[0], 0.0);
    EXPECT_EQ(f[1], 0.0);
    EXPECT_EQ(g[0], 1.0);
    EXPECT_EQ(g[1], 1.0);
    EXPECT_DOUBLE_EQ(utili1[12], -1.0);  // the in-plane tangent
  }
  // A section plane normal to the surface's normal: T x N is null.
  solver_area(surface, {0.25, 0, 2}, {0, 0, 1});
  starps(uv, f, g, j, &ld, &with);
  EXPECT_EQ(f[0], 1e10);
  EXPECT_EQ(j[3], 0.0);
}

TEST_F(Starts, ReflectionAndItsDerivative) {
  // A reflected in the plane normal to V, and the derivative of the
  // reflection along A(s) = A + s dA, V(s) = V + s dV against a difference.
  const double a[3] = {1, 2, 0.5}, v[3] = {0.3, -1, 2}, da[3] = {0.2, 0.1, -0.4}, dv[3] = {1, 0.5, 0.25};
  const double zero[3] = {0, 0, 0};
  double out[3], d[3], plus[3], minus[3];
  const int32_t m0 = 0, m1 = 1;
  EXPECT_EQ(ctderv(a, zero, da, dv, out, &m0), 1);
  ASSERT_EQ(ctderv(a, v, da, dv, out, &m0), 0);
  const double av = 1 * 0.3 - 2 + 1, vv = 0.09 + 1 + 4;
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(out[i], a[i] - 2 * av / vv * v[i], 1e-15);
  ctderv(a, v, da, dv, d, &m1);
  const double h = 1e-6;
  double as[3], vs[3];
  for (int i = 0; i < 3; ++i) as[i] = a[i] + h * da[i], vs[i] = v[i] + h * dv[i];
  ctderv(as, vs, da, dv, plus, &m0);
  for (int i = 0; i < 3; ++i) as[i] = a[i] - h * da[i], vs[i] = v[i] - h * dv[i];
  ctderv(as, vs, da, dv, minus, &m0);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(d[i], (plus[i] - minus[i]) / (2 * h), 1e-6);
}

TEST_F(Starts, SegmentStartsRenumberedForTheReversedStations) {
  // Segments [1, 4], [4, 9], [9, 12] of 12 stations are, from the other
  // end, [1, 4], [4, 9], [9, 12] again; [1, 3], [3, 10] become [1, 8],
  // [8, 10]. One start is left alone.
  struct Case {
    std::vector<int32_t> starts, want;
    int32_t count;
  };
  const Case cases[] = {{{1, 4, 9}, {1, 4, 9}, 12}, {{1, 3}, {1, 8}, 10}, {{1}, {1}, 7}};
  for (const Case& c : cases) {
    int32_t st = 0;
    for (int32_t s : c.starts) crefic(&s, &st);
    ASSERT_EQ(st, 0);
    invfic(&c.count);
    const int32_t index = kov::word(utili5, 423);
    const int32_t* list = reinterpret_cast<const int32_t*>(dynar) + (index - 1);
    ASSERT_EQ(list[0], static_cast<int32_t>(c.want.size()));
    for (size_t k = 0; k < c.want.size(); ++k) EXPECT_EQ(list[k + 1], c.want[k]) << c.count << " " << k;
    int32_t handle = kov::word(utili5, 433);
    detes(&handle);
    kov::set_word(utili5, 433, 0);
    kov::set_word(utili5, 423, 0);
  }
}

TEST_F(Starts, RadiusCircleAndTheDerivativesOfEverySection) {
  // Radius 1 in the plane x = 0.5 over z = 0: the circle through P =
  // (0.5, 0, 1) tangent at S = (0.5, 1, 0) has its centre at (0.5, 1, 1).
  DynarCurve flat(kov::fx::patchwork_record(1, 1, {kov::fx::flat_patch({0, 0, 0}, {1, 0, 0}, {0, 1, 0})}));
  solver_area(flat, {0.5, 0, 1}, {1, 0, 0});
  utili1[1] = 1.0;
  const int32_t ld = 2, with = 1, without = 0;
  double f[2], g[2], j[4];
  const double tangent[2] = {0.5, 1.0};
  stacps(tangent, f, g, j, &ld, &without);
  EXPECT_NEAR(f[0], 0.0, 1e-15);
  EXPECT_NEAR(f[1], 0.0, 1e-15);
  EXPECT_NEAR(utili1[11], 0.5, 1e-15);
  EXPECT_NEAR(utili1[12], 1.0, 1e-15);
  EXPECT_NEAR(utili1[13], 1.0, 1e-15);
  // On the paraboloid z = x^2 + y^2 with a tilted section plane, every
  // function's J matches the difference quotients of its F.
  DynarCurve bowl(kov::fx::patchwork_record(1, 1, kov::fx::paraboloid_patches(1)));
  using Fn = int32_t (*)(const double*, double*, double*, double*, const int32_t*, const int32_t*);
  for (Fn fn : {Fn{&stasps}, Fn{&stacps}, Fn{&starps}}) {
    solver_area(bowl, {0.2, -0.5, 1.5}, {1, 0.3, 0.1});
    utili1[1] = 0.9;
    const double uv[2] = {0.4, 0.6};
    fn(uv, f, g, j, &ld, &with);
    const double step = 1e-6;
    for (int c = 0; c < 2; ++c) {
      double up[2] = {uv[0], uv[1]}, down[2] = {uv[0], uv[1]}, fu[2], fd[2], gg[2], jj[4];
      up[c] += step, down[c] -= step;
      fn(up, fu, gg, jj, &ld, &without);
      fn(down, fd, gg, jj, &ld, &without);
      for (int r = 0; r < 2; ++r) EXPECT_NEAR(j[c * 2 + r], (fu[r] - fd[r]) / (2 * step), 1e-5) << r << " " << c;
    }
  }
}

TEST_F(Starts, TwoSurfaceCircle) {
  // Section plane x = 0.5, P = (0.5, 0, 1) with the support normal along
  // y: the circle leaves P upwards; tangent to z = 0 it touches at
  // (0.5, 1, 0) with its centre at (0.5, 1, 1).
  DynarCurve flat(kov::fx::patchwork_record(1, 1, {kov::fx::flat_patch({0, 0, 0}, {1, 0, 0}, {0, 1, 0})}));
  const int32_t ld = 2, with = 1, without = 0;
  double f[2], g[2], j[4];
  auto place = [&] {
    solver_area(flat, {0.5, 0, 1}, {1, 0, 0});
    utili1[11] = 0, utili1[12] = 1, utili1[13] = 0;
  };
  place();
  const double touch[2] = {0.5, 1.0};
  stacas(touch, f, g, j, &ld, &without);
  EXPECT_NEAR(f[0], 0.0, 1e-15);
  EXPECT_NEAR(f[1], 0.0, 1e-12);
  EXPECT_NEAR(utili1[1], 1.0, 1e-15);  // k
  EXPECT_NEAR(utili1[23], 0.5, 1e-15);
  EXPECT_NEAR(utili1[24], 1.0, 1e-15);
  EXPECT_NEAR(utili1[25], 1.0, 1e-15);
  // Elsewhere on the line of the section plane the condition is not met,
  // and its derivative along v has the sign of the change.
  place();
  const double before[2] = {0.5, 0.8}, after[2] = {0.5, 0.82};
  double fa[2];
  stacas(before, f, g, j, &ld, &with);
  EXPECT_GT(std::fabs(f[1]), 1e-3);
  const double slope = j[3];
  stacas(after, fa, g, j, &ld, &without);
  EXPECT_GT(slope * (fa[1] - f[1]), 0.0);
  // The guide point on the surface: degenerate, J the identity.
  solver_area(flat, {0.5, 0.5, 0}, {1, 0, 0});
  utili1[11] = 0, utili1[12] = 1, utili1[13] = 0;
  const double on[2] = {0.5, 0.5};
  stacas(on, f, g, j, &ld, &with);
  EXPECT_EQ(f[0], 1.0);
  EXPECT_EQ(f[1], 1.0);
  EXPECT_EQ(j[0], 1.0);
  EXPECT_EQ(j[1], 0.0);
  EXPECT_EQ(j[2], 0.0);
  EXPECT_EQ(j[3], 1.0);
}

TEST_F(Starts, RefinementOfAGuideDrawnOnASurface) {
  // The patchwork of two flat patches x in [0, 1] and [1, 2] (y in [0, 1]);
  // the guide runs on patch (1, 1) from u = 0 to 1 at v = 0.5, then on
  // patch (1, 2) from u = 0 to 1: the plane x = 1.5 is met on arc 2 at 0.5.
  DynarCurve surface(kov::fx::patchwork_record(1, 2, {kov::fx::flat_patch({0, 0, 0}, {1, 0, 0}, {0, 1, 0}),
                                                        kov::fx::flat_patch({1, 0, 0}, {1, 0, 0}, {0, 1, 0})}));
  DynarCurve guide(kov::fx::face_curve_record({{1, 1, {0, 1}, {0.5, 0}}, {1, 2, {0, 1}, {0.5, 0}}}));
  set_plane({1.5, 0, 0}, {1, 0, 0});
  const int32_t mode = 1;
  const double eps = 1e-16;
  int32_t arc = 1;
  double t = 0.5;
  EXPECT_EQ(stello(&mode, guide.data(), surface.data(), &eps, &arc, &t), 0);
  EXPECT_EQ(arc, 2);
  EXPECT_NEAR(t, 0.5, 1e-7);
  double g = 1, h = 0, d = 0;
  int32_t ld = 1;
  staipa(&t, &g, &h, &d, &ld);
  EXPECT_NEAR(g, 0.0, 1e-7);
  EXPECT_DOUBLE_EQ(h, 1.0);
  EXPECT_DOUBLE_EQ(d, 1.0);
}

TEST_F(Starts, StepCountsFollowTheNeighboursSpeeds) {
  // Arcs of speeds 1, 10 and 5, two samples each: the fast middle arc is
  // stepped finely against its slow neighbours (20 and 4, their mean 9).
  const std::vector<double> c = kov::fx::curve_record(
      {Arc{{0, 1}, {0, 0}, {0, 0}}, Arc{{1, 10}, {0, 0}, {0, 0}}, Arc{{11, 5}, {0, 0}, {0, 0}}});
  const int32_t zero = 0;
  const int32_t want[3] = {2, 9, 2};
  for (int32_t arc = 1; arc <= 3; ++arc) EXPECT_EQ(jockey(c.data(), &arc, &arc, &zero), want[arc - 1]) << arc;
  // Patches: (1, 1) and (1, 2) side by side in v, of v speeds 1 and 10.
  std::vector<double> surface = kov::fx::patchwork_record(
      1, 2, {kov::fx::flat_patch({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), kov::fx::flat_patch({0, 1, 0}, {1, 0, 0}, {0, 10, 0})});
  const int32_t one = 1, two = 2;
  for (int32_t j = 1; j <= 2; ++j) {
    // Three samples in u and four in v on each patch.
    int32_t adr = 0;
    adrcar(surface.data(), &one, &j, &adr);
    kov::curves::set_field(surface.data() + (adr - 1), 1, 4, 3);
    kov::curves::set_field(surface.data() + (adr - 1), 2, 1, 4);
  }
  EXPECT_EQ(jockey(surface.data(), &one, &two, &two), 40);  // sqrt(100 / (1 / 16))
  EXPECT_EQ(jockey(surface.data(), &one, &one, &two), 4);   // slow against the fast one
  EXPECT_EQ(jockey(surface.data(), &one, &two, &one), 3);   // no neighbour in u
  // A curve drawn on them, v from 0 to 1 on each patch.
  const std::vector<double> drawn = kov::fx::face_curve_record({{1, 1, {0.5, 0}, {0, 1}}, {1, 2, {0.5, 0}, {0, 1}}});
  const int32_t minus = -1;
  EXPECT_EQ(jockey(drawn.data(), &two, surface.data(), &minus), 20);
  EXPECT_EQ(jockey(drawn.data(), &one, surface.data(), &minus), 2);
}

}  // namespace
