// Pieces of the face evaluation: the transformation composed along a path
// stack and the remembered solid of the second form.
#include <vector>

#include "kovsolidtree.h"
#include "solidtree_paths_support.h"

namespace {

using kov::fx::Rec;

// Checks how solmpp composes the placements met along a path stack into one matrix with a class
// and a sign, and that sovou1 hands back the solid it was given. The path tests build a stack of
// identifiers with path_of, pass its handle to solmpp and end it with finpil.
class Evaluation : public kov::test::NodeTest {
 protected:
  int32_t path_of(std::initializer_list<int32_t> elements) {
    int32_t handle = kov::test::make_stack({}), position = 0;
    for (int32_t e : elements) {
      // The stack takes identifiers, while callers pass element numbers, so each is converted
      // before it is pushed.
      const int32_t id = model.id(e);
      empile(&handle, &id, &position);
    }
    return handle;
  }
};

TEST_F(Evaluation, TransformationAlongAPath) {
  const std::vector<double> shift = {1, 0, 0, 0, 1, 0, 0, 0, 1, 2, 3, 4};
  const std::vector<double> mirror = {-1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  const int32_t before = model.element(5), solid = model.element(17);
  const int32_t moved = model.element(28, 0, {Rec{2, shift}}), turned = model.element(28, 0, {Rec{2, mirror}});
  const int32_t node = model.element(255, 3, {Rec{2, shift}});
  struct Case {
    std::initializer_list<int32_t> path;
    int32_t mode, klass, sign;
    double tx;
  } cases[] = {
      {{before, moved, solid, node}, 1, 4, 1, 2.0},   // the last entry left out
      {{before, moved, solid, node}, 2, 4, 1, 2.0},   // the walk ends at the solid
      {{solid, moved, node}, 2, 1, 1, 0.0},
      {{solid, moved, node}, 3, 4, 1, 4.0},           // the node's own placement too
      {{turned, solid}, 2, 3, -1, 0.0},
  };
  for (const Case& c : cases) {
    // Start values that no case expects, so an output left unset fails the checks.
    int32_t path = path_of(c.path), klass = -1, sign = 0, status = -1;
    double m[12] = {};
    EXPECT_EQ(solmpp(&path, &c.mode, &klass, &sign, m, &status), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(klass, c.klass) << c.mode;
    EXPECT_EQ(sign, c.sign) << c.mode;
    // Entry 9 is the x translation: in mode 3 the shifts of moved and node add up, 2 + 2 = 4.
    EXPECT_EQ(m[9], c.tx) << c.mode;
    finpil(&path);
  }
  // An identifier that names no element must give status 27.
  int32_t bad = kov::test::make_stack({987654}), klass = 0, sign = 0, status = 0;
  double m[12];
  const int32_t two = 2;
  solmpp(&bad, &two, &klass, &sign, m, &status);
  EXPECT_EQ(status, 27);
  finpil(&bad);
}

TEST_F(Evaluation, RememberedSolid) {
  int32_t solid = model.element(17), out = 0;
  const int32_t one = 1, two = 2;
  // Selector 2 stores the solid, selector 1 reads it back.
  sovou1(&two, &solid);
  sovou1(&one, &out);
  EXPECT_EQ(out, solid);
  int32_t first = -1, second = -1, status = -1;
  EXPECT_EQ(solulr(&first, &second, &status), 0);
  EXPECT_EQ(first + second + status, 0);
}

}  // namespace
