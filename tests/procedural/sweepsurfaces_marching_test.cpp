// The section solver on a patchwork surface and the sections at a spine
// point: tangent segments from a guide to a cylinder, radius circles over
// a plane, normal segments of a guide lying on its surface.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "kov/kovcurves.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kovfixtures.h"
#include "kovgeometry_surface_march.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"
#include "kovsweepstarts.h"
#include "poolcount.h"

using kov::fx::Arc;
using cv_range = kov::curves::ArcRange;

namespace {

// A record copied into a `dynar` work table, given back at the end.
struct InDynar {
  int32_t index = 0, handle = 0;
  explicit InDynar(const std::vector<double>& rec) {
    const int32_t type = 3, n = static_cast<int32_t>(rec.size());
    EXPECT_EQ(altes(dynar, &type, &n, &index, &handle), 0);
    std::copy(rec.begin(), rec.end(), data());
  }
  double* data() const { return reinterpret_cast<double*>(dynar) + (index - 1); }
  ~InDynar() { detes(&handle); }
};

// A law of one constant value, as valom reads it.
std::vector<double> constant_law(double value) {
  std::vector<double> law(6, 0.0);
  kov::curves::set_field(law.data(), 1, 1, 1);
  kov::curves::set_field(law.data(), 1, 2, 1);
  kov::curves::set_field(law.data(), 4, 1, 2);
  kov::curves::set_field(law.data(), 4, 2, 1);
  kov::curves::set_field(law.data(), 4, 3, 2);
  law[4] = value;
  return law;
}

using V = std::array<double, 3>;
double distance(const double* a, V b) { return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]); }

struct Marching : ::testing::Test {
  kov::fx::Model m;
  int32_t tables = 0;
  void SetUp() override {
    inikovlx();
    m.tolerance_set({1e-3, 1e-3, 1e4, 1e-6, 1e-4, 1e-9, 0.1, 0, 0, 1e-3, 0, 1e-9, 1e-2});
    tables = kov::test::pool_blocks(1);
  }
  void TearDown() override {
    EXPECT_EQ(kov::test::pool_blocks(1), tables);  // every trace table given back
    EXPECT_TRUE(kov::fx::verify().empty());
  }
};

struct Solutions {
  int32_t found = -1, i[16] = {0}, j[16] = {0}, status = -1;
  double u[16] = {0}, v[16] = {0}, points[48] = {0}, second[48] = {0};
};

TEST_F(Marching, TangentSegmentsFromAPointToACylinder) {
  // From P = (2, 0, 0.5) in the plane z = 0.5 the tangents to the unit
  // cylinder touch it at (0.5, +-sqrt(3)/2, 0.5), on the first and the
  // last quarter.
  InDynar cylinder(kov::fx::cylinder_patchwork(1.0, 2.0, 14));
  const double p[3] = {2, 0, 0.5}, t[3] = {0, 0, 3};
  const int32_t kind = 1, capacity = 16;
  Solutions s;
  ASSERT_EQ(stick(&kind, &stasps, nullptr, p, t, cylinder.data(), &capacity, &s.found, s.i, s.j, s.u, s.v, s.points,
                  s.second, &s.status),
            0);
  EXPECT_EQ(s.status, 0);
  ASSERT_EQ(s.found, 2);
  const double h = std::sqrt(3.0) / 2;
  std::array<int32_t, 2> rows = {s.i[0], s.i[1]};
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, (std::array<int32_t, 2>{1, 4}));
  for (int k = 0; k < 2; ++k) {
    const double y = s.points[3 * k + 1] > 0 ? h : -h;
    EXPECT_LT(distance(s.points + 3 * k, {0.5, y, 0.5}), 1e-6) << k;
    // The unit direction from P to S.
    EXPECT_LT(distance(s.second + 3 * k, {-1.5 / std::sqrt(3.0), y / std::sqrt(3.0), 0}), 1e-6) << k;
  }
  // Room for one: the trace stops at the first candidate.
  const int32_t one = 1;
  Solutions r;
  EXPECT_EQ(stick(&kind, &stasps, nullptr, p, t, cylinder.data(), &one, &r.found, r.i, r.j, r.u, r.v, r.points,
                  r.second, &r.status),
            0);
  EXPECT_EQ(r.found, 1);
  EXPECT_EQ(r.second[3], 0.0);  // nothing written beyond the room
  // A plane beyond the cylinder's box: status 6.
  const double above[3] = {2, 0, 5};
  EXPECT_EQ(stick(&kind, &stasps, nullptr, above, t, cylinder.data(), &capacity, &r.found, r.i, r.j, r.u, r.v,
                  r.points, r.second, &r.status),
            1);
  EXPECT_EQ(r.status, 6);
  EXPECT_EQ(r.found, 0);
}

