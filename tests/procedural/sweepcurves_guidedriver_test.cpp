// The guide-curve driver on a small model: a straight spine along x, two
// request guides along it at y = 1 and y = -1, and curves across them at
// stations of the spine; the driver's statuses, its retry and its tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "kov/kovcurves.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovfixtures.h"
#include "kovgeometry.h"
#include "kovgeometry_sweeps.h"
#include "kovsweepcurves.h"
#include "poolcount.h"
#define KOV_TRACEHOOK_READER
#include "tracehook.h"

namespace {

namespace cv = kov::curves;
using kov::fx::Arc;
using V3 = std::array<double, 3>;

Arc segment(V3 a, V3 b) { return Arc{{a[0], b[0] - a[0]}, {a[1], b[1] - a[1]}, {a[2], b[2] - a[2]}}; }

// Every input of one call, laid out as the curve-chain computation lays it.
struct Request {
  int32_t g1 = 0, g2 = 0;
  int32_t spine = 0, spine_range = 0, ng = 0, np = 0, ni = 0, nst = 0, ns = 0, nlaws = 0, choice = 0;
  std::vector<int32_t> curves, ranges, codes, sections = std::vector<int32_t>(31, 0),
                                              section_ranges = std::vector<int32_t>(31, 0);
  std::vector<double> dirs, tangents, vectors, scales, spine_t;
  std::vector<int32_t> spine_arcs, station_arcs = std::vector<int32_t>(4, 0), splsur5, laws = std::vector<int32_t>(31, 0);
  std::vector<double> station_t = std::vector<double>(4, 0.0), station_points = std::vector<double>(12, 0.0);
  std::vector<double> entry_points = std::vector<double>(180, 0.0), entry_t = std::vector<double>(60, 0.0);
  std::vector<int32_t> entry_arcs = std::vector<int32_t>(60, 0);
  std::vector<int8_t> entry_dirs = std::vector<int8_t>(31, -1), options = std::vector<int8_t>(32, 0);
  int8_t flags[8] = {};
  std::vector<int8_t> station_flags = std::vector<int8_t>(4, 0);
  int32_t k47 = 4, k48 = 4;
  double real23 = 0.0, tolerance = 1e-3;
  std::vector<double> deviations = std::vector<double>(40, -1.0);
  int32_t guide_report = -1, surface_index = 0, surface_handle = 0, strip = 0, status = -1;

