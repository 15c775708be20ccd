// Mass properties of exact volumes: boxes of planar faces, placed and turned,
// and a cylinder on a polynomial patchwork, against closed forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "kov/gmacer.h"
#include "kov/legacy.h"
#include "kovcdbentity.h"
#include "kovchecking.h"
#include "kovfixtures.h"
#include "kovtopology.h"
#include "toposcript.h"
#include "poolcount.h"

namespace {

using kov::fx::Vec3;
constexpr double kPi = 3.14159265358979323846;

Vec3 add(const Vec3& a, const Vec3& b, double s) { return {a[0] + s * b[0], a[1] + s * b[1], a[2] + s * b[2]}; }

struct Volumes : ::testing::Test {
  kov::fx::Model m;
  void SetUp() override { m.tolerance_set({1e-6, 1e-6, 1e6, 1e-10, 0, 0, 0, 0, 0, 0, 0, 1e-12}); }
  void TearDown() override { EXPECT_TRUE(kov::fx::verify().empty()); }

  std::vector<double> record(int32_t v, int32_t n) {
    std::vector<double> r(static_cast<std::size_t>(n) + 14, -1.0);
    int32_t nn = 0, status = -1;
    const double value = 8.0;
    const int before = kov::test::pool_blocks(1);
    EXPECT_EQ(ansvo(&v, &nn, &value, r.data(), &status), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(nn, n);
    EXPECT_EQ(kov::test::pool_blocks(1), before);
    return r;
  }
};

TEST_F(Volumes, UnitCube) {
  const int32_t v = kov::fx::curve_box(m, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 1, 1, 1);
  const std::vector<double> r = record(v, 1);
  const double want[15] = {0, 1, 0.5, 0.5, 0.5, 1.0 / 6, 1.0 / 6, 1.0 / 6, 0, 0, 0, 6, 1, 8, 0};
  for (int i = 1; i < 15; ++i) EXPECT_NEAR(r[static_cast<std::size_t>(i)], want[i], 1e-9) << "word " << i + 1;
  EXPECT_EQ(kov::load<int16_t>(r.data(), 0), 1);
}

TEST_F(Volumes, PlacedAndTurnedBox) {
  // A 1 x 2 x 3 box turned by 30 degrees about z and moved: its volume and
  // area stay, its centre moves and its inertia turns with it.
  const double c30 = std::cos(kPi / 6), s30 = std::sin(kPi / 6);
  const Vec3 X = {c30, s30, 0}, Y = {-s30, c30, 0}, Z = {0, 0, 1}, p = {5, -2, 1};
  const double a = 1, b = 2, c = 3, vol = a * b * c;
  const int32_t v = kov::fx::curve_box(m, p, X, Y, Z, a, b, c);
  const std::vector<double> r = record(v, 1);
  EXPECT_NEAR(r[1], vol, 1e-9);
  const Vec3 centre = add(add(add(p, X, a / 2), Y, b / 2), Z, c / 2);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(r[static_cast<std::size_t>(2 + k)], centre[k], 1e-9);
  // Inertia tensor R diag R^T; the record's products are the plain integrals.
  const double d[3] = {vol * (b * b + c * c) / 12, vol * (a * a + c * c) / 12, vol * (a * a + b * b) / 12};
  const Vec3 axes[3] = {X, Y, Z};
  double t[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      t[i][j] = 0.0;
      for (int k = 0; k < 3; ++k) t[i][j] += axes[k][i] * d[k] * axes[k][j];
    }
  const double want[6] = {t[0][0], t[1][1], t[2][2], -t[1][2], -t[2][0], -t[0][1]};
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(r[static_cast<std::size_t>(5 + k)], want[k], 1e-8) << "inertia " << k;
  EXPECT_NEAR(r[11], 2 * (a * b + b * c + c * a), 1e-9);
  EXPECT_NEAR(r[12], vol, 1e-9);
}

TEST_F(Volumes, InterfaceRoutineKeepsAndReusesTheVolumeRecord) {
  const int32_t v = kov::fx::curve_box(m, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 2, 1, 1);
  const int32_t context = 0, id = m.id(v);
  double value = 1.0;
  int32_t status = -1;
  ASSERT_EQ(gsdifv(&context, &id, &value, &status), 0);
  EXPECT_EQ(status, 0);
  const double* r = m.record(v, 13);
  ASSERT_NE(r, nullptr);
  EXPECT_NEAR(r[1], 2.0, 1e-9);
  EXPECT_NEAR(r[2], 1.0, 1e-9);
  EXPECT_EQ(r[13], 1.0);
  // Asked again with another value: the stored numbers stay, the value
  // changes, nothing is integrated (a changed face would not show).
  const std::vector<double> before(r, r + 15);
  value = 3.0;
  ASSERT_EQ(gsdifv(&context, &id, &value, &status), 0);
  r = m.record(v, 13);
  for (int k = 0; k < 13; ++k) EXPECT_EQ(r[k], before[static_cast<std::size_t>(k)]) << k;
  EXPECT_EQ(r[13], 3.0);
}

TEST_F(Volumes, TheFacesOfAnExactCubeIntegrateThroughTheCurvesOfTheirEdgesOnTheirPlanes) {
  // The topology library keeps, for each face, the curve each of its edges
  // runs along in the face's plane: every face of the unit cube gives its
  // area and its centre.
  const kov::fx::Solid cube = m.cube();
  for (int32_t f : cube.faces) {
    int32_t n = 0, status = -1;
    const double value = 0.0;
    double r[20];
    ASSERT_EQ(ansfak(&f, &n, &value, r, &status), 0) << f;
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(r[1], 1.0, 1e-12) << f;
    int halves = 0;
    for (int k = 2; k <= 4; ++k) {
      EXPECT_TRUE(std::fabs(r[k] - 0.5) < 1e-12 || std::fabs(r[k]) < 1e-12 || std::fabs(r[k] - 1.0) < 1e-12) << f;
      halves += std::fabs(r[k] - 0.5) < 1e-12 ? 1 : 0;
    }
    EXPECT_EQ(halves, 2) << f;
  }
}

TEST_F(Volumes, RefusedVolumes) {
  int32_t n = 0, status = 0;
  const double value = 0.0;
  double r[20];
  // No record of its shells; a shell of no face.
  const int32_t bare = m.element(7);
  EXPECT_EQ(ansvo(&bare, &n, &value, r, &status), 1);
  EXPECT_EQ(status, 142);
  const int32_t empty = kov::fx::curve_volume(m, {});
  EXPECT_EQ(ansvo(&empty, &n, &value, r, &status), 1);
  EXPECT_EQ(status, 142);
}

TEST_F(Volumes, CylinderAgainstClosedForms) {
  const double rad = 1.0, h = 2.0;
  const int32_t v = kov::fx::curve_cylinder(m, rad, h, 21);
  const std::vector<double> r = record(v, 1);
  const double vol = kPi * rad * rad * h;
  EXPECT_NEAR(r[1], vol, 1e-9 * vol);
  EXPECT_NEAR(r[2], 0.0, 1e-9);
  EXPECT_NEAR(r[3], 0.0, 1e-9);
  EXPECT_NEAR(r[4], h / 2, 1e-9);
  const double ixx = vol * (3 * rad * rad + h * h) / 12, izz = vol * rad * rad / 2;
  EXPECT_NEAR(r[5], ixx, 1e-8 * ixx);
  EXPECT_NEAR(r[6], ixx, 1e-8 * ixx);
  EXPECT_NEAR(r[7], izz, 1e-8 * izz);
  for (int k = 8; k < 11; ++k) EXPECT_NEAR(r[static_cast<std::size_t>(k)], 0.0, 1e-8) << "product " << k - 7;
  const double area = 2 * kPi * rad * (rad + h);
  EXPECT_NEAR(r[11], area, 1e-8 * area);
  std::printf("cylinder: volume error %.3g, Ixx error %.3g, Izz error %.3g, area error %.3g\n", r[1] - vol,
              r[5] - ixx, r[7] - izz, r[11] - area);
}

TEST_F(Volumes, EdgeSharedByTwoFaces) {
  // The lateral face in two halves sharing one edge: that edge carries a
  // sense word for each of its faces, and each face must take its own.
  const double rad = 1.0, h = 2.0, vol = kPi * rad * rad * h;
  int32_t shared = 0;
  const int32_t v = kov::fx::split_cylinder(m, rad, h, 21, &shared);
  const std::vector<double> r = record(v, 1);
  EXPECT_NEAR(r[1], vol, 1e-9 * vol);
  EXPECT_NEAR(r[4], h / 2, 1e-9);
  // The halves' end points all lie in the plane y = 0, which becomes the
  // reference plane: the columns run along y over the lateral faces and the
  // second moments come within about 1e-7 (a sense taken from the wrong
  // face would be off by the order of the values themselves).
  const double izz = vol * rad * rad / 2;
  EXPECT_NEAR(r[7], izz, 1e-6 * izz);
  const double area = 2 * kPi * rad * (rad + h);
  EXPECT_NEAR(r[11], area, 1e-8 * area);
  std::printf("split cylinder: volume error %.3g, Izz error %.3g, area error %.3g\n", r[1] - vol, r[7] - izz,
              r[11] - area);
  // The senses written in face order: +1 by the front half, -1 by the back.
  int32_t sense = 0;
  lecsen(&shared, &sense);
  EXPECT_NE(sense, 0);
  int32_t faces[4], n = 4;
  lectp1(&v, &n, faces);
  struct Case {
    int32_t face, choice;
  };
  for (const Case& c : {Case{faces[2], 1}, Case{faces[3], 2}}) {
    int32_t neighbour = -1, choice = -1;
    EXPECT_EQ(fifase(&shared, &v, &c.face, &neighbour, &choice), 0);
    EXPECT_EQ(choice, c.choice);
    EXPECT_EQ(neighbour, 0);
  }
}

TEST_F(Volumes, EdgeWithItsCurveOnAnotherFace) {
  // An edge of the bottom face whose curve on the front face is chained to
  // it: the front face is its neighbour, on another support (choice 0).
  const int32_t v = kov::fx::curve_box(m, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 1, 1, 1);
  int32_t faces[6], n = 6;
  lectp1(&v, &n, faces);
  int32_t edge = 0, other = 0;
  const int32_t one = 1;
  lecpa2(&faces[0], &one, &edge);
  lecpa2(&faces[2], &one, &other);
  m.chain(122, edge, {other});
  int32_t neighbour = -1, choice = -1;
  EXPECT_EQ(fifase(&edge, &v, &faces[0], &neighbour, &choice), 0);
  EXPECT_EQ(neighbour, faces[2]);
  EXPECT_EQ(choice, 0);
  // Asked for a later face: the walk meets the edge itself in the bottom
  // face first and stops with the second sense, no neighbour.
  const int32_t fourth = faces[3];
  EXPECT_EQ(fifase(&edge, &v, &fourth, &neighbour, &choice), 0);
  EXPECT_EQ(neighbour, 0);
  EXPECT_EQ(choice, 2);
}

TEST_F(Volumes, TrimmedSupportTypes) {
  // The lateral support's stored type: 13 and 23 cut the surface to the
  // face's box (a host computation, scripted) to decide the direction; the
  // integral is the same either way.
  struct Case {
    int16_t code;
    bool scripted;
    int32_t unchanged, cut_code, status;
  };
  const Case cases[] = {
      {0, false, 0, 0, 0}, {13, true, 1, 0, 0}, {13, true, 0, 0, 0}, {23, true, 0, 23, 0}, {13, false, 0, 0, 3999},
  };
  const double rad = 1.0, h = 2.0, vol = kPi * rad * rad * h;
  for (const Case& c : cases) {
    const int32_t v = kov::fx::curve_cylinder(m, rad, h, 21);
    int32_t faces[3], n = 3, side = 0, kind = 0;
    lectp1(&v, &n, faces);
    ASSERT_EQ(recfon(&faces[2], &side, &kind), 0);
    kov::store<int16_t>(m.record(side, 2), 4, c.code);
    kov::topo::clear_script();
    if (c.scripted) kov::topo::script("relsrf", {0, 0, {c.unchanged, c.cut_code}, {}});
    std::vector<double> r(15, 0.0);
    int32_t shells = 0, status = -1;
    const double value = 0.0;
    const int before = kov::test::pool_blocks(1);
    EXPECT_EQ(ansvo(&v, &shells, &value, r.data(), &status), c.status == 0 ? 0 : 1) << c.code;
    EXPECT_EQ(status, c.status) << c.code;
    EXPECT_EQ(kov::test::pool_blocks(1), before);
    const auto& calls = kov::topo::scripted_calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "relsrf"), c.code == 0 ? 0 : 1) << c.code;
    if (c.status == 0) {
      EXPECT_NEAR(r[1], vol, 1e-9 * vol) << c.code << " " << c.unchanged << " " << c.cut_code;
    }
  }
  kov::topo::clear_script();
}