TEST_F(Marching, RadiusCirclesOverAPlaneAndTooShortARadius) {
  // Over z = 0, circles of radius 1 through P = (0.5, 0, 1) in the plane
  // x = 0.5 touch at (0.5, +-1, 0), their centres above.
  InDynar plane(kov::fx::patchwork_record(1, 1, {kov::fx::flat_patch({-2, -2, 0}, {4, 0, 0}, {0, 4, 0})}));
  const double p[3] = {0.5, 0, 1}, t[3] = {1, 0, 0};
  const int32_t kind = 2, capacity = 16;
  struct Case {
    double r;
    int32_t result, found;
  };
  for (const Case& c : {Case{1.0, 0, 2}, Case{0.4, 1, 0}}) {
    Solutions s;
    EXPECT_EQ(stick(&kind, &stacps, &c.r, p, t, plane.data(), &capacity, &s.found, s.i, s.j, s.u, s.v, s.points,
                    s.second, &s.status),
              c.result)
        << c.r;
    ASSERT_EQ(s.found, c.found) << c.r;
    for (int k = 0; k < s.found; ++k) {
      const double y = s.points[3 * k + 1] > 0 ? 1.0 : -1.0;
      EXPECT_LT(distance(s.points + 3 * k, {0.5, y, 0}), 1e-6);
      EXPECT_LT(distance(s.second + 3 * k, {0.5, y, 1}), 1e-6);
      EXPECT_NEAR(s.u[k], 0.625, 1e-6);
      EXPECT_NEAR(s.v[k], 0.5 + y / 4, 1e-6);
    }
  }
}

struct Start {
  int32_t count = -1, arcs[16] = {0}, i[16] = {0}, j[16] = {0}, status = -1;
  double params[16] = {0}, guide[48] = {0}, u[16] = {0}, v[16] = {0}, points[48] = {0}, second[48] = {0};
};

TEST_F(Marching, SectionsAtASpinePointFromAGuideToACylinder) {
  // The spine along z, the guide the line (2, 0, z), the reference the unit
  // cylinder: at z = 0.5 two tangent segments.
  const std::vector<double> spine = kov::fx::curve_record({Arc{{0, 0}, {0, 0}, {0, 2}}});
  InDynar guide(kov::fx::curve_record({Arc{{2, 0}, {0, 0}, {0, 2}}}));
  const std::vector<double> window = kov::fx::range_record(1, 0.0, 1, 1.0);
  InDynar cylinder(kov::fx::cylinder_patchwork(1.0, 2.0, 14));
  const int32_t arc = 1, flag = 0, kind = 1;
  const double at = 0.25;
  struct Case {
    int32_t capacity;
    double w0, w1;
    int32_t result, count;
  };
  const Case cases[] = {
      {16, 0.0, 1.0, 1, 2},   // both tangents
      {1, 0.0, 1.0, 1, 1},    // the lists full after one
      {16, 0.25, 1.0, 1, 2},  // a crossing at the window's end is kept
      {16, 0.5, 1.0, 0, 0},   // the crossing outside the window
      {0, 0.0, 1.0, 0, 0},    // no room
  };
  for (const Case& c : cases) {
    const std::vector<double> w = kov::fx::range_record(1, c.w0, 1, c.w1);
    Start s;
    EXPECT_EQ(stimit(spine.data(), &arc, &at, guide.data(), w.data(), cylinder.data(), nullptr, nullptr, &flag, &kind,
                     &c.capacity, &s.count, s.arcs, s.params, s.guide, s.i, s.j, s.u, s.v, s.points, s.second,
                     &s.status),
              c.result)
        << c.capacity << " " << c.w0;
    EXPECT_EQ(s.status, 0);
    ASSERT_EQ(s.count, c.count);
    for (int k = 0; k < s.count; ++k) {
      EXPECT_EQ(s.arcs[k], 1);
      EXPECT_NEAR(s.params[k], 0.25, 1e-9);
      EXPECT_LT(distance(s.guide + 3 * k, {2, 0, 0.5}), 1e-9);
      EXPECT_NEAR(s.points[3 * k], 0.5, 1e-6);
      EXPECT_NEAR(std::fabs(s.points[3 * k + 1]), std::sqrt(3.0) / 2, 1e-6);
    }
  }
  (void)window;
  // A spine without tangent there: no section, status 0.
  const std::vector<double> still = kov::fx::curve_record({Arc{{0, 0}, {0, 0}, {0.5, 0}}});
  Start s;
  const int32_t capacity = 16;
  EXPECT_EQ(stimit(still.data(), &arc, &at, guide.data(), window.data(), cylinder.data(), nullptr, nullptr, &flag,
                   &kind, &capacity, &s.count, s.arcs, s.params, s.guide, s.i, s.j, s.u, s.v, s.points, s.second,
                   &s.status),
            0);
  EXPECT_EQ(s.status, 0);
  EXPECT_EQ(s.count, 0);
}

TEST_F(Marching, RadiusCirclesAtASpinePointFromTheirLaw) {
  // The spine along x, the guide (x, 0, 1) above the plane z = 0, radius 1
  // from a law: centres at (x, +-1, 1).
  const std::vector<double> spine = kov::fx::curve_record({Arc{{0, 1}, {0, 0}, {0, 0}}});
  InDynar guide(kov::fx::curve_record({Arc{{0, 1}, {0, 0}, {1, 0}}}));
  const std::vector<double> window = kov::fx::range_record(1, 0.0, 1, 1.0), law = constant_law(1.0);
  InDynar plane(kov::fx::patchwork_record(1, 1, {kov::fx::flat_patch({-2, -2, 0}, {4, 0, 0}, {0, 4, 0})}));
  const int32_t arc = 1, flag = 0, kind = 2, capacity = 16;
  const double at = 0.5;
  Start s;
  ASSERT_EQ(stimit(spine.data(), &arc, &at, guide.data(), window.data(), plane.data(), law.data(), nullptr, &flag,
                   &kind, &capacity, &s.count, s.arcs, s.params, s.guide, s.i, s.j, s.u, s.v, s.points, s.second,
                   &s.status),
            1);
  ASSERT_EQ(s.count, 2);
  for (int k = 0; k < 2; ++k) {
    const double y = s.points[3 * k + 1] > 0 ? 1.0 : -1.0;
    EXPECT_LT(distance(s.points + 3 * k, {0.5, y, 0}), 1e-6);
    EXPECT_LT(distance(s.second + 3 * k, {0.5, y, 1}), 1e-6);
  }
}

}  // namespace

