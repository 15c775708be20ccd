// Exact generation of prism and pyramid nodes and the decoding of their
// profiles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "cdbtable.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovevaluation.h"
#include "kovgeometry.h"
#include "kovfixtures.h"
#include "kovgeneration.h"
#include "kovlxsystem.h"
#include "kovsolidtree.h"
#include "kovtopology.h"
#include "poolcount.h"
#define KOV_TRACEHOOK_READER
#include "tracehook.h"

using kov::test::traced;

namespace {

constexpr double kIdentity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
constexpr double kPi = 3.141592653589793;
const int32_t kDescriptor[4] = {101, 4, 0, 1};

int32_t word(const double* r, int u, int w) { return kov::load<int16_t>(r, 8u * (u - 1) + 2u * (w - 1)); }

// (faces, face number + 2) of each group of a volume record.
std::vector<std::pair<int32_t, int32_t>> groups(const double* r) {
  std::vector<std::pair<int32_t, int32_t>> out;
  int u = 6;
  for (int g = 0; g < word(r, 1, 2); ++g) {
    const int32_t k = word(r, u, 2);
    out.push_back({k, word(r, u + 1, 2)});
    u += (k + 1) / 2 + 2;
  }
  return out;
}

class Prism : public ::testing::Test {
 protected:
  void SetUp() override {
    kov::test::traces().clear();
    model.tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 1e-9});
    ground = model.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  }
  void TearDown() override { EXPECT_EQ(kov::fx::verify(), std::vector<std::string>{}); }

  int32_t elements() const { return static_cast<int32_t>(kov::cdb::table().size()); }

  // The prism description: direction D, the two limit planes, the
  // profile plane z = 0 and the curve count of each contour.
  static std::vector<double> record(const kov::fx::Vec3& d, const std::array<double, 4>& p1,
                                    const std::array<double, 4>& p2, const std::vector<int16_t>& contours) {
    std::vector<double> r(20, 0.0);
    for (int k = 0; k < 3; ++k) r[3 + k] = d[k];
    for (int k = 0; k < 4; ++k) r[6 + k] = p1[k], r[10 + k] = p2[k];
    r[16] = 1.0;  // the profile plane's normal (0, 0, 1), d = 0
    kov::store<int16_t>(r.data(), 18 * 8, static_cast<int16_t>(contours.size()));
    for (std::size_t i = 0; i < contours.size(); ++i) kov::store<int16_t>(r.data(), 18 * 8 + 2 * (i + 1), contours[i]);
    return r;
  }
  // A closed polygon of lines through the points (z = 0).
  std::vector<int32_t> polygon(const std::vector<std::array<double, 2>>& p) {
    std::vector<int32_t> out;
    for (std::size_t i = 0; i < p.size(); ++i) {
      const auto& a = p[i];
      const auto& b = p[(i + 1) % p.size()];
      const double dx = b[0] - a[0], dy = b[1] - a[1], l = std::hypot(dx, dy);
      out.push_back(model.line({a[0], a[1], 0}, {dx / l, dy / l, 0}, 0.0, l));
    }
    return out;
  }
  // A prism node over the curves, between z = 0 and z = 2 unless given.
  int32_t node(const std::vector<int32_t>& curves, const std::vector<int16_t>& contours,
               const kov::fx::Vec3& d = {0, 0, 1}, const std::array<double, 4>& p1 = {0, 0, 1, 0},
               const std::array<double, 4>& p2 = {0, 0, 1, -2}) {
    const int32_t n = model.element(255, 4, {{14, record(d, p1, p2, contours)}});
    for (int32_t c : curves) {
      const int32_t one = 1, code = 0;
      int32_t first = 0, count = 0, st = 0;
      ajopar(&n, &one, &code, &c, &first, &count, &st);
    }
    return n;
  }
  // A pyramid node over the curves (contours in the plane z = 0) and the
  // apex.
  int32_t pyramid(const std::vector<int32_t>& curves, const std::vector<int16_t>& contours, const kov::fx::Vec3& apex) {
    std::vector<double> r(12, 0.0);
    for (int k = 0; k < 3; ++k) r[3 + k] = apex[k];
    r[8] = 1.0;  // the base plane z = 0
    kov::store<int16_t>(r.data(), 10 * 8, static_cast<int16_t>(contours.size()));
    for (std::size_t i = 0; i < contours.size(); ++i) kov::store<int16_t>(r.data(), 10 * 8 + 2 * (i + 1), contours[i]);
    const int32_t n = model.element(255, 6, {{14, r}});
    for (int32_t c : curves) {
      const int32_t one = 1, code = 0;
      int32_t first = 0, count = 0, st = 0;
      ajopar(&n, &one, &code, &c, &first, &count, &st);
    }
    return n;
  }
  int32_t create(int32_t n, int32_t* status) {
    int32_t result = -1, auxiliary = -1;
    prxcre(&n, kIdentity, prmvis, &result, &auxiliary, kDescriptor, status);
    return result;
  }
  int32_t loops_of(int32_t face) { return word(model.record(face, 2), 1, 1); }

  kov::fx::Model model;
  int32_t ground = 0;
};

