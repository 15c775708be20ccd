// What the tests of the history routines share: readers of work tables
// in `data` and the fixture of a polyhedral solid generated from a unit
// cube node.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "kov/gmacer.h"
#include "kov/lxsyscomd.h"
#include "kovevaluation.h"
#include "kovgeneration.h"
#include "kovlxgutil.h"
#include "kovsolidtree.h"
#include "kovtopology.h"
#include "solidtree_paths_support.h"

namespace {

using kov::test::stack_values;

// Element k of a 4-byte table whose index names its first element.
inline int32_t element4(const int32_t* d, int32_t k) {
  return kov::load<int32_t>(reinterpret_cast<unsigned char*>(data) + 4 * (static_cast<std::ptrdiff_t>(d[1]) + k - 2), 0);
}

// Word w of 8-byte element k of a table whose index names its first element.
inline int32_t element8(const int32_t* d, int32_t k, int32_t w) {
  return kov::load<int32_t>(
      reinterpret_cast<unsigned char*>(data) + 8 * (static_cast<std::ptrdiff_t>(d[1]) + k - 2) + 4 * (w - 1), 0);
}

// A work table of the caller: descriptor and base.
struct Table {
  int32_t d[5] = {0, 1, 1, 0, -16};
  ~Table() {
    if (d[0] != 0) detes(&d[0]);
  }
  unsigned char* at(int32_t record, int32_t w) const {
    return reinterpret_cast<unsigned char*>(data) + 16 * (static_cast<std::ptrdiff_t>(d[1]) + record - 2) + 4 * (w - 1);
  }
  int32_t word(int32_t record, int32_t w) const { return kov::load<int32_t>(at(record, w), 0); }
  void set_word(int32_t record, int32_t w, int32_t v) { kov::store<int32_t>(at(record, w), 0, v); }
  std::array<int32_t, 4> record(int32_t r) const { return {word(r, 1), word(r, 2), word(r, 3), word(r, 4)}; }
};

class History : public kov::test::NodeTest {
 protected:
  void SetUp() override {
    NodeTest::SetUp();
    model.tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 1e-9});
  }
  void TearDown() override {
    kov::lxg::reset_solid_states();
    NodeTest::TearDown();
  }
  // The polyhedral solid generated from a unit cube node: one block of
  // six face entries (joins 3 to 8), each naming one face.
  int32_t generated_cube() {
    std::vector<double> r(16, 0.0);
    const double unit[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int k = 0; k < 9; ++k) r[6 + k] = unit[k];
    node = model.element(255, 3, {{14, r}});
    const int32_t option = -1;
    int32_t solid = 0, status = -1;
    EXPECT_EQ(sogenr(&node, prxcre, &option, &solid, &status), 0);
    EXPECT_EQ(status, 0);
    const int32_t two = 2;
    lecpa2(&solid, &two, &block);
    // Its face chain leads to the block, whose six sons give the face count
    // of the exact numbering.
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

}  // namespace