namespace {

// Station lists of a march: capacity rows of 15 columns as the driver
// keeps them (normals, guide points, surface points, second points, laws).
struct March {
  int32_t capacity, count = -1;
  std::vector<double> table;
  double range[3] = {0, 0, 0};
  int8_t direction = 5;
  explicit March(int32_t cap) : capacity(cap), table(15 * static_cast<size_t>(cap), 0.0) {}
  double* list(int first_column) { return table.data() + static_cast<size_t>(first_column) * capacity; }
  std::array<double, 3> at(int first_column, int row) {
    return {list(first_column)[row], list(first_column + 1)[row], list(first_column + 2)[row]};
  }
};

int32_t segment_starts(std::vector<int32_t>* starts) {
  const int32_t index = kov::word(utili5, 423);
  const int32_t* l = reinterpret_cast<const int32_t*>(dynar) + (index - 1);
  starts->assign(l + 1, l + 1 + l[0]);
  int32_t handle = kov::word(utili5, 433);
  detes(&handle);
  kov::set_word(utili5, 433, 0);
  kov::set_word(utili5, 423, 0);
  return 0;
}

}  // namespace

TEST_F(Marching, TangentSegmentsMarchedAlongTheSpineFromBothSidesOfTheirStart) {
  // The spine (0, 0, 2s), the guide (2, 0, 2t), the unit cylinder of
  // height 2: the tangent segments touch it on the line (0.5, sqrt(3)/2, z)
  // all the way, and the march covers the window on both sides of its
  // start at z = 0.5.
  const std::vector<double> spine = kov::fx::curve_record({Arc{{0, 0}, {0, 0}, {0, 2}}});
  InDynar guide(kov::fx::curve_record({Arc{{2, 0}, {0, 0}, {0, 2}}}));
  InDynar cylinder(kov::fx::cylinder_patchwork(1.0, 2.0, 14));
  struct Case {
    double start, w0, w1;
  };
  for (const Case& c : {Case{0.25, 0.0, 1.0}, Case{0.0, 0.0, 1.0}, Case{0.5, 0.2, 0.8}}) {
    const std::vector<double> window = kov::fx::range_record(1, c.w0, 1, c.w1);
    const int32_t arc = 1, flag = 0, kind = 1, capacity = 16;
    Start s;
    ASSERT_EQ(stimit(spine.data(), &arc, &c.start, guide.data(), window.data(), cylinder.data(), nullptr, nullptr,
                     &flag, &kind, &capacity, &s.count, s.arcs, s.params, s.guide, s.i, s.j, s.u, s.v, s.points,
                     s.second, &s.status),
              1)
        << c.start << " " << s.status;
    // The solution on the first quarter (y > 0).
    const int q = s.points[1] > 0 ? 0 : 1;
    March m(500);
    m.count = 0;
    const double t5 = 1e-4, t2 = 1e-3, t7 = 0.1;
    EXPECT_EQ(stire(spine.data(), &arc, &c.start, window.data(), guide.data(), &s.arcs[q], &s.params[q],
                    cylinder.data(), &s.i[q], &s.u[q], &s.j[q], &s.v[q], nullptr, nullptr, &kind, m.range,
                    &m.direction, m.list(0), m.list(3), m.list(6), m.list(9), m.list(12), &m.count, &m.capacity, &t5,
                    &t2, &t7),
              0);
    ASSERT_GT(m.count, 2) << c.start;
    const double h = std::sqrt(3.0) / 2;
    for (int k = 0; k < m.count; ++k) {
      const auto g = m.at(3, k), p = m.at(6, k), n = m.at(0, k), d = m.at(9, k);
      EXPECT_NEAR(g[0], 2.0, 1e-9);
      EXPECT_NEAR(p[0], 0.5, 1e-5) << k;
      EXPECT_NEAR(p[1], h, 1e-5) << k;
      EXPECT_NEAR(p[2], g[2], 1e-9) << k;  // in the section plane
      EXPECT_NEAR(n[2], 1.0, 1e-12);
      EXPECT_NEAR(d[0], -1.5 / std::sqrt(3.0), 1e-5);
      if (k > 0) {
        EXPECT_GT(g[2], m.at(3, k - 1)[2]) << k;  // in spine order
      }
    }
    EXPECT_NEAR(m.at(3, 0)[2], 2 * c.w0, 1e-9);
    EXPECT_NEAR(m.at(3, m.count - 1)[2], 2 * c.w1, 1e-9);
    const cv_range r = kov::load<cv_range>(m.range, 0);
    EXPECT_EQ(r.a, 1);
    EXPECT_EQ(r.b, 1);
    EXPECT_NEAR(r.t0, c.w0, 1e-9);
    EXPECT_NEAR(r.t1, c.w1, 1e-9);
    EXPECT_EQ(m.direction & 1, 1);
    std::vector<int32_t> starts;
    segment_starts(&starts);
    EXPECT_EQ(starts, std::vector<int32_t>{1});
  }
}

