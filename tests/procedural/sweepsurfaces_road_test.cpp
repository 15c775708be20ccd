// Whole sweep requests through the entry on fixture models: the limits at
// the spine's ends, the sweep along the spine with its sections, the
// assembly of the stations into a surface, its definition and the stacks
// handed back.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "cdbtable.h"
#include "kov/gmacer.h"
#include "kov/kovcurves.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovfixtures.h"
#include "kovgeometry.h"
#include "kovgeometry_sweeps.h"
#include "kovlxsystem.h"
#include "kovsweepsurfaces.h"
#include "poolcount.h"
#include "sweep_testing.h"
#include "tracehook.h"

using kov::fx::Arc;
using kov::fx::Model;
using kov::fx::verify;
namespace cv = kov::curves;

namespace {

int32_t live(int32_t pool) { return kov::test::pool_blocks(pool); }

int32_t elements_of_type(int32_t type) {
  int32_t n = 0;
  for (auto& [number, e] : kov::cdb::table()) {
    int32_t t = 0, s = 0, num = number;
    if (lectyp(&num, &t, &s) == 0 && (t == type || (t == 232 && s == type))) ++n;
  }
  return n;
}

using kov::test::patch_point;
using kov::test::Pile;

class SweepRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    inikovlx();
    m.tolerance_set({1e-3, 1e-3, 1e4, 1e-6, 1e-4, 1e-9, 0.1, 0, 0, 1e-3, 0, 1e-9, 1e-2, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                     0, 0, 0, 0, 0});
  }
  void TearDown() override { EXPECT_EQ(verify(), std::vector<std::string>{}); }

  int32_t segment(const kov::fx::Vec3& a, const kov::fx::Vec3& b) {
    return m.curve(kov::fx::curve_record({Arc{{a[0], b[0] - a[0]}, {a[1], b[1] - a[1]}, {a[2], b[2] - a[2]}}}),
                   kov::fx::range_record(1, 0.0, 1, 1.0));
  }
  // The surface record of the newest element of a result stack.
  std::vector<double> surface_of(int32_t result) {
    int32_t length = 0, count = 0, id = 0;
    infpil(&result, &length, &count);
    lecpil(&result, &count, &id);
    int32_t element = 0, st = 0;
    giucnz(&id, &element, &st);
    int32_t word = 0, address = 0, nu = 0, nv = 0;
    if (adrsur(&element, &word, &address, &nu, &nv) != 1) return {};
    const double* rec = kov::shw::record(address);
    return std::vector<double>(rec, rec + word);
  }

  Model m;
  int32_t ctx = 0;
};

TEST_F(SweepRoad, SegmentsSweptBetweenTheirGuidesGiveTheRuledSurfaceOfTheSectionEnds) {
  // The section of each station runs from the first guide's point: to the
  // spine's point for a guide and a reference plane (class 1), to twice
  // the second guide's distance for two guides, the second being the
  // middle (class 6). The surface's corners are the section ends at the
  // spine's ends; the surface tolerance given back is 0.001 x 1000.
  const int32_t spine = segment({0, 0, 0}, {10, 0, 0});
  const int32_t g1 = segment({0, 1, 0}, {10, 1, 0});
  const int32_t g2 = segment({0, 2, 0}, {10, 2, 0});
  const int32_t plane = m.plane({2, 0, 0}, {1, 0, 1}, {0, 1, 0});
  struct Case {
    int32_t second, second_role;
    double y0, y1;  // the section from y0 to y1
  };
  for (const Case& c : {Case{plane, 15, 1.0, 0.0}, Case{g2, 2, 1.0, 3.0}}) {
    Pile profile(8), reference(12);
    const int32_t kind[2] = {1, 0};
    profile.push(kind);
    reference.ref(m.id(spine), 1);
    reference.ref(m.id(g1), 2);
    reference.ref(m.id(c.second), c.second_role);
    const int32_t surfaces = elements_of_type(5), stacks = live(0), tables = live(1);
    const int32_t mode = 2;
    int32_t handle = 0, result = -1, flag = -1, secondary = -1, st = -1;
    EXPECT_EQ(gsscc2(&ctx, &profile.handle, &reference.handle, &handle, &mode, &result, &flag, &secondary, &st), 0);
    EXPECT_EQ(st, 0) << c.second_role;
    EXPECT_EQ(secondary, 0);
    EXPECT_EQ(elements_of_type(5), surfaces + 1);
    ASSERT_NE(result, 0);
    Pile results = Pile::adopt(result);
    EXPECT_EQ(results.count(), 1);
    const std::vector<double> s = surface_of(results.handle);
    ASSERT_FALSE(s.empty());
    const int rows = cv::field(s.data(), 1, 1), columns = cv::field(s.data(), 1, 2);
    ASSERT_GE(rows, 1);
    ASSERT_EQ(columns, 1);
    const std::array<std::array<double, 3>, 4> corners = {
        patch_point(s.data(), 1, 1, 0, 0), patch_point(s.data(), 1, 1, 0, 1), patch_point(s.data(), rows, 1, 1, 0),
        patch_point(s.data(), rows, 1, 1, 1)};
    const std::array<std::array<double, 3>, 4> ends = {{{0, c.y0, 0}, {0, c.y1, 0}, {10, c.y0, 0}, {10, c.y1, 0}}};
    for (int k = 0; k < 4; ++k)
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(corners[k][i], ends[k][i], 1e-9) << k << " " << i;
    // Every patch lies in the strip of the sections, stations in order.
    double x = -1.0;
    for (int i = 1; i <= rows; ++i) {
      for (double u : {0.0, 0.5, 1.0})
        for (double v : {0.0, 0.5, 1.0}) {
          const auto p = patch_point(s.data(), i, 1, u, v);
          EXPECT_NEAR(p[2], 0.0, 1e-9);
          EXPECT_NEAR(p[1], c.y0 + v * (c.y1 - c.y0), 1e-9);
        }
      const double xi = patch_point(s.data(), i, 1, 0, 0)[0];
      EXPECT_GT(xi, x);
      x = xi;
    }
    // The new context stack holds the surface tolerance.
    ASSERT_NE(handle, 0);
    Pile back = Pile::adopt(handle);
    ASSERT_EQ(back.count(), 1);
    double tolerance = 0.0;
    int32_t empty = 0;
    guspop(&back.handle, &tolerance, &empty, &st);
    EXPECT_EQ(tolerance, 1.0);
    EXPECT_EQ(live(0), stacks + 2);
    EXPECT_LE(live(1), tables + 4);  // the kind caches of the curves, the surface's record
  }
}

TEST_F(SweepRoad, ASurfaceTheCheckRefusesEndsTheRequestWithTheChecksCode) {
  // The surface check answers 142 (a surface it refuses): the request
  // fails with 4302 and the check's code is gmacer's error word.
  const int32_t spine = segment({0, 0, 0}, {10, 0, 0});
  const int32_t g1 = segment({0, 1, 0}, {10, 1, 0});
  const int32_t plane = m.plane({2, 0, 0}, {1, 0, 1}, {0, 1, 0});
  Pile profile(8), reference(12);
  const int32_t kind[2] = {1, 0};
  profile.push(kind);
  reference.ref(m.id(spine), 1);
  reference.ref(m.id(g1), 2);
  reference.ref(m.id(plane), 15);
  kov::geo::solid_road_answers().durability = 142;
  const int32_t mode = 2;
  int32_t handle = 0, result = -1, flag = -1, secondary = -1, st = -1;
  EXPECT_EQ(gsscc2(&ctx, &profile.handle, &reference.handle, &handle, &mode, &result, &flag, &secondary, &st), 1);
  kov::geo::reset_solid_road_answers();
  EXPECT_EQ(st, 4302);
  EXPECT_EQ(kov::gm::get(kov::gm::kErrorWord), 142);
  Pile results = Pile::adopt(result), back = Pile::adopt(handle);
}

