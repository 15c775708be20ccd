// Parameter boxes of the mesh structure builder on fixture surfaces and
// solids: patch units from the topology library's face box and from a
// patchwork record, and the failures that leave the box unwritten; the box
// of a set of contour points.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "facework_testing.h"
#include "kovcdbentity.h"
#include "kovfixtures.h"
#include "kovlxsystem_tables.h"
#include "kovmeshstructure.h"
#define KOV_TRACEHOOK_READER
#include "tracehook.h"
#undef KOV_TRACEHOOK_READER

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

TEST(ParameterBox, TheBoxOfContourPointsSpansTheirPatchesAndNamesItsOwnFailure) {
  Model m;
  // Three points (PU, PV, IU, IV, NUSUP): the lowest u on patch 1 at 0.0,
  // the highest on patch 2 at 0.7, every v at 0.0 of patch 1. The upper
  // local u grows by a hair; an upper local v of 0.0 becomes 0.5.
  struct Point {
    double pu, pv;
    int16_t iu, iv;
    int32_t nusup;
  };
  const Point points[3] = {{0.0, 0.0, 1, 1, 1}, {0.3, 0.0, 2, 1, 1}, {0.7, 0.0, 2, 1, 1}};
  const int32_t length = 24, three = 3, first = 1;
  int32_t params = 0, status = -1;
  ASSERT_EQ(yutini(&length, &three, &params, &status), 0);
  ASSERT_EQ(yutwri(&params, &first, &three, points, &status), 0);
  Box b;
  ASSERT_EQ(kov::msf::testing::contour_box(3, params, b.words, &status), 0);
  EXPECT_EQ((std::vector<int32_t>{b.i(1), b.i(2), b.i(7), b.i(8)}), (std::vector<int32_t>{1, 1, 2, 1}));
  EXPECT_EQ(b.r(3), 0.0);
  EXPECT_EQ(b.r(5), 0.0);
  EXPECT_GT(b.r(9), 0.7);
  EXPECT_NEAR(b.r(9), 0.7, 1e-14);
  EXPECT_EQ(b.r(11), 0.5);
  // The table ended: the table routine's status, reported under the
  // routine's own name at step 1.
  const int32_t gone = params;
  int32_t st = 0;
  yutend(&params, &st);
  kov::test::traces().clear();
  EXPECT_EQ(kov::msf::testing::contour_box(3, gone, b.words, &status), 1);
  EXPECT_NE(status, 0);
  char text[31];
  std::snprintf(text, sizeof text, "ICOD =%12d( YSZPAW  );", 1);
  ASSERT_EQ(kov::test::traces().size(), 1u) << kov::test::trace_dump();
  EXPECT_EQ(kov::test::traces()[0].second, std::string(text));
  EXPECT_TRUE(verify().empty());
}

}  // namespace
