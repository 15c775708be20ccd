// What the tests of join lists and rebuilt solids share: a solid generated
// from a unit cube node, with the tolerances it needs and the solid states
// forgotten after each test.
#pragma once

#include <vector>

#include "kovlxgutil.h"
#include "solidtree_paths_support.h"

namespace kov::test {

class CubeTest : public NodeTest {
 protected:
  void SetUp() override {
    NodeTest::SetUp();
    model.tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 1e-9});
  }
  void TearDown() override {
    kov::lxg::reset_solid_states();
    NodeTest::TearDown();
  }
  // The polyhedral solid of a unit cube node (kept in `node`): one
  // sub-volume of six face entries of selector 1, joins 3 to 8.
  int32_t unit_cube() {
    std::vector<double> r(16, 0.0);
    const double unit[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int k = 0; k < 9; ++k) r[6 + k] = unit[k];
    node = model.element(255, 3, {{14, r}});
    return generate(node);
  }
  int32_t node = 0;
};

}  // namespace kov::test
