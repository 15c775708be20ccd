// Laws across the guides of a guide-curve sweep: straight laws between two
// guides, interpolated laws through three, the size law's radii and the
// twist law's need of the spine direction.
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
  double spine[32] = {0}, dir[3] = {0, 0, 0};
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
           stations.data(), spine, abscissa.data(), area.data(), dir, &pos, &tw1, &tw2, &size, &handle, &status);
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

TEST_F(GuideLaws, TwistLawNeedsTheSpineDirectionFromTheHost) {
  Guides g({Point{0, 0, 0}, Point{2, 0, 0}}, {0.0, 2.0}, {1.0, 1.0});
  g.build[0] = g.build[1] = -1;
  kov::test::traces().clear();
  g.run();
  EXPECT_EQ(g.status, 3999);
  EXPECT_EQ(g.handle, 0);  // the law table is given back
  EXPECT_TRUE(kov::test::traced(3999, "PIPE3   ")) << kov::test::trace_dump();
}

TEST_F(GuideLaws, CoincidentGuideOriginsAreRefused) {
  Guides g({Point{0, 0, 0}, Point{0, 0, 0}, Point{1, 0, 0}}, {0.0, 0.0, 1.0}, {1.0, 1.0, 1.0});
  g.build[0] = -1;
  g.run();
  EXPECT_EQ(g.status, 4812);
  EXPECT_EQ(g.handle, 0);
}

}  // namespace
