// The element of a curve built piece by piece on a support (wslim2): drawn
// here on a plane, the host's answer on a patchwork support, whose pieces
// do not name the patches their points lie in.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cdbtable.h"
#include "kovcdbentity.h"
#include "kovfixtures.h"
#include "kovgeometry.h"
#include "kovgeometry_surfacecurves.h"
#include "kovtopology_relimitation.h"

namespace {

struct SurfaceCurves : ::testing::Test {
  kov::fx::Model m;
  kov::fx::Solid c;
  int32_t side = 0, plane = 0;
  void SetUp() override {
    m.tolerance_set({1e-6, 1e-7, 1e6, 1e-6, 1e-3, 0, 0, 0, 0, 0, 0, 1e-12});
    kov::geo::clear_surface_curve_script();
    kov::geo::clear_surface_curve_log();
    c = m.cylinder(1.0, 2.0);
    side = kov::cdb::find(c.faces[2])->support;
    plane = kov::cdb::find(c.faces[0])->support;
  }
  void TearDown() override {
    kov::geo::clear_surface_curve_script();
    EXPECT_TRUE(kov::fx::verify().empty());
  }
  // A curve of one piece of these (u, v) points on a support.
  int32_t curve_on(int32_t support, const std::vector<double>& uv) {
    const int32_t piece = kov::geo::free_piece(uv, 1, 1);
    EXPECT_NE(piece, 0);
    return kov::geo::curve_of_pieces(support, {piece});
  }
  // The generator of the side at angle a from z0 to z1, drawn by the
  // topology stand-in (type 249 on the side).
  int32_t generator(double a, double z0, double z1) {
    const double points[6] = {std::cos(a), std::sin(a), z0, std::cos(a), std::sin(a), z1}, reals[3] = {};
    const int32_t two = 2, zero = 0;
    int32_t curve = 0, st = 0;
    EXPECT_EQ(defare(&two, points, reals, &side, &zero, &curve, &st), 0) << st;
    return curve;
  }
  int32_t run(int32_t curve, int32_t* element, int32_t* status) {
    const int32_t option = 0x700000, option2 = 0x4200;
    const double limits[2] = {0.0, 1.0};
    const int32_t answer = wslim2(&curve, &option, limits, &option2, element, status);
    kov::geo::end_surface_curve(curve);
    return answer;
  }
};

TEST_F(SurfaceCurves, OnTheSideTheScriptedElementIsGivenAndOnAPlaneTheCurveIsDrawn) {
  const int32_t g = generator(265 * 0.017453292519943295, 0.0, 1.0);
  kov::geo::script_surface_curve({0, 0, g});
  // A plane support is drawn here and leaves the queued answer alone.
  int32_t element = 0, status = -1;
  ASSERT_EQ(run(curve_on(plane, {0, 0, 0.5, 0, 0.5, 0.5}), &element, &status), 0) << status;
  EXPECT_EQ(status, 0);
  ASSERT_NE(element, 0);
  EXPECT_NE(element, g);
  EXPECT_EQ(kov::cdb::find(element)->type, 249);
  EXPECT_EQ(kov::cdb::find(element)->support, plane);
  // The side takes the queued element, and the log keeps both curves.
  element = 0, status = -1;
  ASSERT_EQ(run(curve_on(side, {0, 0.94, 0.2, 0.94, 0.5, 0.94}), &element, &status), 0) << status;
  EXPECT_EQ(status, 0);
  EXPECT_EQ(element, g);
  EXPECT_EQ(kov::geo::surface_curve_log(), (std::vector<std::vector<int32_t>>{{3}, {3}}));
  EXPECT_EQ(kov::geo::surface_curves_open(), 0);
}

TEST_F(SurfaceCurves, OnTheSideWithoutAFittingAnswerTheCurveIsRefused) {
  // Unscripted: not served (3999). A scripted failure keeps its status; an
  // element that is no curve on the side (the base plane, a generator of
  // another cylinder) is refused with 27. Nothing is handed out.
  const kov::fx::Solid other = m.cylinder(1.0, 2.0);
  const double reals[3] = {}, points[6] = {1, 0, 0, 1, 0, 1};
  const int32_t two = 2, zero = 0, other_side = kov::cdb::find(other.faces[2])->support;
  int32_t elsewhere = 0, st = 0;
  ASSERT_EQ(defare(&two, points, reals, &other_side, &zero, &elsewhere, &st), 0) << st;
  struct Case {
    const char* what;
    bool scripted;
    kov::geo::SurfaceCurveAnswer answer;
    int32_t status;
  };
  const Case cases[] = {{"unscripted", false, {}, 3999},
                        {"refused by the host", true, {1, 4807, 0}, 4807},
                        {"a plane", true, {0, 0, plane}, 27},
                        {"a curve on another side", true, {0, 0, elsewhere}, 27}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    kov::geo::clear_surface_curve_script();
    if (k.scripted) kov::geo::script_surface_curve(k.answer);
    int32_t element = -1, status = 0;
    EXPECT_NE(run(curve_on(side, {0, 0.5, 1, 0.5}), &element, &status), 0);
    EXPECT_EQ(status, k.status);
    EXPECT_EQ(element, -1) << "nothing handed out";
  }
}

}  // namespace
