// The limits at the spine's ends and the sweep along the spine on fixture
// curves: the spine window and each guide's start, the stations placed on
// the window, the section procedure called at each, the sweep tables and
// the failures of the sweep with their statuses and traces.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "kov/kovcurves.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovfixtures.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovsweepcurves.h"
#include "kovsweepsurfaces.h"
#include "poolcount.h"
#define KOV_TRACEHOOK_READER
#include "tracehook.h"

namespace {

using kov::fx::Arc;
using V3 = std::array<double, 3>;

double& real(int k) { return utili5[k - 1]; }
V3 get(int k) { return {real(k), real(k + 1), real(k + 2)}; }
int32_t word5(int w) { return kov::word(utili5, w); }

// What the section procedure saw at each station: the spine parameter and
// arc, the spine point and the entries' points; it stores P1 and P2 as the
// section's two points. It fails at call number `fail_at` (0: never).
struct Seen {
  double t;
  int32_t arc;
  V3 spine, p1, p2;
  double law;
};
std::vector<Seen> seen;
int fail_at = 0;
int32_t recorder(double*, int32_t*) {
  seen.push_back({real(1), word5(3), get(3), get(9), get(12), real(99)});
  if (fail_at != 0 && static_cast<int>(seen.size()) == fail_at) return 1;
  std::memcpy(&utili5[108], &utili5[8], 6 * sizeof(double));
  return 0;
}

class SpineSweep : public ::testing::Test {
 protected:
  void SetUp() override {
    inikovlx();
    m.tolerance_set({1e-3, 1e-3, 1e4, 1e-6, 1e-4, 1e-9, 0.1, 0, 0, 1e-3, 0, 1e-9, 1e-2});
    std::memset(utili5, 0, 2000 * sizeof(double));
    kov::test::traces().clear();
    seen.clear();
    fail_at = 0;
    const int32_t zero = 0, five = 5;
    const int8_t yes = -1;
    su2ier(&zero, &five, &yes);
  }
  void TearDown() override {
    // The sweep tables belong to the assembly: given back here.
    for (int w : {429, 430, 431, 433}) {
      int32_t h = word5(w);
      if (h != 0) detes(&h);
      kov::set_word(utili5, w, 0);
    }
    EXPECT_EQ(kov::fx::verify(), std::vector<std::string>{});
  }
  // A curve of straight arcs through the points; its two record addresses.
  struct Curve {
    int32_t element, record, range;
  };
  Curve polyline(const std::vector<V3>& p, int first = 1, double t0 = 0.0, int last = 0, double t1 = 1.0) {
    std::vector<double> rec;
    const int n = static_cast<int>(p.size()) - 1;
    int32_t element = 0;
    if (n == 1) {
      element = m.curve(kov::fx::curve_record({Arc{{p[0][0], p[1][0] - p[0][0]}, {p[0][1], p[1][1] - p[0][1]},
                                                   {p[0][2], p[1][2] - p[0][2]}}}),
                        kov::fx::range_record(first, t0, last == 0 ? n : last, t1));
    } else {
      std::initializer_list<Arc> two = {
          Arc{{p[0][0], p[1][0] - p[0][0]}, {p[0][1], p[1][1] - p[0][1]}, {p[0][2], p[1][2] - p[0][2]}},
          Arc{{p[1][0], p[2][0] - p[1][0]}, {p[1][1], p[2][1] - p[1][1]}, {p[1][2], p[2][2] - p[1][2]}}};
      element = m.curve(kov::fx::curve_record(two), kov::fx::range_record(first, t0, last == 0 ? n : last, t1));
    }
    int32_t length = 0, record = 0, range = 0, third = 0, fourth = 0;
    adrcrb(&element, &length, &record, &range, &third, &fourth);
    return {element, record, range};
  }

  // The limits, then the first section and the sweep, as the driver runs
  // them, for a spine and guides.
  struct Run {
    int32_t limits_status = -1, status = -1, stations = 0, sweep_class = 0;
    double span = 0.0;
    int32_t arcs[40] = {}, addresses[40] = {};
    double parameters[40] = {};
    int8_t sides[40] = {}, closed[40] = {};
  };
  Run sweep(const Curve& spine, const std::vector<Curve>& guides, bool limits_only = false) {
    Run r;
    int32_t ranges[40] = {spine.range}, curves[40] = {spine.record};
    for (size_t k = 0; k < guides.size(); ++k) {
      ranges[k + 1] = guides[k].range;
      curves[k + 1] = guides[k].record;
    }
    int32_t ng = static_cast<int32_t>(guides.size()), nl = 0, laws[1] = {0};
    limx22(data, ranges, curves, curves + 1, ranges + 1, &ng, laws, &nl, &r.span, r.arcs, r.addresses,
           r.parameters, r.sides, r.closed, &r.limits_status);
    if (limits_only || r.limits_status != 0) return r;
    double tolerance = 1.0;
    int32_t request[7] = {1, 6, 1, 0, 0, 0, 0};
    recorder(&tolerance, request);
    int32_t npt = 2, nre = 0, nby = 0;
    crbx21(data, ranges, curves, curves + 1, ranges + 1, &ng, laws, &nl, r.arcs, r.addresses, r.parameters,
           r.sides, r.closed, &npt, &nre, &nby, &r.stations, recorder, &tolerance, request, &r.sweep_class,
           &r.status);
    return r;
  }
  // Point k (1-based, of 2 a station) of station s in the points table.
  V3 stored(int32_t s, int k) {
    const double* t = reinterpret_cast<double*>(dynar) + (word5(419) - 1) + 6 * (s - 1) + 3 * (k - 1);
    return {t[0], t[1], t[2]};
  }

