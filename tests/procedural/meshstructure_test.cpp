// Parameter boxes of the mesh structure builder on fixture surfaces and
// solids: patch units from the topology library's face box and from a
// patchwork record, and the failures that leave the box unwritten.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kovcdbentity.h"
#include "kovfixtures.h"
#include "kovmeshstructure.h"

using kov::fx::Model;
using kov::fx::verify;

namespace {

// The 12-word box record, read back through its integer and real views.
struct Box {
  int32_t words[12];
  int32_t i(int k) const { return words[k - 1]; }
  double r(int k) const {
    double v;
    std::memcpy(&v, &words[k - 1], 8);
    return v;
  }
};

int32_t run(int32_t id, Box* b, int32_t* status) {
  std::memset(b->words, 0x5a, sizeof b->words);
  double* reals = reinterpret_cast<double*>(b->words);  // the same record seen as reals
  return yszpav(&id, b->words, reals, status);
}

TEST(ParameterBox, FaceOnACylinderEndsInsideItsLastPatches) {
  Model m;
  const kov::fx::Solid c = m.cylinder(1.0, 2.0);
  Box b;
  int32_t status = -1;
  // The side face spans 1 x 4 patches: its box ends at 2.0 and 5.0, which
  // are kept on patches 1 and 4 at local 1.0, not on patches 2 and 5 at 0.0.
  ASSERT_EQ(run(m.id(c.faces[2]), &b, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(b.i(1), 1);
  EXPECT_EQ(b.i(2), 1);
  EXPECT_EQ(b.r(3), 0.0);
  EXPECT_EQ(b.r(5), 0.0);
  EXPECT_EQ(b.i(7), 1);
  EXPECT_EQ(b.i(8), 4);
  EXPECT_EQ(b.r(9), 1.0);
  EXPECT_EQ(b.r(11), 1.0);
  EXPECT_TRUE(verify().empty());
}

TEST(ParameterBox, SurfaceOfThreeByTwoPatches) {
  Model m;
  const int32_t s = m.surface(kov::fx::patchwork_record(
      3, 2,
      {kov::fx::flat_patch({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), kov::fx::flat_patch({0, 1, 0}, {1, 0, 0}, {0, 1, 0}),
       kov::fx::flat_patch({1, 0, 0}, {1, 0, 0}, {0, 1, 0}), kov::fx::flat_patch({1, 1, 0}, {1, 0, 0}, {0, 1, 0}),
       kov::fx::flat_patch({2, 0, 0}, {1, 0, 0}, {0, 1, 0}), kov::fx::flat_patch({2, 1, 0}, {1, 0, 0}, {0, 1, 0})}));
  Box b;
  int32_t status = 0;
  ASSERT_EQ(run(m.id(s), &b, &status), 0);
  EXPECT_EQ((std::vector<int32_t>{b.i(1), b.i(2), b.i(7), b.i(8)}), (std::vector<int32_t>{1, 1, 3, 2}));
  EXPECT_EQ((std::vector<double>{b.r(3), b.r(5), b.r(9), b.r(11)}), (std::vector<double>{0, 0, 1, 1}));
}

TEST(ParameterBox, FailuresLeaveTheBoxUnwritten) {
  Model m;
  const kov::fx::Solid c = m.cube();
  const int32_t line = m.line({0, 0, 0}, {1, 0, 0}, 0, 1);
  struct Case {
    const char* name;
    int32_t id;
    int32_t status;
  };
  const Case cases[] = {
      {"a planar face has no patches (the topology library's status)", m.id(c.faces[0]), 186},
      {"an element of another type", m.id(line), 4776},
      {"an identifier that names nothing", 99999999, 27},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Box b;
    int32_t status = 0;
    EXPECT_EQ(run(k.id, &b, &status), 1);
    EXPECT_EQ(status, k.status);
    for (int32_t w : b.words) EXPECT_EQ(w, 0x5a5a5a5a);
  }
  EXPECT_TRUE(verify().empty());
}

}  // namespace
