// Laws across the guides of a guide-curve sweep: straight laws between two
// guides, interpolated laws through three, the size law's radii and the
// twist laws about the direction across a straight spine.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "kov/kovcurves.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kovfixtures.h"
#include "kovlxsystem.h"
#include "kovsweepcurves.h"
#define KOV_TRACEHOOK_READER
#include "tracehook.h"

namespace {

namespace cv = kov::curves;
using Point = std::array<double, 3>;
constexpr double kPi = 3.14159265358979323846;

// Per-guide data of a request: origins R1 (the other reference vectors
// along z), ends, abscissae and areas.
struct Guides {
  int32_t ng;
  std::vector<double> ends, refs, tangents, abscissa, area, stations;
  std::vector<int8_t> given;
  int8_t build[3] = {0, 0, 0}, options[3] = {0, 0, 0}, request[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  int32_t pieces1 = 0, ns = 1;
  // A straight spine along z (the direction across it is then x).
  std::vector<double> spine = kov::fx::curve_record({kov::fx::Arc{{0, 0}, {0, 0}, {0, 4}}});
  double dir[3] = {0, 0, 0};
  int32_t pos = 0, tw1 = 0, tw2 = 0, size = 0, handle = 0, status = -5;

  Guides(std::vector<Point> origins, std::vector<double> s, std::vector<double> a)
      : ng(static_cast<int32_t>(origins.size())), abscissa(std::move(s)), area(std::move(a)) {
    ends.assign(9 * ng, 0.0);
    refs.assign(12 * ng, 0.0);
    tangents.assign(3 * ng, 0.0);
    stations.assign(3 * ng, 0.0);
    given.assign(ng, 0);
    for (int32_t g = 0; g < ng; ++g) {
      for (int c = 0; c < 3; ++c) refs[12 * g + c] = origins[g][c];
      refs[12 * g + 3] = 1.0;   // R2 along x
      refs[12 * g + 11] = 1.0;  // R4 along z
    }
  }
  void run() {
    status = -5;
    crbc01(ends.data(), refs.data(), &ng, given.data(), tangents.data(), build, options, request, &pieces1, &ns,
           stations.data(), spine.data(), abscissa.data(), area.data(), dir, &pos, &tw1, &tw2, &size, &handle, &status);
  }
  const double* law(int32_t index) const { return reinterpret_cast<const double*>(dynar) + (index - 1); }
  // Coordinate c of arc a of the law at u.
  static double eval(const double* rec, int a, int c, double u) {
    double v = 0.0;
    for (int k = 5; k >= 0; --k) v = v * u + rec[1 + 22 * (a - 1) + 1 + 6 * c + k];
    return v;
  }
  ~Guides() {
    if (handle != 0) detes(&handle);
  }
};

struct GuideLaws : ::testing::Test {
  kov::fx::Model m;
  void SetUp() override { m.tolerance_set({1e-6, 1e-6, 1e-6, 1e-10}); }
  void TearDown() override { EXPECT_TRUE(kov::fx::verify().empty()); }
};

TEST_F(GuideLaws, TwoGuidesGiveStraightPositionAndSizeLaws) {
  Guides g({Point{0, 0, 0}, Point{4, 1, 0}}, {0.0, 4.0}, {kPi, -4.0 * kPi});
  g.build[0] = g.build[2] = -1;
  g.run();
  ASSERT_EQ(g.status, 0);
  ASSERT_NE(g.handle, 0);
  const int32_t rl = 22 * 2 - 21;
  EXPECT_EQ(g.tw1, g.pos + rl);  // no twist law: the twist and size indexes meet
  EXPECT_EQ(g.tw2, g.tw1);
  EXPECT_EQ(g.size, g.tw1);
  const double* p = g.law(g.pos);
  EXPECT_EQ(cv::field(p, 1, 1), 1);
  EXPECT_EQ(cv::field(p, 1, 2), 111);
  EXPECT_EQ(cv::field(p, 2, 1), 22);
  EXPECT_EQ(cv::field(p, 2, 2), 6);
  EXPECT_EQ(cv::field(p, 2, 3), 6);
  const Point far = {4, 1, 0};
  for (int c = 0; c < 3; ++c) {
    EXPECT_DOUBLE_EQ(Guides::eval(p, 1, c, 0.0), 0.0);
    EXPECT_DOUBLE_EQ(Guides::eval(p, 1, c, 1.0), far[c]);
    EXPECT_DOUBLE_EQ(Guides::eval(p, 1, c, 0.5), far[c] / 2);
  }
  // Radius of the disc of each guide's area, the sign of the area dropped.
  const double* s = g.law(g.size);
  EXPECT_DOUBLE_EQ(Guides::eval(s, 1, 0, 0.0), 0.0);
  EXPECT_DOUBLE_EQ(Guides::eval(s, 1, 0, 1.0), 4.0);
  EXPECT_NEAR(Guides::eval(s, 1, 1, 0.0), 1.0, 1e-12);
  EXPECT_NEAR(Guides::eval(s, 1, 1, 1.0), 2.0, 1e-12);
}

TEST_F(GuideLaws, ThreeGuidesAreInterpolatedThroughEveryGuide) {
  Guides g({Point{0, 0, 0}, Point{1, 1, 0}, Point{3, 0, 1}}, {0.0, 1.5, 3.5}, {kPi, 9.0 * kPi, 4.0 * kPi});
  g.build[0] = g.build[2] = -1;
  g.run();
  ASSERT_EQ(g.status, 0);
  const double* p = g.law(g.pos);
  ASSERT_EQ(cv::field(p, 1, 1), 2);
  EXPECT_EQ(cv::field(p, 2, 3), 18);
  EXPECT_EQ(cv::field(p, 2 + 22, 3), 18);
  for (int gi = 0; gi < 3; ++gi) {
    const int a = gi == 2 ? 2 : gi + 1;
    const double u = gi == 2 ? 1.0 : 0.0;
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(Guides::eval(p, a, c, u), g.refs[12 * gi + c], 1e-9) << gi << c;
  }
  const double* s = g.law(g.size);
  const double radius[3] = {1.0, 3.0, 2.0};
  for (int gi = 0; gi < 3; ++gi) {
    const int a = gi == 2 ? 2 : gi + 1;
    const double u = gi == 2 ? 1.0 : 0.0;
    EXPECT_NEAR(Guides::eval(s, a, 0, u), g.abscissa[gi], 1e-9);
    EXPECT_NEAR(Guides::eval(s, a, 1, u), radius[gi], 1e-9);
  }
}

TEST_F(GuideLaws, AGivenStartTangentMakesTwoGuidesInterpolated) {
  Guides g({Point{0, 0, 0}, Point{2, 0, 0}}, {0.0, 2.0}, {1.0, 1.0});
  g.build[0] = -1;
  g.given[0] = -1;
  g.tangents = {0, 1, 0, 0, 0, 0};
  g.run();
  ASSERT_EQ(g.status, 0);
  const double* p = g.law(g.pos);
  ASSERT_EQ(cv::field(p, 1, 1), 1);
  EXPECT_EQ(cv::field(p, 2, 3), 18);
  // The curve leaves guide 1 along y, and still ends on guide 2.
  EXPECT_NEAR(p[2 + 6 * 0 + 1], 0.0, 1e-9);
  EXPECT_GT(p[2 + 6 * 1 + 1], 0.0);
  EXPECT_NEAR(Guides::eval(p, 1, 0, 1.0), 2.0, 1e-9);
  EXPECT_NEAR(Guides::eval(p, 1, 1, 1.0), 0.0, 1e-9);
}

TEST_F(GuideLaws, NothingAskedBuildsNoTable) {
  Guides g({Point{0, 0, 0}, Point{2, 0, 0}}, {0.0, 2.0}, {1.0, 1.0});
  g.run();
  EXPECT_EQ(g.status, 0);
  EXPECT_EQ(g.handle, 0);
}

// The angle of a direction D about the guide's reference direction R4
// (z here), measured from unit(U x R4) towards R4 x that, U = x: the
// direction the sweep rebuilds from a twist angle a is cos a W + sin a T x W
// with W = unit(U x T), T the spine tangent (z).
void expect_rebuilt(double a, const Point& d, const char* what) {
  const double w[3] = {0, -1, 0}, w2[3] = {1, 0, 0};
  const double l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(std::cos(a) * w[c] + std::sin(a) * w2[c], d[c] / l, 1e-12) << what << c;
}

TEST_F(GuideLaws, TwistLawGivesEachGuideItsAngleAboutTheSpine) {
  struct Case {
    const char* name;
    std::vector<Point> r2;
    std::vector<double> theta;  // expected angle at each guide
  };
  const Case cases[] = {
      // Turning on past the half turn: -pi/2 at the last guide is taken as
      // 3 pi/2, within pi of the guide before; a null direction (guide 3)
      // keeps its neighbour's angle; lengths do not count.
      {"five guides", {{0, -1, 0}, {1, -1, 0}, {0, 0, 0}, {0, 3, 0}, {-1, 0, 0}},
       {0.0, kPi / 4, kPi / 4, kPi, 1.5 * kPi}},
      // The first guide without direction takes the second one's angle;
      // two guides give one straight arc.
      {"two guides", {{0, 0, 0}, {-2, -2, 0}}, {-kPi / 4, -kPi / 4}},
  };
  for (const Case& k : cases) {
    const int32_t ng = static_cast<int32_t>(k.r2.size());
    std::vector<Point> origins;
    std::vector<double> s, area(ng, 1.0);
    for (int32_t gi = 0; gi < ng; ++gi) {
      origins.push_back({0, 0, 1.0 * gi});
      s.push_back(1.0 * gi);
    }
    Guides g(origins, s, area);
    for (int32_t gi = 0; gi < ng; ++gi)
      for (int c = 0; c < 3; ++c) g.refs[12 * gi + 3 + c] = k.r2[gi][c];
    g.build[1] = -1;
    g.run();
    ASSERT_EQ(g.status, 0) << k.name;
    ASSERT_NE(g.handle, 0);
    EXPECT_EQ(g.dir[0], 1.0);  // the unit direction across the spine, handed out
    EXPECT_EQ(g.dir[1], 0.0);
    EXPECT_EQ(g.dir[2], 0.0);
    EXPECT_EQ(g.tw1, g.pos);  // no position law: the twist law comes first
    EXPECT_EQ(g.size, g.tw1 + 22 * ng - 21);
    const double* t = g.law(g.tw1);
    ASSERT_EQ(cv::field(t, 1, 1), ng - 1) << k.name;
    for (int32_t gi = 0; gi < ng; ++gi) {
      const int a = gi == ng - 1 ? ng - 1 : gi + 1;
      const double u = gi == ng - 1 ? 1.0 : 0.0;
      EXPECT_NEAR(Guides::eval(t, a, 0, u), s[gi], 1e-9) << k.name << gi;
      EXPECT_NEAR(Guides::eval(t, a, 1, u), k.theta[gi], 1e-9) << k.name << gi;
      const Point& d = k.r2[gi];
      if (d[0] != 0.0 || d[1] != 0.0) expect_rebuilt(k.theta[gi], d, k.name);
    }
    if (ng == 2) {
      EXPECT_EQ(cv::field(t, 1, 2), 111);
      EXPECT_NEAR(t[2 + 6 + 1], 0.0, 1e-12);  // a constant angle
      EXPECT_NEAR(t[2 + 1], 1.0, 1e-12);      // the abscissa's slope
    }
  }
}

TEST_F(GuideLaws, SeveralPiecesGiveAStartAndAnEndTwistLaw) {
  // Each guide's station at its centre; its start point and end point
  // give the directions of the two laws.
  Guides g({Point{0, 0, 0}, Point{0, 0, 2}}, {0.0, 2.0}, {1.0, 1.0});
  g.pieces1 = 1;
  g.stations = {0, 0, 0, 0, 0, 2};
  g.ends = {0, -1, 0, 1, 0, 0,   // guide 1: start along -y (0), end along x (pi/2)
            1, -1, 2, 0, 3, 2};  // guide 2: start pi/4, end along y (pi)
  g.build[1] = -1;
  g.run();
  ASSERT_EQ(g.status, 0);
  EXPECT_EQ(g.tw2, g.tw1 + 23);
  EXPECT_EQ(g.size, g.tw2 + 23);
  const double* first = g.law(g.tw1);
  const double* second = g.law(g.tw2);
  EXPECT_NEAR(Guides::eval(first, 1, 1, 0.0), 0.0, 1e-12);
  EXPECT_NEAR(Guides::eval(first, 1, 1, 1.0), kPi / 4, 1e-12);
  EXPECT_NEAR(Guides::eval(second, 1, 1, 0.0), kPi / 2, 1e-12);
  EXPECT_NEAR(Guides::eval(second, 1, 1, 1.0), kPi, 1e-12);
  EXPECT_NEAR(Guides::eval(second, 1, 0, 1.0), 2.0, 1e-12);

  // The request's own twist flag leaves one law, from the end points; with
  // the first option byte as well, none is built.
  Guides one({Point{0, 0, 0}, Point{0, 0, 2}}, {0.0, 2.0}, {1.0, 1.0});
  one.pieces1 = 1;
  one.stations = g.stations;
  one.ends = g.ends;
  one.build[1] = -1;
  one.request[1] = -1;
  one.run();
  ASSERT_EQ(one.status, 0);
  EXPECT_EQ(one.tw2, one.tw1 + 23);
  EXPECT_EQ(one.size, one.tw2);
  EXPECT_NEAR(Guides::eval(one.law(one.tw1), 1, 1, 0.0), kPi / 2, 1e-12);
  EXPECT_NEAR(Guides::eval(one.law(one.tw1), 1, 1, 1.0), kPi, 1e-12);
  one.options[0] = -1;
  detes(&one.handle);
  one.run();
  ASSERT_EQ(one.status, 0);
  EXPECT_EQ(one.tw1, one.size);
  EXPECT_EQ(one.tw2, one.size);
}

TEST_F(GuideLaws, ASpineWithoutDirectionFailsTheTwistLaw) {
  Guides g({Point{0, 0, 0}, Point{2, 0, 0}}, {0.0, 2.0}, {1.0, 1.0});
  g.spine = kov::fx::curve_record({kov::fx::Arc{{1, 0}, {1, 0}, {1, 0}}});  // a point
  g.build[0] = g.build[1] = -1;
  g.run();
  EXPECT_EQ(g.status, 186);
  EXPECT_EQ(g.handle, 0);  // the law table is given back
}

TEST_F(GuideLaws, CoincidentGuideOriginsAreRefused) {
  Guides g({Point{0, 0, 0}, Point{0, 0, 0}, Point{1, 0, 0}}, {0.0, 0.0, 1.0}, {1.0, 1.0, 1.0});
  g.build[0] = -1;
  g.run();
  EXPECT_EQ(g.status, 4812);
  EXPECT_EQ(g.handle, 0);
}

}  // namespace