TEST_F(Volumes, FaceParameterBox) {
  // The box of the lateral face: patches 1 to 4 and 1, the whole of each;
  // of a face inside one patch, its own local bounds.
  const int32_t v = kov::fx::curve_cylinder(m, 1.0, 2.0, 21);
  int32_t faces[3], n = 3;
  lectp1(&v, &n, faces);
  const int32_t plane = m.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  auto seg = [&](double u0, double v0, double u1, double v1) {
    return m.face_curve(plane, kov::fx::face_curve_record({{2, 3, {u0, u1 - u0}, {v0, v1 - v0}}}),
                        kov::fx::range_record(1, 0.0, 1, 1.0));
  };
  const int32_t inner = kov::fx::curve_face(
      m, {seg(0.25, 0.5, 0.75, 0.5), seg(0.75, 0.5, 0.75, 1.0), seg(0.75, 1.0, 0.25, 1.0), seg(0.25, 1.0, 0.25, 0.5)},
      {1, 1, 1, 1});
  struct Case {
    int32_t face;
    int16_t patches[4];
    float local[4];
  };
  const Case cases[] = {{faces[2], {1, 4, 1, 1}, {0, 1, 0, 1}}, {inner, {2, 2, 3, 3}, {0.25f, 0.75f, 0.5f, 1.0f}}};
  for (const Case& c : cases) {
    unsigned char box[24];
    int32_t status = -1;
    const int32_t id = m.id(c.face), unused = 0;
    ASSERT_EQ(ytvifa(&id, &unused, box, nullptr, &status), 0);
    EXPECT_EQ(status, 0);
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(kov::load<int16_t>(box, 2u * k), c.patches[k]) << k;
      EXPECT_NEAR(kov::load<float>(box, 8u + 4u * k), c.local[k], 1e-6) << k;
    }
  }
  // An identifier of no face.
  unsigned char box[24];
  int32_t status = 0;
  const int32_t id = m.id(v), unused = 0;
  EXPECT_EQ(ytvifa(&id, &unused, box, nullptr, &status), 1);
  EXPECT_EQ(status, 27);
}

}  // namespace

