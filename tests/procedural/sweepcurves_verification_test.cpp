// The verification of the section curves of a guide-curve sweep on fixture
// curves: a straight spine along x, two guides beside it, and sections
// drawn in the planes normal to the spine.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "kov/kovcurves.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovfixtures.h"
#include "kovgeometry.h"
#include "kovgeometry_pointdata.h"
#include "kovgeometry_sectioncurves.h"
#include "kovlxgutil_frames.h"
#include "kovlxsystem.h"
#include "kovsweepcurves.h"
#include "kovsweepsurfaces.h"

namespace {

using kov::fx::Arc;
using V3 = std::array<double, 3>;

// Everything crveri reads and writes for a run of sections.
struct Sweep {
  int32_t spine_rec = 0, spine_win = 0;
  int32_t guides[4] = {}, windows[4] = {}, laws[3] = {}, law_base = 0, strict = 0;
  int8_t flags[8] = {0, 0, -1, 0, 0, 0, 0, 0};
  double spos[8] = {}, frame[12] = {}, area = 0.0, meet[12] = {}, mt[4] = {}, ct = 0.0;
  int32_t sarc[8] = {}, marc[4] = {}, carc = 0, kinks = 0;
  int8_t direction = 0, closed[8] = {}, gdir[4] = {}, orient[2] = {}, reversed = 0, crossing = 0, spine_closed = 0,
         skip = 0;
  int16_t signs[2] = {};
};

class Verification : public ::testing::Test {
 protected:
  kov::fx::Model m;
  Sweep s;
  void SetUp() override {
    inikovlx();
    m.tolerance_set({1e-3, 1e-3, 1e4, 1e-6, 1e-4, 1e-9, 0.1, 0, 0, 1e-3, 0, 1e-9, 1e-2});
    const int32_t zero = 0, five = 5;
    const int8_t yes = -1;
    su2ier(&zero, &five, &yes);
    const auto spine = line({0, 0, 0}, {10, 0, 0});
    s.spine_rec = spine.first;
    s.spine_win = spine.second;
    const auto g1 = line({0, 1, 0}, {10, 1, 0}), g2 = line({0, -1, 0}, {10, -1, 0});
    s.guides[0] = g1.first, s.windows[0] = g1.second;
    s.guides[1] = g2.first, s.windows[1] = g2.second;
  }
  void TearDown() override { EXPECT_EQ(kov::fx::verify(), std::vector<std::string>{}); }