TEST_F(Prism, ProfilesGiveTheirEndAndLateralFaces) {
  const int32_t half_circle = model.circle(ground, 0, 0, 1, 0, kPi);
  const struct {
    const char* what;
    std::vector<int32_t> curves;
    std::vector<int16_t> contours;
    int32_t faces;
    std::vector<int32_t> sizes;  // faces of each group
    std::vector<int32_t> end_loops;
  } cases[] = {
      {"square", polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}}), {4}, 6, {1, 1, 1, 1, 1, 1}, {1, 1}},
      {"triangle", polygon({{0, 0}, {2, 0}, {0, 1}}), {3}, 5, {1, 1, 1, 1, 1}, {1, 1}},
      {"circle", {model.circle(ground, 3, 0, 1)}, {1}, 4, {1, 1, 2}, {1, 1}},
      {"half disc", {half_circle, model.line({-1, 0, 0}, {1, 0, 0}, 0.0, 2.0)}, {2}, 4, {1, 1, 1, 1}, {1, 1}},
      {"square with a hole", [&] {
         std::vector<int32_t> c = polygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
         for (int32_t h : polygon({{1, 1}, {1, 2}, {2, 2}, {2, 1}})) c.push_back(h);
         return c;
       }(), {4, 4}, 10, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {2, 2}},
  };
  for (const auto& c : cases) {
    const int32_t n = node(c.curves, c.contours);
    int32_t status = -1;
    kov::test::traces().clear();
    const int32_t volume = create(n, &status);
    ASSERT_EQ(status, 0) << c.what;
    int32_t count = 0;
    lecnpa(&volume, &count);
    EXPECT_EQ(count, c.faces) << c.what;
    std::vector<int32_t> sizes, numbers;
    for (const auto& [k, number] : groups(model.record(volume, 2))) sizes.push_back(k), numbers.push_back(number);
    EXPECT_EQ(sizes, c.sizes) << c.what;
    // The end faces first, then one group per curve in profile order.
    std::vector<int32_t> expected;
    for (std::size_t g = 0; g < c.sizes.size(); ++g) expected.push_back(static_cast<int32_t>(g) + 3);
    EXPECT_EQ(numbers, expected) << c.what;
    std::vector<int32_t> faces(static_cast<std::size_t>(count));
    lectp1(&volume, &count, faces.data());
    EXPECT_EQ((std::vector<int32_t>{loops_of(faces[0]), loops_of(faces[1])}), c.end_loops) << c.what;
    // The profile's own curves stay as they were; the copies are gone.
    for (int32_t curve : c.curves) EXPECT_NE(kov::cdb::find(curve), nullptr) << c.what;
  }
}

