// Editing the set of section curves: removal by mask, reversal of the
// whole set and the re-cut of a window at a point.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "kov/kovcurves.h"
#include "kov/lxsyscomd.h"
#include "kovfixtures.h"
#include "kovsweepcurves.h"

namespace {

namespace cv = kov::curves;
using Point = std::array<double, 3>;

// Every test starts from the same model tolerances. After each one the fixture check must return
// an empty result, so a test that leaves something behind fails even when its own expectations
// hold.
struct GuideSet : ::testing::Test {
  kov::fx::Model m;
  void SetUp() override { m.tolerance_set({1e-6, 1e-6, 1e-6, 1e-10}); }
  void TearDown() override { EXPECT_TRUE(kov::fx::verify().empty()); }
};

// A polygon of straight arcs, closed when the last corner is the first.
std::vector<double> polyline(const std::vector<Point>& corners) {
  // The record opens with one header word that carries the arc count. The arcs are appended behind
  // it, so the vector grows once per arc.
  std::vector<double> r(1, 0.0);
  const int n = static_cast<int>(corners.size()) - 1;
  cv::set_header(r.data(), 1, {static_cast<int16_t>(n), cv::kSpaceCurve, 0, 0});
  for (int i = 0; i < n; ++i) {
    // The offset is taken before the resize and is counted from 0. set_header counts words from 1,
    // hence the + 1 in its call. The resize may move the storage, so r.data() is fetched again
    // after it.
    const size_t at = r.size();
    r.resize(at + cv::arc_length_words(3, 2), 0.0);
    cv::set_header(r.data(), static_cast<int>(at) + 1, {static_cast<int16_t>(cv::arc_length_words(3, 2)), 2, 0, 0});
    for (int d = 0; d < 3; ++d) {
      // Each coordinate has two coefficients, the start value and the slope, so t = 0 gives one
      // corner and t = 1 the next. From (1, 0, 0) to (1, 1, 0) the pairs are (1, 0), (0, 1) and
      // (0, 0).
      r[at + 1 + 2 * d] = corners[i][d];
      r[at + 2 + 2 * d] = corners[i + 1][d] - corners[i][d];
    }
  }
  return r;
}

cv::ArcRange cut(const std::vector<double>& curve, const cv::ArcRange& w, Point p) {
  // The result is filled with values that no expected window has, so a field the call leaves
  // unwritten shows up in the caller's checks.
  cv::ArcRange out{-1, -1, 0, -1.0, -1.0};
  EXPECT_EQ(parmon(p.data(), curve.data(), reinterpret_cast<const double*>(&w), reinterpret_cast<double*>(&out)), 0);
  return out;
}

TEST_F(GuideSet, MaskRemovesCurvesFromEveryArray) {
  std::vector<int32_t> a1 = {1, 2, 3, 4}, a2 = {10, 20, 30, 40}, a3 = {5, 6, 7, 8};
  std::vector<double> a4 = {1.5, 2.5, 3.5, 4.5};
  std::vector<int8_t> a5 = {1, 2, 3, 4}, a6 = {9, 8, 7, 6};
  std::vector<double> a7, q, r;
  for (int i = 0; i < 4; ++i) a7.insert(a7.end(), {double(i), double(i), double(i)});
  // Two rows of three-real points, three points (the curves) a row.
  for (int row = 0; row < 2; ++row)
    for (int i = 0; i < 3; ++i) {
      // The x value tells row and curve: 100 * row + i in q and its negative in r. A misplaced
      // point can thus be traced to where it came from.
      q.insert(q.end(), {100.0 * row + i, 0, 0});
      r.insert(r.end(), {-100.0 * row - i, 0, 0});
    }
  // Three curves and one extra make the four entries of the per-curve arrays and of the mask,
  // while q and r hold just three points a row.
  const int32_t nc = 3, nq = 3, nr = 2, extra = 1;
  {  // a mask that keeps everything changes nothing
    const std::vector<int8_t> all = {-1, -1, -1, -1};
    // The arrays checked here are copies, so the removal below starts from the original values.
    auto b1 = a1, b2 = a2;
    auto bq = q;
    crveli(&nc, all.data(), b1.data(), b2.data(), a3.data(), a4.data(), a5.data(), a6.data(), a7.data(), bq.data(),
           &nq, r.data(), &nr, &extra);
    EXPECT_EQ(b1, a1);
    EXPECT_EQ(b2, a2);
    EXPECT_EQ(bq, q);
  }
  // A zero byte drops the curve and -1 keeps it.
  const std::vector<int8_t> drop_first = {0, -1, -1, -1};
  crveli(&nc, drop_first.data(), a1.data(), a2.data(), a3.data(), a4.data(), a5.data(), a6.data(), a7.data(),
         q.data(), &nq, r.data(), &nr, &extra);
  // Three entries survive and are compared. The fourth slot lies past the new end and is left
  // unchecked.
  EXPECT_EQ((std::vector<int32_t>{2, 3, 4}), std::vector<int32_t>(a1.begin(), a1.begin() + 3));
  EXPECT_EQ((std::vector<int32_t>{20, 30, 40}), std::vector<int32_t>(a2.begin(), a2.begin() + 3));
  EXPECT_EQ((std::vector<int32_t>{6, 7, 8}), std::vector<int32_t>(a3.begin(), a3.begin() + 3));
  EXPECT_EQ(a4[0], 2.5);
  EXPECT_EQ(a4[2], 4.5);
  EXPECT_EQ(a5[0], 2);
  EXPECT_EQ(a6[2], 6);
  EXPECT_EQ(a7[0], 1.0);
  EXPECT_EQ(a7[6], 3.0);
  // Each row keeps its curves' points: row 1 (1, 2), row 2 (101, 102).
  EXPECT_EQ(q[0], 1.0);
  EXPECT_EQ(q[3], 2.0);
  // The rows are not packed together: row 2 still begins at real 9, three points of three reals
  // on. Its point 101 stood at real 12 before the first curve went.
  EXPECT_EQ(q[9], 101.0);
  EXPECT_EQ(q[12], 102.0);
  EXPECT_EQ(r[9], -101.0);

  int32_t count = -1, n = 4, four = 4;
  std::vector<int32_t> e = {1, 2, 3, 4};
  // The low bit of a mask byte decides, not whether it is zero: 1 and 3 keep their entries, 0 and
  // 2 drop theirs.
  const std::vector<int8_t> odd = {1, 0, 3, 2};
  elimin(&n, odd.data(), e.data(), &four, &count);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(e[0], 1);
  EXPECT_EQ(e[1], 3);
  // With a count of zero nothing moves, although the mask would drop the first curve, so a1 still
  // begins with the 2 left by the earlier removal.
  const int32_t none = 0;
  crveli(&none, drop_first.data(), a1.data(), a2.data(), a3.data(), a4.data(), a5.data(), a6.data(), a7.data(),
         q.data(), &nq, r.data(), &nr, &extra);
  EXPECT_EQ(a1[0], 2);
}

TEST_F(GuideSet, ReversalTurnsTheArraysAndTheJunctionCodes) {
  const int32_t n = 3, k = 1, m = 1, a = 0;
  std::vector<int32_t> a1 = {1, 2, 3}, a2 = {4, 5, 6}, a3 = {7, 8, 9}, a4 = {0, 1, 2}, f = {3, 2, 1};
  std::vector<double> b(9), c(9), d(36), e1 = {1, 2, 3}, e2 = {4, 5, 6};
  for (int i = 0; i < 9; ++i) b[i] = c[i] = i;
  for (int i = 0; i < 36; ++i) d[i] = i;
  std::vector<int32_t> t1 = {11, 22};
  std::vector<double> t2 = {1.0, 2.0}, t3 = {1, 1, 1, 2, 2, 2};
  std::vector<int32_t> junctions = {1, 0};
  crrenv(&n, a1.data(), a2.data(), a3.data(), a4.data(), b.data(), c.data(), &k, d.data(), e1.data(), e2.data(),
         f.data(), t1.data(), t2.data(), t3.data(), &m, nullptr, nullptr, nullptr, &a, junctions.data());
  EXPECT_EQ(a1, (std::vector<int32_t>{3, 2, 1}));
  EXPECT_EQ(a4, (std::vector<int32_t>{2, 1, 0}));
  EXPECT_EQ(f, (std::vector<int32_t>{1, 2, 3}));
  // Points move as whole triples and their coordinates keep their order: the last triple (6, 7, 8)
  // comes first, and b[8] is the 2 that ended the first.
  EXPECT_EQ(b[0], 6.0);
  EXPECT_EQ(b[8], 2.0);
  EXPECT_EQ(c[0], 6.0);
  // The 36 reals turn in blocks of twelve, one a curve, so the block that began at 24 now begins
  // at 0.
  EXPECT_EQ(d[0], 24.0);
  EXPECT_EQ(d[24], 0.0);
  EXPECT_EQ(e2, (std::vector<double>{6, 5, 4}));
  EXPECT_EQ(t1, (std::vector<int32_t>{22, 11}));
  EXPECT_EQ(t2, (std::vector<double>{2.0, 1.0}));
  EXPECT_EQ(t3[0], 2.0);
  EXPECT_EQ(t3[5], 1.0);
  // The codes are reversed like the other arrays, and a code 1 also becomes 9 while 0 stays. {1,
  // 0} turns into {0, 1} and then {0, 9}.
  EXPECT_EQ(junctions, (std::vector<int32_t>{0, 9}));
}

TEST_F(GuideSet, WindowIsRecutAtThePoint) {
  // An open polyline of three unit arcs along x, and the closed unit square.
  const auto open = polyline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
  const cv::ArcRange whole{1, 3, 0, 0.0, 1.0};
  // The foot of the point is (1.5, 0, 0), half way along arc 2. The 0.2 off the line does not
  // count, and the window keeps its old end.
  auto w = cut(open, whole, {1.5, 0.2, 0});
  EXPECT_EQ(w.a, 2);
  EXPECT_DOUBLE_EQ(w.t0, 0.5);
  EXPECT_EQ(w.b, 3);
  EXPECT_DOUBLE_EQ(w.t1, 1.0);
  w = cut(open, whole, {1.0, 0.0, 0});  // the end of arc 1 becomes the start of arc 2
  EXPECT_EQ(w.a, 2);
  EXPECT_DOUBLE_EQ(w.t0, 0.0);
  w = cut(open, whole, {5.0, 0.0, 0});  // projects on the window's end: unchanged
  EXPECT_EQ(w.a, 1);
  EXPECT_EQ(w.b, 3);
  EXPECT_DOUBLE_EQ(w.t0, 0.0);

  const auto square = polyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}});
  const cv::ArcRange loop{1, 4, 0, 0.0, 1.0};
  w = cut(square, loop, {1.0, 0.25, 0});  // once around from arc 2 at 0.25
  EXPECT_EQ(w.a, 2);
  EXPECT_DOUBLE_EQ(w.t0, 0.25);
  // Arc numbers run on past the curve's four arcs to show a full turn: arc 6 is arc 2 met again, 2
  // + 4, at the same parameter 0.25.
  EXPECT_EQ(w.b, 6);
  EXPECT_DOUBLE_EQ(w.t1, 0.25);
  w = cut(square, loop, {1.0, 1.0, 0});  // a corner: arc 3 at 0, ending on arc 6 at 1
  EXPECT_EQ(w.a, 3);
  EXPECT_DOUBLE_EQ(w.t0, 0.0);
  // A full turn from arc 3 at 0 would end on arc 7 at 0. That same corner is given as the end of
  // the arc before it, arc 6 at 1.
  EXPECT_EQ(w.b, 6);
  EXPECT_DOUBLE_EQ(w.t1, 1.0);
  w = cut(square, loop, {0.0, 0.0, 0});  // the seam: the whole curve
  EXPECT_EQ(w.a, 1);
  EXPECT_EQ(w.b, 4);
  EXPECT_DOUBLE_EQ(w.t0, 0.0);
  EXPECT_DOUBLE_EQ(w.t1, 1.0);
}