  // A square loop of four straight arcs about (0, 0)..(10, 10), widened by
  // h, starting at corner `from` (0: the lower left one) and running
  // counterclockwise.
  Curve square_loop(double h, int from = 0) {
    const V3 corners[4] = {{-h, -h, 0}, {10 + h, -h, 0}, {10 + h, 10 + h, 0}, {-h, 10 + h, 0}};
    std::vector<V3> p;
    for (int i = 0; i <= 4; ++i) p.push_back(corners[(from + i) % 4]);
    return chain(p, kov::fx::range_record(1, 0.0, 4, 1.0));
  }
  // A curve of straight arcs through the points, of two samples each,
  // with its arc range record.
  Curve chain(const std::vector<V3>& p, const std::vector<double>& range) {
    std::vector<double> rec;
    auto word = [&](int16_t a, int16_t b, int16_t c, int16_t d) {
      rec.push_back(0.0);
      kov::curves::set_header(rec.data(), static_cast<int>(rec.size()), {a, b, c, d});
    };
    auto box = [&](double lo, double hi) {
      rec.push_back(0.0);
      kov::curves::set_box(rec.data(), static_cast<int>(rec.size()),
                           {static_cast<float>(std::min(lo, hi)), static_cast<float>(std::max(lo, hi))});
    };
    const int arcs = static_cast<int>(p.size()) - 1;
    word(static_cast<int16_t>(arcs), 111, 0, 0);
    for (int a = 0; a < arcs; ++a) {
      word(10, 2, 2, 0);
      for (int c = 0; c < 3; ++c) {
        rec.push_back(p[a][c]);
        rec.push_back(p[a + 1][c] - p[a][c]);
      }
      for (int c = 0; c < 3; ++c) box(p[a][c], p[a + 1][c]);
    }
    const int32_t element = m.curve(rec, range);
    int32_t length = 0, record = 0, range_address = 0, third = 0, fourth = 0;
    adrcrb(&element, &length, &record, &range_address, &third, &fourth);
    return Curve{element, record, range_address};
  }

