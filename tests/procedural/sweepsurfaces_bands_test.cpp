// The end curves of a segment band and the ruled surface between two
// curve entities.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "cdbtable.h"
#include "kov/gmacer.h"
#include "kov/kovcurves.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovfixtures.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovsweepbands.h"
#include "kovsweepruled.h"
#include "poolcount.h"
#define KOV_TRACEHOOK_READER
#include "tracehook.h"

using kov::fx::Arc;
using kov::fx::Model;
using kov::fx::verify;
namespace cv = kov::curves;

namespace {

// Station lists of capacity 4 holding 3 stations: guide points A, surface
// points B, unit directions D and law values L, each in its own list.
struct Stations {
  // Row stride of the lists: all x come first, then all y, then all z, so coordinate i of station
  // k is at i * kCap + k. With 3 stations, entries 3, 7 and 11 are spare, which shows up any code
  // that takes the station count for the stride.
  static constexpr int32_t kCap = 4;
  std::array<double, 12> a{}, b{}, d{};
  std::array<double, 4> l{};
  Stations() {
    for (int k = 0; k < 3; ++k) {
      for (int i = 0; i < 3; ++i) {
        a[i * kCap + k] = 10 * k + i;        // A_k = (10k, 10k + 1, 10k + 2)
        b[i * kCap + k] = 100 + 10 * k + i;  // B_k = A_k + 100
      }
      // The direction is z throughout, so a law value moves only the third coordinate. The values
      // 1, 2, 3 differ by station, so a value taken from the wrong station is noticed.
      d[0 * kCap + k] = 0, d[1 * kCap + k] = 0, d[2 * kCap + k] = 1;
      l[k] = k + 1;
    }
    a[3] = b[3] = -5;  // the unused row
  }
  static std::array<double, 3> row(const std::array<double, 12>& list, int k) {
    return {list[k], list[kCap + k], list[2 * kCap + k]};
  }
};

TEST(SegmentBand, ModesPlaceBothEndsFromTheInputsAsTheyWere) {
  struct Case {
    int32_t mode;
    // In place, the outputs overwrite the inputs, so both ends have to be worked out from the old
    // values. In mode 6 at station 1, A = (10, 11, 12) and L = 2 give X = (10, 11, 10) and Y =
    // (10, 11, 14); lifting an already overwritten A would give (10, 11, 12) for Y.
    bool in_place;  // X = A, Y = B as the driver passes them
    // X and Y at station k, from A_k, B_k, D_k = z and L_k.
    std::array<double, 3> (*x)(const std::array<double, 3>&, const std::array<double, 3>&, double);
    std::array<double, 3> (*y)(const std::array<double, 3>&, const std::array<double, 3>&, double);
  };
  using V = std::array<double, 3>;
  auto lift = [](V p, double h) { return V{p[0], p[1], p[2] + h}; };
  // The lambdas in the table must convert to plain function pointers and so may not capture
  // anything. A static local can be used without a capture, which the automatic variable lift
  // could not.
  static decltype(lift) up = lift;
  const Case cases[] = {
      {1, true, [](const V& a, const V&, double) { return a; }, [](const V&, const V& b, double) { return b; }},
      {1, false, [](const V& a, const V&, double) { return a; }, [](const V&, const V& b, double) { return b; }},
      {2, false, [](const V& a, const V&, double) { return a; }, [](const V& a, const V&, double l) { return up(a, l); }},
      {3, true, [](const V& a, const V&, double) { return a; }, [](const V& a, const V&, double l) { return up(a, -l); }},
      {4, true, [](const V&, const V& b, double) { return b; }, [](const V&, const V& b, double l) { return up(b, l); }},
      {4, false, [](const V&, const V& b, double) { return b; }, [](const V&, const V& b, double l) { return up(b, l); }},
      {5, true, [](const V&, const V& b, double) { return b; }, [](const V&, const V& b, double l) { return up(b, -l); }},
      {6, true, [](const V& a, const V&, double l) { return up(a, -l); }, [](const V& a, const V&, double l) { return up(a, l); }},
      {6, false, [](const V& a, const V&, double l) { return up(a, -l); }, [](const V& a, const V&, double l) { return up(a, l); }},
  };
  for (const Case& c : cases) {
    Stations s;
    // A second, untouched set of the same stations. Expected values come from it because an
    // in-place call changes s.
    const Stations before;
    std::array<double, 12> xs{}, ys{};
    xs.fill(-9), ys.fill(-9);
    double* x = c.in_place ? s.a.data() : xs.data();
    double* y = c.in_place ? s.b.data() : ys.data();
    const int32_t cap = Stations::kCap, n = 3;
    EXPECT_EQ(stus(nullptr, s.a.data(), s.b.data(), s.d.data(), s.l.data(), &cap, &n, &c.mode, x, y), 0);
    const auto& xl = c.in_place ? s.a : xs;
    const auto& yl = c.in_place ? s.b : ys;
    for (int k = 0; k < 3; ++k) {
      const V a = Stations::row(before.a, k), b = Stations::row(before.b, k);
      // Exact comparison is sound here: the coordinates and law values are small whole numbers,
      // whose sums a double holds without rounding.
      EXPECT_EQ(Stations::row(xl, k), c.x(a, b, k + 1)) << c.mode << " " << c.in_place << " " << k;
      EXPECT_EQ(Stations::row(yl, k), c.y(a, b, k + 1)) << c.mode << " " << c.in_place << " " << k;
    }
    // The row past the stations is not touched.
    EXPECT_EQ(xl[3], c.in_place ? -5 : -9);
    if (!c.in_place) {
      EXPECT_EQ(s.a, before.a);
      EXPECT_EQ(s.b, before.b);
    }
  }
}

TEST(SegmentBand, SwappedPairNoStationsAndUnknownModesChangeNothing) {
  const int32_t cap = Stations::kCap;
  const Stations before;
  struct Case {
    int32_t mode, n;
    bool swapped;
  };
  // In turn: mode 1 with X = B and Y = A, two modes with no stations, and the numbers just outside
  // 1 to 6. The return value is 0 for each of them, so the caller gets no sign that nothing was
  // done.
  for (const Case c : {Case{1, 3, true}, Case{4, 0, false}, Case{6, 0, false}, Case{7, 3, false}, Case{0, 3, false}}) {
    Stations s;
    double* x = c.swapped ? s.b.data() : s.a.data();
    double* y = c.swapped ? s.a.data() : s.b.data();
    EXPECT_EQ(stus(nullptr, s.a.data(), s.b.data(), s.d.data(), s.l.data(), &cap, &c.n, &c.mode, x, y), 0);
    EXPECT_EQ(s.a, before.a) << c.mode;
    EXPECT_EQ(s.b, before.b) << c.mode;
  }
  // Mode 1 with only X one of the inputs: the other input goes to Y.
  Stations s;
  std::array<double, 12> ys{};
  const int32_t one = 1, n = 3;
  stus(nullptr, s.a.data(), s.b.data(), s.d.data(), s.l.data(), &cap, &n, &one, s.b.data(), ys.data());
  EXPECT_EQ(s.b, before.b);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(Stations::row(ys, k), Stations::row(before.a, k));
}

class RuledSurface : public ::testing::Test {
 protected:
  // The temporary flag lives outside the fixture, so it is cleared before each test and must be
  // down again at the end, whether gcwsru succeeded or refused.
  void SetUp() override {
    inikovlx();
    m.tolerance_set({1e-3, 1e-3, 1e4, 1e-6, 1e-4, 1e-9, 0.1, 0, 0, 1e-3, 0, 1e-9});
    kov::shw::clear_temporary_flag();
  }
  void TearDown() override {
    EXPECT_FALSE(kov::shw::temporary_flag());
    EXPECT_EQ(verify(), std::vector<std::string>{});
  }
  // Counts the entities of type 5 for which lectyp returns 0. Tests compare the count before and
  // after a call to see whether a surface was added.
  static int32_t surfaces() {
    int32_t n = 0;
    for (auto& [number, e] : kov::cdb::table()) {
      int32_t t = 0, s = 0, num = number;
      if (lectyp(&num, &t, &s) == 0 && t == 5) ++n;
    }
    return n;
  }
  // A curve of two arcs along x at height y, z: the first arc a straight
  // line of nc coefficients (the higher ones 0), the second a line.
  int32_t curve(double y, double z, int nc = 2) {
    // The arcs are x = t and x = 1 + t, so the curve runs from x = 0 to x = 2. Padding with zeros
    // to nc = 3 leaves the shape alone and changes only the number of coefficients in the first
    // arc.
    std::vector<double> x1 = {0, 1}, y1 = {y, 0}, z1 = {z, 0};
    x1.resize(static_cast<size_t>(nc), 0.0), y1.resize(static_cast<size_t>(nc), 0.0),
        z1.resize(static_cast<size_t>(nc), 0.0);
    const int32_t wire = m.curve(kov::fx::curve_record({Arc{x1, y1, z1}, Arc{{1, 1}, {y, 0}, {z, 0}}}),
                                 kov::fx::range_record(1, 0.0, 2, 1.0));
    return m.id(wire);
  }
  // The patchwork record of a surface entity.
  std::vector<double> record(int32_t id) {
    // Goes from entity to element to record address, then copies the word doubles found there. An
    // empty vector means adrsur did not return 1, so callers check for it before reading fields.
    int32_t element = 0, st = 0;
    giucnz(&id, &element, &st);
    int32_t word = 0, address = 0, nu = 0, nv = 0;
    if (adrsur(&element, &word, &address, &nu, &nv) != 1) return {};
    const double* rec = kov::shw::record(address);
    return std::vector<double>(rec, rec + word);
  }
  // Point (u, v) of patch p (1-based) of a patchwork record.
  static std::array<double, 3> point(const std::vector<double>& rec, int p, double u, double v) {
    // Positions in a record are 1-based, and patches may differ in length, so patch p is reached
    // by adding up the lengths held in the first field of those before it.
    int at = cv::kSurfaceFirstPatch;
    for (int k = 1; k < p; ++k) at += cv::field(rec.data(), at, 1);
    const int nu = cv::field(rec.data(), at, 2), nv = cv::field(rec.data(), at, 3);
    std::array<double, 3> out{};
    for (int c = 0; c < 3; ++c) {
      // One 1 is taken off for each 1-based position, at and kPatchCoefficients. Each coordinate
      // has its own block of nu * nv coefficients, with the power of u running fastest: u^i v^j is
      // at i + nu * j.
      const double* b = rec.data() + at - 1 + cv::kPatchCoefficients - 1 + c * nu * nv;
      double s = 0, vj = 1;
      for (int j = 0; j < nv; ++j, vj *= v) {
        double ui = 1;
        for (int i = 0; i < nu; ++i, ui *= u) s += b[i + nu * j] * ui * vj;
      }
      out[c] = s;
    }
    return out;
  }
  Model m;
  int32_t ctx = 0;
};

TEST_F(RuledSurface, BetweenTwoCurvesInEitherSense) {
  // The curves differ in both y and z, so a point tells which one it lies on: v = 0 should give y
  // = 0, and v = 1 should give y = 1, z = 2.
  const int32_t c1 = curve(0, 0), c2 = curve(1, 2);
  struct Case {
    int32_t senses[2];
    double x_start[2];  // x of each curve at u = 0 of the first patch
  };
  // Sense 1 runs a curve backwards. As x goes from 0 to 2, a reversed curve starts at x = 2, so
  // senses {0, 1} join x = 0 on the first curve to x = 2 on the second.
  for (const Case& c : {Case{{0, 0}, {0, 0}}, Case{{0, 1}, {0, 2}}, Case{{1, 1}, {2, 2}}}) {
    const int32_t curves[2] = {c1, c2};
    const int32_t before = surfaces(), tables = kov::test::pool_blocks(1);
    int32_t result = 0, st = -1;
    ASSERT_EQ(gcwsru(&ctx, curves, c.senses, &result, &st), 0) << kov::test::trace_dump();
    EXPECT_EQ(st, 0);
    EXPECT_EQ(surfaces(), before + 1);
    EXPECT_EQ(kov::test::pool_blocks(1), tables + 1);  // the new surface's record alone
    int32_t element = 0, s2 = 0;
    giucnz(&result, &element, &s2);
    EXPECT_FALSE(leltem(&element));
    const std::vector<double> rec = record(result);
    ASSERT_FALSE(rec.empty());
    // The product is 2 whichever of the two patch counts follows the arcs.
    EXPECT_EQ(cv::field(rec.data(), 1, 1) * cv::field(rec.data(), 1, 2), 2);  // one patch per arc
    const auto p0 = point(rec, 1, 0, 0), p1 = point(rec, 1, 0, 1);
    EXPECT_NEAR(p0[0], c.x_start[0], 1e-12);
    EXPECT_NEAR(p0[1], 0, 1e-12);
    EXPECT_NEAR(p1[0], c.x_start[1], 1e-12);
    EXPECT_NEAR(p1[1], 1, 1e-12);
    EXPECT_NEAR(p1[2], 2, 1e-12);
  }
}

TEST_F(RuledSurface, TemporaryFlagGivesATemporarySurfaceAndIsCleared) {
  const int32_t curves[2] = {curve(0, 0), curve(1, 0)};
  const int32_t senses[2] = {0, 0};
  // Raised only after both curves exist, so it is up for the gcwsru call alone.
  kov::shw::set_temporary_flag();
  int32_t result = 0, st = -1;
  ASSERT_EQ(gcwsru(&ctx, curves, senses, &result, &st), 0);
  EXPECT_FALSE(kov::shw::temporary_flag());
  int32_t element = 0, s2 = 0;
  giucnz(&result, &element, &s2);
  EXPECT_TRUE(leltem(&element));
}

TEST_F(RuledSurface, RefusalsLeaveNoElementAndClearTheFlag) {
  const int32_t c1 = curve(0, 0), c2 = curve(1, 0), c3 = curve(1, 0, 3);
  const int32_t plane = m.id(m.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
  struct Case {
    int32_t curves[2], senses[2], status;
    std::vector<int32_t> ints;
  };
  // The first two rows have a sense other than 0 or 1, and the offending value is the one integer
  // reported. In the last row c3 is reversed, so its arc of 3 coefficients comes second and the
  // mismatch is no longer in the first pair of arcs.
  const Case cases[] = {
      {{c1, c2}, {0, 2}, 2355, {2}},
      {{c1, c2}, {-1, 0}, 2355, {-1}},
      {{c1, c3}, {0, 0}, 1997, {}},  // first arcs of 2 and 3 coefficients
      {{c3, c1}, {1, 0}, 1997, {}},
  };
  for (const Case& c : cases) {
    kov::shw::set_temporary_flag();
    const int32_t before = surfaces(), tables = kov::test::pool_blocks(1);
    // Starting at -1 shows that a refusal really sets the result to 0 and does not just leave it
    // alone.
    int32_t result = -1, st = -1;
    EXPECT_NE(gcwsru(&ctx, c.curves, c.senses, &result, &st), 0);
    EXPECT_EQ(st, c.status);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(surfaces(), before);
    EXPECT_EQ(kov::test::pool_blocks(1), tables);
    EXPECT_FALSE(kov::shw::temporary_flag()) << c.status;
    // The name is padded with blanks to 8 characters, so the string is built with an explicit
    // length and does not rely on a terminator.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(kov::gm::bytes()), 8), "GCWSRU  ");
    EXPECT_EQ(kov::gm::get(kov::gm::kIntCount), static_cast<int32_t>(c.ints.size()));
    for (size_t k = 0; k < c.ints.size(); ++k) EXPECT_EQ(kov::gm::get(kov::gm::kIntFirst + static_cast<int>(k)), c.ints[k]);
  }
  // Not a curve: 27 with the entity, its type and subtype.
  const int32_t curves[2] = {c1, plane}, senses[2] = {0, 0};
  // The plane is the second of the two, so the check has to go beyond the first curve. The first
  // integer reported must be the plane's own entity number.
  int32_t result = -1, st = -1;
  EXPECT_NE(gcwsru(&ctx, curves, senses, &result, &st), 0);
  EXPECT_EQ(st, 27);
  EXPECT_EQ(kov::gm::get(kov::gm::kIntCount), 3);
  EXPECT_EQ(kov::gm::get(kov::gm::kIntFirst), plane);
}

}  // namespace