TEST_F(Prism, RefusedPrismsLeaveNothing) {
  const std::vector<int32_t> square = polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  const int32_t ellipse = model.conic(ground, {0.5, 0, 0, 2, 0, 0, 2 * kPi});
  const int32_t open_line = model.line({0, 0, 0}, {1, 0, 0}, 0.0, 1.0);
  const int32_t cube = model.element(255, 3, {{14, std::vector<double>(16, 0.0)}});
  const struct {
    const char* what;
    int32_t node, status, diag;
  } cases[] = {
      {"limit planes crossing inside the profile", node(square, {4}, {0, 0, 1}, {0, 0, 1, 0}, {1, 0, 1, -0.5}), 23,
       23 + 29000},
      {"limit plane along D", node(square, {4}, {0, 0, 1}, {0, 0, 1, 0}, {1, 0, 0, -3}), 23, 23 + 29000},
      {"open profile", node({open_line}, {1}), 186, 186 + 7000},
      {"ellipse (ruled faces not served)", node({ellipse}, {1}), 3999, 3999 + 13000},
      {"another kind", cube, 27, 27 + 6000},
  };
  for (const auto& c : cases) {
    const int32_t before = elements(), tables = kov::test::pool_blocks(1);
    kov::test::traces().clear();
    int32_t id = model.id(c.node), result = -1, status = 0;
    const int32_t mclass = 1;
    EXPECT_EQ(prxpri(&id, kDescriptor, kIdentity, &mclass, &result, &status), 0) << c.what;
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_EQ(result, 0) << c.what;
    EXPECT_TRUE(traced(c.diag, "PRXPRI; ")) << c.what;
    EXPECT_EQ(elements(), before) << c.what;
    EXPECT_EQ(kov::test::pool_blocks(1), tables) << c.what;
  }
}

TEST_F(Prism, StraightPolynomialSidesRuleFlatFaces) {
  // A triangle whose base is a polynomial curve running straight along
  // x: the prism and the pyramid over it rule planar faces there (the
  // generators are called on the node as it stands: the move of the
  // dispatch copies no polynomial curve here). A curved polynomial side
  // rules a face not served here: nothing is left.
  const auto triangle = [&](const kov::fx::Arc& arc) {
    const int32_t base = model.curve(kov::fx::curve_record({arc}), kov::fx::range_record(1, 0.0, 1, 1.0));
    const double s = std::sqrt(0.5);
    return std::vector<int32_t>{base, model.line({2, 0, 0}, {-s, s, 0}, 0.0, 2 * std::sqrt(2.0)),
                                model.line({0, 2, 0}, {0, -1, 0}, 0.0, 2.0)};
  };
  const kov::fx::Arc straight{{0, 2}, {0, 0}, {0, 0}}, bent{{0, 2, 0}, {0, 1, -1}, {0, 0, 0}};
  const int32_t mclass = 1;
  const struct {
    const char* what;
    int32_t node, faces, status;
    decltype(&prxpri) generator;
    const char* tag;
  } cases[] = {
      {"prism", node(triangle(straight), {3}), 5, 0, &prxpri, ""},
      {"pyramid", pyramid(triangle(straight), {3}, {0.5, 0.5, 2}), 4, 0, &prxpyr, ""},
      {"pyramid over a bent side", pyramid(triangle(bent), {3}, {0.5, 0.5, 2}), 0, 3999, &prxpyr, "PRFPYR  "},
  };
  for (const auto& c : cases) {
    const int32_t before = elements();
    kov::test::traces().clear();
    int32_t id = model.id(c.node), result = -1, status = -1;
    c.generator(&id, kDescriptor, kIdentity, &mclass, &result, &status);
    EXPECT_EQ(status, c.status) << c.what;
    if (c.status != 0) {
      EXPECT_TRUE(traced(1, c.tag)) << c.what;
      EXPECT_EQ(result, 0) << c.what;
      EXPECT_EQ(elements(), before) << c.what;
      continue;
    }
    int32_t volume = 0, count = 0, st = 0;
    ASSERT_EQ(giucnz(&result, &volume, &st), 0) << c.what;
    lecnpa(&volume, &count);
    EXPECT_EQ(count, c.faces) << c.what;
  }
}