  kov::fx::Model m;
};

TEST_F(SpineSweep, LimitsTakeEachGuidesStartOnTheSpinesStartPlane) {
  // A guide along the spine starts where it crosses the plane normal to
  // the spine at its start; a guide running the other way starts at its
  // own end and runs backward; a shorter guide narrows the spine window.
  const Curve spine = polyline({{0, 0, 0}, {10, 0, 0}});
  struct Case {
    std::vector<V3> guide;
    double window0, window1, start;
    bool forward;
  };
  const Case cases[] = {
      {{{0, 2, 0}, {10, 2, 0}}, 0.0, 1.0, 0.0, true},
      {{{10, 2, 0}, {0, 2, 0}}, 0.0, 1.0, 1.0, false},
      {{{2, 1, 1}, {8, 1, 1}}, 0.2, 0.8, 0.0, true},
      {{{-5, 1, 0}, {15, 1, 0}}, 0.0, 1.0, 0.25, true},
  };
  for (const Case& c : cases) {
    const Curve guide = polyline(c.guide);
    const Run r = sweep(spine, {guide}, true);
    EXPECT_EQ(r.limits_status, 0);
    EXPECT_EQ(r.arcs[1], 1);
    EXPECT_EQ(r.arcs[2], 1);
    EXPECT_NEAR(r.parameters[1], c.window0, 1e-9) << c.guide[0][0];
    EXPECT_NEAR(r.parameters[2], c.window1, 1e-9) << c.guide[0][0];
    EXPECT_EQ(r.arcs[0], 1);
    EXPECT_NEAR(r.parameters[0], c.start, 1e-9) << c.guide[0][0];
    EXPECT_EQ((r.sides[0] & 1) != 0, c.forward) << c.guide[0][0];
    EXPECT_EQ(r.sides[1] & 1, 0) << "the spine is open";
    EXPECT_EQ(r.span, 1.0);
    // The first station: the spine's start and the guide's point there.
    EXPECT_NEAR(real(3), 10 * c.window0, 1e-9);
    EXPECT_NEAR(real(6), 1.0, 1e-12);
    EXPECT_NEAR(real(9), 10 * c.window0, 1e-9);
  }
}

TEST_F(SpineSweep, ACurveLimitedByItsLawStartsWhereTheLawDoes) {
  // A law riding on the spine behind one guide: the law is evaluated at
  // the spine's start. A law over the whole spine leaves the start there;
  // one that starts 0.2 along it (or ends before its start, read the other
  // way) moves the law's start to the nearer end of its range, with the
  // point there; a law record of no arc leaves the limits unsettled (245).
  // The guide's start is the same in every case.
  const Curve spine = polyline({{0, 0, 0}, {10, 0, 0}});
  const Curve guide = polyline({{0, 2, 0}, {10, 2, 0}});
  struct Case {
    int16_t arcs;
    double from, to;
    int32_t status;
    double start;
  };
  for (const Case& c : {Case{1, 1.0, 2.0, 0, 0.0}, Case{1, 1.2, 2.0, 0, 0.2}, Case{1, 1.7, 1.3, 0, 0.3},
                        Case{0, 1.0, 2.0, 245, 0.0}}) {
    SCOPED_TRACE(c.from);
    SCOPED_TRACE(c.arcs);
    std::vector<double> w(5 + 14, 0.0);
    kov::curves::set_header(w.data(), 1, kov::curves::HeaderWord{c.arcs, 1, 1, 1});
    w[1] = c.from;
    w[2] = c.to;
    kov::curves::set_header(w.data(), 4, kov::curves::HeaderWord{2, 1, 2, 0});
    w[4] = 0.5;
    const int32_t law = m.element(15, 0, {kov::fx::Rec{2, w}});
    int32_t address = 0, length = 0;
    const int32_t two = 2;
    ASSERT_EQ(adres1(&law, &two, &address, &length), 0);
    int32_t ranges[40] = {spine.range, guide.range, spine.range}, curves[40] = {spine.record, guide.record, spine.record};
    int32_t ng = 1, nl = 1, laws[1] = {address}, status = -1;
    Run r;
    limx22(data, ranges, curves, curves + 1, ranges + 1, &ng, laws, &nl, &r.span, r.arcs, r.addresses, r.parameters,
           r.sides, r.closed, &status);
    EXPECT_EQ(status, c.status);
    if (c.status != 0) continue;
    EXPECT_EQ(r.arcs[0], 1);
    EXPECT_EQ(r.parameters[0], 0.0);
    EXPECT_EQ(r.arcs[1], 1);
    EXPECT_NEAR(r.parameters[1], c.start, 1e-12);
    EXPECT_NEAR(real(12), 10 * c.start, 1e-9);  // the law's point on the spine
    EXPECT_NEAR(r.parameters[2], 0.0, 1e-12);   // the spine's window
  }
}

TEST_F(SpineSweep, TheLimitsStepsCalledOneAfterAnotherGiveTheLimits) {
  // The set-up, the events and the results called by a host one after
  // another give what the limits give at once, a refusal included (a guide
  // that meets no end of the spine stops at the events with 245).
  const Curve spine = polyline({{0, 0, 0}, {10, 0, 0}});
  const std::vector<std::vector<V3>> guides = {
      {{2, 1, 1}, {8, 1, 1}}, {{10, 2, 0}, {0, 2, 0}}, {{-5, 1, 0}, {15, 1, 0}}, {{12, 1, 0}, {15, 1, 0}}};
  for (const auto& g : guides) {
    SCOPED_TRACE(g[0][0]);
    const Curve guide = polyline(g);
    const Run whole = sweep(spine, {guide}, true);
    int32_t ranges[40] = {spine.range, guide.range}, curves[40] = {spine.record, guide.record};
    int32_t ng = 1, nl = 0, laws[1] = {0}, status = -1;
    Run r;
    limx23(data, ranges, curves, curves + 1, ranges + 1, &ng, laws, &nl, r.closed, &status);
    ASSERT_EQ(status, 0);
    limx24(data, ranges, curves, curves + 1, ranges + 1, &ng, laws, &nl, &r.span, r.arcs, r.addresses, r.parameters,
           r.sides, r.closed, &status);
    EXPECT_EQ(status, whole.limits_status);
    if (status != 0) continue;
    limx25(data, ranges, curves, curves + 1, ranges + 1, &ng, laws, &nl, &r.span, r.arcs, r.addresses, r.parameters,
           r.sides, r.closed, &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(r.span, whole.span);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(r.arcs[k], whole.arcs[k]) << k;
      EXPECT_EQ(r.addresses[k], whole.addresses[k]) << k;
      EXPECT_EQ(r.parameters[k], whole.parameters[k]) << k;
      EXPECT_EQ(r.sides[k], whole.sides[k]) << k;
      EXPECT_EQ(r.closed[k], whole.closed[k]) << k;
    }
  }
}

TEST_F(SpineSweep, AGuideThatMeetsNoEndOfTheSpineLeavesTheLimitsUnsettled) {
  const Curve spine = polyline({{0, 0, 0}, {10, 0, 0}});
  const Curve far = polyline({{12, 1, 0}, {15, 1, 0}});
  EXPECT_EQ(sweep(spine, {far}, true).limits_status, 245);
}

TEST_F(SpineSweep, StationsStepUpToTheArcsStepAndLandOnTheWindowsEnd) {
  // One straight arc of two samples: step 0.5. The first five new
  // stations take 0.1, 0.2, 0.3, 0.5 and 0.7 of it; the last lands on
  // the window's end. Every section sees the guides' points in the
  // station's plane, and each station's two points are stored.
  const Curve spine = polyline({{0, 0, 0}, {10, 0, 0}});
  const Curve g1 = polyline({{0, 1, 0}, {10, 1, 0}});
  const Curve g2 = polyline({{0, 2, 0}, {10, 2, 0}});
  const Run r = sweep(spine, {g1, g2});
  ASSERT_EQ(r.status, 0) << kov::test::trace_dump();
  const std::vector<double> want = {0.0, 0.05, 0.15, 0.30, 0.55, 0.90, 1.0};
  ASSERT_EQ(seen.size(), want.size());
  EXPECT_EQ(r.stations, 7);
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(seen[i].t, want[i], 1e-12) << i;
    EXPECT_NEAR(seen[i].p1[0], 10 * want[i], 1e-9) << i;
    EXPECT_NEAR(seen[i].p2[0], 10 * want[i], 1e-9) << i;
    EXPECT_NEAR(seen[i].p1[1], 1.0, 1e-12);
    EXPECT_NEAR(seen[i].p2[1], 2.0, 1e-12);
    const V3 a = stored(static_cast<int32_t>(i) + 1, 1), b = stored(static_cast<int32_t>(i) + 1, 2);
    EXPECT_NEAR(a[0], 10 * want[i], 1e-9);
    EXPECT_NEAR(b[1], 2.0, 1e-12);
  }
  EXPECT_EQ(r.sweep_class, 2) << "the guides are other curves than the spine, parallel to it";
  EXPECT_TRUE(kov::test::traced(0, "CRBX21;"));
  // One group of stations from station 1.
  const unsigned char* list = reinterpret_cast<unsigned char*>(dynar) + 4 * (word5(423) - 1);
  EXPECT_EQ(kov::load<int32_t>(list, 0), 1);
  EXPECT_EQ(kov::load<int32_t>(list, 4), 1);
}

