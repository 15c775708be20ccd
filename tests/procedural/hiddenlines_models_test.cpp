// Hidden lines of model elements through the kernel's own mesher, in the
// product library (no test seam at all): a surface of one patch, and the
// exact cube the kernel generates as a polyhedral solid.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "hlr_host.h"
#include "kovcdbentity.h"
#include "kovevaluation.h"
#include "kovfixtures.h"
#include "kovlxgutil_hiddenlines.h"
#include "kovsolidtree.h"
#include "kovtopology.h"
#include "solid_road_reset.h"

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
  void TearDown() override {
    kov::lxg::reset_hidden_line_display();
    kov::topo::clear_script();
    kov::lxg::reset_solid_states();
  }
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

TEST_F(ModelElements, GeneratedExactCubeShowsNineEdgesAndHidesThree) {
  // The unit cube's volume made a polyhedral solid by the kernel's own
  // generation: it stays in its exact form, its faces those of its block.
  // Meshed face by face, its twelve edges come out as the polylines of its
  // table and are judged by their two faces: seen along the diagonal view,
  // the three edges at the origin are hidden, the nine others visible.
  kov::test::reset_solid_road();
  const kov::fx::Solid exact = m_.cube();
  kov::fx::plane_parameter_curves(m_, exact);
  const int32_t volume = kov::fx::curve_volume(m_, exact.faces);
  kov::topo::script("ytlkf2", {0, 0, {}, {}});
  const int32_t context = 1, vid = m_.id(volume), selector = 1, count = 1;
  int32_t result = -1, status = -1, solid = 0;
  ASSERT_EQ(gcwsvo(&context, &vid, &selector, &count, &result, &status), 0) << status;
  ASSERT_EQ(giucnz(&result, &solid, &status), 0);
  ASSERT_TRUE(kov::is_true(lvisvl(&solid)));
  // Its faces are counted and found through its block: six, in the block's
  // order, their boxes making the unit cube.
  int32_t mode = -1, faces = 0;
  ASSERT_EQ(sofrna(&solid, &mode, &faces, &status), 0) << status;
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(faces, 6);
  const int32_t parts = -1;
  int32_t block = 0, end = 0, previous = 0, third = 0, plain = 0;
  ASSERT_EQ(sofrsa(&solid, &parts, &previous, &block, &end, &status), 0);
  int32_t n = 0, sons[6] = {};
  lectp0(&block, &n);
  ASSERT_EQ(n, 6);
  lectp1(&block, &n, sons);
  const int32_t k = 3;
  ASSERT_EQ(sofraa(&solid, &plain, &k, &third, &status), 0) << status;
  EXPECT_EQ(third, sons[2]);
  float box[6];
  const int32_t all = 0;
  ASSERT_EQ(solen2(&solid, &all, box, &status), 0) << status;
  for (int c = 0; c < 6; ++c) EXPECT_NEAR(box[c], c % 2, 1e-6) << c;
  kov::lxg::hidden_line_display().by_element[{solid, 2}] = kov::lxg::DisplayAttributes{0, 0, {0.01, 2.0}};
  ModelHost host({solid});
  host.StartComputation();
  ASSERT_EQ(host.LastStatus(), 0);
  EXPECT_EQ(host.headers, 12);
  EXPECT_EQ(host.visible, 9);
  EXPECT_EQ(host.hidden, 3);
  const Vec origin = kov::test::diagonal_view({0, 0, 0});
  for (const Segment& g : host.out) {
    const bool at_origin = near(g.a, origin) || near(g.b, origin);
    EXPECT_EQ(g.hidden, at_origin);
  }
  EXPECT_TRUE(kov::fx::verify().empty());
}

}  // namespace
