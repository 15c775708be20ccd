// The recognition of translational surfaces through gsgots on the exact
// surfaces of the fixtures: a cylinder is its bottom circle moved along
// its axis; a cone and a sphere are not translational; a patchwork without
// exact form is not served by the geometry library.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cdbtable.h"
#include "kovcdbentity.h"
#include "kovfixtures.h"
#include "kovgeometry.h"
#include "kovgeometry_strips.h"
#include "kovtopology.h"
#include "kovtransforms.h"
#define KOV_TRACEHOOK_READER
#include "tracehook.h"

using kov::fx::Model;
using kov::fx::verify;

namespace {

constexpr double kPi = 3.14159265358979323846;

std::vector<double> coordinates(int32_t id) {
  const int32_t context = 0, three = 3;
  double p[3] = {};
  int32_t status = 0;
  EXPECT_EQ(girmat(&context, &id, &three, p, &status), 0);
  return {p[0], p[1], p[2]};
}

int elements() { return static_cast<int>(kov::cdb::table().size()); }

TEST(TranslationalSurface, ACylinderIsItsBottomCircleMovedAlongItsAxis) {
  Model m;
  m.tolerance_set({1e-6, 1e-7, 1e6, 1e-6, 1e-3});
  const kov::fx::Solid c = m.cylinder(1.0, 2.0);
  const int32_t context = 0, side = m.id(c.surfaces[2]);
  const int before = elements();
  int32_t curve = -1, a = -1, b = -1, status = -1;
  ASSERT_EQ(gsgots(&context, &side, &curve, &a, &b, &status), 0) << status;
  EXPECT_EQ(status, 0);
  ASSERT_NE(curve, 0);
  // A and B: the corners c1 and c3 of the strip, at the two ends of the
  // seam; their difference is the axis.
  const std::vector<double> pa = coordinates(a), pb = coordinates(b);
  EXPECT_NEAR(pb[0] - pa[0], 0.0, 1e-12);
  EXPECT_NEAR(pb[1] - pa[1], 0.0, 1e-12);
  EXPECT_NEAR(pb[2] - pa[2], 2.0, 1e-12);
  // The generating curve is the bottom boundary: its points on z = 0 at
  // the radius's corners.
  const int32_t arc = 1;
  double points[48];
  int32_t n = 0;
  ASSERT_EQ(gsoima(&context, &curve, &arc, points, &n, &status), 0);
  ASSERT_EQ(n, 16);
  for (int k = 0; k < n; ++k) EXPECT_NEAR(points[3 * k + 2], 0.0, 1e-12);
  EXPECT_NEAR(std::hypot(points[0], points[1]), 1.0, 1e-12);
  // The three entities are the caller's (the curve a wire and its
  // geometry); nothing else is left.
  EXPECT_EQ(elements(), before + 4);
  for (int32_t id : {curve, a, b}) {
    int32_t element = 0, geometry = 0, cursor = 0;
    const int32_t chain = 122;
    ASSERT_EQ(giucnz(&id, &element, &status), 0);
    const bool wired = lecchn(&chain, &element, &cursor, &geometry) == 0;
    EXPECT_EQ(gieras(&context, &element, &status), 0);
    if (wired) {
      EXPECT_EQ(kov::cdb::find(geometry), nullptr) << "the wire's geometry goes with it";
    }
  }
  EXPECT_EQ(elements(), before);
  EXPECT_TRUE(verify().empty());
}

TEST(TranslationalSurface, SurfacesThatAreNoTranslationLeaveNothing) {
  Model m;
  m.tolerance_set({1e-6, 1e-7, 1e6, 1e-6, 1e-3});
  const kov::fx::Solid s = m.sphere(1.0);
  const double identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  const double centres[6] = {0, 0, 0, 0, 0, 1}, reference[3] = {1, 0, 0}, radii[2] = {1.0, 0.5},
               angles[2] = {0, 2 * kPi};
  const int32_t one = 1;
  int32_t cone = 0, status = 0;
  ASSERT_EQ(prscon(identity, &one, centres, reference, radii, angles, &cone, &status), 0);
  const int32_t patchwork = m.surface(kov::fx::cylinder_patchwork(1.0, 2.0, 5));
  struct Case {
    const char* name;
    int32_t surface, status;
  };
  const Case cases[] = {{"a sphere", s.surfaces[0], 4301},
                        {"a cone", cone, 4301},
                        {"a patchwork without its exact form", patchwork, 3999}};
  for (const Case& c : cases) {
    const int before = elements();
    const int32_t context = 0, id = m.id(c.surface);
    int32_t curve = -1, a = -1, b = -1, st = -1;
    EXPECT_EQ(gsgots(&context, &id, &curve, &a, &b, &st), 1) << c.name;
    EXPECT_EQ(st, c.status) << c.name;
    EXPECT_EQ(curve, 0) << c.name;
    EXPECT_EQ(a, 0) << c.name;
    EXPECT_EQ(b, 0) << c.name;
    EXPECT_EQ(elements(), before) << c.name;
    EXPECT_TRUE(kov::test::traced(c.status, "GSGOTS  ")) << c.name;
  }
  EXPECT_TRUE(verify().empty());
}

}  // namespace
