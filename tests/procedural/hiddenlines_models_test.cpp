// Hidden lines of model elements through the kernel's own mesher, in the
// product library (no test seam at all): a surface of one patch.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "hlr_host.h"
#include "kovcdbentity.h"
#include "kovfixtures.h"
#include "kovlxgutil_hiddenlines.h"

namespace {

using kov::test::Segment;
using kov::test::Vec;

// A host whose instances are model elements at the origin.
class ModelHost : public kov::test::PolyhedraHost {
 public:
  explicit ModelHost(std::vector<int32_t> elements)
      : PolyhedraHost({}, std::vector<Instance>(elements.size(), Instance{0, {0, 0, 0}})), elements_(elements) {}
  int GetInstance(int index, int& answer, int& element, double* matrix) override {
    const double m[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    std::memcpy(matrix, m, sizeof m);
    answer = 0;
    element = elements_[static_cast<std::size_t>(index)];
    return 0;
  }
  std::vector<int32_t> elements_;
};

bool near(const Vec& a, const Vec& b) {
  return std::fabs(a[0] - b[0]) + std::fabs(a[1] - b[1]) + std::fabs(a[2] - b[2]) < 1e-6;
}

class ModelElements : public ::testing::Test {
 protected:
  void SetUp() override {
    m_.tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 1e-9, 1.0});
    kov::lxg::reset_hidden_line_display();
  }
  void TearDown() override { kov::lxg::reset_hidden_line_display(); }
  kov::fx::Model m_;
};

TEST_F(ModelElements, SurfaceOfOnePatchShowsItsBorderBarsOnly) {
  // The strip [0, 2] x [0, 1] at z = 0, meshed 3 x 2 (a step of 1.0): its
  // six border bars are drawn, the inner bar between its two cells is not.
  const int32_t s =
      m_.surface(kov::fx::patchwork_record(1, 1, {kov::fx::flat_patch({0, 0, 0}, {2, 0, 0}, {0, 1, 0})}));
  kov::lxg::hidden_line_display().by_element[{s, 6}] = kov::lxg::DisplayAttributes{0, 0, {0.01, 1.0}};
  ModelHost host({s});
  host.StartComputation();
  ASSERT_EQ(host.LastStatus(), 0);
  EXPECT_EQ(host.visible, 6);
  EXPECT_EQ(host.hidden, 0);
  // Each segment joins two neighbours of the border, seen along the view;
  // none joins (1, 0) to (1, 1), the inner bar.
  const std::vector<Vec> border = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {0, 1, 0}};
  auto corner = [&](const Vec& q) {
    for (std::size_t k = 0; k < border.size(); ++k)
      if (near(q, kov::test::diagonal_view(border[k]))) return static_cast<int>(k);
    return -1;
  };
  std::set<std::pair<int, int>> sides;
  for (const Segment& g : host.out) {
    const int a = corner(g.a), b = corner(g.b);
    ASSERT_TRUE(a >= 0 && b >= 0);
    EXPECT_TRUE((a + 1) % 6 == b || (b + 1) % 6 == a) << a << " " << b;
    sides.insert(std::minmax(a, b));
  }
  EXPECT_EQ(sides.size(), 6u);
  EXPECT_TRUE(kov::fx::verify().empty());
}

}  // namespace