  std::pair<int32_t, int32_t> addresses(int32_t element) {
    int32_t length = 0, record = 0, range = 0, third = 0, fourth = 0;
    adrcrb(&element, &length, &record, &range, &third, &fourth);
    return {record, range};
  }
  std::pair<int32_t, int32_t> line(V3 a, V3 b) {
    return addresses(m.curve(kov::fx::curve_record({Arc{{a[0], b[0] - a[0]}, {a[1], b[1] - a[1]}, {a[2], b[2] - a[2]}}}),
                             kov::fx::range_record(1, 0.0, 1, 1.0)));
  }
  std::pair<int32_t, int32_t> curve(std::initializer_list<Arc> arcs) {
    const int n = static_cast<int>(arcs.size());
    return addresses(m.curve(kov::fx::curve_record(arcs), kov::fx::range_record(1, 0.0, n, 1.0)));
  }
  // The section from guide 1 to guide 2 at x = c, bulging up by h (a
  // quadratic in the plane x = c), optionally tilted out of that plane.
  std::pair<int32_t, int32_t> bow(double c, double h = 1.0, double tilt = 0.0, bool backwards = false) {
    const double y0 = backwards ? -1.0 : 1.0;
    return curve({Arc{{c, tilt * 4.0 * h, -tilt * 4.0 * h}, {y0, -2.0 * y0, 0.0}, {0.0, 4.0 * h, -4.0 * h}}});
  }
  int32_t check(int32_t k, std::pair<int32_t, int32_t> section) {
    int32_t status = -1;
    const double* rec = kov::shw::record(section.first);
    const double* win = kov::shw::record(section.second);
    crveri(data, kov::shw::record(s.spine_rec), kov::shw::record(s.spine_win), &k, rec, win, s.guides, s.windows,
           &s.law_base, s.laws, s.flags, s.spos, s.sarc, s.frame, &s.area, &s.direction, s.closed, s.meet, s.marc,
           s.mt, s.gdir, s.orient, &s.reversed, &s.crossing, &s.carc, &s.ct, &s.kinks, s.signs, &s.strict,
           &s.spine_closed, &s.skip, &status);
    return status;
  }
};

TEST_F(Verification, SectionsBetweenTwoGuidesGetFramePositionAndMeetings) {
  ASSERT_EQ(check(1, bow(2.0)), 0);
  EXPECT_EQ(s.sarc[0], 1);
  EXPECT_NEAR(s.spos[0], 0.2, 1e-9);
  EXPECT_EQ(s.direction & 1, 1);
  EXPECT_EQ(s.reversed, 0);
  // Origin at the first guide, first axis towards the second, spine
  // tangent last, second axis = tangent x first axis.
  const double expected[12] = {2, 1, 0, 0, -1, 0, 0, 0, -1, 1, 0, 0};
  // Under the two-guide flag the first axis keeps its length (2) and the
  // tangent is scaled by it; the second axis, the unit tangent across the
  // first, is as long as the first, so that the frame scaled down by that
  // length is orthonormal.
  const double scaled[12] = {2, 1, 0, 0, -2, 0, 0, 0, -2, 2, 0, 0};
  for (int q = 0; q < 12; ++q) EXPECT_NEAR(s.frame[q], scaled[q], 1e-9) << q;
  (void)expected;
  EXPECT_NEAR(s.meet[0], 2.0, 1e-6);
  EXPECT_NEAR(s.meet[1], 1.0, 1e-6);
  EXPECT_NEAR(s.meet[3], 2.0, 1e-6);
  EXPECT_NEAR(s.meet[4], -1.0, 1e-6);
  EXPECT_EQ(s.marc[0], 1);
  EXPECT_NEAR(s.mt[0], 0.2, 1e-6);
  EXPECT_EQ(s.gdir[0] & 1, 1);
  ASSERT_EQ(check(2, bow(5.0, 2.0)), 0);
  EXPECT_NEAR(s.spos[1], 0.5, 1e-9);
  ASSERT_EQ(check(3, bow(7.5)), 0);
  EXPECT_NEAR(s.spos[2], 0.75, 1e-9);
}

TEST_F(Verification, SectionsAfterTheFirstKeepOrderSenseAndSides) {
  struct Case {
    const char* what;
    double x, tilt;
    bool backwards;
    int32_t status;
  };
  // The first section at x = 5, the second at x = 7: a third one is
  // checked against them.
  const Case cases[] = {
      {"in order", 8.0, 0.0, false, 0},
      {"behind the second", 6.0, 0.0, false, 173},
      {"at the second's place", 7.0, 0.0, false, 23},
      {"beyond the spine", 12.0, 0.0, false, 181},
      {"in a plane leaning on the spine", 8.0, 0.5, false, 172},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(check(1, bow(5.0)), 0);
    ASSERT_EQ(check(2, bow(7.0)), 0);
    EXPECT_EQ(check(3, bow(c.x, 1.0, c.tilt, c.backwards)), c.status);
  }
  // A second section before the first makes the sweep run backwards.
  ASSERT_EQ(check(1, bow(5.0)), 0);
  ASSERT_EQ(check(2, bow(3.0)), 0);
  EXPECT_EQ(s.direction & 1, 0);
  EXPECT_EQ(check(3, bow(4.0)), 173);
  EXPECT_EQ(check(3, bow(1.0)), 0);
}

TEST_F(Verification, GuidesMustMeetOppositeEndsAndAReversedSectionStartsAtItsEnd) {
  ASSERT_EQ(check(1, bow(2.0, 1.0, 0.0, true)), 0);
  EXPECT_EQ(s.reversed & 1, 1);
  EXPECT_NEAR(s.frame[1], 1.0, 1e-9);  // the origin is the end on guide 1
  EXPECT_NEAR(s.frame[4], -2.0, 1e-9);
  // A section that reaches only one guide.
  const auto short_one = curve({Arc{{4.0, 0.0}, {1.0, -1.5}, {0.0, 0.0}}});
  EXPECT_EQ(check(2, short_one), 174);
  // Not planar: a twisted cubic across the guides.
  const auto twisted = curve({Arc{{4.0, 0.0, 1.0, -1.0}, {1.0, -2.0, 0.0, 0.0}, {0.0, 3.0, -3.0, 0.0}}});
  EXPECT_EQ(check(2, twisted), 171);
}

TEST_F(Verification, OpenAndClosedSectionsDoNotMix) {
  // A closed square in the plane x = 3 around the spine, with one guide
  // through its first corner.
  s.flags[2] = 0;
  s.flags[1] = -1;
  const auto g = line({0, 1, 1}, {10, 1, 1});
  s.guides[0] = g.first, s.windows[0] = g.second;
  auto square = [&](double x) {
    return curve({Arc{{x, 0}, {1, -2}, {1, 0}}, Arc{{x, 0}, {-1, 0}, {1, -2}}, Arc{{x, 0}, {-1, 2}, {-1, 0}},
                  Arc{{x, 0}, {1, 0}, {-1, 2}}});
  };
  ASSERT_EQ(check(1, square(3.0)), 180);  // four corners: a warning
  EXPECT_EQ(s.closed[0] & 1, 1);
  EXPECT_EQ(s.kinks, 4);
  EXPECT_NEAR(std::fabs(s.area), 4.0, 1e-6);
  EXPECT_EQ(check(2, bow(5.0)), 169);
  // A closed section after an open first one.
  s.flags[2] = -1;
  s.flags[1] = 0;
  const auto g1 = line({0, 1, 0}, {10, 1, 0});
  s.guides[0] = g1.first, s.windows[0] = g1.second;
  ASSERT_EQ(check(1, bow(2.0)), 0);
  EXPECT_EQ(check(2, square(4.0)), 170);
}

TEST_F(Verification, EverySectionHasTheKinksOfTheFirst) {
  // Open sections between the guides at x = c: a roof of two straight
  // arcs (one kink) and a trapezium of three (two kinks). A kinked section
  // is a warning (180); a later one with another count of kinks is refused
  // (179) unless the counts may differ, when the larger is kept.
  auto roof = [&](double c) {
    return curve({Arc{{c, 0}, {1, -1}, {0, 1}}, Arc{{c, 0}, {0, -1}, {1, -1}}});
  };
  auto trapezium = [&](double c) {
    return curve({Arc{{c, 0}, {1, -0.5}, {0, 1}}, Arc{{c, 0}, {0.5, -1}, {1, 0}}, Arc{{c, 0}, {-0.5, -0.5}, {1, -1}}});
  };
  struct Case {
    int32_t strict, second;
    int32_t kinks;
  };
  for (const Case& c : {Case{0, 179, 1}, Case{1, 180, 2}}) {
    SCOPED_TRACE(c.strict);
    s.strict = c.strict;
    ASSERT_EQ(check(1, roof(2.0)), 180);
    EXPECT_EQ(s.kinks, 1);
    EXPECT_EQ(check(2, roof(3.0)), 180);
    EXPECT_EQ(check(3, trapezium(4.0)), c.second);
    EXPECT_EQ(s.kinks, c.kinks);
  }
  // Skipping the first-section set-up and the warnings: no 180.
  s.strict = 0;
  ASSERT_EQ(check(1, roof(2.0)), 180);
  s.skip = -1;
  EXPECT_EQ(check(2, roof(3.0)), 0);
}

TEST_F(Verification, GuidesGivenAsPointsAreMetAtTheSectionEnds) {
  // Point guides are one-arc records of one coefficient: each is its own
  // foot, without a tangent.
  const auto p1 = curve({Arc{{2.0}, {1.0}, {0.0}}}), p2 = curve({Arc{{2.0}, {-1.0}, {0.0}}});
  s.guides[0] = p1.first, s.windows[0] = p1.second;
  s.guides[1] = p2.first, s.windows[1] = p2.second;
  ASSERT_EQ(check(1, bow(2.0)), 0);
  EXPECT_NEAR(s.meet[1], 1.0, 1e-12);
  EXPECT_NEAR(s.meet[4], -1.0, 1e-12);
  EXPECT_EQ(s.reversed, 0);
  EXPECT_EQ(check(2, bow(3.0)), 174);  // the points are not on a later section
}

TEST_F(Verification, TheNearPointOfASectionLiesInBothWindows) {
  // The centroid of the section's window, and the point of that window
  // nearest to the spine's window when the two come nearer to each other
  // than the centroid to the spine: a part of either record outside its
  // window is not looked at. The spine runs along x from 0 to 10. The
  // spine's nearest point to a line is taken within its window too.
  using Rec = std::vector<double>;
  const Rec spine = kov::fx::curve_record({Arc{{0, 10}, {0, 0}, {0, 0}}});
  const Rec across = kov::fx::curve_record({Arc{{5, 0}, {3, -2}, {0, 0}}, Arc{{5, 0}, {1, -2}, {0, 0}}});
  const Rec beside = kov::fx::curve_record({Arc{{6, 4}, {2, -1}, {0, 0}}});
  struct Case {
    const Rec *curve, *curve_window;
    Rec spine_window;
    V3 centre, near;
  };
  const Rec first_arc = kov::fx::range_record(1, 0.0, 1, 1.0);
  const Case cases[] = {
      // Only the first arc of the section, which stops 1 short of the spine;
      // its second arc would cross the spine at (5, 0, 0).
      {&across, &first_arc, kov::fx::range_record(1, 0.0, 1, 1.0), {5, 2, 0}, {5, 1, 0}},
      // The spine's window ends at x = 5: the section's start (6, 2, 0)
      // comes nearest to it, not its end (10, 1, 0), nearest to the whole
      // spine.
      {&beside, &first_arc, kov::fx::range_record(1, 0.0, 1, 0.5), {8, 1.5, 0}, {6, 2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    double centre[3] = {}, near[3] = {};
    int32_t st = -1;
    EXPECT_EQ(s2ddww(c.curve->data(), c.curve_window->data(), spine.data(), c.spine_window.data(), centre, near, &st),
              0);
    ASSERT_EQ(st, 0);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(centre[k], c.centre[k], 1e-6) << k;
      EXPECT_NEAR(near[k], c.near[k], 1e-5) << k;
    }
  }
  // The spine's point nearest to a line's start, and its tangent there,
  // within the spine's window: the first arc along x, not the second arc
  // along y that passes nearer.
  const Rec bent = kov::fx::curve_record({Arc{{0, 5}, {0, 0}, {0, 0}}, Arc{{5, 0}, {0, 5}, {0, 0}}});
  const Rec window = kov::fx::range_record(1, 0.0, 1, 1.0);
  const double start[3] = {6, 3, 0}, along_y[3] = {0, 1, 0}, limit = 0.5;
  double t = -1.0, work[3], point[3] = {}, tangent[3] = {};
  int32_t st = -1;
  EXPECT_EQ(s2spnln(start, along_y, bent.data(), window.data(), &limit, &t, work, point, tangent, &st), 0);
  EXPECT_EQ(st, 0);
  EXPECT_NEAR(t, 1.0, 1e-6);
  const double want_point[3] = {5, 0, 0}, want_tangent[3] = {1, 0, 0};
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(point[k], want_point[k], 1e-6) << k;
    EXPECT_NEAR(tangent[k], want_tangent[k], 1e-9) << k;
  }
}

TEST_F(Verification, CurveServicesOfTheStandIn) {
  // Two crossing segments and two that stay 1 apart.
  const auto a = line({0, 0, 0}, {2, 0, 0}), b = line({1, -1, 0}, {1, 1, 0}), c = line({0, 1, 1}, {2, 1, 1});
  const double* ra = kov::shw::record(a.first);
  const double* wa = kov::shw::record(a.second);
  int32_t arca[4], arcb[4], n = 0;
  double ta[4], tb[4];
  xcrcrs(ra, kov::shw::record(b.first), wa, kov::shw::record(b.second), arca, arcb, ta, tb, &n);
  ASSERT_EQ(n, 1);
  EXPECT_NEAR(ta[0], 0.5, 1e-9);
  EXPECT_NEAR(tb[0], 0.5, 1e-9);
  xcrcrs(ra, kov::shw::record(c.first), wa, kov::shw::record(c.second), arca, arcb, ta, tb, &n);
  EXPECT_EQ(n, 0);
  // The junction analysis of a square: four gaps of 0 and four right angles.
  const auto sq = curve({Arc{{0, 1}, {0, 0}, {0, 0}}, Arc{{1, 0}, {0, 1}, {0, 0}}, Arc{{1, -1}, {1, 0}, {0, 0}},
                         Arc{{0, 0}, {1, -1}, {0, 0}}});
  double table[7];
  int32_t cap = 7, st = 0;
  ASSERT_EQ(crvana(kov::shw::record(sq.first), kov::shw::record(sq.second), table, &cap, &st), 0);
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(kov::load<float>(table, 24u + 8u * k), 0.0f, 1e-6f);
    EXPECT_NEAR(kov::load<float>(table, 28u + 8u * k), 1.5707963f, 1e-5f);
  }
  cap = 6;
  EXPECT_EQ(crvana(kov::shw::record(sq.first), kov::shw::record(sq.second), table, &cap, &st), 1);
  EXPECT_EQ(st, 186);
}

}  // namespace

