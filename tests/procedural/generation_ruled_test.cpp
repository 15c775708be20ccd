// Ruled surfaces between two curves: the surface record worusu writes
// through the geometry's breakpoints and ruled-surface writer, and the
// ruled supports of the lateral faces of offset and projection solids.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "kov/kovcurves.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovfixtures.h"
#include "kovgeneration.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovmaths_curves.h"
#define KOV_TRACEHOOK_READER
#include "poolcount.h"
#include "toposcript.h"
#include "tracehook.h"

namespace {

using kov::fx::Arc;

class Ruled : public ::testing::Test {
 protected:
  void SetUp() override {
    kov::test::traces().clear();
    model.tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 1e-9, 1e-6});
  }
  void TearDown() override { EXPECT_EQ(kov::fx::verify(), std::vector<std::string>{}); }

  // The point of patch (i, 1) of a surface element at (u, v).
  std::array<double, 3> at(int32_t surface, int32_t i, double u, double v) {
    const int32_t patch[2] = {i, 1}, one = 1;
    const double uv[2] = {u, v};
    std::array<double, 3> p{};
    int32_t st = 0;
    EXPECT_EQ(ypreva(&surface, patch, &one, uv, &one, p.data(), &st), 0) << st;
    return p;
  }
  // The point of a curve record at (arc, t).
  static std::array<double, 3> on(const std::vector<double>& rec, int32_t arc, double t) {
    std::array<double, 3> p{};
    const int32_t one = 1;
    eopter(rec.data(), &arc, &t, &one, p.data());
    return p;
  }
  // A surface element of a patchwork record.
  int32_t surface_of(const double* record) {
    int32_t length = 0, e = 0, st = 0;
    lonsrf(record, &length);
    const int32_t code = 5;
    EXPECT_EQ(defsur(&code, &length, record, &e, &st), 0) << st;
    return e;
  }

  kov::fx::Model model;
};

void expect_near(const std::array<double, 3>& a, const std::array<double, 3>& b, const std::string& what) {
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(a[k], b[k], 1e-12) << what << " " << k;
}

// The ruled surface between a curve of two straight arcs and one cubic:
// both are cut on their common breakpoints (the middle of the cubic), one
// patch a piece; its side v = 0 runs along the first curve, v = 1 along the
// second, and each ruling is straight. Every table but the surface's is
// given back.
TEST_F(Ruled, SurfaceBetweenTwoCurvesRunsAlongBoth) {
  const std::vector<double> c1 = kov::fx::curve_record({Arc{{0, 1}, {0, 0}, {0, 0}}, Arc{{1, 0}, {0, 1}, {0, 0}}});
  const std::vector<double> c2 = kov::fx::curve_record({Arc{{0, 1, 0, 1}, {2, 0, 1, 0}, {1, 0, 0, 1}}});
  const int32_t tables = kov::test::pool_blocks(1);
  int32_t flag = 0, descriptor[3] = {-1, -1, -1}, status = -1;
  ASSERT_EQ(worusu(c1.data(), c2.data(), nullptr, &flag, data, descriptor, &status), 0);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(kov::test::pool_blocks(1), tables + 1);
  const double* ruled = &data[descriptor[1] - 1];
  EXPECT_EQ(kov::curves::field(ruled, 1, 1), 2);
  EXPECT_EQ(kov::curves::field(ruled, 1, 2), 1);
  int32_t length = 0;
  lonsrf(ruled, &length);
  const std::vector<double> kept(ruled, ruled + length);
  detes(&descriptor[0]);
  EXPECT_EQ(kov::test::pool_blocks(1), tables);
  const int32_t surface = surface_of(kept.data());
  for (int32_t i = 1; i <= 2; ++i)
    for (double u : {0.0, 0.3, 1.0}) {
      const std::string what = "patch " + std::to_string(i) + " u " + std::to_string(u);
      const auto a = on(c1, i, u), b = on(c2, 1, (i - 1 + u) / 2);
      expect_near(at(surface, i, u, 0.0), a, what + " v 0");
      expect_near(at(surface, i, u, 1.0), b, what + " v 1");
      expect_near(at(surface, i, u, 0.25), {0.75 * a[0] + 0.25 * b[0], 0.75 * a[1] + 0.25 * b[1],
                                            0.75 * a[2] + 0.25 * b[2]},
                  what + " v 0.25");
    }
  int32_t st = 0;
  mbueff(&surface, &st);
}

// Curves cut differently cannot be ruled directly: the writer refuses two
// records whose arcs or coefficient counts differ.
TEST_F(Ruled, WriterRefusesCurvesCutDifferently) {
  const std::vector<double> two = kov::fx::curve_record({Arc{{0, 1}, {0, 0}, {0, 0}}, Arc{{1, 0}, {0, 1}, {0, 0}}});
  const std::vector<double> one = kov::fx::curve_record({Arc{{0, 1}, {1, 0}, {0, 0}}});
  const std::vector<double> cubic = kov::fx::curve_record({Arc{{0, 1, 0, 1}, {2, 0, 1, 0}, {1, 0, 0, 1}}});
  std::vector<double> out(200, 0.0);
  int32_t status = -1;
  EXPECT_EQ(regals(two.data(), one.data(), out.data(), &status), 1);
  EXPECT_EQ(status, 186);
  EXPECT_EQ(regals(one.data(), cubic.data(), out.data(), &status), 1);
  EXPECT_EQ(status, 186);
}

