// The guides' windows: short arc pieces and shared ends found on the
// model's curves and on curve records laid one after another, and points
// of a window found by arc length.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovfixtures.h"
#include "kovgeometry.h"
#include "kovsweepcurves.h"

namespace {

using kov::fx::Arc;
using V3 = std::array<double, 3>;

// Coefficients run in ascending powers of the arc parameter: the constant is a and the linear term
// b - a, so t = 0 gives a and t = 1 gives b. From (0, -1, 0) to (10, -1, 0) this is x {0, 10}, y
// {-1, 0}, z {0, 0}.
Arc segment(V3 a, V3 b) { return Arc{{a[0], b[0] - a[0]}, {a[1], b[1] - a[1]}, {a[2], b[2] - a[2]}}; }

struct Windows : ::testing::Test {
  kov::fx::Model m;
  void SetUp() override { m.tolerance_set({1e-3, 1e-3, 1e-3, 1e-6}); }
  void TearDown() override { EXPECT_TRUE(kov::fx::verify().empty()); }
  // The window runs from arc 1 at t0 to the last arc at t1, so the defaults cover the whole curve.
  // The pair returned holds the addresses of the curve record and of its range, in the order
  // test() takes them apart.
  std::pair<int32_t, int32_t> curve(std::initializer_list<Arc> arcs, double t0 = 0.0, double t1 = 1.0) {
    const int n = static_cast<int>(arcs.size());
    int32_t element = m.curve(kov::fx::curve_record(arcs), kov::fx::range_record(1, t0, n, t1));
    int32_t length = 0, record = 0, range = 0, third = 0, fourth = 0;
    adrcrb(&element, &length, &record, &range, &third, &fourth);
    return {record, range};
  }
  // Splits the pairs into two parallel arrays, since pagook reads records and windows separately.
  // Both outputs start at -1, so one that is never written cannot pass for 0.
  int32_t test(std::vector<std::pair<int32_t, int32_t>> guides, int32_t dim = 3, int32_t* status = nullptr) {
    std::vector<int32_t> c, w;
    for (auto& g : guides) c.push_back(g.first), w.push_back(g.second);
    const int32_t ng = static_cast<int32_t>(guides.size()), zero = 0;
    const double tole = 1e-3;
    int32_t result = -1, st = -1;
    pagook(data, c.data(), w.data(), &ng, &dim, &tole, &zero, &zero, &result, &st);
    if (status) *status = st;
    return result;
  }
};

TEST_F(Windows, ShortPiecesAndSharedEndsAreFound) {
  const auto g1 = curve({segment({0, 1, 0}, {10, 1, 0})}), g2 = curve({segment({0, -1, 0}, {10, -1, 0})});
  EXPECT_EQ(test({g1, g2}), 0);
  const auto s1 = curve({segment({0, 0, 0}, {10, 1, 0})}), s2 = curve({segment({0, 0, 0}, {10, -1, 0})});
  EXPECT_EQ(test({g1, s1, s2}), 0);  // guide 1's start is the reference
  // Both start at the origin and end 2 apart. The next pair starts 2 apart and meets at (10, 0,
  // 0), so 2 is expected for a shared point at either end.
  EXPECT_EQ(test({s1, s2}), 2);
  const auto e1 = curve({segment({0, 1, 0}, {10, 0, 0})}), e2 = curve({segment({0, -1, 0}, {10, 0, 0})});
  EXPECT_EQ(test({e1, e2}), 2);
  // A second arc that stays at one point.
  const auto d = curve({segment({0, -1, 0}, {10, -1, 0}), segment({10, -1, 0}, {10, -1, 0})});
  EXPECT_EQ(test({g1, d}), 1);
  // A window that ends where its arc starts.
  const auto z = curve({segment({0, -1, 0}, {10, -1, 0})}, 0.5, 0.5);
  EXPECT_EQ(test({g1, z}), 1);
  int32_t st = 0;
  // With dimension 2 the result is 0, just as for clear guides; the status alone tells the two
  // apart.
  EXPECT_EQ(test({g1, g2}, 2, &st), 0);
  EXPECT_EQ(st, 4812);
}

TEST_F(Windows, RecordsLaidOneAfterAnother) {
  const auto r1 = kov::fx::curve_record({segment({0, 0, 0}, {10, 1, 0})});
  const auto r2 = kov::fx::curve_record({segment({0, 0, 0}, {10, -1, 0})});
  // pagoo1 gets a single length for the records, so they must be equally long for the second to
  // begin at base + len.
  ASSERT_EQ(r1.size(), r2.size());
  std::vector<double> base(r1);
  base.insert(base.end(), r2.begin(), r2.end());
  auto w = kov::fx::range_record(1, 0.0, 1, 1.0);
  w.resize(3);
  std::vector<double> windows(w);
  windows.insert(windows.end(), w.begin(), w.end());
  const int32_t len = static_cast<int32_t>(r1.size()), ng = 2, dim = 3, zero = 0;
  const double tole = 1e-3;
  int32_t result = -1, st = -1;
  pagoo1(base.data(), &len, windows.data(), &ng, &dim, &tole, &zero, &zero, &result, &st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(result, 2);
}

TEST_F(Windows, PointsAtAnArcLength) {
  // 3 along x (as 2 t + t^2, so the parameter is not the length), then 4
  // along y.
  const auto g = curve({Arc{{0, 2, 1}, {0, 0, 0}, {0, 0, 0}}, segment({3, 0, 0}, {3, 4, 0})});
  const double* rec = kov::shw::record(g.first);
  const double* win = kov::shw::record(g.second);
  std::vector<double> table(42, 0.0);
  const int32_t three = 3;
  double total = 0.0;
  abscrb(win, rec, &three, table.data(), &total);
  ASSERT_NEAR(total, 7.0, 1e-9);
  struct Case {
    double s;
    int32_t arc;
    double t;
    int32_t status;
  };
  // On arc 1, 2 t + t^2 = 0.75 gives t = sqrt(1.75) - 1 = 0.3228757; on arc 2, (5 - 3) / 4 = 0.5.
  // The joint at 3 counts as the end of arc 1, not the start of arc 2. Lengths below 0 or above
  // the total of 7 give 23.
  const Case cases[] = {{0.75, 1, 0.3228757, 0}, {3.0, 1, 1.0, 0}, {5.0, 2, 0.5, 0}, {7.0, 2, 1.0, 0},
                        {0.0, 1, 0.0, 0},  {-1.0, 0, 0.0, 23}, {8.0, 0, 0.0, 23}};
  for (const auto& c : cases) {
    int32_t arc = 0, st = -1;
    double t = -1.0;
    pouabs(table.data(), rec, win, &c.s, &arc, &t, &st);
    EXPECT_EQ(st, c.status) << c.s;
    if (c.status != 0) continue;
    EXPECT_EQ(arc, c.arc) << c.s;
    EXPECT_NEAR(t, c.t, 1e-4) << c.s;
  }
}

}  // namespace