namespace {

// The guides' meetings with a section and their order along it.
struct Meetings {
  static constexpr int N = 3, NS = 2;
  int32_t curves[N] = {}, windows[N] = {}, marc[N * NS] = {}, order[N] = {}, spare = 0, status = -1;
  int8_t kinds[N] = {-1, -1, -1}, closed[N + 2] = {}, dirs[N] = {}, section_closed = 0;
  double mt[N * NS] = {}, points[3 * N * NS] = {}, keys[N] = {}, starts[NS] = {}, ends[NS] = {};
  float ms[N * NS] = {};
};

class GuideMeetings : public Verification {
 protected:
  int32_t meet(Meetings& g, int32_t k, std::pair<int32_t, int32_t> section, const double* spine_keys) {
    const int32_t ng = Meetings::N, ns = Meetings::NS;
    crver2(data, kov::shw::record(s.spine_rec), &k, kov::shw::record(section.first),
           kov::shw::record(section.second), spine_keys, g.curves, g.windows, g.kinds, &ng, g.marc, g.mt, g.ms, &ns,
           g.points, g.keys, g.closed, g.dirs, g.starts, g.ends, &g.section_closed, &g.spare, g.order, &g.spare,
           &g.status);
    return g.status;
  }
};

TEST_F(GuideMeetings, GuidesAreOrderedAlongTheSectionInEveryArray) {
  // Three guides given out of order: y = 0, y = 1, y = -1, met by a
  // straight section from y = 1 to y = -1 at x = 4.
  Meetings g;
  const std::pair<int32_t, int32_t> gs[3] = {line({0, 0, 0.5}, {10, 0, 0.5}), line({0, 1, 0}, {10, 1, 0}),
                                             line({10, -1, 0}, {0, -1, 0})};
  for (int j = 0; j < 3; ++j) g.curves[j] = gs[j].first, g.windows[j] = gs[j].second;
  const auto section = curve({Arc{{4.0, 0.0, 0.0}, {1.0, -2.0, 0.0}, {0.0, 2.0, -2.0}}});
  const double spine_keys[2] = {1.4, 1.6};
  ASSERT_EQ(meet(g, 1, section, spine_keys), 0);
  EXPECT_EQ(g.curves[0], gs[1].first);
  EXPECT_EQ(g.curves[1], gs[0].first);
  EXPECT_EQ(g.curves[2], gs[2].first);
  EXPECT_EQ(g.windows[1], gs[0].second);
  EXPECT_NEAR(g.keys[0], 1.0, 1e-6);
  EXPECT_NEAR(g.keys[1], 1.5, 1e-6);
  EXPECT_NEAR(g.keys[2], 2.0, 1e-6);
  EXPECT_NEAR(g.points[1], 1.0, 1e-6);
  EXPECT_NEAR(g.points[3 * 2 + 1], -1.0, 1e-6);
  EXPECT_NEAR(g.mt[2], 0.6, 1e-6);  // the reversed guide meets at 1 - 0.4
  // The guide against the spine's direction.
  EXPECT_EQ(g.dirs[0] & 1, 1);
  EXPECT_EQ(g.dirs[2] & 1, 0);
  // A guide that misses the section.
  Meetings h = g;
  const auto far = line({0, 5, 5}, {10, 5, 5});
  h.curves[1] = far.first, h.windows[1] = far.second;
  EXPECT_EQ(meet(h, 2, section, spine_keys), 248);
}

TEST_F(GuideMeetings, OnAClosedSectionAGuideBetweenTheOthersIsOrderedNotPlacedAtTheSeam) {
  // A closed square section in the plane x = 4, run from (y, z) = (-1, -1)
  // through (1, -1), (1, 1) and (-1, 1); guides along x meet its sides at
  // keys 1.5, 3.5 and 2.5. The third lies between the first two: it is put
  // in order between them, with no seam to cross.
  const auto side = [](V3 a, V3 b) { return Arc{{a[0], b[0] - a[0]}, {a[1], b[1] - a[1]}, {a[2], b[2] - a[2]}}; };
  const auto section = curve({side({4, -1, -1}, {4, 1, -1}), side({4, 1, -1}, {4, 1, 1}), side({4, 1, 1}, {4, -1, 1}),
                              side({4, -1, 1}, {4, -1, -1})});
  const double spine_keys[2] = {1.4, 1.6};
  const std::pair<int32_t, int32_t> gs[3] = {line({0, 0, -1}, {10, 0, -1}), line({0, 0, 1}, {10, 0, 1}),
                                             line({0, 1, 0}, {10, 1, 0})};
  Meetings g;
  for (int j = 0; j < 3; ++j) g.curves[j] = gs[j].first, g.windows[j] = gs[j].second;
  ASSERT_EQ(meet(g, 1, section, spine_keys), 0);
  EXPECT_EQ(g.section_closed & 1, 1);
  EXPECT_EQ(g.curves[0], gs[0].first);
  EXPECT_EQ(g.curves[1], gs[2].first);
  EXPECT_EQ(g.curves[2], gs[1].first);
  EXPECT_NEAR(g.keys[0], 1.5, 1e-6);
  EXPECT_NEAR(g.keys[1], 2.5, 1e-6);
  EXPECT_NEAR(g.keys[2], 3.5, 1e-6);
}

TEST_F(GuideMeetings, AGuideGivenAsAPointElementIsMetWhereItLiesOnTheSection) {
  // Guides y = 1 and y = -1 with a point element between them, against a
  // section from y = 1 to y = -1 at x = 4 that bows up to z = 0.5.
  const auto section = curve({Arc{{4.0, 0.0, 0.0}, {1.0, -2.0, 0.0}, {0.0, 2.0, -2.0}}});
  const double spine_keys[2] = {1.4, 1.6};
  const auto a = line({0, 1, 0}, {10, 1, 0}), b = line({0, -1, 0}, {10, -1, 0});
  struct Case {
    int32_t point;
    int32_t status;
  };
  const Case cases[] = {
      {m.point({4, 0, 0.5}), 0},
      {m.point({4, 0, 3}), 249},                          // off the section
      {m.element(1, 0, {{2, {4, 0, 0.5, 0}}}), 249},      // no readable point
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    Meetings g;
    g.curves[0] = a.first, g.windows[0] = a.second;
    g.curves[1] = c.point, g.kinds[1] = 0;
    g.curves[2] = b.first, g.windows[2] = b.second;
    ASSERT_EQ(meet(g, 1, section, spine_keys), c.status);
    if (c.status != 0) continue;
    EXPECT_EQ(g.curves[1], c.point);
    EXPECT_NEAR(g.keys[1], 1.5, 1e-6);
    EXPECT_NEAR(g.points[3], 4.0, 1e-6);
    EXPECT_NEAR(g.points[4], 0.0, 1e-6);
    EXPECT_NEAR(g.points[5], 0.5, 1e-6);
  }
}

TEST_F(GuideMeetings, TangentPrescriptionAtTheMeetings) {
  // Guides 1 and 2 along x; a meeting at parameter 0.3 of each.
  int32_t arcs[2] = {1, 1}, spare = 0, nf = 0, status = -1;
  double params[2] = {0.3, 0.3}, d[6] = {};
  const int8_t none = 0;
  struct Case {
    int32_t mode;
    std::array<double, 3> direction;
    int32_t status;
  };
  const Case cases[] = {{2, {1, 0, 0}, 0}, {2, {0, 1, 0}, 183}, {3, {0, 0, 1}, 0}, {3, {-1, 0, 0}, 183},
                        {0, {0, 0, 1}, 0}};
  const double t2 = kov::shw::tolerance(2), t4 = kov::shw::tolerance(4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    crver1(data, kov::shw::record(s.spine_rec), kov::shw::record(s.spine_win), s.guides, &spare, c.direction.data(),
           s.flags, &nf, &none, &c.mode, arcs, params, d, &status);
    EXPECT_EQ(status, c.status);
    // The tolerances come back as they were.
    EXPECT_EQ(kov::shw::tolerance(2), t2);
    EXPECT_EQ(kov::shw::tolerance(4), t4);
  }
  EXPECT_NEAR(d[0], 10.0, 1e-9);
  EXPECT_NEAR(d[3], 10.0, 1e-9);
  // No guide and no flagged entry: the direction is handed back.
  const int8_t one_guide_none[8] = {-1, 0, 0, 0, 0, 0, 0, 0};
  const int32_t mode = 2;
  const double up[3] = {0, 0, 1};
  crver1(data, kov::shw::record(s.spine_rec), kov::shw::record(s.spine_win), s.guides, &spare, up, one_guide_none,
         &nf, &none, &mode, arcs, params, d, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(d[2], 1.0);
}

}  // namespace

namespace {

TEST(WorkingFrame, TheViewPicksTheRowsAndTheOffsetAxis) {
  inikovlx();
  kov::fx::Model m;
  const double offset = 5.0;
  kov::store<double>(kov::shw::model_bytes(), kov::shw::kModelViewOffsetByte, offset);
  struct Case {
    int32_t view;
    std::array<double, 12> frame;
  };
  // The stand-in's working transformation is the identity.
  const Case cases[] = {
      {1, {0, 0, 1, 1, 0, 0, 0, 1, 0, 5, 0, 0}},
      {2, {1, 0, 0, 0, 0, -1, 0, 1, 0, 0, 5, 0}},
      {3, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view);
    kov::store<int32_t>(kov::shw::model_bytes(), kov::shw::kModelViewCodeByte, c.view);
    double f[12];
    ASSERT_EQ(tripas(f), 0);
    for (int k = 0; k < 12; ++k) EXPECT_EQ(f[k], c.frame[static_cast<size_t>(k)]) << k;
  }
  EXPECT_EQ(kov::fx::verify(), std::vector<std::string>{});
}

}  // namespace

namespace {

constexpr double kDeg = 57.295779513082316;

// A point guide's data read through entliz/antliz. The working
// transformation turns a quarter about z and moves by (10, 0, 0); the
// drafting scale is 5 and the working frame's 2, so each road shows which
// it took.
class PointGuides : public ::testing::Test {
 protected:
  void SetUp() override {
    inikovlx();
    kov::lxg::WorkingFrameSettings& s = kov::lxg::working_frame_settings();
    const double t[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 10, 0, 0};
    std::copy(t, t + 12, s.transformation);
    s.scale = 5.0;
    s.working_scale = 2.0;
    kov::store<int32_t>(kov::shw::model_bytes(), kov::shw::kModelViewCodeByte, 3);
    kov::store<double>(kov::shw::model_bytes(), kov::shw::kModelViewOffsetByte, 0.0);
  }
  void TearDown() override {
    kov::geo::reset_attributes();
    kov::lxg::reset_working_frame_settings();
    kov::shw::model_bytes()[kov::shw::kModelFlagByte] = 0;
    EXPECT_EQ(kov::fx::verify(), std::vector<std::string>{});
  }
  static void working_frame(bool on) { kov::shw::model_bytes()[kov::shw::kModelFlagByte] = on ? 1 : 0; }

