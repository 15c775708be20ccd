// What the tests of join lists and rebuilt solids share: a solid generated
// from a unit cube node, with the tolerances it needs and the solid states
// forgotten after each test.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "kov/lxsyscomd.h"

#include "kovlxgutil.h"
#include "solidtree_paths_support.h"

namespace kov::test {

// A table record of (word, word) pairs, one 8-byte word each, given to
// solid (identifier) under code.
inline void store_pairs(int32_t solid, int32_t code, const std::vector<std::array<int32_t, 2>>& v) {
  std::vector<double> words(v.size());
  for (std::size_t k = 0; k < v.size(); ++k) {
    kov::store<int32_t>(words.data(), 8 * k, v[k][0]);
    kov::store<int32_t>(words.data(), 8 * k + 4, v[k][1]);
  }
  const int32_t length = static_cast<int32_t>(v.size());
  int32_t address = 0, st = 0;
  ajodtb(&solid, &code, &length, words.data(), &address, &st);
}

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
  // The unit cube's solid with its block (kept in `block`) on the face
  // chain, whose six sons give the face count of the exact numbering.
  int32_t generated_cube() {
    const int32_t solid = unit_cube();
    const int32_t two = 2;
    lecpa2(&solid, &two, &block);
    model.chain(122, solid, {block});
    const int32_t id = model.id(solid);
    supdtb(&id);
    return solid;
  }
  // The face of face entry k of the cube's block.
  int32_t face(int32_t k) const {
    int32_t f = 0;
    lecpa2(&block, &k, &f);
    return f;
  }
  int32_t node = 0, block = 0;
};

}  // namespace kov::test
