// The two sides of an edge path (kind -3) on a generated cube: the face
// numbers its face references name past the solid's base, and the face
// ordinals of each side.
#include <cstddef>
#include <vector>

#include "kov/lxsyscomd.h"
#include "kovevaluation.h"
#include "kovlxgutil.h"
#include "evaluation_cube.h"
#include "solidtree_paths_support.h"

namespace {

using V = std::vector<int32_t>;

using EdgeSides = kov::test::CubeTest;

// Element k of a 4-byte table of `data` whose index names its first element.
int32_t element4(const int32_t* d, int32_t k) {
  return kov::load<int32_t>(data, 4 * (static_cast<std::size_t>(d[1]) + k - 2));
}

TEST_F(EdgeSides, TwoSidesOfAnEdgePathOnAGeneratedCube) {
  const int32_t solid = unit_cube();
  // The edge between the cube's faces (10, 2) and (10, 5): the node ends
  // both sides.
  const int32_t path = point_path({solid, node, node}, {-3, 10, 2, 10, 5});
  int32_t found = 0, first = 0, second = 0, status = -1;
  ASSERT_EQ(soacjr(&path, &found, &first, &second, &status), 0);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(found, solid);
  // Join numbers 2 and 5 past the base of the cube's joins (they start at 3).
  EXPECT_EQ((V{first, second}), (V{4, 7}));
  // The face ordinals of the two sides: the second and fifth face entries.
  int32_t a[5] = {0, 1, 0, 0, 2}, b[5] = {0, 1, 0, 0, 2};
  ASSERT_EQ(soacsv(&path, data, a, b, &status), 0);
  ASSERT_EQ(status, 0);
  ASSERT_EQ((V{a[3], b[3]}), (V{1, 1}));
  EXPECT_EQ((V{element4(a, 1), element4(b, 1)}), (V{2, 5}));
  detes(&a[0]);
  detes(&b[0]);
  // A side without a node after the solid, a reference the node does not
  // know: refused, no stack or table left.
  const struct {
    int32_t path, status;
  } refused[] = {{point_path({solid, node}, {-3, 10, 2, 10, 5}), 27},
                 {point_path({solid, node, node}, {-3, 0, 10, 2, 10}), 186}};
  for (const auto& r : refused) {
    EXPECT_EQ(soacjr(&r.path, &found, &first, &second, &status), 1);
    EXPECT_EQ(status, r.status) << r.status;
    int32_t c[5] = {0, 1, 0, 0, 2}, d[5] = {0, 1, 0, 0, 2};
    EXPECT_EQ(soacsv(&r.path, data, c, d, &status), 1);
    EXPECT_EQ(status, r.status);
    EXPECT_EQ(c[0] + d[0], 0);
  }
}

}  // namespace