  int32_t run() {
    crbcr0(data, &spine, &spine_range, &ng, curves.data(), ranges.data(), codes.data(), dirs.data(), tangents.data(),
           &np, sections.data(), section_ranges.data(), &ni, station_flags.data(), &nst, &ns, station_arcs.data(),
           station_t.data(), station_points.data(), laws.data(), &nlaws, &choice, &real23, vectors.data(),
           scales.data(), splsur5.data(), spine_t.data(), spine_arcs.data(), entry_points.data(), entry_arcs.data(),
           entry_t.data(), entry_dirs.data(), options.data(), &k47, &k48, flags, &tolerance, deviations.data(),
           &guide_report, &surface_index, &surface_handle, &strip, &status);
    return status;
  }
};

struct GuideDriver : ::testing::Test {
  kov::fx::Model m;
  void SetUp() override {
    inikovlx();
    m.tolerance_set({1e-3, 1e-3, 1e4, 1e-6, 1e-4, 1e-9, 0.1, 0, 0, 1e-3, 0, 1e-9, 1e-2, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                     0, 0, 0, 0, 0});
  }
  void TearDown() override {
    kov::geo::reset_solid_road_answers();
    kov::geo::clear_border_rework_script();
    EXPECT_TRUE(kov::fx::verify().empty());
  }
  std::pair<int32_t, int32_t> curve(std::initializer_list<Arc> arcs) {
    const int n = static_cast<int>(arcs.size());
    int32_t element = m.curve(kov::fx::curve_record(arcs), kov::fx::range_record(1, 0.0, n, 1.0));
    int32_t length = 0, record = 0, range = 0, third = 0, fourth = 0;
    adrcrb(&element, &length, &record, &range, &third, &fourth);
    return {record, range};
  }
  // Spine x from 0 to 10; request guides y = 1 and y = -1 over it; the
  // driver's guides: curves across them in the planes x = c, from the
  // first request guide to the second (BOW lifts their middle to z = 1).
  // TWO_ARCS: the spine in two collinear arcs, which makes it no single
  // straight arc.
  // SHORT_GUIDE: the second request guide turns back at x = 5.
  Request request(std::vector<double> at, double bow = 0.0, bool two_arcs = false, bool short_guide = false) {
    Request r;
    const auto sp = two_arcs ? curve({segment({0, 0, 0}, {5, 0, 0}), segment({5, 0, 0}, {10, 0, 0})})
                             : curve({segment({0, 0, 0}, {10, 0, 0})});
    r.spine = sp.first;
    r.spine_range = sp.second;
    const auto g1 = curve({segment({0, 1, 0}, {10, 1, 0})}), g2 = short_guide ? curve({segment({0, -1, 0}, {5, -1, 0}), segment({5, -1, 0}, {0, -3, 0})})
                                  : curve({segment({0, -1, 0}, {10, -1, 0})});
    r.ni = 2;
    r.sections[0] = g1.first, r.section_ranges[0] = g1.second;
    r.sections[1] = g2.first, r.section_ranges[1] = g2.second;
    r.g1 = g1.first;
    r.g2 = g2.first;
    r.ng = static_cast<int32_t>(at.size());
    for (double c : at) {
      const auto g = curve({Arc{{c, 0.0, 0.0}, {1.0, -2.0, 0.0}, {0.0, 4.0 * bow, -4.0 * bow}}});
      r.curves.push_back(g.first);
      r.ranges.push_back(g.second);
      r.codes.push_back(0);
      r.splsur5.push_back(0);
      r.spine_arcs.push_back(two_arcs && c > 5.0 ? 2 : 1);
      r.spine_t.push_back(two_arcs ? (c > 5.0 ? c - 5.0 : c) / 5.0 : c / 10.0);
      r.scales.push_back(1.0);
      for (int k = 0; k < 3; ++k) r.dirs.push_back(0.0);
      // R1 the curve's start, R2 along its chord, R3, R4 the plane's normal.
      for (double v : {c, 1.0, 0.0, 0.0, -1.0, 0.0, 0.0, 0.0, -1.0, 1.0, 0.0, 0.0}) r.vectors.push_back(v);
    }
    // The request guides' positions at the first curve.
    for (int e = 0; e < 2; ++e) {
      r.entry_arcs[e] = 1;
      r.entry_t[e] = at.front() / 10.0;
      r.entry_points[3 * e] = at.front();
      r.entry_points[3 * e + 1] = e == 0 ? 1.0 : -1.0;
    }
    return r;
  }
};

// Point (u, v) of patch (i, j) of a patchwork record.
V3 patch_point(const double* rec, int i, int j, double u, double v) {
  const int columns = cv::field(rec, 1, 2);
  int w = cv::kSurfaceFirstPatch;
  for (int k = 0; k < (i - 1) * columns + (j - 1); ++k) w += cv::field(rec, w, 1);
  const int nu = cv::field(rec, w, 2), nv = cv::field(rec, w, 3);
  const double* x = rec + (w - 1) + (cv::kPatchCoefficients - 1);
  V3 p{};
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

// The coefficients of patch (i, j) of a patchwork record (x block, then y,
// then z, u fastest).
std::vector<double> patch_coefficients(const double* rec, int i, int j) {
  const int columns = cv::field(rec, 1, 2);
  int w = cv::kSurfaceFirstPatch;
  for (int k = 0; k < (i - 1) * columns + (j - 1); ++k) w += cv::field(rec, w, 1);
  const int n = 3 * cv::field(rec, w, 2) * cv::field(rec, w, 3);
  const double* x = rec + (w - 1) + (cv::kPatchCoefficients - 1);
  return std::vector<double>(x, x + n);
}

// The four border flags handed to a border rework.
std::vector<bool> set_flags(const kov::geo::BorderReworkCall& c) {
  std::vector<bool> f;
  for (int8_t b : c.borders) f.push_back(b != 0);
  return f;
}

// The result of a call that worked: its points on a grid of every patch,
// the surface given back afterwards.
std::vector<V3> surface_points(Request& r) {
  std::vector<V3> points;
  const double* rec = reinterpret_cast<double*>(dynar) + (r.surface_index - 1);
  const int rows = cv::field(rec, 1, 1), columns = cv::field(rec, 1, 2);
  int32_t length = 0;
  lonsrf(rec, &length);
  EXPECT_EQ(length, r.strip);
  for (int i = 1; i <= rows; ++i)
    for (int j = 1; j <= columns; ++j)
      for (double u : {0.0, 0.5, 1.0})
        for (double v : {0.0, 0.25, 0.5, 0.75, 1.0}) points.push_back(patch_point(rec, i, j, u, v));
  detes(&r.surface_handle);
  return points;
}

// The extent of a result along the spine and across it.
struct Extent {
  double lo = 1e9, hi = -1e9, ylo = 1e9, yhi = -1e9;
};
Extent extent(const std::vector<V3>& points) {
  Extent e;
  for (const V3& p : points) {
    e.lo = std::min(e.lo, p[0]);
    e.hi = std::max(e.hi, p[0]);
    e.ylo = std::min(e.ylo, p[1]);
    e.yhi = std::max(e.yhi, p[1]);
  }
  return e;
}

TEST_F(GuideDriver, ACurveAcrossTheGuidesIsSweptFromTheFirstCurveToTheLast) {
  // Curves across the two request guides at x = 2 and x = 8, flat or bowed
  // up to z = 1, no end section and no twist law: one try makes the strip
  // from x = 2 to x = 8; every table but the result is given back. The
  // sweep's first entry, in front of the request guides, is the position
  // law of the straight spine (T set), its point the first origin.
  for (double bow : {0.0, 1.0}) {
    SCOPED_TRACE(bow);
    Request r = request({2.0, 8.0}, bow);
    r.flags[2] = -1;
    const int32_t tables = kov::test::pool_blocks(1);
    kov::test::traces().clear();
    ASSERT_EQ(r.run(), 0) << kov::test::trace_dump();
    int tries = 0;
    for (const auto& [code, name] : kov::test::traces())
      if (name == "CRBCR0;") {
        ++tries;
        EXPECT_EQ(code, 0);
      }
    EXPECT_EQ(tries, 1);
    ASSERT_NE(r.surface_handle, 0);
    EXPECT_EQ(kov::test::pool_blocks(1), tables + 1);
    for (int w = 427; w <= 436; ++w) EXPECT_EQ(kov::word(utili5, w), 0) << w;
    const double* rec = reinterpret_cast<double*>(dynar) + (r.surface_index - 1);
    EXPECT_GE(cv::field(rec, 1, 1), 1);
    EXPECT_EQ(cv::field(rec, 1, 2), 1);  // one common arc
    const Extent e = extent(surface_points(r));
    EXPECT_NEAR(e.lo, 2.0, 1e-6);
    EXPECT_NEAR(e.hi, 8.0, 1e-6);
    EXPECT_EQ(kov::test::pool_blocks(1), tables);
    EXPECT_NE(r.flags[1] & 1, 0);
    EXPECT_NE(r.sections[0], 0);
    EXPECT_EQ(r.sections[1], r.g1);
    EXPECT_EQ(r.sections[2], r.g2);
    EXPECT_EQ(r.sections[3], 0);
    // The sweep leaves every entry at the strip's end, x = 8: the end of
    // the position law and 0.8 along the request guides.
    EXPECT_EQ(r.entry_arcs[0], 1);
    EXPECT_NEAR(r.entry_t[0], 1.0, 1e-9);
    EXPECT_NEAR(r.entry_t[1], 0.8, 1e-6);
    EXPECT_NEAR(r.entry_t[2], 0.8, 1e-6);
    EXPECT_EQ((std::vector<double>(r.entry_points.begin(), r.entry_points.begin() + 9)),
              (std::vector<double>{2, 1, 0, 2, 1, 0, 2, -1, 0}));
    // No curve is measured; the discretisation's report follows: guide
    // 1's start, distance 0.
    EXPECT_EQ(r.guide_report, 1);
    EXPECT_EQ((std::vector<double>(r.deviations.begin(), r.deviations.begin() + 4)),
              (std::vector<double>{2, 1, 0, 0}));
  }
}

TEST_F(GuideDriver, BetweenTwoEndSectionsTheSurfaceRunsThroughBothGuides) {
  // With sections at both ends (S) the request guides are the end sections
  // that the strip is placed between. The two curves across them, bowed up
  // to z = 1 (z = 1 - y^2 in the planes x = 2 and x = 8), are the surface's
  // borders within the tolerance, and its deviation from each end section
  // is measured and within it. One try; every table but the result given
  // back.
  Request r = request({2.0, 8.0}, 1.0);
  r.flags[0] = -1;
  r.flags[2] = -1;
  const int32_t tables = kov::test::pool_blocks(1);
  kov::test::traces().clear();
  ASSERT_EQ(r.run(), 0) << kov::test::trace_dump();
  std::vector<int32_t> tries;
  for (const auto& [code, name] : kov::test::traces())
    if (name == "CRBCR0;") tries.push_back(code);
  EXPECT_EQ(tries, (std::vector<int32_t>{0}));
  ASSERT_NE(r.surface_handle, 0);
  EXPECT_EQ(kov::test::pool_blocks(1), tables + 1);
  // No new first entry with end sections.
  EXPECT_EQ(r.sections[0], r.g1);
  EXPECT_EQ(r.sections[1], r.g2);
  // The deviation from each end section: a point and a distance within the
  // tolerance.
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    EXPECT_GE(r.deviations[4 * k + 3], 0.0);
    EXPECT_LE(r.deviations[4 * k + 3], r.tolerance);
  }
  const std::vector<V3> points = surface_points(r);
  const Extent e = extent(points);
  EXPECT_NEAR(e.lo, 2.0, 1e-6);
  EXPECT_NEAR(e.hi, 8.0, 1e-6);
  EXPECT_NEAR(e.ylo, -1.0, r.tolerance);
  EXPECT_NEAR(e.yhi, 1.0, r.tolerance);
  int on_guides = 0;
  for (const V3& p : points) {
    if (std::abs(p[0] - 2.0) > 1e-6 && std::abs(p[0] - 8.0) > 1e-6) continue;
    ++on_guides;
    EXPECT_NEAR(p[2], 1.0 - p[1] * p[1], r.tolerance) << p[0] << " " << p[1];
  }
  EXPECT_GT(on_guides, 0);
  EXPECT_EQ(kov::test::pool_blocks(1), tables);
}

TEST_F(GuideDriver, TheSecondTryStartsFromTheSavedInputs) {
  // The surface check refuses the first try's surface; the second try,
  // which does not check, makes it again from the saved inputs. On a spine
  // that is no single straight arc the sweep's new first entry is the
  // spine itself and T stays clear, so a second try that started from the
  // first try's lists would put the spine in front once more.
  Request r = request({2.0, 8.0}, 1.0, true);
  r.flags[2] = -1;
  const std::vector<double> vectors = r.vectors;
  kov::geo::solid_road_answers().durability = 57;
  const int32_t tables = kov::test::pool_blocks(1);
  kov::test::traces().clear();
  ASSERT_EQ(r.run(), 0) << kov::test::trace_dump();
  std::vector<int32_t> tries;
  for (const auto& [code, name] : kov::test::traces())
    if (name == "CRBCR0;") tries.push_back(code);
  EXPECT_EQ(tries, (std::vector<int32_t>{57, 0}));
  EXPECT_EQ(r.flags[1] & 1, 0);
  EXPECT_EQ(r.sections[0], r.spine);
  EXPECT_EQ(r.section_ranges[0], r.spine_range);
  EXPECT_EQ(r.sections[1], r.g1);
  EXPECT_EQ(r.sections[2], r.g2);
  EXPECT_EQ(r.sections[3], 0);
  // The sweep left the entries at x = 8: 0.6 along the spine's second arc.
  EXPECT_EQ((std::vector<int32_t>(r.entry_arcs.begin(), r.entry_arcs.begin() + 3)), (std::vector<int32_t>{2, 1, 1}));
  EXPECT_NEAR(r.entry_t[0], 0.6, 1e-6);
  EXPECT_EQ((std::vector<double>(r.entry_points.begin(), r.entry_points.begin() + 9)),
            (std::vector<double>{2, 1, 0, 2, 1, 0, 2, -1, 0}));
  EXPECT_EQ(r.entry_dirs[0] & 1, 1);
  // The reference vectors come back as one try leaves them (already unit).
  EXPECT_EQ(r.vectors, vectors);
  EXPECT_EQ(kov::test::pool_blocks(1), tables + 1);
  const Extent e = extent(surface_points(r));
  EXPECT_NEAR(e.lo, 2.0, 1e-6);
  EXPECT_NEAR(e.hi, 8.0, 1e-6);
  EXPECT_EQ(kov::test::pool_blocks(1), tables);
}

TEST_F(GuideDriver, ASweepThatFailsEndsBothTriesWithItsStatus) {
  // A second request guide whose parameter falls along the spine while its
  // direction says it grows: the sweep finds it folding back (392,
  // "REPLIEMENT"), a status that comes through as it is. A second guide
  // that turns back at x = 5, before the strip ends, is lost there (393,
  // "INTERSECTION;"), which the driver reports as 245; the first guide,
  // moved at its own pace in a station that the second makes the sweep
  // try again, is not taken for folding back. Both tries end so, with
  // every table given back.
  struct Case {
    bool turns_back;
    int32_t status;
    int32_t code;
    const char* trace;
  };
  for (const Case c : {Case{false, 392, -6, "REPLIEMENT"}, Case{true, 245, -7, "INTERSECTION;"}}) {
    TearDown();
    SetUp();
    Request r = request({2.0, 8.0}, 0.0, false, c.turns_back);
    r.flags[2] = -1;
    if (!c.turns_back) {
      const auto g2 = curve({segment({10, -1, 0}, {0, -1, 0})});
      r.sections[1] = g2.first, r.section_ranges[1] = g2.second;
      r.entry_t[1] = 0.8;
    }
    const int32_t tables = kov::test::pool_blocks(1);
    kov::test::traces().clear();
    EXPECT_EQ(r.run(), c.status) << kov::test::trace_dump();
    std::vector<int32_t> tries;
    int traced = 0, folded = 0;
    for (const auto& [code, name] : kov::test::traces()) {
      if (name == "CRBCR0;") tries.push_back(code);
      if (name == c.trace && code == c.code) ++traced;
      if (name == "REPLIEMENT") ++folded;
    }
    EXPECT_EQ(tries, (std::vector<int32_t>{c.status, c.status}));
    EXPECT_EQ(traced, 2) << kov::test::trace_dump();
    if (c.turns_back) {
      EXPECT_EQ(folded, 0) << kov::test::trace_dump();
    }
    EXPECT_EQ(r.surface_handle, 0);
    EXPECT_EQ(kov::test::pool_blocks(1), tables);
    for (int w = 427; w <= 436; ++w) EXPECT_EQ(kov::word(utili5, w), 0) << w;
  }
}

TEST_F(GuideDriver, ASweepThatLosesACurveIsReportedAsALostSection) {
  // Between two end sections the first turns off sideways at x = 5, short
  // of the strip's end at x = 8: past it no station plane meets that curve
  // any more and the sweep fails with 393 ("INTERSECTION;"), which the
  // driver reports as 245, on both tries, with every table given back.
  // Spine and sections run in arcs of one length, so that every entry
  // keeps one pace along the sweep.
  Request r = request({2.0, 8.0}, 0.0, true);
  r.flags[0] = -1;
  r.flags[2] = -1;
  const auto g1 = curve({segment({0, 1, 0}, {5, 1, 0}), segment({5, 1, 0}, {5, 3, 0})});
  const auto g2 = curve({segment({0, -1, 0}, {5, -1, 0}), segment({5, -1, 0}, {10, -1, 0})});
  r.sections[0] = g1.first, r.section_ranges[0] = g1.second;
  r.sections[1] = g2.first, r.section_ranges[1] = g2.second;
  for (int e = 0; e < 2; ++e) r.entry_t[e] = 0.4;
  const int32_t tables = kov::test::pool_blocks(1);
  kov::test::traces().clear();
  EXPECT_EQ(r.run(), 245) << kov::test::trace_dump();
  std::vector<int32_t> tries;
  int lost = 0;
  for (const auto& [code, name] : kov::test::traces()) {
    if (name == "CRBCR0;") tries.push_back(code);
    if (name == "INTERSECTION;" && code == -9) ++lost;
  }
  EXPECT_EQ(tries, (std::vector<int32_t>{245, 245}));
  EXPECT_EQ(lost, 2) << kov::test::trace_dump();
  EXPECT_EQ(r.surface_handle, 0);
  EXPECT_EQ(kov::test::pool_blocks(1), tables);
  for (int w = 427; w <= 436; ++w) EXPECT_EQ(kov::word(utili5, w), 0) << w;
}

TEST_F(GuideDriver, ASingularGuideFrameFailsTheTry) {
  // A guide whose reference direction R4 is zero while its chord R2 is
  // not has no frame to be brought into: both tries stop there (23),
  // before the sweep, and give back what they took.
  Request r = request({2.0, 8.0});
  r.flags[2] = -1;
  for (int k = 9; k < 12; ++k) r.vectors[12 + k] = 0.0;
  const int32_t tables = kov::test::pool_blocks(1);
  kov::test::traces().clear();
  EXPECT_EQ(r.run(), 23);
  int frames = 0, sweeps = 0;
  for (const auto& [code, name] : kov::test::traces()) {
    if (name == "CRBCR0;" && code == 8) ++frames;
    if (name == "CRBX21;") ++sweeps;
  }
  EXPECT_EQ(frames, 2) << kov::test::trace_dump();
  EXPECT_EQ(sweeps, 0);
  EXPECT_EQ(r.surface_handle, 0);
  EXPECT_EQ(kov::test::pool_blocks(1), tables);
}

TEST_F(GuideDriver, ArcNumbersBeyondTheRoomTakeATableThatIsGivenBack) {
  // Guides of many arcs each: up to 100 arcs in all the arc numbers live
  // in the shared room, above that in a table of their own. Either way the
  // guides are brought to common arcs and swept in one try, and the table
  // of arc numbers is given back with the others.
  for (int arcs : {50, 51}) {
    SCOPED_TRACE(arcs);
    Request r = request({2.0, 8.0});
    for (int g = 0; g < 2; ++g) {
      const double c = g == 0 ? 2.0 : 8.0;
      // One-arc records spliced behind one header word.
      std::vector<double> rec;
      for (int k = 0; k < arcs; ++k) {
        const std::vector<double> one = kov::fx::curve_record(
            {segment({c, 1.0 - 2.0 * k / arcs, 0}, {c, 1.0 - 2.0 * (k + 1) / arcs, 0})});
        if (k == 0) rec.push_back(one[0]);
        rec.insert(rec.end(), one.begin() + 1, one.end());
      }
      cv::set_field(rec.data(), 1, 1, static_cast<int16_t>(arcs));
      int32_t element = m.curve(rec, kov::fx::range_record(1, 0.0, arcs, 1.0));
      int32_t length = 0, third = 0, fourth = 0;
      adrcrb(&element, &length, &r.curves[g], &r.ranges[g], &third, &fourth);
    }
    const int32_t tables = kov::test::pool_blocks(1);
    kov::test::traces().clear();
    ASSERT_EQ(r.run(), 0) << kov::test::trace_dump();
    ASSERT_NE(r.surface_handle, 0);
    EXPECT_EQ(kov::test::pool_blocks(1), tables + 1);
    const Extent e = extent(surface_points(r));
    EXPECT_NEAR(e.lo, 2.0, 1e-6);
    EXPECT_NEAR(e.hi, 8.0, 1e-6);
    EXPECT_EQ(kov::test::pool_blocks(1), tables);
  }
}

TEST_F(GuideDriver, TheLawEntriesAreEvaluatedWhereTheFirstStripStarts) {
  // A law entry behind the two request guides, riding on the spine. A law
  // of one value is evaluated where the entry stands and the strip is
  // swept, between two end sections or with the position law put in front
  // of the entries (the law's curve moving up with them, also for the
  // second try, whose surface check the first try's refusal leaves out);
  // a law record of no arc cannot be evaluated and ends both tries with
  // the evaluation's status (186), every table given back.
  struct Case {
    bool ends, arcs, refused_first;
    int32_t status;
  };
  for (const Case& c : {Case{true, true, false, 0}, Case{false, true, true, 0}, Case{true, false, false, 186}}) {
    SCOPED_TRACE(c.ends);
    SCOPED_TRACE(c.arcs);
    const bool arcs = c.arcs;
    Request r = request({2.0, 8.0}, 1.0);
    if (c.ends) r.flags[0] = -1;
    r.flags[2] = -1;
    r.sections[2] = r.spine;
    r.section_ranges[2] = r.spine_range;
    if (c.refused_first) kov::geo::solid_road_answers().durability = 57;
    std::vector<double> w(5 + 14, 0.0);
    cv::set_header(w.data(), 1, cv::HeaderWord{static_cast<int16_t>(arcs ? 1 : 0), 1, 1, 1});
    w[1] = 1.0;
    w[2] = 2.0;
    cv::set_header(w.data(), 4, cv::HeaderWord{2, 1, 2, 0});
    w[4] = 0.75;
    const int32_t law = m.element(15, 0, {kov::fx::Rec{2, w}});
    int32_t address = 0, length = 0;
    const int32_t two = 2;
    ASSERT_EQ(adres1(&law, &two, &address, &length), 0);
    r.nlaws = 1;
    r.laws[0] = address;
    r.entry_arcs[2] = 1;
    r.entry_t[2] = 0.2;
    const int32_t tables = kov::test::pool_blocks(1);
    kov::test::traces().clear();
    EXPECT_EQ(r.run(), c.status) << kov::test::trace_dump();
    kov::geo::reset_solid_road_answers();
    std::vector<int32_t> tries;
    for (const auto& [code, name] : kov::test::traces())
      if (name == "CRBCR0;") tries.push_back(code);
    EXPECT_EQ(tries, (!arcs ? std::vector<int32_t>{186, 186}
                      : c.refused_first ? std::vector<int32_t>{57, 0}
                                        : std::vector<int32_t>{0}));
    if (arcs) {
      EXPECT_EQ(r.sections[c.ends ? 2 : 3], r.spine);
      EXPECT_EQ(utili5[98], 0.75);
      const Extent e = extent(surface_points(r));
      EXPECT_NEAR(e.lo, 2.0, 1e-6);
      EXPECT_NEAR(e.hi, 8.0, 1e-6);
    }
    EXPECT_EQ(r.surface_handle, 0);
    EXPECT_EQ(kov::test::pool_blocks(1), tables);
  }
}

TEST_F(GuideDriver, ASingleGuideIsRefusedBeforeAnyTable) {
  Request r = request({2.0});
  const int32_t tables = kov::test::pool_blocks(1);
  EXPECT_EQ(r.run(), 23);
  EXPECT_EQ(kov::test::pool_blocks(1), tables);
  EXPECT_EQ(r.sections[0], r.g1);
}

TEST_F(GuideDriver, MoreGuidesOrMeasuredCurvesThanTheirFieldsHoldAreRefusedBeforeAnyTable) {
  // The per-guide fields of the shared block hold 50 guides and the fields
  // of the curves measured at the end (end sections, flagged stations) 27:
  // a 51st guide, or a 28th curve to measure, would be written over
  // another's field, so the call is refused (23) before it takes a table.
  struct Case {
    const char* what;
    int guides, flagged;
    int8_t ends;
    int32_t status;
  };
  for (const Case& c : {Case{"50 guides", 50, 0, 0, 0}, Case{"51 guides", 51, 0, 0, 23},
                        Case{"two end sections and 26 flagged stations", 2, 26, -1, 23}}) {
    SCOPED_TRACE(c.what);
    std::vector<double> at;
    for (int g = 0; g < c.guides; ++g) at.push_back(1.0 + 8.0 * g / (c.guides - 1));
    Request r = request(at);
    r.flags[0] = c.ends;
    if (c.flagged > 0) {
      r.nst = r.ns = c.flagged;
      r.station_flags.assign(c.flagged, -1);
      r.station_arcs.assign(c.flagged * c.guides, 1);
      r.station_t.assign(c.flagged * c.guides, 0.5);
      r.station_points.assign(3 * c.flagged * c.guides, 0.0);
    }
    const int32_t tables = kov::test::pool_blocks(1);
    kov::test::traces().clear();
    const int32_t status = r.run();
    if (c.status != 0) {
      EXPECT_EQ(status, c.status);
      // Refused at the entry: one trace, no try.
      EXPECT_EQ(kov::test::traces().size(), 1u) << kov::test::trace_dump();
      EXPECT_EQ(kov::test::pool_blocks(1), tables);
      EXPECT_EQ(r.sections[0], r.g1);
      EXPECT_EQ(r.surface_handle, 0);
    } else {
      // Fifty guides stay within the fields: the call goes on to sweep.
      EXPECT_NE(kov::test::trace_dump().find("CRBX21;"), std::string::npos);
      if (r.surface_handle != 0) detes(&r.surface_handle);
      EXPECT_EQ(kov::test::pool_blocks(1), tables);
    }
  }
}

TEST_F(GuideDriver, GuidesGivenADirectionHaveTheBordersOfTheirPatchesReworked) {
  // Both guides take a given direction: guide 1 along the spine, guide 2
  // against its reference direction, so it is turned round. The strip's
  // rows follow the spine and its columns the guides' common arcs (several
  // here: the guides are given in two arcs each), so guide 1 borders the
  // first row (border 1) and guide 2 the last (border 3): each of those
  // patches is loaded and handed to the border rework with the direction
  // in all 21 places (+1 on border 1, -1 on border 3), then stored back;
  // border 1's flag stays set while border 3 is reworked. The patches
  // already leave their borders along the spine, so the rework leaves them
  // as they were and the surface still runs through both guides; every
  // table but the result is given back. Between two end sections, so that
  // the strip spans the guides (z = 1 - y^2 in the planes x = 2 and x = 8).
  Request r = request({2.0, 8.0}, 1.0);
  for (int g = 0; g < 2; ++g) {
    const double c = g == 0 ? 2.0 : 8.0;
    const auto two = curve({Arc{{c, 0.0, 0.0}, {1.0, -1.0, 0.0}, {0.0, 2.0, -1.0}},
                            Arc{{c, 0.0, 0.0}, {0.0, -1.0, 0.0}, {1.0, 0.0, -1.0}}});
    r.curves[g] = two.first;
    r.ranges[g] = two.second;
  }
  r.flags[0] = -1;
  r.flags[2] = -1;
  r.codes = {1, 1};
  r.dirs = {1.0, 0.0, 0.0, -2.0, 0.0, 0.0};
  const int32_t tables = kov::test::pool_blocks(1);
  kov::test::traces().clear();
  ASSERT_EQ(r.run(), 0) << kov::test::trace_dump();
  ASSERT_NE(r.surface_handle, 0);
  EXPECT_EQ(kov::test::pool_blocks(1), tables + 1);
  const double* rec = reinterpret_cast<double*>(dynar) + (r.surface_index - 1);
  const int rows = cv::field(rec, 1, 1), columns = cv::field(rec, 1, 2);
  ASSERT_GE(columns, 2);
  ASSERT_GE(rows, 2);
  const auto& calls = kov::geo::border_rework_calls();
  ASSERT_EQ(static_cast<int>(calls.size()), 2 * columns);
  EXPECT_EQ(kov::geo::garvol_call_count(), 2 * columns);
  for (int c = 0; c < 2 * columns; ++c) {
    SCOPED_TRACE(c);
    const bool third = c >= columns;
    const int border = third ? 3 : 1;
    EXPECT_EQ(set_flags(calls[c]), (std::vector<bool>{true, false, third, false}));
    // The border's tangent data: the guide's direction, turned round for
    // guide 2, times the border's sense.
    const double along = third ? -2.0 : 1.0;
    for (int q = 0; q < 21; ++q) {
      const double* t = calls[c].tangents.data() + 63 * (border - 1) + 3 * q;
      EXPECT_EQ((std::vector<double>(t, t + 3)), (std::vector<double>{along, 0.0, 0.0})) << q;
    }
    // Border 1's data is not cleared for border 3; the borders never
    // flagged carry none.
    for (int b : {2, 4})
      for (int q = 0; q < 63; ++q) EXPECT_EQ(calls[c].tangents[63 * (b - 1) + q], 0.0);
    // The patch loaded is the patch (first or last row, column) of the
    // strip, as it stands in the result.
    const std::vector<double> stored = patch_coefficients(rec, third ? rows : 1, third ? c - columns + 1 : c + 1);
    ASSERT_EQ(calls[c].patch.size(), stored.size());
    for (std::size_t k = 0; k < stored.size(); ++k)
      EXPECT_NEAR(calls[c].patch[k], stored[k], 1e-12 * (1.0 + std::abs(stored[k]))) << k;
  }
  const std::vector<V3> points = surface_points(r);
  const Extent e = extent(points);
  EXPECT_NEAR(e.lo, 2.0, 1e-6);
  EXPECT_NEAR(e.hi, 8.0, 1e-6);
  EXPECT_NEAR(e.ylo, -1.0, r.tolerance);
  EXPECT_NEAR(e.yhi, 1.0, r.tolerance);
  // On the guides within what their refit through their samples keeps.
  int on_guides = 0;
  for (const V3& p : points) {
    if (std::abs(p[0] - 2.0) > 1e-6 && std::abs(p[0] - 8.0) > 1e-6) continue;
    ++on_guides;
    EXPECT_NEAR(p[2], 1.0 - p[1] * p[1], 0.02) << p[0] << " " << p[1];
  }
  EXPECT_GT(on_guides, 0);
  EXPECT_EQ(kov::test::pool_blocks(1), tables);
}

TEST_F(GuideDriver, ThePatchTheBorderReworkLeavesIsStoredBack) {
  // The same request with both guides given the direction of the spine,
  // then tilted up to (1, 0, 1): the patches of the first and of the last
  // row, along the two guides, are reworked. The tilted surface keeps its
  // borders at guides 1 and 2 but leaves them along the tilted direction,
  // on the patches stored back in their own places; the rows between keep
  // the patches they had, and the surface's box has been settled to hold
  // the tilted surface.
  std::vector<V3> starts[2], ends[2];
  std::vector<std::vector<double>> patches[2];
  V3 inside[2];
  int rows = 0, columns = 0;
  for (int tilt = 0; tilt < 2; ++tilt) {
    SCOPED_TRACE(tilt);
    kov::geo::clear_border_rework_script();
    Request r = request({2.0, 8.0}, 1.0);
    r.flags[0] = -1;
    r.flags[2] = -1;
    r.codes = {1, 1};
    r.dirs = {1.0, 0.0, double(tilt), 1.0, 0.0, double(tilt)};
    ASSERT_EQ(r.run(), 0) << kov::test::trace_dump();
    const double* rec = reinterpret_cast<double*>(dynar) + (r.surface_index - 1);
    rows = cv::field(rec, 1, 1);
    columns = cv::field(rec, 1, 2);
    ASSERT_GE(rows, 3);
    EXPECT_EQ(static_cast<int>(kov::geo::border_rework_calls().size()), 2 * columns);
    const double h = 1e-6;
    for (int j = 1; j <= columns; ++j)
      for (double v : {0.0, 0.3, 0.7, 1.0}) {
        starts[tilt].push_back(patch_point(rec, 1, j, 0.0, v));
        ends[tilt].push_back(patch_point(rec, rows, j, 1.0, v));
        if (tilt == 0) continue;
        // The derivative across the borders: along (1, 0, 1).
        const V3 a = patch_point(rec, 1, j, h, v), b = patch_point(rec, rows, j, 1.0 - h, v);
        const V3 &s0 = starts[1].back(), &e0 = ends[1].back();
        for (const V3& d : {V3{a[0] - s0[0], a[1] - s0[1], a[2] - s0[2]}, V3{e0[0] - b[0], e0[1] - b[1], e0[2] - b[2]}}) {
          const double n = std::hypot(d[0], d[1], d[2]);
          ASSERT_GT(n, 0.0);
          EXPECT_NEAR(d[0] / n, std::sqrt(0.5), 1e-4) << v;
          EXPECT_NEAR(d[1] / n, 0.0, 1e-4) << v;
          EXPECT_NEAR(d[2] / n, std::sqrt(0.5), 1e-4) << v;
        }
      }
    inside[tilt] = patch_point(rec, 1, 1, 0.25, 0.5);
    for (int i = 1; i <= rows; ++i)
      for (int j = 1; j <= columns; ++j) patches[tilt].push_back(patch_coefficients(rec, i, j));
    const cv::BoxWord z = cv::box(rec, 4);
    const std::vector<V3> points = surface_points(r);
    double zlo = 1e9, zhi = -1e9;
    for (const V3& p : points) zlo = std::min(zlo, p[2]), zhi = std::max(zhi, p[2]);
    EXPECT_LE(z.min, zlo + 1e-6);
    EXPECT_GE(z.max, zhi - 1e-6);
  }
  for (std::size_t k = 0; k < starts[0].size(); ++k)
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(starts[1][k][c], starts[0][k][c], 1e-9) << k;
      EXPECT_NEAR(ends[1][k][c], ends[0][k][c], 1e-9) << k;
    }
  EXPECT_GT(inside[1][2] - inside[0][2], 1e-3);
  ASSERT_EQ(patches[0].size(), patches[1].size());
  for (int i = 1; i <= rows; ++i)
    for (int j = 1; j <= columns; ++j) {
      SCOPED_TRACE(i);
      const std::vector<double>&a = patches[0][(i - 1) * columns + (j - 1)], &b = patches[1][(i - 1) * columns + (j - 1)];
      ASSERT_EQ(a.size(), b.size());
      double moved = 0.0;
      for (std::size_t k = 0; k < a.size(); ++k) moved = std::max(moved, std::abs(b[k] - a[k]));
      if (i == 1 || i == rows)
        EXPECT_GT(moved, 1e-3) << "a patch along a guide is reworked";
      else
        EXPECT_EQ(moved, 0.0) << "a patch between the guides' rows is left as it was";
    }
}