TEST_F(Prism, OffsetNodesOfAFace) {
  // An offset node thickens its support face: a curved face or a skin is
  // refused before anything is made. A planar face gives its description
  // (parallel limit planes), whose profile the node reader does not decode
  // for this kind: 27 at the decode.
  const kov::fx::Solid cube = model.cube();
  const kov::fx::Solid cylinder = model.cylinder();
  int32_t curved = 0;
  for (int32_t f : cylinder.faces) {
    int32_t support = 0, kind = 0;
    recfon(&f, &support, &kind);
    int32_t type = 0, sub = 0;
    lectyp(&support, &type, &sub);
    if (type == 5) curved = f;
  }
  ASSERT_NE(curved, 0);
  const int32_t skin = model.tree(13, 0, {kov::fx::Son{cube.faces[0]}});
  std::vector<double> r(6, 0.0);
  r[3] = 0.5, r[4] = 0.25;
  const auto offset = [&](int32_t face) { return model.tree(255, 12, {kov::fx::Son{face}}, {{14, r}}); };
  const struct {
    const char* what;
    int32_t face, status, diag;
  } cases[] = {
      {"planar face", cube.faces[0], 27, 27 + 7000},
      {"curved face", curved, 23, 23 + 4000},
      {"skin", skin, 496, 496 + 30000},
  };
  for (const auto& c : cases) {
    const int32_t n = offset(c.face), before = elements(), tables = kov::test::pool_blocks(1);
    kov::test::traces().clear();
    int32_t id = model.id(n), result = -1, status = 0;
    const int32_t mclass = 1;
    EXPECT_EQ(prxpri(&id, kDescriptor, kIdentity, &mclass, &result, &status), 0) << c.what;
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_TRUE(traced(c.diag, "PRXPRI; ")) << c.what;
    EXPECT_EQ(result, 0) << c.what;
    EXPECT_EQ(elements(), before) << c.what;
    EXPECT_EQ(kov::test::pool_blocks(1), tables) << c.what;
  }
}

TEST_F(Prism, LimitPlanesCrossingBesideTheProfile) {
  // z = 0 and x + z = 3 cross along x = 3, beside the unit square: the
  // prism is built between them as they are (class 0 replaces no plane),
  // and the temporary crossing line is gone.
  const int32_t n = node(polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}}), {4}, {0, 0, 1}, {0, 0, 1, 0}, {1, 0, 1, -3});
  int32_t id = model.id(n), result = -1, status = -1;
  const int32_t mclass = 0;
  EXPECT_EQ(prxpri(&id, kDescriptor, kIdentity, &mclass, &result, &status), 0);
  ASSERT_EQ(status, 0);
  int32_t volume = 0, count = 0, st = 0;
  ASSERT_EQ(giucnz(&result, &volume, &st), 0);
  lecnpa(&volume, &count);
  EXPECT_EQ(count, 6);
  for (const auto& [number, e] : kov::cdb::table()) {
    if (e.type != 2 || !e.defined) continue;
    double ends[6];
    int32_t wire = number, s2 = 0;
    ASSERT_EQ(tmnext(&wire, ends, &s2), 0);
    EXPECT_GT(std::fabs(ends[3] - ends[0]) + std::fabs(ends[4] - ends[1]) + std::fabs(ends[5] - ends[2]), 0.0);
    EXPECT_LT(std::fabs(ends[0]), 10.0) << "a line of the crossing's length is left";
  }
}