  struct Read {
    double p[3] = {9, 9, 9}, d1[3] = {9, 9, 9}, d2[3] = {9, 9, 9}, value = 9;
    int32_t n = -1, f1 = -1, f2 = -1, fv = -1, status = -1;
  };
  static Read read(bool convert, int32_t element) {
    Read r;
    (convert ? entliz : antliz)(data, &element, r.p, &r.n, r.d1, &r.f1, r.d2, &r.f2, &r.value,
                                &r.fv, &r.status);
    return r;
  }

  kov::fx::Model m;
};

TEST_F(PointGuides, AntlizAnswersThePointDirectionsAndValueAsStored) {
  working_frame(true);  // not read by antliz
  const int32_t e = m.point({11, 3, 4});
  kov::geo::set_attribute(e, 1, {0, 1, 0});
  kov::geo::set_attribute(e, 3, {-2, 1, 1});
  kov::geo::set_attribute(e, 5, {1.5});
  const Read r = read(false, e);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.n, 3);
  EXPECT_EQ((V3{r.p[0], r.p[1], r.p[2]}), (V3{11, 3, 4}));
  ASSERT_EQ(r.f1, 1);
  EXPECT_EQ((V3{r.d1[0], r.d1[1], r.d1[2]}), (V3{0, 1, 0}));
  ASSERT_EQ(r.f2, 1);
  EXPECT_EQ((V3{r.d2[0], r.d2[1], r.d2[2]}), (V3{-2, 1, 1}));
  ASSERT_EQ(r.fv, 1);
  EXPECT_EQ(r.value, 1.5);

