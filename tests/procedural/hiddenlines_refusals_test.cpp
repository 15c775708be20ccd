// Numbers the hidden-line motor refuses before it draws: views without
// numbers or that flatten the model, tolerances that are no length and
// instance placements without numbers; counts of instances below 2.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "hlr_host.h"
#include "kov/gmacer.h"
#include "kovfixtures.h"
#include "kovhiddenlines.h"
#include "poolcount.h"

namespace {

using kov::test::PolyhedraHost;
using kov::test::unit_cube_table;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The unit cube seen along (1, 1, 1); `spoil` changes the view the host
// gives (the 12 reals of the matrix and the tolerance).
class ViewHost : public PolyhedraHost {
 public:
  explicit ViewHost(std::vector<Instance> in = {{0, {0, 0, 0}}}) : PolyhedraHost({unit_cube_table()}, in) {}
  ViewHost(std::vector<Instance> in, int count) : PolyhedraHost({unit_cube_table()}, in, count) {}
  std::function<void(double*, double&)> spoil;
  int GetViewData(double* m, double* eye, int& central, double& tolerance) override {
    PolyhedraHost::GetViewData(m, eye, central, tolerance);
    if (spoil) spoil(m, tolerance);
    return 0;
  }
};

TEST(HiddenLineRefusals, ViewsWithoutNumbersOrThatFlattenTheModelAreRefused) {
  struct Case {
    const char* what;
    std::function<void(double*, double&)> spoil;
  };
  const Case cases[] = {
      {"a matrix of zeros", [](double* m, double&) { std::memset(m, 0, 9 * sizeof(double)); }},
      {"a matrix of rank 1",
       [](double* m, double&) {
         for (int c = 0; c < 3; ++c)
           for (int r = 0; r < 3; ++r) m[3 * c + r] = r == 0 ? 1.0 : 0.0;
       }},
      {"a matrix of rank 2", [](double* m, double&) { m[2] = m[5] = m[8] = 0.0; }},
      {"a matrix with no number", [](double* m, double&) { m[4] = kNaN; }},
      {"a translation with no number", [](double* m, double&) { m[10] = kInf; }},
      {"a tolerance with no number", [](double*, double& t) { t = kNaN; }},
      {"an infinite tolerance", [](double*, double& t) { t = kInf; }},
      {"a tolerance of 0", [](double*, double& t) { t = 0.0; }},
      {"a negative tolerance", [](double*, double& t) { t = -1e-6; }},
  };
  const int before = kov::test::pool_blocks(1);
  for (const Case& c : cases) {
    ViewHost host;
    host.spoil = c.spoil;
    host.StartComputation();
    EXPECT_EQ(host.LastStatus(), 36) << c.what;
    EXPECT_EQ(host.headers, 0) << c.what;
    EXPECT_TRUE(host.out.empty()) << c.what;
    EXPECT_EQ(host.instances_asked, 0) << c.what << ": no element is asked for";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(kov::gm::bytes()), 8), "VSHIVI  ") << c.what;
    EXPECT_EQ(kov::gm::get(kov::gm::kRealCount), 3) << c.what;
  }
  EXPECT_EQ(kov::test::pool_blocks(1), before);
  // The same host with its own view draws the cube's nine visible edges.
  ViewHost host;
  host.StartComputation();
  EXPECT_EQ(host.LastStatus(), 0);
  EXPECT_GT(host.visible, 0);
  EXPECT_TRUE(kov::fx::verify().empty());
}

TEST(HiddenLineRefusals, AHugeToleranceEndsWithoutAnUndefinedGrid) {
  // Boxes widened by a tolerance of 1e300 reach infinity: the grid of the
  // faces then has one cell a side instead of a count cast from no number.
  ViewHost host;
  host.spoil = [](double*, double& t) { t = 1e300; };
  host.StartComputation();
  EXPECT_TRUE(host.LastStatus() == 0 || host.LastStatus() == 36) << host.LastStatus();
  EXPECT_TRUE(kov::fx::verify().empty());
}

TEST(HiddenLineRefusals, InstanceCountsBelowTwoAskTheHostForIndexZeroOnly) {
  // The first instance is also the last: each of the element loop's two
  // passes asks for index 0 alone, and its cube is drawn. A motor made with
  // the default constructor (count 0) draws its first instance too.
  class Asked : public ViewHost {
   public:
    using ViewHost::ViewHost;
    std::vector<int> indices;
    int GetInstance(int index, int& answer, int& element, double* matrix) override {
      indices.push_back(index);
      return ViewHost::GetInstance(index, answer, element, matrix);
    }
  };
  ViewHost one;
  one.StartComputation();
  ASSERT_EQ(one.LastStatus(), 0);
  ASSERT_GT(one.visible, 0);
  for (const int count : {1, 0, -1, -100}) {
    Asked host({{0, {0, 0, 0}}, {0, {5, 0, 0}}}, count);
    host.StartComputation();
    EXPECT_EQ(host.LastStatus(), 0) << count;
    EXPECT_EQ(host.indices, (std::vector<int>{0, 0})) << count;
    EXPECT_EQ(host.headers, one.headers) << count;
    EXPECT_EQ(host.visible, one.visible) << count << ": the first cube's edges, as a host of one cube";
    EXPECT_EQ(host.hidden, one.hidden) << count;
    for (const kov::test::Segment& g : host.out) EXPECT_EQ(g.instance, 0) << count;
  }
  EXPECT_TRUE(kov::fx::verify().empty());
}

TEST(HiddenLineRefusals, AnInstancePlacedWithoutNumbersIsRefused) {
  // The second cube's placement is no number: the run is refused (36) and
  // does not draw the first cube's edges as if the second hid them.
  for (const double bad : {kNaN, kInf}) {
    const int before = kov::test::pool_blocks(1);
    ViewHost host({{0, {0, 0, 0}}, {0, {bad, 0, 0}}});
    host.StartComputation();
    EXPECT_EQ(host.LastStatus(), 36) << bad;
    EXPECT_EQ(host.hidden, 0) << bad;
    EXPECT_EQ(kov::test::pool_blocks(1), before);
  }
  EXPECT_TRUE(kov::fx::verify().empty());
}

}  // namespace

namespace {

TEST(HiddenLineRefusals, AVertexWithoutNumbersIsRefused) {
  // The host's cube with one corner that is no number: refused (36)
  // instead of drawing the cube's edges as hidden behind it.
  const std::vector<kov::fx::Vec3> v = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                        {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, kNaN}};
  const int before = kov::test::pool_blocks(1);
  PolyhedraHost host({kov::test::polyline_table(kov::fx::polyhedral_block(
                         v, {{1, 4, 3, 2}, {5, 6, 7, 8}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}}))},
                     {{0, {0, 0, 0}}});
  host.StartComputation();
  EXPECT_EQ(host.LastStatus(), 36);
  EXPECT_EQ(host.hidden, 0);
  EXPECT_EQ(kov::test::pool_blocks(1), before);
  EXPECT_TRUE(kov::fx::verify().empty());
}

}  // namespace