TEST_F(Marching, RadiusCirclesMarchedOverAPlaneAndAFullTable) {
  // The spine (s, 0, 0), the guide (t, 0, 1), the plane z = 0 and radius 1:
  // every station's circle touches the plane at (x, 1, 0) about (x, 1, 1).
  const std::vector<double> spine = kov::fx::curve_record({Arc{{0, 1}, {0, 0}, {0, 0}}});
  InDynar guide(kov::fx::curve_record({Arc{{0, 1}, {0, 0}, {1, 0}}}));
  const std::vector<double> window = kov::fx::range_record(1, 0.0, 1, 1.0), law = constant_law(1.0);
  InDynar plane(kov::fx::patchwork_record(1, 1, {kov::fx::flat_patch({-2, -2, 0}, {4, 0, 0}, {0, 4, 0})}));
  const int32_t arc = 1, flag = 0, start_kind = 2, capacity = 16, kind = 3;
  const double at = 0.5, t5 = 1e-4, t2 = 1e-3, t7 = 0.1;
  Start s;
  ASSERT_EQ(stimit(spine.data(), &arc, &at, guide.data(), window.data(), plane.data(), law.data(), nullptr, &flag,
                   &start_kind, &capacity, &s.count, s.arcs, s.params, s.guide, s.i, s.j, s.u, s.v, s.points,
                   s.second, &s.status),
            1);
  const int q = s.points[1] > 0 ? 0 : 1;
  for (int32_t room : {500, 3}) {
    March m(room);
    m.count = 0;
    EXPECT_EQ(stire(spine.data(), &arc, &at, window.data(), guide.data(), &s.arcs[q], &s.params[q], plane.data(),
                    &s.i[q], &s.u[q], &s.j[q], &s.v[q], law.data(), nullptr, &kind, m.range, &m.direction, m.list(0),
                    m.list(3), m.list(6), m.list(9), m.list(12), &m.count, &m.capacity, &t5, &t2, &t7),
              0);
    if (room == 3) {
      EXPECT_EQ(m.count, 3);  // back as soon as the table is full
    } else {
      ASSERT_GT(m.count, 2);
      EXPECT_NEAR(m.at(3, 0)[0], 0.0, 1e-9);
      EXPECT_NEAR(m.at(3, m.count - 1)[0], 1.0, 1e-9);
    }
    for (int k = 0; k < m.count; ++k) {
      const auto g = m.at(3, k), p = m.at(6, k), c = m.at(9, k);
      EXPECT_LT(distance(p.data(), {g[0], 1, 0}), 1e-5) << k;
      EXPECT_LT(distance(c.data(), {g[0], 1, 1}), 1e-5) << k;
      EXPECT_DOUBLE_EQ(m.list(12)[k], 1.0);  // the radius
    }
    std::vector<int32_t> starts;
    segment_starts(&starts);
  }
}

namespace {

// Point of patch (i, 1) of a patchwork record at (u, v).
std::array<double, 3> patch_point(const double* rec, int i, double u, double v) {
  int w = kov::curves::kSurfaceFirstPatch;
  for (int k = 1; k < i; ++k) w += kov::curves::field(rec, w, 1);
  const int nu = kov::curves::field(rec, w, 2), nv = kov::curves::field(rec, w, 3);
  const double* x = rec + (w - 1) + (kov::curves::kPatchCoefficients - 1);
  std::array<double, 3> p{};
  for (int c = 0; c < 3; ++c) {
    double s = 0.0;
    for (int b = nv - 1; b >= 0; --b) {
      double r = 0.0;
      for (int a = nu - 1; a >= 0; --a) r = r * u + x[c * nu * nv + a + nu * b];
      s = s * v + r;
    }
    p[c] = s;
  }
  return p;
}

// The point of arc `arc` of a curve record at t.
std::array<double, 3> curve_point(const double* rec, int32_t arc, double t) {
  int32_t adr = 0;
  adrarc(rec, &arc, &adr);
  std::array<double, 3> p{};
  const int32_t three = 3, zero = 0;
  appor(rec + (adr - 1), &t, p.data(), &three, &zero);
  return p;
}

}  // namespace