  // Nothing set: no direction, no value. A point of 2 coordinates does not
  // read its second direction.
  const int32_t bare = m.point({1, 2, 3});
  const Read b = read(false, bare);
  EXPECT_EQ(b.status, 0);
  EXPECT_EQ(b.f1 + b.f2 + b.fv, 0);
  const int32_t flat = m.element(1, 0, {{2, {7, 8}}});
  kov::geo::set_attribute(flat, 3, {1, 0});
  const Read f = read(false, flat);
  EXPECT_EQ(f.n, 2);
  EXPECT_EQ(f.p[0], 7);
  EXPECT_EQ(f.p[1], 8);
  EXPECT_EQ(f.f2, 0);
}

TEST_F(PointGuides, EntlizMapsAndScalesThePointAndTurnsDirectionsIntoAngles) {
  working_frame(true);
  const int32_t e = m.point({11, 3, 4});
  // (0, 1, 1e-9) maps to (1, 0, 1e-9): the (second, third) pair is within
  // 1e-8 of zero and gives 0, not a quarter turn.
  kov::geo::set_attribute(e, 1, {0, 1, 1e-9});
  kov::geo::set_attribute(e, 3, {-2, 1, 1});  // maps to (1, 2, 1)
  kov::geo::set_attribute(e, 5, {1.5});
  const Read r = read(true, e);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.n, 3);
  // Aᵀ((11, 3, 4) - (10, 0, 0)) = (3, -1, 4), times the working scale 2.
  const V3 p{6, -2, 8};
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(r.p[i], p[static_cast<size_t>(i)], 1e-12) << i;
  ASSERT_EQ(r.f1, 1);
  EXPECT_NEAR(r.d1[0], 0.0, 1e-9);
  EXPECT_EQ(r.d1[1], 0.0);
  EXPECT_NEAR(r.d1[2], 90.0, 1e-6);
  ASSERT_EQ(r.f2, 1);
  EXPECT_NEAR(r.d2[0], std::atan2(2.0, 1.0) * kDeg, 1e-9);
  EXPECT_NEAR(r.d2[1], std::atan2(1.0, 2.0) * kDeg, 1e-9);
  EXPECT_NEAR(r.d2[2], 45.0, 1e-9);
  ASSERT_EQ(r.fv, 1);
  EXPECT_NEAR(r.value, 3.0, 1e-12);