// The foot is found in space, whichever way the window runs: a curve that
// turns out of its first plane is cut where the point lies, and a window
// that runs against the parameter keeps running that way from the foot.
TEST_F(GuideSet, WindowIsRecutAtTheFootInSpaceEitherWayRound) {
  // Seen along z, the point (1.5, 0, 5) would fall on arc 1 at 0.75. In space it is the midpoint
  // of arc 2, so a foot found in the plane of x and y would give the wrong arc.
  const auto bent = polyline({{0, 0, 0}, {2, 0, 0}, {1, 0, 10}});
  const auto open = polyline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
  const auto square = polyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}});
  struct Case {
    const char* what;
    const std::vector<double>* curve;
    cv::ArcRange w;
    Point p;
    cv::ArcRange out;
  };
  // Windows against the parameter start at the higher position. On the square the cut at arc 2,
  // 0.25 starts at arc 6, 0.25 and runs down four arcs to arc 2, 0.25, so the numbers stay
  // positive.
  const std::vector<Case> cases = {
      {"(1.5, 0, 5) lies on arc 2 at 0.5, 5 units off arc 1", &bent, {1, 2, 0, 0.0, 1.0}, {1.5, 0, 5},
       {2, 2, 0, 0.5, 1.0}},
      {"against the parameter, cut at the foot", &open, {3, 1, 0, 1.0, 0.0}, {1.5, 0.2, 0}, {2, 1, 0, 0.5, 0.0}},
      {"against the parameter, part of one arc", &open, {2, 2, 0, 0.75, 0.25}, {1.5, 0, 0}, {2, 2, 0, 0.5, 0.25}},
      {"against the parameter, a foot at its end", &open, {3, 1, 0, 1.0, 0.0}, {-1, 0, 0}, {3, 1, 0, 1.0, 0.0}},
      {"a closed window against the parameter, once around", &square, {4, 1, 0, 1.0, 0.0}, {1, 0.25, 0},
       {6, 2, 0, 0.25, 0.25}},
  };
  for (const auto& k : cases) {
    const auto w = cut(*k.curve, k.w, k.p);
    EXPECT_EQ(w.a, k.out.a) << k.what;
    EXPECT_EQ(w.b, k.out.b) << k.what;
    EXPECT_NEAR(w.t0, k.out.t0, 1e-12) << k.what;
    EXPECT_NEAR(w.t1, k.out.t1, 1e-12) << k.what;
  }
}

}  // namespace