TEST_F(SweepRoad, ACircleAboutALineThroughTwoGuidesGivesAHalfCylinder) {
  // CIRCLE of class 1: the arc of each station runs through the two
  // guides' points about the centre curve's point; the guides run with the
  // spine and change places before the sweep (with their limits, so that
  // the sweep follows them to the spine's end). About the spine with the
  // guides at y = 1 and y = -1: a half cylinder of radius 1, its points at
  // the radius within the surface tolerance (0.001 x 10).
  const int32_t spine = segment({0, 0, 0}, {10, 0, 0});
  const int32_t g1 = segment({0, 1, 0}, {10, 1, 0});
  const int32_t g2 = segment({0, -1, 0}, {10, -1, 0});
  Pile profile(8), reference(12);
  const int32_t kind[2] = {2, 0};
  profile.push(kind);
  reference.ref(m.id(spine), 1);
  reference.ref(m.id(g1), 2);
  reference.ref(m.id(g2), 2);
  reference.ref(m.id(spine), 4);
  const int32_t surfaces = elements_of_type(5), stacks = live(0), mode = 2;
  int32_t handle = 0, result = -1, flag = -1, secondary = -1, st = -1;
  kov::test::traces().clear();
  EXPECT_EQ(gsscc2(&ctx, &profile.handle, &reference.handle, &handle, &mode, &result, &flag, &secondary, &st), 0);
  EXPECT_EQ(st, 0) << kov::test::trace_dump();
  EXPECT_FALSE(kov::test::traced(-6, "REPLIEMENT")) << kov::test::trace_dump();
  EXPECT_EQ(elements_of_type(5), surfaces + 1);
  ASSERT_NE(result, 0);
  Pile results = Pile::adopt(result), back = Pile::adopt(handle);
  ASSERT_EQ(results.count(), 1);
  const std::vector<double> s = surface_of(results.handle);
  ASSERT_FALSE(s.empty());
  const int rows = cv::field(s.data(), 1, 1), columns = cv::field(s.data(), 1, 2);
  ASSERT_GE(rows, 1);
  double lowest_x = 1e9, highest_x = -1e9, largest_z = 0.0, smallest_z = 0.0;
  for (int i = 1; i <= rows; ++i)
    for (int j = 1; j <= columns; ++j)
      for (double u : {0.0, 0.3, 1.0})
        for (double v : {0.0, 0.25, 0.5, 0.75, 1.0}) {
          const auto p = patch_point(s.data(), i, j, u, v);
          EXPECT_NEAR(std::hypot(p[1], p[2]), 1.0, 0.01) << i << " " << j;
          lowest_x = std::min(lowest_x, p[0]);
          highest_x = std::max(highest_x, p[0]);
          largest_z = std::max(largest_z, p[2]);
          smallest_z = std::min(smallest_z, p[2]);
        }
  EXPECT_NEAR(lowest_x, 0.0, 1e-9);
  EXPECT_NEAR(highest_x, 10.0, 1e-9);
  // A half turn: one side of the guides' plane only.
  EXPECT_TRUE((largest_z > 0.99 && smallest_z > -1e-6) || (smallest_z < -0.99 && largest_z < 1e-6))
      << smallest_z << " " << largest_z;
  // The arc's ends are the guides' points.
  for (int i : {1, rows}) {
    const double u = i == 1 ? 0.0 : 1.0;
    const auto first = patch_point(s.data(), i, 1, u, 0.0), last = patch_point(s.data(), i, columns, u, 1.0);
    EXPECT_NEAR(std::fabs(first[1]), 1.0, 1e-9);
    EXPECT_NEAR(first[1] + last[1], 0.0, 1e-9);
  }
  EXPECT_EQ(live(0), stacks + 2);
}

TEST_F(SweepRoad, TheCurveChainSetUpListsTheCurvesLawsAndSupportsOfTheRequest) {
  // A chain of two curves, the first on a plane, the second on a line with
  // junction code 3; the spine, a guide and a point of role 3; a role-8 law
  // on the spine and its reference plane.
  const int32_t spine = segment({0, 0, 0}, {10, 0, 0});
  const int32_t guide = segment({0, 2, 0}, {10, 2, 0});
  const int32_t c1 = segment({0, 0, 0}, {0, 2, 0}), c2 = segment({10, 0, 0}, {10, 2, 0});
  const int32_t plane = m.plane({0, 0, 0}, {0, 1, 0}, {0, 0, 1});
  const int32_t line = m.line({10, 0, 0}, {0, 1, 0}, 0.0, 2.0);
  const int32_t point = m.point({5, 1, 0});
  std::vector<double> w(5 + 14, 0.0);
  cv::set_header(w.data(), 1, cv::HeaderWord{1, 1, 1, 1});
  w[1] = 1.0;
  w[2] = 2.0;
  cv::set_header(w.data(), 4, cv::HeaderWord{2, 1, 2, 0});
  w[4] = 0.5;
  const int32_t law = m.tree(15, 0, {kov::fx::Son{spine}}, {kov::fx::Rec{2, w}});
  const int32_t off_law = m.tree(15, 0, {kov::fx::Son{guide}}, {kov::fx::Rec{2, w}});
  for (const bool on_spine : {true, false}) {
    Pile profile(20), reference(12);
    const int32_t head[5] = {7, 0, 0, 0, 0}, e1[5] = {m.id(c1), m.id(plane), 10, 1, 0},
                  e2[5] = {m.id(c2), m.id(line), 3, 1, 0};
    profile.push(head);
    profile.push(e1);
    profile.push(e2);
    reference.ref(m.id(spine), 1);
    reference.ref(m.id(guide), 2);
    reference.ref(m.id(point), 3);
    reference.ref(m.id(on_spine ? law : off_law), 8);
    reference.ref(m.id(plane), 15);
    s2iraz();
    int32_t state[9] = {7, 1, -1, -1, -1, -1, -1, -1, -1}, count = -1, st = -1, tables[3] = {0, 0, 0};
    int8_t sides[31];
    std::memset(sides, -1, sizeof sides);
    int32_t crvrecs[31], ranges[31], elements[31], laws[31];
    const int32_t r = s2vini(state, &reference.handle, &profile.handle, &count, sides, crvrecs, ranges, elements,
                             laws, tables, &st);
    if (!on_spine) {
      EXPECT_EQ(r, 1);
      EXPECT_EQ(st, 4161);
      EXPECT_EQ(kov::gm::get(kov::gm::kIntFirst), m.id(off_law));
      EXPECT_EQ(kov::gm::get(kov::gm::kIntFirst + 2), m.id(spine));
      s2mraz();
      continue;
    }
    ASSERT_EQ(r, 0) << st;
    EXPECT_EQ(count, 2);
    EXPECT_EQ(std::vector<int32_t>(state + 2, state + 9), (std::vector<int32_t>{1, 1, 0, 1, 1, 0, 1}));
    EXPECT_EQ(elements[0], m.id(spine));
    EXPECT_EQ(elements[1], m.id(guide));
    EXPECT_EQ(elements[2], m.id(point));
    // The point as a one-arc space curve at its place.
    const double* rec = kov::shw::record(crvrecs[2]);
    EXPECT_EQ(cv::field(rec, 1, 1), 1);
    EXPECT_EQ(cv::field(rec, 1, 2), cv::kSpaceCurve);
    EXPECT_EQ(rec[2], 5.0);
    EXPECT_EQ(rec[3], 1.0);
    EXPECT_EQ(ranges[2], crvrecs[2] - 3);
    // The law of the spine, then the reference's zero law.
    const double* l = kov::shw::record(laws[0]);
    EXPECT_EQ(l[4], 0.5);
    const double* z = kov::shw::record(laws[1]);
    EXPECT_EQ(cv::field(z, 1, 2), 3);
    // Supports: the plane (code 2, its normal), the line (code 1, its
    // direction) with its junction code in the second column.
    const int32_t* support = reinterpret_cast<const int32_t*>(dynar) + (tables[0] - 1);
    const double* direction = reinterpret_cast<const double*>(dynar) + (tables[1] - 1);
    EXPECT_EQ(support[0], 2);
    EXPECT_EQ(support[1], 1);
    EXPECT_EQ(tables[2], tables[0] + 2);
    EXPECT_EQ(support[3], 3);
    EXPECT_NEAR(std::fabs(direction[0]), 1.0, 1e-12) << "the plane's normal";
    EXPECT_NEAR(direction[4], 1.0, 1e-12) << "the line's direction";
    s2mraz();
  }
}