TEST_F(SpineSweep, AWindowFromTheEndOfAnArcStartsOnTheNextOne) {
  // The spine's window starts at parameter 1.0 of its first arc: the
  // stations lie on the second arc, from its start.
  const Curve spine = polyline({{0, 0, 0}, {5, 0, 0}, {10, 0, 0}}, 1, 1.0, 2, 1.0);
  const Curve guide = polyline({{5, 1, 0}, {10, 1, 0}});
  const Run r = sweep(spine, {guide});
  ASSERT_EQ(r.status, 0) << kov::test::trace_dump();
  ASSERT_GE(seen.size(), 3u);
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_EQ(seen[i].arc, 2) << i;
  EXPECT_NEAR(seen.back().spine[0], 10.0, 1e-9);
  EXPECT_NEAR(seen.back().p1[0], 10.0, 1e-9);
}

TEST_F(SpineSweep, FailuresReportTheirStatusWithTheStationsStored) {
  const Curve spine = polyline({{0, 0, 0}, {10, 0, 0}});
  const Curve guide = polyline({{0, 1, 0}, {10, 1, 0}});
  // The section procedure fails at the fourth call (station 4): 394,
  // three stations stored, reported with severity 2.
  fail_at = 4;
  Run r = sweep(spine, {guide});
  EXPECT_EQ(r.status, 394);
  EXPECT_EQ(r.stations, 3);
  EXPECT_TRUE(kov::test::traced(-13, "EXT ROUTIN;"));
  int32_t code = 0, severity = 0;
  su2get(&code, &severity);
  EXPECT_EQ(code, 394);
  EXPECT_EQ(severity, 2);
  TearDown();
  SetUp();
  // A window of one arc shorter than 1e-8: nothing to sweep (23).
  {
    const Curve point_spine = polyline({{0, 0, 0}, {10, 0, 0}});
    int32_t ranges[2] = {point_spine.range}, curves[2] = {point_spine.record, guide.record};
    int32_t ng = 1, nl = 0, laws[1] = {0}, stations = 0, cls = 0, st = 0;
    int32_t arcs[4] = {1, 1, 1, 0}, addresses[4] = {0, 0, 0, 0};
    double params[4] = {0.0, 0.5, 0.5 + 1e-9, 0};
    int8_t sides[4] = {-1, 0, 0, 0}, closed[4] = {0, 0, 0, 0};
    int32_t npt = 2, nre = 0, nby = 0, request[7] = {1, 6, 1, 0, 0, 0, 0};
    double tolerance = 1.0;
    int32_t guide_ranges[1] = {guide.range};
    crbx21(data, ranges, curves, curves + 1, guide_ranges, &ng, laws, &nl, arcs, addresses, params, sides, closed,
           &npt, &nre, &nby, &stations, recorder, &tolerance, request, &cls, &st);
    EXPECT_EQ(st, 23);
    EXPECT_TRUE(kov::test::traced(-11, "SPINE PONCTUELLE;"));
    // A guide position on an arc its curve does not have: refused before
    // anything is read or stored (23).
    kov::test::traces().clear();
    seen.clear();
    int32_t bad[4] = {3, 1, 1, 0};
    stations = 0;
    crbx21(data, ranges, curves, curves + 1, guide_ranges, &ng, laws, &nl, bad, addresses, params, sides, closed,
           &npt, &nre, &nby, &stations, recorder, &tolerance, request, &cls, &st);
    EXPECT_EQ(st, 23);
    EXPECT_TRUE(kov::test::traced(-14, "SPINE PONCTUELLE;"));
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(word5(429), 0) << "no table taken";
  }
}

TEST_F(SpineSweep, AGuideThatStopsBeforeTheSpineLosesItsCrossing) {
  // The limits of a spine longer than its guide are narrowed to the
  // guide; swept over the whole spine anyway, the guide no longer meets
  // the stations' planes: 393, "INTERSECTION;".
  const Curve spine = polyline({{0, 0, 0}, {10, 0, 0}});
  const Curve guide = polyline({{0, 1, 0}, {4, 1, 0}});
  Run r = sweep(spine, {guide}, true);
  ASSERT_EQ(r.limits_status, 0);
  EXPECT_NEAR(r.parameters[2], 0.4, 1e-9);
  r.parameters[2] = 1.0;
  int32_t ranges[2] = {spine.range}, curves[2] = {spine.record, guide.record}, guide_ranges[1] = {guide.range};
  int32_t ng = 1, nl = 0, laws[1] = {0}, npt = 2, nre = 0, nby = 0, request[7] = {1, 6, 1, 0, 0, 0, 0};
  double tolerance = 1.0;
  recorder(&tolerance, request);
  crbx21(data, ranges, curves, curves + 1, guide_ranges, &ng, laws, &nl, r.arcs, r.addresses, r.parameters,
         r.sides, r.closed, &npt, &nre, &nby, &r.stations, recorder, &tolerance, request, &r.sweep_class, &r.status);
  EXPECT_TRUE(r.status == 393 || r.status == 392) << r.status << kov::test::trace_dump();
  EXPECT_TRUE(kov::test::traced(-9, "INTERSECTION;") || kov::test::traced(-7, "INTERSECTION;") ||
              kov::test::traced(-8, "INTERSECTION;"))
      << kov::test::trace_dump();
  EXPECT_GE(r.stations, 2);
  EXPECT_LE(seen.back().spine[0], 4.0 + 1e-9) << "no section beyond the guide";
}