TEST_F(Marching, SampledCurvesSmoothedOnOneArcStructureWithJoinedArcs) {
  // A unit circle's half and its copy lifted by 1, 61 samples: arcs of 5
  // coefficients within the tolerance, their ends shared exactly.
  const int32_t m = 61, n = 64;
  std::vector<double> a(6 * n, 0.0);
  for (int i = 0; i < m; ++i) {
    const double t = M_PI * i / (m - 1);
    a[i] = std::cos(t), a[n + i] = std::sin(t);
    a[3 * n + i] = std::cos(t), a[4 * n + i] = std::sin(t), a[5 * n + i] = 1.0;
  }
  int32_t idx[2] = {0, 0}, hdl[2] = {0, 0}, narc = 0, status = -1;
  const int32_t k = 5, kc = 2, two = 2, zero = 0;
  const double tol = 1e-8;
  calis(a.data(), &m, &n, &k, &tol, &kc, &two, idx, hdl, &zero, nullptr, nullptr, &zero, nullptr, nullptr, &narc,
        &status);
  ASSERT_EQ(status, 0);
  ASSERT_GT(narc, 1);
  EXPECT_EQ(kov::geo::cbnin1_fraction(), 0.01) << "the samples are prepared with the fraction 0.01";
  for (int c = 0; c < 2; ++c) {
    const double* rec = reinterpret_cast<double*>(dynar) + (idx[c] - 1);
    EXPECT_EQ(kov::curves::field(rec, 1, 1), narc);
    EXPECT_EQ(kov::curves::field(rec, 1, 2), kov::curves::kSpaceCurve);
    for (int32_t arc = 1; arc <= narc; ++arc) {
      for (double t : {0.0, 0.3, 0.7, 1.0}) {
        const auto p = curve_point(rec, arc, t);
        EXPECT_NEAR(std::hypot(p[0], p[1]), 1.0, 5e-4) << c << " " << arc << " " << t;
        EXPECT_NEAR(p[2], c, 1e-9);
      }
      if (arc < narc) {
        const auto e = curve_point(rec, arc, 1.0), s = curve_point(rec, arc + 1, 0.0);
        for (int q = 0; q < 3; ++q) EXPECT_NEAR(e[q], s[q], 1e-13) << arc;  // joined
      }
    }
    detes(&hdl[c]);
  }
  // One arc comes back as it is.
  const std::vector<double> one = kov::fx::curve_record({Arc{{0, 1, 2}, {0, 0, 1}, {3, 0, 0}}});
  std::vector<double> out(one.size() + 8, -1.0);
  int32_t len = 0;
  billot(one.data(), out.data(), &len, &kc);
  ASSERT_EQ(len, static_cast<int32_t>(one.size()));
  for (int32_t w = 1; w < len; ++w) EXPECT_EQ(out[w], one[w]) << w;
}

TEST_F(Marching, JunctionsAreEvenedOutWithinATagAndByTheArcsOwnDegrees) {
  namespace cv = kov::curves;
  // Tagged plane arcs (a tag element after each header, no box): from
  // (0, 0) to (1, 0) and from (1, 0.2) to (2, 0.2). Of one tag their
  // junction is evened out at its mean; of two tags it is copied as it is.
  for (const int32_t second_tag : {7, 8}) {
    SCOPED_TRACE(second_tag);
    std::vector<double> rec(1 + 2 * 6, 0.0);
    cv::set_field(rec.data(), 1, 1, 2);
    cv::set_field(rec.data(), 1, 2, 11);
    const double xs[2][2] = {{0, 1}, {1, 1}}, ys[2][2] = {{0, 0}, {0.2, 0}};
    for (int a = 0; a < 2; ++a) {
      double* arc = rec.data() + 1 + 6 * a;
      cv::set_field(arc, 1, 1, 6);
      cv::set_field(arc, 1, 2, 2);
      cv::set_field(arc, 1, 3, 2);
      kov::store<int32_t>(arc + 1, 0, a == 0 ? 7 : second_tag);
      arc[2] = xs[a][0], arc[3] = xs[a][1], arc[4] = ys[a][0], arc[5] = ys[a][1];
    }
    std::vector<double> out(rec.size() + 8, -1.0);
    int32_t len = 0;
    const int32_t kc = 1;
    billet(rec.data(), out.data(), &len, &kc);
    EXPECT_EQ(len, 13) << "two arcs of header, tag and two blocks of 2";
    const double* a1 = out.data() + 1;
    const double* a2 = a1 + cv::field(a1, 1, 1);
    const double end_y = a1[4] + a1[5], start_y = a2[4];
    EXPECT_EQ(kov::load<int32_t>(a2 + 1, 0), second_tag);
    if (second_tag == 7) {
      EXPECT_NEAR(end_y, 0.1, 1e-12);
      EXPECT_NEAR(start_y, 0.1, 1e-12);
    } else {
      EXPECT_NEAR(end_y, 0.0, 1e-12);
      EXPECT_NEAR(start_y, 0.2, 1e-12);
    }
  }
  // Two space arcs meeting at (1, 1) along (1, 2) with different bends,
  // one of 6 and one of 8 coefficients: with order 3 both ends take one
  // curvature, each arc's measured with its own degree.
  const auto curvature = [](const double* rec, int32_t arc, double t) {
    int32_t adr = 0;
    adrarc(rec, &arc, &adr);
    double d1[3], d2[3];
    const int32_t three = 3, one = 1, two = 2;
    appor(rec + (adr - 1), &t, d1, &three, &one);
    appor(rec + (adr - 1), &t, d2, &three, &two);
    const double c[3] = {d1[1] * d2[2] - d1[2] * d2[1], d1[2] * d2[0] - d1[0] * d2[2], d1[0] * d2[1] - d1[1] * d2[0]};
    const double s = std::sqrt(d1[0] * d1[0] + d1[1] * d1[1] + d1[2] * d1[2]);
    return std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]) / (s * s * s);
  };
  std::vector<double> x1(6, 0.0), y1(6, 0.0), z1(6, 0.0), x2(8, 0.0), y2(8, 0.0), z2(8, 0.0);
  x1[1] = 1, y1[2] = 1;                    // (t, t^2)
  x2[0] = 1, x2[1] = 1, y2[0] = 1, y2[1] = 2, y2[2] = 3;  // (1 + t, 1 + 2t + 3t^2)
  const std::vector<double> rec = kov::fx::curve_record({Arc{x1, y1, z1}, Arc{x2, y2, z2}});
  std::vector<double> out(rec.size() + 16, 0.0);
  int32_t len = 0;
  const int32_t kc = 3;
  billat(rec.data(), out.data(), &len, &kc);
  const double k1 = curvature(out.data(), 1, 1.0), k2 = curvature(out.data(), 2, 0.0);
  EXPECT_GT(k1, 0.0);
  EXPECT_NEAR(k1, k2, 1e-9 * k1);
  const auto e = curve_point(out.data(), 1, 1.0), s0 = curve_point(out.data(), 2, 0.0);
  for (int q = 0; q < 3; ++q) EXPECT_NEAR(e[q], s0[q], 1e-13) << q;
}