TEST_F(SweepRoad, TheChainSetUpTakesASkinOfOneSurfaceAsThatSurfaceAndFiftyCurvesAtMost) {
  // A chain curve supported by a skin whose two faces lie on one surface:
  // the surface replaces the skin in the pile element and is taken as the
  // curve's support (its element in the support table); a skin whose faces
  // lie on two surfaces stays in the pile element.
  const int32_t spine = segment({0, 0, 0}, {10, 0, 0});
  const int32_t c1 = segment({2, 0, 0}, {2, 2, 0});
  const auto floor_at = [&](double z) {
    return m.surface(kov::fx::patchwork_record(1, 1, {kov::fx::flat_patch({-1, -3, z}, {12, 0, 0}, {0, 6, 0})}));
  };
  const int32_t floor = floor_at(0.0), roof = floor_at(5.0);
  const auto face = [&](int32_t support, double u0) {
    return m.face_curve(support, kov::fx::face_curve_record({{1, 1, {u0, 0.1}, {0.5, 0.0}}}),
                        kov::fx::range_record(1, 0.0, 1, 1.0));
  };
  const auto skin = [&](int32_t s1, int32_t s2) {
    return m.tree(13, 0, {kov::fx::Son{face(s1, 0.1)}, kov::fx::Son{face(s2, 0.5)}}, {kov::fx::Rec{2, {0.0}}});
  };
  const int32_t one = skin(floor, floor), two = skin(floor, roof);
  {
    // A chain of 52 curves: 50 are taken, the junction codes' column
    // following the 50 support codes.
    Pile profile(20), reference(12);
    const int32_t head[5] = {7, 0, 0, 0, 0}, e[5] = {m.id(c1), 0, 0, 1, 0};
    profile.push(head);
    for (int k = 0; k < 52; ++k) profile.push(e);
    reference.ref(m.id(spine), 1);
    s2iraz();
    int32_t state[9] = {7, 1, 0, 0, 0, 0, 0, 0, 0}, count = -1, st = -1, tables[3] = {0, 0, 0};
    int8_t sides[31];
    std::memset(sides, -1, sizeof sides);
    int32_t crvrecs[31], ranges[31], elements[31], laws[31];
    ASSERT_EQ(s2vini(state, &reference.handle, &profile.handle, &count, sides, crvrecs, ranges, elements, laws, tables,
                     &st),
              0)
        << st;
    EXPECT_EQ(tables[2], tables[0] + 50);
    s2mraz();
  }
  for (const int32_t support : {one, two}) {
    SCOPED_TRACE(support == one ? "one surface" : "two surfaces");
    Pile profile(20), reference(12);
    const int32_t head[5] = {7, 0, 0, 0, 0}, e1[5] = {m.id(c1), m.id(support), 0, 1, 0};
    profile.push(head);
    profile.push(e1);
    reference.ref(m.id(spine), 1);
    s2iraz();
    int32_t state[9] = {7, 1, 0, 0, 0, 0, 0, 0, 0}, count = -1, st = -1, tables[3] = {0, 0, 0};
    int8_t sides[31];
    std::memset(sides, -1, sizeof sides);
    int32_t crvrecs[31], ranges[31], elements[31], laws[31];
    const int32_t r = s2vini(state, &reference.handle, &profile.handle, &count, sides, crvrecs, ranges, elements,
                             laws, tables, &st);
    int32_t e[5] = {0, 0, 0, 0, 0};
    const int32_t second = 2;
    ASSERT_EQ(lecpil(&profile.handle, &second, e), 0);
    if (support == one) {
      ASSERT_EQ(r, 0) << st;
      EXPECT_EQ(e[1], m.id(floor));
      const int32_t* codes = reinterpret_cast<const int32_t*>(dynar) + (tables[0] - 1);
      EXPECT_EQ(codes[0], floor) << "the surface itself, not the skin's code 3";
    } else {
      EXPECT_EQ(e[1], m.id(two));
    }
    s2mraz();
  }
}

}  // namespace

namespace {

TEST_F(SweepRoad, AConicBetweenTwoGuidesWithItsApexOnTheChordIsSweptAsItsChord) {
  // CONIC of class 1: the section of each station runs from the first
  // guide's point to the second's with the spine's point as its apex. With
  // the spine between the guides the apex lies on the chord, the conic
  // degenerates into the chord, and the surface is the strip between the
  // guides.
  const int32_t spine = segment({0, 0, 0}, {10, 0, 0});
  const int32_t g1 = segment({0, 1, 0}, {10, 1, 0});
  const int32_t g2 = segment({0, -1, 0}, {10, -1, 0});
  std::vector<double> w(5 + 14, 0.0);
  cv::set_header(w.data(), 1, cv::HeaderWord{1, 1, 1, 1});
  w[1] = 1.0;
  w[2] = 2.0;
  cv::set_header(w.data(), 4, cv::HeaderWord{2, 1, 2, 0});
  w[4] = 0.7;
  const int32_t law = m.tree(15, 2, {kov::fx::Son{spine}}, {kov::fx::Rec{2, w}});
  Pile profile(8), reference(12);
  const int32_t kind[2] = {3, 0};
  profile.push(kind);
  reference.ref(m.id(spine), 1);
  reference.ref(m.id(g1), 2);
  reference.ref(m.id(g2), 2);
  reference.ref(m.id(law), 10);
  const int32_t surfaces = elements_of_type(5), stacks = live(0), mode = 2;
  int32_t handle = 0, result = -1, flag = -1, secondary = -1, st = -1;
  kov::test::traces().clear();
  EXPECT_EQ(gsscc2(&ctx, &profile.handle, &reference.handle, &handle, &mode, &result, &flag, &secondary, &st), 0);
  EXPECT_EQ(st, 0) << kov::test::trace_dump();
  EXPECT_EQ(elements_of_type(5), surfaces + 1);
  ASSERT_NE(result, 0);
  Pile results = Pile::adopt(result), back = Pile::adopt(handle);
  const std::vector<double> s = surface_of(results.handle);
  ASSERT_FALSE(s.empty());
  const int rows = cv::field(s.data(), 1, 1), columns = cv::field(s.data(), 1, 2);
  for (int i = 1; i <= rows; ++i)
    for (int j = 1; j <= columns; ++j)
      for (double u : {0.0, 0.5, 1.0})
        for (double v : {0.0, 0.5, 1.0}) {
          const auto p = patch_point(s.data(), i, j, u, v);
          EXPECT_NEAR(p[2], 0.0, 1e-9);
          EXPECT_LE(std::fabs(p[1]), 1.0 + 1e-9);
        }
  const auto a = patch_point(s.data(), 1, 1, 0, 0), b = patch_point(s.data(), rows, columns, 1, 1);
  EXPECT_NEAR(a[0], 0.0, 1e-9);
  EXPECT_NEAR(a[1], 1.0, 1e-9);
  EXPECT_NEAR(b[0], 10.0, 1e-9);
  EXPECT_NEAR(b[1], -1.0, 1e-9);
  EXPECT_EQ(live(0), stacks + 2);
}

}  // namespace

namespace {

TEST_F(SweepRoad, APlacedProfileIsSweptThroughTheAssemblyFromPlacedSections) {
  // CURVE/UNSPEC: the profile segment (0, 0)-(0, 1) of an axis system (the
  // identity, or a quarter turn about z) placed at every station; the
  // assembly from placed sections reads its arcs from the section record
  // (the surface tolerance, then the placed copy of the profile curve).
  const int32_t spine = segment({0, 0, 0}, {10, 0, 0});
  const int32_t guide = segment({0, 2, 0}, {10, 2, 0});
  const int32_t profile_curve = segment({0, 0, 0}, {0, 1, 0});
  const int32_t plane = m.plane({2, 0, 0}, {1, 0, 1}, {0, 1, 0});
  const int32_t identity = m.element(8, 0, {kov::fx::Rec{2, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}}});
  const int32_t turned = m.element(8, 0, {kov::fx::Rec{2, {0, 1, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0}}});
  std::vector<std::vector<double>> made;
  for (const int32_t axis : {identity, turned}) {
    Pile profile(8), reference(12), context(8);
    const int32_t head[2] = {6, 0}, placed[2] = {m.id(profile_curve), m.id(axis)};
    profile.push(head);
    profile.push(placed);
    reference.ref(m.id(spine), 1);
    reference.ref(m.id(guide), 4);
    reference.ref(m.id(plane), 15);
    const double tolerance = 0.25;
    context.push(&tolerance);
    const int32_t surfaces = elements_of_type(5), transformations = elements_of_type(9);
    const int32_t curves = elements_of_type(3), stacks = live(0), mode = 2;
    int32_t result = 0, flag = -1, secondary = -1, st = -1;
    kov::test::traces().clear();
    EXPECT_EQ(gsscc2(&ctx, &profile.handle, &reference.handle, &context.handle, &mode, &result, &flag, &secondary,
                     &st),
              0);
    EXPECT_EQ(st, 0) << kov::test::trace_dump();
    EXPECT_EQ(elements_of_type(5), surfaces + 1);
    // No temporary transformation or curve copy is left.
    EXPECT_EQ(elements_of_type(9), transformations);
    EXPECT_EQ(elements_of_type(3), curves);
    ASSERT_NE(result, 0);
    Pile results = Pile::adopt(result);
    ASSERT_EQ(results.count(), 1);
    made.push_back(surface_of(results.handle));
    ASSERT_FALSE(made.back().empty());
    EXPECT_EQ(live(0), stacks + 1);
  }
  // Along the spine from x = 0 to x = 10, each station's section a straight
  // segment of length 1 in the plane normal to the spine.
  for (const auto& s : made) {
    const int rows = cv::field(s.data(), 1, 1), columns = cv::field(s.data(), 1, 2);
    ASSERT_GE(rows, 1);
    double lo = 1e9, hi = -1e9;
    for (int i = 1; i <= rows; ++i)
      for (int j = 1; j <= columns; ++j)
        for (double u : {0.0, 1.0}) {
          const auto a = patch_point(s.data(), i, j, u, 0.0), b = patch_point(s.data(), i, j, u, 1.0);
          EXPECT_NEAR(a[0], b[0], 1e-6);
          lo = std::min(lo, a[0]);
          hi = std::max(hi, a[0]);
        }
    EXPECT_NEAR(lo, 0.0, 1e-6);
    EXPECT_NEAR(hi, 10.0, 1e-6);
    const auto a = patch_point(s.data(), 1, 1, 0, 0), b = patch_point(s.data(), 1, columns, 0, 1);
    EXPECT_NEAR(std::hypot(b[1] - a[1], b[2] - a[2]), 1.0, 1e-6);
  }
  ASSERT_EQ(made.size(), 2u);
}

}  // namespace