  // Without the model's working frame: the drafting transformation and
  // its scale 5.
  working_frame(false);
  const Read d = read(true, e);
  EXPECT_EQ(d.status, 0);
  const V3 q{15, -5, 20};
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(d.p[i], q[static_cast<size_t>(i)], 1e-12) << i;
  EXPECT_NEAR(d.value, 7.5, 1e-12);
}

TEST_F(PointGuides, EntlizOnTwoCoordinatesGivesOneAngle) {
  working_frame(true);
  struct Case {
    std::vector<double> direction;
    double angle;
  };
  const Case cases[] = {
      {{1, 1}, -45.0},        // maps to (1, -1)
      {{-1, 0}, 90.0},        // maps to (0, 1)
      {{1e-9, -1e-9}, 0.0},   // both within 1e-8 of zero
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    const int32_t e = m.element(1, 0, {{2, {11, 3}}});
    kov::geo::set_attribute(e, 1, c.direction);
    kov::geo::set_attribute(e, 3, {1, 0});
    const Read r = read(true, e);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.n, 2);
    EXPECT_NEAR(r.p[0], 6.0, 1e-12);
    EXPECT_NEAR(r.p[1], -2.0, 1e-12);
    ASSERT_EQ(r.f1, 1);
    EXPECT_NEAR(r.d1[0], c.angle, 1e-6);
    EXPECT_EQ(r.f2, 0);
  }
}