TEST_F(Marching, ARunOfFewerSamplesThanCoefficientsKeepsTheCurveItWasFittedWith) {
  // Three samples of two parabolas fitted with K = 5: the fit makes three
  // coefficients and the two higher ones are 0, whatever the work table
  // held before (a table of its size is left full of NaNs first).
  const int32_t m = 3, n = 4, k = 5, kc = 2, two = 2, zero = 0;
  std::vector<double> a(6 * n, 0.0);
  for (int i = 0; i < m; ++i) {
    const double x = 0.5 * i;
    a[i] = x, a[n + i] = x * x;
    a[3 * n + i] = x, a[4 * n + i] = 1.0 + x * x, a[5 * n + i] = 2.0;
  }
  for (int32_t size : {6 * k, 6 * k + 1, 6 * k - 1}) {
    const int32_t reals = 3;
    int32_t h = 0, index = 0;
    ASSERT_EQ(altes(dynar, &reals, &size, &index, &h), 0);
    double* t = reinterpret_cast<double*>(dynar) + (index - 1);
    std::fill(t, t + size, std::nan(""));
    detes(&h);
  }
  int32_t idx[2] = {0, 0}, hdl[2] = {0, 0}, narc = 0, status = -1;
  const double tol = 1e-8;
  calis(a.data(), &m, &n, &k, &tol, &kc, &two, idx, hdl, &zero, nullptr, nullptr, &zero, nullptr, nullptr, &narc,
        &status);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(narc, 1);
  for (int c = 0; c < 2; ++c) {
    const double* rec = reinterpret_cast<double*>(dynar) + (idx[c] - 1);
    // Its arc: header, then K power coefficients a component.
    const double* arc = rec + 1;
    ASSERT_EQ(kov::curves::field(arc, 1, 2), k);
    for (int q = 0; q < 3; ++q)
      for (int j = 3; j < k; ++j) EXPECT_EQ(arc[1 + q * k + j], 0.0) << c << " " << q << " " << j;
    const auto s = curve_point(rec, 1, 0.0), e = curve_point(rec, 1, 1.0);
    EXPECT_NEAR(s[0], 0.0, 1e-7);
    EXPECT_NEAR(s[1], c, 1e-7);
    EXPECT_NEAR(e[0], 1.0, 1e-7);
    EXPECT_NEAR(e[1], 1.0 + c, 1e-7);
    for (double t : {0.0, 0.25, 0.5, 1.0}) EXPECT_NEAR(curve_point(rec, 1, t)[2], 2.0 * c, 1e-12) << c << " " << t;
    detes(&hdl[c]);
  }
}

TEST_F(Marching, RuledPatchesBetweenTwoSampledCurves) {
  // The lines (x, 0, 0) and (x, 1, 0) sampled at 11 stations: a ruled
  // surface over the unit square; identical curves give 8 and no patch.
  const int32_t m = 11, n = 20;
  std::vector<double> a(6 * n, 0.0);
  for (int i = 0; i < m; ++i) a[i] = a[3 * n + i] = 0.1 * i, a[4 * n + i] = 1.0;
  int32_t handle = 0, index = 0, a9 = 0, a10 = 0, status = -1;
  const int32_t kt = 4;
  const double tol = 1e-6;
  wlptrs(a.data(), &n, &m, &tol, &kt, reinterpret_cast<unsigned char*>(dynar), &handle, &index, &a9, &a10, &status);
  ASSERT_EQ(status, 0);
  ASSERT_NE(handle, 0);
  const double* rec = reinterpret_cast<double*>(dynar) + index;
  const int rows = kov::curves::field(rec, 1, 1);
  EXPECT_GE(rows, 1);
  EXPECT_EQ(kov::curves::field(rec, 1, 2), 1);
  const auto first = patch_point(rec, 1, 0, 0), last = patch_point(rec, rows, 1, 1), mid = patch_point(rec, 1, 0.5, 0.5);
  EXPECT_LT(distance(first.data(), {0, 0, 0}), 1e-9);
  EXPECT_LT(distance(last.data(), {1, 1, 0}), 1e-9);
  EXPECT_NEAR(mid[1], 0.5, 1e-12);
  EXPECT_NEAR(mid[2], 0.0, 1e-12);
  detes(&handle);
  // A coefficient count of 1 asked: arcs of two, the same strip.
  const int32_t none = 0;
  handle = 0;
  wlptrs(a.data(), &n, &m, &tol, &none, reinterpret_cast<unsigned char*>(dynar), &handle, &index, &a9, &a10, &status);
  ASSERT_EQ(status, 0);
  rec = reinterpret_cast<double*>(dynar) + index;
  EXPECT_LT(distance(patch_point(rec, kov::curves::field(rec, 1, 1), 1, 1).data(), {1, 1, 0}), 1e-9);
  detes(&handle);
  for (int i = 0; i < m; ++i) a[4 * n + i] = 0.0;
  handle = 0;
  wlptrs(a.data(), &n, &m, &tol, &kt, reinterpret_cast<unsigned char*>(dynar), &handle, &index, &a9, &a10, &status);
  EXPECT_EQ(status, 8);
  EXPECT_EQ(handle, 0);
}

