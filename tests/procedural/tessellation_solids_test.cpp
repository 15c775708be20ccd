// Exact solids of the fixtures meshed whole through the triangle-table
// interface: the mesh must close over every seam between faces, face
// outward, and keep within the chord tolerance of the exact surfaces.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "cdbtable.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovfixtures.h"
#include "kovlxsystem.h"
#include "kovtopology.h"
#include "kovtessellation.h"
#include "poolcount.h"
#include "tess_fixture.h"
#include "tess_solids.h"
#include "tess_tables.h"
#include "tess_traces.h"
#include "toporecords.h"

namespace {

using kov::test::Tables;

class Solids : public kov::test::SolidMesherTest {};

TEST_F(Solids, ExactCubeGivesTwelveTrianglesClosedAlongItsEdges) {
  const kov::fx::Solid cube = m.cube();
  kov::fx::plane_parameter_curves(m, cube);
  const int before = kov::test::pool_blocks(1);
  {
    Tables t;
    mesh(cube.volume, 0.01, 10.0, &t);
    EXPECT_EQ(expect_closed(t, {0.5, 0.5, 0.5}).size(), 12u);
    EXPECT_EQ(t.pc, 3 * 24);  // four corners a face
    EXPECT_EQ(t.cc, 12);      // six faces
  }
  EXPECT_EQ(kov::test::pool_blocks(1), before);
  for (const auto& [code, text] : kov::test::tess_traces())
    if (text.find("ICOD") != std::string::npos) ADD_FAILURE() << code << " " << text;  // a mesher failure
  EXPECT_TRUE(kov::fx::verify().empty());
}

TEST_F(Solids, EdgeUsesAreReadThroughTheirCurvesOnTheirOwnFacesSupports) {
  // The topology answers each edge use of the cube with the curve it runs
  // along in its face's plane; one curve moved onto another plane is not
  // taken, and that use answers its edge.
  const kov::fx::Solid cube = m.cube();
  kov::fx::plane_parameter_curves(m, cube);
  const int32_t face = cube.faces[0], other = m.plane({0, 0, 5}, {1, 0, 0}, {0, 1, 0});
  const double* ids = m.record(face, kov::topo::kParameterCurveRecord);
  ASSERT_NE(ids, nullptr);
  const int32_t moved = kov::cdb::number_of(kov::load<int32_t>(ids, 0));
  ASSERT_TRUE(kov::cdb::set_support(moved, other));
  ASSERT_EQ(istini(), 0);
  const int32_t id = m.id(cube.volume), zero = 0;
  const double tolerances[2] = {1e-6, 1e-6};
  int32_t handle = 0, status = 0;
  ASSERT_EQ(istchv(&id, &zero, nullptr, &handle, &zero, tolerances, &status), 0) << status;
  int32_t uses = 0, curves = 0, edges = 0;
  for (int32_t f = 0, previous = 0; isblvf(&handle, &previous, &f) == 0; previous = f)
    for (int32_t e = 0, loop = 0, before = 0; isblva(&f, &loop, &before, &e) == 0; before = e) {
      int32_t identifier = 0, a[22] = {};
      ASSERT_EQ(istlar(&e, &identifier, &a[0], &a[1], &a[2], &a[3], &a[4], &a[5], &a[6], &a[7], &a[8], &a[9],
                       &a[10], &a[11], &a[12], &a[13], &a[14], &a[15], &a[16], &a[17], &a[18], &a[19], &a[20], &status),
                0);
      ++uses;
      const kov::cdb::Element* named = kov::cdb::find(kov::cdb::number_of(identifier));
      ASSERT_NE(named, nullptr);
      if (named->type == 249) {
        ++curves;
        EXPECT_NE(named->number, moved);
      } else {
        ++edges;
        EXPECT_EQ(named->type, 2);
      }
    }
  EXPECT_EQ(uses, 24);
  EXPECT_EQ(curves, 23);
  EXPECT_EQ(edges, 1);
  istdel();
}

// Distance of a point from the exact lateral surface of the cylinder of
// radius r on the z axis, 0 on its discs.
double off_cylinder(const double* p, double r, double h) {
  if (std::fabs(p[2]) < 1e-9 || std::fabs(p[2] - h) < 1e-9) return 0.0;
  return std::fabs(std::hypot(p[0], p[1]) - r);
}

TEST_F(Solids, CylinderMeshIsClosedAndKeepsWithinTheChordTolerance) {
  // The error is measured at each triangle's centre and side midpoints,
  // where a flat triangle leaves the surface most. The points of a circle
  // edge lie on the disc's polyline of it (both faces share them), so
  // within the sag inside the circle; a triangle's own chord error then
  // stays within the sag beyond its corners'.
  const double r = 1.0, h = 2.0;
  for (const double sag : {0.05, 0.01, 0.002}) {
    SCOPED_TRACE(sag);
    const kov::fx::Solid c = kov::fx::meshing_cylinder(m, r, h, 21);
    const int before = kov::test::pool_blocks(1);
    {
      Tables t;
      mesh(c.volume, sag, 10.0, &t);
      const auto tris = expect_closed(t, {0.0, 0.0, h / 2});
      EXPECT_GT(tris.size(), 20u);
      double worst = 0.0, beyond = 0.0;
      for (const auto& tri : tris) {
        const double *a = t.point(tri[0]), *b = t.point(tri[1]), *q = t.point(tri[2]);
        double corner = 0.0;
        for (const double* p : {a, b, q}) {
          corner = std::max(corner, std::fabs(std::hypot(p[0], p[1]) - r));
          EXPECT_TRUE(std::fabs(p[2]) < 1e-9 || std::fabs(p[2] - h) < 1e-9 || off_cylinder(p, r, h) < 1e-9);
        }
        EXPECT_LE(corner, sag);
        const double probes[4][3] = {{(a[0] + b[0] + q[0]) / 3, (a[1] + b[1] + q[1]) / 3, (a[2] + b[2] + q[2]) / 3},
                                     {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2},
                                     {(b[0] + q[0]) / 2, (b[1] + q[1]) / 2, (b[2] + q[2]) / 2},
                                     {(q[0] + a[0]) / 2, (q[1] + a[1]) / 2, (q[2] + a[2]) / 2}};
        for (const auto& p : probes) {
          worst = std::max(worst, off_cylinder(p, r, h));
          beyond = std::max(beyond, off_cylinder(p, r, h) - corner);
        }
      }
      EXPECT_LE(beyond, sag);
      EXPECT_LE(worst, 2 * sag);
      EXPECT_GT(worst, sag / 20);  // no finer than the tolerance asks
    }
    EXPECT_EQ(kov::test::pool_blocks(1), before);
    for (const auto& [code, text] : kov::test::tess_traces())
      if (text.find("ICOD") != std::string::npos) ADD_FAILURE() << code << " " << text;  // a mesher failure
  }
}

}  // namespace