TEST_F(Prism, CurveMeetingsAndTheProjectionAlongADirection) {
  // The geometry behind the crossing test: meetings of a line with a
  // segment, a circle and a half circle, and the projection along D.
  const int32_t line = model.line({-5, 0.5, 0}, {1, 0, 0}, 0.0, 10.0);
  const struct {
    const char* what;
    int32_t curve, count;
  } cases[] = {
      {"segment crossed", model.line({0, 0, 0}, {0, 1, 0}, 0.0, 1.0), 1},
      {"segment beside", model.line({0, 0.6, 0}, {0, 1, 0}, 0.0, 1.0), 0},
      {"circle", model.circle(ground, 0, 0, 1), 2},
      {"upper half circle", model.circle(ground, 0, 0, 1, 0, kPi), 2},
      {"lower half circle", model.circle(ground, 0, 0, 1, kPi, 2 * kPi), 0},
      {"parallel segment", model.line({0, 1, 0}, {1, 0, 0}, 0.0, 1.0), 0},
  };
  for (const auto& c : cases) {
    const int32_t room = 2;
    int32_t count = -1, st = -1;
    double points[6];
    EXPECT_EQ(xelel1(&line, &c.curve, &room, &count, points, &st), 0) << c.what;
    EXPECT_EQ(count, c.count) << c.what;
    for (int32_t k = 0; k < count; ++k) EXPECT_NEAR(points[3 * k + 1], 0.5, 1e-6) << c.what;
  }
  const double plane[4] = {1, 0, 1, -3}, d[3] = {0, 1, 1}, ground_plane[4] = {0, 0, 1, -1};
  double m[12], p[3];
  int32_t st = -1;
  ASSERT_EQ(matppe(plane, d, ground_plane, m, &st), 0);
  const double q[3] = {2, 3, 5};
  trcpf2(m, q, p);
  // (2, 3, 5) - 4 (0, 1, 1) lies on z = 1.
  EXPECT_NEAR(p[0], 2, 1e-12);
  EXPECT_NEAR(p[1], -1, 1e-12);
  EXPECT_NEAR(p[2], 1, 1e-12);
  const double along[3] = {1, 0, 0};
  EXPECT_EQ(matppe(plane, along, ground_plane, m, &st), 1);
  EXPECT_EQ(st, 129);
}

TEST_F(Prism, ObliqueLimitPlanesAreSquaredThenCut) {
  // Two parallel limit planes at 45 degrees to D: the prism is built
  // against square planes beyond the profile and then cut by the real
  // ones; every corner ends on one of them.
  const double s = std::sqrt(0.5);
  const int32_t n = node(polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}}), {4}, {0, 0, 1}, {s, 0, s, 0}, {s, 0, s, -3});
  int32_t id = model.id(n), result = -1, status = -1;
  const int32_t mclass = 1;
  prxpri(&id, kDescriptor, kIdentity, &mclass, &result, &status);
  ASSERT_EQ(status, 0);
  int32_t volume = 0, count = 0, st = 0;
  ASSERT_EQ(giucnz(&result, &volume, &st), 0);
  lecnpa(&volume, &count);
  ASSERT_EQ(count, 6);
  std::vector<int32_t> faces(6);
  lectp1(&volume, &count, faces.data());
  int32_t on[2] = {0, 0};
  for (int32_t f : faces) {
    int32_t m = 0;
    lecnpa(&f, &m);
    std::vector<int32_t> edges(static_cast<std::size_t>(m));
    lectp1(&f, &m, edges.data());
    for (int32_t e : edges) {
      double ends[6];
      ASSERT_EQ(tmnext(&e, ends, &st), 0);
      for (int k = 0; k < 2; ++k) {
        const double h = s * ends[3 * k] + s * ends[3 * k + 2];
        EXPECT_TRUE(std::fabs(h) < 1e-9 || std::fabs(h - 3) < 1e-9) << h;
        ++on[std::fabs(h) < 1e-9 ? 0 : 1];
      }
    }
  }
  // Each corner is met by the six edge ends of its three faces.
  EXPECT_EQ(on[0], 24);
  EXPECT_EQ(on[1], 24);
  // Over a circle the lateral face is a cylinder, whose cut is not served:
  // nothing is left.
  const int32_t round = node({model.circle(ground, 3, 0, 1)}, {1}, {0, 0, 1}, {s, 0, s, 0}, {s, 0, s, -6});
  const int32_t before = elements(), tables = kov::test::pool_blocks(1);
  id = model.id(round);
  kov::test::traces().clear();
  prxpri(&id, kDescriptor, kIdentity, &mclass, &result, &status);
  EXPECT_EQ(status, 3999);
  EXPECT_TRUE(traced(3999 + 31000, "PRXPRI; "));
  EXPECT_TRUE(traced(1, "PRXPR3  "));
  EXPECT_EQ(result, 0);
  EXPECT_EQ(elements(), before);
  EXPECT_EQ(kov::test::pool_blocks(1), tables);
}

