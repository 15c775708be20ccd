// Offset solids: the offset node through the solid generation driver, the
// offset of one face, and the re-cut of two curves for a ruled surface.
// The offsets of surfaces other than planes and the faces built on them
// are host computations, scripted where a test needs them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "cdbtable.h"
#include "enclosed_volume.h"
#include "kov/kovcurves.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovchecking.h"
#include "kovfixtures.h"
#include "kovgeometry.h"
#include "kovgeneration.h"
#include "kovlxsystem.h"
#include "kovmaths_core.h"
#include "kovmaths_curves.h"
#include "kovsolidtree.h"
#include "kovtopology.h"
#include "kovtopology_shell.h"
#include "poolcount.h"
#include "toposcript.h"
#include "tracehook.h"

using kov::test::traced;

namespace {

constexpr double kIdentity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

class Offset : public ::testing::Test {
 protected:
  void SetUp() override {
    kov::test::traces().clear();
    kov::topo::clear_script();
    model.tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 1e-9, 1e-6});
  }
  void TearDown() override {
    kov::topo::clear_script();
    EXPECT_EQ(kov::fx::verify(), std::vector<std::string>{});
  }

  int32_t elements() const { return static_cast<int32_t>(kov::cdb::table().size()); }

  // An offset node of the support between the distances d1 and d2, placed
  // by the identity (its support is used as it stands).
  int32_t offset_node(int32_t support, double d1, double d2) {
    std::vector<double> r(6, 0.0);
    r[3] = d1;
    r[4] = d2;
    const std::vector<double> placement(kIdentity, kIdentity + 12);
    return model.tree(255, 12, {kov::fx::Son{support}}, {{14, r}, {34, placement}});
  }

  // The curved face of the fixture cylinder.
  int32_t curved_face(const kov::fx::Solid& cylinder) {
    for (int32_t f : cylinder.faces) {
      int32_t support = 0, kind = 0, type = 0, sub = 0;
      recfon(&f, &support, &kind);
      lectyp(&support, &type, &sub);
      if (type == 5) return f;
    }
    return 0;
  }

  // A skin of the six faces of a cube.
  int32_t skin_of(const kov::fx::Solid& cube) {
    using kov::fx::Son;
    const std::vector<int32_t>& f = cube.faces;
    return model.tree(13, 0, {Son{f[0]}, Son{f[1]}, Son{f[2]}, Son{f[3]}, Son{f[4]}, Son{f[5]}});
  }

  kov::fx::Model model;
};

// The second distance of an offset node is stored negated. Two distances
// that coincide within the length tolerance are refused by the generator of
// a face and by the generator of a skin before anything is read or made;
// on the driver's road the node check refuses them before the generator.
TEST_F(Offset, EqualDistancesAreRefusedBeforeAnythingIsMade) {
  const kov::fx::Solid cube = model.cube(), cylinder = model.cylinder();
  const int32_t face = curved_face(cylinder);
  ASSERT_NE(face, 0);
  const int32_t skin = skin_of(cube);
  const struct {
    const char* what;
    int32_t support;
    double d1, d2;
    const char* generator;
    int32_t step;
  } cases[] = {
      {"face, equal", face, 0.5, -0.5, "PRXOFA  ", 3},
      {"face, the tolerance apart", face, 0.0, -1e-6, "PRXOFA  ", 3},
      {"skin of the cube, equal", skin, -0.25, 0.25, "PRXOKK  ", 4},
  };
  for (const auto& c : cases) {
    for (bool driver : {false, true}) {
      const int32_t node = offset_node(c.support, c.d1, c.d2);
      const int32_t before = elements(), tables = kov::test::pool_blocks(1);
      kov::test::traces().clear();
      int32_t made = driver ? -1 : 0, status = 0;
      if (driver) {
        const int32_t option = -1;
        EXPECT_EQ(sogenr(&node, prxcre, &option, &made, &status), 1) << c.what;
        EXPECT_TRUE(traced(291 + 16000, "SOGENR  ")) << c.what;
      } else {
        const int32_t id = model.id(node), flag = 1, spare = 0;
        EXPECT_EQ(soxcre(&id, kIdentity, &flag, &spare, &made, &status), 0) << c.what;
        EXPECT_TRUE(traced(291 + 4000, c.generator)) << c.what;
        EXPECT_TRUE(traced(291 + 1000 * c.step, "PRXOFF  ")) << c.what;
      }
      EXPECT_EQ(status, 291) << c.what;
      EXPECT_EQ(made, 0) << c.what;
      EXPECT_EQ(elements(), before) << c.what;
      EXPECT_EQ(kov::test::pool_blocks(1), tables) << c.what;
    }
  }
}