// The lateral support of a curved edge projected along z onto z = 0: the
// edge and its projection lie in no plane, so the support is the ruled
// surface between them, each ruling along the direction. An edge lying in
// the plane gets no support: status 142, no trace.
TEST_F(Ruled, CurvedEdgeProjectsOntoARuledSupport) {
  const int32_t ground = model.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const std::vector<double> rec = kov::fx::curve_record({Arc{{0, 1, 0, 0}, {0, 0, 1, 0}, {1, 0, 0, 1}}});
  const std::vector<double> range = {0, 0, 1};
  std::vector<double> r = range;
  const kov::curves::ArcRange whole = {1, 1, 0, 0.0, 1.0};
  std::memcpy(r.data(), &whole, sizeof whole);
  const int32_t edge = model.curve(rec, r);
  const double direction[3] = {0, 0, 1};
  const int32_t e = model.id(edge), p = model.id(ground);
  int32_t support = 0, status = -1;
  EXPECT_EQ(prslap(&e, &p, direction, &support, &status), 0);
  ASSERT_EQ(status, 0);
  int32_t surface = 0, st = 0;
  ASSERT_EQ(giucnz(&support, &surface, &st), 0);
  int32_t type = 0, sub = 0;
  lectyp(&surface, &type, &sub);
  EXPECT_EQ(type, 5);
  for (double u : {0.0, 0.4, 1.0}) {
    const auto c = on(rec, 1, u);
    expect_near(at(surface, 1, u, 0.0), c, "on the edge");
    expect_near(at(surface, 1, u, 1.0), {c[0], c[1], 0.0}, "on the plane");
  }
  mbueff(&surface, &st);
  // A line of the plane.
  const int32_t flat = model.id(model.line({0, 0, 0}, {1, 0, 0}, 0, 1)), tables = kov::test::pool_blocks(1);
  kov::test::traces().clear();
  support = -1;
  EXPECT_EQ(prslap(&flat, &p, direction, &support, &status), 0);
  EXPECT_EQ(status, 142);
  EXPECT_EQ(support, 0);
  EXPECT_TRUE(kov::test::traces().empty());
  EXPECT_EQ(kov::test::pool_blocks(1), tables);
}

// The support of the lateral face between two skew polynomial edges of an
// offset solid is the ruled surface between their curves.
TEST_F(Ruled, SkewEdgesOfAnOffsetAreJoinedByTheRuledSurface) {
  const std::vector<double> r1 = kov::fx::curve_record({Arc{{0, 1, 0}, {0, 0, 1}, {0, 0, 0}}});
  const std::vector<double> r2 = kov::fx::curve_record({Arc{{0, 1}, {0, 0}, {1, 0}}, Arc{{1, 0}, {0, 1}, {1, 1}}});
  std::vector<double> one(3, 0.0), two(3, 0.0);
  const kov::curves::ArcRange w1 = {1, 1, 0, 0.0, 1.0}, w2 = {1, 2, 0, 0.0, 1.0};
  std::memcpy(one.data(), &w1, sizeof w1);
  std::memcpy(two.data(), &w2, sizeof w2);
  const int32_t e1 = model.id(model.curve(r1, one)), e2 = model.id(model.curve(r2, two));
  int32_t support = 0, status = -1;
  EXPECT_EQ(prsola(&e1, &e2, &support, &status), 0);
  ASSERT_EQ(status, 0);
  int32_t surface = 0, st = 0, type = 0, sub = 0;
  ASSERT_EQ(giucnz(&support, &surface, &st), 0);
  lectyp(&surface, &type, &sub);
  EXPECT_EQ(type, 5);
  // Both curves cut at the middle of the first: two patches.
  for (int32_t i = 1; i <= 2; ++i)
    for (double u : {0.0, 0.5, 1.0}) {
      expect_near(at(surface, i, u, 0.0), on(r1, 1, (i - 1 + u) / 2), "first edge");
      expect_near(at(surface, i, u, 1.0), on(r2, i, u), "second edge");
    }
  mbueff(&surface, &st);
}

// An edge that uses only part of its curve is projected as that part, and
// the model's curve is left as it was (the piece is read as a copy).
TEST_F(Ruled, PartOfACurveIsProjectedWithoutChangingTheCurve) {
  const int32_t ground = model.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const std::vector<double> rec = kov::fx::curve_record({Arc{{0, 1, 0, 0}, {0, 0, 1, 0}, {1, 0, 0, 1}}});
  std::vector<double> r(3, 0.0);
  const kov::curves::ArcRange part = {1, 1, 0, 0.25, 0.75};
  std::memcpy(r.data(), &part, sizeof part);
  const int32_t edge = model.curve(rec, r), geometry = model.geometry(edge);
  int32_t address = 0, length = 0;
  const int32_t two = 2;
  ASSERT_EQ(adres1(&geometry, &two, &address, &length), 0);
  const std::vector<double> before(model.record(geometry, 2), model.record(geometry, 2) + length);
  const std::vector<double> range_before(model.record(geometry, 3), model.record(geometry, 3) + 3);
  const double direction[3] = {0, 0, 1};
  const int32_t e = model.id(edge), p = model.id(ground);
  int32_t support = 0, status = -1, surface = 0, st = 0;
  EXPECT_EQ(prslap(&e, &p, direction, &support, &status), 0);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(giucnz(&support, &surface, &st), 0);
  for (double u : {0.0, 0.5, 1.0}) {
    const auto c = on(rec, 1, 0.25 + 0.5 * u);
    expect_near(at(surface, 1, u, 0.0), c, "on the used part");
    expect_near(at(surface, 1, u, 1.0), {c[0], c[1], 0.0}, "below it");
  }
  EXPECT_EQ(std::vector<double>(model.record(geometry, 2), model.record(geometry, 2) + length), before);
  EXPECT_EQ(std::vector<double>(model.record(geometry, 3), model.record(geometry, 3) + 3), range_before);
  mbueff(&surface, &st);
}

}  // namespace