TEST_F(SpineSweep, AGuideRunningAgainstItsDirectionFoldsBack) {
  // A guide taken as running with the sweep whose parameter falls along
  // it: the next crossing lies behind the previous one, farther than the
  // folding tolerance: 392, "REPLIEMENT", one station stored.
  const Curve spine = polyline({{0, 0, 0}, {10, 0, 0}});
  const Curve guide = polyline({{10, 1, 0}, {0, 1, 0}});
  Run r = sweep(spine, {guide}, true);
  ASSERT_EQ(r.limits_status, 0);
  ASSERT_EQ(r.sides[0] & 1, 0) << "the limits see it running backward";
  r.sides[0] = -1;
  int32_t ranges[2] = {spine.range}, curves[2] = {spine.record, guide.record}, guide_ranges[1] = {guide.range};
  int32_t ng = 1, nl = 0, laws[1] = {0}, npt = 2, nre = 0, nby = 0, request[7] = {1, 6, 1, 0, 0, 0, 0};
  double tolerance = 1.0;
  recorder(&tolerance, request);
  crbx21(data, ranges, curves, curves + 1, guide_ranges, &ng, laws, &nl, r.arcs, r.addresses, r.parameters,
         r.sides, r.closed, &npt, &nre, &nby, &r.stations, recorder, &tolerance, request, &r.sweep_class, &r.status);
  EXPECT_EQ(r.status, 392);
  EXPECT_TRUE(kov::test::traced(-6, "REPLIEMENT")) << kov::test::trace_dump();
  EXPECT_EQ(r.stations, 1);
  int32_t code = 0, severity = 0;
  su2get(&code, &severity);
  EXPECT_EQ(code, 392);
  EXPECT_EQ(severity, 2);
}

TEST_F(SpineSweep, TheTablesGrowAtStation989AndKeepTheirStations) {
  // A spine of 600 unit arcs: about two stations an arc. Storing station
  // 989 resizes the tables (the capacity counter becomes 2); the stations
  // before and after the growth are all kept.
  const int arcs = 600;
  std::vector<double> rec;
  auto word = [&](int16_t a, int16_t b, int16_t c, int16_t d) {
    rec.push_back(0.0);
    kov::curves::set_header(rec.data(), static_cast<int>(rec.size()), {a, b, c, d});
  };
  auto box = [&](double lo, double hi) {
    rec.push_back(0.0);
    kov::curves::set_box(rec.data(), static_cast<int>(rec.size()), {static_cast<float>(lo), static_cast<float>(hi)});
  };
  auto build = [&](double y) {
    rec.clear();
    word(arcs, 111, 0, 0);
    for (int a = 0; a < arcs; ++a) {
      word(10, 2, 2, 0);
      for (double c : {double(a), 1.0, y, 0.0, 0.0, 0.0}) rec.push_back(c);
      box(a, a + 1);
      box(y, y);
      box(0, 0);
    }
    const int32_t element = m.curve(rec, kov::fx::range_record(1, 0.0, arcs, 1.0));
    int32_t length = 0, record = 0, range = 0, third = 0, fourth = 0;
    adrcrb(&element, &length, &record, &range, &third, &fourth);
    return Curve{element, record, range};
  };
  const Curve spine = build(0.0), guide = build(1.0);
  const Run r = sweep(spine, {guide});
  ASSERT_EQ(r.status, 0) << kov::test::trace_dump();
  ASSERT_GT(r.stations, 1000);
  EXPECT_EQ(kov::word(utili3, 962), 2);
  EXPECT_EQ(static_cast<int32_t>(seen.size()), r.stations);
  for (int32_t s : {1, 500, 988, 989, 990, r.stations}) {
    EXPECT_NEAR(stored(s, 1)[0], seen[static_cast<size_t>(s - 1)].p1[0], 1e-9) << s;
    EXPECT_NEAR(stored(s, 1)[1], 1.0, 1e-12) << s;
  }
  EXPECT_NEAR(seen.back().spine[0], double(arcs), 1e-9);
}

TEST_F(SpineSweep, ALawRidingOnTheSpineIsEvaluatedAtEveryStation) {
  // A law of value 2 + 3 u over the spine's window, carried by the spine:
  // every section after the first sees its value at the station.
  const Curve spine = polyline({{0, 0, 0}, {10, 0, 0}});
  const Curve guide = polyline({{0, 1, 0}, {10, 1, 0}});
  std::vector<double> law(4 + 2 + 3, 0.0);
  kov::curves::set_header(law.data(), 1, kov::curves::HeaderWord{1, 1, 1, 1});
  law[1] = 1.0;
  law[2] = 2.0;
  kov::curves::set_header(law.data(), 4, kov::curves::HeaderWord{3, 2, 2, 0});
  law[4] = 2.0;
  law[5] = 3.0;
  const int32_t carrier = m.element(15, 0, {kov::fx::Rec{2, law}});
  int32_t address = 0, length = 0;
  const int32_t two = 2;
  ASSERT_EQ(adres1(&carrier, &two, &address, &length), 0);
  Run r = sweep(spine, {guide}, true);
  ASSERT_EQ(r.limits_status, 0);
  // The law's entry runs on the spine, behind the guide.
  r.arcs[1] = 1, r.parameters[1] = 0.0, r.sides[1] = -1;
  r.arcs[2] = 1, r.parameters[2] = 0.0, r.arcs[3] = 1, r.parameters[3] = 1.0;
  r.sides[2] = 0;
  int32_t ranges[3] = {spine.range}, curves[3] = {spine.record, guide.record, spine.record};
  int32_t guide_ranges[2] = {guide.range, spine.range};
  int32_t ng = 1, nl = 1, laws[1] = {address}, npt = 2, nre = 0, nby = 0, request[7] = {1, 6, 1, 0, 0, 0, 0};
  double tolerance = 1.0;
  recorder(&tolerance, request);
  crbx21(data, ranges, curves, curves + 1, guide_ranges, &ng, laws, &nl, r.arcs, r.addresses, r.parameters,
         r.sides, r.closed, &npt, &nre, &nby, &r.stations, recorder, &tolerance, request, &r.sweep_class, &r.status);
  ASSERT_EQ(r.status, 0) << kov::test::trace_dump();
  ASSERT_GE(seen.size(), 4u);
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_NEAR(seen[i].law, 2.0 + 3.0 * seen[i].t, 1e-9) << i;
  EXPECT_EQ(r.sweep_class, -1) << "a law that varies";
}