// The offset of the exact cube's closed skin between the distances 0 and
// d is the solid between the skin and the skin grown by d: a copy of the
// skin shelled at each distance, the two shells finished into one volume,
// the grown one first (a point moved off the skin by d lies outside it).
// Its box is the cube grown by d on every side; its volume, measured over
// its faces and through the mass properties, (1 + 2d)^3 - 1.
// The copy is erased, the two shells' volumes too; nothing is answered
// from a script.
TEST_F(Offset, TheCubeSkinOffsetByDIsTheWallBetweenTheCubeAndTheCubeGrownByD) {
  const double d = 0.25;
  const kov::fx::Solid cube = model.cube();
  const int32_t skin = skin_of(cube);
  // The offset node's data record: the two distances, the second negated
  // (the skin's faces look into the cube: d grows it outward).
  std::vector<double> r(5, 0.0);
  r[3] = 0.0, r[4] = d;
  const int32_t node =
      model.tree(255, 12, {kov::fx::Son{skin}}, {{14, r}, {34, std::vector<double>(kIdentity, kIdentity + 12)}});
  int32_t status = 0;
  const std::size_t before = kov::cdb::table().size();
  const int32_t option = -1;
  int32_t solid = -1;
  ASSERT_EQ(sogenr(&node, prxcre, &option, &solid, &status), 0) << status << kov::test::trace_dump();
  EXPECT_EQ(status, 0);
  ASSERT_NE(solid, 0);
  EXPECT_EQ(kov::topo::scripted_calls(), std::vector<std::string>{}) << "nothing is answered from a script";
  // The copy (a skin of copied planes, lines and vertices) is erased: what
  // is left beside the cube and the node is the solid's.
  std::size_t kept = 0;
  for (const auto& [n, e] : kov::cdb::table())
    if (e.defined && e.type == 13 && n != skin) ++kept;
  EXPECT_EQ(kept, 0u) << "the copy is erased";
  EXPECT_GT(kov::cdb::table().size(), before);
  // The solid holds its node and the volume made.
  int32_t volume = 0;
  for (const auto& son : kov::cdb::find(solid)->sons) {
    int32_t n = son.son, type = 0, subtype = 0;
    lectyp(&n, &type, &subtype);
    if (type == 254) volume = n;
  }
  ASSERT_NE(volume, 0);
  float box[6] = {};
  ASSERT_EQ(volvol(&volume, box, &status), 0);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(box[2 * k], -d, 1e-6) << k;
    EXPECT_NEAR(box[2 * k + 1], 1 + d, 1e-6) << k;
  }
  EXPECT_EQ(static_cast<int32_t>(kov::cdb::find(volume)->sons.size()), 12);
  EXPECT_NEAR(kov::test::enclosed_volume(volume), (1 + 2 * d) * (1 + 2 * d) * (1 + 2 * d) - 1, 1e-12);
  const int32_t mode = 0;
  int32_t answer = -1;
  ASSERT_EQ(tstvol(&volume, &mode, &answer, &status), 0);
  EXPECT_EQ(answer, 0) << "closed, consistent and outward";
  // Its mass properties: the wall's volume, its centre the cube's, the
  // area of its two shells of faces.
  const int32_t context = 0, id = model.id(solid);
  const double value = 1.0;
  ASSERT_EQ(gsdifv(&context, &id, &value, &status), 0) << status << kov::test::trace_dump();
  const double* mass = model.record(solid, 13);
  ASSERT_NE(mass, nullptr);
  EXPECT_NEAR(mass[1], (1 + 2 * d) * (1 + 2 * d) * (1 + 2 * d) - 1, 1e-9);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(mass[2 + k], 0.5, 1e-9) << k;
}

