// The junction of two edges on one surface against the collapsed sides of
// its patch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kovcdbentity.h"
#include "kovfixtures.h"
#include "kovsolidtree.h"
#include "solidtree_fixture.h"

namespace {

using kov::fx::FaceArc;

class EdgeJunctions : public kov::test::SolidTreeTest {
 protected:
  // A surface of one row of two flat patches, with a patch table whose side
  // sizes (p = 0, p = 1, q = 0, q = 1) are given for each patch.
  int32_t surface(const std::vector<std::array<double, 4>>& sides, bool table = true) {
    const auto a = kov::fx::flat_patch({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    const auto b = kov::fx::flat_patch({1, 0, 0}, {1, 0, 0}, {0, 1, 0});
    const int32_t s = m_.surface(kov::fx::patchwork_record(1, 2, {a, b}));
    if (table) {
      std::vector<double> words = {0.0};
      for (const auto& side : sides) words.insert(words.end(), {0, 0, 0, side[0], side[1], side[2], side[3], 0});
      const int32_t kind = 45, length = static_cast<int32_t>(words.size()), flag = 0;
      int32_t address = 0, status = 0;
      EXPECT_EQ(ajodes(&s, &kind, &length, words.data(), &flag, &address, &status), 0);
    }
    return s;
  }
  // An edge on patch (1, j) of the surface from (u0, v0) to (u1, v1).
  int32_t edge(int32_t support, int j, double u0, double v0, double u1, double v1) {
    return m_.id(m_.face_curve(support, kov::fx::face_curve_record({FaceArc{1, j, {u0, u1 - u0}, {v0, v1 - v0}}}),
                               kov::fx::range_record(1, 0.0, 1, 1.0)));
  }
};

TEST_F(EdgeJunctions, RelationOfTheJunctionToCollapsedSides) {
  // Patch 1 has its side p = 0 collapsed; patch 2 its side q = 1.
  const int32_t s = surface({{0.0, 1.0, 1.0, 1.0}, {1.0, 1.0, 1.0, 0.0}});
  const int32_t other = surface({{0.0, 1.0, 1.0, 1.0}, {1.0, 1.0, 1.0, 0.0}});
  const int32_t into = edge(s, 1, 0.5, 0.5, 0.0, 0.3);      // ends on p = 0
  const int32_t back = edge(s, 1, 0.0, 0.3, 0.5, 0.9);      // starts there
  const int32_t apart = edge(s, 1, 0.0, 0.7, 0.5, 0.9);     // starts on p = 0 elsewhere
  const int32_t inside = edge(s, 1, 0.5, 0.9, 0.6, 0.6);    // away from the side
  const int32_t reversed = edge(s, 1, 0.0, 0.3, 0.5, 0.5);  // into, run backwards
  const int32_t second = edge(s, 2, 0.0, 0.3, 0.5, 0.5);    // on the other patch
  const int32_t there = edge(s, 2, 0.5, 0.5, 0.2, 0.4);
  const int32_t elsewhere = edge(other, 1, 0.0, 0.3, 0.5, 0.9);
  struct Case {
    int32_t a, sa, b, sb, relation;
  };
  for (const Case& c : {Case{into, 1, back, 1, 4}, Case{into, 1, apart, 1, 2}, Case{back, 1, inside, 1, 1},
                        Case{reversed, -1, back, 1, 4}, Case{into, 1, reversed, -1, 2},
                        Case{into, 1, second, 1, 0}, Case{into, 1, elsewhere, 1, 0}, Case{second, 1, there, 1, 1}}) {
    int32_t relation = -1, status = -1;
    EXPECT_EQ(anlare(&c.a, &c.sa, &c.b, &c.sb, &relation, &status), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(relation, c.relation) << c.a << " " << c.b;
  }
  // No collapsed side at all.
  const int32_t flat = surface({{1.0, 1.0, 1.0, 1.0}, {1.0, 1.0, 1.0, 1.0}});
  const int32_t f1 = edge(flat, 1, 0.5, 0.5, 0.0, 0.3), f2 = edge(flat, 1, 0.0, 0.3, 0.5, 0.9);
  const int32_t one = 1;
  int32_t relation = -1, status = -1;
  EXPECT_EQ(anlare(&f1, &one, &f2, &one, &relation, &status), 0);
  EXPECT_EQ(relation, 0);
}

TEST_F(EdgeJunctions, MissingRecordsAndUnknownEdges) {
  const int32_t bare = surface({}, false);
  const int32_t a = edge(bare, 1, 0.5, 0.5, 0.0, 0.3), b = edge(bare, 1, 0.0, 0.3, 0.5, 0.9);
  // A table too short for the patch the junction is in.
  const int32_t short_table = surface({{0.0, 1.0, 1.0, 1.0}});
  const int32_t c = edge(short_table, 2, 0.5, 0.5, 0.0, 0.3), d = edge(short_table, 2, 0.0, 0.3, 0.5, 0.9);
  const int32_t one = 1, unknown = 987654;
  struct Case {
    int32_t a, b, result, status;
  };
  for (const Case& k : {Case{a, b, 1, 202}, Case{c, d, 1, 202}, Case{unknown, b, 1, 27}, Case{a, unknown, 1, 27}}) {
    int32_t relation = -1, status = 0;
    EXPECT_EQ(anlare(&k.a, &one, &k.b, &one, &relation, &status), k.result);
    EXPECT_EQ(status, k.status);
    EXPECT_EQ(relation, 0);
  }
}

}  // namespace