namespace {

TEST_F(Volumes, AnOpenVolumeIsRefusedAndKeepsNoRecord) {
  // A box without its top face: its column integration would be a number
  // that is no volume. Refused as an open polyhedral solid is (1997, with
  // the integration's status as the error word), and record 13 is not made.
  const int32_t open = kov::fx::curve_open_box(m, 1, 1, 1);
  int32_t n = 0, status = 0;
  const double value = 0.0;
  std::vector<double> r(15, 7.0);
  EXPECT_EQ(ansvo(&open, &n, &value, r.data(), &status), 1);
  EXPECT_EQ(status, 142);
  const int32_t context = 0, id = m.id(open);
  const int before = kov::test::pool_blocks(1);
  status = 0;
  EXPECT_EQ(gsdifv(&context, &id, &value, &status), 1);
  EXPECT_EQ(status, 1997);
  EXPECT_EQ(kov::gm::get(kov::gm::kErrorWord), 142);
  EXPECT_EQ(m.record(open, 13), nullptr);
  EXPECT_EQ(kov::test::pool_blocks(1), before);
  // The closed box beside it still gets its record.
  const int32_t box = kov::fx::curve_box(m, {2, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 1, 1, 1), box_id = m.id(box);
  EXPECT_EQ(gsdifv(&context, &box_id, &value, &status), 0);
  ASSERT_NE(m.record(box, 13), nullptr);
  EXPECT_NEAR(m.record(box, 13)[1], 1.0, 1e-9);
}

}  // namespace