TEST_F(Marching, TwoSurfaceCirclesFromAGuideOnAWallToTheFloor) {
  // The guide runs along y at height 1 on the wall x = 0 (a curve drawn on
  // it); the circle tangent to the wall there and to the floor z = 0 has
  // radius 1: centre (1, y, 1), touching the floor at (1, y, 0). Found at
  // the spine point y = 2, then marched along the whole spine.
  InDynar wall(kov::fx::patchwork_record(1, 1, {kov::fx::flat_patch({0, -1, -1}, {0, 6, 0}, {0, 0, 5})}));
  InDynar floor(kov::fx::patchwork_record(1, 1, {kov::fx::flat_patch({-0.5, -1, 0}, {5, 0, 0}, {0, 6, 0})}));
  InDynar guide(kov::fx::face_curve_record({{1, 1, {1.0 / 6, 4.0 / 6}, {0.4, 0}}}));
  const std::vector<double> spine = kov::fx::curve_record({Arc{{0, 0}, {0, 4}, {0, 0}}});
  const std::vector<double> window = kov::fx::range_record(1, 0.0, 1, 1.0);
  const int32_t arc = 1, flag = 0, kind = 4, capacity = 16;
  const double at = 0.5;
  Start s;
  ASSERT_EQ(stimit(spine.data(), &arc, &at, guide.data(), window.data(), floor.data(), wall.data(), nullptr, &flag,
                   &kind, &capacity, &s.count, s.arcs, s.params, s.guide, s.i, s.j, s.u, s.v, s.points, s.second,
                   &s.status),
            1);
  ASSERT_EQ(s.count, 1);
  EXPECT_LT(distance(s.guide, {0, 2, 1}), 1e-9);
  EXPECT_LT(distance(s.points, {1, 2, 0}), 1e-6);
  EXPECT_LT(distance(s.second, {1, 2, 1}), 1e-6);
  March m(500);
  const int32_t march_kind = 5;
  const double t5 = 1e-4, t2 = 1e-3, t7 = 0.1;
  EXPECT_EQ(stire(spine.data(), &arc, &at, window.data(), guide.data(), &s.arcs[0], &s.params[0], floor.data(), &s.i[0],
                  &s.u[0], &s.j[0], &s.v[0], wall.data(), nullptr, &march_kind, m.range, &m.direction, m.list(0),
                  m.list(3), m.list(6), m.list(9), m.list(12), &m.count, &m.capacity, &t5, &t2, &t7),
            0);
  ASSERT_GT(m.count, 2);
  for (int k = 0; k < m.count; ++k) {
    const auto g = m.at(3, k);
    EXPECT_NEAR(g[0], 0.0, 1e-9);
    EXPECT_NEAR(g[2], 1.0, 1e-9);
  }
  EXPECT_NEAR(m.at(3, 0)[1], 0.0, 1e-9);
  EXPECT_NEAR(m.at(3, m.count - 1)[1], 4.0, 1e-9);
  for (int k = 0; k < m.count; ++k) {
    const auto p = m.at(6, k), c = m.at(9, k), g = m.at(3, k);
    EXPECT_LT(distance(p.data(), {1, g[1], 0}), 1e-5) << k;
    EXPECT_LT(distance(c.data(), {1, g[1], 1}), 1e-5) << k;
  }
  std::vector<int32_t> starts;
  segment_starts(&starts);
}

TEST_F(Marching, TwoSurfaceCirclesBuiltFromTheLinesOfTwoPlanes) {
  // With the plane flag the circles tangent to the wall's line at the
  // guide point and to the floor plane's line are built directly: both,
  // centres (+-1, 2, 1) touching the floor at (+-1, 2, 0).
  InDynar wall(kov::fx::patchwork_record(1, 1, {kov::fx::flat_patch({0, -1, -1}, {0, 6, 0}, {0, 0, 5})}));
  InDynar floor(kov::fx::patchwork_record(1, 1, {kov::fx::flat_patch({-2, -1, 0}, {5, 0, 0}, {0, 6, 0})}));
  InDynar guide(kov::fx::face_curve_record({{1, 1, {1.0 / 6, 4.0 / 6}, {0.4, 0}}}));
  const std::vector<double> spine = kov::fx::curve_record({Arc{{0, 0}, {0, 4}, {0, 0}}});
  const std::vector<double> window = kov::fx::range_record(1, 0.0, 1, 1.0);
  double plane[9];
  const double a = 0, b = 0, c = 1, d = 0;
  eparmp(&a, &b, &c, &d, plane);
  const int32_t arc = 1, flag = 1, kind = 4, capacity = 16;
  const double at = 0.5;
  Start s;
  ASSERT_EQ(stimit(spine.data(), &arc, &at, guide.data(), window.data(), floor.data(), wall.data(), plane, &flag,
                   &kind, &capacity, &s.count, s.arcs, s.params, s.guide, s.i, s.j, s.u, s.v, s.points, s.second,
                   &s.status),
            1);
  ASSERT_EQ(s.count, 2);
  for (int k = 0; k < 2; ++k) {
    const double x = s.points[3 * k] > 0 ? 1.0 : -1.0;
    EXPECT_LT(distance(s.points + 3 * k, {x, 2, 0}), 1e-9);
    EXPECT_LT(distance(s.second + 3 * k, {x, 2, 1}), 1e-9);
    EXPECT_EQ(s.i[k], 1);
    EXPECT_NEAR(s.u[k], (x + 2) / 5, 1e-9);
    EXPECT_NEAR(s.v[k], 0.5, 1e-9);
  }
  // Room for one: the second circle is not written.
  const int32_t one = 1;
  Start r;
  EXPECT_EQ(stimit(spine.data(), &arc, &at, guide.data(), window.data(), floor.data(), wall.data(), plane, &flag,
                   &kind, &one, &r.count, r.arcs, r.params, r.guide, r.i, r.j, r.u, r.v, r.points, r.second,
                   &r.status),
            1);
  EXPECT_EQ(r.count, 1);
  EXPECT_EQ(r.points[3], 0.0);
}