// An offset node placed away from its support is generated on a copy
// moved back into its frame; what the generation records on the node (the
// mode 2 of an offset and the faces beyond the two shells', none for a
// closed skin, in word 3 of its data record) goes onto the node itself,
// not onto the copy that is erased afterwards. Moving the skin into the
// node's frame is a host computation (dpelfn): scripted, a skin of the
// same faces.
TEST_F(Offset, AnOffsetNodeUnderAPlacementRecordsItsModeOnItself) {
  const kov::fx::Solid cube = model.cube();
  const int32_t skin = skin_of(cube);
  kov::topo::script("dpelfn", {0, 0, {skin_of(cube)}, {}});
  std::vector<double> r(5, 0.0);
  r[4] = 0.25;
  const double shifted[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 2, 3};
  const int32_t node = model.tree(255, 12, {kov::fx::Son{skin}},
                                  {{14, r}, {34, std::vector<double>(shifted, shifted + 12)}});
  int32_t status = 0, solid = -1;
  const int32_t option = -1;
  ASSERT_EQ(sogenr(&node, prxcre, &option, &solid, &status), 0) << status << kov::test::trace_dump();
  ASSERT_EQ(status, 0);
  const double* data_record = model.record(node, 14);
  ASSERT_NE(data_record, nullptr);
  EXPECT_EQ(kov::load<int16_t>(data_record, 20), 2) << "the offset's mode";
  EXPECT_EQ(kov::load<int16_t>(data_record, 22), 0) << "no face beyond the shells'";
  EXPECT_EQ(data_record[4], 0.25) << "the distance kept";
  EXPECT_EQ(kov::topo::scripted_calls(), std::vector<std::string>{"dpelfn"});
  for (const auto& [n, e] : kov::cdb::table()) EXPECT_FALSE(e.defined && e.type == 255 && n != node) << n;
}

// A support neither surface, face nor skin is refused by the offset node.
TEST_F(Offset, OtherSupportsAreRefused) {
  const kov::fx::Solid cube = model.cube();
  const int32_t node = offset_node(cube.volume, 0.0, 0.25);
  int32_t id = model.id(node), result = -1, status = 0;
  const int32_t mclass = 1;
  EXPECT_EQ(prxoff(&id, nullptr, kIdentity, &mclass, &result, &status), 0);
  EXPECT_EQ(status, 27);
  EXPECT_TRUE(traced(27 + 5000, "PRXOFF  "));
  EXPECT_EQ(result, 0);
}

// A plane is offset by the geometry itself: the plane moved along its unit
// normal, and no face.
TEST_F(Offset, PlaneOffsetIsThePlaneMovedAlongItsNormal) {
  const int32_t plane = model.plane({1, 2, 3}, {0, 1, 0}, {0, 0, 1});  // x = 1, normal +x
  int32_t id = model.id(plane), mclass = 1, surface = 0, faces[4] = {}, nf = -1, edges[8] = {}, ne = -1, np = -1,
          status = -1;
  double options[10] = {0.75, 0, 0, 0, 0, 0, 0, 0, 0, 0}, points[6] = {};
  const int32_t none = 0;
  EXPECT_EQ(prfotr(&none, kIdentity, &mclass, &id, options, &surface, faces, &nf, edges, &ne, points, &np, &status),
            0);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(nf, 0);
  EXPECT_EQ(ne, 0);
  EXPECT_EQ(np, 0);
  int32_t offset = 0, st = 0;
  ASSERT_EQ(giucnz(&surface, &offset, &st), 0);
  double a = 0, b = 0, c = 0, d = 0;
  eqcarp(model.record(offset, 2), &a, &b, &c, &d);
  EXPECT_NEAR(std::fabs(a), 1.0, 1e-12);
  EXPECT_NEAR(std::fabs(d), 1.75, 1e-12);  // the plane x = 1.75
  mbueff(&offset, &st);
}