TEST_F(Prism, PyramidsOfLinesAndCircles) {
  const int32_t below = model.plane({0, 0, 0}, {0, 1, 0}, {1, 0, 0});  // normal -z
  const struct {
    const char* what;
    std::vector<int32_t> curves;
    std::vector<int16_t> contours;
    kov::fx::Vec3 apex;
    std::vector<int32_t> sizes;  // faces of each group
    int32_t base_loops;
  } cases[] = {
      {"square", polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}}), {4}, {0.5, 0.5, 2}, {1, 1, 1, 1, 1}, 1},
      {"circle, apex along its normal", {model.circle(ground, 0, 0, 1)}, {1}, {0, 0, 3}, {1, 2}, 1},
      {"circle, apex against its normal", {model.circle(below, 0, 0, 1)}, {1}, {0, 0, 3}, {1, 2}, 1},
      {"half disc against its normal",
       {model.circle(below, 0, 0, 1, 0, kPi), model.line({0, -1, 0}, {0, 1, 0}, 0.0, 2.0)},
       {2},
       {0, 0, 2},
       {1, 1, 1},
       1},
      {"square with a hole", [&] {
         std::vector<int32_t> c = polygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
         for (int32_t h : polygon({{1, 1}, {1, 2}, {2, 2}, {2, 1}})) c.push_back(h);
         return c;
       }(), {4, 4}, {3, 3, 5}, {1, 1, 1, 1, 1, 1, 1, 1, 1}, 2},
  };
  for (const auto& c : cases) {
    const int32_t n = pyramid(c.curves, c.contours, c.apex);
    int32_t status = -1;
    kov::test::traces().clear();
    const int32_t volume = create(n, &status);
    ASSERT_EQ(status, 0) << c.what;
    std::vector<int32_t> sizes, numbers, expected;
    for (const auto& [k, number] : groups(model.record(volume, 2))) sizes.push_back(k), numbers.push_back(number);
    EXPECT_EQ(sizes, c.sizes) << c.what;
    // The base on face number 1, curve k's faces on face number k + 2.
    for (std::size_t g = 0; g < c.sizes.size(); ++g) expected.push_back(static_cast<int32_t>(g) + (g == 0 ? 3 : 4));
    EXPECT_EQ(numbers, expected) << c.what;
    int32_t count = 0;
    lecnpa(&volume, &count);
    std::vector<int32_t> faces(static_cast<std::size_t>(count));
    lectp1(&volume, &count, faces.data());
    EXPECT_EQ(loops_of(faces[0]), c.base_loops) << c.what;
    // The base lies on a plane of the model on z = 0.
    int32_t support = 0, kind = 0;
    ASSERT_EQ(recfon(&faces[0], &support, &kind), 0) << c.what;
    EXPECT_TRUE(support == ground || support == below) << c.what;
  }
  // A node of another kind, and an open base: nothing is left.
  const int32_t prism = node(polygon({{0, 0}, {1, 0}, {1, 1}}), {3});
  const int32_t open = pyramid({model.line({0, 0, 0}, {1, 0, 0}, 0.0, 1.0)}, {1}, {0, 0, 1});
  for (const auto& [n, code, diag] : {std::tuple{prism, 27, 27 + 4000}, std::tuple{open, 186, 186 + 5000}}) {
    const int32_t before = elements(), tables = kov::test::pool_blocks(1);
    kov::test::traces().clear();
    int32_t id = model.id(n), result = -1, status = 0;
    const int32_t mclass = 1;
    EXPECT_EQ(prxpyr(&id, kDescriptor, kIdentity, &mclass, &result, &status), 0);
    EXPECT_EQ(status, code);
    EXPECT_TRUE(traced(diag, "PRXPYR; "));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(elements(), before);
    EXPECT_EQ(kov::test::pool_blocks(1), tables);
  }
}

