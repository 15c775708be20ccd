// The kind of the face a point path names, as the interface gives it.
#include <vector>

#include "kov/gmacer.h"
#include "kovsolidtree.h"
#include "solidtree_paths_support.h"

namespace {

using kov::fx::Rec;
using kov::fx::Son;

class FaceKind : public kov::test::NodeTest {
 protected:
  void SetUp() override {
    NodeTest::SetUp();
    solid = model.element(17);
    prism = model.element(255, 4);
    sweep = model.element(255, 24);
    import = model.element(255, 46);
  }
  // A point path over these elements, with its path kind and reference
  // stack.
  int32_t path(std::initializer_list<int32_t> elements, std::initializer_list<int32_t> record) {
    std::vector<Son> sons;
    const int32_t p = model.element(36, 0, {Rec{2, kov::fx::words32(record)}});
    for (int32_t e : elements) {
      const int32_t n = 1, code = 0;
      int32_t first = 0, count = 0, status = 0;
      ajopar(&p, &n, &code, &e, &first, &count, &status);
    }
    return model.id(p);
  }
  int32_t solid = 0, prism = 0, sweep = 0, import = 0;
};

TEST_F(FaceKind, StoredReferenceKind) {
  struct Case {
    int32_t id, kind;
  } cases[] = {
      {path({solid, prism}, {-5, 10, 3}), 10},
      {path({solid, sweep}, {-5, 21, 1}), 10},
      {path({solid, import}, {-5, 21, 1}), 22},
      {path({solid, prism}, {-5, 21, 1}), 21},
      // The first level of a path of kind -6: its first face reference.
      {path({solid, prism, sweep}, {-6, 0, 0, 12, 4}), 12},
  };
  const int32_t context = 0, one = 1, three = 3;
  for (const Case& c : cases) {
    int32_t kind = -1, status = -1;
    EXPECT_EQ(girfty(&context, &c.id, &one, &kind, &status), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(kind, c.kind);
    EXPECT_EQ(girfty(&context, &c.id, &three, &kind, &status), 0) << "another mode does nothing";
    EXPECT_EQ(kind, 0);
  }
  // A path without parameters names no face.
  const int32_t bare = path({}, {-5});
  int32_t kind = -1, status = -1;
  EXPECT_EQ(girfty(&context, &bare, &one, &kind, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(kind, 0);
}

TEST_F(FaceKind, Refusals) {
  const int32_t context = 0, one = 1, two = 2;
  const int32_t other_kind = path({solid, prism}, {-249, 0, 0, 10, 1});
  const int32_t no_path = model.id(prism);
  struct Case {
    int32_t id, mode, status, params;
  } cases[] = {{other_kind, 1, 27, 3}, {no_path, 1, 27, 3}};
  for (const Case& c : cases) {
    int32_t kind = -1, status = 0;
    girfty(&context, &c.id, &c.mode, &kind, &status);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(kov::gm::get(kov::gm::kIntCount), c.params);
    EXPECT_EQ(kov::gm::get(kov::gm::kIntFirst), c.id);
    EXPECT_EQ(kind, 0);
  }
  // A path kind -6 whose levels name no significant node.
  const int32_t no_level = path({solid}, {-6, 0, 0, 12, 4});
  int32_t kind = -1, status = 0;
  girfty(&context, &no_level, &one, &kind, &status);
  EXPECT_EQ(status, 3999);
  EXPECT_EQ(kov::gm::get(kov::gm::kErrorWord), 27);
  // The evaluation of the support is not built yet: its failure is
  // reported with the path's identifier.
  const int32_t evaluated = path({solid, prism}, {-5, 10, 1});
  girfty(&context, &evaluated, &two, &kind, &status);
  EXPECT_EQ(status, 3568);
  EXPECT_EQ(kov::gm::get(kov::gm::kIntFirst), evaluated);
  EXPECT_EQ(kind, 0);
}

}  // namespace