TEST_F(SpineSweep, AClosedSpineKeepsItsRangeAndTheSweepGoesRoundIt) {
  // A square loop of four arcs as spine and a larger square loop as guide:
  // both closed; no end planes, the window is the spine's own range, the
  // guide starts where it crosses the plane at the spine's start, and the
  // sweep goes round to the spine's end with a new group of stations at
  // each corner.
  const Curve spine = square_loop(0.0), guide = square_loop(1.0);
  const Run limits = sweep(spine, {guide}, true);
  ASSERT_EQ(limits.limits_status, 0);
  EXPECT_NE(limits.sides[1] & 1, 0) << "the spine is closed";
  EXPECT_NE(limits.closed[0] & 1, 0) << "the guide is closed";
  EXPECT_EQ(limits.arcs[1], 1);
  EXPECT_EQ(limits.arcs[2], 4);
  EXPECT_NEAR(limits.parameters[1], 0.0, 1e-12);
  EXPECT_NEAR(limits.parameters[2], 1.0, 1e-12);
  EXPECT_EQ(limits.arcs[0], 1);
  EXPECT_NEAR(limits.parameters[0], 1.0 / 12.0, 1e-9) << "the guide's point below the spine's start";
  EXPECT_NE(limits.sides[0] & 1, 0);
  const Run r = sweep(spine, {guide});
  ASSERT_EQ(r.status, 0) << kov::test::trace_dump();
  // The guide ends where it crosses the plane at the spine's end.
  EXPECT_EQ(r.arcs[0], 4);
  EXPECT_NEAR(seen.back().p1[0], -1.0, 1e-9);
  EXPECT_NEAR(seen.back().p1[1], 0.0, 1e-9);
  EXPECT_NEAR(seen.back().spine[0], 0.0, 1e-9);
  EXPECT_NEAR(seen.back().spine[1], 0.0, 1e-9);
  const unsigned char* list = reinterpret_cast<unsigned char*>(dynar) + 4 * (word5(423) - 1);
  EXPECT_EQ(kov::load<int32_t>(list, 0), 4) << "a group from the start and one after each of three corners";
}

TEST_F(SpineSweep, AClosedGuideGoesOnForwardAcrossItsSeam) {
  // The guide loop starts at the lower right corner, so its last arc ends
  // and its first begins where the spine turns its first corner: the guide
  // crosses its own seam during the sweep, going on forward from arc 4 onto
  // arc 1, and the sweep goes round to the spine's end.
  const Curve spine = square_loop(0.0), guide = square_loop(1.0, 1);
  const Run r = sweep(spine, {guide});
  ASSERT_EQ(r.status, 0) << kov::test::trace_dump();
  EXPECT_FALSE(kov::test::traced(-6, "REPLIEMENT")) << kov::test::trace_dump();
  // Every station's guide point lies on the guide beside the spine point.
  ASSERT_GT(seen.size(), 8u);
  bool across = false;
  for (size_t i = 1; i < seen.size(); ++i) {
    const double dx = seen[i].p1[0] - seen[i].spine[0], dy = seen[i].p1[1] - seen[i].spine[1];
    EXPECT_NEAR(dx * dx + dy * dy, 1.0, 1e-6) << "station " << i + 1;
    across = across || (seen[i - 1].p1[0] < 11.0 - 1e-9 && seen[i].p1[0] > 11.0 - 1e-9);
  }
  EXPECT_TRUE(across) << "the guide reached its seam";
  // The guide ends on its third arc, where it crosses the plane at the
  // spine's end.
  EXPECT_EQ(r.arcs[0], 3);
  EXPECT_NEAR(seen.back().p1[0], -1.0, 1e-9);
  EXPECT_NEAR(seen.back().p1[1], 0.0, 1e-9);
}