TEST_F(Prism, FaceCountsByType) {
  int32_t status = -1;
  const int32_t volume = create(node(polygon({{0, 0}, {1, 0}, {1, 1}}), {3}), &status);
  ASSERT_EQ(status, 0);
  std::vector<int32_t> faces(5);
  int32_t n = 5;
  lectp1(&volume, &n, faces.data());
  const struct {
    const char* what;
    int32_t element, faces;
  } cases[] = {{"volume", volume, 5}, {"face", faces[0], 1}};
  for (const auto& c : cases) {
    int32_t id = model.id(c.element), count = -1;
    EXPECT_EQ(soanfa(&id, &count, &status), 0) << c.what;
    EXPECT_EQ(status, 0) << c.what;
    EXPECT_EQ(count, c.faces) << c.what;
  }
  // A curve has no faces to count, an unknown identifier no element.
  kov::test::traces().clear();
  int32_t id = model.id(model.line({0, 0, 0}, {1, 0, 0}, 0.0, 1.0)), count = -1, nobody = 999999;
  EXPECT_EQ(soanfa(&id, &count, &status), 1);
  EXPECT_EQ(status, 27);
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(traced(27, "ICOD =          3 ( SOANFA  );"));
  EXPECT_EQ(soanfa(&nobody, &count, &status), 1);
  EXPECT_TRUE(traced(27, "ICOD =          1 ( SOANFA  );"));
}

TEST_F(Prism, ContourTablesOfAProfile) {
  const std::vector<int32_t> square = polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  // The curves given out of chain order come back chained, as copies.
  const int32_t n = node({square[0], square[2], square[1], square[3]}, {4});
  int32_t id = model.id(n), status = -1;
  const int32_t selector = 1, argument = 0;
  int32_t a[4], b[4], c[4], d[4];
  dcdfcs(&id, &selector, &argument, data, a, b, c, d, &status);
  ASSERT_EQ(status, 0);
  const int32_t* base = static_cast<int32_t*>(static_cast<void*>(data));
  EXPECT_EQ(a[3], 1);
  EXPECT_EQ(base[a[1]], 4);
  EXPECT_EQ(b[3], 4);
  EXPECT_EQ(c[3], 4);
  EXPECT_EQ(d[3], 4);
  std::vector<int32_t> ends;
  for (int32_t k = 0; k < 4; ++k) {
    int32_t copy = 0, st = 0;
    ASSERT_EQ(giucnz(&base[b[1] + k], &copy, &st), 0);
    EXPECT_EQ(std::find(square.begin(), square.end(), copy), square.end());
    double e[6];
    tmnext(&copy, e, &st);
    ends.push_back(static_cast<int32_t>(std::lround(e[0] + 2 * e[1])));
    EXPECT_EQ(base[c[1] + k], 1) << k;
    EXPECT_EQ(base[d[1] + k], 1) << k;
    mbueff(&copy, &st);
  }
  // Starts (0,0), (1,0), (1,1), (0,1): the chain from the first curve.
  EXPECT_EQ(ends, (std::vector<int32_t>{0, 1, 3, 2}));
  for (int32_t* desc : {a, b, c, d}) detes(&desc[0]);
  // A node without contours: A has room for one entry and counts none.
  const int32_t empty = node({}, {});
  id = model.id(empty);
  dcdfcs(&id, &selector, &argument, data, a, b, c, d, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(a[2], 1);
  EXPECT_EQ(a[3], 0);
  for (int32_t* desc : {b, c, d}) {
    EXPECT_NE(desc[0], 0);
    EXPECT_EQ(desc[2], 0) << "B, C and D have room for the chain's size, none";
  }
  for (int32_t* desc : {a, b, c, d})
    if (desc[0] != 0) detes(&desc[0]);
}

}  // namespace
