// Conic section frames: the elliptic arc of each station's stored conic as
// Bezier points, the stations without a shape of their own, and the kept
// approximation error.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "kov/kovcurves.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kovfixtures.h"
#include "kovlxmaths.h"
#include "kovsweepcurves.h"

namespace {

using V3 = std::array<double, 3>;

// Stored conic frames (12 reals a station) at 1001, laws (3 a station)
// at 2001, the output area at 5001.
constexpr int32_t kFrames = 1001, kLaws = 2001, kOut = 5001;
constexpr int32_t kOrder = 10;
constexpr double kUnset = -777.0;

double* reals() { return reinterpret_cast<double*>(dynar); }

struct Conics : ::testing::Test {
  kov::fx::Model m;
  void SetUp() override {
    m.tolerance_set({1e-6, 1e-6, 1e-6, 1e-10});
    kov::store<int32_t>(utili5, 1672, kFrames);
    kov::store<int32_t>(utili5, 1676, kLaws);
    kov::store<int32_t>(utili5, 1684, kOut);
    for (int32_t e = 0; e < 3 * kOrder * 6; ++e) reals()[kOut - 1 + e] = kUnset;
  }
  void TearDown() override { EXPECT_TRUE(kov::fx::verify().empty()); }
  // Station j: start G1, chord G2, second axis G3, shape (a, b, c), law L1.
  static void station(int32_t j, V3 g1, V3 g2, V3 g3, V3 shape, double l1 = 0.5) {
    const V3 g[4] = {g1, g2, g3, shape};
    for (int v = 0; v < 4; ++v)
      for (int d = 0; d < 3; ++d) reals()[kFrames - 1 + 12 * (j - 1) + 3 * v + d] = g[v][d];
    reals()[kLaws - 1 + 3 * (j - 1)] = l1;
  }
  static int32_t run(int32_t first, int32_t count) {
    unsigned char flags[8] = {0xFF, 0, 0xFF, 0, 0xFF, 0, 0, 0};
    int32_t section[4] = {3, 0, 0, 0}, curves = 1, order = kOrder, status = -1;
    double data[2] = {0.001, 0};
    EXPECT_EQ(reper0(flags, section, data, &first, &count, &curves, &order, &status), 0);
    return status;
  }
  static V3 point(int32_t slot, int32_t q, int32_t n) {
    V3 p;
    for (int d = 0; d < 3; ++d) p[d] = reals()[kOut - 1 + (slot - 1) + (3 * (q - 1) + d) * n];
    return p;
  }
  // The slot's curve at t, from its Bezier points.
  static V3 at(int32_t slot, int32_t n, double t) {
    double bez[3 * kOrder], c[3 * kOrder];
    for (int32_t q = 1; q <= kOrder; ++q)
      for (int d = 0; d < 3; ++d) bez[3 * (q - 1) + d] = point(slot, q, n)[d];
    const int32_t order = kOrder, three = 3;
    gonoms(bez, c, &order, &three);
    V3 p{0, 0, 0};
    for (int32_t q = kOrder - 1; q >= 0; --q)
      for (int d = 0; d < 3; ++d) p[d] = p[d] * t + c[3 * q + d];
    return p;
  }
  static double kept_error() { return kov::load<double>(utili5, 1784); }
};

TEST_F(Conics, ArcsOfTheStationsEllipse) {
  // x^2 + b x y + a y^2 - x + c y = 0 through (0, 0) and (1, 0): a circle
  // and an ellipse of half axes 0.5 and 0.25 (centre (0.5, 0)), placed on
  // a chord of length 2 from (1, 1, 1).
  struct Case {
    V3 shape;
    double ry;
  };
  for (const Case c : {Case{{1, 0, 0}, 0.5}, Case{{4, 0, 0}, 0.25}}) {
    SCOPED_TRACE(c.shape[0]);
    station(1, {1, 1, 1}, {2, 0, 0}, {0, 2, 0}, c.shape);
    EXPECT_EQ(run(1, 1), 0);
    for (int d = 0; d < 3; ++d) {
      EXPECT_NEAR(point(1, 1, 1)[d], 1.0, 1e-9);
      EXPECT_NEAR(point(1, kOrder, 1)[d], (V3{3, 1, 1})[d], 1e-9);
    }
    // It starts square to the chord, towards the second axis.
    const V3 p1 = point(1, 1, 1), p2 = point(1, 2, 1);
    EXPECT_NEAR(p2[0] - p1[0], 0.0, 1e-9);
    EXPECT_GT(p2[1] - p1[1], 0.0);
    for (double t = 0.0; t <= 1.0; t += 0.05) {
      const V3 p = at(1, 1, t);
      const double x = (p[0] - 2.0) / 1.0, y = (p[1] - 1.0) / (2.0 * c.ry);
      EXPECT_NEAR(x * x + y * y, 1.0, 1e-6) << t;
      EXPECT_NEAR(p[2], 1.0, 1e-12);
    }
    EXPECT_NEAR(at(1, 1, 0.5)[1], 1.0 + 2.0 * c.ry, 1e-6);
    EXPECT_GT(kept_error(), 0.0);
    EXPECT_LT(kept_error(), 1e-6);
  }
}

TEST_F(Conics, PointsHyperbolasAndStationsWithoutAShape) {
  // A chord of no length gives the start point everywhere.
  station(1, {1, 2, 3}, {1e-4, 0, 0}, {0, 1e-4, 0}, {1, 0, 0});
  EXPECT_EQ(run(1, 1), 0);
  for (int32_t q = 1; q <= kOrder; ++q) EXPECT_EQ(point(1, q, 1), (V3{1, 2, 3}));
  // x^2 - y^2 - x = 0 is no ellipse.
  station(1, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0});
  EXPECT_EQ(run(1, 1), 23);
  // Stations 1 and 3 have no shape (law 0): they take station 2's curve
  // projected onto their own chords, station 1 after the batch.
  station(1, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, 0.0);
  station(2, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0});
  station(3, {0, 0, 2}, {2, 0, 0}, {0, 2, 0}, {1, 0, 0}, 0.0);
  EXPECT_EQ(run(1, 3), 0);
  for (int32_t q = 1; q <= kOrder; ++q) {
    const V3 p2 = point(2, q, 3), p1 = point(1, q, 3), p3 = point(3, q, 3);
    EXPECT_NEAR(p1[0], p2[0], 1e-12);
    EXPECT_EQ(p1[1], 0.0);
    EXPECT_EQ(p1[2], 0.0);
    EXPECT_NEAR(p3[0], 2.0 * p2[0], 1e-12);
    EXPECT_EQ(p3[2], 2.0);
  }
  EXPECT_NE(reinterpret_cast<unsigned char*>(utili5)[1671], 0);
  // Shaped in its last station only: 23.
  station(2, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, 0.0);
  station(3, {0, 0, 2}, {2, 0, 0}, {0, 2, 0}, {1, 0, 0});
  EXPECT_EQ(run(1, 3), 23);
}