TEST_F(Marching, FilletMarchesForwardBackwardOrBothAndMergesCloseStations) {
  // The floor z = 0 and the wall x = 0, radius 1 along the spine (0, 4s, 0):
  // every station's centre is (1, y, 1).
  InDynar floor(kov::fx::patchwork_record(1, 1, {kov::fx::flat_patch({-1, -1, 0}, {5, 0, 0}, {0, 6, 0})}));
  InDynar wall(kov::fx::patchwork_record(1, 1, {kov::fx::flat_patch({0, -1, -1}, {0, 6, 0}, {0, 0, 5})}));
  const std::vector<double> spine = kov::fx::curve_record({Arc{{0, 0}, {0, 4}, {0, 0}}});
  const std::vector<double> law = constant_law(1.0);
  const int8_t off = 0;
  const double t2 = 1e-3;
  struct Case {
    double start, w0, w1;
    int32_t mode;
    double first_y, last_y;
  };
  const Case cases[] = {
      {0.5, 0.0, 1.0, 0, 0.0, 4.0},   // both passes
      {0.0, 0.0, 1.0, 0, 0.0, 4.0},   // from the window's start: forward only
      {0.5, 0.0, 1.0, 1, 2.0, 4.0},   // forward only
      {0.5, 0.0, 1.0, -1, 0.0, 2.0},  // backward only, in spine order
      {0.5, 0.25, 0.75, 0, 1.0, 3.0}, // inside a window
  };
  for (const Case& c : cases) {
    const std::vector<double> window = kov::fx::range_record(1, c.w0, 1, c.w1);
    // Start positions: the contact (1, y, 0) on the floor, (0, y, 1) on the wall.
    const double y = 4 * c.start;
    const int32_t p1[2] = {1, 1}, p2[2] = {1, 1}, arc = 1;
    const double x1[2] = {2.0 / 5, (y + 1) / 6}, x2[2] = {(y + 1) / 6, 2.0 / 5};
    March m(500);
    EXPECT_EQ(cbizar(spine.data(), window.data(), &arc, &c.start, floor.data(), wall.data(), p1, x1, p2, x2, law.data(),
                     law.data(), &off, &off, &c.mode, m.list(0), m.list(3), m.list(6), &m.count, &m.capacity, nullptr,
                     &t2, nullptr),
              0);
    ASSERT_GE(m.count, 2) << c.start << " " << c.mode;
    for (int k = 0; k < m.count; ++k) {
      const auto a = m.at(0, k), b = m.at(3, k), o = m.at(6, k);
      EXPECT_LT(distance(a.data(), {1, o[1], 0}), 1e-6);
      EXPECT_LT(distance(b.data(), {0, o[1], 1}), 1e-6);
      EXPECT_NEAR(o[0], 1.0, 1e-6);
      EXPECT_NEAR(o[2], 1.0, 1e-6);
      if (k > 0) {
        EXPECT_GT(o[1], m.at(6, k - 1)[1] + 0.05) << k;  // in spine order, 50 tolerances apart at least
      }
    }
    EXPECT_NEAR(m.at(6, 0)[1], c.first_y, 1e-6) << c.start << " " << c.mode;
    EXPECT_NEAR(m.at(6, m.count - 1)[1], c.last_y, 1e-6) << c.start << " " << c.mode;
    std::vector<int32_t> starts;
    segment_starts(&starts);
  }
  // A spine 0.04 long: every station lies within 50 tolerances of the one
  // before and takes its place; the last one stands at the spine's end.
  const std::vector<double> short_spine = kov::fx::curve_record({Arc{{0, 0}, {0, 0.04}, {0, 0}}});
  const std::vector<double> window = kov::fx::range_record(1, 0.0, 1, 1.0);
  const int32_t p1[2] = {1, 1}, p2[2] = {1, 1}, arc = 1, both = 0;
  const double at = 0.5, x1[2] = {2.0 / 5, 1.02 / 6}, x2[2] = {1.02 / 6, 2.0 / 5};
  March m(500);
  cbizar(short_spine.data(), window.data(), &arc, &at, floor.data(), wall.data(), p1, x1, p2, x2, law.data(),
         law.data(), &off, &off, &both, m.list(0), m.list(3), m.list(6), &m.count, &m.capacity, nullptr, &t2, nullptr);
  ASSERT_EQ(m.count, 1);
  EXPECT_NEAR(m.at(6, 0)[1], 0.04, 1e-6);
  std::vector<int32_t> starts;
  segment_starts(&starts);
}