TEST_F(PointGuides, AValueOfMagnitudeExactlyAMillionReadsAsTheUnboundedValue) {
  working_frame(true);
  struct Case {
    double stored, entliz, antliz;
  };
  const Case cases[] = {
      {1e6, 1e20, 1e20},
      {-1e6, 1e20, 1e20},
      {1e6 + 1, 2e6 + 2, 1e6 + 1},
      {-4.0, -8.0, -4.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    const int32_t e = m.point({0, 0, 0});
    kov::geo::set_attribute(e, 5, {c.stored});
    const Read w = read(true, e), a = read(false, e);
    ASSERT_EQ(w.fv, 1);
    ASSERT_EQ(a.fv, 1);
    EXPECT_EQ(w.value, c.entliz);
    EXPECT_EQ(a.value, c.antliz);
  }
}

TEST_F(PointGuides, APointThatCannotBeReadIsReported) {
  const int32_t wide = m.element(1, 0, {{2, {1, 2, 3, 4}}});
  const int32_t none = m.element(1, 0);
  kov::geo::set_attribute(none, 5, {2.0});
  struct Case {
    int32_t element, status;
  };
  for (const Case& c : {Case{wide, 186}, Case{none, 27}}) {
    for (const bool convert : {false, true}) {
      SCOPED_TRACE(c.status);
      const Read r = read(convert, c.element);
      EXPECT_EQ(r.status, c.status);
      EXPECT_EQ(r.n, 0);
      EXPECT_EQ(r.f1 + r.f2 + r.fv, 0);
    }
  }
}

}  // namespace
