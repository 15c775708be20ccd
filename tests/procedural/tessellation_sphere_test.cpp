// A sphere whose patches shrink to a point at the poles, meshed whole
// through the triangle-table interface: the mesh must close over the
// meridians and the poles, face outward and keep within the chord
// tolerance of the exact sphere.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "kovfixtures.h"
#include "poolcount.h"
#include "tess_solids.h"
#include "tess_tables.h"
#include "tess_traces.h"

namespace {

using kov::test::Tables;

class Sphere : public kov::test::SolidMesherTest {};

double off_sphere(const double* p, double r) { return std::fabs(std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]) - r); }

TEST_F(Sphere, MeshIsClosedOutwardAndWithinTheChordTolerance) {
  // The error is measured at each triangle's centre and side midpoints,
  // where a flat triangle leaves the surface most; the corners themselves
  // lie on the sphere.
  const double r = 2.0;
  for (const double sag : {0.05 * r, 0.01 * r, 0.002 * r}) {
    SCOPED_TRACE(sag);
    const kov::fx::Solid s = kov::fx::meshing_sphere(m, r, 21);
    const int before = kov::test::pool_blocks(1);
    {
      Tables t;
      mesh(s.volume, sag, 10.0 * r, &t);
      const auto tris = expect_closed(t, {0.0, 0.0, 0.0});
      EXPECT_GT(tris.size(), 20u);
      double worst = 0.0, corner = 0.0, shortest = r;
      int at_pole[2] = {0, 0};
      for (const auto& tri : tris) {
        const double *a = t.point(tri[0]), *b = t.point(tri[1]), *q = t.point(tri[2]);
        for (const double* p : {a, b, q}) {
          corner = std::max(corner, off_sphere(p, r));
          if (std::hypot(p[0], p[1]) < 1e-9) ++at_pole[p[2] > 0 ? 1 : 0];
        }
        for (int k = 0; k < 3; ++k) {
          const double *u = t.point(tri[k]), *w = t.point(tri[(k + 1) % 3]);
          shortest = std::min(shortest, std::hypot(u[0] - w[0], u[1] - w[1], u[2] - w[2]));
        }
        const double probes[4][3] = {{(a[0] + b[0] + q[0]) / 3, (a[1] + b[1] + q[1]) / 3, (a[2] + b[2] + q[2]) / 3},
                                     {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2},
                                     {(b[0] + q[0]) / 2, (b[1] + q[1]) / 2, (b[2] + q[2]) / 2},
                                     {(q[0] + a[0]) / 2, (q[1] + a[1]) / 2, (q[2] + a[2]) / 2}};
        for (const auto& p : probes) worst = std::max(worst, off_sphere(p, r));
      }
      EXPECT_LT(corner, 1e-9);
      // The shrunk sides leave no side of no length: each pole is a corner
      // of a fan of triangles.
      EXPECT_GT(shortest, 1e-6);
      EXPECT_GE(at_pole[0], 3);
      EXPECT_GE(at_pole[1], 3);
      // The grid steps keep the surface's curvature terms within 1.06 of
      // the sag; a cell's diagonal then leaves the sphere by as much.
      EXPECT_LE(worst, 1.06 * sag);
      EXPECT_GT(worst, sag / 20);  // no finer than the tolerance asks
    }
    EXPECT_EQ(kov::test::pool_blocks(1), before);
    // Nothing but the announcement of the structure check, which is not
    // built yet.
    for (const auto& [code, text] : kov::test::tess_traces())
      if (text.find("YSZVCH") == std::string::npos) ADD_FAILURE() << code << " " << text;
    kov::test::tess_traces().clear();
  }
  EXPECT_TRUE(kov::fx::verify().empty());
}

}  // namespace