TEST_F(Conics, KeptErrorStartsAtStationOneAndGrowsAcrossBatches) {
  for (int32_t j = 1; j <= 4; ++j) station(j, {0, 0, double(j)}, {1.0 * j, 0, 0}, {0, 1.0 * j, 0}, {2, 0.5, 0.2});
  kov::store<double>(utili5, 1784, 5.0);
  EXPECT_EQ(run(1, 2), 0);
  const double first = kept_error();
  EXPECT_GT(first, 0.0);
  EXPECT_LT(first, 1.0);
  // A later batch starts from it, raises it and halves it.
  EXPECT_EQ(run(2, 3), 0);
  EXPECT_GE(kept_error(), 0.5 * first);
  EXPECT_LT(kept_error(), 1.0);
}

}  // namespace

namespace {

TEST_F(Conics, StoredFramesPlaceTheSectionArcs) {
  // Two arcs of the section in plane coordinates: a line (0, 0)-(1, 0) and
  // a parabola from (1, 0) with u' = 1, v = t^2, the second's descriptor
  // two words further than its data; placed in the frames of stations 1
  // and 2 (origin (0, 0, j), axes (2, 0, 0) and (0, 0, 1)).
  const int32_t arcs = 2;
  std::vector<double> data(20, 0.0);
  data[0] = 0.001;
  kov::curves::set_header(data.data(), 3, {5, 2, 0, 0});
  data[3] = 0, data[4] = 1, data[5] = 0, data[6] = 0;
  kov::curves::set_header(data.data(), 8, {9, 3, 0, 0});
  const double arc2[6] = {1, 1, 0, 0, 0, 1};
  std::copy(arc2, arc2 + 6, data.begin() + 8);
  for (int32_t j = 1; j <= 2; ++j) {
    const double f[9] = {0, 0, double(j), 2, 0, 0, 0, 0, 1};
    for (int r = 0; r < 9; ++r) reals()[kFrames - 1 + 9 * (j - 1) + r] = f[r];
  }
  unsigned char flags[8] = {};
  int32_t section[4] = {}, first = 1, count = 2, curves = arcs, orders = 0, status = -1;
  EXPECT_EQ(repcr0(flags, section, data.data(), &first, &count, &curves, &orders, &status), 0);
  EXPECT_EQ(status, 0);
  // Slot 2: the line's ends, then the parabola's Bezier points (2, 0, 2),
  // (3, 0, 2) and (4, 0, 3).
  const V3 expected[5] = {{0, 0, 2}, {2, 0, 2}, {2, 0, 2}, {3, 0, 2}, {4, 0, 3}};
  for (int32_t q = 1; q <= 5; ++q)
    for (int d = 0; d < 3; ++d) EXPECT_NEAR(point(2, q, 2)[d], expected[q - 1][d], 1e-12) << q << d;
  // A later batch leaves the shared slot 1 alone.
  for (int32_t e = 0; e < 30; ++e) reals()[kOut - 1 + e] = kUnset;
  first = 2;
  EXPECT_EQ(repcr0(flags, section, data.data(), &first, &count, &curves, &orders, &status), 0);
  EXPECT_EQ(point(1, 1, 2)[0], kUnset);
}

}  // namespace