// The offset of a curved face: the surface offset and the face on it are
// host computations (scripted); the kernel hands back the new face and its
// boundary, the corner codes kept with their points. A boundary item that
// names nothing refuses the offset and leaves neither face nor surface.
TEST_F(Offset, FaceOffsetReturnsTheBoundaryOfTheNewFace) {
  const kov::fx::Solid cylinder = model.cylinder();
  const int32_t face = curved_face(cylinder);
  ASSERT_NE(face, 0);
  for (bool broken : {false, true}) {
    const int32_t made = model.element(6), e1 = model.line({0, 0, 0}, {1, 0, 0}, 0, 1),
                  e2 = model.line({0, 1, 0}, {1, 0, 0}, 0, 1);
    const int32_t surface_made = model.element(5);
    kov::topo::script("ytsupa", {0, 0, {0}, {}});
    kov::topo::script("prsotr", {0, 0, {model.id(surface_made)}, {}});
    kov::topo::script("worefa", {0, 0, {made, 4, e1, 0, -1, 0, broken ? 0 : e2, 0, -2, 0}, {1, 2, 3, 4, 5, 6}});
    int32_t id = model.id(face), mclass = 1, surface = 0, faces[4] = {}, nf = -1, edges[8] = {}, ne = -1, np = -1,
            status = -1;
    double options[10] = {0.5, 0, 0, 0, 0, 0, 0, 0, 0, 0}, points[6] = {};
    const int32_t none = 0, tables = kov::test::pool_blocks(1);
    kov::test::traces().clear();
    EXPECT_EQ(prfotr(&none, kIdentity, &mclass, &id, options, &surface, faces, &nf, edges, &ne, points, &np, &status),
              0);
    EXPECT_EQ(kov::test::pool_blocks(1), tables) << broken;
    if (broken) {
      EXPECT_EQ(status, 27);
      EXPECT_TRUE(traced(27 + 13000, "PRFOTR  "));
      EXPECT_EQ(nf, 0);
      EXPECT_EQ(surface, 0);
      EXPECT_EQ(kov::cdb::find(made), nullptr);
      EXPECT_EQ(kov::cdb::find(surface_made), nullptr);
      continue;
    }
    ASSERT_EQ(status, 0);
    EXPECT_EQ(surface, model.id(surface_made));
    ASSERT_EQ(nf, 1);
    EXPECT_EQ(faces[0], model.id(made));
    ASSERT_EQ(ne, 4);
    EXPECT_EQ(std::vector<int32_t>(edges, edges + 4), (std::vector<int32_t>{model.id(e1), -1, model.id(e2), -2}));
    ASSERT_EQ(np, 2);
    EXPECT_EQ(std::vector<double>(points, points + 6), (std::vector<double>{1, 2, 3, 4, 5, 6}));
    // The scratch area the surface offset fills is named in word 10 of the
    // options, in `data`, and given back.
    EXPECT_NE(kov::load<int32_t>(options, 8 * 9 + 4), 0);
    int32_t st = 0;
    mbueff(&surface_made, &st);
  }
}

// Two straight edges in one plane: the lateral face lies on the plane
// fitted through their points (the points of an edge are a host answer,
// scripted), bounded by copies of the two edges and the two straight sides
// joining their ends; the lateral edge list is (edge on offset 1, edge on
// offset 2, first side, second side). An imposed support below 1 is
// refused with nothing made.
TEST_F(Offset, CoplanarEdgesGiveAPlanarLateralFace) {
  const int32_t a = model.line({0, 0, 0}, {1, 0, 0}, 0, 1);
  const int32_t b = model.line({0, 1, 0.5}, {1, 0, 0}, 0, 1);
  kov::topo::script("prxvdx", {0, 0, {}, {0, 0, 0, 0.5, 0, 0, 1, 0, 0}});
  kov::topo::script("prxvdx", {0, 0, {}, {0, 1, 0.5, 1, 1, 0.5}});
  const int32_t e1 = model.id(a), e2 = model.id(b), none = 0;
  int32_t face = 0, surface = 0, edges[4] = {}, count = 0, status = -1;
  EXPECT_EQ(prfola(&none, &e1, &e2, &face, &surface, edges, &count, &status), 0);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(count, 4);
  int32_t f = 0, plane = 0, st = 0, type = 0, sub = 0;
  ASSERT_EQ(giucnz(&face, &f, &st), 0);
  ASSERT_EQ(giucnz(&surface, &plane, &st), 0);
  lectyp(&plane, &type, &sub);
  EXPECT_EQ(type, 4);
  int32_t support = 0, kind = 0;
  recfon(&f, &support, &kind);
  EXPECT_EQ(support, plane);
  // Ends of the four edges: the copies run as the edges, the sides join
  // start to start and end to end; every end lies on the plane.
  double pa = 0, pb = 0, pc = 0, pd = 0;
  eqcarp(model.record(plane, 2), &pa, &pb, &pc, &pd);
  const double want[4][6] = {{0, 0, 0, 1, 0, 0}, {0, 1, 0.5, 1, 1, 0.5}, {0, 0, 0, 0, 1, 0.5}, {1, 0, 0, 1, 1, 0.5}};
  for (int k = 0; k < 4; ++k) {
    int32_t e = 0;
    ASSERT_EQ(giucnz(&edges[k], &e, &st), 0) << k;
    EXPECT_NE(e, a);
    EXPECT_NE(e, b);
    double ends[6];
    ASSERT_EQ(tmnext(&e, ends, &st), 0) << k;
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(ends[i], want[k][i], 1e-12) << k << " " << i;
    for (int j = 0; j < 2; ++j)
      EXPECT_NEAR(pa * ends[3 * j] + pb * ends[3 * j + 1] + pc * ends[3 * j + 2] + pd, 0.0, 1e-12) << k;
  }
  // An imposed support below 1.
  const int32_t before = elements(), bad = -3;
  kov::test::traces().clear();
  EXPECT_EQ(prfola(&bad, &e1, &e2, &face, &surface, edges, &count, &status), 0);
  EXPECT_EQ(status, 12);
  EXPECT_TRUE(traced(12 + 8000, "PRFOLA; "));
  EXPECT_EQ(face, 0);
  EXPECT_EQ(elements(), before);
}