namespace {

using kov::test::set_degrees;

// The smallest and largest x of a patchwork surface record, over a grid of
// every patch.
std::array<double, 2> x_extent(const std::vector<double>& s) {
  std::array<double, 2> e = {1e9, -1e9};
  if (s.empty()) return e;
  const int rows = cv::field(s.data(), 1, 1), columns = cv::field(s.data(), 1, 2);
  for (int i = 1; i <= rows; ++i)
    for (int j = 1; j <= columns; ++j)
      for (double u : {0.0, 0.5, 1.0})
        for (double v : {0.0, 0.5, 1.0}) {
          const double x = patch_point(s.data(), i, j, u, v)[0];
          e[0] = std::min(e[0], x);
          e[1] = std::max(e[1], x);
        }
  return e;
}

// A curve-chain request: the spine along x, two guides at y = 1 and y = -1,
// and the chain's curves across them.
struct ChainRequest {
  Pile profile{20}, reference{12};
  ChainRequest(Model& m, int32_t spine, std::initializer_list<int32_t> guides, std::initializer_list<int32_t> chain) {
    const int32_t head[5] = {7, 0, 0, 0, 0};
    profile.push(head);
    for (int32_t c : chain) {
      const int32_t e[5] = {m.id(c), 0, 0, 1, 0};
      profile.push(e);
    }
    reference.ref(m.id(spine), 1);
    for (int32_t g : guides) reference.ref(m.id(g), 2);
  }
  // The request in mode 2 through gsscc2 (the traces cleared first): its
  // answer, its status and the result and context stacks it gives back.
  struct Outcome {
    int32_t answer, status;
    Pile results, back;
  };
  Outcome sweep(int32_t* ctx) {
    const int32_t mode = 2;
    int32_t handle = 0, result = -1, flag = -1, secondary = -1, st = -1;
    kov::test::traces().clear();
    const int32_t answer =
        gsscc2(ctx, &profile.handle, &reference.handle, &handle, &mode, &result, &flag, &secondary, &st);
    return Outcome{answer, st, Pile::adopt(result), Pile::adopt(handle)};
  }
};

TEST_F(SweepRoad, TheCurvesOfAChainAreVerifiedBeforeTheGuideCurveDriver) {
  set_degrees(3);
  const int32_t spine = segment({0, 0, 0}, {10, 0, 0});
  const int32_t g1 = segment({0, 1, 0}, {10, 1, 0}), g2 = segment({0, -1, 0}, {10, -1, 0});
  // A section from guide 1 to guide 2 at x = c bulging up by 1, or tilted
  // out of its plane, or twisted out of any plane.
  const auto bow = [&](double c, double tilt = 0.0) {
    return m.curve(kov::fx::curve_record({Arc{{c, 4.0 * tilt, -4.0 * tilt}, {1.0, -2.0, 0.0}, {0.0, 4.0, -4.0}}}),
                   kov::fx::range_record(1, 0.0, 1, 1.0));
  };
  const int32_t twisted = m.curve(kov::fx::curve_record({Arc{{4.0, 0.0, 1.0, -1.0}, {1.0, -2.0, 0.0, 0.0},
                                                             {0.0, 3.0, -3.0, 0.0}}}),
                                  kov::fx::range_record(1, 0.0, 1, 1.0));
  const int32_t short_one = segment({6, 1, 0}, {6, 0, 0});
  struct Case {
    const char* what;
    std::vector<int32_t> chain;
    int32_t status;
  };
  const std::vector<Case> cases = {
      // The curves pass and go to the guide-curve driver, whose surface
      // runs from the first curve along the spine to the last.
      {"three sections in order", {bow(2), bow(5), bow(8)}, 0},
      {"three sections against the spine, turned round", {bow(8), bow(5), bow(2)}, 0},
      {"not planar (171)", {bow(2), twisted}, 4104},
      {"leaning on the spine (172)", {bow(2), bow(5, 0.5)}, 4105},
      {"out of order (173)", {bow(2), bow(6), bow(4)}, 4106},
      {"missing a guide (174)", {bow(2), short_one}, 4107},
      {"beyond the spine (181)", {bow(2), bow(12)}, 4114},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChainRequest r(m, spine, {g1, g2}, {});
    for (int32_t k : c.chain) {
      const int32_t e[5] = {m.id(k), 0, 0, 1, 0};
      r.profile.push(e);
    }
    const int32_t stacks = live(0), surfaces = elements_of_type(5);
    ChainRequest::Outcome o = r.sweep(&ctx);
    EXPECT_EQ(o.answer, c.status == 0 ? 0 : 1);
    EXPECT_EQ(o.status, c.status) << kov::test::trace_dump();
    const Pile& results = o.results;
    if (c.status == 0) {
      EXPECT_EQ(elements_of_type(5), surfaces + 1);
      ASSERT_EQ(results.count(), 1);
      const std::array<double, 2> e = x_extent(surface_of(results.handle));
      EXPECT_NEAR(e[0], 2.0, 1e-6);
      EXPECT_NEAR(e[1], 8.0, 1e-6);
    } else {
      // The curve refused and the first curve of the chain.
      EXPECT_EQ(kov::gm::get(kov::gm::kIntFirst), m.id(c.chain.back()));
      EXPECT_EQ(elements_of_type(5), surfaces);
      if (results.handle != 0) {
        EXPECT_EQ(results.count(), 0);
      }
    }
    (void)stacks;
  }
}

TEST_F(SweepRoad, TheContextValueGoesBackOnlyAfterAComputationThatWorked) {
  // The same chain request with the caller's stack holding a surface
  // tolerance: swept, the stack holds the tolerance used again; refused by
  // the computation (a second curve out of any plane, 4104), the value it
  // took is not given back and the stack is left empty.
  set_degrees(3);
  const int32_t spine = segment({0, 0, 0}, {10, 0, 0});
  const int32_t g1 = segment({0, 1, 0}, {10, 1, 0}), g2 = segment({0, -1, 0}, {10, -1, 0});
  const int32_t bow2 = m.curve(kov::fx::curve_record({Arc{{2.0, 0.0, 0.0}, {1.0, -2.0, 0.0}, {0.0, 4.0, -4.0}}}),
                               kov::fx::range_record(1, 0.0, 1, 1.0));
  const int32_t bow8 = m.curve(kov::fx::curve_record({Arc{{8.0, 0.0, 0.0}, {1.0, -2.0, 0.0}, {0.0, 4.0, -4.0}}}),
                               kov::fx::range_record(1, 0.0, 1, 1.0));
  const int32_t twisted = m.curve(kov::fx::curve_record({Arc{{4.0, 0.0, 1.0, -1.0}, {1.0, -2.0, 0.0, 0.0},
                                                             {0.0, 3.0, -3.0, 0.0}}}),
                                  kov::fx::range_record(1, 0.0, 1, 1.0));
  for (const bool refused : {false, true}) {
    SCOPED_TRACE(refused);
    ChainRequest r(m, spine, {g1, g2}, {bow2, refused ? twisted : bow8});
    Pile context(8);
    const double tolerance = 0.01;
    context.push(&tolerance);
    const int32_t mode = 2, handle = context.handle;
    int32_t result = -1, flag = -1, secondary = -1, st = -1;
    EXPECT_EQ(gsscc2(&ctx, &r.profile.handle, &r.reference.handle, &context.handle, &mode, &result, &flag,
                     &secondary, &st),
              refused ? 1 : 0);
    EXPECT_EQ(st, refused ? 4104 : 0);
    Pile results = Pile::adopt(result);
    EXPECT_EQ(context.handle, handle);
    ASSERT_EQ(context.count(), refused ? 0 : 1);
    if (!refused) {
      double back = 0.0;
      int32_t empty = -1;
      guspop(&context.handle, &back, &empty, &st);
      EXPECT_EQ(back, tolerance);
    }
  }
}

TEST_F(SweepRoad, ACurveChainBetweenTwoGuidesIsSweptIntoASurfaceThroughBoth) {
  // Two curves across the guides y = 1 and y = -1, bowed up to z = 1
  // (z = 1 - y^2 in the planes x = 2 and x = 8), given in the spine's
  // direction or against it: the surface runs from the first curve to the
  // last, its borders along the guides on them and its ends on the curves
  // within the tolerance; one surface on the result stack.
  set_degrees(3);
  const int32_t spine = segment({0, 0, 0}, {10, 0, 0});
  const int32_t g1 = segment({0, 1, 0}, {10, 1, 0}), g2 = segment({0, -1, 0}, {10, -1, 0});
  const auto bow = [&](double c) {
    return m.curve(kov::fx::curve_record({Arc{{c, 0.0, 0.0}, {1.0, -2.0, 0.0}, {0.0, 4.0, -4.0}}}),
                   kov::fx::range_record(1, 0.0, 1, 1.0));
  };
  const int32_t at2 = bow(2), at8 = bow(8);
  struct Case {
    const char* what;
    std::vector<int32_t> chain;
  };
  const Case cases[] = {{"in the spine's direction", {at2, at8}}, {"against it", {at8, at2}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChainRequest r(m, spine, {g1, g2}, {});
    for (int32_t k : c.chain) {
      const int32_t e[5] = {m.id(k), 0, 0, 1, 0};
      r.profile.push(e);
    }
    const int32_t surfaces = elements_of_type(5), mode = 2;
    int32_t handle = 0, result = -1, flag = -1, secondary = -1, st = -1;
    kov::test::traces().clear();
    EXPECT_EQ(gsscc2(&ctx, &r.profile.handle, &r.reference.handle, &handle, &mode, &result, &flag, &secondary, &st),
              0)
        << kov::test::trace_dump();
    EXPECT_EQ(st, 0) << kov::test::trace_dump();
    EXPECT_EQ(secondary, 0);
    EXPECT_EQ(elements_of_type(5), surfaces + 1);
    ASSERT_NE(result, 0);
    Pile results = Pile::adopt(result), back = Pile::adopt(handle);
    ASSERT_EQ(results.count(), 1);
    const std::vector<double> s = surface_of(results.handle);
    ASSERT_FALSE(s.empty());
    const double tolerance = kov::shw::tolerance(1);
    const int rows = cv::field(s.data(), 1, 1), columns = cv::field(s.data(), 1, 2);
    ASSERT_GE(rows, 1);
    ASSERT_GE(columns, 1);
    double lo = 1e9, hi = -1e9;
    int on_guides = 0, on_curves = 0;
    for (int i = 1; i <= rows; ++i)
      for (int j = 1; j <= columns; ++j)
        for (double u : {0.0, 0.25, 0.5, 0.75, 1.0})
          for (double v : {0.0, 0.25, 0.5, 0.75, 1.0}) {
            const auto p = patch_point(s.data(), i, j, u, v);
            lo = std::min(lo, p[0]);
            hi = std::max(hi, p[0]);
            EXPECT_LE(std::abs(p[1]), 1.0 + tolerance) << p[0] << " " << p[1] << " " << p[2];
            // Every point lies on the cylinder z = 1 - y^2 that both
            // curves lie on and the guides bound.
            EXPECT_NEAR(p[2], 1.0 - p[1] * p[1], tolerance) << p[0] << " " << p[1];
            if (std::abs(std::abs(p[1]) - 1.0) <= tolerance) ++on_guides;
            if (std::abs(p[0] - 2.0) <= 1e-6 || std::abs(p[0] - 8.0) <= 1e-6) ++on_curves;
          }
    EXPECT_NEAR(lo, 2.0, 1e-6);
    EXPECT_NEAR(hi, 8.0, 1e-6);
    EXPECT_GT(on_guides, 0);
    EXPECT_GT(on_curves, 0);
    // Both guides bound the surface: its two borders across the curves.
    for (const auto& [u, v] : std::vector<std::array<double, 2>>{{0, 0}, {1, 0}, {0, 1}, {1, 1}}) {
      const auto p = patch_point(s.data(), u == 0 ? 1 : rows, v == 0 ? 1 : columns, u, v);
      EXPECT_NEAR(std::abs(p[1]), 1.0, tolerance) << u << " " << v;
      EXPECT_NEAR(p[2], 0.0, tolerance) << u << " " << v;
    }
  }
}

TEST_F(SweepRoad, ACurveOfTheChainOnASupportLeavesTheSurfaceAlongTheSupport) {
  // A flat first curve at x = 2 and a second bowed up to z = 1 - y^2 at
  // x = 8: without a support the surface rises from the first curve at
  // (1 - y^2) / 6, 1/6 along its middle. Given a line along (1, 0, 0) as
  // its support (the line's law), or the plane z = 0 (the plane's law), or
  // a patchwork surface lying in z = 0 (the surface's law), the first
  // curve prescribes that the surface leave it along the support: the
  // driver hands the patches along that curve (the first row) to the
  // border rework with the support's direction, which turns each patch's
  // legs across the border onto it, and the surface then leaves the curve
  // flat, still through both curves. A rework that fails (made to fail
  // here) leaves no surface (4158).
  set_degrees(3);
  const int32_t spine = segment({0, 0, 0}, {10, 0, 0});
  const int32_t g1 = segment({0, 1, 0}, {10, 1, 0}), g2 = segment({0, -1, 0}, {10, -1, 0});
  const int32_t flat = segment({2, 1, 0}, {2, -1, 0});
  const int32_t bow = m.curve(kov::fx::curve_record({Arc{{8.0, 0.0, 0.0}, {1.0, -2.0, 0.0}, {0.0, 4.0, -4.0}}}),
                              kov::fx::range_record(1, 0.0, 1, 1.0));
  const int32_t line = m.line({2, 0, 0}, {1, 0, 0}, 0.0, 1.0);
  const int32_t plane = m.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const int32_t floor =
      m.surface(kov::fx::patchwork_record(1, 1, {kov::fx::flat_patch({-1, -3, 0}, {12, 0, 0}, {0, 6, 0})}));
  struct Case {
    const char* what;
    int32_t support;
    bool failing;
    int32_t status;
    double slope;
  };
  for (const Case& c : {Case{"no support", 0, false, 0, 1.0 / 6.0}, Case{"on the line", line, false, 0, 0.0},
                        Case{"on the line, the rework failing", line, true, 4158, 0.0},
                        Case{"on the plane", plane, false, 0, 0.0}, Case{"on the surface", floor, false, 0, 0.0}}) {
    SCOPED_TRACE(c.what);
    kov::geo::clear_border_rework_script();
    if (c.failing)
      for (int k = 0; k < 2; ++k) kov::geo::script_catin(186);
    ChainRequest r(m, spine, {g1, g2}, {});
    const int32_t e1[5] = {m.id(flat), c.support != 0 ? m.id(c.support) : 0, 0, 1, 0}, e2[5] = {m.id(bow), 0, 0, 1, 0};
    r.profile.push(e1);
    r.profile.push(e2);
    const int32_t surfaces = elements_of_type(5);
    ChainRequest::Outcome o = r.sweep(&ctx);
    EXPECT_EQ(o.answer, c.status == 0 ? 0 : 1);
    EXPECT_EQ(o.status, c.status) << kov::test::trace_dump();
    const Pile& results = o.results;
    const auto& calls = kov::geo::border_rework_calls();
    const bool supported = c.support != 0;
    if (!supported) {
      EXPECT_TRUE(calls.empty());
    } else {
      ASSERT_FALSE(calls.empty());
      EXPECT_EQ(calls[0].borders[0], -1);
      // The line's direction is handed for the 21 points of the border; a
      // plane's or a surface's law by the control points of its arc (the
      // rest left 0), each along (1, 0, 0).
      const bool law = c.support != line;
      int handed = 0;
      for (int q = 0; q < 21; ++q) {
        const std::vector<double> t(calls[0].tangents.begin() + 3 * q, calls[0].tangents.begin() + 3 * q + 3);
        if (law && t == std::vector<double>{0.0, 0.0, 0.0}) continue;
        ++handed;
        EXPECT_NEAR(t[0], 1.0, 1e-9) << q;
        EXPECT_NEAR(t[1], 0.0, 1e-9) << q;
        EXPECT_NEAR(t[2], 0.0, 1e-9) << q;
      }
      EXPECT_GE(handed, law ? 2 : 21);
    }
    if (c.status != 0) {
      EXPECT_EQ(elements_of_type(5), surfaces);
      continue;
    }
    EXPECT_EQ(elements_of_type(5), surfaces + 1);
    const std::vector<double> s = surface_of(results.handle);
    ASSERT_FALSE(s.empty());
    const int columns = cv::field(s.data(), 1, 2);
    if (supported) {
      EXPECT_EQ(static_cast<int>(calls.size()), columns) << "one patch of the first row for each common arc";
    }
    // The slope along the spine where the surface leaves the first curve,
    // across its middle and near the guides.
    for (int j = 1; j <= columns; ++j)
      for (double v : {0.25, 0.5, 0.75}) {
        const auto p0 = patch_point(s.data(), 1, j, 0.0, v), p1 = patch_point(s.data(), 1, j, 1e-6, v);
        EXPECT_NEAR(p0[0], 2.0, 1e-9);
        EXPECT_NEAR(p0[2], 0.0, 1e-9);
        if (std::abs(p0[1]) < 0.9) {
          EXPECT_NEAR((p1[2] - p0[2]) / (p1[0] - p0[0]), c.slope * (1.0 - p0[1] * p0[1]), 1e-4) << p0[1];
        }
      }
    const std::array<double, 2> e = x_extent(s);
    EXPECT_NEAR(e[0], 2.0, 1e-6);
    EXPECT_NEAR(e[1], 8.0, 1e-6);
    const int rows = cv::field(s.data(), 1, 1);
    EXPECT_NEAR(patch_point(s.data(), rows, 1, 1.0, 0.5)[2], 1.0, 1e-6) << "through the second curve's top";
  }
  kov::geo::clear_border_rework_script();
}

TEST_F(SweepRoad, ACurveOfTheChainOffItsSupportIsRefusedWithTheSupportAndTheCurve) {
  // The first curve of the chain given a patchwork surface 5 above it as
  // its support: its ends do not lie on the support (4116), and gmacer
  // names the support and the curve.
  set_degrees(3);
  const int32_t spine = segment({0, 0, 0}, {10, 0, 0});
  const int32_t g1 = segment({0, 1, 0}, {10, 1, 0}), g2 = segment({0, -1, 0}, {10, -1, 0});
  const int32_t flat = segment({2, 1, 0}, {2, -1, 0}), other = segment({8, 1, 0}, {8, -1, 0});
  const int32_t roof =
      m.surface(kov::fx::patchwork_record(1, 1, {kov::fx::flat_patch({-1, -3, 5}, {12, 0, 0}, {0, 6, 0})}));
  ChainRequest r(m, spine, {g1, g2}, {});
  const int32_t e1[5] = {m.id(flat), m.id(roof), 0, 1, 0}, e2[5] = {m.id(other), 0, 0, 1, 0};
  r.profile.push(e1);
  r.profile.push(e2);
  const int32_t surfaces = elements_of_type(5);
  ChainRequest::Outcome o = r.sweep(&ctx);
  EXPECT_EQ(o.answer, 1);
  EXPECT_EQ(o.status, 4116) << kov::test::trace_dump();
  EXPECT_EQ(kov::gm::get(kov::gm::kIntFirst), m.id(roof));
  EXPECT_EQ(kov::gm::get(kov::gm::kIntFirst + 1), m.id(flat));
  EXPECT_EQ(elements_of_type(5), surfaces);
}

TEST_F(SweepRoad, ACurveChainIsSweptWithTheModelRecordsAtAnOffset) {
  // The model's records start 100 words into the model memory: the chain's
  // addresses become memory indexes once, and the driver, its
  // discretisation and its sweep read the same records through them.
  m.data_offset(100);
  set_degrees(3);
  const int32_t spine = segment({0, 0, 0}, {10, 0, 0});
  const int32_t g1 = segment({0, 1, 0}, {10, 1, 0}), g2 = segment({0, -1, 0}, {10, -1, 0});
  const auto bow = [&](double c) {
    return m.curve(kov::fx::curve_record({Arc{{c, 0.0, 0.0}, {1.0, -2.0, 0.0}, {0.0, 4.0, -4.0}}}),
                   kov::fx::range_record(1, 0.0, 1, 1.0));
  };
  ChainRequest r(m, spine, {g1, g2}, {bow(2), bow(8)});
  const int32_t mode = 2;
  int32_t handle = 0, result = -1, flag = -1, secondary = -1, st = -1;
  kov::test::traces().clear();
  EXPECT_EQ(gsscc2(&ctx, &r.profile.handle, &r.reference.handle, &handle, &mode, &result, &flag, &secondary, &st), 0)
      << kov::test::trace_dump();
  EXPECT_EQ(st, 0);
  Pile results = Pile::adopt(result), back = Pile::adopt(handle);
  ASSERT_EQ(results.count(), 1);
  const std::vector<double> s = surface_of(results.handle);
  const std::array<double, 2> e = x_extent(s);
  EXPECT_NEAR(e[0], 2.0, 1e-6);
  EXPECT_NEAR(e[1], 8.0, 1e-6);
  const int rows = cv::field(s.data(), 1, 1), columns = cv::field(s.data(), 1, 2);
  for (int i = 1; i <= rows; ++i)
    for (int j = 1; j <= columns; ++j)
      for (double u : {0.0, 0.5, 1.0})
        for (double v : {0.0, 0.5, 1.0}) {
          const auto p = patch_point(s.data(), i, j, u, v);
          EXPECT_NEAR(p[2], 1.0 - p[1] * p[1], kov::shw::tolerance(1)) << p[0] << " " << p[1];
        }
}

TEST_F(SweepRoad, AThirdPointOfTheChainRequestIsRefused) {
  const int32_t spine = segment({0, 0, 0}, {10, 0, 0});
  const int32_t p1 = m.point({0, 1, 0}), p2 = m.point({0, -1, 0}), p3 = m.point({0, 0, 1});
  const int32_t s1 = segment({2, 1, 0}, {2, -1, 0}), s2 = segment({5, 1, 0}, {5, -1, 0});
  // Three guides given as points (with a middle curve, so that the request
  // has a syntax class).
  ChainRequest r(m, spine, {p1, p2, p3}, {s1, s2});
  r.reference.ref(m.id(segment({0, 0, 0.5}, {10, 0, 0.5})), 3);
  const int32_t mode = 2;
  int32_t handle = 0, result = -1, flag = -1, secondary = -1, st = -1;
  EXPECT_EQ(gsscc2(&ctx, &r.profile.handle, &r.reference.handle, &handle, &mode, &result, &flag, &secondary, &st), 1);
  EXPECT_EQ(st, 1994);
  EXPECT_EQ(secondary, 202);
  Pile results = Pile::adopt(result), back = Pile::adopt(handle);
}

}  // namespace

namespace {

// A loop of four cubic quarters about the z axis at height z, radius 5,
// its tangent continuous at every junction and at the seam.
constexpr double kR = 5.0, kK = 7.85;
int32_t loop_at(Model& m, double z) {
  const std::vector<double> a = {kR, 0, -3 * kR + kK, 2 * kR - kK}, b = {0, kK, 3 * kR - 2 * kK, -2 * kR + kK};
  const auto neg = [](std::vector<double> v) {
    for (double& x : v) x = -x;
    return v;
  };
  const std::vector<double> zs = {z, 0, 0, 0};
  return m.curve(kov::fx::curve_record({Arc{a, b, zs}, Arc{neg(b), a, zs}, Arc{neg(a), neg(b), zs}, Arc{b, neg(a), zs}}),
                 kov::fx::range_record(1, 0.0, 4, 1.0));
}
// The point (x, y) of such a loop on its arc `arc` (1 to 4) at t.
std::array<double, 2> on_loop(int arc, double t) {
  const double a = kR + (-3 * kR + kK) * t * t + (2 * kR - kK) * t * t * t;
  const double b = kK * t + (3 * kR - 2 * kK) * t * t + (-2 * kR + kK) * t * t * t;
  const std::array<double, 2> p[4] = {{a, b}, {-b, a}, {-a, -b}, {b, -a}};
  return p[arc - 1];
}
// The diagnostic number of the computation's report of its last step.
int32_t last_step() {
  int32_t step = 0;
  for (const auto& [code, name] : kov::test::traces())
    if (name == "S2CVCL ; 1890;") step = code;
  return step;
}

TEST_F(SweepRoad, AClosedSpineIsCutWhereTheFirstCurveOfTheChainSits) {
  set_degrees(3);
  // Upright segments across the spine's first side, from the guide above
  // the spine to the guide below it; the spine a square loop or its first
  // side only.
  const int32_t loop = loop_at(m, 0.0), above = loop_at(m, 1.0), below = loop_at(m, -1.0);
  const int32_t side = segment({0, 0, 0}, {10, 0, 0}), side_above = segment({0, 0, 1}, {10, 0, 1}),
                side_below = segment({0, 0, -1}, {10, 0, -1});
  struct Case {
    const char* what;
    int32_t spine, g1, g2, step;
    std::vector<std::array<double, 2>> at;
    int32_t status;
  };
  // Cut at its seam, the spine runs from the first curve to the last within
  // one turn and the sweep makes the surface. Cut away from the seam, the
  // spine runs once round from the first curve: the later curves, the last
  // one beyond the seam, are found on it in order, and the closed guides
  // cross their own seams on the way, going on forward from their last arc
  // onto their first, so the surface is made as well.
  const Case cases[] = {
      {"closed spine, cut at its seam (step -8)", loop, above, below, -8, {{kR, 0}, {0, kR}, {-kR, 0}}, 0},
      {"closed spine, cut at a junction", loop, above, below, -8, {{0, kR}, {-kR, 0}, {0, -kR}, {kR, 0}}, 0},
      {"closed spine, cut inside an arc", loop, above, below, -8,
       {on_loop(2, 0.5), on_loop(3, 0.5), on_loop(4, 0.5), on_loop(1, 0.5), on_loop(2, 0.25)}, 0},
      {"open spine, left whole (step -7)", side, side_above, side_below, -7, {{2, 0}, {5, 0}, {8, 0}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChainRequest r(m, c.spine, {c.g1, c.g2}, {});
    for (const auto& [x, y] : c.at) {
      const int32_t e[5] = {m.id(segment({x, y, 1}, {x, y, -1})), 0, 0, 1, 0};
      r.profile.push(e);
    }
    const int32_t mode = 2, stacks = live(0);
    int32_t handle = 0, result = -1, flag = -1, secondary = -1, st = -1;
    kov::test::traces().clear();
    const int32_t surfaces = elements_of_type(5);
    EXPECT_EQ(gsscc2(&ctx, &r.profile.handle, &r.reference.handle, &handle, &mode, &result, &flag, &secondary, &st),
              c.status == 0 ? 0 : 1);
    // The curves pass their verification and reach the guide-curve driver.
    EXPECT_EQ(st, c.status) << kov::test::trace_dump();
    EXPECT_NE(kov::test::trace_dump().find("CRBCR0"), std::string::npos);
    EXPECT_EQ(last_step(), c.step) << kov::test::trace_dump();
    Pile results = Pile::adopt(result), back = Pile::adopt(handle);
    if (c.status == 0) {
      EXPECT_EQ(elements_of_type(5), surfaces + 1);
      EXPECT_EQ(results.count(), 1);
    } else {
      EXPECT_TRUE(kov::test::traced(392, "CRBCR0;")) << kov::test::trace_dump();
      EXPECT_EQ(elements_of_type(5), surfaces);
    }
    (void)stacks;
  }
}

}  // namespace

namespace {

TEST_F(SweepRoad, AClosedSectionIsCutWhereTheFirstGuideCrossesIt) {
  set_degrees(3);
  // Closed sections about the spine (the x axis), unit rings of four cubic
  // quarters starting at (x, 1, 0); the guide the line (x, 0, 1) crosses
  // each ring at its second quarter, where the ring is cut to start, and a
  // further guide, the line (x, -1, 0), meets it at its third quarter: the
  // cut rings run once round from the crossing, and the further guide's
  // meetings are found on them.
  const double k = 1.57;
  const std::vector<double> a = {1, 0, -3 + k, 2 - k}, b = {0, k, 3 - 2 * k, -2 + k};
  const auto neg = [](std::vector<double> v) {
    for (double& x : v) x = -x;
    return v;
  };
  const auto ring = [&](double x) {
    const std::vector<double> xs = {x, 0, 0, 0};
    return m.curve(kov::fx::curve_record({Arc{xs, a, b}, Arc{xs, neg(b), a}, Arc{xs, neg(a), neg(b)}, Arc{xs, b, neg(a)}}),
                   kov::fx::range_record(1, 0.0, 4, 1.0));
  };
  const int32_t spine = segment({0, 0, 0}, {10, 0, 0});
  const int32_t guide = segment({0, 0, 1}, {10, 0, 1}), further = segment({0, -1, 0}, {10, -1, 0});
  ChainRequest r(m, spine, {guide}, {ring(2), ring(5), ring(8)});
  r.reference.ref(m.id(further), 3);
  const int32_t mode = 2;
  int32_t handle = 0, result = -1, flag = -1, secondary = -1, st = -1;
  kov::test::traces().clear();
  const int32_t surfaces = elements_of_type(5);
  EXPECT_EQ(gsscc2(&ctx, &r.profile.handle, &r.reference.handle, &handle, &mode, &result, &flag, &secondary, &st), 0);
  // The guide-curve driver sweeps the cut rings into the surface.
  EXPECT_EQ(st, 0) << kov::test::trace_dump();
  EXPECT_NE(kov::test::trace_dump().find("CRBCR0"), std::string::npos);
  Pile results = Pile::adopt(result), back = Pile::adopt(handle);
  EXPECT_EQ(elements_of_type(5), surfaces + 1);
  ASSERT_EQ(results.count(), 1);
  const std::array<double, 2> e = x_extent(surface_of(results.handle));
  EXPECT_NEAR(e[0], 2.0, 1e-6);
  EXPECT_NEAR(e[1], 8.0, 1e-6);
}

TEST_F(SweepRoad, AGuideGivenAsAPointElementLeavesTheTwoGuidesInTheirPlaces) {
  set_degrees(3);
  // The spine a loop about the z axis, the guides the loops above and
  // below it; each section runs in its half-plane through the z axis from
  // the guide above to the guide below, through the origin (r = 5 (1 - 2t)^2,
  // z = 1 - 2t), where a third guide given as a point element meets every
  // section between the two guides.
  const int32_t loop = loop_at(m, 0.0), above = loop_at(m, 1.0), below = loop_at(m, -1.0);
  const auto section = [&](double c, double s) {
    return m.curve(kov::fx::curve_record({Arc{{kR * c, -4 * kR * c, 4 * kR * c}, {kR * s, -4 * kR * s, 4 * kR * s},
                                              {1.0, -2.0, 0.0}}}),
                   kov::fx::range_record(1, 0.0, 1, 1.0));
  };
  const int32_t origin = m.tree(14, 0, {}, {kov::fx::Rec{2, {0.0, 0.0, 0.0}}});
  const int32_t off_axis = m.tree(14, 0, {}, {kov::fx::Rec{2, {0.0, 0.0, 0.5}}});
  struct Case {
    const char* what;
    int32_t point, status;
  };
  // Every section is verified against the guides above and below (not
  // against the point guide, which met the first section between them)
  // and reaches the guide-curve driver, which sweeps them into the surface;
  // a point off the sections is refused at the first one.
  const Case cases[] = {{"through every section", origin, 0}, {"off the sections", off_axis, 4121}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t s1 = section(1, 0), s2 = section(0, 1), s3 = section(-1, 0);
    ChainRequest r(m, loop, {above, below}, {s1, s2, s3});
    r.reference.ref(m.id(c.point), 3);
    const int32_t mode = 2;
    int32_t handle = 0, result = -1, flag = -1, secondary = -1, st = -1;
    kov::test::traces().clear();
    const int32_t surfaces = elements_of_type(5);
    EXPECT_EQ(gsscc2(&ctx, &r.profile.handle, &r.reference.handle, &handle, &mode, &result, &flag, &secondary, &st),
              c.status == 0 ? 0 : 1);
    EXPECT_EQ(st, c.status) << kov::test::trace_dump();
    if (c.status == 0) {
      EXPECT_NE(kov::test::trace_dump().find("CRBCR0"), std::string::npos);
      EXPECT_EQ(elements_of_type(5), surfaces + 1);
    } else {
      EXPECT_TRUE(kov::test::traced(249, "CRVER2;")) << kov::test::trace_dump();
      EXPECT_EQ(kov::gm::get(kov::gm::kIntFirst), m.id(s1));
    }
    Pile results = Pile::adopt(result), back = Pile::adopt(handle);
  }
}

TEST_F(SweepRoad, AGuideGivenAsAPointElementIsMetAsAPoint) {
  // Sections from guide 1 to guide 2 at x = 2 and x = 8, bulging up to
  // (x, 0, 1); a third guide of role 3 given as a point element (type 14),
  // read as a point: a section must pass through it.
  const int32_t spine = segment({0, 0, 0}, {10, 0, 0});
  const int32_t g1 = segment({0, 1, 0}, {10, 1, 0}), g2 = segment({0, -1, 0}, {10, -1, 0});
  const auto bow = [&](double x) {
    return m.curve(kov::fx::curve_record({Arc{{x, 0.0, 0.0}, {1.0, -2.0, 0.0}, {0.0, 4.0, -4.0}}}),
                   kov::fx::range_record(1, 0.0, 1, 1.0));
  };
  const int32_t s1 = bow(2), s2 = bow(8);
  const auto point_element = [&](const kov::fx::Vec3& p) {
    return m.tree(14, 0, {}, {kov::fx::Rec{2, {p[0], p[1], p[2]}}});
  };
  struct Case {
    const char* what;
    kov::fx::Vec3 at;
    int32_t refused;
  };
  const Case cases[] = {
      {"between the sections, off the first", {5, 0, 1}, s1},
      // Above the section's projection: met in space, not in projection.
      {"above the first section", {2, 0, 3}, s1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChainRequest r(m, spine, {g1, g2}, {s1, s2});
    r.reference.ref(m.id(point_element(c.at)), 3);
    const int32_t mode = 2;
    int32_t handle = 0, result = -1, flag = -1, secondary = -1, st = -1;
    kov::test::traces().clear();
    EXPECT_EQ(gsscc2(&ctx, &r.profile.handle, &r.reference.handle, &handle, &mode, &result, &flag, &secondary, &st),
              1);
    // 249: the point lies off the section in hand.
    EXPECT_EQ(st, 4121) << kov::test::trace_dump();
    EXPECT_TRUE(kov::test::traced(249, "CRVER2;")) << kov::test::trace_dump();
    EXPECT_EQ(kov::gm::get(kov::gm::kIntFirst), m.id(c.refused));
    Pile results = Pile::adopt(result), back = Pile::adopt(handle);
  }
}

}  // namespace


namespace {

TEST_F(SweepRoad, TheCopiesOfAChainsCurvesAreTheStepsItReportsLast) {
  // The second curve of a chain from the first guide to the second, or
  // drawn the other way, each used as it is or reversed: a curve used
  // reversed is copied (its table, step -11) and reversed (-62); one that
  // runs from the second guide to the first is copied again and reversed
  // by the verification (-112, then -162). Every request gives its
  // surface; the computation reports the last of those steps it reached.
  set_degrees(3);
  const int32_t spine = segment({0, 0, 0}, {10, 0, 0});
  const int32_t g1 = segment({0, 1, 0}, {10, 1, 0}), g2 = segment({0, -1, 0}, {10, -1, 0});
  const int32_t c1 = segment({2, 1, 0}, {2, -1, 0}), across = segment({8, 1, 0}, {8, -1, 0}),
                back = segment({8, -1, 0}, {8, 1, 0});
  struct Case {
    int32_t curve, sense, step;
  };
  for (const Case& c : {Case{across, 1, -7}, Case{back, -1, -62}, Case{back, 1, -162}, Case{across, -1, -162}}) {
    SCOPED_TRACE(c.step);
    ChainRequest r(m, spine, {g1, g2}, {});
    const int32_t e1[5] = {m.id(c1), 0, 0, 1, 0}, e2[5] = {m.id(c.curve), 0, 0, c.sense, 0};
    r.profile.push(e1);
    r.profile.push(e2);
    const int32_t surfaces = elements_of_type(5);
    ChainRequest::Outcome o = r.sweep(&ctx);
    EXPECT_EQ(o.answer, 0);
    EXPECT_EQ(o.status, 0) << kov::test::trace_dump();
    const Pile& results = o.results;
    EXPECT_EQ(elements_of_type(5), surfaces + 1);
    EXPECT_EQ(last_step(), c.step) << kov::test::trace_dump();
    const std::array<double, 2> e = x_extent(surface_of(results.handle));
    EXPECT_NEAR(e[0], 2.0, 1e-6);
    EXPECT_NEAR(e[1], 8.0, 1e-6);
  }
}

TEST_F(SweepRoad, AChainSurfaceThatCannotBeDescribedDoesNotStay) {
  // The surface the driver built for the chain is refused by the
  // description (142, made to fail here: the host's description of a
  // surface is what refuses it). The surface is deleted again and the
  // request ends with no surface made (4158), nothing on the result stack;
  // the same request described makes its surface.
  set_degrees(3);
  const int32_t spine = segment({0, 0, 0}, {10, 0, 0});
  const int32_t g1 = segment({0, 1, 0}, {10, 1, 0}), g2 = segment({0, -1, 0}, {10, -1, 0});
  const int32_t c1 = segment({2, 1, 0}, {2, -1, 0}), c2 = segment({2.5, 1, 0}, {2.5, -1, 0});
  for (const int32_t refusal : {142, 0}) {
    SCOPED_TRACE(refusal);
    kov::geo::solid_road_answers().description = refusal;
    ChainRequest r(m, spine, {g1, g2}, {});
    const int32_t e1[5] = {m.id(c1), 0, 0, 1, 0}, e2[5] = {m.id(c2), 0, 0, 1, 0};
    r.profile.push(e1);
    r.profile.push(e2);
    const int32_t surfaces = elements_of_type(5);
    kov::test::traces().clear();
    ChainRequest::Outcome o = r.sweep(&ctx);
    kov::geo::reset_solid_road_answers();
    EXPECT_EQ(o.answer, refusal != 0 ? 1 : 0);
    EXPECT_EQ(o.status, refusal != 0 ? 4158 : 0) << kov::test::trace_dump();
    EXPECT_EQ(elements_of_type(5), surfaces + (refusal != 0 ? 0 : 1));
    EXPECT_EQ(o.results.count(), refusal != 0 ? 0 : 1);
  }
}

TEST_F(SweepRoad, AChainWhoseSweepLosesAGuideReportsTheLimitsWithTheGuides) {
  // The first guide is given in two pieces with a gap from x = 4 to x = 6:
  // both curves of the chain meet it, but the sweep between them loses it
  // (393), which the guide-curve driver reports as limits that cannot be
  // settled (245). The request fails with 4119 and its six parameters:
  // the first curve, the two guides shown and the guides themselves, then
  // zeros.
  set_degrees(3);
  const int32_t spine = segment({0, 0, 0}, {10, 0, 0});
  const int32_t g1 = m.curve(kov::fx::curve_record({Arc{{0, 4}, {1, 0}, {0, 0}}, Arc{{6, 4}, {1, 0}, {0, 0}}}),
                             kov::fx::range_record(1, 0.0, 2, 1.0));
  const int32_t g2 = segment({0, -1, 0}, {10, -1, 0});
  const int32_t c1 = segment({2, 1, 0}, {2, -1, 0}), c2 = segment({8, 1, 0}, {8, -1, 0});
  ChainRequest r(m, spine, {g1, g2}, {c1, c2});
  const int32_t surfaces = elements_of_type(5);
  ChainRequest::Outcome o = r.sweep(&ctx);
  EXPECT_EQ(o.answer, 1);
  EXPECT_EQ(o.status, 4119) << kov::test::trace_dump();
  ASSERT_EQ(kov::gm::get(kov::gm::kIntCount), 6);
  std::vector<int32_t> p;
  for (int k = 0; k < 6; ++k) p.push_back(kov::gm::get(kov::gm::kIntFirst + k));
  EXPECT_EQ(p, (std::vector<int32_t>{m.id(c1), 2, m.id(g1), m.id(g2), 0, 0}));
  EXPECT_EQ(elements_of_type(5), surfaces);
}

}  // namespace