TEST_F(SpineSweep, ARetriedStationStartsEveryGuideAgainFromTheLastStation) {
  // Two guides along the spine: one of a single arc, the other of a short
  // arc and a long one, whose parameter runs ten times as fast as the
  // spine's on its short arc. That guide's stations are retried with
  // smaller steps; a guide moved before it in the abandoned try starts
  // again from the last station placed, so it is not found behind where
  // the abandoned try left it (which gave 392, "REPLIEMENT"). Either order.
  const Curve spine = polyline({{0, 0, 0}, {10, 0, 0}});
  const Curve even = polyline({{0, 1, 0}, {10, 1, 0}});
  const Curve quick = polyline({{0, 2, 0}, {1, 2, 0}, {10, 2, 0}});
  for (const bool even_first : {true, false}) {
    TearDown();
    SetUp();
    const Run r = sweep(spine, even_first ? std::vector<Curve>{even, quick} : std::vector<Curve>{quick, even});
    const int ie = even_first ? 0 : 1, iq = 1 - ie;
    ASSERT_EQ(r.status, 0) << even_first << kov::test::trace_dump();
    EXPECT_FALSE(kov::test::traced(-6, "REPLIEMENT")) << even_first;
    ASSERT_GE(seen.size(), 5u);
    EXPECT_EQ(r.stations, static_cast<int32_t>(seen.size()));
    for (size_t i = 0; i < seen.size(); ++i) {
      const V3 pe = ie == 0 ? seen[i].p1 : seen[i].p2, pq = iq == 0 ? seen[i].p1 : seen[i].p2;
      EXPECT_NEAR(pe[0], seen[i].spine[0], 1e-9) << even_first << " station " << i + 1;
      EXPECT_NEAR(pq[0], seen[i].spine[0], 1e-9) << even_first << " station " << i + 1;
      EXPECT_NEAR(pe[1], 1.0, 1e-12);
      EXPECT_NEAR(pq[1], 2.0, 1e-12);
      if (i > 0) {
        EXPECT_GT(seen[i].t, seen[i - 1].t) << even_first << " station " << i + 1;
      }
    }
    EXPECT_NEAR(seen.back().spine[0], 10.0, 1e-9);
    // Both guides end at their ends.
    EXPECT_EQ(r.arcs[ie], 1);
    EXPECT_EQ(r.arcs[iq], 2);
    EXPECT_NEAR(r.parameters[ie], 1.0, 1e-9);
    EXPECT_NEAR(r.parameters[iq], 1.0, 1e-9);
  }
}

TEST_F(SpineSweep, ARetriedStationStartsEveryLawAgainFromTheLastStation) {
  // Two laws after the guide: the first rides on the guide's curve, which
  // it follows as a guide; the second rides on the spine and has fifty
  // samples, so its step is shorter than the spine's and the station is
  // retried once the first law has been moved. The retry starts the first
  // law again from the last station placed: it is not found behind where
  // the abandoned try left it, and every section sees its value there.
  const Curve spine = polyline({{0, 0, 0}, {10, 0, 0}});
  const Curve guide = polyline({{0, 1, 0}, {10, 1, 0}});
  auto law = [&](int16_t samples) {
    std::vector<double> rec(4 + 2 + 3, 0.0);
    kov::curves::set_header(rec.data(), 1, kov::curves::HeaderWord{1, 1, 1, 1});
    rec[1] = 1.0;
    rec[2] = 2.0;
    kov::curves::set_header(rec.data(), 4, kov::curves::HeaderWord{3, 2, samples, 0});
    rec[4] = 2.0;
    rec[5] = 3.0;
    const int32_t carrier = m.element(15, 0, {kov::fx::Rec{2, rec}});
    int32_t address = 0, length = 0;
    const int32_t two = 2;
    EXPECT_EQ(adres1(&carrier, &two, &address, &length), 0);
    return address;
  };
  int32_t laws[2] = {law(2), law(50)};
  Run r = sweep(spine, {guide}, true);
  ASSERT_EQ(r.limits_status, 0);
  // Entries: the guide, the law on the guide's curve, the law on the
  // spine; then the spine's window.
  r.arcs[1] = 1, r.parameters[1] = 0.0, r.sides[1] = -1;
  r.arcs[2] = 1, r.parameters[2] = 0.0, r.sides[2] = -1;
  r.arcs[3] = 1, r.parameters[3] = 0.0, r.arcs[4] = 1, r.parameters[4] = 1.0;
  r.sides[3] = 0;
  real(12) = 0.0, real(13) = 1.0, real(14) = 0.0;
  int32_t ranges[4] = {spine.range}, curves[4] = {spine.record, guide.record, guide.record, spine.record};
  int32_t guide_ranges[3] = {guide.range, guide.range, spine.range};
  int32_t ng = 1, nl = 2, npt = 2, nre = 0, nby = 0, request[7] = {1, 6, 1, 0, 0, 0, 0};
  double tolerance = 1.0;
  recorder(&tolerance, request);
  crbx21(data, ranges, curves, curves + 1, guide_ranges, &ng, laws, &nl, r.arcs, r.addresses, r.parameters,
         r.sides, r.closed, &npt, &nre, &nby, &r.stations, recorder, &tolerance, request, &r.sweep_class, &r.status);
  ASSERT_EQ(r.status, 0) << kov::test::trace_dump();
  EXPECT_FALSE(kov::test::traced(-6, "REPLIEMENT"));
  ASSERT_GE(seen.size(), 6u);
  for (size_t i = 1; i < seen.size(); ++i) {
    EXPECT_NEAR(seen[i].p1[0], seen[i].spine[0], 1e-9) << i;
    EXPECT_NEAR(seen[i].p2[0], seen[i].spine[0], 1e-9) << "the first law's point, station " << i + 1;
    EXPECT_NEAR(seen[i].p2[1], 1.0, 1e-12) << i;
    EXPECT_NEAR(seen[i].law, 2.0 + 3.0 * seen[i].t, 1e-9) << i;
  }
  EXPECT_NEAR(seen.back().spine[0], 10.0, 1e-9);
}