// On an imposed plane an edge that is a curve on a support is copied as
// its space curve, as a line is copied as a line: the face between the
// curve (0, 0, 0)-(1, 0, 0) drawn on the plane z = 0 and the line
// (0, 1, 0)-(1, 1, 0) is bounded by the two copies and the two sides.
TEST_F(Offset, ACurveOnASupportIsCopiedOntoAnImposedPlane) {
  const int32_t ground = model.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const int32_t drawn = model.face_curve(ground, kov::fx::face_curve_record({{1, 1, {0, 1}, {0, 0}}}),
                                         kov::fx::range_record(1, 0.0, 1, 1.0));
  const int32_t line = model.line({0, 1, 0}, {1, 0, 0}, 0, 1);
  const int32_t imposed = model.id(ground), e1 = model.id(drawn), e2 = model.id(line);
  int32_t face = 0, surface = 0, edges[4] = {}, count = 0, status = -1;
  EXPECT_EQ(prfola(&imposed, &e1, &e2, &face, &surface, edges, &count, &status), 0);
  ASSERT_EQ(status, 0) << kov::test::trace_dump();
  EXPECT_EQ(surface, imposed);
  const double want[4][6] = {{0, 0, 0, 1, 0, 0}, {0, 1, 0, 1, 1, 0}, {0, 0, 0, 0, 1, 0}, {1, 0, 0, 1, 1, 0}};
  for (int k = 0; k < 4; ++k) {
    int32_t e = 0, st = 0;
    ASSERT_EQ(giucnz(&edges[k], &e, &st), 0) << k;
    EXPECT_NE(e, drawn);
    double ends[6];
    ASSERT_EQ(tmnext(&e, ends, &st), 0) << k;
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(ends[i], want[k][i], 1e-12) << k << " " << i;
  }
  int32_t f = 0, st = 0, support = 0, kind = 0;
  ASSERT_EQ(giucnz(&face, &f, &st), 0);
  recfon(&f, &support, &kind);
  EXPECT_EQ(support, ground);
}