namespace {

// A constant law of the given value over global positions 0 to 10.
std::vector<double> constant_law(double value) {
  std::vector<double> law(5, 0.0);
  // Header positions count words from 1, so the second header is law[3], between the position
  // limits and the value in law[4].
  cv::set_header(law.data(), 1, {1, 1, 1, 0});
  law[1] = 0.0;
  law[2] = 10.0;
  cv::set_header(law.data(), 4, {2, 1, 2, 0});
  law[4] = value;
  return law;
}

TEST_F(GuideSet, DirectionTurnsByTheLawWithSignsSettledOnce) {
  struct Keep {  // the test's tolerances 5 and 12, given back at the end
    // The old values are read when the object is made, so it has to stand before the two calls
    // that overwrite them.
    double t5 = kov_comd_tolerance(5), t12 = kov_comd_tolerance(12);
    ~Keep() {
      kov_comd_set_tolerance(5, t5);
      kov_comd_set_tolerance(12, t12);
    }
  } keep;
  kov_comd_set_tolerance(5, 1e-6);
  kov_comd_set_tolerance(12, 1e-9);
  const auto law = constant_law(30.0);
  const double u[3] = {1, 0, 0}, v[3] = {0, 1, 0};
  const int32_t arc = 1;
  // The law's 30 is an angle in degrees, so U turned towards V gives (cos 30, sin 30, 0), about
  // (0.866, 0.5, 0).
  const double t = 0.0, c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
  struct Case {
    const char* what;
    Point p;
    int8_t side;
    std::array<int16_t, 2> signs;
    int8_t fixed;
    Point out;
  };
  // The signs follow P's components along U and V, and a set side byte turns both. A zero sign is
  // not yet settled: fixed stays 0 and the direction is built as if the sign were positive.
  const std::vector<Case> cases = {
      {"P on the side of U and V", {1, 1, 0}, 0, {1, 1}, -1, {c, s, 0}},
      {"the other side counts", {1, 1, 0}, -1, {-1, -1}, -1, {-c, -s, 0}},
      {"P across V leaves its sign open", {1, 0, 0}, 0, {1, 0}, 0, {c, s, 0}},
      {"P too short resets the signs", {1e-12, 0, 0}, 0, {0, 0}, 0, {c, s, 0}},
  };
  for (const auto& k : cases) {
    const int8_t first = 0;
    int8_t fixed = 0;
    // The 7s are no valid signs, so the zeros expected in the last two cases must have been
    // written by the call.
    int16_t signs[2] = {7, 7};
    Point out{};
    crver3(u, v, k.p.data(), &first, &k.side, law.data(), &arc, &t, &fixed, signs, out.data());
    EXPECT_EQ(signs[0], k.signs[0]) << k.what;
    EXPECT_EQ(signs[1], k.signs[1]) << k.what;
    EXPECT_EQ(fixed, k.fixed) << k.what;
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(out[i], k.out[i], 1e-15) << k.what;
  }
  // Once fixed, the signs hold whatever P says next.
  int8_t fixed = -1;
  const int8_t first = 0, side = 0;
  // P = (1, 1, 0) would give the signs (1, 1). The fixed flag keeps (-1, 1), so the x component
  // comes out as -cos 30.
  int16_t signs[2] = {-1, 1};
  const Point p = {1, 1, 0};
  Point out{};
  crver3(u, v, p.data(), &first, &side, law.data(), &arc, &t, &fixed, signs, out.data());
  EXPECT_EQ(signs[0], -1);
  EXPECT_NEAR(out[0], -c, 1e-15);
}

TEST_F(GuideSet, WindowClassAndDistanceFromAPlane) {
  // The corner at z = 0.5 lifts the polyline out of any single plane, which gives class 3 for the
  // whole window, while one straight arc gives class 2.
  const auto bent = polyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0.5}, {0, 1, 0}});
  int32_t cls = 0;
  const cv::ArcRange one{2, 2, 0, 0.0, 1.0}, all{1, 3, 0, 0.0, 1.0};
  s2crvpt(bent.data(), reinterpret_cast<const double*>(&one), &cls);
  EXPECT_EQ(cls, 2);
  s2crvpt(bent.data(), reinterpret_cast<const double*>(&all), &cls);
  EXPECT_EQ(cls, 3);

  // The cross product of the axes has length 6. Without scaling it to unit length, the corner at
  // height 0.5 would be reported at 3.
  const double plane[9] = {0, 0, 0, 2, 0, 0, 0, 3, 0};  // z = 0, axes not unit
  const double f = 0.0;
  double dmin = -1, dmax = -1;
  diplco(bent.data(), reinterpret_cast<const double*>(&all), plane, &f, &dmin, &dmax);
  EXPECT_DOUBLE_EQ(dmin, 0.0);
  EXPECT_DOUBLE_EQ(dmax, 0.5);
  // Only the first half of arc 1: the curve stays in the plane.
  const cv::ArcRange start{1, 1, 0, 0.0, 0.5};
  // dmax still holds 0.5 from the call before, so the 0 shows that arcs outside the window are
  // left out.
  diplco(bent.data(), reinterpret_cast<const double*>(&start), plane, &f, &dmin, &dmax);
  EXPECT_DOUBLE_EQ(dmax, 0.0);
}

}  // namespace
