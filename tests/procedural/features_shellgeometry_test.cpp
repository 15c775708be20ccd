// The shell's offset geometry on the exact unit cube copied into one
// layer: the classification of the copy's edges, the offset groups of its
// faces and their boxes, the limits of the extension amounts, the offsets
// of the analytic supports, and the geometry driver reached through the
// shell request.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "cdbtable.h"
#include "feature_records.h"
#include "features_internal.h"
#include "kov/kovcurves.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovfeatures.h"
#include "kovfixtures.h"
#include "kovgeometry.h"
#include "kovgeometry_preliminary.h"
#include "kovlxsystem.h"
#include "kovmaths_core.h"
#include "kovmaths_tables.h"
#include "kovtopology.h"
#include "kovtopology_shell.h"
#include "poolcount.h"
#include "worktables_count.h"
#include "toposcript.h"
#define KOV_TRACEHOOK_READER
#include "tracehook.h"

namespace {

// The message of an offset surface that cannot be defined or read.
constexpr int32_t kNotDefinedMessage = 4931;

namespace feat = kov::feat;
namespace blk = kov::feat::blk;
constexpr double kPi = 3.14159265358979323846;

using kov::test::work_tables;

// A 40-byte parameter box as a scripted answer gives it (the four patch
// numbers packed in the first real).
std::vector<double> box_answer(int16_t p0, int16_t p1, int16_t p2, int16_t p3, double a, double b, double c, double d) {
  std::vector<double> r(8, 0.0);
  const int16_t patches[4] = {p0, p1, p2, p3};
  std::memcpy(&r[0], patches, 8);
  r[1] = a, r[2] = b, r[3] = c, r[4] = d;
  return r;
}

// The cube loaded into an open journal and copied into one layer of side
// +1, every face of thickness index 1 (0.1); the signed-thickness rows of
// the six copies (1, support record, 2, 0).
class ShellGeometry : public ::testing::Test {
 protected:
  kov::fx::Model m;
  kov::fx::Solid cube;
  int32_t solid = 0;
  std::vector<int32_t> per_face, signs;
  const double thickness[1] = {0.1};
  int tables_before = 0;
  bool open = false;
  void SetUp() override {
    kov::test::start_fillet_test(m);
    kov::test::traces().clear();
    cube = m.cube();
    solid = m.id(cube.volume);
    kov::topo::journal_counts() = {};
    tables_before = work_tables();
  }
  void copy() {
    ASSERT_EQ(istini(), 0);
    open = true;
    int32_t number = 0, status = 0;
    ASSERT_EQ(istcha(&solid, &number, &status), 0);
    for (int32_t f = 1; f <= 6; ++f) per_face.insert(per_face.end(), {1, 0, f});
    const int32_t layers = 1, sides[1] = {1}, none = 0, F = 6;
    ASSERT_EQ(shltop(&layers, sides, &none, &none, thickness, &F, per_face.data(), &status), 0) << status;
    for (int32_t f = 7; f <= 12; ++f) {
      const int32_t e = feat::get(blk::kLoop, feat::get(blk::kFace, f, feat::face_at::kLoop), feat::loop_at::kEdge);
      signs.insert(signs.end(), {1, feat::get(blk::kEdge, e, feat::edge_at::kSupport), 2, 0});
    }
  }
  void TearDown() override {
    if (open) {
      EXPECT_EQ(istdel(), 0);
    }
    EXPECT_EQ(work_tables(), tables_before) << "a work table was left";
    EXPECT_TRUE(kov::fx::verify().empty());
  }
  int32_t classify(std::vector<int32_t>* classes, int32_t* status) {
    const int32_t F0 = 6, E0 = 24;
    classes->assign(3 * 24, 7);
    return shlvif(&F0, &E0, signs.data(), thickness, classes->data(), status);
  }
};

TEST_F(ShellGeometry, TheCopysSharpEdgesAreClassOneWithTheRightAngleBetweenTheirFaces) {
  copy();
  std::vector<int32_t> classes;
  int32_t status = 0;
  ASSERT_EQ(classify(&classes, &status), 0) << status;
  for (int32_t k = 25; k <= 48; ++k) {
    const int32_t* w = &classes[3 * (k - 25)];
    EXPECT_EQ(w[0], 1) << k;
    EXPECT_EQ(w[1], 0) << k;  // a line has no support: curve code 0
    const double a = feat::get<double>(blk::kEdge, k, feat::edge_at::kAngle);
    const int32_t convexity = feat::get<int16_t>(blk::kEdge, k, feat::edge_at::kConvexity);
    EXPECT_NEAR(a, convexity >= 1 ? kPi / 2 : -kPi / 2, 1e-12) << k;
    // The base edge takes the angle too, with the sign of the two convexities.
    EXPECT_NEAR(feat::get<double>(blk::kEdge, k - 24, feat::edge_at::kAngle), a, 1e-12) << k;
  }
}

TEST_F(ShellGeometry, SmoothEdgesAreJoinedOrRefusedByTheOffsetsOfTheirFaces) {
  copy();
  // Edge 25 and its partner made smooth, the angle kept in the records.
  const int32_t e = 25, p = feat::get(blk::kEdge, e, feat::edge_at::kPartner);
  for (int32_t x : {e, p}) {
    feat::put<int16_t>(blk::kEdge, x, feat::edge_at::kConvexity, 0);
    feat::put<double>(blk::kEdge, x, feat::edge_at::kAngle, 0.25);
  }
  const int32_t f1 = feat::get(blk::kEdge, e, feat::edge_at::kFace), f2 = feat::get(blk::kEdge, p, feat::edge_at::kFace);
  // Neither face offset: the offsets continue each other (class 2) with
  // the stored angle, and the senses become +-1.
  signs[4 * (f1 - 7)] = signs[4 * (f2 - 7)] = 0;
  std::vector<int32_t> classes;
  int32_t status = 0;
  ASSERT_EQ(classify(&classes, &status), 0) << status;
  for (int32_t x : {e, p}) {
    EXPECT_EQ(classes[3 * (x - 25)], 2) << x;
    EXPECT_EQ(std::abs(feat::get<int16_t>(blk::kEdge, x, feat::edge_at::kSense)), 1) << x;
    EXPECT_NEAR(std::fabs(feat::get<double>(blk::kEdge, x, feat::edge_at::kAngle)), 0.25, 1e-15);
  }
  // One face offset, the other not: two different offsets along a smooth
  // edge are refused.
  signs[4 * (f1 - 7)] = 1;
  kov::test::traces().clear();
  EXPECT_EQ(classify(&classes, &status), 1);
  EXPECT_EQ(status, 23);
  EXPECT_TRUE(kov::test::traced(3, "SHLVIF; "));
  // Both offset by the same amount: the angle routine is asked (planar
  // faces at a right angle do not continue each other: class 3, the
  // convexity set).
  signs[4 * (f2 - 7)] = 1;
  ASSERT_EQ(classify(&classes, &status), 0) << status;
  EXPECT_EQ(classes[3 * (e - 25)], 3);
  EXPECT_NEAR(std::fabs(feat::get<double>(blk::kEdge, e, feat::edge_at::kAngle)), kPi / 2, 1e-12);
  EXPECT_NE(feat::get<int16_t>(blk::kEdge, e, feat::edge_at::kConvexity), 0);
}

TEST_F(ShellGeometry, EachFaceOfTheCopyOnItsOwnPlaneIsAGroupOfKindFour) {
  copy();
  for (int k = 0; k < 6; ++k) kov::topo::script("istvuv", {0, 0, {}, box_answer(1, 1, 1, 1, 0.0, 1.0, 0.0, 1.0)});
  std::vector<int32_t> groups(5 * 6, -9);
  int32_t characteristic[5] = {0, 0, 0, 0, 3}, N = 0, status = 0;
  const int32_t F0 = 6;
  ASSERT_EQ(shliop(&F0, thickness, signs.data(), groups.data(), reinterpret_cast<int16_t*>(groups.data()), &N, data,
                   characteristic, &status),
            0)
      << status;
  ASSERT_EQ(N, 6);
  for (int32_t g = 1; g <= 6; ++g) {
    const int32_t f = 6 + g, base = g;
    const int32_t* G = &groups[5 * (g - 1)];
    const int32_t support = feat::get(blk::kSupport, signs[4 * (g - 1) + 1], feat::support_at::kId);
    EXPECT_EQ(signs[4 * (g - 1) + 3], g) << f;
    EXPECT_EQ(G[0], 1);
    EXPECT_EQ(G[1], support);
    EXPECT_EQ(G[2], feat::get(blk::kFace, base, feat::face_at::kSurface));
    EXPECT_EQ(G[3], 4);
    EXPECT_EQ(G[4], 0);
  }
  EXPECT_EQ(characteristic[3], 0);
}

TEST_F(ShellGeometry, FacesOfOneSupportShareAGroupWhoseBoxIsMergedAndWidened) {
  copy();
  // Face 8 made to lie on the support record of face 7; face 12 without
  // support record belongs to no group.
  signs[4 * 1 + 1] = signs[1];
  signs[4 * 5 + 1] = 0;
  kov::topo::script("istvuv", {0, 0, {}, box_answer(1, 1, 1, 1, 0.2, 0.5, 0.3, 0.6)});
  kov::topo::script("istvuv", {0, 0, {}, box_answer(1, 1, 1, 1, 0.1, 0.4, 0.4, 0.9)});
  for (int k = 0; k < 3; ++k) kov::topo::script("istvuv", {0, 0, {}, box_answer(1, 1, 1, 1, 0.0, 1.0, 0.0, 1.0)});
  std::vector<int32_t> groups(5 * 6, 0);
  int32_t characteristic[5] = {0, 0, 0, 0, 3}, N = 0, status = 0;
  const int32_t F0 = 6;
  ASSERT_EQ(shliop(&F0, thickness, signs.data(), groups.data(), reinterpret_cast<int16_t*>(groups.data()), &N, data,
                   characteristic, &status),
            0)
      << status;
  EXPECT_EQ(N, 4);
  EXPECT_EQ(signs[3], 1);
  EXPECT_EQ(signs[4 + 3], 1);
  EXPECT_EQ(signs[4 * 5 + 3], -1);
  // The work surface of group 1 took the merged box, widened by ten
  // times the first tolerance on its plane.
  unsigned char box[40];
  ASSERT_EQ(isgluv(&groups[2], box, &status), 0);
  double params[4];
  std::memcpy(params, box + 8, 32);
  const double margin = 10 * feat::tolerance(1);
  EXPECT_NEAR(params[0], 0.1 - margin, 1e-15);
  EXPECT_NEAR(params[1], 0.5 + margin, 1e-15);
  EXPECT_NEAR(params[2], 0.3 - margin, 1e-15);
  EXPECT_NEAR(params[3], 0.9 + margin, 1e-15);
}

// A cylinder of radius 1 about the z axis from z = 0 to z = 2, a cone of
// radii 1 and 2 over the same height, a sphere of radius 1 at (1, 2, 3).
int32_t cylinder(double r1, double r2) {
  const double placement[12] = {}, centres[6] = {0, 0, 0, 0, 0, 2}, reference[3] = {1, 0, 0}, radii[2] = {r1, r2},
               angles[2] = {0, 2 * kPi};
  const int32_t fixed = 1;
  int32_t s = 0, status = 0;
  EXPECT_EQ(prscon(placement, &fixed, centres, reference, radii, angles, &s, &status), 0);
  return s;
}
int32_t sphere() {
  const double placement[12] = {}, centre[3] = {1, 2, 3}, axes[6] = {0, 0, 1, 1, 0, 0}, radius = 1.0,
               longitudes[2] = {0, 2 * kPi}, polar[2] = {0, kPi};
  const int32_t fixed = 1;
  int32_t s = 0, status = 0;
  EXPECT_EQ(prssph(placement, &fixed, centre, axes, &radius, longitudes, polar, &s, &status), 0);
  return s;
}
std::vector<double> exact_of(int32_t surface) {
  int32_t address = 0, length = 0;
  const int32_t kind = 51;
  EXPECT_EQ(adres1(&surface, &kind, &address, &length), 0);
  const double* w = kov::shw::record(address);
  return std::vector<double>(w, w + length);
}
// The corner points of the surface's patches (every patch's four, whatever
// its numbers of coefficients).
std::vector<std::array<double, 3>> corners(int32_t surface) {
  std::vector<std::array<double, 3>> out;
  int32_t address = 0, length = 0;
  const int32_t kind = 2;
  EXPECT_EQ(adres1(&surface, &kind, &address, &length), 0);
  const double* r = kov::shw::record(address);
  const auto h = kov::curves::header(r, 1);
  const double* p = r + 4;
  for (int k = 0; k < h.f1 * h.f2; ++k) {
    const auto ph = kov::curves::header(p, 1);
    const int nu = ph.f2, nv = ph.f3;
    const double* c = p + 5;
    for (int corner = 0; corner < 4; ++corner) {
      std::array<double, 3> x{};
      const double s = corner & 1, t = corner >> 1;
      for (int i = 0; i < 3; ++i) {
        const double* q = c + nu * nv * i;
        double tj = 1.0;
        for (int b = 0; b < nv; ++b, tj *= t) {
          double si = 1.0;
          for (int a = 0; a < nu; ++a, si *= s) x[i] += q[a + nu * b] * si * tj;
        }
      }
      out.push_back(x);
    }
    p += kov::curves::patch_length_words(nu, nv);
  }
  return out;
}

TEST_F(ShellGeometry, PlanesCylindersConesAndSpheresAreOffsetIntoSurfacesOfTheirKind) {
  double request[10] = {};
  int32_t status = 0, offset = 0;
  // A plane of the cube moves along its normal.
  {
    const int32_t face = cube.faces[0];
    int32_t plane = 0, kind = 0;
    ASSERT_EQ(recfon(&face, &plane, &kind), 0);
    const int32_t id = m.id(plane);
    request[0] = 0.25;
    ASSERT_EQ(prsoff(&id, request, &offset, &status), 0) << status;
    int32_t made = 0, type = 0, sub = 0;
    ASSERT_EQ(giucnz(&offset, &made, &status), 0);
    lectyp(&made, &type, &sub);
    EXPECT_EQ(type, 4);
    double e0[4], e1[4];
    for (auto [element, e] : {std::pair{plane, e0}, std::pair{made, e1}}) {
      int32_t address = 0, length = 0;
      const int32_t two = 2;
      ASSERT_EQ(adres1(&element, &two, &address, &length), 0);
      eqcarp(kov::shw::record(address), &e[0], &e[1], &e[2], &e[3]);
    }
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(e1[k], e0[k], 1e-12);
    EXPECT_NEAR(std::fabs(e1[3] - e0[3]), 0.25, 1e-12);
  }
  struct Case {
    const char* what;
    int32_t surface;
    double d;
    int16_t form;
    double radius1, radius2;  // expected radii (sphere: one)
  };
  // A curved support moves along its own normal, the way its faces of
  // orientation +1 look (towards its axis or centre), as a plane moves
  // along its normal.
  const double slope = std::sqrt(1.0 + 0.25);
  for (const Case& c : {Case{"cylinder", cylinder(1, 1), -0.25, 7, 1.25, 1.25},
                        Case{"cylinder inwards", cylinder(1, 1), 0.5, 7, 0.5, 0.5},
                        Case{"cone", cylinder(1, 2), 0.25, 9, 1 - 0.25 * slope, 2 - 0.25 * slope},
                        Case{"sphere", sphere(), 0.25, 5, 0.75, 0.75}}) {
    request[0] = c.d;
    const int32_t id = m.id(c.surface);
    ASSERT_EQ(prsoff(&id, request, &offset, &status), 0) << c.what << " " << status;
    int32_t made = 0, type = 0, sub = 0;
    ASSERT_EQ(giucnz(&offset, &made, &status), 0);
    lectyp(&made, &type, &sub);
    EXPECT_EQ(type, 5) << c.what;
    const std::vector<double> w = exact_of(made);
    EXPECT_EQ(kov::curves::header(w.data(), 1).f1, c.form) << c.what;
    if (c.form == 5) {
      EXPECT_NEAR(w[4], c.radius1, 1e-12) << c.what;
      for (const auto& p : corners(made))
        EXPECT_NEAR(std::hypot(p[0] - 1, p[1] - 2, p[2] - 3), c.radius1, 1e-12) << c.what;
    } else {
      EXPECT_NEAR(w[7], c.radius1, 1e-12) << c.what;
      EXPECT_NEAR(w[8], c.radius2, 1e-12) << c.what;
      // Every corner point lies on the new surface: at its station's radius.
      for (const auto& p : corners(made))
        EXPECT_NEAR(std::hypot(p[0], p[1]), c.radius1 + (c.radius2 - c.radius1) * p[2] / 2, 1e-12) << c.what;
    }
  }
  // Offsets that would shrink a radius to nothing are refused; a torus is
  // the host's to offset (unscripted here).
  request[0] = 1.0;
  const int32_t s = m.id(sphere());
  EXPECT_EQ(prsoff(&s, request, &offset, &status), 1);
  EXPECT_EQ(status, 303);
  const double placement[12] = {}, points[6] = {0, 0, 0, 3, 0, 0}, axis[3] = {0, 0, 1}, radii[2] = {1, 3},
               ru[2] = {0, 2 * kPi}, rv[2] = {0, 2 * kPi};
  const int32_t fixed = 1;
  int32_t torus = 0;
  ASSERT_EQ(prstor(placement, &fixed, points, axis, radii, ru, rv, &torus, &status), 0);
  const int32_t t = m.id(torus);
  request[0] = 0.1;
  EXPECT_EQ(prsoff(&t, request, &offset, &status), 1);
  EXPECT_EQ(status, 3999);
}

TEST_F(ShellGeometry, ExtensionAmountsAreLimitedSideBySide) {
  const double zero = 0.0, tol1 = feat::tolerance(1), tol3 = feat::tolerance(3);
  unsigned char box[40] = {};
  int32_t status = 0;
  const int32_t no = 0;
  // On a plane no side is extended and the geometry is not asked.
  {
    const int32_t face = cube.faces[0];
    int32_t plane = 0, kind = 0;
    ASSERT_EQ(recfon(&face, &plane, &kind), 0);
    const int32_t id = m.id(plane);
    double amounts[4] = {0.3, -tol3, 5e-6, 0.2};
    ASSERT_EQ(shlmjp(&no, &id, &zero, amounts, box, &status), 0) << status;
    for (double a : amounts) EXPECT_EQ(a, 0.0);
  }
  // On a curved support whose boundaries the host knows (a sphere): nothing
  // asked, at most the second tolerance, the floor of ten first
  // tolerances, a length kept.
  const int32_t cyl = m.id(sphere());
  kov::topo::script("ypuvsa", {0, 0, {0, 0, 0, 0}, {}});
  kov::topo::script("womjpx", {0, 0, {}, {}});
  double amounts[4] = {-tol3, 5e-8, 5e-6, 0.3};
  ASSERT_EQ(shlmjp(&no, &cyl, &zero, amounts, box, &status), 0) << status;
  EXPECT_EQ(amounts[0], 0.0);
  EXPECT_EQ(amounts[1], 0.0);
  EXPECT_EQ(amounts[2], 10 * tol1);
  EXPECT_EQ(amounts[3], 0.3);
  // A support closed in u whose two u sides are natural boundaries is not
  // extended in u.
  kov::topo::script("ypuvsa", {0, 0, {1, 0, 1, 0}, {}});
  kov::topo::script("surclo", {0, 0, {1}, {}});
  kov::topo::script("surcot", {0, 0, {}, {1.0, 1.0, 1.0, 1.0}});
  kov::topo::script("womjpx", {0, 0, {}, {}});
  double closed[4] = {0.3, 0.3, 0.3, 0.3};
  ASSERT_EQ(shlmjp(&no, &cyl, &zero, closed, box, &status), 0) << status;
  EXPECT_EQ(closed[0], 0.0);
  EXPECT_EQ(closed[1], 0.3);
  EXPECT_EQ(closed[2], 0.0);
  EXPECT_EQ(closed[3], 0.3);
  // Longer than half the third tolerance: refused.
  kov::topo::script("ypuvsa", {0, 0, {0, 0, 0, 0}, {}});
  double long_[4] = {0.6 * tol3, 0, 0, 0};
  kov::test::traces().clear();
  EXPECT_EQ(shlmjp(&no, &cyl, &zero, long_, box, &status), 1);
  EXPECT_EQ(status, 23);
  EXPECT_TRUE(kov::test::traced(6, "SHLMJP  "));
  // An exact cylinder (radius 1, axis 2 long, one row of four patches):
  // the box round the whole turn lies on its four natural boundaries and
  // the side is closed about its axis, so the v sides are not extended;
  // the u sides are moved out along the axis by their lengths. Nothing is
  // asked of a script.
  kov::topo::clear_script();
  const int32_t side = m.id(cylinder(1, 1));
  const int16_t patches[4] = {1, 1, 1, 4};
  const double params[4] = {0.0, 1.0, 0.0, 1.0};
  std::memcpy(box, patches, 8);
  std::memcpy(box + 8, params, 32);
  double both[4] = {0.3, 0.3, 0.2, 0.3};
  ASSERT_EQ(shlmjp(&no, &side, &zero, both, box, &status), 0) << status << kov::test::trace_dump();
  EXPECT_EQ(both[0], 0.3);
  EXPECT_EQ(both[1], 0.0);
  EXPECT_EQ(both[2], 0.2);
  EXPECT_EQ(both[3], 0.0);
  int16_t moved_patches[4];
  double moved[4];
  std::memcpy(moved_patches, box, 8);
  std::memcpy(moved, box + 8, 32);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(moved_patches[k], patches[k]) << k;
  EXPECT_NEAR(moved[0], -0.15, 1e-12);
  EXPECT_NEAR(moved[1], 1.1, 1e-12);
  EXPECT_NEAR(moved[2], 0.0, 1e-12);
  EXPECT_NEAR(moved[3], 1.0, 1e-12);
  EXPECT_EQ(kov::topo::scripted_calls(), std::vector<std::string>{});
}


// The groups of the one-layer copy: every face its own group on its plane.
class ShellOffsets : public ShellGeometry {
 protected:
  std::vector<int32_t> classes, groups;
  std::vector<double> amounts;
  int32_t characteristic[5] = {0, 0, 0, 0, 3};
  int32_t solution[5] = {0, 0, 0, 0, 2}, vertices[5] = {0, 0, 0, 0, 2};
  int32_t N = 0;
  // The entry of -0.1 that the layer's faces turned against their planes
  // take (as the signed thicknesses give it).
  const double values[2] = {0.1, -0.1};
  void grouped() {
    copy();
    int32_t status = 0;
    ASSERT_EQ(classify(&classes, &status), 0) << status;
    for (int32_t f = 7; f <= 12; ++f)
      if (feat::get<int16_t>(blk::kFace, f, feat::face_at::kOrientation) <= 0) signs[4 * (f - 7)] = 2;
    for (int k = 0; k < 6; ++k) kov::topo::script("istvuv", {0, 0, {}, box_answer(1, 1, 1, 1, 0.0, 1.0, 0.0, 1.0)});
    groups.assign(5 * 6, 0);
    const int32_t F0 = 6;
    ASSERT_EQ(shliop(&F0, values, signs.data(), groups.data(), reinterpret_cast<int16_t*>(groups.data()), &N, data,
                     characteristic, &status),
              0);
    amounts.assign(4 * 6, 0.0);
  }
  int32_t offsets(int32_t* message, int32_t* status) {
    const int32_t none = 0;
    return shlofa(groups.data(), reinterpret_cast<int16_t*>(groups.data()), &N, signs.data(), classes.data(), values,
                  data, characteristic, amounts.data(), solution, &none, vertices, message, status);
  }
  void TearDown() override {
    if (characteristic[0] != 0) detes(&characteristic[0]);
    ShellGeometry::TearDown();
  }
};

double distance_to_plane(int32_t plane_id, const double p[3]) {
  int32_t plane = 0, status = 0, address = 0, length = 0;
  const int32_t two = 2;
  EXPECT_EQ(giucnz(&plane_id, &plane, &status), 0);
  EXPECT_EQ(adres1(&plane, &two, &address, &length), 0);
  double a = 0, b = 0, c = 0, d = 0;
  eqcarp(kov::shw::record(address), &a, &b, &c, &d);
  return std::fabs(a * p[0] + b * p[1] + c * p[2] + d) / std::sqrt(a * a + b * b + c * c);
}

TEST_F(ShellOffsets, EveryPlaneOfTheCopyIsOffsetOutwardAndTheSupportRecordsTakeIt) {
  grouped();
  ASSERT_EQ(N, 6);
  std::vector<int32_t> former;
  for (int32_t g = 1; g <= 6; ++g) former.push_back(groups[5 * (g - 1) + 1]);
  int32_t message = -1, status = 0;
  ASSERT_EQ(offsets(&message, &status), 0) << status;
  EXPECT_EQ(message, 0);
  const double centre[3] = {0.5, 0.5, 0.5};
  for (int32_t g = 1; g <= 6; ++g) {
    const int32_t* G = &groups[5 * (g - 1)];
    EXPECT_NE(G[1], former[g - 1]) << g;
    // The cube's centre lay 0.5 from each face; the wall of 0.1 lies outside.
    EXPECT_NEAR(distance_to_plane(former[g - 1], centre), 0.5, 1e-12) << g;
    EXPECT_NEAR(distance_to_plane(G[1], centre), 0.6, 1e-12) << g;
    // A plane's offset is the whole plane: no work surface kept.
    EXPECT_EQ(G[2], 0) << g;
    const int32_t r = signs[4 * (g - 1) + 1];
    EXPECT_EQ(feat::get(blk::kSupport, r, feat::support_at::kId), G[1]) << g;
    EXPECT_EQ(feat::get(blk::kSupport, r, feat::support_at::kOldId), former[g - 1]) << g;
  }
}

TEST_F(ShellOffsets, TheMostSeriousFailureOfTheGroupsNamesTheMessage) {
  grouped();
  // Two groups moved onto tori, whose offsets are the host's: one cannot
  // be offset (1024), the other offset but not extended (4927).
  const double placement[12] = {}, points[6] = {0, 0, 0, 3, 0, 0}, axis[3] = {0, 0, 1}, radii[2] = {1, 3},
               ru[2] = {0, 2 * kPi}, rv[2] = {0, 2 * kPi};
  const int32_t fixed = 1;
  int32_t status = 0;
  auto torus = [&]() {
    int32_t t = 0;
    EXPECT_EQ(prstor(placement, &fixed, points, axis, radii, ru, rv, &t, &status), 0);
    return m.id(t);
  };
  struct Case {
    bool extension_first;
  };
  for (const Case c : {Case{false}, Case{true}}) {
    kov::topo::clear_script();
    const int32_t a = c.extension_first ? 2 : 1, b = c.extension_first ? 1 : 2;
    groups[5 * (a - 1) + 1] = torus(), groups[5 * (a - 1) + 3] = 11;  // offset, not extended
    groups[5 * (b - 1) + 1] = torus(), groups[5 * (b - 1) + 3] = 11;  // not offset
    amounts[4 * (a - 1)] = 0.5;
    const int32_t made = torus();
    kov::topo::Answer offset_made{0, 0, {made}, {}};
    kov::topo::Answer cannot{1, 303, {0}, {}};
    kov::topo::script("prsoff", a == 1 ? offset_made : cannot);
    kov::topo::script("prsoff", a == 1 ? cannot : offset_made);
    kov::topo::script("isgexf", {1, 5, {0}, {}});
    int32_t message = -1;
    kov::test::traces().clear();
    EXPECT_EQ(offsets(&message, &status), 1);
    EXPECT_EQ(message, 1024) << c.extension_first;
    EXPECT_EQ(status, 303) << c.extension_first;
    EXPECT_TRUE(kov::test::traced(2, "SHLOFA; "));
    // The offset of the group that failed later was erased.
    EXPECT_EQ(kov::cdb::find(kov::cdb::number_of(made)), nullptr) << c.extension_first;
    // A group failing without a message outranks them: unscripted.
    amounts[4 * (a - 1)] = 0.0;
  }
  kov::topo::clear_script();
  int32_t message = -1;
  EXPECT_EQ(offsets(&message, &status), 1);
  EXPECT_EQ(message, 0);
  EXPECT_EQ(status, 3999);
}

// A support known by its characteristic values (kind 26): the host builds
// a preliminary surface from its record and the group's two values, which
// is offset in the support's place and erased afterwards; its failures
// name the offset that cannot be computed (201) or stop the group.
TEST_F(ShellOffsets, ASupportKnownByItsValuesIsOffsetThroughItsPreliminarySurface) {
  grouped();
  groups[3] = 26;
  auto surfaces = [] {
    int32_t n = 0;
    for (const auto& [k, e] : kov::cdb::table()) n += e.type == 5;
    return n;
  };
  struct Case {
    const char* what;
    bool scripted;
    int32_t result, status, message, trace;
  };
  const Case cases[] = {
      {"unscripted, the host builds nothing: the group fails at step 4", false, 0, 3999, 0, 4 + 1000 * 3999},
      {"the host cannot build it (201): the offset cannot be computed", true, 1, 201, 1024, 4 + 1000 * 201},
      {"the preliminary surface is offset in the support's place", true, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kov::topo::clear_script();
    kov::geo::clear_preliminary_script();
    kov::test::traces().clear();
    const int32_t before = surfaces(), former = groups[1];
    int32_t made = 0;
    if (c.scripted) {
      kov::geo::script_preliminary({c.result, c.status, kov::fx::cylinder_patchwork(1.0, 2.0, 4)});
      if (c.status == 0) {
        made = m.id(m.surface(kov::fx::cylinder_patchwork(1.1, 2.0, 4)));
        kov::topo::script("prsoff", {0, 0, {made}, {}});
      }
    }
    int32_t message = -1, status = -1;
    EXPECT_EQ(offsets(&message, &status), c.status == 0 ? 0 : 1);
    EXPECT_EQ(status, c.status) << kov::test::trace_dump();
    EXPECT_EQ(message, c.message);
    ASSERT_EQ(kov::geo::preliminary_calls().size(), 1u);
    EXPECT_EQ(kov::geo::preliminary_calls()[0], (std::vector<double>{0.0, 0.0})) << "the group has no values";
    if (c.trace != 0) {
      EXPECT_TRUE(kov::test::traced(c.trace, "SHLOFD  ")) << kov::test::trace_dump();
      EXPECT_EQ(surfaces(), before) << "nothing left";
      if (c.message == 1024) {
        // The faces on the support are named in the journal's error
        // record, its three reals 0.
        int32_t code = 0, value = 0, count = 0, list[16] = {}, st = 0;
        double reals[3] = {1, 1, 1};
        char text[36];
        ASSERT_EQ(isterr(&code, text, &value, reals, &count, list, &st, 35), 0);
        EXPECT_EQ(code, 15);
        EXPECT_EQ(count, 1);
        EXPECT_EQ(std::vector<double>(reals, reals + 3), std::vector<double>(3, 0.0));
      }
      continue;
    }
    // The group takes the offset; the preliminary surface is gone.
    EXPECT_EQ(groups[1], made);
    EXPECT_NE(groups[1], former);
    EXPECT_EQ(surfaces(), before + (made != 0 ? 1 : 0));
  }
  kov::geo::clear_preliminary_script();
}

// A group on a torus (the host's to offset) with a work surface box: the
// offset's mapping carries the box's two corners onto the new surface. A
// lower corner at the very end of a patch starts the next; an upper
// corner at the very start of a patch ends the one before with fraction 1.
TEST_F(ShellOffsets, TheWorkSurfaceBoxIsCarriedOntoACurvedOffsetByItsMapping) {
  grouped();
  const double placement[12] = {}, points[6] = {0, 0, 0, 3, 0, 0}, axis[3] = {0, 0, 1}, radii[2] = {1, 3},
               ru[2] = {0, 2 * kPi}, rv[2] = {0, 2 * kPi};
  const int32_t fixed = 1;
  int32_t status = 0;
  auto torus = [&]() {
    int32_t t = 0;
    EXPECT_EQ(prstor(placement, &fixed, points, axis, radii, ru, rv, &t, &status), 0);
    return m.id(t);
  };
  struct Case {
    const char* what;
    bool mapped;
    int32_t status, trace;
  };
  const Case cases[] = {
      {"both corners mapped", true, 0, 0},
      {"the host cannot place the lower corner: step 13, message 4931", false, 3999, 13 + 1000 * 3999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kov::topo::clear_script();
    kov::test::traces().clear();
    groups[1] = torus(), groups[3] = 11;
    // The work surface: u over patches 1 to 2, v over patch 1.
    const int16_t patches[4] = {1, 2, 1, 1};
    const double params[4] = {0.25, 0.75, 0.0, 1.0};
    unsigned char box[40];
    std::memcpy(box, patches, 8);
    std::memcpy(box + 8, params, 32);
    int32_t work = 0;
    ASSERT_EQ(isgwuv(box, &groups[1], &work, &status), 0);
    groups[2] = work;
    const int32_t made = torus();
    std::vector<double> mapping(12, 0.0);
    mapping[0] = 1.0;
    kov::topo::script("prsoff", {0, 0, {made}, mapping});
    if (c.mapped) {
      kov::topo::script("ytpipa", {0, 0, {}, {std::nextafter(2.0, 0.0), 1.25}});
      kov::topo::script("ytpipa", {0, 0, {}, {3.0, 2.5}});
    }
    int32_t message = -1;
    EXPECT_EQ(offsets(&message, &status), c.status == 0 ? 0 : 1);
    EXPECT_EQ(status, c.status) << kov::test::trace_dump();
    if (c.status != 0) {
      EXPECT_EQ(message, kNotDefinedMessage);
      EXPECT_TRUE(kov::test::traced(c.trace, "SHLOFD  ")) << kov::test::trace_dump();
      EXPECT_EQ(kov::cdb::find(kov::cdb::number_of(made)), nullptr) << "the offset is erased";
      continue;
    }
    EXPECT_EQ(groups[1], made);
    // The new work surface keeps the mapped box.
    ASSERT_NE(groups[2], 0);
    unsigned char got[40];
    ASSERT_EQ(isgluv(&groups[2], got, &status), 0);
    int16_t gp[4];
    double gv[4];
    std::memcpy(gp, got, 8);
    std::memcpy(gv, got + 8, 32);
    EXPECT_EQ(gp[0], 2) << "the lower u corner starts patch 2";
    EXPECT_EQ(gp[1], 2) << "the upper u corner ends patch 2";
    EXPECT_EQ(gp[2], 1);
    EXPECT_EQ(gp[3], 2);
    EXPECT_EQ(gv[0], 0.0);
    EXPECT_EQ(gv[1], 1.0);
    EXPECT_DOUBLE_EQ(gv[2], 0.25);
    EXPECT_DOUBLE_EQ(gv[3], 0.5);
  }
}

// The work curve of an edge the group carries, in the parameters of its
// support: on an offset plane, which keeps them, the same record becomes
// the edge's new work curve; on a torus the host's offset maps it, its
// image checked for short arcs. A curve of another surface, or one the
// host cannot give, stops the group with message 4932.
TEST_F(ShellOffsets, AWorkCurveOfTheGroupIsCarriedOntoItsOffset) {
  grouped();
  const int32_t e = 25, g = 1, support = groups[1];
  const std::vector<double> record = kov::fx::face_curve_record({{1, 1, {0.0, 1.0}, {0.5, 0.0}}});
  const double placement[12] = {}, points[6] = {0, 0, 0, 3, 0, 0}, axis[3] = {0, 0, 1}, radii[2] = {1, 3},
               ru[2] = {0, 2 * kPi}, rv[2] = {0, 2 * kPi};
  const int32_t fixed = 1;
  int32_t status = 0;
  auto torus = [&]() {
    int32_t t = 0;
    EXPECT_EQ(prstor(placement, &fixed, points, axis, radii, ru, rv, &t, &status), 0);
    return m.id(t);
  };
  struct Case {
    const char* what;
    bool curved, same_surface, scripted;
    int32_t status, message, trace;
  };
  const Case cases[] = {
      {"an offset plane keeps the curve's record", false, true, true, 0, 0, 0},
      {"a torus's offset maps it", true, true, true, 0, 0, 0},
      {"a curve of another surface", false, false, true, 161, 4932, 32 + 1000 * 161},
      {"the host gives nothing for the curve", false, true, false, 3999, 4932, 17 + 1000 * 3999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kov::topo::clear_script();
    kov::test::traces().clear();
    const int32_t on = c.curved ? torus() : support;
    // The edge carries a work curve on the support, held in a table of
    // `data` whose index the host gives.
    int32_t handle = 0, index = 0;
    const int32_t kind = 3, n = static_cast<int32_t>(record.size());
    ASSERT_EQ(altes(data, &kind, &n, &index, &handle), 0);
    std::copy(record.begin(), record.end(), data + (index - 1));
    feat::put<int16_t>(blk::kEdge, e, feat::edge_at::kMark, static_cast<int16_t>(g));
    feat::put(blk::kEdge, e, feat::edge_at::kCurve, 4242);
    feat::put(blk::kEdge, e, feat::edge_at::kId, 777);
    for (int32_t at : {feat::edge_at::kStart, feat::edge_at::kEnd})
      feat::put(blk::kVertex, feat::get(blk::kEdge, e, at), feat::vertex_at::kPoint, -1);
    const int32_t made = c.curved ? torus() : 0;
    std::vector<double> image = record;
    image[3] += 0.25;  // the image lies a quarter higher in v
    if (c.curved) {
      std::vector<double> mapping(12, 0.0);
      mapping[0] = 1.0;
      kov::topo::script("prsoff", {0, 0, {made}, mapping});
      kov::topo::script("woimar", {0, 0, {}, image});
    }
    // The host names the record by its address (as adres1 gives it), then
    // the curve's surface.
    if (c.scripted)
      kov::topo::script("isglcz", {0, 0, {index - kov::shw::records_offset(), c.same_surface ? on : on + 1}, {0.0, 1.0}});
    kov::topo::script("isgwrb", {});
    kov::topo::script("isgwrz", {0, 0, {5151}, {}});
    const std::size_t before = kov::topo::geometry_count();
    const int32_t group_kind = c.curved ? 11 : 4, no_work = 1, flags[4] = {0, 0, 0, 0}, pair[2] = {0, 0};
    const double thickness = 0.1, amounts4[4] = {0, 0, 0, 0}, two[2] = {0, 0};
    unsigned char box[40] = {}, out[40] = {};
    int32_t whole = 0, surface = 0, message = -1;
    EXPECT_EQ(shlofd(&on, &group_kind, two, &thickness, &no_work, box, &g, flags, amounts4, pair, &whole, out,
                     &surface, &message, &status),
              c.status == 0 ? 0 : 1);
    EXPECT_EQ(status, c.status) << kov::test::trace_dump();
    EXPECT_EQ(message, c.message);
    if (c.status != 0) {
      EXPECT_TRUE(kov::test::traced(c.trace, "SHLOFD  ")) << kov::test::trace_dump();
      EXPECT_EQ(feat::get(blk::kEdge, e, feat::edge_at::kCurve), 4242) << "the old work curve stays";
    } else {
      EXPECT_NE(surface, on);
      // The new work curve holds the record (or its image), and the edge's
      // identifier moved to its former one.
      EXPECT_EQ(feat::get(blk::kEdge, e, feat::edge_at::kCurve), 5151);
      EXPECT_EQ(feat::get(blk::kEdge, e, feat::edge_at::kId), 0);
      EXPECT_EQ(feat::get(blk::kEdge, e, feat::edge_at::kOldId), 777);
      ASSERT_EQ(kov::topo::geometry_count(), before + 1);
      EXPECT_EQ(kov::topo::geometry_words(before), c.curved ? image : record);
      int32_t gone = 0, st = 0;
      if (giucnz(&surface, &gone, &st) == 0) mbueff(&gone, &st);
    }
    detes(&handle);
  }
}

TEST_F(ShellGeometry, BisectorsAreAskedOncePerSmoothPairWhoseFacesBothMove) {
  copy();
  std::vector<int32_t> classes;
  int32_t status = 0;
  ASSERT_EQ(classify(&classes, &status), 0);
  const int32_t a = 25, pa = feat::get(blk::kEdge, a, feat::edge_at::kPartner);
  auto face = [](int32_t e) { return feat::get(blk::kEdge, e, feat::edge_at::kFace); };
  int32_t b = 26;
  auto apart = [&](int32_t x) { return face(x) != face(a) && face(x) != face(pa); };
  while (!(apart(b) && apart(feat::get(blk::kEdge, b, feat::edge_at::kPartner)))) ++b;
  const int32_t pb = feat::get(blk::kEdge, b, feat::edge_at::kPartner);
  for (int32_t e : {a, pa, b, pb}) classes[3 * (e - 25)] = 3;
  int32_t triples[5] = {0, 0, 0, 0, 2}, lengths[5] = {0, 0, 0, 0, 3};
  const int32_t v = 2;
  int32_t failures = -1;
  // Both pairs between moving faces: one failure each, from the lower edge.
  ASSERT_EQ(shlamv(&v, classes.data(), signs.data(), thickness, triples, lengths, &failures, &status), 0) << status;
  EXPECT_EQ(failures, 2);
  // A pair with a face of no offset is left out.
  signs[4 * (feat::get(blk::kEdge, b, feat::edge_at::kFace) - 7)] = 0;
  ASSERT_EQ(shlamv(&v, classes.data(), signs.data(), thickness, triples, lengths, &failures, &status), 0);
  EXPECT_EQ(failures, 1);
  // No work curve changed.
  EXPECT_EQ(feat::get(blk::kEdge, a, feat::edge_at::kCurve), 0);
}

TEST_F(ShellGeometry, MarkedEdgeEndsHaveTheirWorkCurvesExtended) {
  copy();
  std::vector<int32_t> classes;
  int32_t status = 0;
  ASSERT_EQ(classify(&classes, &status), 0);
  // Edge 25 borders a face without support: class 4, no end marked; edge
  // 27 the same with its end marked.
  int32_t c = 27;
  if (c == feat::get(blk::kEdge, 25, feat::edge_at::kPartner)) ++c;
  for (std::size_t k = 2; k < classes.size(); k += 3) classes[k] = 0;
  classes[0] = 4, classes[3 * (c - 25)] = 4, classes[3 * (c - 25) + 2] = 2;
  kov::topo::script("shleab", {0, 0, {4242}, {}});
  const int32_t E0 = 24;
  ASSERT_EQ(shlexm(&E0, classes.data(), &status), 0) << status;
  EXPECT_EQ(feat::get(blk::kEdge, 25, feat::edge_at::kCurve), feat::get(blk::kEdge, 1, feat::edge_at::kCurve));
  EXPECT_EQ(feat::get(blk::kEdge, c, feat::edge_at::kCurve), 4242);
  for (int32_t e : {25, c}) {
    EXPECT_EQ(feat::get<int16_t>(blk::kEdge, e, feat::edge_at::kMark), 1);
    for (int32_t at : {feat::edge_at::kStart, feat::edge_at::kEnd})
      EXPECT_EQ(feat::get(blk::kVertex, feat::get(blk::kEdge, e, at), feat::vertex_at::kPoint), 0);
  }
  // The partners of a smooth edge must carry the same marks.
  const int32_t p = feat::get(blk::kEdge, 30, feat::edge_at::kPartner);
  for (int32_t& w : classes) w = w == 4 ? 1 : w;
  classes[3 * (30 - 25)] = classes[3 * (p - 25)] = 2;
  classes[3 * (30 - 25) + 2] = 1;
  kov::test::traces().clear();
  EXPECT_EQ(shlexm(&E0, classes.data(), &status), 1);
  EXPECT_EQ(status, 89);
  EXPECT_TRUE(kov::test::traced(6 + 8900, "SHLEXM  "));
}

TEST_F(ShellOffsets, VertexSolutionsSettleTheEdgesThatWaitedForThem) {
  grouped();
  // Planes need no solution; an edge of class 5 whose base edge is sharp
  // becomes class 1, one whose base edge is smooth class 3 (its
  // convexity from its angle, its work curve cleared).
  const int32_t a = 25, b = 26;
  classes[3 * (a - 25)] = 5, classes[3 * (b - 25)] = 5;
  feat::put<int16_t>(blk::kEdge, b - 24, feat::edge_at::kConvexity, 0);
  feat::put<double>(blk::kEdge, b, feat::edge_at::kAngle, -0.5);
  feat::put(blk::kEdge, b, feat::edge_at::kCurve, 77);
  int32_t status = 0;
  ASSERT_EQ(shlsod(signs.data(), groups.data(), classes.data(), values, data, solution, vertices, &status), 0);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(classes[3 * (a - 25)], 1);
  EXPECT_EQ(classes[3 * (b - 25)], 3);
  EXPECT_EQ(feat::get<int16_t>(blk::kEdge, b, feat::edge_at::kConvexity), -1);
  EXPECT_EQ(feat::get(blk::kEdge, b, feat::edge_at::kCurve), 0);
  EXPECT_EQ(solution[3], 0);
  EXPECT_EQ(vertices[3], 0);
  // Two consecutive iso-parameter edges of a curved group whose base
  // edges are no neighbours in the solid's loop stop the search.
  const int32_t f = 7, g = signs[3];
  groups[5 * (g - 1) + 3] = 7;
  const int32_t e = feat::get(blk::kLoop, feat::get(blk::kFace, f, feat::face_at::kLoop), feat::loop_at::kEdge);
  const int32_t n = feat::get(blk::kEdge, e, feat::edge_at::kNext);
  classes[3 * (e - 25) + 1] = classes[3 * (n - 25) + 1] = 1;
  const int32_t e0 = e - 24, m0 = n - 24, after = feat::get(blk::kEdge, m0, feat::edge_at::kNext);
  feat::put(blk::kEdge, e0, feat::edge_at::kNext, after);
  kov::test::traces().clear();
  EXPECT_EQ(shlsod(signs.data(), groups.data(), classes.data(), values, data, solution, vertices, &status), 0);
  EXPECT_EQ(status, 161);
  EXPECT_TRUE(kov::test::traced(4 + 161000, "SHLSDF; "));
  EXPECT_TRUE(kov::test::traced(2 + 161000, "SHLSOD; "));
  feat::put(blk::kEdge, e0, feat::edge_at::kNext, m0);
}

TEST_F(ShellOffsets, ExtensionsAcrossAnEdgeKeepTheLargerAmountAndEdgeEndsKeepTheirLongestLength) {
  grouped();
  // Across an edge between two planes nothing is asked.
  const double tol3 = feat::tolerance(3);
  for (double& a : amounts) a = -tol3;
  const int32_t k = 1, c = 25;
  int32_t status = 0;
  ASSERT_EQ(shlexa(&k, &c, groups.data(), &N, values, signs.data(), amounts.data(), &status), 0) << status;
  for (double a : amounts) EXPECT_EQ(a, -tol3);
  // The face of edge 25 moved onto a cylinder: its group's amounts are the
  // larger of the old and the host's (scripted).
  const int32_t g = signs[4 * (feat::get(blk::kEdge, c, feat::edge_at::kFace) - 7) + 3];
  groups[5 * (g - 1) + 1] = groups[5 * (g - 1) + 2] = m.id(cylinder(1, 1));
  amounts[4 * (g - 1) + 1] = 0.7;
  kov::topo::script("woleea", {0, 0, {}, {0.1, 0.2, -1.0, 0.3}});
  ASSERT_EQ(shlexa(&k, &c, groups.data(), &N, values, signs.data(), amounts.data(), &status), 0) << status;
  EXPECT_EQ(std::vector<double>(amounts.begin() + 4 * (g - 1), amounts.begin() + 4 * g),
            (std::vector<double>{0.1, 0.7, -1.0, 0.3}));
  // Lengths of a class-3 edge end, for it and its partner.
  const int32_t e = 30, p = feat::get(blk::kEdge, e, feat::edge_at::kPartner);
  classes[3 * (e - 25)] = 3;
  int32_t triples[5] = {0, 0, 0, 0, 2}, lengths[5] = {0, 0, 0, 0, 3};
  const double normal[3] = {0, 0, 1};
  struct Case {
    double d, kept;
  };
  for (const Case& x : {Case{1e-8, 0.0}, Case{5e-6, 1e-5}, Case{0.5, 0.5}, Case{0.25, 0.5}}) {
    const double offset[3] = {0, 0, x.d};
    ASSERT_EQ(shlxab(classes.data(), &e, normal, offset, triples, lengths, &status), 0);
    if (x.kept == 0.0) {
      EXPECT_EQ(triples[3], 0);
      continue;
    }
    ASSERT_EQ(triples[3], 6);
    EXPECT_EQ(feat::int_at(data, triples, 1), e);
    EXPECT_EQ(feat::int_at(data, triples, 4), p);
    ASSERT_EQ(lengths[3], 2);
    EXPECT_NEAR(feat::item_at(data, lengths, 1), x.kept, 1e-15);
    EXPECT_NEAR(feat::item_at(data, lengths, 2), x.kept, 1e-15);
  }
  detes(&triples[0]);
  detes(&lengths[0]);
}

TEST_F(ShellOffsets, TheVertexPointsOfTheNewVolumeAreWhereItsOffsetPlanesMeet) {
  grouped();
  int32_t message = 0, status = 0;
  ASSERT_EQ(offsets(&message, &status), 0) << status;
  // The points of the new volume: none on a smooth edge, none where four
  // edges meet; the phase's closing meets the offset planes.
  const int32_t v = 2, E0 = 24;
  EXPECT_EQ(shlged(&v, &E0, classes.data(), &status), 0);
  ASSERT_EQ(status, 0);
  for (int32_t w = 49; w <= 96; ++w) {
    const int32_t id = feat::get(blk::kVertex, w, feat::vertex_at::kPoint);
    ASSERT_NE(id, 0) << w;
    int32_t point = 0;
    ASSERT_EQ(giucnz(&id, &point, &status), 0);
    int32_t address = 0, length = 0;
    const int32_t two = 2;
    ASSERT_EQ(adres1(&point, &two, &address, &length), 0);
    for (int k = 0; k < 3; ++k) {
      const double x = kov::shw::record(address)[k];
      EXPECT_TRUE(std::fabs(x + 0.1) < 1e-12 || std::fabs(x - 1.1) < 1e-12) << w << " " << x;
    }
  }
  // Every edge of the new volume has the line between its points, shared
  // with its partner, and every face its offset plane.
  for (int32_t e = 25; e <= 48; ++e) {
    EXPECT_NE(feat::get(blk::kEdge, e, feat::edge_at::kCurve), 0) << e;
    EXPECT_EQ(feat::get(blk::kEdge, e, feat::edge_at::kCurve),
              feat::get(blk::kEdge, feat::get(blk::kEdge, e, feat::edge_at::kPartner), feat::edge_at::kCurve));
  }
  for (int32_t f = 7; f <= 12; ++f) EXPECT_EQ(feat::get(blk::kFace, f, feat::face_at::kSurface), groups[5 * (f - 7) + 1]) << f;
  // The library makes the volume of the records: closed, consistent and
  // outward, the cube grown by the wall, 1.2 on a side.
  int32_t scratch[5] = {0, 0, 0, 0, 2};
  const int32_t variant = 1, pass = -1;
  ASSERT_EQ(istkre(&variant, &v, &pass, data, scratch, &status), 0) << status;
  const int32_t id = feat::get(blk::kVolume, v, feat::volume_at::kId);
  ASSERT_NE(id, 0);
  const int32_t volume = kov::cdb::number_of(id), mode = 0;
  int32_t answer = -1;
  ASSERT_EQ(tstvol(&volume, &mode, &answer, &status), 0) << status;
  EXPECT_EQ(answer, 0);
  float box[6] = {};
  ASSERT_EQ(volvol(&volume, box, &status), 0);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(box[2 * k], -0.1f, 1e-6) << k;
    EXPECT_NEAR(box[2 * k + 1], 1.1f, 1e-6) << k;
  }
  EXPECT_EQ(static_cast<int32_t>(kov::cdb::find(volume)->sons.size()), 6);
  // A phase that was never opened cannot be closed.
  const int32_t three = 3;
  EXPECT_EQ(istges(&three, &status), 1);
}

}  // namespace

namespace {

// The extension step around the vertices of the cube's copy: every vertex
// of the solid is handled once per layer through the face uses around it,
// its marks given back; planes ask for no amounts. A vertex whose move
// runs beyond half the third tolerance word goes on the failure list once
// per face use that finds it so.
TEST_F(ShellOffsets, EachVertexOfTheSolidIsMovedOnceAndAMoveTooFarListsIt) {
  grouped();
  const double tol3 = feat::tolerance(3);
  struct Case {
    double wall;
    int32_t listed;
  };
  for (const Case& x : {Case{0.1, 0}, Case{tol3, 24}}) {
    const double walls[2] = {x.wall, -x.wall};
    int32_t failures[5] = {0, 0, 0, 0, 2}, triples[5] = {0, 0, 0, 0, 2}, lengths[5] = {0, 0, 0, 0, 3};
    int32_t status = 0;
    ASSERT_EQ(shlexl(classes.data(), signs.data(), walls, groups.data(), &N, amounts.data(), failures, triples, lengths,
                     &status),
              0)
        << status << kov::test::trace_dump();
    for (double a : amounts) EXPECT_EQ(a, -tol3);
    EXPECT_EQ(triples[3], 0);
    ASSERT_EQ(failures[3], x.listed) << x.wall;
    std::vector<int32_t> listed;
    for (int32_t k = 1; k <= failures[3]; ++k) listed.push_back(feat::int_at(data, failures, k));
    std::sort(listed.begin(), listed.end());
    for (std::size_t k = 0; k < listed.size(); ++k) EXPECT_LE(listed[k], 24);
    EXPECT_EQ(std::unique(listed.begin(), listed.end()) - listed.begin(), x.listed == 0 ? 0 : 8);
    for (int32_t e = 1; e <= 24; ++e)
      for (int32_t at : {feat::edge_at::kStart, feat::edge_at::kEnd}) EXPECT_GT(feat::get(blk::kEdge, e, at), 0) << e;
    // No edge of the copy is smooth: no end is marked.
    for (int32_t e = 25; e <= 48; ++e) EXPECT_EQ(classes[3 * (e - 25) + 2], 0) << e;
    if (failures[0] != 0) detes(&failures[0]);
  }
  // A vertex already handled is left alone: a second call does nothing.
  const int32_t c = 25, two = 2, one = 1;
  int32_t failures[5] = {0, 0, 0, 0, 2}, triples[5] = {0, 0, 0, 0, 2}, lengths[5] = {0, 0, 0, 0, 3}, status = 0;
  EXPECT_EQ(shlexv(&c, &two, groups.data(), &N, values, signs.data(), &one, classes.data(), amounts.data(), failures,
                   triples, lengths, &status),
            0);
  EXPECT_EQ(status, 0);
  // A vertex field of 0 is broken topology.
  const int32_t o = 1, at = feat::get<int16_t>(blk::kEdge, c, feat::edge_at::kSense) > 0 ? feat::edge_at::kEnd : feat::edge_at::kStart;
  const int32_t kept = feat::get(blk::kEdge, o, at);
  feat::put(blk::kEdge, o, at, 0);
  EXPECT_EQ(shlexv(&c, &two, groups.data(), &N, values, signs.data(), &one, classes.data(), amounts.data(), failures,
                   triples, lengths, &status),
            1);
  EXPECT_EQ(status, 161);
  EXPECT_TRUE(kov::test::traced(7, "SHLEXV; "));
  feat::put(blk::kEdge, o, at, kept);
}

}  // namespace

namespace {

// The verification of a group's solution: a plane is no support for one
// (161); on a curved support the offset built with the solution (the
// host's, scripted) must meet, along every edge of the group, its
// partner's curve (the curves and their comparison are the host's,
// scripted): one edge that does not meet it and the solution is not kept.
TEST_F(ShellOffsets, ASolutionIsKeptOnlyWhenItsOffsetMeetsEveryPartnerCurve) {
  grouped();
  const int32_t f = 7, g = signs[3];
  int32_t reals[5] = {0, 0, 0, 0, 3}, kept = -1, status = 0;
  const int32_t record = 0, count = 0;
  EXPECT_EQ(shlsov(&groups[5 * (g - 1) + 1], &g, &record, nullptr, &count, signs.data(), values, classes.data(), reals,
                   &kept, &status),
            0);
  EXPECT_EQ(status, 161);
  EXPECT_EQ(kept, 0);
  EXPECT_TRUE(kov::test::traced(2 + 161000, "SHLSOV; "));
  // The group moved onto a cylinder; its face's four sharp edges.
  const int32_t support = m.id(cylinder(1, 1)), plane = groups[5 * (signs[7] - 1) + 1];
  groups[5 * (g - 1) + 1] = support;
  (void)f;
  for (bool meets : {true, false}) {
    kov::topo::script("wodstr", {0, 0, {support}, {}});
    for (int k = 0; k < 4; ++k) {
      kov::topo::script("isglcz", {0, 0, {0, support}, {0.0, 1.0}});
      kov::topo::script("isglcz", {0, 0, {0, plane}, {0.0, 1.0}});
      kov::topo::script("comare", {0, 0, {meets || k < 2 ? 1 : 0, 0}, {}});
      if (!meets && k == 2) break;
    }
    EXPECT_EQ(shlsov(&support, &g, &record, nullptr, &count, signs.data(), values, classes.data(), reals, &kept, &status),
              0);
    EXPECT_EQ(status, 0) << kov::test::trace_dump();
    EXPECT_EQ(kept, meets ? 1 : 0);
    kov::topo::Answer left;
    EXPECT_FALSE(kov::topo::next_answer("comare", &left)) << meets;
  }
  if (reals[0] != 0) detes(&reals[0]);
}

}  // namespace

namespace {

// The solution at a vertex: a candidate number outside the table is
// refused (161); a candidate whose uses around the vertex have no curve to
// place the vertex on (the copy's sharp edges wait for theirs) stops with
// 161 at the ring of uses and leaves no solution record.
TEST_F(ShellOffsets, TheSolutionAtAVertexStopsWhereItsUsesCannotBePlaced) {
  grouped();
  int32_t table[5] = {0, 0, 0, 0, 2}, status = 0;
  const int32_t n = 5, zero = 0;
  ASSERT_EQ(sorall(data, table, &n, &zero, &status), 0);
  const int32_t g = signs[3], e = 25, next = feat::get(blk::kEdge, e, feat::edge_at::kNext);
  const int32_t words[5] = {g, e, -next, 3, 0};
  for (int k = 0; k < 5; ++k) feat::set_int_at(data, table, k + 1, words[k]);
  table[3] = 5;
  for (int32_t j : {0, 2}) {
    EXPECT_EQ(shlsob(&j, table, signs.data(), groups.data(), classes.data(), data, solution, &status), 0);
    EXPECT_EQ(status, 161) << j;
    EXPECT_TRUE(kov::test::traced(1 + 161000, "SHLSOB; "));
  }
  const int32_t one = 1;
  EXPECT_EQ(shlsob(&one, table, signs.data(), groups.data(), classes.data(), data, solution, &status), 0);
  EXPECT_EQ(status, 161);
  // The ring of uses reports its own step (6 + 100 x 161), the vertex its
  // step 1.
  EXPECT_TRUE(kov::test::traced(6 + 16100, "SHLSO1; ")) << kov::test::trace_dump();
  EXPECT_TRUE(kov::test::traced(1 + 161000, "SHLSOB; "));
  EXPECT_FALSE(kov::test::traced(6 + 161000, "SHLSOB; "));
  EXPECT_EQ(solution[3], 0);
  detes(&table[0]);
}

}  // namespace