// A lateral face between an edge and a point lies on a cone (here an
// imposed surface, the caller's word cleared; the face on it is a host
// answer, scripted): the degenerate side of the surface tells which of the
// three edges is the real edge and which are the sides. A face of four
// edges is refused with 23.
TEST_F(Offset, EdgeAndPointGiveAConeFace) {
  const int32_t cone = model.element(5), edge = model.line({0, 0, 0}, {1, 0, 0}, 0, 1);
  const int32_t l1 = 11, l2 = 12, l3 = 13, face = 99;
  const struct {
    int32_t side, degenerate;
    std::vector<int32_t> edges;
  } cases[] = {
      {1, 1, {0, l2, l1, l3}}, {2, 1, {l2, 0, l1, l3}}, {1, 2, {0, l3, l1, l2}},
      {2, 3, {l2, 0, l3, l1}}, {1, 4, {0, l1, l3, l2}},
  };
  const double apex[3] = {0, 0, 1};
  const int32_t id = model.id(edge);
  for (const auto& c : cases) {
    std::vector<double> lengths(4, 1.0);
    lengths[static_cast<std::size_t>(c.degenerate - 1)] = 0.0;
    kov::topo::script("prffac", {0, 0, {3, l1, l2, l3, 1, face}, {}});
    kov::topo::script("surcot", {0, 0, {}, lengths});
    int32_t imposed = model.id(cone), surface = 0, faces[4] = {}, edges[4] = {}, count = 0, status = -1;
    EXPECT_EQ(prfcof(&imposed, &id, apex, &c.side, &surface, faces, edges, &count, &status), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(imposed, 0);
    EXPECT_EQ(surface, model.id(cone));
    EXPECT_EQ(faces[0], face);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(std::vector<int32_t>(edges, edges + 4), c.edges) << c.side << " " << c.degenerate;
  }
  kov::topo::script("prffac", {0, 0, {4, l1, l2, l3, l1, 1, face}, {}});
  int32_t imposed = model.id(cone), surface = 0, faces[4] = {}, edges[4] = {}, count = 0, status = -1;
  const int32_t side = 1;
  kov::test::traces().clear();
  EXPECT_EQ(prfcof(&imposed, &id, apex, &side, &surface, faces, edges, &count, &status), 0);
  EXPECT_EQ(status, 23);
  EXPECT_TRUE(traced(23 + 10000, "PRFCOF  "));
  EXPECT_EQ(faces[0], 0);
}

// Re-cut of two curves on their breakpoints: a breakpoint at the end of
// an arc starts the next piece on the next arc, a piece inside an arc is
// reparametrised onto [0, 1], and the arcs of fewer coefficients are
// padded with zeros: both re-cut curves trace the input curves.
TEST_F(Offset, CurvesAreRecutOnCommonBreakpoints) {
  using kov::fx::Arc;
  // Curve 1: two straight arcs (0,0,0)-(1,0,0)-(1,1,0); curve 2: one cubic.
  const std::vector<double> c1 = kov::fx::curve_record({Arc{{0, 1}, {0, 0}, {0, 0}}, Arc{{1, 0}, {0, 1}, {0, 0}}});
  const std::vector<double> c2 = kov::fx::curve_record({Arc{{0, 1, 0, 1}, {2, 0, 1, 0}, {1, 0, 0, 1}}});
  // 16-byte breakpoints: (t, arc) for curve 1, then for curve 2.
  const struct {
    double t;
    int16_t arc;
  } breaks[6] = {{0.0, 1}, {1.0, 1}, {1.0, 2}, {0.0, 1}, {0.5, 1}, {1.0, 1}};
  std::vector<double> table(12, 0.0);
  for (int i = 0; i < 6; ++i) {
    table[2 * i] = breaks[i].t;
    kov::store<int16_t>(&table[2 * i + 1], 0, breaks[i].arc);
  }
  int32_t descriptor[4] = {0, 0, 0, 0}, status = -1;
  const int32_t count = 3;
  const int32_t tables = kov::test::pool_blocks(1);
  ASSERT_EQ(woacla(c1.data(), c2.data(), table.data(), &count, descriptor, data, &status), 0);
  ASSERT_EQ(status, 0);
  const int32_t block = 3 * 4 + 4;
  EXPECT_EQ(descriptor[3], 2 * block + 1);
  const double* r1 = &data[descriptor[1] - 1];
  const double* r2 = r1 + descriptor[3];
  for (const double* r : {r1, r2}) {
    EXPECT_EQ(kov::curves::field(r, 1, 1), 2);
    for (int a = 0; a < 2; ++a) {
      EXPECT_EQ(kov::curves::field(r, 2 + a * block, 1), block);
      EXPECT_EQ(kov::curves::field(r, 2 + a * block, 2), 4);  // padded to the cubic's count
    }
  }
  // Points of the pieces against the input curves.
  const struct {
    const double* recut;
    const std::vector<double>* input;
    int32_t arc, input_arc;
    double t, input_t;
  } points[] = {
      {r1, &c1, 1, 1, 0.3, 0.3}, {r1, &c1, 2, 2, 0.6, 0.6},   // whole arcs, the second started on arc 2
      {r2, &c2, 1, 1, 0.4, 0.2}, {r2, &c2, 2, 1, 0.5, 0.75},  // halves of the cubic
  };
  for (const auto& p : points) {
    double got[3], want[3];
    const int32_t one = 1;
    eopter(p.recut, &p.arc, &p.t, &one, got);
    eopter(p.input->data(), &p.input_arc, &p.input_t, &one, want);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], 1e-12) << p.arc << " " << p.t;
  }
  detes(&descriptor[0]);
  EXPECT_EQ(kov::test::pool_blocks(1), tables);
  // Fewer than two breakpoints: refused, nothing taken.
  const int32_t one = 1;
  int32_t empty[4] = {0, 0, 0, 0};
  EXPECT_EQ(woacla(c1.data(), c2.data(), table.data(), &one, empty, data, &status), 1);
  EXPECT_EQ(status, 186);
  EXPECT_EQ(empty[0], 0);
}

}  // namespace
