// Exact solids of the fixtures meshed whole through the triangle-table
// interface: the mesh must close over every seam between faces, face
// outward, and keep within the chord tolerance of the exact surfaces.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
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

TEST_F(Solids, AStepFinerThanTheSagMeshesEveryFaceAtThatStep) {
  // A step below the sag: the bars merged as too short must stay below the
  // grid's own, or every face is given up to a coarse mesh answered as a
  // success.
  const kov::fx::Solid cube = m.cube();
  kov::fx::plane_parameter_curves(m, cube);
  const int before = kov::test::pool_blocks(1);
  for (const double step : {0.1, 0.05}) {
    SCOPED_TRACE(step);
    kov::test::tess_traces().clear();
    Tables t;
    mesh(cube.volume, 0.5, step, &t);
    const auto tris = expect_closed(t, {0.5, 0.5, 0.5});
    EXPECT_GT(tris.size(), static_cast<size_t>(6.0 / (step * step)));
    double longest = 0.0;
    for (const auto& tri : tris)
      for (int k = 0; k < 3; ++k) {
        const double *a = t.point(tri[k]), *b = t.point(tri[(k + 1) % 3]);
        longest = std::max(longest, std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]));
      }
    EXPECT_LE(longest, 1.5 * step);
    for (const auto& [code, text] : kov::test::tess_traces())
      if (text.find("ICOD") != std::string::npos) ADD_FAILURE() << code << " " << text;
  }
  EXPECT_EQ(kov::test::pool_blocks(1), before);
  EXPECT_TRUE(kov::fx::verify().empty());
}