TEST_F(GuideDriver, ABorderReworkThatFailsEndsTheTryWithItsStatus) {
  // A failure of the rework itself (made to fail by the test) or of the
  // box settling after it comes back from both tries, with every table
  // given back.
  struct Case {
    bool at_box;
    int32_t status;
  };
  for (const Case& t : {Case{false, 186}, Case{true, 61}}) {
    SCOPED_TRACE(t.status);
    kov::geo::clear_border_rework_script();
    Request r = request({2.0, 8.0});
    r.flags[2] = -1;
    r.codes = {1, 0};
    r.dirs = {1.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    for (int k = 0; k < 2; ++k) {
      if (t.at_box)
        kov::geo::script_garvol(t.status);
      else
        kov::geo::script_catin(t.status);
    }
    const int32_t tables = kov::test::pool_blocks(1);
    kov::test::traces().clear();
    EXPECT_EQ(r.run(), t.status);
    std::vector<int32_t> tries;
    for (const auto& [code, name] : kov::test::traces())
      if (name == "CRBCR0;") tries.push_back(code);
    EXPECT_EQ(tries, (std::vector<int32_t>{t.status, t.status})) << kov::test::trace_dump();
    // One patch a try, on border 1 only.
    ASSERT_EQ(kov::geo::border_rework_calls().size(), 2u);
    EXPECT_EQ(set_flags(kov::geo::border_rework_calls()[0]), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(kov::geo::garvol_call_count(), t.at_box ? 2 : 0);
    EXPECT_EQ(r.surface_handle, 0);
    EXPECT_EQ(kov::test::pool_blocks(1), tables);
    for (int w = 427; w <= 436; ++w) EXPECT_EQ(kov::word(utili5, w), 0) << w;
  }
}

}  // namespace
