// Fitted conic section frames: the pieces of each station's conic fitted
// by least squares, their joins, stations of no chord or without a shape,
// the restarts of a batch whose pieces turn back, the kept deviation and
// the power tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kovfixtures.h"
#include "kovgeometry.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"
#include "kovsweepcurves.h"
#include "worktables_count.h"

namespace {

using V3 = std::array<double, 3>;

// Stored conic frames (12 reals a station) at 1001, laws (3 a station) at
// 2001, the orientation bytes (2 a station) from byte 24001, the output
// area at 5001.
constexpr int32_t kFrames = 1001, kLaws = 2001, kOrient = 24001, kOut = 5001;
constexpr int32_t kOrder = 10;
constexpr double kUnset = -777.0;
constexpr double kEps = 1e-3;

double* reals() { return reinterpret_cast<double*>(dynar); }
V3 sub(const V3& a, const V3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double dot(const V3& a, const V3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double dist(const V3& a, const V3& b) { return std::sqrt(dot(sub(a, b), sub(a, b))); }

struct Conic {
  double a, b, c;
  double F(double x, double y) const { return x * x + b * x * y + a * y * y - x + c * y; }
  // Distance of (x, y) from the conic, to first order.
  double gap(double x, double y) const {
    return std::fabs(F(x, y)) / std::hypot(2 * x + b * y - 1, b * x + 2 * a * y + c);
  }
};

struct Fitted : ::testing::Test {
  kov::fx::Model model;
  int32_t tables = 0;
  void SetUp() override {
    model.tolerance_set({1e-6, 1e-6, 1e-6, 1e-10});
    kov::store<int32_t>(utili5, 1672, kFrames);
    kov::store<int32_t>(utili5, 1676, kLaws);
    kov::store<int32_t>(utili5, 1680, kOrient);
    kov::store<int32_t>(utili5, 1684, kOut);
    kov::store<int32_t>(utili5, 2784, 0);
    kov::store<double>(utili5, 1784, 0.0);
    for (int32_t e = 0; e < 3 * kOrder * 4 * 6; ++e) reals()[kOut - 1 + e] = kUnset;
    for (int32_t e = 0; e < 16; ++e) dynar[kOrient - 1 + e] = 0;
    tables = kov::test::work_tables();
  }
  void TearDown() override {
    EXPECT_EQ(kov::test::work_tables(), tables) << "every power table is given back";
    EXPECT_TRUE(kov::fx::verify().empty());
  }
  // Station j: start G1, chord G2, second axis G3, the conic, laws L1-L3.
  static void station(int32_t j, V3 g1, V3 g2, V3 g3, Conic k, V3 laws = {0.75, 0, 0}) {
    const V3 g[4] = {g1, g2, g3, {k.a, k.b, k.c}};
    for (int v = 0; v < 4; ++v)
      for (int d = 0; d < 3; ++d) reals()[kFrames - 1 + 12 * (j - 1) + 3 * v + d] = g[v][d];
    for (int d = 0; d < 3; ++d) reals()[kLaws - 1 + 3 * (j - 1) + d] = laws[d];
  }
  static void orient(int32_t j, bool sided, bool second) {
    dynar[kOrient - 1 + 2 * (j - 1)] = sided ? 0xFF : 0;
    dynar[kOrient + 2 * (j - 1)] = second ? 0xFF : 0;
  }
  static int32_t run(int32_t first, int32_t count, int32_t curves, int32_t order = kOrder) {
    unsigned char flags[8] = {0xFF, 0, 0, 0, 0xFF, 0, 0, 0};
    int32_t section[4] = {3, 0, 0, 0}, status = -1;
    double data[2] = {kEps, 0};
    EXPECT_EQ(reper0(flags, section, data, &first, &count, &curves, &order, &status), 0);
    return status;
  }
  // Bezier point q of piece k in slot i of a batch of n.
  static V3 point(int32_t i, int32_t k, int32_t q, int32_t n, int32_t order = kOrder) {
    V3 p;
    for (int d = 0; d < 3; ++d) p[d] = reals()[kOut - 1 + (i - 1) + (3 * order * (k - 1) + 3 * (q - 1) + d) * n];
    return p;
  }
  // Piece k of slot i at t.
  static V3 at(int32_t i, int32_t k, int32_t n, double t, int32_t order = kOrder) {
    double bez[3 * kOrder], c[3 * kOrder];
    for (int32_t q = 1; q <= order; ++q)
      for (int d = 0; d < 3; ++d) bez[3 * (q - 1) + d] = point(i, k, q, n, order)[d];
    const int32_t three = 3;
    gonoms(bez, c, &order, &three);
    V3 p{0, 0, 0};
    for (int32_t q = order - 1; q >= 0; --q)
      for (int d = 0; d < 3; ++d) p[d] = p[d] * t + c[3 * q + d];
    return p;
  }
  static double kept() { return kov::load<double>(utili5, 1784); }
  static double parameter(int32_t k, int32_t s) { return kov::load<double>(utili5, 1784 + 8 * k + 32 * (s - 1)); }
};

// A chord of length 2 from (1, 1, 1) along x, the second axis along y.
const V3 kG1{1, 1, 1}, kG2{2, 0, 0}, kG3{0, 2, 0};

TEST_F(Fitted, PiecesLieOnTheConicAndJoinEndToEnd) {
  // One to four pieces (L1 = 0.75: the first piece ends halfway to the
  // apex, the last starts halfway after it) run from G1 to G1 + G2, each
  // starting where the one before ends and within the sweep tolerance of
  // the conic; the kept deviation is what the fit measured at its samples.
  const struct Case {
    const char* what;
    Conic conic;
  } cases[] = {
      {"half a circle", {1, 0, 0}},
      {"a flatter circle arc", {1, 0, 0.6}},
      {"a tilted ellipse", {2, 0.5, 0.2}},
      {"a parabola", {0.25, 1, 0.5}},
      {"a hyperbola", {-0.5, 0, 1}},
  };
  for (const Case& c : cases) {
    for (int32_t m = 1; m <= 4; ++m) {
      SCOPED_TRACE(testing::Message() << c.what << ", " << m << " pieces");
      station(1, kG1, kG2, kG3, c.conic);
      kov::store<double>(utili5, 1784, 0.0);
      ASSERT_EQ(run(1, 1, m), 0);
      EXPECT_LT(dist(point(1, 1, 1, 1), kG1), 1e-9);
      EXPECT_LT(dist(point(1, m, kOrder, 1), V3{3, 1, 1}), 1e-9);
      double worst = 0;
      for (int32_t k = 1; k <= m; ++k) {
        if (k > 1) {
          EXPECT_LT(dist(point(1, k - 1, kOrder, 1), point(1, k, 1, 1)), 1e-9) << k;
        }
        for (double t = 0.0; t <= 1.0; t += 1.0 / 64) {
          const V3 p = at(1, k, 1, t);
          const double x = (p[0] - 1) / 2, y = (p[1] - 1) / 2;
          worst = std::max(worst, 2 * c.conic.gap(x, y));
          EXPECT_EQ(p[2], 1.0);
        }
      }
      EXPECT_LT(worst, kEps);
      EXPECT_GT(kept(), 0.0);
      EXPECT_LT(kept(), kEps);
    }
  }
}

// The abscissa along the chord (0 at G1, 1 at G1 + G2) of a point.
double along(const V3& p) { return dot(sub(p, kG1), kG2) / dot(kG2, kG2); }

// The smallest step between consecutive Bezier x-points of piece k (along
// the chord).
double smallest_step(int32_t i, int32_t k, int32_t n) {
  double step = 1.0;
  for (int32_t q = 2; q <= kOrder; ++q)
    step = std::min(step, along(Fitted::point(i, k, q, n)) - along(Fitted::point(i, k, q - 1, n)));
  return step;
}

TEST_F(Fitted, AnArcBeyondTheChordStartIsSplitWhereItsTangentTurns) {
  // x^2 + x y + y^2 - x - 0.3 y = 0 leaves (0, 0) backwards (c < 0): under
  // the station's orientation bytes (both set) the first of four pieces
  // runs back to the point where the tangent is square to the chord,
  // x = -(2 y - 0.3) at y = (-0.4 + sqrt(0.79)) / 3, and the others go on
  // to the end.
  const Conic bulging{1, 1, -0.3};
  station(1, kG1, kG2, kG3, bulging);
  orient(1, true, true);
  ASSERT_EQ(run(1, 1, 4), 0);
  const double ys = (-0.4 + std::sqrt(0.79)) / 3, xs = -(2 * ys - 0.3);
  EXPECT_NEAR(along(point(1, 1, kOrder, 1)), xs, 1e-9);
  EXPECT_LT(xs, 0.0);
  EXPECT_LT(dist(point(1, 1, 1, 1), kG1), 1e-9);
  EXPECT_LT(dist(point(1, 4, kOrder, 1), V3{3, 1, 1}), 1e-9);
  for (int32_t k = 1; k <= 4; ++k) {
    if (k > 1) {
      EXPECT_LT(dist(point(1, k - 1, kOrder, 1), point(1, k, 1, 1)), 1e-9) << k;
    }
    for (double t = 0.0; t <= 1.0; t += 1.0 / 64) {
      const V3 p = at(1, k, 1, t);
      EXPECT_LT(2 * bulging.gap((p[0] - 1) / 2, (p[1] - 1) / 2), kEps) << k << " " << t;
    }
  }
}

TEST_F(Fitted, AChordOfNoLengthGivesThePointAndNoSamples) {
  // |G2|^2 = 2e-6 exactly at the bound: every piece is G1, nothing sampled
  // and the parameters of the pieces are left as they were.
  for (int32_t s = 1; s <= 31; ++s)
    for (int32_t k = 1; k <= 4; ++k) kov::store<double>(utili5, 1784 + 8 * k + 32 * (s - 1), kUnset);
  kov::store<double>(utili5, 1784, 0.0);
  const double l = std::sqrt(1e-6);
  station(1, {1, 2, 3}, {l, l, 0}, {-l, l, 0}, {1, 0, 0.6});
  ASSERT_EQ(run(1, 1, 4), 0);
  for (int32_t k = 1; k <= 4; ++k)
    for (int32_t q = 1; q <= kOrder; ++q) EXPECT_EQ(point(1, k, q, 1), (V3{1, 2, 3})) << k << " " << q;
  for (int32_t s = 1; s <= 31; ++s)
    for (int32_t k = 1; k <= 4; ++k) EXPECT_EQ(parameter(k, s), kUnset);
  EXPECT_NE(reinterpret_cast<unsigned char*>(utili5)[1670], 0);
  EXPECT_EQ(kept(), 0.0);
  // Just above the bound the station is sampled and fitted.
  const double wider = std::sqrt(1.1e-6);
  station(1, {1, 2, 3}, {wider, wider, 0}, {-wider, wider, 0}, {1, 0, 0.6});
  ASSERT_EQ(run(1, 1, 4), 0);
  EXPECT_EQ(reinterpret_cast<unsigned char*>(utili5)[1670], 0);
  EXPECT_NE(parameter(1, 2), kUnset);
  EXPECT_NEAR(point(1, 4, kOrder, 1)[0], 1.0 + wider, 1e-12);
  EXPECT_NEAR(point(1, 4, kOrder, 1)[1], 2.0 + wider, 1e-12);
}

TEST_F(Fitted, PiecesThatTurnBackRestartTheBatchTwiceAtMost) {
  // The conic x^2 + x y + 0.3 y^2 - x = 0 with L1 = 0.9 (w = 0.2): split at
  // its apex xm, the first of two pieces runs to 0.8 xm, and the Bezier
  // x-points of the second fall back: the batch is done again in mode 2,
  // where the split follows the reduced conic's point xc.
  const Conic turning{0.3, 1, 0};
  const double D = 1 - 4 * 0.3, q = std::sqrt(0.3);
  const double xm = (0.6 - q) / -D;  // the candidate of the larger ordinate
  double record[5], interval[2];
  const double coefficients[6] = {1, 0.5, 0.3, -0.5, 0, 0}, p1[2] = {0, 0}, p2[2] = {1, 0};
  const int32_t option = 1;
  int32_t st = 0;
  ASSERT_EQ(ynadcg(coefficients, &option, p1, p2, record, interval, &st), 0);
  const double xc = std::clamp(record[2] + record[1] * std::cos(record[4]), 0.0, 1.0);
  ASSERT_GT(std::fabs(xc - xm), 0.05);
  const V3 laws{0.9, 0, 0};
  // Alone, and with a later station that is fitted without a fall.
  station(1, kG1, kG2, kG3, turning, laws);
  ASSERT_EQ(run(1, 1, 2), 0);
  EXPECT_NEAR(along(point(1, 1, kOrder, 1)), 0.8 * xc, 1e-9);
  EXPECT_GE(smallest_step(1, 2, 1), -1e-10);
  station(2, kG1, kG2, kG3, {1, 0, 0.6}, laws);
  ASSERT_EQ(run(1, 2, 2), 0);
  EXPECT_NEAR(along(point(1, 1, kOrder, 2)), 0.8 * xc, 1e-9);
  // A later station whose piece falls back in mode 2 too (half of a tall
  // ellipse, L1 = 0.55): the batch is done once more in mode -1, which
  // takes the apex split again and checks no more.
  const Conic tall{0.3, 0, 0};
  station(2, kG1, kG2, kG3, tall, {0.55, 0, 0});
  ASSERT_EQ(run(1, 2, 2), 0);
  EXPECT_NEAR(along(point(1, 1, kOrder, 2)), 0.8 * xm, 1e-9);
  for (int32_t i = 1; i <= 2; ++i) {
    EXPECT_LT(std::min(smallest_step(i, 1, 2), smallest_step(i, 2, 2)), -1e-3) << i;
    EXPECT_LT(dist(point(i, 1, kOrder, 2), point(i, 2, 1, 2)), 1e-9) << i;
    EXPECT_LT(dist(point(i, 2, kOrder, 2), V3{3, 1, 1}), 1e-9) << i;
  }
  // The first station of that last pass is still on its conic.
  for (int32_t k = 1; k <= 2; ++k)
    for (double t = 0.0; t <= 1.0; t += 1.0 / 32) {
      const V3 p = at(1, k, 2, t);
      EXPECT_LT(2 * turning.gap((p[0] - 1) / 2, (p[1] - 1) / 2), kEps) << t;
    }
}

TEST_F(Fitted, KeptDeviationGrowsAcrossBatchesAndLaterBatchesKeepSlotOne) {
  // Four stations of growing chords and shapes, fitted as one piece in
  // batches 1-2, 2-3 and 3-4: the kept deviation starts from its stored
  // value and never falls; a later batch leaves slot 1 to the assembly.
  const Conic shapes[4] = {{1, 0, 0.6}, {2, 0.5, 0.2}, {1, 0, 0.3}, {1, 0, 0}};
  for (int32_t j = 1; j <= 4; ++j) station(j, {0, 0, double(j)}, {1.0 * j, 0, 0}, {0, 1.0 * j, 0}, shapes[j - 1]);
  kov::store<double>(utili5, 1784, 1e-9);
  double last = 1e-9;
  for (int32_t first = 1; first <= 3; ++first) {
    SCOPED_TRACE(first);
    for (int32_t e = 0; e < 3 * kOrder * 2; ++e) reals()[kOut - 1 + e] = kUnset;
    ASSERT_EQ(run(first, 2, 1), 0);
    EXPECT_GE(kept(), last);
    last = kept();
    if (first == 1) {
      EXPECT_LT(dist(point(1, 1, 1, 2), V3{0, 0, 1}), 1e-12);
    } else {
      EXPECT_EQ(point(1, 1, 1, 2)[0], kUnset);
    }
    EXPECT_LT(dist(point(2, 1, 1, 2), V3{0, 0, first + 1.0}), 1e-12);
    EXPECT_LT(dist(point(2, 1, kOrder, 2), V3{first + 1.0, 0, first + 1.0}), 1e-12);
  }
  EXPECT_GT(last, 1e-6);
}

TEST_F(Fitted, StationsWithoutAShapeBorrowTheirNeighbours) {
  // Station 1 has no shape (L1 = 0): it takes station 2's (a circle arc),
  // on its own chord; a batch of shapeless stations keeps their own.
  const Conic arc{1, 0, 0.6};
  // Four pieces split where the tangent is square to the chord: that
  // point lies beyond the chord's end, so the split stays at the end.
  station(1, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {7, 7, 7}, {0, 0, 0});
  station(2, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, arc);
  station(3, {0, 0, 2}, {1, 0, 0}, {0, 1, 0}, {7, 7, 7}, {0, 0, 0});
  for (int32_t m : {2, 4}) {
    SCOPED_TRACE(m);
    ASSERT_EQ(run(1, 3, m), 0);
    EXPECT_NE(reinterpret_cast<unsigned char*>(utili5)[1671], 0);
    for (int32_t i : {1, 3}) {
      EXPECT_LT(dist(point(i, 1, 1, 3), V3{0, 0, i - 1.0}), 1e-9);
      EXPECT_LT(dist(point(i, m, kOrder, 3), V3{1, 0, i - 1.0}), 1e-9);
      for (int32_t k = 1; k <= m; ++k)
        for (double t = 0.0; t <= 1.0; t += 0.125) {
          const V3 p = at(i, k, 3, t);
          EXPECT_LT(arc.gap(p[0], p[1]), kEps) << i << " " << k << " " << t;
          EXPECT_NEAR(p[2], i - 1.0, 1e-12);
        }
    }
  }
  station(1, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, arc, {0, 0, 0});
  ASSERT_EQ(run(1, 1, 1), 0);
  const V3 mid = at(1, 1, 1, 0.5);
  EXPECT_LT(arc.gap(mid[0], mid[1]), kEps);
}

TEST_F(Fitted, ShownStationsBecomeTemporaryCurves) {
  // Display step 4 halved to 2 for two pieces: of five stations the second
  // and the fourth are shown, each piece a temporary curve through the
  // piece's ends; step 0 shows nothing.
  const auto temporaries = [] {
    std::vector<int32_t> found;
    for (const auto& [number, e] : kov::cdb::table())
      if (e.temporary && e.type == 3) found.push_back(number);
    return found;
  };
  const size_t before = temporaries().size();
  for (int32_t j = 1; j <= 5; ++j) station(j, {0, 0, double(j)}, kG2, kG3, {1, 0, 0.6});
  ASSERT_EQ(run(1, 5, 2), 0);
  EXPECT_EQ(temporaries().size(), before);
  kov::store<int32_t>(utili5, 2784, 4);
  ASSERT_EQ(run(1, 5, 2), 0);
  const std::vector<int32_t> shown = temporaries();
  ASSERT_EQ(shown.size(), before + 4);
  const int32_t one = 1, kind = 1;
  for (size_t e = before; e < shown.size(); ++e) {
    const int32_t station = e - before < 2 ? 2 : 4;
    const int32_t k = 1 + (e - before) % 2;
    double start[3], end[3], t0 = 0.0, t1 = 1.0;
    int32_t st = 0;
    ASSERT_EQ(ypreva(&shown[e], &one, &one, &t0, &kind, start, &st), 0) << st;
    ASSERT_EQ(ypreva(&shown[e], &one, &one, &t1, &kind, end, &st), 0) << st;
    EXPECT_LT(dist({start[0], start[1], start[2]}, point(station, k, 1, 5)), 1e-9);
    EXPECT_LT(dist({end[0], end[1], end[2]}, point(station, k, kOrder, 5)), 1e-9);
  }
}

TEST_F(Fitted, RefusedInputsAndTables) {
  // A piece count or order that the power tables cannot hold: 23, nothing
  // written, no table taken.
  station(1, kG1, kG2, kG3, {1, 0, 0.6});
  for (const auto& [m, order] : std::vector<std::pair<int32_t, int32_t>>{{0, 10}, {5, 10}, {2, 1}, {2, 11}}) {
    EXPECT_EQ(run(1, 1, m, order), 23) << m << " " << order;
    EXPECT_EQ(reals()[kOut - 1], kUnset);
  }
  // Low orders are fitted with their ends held: a chord for order 2.
  ASSERT_EQ(run(1, 1, 1, 2), 0);
  EXPECT_EQ(point(1, 1, 1, 1, 2), kG1);
  EXPECT_LT(dist(point(1, 1, 2, 1, 2), V3{3, 1, 1}), 1e-12);
  ASSERT_EQ(run(1, 1, 2, 4), 0);
  EXPECT_LT(dist(point(1, 1, 4, 1, 4), point(1, 2, 1, 1, 4)), 1e-9);
  // The arena filled up but for room for one power table (558 reals) and
  // less than two: the second is refused, 36, and the first is given back.
  const int32_t eight = 3, one_table = 700;
  int32_t index = 0, kept_back = 0;
  ASSERT_EQ(altes(dynar, &eight, &one_table, &index, &kept_back), 0);
  std::vector<int32_t> fill;
  for (int32_t size = 1 << 24; size >= 1; size /= 4)
    for (;;) {
      int32_t h = 0;
      if (altes(dynar, &eight, &size, &index, &h) != 0) break;
      fill.push_back(h);
    }
  detes(&kept_back);
  EXPECT_EQ(run(1, 1, 2), 36);
  EXPECT_EQ(run(1, 1, 1), 0);  // one table fits
  for (int32_t& h : fill) detes(&h);
}

}  // namespace