TEST_F(Solids, AMeshingAfterALargerOneAnswersWhatItAnswersAlone) {
  // The meshing keeps an index of the bars' ends from one meshing to the
  // next and empties it of what each put in: a small mesh made after a
  // larger one (whose index took more room and more keys) must come out
  // as it came out first, point for point and triangle for triangle.
  const kov::fx::Solid cube = m.cube();
  kov::fx::plane_parameter_curves(m, cube);
  const kov::fx::Solid sphere = kov::fx::meshing_sphere(m, 1.0, 21);
  struct Mesh {
    std::vector<double> points;
    std::vector<int32_t> triangles;
  };
  auto take = [&](int32_t volume, double sag, double step) {
    Tables t;
    Mesh out;
    mesh(volume, sag, step, &t);
    out.points.assign(t.point(1), t.point(1) + t.pc);
    out.triangles.assign(t.tri(), t.tri() + t.tc);
    return out;
  };
  const int before = kov::test::pool_blocks(1);
  const Mesh alone = take(cube.volume, 0.5, 0.1);
  ASSERT_FALSE(alone.triangles.empty());
  for (const double sag : {0.01, 0.002}) {
    SCOPED_TRACE(sag);
    EXPECT_FALSE(take(sphere.volume, sag, 1e6).triangles.empty());
    const Mesh after = take(cube.volume, 0.5, 0.1);
    EXPECT_EQ(after.points, alone.points);
    EXPECT_EQ(after.triangles, alone.triangles);
  }
  EXPECT_EQ(kov::test::pool_blocks(1), before);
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
  // where a flat triangle leaves the surface most. Every circle edge is
  // drawn on its disc at the edge sag (0.3 of the sag with the step group
  // on, the disc dictating the shared edge), and the points of the side
  // face along it are put onto that polyline: so they lie up to the edge
  // sag inside the circle. The sag test then keeps the dropped polyline
  // points within the sag of each chord, and the side face's grid keeps its
  // chords within the step counts' allowance of 1.06 times the sag: the
  // side face may leave the surface by that allowance plus the edge sag.
  // The walk along a curve estimates its steps from the curvature and may
  // overshoot its sag by a few hundredths.
  const double r = 1.0, h = 2.0, walk = 1.03;
  for (const double sag : {0.05, 0.01, 0.002, 0.0005}) {
    SCOPED_TRACE(sag);
    const double edge_sag = 0.3 * sag;
    const kov::fx::Solid c = kov::fx::meshing_cylinder(m, r, h, 21);
    const int before = kov::test::pool_blocks(1);
    {
      Tables t;
      mesh(c.volume, sag, 10.0, &t);
      const auto tris = expect_closed(t, {0.0, 0.0, h / 2});
      EXPECT_GT(tris.size(), 20u);
      double worst = 0.0, beyond = 0.0, corners = 0.0, rim = 0.0;
      for (const auto& tri : tris) {
        const double* p[3] = {t.point(tri[0]), t.point(tri[1]), t.point(tri[2])};
        double corner = 0.0;
        for (const double* q : p) {
          corner = std::max(corner, std::fabs(std::hypot(q[0], q[1]) - r));
          EXPECT_TRUE(std::fabs(q[2]) < 1e-9 || std::fabs(q[2] - h) < 1e-9 || off_cylinder(q, r, h) < 1e-9);
        }
        corners = std::max(corners, corner);
        std::array<std::array<double, 3>, 4> probes{};
        for (int k = 0; k < 3; ++k) {
          const double *a = p[k], *b = p[(k + 1) % 3];
          probes[0][k] = (p[0][k] + p[1][k] + p[2][k]) / 3;
          for (int x = 0; x < 3; ++x) probes[1 + k][x] = (a[x] + b[x]) / 2;
          // A side of a side-face triangle along a disc is a chord of the circle.
          const bool on_disc = std::fabs(a[2] - b[2]) < 1e-9 && (std::fabs(a[2]) < 1e-9 || std::fabs(a[2] - h) < 1e-9);
          if (on_disc && off_cylinder(p[(k + 2) % 3], r, h) < 1e-9 && std::fabs(p[(k + 2) % 3][2] - a[2]) > 1e-9)
            rim = std::max(rim, r - std::hypot(probes[1 + k][0], probes[1 + k][1]));
        }
        for (const auto& q : probes) {
          worst = std::max(worst, off_cylinder(q.data(), r, h));
          beyond = std::max(beyond, off_cylinder(q.data(), r, h) - corner);
        }
      }
      EXPECT_LE(corners, walk * edge_sag);
      EXPECT_LE(rim, sag + walk * edge_sag);
      EXPECT_LE(beyond, 1.06 * sag);
      EXPECT_LE(worst, 1.06 * sag + walk * edge_sag);
      EXPECT_GT(worst, sag / 20);  // no finer than the tolerance asks
    }
    EXPECT_EQ(kov::test::pool_blocks(1), before);
    for (const auto& [code, text] : kov::test::tess_traces())
      if (text.find("ICOD") != std::string::npos) ADD_FAILURE() << code << " " << text;  // a mesher failure
  }
}

}  // namespace
namespace {

TEST_F(Solids, AFailedSeamLeavesEachFaceNamingItsLiveTables) {
  // The mesher driver on the cylinder with a sag that is no number: the
  // grids of the faces then disagree along their seams, and the merge of
  // the two sides of a seam gives up after it has added points to the
  // sides' tables, which moves them. The face records must name the tables
  // where they now are: the next seams and the end of the run read them.
  const kov::fx::Solid c = kov::fx::meshing_cylinder(m, 1.0, 2.0, 21);
  const int before = kov::test::pool_blocks(1);
  const int32_t id = m.id(c.volume), zero = 0, yes = kov::kTrue;
  int32_t status = 0;
  ASSERT_EQ(ysyotr(&zero, &zero, &yes, &status), 0);
  const double sag = std::numeric_limits<double>::quiet_NaN(), step = 10.0;
  int32_t p[5] = {0, 1, 0, 0, 3}, n[5] = {0, 1, 0, 0, 3}, t[5] = {0, 1, 0, 0, 2}, corr[5] = {0, 1, 0, 0, 3},
          r[5] = {0, 1, 0, 0, 3};
  ysymsh(&id, &zero, &id, &sag, &step, utili1, p, utili2, n, reinterpret_cast<int32_t*>(utili3), t,
         reinterpret_cast<int32_t*>(utili4), corr, reinterpret_cast<int32_t*>(utili5), r, &status);
  for (int32_t* d : {p, n, t, corr, r})
    if (d[0]) detes(&d[0]);
  EXPECT_EQ(kov::test::pool_blocks(1), before);
  EXPECT_TRUE(kov::fx::verify().empty());
}

}  // namespace
