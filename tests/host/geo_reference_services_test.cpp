// What the sweep asks of the geometry library on the references it
// records: a point's foot on a support surface, a critical point of the
// scalar patch in the patch block, the components of a composite curve,
// and a temporary element made a model element.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "cdbtable.h"
#include "kov/kovcurves.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovfixtures.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"

namespace cv = kov::curves;
using kov::fx::Arc;

namespace {

struct ReferenceServices : ::testing::Test {
  kov::fx::Model m;
  void SetUp() override {
    inikovlx();
    m.tolerance_set({1e-6, 1e-6, 1e6, 1e-12});
  }
  void TearDown() override { EXPECT_TRUE(kov::fx::verify().empty()); }
  int32_t segment(double y) {
    return m.curve(kov::fx::curve_record({Arc{{0.0, 1.0}, {y, 0.0}, {0.0, 0.0}}}), kov::fx::range_record(1, 0.0, 1, 1.0));
  }
};

// Loads the scalar polynomial of nu x nv coefficients c (u fastest) as the
// first coordinate of the patch block.
void load_scalar(int nu, int nv, const std::vector<double>& c) {
  kov::set_word(utili4, cv::kPbNu, nu);
  kov::set_word(utili4, cv::kPbNv, nv);
  for (int j = 1; j <= nv; ++j)
    for (int i = 1; i <= nu; ++i) utili4[cv::pb_word(0, i, j) - 1] = c[(i - 1) + nu * (j - 1)];
}

TEST_F(ReferenceServices, APointFallsOntoThePatchworkOrThePlaneItIsProjectedOn) {
  // The cylinder of radius 1: the point (2, 2, 1.5) falls on the patch of
  // the first quarter at the height 1.5, where ypreva finds it again from
  // the patch and parameters given; on the plane spanned by (2, 0, 0) and
  // (0, 1, 0) from (0, 0, 1), (1, 2, 3) falls at (0.5, 2).
  const int32_t cylinder = m.surface(kov::fx::cylinder_patchwork(1.0, 2.0, 12));
  const double p[3] = {2.0, 2.0, 1.5};
  int32_t location[3] = {0, 0, -7}, st = -1;
  double uv[2] = {-1.0, -1.0};
  ASSERT_EQ(wsddob(p, &cylinder, location, uv, &st), 0);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(location[2], -7) << "two words of location";
  const int32_t one = 1, kind = 1;
  double foot[3];
  ASSERT_EQ(ypreva(&cylinder, location, &one, uv, &kind, foot, &st), 0);
  EXPECT_NEAR(foot[0], std::sqrt(0.5), 1e-6);
  EXPECT_NEAR(foot[1], std::sqrt(0.5), 1e-6);
  EXPECT_NEAR(foot[2], 1.5, 1e-9);

  const int32_t plane = m.plane({0, 0, 1}, {2, 0, 0}, {0, 1, 0});
  const double q[3] = {1.0, 2.0, 3.0};
  ASSERT_EQ(wsddob(q, &plane, location, uv, &st), 0);
  EXPECT_NEAR(uv[0], 0.5, 1e-15);
  EXPECT_NEAR(uv[1], 2.0, 1e-15);

  // A point not finite, a curve.
  const double bad[3] = {std::numeric_limits<double>::quiet_NaN(), 0.0, 0.0};
  EXPECT_EQ(wsddob(bad, &plane, location, uv, &st), 1);
  EXPECT_EQ(st, 186);
  const int32_t curve = segment(0.0);
  EXPECT_EQ(wsddob(q, &curve, location, uv, &st), 1);
  EXPECT_EQ(st, 27);
}

TEST_F(ReferenceServices, TheCriticalPointSearchEndsAtTheNearestCriticalPointInTheSquare) {
  // A minimum of (u - 0.3)^2 + 2 (v - 0.6)^2 - (u - 0.3)(v - 0.6) and the
  // saddle of (u - 0.4)(v - 0.7) are found; a minimum at (2, 0) lies
  // outside the square, a linear patch has none, and an empty block holds
  // no patch: those fail with (u, v) as they were.
  struct Case {
    const char* name;
    int nu, nv;
    std::vector<double> c;
    int32_t status;
    double u, v;
  };
  // (u-a)^2 + 2(v-b)^2 - (u-a)(v-b) expanded.
  const double a = 0.3, b = 0.6;
  const std::vector<double> bowl{a * a + 2 * b * b - a * b, -2 * a + b, 1.0, -4 * b + a, -1.0, 0.0, 2.0, 0.0, 0.0};
  for (const Case& t : {Case{"a minimum", 3, 3, bowl, 0, 0.3, 0.6},
                        Case{"a saddle", 2, 2, {0.28, -0.7, -0.4, 1.0}, 0, 0.4, 0.7},
                        Case{"outside", 3, 3, {4.0, -4.0, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0}, 1, 0.5, 0.5},
                        Case{"linear", 2, 2, {1.0, 2.0, 3.0, 0.0}, 1, 0.5, 0.5},
                        Case{"no patch", 0, 0, {}, 186, 0.5, 0.5}}) {
    SCOPED_TRACE(t.name);
    load_scalar(t.nu, t.nv, t.c);
    double u = 0.5, v = 0.5;
    int32_t st = -1;
    norber(&u, &v, &st);
    EXPECT_EQ(st, t.status);
    EXPECT_NEAR(u, t.u, 1e-12);
    EXPECT_NEAR(v, t.v, 1e-12);
  }
}

TEST_F(ReferenceServices, ACompositeCurveCountsItsComponents) {
  // Three segments hung on a composite's chain; an element without any.
  const int32_t composite = m.element(12, 0, {kov::fx::Rec{2, {0.0}}});
  m.chain(122, composite, {segment(0.0), segment(1.0), segment(2.0)});
  int32_t count = -1, st = -1;
  ASSERT_EQ(adrccv(&composite, &count, &st), 0);
  EXPECT_EQ(count, 3);
  const int32_t id = m.id(composite);
  ASSERT_EQ(adrccv(&id, &count, &st), 0);
  EXPECT_EQ(count, 3);
  const int32_t lone = m.point({0, 0, 0}), none = 0;
  EXPECT_EQ(adrccv(&lone, &count, &st), 1);
  EXPECT_EQ(st, 27);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(adrccv(&none, &count, &st), 1);
  EXPECT_EQ(st, 27);
}

TEST_F(ReferenceServices, ATemporaryElementIsMadeAModelElementOfTheSameGeometry) {
  // A temporary patchwork and a temporary curve made of a record alone:
  // the model elements made of them hold the same records (the curve over
  // all its arcs); the temporaries stay for their callers to erase. No
  // temporary: 27.
  const std::vector<double> surface = kov::fx::cylinder_patchwork(1.0, 2.0, 6);
  const std::vector<double> curve =
      kov::fx::curve_record({Arc{{0.0, 1.0}, {0.0, 0.0}, {0.0, 0.0}}, Arc{{1.0, 0.0}, {0.0, 1.0}, {0.0, 0.0}}});
  struct Case {
    int32_t code;
    const std::vector<double>* record;
  };
  for (const Case& t : {Case{5, &surface}, Case{3, &curve}}) {
    SCOPED_TRACE(t.code);
    const int32_t one = 1, options[2] = {0, 0};
    int32_t temporary[2] = {0, 0}, made = 0, st = -1;
    ASSERT_EQ(ypxbme(&t.code, &one, t.record->data(), options, temporary, &st), 0);
    ASSERT_EQ(ypwele(temporary, &made, &st), 0);
    EXPECT_EQ(st, 0);
    ASSERT_NE(made, 0);
    EXPECT_NE(made, temporary[0]);
    int32_t type = 0, subtype = 0;
    lectyp(&made, &type, &subtype);
    EXPECT_EQ(type, t.code == 5 ? 5 : 3);
    const int32_t holder = t.code == 5 ? made : m.geometry(made);
    const double* r = m.record(holder, 2);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(std::vector<double>(r, r + t.record->size()), *t.record);
    if (t.code == 3) {
      const double* range = m.record(holder, 3);
      ASSERT_NE(range, nullptr);
      const cv::ArcRange w = kov::load<cv::ArcRange>(range, 0);
      EXPECT_EQ(w.a, 1);
      EXPECT_EQ(w.b, 2);
      EXPECT_EQ(w.t0, 0.0);
      EXPECT_EQ(w.t1, 1.0);
    }
    const int32_t zero = 0;
    EXPECT_EQ(ypudel(temporary, &zero, &st), 0);
  }
  const int32_t nothing[2] = {0, 0};
  int32_t made = -1, st = -1;
  EXPECT_EQ(ypwele(nothing, &made, &st), 1);
  EXPECT_EQ(st, 27);
  EXPECT_EQ(made, -1);
}

}  // namespace