TEST_F(SpineSweep, AClosedGuideCrossesItsSeamWhereItLiesWhateverItsWindow) {
  // A closed guide of seven arcs. The branch the sweep follows rises from
  // (0, 1) to the guide's seam at (5, 6) and falls to (10, 1); its other
  // branch runs back at z = -5. The guide's window runs from the middle of
  // that other branch (the point (5, 1, -5)) to the seam (from the seam to
  // that point, the guide's arcs taken the other way round), so that it
  // does not cover the whole guide. The spine's two arcs meet at
  // x = 5, so the plane of one station passes through the seam: there the
  // crossing lies at the end of the guide's last arc (at the start of its
  // first running backward), the point where its first arc starts (its
  // last arc ends), not where its window starts (ends), which lies on the
  // other branch in another plane. Run once with the crossings found from
  // the guide's own arc, once with a crossing angle so coarse that the
  // slanting branch is always taken from all the crossings of the curve.
  const Curve spine = polyline({{0, 0, 0}, {5, 0, 0}, {10, 0, 0}});
  const std::vector<V3> round = {{5, 6, 0},   {10, 1, 0}, {11, 1, 0}, {11, 1, -5},
                                 {-1, 1, -5}, {-1, 1, 0}, {0, 1, 0},  {5, 6, 0}};
  struct Case {
    bool forward;
    double crossing_angle;
  };
  for (const Case c : {Case{true, 1e-3}, Case{true, 0.9}, Case{false, 1e-3}, Case{false, 0.9}}) {
    TearDown();
    SetUp();
    m.tolerance_set({1e-3, 1e-3, 1e4, 1e-6, 1e-4, 1e-9, 0.1, 0, 0, c.crossing_angle, 0, 1e-9, 1e-2});
    const std::vector<V3> p = c.forward ? round : std::vector<V3>(round.rbegin(), round.rend());
    const std::string label = std::string(c.forward ? "forward " : "backward ") + std::to_string(c.crossing_angle);
    // The limits take the guide whole; the sweep is given the window.
    const Curve whole = chain(p, kov::fx::range_record(1, 0.0, 7, 1.0));
    const Curve windowed = chain(p, c.forward ? kov::fx::range_record(4, 0.5, 7, 1.0)
                                              : kov::fx::range_record(1, 0.0, 4, 0.5));
    Run r = sweep(spine, {whole}, true);
    ASSERT_EQ(r.limits_status, 0) << label;
    ASSERT_NE(r.closed[0] & 1, 0) << label;
    ASSERT_EQ((r.sides[0] & 1) != 0, c.forward) << label;
    int32_t ranges[2] = {spine.range}, curves[2] = {spine.record, windowed.record}, guide_ranges[1] = {windowed.range};
    int32_t ng = 1, nl = 0, laws[1] = {0}, npt = 2, nre = 0, nby = 0, request[7] = {1, 6, 1, 0, 0, 0, 0};
    double tolerance = 1.0;
    recorder(&tolerance, request);
    crbx21(data, ranges, curves, curves + 1, guide_ranges, &ng, laws, &nl, r.arcs, r.addresses, r.parameters,
           r.sides, r.closed, &npt, &nre, &nby, &r.stations, recorder, &tolerance, request, &r.sweep_class,
           &r.status);
    ASSERT_EQ(r.status, 0) << label << kov::test::trace_dump();
    EXPECT_FALSE(kov::test::traced(-6, "REPLIEMENT")) << label;
    // Every station's guide point lies on the followed branch in the
    // station's plane; one is the seam, and the sweep goes on past it.
    bool seam = false;
    int past = 0;
    for (size_t i = 0; i < seen.size(); ++i) {
      const double x = seen[i].spine[0];
      EXPECT_NEAR(seen[i].p1[0], x, 1e-9) << label << " station " << i + 1;
      EXPECT_NEAR(seen[i].p1[1], 1.0 + std::min(x, 10.0 - x), 1e-9) << label << " station " << i + 1;
      EXPECT_NEAR(seen[i].p1[2], 0.0, 1e-12) << label << " station " << i + 1;
      seam = seam || std::fabs(x - 5.0) < 1e-12;
      if (x > 5.0 + 1e-9) ++past;
    }
    EXPECT_TRUE(seam) << label;
    EXPECT_GE(past, 2) << label;
    EXPECT_NEAR(seen.back().spine[0], 10.0, 1e-9) << label;
    // The guide ends at (10, 1): the end of its first arc (the start of its
    // last running backward), or that point as the next arc's start.
    const int32_t own = c.forward ? 1 : 7, next = c.forward ? 2 : 6;
    const double own_t = c.forward ? 1.0 : 0.0;
    const bool at_end = (r.arcs[0] == own && std::fabs(r.parameters[0] - own_t) < 1e-9) ||
                        (r.arcs[0] == next && std::fabs(r.parameters[0] - (1.0 - own_t)) < 1e-9);
    EXPECT_TRUE(at_end) << label << " " << r.arcs[0] << " " << r.parameters[0];
  }
}

TEST_F(SpineSweep, APlaneSpineIsSweptAsItLies) {
  // A spine kept as a plane curve (two coordinate blocks): its stations'
  // points lie on it, with z = 0, and the guide beside it is found there.
  const int32_t element = m.curve(kov::fx::curve_record({Arc{{0.0, 10.0}, {0.0, 0.0}, {}}}),
                                  kov::fx::range_record(1, 0.0, 1, 1.0));
  int32_t length = 0, record = 0, range = 0, third = 0, fourth = 0;
  adrcrb(&element, &length, &record, &range, &third, &fourth);
  const Curve spine{element, record, range};
  const Curve guide = polyline({{0, 1, 0}, {10, 1, 0}});
  const Run r = sweep(spine, {guide});
  ASSERT_EQ(r.status, 0) << kov::test::trace_dump();
  ASSERT_GE(seen.size(), 4u);
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_NEAR(seen[i].spine[0], 10.0 * seen[i].t, 1e-9) << i;
    EXPECT_NEAR(seen[i].spine[1], 0.0, 1e-12) << i;
    EXPECT_NEAR(seen[i].spine[2], 0.0, 1e-12) << i;
    EXPECT_NEAR(seen[i].p1[0], 10.0 * seen[i].t, 1e-9) << i;
  }
  EXPECT_NEAR(seen.back().t, 1.0, 1e-12);
}

}  // namespace
